/*
 * Reads single facts of a taxpayer from the open database by building a one-row SELECT from schema
 * names and binding the id. Taxpayer-table getters go through deCMD and registration getters
 * through deCP01, both turning a missing row into empty text. ObtenerIdCP01 queries directly, so
 * it can also turn a Null id into empty text.
 */
#include "shell/Consultas.h"

#include <optional>

#include "db/BaseDatos.h"
#include "db/Columnas.h"
#include "db/Fecha.h"

namespace orve {
namespace {

// The column of the first row whose key equals the id; nullopt when there is no row, "" for
// a Null.
std::optional<QString> primerTexto(const char* tablaNombre, const char* columna, const char* clave,
                                   std::int64_t id) {
    // Table and column names are spliced in as text; the id is always a bound parameter.
    const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?1 LIMIT 1")
                            .arg(QString::fromUtf8(columna), QString::fromUtf8(tablaNombre),
                                 QString::fromUtf8(clave));
    Statement st = BaseAbierta().prepare(sql);
    st.bind(1, id);
    if (!st.step()) return std::nullopt;
    return st.text(0);
}

QString deCMD(const char* columna, std::int64_t idCmd) {
    return primerTexto(tabla::CMD, columna, col::CMD_ID, idCmd).value_or(QString());
}

QString deCP01(const char* columna, std::int64_t idCmd) {
    return primerTexto(tabla::Form_Cp01, columna, col::Cmd_ID, idCmd).value_or(QString());
}

}  // namespace

QString ObtenerContribuyente(std::int64_t idCmd) {
    return deCMD(col::CMD_Contribuyente, idCmd);
}

QString ObtenerCuit(std::int64_t idCmd) {
    return deCMD(col::CMD_NumRef, idCmd).trimmed();
}

QString ObtenerNroDocumento(std::int64_t idCmd) {
    // From index 3, eight characters: "20-12345678-9" gives "12345678". The text is not trimmed
    // first.
    return deCMD(col::CMD_NumRef, idCmd).mid(3, 8);
}

QString ObtenerDomicilio(std::int64_t idCmd) {
    return deCMD(col::CMD_Domicilio, idCmd);
}

QString ObtenerTelefono(std::int64_t idCmd) {
    return deCMD(col::CMD_Te, idCmd);
}

QString ObtenerIdCP01(std::int64_t idCmd) {
    const QString sql =
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?1 LIMIT 1")
            .arg(QString::fromUtf8(col::CP01_ID), QString::fromUtf8(tabla::Form_Cp01),
                 QString::fromUtf8(col::Cmd_ID));
    Statement st = BaseAbierta().prepare(sql);
    st.bind(1, idCmd);
    // A missing row and a Null CP01_ID both give empty text.
    if (!st.step() || st.isNull(0)) return QString();
    return QString::number(st.integer(0));
}

QDate ObtenerFechaInicioActiv(std::int64_t idCmd) {
    // When leerISO yields no date, a missing row included, the result is kFechaCero.
    return Fecha::leerISO(deCP01(col::CP01_Activ_FhInicio, idCmd)).value_or(kFechaCero);
}

bool EsRegSimplificado(std::int64_t idCmd) {
    // The comparison is exact: any difference in case or blanks, or a missing row, gives false.
    return deCP01(col::CP01_RegPubCom_CondIVA, idCmd) == QStringLiteral("REG. SIMP.");
}

}  // namespace orve
