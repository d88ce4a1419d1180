/*
 * Reads and writes the rows of the Retenciones and Percepciones tables that belong to one return.
 * Each statement is built as text from column names through nombreSql, with conTabla putting the
 * kind's table in place of %T. Each reader steps a prepared Statement and maps rows through
 * registroLeido, whose positions must follow columnasRegistro. New rows use one column list,
 * kColumnasNuevas, with valoresNuevos supplying the values in the same order, whether one at a
 * time through GuardarRegistro or in bulk through InsercionRegistros. The rest are lookups in
 * other forms' tables, a versioned write wrapper, and the totals for the balance.
 */
#include "withholdings/AlmacenRetenciones.h"

#include <array>
#include <iterator>

#include "db/Columnas.h"
#include "db/Database.h"
#include "db/Filas.h"
#include "domain/Fecha.h"
#include "return_core/AlmacenDeclaracion.h"

namespace orve::retenciones {

namespace {

// SQL text with %T for the kind's table; every other name is spelled out from Columnas.h.
QString conTabla(Tipo tipo, const QString& sql) {
    // Works on a copy of sql and replaces every %T, so a statement may name the table more than
    // once.
    return QString(sql).replace(QStringLiteral("%T"), nombreSql(Tabla(tipo)));
}

Valor fechaISO(const std::optional<QDate>& fecha) {
    // A record without a date is stored as Null rather than as an empty text.
    return fecha ? Valor(Fecha::aISO(*fecha)) : Valor();
}

}  // namespace

const char* Tabla(Tipo tipo) {
    return tipo == Tipo::Retencion ? tabla::Retenciones : tabla::Percepciones;
}

namespace {

// A whole row's columns, in the order registroLeido reads them (the date's stored text third).
QString columnasRegistro() {
    using namespace col;
    // The first arg call fills %1 to %9 with nine names. The second call then fills %10, the
    // lowest placeholder left.
    return QStringLiteral("%1, %2, %3, %4, %5, %6, %7, %8, %9, %10")
        .arg(nombreSql(Per_ID), nombreSql(Per_Concepto), nombreSql(Per_Fecha), nombreSql(Per_Mes),
             nombreSql(Per_Anio), nombreSql(Per_Monto), nombreSql(Per_Monto1),
             nombreSql(Per_Responsable), nombreSql(Per_CUIT))
        .arg(nombreSql(Per_NumAgenteRet));
}

// Each position here must match the column order of columnasRegistro: adding a column there means
// shifting these indices. A stored date that leerISO cannot read leaves fecha empty.
Registro registroLeido(const Statement& st) {
    Registro r;
    r.id = st.integer(0);
    r.concepto = st.text(1);
    r.fecha = Fecha::leerISO(st.text(2));
    r.mes = st.text(3);
    r.anio = st.text(4);
    r.monto = st.optImporte(5);
    r.monto1 = st.optImporte(6);
    r.responsable = st.text(7);
    r.cuit = st.text(8);
    r.nroAgente = st.text(9);
    return r;
}

}  // namespace

std::vector<Registro> LeerRegistros(Database& db, Tipo tipo, std::int64_t idDeclaracion) {
    // Ordered by Per_ID, the key the database assigns, which the header treats as insertion order.
    Statement st = db.prepare(conTabla(
        tipo, QStringLiteral("SELECT %1 FROM %T WHERE %2 = ?1 "
                             "ORDER BY %3")
                  .arg(columnasRegistro(), nombreSql(col::Zup_ID), nombreSql(col::Per_ID))));
    // ?1 is bound by number, so the declaration id fills the single Zup_ID test.
    st.bind(1, idDeclaracion);
    std::vector<Registro> filas;
    while (st.step()) filas.push_back(registroLeido(st));
    return filas;
}

std::vector<Registro> RegistrosComparables(Database& db, Tipo tipo, std::int64_t idDeclaracion) {
    using namespace col;
    // Only the five columns that make up a record's identity are read, at positions 0 to 4, and
    // id, mes, anio and the others stay at their defaults.
    Statement st =
        db.prepare(QStringLiteral("SELECT %1, %2, %3, %4, %5 FROM %6 WHERE %7 = ?1")
                       .arg(nombreSql(Per_Concepto), nombreSql(Per_Fecha), nombreSql(Per_CUIT),
                            nombreSql(Per_Monto), nombreSql(Per_Monto1), nombreSql(Tabla(tipo)),
                            nombreSql(Zup_ID)));
    st.bind(1, idDeclaracion);
    std::vector<Registro> filas;
    while (st.step()) {
        Registro r;
        // The date is parsed before the test so that a stored text that is not a date drops the
        // row, just as a Null would.
        r.fecha = Fecha::leerISO(st.text(1));
        // Any Null among the five skips the row. Because of this, importe can read the amounts
        // without the optional form.
        if (st.isNull(0) || !r.fecha || st.isNull(2) || st.isNull(3) || st.isNull(4)) continue;
        r.concepto = st.text(0);
        r.cuit = st.text(2);
        r.monto = st.importe(3);
        r.monto1 = st.importe(4);
        filas.push_back(std::move(r));
    }
    return filas;
}

// Only the Retenciones table is read, across every return.
std::vector<std::pair<Registro, QString>> RetencionesComoGuardadas(Database& db) {
    Statement st = db.prepare(
        QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
            .arg(columnasRegistro(), nombreSql(tabla::Retenciones), nombreSql(col::Per_ID)));
    std::vector<std::pair<Registro, QString>> filas;
    while (st.step()) filas.emplace_back(registroLeido(st), st.text(2));
    return filas;
}

// The columns a new row is given, in the order agregar gives their values; Per_ID is the
// engine's.
constexpr const char* kColumnasNuevas[] = {
    col::Zup_ID,    col::Per_Concepto, col::Per_Fecha,       col::Per_Mes,  col::Per_Anio,
    col::Per_Monto, col::Per_Monto1,   col::Per_Responsable, col::Per_CUIT, col::Per_NumAgenteRet,
};

namespace {

// A new row's values, in the order of kColumnasNuevas.
std::array<Valor, std::size(kColumnasNuevas)> valoresNuevos(std::int64_t idDeclaracion,
                                                            const Registro& r) {
    // The order must follow kColumnasNuevas exactly, with the declaration id first. An absent
    // amount is passed through comoValor.
    return {idDeclaracion,      r.concepto,          fechaISO(r.fecha), r.mes,  r.anio,
            comoValor(r.monto), comoValor(r.monto1), r.responsable,     r.cuit, r.nroAgente};
}

}  // namespace

// One CargaFilas over the kind's table and the fixed column list; every row added through agregar
// gets this object's declaration id.
InsercionRegistros::InsercionRegistros(Database& db, Tipo tipo, std::int64_t idDeclaracion)
    : filas_(db, Tabla(tipo), kColumnasNuevas), idDeclaracion_(idDeclaracion) {}

void InsercionRegistros::agregar(const Registro& r) {
    filas_.agregar(valoresNuevos(idDeclaracion_, r));
}

void InsercionRegistros::terminar() {
    filas_.terminar();
}

std::int64_t GuardarRegistro(Database& db, Tipo tipo, std::int64_t idDeclaracion,
                             const Registro& r) {
    // A one-row insert through a temporary InsertadorFilas, whose agregar returns the new row's
    // Per_ID.
    return InsertadorFilas(db, Tabla(tipo), kColumnasNuevas)
        .agregar(valoresNuevos(idDeclaracion, r));
}

int BorrarRegistro(Database& db, Tipo tipo, std::int64_t idPer) {
    // bindAll fills ?1 with the row's Per_ID.
    db.prepare(conTabla(tipo,
                        QStringLiteral("DELETE FROM %T WHERE %1 = ?1").arg(nombreSql(col::Per_ID))))
        .bindAll(idPer)
        .run();
    // changes() reports the rows removed by the statement just run: 0 when no row has that Per_ID.
    return db.changes();
}

int BorrarTodos(Database& db, Tipo tipo, std::int64_t idDeclaracion) {
    // Removes every row of the kind whose Zup_ID is the return's, in one statement.
    db.prepare(conTabla(tipo,
                        QStringLiteral("DELETE FROM %T WHERE %1 = ?1").arg(nombreSql(col::Zup_ID))))
        .bindAll(idDeclaracion)
        .run();
    return db.changes();
}

std::int64_t EscribirConVersion(Database& db, std::int64_t idDeclaracion, std::int64_t version,
                                const std::function<void(Database&)>& escribir) {
    Transaction t(db);
    // The version is sealed before escribir runs, so a return saved elsewhere stops the write
    // before any of escribir's statements. The commit is reached only when both return normally.
    const std::int64_t nueva = ibg001::SellarVersion(db, idDeclaracion, version);
    escribir(db);
    t.commit();
    return nueva;
}

Totales SumarTotales(const std::vector<Registro>& registros) {
    Totales t;
    t.cantidad = int(registros.size());
    // A row without monto1 still counts in cantidad but adds nothing to the total. For example,
    // three rows with amounts 10, Null and 5 give a cantidad of 3 and a total of 15.
    for (const Registro& r : registros) t.total += r.monto1.value_or(Importe());
    return t;
}

QString SqlBuscarAgente(Tipo tipo) {
    using namespace col;
    // The number as the index of the kind's table holds it (without trailing blanks): its
    // entries of one number are in Per_ID order, so the first one is the row wanted.
    return conTabla(tipo, QStringLiteral("SELECT %1, %2 FROM %T WHERE RTRIM(%3) = ?1 "
                                         "ORDER BY %4 LIMIT 1")
                              .arg(nombreSql(Per_Responsable), nombreSql(Per_CUIT),
                                   nombreSql(Per_NumAgenteRet), nombreSql(Per_ID)));
}

std::optional<Agente> BuscarAgente(Database& db, Tipo tipo, const QString& nroAgente) {
    Statement st = db.prepare(SqlBuscarAgente(tipo));
    st.bind(1, nroAgente);
    // No row with that number gives nullopt. Otherwise the responsible name and CUIT come as
    // stored.
    if (!st.step()) return std::nullopt;
    return Agente{st.text(0), st.text(1)};
}

QDate FechaInicioActividades(Database& db, std::int64_t idDeclaracion) {
    using namespace col;
    // The return's Form_Zup3 row and the Form_Cp01 row are joined on their shared CP01_ID.
    const QString sql =
        QStringLiteral(
            "SELECT f.%1 FROM %2 z JOIN %3 f ON f.%4 = z.%4 "
            "WHERE z.%5 = ?1")
            .arg(nombreSql(CP01_Activ_FhInicio), nombreSql(tabla::Form_Zup3),
                 nombreSql(tabla::Form_Cp01), nombreSql(CP01_ID), nombreSql(Zup_ID));
    Statement st = db.prepare(sql);
    st.bind(1, idDeclaracion);
    // With no joined row, and also when the stored start date does not parse, the result is an
    // invalid QDate.
    if (!st.step()) return {};
    return Fecha::leerISO(st.text(0)).value_or(QDate());
}

std::optional<Titular> TitularDeDeclaracion(Database& db, std::int64_t idDeclaracion) {
    using namespace col;
    // The two IS NOT NULL tests make a return whose CMD or CP01 value is Null give no row, and so
    // nullopt.
    const QString sql =
        QStringLiteral(
            "SELECT RTRIM(c.%1), RTRIM(f.%2) FROM %3 z JOIN %4 f ON f.%5 = z.%5 "
            "JOIN %6 c ON c.%7 = f.%8 WHERE z.%9 = ?1 AND c.%1 IS NOT NULL "
            "AND f.%2 IS NOT NULL")
            .arg(nombreSql(CMD_NumRef), nombreSql(CP01_IngBrut), nombreSql(tabla::Form_Zup3),
                 nombreSql(tabla::Form_Cp01), nombreSql(CP01_ID), nombreSql(tabla::CMD),
                 nombreSql(CMD_ID), nombreSql(Cmd_ID), nombreSql(Zup_ID));
    Statement st = db.prepare(sql);
    st.bind(1, idDeclaracion);
    if (!st.step()) return std::nullopt;
    return Titular{st.text(0), st.text(1)};
}

}  // namespace orve::retenciones
