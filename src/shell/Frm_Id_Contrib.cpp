#include "shell/Frm_Id_Contrib.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>

#include "db/BaseDatos.h"
#include "db/Versiones.h"
#include "domain/Utilidades.h"
#include "shell/Contribuyentes.h"
#include "widgets/CajaTexto.h"
#include "widgets/Dialogs.h"
#include "widgets/EnterMueve.h"
#include "widgets/Fallas.h"
#include "widgets/MaskedEdit.h"
#include "widgets/Pantalla.h"

namespace orve {
namespace {

// The longest name and address the boxes show whole (the CP01 street's length).
constexpr int kLargoNombre = 50;

// Every way into the CUIT box: the focus, a key, a click, a menu's paste, a drop or an input
// method. Without a window manager a box can be typed into without ever getting the focus.
bool entraAlCuit(QEvent::Type tipo) {
    switch (tipo) {
        case QEvent::FocusIn:
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::ContextMenu:
        case QEvent::DragEnter:
        case QEvent::Drop:
        case QEvent::InputMethod:
            return true;
        default:
            return false;
    }
}

QLabel* etiqueta(const QString& texto, QWidget* caja, QWidget* padre) {
    auto* label = new QLabel(texto, padre);
    label->setBuddy(caja);
    return label;
}

}  // namespace

Frm_Id_Contrib::Frm_Id_Contrib(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Frm_Id_Contrib"));
    setWindowTitle(QStringLiteral("Identificación del Contribuyente"));
    setModal(true);
    MantenerEnPantalla(this);
    construir();
    conectar();
}

void Frm_Id_Contrib::construir() {
    const struct {
        int indice;
        const char* etiqueta;
        const char* ayuda;
        QString muestra;  // the longest text the box shows whole
    } cajas[] = {
        {0, "Identificación (Apellido, Nombre o Razón Social)",
         "Escriba aquí el Apellido, Nombre o Razón Social", MuestraTexto(kLargoNombre)},
        {1, "Domicilio", "Escriba aquí el domicilio", MuestraTexto(kLargoNombre)},
        {2, "Teléfono", "Escriba aquí el télefono", MuestraTexto(15)},
        {4, "Password o Clave de Acceso", nullptr, QString(25, QLatin1Char('*'))},
    };
    auto* campos = new QGridLayout;
    int fila = 0;
    for (const auto& c : cajas) {
        auto* caja = new QLineEdit(this);
        caja->setObjectName(QStringLiteral("Text1_%1").arg(c.indice));
        if (c.ayuda) caja->setToolTip(QString::fromUtf8(c.ayuda));
        text1_[c.indice] = caja;
        // A tab or line break pasted into a name would break the roster's rows.
        SinCaracteresDeControl(caja);
        if (c.indice == 4) {
            // The CUIT box goes before the key box, as in the tab order.
            txtCuit = new MaskedEdit(this);
            txtCuit->setObjectName(QStringLiteral("txtCuit"));
            txtCuit->setToolTip(QStringLiteral("Escriba aquí el CUIT"));
            campos->addWidget(etiqueta(QStringLiteral("N° Cuit "), txtCuit, this), fila, 0);
            campos->addWidget(txtCuit, fila++, 1);
            MostrarAsteriscos(caja);
        }
        campos->addWidget(etiqueta(QString::fromUtf8(c.etiqueta), caja, this), fila, 0);
        campos->addWidget(caja, fila++, 1);
        AnchoMinimo(caja, c.muestra);
    }
    AnchoMinimo(txtCuit, kMuestraCuit);

    Cmd_Aceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    Cmd_Aceptar->setObjectName(QStringLiteral("Cmd_Aceptar"));
    Cmd_Cancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    Cmd_Cancelar->setObjectName(QStringLiteral("Cmd_Cancelar"));
    auto* aviso = new QLabel(
        QStringLiteral("Los datos ingresados en éste formulario están destinados al uso exclusivo "
                       "del usuario, estos datos no son utilizados por la X.A.R. de Valdora."),
        this);
    aviso->setWordWrap(true);

    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(Cmd_Aceptar);
    botones->addWidget(Cmd_Cancelar);
    auto* todo = new QVBoxLayout(this);
    todo->addLayout(campos);
    todo->addWidget(aviso);
    todo->addLayout(botones);

    setTabOrder(text1_[0], text1_[1]);
    setTabOrder(text1_[1], text1_[2]);
    setTabOrder(text1_[2], txtCuit);
    setTabOrder(txtCuit, text1_[4]);
    setTabOrder(text1_[4], Cmd_Aceptar);
    setTabOrder(Cmd_Aceptar, Cmd_Cancelar);
}

void Frm_Id_Contrib::conectar() {
    // Key preview: Esc is seen before the boxes get it, and Enter moves on to the next box.
    const QList<QWidget*> conEnter{text1_[0], text1_[1], text1_[2], txtCuit, text1_[4]};
    for (QWidget* caja : conEnter) caja->installEventFilter(this);
    (new EnterMueve(this))->cubrir(conEnter);

    chequeos_.returning(txtCuit, [this] { return txtCuit_Validate(); });
    connect(Cmd_Aceptar, &QPushButton::clicked, this, [this] { Cmd_Aceptar_Click(); });
    connect(Cmd_Cancelar, &QPushButton::clicked, this, [this] { Cmd_Cancelar_Click(); });
}

QLineEdit* Frm_Id_Contrib::Text1(int indice) const {
    return indice >= 0 && indice < 5 ? text1_[indice] : nullptr;
}

void Frm_Id_Contrib::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!activado_) {
        activado_ = true;
        Form_Activate();
    }
}

void Frm_Id_Contrib::Form_Activate() {
    if (Modo != 1) return;
    try {
        if (const auto contribuyente = LeerContribuyente(BaseAbierta(), IdCmd)) {
            versionLeida_ = contribuyente->version;
            text1_[0]->setText(contribuyente->nombre);
            text1_[1]->setText(contribuyente->domicilio);
            text1_[2]->setText(contribuyente->telefono);
            txtCuit->setText(contribuyente->cuit);
        }
    } catch (const std::exception& e) {
        // Reached from the dialog's showing, so nothing may escape. With the CUIT box left
        // empty "&Aceptar" refuses to save, and the stored row cannot be blanked by mistake.
        mensajeFalla(QStringLiteral("No se pudieron leer los datos del contribuyente."), e);
    }
    // The CUIT of a taxpayer already in the roster never changes.
    txtCuit->setEnabled(false);
}

bool Frm_Id_Contrib::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtCuit && txtCuit->mask().isEmpty() && entraAlCuit(event->type()))
        txtCuit->setMask(kMascaraCuit);
    if (event->type() == QEvent::KeyPress) {
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            Cmd_Cancelar_Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool Frm_Id_Contrib::txtCuit_Validate() {
    if (txtCuit->isBlank() || ValidarCuit(QuitarGuiones(txtCuit->text()))) return true;
    mensajeError(QStringLiteral("Debe ingresar un número de cuit válido"));
    return false;
}

bool Frm_Id_Contrib::claveConfirmada(const QString& clave) {
    const QString respuesta = Dialogs::instancia().entradaClave(
        QStringLiteral("Reingrese la clave de acceso.\n\nSi desea anular la clave deje el campo en "
                       "blanco..."),
        QStringLiteral("Confirme la clave"));
    return QString::compare(respuesta, clave, Qt::CaseInsensitive) == 0;
}

bool Frm_Id_Contrib::ExisteCuit(Database& db, const QString& cuit) {
    return ExisteContribuyenteConCuit(db, cuit);
}

void Frm_Id_Contrib::Cmd_Aceptar_Click() {
    // Reached by Enter or a mnemonic, the focused box has not been checked on leaving yet.
    if (!runPendingCheck(this)) return;

    if (text1_[0]->text().trimmed().isEmpty()) {
        Dialogs::instancia().mensaje(
            QStringLiteral("Para almacenar los datos es necesario tener "
                           "ingresado el identificador..."));
        text1_[0]->setFocus();
        return;
    }
    text1_[4]->setText(text1_[4]->text().trimmed());
    const QString clave = text1_[4]->text();
    if (!clave.isEmpty() && !claveConfirmada(clave)) {
        mensajeError(QStringLiteral("La reconfirmación de clave no coincide..."));
        return;
    }
    if (txtCuit->isBlank()) {
        mensajeError(QStringLiteral("Escriba el número de cuit"));
        txtCuit->setFocus();
        return;
    }
    // A new CUIT is verified here too, whatever way the button was reached, and kept only in
    // the hyphenated form every search and comparison relies on.
    if (txtCuit->isEnabled() && (!EsCuitConGuiones(txtCuit->text().trimmed()) ||
                                 !ValidarCuit(QuitarGuiones(txtCuit->text())))) {
        mensajeError(QStringLiteral("Debe ingresar un número de cuit válido"));
        txtCuit->setFocus();
        return;
    }

    const Contribuyente datos{0,
                              text1_[0]->text(),
                              text1_[1]->text(),
                              text1_[2]->text(),
                              txtCuit->text().trimmed(),
                              versionLeida_};
    try {
        Database& db = BaseAbierta();
        if (Modo == 0) {
            if (ExisteCuit(db, datos.cuit)) {
                mensajeError(QStringLiteral("Yá existe un contribuyente con ese número de Cuit "));
                txtCuit->setFocus();
                return;
            }
            AgregarContribuyente(db, datos, clave);
        } else {
            ModificarContribuyente(db, IdCmd, datos, clave);
        }
    } catch (const CuitRepetido& e) {
        // Added by another desk since the check above: the engine's text says nothing to the
        // user, the CUIT does.
        mensajeFalla(QStringLiteral("Otro usuario agregó un contribuyente con el CUIT %1 mientras "
                                    "usted cargaba éste. No se grabó nada y sus datos siguen en "
                                    "pantalla.")
                         .arg(datos.cuit),
                     e);
        txtCuit->setFocus();
        return;
    } catch (const GuardadoPorOtro& e) {
        mensajeFalla(OtroUsuarioGuardo(e.ultimo(), QStringLiteral("este contribuyente")) +
                         QStringLiteral(", después de que usted lo abrió. Sus datos siguen en "
                                        "pantalla: ciérrelo sin grabar y vuelva a abrirlo para ver "
                                        "los cambios."),
                     e);
        return;
    } catch (const ContribuyenteInexistente& e) {
        mensajeFalla(QStringLiteral("Otro usuario borró este contribuyente después de que usted lo "
                                    "abrió. No se grabaron sus datos."),
                     e);
        return;
    } catch (const std::exception& e) {
        // Nothing was stored; what was typed stays for another try.
        mensajeFalla(QStringLiteral("No se pudieron grabar los datos del contribuyente."), e);
        return;
    }
    accept();
}

void Frm_Id_Contrib::Cmd_Cancelar_Click() {
    reject();
}

void MostrarIdContribuyente(QWidget* parent, int modo, std::int64_t idCmd) {
    Frm_Id_Contrib dialogo(parent);
    dialogo.Modo = modo;
    dialogo.IdCmd = idCmd;
    dialogo.exec();
}

}  // namespace orve
