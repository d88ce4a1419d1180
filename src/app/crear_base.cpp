// orve-crear-base [PATH]: creates a new seeded database at PATH with the configured key; without
// PATH, the program's default database (installed: in the user's data folder, after making the
// user's own key when none is configured). Never touches an existing file. The key is never
// printed.
//
// orve-crear-base --servidor URI: creates the program's schema on a PostgreSQL server, seeded as
// a new file, refusing a database that already has it; with --actualizar, upgrades an older
// schema there instead. The server's password comes from libpq's own sources (.pgpass,
// PGPASSWORD, PGPASSFILE), never from our command line.
#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>
#include <QSysInfo>
#include <cstdio>
#include <exception>
#include <stdexcept>

#include "db/EsquemaServidor.h"
#include "db/PgDatabase.h"
#include "db/Semilla.h"
#include "platform/Configuracion.h"
#include "platform/Instalacion.h"

namespace {

void error(const QString& texto) {
    std::fprintf(stderr, "orve-crear-base: %s\n", texto.toLocal8Bit().constData());
}

void salida(const QString& texto) {
    std::printf("%s\n", texto.toLocal8Bit().constData());
}

int servidor(const QString& uri, bool actualizar) {
    try {
        auto db = orve::PgDatabase::connect(
            {uri, QStringLiteral("orve-crear-base ") + QSysInfo::machineHostName(), {}});
        if (actualizar) {
            const orve::ActualizacionServidor a = orve::ActualizarBaseServidor(*db);
            if (a.desde == a.hasta)
                salida(QStringLiteral("El esquema del servidor ya está en la versión %1")
                           .arg(a.hasta));
            else
                salida(QStringLiteral("Esquema actualizado de la versión %1 a la %2")
                           .arg(a.desde)
                           .arg(a.hasta));
            return 0;
        }
        if (const int version = orve::LeerVersionServidor(*db); version != 0) {
            error(QStringLiteral("la base ya tiene el esquema %1 (versión %2); no se modifica")
                      .arg(QString::fromUtf8(orve::kEsquemaServidor))
                      .arg(version));
            return 1;
        }
        orve::CrearBaseServidor(*db);
        salida(QStringLiteral("Esquema %1 creado en el servidor, versión %2")
                   .arg(QString::fromUtf8(orve::kEsquemaServidor))
                   .arg(orve::VersionEsquema()));
        return 0;
    } catch (const std::exception& e) {
        error(QStringLiteral("no se pudo %1 el esquema del servidor: %2")
                  .arg(actualizar ? QStringLiteral("actualizar") : QStringLiteral("crear"),
                       QString::fromUtf8(e.what())));
        return 1;
    }
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("orve-tambrilo"));
    const QStringList args = QCoreApplication::arguments();
    if (args.size() >= 2 && args.at(1) == QLatin1String("--servidor")) {
        const bool actualizar = args.size() == 4 && args.at(3) == QLatin1String("--actualizar");
        if ((args.size() != 3 && !actualizar) || args.at(2).isEmpty()) {
            error(QStringLiteral("uso: orve-crear-base --servidor URI [--actualizar]"));
            return 2;
        }
        return servidor(args.at(2), actualizar);
    }
    if (args.size() > 2 || (args.size() == 2 && args.at(1).isEmpty())) {
        error(QStringLiteral("uso: orve-crear-base [RUTA] | --servidor URI [--actualizar]"));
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
    salida(QStringLiteral("Base creada: %1").arg(ruta));
    return 0;
}
