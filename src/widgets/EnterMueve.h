#pragma once

// EnterMueve: Enter moves on, the one behaviour of every data-entry form.
//
//   auto* enter = new EnterMueve(this);                 // owned by the form
//   enter->cubrir({txtNombre, txtDomicilio, cbPais});   // Enter in these moves to the next field
//   enter->hacia(cbCondIva, txtNumero);                 // Enter goes to a named control
//   enter->hacia(cbPcia, [this] { SSTab1->setCurrentIndex(4); });   // or does what is named
//   enter->alPresionar(txtTomo, [this] { irHacia(txtFolio); return true; });
//
// - cubrir: Enter in the control moves to the next field of the form's focus order through a
//   synthetic Tab sent to the control that holds the focus: the leaving checks (LeaveChecks)
//   and the form's own Tab handling see an ordinary Tab, so a refused check keeps the focus
//   and nothing moves. The Enter itself never reaches the control.
// - hacia: Enter in the control goes to the named target instead. The focused box's leaving
//   check runs first, as a Tab would run it (a refused check stops Enter there, and a passed
//   one does not run again on the move); then the target is reached with irHacia, or the given
//   action runs.
// - alPresionar: the control's own reaction as Enter goes down, before the move; it returns
//   false to end Enter there, true to go on moving on from whatever holds the focus by then.
// hacia and alPresionar cover the control as well. Enter is left alone in a grid (Grilla has
// its own Enter rules), in a multi-line text box and in every control not covered (a button
// keeps Enter as its click). Ctrl+Enter and Alt+Enter are left alone too.
//
//   bool irHacia(QWidget* destino);
// Shows every tab page that holds `destino` and gives it the focus (Tab reason, so a masked box
// puts its cursor as a Tab arrival does). A box on a tab about to be hidden is left first, so its
// check runs while its tab still shows. False when the focus did not get there.
//
//   void enviarTab(QWidget* w, bool atras = false);
// Sends a Tab (Shift+Tab when `atras`) keystroke to `w`, as if typed.

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <functional>
#include <initializer_list>

class QWidget;

namespace orve {

class EnterMueve : public QObject {
    Q_OBJECT
  public:
    explicit EnterMueve(QWidget* form);

    void cubrir(QWidget* control);
    void cubrir(std::initializer_list<QWidget*> controles);
    void cubrir(const QList<QWidget*>& controles);
    void hacia(QWidget* control, QWidget* destino);
    void hacia(QWidget* control, std::function<void()> accion);
    void alPresionar(QWidget* control, std::function<bool()> reaccion);

  protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

  private:
    bool enter(QWidget* control);

    QPointer<QWidget> form_;
    QSet<QWidget*> cubiertos_;
    QHash<QWidget*, std::function<void()>> destinos_;
    QHash<QWidget*, std::function<bool()>> reacciones_;
};

bool irHacia(QWidget* destino);
void enviarTab(QWidget* w, bool atras = false);

}  // namespace orve
