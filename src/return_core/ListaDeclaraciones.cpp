#include "return_core/ListaDeclaraciones.h"

#include "db/BorrarDeclaraciones.h"
#include "db/Columnas.h"
#include "db/Database.h"
#include "return_core/AlmacenDeclaracion.h"
#include "return_core/Descriptores.h"

namespace orve {

namespace {

QString n(const char* nombre) {
    return nombreSql(nombre);
}

// The first column of the first row of `sql` run with the return id bound to ?1.
std::optional<std::int64_t> primerEntero(Database& db, const QString& sql, std::int32_t id) {
    Statement s = db.prepare(sql);
    s.bind(1, id);
    if (!s.step()) return std::nullopt;
    return s.optInteger(0);
}

// The returns of the given return's period (the given one included): same CUIT, year and
// month, compared so that an empty (Null) value matches its like (spelled out: the file's
// engine has no IS NOT DISTINCT FROM). `condicion` narrows them,
// `orden` picks the one wanted. A provisional row is no filed return, so a correction is never
// built on one.
QString periodoDe(const QString& condicion, const char* orden) {
    return QStringLiteral(
               "SELECT z.%1 FROM %2 z JOIN %2 d ON d.%1 = ?1 "
               "WHERE (z.%3 = d.%3 OR (z.%3 IS NULL AND d.%3 IS NULL)) "
               "AND (z.%4 = d.%4 OR (z.%4 IS NULL AND d.%4 IS NULL)) "
               "AND (z.%5 = d.%5 OR (z.%5 IS NULL AND d.%5 IS NULL)) "
               "AND COALESCE(z.%8, 0) <> 1 %6 "
               "ORDER BY z.%1 %7 LIMIT 1")
        .arg(n(col::Zup_ID), n(tabla::Form_Zup3), n(col::Zup_CUIT), n(col::Zup_Anio),
             n(col::Zup_Mes), condicion, QString::fromLatin1(orden), n(col::Zup_Provisional));
}

}  // namespace

std::vector<FilaDeclaracion> ListarDeclaraciones(Database& db, const QString& cuit) {
    // Year and month are fixed-width digit texts, so their text order is time order. A
    // provisional row is a return being typed, or one an interrupted run left behind that could
    // not be removed yet: never a filed return. One statement for the whole list: a taxpayer
    // of many years has hundreds of returns.
    Statement s = db.prepare(
        QStringLiteral("SELECT %1, %2, %3, %4, %5, %8, %10, %11 FROM %6 WHERE %7 = ?1 "
                       "AND COALESCE(%9, 0) <> 1 ORDER BY %3 DESC, %4 DESC, %8 DESC, %1 DESC")
            .arg(n(col::Zup_ID), n(col::CP01_ID), n(col::Zup_Anio), n(col::Zup_Mes),
                 n(col::Zup_Tramite), n(tabla::Form_Zup3), n(col::Zup_CUIT), n(col::Zup_Orden),
                 n(col::Zup_Provisional))
            .arg(n(col::Zup_operacion), n(col::Zup_Version)));
    s.bind(1, cuit);
    std::vector<FilaDeclaracion> filas;
    while (s.step()) {
        FilaDeclaracion f;
        f.idDeclaracion = std::int32_t(s.integer(0));
        f.idCP01 = std::int32_t(s.integer(1));
        f.periodo = s.text(2) + s.text(3);
        f.tramite = s.optInteger(4);
        f.version = s.optInteger(7).value_or(0);
        // Order and operation as the return's row of its registration gives them (ObtenerOrden,
        // ObtenerOperacion): a row without a registration gives neither.
        if (!s.isNull(1)) {
            f.orden = DescripcionOrden(s.optInteger(5));
            if (const auto operacion = s.optInteger(6))
                f.operacion = DescripcionOperacion(*operacion);
        }
        filas.push_back(std::move(f));
    }
    return filas;
}

bool HayAnticipo(Database& db, const QString& cuit) {
    Statement s = db.prepare(
        QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?1 AND %3 = 0 AND COALESCE(%4, 0) <> 1 LIMIT 1")
            .arg(n(tabla::Form_Zup3), n(col::Zup_CUIT), n(col::Zup_Tramite),
                 n(col::Zup_Provisional)));
    s.bind(1, cuit);
    return s.step();
}

bool ExisteAnticipo(Database& db, const QString& cuit, const QString& anio, const QString& mes) {
    Statement st = db.prepare(
        QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?1 AND %3 = ?2 AND %4 = ?3 LIMIT 1")
            .arg(n(tabla::Form_Zup3), n(col::Zup_CUIT), n(col::Zup_Anio), n(col::Zup_Mes)));
    st.bindAll(cuit, anio, mes);
    return st.step();
}

bool EsSoloPago(Database& db, std::int32_t idDeclaracion) {
    const auto operacion =
        primerEntero(db,
                     QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?1")
                         .arg(n(col::Zup_operacion), n(tabla::Form_Zup3), n(col::Zup_ID)),
                     idDeclaracion);
    return operacion && *operacion == 2;
}

std::int32_t UltimaDeclaracionPeriodo(Database& db, std::int32_t idDeclaracion) {
    const auto id = primerEntero(db, periodoDe(QString(), "DESC"), idDeclaracion);
    return id ? std::int32_t(*id) : 0;
}

std::int32_t UltimaDeclaracionConActividades(Database& db, std::int32_t idDeclaracion) {
    // A stored declaration counts even without real activities: its filler lines carry an
    // empty code, while a payment-only return's lines carry none.
    const QString conLineas =
        QStringLiteral(
            "AND EXISTS (SELECT 1 FROM %1 a WHERE a.%2 = z.%2 "
            "AND a.%3 IS NOT NULL)")
            .arg(n(tabla::Form_Zup3_Act), n(col::Zup_ID), n(col::ZupAct_Codigo));
    const auto id = primerEntero(db, periodoDe(conLineas, "DESC"), idDeclaracion);
    return id ? std::int32_t(*id) : idDeclaracion;
}

std::int32_t PrimeraDeclaracionPago(Database& db, std::int32_t idDeclaracion) {
    const auto id = primerEntero(
        db, periodoDe(QStringLiteral("AND z.%1 = 2").arg(n(col::Zup_operacion)), "ASC"),
        idDeclaracion);
    return id ? std::int32_t(*id) : idDeclaracion;
}

ValoresApertura ValoresNuevaRectificativa(Database& db, std::int32_t elegida) {
    ValoresApertura v;
    v.idDeclaracion = elegida;
    v.idDeclaracionImportes = PrimeraDeclaracionPago(db, elegida);
    v.idDeclaracionDatos = UltimaDeclaracionPeriodo(db, elegida);
    const std::int32_t ultima = v.idDeclaracionDatos;
    if (EsSoloPago(db, elegida))
        v.idDeclaracionBase = UltimaDeclaracionConActividades(db, elegida);
    else if (EsSoloPago(db, ultima))
        v.idDeclaracionBase = UltimaDeclaracionConActividades(db, ultima);
    else
        v.idDeclaracionBase = ultima;
    return v;
}

ValoresApertura ValoresDeclaracionGuardada(Database& db, std::int32_t elegida) {
    ValoresApertura v;
    v.idDeclaracion = elegida;
    v.idDeclaracionBase =
        EsSoloPago(db, elegida) ? UltimaDeclaracionConActividades(db, elegida) : elegida;
    return v;
}

void EliminarDeclaracion(Database& db, std::int32_t idDeclaracion, std::int64_t version) {
    Transaction t(db);
    try {
        // The version first, so a save of another desk that came before the delete stops it.
        ibg001::SellarVersion(db, idDeclaracion, version);
    } catch (const ibg001::DeclaracionInexistente&) {
        return;
    }
    BorrarDeclaracion(db, idDeclaracion);
    t.commit();
}

}  // namespace orve
