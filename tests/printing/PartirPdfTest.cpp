/*
 * Checks PartirPdf, which takes a whole PDF's bytes and the page count of each piece, and returns
 * a PdfPartido holding either one PDF per piece or an error text. The first test draws pages with
 * QPdfWriter, splits them, and compares each piece with the same pages drawn alone, using the
 * pdffonts and pdfinfo tools and the helpers of support/PaginaPdf. The second splits a PDF that
 * armar assembles byte by byte, whose streams hold PDF keywords. The third feeds broken files and
 * page counts that do not match, and requires no pieces and an error text.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "printing/PartirPdf.h"
#include "support/PaginaPdf.h"

namespace orve {
namespace {

// Pages drawn by QPdfWriter: each a text, in a font of its own for the second piece, and on the
// second page of a piece a picture of noise (compressed bytes that may hold anything).
QByteArray dibujar(const QStringList& textos) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer and painter live in an inner block, so the PDF is finished when they are
        // destroyed, before the buffer's bytes are returned.
        QPdfWriter pdf(&buffer);
        pdf.setTitle(QStringLiteral("Prueba"));
        pdf.setCreator(QStringLiteral("Creador"));
        QPainter painter(&pdf);
        for (int i = 0; i < textos.size(); ++i) {
            // A new page goes before every text but the first, so n texts give n pages.
            if (i > 0) pdf.newPage();
            // Texts of the second piece start with "Dos" and get the serif face, so that piece's
            // fonts differ from the other pieces' fonts.
            painter.setFont(QFont(textos[i].startsWith(QLatin1String("Dos"))
                                      ? QStringLiteral("DejaVu Serif")
                                      : QStringLiteral("DejaVu Sans")));
            painter.drawText(200, 300, textos[i]);
            if (textos[i].endsWith(QLatin1Char('2'))) {
                QImage ruido(64, 64, QImage::Format_RGB32);
                // The fixed seed gives the same noise on every call, so the picture in the
                // combined file and in the piece drawn alone is the same and their renders can be
                // compared.
                QRandomGenerator azar(7);
                for (int y = 0; y < 64; ++y)
                    for (int x = 0; x < 64; ++x) ruido.setPixel(x, y, azar.generate());
                painter.drawImage(QRect(200, 600, 800, 800), ruido);
            }
        }
    }
    return buffer.data();
}

// Writes the bytes to a file in the temporary directory and returns its path. A failed open counts
// as a test failure, but the path is still returned.
QString grabar(const QTemporaryDir& dir, const QString& nombre, const QByteArray& pdf) {
    const QString archivo = dir.filePath(nombre);
    QFile f(archivo);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(pdf);
    return archivo;
}

// pdffonts' lines without the subset's tag and the object's number: name, type, encoding,
// embedded, subset, unicode.
QStringList fuentes(const QString& pdf) {
    // The first two lines of pdffonts' output form its table heading and are skipped.
    const QStringList lineas =
        test::ejecutar(QStringLiteral("pdffonts"), {pdf}).split(QLatin1Char('\n'));
    QStringList fuentes;
    for (const QString& linea : lineas.mid(2)) {
        QStringList campos = linea.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Fewer than eight fields means a blank or short line, such as the empty one after the
        // last newline.
        if (campos.size() < 8) continue;
        // Drops the subset tag before '+', so "ABCDEF+DejaVuSans" becomes "DejaVuSans", because
        // the tags differ from file to file.
        campos[0] = campos[0].section(QLatin1Char('+'), -1);
        // Drops the last two fields, the object number and generation, which differ between files.
        fuentes << campos.mid(0, campos.size() - 2).join(QLatin1Char(' '));
    }
    // Sorting keeps the comparison from depending on the order in which pdffonts lists the fonts.
    fuentes.sort();
    return fuentes;
}

// Reads one field from pdfinfo. With campo "Title", a line "Title:   Prueba" yields "Prueba". A
// field that is not present yields an empty string.
QString campoInfo(const QString& pdf, const QString& campo) {
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("%1:\\s+(.*)\\n").arg(campo))
            .match(test::ejecutar(QStringLiteral("pdfinfo"), {pdf}));
    return m.captured(1);
}

TEST(PartirPdf, CadaPiezaEsComoSusPaginasDibujadasSolas) {
    // Three pieces of 1, 2 and 1 pages. The third piece's text holds PDF keywords inside its drawn
    // string.
    const std::vector<QStringList> piezas{{QStringLiteral("Uno 1")},
                                          {QStringLiteral("Dos 1"), QStringLiteral("Dos 2")},
                                          {QStringLiteral("Tres 1 endobj endstream 7 0 obj")}};
    QStringList todas;
    std::vector<int> paginas;
    // paginas becomes {1, 2, 1}: the page count of each piece, in the order the pieces are drawn
    // into one file.
    for (const QStringList& p : piezas) {
        todas << p;
        paginas.push_back(int(p.size()));
    }
    const PdfPartido partido = PartirPdf(dibujar(todas), paginas);
    ASSERT_EQ(partido.piezas.size(), piezas.size()) << partido.error.toStdString();

    QTemporaryDir dir;
    for (std::size_t i = 0; i < piezas.size(); ++i) {
        SCOPED_TRACE(i);
        const QString pieza = grabar(dir, QStringLiteral("pieza%1.pdf").arg(i), partido.piezas[i]);
        const QString sola = grabar(dir, QStringLiteral("sola%1.pdf").arg(i), dibujar(piezas[i]));
        EXPECT_EQ(test::paginasPdf(pieza), int(piezas[i].size()));
        EXPECT_EQ(test::textoPdf(pieza), test::textoPdf(sola));
        EXPECT_FALSE(fuentes(pieza).isEmpty());
        EXPECT_EQ(fuentes(pieza), fuentes(sola));
        // After fuentes drops two fields, the third field from the end is the embedded column, so
        // every font of each piece must be embedded.
        for (const QString& f : fuentes(pieza))
            EXPECT_EQ(f.section(QLatin1Char(' '), -3, -3), QStringLiteral("yes"))
                << f.toStdString();
        for (const QString& campo :
             {QStringLiteral("Title"), QStringLiteral("Creator"), QStringLiteral("Producer")})
            EXPECT_EQ(campoInfo(pieza, campo), campoInfo(sola, campo)) << campo.toStdString();
        // The picture's page renders as the one drawn alone.
        for (int p = 1; p <= int(piezas[i].size()); ++p)
            EXPECT_EQ(test::imagenPagina(pieza, p, 50), test::imagenPagina(sola, p, 50));
        // A piece is itself what the splitter understands: one piece of all its pages.
        const PdfPartido otraVez = PartirPdf(partido.piezas[i], {int(piezas[i].size())});
        EXPECT_EQ(otraVez.piezas.size(), 1u) << otraVez.error.toStdString();
    }
}

// A PDF put together by hand from its objects' texts (object i + 1 is objetos[i]), with its
// cross-reference table right.
QByteArray armar(const std::vector<QByteArray>& objetos, const QByteArray& masTrailer = {}) {
    // The header is followed by a comment line of bytes above 127, marking the file as binary.
    QByteArray pdf = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    // The table counts the free entry for object 0 plus one entry per object. Each entry is
    // exactly 20 bytes, which the corruption case below relies on.
    QByteArray tabla =
        "xref\n0 " + QByteArray::number(objetos.size() + 1) + "\n0000000000 65535 f \n";
    for (std::size_t i = 0; i < objetos.size(); ++i) {
        // The offset is taken before the object is appended, so it points at the start of its "N 0
        // obj" line.
        tabla += QByteArray::number(pdf.size()).rightJustified(10, '0') + " 00000 n \n";
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objetos[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    // masTrailer is spliced inside the trailer dictionary, so tests can add keys such as /Encrypt
    // or /Prev.
    pdf += tabla + "trailer\n<< /Size " + QByteArray::number(objetos.size() + 1) + " /Root 1 0 R" +
           masTrailer + " >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

// The first page's content says "endstream", "endobj" and "obj" outside and inside its text,
// and its length is an object written after it, as QPdfWriter writes it.
const QByteArray kContenido =
    "% endstream\n% endobj\n% 9 0 obj\nBT /F1 12 Tf 72 720 Td (uno endstream endobj) Tj ET\n";

// Eight objects: the catalog, the page tree, two pages, their two content streams, the first
// stream's length as object 5, and one font that both pages share.
std::vector<QByteArray> objetosDePrueba() {
    return {"<< /Type /Catalog /Pages 2 0 R >>",
            "<< /Type /Pages /Kids [3 0 R 6 0 R] /Count 2 >>",
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R\n"
            "/Resources << /Font << /F1 8 0 R >> >> >>",
            "<< /Length 5 0 R >>\nstream\n" + kContenido + "endstream",
            QByteArray::number(kContenido.size()),
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 7 0 R\n"
            "/Resources << /Font << /F1 8 0 R >> >> >>",
            "<< /Length 36 >>\nstream\nBT /F1 12 Tf 72 720 Td (dos) Tj ET\n\nendstream",
            "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
}

TEST(PartirPdf, LosBytesDeUnStreamNoSeLeenComoPdf) {
    const PdfPartido partido = PartirPdf(armar(objetosDePrueba()), {1, 1});
    ASSERT_EQ(partido.piezas.size(), 2u) << partido.error.toStdString();
    QTemporaryDir dir;
    const QString uno = grabar(dir, QStringLiteral("uno.pdf"), partido.piezas[0]);
    const QString dos = grabar(dir, QStringLiteral("dos.pdf"), partido.piezas[1]);
    EXPECT_EQ(test::paginasPdf(uno), 1);
    EXPECT_EQ(test::paginasPdf(dos), 1);
    EXPECT_EQ(test::textoPdf(uno).trimmed(), QStringLiteral("uno endstream endobj"));
    EXPECT_EQ(test::textoPdf(dos).trimmed(), QStringLiteral("dos"));
    // Each piece keeps only its page's objects: the other page's content is not in it.
    EXPECT_FALSE(partido.piezas[0].contains("(dos)"));
    EXPECT_FALSE(partido.piezas[1].contains("(uno"));
}

TEST(PartirPdf, LoQueNoEntiendeLoRechazaSinRomperse) {
    // Returns the test file with object indice (1-based) replaced by texto. armar recomputes the
    // offsets and the table.
    const auto con = [](int indice, QByteArray texto) {
        std::vector<QByteArray> objetos = objetosDePrueba();
        objetos[std::size_t(indice) - 1] = std::move(texto);
        return armar(objetos);
    };
    const QByteArray bueno = armar(objetosDePrueba());
    QByteArray xrefCorrida = bueno;
    // Object 3's entry pointing at object 4.
    const qsizetype tabla = xrefCorrida.indexOf("xref\n");
    // With eight objects the table starts with "xref\n0 9\n", which is nine bytes. Skipping three
    // 20-byte entries lands on object 3's offset, which is then overwritten with the first ten
    // bytes of the next entry, object 4's offset.
    const qsizetype entrada3 = tabla + 9 + 20 * 3;
    xrefCorrida.replace(entrada3, 10, xrefCorrida.mid(entrada3 + 20, 10));
    QByteArray startxrefMal = bueno;
    // Overwrites the first digit of the offset after startxref with '9'.
    startxrefMal.replace(startxrefMal.lastIndexOf("startxref\n") + 10, 1, "9");

    struct Caso {
        const char* nombre;
        QByteArray pdf;
        std::vector<int> paginas;
    };
    // Each case pairs bytes with the page counts requested. The last three cases keep a good file
    // but ask for counts that do not sum to its two pages, or that include an empty piece.
    const std::vector<Caso> casos{
        {"vacío", {}, {1, 1}},
        {"no es un PDF", "hola, no soy un PDF", {1, 1}},
        {"cortado a la mitad", bueno.left(bueno.size() / 2), {1, 1}},
        {"sin su final", bueno.chopped(30), {1, 1}},
        {"startxref fuera de lugar", startxrefMal, {1, 1}},
        {"la tabla apunta a otro objeto", xrefCorrida, {1, 1}},
        {"referencia a un objeto que no está",
         con(3, "<< /Type /Page /Parent 2 0 R /Contents 4 0 R /Resources 12 0 R >>"),
         {1, 1}},
        {"stream más largo que el archivo",
         con(7, "<< /Length 99999 >>\nstream\nBT ET\nendstream"),
         {1, 1}},
        {"stream más corto que su contenido",
         con(7, "<< /Length 3 >>\nstream\nBT /F1 12 Tf 72 720 Td (dos) Tj ET\nendstream"),
         {1, 1}},
        {"largo que no es un número", con(5, "(cuarenta)"), {1, 1}},
        {"stream sin largo", con(7, "<< >>\nstream\nBT ET\nendstream"), {1, 1}},
        {"cadena sin cerrar", con(8, "<< /Type /Font /BaseFont (Helvetica >>"), {1, 1}},
        {"anidado sin fin", con(8, QByteArray(100000, '[')), {1, 1}},
        {"árbol de páginas anidado", con(2, "<< /Type /Pages /Kids [2 0 R] /Count 1 >>"), {1}},
        {"cuenta de páginas distinta",
         con(2, "<< /Type /Pages /Kids [3 0 R 6 0 R] /Count 3 >>"),
         {1, 1}},
        {"una página que apunta a otra",
         con(3,
             "<< /Type /Page /Parent 2 0 R /Contents 4 0 R /Annots [<< /Dest [6 0 R /Fit] >>] "
             ">>"),
         {1, 1}},
        {"cifrado", armar(objetosDePrueba(), " /Encrypt 8 0 R"), {1, 1}},
        {"con una revisión anterior", armar(objetosDePrueba(), " /Prev 10"), {1, 1}},
        {"menos páginas pedidas", bueno, {1}},
        {"más páginas pedidas", bueno, {1, 2}},
        {"una pieza sin páginas", bueno, {0, 2}},
    };
    // Every case must fail in the same way: an empty list of pieces, never a partial one, and an
    // error text.
    for (const Caso& c : casos) {
        const PdfPartido partido = PartirPdf(c.pdf, c.paginas);
        EXPECT_TRUE(partido.piezas.empty()) << c.nombre;
        EXPECT_FALSE(partido.error.isEmpty()) << c.nombre;
    }
}

}  // namespace
}  // namespace orve
