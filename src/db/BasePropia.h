#pragma once

#include <cstdint>
#include <string>

#include "db/Database.h"

namespace orve {

// A file this program did not write as it stands. Anyone can write a database with the
// program's default key, so a file is taken only when it holds exactly what the program's own
// steps write: a trigger would run inside the program's next delete or update, a view or a
// changed column would fail its saves, and a text no box lets anyone type would hang the window
// that shows it.
class BaseAjena : public DbError {
  public:
    enum class Motivo {
        Esquema,    // a table, column, index, trigger or view the program does not write
        Texto,      // a text longer than the program lets anyone type
        TextoNulo,  // a text holding a NUL, which no box lets anyone type
        Contador,   // a counter or a table's largest id near the end of its range
        Identidad,  // an identity not of the form the program makes (IdentidadBase.h)
    };
    BaseAjena(Motivo motivo, const std::string& detalle) : DbError(detalle), motivo_(motivo) {}
    Motivo motivo() const { return motivo_; }

  private:
    Motivo motivo_;
};

// The most characters a stored text may hold where its box sets no limit of its own.
inline constexpr int kLargoTextoSinLimite = 1000;

// The most characters a value of `columna` (in any table) may hold: what its box lets a user
// type.
int LargoMaximoTexto(const QString& columna);

// Checks a file of schema version `version` (1 to VersionEsquema()) before anything runs on it:
// every row of its sqlite_master (type, name, table, SQL text) must be one the program's own
// creation and upgrade steps write at that version, taken by any road (created at that version,
// or created at an older one and upgraded step by step); sqlite_sequence may be there or not.
// The reference is built once per version by running those steps on a database in memory, so a
// new upgrade step is covered as it is added. Reads only. Throws BaseAjena (Esquema), or
// DbError when the file cannot be read.
void ComprobarEsquemaPropio(Database& db, int version);

// Checks that no value of a text column is longer than LargoMaximoTexto of its column, counted in
// characters, and that none holds a NUL anywhere in its stored bytes (the engine's count of
// characters stops at the first one): one read of the tables. Call it once the schema is known to
// be the program's. Throws BaseAjena (Texto, TextoNulo), or DbError when the file cannot be read.
void ComprobarTextosPropios(Database& db);
// The same for the table `tabla` alone, so that the tables can be read side by side.
void ComprobarTextosPropios(Database& db, const QString& tabla);

// The largest value a counter (sqlite_sequence) or a table's row id may hold: a file past it is
// near the end of the range, and its next saves would fail.
inline constexpr std::int64_t kContadorMaximo = std::int64_t(1) << 62;

// Checks that no counter and no table's largest row id is above kContadorMaximo: one look-up per
// table. Call it once the schema is known to be the program's. Throws BaseAjena (Contador), or
// DbError when the file cannot be read.
void ComprobarContadores(Database& db);

// Both checks, on a file whose version (LeerVersionEsquema) this program reads.
void ComprobarBasePropia(Database& db);

}  // namespace orve
