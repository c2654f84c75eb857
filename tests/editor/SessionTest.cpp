// The session's start-up road, idle chain, closing, progress, folders, tips and new projects.
#include "SessionTestSupport.h"

#include "platform/IniFiles.h"
#include "utility/FileRoutine.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>

namespace vtl::test {
namespace {

class MainSessionTest : public SessionTest
{
protected:
    // A saved project of two pictures with a default display time of 9 s.
    QString MakeProject(const QString &name = QStringLiteral("demo.vtl"))
    {
        ScriptedMessages messages;
        auto s = MakeSession();
        s->AppendFrame(Touch(QStringLiteral("pics/a.jpg")));
        s->AppendFrame(Touch(QStringLiteral("pics/b.jpg")));
        s->Project().DefaultDelay = 9;
        Dialogs.SaveAnswer = path(name);
        EXPECT_TRUE(s->SaveProject(true, false));
        Dialogs.SaveDialogs = 0;
        return path(name);
    }
    // Idle ticks with the posted messages handled after each, until done or n ticks.
    void Idle(TMainSession &s, int n, const std::function<bool()> &done = {})
    {
        for (int i = 0; i < n && !(done && done()); ++i) {
            s.AppIdle();
            QCoreApplication::sendPostedEvents(&s);
        }
    }
};

TEST_F(MainSessionTest, StartWithAProjectReachesTheFirstIdleAndClosingWritesTheSettings)
{
    const QString project = MakeProject();
    ScriptedMessages messages;
    auto s = MakeSession({project});
    EXPECT_TRUE(s->State().FSettingUp);
    s->Setup();
    EXPECT_FALSE(s->State().FSettingUp);
    EXPECT_TRUE(s->State().FGridSuspended);
    EXPECT_EQ(s->ProjectFileName(), project);
    EXPECT_EQ(s->GetFrameCount(), 2);
    EXPECT_TRUE(s->State().FStartupFileHandled);
    EXPECT_FALSE(s->State().FShowStartupDialog);

    s->AppIdle();
    EXPECT_EQ(View.GridReleases, 1) << "the first tick releases the grid";
    EXPECT_FALSE(s->State().FGridSuspended);
    Idle(*s, 5);
    EXPECT_EQ(View.GridReleases, 1);
    EXPECT_GE(View.DetailsShown, 1);
    EXPECT_EQ(View.Details.FileCountText, QStringLiteral("2"));
    EXPECT_EQ(View.Details.LengthSeconds, static_cast<int>(s->GetSlideshowLength(true) + 0.5));
    EXPECT_GE(View.Details.LengthSeconds, 18);
    EXPECT_EQ(View.FramesShown, 1);
    EXPECT_EQ(Dialogs.UpdateChecks, 1);
    EXPECT_EQ(Dialogs.StartUpDialogs, 0);
    EXPECT_EQ(View.Caption, QStringLiteral("DVD Vantelo - My Slideshow (demo.vtl)"));

    s->Settings().FDefaultMusicFolder = path(QStringLiteral("music/"));
    EXPECT_TRUE(s->FormCloseQuery());
    EXPECT_TRUE(s->State().FClosing);
    EXPECT_TRUE(messages.Texts.isEmpty()) << messages.Texts.join(QLatin1Char('|')).toStdString();
    TMemIniFile store(TRegistry::StoreFileName());
    EXPECT_EQ(store.ReadString(VtlRegistryKey, QStringLiteral("LastProject"), {}), project);
    EXPECT_EQ(store.ReadString(VtlRegistryKey + QStringLiteral("\\MRUList"), QStringLiteral("MRU1"), {}),
              project);

    // A second close does nothing more.
    s->FormClose();
}

TEST_F(MainSessionTest, AutoModeBurnsOnceAtTheFirstIdleAndClosesWithoutAsking)
{
    const QString project = MakeProject();
    ScriptedMessages messages;
    auto s = MakeSession({project, QStringLiteral("/AUTO")});
    s->Setup();
    EXPECT_TRUE(s->State().FAutoBurn);
    s->SetProjectHasChanged(true); // an unsaved change would normally bring the save question
    Idle(*s, 10, [this] { return View.Closes > 0; });
    EXPECT_EQ(Burn.Runs, 1);
    EXPECT_EQ(Burn.ProjectAtRun, project);
    EXPECT_EQ(View.Closes, 1);
    EXPECT_TRUE(s->FormCloseQuery());
    Idle(*s, 5);
    EXPECT_EQ(Burn.Runs, 1);
    EXPECT_EQ(Dialogs.StartUpDialogs, 0);
    EXPECT_TRUE(messages.Texts.isEmpty()) << messages.Texts.join(QLatin1Char('|')).toStdString();
}

TEST_F(MainSessionTest, TheBurnActionStandInSaysTheWizardIsMissing)
{
    ScriptedMessages messages;
    TBurnActionStandIn standIn;
    auto s = MakeSession();
    standIn.Execute(*s);
    EXPECT_EQ(messages.Texts, QStringList{BurnWizardMissingText});
}

TEST_F(MainSessionTest, CommandLineAtStartUp)
{
    const QString project = MakeProject();
    struct Case
    {
        const char *Name;
        QStringList Parameters;
        bool Opened;
        int Delay;
        bool StartUpDialog;
        int TitlePageMessages;
    };
    const Case cases[] = {
        {"delay not a number", {project, "x", "/DELAY:abc"}, true, 5, false, 0},
        {"delay", {project, "x", "/DELAY:3"}, true, 3, false, 0},
        {"safe as parameter 4", {project, "x", "y", "/SAFE"}, false, 0, true, 0},
        {"title page", {path("page.kvg")}, false, 0, true, 1},
        {"debug", {"/DEBUG"}, false, 0, true, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        View = RecordingView();
        Dialogs.StartUpDialogs = 0;
        ScriptedMessages messages;
        auto s = MakeSession(c.Parameters);
        s->Setup();
        EXPECT_EQ(!s->ProjectFileName().isEmpty(), c.Opened);
        if (c.Opened) {
            EXPECT_EQ(s->Project().DefaultDelay, c.Delay);
        }
        EXPECT_EQ(s->State().FShowStartupDialog, c.StartUpDialog);
        EXPECT_EQ(messages.Count(QStringLiteral("title page (*.kvg)")), c.TitlePageMessages);
        Idle(*s, 6);
        EXPECT_EQ(Dialogs.StartUpDialogs, c.StartUpDialog ? 1 : 0);
        EXPECT_TRUE(s->State().FStartupFileHandled);
    }
}

TEST_F(MainSessionTest, LastProjectOpensWhenTheStartUpDialogIsOff)
{
    const QString project = MakeProject();
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(VtlRegistryKey, true));
        reg.WriteString(QStringLiteral("LastProject"), project);
        reg.WriteString(QStringLiteral("DisplayStartUpDialog"), QStringLiteral("False"));
    }
    ScriptedMessages messages;
    auto s = MakeSession({QStringLiteral("/NOSPLASH")});
    s->Setup();
    EXPECT_EQ(s->ProjectFileName(), project);
    EXPECT_FALSE(s->State().FShowStartupDialog);
}

TEST_F(MainSessionTest, ProgressIgnoresMaximaItCannotShow)
{
    auto s = MakeSession();
    struct Case
    {
        int Maximum;
        int Position;
        int Percent; // -1: nothing shown
    };
    const Case cases[] = {{0, 0, -1},  {-5, 0, -1}, {1, 0, -1}, {10, 11, -1},
                          {10, 5, 50}, {3, 3, 100}, {200, 1, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Maximum);
        View.GaugeCalls = 0;
        View.GaugePercent = -1;
        s->ShowProgress(c.Position, c.Maximum, false, 0, QStringLiteral("m"), QStringLiteral("c"));
        EXPECT_EQ(View.GaugeCalls, c.Percent < 0 ? 0 : 1);
        EXPECT_EQ(View.GaugePercent, c.Percent);
    }
    EXPECT_EQ(View.DialogCalls, 0) << "the dialog needs the setting and the caller's leave";

    s->Settings().FShowDlgProgress = true;
    EXPECT_TRUE(
        s->ShowCancellableProgress(1, 4, 1005, QStringLiteral("Copying a.jpg"), QStringLiteral("Copying")));
    EXPECT_EQ(View.DialogCalls, 1);
    EXPECT_TRUE(View.LastProgress.Cancellable);
    EXPECT_EQ(View.LastProgress.Animation, 1005);
    s->CancelProgress();
    EXPECT_FALSE(
        s->ShowCancellableProgress(2, 4, 1005, QStringLiteral("Copying b.jpg"), QStringLiteral("Copying")));
    s->HideProgress();
    EXPECT_EQ(View.DialogHides, 1);
    EXPECT_FALSE(View.GaugeVisible);
    // A new dialog starts uncancelled.
    EXPECT_TRUE(s->ShowCancellableProgress(1, 4, 1005, QStringLiteral("again"), QStringLiteral("Copying")));
}

TEST_F(MainSessionTest, FolderMap)
{
    auto s = MakeSession();
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    EXPECT_EQ(s->GetFolder(3), cache + QStringLiteral("/vantelo/"));
    EXPECT_EQ(s->GetFolder(4), data + QStringLiteral("/vantelo/"));
    EXPECT_TRUE(QFileInfo(s->GetFolder(4)).isDir());
    EXPECT_EQ(s->GetFolder(9), GetTempFolder());
    EXPECT_EQ(s->GetFolder(15), path(QStringLiteral("program/ClipArt/")));
    EXPECT_EQ(s->GetFolder(19), path(QStringLiteral("program/Templates/")));
    EXPECT_EQ(s->GetFolder(22), path(QStringLiteral("program/Frames/")));
    EXPECT_TRUE(s->GetFolder(99).isEmpty());
    for (const int kind : {3, 4, 5, 9, 10, 11, 18, 21})
        EXPECT_TRUE(s->GetFolder(kind).endsWith(QLatin1Char('/'))) << kind;

    QString docs = GetMyDocumentsFolder();
    docs = docs.isEmpty() ? QDir::homePath() + QStringLiteral("/Vantelo_Files/") : IncludeTrailingSlash(docs);
    EXPECT_EQ(s->GetFolder(18), docs + QStringLiteral("DVD Vantelo Projects/"));
    EXPECT_TRUE(QFileInfo(s->GetFolder(18)).isDir());
    EXPECT_EQ(IncludeTrailingSlash(GetDefaultSlideshowFolder()), s->GetFolder(18))
        << "new projects' work folders lie there";
    ASSERT_TRUE(QDir().mkpath(docs + QStringLiteral("Vantelo")));
    EXPECT_EQ(s->GetFolder(18), docs + QStringLiteral("Vantelo/"));
    // The videos folder is worked out once per run.
    EXPECT_EQ(s->GetFolder(21), docs + QStringLiteral("DVD Vantelo Projects/Videos/"));
    EXPECT_EQ(MakeSession()->GetFolder(21), docs + QStringLiteral("Vantelo/Videos/"));
    QDir(docs + QStringLiteral("Vantelo")).removeRecursively();
    VideoFilesFolder = path(QStringLiteral("videos"));
    EXPECT_EQ(s->GetFolder(21), path(QStringLiteral("videos/")));
}

TEST_F(MainSessionTest, DefaultFilesOfTheProgramFolder)
{
    auto s = MakeSession();
    EXPECT_TRUE(s->GetDefaultBackgroundMusicFile().isEmpty());
    EXPECT_TRUE(s->GetSilenceFile(false).isEmpty());
    try {
        (void)s->GetSilenceFile(true);
        ADD_FAILURE() << "no exception";
    } catch (const Exception &e) {
        EXPECT_TRUE(e.Message().startsWith(
            QStringLiteral("The following file could not be found.  Please reinstall DVD Vantelo:\r\n\r\n")));
    }
    const QString music = Touch(QStringLiteral("program/Music/Background.mp3"));
    Touch(QStringLiteral("program/Music/Silence.mp3"));
    EXPECT_EQ(s->GetDefaultBackgroundMusicFile(), music);
    EXPECT_EQ(s->GetSilenceFile(true), path(QStringLiteral("program/Music/Silence.mp3")));
    // A new session starts with the default music.
    auto fresh = MakeSession();
    EXPECT_EQ(fresh->MusicList(), QStringList{music});
}

TEST_F(MainSessionTest, TemplatesAndPresentationFrameSize)
{
    auto s = MakeSession();
    EXPECT_EQ(s->GetTitlePageTemplates(), QStringList{QStringLiteral("None")});
    Touch(QStringLiteral("program/Templates/Plain (Black).kvg"));
    Touch(QStringLiteral("program/Templates/notes.txt"));
    EXPECT_EQ(s->GetTitlePageTemplates(),
              (QStringList{QStringLiteral("None"), QStringLiteral("Plain (Black)")}));

    const QSize screen = QGuiApplication::primaryScreen()->size();
    s->Settings().PowerPointFrameCreationSize = TPoint{50, 600};
    EXPECT_EQ(s->GetPowerPointFrameSize(), screen);
    s->Settings().PowerPointFrameCreationSize = TPoint{800, 600};
    EXPECT_EQ(s->GetPowerPointFrameSize(), QSize(800, 600));
}

TEST_F(MainSessionTest, UsageTipsShowOncePerRun)
{
    struct TipDialogs : ScriptedDialogs
    {
        bool ShowUsageTip(int number, const QString &, const QString &) override
        {
            Shown << number;
            return KeepShowing;
        }
        QList<int> Shown;
        bool KeepShowing = true;
    } tips;
    auto s = MakeSession();
    s->SetDialogs(&tips);
    s->Settings().TipEnabled.fill(true);
    s->ShowUsageTip(11, QStringLiteral("text"), QStringLiteral("Locked to Center"));
    s->ShowUsageTip(11, QStringLiteral("text"), QStringLiteral("Locked to Center"));
    tips.KeepShowing = false;
    s->ShowUsageTip(22, QStringLiteral("text"), QStringLiteral("Burn Single Video to Disc"));
    EXPECT_EQ(tips.Shown, (QList<int>{11, 22}));
    EXPECT_FALSE(s->Settings().TipEnabled[22]);
    s->SetUsageTipsDisabled(true);
    s->ShowUsageTip(5, QStringLiteral("text"), QStringLiteral("x"));
    s->SetUsageTipsDisabled(false);
    s->ShowUsageTip(11, QStringLiteral("text"), QStringLiteral("Locked to Center"));
    EXPECT_EQ(tips.Shown, (QList<int>{11, 22, 11}));
    s->ShowUsageTip(23, QStringLiteral("out of range"), QString());
    EXPECT_EQ(tips.Shown.size(), 3);
}

TEST_F(MainSessionTest, ChangeTrackingAndTitle)
{
    auto s = MakeSession();
    s->State().FLoadingFrameControls = true;
    s->SetProjectHasChanged(true);
    EXPECT_FALSE(s->ProjectChanged()) << "changes while the frame controls are filled do not count";
    s->State().FLoadingFrameControls = false;
    s->State().FStretchedLengthText = QStringLiteral("3 min, 0 sec");
    s->SetProjectHasChanged(true);
    EXPECT_TRUE(s->ProjectChanged());
    EXPECT_TRUE(s->State().FDetailsNeedUpdate);
    EXPECT_TRUE(s->State().FStretchedLengthText.isEmpty());

    s->Project().Title.clear();
    EXPECT_EQ(s->GetSlideshowTitle(), QStringLiteral("My Slideshow"));
    s->SetProjectFileName(QStringLiteral("/shows/Trip.vtl"));
    EXPECT_EQ(s->GetSlideshowTitle(), QStringLiteral("Trip"));
    s->SetSlideshowTitle(QStringLiteral("Holiday"));
    EXPECT_EQ(s->GetSlideshowTitle(), QStringLiteral("Holiday"));

    s->SetDefaultProjectFolder(QStringLiteral("/shows/"));
    EXPECT_EQ(s->GetDefaultLoadProjectFolder(), QStringLiteral("/shows/"));
    EXPECT_EQ(s->GetDefaultSaveProjectFolder(), QStringLiteral("/shows/"));
    s->SetDefaultProjectFolder(QString());
    EXPECT_EQ(s->GetDefaultSaveProjectFolder(), s->GetFolder(18));
}

TEST_F(MainSessionTest, BlankProjectTakesTheUsersDefaults)
{
    const QString music = Touch(QStringLiteral("program/Music/Background.mp3"));
    ScriptedMessages messages;
    auto s = MakeSession();
    s->Project().TransitionDuration = 4;
    s->Project().Transitions = QStringLiteral("11");
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(VtlRegistryKey, true));
        reg.WriteString(QStringLiteral("DefaultTransitionDuration"), QStringLiteral("7"));
        reg.WriteString(QStringLiteral("DefaultFrameCaptionType"), QStringLiteral("2"));
    }
    s->MusicList().clear();
    s->ResetProjectToBlank(path(QStringLiteral("new.vtl")), false, QStringLiteral("New"));
    EXPECT_EQ(s->Project().TransitionDuration, 4) << "no transition selection stored: the duration stays";
    EXPECT_EQ(s->Project().FrameCaptions.CaptionType, 2);
    EXPECT_EQ(s->MusicList(), QStringList{music});
    EXPECT_EQ(s->Project().BackgroundMusicLength, 8);
    EXPECT_EQ(s->Project().Title, QStringLiteral("New"));
    EXPECT_EQ(s->ProjectFileName(), path(QStringLiteral("new.vtl")));

    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(VtlRegistryKey, true));
        reg.WriteString(QStringLiteral("DefaultTransitionSelection"), QStringLiteral("101"));
        reg.WriteString(QStringLiteral("WordTransitionText"), QString());
    }
    Touch(QStringLiteral("taken.vtl"));
    s->SetProjectHasChanged(false);
    ScriptedMessages answers({mrNo});
    s->ResetProjectToBlank(path(QStringLiteral("taken.vtl")), true, QStringLiteral("Other"));
    EXPECT_EQ(s->Project().Transitions, QStringLiteral("101"));
    EXPECT_EQ(s->Project().TransitionDuration, 7);
    EXPECT_EQ(s->Project().WordTransitionText, QStringLiteral("\":)\""));
    EXPECT_NE(s->ProjectFileName(), path(QStringLiteral("taken.vtl"))) << "made unique";
}

TEST_F(MainSessionTest, MessagesTheSessionDoesNotHandleGoToTheView)
{
    auto s = MakeSession();
    s->PostMessage(TMainMessage::PanZoom);
    s->PostMessage(TMainMessage::LockedToCenter, 1);
    s->PostMessage(TMainMessage::Empty);
    QCoreApplication::sendPostedEvents(s.get());
    EXPECT_EQ(View.Messages, (QList<TMainMessage>{TMainMessage::PanZoom, TMainMessage::LockedToCenter}));
}

TEST_F(MainSessionTest, CurrentFrameAccessors)
{
    auto s = MakeSession();
    EXPECT_FALSE(s->GoToFrame(3));
    for (int i = 0; i < 4; ++i)
        s->AppendFrame(QStringLiteral("/p/%1.jpg").arg(i));
    EXPECT_TRUE(s->GoToFrame(9)) << "clamped";
    EXPECT_EQ(s->GetCurrentFrameIndex(), 3);
    EXPECT_FALSE(s->GoToFrame(1));
    QString file;
    EXPECT_TRUE(s->GetCurrentFrameFile(file));
    EXPECT_EQ(file, QStringLiteral("/p/1.jpg"));
    EXPECT_TRUE(s->checkifhasitems(true));
    s->StorePosition();
    s->GoToFrame(0);
    s->FrameList().Delete(3);
    s->readposition();
    EXPECT_EQ(s->GetCurrentFrameIndex(), 1);
    s->State().FFullScreen = true;
    s->SelectFrame(2);
    EXPECT_EQ(s->GetCurrentFrameIndex(), 2);
    EXPECT_EQ(s->FindFrameByText(QStringLiteral("2.JP")), 2);
    EXPECT_EQ(s->FindFrameByText(QStringLiteral(" 1 ")), 1);
    EXPECT_EQ(s->FindFrameByText(QStringLiteral("7")), -1);
    EXPECT_EQ(s->FindFrameByText(QStringLiteral("1234567")), -1);
}

} // namespace
} // namespace vtl::test
