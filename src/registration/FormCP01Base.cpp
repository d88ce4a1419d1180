/*
 * Builds and runs the common part of the CP01 registration dialogs: the tabs, the boxes of the
 * complementary, fiscal-address and commerce tabs, the activities grid and the save, exit and help
 * buttons. A derived form builds its person tab, then calls completar with that tab's controls;
 * completar sets the focus order, installs the key filter, wires the grid and the field checks,
 * and sizes the window. Loading fills the combos and copies the stored row into the boxes through
 * the Vinculo table. Saving runs the pending checks, the save checks and cp01::GuardarCP01, and
 * closes only on success. Resizes go through the size lock.
 */
#include "registration/FormCP01Base.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "datos/Consultas.h"
#include "datos/Seleccion.h"
#include "db/BaseDatos.h"
#include "db/Columnas.h"
#include "platform/Clock.h"
#include "registration/BloqueoTamano.h"
#include "registration/GrillaActividades.h"
#include "registration/MensajesCP01.h"
#include "shell/Ayuda.h"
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
#include "widgets/TeclasSolapas.h"
#include "widgets/Vinculo.h"

namespace orve {

// When set, decides for every form whether the size lock applies; nullopt leaves the decision to
// HayLineaDeComandos.
std::optional<bool> FormCP01Base::lineaDeComandosForzada_;

namespace {

const QString kFondoCaja = QStringLiteral("background-color: rgb(255, 255, 192);");

// The character a key types, as the form-wide key handling sees it (0 for none).
int caracter(const QKeyEvent* e) {
    // Backspace counts as 8 whatever its text; other control characters and DEL give 0. For
    // example, Enter's carriage return (13) gives 0, while 'a' gives 97.
    if (e->key() == Qt::Key_Backspace) return 8;
    const QString t = e->text();
    if (t.isEmpty()) return 0;
    const int c = t.at(0).unicode();
    return (c < 32 && c != 8) || c == 127 ? 0 : c;
}

}  // namespace

// chequeos_ must exist before construirSolapas, which registers the exit button with it;
// TeclasSolapas comes last because it needs SSTab1, made there.
FormCP01Base::FormCP01Base(const Variante& variante, EstadoFormularioCP01& estado, QWidget* parent)
    : QDialog(parent), variante_(variante), estado_(estado) {
    setWindowTitle(variante_.titulo);
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setAutoFillBackground(true);
    QPalette fondo = palette();
    fondo.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(fondo);
    chequeos_ = new LeaveChecks(this);
    enter_ = new EnterMueve(this);
    construirSolapas();
    new TeclasSolapas(this, SSTab1);
}

FormCP01Base::~FormCP01Base() {
    // The dialog's own teardown (hiding it, deleting its controls) still moves the focus, when
    // this part of the form and the derived form's are already gone: the application-wide
    // handlers of either must not run then.
    disconnect(qApp, nullptr, this, nullptr);
}

// ---- building -------------------------------------------------------------------------------

QLineEdit* FormCP01Base::caja(const char* nombre, int largo) {
    // largo 0 sets neither a length limit nor a minimum width; txtCuit is built that way and given
    // its own.
    auto* c = new QLineEdit(this);
    c->setObjectName(QString::fromLatin1(nombre));
    if (largo > 0) c->setMaxLength(largo);
    c->setStyleSheet(kFondoCaja);
    if (largo > 0) AnchoMinimo(c, MuestraTexto(largo));
    return c;
}

MaskedEdit* FormCP01Base::cajaMascara(const char* nombre, const char* mascara) {
    auto* c = new MaskedEdit(QString::fromLatin1(mascara), this);
    c->setObjectName(QString::fromLatin1(nombre));
    c->setStyleSheet(kFondoCaja);
    // The minimum width is that of the mask's empty text, so the whole mask always shows.
    AnchoMinimo(c, c->emptyText());
    return c;
}

QComboBox* FormCP01Base::combo(const char* nombre) {
    // Editable so that a stored text missing from the list still shows; nothing can be typed
    // (the key handling discards every character), a choice comes from the list.
    auto* c = new QComboBox(this);
    c->setObjectName(QString::fromLatin1(nombre));
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->lineEdit()->setReadOnly(true);
    c->setStyleSheet(kFondoCaja);
    return c;
}

void FormCP01Base::ubicar(QGridLayout* grilla, int fila, int columna, const QString& etiqueta,
                          QWidget* w, int ancho) {
    // The label takes the control's parent so it sits on the same page, so callers move w onto its
    // page before calling. Each logical row uses two grid rows, label above control: fila 3 goes
    // to grid rows 6 and 7.
    auto* l = new QLabel(etiqueta, w->parentWidget());
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(8.25);
    f.setBold(true);
    l->setFont(f);
    // The buddy lets the label's mnemonic move the focus to the control.
    l->setBuddy(w);
    grilla->addWidget(l, fila * 2, columna, 1, ancho);
    grilla->addWidget(w, fila * 2 + 1, columna, 1, ancho);
}

void FormCP01Base::construirSolapas() {
    // Made smaller than its content, the form scrolls inside the window.
    auto* principal = new QVBoxLayout(ContenidoDesplazable(this));
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    principal->addWidget(SSTab1);
    // Tabs are added in this order, and the widget(cp01::k...) calls below rely on it; the first
    // tab is left empty for the derived form's person controls.
    const QString titulos[] = {variante_.solapaPersona, cp01::rotulos::SolapaInfComplementaria,
                               cp01::rotulos::SolapaFiscal, cp01::rotulos::SolapaComercio,
                               cp01::rotulos::Actividades};
    for (const QString& t : titulos) SSTab1->addTab(new QWidget(SSTab1), t);
    construirInfComplementaria(SSTab1->widget(cp01::kInfComplementaria));
    construirDomicilioFiscal(SSTab1->widget(cp01::kFiscal));
    construirComercio(SSTab1->widget(cp01::kComercio));
    construirActividades(SSTab1->widget(cp01::kActividades));

    auto* botones = new QHBoxLayout;
    // autoDefault is turned off so that no button becomes the default one that Enter would press.
    auto boton = [this, botones](const char* nombre, const QString& texto, const QString& ayuda) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(QString::fromLatin1(nombre));
        b->setToolTip(ayuda);
        b->setAutoDefault(false);
        botones->addWidget(b);
        return b;
    };
    botones->addStretch();
    Guardar = boton("Guardar", cp01::rotulos::Guardar, cp01::rotulos::GuardarLeyenda);
    Cmd_Aceptar = boton("Cmd_Aceptar", cp01::rotulos::Salir, cp01::rotulos::SalirLeyenda);
    Com_Help = boton("Com_Help", cp01::rotulos::Ayuda, cp01::rotulos::AyudaLeyenda);
    principal->addLayout(botones);

    connect(Guardar, &QPushButton::clicked, this, &FormCP01Base::Guardar_Click);
    // Leaving asks its own question only: no box being left holds the user in the form.
    chequeos_->formExit(Cmd_Aceptar);
    connect(Cmd_Aceptar, &QPushButton::clicked, this, &FormCP01Base::Cmd_Aceptar_Click);
    connect(Com_Help, &QPushButton::clicked, this, [] { MostrarAyuda(kContextoAyudaCP01); });
    // cmdCopiar exists by now because construirComercio made it above.
    connect(cmdCopiar, &QPushButton::clicked, this, &FormCP01Base::cmdCopiar_Click);
}

void FormCP01Base::construirInfComplementaria(QWidget* pagina) {
    auto* g = new QGridLayout(pagina);
    txtCuit = caja("txtCuit", 0);
    // caja with largo 0 left the length open; the CUIT box gets 80 and its own sample width, and
    // is disabled, so the CUIT shows but cannot be typed.
    txtCuit->setMaxLength(80);
    txtCuit->setEnabled(false);
    AnchoMinimo(txtCuit, kMuestraCuit);
    txtIngBrut = caja("txtIngBrut", 8);
    txtFechaIni = cajaMascara("txtFechaIni", kMascaraFecha);
    cbCondIva = combo("cbCondIva");
    txtNumero = caja("txtNumero", 10);
    txtAnio = caja("txtAnio", 4);
    txtFecha = cajaMascara("txtFecha", kMascaraFecha);
    txtTomo = caja("txtTomo", 10);
    txtFolio = caja("txtFolio", 10);
    txtDiaMes = cajaMascara("txtDiaMes", "99/99");
    txtNumEmp = caja("txtNumEmp", 10);
    // New registrations start with "1"; loading a stored one may replace it.
    txtNumEmp->setText(QStringLiteral("1"));
    // caja and cajaMascara parent to the dialog; the boxes move to the page before ubicar gives
    // their labels the same parent.
    for (QWidget* w : std::initializer_list<QWidget*>{txtCuit, txtIngBrut, txtFechaIni, cbCondIva,
                                                      txtNumero, txtAnio, txtFecha, txtTomo,
                                                      txtFolio, txtDiaMes, txtNumEmp})
        w->setParent(pagina);
    ubicar(g, 0, 0, cp01::rotulos::Cuit, txtCuit, 2);
    ubicar(g, 0, 2, cp01::rotulos::IngresosBrutos, txtIngBrut);
    ubicar(g, 0, 3, cp01::rotulos::FechaInicioActividades, txtFechaIni);
    ubicar(g, 0, 4, cp01::rotulos::CondIva, cbCondIva);
    auto* registro = new QLabel(cp01::rotulos::RegistroPublico, pagina);
    // Logical row 1 is unused, so the heading takes grid row 3, just above the labels of logical
    // row 2 (grid rows 4 and 5).
    g->addWidget(registro, 3, 0, 1, 5, Qt::AlignBottom);
    ubicar(g, 2, 0, cp01::rotulos::Numero, txtNumero);
    ubicar(g, 2, 1, cp01::rotulos::Anio, txtAnio);
    ubicar(g, 2, 2, cp01::rotulos::Fecha, txtFecha);
    ubicar(g, 2, 3, cp01::rotulos::Tomo, txtTomo);
    ubicar(g, 2, 4, cp01::rotulos::Folio, txtFolio);
    ubicar(g, 3, 0, cp01::rotulos::CierreEjercicio, txtDiaMes, 2);
    ubicar(g, 3, 2, variante_.etiquetaNumEmp, txtNumEmp);
    // Row 8 lies past the last used grid row (7, from logical row 3), so the stretch keeps the
    // fields at the top.
    g->setRowStretch(8, 1);
}

void FormCP01Base::construirDomicilioFiscal(QWidget* pagina) {
    auto* g = new QGridLayout(pagina);
    auto c = [pagina, this](const char* nombre, int largo) {
        QLineEdit* e = caja(nombre, largo);
        e->setParent(pagina);
        return e;
    };
    txtDomFisc1 = c("txtDomFisc1", 50);
    txtNumDomFisc = c("txtNumDomFisc", 6);
    txtMonoBlock1 = c("txtMonoBlock1", 6);
    txtPTA1 = c("txtPTA1", 2);
    txtPiso = c("txtPiso", 2);
    txtDto1 = c("txtDto1", 4);
    txtOficina1 = c("txtOficina1", 4);
    txtCaracTel1 = c("txtCaracTel1", 6);
    txtNumTel1 = c("txtNumTel1", 9);
    txtCodPost1 = c("txtCodPost1", 6);
    txtLocalidad1 = c("txtLocalidad1", 25);
    cbPcia1 = combo("cbPcia1");
    cbPcia1->setParent(pagina);
    TxtCorreoElect1 = c("TxtCorreoElect1", 50);
    ubicar(g, 0, 0, cp01::rotulos::CalleFiscal, txtDomFisc1, 3);
    ubicar(g, 0, 3, cp01::rotulos::Numero, txtNumDomFisc);
    ubicar(g, 0, 4, cp01::rotulos::Monoblock, txtMonoBlock1);
    ubicar(g, 0, 5, cp01::rotulos::Planta, txtPTA1);
    ubicar(g, 1, 0, cp01::rotulos::Piso, txtPiso);
    ubicar(g, 1, 1, cp01::rotulos::Depto, txtDto1);
    ubicar(g, 1, 2, cp01::rotulos::Oficina, txtOficina1);
    ubicar(g, 1, 3, cp01::rotulos::CaracTel, txtCaracTel1);
    ubicar(g, 1, 4, cp01::rotulos::NumeroTel, txtNumTel1);
    ubicar(g, 1, 5, cp01::rotulos::CodPostal, txtCodPost1);
    ubicar(g, 2, 0, cp01::rotulos::Localidad, txtLocalidad1, 3);
    ubicar(g, 2, 3, cp01::rotulos::Provincia, cbPcia1, 3);
    ubicar(g, 3, 0, cp01::rotulos::CorreoElectronico, TxtCorreoElect1, 6);
    g->setRowStretch(8, 1);
}

void FormCP01Base::construirComercio(QWidget* pagina) {
    auto* v = new QVBoxLayout(pagina);
    auto* arriba = new QGridLayout;
    v->addLayout(arriba);
    auto* marco = new QGroupBox(pagina);
    v->addWidget(marco);
    auto* g = new QGridLayout(marco);
    auto c = [this](QWidget* padre, const char* nombre, int largo) {
        QLineEdit* e = caja(nombre, largo);
        e->setParent(padre);
        return e;
    };
    // The length comes from the variant, so the two forms can allow different trade-name lengths.
    txtNomFant = c(pagina, "txtNomFant", variante_.largoNomFant);
    txtComN = c(pagina, "txtComN", 6);
    ubicar(arriba, 0, 0, cp01::rotulos::NombreFantasia, txtNomFant, 3);
    ubicar(arriba, 0, 3, cp01::rotulos::ComercioN, txtComN);
    txtDomFisc2 = c(marco, "txtDomFisc2", 50);
    txtNumDomCom = c(marco, "txtNumDomCom", 6);
    txtMonoBlock2 = c(marco, "txtMonoBlock2", 6);
    txtPTA2 = c(marco, "txtPTA2", 2);
    txtPiso2 = c(marco, "txtPiso2", 2);
    txtDto2 = c(marco, "txtDto2", 4);
    txtOficina2 = c(marco, "txtOficina2", 4);
    txtCaracTel2 = c(marco, "txtCaracTel2", 6);
    // As long as the fiscal number, so copying the fiscal address never cuts the phone.
    txtNumTel2 = c(marco, "txtNumTel2", 9);
    txtCodPost2 = c(marco, "txtCodPost2", 6);
    txtLocalidad2 = c(marco, "txtLocalidad2", 25);
    cbPcia = combo("cbPcia");
    cbPcia->setParent(marco);
    ubicar(g, 0, 0, cp01::rotulos::CalleComercial, txtDomFisc2, 3);
    ubicar(g, 0, 3, cp01::rotulos::Numero, txtNumDomCom);
    ubicar(g, 0, 4, cp01::rotulos::Monoblock, txtMonoBlock2);
    ubicar(g, 0, 5, cp01::rotulos::Planta, txtPTA2);
    ubicar(g, 1, 0, cp01::rotulos::Piso, txtPiso2);
    ubicar(g, 1, 1, cp01::rotulos::Depto, txtDto2);
    ubicar(g, 1, 2, cp01::rotulos::Oficina, txtOficina2);
    ubicar(g, 1, 3, cp01::rotulos::CaracTel, txtCaracTel2);
    ubicar(g, 1, 4, cp01::rotulos::NumeroTel, txtNumTel2);
    ubicar(g, 1, 5, cp01::rotulos::CodPostal, txtCodPost2);
    ubicar(g, 2, 0, cp01::rotulos::Localidad, txtLocalidad2, 3);
    ubicar(g, 2, 3, cp01::rotulos::Provincia, cbPcia, 3);
    // The copy button sits on the commerce page, under the address frame.
    cmdCopiar = new QPushButton(cp01::rotulos::CopiarFiscal, pagina);
    cmdCopiar->setObjectName(QStringLiteral("cmdCopiar"));
    cmdCopiar->setAutoDefault(false);
    v->addWidget(cmdCopiar, 0, Qt::AlignRight);
    v->addStretch();
}

void FormCP01Base::construirActividades(QWidget* pagina) {
    auto* v = new QVBoxLayout(pagina);
    // Named, captioned and wired by GrillaActividades (completar).
    SSDBGrid1 = new Grilla(pagina);
    v->addWidget(SSDBGrid1);
    auto* botones = new QHBoxLayout;
    cmdAgreAct = new QPushButton(pagina);
    cmdBorrAct = new QPushButton(pagina);
    // Neither grid button becomes the default that Enter would press.
    for (QPushButton* b : {cmdAgreAct, cmdBorrAct}) {
        b->setAutoDefault(false);
        botones->addWidget(b);
    }
    botones->addStretch();
    v->addLayout(botones);
}

// Called once by the derived form after its person tab is built, since it needs every control to
// exist. The person controls come first in the focus order.
void FormCP01Base::completar(const QList<QWidget*>& controlesPersona) {
    ordenFoco_ = controlesPersona;
    ordenFoco_ << txtCuit << txtIngBrut << txtFechaIni << cbCondIva << txtNumero << txtAnio
               << txtFecha << txtTomo << txtFolio << txtDiaMes << txtNumEmp;
    ordenFoco_ << txtDomFisc1 << txtNumDomFisc << txtMonoBlock1 << txtPTA1 << txtPiso << txtDto1
               << txtOficina1 << txtCaracTel1 << txtNumTel1 << txtCodPost1 << txtLocalidad1
               << cbPcia1 << TxtCorreoElect1;
    ordenFoco_ << txtNomFant << txtComN << txtDomFisc2 << txtNumDomCom << txtMonoBlock2 << txtPTA2
               << txtPiso2 << txtDto2 << txtOficina2 << txtCaracTel2 << txtNumTel2 << txtCodPost2
               << txtLocalidad2 << cbPcia << cmdCopiar;
    ordenFoco_ << SSDBGrid1 << cmdAgreAct << cmdBorrAct << Guardar << Cmd_Aceptar << Com_Help;
    // Chaining setTabOrder pair by pair makes Qt's own focus chain follow ordenFoco_ too.
    for (int i = 0; i + 1 < ordenFoco_.size(); ++i)
        QWidget::setTabOrder(ordenFoco_[i], ordenFoco_[i + 1]);
    for (QWidget* w : ordenFoco_) {
        if (w == SSDBGrid1) continue;  // the grid has its own keys
        // Every control in the order except the grid gets the form's key filter (eventFilter) and
        // EnterMueve's Enter handling.
        w->installEventFilter(this);
        enter_->cubrir(w);
    }

    // GrillaActividades takes over the grid and its two buttons; the variant picks its
    // natural-person or legal-entity mode.
    actividades_ = new GrillaActividades(
        SSDBGrid1, cmdAgreAct, cmdBorrAct, txtFechaIni,
        variante_.personaFisica ? GrillaActividades::kFisica : GrillaActividades::kJuridica, this);
    instalarReglasComunes();
    // Set before sizeHint is read below, so the first size already makes room for every grid
    // column.
    SSDBGrid1->setMinimumWidth(SSDBGrid1->anchoParaColumnas());
    // The first opening takes the size the content asks for, never below the designed one and
    // never past the screen; later openings keep it.
    if (!estado_.tamanoInicial) {
        // Until tamanoInicial is set, aplicarBloqueoTamano does nothing, so this first sizing is
        // never cut back.
        AjustarAPantalla(this, sizeHint().expandedTo(QSize(800, 440)));
        // Kept in the shared estado_, so later openings reuse it and the size lock measures
        // against it.
        estado_.tamanoInicial = size();
    }
    resize(*estado_.tamanoInicial);
    MantenerEnPantalla(this);
}

// ---- field rules ----------------------------------------------------------------------------

void FormCP01Base::instalarReglasComunes() {
    // These four take digits with a decimal comma and are checked by ChequearNumeroPositivo
    // through the form's checks.
    for (QLineEdit* c : {txtNumero, txtComN, txtNumDomFisc, txtNumDomCom}) {
        filtrarNumerico(c, {.decimales = true});  // "," stays as typed
        retener(chequeos(), c, [c] { return cp01::ChequearNumeroPositivo(c->text()); });
    }
    filtrarNumerico(txtAnio);
    filtrarNumerico(txtNumEmp);
    // The registration number is digits only on both forms (its check refuses anything else).
    filtrarNumerico(txtIngBrut);
    // The year and date checks compare against hoy(), the Clock's date.
    retener(chequeos(), txtAnio, [this] { return cp01::ChequearAnio(txtAnio->text(), hoy()); });
    retener(chequeos(), txtDiaMes, [this] { return cp01::ChequearDiaMes(txtDiaMes->text()); });
    devolver(chequeos(), txtFecha,
             [this] { return cp01::ChequearFechaRegistro(txtFecha->text(), hoy()); });
    devolver(chequeos(), txtFechaIni, [this] {
        // The start-date check also takes whether a stored registration is being edited, the
        // variant and the creation date.
        const cp01::EntradaFechaIni e{txtFechaIni->text(), hoy(), editando(),
                                      variante_.personaFisica, fechaCreacion()};
        return cp01::ChequearFechaIni(e, estado_.FechaIniModificada);
    });
    devolver(chequeos(), txtIngBrut, [this] {
        // Only the legal-entity form passes its FechaCreInvalida flag; the natural-person form
        // passes nullptr.
        return cp01::ChequearIngBrut(txtIngBrut->text(),
                                     variante_.personaFisica ? nullptr : &estado_.FechaCreInvalida);
    });
    // Enter in the e-mail box shows "Comercio": the move to the next control shows its tab.
    // Enter in the employees box shows "Domicilio Fiscal" the same way, except with a number of
    // zero or less, where the tab must not change: the natural person's holding check then keeps
    // the focus; on the legal-entity form, which has no such check, the focus stays too, since
    // a control on a hidden tab cannot take it.
    enter_->alPresionar(txtNumEmp, [this] {
        const QString t = txtNumEmp->text();
        // Enter may move on whenever the form is the natural person's; on the legal-entity form,
        // only when the box is empty or NumeroInicialPositivo accepts its text.
        return variante_.personaFisica || t.isEmpty() || cp01::NumeroInicialPositivo(t);
    });
    // Combo boxes: Enter jumps to a fixed field or tab.
    enter_->hacia(cbCondIva, txtNumero);
    enter_->hacia(cbPcia1, TxtCorreoElect1);
    // This province box is the last field before the grid, so Enter opens the activities tab
    // instead.
    enter_->hacia(cbPcia, [this] { SSTab1->setCurrentIndex(cp01::kActividades); });
}

// Read from Clock, so every check sees the same date, the one Clock reports.
QDate FormCP01Base::hoy() const {
    return Clock::instance().today();
}

// True when AltaCP01() is 0, the same case in which cargarRegistroGuardado reads the stored row.
bool FormCP01Base::editando() const {
    return AltaCP01() == 0;
}

int FormCP01Base::solapaDe(const QWidget* w) const {
    // Returns -1 for a control on no tab page, such as the buttons below the tabs.
    for (int i = 0; i < SSTab1->count(); ++i)
        if (SSTab1->widget(i)->isAncestorOf(w)) return i;
    return -1;
}

// ---- keyboard -------------------------------------------------------------------------------

bool FormCP01Base::eventFilter(QObject* objeto, QEvent* evento) {
    // reenviando_ keeps the re-sent upper-case copy from being filtered a second time.
    if (evento->type() == QEvent::KeyPress && !reenviando_) {
        if (auto* w = qobject_cast<QWidget*>(objeto))
            return manejarTecla(w, static_cast<QKeyEvent*>(evento));
    }
    return QDialog::eventFilter(objeto, evento);
}

bool FormCP01Base::manejarTecla(QWidget* control, QKeyEvent* e) {
    // Tab walks the form's own focus order across the tabs, showing the next control's tab.
    const bool sinModificador = !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    // Tab and Backtab with Ctrl or Alt are left to other handlers. A plain Tab moves forward;
    // Shift+Tab or Backtab moves back.
    if ((e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab) && sinModificador) {
        moverFoco(control, e->key() == Qt::Key_Tab && !(e->modifiers() & Qt::ShiftModifier));
        return true;
    }
    const int codigo = caracter(e);
    // Keys that type nothing go on as usual.
    if (codigo == 0) return false;
    // Combo boxes swallow every typed character, so their read-only edit never changes.
    if (qobject_cast<QComboBox*>(control)) return true;  // nothing is typed into a combo box
    QString texto = e->text();
    // Every box except the e-mail box is typed in upper case: 'a' is re-sent as 'A', while a
    // digit, unchanged by toUpper, passes through.
    if (control != TxtCorreoElect1) texto = texto.toUpper();
    // Any typed character in the start date marks it as changed, even one that upper-casing leaves
    // as is, because this runs before the early return.
    if (control == txtFechaIni) estado_.FechaIniModificada = true;
    if (texto == e->text()) return false;
    // The copy keeps the key, modifiers, auto-repeat and count; only the text changes.
    QKeyEvent mayuscula(QEvent::KeyPress, e->key(), e->modifiers(), texto, e->isAutoRepeat(),
                        e->count());
    reenviando_ = true;
    // sendEvent delivers the copy at once, so the flag is cleared only after the control has
    // handled it.
    QCoreApplication::sendEvent(control, &mayuscula);
    reenviando_ = false;
    return true;
}

// Controls outside ordenFoco_ fall back to Qt's focus chain.
bool FormCP01Base::moverFoco(QWidget* actual, bool siguiente) {
    const int desde = ordenFoco_.indexOf(actual);
    if (desde < 0) return focusNextPrevChild(siguiente);
    const int n = ordenFoco_.size();
    for (int paso = 1; paso < n; ++paso) {
        // The index wraps both ways. With n = 50, going forward from 49 by one gives (50 % 50 +
        // 50) % 50 = 0; going back from 0 by one gives (-1 % 50 + 50) % 50 = 49.
        QWidget* w = ordenFoco_[((desde + (siguiente ? paso : -paso)) % n + n) % n];
        // Disabled controls, such as txtCuit, and controls that take no Tab focus are skipped.
        if (!w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus)) continue;
        // A control on a tab page counts even when its page is hidden, since the move shows its
        // tab; a control off the tabs is skipped while hidden.
        if (solapaDe(w) < 0 && !w->isVisible()) continue;
        irHacia(w);
        return true;
    }
    // Returns false when no other control in the order can take the focus.
    return false;
}

void FormCP01Base::keyPressEvent(QKeyEvent* e) {
    // Esc leaves as "&Salir" does, through its question.
    if (EscSale(e, [this] { Cmd_Aceptar->click(); })) return;
    QDialog::keyPressEvent(e);
}

// ---- loading --------------------------------------------------------------------------------

void FormCP01Base::llenarCombo(QComboBox* c, const QStringList& items, const QString& texto) {
    // Clearing first means refilling never duplicates items. The combo is editable, so the text is
    // shown even when it is missing from the list.
    c->clear();
    c->addItems(items);
    ponerTextoCombo(c, texto);
}

void FormCP01Base::llenarCondIvaYProvincias(Database& db) {
    // The defaults shown before a stored registration is loaded: "REG. GRAL." for the VAT
    // condition and "VALDORA" in both province boxes. The province list is read once and fills
    // both.
    llenarCombo(cbCondIva, cp01::LeerLista(db, tabla::Cond_Iva, col::CondIva),
                QStringLiteral("REG. GRAL."));
    const QStringList provincias = cp01::LeerLista(db, tabla::Provincias, col::Provincia);
    llenarCombo(cbPcia1, provincias, QStringLiteral("VALDORA"));
    llenarCombo(cbPcia, provincias, QStringLiteral("VALDORA"));
}

void FormCP01Base::cargarRegistroGuardado(Database& db) {
    // Only an edit reads the stored row; a new registration keeps the defaults.
    if (AltaCP01() == 0) CargarCP01(db);
    // The form always opens on the person tab.
    SSTab1->setCurrentIndex(cp01::kPersona);
    // The form opens in the first field of its focus order that takes typing.
    for (QWidget* w : std::as_const(ordenFoco_)) {
        if (w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus();
            break;
        }
    }
}

void FormCP01Base::CargarCP01(Database& db) {
    const auto registro = cp01::LeerCP01(db, IdContribuyente());
    if (!registro) {
        // Gone since the main window looked: the activities stored under the CUIT still show.
        actividades_->CargarActividades(db, txtCuit->text());
        return;
    }
    // registro_ keeps the row as read, with its id and version; registroEnPantalla starts from it,
    // and the versioned save checks against it.
    registro_ = *registro;
    // On the natural-person form a Null column leaves the box as the load set it.
    cargarVinculos(
        vinculos(), [this](const char* columna) { return cp01::ValorCP01(registro_, columna); },
        variante_.personaFisica);
    // The grid shows the activities read with the row.
    actividades_->ponerFilas(registro_.actividades);
}

// Pairs each shared column with its control and the conversion kind; the derived form's vinculos()
// supplies the full list, person controls included. txtCuit is not bound: the CUIT belongs to the
// taxpayer, not to the row.
std::vector<Vinculo> FormCP01Base::vinculosComunes() const {
    using namespace col;
    return {
        {CP01_IngBrut, txtIngBrut, Clase::Texto},
        {CP01_RegPubCom_Numero, txtNumero, Clase::Texto},
        {CP01_RegPubCom_Anio, txtAnio, Clase::Numero},
        {CP01_RegPubCom_Fecha, txtFecha, Clase::Fecha},
        {CP01_RegPubCom_Tomo, txtTomo, Clase::Texto},
        {CP01_RegPubCom_Folio, txtFolio, Clase::Texto},
        {CP01_RegPubCom_CondIVA, cbCondIva, Clase::Combo},
        {CP01_RegPubCom_FechaCierre, txtDiaMes, Clase::DiaMes},
        {CP01_NumEmp, txtNumEmp, Clase::Numero},
        {CP01_DomFisc_Domicilio, txtDomFisc1, Clase::Texto},
        {CP01_DomFisc_DomNumero, txtNumDomFisc, Clase::Texto},
        {CP01_DomFisc_Monoblock, txtMonoBlock1, Clase::Texto},
        {CP01_DomFisc_Planta, txtPTA1, Clase::Texto},
        {CP01_DomFisc_Depto, txtDto1, Clase::Texto},
        {CP01_DomFisc_Piso, txtPiso, Clase::Texto},
        {CP01_DomFisc_Oficina, txtOficina1, Clase::Texto},
        {CP01_DomFisc_Te_Caract, txtCaracTel1, Clase::Texto},
        {CP01_DomFisc_Telefono, txtNumTel1, Clase::Texto},
        {CP01_DomFisc_CodPostal, txtCodPost1, Clase::Texto},
        {CP01_DomFisc_Localidad, txtLocalidad1, Clase::Texto},
        {CP01_DomFisc_Provincia, cbPcia1, Clase::Combo},
        {CP01_PerJur_Resp1_Domicilio, TxtCorreoElect1, Clase::Texto},
        {CP01_Activ_Oficina, txtOficina2, Clase::Texto},
        {CP01_Activ_Piso, txtPiso2, Clase::Texto},
        {CP01_Activ_Depto, txtDto2, Clase::Texto},
        {CP01_Activ_Planta, txtPTA2, Clase::Texto},
        {CP01_Activ_Monoblock, txtMonoBlock2, Clase::Texto},
        {CP01_Activ_DomicNumero, txtNumDomCom, Clase::Texto},
        {CP01_Activ_Domicilio, txtDomFisc2, Clase::Texto},
        {CP01_Activ_Localidad, txtLocalidad2, Clase::Texto},
        {CP01_Activ_CodPostal, txtCodPost2, Clase::Texto},
        {CP01_Activ_Telefono, txtNumTel2, Clase::Texto},
        {CP01_Activ_Te_Caract, txtCaracTel2, Clase::Texto},
        {CP01_Activ_Nombre, txtNomFant, Clase::Texto},
        {CP01_Activ_ComerNum, txtComN, Clase::Texto},
        {CP01_Activ_FhInicio, txtFechaIni, Clase::Fecha},
    };
}

// ---- saving ---------------------------------------------------------------------------------

cp01::DatosGuardar FormCP01Base::datosGuardar() const {
    // Gathers only the texts the save checks need, raw as typed, with the grid's rows.
    cp01::DatosGuardar d;
    d.personaFisica = variante_.personaFisica;
    d.ingBrut = txtIngBrut->text();
    d.fecha = txtFecha->text();
    d.fechaIni = txtFechaIni->text();
    d.diaMes = txtDiaMes->text();
    d.numEmp = txtNumEmp->text();
    d.filasGrilla = actividades_->filas();
    d.domFisc1 = txtDomFisc1->text();
    d.domFisc2 = txtDomFisc2->text();
    d.numDomFisc = txtNumDomFisc->text();
    d.numDomCom = txtNumDomCom->text();
    d.codPost1 = txtCodPost1->text();
    d.codPost2 = txtCodPost2->text();
    d.localidad1 = txtLocalidad1->text();
    d.localidad2 = txtLocalidad2->text();
    return d;
}

cp01::RegistroCP01 FormCP01Base::registroEnPantalla() const {
    // Starting from the row as read carries its id, version and last-save data over to the save.
    cp01::RegistroCP01 r = registro_;
    r.idContribuyente = IdContribuyente();
    // A box left out (an emptied number, a date that is not one) keeps what was read.
    for (const auto& [columna, valor] : valoresVinculos(vinculos()))
        cp01::PonerValorCP01(r, columna, valor);
    // The CUIT is taken from its box, the key EscribirActividades writes the grid's rows under.
    r.cuit = txtCuit->text();
    r.actividades = actividades_->filas();
    return r;
}

// registro_ changes only when the save did not throw. It then takes the new id and version, so a
// second save updates the row instead of inserting another.
void FormCP01Base::GuardarCP01(Database& db) {
    const cp01::CP01Guardado guardado = cp01::GuardarCP01(db, registroEnPantalla());
    registro_ = registroEnPantalla();
    registro_.id = guardado.id;
    registro_.version = guardado.version;
}

void FormCP01Base::Guardar_Click() {
    // Pending field checks run first; a failing one stops the save.
    if (!chequeos_->runPending()) return;
    // A failed save check is shown, and the form switches to the tab the check names.
    if (!mostrarResultado(cp01::ChequearGuardar(datosGuardar(), hoy()), this,
                          [this](int solapa) { SSTab1->setCurrentIndex(solapa); }))
        return;
    // The registration row and the rewrite of the activities are stored together or not at
    // all; on failure the form stays open with everything typed.
    try {
        Hourglass reloj;
        GuardarCP01(BaseAbierta());
    } catch (const GuardadoPorOtro& e) {
        mensajeFalla(cp01::msg::GuardadaPorOtro(e.ultimo()), e);
        return;
    } catch (const cp01::CP01Inexistente& e) {
        // The registration was deleted while the form was open: no engine text to add.
        mensajeFalla(cp01::msg::NoSeGuardo, e);
        return;
    } catch (const std::exception& e) {
        // The form shows the database's own description of a failed save, after its own text.
        mensajeFalla(cp01::msg::NoSeGuardo, e, Descripcion::Visible);
        return;
    }
    // Only a stored save closes the form, as accepted.
    accept();
}

// ---- commands -------------------------------------------------------------------------------

void FormCP01Base::Cmd_Aceptar_Click() {
    // On a No answer, chequeos_ is told through exitCancelled and the form stays open.
    if (!preguntaSiNoPorDefectoNo(cp01::msg::Salir)) {
        chequeos_->exitCancelled();
        return;
    }
    QCoreApplication::processEvents();
    reject();
}

void FormCP01Base::cmdCopiar_Click() {
    // Nothing is copied when a pending check fails.
    if (!chequeos_->runPending()) return;
    const std::pair<QLineEdit*, QLineEdit*> pares[] = {
        {txtDomFisc1, txtDomFisc2}, {txtNumDomFisc, txtNumDomCom}, {txtMonoBlock1, txtMonoBlock2},
        {txtPTA1, txtPTA2},         {txtPiso, txtPiso2},           {txtDto1, txtDto2},
        {txtOficina1, txtOficina2}, {txtCaracTel1, txtCaracTel2},  {txtNumTel1, txtNumTel2},
        {txtCodPost1, txtCodPost2}, {txtLocalidad1, txtLocalidad2}};
    // Each fiscal box's text goes to its commerce counterpart, and the commerce province takes the
    // fiscal one's text; the e-mail, trade name and number are left alone.
    for (const auto& [fiscal, comercial] : pares) PonerTexto(comercial, fiscal->text());
    ponerTextoCombo(cbPcia, cbPcia1->currentText());
}

// ---- size lock ------------------------------------------------------------------------------

void FormCP01Base::forzarLineaDeComandos(std::optional<bool> conArgumentos) {
    // Applies to every form; nullopt hands the decision back to the real command line.
    lineaDeComandosForzada_ = conArgumentos;
}

bool FormCP01Base::lineaDeComandos() {
    if (lineaDeComandosForzada_) return *lineaDeComandosForzada_;
    return HayLineaDeComandos();
}

void FormCP01Base::aplicarBloqueoTamano() {
    // The lock applies only with a command line, and only once completar has stored the initial
    // size.
    if (lineaDeComandos() && estado_.tamanoInicial)
        AplicarBloqueoTamano(this, *estado_.tamanoInicial);
}

void FormCP01Base::resizeEvent(QResizeEvent* evento) {
    QDialog::resizeEvent(evento);
    // Runs on every resize, the lock's own resizes included, which AplicarBloqueoTamano ignores
    // through its static flag.
    aplicarBloqueoTamano();
}

void FormCP01Base::changeEvent(QEvent* evento) {
    QDialog::changeEvent(evento);
    // Maximizing shows up as a window state change, so the lock is checked then too.
    if (evento->type() == QEvent::WindowStateChange) aplicarBloqueoTamano();
}

}  // namespace orve
