// The preview in the main window on the real clock: the Preview action plays a small project through
// the image view's transitions and motion effects to its end and stops on the frame it started from.
#include "MainWindowTestSupport.h"

#include "editor/Preview.h"
#include "editor/widgets/MainWindow.h"

#include <QAction>
#include <QLabel>
#include <set>

namespace vtl::test {
namespace {

class PreviewWindowTest : public MainWindowFixture
{};

TEST_F(PreviewWindowTest, PreviewActionPlaysTheProjectToItsEnd)
{
    const QString project = MakeProject(QStringLiteral("Trip"), 3);
    TMainWindowOptions options;
    options.Parameters = {project};
    auto window = std::make_unique<TfrmMain>(options);
    window->show();
    ASSERT_TRUE(SettleStart(*window));
    TVtlProject &settings = window->Session().Project();
    settings.DefaultDelay = 1;
    settings.TransitionDuration = 1;
    settings.SlideshowFadeInOut = 3;
    settings.FadeInOutDuration = 1;
    settings.LoopSlideshow = false;

    Named<QAction>(*window, "actPreviewSS")->trigger();
    ASSERT_TRUE(RunUntil([&] { return window->Session().State().FPreviewRunning; }, 5000));
    EXPECT_TRUE(Named<QAction>(*window, "actPreviewSS")->isChecked());
    std::set<QString> labels;
    bool pictureShown = false;
    bool transitionSeen = false;
    const bool ended = RunUntil(
        [&] {
            labels.insert(Named<QLabel>(*window, "lblCurrentFrame")->text());
            pictureShown = pictureShown || !Named<TImageView>(*window, "ieImage")->Image().isNull();
            transitionSeen = transitionSeen || Named<TImageView>(*window, "ieImage")->TransitionRunning();
            return !window->Session().State().FPreviewRunning;
        },
        60000);
    ASSERT_TRUE(ended);
    EXPECT_TRUE(pictureShown);
    EXPECT_TRUE(transitionSeen);
    for (const char *name : {"Frame 1: ", "Frame 2: ", "Frame 3: "}) {
        const QString prefix = QString::fromLatin1(name);
        EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [&](const QString &l) {
            return l.startsWith(prefix);
        })) << name;
    }
    EXPECT_EQ(window->Session().GetCurrentFrameIndex(), 0);
    EXPECT_FALSE(Named<QAction>(*window, "actPreviewSS")->isChecked());
    EXPECT_FALSE(Named<TImageView>(*window, "ieImage")->TransitionRunning());
}

} // namespace
} // namespace vtl::test
