#include <gtest/gtest.h>

#include "return_core/Saldo.h"

namespace orve {
namespace {

std::optional<Importe> monto(const char* texto) {
    return texto ? std::optional<Importe>(Importe::de(texto)) : std::nullopt;
}

TEST(SaldoTest, UnaFilaVaciaCuentaCero) {
    ColumnasBalance b;
    b.contribuyente.retenciones = Importe::de("100");
    b.contribuyente.percepciones = Importe::de("50.25");
    b.contribuyente.saldoAnterior = Importe::de("25");
    EXPECT_EQ(SubtotalContribuyente(b), Importe::de("175.25"));
    b.contribuyente.impuesto = Importe::de("1");
    b.contribuyente.bonificacion = Importe::de("2");
    b.contribuyente.otros = Importe::de("3");
    EXPECT_EQ(SubtotalContribuyente(b), Importe::de("181.25"));
    EXPECT_EQ(SubtotalColumna(ColumnaBalance()), Importe());
    // Without an agency subtotal there is no balance, whatever the taxpayer's column holds.
    EXPECT_EQ(SaldoResultante(b), Importe());
    b.subtotalXar = Importe::de("200");
    EXPECT_EQ(SaldoResultante(b), Importe::de("18.75"));
}

struct CasoColumnas {
    const char* subtotalXar;  // nullptr: empty
    const char* subtotalContribuyente;
    ReglasSaldo reglas;
    const char* aFavorContribuyente;  // nullptr: empty
    const char* aFavorXar;
};

TEST(SaldoTest, ElSaldoVaALaColumnaDeQuienLoTieneAFavorSegunLasReglas) {
    constexpr auto I = ReglasSaldo::Impresion;
    constexpr auto P = ReglasSaldo::Pantalla;
    const CasoColumnas casos[] = {
        {"1500", "1200", I, "0", "300"},
        {"1200", "1500", I, "300", "0"},
        {"1500", "1500", I, "0", "0"},
        // Printed: up to 0.50 (halves to even at the whole number) goes to the taxpayer's
        // column as minus the balance; 1.50 rounds to 2 and so is the agency's.
        {"1500.50", "1500", I, "-0.50", "0"},
        {"1500.51", "1500", I, "0", "0.51"},
        {"1501.50", "1500", I, "0", "1.50"},
        {"0.30", "0", I, "-0.30", "0"},
        {nullptr, "400", I, nullptr, nullptr},  // a payment-only return: both empty
        // The form: any balance over zero is the agency's, and neither column is negative.
        {"1000", "300", P, "0", "700"},
        {"300", "1000", P, "700", "0"},
        {"1000", "1000", P, "0", "0"},
        {"1500.50", "1500", P, "0", "0.50"},
        {"1500", "1500.01", P, "0.01", "0"},
        {nullptr, "400", P, "0", nullptr},  // the agency's box is left as it is
    };
    for (const CasoColumnas& c : casos) {
        SCOPED_TRACE(std::string(c.subtotalXar ? c.subtotalXar : "vacío") + " / " +
                     c.subtotalContribuyente +
                     (c.reglas == ReglasSaldo::Impresion ? " impreso" : " pantalla"));
        ColumnasBalance b;
        b.contribuyente.retenciones = Importe::de(c.subtotalContribuyente);
        b.subtotalXar = monto(c.subtotalXar);
        const ColumnasSaldoResultante r = CalcularColumnasSaldo(b, c.reglas);
        EXPECT_EQ(r.aFavorContribuyente, monto(c.aFavorContribuyente));
        EXPECT_EQ(r.aFavorXar, monto(c.aFavorXar));
    }
}

}  // namespace
}  // namespace orve
