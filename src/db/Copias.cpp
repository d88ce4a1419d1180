#include "db/Copias.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <vector>

#include "db/BasePropia.h"
#include "db/BloqueoBase.h"
#include "db/CambioFormato.h"
#include "db/Columnas.h"
#include "db/Esquema.h"
#include "db/IdentidadBase.h"

namespace orve::copias {

bool Sincronizar(const QString& ruta) {
    const int fd = ::open(QFile::encodeName(ruta).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

namespace {

constexpr const char* kTablas[] = {
    tabla::Usuario,       tabla::CMD,         tabla::Form_Cp01,    tabla::CP01_Actividades,
    tabla::Nomencla,      tabla::Cond_Iva,    tabla::Provincias,   tabla::Nat_Juridica,
    tabla::TipoDoc,       tabla::Paises,      tabla::EstadoCivil,  tabla::Form_Zup3,
    tabla::Form_Zup3_Act, tabla::Retenciones, tabla::Percepciones,
};

[[noreturn]] void rechazar(Motivo motivo, const QString& detalle) {
    throw CopiaRechazada(motivo, detalle.toStdString());
}

QString errorSistema(const QString& ruta) {
    return ruta + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
}

QByteArray nativo(const QString& ruta) {
    return QFile::encodeName(ruta);
}

bool sincronizar(const QString& ruta) {
    return Sincronizar(ruta);
}

bool sincronizarCarpeta(const QString& archivo) {
    return sincronizar(QFileInfo(archivo).absolutePath());
}

}  // namespace

void BorrarConJournal(const QString& ruta) {
    for (const char* sufijo : {"", "-journal", "-wal", "-shm"}) {
        const QString f = ruta + QLatin1String(sufijo);
        if (QFileInfo(f).isFile()) QFile::remove(f);
    }
}

QString NombreTemporal(const QString& destino, const char* sufijo) {
    const QFileInfo info(destino);
    for (;;) {
        const QString nombre =
            info.absoluteDir().filePath(QStringLiteral(".%1.%2.%3")
                                            .arg(info.fileName())
                                            .arg(QRandomGenerator::global()->generate64(), 0, 36)
                                            .arg(QLatin1String(sufijo)));
        if (!QFileInfo::exists(nombre) && !QFileInfo(nombre).isSymLink()) return nombre;
    }
}

namespace {

bool mismoArchivo(const QString& a, const QString& b) {
    struct stat sa {
    }, sb{};
    if (::stat(nativo(a).constData(), &sa) != 0 || ::stat(nativo(b).constData(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// `ruta` with its folder's links resolved, so that every path to one name compares equal.
QString enCarpetaCanonica(const QString& ruta) {
    const QFileInfo info(ruta);
    const QString carpeta = QFileInfo(info.absolutePath()).canonicalFilePath();
    return carpeta.isEmpty() ? info.absoluteFilePath() : QDir(carpeta).filePath(info.fileName());
}

// Whether `destino` names one of the open database's own files: the database, the engine's
// journals beside it, a restore's hidden files. A copy renamed over one of them would take its
// place.
bool esDeLaBase(const QString& rutaBase, const QString& destino) {
    if (mismoArchivo(rutaBase, destino)) return true;
    const QString canonica = QFileInfo(rutaBase).canonicalFilePath();
    QStringList propios;
    for (const QString& base : {QFileInfo(rutaBase).absoluteFilePath(), canonica}) {
        if (base.isEmpty()) continue;
        propios << base << base + QStringLiteral("-journal") << base + QStringLiteral("-wal")
                << base + QStringLiteral("-shm") << Restauracion::rutaTemporal(base)
                << Restauracion::rutaDiario(base)
                << Restauracion::rutaDiario(base) + QStringLiteral(".nuevo")
                << RutaCambioFormato(base);
    }
    const QString buscado = enCarpetaCanonica(destino);
    return std::any_of(propios.begin(), propios.end(), [&](const QString& propio) {
        return enCarpetaCanonica(propio) == buscado || mismoArchivo(propio, destino);
    });
}

bool renombrar(const QString& desde, const QString& hacia) {
    return ::rename(nativo(desde).constData(), nativo(hacia).constData()) == 0;
}

// Up to this size a copy gets the engine's full integrity check (about a second here); above it
// the check grows with the file (over 20 s for an office's 755 MB of years, most of it matching
// every index entry with its row), and the quick check and the unique index's own check stand for
// it.
constexpr qint64 kHastaComprobacionCompleta = 50 * 1000 * 1000;

bool esChica(const Database& db) {
    return QFileInfo(db.path()).size() <= kHastaComprobacionCompleta;
}

// The engine's text of a failed call on `db`.
QString textoMotor(sqlite3* db) {
    return QString::fromUtf8(sqlite3_errmsg(db));
}

// One of the engine's checks (`pragma` "integrity_check" or "quick_check"): anything but "ok"
// is a damaged file, named with the check's first findings.
void comprobarConElMotor(Database& db, const char* pragma) {
    QStringList problemas;
    try {
        Statement st = db.prepare((QByteArray("PRAGMA ") + pragma).constData());
        while (st.step()) problemas << st.text(0);
    } catch (const DbError& e) {
        rechazar(Motivo::Danada, db.path() + QStringLiteral(": ") + QString::fromUtf8(e.what()));
    }
    if (problemas != QStringList{QStringLiteral("ok")})
        rechazar(Motivo::Danada, db.path() +
                                     QStringLiteral(": %1: ").arg(
                                         QLatin1String(pragma).toString().replace(u'_', u' ')) +
                                     problemas.mid(0, 5).join(QStringLiteral("; ")));
}

void comprobarIntegridad(Database& db) {
    comprobarConElMotor(db, "integrity_check");
}

// The engine's quick check: every page of every table and index read and its structure checked
// (each page's bytes authenticated by the encryption on the way), but not whether each index
// holds exactly its table's rows.
void comprobarPaginas(Database& db) {
    comprobarConElMotor(db, "quick_check");
}

void comprobarTablas(Database& db) {
    QSet<QString> tablas;
    Statement st = db.prepare("SELECT name FROM sqlite_master WHERE type = 'table'");
    while (st.step()) tablas.insert(st.text(0));
    for (const char* t : kTablas)
        if (!tablas.contains(QString::fromUtf8(t)))
            rechazar(Motivo::NoEsDelPrograma,
                     db.path() + QStringLiteral(": no table ") + QString::fromUtf8(t));
}

// Writes all of `datos` to `fd`; false on a failure (errno tells which).
bool escribirTodo(int fd, const char* datos, std::size_t n) {
    for (std::size_t hecho = 0; hecho < n;) {
        const ssize_t escritos = ::write(fd, datos + hecho, n - hecho);
        if (escritos < 0 && errno == EINTR) continue;
        if (escritos <= 0) return false;
        hecho += std::size_t(escritos);
    }
    return true;
}

// Copies the bytes of `origen` to a new file `destino` (mode 0600), no more than `limite` (its
// size when it was checked: a file that grows meanwhile is not followed), and syncs it. Opened
// without waiting, and read only while it is still a regular file: a pipe put in its place since
// the check never blocks the copy.
void copiarBytes(const QString& origen, const QString& destino, qint64 limite) {
    const int in = ::open(nativo(origen).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (in < 0) rechazar(Motivo::Escritura, errorSistema(origen));
    struct stat leido {};
    if (::fstat(in, &leido) != 0 || !S_ISREG(leido.st_mode)) {
        ::close(in);
        rechazar(Motivo::NoEsArchivo, origen + QStringLiteral(": not a regular file"));
    }
    const int out = ::open(nativo(destino).constData(),
                           O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (out < 0) {
        const QString error = errorSistema(destino);
        ::close(in);
        rechazar(Motivo::Escritura, error);
    }
    char buffer[1 << 16];
    bool ok = true;
    for (qint64 falta = limite; falta > 0;) {
        const ssize_t leidos =
            ::read(in, buffer, std::size_t(std::min<qint64>(falta, qint64(sizeof buffer))));
        if (leidos < 0 && errno == EINTR) continue;
        if (leidos <= 0) {
            ok = leidos == 0;
            break;
        }
        falta -= leidos;
        ok = escribirTodo(out, buffer, std::size_t(leidos));
        if (!ok) break;
    }
    const QString error = ok ? QString() : errorSistema(destino);
    ok = ok && ::fsync(out) == 0;
    ::close(in);
    ::close(out);
    if (!ok) {
        QFile::remove(destino);
        rechazar(Motivo::Escritura, error.isEmpty() ? errorSistema(destino) : error);
    }
}

// The size of `ruta`, which must be a regular file once its links are followed: a link to an
// endless device, a pipe that blocks its reader or a folder is refused before it is opened.
// Nothing there is refused as a file that cannot be read.
qint64 tamanioDeArchivoComun(const QString& ruta) {
    struct stat st {};
    if (::stat(nativo(ruta).constData(), &st) != 0) rechazar(Motivo::Escritura, errorSistema(ruta));
    if (!S_ISREG(st.st_mode))
        rechazar(Motivo::NoEsArchivo, ruta + QStringLiteral(": not a regular file"));
    return qint64(st.st_size);
}

// What the engine may keep beside a database that belongs to it: the log of a file in WAL mode,
// and the journal of a save cut short (a hot journal), which the engine rolls back at the next
// read. A copy without them is not the database it was.
constexpr const char* kDiariosDeLaCopia[] = {"-wal", "-journal"};

// Refuses what would not fit in the free space of `carpeta`: `bytes` and a margin for the
// journal of the working copy's upgrade.
void comprobarEspacio(const QString& carpeta, qint64 bytes) {
    constexpr qint64 kMargen = 4 << 20;
    struct statvfs disco {};
    if (::statvfs(nativo(carpeta).constData(), &disco) != 0) return;  // only the copy can tell
    const qint64 libre = qint64(disco.f_bavail) * qint64(disco.f_frsize);
    if (libre < bytes + kMargen)
        rechazar(
            Motivo::SinEspacio,
            carpeta + QStringLiteral(": %1 bytes free, %2 needed").arg(libre).arg(bytes + kMargen));
}

// Copies the chosen copy to the private working copy `temporal`, with the log or the journal
// the engine left beside it, each of them no larger than it was when checked, once they are
// known to fit beside the database. Throws CopiaRechazada (NoEsArchivo naming the file,
// SinEspacio, Escritura); nothing is left under `temporal` then.
void copiarConSusDiarios(const QString& copia, const QString& temporal) {
    std::vector<std::pair<QString, qint64>> archivos{{QString(), tamanioDeArchivoComun(copia)}};
    for (const char* sufijo : kDiariosDeLaCopia) {
        const QString diario = copia + QLatin1String(sufijo);
        struct stat st {};
        if (::lstat(nativo(diario).constData(), &st) != 0) continue;
        archivos.emplace_back(QLatin1String(sufijo), tamanioDeArchivoComun(diario));
    }
    qint64 total = 0;
    for (const auto& a : archivos) total += a.second;
    comprobarEspacio(QFileInfo(temporal).absolutePath(), total);
    try {
        for (const auto& [sufijo, tamanio] : archivos)
            copiarBytes(copia + sufijo, temporal + sufijo, tamanio);
    } catch (const CopiaRechazada&) {
        BorrarConJournal(temporal);
        throw;
    }
}

// After the key failed to open the working copy `temporal`: whether it failed because the file
// ends before the pages its header counts (the engine refuses such a file at its first read, as
// it refuses a wrong key). A first page that the key does not open as the file stands, but opens
// once the file is made far longer for a moment (without taking room), counts pages past the
// file's end: the copy is incomplete. Throws CopiaRechazada (Incompleta); returns otherwise, the
// file as it was.
void comprobarCompleta(const QString& temporal, const QString& clave) {
    const qint64 tamanio = QFileInfo(temporal).size();
    const auto abrePrimeraPagina = [&] {
        try {
            return Database::firstPageOpens(temporal, clave);
        } catch (const DbError&) {
            return false;
        }
    };
    if (tamanio <= 0 || abrePrimeraPagina()) return;
    constexpr off_t kSinFin = off_t(1) << 40;
    if (::truncate(nativo(temporal).constData(), kSinFin) != 0) return;
    const bool abreAlargada = abrePrimeraPagina();
    if (::truncate(nativo(temporal).constData(), tamanio) != 0)
        rechazar(Motivo::Escritura, errorSistema(temporal));
    if (abreAlargada)
        rechazar(
            Motivo::Incompleta,
            temporal + QStringLiteral(": %1 bytes, fewer than its header counts").arg(tamanio));
}

// The database's own identity, read from the file it is at `rutaBase`; empty when it has none or
// cannot be read (a damaged database is what a restore mends).
QString identidadDeLaBase(const QString& rutaBase, const QString& clave) {
    try {
        return LeerIdentidad(*Database::open(rutaBase, clave));
    } catch (const DbError&) {
        return {};
    }
}

// A file descriptor of ours, closed with the object.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int fd() const { return fd_; }

  private:
    int fd_;
};

// Copies the file of the open database `origen`, as it stands, to the new file `destino` (mode
// 0600), and returns the copy's descriptor, still open: it is closed only once no connection of
// the engine holds the copy. Call it under a LecturaFija. The file is read through the engine's
// own handle, never a descriptor of ours: closing one on a file the engine holds locks on would
// drop those locks (POSIX locks belong to the process). The pages are copied as they are stored,
// encrypted, so nothing is decrypted or encrypted again. The copy is not read back here: read right
// after it was written it would come from the page cache and prove nothing about the disk, at the
// cost of reading the file twice. The sync's result says whether the disk took it, and the checks
// that follow read every page of the copy, each one authenticated by the encryption.
std::unique_ptr<Descriptor> copiarArchivoAbierto(Database& origen, const QString& destino,
                                                 const Interrupcion* interrupcion) {
    sqlite3_file* f = nullptr;
    sqlite3_int64 tamanio = 0;
    if (sqlite3_file_control(archivo(origen).handle(), "main", SQLITE_FCNTL_FILE_POINTER, &f) !=
            SQLITE_OK ||
        !f || !f->pMethods || f->pMethods->xFileSize(f, &tamanio) != SQLITE_OK)
        rechazar(Motivo::Escritura, origen.path() + QStringLiteral(": the file cannot be read"));
    const int out = ::open(nativo(destino).constData(),
                           O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (out < 0) rechazar(Motivo::Escritura, errorSistema(destino));
    constexpr sqlite3_int64 kBloque = 1 << 20;
    std::vector<char> bloque(static_cast<std::size_t>(kBloque));
    QString error;
    bool interrumpida = false;
    for (sqlite3_int64 pos = 0; error.isEmpty() && pos < tamanio; pos += kBloque) {
        if (interrupcion && interrupcion->pedida()) {
            interrumpida = true;
            break;
        }
        const int n = int(std::min(kBloque, tamanio - pos));
        if (f->pMethods->xRead(f, bloque.data(), n, pos) != SQLITE_OK)
            error = origen.path() + QStringLiteral(": the file cannot be read");
        else if (!escribirTodo(out, bloque.data(), std::size_t(n)))
            error = errorSistema(destino);
    }
    auto copia = std::make_unique<Descriptor>(out);
    if (interrumpida || !error.isEmpty()) {
        copia.reset();
        QFile::remove(destino);
    }
    if (interrumpida) throw CopiaInterrumpida(destino.toStdString() + ": stopped");
    if (!error.isEmpty()) rechazar(Motivo::Escritura, error);
    return copia;
}

// A connection to `ruta` whose waits for a save and long statements (the checks) end with an
// error soon after `interrupcion` asks the work to stop. In the cipher format `formato` when
// given (a copy is checked in its original's), in any known one otherwise.
std::unique_ptr<FileDatabase> abrirInterrumpible(const QString& ruta, const QString& clave,
                                                 const Interrupcion* interrupcion,
                                                 std::optional<CipherFormat> formato = {}) {
    const std::atomic<bool>* cancelar = interrupcion ? interrupcion->bandera() : nullptr;
    std::unique_ptr<FileDatabase> db = formato ? Database::openIn(ruta, clave, *formato, cancelar)
                                               : Database::open(ruta, clave, cancelar);
    if (!interrupcion) return db;
    sqlite3_progress_handler(
        db->handle(), 1000,
        [](void* i) -> int { return static_cast<const Interrupcion*>(i)->pedida() ? 1 : 0; },
        const_cast<Interrupcion*>(interrupcion));
    return db;
}

// The engine's online backup, page by page (each one decrypted and encrypted again), into the
// new file `destino`, in the original's cipher format: the backup cannot change a page size.
void copiarConElMotor(Database& origen, const QString& destino, const QString& clave,
                      const Interrupcion* interrupcion) {
    std::unique_ptr<FileDatabase> copia =
        Database::create(destino, clave, archivo(origen).cipherFormat());
    sqlite3_backup* backup =
        sqlite3_backup_init(copia->handle(), "main", archivo(origen).handle(), "main");
    if (!backup) rechazar(Motivo::Escritura, textoMotor(copia->handle()));
    // A save of the program in progress holds the file for a moment: wait for it, up to the
    // deadline.
    const QDeadlineTimer plazo(std::chrono::seconds(60));
    int rc;
    do {
        if (interrupcion && interrupcion->pedida()) {
            sqlite3_backup_finish(backup);
            throw CopiaInterrumpida(destino.toStdString() + ": stopped");
        }
        rc = sqlite3_backup_step(backup, 256);
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) sqlite3_sleep(20);
    } while (rc == SQLITE_OK ||
             ((rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && !plazo.hasExpired()));
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE) rechazar(Motivo::Escritura, textoMotor(copia->handle()));
}

bool enModoWal(Database& db) {
    Statement st = db.prepare("PRAGMA journal_mode");
    return st.step() && st.text(0).compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0;
}

// A file in WAL mode (the copy of a program that runs it so) goes back to the program's own
// journal: its log is moved into it, and the restored file stands alone.
void volverAlDiarioPropio(Database& db) {
    if (!enModoWal(db)) return;
    Statement cambio = db.prepare("PRAGMA journal_mode = DELETE");
    if (!cambio.step() || cambio.text(0).compare(QLatin1String("delete"), Qt::CaseInsensitive) != 0)
        rechazar(Motivo::Escritura, db.path() + QStringLiteral(": its log cannot be applied"));
}

// Why a copy whose contents the program would not write is refused.
Motivo motivoDe(const BaseAjena& e) {
    switch (e.motivo()) {
        case BaseAjena::Motivo::Texto:
            return Motivo::TextoLargo;
        case BaseAjena::Motivo::TextoNulo:
            return Motivo::TextoNulo;
        case BaseAjena::Motivo::Contador:
            return Motivo::Contador;
        case BaseAjena::Motivo::Esquema:
        case BaseAjena::Motivo::Identidad:
            break;
    }
    return Motivo::NoEsDelPrograma;
}

// The few values read at once that the program alone writes: its counters, its identity.
void comprobarContenido(Database& db) {
    try {
        ComprobarContadores(db);
        ComprobarIdentidadPropia(db);
    } catch (const BaseAjena& e) {
        rechazar(motivoDe(e), QString::fromUtf8(e.what()));
    }
}

// What a copy must be besides sound, read from its schema alone: of a version this program
// reads, holding exactly what the program writes at it.
void comprobarFormato(Database& db) {
    const int version = LeerVersionEsquema(db);
    if (version < 1)
        rechazar(Motivo::NoEsDelPrograma,
                 db.path() + QStringLiteral(": schema version %1").arg(version));
    if (version > VersionEsquema())
        rechazar(Motivo::Posterior, db.path() + QStringLiteral(": schema version %1, newer than %2")
                                                    .arg(version)
                                                    .arg(VersionEsquema()));
    try {
        ComprobarEsquemaPropio(db, version);
    } catch (const BaseAjena& e) {
        rechazar(Motivo::NoEsDelPrograma, QString::fromUtf8(e.what()));
    }
    comprobarTablas(db);
    comprobarContenido(db);
}

void comprobarTextos(Database& db) {
    try {
        ComprobarTextosPropios(db);
    } catch (const BaseAjena& e) {
        rechazar(motivoDe(e), QString::fromUtf8(e.what()));
    } catch (const DbError& e) {
        rechazar(Motivo::Danada, db.path() + QStringLiteral(": ") + QString::fromUtf8(e.what()));
    }
}

// The checks of a large copy that read all of it, side by side, each on a connection of its own
// (opened with `clave`) on a thread of its own: the engine's quick check and the reading of every
// text take seconds each on an office's years (4.5 s and 6 s for 755 MB here, one processor
// each), so the copy is checked in about the time of the quick check alone. The first failure
// stops the others and is the one thrown.
void comprobarLecturasEnParalelo(Database& db, const QString& clave) {
    QStringList tareas{QString()};  // the quick check, the longest, first; then each table
    {
        Statement st = db.prepare(
            "SELECT name FROM sqlite_master WHERE type = 'table' AND substr(name, 1, 7) <> "
            "'sqlite_' ORDER BY name");
        while (st.step()) tareas << st.text(0);
    }
    Interrupcion fallo;
    std::atomic<int> siguiente{0};
    std::mutex mutex;
    std::exception_ptr primera;
    const int hilos =
        std::clamp(int(std::thread::hardware_concurrency()), 1, std::min(4, int(tareas.size())));
    auto trabajar = [&] {
        try {
            const std::unique_ptr<Database> propia =
                abrirInterrumpible(db.path(), clave, &fallo, archivo(db).cipherFormat());
            for (int i = siguiente++; i < tareas.size() && !fallo.pedida(); i = siguiente++) {
                if (tareas[i].isEmpty()) {
                    comprobarPaginas(*propia);
                    continue;
                }
                try {
                    ComprobarTextosPropios(*propia, tareas[i]);
                } catch (const BaseAjena& e) {
                    rechazar(motivoDe(e), QString::fromUtf8(e.what()));
                }
            }
        } catch (...) {
            const std::lock_guard<std::mutex> cerrojo(mutex);
            if (!primera && !fallo.pedida()) primera = std::current_exception();
            fallo.pedir();
        }
    };
    std::vector<std::thread> trabajadores;
    for (int i = 1; i < hilos; ++i) trabajadores.emplace_back(trabajar);
    trabajar();
    for (std::thread& t : trabajadores) t.join();
    if (!primera) return;
    try {
        std::rethrow_exception(primera);
    } catch (const CopiaRechazada&) {
        throw;
    } catch (const std::exception& e) {
        rechazar(Motivo::Danada, db.path() + QStringLiteral(": ") + QString::fromUtf8(e.what()));
    }
}

// ComprobarCopia; a large copy's reading checks side by side when its key is given.
void comprobarCopia(Database& db, const QString* clave) {
    comprobarFormato(db);
    if (esChica(db) || !clave) {
        comprobarTextos(db);
        ComprobarIndicesUnicos(db);
        if (esChica(db))
            comprobarIntegridad(db);
        else
            comprobarPaginas(db);
        return;
    }
    ComprobarIndicesUnicos(db);
    comprobarLecturasEnParalelo(db, *clave);
}

}  // namespace

void ComprobarIndicesUnicos(Database& db) {
    const char* const kUnico = "CMD_NumRef_unico";
    Statement existe =
        db.prepare("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = ?1");
    existe.bindAll(QString::fromLatin1(kUnico));
    if (!existe.step() || existe.integer(0) == 0) return;  // a file of an earlier version
    auto contar = [&](const char* sql) {
        try {
            Statement st = db.prepare(sql);
            return st.step() ? st.integer(0) : -1;
        } catch (const DbError& e) {
            rechazar(Motivo::Danada,
                     db.path() + QStringLiteral(": ") + QString::fromUtf8(e.what()));
        }
    };
    // Every row with a CUIT is found through the index by its CUIT and its row id (the search
    // reads the index's entry, not the row again); the index holds no more entries than that (an
    // entry left for a row whose CUIT changed is counted too, one for a row gone is seen too);
    // no CUIT is there twice. The index's own WHERE is repeated so that the engine may use it.
    // This engine cannot read an index's expression without the row, so an entry left for a row
    // whose CUIT was emptied is not seen: it would only refuse that CUIT to a new taxpayer.
    const qint64 sinEntrada = contar(
        "SELECT count(*) FROM CMD AS t NOT INDEXED WHERE TRIM(t.CMD_NumRef) <> '' AND NOT EXISTS "
        "(SELECT 1 FROM CMD AS u INDEXED BY CMD_NumRef_unico WHERE TRIM(u.CMD_NumRef) = "
        "TRIM(t.CMD_NumRef) AND TRIM(u.CMD_NumRef) <> '' AND u.rowid = t.rowid)");
    const qint64 filas =
        contar("SELECT count(*) FROM CMD NOT INDEXED WHERE TRIM(CMD_NumRef) <> ''");
    const qint64 entradas =
        contar("SELECT count(*) FROM CMD INDEXED BY CMD_NumRef_unico WHERE TRIM(CMD_NumRef) <> ''");
    const qint64 repetidos = contar(
        "SELECT count(*) FROM (SELECT 1 FROM CMD NOT INDEXED WHERE TRIM(CMD_NumRef) <> '' "
        "GROUP BY TRIM(CMD_NumRef) HAVING count(*) > 1)");
    if (sinEntrada != 0 || entradas != filas || repetidos != 0)
        rechazar(Motivo::Danada,
                 db.path() + QStringLiteral(": index %1 does not match its table: %2 rows "
                                            "without their entry, %3 entries for %4 rows, %5 "
                                            "CUITs repeated")
                                 .arg(QLatin1String(kUnico))
                                 .arg(sinEntrada)
                                 .arg(entradas)
                                 .arg(filas)
                                 .arg(repetidos));
}

// The cheap checks first: a copy made to be refused (a text of a hundred MB) is refused after one
// read of its values, before the page checks read its every page.
void ComprobarCopia(Database& db) {
    comprobarCopia(db, nullptr);
}

QString NombreCopia(const QString& rutaBase, const QDateTime& momento) {
    return QFileInfo(rutaBase).completeBaseName() + QLatin1Char('-') +
           momento.toString(QStringLiteral("yyyyMMdd-HHmm")) + QStringLiteral(".db");
}

void CrearCopia(const QString& rutaBase, const QString& clave, const QString& destino,
                const std::function<void(const QString& temporal)>& anotarTemporal,
                const Interrupcion* interrupcion) {
    if (esDeLaBase(rutaBase, destino))
        rechazar(Motivo::EsLaBaseAbierta,
                 destino + QStringLiteral(": the database itself or one of its files"));
    const QString temporal = NombreTemporal(destino, "copia");
    if (anotarTemporal) anotarTemporal(temporal);
    try {
        // A connection of its own: it reads only what has been saved. The file's own bytes are
        // the copy, taken under its read lock; the lock is let go once they are written, so a
        // save waits for the copy but not for its sync and checks. A file in WAL mode (never the
        // program's own) keeps saved rows outside it: the engine copies that one.
        std::unique_ptr<Descriptor> escrita;
        bool porElMotor = false;
        CipherFormat formato = CipherFormat::Program;
        {
            std::unique_ptr<FileDatabase> origen =
                abrirInterrumpible(rutaBase, clave, interrupcion);
            formato = origen->cipherFormat();
            if (enModoWal(*origen)) {
                copiarConElMotor(*origen, temporal, clave, interrupcion);
                porElMotor = true;
            } else {
                const LecturaFija lectura(*origen);
                escrita = copiarArchivoAbierto(*origen, temporal, interrupcion);
            }
        }
        // The sync runs beside the checks: the disk writes while the processor checks the pages
        // the file holds (from the cache). The copy takes its name only once both are done.
        std::future<bool> sincronizada = std::async(std::launch::async, [&] {
            return escrita ? ::fsync(escrita->fd()) == 0 : sincronizar(temporal);
        });
        {
            std::unique_ptr<Database> copia;
            try {
                copia = abrirInterrumpible(temporal, clave, interrupcion, formato);
            } catch (const DbError& e) {
                rechazar(Motivo::Clave,
                         temporal + QStringLiteral(": ") + QString::fromUtf8(e.what()));
            }
            if (porElMotor || esChica(*copia)) {
                ComprobarCopia(*copia);
            } else {
                comprobarFormato(*copia);
                ComprobarIndicesUnicos(*copia);
                comprobarPaginas(*copia);
            }
        }
        if (!sincronizada.get()) rechazar(Motivo::Escritura, errorSistema(temporal));
        escrita.reset();
        if (interrupcion && interrupcion->pedida())
            throw CopiaInterrumpida(temporal.toStdString() + ": stopped");
        if (!renombrar(temporal, destino)) rechazar(Motivo::Escritura, errorSistema(destino));
    } catch (const DbError& e) {
        BorrarConJournal(temporal);
        // Asked to stop, whatever failed then (a check cut short, a wait given up) is the stop.
        if (interrupcion && interrupcion->pedida())
            throw CopiaInterrumpida(temporal.toStdString() + ": stopped");
        if (dynamic_cast<const CopiaRechazada*>(&e) || dynamic_cast<const CopiaInterrumpida*>(&e))
            throw;
        rechazar(Motivo::Escritura, QString::fromUtf8(e.what()));
    }
    sincronizarCarpeta(destino);
}

// ---- Automatic copies ---------------------------------------------------------------------

QString CarpetaCopiasAutomaticas() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/orve-tambrilo/copias");
}

QString NombreCopiaAutomatica(const QString& rutaBase, const QString& identidad,
                              const QDateTime& momento) {
    return QFileInfo(rutaBase).completeBaseName() + QLatin1Char('-') +
           momento.toString(QStringLiteral("yyyyMMdd-HHmm")) + QLatin1Char('-') + identidad +
           QStringLiteral(".db");
}

QDateTime MomentoDeCopiaAutomatica(const QString& identidad, const QString& nombre) {
    if (identidad.isEmpty()) return {};
    const QRegularExpression forma(
        QStringLiteral("^.+-(\\d{8}-\\d{4})-%1\\.db$").arg(QRegularExpression::escape(identidad)));
    const QRegularExpressionMatch m = forma.match(nombre);
    if (!m.hasMatch()) return {};
    return QDateTime::fromString(m.captured(1), QStringLiteral("yyyyMMdd-HHmm"));
}

QDateTime MomentoDeCopia(const QString& rutaBase, const QString& nombre) {
    const QRegularExpression forma(
        QStringLiteral("^%1-(\\d{8}-\\d{4})\\.db$")
            .arg(QRegularExpression::escape(QFileInfo(rutaBase).completeBaseName())));
    const QRegularExpressionMatch m = forma.match(nombre);
    if (!m.hasMatch()) return {};
    return QDateTime::fromString(m.captured(1), QStringLiteral("yyyyMMdd-HHmm"));
}

std::vector<QString> CopiasAPodar(const std::vector<CopiaFechada>& copias, int diarias,
                                  int semanales) {
    if (diarias <= 0 && semanales <= 0) return {};
    std::vector<CopiaFechada> orden = copias;
    std::stable_sort(orden.begin(), orden.end(), [](const CopiaFechada& a, const CopiaFechada& b) {
        return a.momento > b.momento;
    });
    std::set<QString> conservar;
    std::set<QDate> dias;
    for (const CopiaFechada& c : orden) {
        const QDate dia = c.momento.date();
        if (dias.contains(dia) || int(dias.size()) >= diarias) continue;
        dias.insert(dia);
        conservar.insert(c.nombre);
    }
    const QDate limite = dias.empty() ? QDate() : *dias.begin();  // oldest day kept
    std::set<std::pair<int, int>> semanas;
    for (const CopiaFechada& c : orden) {
        const QDate dia = c.momento.date();
        if (limite.isValid() && dia >= limite) continue;
        int anio = 0;
        const int semana = dia.weekNumber(&anio);
        if (semanas.contains({anio, semana}) || int(semanas.size()) >= semanales) continue;
        semanas.insert({anio, semana});
        conservar.insert(c.nombre);
    }
    std::vector<QString> borrar;
    for (const CopiaFechada& c : orden)
        if (!conservar.contains(c.nombre)) borrar.push_back(c.nombre);
    return borrar;
}

ResultadoAutomatica CopiaAutomatica(const QString& rutaBase, const QString& identidad,
                                    const QString& clave, const QString& carpeta,
                                    const QDateTime& ahora, int diarias, int semanales,
                                    const Interrupcion* interrupcion) {
    ResultadoAutomatica resultado;
    if (diarias <= 0 && semanales <= 0) return resultado;
    if (identidad.isEmpty())
        rechazar(Motivo::Escritura, rutaBase + QStringLiteral(": the database has no identity"));
    if (!QDir().mkpath(carpeta))
        rechazar(Motivo::Escritura, carpeta + QStringLiteral(": cannot make the folder"));
    QFile::setPermissions(carpeta, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QDir dir(carpeta);
    // What a copy of this database cut short (the program killed, the machine down) left: its
    // hidden temporary file, as large as the database, never given a copy's name. Only this
    // program, under the database's lock, writes those names; one an earlier version left is
    // known by the database file's name alone.
    const QRegularExpression cortada(
        QStringLiteral("^\\.(.+-\\d{8}-\\d{4}-%1|%2-\\d{8}-\\d{4})\\.db\\.[0-9a-z]+\\.copia"
                       "(-journal|-wal|-shm)?$")
            .arg(QRegularExpression::escape(identidad),
                 QRegularExpression::escape(QFileInfo(rutaBase).completeBaseName())));
    for (const QString& nombre : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (cortada.match(nombre).hasMatch()) QFile::remove(dir.filePath(nombre));
    // This database's copies, and those named after its file by earlier versions: the rule ages
    // those out among the new ones. Only this database's own say whether today has one.
    auto leer = [&] {
        std::vector<CopiaFechada> copias;
        for (const QString& nombre : dir.entryList(QDir::Files)) {
            QDateTime momento = MomentoDeCopiaAutomatica(identidad, nombre);
            if (!momento.isValid()) momento = MomentoDeCopia(rutaBase, nombre);
            if (momento.isValid()) copias.push_back({nombre, momento});
        }
        return copias;
    };
    std::vector<CopiaFechada> copias = leer();
    const bool hayDeHoy = std::any_of(copias.begin(), copias.end(), [&](const CopiaFechada& c) {
        return c.momento.date() == ahora.date() &&
               MomentoDeCopiaAutomatica(identidad, c.nombre).isValid();
    });
    if (!hayDeHoy) {
        resultado.creada = dir.filePath(NombreCopiaAutomatica(rutaBase, identidad, ahora));
        CrearCopia(rutaBase, clave, resultado.creada, {}, interrupcion);
        copias = leer();
    }
    for (const QString& nombre : CopiasAPodar(copias, diarias, semanales)) {
        if (QFile::remove(dir.filePath(nombre))) resultado.borradas.push_back(nombre);
    }
    sincronizar(carpeta);
    return resultado;
}

// ---- Restore ------------------------------------------------------------------------------

QString Restauracion::rutaTemporal(const QString& rutaBase) {
    const QFileInfo info(rutaBase);
    return info.absoluteDir().filePath(QLatin1Char('.') + info.fileName() +
                                       QStringLiteral(".restaurar"));
}

QString Restauracion::rutaDiario(const QString& rutaBase) {
    const QFileInfo info(rutaBase);
    return info.absoluteDir().filePath(QLatin1Char('.') + info.fileName() +
                                       QStringLiteral(".restauracion"));
}

void ComprobarArchivoCopia(const QString& rutaBase, const QString& copia) {
    if (mismoArchivo(rutaBase, copia))
        rechazar(Motivo::EsLaBaseAbierta, copia + QStringLiteral(": the database itself"));
    tamanioDeArchivoComun(copia);
    QFile f(copia);
    if (!f.open(QIODevice::ReadOnly))
        rechazar(Motivo::Escritura, copia + QStringLiteral(": ") + f.errorString());
    const QByteArray cabecera = f.read(16);
    if (cabecera.isEmpty()) rechazar(Motivo::Vacia, copia + QStringLiteral(": empty"));
    // An encrypted file has no readable header; a plain database is not one of ours.
    if (cabecera == QByteArray("SQLite format 3\0", 16))
        rechazar(Motivo::NoEsDelPrograma, copia + QStringLiteral(": not encrypted"));
}

namespace {

// The checked copy `db` (at `temporal`) rewritten in the program's cipher format under the
// database's key `clave`, in place of the old one, and opened again.
std::unique_ptr<FileDatabase> pasarAFormatoPropio(std::unique_ptr<FileDatabase> db,
                                                  const QString& temporal, const QString& clave) {
    const QString nueva = RutaCambioFormato(temporal);
    BorrarConJournal(nueva);
    EscribirEnFormatoPropio(*db, nueva, clave);
    db.reset();
    if (!renombrar(nueva, temporal)) {
        const QString error = errorSistema(temporal);
        BorrarConJournal(nueva);
        rechazar(Motivo::Escritura, error);
    }
    try {
        return Database::openIn(temporal, clave, CipherFormat::Program);
    } catch (const DbError& e) {
        rechazar(Motivo::Escritura, temporal + QStringLiteral(": ") + QString::fromUtf8(e.what()));
    }
}

// The working copy opened with the copy's key, checked, keyed as the database (in the program's
// cipher format) and brought to the current schema.
std::unique_ptr<Database> PrepararCopia(const QString& temporal, const QString& copia,
                                        const QString& clave, const QString& claveCopia,
                                        CipherFormat& formatoOriginal) {
    std::unique_ptr<FileDatabase> db;
    try {
        db = Database::open(temporal, claveCopia);
    } catch (const DbError& e) {
        comprobarCompleta(temporal, claveCopia);
        rechazar(Motivo::Clave, copia + QStringLiteral(": ") + QString::fromUtf8(e.what()));
    }
    volverAlDiarioPropio(*db);
    comprobarCopia(*db, &claveCopia);
    formatoOriginal = db->cipherFormat();
    if (formatoOriginal != CipherFormat::Program) {
        db = pasarAFormatoPropio(std::move(db), temporal, clave);
    } else if (claveCopia != clave) {
        const QByteArray k = clave.toUtf8();
        if (sqlite3_rekey(db->handle(), k.constData(), int(k.size())) != SQLITE_OK)
            rechazar(Motivo::Escritura, textoMotor(db->handle()));
    }
    try {
        ActualizarEsquema(*db);
    } catch (const DbError& e) {
        rechazar(Motivo::NoActualiza, QString::fromUtf8(e.what()));
    }
    return db;
}

// What the user is shown before agreeing: the copy's taxpayers, its filed returns and the
// last period among them.
void LeerResumen(Database& db, ResumenCopia& resumen) {
    {
        Statement st =
            db.prepare(QStringLiteral("SELECT %1 FROM %2 ORDER BY %1")
                           .arg(nombreSql(col::CMD_Contribuyente), nombreSql(tabla::CMD)));
        while (st.step()) resumen.contribuyentes << st.text(0);
    }
    Statement st =
        db.prepare(QStringLiteral("SELECT count(*), max(%1 || '/' || %2) FROM %3 "
                                  "WHERE coalesce(%4, 0) = 0")
                       .arg(nombreSql(col::Zup_Anio), nombreSql(col::Zup_Mes),
                            nombreSql(tabla::Form_Zup3), nombreSql(col::Zup_Provisional)));
    if (st.step()) {
        resumen.declaraciones = int(st.integer(0));
        const QStringList periodo = st.text(1).split(QLatin1Char('/'));
        if (periodo.size() == 2) resumen.ultimoPeriodo = periodo[1] + QLatin1Char('/') + periodo[0];
    }
}

}  // namespace

Restauracion::Restauracion(const QString& rutaBase, const QString& copia, const QString& clave,
                           const QString& claveCopia)
    : rutaBase_(QFileInfo(rutaBase).absoluteFilePath()), temporal_(rutaTemporal(rutaBase)) {
    ComprobarArchivoCopia(rutaBase, copia);
    // Whatever an earlier attempt left.
    if (!QFileInfo::exists(rutaDiario(rutaBase))) BorrarConJournal(temporal_);
    copiarConSusDiarios(copia, temporal_);
    try {
        const std::unique_ptr<Database> db =
            PrepararCopia(temporal_, copia, clave, claveCopia, resumen_.formatoOriginal);
        LeerResumen(*db, resumen_);
        // The restored file is this database still: its automatic copies go on in its series.
        ConservarIdentidad(*db, identidadDeLaBase(rutaBase_, clave), rutaBase_);
    } catch (const CopiaRechazada&) {
        BorrarConJournal(temporal_);
        BorrarConJournal(RutaCambioFormato(temporal_));
        throw;
    } catch (const DbError& e) {
        BorrarConJournal(temporal_);
        rechazar(Motivo::Danada, QString::fromUtf8(e.what()));
    }
    // The engine is done with the journal or log the copy came with; only the file is restored.
    for (const char* sufijo : {"-journal", "-wal", "-shm"})
        QFile::remove(temporal_ + QLatin1String(sufijo));
    if (!sincronizar(temporal_)) {
        BorrarConJournal(temporal_);
        rechazar(Motivo::Escritura, errorSistema(temporal_));
    }
    resumen_.fecha = QFileInfo(copia).lastModified();
}

Restauracion::~Restauracion() {
    if (!aplicada_) BorrarConJournal(temporal_);
}

QString Restauracion::aplicar(const QDateTime& ahora) {
    const QFileInfo base(rutaBase_);
    const QString guardada = base.absoluteDir().filePath(
        QStringLiteral("%1-%2.antes.db")
            .arg(base.completeBaseName(), ahora.toString(QStringLiteral("yyyyMMdd-HHmmss"))));
    const QString diario = rutaDiario(rutaBase_);
    // The journal names the kept file, so an interrupted restore can remove it again.
    {
        const QString nuevo = diario + QStringLiteral(".nuevo");
        QFile f(nuevo);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            f.write(QFile::encodeName(QFileInfo(guardada).fileName())) < 0 || !f.flush() ||
            ::fsync(f.handle()) != 0) {
            f.remove();
            rechazar(Motivo::Escritura, errorSistema(nuevo));
        }
        f.close();
        if (!renombrar(nuevo, diario)) {
            QFile::remove(nuevo);
            rechazar(Motivo::Escritura, errorSistema(diario));
        }
    }
    sincronizarCarpeta(diario);
    // A second name for the current file: it stays whole whatever happens next.
    if (::link(nativo(rutaBase_).constData(), nativo(guardada).constData()) != 0) {
        const QString error = errorSistema(guardada);
        QFile::remove(diario);
        rechazar(Motivo::Escritura, error);
    }
    sincronizarCarpeta(guardada);
    // The lock goes with the file: taken on the checked copy before it takes the working file's
    // name, so no second program can open the restored file between the rename and the reopening.
    // Nothing of this program holds the checked copy open: its descriptor can be closed again.
    std::unique_ptr<BloqueoBase> bloqueo;
    try {
        bloqueo = std::make_unique<BloqueoBase>(temporal_);
    } catch (const DbError& e) {
        QFile::remove(guardada);
        QFile::remove(diario);
        rechazar(Motivo::Escritura, QString::fromUtf8(e.what()));
    }
    if (!renombrar(temporal_, rutaBase_)) {
        const QString error = errorSistema(rutaBase_);
        QFile::remove(guardada);
        QFile::remove(diario);
        rechazar(Motivo::Escritura, error);
    }
    aplicada_ = true;
    bloqueo_ = std::move(bloqueo);
    sincronizarCarpeta(rutaBase_);
    QFile::remove(diario);
    sincronizarCarpeta(rutaBase_);
    return guardada;
}

int NombresDelArchivo(const QString& ruta) {
    struct stat st {};
    if (::stat(nativo(ruta).constData(), &st) != 0) return 0;
    return int(st.st_nlink);
}

void TerminarRestauracion(const QString& rutaBase) {
    const QString temporal = Restauracion::rutaTemporal(rutaBase);
    const QString diario = Restauracion::rutaDiario(rutaBase);
    QFile::remove(diario + QStringLiteral(".nuevo"));
    if (QFileInfo::exists(diario)) {
        if (QFileInfo::exists(temporal)) {
            // Stopped before the rename: the working file is the previous one; its second name
            // goes, the working file and the kept one being one file.
            QFile f(diario);
            if (f.open(QIODevice::ReadOnly)) {
                const QString nombre = QFile::decodeName(f.readAll().trimmed());
                const QString guardada = QFileInfo(rutaBase).absoluteDir().filePath(nombre);
                if (!nombre.isEmpty() && !nombre.contains(QLatin1Char('/')) &&
                    mismoArchivo(guardada, rutaBase))
                    QFile::remove(guardada);
            }
        }
        // After the rename there is nothing left to do but drop the journal.
    }
    BorrarConJournal(temporal);
    BorrarConJournal(RutaCambioFormato(temporal));
    QFile::remove(diario);
    sincronizarCarpeta(rutaBase);
}

}  // namespace orve::copias
