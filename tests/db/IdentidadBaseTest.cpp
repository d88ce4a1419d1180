// Each database's own identity: made when the file is first taken into use, kept while the file
// is the one it was made for (moved, renamed, restored in place), and made anew for a copy of a
// file still present where the identity was last seen.
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>

#include "db/BaseDatos.h"
#include "db/Copias.h"
#include "db/IdentidadBase.h"
#include "db/Semilla.h"
#include "support/Harness.h"

namespace orve {
namespace {

const QString kClave = QString::fromLatin1(test::kClavePrueba);

class Identidad : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    void TearDown() override { EstablecerBaseDatos(nullptr); }
    QString ruta(const QString& nombre) const { return dir.filePath(nombre); }
    // The identity of the file at `r` once it is taken into use (the login's way).
    QString alUsar(const QString& r) {
        EstablecerBaseDatos(AbrirBase(r, kClave));
        const QString identidad = LeerIdentidad(BaseAbierta());
        EstablecerBaseDatos(nullptr);
        return identidad;
    }
    static QString sinUsar(const QString& r) { return LeerIdentidad(*Database::open(r, kClave)); }
    QTemporaryDir dir;
};

// A new file carries none until it is used: copies of one template (as `make run` or the tests
// make them) each get their own.
TEST_F(Identidad, SeHaceAlUsarlaPorPrimeraVezNuncaAlCrearla) {
    const QString plantilla = ruta(QStringLiteral("plantilla.db"));
    CrearBaseNueva(plantilla, kClave);
    EXPECT_EQ(sinUsar(plantilla), QString());
    ASSERT_TRUE(QFile::copy(plantilla, ruta(QStringLiteral("a.db"))));
    ASSERT_TRUE(QFile::copy(plantilla, ruta(QStringLiteral("b.db"))));
    const QString a = alUsar(ruta(QStringLiteral("a.db")));
    const QString b = alUsar(ruta(QStringLiteral("b.db")));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{16}$")).match(a).hasMatch())
        << a.toStdString();
    EXPECT_NE(a, b);
    EXPECT_EQ(alUsar(ruta(QStringLiteral("a.db"))), a) << "kept from one start to the next";
    EXPECT_EQ(sinUsar(plantilla), QString());
}

// What becomes of a used file ("impuest.db") and its identity; `preparar` returns the file then
// opened.
TEST_F(Identidad, LaConservaElMismoArchivoYUnaCopiaTieneOtra) {
    const struct Caso {
        const char* caso;
        std::function<QString(const QString& original)> preparar;
        bool misma;
    } casos[] = {
        {"abierta de nuevo", [](const QString& o) { return o; }, true},
        {"renombrada",
         [&](const QString& o) {
             const QString r = ruta(QStringLiteral("renombrada.db"));
             EXPECT_TRUE(QFile::rename(o, r));
             return r;
         },
         true},
        {"llevada a otra carpeta",
         [&](const QString& o) {
             QDir(dir.path()).mkdir(QStringLiteral("otra"));
             const QString r = ruta(QStringLiteral("otra/impuest.db"));
             EXPECT_TRUE(QFile::rename(o, r));
             return r;
         },
         true},
        {"reemplazada en su lugar por una copia suya (una restauración)",
         [&](const QString& o) {
             const QString r = ruta(QStringLiteral("copia.db"));
             EXPECT_TRUE(QFile::copy(o, r));
             EXPECT_TRUE(QFile::remove(o));
             EXPECT_TRUE(QFile::rename(r, o));
             return o;
         },
         true},
        // Nothing is left where the identity was seen, but this is another file: a copy.
        {"copiada, y borrada la original",
         [&](const QString& o) {
             const QString r = ruta(QStringLiteral("copia.db"));
             EXPECT_TRUE(QFile::copy(o, r));
             EXPECT_TRUE(QFile::remove(o));
             return r;
         },
         false},
        {"otro nombre del mismo archivo (vínculo duro)",
         [&](const QString& o) {
             const QString r = ruta(QStringLiteral("vinculo.db"));
             EXPECT_EQ(::link(QFile::encodeName(o).constData(), QFile::encodeName(r).constData()),
                       0);
             return r;
         },
         true},
        {"copiada junto a la original, que sigue allí",
         [&](const QString& o) {
             const QString r = ruta(QStringLiteral("copia.db"));
             EXPECT_TRUE(QFile::copy(o, r));
             return r;
         },
         false},
        {"copiada con el mismo nombre a otra carpeta",
         [&](const QString& o) {
             QDir(dir.path()).mkdir(QStringLiteral("otra"));
             const QString r = ruta(QStringLiteral("otra/impuest.db"));
             EXPECT_TRUE(QFile::copy(o, r));
             return r;
         },
         false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.caso);
        for (const QString& f : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(ruta(f));
        QDir(ruta(QStringLiteral("otra"))).removeRecursively();
        const QString original = ruta(QStringLiteral("impuest.db"));
        ASSERT_TRUE(QFile::copy(test::plantillaSembrada(), original));
        QFile::setPermissions(original, QFile::ReadOwner | QFile::WriteOwner);
        const QString identidad = alUsar(original);
        const QString abierta = c.preparar(original);
        const QString ahora = alUsar(abierta);
        EXPECT_EQ(ahora == identidad, c.misma)
            << identidad.toStdString() << " " << ahora.toStdString();
        EXPECT_FALSE(ahora.isEmpty());
        // The one that stays where the identity was last seen keeps it.
        if (!c.misma && QFileInfo::exists(original)) {
            EXPECT_EQ(alUsar(original), identidad);
        }
        // Each keeps what it got from then on.
        EXPECT_EQ(alUsar(abierta), ahora);
    }
}

// One file copied to another folder, then the original renamed: nothing stands where the
// identity was seen, and only the renamed file is the one it was seen on. The copy starts a series
// of automatic copies of its own, whichever of the two is opened first.
TEST_F(Identidad, DeUnaCopiaYElOriginalMovidoSoloElMovidoLaConserva) {
    for (const bool copiaPrimero : {true, false}) {
        SCOPED_TRACE(copiaPrimero ? "the copy first" : "the moved one first");
        QDir(ruta(QStringLiteral("f1"))).removeRecursively();
        QDir(ruta(QStringLiteral("f3"))).removeRecursively();
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("f1")));
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("f3")));
        const QString original = ruta(QStringLiteral("f1/impuest.db"));
        const QString copia = ruta(QStringLiteral("f3/impuest.db"));
        const QString movida = ruta(QStringLiteral("f1/viejo.db"));
        ASSERT_TRUE(QFile::copy(test::plantillaSembrada(), original));
        QFile::setPermissions(original, QFile::ReadOwner | QFile::WriteOwner);
        const QString identidad = alUsar(original);
        ASSERT_TRUE(QFile::copy(original, copia));
        ASSERT_TRUE(QFile::rename(original, movida));
        QString deLaCopia, deLaMovida;
        if (copiaPrimero) {
            deLaCopia = alUsar(copia);
            deLaMovida = alUsar(movida);
        } else {
            deLaMovida = alUsar(movida);
            deLaCopia = alUsar(copia);
        }
        EXPECT_EQ(deLaMovida, identidad);
        EXPECT_NE(deLaCopia, identidad);
        EXPECT_FALSE(deLaCopia.isEmpty());
        EXPECT_EQ(alUsar(copia), deLaCopia);
        EXPECT_EQ(alUsar(movida), identidad);
    }
}

// The program's own replacement of the file keeps the database's identity, whatever the copy put
// in its place recorded (here another database's, still in use elsewhere), and records the
// replacing file's inode, so the next start finds the file it was seen on.
TEST_F(Identidad, LaRestauracionConservaLaDeLaBaseYAnotaElArchivoNuevo) {
    const QString base = ruta(QStringLiteral("impuest.db"));
    ASSERT_TRUE(QFile::copy(test::plantillaSembrada(), base));
    QFile::setPermissions(base, QFile::ReadOwner | QFile::WriteOwner);
    const QString identidad = alUsar(base);
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("otra")));
    const QString otra = ruta(QStringLiteral("otra/impuest.db"));
    CrearBaseNueva(otra, kClave);
    const QString deLaOtra = alUsar(otra);
    ASSERT_NE(deLaOtra, identidad);
    {
        copias::Restauracion r(base, otra, kClave, kClave);
        r.aplicar(QDateTime(QDate(2024, 6, 12), QTime(10, 0)));
    }
    {
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(base).constData(), &st), 0);
        auto db = Database::open(base, kClave);
        Statement fila = db->prepare("SELECT Ide_Codigo, Ide_Ruta, Ide_Nodo FROM Identidad");
        ASSERT_TRUE(fila.step());
        EXPECT_EQ(fila.text(0), identidad);
        EXPECT_EQ(fila.text(1), base);
        EXPECT_EQ(fila.integer(2), std::int64_t(st.st_ino));
        EXPECT_FALSE(fila.step()) << "one row";
    }
    EXPECT_EQ(alUsar(base), identidad);
    EXPECT_EQ(alUsar(otra), deLaOtra);
}

// A file of an earlier version gets its identity as it is upgraded on being taken into use.
TEST_F(Identidad, UnaBaseAnteriorLaRecibeAlActualizarse) {
    const QString r = ruta(QStringLiteral("v4.db"));
    CrearBaseNueva(r, kClave, 4);
    EXPECT_EQ(sinUsar(r), QString());
    EXPECT_FALSE(alUsar(r).isEmpty());
}

}  // namespace
}  // namespace orve
