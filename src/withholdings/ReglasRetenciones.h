#pragma once

#include <QDate>
#include <QString>
#include <optional>

#include "domain/Aviso.h"
#include "domain/Importe.h"

// The entry rules of the withholdings and perceptions dialog, free of widgets: each takes the
// texts of the boxes involved and says which message to show and where the focus goes. Every
// leaving check here puts the focus back into its box on failure (a returning check, shown
// through `devolver`); the save names the box to focus.
namespace orve::retenciones {

// Which of the two tables a dialog, a row or an imported line belongs to.
enum class Tipo { Retencion, Percepcion };

// The empty texts of the masked boxes.
inline const QString kFechaVacia = QStringLiteral("__/__/____");
inline const QString kCuitVacio = QStringLiteral("__-________-_");

// ---- the agent number ----------------------------------------------------------------------

// True when the text is nine digits and the last is the check digit of the eight before it
// (weights 9 down to 2, remainder of 11; remainders 0 and 1 give 0).
bool ValidarNroAgente(const QString& texto);
// Kind digit, annex and check digit of a typed agent number, in that order; nothing for a box
// holding only blanks.
Resultado ChequearNroAgente(const QString& texto, Tipo tipo);

// ---- leaving a box -------------------------------------------------------------------------

// The date box: a real "dd/mm/yyyy" date, not before the start of activities and not after the
// return's period (year and month as the texts "yyyy" and "mm", read by Periodo::leer).
// An invalid start of activities (no registration) lets any date pass that check.
Resultado ChequearFecha(const QString& texto, const QDate& inicioActividades,
                        const QString& anioPeriodo, const QString& mesPeriodo);

// False when both boxes hold numbers and the amount withheld or perceived is not below the
// invoice amount.
bool ValidarMontos(const QString& monto, const QString& monto1);

// What leaving an amount box does: the box's new text ("##,##0.00", or unchanged when it is
// not a number) and the check's verdict. `errorMonto` is the dialog's flag that keeps the
// comparison from being reported by both boxes in a row.
struct SalidaMonto {
    QString texto;
    Resultado veredicto;
};
SalidaMonto SalirMonto(const QString& monto, const QString& monto1, bool& errorMonto);
SalidaMonto SalirMonto1(const QString& monto, const QString& monto1, bool& errorMonto);

// The agent's CUIT box: a valid CUIT, and not the taxpayer's own.
Resultado ChequearCuitAgente(const QString& texto, const QString& cuitContribuyente);

// ---- saving --------------------------------------------------------------------------------

// The boxes the save reads, as they show.
struct Entrada {
    QString fecha, concepto, monto, monto1, mes, anio, nroAgente, agente, cuit;
};
// The first box that keeps the row from being stored: a required box left empty, or a date or
// an amount that the table cannot take. Its message has the critical icon and no title; `foco`
// names the box.
Resultado ChequearGuardar(const Entrada& e);

// ---- helpers -------------------------------------------------------------------------------

// The text without the blanks (U+0020 only) at its end, or at both ends.
QString SinBlancosFinales(const QString& texto);
QString SinBlancos(const QString& texto);
// An amount as plain number text: the user's decimal separator, no grouping, only the
// decimals it has ("100,5", "45", "0,0001").
QString TextoSimple(const Importe& importe);
// The amount typed in an amount box as it is stored: read with the user's separators, any
// number of decimals rounded once to four; none when the box holds no number.
std::optional<Importe> MontoTipeado(const QString& texto);

}  // namespace orve::retenciones
