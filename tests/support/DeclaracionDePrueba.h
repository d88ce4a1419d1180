#pragma once

// A stored return to print, inserted row by row as the return form would have saved it. Shared
// by the printing tests and the printing benchmark.
#include <cstdint>
#include <utility>

#include "support/ContribuyenteDePrueba.h"
#include "support/FilasDePrueba.h"

namespace orve::test {

enum class Operacion { DeclaracionYPago = 0, Declaracion = 1, Pago = 2 };

// The taxpayer "TAMBRILO SA" with its registration; returns its CMD_ID and CP01_ID.
inline std::pair<std::int64_t, std::int64_t> guardarContribuyente(Database& db) {
    const std::int64_t cmd = insertarFila(
        db, tabla::CMD,
        {{col::CMD_Contribuyente, txt("TAMBRILO SA")}, {col::CMD_NumRef, txt(kCuitDePrueba)}});
    const std::int64_t cp01 = insertarFila(
        db, tabla::Form_Cp01, {{col::Cmd_ID, Valor(cmd)}, {col::CP01_IngBrut, txt("1234567")}});
    return {cmd, cp01};
}

inline void guardarLinea(Database& db, std::int64_t zup, const char* codigo, const char* nombre,
                         const char* alic, const char* base, const char* impuesto,
                         const char* bonif, const char* neto) {
    insertarFila(db, tabla::Form_Zup3_Act,
                 {{col::Zup_ID, Valor(zup)},
                  {col::ZupAct_Codigo, txt(codigo)},
                  {col::ZupAct_Codigo_t, txt(codigo)},
                  {col::ZupAct_Denominacion, txt(nombre)},
                  {col::ZupAct_Exento, Valor(std::int64_t(0))},
                  {col::ZupAct_Alicuota, imp(alic)},
                  {col::ZupAct_BaseImp, imp(base)},
                  {col::ZupAct_Impuesto, imp(impuesto)},
                  {col::ZupAct_Bonif, imp(bonif)},
                  {col::ZupAct_ImpoNeto, imp(neto)}});
}

// An advance of 05/2024 with three activity lines (stored out of code order) and seven
// fillers, withholdings, an earlier credit and, unless it is declaration only, a cash payment.
// Its period tax sits in the agency column only, as the return form stores it. A payment-only
// return has ten empty lines. Another CUIT, order and voucher number make another taxpayer's
// return, or a correction (its PDF417 data and payment code carry them).
inline std::int64_t guardarDeclaracion(Database& db, std::int64_t idCP01, Operacion op,
                                       const QString& cuit = QString::fromUtf8(kCuitDePrueba),
                                       std::int64_t orden = 0,
                                       const QString& numComp = QStringLiteral("5012345")) {
    Columnas c = {{col::CP01_ID, Valor(idCP01)},
                  {col::Zup_CUIT, Valor(cuit)},
                  {col::Zup_Anio, txt("2024")},
                  {col::Zup_Mes, txt("05")},
                  {col::Zup_Orden, Valor(orden)},
                  {col::Zup_Tramite, Valor(std::int64_t(orden > 0 ? 1 : 0))},
                  {col::Zup_Tramite_Descrip, txt("Anticipo")},
                  {col::Zup_operacion, Valor(std::int64_t(op))},
                  {col::Zup_Fh_Vto, txt("2024-06-20")},
                  {col::Zup_NumComp, Valor(numComp)}};
    const bool declara = op != Operacion::Pago, paga = op != Operacion::Declaracion;
    if (declara) {
        const Columnas d = {{col::Zup_Gravado, imp("15200.40")},
                            {col::Zup_No_Gravado, imp("0")},
                            {col::Zup_Excento, imp("0")},
                            {col::Zup_TotalImpuesto, imp("453.51")},
                            {col::Zup_MinComp, imp("0")},
                            {col::Zup_BonifSobr, imp("10")},
                            {col::Zup_BonifMin, imp("0")},
                            {col::Zup_ant_XAR, imp("453.51")},
                            {col::Zup_Bon_Cont, imp("10")},
                            {col::Zup_Retencion_NumReg, Valor(std::int64_t(3))},
                            {col::Zup_Retenciones, imp("120")},
                            {col::Zup_Saldo_Contrib, imp("20")},
                            {col::Zup_SubTotal_QIV, imp("453.51")}};
        c.insert(c.end(), d.begin(), d.end());
    }
    if (paga) {
        const Columnas p = {{col::Zup_Saldo_QIV, imp(declara ? "303.51" : "500")},
                            {col::Zup_Interes, imp("1.20")},
                            {col::Zup_Total_Depositar, imp(declara ? "304.71" : "501.20")},
                            {col::Zup_Importe_Pagado, imp(declara ? "304.71" : "501.20")},
                            {col::Zup_Fecha_Pago, txt("2024-06-18")},
                            {col::Zup_FormaPago, Valor(std::int64_t(0))},
                            {col::Zup_NroCheque, txt("")},
                            {col::Zup_CBanco, txt("")},
                            {col::Zup_Sucursal, txt("")}};
        c.insert(c.end(), p.begin(), p.end());
    }
    const std::int64_t zup = insertarFila(db, tabla::Form_Zup3, c);
    if (declara) {
        guardarLinea(db, zup, "52100", "VENTA AL POR MENOR DE ALIMENTOS", "2", "5000", "100", "10",
                     "90");
        guardarLinea(db, zup, "11111", "CULTIVO DE CEREALES", "3.5", "10000", "350", "0", "350");
        guardarLinea(db, zup, "30000", "FABRICACION DE MUEBLES", "1.75", "200.40", "3.51", "0",
                     "3.51");
        for (int i = 0; i < 7; ++i)
            insertarFila(db, tabla::Form_Zup3_Act,
                         {{col::Zup_ID, Valor(zup)},
                          {col::ZupAct_Codigo, txt("")},
                          {col::ZupAct_Codigo_t, txt("ZZZZZZZ")},
                          {col::ZupAct_Denominacion, txt("")}});
    } else {
        for (int i = 0; i < 10; ++i)
            insertarFila(db, tabla::Form_Zup3_Act, {{col::Zup_ID, Valor(zup)}});
    }
    return zup;
}

inline std::int64_t guardarDeclaracion(Database& db, std::int64_t idCP01, const QString& cuit,
                                       std::int64_t orden, const QString& numComp,
                                       Operacion op = Operacion::DeclaracionYPago) {
    return guardarDeclaracion(db, idCP01, op, cuit, orden, numComp);
}

}  // namespace orve::test
