#pragma once

#include <QString>

namespace orve {

// The user's regional separators. They are read from the per-user file
// $XDG_CONFIG_HOME/orve-tambrilo/regional.conf (keys decimal, thousands, date), falling back
// to the system locale. Changes made while the program runs stay in this process, so a crash
// never loses the user's own values.
class RegionalSettings {
  public:
    RegionalSettings();  // loads the user's values
    RegionalSettings(QChar decimal, QChar thousands, QString date);

    QChar decimalSeparator() const { return decimal_; }
    QChar thousandsSeparator() const { return thousands_; }
    QString dateSeparator() const { return date_; }

    void setDecimalSeparator(QChar c) { decimal_ = c; }
    void setThousandsSeparator(QChar c) { thousands_ = c; }
    void setDateSeparator(const QString& s) { date_ = s; }

    static QString userFile();
    static RegionalSettings& instance();
    // Replaces the process's settings (tests); the previous object is returned.
    static RegionalSettings* install(RegionalSettings* settings);

  private:
    QChar decimal_;
    QChar thousands_;
    QString date_;
};

}  // namespace orve
