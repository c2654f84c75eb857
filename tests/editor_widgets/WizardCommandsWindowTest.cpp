// The main window's paths into the wizards: Burn Disk opens the real burn wizard on the project, the
// settings panel's buttons reach the project options, and the burn wizard's services are the window's.
#include "FileDialogAnswer.h"
#include "MainWindowTestSupport.h"
#include "MediaTestSupport.h"

#include "dialogs/ProjectOptionsDialog.h"

#include "dialogs/BurnDiskWizard.h"
#include "dialogs/MultishowWizard.h"
#include "editor/OutputWizards.h"
#include "editor/Preview.h"
#include "editor/ProjectDialogs.h"
#include "editor/widgets/MainActions.h"
#include "editor/widgets/MainPreviewCommands.h"
#include "editor/widgets/MainWindow.h"
#include "editor/widgets/MainWizardCommands.h"
#include "model/MainSettings.h"
#include "output/BurnRequest.h"
#include "output/BurnWizardPages.h"
#include "platform/Dialogs.h"
#include "utility/ThumbnailLayout.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <optional>

namespace vtl::test {
namespace {

class WizardCommandsWindowTest : public MainWindowFixture
{
protected:
    // Once the burn wizard is up, runs look on it and closes it.
    static void WhenTheWizardIsUp(QTimer &timer, std::function<void(TdlgBurnDisk &)> look)
    {
        QObject::connect(&timer, &QTimer::timeout, [&timer, look = std::move(look)] {
            auto *wizard = qobject_cast<TdlgBurnDisk *>(QApplication::activeModalWidget());
            if (!wizard)
                return;
            timer.stop();
            look(*wizard);
            wizard->reject();
        });
        timer.start(20);
    }
};

TEST_F(WizardCommandsWindowTest, OutputActionsOpenTheBurnWizardInTheirMode)
{
    const QString project = MakeProject(QStringLiteral("Coast"), 2);
    QStringList asked;
    TScopedMessageHandler handler([&](const TMessageRequest &request) {
        asked << request.Text;
        return mrYes;
    });
    auto window = Start({project});
    ASSERT_TRUE(RunUntil([&] { return Named<QAction>(*window, "actPDF")->isEnabled(); }));

    struct Seen
    {
        bool Wizard = false;
        bool ReferenceSet = false;
        std::optional<TBurnJobMode> Mode;
        QString Name;
        QStringList Frames;
    };
    const std::pair<QAction *, TBurnJobMode> cases[] = {
        {Named<QAction>(*window, "actBurnDisk"), TBurnJobMode::Project},
        {Named<QAction>(*window, "actEmailSlideshow"), TBurnJobMode::EmailVideo},
        {Named<QAction>(*window, "actYouTube"), TBurnJobMode::YouTubeVideo},
        {Named<QAction>(*window, "actPDF"), TBurnJobMode::PDF}};
    for (const auto &[action, mode] : cases) {
        Seen seen;
        // Notes what the wizard was prepared with.
        QTimer closer;
        WhenTheWizardIsUp(closer, [&](TdlgBurnDisk &wizard) {
            seen.Wizard = true;
            seen.ReferenceSet = BurnWizard == &wizard.Job();
            seen.Mode = wizard.Job().Request().GetMode();
            seen.Name = wizard.Job().Request().GetSlideshowName();
            seen.Frames = wizard.Job().Request().FrameFiles();
        });
        asked.clear();
        action->trigger();

        const std::string name = action->objectName().toStdString();
        EXPECT_TRUE(seen.Wizard) << name;
        EXPECT_TRUE(seen.ReferenceSet) << name;
        EXPECT_EQ(seen.Mode, mode) << name;
        EXPECT_EQ(seen.Name, QStringLiteral("Coast")) << name;
        EXPECT_EQ(seen.Frames, window->Session().FrameList().Items()) << name;
        // The missing-music question came first; the reference is gone with the wizard.
        EXPECT_EQ(asked.count(QStringLiteral(
                      "You have not specified any music.  Are you sure you want to continue?")),
                  1)
            << name;
        EXPECT_EQ(BurnWizard, nullptr) << name;
    }
}

// A frame's display time beyond what the burn estimates take (set in the frame table: the readers
// bound those of files) fails the wizard's opening: one box, and the main window keeps its project.
TEST_F(WizardCommandsWindowTest, AnErrorBehindBurnDiskShowsOneBoxAndKeepsTheProject)
{
    const QString project = MakeProject(QStringLiteral("Coast"), 2);
    QStringList asked;
    TScopedMessageHandler handler([&](const TMessageRequest &request) {
        asked << request.Text;
        return mrYes;
    });
    auto window = Start({project});
    ASSERT_TRUE(RunUntil([&] { return Named<QAction>(*window, "actBurnDisk")->isEnabled(); }));
    TMainSession &session = window->Session();
    session.FrameRecords().SetDisplayTime(session.GetFrameKey(1), 40000);
    bool wizardOpen = false;
    QTimer closer;
    WhenTheWizardIsUp(closer, [&](TdlgBurnDisk &wizard) { wizardOpen = wizard.isVisible(); });
    Named<QAction>(*window, "actBurnDisk")->trigger();
    EXPECT_TRUE(wizardOpen);
    EXPECT_EQ(asked.count(QStringLiteral("Unexpected Image Display Time: 40000")), 1)
        << asked.join(" | ").toStdString();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(session.GetFrameCount(), 2);
}

TEST_F(WizardCommandsWindowTest, SettingsPanelButtonsAndWizardServicesAreTheWindows)
{
    QStringList asked;
    TScopedMessageHandler handler([&](const TMessageRequest &request) {
        asked << request.Text;
        return mrOk;
    });
    const TWizardServicesHost *before = &WizardServices();
    {
        auto window = Start({});
        // Each button opens the slideshow properties on its page; Cancel closes them.
        QList<int> pages;
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (auto *dialog = qobject_cast<TdlgProjectOptions *>(QApplication::activeModalWidget())) {
                pages << dialog->ActivePage();
                dialog->reject();
            }
        });
        closer.start(20);
        for (QPushButton *button :
             {Named<QPushButton>(*window, "btnMotionEffects"), Named<QPushButton>(*window, "btnTransitions"),
              Named<QPushButton>(*window, "btnBGMusic"), Named<QPushButton>(*window, "btnFrameCaptions")})
            button->click();
        // The Properties action reaches the same dialog on the page last left with OK (General at first).
        Named<QAction>(*window, "actSlideshowProperties")->trigger();
        closer.stop();
        EXPECT_EQ(pages, (QList<int>{poImageMotion, poTransitions, poMusic, poFrameCaptions, poGeneral}));
        // Multi-Slideshow opens its wizard.
        QString opened;
        QTimer::singleShot(0, window.get(), [&opened] {
            if (auto *wizard = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                opened = wizard->windowTitle();
                wizard->reject();
            }
        });
        Named<QAction>(*window, "actBurnMulti")->trigger();
        EXPECT_EQ(opened, QStringLiteral("Burn Multiple Slideshows to Disk"));
        EXPECT_NE(&WizardServices(), before);
    }
    EXPECT_EQ(&WizardServices(), before);
}

// A save dialog that answers with a file name and filter of the test's choosing.
class AnsweringDialogs : public TMainSessionDialogsHost
{
public:
    bool ExecuteSaveDialog(TFileDialogRequest &request, QString &file) override
    {
        ++Asked;
        if (OnAsk)
            OnAsk();
        file = Answer;
        request.FilterIndex = FilterIndex;
        return !Answer.isEmpty();
    }
    QString Answer;
    int FilterIndex = 1;
    int Asked = 0;
    std::function<void()> OnAsk;
};

TEST_F(WizardCommandsWindowTest, SaveImageSavesTheCurrentFrameWithThePreviewPaused)
{
    const QString project = MakeProject(QStringLiteral("Save"), 2);
    AnsweringDialogs dialogs;
    TMainWindowOptions options;
    options.Parameters = {project};
    options.Dialogs = &dialogs;
    TfrmMain window(options);
    window.show();
    ASSERT_TRUE(RunUntil([&] { return !window.Session().StartUp().IsGridSuspended(); }));
    window.Session().SelectFrame(1);
    QString frame;
    ASSERT_TRUE(window.Session().GetCurrentFrameFile(frame));
    QStringList told;
    TScopedMessageHandler handler([&](const TMessageRequest &request) {
        told << request.Text;
        return mrOk;
    });

    // A JPEG of the same type: a copy; the preview's pause state is put back. A name without an
    // extension takes the chosen type's.
    bool pausedWhileAsked = false;
    dialogs.OnAsk = [&] { pausedWhileAsked = window.Preview().State().FPaused; };
    dialogs.Answer = path(QStringLiteral("copy"));
    window.PreviewCommands().tbpSaveImageClick();
    EXPECT_TRUE(pausedWhileAsked);
    EXPECT_FALSE(window.Preview().State().FPaused);
    EXPECT_EQ(readAll(path(QStringLiteral("copy.jpg"))), readAll(frame));

    // Another type is converted.
    dialogs.Answer = path(QStringLiteral("other"));
    dialogs.FilterIndex = 2;
    window.PreviewCommands().tbpSaveImageClick();
    EXPECT_FALSE(QImage(path(QStringLiteral("other.png"))).isNull());
    EXPECT_TRUE(told.isEmpty()) << told.join(u'|').toStdString();

    // Cancelled: nothing saved.
    dialogs.Answer.clear();
    window.PreviewCommands().tbpSaveImageClick();
    EXPECT_EQ(dialogs.Asked, 3);
    EXPECT_TRUE(told.isEmpty());
}

// The multi-slideshow wizard's menu music is chosen starting in the main window's music folder, and
// the folder of the file chosen becomes that folder.
TEST_F(WizardCommandsWindowTest, TheMultiSlideshowMenuMusicStartsInAndSetsTheMusicFolder)
{
    const QString tunes = path(QStringLiteral("tunes"));
    const QString songs = path(QStringLiteral("songs"));
    QDir().mkpath(tunes);
    QDir().mkpath(songs);
    writeToneWav(tunes + QStringLiteral("/old.wav"), 0.2);
    const QString chosen = songs + QStringLiteral("/menu.wav");
    writeToneWav(chosen, 0.2);
    TScopedMessageHandler handler([](const TMessageRequest &) { return mrOk; });
    auto window = Start({MakeProject(QStringLiteral("Tunes"), 1)});
    window->Session().Settings().FDefaultMusicFolder = tunes;

    QString startedIn;
    QString musicShown;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *browser = qobject_cast<QFileDialog *>(modal)) {
            startedIn = browser->directory().absolutePath();
            (void)AnswerFileDialog(*browser, chosen);
            return;
        }
        auto *wizard = qobject_cast<TdlgMultiShow *>(modal);
        if (!wizard)
            return;
        if (wizard->edtMusicFilename->text() == chosen) {
            poll.stop();
            musicShown = wizard->edtMusicFilename->text();
            wizard->reject();
            return;
        }
        if (startedIn.isEmpty()) {
            wizard->chkMusicFilename->setChecked(true);
            QTimer::singleShot(0, wizard->btnMusicFilename, &QPushButton::click);
        }
    });
    poll.start();
    Named<QAction>(*window, "actBurnMulti")->trigger();
    poll.stop();

    EXPECT_EQ(startedIn, tunes);
    EXPECT_EQ(musicShown, chosen);
    EXPECT_EQ(QDir(window->Session().Settings().FDefaultMusicFolder).absolutePath(), songs);
}

} // namespace
} // namespace vtl::test
