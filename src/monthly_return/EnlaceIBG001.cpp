#include "monthly_return/EnlaceIBG001.h"

#include <QTimer>
#include <algorithm>

#include "return_core/Mensajes.h"
#include "monthly_return/frmIBG001.h"
#include "widgets/Aviso.h"
#include "widgets/Fallas.h"
#include "widgets/Grilla.h"
#include "widgets/LeaveChecks.h"

namespace orve {

using namespace ibg001;

namespace {

// Written only when the text changes.
void poner(QLineEdit* caja, const QString& texto) {
    if (caja->text() != texto) caja->setText(texto);
}

constexpr Caja kCajas[] = {Caja::TotIngeGrav, Caja::TotalIngrNGrav, Caja::TotalExt, Caja::TotalImp,
                           Caja::BoniImpCalc, Caja::MinComp,        Caja::BonMin,   Caja::Capital,
                           Caja::Interes,     Caja::Total,          Caja::ImpDep};

}  // namespace

void avisarFallaCalculo(const std::exception& e) {
    mensajeFalla(msg::ErrorCalculo, e, Descripcion::Oculta, Icono::Ninguno);
}

EnlaceIBG001::EnlaceIBG001(frmIBG001& form, EdicionDeclaracion& modelo, LeaveChecks& chequeos)
    : form_(form), modelo_(modelo), chequeos_(chequeos) {}

QLineEdit* EnlaceIBG001::cajaDe(Caja c) const {
    switch (c) {
        case Caja::TotIngeGrav:
            return form_.txtTotIngeGrav;
        case Caja::TotalIngrNGrav:
            return form_.txtTotalIngrNGrav;
        case Caja::TotalExt:
            return form_.txtTotalExt;
        case Caja::TotalImp:
            return form_.txtTotalImp;
        case Caja::BoniImpCalc:
            return form_.txtBoniImpCalc;
        case Caja::MinComp:
            return form_.txtMinComp;
        case Caja::BonMin:
            return form_.txtBonMin;
        case Caja::Capital:
            return form_.txtDato1(0);
        case Caja::Interes:
            return form_.txtDato1(1);
        case Caja::Total:
            return form_.txtDato1(2);
        case Caja::ImpDep:
            return form_.txtImpDep;
    }
    return nullptr;
}

// Every amount box and the grid's figures as the model holds them.
void EnlaceIBG001::dibujar() {
    for (Caja c : kCajas) poner(cajaDe(c), modelo_.caja(c).texto());
    for (int i = 0; i < kCajasSaldo; ++i)
        if (QLineEdit* caja = form_.txtdato(i)) poner(caja, modelo_.saldo(i).texto());
    const int filas = std::min(form_.SSDBGrid1->cantidadFilas(), int(modelo_.lineas().size()));
    for (int f = 0; f < filas; ++f) dibujarLinea(f);
}

void EnlaceIBG001::dibujarLinea(int fila) {
    Grilla* grilla = form_.SSDBGrid1;
    const LineaEdicion& l = modelo_.lineas().at(std::size_t(fila));
    for (int c : {kColAlicuota, kColBaseImp, kColImpuesto, kColBonificacion, kColImpNeto}) {
        const QString texto = l.celda(c);
        if (grilla->valor(fila, c) != texto) grilla->setValor(fila, c, texto);
    }
}

void EnlaceIBG001::tomarCambiosAjenos() {
    for (Caja c : kCajas) modelo_.tomar(c, cajaDe(c)->text());
    for (int i = 0; i < kCajasSaldo; ++i)
        if (QLineEdit* caja = form_.txtdato(i)) modelo_.tomarSaldo(i, caja->text());
    modelo_.tomarFechaPago(form_.txtfecha1->text());
    modelo_.tomarFechaVto(form_.txtFechaVto->text());
    Grilla* grilla = form_.SSDBGrid1;
    if (grilla->editando()) return;
    const int filas = grilla->cantidadFilas();
    for (int f = 0; f < filas; ++f) {
        QStringList celdas;
        bool igual = f < int(modelo_.lineas().size());
        for (int c = 0; c <= kColExento; ++c) {
            celdas << grilla->valor(f, c);
            if (igual && modelo_.lineas()[std::size_t(f)].celda(c) != celdas.back()) igual = false;
        }
        if (!igual) modelo_.tomarLinea(f, celdas);
    }
    modelo_.quitarLineasDesde(filas);
}

void EnlaceIBG001::alSalir(QLineEdit* caja, std::function<Resultado(const QString&)> regla) {
    chequeos_.returning(caja, [this, caja, regla = std::move(regla)] {
        // A masked box's own text keeps its prompt characters.
        auto* mascara = qobject_cast<MaskedEdit*>(caja);
        const QString texto = mascara ? mascara->text() : caja->text();
        const Resultado r = paso([&] { return regla(texto); });
        for (const Aviso& a : r.avisos) mostrarAviso(a);
        if (r.ok() && !r.foco.isEmpty())
            if (auto* destino = form_.findChild<QWidget*>(r.foco))
                QTimer::singleShot(0, destino, [destino] { focusInItsTab(destino); });
        return r.ok();
    });
}

void EnlaceIBG001::comando(QPushButton* boton, std::function<void()> accion) {
    QObject::connect(boton, &QPushButton::clicked, &form_, [this, accion = std::move(accion)] {
        if (runPendingCheck(&form_)) accion();
    });
}

}  // namespace orve
