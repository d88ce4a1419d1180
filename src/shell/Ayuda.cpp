#include "shell/Ayuda.h"

#include <QDesktopServices>
#include <QUrl>

#include "platform/Configuracion.h"

namespace orve {

void MostrarAyuda(int /*contexto*/) {
    // The help file is opened by the desktop's viewer, which has no notion of a context number.
    const QString archivo = Configuracion::archivoAyuda();
    if (archivo.trimmed().isEmpty()) return;
    QDesktopServices::openUrl(QUrl::fromLocalFile(archivo));
}

}  // namespace orve
