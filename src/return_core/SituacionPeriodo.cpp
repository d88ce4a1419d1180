/*
 * Lists every taxpayer's standing in a period from a single statement: each taxpayer's first
 * registration, joined to its latest return of the period (alias z) and to its latest return that
 * declares (alias d). SituacionPeriodo runs it with the year and month bound as ?1 and ?2, drops
 * taxpayers not yet started, and reads each row through leerDeclaracion into a FilaSituacion. It
 * then sorts the rows by name and totals them. SeriePeriodos reuses the same column list and
 * joins, rebinding one statement per period, and EscalaDeMontos turns those points into a chart
 * axis. CsvSituacion lays the rows out in ColumnaSituacion order for EscribirCsv.
 */
#include "return_core/SituacionPeriodo.h"

#include <QStringList>
#include <algorithm>

#include "db/Columnas.h"
#include "db/Database.h"
#include "domain/Fecha.h"
#include "domain/Orden.h"
#include "return_core/CodigosFormulario.h"
#include "return_core/Descriptores.h"
#include "return_core/Mensajes.h"
#include "return_core/Saldo.h"

namespace orve {

namespace {

QString n(const char* nombre) {
    return nombreSql(nombre);
}

// Year and month are bound as fixed-width text, e.g. {2024, 3} gives "2024" and "03".
QString textoAnio(Periodo p) {
    return QStringLiteral("%1").arg(p.anio, 4, 10, QLatin1Char('0'));
}
QString textoMes(Periodo p) {
    return QStringLiteral("%1").arg(p.mes, 2, 10, QLatin1Char('0'));
}

// The latest filed return of a CUIT's period: one seek on Form_Zup3_PorPeriodo_idx (year,
// month, CUIT), whose entries of one period lie together, and a sort of that period's few rows.
// `cuit` is the SQL expression of the CUIT; ?1 and ?2 are the year and month texts. With
// `declara`, the latest that declares (any operation but payment only).
QString ultimaDelPeriodo(const QString& cuit, bool declara = false) {
    // The filter is placed at %9 and is empty unless `declara`. COALESCE treats a NULL provisional
    // flag as not provisional and a NULL operation as declaring. Ties on Zup_Orden go to the
    // highest Zup_ID.
    return QStringLiteral(
               "(SELECT u.%1 FROM %2 u WHERE u.%3 = %4 AND u.%5 = ?1 AND u.%6 = ?2 "
               "AND COALESCE(u.%7, 0) <> 1%9 ORDER BY u.%8 DESC, u.%1 DESC LIMIT 1)")
        .arg(n(col::Zup_ID), n(tabla::Form_Zup3), n(col::Zup_CUIT), cuit, n(col::Zup_Anio),
             n(col::Zup_Mes), n(col::Zup_Provisional), n(col::Zup_Orden),
             declara ? QStringLiteral(" AND COALESCE(u.%1, -1) <> %2")
                           .arg(n(col::Zup_operacion))
                           .arg(int(ibg001::kPago))
                     : QString());
}

// The latest return of the period joined as `alias`. Besides its id, the join names the period
// and CUIT the return has: a server then joins through the period's few rows (or their index)
// instead of hashing every return of the table by its id.
QString juntarUltima(const QString& alias, const QString& cuit, bool declara) {
    // A LEFT JOIN, so a taxpayer with no return still yields a row, with NULLs in this alias;
    // leerDeclaracion tests for that.
    return QStringLiteral(
               "LEFT JOIN %1 %2 ON %2.%3 = %4 AND %2.%5 = %6 AND %2.%7 = ?1 AND %2.%8 = ?2")
        .arg(n(tabla::Form_Zup3), alias, n(col::Zup_ID), ultimaDelPeriodo(cuit, declara),
             n(col::Zup_CUIT), cuit, n(col::Zup_Anio), n(col::Zup_Mes));
}

// The join of the latest return that declares, as alias d, for the CUIT expression `cuit`.
QString juntarDeclarante(const QString& cuit) {
    return juntarUltima(QStringLiteral("d"), cuit, true);
}

// The return columns both queries read, from alias z, starting at select position `base`.
enum ColumnaZ {
    zId,
    zOrden,
    zOperacion,
    zVto,
    zImpuesto,
    zAntContr,
    zBonCont,
    zRetenciones,
    zPercepciones,
    zSaldoContrib,
    zOtros,
    zSubtotalQiv,
    zDepositar,
    zInteres,
    zFechaPago,
    // from alias d, the latest return that declares
    dId,
    dOrden,
    dOperacion,
    dImpuesto,
};
// Names are listed in exactly the order of ColumnaZ: a column added to one and not at the same
// place in the other shifts every later read.
QString columnasZ() {
    QStringList c;
    for (const char* nombre :
         {col::Zup_ID, col::Zup_Orden, col::Zup_operacion, col::Zup_Fh_Vto, col::Zup_TotalImpuesto,
          col::Zup_Ant_contr, col::Zup_Bon_Cont, col::Zup_Retenciones, col::Zup_Percepciones,
          col::Zup_Saldo_Contrib, col::Zup_Otros, col::Zup_SubTotal_QIV, col::Zup_Total_Depositar,
          col::Zup_Interes, col::Zup_Fecha_Pago})
        c << QStringLiteral("z.") + n(nombre);
    // The d columns follow all the z columns, matching dId onward.
    for (const char* nombre :
         {col::Zup_ID, col::Zup_Orden, col::Zup_operacion, col::Zup_TotalImpuesto})
        c << QStringLiteral("d.") + n(nombre);
    return c.join(QStringLiteral(", "));
}

// An operation read as NULL compares unequal to both codes, so such a return counts as both
// declaring and paying.
bool declara(const std::optional<std::int64_t>& operacion) {
    return operacion != ibg001::kPago;
}
bool paga(const std::optional<std::int64_t>& operacion) {
    return operacion != ibg001::kDeclaracionJurada;
}

// The return's figures into `f`, from the columns read at `base`.
void leerDeclaracion(const Statement& s, int base, FilaSituacion& f) {
    // Maps a column to its select position: base 5 in SituacionPeriodo, after the five taxpayer
    // columns; base 0 in SeriePeriodos.
    auto at = [base](ColumnaZ c) { return base + int(c); };
    // No latest return: the row keeps NoPresentada and every figure empty.
    if (s.isNull(at(zId))) return;
    f.idDeclaracion = s.integer(at(zId));
    // A NULL order is read as 0, so the return counts as the advance.
    f.orden = s.optInteger(at(zOrden)).value_or(0);
    f.estado = f.orden == 0 ? EstadoPeriodo::Anticipo : EstadoPeriodo::Rectificativa;
    f.operacion = s.optInteger(at(zOperacion));
    f.vencimiento = Fecha::leerISO(s.text(at(zVto)));
    // d is empty when every return of the period is payment only; the tax then stays empty.
    if (!s.isNull(at(dId))) {
        f.origenImpuesto = OrigenCifras{s.integer(at(dId)), s.optInteger(at(dOrden)).value_or(0),
                                        s.optInteger(at(dOperacion))};
        f.impuesto = s.optImporte(at(dImpuesto));
    }
    // The balance uses the form's screen rules. For example, a taxpayer subtotal of 100 against an
    // agency subtotal of 150 gives a balance of 50, which goes to saldoXar. A NULL agency subtotal
    // leaves saldoXar empty.
    if (declara(f.operacion)) {
        ColumnasBalance b;
        b.contribuyente = {s.optImporte(at(zAntContr)),     s.optImporte(at(zBonCont)),
                           s.optImporte(at(zRetenciones)),  s.optImporte(at(zPercepciones)),
                           s.optImporte(at(zSaldoContrib)), s.optImporte(at(zOtros))};
        b.subtotalXar = s.optImporte(at(zSubtotalQiv));
        const ColumnasSaldoResultante saldo = CalcularColumnasSaldo(b, ReglasSaldo::Pantalla);
        f.saldoContribuyente = saldo.aFavorContribuyente;
        f.saldoXar = saldo.aFavorXar;
    }
    // Payment figures are read only from a return that pays, so a declaration-only return leaves
    // fechaPago empty.
    if (paga(f.operacion)) {
        f.depositar = s.optImporte(at(zDepositar));
        f.interes = s.optImporte(at(zInteres));
        f.fechaPago = Fecha::leerISO(s.text(at(zFechaPago)));
    }
}

void sumar(Importe& total, const std::optional<Importe>& valor) {
    if (valor) total += *valor;
}

template <typename T>
int compararOpcional(const std::optional<T>& a, const std::optional<T>& b) {
    // Only operator< is needed. An empty value sorts first: a empty and b set gives 0 - 1 = -1,
    // and both empty give 0.
    if (!a || !b) return int(bool(a)) - int(bool(b));
    return *a < *b ? -1 : (*b < *a ? 1 : 0);
}

QString textoImporte(const std::optional<Importe>& i, QChar decimal) {
    return i ? i->texto(2, decimal) : QString();
}
QString textoFecha(const std::optional<QDate>& d) {
    return d ? Fecha::aDDMMAAAA(*d) : QString();
}

}  // namespace

// {2024, 1} gives {2023, 12}.
Periodo PeriodoAnterior(Periodo p) {
    return p.mes <= 1 ? Periodo{p.anio - 1, 12} : Periodo{p.anio, p.mes - 1};
}

// {2024, 12} gives {2025, 1}.
Periodo PeriodoSiguiente(Periodo p) {
    return p.mes >= 12 ? Periodo{p.anio + 1, 1} : Periodo{p.anio, p.mes + 1};
}

// The CUIT is compared trimmed, the same text SeriePeriodos binds after trimmed(). ?1 and ?2
// appear in both joins, and numbered parameters let one bind serve every use. The inner JOIN on
// the lowest CP01_ID drops taxpayers with no registration, and a NULL condition counts as not
// simplified.
QString SqlSituacionPeriodo() {
    // One statement for the whole period: the taxpayers with their first registration (a seek
    // on Form_Cp01_Cmd_ID_idx each) and each one's latest return (a seek on
    // Form_Zup3_PorPeriodo_idx each).
    const QString cuit = QStringLiteral("TRIM(c.%1)").arg(n(col::CMD_NumRef));
    return QStringLiteral(
               "SELECT c.%1, cp.%2, c.%3, %4, cp.%5, %6 FROM %7 c "
               "JOIN %8 cp ON cp.%2 = (SELECT MIN(p.%2) FROM %8 p WHERE p.%9 = c.%1) "
               "%10 %11 "
               "WHERE COALESCE(cp.%12, '') <> 'REG. SIMP.' "
               "ORDER BY c.%3, c.%1")
        .arg(n(col::CMD_ID), n(col::CP01_ID), n(col::CMD_Contribuyente), cuit,
             n(col::CP01_Activ_FhInicio), columnasZ(), n(tabla::CMD), n(tabla::Form_Cp01),
             n(col::Cmd_ID), juntarUltima(QStringLiteral("z"), cuit, false), juntarDeclarante(cuit),
             n(col::CP01_RegPubCom_CondIVA));
}

SituacionDelPeriodo SituacionPeriodo(Database& db, Periodo periodo, const QDate& hoy) {
    Statement s = db.prepare(SqlSituacionPeriodo());
    s.bind(1, textoAnio(periodo));
    s.bind(2, textoMes(periodo));
    // The first day plus one month minus one day: February 2024 gives 2024-02-29. An impossible
    // period gives an invalid date, and the start filter below is then skipped.
    const QDate ultimoDia = QDate(periodo.anio, periodo.mes, 1).addMonths(1).addDays(-1);

    SituacionDelPeriodo situacion;
    while (s.step()) {
        // The start is compared as a date: a text that is no date is no start.
        const std::optional<QDate> inicio = Fecha::leerISO(s.text(4));
        // A start on the last day itself keeps the taxpayer.
        if (inicio && ultimoDia.isValid() && *inicio > ultimoDia) continue;
        FilaSituacion f;
        f.idContribuyente = s.integer(0);
        f.idCP01 = s.integer(1);
        f.contribuyente = s.text(2);
        f.cuit = s.text(3);
        leerDeclaracion(s, 5, f);
        // A due date equal to today is not overdue. A declaration-only return never has a payment
        // date read, so once past due it counts as overdue.
        f.vencida =
            f.idDeclaracion && f.vencimiento && *f.vencimiento < hoy && !f.fechaPago.has_value();
        situacion.filas.push_back(std::move(f));
    }
    // By name in dictionary order; the statement's ORDER BY only makes the read repeatable.
    std::stable_sort(situacion.filas.begin(), situacion.filas.end(),
                     [](const FilaSituacion& a, const FilaSituacion& b) {
                         return CompararSituacion(a, b, ColumnaSituacion::Contribuyente) < 0;
                     });
    // The totals are taken after the sort and before any filter, so they cover every row.
    situacion.totales = Totalizar(situacion.filas);
    return situacion;
}

TotalesSituacion Totalizar(const std::vector<FilaSituacion>& filas) {
    TotalesSituacion t;
    for (const FilaSituacion& f : filas) {
        ++t.filas;
        // Counts are by state and mark, whatever the figures hold.
        if (f.estado == EstadoPeriodo::NoPresentada) ++t.noPresentadas;
        if (f.vencida) ++t.vencidas;
        sumar(t.impuesto, f.impuesto);
        sumar(t.saldoContribuyente, f.saldoContribuyente);
        sumar(t.saldoXar, f.saldoXar);
        sumar(t.depositar, f.depositar);
        sumar(t.interes, f.interes);
    }
    return t;
}

QString TextoEstado(const FilaSituacion& f) {
    switch (f.estado) {
        case EstadoPeriodo::NoPresentada:
            return ibg001::msg::NoPresentada;
        case EstadoPeriodo::Anticipo:
            return ibg001::msg::Anticipo;
        case EstadoPeriodo::Rectificativa:
            // The correction's order follows after a space.
            return ibg001::msg::Rectificativa + QLatin1Char(' ') + QString::number(f.orden);
    }
    return QString();
}

QString TextoOrigenes(const FilaSituacion& f) {
    if (!f.idDeclaracion) return QString();
    // The label of one return: advance or numbered correction, then the operation's description
    // when it has one. A NULL operation is described as kSinOperacion.
    const auto nombre = [](std::int64_t orden, const std::optional<std::int64_t>& operacion) {
        QString t = orden == 0
                        ? ibg001::msg::Anticipo
                        : ibg001::msg::Rectificativa + QLatin1Char(' ') + QString::number(orden);
        const QString op = DescripcionOperacion(operacion.value_or(ibg001::kSinOperacion));
        return op.isEmpty() ? t : t + QStringLiteral(", ") + op;
    };
    const QString ultima = nombre(f.orden, f.operacion);
    const QString impuesto = f.origenImpuesto
                                 ? nombre(f.origenImpuesto->orden, f.origenImpuesto->operacion)
                                 : QStringLiteral("ninguna declaración la declara");
    // The first line names the tax's source return, the second the latest return, which gives
    // every other figure.
    return QStringLiteral("%1: %2\nLas demás cifras: %3")
        .arg(ibg001::msg::ColImpuesto, impuesto, ultima);
}

bool PasaFiltro(const FilaSituacion& f, FiltroEstado filtro) {
    switch (filtro) {
        case FiltroEstado::Todas:
            return true;
        case FiltroEstado::NoPresentadas:
            return f.estado == EstadoPeriodo::NoPresentada;
        case FiltroEstado::Anticipos:
            return f.estado == EstadoPeriodo::Anticipo;
        case FiltroEstado::Rectificativas:
            return f.estado == EstadoPeriodo::Rectificativa;
        case FiltroEstado::Presentadas:
            return f.estado != EstadoPeriodo::NoPresentada;
        case FiltroEstado::Vencidas:
            return f.vencida;
    }
    // Reached only by a value outside the enum, as are the returns after the other switches.
    return true;
}

QString TituloColumna(ColumnaSituacion c) {
    switch (c) {
        case ColumnaSituacion::Contribuyente:
            return ibg001::msg::ColContribuyente;
        case ColumnaSituacion::Cuit:
            return ibg001::msg::ColCuit;
        case ColumnaSituacion::Estado:
            return ibg001::msg::ColEstado;
        case ColumnaSituacion::Vencimiento:
            return ibg001::msg::ColVencimiento;
        case ColumnaSituacion::Impuesto:
            return ibg001::msg::ColImpuesto;
        case ColumnaSituacion::SaldoContribuyente:
            return ibg001::msg::ColSaldoContribuyente;
        case ColumnaSituacion::SaldoXar:
            return ibg001::msg::ColSaldoXar;
        case ColumnaSituacion::Depositar:
            return ibg001::msg::ColDepositar;
        case ColumnaSituacion::Interes:
            return ibg001::msg::ColInteres;
        case ColumnaSituacion::FechaPago:
            return ibg001::msg::ColFechaPago;
        case ColumnaSituacion::Vencida:
            return ibg001::msg::ColVencida;
    }
    return QString();
}

int CompararSituacion(const FilaSituacion& a, const FilaSituacion& b, ColumnaSituacion c) {
    switch (c) {
        case ColumnaSituacion::Contribuyente:
            return compararTextos(a.contribuyente, b.contribuyente);
        case ColumnaSituacion::Cuit:
            return compararTextos(a.cuit, b.cuit);
        case ColumnaSituacion::Estado: {
            // Not filed sorts first, then the advance (order 0), then corrections by number.
            auto clave = [](const FilaSituacion& f) {
                // A not-filed row also has orden 0, so without the -1 it would tie with the
                // advances.
                return f.estado == EstadoPeriodo::NoPresentada ? -1 : f.orden;
            };
            return compararOpcional(std::optional(clave(a)), std::optional(clave(b)));
        }
        case ColumnaSituacion::Vencimiento:
            return compararOpcional(a.vencimiento, b.vencimiento);
        case ColumnaSituacion::Impuesto:
            return compararOpcional(a.impuesto, b.impuesto);
        case ColumnaSituacion::SaldoContribuyente:
            return compararOpcional(a.saldoContribuyente, b.saldoContribuyente);
        case ColumnaSituacion::SaldoXar:
            return compararOpcional(a.saldoXar, b.saldoXar);
        case ColumnaSituacion::Depositar:
            return compararOpcional(a.depositar, b.depositar);
        case ColumnaSituacion::Interes:
            return compararOpcional(a.interes, b.interes);
        case ColumnaSituacion::FechaPago:
            return compararOpcional(a.fechaPago, b.fechaPago);
        case ColumnaSituacion::Vencida:
            // Not overdue sorts before overdue.
            return int(a.vencida) - int(b.vencida);
    }
    return 0;
}

std::vector<PuntoSerie> SeriePeriodos(Database& db, const QString& cuit, Periodo hasta,
                                      int cantidad) {
    std::vector<PuntoSerie> serie;
    // A count of zero or less gives an empty series without touching the database.
    if (cantidad <= 0) return serie;
    Periodo p = hasta;
    // Steps back cantidad - 1 periods: hasta 2024-03 with cantidad 3 starts at 2024-01, then the
    // loop covers January, February and March.
    for (int i = 1; i < cantidad; ++i) p = PeriodoAnterior(p);
    // One seek per period, the same statement rebound.
    const QString cuitSql = QStringLiteral("?3");
    // z is the latest return itself, so a period with no return yields no row and its point stays
    // empty.
    Statement s = db.prepare(QStringLiteral("SELECT %1 FROM %2 z %5 WHERE z.%3 = %4")
                                 .arg(columnasZ(), n(tabla::Form_Zup3), n(col::Zup_ID),
                                      ultimaDelPeriodo(cuitSql), juntarDeclarante(cuitSql)));
    for (int i = 0; i < cantidad; ++i, p = PeriodoSiguiente(p)) {
        // Each period clears the previous step before rebinding.
        s.reset();
        s.bind(1, textoAnio(p));
        s.bind(2, textoMes(p));
        s.bind(3, cuit.trimmed());
        PuntoSerie punto{p, std::nullopt, std::nullopt};
        if (s.step()) {
            FilaSituacion f;
            leerDeclaracion(s, 0, f);
            punto.impuesto = f.impuesto;
            punto.depositar = f.depositar;
        }
        serie.push_back(punto);
    }
    return serie;
}

QByteArray EscribirCsv(const QList<FilaCsv>& filas, QChar separadorDecimal) {
    // A comma decimal separator would clash with a comma field separator, so the fields then use
    // ";".
    const QChar separador =
        separadorDecimal == QLatin1Char(',') ? QLatin1Char(';') : QLatin1Char(',');
    QString csv;
    for (const FilaCsv& fila : filas) {
        QStringList campos;
        for (const CeldaCsv& celda : fila) {
            QString t = celda.texto;
            // Only text cells get the apostrophe, so a number cell such as "-12,50" still reads as
            // a number.
            if (!celda.numero && !t.isEmpty() && QStringLiteral("=+-@\t\r").contains(t.front()))
                t.prepend(QLatin1Char('\''));
            // Embedded quotes are doubled inside the quoted field: a"b is written "a""b".
            if (t.contains(separador) || t.contains(QLatin1Char('"')) ||
                t.contains(QLatin1Char('\n')) || t.contains(QLatin1Char('\r'))) {
                t.replace(QLatin1Char('"'), QStringLiteral("\"\""));
                t = QLatin1Char('"') + t + QLatin1Char('"');
            }
            campos << t;
        }
        csv += campos.join(separador) + QStringLiteral("\r\n");
    }
    // The UTF-8 byte-order mark goes before the first row.
    return QByteArray("\xEF\xBB\xBF") + csv.toUtf8();
}

QByteArray CsvSituacion(const std::vector<FilaSituacion>& filas, const TotalesSituacion& totales,
                        QChar decimal) {
    QList<FilaCsv> csv;
    FilaCsv titulos;
    // Captions follow ColumnaSituacion, and each data row below lists its cells in that same
    // order: name, CUIT, state, due date, tax, deposit, overdue, the two balances, interest,
    // payment date.
    for (int c = 0; c < kColumnasSituacion; ++c)
        titulos << CeldaCsv{TituloColumna(ColumnaSituacion(c))};
    csv << titulos;
    auto numero = [&](const std::optional<Importe>& i) {
        return CeldaCsv{textoImporte(i, decimal), true};
    };
    for (const FilaSituacion& f : filas) {
        csv << FilaCsv{CeldaCsv{f.contribuyente},
                       CeldaCsv{f.cuit},
                       CeldaCsv{TextoEstado(f)},
                       CeldaCsv{textoFecha(f.vencimiento)},
                       numero(f.impuesto),
                       numero(f.depositar),
                       CeldaCsv{f.vencida ? ibg001::msg::CsvVencida : QString()},
                       numero(f.saldoContribuyente),
                       numero(f.saldoXar),
                       numero(f.interes),
                       CeldaCsv{textoFecha(f.fechaPago)}};
    }
    // The overdue count is marked as a number so it is never prefixed. It is left empty when no
    // row is overdue.
    csv << FilaCsv{CeldaCsv{ibg001::msg::CsvTotales},
                   CeldaCsv{},
                   CeldaCsv{},
                   CeldaCsv{},
                   numero(totales.impuesto),
                   numero(totales.depositar),
                   CeldaCsv{totales.vencidas ? QString::number(totales.vencidas) : QString(), true},
                   numero(totales.saldoContribuyente),
                   numero(totales.saldoXar),
                   numero(totales.interes),
                   CeldaCsv{}};
    return EscribirCsv(csv, decimal);
}

EscalaMontos EscalaDeMontos(const std::vector<PuntoSerie>& serie) {
    // Both bounds start at the default amount, which the header describes as zero, so the axis
    // always reaches zero.
    Importe menor, mayor;
    for (const PuntoSerie& p : serie)
        for (const std::optional<Importe>& v : {p.impuesto, p.depositar})
            if (v) {
                menor = std::min(menor, *v);
                mayor = std::max(mayor, *v);
            }
    std::int64_t rango = (mayor - menor).unidades();
    if (rango == 0) rango = 5 * Importe::kEscala;  // nothing to draw: marks of one peso
    // One fifth of the range, rounded up in units. Figures 0 and 1234 give a fifth of 246.80.
    const std::int64_t quinto = rango / 5 + (rango % 5 != 0 ? 1 : 0);
    std::int64_t paso = 0;
    // Tries 1, 2 and 5 times a cent, then times ten cents, and so on, until one covers the fifth.
    // For 246.80 that is 500, giving an axis of 0 to 1500 with marks 0, 500, 1000 and 1500.
    for (std::int64_t base = Importe::kEscala / 100; paso == 0; base *= 10)
        for (std::int64_t m : {1, 2, 5})
            if (paso == 0 && quinto <= base * m) paso = base * m;
    // Integer division truncates toward zero, so negatives are corrected: -1.50 with a step of 1
    // floors to -2. arriba rounds up the same way.
    const auto abajo = [paso](std::int64_t v) {
        return (v / paso - (v % paso < 0 ? 1 : 0)) * paso;
    };
    const auto arriba = [paso](std::int64_t v) {
        return (v / paso + (v % paso > 0 ? 1 : 0)) * paso;
    };
    EscalaMontos e{Importe::desdeUnidades(abajo(menor.unidades())),
                   Importe::desdeUnidades(arriba(mayor.unidades())), Importe::desdeUnidades(paso)};
    // All figures zero give a range forced to 5 pesos, a step of 1 peso and desde = hasta = 0;
    // hasta is then moved to 5.
    if (e.hasta <= e.desde) e.hasta = e.desde + e.paso * 5;
    return e;
}

std::vector<Importe> EscalaMontos::marcas() const {
    std::vector<Importe> m;
    // Both bounds are multiples of the step, so the last mark lands on `hasta` itself.
    for (Importe marca = desde; marca <= hasta; marca += paso) m.push_back(marca);
    return m;
}

int EscalaMontos::decimales() const {
    return paso.unidades() % Importe::kEscala == 0 ? 0 : 2;
}

double ValorParaGrafico(const std::optional<Importe>& i) {
    return i ? double(i->unidades()) / double(Importe::kEscala) : 0.0;
}

}  // namespace orve
