#pragma once

// The activities tab of both CP01 forms: the grid `SSDBGrid1` with the taxpayer's registered
// activities and its buttons `cmdAgreAct` ("&Agregar Actividad") and `cmdBorrAct`
// ("&Borrar Actividad").
//
// Public API (used by Frm_CP01_Fisica and Frm_CP01_Juridica):
//
//   // The form creates the widgets and hands them over; GrillaActividades names them, sets the
//   // captions and the six columns, and connects every handler. It does not own the widgets.
//   auto* act = new GrillaActividades(grilla, cmdAgreAct, cmdBorrAct, txtFechaIni,
//                                     GrillaActividades::kFisica /* or kJuridica */, this);
//
//   act->CargarActividades(db, cuit);   // replaces the rows with the stored ones, by code
//   act->filas();   // the rows as the save reads them (its check: ValidarFilasActividades)
//   { Transaction t(db); ...GuardarCP01...; act->GuardarActividades(db, cuit); t.commit(); }
//       // deletes the CUIT's rows and inserts one per grid row; throws DbError, opens no
//       // transaction of its own
//
//   act->cmdAgreAct_Click(); act->cmdBorrAct_Click();   // also reached by the buttons
//
// Rules that need no widget are plain functions below (ReglasCeldaActividad,
// SiguienteCeldaEnter, ValidarFilasActividades); the storage is AlmacenCP01's (LeerActividades,
// EscribirActividades).

#include <QDate>
#include <QObject>
#include <QString>
#include <vector>

#include "domain/Aviso.h"
#include "registration/AlmacenCP01.h"

class QPushButton;

namespace orve {

class Database;
class Grilla;
class MaskedEdit;

namespace actividades {

// Columns of the grid, by index.
enum Columna : int {
    kActividad = 0,
    kDenominacion = 1,
    kUnidades = 2,
    kFechaInicio = 3,
    kFechaCese = 4,
    kExento = 5,
};

// The add button stops at this many rows.
inline constexpr int kMaxFilas = 10;
inline constexpr int kDiasMaximosDesdeHoy = 60;
inline constexpr qint64 kUnidadesMaximas = 100000;

}  // namespace actividades

// The edit of one cell about to be taken: the edited column and the row's values with the new
// value already in its place; `fechaIniActividades` is the text of the form's txtFechaIni.
struct EdicionActividad {
    int columna = 0;
    QString unidades;
    QString fechaInicio;
    QString fechaCese;
    QString fechaIniActividades;
    QDate hoy;
};

// The verdict of the cell rules: the messages to show in order (critical icon, no title);
// `volver` refuses the new value, and `foco` is "txtFechaIni" when the user is then sent to the
// start of activities, on its tab.
Resultado ReglasCeldaActividad(const EdicionActividad& e);

// A date cell holding nothing but the mask's placeholders and separators is an emptied cell.
QString NormalizarFechaCelda(const QString& texto);

// Enter in the grid: the cell it moves to. The column steps right; past "Fecha Cese" it goes to
// "Denominación" of the next row (of the same row on the last one).
struct Celda {
    int fila = 0;
    int columna = 0;
    bool operator==(const Celda&) const = default;
};
Celda SiguienteCeldaEnter(Celda actual, int cantidadFilas);

// The save check of the grid: the first row whose start date is empty or not a valid date
// (`fila` names it), then a grid with no rows (kSinFila). The form adds its tab.
Resultado ValidarFilasActividades(const std::vector<FilaActividad>& filas);

class GrillaActividades : public QObject {
    Q_OBJECT
  public:
    // The value the picker's FormOrigen receives for each form.
    static constexpr short kFisica = 0;
    static constexpr short kJuridica = 1;

    GrillaActividades(Grilla* SSDBGrid1, QPushButton* cmdAgreAct, QPushButton* cmdBorrAct,
                      MaskedEdit* txtFechaIni, short formOrigen, QObject* parent = nullptr);

    // Fills the grid with the CUIT's stored activities (the grid is emptied first).
    void CargarActividades(Database& db, const QString& cuit);
    // Fills the grid with these rows (the grid is emptied first).
    void ponerFilas(const std::vector<FilaActividad>& filas);
    // Rewrites the CUIT's stored activities with the grid's rows; see EscribirActividades.
    void GuardarActividades(Database& db, const QString& cuit) const;
    std::vector<FilaActividad> filas() const;

    void cmdAgreAct_Click();
    void cmdBorrAct_Click();

  private:
    void SSDBGrid1_BeforeColUpdate(int columna, const QString& valorAnterior, bool& cancelar);
    void SSDBGrid1_KeyPress(int& codigo);

    Grilla* grilla_;
    MaskedEdit* txtFechaIni_;
    short formOrigen_;
    bool ultimaRechazada_ = false;
};

}  // namespace orve
