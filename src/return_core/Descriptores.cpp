/*
 * Reads one column of a stored return's Form_Zup3 row, chosen by Zup_ID and CP01_ID, and turns the
 * operation code or the correction sequence into the short text shown for it. leerColumna tells a
 * missing row (outer nullopt) from a Null column (inner nullopt). Both callers answer "" either
 * way.
 */
#include "return_core/Descriptores.h"

#include <optional>

#include "db/Columnas.h"
#include "db/Database.h"
#include "return_core/Mensajes.h"

namespace orve {

namespace {

// The value of `columna` in the return's row: no row gives nullopt, a Null column an empty
// inner value.
std::optional<std::optional<std::int64_t>> leerColumna(Database& db, const char* columna,
                                                       std::int32_t idDeclaracion,
                                                       std::int32_t idCP01) {
    // Table and column names go through nombreSql; only the two ids are bound, as ?1 and ?2.
    const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?1 AND %4 = ?2")
                            .arg(nombreSql(columna), nombreSql(tabla::Form_Zup3),
                                 nombreSql(col::Zup_ID), nombreSql(col::CP01_ID));
    Statement s = db.prepare(sql);
    s.bind(1, idDeclaracion);
    s.bind(2, idCP01);
    // Only the first matching row is read.
    if (!s.step()) return std::nullopt;
    return s.optInteger(0);
}

}  // namespace

QString DescripcionOperacion(std::int64_t operacion) {
    switch (operacion) {
        case 0:
            return ibg001::msg::OperacionDDJJYPago;
        case 1:
            return ibg001::msg::OperacionDDJJ;
        case 2:
            return ibg001::msg::OperacionPago;
        default:
            // kSinOperacion (-1) and any other unknown code give an empty text.
            return QString();
    }
}

QString ObtenerOperacion(Database& db, std::int32_t idDeclaracion, std::int32_t idCP01) {
    const auto operacion = leerColumna(db, col::Zup_operacion, idDeclaracion, idCP01);
    if (!operacion || !*operacion) return QString();
    return DescripcionOperacion(**operacion);
}

QString ObtenerOrden(Database& db, std::int32_t idDeclaracion, std::int32_t idCP01) {
    const auto orden = leerColumna(db, col::Zup_Orden, idDeclaracion, idCP01);
    if (!orden) return QString();
    // A Null Zup_Orden reaches DescripcionOrden as nullopt and gives "".
    return DescripcionOrden(*orden);
}

QString DescripcionOrden(const std::optional<std::int64_t>& orden) {
    return orden ? QString::number(*orden) : QString();
}

}  // namespace orve
