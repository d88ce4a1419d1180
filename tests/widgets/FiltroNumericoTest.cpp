/*
 * Checks the numeric filter on line edits. Typed keys pass or drop one by one according to
 * OpcionesNumericas. A paste or insert is accepted or refused as a whole, while text set by code
 * is never filtered. EsTeclaNumerica is checked on its own with raw key codes. The fixture's box
 * is shown, active and focused so that Ctrl+V reaches it, and its RegionalFijo stays in force for
 * the whole test.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>

#include "support/Harness.h"
#include "widgets/FiltroNumerico.h"

namespace orve {
namespace {

// Activation is awaited before focusing, because a clipboard shortcut sent to an inactive window
// would not reach the box.
class FiltroNumericoTest : public ::testing::Test {
  protected:
    void SetUp() override {
        caja.show();
        orve::test::activar(&caja);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&caja));
        caja.setFocus();
    }
    // Pastes the way a user does, through the system clipboard and Ctrl+V, so the filter's paste
    // path is exercised rather than a direct insert.
    void pegar(const QString& texto) {
        QGuiApplication::clipboard()->setText(texto);
        QTest::keyClick(&caja, Qt::Key_V, Qt::ControlModifier);
    }

    test::RegionalFijo regional{QLatin1Char(',')};
    QLineEdit caja;
};

TEST_F(FiltroNumericoTest, TeclasSegunLaRegla) {
    const struct {
        OpcionesNumericas opciones;
        const char* tecleado;
        const char* queda;
    } casos[] = {
        {{}, "1a2.3,4-5 ", "12345"},
        {{.decimales = true}, "1a.2,3-", "1.2,3"},
        {{.decimales = true, .aSeparadorDecimal = true}, "1.2,3x", "1,2,3"},
    };
    // Each case uses a fresh box. With no options only digits stay, so "1a2.3,4-5 " loses the
    // letter, both marks, the minus and the space. With decimales, '.' and ',' also pass. With
    // aSeparadorDecimal, either mark is turned into ',', so "1.2,3x" becomes "1,2,3".
    for (const auto& c : casos) {
        QLineEdit box;
        filtrarNumerico(&box, c.opciones);
        QTest::keyClicks(&box, QString::fromLatin1(c.tecleado));
        EXPECT_EQ(box.text(), QString::fromLatin1(c.queda)) << c.tecleado;
        QTest::keyClick(&box, Qt::Key_Backspace);  // backspace always passes
        // Backspace removes exactly one character, so the length drops by one, for example from 5
        // to 4 in the first case.
        EXPECT_EQ(box.text().size(), qsizetype(qstrlen(c.queda)) - 1) << c.tecleado;
    }
    // The mapped mark is the user's own separator.
    test::RegionalFijo punto{QLatin1Char('.'), QLatin1Char(',')};
    // With '.' as the first character given to RegionalFijo, a typed ',' is stored as '.'.
    QLineEdit box;
    filtrarNumerico(&box, {.decimales = true, .aSeparadorDecimal = true});
    QTest::keyClicks(&box, QStringLiteral("7,5"));
    EXPECT_EQ(box.text(), QStringLiteral("7.5"));
}

TEST_F(FiltroNumericoTest, UnPegadoPasaEnteroOSeRechazaEntero) {
    filtrarNumerico(&caja, {.decimales = true});
    QTest::keyClicks(&caja, QStringLiteral("12"));
    // A single letter in "3a4" rejects the whole paste. The following paste has only digits and
    // marks, so it is appended in full.
    pegar(QStringLiteral("3a4"));
    EXPECT_EQ(caja.text(), QStringLiteral("12"));
    pegar(QStringLiteral("1.234,5"));
    EXPECT_EQ(caja.text(), QStringLiteral("121.234,5"));

    QLineEdit digitos;
    filtrarNumerico(&digitos);
    digitos.show();
    digitos.setFocus();
    // Digits only: "2,5" is refused entirely rather than trimmed to "25".
    QGuiApplication::clipboard()->setText(QStringLiteral("2,5"));
    QTest::keyClick(&digitos, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(digitos.text(), QString());
    digitos.insert(QStringLiteral("9 9"));  // a drop goes through the same road
    EXPECT_EQ(digitos.text(), QString());

    // Text written by code is shown whole.
    digitos.setText(QStringLiteral("S/N 12"));
    // setText goes around the filter, so even letters and spaces are kept.
    EXPECT_EQ(digitos.text(), QStringLiteral("S/N 12"));
}

TEST(EsTeclaNumericaTest, AcceptsBackspaceDigitsAndDecimalsWhenAllowed) {
    struct Caso {
        int tecla;
        bool sinDecimales;
        bool conDecimales;
    };
    // Key 8 is Backspace and passes in both modes. Marks pass only with decimals. The minus sign,
    // carriage return (13), neighbouring punctuation, letters, zero and space never pass.
    const Caso casos[] = {{8, true, true},     {'0', true, true},   {'5', true, true},
                          {'9', true, true},   {',', false, true},  {'.', false, true},
                          {'-', false, false}, {13, false, false},  {'/', false, false},
                          {':', false, false}, {'a', false, false}, {0, false, false},
                          {' ', false, false}};
    for (const Caso& c : casos) {
        EXPECT_EQ(EsTeclaNumerica(c.tecla, false), c.sinDecimales) << c.tecla;
        EXPECT_EQ(EsTeclaNumerica(c.tecla, true), c.conDecimales) << c.tecla;
    }
}

}  // namespace
}  // namespace orve
