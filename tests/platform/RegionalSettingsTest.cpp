// The user's separators: the user's file over the system's locale, and the conventions of the
// program's users where no locale is configured.
#include <gtest/gtest.h>

#include <QFile>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>

#include "platform/RegionalSettings.h"
#include "support/Harness.h"

namespace orve {
namespace {

struct Separadores {
    QChar decimal, miles;
    QString fecha;
    bool operator==(const Separadores&) const = default;
};
void PrintTo(const Separadores& s, std::ostream* os) {
    *os << '"' << QString(s.decimal).toStdString() << "\" \"" << QString(s.miles).toStdString()
        << "\" \"" << s.fecha.toStdString() << '"';
}
Separadores de(const RegionalSettings& rs) {
    return {rs.decimalSeparator(), rs.thousandsSeparator(), rs.dateSeparator()};
}

const Separadores kUsuarios{QLatin1Char(','), QLatin1Char('.'), QStringLiteral("/")};
const Separadores kIngles{QLatin1Char('.'), QLatin1Char(','), QStringLiteral("/")};

class RegionalSettingsTest : public ::testing::Test {
  protected:
    // A user file holding the given keys ("" leaves a key out).
    QString archivo(const char* decimal, const char* miles, const char* fecha) {
        const QString ruta = dir_.filePath(QStringLiteral("regional%1.conf").arg(++archivos_));
        QSettings s(ruta, QSettings::IniFormat);
        const std::pair<const char*, const char*> claves[] = {
            {"decimal", decimal}, {"thousands", miles}, {"date", fecha}};
        for (const auto& [clave, valor] : claves)
            if (*valor) s.setValue(QString::fromLatin1(clave), QString::fromLatin1(valor));
        return ruta;
    }
    QString sinArchivo() const { return dir_.filePath(QStringLiteral("no-existe.conf")); }
    // A user file holding exactly `texto`, as a person would type it.
    QString archivoTal(const char* texto) {
        const QString ruta = dir_.filePath(QStringLiteral("regional%1.conf").arg(++archivos_));
        QFile f(ruta);
        if (!f.open(QIODevice::WriteOnly) || f.write(texto) != qint64(qstrlen(texto)))
            ADD_FAILURE() << "cannot write " << ruta.toStdString();
        return ruta;
    }

  private:
    QTemporaryDir dir_;
    int archivos_ = 0;
};

// Without a configured locale amounts and dates follow the program's users; a configured
// locale gives its own separators, and the user's file overrides either, key by key.
TEST_F(RegionalSettingsTest, ElArchivoSobreElLocaleYSinLocaleLasDeLosUsuarios) {
    const struct {
        const char* numeros;
        const char* fechas;
        QString archivo;
        Separadores esperados;
    } casos[] = {
        {"C", "C", sinArchivo(), kUsuarios},
        {"POSIX", "POSIX", sinArchivo(), kUsuarios},
        {"C.UTF-8", "C.UTF-8", sinArchivo(), kUsuarios},
        {"", "", sinArchivo(), kUsuarios},
        {"en_US.UTF-8", "en_US.UTF-8", sinArchivo(), kIngles},
        {"de_DE.UTF-8",
         "de_DE.UTF-8",
         sinArchivo(),
         {QLatin1Char(','), QLatin1Char('.'), QStringLiteral(".")}},
        // Numbers configured apart from the rest.
        {"en_US.UTF-8", "C", sinArchivo(), kIngles},
        {"C", "de_DE", sinArchivo(), {QLatin1Char(','), QLatin1Char('.'), QStringLiteral(".")}},
        // The user's file keeps precedence, over no locale too.
        {"C",
         "C",
         archivo(".", ",", "-"),
         {QLatin1Char('.'), QLatin1Char(','), QStringLiteral("-")}},
        {"C.UTF-8",
         "C.UTF-8",
         archivo("", "", "-"),
         {QLatin1Char(','), QLatin1Char('.'), QStringLiteral("-")}},
        {"en_US.UTF-8",
         "en_US.UTF-8",
         archivo(",", ";", ""),
         {QLatin1Char(','), QLatin1Char(';'), QStringLiteral("/")}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.numeros) + " / " + c.fechas);
        const RegionalSettings rs(QString::fromLatin1(c.numeros), QString::fromLatin1(c.fechas),
                                  c.archivo);
        EXPECT_EQ(de(rs), c.esperados);
    }
}

// The file's values as written, quoted or not: an unquoted "," is a comma, not a list.
TEST_F(RegionalSettingsTest, LosValoresDelArchivoComoEstanEscritos) {
    const struct {
        const char* locale;
        const char* texto;
        Separadores esperados;
    } casos[] = {
        // As the README shows it, over a locale of other separators.
        {"en_US.UTF-8", "decimal=,\nthousands=.\n", kUsuarios},
        {"C", "decimal=.\nthousands=,\n", kIngles},
        {"de_DE.UTF-8", "decimal=.\nthousands=,\ndate=/\n", kIngles},
        // Quoted, as an INI writer leaves them; blanks around the sign; a byte order mark, a
        // section and CR LF.
        {"en_US.UTF-8", "decimal=\",\"\nthousands=\".\"\n", kUsuarios},
        {"C",
         "\xEF\xBB\xBF[General]\r\ndecimal = .\r\nthousands = ,\r\ndate = -\r\n",
         {QLatin1Char('.'), QLatin1Char(','), QStringLiteral("-")}},
        // No thousands separator; a blank one, quoted.
        {"C", "thousands=\n", {QLatin1Char(','), QChar(), QStringLiteral("/")}},
        {"C", "thousands=\" \"\n", {QLatin1Char(','), QLatin1Char(' '), QStringLiteral("/")}},
        // Comments and other sections are not the user's values.
        {"C", "; decimal=.\n[Otra]\ndecimal=.\n", kUsuarios},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.locale) + " / " + c.texto);
        const RegionalSettings rs(QString::fromLatin1(c.locale), QStringLiteral("C"),
                                  archivoTal(c.texto));
        EXPECT_EQ(de(rs), c.esperados);
        EXPECT_FALSE(rs.rejection());
    }
}

// Separators in effect (the file over the locale) that could not write an amount that reads
// back are refused as a whole: the program's users' separators and dates stand instead.
TEST_F(RegionalSettingsTest, SeparadoresInserviblesDanLosDeLosUsuarios) {
    const struct {
        const char* locale;
        const char* texto;
        const char* decimal;
        const char* miles;
    } casos[] = {
        {"de_DE.UTF-8", "decimal=.\ndate=-\n", ".", "."},  // the locale's thousands
        {"C", "decimal=,\nthousands=,\n", ",", ","},
        {"en_US.UTF-8", "thousands=.\n", ".", "."},
        {"C", "decimal=\n", "", "."},
        {"C", "decimal=,,\n", ",,", "."},
        {"C", "thousands=..\n", ",", ".."},
        {"C", "decimal=5\n", "5", "."},
        {"C", "thousands=0\n", ",", "0"},
        {"C", "decimal=d\n", "d", "."},
        {"C", "thousands=x\n", ",", "x"},
        {"C", "thousands=-\n", ",", "-"},
        {"C", "decimal=+\n", "+", "."},
        {"C", "decimal=\"\"\n", "", "."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.locale) + " / " + c.texto);
        const QString ruta = archivoTal(c.texto);
        const RegionalSettings rs(QString::fromLatin1(c.locale), QStringLiteral("de_DE"), ruta);
        EXPECT_EQ(de(rs), kUsuarios);
        const RegionalSettings::Rejection rechazo{ruta, QString::fromUtf8(c.decimal),
                                                  QString::fromUtf8(c.miles)};
        EXPECT_EQ(rs.rejection(), rechazo);
    }
    // Without a file the locale's own are judged the same way, and pass.
    EXPECT_FALSE(
        RegionalSettings(QStringLiteral("de_DE"), QStringLiteral("C"), sinArchivo()).rejection());
}

// The locale of each category is the one the C library would use.
TEST_F(RegionalSettingsTest, ElLocaleDeCadaCategoriaComoLaBibliotecaDeC) {
    const char* variables[] = {"LC_ALL", "LC_NUMERIC", "LC_TIME", "LANG"};
    QByteArray antes[4];
    for (int i = 0; i < 4; ++i) antes[i] = qgetenv(variables[i]);
    const auto restaurar = qScopeGuard([&] {
        for (int i = 0; i < 4; ++i) {
            if (antes[i].isNull())
                qunsetenv(variables[i]);
            else
                qputenv(variables[i], antes[i]);
        }
    });
    const struct {
        const char* valores[4];  // LC_ALL, LC_NUMERIC, LC_TIME, LANG ("" unset)
        const char* numeros;
        const char* fechas;
    } casos[] = {
        {{"", "", "", ""}, "", ""},
        {{"", "", "", "C.UTF-8"}, "C.UTF-8", "C.UTF-8"},
        {{"", "es_AR.UTF-8", "", "C"}, "es_AR.UTF-8", "C"},
        {{"POSIX", "es_AR.UTF-8", "de_DE", "en_US"}, "POSIX", "POSIX"},
    };
    for (const auto& c : casos) {
        for (int i = 0; i < 4; ++i) {
            if (*c.valores[i])
                qputenv(variables[i], c.valores[i]);
            else
                qunsetenv(variables[i]);
        }
        EXPECT_EQ(RegionalSettings::systemLocale("LC_NUMERIC"), QString::fromLatin1(c.numeros));
        EXPECT_EQ(RegionalSettings::systemLocale("LC_TIME"), QString::fromLatin1(c.fechas));
    }
    // No locale and no file of the user's: the program's users' conventions.
    qunsetenv("LC_ALL");
    qunsetenv("LC_NUMERIC");
    qunsetenv("LC_TIME");
    qputenv("LANG", "C");
    ASSERT_FALSE(QFile::exists(RegionalSettings::userFile()));
    EXPECT_EQ(de(RegionalSettings()), kUsuarios);
}

}  // namespace
}  // namespace orve
