#pragma once

#include <QDate>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "domain/Importe.h"
#include "monthly_return/core/CodigosFormulario.h"

// One monthly return as the return form holds it: what the load puts into the boxes and what
// the save reads from them. Every value is the number or text a box or cell holds; an empty
// box or cell is nullopt (the save stores Null for it), never a formatted text.
namespace orve::ibg001 {

// Option4 / Option5 (stored as Zup_FormaPago).
enum FormaPago : int {
    kEfectivo = 0,
    kCheque = 1,
};

// cbTipoTram (stored as Zup_Tramite): its list index is the code.
enum Tramite : int {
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
    bool operator==(const FilaActividad&) const = default;
};

struct DatosDeclaracion {
    // Header
    QString cuit;                             // txtCuit
    int tramite = kAnticipo;                  // cbTipoTram
    QString periodo;                          // txtPeriodo, "yyyymm"
    std::optional<QDate> fechaVto;            // txtFechaVto
    int operacion = kDeclaracionJuradaYPago;  // Option1
    std::int64_t numEmpleados = 0;            // NumEmpleados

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
    int formaPago = kEfectivo;                 // Option4 / Option5
    QString chequeNro;                         // txtDato1(3)
    QString chequeBanco;                       // txtDato1(4)
    QString chequeSucursal;                    // txtDato1(5)

    // The activity grid, in its order.
    std::vector<FilaActividad> actividades;

    bool llevaDeclaracion() const { return operacion != kPago; }
    bool llevaPago() const { return operacion != kDeclaracionJurada; }
    bool operator==(const DatosDeclaracion&) const = default;
};

// The combo text of a type of filing: "Anticipo" or "Rectificativa".
QString DescripcionTramite(int tramite);

}  // namespace orve::ibg001
