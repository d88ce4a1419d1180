#pragma once

#include <functional>
#include <memory>

#include "db/Database.h"

namespace orve {

// The one connection every form works through. Empty until the login opens a database;
// replaced only by a successful open.
Database* BaseDatos();
// The shared connection for work that needs one; throws DbError when none is open yet.
Database& BaseAbierta();
// Installs a new connection; the previous one is released. The tasks given to AlEstablecerBase
// run on it first.
void EstablecerBaseDatos(std::unique_ptr<Database> db);

// Work the program does on every database it opens before using it, such as tidying what an
// interrupted run left behind. A task that fails is reported on standard error and does not
// keep the database from opening (it runs again at the next opening).
void AlEstablecerBase(std::function<void(Database&)> tarea);

}  // namespace orve
