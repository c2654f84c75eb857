// The "Test Slideshow" dialog: the minutes only while "Display first" is chosen, a click on "minutes
// of slideshow" chooses it, and the answers of AskPreviewLength.
#include "dialogs/TestSlideshowDialog.h"
#include "DialogTestSupport.h"
#include "output/BurnWizardPages.h"
#include "utility/widgets/BitBtn.h"
#include "utility/widgets/SpinEdit.h"

#include <QLabel>
#include <QRadioButton>
#include <QTest>

using namespace vtl;
using namespace vtl::test;

namespace {

// Walks one dialog through preset, changed and clicked states. The dialog opens on the first 3
// minutes, so both controls start enabled; SetChoice and the clicks then have to keep the radio
// buttons and the enabled state of the minutes in step.
TEST(TestSlideshowDialog, TheMinutesGoWithDisplayFirst)
{
    TdlgTestSlideshow dialog;
    EXPECT_EQ(dialog.windowTitle(), "Test Slideshow");
    EXPECT_TRUE(dialog.rdbTruncatePreview->isChecked());
    EXPECT_EQ(dialog.spnPreviewLength->Value(), 3);
    // The fields are Truncate and Minutes. The 7 is kept in the disabled box, so it is still there
    // when the user goes back to the first minutes.
    dialog.SetChoice({false, 7});
    EXPECT_TRUE(dialog.rdbEntirePreview->isChecked());
    EXPECT_FALSE(dialog.spnPreviewLength->isEnabled());
    EXPECT_EQ(dialog.spnPreviewLength->Value(), 7);
    // "minutes of slideshow" chooses the first minutes.
    dialog.show();
    const QString grabs = qEnvironmentVariable("VTL_GRAB_DIR");
    if (!grabs.isEmpty())
        dialog.grab().save(grabs + "/TestSlideshow.png");
    QTest::mouseClick(dialog.lblTruncatePreview, Qt::LeftButton);
    EXPECT_TRUE(dialog.rdbTruncatePreview->isChecked());
    EXPECT_TRUE(dialog.spnPreviewLength->isEnabled());
    dialog.rdbEntirePreview->click();
    EXPECT_FALSE(dialog.spnPreviewLength->isEnabled());
    // Minutes stay within 1 and 180.
    dialog.SetChoice({true, 500});
    EXPECT_EQ(dialog.Choice().Minutes, 180);
    dialog.SetChoice({true, 0});
    EXPECT_EQ(dialog.Choice().Minutes, 1);
}

TEST(TestSlideshowDialog, AnswersOfAskPreviewLength)
{
    struct TCase
    {
        const char *Name;
        std::function<void(TdlgTestSlideshow &)> User;
        bool Answered;
        TPreviewLength Expected;
    };
    // Each row starts from {true, 2}. "cancelled" sets 9 minutes first, so an unchanged 2 proves
    // that Cancel writes nothing back.
    const TCase cases[] = {
        {"OK as preset", [](TdlgTestSlideshow &d) { d.btnOK->click(); }, true, {true, 2}},
        {"all of it",
         [](TdlgTestSlideshow &d) {
             d.rdbEntirePreview->click();
             d.btnOK->click();
         },
         true,
         {false, 2}},
        {"cancelled",
         [](TdlgTestSlideshow &d) {
             d.spnPreviewLength->SetValue(9);
             d.btnCancel->click();
         },
         false,
         {true, 2}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TPreviewLength choice{true, 2};
        // Has to be set up before AskPreviewLength, because that call returns only when the dialog
        // is closed.
        WhenModal<TdlgTestSlideshow>(c.User);
        EXPECT_EQ(AskPreviewLength(nullptr, choice), c.Answered);
        EXPECT_EQ(choice.Truncate, c.Expected.Truncate);
        EXPECT_EQ(choice.Minutes, c.Expected.Minutes);
    }
}

} // namespace
