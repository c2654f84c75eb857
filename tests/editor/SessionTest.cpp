// The session's start-up path, idle chain, closing, progress, folders, tips and new projects.
#include "RecordingLauncher.h"
#include "SessionTestSupport.h"

#include "editor/MainTools.h"

#include "platform/IniFiles.h"
#include "platform/Registry.h"
#include "platform/SysUtils.h"
#include "render/MotionEffectGlobals.h"
#include "utility/FileRoutine.h"

#include <QDir>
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
        // The handler and the session end with this method, so a test that opens the project gets
        // it from the saved file and not from a session still alive.
        ScriptedMessages messages;
        auto s = MakeSession();
        s->Files().AppendFrame(Touch(QStringLiteral("pics/a.jpg")));
        s->Files().AppendFrame(Touch(QStringLiteral("pics/b.jpg")));
        s->Project().DefaultDelay = 9;
        // The project has no file name yet, so saving asks for one, and this is the answer the
        // dialog gives.
        Dialogs.SaveAnswer = path(name);
        // EXPECT is used because the ASSERT macros return without a value and can't stand in a
        // method that returns a string.
        EXPECT_TRUE(s->Files().SaveProject(true, false));
        // The save above went through the dialog. The count is set back so that a test sees only
        // the save dialogs it causes itself.
        Dialogs.SaveDialogs = 0;
        return path(name);
    }
    // Idle ticks with the posted messages handled after each, until done or n ticks.
    void Idle(TMainSession &s, int n, const std::function<bool()> &done = {})
    {
        // The condition is tested before each tick, so nothing runs if it already holds. An empty
        // function means that all n ticks run, and n bounds the wait when the condition never
        // comes true.
        for (int i = 0; i < n && !(done && done()); ++i) {
            s.StartUp().AppIdle();
            // Only the events posted to this session are delivered, and no event loop is needed.
            // What one tick posts is thus handled before the next tick starts.
            QCoreApplication::sendPostedEvents(&s);
        }
    }
};

TEST_F(MainSessionTest, StartWithAProjectReachesTheFirstIdleAndClosingWritesTheSettings)
{
    const QString project = MakeProject();
    ScriptedMessages messages;
    auto s = MakeSession({project});
    // A session counts as setting up from its construction, not from the call of Setup, and stops
    // doing so when Setup returns.
    EXPECT_TRUE(s->StartUp().IsSettingUp());
    s->StartUp().Setup();
    EXPECT_FALSE(s->StartUp().IsSettingUp());
    // Setup loads the project but leaves the grid suspended; releasing it is the task of the first
    // idle tick.
    EXPECT_TRUE(s->StartUp().IsGridSuspended());
    EXPECT_EQ(s->Files().ProjectFileName(), project);
    EXPECT_EQ(s->GetFrameCount(), 2);
    EXPECT_TRUE(s->StartUp().IsStartupFileHandled());
    // A project named on the command line takes the place of the start-up dialog, so none may be
    // left waiting for the idle ticks.
    EXPECT_FALSE(s->StartUp().IsStartUpDialogPending());

    s->StartUp().AppIdle();
    EXPECT_EQ(View.GridReleases, 1) << "the first tick releases the grid";
    EXPECT_FALSE(s->StartUp().IsGridSuspended());
    // The later ticks bring the details, the frame and the update check. The grid must not be
    // released a second time, so its count stays at 1.
    Idle(*s, 5);
    EXPECT_EQ(View.GridReleases, 1);
    EXPECT_GE(View.DetailsShown, 1);
    EXPECT_EQ(View.Details.FileCountText, QStringLiteral("2"));
    // The panel shows whole seconds. Adding 0.5 before the cut to int rounds to the nearest one,
    // so 18.6 would show as 19.
    EXPECT_EQ(View.Details.LengthSeconds, static_cast<int>(s->StartTimes().GetSlideshowLength(true) + 0.5));
    // Two pictures of 9 s make 18 s, taken as a lower bound because other parts of the slideshow
    // may add to the length.
    EXPECT_GE(View.Details.LengthSeconds, 18);
    EXPECT_EQ(View.FramesShown, 1);
    EXPECT_EQ(Dialogs.UpdateChecks, 1);
    EXPECT_EQ(Dialogs.StartUpDialogs, 0);
    EXPECT_EQ(View.Caption, QStringLiteral("DVD Vantelo - My Slideshow (demo.vtl)"));

    s->Settings().FDefaultMusicFolder = path(QStringLiteral("music/"));
    EXPECT_TRUE(s->StartUp().FormCloseQuery());
    EXPECT_TRUE(s->StartUp().IsClosing());
    // Nothing was changed since loading, so closing must not bring the save question. The texts
    // are printed if it does.
    EXPECT_TRUE(messages.Texts.isEmpty()) << messages.Texts.join(QLatin1Char('|')).toStdString();
    // The store is read from its file with a reader of its own, which shows that the close query
    // has already written the settings to disk.
    TMemIniFile store(TRegistry::StoreFileName());
    EXPECT_EQ(store.ReadString(VtlRegistryKey, QStringLiteral("LastProject"), {}), project);
    EXPECT_EQ(store.ReadString(VtlRegistryKey + QStringLiteral("\\MRUList"), QStringLiteral("MRU1"), {}),
              project);

    // A second close does nothing more.
    s->StartUp().FormClose();
}

TEST_F(MainSessionTest, AutoModeBurnsOnceAtTheFirstIdleAndClosesWithoutAsking)
{
    const QString project = MakeProject();
    ScriptedMessages messages;
    auto s = MakeSession({project, QStringLiteral("/AUTO")});
    s->StartUp().Setup();
    // Setup only notes the burn. It has to wait for an idle tick, when the session is completely
    // set up.
    EXPECT_TRUE(s->StartUp().IsAutoBurnPending());
    s->Files().SetProjectHasChanged(true); // an unsaved change would normally bring the save question
    // The run stops as soon as the view is asked to close. The limit of ten ticks lets the test
    // fail instead of hang if that never happens.
    Idle(*s, 10, [this] { return View.Closes > 0; });
    EXPECT_EQ(Burn.Runs, 1);
    EXPECT_EQ(Burn.ProjectAtRun, project);
    EXPECT_EQ(View.Closes, 1);
    // The change set above is still unsaved, yet the query agrees to close, and the check on the
    // messages at the end shows that no question was asked.
    EXPECT_TRUE(s->StartUp().FormCloseQuery());
    // More ticks after the close show that the pending burn was used up and doesn't start again.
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
        // Compared only when the project opens. A value that is not a number gives 5, not the
        // stored 9, and counts as a change to save, just as 3 does. Giving 9 equals the stored
        // time and leaves the project unchanged.
        int Delay;
        // The dialog is due whenever no project was opened, including the case where /SAFE as the
        // fourth parameter keeps the given project closed.
        bool StartUpDialog;
        int TitlePageMessages;
        bool Changed; // the opened project holds a change to save
    };
    // The project was saved with a default display time of 9 s.
    const Case cases[] = {
        {"delay not a number", {project, "x", "/DELAY:abc"}, true, 5, false, 0, true},
        {"delay", {project, "x", "/DELAY:3"}, true, 3, false, 0, true},
        {"delay as stored", {project, "x", "/DELAY:9"}, true, 9, false, 0, false},
        {"no delay", {project}, true, 9, false, 0, false},
        {"safe as parameter 4", {project, "x", "y", "/SAFE"}, false, 0, true, 0, false},
        {"title page", {path("page.kvg")}, false, 0, true, 1, false},
        {"debug", {"/DEBUG"}, false, 0, true, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        // A fresh view clears the counters and also drops the callback of the round before, which
        // refers to a session and a variable that no longer exist. This has to come before the new
        // session is made.
        View = RecordingView();
        Dialogs.StartUpDialogs = 0;
        ScriptedMessages messages;
        auto s = MakeSession(c.Parameters);
        // No display time is negative, so the check on an opened project also fails if the
        // settings were never displayed.
        int shownDelay = -1;
        // The time is read at the moment the panel is filled. A delay from the command line that
        // was applied only afterwards would leave the old value here.
        View.OnSettingsDisplay = [&] { shownDelay = s->Project().DefaultDelay; };
        s->StartUp().Setup();
        EXPECT_EQ(!s->Files().ProjectFileName().isEmpty(), c.Opened);
        if (c.Opened) {
            EXPECT_EQ(s->Project().DefaultDelay, c.Delay);
            EXPECT_EQ(shownDelay, c.Delay) << "the settings panel shows the time in force";
            EXPECT_EQ(s->Files().ProjectChanged(), c.Changed);
        }
        EXPECT_EQ(s->StartUp().IsStartUpDialogPending(), c.StartUpDialog);
        EXPECT_EQ(messages.Count(QStringLiteral("title page (*.kvg)")), c.TitlePageMessages);
        // Setup only marks the start-up dialog as pending; it is shown from the idle ticks, once,
        // however many of them follow.
        Idle(*s, 6);
        EXPECT_EQ(Dialogs.StartUpDialogs, c.StartUpDialog ? 1 : 0);
        EXPECT_TRUE(s->StartUp().IsStartupFileHandled());
    }
}

TEST_F(MainSessionTest, LastProjectOpensWhenTheStartUpDialogIsOff)
{
    const QString project = MakeProject();
    {
        // The values are stored after MakeProject and before the new session is built, so that
        // session starts with them.
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(VtlRegistryKey, true));
        reg.WriteString(QStringLiteral("LastProject"), project);
        reg.WriteString(QStringLiteral("DisplayStartUpDialog"), QStringLiteral("False"));
    }
    ScriptedMessages messages;
    // The only parameter is a switch, so the command line names no project and the one stored as
    // LastProject is opened.
    auto s = MakeSession({QStringLiteral("/NOSPLASH")});
    s->StartUp().Setup();
    EXPECT_EQ(s->Files().ProjectFileName(), project);
    EXPECT_FALSE(s->StartUp().IsStartUpDialogPending());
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
    // Nothing is shown for a maximum of 1 or less, nor for a position past the maximum, such as 11
    // of 10. The last case does show something: 1 of 200 is 0.5 percent, which appears as 0 with
    // one call of the gauge.
    const Case cases[] = {{0, 0, -1},  {-5, 0, -1}, {1, 0, -1}, {10, 11, -1},
                          {10, 5, 50}, {3, 3, 100}, {200, 1, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Maximum);
        View.GaugeCalls = 0;
        // The value -1 stands for an untouched gauge, because 0 is a percentage that can really be
        // shown.
        View.GaugePercent = -1;
        s->Progress().ShowProgress(c.Position, c.Maximum, false, 0, QStringLiteral("m"), QStringLiteral("c"));
        EXPECT_EQ(View.GaugeCalls, c.Percent < 0 ? 0 : 1);
        EXPECT_EQ(View.GaugePercent, c.Percent);
    }
    EXPECT_EQ(View.DialogCalls, 0) << "the dialog needs the setting and the caller's leave";

    s->Settings().FShowDlgProgress = true;
    EXPECT_TRUE(s->Progress().ShowCancellableProgress(1, 4, 1005, QStringLiteral("Copying a.jpg"),
                                                      QStringLiteral("Copying")));
    EXPECT_EQ(View.DialogCalls, 1);
    EXPECT_TRUE(View.LastProgress.Cancellable);
    EXPECT_EQ(View.LastProgress.Animation, 1005);
    // Cancelling takes effect at the next progress call, whose false result tells the copying code
    // to stop. Code that ignores the result would carry on.
    s->Progress().CancelProgress();
    EXPECT_FALSE(s->Progress().ShowCancellableProgress(2, 4, 1005, QStringLiteral("Copying b.jpg"),
                                                       QStringLiteral("Copying")));
    s->Progress().HideProgress();
    EXPECT_EQ(View.DialogHides, 1);
    EXPECT_FALSE(View.GaugeVisible);
    // A new dialog starts uncancelled.
    EXPECT_TRUE(s->Progress().ShowCancellableProgress(1, 4, 1005, QStringLiteral("again"),
                                                      QStringLiteral("Copying")));
}

TEST_F(MainSessionTest, StartUpAsksWhatTheSettingsLeaveOpen)
{
    // Date gives the day as a number whose whole part counts days, so subtracting 200 means 200
    // days ago, which is more than six months.
    const int today = static_cast<int>(Date());
    for (const int answer : {mrYes, mrNo}) {
        SCOPED_TRACE(answer);
        {
            TRegistry reg;
            ASSERT_TRUE(reg.OpenKey(VtlRegistryKey, true));
            reg.WriteString(QStringLiteral("MCLDebugLogging"), QStringLiteral("True"));
            reg.WriteString(QStringLiteral("AdvancedDebugLogging"), QStringLiteral("True"));
            reg.WriteString(QStringLiteral("LastSiteVisit"), QString::number(today - 200));
        }
        // While this object lives, the addresses to open are recorded, so the test can compare
        // them. A new one in each round starts with an empty list.
        const RecordingLauncher launcher;
        auto s = MakeSession();
        // Each question comes with the splash screen out of the way.
        QStringList texts;
        QList<int> splashHides;
        const TScopedMessageHandler handler([&](const TMessageRequest &request) {
            texts << request.Text;
            // The number of hides is noted as each question arrives. One more before the first and
            // two more before the second prove that the splash screen went away ahead of the
            // question, not after it.
            splashHides << Dialogs.SplashHides;
            return answer;
        });
        const int hidesBefore = Dialogs.SplashHides;
        s->StartUp().Setup();
        // The next checks index both texts, so the test has to stop here if there are fewer.
        ASSERT_EQ(texts.size(), 2);
        EXPECT_TRUE(texts[0].startsWith(QStringLiteral("Debug logging is enabled.")));
        EXPECT_TRUE(texts[1].startsWith(
            QStringLiteral("You have not visited the Morvik web site for over 6 months.")));
        EXPECT_EQ(splashHides, (QList<int>{hidesBefore + 1, hidesBefore + 2}));
        // Yes keeps both kinds of logging and No turns both off, so one answer decides for the two
        // settings together.
        EXPECT_EQ(AppSettings().LoggingSettings.MCLDebugLogging, answer == mrYes);
        EXPECT_EQ(AppSettings().LoggingSettings.AdvancedDebugLogging, answer == mrYes);
        EXPECT_FALSE(s->Settings().Questions().KeepDebugLogging);
        EXPECT_FALSE(s->Settings().Questions().VisitMakerSite);
        // Yes to the web site opens the maker's home page in the browser.
        EXPECT_EQ(launcher.Opened,
                  answer == mrYes ? QList<QUrl>{QUrl(WebPageAddress(TWebPage::Site))} : QList<QUrl>{});
        // The logging settings are shared by all sessions, and after Yes they are still on. They
        // are turned off so that the next round and later tests start without logging.
        DisableDebugLogging(AppSettings().LoggingSettings);
    }
}

// The program builds its session with nothing installed before: the session itself answers what the
// model asks of the layers above it.
TEST_F(MainSessionTest, ASessionStartedWithoutTheWizardHasTransitionsAndKnowsImages)
{
    // The services are emptied to match a program start, and the former ones are kept for the end
    // of the test. Any answer the model gets in between has to come from the session.
    const TVtlModelServices before = SetModelServices({});
    ScriptedMessages messages;
    {
        auto s = MakeSession();
        s->StartUp().Setup();
        // A project made without the wizard: the effect tables' default transitions.
        const QString transitions = GetAllowedTransitions(QString());
        // An empty list would let the comparisons below succeed without proving that a project has
        // any transitions.
        ASSERT_FALSE(transitions.isEmpty());
        EXPECT_EQ(s->Project().Transitions, transitions);
        s->Files().ResetProjectToBlank(QString(), false, QStringLiteral("Trip"));
        EXPECT_EQ(s->Project().Transitions, transitions);

        struct Case
        {
            const char *File;
            bool Image;
        };
        // The extension decides, in upper or lower case, and the files need not exist. Videos,
        // music and .kvg pages are no images.
        for (const Case &c :
             {Case{"/pics/a.jpg", true}, Case{"/pics/B.JPEG", true}, Case{"/pics/c.png", true},
              Case{"/pics/scan.tif", true}, Case{"/pics/clip.mp4", false}, Case{"/pics/song.mp3", false},
              Case{"/pics/page.kvg", false}})
            EXPECT_EQ(IsImageFile(QString::fromUtf8(c.File)), c.Image) << c.File;
    }
    SetModelServices(before);
}

// A new version of the program sweeps the work files of the last one from the temporary folder the
// settings name, where they are written, and from its private one; files of other names stay.
TEST_F(MainSessionTest, ANewVersionDeletesTheWorkFilesOfTheLastOne)
{
    const QString stored = path(QStringLiteral("usertemp/"));
    ASSERT_TRUE(QDir().mkpath(stored));
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(VtlRegistryKey, true));
        // The stored version differs from that of the running program, which is what sets off the
        // sweep during Setup.
        reg.WriteString(QStringLiteral("Version"), QStringLiteral("0.0.1"));
        reg.WriteString(QStringLiteral("TemporaryFolder"), stored);
    }
    struct Case
    {
        QString File;
        bool Swept;
    };
    // This is the program's private temporary folder, the second place to sweep besides the one
    // stored in the settings.
    const QString own = IncludeTrailingSlash(GetTempFolder());
    const QList<Case> cases = {{own + QStringLiteral("_kv_undo_7.tmp"), true},
                               {own + QStringLiteral("notes.txt"), false},
                               {stored + QStringLiteral("_kv_test.tmp"), true},
                               {stored + QStringLiteral("~kvt1.tmp"), true},
                               {stored + QStringLiteral("holiday.jpg"), false}};
    for (const Case &c : cases) {
        QFile f(c.File);
        // Each file must really exist before Setup, since a swept file that was never created
        // would pass the check below.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << c.File.toStdString();
    }
    ScriptedMessages messages;
    auto s = MakeSession();
    s->StartUp().Setup();
    for (const Case &c : cases)
        EXPECT_EQ(QFileInfo::exists(c.File), !c.Swept) << c.File.toStdString();
    // This file is meant to survive the sweep and lies in the program's own folder, so the test
    // has to clear it away itself.
    QFile::remove(own + QStringLiteral("notes.txt"));
}

TEST_F(MainSessionTest, FolderMap)
{
    auto s = MakeSession();
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    EXPECT_EQ(s->Folders().GetFolder(TFolderKind::Cache), cache + QStringLiteral("/vantelo/"));
    EXPECT_EQ(s->Folders().GetFolder(TFolderKind::AppData), data + QStringLiteral("/vantelo/"));
    EXPECT_TRUE(QFileInfo(s->Folders().GetFolder(TFolderKind::AppData)).isDir());
    EXPECT_EQ(s->Folders().GetFolder(TFolderKind::Temp), GetTempFolder());
    EXPECT_EQ(s->Folders().GetFolder(TFolderKind::ClipArt), path(QStringLiteral("program/ClipArt/")));
    EXPECT_EQ(s->Folders().GetFolder(TFolderKind::Templates), path(QStringLiteral("program/Templates/")));
    EXPECT_EQ(s->Folders().GetFolder(TFolderKind::Frames), path(QStringLiteral("program/Frames/")));
    // A value outside the enumeration gives an empty path instead of some default folder.
    EXPECT_TRUE(s->Folders().GetFolder(static_cast<TFolderKind>(99)).isEmpty());
    // Callers append file names directly to these paths, as this test does, so the slash at the
    // end is part of the contract. The loop also asks for the videos folder, which fixes its value
    // for the checks further down.
    for (const TFolderKind kind :
         {TFolderKind::Cache, TFolderKind::AppData, TFolderKind::Current, TFolderKind::Temp,
          TFolderKind::Documents, TFolderKind::Pictures, TFolderKind::Projects, TFolderKind::Videos})
        EXPECT_TRUE(s->Folders().GetFolder(kind).endsWith(QLatin1Char('/'))) << static_cast<int>(kind);

    QString docs = GetMyDocumentsFolder();
    // Without a documents folder the program uses Vantelo_Files in the home folder, and the
    // expected path has to follow the same choice.
    docs = docs.isEmpty() ? QDir::homePath() + QStringLiteral("/Vantelo_Files/") : IncludeTrailingSlash(docs);
    EXPECT_EQ(s->Folders().GetFolder(TFolderKind::Projects), docs + QStringLiteral("DVD Vantelo Projects/"));
    EXPECT_TRUE(QFileInfo(s->Folders().GetFolder(TFolderKind::Projects)).isDir());
    EXPECT_EQ(IncludeTrailingSlash(GetDefaultSlideshowFolder()),
              s->Folders().GetFolder(TFolderKind::Projects))
        << "new projects' work folders lie there";
    ASSERT_TRUE(QDir().mkpath(docs + QStringLiteral("Vantelo")));
    // A folder named Vantelo takes precedence as soon as it exists. The projects folder is looked
    // up at each call, so the same session changes its answer.
    EXPECT_EQ(s->Folders().GetFolder(TFolderKind::Projects), docs + QStringLiteral("Vantelo/"));
    // The videos folder is worked out once per run.
    EXPECT_EQ(s->Folders().GetFolder(TFolderKind::Videos),
              docs + QStringLiteral("DVD Vantelo Projects/Videos/"));
    // A new session works the videos folder out afresh and so finds it below Vantelo, while the
    // older one still holds its first answer.
    EXPECT_EQ(MakeSession()->Folders().GetFolder(TFolderKind::Videos),
              docs + QStringLiteral("Vantelo/Videos/"));
    // The folder lies among the user's documents and would change the projects folder for later
    // tests if it stayed.
    QDir(docs + QStringLiteral("Vantelo")).removeRecursively();
    AppSettings().VideoFilesFolder = path(QStringLiteral("videos"));
    // A folder named in the settings goes before the one already worked out, even in the same
    // session, and gets its slash added.
    EXPECT_EQ(s->Folders().GetFolder(TFolderKind::Videos), path(QStringLiteral("videos/")));
}

TEST_F(MainSessionTest, DefaultFilesOfTheProgramFolder)
{
    auto s = MakeSession();
    EXPECT_TRUE(s->Folders().GetDefaultBackgroundMusicFile().isEmpty());
    // The argument says how to treat a silence file that isn't there: false gives an empty path,
    // true throws an exception with a text for the user.
    EXPECT_TRUE(s->Folders().GetSilenceFile(false).isEmpty());
    try {
        (void)s->Folders().GetSilenceFile(true);
        ADD_FAILURE() << "no exception";
    } catch (const Exception &e) {
        EXPECT_TRUE(e.Message().startsWith(
            QStringLiteral("The following file could not be found.  Please reinstall DVD Vantelo:\r\n\r\n")));
    }
    const QString music = Touch(QStringLiteral("program/Music/Background.mp3"));
    Touch(QStringLiteral("program/Music/Silence.mp3"));
    // The session from above finds the new files, so a failed search is not remembered.
    EXPECT_EQ(s->Folders().GetDefaultBackgroundMusicFile(), music);
    EXPECT_EQ(s->Folders().GetSilenceFile(true), path(QStringLiteral("program/Music/Silence.mp3")));
    // A new session starts with the default music.
    auto fresh = MakeSession();
    EXPECT_EQ(fresh->MusicList(), QStringList{music});
}

TEST_F(MainSessionTest, TemplatesAndPresentationFrameSize)
{
    auto s = MakeSession();
    EXPECT_EQ(s->Folders().GetTitlePageTemplates(), QStringList{QStringLiteral("None")});
    Touch(QStringLiteral("program/Templates/Plain (Black).kvg"));
    Touch(QStringLiteral("program/Templates/notes.txt"));
    // "None" comes first and is there even with no templates at all. Only .kvg files are listed,
    // by name without the extension, so notes.txt is left out.
    EXPECT_EQ(s->Folders().GetTitlePageTemplates(),
              (QStringList{QStringLiteral("None"), QStringLiteral("Plain (Black)")}));

    TScreenFacts screen;
    screen.PrimaryGeometry = QRect(0, 0, 1280, 1024);
    // A width of 50 is too small to use, and then the whole size is replaced by that of the
    // screen. The height of 600 is not kept, although the last case accepts it together with a
    // width of 800.
    s->Settings().PowerPointFrameCreationSize = TPoint{50, 600};
    EXPECT_EQ(s->Folders().GetPowerPointFrameSize(screen), QSize(1280, 1024));
    EXPECT_EQ(s->Folders().GetPowerPointFrameSize(CurrentScreenFacts()),
              QGuiApplication::primaryScreen()->size());
    s->Settings().PowerPointFrameCreationSize = TPoint{800, 600};
    EXPECT_EQ(s->Folders().GetPowerPointFrameSize(screen), QSize(800, 600));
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
    // The same number again in one run is not shown, although the user chose to keep the tip. That
    // is why 11 appears once in the list below.
    s->ShowUsageTip(11, QStringLiteral("text"), QStringLiteral("Locked to Center"));
    tips.KeepShowing = false;
    s->ShowUsageTip(22, QStringLiteral("text"), QStringLiteral("Burn Single Video to Disc"));
    EXPECT_EQ(tips.Shown, (QList<int>{11, 22}));
    // The answer not to show a tip again is stored in the settings under its number, so it
    // outlasts the record of the tips shown in this run.
    EXPECT_FALSE(s->Settings().TipEnabled[22]);
    s->SetUsageTipsDisabled(true);
    s->ShowUsageTip(5, QStringLiteral("text"), QStringLiteral("x"));
    // Tip 5 is swallowed while the tips are disabled. Turning them off and on again also forgets
    // which ones were shown, so tip 11 comes up a second time.
    s->SetUsageTipsDisabled(false);
    s->ShowUsageTip(11, QStringLiteral("text"), QStringLiteral("Locked to Center"));
    EXPECT_EQ(tips.Shown, (QList<int>{11, 22, 11}));
    // Tip 22 is still accepted above, but 23 lies outside the range and must be ignored without
    // touching the settings.
    s->ShowUsageTip(23, QStringLiteral("out of range"), QString());
    EXPECT_EQ(tips.Shown.size(), 3);
}

TEST_F(MainSessionTest, ChangeTrackingAndTitle)
{
    auto s = MakeSession();
    s->State().FLoadingFrameControls = true;
    s->Files().SetProjectHasChanged(true);
    EXPECT_FALSE(s->Files().ProjectChanged()) << "changes while the frame controls are filled do not count";
    s->State().FLoadingFrameControls = false;
    // A length text from before the change would be out of date. Marking the project as changed
    // has to clear it and ask for an update of the details.
    s->Details().SetStretchedLengthText(QStringLiteral("3 min, 0 sec"));
    s->Files().SetProjectHasChanged(true);
    EXPECT_TRUE(s->Files().ProjectChanged());
    EXPECT_TRUE(s->StartUp().IsDetailsUpdatePending());
    EXPECT_TRUE(s->Details().StretchedLengthText().isEmpty());

    s->Project().Title.clear();
    // The title is looked for in three steps: the project's own title, then the file name without
    // folder and extension, and at last this fixed text.
    EXPECT_EQ(s->Files().GetSlideshowTitle(), QStringLiteral("My Slideshow"));
    s->Files().SetProjectFileName(QStringLiteral("/shows/Trip.vtl"));
    EXPECT_EQ(s->Files().GetSlideshowTitle(), QStringLiteral("Trip"));
    s->Files().SetSlideshowTitle(QStringLiteral("Holiday"));
    EXPECT_EQ(s->Files().GetSlideshowTitle(), QStringLiteral("Holiday"));

    s->Files().SetDefaultProjectFolder(QStringLiteral("/shows/"));
    EXPECT_EQ(s->Files().GetDefaultLoadProjectFolder(), QStringLiteral("/shows/"));
    EXPECT_EQ(s->Files().GetDefaultSaveProjectFolder(), QStringLiteral("/shows/"));
    // An empty folder takes the user's choice back, and saving falls back to the general projects
    // folder.
    s->Files().SetDefaultProjectFolder(QString());
    EXPECT_EQ(s->Files().GetDefaultSaveProjectFolder(), s->Folders().GetFolder(TFolderKind::Projects));
}

TEST_F(MainSessionTest, BlankProjectTakesTheUsersDefaults)
{
    const QString music = Touch(QStringLiteral("program/Music/Background.mp3"));
    ScriptedMessages messages;
    auto s = MakeSession();
    // These two values stand for a project used before. They differ from the stored defaults, so
    // the checks can tell a kept value from one that was read.
    s->Project().TransitionDuration = 4;
    s->Project().Transitions = QStringLiteral("11");
    // The project before had music replace its videos' sound.
    s->Project().UseVideoSoundTrack = false;
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(VtlRegistryKey, true));
        reg.WriteString(QStringLiteral("DefaultTransitionDuration"), QStringLiteral("7"));
        reg.WriteString(QStringLiteral("DefaultFrameCaptionType"), QStringLiteral("2"));
    }
    // The list is emptied so that the music found afterwards can only come from the reset.
    s->MusicList().clear();
    s->Files().ResetProjectToBlank(path(QStringLiteral("new.vtl")), false, QStringLiteral("New"));
    EXPECT_EQ(s->Project().TransitionDuration, 4) << "no transition selection stored: the duration stays";
    EXPECT_TRUE(s->Project().UseVideoSoundTrack) << "a new project plays its videos' sound";
    EXPECT_EQ(s->Project().FrameCaptions.CaptionType, 2);
    EXPECT_EQ(s->MusicList(), QStringList{music});
    EXPECT_EQ(s->Project().BackgroundMusicLength, 8);
    EXPECT_EQ(s->Project().Title, QStringLiteral("New"));
    EXPECT_EQ(s->Files().ProjectFileName(), path(QStringLiteral("new.vtl")));

    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(VtlRegistryKey, true));
        // With a transition selection stored, the default duration counts as well: the same 7 that
        // was ignored above now replaces the 4.
        reg.WriteString(QStringLiteral("DefaultTransitionSelection"), QStringLiteral("101"));
        reg.WriteString(QStringLiteral("WordTransitionText"), QString());
    }
    // A file of this name now exists on disk, so the reset, called this time with true as its
    // second argument, has to choose another name instead of taking over the existing project.
    Touch(QStringLiteral("taken.vtl"));
    s->Files().SetProjectHasChanged(false);
    ScriptedMessages answers({mrNo});
    s->Files().ResetProjectToBlank(path(QStringLiteral("taken.vtl")), true, QStringLiteral("Other"));
    EXPECT_EQ(s->Project().Transitions, QStringLiteral("101"));
    EXPECT_EQ(s->Project().TransitionDuration, 7);
    EXPECT_EQ(s->Project().WordTransitionText, QStringLiteral("\":)\""));
    EXPECT_NE(s->Files().ProjectFileName(), path(QStringLiteral("taken.vtl"))) << "made unique";
}

TEST_F(MainSessionTest, MessagesTheSessionDoesNotHandleGoToTheView)
{
    auto s = MakeSession();
    s->StartUp().PostMessage(TMainMessage::PanZoom);
    s->StartUp().PostMessage(TMainMessage::LockedToCenter, 1);
    s->StartUp().PostMessage(TMainMessage::Empty);
    // Posting only queues a message. Without this delivery the view would still have received
    // nothing.
    QCoreApplication::sendPostedEvents(s.get());
    // The two unhandled messages arrive in the order of posting, and Empty is not passed on.
    EXPECT_EQ(View.Messages, (QList<TMainMessage>{TMainMessage::PanZoom, TMainMessage::LockedToCenter}));
}

TEST_F(MainSessionTest, CurrentFrameAccessors)
{
    auto s = MakeSession();
    // With no frames there is nothing to go to, whatever the number.
    EXPECT_FALSE(s->GoToFrame(3));
    for (int i = 0; i < 4; ++i)
        s->Files().AppendFrame(QStringLiteral("/p/%1.jpg").arg(i));
    EXPECT_TRUE(s->GoToFrame(9)) << "clamped";
    EXPECT_EQ(s->GetCurrentFrameIndex(), 3);
    // The result doesn't say whether the move worked: it is false here, yet frame 1 is current
    // afterwards, as the file name read below shows.
    EXPECT_FALSE(s->GoToFrame(1));
    QString file;
    EXPECT_TRUE(s->GetCurrentFrameFile(file));
    EXPECT_EQ(file, QStringLiteral("/p/1.jpg"));
    EXPECT_TRUE(s->checkifhasitems(true));
    s->StorePosition();
    s->GoToFrame(0);
    // The last frame is deleted between storing and reading, which leaves three. The stored
    // position 1 still exists and is taken up again in place of the current 0.
    s->FrameList().Delete(3);
    s->readposition();
    EXPECT_EQ(s->GetCurrentFrameIndex(), 1);
    s->State().FFullScreen = true;
    s->SelectFrame(2);
    EXPECT_EQ(s->GetCurrentFrameIndex(), 2);
    // Text that is not a number is searched for inside the file names without regard to case, so
    // "2.JP" finds /p/2.jpg.
    EXPECT_EQ(s->FindFrameByText(QStringLiteral("2.JP")), 2);
    // Surrounding spaces are ignored and a valid number goes before the names: "1" means the first
    // frame, although 1.jpg is the second.
    EXPECT_EQ(s->FindFrameByText(QStringLiteral(" 1 ")), 0) << "frame 1, the first";
    EXPECT_EQ(s->FindFrameByText(QStringLiteral("7")), -1);
    EXPECT_EQ(s->FindFrameByText(QStringLiteral("1234567")), -1);
}

TEST_F(MainSessionTest, AFrameNumberFoundByTextIsOneBased)
{
    auto s = MakeSession();
    // The names hold no digits, so a match can only come from reading the text as a frame number.
    for (const char *name : {"/p/a.jpg", "/p/b.jpg", "/p/c.jpg"})
        s->Files().AppendFrame(QString::fromLatin1(name));
    struct Case
    {
        const char *text;
        int index;
    };
    // The valid numbers run from 1 to the frame count, here 3, and the index is one less: " 3 "
    // gives 2. Zero, 4 and -2 lie outside and give -1; they are not clamped to the nearest frame
    // as GoToFrame does.
    for (const Case &c : {Case{"1", 0}, Case{" 3 ", 2}, Case{"0", -1}, Case{"4", -1}, Case{"-2", -1}})
        EXPECT_EQ(s->FindFrameByText(QString::fromLatin1(c.text)), c.index) << c.text;
}

} // namespace
} // namespace vtl::test
