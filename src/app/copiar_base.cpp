// orve-copiar-base ORIGEN DESTINO: moves a firm's data between its file and its server, one way or
// the other. Each side is a database file's path or a server's postgresql:// address. The file is
// opened with the configured key (as orve-crear-base takes it: ORVE_DB_KEY, else the setting
// database/key); the server's password comes from libpq's own sources (.pgpass, PGPASSWORD,
// PGPASSFILE), never from our command line. A server receives the data only into a freshly
// created schema (orve-crear-base --servidor); a file is always a new one, readable by its owner
// only. The server's address is never printed: it may hold a password.
#include <QCoreApplication>
#include <QStringList>
#include <QSysInfo>
#include <cstdio>
#include <exception>

#include "db/CopiaEntreBases.h"
#include "db/Esquema.h"
#include "db/PgDatabase.h"
#include "platform/Configuracion.h"

namespace {

void error(const QString& texto) {
    std::fprintf(stderr, "orve-copiar-base: %s\n", texto.toLocal8Bit().constData());
}

void salida(const QString& texto) {
    std::printf("%s\n", texto.toLocal8Bit().constData());
}

std::unique_ptr<orve::PgDatabase> conectar(const QString& uri) {
    return orve::PgDatabase::connect(
        {uri, QStringLiteral("orve-copiar-base ") + QSysInfo::machineHostName(), {}});
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("orve-tambrilo"));
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3 || args.at(1).isEmpty() || args.at(2).isEmpty()) {
        error(
            QStringLiteral("uso: orve-copiar-base ORIGEN DESTINO (cada uno, la ruta de un "
                           "archivo o la dirección postgresql:// de un servidor)"));
        return 1;
    }
    const QString origen = args.at(1);
    const QString destino = args.at(2);
    if (orve::EsDireccionServidor(origen) == orve::EsDireccionServidor(destino)) {
        error(
            QStringLiteral("uno de los dos debe ser un archivo y el otro un servidor "
                           "(postgresql://...)"));
        return 1;
    }
    try {
        if (orve::EsDireccionServidor(destino)) {
            const std::unique_ptr<orve::Database> archivo =
                orve::AbrirBase(origen, orve::Configuracion::claveBase());
            orve::CopiarArchivoAServidor(*archivo, *conectar(destino));
            salida(QStringLiteral("Datos de %1 copiados al servidor").arg(origen));
        } else {
            orve::CopiarServidorAArchivo(*conectar(origen), destino,
                                         orve::Configuracion::claveBase());
            salida(QStringLiteral("Datos del servidor copiados a %1").arg(destino));
        }
    } catch (const std::exception& e) {
        error(QStringLiteral("no se copió nada: %1").arg(QString::fromUtf8(e.what())));
        return 1;
    }
    return 0;
}
