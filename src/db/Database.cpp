/*
 * Puts the SQLite engine behind the program's Database and Statement interfaces for a file
 * connection. Opening tries each known cipher format with the key until a first read succeeds,
 * then registers on the connection its own LIKE and a collation. The LIKE uses '*', '?', '#' and
 * '[...]' sets, matched after plegar folds case and accents on both sides. FileStatement binds and
 * reads values, with amounts as integers. begin() takes the write lock at once, and a Transaction
 * rolls back unless commit() returned. Failures throw DbError, most with the engine's extended
 * code.
 */
#include "db/Database.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <cerrno>

#include "domain/Importe.h"
#include "domain/Orden.h"

namespace orve {
namespace {

// The error carries the engine's extended code so callers can tell causes apart; with a null
// handle there is no message to add and the code is 0.
[[noreturn]] void fail(sqlite3* db, const char* what) {
    QString msg = QString::fromUtf8(what);
    if (db) msg += QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(db));
    throw DbError(msg.toStdString(), db ? sqlite3_extended_errcode(db) : 0);
}

// Case and accents folded for the whole Unicode range Qt knows ("Pérez" finds "PEREZ"); SQLite's
// own fold only ASCII. The tilde of ñ stays: in Spanish ñ is a letter of its own.
QString plegar(const QString& s) {
    // Pure ASCII has no combining marks, so case folding alone is enough and the two
    // normalizations are skipped.
    bool soloAscii = true;
    for (QChar c : s)
        if (c.unicode() >= 0x80) {
            soloAscii = false;
            break;
        }
    if (soloAscii) return s.toCaseFolded();
    // Example: "Pérez" decomposes to "Pe" + U+0301 + "rez", the mark is dropped, giving "perez";
    // in "Ñandú" the tilde after N is kept and NFC recomposes it, giving "ñandu".
    const QString descompuesto = s.normalized(QString::NormalizationForm_D);
    QString sinAcentos;
    sinAcentos.reserve(descompuesto.size());
    for (qsizetype i = 0; i < descompuesto.size(); ++i) {
        const QChar c = descompuesto[i];
        // The tilde survives only right after n or N; over any other letter, as in "ã", it is
        // dropped like any accent.
        const bool tildeDeEnie =
            c.unicode() == 0x0303 && i > 0 &&
            (descompuesto[i - 1] == QLatin1Char('n') || descompuesto[i - 1] == QLatin1Char('N'));
        if (c.category() == QChar::Mark_NonSpacing && !tildeDeEnie) continue;
        sinAcentos += c;
    }
    return sinAcentos.normalized(QString::NormalizationForm_C).toCaseFolded();
}

bool coincideConjunto(const QString& patron, qsizetype& p, QChar c) {
    // patron[p] is '['; on return p is after the closing ']'.
    qsizetype i = p + 1;
    bool negado = false;
    // A '!' right after '[' negates the set.
    if (i < patron.size() && patron[i] == QLatin1Char('!')) {
        negado = true;
        ++i;
    }
    bool encontrado = false;
    // The first character of the set is taken literally even when it is ']', so "[]]" matches ']'.
    bool primero = true;
    while (i < patron.size() && (primero || patron[i] != QLatin1Char(']'))) {
        primero = false;
        QChar desde = patron[i];
        // A range needs a '-' followed by something other than ']': "[a-]" holds the two literals
        // 'a' and '-'. Ranges compare UTF-16 code values, and the pattern is already folded, so
        // "[A-Z]" acts as "[a-z]".
        if (i + 2 < patron.size() && patron[i + 1] == QLatin1Char('-') &&
            patron[i + 2] != QLatin1Char(']')) {
            QChar hasta = patron[i + 2];
            if (c >= desde && c <= hasta) encontrado = true;
            i += 3;
        } else {
            if (c == desde) encontrado = true;
            ++i;
        }
    }
    // A set never closed consumes the rest of the pattern.
    p = i < patron.size() ? i + 1 : i;
    // Matching and negation combine as a XOR: a hit in a negated set is a miss.
    return encontrado != negado;
}

// One pattern element against one character; `p` moves past the element. '*' is handled by
// the caller.
bool coincideElemento(const QString& patron, qsizetype& p, QChar c) {
    const QChar pc = patron[p];
    if (pc == QLatin1Char('?')) {
        ++p;
        return true;
    }
    if (pc == QLatin1Char('#')) {
        ++p;
        // Only ASCII digits count.
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    }
    if (pc == QLatin1Char('[')) return coincideConjunto(patron, p, c);
    ++p;
    return pc == c;
}

// Every element but '*' takes exactly one character, so backing up to the last '*' is enough:
// the match runs in time proportional to text times pattern at worst, never exponential.
bool likeDesde(const QString& t, const QString& p) {
    qsizetype ti = 0, pi = 0;
    qsizetype estrella = -1, desdeTexto = 0;
    while (ti < t.size()) {
        // A '*' records where to resume: the pattern after it, and the text position it started
        // absorbing from.
        if (pi < p.size() && p[pi] == QLatin1Char('*')) {
            estrella = ++pi;
            desdeTexto = ti;
            continue;
        }
        qsizetype siguiente = pi;
        if (pi < p.size() && coincideElemento(p, siguiente, t[ti])) {
            pi = siguiente;
            ++ti;
            continue;
        }
        // A mismatch with no earlier '*' ends the match; otherwise that '*' absorbs one more
        // character and matching resumes. Example, "a*c" on "abc": 'c' fails on 'b', the star
        // takes 'b', then 'c' matches.
        if (estrella < 0) return false;
        pi = estrella;
        ti = ++desdeTexto;
    }
    while (pi < p.size() && p[pi] == QLatin1Char('*')) ++pi;
    return pi == p.size();
}

void sqlLike(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    (void)argc;
    // NULL in either operand gives NULL, as the engine's own LIKE does.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    // The engine calls `x LIKE y` as like(y, x), so the first argument is the pattern.
    const auto* patron = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const auto* texto = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
    sqlite3_result_int(ctx, likeJet(QString::fromUtf8(texto), QString::fromUtf8(patron)) ? 1 : 0);
}

// The dictionary order (domain/Orden.h), so ORDER BY ... COLLATE UNICODE_NOCASE files the
// rows as the roster and the period overview do; distinct texts never compare equal.
int compareFolded(void*, int n1, const void* s1, int n2, const void* s2) {
    // The engine hands lengths without a terminating NUL, so the bytes are read by length.
    return compararTextos(QString::fromUtf8(static_cast<const char*>(s1), n1),
                          QString::fromUtf8(static_cast<const char*>(s2), n2));
}

}  // namespace

bool likeJet(const QString& texto, const QString& patron) {
    // Folding both sides makes "PEREZ" match the pattern "pérez*" and the reverse.
    return likeDesde(plegar(texto), plegar(patron));
}

QString escapeLike(const QString& texto) {
    // Each special character becomes a one-element set: "50*" turns into "50[*]". ']', '!' and '-'
    // are literal outside a set and are left as they are.
    QString out;
    out.reserve(texto.size() + 4);
    for (QChar c : texto) {
        if (c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('#') ||
            c == QLatin1Char('[')) {
            out += QLatin1Char('[');
            out += c;
            out += QLatin1Char(']');
        } else {
            out += c;
        }
    }
    return out;
}

bool DbError::isUniqueViolation() const {
    // 23505 is the server's unique_violation.
    return code_ == SQLITE_CONSTRAINT_UNIQUE || sqlstate_ == "23505";
}

// ---- Statement -------------------------------------------------------------------------

Importe Statement::importe(int i) const {
    return b_->importe(i);
}

std::optional<Importe> Statement::optImporte(int i) const {
    // A NULL column gives no amount rather than a zero one.
    if (isNull(i)) return std::nullopt;
    return importe(i);
}

namespace {

// A statement of the file's engine.
class FileStatement final : public StatementBackend {
  public:
    FileStatement(sqlite3* db, const char* sql) : db_(db) {
        // A failed prepare throws with the engine's message, as fail() builds it.
        if (sqlite3_prepare_v2(db_, sql, -1, &stmt_, nullptr) != SQLITE_OK) fail(db_, "prepare");
    }
    ~FileStatement() override { sqlite3_finalize(stmt_); }

    void bind(int index, const Valor& valor) override {
        int rc = SQLITE_OK;
        if (std::holds_alternative<std::monostate>(valor)) {
            rc = sqlite3_bind_null(stmt_, index);
        } else if (const auto* n = std::get_if<std::int64_t>(&valor)) {
            rc = sqlite3_bind_int64(stmt_, index, *n);
        } else if (const auto* s = std::get_if<QString>(&valor)) {
            const QByteArray utf8 = s->toUtf8();
            // SQLITE_TRANSIENT makes the engine copy the bytes, since `utf8` is destroyed when
            // this branch ends.
            rc = sqlite3_bind_text(stmt_, index, utf8.constData(), int(utf8.size()),
                                   SQLITE_TRANSIENT);
        } else if (const auto* b = std::get_if<QByteArray>(&valor)) {
            rc = sqlite3_bind_blob(stmt_, index, b->constData(), int(b->size()), SQLITE_TRANSIENT);
        }
        if (rc != SQLITE_OK) fail(db_, "bind");
    }
    // The file keeps an amount as its count of ten-thousandths.
    void bind(int index, const Importe& importe) override {
        bind(index, Valor(importe.unidades()));
    }
    bool step() override {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        // Any other code (a wait that ran out, a constraint, an I/O error) throws; fail() never
        // returns.
        fail(db_, "step");
    }
    void reset() override {
        // Clearing the bindings too makes a reused statement start with every parameter NULL.
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    int columnCount() const override { return sqlite3_column_count(stmt_); }
    QString columnName(int i) const override {
        return QString::fromUtf8(sqlite3_column_name(stmt_, i));
    }
    bool isNull(int i) const override { return sqlite3_column_type(stmt_, i) == SQLITE_NULL; }
    QString text(int i) const override {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
        // A NULL column gives a null QString; the length comes from the engine, so a NUL inside
        // the text is kept.
        if (!p) return QString();
        return QString::fromUtf8(p, sqlite3_column_bytes(stmt_, i));
    }
    std::int64_t integer(int i) const override { return sqlite3_column_int64(stmt_, i); }
    // The reverse of bind(Importe): the stored integer is turned back into an amount.
    Importe importe(int i) const override { return Importe::desdeUnidades(integer(i)); }
    Valor valor(int i) const override {
        // A REAL column falls to the default and comes back as its text.
        switch (sqlite3_column_type(stmt_, i)) {
            case SQLITE_NULL:
                return Valor();
            case SQLITE_INTEGER:
                return Valor(integer(i));
            case SQLITE_BLOB: {
                const auto* p = static_cast<const char*>(sqlite3_column_blob(stmt_, i));
                return Valor(QByteArray(p, sqlite3_column_bytes(stmt_, i)));
            }
            default:
                return Valor(text(i));
        }
    }

  private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace

// ---- Database --------------------------------------------------------------------------

namespace {

// The query time-out of the connection, in seconds; it stands as the busy wait.
constexpr int kTiempoEsperaSegundos = 9000;

// The key and the cipher format, before anything reads the file.
sqlite3* abrirConClave(const QString& path, const QString& key, int flags, CipherFormat formato) {
    // The engine may return a handle even when opening fails, so it is closed on that path too.
    sqlite3* db = nullptr;
    const QByteArray p = QFile::encodeName(path);
    if (sqlite3_open_v2(p.constData(), &db, flags, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        throw DbError("open failed");
    }
    const QByteArray k = key.toUtf8();
    // The key is given before anything reads the file; no page is decrypted yet.
    if (sqlite3_key(db, k.constData(), int(k.size())) != SQLITE_OK) {
        sqlite3_close(db);
        throw DbError("key failed");
    }
    // A failure to apply the format closes the handle, so no connection leaks.
    try {
        applyCipherFormat(db, formato);
    } catch (const DbError&) {
        sqlite3_close(db);
        throw;
    }
    return db;
}

// The busy wait of a connection whose waits may be cancelled from another thread: the engine's
// own steps (short ones first), up to the same time-out.
int esperarSalvoCancelado(void* cancel, int veces) {
    // Returning 0 makes the engine stop waiting and fail with SQLITE_BUSY.
    if (static_cast<const std::atomic<bool>*>(cancel)->load()) return 0;
    // Each call is counted as 20 ms: 9000 s is 9,000,000 ms, so the wait stops after 450,000
    // calls. The first ten sleeps are of 1 ms, to catch short saves quickly.
    if (std::int64_t(veces) * 20 > std::int64_t(kTiempoEsperaSegundos) * 1000) return 0;
    sqlite3_sleep(veces < 10 ? 1 : 20);
    return 1;
}

}  // namespace

FileDatabase::FileDatabase(sqlite3* db, QString path, CipherFormat format)
    : db_(db), path_(std::move(path)), cipherFormat_(format) {
    // Every connection gets the program's LIKE and collation before any statement runs on it.
    registerFunctions();
}

FileDatabase::~FileDatabase() {
    // The _v2 close defers the actual close until statements still alive are finalized.
    sqlite3_close_v2(db_);
}

namespace {

// The file opened in `formato`, or null when the first read fails in it (another format, a
// wrong key, a damaged first page).
sqlite3* abrirEnFormato(const QString& path, const QString& key, CipherFormat formato,
                        const std::atomic<bool>* cancel) {
    // The cancellable busy handler replaces the plain time-out when a flag is given.
    sqlite3* db = abrirConClave(path, key, SQLITE_OPEN_READWRITE, formato);
    // The probe waits for a save in progress like any later read: failing at once would take
    // a file being written for a wrong key.
    if (cancel)
        sqlite3_busy_handler(db, esperarSalvoCancelado,
                             const_cast<void*>(static_cast<const void*>(cancel)));
    else
        sqlite3_busy_timeout(db, kTiempoEsperaSegundos * 1000);
    // The first read decrypts page 1; a wrong key or format fails here.
    const int rc =
        sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) return db;
    // The low byte of the extended code is the primary code.
    const int codigo = sqlite3_extended_errcode(db);
    sqlite3_close(db);
    // A wait given up or a file that cannot be read is no question of its format.
    if ((codigo & 0xff) == SQLITE_BUSY || (codigo & 0xff) == SQLITE_IOERR ||
        (codigo & 0xff) == SQLITE_CANTOPEN)
        throw DbError("the file cannot be read now", codigo);
    // Null tells the caller to try the next format.
    return nullptr;
}

void comprobarArchivoLegible(const QString& path) {
    const QFileInfo info(path);
    // A missing path, a folder or an unreadable file is refused here with its own message, before
    // any format is tried and reported as a wrong key.
    if (path.isEmpty() || !info.exists() || !info.isFile() || !info.isReadable())
        throw DbError("not a readable database file");
}

const char* const kNoAbre =
    "does not open with this key in any cipher format the program knows: a wrong key, a damaged "
    "file, a file made with another cipher format, or not a database";

}  // namespace

std::unique_ptr<FileDatabase> Database::open(const QString& path, const QString& key,
                                             const std::atomic<bool>* cancel) {
    comprobarArchivoLegible(path);
    // Formats are tried in the order knownCipherFormats gives; the first that reads wins, and a
    // busy or unreadable file stops the loop by throwing.
    for (const CipherFormat formato : knownCipherFormats())
        if (sqlite3* db = abrirEnFormato(path, key, formato, cancel))
            return std::unique_ptr<FileDatabase>(new FileDatabase(db, path, formato));
    // Every format failed to read page 1.
    throw ClaveOFormatoError(kNoAbre, SQLITE_NOTADB);
}

std::unique_ptr<FileDatabase> Database::openIn(const QString& path, const QString& key,
                                               CipherFormat format,
                                               const std::atomic<bool>* cancel) {
    comprobarArchivoLegible(path);
    // Only the one format is tried; no fallback.
    if (sqlite3* db = abrirEnFormato(path, key, format, cancel))
        return std::unique_ptr<FileDatabase>(new FileDatabase(db, path, format));
    throw ClaveOFormatoError(std::string("does not open with this key in ") +
                                 cipherFormatName(format) + " cipher format",
                             SQLITE_NOTADB);
}

std::unique_ptr<FileDatabase> Database::create(const QString& path, const QString& key,
                                               CipherFormat format) {
    // QFileInfo::exists follows links, so a dangling link is caught only by the isSymLink test.
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
        throw DbError("the file already exists");
    // Made here first, readable by its owner only (the engine would leave it readable by every
    // local user); the engine takes an empty file as a new database, and its journal files
    // follow the file's mode.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    // O_EXCL refuses a file that appeared after the check above, and O_NOFOLLOW refuses a link.
    if (fd < 0)
        throw DbError(errno == EEXIST ? "the file already exists" : "cannot create the file");
    ::close(fd);
    sqlite3* db = nullptr;
    try {
        db = abrirConClave(path, key, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, format);
    } catch (const DbError&) {
        // The empty file made above is removed, so a failed create leaves nothing under the name.
        QFile::remove(path);
        throw;
    }
    // No cancel flag here: the plain busy time-out applies.
    sqlite3_busy_timeout(db, kTiempoEsperaSegundos * 1000);
    return std::unique_ptr<FileDatabase>(new FileDatabase(db, path, format));
}

bool Database::firstPageOpens(const QString& path, const QString& key) {
    comprobarArchivoLegible(path);
    for (const CipherFormat formato : knownCipherFormats()) {
        // Read-only and with no busy wait set: any failure of the read, a busy file included,
        // counts as not opening. abrirConClave may still throw.
        sqlite3* db = abrirConClave(path, key, SQLITE_OPEN_READONLY, formato);
        const bool abre =
            sqlite3_exec(db, "PRAGMA user_version", nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_close(db);
        if (abre) return true;
    }
    return false;
}

std::unique_ptr<FileDatabase> Database::openInMemory() {
    sqlite3* db = nullptr;
    // An in-memory database takes no key; it is recorded in the program's format.
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        sqlite3_close(db);
        throw DbError("open failed");
    }
    return std::unique_ptr<FileDatabase>(
        new FileDatabase(db, QStringLiteral(":memory:"), CipherFormat::Program));
}

void FileDatabase::exec(const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        // Unlike fail(), this DbError carries no engine code.
        QString msg = QString::fromUtf8(err ? err : "exec failed");
        sqlite3_free(err);
        throw DbError(msg.toStdString());
    }
}

std::int64_t FileDatabase::lastInsertId() const {
    // The rowid of the last successful INSERT on this connection, whatever statement made it.
    return sqlite3_last_insert_rowid(db_);
}

int FileDatabase::changes() const {
    // Rows changed by the most recent INSERT, UPDATE or DELETE on this connection.
    return sqlite3_changes(db_);
}

QString FileDatabase::quien() const {
    // "?" stands for the user when USER is unset.
    const QString usuario = qEnvironmentVariable("USER", QStringLiteral("?"));
    return usuario + QLatin1Char('@') + QSysInfo::machineHostName();
}

bool FileDatabase::soloLectura() const {
    // Only 1 means read-only; the engine's -1 for a missing "main" gives false.
    return sqlite3_db_readonly(db_, "main") == 1;
}

void FileDatabase::registerFunctions() {
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    // The two-argument "like" replaces the LIKE operator on this connection; DETERMINISTIC lets
    // the engine use it where only deterministic functions are allowed.
    sqlite3_create_function(db_, "like", 2, flags, nullptr, sqlLike, nullptr, nullptr);
    sqlite3_create_collation(db_, "UNICODE_NOCASE", SQLITE_UTF8, nullptr, compareFolded);
}

Statement FileDatabase::prepare(const char* sql) {
    return Statement(std::make_unique<FileStatement>(db_, sql));
}

void FileDatabase::begin() {
    // IMMEDIATE takes the write lock at BEGIN, so a transaction never reads first and then fails
    // to upgrade; the wait falls under the connection's busy handler.
    exec("BEGIN IMMEDIATE");
}

void FileDatabase::commit() {
    exec("COMMIT");
}

void FileDatabase::rollback() noexcept {
    // Errors are ignored and nothing throws, so destructors such as Transaction's and
    // LecturaFija's can call it, even with no transaction open.
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

FileDatabase& archivo(Database& db) {
    auto* f = dynamic_cast<FileDatabase*>(&db);
    // A Database of any other kind, such as a server connection, is refused.
    if (!f) throw DbError("this work is done on a database file only, not on a server");
    return *f;
}

// ---- Transaction -----------------------------------------------------------------------

Transaction::Transaction(Database& db) : db_(db) {
    db_.begin();
}

Transaction::~Transaction() {
    // If commit() threw, done_ is still false and the transaction is rolled back here.
    if (!done_) db_.rollback();
}

void Transaction::commit() {
    db_.commit();
    done_ = true;
}

}  // namespace orve
