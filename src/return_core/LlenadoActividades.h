#pragma once

#include <QChar>
#include <QDate>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

#include "return_core/Declaracion.h"

// The lines the return form's activity grid is filled with, by opening mode, and the lookups
// the grid uses. Database failures throw DbError.
namespace orve {
class Database;
}

namespace orve::ibg001 {

// Whether a registered activity is active in the month `anio`/`mes`, counted in months
// (year × 12 + month, the day plays no part): it started in that month or before and ends in
// it or later. No end date counts as 01/01/3000; no start date is never active.
bool ActivaEnPeriodo(const std::optional<QDate>& inicio, const std::optional<QDate>& cese, int anio,
                     int mes);

// CargarGrillaActividades: the grid's lines, in order, for the period "yyyymm" of the
// taxpayer `cuit` (with hyphens) and the base return `idDeclaracion`:
// - mode 0: the registered activities active in the period, by code;
// - mode 1: the base return's stored lines that have a description, by code, then the
//   registered activities active in the period that the return has no line for;
// - modes 1 and 2: a stored line's rate and exempt mark follow the current registration;
// - mode 2: the stored lines only; mode 3 the same with their own stored exempt mark.
// nullopt for any other mode (the grid is left as it is).
std::optional<std::vector<FilaActividad>> CargarGrillaActividades(Database& db, int modo,
                                                                  const QString& cuit,
                                                                  std::int32_t idDeclaracion,
                                                                  const QString& periodo);

// EsActividadExenta / EsExenta: the taxpayer registered the activity as exempt.
bool EsActividadExenta(Database& db, const QString& cuit, const QString& codigo);

// ExisteActividadEnDeclaracion: the return has a stored line with that code.
bool ExisteActividadEnDeclaracion(Database& db, const QString& codigo, std::int32_t idDeclaracion);

// A line as the grid's nine cells hold it: numbers in plain digits with the given decimal
// separator, without grouping or trailing zeros ("3,5", "1000"), an empty cell "", and the
// exempt mark "1" or "0".
QStringList TextosFila(const FilaActividad& fila, QChar decimal);

}  // namespace orve::ibg001
