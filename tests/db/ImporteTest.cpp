/*
 * Checks the fixed-point amount type. It reads text with a given decimal and thousands separator
 * into units of one ten-thousandth, and rounds either half away from zero or half to even. It also
 * covers exact sums and products, division rounded to four places, and formatting with grouping.
 * Each reading case gives the expected units, or nullopt where the text must be rejected.
 */
#include <gtest/gtest.h>

#include "db/Importe.h"

using orve::Importe;
using orve::Redondeo;

namespace {

struct Lectura {
    const char* texto;
    QChar decimal;
    QChar miles;
    std::optional<std::int64_t> unidades;
};

TEST(Importe, LeeTextosConSeparadores) {
    const QChar coma(','), punto('.');
    // 1234.5 gives 12345000 units, so one unit is 0.0001. A fifth decimal is refused unless it is
    // zero, and a group of other than three digits is refused. A value beyond the 64-bit range
    // gives nullopt rather than wrapping.
    const Lectura casos[] = {
        {"1234.5", punto, coma, 12345000},
        {"1,234.50", punto, coma, 12345000},
        {"1.234,50", coma, punto, 12345000},
        {"-0,25", coma, punto, -2500},
        {",5", coma, punto, 5000},
        {"0.12345", punto, coma, std::nullopt},  // a fifth decimal would be lost
        {"0.12340", punto, coma, 1234},          // trailing zero beyond the scale is fine
        {"12,34,5", punto, coma, std::nullopt},  // misplaced group separator
        {"1,23", punto, coma, std::nullopt},
        {"abc", punto, coma, std::nullopt},
        {"", punto, coma, std::nullopt},
        {"-", punto, coma, std::nullopt},
        {"12a", punto, coma, std::nullopt},
        {"99999999999999999999", punto, coma, std::nullopt},
    };
    for (const auto& c : casos) {
        const auto v = Importe::leer(QString::fromUtf8(c.texto), c.decimal, c.miles);
        SCOPED_TRACE(c.texto);
        ASSERT_EQ(v.has_value(), c.unidades.has_value());
        if (v) {
            EXPECT_EQ(v->unidades(), *c.unidades);
        }
    }
}

TEST(Importe, RedondeaSinComaFlotante) {
    // With no rounding named, a half goes away from zero: 0.125 → 0.13. Half to even goes to the
    // even last digit: 0.125 → 0.12 but 0.135 → 0.14.
    EXPECT_EQ(Importe::de("0.125").redondear(2).texto(2), "0.13");
    EXPECT_EQ(Importe::de("-0.125").redondear(2).texto(2), "-0.13");
    EXPECT_EQ(Importe::de("0.125").redondear(2, Redondeo::MitadAPar).texto(2), "0.12");
    EXPECT_EQ(Importe::de("0.135").redondear(2, Redondeo::MitadAPar).texto(2), "0.14");
    EXPECT_EQ(Importe::de("2.5").redondear(0, Redondeo::MitadAPar).texto(0), "2");
    // 1.005 is exactly representable here, unlike in binary floating point.
    EXPECT_EQ(Importe::de("1.005").texto(2), "1.01");
}

TEST(Importe, OperacionesExactas) {
    EXPECT_EQ((Importe::de("0.1") + Importe::de("0.2")), Importe::de("0.3"));
    EXPECT_EQ((Importe::de("1234.56") * Importe::de("3.5")).texto(4), "4320.9600");
    // Division keeps four decimals and rounds the last one: 100/3 → 33.3333, 2/3 → 0.6667.
    EXPECT_EQ((Importe::de("100") / Importe::de("3")).texto(4), "33.3333");
    EXPECT_EQ((Importe::de("2") / Importe::de("3")).texto(4), "0.6667");
    // A default-built amount is zero, so this divides by zero and must throw.
    EXPECT_THROW(Importe::de("1") / Importe(), std::domain_error);
}

TEST(Importe, FormateaConLosSeparadoresDados) {
    EXPECT_EQ(Importe::de("1234567.891").formatear(2, QChar(','), QChar('.')), "1.234.567,89");
    EXPECT_EQ(Importe::de("-1234.5").formatear(2, QChar('.'), QChar(',')), "-1,234.50");
    EXPECT_EQ(Importe().formatear(2, QChar('.'), QChar(',')), "0.00");
    // 999.995 rounds to 1000.00 before grouping, so the separator appears in the rounded whole
    // part.
    EXPECT_EQ(Importe::de("999.995").formatear(2, QChar('.'), QChar(',')), "1,000.00");
}

}  // namespace
