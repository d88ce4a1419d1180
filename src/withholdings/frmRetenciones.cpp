/*
 * Runs the dialog where the withholding or perception rows of one open return are typed, listed,
 * deleted and imported. The constructor builds the boxes, grid and buttons, then wires Enter and
 * the commands, and installs the leaving checks from ReglasRetenciones before reading the rows.
 * Every write goes through escribir or the import, and both advance version_, the return's version
 * held by this dialog, so later writes detect another writer. CargarRegistros refills registros_
 * and the grid after each command. done() sums registros_ and emits the totals when the dialog
 * closes. The agent look-up, test-export path and progress delay are namespace-wide, set through
 * static setters.
 */
#include "withholdings/frmRetenciones.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QProgressDialog>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "db/BaseDatos.h"
#include "domain/Fecha.h"
#include "platform/Instalacion.h"
#include "return_core/AlmacenDeclaracion.h"
#include "return_core/Mensajes.h"
#include "widgets/Aviso.h"
#include "widgets/Botones.h"
#include "widgets/CajaTexto.h"
#include "widgets/Dialogs.h"
#include "widgets/EnterMueve.h"
#include "widgets/Fallas.h"
#include "widgets/FiltroNumerico.h"
#include "widgets/Grilla.h"
#include "widgets/Hourglass.h"
#include "widgets/LeaveChecks.h"
#include "widgets/Pantalla.h"
#include "withholdings/ExportacionPrueba.h"
#include "withholdings/Importacion.h"
#include "withholdings/MensajesRetenciones.h"

namespace orve {

using namespace retenciones;

namespace {

// Empty means Prueba.txt in the working folder, chosen in Command1_Click.
QString rutaPrueba;
// When set, it replaces BuscarAgente for every dialog opened afterwards.
frmRetenciones::BuscadorAgente buscadorAgente;

// How long an import runs (by the progress dialog's estimate) before its progress shows.
constexpr int kEsperaProgresoNormal = 1000;
// Read when each import builds its progress dialog; setEsperaProgreso with no value restores 1000.
int esperaProgreso = kEsperaProgresoNormal;

// The progress dialog's range: tenths of a percent of the file.
constexpr int kPasosProgreso = 1000;

// Grid columns, by index.
enum Columna { kID, kFecha, kConcepto, kMonto, kMontoRet, kMes, kAnio, kNAgente, kAgente, kCuit };

// Most characters typed or pasted into an amount box; a formatted amount written back may be
// longer.
constexpr int kLargoMonto = 10;

// Covers both the main Return key and the keypad's Enter.
bool esEnter(const QKeyEvent* e) {
    return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
}

}  // namespace

void frmRetenciones::setBuscadorAgente(BuscadorAgente buscador) {
    buscadorAgente = std::move(buscador);
}

void frmRetenciones::setRutaPrueba(const QString& ruta) {
    rutaPrueba = ruta;
}

// An empty optional brings back the normal wait rather than zero.
void frmRetenciones::setEsperaProgreso(std::optional<int> ms) {
    esperaProgreso = ms.value_or(kEsperaProgresoNormal);
}

// The order matters: chequeos_ must exist before instalarReglas hands it checks, and the boxes
// built by construir must exist before the checks and signals refer to them.
frmRetenciones::frmRetenciones(Tipo tipo, const DeclaracionAbierta& declaracion, QWidget* parent)
    : QDialog(parent), tipo_(tipo), declaracion_(declaracion), version_(declaracion.version) {
    setObjectName(QStringLiteral("frmRetenciones"));
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    chequeos_ = new LeaveChecks(this);
    construir();
    conectar();
    instalarReglas();

    const bool retencion = tipo_ == Tipo::Retencion;
    setWindowTitle(retencion ? rotulos::TituloRetenciones : rotulos::TituloPercepciones);
    lblFactura->setText(retencion ? rotulos::FacturaCBU : rotulos::Factura);
    // The concept column's title follows the label chosen just above.
    SSDBGrid1->setTituloColumna(kConcepto, lblFactura->text());
    if (!retencion) {
        Label9->setText(rotulos::MontoPer);
        SSDBGrid1->setTituloColumna(kMontoRet, rotulos::MontoPer);
    }
    try {
        // If this read fails, inicioActividades_ stays unset, and an invalid start date lets any
        // date pass ChequearFecha's start check.
        inicioActividades_ = FechaInicioActividades(BaseAbierta(), declaracion_.idDeclaracion);
    } catch (const std::exception& e) {
        // Told to the user by the reading of the rows, which meets the same failure.
        registrarFalla(QStringLiteral("No se leyó el inicio de actividades"), e);
    }
    // Rows are read before sizing, so the grid's minimum width and columns sized to content can
    // use them.
    CargarRegistros();
    // Every column in view beside the boxes, inside the screen.
    SSDBGrid1->setMinimumWidth(SSDBGrid1->anchoParaColumnas());
    // The window takes at least 860×460 before being fitted to the screen.
    AjustarAPantalla(this, sizeHint().expandedTo(QSize(860, 460)));
    MantenerEnPantalla(this);
}

frmRetenciones::~frmRetenciones() = default;

// ---- building -------------------------------------------------------------------------------

void frmRetenciones::construir() {
    auto* principal = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    principal->addLayout(g);
    // Each label sits above its box: fila 1 puts the label on grid row 2 and the box on row 3.
    // setBuddy makes the label's mnemonic focus the box.
    auto ubicar = [this, g](int fila, int columna, QLabel* etiqueta, QWidget* w, int ancho = 1) {
        etiqueta->setBuddy(w);
        g->addWidget(etiqueta, fila * 2, columna, 1, ancho);
        g->addWidget(w, fila * 2 + 1, columna, 1, ancho);
        w->installEventFilter(this);
    };
    auto etiqueta = [this](const QString& texto, const char* nombre = nullptr) {
        auto* l = new QLabel(texto, this);
        if (nombre) l->setObjectName(QString::fromLatin1(nombre));
        return l;
    };
    auto caja = [this](const char* nombre, int largo) {
        auto* c = new QLineEdit(this);
        c->setObjectName(QString::fromUtf8(nombre));
        // A length of 0 leaves the box without a maximum; the amount boxes are limited by
        // LimitarEscritura instead, so the longer formatted text can be written back.
        if (largo > 0) c->setMaxLength(largo);
        return c;
    };
    auto cajaMascara = [this](const char* nombre, const char* mascara) {
        auto* c = new MaskedEdit(QString::fromLatin1(mascara), this);
        c->setObjectName(QString::fromLatin1(nombre));
        return c;
    };

    txtFecha = cajaMascara("txtFecha", "99/99/9999");
    txtCBU = caja("txtCBU", 22);
    txtMonto = caja("txtMonto", 0);
    txtmonto1 = caja("txtmonto1", 0);
    for (QLineEdit* m : {txtMonto, txtmonto1}) {
        m->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        filtrarNumerico(m, {.decimales = true, .aSeparadorDecimal = true});
        LimitarEscritura(m, kLargoMonto);
    }
    txtMes = caja("txtMes", 2);
    // This object name must stay "txtAño", because ChequearGuardar names that box for focus.
    txtAnio = caja("txtAño", 4);
    // Month and year cannot be typed; CargarRegistros fills them from the open return.
    txtMes->setEnabled(false);
    txtAnio->setEnabled(false);
    txtNroAgente = cajaMascara("txtNroAgente", "999999999");
    // With a blank prompt, an untouched number box holds only spaces, which ChequearNroAgente and
    // buscarAgente treat as empty.
    txtNroAgente->setPromptChar(QLatin1Char(' '));
    txtAgente = caja("txtAgente", 50);
    // A pasted tab, line break or NUL would be stored and split the grid's rows.
    for (QLineEdit* t : {txtCBU, txtAgente}) SinCaracteresDeControl(t);
    txtCuit = cajaMascara("txtCuit", "99-99999999-9");
    AnchoMinimo(txtFecha, kMuestraFecha);
    AnchoMinimo(txtCBU, MuestraTexto(22));
    AnchoMinimo(txtMonto, kMuestraImporte);
    AnchoMinimo(txtmonto1, kMuestraImporte);
    AnchoMinimo(txtMes, QStringLiteral("99"));
    AnchoMinimo(txtAnio, QStringLiteral("9999"));
    AnchoMinimo(txtNroAgente, QStringLiteral("999999999"));
    AnchoMinimo(txtAgente, MuestraTexto(50));
    AnchoMinimo(txtCuit, kMuestraCuit);
    lblFactura = etiqueta(QString(), "lblFactura");
    Label9 = etiqueta(rotulos::MontoRet, "Label9");

    ubicar(0, 0, etiqueta(rotulos::Fecha), txtFecha);
    ubicar(0, 1, lblFactura, txtCBU, 2);
    ubicar(0, 3, etiqueta(rotulos::MontoFact), txtMonto);
    ubicar(0, 4, Label9, txtmonto1);
    ubicar(0, 5, etiqueta(rotulos::Mes), txtMes);
    ubicar(0, 6, etiqueta(rotulos::Anio), txtAnio);
    ubicar(1, 0, etiqueta(rotulos::NroAgente), txtNroAgente);
    ubicar(1, 1, etiqueta(rotulos::Agente), txtAgente, 4);
    ubicar(1, 5, etiqueta(rotulos::Cuit), txtCuit, 2);

    SSDBGrid1 = new Grilla(this);
    SSDBGrid1->setObjectName(QStringLiteral("SSDBGrid1"));
    auto columna = [](const QString& titulo, int ancho, const QString& muestra,
                      bool derecha = false) {
        ColumnaGrilla c{.titulo = titulo, .ancho = ancho, .muestra = muestra};
        if (derecha) c.alineacion = Qt::AlignRight | Qt::AlignVCenter;
        return c;
    };
    // The agent's name, up to fifty characters, takes the room its rows need.
    ColumnaGrilla agente = columna(rotulos::Agente, 2500, QString());
    agente.alContenido = true;
    SSDBGrid1->setColumnas(
        {columna(rotulos::ColumnaID, 600, QString()), columna(rotulos::Fecha, 1100, kMuestraFecha),
         columna(rotulos::ColumnaConcepto, 2200, MuestraTexto(22)),
         columna(rotulos::MontoFact, 1200, kMuestraImporte, true),
         columna(rotulos::MontoRet, 1200, kMuestraImporte, true),
         columna(rotulos::Mes, 500, QString()), columna(rotulos::Anio, 600, QString()),
         columna(rotulos::ColumnaNroAgente, 1100, QStringLiteral("999999999")), agente,
         columna(rotulos::ColumnaCuit, 1400, kMuestraCuit)});
    // The ID column stays in the model while hidden; cmdBorrar reads it to know which row to
    // delete.
    SSDBGrid1->setColumnaVisible(kID, false);
    SSDBGrid1->setBloqueada(true);
    SSDBGrid1->setSeleccionPorFila(true);
    principal->addWidget(SSDBGrid1, 1);

    auto* botones = new QHBoxLayout;
    principal->addLayout(botones);
    auto boton = [this, botones](const char* nombre, const QString& texto, const QString& ayuda) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(QString::fromLatin1(nombre));
        b->setToolTip(ayuda);
        // Without auto-default, Enter does not fall to the dialog's default button; eventFilter
        // clicks the focused button instead.
        b->setAutoDefault(false);
        b->installEventFilter(this);
        botones->addWidget(b);
        return b;
    };
    cmdGuardar = boton("cmdGuardar", rotulos::Guardar, rotulos::GuardarLeyenda);
    cmdBorrar = boton("cmdBorrar", rotulos::Borrar, rotulos::BorrarLeyenda);
    cmdBorrarTodo = boton("cmdBorrarTodo", rotulos::BorrarTodo, rotulos::BorrarTodoLeyenda);
    cmdImportar = boton("cmdImportar", rotulos::Importar, rotulos::ImportarLeyenda);
    botones->addStretch();
    cmdSalir = boton("cmdSalir", rotulos::Salir, rotulos::SalirLeyenda);
    // The developers' export: present, never shown.
    Command1 = boton("Command1", QStringLiteral("Command1"), QString());
    Command1->setVisible(false);

    const QList<QWidget*> orden = {txtFecha,   txtCBU,       txtMonto,      txtmonto1,   txtMes,
                                   txtAnio,    txtNroAgente, txtAgente,     txtCuit,     SSDBGrid1,
                                   cmdGuardar, cmdBorrar,    cmdBorrarTodo, cmdImportar, cmdSalir};
    // Chains the list pair by pair: each widget's Tab leads to the next.
    for (int i = 0; i + 1 < orden.size(); ++i) QWidget::setTabOrder(orden[i], orden[i + 1]);
}

void frmRetenciones::conectar() {
    // Enter moves along the entry boxes to the save button, each box checked on the way.
    auto* enter = new EnterMueve(this);
    enter->cubrir({txtFecha, txtCBU, txtMonto, txtmonto1, txtNroAgente, txtAgente});
    enter->hacia(txtCuit, cmdGuardar);

    connect(cmdGuardar, &QPushButton::clicked, this, &frmRetenciones::cmdGuardar_Click);
    connect(cmdBorrar, &QPushButton::clicked, this, &frmRetenciones::cmdBorrar_Click);
    connect(cmdBorrarTodo, &QPushButton::clicked, this, &frmRetenciones::cmdBorrarTodo_Click);
    connect(cmdImportar, &QPushButton::clicked, this, &frmRetenciones::cmdImportar_Click);
    // Leaving hands back the totals only: no box being left holds the user in the dialog.
    chequeos_->formExit(cmdSalir);
    connect(cmdSalir, &QPushButton::clicked, this, &QDialog::accept);
    connect(Command1, &QPushButton::clicked, this, &frmRetenciones::Command1_Click);
}

// ---- entry rules ----------------------------------------------------------------------------

void frmRetenciones::instalarReglas() {
    // Each check reads the boxes when its box is left, not when it is installed.
    devolver(*chequeos_, txtFecha, [this] {
        return ChequearFecha(txtFecha->text(), inicioActividades_, declaracion_.anio,
                             declaracion_.mes);
    });
    devolver(*chequeos_, txtMonto, [this] {
        // ErrorMonto is shared by reference between the two amount checks, so a failed comparison
        // reported from one box is not repeated by the other.
        const SalidaMonto s = SalirMonto(txtMonto->text(), txtmonto1->text(), ErrorMonto);
        // The box gets its new text even when the verdict is a rejection; text that is not a
        // number comes back unchanged.
        txtMonto->setText(s.texto);
        return s.veredicto;
    });
    devolver(*chequeos_, txtmonto1, [this] {
        const SalidaMonto s = SalirMonto1(txtMonto->text(), txtmonto1->text(), ErrorMonto);
        txtmonto1->setText(s.texto);
        return s.veredicto;
    });
    devolver(*chequeos_, txtCuit,
             [this] { return ChequearCuitAgente(txtCuit->text(), declaracion_.cuit); });
    devolver(*chequeos_, txtNroAgente, [this] {
        Resultado r = ChequearNroAgente(txtNroAgente->text(), tipo_);
        // The look-up runs only for a number that passed kind, annex and check digit.
        if (r.ok()) buscarAgente();
        return r;
    });
}

void frmRetenciones::buscarAgente() {
    const QString numero = SinBlancos(txtNroAgente->text());
    // A blank box means nothing to look up, and the agent and CUIT boxes keep their text.
    if (numero.isEmpty()) return;
    // Only the look-up is guarded: the boxes' own signals run outside, so that no failure
    // crosses them.
    std::optional<Agente> agente;
    try {
        agente = buscadorAgente ? buscadorAgente(BaseAbierta(), tipo_, numero)
                                : BuscarAgente(BaseAbierta(), tipo_, numero);
    } catch (const std::exception& e) {
        mensajeFalla(msg::NoSeBuscoAgente, e);
        return;
    }
    // An unknown number leaves the name and CUIT as the user typed them.
    if (!agente) return;
    txtAgente->setText(agente->responsable);
    txtCuit->setText(agente->cuit);
}

// ---- keys -----------------------------------------------------------------------------------

bool frmRetenciones::eventFilter(QObject* objeto, QEvent* evento) {
    // Events other than key presses get the dialog's normal filtering.
    if (evento->type() != QEvent::KeyPress) return QDialog::eventFilter(objeto, evento);
    auto* e = static_cast<QKeyEvent*>(evento);
    // A focused button takes Enter as its click.
    if (auto* b = qobject_cast<QPushButton*>(objeto); b && esEnter(e)) {
        b->click();
        return true;
    }
    // Any other key, on a button or a box, carries on to its normal handling.
    return false;
}

void frmRetenciones::keyPressEvent(QKeyEvent* evento) {
    // Esc leaves as "&Salir" does; no other rejection closes the dialog.
    if (EscSale(evento, [this] { cmdSalir->click(); })) return;
    QDialog::keyPressEvent(evento);
}

// ---- rows -----------------------------------------------------------------------------------

void frmRetenciones::CargarRegistros() {
    // Month and year are filled before the read, so they show even if the read fails.
    txtMes->setText(declaracion_.mes);
    txtAnio->setText(declaracion_.anio);
    SSDBGrid1->quitarTodas();
    registros_.clear();
    // Cleared before the read: if it fails, done() hands back no totals instead of the sums of an
    // emptied list.
    registrosLeidos_ = false;
    try {
        registros_ = LeerRegistros(BaseAbierta(), tipo_, declaracion_.idDeclaracion);
    } catch (const std::exception& e) {
        mensajeFalla(msg::NoSeLeyeronRegistros, e);
        return;
    }
    registrosLeidos_ = true;
    // A row without an amount shows an empty cell.
    auto monto = [](const std::optional<Importe>& m) { return m ? TextoSimple(*m) : QString(); };
    // Cell by cell: a text from an agent's file may hold a tab.
    QList<QStringList> filas;
    filas.reserve(qsizetype(registros_.size()));
    for (const Registro& r : registros_) {
        filas << QStringList{QString::number(r.id),
                             r.fecha ? Fecha::aDDMMAAAA(*r.fecha) : QString(),
                             r.concepto,
                             monto(r.monto),
                             monto(r.monto1),
                             r.mes,
                             r.anio,
                             r.nroAgente,
                             r.responsable,
                             r.cuit};
    }
    SSDBGrid1->agregarFilas(filas);
}

bool frmRetenciones::GuardarRegistro() {
    try {
        Registro r;
        r.concepto = txtCBU->text();
        // A date text that cannot be read is stored as no date; ChequearGuardar has already
        // rejected such text before a save.
        r.fecha = Fecha::leerDDMMAAAA(txtFecha->text());
        r.mes = txtMes->text();
        r.anio = txtAnio->text();
        r.monto = retenciones::MontoTipeado(txtMonto->text());
        r.monto1 = retenciones::MontoTipeado(txtmonto1->text());
        r.responsable = txtAgente->text();
        r.cuit = txtCuit->text();
        // Blanks from the mask prompt are dropped, so an untyped number is stored as empty text.
        r.nroAgente = SinBlancos(txtNroAgente->text());
        // r is captured by reference; escribir runs the lambda before returning, while r still
        // exists.
        return escribir(
            [this, &r](Database& db) {
                retenciones::GuardarRegistro(db, tipo_, declaracion_.idDeclaracion, r);
            },
            msg::NoSeGuardoRegistro);
    } catch (const std::exception& e) {
        mensajeFalla(msg::NoSeGuardoRegistro, e);
        return false;
    }
}

// On success version_ becomes the version EscribirConVersion returns, and the next write starts
// from it. On any failure version_ keeps its old value.
bool frmRetenciones::escribir(const std::function<void(Database&)>& escritura,
                              const QString& falla) {
    try {
        version_ =
            EscribirConVersion(BaseAbierta(), declaracion_.idDeclaracion, version_, escritura);
        return true;
    } catch (const ibg001::DeclaracionGuardadaPorOtro& e) {
        // The other-writer case is caught first, so it gets its own message with the last save
        // rather than the generic one.
        mensajeFalla(ibg001::msg::GuardadaPorOtroAlGrabar(e.ultimo()), e);
    } catch (const std::exception& e) {
        mensajeFalla(falla, e);
    }
    return false;
}

// Month and year stay, because every row belongs to the open return's period.
void frmRetenciones::LimpiarCampos() {
    txtFecha->setText(QString());
    txtCBU->clear();
    txtMonto->clear();
    txtmonto1->clear();
    txtAgente->clear();
    txtNroAgente->setText(QString());
    txtCuit->setText(QString());
}

// ---- commands -------------------------------------------------------------------------------

void frmRetenciones::cmdGuardar_Click() {
    // A leaving check still pending for the focused box must pass before the save reads the boxes.
    if (!runPendingCheck(this)) return;
    const Entrada e{txtFecha->text(),     txtCBU->text(),    txtMonto->text(),
                    txtmonto1->text(),    txtMes->text(),    txtAnio->text(),
                    txtNroAgente->text(), txtAgente->text(), txtCuit->text()};
    if (!mostrarResultado(ChequearGuardar(e), this)) return;
    if (!GuardarRegistro()) return;
    // Rows are reloaded and boxes cleared only after a successful write; on failure the typed text
    // stays for another try.
    CargarRegistros();
    LimpiarCampos();
    txtFecha->setFocus(Qt::OtherFocusReason);
}

void frmRetenciones::cmdBorrar_Click() {
    // The question comes first, so with no row selected a "Yes" deletes nothing.
    if (preguntaSiNo(msg::BorrarRegistro, QString(), Icono::Exclamacion) &&
        SSDBGrid1->filaActual() >= 0) {
        const std::int64_t id = SSDBGrid1->valor(kID).toLongLong();
        escribir([this, id](Database& db) { BorrarRegistro(db, tipo_, id); },
                 msg::NoSeBorroRegistro);
    }
    // The rows are reloaded whatever the answer or outcome.
    CargarRegistros();
}

void frmRetenciones::cmdBorrarTodo_Click() {
    if (preguntaSiNo(msg::BorrarTodos, QString(), Icono::Exclamacion)) {
        escribir([this](Database& db) { BorrarTodos(db, tipo_, declaracion_.idDeclaracion); },
                 msg::NoSeBorraronRegistros);
    }
    CargarRegistros();
}

void frmRetenciones::cmdImportar_Click() {
    if (!runPendingCheck(this)) return;
    ResultadoImportacion r;
    {
        // The hourglass lives only within this block, so it ends before the grid is reloaded and
        // the notice shows.
        Hourglass reloj;
        const auto ruta =
            Dialogs::instancia().abrirArchivo(msg::TituloImportacion, msg::FiltroImportacion);
        // Cancelling the file choice leaves without reloading or showing a notice.
        if (!ruta) return;
        // version_ goes in the context so the import can detect a save by another writer.
        const ContextoImportacion ctx{declaracion_.idDeclaracion, tipo_, txtAnio->text(),
                                      txtMes->text(), version_};
        // Shown only when the file takes more than a moment; window modal, so while events are
        // let through for its button nothing else of this dialog can be used.
        QProgressDialog progreso(msg::Importando, rotulos::Cancelar, 0, kPasosProgreso, this);
        progreso.setWindowTitle(msg::TituloImportacion);
        progreso.setWindowModality(Qt::WindowModal);
        progreso.setAutoClose(false);
        progreso.setAutoReset(false);
        progreso.setMinimumDuration(esperaProgreso);
        progreso.setValue(0);
        // Example: 250 of 1,000 bytes gives 250 of kPasosProgreso, shown as 25%. A zero total
        // leaves the bar as it was. Returning false, after the dialog's Cancel, asks the import to
        // stop.
        auto avance = [&progreso](qint64 hecho, qint64 total) {
            if (total > 0)
                progreso.setValue(
                    int(std::clamp<qint64>(hecho * kPasosProgreso / total, 0, kPasosProgreso)));
            // Events are processed only once the dialog is visible, so a quick import never lets
            // them through.
            if (progreso.isVisible()) QCoreApplication::processEvents();
            return !progreso.wasCanceled();
        };
        try {
            r = ImportarArchivo(BaseAbierta(), ctx, *ruta, avance);
            // A confirmed import adds one to version_, matching the version the import writes.
            if (r.confirmado) ++version_;
        } catch (const ibg001::DeclaracionGuardadaPorOtro& e) {
            // Nothing of the file is stored; the rows shown are read again below.
            mensajeFalla(ibg001::msg::GuardadaPorOtroAlGrabar(e.ultimo()), e);
            // Returns without the import notice; the other-writer message has already been shown.
            CargarRegistros();
            return;
        } catch (const std::exception& e) {
            // Stopped before its end, the import's transaction was rolled back: nothing of the
            // file is stored (r is still the empty result).
            r.fin = FinImportacion::ErrorBase;
            // Only logged here; the notice for ErrorBase is shown after the reload below.
            registrarFalla(AvisoDe(r).texto, e);
        }
    }
    CargarRegistros();
    mostrarAviso(AvisoDe(r));
}

void frmRetenciones::Command1_Click() {
    // Told to standard error only: the export is the developers' and never shown.
    const QString noSeExporto = QStringLiteral("No se escribió la exportación de prueba");
    const QString ruta = rutaPrueba.isEmpty()
                             ? Instalacion::carpetaDeTrabajo() + QStringLiteral("/Prueba.txt")
                             : rutaPrueba;
    try {
        // A false return from ExportarPrueba is logged with the path it tried.
        if (!ExportarPrueba(BaseAbierta(), ruta)) registrarFalla(noSeExporto, ruta);
    } catch (const std::exception& e) {
        registrarFalla(noSeExporto, e);
    }
}

void frmRetenciones::done(int resultado) {
    // Every close hands back what the grid shows, changed or not.
    // Only the sum is guarded: the return's own handler of the totals runs outside.
    if (registrosLeidos_) {
        std::optional<Totales> sumados;
        try {
            sumados = SumarTotales(registros_);
        } catch (const std::overflow_error&) {
            // On overflow totales_ keeps its previous value, nothing is emitted, and the dialog
            // still closes.
            mensajeError(msg::TotalExcedido);
        }
        if (sumados) {
            totales_ = sumados;
            emit PasarTotales(*totales_);
        }
    }
    QDialog::done(resultado);
}

}  // namespace orve
