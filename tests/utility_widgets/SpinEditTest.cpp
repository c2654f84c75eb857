/*
 * Drives spin edits with simulated keys and mouse clicks, then compares the text shown with the
 * integer read from it. The fixture tests work on one focused control and cover bounds, stepping,
 * refused characters, the text shown for zero, and size. The dialog tests build their own window,
 * because they ask whether Enter gets past the field to a default button. Focus matters
 * throughout: a typed value may stay outside the bounds until the field loses it.
 */
#include "utility/widgets/SpinEdit.h"
#include "TestSupport.h"

#include <QDialog>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace vtl;

namespace {

// The test framework makes a new fixture object for each test, so bounds, zero text and handlers
// set in one never reach the next.
class QSpinTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        spin.show();
        spin.activateWindow();
        // Keyboard focus needs an active window. If the wait fails, the fatal assertion in SetUp
        // keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&spin, vtl::test::ConditionWaitMs));
        spin.setFocus();
    }
    void Type(const QString &text) { QTest::keyClicks(&spin, text); }
    void Clear()
    {
        spin.selectAll();
        QTest::keyClick(&spin, Qt::Key_Backspace);
    }

    TQSpinEdit spin;
};

} // namespace

TEST_F(QSpinTest, NewControlShowsZero)
{
    EXPECT_EQ(spin.text(), "0");
    EXPECT_EQ(spin.Value(), 0);
}

// The bounds to set, the value then written and the text expected; the text also names the case in
// a failure.
struct BoundCase
{
    int Min;
    int Max;
    int Written;
    const char *Shown;
};

TEST_F(QSpinTest, WritingValueClampsToBounds)
{
    const BoundCase cases[] = {
        {0, 0, 5000, "5000"}, // equal bounds: no bound
        {0, 0, -7, "-7"},     {1, 10, 25, "10"}, {1, 10, -3, "1"}, {1, 10, 4, "4"},
    };
    // One control serves all cases, so both bounds are set again before each write; otherwise the
    // previous case's would still apply.
    for (const BoundCase &c : cases) {
        SCOPED_TRACE(c.Shown);
        spin.SetMinValue(c.Min);
        spin.SetMaxValue(c.Max);
        spin.SetValue(c.Written);
        EXPECT_EQ(spin.text(), c.Shown);
    }
}

TEST_F(QSpinTest, TypedValueOutsideBoundsIsClampedOnLeaving)
{
    spin.SetMinValue(1);
    spin.SetMaxValue(10);
    Clear();
    Type("25");
    // Typing is not clamped: "25" stands while the field has the focus and becomes "10" only when
    // it leaves.
    EXPECT_EQ(spin.text(), "25");
    spin.clearFocus();
    EXPECT_EQ(spin.text(), "10");
}

// Enter is no character a spin edit takes: it is dropped there, so the dialog's default button never
// takes a value typed past the bounds before leaving the field clamped it.
TEST(QSpinInDialogTest, EnterIsDroppedAndNeverPressesTheDefaultButton)
{
    // Qt reports the main Enter key and the keypad's as different keys, so both are tried.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        SCOPED_TRACE(key);
        QDialog dialog;
        auto *spin = new TQSpinEdit(&dialog);
        spin->SetMinValue(0);
        spin->SetMaxValue(10);
        auto *ok = new QPushButton(QStringLiteral("OK"), &dialog);
        ok->setDefault(true);
        QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
        auto *layout = new QVBoxLayout(&dialog);
        layout->addWidget(spin);
        layout->addWidget(ok);
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        spin->setFocus();
        spin->selectAll();
        QTest::keyClicks(spin, QStringLiteral("25"));
        QTest::keyClick(spin, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        EXPECT_TRUE(dialog.isVisible());
        // Rejected is also the result a dialog starts with; together with the visible window it
        // shows that nothing accepted or closed it.
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_EQ(spin->text(), QStringLiteral("25"));
        // OK by the mouse takes the focus first: the value it reads is inside the bounds.
        int taken = -1;
        // Connected after accept, so it runs second; the dialog is only hidden by then and the
        // value can still be read. The starting -1 lies outside the bounds and would show that the
        // click never arrived.
        QObject::connect(ok, &QPushButton::clicked, &dialog, [&] { taken = spin->Value(); });
        QTest::mouseClick(ok, Qt::LeftButton);
        EXPECT_EQ(taken, 10);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
}

// Every spin box of the programs takes the spin edit's keys, the platform's spin boxes too (the
// programs' application gives them to all): Enter never presses the dialog's default button, digits
// and a decimal value's separator are taken, refused characters leave the text alone.
TEST(SpinBoxKeysTest, EveryKindOfSpinBoxDropsEnterAndKeepsWhatWasTyped)
{
    QDialog dialog;
    auto *edit = new TQSpinEdit(&dialog);
    edit->SetMaxValue(100);
    auto *whole = new QSpinBox(&dialog);
    whole->setRange(0, 100);
    auto *real = new QDoubleSpinBox(&dialog);
    real->setRange(0, 30);
    real->setDecimals(1);
    auto *ok = new QPushButton(QStringLiteral("OK"), &dialog);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    auto *layout = new QVBoxLayout(&dialog);
    for (QWidget *w : std::initializer_list<QWidget *>{edit, whole, real, ok})
        layout->addWidget(w);
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    // Taken from the box's own locale, so the test also holds where the decimal separator is a
    // comma.
    const QString point = real->locale().decimalPoint();
    const struct
    {
        QWidget *Box;
        QString Typed;
        QString Shown;
    } cases[] = {
        {edit, QStringLiteral("2x5"), QStringLiteral("25")},
        {whole, QStringLiteral("2x5"), QStringLiteral("25")},
        {real, QStringLiteral("2") + point + QStringLiteral("x5"),
         QStringLiteral("2") + point + QStringLiteral("5")},
    };
    for (const auto &c : cases)
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
            SCOPED_TRACE(c.Box->metaObject()->className());
            SCOPED_TRACE(key);
            // The spin edit is itself a line edit, while Qt's spin boxes hold theirs as a child.
            auto *line = qobject_cast<QLineEdit *>(c.Box) ? qobject_cast<QLineEdit *>(c.Box)
                                                          : c.Box->findChild<QLineEdit *>();
            ASSERT_NE(line, nullptr);
            c.Box->setFocus();
            // Selecting everything makes the typed text replace the old one, which in the second
            // pass is the result of the first.
            line->selectAll();
            QTest::keyClicks(c.Box, c.Typed);
            QTest::keyClick(c.Box, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(dialog.result(), QDialog::Rejected);
            EXPECT_EQ(line->text(), c.Shown);
            EXPECT_TRUE(c.Box->hasFocus());
        }
}

TEST_F(QSpinTest, ArrowKeysAndButtonsStep)
{
    // Keys and buttons step the same value: 5, 10, back to 5, then 10 by the button and down twice
    // to 0.
    spin.SetIncrement(5);
    QTest::keyClick(&spin, Qt::Key_Up);
    QTest::keyClick(&spin, Qt::Key_Up);
    EXPECT_EQ(spin.Value(), 10);
    QTest::keyClick(&spin, Qt::Key_Down);
    EXPECT_EQ(spin.Value(), 5);
    QTest::mouseClick(spin.UpButton(), Qt::LeftButton);
    EXPECT_EQ(spin.Value(), 10);
    QTest::mouseClick(spin.DownButton(), Qt::LeftButton);
    QTest::mouseClick(spin.DownButton(), Qt::LeftButton);
    EXPECT_EQ(spin.Value(), 0);
}

TEST_F(QSpinTest, ReadOnlyDoesNotStep)
{
    spin.setReadOnly(true);
    QTest::keyClick(&spin, Qt::Key_Up);
    QTest::mouseClick(spin.UpButton(), Qt::LeftButton);
    EXPECT_EQ(spin.Value(), 0);
}

TEST_F(QSpinTest, RefusedCharactersLeaveTextAlone)
{
    Clear();
    Type("1a2");
    EXPECT_EQ(spin.text(), "12");
    // The value is an integer: a decimal separator is refused instead of making the text unreadable
    // (which would read as the minimum).
    spin.SetMinValue(3);
    spin.SetMaxValue(100);
    Type(QLocale().decimalPoint());
    Type(".");
    Type(",");
    EXPECT_EQ(spin.text(), "12");
    EXPECT_EQ(spin.Value(), 12);
    // The question is about the character alone: '-' is accepted even though the minimum is 3
    // here.
    EXPECT_FALSE(spin.IsAcceptedKey(QLatin1Char('.')));
    EXPECT_TRUE(spin.IsAcceptedKey(QLatin1Char('-')));
    EXPECT_FALSE(spin.IsAcceptedKey(QLatin1Char('\r')));
}

TEST_F(QSpinTest, TextThatIsNoIntegerReadsAsMinimum)
{
    spin.SetMinValue(4);
    spin.SetMaxValue(9);
    // Setting the text directly goes round the key filter, which would have refused these letters.
    spin.setText("abc");
    EXPECT_EQ(spin.Value(), 4);
}

TEST_F(QSpinTest, ZeroText)
{
    spin.SetZeroText("Default");
    spin.SetValue(0);
    EXPECT_EQ(spin.text(), "Default");

    spin.SetValue(7);
    spin.selectAll();
    // The first letter of the zero text is completed to the whole of it. This depends on case: a
    // small "d" is refused and the selected "7" survives.
    Type("D");
    EXPECT_EQ(spin.text(), "Default");
    EXPECT_EQ(spin.Value(), 0);

    spin.SetValue(7);
    spin.selectAll();
    Type("d");
    EXPECT_EQ(spin.text(), "7");

    // Reading ignores case, unlike typing, so "DEFAULT" counts as the zero text and gives 0.
    spin.setText("DEFAULT");
    EXPECT_EQ(spin.Value(), 0);
}

TEST_F(QSpinTest, DefaultValueHandlerGivesBaseForStepping)
{
    spin.SetZeroText("Default");
    spin.SetValue(0);
    // The handler supplies the number that the zero text stands for when stepping: one step up
    // from 30 gives 31, not 1.
    spin.OnGetDefaultValue = [](TQSpinEdit *, int &v) { v = 30; };
    QTest::keyClick(&spin, Qt::Key_Up);
    EXPECT_EQ(spin.Value(), 31);
}

TEST_F(QSpinTest, EditorDisabledRefusesTypingButSteps)
{
    spin.SetValue(5);
    spin.SetEditorEnabled(false);
    // Puts the cursor behind the 5 with nothing selected, so an accepted "9" would show as "59"
    // and an accepted Backspace would delete the 5.
    spin.end(false);
    Type("9");
    QTest::keyClick(&spin, Qt::Key_Backspace);
    EXPECT_EQ(spin.text(), "5");
    QTest::keyClick(&spin, Qt::Key_Up);
    EXPECT_EQ(spin.Value(), 6);
}

TEST_F(QSpinTest, DisablingPassesToButtons)
{
    spin.setEnabled(false);
    EXPECT_FALSE(spin.UpButton()->isEnabled());
    spin.setEnabled(true);
    EXPECT_TRUE(spin.DownButton()->isEnabled());
}

TEST_F(QSpinTest, HeightNeverBelowTheMinimum)
{
    // A height of 5 is raised to the minimum at once, without a layout.
    spin.resize(80, 5);
    EXPECT_EQ(spin.height(), spin.GetMinHeight());
    QFont big = spin.font();
    big.setPointSize(big.pointSize() * 3);
    // Read before the font changes, since the minimum follows the font. No resize comes after it,
    // so the control has to grow by itself.
    const int before = spin.GetMinHeight();
    spin.setFont(big);
    EXPECT_GT(spin.GetMinHeight(), before);
    EXPECT_GE(spin.height(), spin.GetMinHeight());
}
