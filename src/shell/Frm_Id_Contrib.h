#pragma once

#include <QDialog>
#include <QString>
#include <cstdint>

#include "widgets/LeaveChecks.h"

class QLineEdit;
class QPushButton;

namespace orve {

class Database;
class MaskedEdit;

// Adds a taxpayer to the roster (Modo 0) or modifies one (Modo 1, the taxpayer IdCmd): name,
// address, phone, CUIT (fixed once added) and an access key kept only as a hash.
class Frm_Id_Contrib : public QDialog {
  public:
    explicit Frm_Id_Contrib(QWidget* parent = nullptr);

    // Set before the dialog is shown.
    int Modo = 0;            // 0 add, 1 modify
    std::int64_t IdCmd = 0;  // the CMD_ID to modify

    // The boxes Text1(0), Text1(1), Text1(2) and Text1(4); there is no element 3.
    QLineEdit* Text1(int indice) const;
    MaskedEdit* txtCuit;
    QPushButton* Cmd_Aceptar;
    QPushButton* Cmd_Cancelar;

    static inline const QString kMascaraCuit = QStringLiteral("99-99999999-9");

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void construir();
    void conectar();
    void Form_Activate();
    void Cmd_Aceptar_Click();
    void Cmd_Cancelar_Click();
    bool txtCuit_Validate();
    bool claveConfirmada(const QString& clave);
    bool ExisteCuit(Database& db, const QString& cuit);

    QLineEdit* text1_[5] = {};
    // The taxpayer's version as Form_Activate read it: a modification names it.
    std::int64_t versionLeida_ = 0;
    LeaveChecks chequeos_{this};
    bool activado_ = false;
};

// What the main window runs for "Alta" (modo 0) and "Modificación" (modo 1, the taxpayer
// idCmd): shows the dialog modally until it closes.
void MostrarIdContribuyente(QWidget* parent, int modo, std::int64_t idCmd = 0);

}  // namespace orve
