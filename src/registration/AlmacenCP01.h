#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "db/Columnas.h"
#include "db/Database.h"
#include "db/Filas.h"

// Storage of the CP01 registration row and the lookup lists of its forms.
namespace orve::cp01 {

// The columns a save writes, in order, each with its value. A column left out keeps what the
// row holds (Null in a new row).
using ValoresCP01 = ValoresFila;

// A stored registration: its id and every column by name.
struct RegistroCP01 {
    std::int64_t id = 0;
    FilaLeida fila;
    Valor valor(const char* columna) const { return fila.valor(columna); }
};

// The taxpayer's registration row (the first one, should there be several).
std::optional<RegistroCP01> LeerCP01(Database& db, std::int64_t idContribuyente);

// The row an edit was to update is gone (deleted meanwhile, by another instance say): the
// update changed no row, and the edit is not stored.
class CP01Inexistente : public DbError {
  public:
    using DbError::DbError;
};

// Adds a row (no id) or updates the row with that id; returns the row's id. Throws
// CP01Inexistente when the row to update no longer exists, DbError when the engine refuses.
std::int64_t EscribirCP01(Database& db, std::optional<std::int64_t> id, const ValoresCP01& valores);

// The texts of a single-column lookup table, in table order or ordered by their text.
QStringList LeerLista(Database& db, const char* tabla, const char* columna,
                      bool ordenadaPorTexto = false);

}  // namespace orve::cp01
