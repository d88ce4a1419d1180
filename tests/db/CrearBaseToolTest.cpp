#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "db/Database.h"
#include "support/Harness.h"

namespace orve {
namespace {

const QString kHerramienta = QStringLiteral(ORVE_TEST_BIN_DIR "/orve-crear-base");

struct Salida {
    int codigo;
    QByteArray out;
    QByteArray err;
};

// Runs the tool with the test key in ORVE_DB_KEY (inherited from the test main).
Salida ejecutar(const QStringList& args) {
    QProcess p;
    p.start(kHerramienta, args);
    if (!p.waitForFinished(60000)) return {-1, {}, {}};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

TEST(CrearBaseHerramienta, CreatesADatabaseThatOpensWithTheConfiguredKey) {
    ASSERT_TRUE(QFile::exists(kHerramienta));
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("impuest.db"));
    const Salida s = ejecutar({ruta});
    EXPECT_EQ(s.codigo, 0) << s.err.toStdString();
    EXPECT_FALSE(s.out.contains(test::kClavePrueba));
    EXPECT_FALSE(s.err.contains(test::kClavePrueba));
    auto db = Database::open(ruta, QString::fromLatin1(test::kClavePrueba));
    Statement st = db->prepare("SELECT count(*) FROM Nomencla");
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.integer(0), 949);
}

// A creation killed at any moment leaves either nothing under the database's name or the whole
// database: never a partial file that the login would then refuse. The tool is killed as soon
// as anything appears in its folder.
TEST(CrearBaseHerramienta, AKilledCreationNeverLeavesAPartialFile) {
    for (int vez = 0; vez < 5; ++vez) {
        QTemporaryDir dir;
        const QString ruta = dir.filePath(QStringLiteral("impuest.db"));
        QProcess p;
        p.start(kHerramienta, {ruta});
        ASSERT_TRUE(p.waitForStarted());
        ASSERT_TRUE(test::esperarHasta([&] {
            return p.state() != QProcess::Running ||
                   !QDir(dir.path()).isEmpty(QDir::Files | QDir::Hidden);
        }));
        p.kill();
        ASSERT_TRUE(p.waitForFinished(test::kPlazoMs));
        if (!QFile::exists(ruta)) continue;
        // Whole: it opens and holds the program user the login reads.
        try {
            auto db = Database::open(ruta, QString::fromLatin1(test::kClavePrueba));
            Statement st = db->prepare("SELECT count(*) FROM Usuario");
            ASSERT_TRUE(st.step());
            EXPECT_EQ(st.integer(0), 1);
        } catch (const DbError& e) {
            ADD_FAILURE() << "a partial file was left at the database's name: " << e.what();
        }
    }
}

// The database file is readable by its owner only: its default key is documented.
TEST(CrearBaseHerramienta, TheNewFileIsReadableByItsOwnerOnly) {
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("impuest.db"));
    ASSERT_EQ(ejecutar({ruta}).codigo, 0);
    const QFileDevice::Permissions p = QFile::permissions(ruta);
    EXPECT_TRUE(p & QFileDevice::ReadOwner);
    EXPECT_TRUE(p & QFileDevice::WriteOwner);
    EXPECT_FALSE(p & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
                      QFileDevice::WriteOther));
    // Nothing else is left in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"impuest.db"});
}

TEST(CrearBaseHerramienta, RefusesAnExistingFile) {
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("impuest.db"));
    ASSERT_TRUE(QFile::copy(test::plantillaSembrada(), ruta));
    const QByteArray antes = [&] {
        QFile f(ruta);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    const Salida s = ejecutar({ruta});
    EXPECT_EQ(s.codigo, 1);
    EXPECT_FALSE(s.err.isEmpty());
    EXPECT_FALSE(s.err.contains(test::kClavePrueba));
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), antes);
}

TEST(CrearBaseHerramienta, TakesOnePathAtMost) {
    EXPECT_EQ(ejecutar({QStringLiteral("a.db"), QStringLiteral("b.db")}).codigo, 2);
    EXPECT_EQ(ejecutar({QString()}).codigo, 2);
}

// Without a path, the installed tool (a copy of it in a tree laid out as the package's) creates
// the program's default database in the user's data folder, which only the user can open, and
// never a second time.
TEST(CrearBaseHerramienta, WithoutAPathCreatesTheDefaultDatabaseInTheUsersDataFolder) {
    QTemporaryDir arbol;
    QDir(arbol.path()).mkpath(QStringLiteral("bin"));
    QDir(arbol.path()).mkpath(QStringLiteral("share/orve-tambrilo"));
    const QString copia = arbol.filePath(QStringLiteral("bin/orve-crear-base"));
    ASSERT_TRUE(QFile::copy(kHerramienta, copia));
    const QString datos = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/orve-tambrilo");
    QDir(datos).removeRecursively();
    auto correr = [&copia] {
        QProcess p;
        p.start(copia, {});
        EXPECT_TRUE(p.waitForFinished(60000));
        return p.exitCode();
    };
    ASSERT_EQ(correr(), 0);
    const QString base = datos + QStringLiteral("/impuest.db");
    EXPECT_EQ(QFile::permissions(datos) & QFileDevice::Permissions(0x0777),
              QFileDevice::Permissions(0x0700));
    EXPECT_EQ(QFile::permissions(base) & QFileDevice::Permissions(0x0777),
              QFileDevice::Permissions(0x0600));
    EXPECT_NO_THROW(Database::open(base, QString::fromLatin1(test::kClavePrueba)));
    EXPECT_EQ(correr(), 1);
    EXPECT_EQ(QDir(arbol.filePath(QStringLiteral("bin"))).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("orve-crear-base")});
    QDir(datos).removeRecursively();
}

}  // namespace
}  // namespace orve
