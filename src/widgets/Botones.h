#pragma once

#include <QString>
#include <functional>

class QBoxLayout;
class QKeyEvent;
class QPushButton;
class QWidget;

namespace orve {

// A command button added to a form's row of buttons, named `nombre`. It is never the window's
// default button: Enter moves between fields, and a button acts only when it has the focus.
QPushButton* BotonEnFila(QBoxLayout* fila, QWidget* padre, const char* nombre,
                         const QString& texto);

// Esc reaching the window itself, after an open cell, a popup or a box had their turn with it
// (a cell being edited is restored, a popup closed, and the key goes no further): runs `salir`,
// the window's own way out ("&Salir", or its close box where it has none), with every check and
// question of that way, and returns true. False for any other key. Windows without a cancel
// key call it from their keyPressEvent, so Esc never skips their closing rules.
bool EscSale(QKeyEvent* e, const std::function<void()>& salir);

}  // namespace orve
