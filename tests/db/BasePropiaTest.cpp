#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "db/BasePropia.h"
#include "db/Esquema.h"
#include "db/Semilla.h"
#include "support/Harness.h"

namespace orve {
namespace {

// Every road the program's own steps take to a version is taken at that version: created there,
// or created at any older one and upgraded step by step.
TEST(BasePropia, CadaCaminoDelProgramaAUnaVersionEsPropio) {
    for (int version = 1; version <= VersionEsquema(); ++version)
        for (int creada = 1; creada <= version; ++creada) {
            SCOPED_TRACE(testing::Message() << "created at " << creada << ", now " << version);
            const std::unique_ptr<Database> db = Database::openInMemory();
            CrearEsquema(*db, creada);
            AplicarPasosEsquema(*db, creada, version);
            EXPECT_NO_THROW(ComprobarEsquemaPropio(*db, version));
            EXPECT_NO_THROW(ComprobarTextosPropios(*db));
        }
}

// A file is checked against its own version: the schema of another one is not the program's.
TEST(BasePropia, ElEsquemaDeOtraVersionNoEsPropio) {
    if (VersionEsquema() < 2) GTEST_SKIP() << "a single version";
    const std::unique_ptr<Database> db = Database::openInMemory();
    CrearEsquema(*db, 1);
    EXPECT_THROW(ComprobarEsquemaPropio(*db, VersionEsquema()), BaseAjena);
}

TEST(BasePropia, UnaBaseEnUtf16NoEsPropia) {
    const std::unique_ptr<Database> db = Database::openInMemory();
    db->exec("PRAGMA encoding = 'UTF-16le'");
    CrearEsquema(*db);
    try {
        ComprobarEsquemaPropio(*db, VersionEsquema());
        ADD_FAILURE() << "taken";
    } catch (const BaseAjena& e) {
        EXPECT_EQ(e.motivo(), BaseAjena::Motivo::Esquema);
    }
}

class TextosPropios : public ::testing::Test {
  protected:
    const QString clave = QString::fromLatin1(test::kClavePrueba);
    QTemporaryDir dir;
};

// Each text up to what its box lets anyone type is taken; one character more refuses the file
// at its opening, which leaves it as it was. Lengths count characters, not bytes.
TEST_F(TextosPropios, UnTextoMasLargoQueSuCajaRechazaLaBase) {
    struct Caso {
        const char* que;
        const char* sql;
        bool tomada;
    };
    const Caso casos[] = {
        {"a name of 1,000 characters",
         "INSERT INTO CMD (CMD_Contribuyente) VALUES (replace(hex(zeroblob(500)), '0', 'A'))",
         true},
        {"a name of 1,001 characters",
         "INSERT INTO CMD (CMD_Contribuyente) VALUES (replace(hex(zeroblob(500)), '0', 'A') || "
         "'B')",
         false},
        {"a name of 1,000 two-byte characters",
         "INSERT INTO CMD (CMD_Contribuyente) VALUES (replace(hex(zeroblob(500)), '0', 'ñ'))",
         true},
        {"a name of 1,001 bytes as a blob",
         "INSERT INTO CMD (CMD_Contribuyente) VALUES (zeroblob(1001))", false},
        {"a month of two characters", "INSERT INTO Form_Zup3 (Zup_Mes) VALUES ('04')", true},
        {"a month of three characters", "INSERT INTO Form_Zup3 (Zup_Mes) VALUES ('004')", false},
        {"a withholding agent's name of 50 characters",
         "INSERT INTO Percepciones (Per_Responsable) VALUES (hex(zeroblob(25)))", true},
        {"a withholding agent's name of 51 characters",
         "INSERT INTO Percepciones (Per_Responsable) VALUES (hex(zeroblob(25)) || 'X')", false},
        {"a long text in a lookup table", "INSERT INTO Paises VALUES (hex(zeroblob(501)))", false},
    };
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        const QString ruta = dir.filePath(QStringLiteral("b%1.db").arg(++n));
        ASSERT_TRUE(QFile::copy(test::plantillaSembrada(), ruta));
        QFile::setPermissions(ruta, QFile::ReadOwner | QFile::WriteOwner);
        Database::open(ruta, clave)->exec(c.sql);
        const QByteArray antes = test::contenidoArchivo(ruta);
        if (c.tomada) {
            EXPECT_NO_THROW(AbrirBase(ruta, clave));
        } else {
            try {
                AbrirBase(ruta, clave);
                ADD_FAILURE() << "taken";
            } catch (const BaseAjena& e) {
                EXPECT_EQ(e.motivo(), BaseAjena::Motivo::Texto);
            }
        }
        EXPECT_EQ(test::contenidoArchivo(ruta), antes);
    }
}

}  // namespace
}  // namespace orve
