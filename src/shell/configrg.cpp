/*
 * Reads the decimal, thousands and date separators from the regional settings by item number, and
 * sets this process's date separator unless the given text is blank.
 */
#include "shell/configrg.h"

#include "platform/RegionalSettings.h"
#include "widgets/Dialogs.h"

namespace orve {

QString SeparadorFechaOriginal;

QString ObtenerValorLocale(int lctype) {
    const RegionalSettings& regional = RegionalSettings::instance();
    switch (lctype) {
        case kLocaleSeparadorDecimal:
            // A null separator character gives an empty text, not a one-character text holding a
            // null.
            return regional.decimalSeparator().isNull() ? QString()
                                                        : QString(regional.decimalSeparator());
        case kLocaleSeparadorMiles:
            return regional.thousandsSeparator().isNull() ? QString()
                                                          : QString(regional.thousandsSeparator());
        case kLocaleSeparadorFecha:
            return regional.dateSeparator();
        default:
            return QString();
    }
}

void CambiarSeparadorFecha(const QString& separador) {
    // Only a text made wholly of whitespace is refused; any other text is set as given,
    // surrounding spaces included.
    if (separador.trimmed().isEmpty()) {
        Dialogs::instancia().mensaje(QStringLiteral("Digite um separador válido"));
        return;
    }
    RegionalSettings::instance().setDateSeparator(separador);
}

}  // namespace orve
