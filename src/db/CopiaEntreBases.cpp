/*
 * Copies the program's data between an encrypted SQLite file and the PostgreSQL server schema, in
 * either direction, and refuses any copy whose row counts or amount sums differ afterwards. Toward
 * the server, both schemas must be at one version; exclusive access is taken inside one
 * transaction, the tables are emptied and refilled through COPY, the sequences are moved forward
 * and the counts compared before the commit. Toward a file, a repeatable-read snapshot is read
 * through a cursor into a temporary file, which is then compared, reopened, checked, synced and
 * renamed or linked into place. Amounts travel as integer ten-thousandths in the file and as exact
 * decimal text on the server. Refusals throw CopiaEntreBasesRechazada with a Motivo.
 */
#include "db/CopiaEntreBases.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "db/AccesoServidor.h"
#include "db/BasePropia.h"
#include "db/Columnas.h"
#include "db/Copias.h"
#include "db/Esquema.h"
#include "db/EsquemaServidor.h"
#include "db/PgDatabase.h"
#include "db/Semilla.h"
#include "db/SesionServidor.h"
#include "db/Versiones.h"
#include "domain/Importe.h"

namespace orve {
namespace {

using Motivo = MotivoCopiaEntreBases;
using Tablas = std::vector<TablaDelPrograma>;

// Rows read from the server at a time: the whole of a large table is never held in memory.
constexpr int kFilasPorLectura = 5000;

// Marked [[noreturn]], so a branch ending in it needs no return value.
[[noreturn]] void rechazar(Motivo motivo, const QString& texto) {
    throw CopiaEntreBasesRechazada(motivo, texto.toStdString());
}

// Gives the schema-qualified name, with both parts quoted, that every server statement here uses.
QString enServidor(const QString& tabla) {
    return quoteIdentifier(QString::fromUtf8(kEsquemaServidor)) + QLatin1Char('.') +
           quoteIdentifier(tabla);
}

// SQL handed to the server's C-string calls is UTF-8, which names such as Zup_Año need.
QByteArray sql(const QString& texto) {
    return texto.toUtf8();
}

// ---- What each side holds: rows and amounts, per table -------------------------------------

struct Cuentas {
    // The row count from count(*) on either side.
    std::int64_t filas = 0;
    // One per amount column, in the table's order: a column may add up to far more than one
    // Importe.
    std::vector<ImporteExacto> sumas;
};

// Keeps the table's column order. Both sides' Cuentas and comparar index their sums by this same
// list, so their positions line up.
std::vector<QString> columnasImporte(const TablaDelPrograma& t) {
    std::vector<QString> c;
    for (const auto& columna : t.columnas)
        if (columna.importe) c.push_back(columna.nombre);
    return c;
}

// Counts the rows, then adds every amount column while scanning the table. NULLs are skipped, as
// SQL's sum skips them, and a value that is not an integer throws. For example, rows holding 15000
// and NULL give a sum of Importe::desdeUnidades(15000).
Cuentas cuentasArchivo(Database& db, const TablaDelPrograma& t) {
    Cuentas c;
    {
        Statement st =
            db.prepare(QStringLiteral("SELECT count(*) FROM %1").arg(quoteIdentifier(t.nombre)));
        st.step();
        c.filas = st.integer(0);
    }
    const std::vector<QString> importes = columnasImporte(t);
    // Sized even when no amounts exist, so comparar's loop and this vector agree.
    c.sumas.assign(importes.size(), ImporteExacto());
    // A table without amount columns needs no second scan.
    if (importes.empty()) return c;
    QStringList lista;
    for (const QString& n : importes) lista << quoteIdentifier(n);
    // Added here, exactly: the engine's own sum stops at 64 bits.
    Statement st =
        db.prepare(QStringLiteral("SELECT %1 FROM %2")
                       .arg(lista.join(QStringLiteral(", ")), quoteIdentifier(t.nombre)));
    while (st.step())
        for (std::size_t i = 0; i < importes.size(); ++i) {
            const Valor v = st.valor(int(i));
            if (std::holds_alternative<std::monostate>(v)) continue;
            if (!std::holds_alternative<std::int64_t>(v))
                throw DbError(QStringLiteral("%1.%2 tiene un importe que no es un número")
                                  .arg(t.nombre, importes[i])
                                  .toStdString());
            c.sumas[i] += Importe::desdeUnidades(std::get<std::int64_t>(v));
        }
    return c;
}

// Gets the count and every sum in one query. coalesce makes an empty table's sum 0, like the file
// side's zero-initialised sums, and ::text hands the full decimal to importeExacto. The sums start
// at result column 1, after the count.
Cuentas cuentasServidor(PgDatabase& db, const TablaDelPrograma& t) {
    QStringList lista{QStringLiteral("count(*)")};
    const std::vector<QString> importes = columnasImporte(t);
    for (const QString& n : importes)
        lista << QStringLiteral("coalesce(sum(%1), 0)::text").arg(quoteIdentifier(n));
    PgResult r = db.prepare(QStringLiteral("SELECT %1 FROM %2")
                                .arg(lista.join(QStringLiteral(", ")), enServidor(t.nombre)))
                     .run();
    r.step();
    Cuentas c;
    c.filas = r.integer(0);
    for (std::size_t i = 0; i < importes.size(); ++i)
        c.sumas.push_back(r.importeExacto(int(i) + 1));
    return c;
}

// Throws Diferencia naming the first table and figure the two sides disagree on.
void comparar(const Tablas& tablas, const std::function<Cuentas(const TablaDelPrograma&)>& origen,
              const std::function<Cuentas(const TablaDelPrograma&)>& destino) {
    // The origin is counted before the destination for each table, and the first difference
    // refuses. Both callers run this before their commit, so a refusal comes before anything is
    // committed.
    for (const TablaDelPrograma& t : tablas) {
        const Cuentas a = origen(t);
        const Cuentas b = destino(t);
        if (a.filas != b.filas)
            rechazar(
                Motivo::Diferencia,
                QStringLiteral("La copia no coincide con el origen: la tabla %1 tiene %2 filas "
                               "en el origen y %3 en la copia. No se copió nada.")
                    .arg(t.nombre)
                    .arg(a.filas)
                    .arg(b.filas));
        const std::vector<QString> importes = columnasImporte(t);
        for (std::size_t i = 0; i < importes.size(); ++i)
            if (a.sumas[i] != b.sumas[i])
                rechazar(Motivo::Diferencia,
                         QStringLiteral("La copia no coincide con el origen: la suma de %1.%2 es "
                                        "%3 en el origen y %4 en la copia. No se copió nada.")
                             .arg(t.nombre, importes[i], a.sumas[i].texto(), b.sumas[i].texto()));
    }
}

// ---- The schema on each side ---------------------------------------------------------------

void comprobarVersionConocida(int version, const QString& quien) {
    // A version of 0 or less counts as no program schema; one above this build's VersionEsquema
    // counts as newer.
    if (version < 1)
        rechazar(Motivo::Ajena, QStringLiteral("%1 no tiene el esquema del programa.").arg(quien));
    if (version > VersionEsquema())
        rechazar(Motivo::Version,
                 QStringLiteral("%1 está en la versión %2 del esquema, más nueva que la %3 de este "
                                "programa.")
                     .arg(quien)
                     .arg(version)
                     .arg(VersionEsquema()));
}

void comprobarServidor(PgDatabase& db, int version) {
    try {
        // BaseAjena is turned into a refusal with the reason Ajena, so callers catch one exception
        // type.
        ComprobarEsquemaServidorPropio(db, version);
    } catch (const BaseAjena& e) {
        rechazar(Motivo::Ajena, QString::fromUtf8(e.what()));
    }
}

void comprobarArchivo(Database& db, int version) {
    try {
        // Same translation as comprobarServidor, for the file's schema.
        ComprobarEsquemaPropio(db, version);
    } catch (const BaseAjena& e) {
        rechazar(Motivo::Ajena, QString::fromUtf8(e.what()));
    }
}

// The desks connected now besides this connection, as the messages name them: "ana (mesa-3)
// desde el 15/12/2026 a las 10:42", oldest first. Their sessions' locks say they are there.
QStringList otrasMesasConectadas(PgDatabase& db) {
    // Finds the advisory locks held by other backends in this database under the session class
    // kClaseSesion, taken with the two-integer key form (objsubid 2). The lock's objid is matched
    // to Ses_ID, so each row is a connected session's desk and start time.
    PgResult r =
        db.prepare(
              QStringLiteral(
                  "SELECT s.%1, s.%2 FROM %3 s WHERE s.%4 IN (SELECT l.objid::bigint "
                  "FROM pg_locks l WHERE l.locktype = 'advisory' AND l.classid = $1::integer::oid "
                  "AND l.objsubid = 2 AND l.granted AND l.pid <> pg_backend_pid() "
                  "AND l.database = (SELECT oid FROM pg_database WHERE datname = "
                  "current_database())) ORDER BY s.%4")
                  .arg(quoteIdentifier(nombreSql(col::Ses_Quien)),
                       quoteIdentifier(nombreSql(col::Ses_Desde)),
                       enServidor(nombreSql(tabla::Sesiones)),
                       quoteIdentifier(nombreSql(col::Ses_ID))))
            .bind(1, std::int64_t(kClaseSesion))
            .run();
    QStringList mesas;
    while (r.step()) {
        // A Ses_Desde that does not parse gives an invalid date, and that desk is named without
        // the "since" part.
        const Tenedor t{r.text(0), LeerMarcaDeGuardado(r.text(1)).value_or(QDateTime())};
        mesas << (t.desde.isValid() ? t.quien + QLatin1Char(' ') + DesdeCuando(t) : t.quien);
    }
    return mesas;
}

// Refuses while another desk holds the server's access, naming the desks connected. Inside a
// transaction: the exclusive access, once taken, lasts until it ends.
void tomarAccesoExclusivo(PgDatabase& db, const QString& para) {
    // When access is refused and no session rows match, the refusal still happens, with the text
    // that names no desks.
    if (TomarAccesoExclusivo(db)) return;
    const QStringList mesas = otrasMesasConectadas(db);
    rechazar(
        Motivo::Ocupada,
        mesas.isEmpty()
            ? QStringLiteral("Hay mesas conectadas al servidor: ciérrelas antes de %1.").arg(para)
            : QStringLiteral("Hay mesas conectadas al servidor: %1. Ciérrelas antes de %2.")
                  .arg(mesas.join(QStringLiteral("; ")), para));
}

// Replacing the server's data writes its counters and reads its version row for update, which
// only the schema's owner may: a desk's role (a member of the program's) is told so before
// anything is done.
void comprobarDuenio(PgDatabase& db) {
    // pg_has_role with USAGE also accepts members of the owner's role. If no row comes back the
    // function returns without refusing, and the schema checks that follow in escribirEnServidor
    // still apply.
    PgResult r = db.prepare(
                       "SELECT pg_has_role(current_user, n.nspowner, 'USAGE'), current_user, "
                       "pg_get_userbyid(n.nspowner) FROM pg_namespace n WHERE n.nspname = $1")
                     .bind(1, QString::fromUtf8(kEsquemaServidor))
                     .run();
    if (!r.step() || r.text(0) == QLatin1String("t")) return;
    rechazar(Motivo::Permiso,
             QStringLiteral("una copia se restaura en el servidor sólo con el usuario dueño de sus "
                            "datos, %1 (el que los creó con orve-crear-base), y usted entró como "
                            "%2. Entre al programa con ese usuario del servidor (por ejemplo "
                            "postgresql://%1@servidor/orve) y vuelva a restaurarla.")
                 .arg(r.text(2), r.text(1)));
}

// The version row, held until the transaction ends: an upgrade waits for the copy.
int versionRetenida(PgDatabase& db) {
    // FOR UPDATE locks the version row for the rest of the transaction. When there is no row the
    // result is 0, which matches no checked version.
    PgResult r = db.prepare(QStringLiteral("SELECT version FROM %1 FOR UPDATE")
                                .arg(enServidor(QStringLiteral("version"))))
                     .run();
    return r.step() ? int(r.integer(0)) : 0;
}

// ---- File to server ---------------------------------------------------------------------

Valor alServidor(const TablaDelPrograma& t, std::size_t i, Valor v) {
    // Binary values are refused. An index past the listed columns is the keyless table's rowid,
    // and the message names it as such. A non-NULL amount becomes four-decimal text: 123456 units
    // becomes 12.3456.
    if (std::holds_alternative<QByteArray>(v))
        throw DbError(
            QStringLiteral("%1.%2 tiene un valor binario, que el programa no escribe")
                .arg(t.nombre, i < t.columnas.size() ? t.columnas[i].nombre : nombreSql(col::rowid))
                .toStdString());
    if (i >= t.columnas.size() || !t.columnas[i].importe ||
        std::holds_alternative<std::monostate>(v))
        return v;
    if (!std::holds_alternative<std::int64_t>(v))
        throw DbError(QStringLiteral("%1.%2 tiene un importe que no es un número")
                          .arg(t.nombre, t.columnas[i].nombre)
                          .toStdString());
    return Valor(Importe::desdeUnidades(std::get<std::int64_t>(v)).texto(4));
}

// Streams one table to the server through COPY FROM STDIN, one row at a time, in rowid order. For
// a keyless table the file's rowid goes into the server's fila column, so the rows' identity and
// order survive a round trip.
void copiarTablaAlServidor(Database& origen, PgDatabase& destino, const TablaDelPrograma& t) {
    QStringList columnas;
    QStringList lectura;
    for (const auto& c : t.columnas) {
        columnas << quoteIdentifier(c.nombre);
        lectura << quoteIdentifier(c.nombre);
    }
    if (t.sinClave()) {
        columnas << quoteIdentifier(nombreSql(col::fila));
        lectura << nombreSql(col::rowid);
    }
    const std::unique_ptr<PgCopy> copia =
        destino.copyIn(sql(QStringLiteral("COPY %1 (%2) FROM STDIN")
                               .arg(enServidor(t.nombre), columnas.join(QStringLiteral(", "))))
                           .constData());
    Statement st =
        origen.prepare(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid")
                           .arg(lectura.join(QStringLiteral(", ")), quoteIdentifier(t.nombre)));
    // One vector is reused for every row; its size is the number of columns read, rowid included.
    std::vector<Valor> fila(std::size_t(lectura.size()));
    while (st.step()) {
        for (std::size_t i = 0; i < fila.size(); ++i) fila[i] = alServidor(t, i, st.valor(int(i)));
        copia->row(fila);
    }
    copia->end();
}

// The highest id the file ever gave in each counter's table (an id is never given twice, even
// once its row is deleted).
std::map<QString, std::int64_t> secuenciasArchivo(Database& db) {
    // SQLite creates sqlite_sequence only for AUTOINCREMENT tables, so it may be missing; the map
    // is then empty and every counter is taken as 0.
    std::map<QString, std::int64_t> s;
    Statement existe =
        db.prepare("SELECT count(*) FROM sqlite_master WHERE name = 'sqlite_sequence'");
    if (!existe.step() || existe.integer(0) == 0) return s;
    Statement st = db.prepare("SELECT name, seq FROM sqlite_sequence");
    while (st.step()) s[st.text(0)] = st.integer(1);
    return s;
}

// The tables a new schema is seeded in: the copy replaces their rows by the origin's.
// Writes the file's rows into the server's schema, replacing its rows, in one transaction.
// `reemplazar` false refuses a schema that holds anything but seed rows.
void escribirEnServidor(Database& origen, PgDatabase& destino, bool reemplazar,
                        const OpcionesCopiaEntreBases& opciones) {
    // Before the transaction opens, the file's version must be known to this build, its schema
    // must be the program's, and the server must hold the schema at that same version.
    const int version = LeerVersionEsquema(origen);
    comprobarVersionConocida(version, QStringLiteral("El archivo"));
    comprobarArchivo(origen, version);
    const int enDestino = LeerVersionServidor(destino);
    if (enDestino == 0)
        rechazar(Motivo::Ajena,
                 QStringLiteral("El servidor no tiene el esquema del programa: créelo con "
                                "orve-crear-base --servidor."));
    if (enDestino != version)
        rechazar(Motivo::Version,
                 QStringLiteral("El servidor está en la versión %1 del esquema y los datos a "
                                "copiar en la %2: deben estar en la misma.")
                     .arg(enDestino)
                     .arg(version));
    comprobarServidor(destino, version);

    const Tablas tablas = TablasDelPrograma(version);
    // Held until the function returns, around every read of origen below.
    const copias::LecturaFija lectura(origen);
    // Everything from here to tx.commit() runs in this one server transaction.
    PgTransaction tx(destino);
    // Taken inside the transaction, so the access lasts until it ends.
    tomarAccesoExclusivo(destino, QStringLiteral("reemplazar sus datos"));
    // Read again under the row lock, which catches an upgrade made after LeerVersionServidor.
    if (versionRetenida(destino) != version)
        rechazar(Motivo::Version,
                 QStringLiteral("El esquema del servidor cambió de versión mientras se copiaba."));
    // Without reemplazar, any table other than the seeded ones that holds a row refuses the copy.
    // Seeded tables are skipped because a new schema already holds their seed rows, which the
    // DELETE below replaces.
    if (!reemplazar)
        for (const TablaDelPrograma& t : tablas) {
            if (TablaSembrada(t.nombre)) continue;
            PgResult r = destino
                             .prepare(QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1)")
                                          .arg(enServidor(t.nombre)))
                             .run();
            if (r.step() && r.text(0) == QLatin1String("t"))
                rechazar(Motivo::NoVacia,
                         QStringLiteral("El servidor ya tiene datos (tabla %1): los datos de un "
                                        "archivo se copian solo a un esquema recién creado.")
                             .arg(t.nombre));
        }
    // Every table is emptied before any is filled.
    for (const TablaDelPrograma& t : tablas)
        destino.exec(sql(QStringLiteral("DELETE FROM %1").arg(enServidor(t.nombre))).constData());
    for (const TablaDelPrograma& t : tablas) copiarTablaAlServidor(origen, destino, t);
    const std::map<QString, std::int64_t> secuencias = secuenciasArchivo(origen);
    // Sets each identity sequence to v, the greatest of the server's max id, the file's
    // sqlite_sequence value and, for Sesiones only, the sequence's own last value. The CASE
    // without an ELSE yields NULL, which greatest ignores. With v ≥ 1, setval(v, true) makes the
    // next id v+1; with v of 0, setval(1, false) makes the next id 1. For example, a max of 40 and
    // a file counter of 57 give a next id of 58. Keyless tables pass 0.
    for (const TablaDelPrograma& t : tablas) {
        if (t.identidad.isEmpty()) continue;
        const auto s = secuencias.find(t.nombre);
        // The highest id given is the sequence's last value, so that it reads back as such. A
        // session's number never goes back: the desk restoring keeps its session, whose lock a
        // new desk given the same number would wait on.
        const bool soloAdelante = t.nombre == QLatin1String(tabla::Sesiones);
        destino
            .prepare(QStringLiteral("SELECT CASE WHEN v >= 1 THEN setval(s, v, true) "
                                    "ELSE setval(s, 1, false) END "
                                    "FROM (SELECT s, greatest(coalesce((SELECT max(%1) FROM %2), "
                                    "0), $3, CASE WHEN $4::bigint = 1 THEN "
                                    "coalesce(pg_sequence_last_value(s::regclass), 0) END) AS v "
                                    "FROM (SELECT pg_get_serial_sequence($1, $2) AS s) q) x")
                         .arg(quoteIdentifier(t.identidad), enServidor(t.nombre)))
            .bindAll(enServidor(t.nombre), t.identidad,
                     s == secuencias.end() || t.sinClave() ? std::int64_t(0) : s->second,
                     soloAdelante)
            .run();
    }
    // Called inside the transaction, after every write and before the counts.
    if (opciones.antesDeComparar) opciones.antesDeComparar();
    // Runs before the commit, so a difference leaves the server's data as it was before the copy.
    comparar(
        tablas, [&](const TablaDelPrograma& t) { return cuentasArchivo(origen, t); },
        [&](const TablaDelPrograma& t) { return cuentasServidor(destino, t); });
    tx.commit();
}

// ---- Server to file ---------------------------------------------------------------------

Valor alArchivo(const TablaDelPrograma& t, std::size_t i, PgResult& r) {
    // A NULL stays empty, and an amount becomes integer units. A value the file cannot hold, which
    // importe reports with ServerError, becomes a DbError naming the table, column and text.
    if (r.isNull(int(i))) return Valor();
    if (i >= t.columnas.size() || !t.columnas[i].importe) return r.valor(int(i));
    try {
        return Valor(r.importe(int(i)).unidades());
    } catch (const ServerError&) {
        throw DbError(QStringLiteral("%1.%2 tiene un importe que el archivo no puede guardar: %3")
                          .arg(t.nombre, t.columnas[i].nombre, r.text(int(i)))
                          .toStdString());
    }
}

// Reads one server table through a cursor, kFilasPorLectura rows at a time, and inserts each row
// into the file with one prepared statement. DECLARE without HOLD needs an open transaction on
// origen, which escribirArchivo provides. Rows are ordered by the identity column, or else the
// first column. A keyless table's fila goes back into rowid.
void copiarTablaAlArchivo(PgDatabase& origen, Database& destino, const TablaDelPrograma& t) {
    QStringList lectura;
    QStringList columnas;
    QStringList marcas;
    for (const auto& c : t.columnas) {
        lectura << quoteIdentifier(c.nombre);
        columnas << quoteIdentifier(c.nombre);
    }
    if (t.sinClave()) {
        lectura << quoteIdentifier(nombreSql(col::fila));
        columnas << nombreSql(col::rowid);
    }
    // The placeholders ?1..?n are numbered to match bind(i + 1) below.
    for (int i = 1; i <= columnas.size(); ++i) marcas << QStringLiteral("?%1").arg(i);
    const QString orden =
        quoteIdentifier(t.identidad.isEmpty() ? t.columnas.front().nombre : t.identidad);
    origen.exec(sql(QStringLiteral("DECLARE lectura NO SCROLL CURSOR FOR SELECT %1 FROM %2 "
                                   "ORDER BY %3")
                        .arg(lectura.join(QStringLiteral(", ")), enServidor(t.nombre), orden))
                    .constData());
    Statement st =
        destino.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(quoteIdentifier(t.nombre), columnas.join(QStringLiteral(", ")),
                                 marcas.join(QStringLiteral(", "))));
    for (;;) {
        PgResult r =
            origen.prepare(QStringLiteral("FETCH %1 FROM lectura").arg(kFilasPorLectura)).run();
        // An empty FETCH means the cursor is exhausted.
        if (r.rowCount() == 0) break;
        while (r.step()) {
            for (int i = 0; i < columnas.size(); ++i)
                st.bind(i + 1, alArchivo(t, std::size_t(i), r));
            st.run();
            // reset lets the same prepared INSERT take the next row.
            st.reset();
        }
    }
    // Closed so that the next table can declare a cursor with the same name.
    origen.exec("CLOSE lectura");
}

// The file's record of the highest id given is carried from the server's sequences, so an id the
// server gave and a desk deleted is not given again by the file.
void secuenciasAlArchivo(PgDatabase& origen, Database& destino, const Tablas& tablas) {
    for (const TablaDelPrograma& t : tablas) {
        // Skips keyless tables, and sequences with no last value because they never gave an id.
        if (t.identidad.isEmpty() || t.sinClave()) continue;
        PgResult r = origen
                         .prepare(
                             "SELECT pg_sequence_last_value("
                             "pg_get_serial_sequence($1, $2)::regclass)")
                         .bindAll(enServidor(t.nombre), t.identidad)
                         .run();
        if (!r.step() || r.isNull(0)) continue;
        const std::int64_t ultimo = r.integer(0);
        Statement hay = destino.prepare("SELECT seq FROM sqlite_sequence WHERE name = ?1");
        hay.bindAll(t.nombre);
        if (hay.step()) {
            // The counter is only raised, never lowered. The inserted rows have already set it to
            // the highest id copied; a server last value of 60, whose row was deleted, raises a
            // counter of 58 to 60.
            if (hay.integer(0) >= ultimo) continue;
            Statement st = destino.prepare("UPDATE sqlite_sequence SET seq = ?2 WHERE name = ?1");
            st.bindAll(t.nombre, ultimo).run();
        } else {
            Statement st =
                destino.prepare("INSERT INTO sqlite_sequence (name, seq) VALUES (?1, ?2)");
            st.bindAll(t.nombre, ultimo).run();
        }
    }
}

// Writes the server's data to `ruta`; `reemplazar` lets it take the place of a file there.
void escribirArchivo(PgDatabase& origen, const QString& ruta, const QString& clave, bool reemplazar,
                     const OpcionesCopiaEntreBases& opciones) {
    const QFileInfo info(ruta);
    // Without reemplazar, an existing path or a dangling link refuses the copy before anything is
    // read.
    if (!reemplazar && (info.exists() || info.isSymLink()))
        rechazar(Motivo::Existe, QStringLiteral("%1 ya existe; no se modifica.").arg(ruta));
    const int version = LeerVersionServidor(origen);
    comprobarVersionConocida(version, QStringLiteral("El servidor"));
    comprobarServidor(origen, version);
    const Tablas tablas = TablasDelPrograma(version);

    // Everything is written under this name and reaches ruta only at the end.
    const QString temporal = copias::NombreTemporal(ruta, "servidor");
    try {
        {
            PgTransaction lectura(origen);
            // Must be the transaction's first statement. The repeatable-read snapshot makes every
            // table, and cuentasServidor's counts, see one state of the server.
            origen.exec("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ, READ ONLY");
            PgResult v = origen
                             .prepare(QStringLiteral("SELECT version FROM %1")
                                          .arg(enServidor(QStringLiteral("version"))))
                             .run();
            // Checked again inside the snapshot, since the version may have changed after the
            // first read.
            if (!v.step() || v.integer(0) != version)
                rechazar(Motivo::Version,
                         QStringLiteral("El esquema del servidor cambió de versión mientras se "
                                        "copiaba."));
            const std::unique_ptr<Database> destino = Database::create(temporal, clave);
            // All writes to the new file are committed together after the comparison.
            Transaction tx(*destino);
            CrearEsquema(*destino, version);
            for (const TablaDelPrograma& t : tablas) {
                if (opciones.antesDeLeer) opciones.antesDeLeer(t.nombre);
                copiarTablaAlArchivo(origen, *destino, t);
            }
            secuenciasAlArchivo(origen, *destino, tablas);
            comparar(
                tablas, [&](const TablaDelPrograma& t) { return cuentasServidor(origen, t); },
                [&](const TablaDelPrograma& t) { return cuentasArchivo(*destino, t); });
            tx.commit();
        }
        {
            // A file backup's checks, on the file as written, in the format it was written in.
            const std::unique_ptr<Database> escrita =
                Database::openIn(temporal, clave, CipherFormat::Program);
            copias::ComprobarCopia(*escrita);
        }
        // Synced before it takes the name, so ruta never names data that has not reached the disk.
        if (!copias::Sincronizar(temporal))
            throw DbError(
                QStringLiteral("%1: no se pudo escribir en el disco").arg(ruta).toStdString());
        const QByteArray desde = QFile::encodeName(temporal), hacia = QFile::encodeName(ruta);
        // rename replaces ruta in one step. link fails if ruta exists, and only after a successful
        // link is the temporary name removed.
        if (reemplazar) {
            if (::rename(desde.constData(), hacia.constData()) != 0)
                throw DbError(QStringLiteral("%1: no se pudo escribir").arg(ruta).toStdString());
        } else {
            // A link never replaces a file that appeared meanwhile.
            if (::link(desde.constData(), hacia.constData()) != 0)
                rechazar(Motivo::Existe, QStringLiteral("%1 ya existe; no se modifica.").arg(ruta));
            ::unlink(desde.constData());
        }
    } catch (...) {
        // Any failure removes the temporary file and its journal, then rethrows.
        copias::BorrarConJournal(temporal);
        throw;
    }
    // Syncs the folder so the new name itself is kept.
    copias::Sincronizar(info.absolutePath());
}

void comprobarAccesoExclusivo(PgDatabase& db) {
    // A transaction used only to test the access, which ends with it; escribirEnServidor takes the
    // access again for the real copy.
    PgTransaction prueba(db);
    tomarAccesoExclusivo(db, QStringLiteral("restaurar una copia"));
}

}  // namespace

void CopiarArchivoAServidor(Database& origen, PgDatabase& destino,
                            const OpcionesCopiaEntreBases& opciones) {
    // reemplazar false: a server holding data outside the seeded tables refuses.
    escribirEnServidor(origen, destino, false, opciones);
}

void CopiarServidorAArchivo(PgDatabase& origen, const QString& ruta, const QString& clave,
                            const OpcionesCopiaEntreBases& opciones) {
    // reemplazar false: an existing file at ruta refuses.
    escribirArchivo(origen, ruta, clave, false, opciones);
}

void CopiaDeServidor(PgDatabase& db, const QString& ruta, const QString& clave,
                     const OpcionesCopiaEntreBases& opciones) {
    // reemplazar true: the file at ruta is replaced by rename.
    escribirArchivo(db, ruta, clave, true, opciones);
}

void RestaurarEnServidor(PgDatabase& db, const QString& rutaCopia, const QString& clave,
                         const OpcionesCopiaEntreBases& opciones) {
    // Before the checks, which take a while on a large copy: a user who may not restore, and
    // desks at work, refuse it at once.
    comprobarDuenio(db);
    comprobarAccesoExclusivo(db);
    copias::ComprobarArchivoCopia(QString(), rutaCopia);
    // The chosen file is never opened itself: a copy of it, private to this process, is checked
    // and read.
    QTemporaryDir carpeta;
    if (!carpeta.isValid())
        throw copias::CopiaRechazada(copias::Motivo::Escritura,
                                     carpeta.errorString().toStdString());
    // QTemporaryDir removes the folder, and this copy with it, when carpeta goes out of scope.
    const QString privada = carpeta.filePath(QStringLiteral("copia.db"));
    if (!QFile::copy(rutaCopia, privada))
        throw copias::CopiaRechazada(
            copias::Motivo::Escritura,
            (rutaCopia + QStringLiteral(": no se pudo leer")).toStdString());
    // Readable and writable by the owner only.
    QFile::setPermissions(privada, QFile::ReadOwner | QFile::WriteOwner);
    std::unique_ptr<Database> copia;
    try {
        // Any failure to open is reported as a wrong-password (Clave) refusal, with the library's
        // message.
        copia = Database::open(privada, clave);
    } catch (const DbError& e) {
        throw copias::CopiaRechazada(
            copias::Motivo::Clave,
            (rutaCopia + QStringLiteral(": ") + QString::fromUtf8(e.what())).toStdString());
    }
    // The copy is checked in full before the server is touched, then written over the server's
    // data with reemplazar true.
    copias::ComprobarCopia(*copia);
    escribirEnServidor(*copia, db, true, opciones);
}

}  // namespace orve
