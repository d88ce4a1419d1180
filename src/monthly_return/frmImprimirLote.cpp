/*
 * Prints or saves a batch of stored returns. ImprimirLote takes the ids of the chosen rows, or of
 * the whole period when no row is chosen, and builds a LoteImpresion from them. It then shows
 * frmImprimirLote for the destination, asks for the folder, file or printer, and produces the
 * batch under a cancellable progress window. A final message says how it ended. The dialog only
 * holds the three destination options; the free functions carry the steps in that order, and a
 * cancel at any question returns before production starts.
 */
#include "monthly_return/frmImprimirLote.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <optional>

#include "db/BaseDatos.h"
#include "printing/IBG001.h"
#include "printing/ImprimirDeclaracion.h"
#include "printing/LoteImpresion.h"
#include "printing/ReportRenderer.h"
#include "return_core/Mensajes.h"
#include "widgets/Botones.h"
#include "widgets/Dialogs.h"
#include "widgets/Fallas.h"
#include "widgets/Pantalla.h"

namespace orve {
namespace {

const QString kTitulo = QStringLiteral("Imprimir declaraciones");
// How many of the files to replace the question names; the rest are counted.
constexpr int kNombresEnPregunta = 20;

// Month padded to two digits and year to four, month first: month 3 gives "03/" followed by the
// four-digit year.
QString textoPeriodo(Periodo p) {
    return QStringLiteral("%1/%2")
        .arg(p.mes, 2, 10, QLatin1Char('0'))
        .arg(p.anio, 4, 10, QLatin1Char('0'));
}

// Only exactly one takes the singular; zero reads "0 declaraciones".
QString declaraciones(int n) {
    return n == 1 ? QStringLiteral("1 declaración") : QStringLiteral("%1 declaraciones").arg(n);
}

// The user's consent to replace the files of the folder the batch would write over: one
// question naming them, No by default. True when there are none.
bool reemplazar(const QStringList& existentes) {
    if (existentes.isEmpty()) return true;
    // At most 20 names are listed: with 25 files the question shows the first 20 and then the line
    // "y otros 5".
    QStringList lista = existentes.mid(0, kNombresEnPregunta);
    if (existentes.size() > kNombresEnPregunta)
        lista << QStringLiteral("y otros %1").arg(existentes.size() - kNombresEnPregunta);
    // Singular or plural wording follows the total count, not the length of the shown list.
    const bool uno = existentes.size() == 1;
    const QString texto =
        (uno ? QStringLiteral("Ya existe en la carpeta el archivo:")
             : QStringLiteral("Ya existen en la carpeta los archivos:")) +
        QStringLiteral("\n\n") + lista.join(QLatin1Char('\n')) + QStringLiteral("\n\n") +
        (uno ? QStringLiteral("¿Desea reemplazarlo?") : QStringLiteral("¿Desea reemplazarlos?")) +
        QStringLiteral(" Si responde No, no se graba ningún archivo.");
    // Only an explicit Yes agrees; No is the default button, so Enter declines and nothing is
    // written.
    return Dialogs::instancia().mensaje(texto, Botones::SiNoPorDefectoNo, Icono::Exclamacion) ==
           Respuesta::Si;
}

}  // namespace

// The scope text at the top wraps, since the period or row count can make it long.
frmImprimirLote::frmImprimirLote(const QString& alcance, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmImprimirLote"));
    setWindowTitle(kTitulo);
    setModal(true);

    auto* raiz = new QVBoxLayout(this);
    lblAlcance = new QLabel(alcance, this);
    lblAlcance->setObjectName(QStringLiteral("lblAlcance"));
    lblAlcance->setWordWrap(true);
    raiz->addWidget(lblAlcance);

    auto* grupo = new QGroupBox(QStringLiteral("Destino"), this);
    auto* opciones = new QVBoxLayout(grupo);
    // Every option is created inside the same group box, so the radio buttons exclude each other.
    auto opcion = [this, grupo, opciones](const char* nombre, const QString& texto) {
        auto* o = new QRadioButton(texto, grupo);
        o->setObjectName(QString::fromLatin1(nombre));
        opciones->addWidget(o);
        return o;
    };
    optCarpeta =
        opcion("optCarpeta", QStringLiteral("Un archivo &PDF por declaración, en una carpeta"));
    optArchivo = opcion("optArchivo", QStringLiteral("&Un solo archivo PDF con todas"));
    optImpresora = opcion("optImpresora", QStringLiteral("&Imprimirlas en una impresora"));
    // Folder is checked at start, and it is also what destino() falls back to.
    optCarpeta->setChecked(true);
    raiz->addWidget(grupo);

    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    cmdAceptar = BotonEnFila(botones, this, "cmdAceptar", QStringLiteral("&Aceptar"));
    cmdCancelar = BotonEnFila(botones, this, "cmdCancelar", QStringLiteral("&Cancelar"));
    raiz->addLayout(botones);
    // Enter on a button presses that button; anywhere else it accepts. Esc cancels.
    cmdAceptar->setDefault(true);
    connect(cmdAceptar, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCancelar, &QPushButton::clicked, this, &QDialog::reject);
    MantenerEnPantalla(this);
}

// Only File and Printer are tested; any other state reads as Folder.
frmImprimirLote::Destino frmImprimirLote::destino() const {
    if (optArchivo->isChecked()) return Destino::Archivo;
    if (optImpresora->isChecked()) return Destino::Impresora;
    return Destino::Carpeta;
}

namespace {

// Where the batch goes: the destination the user chose and the folder or file named for it.
struct SalidaLote {
    frmImprimirLote::Destino destino;
    QString carpeta;
    QString archivo;
};

// The returns of the batch: those of the chosen rows, or all of the period when none is chosen.
std::vector<std::int64_t> idsDelLote(Periodo periodo, const std::vector<FilaSituacion>& elegidas) {
    // With no chosen rows the open database supplies the period's returns; otherwise rows without
    // a return id are skipped, so 3 chosen rows with one lacking an id give 2 ids.
    if (elegidas.empty()) return DeclaracionesDelPeriodo(BaseAbierta(), periodo);
    std::vector<std::int64_t> ids;
    for (const FilaSituacion& f : elegidas)
        if (f.idDeclaracion) ids.push_back(*f.idDeclaracion);
    return ids;
}

QString textoAlcance(Periodo periodo, bool sinElegidas, int n) {
    return sinElegidas
               ? QStringLiteral(
                     "No hay filas elegidas: se imprimirán todas las declaraciones "
                     "guardadas del período %1 (%2).")
                     .arg(textoPeriodo(periodo), declaraciones(n))
               : QStringLiteral("Se imprimirán las declaraciones de las filas elegidas (%1).")
                     .arg(declaraciones(n));
}

// The file of a batch sent to one PDF, with its replacement agreed. False when the user
// cancels.
bool elegirArchivo(Periodo periodo, QString& archivo) {
    // The suggested name puts year before month, both zero-padded, so files sort by period.
    const std::optional<QString> a =
        Dialogs::instancia().guardarArchivo(QStringLiteral("Archivo PDF"), IBG001::kFiltroPDF,
                                            QStringLiteral("declaraciones-%1%2.pdf")
                                                .arg(periodo.anio, 4, 10, QLatin1Char('0'))
                                                .arg(periodo.mes, 2, 10, QLatin1Char('0')));
    // A closed dialog (no value) and an empty name both count as a cancel.
    if (!a || a->isEmpty()) return false;
    archivo = *a;
    // The file dialog asked about the name it gave; not about the extension added here.
    if (!archivo.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) {
        archivo += QLatin1String(".pdf");
        // Only a name that just got ".pdf" appended is checked here; if that file exists and the
        // user refuses, the whole choice is cancelled.
        if (QFileInfo(archivo).exists() && !reemplazar({QFileInfo(archivo).fileName()}))
            return false;
    }
    return true;
}

// Asks for the folder, the file or the printer of the chosen destination. False when the user
// cancels on the way.
bool elegirSalida(QWidget* parent, Periodo periodo, const LoteImpresion& lote, SalidaLote& salida,
                  QPrinter& impresora) {
    switch (salida.destino) {
        case frmImprimirLote::Destino::Carpeta: {
            const std::optional<QString> c =
                Dialogs::instancia().elegirCarpeta(QStringLiteral("Carpeta para los archivos PDF"));
            // No folder or an empty path cancels.
            if (!c || c->isEmpty()) return false;
            salida.carpeta = *c;
            // The lot names which of its files already exist in the folder; refusing their
            // replacement cancels with nothing written.
            return reemplazar(lote.existentes(salida.carpeta));
        }
        case frmImprimirLote::Destino::Archivo:
            return elegirArchivo(periodo, salida.archivo);
        case frmImprimirLote::Destino::Impresora: {
            // The printer path asks a yes/no notice first, then prepares the printer before the
            // print dialog; the batch goes only if that dialog is accepted.
            if (!preguntaSiNo(kAvisoImpresora)) return false;
            LoteImpresion::PrepararImpresora(impresora);
            QPrintDialog dialogo(&impresora, parent);
            return dialogo.exec() == QDialog::Accepted;
        }
    }
    // Reached only by a destination value outside the three cases; it counts as a cancel.
    return false;
}

// Writes or prints the batch under a progress window whose button cancels it.
ResultadoLote producirLote(QWidget* parent, LoteImpresion& lote, const SalidaLote& salida,
                           QPrinter& impresora, int n) {
    const bool imprime = salida.destino == frmImprimirLote::Destino::Impresora;
    // Window modal: while events are let through for its button, nothing else of the
    // overview can be used.
    QProgressDialog progreso(QString(), QStringLiteral("Cancelar"), 0, n, parent);
    progreso.setObjectName(QStringLiteral("prgLote"));
    progreso.setWindowTitle(kTitulo);
    progreso.setWindowModality(Qt::WindowModal);
    // Without these two the window would close or reset itself when the value reaches n; it is
    // closed explicitly after the lot returns. Zero minimum duration shows it at once.
    progreso.setAutoClose(false);
    progreso.setAutoReset(false);
    progreso.setMinimumDuration(0);
    // The lot calls this with the count already done; the label shows the next one, so hechas 0 of
    // 5 reads "1 de 5". processEvents lets the Cancel click register, and returning false tells
    // the lot to stop.
    lote.setAvance([&](int hechas) {
        progreso.setLabelText((imprime ? QStringLiteral("Imprimiendo la declaración %1 de %2...")
                                       : QStringLiteral("Grabando la declaración %1 de %2..."))
                                  .arg(hechas + 1)
                                  .arg(n));
        progreso.setValue(hechas);
        QCoreApplication::processEvents();
        return !progreso.wasCanceled();
    });
    ResultadoLote r;
    switch (salida.destino) {
        case frmImprimirLote::Destino::Carpeta:
            // Exactly one of the lot's three outputs runs, chosen by the same destination the
            // questions used.
            r = lote.aCarpeta(salida.carpeta);
            break;
        case frmImprimirLote::Destino::Archivo:
            r = lote.aArchivo(salida.archivo);
            break;
        case frmImprimirLote::Destino::Impresora:
            r = lote.aImpresora(impresora);
            break;
    }
    progreso.close();
    return r;
}

// What the batch did, completed or cancelled, for the closing message.
QString textoFinLote(const SalidaLote& salida, const ResultadoLote& r, int n) {
    // Only Completo counts as complete; a failed batch never gets here, so the other texts
    // describe a cancel.
    const bool completo = r.fin == FinLote::Completo;
    switch (salida.destino) {
        case frmImprimirLote::Destino::Carpeta:
            // A cancelled folder batch reports how many files were written before it stopped, e.g.
            // "2 de 5".
            return completo ? QStringLiteral("Archivos PDF grabados en la carpeta %1: %2.")
                                  .arg(QDir::toNativeSeparators(salida.carpeta))
                                  .arg(r.hechas)
                            : QStringLiteral("Se canceló: quedaron grabados %1 de %2 archivos.")
                                  .arg(r.hechas)
                                  .arg(n);
        case frmImprimirLote::Destino::Archivo:
            return completo ? QStringLiteral("Se grabó el archivo %1 con %2.")
                                  .arg(QDir::toNativeSeparators(salida.archivo), declaraciones(n))
                            : QStringLiteral("Se canceló: no se grabó el archivo.");
        case frmImprimirLote::Destino::Impresora:
            return completo ? QStringLiteral("Declaraciones enviadas a la impresora: %1.").arg(n)
                            : QStringLiteral("Se canceló la impresión.");
    }
    return QString();
}

}  // namespace

void ImprimirLote(QWidget* parent, Periodo periodo, const std::vector<FilaSituacion>& elegidas) {
    // Held in an optional so the lot can be built inside the try; a read failure shows the read
    // error and stops before any dialog.
    std::optional<LoteImpresion> lote;
    try {
        lote.emplace(BaseAbierta(), idsDelLote(periodo, elegidas));
    } catch (const std::exception& e) {
        mensajeFalla(ibg001::msg::ErrorLectura, e);
        return;
    }
    const int n = lote->cantidad();
    // The count comes from the lot, not the ids; the message depends on whether rows were chosen.
    if (n == 0) {
        Dialogs::instancia().mensaje(
            elegidas.empty()
                ? QStringLiteral("No hay declaraciones guardadas del período %1.")
                      .arg(textoPeriodo(periodo))
                : QStringLiteral("Las filas elegidas no tienen declaraciones presentadas."),
            Botones::Aceptar, Icono::Informacion);
        return;
    }

    // The dialog shows the scope with the count just read.
    frmImprimirLote eleccion(textoAlcance(periodo, elegidas.empty(), n), parent);
    if (eleccion.exec() != QDialog::Accepted) return;
    SalidaLote salida{eleccion.destino(), {}, {}};
    // Created even when the batch goes to files, because elegirSalida and producirLote take it by
    // reference.
    QPrinter impresora(QPrinter::HighResolution);
    if (!elegirSalida(parent, periodo, *lote, salida, impresora)) return;
    // Missing fonts only warn; the batch still goes ahead.
    if (!ReportRenderer::prepareFonts())
        Dialogs::instancia().mensaje(kAvisoSinFuente, Botones::Aceptar, Icono::Exclamacion);

    const ResultadoLote r = producirLote(parent, *lote, salida, impresora, n);
    // A failure shows its error instead of the closing summary.
    if (r.fin == FinLote::Fallido) {
        mensajeError(r.error);
        return;
    }
    Dialogs::instancia().mensaje(textoFinLote(salida, r, n), Botones::Aceptar, Icono::Informacion);
}

}  // namespace orve
