#pragma once

#include <QDate>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "domain/Importe.h"
#include "monthly_return/core/Saldo.h"

namespace orve {

class Database;

// One stored activity line of a return (a Form_Zup3_Act row) as printing reads it. Every
// column may be Null: filler lines of a declaration carry "" codes, the lines of a
// payment-only return carry nothing but their return id.
struct LineaImpresa {
    std::int64_t id = 0;                   // ZupAct_ID
    std::optional<QString> codigo;         // ZupAct_Codigo
    std::optional<QString> codigoOrden;    // ZupAct_Codigo_t ("ZZZZZZZ" for fillers)
    std::optional<QString> denominacion;   // ZupAct_Denominacion
    std::optional<Importe> alicuota;       // ZupAct_Alicuota (percent)
    std::optional<Importe> baseImponible;  // ZupAct_BaseImp
    std::optional<Importe> impuesto;       // ZupAct_Impuesto
    std::optional<Importe> bonificacion;   // ZupAct_Bonif
    std::optional<Importe> impuestoNeto;   // ZupAct_ImpoNeto
};

// A stored return with its taxpayer and registration, as printing reads it: the CMD,
// Form_Cp01 and Form_Zup3 columns that the PDF417 data, the payment code and the report's
// computed items use, and the return's activity lines in the order they were stored. Null
// columns are nullopt. (The report's bound fields read the full rows of its own query.)
struct DeclaracionImpresa {
    // CMD
    QString contribuyente;  // CMD_Contribuyente
    // Form_Cp01
    std::int64_t idCP01 = 0;         // CP01_ID
    std::optional<QString> ingBrut;  // CP01_IngBrut (registration number)
    // Form_Zup3: identity and header
    std::int64_t idDeclaracion = 0;         // Zup_ID
    QString cuit;                           // Zup_CUIT, with hyphens
    QString anio;                           // Zup_Año "yyyy"
    QString mes;                            // Zup_Mes "mm"
    std::optional<std::int64_t> tramite;    // Zup_Tramite: 0 advance, 1 correction
    std::optional<std::int64_t> operacion;  // Zup_operacion: 0 DDJJ and payment, 1 DDJJ, 2 payment
    std::optional<QDate> fechaVencimiento;  // Zup_Fh_Vto
    QString numComp;                        // Zup_NumComp (voucher number)
    // Declared totals
    std::optional<Importe> gravado;             // Zup_Gravado
    std::optional<Importe> noGravado;           // Zup_No_Gravado
    std::optional<Importe> exento;              // Zup_Excento
    std::optional<Importe> totalImpuesto;       // Zup_TotalImpuesto
    std::optional<Importe> minimoComputable;    // Zup_MinComp
    std::optional<Importe> bonifSobreImpuesto;  // Zup_BonifSobr
    std::optional<Importe> bonifMinimo;         // Zup_BonifMin
    // Balance: taxpayer column, agency subtotal and counts
    std::optional<Importe> antContr;               // Zup_Ant_contr
    std::optional<Importe> bonCont;                // Zup_Bon_Cont
    std::optional<std::int64_t> retencionNumReg;   // Zup_Retencion_NumReg
    std::optional<Importe> retenciones;            // Zup_Retenciones
    std::optional<std::int64_t> percepcionNumReg;  // Zup_Percepcion_NumReg
    std::optional<Importe> percepciones;           // Zup_Percepciones
    std::optional<Importe> saldoContrib;           // Zup_Saldo_Contrib
    std::optional<Importe> otros;                  // Zup_Otros
    std::optional<Importe> subTotalQiv;            // Zup_SubTotal_QIV
    // Payment
    std::optional<Importe> saldoQiv;        // Zup_Saldo_QIV (capital to pay)
    std::optional<Importe> interes;         // Zup_Interes
    std::optional<Importe> totalDepositar;  // Zup_Total_Depositar
    std::optional<QDate> fechaPago;         // Zup_Fecha_Pago
    std::optional<std::int64_t> formaPago;  // Zup_FormaPago: 0 cash, 1 cheque
    std::optional<QString> nroCheque;       // Zup_NroCheque
    // Form_Zup3_Act, by ZupAct_ID
    std::vector<LineaImpresa> lineas;

    // The stored amounts the balance is computed from (monthly_return/core/Saldo.h).
    ColumnasBalance balance() const;
};

// Reads the return `idDeclaracion` of the taxpayer whose CUIT (with hyphens, compared without
// surrounding blanks) is `cuit`, with its registration record and activity lines. nullopt when
// that taxpayer has no such return. Database failures throw DbError.
std::optional<DeclaracionImpresa> LeerDeclaracionImpresa(Database& db, std::int64_t idDeclaracion,
                                                         const QString& cuit);

// The lines in the PDF417 data's order: ZupAct_Codigo descending, Null codes last, so real
// lines come before fillers.
std::vector<LineaImpresa> LineasOrdenPDF417(const DeclaracionImpresa& declaracion);

// The PDF417 payment data text: 9 header items, 10 activity slots of 6 items, 22 amounts and
// 38 closing zeros, separated by "|" (900 characters when every value fits its width).
QString DatosPDF417(const DeclaracionImpresa& declaracion);

}  // namespace orve
