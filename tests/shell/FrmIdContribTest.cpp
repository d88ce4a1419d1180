// The taxpayer identity dialog, driven through its widgets: add, modify, and every check.
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>

#include "db/Clave.h"
#include "db/Columnas.h"
#include "shell/Contribuyentes.h"
#include "shell/Frm_Id_Contrib.h"
#include "support/Drivers.h"
#include "support/Harness.h"
#include "widgets/MaskedEdit.h"

namespace orve {
namespace {

using test::Pregunta;

// Hyphenated form of a CUIT whose check digit the dialog accepts. The same digits ending in 5 are
// refused further down.
const QString kCuitValido = QStringLiteral("20-12345678-6");
// Used for a taxpayer already stored, so typing its digits hits the repeated-CUIT check.
const QString kOtroCuitValido = QStringLiteral("30-71234567-1");
// Message shown when the CUIT is incomplete, has a bad check digit or lacks its hyphens.
const QString kMensajeCuit = QStringLiteral("Debe ingresar un número de cuit válido");

using test::mnemonico;
using test::reemplazar;

class FrmIdContrib : public test::BaseTemporal {
  protected:
    // Modo and IdCmd are set before the dialog is shown. The tests use mode 0 for an add and mode
    // 1 with an id for a modification that loads that taxpayer.
    std::unique_ptr<Frm_Id_Contrib> abrir(int modo, std::int64_t id = 0) {
        auto dlg = std::make_unique<Frm_Id_Contrib>();
        dlg->Modo = modo;
        dlg->IdCmd = id;
        dlg->show();
        dlg->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
        return dlg;
    }

    // Address and phone are fixed, with a quote and brackets in them. A null cuitDigitos leaves
    // the CUIT box untouched, which the "sin cuit" cases need; an empty string would still be
    // typed. Index 4 is the key box.
    void llenar(Frm_Id_Contrib* dlg, const QString& nombre, const QString& cuitDigitos,
                const QString& clave = {}) {
        reemplazar(dlg->Text1(0), nombre);
        reemplazar(dlg->Text1(1), QStringLiteral("Av. O'Higgins 1234"));
        reemplazar(dlg->Text1(2), QStringLiteral("(0342) 455-1234"));
        if (!cuitDigitos.isNull()) reemplazar(dlg->txtCuit, cuitDigitos);
        reemplazar(dlg->Text1(4), clave);
    }

    // Reads CMD_Password straight from the table. A missing row returns "<sin fila>", so it can
    // never compare equal to "" or pass as a hash.
    QString claveGuardada(std::int64_t id) {
        Statement st =
            db().prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?1")
                             .arg(QString::fromUtf8(col::CMD_Password),
                                  QString::fromUtf8(tabla::CMD), QString::fromUtf8(col::CMD_ID)));
        st.bind(1, id);
        return st.step() ? st.text(0) : QStringLiteral("<sin fila>");
    }

    // Number of stored taxpayers, used to prove that a refused accept added nothing.
    int cantidad() { return ListarContribuyentes(db()).size(); }
};

TEST_F(FrmIdContrib, AltaGuardaLoTecleadoYLaClaveComoHash) {
    auto dlg = abrir(0);
    EXPECT_EQ(dlg->objectName(), "Frm_Id_Contrib");
    EXPECT_EQ(dlg->windowTitle(), "Identificación del Contribuyente");
    EXPECT_TRUE(dlg->txtCuit->mask().isEmpty());  // the mask comes with the first focus
    EXPECT_EQ(dlg->Text1(4)->echoMode(), QLineEdit::Password);

    // The key has 12 characters, blanks included, hence the 12 asterisks checked below.
    llenar(dlg.get(), QStringLiteral("  Núñez, María José "), QStringLiteral("20123456786"),
           QStringLiteral("  Clave Uno "));
    // Eleven typed digits come out as 2-8-1 groups with hyphens, so the mask was applied while
    // typing.
    EXPECT_EQ(dlg->txtCuit->text(), kCuitValido);
    EXPECT_EQ(dlg->Text1(4)->displayText(), QString(12, QLatin1Char('*')));
    // The reply is queued before the click, because the confirmation is asked from inside the
    // accept.
    dialogs().responderEntrada(QStringLiteral("clave uno"));  // case does not count
    QTest::mouseClick(dlg->Cmd_Aceptar, Qt::LeftButton);

    ASSERT_EQ(dlg->result(), QDialog::Accepted) << dialogs().mensajes().join('|').toStdString();
    // Exactly one question: the key confirmation. A passing CUIT needs no message.
    ASSERT_EQ(dialogs().preguntas().size(), 1u);
    const Pregunta& p = dialogs().preguntas()[0];
    EXPECT_EQ(p.tipo, Pregunta::Tipo::Entrada);
    EXPECT_EQ(p.texto,
              "Reingrese la clave de acceso.\n\nSi desea anular la clave deje el campo "
              "en blanco...");
    EXPECT_EQ(p.titulo, Titulo(QStringLiteral("Confirme la clave")));
    EXPECT_TRUE(p.oculta);

    const QVector<Contribuyente> todos = ListarContribuyentes(db());
    ASSERT_EQ(todos.size(), 1);
    // The name keeps its outer blanks. The key hash below verifies against "Clave Uno", the key
    // without them.
    EXPECT_EQ(todos[0].nombre, "  Núñez, María José ");
    EXPECT_EQ(todos[0].domicilio, "Av. O'Higgins 1234");
    EXPECT_EQ(todos[0].telefono, "(0342) 455-1234");
    EXPECT_EQ(todos[0].cuit, kCuitValido);
    const QString clave = claveGuardada(todos[0].id);
    EXPECT_TRUE(esHash(clave));
    EXPECT_TRUE(verificarClave(clave, "Clave Uno"));
}

TEST_F(FrmIdContrib, ModificacionCargaElContribuyenteYReescribeSusColumnas) {
    // The taxpayer is created already holding the key "vieja", so the save below must clear it.
    const std::int64_t id = AgregarContribuyente(
        db(), {0, "Gómez SA", "Calle 1", "111", kOtroCuitValido}, QStringLiteral("vieja"));
    auto dlg = abrir(1, id);
    EXPECT_EQ(dlg->Text1(0)->text(), "Gómez SA");
    EXPECT_EQ(dlg->Text1(1)->text(), "Calle 1");
    EXPECT_EQ(dlg->Text1(2)->text(), "111");
    EXPECT_EQ(dlg->txtCuit->text(), kOtroCuitValido);
    // In a modification the CUIT box is disabled, so the CUIT is loaded but cannot be changed.
    EXPECT_FALSE(dlg->txtCuit->isEnabled());
    EXPECT_TRUE(dlg->Text1(4)->text().isEmpty());  // the stored key is never shown

    reemplazar(dlg->Text1(0), QStringLiteral("Gómez Hnos. SA"));
    reemplazar(dlg->Text1(2), QStringLiteral("222"));
    mnemonico(dlg.get(), Qt::Key_A);

    ASSERT_EQ(dlg->result(), QDialog::Accepted) << dialogs().mensajes().join('|').toStdString();
    EXPECT_TRUE(dialogs().preguntas().empty());  // no key, no confirmation
    const auto leido = LeerContribuyente(db(), id);
    ASSERT_TRUE(leido.has_value());
    EXPECT_EQ(leido->nombre, "Gómez Hnos. SA");
    EXPECT_EQ(leido->domicilio, "Calle 1");
    EXPECT_EQ(leido->telefono, "222");
    EXPECT_EQ(leido->cuit, kOtroCuitValido);
    EXPECT_EQ(claveGuardada(id), "");  // saved without a key: the key is cleared
}

// A database from before hashing keeps the key in clear; the next save replaces it.
TEST_F(FrmIdContrib, UnaClaveEnClaroSeGuardaComoHashAlModificar) {
    const std::int64_t id = AgregarContribuyente(db(), {0, "Pérez", "", "", kCuitValido}, {});
    // Writes a clear-text key directly, as a database from before hashing would hold it.
    db().prepare(QStringLiteral("UPDATE CMD SET CMD_Password = 'plana' WHERE CMD_ID = ?1"))
        .bind(1, id)
        .run();
    auto dlg = abrir(1, id);
    reemplazar(dlg->Text1(4), QStringLiteral("nueva"));
    dialogs().responderEntrada(QStringLiteral("nueva"));
    QTest::keyClick(dlg->Text1(4), Qt::Key_Return);  // Enter moves on to "&Aceptar"
    EXPECT_EQ(QApplication::focusWidget(), dlg->Cmd_Aceptar);
    // Space presses the focused button. After the save the clear key is gone and a hash of "nueva"
    // stands in its place.
    QTest::keyClick(dlg->Cmd_Aceptar, Qt::Key_Space);
    ASSERT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_TRUE(esHash(claveGuardada(id)));
    EXPECT_TRUE(verificarClave(claveGuardada(id), "nueva"));
}

TEST_F(FrmIdContrib, CadaChequeoDeAceptarDaSuMensajeEnOrdenYNoGuarda) {
    // An existing taxpayer with kOtroCuitValido makes the repeated-CUIT case possible. It is also
    // why cantidad() must stay at 1.
    AgregarContribuyente(db(), {0, "Ya Está", "", "", kOtroCuitValido}, {});
    const struct {
        const char* caso;
        QString nombre;
        QString cuit;  // null: the CUIT box is never entered
        QString clave;
        QString confirmacion;
        QString mensaje;
        Icono icono;
        const char* foco;  // nullptr: it stays on the button
    } casos[] = {
        {"nombre en blanco", "   ", "20123456786", "", "",
         "Para almacenar los datos es necesario tener ingresado el identificador...",
         Icono::Ninguno, "Text1_0"},
        {"confirmación distinta", "Uno", "20123456786", "abc", "abd",
         "La reconfirmación de clave no coincide...", Icono::Critico, nullptr},
        {"confirmación cancelada", "Uno", "20123456786", "abc", "",
         "La reconfirmación de clave no coincide...", Icono::Critico, nullptr},
        {"confirmación con blancos", "Uno", "20123456786", "abc", "abc ",
         "La reconfirmación de clave no coincide...", Icono::Critico, nullptr},
        {"sin cuit", "Uno", QString(), "", "", "Escriba el número de cuit", Icono::Critico,
         "txtCuit"},
        // The key is confirmed before the CUIT is asked for.
        {"confirmación distinta y sin cuit", "Uno", QString(), "abc", "abd",
         "La reconfirmación de clave no coincide...", Icono::Critico, nullptr},
        {"cuit repetido", "Uno", "30712345671", "", "",
         "Yá existe un contribuyente con ese número de Cuit ", Icono::Critico, "txtCuit"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        auto dlg = abrir(0);
        llenar(dlg.get(), c.nombre, c.cuit, c.clave);
        // Cleared after filling, so only what the accept click produces is compared.
        dialogs().limpiar();
        // The confirmation is queued only when a key was typed, since only then is it asked.
        if (!c.clave.isEmpty()) dialogs().responderEntrada(c.confirmacion);
        QTest::mouseClick(dlg->Cmd_Aceptar, Qt::LeftButton);
        test::procesarEventos();
        ASSERT_EQ(dialogs().mensajes(), QStringList{c.mensaje});
        // back() takes the last question. In the key cases the confirmation input comes first and
        // the error message after it.
        const Pregunta& ultima = dialogs().preguntas().back();
        EXPECT_EQ(ultima.icono, c.icono);
        EXPECT_FALSE(ultima.titulo.has_value());
        // Focus is found by object name, such as "Text1_0". A null foco means the focus stayed on
        // "&Aceptar".
        QWidget* foco = c.foco ? dlg->findChild<QWidget*>(c.foco) : dlg->Cmd_Aceptar;
        EXPECT_EQ(QApplication::focusWidget(), foco);
        EXPECT_TRUE(dlg->isVisible());
        EXPECT_EQ(cantidad(), 1);
    }
}

// A confirmed key with no CUIT: the confirmation is asked, then the CUIT.
TEST_F(FrmIdContrib, LaClaveSeConfirmaAntesDePedirElCuit) {
    auto dlg = abrir(0);
    llenar(dlg.get(), QStringLiteral("Uno"), QString(), QStringLiteral("abc"));
    dialogs().responderEntrada(QStringLiteral("abc"));
    QTest::mouseClick(dlg->Cmd_Aceptar, Qt::LeftButton);
    // Two questions in this order: the confirmation, answered correctly, then the CUIT message.
    // Nothing is stored.
    ASSERT_EQ(dialogs().preguntas().size(), 2u);
    EXPECT_EQ(dialogs().preguntas()[0].titulo, Titulo(QStringLiteral("Confirme la clave")));
    EXPECT_EQ(dialogs().preguntas()[1].texto, "Escriba el número de cuit");
    EXPECT_EQ(cantidad(), 0);
}

// Pasted tabs and line breaks never reach a box: they would split the roster's rows.
TEST_F(FrmIdContrib, LosCaracteresDeControlPegadosNoSeGuardan) {
    auto dlg = abrir(0);
    const struct {
        int caja;
        QString pegado, guardado;
    } casos[] = {{0, QStringLiteral("ACME\tSA"), QStringLiteral("ACMESA")},
                 {1, QStringLiteral("Calle 1\r\nPiso 2"), QStringLiteral("Calle 1Piso 2")},
                 {2, QStringLiteral("\t4551234"), QStringLiteral("4551234")}};
    for (const auto& c : casos) {
        // Each box takes the focus and gets a Ctrl+V of the clipboard text. Tabs and CR/LF are
        // dropped, and the other characters are kept in order.
        dlg->Text1(c.caja)->setFocus();
        QApplication::clipboard()->setText(c.pegado);
        QTest::keyClick(dlg->Text1(c.caja), Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(dlg->Text1(c.caja)->text(), c.guardado);
    }
    reemplazar(dlg->txtCuit, QStringLiteral("20123456786"));
    QTest::mouseClick(dlg->Cmd_Aceptar, Qt::LeftButton);
    ASSERT_EQ(dlg->result(), QDialog::Accepted) << dialogs().mensajes().join('|').toStdString();
    const QVector<Contribuyente> todos = ListarContribuyentes(db());
    ASSERT_EQ(todos.size(), 1);
    EXPECT_EQ(todos[0].nombre, "ACMESA");
    EXPECT_EQ(todos[0].domicilio, "Calle 1Piso 2");
    EXPECT_EQ(todos[0].telefono, "4551234");
}

// Without a window manager the CUIT box can be typed into without ever getting the focus: the
// mask comes with the first key all the same, and a CUIT that reached the box some other way
// without its hyphens is refused rather than stored so.
TEST_F(FrmIdContrib, ElCuitSeGuardaSiempreConGuiones) {
    auto dlg = abrir(0);
    reemplazar(dlg->Text1(0), QStringLiteral("Uno"));
    // keyClicks send the digits to the box while the focus is elsewhere, and the mask and hyphens
    // still come.
    QTest::keyClicks(dlg->txtCuit, QStringLiteral("20123456786"));
    EXPECT_NE(QApplication::focusWidget(), dlg->txtCuit);
    EXPECT_EQ(dlg->txtCuit->text(), kCuitValido);
    QTest::mouseClick(dlg->Cmd_Aceptar, Qt::LeftButton);
    ASSERT_EQ(dlg->result(), QDialog::Accepted) << dialogs().mensajes().join('|').toStdString();
    EXPECT_EQ(ListarContribuyentes(db()).value(0).cuit, kCuitValido);

    auto otro = abrir(0);
    reemplazar(otro->Text1(0), QStringLiteral("Dos"));
    // QLineEdit::insert is called through the base class, so the bare digits land with no mask.
    // Aceptar refuses them with the CUIT message and the count stays at 1.
    static_cast<QLineEdit*>(otro->txtCuit)->insert(QStringLiteral("30712345671"));
    EXPECT_TRUE(otro->txtCuit->mask().isEmpty());
    QTest::mouseClick(otro->Cmd_Aceptar, Qt::LeftButton);
    EXPECT_EQ(dialogs().mensajes(), QStringList{kMensajeCuit});
    EXPECT_TRUE(otro->isVisible());
    EXPECT_EQ(cantidad(), 1);
}

TEST_F(FrmIdContrib, SinEntrarAlCuitLaCajaRecibeSuMascaraConElMensaje) {
    auto dlg = abrir(0);
    reemplazar(dlg->Text1(0), QStringLiteral("Uno"));
    // Alt+A with the CUIT box never entered: the message appears, the focus moves to the box, and
    // the box shows the empty mask with its 11 placeholders.
    mnemonico(dlg.get(), Qt::Key_A);
    EXPECT_EQ(dialogs().mensajes(), QStringList{"Escriba el número de cuit"});
    EXPECT_EQ(QApplication::focusWidget(), dlg->txtCuit);
    EXPECT_EQ(dlg->txtCuit->text(), "__-________-_");
}

TEST_F(FrmIdContrib, SalirDelCuitIncompletoLoRechazaYVuelveALaCaja) {
    auto dlg = abrir(0);
    // "2012" fills the first group and two places of the second. Tab out of the box triggers the
    // check.
    reemplazar(dlg->txtCuit, QStringLiteral("2012"));
    QTest::keyClick(dlg->txtCuit, Qt::Key_Tab);
    test::procesarEventos();
    EXPECT_EQ(dialogs().mensajes(), QStringList{kMensajeCuit});
    EXPECT_EQ(dialogs().preguntas()[0].icono, Icono::Critico);
    EXPECT_EQ(QApplication::focusWidget(), dlg->txtCuit);
    EXPECT_EQ(dlg->txtCuit->text(), "20-12______-_");  // what was typed stays

    // Untouched (empty mask), it may be left without a word.
    dialogs().limpiar();
    auto otro = abrir(0);
    // Focus is given with a tab reason and the text left empty. Return then moves on to the key
    // box with no message.
    otro->txtCuit->setFocus(Qt::TabFocusReason);
    QTest::keyClick(otro->txtCuit, Qt::Key_Return);
    test::procesarEventos();
    EXPECT_TRUE(dialogs().mensajes().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), otro->Text1(4));
}

// Pressed by its mnemonic the button never takes the focus from the CUIT box; a wrong check
// digit is still refused, and nothing is stored.
TEST_F(FrmIdContrib, AceptarPorMnemonicoRechazaUnCuitInvalidoSinSalirDeLaCaja) {
    const struct {
        const char* cuit;
        bool conRaton;  // a click takes the focus out of the box first: one message all the same
    } casos[] = {{"20123456785", false}, {"2012345", false}, {"20123456785", true}};
    for (const auto& [cuit, conRaton] : casos) {
        dialogs().limpiar();
        auto dlg = abrir(0);
        // The CUIT box is skipped by the fill and typed right after, so the focus is still on it
        // when accept is pressed.
        llenar(dlg.get(), QStringLiteral("Uno"), QString());
        reemplazar(dlg->txtCuit, cuit);
        if (conRaton)
            QTest::mouseClick(dlg->Cmd_Aceptar, Qt::LeftButton);
        else
            mnemonico(dlg.get(), Qt::Key_A);
        test::procesarEventos();
        EXPECT_EQ(dialogs().mensajes(), QStringList{kMensajeCuit});
        EXPECT_EQ(QApplication::focusWidget(), dlg->txtCuit);
        EXPECT_TRUE(dlg->isVisible());
        EXPECT_EQ(cantidad(), 0);
    }
}

TEST_F(FrmIdContrib, EnterPasaALaCajaSiguienteYEscCierraSinGuardar) {
    auto dlg = abrir(0);
    reemplazar(dlg->Text1(0), QStringLiteral("Uno"));
    // Return moves the focus through the boxes in this order. Passing the untouched CUIT box
    // leaves its empty mask behind and raises no message.
    const QList<QWidget*> orden = {dlg->Text1(1), dlg->Text1(2), dlg->txtCuit, dlg->Text1(4),
                                   dlg->Cmd_Aceptar};
    for (QWidget* siguiente : orden) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), siguiente);
    }
    EXPECT_EQ(dlg->txtCuit->text(), "__-________-_");
    EXPECT_TRUE(dialogs().mensajes().isEmpty());

    dlg->Text1(0)->setFocus();
    // Esc from the name box rejects the dialog.
    QTest::keyClick(dlg->Text1(0), Qt::Key_Escape);
    EXPECT_EQ(dlg->result(), QDialog::Rejected);
    EXPECT_FALSE(dlg->isVisible());

    auto otro = abrir(0);
    llenar(otro.get(), QStringLiteral("Dos"), QStringLiteral("20123456786"));
    // Alt+C cancels even with valid data typed.
    mnemonico(otro.get(), Qt::Key_C);
    EXPECT_EQ(otro->result(), QDialog::Rejected);
    EXPECT_EQ(cantidad(), 0);
}

TEST_F(FrmIdContrib, UnFalloDeLaBaseSeInformaYConservaLoTecleado) {
    // The trigger aborts every insert into CMD. The dialog reports the failure, stays open and
    // keeps the name and the hyphenated CUIT.
    db().exec(
        "CREATE TRIGGER sin_altas BEFORE INSERT ON CMD "
        "BEGIN SELECT RAISE(ABORT, 'bloqueada'); END;");
    auto dlg = abrir(0);
    llenar(dlg.get(), QStringLiteral("Uno"), QStringLiteral("20123456786"));
    QTest::mouseClick(dlg->Cmd_Aceptar, Qt::LeftButton);
    EXPECT_EQ(dialogs().mensajes(),
              QStringList{"No se pudieron grabar los datos del contribuyente."});
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(dlg->Text1(0)->text(), "Uno");
    EXPECT_EQ(dlg->txtCuit->text(), kCuitValido);
}

// Another instance of the program adds the same CUIT between the dialog's check and its insert
// (a trigger plays that instance): the add is refused with a message naming the CUIT, never the
// engine's text, and what was typed stays.
TEST_F(FrmIdContrib, UnCuitAgregadoPorOtraInstanciaSeInformaComoRepetido) {
    // TEMP trigger on main.CMD. It fires only for the name "Uno" and first inserts a row named
    // "Otra" with the same CMD_NumRef, so the dialog's own insert meets that value after its
    // duplicate check has passed.
    db().exec(
        "CREATE TEMP TRIGGER otra_instancia BEFORE INSERT ON main.CMD "
        "WHEN NEW.CMD_Contribuyente = 'Uno' "
        "BEGIN INSERT INTO CMD (CMD_Contribuyente, CMD_NumRef) VALUES ('Otra', NEW.CMD_NumRef); "
        "END;");
    auto dlg = abrir(0);
    llenar(dlg.get(), QStringLiteral("Uno"), QStringLiteral("20123456786"));
    QTest::mouseClick(dlg->Cmd_Aceptar, Qt::LeftButton);
    ASSERT_EQ(dialogs().mensajes(),
              QStringList{"Otro usuario agregó un contribuyente con el CUIT 20-12345678-6 mientras "
                          "usted cargaba éste. No se grabó nada y sus datos siguen en pantalla."});
    EXPECT_EQ(dialogs().preguntas().back().icono, Icono::Critico);
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), dlg->txtCuit);
    EXPECT_EQ(dlg->Text1(0)->text(), "Uno");
    EXPECT_EQ(dlg->txtCuit->text(), kCuitValido);
    // No row with the typed name may remain after the refusal.
    for (const Contribuyente& c : ListarContribuyentes(db())) EXPECT_NE(c.nombre, "Uno");
}

// Leaving by Esc or the close box abandons a half-typed CUIT without complaining about it.
TEST_F(FrmIdContrib, EscOCerrarConUnCuitIncompletoCierranSinMensaje) {
    // Esc and close() are both tried with a half-typed CUIT. Neither shows the CUIT message, and
    // nothing is stored.
    for (bool porEsc : {true, false}) {
        auto dlg = abrir(0);
        reemplazar(dlg->txtCuit, QStringLiteral("2012"));
        if (porEsc)
            QTest::keyClick(dlg->txtCuit, Qt::Key_Escape);
        else
            dlg->close();
        test::procesarEventos();
        EXPECT_FALSE(dlg->isVisible());
        EXPECT_TRUE(dialogs().mensajes().isEmpty());
    }
    EXPECT_EQ(cantidad(), 0);
}

// A failed read while opening a modification must not bring the program down, nor let the
// empty boxes be saved over the taxpayer.
TEST_F(FrmIdContrib, UnFalloAlLeerEnModificacionSeInformaYNoGraba) {
    // Renaming CMD makes every read of the table fail when the modification opens.
    db().exec("ALTER TABLE CMD RENAME TO CMD_Aparte;");
    auto dlg = abrir(1, 1);
    EXPECT_EQ(dialogs().mensajes(),
              QStringList{"No se pudieron leer los datos del contribuyente."});
    EXPECT_FALSE(dlg->txtCuit->isEnabled());
    dialogs().limpiar();
    reemplazar(dlg->Text1(0), QStringLiteral("Otro"));
    QTest::mouseClick(dlg->Cmd_Aceptar, Qt::LeftButton);
    // The read failure leaves the disabled CUIT box empty, so accept stops at the missing-CUIT
    // check and nothing is written.
    EXPECT_EQ(dialogs().mensajes(), QStringList{"Escriba el número de cuit"});
    EXPECT_TRUE(dlg->isVisible());
}

}  // namespace
}  // namespace orve
