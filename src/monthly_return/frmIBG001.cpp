#include "monthly_return/frmIBG001.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QProcess>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTimer>
#include <algorithm>
#include <utility>

#include "datos/Consultas.h"
#include "datos/Seleccion.h"
#include "db/BaseDatos.h"
#include "db/Database.h"
#include "domain/Utilidades.h"
#include "monthly_return/EnlaceIBG001.h"
#include "monthly_return/LiquidacionIBG001.h"
#include "monthly_return/PagoIBG001.h"
#include "monthly_return/SaldoIBG001.h"
#include "platform/Clock.h"
#include "platform/Instalacion.h"
#include "printing/ImprimirDeclaracion.h"
#include "return_core/AlmacenDeclaracion.h"
#include "return_core/CabeceraContribuyente.h"
#include "return_core/ListaDeclaraciones.h"
#include "return_core/LlenadoActividades.h"
#include "return_core/Mensajes.h"
#include "return_core/ReglasDeclaracion.h"
#include "widgets/Aviso.h"
#include "widgets/Botones.h"
#include "widgets/Dialogs.h"
#include "widgets/EnterMueve.h"
#include "widgets/Fallas.h"
#include "widgets/FiltroNumerico.h"
#include "widgets/Grilla.h"
#include "widgets/LeaveChecks.h"
#include "widgets/TeclasSolapas.h"

namespace orve {

using namespace ibg001;

namespace {

bool esEnter(const QKeyEvent* e) {
    return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
}

// The character a key types (8 for backspace, 13 for Enter), 0 for none.
int caracter(const QKeyEvent* e) {
    if (e->key() == Qt::Key_Backspace) return 8;
    if (esEnter(e)) return 13;
    const QString t = e->text();
    if (t.isEmpty()) return 0;
    const int c = t.at(0).unicode();
    return (c < 32) || c == 127 ? 0 : c;
}

}  // namespace

frmIBG001::frmIBG001(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmIBG001"));
    setWindowTitle(ibg001::msg::TituloIBG001);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowSystemMenuHint);
    setModal(true);
    chequeos_ = new LeaveChecks(this);
    construir();
    conectar();
    new TeclasSolapas(this, SSTab1);
    mostrarSolapas(false);
    HabilitarControles();
}

frmIBG001::~frmIBG001() {
    // The tab controllers, the leaving checks and the Enter moves are children, deleted by
    // ~QObject after the members: a focus move or a signal of the teardown would reach them with
    // modelo_ and enlace_ gone. They go first, while everything they use is still whole.
    delete std::exchange(pago_, nullptr);
    delete std::exchange(saldo_, nullptr);
    delete std::exchange(liquidacion_, nullptr);
    delete std::exchange(enter_, nullptr);
    delete std::exchange(chequeos_, nullptr);
}

void frmIBG001::conectarCabecera() {
    // Installed before EnterMueve's, so Enter reaches EnterMueve first.
    for (QWidget* w : std::initializer_list<QWidget*>{txtPeriodo, txtFechaVto, cbTipoTram})
        w->installEventFilter(this);
    connect(txtFechaVto, &QLineEdit::textEdited, this, [this] { MarcarCambios(); });
    // The period and the due date reach the model at every key (EnlaceIBG001), which redraws
    // the enabled states.
    connect(cbTipoTram, &QComboBox::activated, this, [this](int indice) {
        modelo_.setTramite(Tramite(indice));
        cbTipoTram_Click();
    });
    chequearAlSalir(txtPeriodo, [this] { return chequearPeriodo(); });
    chequearAlSalir(txtFechaVto, [this] { return chequearFechaVto(); });
    // Enter in the period goes to the due date; in the due date to "&Confimar" when it can
    // take the focus, else nowhere.
    enter_ = new EnterMueve(this);
    enter_->hacia(txtPeriodo, txtFechaVto);
    enter_->alPresionar(txtFechaVto, [this] {
        MarcarCambios();
        // Nowhere to go: the box is not left, so its check does not run either.
        return cmdConfirmar->isEnabled();
    });
    enter_->hacia(txtFechaVto, [this] {
        if (cmdConfirmar->isEnabled()) irHacia(cmdConfirmar);
    });
    connect(cmdConfirmar, &QPushButton::clicked, this, [this] {
        if (runPendingCheck(this) && cmdConfirmar_Click()) enfocarPrimeraEntrada();
    });
}

void frmIBG001::conectar() {
    conectarCabecera();
    enlace_ = std::make_unique<EnlaceIBG001>(*this, modelo_, *chequeos_);
    liquidacion_ = new LiquidacionIBG001(this,
                                         {.solapas = SSTab1,
                                          .grilla = SSDBGrid1,
                                          .borrar = cmdBorrar,
                                          .totIngeGrav = txtTotIngeGrav,
                                          .totalIngrNGrav = txtTotalIngrNGrav,
                                          .minComp = txtMinComp,
                                          .bonMin = txtBonMin,
                                          .totalExt = txtTotalExt},
                                         *enlace_, *enter_);
    saldo_ = new SaldoIBG001(this,
                             {.ventana = this,
                              .creditoAnterior = txtdato(13),
                              .otrosPagos = txtdato(16),
                              .retenciones = cmdRetenciones,
                              .percepciones = cmdPercepciones,
                              .idDeclaracion = [this] { return IdDeclaracion; }},
                             *enlace_, *enter_);
    pago_ = new PagoIBG001(this,
                           {.fechaPago = txtfecha1,
                            .capital = txtDato1(0),
                            .interes = txtDato1(1),
                            .total = txtDato1(2),
                            .cheque = {txtDato1(3), txtDato1(4), txtDato1(5)},
                            .importeDepositado = txtImpDep,
                            .efectivo = Option4,
                            .cheques = Option5,
                            .recalcular = cmdRecalcular,
                            .grabar = cmdAceptar},
                           *enlace_, *enter_);

    // Every key typed in a box marks the return as changed, accepted or not, Enter included: the
    // filter goes in last so it sees each key before the key filter and EnterMueve. Any edit the
    // user makes there (a paste) counts too. The period box does not count.
    for (QLineEdit* c : {txtTotIngeGrav, txtTotalIngrNGrav, txtMinComp, txtBonMin, txtTotalExt,
                         txtdato(13), txtdato(16), static_cast<QLineEdit*>(txtfecha1), txtImpDep})
        cajasQueMarcan_ << c;
    for (int i = 0; i < 6; ++i) cajasQueMarcan_ << txtDato1(i);
    for (QObject* o : std::as_const(cajasQueMarcan_)) {
        auto* c = static_cast<QLineEdit*>(o);
        c->installEventFilter(this);
        connect(c, &QLineEdit::textEdited, this, [this] { MarcarCambios(); });
    }

    for (int i = 0; i < 3; ++i)
        connect(Option1(i), &QRadioButton::toggled, this, [this, i](bool elegida) {
            if (elegida) Option1_Click(i);
        });
    connect(SSTab1, &QTabWidget::currentChanged, this, [this] {
        if (!seleccionPropia_) RecalcularPorSolapa();
    });

    enlace_->comando(cmdAceptar, [this] { cmdAceptar_Click(); });
    enlace_->comando(cmdAceptar1, [this] { cmdAceptar_Click(); });
    connect(cmdUtilidades, &QPushButton::clicked, this, [this] { cmdUtilidades_Click(); });
    // Leaving runs the closing rules only: no box being left holds the user in the form.
    chequeos_->formExit(Cmd_Aceptar);
    connect(Cmd_Aceptar, &QPushButton::clicked, this, [this] { close(); });
}

// ---- opening --------------------------------------------------------------------------------

bool frmIBG001::Form_Load(const Apertura& apertura) {
    modoApertura_ = apertura.modo;
    modelo_.setModo(apertura.modo);
    IdCP01 = apertura.idCP01;
    IdDeclaracion = apertura.ids.idDeclaracion;
    IdDeclaracionBase = apertura.ids.idDeclaracionBase;
    IdDeclaracionDatos = apertura.ids.idDeclaracionDatos;
    IdDeclaracionImportes = apertura.ids.idDeclaracionImportes;
    HabilitarControles();
    mostrarSolapas(false);
    seleccionarSolapa(kImporte);
    try {
        CargarContribuyente(IdContribuyente());
    } catch (const std::exception& e) {
        mensajeFalla(msg::ErrorContribuyente, e);
        return false;
    }
    // A stored return opens confirmed: a consulted one as it is, the others from their base.
    const FilaLista& fila = apertura.fila;
    if (modo() != kNuevoAnticipo &&
        !CargarDeclaracion(modo() == kConsultar ? fila.idDeclaracion : IdDeclaracionBase,
                           fila.idCP01))
        return false;
    Grabado = false;
    modelo_.setImporteEditado(false);
    modelo_.setHuboCambios(false);
    SSDBGrid1->primeraFila();
    // The type of filing follows from the mode (a stored return's was loaded with it).
    if (modo() == kNuevoAnticipo)
        SeleccionarTipoTramite(kAnticipo);
    else if (modo() == kNuevaRectificativa)
        SeleccionarTipoTramite(kRectificativa);
    // A new advance starts where the user types first.
    if (modo() == kNuevoAnticipo && txtPeriodo->isEnabled()) txtPeriodo->setFocus();
    return true;
}

void frmIBG001::CargarContribuyente(std::int64_t idCmd) {
    const CabeceraContribuyente c = LeerCabeceraContribuyente(BaseAbierta(), idCmd);
    if (c.nombre) txtApelNom->setText(*c.nombre);
    if (c.cuit) modelo_.setCuit(*c.cuit);
    if (c.nroInscripcion) txtNroInsc->setText(*c.nroInscripcion);
    if (c.numEmpleados) txtNumEmp->setText(*c.numEmpleados);
}

bool frmIBG001::CargarDeclaracion(std::int32_t idDeclaracion, std::int32_t idCP01) {
    std::optional<Declaracion> datos;
    try {
        const ValoresApertura ids{IdDeclaracion, IdDeclaracionBase, IdDeclaracionDatos,
                                  IdDeclaracionImportes};
        datos = ibg001::CargarDeclaracion(BaseAbierta(), modo(), idDeclaracion, idCP01, ids);
    } catch (const std::exception& e) {
        mensajeFalla(msg::ErrorLectura, e);
        return false;
    }
    // A return deleted meanwhile: opening on nothing could store or show another one.
    if (!datos) {
        mensajeError(msg::DeclaracionNoExiste);
        return false;
    }
    // A later save names the version read now (a new correction stores its own row).
    modelo_.setVersionLeida(datos->version);
    escribirDatos(*datos);
    return cmdConfirmar_Click();
}

namespace {

// Written without its mask, which the box's next focus puts back.
void escribirFecha(MaskedEdit* caja, const CampoFecha& fecha) {
    if (fecha.vacia()) return;
    caja->clearMask();
    caja->setText(fecha.texto());
}

}  // namespace

// The stored return into the model, then every box drawn from it; the options run their
// handlers as they are chosen, the payment method before the cheque, which "Efectivo" would
// empty.
void frmIBG001::escribirDatos(const Declaracion& d) {
    modelo_.cargar(d);
    cbTipoTram_Click();
    escribirFecha(txtfecha1, modelo_.fechaPago());
    elegirOperacion(modelo_.operacion());
    escribirFecha(txtFechaVto, modelo_.fechaVto());
    enlace_->dibujar();
    if (modo() == kModificar || modo() == kConsultar) pago_->escribir(d);
    if (modo() == kNuevaRectificativa) SeleccionarTipoTramite(kRectificativa);
}

// Choosing an option runs its handler also when it was already chosen.
void frmIBG001::elegirOperacion(int operacion) {
    const int i =
        operacion == kDeclaracionJuradaYPago || operacion == kDeclaracionJurada ? operacion : kPago;
    {
        const QSignalBlocker bloqueo(Option1(i));
        Option1(i)->setChecked(true);
    }
    Option1_Click(i);
}

void frmIBG001::SeleccionarTipoTramite(int indice) {
    modelo_.setTramite(Tramite(indice));
    cbTipoTram_Click();
}

// ---- header ---------------------------------------------------------------------------------

bool frmIBG001::DatosCabeceraCompletos() const {
    const EdicionDeclaracion::Cabecera& c = modelo_.cabecera();
    return CabeceraCompleta(c.tramiteElegido, c.periodo, modelo_.fechaVto().texto());
}

void frmIBG001::cbTipoTram_Click() {
    HabilitarControles();
}

bool frmIBG001::cmdConfirmar_Click() {
    if (Confirmado) return true;
    mostrarSolapas(true);
    HabilitarControles();
    mostrarSolapaDeOperacion();
    try {
        Database& db = BaseAbierta();
        liquidacion_->cargar(db, modo(), ObtenerCuit(db, IdContribuyente()), IdDeclaracionBase,
                             modelo_.cabecera().periodo);
    } catch (const std::exception& e) {
        mensajeFalla(msg::ErrorActividades, e);
        mostrarSolapas(false);
        return false;
    }
    if (modo() != kModificar && modo() != kConsultar && !GrabarProvisoria()) {
        modelo_.cargarLineas({});
        mostrarSolapas(false);
        return false;
    }
    Confirmado = true;
    HabilitarControles();
    modelo_.setHuboCambios(false);
    return true;
}

bool frmIBG001::GrabarProvisoria() {
    const DestinoDeclaracion destino{IdCP01, IdDeclaracion, IdDeclaracionBase, GenerarNumComp()};
    try {
        const Declaracion datos = leerDatos();
        if (modo() == kNuevoAnticipo) {
            const QString clave = ClaveNueva(QString::number(IdCP01), datos.anio, datos.mes);
            if (const std::optional<Tenedor> otro = Tener(BaseAbierta(), clave)) {
                mensajeError(msg::AnticipoEnPreparacion.arg(otro->quien, DesdeCuando(*otro)));
                return false;
            }
            tenidaNueva_ = Tenencia(BaseAbierta(), clave);
        }
        const std::int32_t id = GrabarDeclaracion(BaseAbierta(), modo(), datos, destino);
        IdDeclaracion = id;
        idProvisoria_ = id;
        modelo_.setVersionLeida(0);
        Grabado = false;
        return true;
    } catch (const std::exception& e) {
        mensajeFalla(msg::ErrorGrabarProvisoria, e);
        return false;
    }
}

bool frmIBG001::EliminarProvisoria() {
    if (!idProvisoria_) return true;
    try {
        // Only while the row is still provisional: a saved return is never removed here.
        EliminarDeclaracionProvisional(BaseAbierta(), *idProvisoria_);
    } catch (const std::exception& e) {
        mensajeFalla(msg::ErrorBorrarProvisoria, e);
        return false;
    }
    idProvisoria_.reset();
    return true;
}

// Keys typed in the period box: digits and Backspace only (Enter is EnterMueve's). They do not
// mark the return as changed.
bool frmIBG001::teclaPeriodo(QKeyEvent* e) {
    const int c = caracter(e);
    return c != 0 && c != 13 && !EsTeclaNumerica(c, false);
}

// Every key typed in the due-date box, Enter included, marks the return as changed; the mask
// takes care of the rest.
bool frmIBG001::teclaFechaVto(QKeyEvent* e) {
    if (caracter(e) != 0 || e->key() == Qt::Key_Delete) MarcarCambios();
    return false;
}

// The header's leaving checks: their verdict shown as every other one, a tab it names
// selected by the form.
void frmIBG001::chequearAlSalir(QWidget* caja, std::function<Resultado()> regla) {
    chequeos_->returning(caja, [this, regla = std::move(regla)] {
        return mostrarResultado(regla(), this, [this](int solapa) { seleccionarSolapa(solapa); });
    });
}

Resultado frmIBG001::chequearPeriodo() {
    try {
        Database& db = BaseAbierta();
        const QDate inicio = ObtenerFechaInicioActiv(db, IdContribuyente());
        return RevisarPeriodo(db, modelo_.cabecera().periodo, modelo_.cabecera().cuit.trimmed(),
                              Clock::instance().today(), inicio);
    } catch (const std::exception& e) {
        // Told by the leaving check, with the box's other messages.
        registrarFalla(msg::ErrorLectura, e);
        return Aprobado({Error(msg::ErrorLectura)});
    }
}

Resultado frmIBG001::chequearFechaVto() {
    const QString periodo = modelo_.cabecera().periodo;
    const QString fecha = modelo_.fechaVto().texto();
    // A due date is not kept without its period.
    if (ChequearFechaVto(periodo, fecha) == FallaVencimiento::PeriodoVacio)
        modelo_.tomarFechaVto(QString());
    return RevisarFechaVto(periodo, fecha);
}

// ---- tabs, options and the consult view -----------------------------------------------------

int frmIBG001::operacionElegida() const {
    return modelo_.operacion();
}

void frmIBG001::HabilitarControles() {
    // The opening mode chooses the type of filing; the header is typed in a new advance only,
    // until it is confirmed.
    const bool nuevo = modoApertura_ == kNuevoAnticipo;
    cbTipoTram->setEnabled(false);
    txtPeriodo->setEnabled(nuevo && !Confirmado);
    txtFechaVto->setEnabled(!(nuevo && Confirmado));
    cmdConfirmar->setEnabled(!Confirmado && DatosCabeceraCompletos());
    // Each operation its tabs, the enabled ones first so that disabling the current one always
    // has one to move to (none of these moves is the user's); the balance tab saves on its own
    // in a declaration without payment only.
    const int operacion = operacionElegida();
    const bool habilitada[] = {operacion != kPago, operacion != kPago,
                               operacion != kDeclaracionJurada};
    {
        const bool antes = std::exchange(seleccionPropia_, true);
        for (bool estado : {true, false})
            for (int i = 0; i < 3; ++i)
                if (habilitada[i] == estado) SSTab1->setTabEnabled(i, estado);
        seleccionPropia_ = antes;
    }
    cmdAceptar1->setEnabled(operacion == kDeclaracionJurada);
    for (int i = 3; i < 6; ++i) txtDato1(i)->setEnabled(modelo_.cabecera().formaPago == kCheque);
    if (modoApertura_ == kConsultar) bloquearParaConsulta();
}

// Where the confirmed return is typed first: the first editable cell of the first line; under
// "Pago" the payment date; with no line, the first enabled box of the tab shown. The focus frame
// shows at once, whether the confirmation came by a key or a click.
void frmIBG001::enfocarPrimeraEntrada() {
    setAttribute(Qt::WA_KeyboardFocusChange);
    if (operacionElegida() == kPago && txtfecha1->isEnabled()) {
        focusInItsTab(txtfecha1);
        return;
    }
    const bool grillaConFilas = !SSDBGrid1->bloqueada() && SSDBGrid1->cantidadFilas() > 0;
    QWidget* pagina = SSTab1->currentWidget();
    if (grillaConFilas && pagina->isAncestorOf(SSDBGrid1)) {
        for (int c = 0; c < SSDBGrid1->cantidadColumnas(); ++c) {
            const ColumnaGrilla columna = SSDBGrid1->columna(c);
            if (!columna.visible || columna.bloqueada) continue;
            SSDBGrid1->setFilaActual(0);
            SSDBGrid1->setColumnaActual(c);
            SSDBGrid1->setFocus(Qt::TabFocusReason);
            return;
        }
    }
    for (QWidget* w = nextInFocusChain(); w != this; w = w->nextInFocusChain()) {
        if (!pagina->isAncestorOf(w) || (w == SSDBGrid1 && !grillaConFilas)) continue;
        if (w->isEnabled() && w->isVisibleTo(pagina) && (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void frmIBG001::mostrarSolapaDeOperacion() {
    seleccionarSolapa(operacionElegida() == kPago ? kImporte : kLiquidacion);
}

void frmIBG001::Option1_Click(int indice) {
    modelo_.setOperacion(Operacion(indice));
    HabilitarControles();
    mostrarSolapaDeOperacion();
    MarcarCambios();
}

// A consulted return is looked at only: its tabs, the calculator and "&Salir".
void frmIBG001::bloquearParaConsulta() {
    const QTabBar* solapas = SSTab1->tabBar();
    for (QWidget* w : findChildren<QWidget*>()) {
        const bool control = qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) ||
                             qobject_cast<QAbstractButton*>(w);
        // The grid's and the tab bar's own parts stay as they are.
        if (!control || SSDBGrid1->isAncestorOf(w) || solapas->isAncestorOf(w)) continue;
        w->setEnabled(false);
    }
    SSTab1->setEnabled(true);
    Cmd_Aceptar->setEnabled(true);
    cmdUtilidades->setEnabled(true);
    SSDBGrid1->setBloqueada(true);
}

// ---- leaving --------------------------------------------------------------------------------

bool frmIBG001::Form_QueryUnload() {
    if (modo() != kConsultar && modelo_.huboCambios() &&
        !preguntaSiNoPorDefectoNo(msg::PreguntaSalirSinGrabar))
        return false;
    if (modo() != kModificar && !Grabado && Confirmado) EliminarProvisoria();
    return true;
}

void frmIBG001::closeEvent(QCloseEvent* e) {
    if (cerrando_) return;
    if (!Form_QueryUnload()) {
        e->ignore();
        chequeos_->exitCancelled();
        return;
    }
    e->accept();
    cerrando_ = true;
    done(QDialog::Rejected);
    cerrando_ = false;
}

void frmIBG001::keyPressEvent(QKeyEvent* e) {
    // Before the header is confirmed "&Salir" is hidden: its way out is the close box, which
    // runs the same closing rules.
    if (EscSale(e, [this] { close(); })) return;
    // Enter on a focused button presses it, as a click would.
    if (esEnter(e)) {
        if (auto* b = qobject_cast<QPushButton*>(focusWidget()); b && b->isEnabled()) {
            e->accept();
            b->click();
            return;
        }
    }
    QDialog::keyPressEvent(e);
}

bool frmIBG001::eventFilter(QObject* objeto, QEvent* evento) {
    // An amount box entered by a click selects its whole text, as it does when tabbed into.
    if (evento->type() == QEvent::FocusIn &&
        static_cast<QFocusEvent*>(evento)->reason() == Qt::MouseFocusReason &&
        cajasQueMarcan_.contains(objeto) && objeto != txtfecha1) {
        auto* caja = static_cast<QLineEdit*>(objeto);
        QTimer::singleShot(0, caja, [caja] { caja->selectAll(); });
    }
    if (evento->type() != QEvent::KeyPress) return QDialog::eventFilter(objeto, evento);
    auto* k = static_cast<QKeyEvent*>(evento);
    if (objeto == txtPeriodo) return teclaPeriodo(k);
    if (objeto == txtFechaVto) return teclaFechaVto(k);
    if (objeto == cbTipoTram) return caracter(k) != 0;
    if (caracter(k) != 0) MarcarCambios();
    return QDialog::eventFilter(objeto, evento);
}

// ---- calculator -----------------------------------------------------------------------------

QString frmIBG001::RutaCalculadora() {
    if (Instalacion::instalado())
        return Instalacion::primeraEjecutable(Instalacion::calculadorasDebian());
    return QDir(Instalacion::carpetaEjecutable()).absoluteFilePath(QStringLiteral("calculadora"));
}

void frmIBG001::cmdUtilidades_Click() {
    const QString ruta = RutaCalculadora();
    if (ruta.isEmpty()) {
        Dialogs::instancia().mensaje(msg::SinCalculadora, Botones::Aceptar, Icono::Exclamacion);
        return;
    }
    const QFileInfo programa(ruta);
    // Started by its absolute path, never through a shell or PATH.
    if (!programa.isFile() || !programa.isExecutable() || !QProcess::startDetached(ruta, {}))
        Dialogs::instancia().mensaje(msg::ErrorCalculadora.arg(ruta), Botones::Aceptar,
                                     Icono::Exclamacion);
}

void frmIBG001::RecalcularPorSolapa() {
    calculando([this] { modelo_.cambiarSolapa(); });
}

void frmIBG001::cmdRecalcular_Click() {
    pago_->recalcular();
}

void frmIBG001::seleccionarSolapa(int solapa) {
    const bool antes = std::exchange(seleccionPropia_, true);
    SSTab1->setCurrentIndex(solapa);
    seleccionPropia_ = antes;
}

// ---- saving ---------------------------------------------------------------------------------

void frmIBG001::cmdAceptar_Click() {
    Grabado = true;
    const Resultado chequeo = calculando([this] { return modelo_.chequearGrabar(); });
    if (!mostrarResultado(chequeo, this, [this](int solapa) { seleccionarSolapa(solapa); })) {
        Grabado = false;
        return;
    }
    if (!Grabar()) {
        Grabado = false;
        return;
    }
    if (preguntaSiNo(msg::PreguntaImprimir, msg::TituloImprimir))
        ImprimirDeclaracion(BaseAbierta(), IdDeclaracion, Anx4171);
    modelo_.setHuboCambios(false);
}

// The return as the boxes hold it, stored in one transaction as a return to modify from now on.
// On a failure nothing is stored and the form is as it was, the mode included.
bool frmIBG001::Grabar() {
    const int modo = modelo_.modo();
    modelo_.setModo(kModificar);
    try {
        const DestinoDeclaracion destino{IdCP01, IdDeclaracion, IdDeclaracionBase, GenerarNumComp(),
                                         modelo_.versionLeida()};
        IdDeclaracion = GrabarDeclaracion(BaseAbierta(), kModificar, leerDatos(), destino);
        modelo_.setVersionLeida(destino.version + 1);
        // The save walks the lines from the first and leaves the grid back on it.
        SSDBGrid1->primeraFila();
        return true;
    } catch (const DeclaracionInexistente& e) {
        mensajeFalla(msg::DeclaracionYaNoExiste, e);
    } catch (const DeclaracionGuardadaPorOtro& e) {
        mensajeFalla(msg::GuardadaPorOtroAlGrabar(e.ultimo()), e);
    } catch (const OrdenRepetido& e) {
        mensajeFalla(msg::OrdenRepetido.arg(e.orden()), e);
    } catch (const std::exception& e) {
        mensajeFalla(msg::ErrorGrabar, e);
    }
    modelo_.setModo(modo);
    return false;
}

}  // namespace orve
