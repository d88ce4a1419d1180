#pragma once

#include <QDate>
#include <QObject>
#include <QString>
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "domain/Aviso.h"
#include "return_core/Campo.h"
#include "return_core/Declaracion.h"
#include "return_core/LineaActividad.h"
#include "return_core/Pago.h"
#include "return_core/SaldoPantalla.h"

// The return being edited in the return form, free of widgets and the only holder of its
// values: every box a field (its text as it shows and its reading), the activity lines with
// their exact tax, the header, the payment method with its cheque, the mode and the dirty flag,
// and the steps the form's events start (a box or cell left, the grid left, a tab chosen,
// "Recalcular"), each running the return's rules and calculations on those values and answering
// with its verdict. The form hands a box's text over once, when the user leaves it; the model
// says through its signals (cambios()) which values changed, and the form redraws only those.
namespace orve::ibg001 {

// The amount boxes of the first and the third tab (the balance boxes go by their index).
enum class Caja {
    TotIngeGrav,
    TotalIngrNGrav,
    TotalExt,
    TotalImp,
    BoniImpCalc,
    MinComp,
    BonMin,
    Capital,  // txtDato1(0)
    Interes,  // txtDato1(1)
    Total,    // txtDato1(2)
    ImpDep,
};
inline constexpr int kCantidadCajas = int(Caja::ImpDep) + 1;

// One line of the activity grid: the cells 3, 4 and 6 as fields, the tax and net held exact.
struct LineaEdicion {
    QString codigo, actividad, unidades;          // cells 0 to 2, as shown
    Campo alicuota, base, bonificacion;           // cells 3, 4 and 6
    std::optional<ImporteExacto> impuesto, neto;  // cells 5 and 7; nullopt for an empty cell
    bool exento = false;                          // cell 8
    // The text cell `columna` shows: numbers plain, in the user's decimal separator.
    QString celda(int columna) const;
};

// What changed in the return being edited, told as it happens: whoever shows it redraws that.
class CambiosEdicion : public QObject {
    Q_OBJECT
  signals:
    void cajaCambiada(orve::ibg001::Caja caja);
    void saldoCambiado(int indice);
    void fechaPagoCambiada();
    void fechaVtoCambiada();
    // A line's cells (rate, base, tax, bonus, net).
    void lineaCambiada(int fila);
    void lineaQuitada(int fila);
    // Every line anew (loaded or replaced).
    void lineasCargadas();
    // The header: period, type of filing, CUIT.
    void cabeceraCambiada();
    // The operation, the payment method or the cheque.
    void pagoCambiado();
};

// What a cell about to take a value does: the verdict (refused: the cell keeps `valor`), the
// bonus cell `bonificacion` when set.
using ResultadoEdicionCelda = ResultadoCelda;

class EdicionDeclaracion {
  public:
    EdicionDeclaracion();
    EdicionDeclaracion(EdicionDeclaracion&&) noexcept;
    EdicionDeclaracion& operator=(EdicionDeclaracion&&) noexcept;
    ~EdicionDeclaracion();

    // The signals of the changes (one object for the model's life, moves included).
    CambiosEdicion* cambios() const { return cambios_.get(); }

    // ---- the boxes as they stand ----
    const Campo& caja(Caja c) const { return cajas_[std::size_t(c)]; }
    // txtdato(i), 0 to 19 (no 15).
    const Campo& saldo(int i) const { return saldo_[std::size_t(i)]; }
    const TablaSaldo& tablaSaldo() const { return saldo_; }
    const CampoFecha& fechaPago() const { return fechaPago_; }
    const CampoFecha& fechaVto() const { return fechaVto_; }
    const std::vector<LineaEdicion>& lineas() const { return lineas_; }

    // The mode: the opening's, kModificar once the return is saved.
    int modo() const { return modo_; }
    void setModo(int modo) { modo_ = modo; }
    // The stored row's version this edit builds on: read at the opening, 0 for a provisional
    // row, one more after each write of the return, its withholdings or perceptions.
    std::int64_t versionLeida() const { return versionLeida_; }
    void setVersionLeida(std::int64_t version) { versionLeida_ = version; }
    Operacion operacion() const { return operacion_; }
    void setOperacion(Operacion o);
    // The payment amounts the user split: the capital no longer follows the balance.
    bool importeEditado() const { return importeEditado_; }
    void setImporteEditado(bool editado) { importeEditado_ = editado; }
    // The return changed since it was opened or saved (every key typed in a box counts).
    bool huboCambios() const { return huboCambios_; }
    void marcarCambios() { huboCambios_ = true; }
    void setHuboCambios(bool hubo) { huboCambios_ = hubo; }

    // The header and the cheque (texts nobody computes with).
    struct Cabecera {
        QString cuit;  // as shown (the save trims it)
        bool tramiteElegido = false;
        Tramite tramite = kAnticipo;
        QString periodo;  // "yyyymm"
        std::int64_t numEmpleados = 0;
        FormaPago formaPago = kEfectivo;
        QString chequeNro, chequeBanco, chequeSucursal;
    };
    const Cabecera& cabecera() const { return cabecera_; }
    void setCuit(const QString& cuit);
    void setTramite(Tramite tramite);
    void setPeriodo(const QString& periodo);
    void setNumEmpleados(std::int64_t n) { cabecera_.numEmpleados = n; }
    // "Efectivo" keeps the cheque aside and empties it; "Cheque" puts it back.
    void elegirFormaPago(FormaPago forma);
    // A cheque box, 0 number, 1 bank, 2 branch.
    void tomarCheque(int i, const QString& texto);
    // The stored payment method chosen, then the stored cheque's non-empty texts.
    void cargarPago(const Declaracion& d);

    // ---- texts handed over, with no rule (a box the program or the user wrote) ----
    void tomar(Caja c, const QString& texto);
    void tomarSaldo(int i, const QString& texto);
    void tomarFechaPago(const QString& texto);
    void tomarFechaVto(const QString& texto);

    // ---- loading ----
    // The stored return's values into the boxes, as the form opens it; the balance table
    // follows what was loaded into it.
    void cargar(const Declaracion& d);
    void cargarLineas(const std::vector<FilaActividad>& lineas);

    // ---- the events of the form ----
    // A plain amount box left: "" stays, a number is written "##,##0.00", anything else is
    // refused ("Debe ingresar un número", the text stays).
    Resultado salirImporte(Caja c, const QString& texto);
    // The minimum and its bonus: the number check, the 70 % rule (leaving the minimum sends the
    // focus on to the bonus: a passing verdict naming "txtBonMin") and the recalculation.
    Resultado salirMinComp(const QString& texto);
    Resultado salirBonMin(const QString& texto);
    // The earlier credit (13) and the other payments (16): the balance follows, then the
    // recalculation, then the number check.
    Resultado salirSaldo(int i, const QString& texto);
    Resultado salirCapital(const QString& texto);
    Resultado salirFechaPago(const QString& texto, const QDate& hoy);
    Resultado salirImporteDepositado(const QString& texto);
    // Enter in the amount deposited: the split, without the number check.
    void enterImporteDepositado(const QString& texto);

    // A cell of the rate, base or bonus column about to take `texto` (its old value
    // `anterior`); `exenta`: the taxpayer registered the line's activity as exempt. The line's
    // tax follows what the cell keeps.
    ResultadoEdicionCelda editarCelda(int fila, int columna, const QString& texto,
                                      const QString& anterior, bool exenta);
    // The tax and net line `fila` would have with `texto` in cell `columna` (being typed).
    ImpuestoLinea impuestoCon(int fila, int columna, const QString& texto) const;
    // The grid left: the four declared totals, then the recalculation.
    void dejarGrilla();
    // A tab chosen by the user: the totals, the balance and the recalculation.
    void cambiarSolapa();
    // "Recalcular".
    void recalcular();
    void quitarLinea(int fila);
    // The withholdings or perceptions dialog's count and total.
    void ponerRetenciones(bool retencion, const QString& cantidad, const QString& total);

    // ---- saving ----
    Declaracion declaracion() const;
    // The checks "&Grabar" runs, in their order: the first that fails, with its tab, control
    // and grid row.
    Resultado chequearGrabar() const;

  private:
    // Each value written here and told when it changes.
    void poner(Caja c, Campo valor);
    void ponerSaldo(int i, Campo valor);
    void ponerFechaPago(CampoFecha valor);
    void ponerFechaVto(CampoFecha valor);
    // The balance table after a rule rewrote it in place: each box that changed is told.
    void avisarSaldo(const TablaSaldo& antes);
    CajasPago cajasPago() const;
    void ponerPago(const CajasPago& pago);
    void ponerTotales(const std::optional<Campo>& txtdato19, const std::optional<Campo>& txtdato12);
    // The subtotals, the totals and the capital that follows them.
    void seguirTabla();
    void sumarTotales();
    void calcularSaldo();
    void calcularLinea(LineaEdicion& l);

    std::array<Campo, kCantidadCajas> cajas_{};
    TablaSaldo saldo_{};
    CampoFecha fechaPago_, fechaVto_;
    std::vector<LineaEdicion> lineas_;
    int modo_ = kNuevoAnticipo;
    std::int64_t versionLeida_ = 0;
    Operacion operacion_ = kDeclaracionJuradaYPago;
    bool importeEditado_ = false;
    bool huboCambios_ = false;
    Cabecera cabecera_;
    std::array<QString, 3> chequeAparte_;  // the cheque "Efectivo" put aside
    std::unique_ptr<CambiosEdicion> cambios_;
};

// Whether the header can be confirmed: a type of filing chosen, a due date that is a date and a
// period of digits.
bool CabeceraCompleta(bool tramiteElegido, const QString& periodo, const QString& fechaVto);

}  // namespace orve::ibg001
