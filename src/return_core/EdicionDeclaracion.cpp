/*
 * Holds the return being edited and runs the form's events on it. Each event first takes the box's
 * text, then hands copies of the boxes to the rule functions (FormatearImporte, Recalcular,
 * RecalcularTabla and the rest) and writes their answers back. Every write goes through the poner
 * family, which compares texts and emits a CambiosEdicion signal only for a value that changed.
 * Rules that rewrite the balance table in place are followed by avisarSaldo against a copy taken
 * before the rewrite. seguirTabla keeps the balance consistent after loading, typing and the
 * withholdings dialog, and can carry the fiscal total into the capital box. cargar fills the boxes
 * from a stored Declaracion, and declaracion() builds one back, keeping the typed fields beside
 * their readings for the save checks.
 */
#include "return_core/EdicionDeclaracion.h"

#include "domain/Fecha.h"
#include "domain/Utilidades.h"
#include "platform/RegionalSettings.h"
#include "return_core/ChequeosGrabar.h"
#include "return_core/LineaActividad.h"
#include "return_core/LlenadoActividades.h"
#include "return_core/TotalesDeclarados.h"

namespace orve::ibg001 {
namespace {

// An absent value gives an empty field, so loading a Null column clears the box rather than
// keeping its text.
Campo importe(const std::optional<Importe>& valor) {
    return valor ? Campo::importe(*valor) : Campo();
}

// The exact tax is shown in full in the user's decimal separator; nullopt shows an empty cell.
QString exacto(const std::optional<ImporteExacto>& valor) {
    return valor ? valor->texto(RegionalSettings::instance().decimalSeparator()) : QString();
}

// Two checks run one after the other: the messages of both in order; the user goes back when
// either says so, to where the second sends, else to where the first does.
Resultado seguido(Resultado primero, const Resultado& segundo) {
    primero.avisos.insert(primero.avisos.end(), segundo.avisos.begin(), segundo.avisos.end());
    primero.volver = primero.volver || segundo.volver;
    // Each place is taken from the second check only where it names one; kSinSolapa, an empty
    // focus and kSinFila keep the first check's.
    if (segundo.solapa != kSinSolapa) primero.solapa = segundo.solapa;
    if (!segundo.foco.isEmpty()) primero.foco = segundo.foco;
    if (segundo.fila != kSinFila) primero.fila = segundo.fila;
    return primero;
}

}  // namespace

QString LineaEdicion::celda(int columna) const {
    switch (columna) {
        case kColCodigo:
            return codigo;
        case kColDescripcion:
            return actividad;
        case kColUnidades:
            return unidades;
        case kColAlicuota:
            return alicuota.texto();
        case kColBaseImp:
            return base.texto();
        case kColImpuesto:
            return exacto(impuesto);
        case kColBonificacion:
            return bonificacion.texto();
        case kColImpNeto:
            return exacto(neto);
        // Column 8, and any index outside 0 to 7, shows the exemption as "1" or "0".
        default:
            return exento ? QStringLiteral("1") : QStringLiteral("0");
    }
}

// The signal object is held by pointer so a move carries it along, and cambios() keeps naming the
// object the views connected to.
EdicionDeclaracion::EdicionDeclaracion() : cambios_(std::make_unique<CambiosEdicion>()) {}
EdicionDeclaracion::EdicionDeclaracion(EdicionDeclaracion&&) noexcept = default;
EdicionDeclaracion& EdicionDeclaracion::operator=(EdicionDeclaracion&&) noexcept = default;
EdicionDeclaracion::~EdicionDeclaracion() = default;

// ---- values written and told ------------------------------------------------------------------

void EdicionDeclaracion::poner(Caja c, Campo valor) {
    // Texts are compared, not readings: an equal text is neither written nor told, so the view
    // redraws only what it would show differently.
    Campo& actual = cajas_[std::size_t(c)];
    if (actual.texto() == valor.texto()) return;
    actual = std::move(valor);
    emit cambios_->cajaCambiada(c);
}

void EdicionDeclaracion::ponerSaldo(int i, Campo valor) {
    Campo& actual = saldo_[std::size_t(i)];
    if (actual.texto() == valor.texto()) return;
    actual = std::move(valor);
    emit cambios_->saldoCambiado(i);
}

void EdicionDeclaracion::avisarSaldo(const TablaSaldo& antes) {
    // Each of the 20 boxes whose text differs from the copy is told once, in index order.
    for (int i = 0; i < kCajasSaldo; ++i)
        if (antes[std::size_t(i)].texto() != saldo_[std::size_t(i)].texto())
            emit cambios_->saldoCambiado(i);
}

void EdicionDeclaracion::ponerFechaPago(CampoFecha valor) {
    if (fechaPago_.texto() == valor.texto()) return;
    fechaPago_ = std::move(valor);
    emit cambios_->fechaPagoCambiada();
}

void EdicionDeclaracion::ponerFechaVto(CampoFecha valor) {
    if (fechaVto_.texto() == valor.texto()) return;
    fechaVto_ = std::move(valor);
    emit cambios_->fechaVtoCambiada();
}

void EdicionDeclaracion::setOperacion(Operacion o) {
    if (operacion_ == o) return;
    operacion_ = o;
    emit cambios_->pagoCambiado();
}

void EdicionDeclaracion::setCuit(const QString& cuit) {
    if (cabecera_.cuit == cuit) return;
    cabecera_.cuit = cuit;
    emit cambios_->cabeceraCambiada();
}

void EdicionDeclaracion::setTramite(Tramite tramite) {
    // Any value but the two filing types, kSinTramite for one, leaves no type chosen and holds
    // kAnticipo; two unchosen values in a row count as no change.
    const bool elegido = tramite == kAnticipo || tramite == kRectificativa;
    if (cabecera_.tramiteElegido == elegido && (!elegido || cabecera_.tramite == tramite)) return;
    cabecera_.tramiteElegido = elegido;
    cabecera_.tramite = elegido ? tramite : kAnticipo;
    emit cambios_->cabeceraCambiada();
}

void EdicionDeclaracion::setPeriodo(const QString& periodo) {
    if (cabecera_.periodo == periodo) return;
    cabecera_.periodo = periodo;
    emit cambios_->cabeceraCambiada();
}

void EdicionDeclaracion::elegirFormaPago(FormaPago forma) {
    // The form is stored as given, and pagoCambiado is emitted on every call, even when nothing
    // changed.
    QString* cheque[] = {&cabecera_.chequeNro, &cabecera_.chequeBanco, &cabecera_.chequeSucursal};
    cabecera_.formaPago = forma;
    for (std::size_t i = 0; i < 3; ++i) {
        // Efectivo copies whatever the cheque boxes hold at that moment aside and empties them;
        // any other form restores them from that copy.
        if (forma == kEfectivo) {
            chequeAparte_[i] = *cheque[i];
            cheque[i]->clear();
        } else {
            *cheque[i] = chequeAparte_[i];
        }
    }
    emit cambios_->pagoCambiado();
}

void EdicionDeclaracion::tomarCheque(int i, const QString& texto) {
    QString* cheque[] = {&cabecera_.chequeNro, &cabecera_.chequeBanco, &cabecera_.chequeSucursal};
    // i must be 0, 1 or 2; it is not checked.
    QString& actual = *cheque[std::size_t(i)];
    if (actual == texto) return;
    actual = texto;
    emit cambios_->pagoCambiado();
}

void EdicionDeclaracion::cargarPago(const Declaracion& d) {
    // Any stored form but kEfectivo, kSinFormaPago included, loads as a cheque; empty stored
    // cheque texts are skipped, so those boxes keep what the aside copy restored.
    elegirFormaPago(d.formaPago == kEfectivo ? kEfectivo : kCheque);
    const QString* cheque[] = {&d.chequeNro, &d.chequeBanco, &d.chequeSucursal};
    for (int i = 0; i < 3; ++i)
        if (!cheque[i]->isEmpty()) tomarCheque(i, *cheque[i]);
}

// ---- texts handed over ----------------------------------------------------------------------

void EdicionDeclaracion::tomar(Caja c, const QString& texto) {
    // No rule runs: the raw text becomes the field when it differs from what the box shows.
    if (caja(c).texto() != texto) poner(c, Campo(texto));
}

void EdicionDeclaracion::tomarSaldo(int i, const QString& texto) {
    if (saldo_[std::size_t(i)].texto() == texto) return;
    ponerSaldo(i, Campo(texto));
    // The subtotals depend on this box, so the table is rerun; an unchanged text returns before
    // that.
    seguirTabla();
}

void EdicionDeclaracion::tomarFechaPago(const QString& texto) {
    if (fechaPago_.texto() != texto) ponerFechaPago(CampoFecha(texto));
}

void EdicionDeclaracion::tomarFechaVto(const QString& texto) {
    if (fechaVto_.texto() != texto) ponerFechaVto(CampoFecha(texto));
}

// ---- loading --------------------------------------------------------------------------------

// Every box the stored return has a value for; a count or a date with no value leaves its box
// as it is. The balance table follows the boxes loaded into it.
void EdicionDeclaracion::cargar(const Declaracion& d) {
    // The amount boxes are always written, cleared when Null, and each is told only if its text
    // changed.
    poner(Caja::TotIngeGrav, importe(d.totalGravado));
    poner(Caja::TotalExt, importe(d.totalExento));
    poner(Caja::TotalIngrNGrav, importe(d.totalNoGravado));
    poner(Caja::TotalImp, importe(d.totalImpuesto));
    poner(Caja::MinComp, importe(d.minimoComputable));
    poner(Caja::BoniImpCalc, importe(d.bonifImpuesto));
    poner(Caja::BonMin, importe(d.bonifMinimo));
    // A Null date leaves the box's text as it was.
    if (d.fechaPago) ponerFechaPago(CampoFecha::de(d.fechaPago));
    if (d.fechaVto) ponerFechaVto(CampoFecha::de(d.fechaVto));
    poner(Caja::ImpDep, importe(d.importeDepositado));
    poner(Caja::Total, importe(d.totalDepositar));
    poner(Caja::Capital, importe(d.capital));
    poner(Caja::Interes, importe(d.interes));
    // Any other stored operation, kSinOperacion included, loads as kPago.
    setOperacion(d.operacion == kDeclaracionJuradaYPago || d.operacion == kDeclaracionJurada
                     ? d.operacion
                     : kPago);
    // An empty stored CUIT keeps the CUIT already shown.
    if (!d.cuit.isEmpty()) setCuit(d.cuit);
    setTramite(d.tramite);
    setPeriodo(d.periodo());
    bool cargado = false;
    // These balance boxes are always written; cargado records whether any of them had a stored
    // value.
    for (int i : {18, 16, 10, 7, 1, 2, 4, 5}) {
        ponerSaldo(i, importe(d.txtdato[std::size_t(i)]));
        cargado = cargado || d.txtdato[std::size_t(i)];
    }
    for (int i : {9, 6})
        if (const auto& v = d.txtdato[std::size_t(i)]) {
            ponerSaldo(i, Campo(QString::number(v->unidades() / Importe::kEscala)));
            cargado = true;
        }
    if (d.txtdato[13]) {
        ponerSaldo(13, importe(d.txtdato[13]));
        cargado = true;
    }
    // With no balance value stored the table is not rerun, so the boxes this load does not write
    // keep their text.
    if (cargado) seguirTabla();
}

void EdicionDeclaracion::cargarLineas(const std::vector<FilaActividad>& lineas) {
    const QChar decimal = RegionalSettings::instance().decimalSeparator();
    // Every line is replaced, and a single lineasCargadas is emitted rather than one signal per
    // line.
    lineas_.clear();
    lineas_.reserve(lineas.size());
    for (const FilaActividad& f : lineas) {
        const QStringList celdas = TextosFila(f, decimal);
        LineaEdicion l;
        l.codigo = celdas[kColCodigo];
        l.actividad = celdas[kColDescripcion];
        l.unidades = celdas[kColUnidades];
        l.alicuota = Campo(celdas[kColAlicuota]);
        l.base = Campo(celdas[kColBaseImp]);
        l.bonificacion = Campo(celdas[kColBonificacion]);
        // Tax and net are copied exact rather than read back from their cell texts, so no rounding
        // enters the edit.
        l.impuesto = f.impuesto;
        l.neto = f.impuestoNeto;
        l.exento = f.exento;
        lineas_.push_back(std::move(l));
    }
    emit cambios_->lineasCargadas();
}

// ---- the events of the form -----------------------------------------------------------------

// The box takes its formatted text (its own when refused).
Resultado EdicionDeclaracion::salirImporte(Caja c, const QString& texto) {
    // The typed text is stored first so the formatter reads it; when formatting changes it, the
    // box is told twice, e.g. "1000" and then its "##,##0.00" form.
    tomar(c, texto);
    ImporteFormateado f = FormatearImporte(caja(c));
    poner(c, std::move(f.caja));
    return std::move(f.veredicto);
}

Resultado EdicionDeclaracion::salirMinComp(const QString& texto) {
    const Resultado r = salirImporte(Caja::MinComp, texto);
    // The rule reads both boxes after the number check formatted them; seguido joins the verdicts,
    // so the rule's focus on txtBonMin takes over.
    const SalidaMinimo s = AlSalirMinComp(caja(Caja::MinComp), caja(Caja::BonMin));
    if (s.recalcular) recalcular();
    return seguido(r, s.veredicto);
}

Resultado EdicionDeclaracion::salirBonMin(const QString& texto) {
    const Resultado r = salirImporte(Caja::BonMin, texto);
    const SalidaMinimo s = AlSalirBonMin(caja(Caja::MinComp), caja(Caja::BonMin));
    if (s.recalcular) recalcular();
    return seguido(r, s.veredicto);
}

// Recalculated with the text as typed, then checked and formatted; the balance follows the
// formatted number.
Resultado EdicionDeclaracion::salirSaldo(int i, const QString& texto) {
    tomarSaldo(i, texto);
    recalcular();
    // Only a text changed by formatting reruns the table, since tomarSaldo already ran it for the
    // typed text; a refused text stays as typed and costs no rerun.
    const QString antes = saldo(i).texto();
    ImporteFormateado f = FormatearImporte(saldo(i));
    ponerSaldo(i, std::move(f.caja));
    if (saldo(i).texto() != antes) seguirTabla();
    return std::move(f.veredicto);
}

Resultado EdicionDeclaracion::salirCapital(const QString& texto) {
    tomar(Caja::Capital, texto);
    // The rule reads all the payment boxes, and its answer rewrites capital, interest, total and
    // amount deposited.
    const ResultadoCaja r = AlSalirCapital(cajasPago());
    ponerPago(r.pago);
    return r.veredicto;
}

Resultado EdicionDeclaracion::salirFechaPago(const QString& texto, const QDate& hoy) {
    tomarFechaPago(texto);
    // Besides the payment boxes, the rule gets the operation, the mode and both subtotals; boxes
    // 19 and 12 change only when its recalculation gives them.
    const ResultadoFechaPago r = AlSalirFechaPago(
        {operacion_, modo_, saldo_[kSubtotalContrib], saldo_[kSubtotalFisco], cajasPago()}, hoy);
    ponerTotales(r.recalculo.txtdato19, r.recalculo.txtdato12);
    ponerPago(r.recalculo.pago);
    return r.veredicto;
}

Resultado EdicionDeclaracion::salirImporteDepositado(const QString& texto) {
    tomar(Caja::ImpDep, texto);
    const ResultadoDeposito r = AlSalirImporteDepositado(cajasPago());
    ponerPago(r.pago);
    // This event only sets the flag, never clears it; setImporteEditado clears it, and seguirTabla
    // hands it to CapitalSigueSaldo.
    if (r.importeEditado) importeEditado_ = true;
    return r.veredicto;
}

void EdicionDeclaracion::enterImporteDepositado(const QString& texto) {
    tomar(Caja::ImpDep, texto);
    const ResultadoDeposito r = AlEnterImporteDepositado(cajasPago());
    ponerPago(r.pago);
    if (r.importeEditado) importeEditado_ = true;
}

ResultadoEdicionCelda EdicionDeclaracion::editarCelda(int fila, int columna, const QString& texto,
                                                      const QString& anterior, bool exenta) {
    // at() throws std::out_of_range for a row outside the grid.
    LineaEdicion& l = lineas_.at(std::size_t(fila));
    // Column 3 edits the rate and 4 the base; every other column is taken as the bonus.
    Campo* destino = columna == kColAlicuota  ? &l.alicuota
                     : columna == kColBaseImp ? &l.base
                                              : &l.bonificacion;
    // The check works on copies of the three fields with the new text in the edited one, so the
    // line stays untouched until the verdict is known.
    CeldaEditada celda{columna, l.alicuota, l.base, l.bonificacion, anterior, l.codigo, exenta};
    Campo& editada = columna == kColAlicuota  ? celda.alicuota
                     : columna == kColBaseImp ? celda.base
                                              : celda.bonificacion;
    editada = Campo(texto);
    ResultadoCelda r = ChequearCelda(celda);
    *destino = r.veredicto.ok() ? editada : Campo(r.valor);
    if (r.bonificacion) l.bonificacion = Campo(*r.bonificacion);
    // The tax is recomputed from what the cells now keep; the declared totals are not summed here.
    calcularLinea(l);
    emit cambios_->lineaCambiada(fila);
    return r;
}

ImpuestoLinea EdicionDeclaracion::impuestoCon(int fila, int columna, const QString& texto) const {
    const LineaEdicion& l = lineas_.at(std::size_t(fila));
    const auto con = [&](int c, const Campo& campo) {
        // Only the cell being typed takes texto, and an equal text reuses the existing field;
        // nothing is written.
        return c != columna ? campo : campo.texto() == texto ? campo : Campo(texto);
    };
    return CalcularImpuestoLinea(con(kColAlicuota, l.alicuota), con(kColBaseImp, l.base),
                                 con(kColBonificacion, l.bonificacion));
}

// The line's tax and net, held exact; the grid's format shows them rounded.
void EdicionDeclaracion::calcularLinea(LineaEdicion& l) {
    const ImpuestoLinea t = CalcularImpuestoLinea(l.alicuota, l.base, l.bonificacion);
    l.impuesto = t.impuesto;
    l.neto = t.neto;
}

void EdicionDeclaracion::sumarTotales() {
    std::vector<LineaSumada> lineas;
    lineas.reserve(lineas_.size());
    for (const LineaEdicion& l : lineas_)
        lineas.push_back(
            {l.alicuota, l.base, l.impuesto.value_or(ImporteExacto()), l.bonificacion});
    const TotalesDeclarados t = SumarTotales(lineas);
    poner(Caja::TotalImp, Campo::importe(t.impuesto));
    poner(Caja::BoniImpCalc, Campo::importe(t.bonificacion));
    poner(Caja::TotIngeGrav, Campo::importe(t.gravados));
    poner(Caja::TotalExt, Campo::importe(t.exentos));
}

void EdicionDeclaracion::dejarGrilla() {
    sumarTotales();
    recalcular();
}

void EdicionDeclaracion::cambiarSolapa() {
    // Unlike dejarGrilla, a tab change also rebuilds the period rows from the totals just summed.
    sumarTotales();
    calcularSaldo();
    recalcular();
}

// The period rows from the declared totals, the table after them, then the interest on the
// capital they lead to.
void EdicionDeclaracion::calcularSaldo() {
    // EscribirSaldoPeriodo rewrites the table in place without signals, so a copy is kept for
    // avisarSaldo.
    const TablaSaldo antes = saldo_;
    EscribirSaldoPeriodo(CalcularSaldo(caja(Caja::TotalImp), caja(Caja::MinComp),
                                       caja(Caja::BoniImpCalc), caja(Caja::BonMin)),
                         saldo_);
    avisarSaldo(antes);
    seguirTabla();
    // The interest runs last because it reads the capital that seguirTabla may have just moved.
    ponerPago(PasoInteresMora(cajasPago()));
}

void EdicionDeclaracion::recalcular() {
    const ResultadoRecalcular r = Recalcular(
        {operacion_, modo_, saldo_[kSubtotalContrib], saldo_[kSubtotalFisco], cajasPago()});
    // Boxes 19 and 12 are replaced only when Recalcular gives them.
    ponerTotales(r.txtdato19, r.txtdato12);
    ponerPago(r.pago);
}

void EdicionDeclaracion::quitarLinea(int fila) {
    // fila must name an existing line; erase does not check it. The row is reported removed before
    // the totals are summed again, and no recalculation follows.
    lineas_.erase(lineas_.begin() + fila);
    emit cambios_->lineaQuitada(fila);
    sumarTotales();
}

void EdicionDeclaracion::ponerRetenciones(bool retencion, const QString& cantidad,
                                          const QString& total) {
    // Withholdings go to boxes 6 (count) and 7 (total), perceptions to 9 and 10, as given and with
    // no number check.
    ponerSaldo(retencion ? 6 : 9, Campo(cantidad));
    ponerSaldo(retencion ? 7 : 10, Campo(total));
    seguirTabla();
}

void EdicionDeclaracion::seguirTabla() {
    const TablaSaldo antes = saldo_;
    RecalcularTabla(saldo_);
    avisarSaldo(antes);
    // The capital takes the fiscal total only when CapitalSigueSaldo allows it for this mode and
    // the split flag.
    if (CapitalSigueSaldo(modo_, importeEditado_)) poner(Caja::Capital, saldo_[kTotalFisco]);
}

CajasPago EdicionDeclaracion::cajasPago() const {
    // Copies of the six payment fields, so the rules work on a snapshot and ponerPago writes the
    // answer back.
    return {fechaVto_,           fechaPago_,        caja(Caja::Capital),
            caja(Caja::Interes), caja(Caja::Total), caja(Caja::ImpDep)};
}

void EdicionDeclaracion::ponerPago(const CajasPago& pago) {
    // Each box goes through poner, so only the amounts that changed are reported.
    poner(Caja::Capital, pago.capital);
    poner(Caja::Interes, pago.interes);
    poner(Caja::Total, pago.total);
    poner(Caja::ImpDep, pago.importeDepositado);
}

void EdicionDeclaracion::ponerTotales(const std::optional<Campo>& txtdato19,
                                      const std::optional<Campo>& txtdato12) {
    if (txtdato19) ponerSaldo(kTotalFisco, *txtdato19);
    if (txtdato12) ponerSaldo(kTotalContrib, *txtdato12);
}

// ---- saving ---------------------------------------------------------------------------------

Declaracion EdicionDeclaracion::declaracion() const {
    const Cabecera& c = cabecera_;
    // Only what the form edits is filled; the stored row's ids, voucher, version and taxpayer stay
    // at their defaults.
    Declaracion d;
    d.cuit = c.cuit.trimmed();
    d.tramite = c.tramite;
    // The period is split by position: "202403" gives "2024" and "03", while a short "2024" gives
    // "2024" and "24".
    d.anio = c.periodo.left(4);
    d.mes = c.periodo.right(2);
    d.fechaVto = fechaVto_.fecha();
    d.operacion = operacion_;
    d.numEmpleados = c.numEmpleados;
    d.totalGravado = caja(Caja::TotIngeGrav).guardado();
    d.totalNoGravado = caja(Caja::TotalIngrNGrav).guardado();
    d.totalExento = caja(Caja::TotalExt).guardado();
    d.totalImpuesto = caja(Caja::TotalImp).guardado();
    d.minimoComputable = caja(Caja::MinComp).guardado();
    d.bonifImpuesto = caja(Caja::BoniImpCalc).guardado();
    d.bonifMinimo = caja(Caja::BonMin).guardado();
    // All 20 entries are copied, 15 included, though it has no box.
    for (int i = 0; i < kCajasSaldo; ++i)
        d.txtdato[std::size_t(i)] = saldo_[std::size_t(i)].guardado();
    // The fields themselves travel beside the readings so ChequearGrabar can refuse a text that is
    // not a number.
    d.tecleado.totalGravado = caja(Caja::TotIngeGrav);
    d.tecleado.totalNoGravado = caja(Caja::TotalIngrNGrav);
    d.tecleado.totalExento = caja(Caja::TotalExt);
    d.tecleado.minimoComputable = caja(Caja::MinComp);
    d.tecleado.bonifMinimo = caja(Caja::BonMin);
    d.tecleado.txtdato = saldo_;
    d.fechaPago = fechaPago_.fecha();
    d.capital = caja(Caja::Capital).guardado();
    d.interes = caja(Caja::Interes).guardado();
    d.totalDepositar = caja(Caja::Total).guardado();
    d.importeDepositado = caja(Caja::ImpDep).guardado();
    d.formaPago = c.formaPago;
    d.chequeNro = c.chequeNro;
    d.chequeBanco = c.chequeBanco;
    d.chequeSucursal = c.chequeSucursal;
    for (const LineaEdicion& l : lineas_) {
        FilaActividad a;
        a.codigo = l.codigo;
        a.actividad = l.actividad;
        bool entero = false;
        // Units are trimmed and must be a whole number: " 12 " gives 12, while "" or "3.5" leaves
        // nullopt.
        const qlonglong unidades = l.unidades.trimmed().toLongLong(&entero);
        if (entero) a.unidades = unidades;
        a.alicuota = l.alicuota.guardado();
        a.baseImponible = l.base.guardado();
        a.impuesto = l.impuesto;
        a.bonificacion = l.bonificacion.guardado();
        a.impuestoNeto = l.neto;
        a.exento = l.exento;
        d.actividades.push_back(std::move(a));
    }
    return d;
}

Resultado EdicionDeclaracion::chequearGrabar() const {
    // A fresh Declaracion is built on every call.
    return ChequearGrabar(declaracion());
}

bool CabeceraCompleta(bool tramiteElegido, const QString& periodo, const QString& fechaVto) {
    // The period is checked for emptiness before SonDigitos, and its length is not checked: "2024"
    // passes as well as "202403".
    return tramiteElegido && Fecha::leerDDMMAAAA(fechaVto).has_value() && !periodo.isEmpty() &&
           SonDigitos(periodo);
}

}  // namespace orve::ibg001
