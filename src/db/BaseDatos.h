#pragma once

#include <functional>
#include <memory>

#include "db/BloqueoBase.h"
#include "db/Database.h"

namespace orve {

// The one connection every form works through. Empty until the login opens a database;
// replaced only by a successful open.
Database* BaseDatos();
// The shared connection for work that needs one; throws DbError when none is open yet.
Database& BaseAbierta();

// Takes `db` into use as the shared connection, for the rest of the run. In this order: takes
// the lock of its file (BloqueoBase; the one held already is kept when the file is the shared
// connection's, and `bloqueo`, when given, is the lock a restore took on the file before it took
// its place), checks that the file can be written, brings it to the current schema version
// (ActualizarEsquema), gives it its identity (AsignarIdentidad) and runs the opening tasks; only
// then is the previous connection released, and with it the previous lock when the file changed.
// Nothing writes the file before its lock is held, so call it only once the user has been
// checked. `db` is opened at the file's real path (resolved once, at the login), which the lock,
// a restore and the copies use. Throws BaseEnUso when another copy of the program holds the
// file, BaseSoloLectura when the file cannot be written, DbError when the upgrade fails; `db` is
// closed then and the shared connection stays as it was. Null releases the connection and the
// lock.
void EstablecerBaseDatos(std::unique_ptr<Database> db,
                         std::unique_ptr<BloqueoBase> bloqueo = nullptr);

// Work the program does on every database EstablecerBaseDatos takes into use, under its lock and
// after the upgrade, such as tidying what an interrupted run left behind. Registered for as long
// as the object lives; tasks run in the order they were registered. A task that fails is
// reported on standard error and does not keep the database from opening (it runs again at the
// next opening).
class TareaDeApertura {
  public:
    explicit TareaDeApertura(std::function<void(Database&)> tarea);
    ~TareaDeApertura();
    TareaDeApertura(const TareaDeApertura&) = delete;
    TareaDeApertura& operator=(const TareaDeApertura&) = delete;

    void ejecutar(Database& db) const { tarea_(db); }

  private:
    std::function<void(Database&)> tarea_;
};

}  // namespace orve
