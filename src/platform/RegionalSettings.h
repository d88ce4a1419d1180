#pragma once

#include <QString>

namespace orve {

// The user's regional separators. They are read from the per-user file
// $XDG_CONFIG_HOME/orve-tambrilo/regional.conf (keys decimal, thousands, date), falling back
// to the system's locale, and, where no locale is configured (C or POSIX), to the conventions
// of the program's users: "," decimal, "." thousands, "/" dates. Changes made while the program
// runs stay in this process, so a crash never loses the user's own values.
class RegionalSettings {
  public:
    RegionalSettings();  // loads the user's values
    RegionalSettings(QChar decimal, QChar thousands, QString date);
    // The values of a user file over those of the locales named for numbers and for dates, as
    // the C library names them ("es_AR.UTF-8"; "", "C" or "POSIX" when none is configured).
    RegionalSettings(const QString& numericLocale, const QString& timeLocale, const QString& file);

    QChar decimalSeparator() const { return decimal_; }
    QChar thousandsSeparator() const { return thousands_; }
    QString dateSeparator() const { return date_; }

    void setDecimalSeparator(QChar c) { decimal_ = c; }
    void setThousandsSeparator(QChar c) { thousands_ = c; }
    void setDateSeparator(const QString& s) { date_ = s; }

    static QString userFile();
    // The system's locale for a category ("LC_NUMERIC", "LC_TIME") as the C library picks it:
    // LC_ALL, else the category's own variable, else LANG; "" when none is set.
    static QString systemLocale(const char* category);
    static RegionalSettings& instance();
    // Replaces the process's settings (tests); the previous object is returned.
    static RegionalSettings* install(RegionalSettings* settings);

  private:
    QChar decimal_;
    QChar thousands_;
    QString date_;
};

}  // namespace orve
