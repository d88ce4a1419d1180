#include "platform/RegionalSettings.h"

#include <QFile>
#include <QHash>
#include <QLocale>
#include <QStandardPaths>

namespace orve {
namespace {

RegionalSettings*& current() {
    static RegionalSettings user;
    static RegionalSettings* active = &user;
    return active;
}

QString systemDateSeparator(const QLocale& locale) {
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    for (QChar c : format)
        if (c.isPunct()) return QString(c);
    return QStringLiteral("/");
}

QString orDefault(const QString& s, const char* fallback) {
    return s.isEmpty() ? QString::fromLatin1(fallback) : s;
}

// A value as the user wrote it: blanks around it aside, and, when it is between double quotes,
// what the quotes hold (with \" and \\ for a quote and a backslash), so "decimal=," and
// "decimal=\",\"" both give ",". A line-oriented reading of our own: an INI reader takes an
// unquoted "," for a list separator and gives nothing back.
QString unquoted(const QString& raw) {
    const QString v = raw.trimmed();
    if (v.size() < 2 || !v.startsWith(QLatin1Char('"')) || !v.endsWith(QLatin1Char('"'))) return v;
    QString out;
    for (qsizetype i = 1; i + 1 < v.size(); ++i) {
        if (v.at(i) == QLatin1Char('\\') && i + 2 < v.size()) ++i;
        out += v.at(i);
    }
    return out;
}

// The keys of the file outside any section or in [General]; later lines win. A missing or
// unreadable file has none.
QHash<QString, QString> readFile(const QString& path) {
    QHash<QString, QString> values;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return values;
    bool general = true;
    QByteArray text = file.readAll();
    if (text.startsWith("\xEF\xBB\xBF")) text.remove(0, 3);  // a byte order mark
    for (const QByteArray& bytes : text.split('\n')) {
        const QString line = QString::fromUtf8(bytes).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) ||
            line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            general = line.compare(QLatin1String("[General]"), Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (general && equals > 0)
            values.insert(line.left(equals).trimmed(), unquoted(line.mid(equals + 1)));
    }
    return values;
}

bool isSign(QChar c) {
    return c == QLatin1Char('+') || c == QLatin1Char('-') || c == QChar(0x2212);
}

// No locale configured: the C library's own, which knows no regional conventions.
bool unconfigured(const QString& locale) {
    const QString name = locale.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0);
    return name.isEmpty() || name == QLatin1String("C") || name == QLatin1String("POSIX");
}

}  // namespace

RegionalSettings::RegionalSettings()
    : RegionalSettings(systemLocale("LC_NUMERIC"), systemLocale("LC_TIME"), userFile()) {}

RegionalSettings::RegionalSettings(const QString& numericLocale, const QString& timeLocale,
                                   const QString& file) {
    QString decimal = QStringLiteral(","), thousands = QStringLiteral(".");
    if (!unconfigured(numericLocale)) {
        const QLocale numbers(numericLocale);
        decimal = orDefault(numbers.decimalPoint(), ".");
        thousands = orDefault(numbers.groupSeparator(), ",");
    }
    QString date =
        unconfigured(timeLocale) ? QStringLiteral("/") : systemDateSeparator(QLocale(timeLocale));
    const QHash<QString, QString> values = readFile(file);
    decimal = values.value(QStringLiteral("decimal"), decimal);
    thousands = values.value(QStringLiteral("thousands"), thousands);
    date = values.value(QStringLiteral("date"), date);
    if (!usable(decimal, thousands)) {
        // Amounts written with these would not read back as the same number (two "." read
        // "150.000.00" as nothing): the conventions of the program's users instead.
        rejection_ = Rejection{file, decimal, thousands};
        decimal = QStringLiteral(",");
        thousands = QStringLiteral(".");
        date = QStringLiteral("/");
    }
    decimal_ = decimal.at(0);
    thousands_ = thousands.isEmpty() ? QChar() : thousands.at(0);
    date_ = date;
}

bool RegionalSettings::usable(const QString& decimal, const QString& thousands) {
    if (decimal.size() != 1 || thousands.size() > 1 || decimal == thousands) return false;
    for (const QString& s : {decimal, thousands})
        for (QChar c : s)
            if (c.isDigit() || c.isLetter() || c.isNumber() || isSign(c)) return false;
    return true;
}

RegionalSettings::RegionalSettings(QChar decimal, QChar thousands, QString date)
    : decimal_(decimal), thousands_(thousands), date_(std::move(date)) {}

QString RegionalSettings::systemLocale(const char* category) {
    for (const char* variable : {"LC_ALL", category, "LANG"}) {
        const QString value = qEnvironmentVariable(variable);
        if (!value.isEmpty()) return value;
    }
    return QString();
}

QString RegionalSettings::userFile() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/orve-tambrilo/regional.conf");
}

RegionalSettings& RegionalSettings::instance() {
    return *current();
}

RegionalSettings* RegionalSettings::install(RegionalSettings* settings) {
    RegionalSettings* previous = current();
    current() = settings;
    return previous;
}

}  // namespace orve
