#include <gtest/gtest.h>

#include "return_core/CodigosFormulario.h"
#include "return_core/LineaActividad.h"
#include "return_core/Saldo.h"
#include "return_core/SaldoPantalla.h"
#include "return_core/Separadores.h"
#include "return_core/TotalesDeclarados.h"

namespace orve::ibg001 {
namespace {

class SaldoPantallaTest : public test::ConSeparadores {
  protected:
    // The balance of one line 3,5 / 100.000 with a bonus of 700, after the tab change: the
    // period rows from the declared totals, withholdings and perceptions handed back by their
    // dialog, and the two boxes the user types.
    TablaSaldo tablaDeEjemplo(const char* retenciones, const char* percepciones) {
        const ImpuestoLinea l = CalcularImpuestoLinea(t("3,5"), t("100000"), t("700"));
        const TotalesDeclarados d = SumarTotales({{t("3,5"), t("100000"), l.impuesto, t("700")}});
        TablaSaldo tabla;
        EscribirSaldoPeriodo(CalcularSaldo(d.impuesto.formatear(2), QString(),
                                           d.bonificacion.formatear(2), QString()),
                             tabla);
        tabla[6] = QStringLiteral("1");
        tabla[7] = t(retenciones);
        tabla[9] = QStringLiteral("1");
        tabla[10] = t(percepciones);
        tabla[13] = t("100");
        tabla[16] = t("50");
        RecalcularTabla(tabla);
        return tabla;
    }
};
ORVE_CON_AMBOS_SEPARADORES(SaldoPantallaTest);

TEST_P(SaldoPantallaTest, SaldoAFavorDeXar) {
    const TablaSaldo tabla = tablaDeEjemplo("500,00", "200,00");
    EXPECT_EQ(tabla[2], t("3.500,00"));
    EXPECT_EQ(tabla[1], QString());
    EXPECT_EQ(tabla[4], t("700,00"));
    EXPECT_EQ(tabla[0], t("1.550,00"));
    EXPECT_EQ(tabla[18], t("3.500,00"));
    EXPECT_EQ(tabla[19], t("1.950,00"));
    EXPECT_EQ(tabla[12], t("0,00"));
}

TEST_P(SaldoPantallaTest, SaldoAFavorDelContribuyente) {
    const TablaSaldo tabla = tablaDeEjemplo("3.000,00", "1.000,00");
    EXPECT_EQ(tabla[0], t("4.850,00"));
    EXPECT_EQ(tabla[19], t("0,00"));
    EXPECT_EQ(tabla[12], t("1.350,00"));
}

// The printed return reads the stored boxes back; it must show the same totals except where its
// own rule (the 0,50 margin) places a small balance differently.
TEST_P(SaldoPantallaTest, PantallaEImpresoCoinciden) {
    const auto guardado = [](const Campo& caja) -> std::optional<Importe> {
        if (caja.vacio()) return std::nullopt;
        return Importe::leer(caja.texto());
    };
    const struct {
        const char *retenciones, *percepciones;
        bool igual;
    } casos[] = {
        {"500,00", "200,00", true},      {"3.000,00", "1.000,00", true},
        {"1.500,00", "1.149,60", false},  // 0,40 for XAR: the paper moves it to the taxpayer
        {"1.500,00", "1.150,00", true},  {"1.500,00", "1.148,00", true},  // 2,00 for XAR on both
    };
    for (const auto& c : casos) {
        const TablaSaldo tabla = tablaDeEjemplo(c.retenciones, c.percepciones);
        ColumnasBalance b;
        b.contribuyente = {guardado(tabla[1]),  guardado(tabla[4]),  guardado(tabla[7]),
                           guardado(tabla[10]), guardado(tabla[13]), guardado(tabla[16])};
        b.subtotalXar = guardado(tabla[18]);
        EXPECT_EQ(SubtotalContribuyente(b).formatear(2), tabla[0]);
        const ColumnasSaldoResultante papel = CalcularColumnasSaldo(b, ReglasSaldo::Impresion);
        const bool igual = papel.aFavorXar->formatear(2) == tabla[19] &&
                           papel.aFavorContribuyente->formatear(2) == tabla[12];
        EXPECT_EQ(igual, c.igual) << c.percepciones;
    }
}

TEST_P(SaldoPantallaTest, ImpuestoDelPeriodoEsElMayorEntreTotalYMinimo) {
    const struct {
        const char *total, *minimo, *bonifCalc, *bonifMin;
        const char *caja2, *caja4;
    } casos[] = {
        {"0,00", "", "", "", "0,00", "0,00"},
        {"0,00", "", "5,00", "", "0,00", "0,00"},  // the minimum's bonus goes with the minimum
        {"1.500,00", "1.200,00", "10,00", "20,00", "1.500,00", "10,00"},
        {"1.000,00", "1.200,00", "10,00", "20,00", "1.200,00", "20,00"},
        {"1.200,00", "1.200,00", "10,00", "20,00", "1.200,00", "20,00"},
        {"1.200,01", "1.200", "10", "20", "1.200,01", "10,00"},
    };
    for (const auto& c : casos) {
        const SaldoPeriodo p =
            CalcularSaldo(t(c.total), t(c.minimo), t(c.bonifCalc), t(c.bonifMin));
        EXPECT_EQ(p.txtdato2, t(c.caja2)) << c.total << " / " << c.minimo;
        EXPECT_EQ(p.txtdato4, t(c.caja4)) << c.total << " / " << c.minimo;
        EXPECT_EQ(p.txtdato1, QString());
        EXPECT_EQ(p.txtdato5, QString());
    }
    // A negative period tax goes to the taxpayer's column.
    const SaldoPeriodo negativo = CalcularSaldo(t("-5"), t("-10"), QString(), QString());
    EXPECT_EQ(negativo.txtdato1, t("-5,00"));
    EXPECT_EQ(negativo.txtdato2, QString());
}

TEST_P(SaldoPantallaTest, TotalesDesdeLosSubtotales) {
    const struct {
        const char *contrib, *fisco;
        std::optional<const char*> caja19;
        const char* caja12;
    } casos[] = {
        {"300,00", "1.000,00", "700,00", "0,00"},
        {"1.000,00", "300,00", "0,00", "700,00"},
        {"500,00", "500,00", "0,00", "0,00"},
        // No 0,50 margin on the screen, unlike the printed return.
        {"999,60", "1.000,00", "0,40", "0,00"},
        {"", "1.000,00", std::nullopt, "0,00"},  // a subtotal not yet written
    };
    for (const auto& c : casos) {
        const TotalesSaldo r = CalcularTotales(t(c.contrib), t(c.fisco));
        const std::optional<QString> caja19 = c.caja19 ? std::optional(t(*c.caja19)) : std::nullopt;
        EXPECT_EQ(r.txtdato19, caja19) << c.contrib;
        EXPECT_EQ(r.txtdato12, t(c.caja12)) << c.contrib;
    }
}

TEST_P(SaldoPantallaTest, SubtotalesCuentanVacioComoCero) {
    TablaSaldo tabla;
    tabla[7] = t("500,00");
    tabla[13] = t("0,5");
    tabla[14] = t("1.000");
    EXPECT_EQ(CalcularSubtotalContrib(tabla), Importe::de("500.5"));
    EXPECT_EQ(CalcularSubtotalFisco(tabla), Importe::de("1000"));
    // The counts of withholdings and perceptions are not amounts of either column.
    tabla[6] = QStringLiteral("3");
    tabla[9] = QStringLiteral("4");
    EXPECT_EQ(CalcularSubtotalContrib(tabla), Importe::de("500.5"));
}

TEST(CapitalSigueSaldo, SoloAnticipoNuevoSinImporteEditado) {
    EXPECT_TRUE(CapitalSigueSaldo(kNuevoAnticipo, false));
    EXPECT_FALSE(CapitalSigueSaldo(kNuevoAnticipo, true));
    for (int modo : {kNuevaRectificativa, kModificar, kConsultar})
        EXPECT_FALSE(CapitalSigueSaldo(modo, false)) << modo;
}

}  // namespace
}  // namespace orve::ibg001
