#include "monthly_return/LiquidacionIBG001.h"

#include "db/BaseDatos.h"
#include "monthly_return/EnlaceIBG001.h"
#include "return_core/LlenadoActividades.h"
#include "return_core/Mensajes.h"
#include "return_core/ReglasDeclaracion.h"
#include "monthly_return/frmIBG001.h"
#include "widgets/Aviso.h"
#include "widgets/Dialogs.h"
#include "widgets/EnterMueve.h"
#include "widgets/Fallas.h"
#include "widgets/FiltroNumerico.h"
#include "widgets/Grilla.h"

namespace orve {

using namespace ibg001;

namespace {

bool esImporte(int columna) {
    return columna == kColAlicuota || columna == kColBaseImp || columna == kColBonificacion;
}

}  // namespace

LiquidacionIBG001::LiquidacionIBG001(frmIBG001& form, EnlaceIBG001& enlace, EnterMueve& enter)
    : QObject(&form), f_(form), enlace_(enlace) {
    conectarTotales(enter);
    conectarGrilla();
    enlace_.comando(f_.cmdBorrar, [this] { borrarActividad(); });
}

void LiquidacionIBG001::cargar(int modo, const QString& cuit, std::int32_t idDeclaracion,
                               const QString& periodo) {
    const auto lineas =
        ibg001::CargarGrillaActividades(BaseAbierta(), modo, cuit, idDeclaracion, periodo);
    if (!lineas) return;
    enlace_.modelo().cargarLineas(*lineas);
    QList<QStringList> filas;
    for (const LineaEdicion& l : enlace_.modelo().lineas()) {
        QStringList celdas;
        for (int c = 0; c <= kColExento; ++c) celdas << l.celda(c);
        filas << celdas;
    }
    f_.SSDBGrid1->quitarTodas();
    f_.SSDBGrid1->agregarFilas(filas);
    f_.SSDBGrid1->primeraFila();
}

void LiquidacionIBG001::conectarGrilla() {
    Grilla* grilla = f_.SSDBGrid1;
    // Enter moves to the next cell, as Tab does.
    connect(grilla, &Grilla::teclaAbajo, this, [this](int& tecla, Qt::KeyboardModifiers) {
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            f_.MarcarCambios();
            tecla = Qt::Key_Tab;
        }
    });
    // Every key typed counts as a change, taken or not; an amount takes digits and the
    // decimal mark only, "." and "," typed as the user's separator.
    connect(grilla, &Grilla::teclaPresionada, this, [this](int& codigo) {
        f_.MarcarCambios();
        codigo = teclaNumerica(codigo, {.decimales = true, .aSeparadorDecimal = true});
    });
    // The cell editor follows the same rule, for what is pasted into it as well.
    connect(grilla, &Grilla::editorCreado, this, [this](int columna, QLineEdit* editor) {
        if (!esImporte(columna)) return;
        filtrarNumerico(editor, {.decimales = true, .aSeparadorDecimal = true});
        connect(editor, &QLineEdit::textEdited, this, [this] { f_.MarcarCambios(); });
    });
    connect(grilla, &Grilla::antesDeActualizarColumna, this,
            [this](int columna, const QString& anterior, bool& cancelar) {
                calculando([&] { antesDeActualizarCelda(columna, anterior, cancelar); });
            });
    // The line's tax follows the cell as it is typed.
    connect(grilla, &Grilla::celdaCambiada, this, [this](int fila, int columna) {
        if (esImporte(columna) && fila < int(enlace_.modelo().lineas().size()))
            calculando([&] { verLineaEnEdicion(fila, columna); });
    });
    connect(grilla, &Grilla::focoPerdido, this,
            [this] { enlace_.paso([this] { enlace_.modelo().dejarGrilla(); }); });
}

void LiquidacionIBG001::conectarTotales(EnterMueve& enter) {
    const OpcionesNumericas numerico{.decimales = true, .aSeparadorDecimal = true};
    for (QLineEdit* c :
         {f_.txtTotIngeGrav, f_.txtTotalIngrNGrav, f_.txtMinComp, f_.txtBonMin, f_.txtTotalExt})
        filtrarNumerico(c, numerico);
    // Enter chains; Enter in txtTotalExt goes nowhere.
    enter.hacia(f_.txtTotIngeGrav, f_.txtTotalIngrNGrav);
    enter.hacia(f_.txtTotalIngrNGrav, f_.txtMinComp);
    enter.hacia(f_.txtMinComp, f_.txtBonMin);
    enter.hacia(f_.txtBonMin, f_.txtTotalExt);
    EdicionDeclaracion& m = enlace_.modelo();
    for (Caja c : {Caja::TotIngeGrav, Caja::TotalIngrNGrav, Caja::TotalExt})
        enlace_.alSalir(enlace_.cajaDe(c),
                        [&m, c](const QString& t) { return m.salirImporte(c, t); });
    enlace_.alSalir(f_.txtMinComp, [&m](const QString& t) { return m.salirMinComp(t); });
    enlace_.alSalir(f_.txtBonMin, [&m](const QString& t) { return m.salirBonMin(t); });
}

void LiquidacionIBG001::antesDeActualizarCelda(int columna, const QString& anterior,
                                               bool& cancelar) {
    if (!esImporte(columna)) return;
    Grilla* grilla = f_.SSDBGrid1;
    const int fila = grilla->filaPendiente();
    const QString texto = grilla->valor(fila, columna);
    const QString codigo = grilla->valor(fila, kColCodigo);
    bool exenta = false;
    if (columna == kColAlicuota && !texto.isEmpty() && !codigo.isEmpty()) {
        try {
            exenta = EsActividadExenta(BaseAbierta(), f_.txtCuit->text().trimmed(), codigo);
        } catch (const std::exception& e) {
            // Without the registration a rate cannot be known to be allowed: the cell keeps
            // what it had.
            mensajeFalla(msg::ErrorLectura, e);
            cancelar = true;
            return;
        }
    }
    const ResultadoEdicionCelda r =
        enlace_.modelo().editarCelda(fila, columna, texto, anterior, exenta);
    for (const Aviso& a : r.veredicto.avisos) mostrarAviso(a);
    if (!r.veredicto.ok()) {
        cancelar = true;
        grilla->setValor(fila, columna, r.valor);
    }
    enlace_.dibujarLinea(fila);
}

// The tax and net of a line whose cell is being typed, as they would be with that text.
void LiquidacionIBG001::verLineaEnEdicion(int fila, int columna) {
    Grilla* grilla = f_.SSDBGrid1;
    const ImpuestoLinea l =
        enlace_.modelo().impuestoCon(fila, columna, grilla->valor(fila, columna));
    grilla->setValor(fila, kColImpuesto, l.celdaImpuesto);
    grilla->setValor(fila, kColImpNeto, l.celdaNeto);
}

void LiquidacionIBG001::borrarActividad() {
    if (f_.SSTab1->currentIndex() != kLiquidacion) return;
    if (!preguntaSiNo(msg::PreguntaBorrarActividad)) return;
    enlace_.paso([] {});
    const int fila = f_.SSDBGrid1->filaActual();
    if (!f_.SSDBGrid1->quitarFilaActual()) {
        Dialogs::instancia().mensaje(msg::SeleccionarActividad);
        return;
    }
    // The grid has one line less already: the model drops the same one before anything else.
    calculando([this, fila] {
        enlace_.modelo().quitarLinea(fila);
        enlace_.dibujar();
    });
    f_.MarcarCambios();
}

}  // namespace orve
