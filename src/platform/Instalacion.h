#pragma once

#include <QString>
#include <QStringList>

// Where the program finds its own files and keeps the user's, run from the build tree or
// installed. It counts as installed when `../share/orve-tambrilo/` stands beside its executable's
// folder (`/usr/bin` → `/usr/share/orve-tambrilo`), so an unpacked package works as well.
// Installed, nothing is ever written beside the executable.
namespace orve::Instalacion {

// The folder of the executable (tests may name another; empty gives the real one back).
QString carpetaEjecutable();
void setCarpetaEjecutable(const QString& carpeta);

bool instalado();

// The program's own read-only files (the barcode font, the guide): `../share/orve-tambrilo`
// installed, the executable's folder in the build tree.
QString carpetaRecursos();

// $XDG_DATA_HOME/orve-tambrilo (~/.local/share/orve-tambrilo).
QString carpetaDatosUsuario();

// Where the program writes files of its own: the user's data folder installed, the executable's
// folder in the build tree.
QString carpetaDeTrabajo();

// The database the login proposes and `orve-crear-base` creates without an argument.
QString basePorDefecto();

// Creates the user's data folder when it is missing and makes it readable by the user only;
// false when it cannot be made so.
bool prepararCarpetaDatosUsuario();

// Installed, with no key set by the environment or the settings file: writes a new random key to
// the settings file, readable by the user only, and answers true. The key is never shown here.
// Throws std::runtime_error when the settings file cannot be written so.
bool crearClavePropiaSiFalta();

// The desktop calculators Debian ships, in the order they are tried.
QStringList calculadorasDebian();
// The first of `candidatas` that is an executable file; empty when none is.
QString primeraEjecutable(const QStringList& candidatas);

}  // namespace orve::Instalacion
