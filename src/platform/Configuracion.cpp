/*
 * Reads the program's settings from one INI file and opens it anew on each call, so each value
 * reflects the file as it stands at that moment. Text values fall back to the defaults passed in,
 * and counts go through leerCantidad.
 */
#include "platform/Configuracion.h"

#include <QSettings>
#include <QStandardPaths>

namespace orve::Configuracion {
namespace {

QString leer(const char* clave, const char* porDefecto) {
    QSettings settings(archivo(), QSettings::IniFormat);
    return settings.value(QLatin1String(clave), QString::fromUtf8(porDefecto)).toString();
}

int leerCantidad(const char* clave, int porDefecto) {
    bool ok = false;
    // The empty default makes an absent key fail toInt, so it also gets porDefecto. "-3" and "abc"
    // get porDefecto too, while " 0 " is trimmed and gives 0.
    const int n = leer(clave, "").trimmed().toInt(&ok);
    return ok && n >= 0 ? n : porDefecto;
}

}  // namespace

QString archivo() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/orve-tambrilo/orve-tambrilo.conf");
}

QString claveBase() {
    const QByteArray env = qgetenv("ORVE_DB_KEY");
    // A set but empty environment variable counts as unset and the file is read.
    if (!env.isEmpty()) return QString::fromUtf8(env);
    return leer("database/key", kClaveBasePorDefecto);
}

QString usuarioInicial() {
    return leer("usuario/nombre", kUsuarioPorDefecto);
}
QString claveUsuarioInicial() {
    return leer("usuario/clave", kClaveUsuarioPorDefecto);
}
QString archivoAyuda() {
    return leer("ayuda/archivo", "");
}
QString direccionServidor() {
    return leer("base/servidor", "");
}
int esperaConexion() {
    const int segundos = leerCantidad("base/espera_conexion", kEsperaConexionPorDefecto);
    // Rejects the 0 that leerCantidad accepts.
    return segundos >= 1 ? segundos : kEsperaConexionPorDefecto;
}
QString tlsMinimo() {
    return leer("base/tls_minimo", "").trimmed();
}
int copiasDiarias() {
    return leerCantidad("copias/diarias", kCopiasDiariasPorDefecto);
}
int copiasSemanales() {
    return leerCantidad("copias/semanales", kCopiasSemanalesPorDefecto);
}

}  // namespace orve::Configuracion
