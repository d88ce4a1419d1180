/*
 * Checks that amounts come out as Spanish words followed by their cents over 100. A table of
 * cases, each pairing input text (comma as decimal separator) with the exact expected wording,
 * runs through one parameterized test, and PrintTo labels each case by its input.
 * NormalizarDecimal is checked separately, turning a point into a comma or adding ",0".
 * MontoEnLetras is checked on stored Importe values, including rounding of a third decimal and an
 * absent amount.
 */
#include <gtest/gtest.h>

#include "printing/NumeroALetras.h"

namespace orve {
namespace {

// An empty expected string marks input that yields no words at all, as the "1000000000,0" and
// "abc,0" cases show.
struct CasoLetras {
    const char* importe;
    const char* letras;
};

// Names the case in the test listing.
void PrintTo(const CasoLetras& c, std::ostream* os) {
    *os << c.importe;
}

class NumeroALetrasTest : public ::testing::TestWithParam<CasoLetras> {};

TEST_P(NumeroALetrasTest, EscribeElImporteEnPalabras) {
    const CasoLetras& c = GetParam();
    EXPECT_EQ(NumeroALetras(QString::fromUtf8(c.importe)), QString::fromUtf8(c.letras));
}

// The cases bound the range: 999999999 in either sign is still written, one billion gives an empty
// string. A zero integer part leaves only the cents, as "0,5" gives "con 50/100". Leading zeros
// are ignored.
INSTANTIATE_TEST_SUITE_P(
    Casos, NumeroALetrasTest,
    ::testing::Values(
        CasoLetras{"1234,5", "un mil doscientos treinta y cuatro con 50/100"},
        CasoLetras{"10005,0", "diez mil cinco con 00/100"},
        CasoLetras{"21,0", "veintiuno con 00/100"},
        CasoLetras{"21000,0", "veintiun mil con 00/100"}, CasoLetras{"100,0", "cien con 00/100"},
        CasoLetras{"101,0", "ciento uno con 00/100"},
        CasoLetras{"116,0", "ciento dieciseis con 00/100"},
        CasoLetras{"1000,0", "un mil con 00/100"}, CasoLetras{"100000,0", "cien mil con 00/100"},
        CasoLetras{"1000000,0", "un millón con 00/100"},
        CasoLetras{"1000500,0", "un millón quinientos con 00/100"},
        CasoLetras{"2500000,75", "dos millones quinientos mil con 75/100"},
        CasoLetras{"999999999,99",
                   "novecientos noventa y nueve millones novecientos noventa y nueve mil "
                   "novecientos noventa y nueve con 99/100"},
        CasoLetras{"0,5", "con 50/100"}, CasoLetras{"-16,25", "menos dieciseis con 25/100"},
        CasoLetras{"-123,0", "menos ciento veintitres con 00/100"}, CasoLetras{"1000000000,0", ""},
        CasoLetras{"-1000000000,0", ""},
        CasoLetras{"-999999999,0",
                   "menos novecientos noventa y nueve millones novecientos noventa y nueve mil "
                   "novecientos noventa y nueve con 00/100"},
        // Tens and teens in every group, "un" inside the groups, "uno" only at the end.
        CasoLetras{"15,0", "quince con 00/100"}, CasoLetras{"20,0", "veinte con 00/100"},
        CasoLetras{"31,0", "treinta y uno con 00/100"}, CasoLetras{"40,0", "cuarenta con 00/100"},
        CasoLetras{"21021021,0", "veintiun millones veintiun mil veintiuno con 00/100"},
        CasoLetras{"1001001,0", "un millón un mil uno con 00/100"},
        CasoLetras{"219017,0", "doscientos diecinueve mil diecisiete con 00/100"},
        CasoLetras{"100100100,0", "cien millones cien mil cien con 00/100"},
        CasoLetras{"12000000,0", "doce millones con 00/100"},
        // Cents: three digits stay, a missing digit counts as zero, extra commas are dropped.
        CasoLetras{"12,345", "doce con 345/100"}, CasoLetras{"12,", "doce con 00/100"},
        CasoLetras{"12,3,4", "doce con 34/100"},
        // No comma: the words alone, ending in a blank.
        CasoLetras{"1234", "un mil doscientos treinta y cuatro "},
        CasoLetras{"00012,0", "doce con 00/100"}, CasoLetras{"abc,0", ""}));

// Only the decimal separator changes: the digits after it are kept as written, and "1234" gains
// ",0".
TEST(NormalizarDecimalTest, DejaUnaComaDecimal) {
    EXPECT_EQ(NormalizarDecimal(QStringLiteral("1234.5")), QStringLiteral("1234,5"));
    EXPECT_EQ(NormalizarDecimal(QStringLiteral("1234,5")), QStringLiteral("1234,5"));
    EXPECT_EQ(NormalizarDecimal(QStringLiteral("1234")), QStringLiteral("1234,0"));
}

TEST(MontoEnLetrasTest, EscribeElTotalADepositarComoLoImprimeLaDeclaracion) {
    EXPECT_EQ(MontoEnLetras(Importe::de("1234.50")),
              QStringLiteral("un mil doscientos treinta y cuatro con 50/100"));
    EXPECT_EQ(MontoEnLetras(Importe::de("1000500")),
              QStringLiteral("un millón quinientos con 00/100"));
    // The cents are padded to two digits: 0.05 keeps its leading zero as 05/100, while 0.5 becomes
    // 50/100.
    EXPECT_EQ(MontoEnLetras(Importe::de("0.05")), QStringLiteral("con 05/100"));
    EXPECT_EQ(MontoEnLetras(Importe::de("0.5")), QStringLiteral("con 50/100"));
    // A stored amount carries two decimals; a third is rounded half away from zero.
    EXPECT_EQ(MontoEnLetras(Importe::de("10.005")), QStringLiteral("diez con 01/100"));
    EXPECT_EQ(MontoEnLetras(Importe::de("-16.25")), QStringLiteral("menos dieciseis con 25/100"));
    // No amount gives an empty string rather than "con 00/100".
    EXPECT_EQ(MontoEnLetras(std::nullopt), QString());
}

}  // namespace
}  // namespace orve
