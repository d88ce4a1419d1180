/*
 * Checks the withholding form's rules: the agent number's class, annex and check digit, the date
 * against the start of activities and the period, the amount boxes' formatting and comparison, the
 * agent's CUIT, the order in which saving reports a missing box, and how amount text is written
 * and read. Each check returns a Resultado, and mensaje() turns it into one string so that a table
 * can list a pass as "". The amount tests set the regional decimal and thousands characters first,
 * since formatting and reading follow them. One errorMonto flag is shared by a test's SalirMonto
 * and SalirMonto1 calls, so their order matters.
 */
#include <gtest/gtest.h>

#include "support/Harness.h"
#include "support/Veredictos.h"
#include "withholdings/ReglasRetenciones.h"

namespace orve::retenciones {
namespace {

// The message a passing check gives, so that a case's "" compares equal to it.
const QString kSinMensaje;

// The message a returning check shows; a refusal always carries one, with the critical icon.
QString mensaje(const Resultado& r) {
    // A pass that still carries a warning gets a marker string, so it cannot be taken for a clean
    // pass.
    if (r.ok()) return r.avisos.empty() ? kSinMensaje : QStringLiteral("<aviso sin rechazo>");
    // A refusal must be exactly one critical warning with no title; any other shape gets a marker,
    // so the failing case shows why.
    if (r.avisos.size() != 1 || r.avisos[0].icono != Icono::Critico || r.avisos[0].titulo)
        return QStringLiteral("<aviso inesperado>");
    return r.avisos[0].texto;
}

TEST(NroAgente, DigitoVerificador) {
    // Remainders 5, 0, 1 and 10 of the weighted sum.
    for (const char* valido : {"201000016", "201000040", "201000130", "201000091", "107000016"})
        EXPECT_TRUE(ValidarNroAgente(QString::fromLatin1(valido))) << valido;
    // Refused: each check digit off by one, eight or ten digits, a trailing space, the letter O
    // for a zero, and an empty box.
    for (const char* malo : {"201000017", "201000041", "201000131", "201000090", "20100001",
                             "2010000166", "20100001 ", "2O1000016", ""})
        EXPECT_FALSE(ValidarNroAgente(QString::fromLatin1(malo))) << malo;
}

// The first digit must match the type, 2 for Retención and 1 for Percepción, and the annex, "01"
// or "07" in the passing cases, is checked before the check digit: "2        " reports the annex
// and not the digit. A box of blanks or an empty one passes for either type.
TEST(NroAgente, ClaseAnexoYDigitoPorTipo) {
    const struct {
        const char* texto;
        Tipo tipo;
        const char* mensaje;
    } casos[] = {
        {"201000016", Tipo::Retencion, ""},
        {"201000040", Tipo::Retencion, ""},
        {"201000130", Tipo::Retencion, ""},
        {"201000091", Tipo::Retencion, ""},
        {"107000016", Tipo::Percepcion, ""},
        {"         ", Tipo::Retencion, ""},
        {"", Tipo::Percepcion, ""},
        {"107000016", Tipo::Retencion, "N° de agente de Retención incorrecto"},
        {"201000016", Tipo::Percepcion, "N° de agente de Percepción incorrecto"},
        {"207000016", Tipo::Retencion, "N° de anexo incorrecto "},
        {"200000016", Tipo::Retencion, "N° de anexo incorrecto "},
        {"101000016", Tipo::Percepcion, "N° de anexo incorrecto "},
        {"201000017", Tipo::Retencion, "Nro de Agente no válido"},
        {"1070000  ", Tipo::Percepcion, "Nro de Agente no válido"},
        {"2        ", Tipo::Retencion, "N° de anexo incorrecto "},
    };
    // The expected texts keep the checks' own wording, including the trailing space after
    // "incorrecto".
    for (const auto& c : casos)
        EXPECT_EQ(mensaje(ChequearNroAgente(QString::fromLatin1(c.texto), c.tipo)),
                  QString::fromUtf8(c.mensaje))
            << c.texto;
}

// The period is March 2024 and activities began on 1 February 2020. A date after the period in the
// same year, 01/04/2024, gets a different message from one in a later year, 01/01/2025; earlier
// dates such as 15/12/2023 pass.
TEST(ReglasSalida, FechaContraInicioYPeriodo) {
    const QDate inicio(2020, 2, 1);
    const struct {
        const char* texto;
        const char* mensaje;
    } casos[] = {
        {"__/__/____", ""},
        {"", ""},
        {"31/02/2024", "Debe ingresar una fecha válida"},
        {"15/13/2024", "Debe ingresar una fecha válida"},
        {"12/0_/2024", "Debe ingresar una fecha válida"},
        {"31/01/2020", "La fecha debe ser mayor a la fecha de inicio de actividades"},
        {"01/02/2020", ""},
        {"01/04/2024", "La fecha debe ser menor o igual al período"},
        {"01/01/2025", "La fecha debe estar dentro del período"},
        {"31/03/2024", ""},
        {"15/12/2023", ""},
    };
    // The period's year and month are passed as the text of their boxes.
    for (const auto& c : casos)
        EXPECT_EQ(mensaje(ChequearFecha(QString::fromLatin1(c.texto), inicio,
                                        QStringLiteral("2024"), QStringLiteral("03"))),
                  QString::fromUtf8(c.mensaje))
            << c.texto;
    // Without a registration there is no start of activities to be before.
    EXPECT_TRUE(ChequearFecha(QStringLiteral("01/01/1800"), QDate(), QStringLiteral("2024"),
                              QStringLiteral("03"))
                    .ok());
}

TEST(ReglasSalida, MontosFormateadosYComparados) {
    test::RegionalFijo coma;
    // While this flag is set, SalirMonto1 shows no message, so the refusal of an amount withheld
    // that is too large appears only once.
    bool errorMonto = false;
    // The invoice amount is formatted; an amount withheld as large refuses it, once.
    SalidaMonto s = SalirMonto(QStringLiteral("1234,5"), QString(), errorMonto);
    EXPECT_EQ(s.texto, QStringLiteral("1.234,50"));
    EXPECT_EQ(mensaje(s.veredicto), kSinMensaje);
    // An invoice amount equal to the amount withheld is refused: it must be strictly greater.
    s = SalirMonto(QStringLiteral("100"), QStringLiteral("100,00"), errorMonto);
    EXPECT_EQ(s.texto, QStringLiteral("100,00"));
    EXPECT_EQ(mensaje(s.veredicto),
              QStringLiteral("El monto debe ser mayor al monto retenido/percibido"));
    EXPECT_TRUE(errorMonto);
    // The flag from the previous call silences this comparison and stays set.
    s = SalirMonto1(QStringLiteral("100,00"), QStringLiteral("100,00"), errorMonto);
    EXPECT_EQ(mensaje(s.veredicto), kSinMensaje);
    EXPECT_TRUE(errorMonto);
    // Once the invoice amount passes, the amount withheld is compared on its own leaving.
    SalirMonto(QStringLiteral("100,00"), QStringLiteral("99"), errorMonto);
    // An invoice amount of 100 against 99 withheld passes and clears the flag.
    EXPECT_FALSE(errorMonto);
    s = SalirMonto1(QStringLiteral("100,00"), QStringLiteral("100"), errorMonto);
    EXPECT_EQ(mensaje(s.veredicto),
              QStringLiteral("El monto debe ser mayor al monto retenido/percibido"));
    EXPECT_FALSE(errorMonto);
    // 99,99 is below 100,00, so it passes.
    EXPECT_TRUE(
        SalirMonto1(QStringLiteral("100,00"), QStringLiteral("99,99"), errorMonto).veredicto.ok());
    // Not a number: its own message, the text kept, and no comparison.
    s = SalirMonto(QStringLiteral("12,3,4"), QStringLiteral("1"), errorMonto);
    // The text that is not a number is kept as typed, not formatted.
    EXPECT_EQ(s.texto, QStringLiteral("12,3,4"));
    EXPECT_EQ(mensaje(s.veredicto), QStringLiteral("Debe ingresar un número"));
    // Without a number there is nothing to compare, so the flag stays clear.
    EXPECT_FALSE(errorMonto);
    // Empty boxes stay empty and compare with nothing.
    s = SalirMonto1(QString(), QString(), errorMonto);
    EXPECT_EQ(s.texto, QString());
    EXPECT_EQ(mensaje(s.veredicto), kSinMensaje);
    // Any number is one, whatever its decimals: rounded once to cents, then compared.
    s = SalirMonto(QStringLiteral("1000,12345"), QString(), errorMonto);
    EXPECT_EQ(s.texto, QStringLiteral("1.000,12"));
    EXPECT_EQ(mensaje(s.veredicto), kSinMensaje);
    s = SalirMonto1(QStringLiteral("1.000,12"), QStringLiteral("0,12345"), errorMonto);
    EXPECT_EQ(s.texto, QStringLiteral("0,12"));
    EXPECT_EQ(mensaje(s.veredicto), kSinMensaje);
    // 100,12345 rounds to 100,12, equal to the invoice amount, so it is refused even though the
    // typed value was larger.
    s = SalirMonto1(QStringLiteral("100,12"), QStringLiteral("100,12345"), errorMonto);
    EXPECT_EQ(s.texto, QStringLiteral("100,12"));
    EXPECT_EQ(mensaje(s.veredicto),
              QStringLiteral("El monto debe ser mayor al monto retenido/percibido"));
}

// Under a point decimal with comma grouping, the same rules hold with the characters swapped.
TEST(ReglasSalida, MontosConPuntoDecimal) {
    test::RegionalFijo punto(QLatin1Char('.'), QLatin1Char(','));
    bool errorMonto = false;
    EXPECT_EQ(SalirMonto(QStringLiteral("1234.5"), QString(), errorMonto).texto,
              QStringLiteral("1,234.50"));
    EXPECT_TRUE(ValidarMontos(QStringLiteral("1,234.50"), QStringLiteral("1,234.49")));
    // "1234.5" reads as 1,234.50, equal rather than smaller, so the pair fails.
    EXPECT_FALSE(ValidarMontos(QStringLiteral("1,234.50"), QStringLiteral("1234.5")));
}

// A box still showing its mask passes as empty; 30-50001091-2 has a valid check digit and -3 does
// not; a partly filled mask is invalid; the holder's own CUIT is refused.
TEST(ReglasSalida, CuitDelAgente) {
    const QString titular = QStringLiteral("20-12345678-6");
    const struct {
        const char* texto;
        const char* mensaje;
    } casos[] = {
        {"__-________-_", ""},
        {"30-50001091-2", ""},
        {"30-50001091-3", "Debe ingresar un número de cuit válido"},
        {"30-5000109_-_", "Debe ingresar un número de cuit válido"},
        {"20-12345678-6", "No es posible auto percibir o auto retener"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(mensaje(ChequearCuitAgente(QString::fromLatin1(c.texto), titular)),
                  QString::fromUtf8(c.mensaje))
            << c.texto;
}

// The complete entry passes with a box of blanks as its agent, which counts as empty and valid.
TEST(Guardar, PrimerCasilleroQueFaltaEnOrden) {
    test::RegionalFijo coma;
    const Entrada completa{
        QStringLiteral("15/03/2024"), QStringLiteral("FAC 1"),     QStringLiteral("1.000,00"),
        QStringLiteral("45,00"),      QStringLiteral("03"),        QStringLiteral("2024"),
        QStringLiteral("         "),  QStringLiteral("AGENTE SA"), QStringLiteral("30-50001091-2")};
    EXPECT_EQ(ChequearGuardar(completa), Aprobado());
    const struct {
        QString Entrada::*campo;
        const char* valor;
        const char* mensaje;
        const char* foco;
    } casos[] = {
        {&Entrada::fecha, "__/__/____", "Debe ingresar la fecha", "txtFecha"},
        {&Entrada::fecha, "15/03/20__", "Debe ingresar una fecha válida", "txtFecha"},
        {&Entrada::concepto, "", "Debe ingresar el concepto", "txtCBU"},
        {&Entrada::monto, "", "Debe ingresar el monto", "txtMonto"},
        {&Entrada::monto, "1,2,3", "Debe ingresar un número", "txtMonto"},
        {&Entrada::monto1, "", "Debe ingresar el monto retenido", "txtmonto1"},
        {&Entrada::mes, "", "Debe ingresar el mes", "txtMes"},
        {&Entrada::anio, "", "Debe ingresar el año", "txtAño"},
        {&Entrada::agente, "", "Debe ingresar el Agente", "txtAgente"},
        {&Entrada::cuit, "__-________-_", "Debe ingresar el Nro de Cuit", "txtCuit"},
    };
    // Each case copies the complete entry and blanks one field through its member pointer, so only
    // that field can fail and the refusal names it, with no tab and the box to focus.
    for (const auto& c : casos) {
        Entrada e = completa;
        e.*c.campo = QString::fromLatin1(c.valor);
        // A partly typed date such as "15/03/20__" gets the invalid-date message, not the missing
        // one.
        EXPECT_EQ(ChequearGuardar(e), Rechazo(Error(QString::fromUtf8(c.mensaje)), kSinSolapa,
                                              QString::fromUtf8(c.foco)))
            << c.mensaje;
    }
    // The first in the order wins.
    Entrada vacia;
    vacia.fecha = QStringLiteral("__/__/____");
    EXPECT_EQ(ChequearGuardar(vacia).avisos.at(0).texto, QStringLiteral("Debe ingresar la fecha"));
    // The default Entrada's fields are empty, so once the date is fixed the concept is the next
    // box reported.
    vacia.fecha = completa.fecha;
    EXPECT_EQ(ChequearGuardar(vacia).avisos.at(0).texto,
              QStringLiteral("Debe ingresar el concepto"));
}

// Amounts are written with no grouping and only the decimals they need: 100.5 gives "100,5", 45
// gives "45", and a default Importe gives "0".
TEST(TextoSimple, SinAgruparNiDecimalesFijos) {
    test::RegionalFijo coma;
    EXPECT_EQ(TextoSimple(Importe::de("100.5")), QStringLiteral("100,5"));
    EXPECT_EQ(TextoSimple(Importe::de("45")), QStringLiteral("45"));
    EXPECT_EQ(TextoSimple(Importe::de("1234567.0001")), QStringLiteral("1234567,0001"));
    EXPECT_EQ(TextoSimple(Importe()), QStringLiteral("0"));
}

// An amount box's text as it is stored, under both regional settings.
TEST(MontoTipeado, LecturaRegionalRedondeadaACuatroDecimales) {
    // Values are rounded to four decimals: 0,123456 becomes 0.1235, -0,00005 becomes -0.0001, and
    // 2.00004 becomes 2.
    const struct {
        QChar decimal, miles;
        const char* texto;
        std::optional<const char*> monto;  // none: not a number
    } casos[] = {
        {',', '.', "1.234,5", "1234.5"},  {',', '.', " 100 ", "100"},
        {',', '.', "0,123456", "0.1235"}, {',', '.', "-0,00005", "-0.0001"},
        {',', '.', "", std::nullopt},     {',', '.', "12a", std::nullopt},
        {'.', ',', "1,234.5", "1234.5"},  {'.', ',', "2.00004", "2"},
    };
    for (const auto& c : casos) {
        // The regional characters are set for each case before its text is read.
        test::RegionalFijo regional(c.decimal, c.miles);
        const std::optional<Importe> m = MontoTipeado(QString::fromUtf8(c.texto));
        // An assertion, so that a case where a value exists but none was expected stops the test
        // before *c.monto is read.
        ASSERT_EQ(m.has_value(), c.monto.has_value()) << c.texto;
        if (m) {
            EXPECT_EQ(*m, Importe::de(*c.monto)) << c.texto;
        }
    }
}

}  // namespace
}  // namespace orve::retenciones
