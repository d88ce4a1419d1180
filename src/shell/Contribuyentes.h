#pragma once

#include <QString>
#include <QVector>
#include <cstdint>
#include <optional>
#include <vector>

#include "db/Database.h"
#include "db/SesionServidor.h"

namespace orve {

// One row of the taxpayer roster (CMD) as the main window and the identity dialog use it.
struct Contribuyente {
    std::int64_t id = 0;  // CMD_ID, assigned by the database
    QString nombre;       // CMD_Contribuyente, as typed
    QString domicilio;    // CMD_Domicilio
    QString telefono;     // CMD_Te
    QString cuit;         // CMD_NumRef, the CUIT with hyphens
    // CMD_Version as read: a modification or delete names it, and is refused once another
    // connection saved the taxpayer after it.
    std::int64_t version = 0;
};

// The roster ordered by name (case-insensitive). With a non-blank search text, only the
// taxpayers whose name or CUIT contains it; the text keeps the wildcards the user typed
// ('*' any run, '?' one character, '#' one digit, [...] and [!...] a set) and matches without
// regard to case or accents (likeJet). The match and the order are the program's own, the same
// on every engine.
QVector<Contribuyente> ListarContribuyentes(Database& db, const QString& busqueda = {});

std::optional<Contribuyente> LeerContribuyente(Database& db, std::int64_t id);

// Whether a taxpayer already has this CUIT (compared without surrounding blanks).
bool ExisteContribuyenteConCuit(Database& db, const QString& cuit);

// Another taxpayer already has the CUIT (another instance of the program may have added it
// since the check); nothing was stored.
class CuitRepetido : public DbError {
  public:
    using DbError::DbError;
};

// The taxpayer to modify is gone (another connection deleted it after it was read); nothing
// was stored.
class ContribuyenteInexistente : public DbError {
  public:
    using DbError::DbError;
};

// Adds a taxpayer and returns its new id. The name, address and phone are stored as given,
// the CUIT without surrounding blanks, the access key only as a hash ("" for no key); the row
// starts at version 0, saved by this connection now.
// Throws CuitRepetido when the CUIT is taken, DbError on other failures.
std::int64_t AgregarContribuyente(Database& db, const Contribuyente& datos, const QString& clave);

// Rewrites the same five columns of the taxpayer `id` (an empty key clears the stored one) if
// it still has the version `datos.version`, and returns its new version. Throws CuitRepetido
// when the CUIT is another taxpayer's, GuardadoPorOtro (db/Versiones.h) when another
// connection saved the taxpayer since, ContribuyenteInexistente when it is gone, DbError on
// other failures; nothing is stored then.
std::int64_t ModificarContribuyente(Database& db, std::int64_t id, const Contribuyente& datos,
                                    const QString& clave);

// Deletes the taxpayer with everything that hangs off it: its registration, registered
// activities, returns with their activity lines, withholdings and perceptions. `version` is the
// taxpayer's as read: GuardadoPorOtro when another connection saved it since. All or nothing:
// on failure nothing is deleted and DbError is thrown.
void BorrarContribuyente(Database& db, std::int64_t id, std::int64_t version);

// On a server, takes into `tenidas` the holds of everything of the taxpayer `id` another desk
// could be editing: each of its returns and each new return being built for it, so that none is
// opened while it is deleted (holds already in `tenidas` are kept). When another desk holds one,
// answers the text telling who holds what and since when, and keeps none of those it took. A
// file has nothing to hold.
std::optional<QString> TenerLoDelContribuyente(Database& db, std::int64_t id,
                                               std::vector<Tenencia>& tenidas);

// Whether the taxpayer has a CP01 registration record.
bool TieneCP01(Database& db, std::int64_t id);

// The registration's form state (CP01_FormCP01); 2 when it is Null or there is no record.
int EstadoCP01(Database& db, std::int64_t id);

}  // namespace orve
