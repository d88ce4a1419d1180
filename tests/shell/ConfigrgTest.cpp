/*
 * Checks configrg's regional helpers. ObtenerValorLocale reads an item by number from the settings
 * that test::RegionalFijo fixes. CambiarSeparadorFecha changes the date separator of
 * RegionalSettings::instance(). SeparadorFechaOriginal keeps the value that a later call puts
 * back. One test installs a RegionalSettings read from the user's file and shows that a change
 * never reaches that file.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include "platform/RegionalSettings.h"
#include "shell/configrg.h"
#include "support/Harness.h"

namespace orve {
namespace {

class ConfigrgTest : public ::testing::Test {
  protected:
    // The dialog recorder is cleared at both ends, so a message left by one test never reaches
    // another test's checks.
    void SetUp() override { test::dialogos().limpiar(); }
    void TearDown() override { test::dialogos().limpiar(); }
};

TEST_F(ConfigrgTest, ReadsDecimalAndDateSeparators) {
    {
        // The first character is the decimal separator and the string is the date separator. The
        // inner block ends this RegionalFijo before the next one is made.
        test::RegionalFijo regional(QLatin1Char(','), QLatin1Char('.'), QStringLiteral("-"));
        EXPECT_EQ(ObtenerValorLocale(kLocaleSeparadorDecimal), QStringLiteral(","));
        EXPECT_EQ(ObtenerValorLocale(kLocaleSeparadorFecha), QStringLiteral("-"));
    }
    test::RegionalFijo regional(QLatin1Char('.'), QLatin1Char(','), QStringLiteral("/"));
    EXPECT_EQ(ObtenerValorLocale(14), QStringLiteral("."));
    EXPECT_EQ(ObtenerValorLocale(29), QStringLiteral("/"));
}

TEST_F(ConfigrgTest, UnknownItemReadsEmpty) {
    test::RegionalFijo regional;
    // Zero, negative and out-of-range item numbers all read as an empty QString.
    EXPECT_EQ(ObtenerValorLocale(0), QString());
    EXPECT_EQ(ObtenerValorLocale(-1), QString());
    EXPECT_EQ(ObtenerValorLocale(99999), QString());
}

TEST_F(ConfigrgTest, SaveChangeAndRestoreTheDateSeparator) {
    test::RegionalFijo regional(QLatin1Char(','), QLatin1Char('.'), QStringLiteral("-"));
    // The current separator is saved first, so the second call can put it back.
    SeparadorFechaOriginal = ObtenerValorLocale(kLocaleSeparadorFecha);
    CambiarSeparadorFecha(QStringLiteral("/"));
    EXPECT_EQ(RegionalSettings::instance().dateSeparator(), QStringLiteral("/"));
    CambiarSeparadorFecha(SeparadorFechaOriginal);
    EXPECT_EQ(RegionalSettings::instance().dateSeparator(), QStringLiteral("-"));
    // Neither a change nor a restore shows any dialog.
    EXPECT_TRUE(test::dialogos().mensajes().isEmpty());
}

TEST_F(ConfigrgTest, BlankSeparatorOnlyShowsAMessage) {
    test::RegionalFijo regional(QLatin1Char(','), QLatin1Char('.'), QStringLiteral("-"));
    // A null string and a string of blanks are both blank. The separator stays "-" and one plain
    // question is shown: no icon, only an Aceptar button, no title.
    for (const QString& blanco : {QString(), QStringLiteral("   ")}) {
        test::dialogos().limpiar();
        CambiarSeparadorFecha(blanco);
        EXPECT_EQ(RegionalSettings::instance().dateSeparator(), QStringLiteral("-"));
        // ASSERT rather than EXPECT, so front() is never called on an empty list.
        ASSERT_EQ(test::dialogos().preguntas().size(), 1u);
        const test::Pregunta& p = test::dialogos().preguntas().front();
        EXPECT_EQ(p.texto, QStringLiteral("Digite um separador válido"));
        EXPECT_EQ(p.icono, Icono::Ninguno);
        EXPECT_EQ(p.botones, Botones::Aceptar);
        EXPECT_FALSE(p.titulo.has_value());
    }
}

// A change lives in this process only: the user's own file is never written, so a crash while
// the main window is open cannot leave "/" behind for the next run.
TEST_F(ConfigrgTest, ChangeNeverWritesTheUsersFile) {
    // The user's file gets "-" under the key "date", and a RegionalSettings read from it is
    // installed for the change.
    const QString archivo = RegionalSettings::userFile();
    QDir().mkpath(QFileInfo(archivo).absolutePath());
    {
        QSettings usuario(archivo, QSettings::IniFormat);
        usuario.setValue(QStringLiteral("date"), QStringLiteral("-"));
    }
    RegionalSettings delUsuario;
    // install returns the instance it replaces, and that instance is put back before any EXPECT.
    RegionalSettings* anterior = RegionalSettings::install(&delUsuario);
    SeparadorFechaOriginal = ObtenerValorLocale(kLocaleSeparadorFecha);
    CambiarSeparadorFecha(QStringLiteral("/"));
    const QString mientras = ObtenerValorLocale(kLocaleSeparadorFecha);
    // A freshly built RegionalSettings reads the file again, as the next run would, and must still
    // find "-".
    const QString proximaEjecucion = RegionalSettings().dateSeparator();
    RegionalSettings::install(anterior);
    // Cleanup comes before the checks, so a failing expectation cannot leave the file or the
    // installed instance behind.
    QFile::remove(archivo);

    EXPECT_EQ(SeparadorFechaOriginal, QStringLiteral("-"));
    EXPECT_EQ(mientras, QStringLiteral("/"));
    EXPECT_EQ(proximaEjecucion, QStringLiteral("-"));
}

}  // namespace
}  // namespace orve
