/*
 * Ties the return form's widgets to the edit model. Each change signal from the model redraws only
 * the box, balance, date, grid line, header or payment it names. Typing in the period, due date
 * and cheque boxes reaches the model at every change. Redraws write a widget only when its text
 * differs, so a redraw set off by the user's own typing leaves the box being typed in alone.
 * alSalir and comando send the leaving of a box and a button press through LeaveChecks, with
 * calculation failures caught by calculando.
 */
#include "monthly_return/EnlaceIBG001.h"

#include <QSignalBlocker>
#include <QTimer>
#include <algorithm>

#include "monthly_return/frmIBG001.h"
#include "return_core/Mensajes.h"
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

// A date box as the model holds it ("" and the empty mask are both an empty box).
void dibujarFecha(MaskedEdit* caja, const QString& texto) {
    // A blank masked box counts as matching both "" and the mask's empty text, so a cleared date
    // is not written back into the box.
    if (caja->text() == texto ||
        (caja->isBlank() && (texto.isEmpty() || texto == caja->emptyText())))
        return;
    caja->setText(texto);
}

// The boxes dibujar redraws in one pass; a Caja missing here is drawn only when the model signals
// it.
constexpr Caja kCajas[] = {Caja::TotIngeGrav, Caja::TotalIngrNGrav, Caja::TotalExt, Caja::TotalImp,
                           Caja::BoniImpCalc, Caja::MinComp,        Caja::BonMin,   Caja::Capital,
                           Caja::Interes,     Caja::Total,          Caja::ImpDep};

}  // namespace

// The ErrorCalculo message is shown with its description hidden and no icon.
void avisarFallaCalculo(const std::exception& e) {
    mensajeFalla(msg::ErrorCalculo, e, Descripcion::Oculta, Icono::Ninguno);
}

// The model's signals drive redraws from construction on; the first full draw still needs a call
// to dibujar.
EnlaceIBG001::EnlaceIBG001(frmIBG001& form, EdicionDeclaracion& modelo, LeaveChecks& chequeos)
    : form_(form), modelo_(modelo), chequeos_(chequeos) {
    conectarModelo();
}

// Capital, interest and total are txtDato1's first three boxes; indexes 3 to 5 are the cheque
// boxes that dibujarPago writes.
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

// Every amount box, date, the header, the payment and the grid's lines as the model holds them.
void EnlaceIBG001::dibujar() {
    for (Caja c : kCajas) dibujarCaja(c);
    for (int i = 0; i < kCajasSaldo; ++i) dibujarSaldo(i);
    dibujarFecha(form_.txtfecha1, modelo_.fechaPago().texto());
    dibujarFecha(form_.txtFechaVto, modelo_.fechaVto().texto());
    dibujarCabecera();
    dibujarPago();
    // Only rows present in both the grid and the model are drawn: a grid of 4 rows and a model of
    // 6 lines draws rows 0 to 3.
    const int filas = std::min(form_.SSDBGrid1->cantidadFilas(), int(modelo_.lineas().size()));
    for (int f = 0; f < filas; ++f) dibujarLinea(f);
}

void EnlaceIBG001::conectarModelo() {
    CambiosEdicion* cambios = modelo_.cambios();
    QObject::connect(cambios, &CambiosEdicion::cajaCambiada, &contexto_,
                     [this](Caja c) { dibujarCaja(c); });
    QObject::connect(cambios, &CambiosEdicion::saldoCambiado, &contexto_,
                     [this](int i) { dibujarSaldo(i); });
    QObject::connect(cambios, &CambiosEdicion::fechaPagoCambiada, &contexto_,
                     [this] { dibujarFecha(form_.txtfecha1, modelo_.fechaPago().texto()); });
    // The form's enabled states are refreshed after each due date redraw.
    QObject::connect(cambios, &CambiosEdicion::fechaVtoCambiada, &contexto_, [this] {
        dibujarFecha(form_.txtFechaVto, modelo_.fechaVto().texto());
        form_.HabilitarControles();
    });
    QObject::connect(cambios, &CambiosEdicion::lineaCambiada, &contexto_,
                     [this](int fila) { dibujarLinea(fila); });
    // A removed line drops its single grid row; lineasCargadas rebuilds the whole grid instead.
    QObject::connect(cambios, &CambiosEdicion::lineaQuitada, &contexto_,
                     [this](int fila) { form_.SSDBGrid1->quitarFila(fila); });
    QObject::connect(cambios, &CambiosEdicion::lineasCargadas, &contexto_,
                     [this] { dibujarLineas(); });
    QObject::connect(cambios, &CambiosEdicion::cabeceraCambiada, &contexto_,
                     [this] { dibujarCabecera(); });
    QObject::connect(cambios, &CambiosEdicion::pagoCambiado, &contexto_, [this] { dibujarPago(); });

    // What the user types into the header and the cheque reaches the model at every key: the
    // header's enabled states and the save read them as they stand.
    QObject::connect(form_.txtPeriodo, &QLineEdit::textChanged, &contexto_,
                     [this] { modelo_.setPeriodo(form_.txtPeriodo->text()); });
    QObject::connect(form_.txtFechaVto, &QLineEdit::textChanged, &contexto_,
                     [this] { modelo_.tomarFechaVto(form_.txtFechaVto->text()); });
    // The cheque boxes are txtDato1(3) to txtDato1(5), and each one hands its index, 0 to 2, to
    // tomarCheque.
    for (int i = 0; i < 3; ++i) {
        QLineEdit* caja = form_.txtDato1(3 + i);
        QObject::connect(caja, &QLineEdit::textChanged, &contexto_,
                         [this, i, caja] { modelo_.tomarCheque(i, caja->text()); });
    }
}

void EnlaceIBG001::dibujarCaja(Caja c) {
    poner(cajaDe(c), modelo_.caja(c).texto());
}

void EnlaceIBG001::dibujarSaldo(int i) {
    // If txtdato gives no box for the index, nothing is drawn.
    if (QLineEdit* caja = form_.txtdato(i)) poner(caja, modelo_.saldo(i).texto());
}

void EnlaceIBG001::dibujarLinea(int fila) {
    Grilla* grilla = form_.SSDBGrid1;
    // A model line with no grid row yet is skipped.
    if (fila >= grilla->cantidadFilas()) return;
    const LineaEdicion& l = modelo_.lineas().at(std::size_t(fila));
    // Only these five columns are compared and rewritten; the grid's other cells keep what they
    // hold.
    for (int c : {kColAlicuota, kColBaseImp, kColImpuesto, kColBonificacion, kColImpNeto}) {
        const QString texto = l.celda(c);
        if (grilla->valor(fila, c) != texto) grilla->setValor(fila, c, texto);
    }
}

void EnlaceIBG001::dibujarLineas() {
    QList<QStringList> filas;
    filas.reserve(qsizetype(modelo_.lineas().size()));
    for (const LineaEdicion& l : modelo_.lineas()) {
        QStringList celdas;
        // Each row gets the line's cells from column 0 through kColExento.
        for (int c = 0; c <= kColExento; ++c) celdas << l.celda(c);
        filas << celdas;
    }
    Grilla* grilla = form_.SSDBGrid1;
    // The grid is emptied before the new rows go in, then left on its first row.
    grilla->quitarTodas();
    grilla->agregarFilas(filas);
    grilla->primeraFila();
}

void EnlaceIBG001::dibujarCabecera() {
    const EdicionDeclaracion::Cabecera& c = modelo_.cabecera();
    poner(form_.txtCuit, c.cuit);
    if (form_.txtPeriodo->text() != c.periodo) form_.txtPeriodo->setText(c.periodo);
    // With no trámite chosen the index is -1, which leaves the combo box with no current item.
    const int tramite = c.tramiteElegido ? int(c.tramite) : -1;
    if (form_.cbTipoTram->currentIndex() != tramite) form_.cbTipoTram->setCurrentIndex(tramite);
    form_.HabilitarControles();
}

void EnlaceIBG001::dibujarPago() {
    const EdicionDeclaracion::Cabecera& c = modelo_.cabecera();
    const auto marcar = [](QRadioButton* opcion) {
        if (opcion->isChecked()) return;
        // Signals are blocked so a redraw does not run the option's toggled handlers, such as
        // PagoIBG001's choice of payment form, which would mark changes.
        const QSignalBlocker bloqueo(opcion);
        opcion->setChecked(true);
    };
    marcar(form_.Option1(int(modelo_.operacion())));
    // Any form of payment other than kEfectivo checks Option5.
    marcar(c.formaPago == kEfectivo ? form_.Option4 : form_.Option5);
    const QString* cheque[] = {&c.chequeNro, &c.chequeBanco, &c.chequeSucursal};
    for (int i = 0; i < 3; ++i) poner(form_.txtDato1(3 + i), *cheque[i]);
    form_.HabilitarControles();
}

void EnlaceIBG001::alSalir(QLineEdit* caja, std::function<Resultado(const QString&)> regla) {
    // The bool this returns is the verdict LeaveChecks acts on: false keeps the focus in the box.
    chequeos_.returning(caja, [this, caja, regla = std::move(regla)] {
        // A masked box's own text keeps its prompt characters.
        auto* mascara = qobject_cast<MaskedEdit*>(caja);
        const QString texto = mascara ? mascara->text() : caja->text();
        // An exception from the rule comes back as a Resultado with volver set, so a rule that
        // cannot finish also holds the user in the box.
        const Resultado r = calculando([&] { return regla(texto); });
        for (const Aviso& a : r.avisos) mostrarAviso(a);
        if (r.ok() && !r.foco.isEmpty())
            if (auto* destino = form_.findChild<QWidget*>(r.foco))
                QTimer::singleShot(0, destino, [destino] { focusInItsTab(destino); });
        return r.ok();
    });
}

void EnlaceIBG001::comando(QPushButton* boton, std::function<void()> accion) {
    QObject::connect(boton, &QPushButton::clicked, &form_, [this, accion = std::move(accion)] {
        // runPendingCheck applies the leaving rules of whatever is still being typed in; a refusal
        // skips the action.
        if (runPendingCheck(&form_)) accion();
    });
}

}  // namespace orve
