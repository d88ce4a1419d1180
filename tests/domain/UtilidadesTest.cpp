/*
 * Checks the free helpers: CUIT and ValidarIngBrut validation, the hyphenated CUIT shape, hyphen
 * removal, the seven-character number from ticks, hour and day, date reordering, weekend detection
 * and cutting text to a display width. Most suites feed tables of cases to plain functions. Only
 * one voucher test touches shared state, through a fixed clock that stands in for the program's
 * clock.
 */
#include <gtest/gtest.h>

#include "domain/Utilidades.h"
#include "support/FixedClock.h"

namespace orve {
namespace {

// One text and whether the validator under test must accept it; both parameterized suites use it.
struct CasoTexto {
    const char* entrada;
    bool esperado;
};

class ValidarCuitTest : public ::testing::TestWithParam<CasoTexto> {};

// A CUIT passes only as exactly eleven ASCII digits with a matching check digit. The failing
// eleven-character cases show that trimming, a sign or a separator must not let a text through.
TEST_P(ValidarCuitTest, ChecksElevenDigitsAndCheckDigit) {
    EXPECT_EQ(ValidarCuit(QString::fromUtf8(GetParam().entrada)), GetParam().esperado)
        << GetParam().entrada;
}

INSTANTIATE_TEST_SUITE_P(
    Casos, ValidarCuitTest,
    ::testing::Values(CasoTexto{"20123456786", true},   // sum 154 = 14 x 11
                      CasoTexto{"20123456785", false},  // sum 153
                      CasoTexto{"27000000006", true},   // sum 44
                      CasoTexto{"30500010912", true},
                      CasoTexto{"2012345678", false},    // ten characters
                      CasoTexto{"201234567860", false},  // twelve
                      CasoTexto{"20_________", false},   // mask placeholders
                      CasoTexto{"", false},
                      // Eleven characters that a loose numeric read would accept.
                      CasoTexto{" 2012345678", false}, CasoTexto{"+2012345678", false},
                      CasoTexto{"2012345678 ", false}, CasoTexto{"20-12345678", false},
                      CasoTexto{"2.123456786", false},
                      // Non-ASCII digits (Arabic-Indic) are not CUIT digits.
                      CasoTexto{"٢٠١٢٣٤٥٦٧٨٦", false}));

class ValidarIngBrutTest : public ::testing::TestWithParam<CasoTexto> {};

TEST_P(ValidarIngBrutTest, ChecksMod11CheckDigit) {
    EXPECT_EQ(ValidarIngBrut(QString::fromUtf8(GetParam().entrada)), GetParam().esperado)
        << GetParam().entrada;
}

// Both eight- and seven-character forms pass when their check digit matches. The leading-zero
// cases show that a matching check digit is not enough when the digits before it stand below
// 100001.
INSTANTIATE_TEST_SUITE_P(
    Casos, ValidarIngBrutTest,
    ::testing::Values(CasoTexto{"12345679", true},   // sum 112, r 2, check 9
                      CasoTexto{"12345670", false},  //
                      CasoTexto{"10000020", true},   // sum 12, r 1, check 0
                      CasoTexto{"01000012", true},   // first seven 0100001, sum 9, check 2
                      CasoTexto{"0100000", false},   // first seven below 100001
                      CasoTexto{"01000002", false},  // 0100000 below 100001 too
                      CasoTexto{"1000010", true},    // seven characters: 8 + 3 = 11, r 0
                      CasoTexto{"1000011", false},   //
                      CasoTexto{"99999", false},     // five digits never pass
                      CasoTexto{"ABCDEFGH", false}, CasoTexto{"", false},
                      CasoTexto{"1234567 9", false}, CasoTexto{"1234567-9", false},
                      CasoTexto{" 12345679", false}, CasoTexto{"12345679 ", false},
                      CasoTexto{"1234567A", false}, CasoTexto{"١٢٣٤٥٦٧٩", false}));

TEST(EsCuitConGuionesTest, TwoDigitsHyphenEightDigitsHyphenOne) {
    for (const char* bien : {"20-12345678-6", "30-71234567-1"})
        EXPECT_TRUE(EsCuitConGuiones(QString::fromLatin1(bien))) << bien;
    for (const char* mal : {"", "20123456786", "2012345678-6", "20-1234567-86", "20-12345678-",
                            "20-12345678-6 ", "2a-12345678-6", "20_12345678_6", "20-12345678-6-"})
        EXPECT_FALSE(EsCuitConGuiones(QString::fromLatin1(mal))) << mal;
}

// Only '-' is removed, so spaces and underscores stay: a masked field keeps its underscores, and a
// text of hyphens alone becomes empty.
TEST(QuitarGuionesTest, RemovesEveryHyphenOnly) {
    EXPECT_EQ(QuitarGuiones(QStringLiteral("20-12345678-6")), QStringLiteral("20123456786"));
    EXPECT_EQ(QuitarGuiones(QStringLiteral("")), QString());
    EXPECT_EQ(QuitarGuiones(QStringLiteral("---")), QString());
    EXPECT_EQ(QuitarGuiones(QStringLiteral(" 20-1_ ")), QStringLiteral(" 201_ "));
    EXPECT_EQ(QuitarGuiones(QStringLiteral("__-________-_")), QStringLiteral("___________"));
}

TEST(GenerarNumCompTest, HourDigitDayDigitAndFiveTickDigits) {
    struct Caso {
        std::uint32_t ticks;
        int hora;
        int dia;
        const char* esperado;
    };
    // The result is hour % 10, then day % 10, then the last five digits of the ticks read as a
    // signed 32-bit value with the sign dropped. For example, 123456789 at hour 14 on day 23 gives
    // 4, 3 and 56789.
    const Caso casos[] =
        {
            {123456789u, 14, 23, "4356789"},  {987u, 9, 5, "9500987"},
            {4321u, 0, 1, "0104321"},         {0u, 23, 31, "3100000"},
            {3000000000u, 10, 10, "0067296"},  // read as -1294967296: tail still digits
            {4294967295u, 1, 2, "1200001"},    // read as -1: the sign is dropped
            {4294960000u, 1, 2, "1207296"},    // read as -7296
            {4294867297u, 1, 2, "1299999"},    // read as -99999
        };
    for (const Caso& c : casos) {
        const QString num = GenerarNumComp(c.ticks, c.hora, c.dia);
        EXPECT_EQ(num, QString::fromLatin1(c.esperado)) << c.ticks;
        EXPECT_EQ(num.size(), 7);
    }
}

// Ticks, hour and day all come from the program's clock, never the system's.
TEST(GenerarNumCompTest, TakesTicksHourAndDayFromTheClock) {
    // The fixed clock fixes the date and the ticks, and only the hour changes in the loop. Every
    // result therefore shares the day digit 3 and the tick tail 56789.
    test::FixedClock reloj(QDate(2024, 6, 23), 123456789u);
    for (int hora : {14, 9, 0}) {
        reloj.setHora(QTime(hora, 5));
        EXPECT_EQ(GenerarNumComp(), QString::number(hora % 10) + QStringLiteral("356789")) << hora;
    }
    reloj.setToday(QDate(2024, 6, 5));
    reloj.setTicks(987u);
    reloj.setHora(QTime(9, 59));
    // At 9:59 on day 5 with 987 ticks the parts are 9, 5 and 00987, the ticks padded with zeros to
    // five digits.
    EXPECT_EQ(GenerarNumComp(), QStringLiteral("9500987"));
}

// Pieces are taken by position rather than by parsing a date. So "05/11", with no year, still
// gives month then day, and an empty text gives an empty one.
TEST(ConvertirFechaAAAAMMDDTest, ReordersByPosition) {
    EXPECT_EQ(ConvertirFechaAAAAMMDD(QStringLiteral("05/11/2004")), QStringLiteral("20041105"));
    EXPECT_EQ(ConvertirFechaAAAAMMDD(QStringLiteral("31/12/1999")), QStringLiteral("19991231"));
    EXPECT_EQ(ConvertirFechaAAAAMMDD(QStringLiteral("05/11")), QStringLiteral("1105"));
    EXPECT_EQ(ConvertirFechaAAAAMMDD(QString()), QString());
}

TEST(EsFinDeSemanaTest, SaturdayAndSundayOnly) {
    EXPECT_FALSE(EsFinDeSemana(QDate(2024, 6, 14)));  // Friday
    EXPECT_TRUE(EsFinDeSemana(QDate(2024, 6, 15)));   // Saturday
    EXPECT_TRUE(EsFinDeSemana(QDate(2024, 6, 16)));   // Sunday
    EXPECT_FALSE(EsFinDeSemana(QDate(2024, 6, 17)));  // Monday
    // An invalid QDate is not a weekend day.
    EXPECT_FALSE(EsFinDeSemana(QDate()));
}

// A stored text as a question shows it: cut to its width, the cut marked, a character made of
// two UTF-16 halves never split.
TEST(TextoParaMostrarTest, CortaConUnaMarcaSinPartirUnCaracter) {
    struct Caso {
        QString texto;
        qsizetype largo;
        QString esperado;
    };
    const QString nota = QString::fromUtf8("\U0001D11E");  // two UTF-16 halves
    // A text no longer than the width is kept as it is; a longer one keeps width minus one
    // characters plus the ellipsis. With the note's two halves at indexes 2 and 3, width 4 would
    // keep "AB" and the first half, so the cut steps back to "AB…", while width 5 keeps the whole
    // note.
    const Caso casos[] = {
        {QStringLiteral("PEREZ"), 5, QStringLiteral("PEREZ")},
        {QStringLiteral("PEREZ ANA"), 6, QString::fromUtf8("PEREZ\u2026")},
        {QStringLiteral("PEREZ"), 1, QString::fromUtf8("\u2026")},
        {QStringLiteral("PEREZ"), 0, QString()},
        {QString(), 3, QString()},
        {QStringLiteral("AB") + nota + QStringLiteral("CD"), 4,
         QStringLiteral("AB") + QString::fromUtf8("\u2026")},
        {QStringLiteral("AB") + nota + QStringLiteral("CD"), 5,
         QStringLiteral("AB") + nota + QString::fromUtf8("\u2026")},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(TextoParaMostrar(c.texto, c.largo), c.esperado)
            << c.texto.toStdString() << " " << c.largo;
}

}  // namespace
}  // namespace orve
