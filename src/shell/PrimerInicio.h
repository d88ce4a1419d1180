#pragma once

#include <QString>

class QPrinter;
class QWidget;

namespace orve {

// The installed program's first start, before the login: the user's data folder (user only),
// a random database key of the user's own when none is configured, and the default database,
// created seeded when it is not there yet and told once. In the build tree it does nothing.
// A failure is told and the login still opens (another file can be named there).
void PrepararPrimerInicio();

// "Clave de la base de datos...": shows the configured key to copy or print.
void MostrarClaveBase(QWidget* parent);
// The sheet "&Imprimir..." prints: the title, the advice and the key.
void ImprimirClaveBase(QPrinter& impresora, const QString& clave);

// %1 the database's path, %2 the user, %3 the password.
inline const QString kBaseCreada = QStringLiteral(
    "Se creó la base de datos %1.\n\n"
    "Para entrar escriba el usuario %2 y la contraseña %3. Cámbielos después con "
    "\"Contraseña\" en la ventana principal.");
inline const QString kNoSeCreoLaBase = QStringLiteral(
    "No se pudo crear la base de datos en la carpeta de datos del usuario. Elija otra base en "
    "la ventana de ingreso.");
inline const QString kNoSeCreoLaClave = QStringLiteral(
    "No se pudo guardar la clave de la base de datos en el archivo de configuración.");
inline const QString kTituloClaveBase = QStringLiteral("Clave de la base de datos");
inline const QString kExplicacionClaveBase = QStringLiteral(
    "La base de datos está cifrada con esta clave. Guárdela en un lugar seguro, aparte de las "
    "copias de seguridad: para abrir una copia en otra computadora hará falta esta clave.");

}  // namespace orve
