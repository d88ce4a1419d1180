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

}  // namespace

RegionalSettings::RegionalSettings() {
    const QLocale locale = QLocale::system();
    decimal_ = firstChar(locale.decimalPoint(), QLatin1Char('.'));
    thousands_ = firstChar(locale.groupSeparator(), QLatin1Char(','));
    date_ = systemDateSeparator(locale);
    QSettings file(userFile(), QSettings::IniFormat);
    decimal_ = firstChar(file.value(QStringLiteral("decimal")).toString(), decimal_);
    thousands_ = firstChar(file.value(QStringLiteral("thousands")).toString(), thousands_);
    date_ = file.value(QStringLiteral("date"), date_).toString();
}

RegionalSettings::RegionalSettings(QChar decimal, QChar thousands, QString date)
    : decimal_(decimal), thousands_(thousands), date_(std::move(date)) {}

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
