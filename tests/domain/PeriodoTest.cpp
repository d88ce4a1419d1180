/*
 * Checks that a period is read from its year and month texts by taking the leading integer of
 * each. It also checks that periods built from dates are ordered by year first and month second.
 */
#include <gtest/gtest.h>

#include "domain/Periodo.h"

namespace orve {
namespace {

TEST(Periodo, LeeAnioYMesComoElEnteroInicial) {
    const struct {
        const char* anio;
        const char* mes;
        int esperadoAnio;
        int esperadoMes;
    } casos[] = {
        {"2024", "03", 2024, 3},
        {" 2024", "3 ", 2024, 3},
        {"2 0 2\t4", "0\r\n3", 2024, 3},
        {"", "", 0, 0},
        {"abcd", "xy", 0, 0},
        {"-202", "+3", -202, 3},
        {"2024.9", "03,5", 2024, 3},
        {"20a4", "1/", 20, 1},
        {"99999999999", "1", 999999999, 1},
    };
    // Each case reads both texts together. For example, "20a4" stops at the letter and gives 20,
    // while blanks anywhere, even between digits, are skipped, so "2 0 2\t4" gives 2024.
    for (const auto& c : casos) {
        const Periodo p = Periodo::leer(QString::fromLatin1(c.anio), QString::fromLatin1(c.mes));
        EXPECT_EQ(p.anio, c.esperadoAnio) << c.anio;
        EXPECT_EQ(p.mes, c.esperadoMes) << c.mes;
    }
}

TEST(Periodo, SeComparaPrimeroPorAnio) {
    const Periodo marzo2024{2024, 3};
    EXPECT_EQ(Periodo::de(QDate(2024, 3, 31)), marzo2024);
    EXPECT_GT(Periodo::de(QDate(2024, 4, 1)), marzo2024);
    EXPECT_LT(Periodo::de(QDate(2023, 12, 15)), marzo2024);
    EXPECT_GT(Periodo::de(QDate(2025, 1, 1)), marzo2024);
    EXPECT_LT((Periodo{2023, 99}), marzo2024);  // a later month of an earlier year
}

}  // namespace
}  // namespace orve
