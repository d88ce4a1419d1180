/*
 * Pins down the digit formats behind the payment barcode. FormatoCodBarra writes amounts as
 * zero-padded digits with two implied decimals. DigitoVerificador computes a modulus-11 check
 * digit over the first 53 characters. CodificarI2of5 packs digit pairs into the barcode font's
 * characters, and BarrasI2of5 expands those characters into bar and space widths. CodigoPago joins
 * a declaration's fields into a 54-character code that ends in its check digit, and the cases
 * trace empty, negative, oversized and malformed input.
 */
#include <gtest/gtest.h>

#include "printing/CodigoPago.h"
#include "printing/DatosPDF417.h"

namespace orve {
namespace {

// One FormatoCodBarra case: the amount as decimal text, the field width in digits, and the exact
// text expected.
struct CasoFormato {
    const char* importe;
    int ancho;
    const char* digitos;
};

// Names the case in the test listing.
void PrintTo(const CasoFormato& c, std::ostream* os) {
    *os << c.importe << " en " << c.ancho;
}

class FormatoCodBarraTest : public ::testing::TestWithParam<CasoFormato> {};

TEST_P(FormatoCodBarraTest, EscribeDigitosConDosDecimalesImplicitos) {
    const CasoFormato& c = GetParam();
    EXPECT_EQ(FormatoCodBarra(Importe::de(c.importe), c.ancho), QString::fromLatin1(c.digitos));
}

// The width counts digits only: a negative amount puts its sign in front, so -12.5 in 9 gives ten
// characters, while an amount that rounds to zero, like -0.004, loses the sign.
INSTANTIATE_TEST_SUITE_P(
    Casos, FormatoCodBarraTest,
    ::testing::Values(CasoFormato{"1234.5", 9, "000123450"},  //
                      CasoFormato{"12.34", 7, "0001234"},     //
                      CasoFormato{"0", 7, "0000000"},         //
                      CasoFormato{"0000000000", 9, "000000000"}, CasoFormato{"3.5", 4, "0350"},
                      // Nothing is cut: an amount wider than its field gives more digits.
                      CasoFormato{"12345678.9", 9, "1234567890"},
                      CasoFormato{"123456789", 10, "12345678900"},
                      CasoFormato{"-12.5", 9, "-000001250"},
                      // A third decimal rounds half away from zero.
                      CasoFormato{"0.005", 4, "0001"}, CasoFormato{"0.0049", 4, "0000"},
                      CasoFormato{"-0.005", 4, "-0001"}, CasoFormato{"-0.004", 4, "0000"}));

TEST(FormatoCodBarraVacioTest, UnaColumnaVaciaDaCeros) {
    // An empty amount formats as zero, so a missing column still fills its field; a present
    // optional formats like the plain amount, 1.5 giving 150 padded to 0150.
    EXPECT_EQ(FormatoCodBarra(std::optional<Importe>(), 9), QStringLiteral("000000000"));
    EXPECT_EQ(FormatoCodBarra(std::optional<Importe>(Importe::de("1.5")), 4),
              QStringLiteral("0150"));
}

// Each of the 53 digits is multiplied by a weight running from 54 for the first down to 2 for the
// last, and the check digit is 11 minus the sum's remainder mod 11, with remainders 0 and 1 both
// giving 0.
TEST(DigitoVerificadorTest, ModuloOnceConPesos54A2) {
    // The same fields as declaracionDelEjemplo without the check digit, so the expected 4
    // reappears as the last character in CodigoPago's test.
    const QString ejemplo = QStringLiteral(
        "1404"
        "012345678"
        "2405"
        "2718281"
        "240612"
        "000123450"
        "00"
        "0001234"
        "00000");
    ASSERT_EQ(ejemplo.size(), 53);
    EXPECT_EQ(DigitoVerificador(ejemplo), 4);  // sum 4253, remainder 7
    // Only the first 53 characters count.
    EXPECT_EQ(DigitoVerificador(ejemplo + QStringLiteral("9")), 4);

    // All zeros, and single digits placed to hit chosen remainders, probe the edge mappings 0, 1
    // and 10.
    const QString ceros(53, QLatin1Char('0'));
    EXPECT_EQ(DigitoVerificador(ceros), 0);  // remainder 0
    QString restoUno = ceros;
    restoUno[52] = QLatin1Char('6');  // 6 x 2 = 12, remainder 1
    EXPECT_EQ(DigitoVerificador(restoUno), 0);
    QString restoDiez = ceros;
    restoDiez[0] = QLatin1Char('1');  // 1 x 54, remainder 10
    EXPECT_EQ(DigitoVerificador(restoDiez), 1);
}

TEST(DigitoVerificadorTest, SinCincuentaYTresDigitosNoHayDigito) {
    // Fewer than 53 characters, or a non-digit among the first 53, gives no digit rather than a
    // computed one.
    EXPECT_EQ(DigitoVerificador(QString(52, QLatin1Char('1'))), std::nullopt);
    QString conLetra(53, QLatin1Char('1'));
    conLetra[20] = QLatin1Char('-');
    EXPECT_EQ(DigitoVerificador(conLetra), std::nullopt);
}

TEST(CodificarI2of5Test, UnCaracterPorParConInicioYFin) {
    // Builds the expected text: the start character, one character per code given, then the stop
    // character.
    const auto texto = [](std::initializer_list<int> codigos) {
        QString t(QLatin1Char('('));
        for (int c : codigos) t += QChar(c);
        return t + QLatin1Char(')');
    };
    // Each digit pair becomes one character; pairs up to 49 show as the pair plus 48, so 14 is '>'
    // and 04 is '4', while 50 and 99 become 192 and 241.
    EXPECT_EQ(CodificarI2of5(QStringLiteral("1404")), QStringLiteral("(>4)"));
    EXPECT_EQ(CodificarI2of5(QStringLiteral("5099")), texto({192, 241}));
    EXPECT_EQ(CodificarI2of5(QStringLiteral("004950")), texto({48, 97, 192}));
    // An empty input gives an empty text, with no start or stop character.
    EXPECT_EQ(CodificarI2of5(QString()), QString());
    // A lone last digit d is the pair 0d.
    EXPECT_EQ(CodificarI2of5(QStringLiteral("127")), texto({12 + 48, 7 + 48}));
    // A non-digit anywhere makes the whole encoding empty.
    EXPECT_EQ(CodificarI2of5(QStringLiteral("12-4")), QString());
}

// The bars and spaces the font draws, in narrow modules: start 1111, each pair's digits
// interleaved (bars the first digit, spaces the second), stop 311.
TEST(BarrasI2of5Test, InicioParesIntercaladosYFin) {
    // Each digit takes five elements, narrow 1 or wide 3 modules, two of them wide; the pair 14
    // puts 1's pattern on the bars and 4's on the spaces between them.
    const std::vector<int> esperado = {1, 1, 1, 1,                    // start
                                       3, 1, 1, 1, 1, 3, 1, 1, 3, 3,  // 14: 1 WNNNW, 4 NNWNW
                                       1, 1, 1, 1, 3, 3, 3, 1, 1, 3,  // 04: 0 NNWWN, 4 NNWNW
                                       3, 1, 1};                      // stop
    EXPECT_EQ(BarrasI2of5(CodificarI2of5(QStringLiteral("1404"))), esperado);
    // 99 is the last character, 241.
    const std::vector<int> nueve = BarrasI2of5(CodificarI2of5(QStringLiteral("99")));
    // Dropping the four start and three stop elements leaves the ten elements of the pair 99.
    EXPECT_EQ(std::vector<int>(nueve.begin() + 4, nueve.end() - 3),
              (std::vector<int>{1, 1, 3, 3, 1, 1, 3, 3, 1, 1}));
    // Input that is empty, lacks the start or stop character, or holds a character outside the
    // pair range gives no bars.
    for (const char* malo : {"", "1404", "(>4", "(>#)"})
        EXPECT_TRUE(BarrasI2of5(QString::fromLatin1(malo)).empty()) << malo;
}

// Fields giving the example code: the registration padded to nine digits, the year's last two
// digits and the month, the voucher, the payment date as AAMMDD, the total in nine digits and the
// interest in seven.
ibg001::Declaracion declaracionDelEjemplo() {
    ibg001::Declaracion d;
    d.nroInscripcion = QStringLiteral("12345678");
    d.anio = QStringLiteral("2024");
    d.mes = QStringLiteral("05");
    d.numComp = QStringLiteral("2718281");
    d.fechaPago = QDate(2024, 6, 12);
    d.totalDepositar = Importe::de("1234.50");
    d.interes = Importe::de("12.34");
    return d;
}

TEST(CodigoPagoTest, ComponeLosCamposEnOrdenConSuDigito) {
    EXPECT_EQ(CodigoPago(declaracionDelEjemplo()), QStringLiteral("1404"
                                                                  "012345678"
                                                                  "24"
                                                                  "05"
                                                                  "2718281"
                                                                  "240612"
                                                                  "000123450"
                                                                  "00"
                                                                  "0001234"
                                                                  "00000"
                                                                  "4"));
}

TEST(CodigoPagoTest, SinPagoLlevaCerosYSuDigito) {
    ibg001::Declaracion d = declaracionDelEjemplo();
    // With no payment the code keeps its full length: date and amounts come out as zeros at
    // positions 24, 30 and 41, and the check digit follows the new sum.
    d.fechaPago.reset();
    d.totalDepositar.reset();
    d.interes.reset();
    const std::optional<QString> codigo = CodigoPago(d);
    ASSERT_TRUE(codigo);
    EXPECT_EQ(codigo->size(), 54);
    EXPECT_EQ(codigo->mid(24, 6), QStringLiteral("000000"));
    EXPECT_EQ(codigo->mid(30, 9), QStringLiteral("000000000"));
    EXPECT_EQ(codigo->mid(41, 7), QStringLiteral("0000000"));
    EXPECT_EQ(codigo->right(1), QStringLiteral("3"));  // sum 3484, remainder 8
}

TEST(CodigoPagoTest, UnImporteQueDesbordaVaEnteroYElDigitoCubre53) {
    ibg001::Declaracion d = declaracionDelEjemplo();
    // An interest of 100000 needs eight digits in its seven-digit field, pushing the trailing
    // zeros one place right, so the 53 weighted characters now end before the last zero.
    d.interes = Importe::de("100000");
    const std::optional<QString> codigo = CodigoPago(d);
    ASSERT_TRUE(codigo);
    EXPECT_EQ(codigo->size(), 55);
    EXPECT_EQ(codigo->mid(41, 8), QStringLiteral("10000000"));
    EXPECT_EQ(codigo->right(1), QStringLiteral("5"));  // first 53: sum 4186, remainder 6
}

TEST(CodigoPagoTest, RellenaLaInscripcionYTomaLosUltimosCaracteres) {
    ibg001::Declaracion d = declaracionDelEjemplo();
    // Blanks around the registration are dropped before zero-padding, the voucher keeps only its
    // last seven characters, and a one-digit month gets a leading zero.
    d.nroInscripcion = QStringLiteral(" 1234567 ");
    d.numComp = QStringLiteral("002718281");
    d.mes = QStringLiteral("5");
    const std::optional<QString> codigo = CodigoPago(d);
    ASSERT_TRUE(codigo);
    EXPECT_EQ(codigo->mid(4, 9), QStringLiteral("001234567"));
    EXPECT_EQ(codigo->mid(15, 2), QStringLiteral("05"));
    EXPECT_EQ(codigo->mid(17, 7), QStringLiteral("2718281"));
    EXPECT_EQ(codigo->size(), 54);
}

TEST(CodigoPagoTest, SinInscripcionPeriodoOComprobanteNoHayCodigo) {
    // A missing registration, an empty voucher or an empty month each yield no code at all.
    ibg001::Declaracion sinInscripcion = declaracionDelEjemplo();
    sinInscripcion.nroInscripcion.reset();
    EXPECT_EQ(CodigoPago(sinInscripcion), std::nullopt);

    ibg001::Declaracion sinComprobante = declaracionDelEjemplo();
    sinComprobante.numComp.clear();
    EXPECT_EQ(CodigoPago(sinComprobante), std::nullopt);

    ibg001::Declaracion sinMes = declaracionDelEjemplo();
    sinMes.mes.clear();
    EXPECT_EQ(CodigoPago(sinMes), std::nullopt);

    // A negative total would put a sign inside the checked digits.
    ibg001::Declaracion negativo = declaracionDelEjemplo();
    negativo.totalDepositar = Importe::de("-5");
    EXPECT_EQ(CodigoPago(negativo), std::nullopt);
}

// Two-digit year, month and day, each zero-padded; no date gives six zeros.
TEST(FechaAAMMDDTest, SeisDigitosOCeros) {
    EXPECT_EQ(FechaAAMMDD(QDate(2024, 6, 20)), QStringLiteral("240620"));
    EXPECT_EQ(FechaAAMMDD(QDate(2009, 1, 2)), QStringLiteral("090102"));
    EXPECT_EQ(FechaAAMMDD(std::nullopt), QStringLiteral("000000"));
}

}  // namespace
}  // namespace orve
