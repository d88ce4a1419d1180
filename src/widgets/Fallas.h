#pragma once

#include <QApplication>
#include <QString>
#include <exception>
#include <functional>

#include "widgets/Dialogs.h"

namespace orve {

// The one error path. The user reads a fixed Spanish text; the failure's own description (often
// the database engine's English) follows it only where a form is meant to show it; the details
// always go to standard error, where whoever helps the user can read them.

// Writes "orve-tambrilo: <contexto>: <detalle>" to standard error; nothing is shown.
void registrarFalla(const QString& contexto, const QString& detalle);
void registrarFalla(const QString& contexto, const std::exception& e);

// Whether the failure's own description is shown after the fixed text.
enum class Descripcion { Oculta, Visible };

// Tells a failure: the fixed `texto` in a message box (critical icon, OK unless told otherwise),
// with the description on a line of its own after it when Visible; the details to standard error.
void mensajeFalla(const QString& texto, const std::exception& e,
                  Descripcion descripcion = Descripcion::Oculta, Icono icono = Icono::Critico,
                  const Titulo& titulo = {});

// What the user reads when a failure reached no handler of its own.
inline const QString kFallaInesperada =
    QStringLiteral("Ocurrió un error inesperado y la operación no se completó.");

// Runs one event delivery. A failure that escapes it is told with kFallaInesperada (details to
// standard error) instead of ending the program, and the event counts as not handled.
bool entregarProtegido(const std::function<bool()>& entregar);

// The program's application object: every event goes through entregarProtegido, so a handler
// that lets a failure out never ends the program silently.
class AplicacionProtegida : public QApplication {
  public:
    using QApplication::QApplication;
    bool notify(QObject* receptor, QEvent* evento) override;
};

}  // namespace orve
