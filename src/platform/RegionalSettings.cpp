#include "platform/RegionalSettings.h"

#include <QLocale>
#include <QSettings>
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

QChar firstChar(const QString& s, QChar fallback) {
    return s.isEmpty() ? fallback : s.at(0);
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
    if (unconfigured(numericLocale)) {
        decimal_ = QLatin1Char(',');
        thousands_ = QLatin1Char('.');
    } else {
        const QLocale numbers(numericLocale);
        decimal_ = firstChar(numbers.decimalPoint(), QLatin1Char('.'));
        thousands_ = firstChar(numbers.groupSeparator(), QLatin1Char(','));
    }
    date_ =
        unconfigured(timeLocale) ? QStringLiteral("/") : systemDateSeparator(QLocale(timeLocale));
    QSettings settings(file, QSettings::IniFormat);
    decimal_ = firstChar(settings.value(QStringLiteral("decimal")).toString(), decimal_);
    thousands_ = firstChar(settings.value(QStringLiteral("thousands")).toString(), thousands_);
    date_ = settings.value(QStringLiteral("date"), date_).toString();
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
