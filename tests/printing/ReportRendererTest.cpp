/*
 * Tests report printing: formatValue with the user's separators, the IBG001 template as loaded and
 * its columns against the database schema, fromJson refusing bad input, placeText shrinking,
 * wrapping and cutting texts to their boxes, a shared ReportLayoutCache drawing the same as
 * measuring afresh, the PDF417 module size, and page breaks. Rendering tests draw on a QPdfWriter
 * at 1440 dots per inch, so one device unit is one template unit and a point is 20 units. That is
 * why font pixel sizes are compared with size × 20. Placement is checked on word boxes read back
 * from the written PDF.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <cstdint>
#include <limits>

#include "db/Columnas.h"
#include "domain/Importe.h"
#include "platform/RegionalSettings.h"
#include "printing/ReportRenderer.h"
#include "printing/ReportTemplate.h"
#include "printing/SimboloPDF417.h"
#include "support/Harness.h"
#include "support/PaginaPdf.h"

namespace orve {
namespace {

// One A4 page at the renderer's resolution drawn into `pdf`.
void escribirPdf(const QString& pdf, const ReportRenderer& renderer, const ReportData& data) {
    // At 1440 dots per inch one device unit matches one template unit, and zero page margins leave
    // placement to the template's own margins. The file is finished when the painter and the
    // writer go out of scope.
    QPdfWriter escritor(pdf);
    escritor.setResolution(1440);
    escritor.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    QPainter p(&escritor);
    renderer.render(p, escritor, data);
}

TEST(ReportRendererTest, FormatosEnLosSeparadoresDelUsuario) {
    // The first separator is the decimal one and the second groups thousands, as the expected
    // "$1.234.567,50" under coma shows.
    const RegionalSettings coma(QLatin1Char(','), QLatin1Char('.'), QStringLiteral("/"));
    const RegionalSettings punto(QLatin1Char('.'), QLatin1Char(','), QStringLiteral("-"));
    const Valor importe(Importe::de("1234567.5").unidades());
    struct Caso {
        Valor valor;
        const char* formato;
        const char* conComa;
        const char* conPunto;
    } casos[] = {
        {importe, "$#,##0.00", "$1.234.567,50", "$1,234,567.50"},
        {Valor(Importe::de("-300").unidades()), "$#,##0.00", "-$300,00", "-$300.00"},
        {Valor(Importe::de("0.005").unidades()), "$#,##0.00", "$0,01", "$0.01"},
        {Valor(Importe::de("3.5").unidades()), "#,##0.00", "3,50", "3.50"},
        {Valor(std::int64_t(12345)), "#,##0", "12.345", "12,345"},
        {Valor(std::int64_t(12345)), "0", "12345", "12345"},
        {Valor(QStringLiteral("2024-06-20")), "dd/mm/yyyy", "20/06/2024", "20/06/2024"},
        {Valor(QStringLiteral("ABC")), "", "ABC", "ABC"},
        // An empty column prints empty, whatever its format.
        {Valor(), "$#,##0.00", "", ""},
        {Valor(), "#,##0", "", ""},
        {Valor(QString()), "dd/mm/yyyy", "", ""},
        {Valor(), "", "", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.formato);
        const QString f = QString::fromLatin1(c.formato);
        EXPECT_EQ(formatValue(c.valor, f, coma), QString::fromUtf8(c.conComa));
        EXPECT_EQ(formatValue(c.valor, f, punto), QString::fromUtf8(c.conPunto));
    }
}

// The figures a file may hold at the very edges of the range print, and printing never fails
// (the preview draws from inside its paint handler).
TEST(ReportRendererTest, LasCifrasEnLosBordesDelRangoSeImprimen) {
    const RegionalSettings coma(QLatin1Char(','), QLatin1Char('.'), QStringLiteral("/"));
    // A two-decimal format reads the integer as ten-thousandths. maximo, 9223372036854775807, is
    // 922337203685477,5807 and prints as ,58, while maximo - 100 ends in 5707 and prints as ,57.
    constexpr std::int64_t maximo = std::numeric_limits<std::int64_t>::max();
    // minimo has no positive int64 counterpart, so its magnitude cannot come from plain negation.
    // The cases require it printed whole, with grouping and without.
    constexpr std::int64_t minimo = std::numeric_limits<std::int64_t>::min();
    const struct {
        std::int64_t valor;
        const char* formato;
        const char* impreso;
    } casos[] = {
        {maximo, "$#,##0.00", "$922.337.203.685.477,58"},
        {minimo, "$#,##0.00", "-$922.337.203.685.477,58"},
        {minimo, "#,##0.00", "-922.337.203.685.477,58"},
        {maximo - 100, "$#,##0.00", "$922.337.203.685.477,57"},
        {minimo + 100, "$#,##0.00", "-$922.337.203.685.477,57"},
        {minimo, "#,##0", "-9.223.372.036.854.775.808"},
        {minimo, "0", "-9223372036854775808"},
        {maximo, "#,##0", "9.223.372.036.854.775.807"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.impreso);
        QString impreso;
        EXPECT_NO_THROW(impreso =
                            formatValue(Valor(c.valor), QString::fromLatin1(c.formato), coma));
        EXPECT_EQ(impreso, QString::fromLatin1(c.impreso));
    }
}

TEST(ReportRendererTest, PlantillaIBG001Completa) {
    const ReportTemplate& t = ReportTemplate::IBG001();
    // Sizes and margins are in template units, twentieths of a point.
    EXPECT_EQ(t.page.size, QSize(11904, 16836));
    EXPECT_EQ(t.page.printWidth, 10230);
    EXPECT_EQ(t.page.margins, QMargins(750, 500, 500, 500));

    struct Banda {
        BandKind kind;
        int altura;
        std::size_t items;
    } bandas[] = {{BandKind::PageHeader, 2745, 30},
                  {BandKind::GroupHeader, 0, 0},
                  {BandKind::Detail, 210, 7},
                  {BandKind::GroupFooter, 9435, 82},
                  {BandKind::PageFooter, 0, 0}};
    // Names from all bands go into one set. There are 30 + 7 + 82 = 119 items, so a set of 119
    // means no name repeats.
    QSet<QString> nombres;
    for (const Banda& b : bandas) {
        const ReportBand* band = t.band(b.kind);
        ASSERT_NE(band, nullptr);
        EXPECT_EQ(band->height, b.altura) << band->name.toStdString();
        EXPECT_EQ(band->items.size(), b.items) << band->name.toStdString();
        for (const ReportItem& it : band->items) nombres.insert(it.name);
    }
    EXPECT_EQ(nombres.size(), 119);  // every name once

    // A sample of each kind of entry, as the form has it.
    const ReportItem* f20 = t.item(QStringLiteral("Field20"));
    ASSERT_NE(f20, nullptr);
    // Field20 is hidden but is still bound to a column.
    EXPECT_FALSE(f20->visible);
    EXPECT_EQ(f20->column, QStringLiteral("Zup_Ant_contr"));
    EXPECT_EQ(f20->rect, QRect(7365, 1095, 1290, 225));
    const ReportItem* f38 = t.item(QStringLiteral("Field38"));
    EXPECT_EQ(f38->format, QStringLiteral("0"));
    const ReportItem* barras = t.item(QStringLiteral("lblbarcode4"));
    EXPECT_EQ(barras->font.family, QStringLiteral("I2OF5TXT"));
    EXPECT_EQ(barras->rect, QRect(-5, 4460, 4929, 214));
    const ReportItem* titulo = t.item(QStringLiteral("Label20"));
    EXPECT_EQ(titulo->text, QStringLiteral("IBG001"));
    EXPECT_DOUBLE_EQ(titulo->font.size, 20.5);
    EXPECT_TRUE(titulo->font.bold);
    EXPECT_EQ(titulo->font.family, QStringLiteral("Arial"));
    EXPECT_EQ(t.item(QStringLiteral("Label14"))->align, Qt::AlignRight);
    EXPECT_EQ(t.item(QStringLiteral("Label155"))->align, Qt::AlignHCenter);
    EXPECT_EQ(t.item(QStringLiteral("Anx4171"))->kind, ItemKind::Pdf417);
    EXPECT_EQ(t.item(QStringLiteral("txtsubtotalCont"))->kind, ItemKind::Computed);
    EXPECT_EQ(t.band(BandKind::Detail)->frames.size(), 9u);
}

// Every field of the template is bound to a column of the report's data source (the taxpayer,
// its registration, the return and its lines): a column renamed in the schema alone would print
// blank.
class PlantillaYEsquema : public test::BaseTemporal {};

TEST_F(PlantillaYEsquema, CadaColumnaDeLaPlantillaExisteEnElEsquema) {
    // SELECT with LIMIT 0 returns no rows but still exposes each table's column names. Both sides
    // are lowercased, so the match ignores case.
    QSet<QString> columnas;
    for (const char* tablaNombre :
         {tabla::CMD, tabla::Form_Cp01, tabla::Form_Zup3, tabla::Form_Zup3_Act}) {
        Statement st =
            db().prepare(QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(nombreSql(tablaNombre)));
        for (int i = 0; i < st.columnCount(); ++i) columnas.insert(st.columnName(i).toLower());
    }
    ASSERT_FALSE(columnas.isEmpty());
    int campos = 0;
    for (const ReportBand& band : ReportTemplate::IBG001().bands) {
        for (const ReportItem& item : band.items) {
            // Only Field items read a column. Labels and computed items are skipped.
            if (item.kind != ItemKind::Field) continue;
            ++campos;
            EXPECT_FALSE(item.column.isEmpty()) << item.name.toStdString();
            EXPECT_TRUE(columnas.contains(item.column.toLower()))
                << item.name.toStdString() << ": " << item.column.toStdString();
        }
    }
    // Guards against a template with no fields passing without checking anything.
    EXPECT_GT(campos, 0);
}

TEST(ReportRendererTest, PlantillaInvalidaSeRechaza) {
    // Both malformed JSON and a well-formed template that the loader still refuses must throw
    // std::runtime_error.
    EXPECT_THROW(ReportTemplate::fromJson("{"), std::runtime_error);
    EXPECT_THROW(ReportTemplate::fromJson(R"({"page":{"width":1,"height":1},"bands":[
        {"name":"D","kind":"detail","height":10,"items":[{"name":"x","kind":"field","rect":[0,0,1,1]}]}]})"),
                 std::runtime_error);
}

// A figure wider than its box is set smaller, never cut; figures that reach past the form's
// right rule end inside it; the barcode rows keep their size.
TEST(ReportRendererTest, NingunaCifraSeCortaNiLaCruzaUnaRaya) {
    ReportRenderer::prepareFonts();
    const ReportTemplate& t = ReportTemplate::IBG001();
    const ReportRenderer renderer(t);
    // Template rects are relative to the left margin, so each one is shifted by it before placing.
    const int margen = t.page.margins.left();
    const auto ubicar = [&](const char* nombre, const char* texto) {
        const ReportItem* item = t.item(QString::fromLatin1(nombre));
        EXPECT_NE(item, nullptr);
        return std::pair(
            renderer.placeText(*item, item->rect.translated(margen, 0), QString::fromUtf8(texto)),
            item);
    };
    const auto ancho = [](const ReportRenderer::PlacedText& u, const char* texto) {
        return QFontMetricsF(u.font).horizontalAdvance(QString::fromUtf8(texto));
    };

    for (const char* nombre : {"Field41", "Field39", "Field13", "Field9", "Field22"}) {
        SCOPED_TRACE(nombre);
        const char* grande = "$1.234.567.890,00";
        const auto [u, item] = ubicar(nombre, grande);
        // A figure that would overflow is set below its nominal size (points × 20) and then fits.
        // A short figure keeps the nominal size.
        EXPECT_LE(ancho(u, grande), u.box.width());
        EXPECT_LT(u.font.pixelSize(), qRound(item->font.size * 20));
        const auto [corto, item2] = ubicar(nombre, "$1,00");
        EXPECT_EQ(corto.font.pixelSize(), qRound(item2->font.size * 20));
    }
    for (const char* nombre : {"Field18", "Field19"}) {
        SCOPED_TRACE(nombre);
        const auto [u, item] = ubicar(nombre, "$10,00");
        // The form's right rule lies 10200 units past the margin. These boxes must end at least 10
        // units inside it, while their left edge stays where the template puts it.
        EXPECT_LE(u.box.left() + u.box.width(), margen + 10200 - 10);
        EXPECT_EQ(u.box.left(), margen + item->rect.left());
    }
    // The barcode text, however long, keeps its font size and its box unmoved.
    const auto [barras, item] = ubicar("lblbarcode", "(>40<RÆÖXÅ1G^H6B00N_:001D005>40<RÆÖXÅ1G^)");
    EXPECT_EQ(barras.font.pixelSize(), qRound(item->font.size * 20));
    EXPECT_EQ(barras.box, item->rect.translated(margen, 0));
}

// A text never leaves its box, as the PDF's glyph boxes show: it is set at the largest size, not
// below 5 pt, at which its lines wrapped between words fit the box; past that it is cut at 5 pt
// after a whole word, with "…". Each item alone on a page, in its box and font of the form.
TEST(ReportRendererTest, UnTextoNuncaSaleDeSuCaja) {
    ReportRenderer::prepareFonts();
    const ReportTemplate& t = ReportTemplate::IBG001();
    const struct {
        const char* item;
        const char* texto;
        int largo;
        bool entero;
    } casos[] = {
        {"Field2", "TRANSPORTES Y LOGISTICA DEL NORESTE S.A.", 40, true},
        {"Field2", "Transportes y Logística del Noreste S.A.", 40, true},
        {"Field2", "COOPERATIVA DE TRABAJO AGROPECUARIO Y DE SERVICIOS DEL VALLE LTDA.", 66, true},
        {"Field2", "Cooperativa de Trabajo Agropecuario y de Servicios del Valle Ltda.", 66, true},
        {"Field2",
         "ASOCIACION COOPERADORA DE LA ESCUELA PROVINCIAL DE EDUCACION TECNICA NUMERO "
         "CUATROCIENTOS VEINTIDOS.",
         100, false},
        {"Field2",
         "UNION TRANSITORIA DE EMPRESAS CONSTRUCTORA DEL LITORAL SOCIEDAD ANONIMA, INGENIERIA Y "
         "SERVICIOS PATAGONICOS SOCIEDAD DE RESPONSABILIDAD LIMITADA Y COOPERATIVA DE PROVISION "
         "DE OBRAS Y SERVICIOS PUBLICOS DEL VALLE INFERIOR DEL RIO NEGRO LIMITADA, OBRAS",
         250, false},
        {"Field2", "AGROPECUARIA DEL VALLE SA", 25, true},
        {"txtMontoLetras",
         "novecientos noventa y nueve millones novecientos noventa y nueve mil novecientos "
         "noventa y nueve con 99/100",
         107, true},
    };
    QTemporaryDir dir;
    for (const auto& c : casos) {
        const QString texto = QString::fromUtf8(c.texto);
        SCOPED_TRACE(c.texto);
        // The length check catches an encoding slip: "Logística" must count one character per
        // letter to make the 40 expected.
        ASSERT_EQ(texto.size(), c.largo);
        const ReportItem* item = t.item(QString::fromLatin1(c.item));
        ASSERT_NE(item, nullptr);
        const QRect& r = item->rect;
        // A one-item template copies the item's rect and font size into a header band with margins
        // of 750 and 500. The page holds nothing else, and caja is the rect shifted by those
        // margins.
        const ReportTemplate solo = ReportTemplate::fromJson(
            QStringLiteral(R"({"page": {"width": 11904, "height": 16836, "margins": {"left": 750,
                "top": 500}}, "bands": [{"name": "PageHeader", "kind": "pageHeader",
                "height": 9000, "items": [{"name": "%1", "kind": "computed",
                "rect": [%2, %3, %4, %5], "font": {"size": %6}}]}]})")
                .arg(item->name)
                .arg(r.left())
                .arg(r.top())
                .arg(r.width())
                .arg(r.height())
                .arg(item->font.size)
                .toUtf8());
        const QRect caja = r.translated(750, 500);

        const ReportRenderer::PlacedText u =
            ReportRenderer(solo).placeText(solo.bands.front().items.front(), caja, texto);
        // The floor is 5 pt, which is 5 × 20 = 100 pixels.
        EXPECT_GE(u.font.pixelSize(), 5 * 20);
        // cut must be set exactly for the texts that are too long to fit whole.
        EXPECT_EQ(u.cut, !c.entero);

        ReportData data;
        data.computed.insert(item->name, Valor(texto));
        const QString pdf = dir.filePath(QStringLiteral("caja.pdf"));
        escribirPdf(pdf, ReportRenderer(solo), data);
        const std::vector<test::PalabraLeida> palabras = test::palabrasPdf(pdf);
        ASSERT_FALSE(palabras.empty());
        QStringList leidas;
        for (const test::PalabraLeida& w : palabras) {
            // The PDF's coordinates are printed to a thousandth of a point.
            EXPECT_TRUE(QRectF(caja).adjusted(-0.05, -0.05, 0.05, 0.05).contains(w.caja))
                << w.texto.toStdString() << " at " << w.caja.left() << "," << w.caja.top() << " "
                << w.caja.width() << "x" << w.caja.height() << " leaves " << caja.left() << ","
                << caja.top() << " " << caja.width() << "x" << caja.height();
            leidas << w.texto;
        }
        // When a text is drawn whole, the words read back must equal the text split at spaces, in
        // order.
        const QStringList esperadas = texto.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (c.entero) {
            EXPECT_EQ(leidas, esperadas);
            continue;
        }
        // Whole words from the start, the last one followed by "…".
        ASSERT_TRUE(leidas.last().endsWith(QString::fromUtf8("…")));
        leidas.last().chop(1);
        ASSERT_LT(leidas.size(), esperadas.size());
        EXPECT_EQ(leidas, esperadas.mid(0, leidas.size()));
        // A cut text must be set at the 5 pt floor.
        EXPECT_EQ(u.font.pixelSize(), 5 * 20);
    }
}

// A name that fits on one line at some size above the least is not wrapped smaller.
TEST(ReportRendererTest, UnTextoTomaElMayorTamanoQueCabe) {
    ReportRenderer::prepareFonts();
    const ReportTemplate& t = ReportTemplate::IBG001();
    const ReportItem* item = t.item(QStringLiteral("Field2"));
    ASSERT_NE(item, nullptr);
    // Here the box is shifted by both the left and top margins.
    const QRect caja = item->rect.translated(t.page.margins.left(), t.page.margins.top());
    const ReportRenderer renderer(t);
    for (const char* texto : {"Transportes y Logística del Noreste S.A.",
                              "AGROPECUARIA DEL VALLE SA", "ESTABLECIMIENTO LOS ALAMOS"}) {
        SCOPED_TRACE(texto);
        const QString nombre = QString::fromUtf8(texto);
        const ReportRenderer::PlacedText u = renderer.placeText(*item, caja, nombre);
        ASSERT_EQ(u.lines, QStringList{nombre});
        const QFontMetricsF fm(u.font);
        EXPECT_LE(fm.horizontalAdvance(nombre), caja.width());
        QFont mayor = u.font;
        mayor.setPixelSize(u.font.pixelSize() + 1);
        // The largest size is checked only below 9 pt (180 pixels): one pixel more must make the
        // line wider than the box.
        if (u.font.pixelSize() < 9 * 20) {
            EXPECT_GT(QFontMetricsF(mayor).horizontalAdvance(nombre), caja.width());
        }
    }
}

// Renderers sharing a layout cache (as a batch's threads do) draw every text as one without it:
// texts that fit, shrink or are cut, taking turns in the same box; the same text in another
// box, and in the same item's box on the next line of the detail; each drawn where and as large
// as it is drawn when measured afresh.
TEST(ReportRendererTest, LaCacheDeTextosDibujaLoMismoQueMedirCadaVez) {
    ReportRenderer::prepareFonts();
    // Two header items of different widths and a detail field filled by the rows, so the same text
    // is laid out in several boxes.
    const ReportTemplate t = ReportTemplate::fromJson(QByteArray(R"({"page": {"width": 11904,
        "height": 16836, "margins": {"left": 750, "top": 500}}, "bands": [{"name": "PageHeader",
        "kind": "pageHeader", "height": 3000, "items": [
        {"name": "uno", "kind": "computed", "rect": [0, 0, 3000, 520], "font": {"size": 12}},
        {"name": "otro", "kind": "computed", "rect": [0, 2000, 1800, 520],
         "font": {"size": 12}}]},
        {"name": "Detail", "kind": "detail", "height": 600, "items": [
        {"name": "linea", "kind": "field", "column": "nombre", "rect": [0, 0, 3000, 520],
         "font": {"size": 12}}]}]})"));
    const QString breve = QStringLiteral("RIO SECO");
    const QString largo = QStringLiteral("ESTABLECIMIENTO AGROPECUARIO LOS ALAMOS DEL SUR");
    const QString cortado = QStringLiteral(
        "TRANSPORTES Y LOGISTICA DEL NORESTE ARGENTINO SOCIEDAD ANONIMA COMERCIAL INDUSTRIAL "
        "FINANCIERA INMOBILIARIA Y AGROPECUARIA DE LA PROVINCIA");
    QTemporaryDir dir;
    // Renders one page and lists each word with its box to a tenth of a point, so the cached and
    // fresh outputs compare as text.
    const auto palabras = [&](const ReportRenderer& renderer, const QString& uno,
                              const QString& otro) {
        ReportData data;
        data.computed.insert(QStringLiteral("uno"), Valor(uno));
        data.computed.insert(QStringLiteral("otro"), Valor(otro));
        // Three detail rows, uno, otro and uno again, repeat a text in the same item's box on a
        // later line.
        for (const QString& nombre : {uno, otro, uno}) {
            ReportRow fila;
            fila.set(QStringLiteral("nombre"), Valor(nombre));
            data.rows.push_back(fila);
        }
        const QString pdf = dir.filePath(QStringLiteral("cache.pdf"));
        escribirPdf(pdf, renderer, data);
        QStringList leidas;
        for (const test::PalabraLeida& w : test::palabrasPdf(pdf))
            leidas << QStringLiteral("%1 %2,%3 %4x%5")
                          .arg(w.texto)
                          .arg(w.caja.left(), 0, 'f', 1)
                          .arg(w.caja.top(), 0, 'f', 1)
                          .arg(w.caja.width(), 0, 'f', 1)
                          .arg(w.caja.height(), 0, 'f', 1);
        return leidas;
    };
    // Six turns cycle the three texts through both boxes twice. The cache meets each text again in
    // the other box, and after other texts in the same box.
    const std::pair<QString, QString> turnos[] = {{breve, largo},   {largo, cortado},
                                                  {cortado, breve}, {breve, largo},
                                                  {largo, cortado}, {cortado, breve}};
    // One cache lasts through all turns. Each turn's expected words come from a renderer without a
    // cache.
    ReportLayoutCache cache;
    for (const auto& [uno, otro] : turnos) {
        SCOPED_TRACE((uno + QStringLiteral(" / ") + otro).toStdString());
        const QStringList esperadas = palabras(ReportRenderer(t), uno, otro);
        ASSERT_FALSE(esperadas.isEmpty());
        EXPECT_EQ(palabras(ReportRenderer(t, &cache), uno, otro), esperadas);
    }
}

// The bank's readers need a module of at least 0.3 mm: payment data of the full length fits
// the symbol's area with one.
TEST(SimboloPDF417Test, LlenaSuAreaConUnModuloLegible) {
    const ReportItem* area = ReportTemplate::IBG001().item(QStringLiteral("Anx4171"));
    ASSERT_NE(area, nullptr);
    QString datos = QStringLiteral("21|0005012345|001234567|2405|240620|3|30712345671|00|240618|");
    for (int i = 0; i < 10; ++i)
        datos += QStringLiteral("0011111|0350|0001000000|0000035000|0000000000|0000035000|");
    for (int i = 0; i < 20; ++i) datos += QStringLiteral("0000012345|");
    datos += QStringLiteral("00003|00002|");  // the two counts
    // Zeros pad the data to exactly 900 characters, which the assertion below confirms.
    datos += QString(38, QLatin1Char('0'));
    ASSERT_EQ(datos.size(), 900);
    const std::optional<SimboloPDF417> simbolo =
        SimboloPDF417::ajustado(datos, QSizeF(area->rect.size()));
    ASSERT_TRUE(simbolo);
    EXPECT_GE(simbolo->modulo(QSizeF(area->rect.size())), SimboloPDF417::kModuloMinimoTwips);
}

// Renders IBG001 with the given number of detail rows, filled only in ZupAct_Codigo, and returns
// the page count from render. The PDF bytes are discarded.
int paginas(std::size_t filas) {
    ReportData data;
    for (std::size_t i = 0; i < filas; ++i) {
        ReportRow row;
        row.set(QStringLiteral("ZupAct_Codigo"), Valor(QString::number(i)));
        data.rows.push_back(row);
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&buffer);
    pdf.setResolution(1440);
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    QPainter p(&pdf);
    return ReportRenderer(ReportTemplate::IBG001()).render(p, pdf, data);
}

// Header, ten rows and footer fill one page; rows that do not fit break to a new page.
TEST(ReportRendererTest, SaltaDePaginaCuandoUnaBandaNoCabe) {
    EXPECT_EQ(paginas(10), 1);
    EXPECT_EQ(paginas(0), 1);
    // The usable height is 16836 − 500 − 500 = 15836. With 17 rows, 2745 + 3570 + 9435 = 15750
    // fits, so 17 is the most rows one page holds.
    EXPECT_EQ(paginas(17), 1);
    EXPECT_EQ(paginas(18), 2);  // 2745 + 18 x 210 + 9435 passes the page's 15836
    EXPECT_EQ(paginas(70), 2);
    EXPECT_EQ(paginas(120), 3);
}

}  // namespace
}  // namespace orve
