#include "printing/ImprimirDeclaracion.h"

#include <QCursor>  // Hourglass.h needs it
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <optional>

#include "db/BaseDatos.h"
#include "platform/Dialogs.h"
#include "platform/Hourglass.h"
#include "printing/DatosPDF417.h"
#include "printing/IBG001.h"
#include "printing/SimboloPDF417.h"
#include "shell/Consultas.h"
#include "shell/Seleccion.h"

namespace orve {
namespace {

const QString kErrorLectura = QStringLiteral("No se pudo leer la declaración para imprimirla.");

// The symbol's working picture: written and renamed in the cache folder, never read, so no
// file of the user's is ever touched.
void escribirImagenTrabajo(ControlPDF417& control, const QString& datos) {
    const QString carpeta = CarpetaTrabajoImpresion();
    if (!QDir().mkpath(carpeta)) return;
    const QString bmp = QDir(carpeta).filePath(QStringLiteral("mancha.bmp"));
    const QString man = QDir(carpeta).filePath(QStringLiteral("mancha.man"));
    QFile::remove(bmp);
    QFile::remove(man);
    control.setDatos(datos);
    if (control.escribirImagen(bmp)) QFile::rename(bmp, man);
}

}  // namespace

QString CarpetaTrabajoImpresion() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/orve-tambrilo");
}

void ImprimirDeclaracion(std::int32_t idDeclaracion, ControlPDF417& control) {
    if (!preguntaSiNo(kAvisoImpresora)) return;

    IBG001& reporte = IBG001::instance();
    // The failure is told once the cursor is back to normal.
    QString error;
    {
        Hourglass reloj;
        try {
            const QString cuit = ObtenerCuit(IdContribuyente());
            const std::optional<DeclaracionImpresa> d =
                LeerDeclaracionImpresa(*BaseDatos(), idDeclaracion, cuit);
            if (!d) {
                error = kErrorLectura;
            } else {
                const QString datos = DatosPDF417(*d);
                escribirImagenTrabajo(control, datos);

                reporte.IdDeclaracion = idDeclaracion;
                reporte.CuitContribuyente = cuit;
                reporte.Anx4171.setAjustes(SimboloPDF417::kNivelSeguridad, 0);
                reporte.Anx4171.setDatos(datos);
                if (!reporte.ActiveReport_ReportStart()) error = kErrorLectura;
            }
        } catch (const DbError& e) {
            error = kErrorLectura + QLatin1Char('\n') + QString::fromUtf8(e.what());
        }
    }
    if (!error.isEmpty()) {
        mensajeError(error);
        return;
    }
    reporte.mostrar();
}

}  // namespace orve
