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
// - Resultado: the messages in the order they are shown, and `volver`: the check failed and the
//   focus goes back into the box. ok() is !volver (a result may carry a notice and still pass).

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

struct Resultado {
    std::vector<Aviso> avisos;
    bool volver = false;
    bool ok() const { return !volver; }
};

}  // namespace orve
