#pragma once

#include <QDate>
#include <QString>
#include <cstdint>

namespace orve {

class Database;

// One fact of a taxpayer, by its CMD_ID, read afresh from the database at every call (no
// cache, so an edit made by another dialog shows at once). A missing row gives the empty text,
// the zero date or false; a database failure reaches the caller as DbError.

// The date a missing start of activities reads as; every real date is on or after it.
inline const QDate kFechaCero{1899, 12, 30};

QString ObtenerContribuyente(Database& db, std::int64_t idCmd);
// The CUIT with its hyphens, without surrounding blanks.
QString ObtenerCuit(Database& db, std::int64_t idCmd);
// Characters 4 to 11 of the CUIT: the document number between the hyphens.
QString ObtenerNroDocumento(Database& db, std::int64_t idCmd);
QString ObtenerDomicilio(Database& db, std::int64_t idCmd);
QString ObtenerTelefono(Database& db, std::int64_t idCmd);
// CP01_ID of the taxpayer's registration as decimal text.
QString ObtenerIdCP01(Database& db, std::int64_t idCmd);
QDate ObtenerFechaInicioActiv(Database& db, std::int64_t idCmd);
// True only for the VAT condition "REG. SIMP." exactly.
bool EsRegSimplificado(Database& db, std::int64_t idCmd);

}  // namespace orve
