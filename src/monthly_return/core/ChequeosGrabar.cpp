/*
 * Runs the checks "&Grabar" needs, in a fixed order, and returns only the first that fails, with
 * the tab and the control to focus; nullopt means all checks passed.
 */
#include "monthly_return/core/ChequeosGrabar.h"

#include "domain/Fecha.h"
#include "domain/Importe.h"
#include "monthly_return/core/CodigosFormulario.h"
#include "monthly_return/core/Mensajes.h"

namespace orve::ibg001 {
namespace {

// An empty box passes; anything else must be a number under the user's regional settings.
bool vacioONumero(const QString& texto) {
    // Uses the same reading as the save, so text that does not parse as a number fails here first.
    return texto.isEmpty() || Importe::leerRedondeado(texto).has_value();
}

FallaGrabar falla(const QString& mensaje, int solapa = kSinSolapa, const QString& foco = {}) {
    // Every failure built here leaves the grid row at -1.
    return {mensaje, solapa, foco, -1};
}

}  // namespace

std::optional<FallaGrabar> ChequearGrabar(const DatosGrabar& d) {
    if (d.lineasGrilla > kMaxActividades) return falla(msg::ActividadesMayor10);
    if (!Fecha::leerDDMMAAAA(d.txtFechaVto))
        return falla(msg::FechaVtoInvalida, kSinSolapa, QStringLiteral("txtFechaVto"));
    // The payment date is checked only when the operation includes a payment.
    if (d.operacion != kDeclaracionJurada && !Fecha::leerDDMMAAAA(d.txtfecha1))
        return falla(msg::FechaPagoInvalida, kImporte, QStringLiteral("txtfecha1"));
    const struct {
        const QString& texto;
        const QString& mensaje;
    } cajas[] = {
        {d.txtTotIngeGrav, msg::NumeroTotIngeGrav},
        {d.txtTotalIngrNGrav, msg::NumeroTotalIngrNGrav},
        {d.txtTotalExt, msg::NumeroTotalExt},
        {d.txtMinComp, msg::NumeroMinComp},
        {d.txtBonMin, msg::NumeroBonMin},
    };
    for (const auto& c : cajas)
        if (!vacioONumero(c.texto)) return falla(c.mensaje);
    // Any balance box that is not a number gets the one shared message, with no tab or focus.
    for (const QString& t : d.txtdato)
        if (!vacioONumero(t)) return falla(msg::NumeroSaldo);
    // With a cheque, both its number and its bank are required, and blank text counts as empty;
    // the branch is not checked.
    if (d.operacion != kDeclaracionJurada && d.cheque) {
        if (d.nroCheque.trimmed().isEmpty())
            return falla(msg::NumeroCheque, kImporte, QStringLiteral("txtDato1_3"));
        if (d.banco.trimmed().isEmpty())
            return falla(msg::Banco, kImporte, QStringLiteral("txtDato1_4"));
    }
    return std::nullopt;
}

}  // namespace orve::ibg001
