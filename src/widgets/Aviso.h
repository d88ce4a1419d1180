#pragma once

// How a form shows what a rule says (domain/Aviso.h) and hands it to the leaving checks:
//
//   retener(chequeos, txtAnio, [this] { return ChequearAnio(txtAnio->text()); });
//   devolver(chequeos, txtFecha, [this] { return ChequearFecha(txtFecha->text()); });
//   mostrarAviso(Error(QStringLiteral("Debe ingresar una fecha válida")));
//
// - retener: a holding check (LeaveChecks::holding) from a rule; the rule's message is shown
//   and the focus stays in the box.
// - devolver: a returning check (LeaveChecks::returning) from a rule; every message is shown
//   in order, and on `volver` the focus goes back into the box, on its tab.
// - mostrarResultado: the one way a form shows a verdict: every message in order, then, when
//   it sends the user back, the tab, the grid row and the control it names, found by name
//   under the form and focused on its tab.
// They show boxes through Dialogs.

#include <functional>
#include <optional>

#include "domain/Aviso.h"

class QWidget;

namespace orve {

class LeaveChecks;

// The message box of an aviso, with its OK button.
void mostrarAviso(const Aviso& aviso);

// Shows a verdict over `form` (see above). `seleccionarSolapa` selects a tab by index; without
// it the first tab widget under the form is used. Returns r.ok().
using SeleccionarSolapa = std::function<void(int)>;
bool mostrarResultado(const Resultado& r, QWidget* form,
                      const SeleccionarSolapa& seleccionarSolapa = {});

using ReglaRetener = std::function<std::optional<Aviso>()>;
using ReglaDevolver = std::function<Resultado()>;
void retener(LeaveChecks& chequeos, QWidget* caja, ReglaRetener regla);
void devolver(LeaveChecks& chequeos, QWidget* caja, ReglaDevolver regla);

}  // namespace orve
