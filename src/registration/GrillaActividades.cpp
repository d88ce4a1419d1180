/*
 * Runs the activities grid of both CP01 forms. The constructor names the widgets it is handed,
 * sets the six columns and connects the grid's column-update and key signals and the two buttons.
 * Each cell edit is copied into an EdicionActividad and judged by the widget-free
 * ReglasCeldaActividad; mostrarResultado shows the verdict and turns it into the grid's cancel
 * flag. The same verdict is kept in ultimaRechazada_ so the Enter handler can tell whether its
 * move was refused. Rows enter only through the ModifAct picker or ponerFilas, and leave through
 * filas(), which normalizes date cells the way the cell rules do.
 */
#include "registration/GrillaActividades.h"

#include <QPushButton>

#include "domain/Fecha.h"
#include "platform/Clock.h"
#include "registration/MensajesCP01.h"
#include "registration/ModifAct.h"
#include "widgets/Aviso.h"
#include "widgets/Grilla.h"
#include "widgets/MaskedEdit.h"

namespace orve {

using namespace actividades;

namespace {

// Both date columns use this mask, so an untouched cell in either shows only placeholders and
// separators.
const QString kMascaraFecha = QStringLiteral("99/99/9999");

// The start of activities box counts as empty while it shows only its placeholders.
bool FechaIniVacia(const QString& texto) {
    return NormalizarFechaCelda(texto).isEmpty();
}

}  // namespace

// Returns the text unchanged as soon as one character is not '_', '/' or whitespace. A partly
// typed "12/__/____" is therefore kept, and later refused as invalid; only a cell of placeholders,
// separators or blanks becomes an empty string.
QString NormalizarFechaCelda(const QString& texto) {
    for (QChar c : texto)
        if (c != QLatin1Char('_') && c != QLatin1Char('/') && !c.isSpace()) return texto;
    return {};
}

Resultado ReglasCeldaActividad(const EdicionActividad& e) {
    Resultado r;
    // Each refusal both queues an error and sets volver, so one edit can collect several messages.
    // For example, an unreadable start date on a row with no end date, while the form's start box
    // is empty, yields FechaInvalida and then CargarFechaIni.
    auto rechazar = [&r](const QString& mensaje) {
        r.avisos.push_back(Error(mensaje));
        r.volver = true;
    };
    const int col = e.columna;

    // A typed date must be a real calendar day (month 13, placeholders, a partly typed one...).
    if (col == kFechaInicio || col == kFechaCese) {
        const QString& v = col == kFechaInicio ? e.fechaInicio : e.fechaCese;
        if (!v.isEmpty() && !Fecha::leerDDMMAAAA(v)) rechazar(cp01::msg::FechaInvalida);
    }

    // From here on a date that cannot be read ends the rules without a word.
    const auto inicio = Fecha::leerDDMMAAAA(e.fechaInicio);
    // The order check runs when the end date is edited, or when the start is edited on a row that
    // already has an end date. Equal start and end give daysTo 0 and are refused, so the end must
    // be at least one day later.
    if (col == kFechaCese || (col == kFechaInicio && !e.fechaCese.isEmpty())) {
        const auto cese = Fecha::leerDDMMAAAA(e.fechaCese);
        // Emptying the end date reaches here with no end date and no message, so the edit is
        // accepted. An unreadable date also stops here; its FechaInvalida, if due, is already
        // queued.
        if (!inicio || !cese) return r;
        if (inicio->daysTo(*cese) <= 0) rechazar(cp01::msg::InicioMenorCese);
    }

    if (col == kFechaInicio) {
        // Start dates are compared with the form's start of activities, so that box must be filled
        // first. The foco hint sends the user there, and no later rule runs.
        if (FechaIniVacia(e.fechaIniActividades)) {
            rechazar(cp01::msg::CargarFechaIni);
            r.foco = QStringLiteral("txtFechaIni");
            return r;
        }
        const auto fechaIni = Fecha::leerDDMMAAAA(e.fechaIniActividades);
        if (!inicio || !fechaIni) return r;
        // An earlier start than the form's is refused, but the rules go on to the next check. A
        // start kDiasMaximosDesdeHoy days after hoy passes, while one day more is refused.
        if (*inicio < *fechaIni) rechazar(cp01::msg::InicioMayorFechaIni);
        if (e.hoy.daysTo(*inicio) > kDiasMaximosDesdeHoy) {
            rechazar(cp01::msg::Fecha60Dias);
            return r;
        }
    }

    // Units accept an empty cell or a whole number from 0 to kUnidadesMaximas. "-3", "12.5" or
    // "100001" refuse the value without any message, since no aviso is added.
    if (col == kUnidades) {
        const QString t = e.unidades.trimmed();
        if (!t.isEmpty()) {
            bool ok = false;
            const qint64 n = t.toLongLong(&ok);
            if (!ok || n < 0 || n > kUnidadesMaximas) r.volver = true;
        }
    }
    return r;
}

// With 3 rows, Enter on (0, kFechaCese) gives column kExento, so the walk goes to (1,
// kDenominacion). On the last row, (2, kFechaCese) stays on row 2 at kDenominacion. From
// kActividad, Enter lands on kDenominacion of the same row.
Celda SiguienteCeldaEnter(Celda actual, int cantidadFilas) {
    Celda c{actual.fila, actual.columna + 1};
    // "Exento" is reached only with the mouse: past "Fecha Cese" (or from "Exento") the walk
    // goes on at the next row's description.
    if (c.columna >= kExento) {
        if (actual.fila < cantidadFilas - 1) ++c.fila;
        c.columna = kDenominacion;
    }
    return c;
}

Resultado ValidarFilasActividades(const std::vector<FilaActividad>& filas) {
    // Rows are checked in order, and the first bad one is reported with its index, so a missing
    // date on one row hides the errors of every later row.
    for (int i = 0; i < int(filas.size()); ++i) {
        const QString inicio = NormalizarFechaCelda(filas[i].fechaInicio);
        if (inicio.isEmpty())
            return Rechazo(Error(cp01::msg::FaltaFechaInicioActividad), kSinSolapa, {}, i);
        if (!Fecha::leerDDMMAAAA(inicio))
            return Rechazo(Error(cp01::msg::FechaInvalida), kSinSolapa, {}, i);
    }
    // Reached only with no rows at all, because any row would have been checked above.
    if (filas.empty()) return Rechazo(Error(cp01::msg::FaltanActividades));
    return Aprobado();
}

// ---------------------------------------------------------------------------------------------

GrillaActividades::GrillaActividades(Grilla* SSDBGrid1, QPushButton* cmdAgreAct,
                                     QPushButton* cmdBorrAct, MaskedEdit* txtFechaIni,
                                     short formOrigen, QObject* parent)
    : QObject(parent), grilla_(SSDBGrid1), txtFechaIni_(txtFechaIni), formOrigen_(formOrigen) {
    grilla_->setObjectName(QStringLiteral("SSDBGrid1"));
    cmdAgreAct->setObjectName(QStringLiteral("cmdAgreAct"));
    cmdAgreAct->setText(cp01::rotulos::AgregarActividad);
    cmdBorrAct->setObjectName(QStringLiteral("cmdBorrAct"));
    cmdBorrAct->setText(cp01::rotulos::BorrarActividad);

    // The column order must match the Columna enum: filas(), ponerFilas and the cell rules all
    // address cells by those indices. The code and description columns are locked, since the
    // picker fills them.
    grilla_->setColumnas({
        {.titulo = cp01::rotulos::Actividad,
         .bloqueada = true,
         .ancho = formOrigen == kFisica ? 2090 : 1429},
        {.titulo = cp01::rotulos::Denominacion, .bloqueada = true, .ancho = 4524},
        {.titulo = cp01::rotulos::Unidades, .tipo = TipoDato::Entero, .ancho = 1482},
        {.titulo = cp01::rotulos::FechaInicio, .mascara = kMascaraFecha, .ancho = 1773},
        {.titulo = cp01::rotulos::FechaCese, .mascara = kMascaraFecha, .ancho = 1746},
        {.titulo = cp01::rotulos::Exento,
         .tipo = TipoDato::Booleano,
         .casilla = true,
         .ancho = 1429},
    });

    connect(grilla_, &Grilla::antesDeActualizarColumna, this,
            &GrillaActividades::SSDBGrid1_BeforeColUpdate);
    connect(grilla_, &Grilla::teclaPresionada, this, &GrillaActividades::SSDBGrid1_KeyPress);
    connect(cmdAgreAct, &QPushButton::clicked, this, &GrillaActividades::cmdAgreAct_Click);
    connect(cmdBorrAct, &QPushButton::clicked, this, &GrillaActividades::cmdBorrAct_Click);
}

void GrillaActividades::CargarActividades(Database& db, const QString& cuit) {
    ponerFilas(LeerActividades(db, cuit));
}

void GrillaActividades::ponerFilas(const std::vector<FilaActividad>& filas) {
    grilla_->quitarTodas();
    for (const FilaActividad& f : filas) {
        // Exento is held as the text "1" or "0", and filas() reads it back as true only for "1".
        grilla_->agregarFila({f.codigo, f.denominacion, f.unidades, f.fechaInicio, f.fechaCese,
                              f.exento ? QStringLiteral("1") : QStringLiteral("0")});
    }
}

void GrillaActividades::GuardarActividades(Database& db, const QString& cuit) const {
    EscribirActividades(db, cuit, filas());
}

// Units are trimmed and date cells normalized, so a date cell left as bare mask saves as an empty
// string rather than as placeholders.
std::vector<FilaActividad> GrillaActividades::filas() const {
    std::vector<FilaActividad> filas;
    const int n = grilla_->cantidadFilas();
    filas.reserve(n);
    for (int i = 0; i < n; ++i) {
        FilaActividad f;
        f.codigo = grilla_->valor(i, kActividad);
        f.denominacion = grilla_->valor(i, kDenominacion);
        f.unidades = grilla_->valor(i, kUnidades).trimmed();
        f.fechaInicio = NormalizarFechaCelda(grilla_->valor(i, kFechaInicio));
        f.fechaCese = NormalizarFechaCelda(grilla_->valor(i, kFechaCese));
        f.exento = grilla_->texto(i, kExento) == QLatin1String("1");
        filas.push_back(std::move(f));
    }
    return filas;
}

void GrillaActividades::cmdAgreAct_Click() {
    // At kMaxFilas rows the button does nothing, and nothing is shown.
    if (grilla_->cantidadFilas() >= kMaxFilas) return;
    // The picker is one shared dialog, so FormOrigen is set before every showing. mostrar then
    // appends the chosen code and description to this grid itself.
    ModifAct& picker = ModifAct::instancia();
    picker.FormOrigen = formOrigen_;
    picker.mostrar(grilla_);
}

void GrillaActividades::cmdBorrAct_Click() {
    // With no current row there is nothing to remove, and nothing to say.
    grilla_->quitarFilaActual();
}

void GrillaActividades::SSDBGrid1_BeforeColUpdate(int columna, const QString& valorAnterior,
                                                  bool& cancelar) {
    Q_UNUSED(valorAnterior);
    // As the header states, the edited cell already holds its new value, so valor() on the current
    // row returns it together with the row's other cells.
    EdicionActividad e;
    e.columna = columna;
    e.unidades = grilla_->valor(kUnidades);
    e.fechaInicio = NormalizarFechaCelda(grilla_->valor(kFechaInicio));
    e.fechaCese = NormalizarFechaCelda(grilla_->valor(kFechaCese));
    e.fechaIniActividades = txtFechaIni_->text();
    e.hoy = Clock::instance().today();

    // mostrarResultado returning false marks a refusal. That becomes the grid's cancel, and is
    // also kept for SSDBGrid1_KeyPress, which reads it right after moving.
    cancelar = !mostrarResultado(ReglasCeldaActividad(e), grilla_->window());
    ultimaRechazada_ = cancelar;
}

void GrillaActividades::SSDBGrid1_KeyPress(int& codigo) {
    const int n = grilla_->cantidadFilas();
    const int fila = grilla_->filaActual();
    const bool enFila = fila >= 0 && fila < n;

    if (codigo == '\r' && enFila) {
        const Celda origen{fila, grilla_->columnaActual()};
        const Celda destino = SiguienteCeldaEnter(origen, n);
        // Moving takes the cell being edited; a refused value keeps the user on its cell.
        ultimaRechazada_ = false;
        grilla_->setColumnaActual(destino.columna);
        // On a refusal the column has already changed, so both row and column are put back on the
        // refused cell.
        if (ultimaRechazada_) {
            grilla_->setFilaActual(origen.fila);
            grilla_->setColumnaActual(origen.columna);
        } else {
            grilla_->setFilaActual(destino.fila);
        }
        // The move is Enter's whole effect: it must not also reach the form's Enter handling.
        codigo = 0;
        return;
    }
    // Rows come only from the picker: no key may start one.
    if (!enFila) codigo = 0;
}

}  // namespace orve
