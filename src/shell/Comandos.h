#pragma once

#include <QWidget>
#include <functional>

namespace orve {

// Forms the main window opens that belong to other subsystems. The program wires them at
// start; until then (and in tests that do not set them) each shows "Opción en construcción".
struct Comandos {
    // The CP01 registration form of the selected taxpayer: legal entity or natural person.
    std::function<void(QWidget* parent, bool juridica)> abrirCP01;
    // The list of the selected taxpayer's monthly returns.
    std::function<void(QWidget* parent)> abrirDeclaraciones;
    // "Situación del período": every taxpayer's standing in a period. Its menu item is offered
    // only when the program has set it.
    std::function<void(QWidget* parent)> abrirSituacion;
};

Comandos& comandos();

// The notice for an option that is not offered yet.
void MostrarEnConstruccion();

}  // namespace orve
