/*
 * Holds the single process-wide Comandos table and the notice for options not yet offered.
 */
#include "shell/Comandos.h"

#include "widgets/Dialogs.h"

namespace orve {

Comandos& comandos() {
    static Comandos c;
    return c;
}

void MostrarEnConstruccion() {
    Dialogs::instancia().mensaje(QStringLiteral("Opción en construcción"), Botones::Aceptar,
                                 Icono::Informacion, QStringLiteral("Atención"));
}

}  // namespace orve
