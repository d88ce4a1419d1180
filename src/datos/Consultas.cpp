/*
 * Reads one column of a taxpayer's CMD row, or of the CP01 registration pointing to it, through a
 * single query helper keyed by CMD_ID, then shapes the text for each fact. Every call prepares and
 * runs its own statement.
 */
#include "datos/Consultas.h"

#include "db/Columnas.h"
#include "db/Database.h"
#include "domain/Fecha.h"

namespace orve {
namespace {

// The column of the first row whose key equals the id; "" when there is no row or a Null.
QString primerTexto(Database& db, const char* tablaNombre, const char* columna, const char* clave,
                    std::int64_t id) {
    // Table and column names cannot be bound as parameters, so they are placed into the text
    // through nombreSql; only the id is bound, as ?1.
    const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?1 LIMIT 1")
                            .arg(nombreSql(columna), nombreSql(tablaNombre), nombreSql(clave));
    Statement st = db.prepare(sql);
    st.bind(1, id);
    return st.step() ? st.text(0) : QString();
}

QString deCMD(Database& db, const char* columna, std::int64_t idCmd) {
    return primerTexto(db, tabla::CMD, columna, col::CMD_ID, idCmd);
}

QString deCP01(Database& db, const char* columna, std::int64_t idCmd) {
    return primerTexto(db, tabla::Form_Cp01, columna, col::Cmd_ID, idCmd);
}

}  // namespace

QString ObtenerContribuyente(Database& db, std::int64_t idCmd) {
    return deCMD(db, col::CMD_Contribuyente, idCmd);
}

QString ObtenerCuit(Database& db, std::int64_t idCmd) {
    return deCMD(db, col::CMD_NumRef, idCmd).trimmed();
}

QString ObtenerNroDocumento(Database& db, std::int64_t idCmd) {
    // Fixed positions: "20-12345678-6" gives "12345678"; an untrimmed or shorter value shifts or
    // cuts the result.
    return deCMD(db, col::CMD_NumRef, idCmd).mid(3, 8);
}

QString ObtenerDomicilio(Database& db, std::int64_t idCmd) {
    return deCMD(db, col::CMD_Domicilio, idCmd);
}

QString ObtenerTelefono(Database& db, std::int64_t idCmd) {
    return deCMD(db, col::CMD_Te, idCmd);
}

QString ObtenerIdCP01(Database& db, std::int64_t idCmd) {
    // The counter read as text is its decimal form.
    return deCP01(db, col::CP01_ID, idCmd);
}

QDate ObtenerFechaInicioActiv(Database& db, std::int64_t idCmd) {
    return Fecha::leerISO(deCP01(db, col::CP01_Activ_FhInicio, idCmd)).value_or(kFechaCero);
}

bool EsRegSimplificado(Database& db, std::int64_t idCmd) {
    // Compared without trimming, so padded text such as "REG. SIMP. " reads as false.
    return deCP01(db, col::CP01_RegPubCom_CondIVA, idCmd) == QStringLiteral("REG. SIMP.");
}

}  // namespace orve
