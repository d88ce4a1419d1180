#pragma once

// Rows written straight into the database, as the program's forms would have stored them: the
// building blocks of the fixtures in tests/support.
#include <QStringList>
#include <cstdint>
#include <utility>
#include <vector>

#include "db/Columnas.h"
#include "db/Database.h"
#include "domain/Importe.h"

namespace orve::test {

using Columnas = std::vector<std::pair<const char*, Valor>>;

inline Valor imp(const char* texto) {
    return Valor(Importe::de(texto).unidades());
}
inline Valor txt(const char* texto) {
    return Valor(QString::fromUtf8(texto));
}

inline std::int64_t insertarFila(Database& db, const char* tablaNombre, const Columnas& columnas) {
    QStringList nombres, marcas;
    for (std::size_t i = 0; i < columnas.size(); ++i) {
        nombres << nombreSql(columnas[i].first);
        marcas << QStringLiteral("?%1").arg(i + 1);
    }
    Statement st =
        db.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                       .arg(nombreSql(tablaNombre), nombres.join(','), marcas.join(',')));
    for (std::size_t i = 0; i < columnas.size(); ++i) st.bind(int(i) + 1, columnas[i].second);
    st.run();
    return db.lastInsertId();
}

}  // namespace orve::test
