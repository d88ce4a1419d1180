#pragma once

#include <QDate>
#include <QString>
#include <compare>

namespace orve {

// A tax period: a year and a month, ordered year first. Periods are compared as periods, never
// read as amounts.
struct Periodo {
    int anio = 0;
    int mes = 0;

    // The period a date falls in.
    static Periodo de(const QDate& fecha) { return {fecha.year(), fecha.month()}; }
    // A period's year and month as their boxes or fields hold them: each the whole number its
    // text starts with (blanks anywhere ignored, an optional sign, then digits up to the first
    // other character; no digits is 0).
    static Periodo leer(const QString& anio, const QString& mes);

    auto operator<=>(const Periodo&) const = default;
};

}  // namespace orve
