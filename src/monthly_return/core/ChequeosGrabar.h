#pragma once

#include <QString>
#include <optional>

#include "monthly_return/core/Declaracion.h"

// The checks "&Grabar" runs before the return is stored, in their fixed order.
namespace orve::ibg001 {

// The most activity lines a return holds.
inline constexpr int kMaxActividades = 10;

// The first failed check: its message, the tab to select first (kSinSolapa for none), the
// control to put the focus in by its name ("" to leave it) and the grid row to make current
// (-1 for none).
struct FallaGrabar {
    QString mensaje;
    int solapa = -1;
    QString foco;
    int filaGrilla = -1;
    bool operator==(const FallaGrabar&) const = default;
};
// The checks read the lines, the dates as read, the operation, the boxes as typed
// (d.tecleado: the totals and balance boxes 1 to 10) and the payment method with its cheque.
std::optional<FallaGrabar> ChequearGrabar(const Declaracion& d);

}  // namespace orve::ibg001
