#include "registration/AlmacenCP01.h"

#include "db/Columnas.h"

namespace orve::cp01 {

std::optional<RegistroCP01> LeerCP01(Database& db, std::int64_t idContribuyente) {
    Statement st = db.prepare(
        QStringLiteral("SELECT * FROM %1 WHERE %2 = ?1 ORDER BY %3 LIMIT 1")
            .arg(nombreSql(tabla::Form_Cp01), nombreSql(col::Cmd_ID), nombreSql(col::CP01_ID)));
    st.bind(1, idContribuyente);
    if (!st.step()) return std::nullopt;
    RegistroCP01 r;
    for (int i = 0; i < st.columnCount(); ++i) r.columnas.insert(st.columnName(i), st.valor(i));
    r.id = r.valor(col::CP01_ID).index() == 1 ? std::get<std::int64_t>(r.valor(col::CP01_ID)) : 0;
    return r;
}

std::int64_t EscribirCP01(Database& db, std::optional<std::int64_t> id,
                          const ValoresCP01& valores) {
    QStringList columnas, parametros;
    for (std::size_t i = 0; i < valores.size(); ++i) {
        columnas << valores[i].first;
        parametros << QStringLiteral("?%1").arg(i + 1);
    }
    QString sql;
    if (id) {
        QStringList asignaciones;
        for (int i = 0; i < columnas.size(); ++i)
            asignaciones << columnas[i] + QStringLiteral(" = ") + parametros[i];
        sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?%4")
                  .arg(nombreSql(tabla::Form_Cp01), asignaciones.join(QStringLiteral(", ")),
                       nombreSql(col::CP01_ID))
                  .arg(valores.size() + 1);
    } else {
        sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(nombreSql(tabla::Form_Cp01), columnas.join(QStringLiteral(", ")),
                       parametros.join(QStringLiteral(", ")));
    }
    Statement st = db.prepare(sql);
    for (std::size_t i = 0; i < valores.size(); ++i) st.bind(int(i) + 1, valores[i].second);
    if (id) st.bind(int(valores.size()) + 1, *id);
    st.run();
    return id ? *id : db.lastInsertId();
}

QStringList LeerLista(Database& db, const char* tabla, const char* columna, bool ordenadaPorTexto) {
    Statement st = db.prepare(
        QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
            .arg(nombreSql(columna), nombreSql(tabla),
                 ordenadaPorTexto ? nombreSql(columna) + QStringLiteral(" COLLATE UNICODE_NOCASE")
                                  : QStringLiteral("rowid")));
    QStringList textos;
    while (st.step()) textos << st.text(0);
    return textos;
}

}  // namespace orve::cp01
