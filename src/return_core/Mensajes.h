#pragma once

#include <QDateTime>
#include <QString>

#include "db/Versiones.h"

// The return's own texts, exactly as the user sees them, each written once: the messages its
// rules show (the critical icon, the OK button and no title of their own, unless the rule says
// otherwise), the words it shows for filings, operations and the period overview, and the
// form's questions and failures (the last group), with the icon and title the form gives each.
namespace orve::ibg001::msg {

// Header: the period and the due date
inline const QString PeriodoErroneo = QStringLiteral("Período Erroneo");
inline const QString YaExisteAnticipo = QStringLiteral("Ya existe un Anticipo para este período");
inline const QString CompletePeriodo = QStringLiteral("Complete primero el período");  // no icon
inline const QString FechaVtoIncorrecta = QStringLiteral("Fecha de vencimiento incorrecto");

// Activity grid
inline const QString AlicuotaMayor20 = QStringLiteral("La Alicuota no debe mayor a 20");
inline const QString Bonificacion70 = QStringLiteral("La bonificación no debe superar el 70%");
inline const QString ActividadExenta = QStringLiteral("No se puede modificar porque es exenta");

// Declared totals
inline const QString BonificacionMinimo70 =
    QStringLiteral("La bonificación del mínimo computable no debe superar el 70%");

// Any amount box left with a text that is not a number
inline const QString DebeIngresarNumero = QStringLiteral("Debe ingresar un número");

// The due date and the payment date (the same words for both boxes)
inline const QString FechaValida = QStringLiteral("Debe ingresar una fecha válida");
inline const QString FechaFinDeSemana =
    QStringLiteral("Fecha de vencimiento no debe ser sábado o domingo");
// The payment date only
inline const QString FechaMayorActual =
    QStringLiteral("La fecha debe ser mayor o igual a la actual");

// Saving
inline const QString ActividadesMayor10 = QStringLiteral(
    "El Número de Actividades no puede ser mayor a 10. \r\n"
    "verifique las actividades y borre las que no correspondan. ");
inline const QString FechaVtoInvalida =
    QStringLiteral("Debe ingresar una Fecha válida en Fecha Vto");
inline const QString FechaPagoInvalida =
    QStringLiteral("Debe ingresar una Fecha válida en Fecha de pago");
inline const QString NumeroTotIngeGrav =
    QStringLiteral("Debe ingresar un número válido en Total Ing. Gravados");
inline const QString NumeroTotalIngrNGrav =
    QStringLiteral("Debe ingresar un número válido en Total Ing. no Gravados");
inline const QString NumeroTotalExt =
    QStringLiteral("Debe ingresar un número válido en Total Ing. Exentos");
inline const QString NumeroMinComp =
    QStringLiteral("Debe ingresar un número válido en mínimo computable");
inline const QString NumeroBonMin =
    QStringLiteral("Debe ingresar un número válido en Bonificación mínimo ");
inline const QString NumeroSaldo = QStringLiteral(
    "Debe ingresar un número válido en los campos de la solapa Deteminación del saldo a pagar ");
inline const QString NumeroCheque = QStringLiteral("Debe ingresar el número de cheque");
inline const QString Banco = QStringLiteral("Debe ingresar el Banco");

// The return list's delete question: %1 the year, %2 the month.
inline const QString EliminarRectificativa =
    QStringLiteral("Está seguro de eliminar la Rectificativa %1/%2");
inline const QString EliminarAnticipo = QStringLiteral("Está seguro de eliminar el Anticipo %1/%2");

// The type of filing, and a period with none
inline const QString Anticipo = QStringLiteral("Anticipo");
inline const QString Rectificativa = QStringLiteral("Rectificativa");
inline const QString NoPresentada = QStringLiteral("No presentada");

// The operation (Zup_operacion 0, 1, 2)
inline const QString OperacionDDJJYPago = QStringLiteral("DDJJ/Pago");
inline const QString OperacionDDJJ = QStringLiteral("DDJJ");
inline const QString OperacionPago = QStringLiteral("Pago");

// The period overview's columns, and the marks of its table and CSV
inline const QString ColContribuyente = QStringLiteral("Contribuyente");
inline const QString ColCuit = QStringLiteral("CUIT");
inline const QString ColEstado = QStringLiteral("Estado");
inline const QString ColVencimiento = QStringLiteral("Vencimiento");
inline const QString ColImpuesto = QStringLiteral("Total impuesto");
inline const QString ColSaldoContribuyente = QStringLiteral("Saldo a favor Contrib.");
inline const QString ColSaldoXar = QStringLiteral("Saldo a favor XAR");
inline const QString ColDepositar = QStringLiteral("Total a depositar");
inline const QString ColInteres = QStringLiteral("Interés");
inline const QString ColFechaPago = QStringLiteral("Fecha de pago");
inline const QString ColVencida = QStringLiteral("Vencida");
inline const QString CsvVencida = QStringLiteral("Sí");
inline const QString CsvTotales = QStringLiteral("Totales");

// The return's window title, and the words its form shows more than once
inline const QString TituloIBG001 = QStringLiteral("IBG001");
inline const QString FormatoFecha = QStringLiteral("(dd/mm/aaaa)");
inline const QString Grabar = QStringLiteral("&Grabar");

// The form's own questions and failures, each shown with the icon the form gives it
inline const QString ErrorLectura = QStringLiteral("No se pudo leer la base de datos.");
inline const QString ErrorCalculo =
    QStringLiteral("No se pudo completar el cálculo: un importe supera el máximo admitido.");
inline const QString ErrorContribuyente =
    QStringLiteral("No se pudieron leer los datos del contribuyente.");
inline const QString ErrorActividades =
    QStringLiteral("No se pudieron leer las actividades del contribuyente.");
inline const QString DeclaracionNoExiste = QStringLiteral("La declaración ya no existe.");
inline const QString DeclaracionYaNoExiste =
    QStringLiteral("La declaración ya no existe en la base de datos.");
inline const QString ErrorGrabar =
    QStringLiteral("No se pudo grabar la declaración; no se guardó ningún cambio.");
// Another desk saved the return after this one read it, on a save and on a delete.
inline QString GuardadaPorOtroAlGrabar(const UltimoGuardado& ultimo) {
    return OtroUsuarioGuardo(ultimo, QStringLiteral("esta declaración")) +
           QStringLiteral(
               ", después de que usted la abrió. Sus datos siguen en pantalla: ciérrela sin "
               "grabar y vuelva a abrirla para ver los cambios.");
}
inline QString GuardadaPorOtroAlEliminar(const UltimoGuardado& ultimo) {
    return OtroUsuarioGuardo(ultimo, QStringLiteral("esta declaración")) +
           QStringLiteral(
               ", después de que usted abrió la lista. No se eliminó: revise sus cambios antes "
               "de volver a eliminarla.");
}
// On a server, what another desk holds (%1 who, %2 since when, as DesdeCuando says it).
inline const QString AnticipoEnPreparacion = QStringLiteral(
    "%1 está armando un anticipo de este contribuyente y período %2: espere a que lo grabe o lo "
    "abandone.");
inline const QString RectificativaEnPreparacion = QStringLiteral(
    "%1 está armando una rectificativa de este período %2: espere a que la grabe o la "
    "abandone.");
// Follows the text of who has the return open (TextoTenedor).
inline const QString NoSeEliminaMientrasEsteAbierta =
    QStringLiteral("\r\nNo se puede eliminar hasta que se cierre.");
// A new correction whose order another desk's correction of the period took first: %1 the order.
inline const QString OrdenRepetido = QStringLiteral(
    "Otro usuario grabó la rectificativa número %1 de este período mientras usted preparaba "
    "ésta, que no se grabó. Sus datos siguen en pantalla: anótelos, ciérrela sin grabar e "
    "inicie una nueva rectificativa.");
inline const QString ErrorGrabarProvisoria =
    QStringLiteral("No se pudo grabar la declaración; la cabecera no quedó confirmada.");
inline const QString ErrorBorrarProvisoria =
    QStringLiteral("No se pudo borrar la declaración no grabada.");
inline const QString PreguntaBorrarActividad =
    QStringLiteral("Esta seguro que quiere borrar la actividad?");
inline const QString SeleccionarActividad = QStringLiteral("Debe seleccionar una actividad");
inline const QString PreguntaSalirSinGrabar =
    QStringLiteral("Los datos han cambiado... Desea salir sin grabar?");
inline const QString PreguntaImprimir = QStringLiteral("Desea Imprimir el Formulario?");
inline const QString TituloImprimir = QStringLiteral("Formulario");
// %1: the calculator's path.
inline const QString ErrorCalculadora = QStringLiteral("No se pudo iniciar la calculadora \"%1\".");
// Installed, when none of the desktop calculators Debian ships is there.
inline const QString SinCalculadora = QStringLiteral(
    "No hay una calculadora instalada. Instale una, por ejemplo gnome-calculator, kcalc o "
    "galculator.");

}  // namespace orve::ibg001::msg
