#pragma once

#include <QDate>
#include <QString>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "db/Versiones.h"
#include "domain/Valor.h"

namespace orve {

// One registered activity as the activities grid shows it: the texts of its cells
// ("dd/mm/yyyy" dates, "" when empty).
struct FilaActividad {
    QString codigo;
    QString denominacion;
    QString unidades;
    QString fechaInicio;
    QString fechaCese;
    bool exento = false;
    bool operator==(const FilaActividad&) const = default;
};

}  // namespace orve

// A taxpayer's CP01 registration: what the forms load into their boxes and fill back from them,
// and what the store reads and writes, the Form_Cp01 row with its activities. An empty box or a
// Null column is nullopt; dates are the days they name (the column holds "yyyy-mm-dd").
namespace orve::cp01 {

struct RegistroCP01 {
    // The stored row: its key, its taxpayer and the version read with who saved it and when. A
    // registration not stored yet has id 0.
    std::int64_t id = 0;               // CP01_ID
    std::int64_t idContribuyente = 0;  // Cmd_ID
    std::int64_t version = 0;          // CP01_Version
    UltimoGuardado ultimoGuardado;     // CP01_GuardadoPor, CP01_GuardadoEn

    // Natural person (first tab of Frm_CP01_Fisica)
    std::optional<QString> contribuyente;  // CP01_Contribuyente: saved from txtApelNombre
    std::optional<QString> tipoDoc;        // CP01_PerFis_TipoDoc
    std::optional<QString> numDoc;         // CP01_PerFis_NumDoc
    std::optional<QDate> fechaNacimiento;  // CP01_PerFis_FhNacim
    std::optional<QString> sexo;           // CP01_PerFis_Sexo
    std::optional<QString> nacionalidad;   // CP01_PerFis_Nacionalidad
    std::optional<QString> estadoCivil;    // CP01_PerFis_EstadoCivil
    // Legal entity (first tab of Frm_CP01_Juridica)
    std::optional<QString> naturalezaJuridica;  // CP01_PerJur_Nat_Juridica
    std::optional<QDate> fechaCreacion;         // CP01_PerJur_FechaCreac

    // "Inf. Complementaria"
    std::optional<QString> ingBrut;            // CP01_IngBrut
    std::optional<QString> registroNumero;     // CP01_RegPubCom_Numero
    std::optional<std::int64_t> registroAnio;  // CP01_RegPubCom_Año
    std::optional<QDate> registroFecha;        // CP01_RegPubCom_Fecha
    std::optional<QString> registroTomo;       // CP01_RegPubCom_Tomo
    std::optional<QString> registroFolio;      // CP01_RegPubCom_Folio
    std::optional<QString> condIva;            // CP01_RegPubCom_CondIVA
    std::optional<QString> cierreEjercicio;    // CP01_RegPubCom_FechaCierre, "dd/mm" as typed
    std::optional<std::int64_t> numEmpleados;  // CP01_NumEmp

    // "Domicilio Fiscal"
    std::optional<QString> fiscalCalle;           // CP01_DomFisc_Domicilio
    std::optional<QString> fiscalNumero;          // CP01_DomFisc_DomNumero
    std::optional<QString> fiscalMonoblock;       // CP01_DomFisc_Monoblock
    std::optional<QString> fiscalPlanta;          // CP01_DomFisc_Planta
    std::optional<QString> fiscalPiso;            // CP01_DomFisc_Piso
    std::optional<QString> fiscalDepto;           // CP01_DomFisc_Depto
    std::optional<QString> fiscalOficina;         // CP01_DomFisc_Oficina
    std::optional<QString> fiscalCaracteristica;  // CP01_DomFisc_Te_Caract
    std::optional<QString> fiscalTelefono;        // CP01_DomFisc_Telefono
    std::optional<QString> fiscalCodigoPostal;    // CP01_DomFisc_CodPostal
    std::optional<QString> fiscalLocalidad;       // CP01_DomFisc_Localidad
    std::optional<QString> fiscalProvincia;       // CP01_DomFisc_Provincia
    std::optional<QString> correo;                // CP01_PerJur_Resp1_Domicilio

    // "Comercio"
    std::optional<QString> comercioNombre;          // CP01_Activ_Nombre
    std::optional<QString> comercioNumero;          // CP01_Activ_ComerNum
    std::optional<QString> comercioCalle;           // CP01_Activ_Domicilio
    std::optional<QString> comercioNumeroCalle;     // CP01_Activ_DomicNumero
    std::optional<QString> comercioMonoblock;       // CP01_Activ_Monoblock
    std::optional<QString> comercioPlanta;          // CP01_Activ_Planta
    std::optional<QString> comercioPiso;            // CP01_Activ_Piso
    std::optional<QString> comercioDepto;           // CP01_Activ_Depto
    std::optional<QString> comercioOficina;         // CP01_Activ_Oficina
    std::optional<QString> comercioCaracteristica;  // CP01_Activ_Te_Caract
    std::optional<QString> comercioTelefono;        // CP01_Activ_Telefono
    std::optional<QString> comercioCodigoPostal;    // CP01_Activ_CodPostal
    std::optional<QString> comercioLocalidad;       // CP01_Activ_Localidad
    std::optional<QDate> inicioActividades;         // CP01_Activ_FhInicio

    std::optional<std::int64_t> estadoFormulario;  // CP01_FormCP01

    // A stored date or number its field cannot hold (text an older program or another tool
    // wrote), kept by column as it was read so a save writes it back unchanged.
    std::map<std::string, Valor> sinInterpretar;

    // "Actividades": the taxpayer's registered activities, kept by its CUIT (CMD_NumRef).
    QString cuit;
    std::vector<FilaActividad> actividades;

    bool operator==(const RegistroCP01&) const = default;
};

// The record by column, for the forms' control bindings (widgets/Vinculo.h) and the store:
// the data columns in the row's order (neither the key, the taxpayer nor the version);
// a field's stored value (Null for nullopt, dates as "yyyy-mm-dd"); and a stored value put
// into its field. A stored date or number that is not one leaves its field nullopt and is kept
// as read, and is what the column reads until a value is put into it. A column that is not a
// data column reads as Null and is not put anywhere.
std::span<const char* const> ColumnasDatosCP01();
Valor ValorCP01(const RegistroCP01& r, const char* columna);
void PonerValorCP01(RegistroCP01& r, const QString& columna, const Valor& valor);

}  // namespace orve::cp01
