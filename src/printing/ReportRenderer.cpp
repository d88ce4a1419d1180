/*
 * Paints a report template with its data onto pages. ReportRow keys a data row's values by
 * lower-case column name, and formatValue turns a value into text for a few fixed format strings.
 * The font helpers set up an Arial substitution and load the barcode font. ReportRenderer::render
 * scales the painter so a unit is one twip, then prints the page header, the group header with the
 * first row, a detail band per row and the group footer with the last row, starting a new page
 * when a band would reach the page footer. Text is fitted by placeText, which shrinks the font or
 * cuts lines, and placed() reuses fits through a shared ReportLayoutCache under its mutex.
 */
#include "printing/ReportRenderer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QMutex>
#include <QPagedPaintDevice>
#include <QPainter>
#include <algorithm>
#include <cstdint>

#include "domain/Fecha.h"
#include "domain/Importe.h"
#include "platform/Configuracion.h"
#include "platform/Instalacion.h"
#include "platform/RegionalSettings.h"
#include "printing/CodigoPago.h"

namespace orve {

// ---- data source ---------------------------------------------------------------------------

void ReportRow::set(const QString& column, const Valor& valor) {
    // Column names match without regard to case, and the first value set for a name wins, so a
    // later duplicate column is ignored.
    const QString key = column.toLower();
    if (!values_.contains(key)) values_.insert(key, valor);
}

// An unknown column gives a default-constructed Valor.
Valor ReportRow::value(const QString& column) const {
    return values_.value(column.toLower());
}

bool ReportRow::isNull(const QString& column) const {
    return std::holds_alternative<std::monostate>(value(column));
}

ReportRow ReportRow::fromStatement(const Statement& st) {
    ReportRow row;
    for (int i = 0; i < st.columnCount(); ++i) row.set(st.columnName(i), st.valor(i));
    return row;
}

// ---- formats -------------------------------------------------------------------------------

namespace {

// Integers are taken as units; text is trimmed and read with the regional decimal and thousands
// separators.
std::optional<Importe> comoImporte(const Valor& v, const RegionalSettings& rs) {
    if (const auto* n = std::get_if<std::int64_t>(&v)) return Importe::desdeUnidades(*n);
    if (const auto* s = std::get_if<QString>(&v))
        return Importe::leer(s->trimmed(), rs.decimalSeparator(), rs.thousandsSeparator());
    return std::nullopt;
}

// Text is trimmed and read as a base-10 integer; anything else gives nullopt.
std::optional<std::int64_t> comoEntero(const Valor& v) {
    if (const auto* n = std::get_if<std::int64_t>(&v)) return *n;
    if (const auto* s = std::get_if<QString>(&v)) {
        bool ok = false;
        const qlonglong n = s->trimmed().toLongLong(&ok);
        if (ok) return n;
    }
    return std::nullopt;
}

// Bytes are decoded as UTF-8; other alternatives give "".
QString comoTexto(const Valor& v) {
    if (const auto* s = std::get_if<QString>(&v)) return *s;
    if (const auto* n = std::get_if<std::int64_t>(&v)) return QString::number(*n);
    if (const auto* b = std::get_if<QByteArray>(&v)) return QString::fromUtf8(*b);
    return {};
}

}  // namespace

// Only the exact format strings below are understood; any other format, or a value that cannot be
// read under its format, prints as plain text.
QString formatValue(const Valor& valor, const QString& formato, const RegionalSettings& rs) {
    // Null and empty text print nothing under every format.
    if (std::holds_alternative<std::monostate>(valor)) return {};
    if (const auto* s = std::get_if<QString>(&valor); s && s->isEmpty()) return {};

    if (formato == QLatin1String("$#,##0.00") || formato == QLatin1String("#,##0.00")) {
        const std::optional<Importe> imp = comoImporte(valor, rs);
        if (!imp) return comoTexto(valor);
        const QString moneda =
            formato.startsWith(QLatin1Char('$')) ? QStringLiteral("$") : QString();
        // Signed, then the sign moved before the currency: no figure of the range is negated.
        QString cifra = imp->formatear(2, rs.decimalSeparator(), rs.thousandsSeparator());
        // A figure formatted as "-1.234,50" under "$#,##0.00" prints as "-$1.234,50".
        const bool negativo = cifra.startsWith(QLatin1Char('-'));
        if (negativo) cifra.remove(0, 1);
        return (negativo ? QStringLiteral("-") : QString()) + moneda + cifra;
    }
    if (formato == QLatin1String("#,##0") || formato == QLatin1String("0")) {
        const std::optional<std::int64_t> n = comoEntero(valor);
        if (!n) return comoTexto(valor);
        // The magnitude is taken as unsigned so the lowest int64 has one: 0 minus 2^63 as unsigned
        // is 2^63.
        const QString digitos = QString::number(*n < 0 ? 0 - std::uint64_t(*n) : std::uint64_t(*n));
        const QString cifra = formato == QLatin1String("0")
                                  ? digitos
                                  : agruparMiles(digitos, rs.thousandsSeparator());
        return (*n < 0 ? QStringLiteral("-") : QString()) + cifra;
    }
    if (formato == QLatin1String("dd/mm/yyyy")) {
        const QString texto = comoTexto(valor);
        // A text that gives no date prints unchanged.
        const QString fecha = Fecha::isoADDMMAAAA(texto);
        return fecha.isEmpty() ? texto : fecha;
    }
    return comoTexto(valor);
}

// ---- fonts ---------------------------------------------------------------------------------

namespace {

// The installed barcode font, or else the one beside the executable.
bool cargarFuenteCodigoBarras(const QString& carpeta) {
    const QString& familia = ReportRenderer::kBarcodeFontFamily;
    // A family already known, installed or registered earlier, loads no file.
    if (QFontDatabase::families().contains(familia)) return true;
    const QString archivo = QDir(carpeta).filePath(kFicheroFuenteCodigoBarras);
    // A negative id means the file could not be loaded; even a loaded file must then provide the
    // expected family.
    if (QFontDatabase::addApplicationFont(archivo) < 0) return false;
    return QFontDatabase::families().contains(familia);
}

// One folder per process, shared by every renderer; empty means the installation's resource
// folder.
QString& carpetaFuenteElegida() {
    static QString carpeta;
    return carpeta;
}

}  // namespace

void ReportRenderer::setFontFolder(const QString& folder) {
    carpetaFuenteElegida() = folder;
}

QString ReportRenderer::fontFolder() {
    const QString& elegida = carpetaFuenteElegida();
    return elegida.isEmpty() ? Instalacion::carpetaRecursos() : elegida;
}

bool ReportRenderer::prepareFonts() {
    // The substitution is registered only once per process.
    static bool sustituida = false;
    if (!sustituida) {
        QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
        sustituida = true;
    }
    // Asked at every print: the font may have been installed or removed meanwhile.
    return cargarFuenteCodigoBarras(fontFolder());
}

// ---- layout --------------------------------------------------------------------------------

namespace {

// Thin black rules: 0.18 mm.
constexpr int kGrosorLinea = 10;

// Sizes are points times twenty as device units: a 9-point font gets pixel size 180.
QFont fuente(const ReportFont& f) {
    QFont q(f.family);
    // One twip is one device unit here; points are twenty twips.
    q.setPixelSize(qRound(f.size * 20));
    q.setBold(f.bold);
    // Every text font is built here and only resized later, so measuring and drawing use the same
    // settings.
    q.setKerning(false);
    q.setHintingPreference(QFont::PreferNoHinting);
    return q;
}

// One line of text: no glyph reaches above the font's ascent or below its descent.
qreal altoLinea(const QFont& f) {
    const QFontMetricsF fm(f);
    return fm.ascent() + fm.descent();
}

// A text's lines within `ancho`, each paragraph from a new line, broken at blanks (which end no
// line). A word wider than `ancho` takes a line of its own, past the width, unless
// `partirPalabras`, when it is broken where it reaches the edge.
QStringList partirLineas(const QString& texto, const QFontMetricsF& fm, qreal ancho,
                         bool partirPalabras) {
    QStringList lineas;
    // Starts a new line with palabra; when partirPalabras, chunks as wide as fit are emitted as
    // lines first, each at least one character long, so a word 2.5 times the width gives two full
    // lines and leaves the rest as the current line.
    const auto agregarPalabra = [&](QString& linea, QString palabra) {
        while (partirPalabras && palabra.size() > 1 && fm.horizontalAdvance(palabra) > ancho) {
            qsizetype n = palabra.size() - 1;
            while (n > 1 && fm.horizontalAdvance(palabra.left(n)) > ancho) --n;
            lineas << palabra.left(n);
            palabra.remove(0, n);
        }
        linea = palabra;
    };
    // Each '\n' starts a paragraph; an empty paragraph gives an empty line.
    for (const QString& parrafo : texto.split(QLatin1Char('\n'))) {
        QString linea;
        bool primera = true;  // the paragraph's own leading blanks are kept
        qsizetype i = 0;
        while (i < parrafo.size()) {
            // palabra moves to the first non-blank at or after i and fin to the next blank, so
            // blancos holds the gap before the word.
            qsizetype palabra = i;
            while (palabra < parrafo.size() && parrafo.at(palabra) == QLatin1Char(' ')) ++palabra;
            qsizetype fin = palabra;
            while (fin < parrafo.size() && parrafo.at(fin) != QLatin1Char(' ')) ++fin;
            // Only blanks remain: trailing blanks are dropped.
            if (fin == palabra) break;
            const QString blancos = parrafo.mid(i, palabra - i);
            const QString sola = parrafo.mid(palabra, fin - palabra);
            i = fin;
            if (primera) {
                agregarPalabra(linea, blancos + sola);
                primera = false;
            } else if (fm.horizontalAdvance(linea + blancos + sola) <= ancho) {
                linea += blancos + sola;
            } else {
                // At a break the blanks before the word are dropped and the word starts the new
                // line.
                lineas << linea;
                agregarPalabra(linea, sola);
            }
        }
        lineas << linea;
    }
    // A break at the end starts no line.
    while (lineas.size() > 1 && lineas.last().isEmpty()) lineas.removeLast();
    return lineas;
}

// A line cut short: its words, as many whole ones as leave room within `ancho`, and "…". A line
// whose first word alone leaves no room is cut within it.
QString conPuntosSuspensivos(QString linea, const QFontMetricsF& fm, qreal ancho) {
    // "pago de tasas" too wide becomes "pago de…", then "pago…", then loses characters one at a
    // time; at worst only "…" is left.
    const QString puntos = QStringLiteral("\u2026");
    while (!linea.isEmpty() && fm.horizontalAdvance(linea + puntos) > ancho) {
        const qsizetype blanco = linea.lastIndexOf(QLatin1Char(' '));
        QString antes = blanco > 0 ? linea.left(blanco) : QString();
        while (antes.endsWith(QLatin1Char(' '))) antes.chop(1);
        // When dropping the last word leaves nothing but blanks, one character is cut instead.
        if (!antes.trimmed().isEmpty())
            linea = antes;
        else
            linea.chop(1);
    }
    return linea + puntos;
}

// Shared by the renderers of a batch's threads; a copy of a QImage shares its pixels.
QImage imagenRecurso(const QString& ruta) {
    // Never emptied; a path that fails to load is stored as a null image and not read again.
    static QMutex mutex;
    static QHash<QString, QImage> cache;
    const QMutexLocker lock(&mutex);
    auto it = cache.find(ruta);
    if (it == cache.end()) it = cache.insert(ruta, QImage(ruta));
    return *it;
}

}  // namespace

void ReportRenderer::drawItem(QPainter& p, const ReportItem& item, const QRect& r,
                              const ReportRow& row, const ReportData& data) const {
    switch (item.kind) {
        case ItemKind::Image: {
            const QImage img = imagenRecurso(item.source);
            // A null image draws nothing.
            if (!img.isNull()) p.drawImage(r, img);
            return;
        }
        case ItemKind::Pdf417:
            // Without a PDF417 in the data nothing is drawn.
            if (data.pdf417) data.pdf417->dibujar(p, r);
            return;
        default:
            break;
    }

    QString texto;
    if (item.kind == ItemKind::Label) texto = item.text;
    const RegionalSettings& rs = RegionalSettings::instance();
    if (item.kind == ItemKind::Field) texto = formatValue(row.value(item.column), item.format, rs);
    if (item.kind == ItemKind::Computed)
        texto = formatValue(data.computed.value(item.name), item.format, rs);
    // Empty text draws nothing and skips all fitting.
    if (texto.isEmpty()) return;
    // A carriage return in a computed caption is a line break.
    texto.replace(QLatin1String("\r\n"), QLatin1String("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'));

    // Without the barcode font the bars are painted as rectangles from the same text.
    if (item.font.family == kBarcodeFontFamily && !hasBarcodeFont_) {
        drawBars(p, item, r, texto);
        return;
    }
    const PlacedText t = placed(item, r, texto);
    p.setFont(t.font);
    p.setPen(Qt::black);
    const qreal alto = altoLinea(t.font);
    for (int i = 0; i < t.lines.size(); ++i) {
        // Lines are stacked by the font's ascent plus descent; TextDontClip lets glyphs past the
        // box be drawn.
        const QRectF linea(t.box.left(), t.box.top() + i * alto, t.box.width(), alto);
        p.drawText(linea, item.align | Qt::AlignTop | Qt::TextDontClip | Qt::TextSingleLine,
                   t.lines.at(i));
    }
}

void ReportRenderer::drawBars(QPainter& p, const ReportItem& item, const QRect& r,
                              const QString& texto) const {
    // Widths in modules, alternately bar and space from the first, bars at even indices; empty
    // draws nothing.
    const std::vector<int> barras = BarrasI2of5(texto);
    if (barras.empty()) return;
    // The font's measures: a narrow module is 36 units of its 1000-unit em, and every bar
    // runs the whole line, from the top of the text's box down one em.
    const qreal em = fuente(item.font).pixelSize();
    // A 10-point item has an em of 200 units and a module of 7.2 units.
    const qreal modulo = em * 36.0 / 1000.0;
    int modulos = 0;
    for (int b : barras) modulos += b;
    qreal x = r.left();
    if (item.align & Qt::AlignRight) x = r.left() + r.width() - modulos * modulo;
    if (item.align & Qt::AlignHCenter) x = r.left() + (r.width() - modulos * modulo) / 2;
    for (std::size_t i = 0; i < barras.size(); ++i) {
        const qreal ancho = barras[i] * modulo;
        if (i % 2 == 0) p.fillRect(QRectF(x, r.top(), ancho, em), Qt::black);
        x += ancho;
    }
}

// hasBarcodeFont_ is fixed here, so the font must already be registered, as prepareFonts does,
// when the renderer is built for it to be used.
ReportRenderer::ReportRenderer(const ReportTemplate& plantilla, ReportLayoutCache* cache)
    : t_(plantilla),
      cache_(cache),
      hasBarcodeFont_(QFontDatabase::families().contains(kBarcodeFontFamily)) {
    // The form's edge is that of its boxes (the detail rows' rules run a little past it).
    for (const ReportBand& band : t_.bands) {
        for (const ReportFrame& fr : band.frames) {
            // rightEdge_ is the farthest right side of any Box in band coordinates, without the
            // margin; lines do not count.
            if (fr.kind == ReportFrame::Box)
                rightEdge_ = std::max(rightEdge_, fr.rect.left() + fr.rect.width());
        }
    }
}

ReportRenderer::PlacedText ReportRenderer::placeText(const ReportItem& item, const QRect& box,
                                                     const QString& text) const {
    PlacedText t{box, fuente(item.font), {text}};
    // A few boxes of the form reach past its right rule; their figures stay clear of it.
    const int borde = t_.page.margins.left() + rightEdge_ - 2 * kGrosorLinea;
    // Only right-aligned boxes that straddle borde are narrowed, so their figures end before the
    // rule.
    if ((item.align & Qt::AlignRight) && rightEdge_ > 0 && t.box.left() < borde &&
        t.box.left() + t.box.width() > borde) {
        t.box.setWidth(borde - t.box.left());
    }
    // Barcode text is never reflowed or resized.
    if (item.font.family == kBarcodeFontFamily) return t;

    const qreal ancho = t.box.width();
    // Fits when the lines' total height is within the box and each line is within its width.
    const auto cabe = [&](const QFont& f, const QStringList& lineas) {
        const QFontMetricsF fm(f);
        return lineas.size() * altoLinea(f) <= t.box.height() &&
               std::all_of(lineas.begin(), lineas.end(),
                           [&](const QString& l) { return fm.horizontalAdvance(l) <= ancho; });
    };
    const auto enLineas = [&](int pixeles, bool partirPalabras) {
        QFont f = t.font;
        f.setPixelSize(pixeles);
        return std::pair(f, partirLineas(text, QFontMetricsF(f), ancho, partirPalabras));
    };
    const auto ubicarEn = [&](int pixeles) {
        auto [f, lineas] = enLineas(pixeles, false);
        if (!cabe(f, lineas)) return false;
        t.font = f;
        t.lines = lineas;
        return true;
    };

    const int propio = t.font.pixelSize();
    // The least size is kMinPoints in twips, or the item's own size when smaller.
    const int minimo = std::min(propio, kMinPoints * 20);
    if (ubicarEn(propio)) return t;
    if (ubicarEn(minimo)) {
        // The largest size that fits, between the least (fits) and its own (does not).
        int fuera = propio;
        int dentro = minimo;
        // Binary search between a fitting and a failing size: own size 200 and least 140 try 170,
        // then 185 or 155, until the two differ by one.
        while (fuera - dentro > 1) {
            const int medio = (dentro + fuera) / 2;
            if (ubicarEn(medio))
                dentro = medio;
            else
                fuera = medio;
        }
        ubicarEn(dentro);
        return t;
    }

    // Not even at the least size: as many lines as the box holds, the last one ending in "…"
    // after its last whole word that leaves room for it.
    auto [f, lineas] = enLineas(minimo, true);
    const QFontMetricsF fm(f);
    // At least one line, even when the box is shorter than a line.
    const int caben = std::max(1, int(t.box.height() / altoLinea(f)));
    if (lineas.size() > caben) {
        lineas = lineas.mid(0, caben);
        lineas.last() = conPuntosSuspensivos(lineas.last(), fm, ancho);
        t.cut = true;
    }
    t.font = f;
    t.lines = lineas;
    return t;
}

ReportRenderer::PlacedText ReportRenderer::placed(const ReportItem& item, const QRect& box,
                                                  const QString& text) const {
    if (!cache_) return placeText(item, box, text);
    // Keyed by the item's address, the box and the text, so an entry is valid only while the
    // template's items stay where they are.
    const ReportLayoutCache::Key key{&item, box, text};
    {
        const QMutexLocker lock(&cache_->mutex_);
        const auto it = cache_->placements_.constFind(key);
        // A cached fit rebuilds its font from the item and the stored pixel size.
        if (it != cache_->placements_.cend()) {
            PlacedText t{it->box, fuente(item.font), it->lines, it->cut};
            t.font.setPixelSize(it->pixelSize);
            return t;
        }
    }
    // The fit is computed outside the lock, so two threads may compute the same key; insert then
    // replaces it with an equal result.
    const PlacedText t = placeText(item, box, text);
    const QMutexLocker lock(&cache_->mutex_);
    // Past kMaxEntries results are no longer stored.
    if (cache_->placements_.size() < ReportLayoutCache::kMaxEntries)
        cache_->placements_.insert(key, {t.box, t.font.pixelSize(), t.lines, t.cut});
    return t;
}

void ReportRenderer::drawBand(QPainter& p, const ReportBand& band, int top, const ReportRow& row,
                              const ReportData& data) const {
    const int left = t_.page.margins.left();
    QPen pen(Qt::black, kGrosorLinea);
    // Square caps and miter joins make rule ends and box corners meet fully.
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::MiterJoin);
    for (const ReportFrame& fr : band.frames) {
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        if (fr.kind == ReportFrame::Box)
            p.drawRect(fr.rect.translated(left, top));
        else
            p.drawLine(fr.from + QPoint(left, top), fr.to + QPoint(left, top));
    }
    // Items after frames, so text is painted over rules.
    for (const ReportItem& item : band.items) {
        if (!item.visible) continue;
        drawItem(p, item, item.rect.translated(left, top), row, data);
    }
}

// Returns the number of pages begun.
int ReportRenderer::render(QPainter& p, QPagedPaintDevice& device, const ReportData& data) const {
    p.save();
    // 1440 units per inch: every template measure is in twips.
    p.scale(device.logicalDpiX() / 1440.0, device.logicalDpiY() / 1440.0);
    p.setRenderHint(QPainter::Antialiasing, false);

    const ReportBand* cabecera = t_.band(BandKind::PageHeader);
    const ReportBand* grupo = t_.band(BandKind::GroupHeader);
    const ReportBand* detalle = t_.band(BandKind::Detail);
    const ReportBand* pie = t_.band(BandKind::GroupFooter);
    const ReportBand* piePagina = t_.band(BandKind::PageFooter);

    // Bands still print, with empty fields, when there are no rows.
    static const ReportRow vacia;
    const ReportRow& primera = data.rows.empty() ? vacia : data.rows.front();
    const ReportRow& ultima = data.rows.empty() ? vacia : data.rows.back();

    const int alturaPie = piePagina ? piePagina->height : 0;
    // limite is the top of the page footer; bands must end above it.
    const int limite = t_.page.size.height() - t_.page.margins.bottom() - alturaPie;
    int y = t_.page.margins.top();
    int paginas = 1;
    const ReportRow* actual = &primera;

    auto comenzarPagina = [&] {
        y = t_.page.margins.top();
        if (cabecera) {
            drawBand(p, *cabecera, y, *actual, data);
            y += cabecera->height;
        }
    };
    auto imprimir = [&](const ReportBand* band, const ReportRow& row) {
        if (!band || band->height <= 0) return;
        // A page starts only when the band does not fit and something already follows the header,
        // so a band taller than a page is drawn on a fresh page instead of breaking again and
        // again.
        if (y + band->height > limite &&
            y > t_.page.margins.top() + (cabecera ? cabecera->height : 0)) {
            // The finished page's footer and the new page's header get the row printed last, since
            // actual moves only afterwards.
            if (piePagina) drawBand(p, *piePagina, limite, *actual, data);
            device.newPage();
            ++paginas;
            comenzarPagina();
        }
        actual = &row;
        drawBand(p, *band, y, row, data);
        y += band->height;
    };

    comenzarPagina();
    imprimir(grupo, primera);
    for (const ReportRow& row : data.rows) imprimir(detalle, row);
    // The footer's bound fields show the last row, as a group footer does.
    imprimir(pie, ultima);
    // The last page's footer, drawn only when it has a height.
    if (piePagina && piePagina->height > 0) drawBand(p, *piePagina, limite, *actual, data);
    // Undoes the twip scaling for the caller.
    p.restore();
    return paginas;
}

}  // namespace orve
