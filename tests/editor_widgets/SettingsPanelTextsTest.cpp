// The slideshow settings panel shows the project's effect summaries and caption mode.
#include "MainWindowTestSupport.h"

#include "editor/widgets/MainWindow.h"
#include "render/MotionEffectGlobals.h"

#include <QLineEdit>
#include <gtest/gtest.h>

namespace vtl::test {
namespace {

// Sets the open project's fields directly, has the main window refresh its panel, and reads the
// shown texts back from the line edits. Both rounds run on one window, so the second also proves
// that the texts of the first are replaced.
class SettingsPanelTextsTest : public MainWindowFixture
{};

TEST_F(SettingsPanelTextsTest, SummariesAndCaptionModeFollowTheProject)
{
    TMainWindowOptions options;
    TfrmMain window(options);
    TVtlProject &project = window.Session().Project();
    project.Transitions.clear();
    // One flag per position: with index 3 alone set, the panel gives that effect's name instead of
    // a count.
    project.MotionEffects = QString(46, '0');
    project.MotionEffects[3] = '1';
    project.FrameCaptions.CaptionType = 4;
    window.UpdateDisplayToMatchCurrentProjectSettings();
    EXPECT_EQ(Named<QLineEdit>(window, "edtTransitionEffects")->text(), "Disabled");
    EXPECT_EQ(Named<QLineEdit>(window, "edtMotionEffects")->text(),
              GetMotionEffectName(NamedMotionEffect(3)));
    EXPECT_EQ(Named<QLineEdit>(window, "edtFrameCaptions")->text(), "Text for Each Image");

    // Three of the four flags are '1', hence "3 enabled". All-zero motion flags read "0 enabled",
    // while the cleared transitions above read "Disabled".
    project.Transitions = "1101";
    project.MotionEffects = QString(46, '0');
    project.FrameCaptions.CaptionType = 3;
    project.FrameCaptions.CaptionCustomText = "%Filename%";
    window.UpdateDisplayToMatchCurrentProjectSettings();
    EXPECT_EQ(Named<QLineEdit>(window, "edtTransitionEffects")->text(), "3 enabled");
    EXPECT_EQ(Named<QLineEdit>(window, "edtMotionEffects")->text(), "0 enabled");
    EXPECT_EQ(Named<QLineEdit>(window, "edtFrameCaptions")->text(), "%Filename%");
}

} // namespace
} // namespace vtl::test
