#include "printing/SimboloPDF417.h"

#include <zint.h>

#include <QPainter>
#include <QPainterPath>
#include <memory>

#include "printing/ReportTemplate.h"

namespace orve {
namespace {

struct ZintDeleter {
    void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};

// The widest data column count zint accepts for PDF417.
constexpr int kColumnasMaximas = 30;

}  // namespace

std::optional<SimboloPDF417> SimboloPDF417::codificar(const QString& datos, int columnas,
                                                      int nivelSeguridad) {
    const QByteArray bytes = datos.toLatin1();
    if (bytes.isEmpty()) return std::nullopt;
    std::unique_ptr<zint_symbol, ZintDeleter> z(ZBarcode_Create());
    if (!z) return std::nullopt;
    z->symbology = BARCODE_PDF417;
    z->option_1 = nivelSeguridad;
    z->option_2 = columnas;
    z->input_mode = DATA_MODE;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    if (ZBarcode_Encode(z.get(), data, bytes.size()) >= ZINT_ERROR) return std::nullopt;
    if (ZBarcode_Buffer_Vector(z.get(), 0) >= ZINT_ERROR || !z->vector) return std::nullopt;

    SimboloPDF417 s;
    s.columnas_ = columnas;
    s.filas_ = z->rows;
    // zint's vector units are a fixed multiple of the module; bring them back to modules.
    const double unidad = z->vector->width / z->width;
    s.modulos_ = QSizeF(z->width, z->vector->height / unidad);
    for (const zint_vector_rect* r = z->vector->rectangles; r; r = r->next)
        s.barras_.emplace_back(r->x / unidad, r->y / unidad, r->width / unidad, r->height / unidad);
    return s;
}

std::optional<SimboloPDF417> SimboloPDF417::ajustado(const QString& datos, const QSizeF& area,
                                                     int nivelSeguridad) {
    std::optional<SimboloPDF417> mejor;
    double mejorModulo = 0;
    for (int c = 1; c <= kColumnasMaximas; ++c) {
        // Each data column adds 17 modules to the 69 of the start, stop and row indicators;
        // once the width alone allows no wider module than the best, no wider symbol wins.
        if (area.width() / (17.0 * c + 69) <= mejorModulo) break;
        std::optional<SimboloPDF417> s = codificar(datos, c, nivelSeguridad);
        if (!s) continue;  // too many rows for so few columns
        const double m = s->modulo(area);
        if (m > mejorModulo) {
            mejorModulo = m;
            mejor = std::move(s);
        }
    }
    return mejor;
}

double SimboloPDF417::modulo(const QSizeF& area) const {
    if (modulos_.isEmpty()) return 0;
    return std::min(area.width() / modulos_.width(), area.height() / modulos_.height());
}

void SimboloPDF417::dibujar(QPainter& painter, const QRectF& area) const {
    const double m = modulo(area.size());
    if (m <= 0) return;
    const QPointF origen(area.left() + (area.width() - modulos_.width() * m) / 2,
                         area.top() + (area.height() - modulos_.height() * m) / 2);
    // One filled path keeps the page small and the bars free of seams.
    QPainterPath path;
    for (const QRectF& r : barras_)
        path.addRect(
            QRectF(origen.x() + r.x() * m, origen.y() + r.y() * m, r.width() * m, r.height() * m));
    painter.fillPath(path, Qt::black);
}

QImage SimboloPDF417::imagen(int pixelesPorModulo) const {
    const int margen = 2 * pixelesPorModulo;
    QImage img(int(modulos_.width() * pixelesPorModulo) + 2 * margen,
               int(modulos_.height() * pixelesPorModulo) + 2 * margen, QImage::Format_RGB888);
    img.fill(Qt::white);
    QPainter p(&img);
    for (const QRectF& r : barras_)
        p.fillRect(QRectF(margen + r.x() * pixelesPorModulo, margen + r.y() * pixelesPorModulo,
                          r.width() * pixelesPorModulo, r.height() * pixelesPorModulo),
                   Qt::black);
    return img;
}

std::optional<SimboloPDF417> ControlPDF417::simbolo(const QSizeF& area) const {
    if (columnas_ > 0) return SimboloPDF417::codificar(datos_, columnas_, nivelSeguridad_);
    return SimboloPDF417::ajustado(datos_, area, nivelSeguridad_);
}

bool ControlPDF417::escribirImagen(const QString& archivo) const {
    // Sized for the report's symbol area, so the picture matches the printed symbol.
    const ReportItem* area = ReportTemplate::IBG001().item(QStringLiteral("Anx4171"));
    if (!area) return false;
    const std::optional<SimboloPDF417> s = simbolo(area->rect.size());
    if (!s) return false;
    return s->imagen(2).save(archivo, "BMP");
}

}  // namespace orve
