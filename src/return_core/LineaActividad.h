#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "domain/Aviso.h"
#include "domain/Importe.h"
#include "return_core/Campo.h"

// One line of the return's activity grid: its tax and net tax, and the rules a rate, base or
// bonus must pass before the grid takes it. Cells count as amounts (Campo::monto: the user's
// regional reading, else the leading number, so an empty cell counts 0); the limits apply only
// to a text the regional reading accepts.
namespace orve::ibg001 {

// Highest rate accepted, in percent (20 itself is accepted).
inline constexpr Importe kAlicuotaMaxima = Importe::desdeUnidades(20 * Importe::kEscala);

// The tax and net of a line are held exact (rate × base ÷ 100 carries up to ten decimals) and
// only rounded where they are shown or stored. The grid keeps them in cells 5 and 7 as the
// exact decimal text in the user's decimal separator, without grouping and without trailing
// zeros ("35", "9,9999", "0,037032963"); ImporteExacto::leerMonto reads it back unchanged.
struct ImpuestoLinea {
    ImporteExacto impuesto;  // rate × base ÷ 100
    ImporteExacto neto;      // impuesto − bonus
    QString celdaImpuesto;   // the value cell 5 holds
    QString celdaNeto;       // the value cell 7 holds
};
ImpuestoLinea CalcularImpuestoLinea(const Campo& alicuota, const Campo& base,
                                    const Campo& bonificacion);

// Whether a bonus goes past 70 % of rate × base ÷ 100, compared exactly (70 % is accepted).
bool SuperaSetentaPorCiento(ImporteExacto bonificacion, Importe alicuota, Importe base);

// A cell of the rate (3), base (4) or bonus (6) column about to take a new value, with the
// line's cells as they stand: the edited one holding its new value.
struct CeldaEditada {
    int columna = 0;
    Campo alicuota, base, bonificacion;
    QString valorAnterior;  // the edited cell's value before this edit
    QString codigo;         // cell 0
    bool exenta = false;    // EsExenta(codigo): the taxpayer registered the activity as exempt
};

// What the grid does with it: the verdict (its messages in the order shown; a refusal keeps the
// cell from taking the new value, the focus staying in it), the text the edited cell holds
// afterwards (the new value when taken) and a text for the bonus cell when a rule rewrites it.
// Only the rate, base and bonus columns have rules: the form asks for no other.
struct ResultadoCelda {
    Resultado veredicto;
    QString valor;
    std::optional<QString> bonificacion;
};
ResultadoCelda ChequearCelda(const CeldaEditada& celda);

}  // namespace orve::ibg001
