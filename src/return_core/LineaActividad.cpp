#include "return_core/LineaActividad.h"

#include "platform/RegionalSettings.h"
#include "return_core/CodigosFormulario.h"
#include "return_core/Mensajes.h"

namespace orve::ibg001 {

ImpuestoLinea CalcularImpuestoLinea(const Campo& alicuotaCelda, const Campo& baseCelda,
                                    const Campo& bonificacionCelda) {
    const Importe alicuota = alicuotaCelda.monto();
    const Importe base = baseCelda.monto();
    const Importe bonificacion = bonificacionCelda.monto();
    ImpuestoLinea l;
    l.impuesto = ImporteExacto::producto(alicuota, base)
                     .divididoRedondeando(100, Redondeo::MitadLejosDeCero);
    l.neto = l.impuesto - ImporteExacto(bonificacion);
    const QChar decimal = RegionalSettings::instance().decimalSeparator();
    l.celdaImpuesto = l.impuesto.texto(decimal);
    l.celdaNeto = l.neto.texto(decimal);
    return l;
}

bool SuperaSetentaPorCiento(ImporteExacto bonificacion, Importe alicuota, Importe base) {
    // 70 % of rate × base ÷ 100 is rate × 7 × base ÷ 1000, exact at the held scale.
    return bonificacion > ImporteExacto::producto(alicuota * 7, base)
                              .divididoRedondeando(1000, Redondeo::MitadLejosDeCero);
}

ResultadoCelda ChequearCelda(const CeldaEditada& c) {
    ResultadoCelda r;
    r.valor = (c.columna == kColAlicuota  ? c.alicuota
               : c.columna == kColBaseImp ? c.base
                                          : c.bonificacion)
                  .texto();
    Campo alicuota = c.alicuota;
    const auto rechazar = [&r](const QString& mensaje, const QString& valor) {
        r.veredicto.avisos.push_back(Error(mensaje));
        r.veredicto.volver = true;
        r.valor = valor;
    };
    const auto bonificacionExcedida = [&] {
        // The bonus judged as typed, to its last decimal.
        const RegionalSettings& rs = RegionalSettings::instance();
        const auto bonificacion = ImporteExacto::leer(c.bonificacion.texto(), rs.decimalSeparator(),
                                                      rs.thousandsSeparator());
        return bonificacion &&
               SuperaSetentaPorCiento(*bonificacion, alicuota.monto(), c.base.monto());
    };

    if (c.columna == kColAlicuota) {
        // Any number the user's settings write, its decimals rounded once to the rate's four,
        // the value the line's tax is computed with.
        const auto& tasa = alicuota.numero();
        if (tasa && *tasa > kAlicuotaMaxima) {
            rechazar(msg::AlicuotaMayor20, QString());
            alicuota = Campo();
        }
    }
    if (c.columna == kColBonificacion) {
        if (bonificacionExcedida()) rechazar(msg::Bonificacion70, QString());
        return r;
    }
    if (c.columna != kColAlicuota && c.columna != kColBaseImp) return r;
    // A bonus already on the line must still fit the tax the new rate or base gives.
    if (bonificacionExcedida()) {
        rechazar(msg::Bonificacion70, c.valorAnterior);
        r.bonificacion = QStringLiteral("0");
        return r;
    }
    if (c.columna == kColAlicuota && !alicuota.vacio() && !c.codigo.isEmpty() && c.exenta &&
        alicuota.monto() != Importe()) {
        rechazar(msg::ActividadExenta, QStringLiteral("0"));
    }
    return r;
}

}  // namespace orve::ibg001
