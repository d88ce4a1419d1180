#pragma once

#include <QDate>
#include <QHash>
#include <QString>
#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "db/Columnas.h"
#include "db/Database.h"
#include "domain/Importe.h"

namespace orve {

// Reading and writing rows by column name, with every value a bound parameter. A read selects
// the columns of a table's description (db/Columnas.h); a write names the columns it sets, and
// a column left out keeps what the row holds (its default in a new row).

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

// The same insert prepared once for many rows of the same columns (an import, a seed list):
// the columns are named at the start, each row gives their values in that order and is bound
// to the one statement, so a row costs no preparing. Throws DbError when the engine refuses.
class InsertadorFilas {
  public:
    InsertadorFilas(Database& db, const char* tabla, std::span<const char* const> columnas);

    // Adds a row with one value for each column, in their order, and returns its id as
    // InsertarFila does. std::invalid_argument when the count of values is not the count of
    // columns (nothing is written then).
    std::int64_t agregar(std::span<const Valor> valores);
    std::int64_t agregar(std::initializer_list<Valor> valores) {
        return agregar(std::span<const Valor>(valores.begin(), valores.size()));
    }

  private:
    Database* db_;
    Statement st_;
    std::size_t columnas_;
};

class CargaServidor;

// Many rows of the same columns added to `tabla` in bulk, where no row's id is wanted (an
// import): on a file each row is InsertadorFilas's insert; on a server the rows are gathered and
// sent a few thousand at a time through COPY (CargaServidor, db/ServerDatabase.h). Either way in
// the caller's transaction, which commits after terminar(): rows not yet sent when the object
// goes without terminar() are dropped (on a file they are inserted already, so a caller that
// keeps them must call it). A row the database refuses throws DbError from the agregar that
// sends it, perhaps a later row's, or from terminar(): the rows given before the refused one
// are stored then, it and those given after it (up to that call) are not.
class CargaFilas {
  public:
    CargaFilas(Database& db, const char* tabla, std::span<const char* const> columnas);
    ~CargaFilas();
    CargaFilas(const CargaFilas&) = delete;
    CargaFilas& operator=(const CargaFilas&) = delete;

    // One row, a value for each column in their order; std::invalid_argument when the count
    // differs (nothing is written then).
    void agregar(std::span<const Valor> valores);
    void agregar(std::initializer_list<Valor> valores) {
        agregar(std::span<const Valor>(valores.begin(), valores.size()));
    }
    // Sends the rows still gathered.
    void terminar();

  private:
    std::optional<InsertadorFilas> archivo_;
    std::unique_ptr<CargaServidor> servidor_;
};

// Sets these columns of the row of `tabla` whose `columnaId` is `id`; returns the number of rows
// changed, 0 when there is no such row (the caller decides whether that is a failure). An
// empty list changes nothing and returns whether the row exists. Throws DbError when the engine
// refuses.
int ActualizarFila(Database& db, const char* tabla, const char* columnaId, std::int64_t id,
                   const ValoresFila& valores);

// A table's columns, as described in db/Columnas.h (columnas::Form_Zup3, ...).
using DescripcionTabla = std::span<const char* const>;

// "a.c1, a.c2, ...": the described columns as a select list, each qualified by `alias` when it
// is not empty.
QString ListaColumnas(DescripcionTabla columnas, const QString& alias = QString());

// One row as read: its values by column name (compared ignoring case, as SQL does). A column
// the read did not select reads as Null.
class FilaLeida {
  public:
    // Every column of the statement's current row; of two columns of the same name, the later.
    static FilaLeida de(const Statement& st);

    Valor valor(const char* columna) const;
    bool esNulo(const char* columna) const;
    // An integer column; nullopt for Null (or a value that is not a whole number).
    std::optional<std::int64_t> entero(const char* columna) const;
    // An amount or rate at its stored scale.
    std::optional<Importe> importe(const char* columna) const;
    // A text column: "" for Null; a whole number as its digits.
    QString texto(const char* columna) const;
    std::optional<QString> optTexto(const char* columna) const;
    // A date stored "yyyy-mm-dd"; nullopt for Null or anything else.
    std::optional<QDate> fecha(const char* columna) const;

  private:
    QHash<QString, Valor> valores_;
};

// The rows of `tabla` whose columns equal the values of `clave` (all of them; an empty list
// matches every row), in rowid order, each with the described columns. Throws DbError when the
// engine refuses.
std::vector<FilaLeida> LeerFilas(Database& db, const char* tabla, DescripcionTabla columnas,
                                 const ValoresFila& clave);
// The first of them; nullopt when there is none.
std::optional<FilaLeida> LeerFila(Database& db, const char* tabla, DescripcionTabla columnas,
                                  const ValoresFila& clave);

}  // namespace orve
