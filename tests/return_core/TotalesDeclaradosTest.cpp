#include <gtest/gtest.h>

#include "return_core/LineaActividad.h"
#include "return_core/Separadores.h"
#include "return_core/TotalesDeclarados.h"
#include "support/Veredictos.h"

namespace orve::ibg001 {
namespace {

class TotalesTest : public test::ConSeparadores {
  protected:
    // A grid line as the form leaves it: the tax cell holds the exact tax of rate and base.
    LineaSumada linea(const char* alicuota, const char* base, const char* bonificacion = "") {
        const ImpuestoLinea l = CalcularImpuestoLinea(t(alicuota), t(base), t(bonificacion));
        return {t(alicuota), t(base), l.impuesto, t(bonificacion)};
    }
    void esperar(const TotalesDeclarados& r, const char* impuesto, const char* bonificacion,
                 const char* gravados, const char* exentos) {
        EXPECT_EQ(r.impuesto.formatear(2), t(impuesto));
        EXPECT_EQ(r.bonificacion.formatear(2), t(bonificacion));
        EXPECT_EQ(r.gravados.formatear(2), t(gravados));
        EXPECT_EQ(r.exentos.formatear(2), t(exentos));
    }
};
ORVE_CON_AMBOS_SEPARADORES(TotalesTest);

TEST_P(TotalesTest, SumasDeLasLineas) {
    esperar(SumarTotales({}), "0,00", "0,00", "0,00", "0,00");
    esperar(SumarTotales({linea("3,5", "100000", "700"), linea("0", "500"), linea("", "200"),
                          linea("2", "", "")}),
            "3.500,00", "700,00", "100.000,00", "700,00");
    // The total adds the held values, not the shown ones: 1,004 + 1,004 shows 2,01.
    esperar(SumarTotales({linea("1", "100,4"), linea("1", "100,4")}), "2,01", "0,00", "200,80",
            "0,00");
    esperar(SumarTotales({linea("3", "333,33"), linea("3", "333,33", "6,99")}), "20,00", "6,99",
            "666,66", "0,00");
}

TEST_P(TotalesTest, TasaLeidaComoMonto) {
    // A rate under one is taxed income in the user's own separators: "0,75" with a decimal
    // comma, "0.75" with a decimal point.
    esperar(SumarTotales({linea("0,75", "1000"), linea("3,5", "10")}), "7,85", "0,00", "1.010,00",
            "0,00");
}

TEST_P(TotalesTest, LineaCargadaSumaSuImpuestoGuardado) {
    // A stored line keeps its stored tax beside a rate its registration has since made 0.
    const LineaSumada cargada{t("0"), t("1000"), ImporteExacto(Importe::entero(35)), t("5")};
    esperar(SumarTotales({cargada, linea("1", "100,4")}), "36,00", "5,00", "100,40", "1.000,00");
}

TEST_P(TotalesTest, BonificacionDelMinimoHastaSetentaPorCiento) {
    const QString mensaje =
        QStringLiteral("La bonificación del mínimo computable no debe superar el 70%");
    const struct {
        const char *minimo, *bonificacion;
        BonificacionMinimo regla;
    } casos[] = {
        {"2.000,00", "1.500,00", BonificacionMinimo::Excedida},
        {"2.000,00", "1.400,00", BonificacionMinimo::Admitida},
        {"2000", "1400,01", BonificacionMinimo::Excedida},
        {"3,00", "2,10", BonificacionMinimo::Admitida},  // exactly 70 %
        {"2000", "", BonificacionMinimo::Ilegible},
        // An empty minimum is no number: there is nothing to hold the bonus against.
        {"", "0,01", BonificacionMinimo::Ilegible},
        {"", "1.500,00", BonificacionMinimo::Ilegible},
        {"  ", "0", BonificacionMinimo::Ilegible},
        {"abc", "100", BonificacionMinimo::Ilegible},
    };
    for (const auto& c : casos)
        EXPECT_EQ(ReglaBonificacionMinimo(t(c.minimo), t(c.bonificacion)), c.regla)
            << c.minimo << " / " << c.bonificacion;

    // Leaving the bonus box: a bonus read as an amount above 0 is held against the minimum
    // and an excess sends the user back; no bonus skips the rule. Both recalculate.
    const Resultado excedida = Rechazo(Error(mensaje));
    SalidaMinimo s = AlSalirBonMin(t("2.000,00"), t("1.500,00"));
    EXPECT_EQ(s.veredicto, excedida);
    EXPECT_TRUE(s.recalcular);
    // With no minimum typed yet, a bonus lets the user go on to type it: no message and no
    // recalculation.
    for (const char* bonificacion : {"0,50", "1.500,00"}) {
        s = AlSalirBonMin(QString(), t(bonificacion));
        EXPECT_EQ(s.veredicto, Aprobado()) << bonificacion;
        EXPECT_FALSE(s.recalcular) << bonificacion;
    }
    for (const char* sinBonificacion : {"", "0", "0,00"}) {
        s = AlSalirBonMin(QString(), t(sinBonificacion));
        EXPECT_EQ(s.veredicto, Aprobado()) << sinBonificacion;
        EXPECT_TRUE(s.recalcular);
    }
    // Leaving the minimum: an empty bonus ends the handler without the rule or a recalculation;
    // an excess passes, the focus going on to the bonus.
    s = AlSalirMinComp(t("2.000,00"), QString());
    EXPECT_EQ(s.veredicto, Aprobado());
    EXPECT_FALSE(s.recalcular);
    s = AlSalirMinComp(QString(), t("1.500,00"));
    EXPECT_EQ(s.veredicto, Aprobado());
    EXPECT_FALSE(s.recalcular);
    s = AlSalirMinComp(t("2.000,00"), t("1.500,00"));
    Resultado alBono = Aprobado({Error(mensaje)});
    alBono.foco = QStringLiteral("txtBonMin");
    EXPECT_EQ(s.veredicto, alBono);
    EXPECT_TRUE(s.recalcular);
    s = AlSalirMinComp(t("2.000,00"), t("1.400,00"));
    EXPECT_EQ(s.veredicto, Aprobado());
    EXPECT_TRUE(s.recalcular);
}

}  // namespace
}  // namespace orve::ibg001
