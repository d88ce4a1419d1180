#pragma once

#include <memory>

namespace orve {

class Frm_Principal;

// Qt's own standard texts (the buttons of message boxes, the file dialog) in Spanish, from the
// translations Qt ships (Debian: qt6-translations-l10n). Installed once per process; false
// when the translation is not there (the texts then stay in English).
bool CargarTraduccionQt();

// Tells the user, when the regional separators were refused, which file to correct and which
// separators are used meanwhile; nothing otherwise.
void AvisarSeparadoresRechazados();

// The start-up: Qt's Spanish texts, the tidying of what a backup killed midway left
// (QuitarCopiasCortadas), the splash until it closes by itself, a click or a key, the message on
// refused regional separators, the installed program's first start (PrepararPrimerInicio), then
// the login. Returns the main window a successful login loaded (not shown yet), or nothing when
// the login was cancelled: the program then ends.
std::unique_ptr<Frm_Principal> Arrancar();

// Shows the main window the login loaded, maximised (restored, it stands centred on the screen),
// and once it shows starts the day's automatic copy (IniciarCopiaAutomatica), told in its status
// bar: the user works meanwhile.
void MostrarVentanaPrincipal(Frm_Principal& principal);

}  // namespace orve
