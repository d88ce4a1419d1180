/*
 * Implements the activity picker, one modal dialog shared by both forms. mostrar stores the
 * destination grid, loads the whole nomenclature into the list and runs exec until an entry is
 * accepted or the dialog is cancelled. Each change to the search text reloads the list through
 * BuscarNomenclaFilas: a code prefix when the text reads as a number, a description substring
 * otherwise. Accepting checks that the code is not already in the destination grid, appends code
 * and description there and closes. Every database read from the dialog's events goes through a
 * catch that empties the list and shows the failure.
 */
#include "registration/ModifAct.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>

#include "db/BaseDatos.h"
#include "db/Database.h"
#include "domain/Importe.h"
#include "domain/Orden.h"
#include "platform/RegionalSettings.h"
#include "registration/AlmacenCP01.h"
#include "registration/BloqueoTamano.h"
#include "registration/MensajesCP01.h"
#include "shell/Ayuda.h"
#include "widgets/Dialogs.h"
#include "widgets/Fallas.h"
#include "widgets/Grilla.h"
#include "widgets/Pantalla.h"
#include "widgets/TablaSoloLectura.h"

namespace orve {

namespace {

// The picker's rows {code, description, rate}, rates with the user's decimal separator.
QList<QStringList> filasDe(const std::vector<cp01::ActividadNomencla>& actividades) {
    // Rates are written with two decimals and the user's regional separator. A missing description
    // or rate leaves its cell empty.
    const QChar decimal = RegionalSettings::instance().decimalSeparator();
    QList<QStringList> filas;
    filas.reserve(qsizetype(actividades.size()));
    for (const cp01::ActividadNomencla& a : actividades)
        filas << QStringList{a.codigo, a.actividad.value_or(QString()),
                             a.alicuota ? a.alicuota->texto(2, decimal) : QString()};
    return filas;
}

}  // namespace

// Exceptions from cp01::LeerNomencla pass through to the caller; in ModifAct that caller is always
// inside a catch.
QList<QStringList> CargarNomenclaFilas(Database& db) {
    return filasDe(cp01::LeerNomencla(db));
}

QList<QStringList> BuscarNomenclaFilas(Database& db, const QString& texto) {
    // The typed text is matched literally: the pattern's own wildcards are only the ones added
    // here.
    const QString literal = escapeLike(texto);
    // The whole nomenclature is read and filtered in memory. Matching entries are moved out of
    // todas, which is not read again.
    std::vector<cp01::ActividadNomencla> todas = cp01::LeerNomencla(db);
    std::vector<cp01::ActividadNomencla> halladas;
    // Numeric text is matched as a code prefix, so typing 45 keeps every code that starts with 45.
    if (LeeComoNumero(texto)) {
        const QString patron = literal + QLatin1Char('*');
        for (cp01::ActividadNomencla& a : todas)
            if (likeJet(a.codigo, patron)) halladas.push_back(std::move(a));
        return filasDe(halladas);  // already by code
    }
    // Other text may match anywhere inside a description, and entries with no description are
    // skipped.
    const QString patron = QLatin1Char('*') + literal + QLatin1Char('*');
    for (cp01::ActividadNomencla& a : todas)
        if (a.actividad && likeJet(*a.actividad, patron)) halladas.push_back(std::move(a));
    // Descriptions sort as the user reads them: letter case and accents do not scatter them.
    std::stable_sort(halladas.begin(), halladas.end(), [](const auto& a, const auto& b) {
        return compararTextos(*a.actividad, *b.actividad) < 0;
    });
    return filasDe(halladas);
}

bool LeeComoNumero(const QString& texto) {
    // Accepts an optional sign, digits with an optional ',' or '.' fraction, an optional exponent
    // and surrounding blanks. "12", " -3,5 ", ".5" and "1e3" read as numbers; "12a" and an empty
    // text do not. The static pattern is compiled once.
    static const QRegularExpression numero(
        QStringLiteral("^\\s*[+-]?(\\d+([.,]\\d*)?|[.,]\\d+)([eE][+-]?\\d+)?\\s*$"));
    return numero.match(texto).hasMatch();
}

bool ExisteActividad(const QString& codigo, Grilla& grilla) {
    // Walks the grid's own current row from the first onward, reading column 0 at each step. The
    // current row is left where the search stopped.
    grilla.primeraFila();
    const int n = grilla.cantidadFilas();
    for (int i = 0; i < n; ++i) {
        if (grilla.valor(0) == codigo) return true;
        grilla.siguienteFila();
    }
    return false;
}

// ---------------------------------------------------------------------------------------------

ModifAct& ModifAct::instancia() {
    // Created on first use and kept for the whole run, like every form of the program.
    static ModifAct* instancia = new ModifAct;
    return *instancia;
}

ModifAct::ModifAct(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ModifAct"));
    setWindowTitle(cp01::rotulos::Actividades);
    setModal(true);
    setSizeGripEnabled(false);
    // Fixed-size hint, and a title bar with only a close button.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    construir();
    conectar();

    // As wide as the list's columns where the screen allows it; on a narrower screen the list
    // scrolls sideways inside the dialog.
    const int ancho = sizeHint().width() +
                      std::max(0, Lvlist_->anchoParaColumnas() - Lvlist_->sizeHint().width());
    AjustarAPantalla(this, QSize(ancho, 480));
    MantenerEnPantalla(this);
    // The fitted size is recorded here. aplicarBloqueoTamano does nothing while AnchoInicial is
    // not positive, so resizes during construction are ignored.
    AnchoInicial = width();
    AltoInicial = height();
    bloquearTamano_ = HayLineaDeComandos();
}

void ModifAct::construir() {
    Frame1_ = new QGroupBox(this);
    Frame1_->setObjectName(QStringLiteral("Frame1"));
    Label1_ = new QLabel(cp01::rotulos::BuscarActividad, Frame1_);
    Label1_->setObjectName(QStringLiteral("Label1"));
    MiActividad_ = new QLineEdit(Frame1_);
    MiActividad_->setObjectName(QStringLiteral("MiActividad"));
    Label1_->setBuddy(MiActividad_);

    Lvlist_ = new Grilla(Frame1_);
    Lvlist_->setObjectName(QStringLiteral("Lvlist"));
    Lvlist_->setColumnas({{.titulo = cp01::rotulos::Codigo, .ancho = 1508},
                          {.titulo = cp01::rotulos::Actividad, .ancho = 10054},
                          {.titulo = cp01::rotulos::Alicuota, .ancho = 3200}});
    // Locked so no cell can be edited. Whole-row selection makes filaActual the entry being
    // picked.
    Lvlist_->setBloqueada(true);
    Lvlist_->setSeleccionPorFila(true);
    // A list to read and pick from: the arrows move in it, Tab goes on to the buttons.
    PrepararTablaSoloLectura(Lvlist_);

    auto boton = [this](const char* nombre, const QString& texto, const QString& ayuda) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(QString::fromLatin1(nombre));
        b->setToolTip(ayuda);
        // Enter belongs to the search box and the list; no button is pressed by it.
        b->setAutoDefault(false);
        b->setDefault(false);
        return b;
    };
    Command1_ = boton("Command1", cp01::rotulos::Aceptar, cp01::rotulos::AceptarLeyenda);
    Command2_ = boton("Command2", cp01::rotulos::Cancelar, cp01::rotulos::CancelarLeyenda);
    Command9_ = boton("Command9", cp01::rotulos::CargarTodas, cp01::rotulos::CargarTodasLeyenda);
    comHelp_ =
        boton("Com_Help_0", cp01::rotulos::AyudaModifAct, cp01::rotulos::AyudaModifActLeyenda);

    auto* marco = new QVBoxLayout(Frame1_);
    marco->addWidget(Label1_);
    marco->addWidget(MiActividad_);
    marco->addWidget(Lvlist_, 1);
    auto* botones = new QHBoxLayout;
    botones->addWidget(Command1_);
    botones->addWidget(Command2_);
    botones->addWidget(Command9_);
    botones->addStretch(1);
    botones->addWidget(comHelp_);
    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(Frame1_, 1);
    raiz->addLayout(botones);
}

void ModifAct::conectar() {
    connect(Command1_, &QPushButton::clicked, this, &ModifAct::Command1_Click);
    connect(Command2_, &QPushButton::clicked, this, &ModifAct::Command2_Click);
    connect(Command9_, &QPushButton::clicked, this, &ModifAct::Command9_Click);
    connect(comHelp_, &QPushButton::clicked, this, [this] { Com_Help_Click(0); });
    // Each change of the search text runs a new search against the database.
    connect(MiActividad_, &QLineEdit::textChanged, this, &ModifAct::MiActividad_Change);
    // Enter in the search box and a double click in the list both accept, as the Aceptar button
    // does.
    connect(MiActividad_, &QLineEdit::returnPressed, this, &ModifAct::Command1_Click);
    connect(Lvlist_, &Grilla::dobleClic, this, &ModifAct::Command1_Click);
}

int ModifAct::mostrar(Grilla* destino) {
    destino_ = destino;
    {
        // Clearing the box would fire textChanged and start a search. The blocker suppresses it,
        // and CargarNomencla then loads the full list.
        const QSignalBlocker sinBusqueda(MiActividad_);
        MiActividad_->clear();
    }
    CargarNomencla();
    // Kept above the calling form without becoming its child: the instance outlives the form.
    create();
    if (destino && windowHandle() && destino->window()->windowHandle())
        windowHandle()->setTransientParent(destino->window()->windowHandle());
    MiActividad_->setFocus(Qt::OtherFocusReason);
    const int resultado = exec();
    // Cleared once exec returns, so an accept outside mostrar finds no destination and adds
    // nothing.
    destino_ = nullptr;
    return resultado;
}

// Selecting the first entry lets Enter right after a search pick the top match.
void ModifAct::llenar(const QList<QStringList>& filas) {
    Lvlist_->quitarTodas();
    Lvlist_->agregarFilas(filas);
    Lvlist_->primeraFila();
}

void ModifAct::CargarNomencla() {
    try {
        llenar(CargarNomenclaFilas(BaseAbierta()));
    } catch (const std::exception& e) {
        nomenclaIlegible(e);
    }
}

void ModifAct::MiActividad_Change() {
    try {
        llenar(BuscarNomenclaFilas(BaseAbierta(), MiActividad_->text()));
    } catch (const std::exception& e) {
        nomenclaIlegible(e);
    }
}

void ModifAct::nomenclaIlegible(const std::exception& e) {
    // These run from the dialog's own events: a database fault is told, never let loose.
    Lvlist_->quitarTodas();
    mensajeFalla(cp01::msg::NomenclaIlegible, e);
}

void ModifAct::Command1_Click() {
    // With an empty list, accepting does nothing. A current row whose code is empty asks the user
    // to pick an entry.
    if (Lvlist_->cantidadFilas() == 0) return;
    const int fila = Lvlist_->filaActual();
    const QString codigo = Lvlist_->valor(fila, 0);
    if (codigo.isEmpty()) {
        Dialogs::instancia().mensaje(cp01::msg::SeleccioneActividad);
        return;
    }
    if (!destino_) return;
    if (ExisteActividad(codigo, *destino_)) {
        mensajeError(cp01::msg::ActividadExiste);
        return;
    }
    // Only code and description are passed; the new row's other cells are left to the grid.
    destino_->agregarFila({codigo, Lvlist_->valor(fila, 1)});
    // accept ends exec with QDialog::Accepted, which mostrar returns to its caller.
    accept();
}

void ModifAct::Command2_Click() {
    reject();
}

void ModifAct::Command9_Click() {
    // Reloads the full list while the search box keeps whatever was typed.
    CargarNomencla();
}

void ModifAct::Com_Help_Click(int index) {
    Q_UNUSED(index);
    MostrarAyuda(kContextoAyuda);
}

void ModifAct::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // After Qt's own handling, every resize, and every window-state change below, re-applies the
    // size lock.
    aplicarBloqueoTamano();
}

void ModifAct::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) aplicarBloqueoTamano();
}

void ModifAct::aplicarBloqueoTamano() {
    if (bloquearTamano_ && AnchoInicial > 0) AplicarBloqueoTamano(this, tamanoInicial());
}

}  // namespace orve
