/*
 * Builds a ReportTemplate from JSON: fromJson reads the page, the base font and each band with its
 * items and frames, and each item's font starts from the base font. Any malformed part throws
 * std::runtime_error through fail, so a caller gets a whole template or an exception. load reads a
 * file into fromJson, IBG001 keeps the resource form once, and band and item search in order and
 * return the first match or null.
 */
#include "printing/ReportTemplate.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <stdexcept>

namespace orve {
namespace {

[[noreturn]] void fail(const QString& what) {
    throw std::runtime_error(("Plantilla de reporte inválida: " + what).toStdString());
}

// The array must hold exactly four entries, x, y, width and height; a missing or non-array value
// has size 0 and fails, while a non-numeric entry reads as 0.
QRect readRect(const QJsonValue& v, const QString& where) {
    const QJsonArray a = v.toArray();
    if (a.size() != 4) fail(where + ": rect");
    return QRect(a[0].toInt(), a[1].toInt(), a[2].toInt(), a[3].toInt());
}

QPoint readPoint(const QJsonValue& v, const QString& where) {
    const QJsonArray a = v.toArray();
    if (a.size() != 2) fail(where + ": punto");
    return QPoint(a[0].toInt(), a[1].toInt());
}

// Only keys present replace the base, so {"size": 8} keeps the base family and boldness; an empty
// object returns the base unchanged.
ReportFont readFont(const QJsonObject& o, const ReportFont& base) {
    ReportFont f = base;
    if (o.contains("family")) f.family = o["family"].toString();
    if (o.contains("size")) f.size = o["size"].toDouble();
    if (o.contains("bold")) f.bold = o["bold"].toBool();
    return f;
}

// fail never returns, so an unknown kind needs no return after it.
ItemKind readKind(const QString& k, const QString& where) {
    if (k == "label") return ItemKind::Label;
    if (k == "field") return ItemKind::Field;
    if (k == "computed") return ItemKind::Computed;
    if (k == "image") return ItemKind::Image;
    if (k == "pdf417") return ItemKind::Pdf417;
    fail(where + ": kind " + k);
}

BandKind readBandKind(const QString& k) {
    if (k == "pageHeader") return BandKind::PageHeader;
    if (k == "groupHeader") return BandKind::GroupHeader;
    if (k == "detail") return BandKind::Detail;
    if (k == "groupFooter") return BandKind::GroupFooter;
    if (k == "pageFooter") return BandKind::PageFooter;
    fail("band kind " + k);
}

// Any other value, including an absent one, aligns left.
Qt::Alignment readAlign(const QString& a) {
    if (a == "right") return Qt::AlignRight;
    if (a == "center") return Qt::AlignHCenter;
    return Qt::AlignLeft;
}

ReportItem readItem(const QJsonObject& o, const ReportFont& base) {
    ReportItem it;
    it.name = o["name"].toString();
    it.kind = readKind(o["kind"].toString(), it.name);
    it.rect = readRect(o["rect"], it.name);
    it.text = o["text"].toString();
    it.column = o["column"].toString();
    it.format = o["format"].toString();
    it.source = o["source"].toString();
    it.font = readFont(o["font"].toObject(), base);
    it.align = readAlign(o["align"].toString());
    // Absent flags leave an item visible and unwrapped.
    it.visible = o["visible"].toBool(true);
    it.wrap = o["wrap"].toBool(false);
    // Only a field is checked for its binding; other kinds may leave every text key empty.
    if (it.kind == ItemKind::Field && it.column.isEmpty()) fail(it.name + ": column");
    return it;
}

ReportFrame readFrame(const QJsonObject& o, const QString& band) {
    ReportFrame f;
    // Any kind other than "line", including none, is read as a box.
    if (o["kind"].toString() == "line") {
        f.kind = ReportFrame::Line;
        f.from = readPoint(o["from"], band);
        f.to = readPoint(o["to"], band);
    } else {
        f.kind = ReportFrame::Box;
        f.rect = readRect(o["rect"], band);
    }
    return f;
}

}  // namespace

ReportTemplate ReportTemplate::fromJson(const QByteArray& json) {
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &err);
    // A root that is not an object gives an empty object here, which then fails the page check.
    if (doc.isNull()) fail(err.errorString());
    const QJsonObject root = doc.object();

    ReportTemplate t;
    t.name = root["name"].toString();
    const QJsonObject page = root["page"].toObject();
    t.page.size = QSize(page["width"].toInt(), page["height"].toInt());
    t.page.printWidth = page["printWidth"].toInt();
    const QJsonObject m = page["margins"].toObject();
    t.page.margins =
        QMargins(m["left"].toInt(), m["top"].toInt(), m["right"].toInt(), m["bottom"].toInt());
    // A width or height of zero or less, as when "page" is missing, rejects the template.
    if (t.page.size.isEmpty()) fail("page");
    t.baseFont = readFont(root["baseFont"].toObject(), ReportFont{"Arial", 10, false});

    for (const QJsonValue& bv : root["bands"].toArray()) {
        const QJsonObject bo = bv.toObject();
        ReportBand band;
        band.name = bo["name"].toString();
        band.kind = readBandKind(bo["kind"].toString());
        band.height = bo["height"].toInt();
        for (const QJsonValue& iv : bo["items"].toArray())
            band.items.push_back(readItem(iv.toObject(), t.baseFont));
        for (const QJsonValue& fv : bo["frames"].toArray())
            band.frames.push_back(readFrame(fv.toObject(), band.name));
        t.bands.push_back(std::move(band));
    }
    return t;
}

ReportTemplate ReportTemplate::load(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) fail(path);
    return fromJson(f.readAll());
}

const ReportTemplate& ReportTemplate::IBG001() {
    // A function-local static is initialised on the first call only; if load throws, the next call
    // tries again.
    static const ReportTemplate t = load(QStringLiteral(":/report/IBG001.json"));
    return t;
}

const ReportBand* ReportTemplate::band(BandKind kind) const {
    for (const ReportBand& b : bands)
        if (b.kind == kind) return &b;
    return nullptr;
}

const ReportItem* ReportTemplate::item(const QString& name) const {
    for (const ReportBand& b : bands)
        for (const ReportItem& it : b.items)
            if (it.name == name) return &it;
    return nullptr;
}

}  // namespace orve
