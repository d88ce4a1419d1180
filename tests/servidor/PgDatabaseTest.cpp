#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <QUrl>

#include "db/PgDatabase.h"
#include "domain/Importe.h"
#include "support/ServidorPrueba.h"

using namespace orve;
using orve::test::servidorCompartido;

namespace {

// ---- Without a server -------------------------------------------------------------------

TEST(CopiaTexto, EscapaLoQueElFormatoDeTextoLee) {
    struct Caso {
        Valor valor;
        QByteArray esperado;
    } casos[] = {
        {Valor(), "\\N"},
        {Valor(QStringLiteral("\\N")), "\\\\N"},  // the text, not Null
        {Valor(QString()), ""},
        {Valor(QStringLiteral("a\tb\nc\rd\\e")), "a\\tb\\nc\\rd\\\\e"},
        {Valor(QStringLiteral("\\.")), "\\\\."},  // not the old end-of-data mark
        {Valor(QStringLiteral("Año ñ 'x' \"y\" ;")), QByteArray("Año ñ 'x' \"y\" ;")},
        {Valor(std::int64_t(-42)), "-42"},
        {Valor(QByteArray("\x00\x0a\\", 3)), "\\\\x000a5c"},
    };
    for (const auto& c : casos) EXPECT_EQ(copyTextValue(c.valor), c.esperado) << c.esperado.data();
    EXPECT_EQ(copyTextLine({Valor(std::int64_t(1)), Valor(), Valor(QStringLiteral("x"))}),
              QByteArray("1\t\\N\tx\n"));
}

TEST(Identificador, SeCitaEntreComillasDobles) {
    EXPECT_EQ(quoteIdentifier(QStringLiteral("Zup_Año")), QStringLiteral("\"Zup_Año\""));
    EXPECT_EQ(quoteIdentifier(QStringLiteral("a\"b")), QStringLiteral("\"a\"\"b\""));
    EXPECT_EQ(quoteIdentifier(QStringLiteral("Form_Zup3")), QStringLiteral("\"Form_Zup3\""));
}

TEST(Conexion, UnaDireccionQueNoEsDelServidorSeRechazaSinMostrarLaClave) {
    struct Caso {
        const char* uri;
        const char* mensaje;
    } casos[] = {
        {"/home/contador/impuest.db", "debe empezar con postgresql://"},
        {"host=localhost password=Secreto9", "debe empezar con postgresql://"},
        // libpq's own reason would quote the faulty token: the password.
        {"postgresql://u:Secr%zzeto9@localhost/base", "no es válida"},
        {"postgresql://u:Secreto9@localhost/base?opcion=1", "no es válida"},
    };
    for (const auto& c : casos) {
        try {
            PgDatabase::connect({QString::fromUtf8(c.uri), QStringLiteral("desk"), {}});
            ADD_FAILURE() << c.uri << " was accepted";
        } catch (const DbError& e) {
            const std::string que = e.what();
            EXPECT_NE(que.find(c.mensaje), std::string::npos) << que;
            EXPECT_EQ(que.find("Secr"), std::string::npos) << que;
        }
    }
}

// ---- Against the throwaway server, over the socket and over TCP -------------------------

enum class Via { Socket, Tcp };

std::unique_ptr<PgDatabase> conectar(Via via,
                                     const QString& aplicacion = QStringLiteral("mesa-1")) {
    auto& servidor = servidorCompartido();
    if (via == Via::Socket) return servidor.conectarSocket(aplicacion);
    const QString opciones = QStringLiteral("sslmode=verify-full&sslrootcert=") +
                             QString::fromLatin1(QUrl::toPercentEncoding(servidor.certificado()));
    return PgDatabase::connect(
        {servidor.uriTcp(QStringLiteral("localhost"), opciones), aplicacion, servidor.clave()});
}

class ServidorTest : public ::testing::TestWithParam<Via> {
  protected:
    void SetUp() override { db = conectar(GetParam()); }
    std::unique_ptr<PgDatabase> db;
};

INSTANTIATE_TEST_SUITE_P(Vias, ServidorTest, ::testing::Values(Via::Socket, Via::Tcp),
                         [](const auto& info) {
                             return std::string(info.param == Via::Socket ? "Socket" : "Tcp");
                         });

TEST_P(ServidorTest, TextosHostilesVanYVuelvenExactos) {
    db->exec("CREATE TEMP TABLE t (id serial PRIMARY KEY, texto text)");
    const QString casos[] = {
        QStringLiteral("O'Brien"),
        QStringLiteral("a\"b"),
        QStringLiteral("x'); DROP TABLE t; --"),
        QStringLiteral("C:\\carpeta\\nueva\\"),
        QStringLiteral("$1 $2 $$ $$"),
        QStringLiteral("Año ñandú ÁÉÍÓÚ ü €"),
        QStringLiteral("\t\n\r"),
        QString(),  // empty, not Null
        QString(200000, QChar(u'ñ')),
    };
    for (const QString& c : casos) {
        PgResult eco = db->prepare("SELECT $1::text").bind(1, c).run();
        ASSERT_TRUE(eco.step());
        EXPECT_FALSE(eco.isNull(0));
        EXPECT_EQ(eco.text(0), c);

        PgResult id =
            db->prepare("INSERT INTO t (texto) VALUES ($1) RETURNING id").bind(1, c).run();
        ASSERT_TRUE(id.step());
        PgResult leido = db->prepare("SELECT texto, length(texto) FROM t WHERE id = $1")
                             .bind(1, id.integer(0))
                             .run();
        ASSERT_TRUE(leido.step());
        EXPECT_EQ(leido.text(0), c);
        EXPECT_EQ(leido.integer(1), c.size());
    }
    PgResult filas = db->prepare("SELECT count(*) FROM t").run();
    ASSERT_TRUE(filas.step());
    EXPECT_EQ(filas.integer(0), std::size(casos));
}

TEST_P(ServidorTest, NulosYVaciosSeDistinguen) {
    PgResult r = db->prepare("SELECT $1::text, $2::int8, $3::text, $4::numeric, $5::int8")
                     .bindAll(Valor(), std::optional<std::int64_t>(), QString(),
                              std::optional<Importe>(), std::optional<std::int64_t>(0))
                     .run();
    ASSERT_TRUE(r.step());
    EXPECT_TRUE(r.isNull(0));
    EXPECT_TRUE(r.isNull(1));
    EXPECT_FALSE(r.optInteger(1));
    EXPECT_FALSE(r.isNull(2));
    EXPECT_EQ(r.text(2), QString());
    EXPECT_FALSE(r.optImporte(3));
    EXPECT_EQ(r.optInteger(4), 0);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(r.valor(0)));
    EXPECT_FALSE(r.step());
}

TEST_P(ServidorTest, DecimalesExactosSinPerdida) {
    db->exec(
        "CREATE TEMP TABLE montos (id serial, monto numeric(18,4), exacto numeric(30,12), "
        "n int8, fecha date)");
    struct Caso {
        const char* monto;
        const char* textoLeido;
    } casos[] = {
        {"12345678901234.56", "12345678901234.5600"},   {"0.005", "0.0050"}, {"-0.0001", "-0.0001"},
        {"99999999999999.9999", "99999999999999.9999"}, {"0", "0.0000"},
    };
    for (const auto& c : casos) {
        const Importe monto = Importe::de(c.monto);
        const ImporteExacto exacto = ImporteExacto::producto(monto, Importe::de("0.0333"));
        db->prepare("INSERT INTO montos (monto, exacto, n, fecha) VALUES ($1, $2, $3, $4)")
            .bindAll(monto, exacto, std::int64_t(9007199254740993), QStringLiteral("2024-02-29"))
            .run();
        PgResult r = db->prepare(
                           "SELECT monto, exacto, n, fecha, monto * 3 FROM montos "
                           "WHERE id = currval('montos_id_seq')")
                         .run();
        ASSERT_TRUE(r.step());
        EXPECT_EQ(r.text(0), QString::fromLatin1(c.textoLeido));
        EXPECT_EQ(r.importe(0), monto) << c.monto;
        EXPECT_EQ(r.importeExacto(1), exacto) << c.monto;
        EXPECT_EQ(r.integer(2), 9007199254740993);  // past a double's exact integers
        EXPECT_EQ(r.text(3), QStringLiteral("2024-02-29"));
        EXPECT_EQ(r.importe(4), monto * 3);
    }
    // A numeric finer than an amount holds is refused, never rounded quietly.
    PgResult fino = db->prepare("SELECT 0.00005::numeric").run();
    ASSERT_TRUE(fino.step());
    EXPECT_THROW(fino.importe(0), DbError);
}

TEST_P(ServidorTest, ReturningDaLosIdsNuevos) {
    db->exec("CREATE TEMP TABLE c (id bigserial PRIMARY KEY, cuit text UNIQUE)");
    std::int64_t anterior = 0;
    for (const char* cuit : {"20-12345678-6", "27-23456789-4"}) {
        PgResult r =
            db->prepare("INSERT INTO c (cuit) VALUES ($1) RETURNING id").bind(1, cuit).run();
        ASSERT_TRUE(r.step());
        EXPECT_GT(r.integer(0), anterior);
        anterior = r.integer(0);
        EXPECT_EQ(r.affectedRows(), 1);
    }
    try {
        db->prepare("INSERT INTO c (cuit) VALUES ($1)").bind(1, "20-12345678-6").run();
        ADD_FAILURE() << "a repeated CUIT was stored";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.isUniqueViolation()) << e.what();
        EXPECT_EQ(e.sqlstate(), "23505");
    }
}

TEST_P(ServidorTest, LaTransaccionSinConfirmarSeDeshace) {
    db->exec("CREATE TEMP TABLE d (x int8)");
    auto contar = [&] {
        PgResult r = db->prepare("SELECT count(*) FROM d").run();
        r.step();
        return r.integer(0);
    };
    {
        PgTransaction t(*db);
        db->prepare("INSERT INTO d VALUES ($1)").bind(1, 1).run();
        EXPECT_EQ(contar(), 1);
    }
    EXPECT_EQ(contar(), 0);
    try {
        PgTransaction t(*db);
        db->prepare("INSERT INTO d VALUES ($1)").bind(1, 2).run();
        db->exec("SELECT * FROM no_existe");
        t.commit();
        ADD_FAILURE() << "the failing statement did not throw";
    } catch (const DbError&) {
    }
    EXPECT_EQ(contar(), 0);
    {
        // A commit after a failure the caller swallowed rolls back on the server: it must not
        // look like a success.
        PgTransaction t(*db);
        db->prepare("INSERT INTO d VALUES ($1)").bind(1, 3).run();
        EXPECT_THROW(db->exec("SELECT 1/0"), DbError);
        EXPECT_THROW(t.commit(), DbError);
    }
    EXPECT_EQ(contar(), 0);
    {
        PgTransaction t(*db);
        db->prepare("INSERT INTO d VALUES ($1)").bind(1, 4).run();
        t.commit();
    }
    EXPECT_EQ(contar(), 1);
}

TEST_P(ServidorTest, CopiaMasivaLeeLoMismoQueSeEnvio) {
    db->exec("CREATE TEMP TABLE lineas (n int8, texto text, monto numeric(18,4), datos bytea)");
    std::vector<std::vector<Valor>> filas = {
        {Valor(std::int64_t(1)), Valor(QStringLiteral("a\tb")), Valor(QStringLiteral("1.5")),
         Valor(QByteArray("\x00\xff\\", 3))},
        {Valor(std::int64_t(2)), Valor(QStringLiteral("línea 1\nlínea 2\r\n")), Valor(), Valor()},
        {Valor(std::int64_t(3)), Valor(QStringLiteral("C:\\nuevo\\N\\.")),
         Valor(QStringLiteral("-12345678901234.56")), Valor(QByteArray())},
        {Valor(std::int64_t(4)), Valor(), Valor(QStringLiteral("0.005")), Valor()},
        {Valor(std::int64_t(5)), Valor(QStringLiteral("\\N")), Valor(), Valor()},
        {Valor(std::int64_t(6)), Valor(QString()), Valor(), Valor()},
    };
    // Enough rows to be sent in several pieces.
    for (std::int64_t n = 7; n <= 20000; ++n)
        filas.push_back({Valor(n), Valor(QStringLiteral("fila\t%1\\").arg(n)), Valor(), Valor()});
    PgTransaction t(*db);
    auto copia = db->copyIn("COPY lineas (n, texto, monto, datos) FROM STDIN");
    for (const auto& f : filas) copia->row(f);
    EXPECT_EQ(copia->end(), std::int64_t(filas.size()));
    t.commit();

    PgResult r = db->prepare("SELECT n, texto, monto, datos FROM lineas ORDER BY n").run();
    ASSERT_EQ(r.rowCount(), int(filas.size()));
    for (const auto& f : filas) {
        ASSERT_TRUE(r.step());
        EXPECT_EQ(r.valor(0), f[0]);
        EXPECT_EQ(r.valor(1), f[1]) << r.text(1).toStdString();
        if (std::holds_alternative<std::monostate>(f[2]))
            EXPECT_TRUE(r.isNull(2));
        else
            EXPECT_EQ(r.importe(2), Importe::de(std::get<QString>(f[2]).toUtf8().constData()));
        EXPECT_EQ(r.valor(3), f[3]);
    }
}

TEST_P(ServidorTest, UnaCopiaAbandonadaNoGuardaNada) {
    db->exec("CREATE TEMP TABLE e (x int8)");
    {
        PgTransaction t(*db);
        auto copia = db->copyIn("COPY e (x) FROM STDIN");
        copia->row({Valor(std::int64_t(1))});
    }
    PgResult r = db->prepare("SELECT count(*) FROM e").run();
    ASSERT_TRUE(r.step());
    EXPECT_EQ(r.integer(0), 0);
}

TEST_P(ServidorTest, IdentificadoresCitadosConEnie) {
    const QString tabla = quoteIdentifier(QStringLiteral("Form_Zup3"));
    const QString anio = quoteIdentifier(QStringLiteral("Zup_Año"));
    db->exec(QStringLiteral("CREATE TEMP TABLE %1 (%2 int8, \"zup_año\" int8)")
                 .arg(tabla, anio)
                 .toUtf8()
                 .constData());
    db->prepare(QStringLiteral("INSERT INTO %1 (%2, \"zup_año\") VALUES ($1, $2)").arg(tabla, anio))
        .bindAll(2024, 1)
        .run();
    PgResult r = db->prepare(QStringLiteral("SELECT %2 FROM %1").arg(tabla, anio)).run();
    ASSERT_TRUE(r.step());
    EXPECT_EQ(r.integer(0), 2024);  // the case-exact column, not its folded twin
    EXPECT_EQ(r.columnName(0), QStringLiteral("Zup_Año"));
}

TEST_P(ServidorTest, ElErrorDelServidorDiceSuCodigoYNuncaLaClave) {
    try {
        db->prepare("SELECT * FROM tabla_inexistente WHERE x = $1").bind(1, "a").run();
        ADD_FAILURE() << "no error";
    } catch (const DbError& e) {
        const std::string que = e.what();
        EXPECT_EQ(e.sqlstate(), "42P01");
        EXPECT_NE(que.find("El servidor rechazó la instrucción"), std::string::npos) << que;
        EXPECT_NE(que.find("SQLSTATE 42P01"), std::string::npos) << que;
        EXPECT_NE(que.find("tabla_inexistente"), std::string::npos) << que;
        EXPECT_EQ(que.find(orve::test::ServidorPrueba::clave().toStdString()), std::string::npos);
    }
    // The connection still works after a refused statement.
    PgResult r = db->prepare("SELECT 1").run();
    EXPECT_TRUE(r.step());
}

TEST_P(ServidorTest, LaMesaSeNombraYLosKeepalivesRigen) {
    PgResult r = db->prepare(
                       "SELECT application_name FROM pg_stat_activity "
                       "WHERE pid = pg_backend_pid()")
                     .run();
    ASSERT_TRUE(r.step());
    EXPECT_EQ(r.text(0), QStringLiteral("mesa-1"));
    // The client's side: the probes of the desk's own socket.
    const char* esperados[][2] = {{"keepalives", "1"},
                                  {"keepalives_idle", "30"},
                                  {"keepalives_interval", "10"},
                                  {"keepalives_count", "3"},
                                  {"tcp_user_timeout", "60000"}};
    PQconninfoOption* opciones = PQconninfo(db->handle());
    for (const auto& e : esperados) {
        const PQconninfoOption* o = opciones;
        while (o->keyword && qstrcmp(o->keyword, e[0]) != 0) ++o;
        ASSERT_TRUE(o->keyword) << e[0];
        EXPECT_STREQ(o->val, e[1]) << e[0];
    }
    PQconninfoFree(opciones);
    // The server's side; a socket connection reads them as 0, having no TCP to probe.
    const bool tcp = GetParam() == Via::Tcp;
    const char* servidor[][2] = {{"tcp_keepalives_idle", "30"},
                                 {"tcp_keepalives_interval", "10"},
                                 {"tcp_keepalives_count", "3"},
                                 {"tcp_user_timeout", "60000"}};
    for (const auto& e : servidor) {
        PgResult s =
            db->prepare("SELECT setting FROM pg_settings WHERE name = $1").bind(1, e[0]).run();
        ASSERT_TRUE(s.step());
        EXPECT_EQ(s.text(0), QString::fromLatin1(tcp ? e[1] : "0")) << e[0];
    }
    PgResult ssl = db->prepare("SELECT ssl FROM pg_stat_ssl WHERE pid = pg_backend_pid()").run();
    ASSERT_TRUE(ssl.step());
    EXPECT_EQ(ssl.text(0), QString::fromLatin1(tcp ? "t" : "f"));
    EXPECT_EQ(db->sslInUse(), tcp);
}

// ---- TLS and passwords over TCP ---------------------------------------------------------

std::string fallaDeConexion(const QString& uri, const QString& clave) {
    try {
        PgDatabase::connect({uri, QStringLiteral("mesa-1"), clave});
    } catch (const DbError& e) {
        return e.what();
    }
    return {};
}

TEST(ServidorTls, VerificaElNombreYRechazaLoQueNoVaCifrado) {
    auto& servidor = servidorCompartido();
    const QString raiz = QStringLiteral("sslrootcert=") +
                         QString::fromLatin1(QUrl::toPercentEncoding(servidor.certificado()));
    const QString clave = servidor.clave();

    auto db = PgDatabase::connect({servidor.uriTcp(QStringLiteral("localhost"),
                                                   QStringLiteral("sslmode=verify-full&") + raiz),
                                   QStringLiteral("mesa-1"), clave});
    EXPECT_TRUE(db->sslInUse());

    // The certificate names localhost only.
    const std::string otroNombre = fallaDeConexion(
        servidor.uriTcp(QStringLiteral("127.0.0.1"), QStringLiteral("sslmode=verify-full&") + raiz),
        clave);
    EXPECT_NE(otroNombre.find("No se pudo conectar con el servidor"), std::string::npos)
        << otroNombre;
    EXPECT_NE(otroNombre.find("127.0.0.1"), std::string::npos) << otroNombre;

    const std::string plano = fallaDeConexion(
        servidor.uriTcp(QStringLiteral("127.0.0.1"), QStringLiteral("sslmode=disable")), clave);
    EXPECT_NE(plano.find("no encryption"), std::string::npos) << plano;

    // With no mode given, TLS is taken when offered.
    auto porDefecto = PgDatabase::connect(
        {servidor.uriTcp(QStringLiteral("127.0.0.1")), QStringLiteral("m"), clave});
    EXPECT_TRUE(porDefecto->sslInUse());
}

TEST(ServidorTls, UnaClaveEquivocadaNoSeMuestra) {
    auto& servidor = servidorCompartido();
    const QString mala = QStringLiteral("Equivocada-55");
    const std::string tecleada =
        fallaDeConexion(servidor.uriTcp(QStringLiteral("localhost")), mala);
    EXPECT_NE(tecleada.find("password authentication failed"), std::string::npos) << tecleada;
    EXPECT_EQ(tecleada.find("Equivocada"), std::string::npos) << tecleada;

    // The same password written in the address.
    const QString enDireccion = QStringLiteral("postgresql://postgres:%1@localhost:%2/postgres")
                                    .arg(mala)
                                    .arg(servidor.puerto());
    const std::string escrita = fallaDeConexion(enDireccion, {});
    EXPECT_NE(escrita.find("password authentication failed"), std::string::npos) << escrita;
    EXPECT_EQ(escrita.find("Equivocada"), std::string::npos) << escrita;

    // And the right one in the address works.
    auto db = PgDatabase::connect({QStringLiteral("postgresql://postgres:%1@localhost:%2/postgres")
                                       .arg(servidor.clave())
                                       .arg(servidor.puerto()),
                                   QStringLiteral("m"),
                                   {}});
    EXPECT_TRUE(db->sslInUse());
}

}  // namespace
