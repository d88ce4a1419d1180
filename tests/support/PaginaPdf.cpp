/*
 * Reads back what the program printed to PDF through the poppler command-line tools (pdfinfo,
 * pdftotext, pdftoppm) and zxing-cpp: page count, laid-out text, words with their boxes, a
 * rendered page and the barcodes on it. Every tool runs through ejecutar, whose empty answer on
 * any failure becomes -1 pages, no words, a null image or no codes further on.
 */
#include "support/PaginaPdf.h"

#define ZX_USE_UTF8
#include <ZXing/ReadBarcode.h>

#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "support/OpcionesLectura.h"

namespace orve::test {

QString ejecutar(const QString& programa, const QStringList& argumentos) {
    QProcess p;
    p.start(programa, argumentos);
    // Not finishing within a minute, crashing or exiting with a nonzero code all give an empty
    // string, the same as a tool that printed nothing.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

int paginasPdf(const QString& pdf) {
    const QString info = ejecutar(QStringLiteral("pdfinfo"), {pdf});
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    // -1 when pdfinfo failed or printed no Pages line.
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QString textoPdf(const QString& pdf) {
    return ejecutar(QStringLiteral("pdftotext"),
                    {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
}

std::vector<PalabraLeida> palabrasPdf(const QString& pdf, int pagina) {
    const QString html =
        ejecutar(QStringLiteral("pdftotext"),
                 {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(pagina),
                  QStringLiteral("-l"), QString::number(pagina), pdf, QStringLiteral("-")});
    // <word xMin="210.5" yMin="80.1" xMax="260.0" yMax="91.3">TEXT</word>, in points.
    static const QRegularExpression palabra(QStringLiteral(
        R"re(<word xMin="([-\d.]+)" yMin="([-\d.]+)" xMax="([-\d.]+)" yMax="([-\d.]+)">([^<]*)</word>)re"));
    std::vector<PalabraLeida> palabras;
    for (const QRegularExpressionMatch& m : palabra.globalMatch(html)) {
        // Points times 20 give twips: a word at xMin 210.5 starts at 4210.
        const auto twips = [&](int i) { return m.captured(i).toDouble() * 20; };
        QString texto = m.captured(5);
        // The ampersand is unescaped last, so "&amp;lt;" becomes the text "&lt;" and not "<".
        texto.replace(QLatin1String("&lt;"), QLatin1String("<"))
            .replace(QLatin1String("&gt;"), QLatin1String(">"))
            .replace(QLatin1String("&quot;"), QLatin1String("\""))
            .replace(QLatin1String("&amp;"), QLatin1String("&"));
        palabras.push_back(
            {texto, QRectF(QPointF(twips(1), twips(2)), QPointF(twips(3), twips(4)))});
    }
    return palabras;
}

QImage imagenPagina(const QString& pdf, int pagina, int dpi) {
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("pagina"));
    ejecutar(QStringLiteral("pdftoppm"),
             {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
              QStringLiteral("-singlefile"), QStringLiteral("-f"), QString::number(pagina),
              QStringLiteral("-l"), QString::number(pagina), pdf, base});
    // With -singlefile pdftoppm writes base plus .png with no page number; when it failed the file
    // is missing and the image is null. The folder is removed only after the image has loaded.
    return QImage(base + QStringLiteral(".png"));
}

std::vector<CodigoLeido> leerCodigos(const QString& pdf, int dpi, int pagina) {
    return leerCodigos(imagenPagina(pdf, pagina, dpi));
}

std::vector<CodigoLeido> leerCodigos(const QImage& imagen) {
    // Grey bytes match the Lum view built below; a null input stays null and yields no codes.
    const QImage img = imagen.convertToFormat(QImage::Format_Grayscale8);
    if (img.isNull()) return {};
    OpcionesLectura hints;
    hints.setFormats(ZXing::BarcodeFormat::PDF417 | ZXing::BarcodeFormat::ITF);
    hints.setTryHarder(true);
    const ZXing::ImageView vista(img.constBits(), img.width(), img.height(),
                                 ZXing::ImageFormat::Lum, int(img.bytesPerLine()));
    std::vector<CodigoLeido> leidos;
    for (const ZXing::Result& r : ZXing::ReadBarcodes(vista, hints)) {
        if (!r.isValid()) continue;
        leidos.push_back({QString::fromStdString(ZXing::ToString(r.format())),
                          QString::fromStdString(r.text())});
    }
    return leidos;
}

}  // namespace orve::test
