#pragma once

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

#include "domain/Aviso.h"
#include "domain/Importe.h"
#include "return_core/Campo.h"

// The payment tab of the return form: the late-payment interest, the recalculation of the
// totals and the payment, the payment-date check and the split of an amount deposited into
// capital and interest. Each handler is a function from the boxes (their texts and readings) to
// the boxes afterwards; the form writes back the boxes whose text changed.
namespace orve::ibg001 {

// Late-payment interest: 0,066 % of the capital per calendar day late.
inline constexpr Importe kTasaDiariaMora = Importe::desdeUnidades(660);  // 0,066
// The capital the split stands on when the capital box holds no amount.
inline constexpr Importe kCapitalSustituto = Importe::desdeUnidades(100 * Importe::kEscala);

// The boxes the payment handlers read and write.
struct CajasPago {
    CampoFecha txtFechaVto;   // due date, "dd/mm/yyyy"
    CampoFecha txtfecha1;     // payment date, "dd/mm/yyyy" or "__/__/____"
    Campo capital;            // txtDato1(0) "Capital a Cancelar"
    Campo interes;            // txtDato1(1) "Interes por Mora"
    Campo total;              // txtDato1(2) "Total a depositar"
    Campo importeDepositado;  // txtImpDep "Importe a Depositar"
    bool operator==(const CajasPago&) const = default;
};

// Calendar days from the due date to the payment date; 0 or less is not late.
qint64 DiasDeMora(const QDate& vencimiento, const QDate& pago);
// days × capital × kTasaDiariaMora ÷ 100, rounded once to cents; zero when not late.
Importe InteresMora(Importe capital, qint64 dias);

// An amount box on leaving: "" stays "", a number (regional reading) is written "##,##0.00";
// anything else keeps its text and is refused with "Debe ingresar un número", the focus going
// back to the box.
struct ImporteFormateado {
    Campo caja;
    Resultado veredicto;
};
ImporteFormateado FormatearImporte(const Campo& caja);

// What the interest step does at a sub-step it cannot compute (a capital or an interest that
// is not a number): skip it and go on with the next one, as the balance and the capital box
// do, or end the step there, as the recalculation does.
enum class AnteFalla { Saltar, Terminar };

// The late-payment interest step, run only when the payment date is a valid date: (i) the days
// late, (ii) the interest on the capital (regional reading), (iii) the total = capital +
// interest as the boxes show them, (iv) the amount deposited takes the total (when
// `copiarADeposito`). With AnteFalla::Saltar a capital that is not a number leaves the interest
// and the total, and the deposit takes the total as it stands; with AnteFalla::Terminar the
// boxes after the failing sub-step keep their texts.
CajasPago PasoInteresMora(CajasPago cajas, bool copiarADeposito = true,
                          AnteFalla anteFalla = AnteFalla::Saltar);

// cmdRecalcular_Click. Unless the operation is "Pago", the totals row is set from the two
// subtotals as they stand (when one of them cannot be read the recalculation ends there,
// silently) and, in every mode but consult, the capital takes box 19; then, with a valid
// payment date, the interest step, which a box that holds no number ends silently.
struct EntradaRecalcular {
    int operacion = 0;
    int modoDeclaracion = 0;
    Campo txtdato0, txtdato18;  // the subtotals
    CajasPago pago;
};
struct ResultadoRecalcular {
    std::optional<Campo> txtdato19, txtdato12;  // written when set
    CajasPago pago;
};
ResultadoRecalcular Recalcular(const EntradaRecalcular& entrada);

// Leaving the payment date txtfecha1 against the program's today: the boxes afterwards and the
// verdict, whose messages come in the order shown; a refusal puts the focus back in the box (the
// date stays in it). A total that cannot be formed (the capital or the interest not a number)
// ends the check silently: the deposit keeps its text and the weekend test is not made.
struct ResultadoFechaPago {
    ResultadoRecalcular recalculo;
    Resultado veredicto;
};
ResultadoFechaPago AlSalirFechaPago(const EntradaRecalcular& entrada, const QDate& hoy);

// Leaving the capital box: the interest step on the capital as typed, then its number check.
struct ResultadoCaja {
    CajasPago pago;
    Resultado veredicto;  // the capital's number check
};
ResultadoCaja AlSalirCapital(const CajasPago& cajas);

// The proportional split of the amount deposited A over the capital C and the interest I of
// the total T: capital C × A ÷ T and interest I × A ÷ T, each rounded once to cents; total and
// deposited amount A. nullopt without a usable total (T or A not a number, T zero): nothing
// is split. A capital or interest box that holds no number keeps its text.
std::optional<CajasPago> RepartirImporte(const CajasPago& cajas);

// Whether the split must stand on the substitute capital: the capital box holds no amount
// other than 0 and the payment date is valid.
bool UsaCapitalSustituto(const CajasPago& cajas);

// Enter in txtImpDep (then the focus goes to cmdAceptar, whose leaving runs the steps below)
// and leaving txtImpDep: the number check, the substitute capital, the split. `importeEditado`
// tells the form to set ImporteEditado: only when a split was made.
struct ResultadoDeposito {
    CajasPago pago;
    Resultado veredicto;  // the number check of the amount deposited (none on Enter)
    bool importeEditado = false;
};
ResultadoDeposito AlEnterImporteDepositado(const CajasPago& cajas);
ResultadoDeposito AlSalirImporteDepositado(const CajasPago& cajas);

}  // namespace orve::ibg001
