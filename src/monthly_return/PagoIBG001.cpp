#include "monthly_return/PagoIBG001.h"

#include <QSignalBlocker>

#include "monthly_return/EnlaceIBG001.h"
#include "monthly_return/frmIBG001.h"
#include "platform/Clock.h"
#include "widgets/EnterMueve.h"
#include "widgets/FiltroNumerico.h"

namespace orve {

using namespace ibg001;

PagoIBG001::PagoIBG001(frmIBG001& form, EnlaceIBG001& enlace, EnterMueve& enter)
    : QObject(&form), f_(form), enlace_(enlace) {
    conectarCajas(enter);
    connect(f_.Option4, &QRadioButton::toggled, this, [this](bool elegida) {
        if (elegida) elegirFormaPago(kEfectivo);
    });
    connect(f_.Option5, &QRadioButton::toggled, this, [this](bool elegida) {
        if (elegida) elegirFormaPago(kCheque);
    });
    enlace_.comando(f_.cmdRecalcular, [this] { recalcular(); });
}

void PagoIBG001::conectarCajas(EnterMueve& enter) {
    const OpcionesNumericas numerico{.decimales = true, .aSeparadorDecimal = true};
    for (int i = 0; i < 3; ++i) filtrarNumerico(f_.txtDato1(i), numerico);
    filtrarNumerico(f_.txtImpDep, numerico);
    enter.hacia(f_.txtfecha1, f_.txtDato1(0));
    enter.hacia(f_.txtDato1(0), f_.txtImpDep);
    enter.hacia(f_.txtDato1(3), f_.txtDato1(4));
    enter.hacia(f_.txtDato1(4), f_.txtDato1(5));
    enter.hacia(f_.txtDato1(5), f_.txtImpDep);
    // Enter in the amount deposited splits it, then "&Grabar" takes the focus (and the box's
    // leaving rules run).
    EdicionDeclaracion& m = enlace_.modelo();
    enter.alPresionar(f_.txtImpDep, [this, &m] {
        calculando([this, &m] { m.enterImporteDepositado(f_.txtImpDep->text()); });
        return true;
    });
    enter.hacia(f_.txtImpDep, f_.cmdAceptar);
    for (Caja c : {Caja::Interes, Caja::Total})
        enlace_.alSalir(enlace_.cajaDe(c),
                        [&m, c](const QString& t) { return m.salirImporte(c, t); });
    enlace_.alSalir(f_.txtDato1(0), [&m](const QString& t) { return m.salirCapital(t); });
    enlace_.alSalir(f_.txtfecha1, [&m](const QString& t) {
        return m.salirFechaPago(t, Clock::instance().today());
    });
    enlace_.alSalir(f_.txtImpDep, [&m](const QString& t) { return m.salirImporteDepositado(t); });
}

void PagoIBG001::escribir(const Declaracion& d) {
    enlace_.modelo().cargarPago(d);
    f_.MarcarCambios();
}

void PagoIBG001::recalcular() {
    calculando([this] { enlace_.modelo().recalcular(); });
}

// The option chosen by the user: the model keeps the cheque aside or puts it back.
void PagoIBG001::elegirFormaPago(FormaPago forma) {
    enlace_.modelo().elegirFormaPago(forma);
    f_.MarcarCambios();
}

}  // namespace orve
