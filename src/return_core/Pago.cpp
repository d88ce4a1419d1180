#include "return_core/Pago.h"

#include "domain/Fecha.h"
#include "domain/Utilidades.h"
#include "return_core/CodigosFormulario.h"
#include "return_core/Mensajes.h"
#include "return_core/SaldoPantalla.h"

namespace orve::ibg001 {
namespace {

Campo cero() {
    return Campo::importe(Importe());
}

// Sub-step (iii): total = capital + interest as the boxes show them; false, the total left as
// it is, unless both are numbers.
bool sumarTotal(CajasPago& c) {
    const auto& capital = c.capital.numero();
    const auto& interes = c.interes.numero();
    if (!capital || !interes) return false;
    c.total = Campo::importe(*capital + *interes);
    return true;
}

}  // namespace

qint64 DiasDeMora(const QDate& vencimiento, const QDate& pago) {
    return vencimiento.daysTo(pago);
}

Importe InteresMora(Importe capital, qint64 dias) {
    if (dias <= 0) return Importe();
    // capital × (days × daily rate) ÷ 100, one rounding.
    return Importe::multiplicarDividir(capital, kTasaDiariaMora * dias, Importe::entero(100), 2);
}

ImporteFormateado FormatearImporte(const Campo& caja) {
    if (caja.vacio()) return {caja, Aprobado()};
    // Any number the user's settings write, its decimals rounded once to cents from the text.
    // The text is judged as it shows: a box the program filled whose text does not read back
    // under the settings in effect is no number either.
    const std::optional<Importe> centavos = Importe::leerRedondeado(caja.texto(), 2);
    if (!centavos) return {caja, Rechazo(Error(msg::DebeIngresarNumero))};
    return {Campo::importe(*centavos), Aprobado()};
}

CajasPago PasoInteresMora(CajasPago c, bool copiarADeposito, AnteFalla anteFalla) {
    const auto& pago = c.txtfecha1.fecha();
    const auto& vencimiento = c.txtFechaVto.fecha();
    if (!pago || !vencimiento) return c;
    const bool terminar = anteFalla == AnteFalla::Terminar;
    const qint64 dias = DiasDeMora(*vencimiento, *pago);
    if (dias <= 0) {
        c.interes = cero();
    } else if (const auto& capital = c.capital.numero()) {
        c.interes = Campo::importe(InteresMora(*capital, dias));
    } else if (terminar) {
        return c;
    }
    if (!sumarTotal(c) && terminar) return c;
    if (copiarADeposito) c.importeDepositado = c.total;
    return c;
}

ResultadoRecalcular Recalcular(const EntradaRecalcular& e) {
    ResultadoRecalcular r{std::nullopt, std::nullopt, e.pago};
    if (e.operacion != kPago) {
        // The totals row as the subtotals stand; an unreadable subtotal ends the recalculation.
        if (!e.txtdato0.numero() || !e.txtdato18.numero()) return r;
        const TotalesSaldo t = CalcularTotales(e.txtdato0, e.txtdato18);
        r.txtdato19 = t.txtdato19;
        r.txtdato12 = t.txtdato12;
        if (e.modoDeclaracion != kConsultar) r.pago.capital = *t.txtdato19;
    }
    r.pago = PasoInteresMora(r.pago, true, AnteFalla::Terminar);
    return r;
}

ResultadoFechaPago AlSalirFechaPago(const EntradaRecalcular& e, const QDate& hoy) {
    ResultadoFechaPago r{{std::nullopt, std::nullopt, e.pago}, Aprobado()};
    const auto rechazar = [&r](const QString& mensaje) {
        r.veredicto.avisos.push_back(Error(mensaje));
        r.veredicto.volver = true;
    };
    if (e.pago.txtfecha1.vacia()) return r;
    const auto& fecha = e.pago.txtfecha1.fecha();
    if (!fecha) {
        rechazar(msg::FechaValida);
        return r;
    }
    if (hoy.daysTo(*fecha) >= 0) {
        r.recalculo = Recalcular(e);
    } else {
        r.recalculo.pago.interes = cero();
        rechazar(msg::FechaMayorActual);
    }
    // The total and the deposit again, after a recalculation or a zero interest; a total that
    // cannot be formed ends the check here.
    CajasPago& pago = r.recalculo.pago;
    if (!sumarTotal(pago)) return r;
    pago.importeDepositado = pago.total;
    if (EsFinDeSemana(*fecha)) rechazar(msg::FechaFinDeSemana);
    return r;
}

ResultadoCaja AlSalirCapital(const CajasPago& cajas) {
    ResultadoCaja r{PasoInteresMora(cajas), Aprobado()};
    ImporteFormateado f = FormatearImporte(r.pago.capital);
    r.pago.capital = std::move(f.caja);
    r.veredicto = std::move(f.veredicto);
    return r;
}

std::optional<CajasPago> RepartirImporte(const CajasPago& cajas) {
    const auto& deposito = cajas.importeDepositado.numero();
    const auto& total = cajas.total.numero();
    if (!deposito || !total || *total == Importe()) return std::nullopt;
    CajasPago c = cajas;
    // Each part from the operands, rounded once: never through a rounded ratio.
    if (const auto& capital = cajas.capital.numero())
        c.capital = Campo::importe(Importe::multiplicarDividir(*capital, *deposito, *total, 2));
    if (const auto& interes = cajas.interes.numero())
        c.interes = Campo::importe(Importe::multiplicarDividir(*interes, *deposito, *total, 2));
    c.total = c.importeDepositado = Campo::importe(*deposito);
    return c;
}

bool UsaCapitalSustituto(const CajasPago& cajas) {
    const auto& capital = cajas.capital.numero();
    return (!capital || *capital == Importe()) && cajas.txtfecha1.fecha();
}

ResultadoDeposito AlEnterImporteDepositado(const CajasPago& cajas) {
    ResultadoDeposito r{cajas, Aprobado(), false};
    if (const auto repartido = RepartirImporte(cajas)) {
        r.pago = *repartido;
        r.importeEditado = true;
    }
    return r;
}

ResultadoDeposito AlSalirImporteDepositado(const CajasPago& cajas) {
    ImporteFormateado f = FormatearImporte(cajas.importeDepositado);
    ResultadoDeposito r{cajas, std::move(f.veredicto), false};
    r.pago.importeDepositado = std::move(f.caja);
    CajasPago base = r.pago;
    if (UsaCapitalSustituto(base)) {
        // Interest and total of a capital of 100 for the days late; the deposit stays as typed.
        base.capital = Campo::importe(kCapitalSustituto);
        base = PasoInteresMora(base, false);
    }
    // Without a split the substitute capital is not shown either: the boxes stay.
    if (const auto repartido = RepartirImporte(base)) {
        r.pago = *repartido;
        r.importeEditado = true;
    }
    return r;
}

}  // namespace orve::ibg001
