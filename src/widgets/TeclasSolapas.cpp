#include "widgets/TeclasSolapas.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QTabWidget>

#include "widgets/EnterMueve.h"
#include "widgets/LeaveChecks.h"

namespace orve {

TeclasSolapas::TeclasSolapas(QWidget* form, QTabWidget* solapas)
    : QObject(form), form_(form), solapas_(solapas) {
    // Application-wide, so the keys are seen before the focused control (a grid, a cell editor)
    // takes them as its own.
    qApp->installEventFilter(this);
}

bool TeclasSolapas::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() != QEvent::KeyPress || !form_ || !solapas_) return false;
    // Once per key: as it reaches the focused control of this form (not again as it propagates
    // to the control's parents), or the form itself when nothing in it has the focus.
    QWidget* foco = QApplication::focusWidget();
    if (objeto != (foco ? foco : form_.data())) return false;
    auto* w = static_cast<QWidget*>(objeto);
    if (w->window() != form_) return false;
    return tecla(static_cast<QKeyEvent*>(evento));
}

bool TeclasSolapas::tecla(QKeyEvent* e) {
    if (!solapas_->isVisible() || !solapas_->isEnabled() || LeaveChecks::running()) return false;
    const Qt::KeyboardModifiers mods =
        e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    int paso = 0;
    if ((mods & Qt::ControlModifier) && !(mods & Qt::AltModifier)) {
        const bool mayuscula = mods & Qt::ShiftModifier;
        switch (e->key()) {
            case Qt::Key_Tab:
                paso = mayuscula ? -1 : 1;
                break;
            case Qt::Key_Backtab:
                paso = -1;
                break;
            case Qt::Key_PageDown:
                paso = mayuscula ? 0 : 1;
                break;
            case Qt::Key_PageUp:
                paso = mayuscula ? 0 : -1;
                break;
            default:
                break;
        }
    }
    if (paso != 0) {
        cambiar(paso);
        return true;
    }
    if (mods != Qt::AltModifier) return false;
    QAbstractButton* boton = botonOculto(e);
    if (!boton) return false;
    if (checkBeforeMove(form_) && irHacia(boton)) boton->animateClick();
    return true;
}

void TeclasSolapas::cambiar(int paso) {
    const int n = solapas_->count();
    int i = solapas_->currentIndex();
    for (int vueltas = 1; vueltas < n; ++vueltas) {
        i = ((i + paso) % n + n) % n;
        if (!solapas_->isTabEnabled(i)) continue;
        // The tab control itself moves the focus into the tab shown, when it was on the other.
        if (checkBeforeMove(form_)) solapas_->setCurrentIndex(i);
        return;
    }
}

// A button whose mnemonic is the key, enabled, on an enabled tab other than the one shown. (The
// tab shown takes its own mnemonics before the key gets here.)
QAbstractButton* TeclasSolapas::botonOculto(QKeyEvent* e) const {
    const QKeySequence tecla(QKeyCombination(Qt::AltModifier, Qt::Key(e->key())));
    for (int i = 0; i < solapas_->count(); ++i) {
        if (i == solapas_->currentIndex() || !solapas_->isTabEnabled(i)) continue;
        QWidget* pagina = solapas_->widget(i);
        for (QAbstractButton* b : pagina->findChildren<QAbstractButton*>()) {
            if (b->isEnabled() && b->isVisibleTo(pagina) &&
                QKeySequence::mnemonic(b->text()) == tecla)
                return b;
        }
    }
    return nullptr;
}

}  // namespace orve
