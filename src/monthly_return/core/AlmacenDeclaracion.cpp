/*
 * Loads and stores monthly returns: one row in Form_Zup3 per return and its activity lines in
 * Form_Zup3_Act. A save builds one list of column values from the header, the declared totals with
 * the balance, and the payment. It then either updates an existing return or inserts a provisional
 * one, and rewrites its activity lines, all inside one transaction. A new correction also takes
 * the next sequence number of its period and copies the base return's withholdings and
 * perceptions. A load merges up to three stored rows into a DatosDeclaracion, and provisional
 * returns can be deleted one at a time or all together.
 */
#include "monthly_return/core/AlmacenDeclaracion.h"

#include <QStringList>
#include <utility>
#include <vector>

#include "db/BorrarDeclaraciones.h"
#include "db/Columnas.h"
#include "db/Database.h"
#include "db/Filas.h"
#include "domain/Fecha.h"
#include "domain/Utilidades.h"
#include "monthly_return/core/Pago.h"

namespace orve::ibg001 {

namespace {

// Every table and column name goes through nombreSql before it is spliced into the SQL text below.
QString n(const char* nombre) {
    return nombreSql(nombre);
}

// ---- Values as columns -------------------------------------------------------------------

// An amount or rate as stored: rounded to two decimals, as the form shows it.
std::optional<Importe> dosDecimales(const std::optional<Importe>& i) {
    return i ? std::optional(i->redondear(2)) : std::nullopt;
}
Valor importe(const std::optional<Importe>& i) {
    return comoValor(dosDecimales(i));
}
// A line's exact tax is rounded once, here.
Valor importe(const std::optional<ImporteExacto>& i) {
    return i ? comoValor(i->redondear(2)) : Valor();
}
// A count box holds a whole number.
std::optional<std::int64_t> cantidad(const std::optional<Importe>& i) {
    // The integer division drops any fraction, truncating toward zero, so only the whole part of a
    // count box is stored.
    return i ? std::optional(i->unidades() / Importe::kEscala) : std::nullopt;
}
std::optional<QString> fecha(const std::optional<QDate>& f) {
    // An invalid date is stored as Null, the same as no date.
    return f && f->isValid() ? std::optional(Fecha::aISO(*f)) : std::nullopt;
}
Valor entero(std::int64_t v) {
    return Valor(v);
}

// The balance boxes that are stored, with their columns; 0, 3, 12 and 19 are not.
struct CajaGuardada {
    int caja;
    const char* columna;
};
// Drives the balance columns of agregarDeclaracion in this order; boxes 6 and 9 are counts
// (EsCantidad) and go through cantidad, the rest are rounded amounts.
constexpr CajaGuardada kCajasGuardadas[] = {
    {1, col::Zup_Ant_contr},        {2, col::Zup_ant_XAR},
    {4, col::Zup_Bon_Cont},         {5, col::Zup_Bon_XAR},
    {6, col::Zup_Retencion_NumReg}, {7, col::Zup_Retenciones},
    {8, col::Zup_Retenciones_qiv},  {9, col::Zup_Percepcion_NumReg},
    {10, col::Zup_Percepciones},    {11, col::Zup_Percepciones_qiv},
    {13, col::Zup_Saldo_Contrib},   {14, col::Zup_Saldos_a_favor_qiv},
    {16, col::Zup_Otros},           {17, col::Zup_otros_qiv},
    {18, col::Zup_SubTotal_QIV},
};

void agregarCabecera(ValoresFila& c, const DatosDeclaracion& d, const DestinoDeclaracion& destino) {
    const QString cuit = d.cuit.trimmed();
    // An empty CUIT leaves the column out of the row entirely, rather than setting it to Null.
    if (!cuit.isEmpty()) c.push_back(columnaValor(col::Zup_CUIT, cuit));
    c.push_back(columnaValor(col::CP01_ID, destino.idCP01));
    c.push_back(columnaValor(col::Zup_Tramite, d.tramite));
    c.push_back(columnaValor(col::Zup_Tramite_Descrip, DescripcionTramite(d.tramite)));
    // The daily late-payment rate in percent, stored with its three decimals.
    c.push_back(columnaValor(col::Zup_Tasa_Mes, kTasaDiariaMora));
    // The period is split as text; a part that is not digits is not written.
    const QString anio = d.periodo.left(4), mes = d.periodo.right(2);
    // left(4) and right(2) overlap when the period is shorter than six characters, so a
    // five-character period shares its fourth character between year and month.
    if (!anio.isEmpty() && SonDigitos(anio)) c.push_back(columnaValor(col::Zup_Anio, anio));
    if (!mes.isEmpty() && SonDigitos(mes)) c.push_back(columnaValor(col::Zup_Mes, mes));
    c.push_back(columnaValor(col::Zup_Fh_Vto, fecha(d.fechaVto)));
    c.push_back(columnaValor(col::Zup_NumEmpleado, d.numEmpleados));
    c.push_back(columnaValor(col::Zup_operacion, d.operacion));
    c.push_back(columnaValor(col::Zup_NumComp, destino.numComp));
}

// The declared totals and the balance; all Null for a payment-only return.
void agregarDeclaracion(ValoresFila& c, const DatosDeclaracion& d) {
    // False only for operacion == kPago.
    const bool declara = d.llevaDeclaracion();
    auto monto = [&c, declara](const char* columna, const std::optional<Importe>& i) {
        c.push_back(columnaValor(columna, declara ? importe(i) : Valor()));
    };
    monto(col::Zup_Gravado, d.totalGravado);
    monto(col::Zup_Excento, d.totalExento);
    monto(col::Zup_No_Gravado, d.totalNoGravado);
    monto(col::Zup_TotalImpuesto, d.totalImpuesto);
    monto(col::Zup_MinComp, d.minimoComputable);
    monto(col::Zup_BonifSobr, d.bonifImpuesto);
    monto(col::Zup_BonifMin, d.bonifMinimo);
    // txtdato is indexed by box number, so the table's box numbers are used directly as indices
    // into the 20-element array.
    for (const CajaGuardada& g : kCajasGuardadas) {
        const auto& valor = d.txtdato[std::size_t(g.caja)];
        c.push_back(columnaValor(g.columna, !declara             ? Valor()
                                            : EsCantidad(g.caja) ? comoValor(cantidad(valor))
                                                                 : importe(valor)));
    }
    // Only a payment-only row names these three columns, as Null; a declaring row leaves them out.
    if (!declara)
        for (const char* columna :
             {col::Zup_TasaCero, col::Zup_Compensaciones_NumReg, col::Zup_Otros_NumReg})
            c.push_back(columnaValor(columna, Valor()));
}

// The payment; all Null for a declaration-only return.
void agregarPago(ValoresFila& c, const DatosDeclaracion& d) {
    // False only for operacion == kDeclaracionJurada.
    const bool paga = d.llevaPago();
    auto si = [&c, paga](const char* columna, Valor v) {
        c.push_back(columnaValor(columna, paga ? std::move(v) : Valor()));
    };
    si(col::Zup_Fecha_Pago, comoValor(fecha(d.fechaPago)));
    si(col::Zup_Importe_Pagado, importe(d.importeDepositado));
    si(col::Zup_Total_Depositar, importe(d.totalDepositar));
    si(col::Zup_Saldo_QIV, importe(d.capital));
    si(col::Zup_Interes, importe(d.interes));
    // Any method other than kEfectivo is stored as 1.
    si(col::Zup_FormaPago, entero(d.formaPago == kEfectivo ? 0 : 1));
    si(col::Zup_NroCheque, d.chequeNro);
    si(col::Zup_CBanco, d.chequeBanco);
    si(col::Zup_Sucursal, d.chequeSucursal);
}

// Whether the return `id` of the registration `idCP01` is stored.
bool existe(Database& db, std::int32_t id, std::int32_t idCP01) {
    // Both the id and the registration must match, so a return of another registration counts as
    // absent.
    Statement st = db.prepare(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?1 AND %3 = ?2")
                                  .arg(n(tabla::Form_Zup3), n(col::Zup_ID), n(col::CP01_ID)));
    st.bindAll(std::int64_t(id), std::int64_t(idCP01));
    return st.step();
}

// ---- Activity lines ----------------------------------------------------------------------

constexpr int kLargoDenominacion = 49;

// Prepares the insert once and reruns it for every line; each run binds the return id as ?1 and
// ten line values as ?2 to ?11.
class EscritorLineas {
  public:
    EscritorLineas(Database& db, std::int32_t idDeclaracion)
        : st_(db.prepare(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6, %7, %8, %9, %10, "
                                        "%11, %12) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, "
                                        "?10, ?11)")
                             .arg(n(tabla::Form_Zup3_Act), n(col::Zup_ID), n(col::ZupAct_Codigo),
                                  n(col::ZupAct_Codigo_t), n(col::ZupAct_Denominacion),
                                  n(col::ZupAct_Exento), n(col::ZupAct_Unidades),
                                  n(col::ZupAct_Alicuota), n(col::ZupAct_BaseImp),
                                  n(col::ZupAct_Impuesto), n(col::ZupAct_Bonif))
                             .arg(n(col::ZupAct_ImpoNeto)))),
          id_(idDeclaracion) {}

    // A grid line of a declaration. Units and rate only with a code; the four amounts are 0
    // when the line has no code or the cell is empty.
    void real(const FilaActividad& f) {
        const bool conCodigo = !f.codigo.isEmpty();
        auto monto = [conCodigo](const auto& i) {
            // The four amounts are stored as 0, never Null, when the line has no code or the cell
            // is empty.
            return conCodigo && i ? importe(i) : Valor(std::int64_t(0));
        };
        // The code goes into both code columns; the activity name is cut to kLargoDenominacion
        // characters.
        escribir({f.codigo, f.codigo, f.actividad.left(kLargoDenominacion),
                  entero(f.exento ? 1 : 0), conCodigo && f.unidades ? Valor(*f.unidades) : Valor(),
                  conCodigo ? importe(f.alicuota) : Valor(), monto(f.baseImponible),
                  monto(f.impuesto), monto(f.bonificacion), monto(f.impuestoNeto)});
    }
    // A filler of a declaration: after every real line in both orders the printing uses.
    void relleno() { escribir({QString(), QStringLiteral("ZZZZZZZ"), QString()}); }
    // Any line of a payment-only return carries nothing but its return.
    void vacia() { escribir({}); }

  private:
    void escribir(std::vector<Valor> valores) {
        // Reset first so the prepared statement can run again with the new bindings.
        st_.reset();
        st_.bind(1, entero(id_));
        // Pads a short list with Valor(), so a filler binds only its first three values and an
        // empty line binds none.
        valores.resize(10);
        for (int i = 0; i < 10; ++i) st_.bind(i + 2, valores[std::size_t(i)]);
        st_.run();
    }
    Statement st_;
    std::int32_t id_;
};

void escribirLineas(Database& db, std::int32_t id, const DatosDeclaracion& d) {
    EscritorLineas lineas(db, id);
    const bool declara = d.llevaDeclaracion();
    // A payment-only return gets a bare line for each grid row as well as for each filler.
    for (const FilaActividad& f : d.actividades) declara ? lineas.real(f) : lineas.vacia();
    // Pads to kLineasDeclaracion: three grid rows give three real lines and seven fillers; with
    // more than ten rows no filler is written.
    for (auto i = d.actividades.size(); i < std::size_t(kLineasDeclaracion); ++i)
        declara ? lineas.relleno() : lineas.vacia();
}

// ---- Whole returns -----------------------------------------------------------------------

// The next sequence number of a correction of the period: the highest one plus 1.
std::int64_t SiguienteOrden(Database& db, const DatosDeclaracion& d) {
    // Scoped to the same year, month and CUIT, cut from the period exactly as agregarCabecera cuts
    // it.
    Statement st = db.prepare(
        QStringLiteral("SELECT MAX(%1) AS maximo FROM %2 WHERE %3 = ?1 AND %4 = ?2 AND %5 = ?3")
            .arg(n(col::Zup_Orden), n(tabla::Form_Zup3), n(col::Zup_Anio), n(col::Zup_Mes),
                 n(col::Zup_CUIT)));
    st.bindAll(d.periodo.left(4), d.periodo.right(2), d.cuit.trimmed());
    // An aggregate without GROUP BY always yields one row; MAX is Null when the period has no
    // return yet, so the first correction gets 0 + 1 = 1, and orders 1 and 2 give 3.
    st.step();
    return st.optInteger(0).value_or(0) + 1;
}

void copiarRegistros(Database& db, const char* tablaNombre, std::int32_t desde,
                     std::int32_t hacia) {
    const QString copiadas =
        QStringList{n(col::Per_Concepto),    n(col::Per_Fecha), n(col::Per_Mes),
                    n(col::Per_Anio),        n(col::Per_Monto), n(col::Per_Monto1),
                    n(col::Per_Responsable), n(col::Per_CUIT),  n(col::Per_NumAgenteRet)}
            .join(QStringLiteral(", "));
    // INSERT … SELECT copies the nine listed columns of every row of `desde`, giving each copy
    // `hacia` as its Zup_ID; Per_ID is not copied and only orders the copy.
    Statement st = db.prepare(
        QStringLiteral("INSERT INTO %1 (%2, %3) SELECT ?1, %3 FROM %1 WHERE %2 = ?2 ORDER BY %4")
            .arg(n(tablaNombre), n(col::Zup_ID), copiadas, n(col::Per_ID)));
    st.bindAll(std::int64_t(hacia), std::int64_t(desde));
    st.run();
}

// ---- Reading -----------------------------------------------------------------------------

// The stored return `id` of the registration `idCP01`.
std::optional<FilaLeida> leerDeclaracion(Database& db, std::int32_t id, std::int32_t idCP01) {
    // nullopt when no row matches both the id and the registration.
    return LeerFila(db, tabla::Form_Zup3, columnas::Form_Zup3,
                    {columnaValor(col::Zup_ID, id), columnaValor(col::CP01_ID, idCP01)});
}

// A count column as its balance box holds it.
std::optional<Importe> cantidad(const FilaLeida& f, const char* columna) {
    const auto i = f.entero(columna);
    return i ? std::optional(Importe::entero(*i)) : std::nullopt;
}

}  // namespace

// Any code other than kRectificativa reads as "Anticipo".
QString DescripcionTramite(int tramite) {
    return tramite == kRectificativa ? QStringLiteral("Rectificativa") : QStringLiteral("Anticipo");
}

std::optional<DatosDeclaracion> CargarDeclaracion(Database& db, int modo, std::int32_t idBase,
                                                  std::int32_t idCP01, const ValoresApertura& ids) {
    // A new advance has nothing to load, so kNuevoAnticipo yields nullopt like any unknown mode.
    if (modo != kNuevaRectificativa && modo != kModificar && modo != kConsultar)
        return std::nullopt;
    const bool correccion = modo == kNuevaRectificativa;
    // The base row is read in every mode. For a new correction the data and the amounts come from
    // two further ids; otherwise both are the one row ids.idDeclaracion.
    const auto base = leerDeclaracion(db, idBase, idCP01);
    const auto datos =
        leerDeclaracion(db, correccion ? ids.idDeclaracionDatos : ids.idDeclaracion, idCP01);
    const auto importes =
        correccion ? leerDeclaracion(db, ids.idDeclaracionImportes, idCP01) : datos;
    // If any of the rows is missing, nothing is loaded.
    if (!base || !datos || !importes) return std::nullopt;

    DatosDeclaracion d;
    // The declared data and the header: the correction's data row, or the return itself.
    d.totalGravado = datos->importe(col::Zup_Gravado);
    d.totalExento = datos->importe(col::Zup_Excento);
    d.totalNoGravado = datos->importe(col::Zup_No_Gravado);
    d.txtdato[18] = datos->importe(col::Zup_SubTotal_QIV);
    d.txtdato[16] = datos->importe(col::Zup_Otros);
    d.txtdato[10] = datos->importe(col::Zup_Percepciones);
    d.txtdato[7] = datos->importe(col::Zup_Retenciones);
    d.cuit = datos->texto(col::Zup_CUIT);
    // A Null stored code reads as 0, kAnticipo.
    d.tramite = correccion ? kRectificativa : int(datos->entero(col::Zup_Tramite).value_or(0));
    d.periodo = datos->texto(col::Zup_Anio).trimmed() + datos->texto(col::Zup_Mes).trimmed();
    d.fechaPago = datos->fecha(col::Zup_Fecha_Pago);
    d.importeDepositado = datos->importe(col::Zup_Importe_Pagado);
    d.totalDepositar = importes->importe(col::Zup_Total_Depositar);
    d.capital = importes->importe(col::Zup_Saldo_QIV);
    d.interes = importes->importe(col::Zup_Interes);
    const auto operacion = datos->entero(col::Zup_operacion);
    // 0 maps to declaration and payment and 1 to declaration only; any other value, Null included,
    // maps to payment only.
    d.operacion = operacion == 0   ? kDeclaracionJuradaYPago
                  : operacion == 1 ? kDeclaracionJurada
                                   : kPago;

    // What the return builds on: the base row. A stored return keeps its own due date.
    d.fechaVto = (correccion ? base : datos)->fecha(col::Zup_Fh_Vto);
    d.txtdato[9] = cantidad(*base, col::Zup_Percepcion_NumReg);
    d.txtdato[6] = cantidad(*base, col::Zup_Retencion_NumReg);
    d.totalImpuesto = base->importe(col::Zup_TotalImpuesto);
    d.minimoComputable = base->importe(col::Zup_MinComp);
    d.bonifImpuesto = base->importe(col::Zup_BonifSobr);
    d.bonifMinimo = base->importe(col::Zup_BonifMin);
    d.txtdato[1] = base->importe(col::Zup_Ant_contr);
    d.txtdato[2] = base->importe(col::Zup_ant_XAR);
    d.txtdato[4] = base->importe(col::Zup_Bon_Cont);
    d.txtdato[5] = base->importe(col::Zup_Bon_XAR);
    d.txtdato[13] = base->importe(col::Zup_Saldo_Contrib);

    // A stored return keeps its own payment method and cheque; a new correction starts with
    // the form's own (cash, no cheque).
    if (!correccion) {
        // Only a stored 0 maps to cash, so a Null column reads as cheque.
        d.formaPago = datos->entero(col::Zup_FormaPago) == 0 ? kEfectivo : kCheque;
        d.chequeNro = datos->texto(col::Zup_NroCheque);
        d.chequeBanco = datos->texto(col::Zup_CBanco);
        d.chequeSucursal = datos->texto(col::Zup_Sucursal);
    }
    return d;
}

std::int32_t GrabarDeclaracion(Database& db, int modo, const DatosDeclaracion& datos,
                               const DestinoDeclaracion& destino) {
    // Consulting never saves, so kConsultar and any unknown mode throw.
    if (modo != kNuevoAnticipo && modo != kNuevaRectificativa && modo != kModificar)
        throw std::logic_error("a return is saved only when new or modified");
    // Every write up to t.commit() happens in this one transaction, so a throw before it commits
    // nothing.
    Transaction t(db);
    ValoresFila fila;
    agregarCabecera(fila, datos, destino);
    agregarDeclaracion(fila, datos);
    agregarPago(fila, datos);

    std::int32_t id = destino.idDeclaracion;
    if (modo == kModificar) {
        // The stored row is marked non-provisional, updated in place, and all its lines are
        // deleted so that escribirLineas can write the full set again.
        if (!existe(db, id, destino.idCP01)) throw DeclaracionInexistente();
        fila.push_back(columnaValor(col::Zup_Provisional, 0));
        ActualizarFila(db, tabla::Form_Zup3, col::Zup_ID, id, fila);
        Statement borrar = db.prepare(QStringLiteral("DELETE FROM %1 WHERE %2 = ?1")
                                          .arg(n(tabla::Form_Zup3_Act), n(col::Zup_ID)));
        borrar.bind(1, entero(id));
        borrar.run();
    } else {
        // Only a correction takes a sequence number; every new return starts provisional.
        if (modo == kNuevaRectificativa)
            fila.push_back(columnaValor(col::Zup_Orden, SiguienteOrden(db, datos)));
        fila.push_back(columnaValor(col::Zup_Provisional, 1));
        // The return's id is what InsertarFila returns, narrowed to 32 bits.
        id = std::int32_t(InsertarFila(db, tabla::Form_Zup3, fila));
    }

    escribirLineas(db, id, datos);
    // The withholdings and perceptions registered against the base return are copied so the new
    // correction starts with them.
    if (modo == kNuevaRectificativa) {
        copiarRegistros(db, tabla::Retenciones, destino.idDeclaracionBase, id);
        copiarRegistros(db, tabla::Percepciones, destino.idDeclaracionBase, id);
    }
    t.commit();
    return id;
}

bool EliminarDeclaracionProvisional(Database& db, std::int32_t idDeclaracion) {
    Transaction t(db);
    Statement st =
        db.prepare(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?1 AND %3 = 1")
                       .arg(n(tabla::Form_Zup3), n(col::Zup_ID), n(col::Zup_Provisional)));
    st.bind(1, entero(idDeclaracion));
    // A return that is missing or not provisional is left alone and false is returned without
    // committing.
    if (!st.step()) return false;
    BorrarDeclaracion(db, idDeclaracion);
    t.commit();
    return true;
}

// Counts the provisional returns first, so the number returned is what the deletion covered;
// BorrarDeclaraciones is called only when there is at least one.
int EliminarDeclaracionesProvisionales(Database& db) {
    Transaction t(db);
    const QString provisionales =
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 = 1")
            .arg(n(col::Zup_ID), n(tabla::Form_Zup3), n(col::Zup_Provisional));
    Statement cuenta = db.prepare(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = 1")
                                      .arg(n(tabla::Form_Zup3), n(col::Zup_Provisional)));
    cuenta.step();
    const int cuantas = int(cuenta.integer(0));
    if (cuantas > 0) BorrarDeclaraciones(db, provisionales);
    t.commit();
    return cuantas;
}

}  // namespace orve::ibg001
