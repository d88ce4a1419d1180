#include "monthly_return/core/TotalesDeclarados.h"

#include "monthly_return/core/Mensajes.h"

namespace orve::ibg001 {

TotalesDeclarados SumarTotales(const std::vector<LineaSumada>& lineas) {
    ImporteExacto impuesto, bonificacion, gravados, exentos;
    for (const LineaSumada& l : lineas) {
        impuesto += ImporteExacto::leerMonto(l.impuesto);
        bonificacion += Importe::leerMonto(l.bonificacion);
        // The rate is read as an amount, so "0,75" under a decimal comma is a taxed line.
        const Importe alicuota = Importe::leerMonto(l.alicuota);
        if (alicuota > Importe()) gravados += Importe::leerMonto(l.base);
        if (alicuota == Importe()) exentos += Importe::leerMonto(l.base);
    }
    return {impuesto.redondear(2), bonificacion.redondear(2), gravados.redondear(2),
            exentos.redondear(2)};
}

BonificacionMinimo ReglaBonificacionMinimo(const QString& minComp, const QString& bonMin) {
    const auto bonificacion = Importe::leerRedondeado(bonMin);
    // An empty minimum is no minimum: any bonus on it is too much.
    const auto minimo =
        minComp.trimmed().isEmpty() ? std::optional(Importe()) : Importe::leerRedondeado(minComp);
    if (!bonificacion || !minimo) return BonificacionMinimo::Ilegible;
    // bonus > 0.7 × minimum, in whole ten-thousandths.
    return *bonificacion * 10 > *minimo * 7 ? BonificacionMinimo::Excedida
                                            : BonificacionMinimo::Admitida;
}

namespace {

SalidaMinimo aplicar(BonificacionMinimo regla) {
    switch (regla) {
        case BonificacionMinimo::Ilegible:
            return {};
        case BonificacionMinimo::Excedida:
            return {msg::BonificacionMinimo70, true};
        case BonificacionMinimo::Admitida:
            break;
    }
    return {std::nullopt, true};
}

}  // namespace

SalidaMinimo AlSalirMinComp(const QString& minComp, const QString& bonMin) {
    return aplicar(ReglaBonificacionMinimo(minComp, bonMin));
}

SalidaMinimo AlSalirBonMin(const QString& minComp, const QString& bonMin) {
    // No bonus, nothing to hold against the minimum.
    if (Importe::leerMonto(bonMin) <= Importe()) return {std::nullopt, true};
    return aplicar(ReglaBonificacionMinimo(minComp, bonMin));
}

}  // namespace orve::ibg001
