#include "db/BaseDatos.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <exception>
#include <vector>

#include "db/AccesoServidor.h"
#include "db/BasesComprobadas.h"
#include "db/BloqueoBase.h"
#include "db/Esquema.h"
#include "db/EsquemaServidor.h"
#include "db/IdentidadBase.h"
#include "db/ServerDatabase.h"
#include "db/SesionServidor.h"

namespace orve {
namespace {

// The shared connection and the lock of its file. The lock is separate from the connection so
// that the file can be replaced and opened anew under the same lock.
struct BaseCompartida {
    std::unique_ptr<BloqueoBase> bloqueo;  // declared first: released after the connection
    std::unique_ptr<Database> db;
};

BaseCompartida& compartida() {
    static BaseCompartida c;
    return c;
}

std::vector<TareaDeApertura*>& tareas() {
    static std::vector<TareaDeApertura*> t;
    return t;
}

// The engine opens a file it may not write read-only without a word, and its journal goes in
// the file's folder: both must be writable, or every later save would fail.
void comprobarEscritura(const Database& db) {
    if (db.soloLectura())
        throw BaseSoloLectura(db.path().toStdString() + ": the file is read-only");
    const QFileInfo info(db.path());
    const QString carpeta =
        info.canonicalPath().isEmpty() ? info.absolutePath() : info.canonicalPath();
    if (::faccessat(AT_FDCWD, QFile::encodeName(carpeta).constData(), W_OK | X_OK, AT_EACCESS) != 0)
        throw BaseSoloLectura(carpeta.toStdString() + ": the folder is read-only");
}

// Closes the connection `db` and notes its file as the program leaves it, still under its lock.
void soltar(std::unique_ptr<Database>& db) {
    if (!db) return;
    const bool esArchivo = !db->esServidor();
    const QString ruta = db->path();
    db.reset();
    if (esArchivo) RecordarBaseComprobada(ruta);
}

// A desk works only on a schema of its own version: an older one waits for the firm to upgrade
// it, a newer one for this desk's program to be updated.
void comprobarVersionServidor(ServerDatabase& db) {
    const int version = LeerVersionServidor(db.pg());
    const int propia = VersionEsquema();
    if (version == 0)
        throw ServerError(
            "La base del servidor no tiene el esquema del programa: créelo con orve-crear-base "
            "--servidor y la dirección de la base.",
            {});
    if (version < propia)
        throw ServerError(
            QStringLiteral("La base del servidor tiene el esquema de la versión %1 y este "
                           "programa usa la versión %2: quien administra el servidor "
                           "debe actualizarla con orve-crear-base --servidor y la "
                           "dirección de la base, seguido de --actualizar.")
                .arg(version)
                .arg(propia)
                .toStdString(),
            {});
    if (version > propia)
        throw ServerError(
            QStringLiteral("La base del servidor tiene el esquema de la versión %1, más "
                           "nueva que la de este programa (%2): instale en esta mesa la "
                           "versión del programa que usan las demás.")
                .arg(version)
                .arg(propia)
                .toStdString(),
            {});
}

void ejecutarTareas(Database& db) {
    const std::vector<TareaDeApertura*> registradas = tareas();
    for (TareaDeApertura* tarea : registradas) {
        try {
            tarea->ejecutar(db);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "orve-tambrilo: opening the database: %s\n", e.what());
        }
    }
}

}  // namespace

Database* BaseDatos() {
    return compartida().db.get();
}

Database& BaseAbierta() {
    Database* db = compartida().db.get();
    if (!db) throw DbError("no database is open");
    return *db;
}

void EstablecerBaseDatos(std::unique_ptr<Database> db, std::unique_ptr<BloqueoBase> bloqueo) {
    BaseCompartida& actual = compartida();
    if (!db) {
        soltar(actual.db);
        actual.bloqueo.reset();
        return;
    }
    if (db->esServidor()) {
        // Several desks are the point of a server: no lock of a file, no identity of a file.
        ServerDatabase& s = servidor(*db);
        // A restore replacing the data holds the access alone; it lets go when done.
        if (!TomarAccesoCompartido(s.pg()))
            throw ServerError(
                "Se está restaurando una copia de seguridad en el servidor: vuelva a intentarlo "
                "cuando termine.",
                {});
        comprobarVersionServidor(s);
        ComprobarEsquemaServidorPropio(s.pg(), VersionEsquema());
        AbrirSesion(s);
        ejecutarTareas(*db);
        soltar(actual.db);
        actual.db = std::move(db);
        actual.bloqueo.reset();
        return;
    }
    if (bloqueo && !bloqueo->esDe(db->path())) bloqueo.reset();
    // The lock held already is kept: a second descriptor of the file opened and closed here would
    // drop the engine's locks on it.
    if (!bloqueo && (!actual.bloqueo || !actual.bloqueo->esDe(db->path())))
        bloqueo = std::make_unique<BloqueoBase>(db->path());
    comprobarEscritura(*db);
    ActualizarEsquema(*db);
    AsignarIdentidad(*db);
    ejecutarTareas(*db);
    soltar(actual.db);
    actual.db = std::move(db);
    if (bloqueo) actual.bloqueo = std::move(bloqueo);
}

TareaDeApertura::TareaDeApertura(std::function<void(Database&)> tarea) : tarea_(std::move(tarea)) {
    tareas().push_back(this);
}

TareaDeApertura::~TareaDeApertura() {
    std::erase(tareas(), this);
}

}  // namespace orve
