/*
 * Reads the taxpayer frame for the return form with one query that joins the CMD row to its
 * Form_Cp01 registrations and keeps the one with the lowest CP01_ID; each NULL column becomes
 * nullopt.
 */
#include "return_core/CabeceraContribuyente.h"

#include "db/Columnas.h"
#include "db/Database.h"

namespace orve {

CabeceraContribuyente LeerCabeceraContribuyente(Database& db, std::int64_t idCmd) {
    // With the LEFT JOIN, a taxpayer with no registration still gives a row, and its registration
    // number and employee count come back NULL.
    Statement s = db.prepare(
        QStringLiteral("SELECT c.%1, c.%2, f.%3, f.%4 FROM %5 c LEFT JOIN %6 f ON f.%7 = c.%8 "
                       "WHERE c.%8 = ?1 ORDER BY f.%9 LIMIT 1")
            .arg(nombreSql(col::CMD_Contribuyente), nombreSql(col::CMD_NumRef),
                 nombreSql(col::CP01_IngBrut), nombreSql(col::CP01_NumEmp), nombreSql(tabla::CMD),
                 nombreSql(tabla::Form_Cp01), nombreSql(col::Cmd_ID), nombreSql(col::CMD_ID),
                 nombreSql(col::CP01_ID)));
    s.bind(1, idCmd);
    CabeceraContribuyente c;
    // No CMD row with that id: every value stays nullopt.
    if (!s.step()) return c;
    auto valor = [&s](int i) -> std::optional<QString> {
        if (s.isNull(i)) return std::nullopt;
        return s.text(i);
    };
    c.nombre = valor(0);
    c.cuit = valor(1);
    c.nroInscripcion = valor(2);
    c.numEmpleados = valor(3);
    return c;
}

}  // namespace orve
