#pragma once

#include <QDialog>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "return_core/SituacionPeriodo.h"

class QChartView;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;
class QTableView;
class QStandardItemModel;

namespace orve {

class ModeloSituacion;
class VistaSituacion;

// The period at a glance: one row per taxpayer who had to file the period typed in "aaaamm",
// with where it stands and its latest return's figures; a state filter, sorting by any column,
// the totals of the rows shown, the rows shown exported to CSV, from a row that taxpayer's
// return list, and beside the table a chart of the chosen taxpayer's tax and amount to deposit
// over the periods up to the one shown. It only reads.
class frmSituacionPeriodo : public QDialog {
    Q_OBJECT
  public:
    // `abrirDeclaraciones` opens the return list of the selected taxpayer (the main window's
    // command); without it the list is not offered.
    explicit frmSituacionPeriodo(std::function<void(QWidget*)> abrirDeclaraciones = {},
                                 QWidget* parent = nullptr);
    ~frmSituacionPeriodo() override;

    // Reads the period in the box again; an incomplete or impossible period shows no rows.
    void Cargar();
    // The rows shown, in the order shown.
    std::vector<FilaSituacion> filasVisibles() const;

    QLineEdit* txtPeriodo;
    QComboBox* cboEstado;
    QTableView* grdSituacion;
    QTableView* grdTotales;  // one row under the table, its columns aligned with it
    QLabel* lblCantidad;
    QSplitter* splSituacion;  // the table and its totals, beside the chart
    // The current row's taxpayer: per period, the total tax and the amount to deposit of its
    // latest filed return, over the kPeriodosGrafico periods ending at the one shown.
    QChartView* chtPeriodos;
    QPushButton *cmdAbrir, *cmdExportar, *cmdImprimirLote, *cmdCerrar;

    static constexpr int kPeriodosGrafico = 24;

    void cmdAbrir_Click();
    void cmdExportar_Click();
    // The chosen rows' returns, or every filed return of the period when none is chosen,
    // printed or exported in one go (ImprimirLote).
    void cmdImprimirLote_Click();

  private:
    void construir();
    void conectar();
    void actualizarTotales();
    void actualizarGrafico();
    bool volverAlElegido();
    const FilaSituacion* filaActual() const;

    std::function<void(QWidget*)> abrirDeclaraciones_;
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
