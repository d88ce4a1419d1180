#include <gtest/gtest.h>

#include <QTabBar>

#include "monthly_return/FormularioAbierto.h"
#include "support/Drivers.h"
#include "support/Harness.h"
#include "withholdings/frmRetenciones.h"

namespace orve {
namespace {

using test::FormularioAbierto;

class CalculoFormularioTest : public FormularioAbierto {};

// An amount as the screen shows it under the installed separators, from its text under ","
// and ".": "1.333,33" stays, or becomes "1,333.33".
QString local(const char* texto) {
    QString t = QString::fromUtf8(texto);
    if (RegionalSettings::instance().decimalSeparator() == QLatin1Char(',')) return t;
    for (QChar& c : t) {
        if (c == QLatin1Char('.'))
            c = QLatin1Char(',');
        else if (c == QLatin1Char(','))
            c = QLatin1Char('.');
    }
    return t;
}

enum Col { kAlic = 3, kBase = 4, kImpuesto = 5, kBonif = 6, kNeto = 7 };

// Each typed line shows its tax and net at once, rounded on the screen but held exact; the
// declared totals follow when the grid is left, as sums of the held values. "." is typed as
// the decimal mark under both settings.
TEST_F(CalculoFormularioTest, LineasYTotalesSiguenLoTipeado) {
    for (const QChar decimal : {QLatin1Char(','), QLatin1Char('.')}) {
        SCOPED_TRACE(decimal.toLatin1());
        test::RegionalFijo regional(
            decimal, decimal == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(','));
        dialogs().limpiar();
        auto& f = confirmado();
        Grilla* g = cajas(f).SSDBGrid1;
        ASSERT_EQ(g->cantidadFilas(), 3);
        EXPECT_EQ(g->texto(0, kAlic), local("3,50"));  // the registered rate

        celda(0, kBase, "1000");
        EXPECT_EQ(g->texto(0, kImpuesto), local("35,00"));
        EXPECT_EQ(g->texto(0, kNeto), local("35,00"));
        celda(0, kBonif, "5");
        EXPECT_EQ(g->texto(0, kNeto), local("30,00"));
        celda(1, kAlic, "3");
        celda(1, kBase, "333.33");
        EXPECT_EQ(g->valor(1, kBase), local("333,33"));
        EXPECT_EQ(g->texto(1, kImpuesto), local("10,00"));
        EXPECT_EQ(g->valor(1, kImpuesto), local("9,9999"));
        celda(2, kBase, "200");                       // the exempt line
        EXPECT_EQ(cajas(f).txtTotalImp->text(), "");  // the totals wait for the grid to be left
        dejarGrilla();
        EXPECT_EQ(cajas(f).txtTotalImp->text(), local("45,00"));  // 35 + 9,9999
        EXPECT_EQ(cajas(f).txtBoniImpCalc->text(), local("5,00"));
        EXPECT_EQ(cajas(f).txtTotIngeGrav->text(), local("1.333,33"));
        EXPECT_EQ(cajas(f).txtTotalExt->text(), local("200,00"));

        // Two lines of 1,004 each show 1,00 and total 2,01.
        celda(0, kBonif, "0");
        celda(0, kAlic, "1");
        celda(0, kBase, "100.4");
        celda(1, kAlic, "1");
        celda(1, kBase, "100.4");
        EXPECT_EQ(g->texto(0, kImpuesto), local("1,00"));
        EXPECT_EQ(g->texto(1, kImpuesto), local("1,00"));
        dejarGrilla();
        EXPECT_EQ(cajas(f).txtTotalImp->text(), local("2,01"));
        EXPECT_TRUE(dialogs().mensajes().isEmpty()) << dialogs().ultimoMensaje().toStdString();
        f.modelo().setHuboCambios(false);
        f.close();
    }
}

// A total box entered straight from the grid is redrawn as the grid is left; what is typed
// then still replaces its whole text, whether it was entered by a click or by the keyboard.
TEST_F(CalculoFormularioTest, LoTipeadoAlDejarLaGrillaReemplazaElTotal) {
    test::RegionalFijo regional;
    for (const Qt::FocusReason razon : {Qt::MouseFocusReason, Qt::TabFocusReason}) {
        SCOPED_TRACE(int(razon));
        auto& f = confirmado();
        celda(0, kBase, "1000");
        QLineEdit* caja = cajas(f).txtTotIngeGrav;
        caja->setFocus(razon);
        procesar();
        ASSERT_EQ(caja->text(), "1.000,00");  // drawn as the grid was left
        QTest::keyClicks(caja, "2000");
        EXPECT_EQ(caja->text(), "2000");
        salir(caja);
        EXPECT_EQ(f.modelo().caja(ibg001::Caja::TotIngeGrav).texto(), "2.000,00");
        f.modelo().setHuboCambios(false);
        f.close();
        form_.reset();
        db().prepare("DELETE FROM Form_Zup3").step();
    }
}

// Esc drops a value being typed: the cell and its line are back exactly as they were, and the
// tax shown while typing never reaches the totals or the save.
TEST_F(CalculoFormularioTest, EscDevuelveLaCeldaYSuLinea) {
    test::RegionalFijo regional;
    auto& f = confirmado();
    Grilla* g = cajas(f).SSDBGrid1;
    celda(0, kBase, "1000");
    ASSERT_EQ(g->texto(0, kImpuesto), "35,00");

    g->setFilaActual(0);
    g->setColumnaActual(kBase);
    g->setFocus();
    procesar();
    for (QChar c : QStringLiteral("5000"))
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    ASSERT_TRUE(g->editando());
    EXPECT_EQ(g->texto(0, kImpuesto), "175,00");  // drawn while typing
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    procesar();
    EXPECT_FALSE(g->editando());
    for (const auto& [col, texto] :
         {std::pair{kBase, "1.000,00"}, std::pair{kImpuesto, "35,00"}, std::pair{kNeto, "35,00"}})
        EXPECT_EQ(g->texto(0, col), texto) << col;
    EXPECT_EQ(g->valor(0, kImpuesto), "35");

    dejarGrilla();
    EXPECT_EQ(cajas(f).txtTotalImp->text(), "35,00");
    EXPECT_EQ(cajas(f).txtTotIngeGrav->text(), "1.000,00");
    // What "&Grabar" would store.
    const ibg001::LineaEdicion& l = f.modelo().lineas().at(0);
    EXPECT_EQ(l.base.texto(), "1000");
    EXPECT_EQ(l.impuesto, ImporteExacto::leerMonto(QStringLiteral("35")));
    EXPECT_EQ(l.neto, ImporteExacto::leerMonto(QStringLiteral("35")));
    EXPECT_EQ(f.modelo().caja(ibg001::Caja::TotalImp).texto(), "35,00");
}

// A value about to be taken goes through the cell rules: the message, what the cell keeps, and
// the line's tax recomputed from it; the refused cell stays current.
TEST_F(CalculoFormularioTest, UnValorRechazadoDejaLaCeldaComoDiceSuRegla) {
    test::RegionalFijo regional;
    auto& f = confirmado();
    Grilla* g = cajas(f).SSDBGrid1;
    struct Caso {
        int fila, col;
        const char* tipeo;
        const char* mensaje;  // "" when taken
        const char* alic;
        const char* base;
        const char* bonif;
        const char* impuesto;  // shown
        const char* neto;
    } casos[] = {
        {1, kAlic, "20", "", "20", "", "", "0,00", "0,00"},
        {1, kAlic, "20.5", "La Alicuota no debe mayor a 20", "", "", "", "0,00", "0,00"},
        {1, kAlic, "10", "", "10", "", "", "0,00", "0,00"},
        {1, kBase, "1000", "", "10", "1000", "", "100,00", "100,00"},
        {1, kBonif, "70", "", "10", "1000", "70", "100,00", "30,00"},
        {1, kBonif, "70.01", "La bonificación no debe superar el 70%", "10", "1000", "", "100,00",
         "100,00"},
        {1, kBonif, "70", "", "10", "1000", "70", "100,00", "30,00"},
        // A base that leaves the standing bonus above 70 %: the base back, the bonus 0.
        {1, kBase, "500", "La bonificación no debe superar el 70%", "10", "1000", "0", "100,00",
         "100,00"},
        {2, kAlic, "5", "No se puede modificar porque es exenta", "0", "", "", "0,00", "0,00"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tipeo);
        dialogs().limpiar();
        celda(c.fila, c.col, QString::fromLatin1(c.tipeo));
        const QStringList esperados =
            *c.mensaje ? QStringList{QString::fromUtf8(c.mensaje)} : QStringList{};
        EXPECT_EQ(dialogs().mensajes(), esperados);
        if (*c.mensaje) {
            EXPECT_EQ(dialogs().preguntas().back().icono, Icono::Critico);
            EXPECT_FALSE(dialogs().preguntas().back().titulo.has_value());
            EXPECT_EQ(g->columnaActual(), c.col);
        }
        EXPECT_EQ(g->valor(c.fila, kAlic), c.alic);
        EXPECT_EQ(g->valor(c.fila, kBase), c.base);
        EXPECT_EQ(g->valor(c.fila, kBonif), c.bonif);
        EXPECT_EQ(g->texto(c.fila, kImpuesto), c.impuesto);
        EXPECT_EQ(g->texto(c.fila, kNeto), c.neto);
    }
}

// Keys typed in a cell: the decimal key becomes the user's mark, letters and signs are dropped
// but still count as changes, Enter moves on; a paste follows the same rule.
TEST_F(CalculoFormularioTest, TeclasYPegadoEnUnaCelda) {
    test::RegionalFijo regional;
    auto& f = confirmado();
    Grilla* g = cajas(f).SSDBGrid1;
    celda(0, kBase, "1a-2.5");
    EXPECT_EQ(g->valor(0, kBase), "12,5");
    EXPECT_EQ(g->texto(0, kImpuesto), "0,44");  // 3,5 % of 12,5 = 0,4375
    EXPECT_EQ(g->columnaActual(), kImpuesto);   // Tab moved on

    f.modelo().setHuboCambios(false);
    g->setFilaActual(0);
    g->setColumnaActual(kAlic);
    g->setFocus();
    procesar();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Minus);
    EXPECT_TRUE(f.HuboCambios());  // a refused key counts too
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    procesar();
    EXPECT_EQ(g->valor(0, kAlic), "2");
    EXPECT_EQ(g->columnaActual(), kBase);  // Enter moves on as Tab does

    // Pasted into the open cell: a number is taken whole, anything else is refused whole.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_1);
    ASSERT_TRUE(g->editando());
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    pegar("1.000,5");
    EXPECT_EQ(editor->text(), "1.000,5");
    EXPECT_EQ(g->texto(0, kImpuesto), "20,01");  // follows the paste at once
    editor->selectAll();
    pegar("12a");
    EXPECT_EQ(editor->text(), "1.000,5");
    pegar("-3");
    EXPECT_EQ(editor->text(), "1.000,5");
    QTest::keyClick(editor, Qt::Key_Tab);
    procesar();
    EXPECT_EQ(g->valor(0, kBase), "1.000,5");
    EXPECT_EQ(g->texto(0, kNeto), "20,01");
    EXPECT_TRUE(dialogs().mensajes().isEmpty());
}

// Leaving an amount box formats a number, refuses anything else and keeps the text; a paste
// goes through the same key rules; the bonus on the minimum is held to 70 %.
TEST_F(CalculoFormularioTest, CajasDeImporteAlSalir) {
    test::RegionalFijo regional;
    auto& f = confirmado();
    f.modelo().setHuboCambios(false);
    tipear(cajas(f).txtTotalIngrNGrav, "x");
    EXPECT_EQ(cajas(f).txtTotalIngrNGrav->text(), "");
    EXPECT_TRUE(f.HuboCambios());
    QTest::keyClicks(cajas(f).txtTotalIngrNGrav, "1234.5");
    EXPECT_EQ(cajas(f).txtTotalIngrNGrav->text(), "1234,5");
    salir(cajas(f).txtTotalIngrNGrav);
    EXPECT_EQ(cajas(f).txtTotalIngrNGrav->text(), "1.234,50");
    EXPECT_EQ(QApplication::focusWidget(), cajas(f).txtMinComp);

    tipear(cajas(f).txtTotalIngrNGrav, "1,2,3");
    salir(cajas(f).txtTotalIngrNGrav);
    EXPECT_EQ(dialogs().mensajes(), QStringList{"Debe ingresar un número"});
    EXPECT_EQ(dialogs().preguntas().back().icono, Icono::Critico);
    EXPECT_EQ(QApplication::focusWidget(), cajas(f).txtTotalIngrNGrav);
    EXPECT_EQ(cajas(f).txtTotalIngrNGrav->text(), "1,2,3");

    // Paste into an amount box.
    cajas(f).txtTotalIngrNGrav->selectAll();
    pegar("2.500,75");
    EXPECT_EQ(cajas(f).txtTotalIngrNGrav->text(), "2.500,75");
    cajas(f).txtTotalIngrNGrav->selectAll();
    pegar("25 pesos");
    EXPECT_EQ(cajas(f).txtTotalIngrNGrav->text(), "2.500,75");
    salir(cajas(f).txtTotalIngrNGrav);
    EXPECT_EQ(cajas(f).txtTotalIngrNGrav->text(), "2.500,75");

    // The bonus on the minimum: 1500 of 2000 is more than 70 %, 1400 is not.
    dialogs().limpiar();
    escribirYSalir(cajas(f).txtMinComp, "2000");
    EXPECT_EQ(cajas(f).txtMinComp->text(), "2.000,00");
    escribirYSalir(cajas(f).txtBonMin, "1500");
    EXPECT_EQ(dialogs().mensajes(),
              QStringList{"La bonificación del mínimo computable no debe superar el 70%"});
    EXPECT_EQ(QApplication::focusWidget(), cajas(f).txtBonMin);
    EXPECT_EQ(cajas(f).txtBonMin->text(), "1.500,00");
    dialogs().limpiar();
    cajas(f).txtBonMin->selectAll();
    QTest::keyClicks(cajas(f).txtBonMin, "1400");
    salir(cajas(f).txtBonMin);
    EXPECT_TRUE(dialogs().mensajes().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), cajas(f).txtTotalExt);
    // Leaving the minimum with the bonus too high sends the focus to the bonus.
    escribirYSalir(cajas(f).txtMinComp, "1000");
    EXPECT_EQ(dialogs().mensajes(),
              QStringList{"La bonificación del mínimo computable no debe superar el 70%"});
    EXPECT_EQ(QApplication::focusWidget(), cajas(f).txtBonMin);
}

// A number written with more decimals than the scale is still a number: every typed amount
// box takes it and shows it rounded to cents.
TEST_F(CalculoFormularioTest, MasDecimalesSeRedondeanAlSalir) {
    test::RegionalFijo regional;
    auto& f = confirmado();
    dejarGrilla();  // the confirmation left the focus in the grid; its totals are written now
    const struct {
        int solapa;
        QLineEdit* caja;
        const char* escrito;
        const char* mostrado;
    } casos[] = {
        {0, cajas(f).txtTotIngeGrav, "1000,12345", "1.000,12"},
        {0, cajas(f).txtTotalIngrNGrav, "0,12345", "0,12"},
        {0, cajas(f).txtMinComp, "1000,12345", "1.000,12"},
        {0, cajas(f).txtBonMin, "100,12345", "100,12"},
        {0, cajas(f).txtTotalExt, "0,00495", "0,00"},
        {1, cajas(f).txtdato(13), "0,12345", "0,12"},
        {1, cajas(f).txtdato(16), "100,12345", "100,12"},
        {2, cajas(f).txtDato1(0), "1000,12345", "1.000,12"},
        {2, cajas(f).txtImpDep, "100,12345", "100,12"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caja->objectName().toStdString());
        cajas(f).SSTab1->setCurrentIndex(c.solapa);
        procesar();
        escribirYSalir(c.caja, QString::fromLatin1(c.escrito));
        EXPECT_EQ(c.caja->text(), QString::fromUtf8(c.mostrado));
        EXPECT_NE(QApplication::focusWidget(), c.caja);
    }
    EXPECT_TRUE(dialogs().mensajes().isEmpty()) << dialogs().ultimoMensaje().toStdString();
}

// The balance of the example, through the grid, both dialogs and the typed boxes.
TEST_F(CalculoFormularioTest, ElSaldoSigueALaGrillaRetencionesYPagos) {
    test::RegionalFijo regional;
    auto& f = confirmado();
    celda(0, kBase, "100000");
    celda(0, kBonif, "700");
    EXPECT_EQ(cajas(f).SSDBGrid1->texto(0, kImpuesto), "3.500,00");
    guardarRetencion(tabla::Retenciones, f.IdDeclaracion, "500");
    guardarRetencion(tabla::Percepciones, f.IdDeclaracion, "200");

    QTest::mouseClick(cajas(f).SSTab1->tabBar(), Qt::LeftButton, {},
                      cajas(f).SSTab1->tabBar()->tabRect(1).center());
    procesar();
    ASSERT_EQ(cajas(f).SSTab1->currentIndex(), 1);
    EXPECT_EQ(cajas(f).txtdato(2)->text(), "3.500,00");
    EXPECT_EQ(cajas(f).txtdato(4)->text(), "700,00");

    for (QPushButton* boton : {cajas(f).cmdRetenciones, cajas(f).cmdPercepciones}) {
        f.modelo().setHuboCambios(false);
        bool abierto = false;
        test::alAbrirModal<frmRetenciones>([&](frmRetenciones* d) {
            abierto = true;
            EXPECT_EQ(d->tipo(), boton == cajas(f).cmdRetenciones ? retenciones::Tipo::Retencion
                                                                  : retenciones::Tipo::Percepcion);
            QTest::mouseClick(d->cmdSalir, Qt::LeftButton);
        });
        QTest::mouseClick(boton, Qt::LeftButton);
        EXPECT_TRUE(abierto);
        EXPECT_TRUE(f.HuboCambios());
        orve::test::activar(&f);  // as the desktop gives it back
    }
    EXPECT_EQ(cajas(f).txtdato(6)->text(), "1");
    EXPECT_EQ(cajas(f).txtdato(7)->text(), "500,00");
    EXPECT_EQ(cajas(f).txtdato(9)->text(), "1");
    EXPECT_EQ(cajas(f).txtdato(10)->text(), "200,00");
    escribirYSalir(cajas(f).txtdato(13), "100");
    escribirYSalir(cajas(f).txtdato(16), "50");
    EXPECT_EQ(cajas(f).txtdato(13)->text(), "100,00");
    EXPECT_EQ(cajas(f).txtdato(0)->text(), "1.550,00");
    EXPECT_EQ(cajas(f).txtdato(18)->text(), "3.500,00");
    EXPECT_EQ(cajas(f).txtdato(19)->text(), "1.950,00");
    EXPECT_EQ(cajas(f).txtdato(12)->text(), "0,00");
    EXPECT_EQ(cajas(f).txtDato1(0)->text(), "1.950,00");

    // The taxpayer's side larger: the difference is the taxpayer's and nothing is to pay.
    escribirYSalir(cajas(f).txtdato(16), "5000");
    EXPECT_EQ(cajas(f).txtdato(0)->text(), "6.500,00");
    EXPECT_EQ(cajas(f).txtdato(12)->text(), "3.000,00");
    EXPECT_EQ(cajas(f).txtdato(19)->text(), "0,00");
    EXPECT_EQ(cajas(f).txtDato1(0)->text(), "0,00");
    EXPECT_TRUE(dialogs().mensajes().isEmpty()) << dialogs().ultimoMensaje().toStdString();
}

// The late-payment interest appears when the payment date is left, with the checks of that date.
TEST_F(CalculoFormularioTest, ElInteresSigueALaFechaDePago) {
    test::RegionalFijo regional;
    auto& f = confirmado();
    cajas(f).Option1(2)->click();  // "Pago": the capital is the user's
    ASSERT_EQ(cajas(f).SSTab1->currentIndex(), 2);
    struct Caso {
        const char* capital;
        const char* fecha;
        std::vector<const char*> mensajes;
        bool vuelve;
        const char* interes;
        const char* total;
    } casos[] = {
        {"1950", "15032024", {}, false, "5,15", "1.955,15"},
        {"1000", "21032024", {}, false, "6,60", "1.006,60"},
        {"1000", "11032024", {}, false, "0,00", "1.000,00"},  // on the due date
        {"1000",
         "08032024",
         {"La fecha debe ser mayor o igual a la actual"},
         true,
         "0,00",
         "1.000,00"},
        {"1000",
         "16032024",
         {"Fecha de vencimiento no debe ser sábado o domingo"},
         true,
         "3,30",
         "1.003,30"},
        {"1000", "30022024", {"Debe ingresar una fecha válida"}, true, "3,30", "1.003,30"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.fecha);
        f.modelo().tomarFechaPago(QString());  // a refused date of the case before is not left
        dialogs().limpiar();
        escribirYSalir(cajas(f).txtDato1(0), QString::fromLatin1(c.capital));
        tipear(cajas(f).txtfecha1, QString::fromLatin1(c.fecha));
        salir(cajas(f).txtfecha1);
        QStringList mensajes;
        for (const char* m : c.mensajes) mensajes << QString::fromUtf8(m);
        EXPECT_EQ(dialogs().mensajes(), mensajes);
        EXPECT_EQ(QApplication::focusWidget() == cajas(f).txtfecha1, c.vuelve);
        EXPECT_EQ(cajas(f).txtDato1(1)->text(), c.interes);
        EXPECT_EQ(cajas(f).txtDato1(2)->text(), c.total);
        EXPECT_EQ(cajas(f).txtImpDep->text(), c.total);
        EXPECT_EQ(cajas(f).txtfecha1->text(), QStringLiteral("%1/%2/%3")
                                                  .arg(QString::fromLatin1(c.fecha).left(2),
                                                       QString::fromLatin1(c.fecha).mid(2, 2),
                                                       QString::fromLatin1(c.fecha).right(4)));
    }
}

// With no capital to stand on, the payment date and "Recalcular" end at the interest: the
// amount typed as deposited stays, and no weekend message follows. The date is left by
// pressing "Recalcular", as a user does after typing it.
TEST_F(CalculoFormularioTest, SinCapitalElImporteADepositarQueda) {
    test::RegionalFijo regional;
    auto& f = confirmado();
    cajas(f).Option1(2)->click();
    ASSERT_EQ(cajas(f).txtDato1(0)->text(), "");
    escribirYSalir(cajas(f).txtImpDep, "500");
    ASSERT_EQ(cajas(f).txtImpDep->text(), "500,00");
    for (const char* fecha : {"21032024", "16032024"}) {  // the second one a Saturday
        SCOPED_TRACE(fecha);
        tipear(cajas(f).txtfecha1, QString::fromLatin1(fecha));
        QTest::mouseClick(cajas(f).cmdRecalcular, Qt::LeftButton);
        procesar();
        EXPECT_TRUE(dialogs().mensajes().isEmpty()) << dialogs().ultimoMensaje().toStdString();
        EXPECT_EQ(QApplication::focusWidget(), cajas(f).cmdRecalcular);
        EXPECT_EQ(cajas(f).txtImpDep->text(), "500,00");
        EXPECT_EQ(cajas(f).txtDato1(0)->text(), "");
        EXPECT_EQ(cajas(f).txtDato1(2)->text(), "");
    }
}

// The amount deposited is split over capital and interest; with no capital, over the
// substitute capital of 100.
TEST_F(CalculoFormularioTest, ElDepositoSeRepartePorCapitalEInteres) {
    test::RegionalFijo regional;
    struct Caso {
        const char* capital;
        const char* fecha;
        const char* deposito;
        bool conEnter;
        const char* capitalFinal;
        const char* interes;
        const char* total;
    } casos[] = {
        {"1000", "21032024", "503.30", false, "500,00", "3,30", "503,30"},
        {"1000", "21032024", "503.30", true, "500,00", "3,30", "503,30"},
        {"", "18032024", "500", false, "497,71", "2,29", "500,00"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.deposito);
        auto& f = confirmado();
        cajas(f).Option1(2)->click();
        if (*c.capital) escribirYSalir(cajas(f).txtDato1(0), QString::fromLatin1(c.capital));
        tipear(cajas(f).txtfecha1, QString::fromLatin1(c.fecha));
        salir(cajas(f).txtfecha1);
        tipear(cajas(f).txtImpDep, QString::fromLatin1(c.deposito));
        EXPECT_FALSE(f.modelo().importeEditado());
        if (c.conEnter) {
            QTest::keyClick(cajas(f).txtImpDep, Qt::Key_Return);
            procesar();
            EXPECT_EQ(QApplication::focusWidget(), cajas(f).cmdAceptar);
        } else {
            salir(cajas(f).txtImpDep);
        }
        EXPECT_EQ(cajas(f).txtDato1(0)->text(), c.capitalFinal);
        EXPECT_EQ(cajas(f).txtDato1(1)->text(), c.interes);
        EXPECT_EQ(cajas(f).txtDato1(2)->text(), c.total);
        EXPECT_EQ(cajas(f).txtImpDep->text(), c.total);
        EXPECT_TRUE(f.modelo().importeEditado());
        EXPECT_TRUE(dialogs().mensajes().isEmpty()) << dialogs().ultimoMensaje().toStdString();
        f.modelo().setHuboCambios(false);
        f.close();
    }
}

// "&Grabar" stops at the first failed check: its message, its tab and focus; nothing stored.
TEST_F(CalculoFormularioTest, LosChequeosDeGrabarConSuSolapaYFoco) {
    test::RegionalFijo regional;
    struct Caso {
        const char* nombre;
        std::function<void(frmIBG001&)> preparar;
        const char* mensaje;
        int solapa;        // -1: as it was
        const char* foco;  // "" : not moved by the check
    } casos[] = {
        {"11 líneas",
         [](frmIBG001& f) {
             std::vector<ibg001::FilaActividad> lineas(11);
             for (ibg001::FilaActividad& l : lineas) {
                 l.codigo = "T0002";
                 l.actividad = "OTRA";
                 l.alicuota = Importe::entero(1);
             }
             f.modelo().cargarLineas(lineas);
         },
         "El Número de Actividades no puede ser mayor a 10. \r\nverifique las actividades y "
         "borre las que no correspondan. ",
         -1, ""},
        {"sin fecha de pago", [](frmIBG001&) {}, "Debe ingresar una Fecha válida en Fecha de pago",
         2, "txtfecha1"},
        {"total no gravado",
         [](frmIBG001& f) {
             f.modelo().tomarFechaPago("15/03/2024");
             f.modelo().tomar(ibg001::Caja::TotalIngrNGrav, "1,2,3");
         },
         "Debe ingresar un número válido en Total Ing. no Gravados", -1, ""},
        {"saldo",
         [](frmIBG001& f) {
             f.modelo().tomarFechaPago("15/03/2024");
             f.modelo().tomarSaldo(7, "abc");
         },
         "Debe ingresar un número válido en los campos de la solapa Deteminación del saldo a "
         "pagar ",
         -1, ""},
        {"cheque sin número",
         [](frmIBG001& f) {
             f.modelo().tomarFechaPago("15/03/2024");
             cajas(f).Option5->click();
             f.modelo().tomarCheque(0, "   ");
         },
         "Debe ingresar el número de cheque", 2, "txtDato1_3"},
        {"cheque sin banco",
         [](frmIBG001& f) {
             f.modelo().tomarFechaPago("15/03/2024");
             cajas(f).Option5->click();
             f.modelo().tomarCheque(0, "123");
         },
         "Debe ingresar el Banco", 2, "txtDato1_4"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        dialogs().limpiar();
        auto& f = confirmado();
        c.preparar(f);
        cajas(f).SSTab1->setCurrentIndex(2);
        QTest::mouseClick(cajas(f).cmdAceptar, Qt::LeftButton);
        procesar();
        ASSERT_FALSE(dialogs().mensajes().isEmpty());
        EXPECT_EQ(dialogs().mensajes().back(), QString::fromUtf8(c.mensaje));
        EXPECT_EQ(dialogs().preguntas().back().icono, Icono::Critico);
        EXPECT_FALSE(dialogs().mensajes().contains("Desea Imprimir el Formulario?"));
        if (c.solapa >= 0) {
            EXPECT_EQ(cajas(f).SSTab1->currentIndex(), c.solapa);
        }
        if (*c.foco) {
            ASSERT_NE(QApplication::focusWidget(), nullptr);
            EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::fromLatin1(c.foco));
        }
        EXPECT_FALSE(f.Grabado);
        EXPECT_EQ(f.ModoDeclaracion(), 0);
        f.modelo().setHuboCambios(false);
        f.close();
        EXPECT_FALSE(existe(f.IdDeclaracion));  // the provisional row still goes at closing
    }
}

// The due date of a return being modified is checked first among the dates.
TEST_F(CalculoFormularioTest, UnaModificacionSinVencimientoNoSeGraba) {
    test::RegionalFijo regional;
    const auto id =
        std::int32_t(test::guardarDeclaracion(db(), idCP01_, test::Operacion::DeclaracionYPago));
    auto& f = abrir(2, id);
    f.modelo().tomarFechaVto("31/02/2024");
    f.modelo().tomarFechaPago("__/__/____");
    cajas(f).SSTab1->setCurrentIndex(2);
    QTest::mouseClick(cajas(f).cmdAceptar, Qt::LeftButton);
    procesar();
    EXPECT_EQ(dialogs().mensajes(), QStringList{"Debe ingresar una Fecha válida en Fecha Vto"});
    EXPECT_EQ(QApplication::focusWidget(), cajas(f).txtFechaVto);
    EXPECT_FALSE(f.Grabado);
}

// What is stored is the number each box and cell holds; a database failure inside the save
// stores nothing, keeps the form as it was and asks no print question.
TEST_F(CalculoFormularioTest, GrabarGuardaLosNumerosYUnaFallaNoDejaNada) {
    test::RegionalFijo regional;
    auto& f = confirmado();
    celda(1, kAlic, "3");
    celda(1, kBase, "333.33");
    dejarGrilla();
    cajas(f).SSTab1->setCurrentIndex(1);
    escribirYSalir(cajas(f).txtdato(13), "1234.5");
    cajas(f).SSTab1->setCurrentIndex(2);
    escribirYSalir(cajas(f).txtfecha1, "15032024");
    const QString capital = cajas(f).txtDato1(0)->text();
    ASSERT_FALSE(capital.isEmpty());
    f.modelo().setHuboCambios(true);
    const std::int32_t id = f.IdDeclaracion;

    auto leer = [&](const char* columna) {
        Statement s = db().prepare(
            QStringLiteral("SELECT %1 FROM Form_Zup3 WHERE Zup_ID = ?1").arg(nombreSql(columna)));
        s.bind(1, std::int64_t(id));
        s.step();
        return s.optInteger(0);
    };
    auto lineaImpuesto = [&] {
        Statement s = db().prepare(
            "SELECT ZupAct_Impuesto FROM Form_Zup3_Act WHERE Zup_ID = ?1 AND ZupAct_Codigo = "
            "'T0002'");
        s.bind(1, std::int64_t(id));
        return s.step() ? s.optInteger(0) : std::nullopt;
    };

    const auto saldoAntes = leer(col::Zup_Saldo_Contrib);
    const auto lineaAntes = lineaImpuesto();
    cajas(f).SSDBGrid1->setFilaActual(2);
    db().exec(
        "CREATE TEMP TRIGGER falla BEFORE INSERT ON Form_Zup3_Act "
        "BEGIN SELECT RAISE(ABORT, 'disco lleno'); END;");
    QTest::mouseClick(cajas(f).cmdAceptar, Qt::LeftButton);
    procesar();
    EXPECT_EQ(dialogs().mensajes(),
              QStringList{"No se pudo grabar la declaración; no se guardó ningún cambio."});
    EXPECT_FALSE(f.Grabado);
    EXPECT_EQ(f.ModoDeclaracion(), 0);
    EXPECT_TRUE(f.HuboCambios());
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(cajas(f).txtdato(13)->text(), "1.234,50");
    EXPECT_EQ(cajas(f).txtDato1(0)->text(), capital);
    EXPECT_EQ(cajas(f).SSDBGrid1->valor(1, kBase), "333,33");
    EXPECT_EQ(cajas(f).SSDBGrid1->filaActual(), 2);
    EXPECT_EQ(leer(col::Zup_Provisional), std::optional<std::int64_t>(1));
    EXPECT_EQ(leer(col::Zup_Saldo_Contrib), saldoAntes);
    EXPECT_EQ(lineaImpuesto(), lineaAntes);
    EXPECT_EQ(test::filasDe(db(), tabla::Form_Zup3_Act, id), 10);

    db().exec("DROP TRIGGER falla;");
    dialogs().limpiar();
    dialogs().responder(Respuesta::No);
    QTest::mouseClick(cajas(f).cmdAceptar, Qt::LeftButton);
    procesar();
    EXPECT_EQ(dialogs().mensajes(), QStringList{"Desea Imprimir el Formulario?"});
    const test::Pregunta& p = dialogs().preguntas().back();
    EXPECT_EQ(p.botones, Botones::SiNo);
    EXPECT_EQ(p.icono, Icono::Pregunta);
    EXPECT_EQ(p.titulo, Titulo(QStringLiteral("Formulario")));
    EXPECT_TRUE(f.Grabado);
    EXPECT_EQ(f.ModoDeclaracion(), 2);
    // The header stays as the new advance's confirmation left it, saved or not.
    f.HabilitarControles();
    EXPECT_FALSE(cajas(f).txtPeriodo->isEnabled());
    EXPECT_FALSE(cajas(f).txtFechaVto->isEnabled());
    EXPECT_FALSE(f.HuboCambios());
    EXPECT_EQ(cajas(f).SSDBGrid1->filaActual(), 0);  // the save leaves the grid on its first line
    EXPECT_EQ(f.IdDeclaracion, id);
    EXPECT_EQ(leer(col::Zup_Provisional), std::optional<std::int64_t>(0));
    EXPECT_EQ(leer(col::Zup_Saldo_Contrib), Importe::de("1234.50").unidades());
    EXPECT_EQ(leer(col::Zup_TotalImpuesto), Importe::de("10").unidades());  // 9,9999
    EXPECT_EQ(lineaImpuesto(), Importe::de("10").unidades());
    EXPECT_EQ(leer(col::Zup_Saldo_QIV), Importe::leer(capital)->unidades());

    // Saved again: the same row, the question again; closing keeps it.
    dialogs().limpiar();
    dialogs().responder(Respuesta::No);
    QTest::mouseClick(cajas(f).cmdAceptar, Qt::LeftButton);
    procesar();
    EXPECT_EQ(dialogs().mensajes(), QStringList{"Desea Imprimir el Formulario?"});
    EXPECT_EQ(f.IdDeclaracion, id);
    EXPECT_EQ(test::filasDe(db(), tabla::Form_Zup3_Act, id), 10);
    f.close();
    EXPECT_FALSE(f.isVisible());
    EXPECT_TRUE(existe(id));
}

// A stored name holding a tab stays in its own cell: the rate and the base after it keep their
// columns on the screen and in the stored line.
TEST_F(CalculoFormularioTest, UnNombreConTabulacionQuedaEnSuCelda) {
    test::RegionalFijo regional;
    test::insertarFila(db(), tabla::Nomencla,
                       {{col::CODIGO, test::txt("T0004")},
                        {col::ACTIVIDAD, test::txt("CON\tTABULACION")},
                        {col::ALICUOTA, test::imp("2")}});
    test::insertarFila(db(), tabla::CP01_Actividades,
                       {{col::Cuit, test::txt(test::kCuitDePrueba)},
                        {col::Id_actividad, test::txt("T0004")},
                        {col::FechaInicio, test::txt("2000-01-01")},
                        {col::Exento, Valor(std::int64_t(0))}});
    auto& f = confirmado();
    Grilla* g = cajas(f).SSDBGrid1;
    ASSERT_EQ(g->cantidadFilas(), 4);
    EXPECT_EQ(g->valor(3, 0), "T0004");
    EXPECT_EQ(g->valor(3, 1), "CON\tTABULACION");
    EXPECT_EQ(g->texto(3, kAlic), "2,00");
    EXPECT_EQ(g->valor(3, kBase), "");
    celda(3, kBase, "100");
    EXPECT_EQ(g->texto(3, kImpuesto), "2,00");
    dejarGrilla();
    cajas(f).SSTab1->setCurrentIndex(2);
    escribirYSalir(cajas(f).txtfecha1, "15032024");
    dialogs().limpiar();
    dialogs().responder(Respuesta::No);
    QTest::mouseClick(cajas(f).cmdAceptar, Qt::LeftButton);
    procesar();
    ASSERT_EQ(dialogs().mensajes(), QStringList{"Desea Imprimir el Formulario?"});

    Statement st = db().prepare(
        "SELECT ZupAct_Denominacion, ZupAct_Alicuota, ZupAct_BaseImp FROM Form_Zup3_Act "
        "WHERE Zup_ID = ?1 AND ZupAct_Codigo = 'T0004'");
    st.bind(1, std::int64_t(f.IdDeclaracion));
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.text(0), "CON\tTABULACION");
    EXPECT_EQ(st.optInteger(1), Importe::de("2").unidades());
    EXPECT_EQ(st.optInteger(2), Importe::de("100").unidades());
}

// Every column of the rows a statement selects for the return ?1, as "column=value" texts,
// leaving out the column `sin` (a line's own id, which a save renumbers).
QStringList filasCompletas(Database& db, const char* sql, std::int32_t id, const char* sin = "") {
    Statement st = db.prepare(sql);
    st.bind(1, std::int64_t(id));
    QStringList filas;
    while (st.step()) {
        QStringList columnas;
        for (int i = 0; i < st.columnCount(); ++i) {
            if (st.columnName(i) == QLatin1String(sin)) continue;
            const Valor v = st.valor(i);
            QString texto = QStringLiteral("NULL");
            if (const auto* n = std::get_if<std::int64_t>(&v)) texto = QString::number(*n);
            if (const auto* t = std::get_if<QString>(&v)) texto = '"' + *t + '"';
            if (const auto* b = std::get_if<QByteArray>(&v))
                texto = QString::fromLatin1(b->toHex());
            columnas << st.columnName(i) + '=' + texto;
        }
        filas << columnas.join(QLatin1Char('|'));
    }
    return filas;
}

// A stored return opened to modify it and saved without a change is stored exactly as it was:
// every column of its row, and its ten lines in their order.
TEST_F(CalculoFormularioTest, ModificarYGrabarSinCambiosDejaLaDeclaracionIgual) {
    test::RegionalFijo regional;
    auto& f = confirmado();
    celda(0, kBase, "1000");
    celda(0, kBonif, "5");
    celda(1, kBase, "333.33");
    celda(2, kBase, "200");
    dejarGrilla();
    cajas(f).SSTab1->setCurrentIndex(1);
    escribirYSalir(cajas(f).txtdato(13), "12.5");
    escribirYSalir(cajas(f).txtdato(16), "3");
    cajas(f).SSTab1->setCurrentIndex(2);
    escribirYSalir(cajas(f).txtfecha1, "15032024");
    cajas(f).Option5->click();
    escribirYSalir(cajas(f).txtDato1(3), "123456");
    escribirYSalir(cajas(f).txtDato1(4), "BANCO NACION");
    escribirYSalir(cajas(f).txtDato1(5), "CENTRO");
    dialogs().responder(Respuesta::No);  // "Desea Imprimir el Formulario?"
    QTest::mouseClick(cajas(f).cmdAceptar, Qt::LeftButton);
    procesar();
    ASSERT_EQ(dialogs().mensajes(), QStringList{"Desea Imprimir el Formulario?"});
    const std::int32_t id = f.IdDeclaracion;
    f.close();

    const char* kFila = "SELECT * FROM Form_Zup3 WHERE Zup_ID = ?1";
    const char* kLineas = "SELECT * FROM Form_Zup3_Act WHERE Zup_ID = ?1 ORDER BY ZupAct_ID";
    const QStringList fila = filasCompletas(db(), kFila, id);
    const QStringList lineas = filasCompletas(db(), kLineas, id, "ZupAct_ID");
    ASSERT_EQ(fila.size(), 1);
    ASSERT_EQ(lineas.size(), 10);

    dialogs().limpiar();
    auto& m = abrir(2, id);
    EXPECT_FALSE(m.HuboCambios());
    cajas(m).SSTab1->setCurrentIndex(2);
    dialogs().responder(Respuesta::No);
    QTest::mouseClick(cajas(m).cmdAceptar, Qt::LeftButton);
    procesar();
    ASSERT_EQ(dialogs().mensajes(), QStringList{"Desea Imprimir el Formulario?"});
    m.close();
    // The save takes the return to its next version; nothing else changes.
    QStringList esperada = fila;
    esperada[0].replace(QStringLiteral("|Zup_Version=1|"), QStringLiteral("|Zup_Version=2|"));
    EXPECT_EQ(filasCompletas(db(), kFila, id), esperada);
    EXPECT_EQ(filasCompletas(db(), kLineas, id, "ZupAct_ID"), lineas);
}

// Tabs, line breaks and NULs pasted into the cheque's boxes are dropped, not stored.
TEST_F(CalculoFormularioTest, LoPegadoEnElChequeSeGuardaSinCaracteresDeControl) {
    test::RegionalFijo regional;
    auto& f = confirmado();
    cajas(f).SSTab1->setCurrentIndex(2);
    escribirYSalir(cajas(f).txtfecha1, "15032024");
    cajas(f).Option5->click();
    const struct {
        int caja;
        QString pegado, queda;
    } casos[] = {
        {3, QStringLiteral("12\t34") + QChar(u'\0'), QStringLiteral("1234")},
        {4, QStringLiteral("BANCO\r\nNACION"), QStringLiteral("BANCONACION")},
        {5, QChar(u'\0') + QStringLiteral("CENTRO\n"), QStringLiteral("CENTRO")},
    };
    for (const auto& c : casos) {
        cajas(f).txtDato1(c.caja)->setFocus();
        procesar();
        pegar(c.pegado);
        EXPECT_EQ(cajas(f).txtDato1(c.caja)->text(), c.queda) << c.caja;
    }
    dialogs().responder(Respuesta::No);
    QTest::mouseClick(cajas(f).cmdAceptar, Qt::LeftButton);
    procesar();
    ASSERT_EQ(dialogs().mensajes(), QStringList{"Desea Imprimir el Formulario?"});
    Statement st = db().prepare(
        "SELECT Zup_NroCheque, Zup_CBanco, Zup_Sucursal FROM Form_Zup3 WHERE Zup_ID = ?1");
    st.bind(1, std::int64_t(f.IdDeclaracion));
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.text(0), "1234");
    EXPECT_EQ(st.text(1), "BANCONACION");
    EXPECT_EQ(st.text(2), "CENTRO");
}

// "&Borrar Acitvidad": asked first, only on the first tab; the totals drop by the line. Its
// mnemonic takes an open cell's value through the cell's rules first.
TEST_F(CalculoFormularioTest, BorrarUnaActividad) {
    test::RegionalFijo regional;
    auto& f = confirmado();
    celda(0, kBase, "1000");
    celda(1, kBase, "500");
    dejarGrilla();
    EXPECT_EQ(cajas(f).txtTotalImp->text(), "40,00");

    cajas(f).SSTab1->setCurrentIndex(1);
    dialogs().limpiar();
    QTest::mouseClick(cajas(f).cmdBorrar, Qt::LeftButton);
    EXPECT_TRUE(dialogs().preguntas().empty());

    cajas(f).SSTab1->setCurrentIndex(0);
    dialogs().responder(Respuesta::No);
    cajas(f).SSDBGrid1->setFilaActual(0);
    QTest::mouseClick(cajas(f).cmdBorrar, Qt::LeftButton);
    ASSERT_EQ(dialogs().mensajes(), QStringList{"Esta seguro que quiere borrar la actividad?"});
    EXPECT_EQ(dialogs().preguntas().back().icono, Icono::Pregunta);
    EXPECT_EQ(cajas(f).SSDBGrid1->cantidadFilas(), 3);

    // A rate being typed when the mnemonic is pressed goes through its rule first; refused, the
    // command does not act.
    dialogs().limpiar();
    f.modelo().setHuboCambios(false);
    cajas(f).SSDBGrid1->setFilaActual(0);
    cajas(f).SSDBGrid1->setColumnaActual(kAlic);
    cajas(f).SSDBGrid1->setFocus();
    procesar();
    for (const char* c : {"2", "5"}) QTest::keyClicks(QApplication::focusWidget(), c);
    ASSERT_TRUE(cajas(f).SSDBGrid1->editando());
    test::mnemonico(QApplication::focusWidget(), Qt::Key_B);
    EXPECT_EQ(dialogs().mensajes(), QStringList{"La Alicuota no debe mayor a 20"});
    EXPECT_EQ(cajas(f).SSDBGrid1->valor(0, kAlic), "");
    EXPECT_EQ(cajas(f).SSDBGrid1->cantidadFilas(), 3);
    dialogs().limpiar();
    dialogs().responder(Respuesta::Si);
    test::mnemonico(QApplication::focusWidget(), Qt::Key_B);
    EXPECT_EQ(dialogs().mensajes(), QStringList{"Esta seguro que quiere borrar la actividad?"});
    ASSERT_EQ(cajas(f).SSDBGrid1->cantidadFilas(), 2);
    EXPECT_EQ(cajas(f).SSDBGrid1->valor(0, 0), "T0002");
    EXPECT_EQ(cajas(f).txtTotalImp->text(), "5,00");
    EXPECT_EQ(cajas(f).txtTotIngeGrav->text(), "500,00");
    EXPECT_TRUE(f.HuboCambios());
}

}  // namespace
}  // namespace orve
