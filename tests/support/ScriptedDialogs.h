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
    enum class Tipo { Mensaje, Entrada, AbrirArchivo, GuardarArchivo } tipo;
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

    void responder(Respuesta r) { respuestas_.push_back(r); }
    void responderEntrada(const QString& texto) { entradas_.push_back(texto); }
    void responderArchivo(std::optional<QString> archivo) {
        archivos_.push_back(std::move(archivo));
    }
    // Runs when the next message box is asked (before it is answered).
    void alPreguntar(std::function<void(const Pregunta&)> f) { alPreguntar_ = std::move(f); }

    const std::vector<Pregunta>& preguntas() const { return preguntas_; }
    // The texts of the message boxes asked, in order.
    QStringList mensajes() const;
    // The text of the last message box, or "" when none.
    QString ultimoMensaje() const;
    void limpiar();

  private:
    std::vector<Pregunta> preguntas_;
    std::deque<Respuesta> respuestas_;
    std::deque<QString> entradas_;
    std::deque<std::optional<QString>> archivos_;
    std::function<void(const Pregunta&)> alPreguntar_;
};

// The process-wide scripted dialogs every test runs with (installed by the test main).
ScriptedDialogs& dialogos();

}  // namespace orve::test
