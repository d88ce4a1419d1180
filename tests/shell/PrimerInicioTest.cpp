// The installed program's first start: the user's own key, the default database in the user's
// data folder, told once; and the key shown from the main window's menu.
#include <QAction>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include "db/Database.h"
#include "platform/Configuracion.h"
#include "platform/Instalacion.h"
#include "shell/Arranque.h"
#include "shell/Frm_Principal.h"
#include "shell/Inicia.h"
#include "shell/PrimerInicio.h"
#include "shell/frmlogin.h"
#include "support/Harness.h"
#include "support/Instalado.h"
#include "support/PaginaPdf.h"
#include "support/PrimerArranque.h"
#include "support/VentanaPrincipal.h"

namespace orve {
namespace {

using Permisos = QFileDevice::Permissions;

// Keeps only the user, group and other bits of Qt's permission flags and drops the owner bits, so
// the result reads like a Unix mode. Permisos(0x0600) is ReadUser|WriteUser, 0x0700 adds ExeUser,
// and any group or other bit left on makes the comparisons below fail.
Permisos modo(const QString& ruta) {
    return QFile::permissions(ruta) & Permisos(0x0777);
}

// Each test starts and ends with no settings file and no user data folder, so a key or base left
// by an earlier or failed test cannot make a first start look like a later one.
class PrimerInicio : public test::BaseTemporal {
  protected:
    void SetUp() override {
        BaseTemporal::SetUp();
        limpiar();
    }
    void TearDown() override {
        limpiar();
        BaseTemporal::TearDown();
    }
    static void limpiar() {
        QFile::remove(Configuracion::archivo());
        QDir(Instalacion::carpetaDatosUsuario()).removeRecursively();
    }
    // These members are built with the fixture, before SetUp runs, and destroyed after TearDown,
    // so whatever they arrange covers the cleanup as well as the test body.
    test::ComoInstalado instalado;
    test::SinVariable sinClave{"ORVE_DB_KEY"};
};

TEST_F(PrimerInicio, CreaLaClaveYLaBaseSoloParaElUsuarioYLoDiceUnaVez) {
    PrepararPrimerInicio();
    const QString base = Instalacion::carpetaDatosUsuario() + QStringLiteral("/impuest.db");
    // Exactly one message is shown, and it names the full path of the new base in the user's data
    // folder.
    ASSERT_EQ(dialogs().mensajes(),
              QStringList{QStringLiteral(
                              "Se creó la base de datos %1.\n\nPara entrar escriba el usuario "
                              "ADMIN y la contraseña admin. Cámbielos después con \"Contraseña\" "
                              "en la ventana principal.")
                              .arg(base)});
    EXPECT_EQ(dialogs().preguntas().front().icono, Icono::Informacion);
    const QString clave = Configuracion::claveBase();
    // The generated key must be 64 characters long.
    EXPECT_EQ(clave.size(), 64);
    // The settings file and the base are readable and writable by the user alone, and the folder
    // can also be entered by the user alone; no group or other bit may be set.
    EXPECT_EQ(modo(Configuracion::archivo()), Permisos(0x0600));
    EXPECT_EQ(modo(Instalacion::carpetaDatosUsuario()), Permisos(0x0700));
    EXPECT_EQ(modo(base), Permisos(0x0600));
    // Encrypted with the user's key, not the documented one.
    EXPECT_NO_THROW(Database::open(base, clave));
    // The base opens only with the key kept in the settings file, and a different fixed string is
    // refused with DbError.
    EXPECT_THROW(Database::open(base, QStringLiteral("orve-tambrilo")), DbError);

    // The next start finds both and says nothing.
    const QByteArray antes = test::contenidoArchivo(base);
    // The recorded messages are cleared so that the emptiness check below sees only the second
    // start.
    dialogs().limpiar();
    PrepararPrimerInicio();
    EXPECT_TRUE(dialogs().mensajes().isEmpty());
    EXPECT_EQ(Configuracion::claveBase(), clave);
    // Comparing the bytes proves that the second start neither recreated nor rewrote the base.
    EXPECT_EQ(test::contenidoArchivo(base), antes);
}

TEST_F(PrimerInicio, UnaBaseQueYaExisteNuncaSeReemplaza) {
    ASSERT_TRUE(Instalacion::prepararCarpetaDatosUsuario());
    const QString base = Instalacion::basePorDefecto();
    QFile archivo(base);
    ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
    // The content is not a database at all: whatever the existing file holds, it stays byte for
    // byte and no message is shown.
    archivo.write("la del usuario");
    archivo.close();
    PrepararPrimerInicio();
    EXPECT_TRUE(dialogs().mensajes().isEmpty());
    EXPECT_EQ(test::contenidoArchivo(base), QByteArray("la del usuario"));
}

TEST_F(PrimerInicio, UnaCarpetaDeDatosQueNoSePuedeCrearSeDiceYElIngresoSigue) {
    // A file where the data folder would be.
    QDir().mkpath(QFileInfo(Instalacion::carpetaDatosUsuario()).path());
    QFile estorbo(Instalacion::carpetaDatosUsuario());
    ASSERT_TRUE(estorbo.open(QIODevice::WriteOnly));
    estorbo.close();
    PrepararPrimerInicio();
    EXPECT_EQ(dialogs().mensajes(),
              QStringList{QStringLiteral("No se pudo crear la base de datos en la carpeta de "
                                         "datos del usuario. Elija otra base en la ventana de "
                                         "ingreso.")});
    // limpiar's removeRecursively only deals with a folder at this path, so the plain file is
    // removed here to keep it from leaking into later tests.
    QFile::remove(Instalacion::carpetaDatosUsuario());
}

// This is a plain TEST with no fixture, so there is no ComoInstalado. Run this way, a start
// creates neither the settings file nor a base, and it is checked through test::dialogos().
TEST(PrimerInicioEnElArbol, NoHaceNada) {
    test::SinVariable sinClave("ORVE_DB_KEY");
    QFile::remove(Configuracion::archivo());
    PrepararPrimerInicio();
    EXPECT_TRUE(test::dialogos().mensajes().isEmpty());
    EXPECT_FALSE(QFile::exists(Configuracion::archivo()));
    EXPECT_FALSE(QFile::exists(Instalacion::carpetaDatosUsuario() + QStringLiteral("/impuest.db")));
}

// From the splash to the main window, as a new user meets the installed program: the login
// proposes the new database, and the user and password the message gave open it.
TEST_F(PrimerInicio, ElIngresoProponeLaBaseNuevaYEntraConLoQueDijoElMensaje) {
    QString propuesta;
    // propuesta receives the base path the login window proposed, and a null result means the main
    // window was never reached.
    std::unique_ptr<Frm_Principal> principal = test::arrancarComoUsuarioNuevo(propuesta);
    EXPECT_EQ(propuesta, Instalacion::carpetaDatosUsuario() + QStringLiteral("/impuest.db"));
    ASSERT_TRUE(principal);
    // Only the first-start message was shown on the way to the main window.
    EXPECT_EQ(dialogs().mensajes().size(), 1);
    principal->close();
}

TEST_F(PrimerInicio, ElMenuMuestraLaClaveParaCopiarla) {
    // The temporary QSettings is destroyed at the end of the statement, and Qt syncs it then, so
    // the file holds the key before the window opens.
    QSettings(Configuracion::archivo(), QSettings::IniFormat)
        .setValue(QStringLiteral("database/key"), QStringLiteral("clave-del-usuario-1234"));
    auto ventana = test::abrirPrincipal();
    QAction* menu = ventana->findChild<QAction*>(QStringLiteral("mnuClaveBase"));
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->text(), QStringLiteral("Clave de la base de datos..."));
    QString vista, explicacion;
    // Clearing the clipboard first means the check after the dialog proves that the copy button
    // put the key there.
    QApplication::clipboard()->clear();
    // The handler is set before the menu fires. It reads the key field, gathers every label's
    // text, clicks copy and checks the print button, then rejects the dialog so trigger() can
    // return.
    test::alAbrirModal([&](QWidget* w) {
        auto* dialogo = qobject_cast<QDialog*>(w);
        ASSERT_TRUE(dialogo);
        EXPECT_EQ(dialogo->windowTitle(), QStringLiteral("Clave de la base de datos"));
        vista = test::hijo<QLineEdit>(dialogo, QStringLiteral("txtClave"))->text();
        for (QLabel* l : dialogo->findChildren<QLabel*>()) explicacion += l->text();
        QTest::mouseClick(test::hijo<QPushButton>(dialogo, QStringLiteral("cmdCopiar")),
                          Qt::LeftButton);
        EXPECT_EQ(test::hijo<QPushButton>(dialogo, QStringLiteral("cmdImprimir"))->text(),
                  QStringLiteral("&Imprimir..."));
        dialogo->reject();
    });
    menu->trigger();
    EXPECT_EQ(vista, QStringLiteral("clave-del-usuario-1234"));
    EXPECT_TRUE(explicacion.contains(QStringLiteral("aparte de las copias de seguridad")));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("clave-del-usuario-1234"));
    ventana->close();
}

// The printed sheet carries the key whole, with the advice to keep it apart from the copies.
TEST(ClaveImpresa, LaHojaLlevaLaClaveYElConsejo) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("clave.pdf"));
    {
        QPrinter impresora;
        impresora.setOutputFormat(QPrinter::PdfFormat);
        impresora.setOutputFileName(pdf);
        // Because the key contains '<', '&' and '>', the sheet must carry those characters
        // literally for the check below to pass.
        ImprimirClaveBase(impresora, QStringLiteral("0f3a9c<&>clave-larga-del-usuario-5678"));
    }
    // simplified() collapses the line breaks and runs of spaces that come from text extraction, so
    // a phrase split across lines still matches.
    const QString texto = test::textoPdf(pdf).simplified();
    EXPECT_TRUE(texto.contains(QStringLiteral("Clave de la base de datos"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("0f3a9c<&>clave-larga-del-usuario-5678")))
        << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("aparte de las copias de seguridad")))
        << texto.toStdString();
}

}  // namespace
}  // namespace orve
