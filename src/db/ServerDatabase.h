#pragma once

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "db/Database.h"
#include "db/PgDatabase.h"

namespace orve {

// The firm's server as a Database: the program's statements, written once for both drivers,
// run here as they run on the file.
//
// What the driver does to a statement's text (TraducirParaServidor): ?N and ? become $N; a bare
// name of the program's schema (a table or a column, whatever its case) is quoted in its exact
// spelling, so "Zup_Año" keeps its case and accents; rowid, the file's order of a table without a
// key, is that table's `fila`; an INSERT into a table whose key is a counter returns the new id
// (lastInsertId). Tables are found in the program's schema through the search path.
//
// Values: the server keeps amounts as decimals (numeric), the file as counts of ten-thousandths
// (Importe units). Every numeric the server answers reads as those units (integer(), valor(),
// text()) and as its Importe (importe()); an integer bound where the server expects a numeric is
// taken as units, as the file stores it. So a program statement sees the same values on both
// drivers. A Boolean result reads as 1 or 0.
//
// Each statement text is prepared once per connection and kept, with the types the server
// infers for its values.
class ServerDatabase final : public Database {
  public:
    // Connects (PgDatabase::connect) and works in the program's schema.
    static std::unique_ptr<ServerDatabase> connect(const PgConnectOptions& opciones);
    explicit ServerDatabase(std::unique_ptr<PgDatabase> pg, QString direccion = {});
    ~ServerDatabase() override;

    Statement prepare(const char* sql) override;
    using Database::prepare;
    void exec(const char* sql) override;
    std::int64_t lastInsertId() const override { return ultimoId_; }
    int changes() const override { return cambios_; }
    QString path() const override { return direccion_; }
    bool soloLectura() const override { return false; }
    // The login role and the desk's name (its application_name): "ana (mesa-3)".
    QString quien() const override;
    std::optional<std::int64_t> sesion() const override { return sesion_; }
    void ponerSesion(std::optional<std::int64_t> sesion) {
        sesion_ = sesion;
        tenidas_.clear();
    }
    // The holds this connection's session has (Tener, Soltar): a second Tener of one thing does
    // not stack its lock.
    QSet<QString>& tenidas() { return tenidas_; }
    bool esServidor() const override { return true; }
    void begin() override;
    void commit() override;
    void rollback() noexcept override;

    PgDatabase& pg() { return *pg_; }

    // What a statement's backend leaves behind for lastInsertId() and changes().
    void anotar(std::optional<std::int64_t> id, int cambios) {
        if (id) ultimoId_ = *id;
        cambios_ = cambios;
    }

    struct Preparada {
        QByteArray nombre;
        std::vector<unsigned int> tipos;  // the server's type of each $n
        bool devuelveId = false;          // an INSERT given RETURNING of its counter
    };

  private:
    friend class CargaServidor;
    std::shared_ptr<const Preparada> preparada(const char* sql);

    std::unique_ptr<PgDatabase> pg_;
    QString direccion_;
    mutable QString quien_;
    std::optional<std::int64_t> sesion_;
    QSet<QString> tenidas_;
    QHash<QByteArray, std::shared_ptr<const Preparada>> preparadas_;
    std::int64_t ultimoId_ = 0;
    int cambios_ = 0;
};

// Rows of one table added in bulk on the server (CargaFilas, db/Filas.h): gathered here and sent
// a few thousand at a time through one COPY ... FROM STDIN, in the caller's transaction, each
// COPY inside a savepoint. The connection is never left inside a COPY between calls, so the
// caller may run other statements meanwhile. When the server refuses a COPY, its rows are
// inserted once more one by one through the program's INSERT to find the row refused: the rows
// before it stay stored, it and the rows after it do not, and its error is thrown (DbError) --
// what inserting every row on its own would have left.
class CargaServidor {
  public:
    // `insercion`: the program's "INSERT INTO t (c1, ...) VALUES (?1, ...)"; `copia`: the
    // matching "COPY t (c1, ...) FROM STDIN". Throws DbError when the server refuses either.
    CargaServidor(ServerDatabase& db, const QString& insercion, const QString& copia);

    // One row, its values in the columns' order: an integer where the server keeps an amount is
    // Importe units, as for a bound value.
    void agregar(std::span<const Valor> valores);
    // Sends the rows gathered.
    void terminar();

  private:
    void enviar();
    void unaPorUna(bool enTransaccion);

    ServerDatabase& db_;
    QByteArray insercion_;
    QByteArray copia_;
    std::vector<bool> importe_;              // the columns the server keeps as numeric
    QByteArray pendiente_;                   // the rows gathered, in COPY's text format
    std::vector<std::vector<Valor>> filas_;  // the same rows, for the retry one by one
};

// A statement's text as the server runs it (see ServerDatabase), and whether an INSERT was
// given RETURNING of its table's counter (only when `conId`: a script of several statements
// gets none).
struct TextoServidor {
    QByteArray sql;
    bool devuelveId = false;
};
TextoServidor TraducirParaServidor(const QByteArray& sql, bool conId = true);

// The connection to a server, for work only a server does; throws DbError on a file's.
ServerDatabase& servidor(Database& db);

}  // namespace orve
