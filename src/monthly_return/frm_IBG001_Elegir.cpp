/*
 * Shows a modal list of the current taxpayer's stored returns and opens the return form from it.
 * The grid is filled from ListarDeclaraciones, and filas_ keeps those records in the grid's row
 * order, so filaActual maps the grid's current row back to a record. Each command reads the
 * current row and, where it needs one, takes a hold (Tenencia) on a key so another desk cannot
 * work on the same return. It then runs frmIBG001 modally, refills the list through Form_Activate
 * and makes the previous return current again. The first Show event does the first fill, and
 * activada_ keeps later Show events from refilling.
 */
#include "monthly_return/frm_IBG001_Elegir.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "datos/Consultas.h"
#include "datos/Seleccion.h"
#include "db/BaseDatos.h"
#include "db/Database.h"
#include "db/SesionServidor.h"
#include "monthly_return/frmIBG001.h"
#include "printing/ImprimirDeclaracion.h"
#include "return_core/AlmacenDeclaracion.h"
#include "return_core/CodigosFormulario.h"
#include "return_core/Mensajes.h"
#include "return_core/ReglasDeclaracion.h"
#include "widgets/Botones.h"
#include "widgets/Dialogs.h"
#include "widgets/Fallas.h"
#include "widgets/Grilla.h"
#include "widgets/Pantalla.h"

namespace orve {

namespace {

// Column positions in the grid: the two ids first, then period, sequence and procedure, the same
// order as the columns in construir and the strings each row gets in CargarGrilla.
enum Columna { kZupId = 0, kCP01Id, kPeriodo, kSec, kTramite };

}  // namespace

frm_IBG001_Elegir::frm_IBG001_Elegir(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_IBG001_Elegir"));
    setWindowTitle(ibg001::msg::TituloIBG001);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowSystemMenuHint);
    setModal(true);
    construir();
    MantenerEnPantalla(this);
}

void frm_IBG001_Elegir::construir() {
    auto* raiz = new QVBoxLayout(this);
    Lvlist = new Grilla(this);
    Lvlist->setObjectName(QStringLiteral("Lvlist"));
    // A width of 0 with visible false hides the two id columns while each row still carries their
    // values.
    auto columna = [](const char* titulo, int ancho, bool visible) {
        ColumnaGrilla c;
        c.titulo = QString::fromUtf8(titulo);
        c.ancho = ancho;
        c.visible = visible;
        return c;
    };
    // Adding, removing or reordering a column here needs the same change to the QStringList built
    // in CargarGrilla and to Columna.
    Lvlist->setColumnas({columna("zup_ID", 0, false), columna("CP01_ID", 0, false),
                         columna("Período", 1500, true), columna("Sec.", 900, true),
                         columna("Trámite", 3600, true)});
    Lvlist->setBloqueada(true);
    Lvlist->setSeleccionPorFila(true);
    Lvlist->setMinimumSize(420, 260);
    raiz->addWidget(Lvlist, 1);

    auto* botones = new QHBoxLayout;
    auto boton = [this, botones](const char* nombre, const QString& texto) {
        return BotonEnFila(botones, this, nombre, texto);
    };
    cmdImprimir = boton("cmdImprimir", QStringLiteral("&Imprimir"));
    CmdNuevoPeri = boton("CmdNuevoPeri", QStringLiteral("&Nuevo Per."));
    cmdModificar = boton("cmdModificar", QStringLiteral("&Modificar"));
    cmdNuevaRet = boton("cmdNuevaRet", QStringLiteral("N&ueva Rect."));
    cmdConsultar = boton("cmdConsultar", QStringLiteral("&Consultar"));
    cmbBorrar = boton("cmbBorrar", QStringLiteral("&Eliminar"));
    raiz->addLayout(botones);

    connect(cmdImprimir, &QPushButton::clicked, this, &frm_IBG001_Elegir::cmdImprimir_Click);
    connect(CmdNuevoPeri, &QPushButton::clicked, this, &frm_IBG001_Elegir::CmdNuevoPeri_Click);
    connect(cmdModificar, &QPushButton::clicked, this, &frm_IBG001_Elegir::cmdModificar_Click);
    connect(cmdNuevaRet, &QPushButton::clicked, this, &frm_IBG001_Elegir::cmdNuevaRet_Click);
    connect(cmdConsultar, &QPushButton::clicked, this, &frm_IBG001_Elegir::cmdConsultar_Click);
    connect(cmbBorrar, &QPushButton::clicked, this, &frm_IBG001_Elegir::cmbBorrar_Click);
    // Each change of the current cell rechecks whether a correction can be started.
    connect(Lvlist, &Grilla::filaColumnaCambiada, this, [this] { HabilitarNuevaRect(); });
}

// ---- the grid -------------------------------------------------------------------------------

void frm_IBG001_Elegir::botonesConFilas(bool habilitados) {
    // Imprimir and Nuevo Per. are not in this set: they stay enabled on an empty list, where
    // cmdImprimir_Click does nothing for lack of a row.
    for (QPushButton* b : {cmdConsultar, cmbBorrar, cmdNuevaRet, cmdModificar})
        b->setEnabled(habilitados);
}

void frm_IBG001_Elegir::CargarGrilla(const QString& cuit) {
    // Grid, records and buttons are emptied before the query, so if ListarDeclaraciones throws,
    // the list is left empty with its row commands disabled rather than showing stale rows.
    Lvlist->quitarTodas();
    filas_.clear();
    botonesConFilas(false);
    filas_ = ListarDeclaraciones(BaseAbierta(), cuit);
    // This enables cmdNuevaRet whenever there are rows; abrirFormulario calls HabilitarNuevaRect
    // afterwards to narrow it to taxpayers with an advance.
    botonesConFilas(!filas_.empty());
    QList<QStringList> filas;
    for (const FilaDeclaracion& f : filas_)
        filas << QStringList{QString::number(f.idDeclaracion), QString::number(f.idCP01), f.periodo,
                             f.orden, f.operacion};
    Lvlist->agregarFilas(filas);
    // The first row becomes current, so the commands have a return to act on straight after a
    // refill.
    Lvlist->primeraFila();
}

void frm_IBG001_Elegir::HabilitarNuevaRect() {
    try {
        Database& db = BaseAbierta();
        // The CUIT is looked up again from the taxpayer id, so a call from the grid's signal needs
        // no argument.
        cmdNuevaRet->setEnabled(HayAnticipo(db, ObtenerCuit(db, IdContribuyente())));
    } catch (const std::exception& e) {
        // The list's own reading tells the user; the two commands wait for a check that works.
        registrarFalla(QStringLiteral("No se pudo comprobar si hay un anticipo."), e);
        cmdModificar->setEnabled(false);
        cmdNuevaRet->setEnabled(false);
    }
}

const FilaDeclaracion* frm_IBG001_Elegir::filaActual() const {
    const int fila = Lvlist->filaActual();
    // No current row (-1) or a row past the records gives nullptr: with 3 records, grid row 3
    // returns nullptr.
    if (fila < 0 || std::size_t(fila) >= filas_.size()) return nullptr;
    // The pointer is into filas_ and is invalidated by the next CargarGrilla or refrescar, so
    // callers copy what they need before refreshing.
    return &filas_[std::size_t(fila)];
}

void frm_IBG001_Elegir::refrescar() {
    try {
        // A failure in the CUIT lookup and a failure in reading the list both land in the handler
        // below.
        CargarGrilla(ObtenerCuit(BaseAbierta(), IdContribuyente()));
    } catch (const std::exception& e) {
        // If the CUIT lookup throws, CargarGrilla never ran, so the old rows are cleared here.
        Lvlist->quitarTodas();
        filas_.clear();
        botonesConFilas(false);
        mensajeFalla(ibg001::msg::ErrorLectura, e);
    }
}

void frm_IBG001_Elegir::Form_Activate() {
    refrescar();
}

// The list is activated when it first shows and each time the return form has closed over it
// (the commands call Form_Activate); a message box does not count.
bool frm_IBG001_Elegir::event(QEvent* e) {
    // activada_ makes only the first show fill the list. Later refills come from abrirFormulario
    // calling Form_Activate after the return form closes.
    if (e->type() == QEvent::Show && !activada_) {
        activada_ = true;
        Form_Activate();
    }
    // The event still goes to QDialog, so normal show and event handling continue.
    return QDialog::event(e);
}

void frm_IBG001_Elegir::keyPressEvent(QKeyEvent* e) {
    // The list has no "&Salir": Esc leaves it as its close box does.
    if (EscSale(e, [this] { close(); })) return;
    QDialog::keyPressEvent(e);
}

// ---- commands -------------------------------------------------------------------------------

void frm_IBG001_Elegir::abrirFormulario(std::int16_t modo, const ValoresApertura& valores,
                                        const FilaDeclaracion* fila) {
    bool numero = false;
    std::int32_t idCP01 = 0;
    try {
        // toInt sets numero to false when the id text is empty or not a whole number, and idCP01
        // then stays 0.
        idCP01 = ObtenerIdCP01(BaseAbierta(), IdContribuyente()).toInt(&numero);
    } catch (const std::exception& e) {
        mensajeFalla(ibg001::msg::ErrorLectura, e);
        return;
    }
    // Without registration data the return form is not opened at all.
    if (!numero) {
        mensajeError(
            QStringLiteral("El contribuyente no tiene cargados los datos de la "
                           "inscripción."));
        return;
    }
    // On a server a return open for modification, and a correction being built, belong to one
    // desk until it is done: another desk is told who has it and since when.
    Tenencia tenencia;
    try {
        Database& db = BaseAbierta();
        if (modo == ibg001::kModificar && fila) {
            const QString clave = ClaveDeclaracion(fila->idDeclaracion);
            // Another desk holds this return: declining leaves without opening, and accepting
            // opens it for consultation with no hold taken here.
            if (const std::optional<Tenedor> otro = Tener(db, clave)) {
                if (Dialogs::instancia().mensaje(
                        TextoTenedor(QStringLiteral("Esta declaración"), *otro) +
                            QStringLiteral("\r\n¿Desea consultarla?"),
                        Botones::SiNo, Icono::Informacion) != Respuesta::Si)
                    return;
                modo = ibg001::kConsultar;
            } else {
                // This desk now holds the return for modification.
                tenencia = Tenencia(db, clave);
            }
        } else if (modo == ibg001::kNuevaRectificativa && fila) {
            // The period's first four characters and the rest go in separately, so "202403" gives
            // "2024" and "03".
            const QString clave = ClaveNueva(QString::number(fila->idCP01), fila->periodo.left(4),
                                             fila->periodo.mid(4));
            if (const std::optional<Tenedor> otro = Tener(db, clave)) {
                mensajeError(
                    ibg001::msg::RectificativaEnPreparacion.arg(otro->quien, DesdeCuando(*otro)));
                return;
            }
            // A new advance or a consultation has no branch here, so no hold is taken for them.
            tenencia = Tenencia(db, clave);
        }
    } catch (const std::exception& e) {
        mensajeFalla(ibg001::msg::ErrorLectura, e);
        return;
    }
    // The return the user was on, current again once the form has closed over the list.
    const FilaDeclaracion* actual = filaActual();
    // 0 stands for no row, and elegir then selects nothing.
    const std::int32_t elegida = actual ? actual->idDeclaracion : 0;
    frmIBG001::Apertura apertura{modo, idCP01, valores, {}};
    if (fila) apertura.fila = {fila->idDeclaracion, fila->idCP01};
    // Set before the form opens so it gives the opening mode while the form is open, and after the
    // form closes it is replaced by the mode the form ended in.
    ModoDeclaracion = modo;
    {
        // Scoped so the form is destroyed before the list refreshes. When Form_Load fails the form
        // is not shown, but its mode is still read back.
        frmIBG001 form(this);
        if (form.Form_Load(apertura)) form.exec();
        ModoDeclaracion = form.ModoDeclaracion();
    }
    // The refresh comes first, then reselection among the new rows, then the correction check that
    // the refresh's botonesConFilas overrode.
    Form_Activate();
    elegir(elegida);
    HabilitarNuevaRect();
}

void frm_IBG001_Elegir::elegir(std::int32_t idDeclaracion) {
    // An id of 0 stops the loop at once, and an id that is not found leaves the first row current,
    // as CargarGrilla set it.
    for (std::size_t i = 0; idDeclaracion != 0 && i < filas_.size(); ++i)
        if (filas_[i].idDeclaracion == idDeclaracion) Lvlist->setFilaActual(int(i));
}

void frm_IBG001_Elegir::CmdNuevoPeri_Click() {
    // A new advance starts from no row: no stored values and no hold.
    abrirFormulario(ibg001::kNuevoAnticipo, {}, nullptr);
}

void frm_IBG001_Elegir::cmdNuevaRet_Click() {
    abrirDesdeFila(ibg001::kNuevaRectificativa, ValoresNuevaRectificativa);
}

void frm_IBG001_Elegir::cmdModificar_Click() {
    abrirDesdeFila(ibg001::kModificar, ValoresDeclaracionGuardada);
}

void frm_IBG001_Elegir::cmdConsultar_Click() {
    abrirDesdeFila(ibg001::kConsultar, ValoresDeclaracionGuardada);
}

void frm_IBG001_Elegir::abrirDesdeFila(std::int16_t modo,
                                       ValoresApertura (*leer)(Database&, std::int32_t)) {
    const FilaDeclaracion* fila = filaActual();
    // With no current row the command does nothing.
    if (!fila) return;
    ValoresApertura valores;
    // A step that cannot be read keeps the form closed: it would open on another return.
    try {
        valores = leer(BaseAbierta(), fila->idDeclaracion);
    } catch (const std::exception& e) {
        mensajeFalla(ibg001::msg::ErrorLectura, e);
        return;
    }
    abrirFormulario(modo, valores, fila);
}

void frm_IBG001_Elegir::cmbBorrar_Click() {
    if (const FilaDeclaracion* fila = filaActual()) {
        // Copied out of the record because refrescar below rebuilds filas_. The version goes to
        // EliminarDeclaracion so a return stored elsewhere since the list was read raises
        // DeclaracionGuardadaPorOtro.
        const std::int32_t id = fila->idDeclaracion;
        const std::int64_t version = fila->version;
        // On a server, a return another desk has open for modification stays until it is closed
        // (its desk would lose what it typed); held here while the user answers.
        Tenencia tenencia;
        try {
            const QString clave = ClaveDeclaracion(id);
            if (const std::optional<Tenedor> otro = Tener(BaseAbierta(), clave)) {
                mensajeError(TextoTenedor(QStringLiteral("Esta declaración"), *otro) +
                             ibg001::msg::NoSeEliminaMientrasEsteAbierta);
                return;
            }
            tenencia = Tenencia(BaseAbierta(), clave);
        } catch (const std::exception& e) {
            mensajeFalla(ibg001::msg::ErrorLectura, e);
            return;
        }
        // The question names the return's procedure and period.
        const QString pregunta = ibg001::PreguntaEliminar(fila->tramite, fila->periodo);
        if (Dialogs::instancia().mensaje(pregunta, Botones::SiNo, Icono::Pregunta) ==
            Respuesta::Si) {
            try {
                EliminarDeclaracion(BaseAbierta(), id, version);
            } catch (const ibg001::DeclaracionGuardadaPorOtro& e) {
                // Caught before the general handler so it gets its own message, built from
                // e.ultimo().
                mensajeFalla(ibg001::msg::GuardadaPorOtroAlEliminar(e.ultimo()), e);
            } catch (const std::exception& e) {
                mensajeFalla(
                    QStringLiteral(
                        "No se pudo eliminar la declaración. No se ha borrado ningún dato."),
                    e);
            }
        }
    }
    // Reached with no row, after a No, and after any deletion attempt, whether it worked or
    // failed. The early returns for a held return or a failed read skip it.
    refrescar();
}

void frm_IBG001_Elegir::cmdImprimir_Click() {
    if (const FilaDeclaracion* fila = filaActual())
        ImprimirDeclaracion(BaseAbierta(), fila->idDeclaracion, Anx4171);
}

}  // namespace orve
