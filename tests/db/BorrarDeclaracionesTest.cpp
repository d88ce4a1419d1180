#include <gtest/gtest.h>

#include "db/BorrarDeclaraciones.h"
#include "db/Columnas.h"
#include "support/FilasDePrueba.h"
#include "support/Harness.h"

namespace orve {
namespace {

// Deleting returns takes every row that hangs on them and nothing else.
class BorrarDeclaracionesTest : public test::BaseTemporal {
  protected:
    // A return with one line, one withholding and one perception.
    std::int64_t declaracion(const char* cuit) {
        const std::int64_t id =
            test::insertarFila(db(), tabla::Form_Zup3, {{col::Zup_CUIT, test::txt(cuit)}});
        for (const char* t : {tabla::Form_Zup3_Act, tabla::Retenciones, tabla::Percepciones})
            test::insertarFila(db(), t, {{col::Zup_ID, Valor(id)}});
        return id;
    }
    // How many rows of each table belong to the return: its own, lines, withholdings, perceptions.
    std::vector<std::int64_t> filas(std::int64_t id) {
        std::vector<std::int64_t> r;
        for (const char* t :
             {tabla::Form_Zup3, tabla::Form_Zup3_Act, tabla::Retenciones, tabla::Percepciones}) {
            Statement st = db().prepare(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = ?1")
                                            .arg(nombreSql(t), nombreSql(col::Zup_ID)));
            st.bind(1, id);
            st.step();
            r.push_back(st.integer(0));
        }
        return r;
    }
};

TEST_F(BorrarDeclaracionesTest, BorraLaDeclaracionConSusFilasYDejaLasDemas) {
    const std::int64_t una = declaracion("20-1"), otra = declaracion("20-2"),
                       tercera = declaracion("20-2");
    const std::vector<std::int64_t> todas = {1, 1, 1, 1}, ninguna = {0, 0, 0, 0};

    BorrarDeclaracion(db(), una);
    EXPECT_EQ(filas(una), ninguna);
    EXPECT_EQ(filas(otra), todas);

    // Selected by a subquery with bound values.
    BorrarDeclaraciones(
        db(),
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?1")
            .arg(nombreSql(col::Zup_ID), nombreSql(tabla::Form_Zup3), nombreSql(col::Zup_CUIT)),
        {Valor(QStringLiteral("20-2"))});
    EXPECT_EQ(filas(otra), ninguna);
    EXPECT_EQ(filas(tercera), ninguna);
}

}  // namespace
}  // namespace orve
