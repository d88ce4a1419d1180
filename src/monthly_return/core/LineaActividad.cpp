/*
 * Computes an activity line's tax and net tax from the cells' text, and checks an edited rate,
 * base or bonus cell. The check decides whether to accept the edit, which text the cell keeps and
 * whether the bonus is reset, and collects the messages to show.
 */
#include "monthly_return/core/LineaActividad.h"

#include "monthly_return/core/CodigosFormulario.h"
#include "monthly_return/core/Mensajes.h"
#include "platform/RegionalSettings.h"

namespace orve::ibg001 {

ImpuestoLinea CalcularImpuestoLinea(const QString& alicuotaTexto, const QString& baseTexto,
                                    const QString& bonificacionTexto) {
    const Importe alicuota = Importe::leerMonto(alicuotaTexto);
    const Importe base = Importe::leerMonto(baseTexto);
    const Importe bonificacion = Importe::leerMonto(bonificacionTexto);
    ImpuestoLinea l;
    // Rate 3.5 and base 1000 give 3.5 × 1000 ÷ 100 = 35, with halves rounded away from zero.
    l.impuesto = ImporteExacto::producto(alicuota, base)
                     .divididoRedondeando(100, Redondeo::MitadLejosDeCero);
    // The net tax goes below zero when the bonus is larger than the tax.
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
    // Until a check rejects it, the cell keeps the text just typed into the edited column.
    r.valor = c.columna == kColAlicuota  ? c.alicuota
              : c.columna == kColBaseImp ? c.base
                                         : c.bonificacion;
    QString alicuota = c.alicuota;
    const auto rechazar = [&r](const QString& mensaje, const QString& valor) {
        r.mensajes.push_back(mensaje);
        r.aceptar = false;
        r.valor = valor;
    };
    const auto bonificacionExcedida = [&] {
        const RegionalSettings& rs = RegionalSettings::instance();
        const auto bonificacion =
            ImporteExacto::leer(c.bonificacion, rs.decimalSeparator(), rs.thousandsSeparator());
        return bonificacion && SuperaSetentaPorCiento(*bonificacion, Importe::leerMonto(alicuota),
                                                      Importe::leerMonto(c.base));
    };

    if (c.columna == kColAlicuota) {
        // Any number the user's settings write, its decimals rounded once to the rate's four,
        // the value the line's tax is computed with.
        const auto tasa = Importe::leerRedondeado(alicuota);
        if (tasa && *tasa > kAlicuotaMaxima) {
            rechazar(msg::AlicuotaMayor20, QString());
            // After a rejected rate, the later checks use an empty rate.
            alicuota.clear();
        }
    }
    if (c.columna == kColBonificacion) {
        if (bonificacionExcedida()) rechazar(msg::Bonificacion70, QString());
        return r;
    }
    // Edits to any other column are accepted unchanged.
    if (c.columna != kColAlicuota && c.columna != kColBaseImp) return r;
    // A bonus already on the line must still fit the tax the new rate or base gives.
    if (bonificacionExcedida()) {
        // The rejected rate or base goes back to its previous value, and the bonus is reset to
        // "0".
        rechazar(msg::Bonificacion70, c.valorAnterior);
        r.bonificacion = QStringLiteral("0");
        return r;
    }
    // Only a rate that survived the maximum check can reach this test; a non-zero rate on an
    // exempt line with a code becomes "0".
    if (c.columna == kColAlicuota && !alicuota.isEmpty() && !c.codigo.isEmpty() && c.exenta &&
        Importe::leerMonto(alicuota) != Importe()) {
        rechazar(msg::ActividadExenta, QStringLiteral("0"));
    }
    return r;
}

}  // namespace orve::ibg001
