#pragma once

// What a window shows on the screen, checked as the user would see it: the window inside the
// screen's available area, every box showing a given text whole, every grid column as wide as
// its caption and its longest value, captions and buttons not cut. Each check answers with the
// faults it found ("" or an empty list when there is none), named by objectName, so a test
// reports them all at once.
#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

class QLineEdit;
class QWidget;

namespace orve {
class Grilla;
}

namespace orve::test {

// The window, frame included, inside the available area of its screen.
QString fueraDePantalla(const QWidget* ventana);

// On a display with a window manager, waits until the manager has placed, framed and shown the
// window (the toolkit knows its frame), so the checks and the picture see the window as the user
// does. Offscreen, and for a window without a frame, there is nothing to wait for. False when the
// deadline passed.
bool esperarMarco(const QWidget* ventana);

// Whether the box shows `texto` whole as it is laid out now: with the cursor at the end its
// first character is still in view, and with the cursor at the start its last one. The box
// gets the text only for the check (no signal), then its own text back.
bool muestraEntero(QLineEdit* caja, const QString& texto);

// The named boxes under `raiz` that do not show their texts whole (the box's tab shown first).
QStringList cajasCortas(QWidget* raiz, const QList<std::pair<QString, QString>>& textos);

// The visible controls under `raiz` whose own text is cut: labels, buttons, check and option
// boxes narrower than their text, combo boxes narrower than their longest item, line edits
// not showing what they hold, tab bars whose captions do not all fit; and the controls that
// stand past the edge of their window (outside a scrolling area).
QStringList textosCortados(QWidget* raiz);

// Columns of the grid narrower than their caption, than the rows it holds (unless `filas` is
// false) or than the longest text given for them (column index, text), as the grid draws a cell.
QStringList columnasAngostas(const Grilla* grilla, const QList<std::pair<int, QString>>& textos,
                             bool filas = true);

// The contrast ratio (1 to 21, as the WCAG reckon it) between a control's text and its
// background, measured on the control's grabbed pixels: the background is its commonest colour,
// the text the pixel farthest from it. 1 when the grab is of one colour (no text drawn).
double contrasteDelTexto(QWidget* control);

// Saves a picture of the window as <ORVE_CAPTURAS>/<nombre>.png when that variable names a
// folder; does nothing otherwise. On a real display the picture is the whole screen, as the user
// sees it (the window manager's frames, the windows behind); offscreen it is the window alone.
void capturar(QWidget* ventana, const QString& nombre);

}  // namespace orve::test
