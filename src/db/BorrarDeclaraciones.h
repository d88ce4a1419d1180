#pragma once

#include <QString>
#include <cstdint>
#include <vector>

#include "db/Database.h"

namespace orve {

// The one way a return leaves the database: its activity lines, withholdings and perceptions
// first, then its own row, so no step leaves a row pointing at a deleted return. Runs inside
// the caller's transaction (a delete of several rows is all or nothing).

// The returns whose Zup_ID the SQL `ids` yields: a subquery or a parameter ("?1"), built from
// db/Columnas.h names only, with ?1, ?2, ... bound to `valores`.
void BorrarDeclaraciones(Database& db, const QString& ids, const std::vector<Valor>& valores = {});

// The return `idDeclaracion`.
void BorrarDeclaracion(Database& db, std::int64_t idDeclaracion);

}  // namespace orve
