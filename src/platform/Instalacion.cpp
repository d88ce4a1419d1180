/*
 * Works out where the program's files live and prepares the user's private settings and data
 * folders. Every path is derived from carpetaEjecutable, which tests can redirect with
 * setCarpetaEjecutable. instalado() then chooses between the build-tree layout and the installed
 * one, and carpetaRecursos, carpetaDeTrabajo and basePorDefecto all follow that choice.
 * crearClavePropiaSiFalta writes a random database key to the settings file, only for an installed
 * program with no key from the environment or the file.
 */
#include "platform/Instalacion.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSettings>
#include <QStandardPaths>
#include <stdexcept>

#include "platform/Configuracion.h"

namespace orve::Instalacion {
namespace {

QString& carpetaElegida() {
    // Empty until setCarpetaEjecutable is called, and setting it empty again brings back the real
    // folder.
    static QString carpeta;
    return carpeta;
}

constexpr QFileDevice::Permissions kSoloUsuario = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions kCarpetaSoloUsuario = kSoloUsuario | QFileDevice::ExeOwner;

// 32 bytes from the system's random source, as 64 hexadecimal digits.
QString claveAleatoria() {
    QByteArray bytes(32, Qt::Uninitialized);
    // 32 bytes are filled as 8 quint32 words, and toHex then gives 64 characters.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()),
                                          bytes.size() / int(sizeof(quint32)));
    return QString::fromLatin1(bytes.toHex());
}

}  // namespace

QString carpetaEjecutable() {
    const QString& elegida = carpetaElegida();
    return elegida.isEmpty() ? QCoreApplication::applicationDirPath() : elegida;
}

void setCarpetaEjecutable(const QString& carpeta) {
    carpetaElegida() = carpeta;
}

bool instalado() {
    // Checked again on each call, so redirecting the executable folder changes the answer.
    return QFileInfo(carpetaEjecutable() + QStringLiteral("/../share/orve-tambrilo")).isDir();
}

QString carpetaRecursos() {
    if (!instalado()) return carpetaEjecutable();
    return QDir::cleanPath(carpetaEjecutable() + QStringLiteral("/../share/orve-tambrilo"));
}

QString carpetaDatosUsuario() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/orve-tambrilo");
}

QString carpetaDeTrabajo() {
    return instalado() ? carpetaDatosUsuario() : carpetaEjecutable();
}

QString basePorDefecto() {
    return carpetaDeTrabajo() + QStringLiteral("/impuest.db");
}

bool prepararCarpetaDatosUsuario() {
    const QString carpeta = carpetaDatosUsuario();
    // mkpath also succeeds when the folder already exists, so the permissions are narrowed on an
    // existing folder as well.
    if (!QDir().mkpath(carpeta)) return false;
    return QFile::setPermissions(carpeta, kCarpetaSoloUsuario);
}

bool crearClavePropiaSiFalta() {
    // Answers false without writing when the program is not installed or the environment supplies
    // the key.
    if (!instalado() || !qEnvironmentVariableIsEmpty("ORVE_DB_KEY")) return false;
    const QString archivo = Configuracion::archivo();
    {
        const QSettings leido(archivo, QSettings::IniFormat);
        if (leido.contains(QStringLiteral("database/key"))) return false;
    }
    const QFileInfo info(archivo);
    if (!info.dir().exists()) {
        if (!QDir().mkpath(info.absolutePath()))
            throw std::runtime_error("cannot create the settings folder");
        // A failure to narrow the new folder's permissions is not checked.
        QFile::setPermissions(info.absolutePath(), kCarpetaSoloUsuario);
    }
    // The file is made the user's alone before the key is in it; the settings' own atomic write
    // keeps the permissions of the file it replaces.
    if (!info.exists()) {
        QFile nuevo(archivo);
        // NewOnly fails if the file appeared in the meantime, and the file is created with
        // owner-only permissions from the start.
        if (!nuevo.open(QIODevice::WriteOnly | QIODevice::NewOnly, kSoloUsuario))
            throw std::runtime_error("cannot create the settings file");
    }
    // Also narrows a settings file that already existed before the key goes in.
    if (!QFile::setPermissions(archivo, kSoloUsuario))
        throw std::runtime_error("cannot restrict the settings file");
    QSettings settings(archivo, QSettings::IniFormat);
    settings.setValue(QStringLiteral("database/key"), claveAleatoria());
    settings.sync();
    // A failed sync or a failed re-restriction throws, so true means the key is on disk in an
    // owner-only file.
    if (settings.status() != QSettings::NoError || !QFile::setPermissions(archivo, kSoloUsuario))
        throw std::runtime_error("cannot write the settings file");
    return true;
}

QStringList calculadorasDebian() {
    return {QStringLiteral("/usr/bin/gnome-calculator"),
            QStringLiteral("/usr/bin/kcalc"),
            QStringLiteral("/usr/bin/mate-calc"),
            QStringLiteral("/usr/bin/galculator"),
            QStringLiteral("/usr/bin/qalculate-gtk"),
            QStringLiteral("/usr/bin/speedcrunch"),
            QStringLiteral("/usr/bin/xcalc")};
}

QString primeraEjecutable(const QStringList& candidatas) {
    for (const QString& ruta : candidatas) {
        const QFileInfo programa(ruta);
        // Candidates are tried in list order and the path is returned as given. An empty list
        // gives an empty string.
        if (programa.isFile() && programa.isExecutable()) return ruta;
    }
    return {};
}

}  // namespace orve::Instalacion
