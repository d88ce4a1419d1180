#include "db/BaseDatos.h"

namespace orve {
namespace {
std::unique_ptr<Database>& conexion() {
    static std::unique_ptr<Database> db;
    return db;
}
}  // namespace

Database* BaseDatos() {
    return conexion().get();
}

Database& BaseAbierta() {
    Database* db = conexion().get();
    if (!db) throw DbError("no database is open");
    return *db;
}

void EstablecerBaseDatos(std::unique_ptr<Database> db) {
    conexion() = std::move(db);
}

}  // namespace orve
