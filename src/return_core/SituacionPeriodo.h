#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "domain/Importe.h"
#include "domain/Periodo.h"

namespace orve {

class Database;

// The period at a glance: every taxpayer who had to file a period and what its latest filed
// return of that period says. Only reads; database failures throw DbError.

// Where a taxpayer stands in the period: its latest filed return is the advance (order 0) or
// the correction of that order; no filed return at all is "not filed".
enum class EstadoPeriodo { NoPresentada, Anticipo, Rectificativa };

// A return a row's figures come from: its order (0 the advance) and its operation.
struct OrigenCifras {
    std::int64_t id = 0;                    // Zup_ID
    std::int64_t orden = 0;                 // Zup_Orden
    std::optional<std::int64_t> operacion;  // Zup_operacion
};

// One taxpayer's row. "Total impuesto" is the latest return that declares (operation other than
// payment only): a payment made after the declaration does not take its tax away. Every other
// figure, the state and the overdue mark are the latest return's own stored values; a payment-only
// return has no balance figures and a declaration-only one no payment figures.
struct FilaSituacion {
    std::int64_t idContribuyente = 0;  // CMD_ID
    std::int64_t idCP01 = 0;           // its registration's CP01_ID
    QString contribuyente;             // CMD_Contribuyente
    QString cuit;                      // CMD_NumRef, trimmed

    EstadoPeriodo estado = EstadoPeriodo::NoPresentada;
    std::int64_t orden = 0;                      // Zup_Orden: the correction's number
    std::optional<std::int64_t> idDeclaracion;   // Zup_ID of the latest; nullopt when not filed
    std::optional<std::int64_t> operacion;       // Zup_operacion (0 DDJJ y pago, 1 DDJJ, 2 pago)
    std::optional<QDate> vencimiento;            // Zup_Fh_Vto
    std::optional<Importe> impuesto;             // Zup_TotalImpuesto of `origenImpuesto`
    std::optional<OrigenCifras> origenImpuesto;  // the latest return that declares, if any
    std::optional<Importe> saldoContribuyente;   // balance tab, "Totales", "A favor Contrib."
    std::optional<Importe> saldoXar;             // balance tab, "Totales", "A favor XAR"
    std::optional<Importe> depositar;            // Zup_Total_Depositar
    std::optional<Importe> interes;              // Zup_Interes
    std::optional<QDate> fechaPago;              // Zup_Fecha_Pago
    // Filed, its due date before today and no payment date recorded.
    bool vencida = false;
};

// The sums of the rows' figures (a missing figure adds nothing) and the counts that matter.
struct TotalesSituacion {
    int filas = 0;
    int noPresentadas = 0;
    int vencidas = 0;
    Importe impuesto;
    Importe saldoContribuyente;
    Importe saldoXar;
    Importe depositar;
    Importe interes;
    bool operator==(const TotalesSituacion&) const = default;
};

struct SituacionDelPeriodo {
    std::vector<FilaSituacion> filas;  // by taxpayer name, then CMD_ID
    TotalesSituacion totales;
};

// The taxpayers with a registration outside the simplified regime (CP01_RegPubCom_CondIVA is
// not "REG. SIMP.") whose start of activities is on or before the period's last day (an empty
// or unreadable start counts as always started), each with its latest filed return of the
// period: highest Zup_Orden, then highest Zup_ID; provisional rows are never returns. A
// taxpayer with several registrations is taken with its first one, as the program's look-ups
// do. `hoy` decides which returns are overdue.
SituacionDelPeriodo SituacionPeriodo(Database& db, Periodo periodo, const QDate& hoy);
// Its statement (?1 the year "yyyy", ?2 the month "mm"), for a look at its query plan.
QString SqlSituacionPeriodo();

Periodo PeriodoAnterior(Periodo periodo);
Periodo PeriodoSiguiente(Periodo periodo);

TotalesSituacion Totalizar(const std::vector<FilaSituacion>& filas);

// "No presentada", "Anticipo" or "Rectificativa N".
QString TextoEstado(const FilaSituacion& fila);

// Which return each figure of the row comes from, one line each ("Total impuesto: Anticipo,
// DDJJ"); empty when the taxpayer filed nothing.
QString TextoOrigenes(const FilaSituacion& fila);

// Which rows a view shows.
enum class FiltroEstado { Todas, NoPresentadas, Anticipos, Rectificativas, Presentadas, Vencidas };
bool PasaFiltro(const FilaSituacion& fila, FiltroEstado filtro);

// The view's columns, in their order: those an accountant reads first (up to the overdue mark)
// ahead of the other figures.
enum class ColumnaSituacion {
    Contribuyente,
    Cuit,
    Estado,
    Vencimiento,
    Impuesto,
    Depositar,
    Vencida,
    SaldoContribuyente,
    SaldoXar,
    Interes,
    FechaPago,
};
inline constexpr int kColumnasSituacion = int(ColumnaSituacion::FechaPago) + 1;
// Column captions.
QString TituloColumna(ColumnaSituacion columna);

// Orders two rows by a column: amounts and dates by value, an empty figure before any value;
// the state as not filed, advance, then corrections by number; texts in dictionary order
// (compararTextos). Returns <0, 0 or >0.
int CompararSituacion(const FilaSituacion& a, const FilaSituacion& b, ColumnaSituacion columna);

// One period's figures for the chart, as a row takes them: the total tax of its latest return
// that declares, the amount to deposit of its latest return (nullopt when not filed or the
// return does not carry them).
struct PuntoSerie {
    Periodo periodo;
    std::optional<Importe> impuesto;
    std::optional<Importe> depositar;
};
// The `cantidad` periods ending at `hasta` (oldest first) of the taxpayer with this CUIT.
std::vector<PuntoSerie> SeriePeriodos(Database& db, const QString& cuit, Periodo hasta,
                                      int cantidad = 24);

// The chart's money axis: from the lowest figure (or zero) to the highest (or zero) in round
// steps, 1, 2 or 5 times a power of ten and a cent at least, at most five steps across the
// figures. Worked out on the exact amounts, so every mark is a round amount.
struct EscalaMontos {
    Importe desde, hasta, paso;
    // The marks from `desde` to `hasta`, one per step.
    std::vector<Importe> marcas() const;
    // Decimals the marks are shown with: none when the step is whole pesos, else two.
    int decimales() const;
};
EscalaMontos EscalaDeMontos(const std::vector<PuntoSerie>& serie);

// A figure as the chart draws it. The chart takes doubles: this is the one place an amount
// becomes one, and nothing is ever read back from the chart as an amount. A missing figure (no
// return filed, or a return that does not carry it) draws no bar, as a zero does.
double ValorParaGrafico(const std::optional<Importe>& i);

// ---- CSV ------------------------------------------------------------------------------------

// A cell of a CSV file: a text, or a number we formatted ourselves (digits, an optional
// leading minus, the decimal separator), which a spreadsheet must read as a number.
struct CeldaCsv {
    QString texto;
    bool numero = false;
};
using FilaCsv = QList<CeldaCsv>;

// A CSV file a spreadsheet opens with the user's regional separators: fields separated by ";"
// when the decimal separator is "," (else ","), UTF-8 with its byte-order mark (so spreadsheets
// do not guess another encoding), CRLF line ends, a field quoted when it holds the separator, a
// quote or a line break. A text cell starting with "=", "+", "-", "@", a tab or a carriage
// return gets a leading apostrophe, so a spreadsheet shows it instead of running it as a
// formula; number cells are written as they are.
QByteArray EscribirCsv(const QList<FilaCsv>& filas, QChar separadorDecimal);

// The view as CSV: the captions, the rows, then the totals row. Amounts with two decimals and
// no grouping, dates "dd/mm/yyyy".
QByteArray CsvSituacion(const std::vector<FilaSituacion>& filas, const TotalesSituacion& totales,
                        QChar separadorDecimal);

}  // namespace orve
