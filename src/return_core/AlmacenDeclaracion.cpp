/*
 * Stores and reads IBG001 returns. A return is a Form_Zup3 row with its Form_Zup3_Act activity
 * lines and, for a correction, the withholdings and perceptions copied from the return it
 * corrects. GrabarDeclaracion builds the row's values in three parts (header, declaration,
 * payment) inside one transaction. It then either rewrites a stored row through the version check
 * or inserts a provisional row tied to the current session, and writes the lines again in both
 * cases. CargarDeclaracion assembles the form's return from up to three stored rows;
 * LeerDeclaracion reads one return with its taxpayer and its lines. The two Eliminar functions
 * remove provisional rows, and SellarVersion turns the generic version errors into the return's
 * own exceptions.
 */
#include "return_core/AlmacenDeclaracion.h"

#include <QStringList>
#include <string_view>
#include <utility>
#include <vector>

#include "db/BorrarDeclaraciones.h"
#include "db/Columnas.h"
#include "db/Database.h"
#include "db/Filas.h"
#include "db/SesionServidor.h"
#include "db/Versiones.h"
#include "domain/Fecha.h"
#include "domain/Utilidades.h"
#include "return_core/Pago.h"

namespace orve::ibg001 {

namespace {

// Shorthand for the SQL-quoted name of a table or column, used when composing every statement
// here.
QString n(const char* nombre) {
    return nombreSql(nombre);
}

// ---- Values as columns -------------------------------------------------------------------

// An amount or rate as stored: rounded to two decimals, as the form shows it.
std::optional<Importe> dosDecimales(const std::optional<Importe>& i) {
    // An empty amount stays empty and is written as Null.
    return i ? std::optional(i->redondear(2)) : std::nullopt;
}
Valor importe(const std::optional<Importe>& i) {
    return comoValor(dosDecimales(i));
}
// A line's exact tax is rounded once, here.
Valor importe(const std::optional<ImporteExacto>& i) {
    // An exact tax is rounded only here, when it is stored, so sums worked on the exact values are
    // not rounded twice.
    return i ? comoValor(i->redondear(2)) : Valor();
}
// A count box holds a whole number.
std::optional<std::int64_t> cantidad(const std::optional<Importe>& i) {
    // Integer division drops any fraction of the box's value.
    return i ? std::optional(i->unidades() / Importe::kEscala) : std::nullopt;
}
std::optional<QString> fecha(const std::optional<QDate>& f) {
    // A date that is missing or invalid becomes nullopt and is stored as Null.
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
// Writing (agregarDeclaracion) and reading (deFila) both walk this table, so a box and its column
// always pair the same way in both directions.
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

// The CUIT column is written only when the trimmed CUIT is not empty. The CP01 id and the voucher
// number come from the destination, not from the return.
void agregarCabecera(ValoresFila& c, const Declaracion& d, const DestinoDeclaracion& destino) {
    const QString cuit = d.cuit.trimmed();
    if (!cuit.isEmpty()) c.push_back(columnaValor(col::Zup_CUIT, cuit));
    c.push_back(columnaValor(col::CP01_ID, destino.idCP01));
    c.push_back(columnaValor(col::Zup_Tramite, d.tramite));
    c.push_back(columnaValor(col::Zup_Tramite_Descrip, DescripcionTramite(d.tramite)));
    // The daily late-payment rate in percent, stored with its three decimals.
    c.push_back(columnaValor(col::Zup_Tasa_Mes, kTasaDiariaMora));
    // The period is split as text; a part that is not digits is not written.
    const QString& anio = d.anio;
    const QString& mes = d.mes;
    // A part that is not all digits, such as "12a", is left out of the row altogether rather than
    // written as Null.
    if (!anio.isEmpty() && SonDigitos(anio)) c.push_back(columnaValor(col::Zup_Anio, anio));
    if (!mes.isEmpty() && SonDigitos(mes)) c.push_back(columnaValor(col::Zup_Mes, mes));
    c.push_back(columnaValor(col::Zup_Fh_Vto, fecha(d.fechaVto)));
    c.push_back(columnaValor(col::Zup_NumEmpleado, d.numEmpleados));
    c.push_back(columnaValor(col::Zup_operacion, d.operacion));
    c.push_back(columnaValor(col::Zup_NumComp, destino.numComp));
}

// The declared totals and the balance; all Null for a payment-only return.
void agregarDeclaracion(ValoresFila& c, const Declaracion& d) {
    // When the return carries no declaration, every column here is written as Null.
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
    for (const CajaGuardada& g : kCajasGuardadas) {
        const auto& valor = d.txtdato[std::size_t(g.caja)];
        // Count boxes are stored as whole numbers; the other boxes are stored as amounts rounded
        // to two decimals.
        c.push_back(columnaValor(g.columna, !declara             ? Valor()
                                            : EsCantidad(g.caja) ? comoValor(cantidad(valor))
                                                                 : importe(valor)));
    }
    // These three columns are written, as Null, only for a payment-only return. Otherwise they are
    // absent from the row, so an insert takes the table's defaults and an update keeps the stored
    // values.
    if (!declara)
        for (const char* columna :
             {col::Zup_TasaCero, col::Zup_Compensaciones_NumReg, col::Zup_Otros_NumReg})
            c.push_back(columnaValor(columna, Valor()));
}

// The payment; all Null for a declaration-only return.
void agregarPago(ValoresFila& c, const Declaracion& d) {
    // When the return carries no payment, every payment column is written as Null.
    const bool paga = d.llevaPago();
    auto si = [&c, paga](const char* columna, Valor v) {
        c.push_back(columnaValor(columna, paga ? std::move(v) : Valor()));
    };
    si(col::Zup_Fecha_Pago, comoValor(fecha(d.fechaPago)));
    si(col::Zup_Importe_Pagado, importe(d.importeDepositado));
    si(col::Zup_Total_Depositar, importe(d.totalDepositar));
    si(col::Zup_Saldo_QIV, importe(d.capital));
    si(col::Zup_Interes, importe(d.interes));
    // Cash is stored as 0 and any other payment method as 1.
    si(col::Zup_FormaPago, entero(d.formaPago == kEfectivo ? 0 : 1));
    si(col::Zup_NroCheque, d.chequeNro);
    si(col::Zup_CBanco, d.chequeBanco);
    si(col::Zup_Sucursal, d.chequeSucursal);
}

// Whether the return `id` of the registration `idCP01` is stored.
bool existe(Database& db, std::int32_t id, std::int32_t idCP01) {
    // Both ids are matched, so a return that belongs to another registration counts as absent.
    Statement st = db.prepare(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?1 AND %3 = ?2")
                                  .arg(n(tabla::Form_Zup3), n(col::Zup_ID), n(col::CP01_ID)));
    st.bindAll(std::int64_t(id), std::int64_t(idCP01));
    return st.step();
}

// ---- Versions ----------------------------------------------------------------------------

// The order of the return `id`; nullopt when it has none.
std::optional<std::int64_t> ordenDe(Database& db, std::int64_t id) {
    Statement st = db.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?1")
                                  .arg(n(col::Zup_Orden), n(tabla::Form_Zup3), n(col::Zup_ID)));
    st.bind(1, id);
    // A missing row and a Null order both give nullopt.
    return st.step() ? st.optInteger(0) : std::nullopt;
}

// ---- Activity lines ----------------------------------------------------------------------

constexpr int kLargoDenominacion = 49;

// The columns of a new line, in the order escribir gives their values; ZupAct_ID is the
// engine's.
constexpr const char* kColumnasLinea[] = {
    col::Zup_ID,          col::ZupAct_Codigo,   col::ZupAct_Codigo_t, col::ZupAct_Denominacion,
    col::ZupAct_Exento,   col::ZupAct_Unidades, col::ZupAct_Alicuota, col::ZupAct_BaseImp,
    col::ZupAct_Impuesto, col::ZupAct_Bonif,    col::ZupAct_ImpoNeto,
};

// Writes the activity lines of one return through a single inserter. Every line begins with the
// return's id, followed by values in kColumnasLinea order.
class EscritorLineas {
  public:
    EscritorLineas(Database& db, std::int32_t idDeclaracion)
        : filas_(db, tabla::Form_Zup3_Act, kColumnasLinea), id_(idDeclaracion) {}

    // A grid line of a declaration. Units and rate only with a code; the four amounts are 0
    // when the line has no code or the cell is empty.
    void real(const FilaActividad& f) {
        // Without a code, a line keeps its description and its exempt flag, but its units and rate
        // are Null and its four amounts are 0.
        const bool conCodigo = !f.codigo.isEmpty();
        auto monto = [conCodigo](const auto& i) {
            return conCodigo && i ? importe(i) : Valor(std::int64_t(0));
        };
        // The code fills both ZupAct_Codigo and ZupAct_Codigo_t. The description is cut to
        // kLargoDenominacion characters.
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
    // The line's columns after Zup_ID; those not given are Null.
    void escribir(std::vector<Valor> valores) {
        // Pads the values to the ten columns after Zup_ID, then puts the id in front. For example,
        // a filler's three values become ten, seven of them Null, and the id brings the total to
        // eleven.
        valores.resize(std::size(kColumnasLinea) - 1);
        valores.insert(valores.begin(), entero(id_));
        filas_.agregar(valores);
    }
    InsertadorFilas filas_;
    std::int32_t id_;
};

void escribirLineas(Database& db, std::int32_t id, const Declaracion& d) {
    EscritorLineas lineas(db, id);
    const bool declara = d.llevaDeclaracion();
    // A payment-only return writes one empty line per activity, keeping the same line count as a
    // declaration would have.
    for (const FilaActividad& f : d.actividades) declara ? lineas.real(f) : lineas.vacia();
    // Fillers bring the lines up to kLineasDeclaracion. A return with at least that many
    // activities gets no filler.
    for (auto i = d.actividades.size(); i < std::size_t(kLineasDeclaracion); ++i)
        declara ? lineas.relleno() : lineas.vacia();
}

// ---- Whole returns -----------------------------------------------------------------------

// The next sequence number of a correction of the period: the highest one plus 1.
std::int64_t SiguienteOrden(Database& db, const Declaracion& d) {
    // The search is by period and trimmed CUIT. With no stored row MAX is Null and the result is
    // 1; with orders 1 and 2 stored it is 3.
    Statement st = db.prepare(
        QStringLiteral("SELECT MAX(%1) AS maximo FROM %2 WHERE %3 = ?1 AND %4 = ?2 AND %5 = ?3")
            .arg(n(col::Zup_Orden), n(tabla::Form_Zup3), n(col::Zup_Anio), n(col::Zup_Mes),
                 n(col::Zup_CUIT)));
    st.bindAll(d.anio, d.mes, d.cuit.trimmed());
    st.step();
    return st.optInteger(0).value_or(0) + 1;
}

// The base return's withholdings or perceptions, copied inside the engine (no value leaves
// it) with every described column but the row's own id and its return.
void copiarRegistros(Database& db, const char* tablaNombre, std::int32_t desde,
                     std::int32_t hacia) {
    // Every column but the row id and the return id is copied. The new return's id is bound as ?1
    // and the base's as ?2, and rows are read in Per_ID order.
    QStringList columnas;
    for (const char* columna : columnas::Registros)
        if (std::string_view(columna) != col::Per_ID && std::string_view(columna) != col::Zup_ID)
            columnas << n(columna);
    const QString copiadas = columnas.join(QStringLiteral(", "));
    Statement st = db.prepare(
        QStringLiteral("INSERT INTO %1 (%2, %3) SELECT ?1, %3 FROM %1 WHERE %2 = ?2 ORDER BY %4")
            .arg(n(tablaNombre), n(col::Zup_ID), copiadas, n(col::Per_ID)));
    st.bindAll(std::int64_t(hacia), std::int64_t(desde));
    st.run();
}

// ---- Reading -----------------------------------------------------------------------------

// The stored return `id` of the registration `idCP01`.
std::optional<FilaLeida> leerFila(Database& db, std::int32_t id, std::int32_t idCP01) {
    // Both ids must match, as in existe.
    return LeerFila(db, tabla::Form_Zup3, columnas::Form_Zup3,
                    {columnaValor(col::Zup_ID, id), columnaValor(col::CP01_ID, idCP01)});
}

// A count column as its balance box holds it.
std::optional<Importe> cantidad(const FilaLeida& f, const char* columna) {
    // A whole-number count column is turned back into an Importe for its balance box.
    const auto i = f.entero(columna);
    return i ? std::optional(Importe::entero(*i)) : std::nullopt;
}

// A Form_Zup3 row as it stands: a Null code column reads as its kSin... value.
Declaracion deFila(const FilaLeida& f) {
    Declaracion d;
    // Missing ids, the employee count and the version read as 0.
    d.idDeclaracion = f.entero(col::Zup_ID).value_or(0);
    d.idCP01 = f.entero(col::CP01_ID).value_or(0);
    d.numComp = f.texto(col::Zup_NumComp);
    d.orden = f.entero(col::Zup_Orden);
    d.cuit = f.texto(col::Zup_CUIT);
    d.tramite = Tramite(f.entero(col::Zup_Tramite).value_or(kSinTramite));
    d.anio = f.texto(col::Zup_Anio);
    d.mes = f.texto(col::Zup_Mes);
    d.fechaVto = f.fecha(col::Zup_Fh_Vto);
    d.operacion = Operacion(f.entero(col::Zup_operacion).value_or(kSinOperacion));
    d.numEmpleados = f.entero(col::Zup_NumEmpleado).value_or(0);
    d.totalGravado = f.importe(col::Zup_Gravado);
    d.totalNoGravado = f.importe(col::Zup_No_Gravado);
    d.totalExento = f.importe(col::Zup_Excento);
    d.totalImpuesto = f.importe(col::Zup_TotalImpuesto);
    d.minimoComputable = f.importe(col::Zup_MinComp);
    d.bonifImpuesto = f.importe(col::Zup_BonifSobr);
    d.bonifMinimo = f.importe(col::Zup_BonifMin);
    for (const CajaGuardada& g : kCajasGuardadas)
        d.txtdato[std::size_t(g.caja)] =
            EsCantidad(g.caja) ? cantidad(f, g.columna) : f.importe(g.columna);
    d.fechaPago = f.fecha(col::Zup_Fecha_Pago);
    d.capital = f.importe(col::Zup_Saldo_QIV);
    d.interes = f.importe(col::Zup_Interes);
    d.totalDepositar = f.importe(col::Zup_Total_Depositar);
    d.importeDepositado = f.importe(col::Zup_Importe_Pagado);
    d.formaPago = FormaPago(f.entero(col::Zup_FormaPago).value_or(kSinFormaPago));
    d.chequeNro = f.texto(col::Zup_NroCheque);
    d.chequeBanco = f.texto(col::Zup_CBanco);
    d.chequeSucursal = f.texto(col::Zup_Sucursal);
    d.version = f.entero(col::Zup_Version).value_or(0);
    return d;
}

std::vector<FilaActividad> leerLineas(Database& db, std::int64_t idDeclaracion) {
    std::vector<FilaActividad> lineas;
    for (const FilaLeida& f : LeerFilas(db, tabla::Form_Zup3_Act, columnas::Form_Zup3_Act,
                                        {columnaValor(col::Zup_ID, idDeclaracion)})) {
        FilaActividad l;
        l.id = f.entero(col::ZupAct_ID).value_or(0);
        // A Null code is kept apart from an empty one through sinCodigo, and a Null sort code
        // stays nullopt.
        const auto codigo = f.optTexto(col::ZupAct_Codigo);
        l.codigo = codigo.value_or(QString());
        l.sinCodigo = !codigo;
        l.codigoOrden = f.optTexto(col::ZupAct_Codigo_t);
        l.actividad = f.texto(col::ZupAct_Denominacion);
        l.unidades = f.entero(col::ZupAct_Unidades);
        l.alicuota = f.importe(col::ZupAct_Alicuota);
        l.baseImponible = f.importe(col::ZupAct_BaseImp);
        // Tax and net tax are assigned only when stored, so a Null keeps the FilaActividad's own
        // initial value.
        if (const auto i = f.importe(col::ZupAct_Impuesto)) l.impuesto = *i;
        l.bonificacion = f.importe(col::ZupAct_Bonif);
        if (const auto i = f.importe(col::ZupAct_ImpoNeto)) l.impuestoNeto = *i;
        l.exento = f.entero(col::ZupAct_Exento).value_or(0) != 0;
        lineas.push_back(std::move(l));
    }
    return lineas;
}

}  // namespace

// Returns the new version. A save by someone else becomes DeclaracionGuardadaPorOtro, carrying who
// saved last. No updated row, meaning the return is gone, becomes DeclaracionInexistente.
std::int64_t SellarVersion(Database& db, std::int64_t idDeclaracion, std::int64_t leida,
                           const ValoresFila& valores) {
    std::optional<std::int64_t> nueva;
    try {
        nueva = ActualizarVersionada(db, kVersionDeclaracion, idDeclaracion, leida, valores);
    } catch (const GuardadoPorOtro& e) {
        throw DeclaracionGuardadaPorOtro(e.ultimo());
    }
    if (!nueva) throw DeclaracionInexistente();
    return *nueva;
}

std::optional<Declaracion> LeerDeclaracion(Database& db, std::int64_t idDeclaracion) {
    // Joins the return to its registration and its taxpayer, and requires the taxpayer's NumRef
    // and the return's CUIT to be equal once trimmed. A return whose CUIT does not match reads as
    // absent. The arguments are split over two arg calls.
    const QString sql =
        QStringLiteral(
            "SELECT c.%1, p.%2, %3 FROM %4 z JOIN %5 p ON p.%6 = z.%6 JOIN %7 c ON c.%8 = p.%9 "
            "WHERE z.%10 = ?1 AND TRIM(c.%11) = TRIM(z.%12)")
            .arg(nombreSql(col::CMD_Contribuyente), nombreSql(col::CP01_IngBrut),
                 ListaColumnas(columnas::Form_Zup3, QStringLiteral("z")),
                 nombreSql(tabla::Form_Zup3), nombreSql(tabla::Form_Cp01), nombreSql(col::CP01_ID),
                 nombreSql(tabla::CMD), nombreSql(col::CMD_ID), nombreSql(col::Cmd_ID))
            .arg(nombreSql(col::Zup_ID), nombreSql(col::CMD_NumRef), nombreSql(col::Zup_CUIT));
    Statement s = db.prepare(sql);
    s.bind(1, idDeclaracion);
    if (!s.step()) return std::nullopt;
    const FilaLeida f = FilaLeida::de(s);
    Declaracion d = deFila(f);
    d.contribuyente = f.texto(col::CMD_Contribuyente);
    d.nroInscripcion = f.optTexto(col::CP01_IngBrut);
    d.actividades = leerLineas(db, idDeclaracion);
    return d;
}

std::optional<Declaracion> CargarDeclaracion(Database& db, ModoDeclaracion modo,
                                             std::int32_t idBase, std::int32_t idCP01,
                                             const ValoresApertura& ids) {
    // Only these three modes read a stored return; the other modes get nullopt.
    if (modo != kNuevaRectificativa && modo != kModificar && modo != kConsultar)
        return std::nullopt;
    const bool correccion = modo == kNuevaRectificativa;
    // A correction reads three rows: the base, the data row and the amounts row. Otherwise the
    // return itself serves as both the data row and the amounts row. If any of the rows is missing
    // the result is nullopt.
    const auto filaBase = leerFila(db, idBase, idCP01);
    const auto filaDatos =
        leerFila(db, correccion ? ids.idDeclaracionDatos : ids.idDeclaracion, idCP01);
    const auto filaImportes =
        correccion ? leerFila(db, ids.idDeclaracionImportes, idCP01) : filaDatos;
    if (!filaBase || !filaDatos || !filaImportes) return std::nullopt;
    const Declaracion base = deFila(*filaBase), datos = deFila(*filaDatos),
                      importes = deFila(*filaImportes);

    Declaracion d;
    // The declared data and the header: the correction's data row, or the return itself.
    d.totalGravado = datos.totalGravado;
    d.totalExento = datos.totalExento;
    d.totalNoGravado = datos.totalNoGravado;
    // Boxes 18, 16, 10 and 7 come from the data row; the boxes below come from the base row.
    for (int caja : {18, 16, 10, 7})
        d.txtdato[std::size_t(caja)] = datos.txtdato[std::size_t(caja)];
    d.cuit = datos.cuit;
    // A correction is always a rectificativa. A stored row with a Null procedure reads as an
    // anticipo.
    d.tramite = correccion                     ? kRectificativa
                : datos.tramite == kSinTramite ? kAnticipo
                                               : datos.tramite;
    d.anio = datos.anio.trimmed();
    d.mes = datos.mes.trimmed();
    d.fechaPago = datos.fechaPago;
    d.importeDepositado = datos.importeDepositado;
    d.totalDepositar = importes.totalDepositar;
    d.capital = importes.capital;
    d.interes = importes.interes;
    // Any other operation, including a Null one, reads as payment only.
    d.operacion =
        datos.operacion == kDeclaracionJuradaYPago || datos.operacion == kDeclaracionJurada
            ? datos.operacion
            : kPago;

    // What the return builds on: the base row. A stored return keeps its own due date.
    d.fechaVto = (correccion ? base : datos).fechaVto;
    // For a stored return the base row is the return itself, since the caller passes its id as
    // idBase.
    for (int caja : {9, 6, 1, 2, 4, 5, 13})
        d.txtdato[std::size_t(caja)] = base.txtdato[std::size_t(caja)];
    d.totalImpuesto = base.totalImpuesto;
    d.minimoComputable = base.minimoComputable;
    d.bonifImpuesto = base.bonifImpuesto;
    d.bonifMinimo = base.bonifMinimo;

    // A stored return keeps its own payment method and cheque; a new correction starts with
    // the form's own (cash, no cheque).
    if (!correccion) {
        // Any payment method other than cash, including a Null one, reads as cheque. A new
        // correction keeps the Declaracion's initial version and payment method.
        d.version = datos.version;
        d.formaPago = datos.formaPago == kEfectivo ? kEfectivo : kCheque;
        d.chequeNro = datos.chequeNro;
        d.chequeBanco = datos.chequeBanco;
        d.chequeSucursal = datos.chequeSucursal;
    }
    return d;
}

std::int32_t GrabarDeclaracion(Database& db, ModoDeclaracion modo, const Declaracion& datos,
                               const DestinoDeclaracion& destino) {
    // Consult mode, or any mode not listed, never writes.
    if (modo != kNuevoAnticipo && modo != kNuevaRectificativa && modo != kModificar)
        throw std::logic_error("a return is saved only when new or modified");
    // The rewrite or insert, the lines and the copied records are committed together at the end.
    Transaction t(db);
    ValoresFila fila;
    agregarCabecera(fila, datos, destino);
    agregarDeclaracion(fila, datos);
    agregarPago(fila, datos);

    std::int32_t id = destino.idDeclaracion;
    if (modo == kModificar) {
        // A row that is gone, or that belongs to another registration, is reported before anything
        // is written.
        if (!existe(db, id, destino.idCP01)) throw DeclaracionInexistente();
        // A saved row belongs to no session.
        fila.push_back(columnaValor(col::Zup_Provisional, 0));
        fila.push_back(columnaValor(col::Zup_Sesion, Valor()));
        // Read before the write: on a server a refused statement ends the transaction's reads.
        const auto orden = ordenDe(db, id);
        try {
            // The version passed is the one read when the return was opened. A mismatch throws
            // DeclaracionGuardadaPorOtro, and the transaction is not committed.
            SellarVersion(db, id, destino.version, fila);
        } catch (const DbError& e) {
            // Only the order's index can refuse a rewrite of the row's own values.
            if (e.isUniqueViolation()) throw OrdenRepetido(orden.value_or(0));
            // Any other database error is passed on unchanged.
            throw;
        }
        // The stored lines are deleted so that escribirLineas can write the whole set again.
        Statement borrar = db.prepare(QStringLiteral("DELETE FROM %1 WHERE %2 = ?1")
                                          .arg(n(tabla::Form_Zup3_Act), n(col::Zup_ID)));
        borrar.bind(1, entero(id));
        borrar.run();
    } else {
        // The order is computed inside the transaction, from the rows stored for the same period
        // and CUIT.
        if (modo == kNuevaRectificativa)
            fila.push_back(columnaValor(col::Zup_Orden, SiguienteOrden(db, datos)));
        // A new return stays provisional and tied to this session until it is saved again in
        // kModificar mode, which clears both columns.
        fila.push_back(columnaValor(col::Zup_Provisional, 1));
        fila.push_back(columnaValor(col::Zup_Sesion, db.sesion()));
        for (auto& v : ValoresVersionNueva(db, kVersionDeclaracion)) fila.push_back(std::move(v));
        // The id the engine assigns is narrowed to 32 bits; the lines and the copied records use
        // it.
        id = std::int32_t(InsertarFila(db, tabla::Form_Zup3, fila));
    }

    escribirLineas(db, id, datos);
    if (modo == kNuevaRectificativa) {
        // Withholdings and perceptions of the corrected return are copied under the new id, after
        // the lines are written.
        copiarRegistros(db, tabla::Retenciones, destino.idDeclaracionBase, id);
        copiarRegistros(db, tabla::Percepciones, destino.idDeclaracionBase, id);
    }
    t.commit();
    return id;
}

// Only a provisional row is deleted. For any other row the function returns false and commits
// nothing.
bool EliminarDeclaracionProvisional(Database& db, std::int32_t idDeclaracion) {
    Transaction t(db);
    Statement st =
        db.prepare(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?1 AND %3 = 1")
                       .arg(n(tabla::Form_Zup3), n(col::Zup_ID), n(col::Zup_Provisional)));
    st.bind(1, entero(idDeclaracion));
    if (!st.step()) return false;
    BorrarDeclaracion(db, idDeclaracion);
    t.commit();
    return true;
}

int EliminarDeclaracionesProvisionales(Database& db) {
    Transaction t(db);
    // On a server the rows of desks still at work are theirs; a file has one program at a time.
    QString deSesionesIdas;
    // On a server, only rows whose session is Null or not among the live sessions are selected.
    // For example, with live sessions 3 and 7 the filter reads " AND (Zup_Sesion IS NULL OR
    // Zup_Sesion NOT IN (3,7))".
    if (db.esServidor()) {
        QStringList vivas;
        for (std::int64_t v : SesionesVivas(db)) vivas << QString::number(v);
        deSesionesIdas = QStringLiteral(" AND (%1 IS NULL").arg(n(col::Zup_Sesion));
        if (!vivas.isEmpty())
            deSesionesIdas += QStringLiteral(" OR %1 NOT IN (%2)")
                                  .arg(n(col::Zup_Sesion), vivas.join(QLatin1Char(',')));
        deSesionesIdas += QLatin1Char(')');
    }
    const QString provisionales =
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 = 1%4")
            .arg(n(col::Zup_ID), n(tabla::Form_Zup3), n(col::Zup_Provisional), deSesionesIdas);
    // The count uses the same filter as the deletion. The deletion is skipped when the count is
    // zero, and the count is returned.
    Statement cuenta =
        db.prepare(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = 1%3")
                       .arg(n(tabla::Form_Zup3), n(col::Zup_Provisional), deSesionesIdas));
    cuenta.step();
    const int cuantas = int(cuenta.integer(0));
    if (cuantas > 0) BorrarDeclaraciones(db, provisionales);
    t.commit();
    return cuantas;
}

}  // namespace orve::ibg001
