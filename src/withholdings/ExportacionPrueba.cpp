#include "withholdings/ExportacionPrueba.h"

#include <QSaveFile>

#include "db/Columnas.h"
#include "db/Database.h"
#include "domain/Fecha.h"
#include "withholdings/LineaImportacion.h"

namespace orve::retenciones {

namespace {

// The taxpayer every exported line names.
const QString kCuitPrueba = QStringLiteral("99-99999999-9");
const QString kInscripcionPrueba = QStringLiteral("99999999");

}  // namespace

bool ExportarPrueba(Database& db, const QString& ruta) {
    using namespace col;
    Statement st = db.prepare(
        QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8, %9 FROM %10 ORDER BY %11")
            .arg(nombreSql(Per_Anio), nombreSql(Per_Mes), nombreSql(Per_Fecha),
                 nombreSql(Per_Concepto), nombreSql(Per_Monto), nombreSql(Per_Monto1),
                 nombreSql(Per_NumAgenteRet), nombreSql(Per_Responsable), nombreSql(Per_CUIT))
            .arg(nombreSql(tabla::Retenciones), nombreSql(Per_ID)));
    QByteArray salida;
    while (st.step()) {
        auto monto = [&st](int i) { return st.isNull(i) ? QString() : TextoSimple(st.importe(i)); };
        const std::pair<QString, int> campos[] = {
            {kCuitPrueba, 13},
            {kInscripcionPrueba, 10},
            {QStringLiteral("P"), 1},
            {st.text(0) + QLatin1Char('/') + st.text(1), 7},
            {Fecha::isoADDMMAAAA(st.text(2)), 10},
            {st.text(3), 25},
            {monto(4), -1},
            {monto(5), -1},
            {st.text(6), 10},
            {st.text(7), 50},
            {st.text(8), 13},
        };
        for (const auto& [valor, ancho] : campos) {
            salida += ACp1252(SinBlancos(ancho < 0 ? valor : valor.left(ancho)));
            salida += kFinCampo;
        }
        salida += "\r\n";
    }
    QSaveFile archivo(ruta);
    if (!archivo.open(QIODevice::WriteOnly)) return false;
    archivo.write(salida);
    return archivo.commit();
}

}  // namespace orve::retenciones
