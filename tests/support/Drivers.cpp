/*
 * Implements the header's drivers by sending real key and mouse events through QTest and
 * QApplication, so each widget reacts exactly as it would to a user. Keys that can move the focus
 * or start leaving checks are followed by procesarEventos, so the test sees the state after the
 * handlers have run. Each character typed through tipear is routed to whatever holds the focus at
 * that moment. CancelarProgreso watches from a zero-interval timer, which runs only when the task
 * under test lets events through.
 */
#include "support/Drivers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <algorithm>

#include "support/Harness.h"
#include "widgets/Grilla.h"
#include "widgets/LeaveChecks.h"
#include "widgets/MaskedEdit.h"

namespace orve::test {

namespace {

void teclaDeTexto(QWidget* w, QChar c) {
    // Printable ASCII (0x20 to 0x7E) maps to a key code that QTest can click. Anything else, such
    // as 'é' (0xE9) or a tab (0x09), is sent as Key_unknown carrying just the character as its
    // text, which is what a widget reading the event's text inserts.
    if (c.unicode() >= 0x20 && c.unicode() < 0x7F) {
        QTest::keyClick(w, c.toLatin1());
        return;
    }
    QKeyEvent abajo(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &abajo);
    QKeyEvent arriba(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &arriba);
}

// Where a key goes: what holds the focus; with nothing focused, the active modal window, else the
// active window.
QWidget* receptor() {
    // tipear asks again for every character, because the first key can move the focus, for example
    // into a grid's cell editor.
    if (QWidget* w = QApplication::focusWidget()) return w;
    if (QWidget* m = QApplication::activeModalWidget()) return m;
    return QApplication::activeWindow();
}

}  // namespace

void teclear(QWidget* w, const QString& texto) {
    for (QChar c : texto) teclaDeTexto(w, c);
}

void tipear(const QString& texto) {
    for (QChar c : texto) teclaDeTexto(receptor(), c);
}

void escribir(QWidget* raiz, const QString& nombre, const QString& texto) {
    QWidget* w = hijo(raiz, nombre);
    if (!w) return;
    focusInItsTab(w);
    teclear(w, texto);
}

void reemplazar(QWidget* caja, const QString& texto) {
    caja->setFocus(Qt::TabFocusReason);
    // Ctrl+A selects everything and Delete removes it. Home then puts the cursor at position 0, so
    // the typing starts at the box's start whatever the deletion left.
    QTest::keyClick(caja, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(caja, Qt::Key_Delete);
    QTest::keyClick(caja, Qt::Key_Home);
    teclear(caja, texto);
}

void reemplazar(QWidget* raiz, const QString& nombre, const QString& texto) {
    if (QWidget* w = hijo(raiz, nombre)) reemplazar(w, texto);
}

void tecla(Qt::Key k, Qt::KeyboardModifiers modificadores) {
    QTest::keyClick(receptor(), k, modificadores);
    procesarEventos();
}

void mnemonico(QWidget* destino, Qt::Key letra) {
    QWidget* ventana = destino->window();
    QTest::keyClick(destino, letra, Qt::AltModifier);
    // The button the mnemonic pressed stays down until its animated click, a timer of the
    // toolkit, releases it; its command has run by then. A refused mnemonic pressed none.
    QList<QPointer<QAbstractButton>> pulsados;
    // The buttons that are down are collected right after the Alt+letter. They are held through
    // QPointer so that a button destroyed by its own command, as when its dialog closes, counts as
    // released.
    for (QAbstractButton* b : ventana->findChildren<QAbstractButton*>())
        if (b->isDown()) pulsados << b;
    // If no button went down, none_of on the empty list is true at once, so a refused mnemonic
    // does not wait.
    const bool soltados = esperarHasta([&pulsados] {
        return std::none_of(pulsados.cbegin(), pulsados.cend(),
                            [](const QPointer<QAbstractButton>& b) { return b && b->isDown(); });
    });
    if (!soltados) ADD_FAILURE() << "the button pressed by the mnemonic never clicked";
    procesarEventos();
}

QWidget* foco() {
    return QApplication::focusWidget();
}

QString nombreFoco() {
    return foco() ? foco()->objectName() : QString();
}

QString textoDe(QWidget* raiz, const QString& nombre) {
    QWidget* w = hijo(raiz, nombre);
    // The masked box is tried first so that its own text(), the one with its mask, answers rather
    // than the plain line edit's. A name with no matching child, or any other control, yields an
    // empty string.
    if (auto* m = qobject_cast<MaskedEdit*>(w)) return m->text();
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
    if (auto* l = qobject_cast<QLineEdit*>(w)) return l->text();
    return {};
}

void irACelda(Grilla* grilla, int fila, int col) {
    // Setting the row and column only moves the current cell. Focus and event processing come
    // after, so no editor opens.
    grilla->setFilaActual(fila);
    grilla->setColumnaActual(col);
    grilla->setFocus();
    procesarEventos();
}

void escribirCelda(Grilla* grilla, int fila, int col, const QString& texto) {
    irACelda(grilla, fila, col);
    tipear(texto);
    // Return goes to the focused widget, which by now is the cell editor the first typed key
    // opened, and commits the cell.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    procesarEventos();
}

QString celda(const Grilla* grilla, int fila, int col) {
    // While the cell is being edited the grid's stored text still holds the old value, so the
    // editor's text is read instead.
    if (grilla->editando() && grilla->filaActual() == fila && grilla->columnaActual() == col) {
        if (auto* m = qobject_cast<MaskedEdit*>(QApplication::focusWidget())) return m->text();
        if (auto* l = qobject_cast<QLineEdit*>(QApplication::focusWidget())) return l->text();
    }
    return grilla->texto(fila, col);
}

CancelarProgreso::CancelarProgreso(QWidget* ventana, int avance) {
    // With a zero interval the timeout fires on every pass of the event loop. A task that never
    // processes events is therefore never cancelled.
    vigia_.setInterval(0);
    QObject::connect(&vigia_, &QTimer::timeout, [this, ventana, avance] {
        auto* progreso = ventana->findChild<QProgressDialog*>();
        // Until the dialog exists, is shown and has reached `avance`, the timer keeps firing and
        // trying again.
        if (!progreso || !progreso->isVisible() || progreso->value() < avance) return;
        // Stopping first makes the click happen only once, even if the click itself lets more
        // events through.
        vigia_.stop();
        titulo = progreso->windowTitle();
        modal = progreso->windowModality() == Qt::WindowModal;
        auto* cancelar = progreso->findChild<QPushButton*>();
        if (!cancelar) {
            ADD_FAILURE() << "the progress dialog has no button";
            return;
        }
        boton = cancelar->text();
        // The title, modality and button text are read before the click, since the click may close
        // or destroy the dialog.
        QTest::mouseClick(cancelar, Qt::LeftButton);
    });
    vigia_.start();
}

}  // namespace orve::test
