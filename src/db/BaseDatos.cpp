#include "db/BaseDatos.h"

#include <cstdio>
#include <exception>
#include <vector>

namespace orve {
namespace {
std::unique_ptr<Database>& conexion() {
    static std::unique_ptr<Database> db;
    return db;
}
std::vector<std::function<void(Database&)>>& tareas() {
    static std::vector<std::function<void(Database&)>> t;
    return t;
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
    if (db) {
        for (const auto& tarea : tareas()) {
            try {
                tarea(*db);
            } catch (const std::exception& e) {
                std::fprintf(stderr, "orve-tambrilo: opening the database: %s\n", e.what());
            }
        }
    }
    conexion() = std::move(db);
}

void AlEstablecerBase(std::function<void(Database&)> tarea) {
    tareas().push_back(std::move(tarea));
}

}  // namespace orve
