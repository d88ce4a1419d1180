/*
 * Checks the amount types. Importe holds four decimals in a 64-bit count and throws on overflow.
 * ImporteExacto holds twelve decimals, so products and line taxes are rounded only once, where
 * they are shown. The tests cover parsing with fixed regional separators, leading-number and
 * fallback readings, exact tax arithmetic, division rounding at the last held place, and
 * multiply-then-divide in one step. Range errors are exercised at both ends.
 */
#include <gtest/gtest.h>

#include "domain/Importe.h"
#include "support/Harness.h"

using orve::Importe;
using orve::ImporteExacto;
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
        // Reading with explicit separators gives units of 0.0001: 1234.5 → 12345000.
        const auto v = Importe::leer(QString::fromUtf8(c.texto), c.decimal, c.miles);
        SCOPED_TRACE(c.texto);
        ASSERT_EQ(v.has_value(), c.unidades.has_value());
        if (v) {
            EXPECT_EQ(v->unidades(), *c.unidades);
        }
    }
}

// What the user writes in an amount box: any number of decimals, rounded once to the
// decimals asked for (straight from the text, never first to four and then again).
TEST(Importe, LeeLoEscritoConCualquierCantidadDeDecimales) {
    const struct {
        const char* texto;
        int decimales;
        std::optional<const char*> valor;
    } casos[] = {
        {"0,12345", 4, "0.1235"},
        {"0,12345", 2, "0.12"},
        {"1.000,12345", 2, "1000.12"},
        {"100,12345", 2, "100.12"},
        {"0,00495", 2, "0"},     // 0,0050 rounded again would give 0,01
        {"-0,125", 2, "-0.13"},  // half away from zero
        {"2,5", 0, "3"},
        {"0,99999999999999999999", 2, "1"},
        {"1234", 2, "1234"},
        {"1,2,3", 2, std::nullopt},
        {"12a", 4, std::nullopt},
        {"", 2, std::nullopt},
        {"922337203685477,59", 2, std::nullopt},  // past the range
    };
    // Fixes the regional decimal to ',' and the thousands separator to '.' for the readings below.
    const orve::test::RegionalFijo regional(QLatin1Char(','), QLatin1Char('.'));
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        // The text is rounded to the requested decimals straight from every digit it has.
        // "0,00495" at two places is below half a cent and gives 0. 922337203685477,59 exceeds the
        // largest amount, 922337203685477.5807, and is refused.
        const auto v = Importe::leerRedondeado(QString::fromUtf8(c.texto), c.decimales);
        ASSERT_EQ(v.has_value(), c.valor.has_value());
        if (v) {
            EXPECT_EQ(*v, Importe::de(*c.valor));
        }
    }
    // With '.' as decimal and ',' as thousands, the same text in the other convention reads to the
    // same value.
    const orve::test::RegionalFijo punto(QLatin1Char('.'), QLatin1Char(','));
    EXPECT_EQ(Importe::leerRedondeado(QStringLiteral("1,000.12345"), 2), Importe::de("1000.12"));
}

TEST(Importe, RedondeaSinComaFlotante) {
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
}

TEST(Importe, FormateaConLosSeparadoresDados) {
    EXPECT_EQ(Importe::de("1234567.891").formatear(2, QChar(','), QChar('.')), "1.234.567,89");
    EXPECT_EQ(Importe::de("-1234.5").formatear(2, QChar('.'), QChar(',')), "-1,234.50");
    EXPECT_EQ(Importe().formatear(2, QChar('.'), QChar(',')), "0.00");
    EXPECT_EQ(Importe::de("999.995").formatear(2, QChar('.'), QChar(',')), "1,000.00");
    // No thousands separator: the digits stand ungrouped, and read back.
    const QString sinMiles = Importe::de("1234567.891").formatear(2, QChar(','), QChar());
    EXPECT_EQ(sinMiles, "1234567,89");
    EXPECT_EQ(Importe::leer(sinMiles, QChar(','), QChar()), Importe::de("1234567.89"));
}

// A line's tax is rate × base ÷ 100, held exactly and rounded once where it is shown.
TEST(ImporteExacto, ImpuestoDeLineaRedondeaUnaSolaVez) {
    // The product is held exactly. Dividing by 100 rounds half away from zero only at the twelfth
    // place, and display rounding happens later.
    const auto impuesto = [](const char* alicuota, const char* base) {
        return ImporteExacto::producto(Importe::de(alicuota), Importe::de(base))
            .divididoRedondeando(100, Redondeo::MitadLejosDeCero);
    };
    // Rounded to four decimals first, 10.00495 would become 10.0050 and then 10.01.
    EXPECT_EQ(impuesto("1", "1000.495").redondear(2), Importe::de("10.00"));
    EXPECT_EQ(impuesto("3", "333.33").redondear(4), Importe::de("9.9999"));
    // 3 × 333.33 = 999.99, divided by 100 gives 9.9999. That is exact at four places and rounds to
    // 10.00 at two.
    EXPECT_EQ(impuesto("3", "333.33").redondear(2), Importe::de("10.00"));
    EXPECT_EQ(impuesto("-1", "1000.495").redondear(2), Importe::de("-10.00"));
    // -10.005 is a half at the second place and goes away from zero to -10.01.
    EXPECT_EQ(impuesto("-1", "1000.5").redondear(2), Importe::de("-10.01"));

    // Two lines of 1.004 each: 1.00 shown on each line, 2.01 as their exact total.
    const ImporteExacto linea = impuesto("1", "100.4");
    EXPECT_EQ(linea.redondear(2), Importe::de("1.00"));
    // The total sums the unrounded 1.004 values to 2.008, which rounds to 2.01, while each line
    // shows 1.00. Subtracting one line gives the other back exactly.
    ImporteExacto total;
    total += linea;
    total += linea;
    EXPECT_EQ(total.redondear(2), Importe::de("2.01"));
    EXPECT_EQ((total - linea), linea);
    EXPECT_LT(ImporteExacto(Importe::de("1.00")), linea);
    EXPECT_EQ(ImporteExacto(Importe::de("2.5")).redondear(0, Redondeo::MitadAPar),
              Importe::de("2"));
}

// A cell holds its line's tax unrounded; reading it back and summing keeps every decimal.
TEST(ImporteExacto, TextoExactoSeLeeSinPerderDecimales) {
    const ImporteExacto linea = ImporteExacto::producto(Importe::de("1"), Importe::de("1000.495"))
                                    .divididoRedondeando(100, Redondeo::MitadLejosDeCero);
    // Text output uses the given decimal separator and drops trailing zeros, so 12 shows as "12"
    // and zero as "0". Reading that text back gives the same exact value.
    EXPECT_EQ(linea.texto(QLatin1Char(',')), "10,00495");
    EXPECT_EQ(ImporteExacto::leer(linea.texto(QLatin1Char(',')), QLatin1Char(','), QChar()), linea);
    EXPECT_EQ((-linea).texto(), "-10.00495");
    EXPECT_EQ(ImporteExacto(Importe::de("12")).texto(), "12");
    EXPECT_EQ(ImporteExacto().texto(), "0");
    // The widest whole parts a product reaches, and all twelve places.
    EXPECT_EQ(ImporteExacto::producto(Importe::de("10000000000000"), Importe::de("10000000000000"))
                  .texto(),
              "100000000000000000000000000");
    // (10^13 − 10^−4)² = 10^26 − 2×10^9 + 10^−8. The result has eight decimals, within the twelve
    // held.
    EXPECT_EQ(ImporteExacto::producto(Importe::de("-9999999999999.9999"),
                                      Importe::de("9999999999999.9999"))
                  .texto(QLatin1Char(',')),
              "-99999999999999998000000000,00000001");
    EXPECT_EQ(
        ImporteExacto::leer(QStringLiteral("-0,123456789012"), QLatin1Char(','), QChar())->texto(),
        "-0.123456789012");

    // A thirteenth decimal is rounded half away from zero into the twelfth. Text using '.' when
    // the decimal given is ',' is refused, and so is empty text.
    EXPECT_EQ(
        ImporteExacto::leer(QStringLiteral("0,0000000000005"), QLatin1Char(','), QChar())->texto(),
        "0.000000000001");  // the thirteenth decimal rounded
    EXPECT_FALSE(ImporteExacto::leer(QStringLiteral("1.5"), QLatin1Char(','), QChar()));
    EXPECT_FALSE(ImporteExacto::leer(QStringLiteral(""), QLatin1Char(','), QChar()));

    orve::test::RegionalFijo regional;
    EXPECT_EQ(ImporteExacto::leerMonto(QStringLiteral("1.000,004995")).redondear(2),
              Importe::de("1000.00"));  // an Importe reading would round to 1000.0050 first
    // leerMonto falls back to the leading number when the regional reading fails: "-3.5x" gives
    // -3.5.
    EXPECT_EQ(ImporteExacto::leerMonto(QStringLiteral("-3.5x")),
              ImporteExacto(Importe::de("-3.5")));
    EXPECT_EQ(ImporteExacto::leerNumeroInicial(QStringLiteral("0.00001")).texto(), "0.00001");
    // Forty nines exceed the exact range, so the read throws instead of wrapping.
    EXPECT_THROW(ImporteExacto::leerNumeroInicial(QString(40, QLatin1Char('9'))),
                 std::overflow_error);
}

TEST(ImporteExacto, DivisionQueNoCabeEnLaEscalaRedondea) {
    // 1 / 3 at twelve decimals is 0.333333333333; three of them are one unit short of 1.
    const ImporteExacto tercio =
        ImporteExacto(Importe::de("1")).divididoRedondeando(3, Redondeo::MitadLejosDeCero);
    // Three thirds sum to 0.999999999999, which is below 1 but rounds to 1 at four places.
    EXPECT_EQ((tercio + tercio + tercio).redondear(4), Importe::de("1"));
    EXPECT_LT(tercio + tercio + tercio, ImporteExacto(Importe::de("1")));
    EXPECT_EQ(ImporteExacto(Importe::de("2"))
                  .divididoRedondeando(3, Redondeo::MitadLejosDeCero)
                  .redondear(4),
              Importe::de("0.6667"));
    // Dividing by zero throws instead of returning a value.
    EXPECT_THROW(
        (void)ImporteExacto(Importe::de("1")).divididoRedondeando(0, Redondeo::MitadLejosDeCero),
        std::domain_error);
    // A half of the last unit goes as the rounding named.
    const ImporteExacto unaUnidad(Importe::desdeUnidades(1));     // 10^8 at the held scale
    const ImporteExacto tresUnidades(Importe::desdeUnidades(3));  // 3 × 10^8
    const std::int64_t divisor = 200000000;                       // 2 × 10^8
    // 10^8 ÷ (2×10^8) is half a held unit. Away from zero it becomes 1 unit (0.000000000001), and
    // half to even it becomes 0. 3×10^8 ÷ (2×10^8) = 1.5 goes to the even 2.
    EXPECT_EQ(unaUnidad.divididoRedondeando(divisor, Redondeo::MitadLejosDeCero).texto(),
              "0.000000000001");
    EXPECT_EQ(unaUnidad.divididoRedondeando(divisor, Redondeo::MitadAPar).texto(), "0");
    EXPECT_EQ(tresUnidades.divididoRedondeando(divisor, Redondeo::MitadAPar).texto(),
              "0.000000000002");
    EXPECT_EQ((-unaUnidad).divididoRedondeando(divisor, Redondeo::MitadLejosDeCero).texto(),
              "-0.000000000001");
}

// Splitting a deposit over capital and interest: capital × deposit ÷ total, rounded once. A
// ratio rounded to four decimals first (0.7785) would give a capital of 96,111.10.
TEST(Importe, MultiplicarDividirRedondeaUnaSolaVez) {
    const Importe capital = Importe::de("123456.78");
    const Importe deposito = Importe::de("100000.00");
    const Importe total = capital + Importe::de("5000.00");
    // 123456.78 × 100000.00 ÷ 128456.78 is computed before any rounding and rounded once to two
    // places. The interest part is the deposit minus that.
    const Importe parteCapital = Importe::multiplicarDividir(capital, deposito, total, 2);
    EXPECT_EQ(parteCapital, Importe::de("96107.64"));
    EXPECT_EQ(deposito - parteCapital, Importe::de("3892.36"));

    EXPECT_EQ(Importe::multiplicarDividir(Importe::de("2"), Importe::de("1"), Importe::de("3"), 4),
              Importe::de("0.6667"));
    // -1/8 = -0.125 goes away from zero to -0.13. With half to even, 1/8 gives 0.12.
    EXPECT_EQ(Importe::multiplicarDividir(Importe::de("-1"), Importe::de("1"), Importe::de("8"), 2),
              Importe::de("-0.13"));
    EXPECT_EQ(Importe::multiplicarDividir(Importe::de("1"), Importe::de("1"), Importe::de("8"), 2,
                                          Redondeo::MitadAPar),
              Importe::de("0.12"));
    // A zero total throws domain_error. 9×10^14 × 10 exceeds the largest amount before the
    // division by 1, so that call throws overflow_error.
    EXPECT_THROW(Importe::multiplicarDividir(capital, deposito, Importe(), 2), std::domain_error);
    EXPECT_THROW(Importe::multiplicarDividir(Importe::de("900000000000000"), Importe::de("10"),
                                             Importe::de("1"), 2),
                 std::overflow_error);
}

TEST(Importe, NumeroInicial) {
    // Leading blanks are skipped and blanks between characters are ignored. A comma ends the
    // number, and so does a second point. The result is rounded to four places half away from
    // zero: 0.00005 → 0.0001, 0.000049 → 0. Text without a digit gives 0.
    const std::pair<const char*, const char*> casos[] = {
        {" 12abc", "12"},
        {"-3.5x", "-3.5"},
        {"1,5", "1"},
        {"abc", "0"},
        {"", "0"},
        {"   ", "0"},
        {"-", "0"},
        {".", "0"},
        {".5", "0.5"},
        {"+7", "7"},
        {" - 1 2.5 ", "-12.5"},
        {"\t3\n4\r", "34"},
        {"1.2.3", "1.2"},
        {"0.00005", "0.0001"},
        {"-0.00005", "-0.0001"},
        {"0.000049", "0"},
        {"1.234,56", "1.234"},
        {"00012", "12"},
    };
    for (const auto& [texto, esperado] : casos) {
        SCOPED_TRACE(texto);
        EXPECT_EQ(Importe::leerNumeroInicial(QString::fromUtf8(texto)), Importe::de(esperado));
    }
}

TEST(Importe, LeerMontoRegionalYSinoNumeroInicial) {
    orve::test::RegionalFijo regional(QLatin1Char(','), QLatin1Char('.'));
    // The regional reading is tried first with ',' as decimal. When it fails, as with "12.5" whose
    // group after '.' is one digit, the leading number is used instead.
    const std::pair<const char*, const char*> casos[] = {
        {"1.234,56", "1234.56"},  // regional
        {"0,123456", "0.1235"},   // regional, extra decimals rounded
        {"12.5", "12.5"},         // not regional (misplaced group): its leading number
        {"12abc", "12"},         {"", "0"}, {"-", "0"},
    };
    for (const auto& [texto, esperado] : casos) {
        SCOPED_TRACE(texto);
        EXPECT_EQ(Importe::leerMonto(QString::fromUtf8(texto)), Importe::de(esperado));
    }
}

TEST(Importe, FueraDeRangoFallaEnVezDeDarLaVuelta) {
    const Importe maximo = Importe::desdeUnidades(INT64_MAX);
    const Importe minimo = Importe::desdeUnidades(INT64_MIN);
    const Importe unidad = Importe::desdeUnidades(1);
    // Each operation that would leave the 64-bit range throws rather than wrapping.
    EXPECT_THROW(maximo + unidad, std::overflow_error);
    EXPECT_THROW(minimo - unidad, std::overflow_error);
    Importe acumulado = maximo;
    EXPECT_THROW(acumulado += unidad, std::overflow_error);
    // A failed += leaves the left operand as it was.
    EXPECT_EQ(acumulado, maximo);  // unchanged after the failure
    EXPECT_THROW(acumulado -= minimo, std::overflow_error);
    EXPECT_THROW(-minimo, std::overflow_error);
    EXPECT_THROW(minimo.abs(), std::overflow_error);
    EXPECT_THROW(maximo * std::int64_t(2), std::overflow_error);
    // INT64_MAX/1000 whole units need ×10^4 internal units, which is past the range.
    EXPECT_THROW(Importe::entero(INT64_MAX / 1000), std::overflow_error);
    // Rounding to three places moves the last units digit up to a multiple of ten, past the
    // maximum.
    EXPECT_THROW(maximo.redondear(3), std::overflow_error);  // ...5807 up to ...5810
    EXPECT_THROW(Importe::leerNumeroInicial(QStringLiteral("99999999999999999999")),
                 std::overflow_error);
    // .5808 is one unit above the maximum, while .5807 reads as exactly the maximum.
    EXPECT_THROW(Importe::leerNumeroInicial(QStringLiteral("922337203685477.5808")),
                 std::overflow_error);
    {
        orve::test::RegionalFijo regional;
        EXPECT_THROW(Importe::leerMonto(QStringLiteral("99.999.999.999.999.999.999")),
                     std::overflow_error);
    }
    EXPECT_EQ(Importe::leerNumeroInicial(QStringLiteral("922337203685477.5807")), maximo);
    const ImporteExacto grande(maximo);
    // The exact sum of two maxima fits in the exact type, but converting it back to four places
    // overflows. The product of two maxima overflows the exact type itself.
    EXPECT_THROW((grande + grande).redondear(4), std::overflow_error);
    EXPECT_THROW(ImporteExacto::producto(maximo, maximo), std::overflow_error);
}

}  // namespace
