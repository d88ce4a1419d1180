#include <gtest/gtest.h>

#include "return_core/EdicionDeclaracion.h"
#include "return_core/Separadores.h"

namespace orve::ibg001 {
namespace {

const QDate kHoy(2024, 3, 11);

class EdicionTest : public test::ConSeparadores {
  protected:
    // A new advance due on Monday 11/03/2024 with two registered lines: 3,5 % and an exempt 0.
    EdicionDeclaracion nueva() {
        EdicionDeclaracion e;
        FilaActividad gravada, exenta;
        gravada.codigo = QStringLiteral("T0001");
        gravada.alicuota = Importe::de("3.5");
        exenta.codigo = QStringLiteral("T0003");
        exenta.alicuota = Importe();
        exenta.exento = true;
        e.cargarLineas({gravada, exenta});
        e.tomarFechaVto(QStringLiteral("11/03/2024"));
        return e;
    }
    Aviso error(const char* texto) { return Error(QString::fromUtf8(texto)); }
};
ORVE_CON_AMBOS_SEPARADORES(EdicionTest);

// One return typed from the grid to the payment: each step moves the boxes after it.
TEST_P(EdicionTest, LaCascadaDeLaGrillaAlPago) {
    EdicionDeclaracion e = nueva();
    EXPECT_TRUE(e.editarCelda(0, kColBaseImp, t("100000"), QString(), false).veredicto.ok());
    EXPECT_EQ(e.lineas()[0].celda(kColImpuesto), t("3500"));
    EXPECT_TRUE(e.editarCelda(0, kColBonificacion, t("700"), QString(), false).veredicto.ok());
    EXPECT_EQ(e.lineas()[0].celda(kColImpNeto), t("2800"));
    EXPECT_EQ(e.caja(Caja::TotalImp), QString());  // the totals wait for the grid to be left
    e.dejarGrilla();
    EXPECT_EQ(e.caja(Caja::TotalImp), t("3.500,00"));
    EXPECT_EQ(e.caja(Caja::BoniImpCalc), t("700,00"));
    EXPECT_EQ(e.caja(Caja::TotIngeGrav), t("100.000,00"));

    e.ponerRetenciones(true, QStringLiteral("1"), t("500,00"));
    e.ponerRetenciones(false, QStringLiteral("1"), t("200,00"));
    e.cambiarSolapa();
    EXPECT_EQ(e.saldo(2), t("3.500,00"));
    EXPECT_EQ(e.saldo(4), t("700,00"));
    EXPECT_TRUE(e.salirSaldo(13, t("100")).ok());
    EXPECT_TRUE(e.salirSaldo(16, t("50")).ok());
    EXPECT_EQ(e.saldo(13), t("100,00"));
    EXPECT_EQ(e.saldo(0), t("1.550,00"));
    EXPECT_EQ(e.saldo(18), t("3.500,00"));
    EXPECT_EQ(e.saldo(19), t("1.950,00"));
    EXPECT_EQ(e.saldo(12), t("0,00"));
    EXPECT_EQ(e.caja(Caja::Capital), t("1.950,00"));  // a new advance: the capital follows

    EXPECT_TRUE(e.salirFechaPago(QStringLiteral("15/03/2024"), kHoy).ok());
    EXPECT_EQ(e.caja(Caja::Interes), t("5,15"));
    EXPECT_EQ(e.caja(Caja::Total), t("1.955,15"));
    EXPECT_EQ(e.caja(Caja::ImpDep), t("1.955,15"));

    // A split deposit stops the capital from following the balance.
    EXPECT_TRUE(e.salirImporteDepositado(t("977,575")).ok());
    EXPECT_EQ(e.caja(Caja::Capital), t("975,00"));
    EXPECT_EQ(e.caja(Caja::Interes), t("2,58"));
    EXPECT_EQ(e.caja(Caja::ImpDep), t("977,58"));
    EXPECT_TRUE(e.importeEditado());
    EXPECT_TRUE(e.salirSaldo(16, t("60")).ok());
    EXPECT_EQ(e.caja(Caja::Capital), t("1.940,00"));  // the recalculation still puts it back

    const Declaracion d = e.declaracion();
    EXPECT_EQ(d.totalImpuesto, Importe::de("3500"));
    EXPECT_EQ(d.txtdato[19], Importe::de("1940"));
    EXPECT_EQ(d.fechaPago, QDate(2024, 3, 15));
    ASSERT_EQ(d.actividades.size(), 2u);
    EXPECT_EQ(d.actividades[0].impuestoNeto, ImporteExacto(Importe::de("2800")));
    EXPECT_EQ(d.actividades[1].baseImponible, std::nullopt);
}

// Leaving an amount box: the text is read once, a number is written "##,##0.00" (its decimals
// rounded once from the text), anything else is refused and stays as typed.
TEST_P(EdicionTest, CadaCajaAlSalir) {
    const struct {
        Caja caja;
        const char *tipeado, *mostrado;
        bool numero;
    } casos[] = {
        {Caja::TotIngeGrav, "1234,5", "1.234,50", true},
        {Caja::TotalIngrNGrav, "0,12345", "0,12", true},
        {Caja::TotalExt, "0,00495", "0,00", true},
        {Caja::TotalIngrNGrav, "", "", true},
        {Caja::TotalIngrNGrav, "1,2,3", "1,2,3", false},
        {Caja::TotalExt, "12a", "12a", false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tipeado);
        EdicionDeclaracion e = nueva();
        const Resultado r = e.salirImporte(c.caja, t(c.tipeado));
        EXPECT_EQ(e.caja(c.caja), t(c.mostrado));
        EXPECT_EQ(r, c.numero ? Aprobado() : Rechazo(error("Debe ingresar un número")));
        EXPECT_EQ(e.caja(c.caja).numero().has_value(), c.numero && *c.tipeado);
    }
}

// The minimum and its bonus: the 70 % rule, the focus on to the bonus when the minimum is left.
TEST_P(EdicionTest, BonificacionDelMinimo) {
    EdicionDeclaracion e = nueva();
    EXPECT_EQ(e.salirMinComp(t("2000")), Aprobado());
    Resultado r = e.salirBonMin(t("1500"));
    EXPECT_EQ(r, Rechazo(error("La bonificación del mínimo computable no debe superar el 70%")));
    EXPECT_EQ(e.caja(Caja::BonMin), t("1.500,00"));
    r = e.salirMinComp(t("1000"));
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.foco, "txtBonMin");
    EXPECT_EQ(e.salirBonMin(t("700")), Aprobado());
}

// With the minimum still empty the bonus can be left, as often as the user likes, to go and
// type the minimum; the rule then holds against it.
TEST_P(EdicionTest, BonificacionAntesDelMinimo) {
    EdicionDeclaracion e = nueva();
    for (int vez = 0; vez < 2; ++vez) {
        EXPECT_EQ(e.salirBonMin(t("1500")), Aprobado()) << vez;
        EXPECT_EQ(e.caja(Caja::BonMin), t("1.500,00"));
    }
    EXPECT_EQ(e.salirMinComp(QString()), Aprobado());
    const Resultado r = e.salirMinComp(t("2000"));
    EXPECT_EQ(r.avisos, (std::vector<Aviso>{error(
                            "La bonificación del mínimo computable no debe superar el 70%")}));
    EXPECT_EQ(r.foco, "txtBonMin");
}

// A cell's rules: a refused value leaves the cell as its rule says, and the line's tax follows
// what the cell keeps.
TEST_P(EdicionTest, CeldasRechazadas) {
    EdicionDeclaracion e = nueva();
    e.editarCelda(0, kColBaseImp, t("1000"), QString(), false);
    ResultadoEdicionCelda r = e.editarCelda(0, kColAlicuota, t("20,5"), t("3,5"), false);
    EXPECT_EQ(r.veredicto, Rechazo(error("La Alicuota no debe mayor a 20")));
    EXPECT_EQ(e.lineas()[0].celda(kColAlicuota), QString());
    EXPECT_EQ(e.lineas()[0].celda(kColImpuesto), QStringLiteral("0"));
    r = e.editarCelda(1, kColAlicuota, t("5"), QStringLiteral("0"), true);
    EXPECT_EQ(r.veredicto, Rechazo(error("No se puede modificar porque es exenta")));
    EXPECT_EQ(e.lineas()[1].celda(kColAlicuota), QStringLiteral("0"));
    // Being typed: the tax the line would have, the line itself unchanged.
    e.editarCelda(0, kColAlicuota, t("3"), QString(), false);
    EXPECT_EQ(e.impuestoCon(0, kColBaseImp, t("2000")).impuesto.redondear(2), Importe::de("60"));
    EXPECT_EQ(e.lineas()[0].celda(kColImpuesto), t("30"));
}

// "&Grabar" judges the boxes as typed: the first that is not a number, with its message.
TEST_P(EdicionTest, GrabarJuzgaLoTipeado) {
    EdicionDeclaracion e = nueva();
    e.setOperacion(kDeclaracionJurada);
    EXPECT_EQ(e.chequearGrabar(), Aprobado());
    e.tomar(Caja::MinComp, QStringLiteral("abc"));
    EXPECT_EQ(e.chequearGrabar(),
              Rechazo(error("Debe ingresar un número válido en mínimo computable")));
    e.tomar(Caja::MinComp, t("1.000,5"));
    e.tomarSaldo(7, QStringLiteral("x"));
    EXPECT_EQ(e.chequearGrabar().avisos,
              std::vector<Aviso>{error("Debe ingresar un número válido en los campos de la solapa "
                                       "Deteminación del saldo a pagar ")});
}

}  // namespace
}  // namespace orve::ibg001
