/*
 * Checks the per-line tax computation and the rules applied when a grid cell is edited, each test
 * run once per separator setting through ConSeparadores and ORVE_CON_AMBOS_SEPARADORES.
 * CalcularImpuestoLinea turns rate, base and bonus texts into the exact tax and net cell texts
 * plus their values, and the first test also shows them at two decimals and reads each cell back.
 * ChequearCelda takes one edited cell with its row's other texts and gives a verdict, the text the
 * cell keeps and, at times, a new bonus text. SuperaSetentaPorCiento is the bound that the bonus
 * rules rest on.
 */
#include <gtest/gtest.h>

#include "return_core/LineaActividad.h"
#include "return_core/Separadores.h"
#include "support/Veredictos.h"

namespace orve::ibg001 {
namespace {

using test::ConSeparadores;

class ImpuestoLineaTest : public ConSeparadores {};
// Every literal in these tables goes through t(), so one table serves both separator settings.
ORVE_CON_AMBOS_SEPARADORES(ImpuestoLineaTest);

TEST_P(ImpuestoLineaTest, ImpuestoYNetoExactosMostradosConDosDecimales) {
    // Net is tax minus bonus, and tax is rate × base ÷ 100: 3,5 × 1000 ÷ 100 = 35, less a bonus of
    // 5 gives 30. In the last row the operands round to 3,0000, 1000,0001 and 5,0001, so tax is
    // 30,000003 and net 30,000003 − 5,0001 = 24,999903.
    const struct {
        const char *alicuota, *base, *bonificacion;
        const char *celdaImpuesto, *celdaNeto;  // the exact values the cells hold
        const char *impuestoVisto, *netoVisto;  // rounded to cents
    } casos[] = {
        {"3,5", "1000", "5", "35", "30", "35,00", "30,00"},
        {"3", "333,33", "", "9,9999", "9,9999", "10,00", "10,00"},
        {"1", "1000,495", "", "10,00495", "10,00495", "10,00", "10,00"},
        {"1", "100,4", "", "1,004", "1,004", "1,00", "1,00"},
        {"3,333", "1,1111", "", "0,037032963", "0,037032963", "0,04", "0,04"},
        {"20", "", "", "0", "0", "0,00", "0,00"},    // an empty base gives no tax
        {"", "5000", "", "0", "0", "0,00", "0,00"},  // nor does an empty rate
        {"10", "1000", "70", "100", "30", "100,00", "30,00"},
        {"0", "500", "1", "0", "-1", "0,00", "-1,00"},       // a loaded bonus on no tax
        {"3,5", "1.000", "", "35", "35", "35,00", "35,00"},  // a grouped base
        // Five decimals or more: each cell rounded once, straight from its text, to four.
        {"3,000049", "1000,00005", "5,00005", "30,000003", "24,999903", "30,00", "25,00"},
    };
    for (const auto& c : casos) {
        const ImpuestoLinea l = CalcularImpuestoLinea(t(c.alicuota), t(c.base), t(c.bonificacion));
        SCOPED_TRACE(c.alicuota + std::string(" x ") + c.base);
        EXPECT_EQ(l.celdaImpuesto, t(c.celdaImpuesto));
        EXPECT_EQ(l.celdaNeto, t(c.celdaNeto));
        // The display rounds the exact value, not the four-decimal cell text: 0,037032963 shows as
        // 0,04 and 9,9999 as 10,00.
        EXPECT_EQ(l.impuesto.redondear(2).formatear(2), t(c.impuestoVisto));
        EXPECT_EQ(l.neto.redondear(2).formatear(2), t(c.netoVisto));
        // The cell's text reads back as the exact value.
        EXPECT_EQ(ImporteExacto::leerMonto(l.celdaImpuesto), l.impuesto);
        // The cell text must parse back to the very value computed, so storing the text loses
        // nothing.
        EXPECT_EQ(ImporteExacto::leerMonto(l.celdaNeto), l.neto);
    }
}

class ReglasCeldaTest : public ConSeparadores {};
ORVE_CON_AMBOS_SEPARADORES(ReglasCeldaTest);

// Column 3 is the rate, 4 the base and 6 the bonus. The bonus may reach 70 % of the tax: 10 % of
// 1000 is 100, so 70 is taken and 70,01 is not. A rejected rate or bonus empties the cell. A base
// or rate that makes a standing bonus too large restores the previous text and resets the bonus to
// "0": a base of 500 gives a tax of 50, whose 70 % is 35, below 70.
TEST_P(ReglasCeldaTest, LimitesDeAlicuotaBonificacionYExencion) {
    const Aviso bonif70 = Error(QStringLiteral("La bonificación no debe superar el 70%"));
    const Aviso alic20 = Error(QStringLiteral("La Alicuota no debe mayor a 20"));
    const Aviso exenta = Error(QStringLiteral("No se puede modificar porque es exenta"));
    // When one edit breaks both rules, the rate message comes first and the bonus message after
    // it, in this order.
    Resultado alic20YBonif70 = Rechazo(alic20);
    alic20YBonif70.avisos.push_back(bonif70);
    const struct {
        const char* caso;
        int columna;
        const char *alicuota, *base, *bonificacion, *anterior;
        bool exenta;
        Resultado veredicto;
        const char* valor;
        std::optional<const char*> bonificacionNueva;
    } casos[] = {
        {"rate 20 taken", 3, "20", "1000", "", "", false, Aprobado(), "20", {}},
        {"rate 20,5 emptied", 3, "20,5", "1000", "", "3", false, Rechazo(alic20), "", {}},
        // Any number of decimals is a number; the rate is held, and judged, at four.
        {"rate 25,00001 emptied", 3, "25,00001", "1000", "", "3", false, Rechazo(alic20), "", {}},
        {"rate 20,00005 emptied", 3, "20,00005", "1000", "", "3", false, Rechazo(alic20), "", {}},
        {"rate 20,000049 taken",
         3,
         "20,000049",
         "1000",
         "",
         "3",
         false,
         Aprobado(),
         "20,000049",
         {}},
        {"bonus 70 of 100", 6, "10", "1000", "70", "", false, Aprobado(), "70", {}},
        {"bonus 70,01 of 100", 6, "10", "1000", "70,01", "", false, Rechazo(bonif70), "", {}},
        {"bonus 70,000001", 6, "10", "1000", "70,000001", "", false, Rechazo(bonif70), "", {}},
        {"bonus 2,10 of 3,00", 6, "3", "100", "2,10", "", false, Aprobado(), "2,10", {}},
        {"bonus 245 of 350", 6, "3,5", "10000", "245", "", false, Aprobado(), "245", {}},
        {"bonus 245,01 of 350", 6, "3,5", "10000", "245,01", "", false, Rechazo(bonif70), "", {}},
        {"bonus on no tax", 6, "", "", "0,01", "", false, Rechazo(bonif70), "", {}},
        {"bonus 0 on no tax", 6, "", "", "0", "", false, Aprobado(), "0", {}},
        {"standing bonus, base", 4, "10", "500", "70", "1000", false, Rechazo(bonif70), "1000",
         "0"},
        {"standing bonus, rate", 3, "5", "1000", "70", "10", false, Rechazo(bonif70), "10", "0"},
        {"standing bonus fits", 4, "10", "2000", "70", "1000", false, Aprobado(), "2000", {}},
        {"rate over 20 and bonus", 3, "25", "1000", "70", "10", false, alic20YBonif70, "10", "0"},
        {"exempt rate 5", 3, "5", "1000", "", "0", true, Rechazo(exenta), "0", {}},
        {"exempt rate 0,75", 3, "0,75", "1000", "", "0", true, Rechazo(exenta), "0", {}},
        {"exempt rate 0", 3, "0", "1000", "", "", true, Aprobado(), "0", {}},
        {"exempt rate 25", 3, "25", "1000", "", "0", true, Rechazo(alic20), "", {}},
        {"exempt base", 4, "0", "1000", "", "", true, Aprobado(), "1000", {}},
        {"unreadable rate passes", 3, "2x", "1000", "", "", false, Aprobado(), "2x", {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // Fields in order: column, rate, base, bonus, previous text of the edited cell, activity
        // code and exempt flag.
        CeldaEditada celda{c.columna,     t(c.alicuota),           t(c.base), t(c.bonificacion),
                           t(c.anterior), QStringLiteral("11111"), c.exenta};
        const ResultadoCelda r = ChequearCelda(celda);
        EXPECT_EQ(r.veredicto, c.veredicto);
        EXPECT_EQ(r.valor, t(c.valor));
        // An absent expectation means the bonus cell is left untouched, which is not the same as
        // setting it to an empty text.
        const std::optional<QString> bonificacion =
            c.bonificacionNueva ? std::optional(t(*c.bonificacionNueva)) : std::nullopt;
        EXPECT_EQ(r.bonificacion, bonificacion);
    }
}

// The exemption rule is not applied without an activity code, or when the rate has been emptied.
TEST_P(ReglasCeldaTest, LineaExentaSinCodigoNiAlicuotaNoSeControla) {
    CeldaEditada celda{3, t("5"), t("1000"), QString(), QString(), QString(), true};
    EXPECT_EQ(ChequearCelda(celda).veredicto, Aprobado());  // no code: not a registered activity
    celda = {3, QString(), t("1000"), QString(), t("3"), QStringLiteral("11111"), true};
    EXPECT_EQ(ChequearCelda(celda).veredicto, Aprobado());  // an emptied rate
}

// The arguments are bonus, rate and base. A rate of 3 on a base of 100 gives a tax of 3, whose 70
// % is 2,1. A rate of 0,001 on 1000 gives 0,01, whose 70 % is 0,007.
TEST_P(ReglasCeldaTest, SetentaPorCientoExacto) {
    // 70 % of rate × base ÷ 100, with no binary fraction in between.
    EXPECT_FALSE(SuperaSetentaPorCiento(Importe::de("2.1"), Importe::de("3"), Importe::de("100")));
    EXPECT_TRUE(
        SuperaSetentaPorCiento(Importe::de("2.1001"), Importe::de("3"), Importe::de("100")));
    EXPECT_FALSE(
        SuperaSetentaPorCiento(Importe::de("0.007"), Importe::de("0.001"), Importe::de("1000")));
    EXPECT_TRUE(
        SuperaSetentaPorCiento(Importe::de("0.0071"), Importe::de("0.001"), Importe::de("1000")));
    // An empty rate makes the limit zero, so any positive bonus goes over it.
    EXPECT_TRUE(SuperaSetentaPorCiento(Importe::de("0.0001"), Importe(), Importe::de("10")));
}

}  // namespace
}  // namespace orve::ibg001
