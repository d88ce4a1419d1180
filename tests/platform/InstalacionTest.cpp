// Where the program reads and writes, run from the build tree or installed, and the key of the
// user's own an installed program makes.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>

#include "platform/Configuracion.h"
#include "platform/Instalacion.h"
#include "support/Instalado.h"

namespace orve {
namespace {

// Read and write for the owner; the calculator cases add execute to it.
constexpr QFileDevice::Permissions kSoloUsuario = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

void borrarConfiguracion() {
    // Removes the settings file so the key tests start with no stored key.
    QFile::remove(Configuracion::archivo());
}

TEST(Instalacion, DesdeElArbolDeCompilacionTodoEstaJuntoAlPrograma) {
    // Run from the build tree, the resources, the working folder and the default database all sit
    // in the test binaries' folder.
    const QString bin = QStringLiteral(ORVE_TEST_BIN_DIR);
    EXPECT_FALSE(Instalacion::instalado());
    EXPECT_EQ(Instalacion::carpetaRecursos(), bin);
    EXPECT_EQ(Instalacion::carpetaDeTrabajo(), bin);
    EXPECT_EQ(Instalacion::basePorDefecto(), bin + QStringLiteral("/impuest.db"));
}

TEST(Instalacion, InstaladoLeeDeShareYEscribeEnLaCarpetaDeDatosDelUsuario) {
    // ComoInstalado lays out an installed tree for its scope; resources then come from its share
    // folder, and user data goes under XDG_DATA_HOME.
    test::ComoInstalado instalado;
    EXPECT_TRUE(Instalacion::instalado());
    EXPECT_EQ(Instalacion::carpetaRecursos(), QDir::cleanPath(instalado.share()));
    const QString datos = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/orve-tambrilo");
    EXPECT_EQ(Instalacion::carpetaDatosUsuario(), datos);
    EXPECT_EQ(Instalacion::carpetaDeTrabajo(), datos);
    EXPECT_EQ(Instalacion::basePorDefecto(), datos + QStringLiteral("/impuest.db"));
    // A share folder that is a plain file does not count.
    QDir(instalado.share()).removeRecursively();
    QFile archivo(instalado.share());
    ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
    EXPECT_FALSE(Instalacion::instalado());
}

TEST(Instalacion, LaCarpetaDeDatosQuedaSoloParaElUsuario) {
    // Removed first so prepararCarpetaDatosUsuario has to create it.
    QDir(Instalacion::carpetaDatosUsuario()).removeRecursively();
    ASSERT_TRUE(Instalacion::prepararCarpetaDatosUsuario());
    // The 0x0777 mask keeps the user, group and other bits; 0x0700 is read, write and execute for
    // the user only.
    EXPECT_EQ(QFile::permissions(Instalacion::carpetaDatosUsuario()) & 0x0777,
              QFileDevice::Permissions(0x0700));
    // One that was open to others is closed.
    QFile::setPermissions(Instalacion::carpetaDatosUsuario(), QFileDevice::Permissions(0x7755));
    ASSERT_TRUE(Instalacion::prepararCarpetaDatosUsuario());
    EXPECT_EQ(QFile::permissions(Instalacion::carpetaDatosUsuario()) & 0x0777,
              QFileDevice::Permissions(0x0700));
}

TEST(ClavePropia, InstaladoSinClaveCreaUnaAleatoriaSoloLegibleParaElUsuario) {
    test::ComoInstalado instalado;
    test::SinVariable sinClave("ORVE_DB_KEY");
    borrarConfiguracion();
    {
        // Another value of the file stays.
        QSettings previo(Configuracion::archivo(), QSettings::IniFormat);
        // A value written before the key must survive the key's write, as copiasDiarias shows
        // below.
        previo.setValue(QStringLiteral("copias/diarias"), 3);
    }
    // The file is made readable by group and others beforehand, to show that writing the key
    // narrows it to 0600.
    QFile::setPermissions(Configuracion::archivo(), QFileDevice::Permissions(0x6644));
    // Returns true only when it made a key; the second call below gives false and keeps the same
    // key.
    ASSERT_TRUE(Instalacion::crearClavePropiaSiFalta());
    const QString clave = Configuracion::claveBase();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{64}$")).match(clave).hasMatch())
        << clave.toStdString();
    EXPECT_EQ(QFile::permissions(Configuracion::archivo()) & 0x0777,
              QFileDevice::Permissions(0x0600));
    EXPECT_EQ(Configuracion::copiasDiarias(), 3);
    // Made once: the next start keeps it.
    EXPECT_FALSE(Instalacion::crearClavePropiaSiFalta());
    EXPECT_EQ(Configuracion::claveBase(), clave);
    // Another user's first start makes another key.
    borrarConfiguracion();
    ASSERT_TRUE(Instalacion::crearClavePropiaSiFalta());
    // A fresh settings file gets a different key, so the key is not a fixed value.
    EXPECT_NE(Configuracion::claveBase(), clave);
    borrarConfiguracion();
}

TEST(ClavePropia, NoSeCreaDesdeElArbolNiConUnaClaveConfigurada) {
    borrarConfiguracion();
    {
        test::SinVariable sinClave("ORVE_DB_KEY");
        // The build tree keeps the documented default key.
        EXPECT_FALSE(Instalacion::crearClavePropiaSiFalta());
        EXPECT_FALSE(QFile::exists(Configuracion::archivo()));
        EXPECT_EQ(Configuracion::claveBase(), QStringLiteral("orve-tambrilo"));
        test::ComoInstalado instalado;
        // A key already in the file is kept as it stands.
        QSettings(Configuracion::archivo(), QSettings::IniFormat)
            .setValue(QStringLiteral("database/key"), QStringLiteral("la del usuario"));
        EXPECT_FALSE(Instalacion::crearClavePropiaSiFalta());
        EXPECT_EQ(Configuracion::claveBase(), QStringLiteral("la del usuario"));
        borrarConfiguracion();
    }
    // Outside the inner SinVariable scope ORVE_DB_KEY is set again, and a key configured that way
    // also stops creation and writing of the file.
    test::ComoInstalado instalado;  // the environment's key (the test main's) is configured
    EXPECT_FALSE(Instalacion::crearClavePropiaSiFalta());
    EXPECT_FALSE(QFile::exists(Configuracion::archivo()));
}

TEST(Calculadora, LaPrimeraQueEsUnEjecutable) {
    QTemporaryDir dir;
    auto crear = [&dir](const char* nombre, QFileDevice::Permissions permisos) {
        const QString ruta = dir.filePath(QString::fromUtf8(nombre));
        QFile f(ruta);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        QFile::setPermissions(ruta, permisos);
        return ruta;
    };
    // Missing paths, files without execute and directories are skipped. The first remaining
    // candidate in list order wins, even with another executable after it: {otra, ejecutable}
    // gives otra.
    const QString sinPermiso = crear("texto", kSoloUsuario);
    const QString ejecutable = crear("calc", kSoloUsuario | QFileDevice::ExeOwner);
    const QString otra = crear("otra", kSoloUsuario | QFileDevice::ExeOwner);
    const QString carpeta = dir.filePath(QStringLiteral("carpeta"));
    QDir().mkpath(carpeta);
    const struct {
        QStringList candidatas;
        QString elegida;
    } casos[] = {
        {{}, {}},
        {{dir.filePath(QStringLiteral("falta")), sinPermiso, carpeta}, {}},
        {{dir.filePath(QStringLiteral("falta")), sinPermiso, carpeta, ejecutable, otra},
         ejecutable},
        {{otra, ejecutable}, otra},
    };
    for (const auto& c : casos)
        EXPECT_EQ(Instalacion::primeraEjecutable(c.candidatas), c.elegida)
            << c.candidatas.join(QLatin1Char(' ')).toStdString();
    // Every listed candidate is a path under /usr/bin/.
    for (const QString& ruta : Instalacion::calculadorasDebian())
        EXPECT_TRUE(ruta.startsWith(QStringLiteral("/usr/bin/"))) << ruta.toStdString();
}

}  // namespace
}  // namespace orve
