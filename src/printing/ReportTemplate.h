#pragma once

#include <QByteArray>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <vector>

namespace orve {

// A banded report layout held as data (resources/report/*.json). Every length is in twips,
// positions from the left of the print area and from the top of the band.
struct ReportFont {
    QString family;
    double size = 10;  // points
    bool bold = false;
};

enum class ItemKind { Label, Field, Computed, Image, Pdf417 };

struct ReportItem {
    QString name;
    ItemKind kind = ItemKind::Label;
    QRect rect;
    QString text;    // a label's fixed text
    QString column;  // a field's bound column
    QString format;  // "$#,##0.00", "#,##0.00", "#,##0", "0", "dd/mm/yyyy" or none
    QString source;  // an image's resource path
    ReportFont font;
    Qt::Alignment align = Qt::AlignLeft;
    bool visible = true;
    bool wrap = false;
};

struct ReportFrame {
    enum Kind { Box, Line } kind = Box;
    QRect rect;       // a box
    QPoint from, to;  // a rule
};

enum class BandKind { PageHeader, GroupHeader, Detail, GroupFooter, PageFooter };

struct ReportBand {
    QString name;
    BandKind kind = BandKind::Detail;
    int height = 0;
    std::vector<ReportItem> items;
    std::vector<ReportFrame> frames;
};

struct ReportPage {
    QSize size;  // portrait A4 is 11904 x 16836
    int printWidth = 0;
    QMargins margins;
};

struct ReportTemplate {
    QString name;
    ReportPage page;
    ReportFont baseFont;
    std::vector<ReportBand> bands;

    // Throws std::runtime_error when the text is not a valid template.
    static ReportTemplate fromJson(const QByteArray& json);
    static ReportTemplate load(const QString& path);
    // The IBG001 form, from the program's resources (loaded once).
    static const ReportTemplate& IBG001();

    const ReportBand* band(BandKind kind) const;
    const ReportItem* item(const QString& name) const;
};

}  // namespace orve
