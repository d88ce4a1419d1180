#pragma once

#include <QSizeF>
#include <QString>
#include <cstdint>
#include <optional>

#include "printing/ReportRenderer.h"
#include "printing/SimboloPDF417.h"
#include "return_core/Declaracion.h"

class QAction;
class QPagedPaintDevice;
class QPainter;
class QPdfWriter;
class QWidget;

namespace orve {

// The printed monthly return IBG001: the template filled with one stored return, previewed in
// VistaPrevia, printed or exported to PDF. One application-wide instance.
class IBG001 {
  public:
    static IBG001& instance();

    // The report's PDF417 symbol: its data and settings, set by the print routine.
    ControlPDF417 Anx4171;

    // Fills the report with the stored return `declaracion` as ibg001::LeerDeclaracion read it
    // from `db`: its bound fields from the rows of its taxpayer, registration, return and lines
    // (read by the return's own id and registration), the computed items from `declaracion`.
    // False when those rows are gone (there is nothing to print). Database failures throw
    // DbError.
    bool ActiveReport_ReportStart(Database& db, const ibg001::Declaracion& declaracion);
    // The same filling of a report's data of one's own, all but its PDF417 symbol, touching no
    // report object: a batch reads many returns so and draws them on other threads.
    // `codigoPago` gets the payment code, when the return has one.
    static bool LlenarDatos(Database& db, const ibg001::Declaracion& declaracion, ReportData& datos,
                            std::optional<QString>* codigoPago = nullptr);
    // The PDF417 symbol's area on the page (twips).
    static QSizeF AreaPDF417();

    // Draws the report's pages on a device whose origin is the paper's corner; returns the
    // number of pages.
    int renderizar(QPagedPaintDevice& device) const;
    // The same on a painter already active on the device, from its current page on, so that
    // several reports share one document. The fonts must be prepared
    // (ReportRenderer::prepareFonts).
    int renderizar(QPainter& painter, QPagedPaintDevice& device) const;
    // The report's paper: A4 upright, drawn from the paper's corner (the template holds its own
    // margins); a PDF writer also gets one unit per twip and the document's title and creator.
    static void ajustarPagina(QPagedPaintDevice& device);
    static void ajustarPdf(QPdfWriter& pdf);
    // Writes the pages to a PDF file, all or nothing. False when the file cannot be written.
    bool exportarPDF(const QString& archivo) const;
    // Asks for the PDF file and exports to it; a failure is told to the user.
    void ExportarPDF();
    // The preview toolbar's click: "&PDF" exports, every other tool is the preview's own.
    void ActiveReport_ToolbarClick(QAction* tool);
    // Shows the preview modally; returns when the user closes it.
    void mostrar(QWidget* parent = nullptr);

    // The payment code the report printed, when the return has one.
    std::optional<QString> codigoPago() const { return codigoPago_; }

    static inline const QString kFiltroPDF =
        QStringLiteral("Portable Document Format (*.pdf)|*.pdf");
    static inline const QString kHerramientaPDF = QStringLiteral("&PDF");

  private:
    IBG001() = default;
    ReportData datos_;
    std::optional<QString> codigoPago_;
};

}  // namespace orve
