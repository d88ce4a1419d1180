#pragma once

#include <sys/types.h>

#include <QString>
#include <memory>

#include "db/Esquema.h"
#include "db/PgDatabase.h"

namespace orve::test {

// A throwaway PostgreSQL cluster for tests, made in a temporary folder and removed with it.
//
// initdb, the certificate and the server run as the unprivileged user 65534 when the tests run
// as root (PostgreSQL refuses root), through setpriv. The server listens on a Unix socket in the
// folder and on 127.0.0.1 at a free port, TCP only with TLS (a self-signed certificate for
// "localhost") and a password; the socket trusts its local user. For tests durability is off
// (fsync, synchronous commit, full pages): a test's cluster never outlives it. Benchmarks ask
// for the server's own durable defaults, so their figures include its disk.
//
// Stopping, whatever ends the test: a small watcher shell, in a session of its own, is started
// as soon as the folder exists. It holds one end of a socket pair whose other end only this
// process holds (close-on-exec); the server is started as the watcher's child once the folder
// is ready. When the channel closes (the destructor, or the kernel closing the process's files
// as it dies, by a crash or SIGKILL included) the watcher stops the server at once (SIGQUIT, as
// pg_ctl's immediate mode) and removes the folder. Should the watcher itself be killed, the
// server gets SIGQUIT as its parent dies (setpriv --pdeathsig); initdb and openssl get SIGKILL
// when the test process dies.
//
// Construction throws std::runtime_error, with the server's log, when it cannot start: a test
// needing the server then fails, never skips.
enum class Durabilidad { DePrueba, DelServidor };

class ServidorPrueba {
  public:
    explicit ServidorPrueba(Durabilidad durabilidad = Durabilidad::DePrueba);
    ~ServidorPrueba();
    ServidorPrueba(const ServidorPrueba&) = delete;
    ServidorPrueba& operator=(const ServidorPrueba&) = delete;

    QString carpeta() const { return carpeta_; }
    int puerto() const { return puerto_; }
    // The server's certificate, which is its own root: sslrootcert for verify-full.
    QString certificado() const { return carpeta_ + QStringLiteral("/servidor.crt"); }
    // The superuser and its password (needed over TCP only).
    static QString usuario() { return QStringLiteral("postgres"); }
    static QString clave() { return QStringLiteral("clave-de-prueba-7Q"); }

    // The address of a database over the socket (no password).
    QString uriSocket(const QString& base = QStringLiteral("postgres")) const;
    // The address of a database over TCP at `host` ("localhost" or "127.0.0.1"), with no
    // password and `opciones` ("sslmode=verify-full&...") as its query.
    QString uriTcp(const QString& host, const QString& opciones = {},
                   const QString& base = QStringLiteral("postgres")) const;

    std::unique_ptr<PgDatabase> conectarSocket(
        const QString& aplicacion = QStringLiteral("escritorio-prueba")) const;

    // A new database of the cluster named `nombre`, empty or a copy of `plantilla`; its socket
    // address.
    QString crearBase(const QString& nombre, const QString& plantilla = {}) const;
    // A new database holding the program's schema at `version`, seeded, named `prefijo` and a
    // number no other has; its socket address.
    QString crearBaseDelPrograma(const QString& prefijo, int version = VersionEsquema()) const;

    // The server's log so far.
    QString registro() const;

  private:
    bool preparar(Durabilidad durabilidad);
    bool listo();
    void parar();
    QString carpeta_;
    int puerto_ = 0;
    pid_t vigia_ = -1;
    int canal_ = -1;  // the end of the watcher's channel only this process holds
};

// The cluster every test of one executable shares, started by the first test that asks for it
// and stopped at exit. Throws as the constructor does (every asking test then fails).
ServidorPrueba& servidorCompartido();
// The same for benchmarks, with the server's durable defaults.
ServidorPrueba& servidorDurable();

}  // namespace orve::test
