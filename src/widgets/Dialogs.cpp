/*
 * Dialogs is a swappable singleton: instancia returns the object last passed to instalar, a
 * process-wide QtDialogs by default, which builds each box over Qt's message, input and file
 * dialogs parented to the active window. DevolverTecladoAlCerrar installs an application-wide
 * event filter. After the program hides a modal window, the filter hands the keyboard back to the
 * window under it when nothing else has taken the keyboard.
 */
#include "widgets/Dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include "widgets/CajaTexto.h"

namespace orve {
namespace {

Dialogs*& current() {
    static QtDialogs qt;
    // A reference to this pointer is returned so instalar can replace it; the pointer is stored as
    // given, so an installed object must stay alive while it is in use.
    static Dialogs* active = &qt;
    return active;
}

QString tituloVisible(const Titulo& titulo) {
    // No title means the application's title.
    return titulo ? *titulo : kTituloAplicacion;
}

QMessageBox::Icon iconoQt(Icono icono) {
    switch (icono) {
        case Icono::Critico:
            return QMessageBox::Critical;
        case Icono::Pregunta:
            return QMessageBox::Question;
        case Icono::Exclamacion:
            return QMessageBox::Warning;
        case Icono::Informacion:
            return QMessageBox::Information;
        case Icono::Ninguno:
            break;
    }
    // Ninguno, and any value not listed, gets no icon.
    return QMessageBox::NoIcon;
}

// Watches every window of the application for a modal one closing (see DevolverTecladoAlCerrar).
class DevolucionDeTeclado : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        // A non-spontaneous Hide means the program closed or hid the window, not the window
        // system; returning false lets every event go on as usual.
        if (evento->type() == QEvent::Hide && !evento->spontaneous() && objeto->isWidgetType()) {
            auto* ventana = static_cast<QWidget*>(objeto);
            if (ventana->isWindow() && ventana->isModal()) alCerrar(ventana);
        }
        return false;
    }

  private:
    static void alCerrar(QWidget* cerrada) {
        // Only the keyboard's own window: one closed behind another's back leaves it be.
        QWidget* activa = QApplication::activeWindow();
        if (activa && activa != cerrada && activa->isVisible()) return;
        QPointer<QWidget> debajo = ventanaDebajo(cerrada);
        if (!debajo) return;
        // Once the closing is over: a form that closes right after its question makes the window
        // under both the one to activate, and a window opened meanwhile keeps the keyboard.
        QTimer::singleShot(0, debajo, [debajo] {
            // Nothing to do if the window is gone, hidden, or already active.
            if (!debajo || !debajo->isVisible() || debajo->isActiveWindow()) return;
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && modal != debajo) return;
            // Activated, the window gives the focus back to the control that last had it.
            debajo->activateWindow();
        });
    }

    // The next modal window still shown, else the one `cerrada` was opened over (its parent or
    // the window it stands above), else any window of the program still shown.
    static QWidget* ventanaDebajo(QWidget* cerrada) {
        if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != cerrada)
            return modal;
        if (QWidget* padre = cerrada->parentWidget(); padre && padre->window()->isVisible())
            return padre->window();
        const QWindow* sobre =
            cerrada->windowHandle() ? cerrada->windowHandle()->transientParent() : nullptr;
        QWidget* otra = nullptr;
        // Minimized windows, tooltips and popups are never chosen; without a transient-parent
        // match, the last suitable top-level window in Qt's list wins.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w == cerrada || !w->isVisible() || w->isMinimized() ||
                w->windowType() == Qt::ToolTip || w->windowType() == Qt::Popup)
                continue;
            if (sobre && w->windowHandle() == sobre) return w;
            otra = w;
        }
        return otra;
    }
};

}  // namespace

void DevolverTecladoAlCerrar() {
    static DevolucionDeTeclado* vigia = nullptr;
    // Runs once: later calls find the filter already installed, and being parented to qApp it
    // lives as long as the application.
    if (vigia) return;
    vigia = new DevolucionDeTeclado(qApp);
    qApp->installEventFilter(vigia);
}

Dialogs& Dialogs::instancia() {
    return *current();
}

Dialogs* Dialogs::instalar(Dialogs* dialogs) {
    Dialogs* previous = current();
    // The previous object is returned so the caller can put it back later.
    current() = dialogs;
    return previous;
}

Respuesta QtDialogs::mensaje(const QString& texto, Botones botones, Icono icono,
                             const Titulo& titulo) {
    // Without a help callback no Help button is added.
    return mensajeConAyuda(texto, botones, icono, titulo, {});
}

Respuesta QtDialogs::mensajeConAyuda(const QString& texto, Botones botones, Icono icono,
                                     const Titulo& titulo, const std::function<void()>& ayuda) {
    QMessageBox box(iconoQt(icono), tituloVisible(titulo), texto, QMessageBox::NoButton,
                    QApplication::activeWindow());
    switch (botones) {
        case Botones::Aceptar:
            box.setStandardButtons(QMessageBox::Ok);
            break;
        case Botones::AceptarCancelar:
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            break;
        case Botones::SiNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            break;
        case Botones::SiNoPorDefectoNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            box.setDefaultButton(QMessageBox::No);
            break;
    }
    QPushButton* botonAyuda = nullptr;
    if (ayuda) {
        botonAyuda = box.addButton(QMessageBox::Help);
        botonAyuda->setText(QStringLiteral("Ayuda"));
    }
    // Kept before the first exec so the same default button can be set again on each repeat.
    QAbstractButton* predeterminado = box.defaultButton();
    int elegido = box.exec();
    // Every click closes a message box: after the help, the same box asks again.
    while (botonAyuda && box.clickedButton() == botonAyuda) {
        ayuda();
        if (predeterminado) box.setDefaultButton(qobject_cast<QPushButton*>(predeterminado));
        elegido = box.exec();
    }
    // exec returns the clicked standard button; any other result, such as Cancel, maps to No for
    // yes/no boxes and to Cancelar otherwise.
    switch (elegido) {
        case QMessageBox::Yes:
            return Respuesta::Si;
        case QMessageBox::No:
            return Respuesta::No;
        case QMessageBox::Ok:
            return Respuesta::Aceptar;
        default:
            return botones == Botones::SiNo || botones == Botones::SiNoPorDefectoNo
                       ? Respuesta::No
                       : Respuesta::Cancelar;
    }
}

QString QtDialogs::entrada(const QString& texto, const Titulo& titulo, const QString& inicial) {
    bool ok = false;
    QString valor = QInputDialog::getText(QApplication::activeWindow(), tituloVisible(titulo),
                                          texto, QLineEdit::Normal, inicial, &ok);
    // Cancelling gives an empty string, the same as confirming an empty entry.
    return ok ? valor : QString();
}

QString QtDialogs::entradaClave(const QString& texto, const Titulo& titulo) {
    QInputDialog dialogo(QApplication::activeWindow());
    dialogo.setWindowTitle(tituloVisible(titulo));
    dialogo.setLabelText(texto);
    dialogo.setTextEchoMode(QLineEdit::Password);
    // The dialog's own line edit gets the asterisk echo; if none is found, the plain password echo
    // stays.
    if (auto* caja = dialogo.findChild<QLineEdit*>()) MostrarAsteriscos(caja);
    return dialogo.exec() == QDialog::Accepted ? dialogo.textValue() : QString();
}

QString QtDialogs::filtroQt(const QString& filtro) {
    const QStringList partes = filtro.split(QLatin1Char('|'));
    QStringList descripciones;
    for (int i = 0; i < partes.size(); i += 2) descripciones << partes[i];
    return descripciones.join(QStringLiteral(";;"));
}

std::optional<QString> QtDialogs::abrirArchivo(const QString& titulo, const QString& filtro,
                                               const QString& inicial) {
    QString archivo = QFileDialog::getOpenFileName(QApplication::activeWindow(), titulo, inicial,
                                                   filtroQt(filtro));
    // An empty name means the user cancelled, reported as nullopt.
    if (archivo.isEmpty()) return std::nullopt;
    return archivo;
}

std::optional<QString> QtDialogs::guardarArchivo(const QString& titulo, const QString& filtro,
                                                 const QString& inicial) {
    QString archivo = QFileDialog::getSaveFileName(QApplication::activeWindow(), titulo, inicial,
                                                   filtroQt(filtro));
    if (archivo.isEmpty()) return std::nullopt;
    return archivo;
}

std::optional<QString> QtDialogs::elegirCarpeta(const QString& titulo, const QString& inicial) {
    QString carpeta =
        QFileDialog::getExistingDirectory(QApplication::activeWindow(), titulo, inicial);
    if (carpeta.isEmpty()) return std::nullopt;
    return carpeta;
}

}  // namespace orve
