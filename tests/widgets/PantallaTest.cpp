// The application's font, the boxes sized from it and the windows kept inside the screen.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include "support/Encuadre.h"
#include "support/Harness.h"
#include "widgets/MaskedEdit.h"
#include "widgets/Pantalla.h"

namespace orve {
namespace {

TEST(Pantalla, LaFuenteEsLiberationSansANuevePuntos) {
    const QFontInfo fuente(FuenteAplicacion());
    EXPECT_EQ(fuente.family(), "Liberation Sans");
    EXPECT_EQ(fuente.pointSizeF(), 9.0);
}

// A disabled control that shows data keeps it readable: 4.5:1 or more between its text and its
// background on the pixels drawn, the forms' light yellow boxes included; and still lighter than
// the same control enabled, so it looks disabled.
TEST(Pantalla, ElTextoDeshabilitadoSeLee) {
    QWidget ventana;
    auto* layout = new QVBoxLayout(&ventana);
    const auto caja = [&](const QString& texto, const QString& estilo) {
        auto* c = new QLineEdit(texto, &ventana);
        c->setStyleSheet(estilo);
        layout->addWidget(c);
        return static_cast<QWidget*>(c);
    };
    auto* fecha = new MaskedEdit(&ventana);
    fecha->setInputMask(QStringLiteral("99/99/9999"));
    fecha->setText(QStringLiteral("11/03/2024"));
    layout->addWidget(fecha);
    auto* combo = new QComboBox(&ventana);
    combo->addItem(QStringLiteral("REG. GRAL."));
    layout->addWidget(combo);
    auto* rotulo = new QLabel(QStringLiteral("Total Impuesto"), &ventana);
    layout->addWidget(rotulo);
    const QList<QWidget*> controles{
        caja(QStringLiteral("TAMBRILO SA"), {}),
        caja(QStringLiteral("30-71234567-1"), {}),
        caja(QStringLiteral("999.999.999,99"), {}),
        caja(QStringLiteral("VALDORA"), QStringLiteral("background-color: rgb(255, 255, 192);")),
        fecha,
        combo,
        rotulo};
    ventana.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ventana));
    for (QWidget* w : controles) {
        w->setEnabled(true);
        test::procesarEventos();
        const double habilitado = test::contrasteDelTexto(w);
        w->setEnabled(false);
        test::procesarEventos();
        const double deshabilitado = test::contrasteDelTexto(w);
        EXPECT_GE(deshabilitado, 4.5) << w->metaObject()->className();
        EXPECT_LT(deshabilitado, habilitado) << w->metaObject()->className();
    }
}

// Each box given the least width for its text shows it whole, in a window that squeezes
// every box to its least.
TEST(Pantalla, UnaCajaConSuAnchoMinimoMuestraSuTextoEntero) {
    QWidget ventana;
    auto* layout = new QHBoxLayout(&ventana);
    const struct {
        QString texto;
        bool derecha;
        bool mascara;
    } casos[] = {
        {QStringLiteral("999.999.999,99"), true, false},
        {QStringLiteral("NNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"), false, false},
        {QStringLiteral("99-99999999-9"), false, true},
        {QStringLiteral("W"), false, false},
    };
    QList<QLineEdit*> cajas;
    for (const auto& c : casos) {
        QLineEdit* caja = c.mascara ? new MaskedEdit(QStringLiteral("99-99999999-9"), &ventana)
                                    : new QLineEdit(&ventana);
        if (c.derecha) caja->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        caja->setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 192);"));
        AnchoMinimo(caja, c.texto);
        caja->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
        layout->addWidget(caja);
        cajas << caja;
    }
    ventana.resize(1, 1);
    ventana.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ventana));
    for (int i = 0; i < cajas.size(); ++i) {
        EXPECT_TRUE(test::muestraEntero(cajas[i], casos[i].texto)) << i;
        // Sized for the text, not a default: twice the text does not fit.
        if (!casos[i].mascara && casos[i].texto.size() > 1) {
            EXPECT_FALSE(test::muestraEntero(cajas[i], casos[i].texto + casos[i].texto)) << i;
        }
    }
    // Twips are a floor: 3000 twips are 200 pixels at 96 dpi.
    AnchoMinimo(cajas[3], casos[3].texto, 3000);
    EXPECT_EQ(cajas[3]->minimumWidth(), 3000 * cajas[3]->logicalDpiX() / 1440);
}

// A window asked to be larger than the screen opens inside the available area, and one
// already shown that grows is moved back inside it.
TEST(Pantalla, LaVentanaQuedaDentroDelAreaDisponible) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget ventana;
    auto* contenido = ContenidoDesplazable(&ventana);
    auto* layout = new QVBoxLayout(contenido);
    auto* alta = new QLabel(QStringLiteral("contenido"), contenido);
    alta->setMinimumSize(300, area.height() * 2);
    layout->addWidget(alta);
    MantenerEnPantalla(&ventana);
    ventana.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ventana));
    test::procesarEventos();
    EXPECT_EQ(test::fueraDePantalla(&ventana), QString());
    // The content scrolls inside the window instead.
    auto* desplazable = ventana.findChild<QScrollArea*>();
    ASSERT_NE(desplazable, nullptr);
    EXPECT_GT(desplazable->verticalScrollBar()->maximum(), 0);

    ventana.move(area.right() - 100, area.bottom() - 100);
    AjustarAPantalla(&ventana, QSize(area.width() + 50, 500));
    test::procesarEventos();
    EXPECT_EQ(test::fueraDePantalla(&ventana), QString());
    EXPECT_EQ(ventana.frameGeometry().bottom(), area.bottom());
}

// A dialog the window system places partly outside the area once it is shown (a window manager
// centring it over its parent, with a frame other than the one supposed) is moved back inside;
// one it places inside stays where it is. Shown again, it is centred again.
TEST(Pantalla, UnaVentanaQueElSistemaUbicaFueraVuelveAlArea) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QDialog dialogo;
    dialogo.resize(area.width() / 2, area.height() / 2);
    MantenerEnPantalla(&dialogo);
    const struct {
        QPoint donde;
        QPoint queda;  // the frame's top left corner
    } casos[] = {
        {{area.left() - 40, area.top() + 50}, {area.left(), area.top() + 50}},
        {{area.right() - 100, area.bottom() - 100}, {-1, -1}},
        {{area.left() + 10, area.top() + 20}, {area.left() + 10, area.top() + 20}},
    };
    for (auto c : casos) {
        dialogo.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialogo));
        test::procesarEventos();
        if (c.queda == QPoint(-1, -1))
            c.queda = area.bottomRight() - dialogo.frameGeometry().bottomRight() +
                      dialogo.frameGeometry().topLeft();
        dialogo.windowHandle()->setFramePosition(c.donde);
        EXPECT_TRUE(
            test::esperarHasta([&] { return dialogo.frameGeometry().topLeft() == c.queda; }, 5000))
            << c.donde.x() << "," << c.donde.y() << " -> " << dialogo.frameGeometry().x() << ","
            << dialogo.frameGeometry().y();
        EXPECT_EQ(test::fueraDePantalla(&dialogo), QString());
        EXPECT_FALSE(dialogo.testAttribute(Qt::WA_Moved));
        dialogo.hide();
    }
}

}  // namespace
}  // namespace orve
