#pragma once

class QWidget;

namespace orve {

class Database;

// "Copia de seguridad...": asks where, proposing "impuest-AAAAMMDD-HHMM.db", and writes a
// checked copy of the open database there; tells the user how it went.
void HacerCopiaDeSeguridad();

// "Restaurar copia...": asks for the copy, checks it (asking for the copy's own key when the
// configured one does not open it), shows what it holds and, once confirmed, puts it in place
// of the open database and opens it. True when the database was replaced: the caller reloads
// what it shows, or ends the program when no database is open any more (the restored file
// would not open).
bool RestaurarCopia();

// The start's automatic copy of `db`'s file and the pruning of the older ones, as the settings
// say; a failure is told to the user and the start goes on.
void CopiaAutomaticaAlIniciar(Database& db);

}  // namespace orve
