#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "domain/Aviso.h"
#include "domain/Importe.h"
#include "return_core/Campo.h"

// The declared totals below the activity grid: the four sums over the grid's lines and the
// 70 % rule of the bonus on the minimum tax.
namespace orve::ibg001 {

// The values of the cells the sums read, of one grid line.
struct LineaSumada {
    Campo alicuota;          // cell 3
    Campo base;              // cell 4
    ImporteExacto impuesto;  // cell 5: the exact tax, or a stored amount
    Campo bonificacion;      // cell 6
};

// The four sums, each of the lines' values as held (exact), rounded once to cents; a line is
// taxed income when its rate read as an amount is above 0 and exempt income when it is 0.
struct TotalesDeclarados {
    Importe impuesto;      // SumarImpuesto -> txtTotalImp
    Importe bonificacion;  // SumarBonificacion -> txtBoniImpCalc
    Importe gravados;      // SumarIngresosGravados -> txtTotIngeGrav
    Importe exentos;       // SumarIngresosExentos -> txtTotalExt
};
TotalesDeclarados SumarTotales(const std::vector<LineaSumada>& lineas);

// The 70 % rule of the bonus on the minimum tax (txtBonMin against txtMinComp): both by their
// regional reading, compared exactly (70 % is accepted); either unreadable, an empty one
// included, and the rule does not apply.
enum class BonificacionMinimo { Admitida, Excedida, Ilegible };
BonificacionMinimo ReglaBonificacionMinimo(const Campo& minComp, const Campo& bonMin);

// What leaving txtMinComp or txtBonMin does after the box's own number check: the verdict of the
// 70 % rule and whether cmdRecalcular_Click runs. An excess on leaving the minimum passes and
// sends the focus on to txtBonMin, the box that must change; on leaving the bonus it sends the
// user back. A box the rule cannot read ends the handler: no message, no recalculation.
struct SalidaMinimo {
    Resultado veredicto;
    bool recalcular = false;
};
SalidaMinimo AlSalirMinComp(const Campo& minComp, const Campo& bonMin);
SalidaMinimo AlSalirBonMin(const Campo& minComp, const Campo& bonMin);

}  // namespace orve::ibg001
