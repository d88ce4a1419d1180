#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <utility>
#include <variant>
#include <vector>

namespace orve {

// A value of a column, as bound to a statement parameter or read from a row. std::monostate is
// Null.
using Valor = std::variant<std::monostate, std::int64_t, QString, QByteArray>;

// One column (a name from db/Columnas.h) and the value written into it; a row's columns in
// order.
using ColumnaValor = std::pair<QString, Valor>;
using ValoresFila = std::vector<ColumnaValor>;

}  // namespace orve
