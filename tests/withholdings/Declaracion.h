#pragma once

// A seeded database holding one taxpayer with its registration and one return of March 2024,
// the owner of every withholding and perception these tests store.
#include <QStringList>

#include "db/Columnas.h"
#include "support/Harness.h"
#include "withholdings/AlmacenRetenciones.h"

namespace orve::test {

inline const QString kCuitTitular = QStringLiteral("20-12345678-6");
inline const QString kIngBrutTitular = QStringLiteral("12345679");
inline const QString kCuitAgente = QStringLiteral("30-50001091-2");

class ConDeclaracion : public BaseTemporal {
  protected:
    void SetUp() override {
        BaseTemporal::SetUp();
        idDeclaracion = declaracion(kCuitTitular, kIngBrutTitular, QStringLiteral("2020-02-01"));
    }

    // A taxpayer, its registration and a return of March 2024; the return's Zup_ID.
    std::int64_t declaracion(const QString& cuit, const QString& ingBrut, const QString& inicio) {
        db().prepare("INSERT INTO CMD (CMD_Contribuyente, CMD_NumRef) VALUES ('TITULAR', ?1)")
            .bindAll(cuit)
            .run();
        const std::int64_t cmd = db().lastInsertId();
        db().prepare(
                "INSERT INTO Form_Cp01 (Cmd_ID, CP01_IngBrut, CP01_Activ_FhInicio) "
                "VALUES (?1, ?2, ?3)")
            .bindAll(cmd, ingBrut, inicio)
            .run();
        const std::int64_t cp01 = db().lastInsertId();
        db().prepare(
                "INSERT INTO Form_Zup3 (CP01_ID, Zup_CUIT, \"Zup_Año\", Zup_Mes) "
                "VALUES (?1, ?2, '2024', '03')")
            .bindAll(cp01, cuit)
            .run();
        return db().lastInsertId();
    }

    // The rows of a table as "concept|date|month|year|amount|amount1|name|cuit|agent", amounts
    // as stored (ten-thousandths), oldest first.
    QStringList filas(const char* tabla, std::int64_t zup) {
        Statement st = db().prepare(
            QStringLiteral("SELECT Per_Concepto, Per_Fecha, Per_Mes, \"Per_Año\", Per_Monto, "
                           "Per_Monto1, Per_Responsable, Per_CUIT, Per_NumAgenteRet FROM %1 "
                           "WHERE Zup_ID = ?1 ORDER BY Per_ID")
                .arg(QString::fromLatin1(tabla)));
        st.bind(1, zup);
        QStringList out;
        while (st.step()) {
            QStringList c;
            for (int i = 0; i < 9; ++i) c << (st.isNull(i) ? QStringLiteral("NULL") : st.text(i));
            out << c.join(QLatin1Char('|'));
        }
        return out;
    }
    QStringList filas(const char* tabla) { return filas(tabla, idDeclaracion); }

    std::int64_t idDeclaracion = 0;
};

}  // namespace orve::test
