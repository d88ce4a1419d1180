#pragma once

// Driving forms and grids as the user does, through the widgets' own events: type into a named
// box, press a key, a mnemonic, the name of the focused widget, a cell typed into or read.
#include <QString>
#include <QTimer>
#include <Qt>

class QWidget;

namespace orve {
class Grilla;
}

namespace orve::test {

// Types the text into `w` key by key: ASCII as real key presses, any other character (an
// accented letter, a tab) as a key event carrying only its text.
void teclear(QWidget* w, const QString& texto);
// The same, each key to whatever holds the focus at that moment (the first key typed on a grid
// opens its cell editor, which gets the rest). With nothing focused, the keys go to the active
// modal window, else to the active window (the splash has no control to focus).
void tipear(const QString& texto);
// Puts the focus in the named box (its tab page shown first) and types where the cursor is.
void escribir(QWidget* raiz, const QString& nombre, const QString& texto);
// Tabs into the box, deletes what it holds and types the text from its start.
void reemplazar(QWidget* caja, const QString& texto);
void reemplazar(QWidget* raiz, const QString& nombre, const QString& texto);
// Presses a key on the focused widget (as tipear chooses it), then lets the focus move and the
// leaving checks run.
void tecla(Qt::Key k, Qt::KeyboardModifiers modificadores = Qt::NoModifier);
// A button's mnemonic (Alt + letter) typed on `destino` (a window, or the widget that holds the
// focus), as the toolkit delivers it: the button goes down and clicks a moment later. Returns
// once it has clicked, its command run.
void mnemonico(QWidget* destino, Qt::Key letra);
// The focused widget and its name ("" when nothing holds the focus).
QWidget* foco();
QString nombreFoco();
// What the named control shows: a box's text (a masked box's with its mask), a combo's text.
QString textoDe(QWidget* raiz, const QString& nombre);

// Puts the focus on the grid's cell (fila, col), not editing it.
void irACelda(Grilla* grilla, int fila, int col);
// Types into the cell (fila, col), opening its editor with the first key, and leaves it with
// Enter.
void escribirCelda(Grilla* grilla, int fila, int col, const QString& texto);
// What the cell shows: the editor's text while the cell is being edited, else its text.
QString celda(const Grilla* grilla, int fila, int col);

// Cancels the progress dialog of a long task under `ventana`, as the user does: once it shows
// (and has reached `avance`), notes its title, modality and button, then clicks the button.
// It watches whenever the task lets events through, from its construction until stopped.
class CancelarProgreso {
  public:
    explicit CancelarProgreso(QWidget* ventana, int avance = 0);
    void detener() { vigia_.stop(); }
    QString titulo, boton;
    bool modal = false;

  private:
    QTimer vigia_;
};

}  // namespace orve::test
