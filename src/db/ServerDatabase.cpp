/*
 * Runs the program's statements, written for the file driver, on a PostgreSQL server through
 * libpq. TraducirParaServidor splits a statement into pieces with trocear, quotes schema names in
 * their exact spelling from nombresDelEsquema, turns ? parameters into $N, rewrites IS and rowid,
 * and may append RETURNING. ServerDatabase::preparada translates, prepares and describes each text
 * once per connection, keyed by the text as written. ServerStatement binds values as text, runs on
 * its first step, reads rows from the whole result, turns numeric into Importe units, and reports
 * the id and count through anotar. CargaServidor gathers rows in COPY text form and sends each
 * batch inside a savepoint, falling back to one INSERT per row.
 */
#include "db/ServerDatabase.h"

#include <libpq-fe.h>

#include <QRegularExpression>
#include <QSet>
#include <optional>
#include <stdexcept>

#include "db/Esquema.h"
#include "db/EsquemaServidor.h"
#include "domain/Importe.h"

namespace orve {
namespace {

// Type OIDs of bool and numeric in PostgreSQL's catalog, compared with the types the server
// describes for parameters and reports for result columns.
constexpr Oid kOidBool = 16;
constexpr Oid kOidNumeric = 1700;

// The program's schema as the driver needs it: every table and column name by its folded
// spelling, and the counter column of each table that has one.
struct NombresDelEsquema {
    QHash<QString, QString> exactos;     // folded -> exact spelling (a table's, else a column's)
    QHash<QString, QString> contadores;  // folded table name -> its counter column
    QHash<QString, QHash<QString, QString>> columnas;  // folded table -> folded -> exact
};

// Built on the first call, as a function-local static, from the current schema version's tables.
// Every later call returns that same object, so the schema is read only once.
const NombresDelEsquema& nombresDelEsquema() {
    static const NombresDelEsquema nombres = [] {
        NombresDelEsquema n;
        const std::vector<TablaDelPrograma> tablas = TablasDelPrograma(VersionEsquema());
        for (const TablaDelPrograma& t : tablas) {
            QHash<QString, QString>& columnas = n.columnas[t.nombre.toLower()];
            for (const TablaDelPrograma::Columna& c : t.columnas) {
                n.exactos.insert(c.nombre.toLower(), c.nombre);
                columnas.insert(c.nombre.toLower(), c.nombre);
            }
            // A counter is recorded only for a table with an identity column and a key. Other
            // tables fall back to "fila" when rowid is translated.
            if (!t.identidad.isEmpty() && !t.sinClave())
                n.contadores.insert(t.nombre.toLower(), t.identidad);
        }
        // A table's spelling wins over a column's of the same name.
        for (const TablaDelPrograma& t : tablas) n.exactos.insert(t.nombre.toLower(), t.nombre);
        return n;
    }();
    return nombres;
}

// A name starts with a letter or '_' and may go on with letters, digits, '_' and '$'. So "a1$" is
// a single name, while "1a" starts as a number.
bool empiezaNombre(QChar c) {
    return c.isLetter() || c == QLatin1Char('_');
}

bool sigueNombre(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// The Importe units of a numeric's text ("-12.3400" -> -123400).
std::int64_t unidadesDeDecimal(const char* texto) {
    // The text is read with '.' as the decimal point and no group separator. When it cannot be
    // read as an Importe, ServerError is thrown quoting the text.
    const std::optional<Importe> v =
        Importe::leer(QString::fromLatin1(texto), QLatin1Char('.'), QChar());
    if (!v)
        throw ServerError(
            ("El servidor devolvió un importe que no cabe: " + std::string(texto)).c_str(), {});
    return v->unidades();
}

// Owns a PGresult and clears it on scope exit. This includes the exit through throwServerError,
// which reads the message before the result is freed.
struct ResultadoPropio {
    PGresult* res = nullptr;
    ~ResultadoPropio() { PQclear(res); }
};

// One prepared statement run on the server; its rows are read from the whole result.
class ServerStatement final : public StatementBackend {
  public:
    // There is one slot per parameter the server described, and each slot starts empty, which is
    // sent as Null.
    ServerStatement(ServerDatabase& db, std::shared_ptr<const ServerDatabase::Preparada> p)
        : db_(db), p_(std::move(p)), valores_(p_->tipos.size()) {}
    ~ServerStatement() override { PQclear(res_); }

    // Each value becomes the text libpq sends. An int64 bound to a numeric parameter is taken as
    // Importe units: 12345 is sent as its Importe text with four decimals (1.2345). Any other
    // int64 is sent as plain digits.
    void bind(int index, const Valor& valor) override {
        std::optional<QByteArray>& v = valor_(index);
        if (std::holds_alternative<std::monostate>(valor)) {
            v.reset();
        } else if (const auto* n = std::get_if<std::int64_t>(&valor)) {
            v = tipo(index) == kOidNumeric ? Importe::desdeUnidades(*n).texto(4).toLatin1()
                                           : QByteArray::number(qlonglong(*n));
        } else if (const auto* s = std::get_if<QString>(&valor)) {
            v = s->toUtf8();
        } else if (const auto* b = std::get_if<QByteArray>(&valor)) {
            // The program keeps no binary values in its tables; a bytea would be hex text.
            v = QByteArray("\\x") + b->toHex();
        }
    }
    // An Importe bound to a parameter that is not numeric is sent as its raw unit count.
    void bind(int index, const Importe& importe) override {
        valor_(index) = tipo(index) == kOidNumeric
                            ? importe.texto(4).toLatin1()
                            : QByteArray::number(qlonglong(importe.unidades()));
    }
    // The first step runs the statement; the row cursor then walks the held result. fila_ starts
    // at -1, so three rows give true, true, true, false. A statement given RETURNING for its
    // counter shows no rows; its id goes to lastInsertId instead.
    bool step() override {
        if (!res_) ejecutar();
        if (fila_ + 1 >= PQntuples(res_) || p_->devuelveId) return false;
        ++fila_;
        return true;
    }
    // Clears both the result and every bound value. The next step runs the statement again, so
    // every parameter must be bound again; insertarFila does this.
    void reset() override {
        PQclear(res_);
        res_ = nullptr;
        fila_ = -1;
        for (std::optional<QByteArray>& v : valores_) v.reset();
    }
    int columnCount() const override { return res_ ? PQnfields(res_) : 0; }
    QString columnName(int i) const override {
        return res_ ? QString::fromUtf8(PQfname(res_, i)) : QString();
    }
    // A value also reads as Null when there is no current row or the column is out of range.
    // Reading before the first step, or after the last row, therefore gives an empty text, 0 or a
    // Null Valor.
    bool isNull(int i) const override { return !enFila(i) || PQgetisnull(res_, fila_, i) == 1; }
    // Numeric and bool columns come back as the text of their integer: "12.3400" reads as
    // "123400", and t reads as "1".
    QString text(int i) const override {
        if (isNull(i)) return QString();
        const Oid t = PQftype(res_, i);
        if (t == kOidNumeric || t == kOidBool) return QString::number(integer(i));
        return QString::fromUtf8(PQgetvalue(res_, fila_, i), PQgetlength(res_, fila_, i));
    }
    std::int64_t integer(int i) const override {
        if (isNull(i)) return 0;
        const char* v = PQgetvalue(res_, fila_, i);
        switch (PQftype(res_, i)) {
            case kOidNumeric:
                return unidadesDeDecimal(v);
            case kOidBool:
                return v[0] == 't' ? 1 : 0;
            default: {
                // As the file reads a text as a number: its leading digits, else 0.
                bool ok = false;
                const qlonglong n = QByteArray(v).toLongLong(&ok);
                return ok ? n : 0;
            }
        }
    }
    Importe importe(int i) const override {
        if (isNull(i)) return Importe();
        return Importe::desdeUnidades(integer(i));
    }
    // int8, int2, int4, numeric and bool become integers, numeric as Importe units. Any other
    // type, such as a date, comes back as the server's text.
    Valor valor(int i) const override {
        if (isNull(i)) return Valor();
        switch (PQftype(res_, i)) {
            case 20:  // int8
            case 21:  // int2
            case 23:  // int4
            case kOidNumeric:
            case kOidBool:
                return Valor(integer(i));
            default:
                return Valor(text(i));
        }
    }

  private:
    // Parameters are numbered from 1. An index of 0, or one past the described count, throws
    // DbError.
    std::optional<QByteArray>& valor_(int index) {
        if (index < 1 || std::size_t(index) > valores_.size())
            throw DbError("bind: no such parameter");
        return valores_[std::size_t(index) - 1];
    }
    Oid tipo(int index) const { return p_->tipos[std::size_t(index) - 1]; }
    bool enFila(int i) const {
        return res_ && fila_ >= 0 && fila_ < PQntuples(res_) && i >= 0 && i < PQnfields(res_);
    }
    // Every parameter is sent in text format, and text results are requested. An empty slot
    // becomes a null pointer, which libpq sends as SQL Null.
    void ejecutar() {
        std::vector<const char*> valores(valores_.size());
        std::vector<int> largos(valores_.size());
        for (std::size_t i = 0; i < valores_.size(); ++i) {
            // A bound empty text is an empty text, not Null: constData() of it is "".
            valores[i] = valores_[i] ? valores_[i]->constData() : nullptr;
            largos[i] = valores_[i] ? int(valores_[i]->size()) : 0;
        }
        pg_conn* conn = db_.pg().handle();
        res_ = PQexecPrepared(conn, p_->nombre.constData(), int(valores.size()), valores.data(),
                              largos.data(), nullptr, 0);
        // A missing result is handled like a fatal status.
        const ExecStatusType estado = res_ ? PQresultStatus(res_) : PGRES_FATAL_ERROR;
        if (estado != PGRES_COMMAND_OK && estado != PGRES_TUPLES_OK) {
            // The failed result is handed to ResultadoPropio, so it is freed once the error is
            // thrown. res_ is cleared so neither the destructor nor a later reset clears it a
            // second time.
            ResultadoPropio fallido{res_};
            res_ = nullptr;
            throwServerError(conn, fallido.res, "El servidor rechazó la instrucción");
        }
        std::optional<std::int64_t> id;
        // The id is read from the last row's first column, which is the RETURNING counter. Without
        // RETURNING, id stays empty, and anotar keeps the earlier lastInsertId.
        if (p_->devuelveId && PQntuples(res_) > 0)
            id = QByteArray(PQgetvalue(res_, PQntuples(res_) - 1, 0)).toLongLong();
        // PQcmdTuples is empty for commands that report no count, so changes() becomes 0 for them.
        db_.anotar(id, QByteArray(PQcmdTuples(res_)).toInt());
        fila_ = -1;
    }

    ServerDatabase& db_;
    std::shared_ptr<const ServerDatabase::Preparada> p_;
    std::vector<std::optional<QByteArray>> valores_;
    PGresult* res_ = nullptr;
    int fila_ = -1;
};

}  // namespace

namespace {

// A piece of a statement's text.
struct Pieza {
    // Nombre is a bare word that may be a schema name or a keyword. Parametro is a ? with its
    // resolved number. Otra is everything passed through untouched: literals, quoted names,
    // comments, numbers, punctuation and blanks.
    enum Tipo { Nombre, Parametro, Otra } tipo = Otra;
    QString texto;    // as written (a parameter: its number)
    QString plegado;  // a name folded
};

// Consecutive Otra text merges into one piece. A quote with no closing partner takes the rest of
// the text. A bare ? gets one more than the highest number seen so far, so "?2, ?, ?1" numbers as
// 2, 3, 1.
std::vector<Pieza> trocear(const QString& in) {
    std::vector<Pieza> piezas;
    int mayorParametro = 0;
    const auto otra = [&piezas](const QString& t) {
        if (!piezas.empty() && piezas.back().tipo == Pieza::Otra)
            piezas.back().texto += t;
        else
            piezas.push_back({Pieza::Otra, t, {}});
    };
    for (qsizetype i = 0; i < in.size();) {
        const QChar c = in[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A literal or a quoted name, as written; a doubled quote stays inside it.
            qsizetype j = i + 1;
            while (j < in.size()) {
                if (in[j] == c) {
                    if (j + 1 < in.size() && in[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            otra(in.mid(i, j + 1 - i));
            i = j + 1;
        } else if (c == QLatin1Char('-') && i + 1 < in.size() && in[i + 1] == QLatin1Char('-')) {
            // A "--" comment runs up to the newline. The newline is left for the next piece, so
            // the line break survives in the output.
            const qsizetype fin = in.indexOf(QLatin1Char('\n'), i);
            const qsizetype j = fin < 0 ? in.size() : fin;
            otra(in.mid(i, j - i));
            i = j;
        } else if (c == QLatin1Char('?')) {
            qsizetype j = i + 1;
            while (j < in.size() && in[j].isDigit()) ++j;
            const int n = j > i + 1 ? in.mid(i + 1, j - i - 1).toInt() : mayorParametro + 1;
            mayorParametro = std::max(mayorParametro, n);
            piezas.push_back({Pieza::Parametro, QString::number(n), {}});
            i = j;
        } else if (empiezaNombre(c)) {
            qsizetype j = i + 1;
            while (j < in.size() && sigueNombre(in[j])) ++j;
            const QString palabra = in.mid(i, j - i);
            piezas.push_back({Pieza::Nombre, palabra, palabra.toLower()});
            i = j;
        } else if (c.isDigit()) {
            // A number, with any letters glued to it (1e5), is no name.
            qsizetype j = i + 1;
            while (j < in.size() && sigueNombre(in[j])) ++j;
            otra(in.mid(i, j - i));
            i = j;
        } else {
            otra(QString(c));
            ++i;
        }
    }
    return piezas;
}

// Words that may follow IS or IS NOT in the server's own syntax. After these, IS is left as
// written.
bool esPalabraDeIs(const QString& p) {
    return p == QLatin1String("null") || p == QLatin1String("distinct") ||
           p == QLatin1String("true") || p == QLatin1String("false") ||
           p == QLatin1String("unknown") || p == QLatin1String("not");
}

// The next name after piece i, skipping blanks only; -1 when something else comes first.
int nombreSiguiente(const std::vector<Pieza>& piezas, std::size_t i) {
    for (std::size_t k = i + 1; k < piezas.size(); ++k) {
        if (piezas[k].tipo == Pieza::Nombre) return int(k);
        if (piezas[k].tipo != Pieza::Otra || !piezas[k].texto.trimmed().isEmpty()) return -1;
    }
    return -1;
}

// Whether piece i is a name right after "<name>." (a qualified column); its qualifier in `q`.
bool calificado(const std::vector<Pieza>& piezas, std::size_t i, QString* q) {
    // A dot counts only when it is its own piece, written tight. "z.codigo" is qualified, but in
    // "z . codigo" the blanks merge into the dot's piece, so it is not.
    if (i < 2 || piezas[i - 1].tipo != Pieza::Otra || piezas[i - 1].texto != QLatin1String(".") ||
        piezas[i - 2].tipo != Pieza::Nombre)
        return false;
    *q = piezas[i - 2].plegado;
    return true;
}

}  // namespace

// Works in two passes over the pieces. The first collects the tables the statement names, with
// their aliases. The second writes the server's text, resolving each name against those tables.
TextoServidor TraducirParaServidor(const QByteArray& sql, bool conId) {
    const NombresDelEsquema& nombres = nombresDelEsquema();
    std::vector<Pieza> piezas = trocear(QString::fromUtf8(sql));

    // The statement's tables, and the alias each goes by ("FROM Form_Zup3 z").
    static const QSet<QString> noAlias = {
        QStringLiteral("where"),   QStringLiteral("join"),    QStringLiteral("left"),
        QStringLiteral("inner"),   QStringLiteral("on"),      QStringLiteral("set"),
        QStringLiteral("values"),  QStringLiteral("order"),   QStringLiteral("group"),
        QStringLiteral("limit"),   QStringLiteral("default"), QStringLiteral("cross"),
        QStringLiteral("union"),   QStringLiteral("having"),  QStringLiteral("returning"),
        QStringLiteral("indexed"), QStringLiteral("natural"), QStringLiteral("outer"),
        QStringLiteral("using")};
    // Tables are kept in the order they appear. The first one is the table an unqualified rowid
    // refers to.
    std::vector<QString> tablas;
    QHash<QString, QString> alias;  // folded alias -> folded table
    // Any unqualified name that is a schema table counts as a table reference. The next name,
    // after an optional AS, is its alias unless it is a keyword in noAlias or another table. "FROM
    // Form_Zup3 z WHERE" maps z to form_zup3.
    for (std::size_t i = 0; i < piezas.size(); ++i) {
        if (piezas[i].tipo != Pieza::Nombre || !nombres.columnas.contains(piezas[i].plegado))
            continue;
        QString q;
        if (calificado(piezas, i, &q)) continue;
        const QString& t = piezas[i].plegado;
        tablas.push_back(t);
        int k = nombreSiguiente(piezas, i);
        if (k >= 0 && piezas[std::size_t(k)].plegado == QLatin1String("as"))
            k = nombreSiguiente(piezas, std::size_t(k));
        if (k >= 0 && !noAlias.contains(piezas[std::size_t(k)].plegado) &&
            !nombres.columnas.contains(piezas[std::size_t(k)].plegado))
            alias.insert(piezas[std::size_t(k)].plegado, t);
    }
    // Returns the exact spelling of the column in that table, or an empty text when the table or
    // the column is unknown.
    const auto columnaEn = [&](const QString& tabla, const QString& plegado) -> QString {
        const auto t = nombres.columnas.constFind(tabla);
        if (t == nombres.columnas.constEnd()) return {};
        return t->value(plegado);
    };

    QString out;
    bool tieneReturning = false;
    QString tablaInsertada;
    // Only names are counted. In "INSERT INTO t", the third name is the target table.
    int palabras = 0;
    QString primera;
    for (std::size_t i = 0; i < piezas.size(); ++i) {
        Pieza& p = piezas[i];
        if (p.tipo == Pieza::Parametro) {
            out += QLatin1Char('$') + p.texto;
            continue;
        }
        if (p.tipo == Pieza::Otra) {
            out += p.texto;
            continue;
        }
        ++palabras;
        if (palabras == 1) primera = p.plegado;
        if (palabras == 3 && primera == QLatin1String("insert")) tablaInsertada = p.plegado;
        if (p.plegado == QLatin1String("returning")) tieneReturning = true;
        // "a IS ?1" becomes "a IS NOT DISTINCT FROM $1". "a IS NOT ?1" becomes "a IS DISTINCT FROM
        // $1", with the NOT skipped. "a IS NULL" and "a IS NOT TRUE" stay as written.
        if (p.plegado == QLatin1String("is")) {
            // The file's IS compares any two values, Null included; the server spells it
            // IS [NOT] DISTINCT FROM.
            const int k = nombreSiguiente(piezas, i);
            const bool negada = k >= 0 && piezas[std::size_t(k)].plegado == QLatin1String("not");
            const int despues = negada ? nombreSiguiente(piezas, std::size_t(k)) : k;
            const bool palabraPropia =
                despues >= 0 && esPalabraDeIs(piezas[std::size_t(despues)].plegado);
            if (!palabraPropia) {
                out += negada ? QStringLiteral("IS DISTINCT FROM")
                              : QStringLiteral("IS NOT DISTINCT FROM");
                if (negada) i = std::size_t(k);  // past the NOT
                continue;
            }
            out += p.texto;
            continue;
        }
        QString q;
        const bool conCalificador = calificado(piezas, i, &q);
        // The qualifier resolves through the aliases first. Failing that, it is used itself if it
        // names a table, or else it resolves to nothing.
        const QString tablaDelCalificador =
            alias.value(q, nombres.columnas.contains(q) ? q : QString());
        // "SELECT rowid FROM t" becomes the quoted counter of t, or "fila" when t has none. An
        // unknown qualifier also gives "fila".
        if (p.plegado == QLatin1String("rowid")) {
            // The file's rowid is a table's counter when it has one, else its insertion order
            // (fila, EsquemaServidor.cpp).
            const QString tabla = conCalificador   ? tablaDelCalificador
                                  : tablas.empty() ? QString()
                                                   : tablas.front();
            out += quoteIdentifier(nombres.contadores.value(tabla, QStringLiteral("fila")));
            continue;
        }
        // An unqualified table name takes the table's spelling, even where a column shares its
        // folded name.
        if (!conCalificador && nombres.columnas.contains(p.plegado)) {
            out += quoteIdentifier(nombres.exactos.value(p.plegado));
            continue;
        }
        QString exacto;
        // A qualified name is looked up in its table; an unqualified one in the first listed table
        // that has it. Failing that, any schema spelling is used. A word found nowhere, such as a
        // keyword, function or alias, is written as it stands.
        if (conCalificador) {
            exacto = columnaEn(tablaDelCalificador, p.plegado);
        } else {
            for (const QString& t : tablas)
                if (!(exacto = columnaEn(t, p.plegado)).isEmpty()) break;
        }
        if (exacto.isEmpty()) exacto = nombres.exactos.value(p.plegado);
        out += exacto.isEmpty() ? p.texto : quoteIdentifier(exacto);
    }
    TextoServidor t;
    const auto contador = nombres.contadores.constFind(tablaInsertada);
    // RETURNING is appended only when conId is set, the text has no RETURNING already, and the
    // INSERT's table has a counter. Trailing ';', blanks and newlines are trimmed first, so the
    // clause stays inside the statement.
    if (conId && !tieneReturning && contador != nombres.contadores.constEnd()) {
        while (out.endsWith(QLatin1Char(';')) || out.endsWith(QLatin1Char(' ')) ||
               out.endsWith(QLatin1Char('\n')))
            out.chop(1);
        out += QStringLiteral(" RETURNING ") + quoteIdentifier(*contador);
        t.devuelveId = true;
    }
    t.sql = out.toUtf8();
    return t;
}

std::unique_ptr<ServerDatabase> ServerDatabase::connect(const PgConnectOptions& opciones) {
    std::unique_ptr<PgDatabase> pg = PgDatabase::connect(opciones);
    // The program's tables are found by their bare names; pg_catalog still comes first.
    pg->exec((QStringLiteral("SET search_path = ") +
              quoteIdentifier(QString::fromLatin1(kEsquemaServidor)))
                 .toUtf8()
                 .constData());
    // The address as other messages may show it: never its password.
    QString direccion = opciones.uri;
    static const QRegularExpression clave(QStringLiteral("(//[^/@:]*):[^/@]*@"));
    direccion.replace(clave, QStringLiteral("\\1@"));
    static const QRegularExpression claveOpcion(QStringLiteral("([?&]password=)[^&]*"));
    direccion.replace(claveOpcion, QStringLiteral("\\1***"));
    return std::make_unique<ServerDatabase>(std::move(pg), direccion);
}

ServerDatabase::ServerDatabase(std::unique_ptr<PgDatabase> pg, QString direccion)
    : pg_(std::move(pg)), direccion_(std::move(direccion)) {}

ServerDatabase::~ServerDatabase() = default;

// The cache is keyed by the untranslated text. Names run orve_1, orve_2, … by cache size, so they
// stay unique on this connection. Describing gives each $n's type, which bind and CargaServidor
// use. When preparing or describing fails, nothing is cached.
std::shared_ptr<const ServerDatabase::Preparada> ServerDatabase::preparada(const char* sql) {
    const QByteArray clave(sql);
    const auto hallada = preparadas_.constFind(clave);
    if (hallada != preparadas_.constEnd()) return *hallada;
    const TextoServidor t = TraducirParaServidor(clave);
    Preparada p;
    p.nombre = "orve_" + QByteArray::number(preparadas_.size() + 1);
    p.devuelveId = t.devuelveId;
    pg_conn* conn = pg_->handle();
    {
        ResultadoPropio res{PQprepare(conn, p.nombre.constData(), t.sql.constData(), 0, nullptr)};
        if (!res.res || PQresultStatus(res.res) != PGRES_COMMAND_OK)
            throwServerError(conn, res.res, "El servidor rechazó la instrucción");
    }
    ResultadoPropio descrita{PQdescribePrepared(conn, p.nombre.constData())};
    if (!descrita.res || PQresultStatus(descrita.res) != PGRES_COMMAND_OK)
        throwServerError(conn, descrita.res, "El servidor no describió la instrucción");
    for (int i = 0; i < PQnparams(descrita.res); ++i)
        p.tipos.push_back(PQparamtype(descrita.res, i));
    auto hecha = std::make_shared<const Preparada>(std::move(p));
    preparadas_.insert(clave, hecha);
    return hecha;
}

// Each call gives a fresh statement with its own values and result, sharing the cached Preparada.
Statement ServerDatabase::prepare(const char* sql) {
    return Statement(std::make_unique<ServerStatement>(*this, preparada(sql)));
}

// Translated without RETURNING, since a script may hold several statements. It runs with no
// parameters and no cache.
void ServerDatabase::exec(const char* sql) {
    pg_->exec(TraducirParaServidor(QByteArray(sql), false).sql.constData());
}

// The answer is kept after the first success, such as "role (desk)". A failed query leaves it
// empty, so the next call asks the server again.
QString ServerDatabase::quien() const {
    if (quien_.isEmpty()) {
        pg_conn* conn = pg_->handle();
        ResultadoPropio res{
            PQexec(conn, "SELECT current_user, current_setting('application_name')")};
        if (res.res && PQresultStatus(res.res) == PGRES_TUPLES_OK && PQntuples(res.res) == 1) {
            const QString rol = QString::fromUtf8(PQgetvalue(res.res, 0, 0));
            const QString mesa = QString::fromUtf8(PQgetvalue(res.res, 0, 1));
            quien_ = mesa.isEmpty() ? rol : QStringLiteral("%1 (%2)").arg(rol, mesa);
        }
    }
    return quien_;
}

void ServerDatabase::begin() {
    pg_->begin();
}

void ServerDatabase::commit() {
    pg_->commit();
}

void ServerDatabase::rollback() noexcept {
    pg_->rollback();
}

// ---- Bulk inserts ----------------------------------------------------------------------

namespace {

// Rows sent in one COPY: few enough that a refused one is retried row by row in well under a
// second, and that a large import keeps its savepoints few.
constexpr std::size_t kFilasPorCopia = 5000;

// Every batch reuses this one savepoint name. Each batch releases it before the next begins, so
// savepoints never nest.
const char* const kPuntoCarga = "SAVEPOINT orve_carga";
const char* const kVolverACarga = "ROLLBACK TO SAVEPOINT orve_carga";
const char* const kSoltarCarga = "RELEASE SAVEPOINT orve_carga";

// Resets, binds every value from parameter 1 on, and runs. This reset is why a row needs no
// leftover bindings from the previous one.
void insertarFila(Statement& st, const std::vector<Valor>& fila) {
    st.reset();
    for (std::size_t i = 0; i < fila.size(); ++i) st.bind(int(i) + 1, fila[i]);
    st.run();
}

}  // namespace

// The INSERT is prepared, and so cached, to learn which of its columns are numeric; a refusal
// throws from here. The COPY text is translated without RETURNING.
CargaServidor::CargaServidor(ServerDatabase& db, const QString& insercion, const QString& copia)
    : db_(db),
      insercion_(insercion.toUtf8()),
      copia_(TraducirParaServidor(copia.toUtf8(), false).sql) {
    for (const unsigned int tipo : db_.preparada(insercion_.constData())->tipos)
        importe_.push_back(tipo == kOidNumeric);
}

// A row with the wrong count of values throws before anything is added. Values are tab-separated
// and the row ends with a newline. An int64 in a numeric column is written as its Importe decimal
// text. The 5000th row gathered triggers a send.
void CargaServidor::agregar(std::span<const Valor> valores) {
    if (valores.size() != importe_.size())
        throw std::invalid_argument("a row's values do not match the insert's columns");
    for (std::size_t i = 0; i < valores.size(); ++i) {
        if (i) pendiente_ += '\t';
        const auto* n = std::get_if<std::int64_t>(&valores[i]);
        if (n && importe_[i])
            pendiente_ += Importe::desdeUnidades(*n).texto(4).toLatin1();
        else
            pendiente_ += copyTextValue(valores[i]);
    }
    pendiente_ += '\n';
    filas_.emplace_back(valores.begin(), valores.end());
    if (filas_.size() >= kFilasPorCopia) enviar();
}

void CargaServidor::terminar() {
    enviar();
}

// Does nothing with no rows gathered. A savepoint is used only inside a transaction, since
// PostgreSQL refuses SAVEPOINT outside a transaction block.
void CargaServidor::enviar() {
    if (filas_.empty()) return;
    PgDatabase& pg = db_.pg();
    // Outside a transaction each COPY and each INSERT is a transaction of its own.
    const bool enTransaccion = PQtransactionStatus(pg.handle()) == PQTRANS_INTRANS;
    if (enTransaccion) pg.exec(kPuntoCarga);
    bool rechazada = false;
    try {
        PgCopy copia(pg.handle(), copia_);
        copia.rows(pendiente_);
        copia.end();
    } catch (const DbError&) {
        rechazada = true;
    }
    const auto vaciar = [this] {
        pendiente_.clear();
        filas_.clear();
    };
    // After a refusal, the batch is rolled back to the savepoint and retried row by row. On any
    // error the gathered rows are dropped before rethrowing, so they are never sent again.
    if (rechazada) {
        try {
            if (enTransaccion) pg.exec(kVolverACarga);
            unaPorUna(enTransaccion);
        } catch (...) {
            vaciar();
            throw;
        }
    }
    // Reached after a COPY succeeds, or after a retry in which every row went in.
    if (enTransaccion) pg.exec(kSoltarCarga);
    vaciar();
}

// After a refused COPY, its rows are inserted one by one up to the first the server refuses,
// whose error is thrown with the rows before it stored.
void CargaServidor::unaPorUna(bool enTransaccion) {
    PgDatabase& pg = db_.pg();
    Statement st = db_.prepare(insercion_.constData());
    // When the loop stops, k is the index of the first refused row. Outside a transaction, the
    // rows before it are already committed, each as its own statement.
    std::size_t k = 0;
    std::optional<DbError> error;
    for (; k < filas_.size(); ++k) {
        try {
            insertarFila(st, filas_[k]);
        } catch (const DbError& e) {
            error = e;
            break;
        }
    }
    if (!error) return;  // every row went in: the COPY's failure was none of theirs
    // Inside a transaction, the refused INSERT has aborted the transaction's work since the
    // savepoint. So the rows before it are rolled back to the savepoint and inserted once more.
    if (enTransaccion) {
        // The refused row aborted the savepoint's work: back to it, the rows before it go in again.
        pg.exec(kVolverACarga);
        try {
            for (std::size_t i = 0; i < k; ++i) insertarFila(st, filas_[i]);
        } catch (const DbError&) {
            // When re-inserting the earlier rows fails, the whole batch is rolled back. The
            // savepoint is released and that newer error is thrown instead.
            pg.exec(kVolverACarga);
            pg.exec(kSoltarCarga);
            throw;
        }
        pg.exec(kSoltarCarga);
    }
    throw *error;
}

// Throws DbError for any Database that is not a ServerDatabase.
ServerDatabase& servidor(Database& db) {
    auto* s = dynamic_cast<ServerDatabase*>(&db);
    if (!s) throw DbError("this work is done on a server only, not on a database file");
    return *s;
}

}  // namespace orve
