// The video preview dialog with a scripted player: its toolbar, playing and the buttons' states,
// full screen starting the video again from the beginning, a failed load showing its error, the zoom
// choice; and the choice of player with a stub outside program receiving the file.
#include "../output/FakeMediaDevice.h"
#include "DialogTestSupport.h"
#include "MediaTestSupport.h"
#include "TestSupport.h"
#include "dialogs/PreviewVideoDialog.h"
#include "model/Globals.h"
#include "output/widgets/MMDisplay2.h"
#include "utility/RegistryUtils.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSlider>
#include <QTest>
#include <QToolBar>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

using namespace vtl;
using namespace vtl::test;

namespace {

class PreviewVideoTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        WriteAppRegString("DVD Vantelo", QString(), "VideoPreviewZoom", "0");
    }

    // Shows the dialog on the file and lets it load.
    void Open(TdlgPreviewVideo &dialog, const QString &file)
    {
        dialog.SetVideoFile(file);
        dialog.show();
        QCoreApplication::sendPostedEvents(&dialog);
    }
    static void Settle(TdlgPreviewVideo &dialog) { QCoreApplication::sendPostedEvents(&dialog); }

    TFakeMediaDevice &device() { return *script.Last; }

    TFakeMediaDevice::TScript script;
    TScopedMediaDeviceFactory factory{[this] { return std::make_unique<TFakeMediaDevice>(script); }};
};

} // namespace

TEST_F(PreviewVideoTest, ToolbarItemsAndTexts)
{
    TdlgPreviewVideo dialog;
    EXPECT_EQ(dialog.windowTitle(), "Preview Slideshow");
    EXPECT_EQ(dialog.tbrPreview->windowTitle(), "Preview Slideshow");
    struct Case
    {
        QAction *action;
        const char *hint;
        bool checkable;
    };
    const Case cases[] = {
        {dialog.btnrw, "Rewind the video", false},
        {dialog.btnplay, "Play the video", true},
        {dialog.btnpause, "Pause the video", true},
        {dialog.btnstop, "Stop the video", true},
        {dialog.btnff, "Fast Foward the video", false},
        {dialog.btnLoop, "Loop playback of the video", true},
        {dialog.btnFullScreen, "Display full size (click Esc to cancel)", true},
        {dialog.btnClose, "Close viewer", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.hint);
        EXPECT_EQ(c.action->toolTip(), c.hint);
        EXPECT_EQ(c.action->isCheckable(), c.checkable);
        EXPECT_TRUE(dialog.tbrPreview->actions().contains(c.action));
    }
    EXPECT_EQ(dialog.btnClose->text(), "Close");
    EXPECT_EQ(dialog.trkmm->toolTip(), "Position of the video");
    EXPECT_EQ(dialog.cmbzoom->toolTip(), "Zoom the video");
    EXPECT_EQ(dialog.lblmmstatus->text(), "  - ");
    EXPECT_TRUE(dialog.btnstop->isChecked());

    QStringList shown;
    for (int i = 0; i < dialog.cmbzoom->count(); ++i)
        shown << dialog.cmbzoom->itemText(i);
    EXPECT_EQ((QStringList{"Fit", "25%", "50%", "75%", "100%", "200%", "400%", "500%"}), shown);
    EXPECT_FALSE(dialog.MMpanel->ShowCaption);
    EXPECT_TRUE(dialog.MMpanel->Center());
}

// Loading plays at once; the buttons show the panel's state and the position follows the player.
TEST_F(PreviewVideoTest, PlayPauseStopAndPosition)
{
    TdlgPreviewVideo dialog;
    Open(dialog, "/videos/show.mp4");
    EXPECT_TRUE(dialog.Loaded());
    EXPECT_EQ((QStringList{"Open /videos/show.mp4", "Seek 0", "Play"}), script.Calls);
    Settle(dialog);
    EXPECT_TRUE(dialog.btnplay->isChecked());
    EXPECT_FALSE(dialog.btnstop->isChecked());

    device().SetPosition(5000);
    dialog.MMpanel->TimerTick();
    EXPECT_EQ(dialog.lblmmstatus->text(), "  0:05 / 0:10 ");
    EXPECT_EQ(dialog.trkmm->maximum(), 10000);
    EXPECT_EQ(dialog.trkmm->tickInterval(), 500);
    EXPECT_EQ(dialog.trkmm->value(), 5000);
    EXPECT_FALSE(script.Calls.contains("Seek 5000")) << "showing the position does not seek";

    dialog.trkmm->setValue(7000); // the user drags the position
    EXPECT_TRUE(script.Calls.contains("Seek 7000"));

    dialog.btnpause->trigger();
    Settle(dialog);
    EXPECT_TRUE(dialog.btnpause->isChecked());
    EXPECT_FALSE(dialog.btnplay->isChecked());

    dialog.btnLoop->trigger();
    EXPECT_TRUE(dialog.MMpanel->Loop);
    dialog.btnLoop->trigger();
    EXPECT_FALSE(dialog.MMpanel->Loop);

    dialog.btnstop->trigger();
    Settle(dialog);
    EXPECT_TRUE(dialog.btnstop->isChecked());
    EXPECT_EQ(dialog.lblmmstatus->text(), "  - ");
    EXPECT_EQ(dialog.trkmm->value(), 0);

    script.Calls.clear();
    dialog.btnplay->trigger(); // the stopped file opens again
    Settle(dialog);
    EXPECT_EQ((QStringList{"Open /videos/show.mp4", "Seek 0", "Play"}), script.Calls);
    EXPECT_TRUE(dialog.btnplay->isChecked());
}

// Going to full screen, and back, stops the video at once and starts it again from the beginning
// once the window has its new state; Esc leaves full screen before it closes the dialog.
TEST_F(PreviewVideoTest, FullScreenStartsTheVideoAgainFromTheBeginning)
{
    TdlgPreviewVideo dialog;
    Open(dialog, "/videos/show.mp4");
    Settle(dialog);
    struct Step
    {
        const char *name;
        std::function<void()> act;
        bool fullScreen;
    };
    const Step steps[] = {
        {"Full Screen button", [&] { dialog.btnFullScreen->trigger(); }, true},
        {"Esc", [&] { QTest::keyClick(&dialog, Qt::Key_Escape); }, false},
        {"double click on the picture",
         [&] {
             QTest::mouseDClick(dialog.MMpanel, Qt::LeftButton, {}, {20, 20});
         },
         true},
        {"Full Screen button again", [&] { dialog.btnFullScreen->trigger(); }, false},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        device().SetPosition(6000);
        dialog.MMpanel->TimerTick();
        ASSERT_EQ(dialog.MMpanel->GetStatus(), 2);
        script.Calls.clear();

        step.act();
        // Stopped before the window changes; nothing plays yet.
        EXPECT_EQ(script.Calls.value(0), "Stop");
        EXPECT_FALSE(script.Calls.contains("Play")) << script.Calls.join(", ").toStdString();
        EXPECT_NE(dialog.MMpanel->GetStatus(), 2);

        Settle(dialog);
        EXPECT_EQ(dialog.btnFullScreen->isChecked(), step.fullScreen);
        EXPECT_EQ(bool(dialog.windowState() & Qt::WindowFullScreen), step.fullScreen);
        EXPECT_EQ(dialog.tbrPreview->isVisible(), !step.fullScreen);
        ASSERT_FALSE(script.Calls.isEmpty());
        EXPECT_EQ(script.Calls.first(), "Stop");
        EXPECT_EQ(script.Calls.last(), "Play") << script.Calls.join(", ").toStdString();
        EXPECT_TRUE(script.Calls.contains("Seek 0")) << script.Calls.join(", ").toStdString();
        EXPECT_EQ(device().Position(), 0);
        EXPECT_EQ(dialog.MMpanel->GetStatus(), 2);
        EXPECT_TRUE(dialog.btnplay->isChecked());
        EXPECT_TRUE(dialog.isVisible());
    }
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

namespace {

// The dialog on the real player.
class PreviewVideoRealPlayerTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        WriteAppRegString("DVD Vantelo", QString(), "VideoPreviewZoom", "0");
    }
};

} // namespace

// A generated clip playing in the real player: going to full screen, and back, starts it again from
// the beginning, not from where it was.
TEST_F(PreviewVideoRealPlayerTest, FullScreenStartsTheClipAgainFromTheBeginning)
{
    const QString clip = path("clip.mp4");
    ASSERT_TRUE(writeTestClip(clip, 12.0));
    TdlgPreviewVideo dialog;
    dialog.SetVideoFile(clip);
    dialog.show();
    TMMDisplay2 &panel = *dialog.MMpanel;
    for (const bool fullScreen : {true, false}) {
        SCOPED_TRACE(fullScreen ? "to full screen" : "back");
        ASSERT_TRUE(WaitFor([&] { return panel.GetStatus() == 2 && panel.LastPosition >= 2500; }))
            << "status " << panel.GetStatus() << " at " << panel.LastPosition;
        // The position reports from here on: a restart shows as a report below the position before.
        std::vector<std::int64_t> reported;
        const auto shown = panel.OnPositionChanged;
        panel.OnPositionChanged = [&, shown](const QString &text) {
            reported.push_back(panel.LastPosition);
            shown(text);
        };
        dialog.btnFullScreen->trigger();
        EXPECT_TRUE(WaitFor([&] {
            return panel.GetStatus() == 2 && !reported.empty() && reported.back() > 0 &&
                   reported.back() < 1500;
        })) << "status "
            << panel.GetStatus() << " at " << panel.LastPosition;
        panel.OnPositionChanged = shown;
        EXPECT_EQ(bool(dialog.windowState() & Qt::WindowFullScreen), fullScreen);
        EXPECT_EQ(dialog.tbrPreview->isVisible(), !fullScreen);
        EXPECT_TRUE(dialog.btnplay->isChecked());
    }
}

// A video that ended starts again when the window state changes.
TEST_F(PreviewVideoTest, FullScreenRestartsAnEndedVideo)
{
    TdlgPreviewVideo dialog;
    Open(dialog, "/videos/show.mp4");
    device().SetPosition(10000);
    dialog.MMpanel->TimerTick();
    EXPECT_EQ(dialog.MMpanel->GetStatus(), 0);
    script.Calls.clear();
    dialog.btnFullScreen->trigger();
    Settle(dialog);
    EXPECT_EQ((QStringList{"Open /videos/show.mp4", "Seek 0", "Play"}), script.Calls);
}

// A video that cannot be loaded shows its error over the panel, at once or when found later.
TEST_F(PreviewVideoTest, FailedLoadShowsItsError)
{
    script.FailingFiles << "/videos/broken.mp4";
    script.OpenError = "Could not determine type of stream.";
    TdlgPreviewVideo dialog;
    Open(dialog, "/videos/broken.mp4");
    EXPECT_TRUE(dialog.lblwarning->isVisible());
    EXPECT_EQ(dialog.lblwarning->text(),
              "Error Loading /videos/broken.mp4:\r\n\r\nCould not determine type of stream.");
    EXPECT_EQ(dialog.lblwarning->geometry(), dialog.MMpanel->rect());
    dialog.resize(dialog.width() - 100, dialog.height() - 50);
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog.lblwarning->geometry(), dialog.MMpanel->rect());
    EXPECT_FALSE(dialog.MMpanel->CaptionLabel()->isVisible());
    EXPECT_TRUE(dialog.btnstop->isChecked());

    TdlgPreviewVideo late;
    Open(late, "/videos/late.mp4");
    EXPECT_FALSE(late.lblwarning->isVisible());
    device().Fail("Your GStreamer installation is missing a plug-in.");
    EXPECT_TRUE(late.lblwarning->isVisible());
    EXPECT_TRUE(late.lblwarning->text().endsWith("missing a plug-in."));
}

// "Fit" fits the video to the panel; "200" switches fitting off and shows it at twice its size.
TEST_F(PreviewVideoTest, ZoomFitThenTwoHundred)
{
    script.VideoSize = {160, 120};
    TdlgPreviewVideo dialog;
    dialog.resize(800, 600);
    Open(dialog, "/videos/show.mp4");
    const QSize available = dialog.MMpanel->size() - QSize(2, 2);
    EXPECT_TRUE(dialog.MMpanel->StretchToFit());
    EXPECT_TRUE(dialog.MMpanel->ShrinkToFit());
    const QRect fitted = dialog.MMpanel->VideoRect();
    EXPECT_TRUE(fitted.width() == available.width() || fitted.height() == available.height())
        << fitted.width() << 'x' << fitted.height();

    dialog.cmbzoom->setCurrentIndex(5);
    EXPECT_FALSE(dialog.MMpanel->StretchToFit());
    EXPECT_FALSE(dialog.MMpanel->ShrinkToFit());
    EXPECT_EQ(dialog.MMpanel->DefaultZoom, 200);
    EXPECT_EQ(dialog.MMpanel->VideoRect().size(), QSize(320, 240));
    EXPECT_EQ(dialog.MMpanel->Zoom, 200);
}

// The zoom item is kept in "VideoPreviewZoom" between dialogs; an unreadable value gives "Fit".
TEST_F(PreviewVideoTest, ZoomChoiceIsRemembered)
{
    {
        TdlgPreviewVideo dialog;
        Open(dialog, "/videos/show.mp4");
        dialog.cmbzoom->setCurrentIndex(3);
        dialog.btnClose->trigger();
        EXPECT_FALSE(dialog.isVisible());
    }
    EXPECT_EQ(ReadAppRegString("DVD Vantelo", QString(), "VideoPreviewZoom"), "3");
    {
        TdlgPreviewVideo dialog;
        EXPECT_EQ(dialog.cmbzoom->currentIndex(), 3);
        EXPECT_EQ(dialog.MMpanel->DefaultZoom, 75);
    }
    for (const char *stored : {"x", "99", "-1"}) {
        WriteAppRegString("DVD Vantelo", QString(), "VideoPreviewZoom", stored);
        TdlgPreviewVideo dialog;
        EXPECT_EQ(dialog.cmbzoom->currentIndex(), 0) << stored;
    }
}

TEST(PreviewVideoChoiceTest, DisplayMethodByFileAndSetting)
{
    struct Case
    {
        const char *file;
        int setting;
        bool player;
        int method;
    };
    const Case cases[] = {
        {"show.mp4", 0, true, 0},    {"show.mp4", 1, true, 1},     {"show.mp4", 1, false, 0},
        {"show.mp4", 2, false, 2},   {"VTS_01_1.VOB", 2, true, 0}, {"avseq01.dat", 2, false, 2},
        {"AVSEQ01.DAT", 0, true, 1}, {"avseq01.dat", 0, false, 2}, {"title.vob", 1, true, 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(VideoDisplayMethodFor(c.file, c.setting, c.player), c.method)
            << c.file << ' ' << c.setting << ' ' << c.player;
}

namespace {

class PreviewVideoPlayerTest : public TempDirTest
{
protected:
    void TearDown() override
    {
        DefaultViewerProgram = "xdg-open";
        MediaPlayerProgram.clear();
        AppSettings().TestVideoSettings.DisplayMethod = 0;
    }

    QString Stub(const QString &name) { return WriteArgsStub(path(name)); }
    QStringList ArgsOf(const QString &stub) { return TakeStubArgs(stub); }
};

} // namespace

// Outside players get the file as one argument, however it is named; when the associated program
// cannot be started, the media player gets the file.
TEST_F(PreviewVideoPlayerTest, OutsidePlayerGetsTheFileAsOneArgument)
{
    const QString video = path("my show; 'one' \"two\" $(x).mp4");
    writeAll(video, "not really a video");

    const QString player = Stub("player");
    MediaPlayerProgram = player;
    EXPECT_EQ(GetMediaPlayerPath(), player);
    AppSettings().TestVideoSettings.DisplayMethod = 1;
    PlayVideoFile(nullptr, video);
    EXPECT_EQ((QStringList{video}), ArgsOf(player));

    const QString viewer = Stub("viewer");
    DefaultViewerProgram = viewer;
    AppSettings().TestVideoSettings.DisplayMethod = 0;
    PlayVideoFile(nullptr, video);
    EXPECT_EQ((QStringList{video}), ArgsOf(viewer));

    QFile::remove(player + ".args");
    DefaultViewerProgram = path("no-such-viewer");
    PlayVideoFile(nullptr, video);
    EXPECT_EQ((QStringList{video}), ArgsOf(player));
}

// With no player of its own set, the media player choice plays in the first player found on the PATH.
TEST_F(PreviewVideoPlayerTest, TheMediaPlayerIsThePlayerFoundOnThisMachine)
{
    const QString video = path("show.mp4");
    writeAll(video, "not really a video");
    QDir().mkpath(path("bin"));
    const QString player = Stub("bin/vtl-test-player");
    const QByteArray savedPath = qgetenv("PATH");
    const QStringList savedCandidates = MediaPlayerCandidates;
    qputenv("PATH", QFile::encodeName(path("bin")) + ":" + savedPath);
    MediaPlayerCandidates = {"vtl-no-such-player", "vtl-test-player"};
    EXPECT_EQ(GetMediaPlayerPath(), player);
    AppSettings().TestVideoSettings.DisplayMethod = 1;
    PlayVideoFile(nullptr, video);
    EXPECT_EQ((QStringList{video}), ArgsOf(player));
    MediaPlayerCandidates = savedCandidates;
    qputenv("PATH", savedPath);
}

// A relative name that looks like an option reaches the program as an absolute path.
TEST_F(PreviewVideoPlayerTest, FileNameNeverReadsAsAnOption)
{
    const QString viewer = Stub("viewer");
    DefaultViewerProgram = viewer;
    MediaPlayerProgram = path("missing-player");
    EXPECT_TRUE(GetMediaPlayerPath().isEmpty());
    const QString saved = QDir::currentPath();
    QDir::setCurrent(tempDir.path());
    PlayVideoFile(nullptr, "--help.mp4");
    QDir::setCurrent(saved);
    EXPECT_EQ((QStringList{path("--help.mp4")}), ArgsOf(viewer));
}
