#pragma once

#include "domain/Aviso.h"
#include "return_core/Declaracion.h"

// The checks "&Grabar" runs before the return is stored, in their fixed order.
namespace orve::ibg001 {

// The most activity lines a return holds.
inline constexpr int kMaxActividades = 10;

// The verdict: the first check that fails (its message, the tab to select first, the control to
// put the focus in), or a pass. The checks read the lines, the dates as read, the operation, the
// boxes as typed (d.tecleado: the totals and balance boxes 1 to 10) and the payment method with
// its cheque.
Resultado ChequearGrabar(const Declaracion& d);

}  // namespace orve::ibg001
