#pragma once

// Vinculo: a form's controls bound to the columns of its row, for the load and for the save.
//
//   using C = Vinculo::Clase;
//   const std::vector<Vinculo> v = {
//       {col::CP01_IngBrut, txtIngBrut, C::Texto},
//       {col::CP01_RegPubCom_CondIVA, cbCondIva, C::Combo},
//       {col::CP01_NumEmp, txtNumEmp, C::Numero},
//       {col::CP01_Activ_FhInicio, txtFechaIni, C::Fecha},
//   };
//   cargarVinculos(v, [&](const char* c) { return registro.valor(c); });   // row -> controls
//   const ValoresFila valores = valoresVinculos(v);   // controls -> (column, value), in order
//
// What each class binds:
//   Texto        a QLineEdit; loaded whole as stored (PonerTexto: the box's length limits only
//                typing), saved as it reads ("" when empty).
//   Combo        a QComboBox; loaded with ponerTextoCombo, saved as the text it shows.
//   Numero       a QLineEdit holding a whole number; saved as an integer, only when the box is
//                filled: an emptied box leaves the column as it is (Null in a new row).
//   Fecha        a MaskedEdit "99/99/9999"; the column holds "yyyy-mm-dd". Loaded without its
//                mask, which comes back keeping the text at the next focus; saved only when the
//                box reads as a date.
//   DiaMes       a MaskedEdit whose text is stored as it reads, placeholders included.
//   SoloGuardar  saved from the control's text, never loaded.
// Loading a Null column empties the control, or leaves it as the form's load set it when
// `nuloConservaElControl` is true. An integer column is loaded as its decimal text.
//
//   QString textoDeControl(const QWidget* w);   // what a bound control reads as (masked boxes
//                                                // with their placeholders, combos their text)
//   void ponerTextoCombo(QComboBox* c, const QString& texto);
// Shows `texto` in the combo box; when the list holds it, that item becomes the current one,
// so the arrow keys move on from the stored value. A text missing from the list leaves no item
// current, and an editable box still shows it.

#include <QString>
#include <functional>
#include <utility>
#include <vector>

#include "domain/Valor.h"

class QComboBox;
class QWidget;

namespace orve {

struct Vinculo {
    enum class Clase { Texto, Combo, Numero, Fecha, DiaMes, SoloGuardar };
    const char* columna;
    QWidget* control;
    Clase clase;
};

void cargarVinculos(const std::vector<Vinculo>& vinculos,
                    const std::function<Valor(const char* columna)>& valorDe,
                    bool nuloConservaElControl = false);
ValoresFila valoresVinculos(const std::vector<Vinculo>& vinculos);

QString textoDeControl(const QWidget* w);
void ponerTextoCombo(QComboBox* c, const QString& texto);

}  // namespace orve
