#include "monthly_return/frmIBG001.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProcess>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <type_traits>
#include <utility>

#include "datos/Consultas.h"
#include "datos/Seleccion.h"
#include "db/BaseDatos.h"
#include "db/Database.h"
#include "domain/Fecha.h"
#include "domain/Utilidades.h"
#include "monthly_return/core/AlmacenDeclaracion.h"
#include "monthly_return/core/CabeceraContribuyente.h"
#include "monthly_return/core/LineaActividad.h"
#include "monthly_return/core/ListaDeclaraciones.h"
#include "monthly_return/core/LlenadoActividades.h"
#include "monthly_return/core/Mensajes.h"
#include "monthly_return/core/ReglasDeclaracion.h"
#include "monthly_return/core/TotalesDeclarados.h"
#include "platform/Clock.h"
#include "platform/RegionalSettings.h"
#include "printing/ImprimirDeclaracion.h"
#include "widgets/Aviso.h"
#include "widgets/CajaTexto.h"
#include "widgets/Dialogs.h"
#include "widgets/EnterMueve.h"
#include "widgets/Fallas.h"
#include "widgets/FiltroNumerico.h"
#include "widgets/Grilla.h"
#include "widgets/LeaveChecks.h"
#include "widgets/Pantalla.h"
#include "widgets/TeclasSolapas.h"
#include "withholdings/frmRetenciones.h"

namespace orve {

using namespace ibg001;

namespace {

const QString kErrorLectura = QStringLiteral("No se pudo leer la base de datos.");
constexpr int kTwipsPorPixel = 15;
constexpr int kAncho = 10230 / kTwipsPorPixel;
constexpr int kAltoCabecera = 4065 / kTwipsPorPixel;
constexpr int kAltoConSolapas = 8390 / kTwipsPorPixel;
constexpr const char* kMascaraFecha = "99/99/9999";
constexpr int kLargoImporte = 10;
// The longest taxpayer name and activity description the header and the grid show.
constexpr int kLargoNombre = 50;
constexpr int kLargoDescripcion = 49;
const QString kFormato = QStringLiteral("##,##0.00");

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

QLabel* etiqueta(const QString& texto, QWidget* padre) {
    auto* l = new QLabel(texto, padre);
    return l;
}

}  // namespace

frmIBG001::frmIBG001(std::int16_t& modoDeclaracion, QWidget* parent)
    : QDialog(parent), ModoDeclaracion(modoDeclaracion) {
    setObjectName(QStringLiteral("frmIBG001"));
    setWindowTitle(QStringLiteral("IBG001"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowSystemMenuHint);
    setModal(true);
    chequeos_ = new LeaveChecks(this);
    construir();
    conectar();
    new TeclasSolapas(this, SSTab1);
    mostrarSolapas(false);
}

frmIBG001::~frmIBG001() = default;

// ---- building -------------------------------------------------------------------------------

namespace {

QLineEdit* caja(QWidget* padre, const QString& nombre) {
    auto* c = new QLineEdit(padre);
    c->setObjectName(nombre);
    return c;
}

// An amount box: right-aligned; typed ones take at most ten characters.
QLineEdit* cajaImporte(QWidget* padre, const QString& nombre, bool escribible) {
    QLineEdit* c = caja(padre, nombre);
    c->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    AnchoMinimo(c, kMuestraImporte);
    if (escribible)
        LimitarEscritura(c, kLargoImporte);
    else
        c->setEnabled(false);
    return c;
}

QPushButton* boton(QWidget* padre, const char* nombre, const QString& texto,
                   const QString& ayuda = {}) {
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(QString::fromLatin1(nombre));
    b->setAutoDefault(false);
    if (!ayuda.isEmpty()) b->setToolTip(ayuda);
    return b;
}

}  // namespace

void frmIBG001::construir() {
    // The confirmed form may be taller than the screen: it scrolls inside it.
    auto* raiz = new QVBoxLayout(ContenidoDesplazable(this));
    raiz->addWidget(construirCabecera());

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    // Every caption whole, no scroll arrows (they would be Tab stops of their own): the form is
    // as wide as its tabs. Each tab has a mnemonic of its own, a letter no button of the form
    // takes.
    SSTab1->tabBar()->setElideMode(Qt::ElideNone);
    const QString titulos[] = {QStringLiteral("&Liquidación de impuesto"),
                               QStringLiteral("&Determinación del saldo del impuesto a ingresar"),
                               QStringLiteral("     Determinación del &importe a ingresar")};
    for (const QString& t : titulos) SSTab1->addTab(new QWidget(SSTab1), t);
    SSTab1->setUsesScrollButtons(false);
    construirLiquidacion(SSTab1->widget(kLiquidacion));
    construirSaldo(SSTab1->widget(kSaldo));
    construirImporte(SSTab1->widget(kImporte));
    raiz->addWidget(SSTab1, 1);
    raiz->addWidget(construirFilaInferior());
    setMinimumWidth(kAncho);
    MantenerEnPantalla(this);
}

QWidget* frmIBG001::construirCabecera() {
    auto* cabecera = new QWidget(this);
    auto* g = new QGridLayout(cabecera);
    g->setContentsMargins(0, 0, 0, 0);

    auto* frameContribuyente = new QFrame(cabecera);
    frameContribuyente->setObjectName(QStringLiteral("FrameContribuyente"));
    frameContribuyente->setFrameShape(QFrame::StyledPanel);
    auto* gc = new QGridLayout(frameContribuyente);
    txtApelNom = caja(frameContribuyente, QStringLiteral("txtApelNom"));
    txtNumEmp = caja(frameContribuyente, QStringLiteral("txtNumEmp"));
    txtCuit = caja(frameContribuyente, QStringLiteral("txtCuit"));
    txtNroInsc = caja(frameContribuyente, QStringLiteral("txtNroInsc"));
    for (QLineEdit* c : {txtApelNom, txtNumEmp, txtCuit, txtNroInsc}) c->setEnabled(false);
    AnchoMinimo(txtApelNom, MuestraTexto(kLargoNombre));
    AnchoMinimo(txtNumEmp, QStringLiteral("9999999999"));
    AnchoMinimo(txtCuit, kMuestraCuit);
    AnchoMinimo(txtNroInsc, QStringLiteral("99999999"));
    gc->addWidget(etiqueta(QStringLiteral("Apellido y Nombre"), frameContribuyente), 0, 0);
    gc->addWidget(txtApelNom, 0, 1);
    gc->addWidget(etiqueta(QStringLiteral("Num. Empl"), frameContribuyente), 0, 2);
    gc->addWidget(txtNumEmp, 0, 3);
    gc->addWidget(etiqueta(QStringLiteral("Cuit"), frameContribuyente), 1, 0);
    gc->addWidget(txtCuit, 1, 1);
    gc->addWidget(etiqueta(QStringLiteral("Nro. Inscripcion"), frameContribuyente), 1, 2);
    gc->addWidget(txtNroInsc, 1, 3);
    gc->setColumnStretch(1, 1);
    g->addWidget(frameContribuyente, 0, 0, 1, 3);

    FrameOperacion = new QGroupBox(QStringLiteral("Operación"), cabecera);
    FrameOperacion->setObjectName(QStringLiteral("FrameOperacion"));
    auto* vo = new QVBoxLayout(FrameOperacion);
    const QString operaciones[] = {QStringLiteral("Declaración Jurada y Pago"),
                                   QStringLiteral("Declaración Jurada"), QStringLiteral("Pago")};
    for (int i = 0; i < 3; ++i) {
        Option1_[std::size_t(i)] = new QRadioButton(operaciones[i], FrameOperacion);
        Option1_[std::size_t(i)]->setObjectName(QStringLiteral("Option1_%1").arg(i));
        vo->addWidget(Option1_[std::size_t(i)]);
    }
    Option1(0)->setChecked(true);
    g->addWidget(FrameOperacion, 1, 0, 2, 1);

    auto* frameTramite = new QGroupBox(QStringLiteral("Tipo de trámite"), cabecera);
    frameTramite->setObjectName(QStringLiteral("FrameTramite"));
    auto* vt = new QVBoxLayout(frameTramite);
    cbTipoTram = new QComboBox(frameTramite);
    cbTipoTram->setObjectName(QStringLiteral("cbTipoTram"));
    cbTipoTram->addItem(QStringLiteral("Anticipo"), 0);
    cbTipoTram->addItem(QStringLiteral("Rectificativa"), 1);
    cbTipoTram->setCurrentIndex(-1);
    vt->addWidget(cbTipoTram);
    g->addWidget(frameTramite, 1, 1);

    auto* fechas = new QWidget(cabecera);
    auto* hf = new QHBoxLayout(fechas);
    hf->setContentsMargins(0, 0, 0, 0);
    txtPeriodo = new MaskedEdit(fechas);
    txtPeriodo->setObjectName(QStringLiteral("txtPeriodo"));
    txtPeriodo->setMaxLength(6);
    txtFechaVto = new MaskedEdit(QString::fromLatin1(kMascaraFecha), fechas);
    txtFechaVto->setObjectName(QStringLiteral("txtFechaVto"));
    AnchoMinimo(txtPeriodo, QStringLiteral("999999"));
    AnchoMinimo(txtFechaVto, kMuestraFecha);
    cmdConfirmar = boton(fechas, "cmdConfirmar", QStringLiteral("&Confimar"));
    cmdConfirmar->setEnabled(false);
    hf->addWidget(etiqueta(QStringLiteral("Período:"), fechas));
    hf->addWidget(txtPeriodo);
    hf->addWidget(etiqueta(QStringLiteral("(aaaamm)"), fechas));
    hf->addWidget(etiqueta(QStringLiteral("Fecha Vto:"), fechas));
    hf->addWidget(txtFechaVto);
    hf->addWidget(etiqueta(QStringLiteral("(dd/mm/aaaa)"), fechas));
    hf->addStretch();
    hf->addWidget(cmdConfirmar);
    g->addWidget(fechas, 2, 1, 1, 2);
    return cabecera;
}

void frmIBG001::construirLiquidacion(QWidget* pagina) {
    auto* v = new QVBoxLayout(pagina);
    SSDBGrid1 = new Grilla(pagina);
    SSDBGrid1->setObjectName(QStringLiteral("SSDBGrid1"));
    const auto izquierda = Qt::AlignLeft | Qt::AlignVCenter;
    const auto derecha = Qt::AlignRight | Qt::AlignVCenter;
    auto texto = [&](const char* titulo, int ancho, Qt::Alignment alineacion) {
        ColumnaGrilla c;
        c.titulo = QString::fromUtf8(titulo);
        c.ancho = ancho;
        c.alineacion = alineacion;
        c.bloqueada = true;
        return c;
    };
    auto importe = [&](const char* titulo, int ancho, int largo) {
        ColumnaGrilla c = texto(titulo, ancho, derecha);
        c.muestra = kMuestraImporte;
        c.tipo = TipoDato::Numero;
        c.formato = kFormato;
        c.bloqueada = largo == 0;
        c.largoMaximo = largo;
        return c;
    };
    ColumnaGrilla exento = texto("Exento", 2223, izquierda);
    exento.casilla = true;
    ColumnaGrilla descripcion = texto("Actividad", 4128, izquierda);
    descripcion.muestra = MuestraTexto(kLargoDescripcion, false);
    ColumnaGrilla alicuota = importe("Alic.", 1111, 5);
    alicuota.muestra = QStringLiteral("999,99");
    SSDBGrid1->setColumnas({texto("CodActividad", 1984, izquierda), descripcion,
                            texto("Unidades", 1429, derecha), alicuota,
                            importe("Base Imp.", 1561, 10), importe("Impuesto", 1376, 0),
                            importe("Bonif.", 1191, 10), importe("Imp. Neto", 1879, 0), exento});
    // The code and the description stay in view while the figures scroll beside them.
    SSDBGrid1->setColumnasFijas(2);
    v->addWidget(SSDBGrid1, 1);

    auto* g = new QGridLayout;
    txtTotIngeGrav = cajaImporte(pagina, QStringLiteral("txtTotIngeGrav"), true);
    txtTotalImp = cajaImporte(pagina, QStringLiteral("txtTotalImp"), false);
    txtBoniImpCalc = cajaImporte(pagina, QStringLiteral("txtBoniImpCalc"), false);
    txtTotalIngrNGrav = cajaImporte(pagina, QStringLiteral("txtTotalIngrNGrav"), true);
    txtMinComp = cajaImporte(pagina, QStringLiteral("txtMinComp"), true);
    txtBonMin = cajaImporte(pagina, QStringLiteral("txtBonMin"), true);
    txtTotalExt = cajaImporte(pagina, QStringLiteral("txtTotalExt"), true);
    auto ubicar = [&](int fila, int columna, const QString& rotulo, QLineEdit* c) {
        g->addWidget(etiqueta(rotulo, pagina), fila, columna * 2);
        g->addWidget(c, fila, columna * 2 + 1);
    };
    ubicar(0, 0, QStringLiteral("Total Ingr. Gravados"), txtTotIngeGrav);
    ubicar(0, 1, QStringLiteral("Total Impuesto"), txtTotalImp);
    ubicar(0, 2, QStringLiteral("Bonif. sobre imp. calc."), txtBoniImpCalc);
    ubicar(1, 0, QStringLiteral("Total Ingr. no Gravados"), txtTotalIngrNGrav);
    ubicar(1, 1, QStringLiteral("Mínimo computable"), txtMinComp);
    ubicar(1, 2, QStringLiteral("Bonif. mínimo"), txtBonMin);
    ubicar(2, 0, QStringLiteral("Total Ingr. Exentos"), txtTotalExt);
    v->addLayout(g);
    setTabOrder(SSDBGrid1, txtTotIngeGrav);
    setTabOrder(txtTotIngeGrav, txtTotalIngrNGrav);
    setTabOrder(txtTotalIngrNGrav, txtMinComp);
    setTabOrder(txtMinComp, txtBonMin);
    setTabOrder(txtBonMin, txtTotalExt);
}

void frmIBG001::construirSaldo(QWidget* pagina) {
    auto* v = new QVBoxLayout(pagina);
    auto* g = new QGridLayout;
    g->addWidget(etiqueta(QStringLiteral("Cantidad"), pagina), 0, 1, Qt::AlignCenter);
    g->addWidget(etiqueta(QStringLiteral("A favor Contrib."), pagina), 0, 2, Qt::AlignCenter);
    g->addWidget(etiqueta(QStringLiteral("A favor XAR"), pagina), 0, 3, Qt::AlignCenter);
    // Row label and the element in each column ("Cantidad", "A favor Contrib.", "A favor XAR");
    // -1 where there is no box.
    const struct {
        const char* rotulo;
        int cantidad, contrib, xar;
    } filas[] = {
        {"Impuesto del período", -1, 1, 2},
        {"Bonificación del período", 3, 4, 5},
        {"Retenciones", 6, 7, 8},
        {"Percepciones", 9, 10, 11},
        {"Saldos a favor del anticipo del periodo anterior", -1, 13, 14},
        {"Otros pagos a cuenta", -1, 16, 17},
        {"Subtotales", -1, 0, 18},
        {"Totales", -1, 12, 19},
    };
    int fila = 1;
    for (const auto& f : filas) {
        g->addWidget(etiqueta(QString::fromUtf8(f.rotulo), pagina), fila, 0);
        const int indices[] = {f.cantidad, f.contrib, f.xar};
        for (int columna = 0; columna < 3; ++columna) {
            const int i = indices[columna];
            if (i < 0) continue;
            // Only the earlier credit and the other payments are typed; the program writes the
            // rest.
            const bool escribible = i == 13 || i == 16;
            QLineEdit* c = cajaImporte(pagina, QStringLiteral("txtdato_%1").arg(i), escribible);
            txtdato_[std::size_t(i)] = c;
            g->addWidget(c, fila, columna + 1);
        }
        ++fila;
    }
    // The bonus count has a place in the table but is never shown.
    txtdato(3)->setVisible(false);
    setTabOrder(txtdato(13), txtdato(16));
    v->addLayout(g);
    v->addStretch();
    auto* botones = new QHBoxLayout;
    cmdRetenciones = boton(pagina, "cmdRetenciones", QStringLiteral("&Retenciones"));
    cmdPercepciones = boton(pagina, "cmdPercepciones", QStringLiteral("&Percepciones"));
    cmdAceptar1 = boton(pagina, "cmdAceptar1", QStringLiteral("&Grabar"));
    botones->addWidget(cmdRetenciones);
    botones->addWidget(cmdPercepciones);
    botones->addStretch();
    botones->addWidget(cmdAceptar1);
    v->addLayout(botones);
}

void frmIBG001::construirImporte(QWidget* pagina) {
    auto* g = new QGridLayout(pagina);
    txtfecha1 = new MaskedEdit(QString::fromLatin1(kMascaraFecha), pagina);
    txtfecha1->setObjectName(QStringLiteral("txtfecha1"));
    AnchoMinimo(txtfecha1, kMuestraFecha);
    g->addWidget(etiqueta(QStringLiteral("Fecha de Pago"), pagina), 0, 0);
    g->addWidget(txtfecha1, 0, 1);
    g->addWidget(etiqueta(QStringLiteral("(dd/mm/aaaa)"), pagina), 0, 2);

    const char* rotulos[] = {"Capital a Cancelar", "Interes por Mora", "Total a depositar"};
    for (int i = 0; i < 3; ++i) {
        txtDato1_[std::size_t(i)] =
            cajaImporte(pagina, QStringLiteral("txtDato1_%1").arg(i), i == 0);
        g->addWidget(etiqueta(QString::fromUtf8(rotulos[i]), pagina), i + 1, 0);
        g->addWidget(txtDato1(i), i + 1, 1);
    }
    // The interest and the total have room for ten characters; only the program writes them.
    txtDato1(1)->setProperty("largoMaximo", kLargoImporte);
    txtDato1(2)->setProperty("largoMaximo", kLargoImporte);
    cmdRecalcular = boton(pagina, "cmdRecalcular", QStringLiteral("Recalcular"));
    g->addWidget(cmdRecalcular, 1, 2);

    FrameFormaPago = new QGroupBox(QStringLiteral("Forma de Pago"), pagina);
    FrameFormaPago->setObjectName(QStringLiteral("FrameFormaPago"));
    auto* fp = new QGridLayout(FrameFormaPago);
    Option4 = new QRadioButton(QStringLiteral("Efectivo"), FrameFormaPago);
    Option4->setObjectName(QStringLiteral("Option4"));
    Option5 = new QRadioButton(QStringLiteral("Cheque"), FrameFormaPago);
    Option5->setObjectName(QStringLiteral("Option5"));
    Option4->setChecked(true);
    fp->addWidget(Option4, 0, 0);
    fp->addWidget(Option5, 1, 0);
    const struct {
        const char* rotulo;
        int largo;
    } cheque[] = {{"Nro", 20}, {"C/ Banco", 30}, {"Sucursal", 30}};
    for (int i = 0; i < 3; ++i) {
        QLineEdit* c = caja(FrameFormaPago, QStringLiteral("txtDato1_%1").arg(i + 3));
        c->setMaxLength(cheque[i].largo);
        AnchoMinimo(c, MuestraTexto(cheque[i].largo));
        SinCaracteresDeControl(c);  // a pasted line break or NUL is not stored
        txtDato1_[std::size_t(i + 3)] = c;
        fp->addWidget(etiqueta(QString::fromUtf8(cheque[i].rotulo), FrameFormaPago), i, 1);
        fp->addWidget(c, i, 2);
    }
    g->addWidget(FrameFormaPago, 4, 0, 1, 3);

    txtImpDep = cajaImporte(pagina, QStringLiteral("txtImpDep"), true);
    g->addWidget(etiqueta(QStringLiteral("Importe a Depositar"), pagina), 5, 0);
    g->addWidget(txtImpDep, 5, 1);
    cmdAceptar = boton(pagina, "cmdAceptar", QStringLiteral("&Grabar"));
    g->addWidget(cmdAceptar, 6, 2);
    g->setRowStretch(7, 1);
    g->setColumnStretch(3, 1);
}

QWidget* frmIBG001::construirFilaInferior() {
    FilaInferior = new QWidget(this);
    FilaInferior->setObjectName(QStringLiteral("FilaInferior"));
    auto* h = new QHBoxLayout(FilaInferior);
    h->setContentsMargins(0, 0, 0, 0);
    cmdUtilidades = boton(FilaInferior, "cmdUtilidades", QString(), QStringLiteral("Utilidades"));
    cmdUtilidades->setIcon(style()->standardIcon(QStyle::SP_ComputerIcon));
    cmdBorrar = boton(FilaInferior, "cmdBorrar", QStringLiteral("&Borrar Acitvidad"),
                      QStringLiteral("Borra las actividades"));
    Cmd_Aceptar = boton(FilaInferior, "Cmd_Aceptar", QStringLiteral("&Salir"),
                        QStringLiteral("Salir del Formmulario CP01"));
    h->addWidget(cmdUtilidades);
    h->addStretch();
    h->addWidget(cmdBorrar);
    h->addWidget(Cmd_Aceptar);
    return FilaInferior;
}

void frmIBG001::conectar() {
    // Installed before EnterMueve's, so Enter reaches EnterMueve first.
    for (QWidget* w : std::initializer_list<QWidget*>{txtPeriodo, txtFechaVto, cbTipoTram})
        w->installEventFilter(this);
    connect(txtFechaVto, &QLineEdit::textEdited, this, [this] { MarcarCambios(); });

    connect(txtPeriodo, &QLineEdit::textChanged, this, [this] { HabilitarConfirmar(); });
    connect(txtFechaVto, &QLineEdit::textChanged, this, [this] { HabilitarConfirmar(); });
    connect(cbTipoTram, &QComboBox::activated, this, [this] { cbTipoTram_Click(); });
    devolver(*chequeos_, txtPeriodo, [this] { return chequearPeriodo(); });
    devolver(*chequeos_, txtFechaVto, [this] { return chequearFechaVto(); });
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
    conectarImportes();
    conectarGrilla();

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

    connect(cmdConfirmar, &QPushButton::clicked, this, [this] {
        if (runPendingCheck(this)) cmdConfirmar_Click();
    });
    for (int i = 0; i < 3; ++i)
        connect(Option1(i), &QRadioButton::toggled, this, [this, i](bool elegida) {
            if (elegida) Option1_Click(i);
        });
    connect(Option4, &QRadioButton::toggled, this, [this](bool elegida) {
        if (elegida) Option4_Click();
    });
    connect(Option5, &QRadioButton::toggled, this, [this](bool elegida) {
        if (elegida) Option5_Click();
    });
    connect(SSTab1, &QTabWidget::currentChanged, this, [this] {
        if (!seleccionPropia_) RecalcularPorSolapa();
    });

    // A command reached without the focus leaving the box or the grid cell being typed in (a
    // mnemonic, Enter) takes what was typed through its rules first; a refusal stops it.
    const auto comando = [this](QPushButton* boton, void (frmIBG001::*accion)()) {
        connect(boton, &QPushButton::clicked, this, [this, accion] {
            if (runPendingCheck(this)) (this->*accion)();
        });
    };
    comando(cmdRecalcular, &frmIBG001::cmdRecalcular_Click);
    comando(cmdAceptar, &frmIBG001::cmdAceptar_Click);
    comando(cmdAceptar1, &frmIBG001::cmdAceptar_Click);
    comando(cmdRetenciones, &frmIBG001::cmdRetenciones_Click);
    comando(cmdPercepciones, &frmIBG001::cmdPercepciones_Click);
    comando(cmdBorrar, &frmIBG001::cmdBorrar_Click);
    connect(cmdUtilidades, &QPushButton::clicked, this, [this] { cmdUtilidades_Click(); });
    // Leaving runs the closing rules only: no box being left holds the user in the form.
    chequeos_->formExit(Cmd_Aceptar);
    connect(Cmd_Aceptar, &QPushButton::clicked, this, [this] { close(); });
}

void frmIBG001::mostrarSolapas(bool visibles) {
    SSTab1->setVisible(visibles);
    FilaInferior->setVisible(visibles);
    // As wide with the tabs as without them; as tall as what shows, and never past the screen.
    // The content's own measure: the window's may not know yet of what was just shown.
    const QSize contenido = SSTab1->parentWidget()->sizeHint();
    const QMargins margenes = SSTab1->parentWidget()->layout()->contentsMargins();
    const int ancho = std::max({width(), kAncho, contenido.width(),
                                SSTab1->sizeHint().width() + margenes.left() + margenes.right()});
    AjustarAPantalla(this, QSize(ancho, std::max(contenido.height(),
                                                 visibles ? kAltoConSolapas : kAltoCabecera)));
}

// ---- opening --------------------------------------------------------------------------------

bool frmIBG001::Form_Load(const FilaLista& fila) {
    modelo_.setModo(ModoDeclaracion);
    mostrarSolapas(false);
    seleccionarSolapa(kImporte);
    try {
        CargarContribuyente(IdContribuyente());
    } catch (const std::exception& e) {
        mensajeFalla(QStringLiteral("No se pudieron leer los datos del contribuyente."), e);
        return false;
    }
    switch (ModoDeclaracion) {
        case kNuevaRectificativa:
        case kModificar:
            cbTipoTram->setEnabled(false);
            txtPeriodo->setEnabled(false);
            if (!CargarDeclaracion(IdDeclaracionBase, fila.idCP01)) return false;
            break;
        case kConsultar:
            cbTipoTram->setEnabled(false);
            txtPeriodo->setEnabled(false);
            if (!CargarDeclaracion(fila.idDeclaracion, fila.idCP01)) return false;
            BloquearControles();
            break;
        default:
            break;
    }
    if (ModoDeclaracion != kConsultar) {
        if (Option4->isChecked())
            habilitarCheque(false);
        else if (Option5->isChecked())
            habilitarCheque(true);
    }
    PrimeraTeclaPeriodo = false;
    Grabado = false;
    Confirmado = false;
    modelo_.setImporteEditado(false);
    HuboCambios = false;
    if (ModoDeclaracion == kNuevaRectificativa) Confirmado = true;
    SSDBGrid1->primeraFila();
    // A new advance starts where the user types first.
    if (ModoDeclaracion == kNuevoAnticipo && txtPeriodo->isEnabled()) txtPeriodo->setFocus();
    return true;
}

void frmIBG001::CargarContribuyente(std::int64_t idCmd) {
    const CabeceraContribuyente c = LeerCabeceraContribuyente(BaseAbierta(), idCmd);
    if (c.nombre) txtApelNom->setText(*c.nombre);
    if (c.cuit) txtCuit->setText(*c.cuit);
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
        mensajeFalla(kErrorLectura, e);
        return false;
    }
    // A return deleted meanwhile: opening on nothing could store or show another one.
    if (!datos) {
        mensajeError(QStringLiteral("La declaración ya no existe."));
        return false;
    }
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
    if (!d.cuit.isEmpty()) txtCuit->setText(d.cuit);
    SeleccionarTipoTramite(d.tramite);
    txtPeriodo->setText(d.periodo());
    escribirFecha(txtfecha1, modelo_.fechaPago());
    elegirOperacion(modelo_.operacion());
    escribirFecha(txtFechaVto, modelo_.fechaVto());
    dibujar();
    if (ModoDeclaracion == kModificar || ModoDeclaracion == kConsultar) {
        elegirFormaPago(d.formaPago);
        const QString* cheque[] = {&d.chequeNro, &d.chequeBanco, &d.chequeSucursal};
        for (int i = 0; i < 3; ++i)
            if (!cheque[i]->isEmpty()) txtDato1(3 + i)->setText(*cheque[i]);
    }
    if (ModoDeclaracion == kNuevaRectificativa) SeleccionarTipoTramite(kRectificativa);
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

void frmIBG001::elegirFormaPago(int formaPago) {
    QRadioButton* opcion = formaPago == kEfectivo ? Option4 : Option5;
    {
        const QSignalBlocker bloqueo(opcion);
        opcion->setChecked(true);
    }
    if (opcion == Option4)
        Option4_Click();
    else
        Option5_Click();
}

EdicionDeclaracion::Cabecera frmIBG001::cabecera() const {
    EdicionDeclaracion::Cabecera c;
    c.cuit = txtCuit->text().trimmed();
    c.tramite = Tramite(std::max(0, cbTipoTram->currentIndex()));
    c.periodo = txtPeriodo->text();
    c.numEmpleados = NumEmpleados;
    c.formaPago = Option4->isChecked() ? kEfectivo : kCheque;
    c.chequeNro = txtDato1(3)->text();
    c.chequeBanco = txtDato1(4)->text();
    c.chequeSucursal = txtDato1(5)->text();
    return c;
}

Declaracion frmIBG001::leerDatos() {
    tomarCambiosAjenos();
    return modelo_.declaracion(cabecera());
}

void frmIBG001::SeleccionarTipoTramite(int indice) {
    cbTipoTram->setCurrentIndex(indice);
    cbTipoTram_Click();
}

// ---- header ---------------------------------------------------------------------------------

bool frmIBG001::DatosCabeceraCompletos() const {
    return CabeceraCompleta(!cbTipoTram->currentText().isEmpty(), txtPeriodo->text(),
                            txtFechaVto->text());
}

void frmIBG001::HabilitarConfirmar() {
    cmdConfirmar->setEnabled(!cabeceraConfirmada_ && DatosCabeceraCompletos());
}

void frmIBG001::cbTipoTram_Click() {
    HabilitarConfirmar();
}

bool frmIBG001::cmdConfirmar_Click() {
    if (cabeceraConfirmada_) return true;
    mostrarSolapas(true);
    HabilitarSolapas();
    try {
        CargarGrillaActividades(ObtenerCuit(BaseAbierta(), IdContribuyente()), IdDeclaracionBase);
    } catch (const std::exception& e) {
        mensajeFalla(QStringLiteral("No se pudieron leer las actividades del contribuyente."), e);
        mostrarSolapas(false);
        return false;
    }
    if (ModoDeclaracion != kModificar && ModoDeclaracion != kConsultar && !GrabarProvisoria()) {
        SSDBGrid1->quitarTodas();
        mostrarSolapas(false);
        return false;
    }
    Confirmado = true;
    cabeceraConfirmada_ = true;
    txtPeriodo->setEnabled(false);
    cmdConfirmar->setEnabled(false);
    if (ModoDeclaracion == kNuevoAnticipo) txtFechaVto->setEnabled(false);
    HuboCambios = false;
    return true;
}

void frmIBG001::CargarGrillaActividades(const QString& cuit, std::int32_t idDeclaracion) {
    const auto lineas = ibg001::CargarGrillaActividades(BaseAbierta(), ModoDeclaracion, cuit,
                                                        idDeclaracion, txtPeriodo->text());
    if (!lineas) return;
    modelo_.cargarLineas(*lineas);
    QList<QStringList> filas;
    for (const LineaEdicion& l : modelo_.lineas()) {
        QStringList celdas;
        for (int c = 0; c <= kColExento; ++c) celdas << l.celda(c);
        filas << celdas;
    }
    SSDBGrid1->quitarTodas();
    SSDBGrid1->agregarFilas(filas);
    SSDBGrid1->primeraFila();
}

bool frmIBG001::GrabarProvisoria() {
    const DestinoDeclaracion destino{IdCP01, IdDeclaracion, IdDeclaracionBase, GenerarNumComp()};
    try {
        const std::int32_t id = GrabarDeclaracion(BaseAbierta(), modo(), leerDatos(), destino);
        IdDeclaracion = id;
        idProvisoria_ = id;
        Grabado = false;
        return true;
    } catch (const std::exception& e) {
        mensajeFalla(
            QStringLiteral("No se pudo grabar la declaración; la cabecera no quedó confirmada."),
            e);
        return false;
    }
}

bool frmIBG001::EliminarProvisoria() {
    if (!idProvisoria_) return true;
    try {
        // Only while the row is still provisional: a saved return is never removed here.
        EliminarDeclaracionProvisional(BaseAbierta(), *idProvisoria_);
    } catch (const std::exception& e) {
        mensajeFalla(QStringLiteral("No se pudo borrar la declaración no grabada."), e);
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

Resultado frmIBG001::mostrarRevision(QWidget* caja, const Revision& r) {
    if (r.vaciar) {
        if (auto* m = qobject_cast<MaskedEdit*>(caja))
            m->setText(QString());
        else if (auto* l = qobject_cast<QLineEdit*>(caja))
            l->clear();
    }
    if (r.solapa >= 0) seleccionarSolapa(r.solapa);
    Resultado resultado;
    if (!r.mensaje.isEmpty())
        resultado.avisos.push_back(r.critico ? Error(r.mensaje) : Plano(r.mensaje));
    resultado.volver = r.volverFoco;
    return resultado;
}

Resultado frmIBG001::chequearPeriodo() {
    try {
        const QDate inicio = ObtenerFechaInicioActiv(BaseAbierta(), IdContribuyente());
        return mostrarRevision(
            txtPeriodo, RevisarPeriodo(BaseAbierta(), txtPeriodo->text(), txtCuit->text().trimmed(),
                                       Clock::instance().today(), inicio));
    } catch (const std::exception& e) {
        // Told by the leaving check, with the box's other messages.
        registrarFalla(kErrorLectura, e);
        return Aprobado({Error(kErrorLectura)});
    }
}

Resultado frmIBG001::chequearFechaVto() {
    return mostrarRevision(txtFechaVto, RevisarFechaVto(txtPeriodo->text(), txtFechaVto->text()));
}

// ---- tabs, options and the consult view -----------------------------------------------------

void frmIBG001::HabilitarSolapas() {
    // Disabling the current tab moves the selection too: none of it is the user's.
    const bool antes = std::exchange(seleccionPropia_, true);
    if (Option1(0)->isChecked()) {
        for (int i = 0; i < 3; ++i) SSTab1->setTabEnabled(i, true);
        SSTab1->setCurrentIndex(kLiquidacion);
        cmdAceptar1->setEnabled(false);
    } else if (Option1(1)->isChecked()) {
        SSTab1->setTabEnabled(kLiquidacion, true);
        SSTab1->setTabEnabled(kSaldo, true);
        SSTab1->setCurrentIndex(kLiquidacion);
        SSTab1->setTabEnabled(kImporte, false);
        cmdAceptar1->setEnabled(true);
    } else if (Option1(2)->isChecked()) {
        SSTab1->setTabEnabled(kImporte, true);
        SSTab1->setCurrentIndex(kImporte);
        SSTab1->setTabEnabled(kLiquidacion, false);
        SSTab1->setTabEnabled(kSaldo, false);
    }
    seleccionPropia_ = antes;
}

void frmIBG001::Option1_Click(int indice) {
    modelo_.setOperacion(Operacion(indice));
    HabilitarSolapas();
    MarcarCambios();
}

void frmIBG001::habilitarCheque(bool habilitado) {
    for (int i = 3; i < 6; ++i) txtDato1(i)->setEnabled(habilitado);
}

void frmIBG001::Option4_Click() {
    ChequeNro = txtDato1(3)->text();
    ChequeBanco = txtDato1(4)->text();
    ChequeSucursal = txtDato1(5)->text();
    for (int i = 3; i < 6; ++i) txtDato1(i)->clear();
    habilitarCheque(false);
    MarcarCambios();
}

void frmIBG001::Option5_Click() {
    txtDato1(3)->setText(ChequeNro);
    txtDato1(4)->setText(ChequeBanco);
    txtDato1(5)->setText(ChequeSucursal);
    habilitarCheque(true);
    MarcarCambios();
}

void frmIBG001::BloquearControles() {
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
    if (ModoDeclaracion != kConsultar && HuboCambios &&
        !preguntaSiNo(QStringLiteral("Los datos han cambiado... Desea salir sin grabar?")))
        return false;
    if (ModoDeclaracion != kModificar && !Grabado && Confirmado) EliminarProvisoria();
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
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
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
    return QDir(QCoreApplication::applicationDirPath())
        .absoluteFilePath(QStringLiteral("calculadora"));
}

void frmIBG001::cmdUtilidades_Click() {
    const QString ruta = RutaCalculadora();
    const QFileInfo programa(ruta);
    // Started by its absolute path, never through a shell or PATH.
    if (!programa.isFile() || !programa.isExecutable() || !QProcess::startDetached(ruta, {}))
        Dialogs::instancia().mensaje(
            QStringLiteral("No se pudo iniciar la calculadora \"%1\".").arg(ruta), Botones::Aceptar,
            Icono::Exclamacion);
}

// ---- calculations -------------------------------------------------------------------------

namespace {

// Written only when the text changes.
void poner(QLineEdit* caja, const QString& texto) {
    if (caja->text() != texto) caja->setText(texto);
}

const QString kErrorCalculo =
    QStringLiteral("No se pudo completar el cálculo: un importe supera el máximo admitido.");

// A calculation reached from an event: a value past the range of an amount ends it with a
// message rather than ending the program.
template <typename F>
auto calculando(F&& f) -> decltype(f()) {
    try {
        return f();
    } catch (const std::exception& e) {
        mensajeFalla(kErrorCalculo, e, Descripcion::Oculta, Icono::Ninguno);
        using R = decltype(f());
        if constexpr (std::is_same_v<R, bool>) return false;
        // A rule that could not finish holds the user where the value was typed.
        if constexpr (std::is_same_v<R, Resultado>) {
            Resultado r;
            r.volver = true;
            return r;
        }
        if constexpr (!std::is_void_v<R>) return R{};
    }
}

constexpr Caja kCajas[] = {Caja::TotIngeGrav, Caja::TotalIngrNGrav, Caja::TotalExt, Caja::TotalImp,
                           Caja::BoniImpCalc, Caja::MinComp,        Caja::BonMin,   Caja::Capital,
                           Caja::Interes,     Caja::Total,          Caja::ImpDep};

bool esImporte(int columna) {
    return columna == kColAlicuota || columna == kColBaseImp || columna == kColBonificacion;
}

}  // namespace

void frmIBG001::seleccionarSolapa(int solapa) {
    const bool antes = std::exchange(seleccionPropia_, true);
    SSTab1->setCurrentIndex(solapa);
    seleccionPropia_ = antes;
}

QLineEdit* frmIBG001::cajaDe(Caja c) const {
    switch (c) {
        case Caja::TotIngeGrav:
            return txtTotIngeGrav;
        case Caja::TotalIngrNGrav:
            return txtTotalIngrNGrav;
        case Caja::TotalExt:
            return txtTotalExt;
        case Caja::TotalImp:
            return txtTotalImp;
        case Caja::BoniImpCalc:
            return txtBoniImpCalc;
        case Caja::MinComp:
            return txtMinComp;
        case Caja::BonMin:
            return txtBonMin;
        case Caja::Capital:
            return txtDato1(0);
        case Caja::Interes:
            return txtDato1(1);
        case Caja::Total:
            return txtDato1(2);
        case Caja::ImpDep:
            return txtImpDep;
    }
    return nullptr;
}

// Every amount box and the grid's figures as the model holds them.
void frmIBG001::dibujar() {
    for (Caja c : kCajas) poner(cajaDe(c), modelo_.caja(c).texto());
    for (int i = 0; i < kCajasSaldo; ++i)
        if (txtdato_[std::size_t(i)]) poner(txtdato(i), modelo_.saldo(i).texto());
    const int filas = std::min(SSDBGrid1->cantidadFilas(), int(modelo_.lineas().size()));
    for (int f = 0; f < filas; ++f) dibujarLinea(f);
}

void frmIBG001::dibujarLinea(int fila) {
    const LineaEdicion& l = modelo_.lineas().at(std::size_t(fila));
    for (int c : {kColAlicuota, kColBaseImp, kColImpuesto, kColBonificacion, kColImpNeto}) {
        const QString texto = l.celda(c);
        if (SSDBGrid1->valor(fila, c) != texto) SSDBGrid1->setValor(fila, c, texto);
    }
}

// What another part of the program wrote into a box or the grid without the user leaving it
// reaches the model before a command acts on it.
void frmIBG001::tomarCambiosAjenos() {
    for (Caja c : kCajas) modelo_.tomar(c, cajaDe(c)->text());
    for (int i = 0; i < kCajasSaldo; ++i)
        if (txtdato_[std::size_t(i)]) modelo_.tomarSaldo(i, txtdato(i)->text());
    modelo_.tomarFechaPago(txtfecha1->text());
    modelo_.tomarFechaVto(txtFechaVto->text());
    if (SSDBGrid1->editando()) return;
    const int filas = SSDBGrid1->cantidadFilas();
    for (int f = 0; f < filas; ++f) {
        QStringList celdas;
        bool igual = f < int(modelo_.lineas().size());
        for (int c = 0; c <= kColExento; ++c) {
            celdas << SSDBGrid1->valor(f, c);
            if (igual && modelo_.lineas()[std::size_t(f)].celda(c) != celdas.back()) igual = false;
        }
        if (!igual) modelo_.tomarLinea(f, celdas);
    }
    modelo_.quitarLineasDesde(filas);
}

// A step of the model from an event: what others wrote taken first, the boxes redrawn after.
template <typename F>
auto frmIBG001::paso(F&& f) -> decltype(f()) {
    return calculando([&] {
        tomarCambiosAjenos();
        if constexpr (std::is_void_v<decltype(f())>) {
            f();
            dibujar();
        } else {
            auto r = f();
            dibujar();
            return r;
        }
    });
}

void frmIBG001::conectarGrilla() {
    // Enter moves to the next cell, as Tab does.
    connect(SSDBGrid1, &Grilla::teclaAbajo, this, [this](int& tecla, Qt::KeyboardModifiers) {
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            MarcarCambios();
            tecla = Qt::Key_Tab;
        }
    });
    // Every key typed counts as a change, taken or not; an amount takes digits and the
    // decimal mark only, "." and "," typed as the user's separator.
    connect(SSDBGrid1, &Grilla::teclaPresionada, this, [this](int& codigo) {
        MarcarCambios();
        codigo = teclaNumerica(codigo, {.decimales = true, .aSeparadorDecimal = true});
    });
    // The cell editor follows the same rule, for what is pasted into it as well.
    connect(SSDBGrid1, &Grilla::editorCreado, this, [this](int columna, QLineEdit* editor) {
        if (!esImporte(columna)) return;
        filtrarNumerico(editor, {.decimales = true, .aSeparadorDecimal = true});
        connect(editor, &QLineEdit::textEdited, this, [this] { MarcarCambios(); });
    });
    connect(SSDBGrid1, &Grilla::antesDeActualizarColumna, this,
            [this](int columna, const QString& anterior, bool& cancelar) {
                calculando([&] { antesDeActualizarCelda(columna, anterior, cancelar); });
            });
    // The line's tax follows the cell as it is typed.
    connect(SSDBGrid1, &Grilla::celdaCambiada, this, [this](int fila, int columna) {
        if (esImporte(columna) && fila < int(modelo_.lineas().size()))
            calculando([&] { verLineaEnEdicion(fila, columna); });
    });
    connect(SSDBGrid1, &Grilla::focoPerdido, this,
            [this] { paso([this] { modelo_.dejarGrilla(); }); });
}

void frmIBG001::antesDeActualizarCelda(int columna, const QString& anterior, bool& cancelar) {
    if (!esImporte(columna)) return;
    const int fila = SSDBGrid1->filaPendiente();
    const QString texto = SSDBGrid1->valor(fila, columna);
    const QString codigo = SSDBGrid1->valor(fila, kColCodigo);
    bool exenta = false;
    if (columna == kColAlicuota && !texto.isEmpty() && !codigo.isEmpty()) {
        try {
            exenta = EsActividadExenta(BaseAbierta(), txtCuit->text().trimmed(), codigo);
        } catch (const std::exception& e) {
            // Without the registration a rate cannot be known to be allowed: the cell keeps
            // what it had.
            mensajeFalla(kErrorLectura, e);
            cancelar = true;
            return;
        }
    }
    const ResultadoEdicionCelda r = modelo_.editarCelda(fila, columna, texto, anterior, exenta);
    for (const Aviso& a : r.veredicto.avisos) mostrarAviso(a);
    if (!r.veredicto.ok()) {
        cancelar = true;
        SSDBGrid1->setValor(fila, columna, r.valor);
    }
    dibujarLinea(fila);
}

// The tax and net of a line whose cell is being typed, as they would be with that text.
void frmIBG001::verLineaEnEdicion(int fila, int columna) {
    const ImpuestoLinea l = modelo_.impuestoCon(fila, columna, SSDBGrid1->valor(fila, columna));
    SSDBGrid1->setValor(fila, kColImpuesto, l.celdaImpuesto);
    SSDBGrid1->setValor(fila, kColImpNeto, l.celdaNeto);
}

void frmIBG001::cmdBorrar_Click() {
    if (SSTab1->currentIndex() != kLiquidacion) return;
    if (!preguntaSiNo(QStringLiteral("Esta seguro que quiere borrar la actividad?"))) return;
    paso([] {});
    const int fila = SSDBGrid1->filaActual();
    if (!SSDBGrid1->quitarFilaActual()) {
        Dialogs::instancia().mensaje(QStringLiteral("Debe seleccionar una actividad"));
        return;
    }
    // The grid has one line less already: the model drops the same one before anything else.
    calculando([this, fila] {
        modelo_.quitarLinea(fila);
        dibujar();
    });
    MarcarCambios();
}

// ---- amount boxes ---------------------------------------------------------------------------

void frmIBG001::conectarImportes() {
    const OpcionesNumericas numerico{.decimales = true, .aSeparadorDecimal = true};
    const QList<QLineEdit*> importes{txtTotIngeGrav, txtTotalIngrNGrav, txtMinComp,  txtBonMin,
                                     txtTotalExt,    txtdato(13),       txtdato(16), txtDato1(0),
                                     txtDato1(1),    txtDato1(2),       txtImpDep};
    for (QLineEdit* c : importes) filtrarNumerico(c, numerico);

    // Enter chains; Enter in txtTotalExt and in txtdato(16) goes nowhere.
    enter_->hacia(txtTotIngeGrav, txtTotalIngrNGrav);
    enter_->hacia(txtTotalIngrNGrav, txtMinComp);
    enter_->hacia(txtMinComp, txtBonMin);
    enter_->hacia(txtBonMin, txtTotalExt);
    enter_->hacia(txtdato(13), txtdato(16));
    enter_->hacia(txtfecha1, txtDato1(0));
    enter_->hacia(txtDato1(0), txtImpDep);
    enter_->hacia(txtDato1(3), txtDato1(4));
    enter_->hacia(txtDato1(4), txtDato1(5));
    enter_->hacia(txtDato1(5), txtImpDep);
    // Enter in the amount deposited splits it, then "&Grabar" takes the focus (and the box's
    // leaving rules run).
    enter_->alPresionar(txtImpDep, [this] {
        paso([this] { modelo_.enterImporteDepositado(txtImpDep->text()); });
        return true;
    });
    enter_->hacia(txtImpDep, cmdAceptar);

    // Each box's text goes to the model as it is left; its verdict is shown, the focus goes back
    // into the box when it fails, or on to the control a passing one names.
    const auto regla = [this](QLineEdit* caja, std::function<Resultado(const QString&)> f) {
        chequeos_->returning(caja, [this, caja, f = std::move(f)] {
            // A masked box's own text keeps its prompt characters.
            auto* mascara = qobject_cast<MaskedEdit*>(caja);
            const QString texto = mascara ? mascara->text() : caja->text();
            const Resultado r = paso([&] { return f(texto); });
            for (const Aviso& a : r.avisos) mostrarAviso(a);
            if (r.ok() && !r.foco.isEmpty())
                if (auto* destino = findChild<QWidget*>(r.foco))
                    QTimer::singleShot(0, destino, [destino] { focusInItsTab(destino); });
            return r.ok();
        });
    };
    for (Caja c :
         {Caja::TotIngeGrav, Caja::TotalIngrNGrav, Caja::TotalExt, Caja::Interes, Caja::Total})
        regla(cajaDe(c), [this, c](const QString& t) { return modelo_.salirImporte(c, t); });
    regla(txtMinComp, [this](const QString& t) { return modelo_.salirMinComp(t); });
    regla(txtBonMin, [this](const QString& t) { return modelo_.salirBonMin(t); });
    for (int i : {13, 16})
        regla(txtdato(i), [this, i](const QString& t) { return modelo_.salirSaldo(i, t); });
    regla(txtDato1(0), [this](const QString& t) { return modelo_.salirCapital(t); });
    regla(txtfecha1, [this](const QString& t) {
        return modelo_.salirFechaPago(t, Clock::instance().today());
    });
    regla(txtImpDep, [this](const QString& t) { return modelo_.salirImporteDepositado(t); });
}

void frmIBG001::RecalcularPorSolapa() {
    paso([this] { modelo_.cambiarSolapa(); });
}

void frmIBG001::cmdRecalcular_Click() {
    paso([this] { modelo_.recalcular(); });
}

// ---- saving ---------------------------------------------------------------------------------

void frmIBG001::cmdAceptar_Click() {
    Grabado = true;
    const Resultado chequeo = paso([this] { return modelo_.chequearGrabar(cabecera()); });
    if (!mostrarResultado(chequeo, this, [this](int solapa) { seleccionarSolapa(solapa); })) {
        Grabado = false;
        return;
    }
    if (!Grabar()) {
        Grabado = false;
        return;
    }
    if (preguntaSiNo(QStringLiteral("Desea Imprimir el Formulario?"), QStringLiteral("Formulario")))
        ImprimirDeclaracion(IdDeclaracion, Anx4171);
    HuboCambios = false;
}

// The return as the boxes hold it, stored in one transaction as a return to modify from now on.
// On a failure nothing is stored and the form is as it was, the mode included.
bool frmIBG001::Grabar() {
    const std::int16_t modo = ModoDeclaracion;
    ModoDeclaracion = kModificar;
    modelo_.setModo(kModificar);
    try {
        const DestinoDeclaracion destino{IdCP01, IdDeclaracion, IdDeclaracionBase,
                                         GenerarNumComp()};
        IdDeclaracion = GrabarDeclaracion(BaseAbierta(), kModificar, leerDatos(), destino);
        // The save walks the lines from the first and leaves the grid back on it.
        SSDBGrid1->primeraFila();
        return true;
    } catch (const DeclaracionInexistente& e) {
        mensajeFalla(QStringLiteral("La declaración ya no existe en la base de datos."), e);
    } catch (const std::exception& e) {
        mensajeFalla(
            QStringLiteral("No se pudo grabar la declaración; no se guardó ningún cambio."), e);
    }
    ModoDeclaracion = modo;
    modelo_.setModo(modo);
    return false;
}

void frmIBG001::cmdRetenciones_Click() {
    abrirRetenciones(retenciones::Tipo::Retencion);
}

void frmIBG001::cmdPercepciones_Click() {
    abrirRetenciones(retenciones::Tipo::Percepcion);
}

// The dialog hands back its count and total at every close; they flow into the balance at
// once, and the return counts as changed whatever was done there.
void frmIBG001::abrirRetenciones(retenciones::Tipo tipo) {
    const QString periodo = txtPeriodo->text();
    frmRetenciones dialogo(
        tipo, {IdDeclaracion, txtCuit->text().trimmed(), periodo.left(4), periodo.right(2)}, this);
    const bool retencion = tipo == retenciones::Tipo::Retencion;
    connect(
        &dialogo, &frmRetenciones::PasarTotales, this,
        [this, retencion](const retenciones::Totales& t) {
            paso([&] { modelo_.ponerRetenciones(retencion, t.textoCantidad(), t.textoTotal()); });
        });
    dialogo.exec();
    MarcarCambios();
    cmdRecalcular_Click();
}

}  // namespace orve
