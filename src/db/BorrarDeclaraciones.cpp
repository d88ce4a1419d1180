/*
 * Deletes returns with one DELETE per table, in the order shown, ending with the return's own row
 * in Form_Zup3.
 */
#include "db/BorrarDeclaraciones.h"

#include "db/Columnas.h"

namespace orve {

void BorrarDeclaraciones(Database& db, const QString& ids, const std::vector<Valor>& valores) {
    for (const char* tablaNombre :
         {tabla::Form_Zup3_Act, tabla::Retenciones, tabla::Percepciones, tabla::Form_Zup3}) {
        Statement st = db.prepare(QStringLiteral("DELETE FROM %1 WHERE %2 IN (%3)")
                                      .arg(nombreSql(tablaNombre), nombreSql(col::Zup_ID), ids));
        int i = 0;
        // Each table's statement is prepared anew, so the same values are bound to ?1, ?2 and so
        // on again for each table.
        for (const Valor& v : valores) st.bind(++i, v);
        st.run();
    }
}

void BorrarDeclaracion(Database& db, std::int64_t idDeclaracion) {
    BorrarDeclaraciones(db, QStringLiteral("?1"), {Valor(idDeclaracion)});
}

}  // namespace orve
