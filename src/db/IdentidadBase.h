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
// identity is kept when the file is still the one recorded, or when nothing else stands at the
// recorded real path (the file moved, renamed or restored in place): where it stands now is
// recorded. A new identity is made when none is recorded, or when another file (another device
// and inode) is present at the recorded real path: this file is then a copy of that one, which
// keeps the identity. Returns the identity. Throws DbError.
QString AsignarIdentidad(Database& db);

// The identity `db` records; empty when it has none yet (or its schema has no place for one).
QString LeerIdentidad(Database& db);

}  // namespace orve
