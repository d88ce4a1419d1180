// orve-crear-base [PATH]: creates a new seeded database at PATH with the configured key; without
// PATH, the program's default database (installed: in the user's data folder, after making the
// user's own key when none is configured). Never touches an existing file. The key is never
// printed.
#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>
#include <exception>
#include <stdexcept>

#include "db/Semilla.h"
#include "platform/Configuracion.h"
#include "platform/Instalacion.h"

namespace {

void error(const QString& texto) {
    std::fprintf(stderr, "orve-crear-base: %s\n", texto.toLocal8Bit().constData());
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("orve-tambrilo"));
    const QStringList args = QCoreApplication::arguments();
    if (args.size() > 2 || (args.size() == 2 && args.at(1).isEmpty())) {
        error(QStringLiteral("uso: orve-crear-base [RUTA]"));
        return 2;
    }
    const bool porDefecto = args.size() == 1;
    const QString ruta = porDefecto ? orve::Instalacion::basePorDefecto() : args.at(1);
    const QFileInfo info(ruta);
    if (info.exists() || info.isSymLink()) {
        error(QStringLiteral("%1 ya existe; no se modifica").arg(ruta));
        return 1;
    }
    try {
        orve::Instalacion::crearClavePropiaSiFalta();
        if (porDefecto && orve::Instalacion::instalado() &&
            !orve::Instalacion::prepararCarpetaDatosUsuario())
            throw std::runtime_error("no se pudo preparar la carpeta de datos");
        orve::CrearBaseNueva(ruta, orve::Configuracion::claveBase());
    } catch (const std::exception& e) {
        error(QStringLiteral("no se pudo crear %1: %2").arg(ruta, QString::fromUtf8(e.what())));
        return 1;
    }
    std::printf("%s\n", QStringLiteral("Base creada: %1").arg(ruta).toLocal8Bit().constData());
    return 0;
}
