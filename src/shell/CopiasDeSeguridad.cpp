#include "shell/CopiasDeSeguridad.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <cerrno>
#include <exception>
#include <optional>
#include <thread>

#include "db/BaseDatos.h"
#include "db/CopiaEntreBases.h"
#include "db/Copias.h"
#include "db/Esquema.h"
#include "db/IdentidadBase.h"
#include "db/ServerDatabase.h"
#include "domain/Utilidades.h"
#include "platform/Clock.h"
#include "platform/Configuracion.h"
#include "shell/RegistryKey.h"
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
            return QStringLiteral(
                "La copia no se abre con esa clave en ningún formato de cifrado que el programa "
                "conozca: la clave puede no ser la correcta, la copia puede estar dañada o puede "
                "haber sido hecha con otro formato de cifrado.");
        case Motivo::Danada:
            return QStringLiteral("La copia está dañada: no pasó el control de integridad.");
        case Motivo::Posterior:
            return QStringLiteral("La copia fue hecha por una versión más nueva del programa.");
        case Motivo::NoActualiza:
            return QStringLiteral("La copia no se pudo actualizar a esta versión del programa.");
        case Motivo::Escritura:
            return QStringLiteral("No se pudo escribir la copia.");
        case Motivo::NoEsArchivo:
            return QStringLiteral(
                "El archivo elegido no es un archivo: es una carpeta, un dispositivo o una "
                "tubería.");
        case Motivo::SinEspacio:
            return QStringLiteral(
                "No hay espacio suficiente en el disco de la base de datos para revisar la "
                "copia.");
        case Motivo::Incompleta:
            return QStringLiteral(
                "La copia está incompleta: el archivo es más corto de lo que era la base de "
                "datos, como queda una copia interrumpida.");
        case Motivo::TextoNulo:
            return QStringLiteral(
                "El archivo elegido tiene un texto con un carácter nulo, que el programa no "
                "permite escribir: no es una copia de la base de datos de este programa.");
        case Motivo::Contador:
            return QStringLiteral(
                "El archivo elegido tiene un contador de filas agotado: no es una copia de la "
                "base de datos de este programa.");
    }
    return {};
}

QString fechaHora(const QDateTime& momento) {
    return momento.toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

// The user's registry key that notes the hidden temporary file of each backup being written:
// value name the file's path, value the writer's process id. A backup killed midway leaves its
// note, and a later start removes the file (on a USB stick, as large as the database).
const QString kCopiasSinTerminar = QStringLiteral("Software\\ORVE-TAMBRILO\\Copias sin terminar");

// What the engine may leave beside a copy's temporary file.
constexpr const char* kSufijosDelMotor[] = {"", "-journal", "-wal", "-shm"};

void abrirNotas(RegistryKey& clave) {
    clave.CreateKey(HKEY_CURRENT_USER, kCopiasSinTerminar, QString(), REG_OPTION_NON_VOLATILE,
                    KEY_ALL_ACCESS);
}

// Notes `temporal` before the backup writes it; a note that cannot be written is only reported:
// the backup matters more than the tidying after a kill.
void anotarTemporal(const QString& temporal) {
    try {
        RegistryKey clave;
        abrirNotas(clave);
        clave.setValue(temporal, QString::number(::getpid()));
    } catch (const RegistryError& e) {
        registrarFalla(QStringLiteral("Copia de seguridad"), e);
    }
}

void olvidarTemporal(const QString& temporal) {
    try {
        RegistryKey clave;
        abrirNotas(clave);
        clave.DeleteValue(temporal);
    } catch (const RegistryError& e) {
        registrarFalla(QStringLiteral("Copia de seguridad"), e);
    }
}

// Whether the process that wrote a note still runs (it may be writing that backup now).
bool sigueCorriendo(const QString& pid) {
    bool ok = false;
    const long numero = pid.toLong(&ok);
    if (!ok || numero <= 0 || pid_t(numero) == ::getpid()) return false;
    return ::kill(pid_t(numero), 0) == 0 || errno == EPERM;
}

enum class Estado { Ausente, Regular, Otro, CarpetaAusente };

Estado estadoDe(const QString& ruta) {
    struct stat st {};
    if (::lstat(QFile::encodeName(ruta).constData(), &st) == 0)
        return S_ISREG(st.st_mode) ? Estado::Regular : Estado::Otro;
    return QFileInfo(QFileInfo(ruta).absolutePath()).isDir() ? Estado::Ausente
                                                             : Estado::CarpetaAusente;
}

// Removes what a backup killed midway left under the noted name `temporal`, each file only while
// it is still a regular file of that name; true when nothing of it is left to watch for. While
// its folder is not there (a USB stick not plugged in) the note stays.
bool quitarTemporal(const QString& temporal) {
    bool terminado = true;
    for (const char* sufijo : kSufijosDelMotor) {
        const QString ruta = temporal + QLatin1String(sufijo);
        switch (estadoDe(ruta)) {
            case Estado::Regular:
                if (::unlink(QFile::encodeName(ruta).constData()) != 0 && errno != ENOENT)
                    terminado = false;
                break;
            case Estado::CarpetaAusente:
                terminado = false;
                break;
            case Estado::Ausente:
            case Estado::Otro:  // not the backup's any more: left alone
                break;
        }
    }
    return terminado;
}

// The question before a restore: what the copy holds, and what the restore does to `base`, a
// file with `vinculos` names.
QString confirmacion(const copias::ResumenCopia& r, const QString& base, int vinculos) {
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
    if (r.formatoOriginal == CipherFormat::Legacy)
        texto += QStringLiteral(
            "La copia está cifrada con el formato de las versiones anteriores del programa: se "
            "restaura cambiada al formato de este programa.\r\n");
    else if (r.formatoOriginal == CipherFormat::Sqlcipher4)
        texto += QStringLiteral(
            "La copia está cifrada con el formato propio de SQLCipher 4: se restaura cambiada "
            "al formato de este programa.\r\n");
    texto += r.ultimoPeriodo.isEmpty()
                 ? QStringLiteral("Último período: ninguno.\r\n")
                 : QStringLiteral("Último período: %1.\r\n").arg(r.ultimoPeriodo);
    texto += QStringLiteral(
        "\r\nLa copia reemplazará a la base de datos actual, que se guarda con la fecha de hoy "
        "junto a ella. El usuario del programa y su contraseña pasan a ser los de la copia.\r\n");
    // Another name of the file is not replaced: opened by it, the program would find the data
    // as it is now.
    if (vinculos > 1)
        texto +=
            QStringLiteral(
                "\r\nEl archivo de la base de datos tiene %1 nombres en el disco (vínculos "
                "duros). La copia toma solo el nombre %2; por los otros se seguirá abriendo la "
                "base de datos actual.\r\n")
                .arg(vinculos)
                .arg(QDir::toNativeSeparators(base));
    texto += QStringLiteral("\r\n¿Desea restaurar la copia?");
    return texto;
}

}  // namespace

namespace {

// Where the user wants the backup written; nothing when they cancel.
std::optional<QString> elegirDestinoDeCopia(const QString& propuesto) {
    std::optional<QString> destino = Dialogs::instancia().guardarArchivo(
        QStringLiteral("Copia de seguridad"), kFiltro, propuesto);
    if (destino && destino->isEmpty()) destino.reset();
    return destino;
}

void avisarCopiaGuardada(const QString& destino) {
    Dialogs::instancia().mensaje(QStringLiteral("La copia de seguridad se guardó en %1.")
                                     .arg(QDir::toNativeSeparators(destino)),
                                 Botones::Aceptar, Icono::Informacion);
}

// The server's data into an encrypted file of the program's, from one moment of the server.
void copiaDelServidor() {
    const QString propuesto = QDir::home().filePath(
        QStringLiteral("servidor-%1.db")
            .arg(Clock::instance().now().toString(QStringLiteral("yyyyMMdd-hhmm"))));
    const std::optional<QString> destino = elegirDestinoDeCopia(propuesto);
    if (!destino) return;
    try {
        Hourglass reloj;
        CopiaDeServidor(servidor(BaseAbierta()).pg(), *destino, Configuracion::claveBase());
    } catch (const std::exception& e) {
        mensajeFalla(QStringLiteral("No se pudo hacer la copia de seguridad."), e);
        return;
    }
    avisarCopiaGuardada(*destino);
}

// A copy replacing all the server's data: only while no other desk is connected.
bool restaurarEnElServidor() {
    const std::optional<QString> copia = Dialogs::instancia().abrirArchivo(
        QStringLiteral("Restaurar copia"), kFiltro, QDir::homePath());
    if (!copia || copia->isEmpty()) return false;
    if (Dialogs::instancia().mensaje(
            QStringLiteral("Los datos del servidor se reemplazarán por los de la copia %1. "
                           "¿Desea continuar?")
                .arg(QDir::toNativeSeparators(*copia)),
            Botones::SiNoPorDefectoNo, Icono::Exclamacion,
            QStringLiteral("Restaurar copia")) != Respuesta::Si)
        return false;
    try {
        Hourglass reloj;
        RestaurarEnServidor(servidor(BaseAbierta()).pg(), *copia, Configuracion::claveBase());
    } catch (const std::exception& e) {
        mensajeFalla(QStringLiteral("No se pudo restaurar la copia en el servidor: ") +
                         QString::fromUtf8(e.what()) +
                         QStringLiteral("\r\nLos datos del servidor no cambiaron."),
                     e);
        return false;
    }
    Dialogs::instancia().mensaje(QStringLiteral("La copia se restauró en el servidor."),
                                 Botones::Aceptar, Icono::Informacion);
    return true;
}

}  // namespace

void HacerCopiaDeSeguridad() {
    if (BaseAbierta().esServidor()) return copiaDelServidor();
    const QString base = BaseAbierta().path();
    const QString propuesto =
        QDir::home().filePath(copias::NombreCopia(base, Clock::instance().now()));
    const std::optional<QString> destino = elegirDestinoDeCopia(propuesto);
    if (!destino) return;
    QString temporal;
    struct Olvido {
        QString& temporal;
        ~Olvido() {
            if (!temporal.isEmpty()) olvidarTemporal(temporal);
        }
    } olvido{temporal};
    try {
        Hourglass reloj;
        copias::CrearCopia(base, Configuracion::claveBase(), *destino, [&](const QString& t) {
            anotarTemporal(t);
            temporal = t;
        });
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
    avisarCopiaGuardada(*destino);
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
                    ? QStringLiteral("La copia no se abre con la clave de la base de datos: "
                                     "puede tener otra clave, estar dañada o haber sido hecha "
                                     "con otro formato de cifrado. Escriba la clave de esa "
                                     "copia:")
                    : QStringLiteral("La copia no se abre con esa clave: puede no ser la "
                                     "correcta, la copia puede estar dañada o haber sido hecha "
                                     "con otro formato de cifrado. Escriba la clave de esa "
                                     "copia:"),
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
bool ReabrirBase(const QString& base, const QString& clave, std::unique_ptr<BloqueoBase> bloqueo) {
    try {
        Hourglass reloj;
        EstablecerBaseDatos(AbrirBase(base, clave), std::move(bloqueo));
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
    if (BaseAbierta().esServidor()) return restaurarEnElServidor();
    const QString base = BaseAbierta().path();
    const std::optional<QString> copia = Dialogs::instancia().abrirArchivo(
        QStringLiteral("Restaurar copia"), kFiltro, copias::CarpetaCopiasAutomaticas());
    if (!copia || copia->isEmpty()) return false;
    const QString clave = Configuracion::claveBase();
    const std::unique_ptr<copias::Restauracion> restauracion = LeerCopia(base, *copia, clave);
    if (!restauracion) return false;
    if (Dialogs::instancia().mensaje(
            confirmacion(restauracion->resumen(), base, copias::NombresDelArchivo(base)),
            Botones::SiNoPorDefectoNo, Icono::Exclamacion,
            QStringLiteral("Restaurar copia")) != Respuesta::Si)
        return false;
    // The automatic copy reads the file: it ends before the file is replaced.
    EsperarCopiaAutomatica();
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
    if (!ReabrirBase(base, clave, restauracion->tomarBloqueo())) return true;
    Dialogs::instancia().mensaje(
        QStringLiteral("La copia se restauró. La base de datos anterior se guardó como %1.")
            .arg(QDir::toNativeSeparators(guardada)),
        Botones::Aceptar, Icono::Informacion);
    return true;
}

namespace {

// The automatic copy being written: its thread, and what it ended with once `terminada` is set.
struct CopiaEnCurso {
    std::thread hilo;
    copias::Interrupcion interrupcion;
    std::function<void(const QString&)> avisar;
    std::atomic<bool> terminada{false};
    std::optional<copias::ResultadoAutomatica> resultado;
    std::exception_ptr falla;
};

std::unique_ptr<CopiaEnCurso>& copiaEnCurso() {
    static std::unique_ptr<CopiaEnCurso> c;
    return c;
}

// What the status bar says of a copy that ended; nothing when it stopped because the program
// closes.
std::optional<QString> textoDelFinal(const CopiaEnCurso& c) {
    if (c.resultado)
        return c.resultado->creada.isEmpty()
                   ? QString()
                   : QStringLiteral("La copia automática de la base de datos se guardó en %1.")
                         .arg(QDir::toNativeSeparators(c.resultado->creada));
    const QString titulo =
        QStringLiteral("No se pudo hacer la copia automática de la base de datos.");
    try {
        std::rethrow_exception(c.falla);
    } catch (const copias::CopiaInterrumpida&) {
        return std::nullopt;
    } catch (const CopiaRechazada& e) {
        registrarFalla(QStringLiteral("Copia automática"), e);
        // The copy holds the database's own bytes: a damaged copy is a damaged database.
        return titulo + QLatin1Char(' ') +
               (e.motivo() == Motivo::Danada
                    ? QStringLiteral(
                          "La base de datos está dañada: no pasó el control de integridad.")
                    : textoMotivo(e.motivo()));
    } catch (const std::exception& e) {
        registrarFalla(QStringLiteral("Copia automática"), e);
        return titulo;
    }
}

// Joins the copy's thread once it has ended and tells its outcome.
void cerrarCopia(bool esperar) {
    std::unique_ptr<CopiaEnCurso>& c = copiaEnCurso();
    if (!c || (!esperar && !c->terminada)) return;
    c->hilo.join();
    const std::unique_ptr<CopiaEnCurso> terminada = std::move(c);
    if (const std::optional<QString> texto = textoDelFinal(*terminada)) terminada->avisar(*texto);
}

}  // namespace

void IniciarCopiaAutomatica(std::function<void(const QString& texto)> avisar) {
    const int diarias = Configuracion::copiasDiarias();
    const int semanales = Configuracion::copiasSemanales();
    if (copiaEnCurso() || (diarias <= 0 && semanales <= 0)) return;
    // A server is kept by its own backups.
    if (BaseAbierta().esServidor()) return;
    // The settings and the file's path are read here, on the interface thread; the copy's
    // thread reads the file through connections of its own only (the database's identity too,
    // so that nothing here waits for a save).
    const QString ruta = BaseAbierta().path();
    auto c = std::make_unique<CopiaEnCurso>();
    c->avisar = std::move(avisar);
    c->avisar(QStringLiteral("Haciendo la copia automática de la base de datos..."));
    CopiaEnCurso* copia = c.get();
    c->hilo = std::thread([copia, ruta, clave = Configuracion::claveBase(),
                           carpeta = copias::CarpetaCopiasAutomaticas(),
                           ahora = Clock::instance().now(), diarias, semanales] {
        try {
            std::unique_ptr<Database> db =
                Database::open(ruta, clave, copia->interrupcion.bandera());
            const QString identidad = LeerIdentidad(*db);
            db.reset();
            copia->resultado = copias::CopiaAutomatica(ruta, identidad, clave, carpeta, ahora,
                                                       diarias, semanales, &copia->interrupcion);
        } catch (...) {
            // Asked to stop, whatever failed then is the stop.
            copia->falla = copia->interrupcion.pedida()
                               ? std::make_exception_ptr(copias::CopiaInterrumpida("stopped"))
                               : std::current_exception();
        }
        copia->terminada = true;
        QMetaObject::invokeMethod(
            qApp, [] { cerrarCopia(false); }, Qt::QueuedConnection);
    });
    copiaEnCurso() = std::move(c);
}

bool CopiaAutomaticaEnCurso() {
    return bool(copiaEnCurso());
}

void EsperarCopiaAutomatica() {
    if (!copiaEnCurso()) return;
    Hourglass reloj;
    cerrarCopia(true);
}

void DetenerCopiaAutomatica() {
    if (!copiaEnCurso()) return;
    copiaEnCurso()->interrupcion.pedir();
    copiaEnCurso()->avisar = [](const QString&) {};
    cerrarCopia(true);
}

void QuitarCopiasCortadas() {
    try {
        RegistryKey clave;
        clave.OpenKey(HKEY_CURRENT_USER, kCopiasSinTerminar, KEY_ALL_ACCESS);
        if (clave.Handle() == 0) return;  // no backup was ever noted
        for (const QString& temporal : clave.ValueNames()) {
            if (temporal.isEmpty() || sigueCorriendo(clave.Value(temporal))) continue;
            if (quitarTemporal(temporal)) clave.DeleteValue(temporal);
        }
    } catch (const RegistryError& e) {
        registrarFalla(QStringLiteral("Copias sin terminar"), e);
    }
}

}  // namespace orve
