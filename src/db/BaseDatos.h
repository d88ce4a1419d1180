#pragma once

#include <memory>

#include "db/Database.h"

namespace orve {

// The one connection every form works through. Empty until the login opens a database;
// replaced only by a successful open.
Database* BaseDatos();
// Installs a new connection; the previous one is released.
void EstablecerBaseDatos(std::unique_ptr<Database> db);

}  // namespace orve
