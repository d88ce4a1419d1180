#pragma once

#include <QString>
#include <cstdint>

namespace orve {

class ControlPDF417;
class Database;

// Prints a stored return, whichever taxpayer is selected: after the printer warning it reads the
// return, builds its PDF417 payment data, has the calling form's control write the symbol's
// working picture and shows the report's preview modally, from which it is printed or
// exported to PDF; the working picture is removed once the preview has closed. A return that
// cannot be read is told to the user and nothing is shown. Without the barcode font the user is
// told so before the preview, whose payment code is then drawn bar by bar and scans all the same.
void ImprimirDeclaracion(Database& db, std::int32_t idDeclaracion, ControlPDF417& control);

// What the routine does between the warning and the preview: reads the return, builds its
// PDF417 data, writes the working picture and starts the report. Returns the failure to tell
// the user, "" when the report is ready to show or export.
QString PrepararImpresion(Database& db, std::int32_t idDeclaracion, ControlPDF417& control);

// The folder of the working picture: the program's cache folder, readable by the user alone.
QString CarpetaTrabajoImpresion();
// Removes the working picture (ImprimirDeclaracion does once its preview has closed).
void BorrarImagenTrabajo();

// Told before the report shows or prints when the barcode font is missing.
inline const QString kAvisoSinFuente = QStringLiteral(
    "No se encontró la fuente del código de barras (I2OF5TXT). El código de barras se imprimirá "
    "dibujado por el programa.");

inline const QString kAvisoImpresora = QStringLiteral(
    "Este reporte ha sido diseñado para ser impreso en impresoras LASER o de CHORRO DE TINTA. "
    "Si su impresora no es de este tipo, utilice la opción grabar el archivo en formato PDF para "
    "luego ser impreso por alguna de las impresoras mencionadas.\r\nDesea continuar ?");

}  // namespace orve
