// The "TV Format" dialog: the code as two choices, the answers of SelectTVFormat, the disabled aspect,
// and the widescreen tip only after showing and only when widescreen is not recommended.
#include "dialogs/TVFormatDialog.h"
#include "DialogTestSupport.h"
#include "utility/widgets/BitBtn.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QRadioButton>
#include <QTest>

using namespace vtl;
using namespace vtl::test;

namespace {

class TVFormatDialogTest : public ::testing::Test
{
protected:
    // Declared before the scope that holds its address, so it is destroyed after it. Tips asked
    // for by the dialog are read back from here.
    TRecordingWizardServices services;
    TScopedWizardServices installed{&services};
};

TEST_F(TVFormatDialogTest, CodeIsStandardAndAspect)
{
    struct TCase
    {
        TTVFormat Format;
        bool PAL;
        bool Wide;
    };
    const TCase cases[] = {{TTVFormat::NTSC, false, false},
                           {TTVFormat::PAL, true, false},
                           {TTVFormat::NTSCWide, false, true},
                           {TTVFormat::PALWide, true, true}};
    TdlgTVFormat dialog;
    // One dialog serves all cases, so setting a format must also undo the previous one: going from
    // PAL to NTSCWide flips both choices.
    for (const TCase &c : cases) {
        SCOPED_TRACE(TVFormatCode(c.Format));
        dialog.SetTVFormat(c.Format);
        EXPECT_EQ(dialog.rdbPAL->isChecked(), c.PAL);
        EXPECT_EQ(dialog.rdbNTSC->isChecked(), !c.PAL);
        EXPECT_EQ(dialog.rdbWideScreen->isChecked(), c.Wide);
        EXPECT_EQ(dialog.rdbStandardAspect->isChecked(), !c.Wide);
        EXPECT_EQ(dialog.GetTVFormat(), c.Format);
    }
}

TEST_F(TVFormatDialogTest, AnswersOfSelectTVFormat)
{
    struct TCase
    {
        const char *Name;
        TTVFormat Given;
        bool AspectEnabled;
        // Plays the user while the dialog is open; Answer is what SelectTVFormat must then return.
        std::function<void(TdlgTVFormat &)> User;
        TTVFormat Answer;
    };
    const auto ok = [](TdlgTVFormat &d) { d.btnOK->click(); };
    const TCase cases[] = {
        {"OK without a change", TTVFormat::NTSCWide, true, ok, TTVFormat::NTSCWide},
        {"Cancel after switching to PAL", TTVFormat::NTSCWide, true,
         [](TdlgTVFormat &d) {
             // The switch to PAL is dropped on Cancel and the format given at the start comes
             // back.
             d.rdbPAL->click();
             d.btnCancel->click();
         },
         TTVFormat::NTSCWide},
        {"Esc after switching to PAL", TTVFormat::NTSCWide, true,
         [](TdlgTVFormat &d) {
             d.rdbPAL->click();
             QTest::keyClick(&d, Qt::Key_Escape);
         },
         TTVFormat::NTSCWide},
        {"OK after switching to PAL", TTVFormat::NTSCWide, true,
         [](TdlgTVFormat &d) {
             // Only the standard changes and the aspect is kept, so NTSCWide becomes PALWide.
             d.rdbPAL->click();
             d.btnOK->click();
         },
         TTVFormat::PALWide},
        {"aspect disabled keeps widescreen", TTVFormat::PALWide, false, ok, TTVFormat::PALWide},
        {"aspect disabled, NTSC chosen", TTVFormat::PALWide, false,
         [](TdlgTVFormat &d) {
             // A disabled aspect still counts in the answer: PALWide with NTSC chosen gives
             // NTSCWide, not NTSC.
             EXPECT_FALSE(d.grpTVAspect->isEnabled());
             EXPECT_FALSE(d.rdbWideScreen->isEnabled());
             EXPECT_FALSE(d.rdbStandardAspect->isEnabled());
             d.rdbNTSC->click();
             d.btnOK->click();
         },
         TTVFormat::NTSCWide},
        {"standard chosen", TTVFormat::PALWide, true,
         [](TdlgTVFormat &d) {
             d.rdbStandardAspect->click();
             d.btnOK->click();
         },
         TTVFormat::PAL},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // Has to be arranged before the call below, which does not return until the dialog is
        // closed.
        WhenModal<TdlgTVFormat>(c.User);
        EXPECT_EQ(SelectTVFormat(nullptr, c.Given, false, c.AspectEnabled), c.Answer);
    }
}

TEST_F(TVFormatDialogTest, WidescreenTipOnlyWhenShownAndNotRecommended)
{
    TdlgTVFormat dialog;
    dialog.SetWidescreenNotRecommended(true);
    EXPECT_EQ(dialog.rdbWideScreen->text(), "Widescreen (16:9) - Not Recommended");
    // Checking it before the dialog shows gives no tip.
    dialog.SetTVFormat(TTVFormat::PALWide);
    // Widescreen is checked by now, so the missing tip is due to the dialog not having been shown
    // yet.
    EXPECT_FALSE(dialog.Shown());
    EXPECT_TRUE(services.Tips.isEmpty());

    WhenModal<TdlgTVFormat>([](TdlgTVFormat &d) {
        // Widescreen is already checked from SetTVFormat, so standard has to be chosen first for
        // the next click to be a change. That one change gives exactly one tip.
        d.rdbStandardAspect->click();
        d.rdbWideScreen->click();
        d.btnOK->click();
    });
    EXPECT_EQ(dialog.exec(), 1);
    EXPECT_TRUE(dialog.Shown());
    EXPECT_EQ(services.Tips, QList<int>{0});

    // Recommended again: the caption is plain and a click gives no tip.
    dialog.SetWidescreenNotRecommended(false);
    EXPECT_EQ(dialog.rdbWideScreen->text(), "Widescreen (16:9)");
    // The dialog still counts as shown after exec, so only the withdrawn recommendation flag can
    // hold back a second tip. The list keeps its single entry.
    dialog.rdbStandardAspect->click();
    dialog.rdbWideScreen->click();
    EXPECT_EQ(services.Tips, QList<int>{0});
}

} // namespace

namespace {

// At the smallest size the window takes, every text reads whole, the "International Disks" note too,
// with either caption of the widescreen choice.
TEST_F(TVFormatDialogTest, EverythingReadsWholeAtTheSmallestSize)
{
    // Both captions are tried because the longer one, with " - Not Recommended", needs more width.
    // A new dialog each round keeps one size from carrying over to the next.
    for (const bool notRecommended : {false, true}) {
        SCOPED_TRACE(notRecommended);
        TdlgTVFormat dialog;
        dialog.SetWidescreenNotRecommended(notRecommended);
        dialog.show();
        // The shrinking must come before the check, since texts that fit at the opening size may
        // be cut at the smallest.
        ShrinkToSmallest(dialog);
        ExpectTextsWhole(dialog);
        // Compares the end of the note, so a text that was itself shortened is noticed too.
        EXPECT_TRUE(dialog.lblTVNote->text().endsWith("will playback NTSC disks"));
    }
}

} // namespace
