// The tip of the day window: tips wrap around at both ends, a missing text gets the fallback, a file
// without tips shows nothing; clearing the usage tip's box closes it with the answer false.
#include "DialogTestSupport.h"

#include "dialogs/ProgressDialog.h"
#include "dialogs/WarningDialog.h"
#include "editor/SessionProgress.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QMovie>
#include <QPushButton>
#include <QTest>
#include <algorithm>

namespace vtl::test {
namespace {

class WarningDialogTest : public TempDirTest
{
protected:
    QString TipFile(int count, const QStringList &texts)
    {
        QString ini = QStringLiteral("[Tips]\nTip_Count=%1\n").arg(count);
        for (int i = 0; i < texts.size(); ++i)
            if (!texts.at(i).isEmpty())
                ini += QStringLiteral("Tip_%1=%2\n").arg(i + 1).arg(texts.at(i));
        const QString file = path("TipOfDay.qdl");
        writeAll(file, ini.toUtf8());
        return file;
    }
};

TEST_F(WarningDialogTest, TipsWrapAroundAtBothEnds)
{
    const QString file = TipFile(5, {"one", "two", "three", "", "five"});
    TdlgWarning dialog;
    ASSERT_TRUE(dialog.ShowTips(file, 5));
    EXPECT_EQ(dialog.lblHeading->text(), "Tip of the Day #5");
    EXPECT_EQ(dialog.lblwarning->text(), "five");
    dialog.btnNextTip->click();
    EXPECT_EQ(dialog.TipNumber(), 1) << "5 -> 1";
    EXPECT_EQ(dialog.lblwarning->text(), "one");
    dialog.btnPriorTip->click();
    EXPECT_EQ(dialog.TipNumber(), 5) << "1 -> 5";
    dialog.btnPriorTip->click();
    EXPECT_EQ(dialog.lblwarning->text(), "Gosh darn it!  What happened to tip #4?");
    EXPECT_EQ(dialog.chkAlwaysShow->text(), "Show \"Tip of the Day\"");
}

TEST_F(WarningDialogTest, ARandomTipIsOneOfTheFile)
{
    const QString file = TipFile(3, {"a", "b", "c"});
    for (int run = 0; run < 10; ++run) {
        TdlgWarning dialog;
        ASSERT_TRUE(dialog.ShowTips(file, RandomTip));
        EXPECT_GE(dialog.TipNumber(), 1);
        EXPECT_LE(dialog.TipNumber(), 3);
    }
}

TEST_F(WarningDialogTest, NoTipsShowNothingAndKeepTheSetting)
{
    for (const QString &file : {path("missing.qdl"), TipFile(0, {})}) {
        bool showAtStartUp = true;
        ShowTipOfTheDayDialog(nullptr, file, showAtStartUp); // would block if it showed
        EXPECT_TRUE(showAtStartUp);
    }
}

TEST_F(WarningDialogTest, ClearingTheUsageTipBoxClosesItWithFalse)
{
    WhenModal<TdlgWarning>([](TdlgWarning &dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Usage Tip #3");
        EXPECT_EQ(dialog.lblHeading->text(), "Heading");
        dialog.chkAlwaysShow->click();
    });
    EXPECT_FALSE(ShowUsageTipDialog(nullptr, "Usage Tip #3", "Text", "Heading"));
    WhenModal<TdlgWarning>([](TdlgWarning &dialog) { dialog.btnok->click(); });
    EXPECT_TRUE(ShowUsageTipDialog(nullptr, "Usage Tip #3", "Text", "Heading"));
}

// Browsing to a longer tip grows the window: no line is drawn over the heading or cut off below.
TEST_F(WarningDialogTest, ALongerTipBrowsedToShowsEveryLine)
{
    const QString longTip =
        QStringList(4, QStringLiteral("A tip long enough to wrap onto several lines in the window."))
            .join(u' ');
    const QString file = TipFile(2, {"Short.", longTip});
    TdlgWarning dialog;
    ASSERT_TRUE(dialog.ShowTips(file, 1));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.btnNextTip->click();
    ASSERT_EQ(dialog.lblwarning->text(), longTip);
    QApplication::processEvents();
    QLabel &text = *dialog.lblwarning;
    EXPECT_GE(text.height(), text.heightForWidth(text.width()));
    EXPECT_GE(text.y(), dialog.lblHeading->geometry().bottom());
    EXPECT_LE(text.geometry().bottom(), dialog.btnok->y());
}

// Each animation the program asks for is the resource of its number; a number without one leaves the
// window laid out as without an animation.
TEST(ProgressWindowTest, TheAnimationIsTheResourceOfItsNumber)
{
    TdlgProgress window([] {});
    TProgressRequest request;
    request.Message = QStringLiteral("Working");
    request.Maximum = 10;
    window.Update(request);
    const int plainHeight = window.height();
    for (const int id : {1000, 1005, 1007, 4242}) {
        request.Animation = id;
        window.Update(request);
        const bool known = id != 4242;
        EXPECT_EQ(window.Animate1->isVisibleTo(&window), known) << id;
        EXPECT_EQ(window.Animate1->Running(), known) << id;
        EXPECT_EQ(window.Animate1->Movie()->fileName(),
                  known ? QStringLiteral(":/utility/avi/%1.gif").arg(id) : QString())
            << id;
        if (known) {
            EXPECT_GT(window.height(), plainHeight) << id;
            EXPECT_EQ(window.Animate1->size(), window.Animate1->Movie()->currentImage().size()) << id;
        } else {
            EXPECT_EQ(window.height(), plainHeight);
        }
    }
}

} // namespace
} // namespace vtl::test

namespace vtl::test {
namespace {

// The animation plays once and stays on its stop frame (the last one of a shorter animation): it never
// starts over.
TEST(ProgressWindowTest, AnimationStopsAtItsStopFrame)
{
    for (const int id : {1005, 1007}) {
        SCOPED_TRACE(id);
        TdlgProgress window([] {});
        TProgressRequest request;
        request.Message = QStringLiteral("Copying");
        request.Animation = id;
        window.Update(request);
        TProgressAnimation &animation = *window.Animate1;
        ASSERT_TRUE(animation.Loaded());
        const int last = std::min(TProgressAnimation::StopFrame, animation.Movie()->frameCount() - 1);
        ASSERT_GT(last, 0);
        int highest = 0;
        bool wrapped = false;
        QObject::connect(animation.Movie(), &QMovie::frameChanged, &window, [&](int frame) {
            wrapped = wrapped || frame < highest;
            highest = std::max(highest, frame);
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return !animation.Running() || wrapped; }, ConditionWaitMs));
        EXPECT_FALSE(wrapped) << "the animation started over";
        EXPECT_FALSE(animation.Running());
        EXPECT_EQ(animation.Frame(), last);
        EXPECT_TRUE(animation.isVisibleTo(&window)) << "the last picture stays on show";
    }
}

// The progress window's animation plays for a numbered animation and is left out for 0, the window
// then only as high as its message, bar and button.
TEST(ProgressWindowTest, AnimationPlaysAndNumberZeroLeavesItOut)
{
    TdlgProgress window([] {});
    TProgressRequest request;
    request.Message = QStringLiteral("Copying");
    request.Maximum = 10;
    request.Animation = 0;
    window.Update(request);
    EXPECT_FALSE(window.Animate1->isVisibleTo(&window));
    const int plainHeight = window.height();

    request.Animation = 1005;
    window.Update(request);
    EXPECT_TRUE(window.Animate1->isVisibleTo(&window));
    EXPECT_GT(window.height(), plainHeight);
    EXPECT_TRUE(window.Animate1->Running());
    const QImage first = window.Animate1->grab().toImage();
    EXPECT_TRUE(QTest::qWaitFor([&window] { return window.Animate1->Frame() >= 3; }, ConditionWaitMs));
    EXPECT_NE(window.Animate1->grab().toImage(), first) << "the picture moves";
    GrabTo(window, QStringLiteral("progress-animation.png"));

    request.Animation = 0;
    window.Update(request);
    EXPECT_FALSE(window.Animate1->isVisibleTo(&window));
    EXPECT_FALSE(window.Animate1->Running());
    EXPECT_EQ(window.height(), plainHeight);
}

} // namespace
} // namespace vtl::test
