#include "shell/frmlogin.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QSysInfo>
#include <exception>
#include <thread>

#include "db/BaseDatos.h"
#include "db/BasePropia.h"
#include "db/BloqueoBase.h"
#include "db/Clave.h"
#include "db/Esquema.h"
#include "db/ServerDatabase.h"
#include "platform/Configuracion.h"
#include "platform/Instalacion.h"
#include "shell/CambioDeFormato.h"
#include "shell/Frm_Principal.h"
#include "shell/frmContrasena.h"
#include "widgets/CajaTexto.h"
#include "widgets/Dialogs.h"
#include "widgets/Fallas.h"
#include "widgets/Pantalla.h"

namespace orve {
namespace {

// Why the login does not take a file that holds what the program never writes.
QString textoAjena(BaseAjena::Motivo motivo) {
    switch (motivo) {
        case BaseAjena::Motivo::Esquema:
            return QStringLiteral(
                "tiene tablas, columnas u otros objetos que este programa no escribe.");
        case BaseAjena::Motivo::Texto:
            return QStringLiteral(
                "tiene un texto más largo de lo que el programa permite escribir.");
        case BaseAjena::Motivo::TextoNulo:
            return QStringLiteral(
                "tiene un texto con un carácter nulo, que el programa no permite escribir.");
        case BaseAjena::Motivo::Contador:
            return QStringLiteral("tiene un contador de filas agotado.");
        case BaseAjena::Motivo::Identidad:
            break;
    }
    return QStringLiteral("tiene datos que este programa no escribe.");
}

}  // namespace

QString CarpetaPrograma() {
    return QDir::toNativeSeparators(Instalacion::carpetaDeTrabajo() + QLatin1Char('/'));
}

frmlogin::frmlogin(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmlogin"));
    setWindowTitle(QStringLiteral("ORVE-TAMBRILO"));
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    auto* grid = new QGridLayout(this);
    // A fixed dialog: the user cannot resize it.
    grid->setSizeConstraint(QLayout::SetFixedSize);
    auto etiqueta = [this](const char* nombre, const QString& texto) {
        auto* l = new QLabel(texto, this);
        l->setObjectName(QLatin1String(nombre));
        return l;
    };
    auto caja = [this](const QString& nombre) {
        auto* e = new QLineEdit(this);
        e->setObjectName(nombre);
        return e;
    };
    txtBase = caja(QStringLiteral("txtBase"));
    txtBase->setMinimumWidth(360);
    txtUsuario = caja(QStringLiteral("txtUsuario"));
    txtContrasena = caja(QStringLiteral("txtContraseña"));
    MostrarAsteriscos(txtContrasena);
    txtContrasena->setMaxLength(25);
    AnchoMinimo(txtContrasena, QString(25, QLatin1Char('*')));
    grid->addWidget(etiqueta("Label1", QStringLiteral("Base de datos:")), 0, 0);
    grid->addWidget(txtBase, 0, 1);
    grid->addWidget(etiqueta("Label2", QStringLiteral("Usuario:")), 1, 0);
    grid->addWidget(txtUsuario, 1, 1);
    grid->addWidget(etiqueta("Label3", QStringLiteral("Contraseña:")), 2, 0);
    grid->addWidget(txtContrasena, 2, 1);

    auto boton = [this](const char* nombre, const QString& texto) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(QLatin1String(nombre));
        return b;
    };
    cmdAceptar = boton("cmdAceptar", QStringLiteral("&Aceptar"));
    cmdCancelar = boton("cmdCancelar", QStringLiteral("&Cancelar"));
    cmdExaminar = boton("cmdExaminar", QStringLiteral("&Examinar"));
    cmdAceptar->setDefault(true);
    cmdCancelar->setAutoDefault(false);
    cmdExaminar->setAutoDefault(false);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(cmdAceptar);
    botones->addWidget(cmdCancelar);
    botones->addWidget(cmdExaminar);
    grid->addLayout(botones, 3, 0, 1, 2);
    lblConectando = etiqueta("lblConectando", {});
    lblConectando->hide();
    grid->addWidget(lblConectando, 4, 0, 1, 2);
    setTabOrder(txtBase, txtUsuario);
    setTabOrder(txtUsuario, txtContrasena);
    setTabOrder(txtContrasena, cmdAceptar);
    setTabOrder(cmdAceptar, cmdCancelar);
    setTabOrder(cmdCancelar, cmdExaminar);

    connect(cmdAceptar, &QPushButton::clicked, this, &frmlogin::cmdAceptar_Click);
    connect(cmdCancelar, &QPushButton::clicked, this, &frmlogin::cmdCancelar_Click);
    connect(cmdExaminar, &QPushButton::clicked, this, &frmlogin::cmdExaminar_Click);
    Form_Load();
}

void frmlogin::keyPressEvent(QKeyEvent* e) {
    if (e->matches(QKeySequence::Cancel)) {
        if (parada_) parada_->parar();
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void frmlogin::reject() {
    if (parada_) {
        parada_->parar();
        return;
    }
    QDialog::reject();
}

void frmlogin::Form_Load() {
    const QString servidor = Configuracion::direccionServidor();
    txtBase->setText(servidor.isEmpty() ? CarpetaPrograma() + QStringLiteral("impuest.db")
                                        : servidor);
    // The path comes filled: what the user types first is the name. The path stays first in
    // the focus order.
    if (!txtBase->text().isEmpty()) txtUsuario->setFocus();
}

void frmlogin::cmdExaminar_Click() {
    const auto archivo =
        Dialogs::instancia().abrirArchivo(QStringLiteral("Base de datos de ORVE-TAMBRILO"),
                                          QStringLiteral("Base de datos (*.db)|*.db"));
    if (archivo) txtBase->setText(QDir::toNativeSeparators(*archivo));
}

bool frmlogin::Conectar_Base() {
    abierta_.reset();
    rechazo_.clear();
    parado_ = false;
    try {
        if (EsDireccionServidor(txtBase->text())) return conectarServidor();
        // The file's real path, resolved once: the lock, a restore and the copies work on the
        // file itself, never on a link to it that could change meanwhile.
        const QString real = QFileInfo(txtBase->text()).canonicalFilePath();
        abierta_ = AbrirBase(real.isEmpty() ? txtBase->text() : real, Configuracion::claveBase());
        return true;
    } catch (const BaseAjena& e) {
        registrarFalla(QStringLiteral("No se pudo abrir la base %1").arg(txtBase->text()), e);
        rechazo_ = QStringLiteral("Base Incorrecta: ") + textoAjena(e.motivo());
        return false;
    } catch (const BasePosterior& e) {
        registrarFalla(QStringLiteral("No se pudo abrir la base %1").arg(txtBase->text()), e);
        rechazo_ =
            QStringLiteral("Base Incorrecta: fue hecha por una versión más nueva del programa.");
        return false;
    } catch (const NoEsArchivoComun& e) {
        registrarFalla(QStringLiteral("No se pudo abrir la base %1").arg(txtBase->text()), e);
        rechazo_ = QStringLiteral(
            "Base Incorrecta: no es un archivo, sino una carpeta, un dispositivo o una tubería.");
        return false;
    } catch (const ClaveOFormatoError& e) {
        registrarFalla(QStringLiteral("No se pudo abrir la base %1").arg(txtBase->text()), e);
        rechazo_ = QStringLiteral(
            "Base Incorrecta: no se abre con la clave de la base de datos en ningún formato de "
            "cifrado que el programa conozca. La clave puede no ser la correcta, el archivo puede "
            "estar dañado o puede haber sido hecho con otro formato de cifrado.");
        return false;
    } catch (const std::exception& e) {
        registrarFalla(QStringLiteral("No se pudo abrir la base %1").arg(txtBase->text()), e);
        return false;
    }
}

// The firm's server: its password comes from the user's .pgpass (libpq reads it) or, when the
// server asks for one the desk does not have, from a prompt; it is never stored.
bool frmlogin::conectarServidor() {
    PgConnectOptions opciones{txtBase->text().trimmed(), QSysInfo::machineHostName()};
    opciones.espera = Configuracion::esperaConexion();
    opciones.tlsMinimo = Configuracion::tlsMinimo();
    try {
        try {
            abierta_ = conectarEsperando(opciones);
            return true;
        } catch (const FaltaClaveServidor&) {
        }
        opciones.password =
            Dialogs::instancia().entradaClave(QStringLiteral("Contraseña del servidor:"));
        if (opciones.password.isEmpty()) {
            rechazo_ = QStringLiteral("No se pudo conectar con el servidor: falta su contraseña.");
            return false;
        }
        abierta_ = conectarEsperando(opciones);
        return true;
    } catch (const ConexionParada&) {
        parado_ = true;  // the user's own doing: nothing to tell
        return false;
    } catch (const ServerError& e) {
        // The server's own reason (a wrong password, a server down, a refused certificate).
        registrarFalla(QStringLiteral("Ingreso al servidor"), e);
        rechazo_ = QString::fromUtf8(e.what());
        return false;
    }
}

std::unique_ptr<Database> frmlogin::conectarEsperando(PgConnectOptions opciones) {
    auto parada = std::make_shared<ParadaConexion>();
    opciones.parada = parada;
    std::unique_ptr<ServerDatabase> hecha;
    std::exception_ptr falla;
    QEventLoop espera;
    // Nothing typed or clicked starts another attempt meanwhile; Esc, "&Cancelar" and the close
    // box stop this one. The window is as it was afterwards, however the attempt ends.
    struct Esperando {
        frmlogin& login;
        QWidget* foco;
        QList<QWidget*> quietos;
        ~Esperando() {
            login.parada_.reset();
            login.lblConectando->hide();
            for (QWidget* w : quietos) w->setEnabled(true);
            if (foco) foco->setFocus();
        }
    } esperando{
        *this, focusWidget(), {txtBase, txtUsuario, txtContrasena, cmdAceptar, cmdExaminar}};
    for (QWidget* w : esperando.quietos) w->setEnabled(false);
    lblConectando->setText(QStringLiteral("Conectando con el servidor %1... (Esc deja de esperar)")
                               .arg(ServidorYPuerto(opciones.uri)));
    lblConectando->show();
    parada_ = parada;
    std::thread hilo([&] {
        try {
            hecha = ServerDatabase::connect(opciones);
        } catch (...) {
            falla = std::current_exception();
        }
        QMetaObject::invokeMethod(&espera, &QEventLoop::quit, Qt::QueuedConnection);
    });
    espera.exec();
    hilo.join();
    // Stopped as it ended: what it made is not used.
    if (parada->parada()) throw ConexionParada("Se dejó de esperar al servidor.", {});
    if (falla) std::rethrow_exception(falla);
    return hecha;
}

bool frmlogin::verificarUsuario() {
    const auto guardado = LeerUsuarioPrograma(*abierta_);
    if (!guardado) throw DbError("no user row");
    if (guardado->usuario.toUpper() != txtUsuario->text().toUpper()) {
        mensajeError(QStringLiteral("Usuario Incorrecto"));
        txtUsuario->setFocus();
        return false;
    }
    if (!verificarClave(guardado->contrasena, txtContrasena->text())) {
        mensajeError(QStringLiteral("Contraseña Incorrecta"));
        txtContrasena->setFocus();
        return false;
    }
    return true;
}

bool frmlogin::usarBase() {
    try {
        // The first write to the file: its lock is held from here on.
        EstablecerBaseDatos(std::move(abierta_));
    } catch (const BaseEnUso& e) {
        mensajeFalla(QStringLiteral("La base de datos está en uso por otra copia del programa."),
                     e);
        return false;
    } catch (const ServerError& e) {
        mensajeFalla(
            QStringLiteral("No se pudo usar la base del servidor: ") + QString::fromUtf8(e.what()),
            e);
        return false;
    } catch (const BaseSoloLectura& e) {
        mensajeFalla(QStringLiteral("La base de datos es de solo lectura: el programa no puede "
                                    "grabar en ese archivo o en su carpeta."),
                     e);
        return false;
    } catch (const std::exception& e) {
        mensajeFalla(QStringLiteral("Base Incorrecta"), e);
        return false;
    }
    try {
        // A password still kept as typed by an older file is replaced by its hash. Read again
        // under the lock: another copy may have changed it since the check.
        const auto guardado = LeerUsuarioPrograma();
        if (guardado && !esHash(guardado->contrasena) &&
            verificarClave(guardado->contrasena, txtContrasena->text()))
            GrabarUsuarioPrograma(guardado->usuario, txtContrasena->text());
    } catch (const std::exception& e) {
        mensajeFalla(QStringLiteral("Base Incorrecta"), e);
        return false;
    }
    // A file of an earlier version, or in another format the program reads, becomes the
    // program's own now that the user is checked and the lock held.
    return CambiarFormatoDeLaBase();
}

void frmlogin::cmdAceptar_Click() {
    if (!Conectar_Base()) {
        if (parado_) return;
        mensajeError(rechazo_.isEmpty() ? QStringLiteral("Base Incorrecta") : rechazo_);
        return;
    }
    bool aceptado = false;
    try {
        aceptado = verificarUsuario();
    } catch (const std::exception& e) {
        mensajeFalla(QStringLiteral("Base Incorrecta"), e);
    }
    if (!aceptado) {
        abierta_.reset();  // closed as it was found
        return;
    }
    if (!usarBase()) return;
    // The main window loads before the login closes: a database failure while it fills its
    // list keeps the login open, so the user can name another file.
    auto principal = std::make_unique<Frm_Principal>();
    try {
        principal->Form_Load();
    } catch (const std::exception& e) {
        principal->close();  // gives the user's date separator back
        principal.reset();
        mensajeFalla(QStringLiteral("Base Incorrecta"), e);
        return;
    }
    principal_ = std::move(principal);
    accept();
}

void frmlogin::cmdCancelar_Click() {
    reject();
}

std::unique_ptr<Frm_Principal> frmlogin::tomarVentanaPrincipal() {
    return std::move(principal_);
}

}  // namespace orve
