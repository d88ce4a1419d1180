#pragma once

#include <QString>

namespace orve {

// Locale item numbers the program reads (the desktop's LCTYPE numbering).
inline constexpr int kLocaleSeparadorDecimal = 14;
inline constexpr int kLocaleSeparadorMiles = 15;
inline constexpr int kLocaleSeparadorFecha = 29;

// The user's date separator as it was when the main window opened; given back when it closes.
extern QString SeparadorFechaOriginal;

// The user's regional setting of that item number as text; "" for an item with no value.
QString ObtenerValorLocale(int lctype);

// Makes the text the date separator of this process. The user's own settings file is never
// written, so a crash or kill cannot lose the user's separator. A blank text only shows a
// message.
void CambiarSeparadorFecha(const QString& separador);

}  // namespace orve
