#pragma once

namespace orve {

class Database;

// The version a database created by this program carries in PRAGMA user_version.
inline constexpr int kVersionEsquema = 1;

// Creates every table and index on an empty database. Runs inside the caller's transaction,
// if any. Throws DbError on failure.
void CrearEsquema(Database& db);

}  // namespace orve
