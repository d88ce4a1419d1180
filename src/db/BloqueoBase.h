#pragma once

#include <QString>

#include "db/Database.h"

namespace orve {

// The database file is held by another running copy of the program.
class BaseEnUso : public DbError {
  public:
    using DbError::DbError;
};

// The program cannot write the database file (the file, or the folder its journal and lock
// file go in, is read-only for this user).
class BaseSoloLectura : public DbError {
  public:
    using DbError::DbError;
};

// One running program per database file: an exclusive flock on a hidden lock file beside the
// database (".impuest.db.bloqueo"), held for as long as this object lives. The system releases
// it when the process ends, however it ends, so a killed program never blocks the next start.
// The lock is not taken on the database file itself: POSIX record locks there would disturb the
// engine's own. It is not tied to one connection either, so the file can be replaced under it.
class BloqueoBase {
  public:
    // Takes the lock of the database file `rutaBase`, creating the lock file (mode 0600) when
    // there is none. Throws BaseEnUso when another open of it holds the lock (another copy of
    // the program, or another BloqueoBase in this one), BaseSoloLectura when the lock file cannot
    // be made because its folder is read-only, DbError on any other failure.
    explicit BloqueoBase(const QString& rutaBase);
    // Releases the lock. The lock file stays: removing it could let a copy that has just opened
    // it and one that makes a new one both hold "the" lock.
    ~BloqueoBase();
    BloqueoBase(const BloqueoBase&) = delete;
    BloqueoBase& operator=(const BloqueoBase&) = delete;

    // Whether this is the lock of the database file `rutaBase` (links resolved).
    bool esDe(const QString& rutaBase) const;

    // The lock file of the database file `rutaBase`: ".<name>.bloqueo" in the same folder, links
    // resolved so that every path to one file names one lock.
    static QString rutaBloqueo(const QString& rutaBase);

  private:
    QString rutaBase_;  // canonical
    int fd_ = -1;
};

}  // namespace orve
