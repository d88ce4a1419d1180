// Files anyone can write with the program's default key, named at the login or picked for a
// restore: only what the program itself writes is taken; the rest is refused before anything
// runs on it, and the database in use stays byte for byte as it was.
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "db/Columnas.h"
#include "db/Esquema.h"
#include "db/Semilla.h"
#include "shell/Frm_Principal.h"
#include "shell/frmlogin.h"
#include "support/Harness.h"
#include "support/VentanaPrincipal.h"

using namespace orve;
using namespace orve::test;

namespace {

const QString kClave = QString::fromUtf8(kClavePrueba);

const QString kNoSeRestauro =
    QStringLiteral("\r\nNo se restauró la copia; la base de datos no cambió.");
const QString kLoginEsquema = QStringLiteral(
    "Base Incorrecta: tiene tablas, columnas u otros objetos que este programa no escribe.");
const QString kLoginTexto = QStringLiteral(
    "Base Incorrecta: tiene un texto más largo de lo que el programa permite escribir.");
const QString kCopiaEsquema =
    QStringLiteral("El archivo elegido no es una copia de la base de datos de este programa.") +
    kNoSeRestauro;
const QString kCopiaTexto =
    QStringLiteral(
        "El archivo elegido tiene un texto más largo de lo que el programa permite "
        "escribir: no es una copia de la base de datos de este programa.") +
    kNoSeRestauro;

// What the program does with every file it takes into use: tidy away provisional returns.
TareaDeApertura limpiezaDelPrograma() {
    return TareaDeApertura(
        [](Database& db) { db.exec("DELETE FROM Form_Zup3 WHERE Zup_Provisional = 1"); });
}

class BasesAjenas : public BaseTemporal {
  protected:
    void SetUp() override {
        BaseTemporal::SetUp();
        ASSERT_TRUE(otra.isValid());
        regional = std::make_unique<RegionalFijo>();
        db().exec(
            "INSERT INTO CMD (CMD_Contribuyente, CMD_NumRef) VALUES ('ACTUAL', "
            "'20-33333333-3')");
    }
    void TearDown() override {
        if (ventana) ventana->close();
        ventana.reset();
        regional.reset();
        BaseTemporal::TearDown();
    }
    // A database of this program, as a copy of it would be, changed by `cambio` through the
    // engine (what anyone with the key can do).
    QString ajena(const char* cambio) {
        const QString r = otra.filePath(QStringLiteral("impuest-20240501-0800.db"));
        QFile::remove(r);
        EXPECT_TRUE(QFile::copy(plantillaSembrada(), r));
        QFile::setPermissions(r, QFile::ReadOwner | QFile::WriteOwner);
        auto db = Database::open(r, kClave);
        db->exec(
            "INSERT INTO CMD (CMD_Contribuyente, CMD_NumRef) VALUES ('COPIA', '27-11111111-1');"
            "INSERT INTO Form_Zup3 (Zup_CUIT, \"Zup_Año\", Zup_Mes, Zup_Provisional) "
            "VALUES ('27-11111111-1', '2024', '04', 1)");
        db->exec(cambio);
        return r;
    }
    // The login, given `ruta`, says `mensaje` and opens nothing.
    void entrarCon(const QString& ruta, const QString& mensaje) {
        frmlogin login;
        login.show();
        login.txtBase->setText(ruta);
        login.txtUsuario->setText(QStringLiteral("ADMIN"));
        login.txtContrasena->setText(QStringLiteral("admin"));
        dialogs().limpiar();
        QTest::mouseClick(login.cmdAceptar, Qt::LeftButton);
        EXPECT_EQ(dialogs().mensajes(), QStringList{mensaje});
        EXPECT_NE(login.result(), QDialog::Accepted);
        EXPECT_FALSE(login.tomarVentanaPrincipal());
        EXPECT_EQ(BaseAbierta().path(), rutaBase());
    }
    // The restore, given `copia`, says `mensaje` and the main window still lists the database
    // in use. With `siConfirma`, "Sí" is ready for the confirmation a refused copy never
    // reaches.
    void restaurar(const QString& copia, const QString& mensaje, bool siConfirma = false) {
        if (!ventana) ventana = abrirPrincipal();
        dialogs().limpiar();
        dialogs().responderArchivo(copia);
        if (siConfirma) {
            dialogs().setEstricto(false);
            dialogs().responder(Respuesta::Si);
        }
        ventana->mnuRestaurar->trigger();
        EXPECT_EQ(dialogs().ultimoMensaje(), mensaje);
        EXPECT_EQ(nombresDe(*ventana), QStringList{QStringLiteral("ACTUAL")});
        if (siConfirma) {
            dialogs().limpiar();
            dialogs().setEstricto(true);
        }
    }
    QTemporaryDir otra;
    std::unique_ptr<RegionalFijo> regional;
    std::unique_ptr<Frm_Principal> ventana;
};

// The restored copy's trigger ran inside the reopening's tidying of provisional returns: right
// after "Sí" the main window listed no taxpayer at all.
TEST_F(BasesAjenas, UnaCopiaConUnDisparadorNoSeRestauraNiLoDispara) {
    const TareaDeApertura limpieza = limpiezaDelPrograma();
    const QString copia = ajena(
        "CREATE TRIGGER Borrar AFTER DELETE ON Form_Zup3 BEGIN DELETE FROM Retenciones; "
        "DELETE FROM CMD; END");
    const QByteArray antes = contenidoArchivo(rutaBase());
    restaurar(copia, kCopiaEsquema, true);
    EXPECT_EQ(contenidoArchivo(rutaBase()), antes);
    const QStringList ocultos =
        QDir(QFileInfo(rutaBase()).absolutePath())
            .entryList({QStringLiteral(".*.restaurar*")}, QDir::Files | QDir::Hidden);
    EXPECT_TRUE(ocultos.isEmpty()) << ocultos.join(' ').toStdString();
}

TEST_F(BasesAjenas, CadaArchivoAjenoSeRechazaAlEntrarYAlRestaurar) {
    struct Caso {
        const char* que;
        const char* cambio;
        bool texto;  // refused for a text, not for its schema
    };
    const Caso casos[] = {
        {"a trigger on the user table",
         "CREATE TRIGGER Robar AFTER UPDATE ON Usuario BEGIN DELETE FROM CMD; END", false},
        {"a view", "CREATE VIEW Vista AS SELECT CMD_Contribuyente FROM CMD", false},
        {"another table", "CREATE TABLE Otra (x TEXT)", false},
        {"another column", "DROP TABLE Paises; CREATE TABLE Paises (Pais TEXT, Codigo TEXT)",
         false},
        {"a column added", "ALTER TABLE CMD ADD COLUMN Extra TEXT", false},
        {"a column of another type", "DROP TABLE Paises; CREATE TABLE Paises (Pais INTEGER)",
         false},
        {"a CHECK", "DROP TABLE Paises; CREATE TABLE Paises (Pais TEXT CHECK (length(Pais) < 3))",
         false},
        {"a COLLATE", "DROP TABLE Paises; CREATE TABLE Paises (Pais TEXT COLLATE NOCASE)", false},
        {"WITHOUT ROWID",
         "DROP TABLE Nomencla; CREATE TABLE Nomencla (CODIGO TEXT PRIMARY KEY, ACTIVIDAD TEXT, "
         "ALICUOTA INTEGER) WITHOUT ROWID",
         false},
        {"the unique CUIT index made plain",
         "DROP INDEX CMD_NumRef_unico; CREATE INDEX CMD_NumRef_unico ON CMD (TRIM(CMD_NumRef)) "
         "WHERE TRIM(CMD_NumRef) <> ''",
         false},
        {"the provisional rows' index on other rows",
         "DROP INDEX Form_Zup3_Provisional_idx; CREATE INDEX Form_Zup3_Provisional_idx ON "
         "Form_Zup3 (Zup_Provisional) WHERE Zup_Provisional = 0",
         false},
        {"an index dropped", "DROP INDEX CMD_Contribuyente_idx", false},
        {"a name of 100 MB",
         "UPDATE CMD SET CMD_Contribuyente = hex(zeroblob(50000000)) WHERE CMD_NumRef = "
         "'27-11111111-1'",
         true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        const QString archivo = ajena(c.cambio);
        const QByteArray antes = contenidoArchivo(rutaBase());
        const QByteArray ajenoAntes = contenidoArchivo(archivo);
        entrarCon(archivo, c.texto ? kLoginTexto : kLoginEsquema);
        restaurar(archivo, c.texto ? kCopiaTexto : kCopiaEsquema);
        EXPECT_EQ(contenidoArchivo(rutaBase()), antes);
        EXPECT_EQ(contenidoArchivo(archivo), ajenoAntes);
    }
}

// Contents no box and no step of the program writes, each refused at the login and at the
// restore with its own reason: a NUL inside a text (the checks of its length stopped there, and
// the window then froze reading the 10 MB behind it), a counter at the end of its range (every
// later save failed), an identity that is no name for a file (every automatic copy failed), a
// newer program's file.
TEST_F(BasesAjenas, CadaContenidoAjenoSeRechazaConSuMotivo) {
    const QString kLoginNulo = QStringLiteral(
        "Base Incorrecta: tiene un texto con un carácter nulo, que el programa no permite "
        "escribir.");
    const QString kCopiaNulo =
        QStringLiteral(
            "El archivo elegido tiene un texto con un carácter nulo, que el programa no permite "
            "escribir: no es una copia de la base de datos de este programa.") +
        kNoSeRestauro;
    const QString kLoginContador =
        QStringLiteral("Base Incorrecta: tiene un contador de filas agotado.");
    const QString kCopiaContador =
        QStringLiteral(
            "El archivo elegido tiene un contador de filas agotado: no es una copia de la base de "
            "datos de este programa.") +
        kNoSeRestauro;
    const QString kLoginDatos =
        QStringLiteral("Base Incorrecta: tiene datos que este programa no escribe.");
    const QString kLoginPosterior =
        QStringLiteral("Base Incorrecta: fue hecha por una versión más nueva del programa.");
    const QString kCopiaPosterior =
        QStringLiteral("La copia fue hecha por una versión más nueva del programa.") +
        kNoSeRestauro;
    const QByteArray masNueva =
        QStringLiteral("PRAGMA user_version = %1").arg(VersionEsquema() + 1).toUtf8();
    struct Caso {
        const char* que;
        QByteArray cambio;
        QString login, restauracion;
    };
    const Caso casos[] = {
        {"a NUL, then 10 MB",
         "UPDATE CMD SET CMD_Contribuyente = 'A' || char(0) || hex(zeroblob(5000000)) WHERE "
         "CMD_NumRef = '27-11111111-1'",
         kLoginNulo, kCopiaNulo},
        {"a NUL in a short text",
         "UPDATE CMD SET CMD_Domicilio = 'CALLE' || char(0) || '1' WHERE CMD_NumRef = "
         "'27-11111111-1'",
         kLoginNulo, kCopiaNulo},
        {"a NUL in a text kept as bytes",
         "UPDATE Form_Zup3 SET Zup_Mes = x'3000' WHERE Zup_CUIT = '27-11111111-1'", kLoginNulo,
         kCopiaNulo},
        {"a counter at its end",
         "UPDATE sqlite_sequence SET seq = 9223372036854775807 WHERE name = 'CMD'", kLoginContador,
         kCopiaContador},
        {"a counter past 2^62",
         "UPDATE sqlite_sequence SET seq = 4611686018427387905 WHERE name = 'Form_Zup3'",
         kLoginContador, kCopiaContador},
        {"a row id past 2^62 in a table without a counter",
         "INSERT INTO Paises (rowid, Pais) VALUES (4611686018427387905, 'LEJOS')", kLoginContador,
         kCopiaContador},
        {"an identity with a slash", "INSERT INTO Identidad (Ide_Codigo) VALUES ('a/b')",
         kLoginDatos, kCopiaEsquema},
        {"an identity of 300 characters",
         "INSERT INTO Identidad (Ide_Codigo) VALUES (replace(hex(zeroblob(150)), '0', 'a'))",
         kLoginDatos, kCopiaEsquema},
        {"an identity in capitals",
         "INSERT INTO Identidad (Ide_Codigo) VALUES ('0123456789ABCDEF')", kLoginDatos,
         kCopiaEsquema},
        {"two identities",
         "INSERT INTO Identidad (Ide_Codigo) VALUES ('0123456789abcdef'), ('fedcba9876543210')",
         kLoginDatos, kCopiaEsquema},
        {"a newer program's file", masNueva, kLoginPosterior, kCopiaPosterior},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        const QString archivo = ajena(c.cambio.constData());
        const QByteArray antes = contenidoArchivo(rutaBase());
        const QByteArray ajenoAntes = contenidoArchivo(archivo);
        entrarCon(archivo, c.login);
        restaurar(archivo, c.restauracion);
        EXPECT_EQ(contenidoArchivo(rutaBase()), antes);
        EXPECT_EQ(contenidoArchivo(archivo), ajenoAntes);
    }
}

// The identity the program makes, and a file that has none yet, pass.
TEST_F(BasesAjenas, LaIdentidadQueElProgramaHacePasa) {
    for (const char* cambio :
         {"SELECT 1",
          "INSERT INTO Identidad (Ide_Codigo, Ide_Ruta, Ide_Dispositivo, Ide_Nodo) "
          "VALUES ('0123456789abcdef', '/otra/impuest.db', 1, 2)"}) {
        SCOPED_TRACE(cambio);
        const QString archivo = ajena(cambio);
        ventana.reset();
        ventana = abrirPrincipal();
        dialogs().limpiar();
        dialogs().responderArchivo(archivo);
        dialogs().responder(Respuesta::No);
        ventana->mnuRestaurar->trigger();
        ASSERT_EQ(dialogs().preguntas().size(), 2u) << dialogs().ultimoMensaje().toStdString();
        EXPECT_TRUE(dialogs().preguntas()[1].texto.startsWith(QStringLiteral("Copia del ")));
    }
}

// A folder, a pipe, a link to a device: no file to open, said as such. (The restore of a pipe
// and of a device is tried by the copies' own tests, where it cannot hang the window.)
TEST_F(BasesAjenas, LoQueNoEsUnArchivoSeRechazaConSuMotivo) {
    const QString kLogin = QStringLiteral(
        "Base Incorrecta: no es un archivo, sino una carpeta, un dispositivo o una tubería.");
    const QString carpeta = otra.filePath(QStringLiteral("carpeta.db"));
    const QString tuberia = otra.filePath(QStringLiteral("tuberia.db"));
    const QString cero = otra.filePath(QStringLiteral("cero.db"));
    ASSERT_TRUE(QDir().mkpath(carpeta));
    ASSERT_EQ(::mkfifo(QFile::encodeName(tuberia).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), cero));
    for (const QString& r : {carpeta, tuberia, cero}) {
        SCOPED_TRACE(r.toStdString());
        entrarCon(r, kLogin);
    }
    restaurar(carpeta,
              QStringLiteral("El archivo elegido no es un archivo: es una carpeta, un dispositivo "
                             "o una tubería.") +
                  kNoSeRestauro);
}

// The copy's data in the confirmation is cut for display: a name as long as the program lets
// anyone type stays readable in one question.
TEST_F(BasesAjenas, LaConfirmacionCortaLosNombresLargos) {
    const QString copia = ajena(
        "UPDATE CMD SET CMD_Contribuyente = 'ZETA ' || replace(hex(zeroblob(250)), '0', 'N') "
        "WHERE CMD_NumRef = '27-11111111-1'");
    ventana = abrirPrincipal();
    dialogs().responderArchivo(copia);
    dialogs().responder(Respuesta::No);
    ventana->mnuRestaurar->trigger();
    ASSERT_EQ(dialogs().preguntas().size(), 2u);
    const QString linea = dialogs().preguntas()[1].texto.split(QStringLiteral("\r\n")).value(1);
    EXPECT_EQ(linea, QStringLiteral("Contribuyentes (1): ZETA ") + QString(54, QLatin1Char('N')) +
                         QChar(0x2026) + QLatin1Char('.'));
}

}  // namespace
