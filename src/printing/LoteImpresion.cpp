#include "printing/LoteImpresion.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>
#include <QScopeGuard>
#include <QSet>

#include "db/Columnas.h"
#include "db/Database.h"
#include "printing/IBG001.h"
#include "printing/ImprimirDeclaracion.h"
#include "printing/ReportRenderer.h"
#include "widgets/Fallas.h"

namespace orve {
namespace {

QString n(const char* nombre) {
    return nombreSql(nombre);
}

QString seguro(const QString& texto) {
    QString s = texto;
    for (QChar& c : s)
        if (!(c.isLetterOrNumber() || c == QLatin1Char('-'))) c = QLatin1Char('_');
    return s;
}

// Writes a PDF aside (a temporary name in the file's folder) and renames it into place when
// `dibujar` drew it whole; returns "" when done, else the failure to tell.
QString escribirPdf(const QString& archivo,
                    const std::function<bool(QPainter&, QPdfWriter&)>& dibujar,
                    bool* detenido = nullptr) {
    QSaveFile salida(archivo);
    bool dibujado = false;
    if (salida.open(QIODevice::WriteOnly)) {
        QPdfWriter pdf(&salida);
        IBG001::ajustarPdf(pdf);
        QPainter painter;
        if (painter.begin(&pdf)) {
            dibujado = dibujar(painter, pdf);
            painter.end();
        }
    }
    if (dibujado && (!detenido || !*detenido) && salida.commit()) return QString();
    salida.cancelWriting();
    if (detenido && *detenido) return QString();
    const QString error = kErrorGrabarPdf.arg(QDir::toNativeSeparators(archivo));
    registrarFalla(error, salida.errorString());
    return error;
}

}  // namespace

std::vector<std::int64_t> DeclaracionesDelPeriodo(Database& db, Periodo periodo) {
    Statement s = db.prepare(QStringLiteral("SELECT z.%1 FROM %2 z LEFT JOIN %3 cp ON cp.%4 = z.%4 "
                                            "LEFT JOIN %5 c ON c.%6 = cp.%7 "
                                            "WHERE z.%8 = ?1 AND z.%9 = ?2 AND z.%10 IS NOT 1 "
                                            "ORDER BY c.%11, TRIM(z.%12), z.%13, z.%1")
                                 .arg(n(col::Zup_ID), n(tabla::Form_Zup3), n(tabla::Form_Cp01),
                                      n(col::CP01_ID), n(tabla::CMD), n(col::CMD_ID),
                                      n(col::Cmd_ID), n(col::Zup_Anio), n(col::Zup_Mes))
                                 .arg(n(col::Zup_Provisional), n(col::CMD_Contribuyente),
                                      n(col::Zup_CUIT), n(col::Zup_Orden)));
    s.bind(1, QStringLiteral("%1").arg(periodo.anio, 4, 10, QLatin1Char('0')));
    s.bind(2, QStringLiteral("%1").arg(periodo.mes, 2, 10, QLatin1Char('0')));
    std::vector<std::int64_t> ids;
    while (s.step()) ids.push_back(s.integer(0));
    return ids;
}

QString NombreArchivoLote(const DeclaracionDelLote& d) {
    return QStringLiteral("%1-%2%3-%4.pdf")
        .arg(seguro(d.cuit), seguro(d.anio), seguro(d.mes))
        .arg(d.orden);
}

LoteImpresion::LoteImpresion(Database& db, const std::vector<std::int64_t>& ids) : db_(db) {
    Statement s = db.prepare(
        QStringLiteral("SELECT TRIM(%1), %2, %3, %4 FROM %5 WHERE %6 = ?1 AND %7 IS NOT 1")
            .arg(n(col::Zup_CUIT), n(col::Zup_Anio), n(col::Zup_Mes), n(col::Zup_Orden),
                 n(tabla::Form_Zup3), n(col::Zup_ID), n(col::Zup_Provisional)));
    QSet<std::int64_t> vistos;
    for (std::int64_t id : ids) {
        if (vistos.contains(id)) continue;
        vistos.insert(id);
        s.reset();
        s.bind(1, id);
        if (!s.step()) continue;
        declaraciones_.push_back(
            {id, s.text(0), s.text(1), s.text(2), s.optInteger(3).value_or(0)});
    }
}

QStringList LoteImpresion::nombresArchivo() const {
    QStringList nombres;
    QHash<QString, int> veces;
    for (const DeclaracionDelLote& d : declaraciones_) {
        const QString nombre = NombreArchivoLote(d);
        const int vez = ++veces[nombre];
        nombres << (vez == 1 ? nombre : nombre.chopped(4) + QStringLiteral(" (%1).pdf").arg(vez));
    }
    return nombres;
}

QStringList LoteImpresion::existentes(const QString& carpeta) const {
    const QDir dir(carpeta);
    QStringList hay;
    for (const QString& nombre : nombresArchivo()) {
        const QFileInfo info(dir.filePath(nombre));
        if (info.exists() || info.isSymLink()) hay << nombre;
    }
    return hay;
}

ResultadoLote LoteImpresion::recorrer(const std::function<QString(int)>& escribir) {
    // Each return's working picture replaces the one before; the last goes whatever happens.
    const auto borrar = qScopeGuard(BorrarImagenTrabajo);
    ReportRenderer::prepareFonts();
    ResultadoLote r;
    for (int i = 0; i < cantidad(); ++i) {
        if (avance_ && !avance_(i)) {
            r.fin = FinLote::Cancelado;
            return r;
        }
        QString error =
            PrepararImpresion(db_, std::int32_t(declaraciones_[std::size_t(i)].id), control_);
        if (error.isEmpty()) error = escribir(i);
        if (!error.isEmpty()) {
            r.fin = FinLote::Fallido;
            r.error = error;
            return r;
        }
        ++r.hechas;
    }
    return r;
}

ResultadoLote LoteImpresion::aCarpeta(const QString& carpeta) {
    const QStringList nombres = nombresArchivo();
    const QDir dir(carpeta);
    return recorrer([&](int i) {
        return escribirPdf(dir.filePath(nombres[i]), [](QPainter& painter, QPdfWriter& pdf) {
            return IBG001::instance().renderizar(painter, pdf) > 0;
        });
    });
}

ResultadoLote LoteImpresion::aArchivo(const QString& archivo) {
    if (declaraciones_.empty()) return {};
    ResultadoLote r;
    bool detenido = false;
    const QString error = escribirPdf(
        archivo,
        [&](QPainter& painter, QPdfWriter& pdf) {
            r = recorrer([&](int i) {
                if (i > 0) pdf.newPage();
                return IBG001::instance().renderizar(painter, pdf) > 0 ? QString() : kErrorImprimir;
            });
            detenido = r.fin != FinLote::Completo;
            return true;
        },
        &detenido);
    // A return that failed was told already; the file's own failure otherwise.
    if (r.fin == FinLote::Completo && !error.isEmpty()) {
        r.fin = FinLote::Fallido;
        r.error = error;
    }
    if (r.fin != FinLote::Completo) r.hechas = 0;
    return r;
}

ResultadoLote LoteImpresion::aImpresora(QPrinter& impresora) {
    if (declaraciones_.empty()) return {};
    QPainter painter;
    if (!painter.begin(&impresora)) {
        registrarFalla(kErrorImprimir, QStringLiteral("the printer could not be started"));
        return {FinLote::Fallido, 0, kErrorImprimir};
    }
    ResultadoLote r = recorrer([&](int i) {
        if (i > 0 && !impresora.newPage()) return kErrorImprimir;
        return IBG001::instance().renderizar(painter, impresora) > 0 ? QString() : kErrorImprimir;
    });
    if (r.fin != FinLote::Completo) impresora.abort();
    painter.end();
    return r;
}

void LoteImpresion::PrepararImpresora(QPrinter& impresora) {
    IBG001::ajustarPagina(impresora);
    impresora.setFullPage(true);
    impresora.setDocName(QStringLiteral("IBG001"));
}

}  // namespace orve
