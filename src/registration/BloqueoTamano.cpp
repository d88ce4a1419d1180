/*
 * Decides whether the registration windows lock their size and applies the lock on each resize. A
 * maximized window is restored to the initial size, and a grown one is cut back to it.
 */
#include "registration/BloqueoTamano.h"

#include <QCoreApplication>
#include <QWidget>
#include <algorithm>

namespace orve {

bool HayLineaDeComandos() {
    return QCoreApplication::arguments().size() > 1;
}

void AplicarBloqueoTamano(QWidget* ventana, QSize inicial) {
    // The resizes below come back here as resize events of their own.
    static bool ajustando = false;
    // The flag is static and shared by every window, so a nested call during any adjustment
    // returns at once.
    if (ajustando || ventana->isMinimized()) return;
    ajustando = true;
    // Unmaximizing alone would restore the earlier geometry; the resize then sets the initial
    // size.
    if (ventana->isMaximized()) {
        ventana->setWindowState(ventana->windowState() & ~Qt::WindowMaximized);
        ventana->resize(inicial);
    } else if (ventana->width() > inicial.width() || ventana->height() > inicial.height()) {
        ventana->resize(std::min(ventana->width(), inicial.width()),
                        std::min(ventana->height(), inicial.height()));
    }
    ajustando = false;
}

}  // namespace orve
