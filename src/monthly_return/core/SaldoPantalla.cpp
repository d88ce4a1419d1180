#include "monthly_return/core/SaldoPantalla.h"

#include "monthly_return/core/CodigosFormulario.h"
#include "monthly_return/core/Saldo.h"

namespace orve::ibg001 {
namespace {

// A column of the table as the shared balance arithmetic takes it: each box read as an amount,
// an empty box left empty (it counts 0).
ColumnaBalance columna(const TablaSaldo& tabla, const std::array<int, 6>& cajas) {
    const auto monto = [&tabla](int i) -> std::optional<Importe> {
        if (tabla[i].isEmpty()) return std::nullopt;
        return Importe::leerMonto(tabla[i]);
    };
    return {monto(cajas[0]), monto(cajas[1]), monto(cajas[2]),
            monto(cajas[3]), monto(cajas[4]), monto(cajas[5])};
}

}  // namespace

SaldoPeriodo CalcularSaldo(const QString& txtTotalImp, const QString& txtMinComp,
                           const QString& txtBoniImpCalc, const QString& txtBonMin) {
    const Importe total = Importe::leerMonto(txtTotalImp);
    const Importe minimo = Importe::leerMonto(txtMinComp);
    const bool porTotal = total > minimo;
    const Importe impuesto = porTotal ? total : minimo;
    const Importe bonificacion = Importe::leerMonto(porTotal ? txtBoniImpCalc : txtBonMin);
    SaldoPeriodo p;
    (impuesto < Importe() ? p.txtdato1 : p.txtdato2) = impuesto.formatear(2);
    p.txtdato4 = bonificacion.formatear(2);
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

TotalesSaldo CalcularTotales(const QString& txtdato0, const QString& txtdato18) {
    // The totals follow the subtotals as their boxes show them: the taxpayer's column enters
    // as its subtotal. A subtotal box that does not read as a number gives no balance.
    ColumnasBalance balance;
    balance.contribuyente.impuesto = Importe::leer(txtdato0);
    if (balance.contribuyente.impuesto) balance.subtotalXar = Importe::leer(txtdato18);
    const ColumnasSaldoResultante c = CalcularColumnasSaldo(balance, ReglasSaldo::Pantalla);
    TotalesSaldo t;
    if (c.aFavorXar) t.txtdato19 = c.aFavorXar->formatear(2);
    t.txtdato12 = c.aFavorContribuyente.value_or(Importe()).formatear(2);
    return t;
}

void RecalcularTabla(TablaSaldo& tabla) {
    tabla[kSubtotalContrib] = CalcularSubtotalContrib(tabla).formatear(2);
    tabla[kSubtotalFisco] = CalcularSubtotalFisco(tabla).formatear(2);
    const TotalesSaldo t = CalcularTotales(tabla[kSubtotalContrib], tabla[kSubtotalFisco]);
    if (t.txtdato19) tabla[kTotalFisco] = *t.txtdato19;
    tabla[kTotalContrib] = t.txtdato12;
}

bool CapitalSigueSaldo(int modoDeclaracion, bool importeEditado) {
    return modoDeclaracion == kNuevoAnticipo && !importeEditado;
}

}  // namespace orve::ibg001
