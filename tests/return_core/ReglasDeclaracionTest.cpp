/*
 * Checks the rules that accept or reject a return's period and due date. ValidarPeriodo and
 * ChequearFechaVto give plain verdicts from text and dates. RevisarPeriodo and RevisarFechaVto
 * turn those verdicts into a Resultado, and RevisarPeriodo also looks up stored returns through
 * the fixture's database. Each test walks a table of cases and streams the failing input.
 */
#include <gtest/gtest.h>

#include "return_core/Fixtura.h"
#include "return_core/ReglasDeclaracion.h"

namespace orve::ibg001 {
namespace {

using test::kCuit;

// With today 2005-03-15 and a start of 2004-06-20, the accepted range runs from 200406 to 200504.
// The start's month counts even though the start falls on the 20th. A month of 13 or 00, a
// five-character text and an empty text all fail. On 2005-12-10 the next month crosses the year,
// so 200601 passes but 200602 does not.
TEST(ValidarPeriodo, HastaElMesSiguienteYNoAntesDelInicioDeActividades) {
    const QDate inicio(2004, 6, 20);
    const struct {
        QDate hoy;
        const char* periodo;
        bool valido;
    } casos[] = {
        {{2005, 3, 15}, "200504", true},   {{2005, 3, 15}, "200503", true},
        {{2005, 3, 15}, "200412", true},   {{2005, 3, 15}, "200406", true},
        {{2005, 3, 15}, "200505", false},  {{2005, 3, 15}, "200405", false},
        {{2005, 3, 15}, "200312", false},  {{2005, 3, 15}, "200513", false},
        {{2005, 3, 15}, "200500", false},  {{2005, 3, 15}, "20051", false},
        {{2005, 3, 15}, "", false},        {{2005, 12, 10}, "200601", true},
        {{2005, 12, 10}, "200602", false}, {{2005, 12, 10}, "200701", false},
        {{2005, 3, 10}, "200601", false},
    };
    // The streamed period and ISO date identify which row failed.
    for (const auto& c : casos)
        EXPECT_EQ(ValidarPeriodo(QString::fromLatin1(c.periodo), c.hoy, inicio), c.valido)
            << c.periodo << " on " << c.hoy.toString(Qt::ISODate).toStdString();
}

TEST(ValidarPeriodo, SinInicioDeActividadesNoHayLimiteHaciaAtras) {
    // A null start date removes the lower bound, so even 199001 is accepted.
    EXPECT_TRUE(ValidarPeriodo(QStringLiteral("199001"), QDate(2005, 3, 15), QDate()));
}

// BaseDeclaraciones supplies db() and declaracion(), which store returns for the fixture's
// taxpayer kCuit.
class RevisarPeriodoTest : public test::BaseDeclaraciones {};

TEST_F(RevisarPeriodoTest, MensajesYFoco) {
    // Stores a 2005-02 return under kCuit, so that period already has a return for the checks
    // below.
    declaracion(0, "2005", "02", 1, 0, 1);
    const QDate hoy(2005, 3, 15), inicio(2004, 6, 20);
    const Resultado erroneo = Rechazo(Error(QStringLiteral("Período Erroneo")));
    const Resultado existe =
        Rechazo(Error(QStringLiteral("Ya existe un Anticipo para este período")));
    Resultado silencio;  // back into the box with no message
    silencio.volver = true;
    // An empty period passes with no message. A period beyond the next month, or one with a
    // letter, gets "Período Erroneo". The stored 200502 gets the duplicate message. A period with
    // an embedded space only sends the user back to the box.
    const struct {
        const char* periodo;
        Resultado esperada;
    } casos[] = {
        {"200503", {}},      {"", {}},           {"200505", erroneo},
        {"2005x3", erroneo}, {"200502", existe}, {"20050 3", silencio},
    };
    // The whole Resultado is compared, covering message, kind and the volver flag.
    for (const auto& c : casos)
        EXPECT_EQ(RevisarPeriodo(db(), QString::fromLatin1(c.periodo), QString::fromLatin1(kCuit),
                                 hoy, inicio),
                  c.esperada)
            << c.periodo;
    // Another taxpayer's return of the period does not count.
    EXPECT_TRUE(
        RevisarPeriodo(db(), QStringLiteral("200502"), QStringLiteral("20-12345678-6"), hoy, inicio)
            .ok());
}

TEST(ChequearFechaVto, MesSiguienteAlPeriodoYNoEnFinDeSemana) {
    using F = FallaVencimiento;
    // For period 200503 the due date must fall in April 2005, and the 9th and 10th are the
    // weekend. For 200512 it must fall in January 2006. A blank mask or empty date raises no
    // fault. An empty period gives PeriodoVacio before the date is looked at.
    const struct {
        const char* periodo;
        const char* fecha;
        F falla;
    } casos[] = {
        {"200503", "11/04/2005", F::Ninguna},       {"200503", "09/04/2005", F::FinDeSemana},
        {"200503", "10/04/2005", F::FinDeSemana},   {"200503", "11/05/2005", F::MesIncorrecto},
        {"200503", "11/04/2006", F::MesIncorrecto}, {"200503", "11/03/2005", F::MesIncorrecto},
        {"200512", "10/01/2006", F::Ninguna},       {"200512", "10/01/2005", F::MesIncorrecto},
        {"200512", "10/12/2005", F::MesIncorrecto}, {"200512", "07/01/2006", F::FinDeSemana},
        {"200503", "31/04/2005", F::FechaInvalida}, {"200503", "1_/04/2005", F::FechaInvalida},
        {"200503", "__/__/____", F::Ninguna},       {"200503", "", F::Ninguna},
        {"", "11/04/2005", F::PeriodoVacio},        {"", "__/__/____", F::PeriodoVacio},
    };
    for (const auto& c : casos)
        EXPECT_EQ(ChequearFechaVto(QString::fromLatin1(c.periodo), QString::fromLatin1(c.fecha)),
                  c.falla)
            << c.periodo << " " << c.fecha;
}

// An empty period with a blank date is approved with a plain prompt. An impossible day is the only
// rejection here that carries the extra argument 1.
TEST(RevisarFechaVto, MensajesIconoYFoco) {
    const QString p = QStringLiteral("200503");
    EXPECT_TRUE(RevisarFechaVto(p, QStringLiteral("11/04/2005")).ok());
    EXPECT_EQ(RevisarFechaVto(QString(), QStringLiteral("__/__/____")),
              Aprobado({Plano(QStringLiteral("Complete primero el período"))}));
    EXPECT_EQ(RevisarFechaVto(p, QStringLiteral("32/04/2005")),
              Rechazo(Error(QStringLiteral("Debe ingresar una fecha válida")), 1));
    EXPECT_EQ(RevisarFechaVto(p, QStringLiteral("11/05/2005")),
              Rechazo(Error(QStringLiteral("Fecha de vencimiento incorrecto"))));
    EXPECT_EQ(RevisarFechaVto(p, QStringLiteral("09/04/2005")),
              Rechazo(Error(QStringLiteral("Fecha de vencimiento no debe ser sábado o domingo"))));
}

}  // namespace
}  // namespace orve::ibg001
