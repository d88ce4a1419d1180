// The program user's password change, driven through its widgets.
#include <QLineEdit>
#include <QPushButton>

#include "db/Clave.h"
#include "db/Columnas.h"
#include "platform/Configuracion.h"
#include "shell/frmContrasena.h"
#include "support/Drivers.h"
#include "support/Harness.h"

namespace orve {
namespace {

using test::hijo;

using test::mnemonico;

// Fixture for the program-user password dialog. It keeps the harness's temporary setup from
// test::BaseTemporal and adds the password the stored program user starts with.
class FrmContrasena : public test::BaseTemporal {
  protected:
    void SetUp() override {
        test::BaseTemporal::SetUp();
        // claveActual_ is the default key from Configuracion. The tests type it as the old
        // password so the first check passes and the case goes on to the later checks or to the
        // save.
        claveActual_ = QString::fromUtf8(Configuracion::kClaveUsuarioPorDefecto);
    }

    // Opens the dialog as the main window would (modeless here, so the test can drive it).
    std::unique_ptr<frmContraseña> abrir() {
        // The dialog is held by unique_ptr, so it is destroyed when the test ends and no window
        // carries over into the next test.
        auto dlg = std::make_unique<frmContraseña>();
        dlg->show();
        dlg->activateWindow();
        // EXPECT rather than ASSERT, because gtest's fatal assertions can only be used in
        // functions returning void, and this helper returns the dialog.
        EXPECT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
        return dlg;
    }

    // Sets all three password boxes on every call, empty ones included, so a box never keeps text
    // from an earlier fill of the same dialog.
    void llenar(QWidget* dlg, const QString& anterior, const QString& nueva,
                const QString& confirmacion) {
        test::reemplazar(dlg, "txtContAnt", anterior);
        test::reemplazar(dlg, "txtContNueva", nueva);
        test::reemplazar(dlg, "txtContConf", confirmacion);
    }

    // Reads the stored program user again on each call, so assertions see what reached the
    // database rather than what the dialog holds. The result is dereferenced unchecked, so tests
    // call this only while the Usuario table has a row.
    UsuarioPrograma guardado() { return *LeerUsuarioPrograma(); }

    QString claveActual_;
};

// Beyond the empty start, typing "ab" into each box must show "**", which proves the text is
// masked with asterisks. Only the new and confirmation boxes are limited to 25 characters.
TEST_F(FrmContrasena, AbreConElNombreGuardadoYLasClavesVacias) {
    auto dlg = abrir();
    EXPECT_EQ(dlg->objectName(), "frmContraseña");
    EXPECT_EQ(dlg->windowTitle(), "Contraseñas");
    EXPECT_EQ(dlg->txtUsuario->text(), Configuracion::usuarioInicial());
    for (QLineEdit* caja : {dlg->txtContAnt, dlg->txtContNueva, dlg->txtContConf}) {
        EXPECT_TRUE(caja->text().isEmpty());
        EXPECT_EQ(caja->echoMode(), QLineEdit::Password);
        QTest::keyClicks(caja, QStringLiteral("ab"));
        EXPECT_EQ(caja->displayText(), QStringLiteral("**")) << caja->objectName().toStdString();
    }
    EXPECT_EQ(dlg->txtContNueva->maxLength(), 25);
    EXPECT_EQ(dlg->txtContConf->maxLength(), 25);
    EXPECT_TRUE(dlg->cmdAceptar->isDefault());
}

// The cases fix the order of the checks. A wrong old password wins even when the new one and its
// confirmation also disagree. The upper-cased and trailing-blank cases show that the old password
// is compared exactly, with case counted and no trimming.
TEST_F(FrmContrasena, CadaChequeoFallidoDaSuMensajeYSuFoco) {
    const QString bien = QString::fromUtf8(Configuracion::kClaveUsuarioPorDefecto);
    const struct {
        QString anterior, nueva, confirmacion;
        const char* mensaje;
        const char* foco;
    } casos[] = {
        {"mala", "", "", "La contraseña anterior es incorrecta", "txtContAnt"},
        {"mala", "uno", "dos", "La contraseña anterior es incorrecta", "txtContAnt"},
        {bien.toUpper(), "uno", "uno", "La contraseña anterior es incorrecta", "txtContAnt"},
        {bien + " ", "uno", "uno", "La contraseña anterior es incorrecta", "txtContAnt"},
        {bien, "uno", "Uno", "La contraseña nueva es diferente de la confirmación", "txtContConf"},
        // An empty new password with a confirmation is first of all a mismatch.
        {bien, "", "uno", "La contraseña nueva es diferente de la confirmación", "txtContConf"},
        {bien, "", "", "Debe escribir la contraseña nueva", "txtContNueva"},
    };
    // Taken once before the loop, so that any case writing the password by mistake shows as a
    // changed hash.
    const QString hashAntes = guardado().contrasena;
    for (const auto& caso : casos) {
        // A fresh dialog per case keeps focus and box contents independent. Clearing the recorded
        // dialogs makes the comparison below see only this click's messages.
        auto dlg = abrir();
        dialogs().limpiar();
        llenar(dlg.get(), caso.anterior, caso.nueva, caso.confirmacion);
        QTest::mouseClick(dlg->cmdAceptar, Qt::LeftButton);
        // Pending events are run before the focus widget is read.
        test::procesarEventos();
        // ASSERT stops the case before preguntas()[0] is indexed if no message was recorded.
        ASSERT_EQ(dialogs().mensajes(), QStringList{QString::fromUtf8(caso.mensaje)})
            << caso.anterior.toStdString();
        EXPECT_EQ(dialogs().preguntas()[0].icono, Icono::Critico);
        EXPECT_FALSE(dialogs().preguntas()[0].titulo.has_value());
        EXPECT_EQ(QApplication::focusWidget(), hijo(dlg.get(), QString::fromUtf8(caso.foco)));
        EXPECT_TRUE(dlg->isVisible());
        EXPECT_EQ(guardado().contrasena, hashAntes);
    }
}

TEST_F(FrmContrasena, GrabaNombreYClaveNuevaConEnterYLaSiguienteVezPideLaNueva) {
    auto dlg = abrir();
    test::reemplazar(dlg.get(), "txtUsuario", "  Otro Usuario ");
    llenar(dlg.get(), claveActual_, "Nueva Clave", "Nueva Clave");
    // Return in the confirmation box triggers cmdAceptar, the default button. The name is stored
    // with its outer blanks, and the password as a hash that verifies against the typed text.
    QTest::keyClick(dlg->txtContConf, Qt::Key_Return);
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_TRUE(dialogs().mensajes().isEmpty());

    const UsuarioPrograma u = guardado();
    EXPECT_EQ(u.usuario, "  Otro Usuario ");
    EXPECT_TRUE(esHash(u.contrasena));
    EXPECT_TRUE(verificarClave(u.contrasena, "Nueva Clave"));

    // The old password no longer opens it; the new one does, and may be kept as it is.
    auto otra = abrir();
    // After a rejected old password the dialog stays open, so the same instance is refilled with
    // the new password as old, new and confirmation, and is accepted.
    llenar(otra.get(), claveActual_, "x", "x");
    QTest::mouseClick(otra->cmdAceptar, Qt::LeftButton);
    EXPECT_EQ(dialogs().ultimoMensaje(), "La contraseña anterior es incorrecta");
    llenar(otra.get(), "Nueva Clave", "Nueva Clave", "Nueva Clave");
    QTest::mouseClick(otra->cmdAceptar, Qt::LeftButton);
    EXPECT_EQ(otra->result(), QDialog::Accepted);
}

TEST_F(FrmContrasena, UnNombreVaciadoSeGuardaVacio) {
    auto dlg = abrir();
    test::reemplazar(dlg.get(), "txtUsuario", "");
    llenar(dlg.get(), claveActual_, "n", "n");
    // Alt+A presses "&Aceptar". An emptied name is saved as an empty string.
    mnemonico(dlg.get(), Qt::Key_A);
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_EQ(guardado().usuario, "");
}

// A database from before hashing keeps its password in clear, or none (Null).
TEST_F(FrmContrasena, UnaClaveAntiguaEnClaroSeVerificaYSeGuardaComoHash) {
    // The statement is built from the table and column constants, and ?1 binds the legacy value
    // for each pass.
    const QString sql = QStringLiteral("UPDATE %1 SET %2 = ?1")
                            .arg(tabla::Usuario, QString::fromUtf8(col::Contrasena));
    // The two legacy forms are a clear-text password and Null (a default Valor). Each pass
    // overwrites the stored value before the dialog opens.
    for (const Valor& antigua : {Valor(QStringLiteral("Secreta")), Valor()}) {
        db().prepare(sql).bind(1, antigua).run();
        // For Null the old password typed is an empty QString. Acceptance shows that an empty old
        // box matches a Null stored password, and either form is replaced by a hash.
        const QString tecleada =
            std::holds_alternative<QString>(antigua) ? std::get<QString>(antigua) : QString();
        auto dlg = abrir();
        llenar(dlg.get(), tecleada, "otra", "otra");
        QTest::mouseClick(dlg->cmdAceptar, Qt::LeftButton);
        EXPECT_EQ(dlg->result(), QDialog::Accepted);
        EXPECT_TRUE(esHash(guardado().contrasena));
    }
}

TEST_F(FrmContrasena, CancelarNoGrabaNada) {
    const UsuarioPrograma antes = guardado();
    // Cancel is tried by click and by its Alt+C mnemonic. close() is tried after the loop as a
    // third way out. None of them writes the name or the password, or shows a message.
    for (bool porTeclado : {false, true}) {
        auto dlg = abrir();
        test::reemplazar(dlg.get(), "txtUsuario", "Nadie");
        llenar(dlg.get(), claveActual_, "n", "n");
        if (porTeclado)
            mnemonico(dlg.get(), Qt::Key_C);
        else
            QTest::mouseClick(dlg->cmdCancelar, Qt::LeftButton);
        EXPECT_EQ(dlg->result(), QDialog::Rejected);
        EXPECT_FALSE(dlg->isVisible());
    }
    auto dlg = abrir();
    llenar(dlg.get(), claveActual_, "n", "n");
    dlg->close();
    EXPECT_EQ(guardado().usuario, antes.usuario);
    EXPECT_EQ(guardado().contrasena, antes.contrasena);
    EXPECT_TRUE(dialogs().mensajes().isEmpty());
}

TEST_F(FrmContrasena, UnFalloAlGrabarSeInformaYElDialogoSigueAbierto) {
    const UsuarioPrograma antes = guardado();
    // The trigger aborts every UPDATE on Usuario, so the save fails inside the database. The
    // dialog reports it, stays open with the typed name, and the stored values stay as they were.
    db().exec(
        "CREATE TRIGGER sin_cambios BEFORE UPDATE ON Usuario "
        "BEGIN SELECT RAISE(ABORT, 'bloqueada'); END;");
    auto dlg = abrir();
    test::reemplazar(dlg.get(), "txtUsuario", "Otro");
    llenar(dlg.get(), claveActual_, "n", "n");
    QTest::mouseClick(dlg->cmdAceptar, Qt::LeftButton);
    EXPECT_EQ(dialogs().mensajes(), QStringList{"No se pudo grabar el cambio de contraseña."});
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(dlg->txtUsuario->text(), "Otro");
    EXPECT_EQ(guardado().usuario, antes.usuario);
    EXPECT_EQ(guardado().contrasena, antes.contrasena);
}

TEST_F(FrmContrasena, UnaTablaSinFilasSeInformaAlAbrirYAlGrabar) {
    // With no row, opening stays silent. An empty old password gets past the checks, and the
    // failure only appears at the save.
    db().exec("DELETE FROM Usuario;");
    auto dlg = abrir();
    EXPECT_TRUE(dialogs().mensajes().isEmpty());
    llenar(dlg.get(), "", "n", "n");
    QTest::mouseClick(dlg->cmdAceptar, Qt::LeftButton);
    EXPECT_EQ(dialogs().mensajes(), QStringList{"No se pudo grabar el cambio de contraseña."});
    EXPECT_TRUE(dlg->isVisible());
}

// The program user is the first row in rowid order, wherever that row stands: a save writes it
// and no other.
TEST_F(FrmContrasena, GrabaSoloLaPrimeraFilaDeUsuarios) {
    // Rows 2 and 3 are added and row 1 removed, so the first row in rowid order is 2.
    db().exec(
        "INSERT INTO Usuario (Usuario) VALUES ('SEGUNDO');"
        "INSERT INTO Usuario (Usuario) VALUES ('TERCERO');"
        "DELETE FROM Usuario WHERE rowid = 1;");
    GrabarUsuarioPrograma(QStringLiteral("Nuevo"), QStringLiteral("n"));
    Statement st =
        db().prepare(QStringLiteral("SELECT rowid, Usuario, %1 FROM Usuario ORDER BY rowid")
                         .arg(QString::fromUtf8(col::Contrasena)));
    // Row 2 gets the new name and a hash for "n". Row 3 keeps its name and a Null password. No
    // third row exists.
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.integer(0), 2);
    EXPECT_EQ(st.text(1), "Nuevo");
    EXPECT_TRUE(verificarClave(st.text(2), "n"));
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.text(1), "TERCERO");
    EXPECT_TRUE(st.isNull(2));
    EXPECT_FALSE(st.step());
    EXPECT_EQ(guardado().usuario, "Nuevo");
}

// Enter presses the button that holds the focus: on "&Cancelar" it cancels, even with every
// box filled in correctly.
TEST_F(FrmContrasena, EnterSobreCancelarNoGraba) {
    const UsuarioPrograma antes = guardado();
    auto dlg = abrir();
    // Focus starts on the name box. Two Tabs from the confirmation box pass "&Aceptar" and land on
    // "&Cancelar", which the ASSERT confirms before Return is sent.
    EXPECT_EQ(QApplication::focusWidget(), dlg->txtUsuario);
    llenar(dlg.get(), claveActual_, "n", "n");
    QTest::keyClick(dlg->txtContConf, Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), dlg->cmdCancelar);
    QTest::keyClick(dlg->cmdCancelar, Qt::Key_Return);
    EXPECT_EQ(dlg->result(), QDialog::Rejected);
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(guardado().contrasena, antes.contrasena);
}

}  // namespace
}  // namespace orve
