#include "monthly_return/frmSituacionPeriodo.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QGraphicsLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QCategoryAxis>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <algorithm>

#include "datos/Seleccion.h"
#include "db/BaseDatos.h"
#include "return_core/Mensajes.h"
#include "monthly_return/frmImprimirLote.h"
#include "platform/Clock.h"
#include "platform/RegionalSettings.h"
#include "widgets/Botones.h"
#include "widgets/Dialogs.h"
#include "widgets/Fallas.h"
#include "widgets/FiltroNumerico.h"
#include "widgets/Pantalla.h"

namespace orve {

namespace {

const QString kErrorEscritura = QStringLiteral("No se pudo guardar el archivo.");

QString textoImporte(const std::optional<Importe>& i) {
    return i ? i->formatear(2) : QString();
}
QString textoFecha(const std::optional<QDate>& d) {
    return d && d->isValid() ? d->toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

bool esImporte(ColumnaSituacion c) {
    switch (c) {
        case ColumnaSituacion::Impuesto:
        case ColumnaSituacion::SaldoContribuyente:
        case ColumnaSituacion::SaldoXar:
        case ColumnaSituacion::Depositar:
        case ColumnaSituacion::Interes:
            return true;
        default:
            return false;
    }
}

QString textoCelda(const FilaSituacion& f, ColumnaSituacion c) {
    switch (c) {
        case ColumnaSituacion::Contribuyente:
            return f.contribuyente;
        case ColumnaSituacion::Cuit:
            return f.cuit;
        case ColumnaSituacion::Estado:
            return TextoEstado(f);
        case ColumnaSituacion::Vencimiento:
            return textoFecha(f.vencimiento);
        case ColumnaSituacion::Impuesto:
            return textoImporte(f.impuesto);
        case ColumnaSituacion::SaldoContribuyente:
            return textoImporte(f.saldoContribuyente);
        case ColumnaSituacion::SaldoXar:
            return textoImporte(f.saldoXar);
        case ColumnaSituacion::Depositar:
            return textoImporte(f.depositar);
        case ColumnaSituacion::Interes:
            return textoImporte(f.interes);
        case ColumnaSituacion::FechaPago:
            return textoFecha(f.fechaPago);
        case ColumnaSituacion::Vencida:
            return f.vencida ? ibg001::msg::CsvVencida : QString();
    }
    return {};
}

// The month a period box names, when it names one: six digits, the month 01 to 12.
std::optional<Periodo> leerPeriodo(const QString& texto) {
    const QString t = texto.trimmed();
    if (t.size() != 6) return std::nullopt;
    for (QChar c : t)
        if (!c.isDigit()) return std::nullopt;
    const Periodo p{t.left(4).toInt(), t.mid(4).toInt()};
    if (p.anio < 1 || p.mes < 1 || p.mes > 12) return std::nullopt;
    return p;
}

QString textoPeriodo(Periodo p) {
    return QStringLiteral("%1%2")
        .arg(p.anio, 4, 10, QLatin1Char('0'))
        .arg(p.mes, 2, 10, QLatin1Char('0'));
}

}  // namespace

// The period's rows as the table shows them.
class ModeloSituacion : public QAbstractTableModel {
  public:
    using QAbstractTableModel::QAbstractTableModel;

    void poner(std::vector<FilaSituacion> filas) {
        beginResetModel();
        filas_ = std::move(filas);
        endResetModel();
    }
    const std::vector<FilaSituacion>& filas() const { return filas_; }

    int rowCount(const QModelIndex& padre = {}) const override {
        return padre.isValid() ? 0 : int(filas_.size());
    }
    int columnCount(const QModelIndex& padre = {}) const override {
        return padre.isValid() ? 0 : kColumnasSituacion;
    }
    QVariant data(const QModelIndex& i, int rol) const override {
        if (!i.isValid() || std::size_t(i.row()) >= filas_.size()) return {};
        const auto c = ColumnaSituacion(i.column());
        if (rol == Qt::DisplayRole) return textoCelda(filas_[std::size_t(i.row())], c);
        if (rol == Qt::TextAlignmentRole && esImporte(c))
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }
    QVariant headerData(int seccion, Qt::Orientation o, int rol) const override {
        if (o == Qt::Horizontal && rol == Qt::DisplayRole)
            return TituloColumna(ColumnaSituacion(seccion));
        return QAbstractTableModel::headerData(seccion, o, rol);
    }

  private:
    std::vector<FilaSituacion> filas_;
};

// Filters by state and sorts by the rows' values (amounts and dates as such, not as texts).
class VistaSituacion : public QSortFilterProxyModel {
  public:
    explicit VistaSituacion(ModeloSituacion* modelo, QObject* padre)
        : QSortFilterProxyModel(padre), modelo_(modelo) {
        setSourceModel(modelo);
    }
    void setFiltro(FiltroEstado f) {
        filtro_ = f;
        invalidateRowsFilter();
    }

  protected:
    bool filterAcceptsRow(int fila, const QModelIndex&) const override {
        return PasaFiltro(modelo_->filas()[std::size_t(fila)], filtro_);
    }
    bool lessThan(const QModelIndex& a, const QModelIndex& b) const override {
        const auto& filas = modelo_->filas();
        return CompararSituacion(filas[std::size_t(a.row())], filas[std::size_t(b.row())],
                                 ColumnaSituacion(a.column())) < 0;
    }

  private:
    ModeloSituacion* modelo_;
    FiltroEstado filtro_ = FiltroEstado::Todas;
};

frmSituacionPeriodo::frmSituacionPeriodo(std::function<void(QWidget*)> abrirDeclaraciones,
                                         QWidget* parent)
    : QDialog(parent), abrirDeclaraciones_(std::move(abrirDeclaraciones)) {
    setObjectName(QStringLiteral("frmSituacionPeriodo"));
    setWindowTitle(QStringLiteral("Situación del período"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowSystemMenuHint);
    setModal(true);
    construir();
    conectar();
    txtPeriodo->setText(textoPeriodo(PeriodoAnterior(Periodo::de(Clock::instance().today()))));
    // Room for the table and a readable chart beside it, inside the screen.
    AjustarAPantalla(this, sizeHint().expandedTo(QSize(1000, 640)));
    MantenerEnPantalla(this);
}

frmSituacionPeriodo::~frmSituacionPeriodo() = default;

void frmSituacionPeriodo::construir() {
    auto* raiz = new QVBoxLayout(this);

    auto* arriba = new QHBoxLayout;
    auto* lblPeriodo = new QLabel(QStringLiteral("&Período (aaaamm):"), this);
    txtPeriodo = new QLineEdit(this);
    txtPeriodo->setObjectName(QStringLiteral("txtPeriodo"));
    txtPeriodo->setMaxLength(6);
    txtPeriodo->setPlaceholderText(QStringLiteral("aaaamm"));
    filtrarNumerico(txtPeriodo);
    AnchoMinimo(txtPeriodo, QStringLiteral("999999"));
    lblPeriodo->setBuddy(txtPeriodo);
    auto* lblEstado = new QLabel(QStringLiteral("E&stado:"), this);
    cboEstado = new QComboBox(this);
    cboEstado->setObjectName(QStringLiteral("cboEstado"));
    // In FiltroEstado's order: the index is the filter.
    cboEstado->addItems({QStringLiteral("Todos"), QStringLiteral("No presentadas"),
                         QStringLiteral("Anticipos"), QStringLiteral("Rectificativas"),
                         QStringLiteral("Presentadas"), QStringLiteral("Vencidas")});
    lblEstado->setBuddy(cboEstado);
    lblCantidad = new QLabel(this);
    lblCantidad->setObjectName(QStringLiteral("lblCantidad"));
    arriba->addWidget(lblPeriodo);
    arriba->addWidget(txtPeriodo);
    arriba->addSpacing(12);
    arriba->addWidget(lblEstado);
    arriba->addWidget(cboEstado);
    arriba->addStretch(1);
    arriba->addWidget(lblCantidad);
    raiz->addLayout(arriba);

    // The table with its totals on the left, the chart on the right; the user moves the divide.
    splSituacion = new QSplitter(Qt::Horizontal, this);
    splSituacion->setObjectName(QStringLiteral("splSituacion"));
    splSituacion->setChildrenCollapsible(false);
    auto* tabla = new QWidget(splSituacion);
    auto* columnaTabla = new QVBoxLayout(tabla);
    columnaTabla->setContentsMargins(0, 0, 0, 0);

    modelo_ = new ModeloSituacion(this);
    vista_ = new VistaSituacion(modelo_, this);
    grdSituacion = new QTableView(tabla);
    grdSituacion->setObjectName(QStringLiteral("grdSituacion"));
    grdSituacion->setModel(vista_);
    grdSituacion->setSortingEnabled(true);
    grdSituacion->sortByColumn(int(ColumnaSituacion::Contribuyente), Qt::AscendingOrder);
    grdSituacion->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Several rows can be chosen for the batch print.
    grdSituacion->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grdSituacion->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdSituacion->verticalHeader()->hide();
    grdSituacion->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grdSituacion->setMinimumSize(400, 240);
    columnaTabla->addWidget(grdSituacion, 1);

    // The totals: a one-row table sharing the columns' widths and the sideways scroll.
    totales_ = new QStandardItemModel(1, kColumnasSituacion, this);
    grdTotales = new QTableView(tabla);
    grdTotales->setObjectName(QStringLiteral("grdTotales"));
    grdTotales->setModel(totales_);
    grdTotales->horizontalHeader()->hide();
    grdTotales->verticalHeader()->hide();
    grdTotales->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdTotales->setSelectionMode(QAbstractItemView::NoSelection);
    grdTotales->setFocusPolicy(Qt::NoFocus);
    grdTotales->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grdTotales->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    grdTotales->setFixedHeight(grdTotales->verticalHeader()->defaultSectionSize() +
                               grdTotales->horizontalScrollBar()->sizeHint().height() +
                               2 * grdTotales->frameWidth());
    QFont negrita = grdTotales->font();
    negrita.setBold(true);
    grdTotales->setFont(negrita);
    columnaTabla->addWidget(grdTotales);

    auto* grafico = new QChart;
    grafico->setBackgroundRoundness(0);
    grafico->setMargins(QMargins(4, 4, 4, 4));
    grafico->layout()->setContentsMargins(0, 0, 0, 0);
    grafico->legend()->setAlignment(Qt::AlignBottom);
    grafico->legend()->setFont(font());
    QFont titulo = font();
    titulo.setBold(true);
    grafico->setTitleFont(titulo);
    chtPeriodos = new QChartView(grafico, splSituacion);
    chtPeriodos->setObjectName(QStringLiteral("chtPeriodos"));
    chtPeriodos->setRenderHint(QPainter::Antialiasing);
    chtPeriodos->setFocusPolicy(Qt::NoFocus);  // nothing to do there from the keyboard
    // Wide enough for the periods' names standing upright under their bars.
    chtPeriodos->setMinimumSize(460, 300);
    splSituacion->addWidget(tabla);
    splSituacion->addWidget(chtPeriodos);
    splSituacion->setStretchFactor(0, 1);
    splSituacion->setStretchFactor(1, 1);
    raiz->addWidget(splSituacion, 1);

    auto* botones = new QHBoxLayout;
    auto boton = [this, botones](const char* nombre, const QString& texto) {
        return BotonEnFila(botones, this, nombre, texto);
    };
    cmdAbrir = boton("cmdAbrir", QStringLiteral("&Abrir declaraciones"));
    cmdExportar = boton("cmdExportar", QStringLiteral("&Exportar CSV..."));
    cmdImprimirLote = boton("cmdImprimirLote", QStringLiteral("&Imprimir..."));
    botones->addStretch(1);
    cmdCerrar = boton("cmdCerrar", QStringLiteral("&Cerrar"));
    raiz->addLayout(botones);

    cmdAbrir->setEnabled(false);
    cmdExportar->setEnabled(false);
    cmdImprimirLote->setEnabled(false);
}

void frmSituacionPeriodo::conectar() {
    // The totals row follows the table's column widths and sideways scroll.
    connect(grdSituacion->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int columna, int, int ancho) { grdTotales->setColumnWidth(columna, ancho); });
    connect(grdTotales->horizontalScrollBar(), &QScrollBar::valueChanged,
            grdSituacion->horizontalScrollBar(), &QScrollBar::setValue);
    connect(txtPeriodo, &QLineEdit::textChanged, this, [this] { Cargar(); });
    connect(cboEstado, &QComboBox::currentIndexChanged, this, [this](int i) {
        vista_->setFiltro(FiltroEstado(i));
        volverAlElegido();
        actualizarTotales();
    });
    connect(grdSituacion, &QTableView::doubleClicked, this, [this] { cmdAbrir_Click(); });
    connect(grdSituacion->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        const FilaSituacion* fila = filaActual();
        if (fila) elegido_ = fila->idContribuyente;
        cmdAbrir->setEnabled(abrirDeclaraciones_ && fila);
        actualizarGrafico();
    });
    connect(cmdAbrir, &QPushButton::clicked, this, &frmSituacionPeriodo::cmdAbrir_Click);
    connect(cmdExportar, &QPushButton::clicked, this, &frmSituacionPeriodo::cmdExportar_Click);
    connect(cmdImprimirLote, &QPushButton::clicked, this,
            &frmSituacionPeriodo::cmdImprimirLote_Click);
    connect(cmdCerrar, &QPushButton::clicked, this, &QDialog::reject);
}

void frmSituacionPeriodo::Cargar() {
    const std::optional<Periodo> p = leerPeriodo(txtPeriodo->text());
    std::vector<FilaSituacion> filas;
    if (p) {
        try {
            filas = SituacionPeriodo(BaseAbierta(), *p, Clock::instance().today()).filas;
            periodo_ = *p;
        } catch (const std::exception& e) {
            filas.clear();
            mensajeFalla(ibg001::msg::ErrorLectura, e);
        }
    }
    // A reload leaves no row current, and says nothing of it.
    modelo_->poner(std::move(filas));
    grdSituacion->resizeColumnsToContents();
    if (!volverAlElegido()) actualizarGrafico();
    actualizarTotales();
}

std::vector<FilaSituacion> frmSituacionPeriodo::filasVisibles() const {
    std::vector<FilaSituacion> filas;
    filas.reserve(std::size_t(vista_->rowCount()));
    for (int i = 0; i < vista_->rowCount(); ++i)
        filas.push_back(
            modelo_->filas()[std::size_t(vista_->mapToSource(vista_->index(i, 0)).row())]);
    return filas;
}

void frmSituacionPeriodo::actualizarTotales() {
    const std::vector<FilaSituacion> filas = filasVisibles();
    const TotalesSituacion t = Totalizar(filas);
    for (int c = 0; c < kColumnasSituacion; ++c) {
        QString texto;
        switch (ColumnaSituacion(c)) {
            case ColumnaSituacion::Contribuyente:
                texto = ibg001::msg::CsvTotales;
                break;
            case ColumnaSituacion::Estado:
                texto = QStringLiteral("No presentadas: %1").arg(t.noPresentadas);
                break;
            case ColumnaSituacion::Impuesto:
                texto = t.impuesto.formatear(2);
                break;
            case ColumnaSituacion::SaldoContribuyente:
                texto = t.saldoContribuyente.formatear(2);
                break;
            case ColumnaSituacion::SaldoXar:
                texto = t.saldoXar.formatear(2);
                break;
            case ColumnaSituacion::Depositar:
                texto = t.depositar.formatear(2);
                break;
            case ColumnaSituacion::Interes:
                texto = t.interes.formatear(2);
                break;
            case ColumnaSituacion::Vencida:
                texto = t.vencidas ? QString::number(t.vencidas) : QString();
                break;
            default:
                break;
        }
        auto* celda = new QStandardItem(texto);
        if (esImporte(ColumnaSituacion(c)))
            celda->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        totales_->setItem(0, c, celda);
    }
    // A total wider than its column (in bold) widens the table's column, which the totals follow.
    for (int c = 0; c < kColumnasSituacion; ++c) {
        const int ancho =
            std::max(grdSituacion->columnWidth(c),
                     static_cast<QAbstractItemView*>(grdTotales)->sizeHintForColumn(c));
        grdSituacion->setColumnWidth(c, ancho);
        grdTotales->setColumnWidth(c, ancho);
    }
    lblCantidad->setText(
        QStringLiteral("%1 de %2 contribuyentes").arg(filas.size()).arg(modelo_->filas().size()));
    cmdExportar->setEnabled(!modelo_->filas().empty());
    cmdImprimirLote->setEnabled(!modelo_->filas().empty());
    cmdAbrir->setEnabled(abrirDeclaraciones_ && filaActual());
}

// With no row current, makes the chosen taxpayer's row current again when it is shown. True
// when it did (the chart then follows the new current row).
bool frmSituacionPeriodo::volverAlElegido() {
    if (!elegido_ || filaActual()) return false;
    for (int i = 0; i < vista_->rowCount(); ++i) {
        const QModelIndex indice = vista_->index(i, 0);
        if (modelo_->filas()[std::size_t(vista_->mapToSource(indice).row())].idContribuyente !=
            *elegido_)
            continue;
        grdSituacion->selectionModel()->setCurrentIndex(
            indice, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        grdSituacion->scrollTo(indice);
        return true;
    }
    return false;
}

void frmSituacionPeriodo::actualizarGrafico() {
    QChart* grafico = chtPeriodos->chart();
    grafico->removeAllSeries();
    for (QAbstractAxis* eje : grafico->axes()) {
        grafico->removeAxis(eje);
        delete eje;
    }
    const FilaSituacion* fila = filaActual();
    if (!fila) {
        grafico->setTitle(QStringLiteral("Elija un contribuyente en la tabla"));
        return;
    }
    grafico->setTitle(fila->contribuyente);
    std::vector<PuntoSerie> serie;
    try {
        serie = SeriePeriodos(BaseAbierta(), fila->cuit, periodo_, kPeriodosGrafico);
    } catch (const std::exception& e) {
        mensajeFalla(ibg001::msg::ErrorLectura, e);
        return;
    }

    auto* impuesto = new QBarSet(QStringLiteral("Impuesto"));
    auto* depositar = new QBarSet(QStringLiteral("Importe a depositar"));
    QStringList periodos;
    for (const PuntoSerie& p : serie) {
        periodos << textoPeriodo(p.periodo);
        *impuesto << ValorParaGrafico(p.impuesto);
        *depositar << ValorParaGrafico(p.depositar);
    }
    auto* barras = new QBarSeries;
    barras->setBarWidth(0.8);
    barras->append(QList<QBarSet*>{impuesto, depositar});
    grafico->addSeries(barras);

    auto* ejePeriodos = new QBarCategoryAxis;
    ejePeriodos->append(periodos);
    ejePeriodos->setLabelsAngle(-90);
    // Amounts as the program shows them, with the user's separators: a value axis would print
    // its marks as C numbers, so each mark is a category ending at its amount and named by it.
    const EscalaMontos escala = EscalaDeMontos(serie);
    const int decimales = escala.decimales();
    auto* ejeMontos = new QCategoryAxis;
    ejeMontos->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    ejeMontos->setRange(ValorParaGrafico(escala.desde), ValorParaGrafico(escala.hasta));
    ejeMontos->setStartValue(ValorParaGrafico(escala.desde));
    for (const Importe& marca : escala.marcas())
        ejeMontos->append(marca.formatear(decimales), ValorParaGrafico(marca));
    for (QAbstractAxis* eje :
         {static_cast<QAbstractAxis*>(ejePeriodos), static_cast<QAbstractAxis*>(ejeMontos)}) {
        grafico->addAxis(eje, eje == ejePeriodos ? Qt::AlignBottom : Qt::AlignLeft);
        barras->attachAxis(eje);
        eje->setLabelsFont(font());
        // Whole: the chart would cut an upright period's name to dots, and an amount is read
        // whole or not at all.
        eje->setTruncateLabels(false);
    }
}

const FilaSituacion* frmSituacionPeriodo::filaActual() const {
    const QModelIndex actual = grdSituacion->currentIndex();
    if (!actual.isValid()) return nullptr;
    const QModelIndex fuente = vista_->mapToSource(actual);
    if (!fuente.isValid() || std::size_t(fuente.row()) >= modelo_->filas().size()) return nullptr;
    return &modelo_->filas()[std::size_t(fuente.row())];
}

// The return list works on the main window's selected taxpayer: the row's taxpayer is selected
// for it, and the main window's own selection comes back when the list closes.
void frmSituacionPeriodo::cmdAbrir_Click() {
    const FilaSituacion* fila = filaActual();
    if (!fila || !abrirDeclaraciones_) return;
    const std::int32_t id = IdContribuyente();
    const std::int16_t tipo = TipoCuit();
    const std::int16_t alta = AltaCP01();
    EstablecerSeleccion(std::int32_t(fila->idContribuyente),
                        std::int16_t(fila->cuit.left(2).toInt()), 0);
    abrirDeclaraciones_(this);
    EstablecerSeleccion(id, tipo, alta);
    // A return filed from the list shows at once.
    Cargar();
}

void frmSituacionPeriodo::cmdExportar_Click() {
    const std::optional<QString> ruta = Dialogs::instancia().guardarArchivo(
        QStringLiteral("Exportar CSV"), QStringLiteral("Archivos CSV (*.csv)|*.csv"),
        QStringLiteral("situacion-%1.csv").arg(textoPeriodo(periodo_)));
    if (!ruta || ruta->isEmpty()) return;
    const std::vector<FilaSituacion> filas = filasVisibles();
    const QByteArray csv =
        CsvSituacion(filas, Totalizar(filas), RegionalSettings::instance().decimalSeparator());
    QSaveFile archivo(*ruta);
    if (!archivo.open(QIODevice::WriteOnly) || archivo.write(csv) != csv.size() ||
        !archivo.commit()) {
        registrarFalla(QStringLiteral("No se pudo exportar %1").arg(*ruta), archivo.errorString());
        mensajeError(kErrorEscritura);
    }
}

void frmSituacionPeriodo::cmdImprimirLote_Click() {
    // The chosen rows in the order shown.
    QModelIndexList elegidas = grdSituacion->selectionModel()->selectedRows();
    std::sort(elegidas.begin(), elegidas.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    std::vector<FilaSituacion> filas;
    for (const QModelIndex& i : elegidas)
        filas.push_back(modelo_->filas()[std::size_t(vista_->mapToSource(i).row())]);
    ImprimirLote(this, periodo_, filas);
}

void AbrirSituacionPeriodo(QWidget* parent, std::function<void(QWidget*)> abrirDeclaraciones) {
    frmSituacionPeriodo form(std::move(abrirDeclaraciones), parent);
    form.exec();
}

}  // namespace orve
