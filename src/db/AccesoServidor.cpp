/*
 * Both calls use the same two-number key in a non-blocking lock query and read its boolean result
 * as the text "t". No row or any other value counts as not taken.
 */
#include "db/AccesoServidor.h"

#include "db/PgDatabase.h"

namespace orve {
namespace {

bool tomar(PgDatabase& db, const char* sql) {
    PgResult r =
        db.prepare(sql)
            .bindAll(std::int64_t(kAccesoServidorClase), std::int64_t(kAccesoServidorObjeto))
            .run();
    return r.step() && r.text(0) == QLatin1String("t");
}

}  // namespace

bool TomarAccesoCompartido(PgDatabase& db) {
    return tomar(db, "SELECT pg_try_advisory_lock_shared($1::integer, $2::integer)");
}

bool TomarAccesoExclusivo(PgDatabase& db) {
    return tomar(db, "SELECT pg_try_advisory_xact_lock($1::integer, $2::integer)");
}

}  // namespace orve
