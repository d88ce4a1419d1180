// The keys that take a form from tab to tab, and the mnemonics of buttons on hidden tabs.
#include <gtest/gtest.h>

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

#include "support/Drivers.h"
#include "support/Harness.h"
#include "widgets/Grilla.h"
#include "widgets/LeaveChecks.h"
#include "widgets/TeclasSolapas.h"

namespace orve {
namespace {

using test::nombreFoco;
using test::tecla;

// A box above the tabs; tab 0 a grid and a box, tab 1 a box and "&Retenciones", tab 2
// disabled with a button of its own, tab 3 a box.
class Formulario : public QDialog {
  public:
    Formulario() {
        auto* layout = new QVBoxLayout(this);
        arriba = caja(this, "arriba");
        layout->addWidget(arriba);
        solapas = new QTabWidget(this);
        layout->addWidget(solapas);
        QWidget* p[4];
        for (int i = 0; i < 4; ++i) {
            p[i] = new QWidget;
            new QVBoxLayout(p[i]);
            solapas->addTab(p[i], QStringLiteral("Solapa %1").arg(i));
        }
        grilla = new Grilla(p[0]);
        grilla->setObjectName(QStringLiteral("grilla"));
        grilla->setColumnas({ColumnaGrilla{.titulo = QStringLiteral("Uno")},
                             ColumnaGrilla{.titulo = QStringLiteral("Dos")}});
        grilla->agregarFila({"1", "2"});
        p[0]->layout()->addWidget(grilla);
        p[0]->layout()->addWidget(caja(p[0], "cero"));
        uno = caja(p[1], "uno");
        p[1]->layout()->addWidget(uno);
        retenciones = new QPushButton(QStringLiteral("&Retenciones"), p[1]);
        retenciones->setObjectName(QStringLiteral("cmdRetenciones"));
        p[1]->layout()->addWidget(retenciones);
        connect(retenciones, &QPushButton::clicked, this, [this] {
            if (runPendingCheck(this)) ++pulsados;
        });
        auto* otro = new QPushButton(QStringLiteral("&Zeta"), p[2]);
        p[2]->layout()->addWidget(otro);
        connect(otro, &QPushButton::clicked, this, [this] { ++pulsados; });
        solapas->setTabEnabled(2, false);
        p[3]->layout()->addWidget(caja(p[3], "tres"));
        new TeclasSolapas(this, solapas);
    }
    static QLineEdit* caja(QWidget* padre, const char* nombre) {
        auto* c = new QLineEdit(padre);
        c->setObjectName(QString::fromLatin1(nombre));
        return c;
    }

    QLineEdit *arriba, *uno;
    QTabWidget* solapas;
    Grilla* grilla;
    QPushButton* retenciones;
    LeaveChecks checks{this};
    int pulsados = 0;
};

class TeclasSolapasTest : public ::testing::Test {
  protected:
    void SetUp() override {
        form.show();
        orve::test::activar(&form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }
    Formulario form;
};

// Ctrl+Tab / Ctrl+PgDn forward, Ctrl+Shift+Tab / Ctrl+PgUp back, round the ends, past the
// disabled tab; the focus follows into the tab shown when it was on the tab left.
TEST_F(TeclasSolapasTest, CtrlTabYCtrlAvPagRecorrenLasSolapasHabilitadas) {
    const struct {
        Qt::Key tecla;
        Qt::KeyboardModifiers mods;
        int solapa;
        const char* foco;
    } pasos[] = {
        {Qt::Key_Tab, Qt::ControlModifier, 1, "uno"},
        {Qt::Key_PageDown, Qt::ControlModifier, 3, "tres"},
        {Qt::Key_Tab, Qt::ControlModifier, 0, "grilla"},
        {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 3, "tres"},
        {Qt::Key_PageUp, Qt::ControlModifier, 1, "uno"},
        {Qt::Key_PageUp, Qt::ControlModifier, 0, "grilla"},
    };
    form.solapas->setCurrentIndex(0);
    form.grilla->setFocus();
    for (const auto& p : pasos) {
        tecla(p.tecla, p.mods);
        EXPECT_EQ(form.solapas->currentIndex(), p.solapa) << p.foco;
        EXPECT_EQ(nombreFoco(), QString::fromLatin1(p.foco));
    }
    // From outside the tabs the focus stays where it is.
    form.arriba->setFocus();
    tecla(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(form.solapas->currentIndex(), 1);
    EXPECT_EQ(nombreFoco(), QStringLiteral("arriba"));
}

// The box being left is checked first; a refusal keeps the tab, as does a refused grid cell.
TEST_F(TeclasSolapasTest, UnChequeoOUnaCeldaRechazadosRetienenLaSolapa) {
    int corridas = 0;
    bool pasa = false;
    form.solapas->setCurrentIndex(1);
    form.checks.returning(form.uno, [&] {
        ++corridas;
        return pasa;
    });
    form.uno->setFocus();
    tecla(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(corridas, 1);
    EXPECT_EQ(form.solapas->currentIndex(), 1);
    EXPECT_EQ(nombreFoco(), QStringLiteral("uno"));
    pasa = true;
    tecla(Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(corridas, 2);  // once: the move that follows does not check again
    EXPECT_EQ(form.solapas->currentIndex(), 3);

    bool rechazar = true;
    QObject::connect(form.grilla, &Grilla::antesDeActualizarColumna,
                     [&](int, const QString&, bool& cancelar) { cancelar = rechazar; });
    form.solapas->setCurrentIndex(0);
    test::irACelda(form.grilla, 0, 1);
    test::tipear(QStringLiteral("9"));
    ASSERT_TRUE(form.grilla->editando());
    tecla(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(form.solapas->currentIndex(), 0);
    EXPECT_EQ(form.grilla->valor(0, 1), QStringLiteral("2"));
    rechazar = false;
    test::procesarEventos();
    test::tipear(QStringLiteral("7"));
    tecla(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(form.solapas->currentIndex(), 1);
    EXPECT_EQ(form.grilla->valor(0, 1), QStringLiteral("7"));
}

// Alt+R from another tab shows "&Retenciones"'s tab and presses it once; a button of a disabled
// tab is out of reach.
TEST_F(TeclasSolapasTest, ElMnemonicoDeUnBotonOcultoMuestraSuSolapaYLoPulsa) {
    form.solapas->setCurrentIndex(0);
    form.grilla->setFocus();
    tecla(Qt::Key_R, Qt::AltModifier);
    EXPECT_EQ(form.solapas->currentIndex(), 1);
    EXPECT_EQ(nombreFoco(), QStringLiteral("cmdRetenciones"));
    ASSERT_TRUE(test::esperarHasta([&] { return form.pulsados == 1; }));

    form.solapas->setCurrentIndex(0);
    form.arriba->setFocus();
    tecla(Qt::Key_Z, Qt::AltModifier);
    EXPECT_EQ(form.solapas->currentIndex(), 0);
    EXPECT_EQ(nombreFoco(), QStringLiteral("arriba"));
    test::procesarEventos();
    EXPECT_EQ(form.pulsados, 1);
}

}  // namespace
}  // namespace orve
