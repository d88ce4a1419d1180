/*
 * Implements the period overview dialog. A six-digit period typed in the box goes through
 * leerPeriodo to Cargar, which reads one FilaSituacion per taxpayer into ModeloSituacion.
 * VistaSituacion filters those rows by state and sorts them by value for grdSituacion. The one-row
 * grdTotales sums the rows shown and keeps the table's column widths and sideways scroll. The
 * chart reads the current row's taxpayer's series through SeriePeriodos. periodo_ holds the period
 * actually loaded, and elegido_ holds the last chosen taxpayer, so the row can be found again
 * after a reload or a filter change. construir must run before conectar, and conectar before the
 * box's first setText, because that setText is what triggers the first load.
 */
#include "monthly_return/frmSituacionPeriodo.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGraphicsLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QStyle>
#include <QTabWidget>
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
#include "monthly_return/frmImprimirLote.h"
#include "platform/Clock.h"
#include "platform/RegionalSettings.h"
#include "return_core/Mensajes.h"
#include "widgets/Botones.h"
#include "widgets/Dialogs.h"
#include "widgets/Fallas.h"
#include "widgets/FiltroNumerico.h"
#include "widgets/LeaveChecks.h"
#include "widgets/Pantalla.h"
#include "widgets/TablaSoloLectura.h"
#include "widgets/TeclasSolapas.h"

namespace orve {

namespace {

// Shown to the user when the CSV cannot be written; the file's own error text goes to
// registrarFalla instead.
const QString kErrorEscritura = QStringLiteral("No se pudo guardar el archivo.");

// An absent amount gives an empty cell rather than "0,00"; a present one always shows two
// decimals.
QString textoImporte(const std::optional<Importe>& i) {
    return i ? i->formatear(2) : QString();
}
// An absent date and a present but invalid one both give an empty cell, so an unset date never
// prints as garbage.
QString textoFecha(const std::optional<QDate>& d) {
    return d && d->isValid() ? d->toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// The columns a row shows without scrolling at 1024 x 768; the name takes what they leave.
constexpr ColumnaSituacion kSiempreVisibles[] = {
    ColumnaSituacion::Cuit,     ColumnaSituacion::Estado,    ColumnaSituacion::Vencimiento,
    ColumnaSituacion::Impuesto, ColumnaSituacion::Depositar, ColumnaSituacion::Vencida};

// Decides right alignment, both for the rows (ModeloSituacion::data) and for the totals row
// (actualizarTotales), so the two tables line up.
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

// Gives a cell's display text. The model shows it, and ajustarColumnas measures it to size the
// columns, so what is shown and the width it gets always agree. A value that no case names falls
// through to an empty string.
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
    // Only an exact six digits passes, once spaces around them are trimmed. "20243" has five
    // digits and is rejected; "2024a3" fails the digit check.
    const QString t = texto.trimmed();
    if (t.size() != 6) return std::nullopt;
    for (QChar c : t)
        if (!c.isDigit()) return std::nullopt;
    // The first four digits are the year and the last two the month. "202403" gives year 2024,
    // month 3, while "202413" is later rejected for month 13 and "000005" for year 0.
    const Periodo p{t.left(4).toInt(), t.mid(4).toInt()};
    if (p.anio < 1 || p.mes < 1 || p.mes > 12) return std::nullopt;
    return p;
}

// Zero-pads the year to 4 digits and the month to 2, so {2024, 3} gives "202403", the same form
// leerPeriodo accepts back. It is used both for the box's text and for the CSV's suggested file
// name.
QString textoPeriodo(Periodo p) {
    return QStringLiteral("%1%2")
        .arg(p.anio, 4, 10, QLatin1Char('0'))
        .arg(p.mes, 2, 10, QLatin1Char('0'));
}

// "mm/aaaa", as the chart names a period.
QString textoMesAnio(Periodo p) {
    // Gives {2024, 3} as "03/2024".
    return QStringLiteral("%1/%2")
        .arg(p.mes, 2, 10, QLatin1Char('0'))
        .arg(p.anio, 4, 10, QLatin1Char('0'));
}

// The totals row's text of each column.
QString textoTotal(const TotalesSituacion& t, ColumnaSituacion c) {
    // Columns with no sensible sum (CUIT, due date, payment date) stay blank. The overdue column
    // shows the count of overdue rows, and blank when it is zero.
    switch (c) {
        case ColumnaSituacion::Contribuyente:
            return ibg001::msg::CsvTotales;
        case ColumnaSituacion::Estado:
            return QStringLiteral("No presentadas: %1").arg(t.noPresentadas);
        case ColumnaSituacion::Impuesto:
            return t.impuesto.formatear(2);
        case ColumnaSituacion::SaldoContribuyente:
            return t.saldoContribuyente.formatear(2);
        case ColumnaSituacion::SaldoXar:
            return t.saldoXar.formatear(2);
        case ColumnaSituacion::Depositar:
            return t.depositar.formatear(2);
        case ColumnaSituacion::Interes:
            return t.interes.formatear(2);
        case ColumnaSituacion::Vencida:
            return t.vencidas ? QString::number(t.vencidas) : QString();
        default:
            return QString();
    }
}

}  // namespace

// The period's rows as the table shows them.
class ModeloSituacion : public QAbstractTableModel {
  public:
    using QAbstractTableModel::QAbstractTableModel;

    // The reset tells the proxy and the view that every row changed, so they rebuild their
    // mapping. The current index and the selection are lost, which is why Cargar then calls
    // volverAlElegido.
    void poner(std::vector<FilaSituacion> filas) {
        beginResetModel();
        filas_ = std::move(filas);
        endResetModel();
    }
    const std::vector<FilaSituacion>& filas() const { return filas_; }

    // A flat table: only the invisible root has rows, and no cell has children.
    int rowCount(const QModelIndex& padre = {}) const override {
        return padre.isValid() ? 0 : int(filas_.size());
    }
    int columnCount(const QModelIndex& padre = {}) const override {
        return padre.isValid() ? 0 : kColumnasSituacion;
    }
    // The row check keeps a stale index from reading past the vector. The tool tip is the same for
    // every column of a row, and only amount columns get an alignment.
    QVariant data(const QModelIndex& i, int rol) const override {
        if (!i.isValid() || std::size_t(i.row()) >= filas_.size()) return {};
        const auto c = ColumnaSituacion(i.column());
        const FilaSituacion& f = filas_[std::size_t(i.row())];
        if (rol == Qt::DisplayRole) return textoCelda(f, c);
        if (rol == Qt::ToolTipRole) {
            // The whole name, which its column may elide, and where the figures come from.
            const QString origenes = TextoOrigenes(f);
            return origenes.isEmpty() ? f.contribuyente
                                      : f.contribuyente + QLatin1Char('\n') + origenes;
        }
        if (rol == Qt::TextAlignmentRole && esImporte(c))
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }
    // Horizontal titles come from TituloColumna; anything else, such as the hidden vertical
    // header, takes the base class's default.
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
    // Keeps the source model typed so filtering and sorting can read FilaSituacion values
    // directly. This works because the model's row i is always filas()[i].
    explicit VistaSituacion(ModeloSituacion* modelo, QObject* padre)
        : QSortFilterProxyModel(padre), modelo_(modelo) {
        setSourceModel(modelo);
    }
    // Re-evaluates every source row against the new state without re-sorting.
    void setFiltro(FiltroEstado f) {
        filtro_ = f;
        invalidateRowsFilter();
    }

  protected:
    // `fila` is a source row number. The parent index is ignored because the model is flat.
    bool filterAcceptsRow(int fila, const QModelIndex&) const override {
        return PasaFiltro(modelo_->filas()[std::size_t(fila)], filtro_);
    }
    // Both indexes are in the sorted column. Comparing by value puts "9,00" before "10,00",
    // whereas a text comparison would put "10,00" first.
    bool lessThan(const QModelIndex& a, const QModelIndex& b) const override {
        const auto& filas = modelo_->filas();
        return CompararSituacion(filas[std::size_t(a.row())], filas[std::size_t(b.row())],
                                 ColumnaSituacion(a.column())) < 0;
    }

  private:
    // Not owned: the dialog is the parent of both the model and this proxy.
    ModeloSituacion* modelo_;
    FiltroEstado filtro_ = FiltroEstado::Todas;
};

// `abrirDeclaraciones` may be empty; cmdAbrir then never enables, and its click returns early.
frmSituacionPeriodo::frmSituacionPeriodo(std::function<void(QWidget*)> abrirDeclaraciones,
                                         QWidget* parent)
    : QDialog(parent),
      abrirDeclaraciones_(std::move(abrirDeclaraciones)),
      chequeos_(std::make_unique<LeaveChecks>(this)) {
    setObjectName(QStringLiteral("frmSituacionPeriodo"));
    setWindowTitle(QStringLiteral("Situación del período"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowSystemMenuHint);
    setModal(true);
    construir();
    conectar();
    // setText fires textChanged, which conectar has already tied to Cargar, so the table loads
    // here with the period PeriodoAnterior gives for today's month.
    txtPeriodo->setText(textoPeriodo(PeriodoAnterior(Periodo::de(Clock::instance().today()))));
    // The whole width of a 1024 x 768 screen, for the columns a row shows without scrolling.
    AjustarAPantalla(this, sizeHint().expandedTo(QSize(1024, 700)));
    MantenerEnPantalla(this);
}

// Defined here, where LeaveChecks is a complete type, because a unique_ptr to a type that is only
// forward-declared in the header cannot be destroyed there.
frmSituacionPeriodo::~frmSituacionPeriodo() = default;

void frmSituacionPeriodo::construir() {
    auto* raiz = new QVBoxLayout(this);

    auto* arriba = new QHBoxLayout;
    auto* lblPeriodo = new QLabel(QStringLiteral("&Período (aaaamm):"), this);
    txtPeriodo = new QLineEdit(this);
    txtPeriodo->setObjectName(QStringLiteral("txtPeriodo"));
    // Six characters plus the numeric filter leave only digit strings that leerPeriodo can judge
    // by length.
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
    auto* lblOrden = new QLabel(QStringLiteral("&Ordenar por:"), this);
    cboOrden = new QComboBox(this);
    cboOrden->setObjectName(QStringLiteral("cboOrden"));
    // In the columns' order: the index is the column.
    for (int c = 0; c < kColumnasSituacion; ++c)
        cboOrden->addItem(TituloColumna(ColumnaSituacion(c)));
    lblOrden->setBuddy(cboOrden);
    chkDescendente = new QCheckBox(QStringLiteral("&Descendente"), this);
    chkDescendente->setObjectName(QStringLiteral("chkDescendente"));
    lblCantidad = new QLabel(this);
    lblCantidad->setObjectName(QStringLiteral("lblCantidad"));
    arriba->addWidget(lblPeriodo);
    arriba->addWidget(txtPeriodo);
    arriba->addSpacing(12);
    arriba->addWidget(lblEstado);
    arriba->addWidget(cboEstado);
    arriba->addSpacing(12);
    arriba->addWidget(lblOrden);
    arriba->addWidget(cboOrden);
    arriba->addWidget(chkDescendente);
    arriba->addStretch(1);
    arriba->addWidget(lblCantidad);
    raiz->addLayout(arriba);

    // The table on the first page, the chart on the second: each gets the whole width.
    tabSituacion = new QTabWidget(this);
    tabSituacion->setObjectName(QStringLiteral("tabSituacion"));
    new TeclasSolapas(this, tabSituacion);

    // Both are parented to the dialog. The proxy must exist before grdSituacion->setModel below.
    modelo_ = new ModeloSituacion(this);
    vista_ = new VistaSituacion(modelo_, this);
    auto* paginaTabla = new QWidget(tabSituacion);
    auto* columnaTabla = new QVBoxLayout(paginaTabla);
    columnaTabla->setContentsMargins(0, 0, 0, 0);
    columnaTabla->setSpacing(0);
    grdSituacion = new QTableView(paginaTabla);
    grdSituacion->setObjectName(QStringLiteral("grdSituacion"));
    grdSituacion->setModel(vista_);
    grdSituacion->setSortingEnabled(true);
    // Sorted by name at first. conectar is not yet connected, so this does not touch the sort
    // combo.
    grdSituacion->sortByColumn(int(ColumnaSituacion::Contribuyente), Qt::AscendingOrder);
    grdSituacion->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Several rows can be chosen for the batch print.
    grdSituacion->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grdSituacion->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdSituacion->verticalHeader()->hide();
    grdSituacion->setWordWrap(false);
    grdSituacion->setTextElideMode(Qt::ElideRight);
    // Always there, so the room the columns share never changes with the rows a filter leaves.
    grdSituacion->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    grdSituacion->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    grdSituacion->setMinimumSize(400, 240);
    PrepararTablaSoloLectura(grdSituacion);
    columnaTabla->addWidget(grdSituacion, 1);

    // The totals: a one-row table under the rows, as wide as their viewport (see eventFilter),
    // at the same column widths and sideways scroll.
    totales_ = new QStandardItemModel(1, kColumnasSituacion, this);
    grdTotales = new QTableView(paginaTabla);
    grdTotales->setObjectName(QStringLiteral("grdTotales"));
    grdTotales->setModel(totales_);
    grdTotales->horizontalHeader()->hide();
    grdTotales->verticalHeader()->hide();
    grdTotales->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdTotales->setSelectionMode(QAbstractItemView::NoSelection);
    grdTotales->setFocusPolicy(Qt::NoFocus);
    grdTotales->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grdTotales->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grdTotales->setWordWrap(false);
    QFont negrita = grdTotales->font();
    negrita.setBold(true);
    grdTotales->setFont(negrita);
    PrepararTablaSoloLectura(grdTotales);
    // Exactly one row high plus the top and bottom frame, so no vertical scroll bar is ever
    // needed.
    grdTotales->setFixedHeight(grdTotales->verticalHeader()->defaultSectionSize() +
                               2 * grdTotales->frameWidth());
    auto* filaTotales = new QHBoxLayout;
    filaTotales->setContentsMargins(0, 0, 0, 0);
    filaTotales->addWidget(grdTotales);
    // The stretch keeps the fixed-width totals at the left edge, under the table's first column.
    filaTotales->addStretch(1);
    columnaTabla->addLayout(filaTotales);
    // Its width decides the name's and the totals': both follow whenever it changes.
    grdSituacion->viewport()->installEventFilter(this);
    // The filter on the view itself is for the Enter key (see eventFilter).
    grdSituacion->installEventFilter(this);
    tabSituacion->addTab(paginaTabla, QStringLiteral("Tabla"));

    auto* paginaGrafico = new QWidget(tabSituacion);
    auto* columnaGrafico = new QVBoxLayout(paginaGrafico);
    // Created without a parent: the QChartView below takes ownership of the chart.
    auto* grafico = new QChart;
    grafico->setBackgroundRoundness(0);
    grafico->setMargins(QMargins(4, 4, 4, 4));
    grafico->layout()->setContentsMargins(0, 0, 0, 0);
    grafico->legend()->setAlignment(Qt::AlignBottom);
    grafico->legend()->setFont(font());
    QFont titulo = font();
    titulo.setBold(true);
    grafico->setTitleFont(titulo);
    lblGrafico = new QLabel(paginaGrafico);
    lblGrafico->setObjectName(QStringLiteral("lblGrafico"));
    lblGrafico->setAlignment(Qt::AlignHCenter);
    chtPeriodos = new QChartView(grafico, paginaGrafico);
    chtPeriodos->setObjectName(QStringLiteral("chtPeriodos"));
    chtPeriodos->setRenderHint(QPainter::Antialiasing);
    chtPeriodos->setFocusPolicy(Qt::NoFocus);  // nothing to do there from the keyboard
    chtPeriodos->setMinimumSize(460, 300);
    columnaGrafico->addWidget(lblGrafico);
    columnaGrafico->addWidget(chtPeriodos, 1);
    tabSituacion->addTab(paginaGrafico, QStringLiteral("Gráfico"));
    raiz->addWidget(tabSituacion, 1);

    auto* botones = new QHBoxLayout;
    // Each button goes into the bottom row with the dialog as its parent; BotonEnFila also names
    // it.
    auto boton = [this, botones](const char* nombre, const QString& texto) {
        return BotonEnFila(botones, this, nombre, texto);
    };
    cmdAbrir = boton("cmdAbrir", QStringLiteral("&Abrir declaraciones"));
    cmdExportar = boton("cmdExportar", QStringLiteral("&Exportar CSV..."));
    cmdImprimirLote = boton("cmdImprimirLote", QStringLiteral("&Imprimir..."));
    botones->addStretch(1);
    cmdCerrar = boton("cmdCerrar", QStringLiteral("&Cerrar"));
    raiz->addLayout(botones);

    // Nothing to act on until a period has loaded rows; actualizarTotales enables these, and
    // cmdAbrir is enabled further by the current row.
    cmdAbrir->setEnabled(false);
    cmdExportar->setEnabled(false);
    cmdImprimirLote->setEnabled(false);
}

void frmSituacionPeriodo::conectar() {
    // The totals follow the table's widths and sideways scroll, whatever moves them: keys moving
    // the current cell, the table's scroll bar, a wheel over the totals.
    connect(grdSituacion->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int columna, int, int ancho) { grdTotales->setColumnWidth(columna, ancho); });
    // Linked both ways without an endless loop, because a scroll bar emits valueChanged only when
    // its value actually changes.
    connect(grdSituacion->horizontalScrollBar(), &QScrollBar::valueChanged,
            grdTotales->horizontalScrollBar(), &QScrollBar::setValue);
    connect(grdTotales->horizontalScrollBar(), &QScrollBar::valueChanged,
            grdSituacion->horizontalScrollBar(), &QScrollBar::setValue);
    // Every keystroke tries a reload. Cargar ignores text that names no month, so the table waits
    // until the sixth digit.
    connect(txtPeriodo, &QLineEdit::textChanged, this, [this] { Cargar(); });
    connect(txtPeriodo, &QLineEdit::returnPressed, this, [this] { RevisarPeriodo(); });
    // The same check that Enter runs is handed to chequeos_ for the box; formExit is given the
    // close button.
    chequeos_->holding(txtPeriodo, [this] { return RevisarPeriodo(); });
    chequeos_->formExit(cmdCerrar);
    // A filter can hide the current row, so the chosen taxpayer is sought again, and the totals
    // follow the rows now shown. Column widths stay the same because they come from every row.
    connect(cboEstado, &QComboBox::currentIndexChanged, this, [this](int i) {
        vista_->setFiltro(FiltroEstado(i));
        volverAlElegido();
        actualizarTotales();
    });
    // The keyboard's sort and the titles' clicks are one choice, shown in both places.
    const auto ordenar = [this] {
        grdSituacion->sortByColumn(cboOrden->currentIndex(), chkDescendente->isChecked()
                                                                 ? Qt::DescendingOrder
                                                                 : Qt::AscendingOrder);
    };
    connect(cboOrden, &QComboBox::currentIndexChanged, this, ordenar);
    connect(chkDescendente, &QCheckBox::toggled, this, ordenar);
    connect(grdSituacion->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this,
            [this](int columna, Qt::SortOrder orden) {
                // Blocks the combo's and check box's signals, so writing the header's choice back
                // does not run ordenar again.
                const QSignalBlocker b1(cboOrden), b2(chkDescendente);
                cboOrden->setCurrentIndex(columna);
                chkDescendente->setChecked(orden == Qt::DescendingOrder);
            });
    // Ignores the clicked index: the double click has already made its row current, and
    // cmdAbrir_Click opens the current row.
    connect(grdSituacion, &QTableView::doubleClicked, this, [this] { cmdAbrir_Click(); });
    connect(grdSituacion->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        const FilaSituacion* fila = filaActual();
        // Remembered only when a row is current, so losing the current row keeps the last taxpayer
        // for volverAlElegido.
        if (fila) elegido_ = fila->idContribuyente;
        cmdAbrir->setEnabled(abrirDeclaraciones_ && fila);
        // Each change of current row reads the database again for the chart.
        actualizarGrafico();
    });
    connect(cmdAbrir, &QPushButton::clicked, this, &frmSituacionPeriodo::cmdAbrir_Click);
    connect(cmdExportar, &QPushButton::clicked, this, &frmSituacionPeriodo::cmdExportar_Click);
    connect(cmdImprimirLote, &QPushButton::clicked, this,
            &frmSituacionPeriodo::cmdImprimirLote_Click);
    connect(cmdCerrar, &QPushButton::clicked, this, &QDialog::reject);
}

bool frmSituacionPeriodo::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == grdSituacion->viewport() && evento->type() == QEvent::Resize) {
        // The totals' viewport as wide as the rows', so both scroll alike.
        grdTotales->setFixedWidth(grdSituacion->viewport()->width() + 2 * grdTotales->frameWidth());
        ajustarColumnas();
    } else if (objeto == grdSituacion && evento->type() == QEvent::KeyPress) {
        // Enter opens the row's returns, as a double click does.
        const auto* tecla = static_cast<QKeyEvent*>(evento);
        // Any modifier other than the keypad flag lets the key pass: the keypad's Enter counts,
        // but Shift+Enter does not.
        if ((tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) &&
            !(tecla->modifiers() & ~Qt::KeypadModifier)) {
            cmdAbrir_Click();
            // Consumed so the view does not also act on the key.
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

void frmSituacionPeriodo::Cargar() {
    // A period half typed, or one that names no month, leaves the table as it is; leaving the
    // box with it says so (RevisarPeriodo).
    const std::optional<Periodo> p = leerPeriodo(txtPeriodo->text());
    if (!p) return;
    std::vector<FilaSituacion> filas;
    try {
        // Today's date goes in with the period, so states that depend on it, such as overdue, are
        // judged as of today.
        filas = SituacionPeriodo(BaseAbierta(), *p, Clock::instance().today()).filas;
    } catch (const std::exception& e) {
        // On a read failure the message is shown and the model, periodo_ and the table all stay as
        // they were.
        mensajeFalla(ibg001::msg::ErrorLectura, e);
        return;
    }
    // Set only after a successful read, so periodo_ always names the period the table actually
    // shows.
    periodo_ = *p;
    // A reload leaves no row current, and says nothing of it.
    modelo_->poner(std::move(filas));
    // Widths depend on the new rows' values, so they are recomputed on every load.
    ajustarColumnas();
    // A restored row fires currentRowChanged, which already redraws the chart. Otherwise no row is
    // current after the reset, and the chart must be redrawn to show its prompt.
    if (!volverAlElegido()) actualizarGrafico();
    actualizarTotales();
}

// Three cases. A valid period equal to the one shown returns true without reading. Another valid
// period reloads and returns true even if that read fails. Text naming no month warns, selects the
// text and returns false.
bool frmSituacionPeriodo::RevisarPeriodo() {
    const std::optional<Periodo> p = leerPeriodo(txtPeriodo->text());
    if (p && *p == periodo_) return true;
    if (p) {
        Cargar();
        return true;
    }
    mensajeError(ibg001::msg::PeriodoErroneo);
    txtPeriodo->selectAll();
    return false;
}

// Every column as wide as its longest value among the period's rows (whatever the filter shows)
// and its title; the name takes the width the columns always shown leave, and no less than
// kCaracteresNombre characters.
void frmSituacionPeriodo::ajustarColumnas() {
    // Rows use the table's font; the totals are measured in their own bold font, which is wider.
    const QFontMetrics fm(grdSituacion->font());
    const QFontMetrics negrita(grdTotales->font());
    // A cell's text margins, as the item delegate draws them, and the grid's line.
    const int margen = 2 * (grdSituacion->style()->pixelMetric(QStyle::PM_FocusFrameHMargin,
                                                               nullptr, grdSituacion) +
                            1) +
                       2;
    // Totals of every row, not only those shown, so filtering never changes a column's width.
    const TotalesSituacion todos = Totalizar(modelo_->filas());
    std::array<int, kColumnasSituacion> anchos{};
    for (int c = 0; c < kColumnasSituacion; ++c) {
        const auto columna = ColumnaSituacion(c);
        int ancho = std::max(grdSituacion->horizontalHeader()->sectionSizeHint(c),
                             negrita.horizontalAdvance(textoTotal(todos, columna)) + margen);
        // Name values are not measured, because the name column gets the width computed below and
        // elides what does not fit.
        if (columna != ColumnaSituacion::Contribuyente)
            for (const FilaSituacion& f : modelo_->filas())
                ancho = std::max(ancho, fm.horizontalAdvance(textoCelda(f, columna)) + margen);
        anchos[std::size_t(c)] = ancho;
    }
    int otras = 0;
    for (ColumnaSituacion c : kSiempreVisibles) otras += anchos[std::size_t(c)];
    const auto nombre = std::size_t(ColumnaSituacion::Contribuyente);
    // With a 1000-pixel viewport and 640 pixels taken by the always-shown columns, the name gets
    // 360 unless 30 average characters need more. When the other columns take almost all the room,
    // the name keeps its minimum and the table scrolls sideways.
    anchos[nombre] = std::max({anchos[nombre], kCaracteresNombre * fm.averageCharWidth() + margen,
                               grdSituacion->viewport()->width() - otras});
    for (int c = 0; c < kColumnasSituacion; ++c) {
        grdSituacion->setColumnWidth(c, anchos[std::size_t(c)]);
        grdTotales->setColumnWidth(c, anchos[std::size_t(c)]);
    }
}

// Walks the proxy's rows in display order and maps each to its source row. The result holds
// copies, so it stays valid after a reload.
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
        auto* celda = new QStandardItem(textoTotal(t, ColumnaSituacion(c)));
        if (esImporte(ColumnaSituacion(c)))
            celda->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        totales_->setItem(0, c, celda);
    }
    lblCantidad->setText(
        QStringLiteral("%1 de %2 contribuyentes").arg(filas.size()).arg(modelo_->filas().size()));
    // These are enabled by the period having rows, not by the filter showing any.
    cmdExportar->setEnabled(!modelo_->filas().empty());
    cmdImprimirLote->setEnabled(!modelo_->filas().empty());
    cmdAbrir->setEnabled(abrirDeclaraciones_ && filaActual());
}

// With no row current, makes the chosen taxpayer's row current again when it is shown. True
// when it did (the chart then follows the new current row).
bool frmSituacionPeriodo::volverAlElegido() {
    // Does nothing before any row has been chosen, or while a row is still current.
    if (!elegido_ || filaActual()) return false;
    for (int i = 0; i < vista_->rowCount(); ++i) {
        const QModelIndex indice = vista_->index(i, 0);
        if (modelo_->filas()[std::size_t(vista_->mapToSource(indice).row())].idContribuyente !=
            *elegido_)
            continue;
        // Replaces any multi-row selection with that one row. Setting it fires currentRowChanged,
        // which redraws the chart.
        grdSituacion->selectionModel()->setCurrentIndex(
            indice, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        grdSituacion->scrollTo(indice);
        return true;
    }
    return false;
}

void frmSituacionPeriodo::actualizarGrafico() {
    QChart* grafico = chtPeriodos->chart();
    // removeAllSeries deletes the old series. removeAxis only detaches and hands the axis back, so
    // each axis is deleted here to avoid piling up on each redraw.
    grafico->removeAllSeries();
    for (QAbstractAxis* eje : grafico->axes()) {
        grafico->removeAxis(eje);
        delete eje;
    }
    const FilaSituacion* fila = filaActual();
    // With no current row, the chart is left empty with a prompt as its title.
    if (!fila) {
        grafico->setTitle(QStringLiteral("Elija un contribuyente en la tabla"));
        lblGrafico->clear();
        return;
    }
    grafico->setTitle(fila->contribuyente);
    lblGrafico->setText(
        QStringLiteral("%1 períodos hasta %2").arg(kPeriodosGrafico).arg(textoMesAnio(periodo_)));
    std::vector<PuntoSerie> serie;
    try {
        // Looked up by the row's CUIT, for kPeriodosGrafico periods ending at the loaded period.
        // On failure, the title and label stay but no bars are drawn.
        serie = SeriePeriodos(BaseAbierta(), fila->cuit, periodo_, kPeriodosGrafico);
    } catch (const std::exception& e) {
        mensajeFalla(ibg001::msg::ErrorLectura, e);
        return;
    }

    auto* impuesto = new QBarSet(QStringLiteral("Impuesto"));
    auto* depositar = new QBarSet(ibg001::msg::ColDepositar);
    QStringList periodos;
    for (const PuntoSerie& p : serie) {
        periodos << textoMesAnio(p.periodo);
        *impuesto << ValorParaGrafico(p.impuesto);
        *depositar << ValorParaGrafico(p.depositar);
    }
    auto* barras = new QBarSeries;
    // Each period's pair of bars fills 80% of its category, leaving a gap between periods.
    barras->setBarWidth(0.8);
    barras->append(QList<QBarSet*>{impuesto, depositar});
    grafico->addSeries(barras);

    auto* ejePeriodos = new QBarCategoryAxis;
    ejePeriodos->append(periodos);
    // Vertical labels let all 24 "mm/aaaa" names fit under narrow categories.
    ejePeriodos->setLabelsAngle(-90);
    // Amounts as the program shows them, with the user's separators: a value axis would print
    // its marks as C numbers, so each mark is a category ending at its amount and named by it.
    const EscalaMontos escala = EscalaDeMontos(serie);
    const int decimales = escala.decimales();
    auto* ejeMontos = new QCategoryAxis;
    ejeMontos->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    // The range and the start value both begin at the scale's lower end, so the first category
    // runs from there to the first mark.
    ejeMontos->setRange(ValorParaGrafico(escala.desde), ValorParaGrafico(escala.hasta));
    ejeMontos->setStartValue(ValorParaGrafico(escala.desde));
    for (const Importe& marca : escala.marcas())
        ejeMontos->append(marca.formatear(decimales), ValorParaGrafico(marca));
    for (QAbstractAxis* eje :
         {static_cast<QAbstractAxis*>(ejePeriodos), static_cast<QAbstractAxis*>(ejeMontos)}) {
        // Periods go along the bottom and amounts on the left. The series must be attached to each
        // axis to be drawn against it.
        grafico->addAxis(eje, eje == ejePeriodos ? Qt::AlignBottom : Qt::AlignLeft);
        barras->attachAxis(eje);
        eje->setLabelsFont(font());
        eje->setTitleFont(font());
        eje->setTitleText(eje == ejePeriodos ? QStringLiteral("Período")
                                             : QStringLiteral("Importe"));
        // Whole: the chart would cut an upright period's name to dots, and an amount is read
        // whole or not at all.
        eje->setTruncateLabels(false);
    }
}

// Returns a pointer into the model's vector, which stays valid only until the next poner, so
// callers use it at once.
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
    // The main window's own selection, saved so it can be put back after the list closes.
    const std::int32_t id = IdContribuyente();
    const std::int16_t tipo = TipoCuit();
    const std::int16_t alta = AltaCP01();
    // The type is the CUIT's first two digits, so "20123456789" gives 20.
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
    // A cancelled dialog and an empty path both leave without writing.
    if (!ruta || ruta->isEmpty()) return;
    const std::vector<FilaSituacion> filas = filasVisibles();
    // Exports the rows shown, in the order shown, with their totals and the user's decimal
    // separator.
    const QByteArray csv =
        CsvSituacion(filas, Totalizar(filas), RegionalSettings::instance().decimalSeparator());
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // export leaves any earlier file intact. A short write is treated as a failure too.
    QSaveFile archivo(*ruta);
    if (!archivo.open(QIODevice::WriteOnly) || archivo.write(csv) != csv.size() ||
        !archivo.commit()) {
        registrarFalla(QStringLiteral("No se pudo exportar %1").arg(*ruta), archivo.errorString());
        mensajeError(kErrorEscritura);
        return;
    }
    // The taxpayers' rows; the titles and the totals are not counted.
    const QString destino = QDir::toNativeSeparators(*ruta);
    Dialogs::instancia().mensaje(
        filas.size() == 1
            ? QStringLiteral("Se exportó 1 fila a %1.").arg(destino)
            : QStringLiteral("Se exportaron %1 filas a %2.").arg(filas.size()).arg(destino),
        Botones::Aceptar, Icono::Informacion);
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

// Runs modally on the stack; the dialog and everything parented to it are destroyed when exec
// returns.
void AbrirSituacionPeriodo(QWidget* parent, std::function<void(QWidget*)> abrirDeclaraciones) {
    frmSituacionPeriodo form(std::move(abrirDeclaraciones), parent);
    form.exec();
}

}  // namespace orve
