// The file format is the program's own, set on every file it opens or writes, so a file written
// on Debian 12 (SQLCipher 3) opens on Debian 13 (SQLCipher 4) and back; a file an earlier version
// wrote (SQLCipher 3's defaults, 1 KB pages) still opens and is changed into the program's format.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>

#include "db/BloqueoBase.h"
#include "db/CambioFormato.h"
#include "db/Copias.h"
#include "db/Esquema.h"
#include "db/IdentidadBase.h"
#include "db/Semilla.h"
#include "support/Harness.h"
#include "support/HijoMatado.h"

namespace orve::copias {
namespace {

const QString kClave = QString::fromUtf8(test::kClavePrueba);

// Made by orve-crear-base of the version before the program's format, on Debian 12: SQLCipher
// 3.4.1's defaults (PBKDF2-HMAC-SHA1 64,000 rounds, HMAC-SHA1, 1,024-byte pages), the test key.
QString fixtureAntigua() {
    return QStringLiteral(ORVE_SOURCE_DIR "/tests/db/datos/base-antigua-paginas-1k.db");
}

bool esSqlcipher4() {
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA cipher_version", -1, &st, nullptr);
    const bool cuatro =
        sqlite3_step(st) == SQLITE_ROW &&
        QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))).startsWith("4.");
    sqlite3_finalize(st);
    sqlite3_close(db);
    return cuatro;
}

// The program's format as the README gives it, for a plain connection of each library.
const char* pragmasDelFormato() {
    return esSqlcipher4() ? "PRAGMA cipher_compatibility = 3; PRAGMA cipher_page_size = 4096;"
                          : "PRAGMA kdf_iter = 64000; PRAGMA cipher_page_size = 4096;";
}

// A plain connection of the library, keyed and given `pragmas` (none: the library's defaults).
class Plana {
  public:
    Plana(const QString& ruta, const char* pragmas) {
        sqlite3_open_v2(QFile::encodeName(ruta).constData(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        const QByteArray k = kClave.toUtf8();
        sqlite3_key(db_, k.constData(), int(k.size()));
        if (pragmas) sqlite3_exec(db_, pragmas, nullptr, nullptr, nullptr);
    }
    ~Plana() { sqlite3_close(db_); }
    // The first column of the first row; empty when the statement fails.
    QString valor(const char* sql) {
        sqlite3_stmt* st = nullptr;
        QString v;
        if (sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            v = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        return v;
    }
    int exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }

  private:
    sqlite3* db_ = nullptr;
};

int contar(Database& db, const char* sql) {
    Statement st = db.prepare(sql);
    return st.step() ? int(st.integer(0)) : -1;
}

// What the fixture holds, read in any format: the seeded activities and the program's user.
struct Contenido {
    int actividades = -1;
    int usuarios = -1;
    bool operator==(const Contenido&) const = default;
};

Contenido contenido(Database& db) {
    return {contar(db, "SELECT count(*) FROM Nomencla"),
            contar(db, "SELECT count(*) FROM Usuario")};
}

class FormatoCifrado : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString ruta(const char* nombre) const { return dir.filePath(QString::fromUtf8(nombre)); }
    QString antigua(const char* nombre = "impuest.db") {
        const QString r = ruta(nombre);
        EXPECT_TRUE(QFile::copy(fixtureAntigua(), r));
        QFile::setPermissions(r, QFile::ReadOwner | QFile::WriteOwner);
        return r;
    }
    QStringList ocultos() const {
        return QDir(dir.path()).entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden);
    }
    QTemporaryDir dir;
};

TEST_F(FormatoCifrado, UnArchivoDelProgramaSeAbrePlanoConLosAjustesDelFormato) {
    const QString r = ruta("nueva.db");
    CrearBaseNueva(r, kClave);
    EXPECT_EQ(QFileInfo(r).size() % 4096, 0);
    Plana plana(r, pragmasDelFormato());
    EXPECT_EQ(plana.valor("PRAGMA page_size"), QStringLiteral("4096"));
    EXPECT_EQ(plana.valor("SELECT count(*) FROM Usuario"), QStringLiteral("1"));
    // The library's 1 KB pages (SQLCipher 3's defaults) do not read it: the settings are set.
    Plana antigua(r, esSqlcipher4() ? "PRAGMA cipher_compatibility = 3;" : nullptr);
    EXPECT_EQ(antigua.valor("SELECT count(*) FROM Usuario"), QString());
}

TEST_F(FormatoCifrado, UnArchivoEscritoPlanoConLosAjustesSeAbreEnElPrograma) {
    const QString r = ruta("plana.db");
    {
        Plana plana(r, pragmasDelFormato());
        ASSERT_EQ(plana.exec("CREATE TABLE t (x); INSERT INTO t VALUES (42)"), SQLITE_OK);
    }
    auto db = Database::open(r, kClave);
    EXPECT_EQ(db->cipherFormat(), CipherFormat::Program);
    EXPECT_EQ(contar(*db, "SELECT x FROM t"), 42);
    EXPECT_NO_THROW(Database::openIn(r, kClave, CipherFormat::Program));
    EXPECT_THROW(Database::openIn(r, kClave, CipherFormat::Legacy), ClaveOFormatoError);
}

TEST_F(FormatoCifrado, UnArchivoQueNingunFormatoAbreNoSeDaSoloPorClaveIncorrecta) {
    const QString r = ruta("nueva.db");
    CrearBaseNueva(r, kClave);
    EXPECT_THROW(Database::open(r, QStringLiteral("otra")), ClaveOFormatoError);
    QFile f(ruta("basura.db"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(8192, '\x33'));
    f.close();
    try {
        Database::open(ruta("basura.db"), kClave);
        ADD_FAILURE() << "opened";
    } catch (const ClaveOFormatoError& e) {
        const std::string texto = e.what();
        for (const char* dice : {"wrong key", "damaged", "another cipher format"})
            EXPECT_NE(texto.find(dice), std::string::npos) << texto;
    }
}

// SQLCipher 4's own defaults (what a program built on Debian 13 without these settings wrote):
// known, and changed like an old file.
TEST_F(FormatoCifrado, UnArchivoConLosValoresDeSqlcipher4SeAbreYSeCambia) {
    if (!esSqlcipher4()) GTEST_SKIP() << "SQLCipher 4 only";
    const QString programa = ruta("programa.db");
    CrearBaseNueva(programa, kClave);
    const QString r = ruta("impuest.db");
    {
        // The program's database exported by a plain connection into a file with the library's
        // defaults.
        Plana plana(programa, pragmasDelFormato());
        const QByteArray sql = QStringLiteral(
                                   "ATTACH DATABASE '%1' AS s4 KEY '%2'; "
                                   "PRAGMA s4.cipher_compatibility = 4; "
                                   "SELECT sqlcipher_export('s4'); "
                                   "PRAGMA s4.user_version = %3; DETACH DATABASE s4;")
                                   .arg(r, kClave)
                                   .arg(VersionEsquema())
                                   .toUtf8();
        ASSERT_EQ(plana.exec(sql.constData()), SQLITE_OK);
    }
    Contenido antes;
    {
        auto db = Database::open(r, kClave);
        EXPECT_EQ(db->cipherFormat(), CipherFormat::Sqlcipher4);
        antes = contenido(*db);
    }
    const BloqueoBase viejo(r);
    CambiarFormatoBase(r, kClave);
    auto db = Database::openIn(r, kClave, CipherFormat::Program);
    EXPECT_EQ(contenido(*db), antes);
    EXPECT_EQ(antes.usuarios, 1);
}

TEST_F(FormatoCifrado, UnaBaseAntiguaSeAbreSeCopiaEnSuFormatoYSeCambiaAlPropio) {
    const QString base = antigua();
    Contenido antes;
    QString identidad;
    int version = 0;
    {
        auto db = Database::open(base, kClave);
        ASSERT_EQ(db->cipherFormat(), CipherFormat::Legacy);
        antes = contenido(*db);
        ASSERT_GT(antes.actividades, 0);
        ASSERT_EQ(antes.usuarios, 1);
        EXPECT_NO_THROW(AbrirBase(base, kClave));
        version = LeerVersionEsquema(*db);
        identidad = AsignarIdentidad(*db);
    }
    const QByteArray bytesAntiguos = test::contenidoArchivo(base);

    // Its automatic copy is its bytes, in the old format, and is checked in it.
    const QString carpeta = ruta("copias");
    const ResultadoAutomatica automatica = CopiaAutomatica(
        base, identidad, kClave, carpeta, QDateTime(QDate(2024, 6, 12), QTime(9, 0)), 7, 4);
    ASSERT_FALSE(automatica.creada.isEmpty());
    EXPECT_EQ(test::contenidoArchivo(automatica.creada), bytesAntiguos);
    {
        auto copia = Database::openIn(automatica.creada, kClave, CipherFormat::Legacy);
        EXPECT_NO_THROW(ComprobarCopia(*copia));
        EXPECT_EQ(contenido(*copia), antes);
    }

    // Changed under its lock: the lock comes on the new file, which has taken the name.
    auto viejo = std::make_unique<BloqueoBase>(base);
    const std::unique_ptr<BloqueoBase> nuevo = CambiarFormatoBase(base, kClave);
    ASSERT_TRUE(nuevo);
    EXPECT_TRUE(nuevo->esDe(base));
    viejo.reset();
    EXPECT_THROW(BloqueoBase otro(base), BaseEnUso) << "the new file is locked";
    EXPECT_EQ(ocultos(), QStringList{}) << "nothing left beside it";
    EXPECT_EQ(QFileInfo(base).size() % 4096, 0);
    {
        auto db = Database::open(base, kClave);
        EXPECT_EQ(db->cipherFormat(), CipherFormat::Program);
        EXPECT_EQ(contenido(*db), antes);
        EXPECT_EQ(LeerVersionEsquema(*db), version);
        EXPECT_EQ(LeerIdentidad(*db), identidad);
        EXPECT_NO_THROW(ComprobarCopia(*db));
    }
    Plana plana(base, pragmasDelFormato());
    EXPECT_EQ(plana.valor("SELECT count(*) FROM Usuario"), QStringLiteral("1"));
    // The copy taken before still opens in the old format.
    EXPECT_EQ(Database::open(automatica.creada, kClave)->cipherFormat(), CipherFormat::Legacy);
}

// A copy of the old format is restored changed into the program's format, under the database's
// key; the chosen file stays as it was.
TEST_F(FormatoCifrado, UnaCopiaAntiguaSeRestauraEnElFormatoPropio) {
    const QString base = ruta("impuest.db");
    CrearBaseNueva(base, kClave);
    const QString copia = antigua("copia-antigua.db");
    const QByteArray bytesCopia = test::contenidoArchivo(copia);
    Contenido antes;
    {
        auto db = Database::open(copia, kClave);
        antes = contenido(*db);
    }
    {
        Restauracion r(base, copia, kClave, kClave);
        EXPECT_EQ(r.resumen().formatoOriginal, CipherFormat::Legacy);
        const BloqueoBase bloqueo(base);
        r.aplicar(QDateTime(QDate(2024, 6, 12), QTime(9, 0)));
    }
    auto db = Database::open(base, kClave);
    EXPECT_EQ(db->cipherFormat(), CipherFormat::Program);
    EXPECT_EQ(contenido(*db), antes);
    EXPECT_EQ(LeerVersionEsquema(*db), VersionEsquema());
    EXPECT_EQ(test::contenidoArchivo(copia), bytesCopia);
}

// ---- Killed at any moment -------------------------------------------------------------------

// Run by the kill test in a process of its own (ORVE_FORMATO_HIJO names the folder): puts an old
// file in place and changes it, in a loop, until it is killed.
TEST(FormatoCifradoHijo, CambiaSinFin) {
    const QByteArray carpeta = qgetenv("ORVE_FORMATO_HIJO");
    if (carpeta.isEmpty()) GTEST_SKIP() << "run by the kill test only";
    const QDir dir(QString::fromUtf8(carpeta));
    const QString base = dir.filePath(QStringLiteral("impuest.db"));
    const QString nueva = dir.filePath(QStringLiteral("antigua.db"));
    QFile pasos(dir.filePath(QStringLiteral("pasos")));
    pasos.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    for (;;) {
        auto bloqueo = std::make_unique<BloqueoBase>(base);
        TerminarCambioFormato(base);
        QFile::remove(nueva);
        QFile::copy(fixtureAntigua(), nueva);
        QFile::setPermissions(nueva, QFile::ReadOwner | QFile::WriteOwner);
        Sincronizar(nueva);
        bloqueo.reset();
        ::rename(QFile::encodeName(nueva).constData(), QFile::encodeName(base).constData());
        bloqueo = std::make_unique<BloqueoBase>(base);
        pasos.write("v");
        bloqueo = CambiarFormatoBase(base, kClave);
        pasos.write("c");
    }
}

TEST_F(FormatoCifrado, MatarElCambioEnCualquierMomentoDejaLaBaseEntera) {
    const QString base = antigua();
    Contenido antes;
    {
        auto db = Database::open(base, kClave);
        antes = contenido(*db);
    }
    const int kVueltas = 20;
    for (int i = 0; i < kVueltas; ++i) {
        test::matarHijoTrasPasos(QStringLiteral("FormatoCifradoHijo.CambiaSinFin"),
                                 "ORVE_FORMATO_HIJO", dir.path(),
                                 QRandomGenerator::global()->bounded(1, 5));
        if (HasFatalFailure()) return;
        // What the next start does, under the lock; then the working file must be whole.
        {
            const BloqueoBase bloqueo(base);
            TerminarCambioFormato(base);
        }
        auto db = Database::open(base, kClave);
        EXPECT_NO_THROW(ComprobarCopia(*db)) << "round " << i;
        EXPECT_EQ(contenido(*db), antes) << "round " << i;
        for (const QString& f : ocultos())
            EXPECT_FALSE(f.endsWith(QLatin1String(".formato")) ||
                         f.endsWith(QLatin1String(".formato-journal")))
                << "round " << i << ": " << f.toStdString();
    }
}

}  // namespace
}  // namespace orve::copias
