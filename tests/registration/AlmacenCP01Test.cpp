#include <gtest/gtest.h>

#include "db/Columnas.h"
#include "registration/AlmacenCP01.h"
#include "support/Harness.h"

namespace orve::cp01 {
namespace {

class AlmacenCP01Test : public test::BaseTemporal {};

TEST_F(AlmacenCP01Test, AltaYModificacionDeLaFila) {
    const std::int64_t idContribuyente = 1;
    const std::int64_t id = EscribirCP01(
        db(), std::nullopt,
        {columnaValor(col::Cmd_ID, idContribuyente), columnaValor(col::CP01_IngBrut, "1234567")});
    auto leido = LeerCP01(db(), idContribuyente);
    ASSERT_TRUE(leido);
    EXPECT_EQ(leido->id, id);
    EXPECT_EQ(leido->valor(col::CP01_IngBrut), Valor(QStringLiteral("1234567")));

    EXPECT_EQ(EscribirCP01(db(), id, {columnaValor(col::CP01_IngBrut, "7654321")}), id);
    EXPECT_EQ(LeerCP01(db(), idContribuyente)->valor(col::CP01_IngBrut),
              Valor(QStringLiteral("7654321")));
}

// A registration deleted while its form was open must not be reported as saved.
TEST_F(AlmacenCP01Test, ModificarUnaFilaQueYaNoExisteFalla) {
    EXPECT_THROW(EscribirCP01(db(), 999, {columnaValor(col::CP01_IngBrut, "1234567")}),
                 CP01Inexistente);
}

}  // namespace
}  // namespace orve::cp01
