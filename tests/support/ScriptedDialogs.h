#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "widgets/Dialogs.h"

namespace orve::test {

// What the program asked through Dialogs, in order.
struct Pregunta {
    enum class Tipo { Mensaje, Entrada, AbrirArchivo, GuardarArchivo, ElegirCarpeta } tipo;
    QString texto;
    Titulo titulo;
    Icono icono = Icono::Ninguno;
    Botones botones = Botones::Aceptar;
    QString filtro;
    bool oculta = false;  // an input box whose text shows as "*"
};

// Answers every box from a script and records it. With nothing scripted a message box is
// answered with its default button (OK, Yes, or No where No is the default), an input box with ""
// and a file dialog with cancel.
//
// Strict mode (on for every test unless the test turns it off) also fails the test
//  - at a question nobody scripted: a box with a choice of buttons, an input box or a file
//    dialog (a box with only OK needs no answer and never takes one from the script);
//  - at a scripted answer that is not one of the box's buttons;
//  - at the end of the test, for every scripted answer left unused.
class ScriptedDialogs : public Dialogs {
  public:
    Respuesta mensaje(const QString& texto, Botones botones, Icono icono,
                      const Titulo& titulo) override;
    QString entrada(const QString& texto, const Titulo& titulo, const QString& inicial) override;
    // Recorded as an input box with `oculta` set; answered from the same queue.
    QString entradaClave(const QString& texto, const Titulo& titulo) override;
    std::optional<QString> abrirArchivo(const QString& titulo, const QString& filtro,
                                        const QString& inicial) override;
    std::optional<QString> guardarArchivo(const QString& titulo, const QString& filtro,
                                          const QString& inicial) override;
    // Answered from the file dialogs' queue.
    std::optional<QString> elegirCarpeta(const QString& titulo, const QString& inicial) override;

    void responder(Respuesta r) { respuestas_.push_back(r); }
    void responderEntrada(const QString& texto) { entradas_.push_back(texto); }
    void responderArchivo(const std::optional<QString>& archivo) {
        archivos_.push_back(archivo.value_or(QString()));
    }
    void responderCarpeta(const std::optional<QString>& carpeta) { responderArchivo(carpeta); }
    // Runs when the next message box is asked (before it is answered).
    void alPreguntar(std::function<void(const Pregunta&)> f) { alPreguntar_ = std::move(f); }

    void setEstricto(bool estricto) { estricto_ = estricto; }
    bool estricto() const { return estricto_; }
    // Strict mode: fails the running test for each scripted answer still waiting. The answers
    // are dropped either way.
    void verificarRespuestasUsadas();

    const std::vector<Pregunta>& preguntas() const { return preguntas_; }
    // The texts of the message boxes asked, in order.
    QStringList mensajes() const;
    // The text of the last message box, or "" when none.
    QString ultimoMensaje() const;
    // Forgets what was asked and the hook; scripted answers left unused fail the test first
    // (strict mode).
    void limpiar();

  private:
    void sinGuion(const Pregunta& p) const;
    std::optional<QString> siguienteArchivo();

    bool estricto_ = true;
    std::vector<Pregunta> preguntas_;
    std::deque<Respuesta> respuestas_;
    std::deque<QString> entradas_;
    std::deque<QString> archivos_;  // file and folder dialogs; a null text is a cancel
    std::function<void(const Pregunta&)> alPreguntar_;
};

// The process-wide scripted dialogs every test runs with (installed by the test main).
ScriptedDialogs& dialogos();

}  // namespace orve::test
