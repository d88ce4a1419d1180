#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "db/CipherFormat.h"
#include "domain/Valor.h"

struct sqlite3;

namespace orve {

class Importe;

// A failure of the database engine; what() is the engine's text (never the key).
class DbError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
    DbError(const std::string& what, int code) : std::runtime_error(what), code_(code) {}
    // The engine's extended result code; 0 when the failure did not come from the engine.
    int code() const { return code_; }
    // The server's five-character SQLSTATE (db/PgDatabase.h); empty for the file's engine.
    const std::string& sqlstate() const { return sqlstate_; }
    // Whether a UNIQUE index refused the write (the value is already stored).
    bool isUniqueViolation() const;

  protected:
    DbError(const std::string& what, std::string sqlstate)
        : std::runtime_error(what), sqlstate_(std::move(sqlstate)) {}

  private:
    int code_ = 0;
    std::string sqlstate_;
};

// A file that opens with the key in no cipher format the program knows: the key may be wrong,
// the file damaged or made with another cipher format (the engine cannot tell them apart).
class ClaveOFormatoError : public DbError {
  public:
    using DbError::DbError;
};

// What a driver does for one prepared statement (see Statement).
class StatementBackend {
  public:
    virtual ~StatementBackend() = default;
    virtual void bind(int index, const Valor& valor) = 0;
    virtual void bind(int index, const Importe& importe) = 0;
    virtual bool step() = 0;
    virtual void reset() = 0;
    virtual int columnCount() const = 0;
    virtual QString columnName(int i) const = 0;
    virtual bool isNull(int i) const = 0;
    virtual QString text(int i) const = 0;
    virtual std::int64_t integer(int i) const = 0;
    virtual Importe importe(int i) const = 0;
    virtual Valor valor(int i) const = 0;
};

// One prepared statement; bind with ?1..?n (or ?), step through rows, read columns by index.
// The same text runs on either driver: an amount reads and binds as an Importe on both, and an
// integer bound where the server keeps an amount is taken as Importe units, as the file keeps it.
class Statement {
  public:
    explicit Statement(std::unique_ptr<StatementBackend> backend) : b_(std::move(backend)) {}
    Statement(Statement&& other) noexcept = default;
    Statement& operator=(Statement&&) = delete;
    Statement(const Statement&) = delete;

    Statement& bind(int index, const Valor& valor) {
        b_->bind(index, valor);
        return *this;
    }
    Statement& bind(int index, const QString& texto) { return bind(index, Valor(texto)); }
    Statement& bind(int index, const char* texto) {
        return bind(index, Valor(QString::fromUtf8(texto)));
    }
    Statement& bind(int index, std::int64_t n) { return bind(index, Valor(n)); }
    Statement& bind(int index, int n) { return bind(index, Valor(std::int64_t(n))); }
    Statement& bind(int index, const Importe& importe) {
        b_->bind(index, importe);
        return *this;
    }
    // A Boolean column holds 1 or 0.
    Statement& bind(int index, bool b) { return bind(index, Valor(std::int64_t(b ? 1 : 0))); }
    // An empty optional binds Null.
    template <typename T>
    Statement& bind(int index, const std::optional<T>& valor) {
        return valor ? bind(index, *valor) : bind(index, Valor());
    }
    // Binds every argument in order from ?1.
    template <typename... Args>
    Statement& bindAll(const Args&... args) {
        int i = 0;
        (bind(++i, args), ...);
        return *this;
    }

    // Advances to the next row; false when there is none. Throws DbError on failure.
    bool step() { return b_->step(); }
    // Runs a statement that returns no rows.
    void run() {
        while (step()) {
        }
    }
    // Makes the statement ready to run again, its values unbound.
    void reset() { b_->reset(); }

    int columnCount() const { return b_->columnCount(); }
    QString columnName(int i) const { return b_->columnName(i); }
    bool isNull(int i) const { return b_->isNull(i); }
    QString text(int i) const { return b_->text(i); }  // Null reads as ""
    std::int64_t integer(int i) const { return b_->integer(i); }
    std::optional<std::int64_t> optInteger(int i) const {
        if (isNull(i)) return std::nullopt;
        return integer(i);
    }
    Importe importe(int i) const;  // Null reads as 0
    std::optional<Importe> optImporte(int i) const;
    Valor valor(int i) const { return b_->valor(i); }

  private:
    std::unique_ptr<StatementBackend> b_;
};

class FileDatabase;

// One connection to the program's data: the encrypted file (FileDatabase, the default) or the
// firm's server (ServerDatabase). Statements are written once for both.
class Database {
  public:
    virtual ~Database() = default;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens an existing database file read-write with the key and probes it with a read, in the
    // program's cipher format or, failing that, in each other format the program knows
    // (knownCipherFormats); cipherFormat() tells which one opened it. Throws DbError when the
    // path is not a regular readable file, ClaveOFormatoError when no known format opens it with
    // the key (a wrong key, a damaged first page, another cipher format or not a database: the
    // engine cannot tell them apart); nothing on disk is created or changed then. While another
    // connection writes the file, the probe and every later statement wait for it (up to the busy
    // time-out); when `cancel` is given, a wait gives up (SQLITE_BUSY) once it is set, so that work
    // on another thread can be stopped.
    static std::unique_ptr<FileDatabase> open(const QString& path, const QString& key,
                                              const std::atomic<bool>* cancel = nullptr);
    // The same in the one cipher format `format`: a file written in it is checked in it.
    static std::unique_ptr<FileDatabase> openIn(const QString& path, const QString& key,
                                                CipherFormat format,
                                                const std::atomic<bool>* cancel = nullptr);
    // Creates a new, empty database encrypted in the program's cipher format (or `format`, for
    // a page-for-page copy of a file in another), readable by its owner only (mode 0600); throws
    // if the path already exists.
    static std::unique_ptr<FileDatabase> create(const QString& path, const QString& key,
                                                CipherFormat format = CipherFormat::Program);
    // A new, empty database in memory, with the same functions and collations as a file's
    // connection; gone when closed.
    static std::unique_ptr<FileDatabase> openInMemory();
    // Whether `key` opens the first page of the file at `path` in a cipher format the program
    // knows, reading nothing past that page (its header's schema version). The engine refuses a
    // file that ends before the pages its header counts even there.
    static bool firstPageOpens(const QString& path, const QString& key);

    virtual Statement prepare(const char* sql) = 0;
    Statement prepare(const QString& sql) { return prepare(sql.toUtf8().constData()); }
    // Runs one or more statements with no parameters (schema scripts).
    virtual void exec(const char* sql) = 0;
    // The id the last INSERT of this connection gave its row.
    virtual std::int64_t lastInsertId() const = 0;
    // The rows the last INSERT, UPDATE or DELETE changed.
    virtual int changes() const = 0;
    // The file's path, or the server's address without its password.
    virtual QString path() const = 0;
    // Whether the data can only be read (a file the user may not write).
    virtual bool soloLectura() const = 0;
    // Who works through this connection, as other desks are told when it saved or holds a row:
    // the login role and the desk's host name on a server, the system user and host for a file.
    virtual QString quien() const = 0;
    // The session row (Sesiones.Ses_ID) this connection registered on a server; none for a file.
    virtual std::optional<std::int64_t> sesion() const { return std::nullopt; }
    // Whether this is a connection to a server (several desks) rather than a file (one program).
    virtual bool esServidor() const { return false; }

    // Transactions (see Transaction): a file's takes the write lock at once.
    virtual void begin() = 0;
    virtual void commit() = 0;
    virtual void rollback() noexcept = 0;

  protected:
    Database() = default;
};

// The encrypted file through SQLCipher. Opening never creates a file; creating never opens an
// existing one.
class FileDatabase : public Database {
  public:
    ~FileDatabase() override;

    Statement prepare(const char* sql) override;
    using Database::prepare;
    void exec(const char* sql) override;
    std::int64_t lastInsertId() const override;
    int changes() const override;
    QString path() const override { return path_; }
    // Whether the engine could open the file for reading only (the user may not write it).
    bool soloLectura() const override;
    QString quien() const override;
    void begin() override;
    void commit() override;
    void rollback() noexcept override;

    sqlite3* handle() const { return db_; }
    // The cipher format the file opened in (the program's for a new file and in memory).
    CipherFormat cipherFormat() const { return cipherFormat_; }

  private:
    friend class Database;
    FileDatabase(sqlite3* db, QString path, CipherFormat format);
    void registerFunctions();
    sqlite3* db_;
    QString path_;
    CipherFormat cipherFormat_;
};

// The file behind a connection, for work only a file does (its copies, its engine's checks);
// throws DbError on a server's connection.
FileDatabase& archivo(Database& db);

// A transaction that rolls back unless committed, so every failure path undoes its writes.
class Transaction {
  public:
    explicit Transaction(Database& db);
    ~Transaction();
    void commit();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

  private:
    Database& db_;
    bool done_ = false;
};

// Case-insensitive, Unicode-aware pattern match with the desktop database's wildcards:
// '*' any run, '?' any one character, '#' one digit, [abc] [!abc] [a-z] a set. '%' and '_'
// are ordinary characters. Registered on every connection as SQL LIKE.
bool likeJet(const QString& texto, const QString& patron);
// A pattern that matches its text literally, wildcards included ("50%*" stays literal).
QString escapeLike(const QString& texto);

}  // namespace orve
