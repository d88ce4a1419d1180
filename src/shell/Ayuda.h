#pragma once

#include <QString>

namespace orve {

// The help contexts the program's help buttons name.
inline constexpr int kContextoAyudaBorrarContribuyente = 680;  // the delete-taxpayer question
inline constexpr int kContextoAyudaActividades = 1000;         // the activity picker
// The CP01 forms' "&Ayuda", which had no context of its own.
inline constexpr int kContextoAyudaCP01 = 1;

// The section of the user's guide a help context opens; empty for one the guide does not name
// (the guide then opens at its start).
QString SeccionAyuda(int contexto);

// The user's guide: `guia/index.html` in the program's own files.
QString GuiaUsuario();

// Opens the help file of the setting `ayuda/archivo` when one is configured, else the user's
// guide at the context's section, with the desktop's browser. A context's section is opened
// through its own small page (`guia/seccion-<section>.html`), which leads to it: the desktop's
// openers drop the "#section" of a local file's address. Nothing when there is no guide.
void MostrarAyuda(int contexto);

}  // namespace orve
