#pragma once

#include <QString>

namespace orve {

// The shown text of a number cell: valor is a number written with the given decimal separator
// and no grouping ("1234,5", "-0,25", "10,00495"); formato is "##,##0.00"-like (grouping when
// it holds ',', as many decimals as follow its '.', at most four). The value is read exactly
// and rounded once, half away from zero, by Importe. A text that is not such a number is
// returned unchanged.
QString formatearNumero(const QString& valor, const QString& formato, QChar decimal, QChar miles);

}  // namespace orve
