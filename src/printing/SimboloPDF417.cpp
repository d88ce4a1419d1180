#include "printing/SimboloPDF417.h"

#include <zint.h>

#include <QFile>
#include <QPainter>
#include <algorithm>
#include <atomic>
#include <memory>

#include "printing/ReportTemplate.h"

namespace orve {
namespace {

struct ZintDeleter {
    void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};

// The widest data column count zint accepts for PDF417, and the rows a symbol has.
constexpr int kColumnasMaximas = 30;
constexpr int kFilasMinimas = 3;
constexpr int kFilasMaximas = 90;
// Each data column adds 17 modules to the 69 of the start, stop and row indicators.
constexpr int kModulosPorColumna = 17;
constexpr int anchoModulos(int columnas) {
    return kModulosPorColumna * columnas + 69;
}

using Zint = std::unique_ptr<zint_symbol, ZintDeleter>;

// The encoded symbol's modules, without its drawing; null when zint refuses the data.
Zint encode(const QByteArray& bytes, int columnas, int nivelSeguridad) {
    if (bytes.isEmpty()) return nullptr;
    Zint z(ZBarcode_Create());
    if (!z) return nullptr;
    z->symbology = BARCODE_PDF417;
    z->option_1 = nivelSeguridad;
    z->option_2 = columnas;
    z->input_mode = DATA_MODE;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    if (ZBarcode_Encode(z.get(), data, bytes.size()) >= ZINT_ERROR) return nullptr;
    return z;
}

// The size that fits the area, for a symbol of `ancho` by `alto` modules.
double moduloPara(double ancho, double alto, const QSizeF& area) {
    return std::min(area.width() / ancho, area.height() / alto);
}

}  // namespace

std::optional<SimboloPDF417> SimboloPDF417::desdeZint(zint_symbol* z) {
    // The dark modules of each row, read from the encoded matrix in runs; asking zint for its
    // vector drawing instead costs many times the encoding itself.
    if (z->rows <= 0 || z->rows > kFilasMaximas || z->width <= 0) return std::nullopt;
    SimboloPDF417 s;
    s.columnas_ = (z->width - anchoModulos(0)) / kModulosPorColumna;
    s.filas_ = z->rows;
    const auto oscuro = [z](int fila, int x) {
        return (z->encoded_data[fila][x >> 3] >> (x & 7)) & 1;
    };
    // A row of no height of its own shares what the symbol's height leaves to such rows.
    double fijo = 0;
    int sinAlto = 0;
    for (int fila = 0; fila < z->rows; ++fila) {
        if (z->row_height[fila] > 0)
            fijo += z->row_height[fila];
        else
            ++sinAlto;
    }
    const double altoComun = sinAlto > 0 ? (z->height - fijo) / sinAlto : 0;
    if (sinAlto > 0 && altoComun <= 0) return std::nullopt;
    // A bar that continues one of the row above, same place and width, lengthens it: the start
    // and stop patterns are one bar each from the top to the bottom.
    struct Abierta {
        int x, ancho;
        std::size_t barra;
    };
    std::vector<Abierta> arriba, aqui;
    double y = 0;
    for (int fila = 0; fila < z->rows; ++fila) {
        const double alto = z->row_height[fila] > 0 ? z->row_height[fila] : altoComun;
        aqui.clear();
        std::size_t a = 0;
        for (int x = 0; x < z->width;) {
            if (!oscuro(fila, x)) {
                ++x;
                continue;
            }
            const int desde = x;
            while (x < z->width && oscuro(fila, x)) ++x;
            while (a < arriba.size() && arriba[a].x < desde) ++a;
            if (a < arriba.size() && arriba[a].x == desde && arriba[a].ancho == x - desde) {
                s.barras_[arriba[a].barra].setHeight(s.barras_[arriba[a].barra].height() + alto);
                aqui.push_back(arriba[a]);
            } else {
                aqui.push_back({desde, x - desde, s.barras_.size()});
                s.barras_.emplace_back(desde, y, x - desde, alto);
            }
        }
        std::swap(arriba, aqui);
        y += alto;
    }
    s.modulos_ = QSizeF(z->width, y);
    return s;
}

std::optional<SimboloPDF417> SimboloPDF417::codificar(const QString& datos, int columnas,
                                                      int nivelSeguridad) {
    Zint z = encode(datos.toLatin1(), columnas, nivelSeguridad);
    if (!z) return std::nullopt;
    return desdeZint(z.get());
}

std::optional<SimboloPDF417> SimboloPDF417::ajustadoProbandoTodas(const QString& datos,
                                                                  const QSizeF& area,
                                                                  int nivelSeguridad) {
    const QByteArray bytes = datos.toLatin1();
    Zint mejor;
    double mejorModulo = 0;
    for (int c = 1; c <= kColumnasMaximas; ++c) {
        if (area.width() / anchoModulos(c) <= mejorModulo) break;
        Zint z = encode(bytes, c, nivelSeguridad);
        if (!z) continue;
        const double m = moduloPara(z->width, z->height, area);
        if (m > mejorModulo) {
            mejorModulo = m;
            mejor = std::move(z);
        }
    }
    if (!mejor) return std::nullopt;
    return desdeZint(mejor.get());
}

std::optional<SimboloPDF417> SimboloPDF417::ajustado(const QString& datos, const QSizeF& area,
                                                     int nivelSeguridad) {
    // A symbol's shape depends only on its codeword count: c columns take ceil(n / c) rows (3
    // at least, 90 at most), each row a fixed number of modules high. One encoding at the
    // column count of the last fit tells the count within one row's worth; the best column
    // count of every count in that range is worked out, and only those are encoded.
    static std::atomic<int> ultimaColumnas{12};
    const QByteArray bytes = datos.toLatin1();
    const int c0 = ultimaColumnas.load(std::memory_order_relaxed);
    Zint prueba = encode(bytes, c0, nivelSeguridad);
    if (!prueba || prueba->rows <= 0 || prueba->width != anchoModulos(c0))
        return ajustadoProbandoTodas(datos, area, nivelSeguridad);
    const int filas0 = prueba->rows;
    const double altoFila = double(prueba->height) / filas0;
    const int desde = filas0 > kFilasMinimas ? c0 * (filas0 - 1) + 1 : 1;
    const int hasta = c0 * filas0;

    std::vector<int> candidatas;
    for (int n = desde; n <= hasta; ++n) {
        int mejor = 0;
        double mejorModulo = 0;
        for (int c = 1; c <= kColumnasMaximas; ++c) {
            if (area.width() / anchoModulos(c) <= mejorModulo) break;
            const int filas = std::max(kFilasMinimas, (n + c - 1) / c);
            if (filas > kFilasMaximas) continue;
            const double m = moduloPara(anchoModulos(c), altoFila * filas, area);
            if (m > mejorModulo) {
                mejorModulo = m;
                mejor = c;
            }
        }
        if (mejor > 0 && std::find(candidatas.begin(), candidatas.end(), mejor) == candidatas.end())
            candidatas.push_back(mejor);
    }
    std::sort(candidatas.begin(), candidatas.end());

    Zint mejor;
    double mejorModulo = 0;
    for (int c : candidatas) {
        Zint z = c == c0 ? std::move(prueba) : encode(bytes, c, nivelSeguridad);
        // The shape is not the one foreseen: leave it to the full search.
        if (!z || z->width != anchoModulos(c))
            return ajustadoProbandoTodas(datos, area, nivelSeguridad);
        const double m = moduloPara(z->width, z->height, area);
        if (m > mejorModulo) {
            mejorModulo = m;
            mejor = std::move(z);
        }
    }
    if (!mejor) return ajustadoProbandoTodas(datos, area, nivelSeguridad);
    ultimaColumnas.store((mejor->width - anchoModulos(0)) / kModulosPorColumna,
                         std::memory_order_relaxed);
    return desdeZint(mejor.get());
}

double SimboloPDF417::modulo(const QSizeF& area) const {
    if (modulos_.isEmpty()) return 0;
    return moduloPara(modulos_.width(), modulos_.height(), area);
}

void SimboloPDF417::dibujar(QPainter& painter, const QRectF& area) const {
    const double m = modulo(area.size());
    if (m <= 0) return;
    const QPointF origen(area.left() + (area.width() - modulos_.width() * m) / 2,
                         area.top() + (area.height() - modulos_.height() * m) / 2);
    // One fill of every bar, given in modules: no seams between bars, and a PDF page holds
    // each as four small whole numbers.
    painter.save();
    painter.translate(origen);
    painter.scale(m, m);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawRects(barras_.data(), int(barras_.size()));
    painter.restore();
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
    QFile f(archivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner))
        return false;
    if (s->imagen(2).save(&f, "BMP")) return true;
    f.remove();
    return false;
}

}  // namespace orve
