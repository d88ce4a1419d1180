/*
 * Tests copying data between a key-protected local database file and a PostgreSQL server database
 * in both directions, along with the server backup, restoring onto the server and the command-line
 * tool that does the copying. Helpers create one fresh server database per test, build a file that
 * holds edge-case rows, and turn any file into ordered text lines so that two files can be
 * compared. Each test copies, then either compares those dumps or queries the server directly.
 * Every refusal is checked twice: for the reason it reports, and for the destination being left
 * exactly as it was.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <limits>
#include <map>

#include "db/AccesoServidor.h"
#include "db/Columnas.h"
#include "db/CopiaEntreBases.h"
#include "db/Copias.h"
#include "db/Database.h"
#include "db/Esquema.h"
#include "db/EsquemaServidor.h"
#include "db/PgDatabase.h"
#include "db/Semilla.h"
#include "support/FilasDePrueba.h"
#include "support/Harness.h"
#include "support/Herramienta.h"
#include "support/ServidorPrueba.h"

using namespace orve;
using orve::test::insertarFila;
using orve::test::servidorCompartido;
using orve::test::txt;

namespace {

// The key every test file is created and opened with; a restore case passes a different one to get
// the key refusal.
const QString kClave = QString::fromLatin1(test::kClavePrueba);

// Each test works in a database of its own on the shared cluster, with the program's schema
// freshly created (seeded) unless asked otherwise.
QString baseNueva(const QString& nombre, int version = VersionEsquema(), bool conEsquema = true) {
    const QString uri = servidorCompartido().crearBase(nombre);
    // When conEsquema is false the database stays bare. The copy refuses such a database as
    // foreign, and its version reads as 0. Passing an older version builds an outdated schema.
    if (conEsquema)
        CrearBaseServidor(*PgDatabase::connect({uri, QStringLiteral("mesa"), {}}), version);
    return uri;
}

// Each call opens a connection of its own; the snapshot and restore tests use a second one to act
// as another desk.
std::unique_ptr<PgDatabase> conectar(const QString& uri) {
    return PgDatabase::connect({uri, QStringLiteral("mesa-prueba"), {}});
}

// Returns the first column of the first row as an integer; if the query yields no row, a test
// failure is recorded instead of the test stopping.
std::int64_t escalar(PgDatabase& db, const char* sql) {
    PgResult r = db.prepare(sql).run();
    EXPECT_TRUE(r.step()) << sql;
    return r.integer(0);
}

// Same as escalar, but returns the first column as text.
QString texto(PgDatabase& db, const char* sql) {
    PgResult r = db.prepare(sql).run();
    EXPECT_TRUE(r.step()) << sql;
    return r.text(0);
}

// What a firm's file may hold at its edges: the largest amount, negative ones, four decimals,
// quotes, accents, tabs and backslashes, a deleted newest taxpayer (its id never given again),
// lookup lists not in alphabetical order with a gap in their rowids, activities stored out of
// code order.
struct ArchivoDePrueba {
    QString ruta;
    std::int64_t ultimoCmd = 0;  // the highest taxpayer id ever given (its row deleted)
    // The id of the single return row. It is later used to check that the next return on the
    // server gets zup + 1.
    std::int64_t zup = 0;
};

ArchivoDePrueba crearArchivo(const QTemporaryDir& dir, int version = VersionEsquema()) {
    ArchivoDePrueba a;
    a.ruta = dir.filePath(QStringLiteral("impuest.db"));
    CrearBaseNueva(a.ruta, kClave, version);
    auto db = Database::open(a.ruta, kClave);
    // A file of an older version keeps only what CrearBaseNueva wrote, so it serves only as a
    // source at the wrong version.
    if (version < VersionEsquema()) return a;
    // All rows go in one transaction, committed just before the function returns.
    Transaction tx(*db);
    const std::int64_t cmd =
        insertarFila(*db, tabla::CMD,
                     {{col::CMD_Contribuyente, txt("Ñandú \"El Viejo\" O'Brien")},
                      {col::CMD_NumRef, txt("30-71234567-1")},
                      {col::CMD_Domicilio, txt("Av. Güemes 1º\tpiso \\ 3")}});
    insertarFila(
        *db, tabla::CMD,
        {{col::CMD_Contribuyente, txt("PEÑA Y CÍA")}, {col::CMD_NumRef, txt("20-12345678-6")}});
    // This taxpayer is inserted and then deleted at once. Its id becomes the highest ever given,
    // but no row holds it; only the file's sequence record keeps it.
    a.ultimoCmd = insertarFila(*db, tabla::CMD, {{col::CMD_Contribuyente, txt("BORRADO SA")}});
    db->exec("DELETE FROM CMD WHERE CMD_ID = (SELECT max(CMD_ID) FROM CMD)");
    const std::int64_t cp01 =
        insertarFila(*db, tabla::Form_Cp01,
                     {{col::Cmd_ID, Valor(cmd)}, {col::CP01_Contribuyente, txt("Ñandú")}});
    // The codes are inserted out of code order, so rowid order and code order disagree.
    for (const char* codigo : {"900", "100", "500"})
        insertarFila(*db, tabla::CP01_Actividades,
                     {{col::Cuit, txt("30-71234567-1")}, {col::Id_actividad, txt(codigo)}});
    a.zup = insertarFila(*db, tabla::Form_Zup3,
                         {{col::CP01_ID, Valor(cp01)},
                          {col::Zup_CUIT, txt("30-71234567-1")},
                          {col::Zup_Anio, txt("2024")},
                          {col::Zup_Mes, txt("05")},
                          {col::Zup_Gravado, Valor(std::numeric_limits<std::int64_t>::max())},
                          {col::Zup_No_Gravado, test::imp("-1234.5678")},
                          {col::Zup_TasaCero, test::imp("0.0001")},
                          {col::Zup_Total_Depositar, test::imp("999999999.99")},
                          {col::Zup_Interes, Valor(std::numeric_limits<std::int64_t>::min() + 1)},
                          {col::Zup_Provisional, Valor(std::int64_t(0))}});
    insertarFila(*db, tabla::Form_Zup3_Act,
                 {{col::Zup_ID, Valor(a.zup)},
                  {col::ZupAct_Codigo, txt("011111")},
                  {col::ZupAct_Alicuota, test::imp("3.5")},
                  {col::ZupAct_BaseImp, test::imp("-0.0001")}});
    insertarFila(*db, tabla::Retenciones,
                 {{col::Zup_ID, Valor(a.zup)},
                  {col::Per_Responsable, txt("Peña & 'Cía' \"SRL\"\n2ª")},
                  {col::Per_Monto, test::imp("123456.7891")}});
    db->exec("UPDATE Usuario SET Usuario = 'JOSÉ'");
    // Deleting rowid 1 leaves a gap, so the copied list starts at fila 2. The doubled quotes in
    // the SQL literal store single quotes.
    db->exec(
        "DELETE FROM Provincias WHERE rowid = 1; "
        "INSERT INTO Provincias (Provincia) VALUES ('ANTÁRTIDA ''E ISLAS''')");
    insertarFila(*db, tabla::Identidad, {{col::Ide_Codigo, txt("3f9c0a7d12e45b68")}});
    tx.commit();
    return a;
}

// Every row of every table of a file with its rowid, in rowid order, and the file's record of the
// highest ids given: two files with the same dump hold the same data.
QStringList volcado(const QString& ruta) {
    auto db = Database::open(ruta, kClave);
    QStringList filas;
    for (const TablaDelPrograma& t : TablasDelPrograma(VersionEsquema())) {
        Statement st = db->prepare(QStringLiteral("SELECT rowid, * FROM %1 ORDER BY rowid")
                                       .arg(quoteIdentifier(t.nombre)));
        while (st.step()) {
            QStringList campos{t.nombre};
            for (int i = 0; i < st.columnCount(); ++i)
                campos << (st.isNull(i) ? QStringLiteral("<null>") : st.text(i));
            filas << campos.join(QLatin1Char('|'));
        }
    }
    // sqlite_sequence holds the highest id given per autoincrement table. Comparing it shows
    // whether the deleted taxpayer's id survived the round trip.
    Statement st = db->prepare("SELECT name, seq FROM sqlite_sequence ORDER BY name");
    while (st.step()) filas << QStringLiteral("secuencia|%1|%2").arg(st.text(0), st.text(1));
    return filas;
}

// Empty when the two dumps are equal; else the first line where they part.
std::string diferencia(const QStringList& a, const QStringList& b) {
    // The loop runs to the longer length and fills the shorter side with <nada>, so extra trailing
    // lines are still reported. For example, with 3 lines against 2, step i = 2 returns a[2] "en
    // vez de" <nada>.
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
        const QString x = i < a.size() ? a[i] : QStringLiteral("<nada>");
        const QString y = i < b.size() ? b[i] : QStringLiteral("<nada>");
        if (x != y) return (x + QStringLiteral("\n  en vez de\n") + y).toStdString();
    }
    return {};
}

TEST(CopiaEntreBases, DeArchivoAServidorYDeVueltaSinPerderNada) {
    QTemporaryDir dir;
    const ArchivoDePrueba archivo = crearArchivo(dir);
    const QString uri = baseNueva(QStringLiteral("copia_ida_vuelta"));
    auto servidor = conectar(uri);
    {
        auto origen = AbrirBase(archivo.ruta, kClave);
        // The source is released when this block ends, before the server is copied back to a file.
        CopiarArchivoAServidor(*origen, *servidor);
    }

    // On the server: the amounts as exact decimals, texts as typed, the seed replaced by the
    // file's rows, the lists in the file's order with their rowids as "fila".
    EXPECT_EQ(texto(*servidor, "SELECT \"Zup_Gravado\"::text FROM orve.\"Form_Zup3\""),
              QStringLiteral("922337203685477.5807"));
    // A negative amount with four decimals keeps all four digits on the server.
    EXPECT_EQ(texto(*servidor, "SELECT \"Zup_No_Gravado\"::text FROM orve.\"Form_Zup3\""),
              QStringLiteral("-1234.5678"));
    EXPECT_EQ(texto(*servidor, "SELECT \"Zup_Interes\"::text FROM orve.\"Form_Zup3\""),
              QStringLiteral("-922337203685477.5807"));
    EXPECT_EQ(texto(*servidor, "SELECT \"Zup_TasaCero\"::text FROM orve.\"Form_Zup3\""),
              QStringLiteral("0.0001"));
    EXPECT_EQ(
        texto(*servidor, "SELECT \"CMD_Contribuyente\" FROM orve.\"CMD\" WHERE \"CMD_ID\" = 1"),
        QStringLiteral("Ñandú \"El Viejo\" O'Brien"));
    EXPECT_EQ(texto(*servidor, "SELECT \"Usuario\" FROM orve.\"Usuario\""), QStringLiteral("JOSÉ"));
    EXPECT_EQ(escalar(*servidor, "SELECT count(*) FROM orve.\"Usuario\""), 1);
    // The smallest fila is 2 because crearArchivo deleted rowid 1.
    EXPECT_EQ(escalar(*servidor, "SELECT min(fila) FROM orve.\"Provincias\""), 2);
    EXPECT_EQ(texto(*servidor,
                    "SELECT \"Provincia\" FROM orve.\"Provincias\" ORDER BY fila DESC LIMIT 1"),
              QStringLiteral("ANTÁRTIDA 'E ISLAS'"));
    {
        PgResult r = servidor
                         ->prepare(
                             "SELECT \"Id_actividad\" FROM orve.\"CP01_Actividades\" "
                             "ORDER BY fila")
                         .run();
        QStringList codigos;
        while (r.step()) codigos << r.text(0);
        // Ordering by fila gives insertion order (900, 100, 500), not code order.
        EXPECT_EQ(codigos, (QStringList{"900", "100", "500"}));
    }

    // Back to a new file: the same rows, rowids and records of the ids given.
    const QString vuelta = dir.filePath(QStringLiteral("vuelta.db"));
    CopiarServidorAArchivo(*servidor, vuelta, kClave);
    // An empty result means the two dumps match line by line, rowids and sequence records
    // included.
    EXPECT_EQ(diferencia(volcado(vuelta), volcado(archivo.ruta)), "");
    // The written file grants no read or write permission to the group or to others.
    EXPECT_EQ(QFileInfo(vuelta).permissions() &
                  (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFileDevice::Permissions());

    // New rows on the server take ids past the copied ones, and past the file's deleted newest
    // taxpayer: no id is given twice.
    EXPECT_EQ(escalar(*servidor,
                      "INSERT INTO orve.\"CMD\" (\"CMD_NumRef\") VALUES ('27-23456789-4') "
                      "RETURNING \"CMD_ID\""),
              archivo.ultimoCmd + 1);
    // The server's sequences continue from the file's records, so the deleted taxpayer's id is
    // skipped: the new taxpayer gets ultimoCmd + 1 and the new return gets zup + 1.
    EXPECT_EQ(escalar(*servidor,
                      "INSERT INTO orve.\"Form_Zup3\" (\"Zup_CUIT\", \"Zup_Año\", \"Zup_Mes\", "
                      "\"Zup_Provisional\") VALUES ('27-23456789-4', '2024', '06', 0) "
                      "RETURNING \"Zup_ID\""),
              archivo.zup + 1);
    // In the lists, fila also continues past the largest copied value.
    EXPECT_EQ(escalar(*servidor,
                      "INSERT INTO orve.\"Provincias\" (\"Provincia\") VALUES ('NUEVA') "
                      "RETURNING fila"),
              escalar(*servidor,
                      "SELECT max(fila) FROM orve.\"Provincias\" WHERE "
                      "\"Provincia\" <> 'NUEVA'") +
                  1);
}

// A destination that is not a fresh schema at the file's version is refused, and left as it was.
TEST(CopiaEntreBases, UnDestinoQueNoSirveSeRechazaSinTocarlo) {
    QTemporaryDir dir;
    const ArchivoDePrueba archivo = crearArchivo(dir);
    struct Caso {
        const char* nombre;
        int version;
        bool conEsquema;
        const char* antes;  // what the destination holds
        MotivoCopiaEntreBases motivo;
        const char* mensaje;
    } casos[] = {
        {"copia_con_datos", VersionEsquema(), true,
         "INSERT INTO orve.\"Retenciones\" (\"Per_Responsable\") VALUES ('otro estudio')",
         MotivoCopiaEntreBases::NoVacia, "El servidor ya tiene datos (tabla Retenciones)"},
        {"copia_vieja", VersionEsquema() - 1, true, nullptr, MotivoCopiaEntreBases::Version,
         "El servidor está en la versión"},
        {"copia_sin_esquema", VersionEsquema(), false, nullptr, MotivoCopiaEntreBases::Ajena,
         "El servidor no tiene el esquema del programa"},
        {"copia_retocada", VersionEsquema(), true,
         "ALTER TABLE orve.\"CMD\" ADD COLUMN \"Extra\" text", MotivoCopiaEntreBases::Ajena,
         "Extra"},
    };
    // Each case gets a database of its own, so what one case leaves behind cannot affect the next.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        auto servidor = conectar(baseNueva(QString::fromLatin1(c.nombre), c.version, c.conEsquema));
        // The SQL in antes makes the destination unfit before the copy is tried: it adds a row, or
        // alters a table.
        if (c.antes) servidor->exec(c.antes);
        auto origen = AbrirBase(archivo.ruta, kClave);
        try {
            CopiarArchivoAServidor(*origen, *servidor);
            ADD_FAILURE() << "copied";
        } catch (const CopiaEntreBasesRechazada& e) {
            EXPECT_EQ(e.motivo(), c.motivo) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.mensaje), std::string::npos) << e.what();
        }
        // A bare database has no tables to count. Version 0 shows the refused copy created no
        // schema.
        if (!c.conEsquema) {
            EXPECT_EQ(LeerVersionServidor(*servidor), 0);
            continue;
        }
        // A refused copy leaves the seed as it was: no taxpayers, the seeded user ADMIN, and in
        // Retenciones only the row the NoVacia case put there.
        EXPECT_EQ(escalar(*servidor, "SELECT count(*) FROM orve.\"CMD\""), 0);
        EXPECT_EQ(texto(*servidor, "SELECT \"Usuario\" FROM orve.\"Usuario\""),
                  QStringLiteral("ADMIN"));
        EXPECT_EQ(escalar(*servidor, "SELECT count(*) FROM orve.\"Retenciones\""),
                  c.antes && c.motivo == MotivoCopiaEntreBases::NoVacia ? 1 : 0);
    }

    // A file of another version than the server's.
    QTemporaryDir otro;
    // A file one version behind the server, holding nothing beyond what its creation wrote.
    const ArchivoDePrueba viejo = crearArchivo(otro, VersionEsquema() - 1);
    auto servidor = conectar(baseNueva(QStringLiteral("copia_archivo_viejo")));
    auto origen = Database::open(viejo.ruta, kClave);
    try {
        CopiarArchivoAServidor(*origen, *servidor);
        ADD_FAILURE() << "copied";
    } catch (const CopiaEntreBasesRechazada& e) {
        EXPECT_EQ(e.motivo(), MotivoCopiaEntreBases::Version) << e.what();
    }
    // The seeded user is still there, showing the refused copy wrote nothing.
    EXPECT_EQ(texto(*servidor, "SELECT \"Usuario\" FROM orve.\"Usuario\""),
              QStringLiteral("ADMIN"));

    // A new file is never written over one there.
    const QString ocupado = dir.filePath(QStringLiteral("ocupado.db"));
    {
        QFile f(ocupado);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("de otro");
    }
    try {
        // The path already holds bytes that are not a database, so the copy must refuse with
        // Existe instead of replacing them.
        CopiarServidorAArchivo(*servidor, ocupado, kClave);
        ADD_FAILURE() << "written over";
    } catch (const CopiaEntreBasesRechazada& e) {
        EXPECT_EQ(e.motivo(), MotivoCopiaEntreBases::Existe) << e.what();
    }
    EXPECT_EQ(test::contenidoArchivo(ocupado), QByteArray("de otro"));
    // The folder is also checked for leftovers: no file whose name contains ".servidor", hidden
    // files included, may remain.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Hidden | QDir::Files).filter(".servidor"),
              QStringList());
}

// A difference found after writing undoes the whole copy: a row gone, an amount changed.
TEST(CopiaEntreBases, UnaDiferenciaDeshaceLaCopia) {
    QTemporaryDir dir;
    const ArchivoDePrueba archivo = crearArchivo(dir);
    struct Caso {
        const char* nombre;
        const char* sql;
        const char* mensaje;
    } casos[] = {
        {"copia_fila_perdida",
         "DELETE FROM orve.\"CP01_Actividades\" WHERE \"Id_actividad\" = '100'",
         "la tabla CP01_Actividades tiene 3 filas en el origen y 2 en la copia"},
        {"copia_importe_cambiado",
         "UPDATE orve.\"Retenciones\" SET \"Per_Monto\" = \"Per_Monto\" + 0.0001",
         "la suma de Retenciones.Per_Monto es 123456.7891 en el origen y 123456.7892 en la "
         "copia"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        auto servidor = conectar(baseNueva(QString::fromLatin1(c.nombre)));
        auto origen = AbrirBase(archivo.ruta, kClave);
        OpcionesCopiaEntreBases opciones;
        // antesDeComparar runs after the rows are written and before they are checked. The hook
        // changes the copy so the check finds a difference, for example an amount raised from
        // 123456.7891 to 123456.7892.
        opciones.antesDeComparar = [&] { servidor->exec(c.sql); };
        try {
            CopiarArchivoAServidor(*origen, *servidor, opciones);
            ADD_FAILURE() << "copied";
        } catch (const CopiaEntreBasesRechazada& e) {
            EXPECT_EQ(e.motivo(), MotivoCopiaEntreBases::Diferencia);
            EXPECT_NE(std::string(e.what()).find(c.mensaje), std::string::npos) << e.what();
        }
        // Once the copy is undone, the server is back to its seed: no taxpayers, the seeded number
        // of provinces, and the user ADMIN.
        EXPECT_EQ(escalar(*servidor, "SELECT count(*) FROM orve.\"CMD\""), 0);
        EXPECT_EQ(escalar(*servidor, "SELECT count(*) FROM orve.\"Provincias\""),
                  SemillaProvincias().size());
        EXPECT_EQ(texto(*servidor, "SELECT \"Usuario\" FROM orve.\"Usuario\""),
                  QStringLiteral("ADMIN"));
    }
}

// The backup reads one snapshot: a return saved by another desk while the backup is between its
// tables is in none of them, and a line deleted meanwhile is still in it.
TEST(CopiaEntreBases, LaCopiaDeSeguridadDelServidorEsUnaSolaFoto) {
    QTemporaryDir dir;
    const ArchivoDePrueba archivo = crearArchivo(dir);
    const QString uri = baseNueva(QStringLiteral("copia_foto"));
    auto servidor = conectar(uri);
    {
        auto origen = AbrirBase(archivo.ruta, kClave);
        CopiarArchivoAServidor(*origen, *servidor);
    }
    auto otraMesa = conectar(uri);
    int escrituras = 0;
    OpcionesCopiaEntreBases opciones;
    // antesDeLeer is called with each table's name just before that table is read. Only before
    // Form_Zup3_Act does the other desk add a return with one line and delete every withholding.
    opciones.antesDeLeer = [&](const QString& tabla) {
        if (tabla != QLatin1String("Form_Zup3_Act")) return;
        // Form_Zup3 is read; its lines are not yet.
        PgTransaction tx(*otraMesa);
        otraMesa->exec(
            "WITH z AS (INSERT INTO orve.\"Form_Zup3\" (\"Zup_CUIT\", \"Zup_Año\", \"Zup_Mes\", "
            "\"Zup_Provisional\") VALUES ('20-12345678-6', '2024', '07', 0) RETURNING \"Zup_ID\") "
            "INSERT INTO orve.\"Form_Zup3_Act\" (\"Zup_ID\", \"ZupAct_BaseImp\") "
            "SELECT \"Zup_ID\", 10 FROM z; "
            "DELETE FROM orve.\"Retenciones\"");
        // The other desk's changes are committed while the backup sits between tables; the backup
        // must not see them.
        tx.commit();
        ++escrituras;
    };
    const QString copia = dir.filePath(QStringLiteral("servidor.db"));
    {
        QFile f(copia);  // a backup takes the place of a file there, as a file backup does
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("vieja");
    }
    CopiaDeServidor(*servidor, copia, kClave, opciones);
    // The hook fired exactly once, so the concurrent write really happened in the middle of the
    // backup.
    EXPECT_EQ(escrituras, 1);
    // The rows of the moment the backup began; the ids given since are not given again.
    const auto filas = [](const QString& ruta) {
        // Sequence lines are dropped here because the backup's record for Form_Zup3 counts the
        // return the other desk added.
        return volcado(ruta).filter(QRegularExpression(QStringLiteral("^(?!secuencia)")));
    };
    EXPECT_EQ(diferencia(filas(copia), filas(archivo.ruta)), "");
    // The id taken by the other desk's return is recorded as given, zup + 1, even though its row
    // is not in the backup.
    EXPECT_TRUE(
        volcado(copia).contains(QStringLiteral("secuencia|Form_Zup3|%1").arg(archivo.zup + 1)));
    auto db = Database::open(copia, kClave);
    // The backup passes the same check the program applies to its own copies.
    EXPECT_NO_THROW(copias::ComprobarCopia(*db));
    // The server itself now holds both lines: the copied one and the one the other desk added.
    EXPECT_EQ(escalar(*servidor, "SELECT count(*) FROM orve.\"Form_Zup3_Act\""), 2);
}

// A restore replaces everything, only with a copy the program wrote, and never while other
// desks are connected.
TEST(CopiaEntreBases, RestaurarEnElServidor) {
    QTemporaryDir dir;
    const ArchivoDePrueba archivo = crearArchivo(dir);
    const QString uri = baseNueva(QStringLiteral("copia_restaurar"));
    auto servidor = conectar(uri);
    // Rows that sinCambios expects to find unchanged after every refused restore: taxpayer 40 and
    // activity 777.
    servidor->exec(
        "INSERT INTO orve.\"CMD\" (\"CMD_ID\", \"CMD_Contribuyente\") VALUES (40, 'ANTERIOR SA'); "
        "INSERT INTO orve.\"CP01_Actividades\" (\"Id_actividad\") VALUES ('777')");
    ASSERT_TRUE(
        TomarAccesoCompartido(*servidor));  // this desk's own login does not stand in the way

    auto sinCambios = [&] {
        EXPECT_EQ(
            texto(*servidor, "SELECT string_agg(\"CMD_Contribuyente\", ',') FROM orve.\"CMD\""),
            QStringLiteral("ANTERIOR SA"));
        EXPECT_EQ(escalar(*servidor, "SELECT count(*) FROM orve.\"CP01_Actividades\""), 1);
    };
    {
        // A second connection that holds shared access counts as a connected desk, so the restore
        // must be refused with Ocupada.
        auto otraMesa = conectar(uri);
        ASSERT_TRUE(TomarAccesoCompartido(*otraMesa));
        try {
            RestaurarEnServidor(*servidor, archivo.ruta, kClave);
            ADD_FAILURE() << "restored with a desk connected";
        } catch (const CopiaEntreBasesRechazada& e) {
            EXPECT_EQ(e.motivo(), MotivoCopiaEntreBases::Ocupada);
            EXPECT_STREQ(e.what(),
                         "Hay mesas conectadas al servidor: ciérrelas antes de restaurar una "
                         "copia.");
        }
        sinCambios();
    }

    // Files that are not a copy the program wrote at the server's version.
    const QString vacia = dir.filePath(QStringLiteral("vacia.db"));
    {
        QFile f(vacia);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString plana = dir.filePath(QStringLiteral("plana.db"));
    {
        QFile f(plana);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The file holds the 16-byte SQLite header followed by zeros, 4096 bytes in all: it looks
        // like a database but was not written by the program.
        f.write(QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\0'));
    }
    QTemporaryDir otro;
    const ArchivoDePrueba viejo = crearArchivo(otro, VersionEsquema() - 1);
    struct Caso {
        QString ruta;
        QString clave;
        const char* motivo;
    } casos[] = {
        {vacia, kClave, "Vacia"},
        {plana, kClave, "NoEsDelPrograma"},
        {archivo.ruta, QStringLiteral("otra clave"), "Clave"},
        {viejo.ruta, kClave, "Version"},
    };
    // Problems with the file itself come as copias::CopiaRechazada, which is mapped to the case
    // names. A version mismatch comes as CopiaEntreBasesRechazada instead.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.motivo);
        try {
            RestaurarEnServidor(*servidor, c.ruta, c.clave);
            ADD_FAILURE() << "restored";
        } catch (const copias::CopiaRechazada& e) {
            const std::map<copias::Motivo, std::string> nombres = {
                {copias::Motivo::Vacia, "Vacia"},
                {copias::Motivo::NoEsDelPrograma, "NoEsDelPrograma"},
                {copias::Motivo::Clave, "Clave"}};
            // Any copias reason not in the map prints "otro", which fails the comparison.
            EXPECT_EQ(nombres.count(e.motivo()) ? nombres.at(e.motivo()) : "otro",
                      std::string(c.motivo))
                << e.what();
        } catch (const CopiaEntreBasesRechazada& e) {
            EXPECT_EQ(e.motivo(), MotivoCopiaEntreBases::Version) << e.what();
            EXPECT_EQ(std::string(c.motivo), "Version");
        }
        sinCambios();
    }

    const QByteArray elegido = test::contenidoArchivo(archivo.ruta);
    RestaurarEnServidor(*servidor, archivo.ruta, kClave);
    // Restoring reads the chosen file and leaves its bytes untouched.
    EXPECT_EQ(test::contenidoArchivo(archivo.ruta), elegido);
    const QString vuelta = dir.filePath(QStringLiteral("restaurada.db"));
    // The copy back matches the file exactly, so the rows that were on the server before the
    // restore are gone.
    CopiarServidorAArchivo(*servidor, vuelta, kClave);
    EXPECT_EQ(diferencia(volcado(vuelta), volcado(archivo.ruta)), "");
}

// ---- The tool --------------------------------------------------------------------------

using test::Salida;

// Runs orve-copiar-base with the given arguments and returns its exit code, standard output and
// standard error.
Salida herramienta(const QStringList& args) {
    return test::correrHerramienta(QStringLiteral("orve-copiar-base"), args);
}

TEST(CopiaEntreBases, LaHerramientaCopiaEnAmbosSentidosYRechaza) {
    QTemporaryDir dir;
    const ArchivoDePrueba archivo = crearArchivo(dir);
    const QString uri = baseNueva(QStringLiteral("copia_herramienta"));
    const QString nuevo = dir.filePath(QStringLiteral("nuevo.db"));

    // The order of the cases matters. The first successful copy fills the server, so the repeated
    // copy is refused as not empty; the first copy to nuevo creates that file, so the second is
    // refused because it exists.
    struct Caso {
        QStringList args;
        int codigo;
        QString out;  // the whole of standard output
        QString err;  // part of standard error
    } casos[] = {
        {{archivo.ruta}, 1, {}, "uso: orve-copiar-base ORIGEN DESTINO"},
        {{archivo.ruta, nuevo}, 1, {}, "uno de los dos debe ser un archivo y el otro un servidor"},
        {{uri, uri}, 1, {}, "uno de los dos debe ser un archivo y el otro un servidor"},
        {{archivo.ruta, uri}, 0, "Datos de " + archivo.ruta + " copiados al servidor\n", {}},
        {{archivo.ruta, uri},
         1,
         {},
         "no se copió nada: El servidor ya tiene datos (tabla CMD): los datos de un archivo se "
         "copian solo a un esquema recién creado."},
        {{uri, nuevo}, 0, "Datos del servidor copiados a " + nuevo + "\n", {}},
        {{uri, nuevo}, 1, {}, "no se copió nada: " + nuevo + " ya existe; no se modifica."},
        {{dir.filePath(QStringLiteral("no-esta.db")), uri}, 1, {}, "no se copió nada:"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const Salida s = herramienta(c.args);
        EXPECT_EQ(s.codigo, c.codigo) << s.err.toStdString();
        EXPECT_EQ(s.out, c.out);
        // The expected error text is matched as a substring, so an empty expectation accepts any
        // standard error.
        EXPECT_TRUE(s.err.contains(c.err)) << s.err.toStdString();
    }
    // The file the tool wrote holds the same data as the source file.
    EXPECT_EQ(diferencia(volcado(nuevo), volcado(archivo.ruta)), "");
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(nuevo).constData(), &st), 0);
    // The file's permission bits are exactly 0600: read and write for the owner only.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

}  // namespace
