/*
 * Looks up and inserts rows of the return table Form_Zup3 through prepared statements whose table
 * and column names come from nombreSql and whose values are bound to numbered placeholders; the
 * due-date check only parses its text.
 */
#include "monthly_return/core/Pendientes.h"

#include "db/Columnas.h"
#include "db/Database.h"
#include "db/Fecha.h"

namespace orve::pendiente {

bool ValidarPeriodo(const QString&, const QDate&, const QDate&) {
    return true;
}

bool ExisteAnticipo(Database& db, const QString& cuit, const QString& anio, const QString& mes) {
    Statement s =
        db.prepare(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?1 AND %3 = ?2 AND %4 = ?3 LIMIT 1")
                       .arg(nombreSql(tabla::Form_Zup3), nombreSql(col::Zup_CUIT),
                            nombreSql(col::Zup_Anio), nombreSql(col::Zup_Mes)));
    s.bindAll(cuit, anio, mes);
    // step() is true once a first matching row is fetched, so a return of any type for the period
    // counts.
    return s.step();
}

// Only the due date is read: a text Fecha cannot parse as dd/mm/yyyy gives FechaInvalida.
FallaVencimiento ChequearFechaVto(const QString&, const QString& fechaVto) {
    return Fecha::leerDDMMAAAA(fechaVto) ? FallaVencimiento::Ninguna
                                         : FallaVencimiento::FechaInvalida;
}

std::vector<QStringList> LineasActividades(Database&, const QString&, std::int32_t, int,
                                           const QString&) {
    return {};
}

std::int32_t GrabarDeclaracionProvisoria(Database& db, const DeclaracionProvisoria& d) {
    const auto vto = Fecha::ddmmaaaaAISO(d.fechaVto);
    // Zup_Orden, the fifth column, takes the literal 0, so eight values fill nine columns.
    Statement s = db.prepare(
        QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6, %7, %8, %9, %10) "
                       "VALUES (?1, ?2, ?3, ?4, 0, ?5, ?6, ?7, ?8)")
            .arg(nombreSql(tabla::Form_Zup3), nombreSql(col::CP01_ID), nombreSql(col::Zup_CUIT),
                 nombreSql(col::Zup_Anio), nombreSql(col::Zup_Mes), nombreSql(col::Zup_Orden),
                 nombreSql(col::Zup_Tramite), nombreSql(col::Zup_Tramite_Descrip),
                 nombreSql(col::Zup_operacion), nombreSql(col::Zup_Fh_Vto)));
    // A "yyyymm" period splits into left(4) as year and right(2) as month; an unreadable due date
    // is bound as an empty Valor.
    s.bindAll(d.idCP01, d.cuit, d.periodo.left(4), d.periodo.right(2), d.tramite, d.tramiteDescrip,
              d.operacion, vto ? Valor(*vto) : Valor());
    s.run();
    // The id is the connection's last insert, so no other insert on db may come between run() and
    // this call.
    return std::int32_t(db.lastInsertId());
}

}  // namespace orve::pendiente
