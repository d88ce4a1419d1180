/*
 * Converts the open local database into the program's cipher format when it opened in another,
 * telling the user at each step. CambiarFormatoDeLaBase checks the server case, the format and the
 * free space, then takes the automatic copy through copiaAntesDelCambio. It runs the conversion
 * under a progress dialog and reopens the file with the lock the conversion returns. Each failure
 * before the reopen leaves the old file in use and returns true; only a failed reopen clears the
 * database and returns false.
 */
#include "shell/CambioDeFormato.h"

#include <QApplication>
#include <QProgressDialog>

#include "db/BaseDatos.h"
#include "db/CambioFormato.h"
#include "db/Copias.h"
#include "db/Esquema.h"
#include "db/IdentidadBase.h"
#include "platform/Clock.h"
#include "platform/Configuracion.h"
#include "widgets/Dialogs.h"
#include "widgets/Fallas.h"
#include "widgets/Hourglass.h"

namespace orve {
namespace {

const QString kTitulo = QStringLiteral("Formato de la base de datos");

QString formatoEncontrado(CipherFormat formato) {
    return formato == CipherFormat::Legacy
               ? QStringLiteral(
                     "La base de datos está cifrada con el formato de las versiones "
                     "anteriores del programa.")
               : QStringLiteral(
                     "La base de datos está cifrada con el formato propio de SQLCipher "
                     "4, que no es el de este programa.");
}

const QString kSigueIgual = QStringLiteral("Se sigue usando en su formato anterior.");

// The automatic copy taken before the change: the file's bytes, in its old format.
bool copiaAntesDelCambio(const QString& ruta, const QString& clave) {
    // Any exception from the copy stops the change before the conversion starts; the hourglass
    // lasts only for the copy.
    try {
        Hourglass reloj;
        copias::CopiaAutomatica(ruta, LeerIdentidad(BaseAbierta()), clave,
                                copias::CarpetaCopiasAutomaticas(), Clock::instance().now(),
                                Configuracion::copiasDiarias(), Configuracion::copiasSemanales());
        return true;
    } catch (const std::exception& e) {
        mensajeFalla(QStringLiteral("No se pudo hacer la copia automática de la base de datos, "
                                    "así que no se cambió al formato de este programa. ") +
                         kSigueIgual,
                     e, Descripcion::Oculta, Icono::Exclamacion, kTitulo);
        return false;
    }
}

}  // namespace

bool CambiarFormatoDeLaBase() {
    Database& db = BaseAbierta();
    // A server database has no local file to convert.
    if (db.esServidor()) return true;
    const CipherFormat formato = archivo(db).cipherFormat();
    if (formato == CipherFormat::Program) return true;
    const QString ruta = db.path();
    const QString clave = Configuracion::claveBase();
    if (!copias::HayEspacioParaCambioFormato(ruta)) {
        // The space is shown in whole megabytes rounded up: 1,500,001 bytes gives (1,500,001 +
        // 999,999) / 1,000,000 = 2 MB.
        Dialogs::instancia().mensaje(
            formatoEncontrado(formato) +
                QStringLiteral(" No hay espacio libre suficiente en su carpeta para cambiarla al "
                               "formato de este programa (hacen falta %1 MB). ")
                    .arg((copias::EspacioParaCambioFormato(ruta) + 999999) / 1000000) +
                kSigueIgual,
            Botones::Aceptar, Icono::Exclamacion, kTitulo);
        return true;
    }
    Dialogs::instancia().mensaje(
        formatoEncontrado(formato) +
            QStringLiteral(" Se hará su copia automática y se la cambiará al formato de este "
                           "programa, que se lee igual en Debian 12 y en Debian 13."),
        Botones::Aceptar, Icono::Informacion, kTitulo);
    // The failed copy has already been told to the user.
    if (!copiaAntesDelCambio(ruta, clave)) return true;
    // Declared outside the try so the lock outlives the progress dialog and can pass to the
    // reopened database.
    std::unique_ptr<BloqueoBase> bloqueo;
    try {
        // An empty cancel text gives the dialog no cancel button. The application modality and
        // zero minimum duration show it at once and block other windows during the change.
        QProgressDialog progreso(
            QStringLiteral("Cambiando la base de datos al formato de este programa..."), QString(),
            0, 100, QApplication::activeWindow());
        progreso.setObjectName(QStringLiteral("prgCambioFormato"));
        progreso.setWindowTitle(kTitulo);
        progreso.setWindowModality(Qt::ApplicationModal);
        progreso.setMinimumDuration(0);
        progreso.setValue(0);
        bloqueo =
            copias::CambiarFormatoBase(ruta, clave, [&](int hecho) { progreso.setValue(hecho); });
    } catch (const std::exception& e) {
        mensajeFalla(QStringLiteral("No se pudo cambiar la base de datos al formato de este "
                                    "programa. ") +
                         kSigueIgual,
                     e, Descripcion::Oculta, Icono::Exclamacion, kTitulo);
        return true;
    }
    try {
        Hourglass reloj;
        // The reopened database takes ownership of the conversion's lock.
        EstablecerBaseDatos(AbrirBase(ruta, clave), std::move(bloqueo));
    } catch (const std::exception& e) {
        // A converted file that cannot be opened leaves no database in use; the false return asks
        // the caller to stop.
        EstablecerBaseDatos(nullptr);
        mensajeFalla(QStringLiteral("La base de datos se cambió al formato de este programa pero "
                                    "no se pudo abrir. Vuelva a entrar."),
                     e, Descripcion::Oculta, Icono::Critico, kTitulo);
        return false;
    }
    return true;
}

}  // namespace orve
