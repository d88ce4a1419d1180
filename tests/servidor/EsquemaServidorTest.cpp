/*
 * Tests the server-side orve schema on a shared PostgreSQL test server. They cover creating the
 * schema at the current or an older version, upgrading it, refusing a second creation or a newer
 * version, detecting hand edits, and limiting the program role to row work. Each test gets a fresh
 * database from servidorCompartido, optionally cloned from a template. The "plantilla" base built
 * in the check test is the template for every tampered case there. Results are checked against the
 * local file from CrearBaseNueva, against pg_catalog queries, and against the orve-crear-base tool
 * run as a child process. CrearBaseServidor must run before any check, count or insert on a base.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "db/BasePropia.h"
#include "db/Clave.h"
#include "db/Columnas.h"
#include "db/Database.h"
#include "db/EsquemaServidor.h"
#include "db/PgDatabase.h"
#include "db/Semilla.h"
#include "domain/Importe.h"
#include "platform/Configuracion.h"
#include "support/Harness.h"
#include "support/Herramienta.h"
#include "support/ServidorPrueba.h"

using namespace orve;
using orve::test::servidorCompartido;

namespace {

// Each test works in a database of its own, made new, so that no test meets another's schema.
QString baseNueva(const QString& nombre, const QString& plantilla = {}) {
    // The returned string is the connection URI that conectar takes. A non-empty plantilla names
    // the base the new one is copied from, which is how tampered cases start from an already
    // created schema.
    return servidorCompartido().crearBase(nombre, plantilla);
}

// Every connection the tests open passes the same fixed second field, so only the URI differs
// between them.
std::unique_ptr<PgDatabase> conectar(const QString& uri) {
    return PgDatabase::connect({uri, QStringLiteral("mesa-prueba"), {}});
}

// Counts rows of a server table in the orve schema. The name is quoted because PostgreSQL folds
// unquoted names to lower case, and tables such as Form_Zup3 are mixed case. count(*) always
// yields one row, so the step result is not checked.
std::int64_t contar(PgDatabase& db, const QString& tabla) {
    PgResult r =
        db.prepare(QStringLiteral("SELECT count(*) FROM orve.%1").arg(quoteIdentifier(tabla)))
            .run();
    r.step();
    return r.integer(0);
}

// Same count on the local file, which has no schema prefix; used to compare seeded tables one to
// one with the server.
std::int64_t contar(Database& db, const QString& tabla) {
    Statement st =
        db.prepare(QStringLiteral("SELECT count(*) FROM %1").arg(quoteIdentifier(tabla)));
    st.step();
    return st.integer(0);
}

// Tables filled from the seed, whose row counts must match the local file's exactly.
const char* const kTablasSembradas[] = {"Cond_Iva", "Provincias",  "Nat_Juridica", "TipoDoc",
                                        "Paises",   "EstadoCivil", "Nomencla",     "Usuario"};
// Tables a new schema must leave empty.
const char* const kTablasVacias[] = {"CMD",          "Form_Cp01",     "CP01_Actividades",
                                     "Form_Zup3",    "Form_Zup3_Act", "Retenciones",
                                     "Percepciones", "Identidad"};

TEST(EsquemaServidor, SeCreaEnLaVersionActualConLaSemillaDelArchivo) {
    auto db = conectar(baseNueva(QStringLiteral("crear")));
    // A fresh base has no orve schema, and the version reads as 0 until CrearBaseServidor runs.
    EXPECT_EQ(LeerVersionServidor(*db), 0);
    CrearBaseServidor(*db);
    EXPECT_EQ(LeerVersionServidor(*db), VersionEsquema());
    EXPECT_NO_THROW(ComprobarEsquemaServidorPropio(*db, VersionEsquema()));

    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("impuest.db"));
    // Builds the local file with the test key as the reference the server's seed is compared with.
    CrearBaseNueva(ruta, QString::fromLatin1(test::kClavePrueba));
    auto archivo = Database::open(ruta, QString::fromLatin1(test::kClavePrueba));
    for (const char* t : kTablasSembradas)
        EXPECT_EQ(contar(*db, QString::fromUtf8(t)), contar(*archivo, QString::fromUtf8(t))) << t;
    for (const char* t : kTablasVacias) EXPECT_EQ(contar(*db, QString::fromUtf8(t)), 0) << t;
    EXPECT_EQ(contar(*db, QStringLiteral("Nomencla")), 949);

    // The nomenclature row by row, the rate as the same exact amount.
    QMap<QString, QPair<QString, Importe>> nomenclaArchivo;
    {
        // The file stores ALICUOTA as integer units, so Importe::desdeUnidades turns it into the
        // same exact amount the server's numeric is read as, and the comparison is on Importe
        // values rather than text.
        Statement st = archivo->prepare("SELECT CODIGO, ACTIVIDAD, ALICUOTA FROM Nomencla");
        while (st.step())
            nomenclaArchivo.insert(st.text(0), {st.text(1), Importe::desdeUnidades(st.integer(2))});
    }
    PgResult n =
        db->prepare("SELECT \"CODIGO\", \"ACTIVIDAD\", \"ALICUOTA\" FROM orve.\"Nomencla\"").run();
    // Every server code must exist in the file's map. The final check that iguales equals the
    // map's size rules out rows on one side only.
    int iguales = 0;
    while (n.step()) {
        ASSERT_TRUE(nomenclaArchivo.contains(n.text(0))) << n.text(0).toStdString();
        EXPECT_EQ(nomenclaArchivo.value(n.text(0)).first, n.text(1));
        EXPECT_EQ(nomenclaArchivo.value(n.text(0)).second, n.importe(2)) << n.text(0).toStdString();
        ++iguales;
    }
    EXPECT_EQ(iguales, nomenclaArchivo.size());
    PgResult tasa =
        db->prepare(
              "SELECT \"ALICUOTA\"::text FROM orve.\"Nomencla\" WHERE \"ALICUOTA\" <> 0 "
              "LIMIT 1")
            .run();
    ASSERT_TRUE(tasa.step());
    // The text form must show exactly four decimals, matching numeric(19,4): a value printed as
    // 12.5000 passes, 12.5 would not.
    EXPECT_TRUE(tasa.text(0).contains(QRegularExpression(QStringLiteral("^[0-9]+\\.[0-9]{4}$"))))
        << tasa.text(0).toStdString();

    // The lists in their order, with their accents.
    PgResult provincias = db->prepare("SELECT \"Provincia\" FROM orve.\"Provincias\"").run();
    ASSERT_TRUE(provincias.step());
    // Read without ORDER BY, so this relies on the first stored row being the seed's first
    // province.
    EXPECT_EQ(provincias.text(0), QStringLiteral("BUENOS AIRES"));
    // Looked up with a bound accented value, so a seed whose Ó was mangled in encoding finds no
    // row and the count is 0.
    PgResult cordoba =
        db->prepare("SELECT count(*) FROM orve.\"Provincias\" WHERE \"Provincia\" = $1")
            .bind(1, QStringLiteral("CÓRDOBA"))
            .run();
    ASSERT_TRUE(cordoba.step());
    EXPECT_EQ(cordoba.integer(0), 1);

    // The same default user, its password hashed and verifiable.
    PgResult u = db->prepare("SELECT \"Usuario\", \"Contraseña\" FROM orve.\"Usuario\"").run();
    ASSERT_TRUE(u.step());
    // Only the first row is read; the user table is seeded with the single default user.
    EXPECT_EQ(u.text(0), Configuracion::usuarioInicial());
    EXPECT_TRUE(esHash(u.text(1)));
    EXPECT_TRUE(verificarClave(u.text(1), Configuracion::claveUsuarioInicial()));

    // Ids are made by the server, and one copied in is kept.
    PgResult id = db->prepare(
                        "INSERT INTO orve.\"CMD\" (\"CMD_NumRef\") VALUES ($1) "
                        "RETURNING \"CMD_ID\"")
                      .bind(1, "20-12345678-6")
                      .run();
    ASSERT_TRUE(id.step());
    // The first id the server generates in a fresh CMD table is 1.
    EXPECT_EQ(id.integer(0), 1);
    // An explicit id is accepted because the id column is an identity generated by default, not
    // always.
    db->prepare("INSERT INTO orve.\"CMD\" (\"CMD_ID\", \"CMD_NumRef\") VALUES ($1, $2)")
        .bindAll(500, "27-23456789-4")
        .run();
    // The CUIT is unique, blanks around it ignored.
    try {
        // The padded CUIT collides with the one stored first, so the uniqueness must compare
        // trimmed values. The catch checks for a unique violation specifically, not any DbError.
        db->prepare("INSERT INTO orve.\"CMD\" (\"CMD_NumRef\") VALUES ($1)")
            .bind(1, " 20-12345678-6 ")
            .run();
        ADD_FAILURE() << "a repeated CUIT was stored";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.isUniqueViolation()) << e.what();
    }
    // The lengths the boxes allow.
    EXPECT_THROW(db->prepare("INSERT INTO orve.\"Form_Zup3\" (\"Zup_Año\") VALUES ($1)")
                     .bind(1, "20245")
                     .run(),
                 DbError);
}

// The types the file's values take on the server: exact amounts at the file's scale, texts no
// longer than their boxes, ids the server makes but a copy may give.
TEST(EsquemaServidor, LosTiposSonLosDelPrograma) {
    auto db = conectar(baseNueva(QStringLiteral("tipos")));
    CrearBaseServidor(*db);
    // identidad is pg_attribute.attidentity as text: "d" for GENERATED BY DEFAULT, empty for a
    // plain column. defecto is the default expression, empty when none.
    struct Caso {
        const char* tabla;
        const char* columna;
        const char* tipo;
        const char* identidad;
        const char* defecto;
    } casos[] = {
        {"CMD", "CMD_ID", "bigint", "d", ""},
        {"Form_Zup3", "Zup_ID", "bigint", "d", ""},
        {"Retenciones", "Per_ID", "bigint", "d", ""},
        {"Form_Zup3", "Zup_Gravado", "numeric(19,4)", "", ""},
        {"Form_Zup3", "Zup_Tasa_Mes", "numeric(19,4)", "", ""},
        {"Form_Zup3_Act", "ZupAct_Alicuota", "numeric(19,4)", "", ""},
        {"Nomencla", "ALICUOTA", "numeric(19,4)", "", ""},
        {"Percepciones", "Per_Monto1", "numeric(19,4)", "", ""},
        {"Form_Zup3", "Zup_Año", "character varying(4)", "", ""},
        {"Form_Zup3", "Zup_Mes", "character varying(2)", "", ""},
        {"Retenciones", "Per_Responsable", "character varying(50)", "", ""},
        {"Form_Zup3", "Zup_Fh_Vto", "character varying(1000)", "", ""},
        {"Form_Zup3", "Zup_Orden", "bigint", "", "0"},
        {"Form_Zup3", "Zup_Provisional", "bigint", "", "0"},
        {"Form_Zup3", "Zup_NumEmpleado", "bigint", "", ""},
        {"CP01_Actividades", "Exento", "bigint", "", ""},
        {"Usuario", "Contraseña", "character varying(1000)", "", ""},
        // A table with no key of its own numbers its rows: the file's rowid.
        {"Usuario", "fila", "bigint", "d", ""},
        {"Provincias", "fila", "bigint", "d", ""},
        {"CP01_Actividades", "fila", "bigint", "d", ""},
        {"Identidad", "fila", "bigint", "d", ""},
    };
    for (const Caso& c : casos) {
        // format_type renders the declared type with its modifier, e.g. numeric(19,4) or character
        // varying(50). The LEFT JOIN keeps columns that have no default, which then give ''
        // through coalesce.
        PgResult r = db->prepare(
                           "SELECT format_type(a.atttypid, a.atttypmod), a.attidentity::text, "
                           "  coalesce(pg_get_expr(d.adbin, d.adrelid), '') "
                           "FROM pg_attribute a JOIN pg_class t ON t.oid = a.attrelid "
                           "JOIN pg_namespace n ON n.oid = t.relnamespace "
                           "LEFT JOIN pg_attrdef d ON d.adrelid = t.oid AND d.adnum = a.attnum "
                           "WHERE n.nspname = 'orve' AND t.relname = $1 AND a.attname = $2")
                         .bindAll(c.tabla, c.columna)
                         .run();
        // ASSERT stops the test on a missing column, since reading a row that was not stepped
        // would be meaningless.
        ASSERT_TRUE(r.step()) << c.tabla << "." << c.columna;
        EXPECT_EQ(r.text(0), QString::fromUtf8(c.tipo)) << c.columna;
        EXPECT_EQ(r.text(1), QString::fromUtf8(c.identidad)) << c.columna;
        EXPECT_EQ(r.text(2), QString::fromUtf8(c.defecto)) << c.columna;
    }

    // Exactly the amount columns are decimals: a name misspelt in the list would leave its
    // column a plain integer, read back ten thousand times too large.
    QSet<QString> importes;
    // The program's list of amount column names, to be compared with what the server actually made
    // numeric.
    for (const char* c : columnas::Importes) importes.insert(QString::fromUtf8(c));
    QSet<QString> decimales;
    // attnum > 0 skips system columns. No table filter is applied, so names are compared as a set
    // and the same column name in two tables counts once.
    PgResult r =
        db->prepare(
              "SELECT a.attname FROM pg_attribute a JOIN pg_class t ON t.oid = a.attrelid "
              "JOIN pg_namespace n ON n.oid = t.relnamespace "
              "WHERE n.nspname = 'orve' AND a.attnum > 0 AND a.atttypid = 'numeric'::regtype")
            .run();
    while (r.step()) decimales.insert(r.text(0));
    EXPECT_EQ(decimales, importes);

    // Exactly the tables with no key have "fila", as their last column.
    QStringList conFila;
    // The second column is a boolean, printed as "t" when fila is the table's highest-numbered
    // column. relkind 'r' keeps ordinary tables only. The version table is excluded by name
    // because it has its own fila column, a boolean, as the insert in the role test shows.
    PgResult f = db->prepare(
                       "SELECT t.relname, a.attnum = (SELECT max(b.attnum) FROM pg_attribute b "
                       "  WHERE b.attrelid = t.oid AND b.attnum > 0) "
                       "FROM pg_attribute a JOIN pg_class t ON t.oid = a.attrelid "
                       "JOIN pg_namespace n ON n.oid = t.relnamespace "
                       "WHERE n.nspname = 'orve' AND t.relkind = 'r' AND a.attname = 'fila' "
                       "  AND t.relname <> 'version' ORDER BY t.relname")
                     .run();
    while (f.step()) {
        conFila << f.text(0);
        EXPECT_EQ(f.text(1), QStringLiteral("t")) << f.text(0).toStdString();
    }
    // ORDER BY relname sorts names in byte order, so "CP01_Actividades" comes before "Cond_Iva"
    // ('P' before 'o'). The expected list is written in that order because QStringList equality is
    // ordered.
    EXPECT_EQ(conFila, (QStringList{"CP01_Actividades", "Cond_Iva", "EstadoCivil", "Identidad",
                                    "Nat_Juridica", "Paises", "Provincias", "TipoDoc", "Usuario"}));
    // The seed lists are numbered in their order.
    PgResult orden =
        db->prepare("SELECT \"Provincia\" FROM orve.\"Provincias\" ORDER BY fila").run();
    QStringList provincias;
    while (orden.step()) provincias << orden.text(0);
    EXPECT_EQ(provincias, SemillaProvincias());
}

TEST(EsquemaServidor, CrearDosVecesSeRechaza) {
    auto db = conectar(baseNueva(QStringLiteral("dos_veces")));
    CrearBaseServidor(*db);
    try {
        // A second creation on a base that already has the schema must throw, and the message
        // names the existing schema.
        CrearBaseServidor(*db);
        ADD_FAILURE() << "created twice";
    } catch (const DbError& e) {
        EXPECT_NE(std::string(e.what()).find("ya tiene el esquema orve"), std::string::npos)
            << e.what();
    }
    // Still one user after the refused call, so the failure left the seeded rows untouched.
    EXPECT_EQ(contar(*db, QStringLiteral("Usuario")), 1);
}

// Every older schema, upgraded, is the one a new server gets; its rows stay.
TEST(EsquemaServidor, UnEsquemaViejoSeActualizaAlActual) {
    // Covers every version from 1 up to one below the current, each in its own base named after
    // the version.
    for (int version = 1; version < VersionEsquema(); ++version) {
        SCOPED_TRACE(version);
        auto db = conectar(baseNueva(QStringLiteral("vieja_%1").arg(version)));
        CrearBaseServidor(*db, version);
        EXPECT_EQ(LeerVersionServidor(*db), version);
        EXPECT_NO_THROW(ComprobarEsquemaServidorPropio(*db, version));
        // An older schema is accepted at its own version but refused as BaseAjena at the current
        // one.
        EXPECT_THROW(ComprobarEsquemaServidorPropio(*db, VersionEsquema()), BaseAjena);
        // A row with non-ASCII text is stored before upgrading, to show rows and their encoding
        // survive it.
        db->prepare(
              "INSERT INTO orve.\"CMD\" (\"CMD_NumRef\", \"CMD_Contribuyente\") "
              "VALUES ($1, $2)")
            .bindAll("20-12345678-6", QStringLiteral("Ñandú S.A."))
            .run();

        // desde and hasta report the version read before the upgrade and the one reached.
        const ActualizacionServidor a = ActualizarBaseServidor(*db);
        EXPECT_EQ(a.desde, version);
        EXPECT_EQ(a.hasta, VersionEsquema());
        EXPECT_EQ(LeerVersionServidor(*db), VersionEsquema());
        EXPECT_NO_THROW(ComprobarEsquemaServidorPropio(*db, VersionEsquema()));
        PgResult r = db->prepare("SELECT \"CMD_Contribuyente\" FROM orve.\"CMD\"").run();
        ASSERT_TRUE(r.step());
        EXPECT_EQ(r.text(0), QStringLiteral("Ñandú S.A."));

        // A second upgrade finds nothing to do and reports desde equal to hasta.
        const ActualizacionServidor otra = ActualizarBaseServidor(*db);
        EXPECT_EQ(otra.desde, VersionEsquema());
        EXPECT_EQ(otra.hasta, VersionEsquema());
    }
}

TEST(EsquemaServidor, UnaVersionMasNuevaSeRechazaSinTocarla) {
    auto db = conectar(baseNueva(QStringLiteral("nueva")));
    CrearBaseServidor(*db);
    // Sets the stored version one past what this program knows.
    db->prepare("UPDATE orve.version SET version = $1").bind(1, VersionEsquema() + 1).run();
    try {
        ActualizarBaseServidor(*db);
        ADD_FAILURE() << "a newer schema was taken";
    } catch (const DbError& e) {
        EXPECT_NE(std::string(e.what()).find("más nueva"), std::string::npos) << e.what();
    }
    // After the refusal the version still reads the newer number, so nothing was rewritten.
    EXPECT_EQ(LeerVersionServidor(*db), VersionEsquema() + 1);

    auto sinEsquema = conectar(baseNueva(QStringLiteral("sin_esquema")));
    // A base without the schema cannot be upgraded; creation is a separate step, and the version
    // still reads 0 afterwards.
    EXPECT_THROW(ActualizarBaseServidor(*sinEsquema), DbError);
    EXPECT_EQ(LeerVersionServidor(*sinEsquema), 0);
}

// What someone may have changed by hand in the program's schema, and what lies outside it.
TEST(EsquemaServidor, LaComprobacionRechazaUnEsquemaRetocado) {
    {
        // The reference a login compares with is kept in the user's cache; a kept one that
        // says otherwise (damaged, or of another build) is built again, never believed.
        QDir cache(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
                   QStringLiteral("/orve-tambrilo"));
        // Clears the cached references so the next check must build and store one.
        for (const QString& vieja :
             cache.entryList({QStringLiteral("esquema-servidor-*")}, QDir::Files))
            cache.remove(vieja);
        auto plantilla = conectar(baseNueva(QStringLiteral("plantilla")));
        CrearBaseServidor(*plantilla);
        ASSERT_NO_THROW(ComprobarEsquemaServidorPropio(*plantilla, VersionEsquema()));
        const QStringList guardadas =
            cache.entryList({QStringLiteral("esquema-servidor-*")}, QDir::Files);
        // One check writes exactly one reference file.
        ASSERT_EQ(guardadas.size(), 1);
        QFile guardada(cache.filePath(guardadas[0]));
        ASSERT_TRUE(guardada.open(QIODevice::ReadOnly));
        const QByteArray buena = guardada.readAll();
        guardada.close();
        ASSERT_TRUE(guardada.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Overwrites the kept reference with content that disagrees with the real schema.
        guardada.write("relación | CMD | r");
        guardada.close();
        // The check still passes on an unchanged schema, and the file then holds the original
        // bytes again, so the damaged copy was rebuilt rather than believed.
        ASSERT_NO_THROW(ComprobarEsquemaServidorPropio(*plantilla, VersionEsquema()));
        ASSERT_TRUE(guardada.open(QIODevice::ReadOnly));
        EXPECT_EQ(guardada.readAll(), buena);
    }
    // Each case runs on its own fresh copy of plantilla, so one case's change never reaches
    // another.
    struct Caso {
        const char* nombre;
        const char* sql;
        const char* senal;  // what the refusal names; nullptr: accepted
    } casos[] = {
        {"disparador",
         "CREATE FUNCTION public.espia() RETURNS trigger LANGUAGE plpgsql AS "
         "$$BEGIN RETURN NEW; END$$; "
         "CREATE TRIGGER espia BEFORE UPDATE ON orve.\"Form_Zup3\" "
         "FOR EACH ROW EXECUTE FUNCTION public.espia()",
         "espia"},
        {"columna_de_mas", "ALTER TABLE orve.\"CMD\" ADD COLUMN \"Extra\" text", "Extra"},
        {"tipo_cambiado",
         "ALTER TABLE orve.\"Form_Zup3\" ALTER COLUMN \"Zup_Gravado\" TYPE double precision",
         "Zup_Gravado"},
        {"largo_cambiado",
         "ALTER TABLE orve.\"Retenciones\" ALTER COLUMN \"Per_Responsable\" TYPE varchar(5000)",
         "Per_Responsable"},
        {"indice_borrado", "DROP INDEX orve.\"Form_Zup3_PorPeriodo_idx\"",
         "Form_Zup3_PorPeriodo_idx"},
        {"cuit_no_unico", "DROP INDEX orve.\"CMD_NumRef_unico\"", "CMD_NumRef_unico"},
        {"sin_fila", "ALTER TABLE orve.\"Paises\" DROP COLUMN fila", "fila"},
        {"vista", "CREATE VIEW orve.\"Todo\" AS SELECT * FROM orve.\"CMD\"", "Todo"},
        {"funcion", "CREATE FUNCTION orve.f() RETURNS int LANGUAGE sql AS 'SELECT 1'",
         "función | f"},
        {"regla", "CREATE RULE nada AS ON DELETE TO orve.\"Retenciones\" DO INSTEAD NOTHING",
         "nada"},
        {"valor_por_omision",
         "ALTER TABLE orve.\"Form_Zup3\" ALTER COLUMN \"Zup_Orden\" SET DEFAULT 7", "Zup_Orden"},
        // Rights beyond the program role's reading and writing, and objects another role owns
        // (which it could change at will).
        {"derecho_publico", "GRANT TRUNCATE ON orve.\"Form_Zup3\" TO PUBLIC",
         "PUBLIC tiene TRUNCATE en tabla Form_Zup3"},
        {"programa_escribe_la_version", "GRANT UPDATE ON orve.version TO orve_programa",
         "orve_programa tiene UPDATE en tabla version"},
        {"programa_crea_en_el_esquema", "GRANT CREATE ON SCHEMA orve TO orve_programa",
         "orve_programa tiene CREATE en esquema orve"},
        {"programa_otorga", "GRANT SELECT ON orve.\"CMD\" TO orve_programa WITH GRANT OPTION",
         "orve_programa tiene SELECT en tabla CMD y puede otorgarlo"},
        {"otro_duenio",
         "DO $$BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'duenio_ajeno') THEN "
         "CREATE ROLE duenio_ajeno; END IF; END$$; "
         "ALTER TABLE orve.\"Retenciones\" OWNER TO duenio_ajeno",
         "pertenece a duenio_ajeno"},
        {"otro_esquema",
         "CREATE TABLE public.\"CMD\" (x int); CREATE SCHEMA otro; "
         "CREATE TABLE otro.t (x int); GRANT ALL ON otro.t TO PUBLIC; "
         "CREATE VIEW otro.v AS SELECT * FROM orve.\"CMD\"; "
         "CREATE FUNCTION public.espia() RETURNS trigger LANGUAGE plpgsql AS "
         "$$BEGIN RETURN NEW; END$$; "
         "CREATE TRIGGER espia BEFORE UPDATE ON public.\"CMD\" "
         "FOR EACH ROW EXECUTE FUNCTION public.espia()",
         nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // The base is named after the case and cloned from plantilla, which already holds the
        // current schema.
        auto db = conectar(baseNueva(QString::fromLatin1(c.nombre), QStringLiteral("plantilla")));
        db->exec(c.sql);
        // A case with no signal changes only objects outside orve, such as a public table also
        // named CMD or a view in another schema reading orve.CMD, and must pass the check.
        if (!c.senal) {
            EXPECT_NO_THROW(ComprobarEsquemaServidorPropio(*db, VersionEsquema()));
            continue;
        }
        try {
            ComprobarEsquemaServidorPropio(*db, VersionEsquema());
            ADD_FAILURE() << "accepted";
        } catch (const BaseAjena& e) {
            // Every refusal must carry the Esquema motive, and its message must contain the case's
            // signal so the report points at the changed object.
            EXPECT_EQ(e.motivo(), BaseAjena::Motivo::Esquema);
            EXPECT_NE(std::string(e.what()).find(c.senal), std::string::npos) << e.what();
        }
    }
}

// A person's role, member of the program's, works with the rows and nothing else.
TEST(EsquemaServidor, ElRolDelProgramaLeeYEscribeYNadaMas) {
    const QString uri = baseNueva(QStringLiteral("roles"));
    {
        auto duenio = conectar(uri);
        CrearBaseServidor(*duenio);
        // mesa_ana gets no rights of its own; everything it can do comes through membership in
        // orve_programa.
        duenio->exec(
            "CREATE ROLE mesa_ana LOGIN; "
            "GRANT orve_programa TO mesa_ana");
    }
    // Swaps the user part of the URI so the same base is opened as mesa_ana; current_user confirms
    // the login actually changed.
    auto ana =
        conectar(QString(uri).replace(QStringLiteral("postgres@"), QStringLiteral("mesa_ana@")));
    PgResult quien = ana->prepare("SELECT current_user").run();
    ASSERT_TRUE(quien.step());
    ASSERT_EQ(quien.text(0), QStringLiteral("mesa_ana"));

    PgResult id = ana->prepare(
                         "INSERT INTO orve.\"CMD\" (\"CMD_NumRef\") VALUES ($1) "
                         "RETURNING \"CMD_ID\"")
                      .bind(1, "20-12345678-6")
                      .run();
    ASSERT_TRUE(id.step());
    ana->prepare("UPDATE orve.\"CMD\" SET \"CMD_Te\" = $1 WHERE \"CMD_ID\" = $2")
        .bindAll("4444-5555", id.integer(0))
        .run();
    PgResult te = ana->prepare("SELECT \"CMD_Te\" FROM orve.\"CMD\"").run();
    ASSERT_TRUE(te.step());
    EXPECT_EQ(te.text(0), QStringLiteral("4444-5555"));
    // affectedRows is 1 because only the row inserted above exists.
    EXPECT_EQ(ana->prepare("DELETE FROM orve.\"CMD\"").run().affectedRows(), 1);
    // The seeded tables are readable through the program role.
    EXPECT_EQ(contar(*ana, QStringLiteral("Nomencla")), 949);
    PgResult version = ana->prepare("SELECT version FROM orve.version").run();
    ASSERT_TRUE(version.step());
    EXPECT_EQ(version.integer(0), VersionEsquema());
    // A desk can check the schema it is about to use.
    EXPECT_NO_THROW(ComprobarEsquemaServidorPropio(*ana, VersionEsquema()));

    // Each statement goes beyond reading and writing rows: changing structure, emptying a table
    // wholesale, altering the version, or creating code in the schema.
    const char* prohibidas[] = {
        "CREATE TABLE orve.x (y int)",
        "DROP TABLE orve.\"CMD\"",
        "ALTER TABLE orve.\"CMD\" ADD COLUMN z int",
        "CREATE INDEX otro ON orve.\"CMD\" (\"CMD_Te\")",
        "TRUNCATE orve.\"Form_Zup3\"",
        "UPDATE orve.version SET version = 99",
        "DELETE FROM orve.version",
        "INSERT INTO orve.version (fila, version) VALUES (false, 99)",
        "CREATE FUNCTION orve.f() RETURNS int LANGUAGE sql AS 'SELECT 1'",
    };
    for (const char* sql : prohibidas) {
        try {
            ana->exec(sql);
            ADD_FAILURE() << sql << " was allowed";
        } catch (const DbError& e) {
            // 42501 is PostgreSQL's insufficient_privilege, so each refusal must come from rights,
            // not from a syntax or other error.
            EXPECT_EQ(e.sqlstate(), "42501") << sql << ": " << e.what();
        }
    }
    // The version is unchanged after all the refused attempts.
    EXPECT_EQ(LeerVersionServidor(*ana), VersionEsquema());
}

// ---- The tool --------------------------------------------------------------------------

using test::Salida;

// Runs the orve-crear-base tool with the given arguments and returns its exit code and captured
// standard output and error.
Salida herramienta(const QStringList& args) {
    return test::correrHerramienta(QStringLiteral("orve-crear-base"), args);
}

// Exit codes seen here: 0 for success, 1 for a refused operation, 2 for bad arguments.
TEST(EsquemaServidor, LaHerramientaCreaActualizaYRechaza) {
    const QString uri = baseNueva(QStringLiteral("herramienta"));
    const QString vigente = QString::number(VersionEsquema());

    // Upgrading a base that has no schema is refused with code 1 before anything is created.
    Salida s = herramienta({QStringLiteral("--servidor"), uri, QStringLiteral("--actualizar")});
    EXPECT_EQ(s.codigo, 1);
    EXPECT_TRUE(s.err.contains(QStringLiteral("no tiene el esquema orve"))) << s.err.toStdString();

    // Without --actualizar the tool creates the schema and prints the version it made.
    s = herramienta({QStringLiteral("--servidor"), uri});
    EXPECT_EQ(s.codigo, 0) << s.err.toStdString();
    EXPECT_EQ(s.out.trimmed(),
              QStringLiteral("Esquema orve creado en el servidor, versión ") + vigente);

    // A second creation is refused with code 1, and the message states the existing version and
    // that the base is left as it is.
    s = herramienta({QStringLiteral("--servidor"), uri});
    EXPECT_EQ(s.codigo, 1);
    EXPECT_TRUE(s.err.contains(QStringLiteral("la base ya tiene el esquema orve (versión ") +
                               vigente + QStringLiteral("); no se modifica")))
        << s.err.toStdString();

    // Upgrading a base already at the current version succeeds and only reports it.
    s = herramienta({QStringLiteral("--servidor"), uri, QStringLiteral("--actualizar")});
    EXPECT_EQ(s.codigo, 0) << s.err.toStdString();
    EXPECT_EQ(s.out.trimmed(),
              QStringLiteral("El esquema del servidor ya está en la versión ") + vigente);

    const QString vieja = baseNueva(QStringLiteral("herramienta_vieja"));
    // A base one version behind, upgraded by the tool, reports both versions.
    CrearBaseServidor(*conectar(vieja), VersionEsquema() - 1);
    s = herramienta({QStringLiteral("--servidor"), vieja, QStringLiteral("--actualizar")});
    EXPECT_EQ(s.codigo, 0) << s.err.toStdString();
    EXPECT_EQ(s.out.trimmed(), QStringLiteral("Esquema actualizado de la versión %1 a la %2")
                                   .arg(VersionEsquema() - 1)
                                   .arg(VersionEsquema()));

    // --servidor with no URI is an argument error.
    s = herramienta({QStringLiteral("--servidor")});
    EXPECT_EQ(s.codigo, 2);
    // --clave given without its value is likewise an argument error.
    s = herramienta({QStringLiteral("--servidor"), uri, QStringLiteral("--clave")});
    EXPECT_EQ(s.codigo, 2);
}

}  // namespace
