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
#include <QProcess>
#include <QTemporaryDir>
#include <vector>

#include "db/BaseDatos.h"
#include "db/BloqueoBase.h"
#include "db/Esquema.h"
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

// flock locks belong to each open of the file, so a second lock in the same process is refused
// like one of another process would be.
TEST_F(Bloqueo, SoloUnoALaVezPorArchivoAunqueSeaDelMismoProceso) {
    const QString enlace = dir.filePath(QStringLiteral("otro-nombre.db"));
    ASSERT_TRUE(QFile::link(ruta(), enlace));
    const QString otraBase = dir.filePath(QStringLiteral("otra.db"));
    QFile(otraBase).open(QIODevice::WriteOnly);
    {
        BloqueoBase primero(ruta());
        EXPECT_THROW(BloqueoBase{ruta()}, BaseEnUso);
        EXPECT_THROW(BloqueoBase{enlace}, BaseEnUso) << "another path to the same file";
        EXPECT_NO_THROW(BloqueoBase{otraBase});
        EXPECT_TRUE(primero.esDe(enlace));
        EXPECT_FALSE(primero.esDe(otraBase));
    }
    EXPECT_NO_THROW(BloqueoBase{ruta()}) << "released with its object";
}

TEST_F(Bloqueo, ElArchivoDeBloqueoEstaOcultoJuntoALaBaseYSoloParaSuDueno) {
    const QString bloqueo = dir.filePath(QStringLiteral(".impuest.db.bloqueo"));
    EXPECT_EQ(BloqueoBase::rutaBloqueo(ruta()), bloqueo);
    { BloqueoBase b(ruta()); }
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(bloqueo).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_NO_THROW(BloqueoBase{ruta()}) << "an existing lock file is used again";
}

// A process that holds the lock until it is killed.
class ProcesoConBloqueo {
  public:
    explicit ProcesoConBloqueo(const QString& rutaBase) {
        const QByteArray ruta = QFile::encodeName(BloqueoBase::rutaBloqueo(rutaBase));
        int tubo[2];
        if (::pipe(tubo) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            // Only async-signal-safe calls here: the test process has other threads.
            const int fd = ::open(ruta.constData(), O_RDWR | O_CREAT, 0600);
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
    ProcesoConBloqueo otro(ruta());
    ASSERT_TRUE(otro.listo());
    EXPECT_THROW(BloqueoBase{ruta()}, BaseEnUso);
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
    EXPECT_FALSE(QFile::exists(BloqueoBase::rutaBloqueo(ruta)));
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
