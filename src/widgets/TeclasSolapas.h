#pragma once

// TeclasSolapas: the keyboard's way through a form's tabs, from anywhere in the form.
//
//   new TeclasSolapas(this, SSTab1);   // owned by the form
//
// - Ctrl+Tab and Ctrl+PgDn select the next enabled tab, Ctrl+Shift+Tab and Ctrl+PgUp the
//   previous one (going round at the ends), wherever the focus is in the form: a box, a button,
//   a grid or a grid cell being edited. The box being left is checked first, as a Tab would check
//   it (an open grid cell has its edit taken through the grid's rules): a refusal keeps the tab.
//   When the focus was on the tab left, it goes to the new tab's control that last had it, else
//   to its first control; elsewhere it stays.
// - The mnemonic (Alt+letter) of a button on a tab not shown selects that tab and presses the
//   button, as the user would: the same check first, then the button takes the focus and acts.
//   Buttons of the tab shown, and the form's other controls, keep their mnemonics as usual.
// Nothing happens while the tab control is hidden or disabled; every other key passes on.

#include <QObject>
#include <QPointer>

class QAbstractButton;
class QKeyEvent;
class QTabWidget;
class QWidget;

namespace orve {

class TeclasSolapas : public QObject {
    Q_OBJECT
  public:
    TeclasSolapas(QWidget* form, QTabWidget* solapas);

  protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

  private:
    bool tecla(QKeyEvent* e);
    void cambiar(int paso);
    QAbstractButton* botonOculto(QKeyEvent* e) const;

    QPointer<QWidget> form_;
    QPointer<QTabWidget> solapas_;
};

}  // namespace orve
