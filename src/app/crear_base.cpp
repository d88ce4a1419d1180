// orve-crear-base PATH: creates a new seeded database at PATH with the configured key.
// Never touches an existing file. The key is never printed.
#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>
#include <exception>

#include "db/Semilla.h"
#include "platform/Configuracion.h"

namespace {

void error(const QString& texto) {
    std::fprintf(stderr, "orve-crear-base: %s\n", texto.toLocal8Bit().constData());
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("orve-tambrilo"));
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2 || args.at(1).isEmpty()) {
        error(QStringLiteral("uso: orve-crear-base RUTA"));
        return 2;
    }
    const QString ruta = args.at(1);
    const QFileInfo info(ruta);
    if (info.exists() || info.isSymLink()) {
        error(QStringLiteral("%1 ya existe; no se modifica").arg(ruta));
        return 1;
    }
    try {
        orve::CrearBaseNueva(ruta, orve::Configuracion::claveBase());
    } catch (const std::exception& e) {
        error(QStringLiteral("no se pudo crear %1: %2").arg(ruta, QString::fromUtf8(e.what())));
        return 1;
    }
    std::printf("%s\n", QStringLiteral("Base creada: %1").arg(ruta).toLocal8Bit().constData());
    return 0;
}
