#pragma once

namespace orve {

class Database;

// The version a database created by this program carries in PRAGMA user_version.
inline constexpr int kVersionEsquema = 1;

// The creation script of every table and index; ends by setting PRAGMA user_version.
const char* ScriptEsquema();

// Creates every table and index on an empty database. Runs inside the caller's transaction,
// if any. Throws DbError on failure.
void CrearEsquema(Database& db);

}  // namespace orve
