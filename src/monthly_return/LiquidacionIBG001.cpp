#include "monthly_return/LiquidacionIBG001.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>

#include "db/Database.h"
#include "monthly_return/EnlaceIBG001.h"
#include "return_core/LlenadoActividades.h"
#include "return_core/Mensajes.h"
#include "return_core/ReglasDeclaracion.h"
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

LiquidacionIBG001::LiquidacionIBG001(QObject* padre, const VistaLiquidacion& vista,
                                     EnlaceIBG001& enlace, EnterMueve& enter)
    : QObject(padre), v_(vista), enlace_(enlace) {
    conectarTotales(enter);
    conectarGrilla();
    enlace_.comando(v_.borrar, [this] { borrarActividad(); });
}

void LiquidacionIBG001::cargar(Database& db, int modo, const QString& cuit,
                               std::int32_t idDeclaracion, const QString& periodo) {
    db_ = &db;
    const auto lineas = ibg001::CargarGrillaActividades(db, modo, cuit, idDeclaracion, periodo);
    if (!lineas) return;
    enlace_.modelo().cargarLineas(*lineas);
}

void LiquidacionIBG001::conectarGrilla() {
    Grilla* grilla = v_.grilla;
    // Enter moves to the next cell, as Tab does.
    connect(grilla, &Grilla::teclaAbajo, this, [this](int& tecla, Qt::KeyboardModifiers) {
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            enlace_.modelo().marcarCambios();
            tecla = Qt::Key_Tab;
        }
    });
    // Every key typed counts as a change, taken or not; an amount takes digits and the
    // decimal mark only, "." and "," typed as the user's separator.
    connect(grilla, &Grilla::teclaPresionada, this, [this](int& codigo) {
        enlace_.modelo().marcarCambios();
        codigo = teclaNumerica(codigo, {.decimales = true, .aSeparadorDecimal = true});
    });
    // The cell editor follows the same rule, for what is pasted into it as well.
    connect(grilla, &Grilla::editorCreado, this, [this](int columna, QLineEdit* editor) {
        if (!esImporte(columna)) return;
        filtrarNumerico(editor, {.decimales = true, .aSeparadorDecimal = true});
        connect(editor, &QLineEdit::textEdited, this, [this] { enlace_.modelo().marcarCambios(); });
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
    // Leaving the grid redraws the totals, the box just entered among them: one entered with
    // its text selected keeps the new text selected, so what is typed replaces it.
    connect(grilla, &Grilla::focoPerdido, this, [this] {
        QPointer<QLineEdit> caja = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        const bool elegida = caja && caja->selectedText() == caja->text();
        calculando([this] { enlace_.modelo().dejarGrilla(); });
        if (elegida && caja) caja->selectAll();
    });
}

void LiquidacionIBG001::conectarTotales(EnterMueve& enter) {
    const OpcionesNumericas numerico{.decimales = true, .aSeparadorDecimal = true};
    for (QLineEdit* c : {v_.totIngeGrav, v_.totalIngrNGrav, v_.minComp, v_.bonMin, v_.totalExt})
        filtrarNumerico(c, numerico);
    // Enter chains; Enter in txtTotalExt goes nowhere.
    enter.hacia(v_.totIngeGrav, v_.totalIngrNGrav);
    enter.hacia(v_.totalIngrNGrav, v_.minComp);
    enter.hacia(v_.minComp, v_.bonMin);
    enter.hacia(v_.bonMin, v_.totalExt);
    EdicionDeclaracion& m = enlace_.modelo();
    const std::pair<QLineEdit*, Caja> importes[] = {{v_.totIngeGrav, Caja::TotIngeGrav},
                                                    {v_.totalIngrNGrav, Caja::TotalIngrNGrav},
                                                    {v_.totalExt, Caja::TotalExt}};
    for (const auto& [caja, c] : importes)
        enlace_.alSalir(caja, [&m, c](const QString& t) { return m.salirImporte(c, t); });
    enlace_.alSalir(v_.minComp, [&m](const QString& t) { return m.salirMinComp(t); });
    enlace_.alSalir(v_.bonMin, [&m](const QString& t) { return m.salirBonMin(t); });
}

void LiquidacionIBG001::antesDeActualizarCelda(int columna, const QString& anterior,
                                               bool& cancelar) {
    if (!esImporte(columna)) return;
    Grilla* grilla = v_.grilla;
    const int fila = grilla->filaPendiente();
    if (fila < 0 || fila >= int(enlace_.modelo().lineas().size())) return;
    const QString texto = grilla->valor(fila, columna);
    const QString codigo = enlace_.modelo().lineas()[std::size_t(fila)].codigo;
    bool exenta = false;
    // The grid is filled (cargar) before any cell is edited.
    if (columna == kColAlicuota && !texto.isEmpty() && !codigo.isEmpty() && db_) {
        try {
            exenta = EsActividadExenta(*db_, enlace_.modelo().cabecera().cuit.trimmed(), codigo);
        } catch (const std::exception& e) {
            // Without the registration a rate cannot be known to be allowed: the cell keeps
            // what it had.
            mensajeFalla(msg::ErrorLectura, e);
            cancelar = true;
            return;
        }
    }
    // The line redraws from the model as it changes, the cell being taken included: a refused
    // one keeps what its rule left in it.
    const ResultadoEdicionCelda r =
        enlace_.modelo().editarCelda(fila, columna, texto, anterior, exenta);
    for (const Aviso& a : r.veredicto.avisos) mostrarAviso(a);
    if (!r.veredicto.ok()) cancelar = true;
}

// The tax and net of a line whose cell is being typed, as they would be with that text: drawn
// only, the line keeps its own until the cell's value is taken.
void LiquidacionIBG001::verLineaEnEdicion(int fila, int columna) {
    Grilla* grilla = v_.grilla;
    if (!grilla->editando()) return;
    const ImpuestoLinea l =
        enlace_.modelo().impuestoCon(fila, columna, grilla->valor(fila, columna));
    grilla->mostrarPrevia(fila, {{kColImpuesto, l.celdaImpuesto}, {kColImpNeto, l.celdaNeto}});
}

void LiquidacionIBG001::borrarActividad() {
    if (v_.solapas->currentIndex() != kLiquidacion) return;
    if (!preguntaSiNo(msg::PreguntaBorrarActividad)) return;
    const int fila = v_.grilla->filaActual();
    if (fila < 0 || fila >= int(enlace_.modelo().lineas().size())) {
        Dialogs::instancia().mensaje(msg::SeleccionarActividad);
        return;
    }
    // The model drops the line; the grid follows.
    calculando([this, fila] { enlace_.modelo().quitarLinea(fila); });
    enlace_.modelo().marcarCambios();
}

}  // namespace orve
