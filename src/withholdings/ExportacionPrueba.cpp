/*
 * Writes every stored withholding as one line of the import layout. It builds the whole output in
 * memory, one field at a time, then writes it through QSaveFile, so the file on disk changes only
 * when commit succeeds. The dates go out as stored, converted to day/month/year text.
 */
#include "withholdings/ExportacionPrueba.h"

#include <QSaveFile>

#include "domain/Fecha.h"
#include "withholdings/AlmacenRetenciones.h"
#include "withholdings/LineaImportacion.h"

namespace orve::retenciones {

namespace {

// The taxpayer every exported line names.
const QString kCuitPrueba = QStringLiteral("99-99999999-9");
const QString kInscripcionPrueba = QStringLiteral("99999999");

}  // namespace

bool ExportarPrueba(Database& db, const QString& ruta) {
    QByteArray salida;
    for (const auto& [r, fecha] : RetencionesComoGuardadas(db)) {
        auto monto = [](const std::optional<Importe>& i) {
            // A missing amount becomes an empty field, not zero.
            return i ? TextoSimple(*i) : QString();
        };
        // Each field is its text and the width it is cut to. A width of -1 leaves the amounts
        // uncut.
        const std::pair<QString, int> campos[] = {
            {kCuitPrueba, 13},
            {kInscripcionPrueba, 10},
            {QStringLiteral("P"), 1},
            {r.anio + QLatin1Char('/') + r.mes, 7},
            {Fecha::isoADDMMAAAA(fecha), 10},
            {r.concepto, 25},
            {monto(r.monto), -1},
            {monto(r.monto1), -1},
            {r.nroAgente, 10},
            {r.responsable, 50},
            {r.cuit, 13},
        };
        for (const auto& [valor, ancho] : campos) {
            // The text is cut before stripping, so a 30-character concept keeps its first 25
            // characters, and any blanks at the ends of those 25 are then removed.
            salida += ACp1252(SinBlancos(ancho < 0 ? valor : valor.left(ancho)));
            salida += kFinCampo;
        }
        salida += "\r\n";
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit. If open or
    // commit fails, an existing file is left as it was.
    QSaveFile archivo(ruta);
    if (!archivo.open(QIODevice::WriteOnly)) return false;
    archivo.write(salida);
    return archivo.commit();
}

}  // namespace orve::retenciones
