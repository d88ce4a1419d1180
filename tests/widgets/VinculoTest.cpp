/*
 * Tests how Vinculo bindings move values between a row's named columns and form controls.
 * cargarVinculos fills each control through a column lookup, converting by its class, and
 * valoresVinculos reads the controls back into ordered column/value pairs. Controles gives each
 * test a fresh set of controls, so one test's values never reach another.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QHash>
#include <QLineEdit>

#include "support/Harness.h"
#include "widgets/MaskedEdit.h"
#include "widgets/Vinculo.h"

namespace orve {
namespace {

using C = Vinculo::Clase;

// One control of each class, bound to made-up columns.
struct Controles {
    // soloGuardar starts as "PEREZ", so a load that skips it shows up as that text left in place.
    QLineEdit texto, numero, soloGuardar;
    QComboBox combo;
    MaskedEdit fecha{QStringLiteral("99/99/9999")}, diaMes{QStringLiteral("99/99")};
    Controles() {
        combo.setEditable(true);
        combo.addItems(
            {QStringLiteral("EXENTO"), QStringLiteral("REG. GRAL."), QStringLiteral("REG. SIMP.")});
        // Starting on item 1 makes loading "EXENTO" visible as a change of the current index to 0.
        combo.setCurrentIndex(1);
        numero.setText(QStringLiteral("1"));
        soloGuardar.setText(QStringLiteral("PEREZ"));
    }
    // The order of this list is the order of the pairs valoresVinculos returns; the second test
    // indexes from the end of it.
    std::vector<Vinculo> vinculos() {
        return {{"Texto", &texto, C::Texto},    {"Numero", &numero, C::Numero},
                {"Combo", &combo, C::Combo},    {"Fecha", &fecha, C::Fecha},
                {"DiaMes", &diaMes, C::DiaMes}, {"Solo", &soloGuardar, C::SoloGuardar}};
    }
};

TEST(Vinculo, CargaYGuardaCadaClase) {
    Controles c;
    const QHash<QString, Valor> fila{{QStringLiteral("Texto"), QStringLiteral("SAN MARTIN")},
                                     {QStringLiteral("Numero"), std::int64_t(25)},
                                     {QStringLiteral("Combo"), QStringLiteral("EXENTO")},
                                     {QStringLiteral("Fecha"), QStringLiteral("2020-02-01")},
                                     {QStringLiteral("DiaMes"), QStringLiteral("31/12")},
                                     {QStringLiteral("Solo"), QStringLiteral("OTRO")}};
    // QHash::value gives a default Valor for any column missing from fila, so this lookup also
    // stands in for null columns.
    cargarVinculos(c.vinculos(), [&](const char* col) { return fila.value(col); });
    EXPECT_EQ(c.texto.text(), QStringLiteral("SAN MARTIN"));
    EXPECT_EQ(c.numero.text(), QStringLiteral("25"));
    EXPECT_EQ(c.combo.currentIndex(), 0);  // the stored item is the current one
    // The column holds year-month-day, the box shows day/month/year, and saving turns it back into
    // "2020-02-01".
    EXPECT_EQ(c.fecha.text(), QStringLiteral("01/02/2020"));
    EXPECT_EQ(c.diaMes.text(), QStringLiteral("31/12"));
    EXPECT_EQ(c.soloGuardar.text(), QStringLiteral("PEREZ"));  // never loaded

    c.numero.clear();  // an emptied number is left out, the column keeps its value
    const ValoresFila v = valoresVinculos(c.vinculos());
    const ValoresFila esperados{{QStringLiteral("Texto"), QStringLiteral("SAN MARTIN")},
                                {QStringLiteral("Combo"), QStringLiteral("EXENTO")},
                                {QStringLiteral("Fecha"), QStringLiteral("2020-02-01")},
                                {QStringLiteral("DiaMes"), QStringLiteral("31/12")},
                                {QStringLiteral("Solo"), QStringLiteral("PEREZ")}};
    // Comparing whole lists checks the order as well as that Numero is absent.
    EXPECT_EQ(v, esperados);
}

TEST(Vinculo, NulosYTextosFueraDeLaLista) {
    // Each pass loads the same row: with conserva false, boxes whose column is null are emptied;
    // with it true, they keep what they showed.
    for (const bool conserva : {false, true}) {
        Controles c;
        c.texto.setText(QStringLiteral("DEL CONTRIBUYENTE"));
        const QHash<QString, Valor> fila{{QStringLiteral("Combo"), QStringLiteral("OTRA")}};
        cargarVinculos(
            c.vinculos(), [&](const char* col) { return fila.value(col); }, conserva);
        EXPECT_EQ(c.texto.text(), conserva ? QStringLiteral("DEL CONTRIBUYENTE") : QString());
        EXPECT_EQ(c.numero.text(), conserva ? QStringLiteral("1") : QString());
        EXPECT_EQ(c.combo.currentText(), QStringLiteral("OTRA"));
        // An editable combo shows a text that is none of its items, with no item current.
        EXPECT_EQ(c.combo.currentIndex(), -1);
        // An invalid or empty date is not written; an empty day/month keeps its placeholders.
        const ValoresFila v = valoresVinculos(c.vinculos());
        // Solo is always written and comes last, so the pair before it is DiaMes.
        EXPECT_EQ(v[v.size() - 2].second, Valor(QStringLiteral("__/__")));
    }
}

}  // namespace
}  // namespace orve
