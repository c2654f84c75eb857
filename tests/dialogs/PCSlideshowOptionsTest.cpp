// The "PC Slideshow Options" dialog: the frame size warning of the screen size, the title page limits,
// the address boxes that follow their text, and its values in and out.
#include "DialogTestSupport.h"
#include "dialogs/PCSlideshowOptionsDialog.h"
#include "utility/widgets/BitBtn.h"
#include "utility/widgets/SpinEdit.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTest>

using namespace vtl;
using namespace vtl::test;

namespace {

// The expected text is the whole fixed sentence with the size appended, so a change in wording
// fails here as well as a change in the arithmetic.
TEST(PCSlideshowOptions, SizeWarningIsOneAndAHalfScreens)
{
    struct TCase
    {
        QSize Screen;
        const char *Size;
    };
    // The first row gives the lower limit: 1024 x 768 times 1.5 is 1536 x 1152, and 800 x 600,
    // which would give 1200 x 900, and an empty size get the same text. The last two rows pin the
    // rounding of halves to the even number: 1365 gives 2047.5 and so 2048, while 1367 gives
    // 2050.5 and so 2050, not 2051.
    const TCase cases[] = {
        {{1024, 768}, "1536 x 1152"},  {{800, 600}, "1536 x 1152"},  {{0, 0}, "1536 x 1152"},
        {{1920, 1080}, "2880 x 1620"}, {{1365, 768}, "2048 x 1152"}, {{1367, 1025}, "2050 x 1538"},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(PCSlideshowSizeWarning(c.Screen),
                  QStringLiteral("Note: If you are using motion effects it is not recommended to output your "
                                 "frames smaller than ") +
                      c.Size)
            << c.Size;
}

TEST(PCSlideshowOptions, ShowingNamesTheScreensSize)
{
    TdlgPCSlideshowOptions dialog;
    // This must be read before show(), which replaces the placeholder with the real size.
    EXPECT_TRUE(dialog.lblSizeWarning->text().contains("XXX x YYY"));
    dialog.show();
    // A fatal check, because the next line dereferences the screen.
    ASSERT_NE(dialog.screen(), nullptr);
    EXPECT_EQ(dialog.lblSizeWarning->text(), PCSlideshowSizeWarning(dialog.screen()->size()));
}

TEST(PCSlideshowOptions, TitlePageSizeLimits)
{
    TdlgPCSlideshowOptions dialog;
    EXPECT_EQ(dialog.spnTitlePageDimsX->Value(), 1600);
    EXPECT_EQ(dialog.spnTitlePageDimsY->Value(), 1200);
    for (TQSpinEdit *spin : {dialog.spnTitlePageDimsX, dialog.spnTitlePageDimsY}) {
        EXPECT_EQ(spin->MinValue(), 100);
        EXPECT_EQ(spin->MaxValue(), 10000);
        EXPECT_EQ(spin->Increment(), 10);
        // The two boxes start at different values, so both are first set to 1600; one step of 10
        // then gives 1610.
        spin->SetValue(1600);
        spin->StepUp();
        EXPECT_EQ(spin->Value(), 1610);
        // At either limit a step stays put: 10000 does not become 10010, and below, 100 does not
        // become 90.
        spin->SetValue(10000);
        spin->StepUp();
        EXPECT_EQ(spin->Value(), 10000);
        spin->SetValue(100);
        spin->StepDown();
        EXPECT_EQ(spin->Value(), 100);
    }
}

TEST(PCSlideshowOptions, AddressBoxesFollowTheirText)
{
    TdlgPCSlideshowOptions dialog;
    TPCSlideshowOptionValues values;
    // One address is filled and the other empty, so a single SetValues() shows both outcomes.
    values.EmailAddress = "me@example.com";
    values.WebAddress.clear();
    values.ChapterButtonsEnabled = false;
    values.PromptBeforeLoopingEnabled = false;
    dialog.SetValues(values);
    EXPECT_TRUE(dialog.chkEmailButton->isChecked());
    EXPECT_FALSE(dialog.chkWebButton->isChecked());
    EXPECT_FALSE(dialog.chkViewerDVDChapterButtons->isEnabled());
    EXPECT_FALSE(dialog.chkPromptBeforeLoopingPCSlideshow->isEnabled());

    // Typing ticks the box, emptying clears it; a cleared box keeps the text but stores nothing.
    QTest::keyClicks(dialog.edtWebButton, "w");
    EXPECT_TRUE(dialog.chkWebButton->isChecked());
    dialog.edtWebButton->clear();
    EXPECT_FALSE(dialog.chkWebButton->isChecked());
    // Unticking by hand leaves the address in Values(); only the EmailButton flag tells that the
    // button is off.
    dialog.chkEmailButton->setChecked(false);
    const TPCSlideshowOptionValues out = dialog.Values();
    EXPECT_EQ(out.EmailAddress, "me@example.com");
    EXPECT_FALSE(out.EmailButton);
}

TEST(PCSlideshowOptions, OKGivesTheValuesAndCancelKeepsThem)
{
    TRecordingWizardServices services;
    TScopedWizardServices installed(&services);
    TPCSlideshowOptionValues values;
    values.TitlePageSize = QSize(800, 600);
    // The actions are set up before the call that opens the dialog, since that call returns only
    // once the dialog is closed.
    WhenModal<TdlgPCSlideshowOptions>([](TdlgPCSlideshowOptions &d) {
        d.spnTitlePageDimsX->SetValue(1920);
        d.chkRandomPlayOrder->setChecked(true);
        // Help must leave the dialog open, or the OK click after it could not accept the values.
        d.btnHelp->click();
        d.btnOK->click();
    });
    ASSERT_TRUE(ExecutePCSlideshowOptions(nullptr, values));
    // Only the width was edited, so the height of 600 has to come through the dialog unchanged.
    EXPECT_EQ(values.TitlePageSize, QSize(1920, 600));
    EXPECT_TRUE(values.RandomPlayOrder);
    EXPECT_EQ(services.Topics, QStringList{"PC_Format_Slideshow_Options.htm"});

    // Each lambda has its own type; wrapping both in std::function gives the list one element
    // type.
    const auto cancelWays = {
        std::function<void(TdlgPCSlideshowOptions &)>(
            [](TdlgPCSlideshowOptions &d) { d.btnCancel->click(); }),
        std::function<void(TdlgPCSlideshowOptions &)>(
            [](TdlgPCSlideshowOptions &d) { QTest::keyRelease(&d, Qt::Key_Escape); }),
    };
    for (const auto &cancel : cancelWays) {
        WhenModal<TdlgPCSlideshowOptions>([cancel](TdlgPCSlideshowOptions &d) {
            // The values hold true from the accepted run, so an edit that leaked through a cancel
            // would show as false.
            d.chkRandomPlayOrder->setChecked(false);
            cancel(d);
        });
        EXPECT_FALSE(ExecutePCSlideshowOptions(nullptr, values));
        EXPECT_TRUE(values.RandomPlayOrder);
    }
}

} // namespace

// At the smallest size the window takes, every value and text reads whole: the title page size at its
// design values and at the largest the boxes take.
TEST(PCSlideshowOptions, EverythingReadsWholeAtTheSmallestSize)
{
    // Zero leaves the boxes at their initial 1600 and 1200; 10000 is their maximum and has one
    // digit more, so it needs the most room.
    for (const int largest : {0, 10000}) {
        SCOPED_TRACE(largest);
        TdlgPCSlideshowOptions dialog;
        if (largest > 0) {
            dialog.spnTitlePageDimsX->SetValue(largest);
            dialog.spnTitlePageDimsY->SetValue(largest);
        }
        dialog.show();
        ShrinkToSmallest(dialog);
        ExpectTextsWhole(dialog);
        EXPECT_EQ(dialog.spnTitlePageDimsY->text(), largest > 0 ? "10000" : "1200");
    }
}
