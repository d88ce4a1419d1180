/*
 * Checks the encrypted seeded template and the creation of new databases. The file must not show a
 * plain SQLite header or any seed text, and must open only with its key. Creation must refuse an
 * existing file and leave nothing behind when it fails. The only user is taken from settings and
 * stored as a verifiable hash. The lookup tables, the 949-row nomenclature and its
 * semicolon-separated reader are checked row by row and value by value.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include "db/Clave.h"
#include "db/Columnas.h"
#include "db/Database.h"
#include "db/Semilla.h"
#include "platform/Configuracion.h"
#include "support/Harness.h"

namespace orve {
namespace {

QString clavePrueba() {
    return QString::fromLatin1(test::kClavePrueba);
}

// Returns an empty array when the file cannot be opened, so a later comparison fails instead of
// throwing.
QByteArray leerArchivo(const QString& ruta) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

// ---- The encrypted file ------------------------------------------------------------------

TEST(ArchivoCifrado, HoldsNoReadableHeaderOrSeedText) {
    // The size check makes sure the text searches run over real content and not an empty read.
    const QByteArray bytes = leerArchivo(test::plantillaSembrada());
    ASSERT_GT(bytes.size(), 4096);
    // An unencrypted SQLite file starts with these 16 bytes, the last one a NUL, so the length is
    // passed explicitly.
    EXPECT_NE(bytes.left(16), QByteArray("SQLite format 3\0", 16));
    for (const char* texto : {"VALDORA", "Cultivo de arroz", "REG. GRAL.", "Argentina", "CREATE",
                              "Nomencla", "ADMIN", "argon2"})
        EXPECT_FALSE(bytes.contains(texto)) << texto;
}

TEST(ArchivoCifrado, OpensOnlyWithItsKey) {
    // A wrong key and an empty key must both fail at open, not on the first query.
    EXPECT_THROW(Database::open(test::plantillaSembrada(), QStringLiteral("otra-clave")), DbError);
    EXPECT_THROW(Database::open(test::plantillaSembrada(), QString()), DbError);
    auto db = Database::open(test::plantillaSembrada(), clavePrueba());
    Statement st = db->prepare("SELECT count(*) FROM Provincias WHERE Provincia = 'VALDORA'");
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.integer(0), 1);
}

// ---- Creation ----------------------------------------------------------------------------

TEST(CrearBaseNueva, RefusesAnExistingFileAndLeavesItAlone) {
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("existente.db"));
    {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("datos del usuario");
    }
    // The file's bytes are compared after the throw, so creation must not truncate or rewrite a
    // file that already exists.
    EXPECT_THROW(CrearBaseNueva(ruta, clavePrueba()), DbError);
    EXPECT_EQ(leerArchivo(ruta), QByteArray("datos del usuario"));
}

TEST(CrearBaseNueva, FailureLeavesNoFileBehind) {
    QTemporaryDir dir;
    // The parent folder does not exist, so creation fails. No partial file may remain at the path.
    const QString ruta = dir.filePath(QStringLiteral("no-existe/base.db"));
    EXPECT_THROW(CrearBaseNueva(ruta, clavePrueba()), DbError);
    EXPECT_FALSE(QFile::exists(ruta));
}

// The initial user comes from the settings; its password is stored only as a hash.
TEST(CrearBaseNueva, InitialUserFromSettingsWithHashedPassword) {
    QTemporaryDir config;
    const QByteArray anterior = qgetenv("XDG_CONFIG_HOME");
    // The variable is set before the settings are written and before creation, and restored right
    // after creation. Settings left over from a real configuration therefore cannot affect the
    // created user.
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    {
        QSettings s(Configuracion::archivo(), QSettings::IniFormat);
        s.setValue(QStringLiteral("usuario/nombre"), QStringLiteral("Señora Pérez"));
        s.setValue(QStringLiteral("usuario/clave"), QStringLiteral("Clave Ñ 9"));
    }
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("nueva.db"));
    CrearBaseNueva(ruta, clavePrueba());
    qputenv("XDG_CONFIG_HOME", anterior);

    auto db = Database::open(ruta, clavePrueba());
    Statement st =
        db->prepare(QStringLiteral("SELECT %1, %2 FROM %3")
                        .arg(QString::fromUtf8(col::Usuario), QString::fromUtf8(col::Contrasena),
                             QString::fromUtf8(tabla::Usuario)));
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.text(0), QStringLiteral("Señora Pérez"));
    const QString almacenada = st.text(1);
    // The stored value is recognised as a hash. It verifies against the exact password but not
    // against a version differing only in letter case, here Ñ against ñ.
    EXPECT_TRUE(esHash(almacenada));
    EXPECT_TRUE(verificarClave(almacenada, QStringLiteral("Clave Ñ 9")));
    EXPECT_FALSE(verificarClave(almacenada, QStringLiteral("clave ñ 9")));
    EXPECT_FALSE(st.step()) << "exactly one user row";
}

// ---- Seed contents -----------------------------------------------------------------------

class Semilla : public test::BaseTemporal {
  protected:
    // Collects the first column of every row as text, in the order the query returns them.
    QStringList columna(const QString& sql) {
        QStringList r;
        Statement st = db().prepare(sql);
        while (st.step()) r << st.text(0);
        return r;
    }
};

TEST_F(Semilla, DefaultUserIsTheDocumentedOne) {
    // The seeded template holds exactly one user: the default name with the default password
    // stored as a hash.
    Statement st = db().prepare("SELECT Usuario, Contraseña FROM Usuario");
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.text(0), QString::fromUtf8(Configuracion::kUsuarioPorDefecto));
    EXPECT_TRUE(esHash(st.text(1)));
    EXPECT_TRUE(
        verificarClave(st.text(1), QString::fromUtf8(Configuracion::kClaveUsuarioPorDefecto)));
    EXPECT_FALSE(st.step());
}

TEST_F(Semilla, LookupListsHoldTheFormsDefaultsInTableOrder) {
    struct Caso {
        const char* tabla;
        const char* columna;
        const char* porDefecto;
        const QStringList& semilla;
    };
    const Caso casos[] = {
        {tabla::Cond_Iva, col::CondIva, "REG. GRAL.", SemillaCondIva()},
        {tabla::Provincias, col::Provincia, "VALDORA", SemillaProvincias()},
        {tabla::TipoDoc, col::TipoDoc, "DNI", SemillaTipoDoc()},
        {tabla::Paises, col::Pais, "Argentina", SemillaPaises()},
        {tabla::EstadoCivil, col::EstadoCivil, "Casado", SemillaEstadoCivil()},
        {tabla::Nat_Juridica, col::Nat_Juridica, "Sociedad Anónima", SemillaNatJuridica()},
    };
    for (const Caso& c : casos) {
        // Ordering by rowid compares insertion order with the seed list. The default must appear
        // once. removeDuplicates on a copy must remove nothing, so no value is repeated.
        const QStringList filas =
            columna(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid")
                        .arg(QString::fromUtf8(c.columna), QString::fromUtf8(c.tabla)));
        EXPECT_EQ(filas, c.semilla) << c.tabla;
        EXPECT_EQ(filas.count(QString::fromUtf8(c.porDefecto)), 1) << c.tabla;
        EXPECT_EQ(QStringList(filas).removeDuplicates(), 0) << c.tabla;
    }
    EXPECT_TRUE(columna("SELECT CondIva FROM Cond_Iva").contains(QStringLiteral("REG. SIMP.")));
    // 25 is the 24 jurisdictions plus VALDORA. The country list is only checked for a minimum
    // size.
    EXPECT_EQ(SemillaProvincias().size(), 25);  // the 24 jurisdictions and VALDORA
    EXPECT_GE(SemillaPaises().size(), 50);
}

TEST_F(Semilla, NomenclatureIsCompleteWithTextCodesAndExactRates) {
    // One query counts the rows, the text-typed codes, the six-character codes and the
    // integer-typed rates. All four must equal 949, so every row passes each check.
    Statement n = db().prepare(
        "SELECT count(*), sum(typeof(CODIGO) = 'text'), sum(length(CODIGO) = 6), "
        "sum(typeof(ALICUOTA) = 'integer') FROM Nomencla");
    ASSERT_TRUE(n.step());
    EXPECT_EQ(n.integer(0), 949);
    EXPECT_EQ(n.integer(1), 949);
    EXPECT_EQ(n.integer(2), 949);
    EXPECT_EQ(n.integer(3), 949);

    struct Caso {
        const char* codigo;
        const char* actividad;
        const char* alicuota;
    };
    const Caso casos[] = {
        {"011111", "Cultivo de arroz", "1.5"},
        {"011121", "Cultivo de maíz", "1.5"},
        {"275020", "Fabricación de heladeras, \"freezers\", lavarropas y secarropas", "1.5"},
        {"649910", "Servicios de agentes de mercado abierto \"puros", "7"},
    };
    Statement st = db().prepare("SELECT ACTIVIDAD, ALICUOTA FROM Nomencla WHERE CODIGO = ?1");
    for (const Caso& c : casos) {
        // The same prepared statement serves each case. The reset after stepping lets it run again
        // with the next bound code.
        st.bind(1, c.codigo);
        ASSERT_TRUE(st.step()) << c.codigo;
        EXPECT_EQ(st.text(0), QString::fromUtf8(c.actividad));
        // Rates are stored as integer units of 0.0001, so "1.5" comes back as the Importe 1.5
        // (15000 units). The distinct list below reads those integers as text, from 1.5 (15000) to
        // 10 (100000).
        EXPECT_EQ(st.importe(1), Importe::de(c.alicuota)) << c.codigo;
        st.reset();
    }
    // Every sector rate of the file, and nothing else.
    EXPECT_EQ(
        columna("SELECT DISTINCT ALICUOTA FROM Nomencla ORDER BY 1"),
        (QStringList{"15000", "25000", "30000", "35000", "40000", "45000", "70000", "100000"}));
    // Codes order as text, so the picker's prefix search and order keep leading zeros.
    EXPECT_EQ(columna("SELECT CODIGO FROM Nomencla ORDER BY CODIGO LIMIT 1").value(0),
              QStringLiteral("011111"));
    EXPECT_EQ(columna("SELECT count(*) FROM Nomencla WHERE CODIGO LIKE '01*'").value(0),
              columna("SELECT count(*) FROM Nomencla WHERE substr(CODIGO, 1, 2) = '01'").value(0));
}

// ---- The nomenclature file reader --------------------------------------------------------

TEST(LeerNomenclatura, ReadsQuotesCrLfAndByteOrderMark) {
    // The byte order mark and the header line are skipped, and CRLF ends a line. A quoted field
    // may hold a semicolon and a doubled quote for a literal quote. The trailing empty line yields
    // no row, so two rows result.
    const auto filas = LeerNomenclatura(
        "\xEF\xBB\xBF"
        "CODIGO;ACTIVIDAD;ALICUOTA\r\n"
        "011111;Cultivo de arroz;1.50\r\n"
        "012345;\"Venta; al \"\"por\"\" mayor\";10.00\r\n"
        "\r\n");
    ASSERT_EQ(filas.size(), 2u);
    EXPECT_EQ(filas[0].codigo, QStringLiteral("011111"));
    EXPECT_EQ(filas[0].alicuota, Importe::de("1.5"));
    EXPECT_EQ(filas[1].actividad, QStringLiteral("Venta; al \"por\" mayor"));
    // "10.00" reads as the whole amount 10.
    EXPECT_EQ(filas[1].alicuota, Importe::entero(10));
}

TEST(LeerNomenclatura, RefusesMalformedLines) {
    const char* malas[] = {
        "CODIGO;ACTIVIDAD;ALICUOTA\n01A111;Algo;1.50\n",    // code not digits
        "CODIGO;ACTIVIDAD;ALICUOTA\n011111;Algo;uno\n",     // rate not a number
        "CODIGO;ACTIVIDAD;ALICUOTA\n011111;Algo\n",         // missing field
        "CODIGO;ACTIVIDAD;ALICUOTA\n011111;\"Algo;1.50\n",  // open quote
        "CODIGO;ACTIVIDAD;ALICUOTA\n;Algo;1.50\n",          // empty code
    };
    // Each malformed line must make the whole read throw rather than be skipped.
    for (const char* csv : malas) EXPECT_THROW(LeerNomenclatura(csv), std::runtime_error) << csv;
}

TEST(LeerNomenclatura, EmbeddedFileHasEveryActivity) {
    // The embedded file must produce the same 949 rows the seeded table holds.
    EXPECT_EQ(LeerNomenclatura(NomenclaturaIncorporada()).size(), 949u);
}

}  // namespace
}  // namespace orve
