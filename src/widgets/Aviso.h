#pragma once

// Aviso: what a field rule says, free of widgets, and how a form shows it.
//
// Rules are plain functions over the boxes' texts; they return what to show and whether the
// focus goes back, and the form hands that to the leaving checks:
//
//   std::optional<Aviso> ChequearAnio(const QString& texto);     // a holding rule
//   Resultado ChequearFecha(const QString& texto);              // a returning rule
//
//   retener(chequeos, txtAnio, [this] { return ChequearAnio(txtAnio->text()); });
//   devolver(chequeos, txtFecha, [this] { return ChequearFecha(txtFecha->text()); });
//   mostrarAviso(Error(QStringLiteral("Debe ingresar una fecha válida")));
//
// - Aviso: one message box (text, icon, title: none of its own, or the given one, "" included).
//   Error (critical icon), Plano (no icon), Noticia (exclamation icon) make the usual three.
// - Resultado: the messages in the order they are shown, and `volver`: the check failed and the
//   focus goes back into the box. ok() is !volver (a result may carry a notice and still pass).
// - retener: a holding check (LeaveChecks::holding) from a rule; the rule's message is shown
//   and the focus stays in the box.
// - devolver: a returning check (LeaveChecks::returning) from a rule; every message is shown
//   in order, and on `volver` the focus goes back into the box, on its tab.
// The types need only Qt Core; the three functions show boxes through Dialogs.

#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "widgets/Dialogs.h"

class QWidget;

namespace orve {

class LeaveChecks;

struct Aviso {
    QString texto;
    Icono icono = Icono::Critico;
    Titulo titulo;
    bool operator==(const Aviso&) const = default;
};
inline Aviso Error(const QString& texto, Titulo titulo = {}) {
    return {texto, Icono::Critico, std::move(titulo)};
}
inline Aviso Plano(const QString& texto) {
    return {texto, Icono::Ninguno, {}};
}
inline Aviso Noticia(const QString& texto) {
    return {texto, Icono::Exclamacion, {}};
}

struct Resultado {
    std::vector<Aviso> avisos;
    bool volver = false;
    bool ok() const { return !volver; }
};

// The message box of an aviso, with its OK button.
void mostrarAviso(const Aviso& aviso);

using ReglaRetener = std::function<std::optional<Aviso>()>;
using ReglaDevolver = std::function<Resultado()>;
void retener(LeaveChecks& chequeos, QWidget* caja, ReglaRetener regla);
void devolver(LeaveChecks& chequeos, QWidget* caja, ReglaDevolver regla);

}  // namespace orve
