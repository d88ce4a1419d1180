#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace orve {

class Database;

// What the return list shows and needs of a taxpayer's stored returns. Database failures throw
// DbError.

// One row of the list. The ids are the stored integers, so a command never reads them back
// from display text.
struct FilaDeclaracion {
    std::int32_t idDeclaracion = 0;       // Zup_ID
    std::int32_t idCP01 = 0;              // CP01_ID
    QString periodo;                      // "yyyymm"
    QString orden;                        // ObtenerOrden: "0" for the advance, "1", "2"... after
    QString operacion;                    // ObtenerOperacion: "DDJJ/Pago", "DDJJ" or "Pago"
    std::optional<std::int64_t> tramite;  // Zup_Tramite: 0 advance, 1 correction
    std::int64_t version = 0;             // Zup_Version as listed: what a delete names
};

// The filed returns whose Zup_CUIT is `cuit` (never a provisional row), newest period first
// and, within a period, the latest correction first and the advance last.
std::vector<FilaDeclaracion> ListarDeclaraciones(Database& db, const QString& cuit);

// Whether `cuit` has at least one filed advance, in any period.
bool HayAnticipo(Database& db, const QString& cuit);

// ExisteAnticipo: whether the taxpayer has any stored return, of any type, for the period.
bool ExisteAnticipo(Database& db, const QString& cuit, const QString& anio, const QString& mes);

// The returns of a period (same CUIT, year and month as the given return) that a new
// correction, or the modification of a payment-only return, builds on. "Last" is the highest
// Zup_ID of the period, "first" the lowest.

// Whether the return carries the payment only (Zup_operacion 2); false when there is no row.
bool EsSoloPago(Database& db, std::int32_t idDeclaracion);
// The period's last return; 0 when the given id has no row.
std::int32_t UltimaDeclaracionPeriodo(Database& db, std::int32_t idDeclaracion);
// The period's last return with activity lines (a line whose code is not Null); the given id
// when none has any or the id has no row.
std::int32_t UltimaDeclaracionConActividades(Database& db, std::int32_t idDeclaracion);
// The period's first payment-only return; the given id when there is none or no row.
std::int32_t PrimeraDeclaracionPago(Database& db, std::int32_t idDeclaracion);

// The ids the return form opens with, from the list's chosen return.
struct ValoresApertura {
    std::int32_t idDeclaracion = 0;
    std::int32_t idDeclaracionBase = 0;
    std::int32_t idDeclaracionDatos = 0;
    std::int32_t idDeclaracionImportes = 0;
};

// A new correction of the chosen return's period: the amounts from the period's first
// payment-only return, the declared data from its last return, and the base from the latest
// return that has activity lines when the chosen or the last return is payment-only.
ValoresApertura ValoresNuevaRectificativa(Database& db, std::int32_t elegida);
// Modifying or consulting the chosen return: a payment-only return takes its activity lines
// from the period's last return that has some. Datos and Importes are not used (0).
ValoresApertura ValoresDeclaracionGuardada(Database& db, std::int32_t elegida);

// Deletes a return with its activity lines, withholdings and perceptions, in one transaction;
// on failure nothing is deleted. An id without a row deletes nothing. `version` is the one the
// list read: ibg001::DeclaracionGuardadaPorOtro (nothing deleted) when another connection saved
// the return since.
void EliminarDeclaracion(Database& db, std::int32_t idDeclaracion, std::int64_t version);

}  // namespace orve
