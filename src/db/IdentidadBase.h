#pragma once

#include <QString>

namespace orve {

class Database;

// Each database's own name for itself, kept in the file (table Identidad): its automatic copies
// are named, kept and pruned by it, so two databases that share a file name never share copies.
// It is made the first time this program takes the file into use, never when the file is created:
// a file copied from another (a template, a copy of another office's database) must not keep
// the other's. With it the file records its real path, device and inode as it was last taken
// into use.

// Gives `db`'s file its identity; call it under the file's lock, after the upgrade. The recorded
// identity is kept when the file is still the one it was seen on: the file at the recorded real
// path (this one by another name, or put back in its place), or, when nothing stands there, the
// file of the recorded device and inode (moved or renamed). Where it stands now is recorded. A
// new identity is made when none is recorded, or when this is another file: a copy, which starts
// a series of automatic copies of its own while the original keeps the identity wherever it
// went. The program's own replacement of the file keeps it through ConservarIdentidad. Returns
// the identity. Throws DbError.
QString AsignarIdentidad(Database& db);

// The identity `db` records; empty when it has none yet (or its schema has no place for one).
QString LeerIdentidad(Database& db);

// Checks that `db` records no identity or one of the form the program makes (sixteen lowercase
// hexadecimal digits, in one row): it stands in the names of the automatic copies. Throws
// BaseAjena (Identidad), or DbError when the file cannot be read.
void ComprobarIdentidadPropia(Database& db);

// The program's own replacement of a database file (a restore, a change of the file's format):
// gives `reemplazo`, the file that is to take the database's place at `ruta` by a rename, the
// database's `identidad`, recorded with `ruta` and the device and inode of the replacing file
// (which the rename keeps), so the database keeps its identity and its series of automatic
// copies. Nothing is done when `identidad` is empty. Throws DbError.
void ConservarIdentidad(Database& reemplazo, const QString& identidad, const QString& ruta);

}  // namespace orve
