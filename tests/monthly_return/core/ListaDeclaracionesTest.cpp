/*
 * Checks the queries over one taxpayer's stored returns: the order and labels of the list, whether
 * a return with orden 0 exists, which return of a period gives each part when one is opened, and
 * deletion. Each test starts from the BaseTemporal database with one taxpayer stored, and
 * guardar() files every return under that taxpayer. Ids are forced where a case needs to name
 * them. Deletion is checked both ways: every row of the chosen return goes, and a failure partway
 * through leaves every table as it was.
 */
#include <gtest/gtest.h>

#include "monthly_return/DeclaracionesDePrueba.h"
#include "monthly_return/core/ListaDeclaraciones.h"
#include "support/Harness.h"

namespace orve {
namespace {

using test::Retorno;

class ListaDeclaracionesTest : public test::BaseTemporal {
  protected:
    void SetUp() override {
        BaseTemporal::SetUp();
        // .second is the id under which every return of this fixture is filed.
        idCP01_ = test::guardarContribuyente(db()).second;
    }
    // Returns the stored return's id, which the tests use as the expected value.
    std::int32_t guardar(const Retorno& r) { return test::guardarRetorno(db(), idCP01_, r); }
    std::int64_t idCP01_ = 0;
};

TEST_F(ListaDeclaracionesTest, ElPeriodoMasNuevoPrimeroYEnElLaUltimaRectificativa) {
    // Stored out of order, with another taxpayer's return in between.
    const auto r1 = guardar({.mes = "05", .orden = 1, .operacion = 1});
    const auto a04 = guardar({.mes = "04", .orden = 0});
    // Same period under another CUIT; it must not show in this taxpayer's list.
    guardar({.mes = "05", .orden = 0, .cuit = "20-12345678-6"});
    const auto a05 = guardar({.mes = "05", .orden = 0});
    const auto r2 = guardar({.mes = "05", .orden = 2, .operacion = 2});

    // Sorted by period, newest first, then by orden, highest first: r2 (orden 2) leads 200405 and
    // a04 comes last.
    const auto filas = ListarDeclaraciones(db(), QString::fromLatin1(test::kCuitDePrueba));
    struct Esperada {
        std::int32_t id;
        const char* periodo;
        const char* orden;
        const char* operacion;
        // In these rows operation 2 lists as "Pago", 1 as "DDJJ" and the default as "DDJJ/Pago";
        // tramite is 1 when orden is above 0 and 0 when orden is 0.
        int tramite;
    } esperadas[] = {{r2, "200405", "2", "Pago", 1},
                     {r1, "200405", "1", "DDJJ", 1},
                     {a05, "200405", "0", "DDJJ/Pago", 0},
                     {a04, "200404", "0", "DDJJ/Pago", 0}};
    ASSERT_EQ(filas.size(), std::size(esperadas));
    for (std::size_t i = 0; i < filas.size(); ++i) {
        EXPECT_EQ(filas[i].idDeclaracion, esperadas[i].id) << i;
        EXPECT_EQ(filas[i].idCP01, idCP01_) << i;
        EXPECT_EQ(filas[i].periodo, QString::fromLatin1(esperadas[i].periodo)) << i;
        EXPECT_EQ(filas[i].orden, QString::fromLatin1(esperadas[i].orden)) << i;
        EXPECT_EQ(filas[i].operacion, QString::fromLatin1(esperadas[i].operacion)) << i;
        EXPECT_EQ(filas[i].tramite, esperadas[i].tramite) << i;
    }
    // An unknown CUIT gives an empty list, not an error.
    EXPECT_TRUE(ListarDeclaraciones(db(), QStringLiteral("27-22333444-5")).empty());
}

TEST_F(ListaDeclaracionesTest, HayAnticipoEnCualquierPeriodo) {
    const QString cuit = QString::fromLatin1(test::kCuitDePrueba);
    EXPECT_FALSE(HayAnticipo(db(), cuit));
    // A return with orden 1 alone does not count; one with orden 0 does in any month, but only for
    // its own CUIT.
    guardar({.mes = "05", .orden = 1});
    EXPECT_FALSE(HayAnticipo(db(), cuit));
    guardar({.mes = "03", .orden = 0});
    EXPECT_TRUE(HayAnticipo(db(), cuit));
    EXPECT_FALSE(HayAnticipo(db(), QStringLiteral("20-12345678-6")));
}

// The returns of one period by their ids: 10 declaration and payment, 12 and 14 payment only,
// 15 declaration only; another period's payment-only return 13 never counts.
struct CasoPeriodo {
    const char* nombre;
    std::vector<std::pair<std::int64_t, int>> retornos;  // id, operation
    // The id given to the three queries; it need not be stored, as idBorrado shows.
    std::int32_t dado;
    // Expected: the period's highest id, the last return that is not payment-only, and the first
    // payment-only one. Where none fits, the last two give back dado (solo10, de12_14). For an id
    // that is not stored, UltimaDeclaracionPeriodo gives 0.
    std::int32_t ultima, conActividades, primeraPago;
};

class PeriodoDeUnaRectificativa : public ListaDeclaracionesTest,
                                  public ::testing::WithParamInterface<CasoPeriodo> {};

TEST_P(PeriodoDeUnaRectificativa, DeclaracionesDelPeriodo) {
    const CasoPeriodo& c = GetParam();
    // Id 13 lies between 12 and 14, so a query that ignored the period would pick it up.
    guardar({.mes = "06", .operacion = 2, .id = 13});
    int orden = 0;
    for (const auto& [id, operacion] : c.retornos)
        guardar({.mes = "05", .orden = orden++, .operacion = operacion, .id = id});
    EXPECT_EQ(UltimaDeclaracionPeriodo(db(), c.dado), c.ultima);
    EXPECT_EQ(UltimaDeclaracionConActividades(db(), c.dado), c.conActividades);
    EXPECT_EQ(PrimeraDeclaracionPago(db(), c.dado), c.primeraPago);
    for (const auto& [id, operacion] : c.retornos)
        EXPECT_EQ(EsSoloPago(db(), std::int32_t(id)), operacion == 2) << id;
}

// Each instance is named after nombre; gtest needs these names to be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Casos, PeriodoDeUnaRectificativa,
    ::testing::Values(
        CasoPeriodo{"de10_12_15_desde10", {{10, 0}, {12, 2}, {15, 1}}, 10, 15, 15, 12},
        CasoPeriodo{"de10_12_15_desde12", {{10, 0}, {12, 2}, {15, 1}}, 12, 15, 15, 12},
        CasoPeriodo{"de10_12_15_desde15", {{10, 0}, {12, 2}, {15, 1}}, 15, 15, 15, 12},
        CasoPeriodo{"de10_12", {{10, 0}, {12, 2}}, 10, 12, 10, 12},
        CasoPeriodo{"de10_12_14", {{10, 0}, {12, 2}, {14, 2}}, 14, 14, 10, 12},
        CasoPeriodo{"solo10", {{10, 0}}, 10, 10, 10, 10},
        CasoPeriodo{"de12_14_desde12", {{12, 2}, {14, 2}}, 12, 14, 12, 12},
        CasoPeriodo{"de12_14_desde14", {{12, 2}, {14, 2}}, 14, 14, 14, 12},
        CasoPeriodo{"idBorrado", {{10, 0}, {12, 2}}, 11, 0, 11, 11}),
    [](const auto& info) { return std::string(info.param.nombre); });

TEST_F(ListaDeclaracionesTest, UnIdInexistenteNoEsSoloPago) {
    EXPECT_FALSE(EsSoloPago(db(), 99));
}

TEST_F(ListaDeclaracionesTest, ValoresDeApertura) {
    struct Caso {
        const char* nombre;
        std::vector<std::pair<std::int64_t, int>> retornos;
        bool rectificativa;
        std::int32_t elegida;
        ValoresApertura esperados;
    } casos[] = {
        {"nueva de 10 con 12 y 15", {{10, 0}, {12, 2}, {15, 1}}, true, 10, {10, 15, 15, 12}},
        {"nueva de 10 con 12", {{10, 0}, {12, 2}}, true, 10, {10, 10, 12, 12}},
        {"nueva de 12 con 10", {{10, 0}, {12, 2}}, true, 12, {12, 10, 12, 12}},
        {"nueva de 10 solo", {{10, 0}}, true, 10, {10, 10, 10, 10}},
        {"modificar el pago 12", {{10, 0}, {12, 2}}, false, 12, {12, 10, 0, 0}},
        {"modificar 15", {{10, 0}, {12, 2}, {15, 1}}, false, 15, {15, 15, 0, 0}},
    };
    for (const Caso& c : casos) {
        // Ids are fixed, so both tables are emptied before each case to keep ids from clashing.
        db().exec("DELETE FROM Form_Zup3; DELETE FROM Form_Zup3_Act;");
        int orden = 0;
        for (const auto& [id, operacion] : c.retornos)
            guardar({.orden = orden++, .operacion = operacion, .id = id});
        // The expected values match this: idDeclaracionBase is UltimaDeclaracionConActividades,
        // and for a new correction idDeclaracionDatos is UltimaDeclaracionPeriodo and
        // idDeclaracionImportes is PrimeraDeclaracionPago. For a saved return the last two are 0.
        // For example, 10 with 12 and 15 gives {10, 15, 15, 12}.
        const ValoresApertura v = c.rectificativa ? ValoresNuevaRectificativa(db(), c.elegida)
                                                  : ValoresDeclaracionGuardada(db(), c.elegida);
        EXPECT_EQ(v.idDeclaracion, c.esperados.idDeclaracion) << c.nombre;
        EXPECT_EQ(v.idDeclaracionBase, c.esperados.idDeclaracionBase) << c.nombre;
        EXPECT_EQ(v.idDeclaracionDatos, c.esperados.idDeclaracionDatos) << c.nombre;
        EXPECT_EQ(v.idDeclaracionImportes, c.esperados.idDeclaracionImportes) << c.nombre;
    }
}

TEST_F(ListaDeclaracionesTest, EliminarBorraLaDeclaracionConTodoLoSuyo) {
    const auto borrada = guardar({.orden = 0});
    const auto otra = guardar({.orden = 1});
    test::guardarRetencionYPercepcion(db(), borrada);
    test::guardarRetencionYPercepcion(db(), otra);
    // Both returns have rows in all four tables, so the loop shows that only the chosen id's rows
    // go.
    EliminarDeclaracion(db(), borrada);
    for (const char* t :
         {tabla::Form_Zup3, tabla::Form_Zup3_Act, tabla::Retenciones, tabla::Percepciones}) {
        EXPECT_EQ(test::filasDe(db(), t, borrada), 0) << t;
        EXPECT_GT(test::filasDe(db(), t, otra), 0) << t;
    }
}

TEST_F(ListaDeclaracionesTest, UnaFallaAlEliminarNoBorraNada) {
    const auto id = guardar({.orden = 0});
    test::guardarRetencionYPercepcion(db(), id);
    // This temporary trigger makes any delete on Form_Zup3 abort, and it exists only on this
    // connection.
    db().exec(
        "CREATE TEMP TRIGGER falla BEFORE DELETE ON Form_Zup3 "
        "BEGIN SELECT RAISE(ABORT, 'disco lleno'); END;");
    EXPECT_THROW(EliminarDeclaracion(db(), id), DbError);
    // Every table keeps its rows, the ten activity lines included, so the deletes are undone
    // together whichever of them ran first.
    EXPECT_EQ(test::filasDe(db(), tabla::Form_Zup3, id), 1);
    EXPECT_EQ(test::filasDe(db(), tabla::Form_Zup3_Act, id), 10);
    EXPECT_EQ(test::filasDe(db(), tabla::Retenciones, id), 1);
    EXPECT_EQ(test::filasDe(db(), tabla::Percepciones, id), 1);
}

}  // namespace
}  // namespace orve
