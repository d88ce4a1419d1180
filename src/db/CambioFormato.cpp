/*
 * Rewrites an encrypted database file in the program's own cipher format. The export runs on a
 * worker thread into a hidden temporary file beside the base while the calling thread reports
 * progress. The copy is then reopened, checked and synced, locked, and renamed over the original.
 * Any failure removes the temporary together with its journal and throws CopiaRechazada.
 * TerminarCambioFormato clears a temporary left behind by an interrupted change.
 */
#include "db/CambioFormato.h"

#include <sqlite3.h>
#include <sys/statvfs.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <chrono>
#include <cstdio>
#include <future>

#include "db/Copias.h"
#include "db/Esquema.h"

namespace orve::copias {
namespace {

[[noreturn]] void rechazar(Motivo motivo, const QString& detalle) {
    throw CopiaRechazada(motivo, detalle.toStdString());
}

// One statement on the connection, its values bound as text; the engine's text on failure.
void ejecutar(sqlite3* db, const char* sql, std::initializer_list<QByteArray> valores = {}) {
    sqlite3_stmt* st = nullptr;
    // Every step runs only while rc is still SQLITE_OK, so the first failure, in prepare or in a
    // bind, skips the rest and its message is the one reported. SQLITE_TRANSIENT has the engine
    // copy each value.
    int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    int i = 0;
    for (const QByteArray& v : valores)
        if (rc == SQLITE_OK)
            rc = sqlite3_bind_text(st, ++i, v.constData(), int(v.size()), SQLITE_TRANSIENT);
    if (rc == SQLITE_OK) {
        // Any rows a statement returns are stepped through and dropped; only SQLITE_DONE counts as
        // success.
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        }
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    // The message is read before sqlite3_finalize, so it describes the step that failed.
    const QString error = rc == SQLITE_OK ? QString() : QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(st);
    if (rc != SQLITE_OK) throw DbError(error.toStdString(), rc);
}

constexpr const char* kNueva = "formato_propio";

// The export itself: every table, index and row of `main` into the new file attached with the
// program's settings. The key is bound, never written into the statement's text.
void exportar(FileDatabase& origen, const QString& destino, const QString& clave) {
    sqlite3* db = origen.handle();
    ejecutar(db, "ATTACH DATABASE ?1 AS formato_propio KEY ?2",
             {QFile::encodeName(destino), clave.toUtf8()});
    try {
        // The program's cipher settings are set on the attached file before the export writes any
        // page to it.
        applyCipherFormat(db, CipherFormat::Program, kNueva);
        ejecutar(db, "SELECT sqlcipher_export('formato_propio')");
        // The export leaves the schema version out.
        ejecutar(db, QStringLiteral("PRAGMA formato_propio.user_version = %1")
                         .arg(LeerVersionEsquema(origen))
                         .toUtf8()
                         .constData());
    } catch (...) {
        // The result of this detach is ignored, so that the error that caused it is the one
        // rethrown.
        sqlite3_exec(db, "DETACH DATABASE formato_propio", nullptr, nullptr, nullptr);
        throw;
    }
    ejecutar(db, "DETACH DATABASE formato_propio");
}

}  // namespace

void EscribirEnFormatoPropio(FileDatabase& origen, const QString& destino, const QString& clave,
                             const ProgresoCambio& progreso) {
    // isSymLink also catches a dangling link, which exists() misses because it follows links.
    if (QFileInfo::exists(destino) || QFileInfo(destino).isSymLink())
        rechazar(Motivo::Escritura, destino + QStringLiteral(": the file already exists"));
    {
        // Made first, readable by its owner only; the engine takes an empty file as new.
        QFile nuevo(destino);
        if (!nuevo.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            rechazar(Motivo::Escritura, destino + QStringLiteral(": ") + nuevo.errorString());
        nuevo.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    try {
        // At least 1 keeps the division valid for an empty source. Example: a 50 MB source and a
        // 20 MB new file show 40.
        const qint64 total = std::max<qint64>(1, QFileInfo(origen.path()).size());
        std::future<void> hecho =
            std::async(std::launch::async, [&] { exportar(origen, destino, clave); });
        // Capped at 99, so 100 is reported only after the check and the sync succeed.
        while (hecho.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready)
            if (progreso)
                progreso(int(std::min<qint64>(99, QFileInfo(destino).size() * 100 / total)));
        try {
            hecho.get();
        } catch (const DbError& e) {
            // Only DbError becomes a refusal here; any other exception passes through to the outer
            // handler.
            rechazar(Motivo::Escritura,
                     destino + QStringLiteral(": ") + QString::fromUtf8(e.what()));
        }
        {
            // The scope closes the reopened file after ComprobarCopia and before the file is
            // synced.
            std::unique_ptr<FileDatabase> escrita;
            try {
                escrita = Database::openIn(destino, clave, CipherFormat::Program);
            } catch (const DbError& e) {
                rechazar(Motivo::Escritura,
                         destino + QStringLiteral(": ") + QString::fromUtf8(e.what()));
            }
            ComprobarCopia(*escrita);
        }
        if (!Sincronizar(destino))
            rechazar(Motivo::Escritura, destino + QStringLiteral(": the file cannot be synced"));
        if (progreso) progreso(100);
    } catch (...) {
        BorrarConJournal(destino);
        throw;
    }
}

QString RutaCambioFormato(const QString& rutaBase) {
    const QFileInfo info(rutaBase);
    return info.absoluteDir().filePath(QLatin1Char('.') + info.fileName() +
                                       QStringLiteral(".formato"));
}

qint64 EspacioParaCambioFormato(const QString& rutaBase) {
    // The journal of the export's single transaction stays small; a margin covers it and the
    // new file's pages being filled somewhat differently.
    const qint64 tamanio = QFileInfo(rutaBase).size();
    // Example: a 100 MB base asks for 100 + 10 + 1 = 111 MB.
    return tamanio + tamanio / 10 + 1024 * 1024;
}

bool HayEspacioParaCambioFormato(const QString& rutaBase) {
    struct statvfs vfs {};
    if (::statvfs(QFile::encodeName(QFileInfo(rutaBase).absolutePath()).constData(), &vfs) != 0)
        return false;
    // A failed statvfs counts as not enough room.
    return qint64(vfs.f_bavail) * qint64(vfs.f_frsize) >= EspacioParaCambioFormato(rutaBase);
}

std::unique_ptr<BloqueoBase> CambiarFormatoBase(const QString& rutaBase, const QString& clave,
                                                const ProgresoCambio& progreso) {
    const QString temporal = RutaCambioFormato(rutaBase);
    // Clears a temporary that an interrupted earlier change may have left.
    BorrarConJournal(temporal);
    {
        std::unique_ptr<FileDatabase> origen;
        try {
            // Under the file's lock nothing else writes it; the export needs no transaction
            // of its own (an attachment cannot be made inside one).
            origen = Database::open(rutaBase, clave);
        } catch (const DbError& e) {
            // Failing to open the original is reported as a key problem (Motivo::Clave).
            rechazar(Motivo::Clave, rutaBase + QStringLiteral(": ") + QString::fromUtf8(e.what()));
        }
        EscribirEnFormatoPropio(*origen, temporal, clave, progreso);
    }
    // The lock is taken on the temporary before the rename, so it stays with that inode under its
    // new name and is returned to the caller.
    std::unique_ptr<BloqueoBase> bloqueo;
    try {
        bloqueo = std::make_unique<BloqueoBase>(temporal);
    } catch (const DbError& e) {
        BorrarConJournal(temporal);
        rechazar(Motivo::Escritura, QString::fromUtf8(e.what()));
    }
    // The temporary sits in the base's own folder, so rename replaces the original in one step.
    if (std::rename(QFile::encodeName(temporal).constData(),
                    QFile::encodeName(rutaBase).constData()) != 0) {
        bloqueo.reset();
        BorrarConJournal(temporal);
        rechazar(Motivo::Escritura,
                 rutaBase + QStringLiteral(": the new file cannot take its name"));
    }
    // Syncing the folder makes the new name durable.
    Sincronizar(QFileInfo(rutaBase).absolutePath());
    return bloqueo;
}

void TerminarCambioFormato(const QString& rutaBase) {
    const QString temporal = RutaCambioFormato(rutaBase);
    if (!QFileInfo::exists(temporal)) return;
    BorrarConJournal(temporal);
    Sincronizar(QFileInfo(rutaBase).absolutePath());
}

}  // namespace orve::copias
