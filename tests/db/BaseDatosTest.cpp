// The shared connection and the lock that makes its file this program's for the whole run.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <vector>

#include "db/BaseDatos.h"
#include "db/BasePropia.h"
#include "db/BasesComprobadas.h"
#include "db/BloqueoBase.h"
#include "db/Copias.h"
#include "db/Esquema.h"
#include "db/IdentidadBase.h"
#include "db/Semilla.h"
#include "support/Harness.h"
#include "support/SoloLectura.h"

namespace orve {
namespace {

using test::contenidoArchivo;

// ---- BloqueoBase ----------------------------------------------------------------------------

class Bloqueo : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QFile f(ruta());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QString ruta() const { return dir.filePath(QStringLiteral("impuest.db")); }
    QTemporaryDir dir;
};

// Every other path to the file: a symbolic link, a hard link, the path through a linked folder.
QStringList otrosCaminos(const QTemporaryDir& dir, const QString& ruta) {
    const QString simbolico = dir.filePath(QStringLiteral("enlace.db"));
    const QString duro = dir.filePath(QStringLiteral("otro-nombre.db"));
    const QString carpeta = dir.filePath(QStringLiteral("carpeta-enlazada"));
    EXPECT_TRUE(QFile::link(ruta, simbolico));
    EXPECT_EQ(::link(QFile::encodeName(ruta).constData(), QFile::encodeName(duro).constData()), 0);
    EXPECT_TRUE(QFile::link(dir.path(), carpeta));
    return {ruta, simbolico, duro, carpeta + QLatin1Char('/') + QFileInfo(ruta).fileName()};
}

// flock locks belong to each open of the file, so a second lock in the same process is refused
// like one of another process would be, by any path to the file.
TEST_F(Bloqueo, SoloUnoALaVezPorArchivoAunqueSeaDelMismoProceso) {
    const QStringList caminos = otrosCaminos(dir, ruta());
    const QString otraBase = dir.filePath(QStringLiteral("otra.db"));
    QFile(otraBase).open(QIODevice::WriteOnly);
    {
        BloqueoBase primero(ruta());
        for (const QString& camino : caminos) {
            EXPECT_THROW(BloqueoBase{camino}, BaseEnUso) << camino.toStdString();
            EXPECT_TRUE(primero.esDe(camino)) << camino.toStdString();
        }
        EXPECT_NO_THROW(BloqueoBase{otraBase});
        EXPECT_FALSE(primero.esDe(otraBase));
    }
    for (const QString& camino : caminos)
        EXPECT_NO_THROW(BloqueoBase{camino}) << "released with its object";
}

// The lock is the database file's own: no file is made beside it, and the hidden lock file that
// earlier versions kept there is removed once the lock is held, when it is what they left (an
// empty regular file). Anything else under that name is not theirs and stays.
TEST_F(Bloqueo, NoHayArchivoDeBloqueoYElDeVersionesAnterioresSeQuita) {
    const QString antiguo = dir.filePath(QStringLiteral(".impuest.db.bloqueo"));
    EXPECT_EQ(BloqueoBase::rutaBloqueoAntiguo(ruta()), antiguo);
    const auto ocultos = [&] {
        return QDir(dir.path())
            .entryList({QStringLiteral(".*")},
                       QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    };
    { BloqueoBase b(ruta()); }
    EXPECT_EQ(ocultos(), QStringList{});

    QFile(antiguo).open(QIODevice::WriteOnly);
    { BloqueoBase b(ruta()); }
    EXPECT_FALSE(QFileInfo::exists(antiguo)) << "an earlier version's lock file";

    // Through a link the lock file beside the real file is the earlier versions' one.
    QFile(antiguo).open(QIODevice::WriteOnly);
    ASSERT_TRUE(QFile::link(ruta(), dir.filePath(QStringLiteral("enlace.db"))));
    { BloqueoBase b(dir.filePath(QStringLiteral("enlace.db"))); }
    EXPECT_FALSE(QFileInfo::exists(antiguo));

    {
        QFile conDatos(antiguo);
        ASSERT_TRUE(conDatos.open(QIODevice::WriteOnly));
        conDatos.write("no es un bloqueo");
    }
    { BloqueoBase b(ruta()); }
    EXPECT_EQ(contenidoArchivo(antiguo), QByteArray("no es un bloqueo"));
    QFile::remove(antiguo);
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral(".impuest.db.bloqueo")));
    { BloqueoBase b(ruta()); }
    EXPECT_TRUE(QFileInfo(antiguo).isDir());
}

// Whether another process can take the program's lock of the file `ruta` names (as another copy
// of the program would), and lets it go at once.
bool otroProcesoPuedeBloquear(const QString& ruta) {
    const QByteArray r = QFile::encodeName(ruta);
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Only async-signal-safe calls here: the test process has other threads.
        const int fd = ::open(r.constData(), O_RDONLY);
        if (fd < 0) ::_exit(2);
        ::_exit(::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : 1);
    }
    int estado = 0;
    ::waitpid(pid, &estado, 0);
    EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) != 2) << "cannot open " << r.constData();
    return WIFEXITED(estado) && WEXITSTATUS(estado) == 0;
}

// Whether a process holds one of the engine's locks on the file `ruta` (a read or write lock on
// its shared bytes), as seen from another process: the engine's own guard against a writer.
bool elMotorTieneCerrojo(const QString& ruta) {
    const QByteArray r = QFile::encodeName(ruta);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int fd = ::open(r.constData(), O_RDONLY);
        if (fd < 0) ::_exit(2);
        struct flock consulta {};
        consulta.l_type = F_WRLCK;
        consulta.l_whence = SEEK_SET;
        consulta.l_start = 0x40000002;  // the engine's shared bytes, after its pending byte
        consulta.l_len = 510;
        if (::fcntl(fd, F_GETLK, &consulta) != 0) ::_exit(2);
        ::_exit(consulta.l_type != F_UNLCK ? 0 : 1);
    }
    int estado = 0;
    ::waitpid(pid, &estado, 0);
    EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) != 2);
    return WIFEXITED(estado) && WEXITSTATUS(estado) == 0;
}

// Another copy of the program meets the lock by every path to the file.
TEST_F(Bloqueo, OtroProcesoNoLoTomaPorNingunCamino) {
    const QStringList caminos = otrosCaminos(dir, ruta());
    auto bloqueo = std::make_unique<BloqueoBase>(dir.filePath(QStringLiteral("otro-nombre.db")));
    for (const QString& camino : caminos)
        EXPECT_FALSE(otroProcesoPuedeBloquear(camino)) << camino.toStdString();
    bloqueo.reset();
    EXPECT_TRUE(otroProcesoPuedeBloquear(ruta()));
}

// A process that holds the lock until it is killed.
class ProcesoConBloqueo {
  public:
    explicit ProcesoConBloqueo(const QString& rutaBase) {
        const QByteArray ruta = QFile::encodeName(rutaBase);
        int tubo[2];
        if (::pipe(tubo) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            // Only async-signal-safe calls here: the test process has other threads.
            const int fd = ::open(ruta.constData(), O_RDONLY);
            if (fd < 0 || ::flock(fd, LOCK_EX) != 0) ::_exit(1);
            const char listo = 'x';
            if (::write(tubo[1], &listo, 1) != 1) ::_exit(1);
            for (;;) ::pause();
        }
        ::close(tubo[1]);
        // Waits until the child holds the lock (or has ended).
        pollfd p{tubo[0], POLLIN, 0};
        char c = 0;
        listo_ = pid_ > 0 && ::poll(&p, 1, 30000) == 1 && ::read(tubo[0], &c, 1) == 1;
        ::close(tubo[0]);
    }
    ~ProcesoConBloqueo() { matar(); }
    bool listo() const { return listo_; }
    // Kills the process and waits for its end; the system has closed its files by then.
    void matar() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        int estado = 0;
        ::waitpid(pid_, &estado, 0);
        pid_ = -1;
    }

  private:
    pid_t pid_ = -1;
    bool listo_ = false;
};

TEST_F(Bloqueo, OtroProcesoLoTieneHastaQueMuere) {
    const QStringList caminos = otrosCaminos(dir, ruta());
    ProcesoConBloqueo otro(dir.filePath(QStringLiteral("otro-nombre.db")));
    ASSERT_TRUE(otro.listo());
    for (const QString& camino : caminos)
        EXPECT_THROW(BloqueoBase{camino}, BaseEnUso) << camino.toStdString();
    otro.matar();
    EXPECT_NO_THROW(BloqueoBase{ruta()}) << "a killed program never blocks the next start";
}

// The return form starts a calculator: a program started while the lock is held must not keep
// it once this one ends.
TEST_F(Bloqueo, UnProgramaIniciadoDesdeAquiNoSeLoQueda) {
    auto bloqueo = std::make_unique<BloqueoBase>(ruta());
    QProcess programa;
    programa.start(QStringLiteral("sleep"), {QStringLiteral("600")});
    ASSERT_TRUE(programa.waitForStarted(30000));
    bloqueo.reset();
    EXPECT_NO_THROW(BloqueoBase{ruta()});
    programa.kill();
    programa.waitForFinished(30000);
}

// ---- The shared connection ------------------------------------------------------------------

class BaseCompartida : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    void TearDown() override { EstablecerBaseDatos(nullptr); }
    // A new seeded database of the given schema version.
    QString base(const char* nombre, int version = VersionEsquema()) {
        const QString ruta = dir.filePath(QString::fromLatin1(nombre));
        if (version == VersionEsquema())
            EXPECT_TRUE(QFile::copy(test::plantillaSembrada(), ruta));
        else
            CrearBaseNueva(ruta, clave, version);
        QFile::setPermissions(ruta, QFile::ReadOwner | QFile::WriteOwner);
        return ruta;
    }
    std::unique_ptr<Database> abrir(const QString& ruta) { return AbrirBase(ruta, clave); }
    static bool libre(const QString& ruta) {
        try {
            BloqueoBase b(ruta);
            return true;
        } catch (const BaseEnUso&) {
            return false;
        }
    }
    static std::int64_t cuenta(Database& db, const char* sql) {
        Statement st = db.prepare(sql);
        st.step();
        return st.integer(0);
    }

    QTemporaryDir dir;
    const QString clave = QString::fromLatin1(test::kClavePrueba);
};

TEST_F(BaseCompartida, UnaTareaDeAperturaQueFallaNoImpideAbrir) {
    const QString ruta = base("a.db");
    std::vector<QString> corridas;
    {
        TareaDeApertura falla([&](Database&) {
            corridas.push_back(QStringLiteral("falla"));
            throw DbError("no such column");
        });
        TareaDeApertura escribe([&](Database& db) {
            corridas.push_back(QStringLiteral("escribe"));
            db.exec("INSERT INTO CMD (CMD_Contribuyente) VALUES ('abierta')");
        });
        testing::internal::CaptureStderr();
        EstablecerBaseDatos(abrir(ruta));
        const std::string errores = testing::internal::GetCapturedStderr();
        EXPECT_NE(errores.find("no such column"), std::string::npos) << errores;
        ASSERT_NE(BaseDatos(), nullptr);
        EXPECT_EQ(corridas, (std::vector<QString>{"falla", "escribe"})) << "in registration order";
        EXPECT_EQ(cuenta(*BaseDatos(), "SELECT COUNT(*) FROM CMD"), 1);
        EstablecerBaseDatos(nullptr);
        EXPECT_EQ(corridas.size(), 2u) << "closing runs nothing";
    }
    EstablecerBaseDatos(abrir(ruta));
    EXPECT_EQ(corridas.size(), 2u) << "a task whose object has gone is no longer registered";
}

// A large office's texts are read whole only when the file is not exactly as the program left
// it: anything else that writes it afterwards, even with its modification time set back, has it
// read whole again at the next opening.
TEST_F(BaseCompartida, SoloUnArchivoComoLoDejoElProgramaSeAbreSinLeerSusTextos) {
    const QString ruta = base("a.db");
    EXPECT_FALSE(TextosYaComprobados(ruta)) << "a file never left by the program";
    EstablecerBaseDatos(abrir(ruta));
    BaseDatos()->exec("INSERT INTO CMD (CMD_Contribuyente) VALUES ('ABIERTA')");
    EstablecerBaseDatos(nullptr);
    EXPECT_TRUE(TextosYaComprobados(ruta));
    EXPECT_NO_THROW(abrir(ruta));

    struct stat antes {};
    ASSERT_EQ(::stat(QFile::encodeName(ruta).constData(), &antes), 0);
    {
        std::unique_ptr<Database> ajena = Database::open(ruta, clave);
        ajena->exec("UPDATE CMD SET CMD_Contribuyente = printf('%.2000c', 'X')");
    }
    const timespec tiempos[2] = {antes.st_atim, antes.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(ruta).constData(), tiempos, 0), 0);
    EXPECT_FALSE(TextosYaComprobados(ruta));
    try {
        abrir(ruta);
        ADD_FAILURE() << "a file written by another program was opened unread";
    } catch (const BaseAjena& e) {
        EXPECT_EQ(e.motivo(), BaseAjena::Motivo::Texto);
    }
}

TEST_F(BaseCompartida, ElBloqueoDuraLoQueLaConexionYSigueAlArchivo) {
    const QString a = base("a.db");
    const QString b = base("b.db");
    EstablecerBaseDatos(abrir(a));
    EXPECT_FALSE(libre(a));
    // The same file opened anew (a second login, a restored copy) keeps the lock it has.
    Database* anterior = BaseDatos();
    EstablecerBaseDatos(abrir(a));
    EXPECT_NE(BaseDatos(), anterior);
    EXPECT_FALSE(libre(a));
    EstablecerBaseDatos(abrir(b));
    EXPECT_TRUE(libre(a)) << "another file: the first one's lock goes with its connection";
    EXPECT_FALSE(libre(b));
    EstablecerBaseDatos(nullptr);
    EXPECT_TRUE(libre(b));
}

// The file taken into use again by another of its names (a hard link) keeps the lock it has:
// taking a second one would open and close another descriptor of the file, and that drops the
// engine's own locks on it.
TEST_F(BaseCompartida, OtroNombreDelMismoArchivoConservaSuBloqueo) {
    const QString a = base("a.db");
    const QString duro = dir.filePath(QStringLiteral("otro-nombre.db"));
    ASSERT_EQ(::link(QFile::encodeName(a).constData(), QFile::encodeName(duro).constData()), 0);
    EstablecerBaseDatos(abrir(a));
    Database* anterior = BaseDatos();
    EXPECT_NO_THROW(EstablecerBaseDatos(abrir(duro)));
    EXPECT_NE(BaseDatos(), anterior);
    EXPECT_FALSE(otroProcesoPuedeBloquear(a));
    EXPECT_FALSE(otroProcesoPuedeBloquear(duro));
}

// A backup while the program holds its file, in the middle of a read: the copy is made, a second
// copy of the program is still refused, and the engine's own locks are where they were (a
// descriptor of the file closed on the way would have dropped them, and a writer of another
// process could then change the file under the read).
TEST_F(BaseCompartida, UnaCopiaBajoElBloqueoNoSueltaNingunCerrojo) {
    const QString a = base("a.db");
    EstablecerBaseDatos(abrir(a));
    Database& db = BaseAbierta();
    db.exec("BEGIN");
    {
        Statement st = db.prepare("SELECT count(*) FROM CMD");
        st.step();
    }
    ASSERT_TRUE(elMotorTieneCerrojo(a));
    const QString destino = dir.filePath(QStringLiteral("copia.db"));
    copias::CrearCopia(a, clave, destino);
    EXPECT_TRUE(QFileInfo::exists(destino));
    EXPECT_TRUE(elMotorTieneCerrojo(a)) << "the engine's read lock dropped by the backup";
    EXPECT_FALSE(otroProcesoPuedeBloquear(a));
    db.exec("ROLLBACK");
    EXPECT_FALSE(elMotorTieneCerrojo(a));
    EXPECT_FALSE(otroProcesoPuedeBloquear(a)) << "held for the rest of the run";
}

// A file of an older version is read as it is and upgraded only when taken into use: the
// upgrade is the first write, and it happens under the lock.
TEST_F(BaseCompartida, LaActualizacionEsperaAlBloqueo) {
    const QString ruta = base("v1.db", 1);
    const QByteArray antes = contenidoArchivo(ruta);
    {
        auto db = abrir(ruta);
        EXPECT_EQ(LeerVersionEsquema(*db), 1);
    }
    EXPECT_EQ(contenidoArchivo(ruta), antes);
    EXPECT_TRUE(libre(ruta));
    EstablecerBaseDatos(abrir(ruta));
    EXPECT_EQ(LeerVersionEsquema(BaseAbierta()), VersionEsquema());
}

TEST_F(BaseCompartida, UnArchivoEnUsoPorOtraCopiaNoSeToca) {
    const QString mia = base("mia.db");
    const QString ajena = base("ajena.db", 1);
    EstablecerBaseDatos(abrir(mia));
    Database* anterior = BaseDatos();
    int corridas = 0;
    TareaDeApertura tarea([&](Database&) { ++corridas; });
    const BloqueoBase otraCopia(ajena);
    const QByteArray antes = contenidoArchivo(ajena);
    EXPECT_THROW(EstablecerBaseDatos(abrir(ajena)), BaseEnUso);
    EXPECT_EQ(contenidoArchivo(ajena), antes) << "neither upgraded nor tidied";
    EXPECT_EQ(corridas, 0);
    EXPECT_EQ(BaseDatos(), anterior);
    EXPECT_FALSE(libre(mia));
}

// The engine would open such a file read-only without a word, and every save would fail later.
TEST_F(BaseCompartida, UnArchivoQueNoSePuedeEscribirSeRehusa) {
    const struct {
        const char* caso;
        bool carpeta;
        bool bloqueoPrevio;
    } casos[] = {{"the file", false, false},
                 {"its folder", true, false},
                 {"its folder, lock file left by an earlier run", true, true}};
    int n = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const QString carpeta = dir.filePath(QString::number(++n));
        ASSERT_TRUE(QDir().mkpath(carpeta));
        const QString ruta = carpeta + QStringLiteral("/impuest.db");
        ASSERT_TRUE(QFile::copy(test::plantillaSembrada(), ruta));
        QFile::setPermissions(ruta, QFile::ReadOwner | QFile::WriteOwner);
        if (c.bloqueoPrevio) BloqueoBase{ruta};
        int corridas = 0;
        TareaDeApertura tarea([&](Database&) { ++corridas; });
        const QByteArray antes = contenidoArchivo(ruta);
        {
            test::SoloLectura soloLectura(c.carpeta ? carpeta : ruta);
            EXPECT_THROW(EstablecerBaseDatos(abrir(ruta)), BaseSoloLectura);
        }
        EXPECT_EQ(BaseDatos(), nullptr);
        EXPECT_EQ(corridas, 0);
        EXPECT_EQ(contenidoArchivo(ruta), antes);
        EXPECT_TRUE(libre(ruta));
    }
}

}  // namespace
}  // namespace orve
