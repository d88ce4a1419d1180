#pragma once

// Aviso: what a rule says, free of widgets. Rules are plain functions over the boxes' texts;
// they return what to show and whether the focus goes back, and the form shows it
// (widgets/Aviso.h):
//
//   std::optional<Aviso> ChequearAnio(const QString& texto);     // a holding rule
//   Resultado ChequearFecha(const QString& texto);              // a returning rule
//
// - Aviso: one message box (text, icon, title: none of its own, or the given one, "" included).
//   Error (critical icon), Plano (no icon), Noticia (exclamation icon) make the usual three.
// - Resultado: the verdict of every rule. The messages in the order they are shown, and
//   `volver`: the check failed and the user goes back. ok() is !volver (a result may carry a
//   notice and still pass). Where the user goes back to: `solapa` (the tab to show first,
//   kSinSolapa to leave it), `foco` (the control to focus, by its object name; "" for the box
//   the check ran on, or to leave the focus) and `fila` (the grid row to make current, kSinFila
//   for none). `Rechazo` builds the usual one-message failure.

#include <QString>
#include <optional>
#include <vector>

namespace orve {

enum class Icono { Ninguno, Critico, Pregunta, Exclamacion, Informacion };

// The title of a message box: none of its own shows the application title; an empty text
// shows an empty bar.
using Titulo = std::optional<QString>;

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

inline constexpr int kSinSolapa = -1;
inline constexpr int kSinFila = -1;

struct Resultado {
    std::vector<Aviso> avisos;
    bool volver = false;
    int solapa = kSinSolapa;
    QString foco;
    int fila = kSinFila;
    bool ok() const { return !volver; }
    bool operator==(const Resultado&) const = default;
};

// A failed check with one message, sending the user to `foco` on `solapa`, at `fila`.
inline Resultado Rechazo(Aviso aviso, int solapa = kSinSolapa, QString foco = {},
                         int fila = kSinFila) {
    return {{std::move(aviso)}, true, solapa, std::move(foco), fila};
}
// A check that passed, with the messages to show on the way.
inline Resultado Aprobado(std::vector<Aviso> avisos = {}) {
    return {std::move(avisos), false, kSinSolapa, {}, kSinFila};
}

}  // namespace orve
