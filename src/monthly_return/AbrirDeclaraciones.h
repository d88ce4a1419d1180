#pragma once

class QWidget;

namespace orve {

// "&IBG001": shows, modally over the main window, the return list of the selected taxpayer.
// The signature is that of Comandos::abrirDeclaraciones.
void AbrirDeclaraciones(QWidget* parent);

}  // namespace orve
