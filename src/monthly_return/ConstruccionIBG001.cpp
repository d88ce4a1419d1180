// The return form's layout: its controls made, named, placed and sized. The behaviour lives in
// frmIBG001.cpp and in the controllers of its three tabs.
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QTabBar>
#include <QVBoxLayout>
#include <algorithm>

#include "monthly_return/frmIBG001.h"
#include "return_core/Mensajes.h"
#include "widgets/CajaTexto.h"
#include "widgets/Grilla.h"
#include "widgets/Pantalla.h"

namespace orve {

using namespace ibg001;

namespace {

constexpr int kTwipsPorPixel = 15;
constexpr int kAncho = 10230 / kTwipsPorPixel;
// The width the form asks for, the screen permitting: every column of the grid in view.
constexpr int kAnchoDeseado = 1024;
constexpr int kAltoCabecera = 4065 / kTwipsPorPixel;
constexpr int kAltoConSolapas = 8390 / kTwipsPorPixel;
constexpr const char* kMascaraFecha = "99/99/9999";
constexpr int kLargoImporte = 10;
// The longest taxpayer name the header shows.
constexpr int kLargoNombre = 50;
const QString kFormato = QStringLiteral("##,##0.00");
// The widest figure of a line: ten digits typed in the base or the bonus; the tax and the net
// they give stay under it (the rate is at most 20%, the bonus at most 70% of the tax).
const QString kMuestraImporteLinea = QStringLiteral("9.999.999.999,99");

QLabel* etiqueta(const QString& texto, QWidget* padre) {
    return new QLabel(texto, padre);
}

QLineEdit* caja(QWidget* padre, const QString& nombre) {
    auto* c = new QLineEdit(padre);
    c->setObjectName(nombre);
    return c;
}

// An amount box: right-aligned; typed ones take at most ten characters.
QLineEdit* cajaImporte(QWidget* padre, const QString& nombre, bool escribible) {
    QLineEdit* c = caja(padre, nombre);
    c->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Figures need no text shaping; skipping it makes each redraw of a changed total cheap.
    QFont letra = c->font();
    letra.setStyleStrategy(QFont::PreferNoShaping);
    c->setFont(letra);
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
                                   QStringLiteral("Declaración Jurada"), msg::OperacionPago};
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
    cbTipoTram->addItem(msg::Anticipo, 0);
    cbTipoTram->addItem(msg::Rectificativa, 1);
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
    hf->addWidget(etiqueta(msg::FormatoFecha, fechas));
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
    // Each column as wide as its caption and the longest value it holds need in the grid's
    // font, and no wider: the description takes the rest.
    auto texto = [&](const char* titulo, const QString& muestra, Qt::Alignment alineacion) {
        ColumnaGrilla c;
        c.titulo = QString::fromUtf8(titulo);
        c.muestra = muestra;
        c.alineacion = alineacion;
        c.bloqueada = true;
        return c;
    };
    auto importe = [&](const char* titulo, int largo) {
        ColumnaGrilla c = texto(titulo, kMuestraImporteLinea, derecha);
        c.tipo = TipoDato::Numero;
        c.formato = kFormato;
        c.bloqueada = largo == 0;
        c.largoMaximo = largo;
        return c;
    };
    // A check box: its caption's width.
    ColumnaGrilla exento = texto("Exento", QString(), izquierda);
    exento.casilla = true;
    ColumnaGrilla descripcion = texto("Actividad", QString(), izquierda);
    // The description takes what the figures leave: elided there, whole in its tool tip.
    descripcion.alResto = true;
    ColumnaGrilla alicuota = importe("Alic.", 5);
    alicuota.muestra = QStringLiteral("999,99");
    SSDBGrid1->setColumnas({texto("CodActividad", QStringLiteral("999999"), izquierda), descripcion,
                            texto("Unidades", QStringLiteral("100000"), derecha), alicuota,
                            importe("Base Imp.", 10), importe("Impuesto", 0), importe("Bonif.", 10),
                            importe("Imp. Neto", 0), exento});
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
    cmdAceptar1 = boton(pagina, "cmdAceptar1", msg::Grabar);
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
    g->addWidget(etiqueta(msg::FormatoFecha, pagina), 0, 2);

    const QString rotulos[] = {QStringLiteral("Capital a Cancelar"),
                               QStringLiteral("Interes por Mora"), msg::ColDepositar};
    for (int i = 0; i < 3; ++i) {
        txtDato1_[std::size_t(i)] =
            cajaImporte(pagina, QStringLiteral("txtDato1_%1").arg(i), i == 0);
        g->addWidget(etiqueta(rotulos[i], pagina), i + 1, 0);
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
    cmdAceptar = boton(pagina, "cmdAceptar", msg::Grabar);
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

void frmIBG001::mostrarSolapas(bool visibles) {
    SSTab1->setVisible(visibles);
    FilaInferior->setVisible(visibles);
    // As wide with the tabs as without them; as tall as what shows, and never past the screen.
    // The content's own measure: the window's may not know yet of what was just shown.
    const QSize contenido = SSTab1->parentWidget()->sizeHint();
    const QMargins margenes = SSTab1->parentWidget()->layout()->contentsMargins();
    const int ancho = std::max({width(), kAnchoDeseado, contenido.width(),
                                SSTab1->sizeHint().width() + margenes.left() + margenes.right()});
    AjustarAPantalla(this, QSize(ancho, std::max(contenido.height(),
                                                 visibles ? kAltoConSolapas : kAltoCabecera)));
}

}  // namespace orve
