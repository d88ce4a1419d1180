#pragma once

#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "db/SesionServidor.h"
#include "domain/Aviso.h"
#include "printing/SimboloPDF417.h"
#include "return_core/Declaracion.h"
#include "return_core/EdicionDeclaracion.h"
#include "return_core/ListaDeclaraciones.h"
#include "widgets/MaskedEdit.h"

namespace orve {

class EnlaceIBG001;
class EnterMueve;
class LiquidacionIBG001;
class PagoIBG001;
class SaldoIBG001;
class Grilla;
class LeaveChecks;

// The IBG001 return form: one monthly return created, corrected, modified or consulted. The
// return list makes it, opens it with an Apertura (the mode and the ids it read) and shows it
// modally. The form opens showing its header only; the confirmation shows the tabs, fills the
// activity grid and, for a new return, stores its provisional row, which leaving the form
// without a save removes again. The form is the window (header, opening, confirmation, the
// enabled states, leaving, saving); the layout is built in ConstruccionIBG001.cpp and each tab
// has its controller (LiquidacionIBG001, SaldoIBG001, PagoIBG001) over the shared model.
class frmIBG001 : public QDialog {
    Q_OBJECT
  public:
    explicit frmIBG001(QWidget* parent = nullptr);
    ~frmIBG001() override;

    // The list's row the form opens on (modes 1 to 3): its Zup_ID and CP01_ID.
    struct FilaLista {
        std::int32_t idDeclaracion = 0;
        std::int32_t idCP01 = 0;
    };
    // How the form opens: the mode (0 new advance, 1 new correction, 2 modify, 3 consult), the
    // taxpayer's registration, the ids the list read for that mode and the list's row.
    struct Apertura {
        std::int16_t modo = ibg001::kNuevoAnticipo;
        std::int32_t idCP01 = 0;
        ValoresApertura ids;
        FilaLista fila;
    };
    // The opening, with the type of filing the mode implies. False when the form cannot be
    // shown (the user has been told why); a provisional row it stored is then removed.
    bool Form_Load(const Apertura& apertura);

    // Chooses the type of filing ("Anticipo" 0, "Rectificativa" 1) and runs the combo's
    // handler, also when the index does not change.
    void SeleccionarTipoTramite(int indice);

    // The ids the opening set; IdDeclaracion follows the provisional row and the saves.
    std::int32_t IdCP01 = 0;
    std::int32_t IdDeclaracion = 0;
    std::int32_t IdDeclaracionBase = 0;
    std::int32_t IdDeclaracionDatos = 0;
    std::int32_t IdDeclaracionImportes = 0;
    std::int16_t NumEmpleados = 0;  // stored with the return; nothing assigns it
    // The mode (the model's): the opening's, 2 (modify) once the return is saved. The list reads
    // it after the form has closed.
    std::int16_t ModoDeclaracion() const { return std::int16_t(modelo_.modo()); }

    // Form-level state.
    bool Grabado = false;
    // The header confirmed (by the user, or by the opening of a stored return).
    bool Confirmado = false;
    // The model's dirty flag.
    bool HuboCambios() const { return modelo_.huboCambios(); }

    // The PDF417 control printing draws the payment symbol through.
    ControlPDF417 Anx4171;

    // Procedures other parts of the form call.
    void CargarContribuyente(std::int64_t idCmd);
    bool DatosCabeceraCompletos() const;
    // The header confirmation; false when it could not be completed (the user has been told).
    bool cmdConfirmar_Click();
    // Every enabled state of the form's controls, from the opening mode, the confirmation, the
    // operation and the payment method; run after each of them changes.
    void HabilitarControles();
    void MarcarCambios() { modelo_.marcarCambios(); }
    // The closing rules; false keeps the form open.
    bool Form_QueryUnload();
    void cmdUtilidades_Click();

    // The calculator the form starts: `calculadora` beside the executable in the build tree;
    // installed, the first desktop calculator found at Debian's paths, or none (empty).
    static QString RutaCalculadora();

  protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

  public:
    // The return being edited, which every box is drawn from; a value set here is redrawn.
    const ibg001::EdicionDeclaracion& modelo() const { return modelo_; }
    ibg001::EdicionDeclaracion& modelo() { return modelo_; }

    // The recalculation of "Recalcular" (also run after every change that moves the balance).
    void cmdRecalcular_Click();
    // "&Grabar" (cmdAceptar, and cmdAceptar1 of the balance tab).
    void cmdAceptar_Click();

  public slots:
    // A rejection does nothing: "&Salir", the close box and Esc leave the form, through the
    // closing rules.
    void reject() override {}

  private:
    // The widgets are the form's own: the tab controllers get those of their tab at
    // construction, and the link that draws the model is the only other class that reaches them.
    friend class EnlaceIBG001;

    // Control arrays by index (txtdato has no element 15).
    QLineEdit* txtdato(int i) const { return txtdato_.at(std::size_t(i)); }
    QLineEdit* txtDato1(int i) const { return txtDato1_.at(std::size_t(i)); }
    QRadioButton* Option1(int i) const { return Option1_.at(std::size_t(i)); }

    // Header.
    QLineEdit *txtApelNom, *txtNumEmp, *txtCuit, *txtNroInsc;
    QGroupBox* FrameOperacion;
    QComboBox* cbTipoTram;
    MaskedEdit *txtPeriodo, *txtFechaVto;
    QPushButton* cmdConfirmar;
    QTabWidget* SSTab1;
    // Tab 0 "Liquidación de impuesto".
    Grilla* SSDBGrid1;
    QLineEdit *txtTotIngeGrav, *txtTotalImp, *txtBoniImpCalc, *txtTotalIngrNGrav, *txtMinComp,
        *txtBonMin, *txtTotalExt;
    // Tab 1 "Determinación del saldo del impuesto a ingresar".
    QPushButton *cmdRetenciones, *cmdPercepciones, *cmdAceptar1;
    // Tab 2 "Determinación del importe a ingresar".
    MaskedEdit* txtfecha1;
    QPushButton* cmdRecalcular;
    QGroupBox* FrameFormaPago;
    QRadioButton *Option4, *Option5;
    QLineEdit* txtImpDep;
    QPushButton* cmdAceptar;
    // Bottom row.
    QWidget* FilaInferior;
    QPushButton *cmdUtilidades, *cmdBorrar, *Cmd_Aceptar;

    void construir();
    QWidget* construirCabecera();
    void construirLiquidacion(QWidget* pagina);
    void construirSaldo(QWidget* pagina);
    void construirImporte(QWidget* pagina);
    QWidget* construirFilaInferior();
    void conectar();
    void conectarCabecera();
    void mostrarSolapas(bool visibles);

    // Opening and confirmation steps that the return core serves.
    bool CargarDeclaracion(std::int32_t idDeclaracion, std::int32_t idCP01);
    // The boxes, the options and the grid to and from the return's data.
    void escribirDatos(const ibg001::Declaracion& d);
    // The return as the model holds it.
    ibg001::Declaracion leerDatos() const { return modelo_.declaracion(); }
    void elegirOperacion(int operacion);
    bool GrabarProvisoria();
    bool EliminarProvisoria();

    // Header boxes: keys and leaving checks.
    bool teclaPeriodo(QKeyEvent* e);
    bool teclaFechaVto(QKeyEvent* e);
    void chequearAlSalir(QWidget* caja, std::function<Resultado()> regla);
    Resultado chequearPeriodo();
    Resultado chequearFechaVto();
    void cbTipoTram_Click();

    void Option1_Click(int indice);
    int operacionElegida() const;
    // The first tab of the chosen operation, selected by the form.
    void mostrarSolapaDeOperacion();
    void enfocarPrimeraEntrada();
    void bloquearParaConsulta();

    // Tabs selected by the form itself (opening, its checks) do not recalculate: the opening
    // shows a stored return as it was stored.
    void seleccionarSolapa(int solapa);

    // A tab chosen by the user.
    void RecalcularPorSolapa();

    // The opening mode as the core takes it.
    ibg001::ModoDeclaracion modo() const { return ibg001::ModoDeclaracion(modelo_.modo()); }

    bool Grabar();

    std::array<QLineEdit*, 20> txtdato_{};
    std::array<QLineEdit*, 6> txtDato1_{};
    std::array<QRadioButton*, 3> Option1_{};
    ibg001::EdicionDeclaracion modelo_;
    LeaveChecks* chequeos_ = nullptr;
    EnterMueve* enter_ = nullptr;
    // The boxes bound to the model, and the controllers of the three tabs (children of the form,
    // deleted first by its destructor).
    std::unique_ptr<EnlaceIBG001> enlace_;
    LiquidacionIBG001* liquidacion_ = nullptr;
    SaldoIBG001* saldo_ = nullptr;
    PagoIBG001* pago_ = nullptr;
    // The mode the form was opened in: what the header and the consult view follow (a save
    // changes the model's mode, not them).
    std::int16_t modoApertura_ = ibg001::kNuevoAnticipo;
    // The provisional row this form stored, removed by its own id when the form is left
    // without a save.
    std::optional<std::int32_t> idProvisoria_;
    // On a server, a new advance's taxpayer and period, held from its confirmation while the
    // form is open, so two desks never build the same advance.
    Tenencia tenidaNueva_;
    bool cerrando_ = false;
    bool seleccionPropia_ = false;
    // Boxes that mark the return as changed at every key, and select their text when clicked.
    QList<QObject*> cajasQueMarcan_;
};

}  // namespace orve
