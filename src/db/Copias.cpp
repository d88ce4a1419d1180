#include "db/Copias.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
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
#include <map>
#include <set>
#include <vector>

#include "db/BasePropia.h"
#include "db/BloqueoBase.h"
#include "db/Columnas.h"
#include "db/Esquema.h"

namespace orve::copias {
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

// Syncs a file or folder to disk; a rename is durable only once its folder is synced.
bool sincronizar(const QString& ruta) {
    const int fd = ::open(nativo(ruta).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

bool sincronizarCarpeta(const QString& archivo) {
    return sincronizar(QFileInfo(archivo).absolutePath());
}

void borrarConJournal(const QString& ruta) {
    for (const char* sufijo : {"", "-journal", "-wal", "-shm"}) {
        const QString f = ruta + QLatin1String(sufijo);
        if (QFileInfo(f).isFile()) QFile::remove(f);
    }
}

// A hidden name beside `destino` that nothing else uses.
QString nombreTemporal(const QString& destino, const char* sufijo) {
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
                << Restauracion::rutaDiario(base) + QStringLiteral(".nuevo");
    }
    const QString buscado = enCarpetaCanonica(destino);
    return std::any_of(propios.begin(), propios.end(), [&](const QString& propio) {
        return enCarpetaCanonica(propio) == buscado || mismoArchivo(propio, destino);
    });
}

bool renombrar(const QString& desde, const QString& hacia) {
    return ::rename(nativo(desde).constData(), nativo(hacia).constData()) == 0;
}

// Up to this size a backup also runs the engine's integrity check on the copy: about a second
// here; above it the check grows with the file (16 s for an office's 755 MB of years), and the
// byte comparison with the database stands for it.
constexpr qint64 kHastaComprobacionCompleta = 50 * 1000 * 1000;

// The engine's text of a failed call on `db`.
QString textoMotor(sqlite3* db) {
    return QString::fromUtf8(sqlite3_errmsg(db));
}

void comprobarIntegridad(Database& db) {
    QStringList problemas;
    try {
        Statement st = db.prepare("PRAGMA integrity_check");
        while (st.step()) problemas << st.text(0);
    } catch (const DbError& e) {
        rechazar(Motivo::Danada, db.path() + QStringLiteral(": ") + QString::fromUtf8(e.what()));
    }
    if (problemas != QStringList{QStringLiteral("ok")})
        rechazar(Motivo::Danada, db.path() + QStringLiteral(": integrity check: ") +
                                     problemas.mid(0, 5).join(QStringLiteral("; ")));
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

// Copies the bytes of `origen` to a new file `destino` (mode 0600) and syncs it.
void copiarBytes(const QString& origen, const QString& destino) {
    const int in = ::open(nativo(origen).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0) rechazar(Motivo::Escritura, errorSistema(origen));
    const int out = ::open(nativo(destino).constData(),
                           O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (out < 0) {
        const QString error = errorSistema(destino);
        ::close(in);
        rechazar(Motivo::Escritura, error);
    }
    char buffer[1 << 16];
    bool ok = true;
    for (;;) {
        const ssize_t leidos = ::read(in, buffer, sizeof buffer);
        if (leidos < 0 && errno == EINTR) continue;
        if (leidos <= 0) {
            ok = leidos == 0;
            break;
        }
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

// A read transaction on its own connection: while its shared lock is held no save can change
// the file (a save in progress finishes first: the connection waits for it).
class LecturaFija {
  public:
    explicit LecturaFija(Database& db) : db_(db) {
        db_.exec("BEGIN");
        Statement st = db_.prepare("SELECT count(*) FROM sqlite_master");
        st.step();
    }
    ~LecturaFija() { sqlite3_exec(db_.handle(), "ROLLBACK", nullptr, nullptr, nullptr); }
    LecturaFija(const LecturaFija&) = delete;
    LecturaFija& operator=(const LecturaFija&) = delete;

  private:
    Database& db_;
};

// Copies the file of the open database `origen`, as it stands, to the new file `destino` (mode
// 0600), syncs it and reads it back: it must hold the same bytes. Call it under a LecturaFija.
// The file is read through the engine's own handle, never a descriptor of ours: closing one on
// a file the engine holds locks on would drop those locks (POSIX locks belong to the process).
// The pages are copied as they are stored, encrypted, so nothing is decrypted or encrypted
// again.
void copiarArchivoAbierto(Database& origen, const QString& destino) {
    sqlite3_file* f = nullptr;
    sqlite3_int64 tamanio = 0;
    if (sqlite3_file_control(origen.handle(), "main", SQLITE_FCNTL_FILE_POINTER, &f) != SQLITE_OK ||
        !f || !f->pMethods || f->pMethods->xFileSize(f, &tamanio) != SQLITE_OK)
        rechazar(Motivo::Escritura, origen.path() + QStringLiteral(": the file cannot be read"));
    const int out = ::open(nativo(destino).constData(),
                           O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (out < 0) rechazar(Motivo::Escritura, errorSistema(destino));
    constexpr sqlite3_int64 kBloque = 1 << 20;
    std::vector<char> bloque(static_cast<std::size_t>(kBloque)), leido(bloque.size());
    auto leerOrigen = [&](sqlite3_int64 pos, int n) {
        return f->pMethods->xRead(f, bloque.data(), n, pos) == SQLITE_OK;
    };
    QString error;
    for (sqlite3_int64 pos = 0; error.isEmpty() && pos < tamanio; pos += kBloque) {
        const int n = int(std::min(kBloque, tamanio - pos));
        if (!leerOrigen(pos, n))
            error = origen.path() + QStringLiteral(": the file cannot be read");
        else if (!escribirTodo(out, bloque.data(), std::size_t(n)))
            error = errorSistema(destino);
    }
    if (error.isEmpty() && ::fsync(out) != 0) error = errorSistema(destino);
    for (sqlite3_int64 pos = 0; error.isEmpty() && pos < tamanio; pos += kBloque) {
        const int n = int(std::min(kBloque, tamanio - pos));
        if (!leerOrigen(pos, n) || ::pread(out, leido.data(), std::size_t(n), pos) != n ||
            std::memcmp(bloque.data(), leido.data(), std::size_t(n)) != 0)
            error = destino + QStringLiteral(": the copy does not read back as the database");
    }
    ::close(out);
    if (!error.isEmpty()) {
        QFile::remove(destino);
        rechazar(Motivo::Escritura, error);
    }
}

// The engine's online backup, page by page (each one decrypted and encrypted again), into the
// new file `destino`.
void copiarConElMotor(Database& origen, const QString& destino, const QString& clave) {
    std::unique_ptr<Database> copia = Database::create(destino, clave);
    sqlite3_backup* backup = sqlite3_backup_init(copia->handle(), "main", origen.handle(), "main");
    if (!backup) rechazar(Motivo::Escritura, textoMotor(copia->handle()));
    // A save of the program in progress holds the file for a moment: wait for it, up to the
    // deadline.
    const QDeadlineTimer plazo(std::chrono::seconds(60));
    int rc;
    do {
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
}

void comprobarTextos(Database& db) {
    try {
        ComprobarTextosPropios(db);
    } catch (const BaseAjena& e) {
        rechazar(Motivo::TextoLargo, QString::fromUtf8(e.what()));
    } catch (const DbError& e) {
        rechazar(Motivo::Danada, db.path() + QStringLiteral(": ") + QString::fromUtf8(e.what()));
    }
}

}  // namespace

// The cheap checks first: a copy made to be refused (a text of a hundred MB) is refused after one
// read of its values, before the integrity check reads its every page several times.
void ComprobarCopia(Database& db) {
    comprobarFormato(db);
    comprobarTextos(db);
    comprobarIntegridad(db);
}

QString NombreCopia(const QString& rutaBase, const QDateTime& momento) {
    return QFileInfo(rutaBase).completeBaseName() + QLatin1Char('-') +
           momento.toString(QStringLiteral("yyyyMMdd-HHmm")) + QStringLiteral(".db");
}

void CrearCopia(const QString& rutaBase, const QString& clave, const QString& destino,
                const std::function<void(const QString& temporal)>& anotarTemporal) {
    if (esDeLaBase(rutaBase, destino))
        rechazar(Motivo::EsLaBaseAbierta,
                 destino + QStringLiteral(": the database itself or one of its files"));
    const QString temporal = nombreTemporal(destino, "copia");
    if (anotarTemporal) anotarTemporal(temporal);
    try {
        // A connection of its own: it reads only what has been saved. The file's own bytes are
        // the copy, taken under its read lock and compared with it once synced, so the copy of a
        // large file only needs to open with the key and hold the program's tables; a small one
        // gets the full check as well (a damaged database is told, not copied). A file in WAL mode
        // (never the program's own) keeps saved rows outside it: the engine copies that one, and
        // the copy gets the full check.
        bool completa = false;
        {
            std::unique_ptr<Database> origen = Database::open(rutaBase, clave);
            if (enModoWal(*origen)) {
                copiarConElMotor(*origen, temporal, clave);
                completa = true;
            } else {
                const LecturaFija lectura(*origen);
                copiarArchivoAbierto(*origen, temporal);
            }
        }
        if (!sincronizar(temporal)) rechazar(Motivo::Escritura, errorSistema(temporal));
        {
            std::unique_ptr<Database> copia;
            try {
                copia = Database::open(temporal, clave);
            } catch (const DbError& e) {
                rechazar(Motivo::Clave,
                         temporal + QStringLiteral(": ") + QString::fromUtf8(e.what()));
            }
            if (completa || QFileInfo(temporal).size() <= kHastaComprobacionCompleta)
                ComprobarCopia(*copia);
            else
                comprobarFormato(*copia);
        }
        if (!renombrar(temporal, destino)) rechazar(Motivo::Escritura, errorSistema(destino));
    } catch (const CopiaRechazada&) {
        borrarConJournal(temporal);
        throw;
    } catch (const DbError& e) {
        borrarConJournal(temporal);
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
                                    const QDateTime& ahora, int diarias, int semanales) {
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
        CrearCopia(rutaBase, clave, resultado.creada);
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

namespace {

// A copy that cannot be the one to restore: the open database itself, an unreadable or empty
// file, a plain (unencrypted) database.
void ComprobarArchivoCopia(const QString& rutaBase, const QString& copia) {
    if (mismoArchivo(rutaBase, copia))
        rechazar(Motivo::EsLaBaseAbierta, copia + QStringLiteral(": the database itself"));
    QFile f(copia);
    if (!f.open(QIODevice::ReadOnly))
        rechazar(Motivo::Escritura, copia + QStringLiteral(": ") + f.errorString());
    const QByteArray cabecera = f.read(16);
    if (cabecera.isEmpty()) rechazar(Motivo::Vacia, copia + QStringLiteral(": empty"));
    // An encrypted file has no readable header; a plain database is not one of ours.
    if (cabecera == QByteArray("SQLite format 3\0", 16))
        rechazar(Motivo::NoEsDelPrograma, copia + QStringLiteral(": not encrypted"));
}

// The working copy opened with the copy's key, checked, keyed as the database and brought to
// the current schema.
std::unique_ptr<Database> PrepararCopia(const QString& temporal, const QString& copia,
                                        const QString& clave, const QString& claveCopia) {
    std::unique_ptr<Database> db;
    try {
        db = Database::open(temporal, claveCopia);
    } catch (const DbError& e) {
        rechazar(Motivo::Clave, copia + QStringLiteral(": ") + QString::fromUtf8(e.what()));
    }
    ComprobarCopia(*db);
    if (claveCopia != clave) {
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
    if (!QFileInfo::exists(rutaDiario(rutaBase))) borrarConJournal(temporal_);
    copiarBytes(copia, temporal_);
    try {
        const std::unique_ptr<Database> db = PrepararCopia(temporal_, copia, clave, claveCopia);
        LeerResumen(*db, resumen_);
    } catch (const CopiaRechazada&) {
        borrarConJournal(temporal_);
        throw;
    } catch (const DbError& e) {
        borrarConJournal(temporal_);
        rechazar(Motivo::Danada, QString::fromUtf8(e.what()));
    }
    if (!sincronizar(temporal_)) {
        borrarConJournal(temporal_);
        rechazar(Motivo::Escritura, errorSistema(temporal_));
    }
    resumen_.fecha = QFileInfo(copia).lastModified();
}

Restauracion::~Restauracion() {
    if (!aplicada_) borrarConJournal(temporal_);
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
    borrarConJournal(temporal);
    QFile::remove(diario);
    sincronizarCarpeta(rutaBase);
}

}  // namespace orve::copias
