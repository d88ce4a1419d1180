#pragma once

// Stored returns of the test taxpayer for the return list and the return form, inserted row by
// row as the return form would have saved them.
#include <optional>

#include "support/DeclaracionDePrueba.h"

namespace orve::test {

struct Retorno {
    const char* anio = "2004";
    const char* mes = "05";
    int orden = 0;                        // Zup_Orden: 0 the advance, 1, 2... its corrections
    int operacion = 0;                    // 0 DDJJ/Pago, 1 DDJJ, 2 Pago
    std::optional<std::int64_t> id = {};  // an explicit Zup_ID
    const char* cuit = kCuitDePrueba;
};

// Stores the return with ten activity lines: a declaration's carry a code (real or empty),
// a payment-only return's carry none. Returns its Zup_ID.
inline std::int32_t guardarRetorno(Database& db, std::int64_t idCP01, const Retorno& r) {
    Columnas c = {{col::CP01_ID, Valor(idCP01)},
                  {col::Zup_CUIT, txt(r.cuit)},
                  {col::Zup_Anio, txt(r.anio)},
                  {col::Zup_Mes, txt(r.mes)},
                  {col::Zup_Orden, Valor(std::int64_t(r.orden))},
                  {col::Zup_Tramite, Valor(std::int64_t(r.orden == 0 ? 0 : 1))},
                  {col::Zup_Tramite_Descrip, txt(r.orden == 0 ? "Anticipo" : "Rectificativa")},
                  {col::Zup_operacion, Valor(std::int64_t(r.operacion))},
                  {col::Zup_Fh_Vto, txt("2004-06-21")}};
    if (r.id) c.push_back({col::Zup_ID, Valor(*r.id)});
    const std::int64_t zup = insertarFila(db, tabla::Form_Zup3, c);
    for (int i = 0; i < 10; ++i) {
        Columnas linea = {{col::Zup_ID, Valor(zup)}};
        if (r.operacion != 2) {
            linea.push_back({col::ZupAct_Codigo, txt(i == 0 ? "52100" : "")});
            linea.push_back({col::ZupAct_Denominacion, txt(i == 0 ? "VENTA DE ALIMENTOS" : "")});
        }
        insertarFila(db, tabla::Form_Zup3_Act, linea);
    }
    return std::int32_t(zup);
}

// A withholding and a perception of the return.
inline void guardarRetencionYPercepcion(Database& db, std::int64_t zup) {
    for (const char* t : {tabla::Retenciones, tabla::Percepciones})
        insertarFila(db, t,
                     {{col::Zup_ID, Valor(zup)},
                      {col::Per_Concepto, txt("0001-00001234")},
                      {col::Per_Monto1, imp("12.50")}});
}

// How many rows of `tablaNombre` belong to the return.
inline int filasDe(Database& db, const char* tablaNombre, std::int64_t zup) {
    Statement s = db.prepare(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?1")
                                 .arg(nombreSql(tablaNombre), nombreSql(col::Zup_ID)));
    s.bind(1, zup);
    s.step();
    return int(s.integer(0));
}

}  // namespace orve::test
