#include <gtest/gtest.h>

#include "support/Harness.h"
#include "withholdings/LineaImportacion.h"

namespace orve::retenciones {
namespace {

// The fields a reader gives, joined by "|", "#" standing for a structure error.
QString campos(QByteArrayView linea, bool continua, int cuantos) {
    LectorCampos lector(linea, continua);
    QStringList out;
    for (int i = 0; i < cuantos; ++i) {
        const auto c = lector.siguiente();
        if (!c) {
            out << QStringLiteral("#");
            break;
        }
        out << QString::fromLatin1(c->toByteArray());
    }
    return out.join(QLatin1Char('|'));
}

TEST(LectorCampos, HastaCadaFinDeCampo) {
    const struct {
        const char* linea;
        int cuantos;
        const char* esperado;
    } casos[] = {
        {"a\xAC"
         "bb\xAC"
         "\xAC"
         "c\xAC",
         4, "a|bb||c"},
        // Past a line that ends with its mark every field reads empty.
        {"a\xAC", 3, "a||"},
        // A line that does not end with its mark: the field that reaches its end never ends.
        {"a\xAC"
         "b",
         2, "a|#"},
        {"", 1, "#"},
        {"   ", 1, "#"},
        // Characters after the last field wanted are not looked at.
        {"a\xAC"
         "b",
         1, "a"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(campos(QByteArrayView(c.linea), false, c.cuantos),
                  QString::fromLatin1(c.esperado))
            << c.linea;
}

TEST(LectorCampos, LineaQueSigueMasAllaDeLoLeido) {
    // Fields ended within the head read as usual; one that is not is a structure error, even
    // past a mark at the head's very end, since the line has not ended there.
    EXPECT_EQ(campos("a\xAC"
                     "b\xAC",
                     true, 2),
              QStringLiteral("a|b"));
    EXPECT_EQ(campos("a\xAC"
                     "b\xAC",
                     true, 3),
              QStringLiteral("a|b|#"));
    EXPECT_EQ(campos("a\xAC"
                     "bbb",
                     true, 2),
              QStringLiteral("a|#"));
}

TEST(Cp1252, IdaYVuelta) {
    const QByteArray bytes("\xAC\xD1\x80\x81\xE9 a", 7);
    const QString texto = DesdeCp1252(bytes);
    EXPECT_EQ(texto, QString::fromUtf8("¬Ñ€\u0081é a"));
    EXPECT_EQ(ACp1252(texto), bytes);
    EXPECT_EQ(ACp1252(QString::fromUtf8("x€ЖЯ")), QByteArray("x\x80??"));
}

TEST(MontoEnCentavos, ExactoEnCentavos) {
    test::RegionalFijo coma;
    const struct {
        const char* campo;
        const char* importe;  // "" when refused
    } casos[] = {
        {"150", "1.5"},
        {"0", "0"},
        {"1", "0.01"},
        {"  4500 ", "45"},
        {"9223372036854775807", ""},  // beyond what an amount holds
        {"15,5", "0.155"},
        {"15,555", ""},  // not exact at four decimals
        {"1.500", "15"},
        {"15O0", ""},
        {"", ""},
        {"-150", ""},
        {"+150", ""},
        {"150\n", ""},
        {"1 500", ""},
    };
    for (const auto& c : casos) {
        const auto v = MontoEnCentavos(QString::fromLatin1(c.campo));
        if (*c.importe)
            EXPECT_EQ(v, Importe::de(c.importe)) << c.campo;
        else
            EXPECT_FALSE(v) << c.campo;
    }
}

}  // namespace
}  // namespace orve::retenciones
