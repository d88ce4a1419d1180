/*
 * Runs the installed program's first start and shows or prints the database key.
 * PrepararPrimerInicio keeps a fixed order: the key, then the default database, then the single
 * message with the entry credentials. A failure at any step is shown through mensajeFalla and
 * stops the steps after it. MostrarClaveBase reads the key from Configuracion, and its print
 * action hands the same text to ImprimirClaveBase.
 */
#include "shell/PrimerInicio.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTextDocument>
#include <QVBoxLayout>

#include "db/Semilla.h"
#include "platform/Configuracion.h"
#include "platform/Instalacion.h"
#include "widgets/Dialogs.h"
#include "widgets/Fallas.h"

namespace orve {

void PrepararPrimerInicio() {
    if (!Instalacion::instalado()) return;
    try {
        // The key must exist before the database, since CrearBaseNueva is given the configured
        // key.
        Instalacion::crearClavePropiaSiFalta();
    } catch (const std::exception& e) {
        mensajeFalla(kNoSeCreoLaClave, e);
        return;  // a database made now would carry a key that is kept nowhere
    }
    const QString base = Instalacion::basePorDefecto();
    // Any file already there, or a link even when its target is missing, stops the creation, so an
    // existing database is never replaced.
    if (QFileInfo(base).exists() || QFileInfo(base).isSymLink()) return;
    try {
        // A false result is turned into an exception so that both kinds of failure reach the same
        // message.
        if (!Instalacion::prepararCarpetaDatosUsuario())
            throw std::runtime_error("cannot make the data folder the user's only");
        CrearBaseNueva(base, Configuracion::claveBase());
    } catch (const std::exception& e) {
        mensajeFalla(kNoSeCreoLaBase, e);
        return;
    }
    // Reached only after a successful creation, so the credentials are shown once, together with
    // the new file's path.
    Dialogs::instancia().mensaje(kBaseCreada.arg(base, Configuracion::usuarioInicial(),
                                                 Configuracion::claveUsuarioInicial()),
                                 Botones::Aceptar, Icono::Informacion);
}

void ImprimirClaveBase(QPrinter& impresora, const QString& clave) {
    QTextDocument hoja;
    // All three parts are escaped, so a key holding < or & prints exactly as written.
    hoja.setHtml(QStringLiteral("<h2>%1</h2><p>%2</p><p style=\"font-family: monospace; "
                                "font-size: 14pt\">%3</p>")
                     .arg(kTituloClaveBase.toHtmlEscaped(), kExplicacionClaveBase.toHtmlEscaped(),
                          clave.toHtmlEscaped()));
    hoja.print(&impresora);
}

void MostrarClaveBase(QWidget* parent) {
    QDialog ventana(parent);
    ventana.setObjectName(QStringLiteral("frmClaveBase"));
    ventana.setWindowTitle(kTituloClaveBase);
    auto* layout = new QVBoxLayout(&ventana);
    auto* explicacion = new QLabel(kExplicacionClaveBase, &ventana);
    explicacion->setWordWrap(true);
    layout->addWidget(explicacion);
    auto* clave = new QLineEdit(Configuracion::claveBase(), &ventana);
    clave->setObjectName(QStringLiteral("txtClave"));
    clave->setReadOnly(true);
    // Wide enough for the whole key plus 24 pixels of margin, so the field does not cut it.
    clave->setMinimumWidth(clave->fontMetrics().horizontalAdvance(clave->text()) + 24);
    layout->addWidget(clave);
    auto* botones = new QDialogButtonBox(QDialogButtonBox::Close, &ventana);
    auto* copiar = botones->addButton(QStringLiteral("C&opiar"), QDialogButtonBox::ActionRole);
    copiar->setObjectName(QStringLiteral("cmdCopiar"));
    QObject::connect(copiar, &QPushButton::clicked, &ventana,
                     [clave] { QApplication::clipboard()->setText(clave->text()); });
    auto* imprimir =
        botones->addButton(QStringLiteral("&Imprimir..."), QDialogButtonBox::ActionRole);
    imprimir->setObjectName(QStringLiteral("cmdImprimir"));
    // Capturing the dialog by reference holds because exec below blocks until the dialog closes.
    QObject::connect(imprimir, &QPushButton::clicked, &ventana, [&ventana, clave] {
        QPrinter impresora;
        QPrintDialog eleccion(&impresora, &ventana);
        if (eleccion.exec() == QDialog::Accepted) ImprimirClaveBase(impresora, clave->text());
    });
    // The Close button emits rejected, which ends exec.
    QObject::connect(botones, &QDialogButtonBox::rejected, &ventana, &QDialog::reject);
    layout->addWidget(botones);
    ventana.exec();
}

}  // namespace orve
