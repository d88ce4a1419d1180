#pragma once

#include <QString>

namespace orve {

// The program's settings file, $XDG_CONFIG_HOME/orve-tambrilo/orve-tambrilo.conf.
//   database/key       the database key (environment ORVE_DB_KEY overrides it)
//   usuario/nombre     the program user a new database is created with
//   usuario/clave      that user's password (stored hashed in the database)
//   ayuda/archivo      the help file opened by the help buttons (none by default)
//   base/servidor      the firm's server (postgresql://...) the login offers instead of the file
//   base/espera_conexion  seconds the login waits for the server to answer before it gives up (10)
//   base/tls_minimo    the least TLS this desk accepts from a server address, as libpq's sslmode
//                      (disable < allow < prefer < require < verify-ca < verify-full); none by
//                      default
//   copias/diarias     automatic copies kept, one a day, for the latest days that have one (7)
//   copias/semanales   then one a week for the ISO weeks before those (4); both 0: none taken
// Values are never logged or shown.
namespace Configuracion {

QString archivo();
QString claveBase();
QString usuarioInicial();
QString claveUsuarioInicial();
QString archivoAyuda();
QString direccionServidor();
// A value that is not a whole number of 1 or more reads as the default.
int esperaConexion();
// As written (trimmed); empty when absent.
QString tlsMinimo();
// A value that is not a whole number of 0 or more reads as the default.
int copiasDiarias();
int copiasSemanales();

// Documented defaults.
inline constexpr const char* kClaveBasePorDefecto = "orve-tambrilo";
inline constexpr const char* kUsuarioPorDefecto = "ADMIN";
inline constexpr const char* kClaveUsuarioPorDefecto = "admin";
inline constexpr int kEsperaConexionPorDefecto = 10;
inline constexpr int kCopiasDiariasPorDefecto = 7;
inline constexpr int kCopiasSemanalesPorDefecto = 4;

}  // namespace Configuracion

// The file name of the payment barcode font, beside the executable: the main window installs it
// from there, and printing loads it from there when it is not installed.
inline const QString kFicheroFuenteCodigoBarras = QStringLiteral("i2of5txt.ttf");

}  // namespace orve
