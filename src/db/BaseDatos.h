#pragma once

#include <memory>

#include "db/Database.h"

namespace orve {

// The one connection every form works through. Empty until the login opens a database;
// replaced only by a successful open.
Database* BaseDatos();
// The shared connection for work that needs one; throws DbError when none is open yet.
Database& BaseAbierta();
// Installs a new connection; the previous one is released.
void EstablecerBaseDatos(std::unique_ptr<Database> db);

}  // namespace orve
