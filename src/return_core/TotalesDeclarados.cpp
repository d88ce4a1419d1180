#include "return_core/TotalesDeclarados.h"

#include "return_core/Mensajes.h"

namespace orve::ibg001 {

TotalesDeclarados SumarTotales(const std::vector<LineaSumada>& lineas) {
    ImporteExacto impuesto, bonificacion, gravados, exentos;
    for (const LineaSumada& l : lineas) {
        impuesto += l.impuesto;
        bonificacion += l.bonificacion.monto();
        // The rate counts as an amount, so "0,75" under a decimal comma is a taxed line.
        const Importe alicuota = l.alicuota.monto();
        if (alicuota > Importe()) gravados += l.base.monto();
        if (alicuota == Importe()) exentos += l.base.monto();
    }
    return {impuesto.redondear(2), bonificacion.redondear(2), gravados.redondear(2),
            exentos.redondear(2)};
}

BonificacionMinimo ReglaBonificacionMinimo(const Campo& minComp, const Campo& bonMin) {
    const auto& bonificacion = bonMin.numero();
    // An empty minimum reads as nothing, like any other text that is no number: the rule has
    // no minimum to hold the bonus against, and the user must be able to leave the bonus to
    // type one.
    const auto& minimo = minComp.numero();
    if (!bonificacion || !minimo) return BonificacionMinimo::Ilegible;
    // bonus > 0.7 × minimum, in whole ten-thousandths.
    return *bonificacion * 10 > *minimo * 7 ? BonificacionMinimo::Excedida
                                            : BonificacionMinimo::Admitida;
}

namespace {

// The verdict of an excess is the caller's: where the user goes depends on the box left.
SalidaMinimo aplicar(BonificacionMinimo regla, Resultado excedida) {
    switch (regla) {
        case BonificacionMinimo::Ilegible:
            return {};
        case BonificacionMinimo::Excedida:
            return {std::move(excedida), true};
        case BonificacionMinimo::Admitida:
            break;
    }
    return {Aprobado(), true};
}

}  // namespace

SalidaMinimo AlSalirMinComp(const Campo& minComp, const Campo& bonMin) {
    Resultado excedida = Aprobado({Error(msg::BonificacionMinimo70)});
    excedida.foco = QStringLiteral("txtBonMin");
    return aplicar(ReglaBonificacionMinimo(minComp, bonMin), std::move(excedida));
}

SalidaMinimo AlSalirBonMin(const Campo& minComp, const Campo& bonMin) {
    // No bonus, nothing to hold against the minimum.
    if (bonMin.monto() <= Importe()) return {Aprobado(), true};
    return aplicar(ReglaBonificacionMinimo(minComp, bonMin),
                   Rechazo(Error(msg::BonificacionMinimo70)));
}

}  // namespace orve::ibg001
