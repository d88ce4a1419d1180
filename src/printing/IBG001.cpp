#include "printing/IBG001.h"

#include <QAction>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include "datos/Consultas.h"
#include "datos/Seleccion.h"
#include "db/BaseDatos.h"
#include "printing/AlmacenImpresion.h"
#include "printing/CodigoPago.h"
#include "printing/DatosPDF417.h"
#include "printing/NumeroALetras.h"
#include "printing/VistaPrevia.h"
#include "return_core/Descriptores.h"
#include "return_core/Saldo.h"
#include "widgets/Dialogs.h"

namespace orve {
namespace {

Valor valorImporte(const std::optional<Importe>& i) {
    if (!i) return {};
    return Valor(i->unidades());
}

}  // namespace

IBG001& IBG001::instance() {
    static IBG001 reporte;
    return reporte;
}

bool IBG001::ActiveReport_ReportStart(Database& db, const ibg001::Declaracion& d) {
    datos_ = ReportData();
    codigoPago_.reset();
    if (!LlenarDatos(db, d, datos_, &codigoPago_)) return false;
    datos_.pdf417 = Anx4171.simbolo(AreaPDF417());
    return true;
}

QSizeF IBG001::AreaPDF417() {
    const ReportItem* area = ReportTemplate::IBG001().item(QStringLiteral("Anx4171"));
    return area ? QSizeF(area->rect.size()) : QSizeF();
}

bool IBG001::LlenarDatos(Database& db, const ibg001::Declaracion& d, ReportData& datos,
                         std::optional<QString>* codigoPago) {
    datos = ReportData();
    // 1-2. The data source: the return's own rows.
    datos.rows = FilasReporte(db, d.idCP01, d.idDeclaracion);
    if (datos.rows.empty()) return false;

    QHash<QString, Valor>& c = datos.computed;
    // 3-4. The balance's subtotal and resulting balance; an empty column counts as 0.
    const ColumnasBalance balance = d.balance();
    c.insert(QStringLiteral("txtsubtotalCont"), Valor(SubtotalContribuyente(balance).unidades()));
    const ColumnasSaldoResultante saldo = CalcularColumnasSaldo(balance, ReglasSaldo::Impresion);
    c.insert(QStringLiteral("txttotal1"), valorImporte(saldo.aFavorContribuyente));
    c.insert(QStringLiteral("txtTotal"), valorImporte(saldo.aFavorXar));
    // 5. The capital line keeps its bound column, the stored capital to pay.
    // 6. The total to deposit in words.
    c.insert(QStringLiteral("txtMontoLetras"), Valor(MontoEnLetras(d.totalDepositar)));
    // 7-8.
    c.insert(QStringLiteral("Label155"), Valor(QStringLiteral("XARVENTIA\rPROVINCIA DE VALDORA")));
    c.insert(QStringLiteral("txtPeriodo"), Valor(d.mes + QLatin1Char('/') + d.anio));
    // 9. The payment method's mark; a return without payment has none.
    if (d.formaPago != ibg001::kSinFormaPago) {
        c.insert(d.formaPago == ibg001::kEfectivo ? QStringLiteral("Label156")
                                                  : QStringLiteral("Label157"),
                 Valor(QStringLiteral("X")));
    }
    // 10. Operation and sequence of the return, as its own row holds them.
    c.insert(QStringLiteral("Field4"), Valor(DescripcionOperacion(d.operacion)));
    c.insert(QStringLiteral("Field79"), Valor(DescripcionOrden(d.orden)));
    // 11. The "&PDF" tool is the preview's (VistaPrevia).
    // 12. The payment code, in digits and as the stacked barcode rows.
    const std::optional<QString> codigo = CodigoPago(d);
    if (codigo) {
        const QString barras = CodificarI2of5(*codigo);
        c.insert(QStringLiteral("lblbarcode"), Valor(barras));
        for (int i = 1; i <= 6; ++i) c.insert(QStringLiteral("lblbarcode%1").arg(i), Valor(barras));
        c.insert(QStringLiteral("lblcod"), Valor(*codigo));
    }
    if (codigoPago) *codigoPago = codigo;
    // 13. The voucher number.
    c.insert(QStringLiteral("lblNroIns"), Valor(d.numComp.right(7)));
    return true;
}

int IBG001::renderizar(QPagedPaintDevice& device) const {
    ReportRenderer::prepareFonts();
    QPainter painter;
    if (!painter.begin(&device)) return 0;
    const int paginas = renderizar(painter, device);
    painter.end();
    return paginas;
}

int IBG001::renderizar(QPainter& painter, QPagedPaintDevice& device) const {
    return ReportRenderer(ReportTemplate::IBG001()).render(painter, device, datos_);
}

void IBG001::ajustarPagina(QPagedPaintDevice& device) {
    device.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
}

void IBG001::ajustarPdf(QPdfWriter& pdf) {
    pdf.setResolution(1440);  // one unit is one twip
    ajustarPagina(pdf);
    pdf.setTitle(QStringLiteral("IBG001"));
    pdf.setCreator(kTituloAplicacion);
}

bool IBG001::exportarPDF(const QString& archivo) const {
    // Written aside and moved into place only when whole, so a failure leaves no partial file.
    QSaveFile salida(archivo);
    if (!salida.open(QIODevice::WriteOnly)) return false;
    {
        QPdfWriter pdf(&salida);
        ajustarPdf(pdf);
        if (renderizar(pdf) == 0) {
            salida.cancelWriting();
            return false;
        }
    }
    return salida.commit();
}

void IBG001::ExportarPDF() {
    std::optional<QString> archivo = Dialogs::instancia().guardarArchivo(QString(), kFiltroPDF);
    if (!archivo || archivo->isEmpty()) return;
    if (!archivo->endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        *archivo += QLatin1String(".pdf");
    if (!exportarPDF(*archivo))
        mensajeError(QStringLiteral("No se pudo grabar el archivo PDF \"%1\".").arg(*archivo));
}

void IBG001::ActiveReport_ToolbarClick(QAction* tool) {
    if (tool && tool->text() == kHerramientaPDF) ExportarPDF();
}

void IBG001::mostrar(QWidget* parent) {
    VistaPrevia vista(*this, parent);
    vista.exec();
}

}  // namespace orve
