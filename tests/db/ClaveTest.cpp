#include <gtest/gtest.h>

#include "db/Clave.h"

namespace orve {
namespace {

TEST(Clave, HashVerifiesOnlyTheSamePassword) {
    const QString hash = hashClave(QStringLiteral("Contraseña 1"));
    EXPECT_TRUE(esHash(hash));
    EXPECT_FALSE(hash.contains(QStringLiteral("Contraseña")));
    EXPECT_TRUE(verificarClave(hash, QStringLiteral("Contraseña 1")));
    EXPECT_FALSE(verificarClave(hash, QStringLiteral("contraseña 1")));   // case counts
    EXPECT_FALSE(verificarClave(hash, QStringLiteral("Contraseña 1 ")));  // blanks count
    EXPECT_FALSE(verificarClave(hash, QString()));
}

// The program hashes at the interactive cost; the test programs' lower cost (set by the test
// main) only changes the parameters each hash carries, and both kinds verify.
TEST(Clave, TheProgramHashesAtTheInteractiveCost) {
    const QString rapido = hashClave(QStringLiteral("admin"));
    establecerCosteClave(CosteClave::Interactivo);
    const QString interactivo = hashClave(QStringLiteral("admin"));
    establecerCosteClave(CosteClave::MinimoParaPruebas);
    EXPECT_TRUE(interactivo.startsWith(QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$")))
        << interactivo.toStdString();
    EXPECT_FALSE(rapido.startsWith(QStringLiteral("$argon2id$v=19$m=65536,t=2,")))
        << rapido.toStdString();
    EXPECT_TRUE(verificarClave(interactivo, QStringLiteral("admin")));
    EXPECT_TRUE(verificarClave(rapido, QStringLiteral("admin")));
}

TEST(Clave, HashesAreSalted) {
    EXPECT_NE(hashClave(QStringLiteral("admin")), hashClave(QStringLiteral("admin")));
}

TEST(Clave, EmptyPasswordHashedOrInClear) {
    const QString hash = hashClave(QString());
    EXPECT_TRUE(verificarClave(hash, QString()));
    EXPECT_FALSE(verificarClave(hash, QStringLiteral(" ")));
    // A Null column reads as "": the empty password, which only an empty text matches.
    EXPECT_TRUE(verificarClave(QString(), QString()));
    EXPECT_FALSE(verificarClave(QString(), QStringLiteral("x")));
}

TEST(Clave, LegacyClearPasswordsCompareExactly) {
    struct Caso {
        const char* almacenada;
        const char* tecleada;
        bool ok;
    };
    const Caso casos[] = {
        {"admin", "admin", true},     {"admin", "ADMIN", false}, {"admin ", "admin", false},
        {"admin", "admin ", false},   {"ñandú", "ñandú", true},  {"ñandú", "ÑANDÚ", false},
        {"$argon2", "$argon2", true},  // not a hash: too short a prefix
    };
    for (const Caso& c : casos) {
        const QString almacenada = QString::fromUtf8(c.almacenada);
        EXPECT_FALSE(esHash(almacenada)) << c.almacenada;
        EXPECT_EQ(verificarClave(almacenada, QString::fromUtf8(c.tecleada)), c.ok)
            << c.almacenada << " / " << c.tecleada;
    }
}

TEST(Clave, MalformedHashNeverVerifies) {
    const QString roto = QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$basura");
    EXPECT_TRUE(esHash(roto));
    EXPECT_FALSE(verificarClave(roto, roto));
    EXPECT_FALSE(verificarClave(roto, QString()));
}

}  // namespace
}  // namespace orve
