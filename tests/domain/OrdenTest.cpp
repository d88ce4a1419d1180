#include <gtest/gtest.h>

#include <QStringList>
#include <algorithm>

#include "domain/Orden.h"

namespace orve {
namespace {

QStringList ordenados(QStringList textos) {
    std::sort(textos.begin(), textos.end(),
              [](const QString& a, const QString& b) { return compararTextos(a, b) < 0; });
    return textos;
}

TEST(Orden, ElDelDiccionarioSinMayusculasNiAcentosConLaEnieTrasLaEne) {
    // Given in the order a code-point sort leaves them.
    const QStringList nombres = {"AZUL",  "CANTO",  "CAÑADA",  "NUOVO",
                                 "NÚÑEZ", "OCAMPO", "ÁLVAREZ", "ÑANDÚ"};
    EXPECT_EQ(ordenados(nombres), (QStringList{"ÁLVAREZ", "AZUL", "CANTO", "CAÑADA", "NÚÑEZ",
                                               "NUOVO", "ÑANDÚ", "OCAMPO"}));
}

TEST(Orden, ParesDeTextos) {
    const struct {
        const char* a;
        const char* b;
        int signo;  // of compararTextos(a, b)
    } casos[] = {
        {"álvarez", "Alvarez", 1},  // the same key: the exact texts decide, never equal
        {"Alvarez", "alvarez", -1},
        {"ÁLVAREZ", "azul", -1},  // accents and case do not count
        {"canto", "cañada", -1},  // ñ after every n...
        {"cañada", "caob", -1},   // ...and before o
        {"nz", "ña", -1},
        {"n\u0303a", "ña", -1},  // a decomposed ñ is still ñ, exact texts apart
        {"n\u0303a", "nz", 1},
        {"e\u0301", "f", -1},  // other decomposed accents go
        {"\u01D6", "uz", -1},  // ǖ: two accents over a u
        {"Ñ", "ñ", -1},
        {"", "a", -1},
        {"Zeta", "Zeta", 0},
    };
    for (const auto& c : casos) {
        const QString a = QString::fromUtf8(c.a), b = QString::fromUtf8(c.b);
        SCOPED_TRACE(c.a + std::string(" / ") + c.b);
        const int r = compararTextos(a, b);
        EXPECT_EQ((r > 0) - (r < 0), c.signo);
        const int inverso = compararTextos(b, a);
        EXPECT_EQ((inverso > 0) - (inverso < 0), -c.signo);
    }
    EXPECT_EQ(claveDeOrden(QStringLiteral("ÁLVAREZ")), claveDeOrden(QStringLiteral("alvarez")));
}

}  // namespace
}  // namespace orve
