#include <gtest/gtest.h>

#include <QAtomicInt>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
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
#include "registration/AlmacenCP01.h"
#include "return_core/AlmacenDeclaracion.h"
#include "shell/Frm_Principal.h"
#include "shell/frmlogin.h"
#include "support/BusquedaContribuyentes.h"
#include "support/Entorno.h"
#include "support/FixedClock.h"
#include "support/Harness.h"
#include "support/ScriptedDialogs.h"
#include "support/ServidorPrueba.h"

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
