#include "monthly_return/core/Pago.h"

#include "domain/Fecha.h"
#include "domain/Utilidades.h"
#include "monthly_return/core/CodigosFormulario.h"
#include "monthly_return/core/Mensajes.h"
#include "monthly_return/core/SaldoPantalla.h"

namespace orve::ibg001 {
namespace {

QString cero() {
    return Importe().formatear(2);
}

bool fechaVacia(const QString& texto) {
    return texto.trimmed().isEmpty() || texto == QStringLiteral("__/__/____");
}

// Sub-step (iii): total = capital + interest as the boxes show them; false, the total left as
// it is, unless both are numbers.
bool sumarTotal(CajasPago& c) {
    const auto capital = Importe::leerRedondeado(c.capital);
    const auto interes = Importe::leerRedondeado(c.interes);
    if (!capital || !interes) return false;
    c.total = (*capital + *interes).formatear(2);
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

std::optional<QString> FormatearImporte(const QString& texto) {
    if (texto.isEmpty()) return texto;
    // Any number the user's settings write, its decimals rounded once to cents.
    if (const auto v = Importe::leerRedondeado(texto, 2)) return v->formatear(2);
    return std::nullopt;
}

CajasPago PasoInteresMora(CajasPago c, bool copiarADeposito, AnteFalla anteFalla) {
    const auto pago = Fecha::leerDDMMAAAA(c.txtfecha1);
    const auto vencimiento = Fecha::leerDDMMAAAA(c.txtFechaVto);
    if (!pago || !vencimiento) return c;
    const bool terminar = anteFalla == AnteFalla::Terminar;
    const qint64 dias = DiasDeMora(*vencimiento, *pago);
    if (dias <= 0) {
        c.interes = cero();
    } else if (const auto capital = Importe::leerRedondeado(c.capital)) {
        c.interes = InteresMora(*capital, dias).formatear(2);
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
        if (!Importe::leerRedondeado(e.txtdato0) || !Importe::leerRedondeado(e.txtdato18)) return r;
        const TotalesSaldo t = CalcularTotales(e.txtdato0, e.txtdato18);
        r.txtdato19 = t.txtdato19;
        r.txtdato12 = t.txtdato12;
        if (e.modoDeclaracion != kConsultar) r.pago.capital = *t.txtdato19;
    }
    r.pago = PasoInteresMora(r.pago, true, AnteFalla::Terminar);
    return r;
}

ResultadoFechaPago AlSalirFechaPago(const EntradaRecalcular& e, const QDate& hoy) {
    ResultadoFechaPago r{{std::nullopt, std::nullopt, e.pago}, {}, false};
    if (fechaVacia(e.pago.txtfecha1)) return r;
    const auto fecha = Fecha::leerDDMMAAAA(e.pago.txtfecha1);
    if (!fecha) {
        r.mensajes.push_back(msg::FechaValida);
        r.volver = true;
        return r;
    }
    if (hoy.daysTo(*fecha) >= 0) {
        r.recalculo = Recalcular(e);
    } else {
        r.recalculo.pago.interes = cero();
        r.mensajes.push_back(msg::FechaMayorActual);
        r.volver = true;
    }
    // The total and the deposit again, after a recalculation or a zero interest; a total that
    // cannot be formed ends the check here.
    CajasPago& pago = r.recalculo.pago;
    if (!sumarTotal(pago)) return r;
    pago.importeDepositado = pago.total;
    if (EsFinDeSemana(*fecha)) {
        r.mensajes.push_back(msg::FechaFinDeSemana);
        r.volver = true;
    }
    return r;
}

ResultadoCaja AlSalirCapital(const CajasPago& cajas) {
    ResultadoCaja r{PasoInteresMora(cajas), std::nullopt};
    if (const auto f = FormatearImporte(r.pago.capital)) {
        r.pago.capital = *f;
    } else {
        r.mensaje = msg::DebeIngresarNumero;
    }
    return r;
}

std::optional<CajasPago> RepartirImporte(const CajasPago& cajas) {
    const auto deposito = Importe::leerRedondeado(cajas.importeDepositado);
    const auto total = Importe::leerRedondeado(cajas.total);
    if (!deposito || !total || *total == Importe()) return std::nullopt;
    CajasPago c = cajas;
    // Each part from the operands, rounded once: never through a rounded ratio.
    if (const auto capital = Importe::leerRedondeado(c.capital))
        c.capital = Importe::multiplicarDividir(*capital, *deposito, *total, 2).formatear(2);
    if (const auto interes = Importe::leerRedondeado(c.interes))
        c.interes = Importe::multiplicarDividir(*interes, *deposito, *total, 2).formatear(2);
    c.total = c.importeDepositado = deposito->formatear(2);
    return c;
}

bool UsaCapitalSustituto(const CajasPago& cajas) {
    const auto capital = Importe::leerRedondeado(cajas.capital);
    return (!capital || *capital == Importe()) && Fecha::leerDDMMAAAA(cajas.txtfecha1);
}

ResultadoDeposito AlEnterImporteDepositado(const CajasPago& cajas) {
    ResultadoDeposito r{cajas, std::nullopt, false};
    if (const auto repartido = RepartirImporte(cajas)) {
        r.pago = *repartido;
        r.importeEditado = true;
    }
    return r;
}

ResultadoDeposito AlSalirImporteDepositado(const CajasPago& cajas) {
    ResultadoDeposito r{cajas, std::nullopt, false};
    if (const auto f = FormatearImporte(cajas.importeDepositado)) {
        r.pago.importeDepositado = *f;
    } else {
        r.mensaje = msg::DebeIngresarNumero;
    }
    CajasPago base = r.pago;
    if (UsaCapitalSustituto(base)) {
        // Interest and total of a capital of 100 for the days late; the deposit stays as typed.
        base.capital = kCapitalSustituto;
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
