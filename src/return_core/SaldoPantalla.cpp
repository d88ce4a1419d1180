#include "return_core/SaldoPantalla.h"

#include "return_core/CodigosFormulario.h"
#include "return_core/Saldo.h"

namespace orve::ibg001 {
namespace {

// A column of the table as the shared balance arithmetic takes it: each box counted as an
// amount, an empty box left empty (it counts 0).
ColumnaBalance columna(const TablaSaldo& tabla, const std::array<int, 6>& cajas) {
    const auto monto = [&tabla](int i) -> std::optional<Importe> {
        if (tabla[i].vacio()) return std::nullopt;
        return tabla[i].monto();
    };
    return {monto(cajas[0]), monto(cajas[1]), monto(cajas[2]),
            monto(cajas[3]), monto(cajas[4]), monto(cajas[5])};
}

}  // namespace

SaldoPeriodo CalcularSaldo(const Campo& txtTotalImp, const Campo& txtMinComp,
                           const Campo& txtBoniImpCalc, const Campo& txtBonMin) {
    const Importe total = txtTotalImp.monto();
    const Importe minimo = txtMinComp.monto();
    const bool porTotal = total > minimo;
    const Importe impuesto = porTotal ? total : minimo;
    const Importe bonificacion = (porTotal ? txtBoniImpCalc : txtBonMin).monto();
    SaldoPeriodo p;
    (impuesto < Importe() ? p.txtdato1 : p.txtdato2) = Campo::importe(impuesto);
    p.txtdato4 = Campo::importe(bonificacion);
    return p;
}

void EscribirSaldoPeriodo(const SaldoPeriodo& periodo, TablaSaldo& tabla) {
    tabla[1] = periodo.txtdato1;
    tabla[2] = periodo.txtdato2;
    tabla[4] = periodo.txtdato4;
    tabla[5] = periodo.txtdato5;
}

Importe CalcularSubtotalContrib(const TablaSaldo& tabla) {
    return SubtotalColumna(columna(tabla, kColumnaContrib));
}

Importe CalcularSubtotalFisco(const TablaSaldo& tabla) {
    return SubtotalColumna(columna(tabla, kColumnaFisco));
}

TotalesSaldo CalcularTotales(const Campo& txtdato0, const Campo& txtdato18) {
    // The totals follow the subtotals as their boxes show them: the taxpayer's column enters
    // as its subtotal. A subtotal box that does not read as a number gives no balance.
    ColumnasBalance balance;
    balance.contribuyente.impuesto = txtdato0.numero();
    if (balance.contribuyente.impuesto) balance.subtotalXar = txtdato18.numero();
    const ColumnasSaldoResultante c = CalcularColumnasSaldo(balance, ReglasSaldo::Pantalla);
    TotalesSaldo t;
    if (c.aFavorXar) t.txtdato19 = Campo::importe(*c.aFavorXar);
    t.txtdato12 = Campo::importe(c.aFavorContribuyente.value_or(Importe()));
    return t;
}

void RecalcularTabla(TablaSaldo& tabla) {
    tabla[kSubtotalContrib] = Campo::importe(CalcularSubtotalContrib(tabla));
    tabla[kSubtotalFisco] = Campo::importe(CalcularSubtotalFisco(tabla));
    const TotalesSaldo t = CalcularTotales(tabla[kSubtotalContrib], tabla[kSubtotalFisco]);
    if (t.txtdato19) tabla[kTotalFisco] = *t.txtdato19;
    tabla[kTotalContrib] = t.txtdato12;
}

bool CapitalSigueSaldo(int modoDeclaracion, bool importeEditado) {
    return modoDeclaracion == kNuevoAnticipo && !importeEditado;
}

}  // namespace orve::ibg001
