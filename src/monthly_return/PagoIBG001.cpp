/*
 * Wires the payment tab: numeric filters and the Enter order on its boxes, leaving rules that pass
 * the interest, total, capital, payment date and deposited amount to the model, the cash and
 * cheque options, and the recalculate button. Model calls made from events run inside calculando,
 * so an out-of-range amount ends in a message. This class only writes into the model; EnlaceIBG001
 * redraws what the model reports changed.
 */
#include "monthly_return/PagoIBG001.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include "monthly_return/EnlaceIBG001.h"
#include "platform/Clock.h"
#include "widgets/EnterMueve.h"
#include "widgets/FiltroNumerico.h"
#include "widgets/MaskedEdit.h"

namespace orve {

using namespace ibg001;

PagoIBG001::PagoIBG001(QObject* padre, const VistaPago& vista, EnlaceIBG001& enlace,
                       EnterMueve& enter)
    : QObject(padre), v_(vista), enlace_(enlace) {
    conectarCajas(enter);
    // Only the option being checked acts; the one being unchecked emits false and is ignored.
    connect(v_.efectivo, &QRadioButton::toggled, this, [this](bool elegida) {
        if (elegida) elegirFormaPago(kEfectivo);
    });
    connect(v_.cheques, &QRadioButton::toggled, this, [this](bool elegida) {
        if (elegida) elegirFormaPago(kCheque);
    });
    enlace_.comando(v_.recalcular, [this] { recalcular(); });
}

void PagoIBG001::conectarCajas(EnterMueve& enter) {
    const OpcionesNumericas numerico{.decimales = true, .aSeparadorDecimal = true};
    for (QLineEdit* c : {v_.capital, v_.interes, v_.total, v_.importeDepositado})
        filtrarNumerico(c, numerico);
    enter.hacia(v_.fechaPago, v_.capital);
    enter.hacia(v_.capital, v_.importeDepositado);
    enter.hacia(v_.cheque[0], v_.cheque[1]);
    enter.hacia(v_.cheque[1], v_.cheque[2]);
    enter.hacia(v_.cheque[2], v_.importeDepositado);
    // Enter in the amount deposited splits it, then "&Grabar" takes the focus (and the box's
    // leaving rules run).
    EdicionDeclaracion& m = enlace_.modelo();
    // The deposited amount is split from the box's text before the move to "&Grabar" set below.
    enter.alPresionar(v_.importeDepositado, [this, &m] {
        calculando([this, &m] { m.enterImporteDepositado(v_.importeDepositado->text()); });
        return true;
    });
    enter.hacia(v_.importeDepositado, v_.grabar);
    const std::pair<QLineEdit*, Caja> importes[] = {{v_.interes, Caja::Interes},
                                                    {v_.total, Caja::Total}};
    for (const auto& [caja, c] : importes)
        enlace_.alSalir(caja, [&m, c](const QString& t) { return m.salirImporte(c, t); });
    enlace_.alSalir(v_.capital, [&m](const QString& t) { return m.salirCapital(t); });
    enlace_.alSalir(v_.fechaPago, [&m](const QString& t) {
        // The typed date is checked against Clock's current day, passed in alongside the text.
        return m.salirFechaPago(t, Clock::instance().today());
    });
    enlace_.alSalir(v_.importeDepositado,
                    [&m](const QString& t) { return m.salirImporteDepositado(t); });
}

// Loading a declaration's payment counts as a change to the return.
void PagoIBG001::escribir(const Declaracion& d) {
    enlace_.modelo().cargarPago(d);
    enlace_.modelo().marcarCambios();
}

void PagoIBG001::recalcular() {
    calculando([this] { enlace_.modelo().recalcular(); });
}

// The option chosen by the user: the model keeps the cheque aside or puts it back.
void PagoIBG001::elegirFormaPago(FormaPago forma) {
    enlace_.modelo().elegirFormaPago(forma);
    enlace_.modelo().marcarCambios();
}

}  // namespace orve
