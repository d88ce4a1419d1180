#pragma once

// ModifAct, the activity picker ("Actividades"): lists the nomenclature, narrows it on every
// change of the search box and appends the chosen activity (code, description) as a new row of
// the calling CP01 form's activities grid.
//
// Public API:
//   ModifAct& picker = ModifAct::instancia();    // one application-wide instance
//   picker.FormOrigen = GrillaActividades::kFisica;   // 0 natural person, 1 legal entity
//   picker.mostrar(grillaDestino);                // modal; returns when it closes
// GrillaActividades::cmdAgreAct_Click does exactly this, so the forms need not call it.
//
// The queries behind the list are plain functions: CargarNomenclaFilas (all, by code) and
// BuscarNomenclaFilas (code prefix when the text reads as a number, else description
// substring, case-insensitive; every character typed is literal).

#include <QDialog>
#include <QSize>
#include <QString>
#include <QStringList>

class QLabel;
class QLineEdit;
class QPushButton;
class QGroupBox;

namespace orve {

class Database;
class DbError;
class Grilla;

// Rows {Codigo, Actividad, ALICUOTA} of the whole nomenclature, ordered by code.
QList<QStringList> CargarNomenclaFilas(Database& db);
// Rows matching the search text: codes beginning with it when it reads as a number, ordered by
// code; otherwise descriptions containing it anywhere, ordered by description.
QList<QStringList> BuscarNomenclaFilas(Database& db, const QString& texto);
// Blanks aside, a number: digits with an optional sign, decimal separator and exponent.
bool LeeComoNumero(const QString& texto);
// True when some row of the grid holds exactly `codigo` in column 0 (moves its current row).
bool ExisteActividad(const QString& codigo, Grilla& grilla);

class ModifAct : public QDialog {
    Q_OBJECT
  public:
    static constexpr int kContextoAyuda = 1000;

    static ModifAct& instancia();

    // Which form called: 0 Frm_CP01_Fisica, otherwise Frm_CP01_Juridica. Set before every opening.
    short FormOrigen = 0;

    // Shows the picker modally over the calling form's grid, starting from the whole list.
    int mostrar(Grilla* destino);

    void CargarNomencla();
    void Command1_Click();
    void Command2_Click();
    void Command9_Click();
    void Com_Help_Click(int index);
    void MiActividad_Change();

    QPushButton* Com_Help(int index) const { return index == 0 ? comHelp_ : nullptr; }

    // The width and height taken when the dialog was created; the size lock returns to them.
    QSize tamanoInicial() const { return {AnchoInicial, AltoInicial}; }
    // Whether the size lock applies (a non-empty command line); tests may switch it.
    void setBloquearTamano(bool bloquear) { bloquearTamano_ = bloquear; }

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    explicit ModifAct(QWidget* parent = nullptr);
    void construir();
    void conectar();
    void aplicarBloqueoTamano();
    void llenar(const QList<QStringList>& filas);
    void nomenclaIlegible(const std::exception& e);

    QGroupBox* Frame1_;
    QLabel* Label1_;
    QLineEdit* MiActividad_;
    Grilla* Lvlist_;
    QPushButton* Command1_;
    QPushButton* Command2_;
    QPushButton* Command9_;
    QPushButton* comHelp_;

    Grilla* destino_ = nullptr;
    int AnchoInicial = 0;
    int AltoInicial = 0;
    bool bloquearTamano_ = false;
};

}  // namespace orve
