#pragma once

// Reading back an exported PDF the way a bank's reader would: its page count and text through
// poppler's tools, its barcodes through zxing-cpp from a 300 dpi rendering.
#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <vector>

namespace orve::test {

struct CodigoLeido {
    QString formato;  // "PDF417", "ITF"
    QString texto;
};

// Output of a poppler tool; "" when it fails.
QString ejecutar(const QString& programa, const QStringList& argumentos);
int paginasPdf(const QString& pdf);
QString textoPdf(const QString& pdf);
// Every word of a page (from 1) as poppler reads it, with the box its glyphs take, in twips
// from the page's corner.
struct PalabraLeida {
    QString texto;
    QRectF caja;
};
std::vector<PalabraLeida> palabrasPdf(const QString& pdf, int pagina = 1);
// A page (from 1) rendered at `dpi`; a null image when there is no such page.
QImage imagenPagina(const QString& pdf, int pagina = 1, int dpi = 300);
// Every PDF417 and ITF symbol found on a page (from 1) rendered at `dpi`.
std::vector<CodigoLeido> leerCodigos(const QString& pdf, int dpi = 300, int pagina = 1);
std::vector<CodigoLeido> leerCodigos(const QImage& imagen);

}  // namespace orve::test
