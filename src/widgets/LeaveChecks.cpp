#include "widgets/LeaveChecks.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>

#include "widgets/Grilla.h"

namespace orve {
namespace {

int runningChecks = 0;

struct RunningGuard {
    RunningGuard() { ++runningChecks; }
    ~RunningGuard() { --runningChecks; }
};

QList<LeaveChecks*>& instances() {
    static QList<LeaveChecks*> list;
    return list;
}

// The grid whose cell editor holds the focus, if any.
Grilla* gridEditing(QWidget* w) {
    for (; w; w = w->parentWidget()) {
        if (auto* g = qobject_cast<Grilla*>(w)) return g->editando() ? g : nullptr;
        if (w->isWindow()) break;
    }
    return nullptr;
}

}  // namespace

void showInItsTab(QWidget* w) {
    for (QWidget* page = w; page; page = page->parentWidget()) {
        auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget());
        auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
        if (!tabs) continue;
        const int i = tabs->indexOf(page);
        if (i >= 0 && tabs->currentIndex() != i) tabs->setCurrentIndex(i);
    }
}

void focusInItsTab(QWidget* w) {
    if (!w) return;
    showInItsTab(w);
    w->setFocus(Qt::OtherFocusReason);
}

LeaveChecks::LeaveChecks(QWidget* form) : QObject(form), form_(form) {
    instances().append(this);
    qApp->installEventFilter(this);
}

LeaveChecks::~LeaveChecks() {
    instances().removeAll(this);
}

bool LeaveChecks::running() {
    return runningChecks > 0;
}

// The two kinds end alike here: the message, the box's tab shown, the focus in the box. They
// differ in when the desktop ran them, which no form relies on.
void LeaveChecks::holding(QWidget* box, Check check) {
    add(box, std::move(check));
}

void LeaveChecks::returning(QWidget* box, Check check) {
    add(box, std::move(check));
}

void LeaveChecks::add(QWidget* box, Check check) {
    if (!box) return;
    // Events reach the checks through the application-wide filter installed by the constructor.
    if (!checks_.contains(box))
        connect(box, &QObject::destroyed, this, [this, box] { checks_.remove(box); });
    checks_.insert(box, std::move(check));
}

void LeaveChecks::remove(QWidget* box) {
    checks_.remove(box);
}

void LeaveChecks::formExit(QWidget* command) {
    if (!command || exits_.contains(command)) return;
    exits_.insert(command);
    connect(command, &QObject::destroyed, this, [this, command] { exits_.remove(command); });
}

void LeaveChecks::exitCancelled() {
    resumeLeft();
}

// The box or open cell a command leaving the form took the focus from, now that the form stays:
// checked as its leaving. False when it was refused (the focus went back into it).
bool LeaveChecks::resumeLeft() {
    QPointer<QWidget> box = letGo_;
    letGo_ = nullptr;
    QPointer<Grilla> grid = cellLetGo_;
    cellLetGo_ = nullptr;
    if (running()) return true;
    if (grid && grid->editando() && !grid->isAncestorOf(QApplication::focusWidget())) {
        RunningGuard guard;
        // A refused value sends the user back into its cell (the grid's own rule).
        if (!grid->confirmarEdicion()) return false;
    }
    // Still in the box (a mnemonic moves no focus): its own leaving will check it.
    if (!box || box->hasFocus()) return true;
    return run(box);
}

QWidget* LeaveChecks::boxHolding(QWidget* w) const {
    for (; w; w = w->parentWidget()) {
        if (checks_.contains(w)) return w;
        if (w->isWindow()) break;
    }
    return nullptr;
}

bool LeaveChecks::run(QWidget* box) {
    auto it = checks_.find(box);
    if (it == checks_.end()) return true;
    const Check check = *it;  // the check may register or remove checks
    QPointer<QWidget> guarded(box);
    RunningGuard guard;
    if (check()) return true;
    // A holding box normally still shows; switching its tab matters when the move hid it.
    if (guarded) focusInItsTab(guarded);
    return false;
}

bool LeaveChecks::runPending() {
    if (running() || !form_) return true;
    if (!commitOpenCell(nullptr)) return false;
    QWidget* box = boxHolding(QApplication::focusWidget());
    if (!box || (box != form_ && !form_->isAncestorOf(box))) return true;
    if (approved_ == box) {
        approved_ = nullptr;
        return true;
    }
    return run(box);
}

bool LeaveChecks::approveMove() {
    if (running() || !form_) return true;
    if (!commitOpenCell(nullptr)) return false;
    QWidget* box = boxHolding(QApplication::focusWidget());
    if (!box || (box != form_ && !form_->isAncestorOf(box)) || approved_ == box) return true;
    if (!run(box)) return false;
    approved_ = box;
    return true;
}

namespace {

LeaveChecks* checksOf(QWidget* form) {
    for (LeaveChecks* checks : instances())
        if (checks->parent() == form) return checks;
    return nullptr;
}

}  // namespace

bool runPendingCheck(QWidget* form) {
    LeaveChecks* checks = checksOf(form);
    return !checks || checks->runPending();
}

bool checkBeforeMove(QWidget* form) {
    LeaveChecks* checks = checksOf(form);
    return !checks || checks->approveMove();
}

bool LeaveChecks::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::FocusOut: {
            auto* box = qobject_cast<QWidget*>(watched);
            if (box && checks_.contains(box))
                boxLeft(box, event);
            else if (box && exits_.contains(box))
                exitLeft(box, event);
            else if (box)
                cellLeft(box, event);
            return false;
        }
        case QEvent::Shortcut:
            return shortcutElsewhere(watched);
        case QEvent::KeyPress:
            if (watched == QApplication::focusWidget()) {
                approved_ = nullptr;  // new input: an earlier approval no longer stands
                const int key = static_cast<QKeyEvent*>(event)->key();
                if (key == Qt::Key_Tab || key == Qt::Key_Backtab) return tabAway();
            }
            return false;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            if (swallowWindow_) {
                auto* w = qobject_cast<QWidget*>(watched);
                if (w && w->window() == swallowWindow_) return true;
            }
            if (event->type() != QEvent::MouseButtonRelease) approved_ = nullptr;
            return false;
        default:
            return false;
    }
}

// Tab or Backtab in a box: checked before the focus moves; a refused move is dropped.
bool LeaveChecks::tabAway() {
    if (running()) return false;
    QWidget* box = boxHolding(QApplication::focusWidget());
    if (!box) return false;
    if (!run(box)) return true;
    approved_ = box;
    return false;
}

// The focus has just left `box`; the widget it went to already is QApplication::focusWidget().
void LeaveChecks::boxLeft(QWidget* box, QEvent* event) {
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason ||
        reason == Qt::MenuBarFocusReason || running())
        return;
    if (approved_ == box) {
        approved_ = nullptr;
        return;
    }
    QWidget* now = QApplication::focusWidget();
    if (now && (now == box || box->isAncestorOf(now))) return;
    if (now && now->window() != box->window()) return;
    if (exits_.contains(now)) {  // leaving the form: nothing to check
        letGo_ = box;
        return;
    }

    switch (reason) {
        case Qt::MouseFocusReason:
            // A click: checked at once, so a refused click is kept from its target.
            if (!run(box)) swallowMouseFor(box->window());
            break;
        default: {
            // Moves made by code or by a tab page being hidden: checked once the move is over,
            // outside the toolkit's own focus bookkeeping (a Tab key was checked beforehand).
            QPointer<QWidget> left(box);
            QTimer::singleShot(0, this, [this, left] {
                if (!left || running() || left->hasFocus() || !left->window()->isVisible()) return;
                run(left);
            });
            break;
        }
    }
}

namespace {

bool focusMovedByUser(QEvent* event) {
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
           reason != Qt::MenuBarFocusReason;
}

}  // namespace

// The focus leaving an open cell for a command that leaves the form: the edit is neither taken
// nor dropped (the grid's rules would keep the click from the command); resumeLeft takes it.
void LeaveChecks::cellLeft(QWidget* editor, QEvent* event) {
    Grilla* grid = gridEditing(editor);
    if (!grid || !form_ || !form_->isAncestorOf(grid) || running() || !focusMovedByUser(event))
        return;
    if (!exits_.contains(QApplication::focusWidget())) return;
    grid->mantenerEdicion();
    cellLetGo_ = grid;
}

// The focus going on from a command leaving the form to another control of it: the form was not
// left after all (a click dragged off the command), so what the command let go is checked now.
void LeaveChecks::exitLeft(QWidget* command, QEvent* event) {
    if ((!letGo_ && !cellLetGo_) || running() || !focusMovedByUser(event)) return;
    QWidget* now = QApplication::focusWidget();
    if (!now || now->window() != command->window()) return;
    if (!resumeLeft() && static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason)
        swallowMouseFor(command->window());
}

// A mnemonic of another control of the form: the focused box is checked before the control
// takes the focus or acts.
bool LeaveChecks::shortcutElsewhere(QObject* target) {
    auto* widget = qobject_cast<QWidget*>(target);
    if (!widget || running()) return false;
    if (exits_.contains(widget)) {
        // Leaving the form: the box is let go unchecked, should the command take the focus.
        approved_ = boxHolding(QApplication::focusWidget());
        letGo_ = approved_;
        return false;
    }
    if (!commitOpenCell(widget)) return true;
    QWidget* box = boxHolding(QApplication::focusWidget());
    if (!box || widget == box || box->isAncestorOf(widget) || widget->window() != box->window())
        return false;
    if (!run(box)) return true;
    // The control may act without taking the focus (a button's mnemonic): the command's own
    // runPendingCheck then finds the check already passed.
    approved_ = box;
    return false;
}

// An open cell of a grid of this form has its edit taken through the grid's rules before a
// command acts, or before the control `target` takes over (a command's own call: none).
bool LeaveChecks::commitOpenCell(QWidget* target) {
    Grilla* grid = gridEditing(QApplication::focusWidget());
    if (!grid || !form_ || !form_->isAncestorOf(grid)) return true;
    if (target &&
        (target == grid || grid->isAncestorOf(target) || target->window() != grid->window()))
        return true;
    RunningGuard guard;  // the rules' message boxes and refocus start no other check
    return grid->confirmarEdicion();
}

void LeaveChecks::swallowMouseFor(QWidget* window) {
    swallowWindow_ = window;
    QTimer::singleShot(0, this, [this] { swallowWindow_ = nullptr; });
}

}  // namespace orve
