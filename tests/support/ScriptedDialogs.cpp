#include "support/ScriptedDialogs.h"

namespace orve::test {

Respuesta ScriptedDialogs::mensaje(const QString& texto, Botones botones, Icono icono,
                                   const Titulo& titulo) {
    Pregunta p{Pregunta::Tipo::Mensaje, texto, titulo, icono, botones, {}};
    preguntas_.push_back(p);
    if (alPreguntar_) alPreguntar_(p);
    if (!respuestas_.empty()) {
        Respuesta r = respuestas_.front();
        respuestas_.pop_front();
        return r;
    }
    switch (botones) {
        case Botones::SiNo:
            return Respuesta::Si;
        case Botones::SiNoPorDefectoNo:
            return Respuesta::No;
        default:
            return Respuesta::Aceptar;
    }
}

QString ScriptedDialogs::entrada(const QString& texto, const Titulo& titulo, const QString&) {
    preguntas_.push_back(
        {Pregunta::Tipo::Entrada, texto, titulo, Icono::Ninguno, Botones::AceptarCancelar, {}});
    if (entradas_.empty()) return QString();
    QString r = entradas_.front();
    entradas_.pop_front();
    return r;
}

QString ScriptedDialogs::entradaClave(const QString& texto, const Titulo& titulo) {
    const QString r = entrada(texto, titulo, QString());
    preguntas_.back().oculta = true;
    return r;
}

std::optional<QString> ScriptedDialogs::abrirArchivo(const QString& titulo, const QString& filtro,
                                                     const QString&) {
    preguntas_.push_back({Pregunta::Tipo::AbrirArchivo, titulo, titulo, Icono::Ninguno,
                          Botones::AceptarCancelar, filtro});
    if (archivos_.empty()) return std::nullopt;
    auto r = archivos_.front();
    archivos_.pop_front();
    return r;
}

std::optional<QString> ScriptedDialogs::guardarArchivo(const QString& titulo, const QString& filtro,
                                                       const QString&) {
    preguntas_.push_back({Pregunta::Tipo::GuardarArchivo, titulo, titulo, Icono::Ninguno,
                          Botones::AceptarCancelar, filtro});
    if (archivos_.empty()) return std::nullopt;
    auto r = archivos_.front();
    archivos_.pop_front();
    return r;
}

QStringList ScriptedDialogs::mensajes() const {
    QStringList out;
    for (const auto& p : preguntas_)
        if (p.tipo == Pregunta::Tipo::Mensaje) out << p.texto;
    return out;
}

QString ScriptedDialogs::ultimoMensaje() const {
    const QStringList m = mensajes();
    return m.isEmpty() ? QString() : m.last();
}

void ScriptedDialogs::limpiar() {
    preguntas_.clear();
    respuestas_.clear();
    entradas_.clear();
    archivos_.clear();
    alPreguntar_ = nullptr;
}

ScriptedDialogs& dialogos() {
    static ScriptedDialogs d;
    return d;
}

}  // namespace orve::test
