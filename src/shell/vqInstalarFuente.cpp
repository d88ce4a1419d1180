/*
 * Copies a font file from a given folder into a fonts folder and registers the copy with
 * QFontDatabase for this process, and undoes that on request. Registration ids live in a
 * process-wide map keyed by file name, so Desinstalar can only remove what Instalar registered
 * during the same run. Failed checks become ErrorInstalarFuente values numbered kErrorBase plus a
 * code and described by errorInstalarFuente. Instalar returns them, while the constructor and
 * Desinstalar throw them. InstalarFuenteCodigoBarras runs the whole path and swallows any error.
 */
#include "shell/vqInstalarFuente.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHash>
#include <QStandardPaths>

#include "platform/Configuracion.h"
#include "platform/Instalacion.h"

namespace orve {
namespace {

const QChar kSeparador = QLatin1Char('/');

// Fonts this process registered, by file name, so that a later uninstall can find them.
QHash<QString, int>& fuentesRegistradas() {
    // Function-local static: built on first use, shared by every vqInstalarFuente in the process,
    // and gone when the process ends.
    static QHash<QString, int> registradas;
    return registradas;
}

QString directorioFuentesUsuario() {
    // GenericDataLocation can come back empty; the empty result then makes the constructor throw
    // code 1.
    const QString datos = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return datos.isEmpty() ? QString() : datos + QStringLiteral("/fonts");
}

// Replaces an older copy; a copy that cannot be made is left to the registration to cope with.
void copiarSobrescribiendo(const QString& origen, const QString& destino) {
    QDir().mkpath(QFileInfo(destino).absolutePath());
    // The copy is written to destino plus ".nuevo" first, so a failed copy leaves any older font
    // in place; a leftover temporary is removed because QFile::copy will not overwrite an existing
    // file.
    const QString temporal = destino + QStringLiteral(".nuevo");
    QFile::remove(temporal);
    if (!QFile::copy(origen, temporal)) return;
    // QFile::rename does not replace an existing file, so the old copy goes first; if the rename
    // still fails, neither copy remains and registering the missing file then fails.
    QFile::remove(destino);
    if (!QFile::rename(temporal, destino)) QFile::remove(temporal);
}

bool registrar(const QString& fichero, const QString& ruta) {
    auto& registradas = fuentesRegistradas();
    // Registering the same file name again first drops its previous id, so repeated installs leave
    // one registration per file.
    if (registradas.contains(fichero))
        QFontDatabase::removeApplicationFont(registradas.take(fichero));
    const int id = QFontDatabase::addApplicationFont(ruta);
    // addApplicationFont returns -1 when the file cannot be loaded as a font.
    if (id < 0) return false;
    registradas.insert(fichero, id);
    return true;
}

bool quitarRegistro(const QString& fichero) {
    auto& registradas = fuentesRegistradas();
    if (!registradas.contains(fichero)) return false;
    return QFontDatabase::removeApplicationFont(registradas.take(fichero));
}

}  // namespace

ErrorInstalarFuente errorInstalarFuente(vqInstalarFuente::Codigo codigo, const QString& detalle) {
    QString descripcion;
    switch (codigo) {
        case vqInstalarFuente::kSinDirectorioFuentes:
            descripcion =
                QStringLiteral("No se ha podido determinar el directorio de fuentes del sistema.");
            break;
        case vqInstalarFuente::kSinNombreFichero:
            descripcion = QStringLiteral(
                "No se ha introducido el nombre del fichero que contiene la fuente.");
            break;
        case vqInstalarFuente::kSinPath:
            descripcion =
                QStringLiteral("No se ha introducido el path del fichero que contiene la fuente.");
            break;
        case vqInstalarFuente::kFicheroNoEncontrado:
            descripcion = QStringLiteral("No se ha podido encontrar el fichero ") + detalle +
                          QLatin1Char('.');
            break;
        case vqInstalarFuente::kErrorRegistro:
            descripcion = QStringLiteral("Error ejecutando AddFontResource.");
            break;
        case vqInstalarFuente::kNoDesinstalada:
            descripcion = QStringLiteral("No se ha podido desinstalar la fuente ") + detalle;
            break;
    }
    // For example, kFicheroNoEncontrado gives 0x80040005.
    return ErrorInstalarFuente(vqInstalarFuente::kErrorBase + codigo, descripcion);
}

vqInstalarFuente::vqInstalarFuente() : vqInstalarFuente(directorioFuentesUsuario()) {}

vqInstalarFuente::vqInstalarFuente(const QString& directorioFuentes)
    : directorioFuentes_(directorioFuentes) {
    // Trailing separators are dropped but a lone "/" is kept: "/x/fonts//" becomes "/x/fonts", and
    // "/" stays "/".
    while (directorioFuentes_.size() > 1 && directorioFuentes_.endsWith(kSeparador))
        directorioFuentes_.chop(1);
    if (directorioFuentes_.isEmpty()) throw errorInstalarFuente(kSinDirectorioFuentes);
}

void vqInstalarFuente::setPathTTF(const QString& path) {
    pathTTF_ = path.trimmed();
    // For example, " /opt/orve " becomes "/opt/orve/", and an empty text becomes "/", which
    // Instalar rejects as kSinPath.
    if (!pathTTF_.endsWith(kSeparador)) pathTTF_ += kSeparador;
}

std::optional<ErrorInstalarFuente> vqInstalarFuente::Instalar() {
    if (ficheroTTF_.isEmpty()) return errorInstalarFuente(kSinNombreFichero);
    // A bare "/" is what an empty folder name leaves; it must not send us looking in the root.
    if (pathTTF_.isEmpty() || pathTTF_ == kSeparador) return errorInstalarFuente(kSinPath);
    const QString origen = pathTTF_ + ficheroTTF_;
    if (!QFileInfo(origen).isFile()) return errorInstalarFuente(kFicheroNoEncontrado, origen);

    const QString copia = directorioFuentes_ + kSeparador + ficheroTTF_;
    // The copy's outcome is not checked here; a missing copy surfaces as a registration failure.
    copiarSobrescribiendo(origen, copia);
    if (!registrar(ficheroTTF_, copia)) return errorInstalarFuente(kErrorRegistro);
    return std::nullopt;
}

void vqInstalarFuente::Desinstalar(bool BorrarFichero) {
    if (ficheroTTF_.isEmpty()) throw errorInstalarFuente(kSinNombreFichero);
    if (!quitarRegistro(ficheroTTF_)) throw errorInstalarFuente(kNoDesinstalada, ficheroTTF_);
    if (BorrarFichero) QFile::remove(directorioFuentes_ + kSeparador + ficheroTTF_);
}

void InstalarFuenteCodigoBarras(const QString& carpetaPrograma, const QString& carpetaFuentes) {
    try {
        vqInstalarFuente instalador(carpetaFuentes);
        instalador.setFicheroTTF(kFicheroFuenteCodigoBarras);
        instalador.setPathTTF(carpetaPrograma);
        // The returned error is discarded; only the constructor's throw reaches the catch.
        instalador.Instalar();
    } catch (const ErrorInstalarFuente&) {
        // No fonts folder: the program still works, only its printed barcodes lack the font.
    }
}

void InstalarFuenteCodigoBarras() {
    InstalarFuenteCodigoBarras(Instalacion::carpetaRecursos(), directorioFuentesUsuario());
}

}  // namespace orve
