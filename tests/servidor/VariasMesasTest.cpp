#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QAtomicInt>
#include <QKeyEvent>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <atomic>
#include <clocale>
#include <functional>
#include <thread>
#include <vector>

#include "db/AccesoServidor.h"
#include "db/BaseDatos.h"
#include "db/Columnas.h"
#include "db/CopiaEntreBases.h"
#include "db/EsquemaServidor.h"
#include "db/ServerDatabase.h"
#include "db/SesionServidor.h"
#include "platform/Configuracion.h"
#include "registration/AlmacenCP01.h"
#include "return_core/AlmacenDeclaracion.h"
#include "shell/Contribuyentes.h"
#include "shell/Frm_Principal.h"
#include "shell/frmlogin.h"
#include "support/BusquedaContribuyentes.h"
#include "support/Entorno.h"
#include "support/FixedClock.h"
#include "support/Harness.h"
#include "support/ScriptedDialogs.h"
#include "support/ServidorPrueba.h"
#include "support/VentanaPrincipal.h"

using namespace orve;
using orve::test::servidorCompartido;

namespace {

// A firm's database of its own for each test, at `version`.
QString baseDeLaFirma(int version = VersionEsquema()) {
    return servidorCompartido().crearBaseDelPrograma(QStringLiteral("firma"), version);
}

// A desk: its connection with its session open, as the login leaves it.
std::unique_ptr<ServerDatabase> mesa(const QString& uri, const QString& nombre) {
    auto db = ServerDatabase::connect({uri, nombre, {}});
    AbrirSesion(*db);
    return db;
}

std::int64_t provisionalDe(ServerDatabase& db) {
    db.prepare("INSERT INTO Form_Zup3 (Zup_CUIT, Zup_Provisional, Zup_Sesion) VALUES ('x', 1, ?1)")
        .bind(1, db.sesion())
        .run();
    return db.lastInsertId();
}

bool existe(Database& db, std::int64_t id) {
    Statement st = db.prepare("SELECT 1 FROM Form_Zup3 WHERE Zup_ID = ?1");
    st.bind(1, id);
    return st.step();
}

// A return open for modification is held by one desk: another is told who and since when, and
// gets it once the first lets it go; the same for a correction being built.
TEST(VariasMesas, UnaDeclaracionTenidaSeNombraConQuienYDesdeCuando) {
    test::FixedClock reloj(QDate(2026, 12, 15));
    reloj.setHora(QTime(10, 42));
    const QString uri = baseDeLaFirma();
    auto uno = mesa(uri, QStringLiteral("mesa-1"));
    auto dos = mesa(uri, QStringLiteral("mesa-2"));
    for (const QString& clave :
         {ClaveDeclaracion(7),
          ClaveNueva(QStringLiteral("3"), QStringLiteral("2024"), QStringLiteral("05"))}) {
        SCOPED_TRACE(clave.toStdString());
        EXPECT_FALSE(Tener(*uno, clave).has_value());
        EXPECT_FALSE(Tener(*uno, clave).has_value());  // held already: still its own
        const std::optional<Tenedor> otro = Tener(*dos, clave);
        ASSERT_TRUE(otro.has_value());
        EXPECT_EQ(otro->quien, QStringLiteral("postgres (mesa-1)"));
        EXPECT_EQ(TextoTenedor(QStringLiteral("Esta declaración"), *otro),
                  QStringLiteral("Esta declaración está abierta para modificar por postgres "
                                 "(mesa-1) desde el 15/12/2026 a las 10:42."));
        Soltar(*uno, clave);
        EXPECT_FALSE(Tener(*dos, clave).has_value());
        EXPECT_TRUE(Tener(*uno, clave).has_value());
        Soltar(*dos, clave);

        // A form taking its hold again (a second "Confirmar" after a failed save) keeps it.
        ASSERT_FALSE(Tener(*uno, clave).has_value());
        Tenencia tenida(*uno, clave);
        ASSERT_FALSE(Tener(*uno, clave).has_value());
        tenida = Tenencia(*uno, clave);
        EXPECT_TRUE(Tener(*dos, clave).has_value());
        tenida = Tenencia();
        EXPECT_FALSE(Tener(*dos, clave).has_value());
        Soltar(*dos, clave);
    }
}

// A desk whose program is killed while it holds a return and has a provisional row frees what it
// held, and the start's clean-up of another desk removes its provisional row only, never one of
// a desk still at work.
TEST(VariasMesas, UnaMesaQueMuereSueltaLoSuyoYSuProvisionalSeQuita) {
    const QString uri = baseDeLaFirma();
    auto viva = mesa(uri, QStringLiteral("mesa-1"));
    const std::int64_t deLaViva = provisionalDe(*viva);

    QProcess muerta;
    muerta.start(QStringLiteral(ORVE_TEST_BIN_DIR "/mesa_de_prueba"), {uri});
    ASSERT_TRUE(test::esperarHasta([&] {
        muerta.waitForReadyRead(50);
        return muerta.canReadLine() || muerta.state() == QProcess::NotRunning;
    })) << muerta.readAllStandardError().constData();
    const QList<QByteArray> escrito = muerta.readLine().trimmed().split(' ');
    ASSERT_EQ(escrito.size(), 2) << muerta.readAllStandardError().constData();
    const std::int64_t deLaMuerta = escrito[0].toLongLong();
    const std::int64_t sesionMuerta = escrito[1].toLongLong();
    ASSERT_TRUE(Tener(*viva, ClaveDeclaracion(9)).has_value());
    ASSERT_EQ(SesionesVivas(*viva).count(sesionMuerta), 1u);

    muerta.kill();  // SIGKILL: nothing of the program runs to let go
    ASSERT_TRUE(muerta.waitForFinished());
    auto nueva = mesa(uri, QStringLiteral("mesa-3"));
    ASSERT_TRUE(test::esperarHasta([&] { return !Tener(*nueva, ClaveDeclaracion(9)); }));
    EXPECT_EQ(SesionesVivas(*nueva).count(sesionMuerta), 0u);
    EXPECT_EQ(ibg001::EliminarDeclaracionesProvisionales(*nueva), 1);
    EXPECT_TRUE(existe(*nueva, deLaViva));
    EXPECT_FALSE(existe(*nueva, deLaMuerta));
}

// A taxpayer is not deleted while another desk has one of its returns open or is building a new
// one for it (that desk would lose what it typed): "Borrar" tells who has what since when, asks
// nothing, and everything stays. Once the other desk lets go, the delete goes through and lets go
// of what it held.
TEST(VariasMesas, NoSeBorraUnContribuyenteMientrasOtraMesaTieneUnaDeSusDeclaraciones) {
    test::FixedClock reloj(QDate(2026, 12, 15));
    reloj.setHora(QTime(10, 42));
    const QString uri = baseDeLaFirma();
    auto otra = mesa(uri, QStringLiteral("otra-mesa"));
    EstablecerBaseDatos(mesa(uri, QStringLiteral("mesa-1")));
    Database& db = BaseAbierta();
    Contribuyente ana;
    ana.nombre = QStringLiteral("ANA");
    ana.cuit = QStringLiteral("27-22333444-5");
    const std::int64_t id = AgregarContribuyente(db, ana, {});
    db.prepare("INSERT INTO Form_Cp01 (Cmd_ID) VALUES (?1)").bind(1, id).run();
    const std::int64_t idCP01 = db.lastInsertId();
    db.prepare(
          "INSERT INTO Form_Zup3 (CP01_ID, Zup_CUIT, Zup_Año, Zup_Mes, Zup_Tramite, "
          "Zup_Provisional) VALUES (?1, ?2, '2024', '05', 1, 0)")
        .bindAll(idCP01, ana.cuit)
        .run();
    const std::int64_t rectificativa = db.lastInsertId();
    auto ventana = test::abrirPrincipal();
    auto& dialogos = test::dialogos();

    const struct {
        QString clave;
        QString mensaje;
    } casos[] = {
        {ClaveDeclaracion(rectificativa),
         "La declaración rectificativa de 05/2024 de este contribuyente está abierta para "
         "modificar por postgres (otra-mesa) desde el 15/12/2026 a las 10:42.\r\nNo se puede "
         "borrar el contribuyente hasta que se cierre."},
        {ClaveNueva(QString::number(idCP01), QStringLiteral("2024"), QStringLiteral("06")),
         "postgres (otra-mesa) está armando una declaración de 06/2024 de este contribuyente "
         "desde el 15/12/2026 a las 10:42.\r\nNo se puede borrar el contribuyente hasta que la "
         "grabe o la abandone."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.clave.toStdString());
        ASSERT_FALSE(Tener(*otra, c.clave));
        dialogos.limpiar();
        QTest::mouseClick(ventana->Cmd_BajaContrib, Qt::LeftButton);
        EXPECT_EQ(dialogos.mensajes(), QStringList{c.mensaje});
        EXPECT_EQ(dialogos.preguntas().size(), 1u);
        EXPECT_EQ(test::nombresDe(*ventana), QStringList{QStringLiteral("ANA")});
        EXPECT_TRUE(TieneCP01(db, id));
        EXPECT_TRUE(existe(db, rectificativa));
        Soltar(*otra, c.clave);
    }

    dialogos.limpiar();
    dialogos.responder(Respuesta::Si);
    QTest::mouseClick(ventana->Cmd_BajaContrib, Qt::LeftButton);
    EXPECT_EQ(ventana->Lvlist->cantidadFilas(), 0);
    EXPECT_FALSE(TieneCP01(db, id));
    EXPECT_FALSE(existe(db, rectificativa));
    EXPECT_FALSE(Tener(*otra, ClaveDeclaracion(rectificativa)));
    ventana->close();
    ventana.reset();
    EstablecerBaseDatos(nullptr);
}

// How ten desks' attempts at one thing at once ended.
struct Carrera {
    int ganadas = 0, rechazadas = 0, otras = 0;
};

// Ten desks of their own connection run `intento` at once (given the desk's number); a refusal
// is the exception `Rechazo`, anything else thrown counts apart.
template <class Rechazo>
Carrera diezALaVez(const QString& uri, const std::function<void(ServerDatabase&, int)>& intento) {
    std::vector<std::unique_ptr<ServerDatabase>> mesas;
    for (int i = 1; i <= 10; ++i) mesas.push_back(mesa(uri, QStringLiteral("mesa-%1").arg(i)));
    std::atomic<int> listas{0};
    QAtomicInt ganadas = 0, rechazadas = 0, otras = 0;
    std::vector<std::thread> hilos;
    for (std::size_t i = 0; i < mesas.size(); ++i)
        hilos.emplace_back([&, i, db = mesas[i].get()] {
            ++listas;
            while (listas.load() < 10) std::this_thread::yield();
            try {
                intento(*db, int(i));
                ganadas.fetchAndAddRelaxed(1);
            } catch (const Rechazo&) {
                rechazadas.fetchAndAddRelaxed(1);
            } catch (const std::exception&) {
                otras.fetchAndAddRelaxed(1);
            }
        });
    for (std::thread& h : hilos) h.join();
    return {ganadas.loadRelaxed(), rechazadas.loadRelaxed(), otras.loadRelaxed()};
}

std::int64_t primerEntero(Database& db, const char* sql, std::int64_t id) {
    Statement st = db.prepare(sql);
    st.bind(1, id);
    EXPECT_TRUE(st.step());
    return st.integer(0);
}

// Ten desks save the return they all read at one version, at once: one save wins, the others are
// refused with who saved it, and the version moved by one.
TEST(VariasMesas, DiezMesasGuardanLaMismaVersionYGanaUna) {
    const QString uri = baseDeLaFirma();
    auto primera = mesa(uri, QStringLiteral("mesa-0"));
    primera->exec("INSERT INTO Form_Zup3 (Zup_CUIT, Zup_Provisional) VALUES ('30', 0)");
    const std::int64_t id = primera->lastInsertId();
    const Carrera c =
        diezALaVez<ibg001::DeclaracionGuardadaPorOtro>(uri, [id](ServerDatabase& db, int) {
            Transaction t(db);
            ibg001::SellarVersion(db, id, 0);
            t.commit();
        });
    EXPECT_EQ(c.ganadas, 1);
    EXPECT_EQ(c.rechazadas, 9);
    EXPECT_EQ(c.otras, 0);
    EXPECT_EQ(primerEntero(*primera, "SELECT Zup_Version FROM Form_Zup3 WHERE Zup_ID = ?1", id), 1);
}

// Ten desks register one taxpayer's first registration at once: one row stands, and the nine
// others are refused as saved by another desk, never a second row the roster would not show.
TEST(VariasMesas, DiezMesasInscribenAlMismoContribuyenteYQuedaUnaFila) {
    const QString uri = baseDeLaFirma();
    auto primera = mesa(uri, QStringLiteral("mesa-0"));
    primera->exec("INSERT INTO CMD (CMD_Contribuyente, CMD_NumRef) VALUES ('UNO', '30')");
    const std::int64_t idContribuyente = primera->lastInsertId();
    const Carrera c = diezALaVez<GuardadoPorOtro>(uri, [&](ServerDatabase& db, int i) {
        cp01::RegistroCP01 r;
        r.idContribuyente = idContribuyente;
        r.ingBrut = QString::number(i);
        cp01::GuardarCP01(db, r);
    });
    EXPECT_EQ(c.ganadas, 1);
    EXPECT_EQ(c.rechazadas, 9);
    EXPECT_EQ(c.otras, 0);
    EXPECT_EQ(
        primerEntero(*primera, "SELECT COUNT(*) FROM Form_Cp01 WHERE Cmd_ID = ?1", idContribuyente),
        1);
}

// Desks meeting a schema of another version say so and stop; a desk logging in while a restore
// holds the server is refused at once.
TEST(VariasMesas, EsquemaViejoYRestauracionEnCursoDetienenElIngreso) {
    const QString vieja = baseDeLaFirma(VersionEsquema() - 1);
    for (const char* nombre : {"mesa-1", "mesa-2"}) {
        try {
            EstablecerBaseDatos(ServerDatabase::connect({vieja, QString::fromLatin1(nombre), {}}));
            ADD_FAILURE() << nombre << " started on an older schema";
        } catch (const DbError& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(
                QStringLiteral("tiene el esquema de la versión %1").arg(VersionEsquema() - 1)))
                << e.what();
        }
    }
    EXPECT_EQ(BaseDatos(), nullptr);

    const QString uri = baseDeLaFirma();
    auto restaurando = ServerDatabase::connect({uri, QStringLiteral("restaura"), {}});
    Transaction t(*restaurando);
    ASSERT_TRUE(TomarAccesoExclusivo(restaurando->pg()));
    try {
        EstablecerBaseDatos(ServerDatabase::connect({uri, QStringLiteral("mesa-3"), {}}));
        ADD_FAILURE() << "a desk started during a restore";
    } catch (const DbError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(
            QStringLiteral("Se está restaurando una copia de seguridad en el servidor")))
            << e.what();
    }
    EXPECT_EQ(BaseDatos(), nullptr);
}

// A restore leaves the restoring desk connected with its session: a desk logging in afterwards
// gets a session number of its own, never one in use (whose lock it would wait on).
TEST(VariasMesas, TrasUnaRestauracionUnaMesaNuevaNoRecibeUnaSesionEnUso) {
    const QString uri = baseDeLaFirma();
    QTemporaryDir dir;
    const QString copia = dir.filePath(QStringLiteral("copia.db"));
    const QString clave = QString::fromLatin1(test::kClavePrueba);
    CopiaDeServidor(*PgDatabase::connect({uri, {}, {}}), copia, clave);
    for (int i = 0; i < 3; ++i) mesa(uri, QStringLiteral("mesa-%1").arg(i));
    auto restaura = mesa(uri, QStringLiteral("restaura"));
    RestaurarEnServidor(restaura->pg(), copia, clave);
    auto nueva = mesa(uri, QStringLiteral("mesa-nueva"));
    EXPECT_GT(*nueva->sesion(), *restaura->sesion());
}

// "Restaurar copia..." with the roles a firm sets up: a person's role (a member of the
// program's) is told that the schema's owner restores, and nothing changes; the owner's restore
// is refused while other desks are connected, naming them, and goes through once they are gone.
TEST(VariasMesas, RestauraElDuenioDelEsquemaYSeNombranLasMesasConectadas) {
    test::FixedClock reloj(QDate(2026, 12, 15));
    reloj.setHora(QTime(10, 42));
    const QString uri = baseDeLaFirma();
    {
        auto duenio = PgDatabase::connect({uri, {}, {}});
        PgResult existe =
            duenio->prepare("SELECT 1 FROM pg_roles WHERE rolname = 'ana_restaura'").run();
        if (!existe.step()) duenio->exec("CREATE ROLE ana_restaura LOGIN IN ROLE orve_programa");
    }
    QTemporaryDir dir;
    const QString copia = dir.filePath(QStringLiteral("copia.db"));
    const QString clave = QString::fromLatin1(test::kClavePrueba);
    CopiaDeServidor(*PgDatabase::connect({uri, {}, {}}), copia, clave);
    auto restaura = mesa(uri, QStringLiteral("restaura"));
    restaura->exec("INSERT INTO CMD (CMD_Contribuyente) VALUES ('POSTERIOR A LA COPIA')");
    const auto contribuyentes = [&] {
        Statement st = restaura->prepare("SELECT count(*) FROM CMD");
        EXPECT_TRUE(st.step());
        return st.integer(0);
    };
    const std::int64_t antes = contribuyentes();

    auto ana =
        mesa(QString(uri).replace(QStringLiteral("postgres@"), QStringLiteral("ana_restaura@")),
             QStringLiteral("mesa-ana"));
    ASSERT_TRUE(TomarAccesoCompartido(ana->pg()));
    try {
        RestaurarEnServidor(ana->pg(), copia, clave);
        ADD_FAILURE() << "restored";
    } catch (const CopiaEntreBasesRechazada& e) {
        EXPECT_EQ(e.motivo(), MotivoCopiaEntreBases::Permiso);
        EXPECT_STREQ(e.what(),
                     "una copia se restaura en el servidor sólo con el usuario dueño de sus "
                     "datos, postgres (el que los creó con orve-crear-base), y usted entró como "
                     "ana_restaura. Entre al programa con ese usuario del servidor (por ejemplo "
                     "postgresql://postgres@servidor/orve) y vuelva a restaurarla.");
    } catch (const std::exception& e) {
        ADD_FAILURE() << e.what();
    }
    EXPECT_EQ(contribuyentes(), antes);

    auto otra = mesa(uri, QStringLiteral("mesa-2"));
    ASSERT_TRUE(TomarAccesoCompartido(otra->pg()));
    ASSERT_TRUE(TomarAccesoCompartido(restaura->pg()));
    try {
        RestaurarEnServidor(restaura->pg(), copia, clave);
        ADD_FAILURE() << "restored with desks connected";
    } catch (const CopiaEntreBasesRechazada& e) {
        EXPECT_EQ(e.motivo(), MotivoCopiaEntreBases::Ocupada);
        EXPECT_STREQ(e.what(),
                     "Hay mesas conectadas al servidor: ana_restaura (mesa-ana) desde el "
                     "15/12/2026 a las 10:42; postgres (mesa-2) desde el 15/12/2026 a las 10:42. "
                     "Ciérrelas antes de restaurar una copia.");
    }
    EXPECT_EQ(contribuyentes(), antes);

    ana.reset();
    otra.reset();
    ASSERT_TRUE(test::esperarHasta([&] { return SesionesVivas(*restaura).size() == 1; }));
    RestaurarEnServidor(restaura->pg(), copia, clave);
    EXPECT_EQ(contribuyentes(), antes - 1);
}

// A desk with no password for the server is asked for it at the login, whatever language libpq
// speaks; a wrong one is refused with the server's reason, and the login stays.
TEST(VariasMesas, LaClaveDelServidorSePideAlEntrarEnCualquierIdioma) {
    const QString nombre = QStringLiteral("con_clave");
    CrearBaseServidor(*PgDatabase::connect({servidorCompartido().crearBase(nombre), {}, {}}));
    const test::SinVariable sinClave("PGPASSWORD");
    const test::ConVariable sinArchivo("PGPASSFILE", "/nonexistent/pgpass");
    // A desk whose messages are in Spanish: libpq's come translated.
    const test::ConVariable idioma("LANGUAGE", "es");
    const std::string mensajesAntes = std::setlocale(LC_MESSAGES, nullptr);
    std::setlocale(LC_MESSAGES, "C.UTF-8");

    frmlogin login;
    login.txtBase->setText(servidorCompartido().uriTcp(QStringLiteral("127.0.0.1"),
                                                       QStringLiteral("sslmode=require"), nombre));
    login.txtUsuario->setText(QStringLiteral("NADIE"));
    login.txtContrasena->setText(QStringLiteral("x"));
    auto& dialogos = test::dialogos();
    const struct {
        QString clave;
        QString mensaje;  // its beginning
    } casos[] = {
        {test::ServidorPrueba::clave(), QStringLiteral("Usuario Incorrecto")},
        {QStringLiteral("mala"), QStringLiteral("No se pudo conectar con el servidor: ")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.clave.toStdString());
        dialogos.limpiar();
        dialogos.responderEntrada(c.clave);
        QTest::mouseClick(login.cmdAceptar, Qt::LeftButton);
        ASSERT_EQ(dialogos.preguntas().size(), 2u);
        EXPECT_EQ(dialogos.preguntas()[0].texto, QStringLiteral("Contraseña del servidor:"));
        EXPECT_TRUE(dialogos.preguntas()[0].oculta);
        EXPECT_TRUE(dialogos.ultimoMensaje().startsWith(c.mensaje))
            << dialogos.ultimoMensaje().toStdString();
        EXPECT_FALSE(dialogos.ultimoMensaje().contains(c.clave));
    }
    std::setlocale(LC_MESSAGES, mensajesAntes.c_str());
    EXPECT_EQ(BaseDatos(), nullptr);
}

// A setting of this desk's for one scope.
class ConAjuste {
  public:
    ConAjuste(const char* clave, const QString& valor) : clave_(QLatin1String(clave)) {
        QSettings(Configuracion::archivo(), QSettings::IniFormat).setValue(clave_, valor);
    }
    ~ConAjuste() { QSettings(Configuracion::archivo(), QSettings::IniFormat).remove(clave_); }
    ConAjuste(const ConAjuste&) = delete;
    ConAjuste& operator=(const ConAjuste&) = delete;

  private:
    QString clave_;
};

// A server whose packets vanish: a listener on the loopback address whose connections the
// kernel accepts and nothing ever answers.
class ServidorMudo {
  public:
    ServidorMudo() : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t largo = sizeof a;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            ::listen(fd_, 16) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &largo) != 0)
            ADD_FAILURE() << "no listener on the loopback address";
        puerto_ = ntohs(a.sin_port);
    }
    ~ServidorMudo() { ::close(fd_); }
    ServidorMudo(const ServidorMudo&) = delete;
    ServidorMudo& operator=(const ServidorMudo&) = delete;
    int puerto() const { return puerto_; }

  private:
    int fd_;
    int puerto_ = 0;
};

// Runs `alPintar` on each paint event a window or one of its children receives.
class AlPintar : public QObject {
  public:
    AlPintar(QWidget& ventana, std::function<void()> accion)
        : ventana_(ventana), accion_(std::move(accion)) {
        qApp->installEventFilter(this);
    }
    ~AlPintar() override { qApp->removeEventFilter(this); }

  protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint && o->isWidgetType() &&
            (o == &ventana_ || ventana_.isAncestorOf(static_cast<QWidget*>(o))))
            accion_();
        return false;
    }

  private:
    QWidget& ventana_;
    std::function<void()> accion_;
};

// A login on a server that never answers does not hang: the window keeps painting while it
// waits, Esc stops the wait and leaves the login as it was, and the desk's wait
// (base/espera_conexion) ends the attempt with the server's host and port and the reason, never
// the address's password.
TEST(VariasMesas, ElIngresoAUnServidorQueNoRespondeTieneFinYSePuedeDejar) {
    ServidorMudo mudo;
    auto& dialogos = test::dialogos();
    frmlogin login;
    login.txtBase->setText(
        QStringLiteral("postgresql://ana:secreta-9@127.0.0.1:%1/orve").arg(mudo.puerto()));
    login.txtUsuario->setText(QStringLiteral("ADMIN"));
    login.txtContrasena->setText(QStringLiteral("admin"));
    login.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&login));
    test::procesarEventos();

    // The click and what follows it: whether the window painted before any message came, and
    // once it did, `alPintar`.
    const auto ingresar = [&](const std::function<void()>& alPintar) {
        dialogos.limpiar();
        bool pinto = false;
        AlPintar vigia(login, [&] {
            if (!dialogos.preguntas().empty()) return;
            pinto = true;
            alPintar();
        });
        QTest::mouseClick(login.cmdAceptar, Qt::LeftButton);
        return pinto;
    };

    {
        const ConAjuste espera("base/espera_conexion", QStringLiteral("600"));
        bool esc = false;
        EXPECT_TRUE(ingresar([&] {
            if (std::exchange(esc, true)) return;
            QWidget* destino = login.focusWidget() ? login.focusWidget() : &login;
            QCoreApplication::postEvent(
                destino, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        }));
        EXPECT_TRUE(esc);
        EXPECT_TRUE(dialogos.preguntas().empty()) << dialogos.ultimoMensaje().toStdString();
        EXPECT_TRUE(login.isVisible());
        EXPECT_EQ(login.result(), int(QDialog::Rejected));
        for (QWidget* w : std::initializer_list<QWidget*>{login.txtBase, login.txtUsuario,
                                                          login.txtContrasena, login.cmdAceptar})
            EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
        EXPECT_EQ(BaseDatos(), nullptr);
    }

    const ConAjuste espera("base/espera_conexion", QStringLiteral("1"));
    EXPECT_TRUE(ingresar([] {}));
    EXPECT_EQ(dialogos.mensajes(),
              QStringList{QStringLiteral("No se pudo conectar con el servidor 127.0.0.1:%1: no "
                                         "respondió en 1 segundo.")
                              .arg(mudo.puerto())});
    EXPECT_TRUE(login.isVisible());
    EXPECT_EQ(BaseDatos(), nullptr);
}

// The name of the database a socket address names ("postgresql://postgres@/firma_3?host=...").
QString nombreDeBase(const QString& uri) {
    const qsizetype desde = uri.indexOf(QLatin1String("@/")) + 2;
    return uri.mid(desde, uri.indexOf(QLatin1Char('?')) - desde);
}

// The desk's least TLS (base/tls_minimo): an address without sslmode uses it, an address may ask
// for more, and one asking for less is refused, saying so. Without the setting, the address says.
TEST(VariasMesas, UnaDireccionNoBajaElTlsMinimoDeLaMesa) {
    const QString base = nombreDeBase(baseDeLaFirma());
    const test::ConVariable clave("PGPASSWORD", test::ServidorPrueba::clave().toUtf8());
    const QString raiz =
        QStringLiteral("sslrootcert=") +
        QString::fromLatin1(QUrl::toPercentEncoding(servidorCompartido().certificado()));
    const QString menos = QStringLiteral(
        "La dirección del servidor pide sslmode=%1, menos protección de la que esta mesa acepta "
        "(sslmode=%2 como mínimo): no se conecta. Quite sslmode de la dirección o pida %2 o más.");
    const QString conecta = QStringLiteral("Usuario Incorrecto");  // the server let it in
    const QString noConecta = QStringLiteral("No se pudo conectar con el servidor: ");
    const struct {
        const char* minimo;
        QString host, opciones;
        QString mensaje;  // its beginning
    } casos[] = {
        {"verify-full", "127.0.0.1", "sslmode=require", menos.arg("require", "verify-full")},
        {"verify-full", "localhost", "sslmode=disable&" + raiz,
         menos.arg("disable", "verify-full")},
        {"verify-ca", "localhost", "sslmode=prefer&" + raiz, menos.arg("prefer", "verify-ca")},
        // No sslmode: verify-full, so a certificate that does not name the host is refused.
        {"verify-full", "127.0.0.1", raiz, noConecta},
        {"verify-full", "localhost", raiz, conecta},
        {"require", "localhost", "sslmode=verify-full&" + raiz, conecta},
        {"", "127.0.0.1", "sslmode=require", conecta},
    };
    frmlogin login;
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.minimo) + " " + c.host.toStdString() + " " +
                     c.opciones.toStdString());
        std::optional<ConAjuste> minimo;
        if (*c.minimo) minimo.emplace("base/tls_minimo", QString::fromLatin1(c.minimo));
        test::dialogos().limpiar();
        login.txtBase->setText(servidorCompartido().uriTcp(c.host, c.opciones, base));
        login.txtUsuario->setText(QStringLiteral("NADIE"));
        login.txtContrasena->setText(QStringLiteral("x"));
        QTest::mouseClick(login.cmdAceptar, Qt::LeftButton);
        EXPECT_TRUE(test::dialogos().ultimoMensaje().startsWith(c.mensaje))
            << test::dialogos().ultimoMensaje().toStdString();
    }
    EXPECT_EQ(BaseDatos(), nullptr);
}

// What the server driver makes of the program's statements, written once for both engines.
TEST(TextoServidor, LosNombresLosValoresYLosIdsComoLosPideElServidor) {
    const struct {
        const char* archivo;
        const char* servidor;
        bool devuelveId;
    } casos[] = {
        // Placeholders numbered, bare or not; texts and quoted names untouched.
        {"SELECT Zup_Año FROM Form_Zup3 WHERE Zup_CUIT = ?1 AND Zup_Mes = ? AND x = '?2 zup_id'",
         "SELECT \"Zup_Año\" FROM \"Form_Zup3\" WHERE \"Zup_CUIT\" = $1 AND \"Zup_Mes\" = $2 "
         "AND x = '?2 zup_id'",
         false},
        // A column by its table: CMD's CMD_ID and Form_Cp01's Cmd_ID are two columns.
        {"SELECT c.cmd_id, p.CMD_ID FROM CMD c JOIN Form_Cp01 AS p ON p.Cmd_ID = c.CMD_ID",
         "SELECT c.\"CMD_ID\", p.\"Cmd_ID\" FROM \"CMD\" c JOIN \"Form_Cp01\" AS p ON "
         "p.\"Cmd_ID\" = c.\"CMD_ID\"",
         false},
        // The file's IS, and the rowid of a table with a counter or without a key.
        {"SELECT 1 FROM Form_Zup3 z WHERE z.Zup_Mes IS ?1 AND z.Zup_Provisional IS NOT 1 "
         "AND z.Zup_Sesion IS NOT NULL ORDER BY rowid",
         "SELECT 1 FROM \"Form_Zup3\" z WHERE z.\"Zup_Mes\" IS NOT DISTINCT FROM $1 AND "
         "z.\"Zup_Provisional\" IS DISTINCT FROM 1 AND z.\"Zup_Sesion\" IS NOT NULL ORDER BY "
         "\"Zup_ID\"",
         false},
        {"SELECT Usuario FROM Usuario ORDER BY rowid LIMIT 1",
         "SELECT \"Usuario\" FROM \"Usuario\" ORDER BY \"fila\" LIMIT 1", false},
        // A counter's new id comes back with the INSERT; a table without one gives none.
        {"INSERT INTO CMD (CMD_NumRef) VALUES (?1);",
         "INSERT INTO \"CMD\" (\"CMD_NumRef\") VALUES ($1) RETURNING \"CMD_ID\"", true},
        {"INSERT INTO Paises (Pais) VALUES (?1)", "INSERT INTO \"Paises\" (\"Pais\") VALUES ($1)",
         false},
    };
    for (const auto& c : casos) {
        const TextoServidor t = TraducirParaServidor(QByteArray(c.archivo));
        EXPECT_EQ(QString::fromUtf8(t.sql), QString::fromUtf8(c.servidor)) << c.archivo;
        EXPECT_EQ(t.devuelveId, c.devuelveId) << c.archivo;
    }
}

// The roster's search and order on a server: the same table of cases the file runs.
TEST(VariasMesas, LaBusquedaYElOrdenSonLosDelArchivo) {
    auto db = mesa(baseDeLaFirma(), QStringLiteral("mesa-1"));
    test::ProbarBusquedaDeContribuyentes(*db);
}

}  // namespace
