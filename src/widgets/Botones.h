#pragma once

#include <QString>

class QBoxLayout;
class QPushButton;
class QWidget;

namespace orve {

// A command button added to a form's row of buttons, named `nombre`. It is never the window's
// default button: Enter moves between fields, and a button acts only when it has the focus.
QPushButton* BotonEnFila(QBoxLayout* fila, QWidget* padre, const char* nombre,
                         const QString& texto);

}  // namespace orve
