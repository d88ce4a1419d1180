/*
 * Shows the report in a dialog with a QPrintPreviewWidget. The widget redraws its pages by asking
 * the report to render onto the printer it passes. A toolbar offers printing, a zoom box and the
 * report's PDF tool. The dialog builds and owns the QPrinter. The destructor deletes the preview
 * widget before the printer it was built on. Every action triggered on the toolbar, Imprimir
 * included, is also handed to the report's ActiveReport_ToolbarClick.
 */
#include "printing/VistaPrevia.h"

#include <QAction>
#include <QComboBox>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolBar>
#include <QVBoxLayout>

#include "printing/IBG001.h"
#include "widgets/Pantalla.h"

namespace orve {
namespace {

struct Zoom {
    const char* texto;
    double factor;  // 0: fit the page, -1: fit the width
};
// Listed in the combo box's order, so the box's index is the index into this table; cambiarZoom
// relies on that.
constexpr Zoom kZooms[] = {{"Página completa", 0}, {"Ancho de página", -1}, {"50%", 0.5},
                           {"75%", 0.75},          {"100%", 1.0},           {"150%", 1.5},
                           {"200%", 2.0}};

}  // namespace

VistaPrevia::VistaPrevia(IBG001& reporte, QWidget* parent) : QDialog(parent), reporte_(reporte) {
    setObjectName(QStringLiteral("VistaPrevia"));
    setWindowTitle(QStringLiteral("IBG001"));

    // The page is drawn from the paper's corner; the template holds its own margins.
    printer_ = new QPrinter(QPrinter::HighResolution);
    // The report sets the page first; full-page mode then drops the printer's margins, so the
    // report's own margins are the only ones.
    IBG001::ajustarPagina(*printer_);
    printer_->setFullPage(true);
    printer_->setDocName(QStringLiteral("IBG001"));

    vista_ = new QPrintPreviewWidget(printer_, this);
    vista_->setObjectName(QStringLiteral("vistaPrevia"));
    // Whenever the preview needs its pages it asks the report to draw them on the printer it
    // passes, so every repaint comes from renderizar.
    connect(vista_, &QPrintPreviewWidget::paintRequested, this,
            [this](QPrinter* printer) { reporte_.renderizar(*printer); });

    toolbar_ = new QToolBar(this);
    toolbar_->setObjectName(QStringLiteral("Toolbar"));
    QAction* imprimir = toolbar_->addAction(QStringLiteral("&Imprimir"));
    imprimir->setObjectName(QStringLiteral("Imprimir"));
    connect(imprimir, &QAction::triggered, this, &VistaPrevia::imprimir);

    zoom_ = new QComboBox(toolbar_);
    zoom_->setObjectName(QStringLiteral("Zoom"));
    for (const Zoom& z : kZooms) zoom_->addItem(QString::fromUtf8(z.texto));
    toolbar_->addWidget(zoom_)->setObjectName(QStringLiteral("ZoomTool"));
    connect(zoom_, &QComboBox::currentIndexChanged, this, &VistaPrevia::cambiarZoom);

    // The report's own tool, inserted at index 2 of the preview's tools.
    QAction* pdf = new QAction(IBG001::kHerramientaPDF, toolbar_);
    pdf->setObjectName(QStringLiteral("PDF"));
    // value(2, nullptr) gives nullptr when there are fewer than three actions, and insertAction
    // then appends. At this point the toolbar holds Imprimir and the zoom box's widget action, two
    // in all, so the PDF tool is appended as the third, index 2.
    toolbar_->insertAction(toolbar_->actions().value(2, nullptr), pdf);
    // actionTriggered fires for every action of the toolbar, Imprimir and the PDF tool alike; the
    // report picks out the ones it handles.
    connect(toolbar_, &QToolBar::actionTriggered, this,
            [this](QAction* tool) { reporte_.ActiveReport_ToolbarClick(tool); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolbar_);
    layout->addWidget(vista_, 1);
    // A whole page in view, in a window that stands inside the screen.
    vista_->fitInView();
    AjustarAPantalla(this, QSize(900, 1000));
    MantenerEnPantalla(this);
}

// The preview widget is deleted before the printer it was built on, so it never outlives it; the
// printer has no Qt parent and is deleted here by hand.
VistaPrevia::~VistaPrevia() {
    delete vista_;
    vista_ = nullptr;
    delete printer_;
}

void VistaPrevia::imprimir() {
    QPrintDialog dialogo(printer_, this);
    // Printing goes through the preview, so the printed pages come from the same renderizar call,
    // on the printer the dialog may have changed.
    if (dialogo.exec() == QDialog::Accepted) vista_->print();
}

void VistaPrevia::cambiarZoom(int indice) {
    // Ignores the -1 a combo box reports when it has no current item, and any index past the
    // table.
    if (indice < 0 || indice >= int(std::size(kZooms))) return;
    const double f = kZooms[indice].factor;
    if (f == 0) {
        vista_->fitInView();
    } else if (f < 0) {
        vista_->fitToWidth();
    } else {
        vista_->setZoomMode(QPrintPreviewWidget::CustomZoom);
        vista_->setZoomFactor(f);
    }
}

}  // namespace orve
