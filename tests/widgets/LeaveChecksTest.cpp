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

namespace orve {
namespace {

// Two tabs of two boxes each, and a "&Grabar" command that asks for the pending check first.
class CheckForm : public QDialog {
  public:
    CheckForm() {
        auto* layout = new QVBoxLayout(this);
        tabs = new QTabWidget(this);
        layout->addWidget(tabs);
        for (int t = 0; t < 2; ++t) {
            auto* page = new QWidget;
            auto* pageLayout = new QVBoxLayout(page);
            for (int b = 0; b < 2; ++b) {
                auto* box = new QLineEdit(page);
                box->setObjectName(QStringLiteral("txt%1").arg(QChar('A' + t * 2 + b)));
                pageLayout->addWidget(box);
            }
            tabs->addTab(page, QStringLiteral("Tab %1").arg(t));
        }
        grabar = new QPushButton(QStringLiteral("&Grabar"), this);
        grabar->setDefault(true);
        layout->addWidget(grabar);
        connect(grabar, &QPushButton::clicked, this, [this] {
            if (!runPendingCheck(this)) return;
            ++commands;
        });
        // Leaving: it closes the form unless `stay` (a closing question answered No).
        salir = new QPushButton(QStringLiteral("&Salir"), this);
        layout->addWidget(salir);
        checks.formExit(salir);
        connect(salir, &QPushButton::clicked, this, [this] {
            ++exits;
            if (stay)
                checks.exitCancelled();
            else
                hide();
        });
    }
    QLineEdit* box(const char* name) { return findChild<QLineEdit*>(QString::fromLatin1(name)); }

    QTabWidget* tabs;
    QPushButton* grabar;
    QPushButton* salir;
    LeaveChecks checks{this};
    int commands = 0;
    int exits = 0;
    bool stay = false;
};

class LeaveChecksTest : public ::testing::Test {
  protected:
    void SetUp() override {
        form.show();
        orve::test::activar(&form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        a = form.box("txtA");
        b = form.box("txtB");
        c = form.box("txtC");
        a->setFocus();
        QTest::keyClicks(a, QStringLiteral("abc"));
    }

    // A check that counts its runs and passes while `pass` is true.
    LeaveChecks::Check counting(int& runs, bool& pass) {
        return [&runs, &pass] {
            ++runs;
            return pass;
        };
    }

    CheckForm form;
    QLineEdit* a = nullptr;
    QLineEdit* b = nullptr;
    QLineEdit* c = nullptr;
    int runs = 0;
    bool pass = false;
};

TEST_F(LeaveChecksTest, HoldingCheckKeepsTheFocusAndTheTextUntilItPasses) {
    form.checks.holding(a, counting(runs, pass));

    QTest::keyClick(a, Qt::Key_Tab);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(a->hasFocus());
    EXPECT_EQ(a->text(), QStringLiteral("abc"));

    pass = true;
    QTest::keyClick(a, Qt::Key_Tab);
    EXPECT_EQ(runs, 2);
    EXPECT_TRUE(b->hasFocus());
}

TEST_F(LeaveChecksTest, ReturningCheckSwitchesBackToTheBoxTabAndRefocusesIt) {
    form.checks.returning(a, counting(runs, pass));

    form.tabs->setCurrentIndex(1);  // the user picks the other tab: the box is hidden
    test::procesarEventos();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(form.tabs->currentIndex(), 0);
    EXPECT_TRUE(a->hasFocus());
    EXPECT_EQ(a->text(), QStringLiteral("abc"));

    pass = true;
    form.tabs->setCurrentIndex(1);
    test::procesarEventos();
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(form.tabs->currentIndex(), 1);
}

TEST_F(LeaveChecksTest, ReturningCheckRunsWhenCodeMovesTheFocus) {
    form.checks.returning(a, counting(runs, pass));
    b->setFocus();
    test::procesarEventos();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(a->hasFocus());
}

TEST_F(LeaveChecksTest, RefusedClickOnACommandDoesNotRunIt) {
    form.checks.holding(a, counting(runs, pass));
    QTest::mouseClick(form.grabar, Qt::LeftButton);
    test::procesarEventos();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(form.commands, 0);
    EXPECT_TRUE(a->hasFocus());

    pass = true;
    QTest::mouseClick(form.grabar, Qt::LeftButton);
    EXPECT_EQ(form.commands, 1);
    EXPECT_EQ(runs, 2);
}

TEST_F(LeaveChecksTest, MnemonicRunsThePendingCheckOnceBeforeTheCommand) {
    for (bool holding : {true, false}) {
        SCOPED_TRACE(holding ? "holding" : "returning");
        runs = 0;
        pass = false;
        form.commands = 0;
        a->setFocus();
        if (holding)
            form.checks.holding(a, counting(runs, pass));
        else
            form.checks.returning(a, counting(runs, pass));

        test::mnemonico(a, Qt::Key_G);
        EXPECT_EQ(runs, 1);
        EXPECT_EQ(form.commands, 0);
        EXPECT_TRUE(a->hasFocus());

        pass = true;
        test::mnemonico(a, Qt::Key_G);
        EXPECT_EQ(runs, 2);
        EXPECT_EQ(form.commands, 1);
    }
}

// A refused box never keeps the user from leaving the form; when the form stays open after all,
// the box left behind is checked then, its focus given back on a refusal.
TEST_F(LeaveChecksTest, LeavingTheFormRunsNoCheckUnlessItStaysOpen) {
    for (bool holding : {true, false}) {
        if (holding)
            form.checks.holding(a, counting(runs, pass));
        else
            form.checks.returning(a, counting(runs, pass));
        for (bool mnemonic : {false, true}) {
            SCOPED_TRACE(std::string(holding ? "holding" : "returning") +
                         (mnemonic ? ", Alt+S" : ", click"));
            for (bool stay : {false, true}) {
                form.show();
                orve::test::activar(&form);
                ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
                a->setFocus();
                runs = 0;
                form.exits = 0;
                form.stay = stay;
                if (mnemonic)
                    QTest::keyClick(a, Qt::Key_S, Qt::AltModifier);
                else
                    QTest::mouseClick(form.salir, Qt::LeftButton);
                ASSERT_TRUE(test::esperarHasta([&] { return form.exits == 1; }));
                test::procesarEventos();
                EXPECT_EQ(form.isVisible(), stay);
                // A mnemonic leaves the focus in the box, whose own leaving checks it later.
                EXPECT_EQ(runs, stay && !mnemonic ? 1 : 0);
                if (stay) {
                    EXPECT_TRUE(a->hasFocus());
                }
            }
        }
        form.checks.remove(a);
    }
}

TEST_F(LeaveChecksTest, EnterOnTheDefaultButtonRunsThePendingCheck) {
    form.checks.returning(a, counting(runs, pass));
    QTest::keyClick(a, Qt::Key_Return);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(form.commands, 0);
    EXPECT_TRUE(a->hasFocus());

    pass = true;
    QTest::keyClick(a, Qt::Key_Return);
    EXPECT_EQ(form.commands, 1);

    // A box without a check lets the command act.
    c->setFocus();
    EXPECT_TRUE(runPendingCheck(&form));
}

TEST_F(LeaveChecksTest, FocusMovesMadeWhileACheckRunsStartNoOtherCheck) {
    int runsB = 0;
    bool passB = false;
    form.checks.holding(b, counting(runsB, passB));
    QWidget box;  // stands for a message box: a window of its own taking the focus
    form.checks.returning(a, [&] {
        ++runs;
        box.show();
        orve::test::activar(&box);
        b->setFocus();
        box.close();
        orve::test::activar(&form);
        return false;
    });

    QTest::keyClick(a, Qt::Key_Tab);
    test::procesarEventos();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(runsB, 0);
    // The box the form gives the focus back to once the message window has gone.
    EXPECT_EQ(form.focusWidget(), a);
    EXPECT_EQ(a->text(), QStringLiteral("abc"));
}

// A cell still being edited is taken through the grid's rules before a command acts, whether
// the command comes by its mnemonic or calls the pending check itself.
TEST(LeaveChecksGrid, AnOpenCellIsTakenBeforeTheCommandAndARefusalStopsIt) {
    CheckForm form;
    auto* grilla = new Grilla(&form);
    form.layout()->addWidget(grilla);
    grilla->setColumnas({ColumnaGrilla{.titulo = QStringLiteral("Unidades")}});
    grilla->agregarFila({"1"});
    QObject::connect(grilla, &Grilla::antesDeActualizarColumna,
                     [&](int, const QString&, bool& cancelar) {
                         cancelar = grilla->valor(0) == QStringLiteral("9");
                     });
    form.show();
    orve::test::activar(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    auto teclear = [&](const char* k) {
        grilla->setFocus();
        QTest::keyClick(grilla, k[0]);
    };

    teclear("9");
    test::mnemonico(QApplication::focusWidget(), Qt::Key_G);
    EXPECT_EQ(form.commands, 0);
    EXPECT_EQ(grilla->valor(0, 0), QStringLiteral("1"));
    test::procesarEventos();
    ASSERT_TRUE(grilla->editando());  // back in the refused cell
    QTest::keyClick(QApplication::focusWidget(), '9');
    EXPECT_FALSE(runPendingCheck(&form));

    test::procesarEventos();
    QTest::keyClick(QApplication::focusWidget(), '5');
    test::mnemonico(QApplication::focusWidget(), Qt::Key_G);
    EXPECT_EQ(form.commands, 1);
    EXPECT_EQ(grilla->valor(0, 0), QStringLiteral("5"));
}

// A click on the command leaving the form takes no open cell through the grid's rules, which would
// keep the click from it; when the form stays open after all, the cell is taken then, a refusal
// sending the user back into it. A click dragged off the command counts as the form staying.
TEST(LeaveChecksGrid, ClickingTheExitCommandLeavesAnOpenCellUntaken) {
    enum class Fin { Sale, Queda, Arrastra };
    for (Fin fin : {Fin::Sale, Fin::Queda, Fin::Arrastra}) {
        SCOPED_TRACE(static_cast<int>(fin));
        CheckForm form;
        form.stay = fin == Fin::Queda;
        auto* grilla = new Grilla(&form);
        form.layout()->addWidget(grilla);
        grilla->setColumnas({ColumnaGrilla{.titulo = QStringLiteral("Unidades")}});
        grilla->agregarFila({"1"});
        int reglas = 0;
        QObject::connect(grilla, &Grilla::antesDeActualizarColumna,
                         [&](int, const QString&, bool& cancelar) {
                             ++reglas;
                             cancelar = grilla->valor(0) == QStringLiteral("9");
                         });
        form.show();
        orve::test::activar(&form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        grilla->setFocus();
        QTest::keyClick(grilla, '9');
        ASSERT_TRUE(grilla->editando());

        if (fin == Fin::Arrastra) {
            // Pressed on the command, released elsewhere; then the user goes to another box.
            QTest::mousePress(form.salir, Qt::LeftButton);
            QTest::mouseRelease(form.grabar, Qt::LeftButton);
            test::procesarEventos();
            EXPECT_EQ(reglas, 0);
            QTest::mouseClick(form.box("txtA"), Qt::LeftButton);
            EXPECT_EQ(form.exits, 0);
        } else {
            QTest::mouseClick(form.salir, Qt::LeftButton);
            ASSERT_TRUE(test::esperarHasta([&] { return form.exits == 1; }));
        }
        test::procesarEventos();
        EXPECT_EQ(form.isVisible(), fin != Fin::Sale);
        EXPECT_EQ(reglas, fin == Fin::Sale ? 0 : 1);
        EXPECT_EQ(grilla->valor(0, 0),
                  fin == Fin::Sale ? QStringLiteral("9") : QStringLiteral("1"));
        if (fin != Fin::Sale) {
            ASSERT_TRUE(test::esperarHasta([&] { return grilla->editando(); }));
            EXPECT_TRUE(grilla->isAncestorOf(QApplication::focusWidget()));
        }
    }
}

TEST_F(LeaveChecksTest, FocusInItsTabShowsTheBoxAndFocusesIt) {
    focusInItsTab(form.box("txtD"));
    EXPECT_EQ(form.tabs->currentIndex(), 1);
    EXPECT_TRUE(form.box("txtD")->hasFocus());
}

}  // namespace
}  // namespace orve
