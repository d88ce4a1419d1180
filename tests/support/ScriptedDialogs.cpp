/*
 * Stands in for the program's dialogs in tests. Each call first records a Pregunta, then takes the
 * next answer from the queue for its kind: message answers, input texts, or file and folder paths.
 * An empty queue gives a default answer instead. In strict mode, gtest failures flag unscripted
 * questions, answers that are not a button of their box, and answers left unused. limpiar checks
 * and drops the leftovers before forgetting the record and the hook, and dialogos hands out the
 * single shared instance.
 */
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

namespace orve::test {

namespace {

const char* nombreTipo(Pregunta::Tipo t) {
    switch (t) {
        case Pregunta::Tipo::Mensaje:
            return "question";
        case Pregunta::Tipo::Entrada:
            return "input box";
        case Pregunta::Tipo::AbrirArchivo:
            return "open-file dialog";
        case Pregunta::Tipo::GuardarArchivo:
            return "save-file dialog";
        case Pregunta::Tipo::ElegirCarpeta:
            return "folder dialog";
    }
    return "box";
}

const char* nombreRespuesta(Respuesta r) {
    switch (r) {
        case Respuesta::Aceptar:
            return "Aceptar";
        case Respuesta::Cancelar:
            return "Cancelar";
        case Respuesta::Si:
            return "Sí";
        case Respuesta::No:
            return "No";
    }
    return "?";
}

// Both Yes/No variants accept Si or No, while a box with only OK accepts only Aceptar; an answer
// outside these fails a strict test but is still returned.
bool esBotonDe(Respuesta r, Botones b) {
    switch (b) {
        case Botones::Aceptar:
            return r == Respuesta::Aceptar;
        case Botones::AceptarCancelar:
            return r == Respuesta::Aceptar || r == Respuesta::Cancelar;
        case Botones::SiNo:
        case Botones::SiNoPorDefectoNo:
            return r == Respuesta::Si || r == Respuesta::No;
    }
    return false;
}

}  // namespace

// Only reports the question; the caller still returns its own default answer afterwards.
void ScriptedDialogs::sinGuion(const Pregunta& p) const {
    if (estricto_)
        ADD_FAILURE() << "unscripted " << nombreTipo(p.tipo) << ": \"" << p.texto.toStdString()
                      << '"';
}

void ScriptedDialogs::verificarRespuestasUsadas() {
    if (estricto_) {
        for (Respuesta r : respuestas_)
            ADD_FAILURE() << "scripted message answer never used: " << nombreRespuesta(r);
        for (const QString& e : entradas_)
            ADD_FAILURE() << "scripted input never used: \"" << e.toStdString() << '"';
        for (const auto& a : archivos_)
            ADD_FAILURE() << "scripted file answer never used: \""
                          << (a.isNull() ? QStringLiteral("<cancel>") : a).toStdString() << '"';
    }
    // The queues are emptied even outside strict mode, so leftover answers never reach the next
    // test.
    respuestas_.clear();
    entradas_.clear();
    archivos_.clear();
}

Respuesta ScriptedDialogs::mensaje(const QString& texto, Botones botones, Icono icono,
                                   const Titulo& titulo) {
    Pregunta p{Pregunta::Tipo::Mensaje, texto, titulo, icono, botones, {}};
    preguntas_.push_back(p);
    // The hook sees the question already recorded but not yet answered.
    if (alPreguntar_) alPreguntar_(p);
    // Strictly, a box with only OK is no question: it never takes a scripted answer.
    const bool soloAceptar = botones == Botones::Aceptar;
    // Example: in strict mode, with Si queued, an OK box leaves Si waiting for the next box that
    // has a choice. Outside strict mode, the OK box takes the Si and returns it unchecked.
    if (!respuestas_.empty() && !(estricto_ && soloAceptar)) {
        Respuesta r = respuestas_.front();
        respuestas_.pop_front();
        if (estricto_ && !esBotonDe(r, botones))
            ADD_FAILURE() << "scripted answer " << nombreRespuesta(r) << " is no button of \""
                          << texto.toStdString() << '"';
        return r;
    }
    // An unanswered OK box is never reported. The defaults are SiNo to Si, SiNoPorDefectoNo to No,
    // and anything else to Aceptar.
    if (!soloAceptar) sinGuion(p);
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
    // The initial text is ignored; with nothing queued the answer is a null string.
    if (entradas_.empty()) {
        sinGuion(preguntas_.back());
        return QString();
    }
    QString r = entradas_.front();
    entradas_.pop_front();
    return r;
}

QString ScriptedDialogs::entradaClave(const QString& texto, const Titulo& titulo) {
    const QString r = entrada(texto, titulo, QString());
    // The entrada call just pushed this question, so back() is its record; the flag is set after
    // the answer is taken.
    preguntas_.back().oculta = true;
    return r;
}

std::optional<QString> ScriptedDialogs::abrirArchivo(const QString& titulo, const QString& filtro,
                                                     const QString&) {
    // The title also serves as the text, so failure reports name the dialog.
    preguntas_.push_back({Pregunta::Tipo::AbrirArchivo, titulo, titulo, Icono::Ninguno,
                          Botones::AceptarCancelar, filtro});
    return siguienteArchivo();
}

std::optional<QString> ScriptedDialogs::guardarArchivo(const QString& titulo, const QString& filtro,
                                                       const QString&) {
    preguntas_.push_back({Pregunta::Tipo::GuardarArchivo, titulo, titulo, Icono::Ninguno,
                          Botones::AceptarCancelar, filtro});
    return siguienteArchivo();
}

std::optional<QString> ScriptedDialogs::elegirCarpeta(const QString& titulo, const QString&) {
    preguntas_.push_back({Pregunta::Tipo::ElegirCarpeta,
                          titulo,
                          titulo,
                          Icono::Ninguno,
                          Botones::AceptarCancelar,
                          {}});
    return siguienteArchivo();
}

// The caller must push its Pregunta first, because an unscripted report reads preguntas_.back(). A
// cancel is queued as a null text, while an empty but non-null text comes back as a path.
std::optional<QString> ScriptedDialogs::siguienteArchivo() {
    if (archivos_.empty()) {
        sinGuion(preguntas_.back());
        return std::nullopt;
    }
    const QString r = archivos_.front();
    archivos_.pop_front();
    if (r.isNull()) return std::nullopt;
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
    // Leftover answers are checked before the record and hook are cleared, so the failures name
    // them.
    verificarRespuestasUsadas();
    preguntas_.clear();
    alPreguntar_ = nullptr;
}

ScriptedDialogs& dialogos() {
    // Built on first use; every later call returns the same object.
    static ScriptedDialogs d;
    return d;
}

}  // namespace orve::test
