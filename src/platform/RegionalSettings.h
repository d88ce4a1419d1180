#pragma once

#include <QString>
#include <optional>

namespace orve {

// The user's regional separators. They are read from the per-user file
// $XDG_CONFIG_HOME/orve-tambrilo/regional.conf (keys decimal, thousands, date), falling back
// to the system's locale, and, where no locale is configured (C or POSIX), to the conventions
// of the program's users: "," decimal, "." thousands, "/" dates. The file's values are taken as
// written, quoted or not ("decimal=," and "decimal=\",\"" are the same; an empty "thousands="
// means no thousands separator). Separators that cannot write an amount that reads back (see
// usable()) are not used: the program's users' conventions stand instead, and rejection() says
// so. Changes made while the program runs stay in this process, so a crash never loses the
// user's own values.
class RegionalSettings {
  public:
    // Separators that were refused, as the file and the locale gave them, and the file read.
    struct Rejection {
        QString file;
        QString decimal;
        QString thousands;
        bool operator==(const Rejection&) const = default;
    };

    RegionalSettings();  // loads the user's values
    RegionalSettings(QChar decimal, QChar thousands, QString date);
    // The values of a user file over those of the locales named for numbers and for dates, as
    // the C library names them ("es_AR.UTF-8"; "", "C" or "POSIX" when none is configured).
    RegionalSettings(const QString& numericLocale, const QString& timeLocale, const QString& file);

    QChar decimalSeparator() const { return decimal_; }
    QChar thousandsSeparator() const { return thousands_; }
    QString dateSeparator() const { return date_; }
    // Set when the separators in effect were refused and the fallback is used.
    const std::optional<Rejection>& rejection() const { return rejection_; }
    // Whether amounts can be written and read with these: a decimal separator of one character,
    // a thousands separator of one character or none, the two different, neither a digit, a
    // sign or a letter.
    static bool usable(const QString& decimal, const QString& thousands);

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
    std::optional<Rejection> rejection_;
};

}  // namespace orve
