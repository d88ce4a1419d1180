#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "db/BloqueoBase.h"
#include "db/Database.h"

namespace orve::copias {

// Files written by earlier versions, or with SQLCipher 4's defaults, are changed into the
// program's cipher format (CipherFormat::Program) when the program opens them.

// Called with the share of the change done, 0 to 100, from the thread that asked for it.
using ProgresoCambio = std::function<void(int porcentaje)>;

// Writes the database open in `origen` into the new file `destino` in the program's cipher
// format, under the key `clave`: the engine's export into the new file attached with the
// program's settings (its online backup cannot change the page size), the schema version carried
// over. The new file is then reopened in the program's format, checked as a copy is
// (ComprobarCopia) and synced; only then does it count. The export runs on a thread of its own
// while `progreso` is told how far it got. Throws CopiaRechazada (Escritura, or the check's
// reason); nothing is left under `destino` then.
void EscribirEnFormatoPropio(FileDatabase& origen, const QString& destino, const QString& clave,
                             const ProgresoCambio& progreso = {});

// The hidden name beside `rutaBase` a change of the database's format is written under.
QString RutaCambioFormato(const QString& rutaBase);

// The free space a change of `rutaBase` needs in its folder: the new file is about as large as
// the old one, which stays until the new one takes its name.
qint64 EspacioParaCambioFormato(const QString& rutaBase);

// Whether the folder of `rutaBase` has that space free.
bool HayEspacioParaCambioFormato(const QString& rutaBase);

// Changes the database file `rutaBase`, which opens with `clave` in a format other than the
// program's, into the program's format: written beside it under RutaCambioFormato
// (EscribirEnFormatoPropio, from a connection of its own), locked (BloqueoBase on the new file,
// so the lock is on it the moment it takes the name), renamed over `rutaBase` (atomic) and the
// folder synced. Call it under the file's lock, after its automatic copy, with no transaction
// open on it; reopen the file afterwards with the lock returned. Throws CopiaRechazada when it
// could not: the working file is then the one it was, in its old format.
std::unique_ptr<BloqueoBase> CambiarFormatoBase(const QString& rutaBase, const QString& clave,
                                                const ProgresoCambio& progreso = {});

// What a change interrupted (the program killed, the machine down) left beside `rutaBase`: the
// rename is the step that decides, so before it the working file is the old one, whole, and the
// hidden new one goes; after it there is nothing left to do. Run it under the file's lock.
void TerminarCambioFormato(const QString& rutaBase);

}  // namespace orve::copias
