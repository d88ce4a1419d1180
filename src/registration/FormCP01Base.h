#pragma once

#include <QComboBox>
#include <QDialog>
#include <QHash>
#include <QLineEdit>
#include <QPushButton>
#include <QSize>
#include <QTabWidget>
#include <functional>
#include <optional>
#include <vector>

#include "registration/AlmacenCP01.h"
#include "registration/ReglasCP01.h"
#include "widgets/MaskedEdit.h"
#include "widgets/Vinculo.h"

class QGridLayout;

namespace orve {

class Grilla;
class LeaveChecks;
class EnterMueve;
class GrillaActividades;

// What each form's single instance keeps from one opening to the next: the two flags of the
// field rules and the size the form had when it was first created.
struct EstadoFormularioCP01 {
    bool FechaIniModificada = false;
    bool FechaCreInvalida = false;  // legal-entity form only
    std::optional<QSize> tamanoInicial;
};

// What the two CP01 registration forms share: the tabs "Inf. Complementaria", "Domicilio
// Fiscal", "Comercio" and "Actividades", the buttons, the form-wide keyboard handling, the
// field rules of the shared boxes, the save command and the size lock. Each form builds its
// own first tab, its own lists and its own differences.
class FormCP01Base : public QDialog {
    Q_OBJECT
  public:
    ~FormCP01Base() override;

    // The registration as the form shows it: the record read at the load (or a new one) with
    // every bound box and the activities grid put into it.
    cp01::RegistroCP01 registroEnPantalla() const;
    // Stores it with its activities (cp01::GuardarCP01); throws DbError.
    void GuardarCP01(Database& db);

    // The tab control and the activities grid, for the grid's own rules and for tests.
    QTabWidget* SSTab1 = nullptr;
    Grilla* SSDBGrid1 = nullptr;

    // Tests stand in for the command line: nullopt reads the real one.
    static void forzarLineaDeComandos(std::optional<bool> conArgumentos);

  protected:
    // How the two forms differ in the shared part.
    struct Variante {
        bool personaFisica = false;
        QString titulo;
        QString solapaPersona;
        QString etiquetaNumEmp;
        int largoNomFant = 50;
    };

    FormCP01Base(const Variante& variante, EstadoFormularioCP01& estado, QWidget* parent);

    // Building, in order: the first tab's page is SSTab1's page 0.
    QWidget* paginaPersona() const { return SSTab1->widget(0); }
    QLineEdit* caja(const char* nombre, int largo);
    static constexpr const char* kMascaraFecha = "99/99/9999";
    MaskedEdit* cajaMascara(const char* nombre, const char* mascara);
    QComboBox* combo(const char* nombre);
    void ubicar(QGridLayout* grilla, int fila, int columna, const QString& etiqueta, QWidget* w,
                int ancho = 1);
    // Chains the focus order (the first tab's controls then the shared ones) and installs the
    // keyboard handling and the field rules of the shared boxes.
    void completar(const QList<QWidget*>& controlesPersona);

    // Columns of the registration row, in the order the save writes them.
    using Clase = Vinculo::Clase;
    virtual std::vector<Vinculo> vinculos() const = 0;
    // The columns of the shared tabs.
    std::vector<Vinculo> vinculosComunes() const;

    // Loading.
    void llenarCombo(QComboBox* c, const QStringList& items, const QString& texto);
    // The VAT condition and both province lists, with their defaults.
    void llenarCondIvaYProvincias(Database& db);
    // The end of both loads: a stored registration and its activities, then the first tab.
    void cargarRegistroGuardado(Database& db);
    void CargarCP01(Database& db);

    // The leaving checks of the field rules (retener / devolver, widgets/Aviso.h).
    LeaveChecks& chequeos() { return *chequeos_; }
    // Enter moves on in every control but the grid; the forms add their fixed jumps.
    EnterMueve& enter() { return *enter_; }
    int solapaDe(const QWidget* w) const;
    QDate hoy() const;
    bool editando() const;

    // What the save checks read of the form (each form adds its own boxes).
    virtual cp01::DatosGuardar datosGuardar() const;
    // The legal entity's creation date, which its start of activities may not precede.
    virtual QString fechaCreacion() const { return {}; }

    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;
    void changeEvent(QEvent* evento) override;

    void Guardar_Click();
    void Cmd_Aceptar_Click();
    void cmdCopiar_Click();

    const Variante variante_;
    EstadoFormularioCP01& estado_;
    // The registration as read at the load, with its version; id 0 for a new one.
    cp01::RegistroCP01 registro_;

  public:
    // Shared controls, named as the system names them.
    QLineEdit *txtCuit, *txtIngBrut, *txtNumero, *txtAnio, *txtTomo, *txtFolio, *txtNumEmp;
    MaskedEdit *txtFechaIni, *txtFecha, *txtDiaMes;
    QComboBox *cbCondIva, *cbPcia1, *cbPcia;
    QLineEdit *txtDomFisc1, *txtNumDomFisc, *txtMonoBlock1, *txtPTA1, *txtPiso, *txtDto1,
        *txtOficina1, *txtCaracTel1, *txtNumTel1, *txtCodPost1, *txtLocalidad1, *TxtCorreoElect1;
    QLineEdit *txtNomFant, *txtComN, *txtDomFisc2, *txtNumDomCom, *txtMonoBlock2, *txtPTA2,
        *txtPiso2, *txtDto2, *txtOficina2, *txtCaracTel2, *txtNumTel2, *txtCodPost2, *txtLocalidad2;
    QPushButton *cmdCopiar, *cmdAgreAct, *cmdBorrAct, *Guardar, *Cmd_Aceptar, *Com_Help;

  private:
    void construirSolapas();
    void construirInfComplementaria(QWidget* pagina);
    void construirDomicilioFiscal(QWidget* pagina);
    void construirComercio(QWidget* pagina);
    void construirActividades(QWidget* pagina);
    void instalarReglasComunes();
    bool manejarTecla(QWidget* control, QKeyEvent* evento);
    bool moverFoco(QWidget* actual, bool siguiente);
    void aplicarBloqueoTamano();
    static bool lineaDeComandos();

    LeaveChecks* chequeos_ = nullptr;
    EnterMueve* enter_ = nullptr;
    GrillaActividades* actividades_ = nullptr;
    QList<QWidget*> ordenFoco_;
    bool reenviando_ = false;
    static std::optional<bool> lineaDeComandosForzada_;
};

}  // namespace orve
