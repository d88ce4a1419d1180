#include "registration/AlmacenCP01.h"

#include "db/Columnas.h"
#include "db/Filas.h"

namespace orve::cp01 {

std::optional<RegistroCP01> LeerCP01(Database& db, std::int64_t idContribuyente) {
    std::optional<FilaLeida> fila = LeerFila(db, tabla::Form_Cp01, columnas::Form_Cp01,
                                             {columnaValor(col::Cmd_ID, idContribuyente)});
    if (!fila) return std::nullopt;
    RegistroCP01 r;
    r.id = fila->entero(col::CP01_ID).value_or(0);
    r.fila = std::move(*fila);
    return r;
}

std::int64_t EscribirCP01(Database& db, std::optional<std::int64_t> id,
                          const ValoresCP01& valores) {
    if (!id) return InsertarFila(db, tabla::Form_Cp01, valores);
    // A row deleted meanwhile must not pass for a save.
    if (ActualizarFila(db, tabla::Form_Cp01, col::CP01_ID, *id, valores) == 0)
        throw CP01Inexistente(QStringLiteral("no %1 row with %2 = %3")
                                  .arg(nombreSql(tabla::Form_Cp01), nombreSql(col::CP01_ID))
                                  .arg(*id)
                                  .toStdString());
    return *id;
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
