#pragma once

#include <QSize>

class QWidget;

namespace orve {

// Whether the program was started with a non-empty command line, the only case in which the
// registration windows lock their size.
bool HayLineaDeComandos();

// The size lock, run after every resize of a locked window: a maximized window goes back to the
// normal state at `inicial`, a wider or taller one is cut back to it (smaller is allowed), a
// minimized one is left alone.
void AplicarBloqueoTamano(QWidget* ventana, QSize inicial);

}  // namespace orve
