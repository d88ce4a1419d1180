#pragma once

#include <QDate>
#include <QString>
#include <cstdint>
#include <functional>

#include "return_core/AlmacenDeclaracion.h"
#include "return_core/LlenadoActividades.h"
#include "support/ContribuyenteDeBanco.h"

namespace orve::bench {

// TAMBRILO SA (guardarTambrilo) under `cuit` with its advance of March 2005: its ten lines at
// 1,000 of base and 35 of tax, `ajustar` changing anything more before the first save, saved
// new and once more as a modification, so it stands at version 1.
struct DeclaracionDeBanco {
    std::int32_t cp01 = 0;
    std::int32_t id = 0;
    std::int64_t version = 0;
    ibg001::Declaracion datos;
};

inline DeclaracionDeBanco guardarDeclaracionDeBanco(
    Database& db, const QString& cuit,
    const std::function<void(ibg001::Declaracion&)>& ajustar = {}) {
    using namespace ibg001;
    DeclaracionDeBanco b;
    b.cp01 = guardarTambrilo(db, cuit).idCP01;
    Declaracion& d = b.datos;
    d.cuit = cuit;
    d.anio = QStringLiteral("2005");
    d.mes = QStringLiteral("03");
    d.fechaVto = QDate(2005, 4, 11);
    d.actividades = *CargarGrillaActividades(db, kNuevoAnticipo, cuit, 0, d.periodo());
    for (auto& f : d.actividades) {
        f.baseImponible = Importe::de("1000");
        f.impuesto = f.impuestoNeto = Importe::de("35");
    }
    d.totalGravado = d.totalImpuesto = d.capital = Importe::de("350");
    if (ajustar) ajustar(d);
    b.id = GrabarDeclaracion(db, kNuevoAnticipo, d, {b.cp01, 0, 0, "1234567"});
    GrabarDeclaracion(db, kModificar, d, {b.cp01, b.id, 0, "1234568"});
    b.version = 1;
    return b;
}

}  // namespace orve::bench
