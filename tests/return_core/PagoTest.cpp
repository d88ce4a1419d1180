#include <gtest/gtest.h>

#include "return_core/CodigosFormulario.h"
#include "return_core/Pago.h"
#include "return_core/Separadores.h"
#include "support/Veredictos.h"

namespace orve::ibg001 {
namespace {

const QString kVto = QStringLiteral("11/03/2024");  // a Monday
const QDate kHoy(2024, 3, 11);

class PagoTest : public test::ConSeparadores {
  protected:
    CajasPago cajas(const char* capital, const char* fechaPago, const char* interes = "",
                    const char* total = "", const char* deposito = "") {
        return {kVto,       QString::fromLatin1(fechaPago), t(capital), t(interes), t(total),
                t(deposito)};
    }
    void esperar(const CajasPago& c, const char* capital, const char* interes, const char* total,
                 const char* deposito) {
        EXPECT_EQ(c.capital, t(capital));
        EXPECT_EQ(c.interes, t(interes));
        EXPECT_EQ(c.total, t(total));
        EXPECT_EQ(c.importeDepositado, t(deposito));
    }
};
ORVE_CON_AMBOS_SEPARADORES(PagoTest);

TEST_P(PagoTest, InteresPorMoraAlCeroComaCeroSesentaYSeisDiario) {
    const struct {
        const char *capital, *fechaPago, *interes, *total;
    } casos[] = {
        {"1.950,00", "15/03/2024", "5,15", "1.955,15"},
        {"1.000,00", "21/03/2024", "6,60", "1.006,60"},
        {"1.000,00", "12/03/2024", "0,66", "1.000,66"},
        {"1.000,00", "11/03/2024", "0,00", "1.000,00"},  // on the due date
        {"1.000,00", "01/03/2024", "0,00", "1.000,00"},  // before it
        {"100", "18/03/2024", "0,46", "100,46"},
        {"123.456,78", "11/04/2024", "2.525,93", "125.982,71"},
    };
    for (const auto& c : casos) {
        const CajasPago r = PasoInteresMora(cajas(c.capital, c.fechaPago, "9", "9", "9"));
        SCOPED_TRACE(std::string(c.capital) + " " + c.fechaPago);
        EXPECT_EQ(r.interes, t(c.interes));
        EXPECT_EQ(r.total, t(c.total));
        EXPECT_EQ(r.importeDepositado, t(c.total));
        EXPECT_EQ(r.capital, t(c.capital));  // the capital as typed
    }
    EXPECT_EQ(InteresMora(Importe::de("1950"), 4), Importe::de("5.15"));
    EXPECT_EQ(InteresMora(Importe::de("1000"), -3), Importe());
}

TEST_P(PagoTest, PasoDeInteresConCajasIlegibles) {
    // No valid payment date: nothing changes.
    for (const char* fecha : {"__/__/____", "30/02/2024", ""}) {
        const CajasPago antes = cajas("1.000,00", fecha, "1,00", "2,00", "3,00");
        EXPECT_EQ(PasoInteresMora(antes), antes) << fecha;
    }
    // A capital that is not a number keeps the interest and the total; the deposit takes the
    // total as it stands.
    esperar(PasoInteresMora(cajas("", "21/03/2024", "1,00", "2,00", "3,00")), "", "1,00", "2,00",
            "2,00");
    // Not late: the interest is zero whatever the capital holds.
    esperar(PasoInteresMora(cajas("", "11/03/2024", "1,00", "2,00", "3,00")), "", "0,00", "2,00",
            "2,00");
    // Without the deposit step the deposit stays.
    esperar(PasoInteresMora(cajas("1.000,00", "21/03/2024", "", "", "7,00"), false), "1.000,00",
            "6,60", "1.006,60", "7,00");
}

TEST_P(PagoTest, RecalcularPoneElSaldoComoCapital) {
    EntradaRecalcular e{kDeclaracionJuradaYPago, kNuevoAnticipo, t("1.550,00"), t("3.500,00"),
                        cajas("", "15/03/2024")};
    ResultadoRecalcular r = Recalcular(e);
    EXPECT_EQ(r.txtdato19, t("1.950,00"));
    EXPECT_EQ(r.txtdato12, t("0,00"));
    esperar(r.pago, "1.950,00", "5,15", "1.955,15", "1.955,15");

    // Every mode but consult puts the agency total back, whatever was split before.
    e.pago = cajas("500,00", "21/03/2024", "3,30", "503,30", "503,30");
    e.txtdato0 = t("0,00");
    e.txtdato18 = t("1.000,00");
    for (int modo : {kNuevoAnticipo, kNuevaRectificativa, kModificar}) {
        e.modoDeclaracion = modo;
        esperar(Recalcular(e).pago, "1.000,00", "6,60", "1.006,60", "1.006,60");
    }
    e.modoDeclaracion = kConsultar;
    r = Recalcular(e);
    EXPECT_EQ(r.txtdato19, t("1.000,00"));
    esperar(r.pago, "500,00", "3,30", "503,30", "503,30");

    // "Pago": the balance and the capital are left alone; the interest follows the capital.
    e.operacion = kPago;
    e.modoDeclaracion = kModificar;
    r = Recalcular(e);
    EXPECT_FALSE(r.txtdato19);
    EXPECT_FALSE(r.txtdato12);
    esperar(r.pago, "500,00", "3,30", "503,30", "503,30");

    // A subtotal not yet written ends the recalculation: no box changes.
    e.operacion = kDeclaracionJurada;
    e.txtdato0 = Campo();
    r = Recalcular(e);
    EXPECT_FALSE(r.txtdato19);
    EXPECT_EQ(r.pago, e.pago);

    // Without a payment date only the balance moves.
    e.txtdato0 = t("200,00");
    e.pago = cajas("", "__/__/____");
    r = Recalcular(e);
    esperar(r.pago, "800,00", "", "", "");
}

TEST_P(PagoTest, ComprobacionDeLaFechaDePago) {
    const Aviso valida = Error(QStringLiteral("Debe ingresar una fecha válida"));
    const Aviso anterior = Error(QStringLiteral("La fecha debe ser mayor o igual a la actual"));
    const Aviso finde = Error(QStringLiteral("Fecha de vencimiento no debe ser sábado o domingo"));
    EntradaRecalcular e{kPago, kNuevoAnticipo, QString(), QString(),
                        cajas("1.000,00", "21/03/2024", "x", "y", "z")};

    ResultadoFechaPago r = AlSalirFechaPago(e, kHoy);
    EXPECT_EQ(r.veredicto, Aprobado());
    esperar(r.recalculo.pago, "1.000,00", "6,60", "1.006,60", "1.006,60");

    e.pago.txtfecha1 = QStringLiteral("__/__/____");
    r = AlSalirFechaPago(e, kHoy);
    EXPECT_EQ(r.veredicto, Aprobado());
    EXPECT_EQ(r.recalculo.pago, e.pago);

    e.pago.txtfecha1 = QStringLiteral("30/02/2024");
    r = AlSalirFechaPago(e, kHoy);
    EXPECT_EQ(r.veredicto, Rechazo(valida));
    EXPECT_EQ(r.recalculo.pago, e.pago);

    // Before today: no interest, the total is the capital, the date stays.
    e.pago.txtfecha1 = QStringLiteral("08/03/2024");
    r = AlSalirFechaPago(e, kHoy);
    EXPECT_EQ(r.veredicto, Rechazo(anterior));
    esperar(r.recalculo.pago, "1.000,00", "0,00", "1.000,00", "1.000,00");
    EXPECT_EQ(r.recalculo.pago.txtfecha1, QStringLiteral("08/03/2024"));

    // A Saturday ahead: the interest, then the message.
    e.pago.txtfecha1 = QStringLiteral("16/03/2024");
    r = AlSalirFechaPago(e, kHoy);
    EXPECT_EQ(r.veredicto, Rechazo(finde));
    esperar(r.recalculo.pago, "1.000,00", "3,30", "1.003,30", "1.003,30");

    // A past Sunday: both messages, in that order.
    e.pago.txtfecha1 = QStringLiteral("10/03/2024");
    r = AlSalirFechaPago(e, kHoy);
    Resultado ambos = Rechazo(anterior);
    ambos.avisos.push_back(finde);
    EXPECT_EQ(r.veredicto, ambos);
}

// A capital that holds no number ends the recalculation and the payment-date check at the
// first sub-step that needs it: what follows keeps its text, the amount typed as deposited
// included, and the weekend test of the date is not made.
TEST_P(PagoTest, UnCapitalSinNumeroTerminaElRecalculoYLaFechaDePago) {
    const Resultado anterior =
        Rechazo(Error(QStringLiteral("La fecha debe ser mayor o igual a la actual")));
    const struct {
        const char* fechaPago;
        const char* interes;  // the interest box afterwards ("9" untouched)
        Resultado veredicto;
    } casos[] = {
        {"21/03/2024", "9", Aprobado()},     // late: the interest needs the capital
        {"16/03/2024", "9", Aprobado()},     // a Saturday ahead: no weekend message
        {"11/03/2024", "0,00", Aprobado()},  // not late: zero interest, then the total fails
        {"08/03/2024", "0,00", anterior},    // before today
        {"10/03/2024", "0,00", anterior},    // a past Sunday: no weekend message either
    };
    for (const char* capital : {"", "abc"}) {
        for (const auto& c : casos) {
            SCOPED_TRACE(std::string(capital) + " " + c.fechaPago);
            const CajasPago antes = cajas(capital, c.fechaPago, "9", "", "500,00");
            for (int modo : {kNuevoAnticipo, kConsultar}) {
                const ResultadoRecalcular r = Recalcular({kPago, modo, {}, {}, antes});
                esperar(r.pago, capital, c.interes, "", "500,00");
            }
            const ResultadoFechaPago f =
                AlSalirFechaPago({kPago, kNuevoAnticipo, {}, {}, antes}, kHoy);
            EXPECT_EQ(f.veredicto, c.veredicto);
            esperar(f.recalculo.pago, capital, c.interes, "", "500,00");
        }
    }
}

TEST_P(PagoTest, SalirDelCapital) {
    ResultadoCaja r = AlSalirCapital(cajas("1000", "21/03/2024"));
    EXPECT_EQ(r.veredicto, Aprobado());
    esperar(r.pago, "1.000,00", "6,60", "1.006,60", "1.006,60");
    r = AlSalirCapital(cajas("1000x", "21/03/2024", "1,00", "2,00", "3,00"));
    EXPECT_EQ(r.veredicto, Rechazo(Error(QStringLiteral("Debe ingresar un número"))));
    esperar(r.pago, "1000x", "1,00", "2,00", "2,00");
    EXPECT_EQ(FormatearImporte(QString()).caja, QString());
    EXPECT_EQ(FormatearImporte(QString()).veredicto, Aprobado());
    EXPECT_EQ(FormatearImporte(t("1234,5")).caja, t("1.234,50"));
    EXPECT_EQ(FormatearImporte(t("1234,5")).veredicto, Aprobado());
    EXPECT_EQ(FormatearImporte(t("12a")).caja, t("12a"));
    EXPECT_EQ(FormatearImporte(t("12a")).veredicto,
              Rechazo(Error(QStringLiteral("Debe ingresar un número"))));
    // Any number is one, whatever its decimals; it is rounded once to cents.
    for (const auto& [escrito, formateado] : {std::pair{"0,12345", "0,12"},
                                              {"1000,12345", "1.000,12"},
                                              {"100,12345", "100,12"},
                                              {"0,00495", "0,00"},
                                              {"0,995", "1,00"}})
        EXPECT_EQ(FormatearImporte(t(escrito)).caja, t(formateado)) << escrito;
    // The interest stands on the capital as typed, fifth decimal included.
    r = AlSalirCapital(cajas("1000,12345", "21/03/2024"));
    EXPECT_EQ(r.veredicto, Aprobado());
    esperar(r.pago, "1.000,12", "6,60", "1.006,72", "1.006,72");
}

// A box the program wrote under separators that cannot read their own amounts back (one "."
// for both): leaving it never formats a value no reading gave, and gives the same every time.
TEST(PagoSeparadores, CapitalQueNoSeLeeNoSeFormatea) {
    test::RegionalFijo mismos(QLatin1Char('.'), QLatin1Char('.'));
    const CajasPago cajas{kVto,
                          QStringLiteral("11/03/2024"),
                          Campo::importe(Importe::entero(150000)),
                          Campo(),
                          Campo(),
                          Campo()};
    ASSERT_EQ(cajas.capital, QStringLiteral("150.000.00"));
    for (int vez = 0; vez < 3; ++vez) {
        const ResultadoCaja r = AlSalirCapital(cajas);
        EXPECT_EQ(r.veredicto, Rechazo(Error(QStringLiteral("Debe ingresar un número"))));
        EXPECT_EQ(r.pago.capital, QStringLiteral("150.000.00"));
        EXPECT_EQ(r.pago.capital.numero(), Importe::entero(150000));
    }
}

TEST_P(PagoTest, RepartoDelImporteDepositado) {
    // Operation "Pago", capital 1.000,00, ten days late, 503,30 deposited.
    const CajasPago pago = PasoInteresMora(cajas("1.000,00", "21/03/2024"));
    ResultadoDeposito r = AlSalirImporteDepositado([&] {
        CajasPago c = pago;
        c.importeDepositado = t("503,30");
        return c;
    }());
    EXPECT_TRUE(r.importeEditado);
    EXPECT_EQ(r.veredicto, Aprobado());
    esperar(r.pago, "500,00", "3,30", "503,30", "503,30");
    // "Recalcular" then keeps that capital for "Pago".
    esperar(Recalcular({kPago, kNuevoAnticipo, {}, {}, r.pago}).pago, "500,00", "3,30", "503,30",
            "503,30");

    // No capital: the split stands on a capital of 100 for seven days (interest 0,46).
    r = AlSalirImporteDepositado(cajas("", "18/03/2024", "", "", "500"));
    EXPECT_TRUE(r.importeEditado);
    esperar(r.pago, "497,71", "2,29", "500,00", "500,00");

    // Each part from the operands, rounded once: a four-decimal ratio would give 96.111,10.
    r = AlEnterImporteDepositado(
        cajas("123.456,78", "21/03/2024", "5.000,00", "128.456,78", "100.000,00"));
    EXPECT_TRUE(r.importeEditado);
    esperar(r.pago, "96.107,64", "3.892,36", "100.000,00", "100.000,00");
}

TEST_P(PagoTest, SinTotalUtilizableNoHayReparto) {
    const struct {
        const char *capital, *fechaPago, *interes, *total, *deposito;
        bool mensaje;
    } casos[] = {
        {"1.000,00", "21/03/2024", "6,60", "", "500,00", false},
        {"1.000,00", "21/03/2024", "6,60", "0,00", "500,00", false},
        {"1.000,00", "21/03/2024", "6,60", "abc", "500,00", false},
        {"1.000,00", "21/03/2024", "6,60", "1.006,60", "", false},
        {"1.000,00", "21/03/2024", "6,60", "1.006,60", "50x", true},
        {"", "__/__/____", "", "", "500,00", false},  // no capital and no date to stand on
        {"", "18/03/2024", "", "", "abc", true},      // nothing to split: no substitute
    };
    const Resultado noEsNumero = Rechazo(Error(QStringLiteral("Debe ingresar un número")));
    for (const auto& c : casos) {
        const CajasPago antes = cajas(c.capital, c.fechaPago, c.interes, c.total, c.deposito);
        SCOPED_TRACE(std::string(c.total) + " / " + c.deposito);
        EXPECT_FALSE(RepartirImporte(antes));
        const ResultadoDeposito r = AlSalirImporteDepositado(antes);
        EXPECT_FALSE(r.importeEditado);
        EXPECT_EQ(r.veredicto, c.mensaje ? noEsNumero : Aprobado());
        CajasPago esperado = antes;
        esperado.importeDepositado = FormatearImporte(antes.importeDepositado).caja;
        EXPECT_EQ(r.pago, esperado);
        EXPECT_FALSE(AlEnterImporteDepositado(antes).importeEditado);
    }
    // A part whose box holds no number keeps its text.
    const auto r = RepartirImporte(cajas("1.000,00", "21/03/2024", "", "1.000,00", "500"));
    ASSERT_TRUE(r);
    esperar(*r, "500,00", "", "500,00", "500,00");
}

}  // namespace
}  // namespace orve::ibg001
