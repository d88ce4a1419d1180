// What the program writes into a box is kept whole; the box's length limits only the user.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include "support/Harness.h"
#include "widgets/CajaTexto.h"

namespace orve {
namespace {

// A 9-character box, shown and focused, as the forms build them.
class CajaDeNueve : public ::testing::Test {
  protected:
    void SetUp() override {
        caja.setMaxLength(9);
        caja.show();
        orve::test::activar(&caja);
        caja.setFocus();
    }
    QLineEdit caja;
};

TEST_F(CajaDeNueve, UnValorDelProgramaSeMuestraEntero) {
    PonerTexto(&caja, QStringLiteral("0381-4999999"));
    EXPECT_EQ(caja.text(), QStringLiteral("0381-4999999"));
    // Nothing more can be typed onto it, at its end or in its middle.
    caja.end(false);
    QTest::keyClicks(&caja, QStringLiteral("12"));
    caja.setCursorPosition(4);
    QTest::keyClicks(&caja, QStringLiteral("3"));
    EXPECT_EQ(caja.text(), QStringLiteral("0381-4999999"));

    // A typo in it can be mended: a character deleted, another typed in its place; the value
    // never grows past its own length.
    QTest::keyClick(&caja, Qt::Key_Backspace);
    QTest::keyClicks(&caja, QStringLiteral("2"));
    EXPECT_EQ(caja.text(), QStringLiteral("0382-4999999"));
    caja.selectAll();
    QTest::keyClicks(&caja, QStringLiteral("123456789012345"));
    EXPECT_EQ(caja.text(), QStringLiteral("123456789012"));

    // A shorter value from the program leaves the box's own length in force.
    PonerTexto(&caja, QStringLiteral("12"));
    caja.end(false);
    QTest::keyClicks(&caja, QStringLiteral("3456789012"));
    EXPECT_EQ(caja.text(), QStringLiteral("123456789"));
}

TEST_F(CajaDeNueve, LoPegadoSeCortaALoQueCabe) {
    PonerTexto(&caja, QStringLiteral("12345"));
    caja.end(false);
    caja.insert(QStringLiteral("6789ABC"));  // what a paste does
    EXPECT_EQ(caja.text(), QStringLiteral("123456789"));
}

TEST(CajaTexto, LosCaracteresDeControlNoEntranNiTecleadosNiPegados) {
    QLineEdit caja;
    SinCaracteresDeControl(&caja);
    caja.show();
    caja.setFocus();
    caja.insert(QStringLiteral("ACME\tS.A.\r\n"));
    EXPECT_EQ(caja.text(), QStringLiteral("ACMES.A."));
    caja.setCursorPosition(4);
    QTest::keyClicks(&caja, QStringLiteral(" "));
    caja.insert(QString(QChar(0x7F)));
    EXPECT_EQ(caja.text(), QStringLiteral("ACME S.A."));
    EXPECT_EQ(caja.cursorPosition(), 5);
}

TEST(CajaTexto, UnaClaveSeMuestraConAsteriscos) {
    QLineEdit caja;
    MostrarAsteriscos(&caja);
    caja.show();
    QTest::keyClicks(&caja, QStringLiteral("ab c"));
    EXPECT_EQ(caja.text(), QStringLiteral("ab c"));
    EXPECT_EQ(caja.displayText(), QStringLiteral("****"));
}

}  // namespace
}  // namespace orve
