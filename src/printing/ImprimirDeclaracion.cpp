#include "printing/ImprimirDeclaracion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStandardPaths>
#include <optional>

#include "datos/Consultas.h"
#include "datos/Seleccion.h"
#include "printing/DatosPDF417.h"
#include "printing/IBG001.h"
#include "printing/ReportRenderer.h"
#include "printing/SimboloPDF417.h"
#include "return_core/AlmacenDeclaracion.h"
#include "widgets/Dialogs.h"
#include "widgets/Fallas.h"
#include "widgets/Hourglass.h"

namespace orve {
namespace {

const QString kErrorLectura = QStringLiteral("No se pudo leer la declaración para imprimirla.");

const QString kImagenTrabajo = QStringLiteral("mancha.bmp");
const QString kImagenTrabajoRenombrada = QStringLiteral("mancha.man");

// The folder of the working picture, the user's own: it holds a return's payment data.
bool prepararCarpetaTrabajo(const QString& carpeta) {
    constexpr auto kSoloElUsuario = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    const QFileInfo info(carpeta);
    if (!info.exists())
        return QDir().mkpath(info.absolutePath()) && QDir().mkdir(carpeta, kSoloElUsuario);
    return info.isDir() && !info.isSymLink() && QFile::setPermissions(carpeta, kSoloElUsuario);
}

// The symbol's working picture: written and renamed in the cache folder, readable by the user
// alone, never read, so no file of the user's is ever touched.
void escribirImagenTrabajo(ControlPDF417& control, const QString& datos) {
    const QString carpeta = CarpetaTrabajoImpresion();
    if (!prepararCarpetaTrabajo(carpeta)) return;
    const QString bmp = QDir(carpeta).filePath(kImagenTrabajo);
    const QString man = QDir(carpeta).filePath(kImagenTrabajoRenombrada);
    BorrarImagenTrabajo();
    control.setDatos(datos);
    if (control.escribirImagen(bmp)) QFile::rename(bmp, man);
}

}  // namespace

QString CarpetaTrabajoImpresion() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/orve-tambrilo");
}

void BorrarImagenTrabajo() {
    const QDir carpeta(CarpetaTrabajoImpresion());
    QFile::remove(carpeta.filePath(kImagenTrabajo));
    QFile::remove(carpeta.filePath(kImagenTrabajoRenombrada));
}

QString PrepararImpresion(Database& db, std::int32_t idDeclaracion, ControlPDF417& control) {
    try {
        // Read once; its taxpayer and registration are the return's own, whoever is selected.
        const std::optional<ibg001::Declaracion> d = ibg001::LeerDeclaracion(db, idDeclaracion);
        if (!d) return kErrorLectura;
        const QString datos = DatosPDF417(*d);
        escribirImagenTrabajo(control, datos);

        IBG001& reporte = IBG001::instance();
        reporte.Anx4171.setAjustes(SimboloPDF417::kNivelSeguridad, 0);
        reporte.Anx4171.setDatos(datos);
        if (!reporte.ActiveReport_ReportStart(db, *d)) return kErrorLectura;
        return QString();
    } catch (const std::exception& e) {
        registrarFalla(kErrorLectura, e);
        return kErrorLectura;
    }
}

void ImprimirDeclaracion(Database& db, std::int32_t idDeclaracion, ControlPDF417& control) {
    if (!preguntaSiNo(kAvisoImpresora)) return;
    // The working picture holds the return's payment data: it goes once the print is done.
    const auto borrar = qScopeGuard(BorrarImagenTrabajo);

    // The failure is told once the cursor is back to normal.
    QString error;
    {
        Hourglass reloj;
        error = PrepararImpresion(db, idDeclaracion, control);
    }
    if (!error.isEmpty()) {
        mensajeError(error);
        return;
    }
    if (!ReportRenderer::prepareFonts())
        Dialogs::instancia().mensaje(kAvisoSinFuente, Botones::Aceptar, Icono::Exclamacion);
    IBG001::instance().mostrar();
}

}  // namespace orve
