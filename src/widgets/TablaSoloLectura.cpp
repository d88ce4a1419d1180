#include "widgets/TablaSoloLectura.h"

#include <QHeaderView>
#include <QStyle>
#include <QTableView>

namespace orve {

int AltoDeFila(const QAbstractItemView* vista) {
    // The item delegate's text margins above and below the line, and the grid's line.
    const int margen = vista->style()->pixelMetric(QStyle::PM_FocusFrameVMargin, nullptr, vista);
    return vista->fontMetrics().height() + 2 * (margen + 1) + 1;
}

void PrepararTablaSoloLectura(QTableView* tabla) {
    tabla->setTabKeyNavigation(false);
    QHeaderView* filas = tabla->verticalHeader();
    filas->setSectionResizeMode(QHeaderView::Fixed);
    filas->setMinimumSectionSize(0);
    filas->setDefaultSectionSize(AltoDeFila(tabla));
}

}  // namespace orve
