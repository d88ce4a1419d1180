#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QDir>
#include <QSettings>
#include <QUrl>

#include "platform/Configuracion.h"
#include "shell/Ayuda.h"

namespace orve {
namespace {

// Catches the URLs MostrarAyuda hands to the desktop.
class AbridorDeAyuda : public QObject {
    Q_OBJECT
  public:
    AbridorDeAyuda() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "abrir"); }
    ~AbridorDeAyuda() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QList<QUrl> abiertas;
  public slots:
    void abrir(const QUrl& url) { abiertas.push_back(url); }
};

void configurarAyuda(const QString& archivo) {
    QSettings settings(Configuracion::archivo(), QSettings::IniFormat);
    if (archivo.isEmpty())
        settings.remove(QStringLiteral("ayuda/archivo"));
    else
        settings.setValue(QStringLiteral("ayuda/archivo"), archivo);
}

TEST(MostrarAyudaTest, OpensTheConfiguredHelpFile) {
    AbridorDeAyuda abridor;
    const QString archivo = QDir::temp().filePath(QStringLiteral("ayuda orve.html"));
    configurarAyuda(archivo);
    MostrarAyuda(680);
    configurarAyuda(QString());
    ASSERT_EQ(abridor.abiertas.size(), 1);
    EXPECT_EQ(abridor.abiertas.front().toLocalFile(), archivo);
}

TEST(MostrarAyudaTest, DoesNothingWithoutAHelpFile) {
    AbridorDeAyuda abridor;
    configurarAyuda(QString());
    MostrarAyuda(680);
    EXPECT_TRUE(abridor.abiertas.isEmpty());
}

}  // namespace
}  // namespace orve

#include "AyudaTest.moc"
