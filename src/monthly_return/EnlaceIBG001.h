#pragma once

#include <QObject>
#include <QString>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

#include "domain/Aviso.h"
#include "return_core/EdicionDeclaracion.h"

class QLineEdit;
class QPushButton;

namespace orve {

class frmIBG001;
class LeaveChecks;

// A value past the range of an amount, reached from an event: told to the user (the engine's
// text to standard error).
void avisarFallaCalculo(const std::exception& e);

// A calculation reached from an event: a value past the range of an amount ends it with a
// message rather than ending the program.
template <typename F>
auto calculando(F&& f) -> decltype(f()) {
    try {
        return f();
    } catch (const std::exception& e) {
        avisarFallaCalculo(e);
        using R = decltype(f());
        if constexpr (std::is_same_v<R, bool>) return false;
        // A rule that could not finish holds the user where the value was typed.
        if constexpr (std::is_same_v<R, Resultado>) {
            Resultado r;
            r.volver = true;
            return r;
        }
        if constexpr (!std::is_void_v<R>) return R{};
    }
}

// The return form's boxes and grid bound to the return being edited, one way each: a user's
// edit reaches the model when the box is left or the cell committed; each value the model says
// has changed is redrawn, and nothing else. Shared by the form and the controllers of its tabs;
// the only class that reaches the form's widgets.
class EnlaceIBG001 {
  public:
    EnlaceIBG001(frmIBG001& form, ibg001::EdicionDeclaracion& modelo, LeaveChecks& chequeos);

    ibg001::EdicionDeclaracion& modelo() { return modelo_; }
    // Every value drawn anew (the opening).
    void dibujar();

    // The box's text goes to the model through `regla` as it is left; its verdict is shown, the
    // focus goes back into the box when it fails, or on to the control a passing one names.
    void alSalir(QLineEdit* caja, std::function<Resultado(const QString&)> regla);
    // A command reached without the focus leaving the box or the grid cell being typed in (a
    // mnemonic, Enter) takes what was typed through its rules first; a refusal stops it.
    void comando(QPushButton* boton, std::function<void()> accion);

  private:
    QLineEdit* cajaDe(ibg001::Caja c) const;
    void conectarModelo();
    void dibujarCaja(ibg001::Caja c);
    void dibujarSaldo(int i);
    void dibujarLinea(int fila);
    void dibujarLineas();
    void dibujarCabecera();
    void dibujarPago();

    frmIBG001& form_;
    ibg001::EdicionDeclaracion& modelo_;
    LeaveChecks& chequeos_;
    // The connections this link made end with it.
    QObject contexto_;
};

}  // namespace orve
