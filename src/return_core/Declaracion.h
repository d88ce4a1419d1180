#pragma once

#include <QDate>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "domain/Importe.h"
#include "return_core/Campo.h"
#include "return_core/CodigosFormulario.h"
#include "return_core/Saldo.h"

// One monthly return: what the load puts into the form's boxes, what the save checks and the
// save read from them, and what printing reads of a stored return. Every value is the number
// or text a box or cell holds, or its stored column; an empty box or a Null column is nullopt
// (the save stores Null for it), never a formatted text.
namespace orve::ibg001 {

// Option4 / Option5 (stored as Zup_FormaPago).
enum FormaPago : int {
    kSinFormaPago = -1,  // a stored row whose column is Null: a return without payment
    kEfectivo = 0,
    kCheque = 1,
};

// cbTipoTram (stored as Zup_Tramite): its list index is the code.
enum Tramite : int {
    kSinTramite = -1,  // a stored row whose column is Null (the program always writes one)
    kAnticipo = 0,
    kRectificativa = 1,
};

// The number of activity lines every stored return has: the grid's lines, then fillers.
inline constexpr int kLineasDeclaracion = 10;

// The balance boxes txtdato(0) to txtdato(19); there is no box 15.
inline constexpr int kCajasSaldo = 20;
// The balance boxes that hold counts (whole numbers) rather than amounts.
inline constexpr bool EsCantidad(int caja) {
    return caja == 3 || caja == 6 || caja == 9;
}

// One line of the activity grid SSDBGrid1, columns 0 to 8.
struct FilaActividad {
    QString codigo;                             // 0 "CodActividad"
    QString actividad;                          // 1 "Actividad"
    std::optional<std::int64_t> unidades;       // 2 "Unidades"
    std::optional<Importe> alicuota;            // 3 "Alic.", in percent
    std::optional<Importe> baseImponible;       // 4 "Base Imp."
    std::optional<ImporteExacto> impuesto;      // 5 "Impuesto", held exact (rate × base ÷ 100)
    std::optional<Importe> bonificacion;        // 6 "Bonif."
    std::optional<ImporteExacto> impuestoNeto;  // 7 "Imp. Neto", held exact
    bool exento = false;                        // 8 "Exento"
    // A stored line also has its row id, the code the printed detail sorts by ("ZZZZZZZ" for
    // the fillers) and may have a Null code: the lines of a payment-only return hold nothing.
    std::int64_t id = 0;                 // ZupAct_ID
    std::optional<QString> codigoOrden;  // ZupAct_Codigo_t
    bool sinCodigo = false;              // ZupAct_Codigo is Null
    bool operator==(const FilaActividad&) const = default;
};

// The boxes the save checks judge as typed: a text that is not a number under the user's
// regional settings is refused, although the count takes its leading number. Only the return
// being edited fills them; a stored return has none.
struct TextosCajas {
    Campo totalGravado;                        // txtTotIngeGrav
    Campo totalNoGravado;                      // txtTotalIngrNGrav
    Campo totalExento;                         // txtTotalExt
    Campo minimoComputable;                    // txtMinComp
    Campo bonifMinimo;                         // txtBonMin
    std::array<Campo, kCajasSaldo> txtdato{};  // txtdato(i)
    bool operator==(const TextosCajas&) const = default;
};

struct Declaracion {
    // The stored row, its registration and taxpayer: read from the store (printing takes the
    // taxpayer from here); a return not saved yet has none.
    std::int64_t idDeclaracion = 0;         // Zup_ID
    std::int64_t idCP01 = 0;                // CP01_ID
    QString numComp;                        // Zup_NumComp (voucher number)
    std::optional<std::int64_t> orden;      // Zup_Orden: a correction's sequence in its period
    std::int64_t version = 0;               // Zup_Version: what a save of it names
    QString contribuyente;                  // CMD_Contribuyente
    std::optional<QString> nroInscripcion;  // CP01_IngBrut

    // Header
    QString cuit;                                   // txtCuit (Zup_CUIT, with hyphens)
    Tramite tramite = kAnticipo;                    // cbTipoTram
    QString anio;                                   // txtPeriodo "yyyymm": "yyyy" (Zup_Año)
    QString mes;                                    // and "mm" (Zup_Mes)
    std::optional<QDate> fechaVto;                  // txtFechaVto
    Operacion operacion = kDeclaracionJuradaYPago;  // Option1
    std::int64_t numEmpleados = 0;                  // NumEmpleados

    // Declared totals, tab "Liquidación de impuesto"
    std::optional<Importe> totalGravado;      // txtTotIngeGrav
    std::optional<Importe> totalNoGravado;    // txtTotalIngrNGrav
    std::optional<Importe> totalExento;       // txtTotalExt
    std::optional<Importe> totalImpuesto;     // txtTotalImp
    std::optional<Importe> minimoComputable;  // txtMinComp
    std::optional<Importe> bonifImpuesto;     // txtBoniImpCalc
    std::optional<Importe> bonifMinimo;       // txtBonMin

    // Balance, tab "Determinación del saldo del impuesto a ingresar": txtdato[i] is box i.
    std::array<std::optional<Importe>, kCajasSaldo> txtdato;

    // Payment, tab "Determinación del importe a ingresar"
    std::optional<QDate> fechaPago;            // txtfecha1
    std::optional<Importe> capital;            // txtDato1(0) "Capital a Cancelar"
    std::optional<Importe> interes;            // txtDato1(1) "Interes por Mora"
    std::optional<Importe> totalDepositar;     // txtDato1(2) "Total a depositar"
    std::optional<Importe> importeDepositado;  // txtImpDep "Importe a Depositar"
    FormaPago formaPago = kEfectivo;           // Option4 / Option5
    QString chequeNro;                         // txtDato1(3)
    QString chequeBanco;                       // txtDato1(4)
    QString chequeSucursal;                    // txtDato1(5)

    // The activity grid, in its order; a stored return's lines in their stored order.
    std::vector<FilaActividad> actividades;

    // The boxes as typed, for the save checks.
    TextosCajas tecleado;

    bool llevaDeclaracion() const { return operacion != kPago; }
    bool llevaPago() const { return operacion != kDeclaracionJurada; }
    // The period as txtPeriodo shows it, "yyyymm".
    QString periodo() const { return anio + mes; }
    // The amounts the resulting balance is computed from.
    ColumnasBalance balance() const;
    bool operator==(const Declaracion&) const = default;
};

// The combo text of a type of filing: "Anticipo" or "Rectificativa".
QString DescripcionTramite(int tramite);

}  // namespace orve::ibg001
