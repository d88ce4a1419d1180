#pragma once

#include "registration/FormCP01Base.h"

namespace orve {

// The CP01 registration of a legal entity (CUIT prefix 30 and above).
class Frm_CP01_Juridica : public FormCP01Base {
    Q_OBJECT
  public:
    explicit Frm_CP01_Juridica(QWidget* parent = nullptr);

    // The single instance's state, kept from one opening to the next.
    static EstadoFormularioCP01& estado();

    QComboBox* cbNatJurid;
    MaskedEdit* txtFecCre;

  protected:
    std::vector<Vinculo> vinculos() const override;
    cp01::DatosGuardar datosGuardar() const override;
    QString fechaCreacion() const override { return txtFecCre->text(); }

  private:
    void construirPersonasJuridicas();
    void instalarReglas();
    void Form_Load();
    void CargarNatJuridica(Database& db);
};

}  // namespace orve
