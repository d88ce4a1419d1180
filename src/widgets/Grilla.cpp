#include "widgets/Grilla.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QFontMetricsF>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "platform/RegionalSettings.h"
#include "widgets/CajaTexto.h"
#include "widgets/FormatoNumero.h"
#include "widgets/MaskedEdit.h"

namespace orve {

struct Grilla::Pendiente {
    int fila;
    int col;
    QString valor;
    bool escrito;
};

// ---------------------------------------------------------------------------------------------
// Model: the rows live here as texts. Rows appended by code become known to the view in one
// batch (sincronizar), so filling thousands of rows costs one insert notification.

class GrillaModelo : public QAbstractTableModel {
  public:
    explicit GrillaModelo(Grilla* grilla) : QAbstractTableModel(grilla), grilla_(grilla) {}

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : avisadas;
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(columnas.size());
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= avisadas) return {};
        const ColumnaGrilla& c = columnas[index.column()];
        const QString& v = filas[index.row()][index.column()];
        switch (role) {
            case Qt::DisplayRole:
                if (c.casilla) return {};
                return textoMostrado(c, mostrado(index.row(), index.column()));
            case Qt::EditRole:
                return v;
            case Qt::CheckStateRole:
                if (!c.casilla) return {};
                return marcada(v) ? Qt::Checked : Qt::Unchecked;
            case Qt::TextAlignmentRole:
                return int(c.alineacion);
            case Qt::ToolTipRole:
                if (!c.alResto || c.casilla || v.isEmpty()) return {};
                return textoMostrado(c, v);
            default:
                return {};
        }
    }

    QVariant headerData(int seccion, Qt::Orientation orientacion, int role) const override {
        if (role != Qt::DisplayRole) return {};
        if (orientacion == Qt::Vertical) return seccion + 1;
        return seccion < columnas.size() ? columnas[seccion].titulo : QVariant();
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        if (!index.isValid()) return Qt::NoItemFlags;
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        const ColumnaGrilla& c = columnas[index.column()];
        if (!bloqueada && !c.bloqueada)
            f |= c.casilla ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
        return f;
    }

    // A check box toggled by the user goes through the same before-update road as a typed value.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        if (!index.isValid() || role != Qt::CheckStateRole) return false;
        const int fila = index.row();
        const int col = index.column();
        const bool marcar = value.toInt() == Qt::Checked;
        grilla_->confirmar(fila, col, marcar ? QStringLiteral("1") : QStringLiteral("0"),
                           filas[fila][col]);
        return true;
    }

    static bool marcada(const QString& v) {
        const QString t = v.trimmed();
        return !t.isEmpty() && t != QLatin1String("0") &&
               t.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0;
    }

    static QString textoMostrado(const ColumnaGrilla& c, const QString& v) {
        if (c.casilla) return marcada(v) ? QStringLiteral("1") : QStringLiteral("0");
        if (c.formato.isEmpty()) return sinBlancosFinales(v);
        const RegionalSettings& rs = RegionalSettings::instance();
        return formatearNumero(v, c.formato, rs.decimalSeparator(), rs.thousandsSeparator());
    }

    // Stored texts may come blank-filled to their width; the blanks are not shown.
    static QString sinBlancosFinales(const QString& v) {
        qsizetype n = v.size();
        while (n > 0 && v.at(n - 1) == QLatin1Char(' ')) --n;
        return n == v.size() ? v : v.left(n);
    }

    // What the cell shows: its preview while its row is being edited, else its value.
    const QString& mostrado(int fila, int col) const {
        if (fila == filaPrevia)
            for (const auto& [c, texto] : previa)
                if (c == col) return texto;
        return filas[std::size_t(fila)][col];
    }

    void ajustarFila(QStringList& fila) const {
        const qsizetype n = columnas.size();
        if (fila.size() > n && n > 0) fila.resize(n);
        while (fila.size() < n) fila.append(QString());
    }

    // Lets a friend of the view fire the protected notifications.
    using QAbstractTableModel::beginInsertRows;
    using QAbstractTableModel::beginRemoveRows;
    using QAbstractTableModel::beginResetModel;
    using QAbstractTableModel::endInsertRows;
    using QAbstractTableModel::endRemoveRows;
    using QAbstractTableModel::endResetModel;

    Grilla* grilla_;
    QList<ColumnaGrilla> columnas;
    std::vector<QStringList> filas;
    int avisadas = 0;  // rows the view knows about
    bool bloqueada = false;
    // Texts shown over cells of the row being edited, never stored (see mostrarPrevia).
    int filaPrevia = -1;
    // A few cells at most: a vector, kept allocated from one edit to the next.
    std::vector<std::pair<int, QString>> previa;
};

// ---------------------------------------------------------------------------------------------
// Delegate: makes the cell editors (masked, limited, digits only) and routes their keys and
// their commits through the grid's events.

class GrillaDelegado : public QStyledItemDelegate {
  public:
    explicit GrillaDelegado(Grilla* grilla) : QStyledItemDelegate(grilla), grilla_(grilla) {}

    // Making a line edit is the costliest part of opening a cell: each column's editor is made
    // once and kept, hidden, for the column's next edit (the view hides it as the edit ends;
    // setEditorData gives it the cell's text, which also clears its undo history).
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override {
        const int col = index.column();
        QLineEdit* e = guardados_.value(col);
        if (!e || e->parentWidget() != parent) {
            if (e) e->deleteLater();  // made for another viewport
            e = nuevoEditor(parent, col);
            guardados_.insert(col, e);
        }
        editor_ = e;
        indice_ = index;
        sinTeclear_ = true;
        return e;
    }

    // The kept editors go with the columns they were made for.
    void olvidarEditores() {
        for (const QPointer<QLineEdit>& e : std::as_const(guardados_))
            if (e && e != editor_) e->deleteLater();
        guardados_.clear();
    }

    QLineEdit* nuevoEditor(QWidget* parent, int col) const {
        const ColumnaGrilla& c = grilla_->modelo_->columnas[col];
        QLineEdit* e =
            c.mascara.isEmpty() ? new QLineEdit(parent) : new MaskedEdit(c.mascara, parent);
        e->setFrame(false);
        e->setAlignment(c.alineacion);
        if (c.tipo == TipoDato::Entero || c.tipo == TipoDato::Numero || !c.formato.isEmpty()) {
            // Figures need no text shaping: each key typed lays the text out again.
            QFont letra = e->font();
            letra.setStyleStrategy(QFont::PreferNoShaping);
            e->setFont(letra);
        }
        if (c.largoMaximo > 0) e->setMaxLength(c.largoMaximo);
        if (c.tipo == TipoDato::Entero) {
            static const QRegularExpression kEntero(QStringLiteral("\\s*[+-]?\\d*\\s*"));
            e->setValidator(new QRegularExpressionValidator(kEntero, e));
        }
        QObject::connect(e, &QLineEdit::textEdited, grilla_,
                         [g = grilla_] { g->editorCambiado(); });
        emit grilla_->editorCreado(col, e);
        return e;
    }

    // A value the program put into the cell is shown whole, however long: the cell's limit
    // is on typing only (PonerTexto), so opening the cell never cuts what it holds.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        const QString v = grilla_->modelo_->filas[index.row()][index.column()];
        if (auto* m = qobject_cast<MaskedEdit*>(editor))
            m->setText(v);
        else if (auto* e = qobject_cast<QLineEdit*>(editor))
            PonerTexto(e, v);
    }

    void setModelData(QWidget* editor, QAbstractItemModel*,
                      const QModelIndex& index) const override {
        if (editor != editor_ || !index.isValid()) return;
        const QString t = texto();
        grilla_->confirmar(index.row(), index.column(), t, t);
    }

    void destroyEditor(QWidget* editor, const QModelIndex& index) const override {
        if (editor == editor_) {
            editor_ = nullptr;
            indice_ = QPersistentModelIndex();
        }
        if (guardados_.value(index.column()) == editor) return;  // kept, hidden by the view
        QStyledItemDelegate::destroyEditor(editor, index);
    }

    // The editor's text as a value: an untouched mask ("__/__/____") is an empty value.
    QString texto() const {
        if (auto* m = qobject_cast<MaskedEdit*>(editor_.data()))
            return m->isBlank() ? QString() : m->text();
        return editor_ ? editor_->text() : QString();
    }

    void ponerTexto(const QString& v) const {
        if (!editor_) return;
        const QSignalBlocker bloqueo(editor_.data());
        if (auto* m = qobject_cast<MaskedEdit*>(editor_.data()))
            m->setText(v);
        else
            PonerTexto(editor_.data(), v);
    }

    bool editando(int fila, int col) const {
        return editor_ && indice_.isValid() && indice_.row() == fila && indice_.column() == col;
    }

    mutable QPointer<QLineEdit> editor_;
    mutable QHash<int, QPointer<QLineEdit>> guardados_;
    mutable QPersistentModelIndex indice_;
    mutable bool sinTeclear_ = false;  // no key has reached the open editor yet

  protected:
    bool eventFilter(QObject* objeto, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && objeto == editor_) sinTeclear_ = false;
        if (clicEnMascaraSinTeclear(objeto, event)) return true;
        if (event->type() == QEvent::KeyPress) {
            auto* tecla = static_cast<QKeyEvent*>(event);
            if (event != grilla_->teclaProcesada_ && tomadaPorLaGrilla(objeto, tecla)) return true;
            if (salidaOEnter(objeto, tecla)) return true;
        }
        if (event->type() == QEvent::FocusOut)
            return focoPerdido(objeto, static_cast<QFocusEvent*>(event));
        return QStyledItemDelegate::eventFilter(objeto, event);
    }

  private:
    // The grid's own key rules on a key reaching the editor: true when it was dropped, or
    // replaced by another key sent in its place.
    bool tomadaPorLaGrilla(QObject* objeto, QKeyEvent* event) {
        QKeyEvent* reemplazo = nullptr;
        switch (grilla_->procesarTecla(event, reemplazo)) {
            case Grilla::Tecla::Descartar:
                return true;
            case Grilla::Tecla::Seguir:
                return false;
            case Grilla::Tecla::Reemplazar: {
                std::unique_ptr<QKeyEvent> nuevo(reemplazo);
                const QEvent* antes = grilla_->teclaProcesada_;
                grilla_->teclaProcesada_ = nuevo.get();
                QPointer<QObject> vivo(objeto);
                if (!QStyledItemDelegate::eventFilter(objeto, nuevo.get()) && vivo)
                    QCoreApplication::sendEvent(objeto, nuevo.get());
                grilla_->teclaProcesada_ = antes;
                return true;
            }
        }
        return false;
    }

    // Ctrl+Tab and Enter in an open cell; true when the key was handled here.
    bool salidaOEnter(QObject* objeto, QKeyEvent* event) {
        // Ctrl+Tab leaves the grid from an open cell too, once its edit is taken.
        bool siguiente = true;
        if (Grilla::esSalida(event, &siguiente) && objeto == editor_) {
            QPointer<Grilla> grilla(grilla_);
            if (grilla_->confirmarEdicion() && grilla) grilla->dejarGrilla(siguiente);
            return true;
        }
        // Enter takes the edit at once (the toolkit would take it later, from the queue),
        // so the handlers of the same key already find the value taken.
        const int k = event->key();
        auto* editor = qobject_cast<QWidget*>(objeto);
        if ((k == Qt::Key_Return || k == Qt::Key_Enter) && editor) {
            // A handler of the same key may already have ended the edit (moving the cell).
            if (editor == editor_) {
                emit commitData(editor);
                emit closeEditor(editor, QAbstractItemDelegate::NoHint);
            }
            return true;
        }
        return false;
    }

    bool focoPerdido(QObject* objeto, QFocusEvent* event) {
        // A message box or another window taking the focus must not take the edit: it is
        // taken when the user leaves the cell. The grid's own window may itself be modal.
        const auto razon = event->reason();
        QWidget* modal = QApplication::activeModalWidget();
        if (razon == Qt::ActiveWindowFocusReason || razon == Qt::PopupFocusReason ||
            grilla_->pendiente_ || (modal && modal != grilla_->window()))
            return false;
        // The focus going to another control, not to the grid itself (a click on a cell).
        const bool afuera = !grilla_->contiene(QApplication::focusWidget());
        if (std::exchange(grilla_->mantener_, false) && afuera) return false;
        const bool antes = std::exchange(grilla_->porSalida_, afuera);
        const int confirmaciones = grilla_->confirmaciones_;
        QPointer<Grilla> vivo(grilla_);
        const bool r = QStyledItemDelegate::eventFilter(objeto, event);
        if (!vivo) return r;
        grilla_->porSalida_ = antes;
        // A click on another control whose press took a refused edit does not reach it,
        // as a refused leaving check keeps a click from its target.
        const bool tomada = grilla_->confirmaciones_ != confirmaciones;
        if (afuera && razon == Qt::MouseFocusReason && tomada && grilla_->ultimaRechazada_)
            retenerClic(grilla_->window());
        return r;
    }

    // Eats the mouse events of `ventana` until the event loop turns: the rest of the click.
    static void retenerClic(QWidget* ventana) {
        class Retener : public QObject {
          public:
            explicit Retener(QWidget* v) : ventana_(v) {
                qApp->installEventFilter(this);
                QTimer::singleShot(0, this, [this] { deleteLater(); });
            }

          protected:
            bool eventFilter(QObject* o, QEvent* e) override {
                const auto t = e->type();
                if (t != QEvent::MouseButtonPress && t != QEvent::MouseButtonRelease &&
                    t != QEvent::MouseButtonDblClick)
                    return false;
                auto* w = qobject_cast<QWidget*>(o);
                return w && ventana_ && w->window() == ventana_;
            }

          private:
            QPointer<QWidget> ventana_;
        };
        new Retener(ventana);
    }

    // A click into a masked cell before anything is typed in it (the click that opened it
    // included) keeps the cursor at the first position still to type.
    bool clicEnMascaraSinTeclear(QObject* objeto, QEvent* event) const {
        const auto tipo = event->type();
        if (tipo != QEvent::MouseButtonPress && tipo != QEvent::MouseButtonRelease &&
            tipo != QEvent::MouseButtonDblClick)
            return false;
        auto* m = qobject_cast<MaskedEdit*>(editor_.data());
        if (!m || objeto != m || !sinTeclear_) return false;
        if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) return false;
        m->setCursorPosition(m->firstBlank());
        return true;
    }

    Grilla* grilla_;
};

// ---------------------------------------------------------------------------------------------

namespace {

// A view shown before and hidden now with the page or window that holds it (not hidden itself).
// Its headers ask it to lay itself out as they are hidden, measuring every title again, and ask
// again as they come back: only the second one counts.
bool OcultaConSuPagina(const QWidget* w) {
    return !w->isVisible() && !w->isHidden();
}

// The view of the fixed columns, which lays itself out on the same terms as the grid.
class VistaFijas : public QTableView {
  public:
    using QTableView::QTableView;

  protected:
    void updateGeometries() override {
        if (OcultaConSuPagina(this)) {
            pendientes_ = true;
            return;
        }
        pendientes_ = false;
        QTableView::updateGeometries();
    }
    void showEvent(QShowEvent* event) override {
        QTableView::showEvent(event);
        if (pendientes_) updateGeometries();
    }

  private:
    bool pendientes_ = false;
};

QString textoDeTecla(int tecla) {
    switch (tecla) {
        case Qt::Key_Tab:
            return QStringLiteral("\t");
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return QStringLiteral("\r");
        case Qt::Key_Backspace:
            return QStringLiteral("\b");
        case Qt::Key_Escape:
            return QStringLiteral("\x1b");
        default:
            break;
    }
    if (tecla >= 0x20 && tecla < 0x7f) return QString(QChar(tecla));
    return {};
}

// The character a key types, as the key-typed event sees it: printable ones, backspace and
// Enter. Tab and Esc move or cancel rather than type.
int codigoDeTexto(const QString& texto) {
    if (texto.size() != 1) return 0;
    const int c = texto[0].unicode();
    if (c == 8 || c == 13) return c;
    return (c >= 32 && c != 127) ? c : 0;
}

int teclaDeCodigo(int c) {
    switch (c) {
        case 8:
            return Qt::Key_Backspace;
        case 9:
            return Qt::Key_Tab;
        case 13:
            return Qt::Key_Return;
        case 27:
            return Qt::Key_Escape;
        default:
            break;
    }
    if (c >= 'a' && c <= 'z') return Qt::Key_A + (c - 'a');
    if (c >= 0x20 && c < 0x7f) return c;
    return Qt::Key_unknown;
}

}  // namespace

Grilla::Grilla(QWidget* parent)
    : QTableView(parent), modelo_(new GrillaModelo(this)), delegado_(new GrillaDelegado(this)) {
    setModel(modelo_);
    setItemDelegate(delegado_);
    setEditTriggers(DoubleClicked | EditKeyPressed | AnyKeyPressed | SelectedClicked);
    setSelectionMode(SingleSelection);
    setWordWrap(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->hide();
    horizontalHeader()->setHighlightSections(false);
    connect(this, &QAbstractItemView::clicked, this, [this] { emit clic(); });
    connect(this, &QAbstractItemView::doubleClicked, this, [this] { emit dobleClic(); });
    connect(qApp, &QApplication::focusChanged, this, &Grilla::alCambiarFoco);
}

Grilla::~Grilla() {
    // The view's own teardown moves the focus; this part of the object is gone by then, so
    // neither the focus signal nor an open editor's events may reach it.
    disconnect(qApp, nullptr, this, nullptr);
    if (QLineEdit* editor = delegado_->editor_) editor->removeEventFilter(delegado_);
}

// --- columns ---------------------------------------------------------------------------------

void Grilla::setColumnas(const QList<ColumnaGrilla>& columnas) {
    ++porCodigo_;
    modelo_->beginResetModel();
    modelo_->columnas = columnas;
    delegado_->olvidarEditores();
    for (auto& fila : modelo_->filas) modelo_->ajustarFila(fila);
    modelo_->avisadas = int(modelo_->filas.size());
    modelo_->endResetModel();
    for (int c = 0; c < columnas.size(); ++c) aplicarColumna(c);
    --porCodigo_;
}

void Grilla::setColumna(int col, const ColumnaGrilla& columna) {
    if (col < 0 || col >= cantidadColumnas()) return;
    modelo_->columnas[col] = columna;
    delegado_->olvidarEditores();
    emit modelo_->headerDataChanged(Qt::Horizontal, col, col);
    if (modelo_->avisadas > 0)
        emit modelo_->dataChanged(modelo_->index(0, col),
                                  modelo_->index(modelo_->avisadas - 1, col));
    aplicarColumna(col);
}

ColumnaGrilla Grilla::columna(int col) const {
    return (col >= 0 && col < cantidadColumnas()) ? modelo_->columnas[col] : ColumnaGrilla{};
}

int Grilla::cantidadColumnas() const {
    return int(modelo_->columnas.size());
}

void Grilla::setTituloColumna(int col, const QString& titulo) {
    ColumnaGrilla c = columna(col);
    c.titulo = titulo;
    setColumna(col, c);
}

void Grilla::setColumnaVisible(int col, bool visible) {
    ColumnaGrilla c = columna(col);
    c.visible = visible;
    setColumna(col, c);
}

void Grilla::setColumnaBloqueada(int col, bool bloqueada) {
    ColumnaGrilla c = columna(col);
    c.bloqueada = bloqueada;
    setColumna(col, c);
}

void Grilla::setAnchoColumna(int col, int twips) {
    ColumnaGrilla c = columna(col);
    c.ancho = twips;
    setColumna(col, c);
}

void Grilla::setBloqueada(bool bloqueada) {
    modelo_->bloqueada = bloqueada;
}

bool Grilla::bloqueada() const {
    return modelo_->bloqueada;
}

void Grilla::setSeleccionPorFila(bool porFila) {
    setSelectionBehavior(porFila ? SelectRows : SelectItems);
    if (fijas_) fijas_->setSelectionBehavior(selectionBehavior());
}

void Grilla::aplicarColumna(int col) {
    const ColumnaGrilla& c = modelo_->columnas[col];
    setColumnHidden(col, !c.visible);
    if (c.ancho > 0 || !c.muestra.isEmpty() || c.alContenido || c.casilla) {
        int ancho = std::max(c.ancho * logicalDpiX() / 1440, anchoNecesario(col, c.muestra));
        if (c.alContenido) ancho = std::max(ancho, anchoContenido(col, 0));
        setColumnWidth(col, ancho);
    }
    if (fijas_) {
        fijas_->setColumnHidden(col, col >= columnasFijas_ || !c.visible);
        ubicarFijas();
    }
    ajustarResto();
}

// The alResto column gets what the other shown columns leave of the visible width.
void Grilla::ajustarResto() {
    int resto = -1;
    int otras = 0;
    for (int col = 0; col < cantidadColumnas(); ++col) {
        if (isColumnHidden(col)) continue;
        if (modelo_->columnas[col].alResto && resto < 0)
            resto = col;
        else
            otras += columnWidth(col);
    }
    if (resto < 0) return;
    const int ancho =
        std::max(horizontalHeader()->sectionSizeHint(resto), viewport()->width() - otras);
    if (ancho != columnWidth(resto)) setColumnWidth(resto, ancho);
}

// The width at which the column shows `texto` and its title whole: the text inside the cell's
// margins and grid line, the title as the header draws it.
int Grilla::anchoNecesario(int col, const QString& texto) const {
    const int margen = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    const int grilla = showGrid() ? 1 : 0;
    // Measured as the cell lays its text out, to the next whole pixel.
    const int linea = int(std::ceil(QFontMetricsF(font()).horizontalAdvance(texto)));
    int ancho = texto.isEmpty() ? 0 : linea + 2 * margen + grilla;
    if (modelo_->columnas[col].casilla)
        ancho = std::max(ancho, style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this) +
                                    2 * margen + grilla);
    const bool oculta = horizontalHeader()->isSectionHidden(col);
    if (!oculta) ancho = std::max(ancho, horizontalHeader()->sectionSizeHint(col));
    return ancho;
}

// The width the column needs for its rows from `desdeFila` on. Shaping every cell's text
// would cost more than reading the rows: only the longest texts by characters are measured.
int Grilla::anchoContenido(int col, int desdeFila) const {
    constexpr int kMedidos = 20;
    std::vector<std::pair<qsizetype, int>> largos;  // length, row
    largos.reserve(std::size_t(std::max(0, cantidadFilas() - desdeFila)));
    for (int f = desdeFila; f < cantidadFilas(); ++f) largos.emplace_back(texto(f, col).size(), f);
    if (largos.size() > std::size_t(kMedidos)) {
        std::nth_element(largos.begin(), largos.begin() + kMedidos, largos.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });
        largos.resize(kMedidos);
    }
    const QFontMetricsF medidas(font());
    QString masAncho;
    qreal maximo = -1;
    for (const auto& [largo, f] : largos) {
        const QString t = texto(f, col);
        const qreal ancho = medidas.horizontalAdvance(t);
        if (ancho > maximo) {
            maximo = ancho;
            masAncho = t;
        }
    }
    return maximo < 0 ? 0 : anchoNecesario(col, masAncho);
}

// Widens the columns that follow their content to the rows from `desdeFila` on.
void Grilla::ajustarAlContenido(int desdeFila) {
    for (int col = 0; col < cantidadColumnas(); ++col) {
        if (!modelo_->columnas[col].alContenido) continue;
        const int ancho = std::max(columnWidth(col), anchoContenido(col, desdeFila));
        if (ancho != columnWidth(col)) setColumnWidth(col, ancho);
    }
}

void Grilla::setColumnasFijas(int cantidad) {
    columnasFijas_ = std::max(0, cantidad);
    if (!fijas_) {
        // A second view of the same rows and selection, drawn over the first columns and
        // showing only them; the grid keeps the focus, the editing and the keys.
        fijas_ = new VistaFijas(this);
        fijas_->setObjectName(QStringLiteral("ColumnasFijas"));
        fijas_->setModel(modelo_);
        fijas_->setSelectionModel(selectionModel());
        fijas_->setFocusPolicy(Qt::NoFocus);
        fijas_->setEditTriggers(NoEditTriggers);
        fijas_->setFrameShape(QFrame::NoFrame);
        fijas_->setWordWrap(false);
        fijas_->setSelectionMode(selectionMode());
        fijas_->verticalHeader()->hide();
        fijas_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        fijas_->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
        fijas_->horizontalHeader()->setHighlightSections(false);
        fijas_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        fijas_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        fijas_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        fijas_->setVerticalScrollMode(verticalScrollMode());
        connect(horizontalHeader(), &QHeaderView::sectionResized, this,
                [this](int col, int, int ancho) {
                    if (col >= columnasFijas_) return;
                    fijas_->setColumnWidth(col, ancho);
                    ubicarFijas();
                });
        connect(verticalScrollBar(), &QAbstractSlider::valueChanged, fijas_->verticalScrollBar(),
                &QAbstractSlider::setValue);
        connect(fijas_->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(),
                &QAbstractSlider::setValue);
        // A click there is a click on the grid: it takes the focus and tells the form.
        connect(fijas_, &QAbstractItemView::pressed, this,
                [this] { setFocus(Qt::MouseFocusReason); });
        connect(fijas_, &QAbstractItemView::clicked, this, [this] { emit clic(); });
        connect(fijas_, &QAbstractItemView::doubleClicked, this, [this] { emit dobleClic(); });
        viewport()->stackUnder(fijas_);
    }
    fijas_->setSelectionBehavior(selectionBehavior());
    setHorizontalScrollMode(ScrollPerPixel);
    for (int col = 0; col < cantidadColumnas(); ++col) {
        fijas_->setColumnHidden(col, col >= columnasFijas_ || isColumnHidden(col));
        if (col < columnasFijas_) fijas_->setColumnWidth(col, columnWidth(col));
    }
    ubicarFijas();
}

int Grilla::anchoParaColumnas() const {
    return horizontalHeader()->length() + 2 * frameWidth() +
           style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
}

int Grilla::anchoFijas() const {
    int ancho = 0;
    for (int col = 0; col < std::min(columnasFijas_, cantidadColumnas()); ++col)
        if (!isColumnHidden(col)) ancho += columnWidth(col);
    return ancho;
}

void Grilla::ubicarFijas() {
    if (!fijas_) return;
    const int ancho = std::min(anchoFijas(), viewport()->width());
    fijas_->setVisible(ancho > 0 && columnasFijas_ > 0);
    fijas_->setGeometry(viewport()->x(), horizontalHeader()->y(), ancho,
                        horizontalHeader()->height() + viewport()->height());
    fijas_->horizontalHeader()->setFixedHeight(horizontalHeader()->height());
}

void Grilla::scrollTo(const QModelIndex& index, ScrollHint hint) {
    if (!fijas_ || columnasFijas_ == 0 || !index.isValid()) {
        QTableView::scrollTo(index, hint);
        return;
    }
    // A fixed column is always in view: only the rows scroll to it. Any other cell is brought
    // out from under the fixed columns.
    const int lateral = horizontalScrollBar()->value();
    QTableView::scrollTo(index, hint);
    if (index.column() < columnasFijas_) {
        horizontalScrollBar()->setValue(lateral);
        return;
    }
    const int izquierda = visualRect(index).left();
    const int ancho = anchoFijas();
    if (izquierda < ancho)
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - (ancho - izquierda));
}

void Grilla::updateGeometries() {
    if (OcultaConSuPagina(this)) {
        geometriasPendientes_ = true;
        return;
    }
    geometriasPendientes_ = false;
    QTableView::updateGeometries();
    ajustarResto();
    ubicarFijas();
}

void Grilla::showEvent(QShowEvent* event) {
    QTableView::showEvent(event);
    if (geometriasPendientes_) updateGeometries();
}

void Grilla::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    ajustarResto();
    ubicarFijas();
}

// --- rows ------------------------------------------------------------------------------------

void Grilla::agregarFila(const QStringList& celdas) {
    QStringList fila = celdas;
    modelo_->ajustarFila(fila);
    modelo_->filas.push_back(std::move(fila));
    programarSincronizacion();
}

void Grilla::agregarFilas(const QList<QStringList>& filas) {
    modelo_->filas.reserve(modelo_->filas.size() + filas.size());
    for (QStringList fila : filas) {
        modelo_->ajustarFila(fila);
        modelo_->filas.push_back(std::move(fila));
    }
    programarSincronizacion();
}

bool Grilla::quitarFila(int fila) {
    sincronizar();
    if (fila < 0 || fila >= cantidadFilas()) return false;
    ++porCodigo_;
    const int actual = filaActual();
    const int col = columnaActual();
    quitarPrevia();
    modelo_->beginRemoveRows({}, fila, fila);
    modelo_->filas.erase(modelo_->filas.begin() + fila);
    --modelo_->avisadas;
    modelo_->endRemoveRows();
    // The row that took the removed one's place becomes current, or the new last row.
    if (actual == fila && cantidadFilas() > 0) {
        setFilaActual(std::min(fila, cantidadFilas() - 1));
        if (col >= 0) setColumnaActual(col);
    }
    --porCodigo_;
    return true;
}

bool Grilla::quitarFilaActual() {
    return quitarFila(filaActual());
}

void Grilla::quitarTodas() {
    ++porCodigo_;
    modelo_->beginResetModel();
    modelo_->filaPrevia = -1;
    modelo_->previa.clear();
    modelo_->filas.clear();
    modelo_->avisadas = 0;
    modelo_->endResetModel();
    --porCodigo_;
}

int Grilla::cantidadFilas() const {
    return int(modelo_->filas.size());
}

void Grilla::programarSincronizacion() {
    if (sincronizacionProgramada_) return;
    sincronizacionProgramada_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            sincronizacionProgramada_ = false;
            sincronizar();
        },
        Qt::QueuedConnection);
}

void Grilla::sincronizar() const {
    auto* self = const_cast<Grilla*>(this);
    GrillaModelo& m = *modelo_;
    const int total = int(m.filas.size());
    if (m.avisadas >= total) return;
    ++self->porCodigo_;
    const int desde = m.avisadas;
    m.beginInsertRows({}, m.avisadas, total - 1);
    m.avisadas = total;
    m.endInsertRows();
    self->ajustarAlContenido(desde);
    if (!currentIndex().isValid()) {
        int col = 0;
        while (col < cantidadColumnas() - 1 && isColumnHidden(col)) ++col;
        if (cantidadColumnas() > 0) self->setFilaColumna(0, col);
    }
    --self->porCodigo_;
}

void Grilla::setFilaColumna(int fila, int col) {
    ++porCodigo_;
    QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::ClearAndSelect;
    if (selectionBehavior() == SelectRows) flags |= QItemSelectionModel::Rows;
    selectionModel()->setCurrentIndex(modelo_->index(fila, col), flags);
    --porCodigo_;
}

// --- position --------------------------------------------------------------------------------

void Grilla::primeraFila() {
    sincronizar();
    if (cantidadFilas() > 0) setFilaActual(0);
}

bool Grilla::siguienteFila() {
    sincronizar();
    const int f = filaActual();
    if (f < 0 || f + 1 >= cantidadFilas()) return false;
    setFilaActual(f + 1);
    return true;
}

int Grilla::filaActual() const {
    sincronizar();
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() : -1;
}

void Grilla::setFilaActual(int fila) {
    sincronizar();
    if (fila < 0 || fila >= cantidadFilas() || cantidadColumnas() == 0) return;
    const int col = columnaActual();
    setFilaColumna(fila, col >= 0 ? col : 0);
}

int Grilla::columnaActual() const {
    sincronizar();
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.column() : -1;
}

void Grilla::setColumnaActual(int col) {
    sincronizar();
    const int fila = filaActual();
    if (fila < 0 || col < 0 || col >= cantidadColumnas()) return;
    setFilaColumna(fila, col);
}

// --- cells -----------------------------------------------------------------------------------

QString Grilla::valor(int col) const {
    return valor(filaActual(), col);
}

void Grilla::setValor(int col, const QString& valor) {
    setValor(filaActual(), col, valor);
}

QString Grilla::texto(int col) const {
    return texto(filaActual(), col);
}

QString Grilla::valor(int fila, int col) const {
    if (fila < 0 || fila >= cantidadFilas() || col < 0 || col >= cantidadColumnas()) return {};
    if (pendiente_ && pendiente_->fila == fila && pendiente_->col == col) return pendiente_->valor;
    if (delegado_->editando(fila, col)) return delegado_->texto();
    return modelo_->filas[fila][col];
}

QString Grilla::texto(int fila, int col) const {
    if (fila < 0 || fila >= cantidadFilas() || col < 0 || col >= cantidadColumnas()) return {};
    const bool enEdicion = (pendiente_ && pendiente_->fila == fila && pendiente_->col == col) ||
                           delegado_->editando(fila, col);
    if (enEdicion) return valor(fila, col);
    return GrillaModelo::textoMostrado(modelo_->columnas[col], modelo_->mostrado(fila, col));
}

void Grilla::setValor(int fila, int col, const QString& valor) {
    sincronizar();
    if (fila < 0 || fila >= cantidadFilas() || col < 0 || col >= cantidadColumnas()) return;
    if (pendiente_ && pendiente_->fila == fila && pendiente_->col == col) {
        // Written by a before-update handler: this is what the cell keeps, taken or refused.
        pendiente_->valor = valor;
        pendiente_->escrito = true;
        delegado_->ponerTexto(valor);
        return;
    }
    const QString antes = this->valor(fila, col);
    if (delegado_->editando(fila, col)) delegado_->ponerTexto(valor);
    escribir(fila, col, valor);
    if (antes != valor) emit celdaCambiada(fila, col);
}

bool Grilla::editando() const {
    return delegado_->editor_ != nullptr;
}

void Grilla::mostrarPrevia(int fila, const QList<std::pair<int, QString>>& celdas) {
    sincronizar();
    const QModelIndex abierta = delegado_->indice_;
    if (!delegado_->editor_ || !abierta.isValid() || abierta.row() != fila) return;
    if (modelo_->filaPrevia != fila) quitarPrevia();
    modelo_->filaPrevia = fila;
    int primera = cantidadColumnas(), ultima = -1;
    for (const auto& [col, valor] : celdas) {
        if (col < 0 || col >= cantidadColumnas() || col == abierta.column()) continue;
        auto& previas = modelo_->previa;
        auto i = std::find_if(previas.begin(), previas.end(),
                              [col](const auto& p) { return p.first == col; });
        if (i == previas.end()) {
            previas.emplace_back(col, QString());
            i = previas.end() - 1;
        } else if (i->second == valor && !i->second.isNull()) {
            continue;
        }
        i->second = valor;
        primera = std::min(primera, col);
        ultima = std::max(ultima, col);
    }
    avisarCambio(fila, primera, ultima, abierta.column());
}

void Grilla::quitarPrevia() {
    const int fila = modelo_->filaPrevia;
    if (fila < 0) return;
    int primera = cantidadColumnas(), ultima = -1;
    for (const auto& [col, texto] : modelo_->previa) {
        primera = std::min(primera, col);
        ultima = std::max(ultima, col);
    }
    modelo_->filaPrevia = -1;
    modelo_->previa.clear();
    if (fila >= modelo_->avisadas || ultima < 0) return;
    const QModelIndex abierta = delegado_->indice_;
    avisarCambio(fila, primera, ultima, abierta.isValid() ? abierta.column() : -1);
}

// One notice for the cells of a row that changed, around the cell being edited: a notice on
// it would write its stored value over what is being typed.
void Grilla::avisarCambio(int fila, int primera, int ultima, int abierta) {
    if (ultima < primera) return;
    const auto avisar = [this, fila](int desde, int hasta) {
        if (desde <= hasta)
            emit modelo_->dataChanged(modelo_->index(fila, desde), modelo_->index(fila, hasta),
                                      {Qt::DisplayRole});
    };
    if (abierta < primera || abierta > ultima) return avisar(primera, ultima);
    avisar(primera, abierta - 1);
    avisar(abierta + 1, ultima);
}

int Grilla::filaPendiente() const {
    return pendiente_ ? pendiente_->fila : filaActual();
}

bool Grilla::confirmarEdicion() {
    QPointer<QLineEdit> editor = delegado_->editor_;
    if (!editor) return true;
    rechazado_ = false;
    emit delegado_->commitData(editor);
    const bool tomado = !rechazado_;
    if (editor) emit delegado_->closeEditor(editor, QAbstractItemDelegate::NoHint);
    return tomado;
}

void Grilla::mantenerEdicion() {
    mantener_ = editando();
}

// Back into a refused cell, unless the user has already gone on (another edit was taken or
// refused since, or a cell is open).
void Grilla::reabrir(int fila, int col, int confirmacion) {
    if (confirmacion != confirmaciones_ || editando() || !isVisible()) return;
    if (fila >= cantidadFilas() || col >= cantidadColumnas()) return;
    if (modelo_->columnas[col].casilla) return;  // a check box has no editing to go back to
    setFilaColumna(fila, col);
    setFocus(Qt::OtherFocusReason);
    edit(modelo_->index(fila, col));
}

void Grilla::escribir(int fila, int col, const QString& valor) {
    QString& celda = modelo_->filas[fila][col];
    if (celda == valor) return;
    celda = valor;
    if (fila < modelo_->avisadas) {
        const QModelIndex i = modelo_->index(fila, col);
        emit modelo_->dataChanged(i, i);
        if (modelo_->columnas[col].alContenido)
            setColumnWidth(col, std::max(columnWidth(col), anchoNecesario(col, texto(fila, col))));
    }
}

void Grilla::confirmar(int fila, int col, const QString& nuevo, const QString& visto) {
    // A commit already under way: focus moves caused by its own message boxes end here.
    if (pendiente_ || fila < 0 || fila >= cantidadFilas()) return;
    const QString anterior = modelo_->filas[fila][col];
    if (nuevo == anterior) return;

    Pendiente p{fila, col, nuevo, false};
    pendiente_ = &p;
    bool cancelar = false;
    QPointer<QWidget> focoAntes = window()->focusWidget();
    emit antesDeActualizarColumna(col, anterior, cancelar);
    pendiente_ = nullptr;
    // The window's focus widget, not the application's: a message box of the rule may still
    // hold the application's focus while the rule has sent the form's elsewhere.
    QWidget* focoDespues = window()->focusWidget();
    const bool enviadoAfuera = focoDespues && focoDespues != focoAntes && !contiene(focoDespues);
    const int confirmacion = ++confirmaciones_;
    ultimaRechazada_ = cancelar;
    if (cancelar && !porSalida_ && !enviadoAfuera) {
        QMetaObject::invokeMethod(
            this, [this, fila, col, confirmacion] { reabrir(fila, col, confirmacion); },
            Qt::QueuedConnection);
    }

    const QString final = cancelar && !p.escrito ? anterior : p.valor;
    rechazado_ = cancelar;
    escribir(fila, col, final);
    if (final != visto) emit celdaCambiada(fila, col);
    if (!cancelar) emit despuesDeActualizarColumna(col);
}

void Grilla::editorCambiado() {
    if (!delegado_->indice_.isValid()) return;
    emit celdaCambiada(delegado_->indice_.row(), delegado_->indice_.column());
}

// --- events ----------------------------------------------------------------------------------

Grilla::Tecla Grilla::procesarTecla(QKeyEvent* event, QKeyEvent*& reemplazo) {
    int tecla = event->key();
    const int original = tecla;
    emit teclaAbajo(tecla, event->modifiers());
    if (tecla == 0) return Tecla::Descartar;

    bool cambio = tecla != original;
    QString texto = cambio ? textoDeTecla(tecla) : event->text();
    // A shortcut (Ctrl+V and the like) types nothing, whatever text the platform gives it.
    const auto atajo = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    const int codigo = (event->modifiers() & atajo) ? 0 : codigoDeTexto(texto);
    if (codigo != 0) {
        int c = codigo;
        emit teclaPresionada(c);
        if (c == 0) return Tecla::Descartar;
        if (c != codigo) {
            texto = QString(QChar(c));
            tecla = teclaDeCodigo(c);
            cambio = true;
        }
    }
    if (!cambio) return Tecla::Seguir;
    reemplazo = new QKeyEvent(QEvent::KeyPress, tecla, event->modifiers(), texto,
                              event->isAutoRepeat(), event->count());
    return Tecla::Reemplazar;
}

bool Grilla::event(QEvent* event) {
    if (event->type() != QEvent::KeyPress || event == teclaProcesada_)
        return QTableView::event(event);

    auto* tecla = static_cast<QKeyEvent*>(event);
    QKeyEvent* reemplazo = nullptr;
    const QEvent* antes = teclaProcesada_;
    switch (procesarTecla(tecla, reemplazo)) {
        case Tecla::Descartar:
            event->accept();
            return true;
        case Tecla::Seguir: {
            // A typed key that opens an editor is handed on to it: it is not processed twice.
            teclaProcesada_ = event;
            const bool r = QTableView::event(event);
            teclaProcesada_ = antes;
            return r;
        }
        case Tecla::Reemplazar: {
            std::unique_ptr<QKeyEvent> nuevo(reemplazo);
            teclaProcesada_ = nuevo.get();
            QPointer<Grilla> vivo(this);
            QTableView::event(nuevo.get());
            if (vivo && !nuevo->isAccepted() && parentWidget()) {
                nuevo->accept();
                QCoreApplication::sendEvent(parentWidget(), nuevo.get());
            }
            if (vivo) teclaProcesada_ = antes;
            event->accept();
            return true;
        }
    }
    return QTableView::event(event);
}

bool Grilla::esSalida(const QKeyEvent* e, bool* siguiente) {
    const bool tab = e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab;
    if (!tab || !(e->modifiers() & Qt::ControlModifier) || (e->modifiers() & Qt::AltModifier))
        return false;
    *siguiente = e->key() == Qt::Key_Tab && !(e->modifiers() & Qt::ShiftModifier);
    return true;
}

void Grilla::keyPressEvent(QKeyEvent* event) {
    bool siguiente = true;
    if (esSalida(event, &siguiente)) {
        event->accept();
        dejarGrilla(siguiente);
        return;
    }
    QTableView::keyPressEvent(event);
}

// Tab moves to the next cell while there is one; then it moves on to the next control.
bool Grilla::focusNextPrevChild(bool siguiente) {
    if (tabKeyNavigation() && moveCursor(siguiente ? MoveNext : MovePrevious, {}).isValid())
        return QTableView::focusNextPrevChild(siguiente);
    return QWidget::focusNextPrevChild(siguiente);
}

// The next cell of Tab (or the previous one of Shift+Tab) never wraps around to the other end
// of the grid: there is none past the last cell (before the first one).
QModelIndex Grilla::moveCursor(CursorAction accion, Qt::KeyboardModifiers modificadores) {
    const QModelIndex actual = currentIndex();
    const QModelIndex i = QTableView::moveCursor(accion, modificadores);
    if (!actual.isValid() || !i.isValid() || (accion != MoveNext && accion != MovePrevious))
        return i;
    const QHeaderView* columnas = horizontalHeader();
    const auto orden = [columnas](const QModelIndex& x) {
        return std::pair(x.row(), columnas->visualIndex(x.column()));
    };
    const bool avanza = orden(i) > orden(actual);
    return (accion == MoveNext) == avanza ? i : QModelIndex();
}

void Grilla::dejarGrilla(bool siguiente) {
    QWidget::focusNextPrevChild(siguiente);
}

void Grilla::currentChanged(const QModelIndex& actual, const QModelIndex& anterior) {
    QTableView::currentChanged(actual, anterior);
    if (porCodigo_ > 0 || !actual.isValid()) return;
    if (anterior.isValid() && actual.row() == anterior.row() &&
        actual.column() == anterior.column())
        return;
    emit filaColumnaCambiada(anterior.isValid() ? anterior.row() : -1,
                             anterior.isValid() ? anterior.column() : -1);
}

bool Grilla::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    if (!QTableView::edit(index, trigger, event)) return false;
    // A masked cell starts where typing goes on, not where a click landed: a digit typed past
    // the end would be lost, one typed mid-cell would garble the date. A typed key that opened
    // the cell has already gone in.
    auto* m = qobject_cast<MaskedEdit*>(delegado_->editor_.data());
    if (m && trigger != AnyKeyPressed) m->setCursorPosition(m->firstBlank());
    return true;
}

void Grilla::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    // Tab moves to the next cell without opening it; a refused value keeps the current cell
    // where it is.
    const bool siguiente = hint == QAbstractItemDelegate::EditNextItem;
    const bool anterior = hint == QAbstractItemDelegate::EditPreviousItem;
    const bool rechazado = std::exchange(rechazado_, false);
    if (siguiente || anterior) hint = QAbstractItemDelegate::NoHint;
    quitarPrevia();
    QTableView::closeEditor(editor, hint);
    if ((siguiente || anterior) && !rechazado) {
        const QModelIndex i = moveCursor(siguiente ? MoveNext : MovePrevious, Qt::NoModifier);
        if (i.isValid())
            selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect);
        else
            dejarGrilla(siguiente);  // past the last (first) cell
    }
}

bool Grilla::contiene(const QWidget* w) const {
    return w && (w == this || isAncestorOf(w));
}

void Grilla::alCambiarFoco(QWidget* anterior, QWidget* actual) {
    if (contiene(anterior) && actual && !contiene(actual) && actual->window() == window())
        emit focoPerdido();
}

}  // namespace orve
