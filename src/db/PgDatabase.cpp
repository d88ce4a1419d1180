/*
 * A PostgreSQL client over libpq: connect merges the address with the desk's own settings, opens
 * the connection step by step under a deadline that a ParadaConexion on another thread can cut
 * short, and sets session parameters. PgStatement binds numbered parameters with their types and
 * runs them through PQexecParams; PgResult walks the rows and converts text columns to integers,
 * Importe, bytes or Valor. PgCopy streams rows to COPY FROM STDIN in buffered pieces, and
 * PgTransaction rolls back on destruction unless commit was called. Every libpq failure is turned
 * into a ServerError carrying the server's SQLSTATE when there is one.
 */
#include "db/PgDatabase.h"

#include <libpq-fe.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QList>
#include <QStringList>
#include <cerrno>
#include <chrono>

#include "domain/Importe.h"

namespace orve {
namespace {

// Type oids of the values bound with a type of their own (catalog pg_type).
constexpr Oid kOidBytea = 17;
// Integers are bound as int8, and amounts as numeric so the server reads their decimal text
// exactly rather than guessing a type.
constexpr Oid kOidInt8 = 20;
constexpr Oid kOidNumeric = 1700;

// The server drops a desk that stays silent: the first probe after 30 s of silence, then one
// each 10 s, three unanswered ones ending it, and sent data left unacknowledged for 60 s too.
constexpr const char* kKeepalivesIdle = "30";
constexpr const char* kKeepalivesInterval = "10";
constexpr const char* kKeepalivesCount = "3";
constexpr const char* kTcpUserTimeoutMs = "60000";

// libpq returns null for absent fields and messages; these become an empty string.
QString texto(const char* s) {
    return QString::fromUtf8(s ? s : "");
}

// libpq's sslmode values, from the least protection to the most.
const QStringList& nivelesTls() {
    // The order matters: aplicarTlsMinimo compares positions in this list to decide which mode
    // gives less protection.
    static const QStringList niveles = {QStringLiteral("disable"),   QStringLiteral("allow"),
                                        QStringLiteral("prefer"),    QStringLiteral("require"),
                                        QStringLiteral("verify-ca"), QStringLiteral("verify-full")};
    return niveles;
}

// The options an address names, each once (the last wins, as in libpq); empty when it is not one.
struct Direccion {
    // False when libpq could not parse the address; claves and valores are parallel lists, matched
    // by index.
    bool valida = false;
    QList<QByteArray> claves;
    QList<QByteArray> valores;
    // An absent key and an empty value both give an empty array.
    QByteArray valor(const char* clave) const {
        const qsizetype i = claves.indexOf(clave);
        return i >= 0 ? valores[i] : QByteArray();
    }
    // A repeated key is replaced where it stands, so each keyword appears only once in what
    // connect hands to libpq.
    void poner(const QByteArray& clave, const QByteArray& valor) {
        const qsizetype i = claves.indexOf(clave);
        if (i >= 0) {
            valores[i] = valor;
        } else {
            claves.append(clave);
            valores.append(valor);
        }
    }
};

// PQconninfoParse lists every keyword it knows, with a null value for those the address leaves
// unset; only the set ones are kept.
Direccion leerDireccion(const QString& uri) {
    Direccion d;
    char* errorLectura = nullptr;
    PQconninfoOption* leidas = PQconninfoParse(uri.toUtf8().constData(), &errorLectura);
    if (!leidas) {
        // libpq's reason quotes the faulty part of the address, which may be the password.
        PQfreemem(errorLectura);
        return d;
    }
    d.valida = true;
    for (const PQconninfoOption* o = leidas; o->keyword; ++o)
        if (o->val) d.poner(o->keyword, o->val);
    PQconninfoFree(leidas);
    return d;
}

QString servidorYPuerto(const Direccion& d) {
    QByteArray host = d.valor("host");
    if (host.isEmpty()) host = d.valor("hostaddr");
    if (host.isEmpty()) host = "localhost";
    QByteArray puerto = d.valor("port");
    if (puerto.isEmpty()) puerto = "5432";
    return QString::fromUtf8(host) + QLatin1Char(':') + QString::fromUtf8(puerto);
}

// The least TLS the desk accepts, applied to what the address asks for.
void aplicarTlsMinimo(Direccion& d, const QString& tlsMinimo) {
    // With no minimum, the address's sslmode stands; with none there either, "prefer".
    const QString minimo = tlsMinimo.trimmed().toLower();
    if (minimo.isEmpty()) {
        if (!d.claves.contains("sslmode")) d.poner("sslmode", "prefer");
        return;
    }
    const qsizetype nivel = nivelesTls().indexOf(minimo);
    if (nivel < 0)
        throw ServerError(QStringLiteral("El mínimo de TLS de esta mesa, \"%1\", no es ninguno de "
                                         "%2: no se conecta.")
                              .arg(tlsMinimo.trimmed(), nivelesTls().join(QStringLiteral(", ")))
                              .toStdString(),
                          {});
    // An sslmode in the address that is not in the list gets position -1, below any minimum, so it
    // is rejected too.
    const QString pedido = QString::fromUtf8(d.valor("sslmode")).trimmed().toLower();
    if (pedido.isEmpty()) {
        d.poner("sslmode", minimo.toUtf8());
        return;
    }
    if (nivelesTls().indexOf(pedido) < nivel)
        throw ServerError(
            QStringLiteral("La dirección del servidor pide sslmode=%1, menos protección de la que "
                           "esta mesa acepta (sslmode=%2 como mínimo): no se conecta. Quite "
                           "sslmode de la dirección o pida %2 o más.")
                .arg(pedido, minimo)
                .toStdString(),
            {});
}

// How long an attempt may still wait.
class Plazo {
  public:
    // Zero or a negative number of seconds means no limit; the steady clock keeps changes of the
    // wall clock from moving the end.
    explicit Plazo(int segundos)
        : fin_(segundos > 0 ? std::optional(std::chrono::steady_clock::now() +
                                            std::chrono::seconds(segundos))
                            : std::nullopt) {}
    // Milliseconds left for poll(): -1 with no limit, 0 once it has passed.
    int restanteMs() const {
        if (!fin_) return -1;
        // Rounding up keeps a fraction of a millisecond from reading as 0, so the wait is reported
        // as over only once the end has been reached.
        const auto resta =
            std::chrono::ceil<std::chrono::milliseconds>(*fin_ - std::chrono::steady_clock::now());
        return resta.count() > 0 ? int(resta.count()) : 0;
    }

  private:
    std::optional<std::chrono::steady_clock::time_point> fin_;
};

// Why an attempt gave up waiting.
enum class FinDeEspera { Lista, Vencida, Parada };

// Waits until the socket can be written (or read), the wait runs out or the attempt is stopped.
FinDeEspera esperarSocket(int socket, bool escribir, const Plazo& plazo,
                          const ParadaConexion* parada) {
    // A negative descriptor is ignored by poll, so without a ParadaConexion only the socket is
    // watched.
    pollfd fds[2] = {{socket, short(escribir ? POLLOUT : POLLIN), 0},
                     {parada ? parada->descriptor() : -1, POLLIN, 0}};
    for (;;) {
        const int ms = plazo.restanteMs();
        // A poll that times out loops back here and ends as Vencida; an EINTR retries with the
        // time left recomputed.
        if (ms == 0) return FinDeEspera::Vencida;
        const int r = ::poll(fds, 2, ms);
        if (r < 0 && errno == EINTR) continue;
        // A stop is checked before the socket, so it wins when both are ready.
        if (r > 0 && fds[1].revents != 0) return FinDeEspera::Parada;
        // A failure of poll itself is left for libpq to meet and tell.
        if (r != 0) return FinDeEspera::Lista;
    }
}

// Throws for an attempt that ended waiting.
void terminarEspera(FinDeEspera fin, const Direccion& d, int espera) {
    // Lista returns without throwing; the wait in seconds is shown with a singular for one.
    if (fin == FinDeEspera::Vencida)
        throw ServidorSinRespuesta(
            QStringLiteral("No se pudo conectar con el servidor %1: no respondió en %2.")
                .arg(servidorYPuerto(d), espera == 1 ? QStringLiteral("1 segundo")
                                                     : QStringLiteral("%1 segundos").arg(espera))
                .toStdString(),
            {});
    if (fin == FinDeEspera::Parada) throw ConexionParada("Se dejó de esperar al servidor.", {});
}

// The server's message with its SQLSTATE, detail and hint; libpq's own when there is no result.
[[noreturn]] void fallaServidor(pg_conn* conn, const pg_result* res, const char* que) {
    // The SQLSTATE stays empty when there is no result or the result carries no primary message.
    QString mensaje = QString::fromUtf8(que);
    std::string sqlstate;
    const char* primario = res ? PQresultErrorField(res, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    if (primario) {
        sqlstate = texto(PQresultErrorField(res, PG_DIAG_SQLSTATE)).toStdString();
        mensaje += QStringLiteral(": %1 (SQLSTATE %2)")
                       .arg(texto(primario), QString::fromStdString(sqlstate));
        if (const char* detalle = PQresultErrorField(res, PG_DIAG_MESSAGE_DETAIL))
            mensaje += QStringLiteral(". Detalle: ") + texto(detalle);
        if (const char* sugerencia = PQresultErrorField(res, PG_DIAG_MESSAGE_HINT))
            mensaje += QStringLiteral(". Sugerencia: ") + texto(sugerencia);
    } else if (conn) {
        const QString libpq = texto(PQerrorMessage(conn)).trimmed();
        if (!libpq.isEmpty()) mensaje += QStringLiteral(": ") + libpq;
    }
    throw ServerError(mensaje.toStdString(), sqlstate);
}

// A result that owns its pg_result until it is handed on, so every throw frees it.
struct ResultadoPropio {
    // PQclear on a null pointer does nothing, so a released or never-obtained result is harmless
    // here.
    pg_result* res;
    ~ResultadoPropio() { PQclear(res); }
    pg_result* soltar() { return std::exchange(res, nullptr); }
};

// Only command and row results count as success; any other status, including COPY_IN, is treated
// as failure by the callers that use this.
bool resultadoCorrecto(const pg_result* res) {
    const ExecStatusType estado = PQresultStatus(res);
    return estado == PGRES_COMMAND_OK || estado == PGRES_TUPLES_OK;
}

std::int64_t leerEntero(const QString& s) {
    bool ok = false;
    // toLongLong fails for text that is not an integer and for one outside the 64-bit range alike.
    const std::int64_t n = s.toLongLong(&ok);
    if (!ok)
        throw ServerError(("El servidor devolvió un valor que no es entero: " + s).toStdString(),
                          {});
    return n;
}

// Appends the text to `out` escaped for COPY's text format.
void escaparCopia(QByteArray& out, const QByteArray& utf8) {
    // Only the escape character and the row and column delimiters need escaping; working byte by
    // byte on UTF-8 is sound because no byte of a multi-byte character equals these ASCII codes.
    for (const char c : utf8) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += c;
        }
    }
}

}  // namespace

void throwServerError(pg_conn* conn, const pg_result* res, const char* que) {
    fallaServidor(conn, res, que);
}

// Embedded double quotes are doubled: my"t becomes "my""t".
QString quoteIdentifier(const QString& nombre) {
    QString out = nombre;
    out.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

QByteArray copyTextValue(const Valor& valor) {
    QByteArray out;
    if (std::holds_alternative<std::monostate>(valor)) {
        // \N is COPY's text marker for Null.
        out = "\\N";
    } else if (const auto* n = std::get_if<std::int64_t>(&valor)) {
        out = QByteArray::number(qlonglong(*n));
    } else if (const auto* s = std::get_if<QString>(&valor)) {
        escaparCopia(out, s->toUtf8());
    } else if (const auto* b = std::get_if<QByteArray>(&valor)) {
        // bytea's hex input "\x0a1b", its backslash escaped for COPY.
        out = "\\\\x" + b->toHex();
    }
    return out;
}

// One COPY text line: values separated by tabs, ended by a newline.
QByteArray copyTextLine(const std::vector<Valor>& valores) {
    QByteArray out;
    for (std::size_t i = 0; i < valores.size(); ++i) {
        if (i) out += '\t';
        out += copyTextValue(valores[i]);
    }
    out += '\n';
    return out;
}

// ---- PgResult --------------------------------------------------------------------------

PgResult::PgResult(pg_result* res) : res_(res) {}

PgResult::~PgResult() {
    PQclear(res_);
}

// The moved-from result is left null so its destructor's PQclear does nothing.
PgResult::PgResult(PgResult&& other) noexcept
    : res_(std::exchange(other.res_, nullptr)), fila_(other.fila_) {}

int PgResult::rowCount() const {
    return PQntuples(res_);
}

int PgResult::columnCount() const {
    return PQnfields(res_);
}

QString PgResult::columnName(int i) const {
    return texto(PQfname(res_, i));
}

std::int64_t PgResult::affectedRows() const {
    const char* n = PQcmdTuples(res_);
    // Commands that report no row count give an empty string, read as 0.
    return n && *n ? QByteArray(n).toLongLong() : 0;
}

bool PgResult::step() {
    // The row never moves past rowCount(), so calls after the end keep returning false.
    if (fila_ < rowCount()) ++fila_;
    return fila_ < rowCount();
}

int PgResult::filaActual() const {
    // Reading a column before the first step or after the last row throws instead of reaching into
    // libpq out of range.
    if (fila_ < 0 || fila_ >= rowCount())
        throw ServerError("Se leyó una columna fuera de las filas del resultado", {});
    return fila_;
}

bool PgResult::isNull(int i) const {
    return PQgetisnull(res_, filaActual(), i) == 1;
}

QString PgResult::text(int i) const {
    const int f = filaActual();
    return QString::fromUtf8(PQgetvalue(res_, f, i), PQgetlength(res_, f, i));
}

std::int64_t PgResult::integer(int i) const {
    // Null reads as 0; optInteger tells the two apart.
    if (isNull(i)) return 0;
    return leerEntero(text(i));
}

std::optional<std::int64_t> PgResult::optInteger(int i) const {
    if (isNull(i)) return std::nullopt;
    return integer(i);
}

Importe PgResult::importe(int i) const {
    if (isNull(i)) return Importe();
    const QString s = text(i);
    // numeric's text uses '.' and no grouping; more than four non-zero decimals or a value past
    // the range makes it unreadable, so "1.23450" is accepted and "1.23456" throws.
    const std::optional<Importe> v = Importe::leer(s, QLatin1Char('.'), QChar());
    if (!v)
        throw ServerError(("El servidor devolvió un importe que no cabe: " + s).toStdString(), {});
    return *v;
}

std::optional<Importe> PgResult::optImporte(int i) const {
    if (isNull(i)) return std::nullopt;
    return importe(i);
}

ImporteExacto PgResult::importeExacto(int i) const {
    if (isNull(i)) return ImporteExacto();
    const QString s = text(i);
    const std::optional<ImporteExacto> v = ImporteExacto::leer(s, QLatin1Char('.'), QChar());
    if (!v)
        throw ServerError(("El servidor devolvió un importe que no cabe: " + s).toStdString(), {});
    return *v;
}

QByteArray PgResult::bytes(int i) const {
    if (isNull(i)) return QByteArray();
    const int f = filaActual();
    // Format 1 is binary and the bytes come as they are; in text format the bytea value is decoded
    // by PQunescapeBytea.
    if (PQfformat(res_, i) == 1) return QByteArray(PQgetvalue(res_, f, i), PQgetlength(res_, f, i));
    std::size_t largo = 0;
    unsigned char* crudo =
        PQunescapeBytea(reinterpret_cast<const unsigned char*>(PQgetvalue(res_, f, i)), &largo);
    if (!crudo) throw ServerError("No se pudo leer un valor binario del servidor", {});
    QByteArray out(reinterpret_cast<const char*>(crudo), qsizetype(largo));
    PQfreemem(crudo);
    return out;
}

Valor PgResult::valor(int i) const {
    if (isNull(i)) return Valor();
    // Integer types become integers and bytea becomes bytes; every other type, numeric included,
    // comes back as text.
    switch (PQftype(res_, i)) {
        case 20:  // int8
        case 21:  // int2
        case 23:  // int4
            return Valor(integer(i));
        case kOidBytea:
            return Valor(bytes(i));
        default:
            return Valor(text(i));
    }
}

// ---- PgStatement -----------------------------------------------------------------------

PgStatement::PgStatement(pg_conn* conn, QByteArray sql) : conn_(conn), sql_(std::move(sql)) {}

// Parameters are numbered from 1; binding a higher number grows the list, and the ones skipped
// stay default, which run() sends as Null.
PgStatement::Parametro& PgStatement::parametro(int index) {
    if (index < 1) throw ServerError("Los parámetros se numeran desde $1", {});
    if (std::size_t(index) > parametros_.size()) parametros_.resize(std::size_t(index));
    return parametros_[std::size_t(index) - 1];
}

PgStatement& PgStatement::bind(int index, const Valor& valor) {
    Parametro& p = parametro(index);
    // Resetting clears a previous binding's type and format; a std::monostate leaves it like this,
    // sent as Null.
    p = Parametro{};
    if (const auto* n = std::get_if<std::int64_t>(&valor)) {
        p.valor = QByteArray::number(qlonglong(*n));
        p.tipo = kOidInt8;
    } else if (const auto* s = std::get_if<QString>(&valor)) {
        // Text is sent with type 0, leaving the server to infer its type from the statement.
        p.valor = s->toUtf8();
    } else if (const auto* b = std::get_if<QByteArray>(&valor)) {
        p.valor = *b;
        // Sent in binary format, so the bytes need no escaping.
        p.tipo = kOidBytea;
        p.binario = true;
    }
    return *this;
}

PgStatement& PgStatement::bind(int index, const Importe& importe) {
    Parametro& p = parametro(index);
    // Four decimals keep every digit of the amount.
    p = Parametro{importe.texto(4).toLatin1(), kOidNumeric, false};
    return *this;
}

PgStatement& PgStatement::bind(int index, const ImporteExacto& importe) {
    Parametro& p = parametro(index);
    p = Parametro{importe.texto().toLatin1(), kOidNumeric, false};
    return *this;
}

PgResult PgStatement::run() {
    const int n = int(parametros_.size());
    std::vector<Oid> tipos(parametros_.size());
    std::vector<const char*> valores(parametros_.size());
    std::vector<int> largos(parametros_.size());
    std::vector<int> formatos(parametros_.size());
    for (std::size_t i = 0; i < parametros_.size(); ++i) {
        const Parametro& p = parametros_[i];
        tipos[i] = p.tipo;
        // A bound empty text is an empty text, not Null: constData() of an empty array is "".
        valores[i] = p.valor ? p.valor->constData() : nullptr;
        largos[i] = p.valor ? int(p.valor->size()) : 0;
        formatos[i] = p.binario ? 1 : 0;
    }
    // The last argument asks for every column in text format, which the PgResult readers expect.
    ResultadoPropio res{PQexecParams(conn_, sql_.constData(), n, tipos.data(), valores.data(),
                                     largos.data(), formatos.data(), 0)};
    if (!res.res || !resultadoCorrecto(res.res))
        fallaServidor(conn_, res.res, "El servidor rechazó la instrucción");
    return PgResult(res.soltar());
}

// ---- PgCopy ----------------------------------------------------------------------------

namespace {
// Rows are sent in pieces of about this size, not one call per row.
constexpr qsizetype kTramoCopia = 256 * 1024;
}  // namespace

// The statement must start a COPY from the client; any status other than COPY_IN is a failure.
PgCopy::PgCopy(pg_conn* conn, const QByteArray& sql) : conn_(conn) {
    ResultadoPropio res{PQexec(conn_, sql.constData())};
    if (!res.res || PQresultStatus(res.res) != PGRES_COPY_IN)
        fallaServidor(conn_, res.res, "El servidor rechazó la copia de filas");
}

PgCopy::~PgCopy() {
    if (terminado_) return;
    // Abandoned (a failure on the way): the server ends the copy with an error, and the
    // transaction around it rolls back.
    PQputCopyEnd(conn_, "copia abandonada");
    while (pg_result* res = PQgetResult(conn_)) PQclear(res);
}

void PgCopy::enviar(const QByteArray& datos) {
    if (PQputCopyData(conn_, datos.constData(), int(datos.size())) != 1)
        fallaServidor(conn_, nullptr, "No se pudieron enviar las filas al servidor");
}

void PgCopy::row(const std::vector<Valor>& valores) {
    pendiente_ += copyTextLine(valores);
    // Rows collect in pendiente_ until about kTramoCopia bytes, then go in one call.
    if (pendiente_.size() >= kTramoCopia) {
        enviar(pendiente_);
        pendiente_.clear();
    }
}

void PgCopy::rows(const QByteArray& lineas) {
    // Rows buffered by row() go first, so the order of rows is kept; `lineas` must already be COPY
    // text lines.
    if (!pendiente_.isEmpty()) {
        enviar(pendiente_);
        pendiente_.clear();
    }
    if (!lineas.isEmpty()) enviar(lineas);
}

std::int64_t PgCopy::end() {
    if (!pendiente_.isEmpty()) enviar(pendiente_);
    pendiente_.clear();
    // Marked finished before the end is sent, so if ending fails the destructor does not send a
    // second copy end.
    terminado_ = true;
    if (PQputCopyEnd(conn_, nullptr) != 1)
        fallaServidor(conn_, nullptr, "No se pudo terminar la copia de filas");
    ResultadoPropio res{PQgetResult(conn_)};
    while (pg_result* mas = PQgetResult(conn_)) PQclear(mas);
    if (!res.res || PQresultStatus(res.res) != PGRES_COMMAND_OK)
        fallaServidor(conn_, res.res, "El servidor rechazó la copia de filas");
    // The COPY command's tag carries the number of rows copied.
    return PgResult(res.soltar()).affectedRows();
}

// ---- PgDatabase ------------------------------------------------------------------------

PgDatabase::PgDatabase(pg_conn* conn) : conn_(conn) {}

PgDatabase::~PgDatabase() {
    PQfinish(conn_);
}

std::unique_ptr<PgDatabase> PgDatabase::connect(const PgConnectOptions& opciones) {
    const QString uri = opciones.uri.trimmed();
    // Only URI addresses are accepted; key=value strings are rejected here.
    if (!uri.startsWith(QLatin1String("postgresql://")) &&
        !uri.startsWith(QLatin1String("postgres://")))
        throw ServerError(
            "La dirección del servidor debe empezar con postgresql:// "
            "(por ejemplo postgresql://usuario@servidor/base)",
            {});
    // Each keyword once: the desk's own settings replace what the address says, the defaults
    // only fill in what it leaves out.
    Direccion d = leerDireccion(uri);
    if (!d.valida) throw ServerError("La dirección del servidor no es válida", {});
    aplicarTlsMinimo(d, opciones.tlsMinimo);
    // An empty password leaves whatever the address gives.
    if (!opciones.password.isEmpty()) d.poner("password", opciones.password.toUtf8());
    d.poner("application_name", opciones.applicationName.toUtf8());
    d.poner("client_encoding", "UTF8");
    d.poner("keepalives", "1");
    d.poner("keepalives_idle", kKeepalivesIdle);
    d.poner("keepalives_interval", kKeepalivesInterval);
    d.poner("keepalives_count", kKeepalivesCount);
    d.poner("tcp_user_timeout", kTcpUserTimeoutMs);

    // The pointers refer into d's arrays, which live until connect returns; the null entries end
    // both lists for libpq.
    std::vector<const char*> k;
    std::vector<const char*> v;
    for (qsizetype i = 0; i < d.claves.size(); ++i) {
        k.push_back(d.claves[i].constData());
        v.push_back(d.valores[i].constData());
    }
    k.push_back(nullptr);
    v.push_back(nullptr);
    // Made step by step, so that the wait has an end and another thread can stop it: a server
    // whose packets vanish would otherwise hold the desk for as long as TCP retries.
    // expand_dbname 0: a database name is only a name, never read as more settings.
    pg_conn* conn = PQconnectStartParams(k.data(), v.data(), 0);
    if (!conn) throw ServerError("No hay memoria para conectarse con el servidor", {});
    // Owned from here, so every throw below closes the connection through PQfinish.
    std::unique_ptr<PgDatabase> db(new PgDatabase(conn));
    const Plazo plazo(opciones.espera);
    const ParadaConexion* parada = opciones.parada.get();
    PostgresPollingStatusType paso =
        PQstatus(conn) == CONNECTION_BAD ? PGRES_POLLING_FAILED : PGRES_POLLING_WRITING;
    while (paso == PGRES_POLLING_READING || paso == PGRES_POLLING_WRITING) {
        const FinDeEspera fin =
            esperarSocket(PQsocket(conn), paso == PGRES_POLLING_WRITING, plazo, parada);
        terminarEspera(fin, d, opciones.espera);
        // Each step says whether to wait next for reading or writing; the loop ends on OK or
        // FAILED.
        paso = PQconnectPoll(conn);
    }
    if (PQstatus(conn) != CONNECTION_OK) {
        const QString motivo = texto(PQerrorMessage(conn)).trimmed();
        // Told by libpq itself, not read from its message, which comes in the user's language.
        const bool faltaClave = PQconnectionNeedsPassword(conn);
        const std::string falla = ("No se pudo conectar con el servidor: " + motivo).toStdString();
        if (faltaClave) throw FaltaClaveServidor(falla, {});
        throw ServerError(falla, {});
    }
    // Watching starts once connected, so a later stop shuts the socket and wakes a thread blocked
    // on it.
    if (opciones.parada) opciones.parada->vigilar(PQsocket(conn));
    // The server's side of the keepalives (a socket connection reads them as 0), and the date
    // text the program reads and writes; within the same wait.
    const QByteArray ajustes = QByteArray("SET tcp_keepalives_idle = ") + kKeepalivesIdle +
                               "; SET tcp_keepalives_interval = " + kKeepalivesInterval +
                               "; SET tcp_keepalives_count = " + kKeepalivesCount +
                               "; SET tcp_user_timeout = " + kTcpUserTimeoutMs +
                               "; SET datestyle = 'ISO, YMD'";
    // Several statements in one text: each one yields its own result, and the loop below reads
    // them all.
    if (PQsendQuery(conn, ajustes.constData()) != 1)
        fallaServidor(conn, nullptr, "El servidor rechazó la instrucción");
    for (;;) {
        // PQisBusy means the next result has not arrived; the wait shares the connect's deadline
        // and stop.
        while (PQisBusy(conn)) {
            terminarEspera(esperarSocket(PQsocket(conn), false, plazo, parada), d, opciones.espera);
            if (PQconsumeInput(conn) != 1)
                fallaServidor(conn, nullptr, "El servidor rechazó la instrucción");
        }
        pg_result* r = PQgetResult(conn);
        // A null result means every statement's result has been read.
        if (!r) break;
        ResultadoPropio res{r};
        if (!resultadoCorrecto(res.res))
            fallaServidor(conn, res.res, "El servidor rechazó la instrucción");
    }
    return db;
}

void PgDatabase::exec(const char* sql) {
    ResultadoPropio res{PQexec(conn_, sql)};
    if (!res.res || !resultadoCorrecto(res.res))
        fallaServidor(conn_, res.res, "El servidor rechazó la instrucción");
}

std::unique_ptr<PgCopy> PgDatabase::copyIn(const char* sql) {
    return std::make_unique<PgCopy>(conn_, QByteArray(sql));
}

bool PgDatabase::sslInUse() const {
    return PQsslInUse(conn_) == 1;
}

// ---- PgTransaction ---------------------------------------------------------------------

void PgDatabase::commit() {
    ResultadoPropio res{PQexec(conn_, "COMMIT")};
    if (!res.res || !resultadoCorrecto(res.res))
        fallaServidor(conn_, res.res, "El servidor no guardó la transacción");
    // A transaction a failed statement left aborted answers COMMIT by rolling back.
    if (qstrcmp(PQcmdStatus(res.res), "COMMIT") != 0)
        throw ServerError("El servidor deshizo la transacción por un error anterior", {});
}

// The result is cleared unread; a failure here is not reported.
void PgDatabase::rollback() noexcept {
    PQclear(PQexec(conn_, "ROLLBACK"));
}

// ---- Stopping an attempt ----------------------------------------------------------------

ParadaConexion::ParadaConexion() : evento_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    // Non-blocking, so the write in parar never blocks.
    if (evento_ < 0) throw ServerError("No se pudo preparar la conexión con el servidor", {});
}

ParadaConexion::~ParadaConexion() {
    ::close(evento_);
}

// Only the first call acts: the counter write makes the eventfd readable, which ends
// esperarSocket, and shutting the socket down wakes any read on an established connection.
void ParadaConexion::parar() {
    const std::lock_guard<std::mutex> cerrojo(mutex_);
    if (parada_) return;
    parada_ = true;
    const std::uint64_t uno = 1;
    [[maybe_unused]] const ssize_t escrito = ::write(evento_, &uno, sizeof uno);
    if (socket_ >= 0) ::shutdown(socket_, SHUT_RDWR);
}

bool ParadaConexion::parada() const {
    const std::lock_guard<std::mutex> cerrojo(mutex_);
    return parada_;
}

void ParadaConexion::vigilar(int socket) {
    const std::lock_guard<std::mutex> cerrojo(mutex_);
    socket_ = socket;
    // A stop that came before the socket was known shuts it down at once.
    if (parada_ && socket_ >= 0) ::shutdown(socket_, SHUT_RDWR);
}

// No scheme check here; an address libpq cannot parse gives an empty string.
QString ServidorYPuerto(const QString& uri) {
    const Direccion d = leerDireccion(uri.trimmed());
    return d.valida ? servidorYPuerto(d) : QString();
}

PgTransaction::PgTransaction(PgDatabase& db) : db_(db) {
    db_.begin();
}

PgTransaction::~PgTransaction() {
    // Any transaction not committed is rolled back, including one left by a throw.
    if (!done_) db_.rollback();
}

void PgTransaction::commit() {
    // Set first, so a commit that throws is not followed by a ROLLBACK from the destructor.
    done_ = true;
    db_.commit();
}

}  // namespace orve
