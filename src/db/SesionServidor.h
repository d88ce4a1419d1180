#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace orve {

class Database;
class ServerDatabase;

// A desk's session on the server, and what it holds.
//
// A session is a row of Sesiones (who, since when) and a session-level advisory lock on the
// desk's long-lived connection, keyed on the row's id: the server releases the lock when the
// connection ends (closed, or dropped by the keepalives once the desk goes silent), so a session
// whose lock can be taken is gone, whatever its row says. A hold works the same way: a
// Tenencias row says who holds what since when, and an advisory lock keyed on what is held says
// whether that is still so. On a file (one program at a time) there are no sessions and every
// hold is granted.

// The first key of a session's advisory lock (its second is the session's id). A hold's lock has
// one 64-bit key of its own, a space apart from the two-key locks.
inline constexpr int kClaseSesion = 7302;

// Registers the connection's session and takes its lock; the connection then names it
// (Database::sesion).
void AbrirSesion(ServerDatabase& db);

// The sessions whose desks are connected now (none for a file).
std::set<std::int64_t> SesionesVivas(Database& db);

// Who holds something, as another desk is told.
struct Tenedor {
    QString quien;
    QDateTime desde;
};

// What can be held: a return open for modification, or a new return (an advance or a
// correction) of a taxpayer and period being built.
QString ClaveDeclaracion(std::int64_t idDeclaracion);
QString ClaveNueva(const QString& cuit, const QString& anio, const QString& mes);
// What ClaveNueva makes for `cuit` before its period: the start of every new return of it.
QString PrefijoNuevas(const QString& cuit);
// The period a ClaveNueva names ("2024", "05"); empty for another key.
std::pair<QString, QString> PeriodoDeClaveNueva(const QString& clave);

// The keys beginning with `prefijo` that some desk noted as held (none on a file). A key noted
// may be free already (its desk gone): Tener tells.
std::vector<QString> ClavesNotadas(Database& db, const QString& prefijo);

// Takes the hold `clave` for this connection's session: nullopt when it is now held (or was
// already held by this session), else who holds it and since when. A file always grants it.
std::optional<Tenedor> Tener(Database& db, const QString& clave);
// Lets the hold go (nothing for a file or a hold not held).
void Soltar(Database& db, const QString& clave);

// Inside a transaction on a server, waits until no other transaction has taken the turn `clave`,
// and keeps it until this transaction ends: of two desks adding the same thing at once, the
// second then sees the first's row. Nothing on a file, whose writers take turns already.
void TomarTurno(Database& db, const QString& clave);

// A hold kept for as long as the object lives.
class Tenencia {
  public:
    Tenencia() = default;
    Tenencia(Database& db, QString clave) : db_(&db), clave_(std::move(clave)) {}
    ~Tenencia();
    Tenencia(Tenencia&& otra) noexcept;
    Tenencia& operator=(Tenencia&& otra) noexcept;
    Tenencia(const Tenencia&) = delete;
    Tenencia& operator=(const Tenencia&) = delete;

  private:
    Database* db_ = nullptr;
    QString clave_;
};

// Since when, as the messages say it: "desde el 15/12/2026 a las 10:42".
QString DesdeCuando(const Tenedor& t);

// The text another desk is shown: "Esta declaración está abierta para modificar por ana
// (mesa-3) desde el 15/12/2026 a las 10:42."
QString TextoTenedor(const QString& que, const Tenedor& t);

}  // namespace orve
