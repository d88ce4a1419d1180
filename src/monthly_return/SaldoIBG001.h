#pragma once

#include <QObject>
#include <cstdint>
#include <functional>

#include "withholdings/ReglasRetenciones.h"

class QLineEdit;
class QPushButton;
class QWidget;

namespace orve {

class EnlaceIBG001;
class EnterMueve;

// The widgets of the second tab, handed over by the form that owns them, and the return's id
// the withholdings dialogs open on.
struct VistaSaldo {
    QWidget* ventana;
    QLineEdit *creditoAnterior, *otrosPagos;
    QPushButton *retenciones, *percepciones;
    std::function<std::int32_t()> idDeclaracion;
};

// The return form's second tab, "Determinación del saldo del impuesto a ingresar": the earlier
// credit and the other payments typed into the balance, and the withholdings and perceptions
// dialogs whose totals flow into it.
class SaldoIBG001 : public QObject {
    Q_OBJECT
  public:
    SaldoIBG001(QObject* padre, VistaSaldo vista, EnlaceIBG001& enlace, EnterMueve& enter);

  private:
    void abrirRetenciones(retenciones::Tipo tipo);

    VistaSaldo v_;
    EnlaceIBG001& enlace_;
};

}  // namespace orve
