#include "db/SesionServidor.h"

#include <QCryptographicHash>
#include <QtEndian>

#include "db/Columnas.h"
#include "db/Database.h"
#include "db/ServerDatabase.h"
#include "db/Versiones.h"
#include "platform/Clock.h"

namespace orve {
namespace {

// The advisory key of a hold: 64 bits of the hash of its text.
std::int64_t claveAviso(const QString& clave) {
    const QByteArray h = QCryptographicHash::hash(clave.toUtf8(), QCryptographicHash::Sha256);
    return qFromBigEndian<qint64>(h.constData());
}

QString n(const char* nombre) {
    return nombreSql(nombre);
}

// Within the transaction open on the server, its commit returns without waiting for the disk.
// Only for the rows of sessions and holds: they mean something only while their session's
// connection lives, and a crash of the server ends every connection, so what such a crash may
// lose was stale already, and the next login cleans what it left. A later commit that must last
// (a saved return) writes the server's log up to itself, and these commits with it.
void sinEsperarAlDisco(Database& db) {
    servidor(db).pg().exec("SET LOCAL synchronous_commit = off");
}

// The live sessions' numbers: those whose session lock a connection holds.
QString sesionesVivas() {
    return QStringLiteral(
               "SELECT objid::bigint FROM pg_locks WHERE locktype = 'advisory' AND classid = %1 "
               "AND objsubid = 2 AND granted AND database = "
               "(SELECT oid FROM pg_database WHERE datname = current_database())")
        .arg(kClaseSesion);
}

void soltarAviso(Database& db, const QString& clave) {
    Statement st = db.prepare("SELECT pg_advisory_unlock(?1)");
    st.bind(1, claveAviso(clave));
    st.run();
}

}  // namespace

void AbrirSesion(ServerDatabase& db) {
    // The session's row and the clean-up of those gone go in one commit, not waiting for the disk.
    Transaction t(db);
    sinEsperarAlDisco(db);
    db.prepare(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?1, ?2)")
                   .arg(n(tabla::Sesiones), n(col::Ses_Quien), n(col::Ses_Desde)))
        .bindAll(db.quien(), MarcaDeGuardado())
        .run();
    const std::int64_t id = db.lastInsertId();
    // A session lock: it outlives the transaction and ends with the connection.
    db.prepare("SELECT pg_advisory_lock(?1, ?2)").bindAll(kClaseSesion, id).run();
    // What sessions that are gone left noted: their holds ended with them. The live sessions are
    // read by each statement itself, after its snapshot: a row it sees was committed after its
    // session's lock was taken, so a desk logging in meanwhile keeps its row.
    const QString vivas = sesionesVivas();
    db.exec(
        QStringLiteral("DELETE FROM %1 WHERE %2 NOT IN (%5); DELETE FROM %3 WHERE %4 NOT IN (%5)")
            .arg(n(tabla::Tenencias), n(col::Ten_Sesion), n(tabla::Sesiones), n(col::Ses_ID), vivas)
            .toUtf8()
            .constData());
    t.commit();
    db.ponerSesion(id);
}

std::set<std::int64_t> SesionesVivas(Database& db) {
    std::set<std::int64_t> vivas;
    if (!db.esServidor()) return vivas;
    Statement st = db.prepare(sesionesVivas());
    while (st.step()) vivas.insert(st.integer(0));
    return vivas;
}

QString ClaveDeclaracion(std::int64_t idDeclaracion) {
    return QStringLiteral("declaracion:%1").arg(idDeclaracion);
}

QString ClaveNueva(const QString& cuit, const QString& anio, const QString& mes) {
    return QStringLiteral("nueva:%1:%2:%3").arg(cuit.trimmed(), anio.trimmed(), mes.trimmed());
}

QString PrefijoNuevas(const QString& cuit) {
    return QStringLiteral("nueva:%1:").arg(cuit.trimmed());
}

std::pair<QString, QString> PeriodoDeClaveNueva(const QString& clave) {
    const QStringList partes = clave.split(QLatin1Char(':'));
    if (partes.size() != 4 || partes[0] != QLatin1String("nueva")) return {};
    return {partes[2], partes[3]};
}

std::vector<QString> ClavesNotadas(Database& db, const QString& prefijo) {
    std::vector<QString> claves;
    if (!db.esServidor()) return claves;
    Statement st = db.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE substr(%1, 1, ?2) = ?1")
                                  .arg(n(col::Ten_Clave), n(tabla::Tenencias)));
    st.bindAll(prefijo, std::int64_t(prefijo.size()));
    while (st.step()) claves.push_back(st.text(0));
    return claves;
}

std::optional<Tenedor> Tener(Database& db, const QString& clave) {
    if (!db.esServidor()) return std::nullopt;
    if (servidor(db).tenidas().contains(clave)) return std::nullopt;
    Statement intento = db.prepare("SELECT pg_try_advisory_lock(?1)");
    intento.bind(1, claveAviso(clave));
    if (intento.step() && intento.integer(0) == 1) {
        servidor(db).tenidas().insert(clave);
        try {
            Transaction t(db);
            sinEsperarAlDisco(db);
            db.prepare(QStringLiteral("DELETE FROM %1 WHERE %2 = ?1")
                           .arg(n(tabla::Tenencias), n(col::Ten_Clave)))
                .bind(1, clave)
                .run();
            db.prepare(QStringLiteral("INSERT INTO %1 (%2, %3, %4) VALUES (?1, ?2, ?3)")
                           .arg(n(tabla::Tenencias), n(col::Ten_Clave), n(col::Ten_Sesion),
                                n(col::Ten_Desde)))
                .bindAll(clave, db.sesion(), MarcaDeGuardado())
                .run();
            t.commit();
        } catch (...) {
            // Not held without its row: nobody could tell who holds it, and nothing would
            // let it go.
            servidor(db).tenidas().remove(clave);
            try {
                soltarAviso(db, clave);
            } catch (const std::exception&) {
                // A connection gone has let its locks go already.
            }
            throw;
        }
        return std::nullopt;
    }
    Tenedor t;
    Statement st = db.prepare(
        QStringLiteral("SELECT s.%1, t.%2 FROM %3 t LEFT JOIN %4 s ON s.%5 = t.%6 WHERE t.%7 = ?1")
            .arg(n(col::Ses_Quien), n(col::Ten_Desde), n(tabla::Tenencias), n(tabla::Sesiones),
                 n(col::Ses_ID), n(col::Ten_Sesion), n(col::Ten_Clave)));
    st.bind(1, clave);
    if (st.step()) {
        t.quien = st.text(0);
        t.desde = LeerMarcaDeGuardado(st.text(1)).value_or(QDateTime());
    }
    // Taken a moment ago, its row not written yet.
    if (t.quien.isEmpty()) t.quien = QStringLiteral("otro usuario");
    if (!t.desde.isValid()) t.desde = Clock::instance().now();
    return t;
}

void Soltar(Database& db, const QString& clave) {
    if (!db.esServidor()) return;
    if (!servidor(db).tenidas().remove(clave)) return;
    {
        Transaction t(db);
        sinEsperarAlDisco(db);
        db.prepare(QStringLiteral("DELETE FROM %1 WHERE %2 = ?1 AND %3 = ?2")
                       .arg(n(tabla::Tenencias), n(col::Ten_Clave), n(col::Ten_Sesion)))
            .bindAll(clave, db.sesion())
            .run();
        t.commit();
    }
    soltarAviso(db, clave);
}

void TomarTurno(Database& db, const QString& clave) {
    if (!db.esServidor()) return;
    db.prepare("SELECT pg_advisory_xact_lock(?1)").bind(1, claveAviso(clave)).run();
}

Tenencia::~Tenencia() {
    if (!db_) return;
    try {
        Soltar(*db_, clave_);
    } catch (const std::exception&) {
        // A connection gone has let its locks go already.
    }
}

Tenencia::Tenencia(Tenencia&& otra) noexcept
    : db_(std::exchange(otra.db_, nullptr)), clave_(std::move(otra.clave_)) {}

Tenencia& Tenencia::operator=(Tenencia&& otra) noexcept {
    // The same hold taken again (Tener answers nothing for a key its connection holds): one
    // hold, kept, never let go by its own replacement.
    if (db_ && db_ == otra.db_ && clave_ == otra.clave_) {
        otra.db_ = nullptr;
        return *this;
    }
    if (this != &otra) {
        Tenencia vieja(std::move(*this));
        db_ = std::exchange(otra.db_, nullptr);
        clave_ = std::move(otra.clave_);
    }
    return *this;
}

QString DesdeCuando(const Tenedor& t) {
    return QStringLiteral("desde el %1 a las %2")
        .arg(t.desde.toString(QStringLiteral("dd/MM/yyyy")),
             t.desde.toString(QStringLiteral("hh:mm")));
}

QString TextoTenedor(const QString& que, const Tenedor& t) {
    return QStringLiteral("%1 está abierta para modificar por %2 %3.")
        .arg(que, t.quien, DesdeCuando(t));
}

}  // namespace orve
