#pragma once

// Grilla: the one editable grid of the program, filled by code row by row.
//
// Columns (ColumnaGrilla: titulo, tipo, visible, bloqueada, casilla, mascara, formato, ancho in
// twips, alineacion, largoMaximo, muestra, alContenido):
//   setColumnas({...}); setColumna(i, c); columna(i); cantidadColumnas();
//   setTituloColumna(i, t); setColumnaVisible(i, b); setColumnaBloqueada(i, b);
//   setAnchoColumna(i, twips); setBloqueada(b) locks every cell; setSeleccionPorFila(b).
//   A column is as wide as its ancho, its title and its muestra (the longest text it shows)
//   need, in the grid's font (a check-box column: its title and its box); an alContenido column
//   widens further to every text it is given.
//   An alResto column takes the width the others leave in view, so every other column is seen
//   without scrolling sideways; its texts are elided, each whole in its cell's tool tip.
//   setColumnasFijas(n): the first n columns stay in view while the others scroll sideways.
//   anchoParaColumnas(): the width at which every shown column is in view beside a vertical
//   scroll bar (a form gives it to the grid as its least width where all must be seen).
//   A plain text is shown without its trailing blanks (valor keeps them).
// Rows (values are texts, one per column, in column order):
//   agregarFila({"a", "b", "c"}); agregarFilas({{"a", "b"}, ...}) (fast: 10,000 rows in a few
//   ms); quitarTodas(). Each cell is taken as given, so a stored text holding a tab or any
//   other character never shifts the cells after it;
//   (appended rows reach QTableView's own API - model(), visualRect() - at the next pass of
//   the event loop or the next call of this class; use this class's calls to read the grid)
//   quitarFila(i) / quitarFilaActual() -> false when there is no such row; cantidadFilas().
// Position: primeraFila(); siguienteFila() -> false at the last row (stays there);
//   filaActual() (-1 when there is none; 0 right after rows reach an empty grid);
//   setFilaActual(i); columnaActual(); setColumnaActual(c). Moves made by code emit nothing.
// Cells of the current row: valor(c) / setValor(c, v), texto(c) / setTexto(c, t);
//   valor(fila, c) / setValor(fila, c, v) for any row.
//   mostrarPrevia(fila, {{c, v}, ...}): while a cell of row fila is being edited, other cells of
//   that row show v (formatted as their column) without storing it: valor still reads the
//   stored text, and the preview goes when the edit ends, taken, refused or dropped with Esc.
//   valor is the stored text; texto is the shown text ("##,##0.00" columns formatted in the
//   user's separators, check-box columns "1" or "0"). While a cell is being edited both read
//   the text in its editor (an untouched masked cell reads ""). setTexto writes like setValor.
//   Check-box cells hold "1"/"0"; "" and "0" show unchecked.
// Keyboard: Tab / Shift+Tab walk the cells row by row; Tab on the last cell (Shift+Tab on the
//   first) leaves the grid for the next (previous) control of the window's focus order, as
//   Ctrl+Tab (Ctrl+Shift+Tab) does from any cell: the grid never traps the keyboard.
// Editing: editando(); a typed key, F2, a double click or a click on the current cell opens
//   the cell. The edit is taken on Enter (the cell stays current), Tab / Shift+Tab (the next /
//   previous cell becomes current, not opened; past the last or the first cell the grid is
//   left), Ctrl+Tab / Ctrl+Shift+Tab (the grid is left), a click elsewhere, the focus leaving
//   the grid, or code moving the current cell. A refused value keeps the focus in its cell.
//   Esc drops it. Message boxes do not end it.
//   confirmarEdicion() takes an open cell's edit as Enter does, for a command about to act
//   (LeaveChecks does it before a mnemonic's or a command's action): false when the value was
//   refused; true when it was taken or no cell is open.
//   mantenerEdicion(): the focus about to leave the open cell (a command leaving the form, see
//   LeaveChecks::formExit) neither takes nor drops its edit: the cell stays open, unfocused,
//   until confirmarEdicion() or the user comes back to it.
//   A refused value (see antesDeActualizarColumna) sends the user back into its cell, opened for
//   editing with the focus, once the event that took it is over; unless the handler gave the
//   focus to another control, the edit was taken because the focus left the grid, or the cell
//   is a check box. A click on another control of the window whose press took the edit and
//   had it refused does not reach that control (a command button does not act).
//   A masked cell opens with its cursor at the first position still to type (the start when
//   none is left), and a click into it keeps the cursor there until a key is typed, wherever
//   the click landed.
// Signals (direct connections; reference arguments may be changed by the handler):
//   antesDeActualizarColumna(col, valorAnterior, cancelar&): a new value is about to be taken;
//       valor(col) reads the new value; filaPendiente() is its row (a move of the current cell
//       may already have made another row current). cancelar = true refuses it: the cell gets back
//       its old value, unless the handler wrote the cell (setValor) during the event, which then
//       stays. The current cell stays on the refused cell. Not emitted when the value did not
//       change.
//   despuesDeActualizarColumna(col): a new value was taken.
//   celdaCambiada(fila, col): a cell's content changed: at each edit typed in the cell, when
//       code writes a different value, and when a refused value is put back. Not on filling.
//   clic(), dobleClic(); filaColumnaCambiada(filaAnterior, columnaAnterior): the user moved
//       the current cell (keyboard or mouse).
//   teclaAbajo(tecla&, modificadores): a key went down in the grid or its editor; tecla is a
//       Qt::Key and may be changed (Key_Return -> Key_Tab) or set to 0 to drop the key.
//   teclaPresionada(codigo&): the key types a character (printable, 8 backspace or 13 Enter;
//       never Tab or Esc, nor a key held with Ctrl, Alt or Meta); codigo is its Unicode code,
//       may be changed or set to 0 to drop it.
//   focoPerdido(): the focus left the grid for another control of its window.
//   editorCreado(col, editor): a cell editor was just made for column col, before it takes
//       any key; the form adds its own rules to it (FiltroNumerico's key filter, which also
//       rules pastes). Filters installed here see a key after the grid's own key events.

#include <QLineEdit>
#include <QStringList>
#include <QTableView>

namespace orve {

enum class TipoDato { Texto, Entero, Numero, Booleano };

struct ColumnaGrilla {
    QString titulo{};
    TipoDato tipo = TipoDato::Texto;  // Entero cells take only an optional sign and digits
    bool visible = true;
    bool bloqueada = false;
    bool casilla = false;  // a check box over "1"/"0"
    QString mascara{};     // Qt input mask with 9 for a digit: "99/99/9999"
    QString formato{};     // "##,##0.00": the shown text of a number; empty: as stored
    int ancho = 0;         // twips; 0 keeps the default
    Qt::Alignment alineacion = Qt::AlignLeft | Qt::AlignVCenter;
    // Most characters typed in a cell; 0 no limit. A longer value the program wrote into the
    // cell is shown and kept whole.
    int largoMaximo = 0;
    QString muestra{};         // the longest text the column shows whole
    bool alContenido = false;  // widens to the longest text it holds
    // Takes the width the other columns leave in view (never less than its title): its text is
    // elided where it does not fit, and the whole text is the cell's tool tip.
    bool alResto = false;
};

class GrillaModelo;
class GrillaDelegado;

class Grilla : public QTableView {
    Q_OBJECT
  public:
    explicit Grilla(QWidget* parent = nullptr);
    ~Grilla() override;

    void setColumnas(const QList<ColumnaGrilla>& columnas);
    void setColumna(int col, const ColumnaGrilla& columna);
    ColumnaGrilla columna(int col) const;
    int cantidadColumnas() const;
    void setTituloColumna(int col, const QString& titulo);
    void setColumnaVisible(int col, bool visible);
    void setColumnaBloqueada(int col, bool bloqueada);
    void setAnchoColumna(int col, int twips);
    void setBloqueada(bool bloqueada);
    bool bloqueada() const;
    void setSeleccionPorFila(bool porFila);
    void setColumnasFijas(int cantidad);
    int columnasFijas() const { return columnasFijas_; }
    int anchoParaColumnas() const;

    void agregarFila(const QStringList& celdas);
    void agregarFilas(const QList<QStringList>& filas);
    bool quitarFila(int fila);
    bool quitarFilaActual();
    void quitarTodas();
    int cantidadFilas() const;

    void primeraFila();
    bool siguienteFila();
    int filaActual() const;
    void setFilaActual(int fila);
    int columnaActual() const;
    void setColumnaActual(int col);

    QString valor(int col) const;
    void setValor(int col, const QString& valor);
    QString texto(int col) const;
    void setTexto(int col, const QString& texto) { setValor(col, texto); }
    QString valor(int fila, int col) const;
    void setValor(int fila, int col, const QString& valor);
    QString texto(int fila, int col) const;
    bool editando() const;
    void mostrarPrevia(int fila, const QList<std::pair<int, QString>>& celdas);
    bool confirmarEdicion();
    void mantenerEdicion();
    int filaPendiente() const;
    using QTableView::edit;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

  signals:
    void antesDeActualizarColumna(int columna, const QString& valorAnterior, bool& cancelar);
    void despuesDeActualizarColumna(int columna);
    void celdaCambiada(int fila, int columna);
    void clic();
    void dobleClic();
    void filaColumnaCambiada(int filaAnterior, int columnaAnterior);
    void teclaAbajo(int& tecla, Qt::KeyboardModifiers modificadores);
    void teclaPresionada(int& codigo);
    void focoPerdido();
    void editorCreado(int columna, QLineEdit* editor);

  protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool siguiente) override;
    QModelIndex moveCursor(CursorAction accion, Qt::KeyboardModifiers modificadores) override;
    void currentChanged(const QModelIndex& actual, const QModelIndex& anterior) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void updateGeometries() override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    friend class GrillaModelo;
    friend class GrillaDelegado;

    struct Pendiente;
    enum class Tecla { Seguir, Descartar, Reemplazar };

    // Lets the view know of rows appended since the last call; cheap when there are none.
    void sincronizar() const;
    void programarSincronizacion();
    void setFilaColumna(int fila, int col);
    void escribir(int fila, int col, const QString& valor);
    void confirmar(int fila, int col, const QString& nuevo, const QString& visto);
    Tecla procesarTecla(QKeyEvent* event, QKeyEvent*& reemplazo);
    void editorCambiado();
    void quitarPrevia();
    void avisarCambio(int fila, int primera, int ultima, int abierta);
    void aplicarColumna(int col);
    void ajustarResto();
    int anchoNecesario(int col, const QString& texto) const;
    int anchoContenido(int col, int desdeFila) const;
    void ajustarAlContenido(int desdeFila);
    int anchoFijas() const;
    void ubicarFijas();
    void alCambiarFoco(QWidget* anterior, QWidget* actual);
    // Gives the focus to the next (previous) control of the window's focus order.
    void dejarGrilla(bool siguiente);
    // Ctrl+Tab and Ctrl+Shift+Tab.
    static bool esSalida(const QKeyEvent* e, bool* siguiente);
    void reabrir(int fila, int col, int confirmacion);
    bool contiene(const QWidget* w) const;

    GrillaModelo* modelo_;
    GrillaDelegado* delegado_;
    Pendiente* pendiente_ = nullptr;  // the value being taken, during antesDeActualizarColumna
    bool sincronizacionProgramada_ = false;
    int porCodigo_ = 0;  // > 0 while an operation of this class moves the current cell
    bool rechazado_ = false;
    bool porSalida_ = false;        // the edit being taken is the focus leaving the grid
    bool mantener_ = false;         // the focus about to leave keeps the open cell as it is
    int confirmaciones_ = 0;        // edits taken or refused so far
    bool ultimaRechazada_ = false;  // the last of them was refused
    const QEvent* teclaProcesada_ = nullptr;
    QTableView* fijas_ = nullptr;        // drawn over the first columns, which do not scroll
    bool geometriasPendientes_ = false;  // laid out once shown again (see updateGeometries)
    int columnasFijas_ = 0;
};

}  // namespace orve
