#include "printing/AlmacenImpresion.h"

#include <QStringList>
#include <algorithm>

#include "db/Columnas.h"
#include "db/Database.h"
#include "db/Filas.h"

namespace orve {

namespace {

QString n(const char* nombre) {
    return nombreSql(nombre);
}

// The report's data source: the taxpayer, its registration, the return and its activity lines,
// one row per line, in the text order of the lines' sort code.
QString consultaReporte() {
    using namespace col;
    using namespace tabla;
    const QString cmd = nombreSql(CMD), cp01 = nombreSql(Form_Cp01), zup = nombreSql(Form_Zup3),
                  act = nombreSql(Form_Zup3_Act);
    return QStringLiteral(
               " SELECT %11 FROM ((%1 LEFT JOIN %2 ON %1.%5 = %2.%6)"
               " LEFT JOIN %3 ON %2.%7 = %3.%7)"
               " LEFT JOIN %4 ON %3.%8 = %4.%8"
               " WHERE %2.%7 = ?1 AND %3.%8 = ?2"
               " ORDER BY %9")
        .arg(cmd, cp01, zup, act, nombreSql(CMD_ID), nombreSql(Cmd_ID), nombreSql(CP01_ID),
             nombreSql(Zup_ID))
        .arg(
            nombreSql(ZupAct_Codigo_t),
            // Every column of the four tables, in their order: the fields bind by name.
            QStringList{ListaColumnas(columnas::CMD, cmd), ListaColumnas(columnas::Form_Cp01, cp01),
                        ListaColumnas(columnas::Form_Zup3, zup),
                        ListaColumnas(columnas::Form_Zup3_Act, act)}
                .join(QStringLiteral(", ")));
}

}  // namespace

std::vector<ReportRow> FilasReporte(Database& db, std::int64_t idCP01, std::int64_t idDeclaracion) {
    Statement st = db.prepare(consultaReporte());
    st.bind(1, idCP01).bind(2, idDeclaracion);
    std::vector<ReportRow> filas;
    while (st.step()) filas.push_back(ReportRow::fromStatement(st));
    return filas;
}

std::vector<std::int64_t> DeclaracionesDelPeriodo(Database& db, Periodo periodo) {
    Statement s = db.prepare(
        QStringLiteral("SELECT z.%1, c.%11, TRIM(z.%12), z.%13 FROM %2 z "
                       "LEFT JOIN %3 cp ON cp.%4 = z.%4 LEFT JOIN %5 c ON c.%6 = cp.%7 "
                       "WHERE z.%8 = ?1 AND z.%9 = ?2 AND COALESCE(z.%10, 0) <> 1")
            .arg(n(col::Zup_ID), n(tabla::Form_Zup3), n(tabla::Form_Cp01), n(col::CP01_ID),
                 n(tabla::CMD), n(col::CMD_ID), n(col::Cmd_ID), n(col::Zup_Anio), n(col::Zup_Mes))
            .arg(n(col::Zup_Provisional), n(col::CMD_Contribuyente), n(col::Zup_CUIT),
                 n(col::Zup_Orden)));
    s.bind(1, QStringLiteral("%1").arg(periodo.anio, 4, 10, QLatin1Char('0')));
    s.bind(2, QStringLiteral("%1").arg(periodo.mes, 2, 10, QLatin1Char('0')));
    // By taxpayer's name as written, then CUIT, order and id, sorted here so that the file and a
    // server (whose collation the firm chose) give one order; a missing name or order first.
    struct Fila {
        std::int64_t id;
        bool conNombre;
        QString nombre;
        QString cuit;
        std::optional<std::int64_t> orden;
    };
    std::vector<Fila> filas;
    while (s.step())
        filas.push_back({s.integer(0), !s.isNull(1), s.text(1), s.text(2), s.optInteger(3)});
    std::sort(filas.begin(), filas.end(), [](const Fila& a, const Fila& b) {
        if (a.conNombre != b.conNombre) return !a.conNombre;
        if (const int c = a.nombre.compare(b.nombre)) return c < 0;
        if (const int c = a.cuit.compare(b.cuit)) return c < 0;
        if (a.orden != b.orden) return a.orden < b.orden;  // nullopt first
        return a.id < b.id;
    });
    std::vector<std::int64_t> ids;
    ids.reserve(filas.size());
    for (const Fila& f : filas) ids.push_back(f.id);
    return ids;
}

std::optional<DeclaracionDelLote> LeerDeclaracionDelLote(Database& db, std::int64_t id) {
    Statement s = db.prepare(
        QStringLiteral("SELECT TRIM(%1), %2, %3, %4 FROM %5 WHERE %6 = ?1 AND COALESCE(%7, 0) <> 1")
            .arg(n(col::Zup_CUIT), n(col::Zup_Anio), n(col::Zup_Mes), n(col::Zup_Orden),
                 n(tabla::Form_Zup3), n(col::Zup_ID), n(col::Zup_Provisional)));
    s.bind(1, id);
    if (!s.step()) return std::nullopt;
    return DeclaracionDelLote{id, s.text(0), s.text(1), s.text(2), s.optInteger(3).value_or(0)};
}

}  // namespace orve
