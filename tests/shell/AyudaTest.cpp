/*
 * Checks how MostrarAyuda picks the page to open. A help file set under "ayuda/archivo" in the
 * program's settings file is opened as it is. Without one, the guide page for the context is
 * opened, either from the build tree or from the installed share folder. With neither, nothing
 * opens. Each test reads the URLs that MostrarAyuda opened from the `abiertas` list of a
 * test::AbridorDeAyuda.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QUrl>

#include "platform/Configuracion.h"
#include "shell/Ayuda.h"
#include "support/AbridorDeAyuda.h"
#include "support/Instalado.h"

namespace orve {
namespace {

using test::AbridorDeAyuda;

// Writes to the same settings file that Configuracion::archivo() names. An empty name removes the
// key rather than storing an empty value, so MostrarAyuda falls back to the guide.
void configurarAyuda(const QString& archivo) {
    QSettings settings(Configuracion::archivo(), QSettings::IniFormat);
    if (archivo.isEmpty())
        settings.remove(QStringLiteral("ayuda/archivo"));
    else
        settings.setValue(QStringLiteral("ayuda/archivo"), archivo);
}

TEST(MostrarAyudaTest, OpensTheConfiguredHelpFile) {
    AbridorDeAyuda abridor;
    // The file is never created; only the configured path, which holds a space, is compared with
    // the opened URL's local file.
    const QString archivo = QDir::temp().filePath(QStringLiteral("ayuda orve.html"));
    configurarAyuda(archivo);
    MostrarAyuda(680);
    // The setting is cleared before the assertions, so a failing ASSERT cannot return early and
    // leave the help file configured for later tests.
    configurarAyuda(QString());
    ASSERT_EQ(abridor.abiertas.size(), 1);
    EXPECT_EQ(abridor.abiertas.front().toLocalFile(), archivo);
}

// Without a help file of the user's, each context opens the guide's page that leads to its
// section: the build tree's guide beside the executable, the installed one in the program's
// shared folder.
TEST(MostrarAyudaTest, EachContextOpensTheGuideAtItsSection) {
    // Each case pairs a help context with the guide page expected for it. Context 4242 has no
    // section of its own and expects index.html.
    const struct {
        int contexto;
        const char* pagina;
    } casos[] = {{680, "seccion-borrar-contribuyente.html"},
                 {1000, "seccion-elegir-actividad.html"},
                 {kContextoAyudaCP01, "seccion-cp01.html"},
                 {4242, "index.html"}};
    configurarAyuda(QString());
    for (const auto& c : casos) {
        SCOPED_TRACE(c.contexto);
        // A fresh recorder for each case, so the size check counts only this context's opening.
        AbridorDeAyuda abridor;
        MostrarAyuda(c.contexto);
        ASSERT_EQ(abridor.abiertas.size(), 1);
        EXPECT_EQ(abridor.abiertas.front().toLocalFile(),
                  QStringLiteral(ORVE_TEST_BIN_DIR "/guia/") + QLatin1String(c.pagina));
    }
    // Under ComoInstalado the page is expected in instalado.share() instead of the build tree, so
    // an empty page is created there first.
    test::ComoInstalado instalado;
    QDir().mkpath(instalado.share() + QStringLiteral("/guia"));
    QFile pagina(instalado.share() + QStringLiteral("/guia/seccion-cp01.html"));
    ASSERT_TRUE(pagina.open(QIODevice::WriteOnly));
    pagina.close();
    AbridorDeAyuda abridor;
    MostrarAyuda(kContextoAyudaCP01);
    ASSERT_EQ(abridor.abiertas.size(), 1);
    EXPECT_EQ(abridor.abiertas.front().toLocalFile(), pagina.fileName());
}

// Nothing is created under instalado.share() and no help file is set, so no URL may be opened.
TEST(MostrarAyudaTest, DoesNothingWithoutAGuide) {
    test::ComoInstalado instalado;  // installed without its guide
    AbridorDeAyuda abridor;
    configurarAyuda(QString());
    MostrarAyuda(680);
    EXPECT_TRUE(abridor.abiertas.isEmpty());
}

}  // namespace
}  // namespace orve
