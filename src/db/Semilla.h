#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

#include "db/Esquema.h"
#include "domain/Importe.h"

namespace orve {

class Database;
class PgDatabase;

// Creates a new encrypted database at `path` with the schema and the seed data (lookup lists,
// the activity nomenclature and the initial program user from the settings, its password
// hashed), all in one transaction. The file is written under a temporary name in the same
// folder and renamed to `path` only when complete, so a creation cut short (even killed) never
// leaves a partial file under the real name. Refuses an existing path and never replaces a
// file that appears there meanwhile. On failure the temporary file is removed and DbError is
// thrown. An older schema `version` gives the file an earlier program wrote (tests of the
// upgrade).
void CrearBaseNueva(const QString& path, const QString& key, int version = VersionEsquema());

// Writes the seed rows into a database that already has the schema.
void SembrarBase(Database& db);
// Whether SembrarBase writes rows into the table `tabla` (its name as the schema spells it).
bool TablaSembrada(const QString& tabla);
// The same rows into the program's schema `esquema` on a server, inside the caller's
// transaction. Throws DbError.
void SembrarBaseServidor(PgDatabase& db, const QString& esquema);

// One row of the activity nomenclature.
struct ActividadNomenclatura {
    QString codigo;     // text, leading zeros kept
    QString actividad;  // description
    Importe alicuota;   // rate in percent
};

// Parses the nomenclature file (UTF-8, ';' separated, header CODIGO;ACTIVIDAD;ALICUOTA, fields
// may be quoted with "" for a quote). Throws std::runtime_error naming the bad line.
std::vector<ActividadNomenclatura> LeerNomenclatura(const QByteArray& csv);

// The embedded nomenclature file of a new database.
QByteArray NomenclaturaIncorporada();

// The seed texts of each single-column lookup table, in table order.
const QStringList& SemillaCondIva();
const QStringList& SemillaProvincias();
const QStringList& SemillaNatJuridica();
const QStringList& SemillaTipoDoc();
const QStringList& SemillaPaises();
const QStringList& SemillaEstadoCivil();

}  // namespace orve
