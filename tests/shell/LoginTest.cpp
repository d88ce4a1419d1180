#include <QSignalSpy>
#include <QStyle>

#include "db/Clave.h"
#include "db/Columnas.h"
#include "db/Esquema.h"
#include "db/Semilla.h"
#include "shell/Frm_Principal.h"
#include "shell/frmlogin.h"
#include "support/Harness.h"

using namespace orve;
using namespace orve::test;

namespace {

class Login : public BaseTemporal {
  protected:
    void SetUp() override {
        BaseTemporal::SetUp();
        login = std::make_unique<frmlogin>();
        login->show();
        QApplication::setActiveWindow(login.get());
        login->txtBase->setText(rutaBase());
    }
    void TearDown() override {
        login.reset();
        BaseTemporal::TearDown();
    }
    void escribir(const QString& usuario, const QString& clave) {
        login->txtUsuario->setText(usuario);
        login->txtContrasena->setText(clave);
    }
    void aceptar() { QTest::mouseClick(login->cmdAceptar, Qt::LeftButton); }
    QString contrasenaAlmacenada() {
        auto st = db().prepare(
            QStringLiteral("SELECT %1 FROM Usuario").arg(QString::fromUtf8(col::Contrasena)));
        EXPECT_TRUE(st.step());
        return st.text(0);
    }
    std::unique_ptr<frmlogin> login;
};

TEST_F(Login, ArrancaConLaBaseJuntoAlPrograma) {
    frmlogin nuevo;
    EXPECT_EQ(nuevo.txtBase->text(), CarpetaPrograma() + "impuest.db");
    EXPECT_TRUE(nuevo.txtUsuario->text().isEmpty());
    EXPECT_EQ(nuevo.txtContrasena->echoMode(), QLineEdit::Password);
    EXPECT_EQ(nuevo.txtContrasena->maxLength(), 25);
    EXPECT_EQ(nuevo.txtContrasena->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter,
                                                      nullptr, nuevo.txtContrasena),
              '*');
    QTest::keyClicks(nuevo.txtContrasena, "ab");
    EXPECT_EQ(nuevo.txtContrasena->displayText(), "**");
    EXPECT_EQ(nuevo.windowTitle(), "ORVE-TAMBRILO");
}

TEST_F(Login, UsuarioSinDistinguirMayusculasAbreLaVentanaPrincipal) {
    escribir("admin", "admin");
    aceptar();
    EXPECT_TRUE(dialogs().mensajes().isEmpty()) << dialogs().ultimoMensaje().toStdString();
    EXPECT_EQ(login->result(), QDialog::Accepted);
    auto principal = login->tomarVentanaPrincipal();
    ASSERT_TRUE(principal);
    EXPECT_EQ(principal->windowTitle(), Frm_Principal::Titulo());
    principal->close();
}

TEST_F(Login, CadaFallaDaSuMensajeYElDialogoSigue) {
    struct Caso {
        QString ruta, usuario, clave, mensaje;
        const char* foco;
    };
    const QString ruta = rutaBase();
    const Caso casos[] = {
        {ruta + ".no", "ADMIN", "admin", "Base Incorrecta", nullptr},
        {QDir::tempPath(), "ADMIN", "admin", "Base Incorrecta", nullptr},
        {ruta, "ADMINX", "admin", "Usuario Incorrecto", "txtUsuario"},
        {ruta, "ADMIN ", "admin", "Usuario Incorrecto", "txtUsuario"},
        {ruta, "ADMIN", "Admin", "Contraseña Incorrecta", "txtContraseña"},
        {ruta, "ADMIN", "admin ", "Contraseña Incorrecta", "txtContraseña"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.usuario.toStdString() + "/" + c.clave.toStdString());
        dialogs().limpiar();
        login->txtBase->setText(c.ruta);
        escribir(c.usuario, c.clave);
        aceptar();
        ASSERT_EQ(dialogs().mensajes(), QStringList{c.mensaje});
        const Pregunta& p = dialogs().preguntas().front();
        EXPECT_EQ(p.icono, Icono::Critico);
        EXPECT_FALSE(p.titulo.has_value());
        EXPECT_TRUE(login->isVisible());
        EXPECT_EQ(login->txtUsuario->text(), c.usuario);
        EXPECT_EQ(login->txtContrasena->text(), c.clave);
        if (c.foco) {
            ASSERT_NE(QApplication::focusWidget(), nullptr);
            EXPECT_EQ(QApplication::focusWidget()->objectName(), c.foco);
        }
    }
}

TEST_F(Login, UnaAperturaFallidaConservaLaConexionAnterior) {
    Database* anterior = BaseDatos();
    login->txtBase->setText(rutaBase() + ".falta");
    EXPECT_FALSE(login->Conectar_Base());
    EXPECT_EQ(BaseDatos(), anterior);
    EXPECT_FALSE(QFile::exists(rutaBase() + ".falta"));
}

TEST_F(Login, TablaDeUsuariosVaciaEsBaseIncorrecta) {
    db().exec("DELETE FROM Usuario");
    escribir("ADMIN", "admin");
    aceptar();
    EXPECT_EQ(dialogs().mensajes(), QStringList{"Base Incorrecta"});
}

TEST_F(Login, SoloCuentaLaPrimeraFilaDeUsuarios) {
    db().prepare(QStringLiteral("INSERT INTO Usuario VALUES ('OTRO', ?1)"))
        .bindAll(hashClave("otra"))
        .run();
    escribir("OTRO", "otra");
    aceptar();
    EXPECT_EQ(dialogs().mensajes(), QStringList{"Usuario Incorrecto"});
}

TEST_F(Login, UnaClaveEnTextoPlanoSeGuardaHasheadaAlEntrar) {
    db().exec("UPDATE Usuario SET Usuario = 'pepe'");
    db().prepare(QStringLiteral("UPDATE Usuario SET %1 = 'Secreta 1'")
                     .arg(QString::fromUtf8(col::Contrasena)))
        .run();
    escribir("PEPE", "Secreta 1");
    aceptar();
    EXPECT_TRUE(dialogs().mensajes().isEmpty());
    const QString guardada = contrasenaAlmacenada();
    EXPECT_TRUE(esHash(guardada));
    EXPECT_TRUE(verificarClave(guardada, "Secreta 1"));
    if (auto p = login->tomarVentanaPrincipal()) p->close();
}

TEST_F(Login, UnaClaveNulaEntraVaciaYQuedaHasheada) {
    db().prepare(
            QStringLiteral("UPDATE Usuario SET %1 = NULL").arg(QString::fromUtf8(col::Contrasena)))
        .run();
    escribir("ADMIN", "");
    aceptar();
    EXPECT_TRUE(dialogs().mensajes().isEmpty()) << dialogs().ultimoMensaje().toStdString();
    const QString guardada = contrasenaAlmacenada();
    EXPECT_TRUE(esHash(guardada));
    EXPECT_TRUE(verificarClave(guardada, ""));
    if (auto p = login->tomarVentanaPrincipal()) p->close();
}

TEST_F(Login, EnterEnCualquierCajaAcepta) {
    escribir("ADMIN", "mal");
    login->txtUsuario->setFocus();
    QTest::keyClick(login->txtUsuario, Qt::Key_Return);
    EXPECT_EQ(dialogs().mensajes(), QStringList{"Contraseña Incorrecta"});
}

TEST_F(Login, ExaminarEligeUnArchivoYCancelarLoConserva) {
    dialogs().responderArchivo(std::nullopt);
    QTest::mouseClick(login->cmdExaminar, Qt::LeftButton);
    EXPECT_EQ(login->txtBase->text(), rutaBase());
    ASSERT_EQ(dialogs().preguntas().size(), 1u);
    EXPECT_EQ(dialogs().preguntas()[0].texto, "Base de datos de ORVE-TAMBRILO");
    EXPECT_EQ(dialogs().preguntas()[0].filtro, "Base de datos (*.db)|*.db");
    dialogs().responderArchivo(QStringLiteral("/tmp/otra.db"));
    QTest::mouseClick(login->cmdExaminar, Qt::LeftButton);
    EXPECT_EQ(login->txtBase->text(), "/tmp/otra.db");
}

TEST_F(Login, UnaBaseSinContribuyentesLegiblesNoAbreLaVentana) {
    db().exec("DROP TABLE CMD");
    const QString separador = RegionalSettings::instance().dateSeparator();
    escribir("ADMIN", "admin");
    aceptar();
    EXPECT_EQ(dialogs().mensajes(), QStringList{"Base Incorrecta"});
    EXPECT_NE(login->result(), QDialog::Accepted);
    EXPECT_FALSE(login->tomarVentanaPrincipal());
    EXPECT_EQ(RegionalSettings::instance().dateSeparator(), separador);
}

// The login has no Esc: only "&Cancelar" (or the close box) ends the program from here.
TEST_F(Login, EscNoHaceNada) {
    escribir("ADMIN", "admin");
    for (QWidget* caja :
         {static_cast<QWidget*>(login->txtUsuario), static_cast<QWidget*>(login->txtContrasena),
          static_cast<QWidget*>(login->cmdCancelar)}) {
        caja->setFocus();
        QTest::keyClick(caja, Qt::Key_Escape);
        EXPECT_TRUE(login->isVisible()) << caja->objectName().toStdString();
        EXPECT_EQ(login->result(), 0);
    }
    EXPECT_EQ(login->txtUsuario->text(), "ADMIN");
    EXPECT_TRUE(dialogs().preguntas().empty());
}

TEST_F(Login, UnaBaseDeVersionAnteriorSeActualizaAlEntrar) {
    const QString ruta = rutaBase() + ".v1.db";
    CrearBaseNueva(ruta, QString::fromLatin1(kClavePrueba), 1);
    login->txtBase->setText(ruta);
    escribir("ADMIN", "admin");
    aceptar();
    EXPECT_TRUE(dialogs().mensajes().isEmpty()) << dialogs().ultimoMensaje().toStdString();
    EXPECT_EQ(login->result(), QDialog::Accepted);
    EXPECT_EQ(LeerVersionEsquema(db()), VersionEsquema());
    Statement indice = db().prepare("SELECT 1 FROM sqlite_master WHERE name = 'CMD_NumRef_unico'");
    EXPECT_TRUE(indice.step());  // version 2's unique CUIT
    if (auto p = login->tomarVentanaPrincipal()) p->close();
}

// The unique CUIT cannot be given to a file that holds one CUIT twice: the file is refused as
// unusable and not changed.
TEST_F(Login, UnaBaseAnteriorConUnCuitRepetidoEsBaseIncorrectaYQuedaIntacta) {
    const QString ruta = rutaBase() + ".v1.db";
    CrearBaseNueva(ruta, QString::fromLatin1(kClavePrueba), 1);
    Database::open(ruta, QString::fromLatin1(kClavePrueba))
        ->exec("INSERT INTO CMD (CMD_NumRef) VALUES ('20-12345678-6'), ('20-12345678-6')");
    const QByteArray antes = contenidoArchivo(ruta);
    login->txtBase->setText(ruta);
    escribir("ADMIN", "admin");
    aceptar();
    EXPECT_EQ(dialogs().mensajes(), QStringList{"Base Incorrecta"});
    EXPECT_NE(login->result(), QDialog::Accepted);
    EXPECT_EQ(contenidoArchivo(ruta), antes);
}

TEST_F(Login, UnaBaseDeUnProgramaMasNuevoEsBaseIncorrectaYQuedaIntacta) {
    db().exec(
        QStringLiteral("PRAGMA user_version = %1").arg(VersionEsquema() + 1).toUtf8().constData());
    EstablecerBaseDatos(nullptr);
    const QByteArray antes = contenidoArchivo(rutaBase());
    escribir("ADMIN", "admin");
    testing::internal::CaptureStderr();
    aceptar();
    const std::string errores = testing::internal::GetCapturedStderr();
    EXPECT_EQ(dialogs().mensajes(), QStringList{"Base Incorrecta"});
    EXPECT_NE(errores.find("written by a newer program"), std::string::npos) << errores;
    EXPECT_NE(login->result(), QDialog::Accepted);
    EXPECT_EQ(BaseDatos(), nullptr);
    EXPECT_EQ(contenidoArchivo(rutaBase()), antes);
}

TEST_F(Login, CancelarCierraSinMensaje) {
    QTest::mouseClick(login->cmdCancelar, Qt::LeftButton);
    EXPECT_EQ(login->result(), QDialog::Rejected);
    EXPECT_TRUE(dialogs().preguntas().empty());
}

}  // namespace
