#include "db/Filas.h"

#include <QStringList>

namespace orve {
namespace {

void enlazar(Statement& st, const ValoresFila& valores) {
    for (std::size_t i = 0; i < valores.size(); ++i) st.bind(int(i) + 1, valores[i].second);
}

}  // namespace

std::int64_t InsertarFila(Database& db, const char* tabla, const ValoresFila& valores) {
    QString sql;
    if (valores.empty()) {
        sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(nombreSql(tabla));
    } else {
        QStringList columnas, parametros;
        for (std::size_t i = 0; i < valores.size(); ++i) {
            columnas << valores[i].first;
            parametros << QStringLiteral("?%1").arg(i + 1);
        }
        sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(nombreSql(tabla), columnas.join(QStringLiteral(", ")),
                       parametros.join(QStringLiteral(", ")));
    }
    Statement st = db.prepare(sql);
    enlazar(st, valores);
    st.run();
    return db.lastInsertId();
}

int ActualizarFila(Database& db, const char* tabla, const char* columnaId, std::int64_t id,
                   const ValoresFila& valores) {
    if (valores.empty()) {
        Statement st = db.prepare(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?1")
                                      .arg(nombreSql(tabla), nombreSql(columnaId)));
        st.bind(1, id);
        return st.step() ? 1 : 0;
    }
    QStringList asignaciones;
    for (std::size_t i = 0; i < valores.size(); ++i)
        asignaciones << QStringLiteral("%1 = ?%2").arg(valores[i].first).arg(i + 1);
    Statement st = db.prepare(
        QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?%4")
            .arg(nombreSql(tabla), asignaciones.join(QStringLiteral(", ")), nombreSql(columnaId))
            .arg(valores.size() + 1));
    enlazar(st, valores);
    st.bind(int(valores.size()) + 1, id);
    st.run();
    return db.changes();
}

}  // namespace orve
