#pragma once

#include <QString>

// Every text of the withholdings and perceptions dialog and of its import, exactly as the user
// sees it (typos, trailing blanks and "&" mnemonics included), Reg.log's own lines among them.
// Each text is written once here; the rules, the import and the dialog name it.

// Messages: the entry rules, questions, the import's messages and log, failures.
namespace orve::retenciones::msg {

// Saving a row: a required box left empty
inline const QString FaltaFecha = QStringLiteral("Debe ingresar la fecha");
inline const QString FaltaConcepto = QStringLiteral("Debe ingresar el concepto");
inline const QString FaltaMonto = QStringLiteral("Debe ingresar el monto");
inline const QString FaltaMontoRetenido = QStringLiteral("Debe ingresar el monto retenido");
inline const QString FaltaMes = QStringLiteral("Debe ingresar el mes");
inline const QString FaltaAnio = QStringLiteral("Debe ingresar el año");
inline const QString FaltaAgente = QStringLiteral("Debe ingresar el Agente");
inline const QString FaltaCuit = QStringLiteral("Debe ingresar el Nro de Cuit");

// Leaving a box (also the save, for a date or an amount the table cannot take)
inline const QString FechaInvalida = QStringLiteral("Debe ingresar una fecha válida");
inline const QString FechaAntesInicio =
    QStringLiteral("La fecha debe ser mayor a la fecha de inicio de actividades");
inline const QString FechaFueraPeriodo = QStringLiteral("La fecha debe estar dentro del período");
inline const QString FechaDespuesPeriodo =
    QStringLiteral("La fecha debe ser menor o igual al período");
inline const QString NoEsNumero = QStringLiteral("Debe ingresar un número");
inline const QString MontoNoMayor =
    QStringLiteral("El monto debe ser mayor al monto retenido/percibido");
inline const QString CuitInvalido = QStringLiteral("Debe ingresar un número de cuit válido");
inline const QString AutoRetencion = QStringLiteral("No es posible auto percibir o auto retener");
inline const QString AgenteRetencion = QStringLiteral("N° de agente de Retención incorrecto");
inline const QString AgentePercepcion = QStringLiteral("N° de agente de Percepción incorrecto");
inline const QString AnexoIncorrecto = QStringLiteral("N° de anexo incorrecto ");
inline const QString AgenteNoValido = QStringLiteral("Nro de Agente no válido");

// Deleting (questions with the exclamation icon)
inline const QString BorrarRegistro = QStringLiteral("Está seguro de borrar el registro");
inline const QString BorrarTodos = QStringLiteral("Está seguro de Borrar todos los registros");

// Importing: the file dialog, the progress, the closing message
inline const QString TituloImportacion = QStringLiteral("ORVE-TAMBRILO Importación");
inline const QString FiltroImportacion = QStringLiteral("Texto (*.txt)|*.txt");
inline const QString Importando = QStringLiteral("Importando el archivo...");
inline const QString LogGenerado =
    QStringLiteral("Se generó un archivo log en le directorio del archivo de importación ");
inline const QString Cancelada =
    QStringLiteral("Importación cancelada: no se guardó ningún registro de este archivo.");
inline const QString TituloError = QStringLiteral("Error");  // of every stop
inline const QString EstructuraIncorrecta = QStringLiteral("Estructura del archivo incorrecta");
// A stop after the file was opened: its cause, then what became of the rows read until then.
inline const QString NoSeLeyoArchivo = QStringLiteral("No se pudo leer el archivo de importación");
inline const QString NoSeEscribioLog = QStringLiteral("No se pudo escribir el archivo Reg.log");
inline const QString NoSeGuardoEnBase = QStringLiteral("No se pudo guardar en la base de datos");
inline const QString QuedaronGuardados =
    QStringLiteral(". Los registros importados hasta ese momento quedaron guardados.");
inline const QString NingunoGuardado =
    QStringLiteral(". No se guardó ningún registro de este archivo.");
// A stop before anything was written.
inline const QString NoSeAbrioArchivo =
    QStringLiteral("No se pudo abrir el archivo de importación");
inline const QString EsElRegistro = QStringLiteral(
    "El archivo elegido es el Reg.log de su carpeta, donde la importación escribe "
    "su registro. Elija el archivo del agente.");
inline const QString NoSeCreoLog =
    QStringLiteral("No se pudo crear el archivo Reg.log en la carpeta del archivo de importación");

// Reg.log: its heading, the three counters' labels, the cancel
inline const QString LogEncabezado = QStringLiteral("Registros erroneos :");
inline const QString LogNoInsertados = QStringLiteral("Total de registros que no insertados ");
inline const QString LogInsertados = QStringLiteral("Total de registros insertados ");
inline const QString LogLeidos = QStringLiteral("Cantidad total de registros: ");
inline const QString CanceladaLog = QStringLiteral("Importación cancelada por el usuario.");

// Failures told to the user (the details go to standard error)
inline const QString NoSeBuscoAgente =
    QStringLiteral("No se pudo buscar el agente en la base de datos");
inline const QString NoSeLeyeronRegistros =
    QStringLiteral("No se pudieron leer los registros de la declaración");
inline const QString NoSeGuardoRegistro = QStringLiteral("No se pudo guardar el registro");
inline const QString NoSeBorroRegistro = QStringLiteral("No se pudo borrar el registro");
inline const QString NoSeBorraronRegistros = QStringLiteral("No se pudieron borrar los registros");
inline const QString TotalExcedido =
    QStringLiteral("El total de los registros supera el importe máximo");

}  // namespace orve::retenciones::msg

// Window titles, captions, buttons with their tips (…Leyenda), grid columns.
namespace orve::retenciones::rotulos {

inline const QString TituloRetenciones = QStringLiteral("Retenciones");
inline const QString TituloPercepciones = QStringLiteral("Percepciones");

// The boxes' captions; most name the grid's columns too
inline const QString Fecha = QStringLiteral("Fecha");
inline const QString FacturaCBU = QStringLiteral("Factura/CBU");  // withholdings
inline const QString Factura = QStringLiteral("Factura");         // perceptions
inline const QString MontoFact = QStringLiteral("Monto Fact.");
inline const QString MontoRet = QStringLiteral("Monto Ret.");
inline const QString MontoPer = QStringLiteral("Monto Per.");
inline const QString Mes = QStringLiteral("Mes");
inline const QString Anio = QStringLiteral("Año");
inline const QString NroAgente = QStringLiteral("N° Ag.");
inline const QString Agente = QStringLiteral("Agente");
inline const QString Cuit = QStringLiteral("CUIT");

// The grid's own column titles
inline const QString ColumnaID = QStringLiteral("ID");
inline const QString ColumnaConcepto = QStringLiteral("Concepto");
inline const QString ColumnaNroAgente = QStringLiteral("N° Agente");
inline const QString ColumnaCuit = QStringLiteral("Cuit");

// Buttons
inline const QString Guardar = QStringLiteral("&Guardar");
inline const QString GuardarLeyenda = QStringLiteral("Guardar");
inline const QString Borrar = QStringLiteral("&Borrar");
inline const QString BorrarLeyenda = QStringLiteral("Borrar");
inline const QString BorrarTodo = QStringLiteral("&Borrar todos los registros");
inline const QString BorrarTodoLeyenda = QStringLiteral("Borrar todo los registros");
inline const QString Importar = QStringLiteral("&Importar");
inline const QString ImportarLeyenda = QStringLiteral("Importa los datos de los Agentes");
inline const QString Salir = QStringLiteral("&Salir");
inline const QString SalirLeyenda = QStringLiteral("Salir");
inline const QString Cancelar = QStringLiteral("Cancelar");  // the import's progress

}  // namespace orve::retenciones::rotulos
