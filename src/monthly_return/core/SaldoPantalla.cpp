#include "monthly_return/core/SaldoPantalla.h"

#include "monthly_return/core/CodigosFormulario.h"

namespace orve::ibg001 {
namespace {

Importe sumarColumna(const TablaSaldo& tabla, const std::array<int, 6>& cajas) {
    Importe suma;
    for (int i : cajas) suma += Importe::leerMonto(tabla[i]);
    return suma;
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
    return sumarColumna(tabla, kColumnaContrib);
}

Importe CalcularSubtotalFisco(const TablaSaldo& tabla) {
    return sumarColumna(tabla, kColumnaFisco);
}

TotalesSaldo CalcularTotales(const QString& txtdato0, const QString& txtdato18) {
    const QString cero = Importe().formatear(2);
    const auto contrib = Importe::leer(txtdato0);
    const auto fisco = Importe::leer(txtdato18);
    if (!contrib || !fisco) return {std::nullopt, cero};
    const Importe d = *fisco - *contrib;
    if (d > Importe()) return {d.formatear(2), cero};
    return {cero, (-d).formatear(2)};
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
