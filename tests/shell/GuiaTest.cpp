// The user's guide as the build makes it: the sections the help contexts open, the pictures it
// shows, and every message of the program explained in it.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTabBar>

#include "monthly_return/FormularioAbierto.h"
#include "monthly_return/frmIBG001.h"
#include "monthly_return/frmSituacionPeriodo.h"
#include "monthly_return/frm_IBG001_Elegir.h"
#include "registration/Frm_CP01_Fisica.h"
#include "registration/Frm_CP01_Juridica.h"
#include "registration/ModifAct.h"
#include "shell/Arranque.h"
#include "shell/Ayuda.h"
#include "shell/Frm_Id_Contrib.h"
#include "shell/Frm_Principal.h"
#include "shell/frmContrasena.h"
#include "shell/frmlogin.h"
#include "support/Harness.h"
#include "withholdings/frmRetenciones.h"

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

// ---- what the guide quotes ------------------------------------------------------------------

// The captions a window shows the user: its buttons, its menus and their items, its tabs
// (an item's shortcut left out).
QStringList rotulosDe(const QWidget& ventana) {
    QStringList rotulos;
    for (const QAbstractButton* b : ventana.findChildren<QAbstractButton*>()) rotulos << b->text();
    for (const QTabBar* solapas : ventana.findChildren<QTabBar*>())
        for (int i = 0; i < solapas->count(); ++i) rotulos << solapas->tabText(i);
    for (const QMenu* menu : ventana.findChildren<QMenu*>()) rotulos << menu->title();
    for (const QAction* a : ventana.findChildren<QAction*>()) rotulos << a->text();
    for (QString& r : rotulos) r = normalizado(r.section(QLatin1Char('\t'), 0, 0));
    return rotulos;
}

// Every string literal of the program's sources and resources, adjacent pieces joined, escapes
// undone, as the guide would quote it: blanks simplified, a mnemonic's "&" dropped, each value
// put into it ("%1") read as "…".
QStringList textosDelPrograma() {
    const QRegularExpression cadena(
        QStringLiteral(R"re("((?:[^"\\\n]|\\.)*)"((?:\s*"(?:[^"\\\n]|\\.)*")*))re"));
    const QRegularExpression pieza(QStringLiteral(R"re("((?:[^"\\]|\\.)*)")re"));
    const QRegularExpression valor(QStringLiteral("%\\d"));
    QStringList textos;
    for (const char* carpeta : {"src", "resources"}) {
        QDirIterator archivos(QStringLiteral(ORVE_SOURCE_DIR "/") + QString::fromLatin1(carpeta),
                              {QStringLiteral("*.cpp"), QStringLiteral("*.h"),
                               QStringLiteral("*.json"), QStringLiteral("*.py")},
                              QDir::Files, QDirIterator::Subdirectories);
        while (archivos.hasNext()) {
            const QString fuente = leer(archivos.next());
            for (const auto& m : cadena.globalMatch(fuente)) {
                QString texto;
                for (const auto& p : pieza.globalMatch(m.captured(0))) texto += p.captured(1);
                texto.replace(QStringLiteral("\\r"), QStringLiteral("\r"))
                    .replace(QStringLiteral("\\n"), QStringLiteral("\n"))
                    .replace(QStringLiteral("\\\""), QStringLiteral("\""))
                    .replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
                texto.replace(valor, QStringLiteral("…"));
                textos << normalizado(texto);
            }
        }
    }
    return textos;
}

// A quoted text of the guide stands for a program's text when it is that text, a "…" of the
// guide standing for any value put into it.
bool mismoTexto(const QString& citado, const QString& delPrograma) {
    QStringList partes;
    for (const QString& p : citado.split(QStringLiteral("…")))
        partes << QRegularExpression::escape(p.trimmed());
    const QRegularExpression patron(
        QStringLiteral("^") + partes.join(QStringLiteral(".*")) + QStringLiteral("$"),
        QRegularExpression::DotMatchesEverythingOption);
    return patron.match(delPrograma).hasMatch();
}

// Every text the guide quotes is one the user meets: the caption of a button, a menu item or a
// tab of a window the guide describes, or a text of the program's sources and resources (a
// message, a title, a word shown in a list). A name of a button that does not exist fails here.
class GuiaYVentanas : public test::FormularioDePrueba {};

TEST_F(GuiaYVentanas, CadaTextoCitadoEstaEnElPrograma) {
    QStringList rotulos;
    {
        Frm_Principal principal;
        frmlogin login;
        Frm_Id_Contrib identificacion;
        frmContraseña contrasena;
        Frm_CP01_Fisica fisica;
        Frm_CP01_Juridica juridica;
        frm_IBG001_Elegir lista;
        frmIBG001 declaracion;
        frmSituacionPeriodo situacion;
        frmRetenciones retenciones(retenciones::Tipo::Retencion,
                                   {0, QString::fromLatin1(test::kCuitDePrueba),
                                    QStringLiteral("2024"), QStringLiteral("05")});
        // The program's questions, with Qt's buttons in Spanish as the program shows them.
        CargarTraduccionQt();
        QMessageBox pregunta;
        pregunta.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok |
                                    QMessageBox::Cancel);
        for (const QWidget* w : std::initializer_list<const QWidget*>{
                 &principal, &login, &identificacion, &contrasena, &fisica, &juridica,
                 &ModifAct::instancia(), &lista, &declaracion, &situacion, &retenciones, &pregunta})
            rotulos << rotulosDe(*w);
    }
    EXPECT_TRUE(rotulos.contains(QStringLiteral("Datos de la Inscripción")));  // the gathering
    const QStringList textos = textosDelPrograma();
    EXPECT_TRUE(textos.contains(QStringLiteral("Base de datos:")));  // the reading works
    // Quoted as examples of what the program shows: a state with its number.
    const QStringList ejemplos = {QStringLiteral("Rectificativa N")};

    const QString guia = leer(QStringLiteral(ORVE_SOURCE_DIR "/docs/guia.md"));
    ASSERT_FALSE(guia.isEmpty());
    const QRegularExpression cita(QStringLiteral(R"re("([^"]+)")re"));
    int citas = 0;
    for (const auto& m : cita.globalMatch(guia)) {
        const QString citado = normalizado(m.captured(1));
        ++citas;
        if (rotulos.contains(citado) || ejemplos.contains(citado)) continue;
        const bool enElPrograma = std::any_of(
            textos.begin(), textos.end(), [&](const QString& t) { return mismoTexto(citado, t); });
        EXPECT_TRUE(enElPrograma) << "the guide quotes \"" << citado.toStdString()
                                  << "\", which the program never shows";
    }
    EXPECT_GE(citas, 50);
}

}  // namespace
}  // namespace orve
