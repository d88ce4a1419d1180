#pragma once

#include <QDialog>
#include <QPushButton>
#include <cstdint>
#include <vector>

#include "printing/SimboloPDF417.h"
#include "return_core/ListaDeclaraciones.h"

namespace orve {

class Grilla;

// The list of the selected taxpayer's monthly returns, newest period first, and the only way
// into the return form: a new advance, a new correction, the modification or the consultation
// of a stored return, its deletion and its printing. It refills itself when it opens and each
// time the return form has closed over it, the return the user was on staying current.
class frm_IBG001_Elegir : public QDialog {
    Q_OBJECT
  public:
    explicit frm_IBG001_Elegir(QWidget* parent = nullptr);

    // The return form's mode: 0 new advance, 1 new correction, 2 modify, 3 consult; the one it
    // opened in while it is open, then the one it closed in (2 once it stored the return).
    std::int16_t ModoDeclaracion = 0;

    // Refills the grid with the returns of that CUIT and sets the buttons that need a row;
    // the first row becomes current. Throws DbError (the grid is then empty).
    void CargarGrilla(const QString& cuit);
    // "N&ueva Rect." only while the taxpayer has an advance in some period.
    void HabilitarNuevaRect();
    // Runs when the list first shows and each time the return form has closed.
    void Form_Activate();

    // The return the commands act on; nullptr when the list is empty.
    const FilaDeclaracion* filaActual() const;

    Grilla* Lvlist;
    QPushButton *cmdImprimir, *CmdNuevoPeri, *cmdModificar, *cmdNuevaRet, *cmdConsultar, *cmbBorrar;
    // Handed to the print routine, which draws the payment symbol through it.
    ControlPDF417 Anx4171;

    void CmdNuevoPeri_Click();
    void cmdNuevaRet_Click();
    void cmdModificar_Click();
    void cmdConsultar_Click();
    void cmbBorrar_Click();
    void cmdImprimir_Click();

  protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

  private:
    void construir();
    // The list of the selected taxpayer, telling the user when it cannot be read.
    void refrescar();
    // Sets the mode and the opening values, loads the return form and shows it modally; then
    // the list refreshes.
    void abrirDesdeFila(std::int16_t modo, ValoresApertura (*leer)(Database&, std::int32_t));
    void abrirFormulario(std::int16_t modo, const ValoresApertura& valores,
                         const FilaDeclaracion* fila);
    void botonesConFilas(bool habilitados);
    // Makes that return's row current, where the list holds it.
    void elegir(std::int32_t idDeclaracion);

    std::vector<FilaDeclaracion> filas_;
    bool activada_ = false;
};

}  // namespace orve
