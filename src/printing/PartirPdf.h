#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

namespace orve {

// A PDF of many pages split into PDFs of consecutive pages by copying its objects as they are:
// each piece holds the objects its pages reach (contents, resources, fonts...), the document's
// catalog and information, and a page tree of its own under the tree's object number, so no
// reference is rewritten; the numbers left out are free in its cross-reference table. Only what
// QPdfWriter writes is understood: one cross-reference table, a flat page tree, no encryption,
// no object streams. Anything else is refused rather than split into a broken file.
struct PdfPartido {
    std::vector<QByteArray> piezas;  // one per count asked, in order; empty when refused
    QString error;                   // why the input was refused
};

// `paginas` are the pieces' page counts, in order; each at least 1, and they add up to the
// document's pages.
PdfPartido PartirPdf(const QByteArray& pdf, const std::vector<int>& paginas);

}  // namespace orve
