#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

#include "db/Database.h"
#include "domain/Importe.h"
#include "registration/RegistroCP01.h"

// Storage of the CP01 registration (the Form_Cp01 row with its activities) and the lookup lists
// of its forms. Every statement is written once for every engine: matching and ordering of
// texts are done here, on the rows read.
namespace orve::cp01 {

// The taxpayer's registration (its first row, by key) with the activities stored under the
// taxpayer's CUIT; nullopt when the taxpayer has no registration.
std::optional<RegistroCP01> LeerCP01(Database& db, std::int64_t idContribuyente);

// The registration a save was to update is gone (deleted meanwhile, by another desk say): the
// update changed no row, and nothing is stored.
class CP01Inexistente : public DbError {
  public:
    using DbError::DbError;
};

// What a save stored: the row's id and its new version.
struct CP01Guardado {
    std::int64_t id = 0;
    std::int64_t version = 0;
};

// Stores the registration and rewrites its activities, in one transaction: a new one (id 0)
// is added at version 0; a stored one is updated if it still has the version read. Saved by
// this connection now. Nothing is stored when it throws: GuardadoPorOtro (db/Versiones.h) when
// another desk saved the registration after it was read, or registered the taxpayer after a
// new one was started; CP01Inexistente when the row to update is gone; DbError otherwise.
CP01Guardado GuardarCP01(Database& db, const RegistroCP01& registro);

// The texts of a single-column lookup table: in table order (the order the program seeds the
// table with; texts added elsewhere after those, alphabetically) or alphabetically
// (domain/Orden.h).
QStringList LeerLista(Database& db, const char* tabla, const char* columna,
                      bool ordenadaPorTexto = false);

// One activity of the nomenclature.
struct ActividadNomencla {
    QString codigo;
    std::optional<QString> actividad;  // nullopt for Null
    std::optional<Importe> alicuota;
};
// The whole nomenclature, by code (domain/Orden.h).
std::vector<ActividadNomencla> LeerNomencla(Database& db);

}  // namespace orve::cp01

namespace orve {

// Storage of a taxpayer's CP01_Actividades, by CUIT. Reading joins Nomencla (rows whose code is
// not there are left out) and orders by code; dates come back "dd/mm/yyyy".
std::vector<FilaActividad> LeerActividades(Database& db, const QString& cuit);
// Deletes the CUIT's rows and inserts one per row, in order. Runs inside the caller's
// transaction; throws DbError. Empty units and empty or invalid dates are stored as Null.
void EscribirActividades(Database& db, const QString& cuit,
                         const std::vector<FilaActividad>& filas);

}  // namespace orve
