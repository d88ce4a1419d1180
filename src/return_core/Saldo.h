#pragma once

#include <optional>

#include "domain/Importe.h"

namespace orve {

// The balance of a return's tax against what the taxpayer has already paid or suffered: two
// columns of six rows (the taxpayer's and the agency's), their subtotals and the resulting
// balance. The return form computes it from its boxes and the printed return from the stored
// row; each passes plain amounts, nullopt for an empty box or a Null column.

// One column of the balance table.
struct ColumnaBalance {
    std::optional<Importe> impuesto;       // period tax (Zup_Ant_contr / Zup_ant_XAR)
    std::optional<Importe> bonificacion;   // period bonus (Zup_Bon_Cont / Zup_Bon_XAR)
    std::optional<Importe> retenciones;    // withholdings (Zup_Retenciones / _qiv)
    std::optional<Importe> percepciones;   // perceptions (Zup_Percepciones / _qiv)
    std::optional<Importe> saldoAnterior;  // credit from the previous advance (Zup_Saldo_Contrib)
    std::optional<Importe> otros;          // other payments on account (Zup_Otros / _qiv)
};

// The amounts the resulting balance is drawn from: the taxpayer's column and the agency's
// subtotal (Zup_SubTotal_QIV; nullopt in a payment-only return, which has no balance).
struct ColumnasBalance {
    ColumnaBalance contribuyente;
    std::optional<Importe> subtotalXar;
};

// The sum of a column's six rows, an empty row counting as 0.
Importe SubtotalColumna(const ColumnaBalance& columna);
// The taxpayer's subtotal: SubtotalColumna of the taxpayer's column.
Importe SubtotalContribuyente(const ColumnasBalance& balance);
// The agency subtotal minus the taxpayer subtotal; 0 when there is no agency subtotal.
Importe SaldoResultante(const ColumnasBalance& balance);
// Whether the printed return puts a resulting balance in the agency's column: more than 0.50,
// decided by rounding to a whole number with halves to even and testing for more than zero.
bool EsSaldoAFavorXar(const Importe& saldoResultante);

// The two columns of the resulting balance (SALDO RESULTANTE, the "Totales" row).
struct ColumnasSaldoResultante {
    std::optional<Importe> aFavorContribuyente;  // box 12; the printed txttotal1
    std::optional<Importe> aFavorXar;            // box 19; the printed txtTotal
};

// Which rules place the resulting balance.
enum class ReglasSaldo {
    // The printed return: without an agency subtotal both columns are empty; a balance over
    // 0.50 (EsSaldoAFavorXar) goes to the agency's column, anything else to the taxpayer's as
    // minus the balance (so a balance of 0.50 shows as -0.50).
    Impresion,
    // The return form: a balance over 0 goes to the agency's column, otherwise its opposite to
    // the taxpayer's; neither is negative. Without an agency subtotal the taxpayer's column is 0
    // and the agency's is nullopt: the form leaves that box as it is.
    Pantalla,
};

ColumnasSaldoResultante CalcularColumnasSaldo(const ColumnasBalance& balance, ReglasSaldo reglas);

}  // namespace orve
