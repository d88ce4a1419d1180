#include "shell/CopiasDeSeguridad.h"

#include <QDir>
#include <QFileInfo>

#include "db/BaseDatos.h"
#include "db/Copias.h"
#include "db/Esquema.h"
#include "domain/Utilidades.h"
#include "platform/Clock.h"
#include "platform/Configuracion.h"
#include "widgets/Dialogs.h"
#include "widgets/Fallas.h"
#include "widgets/Hourglass.h"

namespace orve {
namespace {

using copias::CopiaRechazada;
using copias::Motivo;

const QString kFiltro = QStringLiteral("Base de datos (*.db)|*.db|Todos los archivos (*.*)|*.*");
// How many taxpayers the confirmation names before it only counts the rest.
constexpr int kNombresMostrados = 10;

QString textoMotivo(Motivo motivo) {
    switch (motivo) {
        case Motivo::EsLaBaseAbierta:
            return QStringLiteral("El archivo elegido es la base de datos abierta.");
        case Motivo::Vacia:
            return QStringLiteral("El archivo elegido está vacío.");
        case Motivo::NoEsDelPrograma:
            return QStringLiteral(
                "El archivo elegido no es una copia de la base de datos de este programa.");
        case Motivo::TextoLargo:
            return QStringLiteral(
                "El archivo elegido tiene un texto más largo de lo que el programa permite "
                "escribir: no es una copia de la base de datos de este programa.");
        case Motivo::Clave:
            return QStringLiteral("La copia no se abre con esa clave.");
        case Motivo::Danada:
            return QStringLiteral("La copia está dañada: no pasó el control de integridad.");
        case Motivo::Posterior:
            return QStringLiteral("La copia fue hecha por una versión más nueva del programa.");
        case Motivo::NoActualiza:
            return QStringLiteral("La copia no se pudo actualizar a esta versión del programa.");
        case Motivo::Escritura:
            return QStringLiteral("No se pudo escribir la copia.");
    }
    return {};
}

QString fechaHora(const QDateTime& momento) {
    return momento.toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

QString confirmacion(const copias::ResumenCopia& r) {
    QStringList nombres;
    for (const QString& nombre : r.contribuyentes.mid(0, kNombresMostrados))
        nombres << TextoParaMostrar(nombre, kLargoMostrado);
    if (r.contribuyentes.size() > kNombresMostrados)
        nombres << QStringLiteral("y %1 más").arg(r.contribuyentes.size() - kNombresMostrados);
    QString texto = QStringLiteral("Copia del %1.\r\n").arg(fechaHora(r.fecha));
    texto += r.contribuyentes.isEmpty() ? QStringLiteral("Contribuyentes: ninguno.\r\n")
                                        : QStringLiteral("Contribuyentes (%1): %2.\r\n")
                                              .arg(r.contribuyentes.size())
                                              .arg(nombres.join(QStringLiteral(", ")));
    texto += QStringLiteral("Declaraciones: %1.\r\n").arg(r.declaraciones);
    texto += r.ultimoPeriodo.isEmpty()
                 ? QStringLiteral("Último período: ninguno.\r\n")
                 : QStringLiteral("Último período: %1.\r\n").arg(r.ultimoPeriodo);
    texto += QStringLiteral(
        "\r\nLa copia reemplazará a la base de datos actual, que se guarda con la fecha de hoy "
        "junto a ella. El usuario del programa y su contraseña pasan a ser los de la copia.\r\n\r\n"
        "¿Desea restaurar la copia?");
    return texto;
}

}  // namespace

void HacerCopiaDeSeguridad() {
    const QString base = BaseAbierta().path();
    const QString propuesto =
        QDir::home().filePath(copias::NombreCopia(base, Clock::instance().now()));
    const std::optional<QString> destino = Dialogs::instancia().guardarArchivo(
        QStringLiteral("Copia de seguridad"), kFiltro, propuesto);
    if (!destino || destino->isEmpty()) return;
    try {
        Hourglass reloj;
        copias::CrearCopia(base, Configuracion::claveBase(), *destino);
    } catch (const CopiaRechazada& e) {
        // The copy holds the database's own bytes: a damaged copy is a damaged database.
        const QString motivo =
            e.motivo() == Motivo::Danada
                ? QStringLiteral("La base de datos está dañada: no pasó el control de integridad.")
                : textoMotivo(e.motivo());
        mensajeFalla(e.motivo() == Motivo::EsLaBaseAbierta
                         ? QStringLiteral("La base de datos abierta no puede ser el destino de la "
                                          "copia. Elija otro archivo.")
                         : QStringLiteral("No se pudo hacer la copia de seguridad.\r\n") + motivo,
                     e);
        return;
    } catch (const std::exception& e) {
        mensajeFalla(QStringLiteral("No se pudo hacer la copia de seguridad."), e);
        return;
    }
    Dialogs::instancia().mensaje(QStringLiteral("La copia de seguridad se guardó en %1.")
                                     .arg(QDir::toNativeSeparators(*destino)),
                                 Botones::Aceptar, Icono::Informacion);
}

namespace {

const QString kNoSeRestauro =
    QStringLiteral("\r\nNo se restauró la copia; la base de datos no cambió.");

// The copy read and checked, ready to replace the database; while it does not open with the
// database's key the user is asked for the copy's own. Null when the user gives up or it
// cannot be read (the failure already shown).
std::unique_ptr<copias::Restauracion> LeerCopia(const QString& base, const QString& copia,
                                                const QString& clave) {
    QString claveCopia = clave;
    for (;;) {
        try {
            Hourglass reloj;
            return std::make_unique<copias::Restauracion>(base, copia, clave, claveCopia);
        } catch (const CopiaRechazada& e) {
            if (e.motivo() != Motivo::Clave) {
                mensajeFalla(textoMotivo(e.motivo()) + kNoSeRestauro, e);
                return nullptr;
            }
            registrarFalla(QStringLiteral("Restaurar copia"), e);
            claveCopia = Dialogs::instancia().entradaClave(
                claveCopia == clave
                    ? QStringLiteral("La copia no se abre con la clave de la base de datos. "
                                     "Escriba la clave de esa copia:")
                    : QStringLiteral("La copia no se abre con esa clave. Escriba la clave de "
                                     "esa copia:"),
                QStringLiteral("Restaurar copia"));
            if (claveCopia.isEmpty()) return nullptr;
        } catch (const std::exception& e) {
            mensajeFalla(QStringLiteral("No se pudo leer la copia.") + kNoSeRestauro, e);
            return nullptr;
        }
    }
}

// Opens the restored file as the program's database. On failure nothing more may be written
// through the old connection, which still reads the previous file under its kept name.
bool ReabrirBase(const QString& base, const QString& clave) {
    try {
        Hourglass reloj;
        EstablecerBaseDatos(AbrirBase(base, clave));
        return true;
    } catch (const std::exception& e) {
        EstablecerBaseDatos(nullptr);
        mensajeFalla(QStringLiteral("La copia se restauró pero no se pudo abrir. El programa se "
                                    "cerrará; vuelva a entrar."),
                     e);
        return false;
    }
}

}  // namespace

bool RestaurarCopia() {
    const QString base = BaseAbierta().path();
    const std::optional<QString> copia = Dialogs::instancia().abrirArchivo(
        QStringLiteral("Restaurar copia"), kFiltro, copias::CarpetaCopiasAutomaticas());
    if (!copia || copia->isEmpty()) return false;
    const QString clave = Configuracion::claveBase();
    const std::unique_ptr<copias::Restauracion> restauracion = LeerCopia(base, *copia, clave);
    if (!restauracion) return false;
    if (Dialogs::instancia().mensaje(confirmacion(restauracion->resumen()),
                                     Botones::SiNoPorDefectoNo, Icono::Exclamacion,
                                     QStringLiteral("Restaurar copia")) != Respuesta::Si)
        return false;
    QString guardada;
    try {
        // The shared connection keeps the lock: the file is replaced under it and opened again
        // at the same path.
        Hourglass reloj;
        guardada = restauracion->aplicar(Clock::instance().now());
    } catch (const std::exception& e) {
        mensajeFalla(QStringLiteral("No se pudo reemplazar la base de datos.") + kNoSeRestauro, e);
        return false;
    }
    if (!ReabrirBase(base, clave)) return true;
    Dialogs::instancia().mensaje(
        QStringLiteral("La copia se restauró. La base de datos anterior se guardó como %1.")
            .arg(QDir::toNativeSeparators(guardada)),
        Botones::Aceptar, Icono::Informacion);
    return true;
}

void CopiaAutomaticaAlIniciar(Database& db) {
    try {
        Hourglass reloj;
        copias::CopiaAutomatica(db.path(), Configuracion::claveBase(),
                                copias::CarpetaCopiasAutomaticas(), Clock::instance().now(),
                                Configuracion::copiasDiarias(), Configuracion::copiasSemanales());
    } catch (const std::exception& e) {
        mensajeFalla(QStringLiteral("No se pudo hacer la copia automática de la base de datos. "
                                    "El programa sigue sin ella."),
                     e, Descripcion::Oculta, Icono::Exclamacion);
    }
}

}  // namespace orve
