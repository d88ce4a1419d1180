// The user's guide as the build makes it: the sections the help contexts open, the pictures it
// shows, and every message of the program explained in it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "shell/Ayuda.h"
#include "support/Harness.h"

namespace orve {
namespace {

const QString kGuia = QStringLiteral(ORVE_TEST_BIN_DIR "/guia");

QString leer(const QString& ruta) {
    return QString::fromUtf8(test::contenidoArchivo(ruta));
}

// Blanks and line ends as one space, a mnemonic's "&" dropped: how a text reads on screen and in
// the guide's paragraphs.
QString normalizado(QString texto) {
    texto.remove(QRegularExpression(QStringLiteral("&(?=\\w)")));
    return texto.simplified();
}

// The texts of the `msg` namespaces of a catalogue header: each constant's string literals
// joined, its escapes undone.
QStringList mensajesDelCatalogo(const QString& archivo) {
    const QString fuente = leer(QStringLiteral(ORVE_SOURCE_DIR "/") + archivo);
    EXPECT_FALSE(fuente.isEmpty()) << archivo.toStdString();
    QStringList mensajes;
    const QRegularExpression espacio(
        QStringLiteral(R"re(namespace orve::[\w:]+::msg \{(.*?)\}  // namespace)re"),
        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpression constante(QStringLiteral(
        R"re(inline const QString \w+\s*=\s*((?:\s*QStringLiteral\((?:\s*"(?:[^"\\]|\\.)*")+\s*\))+)\s*;)re"));
    const QRegularExpression literal(QStringLiteral(R"re("((?:[^"\\]|\\.)*)")re"));
    for (const auto& e : espacio.globalMatch(fuente)) {
        for (const auto& c : constante.globalMatch(e.captured(1))) {
            QString texto;
            for (const auto& l : literal.globalMatch(c.captured(1))) texto += l.captured(1);
            texto.replace(QStringLiteral("\\r"), QStringLiteral("\r"))
                .replace(QStringLiteral("\\n"), QStringLiteral("\n"))
                .replace(QStringLiteral("\\\""), QStringLiteral("\""))
                .replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
            mensajes << texto;
        }
    }
    return mensajes;
}

TEST(GuiaDelUsuario, CadaContextoDeAyudaLlevaASuSeccion) {
    const QString indice = leer(kGuia + QStringLiteral("/index.html"));
    ASSERT_FALSE(indice.isEmpty()) << "the guide was not built";
    for (const int contexto : {680, 1000, kContextoAyudaCP01}) {
        SCOPED_TRACE(contexto);
        const QString seccion = SeccionAyuda(contexto);
        ASSERT_FALSE(seccion.isEmpty());
        EXPECT_TRUE(indice.contains(QStringLiteral("id=\"%1\"").arg(seccion)));
        const QString pagina = leer(kGuia + QStringLiteral("/seccion-%1.html").arg(seccion));
        EXPECT_TRUE(pagina.contains(QStringLiteral("url=index.html#%1\"").arg(seccion)))
            << pagina.toStdString();
    }
}

TEST(GuiaDelUsuario, CadaImagenQueMuestraEstaASuLado) {
    const QString indice = leer(kGuia + QStringLiteral("/index.html"));
    const QRegularExpression imagen(QStringLiteral(R"re(<img [^>]*src="([^"]+)")re"));
    QStringList vistas;
    for (const auto& m : imagen.globalMatch(indice)) vistas << m.captured(1);
    // The screenshots of the main window, the three tabs, the withholdings and the printed page.
    EXPECT_GE(vistas.size(), 6);
    for (const QString& v : vistas) {
        EXPECT_FALSE(v.contains(QLatin1Char('/'))) << v.toStdString();
        EXPECT_TRUE(QFileInfo(kGuia + QLatin1Char('/') + v).isFile()) << v.toStdString();
    }
}

// Every message the program can show is explained in the guide's text, in the words the program
// uses (the values put into a message, such as a path or a period, left out).
TEST(GuiaDelUsuario, ExplicaCadaMensajeDelPrograma) {
    const QString guia = normalizado(leer(QStringLiteral(ORVE_SOURCE_DIR "/docs/guia.md")));
    ASSERT_FALSE(guia.isEmpty());
    QStringList mensajes;
    for (const char* catalogo : {"src/return_core/Mensajes.h", "src/registration/MensajesCP01.h",
                                 "src/withholdings/MensajesRetenciones.h"}) {
        const QStringList delCatalogo = mensajesDelCatalogo(QString::fromUtf8(catalogo));
        EXPECT_GE(delCatalogo.size(), 30) << catalogo;  // the reading of the header works
        mensajes << delCatalogo;
    }
    // The start, the login and the main window.
    mensajes << QStringLiteral("Base Incorrecta") << QStringLiteral("Usuario Incorrecto")
             << QStringLiteral("Contraseña Incorrecta")
             << QStringLiteral("La base de datos está en uso por otra copia del programa.")
             << QStringLiteral(
                    "La base de datos es de solo lectura: el programa no puede "
                    "grabar en ese archivo o en su carpeta.")
             << QStringLiteral("No se pudo borrar el contribuyente. No se ha borrado ningún dato.")
             << QStringLiteral("Ocurrió un error inesperado y la operación no se completó.")
             << QStringLiteral(
                    "Se creó la base de datos %1.\n\nPara entrar escriba el usuario %2 "
                    "y la contraseña %3.")
             << QStringLiteral(
                    "No se pudo crear la base de datos en la carpeta de datos del "
                    "usuario. Elija otra base en la ventana de ingreso.")
             << QStringLiteral(
                    "No se pudo guardar la clave de la base de datos en el archivo "
                    "de configuración.");
    const QRegularExpression valor(QStringLiteral("%\\d"));
    for (const QString& m : mensajes)
        for (const QString& parte : m.split(valor, Qt::SkipEmptyParts)) {
            const QString buscada = normalizado(parte);
            if (buscada.isEmpty()) continue;
            EXPECT_TRUE(guia.contains(buscada)) << buscada.toStdString();
        }
}

}  // namespace
}  // namespace orve
