#pragma once

#include "domain/Aviso.h"

// Codes the return form's calculations and checks are driven by.
namespace orve::ibg001 {

// Option1: what the return carries (stored as Zup_operacion).
enum Operacion : int {
    kSinOperacion = -1,  // a stored row whose column is Null (the program always writes one)
    kDeclaracionJuradaYPago = 0,
    kDeclaracionJurada = 1,
    kPago = 2,
};

// How the return form was opened.
enum ModoDeclaracion : int {
    kNuevoAnticipo = 0,
    kNuevaRectificativa = 1,
    kModificar = 2,
    kConsultar = 3,
};

// Tabs of SSTab1, by index.
enum Solapa : int {
    kLiquidacion = 0,
    kSaldo = 1,
    kImporte = 2,
};

// Columns of the activity grid SSDBGrid1, by index.
enum ColumnaActividad : int {
    kColCodigo = 0,
    kColDescripcion = 1,
    kColUnidades = 2,
    kColAlicuota = 3,
    kColBaseImp = 4,
    kColImpuesto = 5,
    kColBonificacion = 6,
    kColImpNeto = 7,
    kColExento = 8,
};

}  // namespace orve::ibg001
