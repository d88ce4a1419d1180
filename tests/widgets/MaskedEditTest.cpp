#include <gtest/gtest.h>

#include <QTest>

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
    QApplication::setActiveWindow(&form);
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
