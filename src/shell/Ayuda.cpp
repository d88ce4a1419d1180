/*
 * Maps the program's help contexts to sections of the user's guide and opens help with the
 * desktop's browser. A configured help file always wins. Otherwise the guide's path and the
 * context's section give the page to open.
 */
#include "shell/Ayuda.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include "platform/Configuracion.h"
#include "platform/Instalacion.h"

namespace orve {

QString SeccionAyuda(int contexto) {
    switch (contexto) {
        case kContextoAyudaBorrarContribuyente:
            return QStringLiteral("borrar-contribuyente");
        case kContextoAyudaActividades:
            return QStringLiteral("elegir-actividad");
        case kContextoAyudaCP01:
            return QStringLiteral("cp01");
        // An unknown context gives empty text, so the guide opens at its start.
        default:
            return {};
    }
}

QString GuiaUsuario() {
    return Instalacion::carpetaRecursos() + QStringLiteral("/guia/index.html");
}

void MostrarAyuda(int contexto) {
    // A help file of the user's choice has no notion of our sections.
    const QString archivo = Configuracion::archivoAyuda();
    // A setting of only blanks counts as none.
    if (!archivo.trimmed().isEmpty()) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(archivo));
        return;
    }
    const QString guia = GuiaUsuario();
    const QString seccion = SeccionAyuda(contexto);
    const QString pagina =
        seccion.isEmpty()
            ? guia
            : QFileInfo(guia).dir().filePath(QStringLiteral("seccion-%1.html").arg(seccion));
    // A missing guide or section page opens nothing and tells the user nothing.
    if (!QFileInfo(pagina).isFile()) return;
    QDesktopServices::openUrl(QUrl::fromLocalFile(pagina));
}

}  // namespace orve
