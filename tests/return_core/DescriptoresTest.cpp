/*
 * Tests ObtenerOperacion and ObtenerOrden against a temporary database. Rows are written to
 * Form_Zup3 under a CP01 id, with an operation and order that may each be Null. The readers turn
 * the operation code into its label and the order into plain digits. They return an empty string
 * when the registration does not match or the id does not exist, and they let DbError reach the
 * caller when no database is open.
 */
#include <gtest/gtest.h>

#include "db/BaseDatos.h"
#include "db/Database.h"
#include "return_core/Descriptores.h"
#include "support/Harness.h"

namespace orve {
namespace {

class DescriptoresTest : public test::BaseTemporal {
  protected:
    // A return of CP01 `cp01`; Null operation or sequence when not given.
    std::int32_t insertar(std::int64_t cp01, std::optional<std::int64_t> operacion,
                          std::optional<std::int64_t> orden = 0) {
        // The CUIT, year and month are fixed, so every row falls in the same period.
        auto s = db().prepare(
            "INSERT INTO Form_Zup3 (CP01_ID, Zup_CUIT, Zup_Año, Zup_Mes, Zup_operacion, "
            "Zup_Orden) VALUES (?1, '30-71234567-1', '2024', '05', ?2, ?3)");
        s.bind(1, cp01);
        // An empty Valor binds SQL Null, which is how a missing operation or order is stored.
        s.bind(2, operacion ? Valor(*operacion) : Valor());
        s.bind(3, orden ? Valor(*orden) : Valor());
        s.run();
        return std::int32_t(db().lastInsertId());
    }
};

TEST_F(DescriptoresTest, ObtenerOperacionNombraLoQueLlevaLaDeclaracion) {
    const struct {
        std::optional<std::int64_t> operacion;
        const char* texto;
    } casos[] = {{0, "DDJJ/Pago"}, {1, "DDJJ"}, {2, "Pago"}, {3, ""}, {-1, ""}, {std::nullopt, ""}};
    std::int64_t orden = 0;  // a saved return's order is unique in its period
    for (const auto& c : casos) {
        // orden++ gives each row its own order, 0 to 5.
        const std::int32_t id = insertar(7, c.operacion, orden++);
        EXPECT_EQ(ObtenerOperacion(db(), id, 7), QString::fromLatin1(c.texto))
            << "Zup_operacion " << (c.operacion ? std::to_string(*c.operacion) : "Null");
    }
}

TEST_F(DescriptoresTest, ObtenerOrdenEnDigitosSimples) {
    const std::int32_t anticipo = insertar(7, 0, 0);
    const std::int32_t primera = insertar(7, 1, 1);
    const std::int32_t decima = insertar(7, 2, 10);
    EXPECT_EQ(ObtenerOrden(db(), anticipo, 7), QStringLiteral("0"));
    EXPECT_EQ(ObtenerOrden(db(), primera, 7), QStringLiteral("1"));
    // Order 10 comes back as "10", with no padding or decimals.
    EXPECT_EQ(ObtenerOrden(db(), decima, 7), QStringLiteral("10"));
}

TEST_F(DescriptoresTest, ElOrdenDeUnAnticipoEsElValorPorDefecto) {
    // Zup_Orden is left out, so the column's default applies, and it reads as "0".
    db().prepare("INSERT INTO Form_Zup3 (CP01_ID, Zup_operacion) VALUES (7, 0)").run();
    EXPECT_EQ(ObtenerOrden(db(), std::int32_t(db().lastInsertId()), 7), QStringLiteral("0"));
}

TEST_F(DescriptoresTest, OtraInscripcionOUnIdInexistenteNoDanNada) {
    const std::int32_t id = insertar(7, 0, 2);
    // The row belongs to CP01 7, so asking under 8 finds nothing; id + 1 was never inserted.
    EXPECT_EQ(ObtenerOperacion(db(), id, 8), QString());
    EXPECT_EQ(ObtenerOrden(db(), id, 8), QString());
    EXPECT_EQ(ObtenerOperacion(db(), id + 1, 7), QString());
    EXPECT_EQ(ObtenerOrden(db(), id + 1, 7), QString());
}

TEST_F(DescriptoresTest, SinBaseAbiertaElErrorLlegaAlLlamador) {
    // With no database set, the DbError is expected to escape rather than turn into an empty
    // string.
    EstablecerBaseDatos(nullptr);
    EXPECT_THROW(ObtenerOperacion(BaseAbierta(), 1, 1), DbError);
    EXPECT_THROW(ObtenerOrden(BaseAbierta(), 1, 1), DbError);
}

}  // namespace
}  // namespace orve
