/*
 * Drives the login dialog, frmlogin, against the temporary encrypted database that BaseTemporal
 * provides. Each test fills the path, user and password boxes, clicks Aceptar, and checks the
 * messages recorded by the test dialogs, the dialog's result, the global connection and often the
 * file's exact bytes. Failed logins must show one critical message, keep the dialog open, keep the
 * previous connection and leave the file unchanged. Successful logins hand over Frm_Principal and
 * may convert the cipher format, upgrade the schema, hash a plain password or tidy provisional
 * returns. A second group covers locking, including a child process that runs
 * OtraCopia.EntraALaBase as a second copy.
 */
#include <unistd.h>

#include <QSignalSpy>
#include <QStyle>
#include <iostream>

#include "db/BaseDatos.h"
#include "db/BloqueoBase.h"
#include "db/Clave.h"
#include "db/Columnas.h"
#include "db/Copias.h"
#include "db/Esquema.h"
#include "db/IdentidadBase.h"
#include "db/Semilla.h"
#include "shell/Frm_Principal.h"
#include "shell/OtraCopia.h"
#include "shell/frmlogin.h"
#include "support/FilasDePrueba.h"
#include "support/Harness.h"
#include "support/SoloLectura.h"

using namespace orve;
using namespace orve::test;

namespace {

// The dialog is created, shown and pointed at the fixture's database before each test. TearDown
// destroys it before the base class removes the database.
class Login : public BaseTemporal {
  protected:
    void SetUp() override {
        BaseTemporal::SetUp();
        login = std::make_unique<frmlogin>();
        login->show();
        orve::test::activar(login.get());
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
    // Reads the password column of Usuario. Tests use it to check whether the login replaced the
    // stored value with a hash.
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
    // A dialog built without the fixture's path shows its default: impuest.db in the program's
    // folder.
    EXPECT_EQ(nuevo.txtBase->text(), CarpetaPrograma() + "impuest.db");
    EXPECT_TRUE(nuevo.txtUsuario->text().isEmpty());
    EXPECT_EQ(nuevo.txtContrasena->echoMode(), QLineEdit::Password);
    EXPECT_EQ(nuevo.txtContrasena->maxLength(), 25);
    // Masking is checked three ways: password echo mode, '*' as the style's mask character, and
    // two typed characters displaying as "**".
    EXPECT_EQ(nuevo.txtContrasena->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter,
                                                      nullptr, nuevo.txtContrasena),
              '*');
    QTest::keyClicks(nuevo.txtContrasena, "ab");
    EXPECT_EQ(nuevo.txtContrasena->displayText(), "**");
    EXPECT_EQ(nuevo.windowTitle(), "ORVE-TAMBRILO");
}

// The path comes filled: the login opens in the user box, so a name typed at once lands there;
// the path stays first in the focus order.
TEST_F(Login, AbreEnElUsuarioConLaRutaYaPuesta) {
    frmlogin nuevo;
    nuevo.show();
    orve::test::activar(&nuevo);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&nuevo));
    EXPECT_EQ(QApplication::focusWidget(), nuevo.txtUsuario);
    QTest::keyClicks(QApplication::focusWidget(), "ADMIN");
    EXPECT_EQ(nuevo.txtUsuario->text(), "ADMIN");
    EXPECT_EQ(nuevo.txtBase->text(), CarpetaPrograma() + "impuest.db");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), nuevo.txtBase);
}

// Lowercase "admin" matches the stored ADMIN user. No message may appear, and the dialog must end
// Accepted.
TEST_F(Login, UsuarioSinDistinguirMayusculasAbreLaVentanaPrincipal) {
    escribir("admin", "admin");
    aceptar();
    EXPECT_TRUE(dialogs().mensajes().isEmpty()) << dialogs().ultimoMensaje().toStdString();
    EXPECT_EQ(login->result(), QDialog::Accepted);
    // tomarVentanaPrincipal hands over the main window the login built; the test closes it so
    // nothing stays open.
    auto principal = login->tomarVentanaPrincipal();
    ASSERT_TRUE(principal);
    EXPECT_EQ(principal->windowTitle(), Frm_Principal::Titulo());
    principal->close();
}

// The cases fail at different stages: a missing file, a folder, a wrong or space-padded user, and
// a password that differs in case or has a trailing space. Each must give exactly one critical,
// untitled message, keep the dialog visible and keep the typed text.
TEST_F(Login, CadaFallaDaSuMensajeYElDialogoSigue) {
    struct Caso {
        QString ruta, usuario, clave, mensaje;
        // nullptr marks the path failures, whose focus is not checked; otherwise this is the
        // object name of the box that must hold focus after the message.
        const char* foco;
    };
    const QString ruta = rutaBase();
    const Caso casos[] = {
        {ruta + ".no", "ADMIN", "admin", "Base Incorrecta", nullptr},
        {QDir::tempPath(), "ADMIN", "admin",
         "Base Incorrecta: no es un archivo, sino una carpeta, un dispositivo o una tubería.",
         nullptr},
        {ruta, "ADMINX", "admin", "Usuario Incorrecto", "txtUsuario"},
        {ruta, "ADMIN ", "admin", "Usuario Incorrecto", "txtUsuario"},
        {ruta, "ADMIN", "Admin", "Contraseña Incorrecta", "txtContraseña"},
        {ruta, "ADMIN", "admin ", "Contraseña Incorrecta", "txtContraseña"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.usuario.toStdString() + "/" + c.clave.toStdString());
        // Clearing between cases lets each case expect exactly one message.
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

// A file an earlier version wrote on Debian 12 (SQLCipher 3's defaults, 1 KB pages) is told and
// changed into the program's format at the login, after its automatic copy, which keeps the old
// format; the main window opens on the changed file.
TEST_F(Login, UnaBaseDeFormatoAntiguoSeAvisaYSeCambiaAlEntrar) {
    const QString ruta = QFileInfo(rutaBase()).absolutePath() + "/antigua.db";
    ASSERT_TRUE(QFile::copy(ORVE_SOURCE_DIR "/tests/db/datos/base-antigua-paginas-1k.db", ruta));
    // Gives the owner read and write access so the conversion can rewrite the file; a read-only
    // file is refused at login, as a later test shows.
    QFile::setPermissions(ruta, QFile::ReadOwner | QFile::WriteOwner);
    login->txtBase->setText(ruta);
    escribir("ADMIN", "admin");
    aceptar();
    EXPECT_EQ(dialogs().mensajes(),
              QStringList{"La base de datos está cifrada con el formato de las versiones "
                          "anteriores del programa. Se hará su copia automática y se la "
                          "cambiará al formato de este programa, que se lee igual en Debian 12 "
                          "y en Debian 13."});
    ASSERT_EQ(login->result(), QDialog::Accepted);
    if (auto p = login->tomarVentanaPrincipal()) p->close();
    // Once the main window is closed, the open database must be in the program's cipher format and
    // be the canonical path of the copied file.
    EXPECT_EQ(archivo(BaseAbierta()).cipherFormat(), CipherFormat::Program);
    EXPECT_EQ(BaseAbierta().path(), QFileInfo(ruta).canonicalFilePath());
    const QString identidad = LeerIdentidad(BaseAbierta());
    const QDir carpeta(copias::CarpetaCopiasAutomaticas());
    // The automatic copy is found by name: the file's base name, anything, then the database
    // identity. Exactly one must exist, still in the legacy format and carrying the same identity.
    const QStringList automaticas =
        carpeta.entryList({"antigua-*-" + identidad + ".db"}, QDir::Files);
    ASSERT_EQ(automaticas.size(), 1);
    auto copia =
        Database::open(carpeta.filePath(automaticas[0]), QString::fromLatin1(kClavePrueba));
    EXPECT_EQ(copia->cipherFormat(), CipherFormat::Legacy);
    EXPECT_EQ(LeerIdentidad(*copia), identidad);
    // The converted file stays locked by this process, so a second lock on it throws BaseEnUso.
    EXPECT_THROW(BloqueoBase otro(ruta), BaseEnUso) << "the changed file is locked";
}

// A file encrypted with another key gets the long explanation, not "Contraseña Incorrecta".
TEST_F(Login, UnaBaseQueNoSeAbreConLaClaveNoSeDaSoloPorClaveIncorrecta) {
    const QString ruta = QFileInfo(rutaBase()).absolutePath() + "/otra-clave.db";
    CrearBaseNueva(ruta, QStringLiteral("otra-clave"));
    login->txtBase->setText(ruta);
    escribir("ADMIN", "admin");
    aceptar();
    EXPECT_EQ(dialogs().mensajes(),
              QStringList{"Base Incorrecta: no se abre con la clave de la base de datos en ningún "
                          "formato de cifrado que el programa conozca. La clave puede no ser la "
                          "correcta, el archivo puede estar dañado o puede haber sido hecho con "
                          "otro formato de cifrado."});
    EXPECT_NE(login->result(), QDialog::Accepted);
}

// Conectar_Base is called directly. A missing path returns false, keeps the current connection
// pointer and does not create the file.
TEST_F(Login, UnaAperturaFallidaConservaLaConexionAnterior) {
    Database* anterior = BaseDatos();
    login->txtBase->setText(rutaBase() + ".falta");
    EXPECT_FALSE(login->Conectar_Base());
    EXPECT_EQ(BaseDatos(), anterior);
    EXPECT_FALSE(QFile::exists(rutaBase() + ".falta"));
}

// An empty Usuario table makes the file a bad database, not a bad user.
TEST_F(Login, TablaDeUsuariosVaciaEsBaseIncorrecta) {
    db().exec("DELETE FROM Usuario");
    escribir("ADMIN", "admin");
    aceptar();
    EXPECT_EQ(dialogs().mensajes(), QStringList{"Base Incorrecta"});
}

// A second user row is ignored: only the first row is checked, so OTRO is rejected as an unknown
// user.
TEST_F(Login, SoloCuentaLaPrimeraFilaDeUsuarios) {
    db().prepare(QStringLiteral("INSERT INTO Usuario VALUES ('OTRO', ?1)"))
        .bindAll(hashClave("otra"))
        .run();
    escribir("OTRO", "otra");
    aceptar();
    EXPECT_EQ(dialogs().mensajes(), QStringList{"Usuario Incorrecto"});
}

TEST_F(Login, UnaClaveEnTextoPlanoSeGuardaHasheadaAlEntrar) {
    // The stored name is lowercase and "PEPE" is typed, so this also relies on the
    // case-insensitive user match.
    db().exec("UPDATE Usuario SET Usuario = 'pepe'");
    db().prepare(QStringLiteral("UPDATE Usuario SET %1 = 'Secreta 1'")
                     .arg(QString::fromUtf8(col::Contrasena)))
        .run();
    escribir("PEPE", "Secreta 1");
    aceptar();
    EXPECT_TRUE(dialogs().mensajes().isEmpty());
    const QString guardada = contrasenaAlmacenada();
    // The plain-text password is accepted when it matches exactly, then replaced by a hash that
    // verifies the same text.
    EXPECT_TRUE(esHash(guardada));
    EXPECT_TRUE(verificarClave(guardada, "Secreta 1"));
    if (auto p = login->tomarVentanaPrincipal()) p->close();
}

TEST_F(Login, UnaClaveNulaEntraVaciaYQuedaHasheada) {
    // A NULL password matches an empty typed password, and the login then stores it hashed.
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
    // Return in the user box triggers acceptance. The wrong password gives a message, which proves
    // the check ran.
    QTest::keyClick(login->txtUsuario, Qt::Key_Return);
    EXPECT_EQ(dialogs().mensajes(), QStringList{"Contraseña Incorrecta"});
}

TEST_F(Login, ExaminarEligeUnArchivoYCancelarLoConserva) {
    // A nullopt answer simulates cancelling the file dialog, so the path box keeps its text. The
    // recorded title and filter are checked, then a chosen path must replace the box's text.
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

// A file without the taxpayer table is not one the program wrote: refused at its opening.
TEST_F(Login, UnaBaseSinContribuyentesLegiblesNoAbreLaVentana) {
    db().exec("DROP TABLE CMD");
    const QString separador = RegionalSettings::instance().dateSeparator();
    escribir("ADMIN", "admin");
    aceptar();
    EXPECT_EQ(dialogs().mensajes(),
              QStringList{"Base Incorrecta: tiene tablas, columnas u otros objetos que este "
                          "programa no escribe."});
    EXPECT_NE(login->result(), QDialog::Accepted);
    EXPECT_FALSE(login->tomarVentanaPrincipal());
    // The date separator is unchanged, so the refused opening did not apply the file's regional
    // settings.
    EXPECT_EQ(RegionalSettings::instance().dateSeparator(), separador);
}

// The login has no Esc: only "&Cancelar" (or the close box) ends the program from here.
TEST_F(Login, EscNoHaceNada) {
    escribir("ADMIN", "admin");
    // Esc is tried on both text boxes and on Cancelar. A result of 0 means the dialog was neither
    // accepted nor rejected.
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
    // The last argument creates the file at schema version 1; the login must bring it up to
    // VersionEsquema().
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
    // Version 1 has no unique index, so the same CUIT can be inserted twice.
    Database::open(ruta, QString::fromLatin1(kClavePrueba))
        ->exec("INSERT INTO CMD (CMD_NumRef) VALUES ('20-12345678-6'), ('20-12345678-6')");
    // The bytes are taken before the login, so the comparison shows the failed upgrade left no
    // trace.
    const QByteArray antes = contenidoArchivo(ruta);
    login->txtBase->setText(ruta);
    escribir("ADMIN", "admin");
    aceptar();
    EXPECT_EQ(dialogs().mensajes(), QStringList{"Base Incorrecta"});
    EXPECT_NE(login->result(), QDialog::Accepted);
    EXPECT_EQ(contenidoArchivo(ruta), antes);
}

// Said as the restore says it of a copy.
TEST_F(Login, UnaBaseDeUnProgramaMasNuevoEsBaseIncorrectaYQuedaIntacta) {
    // A user_version one past the program's marks the file as written by a newer program.
    db().exec(
        QStringLiteral("PRAGMA user_version = %1").arg(VersionEsquema() + 1).toUtf8().constData());
    // Closing the fixture's connection lets the later nullptr check show that the login opened
    // nothing.
    EstablecerBaseDatos(nullptr);
    const QByteArray antes = contenidoArchivo(rutaBase());
    escribir("ADMIN", "admin");
    // stderr is captured to check the logged English reason alongside the Spanish message.
    testing::internal::CaptureStderr();
    aceptar();
    const std::string errores = testing::internal::GetCapturedStderr();
    EXPECT_EQ(dialogs().mensajes(),
              QStringList{"Base Incorrecta: fue hecha por una versión más nueva del programa."});
    EXPECT_NE(errores.find("written by a newer program"), std::string::npos) << errores;
    EXPECT_NE(login->result(), QDialog::Accepted);
    EXPECT_EQ(BaseDatos(), nullptr);
    EXPECT_EQ(contenidoArchivo(rutaBase()), antes);
}

// ---- One running program per database file ---------------------------------------------------

// The return another copy is typing: its provisional row, an activity line, a withholding and a
// perception.
void escribirDeclaracionEnCurso(Database& db) {
    // insertarFila returns the new row's id, which becomes Zup_ID in the three child tables;
    // Zup_Provisional = 1 marks the return as unsaved.
    const std::int64_t id =
        insertarFila(db, tabla::Form_Zup3,
                     {{col::Zup_CUIT, txt("30-71234567-1")}, {col::Zup_Provisional, Valor(1)}});
    for (const char* t : {tabla::Form_Zup3_Act, tabla::Retenciones, tabla::Percepciones})
        insertarFila(db, t, {{col::Zup_ID, Valor(id)}});
}

// Rows of the return escribirDeclaracionEnCurso wrote, over its four tables (4 when intact).
std::int64_t filasDeLaDeclaracionEnCurso(const QString& ruta) {
    auto db = Database::open(ruta, QString::fromLatin1(kClavePrueba));
    std::int64_t filas = 0;
    for (const char* t :
         {tabla::Form_Zup3, tabla::Form_Zup3_Act, tabla::Retenciones, tabla::Percepciones}) {
        // Counts each table's rows whose Zup_ID belongs to a provisional Form_Zup3 row; for
        // Form_Zup3 itself this is the provisional row. One row in each table gives 4. After the
        // clean-up the subquery finds no id, so all four counts are 0, even though the Retenciones
        // and Percepciones rows remain.
        Statement st =
            db->prepare(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 IN (SELECT %2 "
                                       "FROM %3 WHERE %4 = 1)")
                            .arg(nombreSql(t), nombreSql(col::Zup_ID), nombreSql(tabla::Form_Zup3),
                                 nombreSql(col::Zup_Provisional)));
        st.step();
        filas += st.integer(0);
    }
    return filas;
}

// What the program does with every file it takes into use: tidy away provisional returns.
TareaDeApertura limpiezaDelPrograma() {
    return TareaDeApertura([](Database& db) {
        // The activity rows go first, while the subquery can still find the provisional ids;
        // deleting Form_Zup3 first would leave them unmatched.
        db.exec(
            "DELETE FROM Form_Zup3_Act WHERE Zup_ID IN "
            "(SELECT Zup_ID FROM Form_Zup3 WHERE Zup_Provisional = 1)");
        db.exec("DELETE FROM Form_Zup3 WHERE Zup_Provisional = 1");
    });
}

// Another copy works on the file (this test's own connection) with a new return typed but not
// saved. A login that fails its check must leave the file exactly as it was: no upgrade, no
// tidying, nothing of the other copy's work lost.
TEST_F(Login, UnUsuarioOUnaClaveIncorrectosNoTocanLaBase) {
    // The clean-up task stays in scope for the whole test, so a login that wrongly took the file
    // into use would tidy it and the final count would drop below 4.
    const TareaDeApertura limpieza = limpiezaDelPrograma();
    escribirDeclaracionEnCurso(db());
    const QString anterior = rutaBase() + ".v1.db";
    CrearBaseNueva(anterior, QString::fromLatin1(kClavePrueba), 1);
    // The fixture's connection stands for the other copy. After every failed login the global
    // connection must still be that one.
    Database* laOtraCopia = BaseDatos();
    // Both the current file and a version 1 file, each with a wrong password and an unknown user:
    // four attempts that must change no byte.
    for (const QString& ruta : {rutaBase(), anterior}) {
        for (const auto& [usuario, clave, mensaje] :
             {std::tuple{"ADMIN", "mal", "Contraseña Incorrecta"},
              std::tuple{"OTRO", "admin", "Usuario Incorrecto"}}) {
            SCOPED_TRACE(ruta.toStdString() + " " + usuario);
            dialogs().limpiar();
            const QByteArray antes = contenidoArchivo(ruta);
            login->txtBase->setText(ruta);
            escribir(usuario, clave);
            aceptar();
            EXPECT_EQ(dialogs().mensajes(), QStringList{QString::fromUtf8(mensaje)});
            EXPECT_EQ(contenidoArchivo(ruta), antes);
            EXPECT_EQ(BaseDatos(), laOtraCopia);
        }
    }
    EXPECT_EQ(filasDeLaDeclaracionEnCurso(rutaBase()), 4);
    // The version 1 file is not left locked after its failed logins.
    EXPECT_NO_THROW(BloqueoBase{anterior}) << "not even locked";
}

TEST_F(Login, UnaBaseEnUsoPorOtraCopiaSeRehusaSinTocarla) {
    const TareaDeApertura limpieza = limpiezaDelPrograma();
    // The fixture's connection is closed, so the only holder of the file is the BloqueoBase taken
    // below.
    EstablecerBaseDatos(nullptr);
    {
        auto db = Database::open(rutaBase(), QString::fromLatin1(kClavePrueba));
        escribirDeclaracionEnCurso(*db);
        // A password kept as typed by an older file: its hash is written only under the lock.
        db->prepare(QStringLiteral("UPDATE %1 SET %2 = 'admin'")
                        .arg(nombreSql(tabla::Usuario), nombreSql(col::Contrasena)))
            .run();
    }
    // This lock stands for another running copy; the bytes are taken after it is held.
    auto otraCopia = std::make_unique<BloqueoBase>(rutaBase());
    const QByteArray antes = contenidoArchivo(rutaBase());
    escribir("ADMIN", "admin");
    aceptar();
    EXPECT_EQ(dialogs().mensajes(),
              QStringList{"La base de datos está en uso por otra copia del programa."});
    EXPECT_EQ(dialogs().preguntas().front().icono, Icono::Critico);
    EXPECT_NE(login->result(), QDialog::Accepted);
    EXPECT_TRUE(login->isVisible());
    EXPECT_EQ(BaseDatos(), nullptr) << "nothing opened";
    EXPECT_EQ(contenidoArchivo(rutaBase()), antes);
    // The other copy's unsaved return survives, so the clean-up did not run.
    EXPECT_EQ(filasDeLaDeclaracionEnCurso(rutaBase()), 4);

    // Once the other copy has ended, the file is this program's: locked, then tidied.
    otraCopia.reset();
    dialogs().limpiar();
    aceptar();
    EXPECT_TRUE(dialogs().mensajes().isEmpty()) << dialogs().ultimoMensaje().toStdString();
    EXPECT_EQ(login->result(), QDialog::Accepted);
    EXPECT_THROW(BloqueoBase{rutaBase()}, BaseEnUso) << "held for the rest of the run";
    // Only a login that took the file into use runs the clean-up, and the stored plain password is
    // hashed on this pass.
    EXPECT_EQ(filasDeLaDeclaracionEnCurso(rutaBase()), 0);
    EXPECT_TRUE(esHash(contrasenaAlmacenada()));
    if (auto p = login->tomarVentanaPrincipal()) p->close();
}

// The engine would open it read-only without a word, and every later save would fail.
TEST_F(Login, UnaBaseDeSoloLecturaSeRehusaAlEntrar) {
    EstablecerBaseDatos(nullptr);
    const QByteArray antes = contenidoArchivo(rutaBase());
    {
        // The file is read-only only inside this block; the bytes are compared after it ends.
        SoloLectura soloLectura(rutaBase());
        escribir("ADMIN", "admin");
        aceptar();
    }
    EXPECT_EQ(dialogs().mensajes(),
              QStringList{"La base de datos es de solo lectura: el programa no puede grabar en "
                          "ese archivo o en su carpeta."});
    EXPECT_NE(login->result(), QDialog::Accepted);
    EXPECT_EQ(BaseDatos(), nullptr);
    EXPECT_EQ(contenidoArchivo(rutaBase()), antes);
}

TEST_F(Login, CancelarCierraSinMensaje) {
    QTest::mouseClick(login->cmdCancelar, Qt::LeftButton);
    // Cancelar rejects the dialog and shows no message.
    EXPECT_EQ(login->result(), QDialog::Rejected);
    EXPECT_TRUE(dialogs().preguntas().empty());
}

}  // namespace

namespace {

// Run by loginDeOtraCopia in a process of its own (ORVE_OTRA_COPIA names the file): the login of
// a second copy of the program, which prints what it was told.
TEST(OtraCopia, EntraALaBase) {
    const QString ruta = qEnvironmentVariable("ORVE_OTRA_COPIA");
    // Without the variable this test is a no-op in the normal run.
    if (ruta.isEmpty()) GTEST_SKIP() << "run by the tests of a second copy only";
    dialogos().setEstricto(false);
    const TareaDeApertura limpieza = limpiezaDelPrograma();
    frmlogin login;
    login.show();
    login.txtBase->setText(ruta);
    login.txtUsuario->setText(QStringLiteral("ADMIN"));
    login.txtContrasena->setText(QStringLiteral("admin"));
    QTest::mouseClick(login.cmdAceptar, Qt::LeftButton);
    // Each message is printed after kMarcaOtraCopia so the parent can find it in the child's
    // output; "aceptada" is printed only when the login succeeded.
    for (const QString& m : dialogos().mensajes())
        std::cout << kMarcaOtraCopia << m.toStdString() << std::endl;
    if (login.result() == QDialog::Accepted) {
        std::cout << kMarcaOtraCopia << "aceptada" << std::endl;
        if (auto p = login.tomarVentanaPrincipal()) p->close();
    }
    // The global connection is cleared before the process ends.
    EstablecerBaseDatos(nullptr);
}

// A second copy of the program that names the file by another path (a hard link, a symbolic
// link) meets the same lock: it gets nothing, and its start's clean-up never reaches the return
// this copy has typed and not saved.
TEST_F(Login, UnaSegundaCopiaNoEntraPorNingunCaminoAlArchivo) {
    // The fixture's connection holds this copy's unsaved return while it keeps the file.
    escribirDeclaracionEnCurso(db());
    const QString simbolico = rutaBase() + QStringLiteral(".enlace.db");
    const QString duro = QFileInfo(rutaBase()).dir().filePath(QStringLiteral("otro-nombre.db"));
    ASSERT_TRUE(QFile::link(rutaBase(), simbolico));
    // A hard link made with POSIX link, which returns 0 on success, gives a second name for the
    // same file.
    ASSERT_EQ(
        ::link(QFile::encodeName(rutaBase()).constData(), QFile::encodeName(duro).constData()), 0);
    for (const QString& camino : {rutaBase(), simbolico, duro}) {
        // For each path the child must print only the in-use message, never "aceptada", and the
        // provisional rows must still number 4 afterwards.
        EXPECT_EQ(loginDeOtraCopia(camino),
                  QStringList{"La base de datos está en uso por otra copia del programa."})
            << camino.toStdString();
        EXPECT_EQ(filasDeLaDeclaracionEnCurso(rutaBase()), 4) << camino.toStdString();
    }
}

}  // namespace
