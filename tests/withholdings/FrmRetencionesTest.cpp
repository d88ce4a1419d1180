// The withholdings and perceptions dialog driven through its widgets.
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <limits>
#include <memory>
#include <stdexcept>
#include <utility>

#include "platform/Instalacion.h"
#include "support/Drivers.h"
#include "support/Harness.h"
#include "support/Instalado.h"
#include "widgets/Grilla.h"
#include "withholdings/Declaracion.h"
#include "withholdings/frmRetenciones.h"

namespace orve {
namespace {

using retenciones::Tipo;
using test::hijo;
using test::kCuitAgente;
using test::procesarEventos;

// The member coma fixes a comma decimal separator for every test, which is why amounts show as
// "1.000,00" and totals as "145,50".
class FrmRetenciones : public test::ConDeclaracion {
  protected:
    test::RegionalFijo coma;

    // A zup of 0 opens the fixture's return. The window is shown, activated and awaited, then
    // focus goes to the date box and events are drained, so later key clicks reach a known widget.
    std::unique_ptr<frmRetenciones> abrir(Tipo tipo, std::int64_t zup = 0) {
        auto f = std::make_unique<frmRetenciones>(
            tipo, DeclaracionAbierta{zup ? zup : idDeclaracion, test::kCuitTitular,
                                     QStringLiteral("2024"), QStringLiteral("03")});
        f->show();
        orve::test::activar(f.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(f.get()));
        f->txtFecha->setFocus();
        procesarEventos();
        return f;
    }
    // Stores a row straight through the store, bypassing the dialog. The fields match those a user
    // would otherwise type, and the call returns the new row's id.
    std::int64_t guardar(Tipo tipo, const char* concepto, const char* monto1,
                         const QString& agente = {}, std::int64_t zup = 0) {
        retenciones::Registro r;
        r.concepto = QString::fromLatin1(concepto);
        r.fecha = QDate(2024, 3, 15);
        r.mes = QStringLiteral("03");
        r.anio = QStringLiteral("2024");
        r.monto = Importe::de("1000");
        r.monto1 = Importe::de(monto1);
        r.responsable = QStringLiteral("AGENTE SA");
        r.cuit = kCuitAgente;
        r.nroAgente = agente;
        return retenciones::GuardarRegistro(db(), tipo, zup ? zup : idDeclaracion, r);
    }
    // An empty name means no widget has focus.
    static QString nombreFoco() {
        QWidget* w = QApplication::focusWidget();
        return w ? w->objectName() : QString();
    }
    // Events are drained after Return, so the leave checks and the focus move happen before the
    // next step.
    static void enter() {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        procesarEventos();
    }
    // Unlike enter(), this sends keys to the focused widget without draining events.
    static void teclear(const QString& texto) {
        QTest::keyClicks(QApplication::focusWidget(), texto);
    }
    // Types the whole entry, moving with Enter from box to box, as a user would.
    static void completar(frmRetenciones* f, const QString& agente = QStringLiteral("201000016")) {
        // Entry always starts from the date box, so the texts land in the Enter chain's order of
        // boxes.
        f->txtFecha->setFocus();
        // The values fill, in order: the date as bare digits for its mask, the invoice, the
        // amount, the withheld amount, the agent number, the agent name and the CUIT as eleven
        // digits.
        for (const QString& t : {QStringLiteral("15032024"), QStringLiteral("FAC 1"),
                                 QStringLiteral("1000"), QStringLiteral("45"), agente,
                                 QStringLiteral("AGENTE SA"), QStringLiteral("30500010912")}) {
            teclear(t);
            enter();
        }
    }
    // Reads every column, including the hidden ID in column 0.
    QStringList fila(Grilla* g, int f) {
        QStringList out;
        for (int c = 0; c < g->cantidadColumnas(); ++c) out << g->valor(f, c);
        return out;
    }
};

// Each kind's window title and the labels of its invoice and amount columns are checked against
// both the boxes and the grid headers.
TEST_F(FrmRetenciones, TitulosPorTipo) {
    const struct {
        Tipo tipo;
        const char *titulo, *factura, *monto;
    } casos[] = {{Tipo::Retencion, "Retenciones", "Factura/CBU", "Monto Ret."},
                 {Tipo::Percepcion, "Percepciones", "Factura", "Monto Per."}};
    for (const auto& c : casos) {
        auto f = abrir(c.tipo);
        EXPECT_EQ(f->windowTitle(), QString::fromUtf8(c.titulo));
        EXPECT_EQ(f->lblFactura->text(), QString::fromUtf8(c.factura));
        EXPECT_EQ(f->Label9->text(), QString::fromUtf8(c.monto));
        QStringList titulos;
        for (int i = 0; i < f->SSDBGrid1->cantidadColumnas(); ++i)
            titulos << f->SSDBGrid1->columna(i).titulo;
        EXPECT_EQ(titulos, (QStringList{"ID", "Fecha", QString::fromUtf8(c.factura), "Monto Fact.",
                                        QString::fromUtf8(c.monto), "Mes", QString::fromUtf8("Año"),
                                        QString::fromUtf8("N° Agente"), "Agente", "Cuit"}));
        EXPECT_FALSE(f->SSDBGrid1->columna(0).visible);
        EXPECT_EQ(f->txtMes->text(), QStringLiteral("03"));
        EXPECT_EQ(f->txtAnio->text(), QStringLiteral("2024"));
        EXPECT_FALSE(f->txtMes->isEnabled());
        // The object name keeps the "ñ" that the member name replaces.
        EXPECT_EQ(f->txtAnio->objectName(), QString::fromUtf8("txtAño"));
    }
    auto f = abrir(Tipo::Retencion);
    const struct {
        QPushButton* boton;
        const char *texto, *ayuda;
    } botones[] = {{f->cmdGuardar, "&Guardar", "Guardar"},
                   {f->cmdBorrar, "&Borrar", "Borrar"},
                   {f->cmdBorrarTodo, "&Borrar todos los registros", "Borrar todo los registros"},
                   {f->cmdImportar, "&Importar", "Importa los datos de los Agentes"},
                   {f->cmdSalir, "&Salir", "Salir"}};
    for (const auto& b : botones) {
        EXPECT_EQ(b.boton->text(), QString::fromUtf8(b.texto));
        EXPECT_EQ(b.boton->toolTip(), QString::fromUtf8(b.ayuda));
        EXPECT_TRUE(b.boton->isVisible());
    }
    // Command1 exists but is hidden; ExportacionDePruebaOculta clicks it directly.
    EXPECT_EQ(f->Command1->text(), QStringLiteral("Command1"));
    EXPECT_FALSE(f->Command1->isVisible());
}

// Closing with no rows still emits PasarTotales once, with a count of 0 and a total of "0,00".
TEST_F(FrmRetenciones, TotalesEnCadaCierre) {
    {
        auto f = abrir(Tipo::Retencion);
        QSignalSpy pasados(f.get(), &frmRetenciones::PasarTotales);
        QTest::mouseClick(f->cmdSalir, Qt::LeftButton);
        ASSERT_EQ(pasados.size(), 1);
        const auto t = pasados.at(0).at(0).value<retenciones::Totales>();
        EXPECT_EQ(t.textoCantidad(), QStringLiteral("0"));
        EXPECT_EQ(t.textoTotal(), QStringLiteral("0,00"));
        EXPECT_FALSE(f->isVisible());
    }
    // The Percepcion row of 7 must stay out of the Retencion totals.
    guardar(Tipo::Retencion, "A", "45");
    guardar(Tipo::Retencion, "B", "100.5");
    guardar(Tipo::Percepcion, "P", "7");
    // Both the button and a plain close() emit the totals exactly once.
    for (bool porCaja : {false, true}) {
        auto f = abrir(Tipo::Retencion);
        QSignalSpy pasados(f.get(), &frmRetenciones::PasarTotales);
        if (porCaja)
            f->close();
        else
            QTest::mouseClick(f->cmdSalir, Qt::LeftButton);
        ASSERT_EQ(pasados.size(), 1);
        // After the close, totales() still holds what was emitted: 45 + 100.5 shown as "145,50".
        ASSERT_TRUE(f->totales());
        EXPECT_EQ(f->totales()->textoCantidad(), QStringLiteral("2"));
        EXPECT_EQ(f->totales()->textoTotal(), QStringLiteral("145,50"));
    }
    auto p = abrir(Tipo::Percepcion);
    p->close();
    // The Percepcion dialog sums only its own row of 7.
    EXPECT_EQ(p->totales()->textoTotal(), QStringLiteral("7,00"));
}

TEST_F(FrmRetenciones, GuardarDesdeLasCajas) {
    // A row for agent 201000016 in another taxpayer's return, which the look-up by number finds.
    guardar(Tipo::Retencion, "PREVIO", "1", QStringLiteral("201000016"),
            declaracion(QStringLiteral("27-11111111-0"), QStringLiteral("1000017"),
                        QStringLiteral("2019-01-01")));
    auto f = abrir(Tipo::Retencion);
    f->txtFecha->setFocus();
    // Enter on each still-empty box moves focus on without a message, in this order, ending on the
    // save button.
    const char* cadena[] = {"txtCBU",    "txtMonto", "txtmonto1", "txtNroAgente",
                            "txtAgente", "txtCuit",  "cmdGuardar"};
    for (const char* siguiente : cadena) {
        enter();
        EXPECT_EQ(nombreFoco(), QString::fromLatin1(siguiente));
    }
    completar(f.get(), QStringLiteral("201000016"));
    EXPECT_EQ(nombreFoco(), QStringLiteral("cmdGuardar"));
    // Leaving the amount box formats 1000 with a group separator and two decimals.
    EXPECT_EQ(f->txtMonto->text(), QStringLiteral("1.000,00"));
    // The agent found by its number filled name and CUIT, then the typed ones replaced them.
    enter();
    // The save raised no message; the streamed text shows the last one if it did.
    EXPECT_TRUE(dialogs().mensajes().isEmpty()) << dialogs().ultimoMensaje().toStdString();
    // The CUIT typed as eleven digits is stored with its dashes, and the amounts are stored in
    // ten-thousandths.
    EXPECT_EQ(filas("Retenciones"),
              QStringList{"FAC 1|2024-03-15|03|2024|10000000|450000|AGENTE SA|30-50001091-2|"
                          "201000016"});
    Grilla* g = f->SSDBGrid1;
    ASSERT_EQ(g->cantidadFilas(), 1);
    // mid(1) skips the hidden ID. The grid shows the date as dd/MM/yyyy and the amounts without
    // formatting.
    EXPECT_EQ(fila(g, 0).mid(1), (QStringList{"15/03/2024", "FAC 1", "1000", "45", "03", "2024",
                                              "201000016", "AGENTE SA", "30-50001091-2"}));
    // After the save the plain boxes are empty, and the masked boxes show their blank masks. The
    // agent number's mask is nine blanks, and month and year keep the period.
    for (QLineEdit* c :
         {static_cast<QLineEdit*>(f->txtCBU), f->txtMonto, f->txtmonto1, f->txtAgente})
        EXPECT_EQ(c->text(), QString()) << c->objectName().toStdString();
    EXPECT_EQ(f->txtFecha->text(), QStringLiteral("__/__/____"));
    EXPECT_EQ(f->txtCuit->text(), QStringLiteral("__-________-_"));
    EXPECT_EQ(f->txtNroAgente->text(), QStringLiteral("         "));
    EXPECT_EQ(f->txtMes->text(), QStringLiteral("03"));
    EXPECT_EQ(f->txtAnio->text(), QStringLiteral("2024"));
    // The next date is typed at once: the emptied box takes it from its first digit.
    EXPECT_EQ(nombreFoco(), QStringLiteral("txtFecha"));
    // Typing at once fills the date from its first position, with no cursor move needed.
    teclear(QStringLiteral("02032024"));
    EXPECT_EQ(f->txtFecha->text(), QStringLiteral("02/03/2024"));
}

// A date refused on leaving never keeps the user in: "&Salir", clicked or by its mnemonic, and
// Esc, which leaves as "&Salir" does, close the dialog at once and hand the totals back.
TEST_F(FrmRetenciones, SalirConUnaFechaRechazada) {
    // Three ways of leaving are checked: a click on the button, Alt+S and Esc.
    enum class Como { Clic, Mnemonico, Esc };
    for (Como como : {Como::Clic, Como::Mnemonico, Como::Esc}) {
        SCOPED_TRACE(int(como));
        dialogs().limpiar();
        auto f = abrir(Tipo::Retencion);
        QSignalSpy pasados(f.get(), &frmRetenciones::PasarTotales);
        // The invalid date 31/02/2024 is left in the box, unchecked, with focus still there.
        f->txtFecha->setText(QStringLiteral("31/02/2024"));  // typed, in the box still
        if (como == Como::Mnemonico)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
        else if (como == Como::Esc)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        else
            QTest::mouseClick(f->cmdSalir, Qt::LeftButton);
        // The close may happen through the event loop, so the test waits for the signal instead of
        // checking at once.
        ASSERT_TRUE(test::esperarHasta([&] { return pasados.size() == 1; }));
        EXPECT_FALSE(f->isVisible());
        // The bad date raised no message on the way out.
        EXPECT_TRUE(dialogs().mensajes().isEmpty()) << dialogs().ultimoMensaje().toStdString();
    }
}

// Esc in the grid of stored rows, or on a button, leaves as "&Salir" does.
TEST_F(FrmRetenciones, EscSaleDesdeLaGrillaYLosBotones) {
    guardar(Tipo::Retencion, "A", "45");
    // The widgets are found by object name: the grid, and a button other than Salir.
    for (const char* foco : {"SSDBGrid1", "cmdGuardar"}) {
        SCOPED_TRACE(foco);
        auto f = abrir(Tipo::Retencion);
        QSignalSpy pasados(f.get(), &frmRetenciones::PasarTotales);
        auto* w = f->findChild<QWidget*>(QString::fromLatin1(foco));
        ASSERT_NE(w, nullptr);
        w->setFocus();
        procesarEventos();
        QTest::keyClick(w, Qt::Key_Escape);
        ASSERT_EQ(pasados.size(), 1);
        EXPECT_FALSE(f->isVisible());
        // Esc ends the dialog as Accepted, where a plain QDialog's Esc would reject it.
        EXPECT_EQ(f->result(), QDialog::Accepted);
    }
}

// The entry is typed with no agent number, then its CUIT is erased.
TEST_F(FrmRetenciones, GuardarSinAgenteYSinCuit) {
    auto f = abrir(Tipo::Retencion);
    completar(f.get(), QString());
    f->txtCuit->setText(QString());
    QTest::mouseClick(f->cmdGuardar, Qt::LeftButton);
    // The save stops at the missing CUIT with a critical icon, puts focus back on txtCuit and
    // stores nothing.
    EXPECT_EQ(dialogs().mensajes(), QStringList{"Debe ingresar el Nro de Cuit"});
    EXPECT_EQ(dialogs().preguntas().back().icono, Icono::Critico);
    EXPECT_EQ(nombreFoco(), QStringLiteral("txtCuit"));
    EXPECT_TRUE(filas("Retenciones").isEmpty());
    // Without an agent number the row is stored with none.
    f->txtCuit->setText(kCuitAgente);
    QTest::mouseClick(f->cmdGuardar, Qt::LeftButton);
    ASSERT_EQ(filas("Retenciones").size(), 1);
    // The agent field after the CUIT is stored empty.
    EXPECT_TRUE(filas("Retenciones").at(0).endsWith(QStringLiteral("|30-50001091-2|")));
}

TEST_F(FrmRetenciones, ReglasAlSalirDeCadaCaja) {
    // Each case types a value that one box refuses on leave in the Percepcion dialog. 01/04/2024
    // falls after period 03/2024, and 15/01/2020 falls before the 2020-02-01 start. Seven digits
    // do not fill the date. "1,2,3" is no number. 20123456786 is the return owner's own CUIT, and
    // 30500010913 is the agent's CUIT with its last digit changed.
    auto f = abrir(Tipo::Percepcion);
    const struct {
        QLineEdit* caja;
        const char* texto;
        const char* mensaje;
    } casos[] = {
        {f->txtFecha, "01042024", "La fecha debe ser menor o igual al período"},
        {f->txtFecha, "15012020", "La fecha debe ser mayor a la fecha de inicio de actividades"},
        {f->txtFecha, "3102202", "Debe ingresar una fecha válida"},
        {f->txtMonto, "1,2,3", "Debe ingresar un número"},
        {f->txtmonto1, "1,2,3", "Debe ingresar un número"},
        {f->txtNroAgente, "201000016", "N° de agente de Percepción incorrecto"},
        {f->txtNroAgente, "101000016", "N° de anexo incorrecto "},
        {f->txtNroAgente, "107000017", "Nro de Agente no válido"},
        {f->txtCuit, "20123456786", "No es posible auto percibir o auto retener"},
        {f->txtCuit, "30500010913", "Debe ingresar un número de cuit válido"},
    };
    // Masked boxes are emptied through setText, other boxes through clear().
    auto vaciar = [](QLineEdit* c) {
        if (auto* m = qobject_cast<MaskedEdit*>(c))
            m->setText(QString());
        else
            c->clear();
    };
    // Each case starts the box empty with the cursor at its start, presses Enter, and expects
    // exactly that one message with focus kept in the box. The box is emptied again so its text
    // cannot trip a later case.
    for (const auto& c : casos) {
        dialogs().limpiar();
        vaciar(c.caja);
        c.caja->setFocus();
        procesarEventos();
        c.caja->setCursorPosition(0);
        teclear(QString::fromLatin1(c.texto));
        enter();
        EXPECT_EQ(dialogs().mensajes(), QStringList{QString::fromUtf8(c.mensaje)}) << c.texto;
        EXPECT_EQ(QApplication::focusWidget(), c.caja) << c.texto;
        vaciar(c.caja);
    }
}

TEST_F(FrmRetenciones, TeclasYMontos) {
    // Here the decimal point is '.', so the comma typed in "1a2,5x" shows as "12.5" with the
    // letters dropped, and leaving the box formats it as "12.50".
    test::RegionalFijo punto(QLatin1Char('.'), QLatin1Char(','));
    auto f = abrir(Tipo::Retencion);
    f->txtMonto->setFocus();
    teclear(QStringLiteral("1a2,5x"));
    EXPECT_EQ(f->txtMonto->text(), QStringLiteral("12.5"));
    enter();
    EXPECT_EQ(f->txtMonto->text(), QStringLiteral("12.50"));
    // Typing stops at ten characters; a pasted text obeys the same filter.
    f->txtmonto1->setFocus();
    // Of twelve digits typed, only the first ten stay.
    teclear(QStringLiteral("123456789012"));
    EXPECT_EQ(f->txtmonto1->text(), QStringLiteral("1234567890"));
    f->txtmonto1->clear();
    // A paste containing letters is refused whole rather than filtered down to "12".
    QApplication::clipboard()->setText(QStringLiteral("12abc"));
    f->txtmonto1->paste();
    EXPECT_EQ(f->txtmonto1->text(), QString());
    QApplication::clipboard()->setText(QStringLiteral("7.25"));
    f->txtmonto1->paste();
    EXPECT_EQ(f->txtmonto1->text(), QStringLiteral("7.25"));
    // A paste that would make the box longer than ten characters is refused whole.
    for (QLineEdit* caja : {f->txtMonto, f->txtmonto1}) {
        caja->setText(QStringLiteral("7.25"));
        caja->setFocus();
        caja->end(false);
        QApplication::clipboard()->setText(QStringLiteral("1234567"));
        QTest::keyClick(caja, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(caja->text(), QStringLiteral("7.25")) << caja->objectName().toStdString();
        QApplication::clipboard()->setText(QStringLiteral("123456"));
        QTest::keyClick(caja, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(caja->text(), QStringLiteral("7.25123456")) << caja->objectName().toStdString();
    }
}

// Pasted tabs, line breaks and NULs never reach the concept or the agent: they are dropped, the
// rest of the text is kept and stored.
TEST_F(FrmRetenciones, LosCaracteresDeControlPegadosNoSeGuardan) {
    // The entry is completed first, so only the pasted boxes can stop the save.
    auto f = abrir(Tipo::Retencion);
    completar(f.get());
    const struct {
        QLineEdit* caja;
        QString pegado, queda;
    } casos[] = {
        {f->txtCBU, QStringLiteral("FAC\t0001\r\n") + QChar(u'\0') + QStringLiteral("2"),
         QStringLiteral("FAC00012")},
        {f->txtAgente, QStringLiteral("AGENTE\nSA") + QChar(u'\0'), QStringLiteral("AGENTESA")},
    };
    // Each paste goes through Ctrl+V into the focused box, so it meets the same filter as typing.
    for (const auto& c : casos) {
        c.caja->clear();
        c.caja->setFocus();
        QApplication::clipboard()->setText(c.pegado);
        QTest::keyClick(c.caja, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(c.caja->text(), c.queda) << c.caja->objectName().toStdString();
    }
    QTest::mouseClick(f->cmdGuardar, Qt::LeftButton);
    EXPECT_TRUE(dialogs().mensajes().isEmpty()) << dialogs().ultimoMensaje().toStdString();
    // The cleaned concept and agent name are what get stored.
    EXPECT_EQ(filas("Retenciones"),
              QStringList{"FAC00012|2024-03-15|03|2024|10000000|450000|AGENTESA|30-50001091-2|"
                          "201000016"});
}

// More decimals than cents: still a number, shown rounded to cents.
TEST_F(FrmRetenciones, MontosConMasDecimales) {
    auto f = abrir(Tipo::Retencion);
    f->txtMonto->setFocus();
    // Leaving the box rounds 1000.12345 to cents and shows "1.000,12"; the extra decimals raise no
    // message, and focus moves on.
    teclear(QStringLiteral("1000,12345"));
    enter();
    EXPECT_EQ(f->txtMonto->text(), QStringLiteral("1.000,12"));
    EXPECT_EQ(QApplication::focusWidget(), f->txtmonto1);
    teclear(QStringLiteral("100,12345"));
    enter();
    EXPECT_EQ(f->txtmonto1->text(), QStringLiteral("100,12"));
    EXPECT_EQ(QApplication::focusWidget(), f->txtNroAgente);
    EXPECT_TRUE(dialogs().mensajes().isEmpty()) << dialogs().ultimoMensaje().toStdString();
}

// The invoice amount must exceed the withheld one: with both at 100, leaving txtMonto shows the
// message once and keeps focus there.
TEST_F(FrmRetenciones, ComparacionDeMontosUnaSolaVez) {
    auto f = abrir(Tipo::Retencion);
    f->txtmonto1->setText(QStringLiteral("100"));
    f->txtMonto->setFocus();
    teclear(QStringLiteral("100"));
    enter();
    EXPECT_EQ(dialogs().mensajes(),
              QStringList{"El monto debe ser mayor al monto retenido/percibido"});
    EXPECT_EQ(nombreFoco(), QStringLiteral("txtMonto"));
    // Corrected, both boxes pass.
    dialogs().limpiar();
    // 200 is more than 100. The two Enters leave txtMonto and then txtmonto1 without a message,
    // landing on the agent number.
    f->txtMonto->setText(QStringLiteral("200"));
    enter();
    enter();
    EXPECT_TRUE(dialogs().mensajes().isEmpty());
    EXPECT_EQ(nombreFoco(), QStringLiteral("txtNroAgente"));
    // The amount withheld reaching the invoice amount is refused when it is left.
    f->txtmonto1->setFocus();
    // A withheld amount of 200, equal to the invoice's 200, is caught on leaving txtmonto1
    // instead.
    f->txtmonto1->setText(QStringLiteral("200"));
    enter();
    EXPECT_EQ(dialogs().mensajes(),
              QStringList{"El monto debe ser mayor al monto retenido/percibido"});
    EXPECT_EQ(nombreFoco(), QStringLiteral("txtmonto1"));
}

TEST_F(FrmRetenciones, AgenteHalladoPorSuNumero) {
    const std::int64_t otra = declaracion(QStringLiteral("27-11111111-0"),
                                          QStringLiteral("1000017"), QStringLiteral("2019-01-01"));
    // The stored agent number has a trailing blank and belongs to another taxpayer's return.
    guardar(Tipo::Retencion, "PREVIO", "1", QStringLiteral("201000016 "), otra);
    auto f = abrir(Tipo::Retencion);
    // The name typed beforehand is replaced by the one found.
    f->txtAgente->setText(QStringLiteral("ESCRITO"));
    // Entering the box starts typing at its first digit, wherever its cursor was left.
    f->txtNroAgente->setCursorPosition(9);
    f->txtNroAgente->setFocus();
    procesarEventos();
    teclear(QStringLiteral("201000016"));
    enter();
    EXPECT_EQ(f->txtAgente->text(), QStringLiteral("AGENTE SA"));
    EXPECT_EQ(f->txtCuit->text(), kCuitAgente);
    // A valid number never stored leaves both boxes as they were.
    f->txtAgente->setText(QStringLiteral("ESCRITO"));
    f->txtNroAgente->setText(QString());
    // Focus goes away and back, so the box is entered again and typing restarts at its first
    // digit.
    f->txtCuit->setFocus();
    f->txtNroAgente->setFocus();
    procesarEventos();
    teclear(QStringLiteral("201000040"));
    enter();
    EXPECT_EQ(f->txtAgente->text(), QStringLiteral("ESCRITO"));
    EXPECT_TRUE(dialogs().mensajes().isEmpty());
}

TEST_F(FrmRetenciones, BorrarUnoYTodos) {
    guardar(Tipo::Retencion, "A", "1");
    guardar(Tipo::Retencion, "B", "2");
    guardar(Tipo::Percepcion, "P", "3");
    auto f = abrir(Tipo::Retencion);
    // Row 1 is B. The answer No leaves both rows; the one question is a yes/no with an exclamation
    // icon and an empty title.
    f->SSDBGrid1->setFilaActual(1);
    dialogs().responder(Respuesta::No);
    QTest::mouseClick(f->cmdBorrar, Qt::LeftButton);
    ASSERT_EQ(dialogs().preguntas().size(), 1u);
    const test::Pregunta q = dialogs().preguntas().at(0);
    EXPECT_EQ(q.texto, QString::fromUtf8("Está seguro de borrar el registro"));
    EXPECT_EQ(q.botones, Botones::SiNo);
    EXPECT_EQ(q.icono, Icono::Exclamacion);
    EXPECT_EQ(q.titulo, Titulo(QString()));
    EXPECT_EQ(filas("Retenciones").size(), 2);
    f->SSDBGrid1->setFilaActual(1);
    dialogs().responder(Respuesta::Si);
    QTest::mouseClick(f->cmdBorrar, Qt::LeftButton);
    // Only A is left, so the row at index 1 was the one deleted, and the grid is reloaded to one
    // row.
    ASSERT_EQ(filas("Retenciones").size(), 1);
    EXPECT_TRUE(filas("Retenciones").at(0).startsWith(QStringLiteral("A|")));
    EXPECT_EQ(f->SSDBGrid1->cantidadFilas(), 1);

    dialogs().limpiar();
    dialogs().responder(Respuesta::No);
    QTest::mouseClick(f->cmdBorrarTodo, Qt::LeftButton);
    EXPECT_EQ(dialogs().preguntas().at(0).texto,
              QString::fromUtf8("Está seguro de Borrar todos los registros"));
    EXPECT_EQ(filas("Retenciones").size(), 1);
    dialogs().responder(Respuesta::Si);
    QTest::mouseClick(f->cmdBorrarTodo, Qt::LeftButton);
    EXPECT_TRUE(filas("Retenciones").isEmpty());
    EXPECT_EQ(f->SSDBGrid1->cantidadFilas(), 0);
    // Deleting all Retencion rows leaves the Percepcion row.
    EXPECT_EQ(filas("Percepciones").size(), 1);
}

TEST_F(FrmRetenciones, FallaDeLaBaseSeInformaYNoPasaTotales) {
    guardar(Tipo::Retencion, "A", "1");
    auto f = abrir(Tipo::Retencion);
    // With the table renamed, both the delete and the reload that follows it fail.
    db().exec("ALTER TABLE Retenciones RENAME TO Retenciones_fuera");
    dialogs().responder(Respuesta::Si);
    QTest::mouseClick(f->cmdBorrarTodo, Qt::LeftButton);
    // Both failures are reported in this order.
    EXPECT_EQ(
        dialogs().mensajes().mid(1),
        (QStringList{"No se pudieron borrar los registros",
                     QString::fromUtf8("No se pudieron leer los registros de la declaración")}));
    QSignalSpy pasados(f.get(), &frmRetenciones::PasarTotales);
    f->close();
    // With the rows unreadable, closing emits no totals and totales() stays empty.
    EXPECT_EQ(pasados.size(), 0);
    EXPECT_FALSE(f->totales());
}

// A failure that is not the database's, met while the agent is looked up, is told with the
// same fixed text, its own words on standard error only, and the dialog goes on.
TEST_F(FrmRetenciones, UnaFallaQueNoEsDeLaBaseSeInformaIgual) {
    guardar(Tipo::Retencion, "PREVIO", "1", QStringLiteral("201000016"));
    auto f = abrir(Tipo::Retencion);
    int busquedas = 0;
    // The replacement look-up counts its calls, checks the number it receives and throws a
    // non-database exception. The hook is static, so Restaurar resets it at scope exit to keep
    // later tests on the default look-up.
    frmRetenciones::setBuscadorAgente(
        [&busquedas](Database&, Tipo, const QString& numero) -> std::optional<retenciones::Agente> {
            ++busquedas;
            EXPECT_EQ(numero, QStringLiteral("201000016"));
            throw std::overflow_error("amount out of range");
        });
    struct Restaurar {
        ~Restaurar() { frmRetenciones::setBuscadorAgente({}); }
    } restaurar;
    f->txtNroAgente->setFocus();
    procesarEventos();
    teclear(QStringLiteral("201000016"));
    // Standard error is captured around the Enter that runs the look-up, so the exception's own
    // text can be found there.
    testing::internal::CaptureStderr();
    enter();
    const std::string errores = testing::internal::GetCapturedStderr();
    EXPECT_EQ(busquedas, 1);
    EXPECT_EQ(dialogs().mensajes(), QStringList{"No se pudo buscar el agente en la base de datos"});
    EXPECT_EQ(dialogs().preguntas().back().icono, Icono::Critico);
    EXPECT_NE(errores.find("amount out of range"), std::string::npos) << errores;
    // After the failure, focus moves on to the agent name, which stays empty.
    EXPECT_EQ(nombreFoco(), QStringLiteral("txtAgente"));
    EXPECT_EQ(f->txtAgente->text(), QString());
}

TEST_F(FrmRetenciones, TotalFueraDeRangoNoSePasa) {
    // mitad is 4611686018427387904, so two rows sum to 9223372036854775808, one more than the
    // int64 limit.
    const std::int64_t mitad = std::numeric_limits<std::int64_t>::max() / 2 + 1;
    for (int i = 0; i < 2; ++i)
        db().prepare("INSERT INTO Retenciones (Zup_ID, Per_Monto1) VALUES (?1, ?2)")
            .bindAll(idDeclaracion, mitad)
            .run();
    auto f = abrir(Tipo::Retencion);
    QSignalSpy pasados(f.get(), &frmRetenciones::PasarTotales);
    f->close();
    EXPECT_EQ(pasados.size(), 0);
    // The overflowing sum is reported once, and no totals are emitted.
    EXPECT_EQ(dialogs().mensajes(),
              QStringList{QString::fromUtf8("El total de los registros supera el importe máximo")});
}

TEST_F(FrmRetenciones, ImportarDesdeElDialogo) {
    QTemporaryDir carpeta;
    const QString ruta = carpeta.filePath(QStringLiteral("agente.txt"));
    auto f = abrir(Tipo::Retencion);
    // Cancel: nothing written, nothing said.
    dialogs().responderArchivo(std::nullopt);
    QTest::mouseClick(f->cmdImportar, Qt::LeftButton);
    ASSERT_EQ(dialogs().preguntas().size(), 1u);
    EXPECT_EQ(dialogs().preguntas().at(0).texto, QString::fromUtf8("ORVE-TAMBRILO Importación"));
    EXPECT_EQ(dialogs().preguntas().at(0).filtro, QStringLiteral("Texto (*.txt)|*.txt"));
    EXPECT_FALSE(QFile::exists(carpeta.filePath(QStringLiteral("Reg.log"))));
    EXPECT_FALSE(QApplication::overrideCursor());

    QFile archivo(ruta);
    ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
    // Fields are separated by the byte 0xAC, and each line ends with a separator and CRLF. This
    // file adds an empty line after the record, its one structural difference from the second
    // file.
    archivo.write(
        "20-12345678-6\xAC"
        "12345679\xAC"
        "R\xAC"
        "2024/03\xAC"
        "15/03/2024\xAC"
        "FAC 1\xAC"
        "1500000\xAC"
        "4500\xAC"
        "201000016\xAC"
        "AGENTE SA\xAC"
        "30-50001091-2\xAC\r\n\r\n");
    archivo.close();
    dialogs().limpiar();
    dialogs().responderArchivo(ruta);
    QTest::mouseClick(f->cmdImportar, Qt::LeftButton);
    // The record is stored, and the structure error is then shown under an "Error" title with a
    // critical icon.
    EXPECT_EQ(f->SSDBGrid1->cantidadFilas(), 1);
    EXPECT_EQ(dialogs().ultimoMensaje(), QStringLiteral("Estructura del archivo incorrecta"));
    EXPECT_EQ(dialogs().preguntas().back().titulo, Titulo(QStringLiteral("Error")));
    EXPECT_EQ(dialogs().preguntas().back().icono, Icono::Critico);

    ASSERT_TRUE(archivo.open(QIODevice::WriteOnly | QIODevice::Truncate));
    archivo.write(
        "20-12345678-6\xAC"
        "12345679\xAC"
        "R\xAC"
        "2024/03\xAC"
        "16/03/2024\xAC"
        "FAC 2\xAC"
        "1000\xAC"
        "50\xAC"
        "201000016\xAC"
        "AGENTE SA\xAC"
        "30-50001091-2\xAC\r\n");
    archivo.close();
    dialogs().limpiar();
    dialogs().responderArchivo(ruta);
    QTest::mouseClick(f->cmdImportar, Qt::LeftButton);
    // A clean file adds its row and ends with the log notice, shown with no icon and no title.
    EXPECT_EQ(f->SSDBGrid1->cantidadFilas(), 2);
    EXPECT_EQ(
        dialogs().ultimoMensaje(),
        QString::fromUtf8("Se generó un archivo log en le directorio del archivo de importación "));
    EXPECT_EQ(dialogs().preguntas().back().icono, Icono::Ninguno);
    EXPECT_FALSE(dialogs().preguntas().back().titulo);
    f->close();
    // The file amounts read as cents: 4500 and 50 give 45.00 + 0.50 = "45,50".
    EXPECT_EQ(f->totales()->textoTotal(), QStringLiteral("45,50"));
}

// A large file shows its progress with "Cancelar"; a cancel stores nothing of the file, says so,
// leaves the grid as it was and ends Reg.log with the cancel.
TEST_F(FrmRetenciones, ImportacionCanceladaNoGuardaNada) {
    // A row stored before the import, which must be the only one left after the cancel.
    guardar(Tipo::Retencion, "ANTERIOR", "45");
    QTemporaryDir carpeta;
    const QString ruta = carpeta.filePath(QStringLiteral("agente.txt"));
    QFile archivo(ruta);
    ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
    // 5000 lines with distinct concepts, enough for the progress dialog to appear.
    for (int i = 0; i < 5000; ++i)
        archivo.write(
            "20-12345678-6\xAC"
            "12345679\xAC"
            "R\xAC"
            "2024/03\xAC"
            "15/03/2024\xAC"
            "FAC " +
            QByteArray::number(i) +
            "\xAC"
            "1500000\xAC"
            "4500\xAC"
            "201000016\xAC"
            "AGENTE SA\xAC"
            "30-50001091-2\xAC\r\n");
    archivo.close();

    // The progress shows at the first batch of lines rather than after a moment.
    frmRetenciones::setEsperaProgreso(0);
    // The wait is reset to its default at scope exit, because the setting is static.
    struct Restaurar {
        ~Restaurar() { frmRetenciones::setEsperaProgreso(std::nullopt); }
    } restaurar;
    auto f = abrir(Tipo::Retencion);

    // cancelar presses the progress dialog's button and records its label, title and modality,
    // which the checks below read.
    test::CancelarProgreso cancelar(f.get());
    dialogs().responderArchivo(ruta);
    QTest::mouseClick(f->cmdImportar, Qt::LeftButton);
    cancelar.detener();

    EXPECT_EQ(cancelar.boton, QStringLiteral("Cancelar"));
    EXPECT_EQ(cancelar.titulo, QString::fromUtf8("ORVE-TAMBRILO Importación"));
    EXPECT_TRUE(cancelar.modal);
    EXPECT_EQ(dialogs().ultimoMensaje(),
              QString::fromUtf8("Importación cancelada: no se guardó ningún registro de este "
                                "archivo."));
    EXPECT_EQ(dialogs().preguntas().back().icono, Icono::Ninguno);
    // Column 2 is the invoice column, so the grid still shows only the earlier row.
    ASSERT_EQ(f->SSDBGrid1->cantidadFilas(), 1);
    EXPECT_EQ(f->SSDBGrid1->valor(0, 2), QStringLiteral("ANTERIOR"));
    EXPECT_EQ(filas("Retenciones").size(), 1);
    QFile log(carpeta.filePath(QStringLiteral("Reg.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray registrado = log.readAll();
    EXPECT_TRUE(registrado.endsWith("\r\nImportaci\xF3n cancelada por el usuario.\r\n"))
        << registrado.toStdString();
    // No progress dialog remains, and no override cursor is left after the cancel.
    EXPECT_FALSE(f->findChild<QProgressDialog*>());
    EXPECT_FALSE(QApplication::overrideCursor());
}

TEST_F(FrmRetenciones, MnemonicoMientrasSeEscribe) {
    auto f = abrir(Tipo::Retencion);
    completar(f.get());
    f->txtFecha->setFocus();
    f->txtFecha->setText(QString());
    f->txtFecha->setCursorPosition(0);
    teclear(QStringLiteral("01042024"));
    // Alt+G reaches Guardar while the out-of-period date is still in the box. The date check runs
    // first, blocks the save and keeps focus on the date.
    QTest::keyClick(f->txtFecha, Qt::Key_G, Qt::AltModifier);
    procesarEventos();
    EXPECT_EQ(dialogs().mensajes(),
              QStringList{QString::fromUtf8("La fecha debe ser menor o igual al período")});
    EXPECT_EQ(nombreFoco(), QStringLiteral("txtFecha"));
    EXPECT_TRUE(filas("Retenciones").isEmpty());
}

TEST_F(FrmRetenciones, ExportacionDePruebaOculta) {
    // The concept has leading blanks, the agent number has a trailing blank and the withheld
    // amount is 45.5.
    guardar(Tipo::Retencion, "  FAC 1", "45.5", QStringLiteral("201000016 "));
    QTemporaryDir carpeta;
    const QString ruta = carpeta.filePath(QStringLiteral("Prueba.txt"));
    // The export path is static, so it is set only around the click.
    frmRetenciones::setRutaPrueba(ruta);
    auto f = abrir(Tipo::Retencion);
    f->Command1->click();
    frmRetenciones::setRutaPrueba(QString());
    QFile archivo(ruta);
    ASSERT_TRUE(archivo.open(QIODevice::ReadOnly));
    // The expected export has the concept and agent number without blanks, the amount as "1000"
    // and the withheld amount as "45,5" without a trailing zero.
    EXPECT_EQ(archivo.readAll(), QByteArray("99-99999999-9\xAC"
                                            "99999999\xAC"
                                            "P\xAC"
                                            "2024/03\xAC"
                                            "15/03/2024\xAC"
                                            "FAC 1\xAC"
                                            "1000\xAC"
                                            "45,5\xAC"
                                            "201000016\xAC"
                                            "AGENTE SA\xAC"
                                            "30-50001091-2\xAC\r\n"));
    EXPECT_TRUE(dialogs().mensajes().isEmpty());
}

// Installed, the hidden export writes into the user's data folder, never beside the executable.
TEST_F(FrmRetenciones, ExportacionDePruebaInstaladaVaALaCarpetaDeDatos) {
    guardar(Tipo::Retencion, "  FAC 1", "45.5", QStringLiteral("201000016 "));
    // ComoInstalado makes the dialog run as an installed copy; the check below expects its bin
    // folder to stay empty.
    test::ComoInstalado instalado;
    ASSERT_TRUE(Instalacion::prepararCarpetaDatosUsuario());
    const QString ruta = Instalacion::carpetaDatosUsuario() + QStringLiteral("/Prueba.txt");
    QFile::remove(ruta);
    auto f = abrir(Tipo::Retencion);
    f->Command1->click();
    EXPECT_TRUE(QFile::exists(ruta));
    EXPECT_TRUE(QDir(instalado.bin()).isEmpty());
    QFile::remove(ruta);
}

}  // namespace
}  // namespace orve
