#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "db/Database.h"
#include "domain/Valor.h"

struct pg_conn;
struct pg_result;

namespace orve {

class Importe;
class ImporteExacto;

// A failure reported by the PostgreSQL server or by libpq. what() is a Spanish sentence with the
// server's own text and its SQLSTATE; it never holds the password. Caught as DbError by the
// program's error path, like the file engine's failures.
class ServerError : public DbError {
  public:
    ServerError(const std::string& what, std::string sqlstate)
        : DbError(what, std::move(sqlstate)) {}
};

// A connection the server refused for want of a password the desk was not given (none in the
// address, the user's .pgpass or the options): the login then asks for one.
class FaltaClaveServidor : public ServerError {
  public:
    using ServerError::ServerError;
};

// An attempt to connect stopped from another thread (ParadaConexion) before it ended.
class ConexionParada : public ServerError {
  public:
    using ServerError::ServerError;
};

// An attempt to connect the server did not answer within its wait.
class ServidorSinRespuesta : public ServerError {
  public:
    using ServerError::ServerError;
};

// Stops a connection attempt at once from another thread (the login's Esc): while the attempt
// waits for the server it watches this; once the connection is made, stopping shuts its socket
// down, so whatever still waits on it ends too.
class ParadaConexion {
  public:
    ParadaConexion();
    ~ParadaConexion();
    ParadaConexion(const ParadaConexion&) = delete;
    ParadaConexion& operator=(const ParadaConexion&) = delete;

    // From any thread; once is enough.
    void parar();
    bool parada() const;
    // Readable once stopped.
    int descriptor() const { return evento_; }
    // The connection made on `socket`: stopping from now on shuts it down.
    void vigilar(int socket);

  private:
    mutable std::mutex mutex_;
    bool parada_ = false;
    int evento_ = -1;
    int socket_ = -1;
};

// The host and port an address names, as messages show them ("servidor:5432"; never the user or
// the password); empty when it is not an address.
QString ServidorYPuerto(const QString& uri);

// Throws the ServerError for a failed result (or libpq's own failure when `res` is null), `que`
// saying what was being done.
[[noreturn]] void throwServerError(pg_conn* conn, const pg_result* res, const char* que);

// How a desk reaches the server: the address the user gave and what the desk adds to it.
struct PgConnectOptions {
    PgConnectOptions(QString uri_ = {}, QString applicationName_ = {}, QString password_ = {})
        : uri(std::move(uri_)),
          applicationName(std::move(applicationName_)),
          password(std::move(password_)) {}
    // "postgresql://user@host:port/database?sslmode=verify-full" (or "postgres://"), as the
    // user wrote it; every option it carries is passed on as given.
    QString uri;
    // The desk's host name, sent as application_name so other desks can tell who holds what.
    QString applicationName;
    // A password typed at a prompt; empty leaves it to the address or the user's .pgpass.
    QString password;
    // Seconds the connection may take, from the first packet to its settings read back; past
    // them ServidorSinRespuesta. 0 waits as long as the network does.
    int espera = 0;
    // The least TLS the desk accepts, as libpq's sslmode ("require", "verify-full"): an address
    // without sslmode uses it, one asking for less is refused. Empty: what the address says, TLS
    // whenever the server offers it by default.
    QString tlsMinimo;
    // Stops the attempt from another thread (none: it runs to its end).
    std::shared_ptr<ParadaConexion> parada;
};

// The result of one statement: rows read by column, with a cursor like Statement's.
// Values come as text (the server's text output): numbers as digits, dates as ISO text,
// numeric without rounding; bytea through bytes().
class PgResult {
  public:
    explicit PgResult(pg_result* res);
    ~PgResult();
    PgResult(PgResult&& other) noexcept;
    PgResult& operator=(PgResult&&) = delete;
    PgResult(const PgResult&) = delete;

    int rowCount() const;
    int columnCount() const;
    QString columnName(int i) const;
    // Rows changed by an INSERT, UPDATE, DELETE or COPY (0 for other statements).
    std::int64_t affectedRows() const;

    // Advances to the next row; false when there is none. The first call gives the first row.
    bool step();

    // The current row's column i.
    bool isNull(int i) const;
    QString text(int i) const;  // Null reads as ""
    std::int64_t integer(int i) const;
    std::optional<std::int64_t> optInteger(int i) const;
    // An exact decimal (numeric) read from its text; throws when it has more than four
    // decimals that are not zeros. Null reads as 0.
    Importe importe(int i) const;
    std::optional<Importe> optImporte(int i) const;
    // A numeric of up to twelve decimals, exactly.
    ImporteExacto importeExacto(int i) const;
    QByteArray bytes(int i) const;  // a bytea column
    // Null, an integer (int2, int4, int8), bytes (bytea), else text.
    Valor valor(int i) const;

  private:
    int filaActual() const;
    pg_result* res_;
    int fila_ = -1;
};

// One statement with its values bound to $1..$n; run() sends the text and the values apart
// (the values never enter the statement's text).
class PgStatement {
  public:
    PgStatement(pg_conn* conn, QByteArray sql);

    PgStatement& bind(int index, const Valor& valor);
    PgStatement& bind(int index, const QString& texto) { return bind(index, Valor(texto)); }
    PgStatement& bind(int index, const char* texto) {
        return bind(index, Valor(QString::fromUtf8(texto)));
    }
    PgStatement& bind(int index, std::int64_t n) { return bind(index, Valor(n)); }
    PgStatement& bind(int index, int n) { return bind(index, Valor(std::int64_t(n))); }
    // Amounts go as numeric text, exactly ("1234.5000").
    PgStatement& bind(int index, const Importe& importe);
    PgStatement& bind(int index, const ImporteExacto& importe);
    // A Boolean column holds 1 or 0, as in the file.
    PgStatement& bind(int index, bool b) { return bind(index, Valor(std::int64_t(b ? 1 : 0))); }
    // An empty optional binds Null.
    template <typename T>
    PgStatement& bind(int index, const std::optional<T>& valor) {
        return valor ? bind(index, *valor) : bind(index, Valor());
    }
    // Binds every argument in order from $1.
    template <typename... Args>
    PgStatement& bindAll(const Args&... args) {
        int i = 0;
        (bind(++i, args), ...);
        return *this;
    }

    // Runs the statement with its values; throws ServerError when the server refuses it.
    PgResult run();

  private:
    struct Parametro {
        std::optional<QByteArray> valor;  // nullopt is Null
        unsigned int tipo = 0;            // 0 lets the server infer it from the statement
        bool binario = false;
    };
    Parametro& parametro(int index);

    pg_conn* conn_;
    QByteArray sql_;
    std::vector<Parametro> parametros_;
};

// A bulk insert through COPY ... FROM STDIN in text format; each row's values are escaped by
// copyTextLine. end() finishes it; a copy not ended is abandoned, and its transaction fails.
class PgCopy {
  public:
    PgCopy(pg_conn* conn, const QByteArray& sql);
    ~PgCopy();
    PgCopy(const PgCopy&) = delete;
    PgCopy& operator=(const PgCopy&) = delete;

    // One row, its values in the column order of the COPY statement.
    void row(const std::vector<Valor>& valores);
    // Rows already in COPY's text format, each ended by a line feed (copyTextLine's), sent as
    // they are after the rows given before.
    void rows(const QByteArray& lineas);
    // Ends the copy and answers the number of rows the server stored.
    std::int64_t end();

  private:
    void enviar(const QByteArray& datos);
    pg_conn* conn_;
    QByteArray pendiente_;
    bool terminado_ = false;
};

// One connection to a PostgreSQL server.
class PgDatabase {
  public:
    ~PgDatabase();
    PgDatabase(const PgDatabase&) = delete;
    PgDatabase& operator=(const PgDatabase&) = delete;

    // Connects to the address with TLS when the server offers it (unless the address or the
    // desk's least TLS says otherwise), names the desk and sets the keepalives both ways, so the
    // server drops a desk gone silent within about a minute. Throws ServerError when the address
    // is not one, asks for less TLS than the desk's least, or the server refuses the connection;
    // ServidorSinRespuesta past the options' wait, ConexionParada when stopped.
    static std::unique_ptr<PgDatabase> connect(const PgConnectOptions& opciones);

    PgStatement prepare(const char* sql) { return PgStatement(conn_, QByteArray(sql)); }
    PgStatement prepare(const QString& sql) { return PgStatement(conn_, sql.toUtf8()); }
    // Runs one or more statements with no values (schema scripts).
    void exec(const char* sql);
    // Starts a COPY ... FROM STDIN.
    std::unique_ptr<PgCopy> copyIn(const char* sql);

    // A transaction by hand (PgTransaction holds one for a scope). commit() throws ServerError
    // when the server did not keep it, a transaction a failed statement aborted included.
    void begin() { exec("BEGIN"); }
    void commit();
    void rollback() noexcept;

    pg_conn* handle() const { return conn_; }
    // Whether the connection is encrypted.
    bool sslInUse() const;

  private:
    explicit PgDatabase(pg_conn* conn);
    pg_conn* conn_;
};

// A transaction that rolls back unless committed, so every failure path undoes its writes.
class PgTransaction {
  public:
    explicit PgTransaction(PgDatabase& db);
    ~PgTransaction();
    void commit();
    PgTransaction(const PgTransaction&) = delete;
    PgTransaction& operator=(const PgTransaction&) = delete;

  private:
    PgDatabase& db_;
    bool done_ = false;
};

// An identifier of the program's own schema as SQL text, double-quoted so its case and accents
// stay ("Zup_Año" -> "\"Zup_Año\""). Never for a user's text: those are bound.
QString quoteIdentifier(const QString& nombre);
// One value in COPY's text format: \N for Null; backslash, tab, line feed and carriage return
// escaped; bytes as bytea hex.
QByteArray copyTextValue(const Valor& valor);
// A row of COPY's text format: the values tab-separated, ended by a line feed.
QByteArray copyTextLine(const std::vector<Valor>& valores);

}  // namespace orve
