#pragma once

#include <QString>

#include "db/Database.h"

namespace orve {

// The database file is held by another running copy of the program.
class BaseEnUso : public DbError {
  public:
    using DbError::DbError;
};

// The program cannot write the database file (the file, or the folder its journal goes in, is
// read-only for this user).
class BaseSoloLectura : public DbError {
  public:
    using DbError::DbError;
};

// One running program per database file: an exclusive flock on a descriptor of the database
// file itself, held for as long as this object lives. It belongs to the file (its device and
// inode), not to a name: a hard link, a symbolic link or another path to the file meets the same
// lock. The system releases it when the process ends, however it ends, so a killed program never
// blocks the next start.
//
// flock locks do not touch the engine's own (POSIX record locks, which belong to the process and
// are all dropped when the process closes any descriptor of the file). So the descriptor is
// opened once and closed only when the lock is given up, after every connection to the file has
// been closed; a lock refused at once closes its descriptor before the file is taken into use.
class BloqueoBase {
  public:
    // Takes the lock of the database file `rutaBase` (links followed). Throws BaseEnUso when
    // another open of the file holds it (another copy of the program, or another BloqueoBase in
    // this one), DbError when the file cannot be opened or locked.
    explicit BloqueoBase(const QString& rutaBase);
    // Releases the lock.
    ~BloqueoBase();
    BloqueoBase(const BloqueoBase&) = delete;
    BloqueoBase& operator=(const BloqueoBase&) = delete;

    // Whether this is the lock of the file `rutaBase` names now (the same device and inode).
    bool esDe(const QString& rutaBase) const;

    // The hidden lock file ".<name>.bloqueo" that earlier versions kept beside the database:
    // removed while the lock is held, when it is still an empty regular file (nothing else is
    // ever left under that name by the program).
    static QString rutaBloqueoAntiguo(const QString& rutaBase);

  private:
    int fd_ = -1;
};

}  // namespace orve
