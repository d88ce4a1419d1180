#pragma once

// Waits for the print preview the next command opens, exports its page with its "&PDF" button
// (to the file the scripted dialogs answer) and closes it; `vista` tells whether it opened.
#include <QAction>
#include <QToolBar>

#include "printing/VistaPrevia.h"
#include "support/Harness.h"

namespace orve::test {

inline void exportarVistaPreviaAlAbrir(bool& vista) {
    vista = false;
    alAbrirModal<VistaPrevia>([&vista](VistaPrevia* preview) {
        vista = true;
        QAction* exportar = preview->toolbar()->actions().value(2);
        ASSERT_NE(exportar, nullptr);
        ASSERT_EQ(exportar->text(), "&PDF");
        exportar->trigger();
        preview->reject();
    });
}

}  // namespace orve::test
