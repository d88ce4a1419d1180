/*
 * Runs the program's start-up in a fixed order, then shows the main window. Arrancar installs Qt's
 * Spanish texts, tidies what a cut backup left, and holds a nested event loop until the splash
 * reports it has ended. It then warns about refused separators, prepares the first start and runs
 * the login modally; only an accepted login hands over the main window. MostrarVentanaPrincipal
 * sizes and shows that window, then defers the automatic copy to the event loop, which reports
 * through a guarded pointer to the window.
 */
#include "shell/Arranque.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QTranslator>

#include "platform/RegionalSettings.h"
#include "shell/CopiasDeSeguridad.h"
#include "shell/Frm_Principal.h"
#include "shell/Inicia.h"
#include "shell/PrimerInicio.h"
#include "shell/frmlogin.h"
#include "widgets/Dialogs.h"

namespace orve {

bool CargarTraduccionQt() {
    // The pointer is set only after a successful install, so a failed load lets a later call try
    // again.
    static QTranslator* traduccion = nullptr;
    if (traduccion) return true;
    auto nueva = std::make_unique<QTranslator>();
    if (!nueva->load(QLocale(QLocale::Spanish), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    // The translator is released only after it is installed, so Qt never holds a deleted one.
    QCoreApplication::installTranslator(nueva.get());
    traduccion = nueva.release();  // lives as long as the process
    return true;
}

void AvisarSeparadoresRechazados() {
    const auto& rechazo = RegionalSettings::instance().rejection();
    // With no refusal recorded, the separators in use are the user's own and nothing is shown.
    if (!rechazo) return;
    Dialogs::instancia().mensaje(
        QStringLiteral("Los separadores de números en uso no sirven (decimal \"%1\", miles "
                       "\"%2\"). Corríjalos en el archivo %3. Mientras tanto se usan \",\" "
                       "para los decimales, \".\" para los miles y \"/\" para las fechas.")
            .arg(rechazo->decimal, rechazo->thousands, QDir::toNativeSeparators(rechazo->file)),
        Botones::Aceptar, Icono::Exclamacion);
}

std::unique_ptr<Frm_Principal> Arrancar() {
    CargarTraduccionQt();
    QuitarCopiasCortadas();
    {
        // The braces destroy the splash and its loop before the separators message and the login
        // appear.
        Inicia splash;
        QEventLoop espera;
        QObject::connect(&splash, &Inicia::terminado, &espera, &QEventLoop::quit);
        splash.showMaximized();
        // If the splash already ended during showMaximized, its terminado fired before the loop
        // ran and quit had no effect, so exec would wait forever.
        if (!splash.cerrado()) espera.exec();
    }
    AvisarSeparadoresRechazados();
    PrepararPrimerInicio();
    frmlogin login;
    // A rejected or closed login gives null.
    if (login.exec() != QDialog::Accepted) return nullptr;
    return login.tomarVentanaPrincipal();
}

void MostrarVentanaPrincipal(Frm_Principal& principal) {
    const QRect pantalla = principal.screen()->availableGeometry();
    // The restored size is the preferred size capped at the free area: a 1400×900 hint on a
    // 1280×984 area gives 1280×900, then centred.
    QRect normal({}, principal.sizeHint().boundedTo(pantalla.size()));
    normal.moveCenter(pantalla.center());
    principal.setGeometry(normal);
    principal.showMaximized();
    // From the event loop: the window is drawn first.
    QTimer::singleShot(0, &principal, [ventana = QPointer<Frm_Principal>(&principal)] {
        IniciarCopiaAutomatica([ventana](const QString& texto) {
            if (ventana) ventana->barraEstado->showMessage(texto);
        });
    });
}

}  // namespace orve
