/*
 * Tests EnterMueve, which makes Enter on covered controls act like Tab. The move is blocked when a
 * LeaveChecks check on the control being left fails. A destination or action named with hacia
 * replaces the next control, and a reaction set with alPresionar runs first and can hold the
 * focus. The grid and controls that are not covered keep their usual Enter. The fixture shows the
 * form, types "abc" into box a, and sends each Enter to whichever widget has focus.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

#include "support/Harness.h"
#include "widgets/EnterMueve.h"
#include "widgets/Grilla.h"
#include "widgets/LeaveChecks.h"

namespace orve {
namespace {

// Two tabs: a box, a combo and a grid on the first, a box on the second; a default button.
class EnterForm : public QDialog {
  public:
    // Only a, combo and grilla are covered. c is reachable only as a named destination, and
    // sinEnter keeps the toolkit's Enter.
    EnterForm() {
        auto* layout = new QVBoxLayout(this);
        tabs = new QTabWidget(this);
        layout->addWidget(tabs);
        auto* p0 = new QWidget;
        auto* l0 = new QVBoxLayout(p0);
        a = new QLineEdit(p0);
        combo = new QComboBox(p0);
        combo->addItems({QStringLiteral("X"), QStringLiteral("Y")});
        grilla = new Grilla(p0);
        grilla->setColumnas({ColumnaGrilla{.titulo = QStringLiteral("Uno")},
                             ColumnaGrilla{.titulo = QStringLiteral("Dos")}});
        grilla->agregarFila({"1", "2"});
        l0->addWidget(a);
        l0->addWidget(combo);
        l0->addWidget(grilla);
        auto* p1 = new QWidget;
        auto* l1 = new QVBoxLayout(p1);
        c = new QLineEdit(p1);
        l1->addWidget(c);
        tabs->addTab(p0, QStringLiteral("Uno"));
        tabs->addTab(p1, QStringLiteral("Dos"));
        sinEnter = new QLineEdit(this);
        layout->addWidget(sinEnter);
        grabar = new QPushButton(QStringLiteral("&Grabar"), this);
        // The default button counts its clicks in comandos, which shows whether an Enter got
        // through to it.
        grabar->setDefault(true);
        layout->addWidget(grabar);
        connect(grabar, &QPushButton::clicked, this, [this] { ++comandos; });
        // The explicit tab order a → combo → grilla is the order Enter follows.
        setTabOrder(a, combo);
        setTabOrder(combo, grilla);
        enter->cubrir({a, combo, grilla});
    }

    QTabWidget* tabs;
    QLineEdit *a, *c, *sinEnter;
    QComboBox* combo;
    Grilla* grilla;
    QPushButton* grabar;
    LeaveChecks checks{this};
    EnterMueve* enter = new EnterMueve(this);
    int comandos = 0;
};

class EnterMueveTest : public ::testing::Test {
  protected:
    void SetUp() override {
        form.show();
        orve::test::activar(&form);
        // Waits for activation so that the keys sent next land in the form.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        form.a->setFocus();
        QTest::keyClicks(form.a, QStringLiteral("abc"));
    }
    // The returned check counts each run and reads pasa at call time, so changing pasa later
    // alters the outcome of a check already registered.
    LeaveChecks::Check contar() {
        return [this] {
            ++corridas;
            return pasa;
        };
    }
    static void enter() {
        // Sends the key to the current focus widget rather than a fixed one, then processes events
        // so the focus move has happened before any assertion.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        test::procesarEventos();
    }

    EnterForm form;
    int corridas = 0;
    bool pasa = false;
};

TEST_F(EnterMueveTest, EnterEsUnTabQueNoPasaUnChequeoRechazado) {
    // A failing holding check on a keeps the focus there; a passing one lets Enter go to combo,
    // the next control in tab order.
    form.checks.holding(form.a, contar());
    enter();
    EXPECT_EQ(corridas, 1);
    EXPECT_TRUE(form.a->hasFocus());
    EXPECT_EQ(form.a->text(), QStringLiteral("abc"));  // the Enter typed nothing
    EXPECT_EQ(form.comandos, 0);                       // nor reached the default button

    pasa = true;
    enter();
    EXPECT_EQ(corridas, 2);
    EXPECT_TRUE(form.combo->hasFocus());
}

TEST_F(EnterMueveTest, UnDestinoNombradoChequeaUnaSolaVezYMuestraSuSolapa) {
    form.checks.returning(form.a, contar());
    // The destination c is on tab 1. While the check fails, the tab stays at 0.
    form.enter->hacia(form.a, form.c);
    enter();
    EXPECT_EQ(corridas, 1);
    EXPECT_EQ(form.tabs->currentIndex(), 0);
    EXPECT_TRUE(form.a->hasFocus());

    pasa = true;
    enter();
    // The check runs once per Enter, even though the focus then jumps to another tab.
    EXPECT_EQ(corridas, 2);  // the move that follows does not run it again
    EXPECT_EQ(form.tabs->currentIndex(), 1);
    EXPECT_TRUE(form.c->hasFocus());

    // An action instead of a control.
    int acciones = 0;
    // With an action as the destination, the action runs and the focus stays on combo.
    form.enter->hacia(form.combo, [&] { ++acciones; });
    form.combo->setFocus();
    enter();
    EXPECT_EQ(acciones, 1);
    EXPECT_TRUE(form.combo->hasFocus());
}

TEST_F(EnterMueveTest, LaReaccionPrimeroYElEnterAjenoQuedaDondeEsta) {
    bool seguir = false;
    // The reaction runs before the move: returning false holds the focus, and returning true lets
    // Enter move on.
    form.enter->alPresionar(form.a, [&] { return seguir; });
    enter();
    EXPECT_TRUE(form.a->hasFocus());
    seguir = true;
    enter();
    EXPECT_TRUE(form.combo->hasFocus());

    // The grid keeps its Enter: the focus stays in it.
    form.grilla->setFocus();
    enter();
    // Focus may sit in an editor inside the grid, hence the isAncestorOf alternative.
    EXPECT_TRUE(form.grilla->hasFocus() || form.grilla->isAncestorOf(QApplication::focusWidget()));

    // A box not covered keeps the toolkit's Enter: the default button.
    form.comandos = 0;
    // An uncovered box triggers the default button once and keeps its focus.
    form.sinEnter->setFocus();
    enter();
    EXPECT_EQ(form.comandos, 1);
    EXPECT_TRUE(form.sinEnter->hasFocus());
}

}  // namespace
}  // namespace orve
