#pragma once

#include <QString>
#include <array>
#include <optional>

#include "domain/Importe.h"
#include "return_core/Campo.h"

// The balance tab of the return form as the screen computes it: the period tax against
// withholdings, perceptions, earlier credits and other payments. The table is the boxes
// txtdato(0) to txtdato(19) (there is no 15), each counted as an amount (Campo::monto), so an
// empty box counts 0. The arithmetic is the shared one of Saldo.h under its screen rules: unlike
// the printed return, no 0,50 margin, any balance above 0 goes to the agency's column.
namespace orve::ibg001 {

using TablaSaldo = std::array<Campo, 20>;

// Boxes of the taxpayer's and of the agency's column that make the two subtotals.
inline constexpr std::array<int, 6> kColumnaContrib = {1, 4, 7, 10, 13, 16};
inline constexpr std::array<int, 6> kColumnaFisco = {2, 5, 8, 11, 14, 17};
inline constexpr int kSubtotalContrib = 0;
inline constexpr int kSubtotalFisco = 18;
inline constexpr int kTotalContrib = 12;
inline constexpr int kTotalFisco = 19;

// CalcularSaldo's period rows: the total tax or the minimum, whichever is greater (the minimum
// when they are equal), with its bonus. Boxes 1 and 2 get the tax (2 when it is 0 or more,
// 1 when negative, the other one empty), 4 the bonus, 5 is emptied.
struct SaldoPeriodo {
    Campo txtdato1, txtdato2, txtdato4, txtdato5;
};
SaldoPeriodo CalcularSaldo(const Campo& txtTotalImp, const Campo& txtMinComp,
                           const Campo& txtBoniImpCalc, const Campo& txtBonMin);
void EscribirSaldoPeriodo(const SaldoPeriodo& periodo, TablaSaldo& tabla);

// The subtotal boxes 0 and 18, each the sum of its column.
Importe CalcularSubtotalContrib(const TablaSaldo& tabla);
Importe CalcularSubtotalFisco(const TablaSaldo& tabla);

// The totals row from the two subtotal boxes, by their regional reading: the difference
// goes to box 19 when the agency's subtotal is greater, otherwise to box 12; the other total
// is zero. When a subtotal box cannot be read (still empty), box 19 is left as it is and
// box 12 is zero.
struct TotalesSaldo {
    std::optional<Campo> txtdato19;
    Campo txtdato12;
};
TotalesSaldo CalcularTotales(const Campo& txtdato0, const Campo& txtdato18);

// The whole cascade that a write into the table starts: both subtotals, then the totals.
void RecalcularTabla(TablaSaldo& tabla);

// Whether the totals also copy box 19 into the capital to pay txtDato1(0): only for a new
// advance whose payment amounts the user has not split.
bool CapitalSigueSaldo(int modoDeclaracion, bool importeEditado);

}  // namespace orve::ibg001
