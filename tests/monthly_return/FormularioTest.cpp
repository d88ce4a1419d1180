/*
 * Tests drive the IBG001 advance form through its Qt widgets and a test database. Each test opens
 * the form in a mode: 0 for a new advance, 1 for a new correction built from a saved return, 2 to
 * modify and 3 to consult. It then types, clicks or sets model values and checks the widgets, the
 * change and confirmation flags, the rows in Form_Zup3 and its related tables, and the messages
 * recorded by dialogs(). The answers to questions must be queued with dialogs().responder before
 * the action that asks them. Tests that loop over cases call dialogs().limpiar between cases.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTabBar>

#include "monthly_return/DeclaracionesDePrueba.h"
#include "monthly_return/FormularioAbierto.h"
#include "monthly_return/frmIBG001.h"
#include "platform/Instalacion.h"
#include "support/Encuadre.h"
#include "support/Harness.h"
#include "support/Instalado.h"
#include "widgets/Grilla.h"

namespace orve {
namespace {

using test::Retorno;

// Fixture helpers shared by every test: typing with real focus changes, a fully confirmed new
// advance, and row counts read straight from the database.
class FormularioTest : public test::FormularioDePrueba {
  protected:
    // Types into a box after giving it the focus.
    void tipear(QWidget* caja, const QString& texto) {
        // The focus goes in first and pending events run before any key is sent, so the box's
        // focus-in handling has finished when the first key arrives.
        caja->setFocus();
        procesar();
        QTest::keyClicks(caja, texto);
    }
    // A new advance with its header typed and confirmed.
    frmIBG001& confirmado() {
        // Mode 0 with id 0 is a new advance. The period and the due date are typed like a user
        // would, and the focus then moves to the button, which leaves the date box and runs its
        // check before the click. The helper does not assert that the confirmation worked:
        // UnaProvisoriaQueNoSePuedeGrabar relies on a failed save still returning the form.
        auto& f = abrir(0);
        tipear(cajas(f).txtPeriodo, "200503");
        // The eight digits fill the 99/99/9999 mask and show as 11/04/2005.
        tipear(cajas(f).txtFechaVto, "11042005");
        cajas(f).cmdConfirmar->setFocus();
        procesar();
        EXPECT_TRUE(cajas(f).cmdConfirmar->isEnabled());
        QTest::mouseClick(cajas(f).cmdConfirmar, Qt::LeftButton);
        return f;
    }
    void procesar() { test::procesarEventos(); }
    // Counts every row in Form_Zup3, of any declaration, so callers compare a count taken before
    // an action with one taken after it.
    int declaraciones() {
        Statement s = db().prepare("SELECT COUNT(*) FROM Form_Zup3");
        s.step();
        return int(s.integer(0));
    }
    // True when at least one Form_Zup3 row carries this declaration id.
    bool existe(std::int32_t id) { return test::filasDe(db(), tabla::Form_Zup3, id) > 0; }
};

// Clicks a button on its caption: an option's click area is its mark and its text only.
void pulsar(QAbstractButton* b) {
    // x = 6 falls on the indicator whatever the caption's width. The vertical centre keeps the
    // click inside for any height.
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
}

// Where each control lives: -1 the header or the bottom row, else its tab.
int solapaDe(frmIBG001& f, QWidget* w) {
    // Returns the first tab whose page contains the widget. A widget outside all three pages gives
    // -1.
    for (int i = 0; i < cajas(f).SSTab1->count(); ++i)
        if (cajas(f).SSTab1->widget(i)->isAncestorOf(w)) return i;
    return -1;
}

// Checks each button's object name, its exact caption with mnemonic and the tab that holds it,
// plus tooltips, frame titles, the procedure-type combo and the tab captions.
TEST_F(FormularioTest, CadaControlConSuNombreTextoYLugar) {
    auto& f = abrir(0);
    EXPECT_EQ(f.windowTitle(), "IBG001");
    struct Control {
        const char* nombre;
        const char* texto;  // a button's or an option's caption
        int solapa;
    } controles[] = {
        {"Option1_0", "Declaración Jurada y Pago", -1},
        {"Option1_1", "Declaración Jurada", -1},
        {"Option1_2", "Pago", -1},
        {"cmdConfirmar", "&Confimar", -1},
        {"cmdRetenciones", "&Retenciones", 1},
        {"cmdPercepciones", "&Percepciones", 1},
        {"cmdAceptar1", "&Grabar", 1},
        {"cmdRecalcular", "Recalcular", 2},
        {"Option4", "Efectivo", 2},
        {"Option5", "Cheque", 2},
        {"cmdAceptar", "&Grabar", 2},
        {"cmdUtilidades", "", -1},
        {"cmdBorrar", "&Borrar Acitvidad", -1},
        {"Cmd_Aceptar", "&Salir", -1},
    };
    // An ASSERT is used because a missing name would leave b null for the lines after it.
    for (const Control& c : controles) {
        auto* b = test::hijo<QAbstractButton>(&f, QString::fromLatin1(c.nombre));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->text(), QString::fromUtf8(c.texto)) << c.nombre;
        EXPECT_EQ(solapaDe(f, b), c.solapa) << c.nombre;
    }
    EXPECT_EQ(cajas(f).cmdUtilidades->toolTip(), "Utilidades");
    EXPECT_EQ(cajas(f).cmdBorrar->toolTip(), "Borra las actividades");
    EXPECT_EQ(cajas(f).Cmd_Aceptar->toolTip(), "Salir del Formmulario CP01");
    EXPECT_EQ(cajas(f).FrameOperacion->title(), "Operación");
    EXPECT_EQ(cajas(f).FrameFormaPago->title(), "Forma de Pago");
    // The combo's item data, 0 and 1, are the values the tests pass to SeleccionarTipoTramite.
    ASSERT_EQ(cajas(f).cbTipoTram->count(), 2);
    EXPECT_EQ(cajas(f).cbTipoTram->itemText(0), "Anticipo");
    EXPECT_EQ(cajas(f).cbTipoTram->itemData(0).toInt(), 0);
    EXPECT_EQ(cajas(f).cbTipoTram->itemText(1), "Rectificativa");
    EXPECT_EQ(cajas(f).cbTipoTram->itemData(1).toInt(), 1);
    // The captions with their mnemonics (L, D, I: letters no button of the form takes).
    const QStringList solapas{"&Liquidación de impuesto",
                              "&Determinación del saldo del impuesto a ingresar",
                              "     Determinación del &importe a ingresar"};
    // The activity grid sits on tab 0 and the payment date on tab 2, which the later tests rely on
    // when they switch tabs.
    ASSERT_EQ(cajas(f).SSTab1->count(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(cajas(f).SSTab1->tabText(i), solapas[i]);
    EXPECT_EQ(solapaDe(f, cajas(f).SSDBGrid1), 0);
    EXPECT_EQ(solapaDe(f, cajas(f).txtfecha1), 2);
}

// Each box is checked for its length limit, its alignment and its tab. A box is enabled exactly
// when its limit is above 0, and the limit is measured by typing 40 ones and counting how many
// stay.
TEST_F(FormularioTest, LasCajasConSusLimitesAlineacionYSolapa) {
    auto& f = abrir(0);
    // Without cash switched to cheque, txtDato1_3 to _5 are disabled, and their limits of 20 and
    // 30 could not be typed.
    cajas(f).Option5->click();  // the cheque boxes take typing
    struct Caja {
        const char* nombre;
        int largo;  // 0: display only (disabled)
        bool derecha;
        int solapa;
    } casos[] = {
        {"txtApelNom", 0, false, -1},       {"txtNumEmp", 0, false, -1},
        {"txtCuit", 0, false, -1},          {"txtNroInsc", 0, false, -1},
        {"txtPeriodo", 6, false, -1},       {"txtTotIngeGrav", 10, true, 0},
        {"txtTotalIngrNGrav", 10, true, 0}, {"txtTotalExt", 10, true, 0},
        {"txtTotalImp", 0, true, 0},        {"txtMinComp", 10, true, 0},
        {"txtBoniImpCalc", 0, true, 0},     {"txtBonMin", 10, true, 0},
        {"txtdato_13", 10, true, 1},        {"txtdato_16", 10, true, 1},
        {"txtDato1_0", 10, true, 2},        {"txtDato1_1", 0, true, 2},
        {"txtDato1_2", 0, true, 2},         {"txtDato1_3", 20, false, 2},
        {"txtDato1_4", 30, false, 2},       {"txtDato1_5", 30, false, 2},
        {"txtImpDep", 10, true, 2},
    };
    for (const Caja& c : casos) {
        auto* caja = test::hijo<QLineEdit>(&f, QString::fromLatin1(c.nombre));
        ASSERT_NE(caja, nullptr);
        // Every box with a limit of 0 must be disabled, and every box with a limit must be
        // enabled.
        EXPECT_EQ(caja->isEnabled(), c.largo > 0) << c.nombre;
        EXPECT_EQ(bool(caja->alignment() & Qt::AlignRight), c.derecha) << c.nombre;
        EXPECT_EQ(solapaDe(f, caja), c.solapa) << c.nombre;
        if (c.largo == 0) continue;
        // The tabs are hidden on a new, unconfirmed advance. Showing them and selecting the box's
        // tab lets it take the focus and the keys.
        cajas(f).SSTab1->setVisible(true);
        if (c.solapa >= 0) cajas(f).SSTab1->setCurrentIndex(c.solapa);
        caja->clear();  // a tab change writes the computed boxes
        tipear(caja, QString(40, QLatin1Char('1')));
        // For example, txtPeriodo keeps "111111" (6) and txtDato1_4 keeps 30 ones.
        EXPECT_EQ(caja->text(), QString(c.largo, QLatin1Char('1'))) << c.nombre;
    }
    // The per-line boxes run from 0 to 19 with no index 15. All of them are right-aligned on tab
    // 1, and only 13 and 16 take typing.
    for (int i = 0; i < 20; ++i) {
        if (i == 15) {
            EXPECT_EQ(f.findChild<QLineEdit*>("txtdato_15"), nullptr);
            continue;
        }
        ASSERT_NE(cajas(f).txtdato(i), nullptr) << i;
        EXPECT_EQ(cajas(f).txtdato(i)->objectName(), QStringLiteral("txtdato_%1").arg(i));
        EXPECT_EQ(solapaDe(f, cajas(f).txtdato(i)), 1) << i;
        EXPECT_EQ(cajas(f).txtdato(i)->isEnabled(), i == 13 || i == 16) << i;
        EXPECT_TRUE(cajas(f).txtdato(i)->alignment() & Qt::AlignRight) << i;
    }
    // Box 3 exists but is hidden.
    EXPECT_TRUE(cajas(f).txtdato(3)->isHidden());
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(cajas(f).txtDato1(i)->objectName(), QStringLiteral("txtDato1_%1").arg(i));
    // Both date boxes use the same mask, and when empty they show its placeholders.
    for (MaskedEdit* m : {cajas(f).txtFechaVto, cajas(f).txtfecha1}) {
        EXPECT_EQ(m->mask(), "99/99/9999");
        EXPECT_EQ(m->text(), "__/__/____");
    }
    // The period has no mask. Its six digits come from its length limit and its digit filter.
    EXPECT_FALSE(cajas(f).txtPeriodo->maskActive());
}

// A model value longer than the box's limit of 10 is shown whole. A key that would lengthen it
// further is refused, and backspace can still remove a character. Here 12 characters stay at 12
// after typing "5", then drop to 11.
TEST_F(FormularioTest, UnImporteMasLargoQueSuCajaQuedaEnteroYSePuedeAcortar) {
    auto& f = confirmado();
    cajas(f).SSTab1->setCurrentIndex(0);
    f.modelo().tomar(ibg001::Caja::TotIngeGrav, "1.234.567,89");
    EXPECT_EQ(cajas(f).txtTotIngeGrav->text(), "1.234.567,89");
    tipear(cajas(f).txtTotIngeGrav, "5");
    EXPECT_EQ(cajas(f).txtTotIngeGrav->text(), "1.234.567,89");
    QTest::keyClick(cajas(f).txtTotIngeGrav, Qt::Key_Backspace);
    EXPECT_EQ(cajas(f).txtTotIngeGrav->text(), "1.234.567,8");
    // A display-only box also shows a 13-character amount uncut.
    f.modelo().tomar(ibg001::Caja::TotalImp, "12.345.678,90");
    EXPECT_EQ(cajas(f).txtTotalImp->text(), "12.345.678,90");
}

// Checks each grid column's title, whether it is locked, its length limit, its number format, its
// alignment, whether it is a checkbox and whether it is visible, against the table's order.
TEST_F(FormularioTest, LaGrillaDeActividadesConSusNueveColumnas) {
    auto& f = abrir(0);
    struct Columna {
        const char* titulo;
        bool editable;
        int largo;
        bool importe;
        bool derecha;
    } columnas[] = {
        {"CodActividad", false, 0, false, false}, {"Actividad", false, 0, false, false},
        {"Unidades", false, 0, false, true},      {"Alic.", true, 5, true, true},
        {"Base Imp.", true, 10, true, true},      {"Impuesto", false, 0, true, true},
        {"Bonif.", true, 10, true, true},         {"Imp. Neto", false, 0, true, true},
        {"Exento", false, 0, false, false},
    };
    ASSERT_EQ(cajas(f).SSDBGrid1->cantidadColumnas(), 9);
    for (int i = 0; i < 9; ++i) {
        const ColumnaGrilla c = cajas(f).SSDBGrid1->columna(i);
        EXPECT_EQ(c.titulo, QString::fromUtf8(columnas[i].titulo)) << i;
        EXPECT_EQ(!c.bloqueada, columnas[i].editable) << i;
        EXPECT_EQ(c.largoMaximo, columnas[i].largo) << i;
        // Only the five amount columns carry a format. The rest have an empty one.
        EXPECT_EQ(c.formato, columnas[i].importe ? "##,##0.00" : "") << i;
        EXPECT_EQ(bool(c.alineacion & Qt::AlignRight), columnas[i].derecha) << i;
        // Only the last column, Exento, is a checkbox.
        EXPECT_EQ(c.casilla, i == 8) << i;
        EXPECT_TRUE(c.visible) << i;
    }
}

// A new advance shows the taxpayer's header, cash payment and "Declaración Jurada y Pago". It
// keeps the tabs and "&Salir" hidden and the confirm button disabled until the header is complete.
TEST_F(FormularioTest, UnAnticipoNuevoAbreSoloConSuCabecera) {
    auto& f = abrir(0);
    EXPECT_EQ(cajas(f).txtApelNom->text(), "TAMBRILO SA");
    EXPECT_EQ(cajas(f).txtCuit->text(), test::kCuitDePrueba);
    EXPECT_EQ(cajas(f).txtNroInsc->text(), "1234567");
    EXPECT_FALSE(cajas(f).SSTab1->isVisible());
    EXPECT_FALSE(cajas(f).Cmd_Aceptar->isVisible());
    // The hidden tab widget already points at tab 2.
    EXPECT_EQ(cajas(f).SSTab1->currentIndex(), 2);
    EXPECT_TRUE(cajas(f).Option1(0)->isChecked());
    EXPECT_TRUE(cajas(f).Option4->isChecked());
    for (int i = 3; i < 6; ++i) EXPECT_FALSE(cajas(f).txtDato1(i)->isEnabled()) << i;
    EXPECT_EQ(cajas(f).cbTipoTram->currentText(), "Anticipo");
    EXPECT_FALSE(cajas(f).cbTipoTram->isEnabled());
    EXPECT_TRUE(cajas(f).txtPeriodo->isEnabled());
    EXPECT_FALSE(cajas(f).cmdConfirmar->isEnabled());
    EXPECT_FALSE(f.HuboCambios() || f.Grabado || f.Confirmado || f.modelo().importeEditado());
    // With the tabs hidden the window stays under 400 pixels. LaConfirmacionGuardaLaProvisoria
    // checks that it grows past 400 once confirmed.
    EXPECT_LT(f.height(), 400);
}

// A new advance opens in its period box: the period typed at once goes there.
TEST_F(FormularioTest, UnAnticipoNuevoAbreEnElPeriodo) {
    auto& f = abrir(0);
    EXPECT_EQ(QApplication::focusWidget(), cajas(f).txtPeriodo);
    QTest::keyClicks(QApplication::focusWidget(), "202402");
    EXPECT_EQ(cajas(f).txtPeriodo->text(), "202402");
}

// Each case sets the type, the period and the due date through the model, so no case depends on
// the one before it. A type of -1, an empty period, a missing day or an unfilled mask each keep
// the button disabled.
TEST_F(FormularioTest, ConfimarSeHabilitaConLaCabeceraCompleta) {
    auto& f = abrir(0);
    struct Caso {
        int tipo;
        const char* periodo;
        const char* vto;
        bool habilitado;
    } casos[] = {
        {0, "200503", "11/04/2005", true},  {-1, "200503", "11/04/2005", false},
        {0, "", "11/04/2005", false},       {0, "20050", "11/04/2005", true},
        {0, "200503", "31/04/2005", false}, {0, "200503", "__/__/____", false},
        {1, "200503", "11/04/2005", true},
    };
    for (const Caso& c : casos) {
        f.SeleccionarTipoTramite(c.tipo);
        f.modelo().setPeriodo(QString::fromLatin1(c.periodo));
        f.modelo().tomarFechaVto(QString::fromLatin1(c.vto));
        EXPECT_EQ(cajas(f).cmdConfirmar->isEnabled(), c.habilitado) << c.tipo << c.periodo << c.vto;
    }
}

// Only digits reach the period box. From "2a0.0,5-03x9" the digits are 2005039, and the limit of 6
// leaves "200503".
TEST_F(FormularioTest, ElPeriodoSoloTomaDigitosYEnterPasaAlVencimiento) {
    auto& f = abrir(0);
    tipear(cajas(f).txtPeriodo, "2a0.0,5-03x9");
    EXPECT_EQ(cajas(f).txtPeriodo->text(), "200503");
    // Return in the period box moves the focus to the due date.
    QTest::keyClick(cajas(f).txtPeriodo, Qt::Key_Return);
    procesar();
    EXPECT_EQ(QApplication::focusWidget(), cajas(f).txtFechaVto);
    EXPECT_EQ(cajas(f).txtPeriodo->text(), "200503");
    EXPECT_FALSE(f.HuboCambios());  // keys in the period box do not count as changes
    tipear(cajas(f).txtFechaVto, "11042005");
    // Keys in the due date do set the change flag.
    EXPECT_TRUE(f.HuboCambios());
    QTest::keyClick(cajas(f).txtFechaVto, Qt::Key_Return);
    procesar();
    EXPECT_EQ(QApplication::focusWidget(), cajas(f).cmdConfirmar);
    // Enter on the focused button presses it.
    QTest::keyClick(cajas(f).cmdConfirmar, Qt::Key_Return);
    EXPECT_TRUE(f.Confirmado);
}

// Enter in the due date while "&Confimar" cannot take the focus does nothing: the box is not
// left, so neither its check nor its message runs.
TEST_F(FormularioTest, EnterEnElVencimientoSinConfimarNoHaceNada) {
    // Each case clears the date, types from its first position and then presses Return with the
    // confirm button disabled.
    auto& f = abrir(0);
    cajas(f).txtFechaVto->setFocus();
    procesar();
    const struct {
        const char* periodo;
        const char* tecleado;
        const char* mostrado;
    } casos[] = {
        {"", "11042005", "11/04/2005"},        // no period yet
        {"200503", "1104", "11/04/____"},      // a date half typed
        {"200503", "31042005", "31/04/2005"},  // no such day
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tecleado);
        f.modelo().setPeriodo(QString::fromLatin1(c.periodo));
        // An empty value resets the mask, and the cursor at 0 makes the typed digits fill from the
        // day onward.
        f.modelo().tomarFechaVto(QString());
        cajas(f).txtFechaVto->setCursorPosition(0);
        tipear(cajas(f).txtFechaVto, QString::fromLatin1(c.tecleado));
        ASSERT_FALSE(cajas(f).cmdConfirmar->isEnabled());
        // The recorded messages and the change flag are cleared, so the checks below see only what
        // the Return key did.
        dialogs().limpiar();
        f.modelo().setHuboCambios(false);
        QTest::keyClick(cajas(f).txtFechaVto, Qt::Key_Return);
        procesar();
        EXPECT_TRUE(dialogs().mensajes().isEmpty()) << dialogs().ultimoMensaje().toStdString();
        EXPECT_EQ(QApplication::focusWidget(), cajas(f).txtFechaVto);
        EXPECT_EQ(cajas(f).txtFechaVto->text(), QString::fromLatin1(c.mostrado));
        // The tab index stays at 2, the value set when a new advance opens.
        EXPECT_EQ(cajas(f).SSTab1->currentIndex(), 2);
        EXPECT_TRUE(f.HuboCambios());  // the key still counts as a change
    }
}

// A return is saved with month "05" and order 1, and the period typed is 200405. Leaving the box
// with Tab is refused with a critical message that has no title, and the box keeps both the focus
// and the text.
TEST_F(FormularioTest, UnPeriodoConDeclaracionNoSeDejaAtras) {
    test::guardarRetorno(db(), idCP01_, {.mes = "05", .orden = 1});
    auto& f = abrir(0);
    tipear(cajas(f).txtPeriodo, "200405");
    QTest::keyClick(cajas(f).txtPeriodo, Qt::Key_Tab);
    procesar();
    EXPECT_EQ(dialogs().mensajes(), QStringList{"Ya existe un Anticipo para este período"});
    EXPECT_EQ(dialogs().preguntas().front().icono, Icono::Critico);
    EXPECT_FALSE(dialogs().preguntas().front().titulo.has_value());
    EXPECT_EQ(QApplication::focusWidget(), cajas(f).txtPeriodo);
    EXPECT_EQ(cajas(f).txtPeriodo->text(), "200405");
}

// Leaving a typed due date while the period is empty gives a plain message and resets the date to
// its placeholder. This is why ReglasAlCerrar sets a period before typing a date.
TEST_F(FormularioTest, DejarElVencimientoSinPeriodoLoVacia) {
    auto& f = abrir(0);
    tipear(cajas(f).txtFechaVto, "11042005");
    cajas(f).Option1(0)->setFocus();
    procesar();
    EXPECT_EQ(dialogs().mensajes(), QStringList{"Complete primero el período"});
    EXPECT_EQ(dialogs().preguntas().front().icono, Icono::Ninguno);
    EXPECT_EQ(cajas(f).txtFechaVto->text(), "__/__/____");
}

// Confirming shows the tabs and "&Salir" and selects tab 0. It adds one Form_Zup3 row with ten
// activity rows and clears the change flag. The header boxes and the button are then locked.
TEST_F(FormularioTest, LaConfirmacionGuardaLaProvisoriaYNoSeRepite) {
    const int antes = declaraciones();
    auto& f = confirmado();
    EXPECT_TRUE(cajas(f).SSTab1->isVisible());
    EXPECT_TRUE(cajas(f).Cmd_Aceptar->isVisible());
    EXPECT_GT(f.height(), 400);
    EXPECT_EQ(cajas(f).SSTab1->currentIndex(), 0);
    EXPECT_EQ(declaraciones(), antes + 1);
    EXPECT_TRUE(existe(f.IdDeclaracion));
    EXPECT_EQ(test::filasDe(db(), tabla::Form_Zup3_Act, f.IdDeclaracion), 10);
    EXPECT_TRUE(f.Confirmado);
    EXPECT_FALSE(f.HuboCambios());
    EXPECT_FALSE(cajas(f).txtPeriodo->isEnabled());
    EXPECT_FALSE(cajas(f).txtFechaVto->isEnabled());
    EXPECT_FALSE(cajas(f).cmdConfirmar->isEnabled());
    // Running the enabling logic again still leaves the button disabled, so a confirmed header
    // cannot be confirmed a second time.
    f.HabilitarControles();
    EXPECT_FALSE(cajas(f).cmdConfirmar->isEnabled());
}

TEST_F(FormularioTest, ConfimarQuedaDeshabilitadoAlAbrirUnaDeclaracionGuardada) {
    // Mode 1 opens a saved return as a new correction and mode 2 opens it to modify. Each gets its
    // own saved return with order 0 and then 1.
    for (std::int16_t modo : {1, 2}) {
        const auto id = test::guardarRetorno(db(), idCP01_, {.orden = modo - 1});
        auto& f = abrir(modo, id);
        EXPECT_TRUE(cajas(f).SSTab1->isVisible()) << modo;
        EXPECT_FALSE(cajas(f).cmdConfirmar->isEnabled()) << modo;
        EXPECT_FALSE(cajas(f).txtPeriodo->isEnabled()) << modo;
        EXPECT_FALSE(cajas(f).cbTipoTram->isEnabled()) << modo;
        ASSERT_TRUE(cajas(f).txtFechaVto->isEnabled()) << modo;
        // A complete, valid header still leaves the button disabled, because the return arrives
        // already confirmed.
        f.modelo().setPeriodo("200405");
        f.modelo().tomarFechaVto("21/06/2004");
        EXPECT_FALSE(cajas(f).cmdConfirmar->isEnabled()) << modo;
        EXPECT_TRUE(f.Confirmado) << modo;  // its header came confirmed with it
        // The flag is cleared so that closing asks nothing and the next iteration starts with no
        // form waiting on a question.
        f.modelo().setHuboCambios(false);
        f.close();
    }
}

TEST_F(FormularioTest, UnaProvisoriaQueNoSePuedeGrabarDejaLaCabeceraSinConfirmar) {
    // A temporary trigger makes every insert into Form_Zup3 fail, so saving the provisional row
    // fails inside the confirmation.
    db().exec(
        "CREATE TEMP TRIGGER falla BEFORE INSERT ON Form_Zup3 "
        "BEGIN SELECT RAISE(ABORT, 'disco lleno'); END;");
    // The engine's error text goes to standard error, so it is captured to check that it is
    // written there and not shown to the user.
    testing::internal::CaptureStderr();
    auto& f = confirmado();
    const std::string errores = testing::internal::GetCapturedStderr();
    // The fixed text alone; the engine's own words go to standard error.
    EXPECT_EQ(dialogs().mensajes(),
              QStringList{"No se pudo grabar la declaración; la cabecera no quedó confirmada."});
    EXPECT_EQ(dialogs().preguntas().back().icono, Icono::Critico);
    EXPECT_NE(errores.find("disco lleno"), std::string::npos) << errores;
    // After the failure the form is back as before confirming: tabs hidden, header editable and
    // the button enabled.
    EXPECT_FALSE(cajas(f).SSTab1->isVisible());
    EXPECT_FALSE(f.Confirmado);
    EXPECT_TRUE(cajas(f).txtPeriodo->isEnabled());
    EXPECT_TRUE(cajas(f).cmdConfirmar->isEnabled());
    // With the trigger gone, a second click succeeds and stores the row, so a failed save leaves
    // the header confirmable.
    db().exec("DROP TRIGGER falla;");
    QTest::mouseClick(cajas(f).cmdConfirmar, Qt::LeftButton);
    EXPECT_TRUE(f.Confirmado);
    EXPECT_TRUE(existe(f.IdDeclaracion));
}

// A provisional row that cannot be removed on leaving: the fixed text alone, the engine's own
// words to standard error; the form still closes.
TEST_F(FormularioTest, UnaProvisoriaQueNoSePuedeBorrarSeInformaSinElTextoDelMotor) {
    // The provisional id is read before closing, because the check after the close needs it.
    auto& f = confirmado();
    const std::int32_t provisoria = f.IdDeclaracion;
    // The trigger makes deletes from Form_Zup3 fail, and closing deletes the provisional row.
    db().exec(
        "CREATE TEMP TRIGGER falla BEFORE DELETE ON Form_Zup3 "
        "BEGIN SELECT RAISE(ABORT, 'attempt to write a readonly database'); END;");
    dialogs().limpiar();
    testing::internal::CaptureStderr();
    f.close();
    procesar();
    const std::string errores = testing::internal::GetCapturedStderr();
    db().exec("DROP TRIGGER falla;");
    EXPECT_EQ(dialogs().mensajes(), QStringList{"No se pudo borrar la declaración no grabada."});
    EXPECT_EQ(dialogs().preguntas().back().icono, Icono::Critico);
    EXPECT_NE(errores.find("attempt to write a readonly database"), std::string::npos) << errores;
    EXPECT_FALSE(f.isVisible());
    // The failed delete leaves the row in place.
    EXPECT_TRUE(existe(provisoria));
}

// The closing rules, through "&Salir" or the close box.
TEST_F(FormularioTest, ReglasAlCerrar) {
    // Each case opens a form, may type, queues its answers, closes the form once and checks the
    // question, whether the form stays open and whether the provisional row is gone.
    test::RegionalFijo regional;
    const QString salirSinGrabar = "Los datos han cambiado... Desea salir sin grabar?";
    struct Caso {
        const char* nombre;
        std::int16_t modo;
        bool confirmar;
        const char* tipeoVencimiento;  // typed in the due date before closing
        bool editarImporte;            // a key typed in an amount box after the confirmation
        std::vector<Respuesta> respuestas;
        bool pregunta;
        bool abiertoTrasElPrimerCierre;
        bool provisoriaBorrada;
    } casos[] = {
        {"anticipo abierto y cerrado", 0, false, "", false, {}, false, false, false},
        {"vencimiento tipeado sin confirmar",
         0,
         false,
         "11042005",
         false,
         {Respuesta::Si},
         true,
         false,
         false},
        {"confirmado sin cambios", 0, true, "", false, {}, false, false, true},
        {"confirmado y editado, No",
         0,
         true,
         "",
         true,
         {Respuesta::No, Respuesta::Si},
         true,
         true,
         true},
        {"rectificativa nueva abierta y cerrada", 1, false, "", false, {}, false, false, true},
        {"modificada sin cambios", 2, false, "", false, {}, false, false, false},
        {"consultada tras una tecla", 3, false, "", false, {}, false, false, false},
    };
    int orden = 0;  // a saved return's order is unique in its period
    for (const Caso& c : casos) {
        dialogs().limpiar();
        // Modes 1 to 3 open this saved return, while mode 0 opens with id 0.
        const auto guardada = test::guardarRetorno(db(), idCP01_, {.orden = orden});
        auto& f = c.confirmar ? confirmado() : abrir(c.modo, c.modo == 0 ? 0 : guardada);
        const std::int32_t provisoria = f.IdDeclaracion;
        // A non-empty text, tested through its first character, means the case types a due date.
        if (*c.tipeoVencimiento) {
            // A period is set first, so leaving the date does not clear it for lack of a period.
            f.modelo().setPeriodo("200503");
            tipear(cajas(f).txtFechaVto, QString::fromLatin1(c.tipeoVencimiento));
        }
        if (c.editarImporte) {
            cajas(f).SSTab1->setCurrentIndex(0);
            tipear(cajas(f).txtMinComp, "5");
        }
        if (c.modo == 3) f.modelo().setHuboCambios(true);  // the consult view never asks
        // A return stored after this form's provisional row must survive its removal.
        const auto posterior = test::guardarRetorno(db(), idCP01_, {.mes = "06", .orden = orden});
        orden += 10;  // past a correction the case may save
        // Counted after both returns are stored, so the only change left to measure is the removal
        // of the provisional row.
        const int antes = declaraciones();
        // The answers are queued before the close, because the questions are asked while it runs.
        for (Respuesta r : c.respuestas) dialogs().responder(r);
        // Confirmed forms are left with "&Salir" and the rest with the close box, so both paths go
        // through the same rules.
        if (c.confirmar) {
            QTest::mouseClick(cajas(f).Cmd_Aceptar, Qt::LeftButton);
        } else {
            f.close();
        }
        procesar();
        EXPECT_EQ(f.isVisible(), c.abiertoTrasElPrimerCierre) << c.nombre;
        EXPECT_EQ(dialogs().mensajes().contains(salirSinGrabar), c.pregunta) << c.nombre;
        if (c.pregunta) {
            const test::Pregunta& p = dialogs().preguntas().back();
            // "No" is the default: a careless Enter keeps what was typed.
            EXPECT_EQ(p.botones, Botones::SiNoPorDefectoNo) << c.nombre;
            EXPECT_EQ(p.icono, Icono::Pregunta) << c.nombre;
            EXPECT_FALSE(p.titulo.has_value()) << c.nombre;
        }
        if (c.abiertoTrasElPrimerCierre) {
            // Leaving the box for the question formats the "5" typed there as 5,00.
            EXPECT_EQ(cajas(f).txtMinComp->text(), "5,00") << c.nombre;  // formatted on leaving
            EXPECT_TRUE(existe(provisoria)) << c.nombre;
            f.close();
            EXPECT_FALSE(f.isVisible()) << c.nombre;
        }
        EXPECT_EQ(declaraciones(), antes - (c.provisoriaBorrada ? 1 : 0)) << c.nombre;
        if (c.provisoriaBorrada) {
            EXPECT_FALSE(existe(provisoria)) << c.nombre;
        }
        EXPECT_TRUE(existe(guardada)) << c.nombre;
        EXPECT_TRUE(existe(posterior)) << c.nombre;
    }
}

// A refused due date never keeps the user in: "&Salir", clicked or by its mnemonic, runs the
// closing rules only. When they keep the form open, the box the click left is checked then.
TEST_F(FormularioTest, SalirConUnaFechaRechazada) {
    const QString salirSinGrabar = "Los datos han cambiado... Desea salir sin grabar?";
    const QString fechaInvalida = QString::fromUtf8("Debe ingresar una fecha válida");
    // Order 0 is used once, since every case reopens the same saved return.
    const auto id = test::guardarRetorno(db(), idCP01_, {.orden = 0});
    const struct {
        bool mnemonico;
        Respuesta respuesta;
        bool abierto;
        QStringList mensajes;
    } casos[] = {
        {false, Respuesta::Si, false, {salirSinGrabar}},
        {true, Respuesta::Si, false, {salirSinGrabar}},
        {false, Respuesta::No, true, {salirSinGrabar, fechaInvalida}},
        {true, Respuesta::No, true, {salirSinGrabar}},  // still in the box: checked on leaving
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(::testing::Message() << c.mnemonico << " " << c.abierto);
        dialogs().limpiar();
        auto& f = abrir(2, id);
        tipear(cajas(f).txtFechaVto, "3106");  // 31/06/2004: June has no such day
        // Typing only day and month keeps the year already in the box.
        ASSERT_EQ(cajas(f).txtFechaVto->text(), "31/06/2004");
        dialogs().responder(c.respuesta);
        // Alt+S presses "&Salir" without moving the focus out of the date box.
        if (c.mnemonico)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
        else
            QTest::mouseClick(cajas(f).Cmd_Aceptar, Qt::LeftButton);
        // The dialogs may come from queued events, so the test waits for the first message before
        // it checks anything.
        ASSERT_TRUE(test::esperarHasta([&] { return !dialogs().mensajes().isEmpty(); }));
        procesar();
        EXPECT_EQ(f.isVisible(), c.abierto);
        EXPECT_EQ(dialogs().mensajes(), c.mensajes);
        if (c.abierto) {
            EXPECT_EQ(QApplication::focusWidget(), cajas(f).txtFechaVto);
            // Yes is queued so the final close leaves the form.
            dialogs().responder(Respuesta::Si);
            f.close();
            EXPECT_FALSE(f.isVisible());
        }
    }
}

// A declaration saved with "Declaración Jurada y Pago" is opened to modify and then to consult.
// Each opening must show the same header, amounts, per-line data, payment data and grid rows, with
// the change flag clear.
TEST_F(FormularioTest, UnaDeclaracionGuardadaSeMuestraConSusValores) {
    test::RegionalFijo regional;
    const auto id =
        std::int32_t(test::guardarDeclaracion(db(), idCP01_, test::Operacion::DeclaracionYPago));
    for (std::int16_t modo : {2, 3}) {
        auto& f = abrir(modo, id);
        EXPECT_EQ(cajas(f).txtPeriodo->text(), "202405") << modo;
        EXPECT_EQ(cajas(f).txtFechaVto->text(), "20/06/2024") << modo;
        EXPECT_EQ(cajas(f).cbTipoTram->currentText(), "Anticipo") << modo;
        EXPECT_TRUE(cajas(f).Option1(0)->isChecked()) << modo;
        // Amounts show dot thousands and comma decimals with two places.
        EXPECT_EQ(cajas(f).txtTotIngeGrav->text(), "15.200,40") << modo;
        EXPECT_EQ(cajas(f).txtTotalImp->text(), "453,51") << modo;
        EXPECT_EQ(cajas(f).txtdato(6)->text(), "3") << modo;
        EXPECT_EQ(cajas(f).txtdato(7)->text(), "120,00") << modo;
        EXPECT_EQ(cajas(f).txtdato(13)->text(), "20,00") << modo;
        EXPECT_EQ(cajas(f).txtfecha1->text(), "18/06/2024") << modo;
        EXPECT_EQ(cajas(f).txtDato1(0)->text(), "303,51") << modo;
        EXPECT_EQ(cajas(f).txtImpDep->text(), "304,71") << modo;
        EXPECT_TRUE(cajas(f).Option4->isChecked()) << modo;
        // valor is the stored cell value and texto the formatted text shown, as in column 5's
        // 350,00.
        ASSERT_EQ(cajas(f).SSDBGrid1->cantidadFilas(), 3) << modo;
        EXPECT_EQ(cajas(f).SSDBGrid1->valor(0, 0), "11111") << modo;
        EXPECT_EQ(cajas(f).SSDBGrid1->texto(0, 5), "350,00") << modo;
        EXPECT_EQ(cajas(f).SSDBGrid1->valor(2, 0), "52100") << modo;
        EXPECT_FALSE(f.HuboCambios()) << modo;
        EXPECT_EQ(cajas(f).SSTab1->currentIndex(), 0) << modo;
        f.close();
        EXPECT_FALSE(f.isVisible()) << modo;
        // Closing a saved return removes nothing.
        EXPECT_TRUE(existe(id)) << modo;
    }
}

// A new correction from a saved return gets a new id and is confirmed as soon as it opens. Its
// provisional row copies the ten activity rows and the retention and perception rows.
TEST_F(FormularioTest, UnaRectificativaNuevaGuardaSuProvisoriaConLasRetenciones) {
    test::RegionalFijo regional;
    const auto base =
        std::int32_t(test::guardarDeclaracion(db(), idCP01_, test::Operacion::DeclaracionYPago));
    test::guardarRetencionYPercepcion(db(), base);
    auto& f = abrir(1, base);
    EXPECT_EQ(cajas(f).cbTipoTram->currentText(), "Rectificativa");
    EXPECT_EQ(cajas(f).txtPeriodo->text(), "202405");
    const std::int32_t nueva = f.IdDeclaracion;
    ASSERT_NE(nueva, base);
    EXPECT_TRUE(existe(nueva));
    EXPECT_TRUE(f.Confirmado);
    EXPECT_EQ(test::filasDe(db(), tabla::Form_Zup3_Act, nueva), 10);
    EXPECT_EQ(test::filasDe(db(), tabla::Retenciones, nueva), 1);
    EXPECT_EQ(test::filasDe(db(), tabla::Percepciones, nueva), 1);
    // Closing removes every row of the new id from the four tables and leaves the base return's
    // rows.
    f.close();
    for (const char* t :
         {tabla::Form_Zup3, tabla::Form_Zup3_Act, tabla::Retenciones, tabla::Percepciones}) {
        EXPECT_EQ(test::filasDe(db(), t, nueva), 0) << t;
        EXPECT_GT(test::filasDe(db(), t, base), 0) << t;
    }
}

// The retention and perception added to the provisional row go with it on close, together with its
// activity lines.
TEST_F(FormularioTest, LaProvisoriaSeBorraConSusLineasYRetenciones) {
    auto& f = confirmado();
    const std::int32_t id = f.IdDeclaracion;
    test::guardarRetencionYPercepcion(db(), id);
    f.close();
    for (const char* t :
         {tabla::Form_Zup3, tabla::Form_Zup3_Act, tabla::Retenciones, tabla::Percepciones})
        EXPECT_EQ(test::filasDe(db(), t, id), 0) << t;
}

// In consult mode, among line edits, combos and buttons outside the grid and the tab bar, only the
// tab widget, "&Salir" and the utilities button stay enabled.
TEST_F(FormularioTest, LaConsultaNoDejaCambiarNada) {
    const auto id = test::guardarRetorno(db(), idCP01_, {.orden = 0});
    auto& f = abrir(3, id);
    const QList<QWidget*> habilitados{cajas(f).SSTab1, cajas(f).Cmd_Aceptar,
                                      cajas(f).cmdUtilidades};
    for (QWidget* w : f.findChildren<QWidget*>()) {
        const bool control = qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) ||
                             qobject_cast<QAbstractButton*>(w);
        // The grid's inner widgets and the tab bar's own buttons are skipped. The grid is checked
        // through its locked state instead.
        if (!control || cajas(f).SSDBGrid1->isAncestorOf(w) ||
            cajas(f).SSTab1->tabBar()->isAncestorOf(w))
            continue;
        EXPECT_EQ(w->isEnabled(), habilitados.contains(w)) << w->objectName().toStdString();
    }
    EXPECT_TRUE(cajas(f).SSDBGrid1->bloqueada());
    // Every tab stays enabled, so the whole return can still be browsed.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(cajas(f).SSTab1->isTabEnabled(i)) << i;
    cajas(f).SSTab1->setCurrentIndex(1);
    EXPECT_EQ(cajas(f).SSTab1->currentIndex(), 1);
}

// A consulted return shows every figure in disabled boxes: their text reads at 4.5:1 or more
// against their background, measured on the pixels drawn, on each tab.
TEST_F(FormularioTest, LasCajasDeshabilitadasSeLeen) {
    const auto id = test::guardarRetorno(db(), idCP01_, {.orden = 0});
    auto& f = abrir(3, id);
    QStringList medidas;
    // Each tab is selected and painted in turn, so the boxes on every page are measured.
    for (int solapa = 0; solapa < cajas(f).SSTab1->count(); ++solapa) {
        cajas(f).SSTab1->setCurrentIndex(solapa);
        procesar();
        for (QLineEdit* c : f.findChildren<QLineEdit*>()) {
            // The mask's underscores and slashes are removed, so an empty date box counts as empty
            // and is skipped.
            const QString texto = c->text().remove(QLatin1Char('_')).remove(QLatin1Char('/'));
            if (c->isEnabled() || !c->isVisible() || texto.trimmed().isEmpty()) continue;
            const double contraste = test::contrasteDelTexto(c);
            // Each box below 4.5:1 is listed with its name, its text and its ratio to two
            // decimals, so a failure shows them all at once.
            if (contraste < 4.5)
                medidas << QStringLiteral("%1 \"%2\" %3:1")
                               .arg(c->objectName(), c->text())
                               .arg(contraste, 0, 'f', 2);
        }
    }
    EXPECT_TRUE(medidas.isEmpty()) << medidas.join(QStringLiteral("; ")).toStdString();
    // The header's name and CUIT were among those measured.
    EXPECT_FALSE(cajas(f).txtApelNom->isEnabled());
    EXPECT_FALSE(cajas(f).txtApelNom->text().isEmpty());
    EXPECT_FALSE(cajas(f).txtCuit->text().isEmpty());
}

// Confirmed with no activity line, the return is typed first in the tab's first enabled box.
TEST_F(FormularioTest, ConfirmadoSinLineasElFocoVaALaPrimeraCaja) {
    // A new advance has no activity lines, so after confirming, the focus goes to the first amount
    // box on tab 0.
    auto& f = confirmado();
    procesar();
    ASSERT_EQ(cajas(f).SSDBGrid1->cantidadFilas(), 0);
    EXPECT_EQ(cajas(f).SSTab1->currentIndex(), 0);
    EXPECT_EQ(QApplication::focusWidget(), cajas(f).txtTotIngeGrav);
}

// Each case clicks an operation option and checks which tabs are enabled, the current tab and the
// balance tab's save button. Pago (2) enables tab 2 only, the full option (0) enables all tabs and
// Declaración Jurada (1) enables tabs 0 and 1 along with that button.
TEST_F(FormularioTest, LaOperacionHabilitaSusSolapas) {
    auto& f = confirmado();
    struct Caso {
        int opcion;
        bool solapas[3];
        int actual;
        bool grabarDelSaldo;
    } casos[] = {{2, {false, false, true}, 2, false},
                 {0, {true, true, true}, 0, false},
                 {1, {true, true, false}, 0, true},
                 // The balance tab's "&Grabar" goes with its tab.
                 {2, {false, false, true}, 2, false}};
    for (const Caso& c : casos) {
        // The flag is cleared before each click, which shows that each click sets it again.
        f.modelo().setHuboCambios(false);
        pulsar(cajas(f).Option1(c.opcion));
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(cajas(f).SSTab1->isTabEnabled(i), c.solapas[i]) << c.opcion << " " << i;
        EXPECT_EQ(cajas(f).SSTab1->currentIndex(), c.actual) << c.opcion;
        EXPECT_EQ(cajas(f).cmdAceptar1->isEnabled(), c.grabarDelSaldo) << c.opcion;
        EXPECT_TRUE(f.HuboCambios()) << c.opcion;
    }
}

// Choosing cash empties and disables the cheque boxes, and choosing cheque again brings back the
// number and the bank typed before.
TEST_F(FormularioTest, ElChequeSeGuardaAlElegirEfectivoYVuelve) {
    auto& f = confirmado();
    cajas(f).SSTab1->setCurrentIndex(2);
    pulsar(cajas(f).Option5);
    for (int i = 3; i < 6; ++i) EXPECT_TRUE(cajas(f).txtDato1(i)->isEnabled()) << i;
    tipear(cajas(f).txtDato1(3), "123456");
    tipear(cajas(f).txtDato1(4), "BANCO NACION");
    pulsar(cajas(f).Option4);
    for (int i = 3; i < 6; ++i) {
        EXPECT_FALSE(cajas(f).txtDato1(i)->isEnabled()) << i;
        EXPECT_EQ(cajas(f).txtDato1(i)->text(), "") << i;
    }
    pulsar(cajas(f).Option5);
    EXPECT_EQ(cajas(f).txtDato1(3)->text(), "123456");
    EXPECT_EQ(cajas(f).txtDato1(4)->text(), "BANCO NACION");
    EXPECT_TRUE(f.HuboCambios());
}

// The calculator path is absolute and does not exist here. The click reports it once, and the form
// stays open and takes typing.
TEST_F(FormularioTest, SinCalculadoraAvisaYElFormularioSigue) {
    ASSERT_FALSE(QFileInfo::exists(frmIBG001::RutaCalculadora()));
    EXPECT_TRUE(QFileInfo(frmIBG001::RutaCalculadora()).isAbsolute());
    auto& f = confirmado();
    QTest::mouseClick(cajas(f).cmdUtilidades, Qt::LeftButton);
    ASSERT_EQ(dialogs().mensajes().size(), 1);
    EXPECT_EQ(dialogs().ultimoMensaje(), QStringLiteral("No se pudo iniciar la calculadora \"%1\".")
                                             .arg(frmIBG001::RutaCalculadora()));
    EXPECT_TRUE(f.isVisible());
    cajas(f).SSTab1->setCurrentIndex(0);
    tipear(cajas(f).txtMinComp, "7");
    EXPECT_EQ(cajas(f).txtMinComp->text(), "7");
}

// Installed, the button looks only at the desktop calculators Debian ships, never beside the
// executable, and says so when none is there.
TEST_F(FormularioTest, InstaladoSinCalculadoraDelEscritorioLoDice) {
    // The test needs a machine with none of those calculators, so it skips itself when one is
    // present.
    if (!Instalacion::primeraEjecutable(Instalacion::calculadorasDebian()).isEmpty())
        GTEST_SKIP() << "a desktop calculator is installed here";
    test::ComoInstalado instalado;
    // An executable file named "calculadora" is put in the installed bin directory, and
    // RutaCalculadora still returns empty.
    QFile puesta(instalado.bin() + QStringLiteral("/calculadora"));
    ASSERT_TRUE(puesta.open(QIODevice::WriteOnly));
    puesta.close();
    puesta.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(frmIBG001::RutaCalculadora(), QString());
    auto& f = confirmado();
    QTest::mouseClick(cajas(f).cmdUtilidades, Qt::LeftButton);
    EXPECT_EQ(dialogs().mensajes(),
              QStringList{QStringLiteral("No hay una calculadora instalada. Instale una, por "
                                         "ejemplo gnome-calculator, kcalc o galculator.")});
    EXPECT_TRUE(f.isVisible());
}

}  // namespace
}  // namespace orve
