#pragma once

#include "registration/FormCP01Base.h"

namespace orve {

// The CP01 registration of a natural person (CUIT prefix below 30).
class Frm_CP01_Fisica : public FormCP01Base {
    Q_OBJECT
  public:
    explicit Frm_CP01_Fisica(QWidget* parent = nullptr);

    // The single instance's state, kept from one opening to the next.
    static EstadoFormularioCP01& estado();

    QLineEdit *txtApelNombre, *txtDNI;
    MaskedEdit* txtFechaNac;
    QComboBox *cbTipoDoc, *cbSexo, *cbPais, *cbEstadoCivil;

  protected:
    std::vector<Vinculo> vinculos() const override;
    cp01::DatosGuardar datosGuardar() const override;

  private:
    void construirPersonasFisicas();
    void instalarReglas();
    void Form_Load();
};

}  // namespace orve
