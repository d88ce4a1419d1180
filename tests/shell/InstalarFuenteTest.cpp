// The barcode font installer over a temporary fonts folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "shell/vqInstalarFuente.h"

namespace orve {
namespace {

// The font the build produces; each test copies it into its own program folder, so installs and
// removals never change the built file.
const QString kFuenteConstruida = QStringLiteral(ORVE_TEST_BIN_DIR "/i2of5txt.ttf");

// Gives every test two fresh temporary folders: programa_ stands for the folder beside the
// executable and fuentes_ holds the fonts folder in its "fonts" subfolder. Both are deleted when
// the test ends.
class InstalarFuente : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fatal assertion in SetUp stops the test body from running, so no install is attempted
        // against a missing folder or a missing font.
        ASSERT_TRUE(programa_.isValid() && fuentes_.isValid());
        ASSERT_TRUE(QFile::copy(kFuenteConstruida, programa_.filePath("i2of5txt.ttf")));
    }
    // The fixture never creates this subfolder. The first test expects the copy inside it after
    // Instalar, so the installer has to create it.
    QString carpetaFuentes() const { return fuentes_.path() + QStringLiteral("/fonts"); }
    // Sets up an installer as the program does: the fonts folder goes to the constructor, and the
    // file name and source folder are set afterwards. Each call returns a separate instance.
    vqInstalarFuente instalador(const QString& fichero = QStringLiteral("i2of5txt.ttf")) {
        vqInstalarFuente v(carpetaFuentes());
        v.setFicheroTTF(fichero);
        v.setPathTTF(programa_.path());
        return v;
    }
    // Clean-up for tests that registered the font. It passes false, so the copy is kept, and it
    // swallows ErrorInstalarFuente, which Desinstalar throws for a font that is not registered, so
    // clean-up never fails a test.
    void desinstalarSiQueda() {
        try {
            instalador().Desinstalar(false);
        } catch (const ErrorInstalarFuente&) {
        }
    }

    QTemporaryDir programa_;
    QTemporaryDir fuentes_;
};

// The working directory is recorded before the install and compared afterwards, so an installer
// that changed into the fonts folder would fail here.
TEST_F(InstalarFuente, CopiaYRegistraLaFuenteSinCambiarLaCarpetaActual) {
    const QString actual = QDir::currentPath();
    vqInstalarFuente v = instalador();
    // The folder reported is the one given to the constructor, not a system location.
    EXPECT_EQ(v.DirectorioFuentesSistema(), carpetaFuentes());
    // Instalar reports failure through its returned optional; an empty optional means the copy and
    // the registration both succeeded.
    EXPECT_FALSE(v.Instalar().has_value());
    EXPECT_TRUE(QFile::exists(carpetaFuentes() + "/i2of5txt.ttf"));
    EXPECT_TRUE(QFontDatabase::families().contains(QStringLiteral("I2OF5TXT")));
    EXPECT_EQ(QDir::currentPath(), actual);

    // A second start replaces the copy and registers again.
    EXPECT_FALSE(instalador().Instalar().has_value());
    EXPECT_TRUE(QFontDatabase::families().contains(QStringLiteral("I2OF5TXT")));

    // Passing true asks Desinstalar to delete the copied file as well as unregister it, which the
    // next expectation checks.
    bool borrar = true;
    instalador().Desinstalar(borrar);
    EXPECT_FALSE(QFile::exists(carpetaFuentes() + "/i2of5txt.ttf"));
}

TEST_F(InstalarFuente, UnaCopiaQueFallaNoImpideElRegistro) {
    // An older copy is in place and the new one cannot be written (its temporary name is taken
    // by a folder): the older copy is registered.
    ASSERT_TRUE(QDir().mkpath(carpetaFuentes() + "/i2of5txt.ttf.nuevo"));
    // The older copy must be a real font, since the registration that follows uses it in place of
    // the new copy that could not be written.
    ASSERT_TRUE(QFile::copy(kFuenteConstruida, carpetaFuentes() + "/i2of5txt.ttf"));
    EXPECT_FALSE(instalador().Instalar().has_value());
    EXPECT_TRUE(QFontDatabase::families().contains(QStringLiteral("I2OF5TXT")));
    desinstalarSiQueda();
}

// Each case fails a different check in Instalar. The error must come back as the optional's value,
// never as an exception, and no case may leave a copy in the fonts folder.
TEST_F(InstalarFuente, LosErroresDeInstalarSonSuResultadoNuncaUnaExcepcion) {
    const struct {
        const char* fichero;
        const char* path;
        std::uint32_t numero;
        QString descripcion;
    } casos[] = {
        {"", "", 0x80040003, "No se ha introducido el nombre del fichero que contiene la fuente."},
        {"i2of5txt.ttf", nullptr, 0x80040004,
         "No se ha introducido el path del fichero que contiene la fuente."},
        {"i2of5txt.ttf", "", 0x80040004,
         "No se ha introducido el path del fichero que contiene la fuente."},
        {"otra.ttf", "/no/existe", 0x80040005,
         "No se ha podido encontrar el fichero /no/existe/otra.ttf."},
    };
    for (const auto& caso : casos) {
        vqInstalarFuente v(carpetaFuentes());
        v.setFicheroTTF(QString::fromUtf8(caso.fichero));
        // A null path skips setPathTTF, covering the never-set state; the empty string covers the
        // set-but-empty state. Both give the same error.
        if (caso.path) v.setPathTTF(QString::fromUtf8(caso.path));
        const auto error = v.Instalar();
        ASSERT_TRUE(error.has_value()) << caso.fichero;
        EXPECT_EQ(error->numero(), caso.numero);
        EXPECT_EQ(error->descripcion(), caso.descripcion);
    }
    EXPECT_FALSE(QFile::exists(carpetaFuentes() + "/i2of5txt.ttf"));
}

TEST_F(InstalarFuente, UnFicheroQueNoEsFuenteNoSeRegistra) {
    QFile falso(programa_.filePath("falso.ttf"));
    ASSERT_TRUE(falso.open(QIODevice::WriteOnly));
    falso.write("no es una fuente");
    falso.close();
    // The text file passes the existence check because it has the expected name, and fails only
    // when the font is registered.
    const auto error = instalador(QStringLiteral("falso.ttf")).Instalar();
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->numero(), 0x80040006u);
    EXPECT_EQ(error->descripcion(), "Error ejecutando AddFontResource.");
}

// PathTTF trims spaces and adds one trailing "/": "  /opt/orve  " becomes "/opt/orve/", a path
// already ending in "/" is kept as it is, and an empty path becomes "/". FicheroTTF is trimmed the
// same way but gets no separator.
TEST_F(InstalarFuente, PropiedadesRecortanYTerminanEnSeparador) {
    vqInstalarFuente v(carpetaFuentes());
    v.setPathTTF(QStringLiteral("  /opt/orve  "));
    EXPECT_EQ(v.PathTTF(), "/opt/orve/");
    v.setPathTTF(QStringLiteral("/opt/orve/"));
    EXPECT_EQ(v.PathTTF(), "/opt/orve/");
    v.setPathTTF(QString());
    EXPECT_EQ(v.PathTTF(), "/");
    v.setFicheroTTF(QStringLiteral("  i2of5txt.ttf "));
    EXPECT_EQ(v.FicheroTTF(), "i2of5txt.ttf");
}

// Unlike Instalar, the constructor reports an unusable fonts folder by throwing.
TEST_F(InstalarFuente, SinCarpetaDeFuentesLaCreacionFallaConElError1) {
    try {
        // Braces are needed here: with parentheses, the line would declare a function instead of
        // an object.
        vqInstalarFuente v{QString()};
        FAIL() << "created without a fonts folder";
    } catch (const ErrorInstalarFuente& e) {
        EXPECT_EQ(e.numero(), 0x80040001u);
        EXPECT_EQ(e.descripcion(),
                  "No se ha podido determinar el directorio de fuentes del sistema.");
    }
}

// Desinstalar reports errors by throwing. Without a file name it gives the same number as
// Instalar's empty-name case.
TEST_F(InstalarFuente, DesinstalarInformaSusErrores) {
    vqInstalarFuente sinNombre(carpetaFuentes());
    try {
        sinNombre.Desinstalar(false);
        FAIL();
    } catch (const ErrorInstalarFuente& e) {
        EXPECT_EQ(e.numero(), 0x80040003u);
    }
    try {
        // Desinstalar refuses a font that was never registered, even when asked to delete the
        // file.
        instalador(QStringLiteral("noregistrada.ttf")).Desinstalar(true);
        FAIL();
    } catch (const ErrorInstalarFuente& e) {
        EXPECT_EQ(e.numero(), 0x80040008u);
        EXPECT_EQ(e.descripcion(), "No se ha podido desinstalar la fuente noregistrada.ttf");
    }
}

// What the main window runs at load: a missing font or fonts folder is swallowed.
TEST_F(InstalarFuente, LaEntradaDeLaVentanaPrincipalNuncaFalla) {
    // An empty program folder has no font to copy.
    QTemporaryDir vacia;
    EXPECT_NO_THROW(InstalarFuenteCodigoBarras(vacia.path(), carpetaFuentes()));
    EXPECT_FALSE(QFile::exists(carpetaFuentes() + "/i2of5txt.ttf"));
    // An empty fonts folder would make the constructor throw; the entry point must absorb that.
    EXPECT_NO_THROW(InstalarFuenteCodigoBarras(programa_.path(), QString()));

    InstalarFuenteCodigoBarras(programa_.path(), carpetaFuentes());
    EXPECT_TRUE(QFile::exists(carpetaFuentes() + "/i2of5txt.ttf"));
    desinstalarSiQueda();
}

}  // namespace
}  // namespace orve

namespace orve {
namespace {

// At a start the font comes from beside the executable into the user's fonts folder (the test
// main points XDG_DATA_HOME at a temporary folder), and Qt then resolves its family.
TEST(InstalarFuenteAlIniciar, DejaLaFuenteEnLaCarpetaDelUsuarioYResuelveSuFamilia) {
    // The expected destination: the "fonts" folder under the generic data location, which the next
    // assertion ties to the test's temporary XDG_DATA_HOME.
    const QString carpeta =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/fonts";
    ASSERT_TRUE(carpeta.startsWith(qEnvironmentVariable("XDG_DATA_HOME")));
    InstalarFuenteCodigoBarras();
    EXPECT_TRUE(QFile::exists(carpeta + "/i2of5txt.ttf"));
    // QFontInfo reports the family that was actually matched, so this equality shows the installed
    // font is found and not a fallback.
    EXPECT_EQ(QFontInfo(QFont(QStringLiteral("I2OF5TXT"))).family(), "I2OF5TXT");
}

}  // namespace
}  // namespace orve
