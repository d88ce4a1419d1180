/*
 * Holds every user-visible text of the CP01 forms as named QString constants. cp01::msg has the
 * messages and cp01::rotulos the captions, and one function composes the message for a
 * registration saved elsewhere. The grid, the picker and the forms refer to these names rather
 * than to literals, so a wording changed here changes everywhere it is shown. The variables are
 * inline, so each keeps one definition across every file that includes this header. Versiones.h
 * supplies UltimoGuardado and OtroUsuarioGuardo for GuardadaPorOtro.
 */
#pragma once

#include <QString>

#include "db/Versiones.h"

// Every text of the CP01 registration forms, their activities grid and the activity picker,
// exactly as the user sees it (typos, trailing blanks and "&" mnemonics included). Each text is
// written once here; the rules and the forms name it.

// Messages: the field rules, the cell rules, the save checks, questions and failures. Unless a
// rule gives its own, a message has no title of its own.
namespace orve::cp01::msg {

// Leaving a box
inline const QString NumeroMayorCero = QStringLiteral("El número debe ser mayor a cero");
inline const QString AnioCuatroDigitos = QStringLiteral("El Año debe tener 4 digitos YYYY");
inline const QString AnioRango =
    QStringLiteral("El año debe estar comprendido entre 1901 y la fecha actual");
inline const QString DiaMesInvalido = QStringLiteral("Debe ingresar un día y un mes válido");
// ReglasCeldaActividad shows this for a typed date that Fecha::leerDDMMAAAA cannot read.
// ValidarFilasActividades shows it for a row whose start date, once normalized, still cannot be
// read.
inline const QString FechaInvalida = QStringLiteral("Debe ingresar una fecha válida");
// The cell rules show this when a row's start date lies more than kDiasMaximosDesdeHoy days after
// today. The 60 in the text repeats that constant and is not derived from it.
inline const QString Fecha60Dias =
    QStringLiteral("La fecha no debe superar los 60 día de la fecha de hoy");
inline const QString FechaIni60Dias = QStringLiteral(
    "La fecha de inicio de Actividades no debe superar los 60 día de la fecha de hoy");
inline const QString FechaIni1900 =
    QStringLiteral("El año de inicio de Actividades no ser menor al 1900");
// The \r\n inside the literal splits the warning onto two lines.
inline const QString AvisoFechaIni = QStringLiteral(
    "Aviso: \r\nsi modifico la fecha de inicio de actividades verifique las "
    "fechas de inicio en la solapa Actividades ");
inline const QString FechaIniMenorCreacion =
    QStringLiteral("La fecha de inicio de actividades debe ser mayor o igual a la de creación");
inline const QString FechaInferiorHoy =
    QStringLiteral("La fecha debe ser inferior a la fecha de hoy");
inline const QString FechaCreMayorInicio =
    QStringLiteral("La fecha de creación debe ser menor o igual al inicio de actividades");
inline const QString IngBrutErroneo = QStringLiteral("Número de Ingresos Brutos erroneo ");

// A cell of the activities grid (with FechaInvalida and Fecha60Dias)
inline const QString InicioMenorCese =
    QStringLiteral("La Fecha de Inicio debe ser menor a la Fecha de Cese");
// Shown when a start date is edited while the form's txtFechaIni box is empty. The cell rules then
// name that box in foco and stop.
inline const QString CargarFechaIni =
    QStringLiteral("Debe cargar primero fecha de inicio de Actividades");
// Shown when a row starts strictly before the form's start of activities; a start on the same day
// passes.
inline const QString InicioMayorFechaIni =
    QStringLiteral("La Fecha de Inicio debe ser mayor a la Fecha de inicio de actividades");

// Saving
inline const QString CargarIngBrut = QStringLiteral("Debe cargar el Nro de Ingresos Brutos");
inline const QString TituloValidacion = QStringLiteral("Validación");
inline const QString FaltaFechaIni = QStringLiteral("Debe la fecha de inicio de actividades");
inline const QString NumEmpExcedido =
    QStringLiteral("El número de empleados no puede superar 2147483647");
// ValidarFilasActividades reports this for the first row whose start cell is empty or holds only
// mask placeholders, along with that row's index.
inline const QString FaltaFechaInicioActividad =
    QStringLiteral("Debe ingresar la fechas de inicio de actividades");
// ValidarFilasActividades reports this only when the grid has no rows at all.
inline const QString FaltanActividades = QStringLiteral("Debe ingresar las actividades");
inline const QString FaltaDomFisc = QStringLiteral("Debe ingresar el domicilio fiscal ");
inline const QString FaltaDomCom = QStringLiteral("Debe ingresar el domicilio de comercio ");
inline const QString FaltaNumDomFisc =
    QStringLiteral("Debe ingresar el número del domicilio fiscal ");
inline const QString FaltaNumDomCom =
    QStringLiteral("Debe ingresar el número del domicilio comercial ");
inline const QString FaltaCodPostFisc =
    QStringLiteral("Debe ingresar el código postal del domicilio fiscal ");
inline const QString FaltaCodPostCom =
    QStringLiteral("Debe ingresar el código postal del domicilio comercial ");
inline const QString FaltaLocalidadFisc =
    QStringLiteral("Debe ingresar la localidad del domicilio fiscal ");
inline const QString FaltaLocalidadCom =
    QStringLiteral("Debe ingresar la localidad del domicilio comercial ");
// The header's usage runs the save and the activities rewrite inside one Transaction, and this
// wording tells the user that nothing was saved.
inline const QString NoSeGuardo =
    QStringLiteral("No se pudieron guardar los datos del CP01; no se guardó ningún cambio.");
// Another desk saved the registration (or registered the taxpayer) after this form read it.
inline QString GuardadaPorOtro(const UltimoGuardado& ultimo) {
    // Joins the sentence built by OtroUsuarioGuardo for the last save, with this registration as
    // its subject, to advice to reopen. The user's typed data stays on screen, so the text tells
    // them to close without saving.
    return OtroUsuarioGuardo(ultimo, QStringLiteral("esta inscripción")) +
           QStringLiteral(
               ", después de que usted la abrió. Sus datos siguen en pantalla: "
               "ciérrela sin grabar y vuelva a abrirla para ver los cambios.");
}

// Leaving the form
inline const QString Salir = QStringLiteral("Está seguro que desea salir...");

// Opening a form
inline const QString NoSeLeyoInscripcion =
    QStringLiteral("No se pudieron leer los datos de la inscripción.");

// The activity picker
inline const QString SeleccioneActividad = QStringLiteral("Seleccione una actividad...");
// ModifAct::Command1_Click shows this when the chosen code is already in the destination grid. The
// picker stays open, so another entry can be chosen.
inline const QString ActividadExiste = QStringLiteral("La actividad ya existe ");
// Shown whenever reading the nomenclature throws: on opening the picker, on each search keystroke
// and on reloading. The list is emptied before the message appears.
inline const QString NomenclaIlegible =
    QStringLiteral("No se pudo leer el nomenclador de actividades.");

}  // namespace orve::cp01::msg

// Window and tab titles, captions, buttons with their tips (…Leyenda), grid columns.
namespace orve::cp01::rotulos {

// The two forms
inline const QString TituloFisica = QStringLiteral("Actualización de Datos ");
// Differs from TituloFisica only by that title's trailing blank, which is kept as each form shows
// it.
inline const QString TituloJuridica = QStringLiteral("Actualización de Datos");
inline const QString SolapaFisica = QStringLiteral("Personas Físicas");
inline const QString SolapaJuridica = QStringLiteral("Personas Jurídicas");
inline const QString SolapaInfComplementaria = QStringLiteral("Inf. Complementaria");
inline const QString SolapaFiscal = QStringLiteral("Domicilio Fiscal");
inline const QString SolapaComercio = QStringLiteral("Comercio");
inline const QString Actividades = QStringLiteral("Actividades");  // its tab; the picker's title
inline const QString Guardar = QStringLiteral("&Guardar");
inline const QString GuardarLeyenda = QStringLiteral("Guardar datos del CP01");
inline const QString Salir = QStringLiteral("&Salir");
inline const QString SalirLeyenda = QStringLiteral("Salir del Formmulario CP01");
inline const QString Ayuda = QStringLiteral("&Ayuda");
inline const QString AyudaLeyenda = QStringLiteral("Ingresar a la Ayuda");

// "Personas Físicas"
inline const QString ApelNombre = QStringLiteral("Apellido y Nombre");
inline const QString TipoDoc = QStringLiteral("Tipo Doc");
inline const QString NumeroDoc = QStringLiteral("Número Doc.");
inline const QString FechaNacimiento = QStringLiteral("Fecha Nacimiento");
inline const QString Sexo = QStringLiteral("Sexo");
inline const QString Nacionalidad = QStringLiteral("Nacionalidad");
inline const QString EstadoCivil = QStringLiteral("Estado Civil");
inline const QString NumEmpFisica = QStringLiteral("Num Emple/Titu");

// "Personas Jurídicas"
inline const QString NatJuridica = QStringLiteral("Naturaleza Júridica");
inline const QString FechaCreacion = QStringLiteral("Fecha Creación");
inline const QString NumEmpJuridica = QStringLiteral("Num Emple/Hab");

// "Inf. Complementaria"
inline const QString Cuit = QStringLiteral("CUIT");
inline const QString IngresosBrutos = QStringLiteral("Ingresos Brutos");
inline const QString FechaInicioActividades = QStringLiteral("Fecha Inicio Actividades");
inline const QString CondIva = QStringLiteral("Cond. ante Rentas");
inline const QString RegistroPublico =
    QStringLiteral("Inscripción en el registro público de comercio");
inline const QString Numero = QStringLiteral("Número");  // also of both addresses
inline const QString Anio = QStringLiteral("Año");
inline const QString Fecha = QStringLiteral("Fecha");
inline const QString Tomo = QStringLiteral("Tomo");
inline const QString Folio = QStringLiteral("Folio");
inline const QString CierreEjercicio = QStringLiteral("Cierre del Ejercicio (Dia/Mes)");

// "Domicilio Fiscal" and "Comercio": both addresses
inline const QString CalleFiscal = QStringLiteral("Domicilio Fiscal - Calle");
inline const QString CalleComercial = QStringLiteral("Domicilio Comercial - Calle");
inline const QString Monoblock = QStringLiteral("Monoblock");
inline const QString Planta = QStringLiteral("PTA");
inline const QString Piso = QStringLiteral("Piso");
inline const QString Depto = QStringLiteral("Dpto");
inline const QString Oficina = QStringLiteral("Oficina");
inline const QString CaracTel = QStringLiteral("Carac. Te.");
inline const QString NumeroTel = QStringLiteral("Número Te");
inline const QString CodPostal = QStringLiteral("C.Postal");
inline const QString Localidad = QStringLiteral("Localidad");
inline const QString Provincia = QStringLiteral("Provincia");
inline const QString CorreoElectronico = QStringLiteral("Correo Electrónico");
inline const QString NombreFantasia = QStringLiteral("Nombre Fantasía");
inline const QString ComercioN = QStringLiteral("Comercio N");
inline const QString CopiarFiscal = QStringLiteral("Copiar del Fiscal");

// "Actividades": the grid and its buttons
inline const QString AgregarActividad = QStringLiteral("&Agregar Actividad");
// GrillaActividades sets this and AgregarActividad as the captions of the two grid buttons. The &
// marks the letter that serves as each button's keyboard mnemonic.
inline const QString BorrarActividad = QStringLiteral("&Borrar Actividad");
inline const QString Actividad = QStringLiteral("Actividad");  // also the picker's column
// With Actividad above, these head the grid's six columns in the order setColumnas receives them,
// which is the order of the Columna enum.
inline const QString Denominacion = QStringLiteral("Denominación");
inline const QString Unidades = QStringLiteral("Unidades");
inline const QString FechaInicio = QStringLiteral("Fecha Inicio");
inline const QString FechaCese = QStringLiteral("Fecha Cese");
inline const QString Exento = QStringLiteral("Exento");

// The activity picker (its title: Actividades)
inline const QString BuscarActividad =
    QStringLiteral("Ingrese el código o la descripción de la actividad");
// Codigo, Actividad and Alicuota head the picker's three columns, in the order filasDe builds each
// row.
inline const QString Codigo = QStringLiteral("Código");
inline const QString Alicuota = QStringLiteral("Alicuota");
inline const QString Aceptar = QStringLiteral("&Aceptar");
inline const QString AceptarLeyenda = QStringLiteral("Desplazamiento dentro del asistente");
inline const QString Cancelar = QStringLiteral("&Cancelar");
inline const QString CancelarLeyenda = QStringLiteral("Salir sin incorporar actividades");
// This button reloads the whole nomenclature into the list, while the search box keeps its text.
inline const QString CargarTodas = QStringLiteral("&Cargar Act.");
inline const QString CargarTodasLeyenda =
    QStringLiteral("Cargar todas las actividades disponibles");
// Unlike the forms' Ayuda caption, this one carries no & mnemonic.
inline const QString AyudaModifAct = QStringLiteral("Ayuda");
inline const QString AyudaModifActLeyenda = QStringLiteral("Acceder a la ayuda");

}  // namespace orve::cp01::rotulos
