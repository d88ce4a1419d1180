#pragma once

#include <QString>
#include <concepts>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "db/Columnas.h"
#include "db/Database.h"
#include "domain/Importe.h"

namespace orve {

// Writing one row from a list of columns and their values, with every value a bound parameter.
// A column left out of the list keeps what the row holds (its default in a new row).

// The stored form of a value: Null for an empty optional, 1 or 0 for a Boolean, an Importe at
// its stored scale.
inline Valor comoValor(const Valor& v) {
    return v;
}
inline Valor comoValor(const QString& texto) {
    return texto;
}
inline Valor comoValor(const char* texto) {
    return QString::fromUtf8(texto);
}
inline Valor comoValor(const Importe& importe) {
    return importe.unidades();
}
template <std::integral T>
Valor comoValor(T n) {
    if constexpr (std::same_as<T, bool>)
        return std::int64_t(n ? 1 : 0);
    else
        return std::int64_t(n);
}
template <typename T>
Valor comoValor(const std::optional<T>& valor) {
    return valor ? comoValor(*valor) : Valor();
}

// A list entry: columnaValor(col::Zup_Gravado, d.gravado).
template <typename T>
ColumnaValor columnaValor(const char* columna, const T& valor) {
    return {nombreSql(columna), comoValor(valor)};
}

// Adds a row to `tabla` with these columns and returns its id: the rowid of the insert on this
// connection (an INTEGER PRIMARY KEY column's value). An empty list adds a row of defaults.
// Throws DbError when the engine refuses.
std::int64_t InsertarFila(Database& db, const char* tabla, const ValoresFila& valores);

// Sets these columns of the row of `tabla` whose `columnaId` is `id`; returns the number of rows
// changed, 0 when there is no such row (the caller decides whether that is a failure). An
// empty list changes nothing and returns whether the row exists. Throws DbError when the engine
// refuses.
int ActualizarFila(Database& db, const char* tabla, const char* columnaId, std::int64_t id,
                   const ValoresFila& valores);

}  // namespace orve
