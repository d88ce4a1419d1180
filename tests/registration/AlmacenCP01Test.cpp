#include <gtest/gtest.h>

#include "db/Columnas.h"
#include "registration/AlmacenCP01.h"
#include "support/Harness.h"

namespace orve::cp01 {
namespace {

class AlmacenCP01Test : public test::BaseTemporal {};

TEST_F(AlmacenCP01Test, AltaYModificacionDeLaFila) {
    const std::int64_t idContribuyente = 1;
    RegistroCP01 nuevo;
    nuevo.idContribuyente = idContribuyente;
    nuevo.ingBrut = QStringLiteral("1234567");
    const std::int64_t id = GuardarCP01(db(), nuevo).id;
    auto leido = LeerCP01(db(), idContribuyente);
    ASSERT_TRUE(leido);
    EXPECT_EQ(leido->id, id);
    EXPECT_EQ(leido->ingBrut, QStringLiteral("1234567"));

    leido->ingBrut = QStringLiteral("7654321");
    EXPECT_EQ(GuardarCP01(db(), *leido).id, id);
    EXPECT_EQ(LeerCP01(db(), idContribuyente)->ingBrut, QStringLiteral("7654321"));
}

// A registration deleted while its form was open must not be reported as saved.
TEST_F(AlmacenCP01Test, ModificarUnaFilaQueYaNoExisteFalla) {
    RegistroCP01 r;
    r.id = 999;
    r.idContribuyente = 1;
    r.ingBrut = QStringLiteral("1234567");
    EXPECT_THROW(GuardarCP01(db(), r), CP01Inexistente);
}

}  // namespace
}  // namespace orve::cp01
