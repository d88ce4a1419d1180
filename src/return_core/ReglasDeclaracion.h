#pragma once

#include <QDate>
#include <QString>
#include <cstdint>
#include <optional>

#include "domain/Aviso.h"
#include "return_core/Mensajes.h"

// The rules of the return's header (period and due date) and of the return list's delete
// question, free of widgets: each takes the texts of the boxes involved and says what to show
// and where the focus goes. The forms show the messages and move the focus.
namespace orve {
class Database;
}

namespace orve::ibg001 {

// ValidarPeriodo: "yyyymm" of at least six characters, a month 1 to 12, at most the month after
// `hoy` (January of the next year only in December), and not before the month of
// `inicioActividades` (no limit when that date is not valid).
bool ValidarPeriodo(const QString& periodo, const QDate& hoy, const QDate& inicioActividades);

// The period check when txtPeriodo loses the focus: a text that is not all digits sends the
// focus back silently; a period ValidarPeriodo refuses gives "Período Erroneo"; a period with a
// stored return gives "Ya existe un Anticipo para este período". An empty period passes.
Resultado RevisarPeriodo(Database& db, const QString& periodo, const QString& cuit,
                         const QDate& hoy, const QDate& inicioActividades);

// The due-date rules, in their order, for a period "yyyymm" and a due date "dd/mm/yyyy"
// ("__/__/____" or "" when empty).
enum class FallaVencimiento {
    Ninguna,        // passes, or the due date is empty
    PeriodoVacio,   // the period is empty
    FechaInvalida,  // not a real date
    MesIncorrecto,  // not in the month after the period
    FinDeSemana,    // a Saturday or a Sunday
};
FallaVencimiento ChequearFechaVto(const QString& periodo, const QString& fechaVto);

// The due-date check when txtFechaVto loses the focus: ChequearFechaVto with its message.
// "Complete primero el período" (no icon) passes (the form empties the due date, which is not
// kept without its period); an invalid date sends the focus back and selects tab 1
// ("Determinación del saldo del impuesto a ingresar"); the month and weekend rules send the
// focus back.
Resultado RevisarFechaVto(const QString& periodo, const QString& fechaVto);

// The return list's delete question for a row: "Está seguro de eliminar la Rectificativa
// 2004/05" for a correction (Zup_Tramite 1), "... el Anticipo 2004/05" otherwise.
QString PreguntaEliminar(std::optional<std::int64_t> tramite, const QString& periodo);

}  // namespace orve::ibg001
