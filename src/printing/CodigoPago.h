#pragma once

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

#include "domain/Importe.h"

namespace orve {

namespace ibg001 {
struct Declaracion;
}

// An amount rounded to two decimals (half away from zero) as a digit field with two implied
// decimals, at least `ancho` digits, zero-padded on the left, no separators. A longer amount is
// never cut; a negative one keeps a leading "-" before its `ancho` digits.
QString FormatoCodBarra(const Importe& importe, int ancho);
// An empty column counts as zero: `ancho` zeros.
QString FormatoCodBarra(const std::optional<Importe>& importe, int ancho);

// Modulus-11 check digit of the first 53 characters (weights 54 down to 2; remainders 0 and 1
// give 0). nullopt when the code is shorter than 53 or has a non-digit among them.
std::optional<int> DigitoVerificador(const QString& codigo);

// Text that, written in the I2OF5TXT font, draws the digits as an Interleaved 2 of 5 barcode:
// "(" start, one character per digit pair (p + 48 up to 49, p + 142 from 50), ")" stop.
// A lone last digit d is taken as the pair 0d. Empty input, or any non-digit, gives "".
QString CodificarI2of5(const QString& digitos);

// What a text of CodificarI2of5 draws in the I2OF5TXT font: the widths of its bars and spaces
// in narrow modules (1 narrow, 3 wide), a bar first and then alternating: the start pattern,
// each pair's interleaved digits, the stop pattern. Empty when the text is not such a text.
// Lets the printed code be drawn without the font.
std::vector<int> BarrasI2of5(const QString& textoCodigo);

// A date inside the payment codes: "yymmdd", or "000000" when there is none.
QString FechaAAMMDD(const std::optional<QDate>& fecha);

// A digit text read as a number and written with at least `minimo` digits (leading zeros
// padded or dropped to that width); "" when empty; a text that is not all digits is kept as
// it stands (trimmed).
QString FormatoNumero(const QString& texto, int minimo);

// The 54-digit payment code of a printed return. nullopt when the return lacks the
// registration number, period or voucher digits the check digit needs; the code is then not
// printable.
std::optional<QString> CodigoPago(const ibg001::Declaracion& declaracion);

}  // namespace orve
