/*
 * Tests the taxpayer queries of Consultas against the temporary database that test::BaseTemporal
 * provides. The fixture's helpers insert a CMD row, and optionally a Form_Cp01 row linked to it
 * through Cmd_ID, using prepared statements with positional parameters. Each helper returns the
 * new row's id from lastInsertId, and the tests pass that id to the query functions. The tests
 * check the text, date or flag that comes back for normal data, for padded or short CUITs, for
 * NULL columns and absent ids, and after an update.
 */
#include <gtest/gtest.h>

#include "datos/Consultas.h"
#include "db/Columnas.h"
#include "support/Harness.h"

namespace orve {
namespace {

class ConsultasTest : public test::BaseTemporal {
  protected:
    // Binds ?1..?4 in order to the name, CUIT, address and phone columns; a default Valor() stores
    // NULL, while QString() stores text.
    std::int64_t agregarCMD(const Valor& nombre, const Valor& cuit, const Valor& domicilio,
                            const Valor& telefono) {
        Statement st = db().prepare(
            QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5) VALUES (?1, ?2, ?3, ?4)")
                .arg(QString::fromUtf8(tabla::CMD), QString::fromUtf8(col::CMD_Contribuyente),
                     QString::fromUtf8(col::CMD_NumRef), QString::fromUtf8(col::CMD_Domicilio),
                     QString::fromUtf8(col::CMD_Te)));
        st.bindAll(nombre, cuit, domicilio, telefono);
        st.run();
        return db().lastInsertId();
    }
    // Stores the CMD id in Cmd_ID, which is what ties this registration to its taxpayer for
    // ObtenerIdCP01, ObtenerFechaInicioActiv and EsRegSimplificado.
    std::int64_t agregarCP01(std::int64_t idCmd, const Valor& condIva, const Valor& inicio) {
        Statement st = db().prepare(
            QStringLiteral("INSERT INTO %1 (%2, %3, %4) VALUES (?1, ?2, ?3)")
                .arg(QString::fromUtf8(tabla::Form_Cp01), QString::fromUtf8(col::Cmd_ID),
                     QString::fromUtf8(col::CP01_RegPubCom_CondIVA),
                     QString::fromUtf8(col::CP01_Activ_FhInicio)));
        st.bindAll(Valor(idCmd), condIva, inicio);
        st.run();
        return db().lastInsertId();
    }
    // Always stores the start date 2003-04-01, which ReadsTheRegistration expects to read back as
    // a QDate.
    std::int64_t agregarCP01(std::int64_t idCmd, const char* condIva) {
        return agregarCP01(idCmd, Valor(QString::fromUtf8(condIva)),
                           Valor(QStringLiteral("2003-04-01")));
    }
};

TEST_F(ConsultasTest, ReadsTheTaxpayersFacts) {
    const auto id =
        agregarCMD(QStringLiteral("  PÉREZ, JUAN O'HARA "), QStringLiteral("20-12345678-6"),
                   QStringLiteral("Mitre 12"), QStringLiteral("4223344"));
    // The name comes back exactly as stored, leading and trailing blanks included, unlike the
    // CUIT.
    EXPECT_EQ(ObtenerContribuyente(db(), id), QStringLiteral("  PÉREZ, JUAN O'HARA "));
    EXPECT_EQ(ObtenerCuit(db(), id), QStringLiteral("20-12345678-6"));
    // The document number is the middle part of the CUIT: "20-12345678-6" gives "12345678".
    EXPECT_EQ(ObtenerNroDocumento(db(), id), QStringLiteral("12345678"));
    EXPECT_EQ(ObtenerDomicilio(db(), id), QStringLiteral("Mitre 12"));
    EXPECT_EQ(ObtenerTelefono(db(), id), QStringLiteral("4223344"));
}

// A padded CUIT reads trimmed; "20-" gives no document, and "20-1234" gives "1234", so a short
// tail is returned as it is.
TEST_F(ConsultasTest, CuitIsTrimmedAndShortCuitHasNoDocument) {
    const auto conBlancos =
        agregarCMD(QStringLiteral("A"), QStringLiteral(" 27-00000000-6  "), QString(), QString());
    EXPECT_EQ(ObtenerCuit(db(), conBlancos), QStringLiteral("27-00000000-6"));
    const auto corto = agregarCMD(QStringLiteral("B"), QStringLiteral("20-"), QString(), QString());
    EXPECT_EQ(ObtenerNroDocumento(db(), corto), QString());
    const auto parcial =
        agregarCMD(QStringLiteral("C"), QStringLiteral("20-1234"), QString(), QString());
    EXPECT_EQ(ObtenerNroDocumento(db(), parcial), QStringLiteral("1234"));
}

TEST_F(ConsultasTest, MissingTaxpayerAndNullsReadEmpty) {
    const auto nulos = agregarCMD(Valor(), Valor(), Valor(), Valor());
    // Id 40000 has no row, so a row of NULLs and a missing row must both read as empty text, the
    // zero date and false.
    for (std::int64_t id : {nulos, std::int64_t(40000)}) {
        EXPECT_EQ(ObtenerContribuyente(db(), id), QString());
        EXPECT_EQ(ObtenerCuit(db(), id), QString());
        EXPECT_EQ(ObtenerNroDocumento(db(), id), QString());
        EXPECT_EQ(ObtenerDomicilio(db(), id), QString());
        EXPECT_EQ(ObtenerTelefono(db(), id), QString());
        EXPECT_EQ(ObtenerIdCP01(db(), id), QString());
        EXPECT_EQ(ObtenerFechaInicioActiv(db(), id), kFechaCero);
        EXPECT_FALSE(EsRegSimplificado(db(), id));
    }
    EXPECT_EQ(kFechaCero, QDate(1899, 12, 30));
}

TEST_F(ConsultasTest, ReadsTheRegistration) {
    const auto id =
        agregarCMD(QStringLiteral("A"), QStringLiteral("20-12345678-6"), QString(), QString());
    // A second taxpayer is added so that id + 1 names a real CMD row that has no Form_Cp01 of its
    // own.
    agregarCMD(QStringLiteral("B"), QStringLiteral("27-00000000-6"), QString(), QString());
    const auto idCp01 = agregarCP01(id, "REG. GRAL.");
    EXPECT_EQ(ObtenerIdCP01(db(), id), QString::number(idCp01));
    EXPECT_EQ(ObtenerFechaInicioActiv(db(), id), QDate(2003, 4, 1));
    EXPECT_FALSE(EsRegSimplificado(db(), id));
    // The other taxpayer has no registration of its own.
    EXPECT_EQ(ObtenerIdCP01(db(), id + 1), QString());
}

TEST_F(ConsultasTest, IdIsPlainDecimalText) {
    const auto id =
        agregarCMD(QStringLiteral("A"), QStringLiteral("20-12345678-6"), QString(), QString());
    // Inserts the Form_Cp01 counter if it is absent and then sets it to 6, so the engine hands out
    // 7 as the next id; the check is that the id is plain decimal text, not padded or formatted.
    db().exec(
        "INSERT INTO sqlite_sequence (name, seq) SELECT 'Form_Cp01', 6 "
        "WHERE NOT EXISTS (SELECT 1 FROM sqlite_sequence WHERE name = 'Form_Cp01');"
        "UPDATE sqlite_sequence SET seq = 6 WHERE name = 'Form_Cp01';");
    agregarCP01(id, "REG. GRAL.");
    EXPECT_EQ(ObtenerIdCP01(db(), id), QStringLiteral("7"));
}

TEST_F(ConsultasTest, OnlyTheExactSimplifiedRegimeTextCounts) {
    struct Caso {
        Valor condicion;
        bool esperado;
    };
    // Only the exact upper-case text with its single space counts: other case, a trailing blank, a
    // missing space, an empty string and NULL all read false.
    const Caso casos[] = {{QStringLiteral("REG. SIMP."), true},
                          {QStringLiteral("reg. simp."), false},
                          {QStringLiteral("REG. SIMP. "), false},
                          {QStringLiteral("REG.SIMP."), false},
                          {QStringLiteral("REG. GRAL."), false},
                          {QString(), false},
                          {Valor(), false}};
    int n = 0;
    for (const Caso& c : casos) {
        // Each case gets its own taxpayer, and ++n makes the CUITs differ, from 20-12345671-6 up
        // to 20-12345677-6.
        const auto id = agregarCMD(QStringLiteral("X"), QStringLiteral("20-1234567%1-6").arg(++n),
                                   QString(), QString());
        agregarCP01(id, c.condicion, Valor());
        // The failure message names the condition that was tested, or "Null" when no text was
        // stored.
        EXPECT_EQ(EsRegSimplificado(db(), id), c.esperado)
            << (std::holds_alternative<QString>(c.condicion)
                    ? std::get<QString>(c.condicion).toStdString()
                    : "Null");
        // A Null start of activities reads as the zero date.
        EXPECT_EQ(ObtenerFechaInicioActiv(db(), id), kFechaCero);
    }
}

TEST_F(ConsultasTest, EachCallSeesTheCurrentValue) {
    const auto id = agregarCMD(QStringLiteral("A"), QStringLiteral("20-12345678-6"),
                               QStringLiteral("Viejo 1"), QString());
    EXPECT_EQ(ObtenerDomicilio(db(), id), QStringLiteral("Viejo 1"));
    Statement st =
        db().prepare(QStringLiteral("UPDATE %1 SET %2 = ?1 WHERE %3 = ?2")
                         .arg(QString::fromUtf8(tabla::CMD), QString::fromUtf8(col::CMD_Domicilio),
                              QString::fromUtf8(col::CMD_ID)));
    // Changes the address directly between the two reads; the second read must return "Nuevo 2",
    // so the query does not keep the earlier value.
    st.bindAll(QStringLiteral("Nuevo 2"), id);
    st.run();
    EXPECT_EQ(ObtenerDomicilio(db(), id), QStringLiteral("Nuevo 2"));
}

}  // namespace
}  // namespace orve
