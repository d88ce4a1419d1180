// ORVE-TAMBRILO: splash, login, then the main window until it closes. No arguments are read
// (a non-empty command line only keeps some forms at their initial size).
#include <QApplication>
#include <QIcon>

#include "db/BaseDatos.h"
#include "db/CambioFormato.h"
#include "db/Copias.h"
#include "monthly_return/AbrirDeclaraciones.h"
#include "monthly_return/frmSituacionPeriodo.h"
#include "registration/AbrirCP01.h"
#include "return_core/AlmacenDeclaracion.h"
#include "shell/Arranque.h"
#include "shell/Comandos.h"
#include "shell/CopiasDeSeguridad.h"
#include "shell/Frm_Principal.h"
#include "widgets/Dialogs.h"
#include "widgets/Fallas.h"
#include "widgets/Pantalla.h"

int main(int argc, char** argv) {
    // A failure no handler caught is told to the user instead of ending the program.
    orve::AplicacionProtegida app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("orve-tambrilo"));
    // No display name: the desktop would append it to every window's caption.
    QApplication::setApplicationVersion(QStringLiteral(ORVE_VERSION));
    // Every window belongs to the desktop entry and shows the program's icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("ar.orve.Tambrilo"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("orve-tambrilo"),
                                                 QIcon(QStringLiteral(":/report/emblema.png"))));
    orve::EstablecerFuenteAplicacion();
    orve::EstablecerPaletaAplicacion();
    orve::DevolverTecladoAlCerrar();
    orve::comandos().abrirCP01 = orve::AbrirCP01;
    orve::comandos().abrirDeclaraciones = orve::AbrirDeclaraciones;
    orve::comandos().abrirSituacion = [](QWidget* parent) {
        orve::AbrirSituacionPeriodo(parent, orve::comandos().abrirDeclaraciones);
    };
    // A return whose form was never saved because the program was killed must not stay
    // behind as if it had been filed. It runs under the file's lock, so no other copy of the
    // program is working on that return.
    const orve::TareaDeApertura limpieza(
        [](orve::Database& db) { orve::ibg001::EliminarDeclaracionesProvisionales(db); });
    // A restore or a change of the file's cipher format the program was killed in the middle
    // of: undone or finished, the working file being whole either way. Today's automatic copy
    // follows once the main window shows.
    const orve::TareaDeApertura restauracion([](orve::Database& db) {
        if (db.esServidor()) return;
        orve::copias::TerminarRestauracion(db.path());
        orve::copias::TerminarCambioFormato(db.path());
    });

    std::unique_ptr<orve::Frm_Principal> principal = orve::Arrancar();
    if (!principal) return 0;  // the login was cancelled
    orve::MostrarVentanaPrincipal(*principal);
    const int salida = app.exec();
    orve::DetenerCopiaAutomatica();
    // The file is left as the program wrote it: noted, so the next start skips reading its texts.
    orve::EstablecerBaseDatos(nullptr);
    return salida;
}
