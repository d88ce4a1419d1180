#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace orve {

class Database;

// The taxpayer frame of the return form: each value is nullopt when the database holds none,
// so the box keeps what it shows.
struct CabeceraContribuyente {
    std::optional<QString> nombre;          // CMD_Contribuyente
    std::optional<QString> cuit;            // CMD_NumRef
    std::optional<QString> nroInscripcion;  // CP01_IngBrut
    std::optional<QString> numEmpleados;    // CP01_NumEmp
};

// The taxpayer with that CMD_ID and its registration. Throws DbError on failure.
CabeceraContribuyente LeerCabeceraContribuyente(Database& db, std::int64_t idCmd);

}  // namespace orve
