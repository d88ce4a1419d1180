#pragma once

#include <QDate>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "widgets/MaskedEdit.h"
#include "withholdings/AlmacenRetenciones.h"

namespace orve {

class Grilla;
class LeaveChecks;

// The return the dialog works on, as the return form hands it over.
struct DeclaracionAbierta {
    std::int64_t idDeclaracion = 0;  // Zup_ID
    QString cuit;                    // the taxpayer's CUIT with hyphens: no agent may be it
    QString anio, mes;               // the period, "yyyy" and "mm"
    std::int64_t version = 0;        // Zup_Version as the return form read it
};

// The withholdings (or perceptions) of one return: lists them, adds one at a time from checked
// boxes, finds an agent's name and CUIT by its number, deletes one or all of them and imports
// an agent's text file.
//
//   frmRetenciones dlg(retenciones::Tipo::Retencion, {zupId, cuit, "2024", "03"}, this);
//   connect(&dlg, &frmRetenciones::PasarTotales, this, [](const retenciones::Totales& t) {
//       txtdato(6)->setText(t.textoCantidad());  // "2"
//       txtdato(7)->setText(t.textoTotal());     // "145,50"
//   });
//   dlg.exec();                                  // or read dlg.totales() afterwards
//
// At every close (its "&Salir", the close box) it hands back the number of rows and the total of
// the amounts withheld or perceived, as the grid shows them: PasarTotales, and totales(). When
// the rows could not be read, nothing is handed back (totales() is nullopt), so the return keeps
// what it had rather than a count of zero.
class frmRetenciones : public QDialog {
    Q_OBJECT
  public:
    frmRetenciones(retenciones::Tipo tipo, const DeclaracionAbierta& declaracion,
                   QWidget* parent = nullptr);
    ~frmRetenciones() override;

    retenciones::Tipo tipo() const { return tipo_; }
    // The return's version after the dialog's writes: each one names the version it builds on
    // and takes the return to the next, so the return form's own save names this one.
    std::int64_t version() const { return version_; }
    // What the last close handed back.
    std::optional<retenciones::Totales> totales() const { return totales_; }

    // Where the hidden test export writes (beside the executable unless set; tests).
    static void setRutaPrueba(const QString& ruta);
    // How long an import runs before its progress dialog shows; nullopt for the usual wait
    // (tests set 0 to see it at the first batch of lines).
    static void setEsperaProgreso(std::optional<int> ms);
    // The agent look-up the dialog calls: retenciones::BuscarAgente unless set (tests put one
    // that fails); an empty one sets it back.
    using BuscadorAgente = std::function<std::optional<retenciones::Agente>(
        Database& db, retenciones::Tipo tipo, const QString& nroAgente)>;
    static void setBuscadorAgente(BuscadorAgente buscador);

    MaskedEdit *txtFecha, *txtNroAgente, *txtCuit;
    QLineEdit *txtCBU, *txtMonto, *txtmonto1, *txtMes, *txtAnio, *txtAgente;
    QLabel *lblFactura, *Label9;
    Grilla* SSDBGrid1;
    QPushButton *cmdGuardar, *cmdBorrar, *cmdBorrarTodo, *cmdImportar, *cmdSalir, *Command1;

  signals:
    void PasarTotales(const orve::retenciones::Totales& totales);

  protected:
    void done(int resultado) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;

  private:
    void construir();
    void conectar();
    void instalarReglas();
    void CargarRegistros();
    bool GuardarRegistro();
    void LimpiarCampos();
    void cmdGuardar_Click();
    void cmdBorrar_Click();
    void cmdBorrarTodo_Click();
    void cmdImportar_Click();
    void Command1_Click();

    void buscarAgente();
    // A write of rows, refused with its message when another desk saved the return since the
    // version read; `falla` is told for any other failure. False when nothing was written.
    bool escribir(const std::function<void(Database&)>& escritura, const QString& falla);

    const retenciones::Tipo tipo_;
    const DeclaracionAbierta declaracion_;
    std::int64_t version_ = 0;
    QDate inicioActividades_;
    bool ErrorMonto = false;
    LeaveChecks* chequeos_ = nullptr;
    std::vector<retenciones::Registro> registros_;  // what the grid shows
    bool registrosLeidos_ = false;
    std::optional<retenciones::Totales> totales_;
};

}  // namespace orve
