#pragma once

#include <QString>
#include <optional>

#include "domain/Importe.h"

namespace orve {

// An amount text brought to a decimal comma: every "." becomes ","; a text with neither "."
// nor "," gets ",0" appended.
QString NormalizarDecimal(const QString& importe);

// An amount text with a decimal comma ("1234,5") in Spanish words, as payment forms write it:
// "un mil doscientos treinta y cuatro con 50/100". A single cents digit is read as tenths.
// Without a comma there is no cents part and the words end in a blank. An integer part outside
// -999 999 999 .. 999 999 999, or one that is not a number, gives "".
QString NumeroALetras(const QString& importe);

// The total to deposit in words as the printed return shows it after "Son pesos:": the amount
// at two decimals without trailing decimal zeros ("1234,5", "1234"), normalized and spoken;
// "" when there is no amount.
QString MontoEnLetras(const std::optional<Importe>& importe);

}  // namespace orve
