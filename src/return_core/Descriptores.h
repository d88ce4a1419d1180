#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace orve {

class Database;

// Short words that describe one stored return (the Form_Zup3 row with that Zup_ID and
// CP01_ID) in lists and printouts. Both answer "" when there is no such row; database failures
// throw DbError.

// "DDJJ/Pago" (Zup_operacion 0), "DDJJ" (1), "Pago" (2); "" for any other value or Null.
QString ObtenerOperacion(Database& db, std::int32_t idDeclaracion, std::int32_t idCP01);
// The same words for an operation code already read.
QString DescripcionOperacion(std::int64_t operacion);

// The return's sequence within its period (Zup_Orden) in plain digits: "0" for an advance.
QString ObtenerOrden(Database& db, std::int32_t idDeclaracion, std::int32_t idCP01);
// The same digits for a sequence already read ("" for Null).
QString DescripcionOrden(const std::optional<std::int64_t>& orden);

}  // namespace orve
