#include "db/BasePropia.h"

#include <sqlite3.h>

#include <QStringList>
#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <tuple>
#include <vector>

#include "db/Columnas.h"
#include "db/Esquema.h"

namespace orve {
namespace {

// One row of sqlite_master; an automatic index has no SQL text (Null, told from an empty one).
struct Objeto {
    QString tipo, nombre, tabla, sql;
    bool sinSql = false;

    auto clave() const { return std::tie(tipo, nombre, tabla, sql, sinSql); }
    bool operator<(const Objeto& o) const { return clave() < o.clave(); }
    bool operator==(const Objeto& o) const { return clave() == o.clave(); }
};

using Esquema = std::vector<Objeto>;  // sorted

constexpr char kSecuencia[] = "sqlite_sequence";

Esquema leerEsquema(Database& db) {
    Esquema objetos;
    Statement st = db.prepare("SELECT type, name, tbl_name, sql FROM sqlite_master");
    while (st.step())
        objetos.push_back({st.text(0), st.text(1), st.text(2), st.text(3), st.isNull(3)});
    std::sort(objetos.begin(), objetos.end());
    return objetos;
}

// What the program writes at `version`, by each road a file can have come by: created at that
// version, or created at an older one and upgraded step by step. Today's steps make the roads
// alike; a later change to how a new file is made must not refuse the files upgraded before it.
std::vector<Esquema> esquemasDeLaVersion(int version) {
    std::vector<Esquema> caminos;
    for (int creada = version; creada >= 1; --creada) {
        const std::unique_ptr<Database> db = Database::openInMemory();
        CrearEsquema(*db, creada);
        if (creada < version) AplicarPasosEsquema(*db, creada, version);
        Esquema e = leerEsquema(*db);
        if (std::find(caminos.begin(), caminos.end(), e) == caminos.end())
            caminos.push_back(std::move(e));
    }
    return caminos;
}

const std::vector<Esquema>& esquemasPropios(int version) {
    static std::mutex cerrojo;
    static std::map<int, std::vector<Esquema>> cache;
    const std::lock_guard<std::mutex> guarda(cerrojo);
    auto it = cache.find(version);
    if (it == cache.end()) it = cache.emplace(version, esquemasDeLaVersion(version)).first;
    return it->second;
}

// `esquema` without its sqlite_sequence row, which a file may lack (the engine makes it with
// the first counter table) but never holds in another shape.
Esquema sinSecuencia(const Esquema& esquema, const Esquema& referencia) {
    Esquema resto;
    for (const Objeto& o : esquema) {
        const bool esSecuencia =
            o.nombre == QLatin1String(kSecuencia) &&
            std::find(referencia.begin(), referencia.end(), o) != referencia.end();
        if (!esSecuencia) resto.push_back(o);
    }
    return resto;
}

// The first object that tells the file from the closest road, for standard error.
QString diferencia(const Esquema& archivo, const Esquema& propio) {
    for (const Objeto& o : archivo)
        if (!std::binary_search(propio.begin(), propio.end(), o))
            return QStringLiteral("%1 %2 (%3) is not written by this program: %4")
                .arg(o.tipo, o.nombre, o.tabla, o.sql.left(200));
    for (const Objeto& o : propio)
        if (!std::binary_search(archivo.begin(), archivo.end(), o))
            return QStringLiteral("%1 %2 is missing").arg(o.tipo, o.nombre);
    return QStringLiteral("an object is there more than once");
}

[[noreturn]] void rechazar(BaseAjena::Motivo motivo, Database& db, const QString& detalle) {
    throw BaseAjena(motivo, (db.path() + QStringLiteral(": ") + detalle).toStdString());
}

QString entreComillas(const QString& nombre) {
    return QLatin1Char('"') + QString(nombre).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

// Columns whose boxes (and every other writer: the import takes its fields at these widths)
// hold fewer characters than kLargoTextoSinLimite. A name stands for its column in every table.
struct LargoDeCaja {
    const char* columna;
    int largo;
};

// The SQL function orve_hay_nulo(x, ...): 1 when a text or blob among its arguments holds a NUL
// anywhere in its stored bytes, 0 otherwise. One call per row, each value searched with memchr:
// the engine's own search (instr) once per column took half again as long as the whole reading
// of the texts.
void hayNulo(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    for (int i = 0; i < argc; ++i) {
        const int tipo = sqlite3_value_type(argv[i]);
        if (tipo != SQLITE_TEXT && tipo != SQLITE_BLOB) continue;
        const void* bytes = sqlite3_value_blob(argv[i]);
        const int n = sqlite3_value_bytes(argv[i]);
        if (bytes && n > 0 && std::memchr(bytes, 0, std::size_t(n))) {
            sqlite3_result_int(ctx, 1);
            return;
        }
    }
    sqlite3_result_int(ctx, 0);
}

// Registers orve_hay_nulo on the file's connection. Registered already (an earlier check on the
// same connection), the engine refuses to replace it while a statement runs (SQLITE_BUSY): the
// one there is this one.
void registrarHayNulo(Database& db) {
    const int rc = sqlite3_create_function(archivo(db).handle(), "orve_hay_nulo", -1,
                                           SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, hayNulo,
                                           nullptr, nullptr);
    if (rc != SQLITE_OK && rc != SQLITE_BUSY)
        throw DbError(db.path().toStdString() + ": cannot register orve_hay_nulo", rc);
}

}  // namespace

int LargoMaximoTexto(const QString& columna) {
    static const LargoDeCaja kLargos[] = {
        {col::Zup_Anio, 4}, {col::Zup_Mes, 2},          {col::Per_Anio, 4},
        {col::Per_Mes, 2},  {col::Per_Responsable, 50},
    };
    for (const LargoDeCaja& l : kLargos)
        if (columna.compare(QString::fromUtf8(l.columna), Qt::CaseInsensitive) == 0) return l.largo;
    return kLargoTextoSinLimite;
}

void ComprobarEsquemaPropio(Database& db, int version) {
    {
        // The program writes UTF-8 only; the length of a text is checked in bytes first.
        Statement st = db.prepare("PRAGMA encoding");
        const QString codificacion = st.step() ? st.text(0) : QString();
        if (codificacion != QLatin1String("UTF-8"))
            rechazar(BaseAjena::Motivo::Esquema, db, QStringLiteral("encoding ") + codificacion);
    }
    const Esquema archivo = leerEsquema(db);
    const std::vector<Esquema>& propios = esquemasPropios(version);
    for (const Esquema& propio : propios)
        if (sinSecuencia(archivo, propio) == sinSecuencia(propio, propio)) return;
    rechazar(BaseAjena::Motivo::Esquema, db,
             diferencia(sinSecuencia(archivo, propios.front()),
                        sinSecuencia(propios.front(), propios.front())));
}

void ComprobarTextosPropios(Database& db) {
    QStringList tablas;
    {
        Statement st = db.prepare(
            "SELECT name FROM sqlite_master WHERE type = 'table' AND substr(name, 1, 7) <> "
            "'sqlite_' "
            "ORDER BY name");
        while (st.step()) tablas << st.text(0);
    }
    for (const QString& t : tablas) ComprobarTextosPropios(db, t);
}

void ComprobarTextosPropios(Database& db, const QString& t) {
    QStringList columnas;
    {
        Statement st = db.prepare(QStringLiteral("PRAGMA table_info(%1)").arg(entreComillas(t)));
        // The text columns: a number column is read as a number wherever it is shown.
        while (st.step())
            if (st.text(2).contains(QLatin1String("TEXT"), Qt::CaseInsensitive))
                columnas << st.text(1);
    }
    // One statement per table, stopping at the first value too long or holding a NUL:
    // length() reads a blob's size without its bytes and counts a text's characters in one pass,
    // up to a NUL; orve_hay_nulo reads the stored bytes of the row's texts to their end.
    QStringList largas, valores;
    for (const QString& c : columnas) {
        largas << QStringLiteral("length(%1) > %2").arg(entreComillas(c)).arg(LargoMaximoTexto(c));
        valores << entreComillas(c);
    }
    if (largas.isEmpty()) return;
    registrarHayNulo(db);
    const QString conNulo =
        QStringLiteral("orve_hay_nulo(%1)").arg(valores.join(QStringLiteral(", ")));
    const QString larga = QStringLiteral("(%1)").arg(largas.join(QStringLiteral(" OR ")));
    Statement st = db.prepare(QStringLiteral("SELECT rowid, %2 FROM %1 WHERE %2 OR %3 LIMIT 1")
                                  .arg(entreComillas(t), larga, conNulo));
    if (!st.step()) return;
    // A value too long is refused for its length, whatever it holds.
    if (st.integer(1) != 0)
        rechazar(BaseAjena::Motivo::Texto, db,
                 QStringLiteral("%1, row %2: a value longer than its box lets anyone type")
                     .arg(t)
                     .arg(st.integer(0)));
    rechazar(BaseAjena::Motivo::TextoNulo, db,
             QStringLiteral("%1, row %2: a text holding a NUL").arg(t).arg(st.integer(0)));
}

void ComprobarContadores(Database& db) {
    QStringList tablas;
    bool hayContadores = false;
    {
        Statement st = db.prepare("SELECT name FROM sqlite_master WHERE type = 'table'");
        while (st.step()) {
            const QString t = st.text(0);
            if (t == QLatin1String(kSecuencia))
                hayContadores = true;
            else if (!t.startsWith(QLatin1String("sqlite_")))
                tablas << t;
        }
    }
    auto agotado = [&](const QString& sql, const QString& donde) {
        Statement st = db.prepare(sql);
        st.bind(1, std::int64_t(kContadorMaximo));
        if (st.step())
            rechazar(BaseAjena::Motivo::Contador, db,
                     QStringLiteral("%1: %2 is past %3")
                         .arg(donde, st.text(0))
                         .arg(qlonglong(kContadorMaximo)));
    };
    if (hayContadores)
        agotado(QStringLiteral("SELECT seq FROM %1 WHERE seq > ?1 LIMIT 1")
                    .arg(QLatin1String(kSecuencia)),
                QLatin1String(kSecuencia));
    // The largest row id is the last entry of the table's own tree: one look-up each.
    for (const QString& t : tablas)
        agotado(QStringLiteral("SELECT m FROM (SELECT max(rowid) AS m FROM %1) WHERE m > ?1")
                    .arg(entreComillas(t)),
                t);
}

void ComprobarBasePropia(Database& db) {
    ComprobarEsquemaPropio(db, LeerVersionEsquema(db));
    ComprobarTextosPropios(db);
}

}  // namespace orve
