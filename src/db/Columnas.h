#pragma once

// Every table and column name of the database, spelled exactly as the schema creates them.
// SQL text is built from these constants only; values always go through bound parameters.
// Names are case-insensitive in SQL, so `Cmd_ID` and `CMD_ID` name the same column wherever
// both spellings appear. Non-ASCII names (Contraseña, Zup_Año, ...) are UTF-8; their C++
// identifiers use ASCII (Contrasena, Zup_Anio).

#include <QString>

namespace orve {

// A name below as SQL text.
inline QString nombreSql(const char* nombre) {
    return QString::fromUtf8(nombre);
}

namespace tabla {
inline constexpr char Usuario[] = "Usuario";
inline constexpr char CMD[] = "CMD";
inline constexpr char Form_Cp01[] = "Form_Cp01";
inline constexpr char CP01_Actividades[] = "CP01_Actividades";
inline constexpr char Nomencla[] = "Nomencla";
inline constexpr char Cond_Iva[] = "Cond_Iva";
inline constexpr char Provincias[] = "Provincias";
inline constexpr char Nat_Juridica[] = "Nat_Juridica";
inline constexpr char TipoDoc[] = "TipoDoc";
inline constexpr char Paises[] = "Paises";
inline constexpr char EstadoCivil[] = "EstadoCivil";
inline constexpr char Form_Zup3[] = "Form_Zup3";
inline constexpr char Form_Zup3_Act[] = "Form_Zup3_Act";
inline constexpr char Retenciones[] = "Retenciones";
inline constexpr char Percepciones[] = "Percepciones";
inline constexpr char Identidad[] = "Identidad";  // ours (version 5)
inline constexpr char Sesiones[] = "Sesiones";    // ours (version 6)
inline constexpr char Tenencias[] = "Tenencias";  // ours (version 6)
}  // namespace tabla

namespace col {

// The engine's own number of a row: the key of a table that has none of its own (Usuario).
inline constexpr char rowid[] = "rowid";

// Usuario (no key; the program reads its first row in rowid order)
inline constexpr char Usuario[] = "Usuario";
inline constexpr char Contrasena[] = "Contraseña";

// CMD, the taxpayer roster
inline constexpr char CMD_ID[] = "CMD_ID";
inline constexpr char CMD_Contribuyente[] = "CMD_Contribuyente";
inline constexpr char CMD_Domicilio[] = "CMD_Domicilio";
inline constexpr char CMD_Te[] = "CMD_Te";
inline constexpr char CMD_NumRef[] = "CMD_NumRef";  // the CUIT with hyphens
inline constexpr char CMD_Password[] = "CMD_Password";
inline constexpr char CMD_NumHabilitacion[] = "CMD_NumHabilitacion";

// Form_Cp01, the CP01 registration record
inline constexpr char CP01_ID[] = "CP01_ID";  // also Form_Zup3.CP01_ID
inline constexpr char Cmd_ID[] = "Cmd_ID";    // Form_Cp01's link to CMD.CMD_ID
inline constexpr char CP01_Contribuyente[] = "CP01_Contribuyente";
inline constexpr char CP01_PerFis_TipoDoc[] = "CP01_PerFis_TipoDoc";
inline constexpr char CP01_PerFis_NumDoc[] = "CP01_PerFis_NumDoc";
inline constexpr char CP01_PerFis_FhNacim[] = "CP01_PerFis_FhNacim";
inline constexpr char CP01_PerFis_Sexo[] = "CP01_PerFis_Sexo";
inline constexpr char CP01_PerFis_Nacionalidad[] = "CP01_PerFis_Nacionalidad";
inline constexpr char CP01_PerFis_EstadoCivil[] = "CP01_PerFis_EstadoCivil";
inline constexpr char CP01_PerJur_Nat_Juridica[] = "CP01_PerJur_Nat_Juridica";
inline constexpr char CP01_PerJur_FechaCreac[] = "CP01_PerJur_FechaCreac";
inline constexpr char CP01_IngBrut[] = "CP01_IngBrut";
inline constexpr char CP01_RegPubCom_Numero[] = "CP01_RegPubCom_Numero";
inline constexpr char CP01_RegPubCom_Anio[] = "CP01_RegPubCom_Año";
inline constexpr char CP01_RegPubCom_Fecha[] = "CP01_RegPubCom_Fecha";
inline constexpr char CP01_RegPubCom_Tomo[] = "CP01_RegPubCom_Tomo";
inline constexpr char CP01_RegPubCom_Folio[] = "CP01_RegPubCom_Folio";
inline constexpr char CP01_RegPubCom_CondIVA[] = "CP01_RegPubCom_CondIVA";
inline constexpr char CP01_RegPubCom_FechaCierre[] = "CP01_RegPubCom_FechaCierre";
inline constexpr char CP01_NumEmp[] = "CP01_NumEmp";
inline constexpr char CP01_PerJur_Resp1_Domicilio[] = "CP01_PerJur_Resp1_Domicilio";
inline constexpr char CP01_DomFisc_Domicilio[] = "CP01_DomFisc_Domicilio";
inline constexpr char CP01_DomFisc_DomNumero[] = "CP01_DomFisc_DomNumero";
inline constexpr char CP01_DomFisc_Monoblock[] = "CP01_DomFisc_Monoblock";
inline constexpr char CP01_DomFisc_Planta[] = "CP01_DomFisc_Planta";
inline constexpr char CP01_DomFisc_Piso[] = "CP01_DomFisc_Piso";
inline constexpr char CP01_DomFisc_Depto[] = "CP01_DomFisc_Depto";
inline constexpr char CP01_DomFisc_Oficina[] = "CP01_DomFisc_Oficina";
inline constexpr char CP01_DomFisc_Te_Caract[] = "CP01_DomFisc_Te_Caract";
inline constexpr char CP01_DomFisc_Telefono[] = "CP01_DomFisc_Telefono";
inline constexpr char CP01_DomFisc_CodPostal[] = "CP01_DomFisc_CodPostal";
inline constexpr char CP01_DomFisc_Localidad[] = "CP01_DomFisc_Localidad";
inline constexpr char CP01_DomFisc_Provincia[] = "CP01_DomFisc_Provincia";
inline constexpr char CP01_Activ_Nombre[] = "CP01_Activ_Nombre";
inline constexpr char CP01_Activ_ComerNum[] = "CP01_Activ_ComerNum";
inline constexpr char CP01_Activ_Domicilio[] = "CP01_Activ_Domicilio";
inline constexpr char CP01_Activ_DomicNumero[] = "CP01_Activ_DomicNumero";
inline constexpr char CP01_Activ_Monoblock[] = "CP01_Activ_Monoblock";
inline constexpr char CP01_Activ_Planta[] = "CP01_Activ_Planta";
inline constexpr char CP01_Activ_Piso[] = "CP01_Activ_Piso";
inline constexpr char CP01_Activ_Depto[] = "CP01_Activ_Depto";
inline constexpr char CP01_Activ_Oficina[] = "CP01_Activ_Oficina";
inline constexpr char CP01_Activ_Te_Caract[] = "CP01_Activ_Te_Caract";
inline constexpr char CP01_Activ_Telefono[] = "CP01_Activ_Telefono";
inline constexpr char CP01_Activ_CodPostal[] = "CP01_Activ_CodPostal";
inline constexpr char CP01_Activ_Localidad[] = "CP01_Activ_Localidad";
inline constexpr char CP01_Activ_FhInicio[] = "CP01_Activ_FhInicio";
inline constexpr char CP01_FormCP01[] = "CP01_FormCP01";

// CP01_Actividades, a taxpayer's registered activities (no key; identified by Cuit + code)
inline constexpr char Cuit[] = "Cuit";
inline constexpr char Id_actividad[] = "Id_actividad";
inline constexpr char Unidades[] = "Unidades";
inline constexpr char FechaInicio[] = "FechaInicio";
inline constexpr char FechaCese[] = "FechaCese";
inline constexpr char Exento[] = "Exento";

// Nomencla, the activity nomenclature
inline constexpr char CODIGO[] = "CODIGO";
inline constexpr char ACTIVIDAD[] = "ACTIVIDAD";
inline constexpr char ALICUOTA[] = "ALICUOTA";

// The lookup tables' single text columns (read "in table order" = ORDER BY rowid)
inline constexpr char CondIva[] = "CondIva";            // Cond_Iva
inline constexpr char Provincia[] = "Provincia";        // Provincias
inline constexpr char Nat_Juridica[] = "Nat_Juridica";  // Nat_Juridica
inline constexpr char TipoDoc[] = "TipoDoc";            // TipoDoc
inline constexpr char Pais[] = "Pais";                  // Paises
inline constexpr char EstadoCivil[] = "EstadoCivil";    // EstadoCivil

// Form_Zup3, the monthly return
// Zup_ID is also the link column of Form_Zup3_Act, Retenciones and Percepciones.
inline constexpr char Zup_ID[] = "Zup_ID";
inline constexpr char Zup_CUIT[] = "Zup_CUIT";
inline constexpr char Zup_Anio[] = "Zup_Año";
inline constexpr char Zup_Mes[] = "Zup_Mes";
inline constexpr char Zup_Orden[] = "Zup_Orden";
inline constexpr char Zup_Tramite[] = "Zup_Tramite";
inline constexpr char Zup_Tramite_Descrip[] = "Zup_Tramite_Descrip";
inline constexpr char Zup_operacion[] = "Zup_operacion";
inline constexpr char Zup_Fh_Vto[] = "Zup_Fh_Vto";
inline constexpr char Zup_Tasa_Mes[] = "Zup_Tasa_Mes";
inline constexpr char Zup_NumEmpleado[] = "Zup_NumEmpleado";
inline constexpr char Zup_NumComp[] = "Zup_NumComp";
inline constexpr char Zup_Gravado[] = "Zup_Gravado";
inline constexpr char Zup_No_Gravado[] = "Zup_No_Gravado";
inline constexpr char Zup_Excento[] = "Zup_Excento";
inline constexpr char Zup_TotalImpuesto[] = "Zup_TotalImpuesto";
inline constexpr char Zup_MinComp[] = "Zup_MinComp";
inline constexpr char Zup_BonifSobr[] = "Zup_BonifSobr";
inline constexpr char Zup_BonifMin[] = "Zup_BonifMin";
inline constexpr char Zup_Ant_contr[] = "Zup_Ant_contr";
inline constexpr char Zup_ant_XAR[] = "Zup_ant_XAR";
inline constexpr char Zup_Bon_Cont[] = "Zup_Bon_Cont";
inline constexpr char Zup_Bon_XAR[] = "Zup_Bon_XAR";
inline constexpr char Zup_Retencion_NumReg[] = "Zup_Retencion_NumReg";
inline constexpr char Zup_Retenciones[] = "Zup_Retenciones";
inline constexpr char Zup_Retenciones_qiv[] = "Zup_Retenciones_qiv";
inline constexpr char Zup_Percepcion_NumReg[] = "Zup_Percepcion_NumReg";
inline constexpr char Zup_Percepciones[] = "Zup_Percepciones";
inline constexpr char Zup_Percepciones_qiv[] = "Zup_Percepciones_qiv";
inline constexpr char Zup_Saldo_Contrib[] = "Zup_Saldo_Contrib";
inline constexpr char Zup_Saldos_a_favor_qiv[] = "Zup_Saldos_a_favor_qiv";
inline constexpr char Zup_Otros[] = "Zup_Otros";
inline constexpr char Zup_otros_qiv[] = "Zup_otros_qiv";
inline constexpr char Zup_SubTotal_QIV[] = "Zup_SubTotal_QIV";
inline constexpr char Zup_Fecha_Pago[] = "Zup_Fecha_Pago";
inline constexpr char Zup_Saldo_QIV[] = "Zup_Saldo_QIV";
inline constexpr char Zup_Interes[] = "Zup_Interes";
inline constexpr char Zup_Total_Depositar[] = "Zup_Total_Depositar";
inline constexpr char Zup_Importe_Pagado[] = "Zup_Importe_Pagado";
inline constexpr char Zup_FormaPago[] = "Zup_FormaPago";
inline constexpr char Zup_NroCheque[] = "Zup_NroCheque";
inline constexpr char Zup_CBanco[] = "Zup_CBanco";
inline constexpr char Zup_Sucursal[] = "Zup_Sucursal";
inline constexpr char Zup_TasaCero[] = "Zup_TasaCero";
inline constexpr char Zup_Compensaciones_NumReg[] = "Zup_Compensaciones_NumReg";
inline constexpr char Zup_Otros_NumReg[] = "Zup_Otros_NumReg";
inline constexpr char Zup_Compensaciones[] = "Zup_Compensaciones";
inline constexpr char Zup_IB[] = "Zup_IB";
inline constexpr char Zup_Capital_can[] = "Zup_Capital_can";
// Our own mark of a new return's provisional row (1) until its first save (0; Null in rows
// stored before the mark existed).
inline constexpr char Zup_Provisional[] = "Zup_Provisional";

// Form_Zup3_Act, the activity lines of a return
inline constexpr char ZupAct_ID[] = "ZupAct_ID";
inline constexpr char ZupAct_Codigo[] = "ZupAct_Codigo";
inline constexpr char ZupAct_Codigo_t[] = "ZupAct_Codigo_t";
inline constexpr char ZupAct_Denominacion[] = "ZupAct_Denominacion";
inline constexpr char ZupAct_Exento[] = "ZupAct_Exento";
inline constexpr char ZupAct_Unidades[] = "ZupAct_Unidades";
inline constexpr char ZupAct_Alicuota[] = "ZupAct_Alicuota";
inline constexpr char ZupAct_BaseImp[] = "ZupAct_BaseImp";
inline constexpr char ZupAct_Impuesto[] = "ZupAct_Impuesto";
inline constexpr char ZupAct_Bonif[] = "ZupAct_Bonif";
inline constexpr char ZupAct_ImpoNeto[] = "ZupAct_ImpoNeto";

// Retenciones and Percepciones (identical columns)
inline constexpr char Per_ID[] = "Per_ID";
inline constexpr char Per_Concepto[] = "Per_Concepto";
inline constexpr char Per_Fecha[] = "Per_Fecha";
inline constexpr char Per_Mes[] = "Per_Mes";
inline constexpr char Per_Anio[] = "Per_Año";
inline constexpr char Per_Monto[] = "Per_Monto";
inline constexpr char Per_Monto1[] = "Per_Monto1";
inline constexpr char Per_Responsable[] = "Per_Responsable";
inline constexpr char Per_CUIT[] = "Per_CUIT";
inline constexpr char Per_NumAgenteRet[] = "Per_NumAgenteRet";

// Identidad, the database's own name for itself (one row) and where the file was when it was
// last taken into use
inline constexpr char Ide_Codigo[] = "Ide_Codigo";
inline constexpr char Ide_Ruta[] = "Ide_Ruta";
inline constexpr char Ide_Dispositivo[] = "Ide_Dispositivo";
inline constexpr char Ide_Nodo[] = "Ide_Nodo";

// Ours (version 6): each editable row's version, with who saved it last and when ("yyyy-mm-dd
// hh:mm:ss", local time). A save names the version it read and is refused when the row moved on.
inline constexpr char CMD_Version[] = "CMD_Version";
inline constexpr char CMD_GuardadoPor[] = "CMD_GuardadoPor";
inline constexpr char CMD_GuardadoEn[] = "CMD_GuardadoEn";
inline constexpr char CP01_Version[] = "CP01_Version";
inline constexpr char CP01_GuardadoPor[] = "CP01_GuardadoPor";
inline constexpr char CP01_GuardadoEn[] = "CP01_GuardadoEn";
inline constexpr char Zup_Version[] = "Zup_Version";
inline constexpr char Zup_GuardadoPor[] = "Zup_GuardadoPor";
inline constexpr char Zup_GuardadoEn[] = "Zup_GuardadoEn";
// The session that stored a provisional row (Sesiones.Ses_ID); Null in rows of a file's run.
inline constexpr char Zup_Sesion[] = "Zup_Sesion";

// Sesiones: one row for each program run connected to a server, with who it is and since when.
inline constexpr char Ses_ID[] = "Ses_ID";
inline constexpr char Ses_Quien[] = "Ses_Quien";
inline constexpr char Ses_Desde[] = "Ses_Desde";

// Tenencias: what a session holds (a return open for modification, a new return of a taxpayer
// and period), by a key of its own, and since when.
inline constexpr char Ten_Clave[] = "Ten_Clave";
inline constexpr char Ten_Sesion[] = "Ten_Sesion";
inline constexpr char Ten_Desde[] = "Ten_Desde";

}  // namespace col
// Each table's columns in the schema's order: what a whole-row read selects. A column added by
// an upgrade step is added here too (a test compares these lists with the schema).
namespace columnas {
inline constexpr const char* Usuario[] = {col::Usuario, col::Contrasena};
inline constexpr const char* CMD[] = {
    col::CMD_ID,          col::CMD_Contribuyente, col::CMD_Domicilio,       col::CMD_Te,
    col::CMD_NumRef,      col::CMD_Password,      col::CMD_NumHabilitacion, col::CMD_Version,
    col::CMD_GuardadoPor, col::CMD_GuardadoEn,
};
inline constexpr const char* Form_Cp01[] = {
    col::CP01_ID,
    col::Cmd_ID,
    col::CP01_Contribuyente,
    col::CP01_PerFis_TipoDoc,
    col::CP01_PerFis_NumDoc,
    col::CP01_PerFis_FhNacim,
    col::CP01_PerFis_Sexo,
    col::CP01_PerFis_Nacionalidad,
    col::CP01_PerFis_EstadoCivil,
    col::CP01_PerJur_Nat_Juridica,
    col::CP01_PerJur_FechaCreac,
    col::CP01_IngBrut,
    col::CP01_RegPubCom_Numero,
    col::CP01_RegPubCom_Anio,
    col::CP01_RegPubCom_Fecha,
    col::CP01_RegPubCom_Tomo,
    col::CP01_RegPubCom_Folio,
    col::CP01_RegPubCom_CondIVA,
    col::CP01_RegPubCom_FechaCierre,
    col::CP01_NumEmp,
    col::CP01_PerJur_Resp1_Domicilio,
    col::CP01_DomFisc_Domicilio,
    col::CP01_DomFisc_DomNumero,
    col::CP01_DomFisc_Monoblock,
    col::CP01_DomFisc_Planta,
    col::CP01_DomFisc_Piso,
    col::CP01_DomFisc_Depto,
    col::CP01_DomFisc_Oficina,
    col::CP01_DomFisc_Te_Caract,
    col::CP01_DomFisc_Telefono,
    col::CP01_DomFisc_CodPostal,
    col::CP01_DomFisc_Localidad,
    col::CP01_DomFisc_Provincia,
    col::CP01_Activ_Nombre,
    col::CP01_Activ_ComerNum,
    col::CP01_Activ_Domicilio,
    col::CP01_Activ_DomicNumero,
    col::CP01_Activ_Monoblock,
    col::CP01_Activ_Planta,
    col::CP01_Activ_Piso,
    col::CP01_Activ_Depto,
    col::CP01_Activ_Oficina,
    col::CP01_Activ_Te_Caract,
    col::CP01_Activ_Telefono,
    col::CP01_Activ_CodPostal,
    col::CP01_Activ_Localidad,
    col::CP01_Activ_FhInicio,
    col::CP01_FormCP01,
    col::CP01_Version,
    col::CP01_GuardadoPor,
    col::CP01_GuardadoEn,
};
inline constexpr const char* CP01_Actividades[] = {
    col::Cuit, col::Id_actividad, col::Unidades, col::FechaInicio, col::FechaCese, col::Exento,
};
inline constexpr const char* Form_Zup3[] = {
    col::Zup_ID,
    col::CP01_ID,
    col::Zup_CUIT,
    col::Zup_Anio,
    col::Zup_Mes,
    col::Zup_Orden,
    col::Zup_Tramite,
    col::Zup_Tramite_Descrip,
    col::Zup_operacion,
    col::Zup_Fh_Vto,
    col::Zup_Tasa_Mes,
    col::Zup_NumEmpleado,
    col::Zup_NumComp,
    col::Zup_Gravado,
    col::Zup_No_Gravado,
    col::Zup_Excento,
    col::Zup_TotalImpuesto,
    col::Zup_MinComp,
    col::Zup_BonifSobr,
    col::Zup_BonifMin,
    col::Zup_Ant_contr,
    col::Zup_ant_XAR,
    col::Zup_Bon_Cont,
    col::Zup_Bon_XAR,
    col::Zup_Retencion_NumReg,
    col::Zup_Retenciones,
    col::Zup_Retenciones_qiv,
    col::Zup_Percepcion_NumReg,
    col::Zup_Percepciones,
    col::Zup_Percepciones_qiv,
    col::Zup_Saldo_Contrib,
    col::Zup_Saldos_a_favor_qiv,
    col::Zup_Otros,
    col::Zup_otros_qiv,
    col::Zup_SubTotal_QIV,
    col::Zup_Fecha_Pago,
    col::Zup_Saldo_QIV,
    col::Zup_Interes,
    col::Zup_Total_Depositar,
    col::Zup_Importe_Pagado,
    col::Zup_FormaPago,
    col::Zup_NroCheque,
    col::Zup_CBanco,
    col::Zup_Sucursal,
    col::Zup_TasaCero,
    col::Zup_Compensaciones_NumReg,
    col::Zup_Otros_NumReg,
    col::Zup_Compensaciones,
    col::Zup_IB,
    col::Zup_Capital_can,
    col::Zup_Provisional,
    col::Zup_Version,
    col::Zup_GuardadoPor,
    col::Zup_GuardadoEn,
    col::Zup_Sesion,
};
inline constexpr const char* Form_Zup3_Act[] = {
    col::ZupAct_ID,           col::Zup_ID,          col::ZupAct_Codigo,   col::ZupAct_Codigo_t,
    col::ZupAct_Denominacion, col::ZupAct_Exento,   col::ZupAct_Unidades, col::ZupAct_Alicuota,
    col::ZupAct_BaseImp,      col::ZupAct_Impuesto, col::ZupAct_Bonif,    col::ZupAct_ImpoNeto,
};
// Retenciones and Percepciones
inline constexpr const char* Registros[] = {
    col::Per_ID,          col::Zup_ID,   col::Per_Concepto,     col::Per_Fecha,
    col::Per_Mes,         col::Per_Anio, col::Per_Monto,        col::Per_Monto1,
    col::Per_Responsable, col::Per_CUIT, col::Per_NumAgenteRet,
};
// Every column holding an amount, rate or interest as a count of ten-thousandths (Importe
// units), in any table: the server stores them as exact decimals.
inline constexpr const char* Importes[] = {
    col::ALICUOTA,
    col::Zup_Tasa_Mes,
    col::Zup_Gravado,
    col::Zup_No_Gravado,
    col::Zup_Excento,
    col::Zup_TotalImpuesto,
    col::Zup_MinComp,
    col::Zup_BonifSobr,
    col::Zup_BonifMin,
    col::Zup_Ant_contr,
    col::Zup_ant_XAR,
    col::Zup_Bon_Cont,
    col::Zup_Bon_XAR,
    col::Zup_Retenciones,
    col::Zup_Retenciones_qiv,
    col::Zup_Percepciones,
    col::Zup_Percepciones_qiv,
    col::Zup_Saldo_Contrib,
    col::Zup_Saldos_a_favor_qiv,
    col::Zup_Otros,
    col::Zup_otros_qiv,
    col::Zup_SubTotal_QIV,
    col::Zup_Saldo_QIV,
    col::Zup_Interes,
    col::Zup_Total_Depositar,
    col::Zup_Importe_Pagado,
    col::Zup_TasaCero,
    col::Zup_Compensaciones,
    col::Zup_IB,
    col::Zup_Capital_can,
    col::ZupAct_Alicuota,
    col::ZupAct_BaseImp,
    col::ZupAct_Impuesto,
    col::ZupAct_Bonif,
    col::ZupAct_ImpoNeto,
    col::Per_Monto,
    col::Per_Monto1,
};
}  // namespace columnas
}  // namespace orve
