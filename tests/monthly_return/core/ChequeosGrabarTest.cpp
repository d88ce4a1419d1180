#include <gtest/gtest.h>

#include <functional>

#include "monthly_return/core/ChequeosGrabar.h"
#include "monthly_return/core/CodigosFormulario.h"
#include "monthly_return/core/Separadores.h"

namespace orve::ibg001 {
namespace {

class GrabarTest : public test::ConSeparadores {
  protected:
    // A return that passes every check: ten lines, cash, amounts formatted or empty.
    DatosGrabar valida() {
        DatosGrabar d;
        d.lineasGrilla = 10;
        d.txtFechaVto = QStringLiteral("11/03/2024");
        d.txtfecha1 = QStringLiteral("15/03/2024");
        d.operacion = kDeclaracionJuradaYPago;
        d.txtTotIngeGrav = t("100.000,00");
        d.txtTotalExt = t("0,00");
        d.txtdato = {
            QString(),           t("3.500,00"), QString(),           t("700,00"), QString(),
            QStringLiteral("1"), t("500,00"),   QStringLiteral("1"), t("200,00"), QString()};
        return d;
    }
};
ORVE_CON_AMBOS_SEPARADORES(GrabarTest);

TEST_P(GrabarTest, CadaChequeoConSuMensajeYFoco) {
    const struct {
        const char* caso;
        std::function<void(DatosGrabar&)> cambio;
        FallaGrabar falla;
    } casos[] = {
        {"11 lines",
         [](DatosGrabar& d) { d.lineasGrilla = 11; },
         {QStringLiteral("El Número de Actividades no puede ser mayor a 10. \r\n"
                         "verifique las actividades y borre las que no correspondan. "),
          -1, QString(), -1}},
        {"due date",
         [](DatosGrabar& d) { d.txtFechaVto = QStringLiteral("31/04/2024"); },
         {QStringLiteral("Debe ingresar una Fecha válida en Fecha Vto"), -1,
          QStringLiteral("txtFechaVto"), -1}},
        {"payment date",
         [](DatosGrabar& d) { d.txtfecha1 = QStringLiteral("__/__/____"); },
         {QStringLiteral("Debe ingresar una Fecha válida en Fecha de pago"), 2,
          QStringLiteral("txtfecha1"), -1}},
        {"payment date, Pago",
         [](DatosGrabar& d) {
             d.operacion = kPago;
             d.txtfecha1 = QStringLiteral("15/13/2024");
         },
         {QStringLiteral("Debe ingresar una Fecha válida en Fecha de pago"), 2,
          QStringLiteral("txtfecha1"), -1}},
        {"taxed",
         [](DatosGrabar& d) { d.txtTotIngeGrav = QStringLiteral("12a"); },
         {QStringLiteral("Debe ingresar un número válido en Total Ing. Gravados"), -1, {}, -1}},
        {"not taxed",
         [](DatosGrabar& d) { d.txtTotalIngrNGrav = QStringLiteral("-"); },
         {QStringLiteral("Debe ingresar un número válido en Total Ing. no Gravados"), -1, {}, -1}},
        {"exempt",
         [](DatosGrabar& d) { d.txtTotalExt = QStringLiteral("1.2.3,4.5"); },
         {QStringLiteral("Debe ingresar un número válido en Total Ing. Exentos"), -1, {}, -1}},
        {"minimum",
         [](DatosGrabar& d) { d.txtMinComp = QStringLiteral(" "); },
         {QStringLiteral("Debe ingresar un número válido en mínimo computable"), -1, {}, -1}},
        {"bonus on minimum",
         [](DatosGrabar& d) { d.txtBonMin = QStringLiteral("x"); },
         {QStringLiteral("Debe ingresar un número válido en Bonificación mínimo "), -1, {}, -1}},
        {"balance box 3",
         [](DatosGrabar& d) { d.txtdato[2] = QStringLiteral("?"); },
         {QStringLiteral("Debe ingresar un número válido en los campos de la solapa "
                         "Deteminación del saldo a pagar "),
          -1,
          {},
          -1}},
        {"balance box 10",
         [](DatosGrabar& d) { d.txtdato[9] = QStringLiteral("1,2,3"); },
         {QStringLiteral("Debe ingresar un número válido en los campos de la solapa "
                         "Deteminación del saldo a pagar "),
          -1,
          {},
          -1}},
        {"cheque without number",
         [](DatosGrabar& d) {
             d.cheque = true;
             d.nroCheque = QStringLiteral("   ");
             d.banco = QStringLiteral("Banco");
         },
         {QStringLiteral("Debe ingresar el número de cheque"), 2, QStringLiteral("txtDato1_3"),
          -1}},
        {"cheque without bank",
         [](DatosGrabar& d) {
             d.operacion = kPago;
             d.cheque = true;
             d.nroCheque = QStringLiteral("123");
         },
         {QStringLiteral("Debe ingresar el Banco"), 2, QStringLiteral("txtDato1_4"), -1}},
    };
    ASSERT_FALSE(ChequearGrabar(valida()));
    for (const auto& c : casos) {
        DatosGrabar d = valida();
        c.cambio(d);
        const auto falla = ChequearGrabar(d);
        ASSERT_TRUE(falla) << c.caso;
        EXPECT_EQ(*falla, c.falla) << c.caso;
    }
}

TEST_P(GrabarTest, ElPrimeroQueFallaEnSuOrden) {
    DatosGrabar d = valida();
    d.cheque = true;
    d.txtdato[0] = QStringLiteral("x");
    d.txtBonMin = QStringLiteral("x");
    d.txtTotIngeGrav = QStringLiteral("x");
    d.txtfecha1.clear();
    d.txtFechaVto.clear();
    d.lineasGrilla = 11;
    const std::vector<const char*> orden = {
        "El Número de Actividades no puede ser mayor a 10. \r\n"
        "verifique las actividades y borre las que no correspondan. ",
        "Debe ingresar una Fecha válida en Fecha Vto",
        "Debe ingresar una Fecha válida en Fecha de pago",
        "Debe ingresar un número válido en Total Ing. Gravados",
        "Debe ingresar un número válido en Bonificación mínimo ",
        "Debe ingresar un número válido en los campos de la solapa Deteminación del saldo a "
        "pagar ",
        "Debe ingresar el número de cheque",
    };
    const std::vector<std::function<void()>> arreglos = {
        [&] { d.lineasGrilla = 10; },
        [&] { d.txtFechaVto = QStringLiteral("11/03/2024"); },
        [&] { d.txtfecha1 = QStringLiteral("15/03/2024"); },
        [&] { d.txtTotIngeGrav.clear(); },
        [&] { d.txtBonMin.clear(); },
        [&] { d.txtdato[0].clear(); },
        [&] { d.nroCheque = QStringLiteral("1"), d.banco = QStringLiteral("B"); },
    };
    for (std::size_t i = 0; i < orden.size(); ++i) {
        const auto falla = ChequearGrabar(d);
        ASSERT_TRUE(falla) << i;
        EXPECT_EQ(falla->mensaje, QString::fromUtf8(orden[i]));
        arreglos[i]();
    }
    EXPECT_FALSE(ChequearGrabar(d));
}

TEST_P(GrabarTest, LoQueNoSePide) {
    // "Declaración Jurada": neither a payment date nor the cheque.
    DatosGrabar d = valida();
    d.operacion = kDeclaracionJurada;
    d.txtfecha1 = QStringLiteral("__/__/____");
    d.cheque = true;
    EXPECT_FALSE(ChequearGrabar(d));
    // "Efectivo" asks for nothing; a cheque needs no branch.
    d = valida();
    d.nroCheque = d.banco = QString();
    EXPECT_FALSE(ChequearGrabar(d));
    d.cheque = true;
    d.nroCheque = QStringLiteral("0001");
    d.banco = QStringLiteral("Banco Provincia");
    EXPECT_FALSE(ChequearGrabar(d));
    // Empty amount boxes pass; the balance boxes past 10 are not looked at.
    d = valida();
    d.txtTotIngeGrav = d.txtTotalExt = QString();
    d.txtdato.fill(QString());
    EXPECT_FALSE(ChequearGrabar(d));
    // A number is one whatever its decimals.
    d = valida();
    d.txtTotIngeGrav = t("1000,12345");
    d.txtMinComp = t("0,12345");
    d.txtdato[6] = t("100,12345");
    EXPECT_FALSE(ChequearGrabar(d));
}

}  // namespace
}  // namespace orve::ibg001
