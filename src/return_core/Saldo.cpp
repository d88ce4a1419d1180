/*
 * Sums the balance columns and derives the resulting balance, the XAR subtotal less the
 * taxpayer's. That balance is then set into two columns by the printing rules or the screen rules.
 */
#include "return_core/Saldo.h"

namespace orve {

Importe SubtotalColumna(const ColumnaBalance& c) {
    Importe suma;
    for (const auto* fila : {&c.impuesto, &c.bonificacion, &c.retenciones, &c.percepciones,
                             &c.saldoAnterior, &c.otros})
        suma += fila->value_or(Importe());
    return suma;
}

Importe SubtotalContribuyente(const ColumnasBalance& balance) {
    return SubtotalColumna(balance.contribuyente);
}

Importe SaldoResultante(const ColumnasBalance& balance) {
    if (!balance.subtotalXar) return Importe();
    return *balance.subtotalXar - SubtotalContribuyente(balance);
}

bool EsSaldoAFavorXar(const Importe& saldoResultante) {
    // The test is made after rounding to whole units, so a balance of 0,4 is not in favour of XAR.
    return saldoResultante.redondear(0, Redondeo::MitadAPar) > Importe();
}

ColumnasSaldoResultante CalcularColumnasSaldo(const ColumnasBalance& balance, ReglasSaldo reglas) {
    const Importe saldo = SaldoResultante(balance);
    switch (reglas) {
        case ReglasSaldo::Impresion:
            if (!balance.subtotalXar) return {};
            // With a balance of 0,4, printing gives −0,4 and zero, while the screen gives zero and
            // 0,4.
            if (EsSaldoAFavorXar(saldo)) return {Importe(), saldo};
            return {-saldo, Importe()};
        case ReglasSaldo::Pantalla:
            if (!balance.subtotalXar) return {Importe(), std::nullopt};
            if (saldo > Importe()) return {Importe(), saldo};
            return {-saldo, Importe()};
    }
    return {};
}

}  // namespace orve
