#include "support/ServidorPrueba.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "db/EsquemaServidor.h"
#include "support/Harness.h"

extern char** environ;

namespace orve::test {
namespace {

// The unprivileged user (nobody) the server runs as when the tests run as root.
constexpr uid_t kUsuarioServidor = 65534;

// The server programs of the newest PostgreSQL installed (Debian puts each major version's in
// /usr/lib/postgresql/<version>/bin), unless ORVE_PG_BIN names a folder.
QString carpetaBinarios() {
    const QString dada = qEnvironmentVariable("ORVE_PG_BIN");
    if (!dada.isEmpty()) return dada;
    static const QString instalada = [] {
        const QDir raiz(QStringLiteral("/usr/lib/postgresql"));
        int mayor = -1;
        for (const QString& version : raiz.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            bool numero = false;
            const int v = version.toInt(&numero);
            if (numero && v > mayor &&
                QFileInfo::exists(raiz.filePath(version + QStringLiteral("/bin/initdb"))))
                mayor = v;
        }
        return raiz.filePath(QString::number(mayor) + QStringLiteral("/bin"));
    }();
    return instalada;
}

bool comoRoot() {
    return geteuid() == 0;
}

// setpriv's arguments that run a program as the server's user (none when not root), with
// `muerte` as its parent-death signal when given.
QStringList comoServidor(const QString& muerte = {}) {
    QStringList args{QStringLiteral("setpriv")};
    if (comoRoot())
        args << QStringLiteral("--reuid=%1").arg(kUsuarioServidor)
             << QStringLiteral("--regid=%1").arg(kUsuarioServidor)
             << QStringLiteral("--clear-groups");
    if (!muerte.isEmpty()) args << QStringLiteral("--pdeathsig") << muerte;
    args << QStringLiteral("--");
    return args;
}

QString leerArchivo(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

void escribirArchivo(const QString& ruta, const QByteArray& datos) {
    QFile f(ruta);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(datos) != datos.size())
        throw std::runtime_error("no se pudo escribir " + ruta.toStdString());
    f.close();
    // Readable by the server's user; the folder keeps everyone else out.
    QFile::setPermissions(
        ruta, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
}

// Owns the arguments of a spawned program as C strings.
struct Argumentos {
    std::vector<QByteArray> textos;
    std::vector<char*> punteros;
    explicit Argumentos(const QStringList& args) {
        for (const QString& a : args) textos.push_back(a.toUtf8());
        for (QByteArray& t : textos) punteros.push_back(t.data());
        punteros.push_back(nullptr);
    }
};

// Starts `args` (found on PATH) with standard input from `entrada` (-1: /dev/null) and its
// output appended to `salida`, in a session of its own when told, with default signal handling.
pid_t lanzar(const QStringList& args, int entrada, const QString& salida, bool sesionPropia) {
    Argumentos a(args);
    posix_spawn_file_actions_t acciones;
    posix_spawn_file_actions_init(&acciones);
    if (entrada >= 0)
        posix_spawn_file_actions_adddup2(&acciones, entrada, 0);
    else
        posix_spawn_file_actions_addopen(&acciones, 0, "/dev/null", O_RDONLY, 0);
    const QByteArray rutaSalida = QFile::encodeName(salida);
    posix_spawn_file_actions_addopen(&acciones, 1, rutaSalida.constData(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&acciones, 1, 2);
    posix_spawnattr_t atributos;
    posix_spawnattr_init(&atributos);
    sigset_t vacio;
    sigemptyset(&vacio);
    sigset_t porDefecto;
    sigemptyset(&porDefecto);
    for (int s : {SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGCHLD}) sigaddset(&porDefecto, s);
    posix_spawnattr_setsigmask(&atributos, &vacio);
    posix_spawnattr_setsigdefault(&atributos, &porDefecto);
    short banderas = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    if (sesionPropia) banderas |= POSIX_SPAWN_SETSID;
    posix_spawnattr_setflags(&atributos, banderas);
    pid_t pid = -1;
    const int error =
        posix_spawnp(&pid, a.punteros[0], &acciones, &atributos, a.punteros.data(), environ);
    posix_spawn_file_actions_destroy(&acciones);
    posix_spawnattr_destroy(&atributos);
    if (error != 0)
        throw std::runtime_error("no se pudo ejecutar " + args.first().toStdString() + ": " +
                                 std::strerror(error));
    return pid;
}

// Runs a preparation step to its end; throws with its output when it fails.
void ejecutar(const QStringList& args, const QString& salida) {
    const pid_t pid = lanzar(args, -1, salida, false);
    int estado = 0;
    while (waitpid(pid, &estado, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(estado) || WEXITSTATUS(estado) != 0)
        throw std::runtime_error(args.join(QLatin1Char(' ')).toStdString() + " falló:\n" +
                                 leerArchivo(salida).toStdString());
}

// A port nobody listens on now; the server may still lose it to a race, and then is started
// again on another.
int puertoLibre() {
    const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in dir{};
    dir.sin_family = AF_INET;
    dir.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t largo = sizeof dir;
    int puerto = 0;
    if (s >= 0 && bind(s, reinterpret_cast<sockaddr*>(&dir), sizeof dir) == 0 &&
        getsockname(s, reinterpret_cast<sockaddr*>(&dir), &largo) == 0)
        puerto = ntohs(dir.sin_port);
    if (s >= 0) close(s);
    if (puerto == 0) throw std::runtime_error("no hay un puerto libre en 127.0.0.1");
    return puerto;
}

// The watcher, started before anything is put in the folder ($1): it waits for "arrancar" on
// its standard input, starts the server ("$@") as its child, then waits for the test process to
// close its end, stops the server and removes the folder. Closed before "arrancar" (a test that
// died while preparing), it only removes the folder. If the server ends first, it leaves the
// folder (and the log in it) to the test. A preparing step killed with the test may still be
// writing for a moment, hence the few tries to remove.
constexpr const char* kVigia = R"(
exec 3<&0 </dev/null
carpeta=$1; shift
quitar() {
  for _ in $(seq 50); do
    rm -rf -- "$carpeta" 2>/dev/null
    [ -e "$carpeta" ] || return 0
    sleep 0.1
  done
}
read -r orden <&3
if [ "$orden" != arrancar ]; then quitar; exit 0; fi
"$@" >>"$carpeta/servidor.log" 2>&1 &
servidor=$!
cat <&3 >/dev/null &
espera=$!
exec 3<&-
wait -n -p termino "$servidor" "$espera"
if [ "$termino" = "$servidor" ]; then kill "$espera"; exit 1; fi
kill -QUIT "$servidor" 2>/dev/null
wait "$servidor"
quitar
)";

}  // namespace

ServidorPrueba::ServidorPrueba(Durabilidad durabilidad) {
    // A port taken between choosing it and the server binding it: again, in a new folder.
    for (int intento = 0; intento < 3; ++intento) {
        try {
            if (preparar(durabilidad)) return;
        } catch (...) {
            parar();
            throw;
        }
        parar();
    }
    throw std::runtime_error(
        "el servidor de prueba no arrancó: ningún puerto elegido estaba libre");
}

bool ServidorPrueba::preparar(Durabilidad durabilidad) {
    const QString base = comoRoot() ? QStringLiteral("/tmp") : QDir::tempPath();
    QByteArray plantilla = QFile::encodeName(base + QStringLiteral("/orve-pg-XXXXXX"));
    if (!mkdtemp(plantilla.data())) throw std::runtime_error("no se pudo crear la carpeta");
    carpeta_ = QFile::decodeName(plantilla);
    if (comoRoot() && chown(plantilla.constData(), kUsuarioServidor, kUsuarioServidor) != 0)
        throw std::runtime_error("no se pudo ceder la carpeta al usuario del servidor");
    puerto_ = puertoLibre();

    const QString datos = carpeta_ + QStringLiteral("/datos");
    QStringList servidor = comoServidor(QStringLiteral("QUIT"));
    servidor << carpetaBinarios() + QStringLiteral("/postgres") << QStringLiteral("-D") << datos;
    QStringList ajustes{
        QStringLiteral("listen_addresses=127.0.0.1"),
        QStringLiteral("port=") + QString::number(puerto_),
        QStringLiteral("unix_socket_directories=") + carpeta_,
        QStringLiteral("ssl=on"),
        QStringLiteral("ssl_cert_file=") + certificado(),
        QStringLiteral("ssl_key_file=") + carpeta_ + QStringLiteral("/servidor.key"),
        QStringLiteral("max_connections=40"),
    };
    if (durabilidad == Durabilidad::DePrueba)
        ajustes << QStringLiteral("fsync=off") << QStringLiteral("synchronous_commit=off")
                << QStringLiteral("full_page_writes=off") << QStringLiteral("shared_buffers=16MB");
    for (const QString& a : ajustes) servidor << QStringLiteral("-c") << a;

    // A socket pair rather than a pipe: writing to a watcher that is gone must fail, not raise
    // SIGPIPE in the test.
    int extremos[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, extremos) != 0)
        throw std::runtime_error("no se pudo crear el canal del vigía");
    QStringList vigia{QStringLiteral("bash"), QStringLiteral("-c"), QString::fromUtf8(kVigia),
                      QStringLiteral("vigia"), carpeta_};
    vigia << servidor;
    try {
        vigia_ = lanzar(vigia, extremos[0], QStringLiteral("/dev/null"), true);
    } catch (...) {
        close(extremos[0]);
        close(extremos[1]);
        throw;
    }
    close(extremos[0]);
    canal_ = extremos[1];

    // The preparing steps die with the test (the watcher then removes what they left).
    const QString preparacion = carpeta_ + QStringLiteral("/preparacion.log");
    escribirArchivo(carpeta_ + QStringLiteral("/clave"), clave().toUtf8());
    ejecutar(comoServidor(QStringLiteral("KILL"))
                 << carpetaBinarios() + QStringLiteral("/initdb") << QStringLiteral("-D") << datos
                 << QStringLiteral("-U") << usuario() << QStringLiteral("-A")
                 << QStringLiteral("trust") << QStringLiteral("--auth-host=scram-sha-256")
                 << QStringLiteral("--pwfile=") + carpeta_ + QStringLiteral("/clave")
                 << QStringLiteral("-E") << QStringLiteral("UTF8")
                 << QStringLiteral("--locale=C.UTF-8") << QStringLiteral("--no-sync")
                 << QStringLiteral("--no-instructions"),
             preparacion);
    ejecutar(comoServidor(QStringLiteral("KILL"))
                 << QStringLiteral("openssl") << QStringLiteral("req") << QStringLiteral("-x509")
                 << QStringLiteral("-newkey") << QStringLiteral("ec") << QStringLiteral("-pkeyopt")
                 << QStringLiteral("ec_paramgen_curve:prime256v1") << QStringLiteral("-nodes")
                 << QStringLiteral("-keyout") << carpeta_ + QStringLiteral("/servidor.key")
                 << QStringLiteral("-out") << certificado() << QStringLiteral("-days")
                 << QStringLiteral("2") << QStringLiteral("-subj")
                 << QStringLiteral("/CN=localhost") << QStringLiteral("-addext")
                 << QStringLiteral("subjectAltName=DNS:localhost"),
             preparacion);
    ejecutar(comoServidor() << QStringLiteral("chmod") << QStringLiteral("0600")
                            << carpeta_ + QStringLiteral("/servidor.key"),
             preparacion);
    // The socket trusts its local user; TCP takes only TLS with the password.
    escribirArchivo(datos + QStringLiteral("/pg_hba.conf"),
                    "local all all trust\n"
                    "hostssl all all 127.0.0.1/32 scram-sha-256\n");

    const char orden[] = "arrancar\n";
    if (send(canal_, orden, sizeof orden - 1, MSG_NOSIGNAL) != ssize_t(sizeof orden - 1))
        throw std::runtime_error("el vigía del servidor de prueba terminó antes de tiempo");
    const bool respondio = esperarHasta([this] { return listo(); }, 60000);
    if (respondio && vigia_ > 0) return true;
    // The server ended (or never answered): stop what is left, and try again only when the
    // port was taken.
    const QString log = registro();
    if (!log.contains(QLatin1String("already in use")))
        throw std::runtime_error("el servidor de prueba no arrancó:\n" + log.toStdString());
    return false;
}

// Whether the server answers on the socket, or has ended (the watcher gone: vigia_ is -1).
bool ServidorPrueba::listo() {
    int estado = 0;
    if (waitpid(vigia_, &estado, WNOHANG) != 0) {
        vigia_ = -1;
        return true;
    }
    const QByteArray host = QFile::encodeName(carpeta_);
    const QByteArray puerto = QByteArray::number(puerto_);
    const char* claves[] = {"host", "port", "dbname", "user", "connect_timeout", nullptr};
    const char* valores[] = {host.constData(), puerto.constData(), "postgres", "postgres", "5",
                             nullptr};
    return PQpingParams(claves, valores, 0) == PQPING_OK;
}

ServidorPrueba::~ServidorPrueba() {
    parar();
}

void ServidorPrueba::parar() {
    // Closing the channel tells the watcher to stop the server and remove the folder.
    if (canal_ >= 0) close(canal_);
    canal_ = -1;
    if (vigia_ > 0) {
        int estado = 0;
        while (waitpid(vigia_, &estado, 0) < 0 && errno == EINTR) {
        }
    }
    vigia_ = -1;
    // What the watcher did not remove (it never started, or the server ended first).
    if (!carpeta_.isEmpty() && QFileInfo::exists(carpeta_)) QDir(carpeta_).removeRecursively();
    carpeta_.clear();
}

// Built by concatenation: QString::arg would read the folder's "%2F" as a place marker.
QString ServidorPrueba::uriSocket(const QString& base) const {
    return QStringLiteral("postgresql://") + usuario() + QStringLiteral("@/") + base +
           QStringLiteral("?host=") + QString::fromLatin1(QUrl::toPercentEncoding(carpeta_)) +
           QStringLiteral("&port=") + QString::number(puerto_);
}

QString ServidorPrueba::uriTcp(const QString& host, const QString& opciones,
                               const QString& base) const {
    QString uri = QStringLiteral("postgresql://") + usuario() + QLatin1Char('@') + host +
                  QLatin1Char(':') + QString::number(puerto_) + QLatin1Char('/') + base;
    if (!opciones.isEmpty()) uri += QLatin1Char('?') + opciones;
    return uri;
}

std::unique_ptr<PgDatabase> ServidorPrueba::conectarSocket(const QString& aplicacion) const {
    return PgDatabase::connect({uriSocket(), aplicacion, {}});
}

QString ServidorPrueba::crearBase(const QString& nombre, const QString& plantilla) const {
    QString crear = QStringLiteral("CREATE DATABASE ") + quoteIdentifier(nombre);
    if (!plantilla.isEmpty())
        crear += QStringLiteral(" TEMPLATE ") + quoteIdentifier(plantilla) +
                 QStringLiteral(" STRATEGY FILE_COPY");
    conectarSocket()->exec(crear.toUtf8().constData());
    return uriSocket(nombre);
}

QString ServidorPrueba::crearBaseDelPrograma(const QString& prefijo, int version) const {
    static std::atomic<int> hechas = 0;
    const QString uri = crearBase(prefijo + QStringLiteral("_%1").arg(++hechas));
    CrearBaseServidor(*PgDatabase::connect({uri, {}, {}}), version);
    return uri;
}

QString ServidorPrueba::registro() const {
    return leerArchivo(carpeta_ + QStringLiteral("/preparacion.log")) +
           leerArchivo(carpeta_ + QStringLiteral("/servidor.log")) +
           leerArchivo(carpeta_ + QStringLiteral("/vigia.log"));
}

namespace {

ServidorPrueba& servidorUnico(Durabilidad durabilidad) {
    static std::unique_ptr<ServidorPrueba> servidor[2];
    static std::string falla[2];
    const int i = int(durabilidad);
    if (!servidor[i]) {
        if (!falla[i].empty()) throw std::runtime_error(falla[i]);
        try {
            servidor[i] = std::make_unique<ServidorPrueba>(durabilidad);
        } catch (const std::exception& e) {
            falla[i] = e.what();
            throw;
        }
    }
    return *servidor[i];
}

}  // namespace

ServidorPrueba& servidorCompartido() {
    return servidorUnico(Durabilidad::DePrueba);
}

ServidorPrueba& servidorDurable() {
    return servidorUnico(Durabilidad::DelServidor);
}

}  // namespace orve::test
