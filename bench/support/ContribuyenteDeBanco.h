#pragma once

#include <QString>
#include <cstdint>

#include "db/Database.h"

namespace orve::bench {

// The one taxpayer the form benchmarks work on: TAMBRILO SA with its CP01 row and the first ten
// activities of the nomenclature, registered since 2000.
struct ContribuyenteDeBanco {
    std::int32_t idCmd = 0;
    std::int32_t idCP01 = 0;
};

inline ContribuyenteDeBanco guardarTambrilo(Database& db, const QString& cuit) {
    ContribuyenteDeBanco c;
    db.prepare("INSERT INTO CMD (CMD_Contribuyente, CMD_NumRef) VALUES ('TAMBRILO SA', ?1)")
        .bind(1, cuit)
        .run();
    c.idCmd = std::int32_t(db.lastInsertId());
    db.prepare("INSERT INTO Form_Cp01 (Cmd_ID) VALUES (?1)").bind(1, c.idCmd).run();
    c.idCP01 = std::int32_t(db.lastInsertId());
    db.prepare(
          "INSERT INTO CP01_Actividades (Cuit, Id_actividad, Unidades, FechaInicio, Exento) "
          "SELECT ?1, CODIGO, 1, '2000-01-01', 0 FROM Nomencla ORDER BY CODIGO LIMIT 10")
        .bind(1, cuit)
        .run();
    return c;
}

}  // namespace orve::bench
