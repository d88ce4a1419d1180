#pragma once

#include <QString>
#include <QStringList>

#include "db/Esquema.h"

namespace orve {

class PgDatabase;

// The program's schema on a PostgreSQL server.
//
// There is one description of the schema: the file's (the version-1 script and the upgrade
// steps of Esquema.cpp). The server's tables, columns and indexes at a version are read from a
// file schema of that version built in memory and translated by fixed rules (see
// EsquemaServidor.cpp), and a server's upgrade from N to N + 1 is the difference between the
// translations of N and N + 1. So a new upgrade step reaches the server as it is written, and
// the two schemas cannot drift apart.
//
// Everything lives in the schema kEsquemaServidor, owned by the role that created it (the
// firm's owner role). Its one-row table "version" stands for the file's user_version. The role
// kRolPrograma may only read and write the program's tables (the version row it only reads);
// each person's login role is a member of it.

inline constexpr char kEsquemaServidor[] = "orve";
inline constexpr char kRolPrograma[] = "orve_programa";

// The statements that build the schema at `version` in the schema `esquema` ("orve", or
// "pg_temp" for a reference), the version table and its row included; the schema itself is not
// created. Throws DbError when a step writes what the translation does not know.
QStringList InstruccionesEsquemaServidor(int version, const QString& esquema);

// The statements that take the schema `esquema` from version `desde` to `hasta`, the version
// row included. Throws DbError as above, and when a step changes a column in a way the server
// cannot follow by adding.
QStringList InstruccionesActualizarServidor(int desde, int hasta, const QString& esquema);

// The version the server's schema records; 0 when the database has no such schema.
int LeerVersionServidor(PgDatabase& db);

// Creates the schema at `version` (the current one unless a test asks for an older server),
// seeds it as a new file is seeded, makes the program's role if missing and grants it its
// rights, all in one transaction. Refuses with DbError a database that already has the schema.
void CrearBaseServidor(PgDatabase& db, int version = VersionEsquema());

// What an upgrade did: the version found and the one left.
struct ActualizacionServidor {
    int desde = 0;
    int hasta = 0;
};

// Upgrades an older schema step by step to the current version in one transaction, holding the
// version row so two upgrades never run at once; a current one is left alone. A schema newer
// than this program, or a database without one, is refused with DbError and not written to.
ActualizacionServidor ActualizarBaseServidor(PgDatabase& db);

// Checks that the server's schema of the program holds exactly what this program writes at
// `version`: its tables, columns with their types, defaults and identities, constraints,
// indexes, sequences and types, and no trigger, rule, view, policy or function. Other schemas of
// the database are not looked at. The reference is built by the program's own statements in
// the session's temporary schema inside a transaction that is rolled back, so the check writes
// nothing lasting; it needs the TEMPORARY right on the database (which every role has by
// default) and must not be called inside a transaction. Throws BaseAjena (Esquema) naming the
// first difference, or DbError when the catalog cannot be read.
void ComprobarEsquemaServidorPropio(PgDatabase& db, int version);

}  // namespace orve
