#pragma once

#include <QObject>
#include <QString>

#include "return_core/Declaracion.h"

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace orve {

class EnlaceIBG001;
class EnterMueve;
class MaskedEdit;

// The widgets of the third tab, handed over by the form that owns them.
struct VistaPago {
    MaskedEdit* fechaPago;
    QLineEdit *capital, *interes, *total;
    // Cheque number, bank and branch.
    QLineEdit* cheque[3];
    QLineEdit* importeDepositado;
    QRadioButton *efectivo, *cheques;
    QPushButton *recalcular, *grabar;
};

// The return form's third tab, "Determinación del importe a ingresar": the payment date, the
// capital, the interest and the total, the amount deposited and its split, "Recalcular", and
// the payment method with its cheque.
class PagoIBG001 : public QObject {
    Q_OBJECT
  public:
    PagoIBG001(QObject* padre, const VistaPago& vista, EnlaceIBG001& enlace, EnterMueve& enter);

    // The stored payment method chosen (its handler runs also when it was chosen already), then
    // the stored cheque.
    void escribir(const ibg001::Declaracion& d);
    // "Recalcular" (also run after every change that moves the balance).
    void recalcular();

  private:
    void conectarCajas(EnterMueve& enter);
    // "Efectivo" keeps the cheque aside and empties its boxes; "Cheque" puts it back.
    void elegirFormaPago(ibg001::FormaPago forma);

    VistaPago v_;
    EnlaceIBG001& enlace_;
};

}  // namespace orve
