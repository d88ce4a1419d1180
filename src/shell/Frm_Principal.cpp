/*
 * Main window of the taxpayer roster: a menu, a strip naming the selected taxpayer, a search box
 * over a read-only grid, the add/delete/modify buttons, a column of commands and a footer with
 * blinking eyes and a status bar. CargarGrilla fills the grid from the open database and remembers
 * each row's version in versiones_. Row changes pass the selected id and CUIT type to
 * EstablecerSeleccion, which the commands then read through IdContribuyente() and TipoCuit(). Each
 * command runs its dialog and then calls trasDialogo, which re-runs Form_Activate. Closing the
 * window stops the automatic copy and the timer, and puts back the date separator.
 */
#include "shell/Frm_Principal.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "datos/Consultas.h"
#include "datos/Seleccion.h"
#include "db/BaseDatos.h"
#include "db/Esquema.h"
#include "db/Versiones.h"
#include "domain/Utilidades.h"
#include "platform/Configuracion.h"
#include "shell/Ayuda.h"
#include "shell/Comandos.h"
#include "shell/Contribuyentes.h"
#include "shell/CopiasDeSeguridad.h"
#include "shell/Frm_Id_Contrib.h"
#include "shell/Imagenes.h"
#include "shell/PrimerInicio.h"
#include "shell/configrg.h"
#include "shell/frmContrasena.h"
#include "shell/frmlogin.h"
#include "shell/vqInstalarFuente.h"
#include "widgets/Dialogs.h"
#include "widgets/EnterMueve.h"
#include "widgets/Fallas.h"
#include "widgets/Pantalla.h"
#include "widgets/TablaSoloLectura.h"

namespace orve {
namespace {

// Grid column indexes, in the order the columns are given to setColumnas and the cells are built
// in CargarGrilla. kId, kTelefono and kDomicilio are hidden but still hold values that valor()
// reads.
enum ColumnaLvlist { kId = 0, kIdentificacion = 1, kCuit = 2, kTelefono = 3, kDomicilio = 4 };

const QString kErrorLectura = QStringLiteral("No se pudo leer la base de datos.");
// The three parts of the delete question, joined with CRLF in Cmd_BajaContrib_Click around the
// taxpayer's shortened name.
const QString kPreguntaBorrar1 = QStringLiteral("Está seguro que desea borrar a ");
const QString kPreguntaBorrar2 = QStringLiteral(
    "Esta operación destruirá toda la información relacionada con el contribuyente y no podrá "
    "ser recuperada.");
const QString kPreguntaBorrar3 = QStringLiteral("Desea continuar de igual modo ...");

// Builds a named push button, with a tooltip only when ayuda is not empty. Auto-default is turned
// off so that a focused button does not take Enter as the default button.
QPushButton* boton(QWidget* padre, const char* nombre, const QString& texto,
                   const QString& ayuda = {}) {
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(QString::fromUtf8(nombre));
    if (!ayuda.isEmpty()) b->setToolTip(ayuda);
    b->setAutoDefault(false);
    return b;
}

// The first two characters of a CUIT as a number; nullopt when they are not two digits.
std::optional<std::int16_t> tipoDeCuit(const QString& cuit) {
    // Example: "30-71234567-8" gives "30" and so 30. "7" is one character long, and "A0-..." is
    // not all digits: both give nullopt, and tomarSeleccionDeFilaActual then keeps the current
    // TipoCuit().
    const QString tipo = cuit.left(2);
    if (tipo.size() < 2 || !SonDigitos(tipo)) return std::nullopt;
    return std::int16_t(tipo.toInt());
}

// The panels stand out light on the window's dark background; the colour is set explicitly so
// it is not taken from the parent.
QPalette paletaClara() {
    QPalette p = QApplication::palette();
    // lighter(102) returns the colour with its brightness raised by 2%.
    p.setColor(QPalette::Window, p.color(QPalette::Window).lighter(102));
    return p;
}

}  // namespace

EtiquetaRecortada::EtiquetaRecortada(QWidget* parent) : QLabel(parent) {
    // Ignored: the label takes the width the window gives it and never asks for more.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // A width of 1 lets the layout shrink the label to almost nothing. paintEvent shortens the
    // text to whatever width is left.
    setMinimumWidth(1);
}

// Does its own painting instead of QLabel's: the text is cut at the right edge with an ellipsis to
// fit the contents width, while text() still holds the whole name.
void EtiquetaRecortada::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect area = contentsRect();
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(area, Qt::AlignLeft | Qt::AlignVCenter,
               fontMetrics().elidedText(text(), Qt::ElideRight, area.width()));
}

// Built from the project's version macros. For example, 2, 1 and 0 give "ORVE-Tambrilo - Versión
// 2.1.0 -"; Form_Load sets it as the window title.
QString Frm_Principal::Titulo() {
    return QStringLiteral("ORVE-Tambrilo - Versión %1.%2.%3 -")
        .arg(PROJECT_VERSION_MAJOR)
        .arg(PROJECT_VERSION_MINOR)
        .arg(PROJECT_VERSION_PATCH);
}

Frm_Principal::Frm_Principal(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Frm_Principal"));
    setWindowTitle(QStringLiteral("Menú Principal"));
    // The database always sits in the program's folder as impuest.db. Conectar_Base opens this
    // path.
    rutaBaseFija = CarpetaPrograma() + QStringLiteral("impuest.db");
    construir();
    conectar();
}

void Frm_Principal::construir() {
    setAutoFillBackground(true);
    QPalette pal = palette();
    // A dark reddish background, which the light panels built with paletaClara stand out against.
    pal.setColor(QPalette::Window, QColor(128, 64, 64));
    setPalette(pal);

    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);

    // The menu bar takes the layout's top row of its own: the panels below keep their places.
    mnuPrincipal = new QMenuBar(this);
    mnuPrincipal->setObjectName(QStringLiteral("mnuPrincipal"));
    QMenu* archivo = mnuPrincipal->addMenu(QStringLiteral("&Archivo"));
    archivo->setObjectName(QStringLiteral("mnuArchivo"));
    auto accion = [archivo](const char* nombre, const QString& texto) {
        QAction* a = archivo->addAction(texto);
        a->setObjectName(QString::fromUtf8(nombre));
        return a;
    };
    mnuCopia = accion("mnuCopia", QStringLiteral("&Copia de seguridad..."));
    mnuRestaurar = accion("mnuRestaurar", QStringLiteral("&Restaurar copia..."));
    mnuSituacion = accion("mnuSituacion", QStringLiteral("Situación del &período..."));
    // Enabled only when a command was registered for it; mnuSituacion_Click checks again before
    // calling it.
    mnuSituacion->setEnabled(bool(comandos().abrirSituacion));
    mnuClaveBase = accion("mnuClaveBase", QStringLiteral("Clave de la base de datos..."));
    archivo->addSeparator();
    mnuSalir = accion("mnuSalir", QStringLiteral("&Salir"));
    raiz->setMenuBar(mnuPrincipal);

    auto* tira = new QFrame(this);
    tira->setObjectName(QStringLiteral("Lab_Contribuyente_Selecc"));
    tira->setAutoFillBackground(true);
    tira->setPalette(paletaClara());
    auto* tiraLayout = new QHBoxLayout(tira);
    lblIdentificacion = new EtiquetaRecortada(tira);
    lblIdentificacion->setObjectName(QStringLiteral("lblIdentificacion"));
    QFont negrita = lblIdentificacion->font();
    negrita.setBold(true);
    lblIdentificacion->setFont(negrita);
    tiraLayout->addWidget(lblIdentificacion);
    raiz->addWidget(tira);

    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setAutoFillBackground(true);
    Frame1->setPalette(paletaClara());
    Frame1->setFrameShape(QFrame::StyledPanel);
    auto* marco = new QHBoxLayout(Frame1);

    auto* picture1 = new QFrame(Frame1);
    picture1->setObjectName(QStringLiteral("Picture1"));
    picture1->setAutoFillBackground(true);
    picture1->setPalette(paletaClara());
    auto* panel = new QGridLayout(picture1);
    auto* label1 = new QLabel(
        QStringLiteral("Ingrese el contribuyente que desea seleccionar en la grilla"), picture1);
    label1->setObjectName(QStringLiteral("Label1"));
    Txt_Buscar = new QLineEdit(picture1);
    Txt_Buscar->setObjectName(QStringLiteral("Txt_Buscar"));
    QPalette amarillo = Txt_Buscar->palette();
    amarillo.setColor(QPalette::Base, QColor(255, 255, 192));
    Txt_Buscar->setPalette(amarillo);
    // The window watches this box: eventFilter runs the search when the box loses the focus.
    Txt_Buscar->installEventFilter(this);
    (new EnterMueve(this))->cubrir(Txt_Buscar);
    Cmd_BuscarGrilla = boton(picture1, "Cmd_BuscarGrilla", QStringLiteral("&Buscar"));

    Lvlist = new Grilla(picture1);
    Lvlist->setObjectName(QStringLiteral("Lvlist"));
    // The grid's caption bar, drawn above it as the grid control shows its own.
    auto* tituloGrilla = new QLabel(QStringLiteral("Nick de Contribuyentes"), picture1);
    tituloGrilla->setObjectName(QStringLiteral("Lvlist_Caption"));
    tituloGrilla->setAlignment(Qt::AlignCenter);
    tituloGrilla->setAutoFillBackground(true);
    QPalette barraTitulo = tituloGrilla->palette();
    barraTitulo.setColor(QPalette::Window, barraTitulo.color(QPalette::Highlight));
    barraTitulo.setColor(QPalette::WindowText, barraTitulo.color(QPalette::HighlightedText));
    tituloGrilla->setPalette(barraTitulo);
    ColumnaGrilla oculta;
    oculta.visible = false;
    ColumnaGrilla nombre;
    nombre.titulo = QStringLiteral("Identificación");
    nombre.ancho = 6456;
    nombre.alContenido = true;  // a longer name widens it, the grid then scrolls sideways
    ColumnaGrilla cuit;
    cuit.titulo = QStringLiteral("N° Cuit");
    cuit.ancho = 4630;
    cuit.muestra = kMuestraCuit;
    ColumnaGrilla id = oculta;
    id.titulo = QStringLiteral("Id");
    ColumnaGrilla tel = oculta;
    tel.titulo = QStringLiteral("Teléfono");
    ColumnaGrilla dom = oculta;
    dom.titulo = QStringLiteral("Domicilio");
    // The order here must match ColumnaLvlist, because valor(kId) and the others read cells by
    // these positions.
    Lvlist->setColumnas({id, nombre, cuit, tel, dom});
    Lvlist->setBloqueada(true);
    Lvlist->setSeleccionPorFila(true);
    Lvlist->setMinimumSize(760, 340);
    PrepararTablaSoloLectura(Lvlist);

    Cmd_Alta = boton(picture1, "Cmd_Alta", QStringLiteral("Alta"));
    Cmd_BajaContrib = boton(picture1, "Cmd_BajaContrib", QStringLiteral("Borrar"));
    Cmd_ModifContrib = boton(picture1, "Cmd_ModifContrib", QStringLiteral("Modificación"));
    auto* image1 = new QLabel(picture1);
    image1->setObjectName(QStringLiteral("Image1"));
    image1->setPixmap(Imagenes::panelContribuyente());

    panel->addWidget(label1, 0, 0, 1, 3);
    panel->addWidget(Txt_Buscar, 1, 0, 1, 2);
    panel->addWidget(Cmd_BuscarGrilla, 1, 2);
    panel->addWidget(tituloGrilla, 2, 0, 1, 3);
    panel->addWidget(Lvlist, 3, 0, 1, 3);
    auto* abm = new QHBoxLayout;
    abm->addWidget(image1);
    abm->addStretch();
    abm->addWidget(Cmd_Alta);
    abm->addWidget(Cmd_BajaContrib);
    abm->addWidget(Cmd_ModifContrib);
    panel->addLayout(abm, 4, 0, 1, 3);

    auto* picture2 = new QFrame(Frame1);
    picture2->setObjectName(QStringLiteral("Picture2"));
    picture2->setAutoFillBackground(true);
    picture2->setPalette(paletaClara());
    auto* barra = new QVBoxLayout(picture2);
    cmdContrasena = boton(picture2, "cmdContraseña", QStringLiteral("&Contraseña"),
                          QStringLiteral("Cambio de Contraseñas"));
    Cmd_Cp01 = boton(picture2, "Cmd_Cp01", QStringLiteral("&Datos de la Inscripción"),
                     QStringLiteral("Datos de la inscripción"));
    Cmd_Zup3 = boton(picture2, "Cmd_Zup3", QStringLiteral("&IBG001"),
                     QStringLiteral("Declaración Mensual"));
    Cmd_Cp02 = boton(picture2, "Cmd_Cp02", QStringLiteral("&IBG002"),
                     QStringLiteral("Presentación Anual"));
    Com_Help = boton(picture2, "Com_Help", QStringLiteral("&Ayuda"),
                     QStringLiteral("Ingresar a la Ayuda"));
    Salir =
        boton(picture2, "Salir", QStringLiteral("&Salir"), QStringLiteral("Salir del Programa"));
    for (QPushButton* b : {cmdContrasena, Cmd_Cp01, Cmd_Zup3, Cmd_Cp02, Com_Help, Salir}) {
        b->setMinimumHeight(44);
        barra->addWidget(b);
    }
    barra->addStretch();
    // These start disabled. Cmd_Zup3 is enabled only by actualizarSeleccion; Cmd_Cp02 would only
    // show the under-construction notice.
    Cmd_Zup3->setEnabled(false);
    Cmd_Cp02->setEnabled(false);
    Com_Help->setEnabled(false);

    marco->addWidget(picture1);
    marco->addWidget(picture2);

    // Stretches on every side keep Frame1 centred at any window size.
    auto* centro = new QHBoxLayout;
    centro->addStretch();
    centro->addWidget(Frame1);
    centro->addStretch();
    raiz->addStretch();
    raiz->addLayout(centro);
    raiz->addStretch();

    auto* miMsg = new QFrame(this);
    miMsg->setObjectName(QStringLiteral("MiMsg"));
    miMsg->setAutoFillBackground(true);
    miMsg->setPalette(paletaClara());
    miMsg->setFixedHeight(40);
    // Two pictures are placed at the same spot. Form_Load shows the first and hides the second,
    // and each Timer1 tick flips both, so they take turns and the eyes blink.
    for (int i = 0; i < 2; ++i) {
        Pict_Ojos[i] = new QLabel(miMsg);
        Pict_Ojos[i]->setObjectName(QStringLiteral("Pict_Ojos_%1").arg(i));
        Pict_Ojos[i]->setPixmap(Imagenes::ojos(i == 0));
        Pict_Ojos[i]->setGeometry(4, 4, 32, 32);
    }
    barraEstado = new QStatusBar(miMsg);
    barraEstado->setObjectName(QStringLiteral("barraEstado"));
    barraEstado->setSizeGripEnabled(false);
    auto* pie = new QHBoxLayout(miMsg);
    // The 40-pixel left margin keeps the status bar clear of the eyes, which occupy x 4 to 36.
    pie->setContentsMargins(40, 0, 4, 0);
    pie->addWidget(barraEstado);
    raiz->addWidget(miMsg);

    Timer1 = new QTimer(this);
    // Started in Form_Activate at a 350 ms interval.
    Timer1->setObjectName(QStringLiteral("Timer1"));
}

void Frm_Principal::conectar() {
    connect(Timer1, &QTimer::timeout, this, &Frm_Principal::Timer1_Timer);

    connect(Cmd_BuscarGrilla, &QPushButton::clicked, this, [this] {
        try {
            CargarGrilla();
        } catch (const std::exception& e) {
            mensajeFalla(kErrorLectura, e);
        }
    });
    // A click re-reads the selection without rewriting the strip's label. A row/column change
    // counts only when the row itself changed, so moving across columns of the same row does
    // nothing.
    connect(Lvlist, &Grilla::clic, this, [this] { actualizarSeleccion(false); });
    connect(Lvlist, &Grilla::filaColumnaCambiada, this, [this](int filaAnterior, int) {
        if (filaAnterior != Lvlist->filaActual()) actualizarSeleccion(true);
    });
    // A double-click on a row acts as "Modificación".
    connect(Lvlist, &Grilla::dobleClic, this, &Frm_Principal::Cmd_ModifContrib_Click);
    connect(Cmd_Alta, &QPushButton::clicked, this, &Frm_Principal::Cmd_Alta_Click);
    connect(Cmd_ModifContrib, &QPushButton::clicked, this, &Frm_Principal::Cmd_ModifContrib_Click);
    connect(Cmd_BajaContrib, &QPushButton::clicked, this, &Frm_Principal::Cmd_BajaContrib_Click);
    connect(Cmd_Cp01, &QPushButton::clicked, this, &Frm_Principal::Cmd_Cp01_Click);
    connect(Cmd_Zup3, &QPushButton::clicked, this, &Frm_Principal::Cmd_Zup3_Click);
    connect(Cmd_Cp02, &QPushButton::clicked, this, [] { MostrarEnConstruccion(); });
    connect(cmdContrasena, &QPushButton::clicked, this, &Frm_Principal::cmdContrasena_Click);
    connect(Salir, &QPushButton::clicked, this, &Frm_Principal::Salir_Click);
    connect(mnuCopia, &QAction::triggered, this, &Frm_Principal::mnuCopia_Click);
    connect(mnuRestaurar, &QAction::triggered, this, &Frm_Principal::mnuRestaurar_Click);
    connect(mnuSituacion, &QAction::triggered, this, &Frm_Principal::mnuSituacion_Click);
    connect(mnuClaveBase, &QAction::triggered, this, [this] { MostrarClaveBase(this); });
    connect(mnuSalir, &QAction::triggered, this, &Frm_Principal::Salir_Click);
}

void Frm_Principal::Form_Load() {
    // The system's date separator is saved, then set to "/". separadorCambiado_ lets closeEvent
    // restore it only once this has happened.
    SeparadorFechaOriginal = ObtenerValorLocale(kLocaleSeparadorFecha);
    CambiarSeparadorFecha(QStringLiteral("/"));
    separadorCambiado_ = true;
    Pict_Ojos[0]->setVisible(true);
    Pict_Ojos[1]->setVisible(false);
    setWindowTitle(Titulo());
    Cmd_BuscarGrilla->setEnabled(true);
    // Not guarded here: a read failure leaves Form_Load as an exception, before the barcode font
    // is installed.
    CargarGrilla();
    InstalarFuenteCodigoBarras();
}

// Lists what ListarContribuyentes returns for the trimmed search text. versiones_ is rebuilt from
// the same rows, so a later delete names the version that was listed. Any failure in the listing
// throws before the grid is cleared.
void Frm_Principal::CargarGrilla() {
    const QVector<Contribuyente> filas =
        ListarContribuyentes(BaseAbierta(), Txt_Buscar->text().trimmed());
    Lvlist->quitarTodas();
    versiones_.clear();
    for (const Contribuyente& c : filas) versiones_.insert(c.id, c.version);
    // Cell by cell: a name holding a tab must not push its CUIT into the next column.
    QList<QStringList> celdas;
    celdas.reserve(filas.size());
    for (const Contribuyente& c : filas)
        celdas.append(
            QStringList{QString::number(c.id), c.nombre, c.cuit, c.telefono, c.domicilio});
    Lvlist->agregarFilas(celdas);
    // Moves to the first row, so actualizarSeleccion(true) below selects and labels the first
    // taxpayer listed.
    Lvlist->primeraFila();
    actualizarBotonesCP01();
    if (Lvlist->cantidadFilas() == 0) {
        // Nothing is selected when nothing is listed: no command may act on a hidden taxpayer.
        EstablecerSeleccion(0, 0, AltaCP01());
        lblIdentificacion->clear();
        return;
    }
    actualizarSeleccion(true);
}

// Nothing changes when no row is current. If the hidden id cell is not a number, the current
// IdContribuyente() is kept; the same holds for the CUIT type. AltaCP01 always passes through
// unchanged.
void Frm_Principal::tomarSeleccionDeFilaActual() {
    if (Lvlist->cantidadFilas() == 0 || Lvlist->filaActual() < 0) return;
    bool ok = false;
    const std::int32_t id = Lvlist->valor(kId).toInt(&ok);
    const auto tipo = tipoDeCuit(Lvlist->valor(kCuit));
    EstablecerSeleccion(ok ? id : IdContribuyente(), tipo ? *tipo : TipoCuit(), AltaCP01());
}

// With cambioDeFila, the strip shows the new row's name. IBG001 is enabled only for a taxpayer
// that has a CP01 and is not in the simplified regime. A read failure is only logged and leaves
// the button disabled.
void Frm_Principal::actualizarSeleccion(bool cambioDeFila) {
    tomarSeleccionDeFilaActual();
    if (cambioDeFila && Lvlist->filaActual() >= 0)
        lblIdentificacion->setText(Lvlist->valor(kIdentificacion));
    try {
        Database& db = BaseAbierta();
        Cmd_Zup3->setEnabled(TieneCP01(db, IdContribuyente()) &&
                             !EsRegSimplificado(db, IdContribuyente()));
    } catch (const std::exception& e) {
        registrarFalla(QStringLiteral("No se pudo leer el CP01 del contribuyente"), e);
        Cmd_Zup3->setEnabled(false);
    }
}

// With rows listed, only Cmd_Cp01 is enabled here. Cmd_Zup3 is left as actualizarSeleccion set it,
// and is turned off only when the grid is empty.
void Frm_Principal::actualizarBotonesCP01() {
    if (Lvlist->cantidadFilas() == 0) {
        Cmd_Cp01->setEnabled(false);
        Cmd_Zup3->setEnabled(false);
    } else {
        Cmd_Cp01->setEnabled(true);
    }
}

// Reads the CP01 state of the current row's taxpayer and discards the result. A failure is logged
// and never shown.
void Frm_Principal::Estado_CP01() {
    if (Lvlist->cantidadFilas() == 0) return;
    try {
        (void)EstadoCP01(BaseAbierta(), Lvlist->valor(kId).toLongLong());
    } catch (const std::exception& e) {
        registrarFalla(QStringLiteral("No se pudo leer el estado del CP01"), e);
    }
}

// Opens the fixed path with the configured key and makes it the open database. On failure it logs
// the path, tells the user and returns false.
bool Frm_Principal::Conectar_Base() {
    try {
        EstablecerBaseDatos(AbrirBase(rutaBaseFija, Configuracion::claveBase()));
        return true;
    } catch (const std::exception& e) {
        registrarFalla(QStringLiteral("No se pudo abrir la base %1").arg(rutaBaseFija), e);
        Dialogs::instancia().mensaje(
            QStringLiteral("No se ha podido realizar la conexión al servidor"), Botones::Aceptar,
            Icono::Informacion, QStringLiteral("Atención"));
        return false;
    }
}

void Frm_Principal::Form_Activate() {
    // start() on a running timer restarts it. Each activation also puts the focus back on Salir
    // and refreshes the CP01 buttons.
    Timer1->start(350);
    // The focus frame shows from the start, not only after the first key.
    setAttribute(Qt::WA_KeyboardFocusChange);
    Salir->setFocus();
    Estado_CP01();
    actualizarBotonesCP01();
}

// The window is activated when it first shows and each time one of its dialogs closes
// (trasDialogo); a message box or another program does not count.
bool Frm_Principal::event(QEvent* e) {
    // activada_ limits this to the first Show. unloaded_ keeps a Show after closing from
    // restarting the timer.
    if (e->type() == QEvent::Show && !activada_ && !unloaded_) {
        activada_ = true;
        Form_Activate();
    }
    return QWidget::event(e);
}

bool Frm_Principal::eventFilter(QObject* obj, QEvent* e) {
    if (obj == Txt_Buscar) {
        // Enter moves on like Tab (EnterMueve); leaving the box runs the search.
        if (e->type() == QEvent::FocusOut) {
            const auto razon = static_cast<QFocusEvent*>(e)->reason();
            // Losing the focus because the window was deactivated or a popup opened does not
            // search again. Any other departure, Tab or Enter included, reloads the grid.
            if (razon != Qt::ActiveWindowFocusReason && razon != Qt::PopupFocusReason) {
                try {
                    CargarGrilla();
                } catch (const std::exception& e) {
                    mensajeFalla(kErrorLectura, e);
                }
            }
        }
    }
    return QWidget::eventFilter(obj, e);
}

void Frm_Principal::closeEvent(QCloseEvent* e) {
    // unloaded_ makes the clean-up run once, even though Salir_Click closes the window and then
    // quits the application.
    if (!unloaded_) {
        unloaded_ = true;
        // Closing the window ends the program: a copy still being written is given up.
        DetenerCopiaAutomatica();
        Timer1->stop();
        if (separadorCambiado_) CambiarSeparadorFecha(SeparadorFechaOriginal);
    }
    e->accept();
}

void Frm_Principal::Timer1_Timer() {
    // The timer stops itself once the window is hidden, and runs again only when Form_Activate
    // starts it.
    if (!isVisible()) {
        Timer1->stop();
        return;
    }
    for (QLabel* ojo : Pict_Ojos) ojo->setVisible(!ojo->isVisible());
}

void Frm_Principal::trasDialogo() {
    Form_Activate();
}

// The grid is reloaded whether the dialog saved or was cancelled, so a new taxpayer shows up right
// away. A reload failure is shown to the user.
void Frm_Principal::Cmd_Alta_Click() {
    MostrarIdContribuyente(this, 0, 0);
    try {
        CargarGrilla();
    } catch (const std::exception& e) {
        mensajeFalla(kErrorLectura, e);
    }
    trasDialogo();
}

// With no rows, no dialog opens, but the grid is still reloaded. Here a reload failure is only
// logged.
void Frm_Principal::Cmd_ModifContrib_Click() {
    if (Lvlist->cantidadFilas() > 0) {
        MostrarIdContribuyente(this, 1, Lvlist->valor(kId).toInt());
    }
    try {
        CargarGrilla();
    } catch (const std::exception& e) {
        registrarFalla(kErrorLectura, e);
    }
    trasDialogo();
}

void Frm_Principal::Cmd_BajaContrib_Click() {
    if (Lvlist->cantidadFilas() > 0) {
        // On a server, what another desk has open of this taxpayer stays until it is closed (its
        // desk would lose what it typed); held here while the user answers and the delete runs.
        const std::int64_t id = Lvlist->valor(kId).toLongLong();
        std::vector<Tenencia> tenidas;
        // Called twice, before the question and after a "Sí", so that something taken by another
        // desk while the user answered also stops the delete. A non-empty result is the message
        // naming what the other desk holds.
        const auto tenerloTodo = [&] {
            try {
                if (const std::optional<QString> otro =
                        TenerLoDelContribuyente(BaseAbierta(), id, tenidas)) {
                    mensajeError(*otro);
                    return false;
                }
            } catch (const std::exception& e) {
                mensajeFalla(kErrorLectura, e);
                return false;
            }
            return true;
        };
        if (!tenerloTodo()) return;
        const QString nombre =
            TextoParaMostrar(Lvlist->valor(kIdentificacion).trimmed(), kLargoMostrado);
        const QString pregunta = kPreguntaBorrar1 + nombre + QStringLiteral("\r\n") +
                                 kPreguntaBorrar2 + QStringLiteral("\r\n") + kPreguntaBorrar3;
        if (Dialogs::instancia().mensajeConAyuda(
                pregunta, Botones::SiNoPorDefectoNo, Icono::Ninguno, {},
                [] { MostrarAyuda(kContextoAyudaBorrarContribuyente); }) == Respuesta::Si) {
            // A return begun by another desk while the user answered.
            if (!tenerloTodo()) return;
            try {
                // If the id is missing from versiones_, value() yields 0. A version that no longer
                // matches the stored one ends in GuardadoPorOtro.
                BorrarContribuyente(BaseAbierta(), id, versiones_.value(id));
            } catch (const GuardadoPorOtro& e) {
                // The list shows the other desk's data once it is read again below.
                mensajeFalla(
                    OtroUsuarioGuardo(e.ultimo(), QStringLiteral("este contribuyente")) +
                        QStringLiteral(", después de que usted lo vio en la lista. No se ha "
                                       "borrado ningún dato: revise sus datos y, si todavía "
                                       "quiere borrarlo, vuelva a hacerlo."),
                    e);
            } catch (const std::exception& e) {
                mensajeFalla(
                    QStringLiteral(
                        "No se pudo borrar el contribuyente. No se ha borrado ningún dato."),
                    e);
            }
            // Reloaded whether the delete succeeded or failed, so the list shows what the database
            // now holds.
            try {
                CargarGrilla();
            } catch (const std::exception& e) {
                registrarFalla(kErrorLectura, e);
            }
        }
    }
    // Runs on every path, including an empty grid and an answer of "No".
    actualizarBotonesCP01();
}

// A database failure inside a command is told to the user; it never ends the program.
void Frm_Principal::Cmd_Cp01_Click() {
    try {
        // AltaCP01 becomes 0 when the taxpayer already has a CP01 and 1 when it has none, which is
        // how the CP01 command knows whether it is adding a record.
        EstablecerAltaCP01(TieneCP01(BaseAbierta(), IdContribuyente()) ? 0 : 1);
    } catch (const std::exception& e) {
        mensajeFalla(kErrorLectura, e);
        return;
    }
    // CUIT types 30 and above count as a legal entity: 30 or 33 gives true, and 20 or 27 gives
    // false.
    const bool juridica = TipoCuit() >= 30;
    if (comandos().abrirCP01)
        comandos().abrirCP01(this, juridica);
    else
        MostrarEnConstruccion();
    trasDialogo();
    // The CP01 may have been added in the dialog, so IBG001's state is worked out again.
    actualizarSeleccion(false);
}

void Frm_Principal::Cmd_Zup3_Click() {
    bool tiene = false;
    try {
        // Checked again here, since the button's state was set when the row was selected and the
        // database may have changed since.
        tiene = TieneCP01(BaseAbierta(), IdContribuyente());
    } catch (const std::exception& e) {
        mensajeFalla(kErrorLectura, e);
        return;
    }
    if (!tiene) {
        mensajeError(QStringLiteral("Debe cargar un registro"));
        return;
    }
    if (comandos().abrirDeclaraciones)
        comandos().abrirDeclaraciones(this);
    else
        MostrarEnConstruccion();
    trasDialogo();
}

void Frm_Principal::cmdContrasena_Click() {
    MostrarCambioContraseña(this);
    trasDialogo();
}

void Frm_Principal::mnuCopia_Click() {
    HacerCopiaDeSeguridad();
    trasDialogo();
}

void Frm_Principal::mnuSituacion_Click() {
    // Does nothing when no command is registered, even if the menu item is reached while disabled.
    if (!comandos().abrirSituacion) return;
    comandos().abrirSituacion(this);
    trasDialogo();
}

void Frm_Principal::mnuRestaurar_Click() {
    // false means the file was not replaced, so the screen only refreshes its state. When the
    // restored file would not open, no database is left and the program ends.
    if (!RestaurarCopia()) {
        trasDialogo();
        return;
    }
    if (!BaseDatos()) {
        Salir_Click();
        return;
    }
    // Another file: what was selected in the previous one means nothing here.
    Txt_Buscar->clear();
    try {
        CargarGrilla();
    } catch (const std::exception& e) {
        mensajeFalla(kErrorLectura, e);
    }
    trasDialogo();
}

void Frm_Principal::Salir_Click() {
    // close() runs closeEvent's clean-up first; quit() then ends the event loop.
    close();
    QApplication::quit();
}

}  // namespace orve
