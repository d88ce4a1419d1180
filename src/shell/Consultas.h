#pragma once

#include <QDate>
#include <QString>
#include <cstdint>

namespace orve {

// One fact of a taxpayer, by its CMD_ID, read afresh from BaseDatos at every call (no cache,
// so an edit made by another dialog shows at once). A missing row gives the empty text, the
// zero date or false; a database failure reaches the caller as DbError.

// The date a missing start of activities reads as; every real date is on or after it.
inline const QDate kFechaCero{1899, 12, 30};

QString ObtenerContribuyente(std::int64_t idCmd);
// The CUIT with its hyphens, without surrounding blanks.
QString ObtenerCuit(std::int64_t idCmd);
// Characters 4 to 11 of the CUIT: the document number between the hyphens.
QString ObtenerNroDocumento(std::int64_t idCmd);
QString ObtenerDomicilio(std::int64_t idCmd);
QString ObtenerTelefono(std::int64_t idCmd);
// CP01_ID of the taxpayer's registration as decimal text.
QString ObtenerIdCP01(std::int64_t idCmd);
QDate ObtenerFechaInicioActiv(std::int64_t idCmd);
// True only for the VAT condition "REG. SIMP." exactly.
bool EsRegSimplificado(std::int64_t idCmd);

}  // namespace orve
