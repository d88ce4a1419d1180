#pragma once

// The main window opened and activated as the start-up does, and the names its list shows.
#include <QApplication>
#include <memory>

#include "shell/Frm_Principal.h"
#include "support/Harness.h"

namespace orve::test {

inline std::unique_ptr<Frm_Principal> abrirPrincipal() {
    auto ventana = std::make_unique<Frm_Principal>();
    ventana->Form_Load();
    ventana->show();
    orve::test::activar(ventana.get());
    ventana->Form_Activate();
    return ventana;
}

inline QStringList nombresDe(const Frm_Principal& ventana) {
    QStringList out;
    for (int i = 0; i < ventana.Lvlist->cantidadFilas(); ++i) out << ventana.Lvlist->valor(i, 1);
    return out;
}

}  // namespace orve::test
