/*
 * Turns Enter in a form's registered controls into a move. The event filter on each covered
 * control catches a plain Enter and hands it to enter(). enter() runs the control's reaction, if
 * any, then either its named action (after the form's leaving check) or a synthetic Tab. The three
 * tables are keyed by control pointer and emptied together when the control is destroyed. irHacia
 * switches every enclosing tab page, outermost first, before focusing the target.
 */
#include "widgets/EnterMueve.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <QWidget>

#include "widgets/Grilla.h"
#include "widgets/LeaveChecks.h"

namespace orve {
namespace {

bool esEnter(const QKeyEvent* e) {
    // Key_Enter is the keypad key. Only Ctrl and Alt disqualify it, so Shift+Enter still moves.
    const bool tecla = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    return tecla && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

// Controls whose Enter is their own: a grid walks its cells, a multi-line box breaks lines.
bool guardaSuEnter(const QWidget* w) {
    // Multi-line boxes are checked on the control itself, but a Grilla anywhere up the parent
    // chain counts, so a grid's open cell editor keeps its Enter as well.
    if (qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w)) return true;
    for (; w; w = w->parentWidget())
        if (qobject_cast<const Grilla*>(w)) return true;
    return false;
}

}  // namespace

EnterMueve::EnterMueve(QWidget* form) : QObject(form), form_(form) {}

void EnterMueve::cubrir(QWidget* control) {
    // A repeated registration returns here, so the destroyed connection is made only once per
    // control.
    if (!control || cubiertos_.contains(control)) return;
    cubiertos_.insert(control);
    control->installEventFilter(this);
    // After destruction the pointer serves only as a key: it is dropped from all three tables so a
    // new widget at the same address starts uncovered.
    connect(control, &QObject::destroyed, this, [this, control] {
        cubiertos_.remove(control);
        destinos_.remove(control);
        reacciones_.remove(control);
    });
}

void EnterMueve::cubrir(std::initializer_list<QWidget*> controles) {
    for (QWidget* c : controles) cubrir(c);
}

void EnterMueve::cubrir(const QList<QWidget*>& controles) {
    for (QWidget* c : controles) cubrir(c);
}

void EnterMueve::hacia(QWidget* control, QWidget* destino) {
    // The QPointer makes the stored action do nothing once the target has been destroyed.
    QPointer<QWidget> d(destino);
    hacia(control, [d] {
        if (d) irHacia(d);
    });
}

void EnterMueve::hacia(QWidget* control, std::function<void()> accion) {
    cubrir(control);
    destinos_.insert(control, std::move(accion));
}

void EnterMueve::alPresionar(QWidget* control, std::function<bool()> reaccion) {
    cubrir(control);
    reacciones_.insert(control, std::move(reaccion));
}

bool EnterMueve::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() != QEvent::KeyPress || !esEnter(static_cast<QKeyEvent*>(evento)))
        return false;
    auto* control = qobject_cast<QWidget*>(objeto);
    if (!control || !cubiertos_.contains(control)) return false;
    return enter(control);
}

bool EnterMueve::enter(QWidget* control) {
    if (guardaSuEnter(control)) return false;
    if (auto r = reacciones_.find(control); r != reacciones_.end()) {
        const std::function<bool()> reaccion = *r;  // it may change this object's tables
        // A false reaction consumes the Enter with no move at all.
        if (!reaccion()) return true;
    }
    // The reaction may have moved the focus: the move goes on from where it is now.
    QWidget* enfocado = QApplication::focusWidget();
    // Falls back to the control that received Enter when nothing has focus, the form is gone, or
    // the focus is outside the form, for example in a message box.
    if (!enfocado || !form_ || (enfocado != form_ && !form_->isAncestorOf(enfocado)))
        enfocado = control;
    if (guardaSuEnter(enfocado)) return false;
    if (auto d = destinos_.find(enfocado); d != destinos_.end()) {
        const std::function<void()> accion = *d;
        // If the check refuses, the Enter is still consumed and nothing moves.
        if (checkBeforeMove(form_)) accion();
        return true;
    }
    enviarTab(enfocado);
    return true;
}

bool irHacia(QWidget* destino) {
    if (!destino) return false;
    // Outermost tab control first, so that each inner one is switched while it shows.
    QList<QPair<QTabWidget*, QWidget*>> paginas;
    // For a target on inner page P2 of tab T2, which is itself page P1 of tab T1, the walk meets
    // (T2,P2) then (T1,P1); prepend gives [(T1,P1),(T2,P2)].
    for (QWidget* page = destino; page; page = page->parentWidget()) {
        auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget());
        auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
        if (tabs && tabs->indexOf(page) >= 0) paginas.prepend({tabs, page});
    }
    for (const auto& [tabs, page] : paginas) {
        if (tabs->currentWidget() == page) continue;
        QWidget* origen = QApplication::focusWidget();
        // Moving the focus to the tab widget first makes the focused box run its leaving check
        // while visible; a refusal leaves the tab unfocused and ends the whole move with false.
        if (origen && tabs->isAncestorOf(origen)) {
            tabs->setFocus(Qt::TabFocusReason);
            if (!tabs->hasFocus()) return false;
        }
        tabs->setCurrentWidget(page);
    }
    destino->setFocus(Qt::TabFocusReason);
    return destino->hasFocus();
}

void enviarTab(QWidget* w, bool atras) {
    if (!w) return;
    // Backtab with Shift mirrors the event the toolkit makes for Shift+Tab.
    QKeyEvent tab(QEvent::KeyPress, atras ? Qt::Key_Backtab : Qt::Key_Tab,
                  atras ? Qt::ShiftModifier : Qt::NoModifier, QStringLiteral("\t"));
    // sendEvent is synchronous, so the move has already happened when enter() returns true.
    QCoreApplication::sendEvent(w, &tab);
}

}  // namespace orve
