/*
 * Checks a return before it is saved, in a fixed order, and stops at the first failure with its
 * message, the tab to show and the box to focus; each check runs only when the ones before it
 * passed.
 */
#include "return_core/ChequeosGrabar.h"

#include "domain/Fecha.h"
#include "domain/Importe.h"
#include "return_core/CodigosFormulario.h"
#include "return_core/Mensajes.h"

namespace orve::ibg001 {
namespace {

// An empty box passes; anything else must be a number under the user's regional settings.
bool vacioONumero(const Campo& caja) {
    return caja.vacio() || caja.numero().has_value();
}

// The defaults name no tab and no box, so only the message is shown.
Resultado falla(const QString& mensaje, int solapa = kSinSolapa, const QString& foco = {}) {
    return Rechazo(Error(mensaje), solapa, foco);
}

}  // namespace

Resultado ChequearGrabar(const Declaracion& d) {
    if (d.actividades.size() > std::size_t(kMaxActividades)) return falla(msg::ActividadesMayor10);
    if (!d.fechaVto) return falla(msg::FechaVtoInvalida, kSinSolapa, QStringLiteral("txtFechaVto"));
    if (d.llevaPago() && !d.fechaPago)
        return falla(msg::FechaPagoInvalida, kImporte, QStringLiteral("txtfecha1"));
    // These references point into `d` and live only for this call; each amount box is paired with
    // its own message.
    const struct {
        const Campo& caja;
        const QString& mensaje;
    } cajas[] = {
        {d.tecleado.totalGravado, msg::NumeroTotIngeGrav},
        {d.tecleado.totalNoGravado, msg::NumeroTotalIngrNGrav},
        {d.tecleado.totalExento, msg::NumeroTotalExt},
        {d.tecleado.minimoComputable, msg::NumeroMinComp},
        {d.tecleado.bonifMinimo, msg::NumeroBonMin},
    };
    for (const auto& c : cajas)
        if (!vacioONumero(c.caja)) return falla(c.mensaje);
    // Only indices 1 to 10 of txtdato are checked, and a bad entry at any of them gives the same
    // message.
    for (int caja = 1; caja <= 10; ++caja)
        if (!vacioONumero(d.tecleado.txtdato[std::size_t(caja)])) return falla(msg::NumeroSaldo);
    // Cheque number and bank are required only when a payment is due and it is made by cheque;
    // spaces alone count as empty.
    if (d.llevaPago() && d.formaPago == kCheque) {
        if (d.chequeNro.trimmed().isEmpty())
            return falla(msg::NumeroCheque, kImporte, QStringLiteral("txtDato1_3"));
        if (d.chequeBanco.trimmed().isEmpty())
            return falla(msg::Banco, kImporte, QStringLiteral("txtDato1_4"));
    }
    return Aprobado();
}

}  // namespace orve::ibg001
