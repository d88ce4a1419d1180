/*
 * Reads and writes the program user's row of Usuario and builds the modal dialog that changes its
 * name and password. The dialog reads the row once, when built, into guardado_. Aceptar checks the
 * old password against that copy, then requires the new password to match its confirmation and be
 * non-empty. Only then does it hash the new password and write it, with the name, into the row
 * found again by rowid. The dialog closes only after a successful write.
 */
#include "shell/frmContrasena.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "db/BaseDatos.h"
#include "db/Clave.h"
#include "db/Columnas.h"
#include "db/Filas.h"
#include "widgets/CajaTexto.h"
#include "widgets/Dialogs.h"
#include "widgets/Fallas.h"
#include "widgets/Pantalla.h"

namespace orve {
namespace {

// The program user is the table's first row in rowid order (the table has no key of its own),
// here and at the login: the first row a read of it gives.
std::optional<FilaLeida> filaUsuario(Database& db, DescripcionTabla columnas) {
    return LeerFila(db, tabla::Usuario, columnas, {});
}

QLineEdit* cajaClave(QWidget* padre, const QString& nombre, int maximo) {
    auto* caja = new QLineEdit(padre);
    caja->setObjectName(nombre);
    MostrarAsteriscos(caja);
    // Zero leaves Qt's default maximum length: txtContAnt passes 0, so an old password of any
    // length can be typed.
    if (maximo > 0) caja->setMaxLength(maximo);
    return caja;
}

}  // namespace

std::optional<UsuarioPrograma> LeerUsuarioPrograma() {
    return LeerUsuarioPrograma(BaseAbierta());
}

std::optional<UsuarioPrograma> LeerUsuarioPrograma(Database& db) {
    const auto fila = filaUsuario(db, columnas::Usuario);
    // An empty table gives nullopt, which the dialog shows as an empty user name.
    if (!fila) return std::nullopt;
    return UsuarioPrograma{fila->texto(col::Usuario), fila->texto(col::Contrasena)};
}

void GrabarUsuarioPrograma(const QString& usuario, const QString& contrasenaNueva) {
    Database& db = BaseAbierta();
    const ValoresFila valores = {columnaValor(col::Usuario, usuario),
                                 columnaValor(col::Contrasena, hashClave(contrasenaNueva))};
    // Only the rowid is read, so the update can target exactly that row.
    constexpr const char* kNumeroFila[] = {col::rowid};
    const auto fila = filaUsuario(db, kNumeroFila);
    // A result other than one changed row, or no row at all, throws, leaving the caller's dialog
    // open.
    if (!fila ||
        ActualizarFila(db, tabla::Usuario, col::rowid, *fila->entero(col::rowid), valores) != 1)
        throw DbError("la tabla de usuarios no tiene ninguna fila");
}

frmContraseña::frmContraseña(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmContraseña"));
    setWindowTitle(QStringLiteral("Contraseñas"));
    setModal(true);

    txtUsuario = new QLineEdit(this);
    txtUsuario->setObjectName(QStringLiteral("txtUsuario"));
    txtContAnt = cajaClave(this, QStringLiteral("txtContAnt"), 0);
    txtContNueva = cajaClave(this, QStringLiteral("txtContNueva"), 25);
    txtContConf = cajaClave(this, QStringLiteral("txtContConf"), 25);
    // Each password box is made wide enough to show 25 asterisks, the longest new password the
    // boxes accept.
    for (QLineEdit* c : {txtContAnt, txtContNueva, txtContConf})
        AnchoMinimo(c, QString(25, QLatin1Char('*')));
    cmdAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    cmdAceptar->setObjectName(QStringLiteral("cmdAceptar"));
    cmdAceptar->setDefault(true);
    cmdCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));
    // Left auto-default: Enter on a focused "&Cancelar" cancels instead of changing the password.

    auto* campos = new QGridLayout;
    const std::pair<const char*, QLineEdit*> filas[] = {
        {"Nombre del Usuario:", txtUsuario},
        {"Contraseña Anterior:", txtContAnt},
        {"Contraseña Nueva:", txtContNueva},
        {"Confirmar Contraseña:", txtContConf},
    };
    int fila = 0;
    for (const auto& [texto, caja] : filas) {
        auto* etiqueta = new QLabel(QString::fromUtf8(texto), this);
        etiqueta->setBuddy(caja);
        campos->addWidget(etiqueta, fila, 0);
        // Label in column 0 and box in column 1; the row index advances only after both are
        // placed.
        campos->addWidget(caja, fila++, 1);
    }
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(cmdAceptar);
    botones->addWidget(cmdCancelar);
    auto* todo = new QVBoxLayout(this);
    todo->addLayout(campos);
    todo->addLayout(botones);

    setTabOrder(txtUsuario, txtContAnt);
    setTabOrder(txtContAnt, txtContNueva);
    setTabOrder(txtContNueva, txtContConf);
    setTabOrder(txtContConf, cmdAceptar);
    setTabOrder(cmdAceptar, cmdCancelar);

    connect(cmdAceptar, &QPushButton::clicked, this, [this] { cmdAceptar_Click(); });
    connect(cmdCancelar, &QPushButton::clicked, this, [this] { cmdCancelar_Click(); });

    // Fixed border, centred on the screen.
    setFixedSize(sizeHint());
    // When screen() gives null, the dialog keeps its default position.
    if (QScreen* pantalla = screen())
        move(pantalla->availableGeometry().center() - rect().center());

    // Runs last, after every box exists, because it fills txtUsuario.
    Form_Load();
}

void frmContraseña::Form_Load() {
    try {
        guardado_ = LeerUsuarioPrograma();
    } catch (const std::exception& e) {
        // A failed read leaves no saved row, so the name box comes up empty and no stale values
        // are kept.
        guardado_.reset();
        mensajeFalla(QStringLiteral("No se pudo leer el usuario del programa."), e);
    }
    txtUsuario->setText(guardado_ ? guardado_->usuario : QString());
}

void frmContraseña::cmdAceptar_Click() {
    // With no saved row, the old password is checked against an empty stored text.
    const QString almacenada = guardado_ ? guardado_->contrasena : QString();
    if (!verificarClave(almacenada, txtContAnt->text())) {
        mensajeError(QStringLiteral("La contraseña anterior es incorrecta"));
        txtContAnt->setFocus();
        return;
    }
    // Mismatch is checked before emptiness: two empty boxes pass here and are stopped by the next
    // check.
    if (txtContNueva->text() != txtContConf->text()) {
        mensajeError(QStringLiteral("La contraseña nueva es diferente de la confirmación"));
        txtContConf->setFocus();
        return;
    }
    if (txtContNueva->text().isEmpty()) {
        mensajeError(QStringLiteral("Debe escribir la contraseña nueva"));
        txtContNueva->setFocus();
        return;
    }
    try {
        GrabarUsuarioPrograma(txtUsuario->text(), txtContNueva->text());
    } catch (const std::exception& e) {
        // The row keeps its old values; the user may retry or cancel.
        mensajeFalla(QStringLiteral("No se pudo grabar el cambio de contraseña."), e);
        // Returning without accept() keeps the dialog open with what the user typed.
        return;
    }
    accept();
}

void frmContraseña::cmdCancelar_Click() {
    reject();
}

void MostrarCambioContraseña(QWidget* parent) {
    // The dialog lives on the stack; exec() blocks until accept or reject, and the dialog is
    // destroyed when this function returns.
    frmContraseña dialogo(parent);
    dialogo.exec();
}

}  // namespace orve
