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
        if (elegida) efectivo();
    });
    connect(f_.Option5, &QRadioButton::toggled, this, [this](bool elegida) {
        if (elegida) cheque();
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
        enlace_.paso([this, &m] { m.enterImporteDepositado(f_.txtImpDep->text()); });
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
    elegirFormaPago(d.formaPago);
    const QString* cheque[] = {&d.chequeNro, &d.chequeBanco, &d.chequeSucursal};
    for (int i = 0; i < 3; ++i)
        if (!cheque[i]->isEmpty()) f_.txtDato1(3 + i)->setText(*cheque[i]);
}

void PagoIBG001::recalcular() {
    enlace_.paso([this] { enlace_.modelo().recalcular(); });
}

void PagoIBG001::elegirFormaPago(int formaPago) {
    QRadioButton* opcion = formaPago == kEfectivo ? f_.Option4 : f_.Option5;
    {
        const QSignalBlocker bloqueo(opcion);
        opcion->setChecked(true);
    }
    if (opcion == f_.Option4)
        efectivo();
    else
        cheque();
}

void PagoIBG001::efectivo() {
    chequeNro_ = f_.txtDato1(3)->text();
    chequeBanco_ = f_.txtDato1(4)->text();
    chequeSucursal_ = f_.txtDato1(5)->text();
    for (int i = 3; i < 6; ++i) f_.txtDato1(i)->clear();
    f_.HabilitarControles();
    f_.MarcarCambios();
}

void PagoIBG001::cheque() {
    f_.txtDato1(3)->setText(chequeNro_);
    f_.txtDato1(4)->setText(chequeBanco_);
    f_.txtDato1(5)->setText(chequeSucursal_);
    f_.HabilitarControles();
    f_.MarcarCambios();
}

}  // namespace orve
