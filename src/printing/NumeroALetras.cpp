/*
 * Spells an amount in Spanish words. NumeroALetras splits the integer part, up to nine digits,
 * into millions, thousands and units groups of three, has grupoEnLetras word each group, and
 * appends the cents as "con NN/100". NormalizarDecimal and MontoEnLetras bring amounts into the
 * comma-decimal form it reads.
 */
#include "printing/NumeroALetras.h"

#include <array>

#include "domain/Utilidades.h"

namespace orve {

namespace {

// Nine digits, up to 999999999; a longer integer part gives an empty result.
constexpr int kMaxDigitos = 9;

// Each word ends in a space so pieces join directly; index 0 is empty so a zero digit adds
// nothing.
const std::array<const char*, 10> kUnidades = {"",       "uno ",  "dos ",   "tres ", "cuatro ",
                                               "cinco ", "seis ", "siete ", "ocho ", "nueve "};
const std::array<const char*, 10> kCentenas = {"",
                                               "ciento ",
                                               "doscientos ",
                                               "trescientos ",
                                               "cuatrocientos ",
                                               "quinientos ",
                                               "seiscientos ",
                                               "setecientos ",
                                               "ochocientos ",
                                               "novecientos "};
const std::array<const char*, 6> kDiezAQuince = {"diez ",  "once ",    "doce ",
                                                 "trece ", "catorce ", "quince "};
// Tens 0, 1 and 2 are handled separately in grupoEnLetras, so their entries are empty.
const std::array<const char*, 10> kDecenas = {"",          "",           "",         "treinta ",
                                              "cuarenta ", "cincuenta ", "sesenta ", "setenta ",
                                              "ochenta ",  "noventa "};

// "uno" closes a whole number; inside the thousands and millions groups it is "un".
QString unidad(int u, bool finalDelNumero) {
    // 21000 gives "veintiun mil", while 21 alone ends in "veintiuno".
    if (u == 1 && !finalDelNumero) return QStringLiteral("un ");
    return QString::fromLatin1(kUnidades[u]);
}

// Words of one group of three digits.
QString grupoEnLetras(int c, int d, int u, bool finalDelNumero) {
    QString palabras;
    if (c == 1) {
        // Only exactly 100 is "cien"; 101 to 199 start with "ciento".
        palabras += (d == 0 && u == 0) ? QStringLiteral("cien ") : QStringLiteral("ciento ");
    } else {
        palabras += QString::fromLatin1(kCentenas[c]);
    }
    // Ten to fifteen have their own words, indexed by the unit digit. 345 takes the d >= 3 branch:
    // "trescientos cuarenta y cinco ".
    if (d == 1 && u <= 5) {
        palabras += QString::fromLatin1(kDiezAQuince[u]);
    } else if (d == 1) {
        palabras += QStringLiteral("dieci") + unidad(u, finalDelNumero);
    } else if (d == 2 && u == 0) {
        palabras += QStringLiteral("veinte ");
    } else if (d == 2) {
        palabras += QStringLiteral("veinti") + unidad(u, finalDelNumero);
    } else if (d >= 3) {
        palabras += QString::fromLatin1(kDecenas[d]);
        if (u != 0) palabras += QStringLiteral("y ") + unidad(u, finalDelNumero);
    } else {
        palabras += unidad(u, finalDelNumero);
    }
    return palabras;
}

}  // namespace

// Turns "." into "," and gives a whole number a zero fraction: "12.5" becomes "12,5" and "7"
// becomes "7,0".
QString NormalizarDecimal(const QString& importe) {
    if (importe.contains(QLatin1Char('.')) || importe.contains(QLatin1Char(','))) {
        QString normalizado = importe;
        return normalizado.replace(QLatin1Char('.'), QLatin1Char(','));
    }
    return importe + QStringLiteral(",0");
}

QString NumeroALetras(const QString& importe) {
    const int coma = importe.indexOf(QLatin1Char(','));
    QString entero = coma < 0 ? importe : importe.left(coma);
    QString centavos;
    if (coma >= 0) {
        // Everything after the first comma, with any further commas removed. A single digit is
        // padded on the right, so "12,5" reads as 50 cents.
        centavos = importe.mid(coma + 1);
        centavos.remove(QLatin1Char(','));
        // "12," has no cents digits at all: read as 00, never "con /100".
        if (centavos.size() < 2) centavos = centavos.leftJustified(2, QLatin1Char('0'));
    }

    const bool negativo = entero.startsWith(QLatin1Char('-'));
    if (negativo) entero.remove(0, 1);
    // Only digits may follow an optional leading "-"; the sign becomes "menos " before the words.
    if (!SonDigitos(entero)) return QString();
    // Leading zeros are stripped before the length check, so "0000000012" still fits in nine
    // digits.
    int primero = 0;
    while (primero < entero.size() && entero.at(primero) == QLatin1Char('0')) ++primero;
    entero = entero.mid(primero);
    if (entero.size() > kMaxDigitos) return QString();

    // Groups of three from the right: millions, thousands, units.
    const QString relleno = entero.rightJustified(kMaxDigitos, QLatin1Char('0'));
    // relleno is nine digits: 2500000 becomes "002500000", with millions "002", thousands "500"
    // and units "000".
    const auto digito = [&](int i) { return relleno.at(i).digitValue(); };
    QString palabras;
    const int millones = relleno.left(3).toInt();
    if (millones != 0) {
        palabras += grupoEnLetras(digito(0), digito(1), digito(2), false);
        // millones is the group's value, so only exactly one million reads "un millón"; 2500000
        // gives "dos millones quinientos mil ".
        palabras += millones == 1 ? QStringLiteral("millón ") : QStringLiteral("millones ");
    }
    // A zero group adds nothing, not even "mil".
    if (relleno.mid(3, 3).toInt() != 0) {
        palabras += grupoEnLetras(digito(3), digito(4), digito(5), false);
        palabras += QStringLiteral("mil ");
    }
    palabras += grupoEnLetras(digito(6), digito(7), digito(8), true);

    QString resultado = negativo ? QStringLiteral("menos ") + palabras : palabras;
    // A normalised amount always has a comma, so the cents follow: "12,5" gives "doce con 50/100".
    if (coma >= 0) resultado += QStringLiteral("con ") + centavos + QStringLiteral("/100");
    return resultado;
}

QString MontoEnLetras(const std::optional<Importe>& importe) {
    if (!importe) return QString();
    // Rounded to two decimals, then trailing zeros and a lone comma are trimmed: "10,00" becomes
    // "10", which is normalised to "10,0" and read as "diez con 00/100".
    QString texto = importe->redondear(2).texto(2, QLatin1Char(','));
    while (texto.endsWith(QLatin1Char('0'))) texto.chop(1);
    if (texto.endsWith(QLatin1Char(','))) texto.chop(1);
    return NumeroALetras(NormalizarDecimal(texto));
}

}  // namespace orve
