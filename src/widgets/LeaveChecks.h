#pragma once

// LeaveChecks: the checks that run when the focus leaves a box, one mechanism for every form.
//
//   LeaveChecks chequeos{this};                          // a member of the form
//   chequeos.holding(txtAnio, [this] { return validarAnio(); });
//   chequeos.returning(txtFecha, [this] { return validarFecha(); });
//   chequeos.formExit(Cmd_Aceptar);                      // "&Salir"
//
// A check returns true when the box passes; on failure it shows its own message (Dialogs).
// - holding: runs when the focus is about to leave the box; on failure the focus stays in it
//   (the move is cancelled: a mnemonic's or a click's command does not run).
// - returning: runs after the focus left; on failure the form's QTabWidget switches to the tab
//   that holds the box and the focus goes back into it. Any leaving counts, also one made by
//   code or by switching the tab away.
// Both: never touch the box's text; ignore focus moves caused by message boxes and other
// windows; re-entry safe (while a check or its refocus runs, no other check starts).
// The focus returns into a box with Qt::OtherFocusReason, so its text is not selected.
// - formExit: a command that leaves the form ("&Salir"). Reaching it, by a click or by its
//   mnemonic, runs no check and takes no open grid cell through its rules (a cell the click took
//   the focus from stays open, its edit untaken): a refused value never keeps the user in the
//   form, whose closing rules still apply. The close box runs none either.
//   When those rules keep the form open after all, the form calls exitCancelled(): the box or
//   open cell the command took the focus from is checked then, as its leaving (a refusal sends
//   the focus back). The same happens when the focus goes on from the command to another control
//   of the form without the form being left (a click dragged off it).
//
//   bool runPendingCheck(QWidget* form);
// A command handler reached without the focus leaving the box (Enter on a default button) calls
// it first: it runs the check of the box that holds the focus in `form` (if it has one) and
// returns false when that check fails, in which case the command must not act. A mnemonic
// (Alt+letter) already runs the check before the focus moves, so the call then returns true.
// A cell of a grid (Grilla) of the form still being edited counts as such a box: its edit is
// taken through the grid's before-update rules (Grilla::confirmarEdicion), both before a
// mnemonic's control acts and in this call, and a refused value stops the command.
//
//   bool checkBeforeMove(QWidget* form);
// Code about to move the focus on the user's behalf (Enter going to a named field, a key that
// switches the form's tab) calls it first: it runs the check of the box that holds the focus in
// `form`, as a Tab key would, and returns false when the check fails (the focus stays or went
// back: do not move). When it passes, the move that follows does not run the check again. A
// grid cell still being edited has its edit taken through the grid's rules first, as for a
// command; a refused value returns false.
//
//   void showInItsTab(QWidget* w);  // switch every enclosing QTabWidget to the page holding w
//   void focusInItsTab(QWidget* w); // the same, then give w the focus

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <functional>

namespace orve {

class Grilla;

class LeaveChecks : public QObject {
    Q_OBJECT
  public:
    using Check = std::function<bool()>;

    explicit LeaveChecks(QWidget* form);
    ~LeaveChecks() override;

    void holding(QWidget* box, Check check);
    void returning(QWidget* box, Check check);
    void remove(QWidget* box);
    void formExit(QWidget* command);
    void exitCancelled();

    // The check of the focused box of this form; true when there is none or it passes.
    bool runPending();

    // The check of the focused box of this form before a move made by code; see
    // checkBeforeMove.
    bool approveMove();

    // True while some check (of any form) runs, with its message and its refocus.
    static bool running();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void add(QWidget* box, Check check);
    bool run(QWidget* box);
    QWidget* boxHolding(QWidget* w) const;
    void boxLeft(QWidget* box, QEvent* event);
    void cellLeft(QWidget* editor, QEvent* event);
    void exitLeft(QWidget* command, QEvent* event);
    bool resumeLeft();
    bool shortcutElsewhere(QObject* target);
    bool commitOpenCell(QWidget* target);
    bool tabAway();
    void swallowMouseFor(QWidget* window);

    QPointer<QWidget> form_;
    QHash<QWidget*, Check> checks_;
    QSet<QWidget*> exits_;
    QPointer<QWidget> approved_;       // passed for the move now under way
    QPointer<QWidget> letGo_;          // left unchecked for a command leaving the form
    QPointer<Grilla> cellLetGo_;       // its open cell left untaken, the same way
    QPointer<QWidget> swallowWindow_;  // a refused click still on its way to its target
};

bool runPendingCheck(QWidget* form);
bool checkBeforeMove(QWidget* form);
void showInItsTab(QWidget* w);
void focusInItsTab(QWidget* w);

}  // namespace orve
