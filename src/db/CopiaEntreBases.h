#pragma once

#include <QString>
#include <functional>
#include <string>

#include "db/Database.h"

namespace orve {

class PgDatabase;

// Moving a firm's data between its file and its server, and the server's backup and restore.
//
// A copy carries every row of every table of the program, exactly: ids kept (a server's
// identities then set past the highest id copied, and past the file's own record of the highest
// id ever given, so an id deleted in the file is not given again), the rows of a table with no key
// of its own in their order (the file's rowid is the server's "fila" and back), amounts as the
// same exact decimals (the file's counts of ten-thousandths, numeric(19,4) on the server). Both
// sides are at one schema version, checked to be exactly the program's. Each side works in one
// transaction; the server is read in one REPEATABLE READ READ ONLY transaction, so a copy of a
// server in use is one consistent snapshot. Once written, each table's row count and the sum of
// each of its amount columns are compared on both sides inside the writing transaction: any
// difference rolls it all back. Sessions and holds (Sesiones, Tenencias) are copied as they are:
// a desk's clean-up knows a session that no longer runs. Writing a server's identities needs the
// schema's owner (or the right to update its sequences). Call these with no transaction open on
// the server's connection: the schema check works in one of its own.

// Why a copy was refused; nothing was written then.
enum class MotivoCopiaEntreBases {
    Version,     // the two sides are not at one schema version this program knows
    NoVacia,     // the server already holds a firm's data
    Ajena,       // a side is not exactly the program's schema, or the copy chosen not one it wrote
    Ocupada,     // other desks are connected to the server
    Permiso,     // the server's user is not the schema's owner, who alone replaces its data
    Existe,      // the new file's path is taken
    Diferencia,  // after copying, the two sides did not hold the same rows and sums
};

// A copy refused; what() is a Spanish sentence for the user.
class CopiaEntreBasesRechazada : public DbError {
  public:
    CopiaEntreBasesRechazada(MotivoCopiaEntreBases motivo, const std::string& detalle)
        : DbError(detalle), motivo_(motivo) {}
    MotivoCopiaEntreBases motivo() const { return motivo_; }

  private:
    MotivoCopiaEntreBases motivo_;
};

// For tests, to meet a copy at its seams.
struct OpcionesCopiaEntreBases {
    // Called after the rows are written into a server, before the comparison, inside the writing
    // transaction.
    std::function<void()> antesDeComparar;
    // Called before each table of a server is read (its name), inside the reading transaction.
    std::function<void(const QString& tabla)> antesDeLeer;
};

// Copies the file `origen` (opened, its schema and texts checked: AbrirBase) into the server's
// schema, which must be at the file's version and hold no firm's data: a freshly created schema,
// whose seed rows (the program user, the lookup lists, the nomenclature) are replaced by the
// file's. The file is read in one read transaction, so a file in use is copied as saved. Runs
// under the exclusive access (AccesoServidor.h). Throws CopiaEntreBasesRechazada, or DbError
// when either side fails; the server is then as it was.
void CopiarArchivoAServidor(Database& origen, PgDatabase& destino,
                            const OpcionesCopiaEntreBases& opciones = {});

// Writes the server's data to a new encrypted file `ruta` under `clave` (readable by its owner
// only), at the server's schema version: written under a hidden name beside it and given its name
// only when complete, never over a file already there (Existe). Throws as above; nothing is left
// at `ruta` then.
void CopiarServidorAArchivo(PgDatabase& origen, const QString& ruta, const QString& clave,
                            const OpcionesCopiaEntreBases& opciones = {});

// The server's backup: its data in an encrypted file `ruta` under `clave`, from one snapshot,
// put through a file backup's checks (the program's schema at its version, no text longer than
// its box, the unique index matching its table, the engine's integrity check) before it takes its
// name, replacing a file there as a file backup does. Throws copias::CopiaRechazada when the
// written file fails a check, or as above.
void CopiaDeServidor(PgDatabase& db, const QString& ruta, const QString& clave,
                     const OpcionesCopiaEntreBases& opciones = {});

// Replaces all the server's data by a copy's: only a file the program wrote (a file restore's
// checks, on a private copy of it, never the chosen file itself), at the server's schema version,
// opened with `clave`. One transaction under the exclusive access: refused at once (Ocupada)
// while other desks are connected, touching nothing. Throws copias::CopiaRechazada when the file
// is not a good copy, CopiaEntreBasesRechazada or DbError otherwise; the server keeps its data
// then.
void RestaurarEnServidor(PgDatabase& db, const QString& rutaCopia, const QString& clave,
                         const OpcionesCopiaEntreBases& opciones = {});

}  // namespace orve
