#pragma once

#include <QObject>

#include "withholdings/ReglasRetenciones.h"

namespace orve {

class frmIBG001;
class EnlaceIBG001;
class EnterMueve;

// The return form's second tab, "Determinación del saldo del impuesto a ingresar": the earlier
// credit and the other payments typed into the balance, and the withholdings and perceptions
// dialogs whose totals flow into it.
class SaldoIBG001 : public QObject {
    Q_OBJECT
  public:
    SaldoIBG001(frmIBG001& form, EnlaceIBG001& enlace, EnterMueve& enter);

  private:
    void abrirRetenciones(retenciones::Tipo tipo);

    frmIBG001& f_;
    EnlaceIBG001& enlace_;
};

}  // namespace orve
