/*
 * Checks ChequearGrabar, the save-time validation of a Declaracion, under each parameter of the
 * ConSeparadores fixture. Every test starts from valida(), a return that is approved, and changes
 * only what its case needs. CadaChequeoConSuMensajeYFoco breaks one field per case and expects the
 * exact message, tab and focus box. ElPrimeroQueFallaEnSuOrden breaks seven fields at once and
 * repairs them one at a time, showing that the checks stop at the first failure in a fixed order.
 * LoQueNoSePide shows what the checks leave alone.
 */
#include <gtest/gtest.h>

#include <functional>

#include "domain/Fecha.h"
#include "return_core/ChequeosGrabar.h"
#include "return_core/CodigosFormulario.h"
#include "return_core/Separadores.h"
#include "support/Veredictos.h"

namespace orve::ibg001 {
namespace {

class GrabarTest : public test::ConSeparadores {
  protected:
    // A return that passes every check: ten lines, cash, amounts formatted or empty.
    Declaracion valida() {
        Declaracion d;
        d.actividades.resize(10);
        d.fechaVto = fecha("11/03/2024");
        d.fechaPago = fecha("15/03/2024");
        // This operation asks for the payment date and, when paying by cheque, the cheque's data,
        // so every check below is live on this base return.
        d.operacion = kDeclaracionJuradaYPago;
        d.tecleado.totalGravado = t("100.000,00");
        d.tecleado.totalExento = t("0,00");
        // Entry caja-1 goes to txtdato box caja, so the ten values fill boxes 1 to 10; box 0 and
        // the boxes past 10 keep their default.
        const QString saldo[] = {
            QString(),           t("3.500,00"), QString(),           t("700,00"), QString(),
            QStringLiteral("1"), t("500,00"),   QStringLiteral("1"), t("200,00"), QString()};
        for (int caja = 1; caja <= 10; ++caja)
            d.tecleado.txtdato[std::size_t(caja)] = saldo[caja - 1];
        return d;
    }
    // A date box is read as the form reads it.
    static std::optional<QDate> fecha(const char* texto) {
        return Fecha::leerDDMMAAAA(QString::fromLatin1(texto));
    }
};
// Each TEST_P below runs under every parameter this macro instantiates, so every case must hold
// whatever form t() gives the amounts.
ORVE_CON_AMBOS_SEPARADORES(GrabarTest);

TEST_P(GrabarTest, CadaChequeoConSuMensajeYFoco) {
    const struct {
        const char* caso;
        std::function<void(Declaracion&)> cambio;
        // The whole Resultado is compared, so the message must match exactly, including the
        // trailing spaces and the \r\n; the tab and focus must match too.
        Resultado veredicto;
    } casos[] = {
        {"11 lines", [](Declaracion& d) { d.actividades.resize(11); },
         Rechazo(
             Error(QStringLiteral("El Número de Actividades no puede ser mayor a 10. \r\n"
                                  "verifique las actividades y borre las que no correspondan. ")))},
        {"due date", [](Declaracion& d) { d.fechaVto = fecha("31/04/2024"); },
         Rechazo(Error(QStringLiteral("Debe ingresar una Fecha válida en Fecha Vto")), kSinSolapa,
                 QStringLiteral("txtFechaVto"))},
        {"payment date", [](Declaracion& d) { d.fechaPago = fecha("__/__/____"); },
         Rechazo(Error(QStringLiteral("Debe ingresar una Fecha válida en Fecha de pago")), 2,
                 QStringLiteral("txtfecha1"))},
        {"payment date, Pago",
         [](Declaracion& d) {
             // Pago alone still asks for the payment date: month 13 yields no date, and the result
             // has the same message, tab and focus as under the default operation.
             d.operacion = kPago;
             d.fechaPago = fecha("15/13/2024");
         },
         Rechazo(Error(QStringLiteral("Debe ingresar una Fecha válida en Fecha de pago")), 2,
                 QStringLiteral("txtfecha1"))},
        {"taxed", [](Declaracion& d) { d.tecleado.totalGravado = QStringLiteral("12a"); },
         Rechazo(Error(QStringLiteral("Debe ingresar un número válido en Total Ing. Gravados")))},
        {"not taxed", [](Declaracion& d) { d.tecleado.totalNoGravado = QStringLiteral("-"); },
         Rechazo(
             Error(QStringLiteral("Debe ingresar un número válido en Total Ing. no Gravados")))},
        {"exempt", [](Declaracion& d) { d.tecleado.totalExento = QStringLiteral("1.2.3,4.5"); },
         Rechazo(Error(QStringLiteral("Debe ingresar un número válido en Total Ing. Exentos")))},
        {"minimum", [](Declaracion& d) { d.tecleado.minimoComputable = QStringLiteral(" "); },
         Rechazo(Error(QStringLiteral("Debe ingresar un número válido en mínimo computable")))},
        {"bonus on minimum", [](Declaracion& d) { d.tecleado.bonifMinimo = QStringLiteral("x"); },
         Rechazo(Error(QStringLiteral("Debe ingresar un número válido en Bonificación mínimo ")))},
        {"balance box 3", [](Declaracion& d) { d.tecleado.txtdato[3] = QStringLiteral("?"); },
         Rechazo(Error(QStringLiteral("Debe ingresar un número válido en los campos de la solapa "
                                      "Deteminación del saldo a pagar ")))},
        {"balance box 10", [](Declaracion& d) { d.tecleado.txtdato[10] = QStringLiteral("1,2,3"); },
         Rechazo(Error(QStringLiteral("Debe ingresar un número válido en los campos de la solapa "
                                      "Deteminación del saldo a pagar ")))},
        {"cheque without number",
         [](Declaracion& d) {
             d.formaPago = kCheque;
             // A number made only of spaces counts as missing; the bank is filled so that only the
             // number's message can appear.
             d.chequeNro = QStringLiteral("   ");
             d.chequeBanco = QStringLiteral("Banco");
         },
         Rechazo(Error(QStringLiteral("Debe ingresar el número de cheque")), 2,
                 QStringLiteral("txtDato1_3"))},
        {"cheque without bank",
         [](Declaracion& d) {
             // chequeBanco stays as valida() left it, so with Pago and a cheque only the bank
             // check can fail.
             d.operacion = kPago;
             d.formaPago = kCheque;
             d.chequeNro = QStringLiteral("123");
         },
         Rechazo(Error(QStringLiteral("Debe ingresar el Banco")), 2, QStringLiteral("txtDato1_4"))},
    };
    // ASSERT, not EXPECT: if the base return were not approved, a rejection in any case below
    // would prove nothing.
    ASSERT_EQ(ChequearGrabar(valida()), Aprobado());
    for (const auto& c : casos) {
        // A fresh copy for each case keeps one case's fault out of the next.
        Declaracion d = valida();
        c.cambio(d);
        EXPECT_EQ(ChequearGrabar(d), c.veredicto) << c.caso;
    }
}

TEST_P(GrabarTest, ElPrimeroQueFallaEnSuOrden) {
    Declaracion d = valida();
    // The cheque has no number or bank, so the last check in the order fails as well.
    d.formaPago = kCheque;
    d.tecleado.txtdato[1] = QStringLiteral("x");
    d.tecleado.bonifMinimo = QStringLiteral("x");
    d.tecleado.totalGravado = QStringLiteral("x");
    d.fechaPago.reset();
    d.fechaVto.reset();
    d.actividades.resize(11);
    // Messages in the order ChequearGrabar reports them; arreglos[i] repairs exactly the fault
    // behind orden[i], so the next one surfaces.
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
    // Assigning Campo() empties a box, and an empty amount box passes; the cheque repair sets both
    // the number and the bank so the bank check does not fire afterwards.
    const std::vector<std::function<void()>> arreglos = {
        [&] { d.actividades.resize(10); },
        [&] { d.fechaVto = fecha("11/03/2024"); },
        [&] { d.fechaPago = fecha("15/03/2024"); },
        [&] { d.tecleado.totalGravado = Campo(); },
        [&] { d.tecleado.bonifMinimo = Campo(); },
        [&] { d.tecleado.txtdato[1] = Campo(); },
        [&] { d.chequeNro = QStringLiteral("1"), d.chequeBanco = QStringLiteral("B"); },
    };
    for (std::size_t i = 0; i < orden.size(); ++i) {
        const Resultado r = ChequearGrabar(d);
        ASSERT_FALSE(r.ok()) << i;
        // Exactly one aviso each time: the checks stop at the first failure and do not collect the
        // rest.
        EXPECT_EQ(r.avisos, std::vector{Error(QString::fromUtf8(orden[i]))});
        arreglos[i]();
    }
    // Once all seven repairs are made, nothing is left to fail.
    EXPECT_EQ(ChequearGrabar(d), Aprobado());
}

TEST_P(GrabarTest, LoQueNoSePide) {
    // "Declaración Jurada": neither a payment date nor the cheque.
    Declaracion d = valida();
    // With the declaration alone, an unreadable payment date and a cheque with neither number nor
    // bank are still approved.
    d.operacion = kDeclaracionJurada;
    d.fechaPago = fecha("__/__/____");
    d.formaPago = kCheque;
    EXPECT_EQ(ChequearGrabar(d), Aprobado());
    // "Efectivo" asks for nothing; a cheque needs no branch.
    d = valida();
    d.chequeNro = d.chequeBanco = QString();
    EXPECT_EQ(ChequearGrabar(d), Aprobado());
    d.formaPago = kCheque;
    d.chequeNro = QStringLiteral("0001");
    d.chequeBanco = QStringLiteral("Banco Provincia");
    EXPECT_EQ(ChequearGrabar(d), Aprobado());
    // Empty amount boxes pass; only the balance boxes 1 to 10 are looked at.
    d = valida();
    d.tecleado.totalGravado = d.tecleado.totalExento = QString();
    // fill clears every box, including those outside 1 to 10.
    d.tecleado.txtdato.fill(QString());
    EXPECT_EQ(ChequearGrabar(d), Aprobado());
    // Boxes 0, 11 and 19 lie outside 1 to 10, so junk in them is never checked.
    d.tecleado.txtdato[0] = d.tecleado.txtdato[11] = d.tecleado.txtdato[19] = QStringLiteral("x");
    EXPECT_EQ(ChequearGrabar(d), Aprobado());
    // A number is one whatever its decimals.
    d = valida();
    // Five decimals still count as a valid number in both the totals and a balance box.
    d.tecleado.totalGravado = t("1000,12345");
    d.tecleado.minimoComputable = t("0,12345");
    d.tecleado.txtdato[7] = t("100,12345");
    EXPECT_EQ(ChequearGrabar(d), Aprobado());
}

}  // namespace
}  // namespace orve::ibg001
