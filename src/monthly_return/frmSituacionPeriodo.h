#pragma once

#include <QDialog>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "return_core/SituacionPeriodo.h"

class QChartView;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QStandardItemModel;

namespace orve {

class LeaveChecks;
class ModeloSituacion;
class VistaSituacion;

// The period at a glance: one row per taxpayer who had to file the period typed in "aaaamm",
// with where it stands and its returns' figures; a state filter, sorting by any column (a
// title's click, or "Ordenar por" from the keyboard), the totals of the rows shown under their
// columns, the rows shown exported to CSV, from a row (Enter or a double click) that taxpayer's
// return list, and on a second page ("Gráfico", Ctrl+Tab) a chart of the chosen taxpayer's tax
// and amount to deposit over the periods up to the one shown. It only reads.
//
// Made for a 1024 x 768 screen: a row shows the name, CUIT, state, due date, "Total impuesto",
// "Total a depositar" and the overdue mark without scrolling; the name takes the width those
// leave (never under kCaracteresNombre characters), elided with the whole name as its tool
// tip; every other column is as wide as its longest value among the period's rows, whatever the
// filter shows.
class frmSituacionPeriodo : public QDialog {
    Q_OBJECT
  public:
    // `abrirDeclaraciones` opens the return list of the selected taxpayer (the main window's
    // command); without it the list is not offered.
    explicit frmSituacionPeriodo(std::function<void(QWidget*)> abrirDeclaraciones = {},
                                 QWidget* parent = nullptr);
    ~frmSituacionPeriodo() override;

    // Reads the period in the box again when it names a month; otherwise the table keeps the
    // period it shows (see RevisarPeriodo).
    void Cargar();
    // The box left (or Enter) with a text that names no month: "Período Erroneo", the box gets
    // back the period shown and keeps the focus. True when the box names the period shown.
    bool RevisarPeriodo();
    // The rows shown, in the order shown.
    std::vector<FilaSituacion> filasVisibles() const;

    QLineEdit* txtPeriodo;
    QComboBox* cboEstado;
    QComboBox* cboOrden;  // the column the rows are sorted by, as a title's click chooses
    QCheckBox* chkDescendente;
    QTabWidget* tabSituacion;  // "Tabla" and "Gráfico"
    QTableView* grdSituacion;
    // One row under the table's rows: the same columns at the same widths, scrolled sideways
    // with it whatever scrolls it.
    QTableView* grdTotales;
    QLabel* lblCantidad;
    // The current row's taxpayer: per period, its total tax and amount to deposit as its row
    // takes them, over the kPeriodosGrafico periods ending at the one shown.
    QChartView* chtPeriodos;
    QLabel* lblGrafico;  // which periods the chart covers
    QPushButton *cmdAbrir, *cmdExportar, *cmdImprimirLote, *cmdCerrar;

    static constexpr int kPeriodosGrafico = 24;
    static constexpr int kCaracteresNombre = 30;

    void cmdAbrir_Click();
    void cmdExportar_Click();
    // The chosen rows' returns, or every filed return of the period when none is chosen,
    // printed or exported in one go (ImprimirLote).
    void cmdImprimirLote_Click();

  protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

  private:
    void construir();
    void conectar();
    void ajustarColumnas();
    void actualizarTotales();
    void actualizarGrafico();
    bool volverAlElegido();
    const FilaSituacion* filaActual() const;

    std::function<void(QWidget*)> abrirDeclaraciones_;
    std::unique_ptr<LeaveChecks> chequeos_;
    ModeloSituacion* modelo_;
    VistaSituacion* vista_;
    QStandardItemModel* totales_;
    Periodo periodo_{};
    // The taxpayer of the last row chosen, chosen again when a reload or a filter left no row
    // current, so the chart follows the period typed.
    std::optional<std::int64_t> elegido_;
};

// Shows the overview modally over `parent`; the signature of the main window's command once
// the return list's command is bound.
void AbrirSituacionPeriodo(QWidget* parent, std::function<void(QWidget*)> abrirDeclaraciones);

}  // namespace orve
