/*
 * Checks ChequearGrabar, which gives an empty result for a return that can be saved, and otherwise
 * a FallaGrabar with the message and focus of the first check that failed. Each test starts from
 * valida(), a return that passes, and changes only what its case needs, so each failure comes from
 * that change. One test compares the whole FallaGrabar of each check. One breaks seven checks at
 * once and repairs them one by one to pin down their order. One shows inputs that pass because no
 * check applies to them.
 */
#include <gtest/gtest.h>

#include <functional>

#include "domain/Fecha.h"
#include "monthly_return/core/ChequeosGrabar.h"
#include "monthly_return/core/CodigosFormulario.h"
#include "monthly_return/core/Separadores.h"

namespace orve::ibg001 {
namespace {

// Builds on test::ConSeparadores, whose t() writes the amounts; valida() builds a new return on
// each call, so no case's change reaches the next.
class GrabarTest : public test::ConSeparadores {
  protected:
    // A return that passes every check: ten lines, cash, amounts formatted or empty.
    Declaracion valida() {
        Declaracion d;
        // Ten lines exactly; the first case shows that eleven fail, so ten is the largest count
        // that passes.
        d.actividades.resize(10);
        d.fechaVto = fecha("11/03/2024");
        d.fechaPago = fecha("15/03/2024");
        // Declaration and payment together, so the payment-date and cheque checks apply;
        // LoQueNoSePide shows they are skipped for kDeclaracionJurada.
        d.operacion = kDeclaracionJuradaYPago;
        d.tecleado.totalGravado = t("100.000,00");
        d.tecleado.totalExento = t("0,00");
        // Boxes 1 to 10 of the balance tab in order: saldo[caja - 1] fills txtdato[caja], so
        // txtdato[0] and the boxes above 10 keep their defaults. Empty entries and plain digits
        // both pass.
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
// The tests are TEST_P, so they run only for the parameters this line instantiates.
ORVE_CON_AMBOS_SEPARADORES(GrabarTest);

TEST_P(GrabarTest, CadaChequeoConSuMensajeYFoco) {
    const struct {
        const char* caso;
        std::function<void(Declaracion&)> cambio;
        // Compared whole with operator== below, so the message text, its trailing blanks and CR LF
        // included, and the other three fields must all match.
        FallaGrabar falla;
    } casos[] = {
        {"11 lines",
         [](Declaracion& d) { d.actividades.resize(11); },
         {QStringLiteral("El Número de Actividades no puede ser mayor a 10. \r\n"
                         "verifique las actividades y borre las que no correspondan. "),
          -1, QString(), -1}},
        {"due date",
         [](Declaracion& d) { d.fechaVto = fecha("31/04/2024"); },
         {QStringLiteral("Debe ingresar una Fecha válida en Fecha Vto"), -1,
          QStringLiteral("txtFechaVto"), -1}},
        {"payment date",
         [](Declaracion& d) { d.fechaPago = fecha("__/__/____"); },
         {QStringLiteral("Debe ingresar una Fecha válida en Fecha de pago"), 2,
          QStringLiteral("txtfecha1"), -1}},
        {"payment date, Pago",
         [](Declaracion& d) {
             // kPago alone also asks for a payment date, with the same message and focus as the
             // combined operation.
             d.operacion = kPago;
             d.fechaPago = fecha("15/13/2024");
         },
         {QStringLiteral("Debe ingresar una Fecha válida en Fecha de pago"), 2,
          QStringLiteral("txtfecha1"), -1}},
        {"taxed",
         [](Declaracion& d) { d.tecleado.totalGravado = QStringLiteral("12a"); },
         {QStringLiteral("Debe ingresar un número válido en Total Ing. Gravados"), -1, {}, -1}},
        {"not taxed",
         [](Declaracion& d) { d.tecleado.totalNoGravado = QStringLiteral("-"); },
         {QStringLiteral("Debe ingresar un número válido en Total Ing. no Gravados"), -1, {}, -1}},
        {"exempt",
         [](Declaracion& d) { d.tecleado.totalExento = QStringLiteral("1.2.3,4.5"); },
         {QStringLiteral("Debe ingresar un número válido en Total Ing. Exentos"), -1, {}, -1}},
        {"minimum",
         [](Declaracion& d) { d.tecleado.minimoComputable = QStringLiteral(" "); },
         {QStringLiteral("Debe ingresar un número válido en mínimo computable"), -1, {}, -1}},
        {"bonus on minimum",
         [](Declaracion& d) { d.tecleado.bonifMinimo = QStringLiteral("x"); },
         {QStringLiteral("Debe ingresar un número válido en Bonificación mínimo "), -1, {}, -1}},
        {"balance box 3",
         [](Declaracion& d) { d.tecleado.txtdato[3] = QStringLiteral("?"); },
         {QStringLiteral("Debe ingresar un número válido en los campos de la solapa "
                         "Deteminación del saldo a pagar "),
          -1,
          {},
          -1}},
        {"balance box 10",
         [](Declaracion& d) { d.tecleado.txtdato[10] = QStringLiteral("1,2,3"); },
         {QStringLiteral("Debe ingresar un número válido en los campos de la solapa "
                         "Deteminación del saldo a pagar "),
          -1,
          {},
          -1}},
        {"cheque without number",
         [](Declaracion& d) {
             d.formaPago = kCheque;
             // A number made only of blanks counts as missing.
             d.chequeNro = QStringLiteral("   ");
             d.chequeBanco = QStringLiteral("Banco");
         },
         {QStringLiteral("Debe ingresar el número de cheque"), 2, QStringLiteral("txtDato1_3"),
          -1}},
        {"cheque without bank",
         [](Declaracion& d) {
             // The bank check applies to kPago too; with chequeBanco left at its default, this
             // fails once the number is present.
             d.operacion = kPago;
             d.formaPago = kCheque;
             d.chequeNro = QStringLiteral("123");
         },
         {QStringLiteral("Debe ingresar el Banco"), 2, QStringLiteral("txtDato1_4"), -1}},
    };
    // Guard: if the base return failed, every case below would pass or fail for the wrong reason.
    ASSERT_FALSE(ChequearGrabar(valida()));
    for (const auto& c : casos) {
        Declaracion d = valida();
        c.cambio(d);
        const auto falla = ChequearGrabar(d);
        ASSERT_TRUE(falla) << c.caso;
        EXPECT_EQ(*falla, c.falla) << c.caso;
    }
}

// Each round expects the message of the earliest check that still fails and then repairs only that
// one, so orden lists the order in which ChequearGrabar runs its checks.
TEST_P(GrabarTest, ElPrimeroQueFallaEnSuOrden) {
    Declaracion d = valida();
    // kCheque with no chequeNro makes the cheque check the last failure.
    d.formaPago = kCheque;
    d.tecleado.txtdato[1] = QStringLiteral("x");
    d.tecleado.bonifMinimo = QStringLiteral("x");
    d.tecleado.totalGravado = QStringLiteral("x");
    // Reset dates must fail just as unreadable ones do.
    d.fechaPago.reset();
    d.fechaVto.reset();
    d.actividades.resize(11);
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
    // arreglos[i] repairs the failure named by orden[i], so the two lists must keep the same
    // length and order.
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
        const auto falla = ChequearGrabar(d);
        ASSERT_TRUE(falla) << i;
        EXPECT_EQ(falla->mensaje, QString::fromUtf8(orden[i]));
        arreglos[i]();
    }
    // Once all seven are repaired, nothing is left to fail.
    EXPECT_FALSE(ChequearGrabar(d));
}

TEST_P(GrabarTest, LoQueNoSePide) {
    // "Declaración Jurada": neither a payment date nor the cheque.
    Declaracion d = valida();
    d.operacion = kDeclaracionJurada;
    d.fechaPago = fecha("__/__/____");
    d.formaPago = kCheque;
    EXPECT_FALSE(ChequearGrabar(d));
    // "Efectivo" asks for nothing; a cheque needs no branch.
    d = valida();
    // Cash with both cheque fields empty passes.
    d.chequeNro = d.chequeBanco = QString();
    EXPECT_FALSE(ChequearGrabar(d));
    d.formaPago = kCheque;
    d.chequeNro = QStringLiteral("0001");
    d.chequeBanco = QStringLiteral("Banco Provincia");
    EXPECT_FALSE(ChequearGrabar(d));
    // Empty amount boxes pass; only the balance boxes 1 to 10 are looked at.
    d = valida();
    d.tecleado.totalGravado = d.tecleado.totalExento = QString();
    // With every box emptied the return still passes, since an empty box is not an invalid number.
    d.tecleado.txtdato.fill(QString());
    EXPECT_FALSE(ChequearGrabar(d));
    // Boxes 0, 11 and 19 hold text that is not a number, yet the return passes: only boxes 1 to 10
    // are checked.
    d.tecleado.txtdato[0] = d.tecleado.txtdato[11] = d.tecleado.txtdato[19] = QStringLiteral("x");
    EXPECT_FALSE(ChequearGrabar(d));
    // A number is one whatever its decimals.
    d = valida();
    // Five decimals still make a number; the check sets no limit on decimal places.
    d.tecleado.totalGravado = t("1000,12345");
    d.tecleado.minimoComputable = t("0,12345");
    d.tecleado.txtdato[7] = t("100,12345");
    EXPECT_FALSE(ChequearGrabar(d));
}

}  // namespace
}  // namespace orve::ibg001
