#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "domain/Periodo.h"
#include "printing/ReportRenderer.h"

// What printing reads of the stored returns: the report's rows and the batch's returns. Every
// function throws DbError on a failure of the database.
namespace orve {

class Database;

// The report's data source for the return `idDeclaracion` of the registration `idCP01`: its
// taxpayer, registration, row and activity lines, one row per line, in the text order of the
// lines' sort code. Empty when there is no such return.
std::vector<ReportRow> FilasReporte(Database& db, std::int64_t idCP01, std::int64_t idDeclaracion);

// Every filed return of the period, of every taxpayer and every order (provisional rows are
// never returns), by taxpayer name, CUIT, order and id. Throws DbError.
std::vector<std::int64_t> DeclaracionesDelPeriodo(Database& db, Periodo periodo);

// A return of a batch and what its file is named after, as its row stores them.
struct DeclaracionDelLote {
    std::int64_t id = 0;     // Zup_ID
    QString cuit;            // Zup_CUIT, trimmed
    QString anio, mes;       // Zup_Año, Zup_Mes
    std::int64_t orden = 0;  // Zup_Orden, Null as 0
};

// The filed return `id` as a batch names its file; nullopt when there is none (or it is
// provisional).
std::optional<DeclaracionDelLote> LeerDeclaracionDelLote(Database& db, std::int64_t id);

}  // namespace orve
