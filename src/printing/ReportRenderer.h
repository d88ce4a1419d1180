#pragma once

#include <QFont>
#include <QHash>
#include <QMutex>
#include <QRect>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "db/Database.h"
#include "printing/ReportTemplate.h"
#include "printing/SimboloPDF417.h"

class QPagedPaintDevice;
class QPainter;

namespace orve {

class RegionalSettings;
class ReportLayoutCache;

// One row of a report's data source. Column names compare without case, as the database's
// do; of a name repeated by a join the first column is kept.
class ReportRow {
  public:
    void set(const QString& column, const Valor& valor);
    Valor value(const QString& column) const;
    bool isNull(const QString& column) const;

    // Every column of the statement's current row.
    static ReportRow fromStatement(const Statement& st);

  private:
    QHash<QString, Valor> values_;
};

// What a report is filled with: the rows of its data source, the values its start computed
// (by item name) and its PDF417 symbol.
struct ReportData {
    std::vector<ReportRow> rows;
    QHash<QString, Valor> computed;
    std::optional<SimboloPDF417> pdf417;
};

// An item's value as printed. Amount formats read an integer as ten-thousandths (the stored
// scale) and a text as a number in the user's format; "#,##0" and "0" read whole numbers;
// "dd/mm/yyyy" reads ISO dates. An empty value prints empty; anything unreadable prints as it
// is.
QString formatValue(const Valor& valor, const QString& formato, const RegionalSettings& rs);

// Lays a template out over a report's data: the page header at the top of every page, one
// detail band per row, the group footer after the last row, a new page when a band does not
// fit. Units are twips; the device's origin must be the paper's corner.
class ReportRenderer {
  public:
    // With a cache, texts already placed by a renderer sharing it are not measured again.
    explicit ReportRenderer(const ReportTemplate& plantilla, ReportLayoutCache* cache = nullptr);

    // Draws on a painter already active on the device; returns the number of pages.
    int render(QPainter& painter, QPagedPaintDevice& device, const ReportData& data) const;

    // Arial is measured and drawn through Liberation Sans, its metric twin; the payment
    // barcode font is loaded from fontFolder() when it is not installed. Returns whether
    // the barcode font is available. Without it a renderer draws the barcode's bars itself.
    static bool prepareFonts();
    static inline const QString kBarcodeFontFamily = QStringLiteral("I2OF5TXT");
    // The folder the barcode font file is loaded from: the program's own unless set.
    static void setFontFolder(const QString& folder);
    static QString fontFolder();

    // Where, in which font and in which lines an item's text is drawn (`box` is the item's box
    // on the page). A right-aligned text ends inside the form's ruled right edge. A text never
    // leaves its box: it is set at the largest size, from its own down to kMinPoints, at which
    // its lines, wrapped between words within the box's width and one line height apart (the
    // font's ascent plus descent), fit the box's height. One that does not fit even at
    // kMinPoints is cut there after the last whole word that fits, ending in "…". The barcode
    // rows keep their size and their one line: their bars must not change width.
    static constexpr int kMinPoints = 5;
    struct PlacedText {
        QRect box;
        QFont font;
        QStringList lines;  // from the box's top down
        bool cut = false;   // the text did not fit whole
    };
    PlacedText placeText(const ReportItem& item, const QRect& box, const QString& text) const;

  private:
    // placeText, through the cache when there is one.
    PlacedText placed(const ReportItem& item, const QRect& box, const QString& text) const;
    void drawBand(QPainter& p, const ReportBand& band, int top, const ReportRow& row,
                  const ReportData& data) const;
    void drawItem(QPainter& p, const ReportItem& item, const QRect& r, const ReportRow& row,
                  const ReportData& data) const;

    // The bars a barcode font text stands for, drawn as rectangles the size the font would
    // give them.
    void drawBars(QPainter& p, const ReportItem& item, const QRect& r, const QString& texto) const;

    const ReportTemplate& t_;
    ReportLayoutCache* cache_ = nullptr;
    int rightEdge_ = 0;            // the right edge of the form's boxes, from the print area's left
    bool hasBarcodeFont_ = false;  // the barcode font is there to draw with
};

// The text placements of one job that draws a template many times (a batch of returns), shared
// by its renderers on any number of threads: the same item's same text in the same box is laid
// out once. It lives no longer than the job, while the fonts stay as they are.
class ReportLayoutCache {
  public:
    ReportLayoutCache() = default;
    ReportLayoutCache(const ReportLayoutCache&) = delete;
    ReportLayoutCache& operator=(const ReportLayoutCache&) = delete;

  private:
    friend class ReportRenderer;
    struct Key {
        const ReportItem* item = nullptr;
        QRect box;
        QString text;
        bool operator==(const Key&) const = default;
    };
    friend size_t qHash(const Key& k, size_t seed) {
        return qHashMulti(seed, quintptr(k.item), k.box.x(), k.box.y(), k.box.width(),
                          k.box.height(), k.text);
    }
    // What a placement is made of, without its font: a QFont is not to be shared between
    // threads, so each renderer makes its own from the item's and the size.
    struct Placement {
        QRect box;
        int pixelSize = 0;
        QStringList lines;
        bool cut = false;
    };
    // Enough for every text of many returns; past it, placements are measured each time.
    static constexpr qsizetype kMaxEntries = 50000;

    QMutex mutex_;
    QHash<Key, Placement> placements_;
};

}  // namespace orve
