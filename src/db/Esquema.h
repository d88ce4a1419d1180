#pragma once

namespace orve {

class Database;

// The version a database created by this program carries in PRAGMA user_version.
inline constexpr int kVersionEsquema = 2;

// Creates every table and index on an empty database. Runs inside the caller's transaction,
// if any. Throws DbError on failure.
void CrearEsquema(Database& db);

// Upgrade from version 1: adds Form_Zup3.Zup_Provisional. Does nothing when the column is
// there already, so it is safe to run on any version. Throws DbError on failure.
void AgregarColumnaProvisional(Database& db);

}  // namespace orve
