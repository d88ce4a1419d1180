#include <gtest/gtest.h>

#include <QTest>
#include <QVBoxLayout>

#include "support/Harness.h"
#include "widgets/MaskedEdit.h"

namespace orve {
namespace {

struct TypedCase {
    const char* mask;
    const char* typed;
    const char* shown;
};

class MaskedEditTyping : public ::testing::TestWithParam<TypedCase> {};

TEST_P(MaskedEditTyping, TextIsWhatTheUserSeesPromptsIncluded) {
    const TypedCase& c = GetParam();
    MaskedEdit box(QString::fromLatin1(c.mask));
    box.show();
    box.setFocus();
    box.setCursorPosition(0);
    QTest::keyClicks(&box, QString::fromLatin1(c.typed));
    EXPECT_EQ(box.text(), QString::fromLatin1(c.shown));
}

INSTANTIATE_TEST_SUITE_P(
    Masks, MaskedEditTyping,
    ::testing::Values(TypedCase{"99/99/9999", "", "__/__/____"},
                      TypedCase{"99/99/9999", "120", "12/0_/____"},
                      TypedCase{"99/99/9999", "12032024", "12/03/2024"},
                      TypedCase{"99-99999999-9", "", "__-________-_"},
                      TypedCase{"99-99999999-9", "20123", "20-123_____-_"},
                      TypedCase{"99-99999999-9", "20123456786", "20-12345678-6"},
                      TypedCase{"99/99", "3", "3_/__"},
                      // Letters and signs are not digits: they never reach the box.
                      TypedCase{"99/99/9999", "a-1", "1_/__/____"},
                      // A '#' in a mask is taken as a plain digit, not Qt's digit-or-sign.
                      TypedCase{"##/##/####", "+1", "1_/__/____"}));

TEST(MaskedEdit, SetTextMatchesTheLiteralsAndKeepsEmptyAsPrompts) {
    MaskedEdit box(QStringLiteral("99/99/9999"));
    box.setText(QStringLiteral("12/03/2024"));
    EXPECT_EQ(box.text(), QStringLiteral("12/03/2024"));
    box.setText(QString());
    EXPECT_EQ(box.text(), QStringLiteral("__/__/____"));
    box.setText(QStringLiteral("__/__/____"));
    EXPECT_EQ(box.text(), QStringLiteral("__/__/____"));
    EXPECT_TRUE(box.isBlank());
    box.setText(QStringLiteral("3_/12/____"));
    EXPECT_EQ(box.text(), QStringLiteral("3_/12/____"));
    EXPECT_FALSE(box.isBlank());
}

TEST(MaskedEdit, ClearedMaskShowsPlainTextUntilTheBoxGetsTheFocus) {
    QWidget form;
    MaskedEdit box(QStringLiteral("99/99/9999"), &form);
    QLineEdit other(&form);
    form.show();
    orve::test::activar(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    other.setFocus();

    box.clearMask();
    box.setText(QStringLiteral("05/11/2023"));
    EXPECT_FALSE(box.maskActive());
    EXPECT_EQ(box.text(), QStringLiteral("05/11/2023"));

    box.setFocus();
    EXPECT_TRUE(box.maskActive());
    EXPECT_EQ(box.text(), QStringLiteral("05/11/2023"));

    // A null column loads an empty box: "" until the focus comes, then the prompts.
    other.setFocus();
    box.clearMask();
    box.setText(QString());
    EXPECT_EQ(box.text(), QString());
    box.setFocus();
    EXPECT_EQ(box.text(), QStringLiteral("__/__/____"));
}

// Whatever brings the focus into a masked box, typing goes on at its first free position: also
// after code emptied it with the cursor left past the mask (a save that clears its boxes and
// gives the focus back), and after a click beyond what is typed.
TEST(MaskedEdit, GettingTheFocusAnyWayPutsTheCursorAtTheFirstFreePosition) {
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    auto* other = new QLineEdit(&form);
    auto* box = new MaskedEdit(QStringLiteral("99/99/9999"), &form);
    layout->addWidget(other);
    layout->addWidget(box);
    form.show();
    orve::test::activar(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    const struct {
        const char* name;
        Qt::FocusReason reason;  // MouseFocusReason: a click at the box's right end
        const char* before;
        const char* shown;  // after typing "0320"
    } cases[] = {
        {"code", Qt::OtherFocusReason, "", "03/20/____"},
        {"code, partly typed", Qt::OtherFocusReason, "12", "12/03/20__"},
        {"Tab", Qt::TabFocusReason, "12", "12/03/20__"},
        {"Shift+Tab", Qt::BacktabFocusReason, "12", "12/03/20__"},
        {"mnemonic", Qt::ShortcutFocusReason, "1", "10/32/0___"},
        {"click", Qt::MouseFocusReason, "12", "12/03/20__"},
    };
    for (const auto& c : cases) {
        other->setFocus();
        box->setText(QString::fromLatin1(c.before));
        box->setCursorPosition(box->text().size());  // where an emptied box leaves it
        if (c.reason == Qt::MouseFocusReason)
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 4, box->height() / 2));
        else
            box->setFocus(c.reason);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("0320"));
        EXPECT_EQ(box->text(), QString::fromLatin1(c.shown)) << c.name;
    }
    // A click on what is already typed puts the cursor there, to correct it.
    other->setFocus();
    box->setText(QStringLiteral("12/03/2024"));
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(3, box->height() / 2));
    EXPECT_EQ(box->cursorPosition(), 0);
}

TEST(MaskedEdit, PromptCharacterIsConfigurable) {
    MaskedEdit box(QStringLiteral("99/99"));
    box.setText(QStringLiteral("3"));
    box.setPromptChar(QLatin1Char('*'));
    EXPECT_EQ(box.text(), QStringLiteral("3*/**"));
    EXPECT_EQ(box.emptyText(), QStringLiteral("**/**"));
}

TEST(MaskedEdit, WithoutMaskItIsAPlainBoxWithItsLengthLimit) {
    MaskedEdit box;
    box.setMaxLength(4);
    box.show();
    box.setFocus();
    QTest::keyClicks(&box, QStringLiteral("123456"));
    EXPECT_EQ(box.text(), QStringLiteral("1234"));
    EXPECT_TRUE(box.isBlank() == false);
    EXPECT_EQ(emptyMaskText(QStringLiteral(">AA\\-99")), QStringLiteral("__-__"));
}

}  // namespace
}  // namespace orve
