#pragma once

#include <QDialog>

class QAction;
class QComboBox;
class QPrintPreviewWidget;
class QPrinter;
class QToolBar;

namespace orve {

class IBG001;

// The report's preview window: the rendered pages and a toolbar with print, zoom and the
// report's "&PDF" tool at index 2.
class VistaPrevia : public QDialog {
    Q_OBJECT
  public:
    explicit VistaPrevia(IBG001& reporte, QWidget* parent = nullptr);
    ~VistaPrevia() override;

    QToolBar* toolbar() const { return toolbar_; }

  private:
    void imprimir();
    void cambiarZoom(int indice);

    IBG001& reporte_;
    QPrinter* printer_;
    QPrintPreviewWidget* vista_;
    QToolBar* toolbar_;
    QComboBox* zoom_;
};

}  // namespace orve
