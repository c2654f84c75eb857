// The paths into the burn wizard: modes and captions, the missing-music question, the single-video
// path, the auto-crop limit, and powering off after a job only once the project is on disk.
#include "PrivateBus.h"
#include "SessionTestSupport.h"

#include "editor/OutputWizards.h"
#include "editor/PowerOff.h"
#include "output/BurnDiskJob.h"
#include "output/BurnRequest.h"

#include <QDBusMessage>
#include <atomic>

namespace vtl::test {
namespace {

// Holds what one preparation call received. Either PrepareDialog variant appends a record with
// Shown false, and ShowModal later sets Shown on the newest one, so a wizard that was prepared but
// not run stays distinguishable from one that ran.
struct WizardRecord
{
    bool SingleVideo = false;
    TBurnWizardSetup Setup;
    bool Shown = false;
};

// Declared ahead because the two fakes need each other: the wizard keeps a reference to its host,
// and the host creates wizards. The wizard's method bodies follow the host class, where its
// members are known.
class FakeWizardHost;

// Keeps no results of its own. The dialog is handed over as a unique_ptr and may be gone by the
// time a test looks, so it writes everything into the host, which must outlive it.
class FakeWizard : public TBurnWizardDialog
{
public:
    explicit FakeWizard(FakeWizardHost &host)
        : FHost(host)
    {}
    bool PrepareDialog(const TBurnWizardSetup &setup) override;
    void PrepareDialog_SingleVideo(const TBurnWizardSetup &setup) override;
    int ShowModal() override;

private:
    FakeWizardHost &FHost;
};

class FakeWizardHost : public TOutputWizardHost
{
public:
    std::unique_ptr<TBurnWizardDialog> CreateBurnWizard() override
    {
        // Counts creation apart from preparation, so a check for 0 also catches a wizard that was
        // made and then dropped without a prepare call.
        ++Created;
        return std::make_unique<FakeWizard>(*this);
    }
    int GetWindowState() override { return WindowState; }
    // The name is passed in and out. Converted records it as it came in, before any replacement,
    // and the name is replaced even when ConvertSucceeds is false, so a caller has to go by the
    // return value and not by the changed name.
    bool ConvertVideoIfNeeded(QString &file) override
    {
        Converted << file;
        if (!ConvertTo.isEmpty())
            file = ConvertTo;
        return ConvertSucceeds;
    }
    void SetWindowState(int state) override
    {
        WindowState = state;
        // Counts only calls through this setter. ShowModal changes WindowState directly, so its
        // own change is not mistaken for a restore.
        ++StateRestores;
    }

    QList<WizardRecord> Wizards;
    int Created = 0;
    bool Ready = true;
    int Result = mrCancel;
    int WindowState = 0;
    // Negative leaves the state alone, which keeps 0 usable as a real state.
    int StateDuringRun = -1; // the wizard changes the window's state while it runs
    int StateRestores = 0;
    QStringList Converted;
    QString ConvertTo; // the converted copy's name; empty: no conversion needed
    bool ConvertSucceeds = true;
};

bool FakeWizard::PrepareDialog(const TBurnWizardSetup &setup)
{
    // The record is added even when Ready is false, which lets a test see that a refused wizard
    // was prepared but has Shown still false.
    FHost.Wizards << WizardRecord{false, setup, false};
    return FHost.Ready;
}

// Returns nothing, so Ready has no influence on the single-video path.
void FakeWizard::PrepareDialog_SingleVideo(const TBurnWizardSetup &setup)
{
    FHost.Wizards << WizardRecord{true, setup, false};
}

int FakeWizard::ShowModal()
{
    // Relies on one of the prepare calls having come first, since last() needs a non-empty list.
    FHost.Wizards.last().Shown = true;
    if (FHost.StateDuringRun >= 0)
        FHost.WindowState = FHost.StateDuringRun;
    return FHost.Result;
}

class CountingPower : public TComputerPower
{
public:
    // The call is counted before the outcome is decided, so a refused power-off also shows up in
    // Calls. The error text is written only on refusal.
    bool PowerOff(QString &error) override
    {
        ++Calls;
        if (!Succeed)
            error = QStringLiteral("refused");
        return Succeed;
    }
    int Calls = 0;
    bool Succeed = true;
};

// Answers every box with answer and ticks its check box when asked; keeps the texts and captions.
class CheckingMessages
{
public:
    // The handler captures this and writes to the lists for as long as it is installed. FScope is
    // therefore declared after them: members are built in declaration order and destroyed in
    // reverse, so the lists exist before the handler and outlast it.
    CheckingMessages(int answer, bool tick)
        : FScope([this, answer, tick](const TMessageRequest &request) {
            Texts << request.Text;
            Captions << request.Caption;
            // Both conditions matter: the state pointer may be null, and a box without a check
            // caption has nothing to tick, so its state is left as it was.
            if (request.CheckBoxState && !request.CheckCaption.isEmpty())
                *request.CheckBoxState = tick;
            return answer;
        })
    {}
    QStringList Texts;
    QStringList Captions;

private:
    TScopedMessageHandler FScope;
};

// Compared as a whole string by Texts.count(), so the wording must match exactly, including the
// two spaces after the full stop.
const QString NoMusicText =
    QStringLiteral("You have not specified any music.  Are you sure you want to continue?");

class OutputWizardsTest : public OneSessionTest
{
protected:
    // The base class goes first because the wizards are built from *session, which has to exist by
    // then. Only the project's name is set here; a test that saves under it makes the folder
    // itself.
    void SetUp() override
    {
        OneSessionTest::SetUp();
        wizards = std::make_unique<TOutputWizards>(*session, host, power);
        session->Files().SetProjectFileName(path(QStringLiteral("shows/Summer Trip.vtl")));
    }
    void TearDown() override
    {
        // Reverse order of SetUp: the wizards were built from *session and go before it, and both
        // go before the base class cleans up.
        wizards.reset();
        session.reset();
        OneSessionTest::TearDown();
    }
    // Frames by name (".mp4" ones are videos) and, unless empty, one music track.
    void Frames(const QStringList &names, bool music = true)
    {
        for (const QString &name : names)
            session->Files().AppendFrame(Touch(QStringLiteral("pics/") + name));
        if (music)
            session->MusicList() << Touch(QStringLiteral("music/song.mp3"));
        session->Details().UpdateSlideshowDetails();
    }

    FakeWizardHost host;
    CountingPower power;
    std::unique_ptr<TOutputWizards> wizards;
};

TEST_F(OutputWizardsTest, EachOutputGetsItsModeCaptionAndTheProject)
{
    Frames({QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("c.mp4")});
    session->ChapterList() << QStringLiteral("1");
    AppSettings().BurnDefaults.SlideshowOutputQuality = 2;
    const QString file = session->Files().ProjectFileName();
    struct Case
    {
        TSlideshowOutput Output;
        TBurnJobMode Mode;
        QString Caption;
    };
    const Case cases[] = {
        {TSlideshowOutput::Project, TBurnJobMode::Project, QStringLiteral("Burning project: ") + file},
        {TSlideshowOutput::EmailVideo, TBurnJobMode::EmailVideo,
         QStringLiteral("Create Email Video for ") + file},
        {TSlideshowOutput::YouTubeVideo, TBurnJobMode::YouTubeVideo,
         QStringLiteral("Create YouTube Video for ") + file},
        {TSlideshowOutput::PDF, TBurnJobMode::PDF, QStringLiteral("Create PDF File for ") + file},
    };
    // Answers yes so that an unexpected question would not stop the wizard; it would instead be
    // caught by the check at the end that Texts is empty.
    CheckingMessages messages(mrYes, false);
    for (const Case &c : cases) {
        // Emptied for each case, so the size of 1 below counts this run alone.
        host.Wizards.clear();
        wizards->BurnSlideshow(c.Output);
        // An ASSERT and not an EXPECT, because first() on an empty list is not allowed.
        ASSERT_EQ(host.Wizards.size(), 1) << int(c.Mode);
        const WizardRecord &w = host.Wizards.first();
        EXPECT_FALSE(w.SingleVideo);
        EXPECT_TRUE(w.Shown);
        EXPECT_EQ(w.Setup.Mode, c.Mode);
        EXPECT_EQ(w.Setup.Caption, c.Caption);
        EXPECT_EQ(w.Setup.Quality, 2);
        // The name comes from the project file without folder or extension: "shows/Summer
        // Trip.vtl" gives "Summer Trip".
        EXPECT_EQ(w.Setup.SlideshowName, QStringLiteral("Summer Trip"));
        EXPECT_EQ(w.Setup.Frames, session->FrameList().Items());
        EXPECT_EQ(w.Setup.Music, session->MusicList());
        EXPECT_EQ(w.Setup.Chapters, QStringList{QStringLiteral("1")});
        // Compared by address: the setup must point at the session's own records, not at a copy of
        // them.
        EXPECT_EQ(w.Setup.FrameRecords, &session->FrameRecords());
    }
    EXPECT_TRUE(messages.Texts.isEmpty()) << messages.Texts.join(u'|').toStdString();
    EXPECT_EQ(power.Calls, 0);
}

// The session's burn action (Burn Disk, the new-project wizard, the automatic run) is the disc path.
TEST_F(OutputWizardsTest, TheBurnActionIsTheDiscRoad)
{
    Frames({QStringLiteral("a.jpg")});
    // Called through the base class reference, as a caller that knows only TBurnAction would do
    // it.
    TBurnAction &action = *wizards;
    action.Execute(*session);
    ASSERT_EQ(host.Wizards.size(), 1);
    EXPECT_EQ(host.Wizards.first().Setup.Mode, TBurnJobMode::Project);
}

TEST_F(OutputWizardsTest, AutoCropIsLimitedTo90ForTheOutput)
{
    Frames({QStringLiteral("a.jpg"), QStringLiteral("b.jpg")});
    // Each pair is the percentage given and the one expected: 95 comes down to 90, while 90, 50
    // and 0 pass unchanged. Naming std::pair in the first entry fixes the type, so the rest can be
    // plain braces.
    for (const auto &[given, expected] : {std::pair{95, 90}, {90, 90}, {50, 50}, {0, 0}}) {
        host.Wizards.clear();
        session->Project().AutoCropPercent = given;
        wizards->BurnSlideshow(TSlideshowOutput::Project);
        ASSERT_EQ(host.Wizards.size(), 1);
        EXPECT_EQ(host.Wizards.first().Setup.Project.AutoCropPercent, expected) << given;
        // The limit is also written back to the session's project: after a burn with 95 the
        // project itself holds 90.
        EXPECT_EQ(session->Project().AutoCropPercent, expected) << given;
    }
}

// The question appears only when TipEnabled[5] is set and neither music nor a video soundtrack is
// in use. Ticking the box clears TipEnabled[5] whichever answer is given; answering no keeps the
// wizard from being shown.
TEST_F(OutputWizardsTest, MissingMusicQuestionFollowsWarning5)
{
    struct Case
    {
        const char *Name;
        bool Enabled;
        bool Soundtrack; // a video frame with its soundtrack in use
        int Answer;
        bool Tick;
        bool Asked;
        bool Shown;
        bool EnabledAfter;
    };
    const Case cases[] = {
        {"asked, yes", true, false, mrYes, false, true, true, true},
        {"asked, no", true, false, mrNo, false, true, false, true},
        {"asked, yes, box ticked", true, false, mrYes, true, true, true, false},
        {"asked, no, box ticked", true, false, mrNo, true, true, false, false},
        {"warning off", false, false, mrNo, false, false, true, false},
        {"video soundtrack in use", true, true, mrNo, false, false, true, true},
    };
    for (const Case &c : cases) {
        // Frames() only appends, so each case needs a fresh session, and the wizards must be
        // rebuilt because they were made from the previous one.
        session = MakeSession();
        wizards = std::make_unique<TOutputWizards>(*session, host, power);
        host.Wizards.clear();
        // The photo beside the clip matters: a lone video with its soundtrack in use would take
        // the single-video path and bypass the case meant here.
        Frames({QStringLiteral("a.jpg"), QStringLiteral("clip.mp4")}, false);
        session->Project().UseVideoSoundTrack = c.Soundtrack;
        session->Settings().TipEnabled[5] = c.Enabled;
        CheckingMessages messages(c.Answer, c.Tick);
        wizards->BurnSlideshow(TSlideshowOutput::Project);
        EXPECT_EQ(messages.Texts.count(NoMusicText), c.Asked ? 1 : 0) << c.Name;
        if (c.Asked) {
            // Texts and Captions are filled together, so an index into one fits the other. If the
            // question is absent, indexOf gives -1 and value() returns an empty string, which
            // fails the comparison without reading out of range.
            EXPECT_EQ(messages.Captions.value(messages.Texts.indexOf(NoMusicText)),
                      QStringLiteral("Slideshow Music"))
                << c.Name;
        }
        // No wizard at all and a wizard prepared but not run both count as not shown; testing
        // isEmpty() first keeps first() valid.
        EXPECT_EQ(!host.Wizards.isEmpty() && host.Wizards.first().Shown, c.Shown) << c.Name;
        EXPECT_EQ(session->Settings().TipEnabled[5], c.EnabledAfter) << c.Name;
    }
}

TEST_F(OutputWizardsTest, OneVideoWithItsSoundtrackTakesTheSingleVideoRoad)
{
    Frames({QStringLiteral("Holiday Clip.mp4")}, false);
    const QString video = session->GetFrameFilename(0);
    session->Project().UseVideoSoundTrack = true;
    AppSettings().BurnDefaults.SlideshowOutputQuality = 1;
    host.Result = mrOk;
    CheckingMessages messages(mrYes, false);
    wizards->BurnSlideshow(TSlideshowOutput::Project);
    ASSERT_EQ(host.Wizards.size(), 1);
    const WizardRecord &w = host.Wizards.first();
    EXPECT_TRUE(w.SingleVideo);
    EXPECT_TRUE(w.Shown);
    EXPECT_EQ(w.Setup.Mode, TBurnJobMode::SingleVideo);
    EXPECT_EQ(w.Setup.Caption, QStringLiteral("Burn single video: ") + video);
    EXPECT_EQ(w.Setup.SourceVideo, video);
    // On this path the name comes from the video file, not from the project, which is still called
    // "Summer Trip".
    EXPECT_EQ(w.Setup.SlideshowName, QStringLiteral("Holiday Clip"));
    EXPECT_EQ(w.Setup.Quality, 1);
    EXPECT_TRUE(messages.Texts.isEmpty());

    // Without the soundtrack, or with a second frame, the project path.
    for (bool soundtrack : {false, true}) {
        // The first pass has the lone video with its soundtrack off; the second turns it on but
        // appends b.jpg and a music track. Any missing-music question in the first pass is
        // answered yes by messages, so it cannot hold the wizard back.
        host.Wizards.clear();
        session->Project().UseVideoSoundTrack = soundtrack;
        if (soundtrack)
            Frames({QStringLiteral("b.jpg")});
        wizards->BurnSlideshow(TSlideshowOutput::Project);
        ASSERT_EQ(host.Wizards.size(), 1);
        EXPECT_FALSE(host.Wizards.first().SingleVideo) << soundtrack;
    }
}

TEST_F(OutputWizardsTest, NoFramesNoWizard)
{
    ScriptedMessages messages;
    wizards->BurnSlideshow(TSlideshowOutput::Project);
    wizards->BurnSlideshow(TSlideshowOutput::EmailVideo);
    // Creation is checked, not just display: with no frames the burn stops before a wizard is
    // made. Each of the two calls gives its own message, hence the count of 2 below.
    EXPECT_EQ(host.Created, 0);
    EXPECT_EQ(messages.Count(QStringLiteral("You have not selected any images.  Please click the \"Add "
                                            "Images\" button")),
              2);
    // An empty name does nothing on the single-video path.
    wizards->BurnSingleVideo(QString());
    EXPECT_EQ(host.Created, 0);
}

TEST_F(OutputWizardsTest, WizardResultsAndWindowState)
{
    Frames({QStringLiteral("a.jpg"), QStringLiteral("b.jpg")});
    // A wizard that is not ready is not shown.
    host.Ready = false;
    wizards->BurnSlideshow(TSlideshowOutput::Project);
    ASSERT_EQ(host.Wizards.size(), 1);
    EXPECT_FALSE(host.Wizards.first().Shown);
    host.Ready = true;

    // A changed window state is put back after any result but the power-off.
    host.WindowState = 0;
    // The state starts at 0, ShowModal moves it to 2, and the caller must set it back to 0 through
    // SetWindowState, which makes StateRestores 1.
    host.StateDuringRun = 2;
    host.Result = mrOk;
    wizards->BurnSlideshow(TSlideshowOutput::Project);
    EXPECT_EQ(host.WindowState, 0);
    EXPECT_EQ(host.StateRestores, 1);
    EXPECT_EQ(power.Calls, 0);
    EXPECT_EQ(View.Closes, 0);

    // 991: the changed project is saved under its name, the computer is asked to power off and the
    // window closes.
    host.StateDuringRun = -1;
    host.Result = mrPowerOffWhenDone;
    session->Files().SetProjectHasChanged(false);
    // Creates the folder that SetUp only named, so that the project can be written there.
    QDir().mkpath(path(QStringLiteral("shows")));
    wizards->BurnSlideshow(TSlideshowOutput::Project);
    EXPECT_FALSE(session->Files().ProjectChanged());
    EXPECT_TRUE(QFileInfo::exists(session->Files().ProjectFileName()));
    // The project already has a name, so it is saved without asking for one.
    EXPECT_EQ(Dialogs.SaveDialogs, 0);
    EXPECT_EQ(power.Calls, 1);
    EXPECT_EQ(View.Closes, 1);
}

TEST_F(OutputWizardsTest, PowerOffOnlyOnceTheProjectIsSaved)
{
    Frames({QStringLiteral("a.jpg"), QStringLiteral("b.jpg")});
    host.Result = mrPowerOffWhenDone;
    // Without a file name the save has to go through the save dialog, which lets SaveAnswer decide
    // whether it succeeds.
    session->Files().SetProjectFileName(QString());
    session->Files().SetProjectHasChanged(false);
    {
        // The save dialog is cancelled: nothing is saved, the computer stays on, the window open.
        Dialogs.SaveAnswer.clear();
        ScriptedMessages messages;
        wizards->BurnSlideshow(TSlideshowOutput::EmailVideo);
        EXPECT_TRUE(session->Files().ProjectChanged());
        EXPECT_EQ(power.Calls, 0);
        EXPECT_EQ(View.Closes, 0);
        EXPECT_EQ(messages.Count(QStringLiteral("so the computer will not be shut down")), 1);
    }
    {
        // The power-off is refused after a good save: told, and the window closes anyway.
        Dialogs.SaveAnswer = path(QStringLiteral("saved.vtl"));
        power.Succeed = false;
        ScriptedMessages messages;
        // Called directly, without a wizard run. The project is still unsaved and unnamed after
        // the cancelled dialog above, so the save dialog is used again, this time with an answer.
        wizards->ShutdownAfterBurn();
        EXPECT_FALSE(session->Files().ProjectChanged());
        EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("saved.vtl"))));
        // Both counters run on from the block above, where they stayed at 0, so 1 means this
        // single attempt. CountingPower counts it although it was refused.
        EXPECT_EQ(power.Calls, 1);
        EXPECT_EQ(View.Closes, 1);
        EXPECT_EQ(messages.Count(QStringLiteral("The computer could not be shut down")), 1);
    }
}

// An open dialog that answers with the test's file and keeps the question.
class OpenAnswerDialogs : public ScriptedDialogs
{
public:
    // An empty OpenAnswer stands for a cancelled dialog: file is emptied and false is returned.
    // The request is recorded either way.
    bool ExecuteOpenDialog(TFileDialogRequest &request, QString &file) override
    {
        Asked << request;
        file = OpenAnswer;
        return !file.isEmpty();
    }
    QList<TFileDialogRequest> Asked;
    QString OpenAnswer;
};

// host.Result stays mrCancel throughout, so the converted .mov copy is expected to go even when
// the wizard is cancelled. The chosen file itself must survive in each case.
TEST_F(OutputWizardsTest, BurnAVideoFileConvertsWhenNeededAndDeletesOnlyTheCopy)
{
    OpenAnswerDialogs dialogs;
    session->SetDialogs(&dialogs);
    struct Case
    {
        const char *Name;
        QString Chosen;
        QString ConvertTo; // empty: used as it is
        bool ConvertSucceeds;
        QString Burned; // empty: no wizard
        bool CopyDeleted;
    };
    const QString mov = Touch(QStringLiteral("clips/Trip.mov"));
    const QString avi = Touch(QStringLiteral("clips/Old.avi"));
    const QString mpg = Touch(QStringLiteral("clips/Ready.mpg"));
    const QString movCopy = path(QStringLiteral("work/Trip.mpg"));
    const QString aviCopy = path(QStringLiteral("work/Old.mpg"));
    // In the first case Trip.mov is chosen, the host renames it to work/Trip.mpg, the wizard gets
    // that copy, and the copy is gone afterwards. The .avi case runs the same way, but its copy
    // remains. A failed conversion opens no wizard and leaves the file at the copy's path alone.
    const Case cases[] = {
        {"converted .mov: the copy goes", mov, movCopy, true, movCopy, true},
        {"converted .avi: the copy stays", avi, aviCopy, true, aviCopy, false},
        {"no conversion needed", mpg, QString(), true, mpg, false},
        {"conversion failed", mov, movCopy, false, QString(), false},
        {"nothing chosen", QString(), QString(), true, QString(), false},
    };
    for (const Case &c : cases) {
        host.Wizards.clear();
        host.Converted.clear();
        // The fake host only changes the name, so the copy has to be made here. It is made again
        // for each case because the first one deletes Trip.mpg and the failed conversion uses the
        // same path.
        if (!c.ConvertTo.isEmpty())
            Touch(QStringLiteral("work/") + QFileInfo(c.ConvertTo).fileName());
        host.ConvertTo = c.ConvertTo;
        host.ConvertSucceeds = c.ConvertSucceeds;
        dialogs.OpenAnswer = c.Chosen;
        // Cleared so that the folder checked below, "clips/" with its trailing slash, must have
        // been set by this case and not by an earlier one.
        session->Settings().FDefaultVideoFolder.clear();
        wizards->actBurnVideoFileExecute();

        ASSERT_FALSE(dialogs.Asked.isEmpty());
        // Asked keeps growing over the cases, so the last entry is the present one.
        EXPECT_EQ(dialogs.Asked.last().Title, QStringLiteral("Select a Video")) << c.Name;
        EXPECT_EQ(dialogs.Asked.last().Filter, SupportedVideoFilter) << c.Name;
        EXPECT_EQ(host.Wizards.size(), c.Burned.isEmpty() ? 0 : 1) << c.Name;
        if (!c.Burned.isEmpty()) {
            EXPECT_TRUE(host.Wizards.first().SingleVideo) << c.Name;
            EXPECT_EQ(host.Wizards.first().Setup.SourceVideo, c.Burned) << c.Name;
        }
        if (!c.Chosen.isEmpty()) {
            EXPECT_TRUE(QFileInfo::exists(c.Chosen)) << c.Name;
            EXPECT_EQ(session->Settings().FDefaultVideoFolder, path(QStringLiteral("clips/"))) << c.Name;
        }
        if (!c.ConvertTo.isEmpty()) {
            EXPECT_EQ(QFileInfo::exists(c.ConvertTo), !c.CopyDeleted) << c.Name;
        }
    }
}

// ---- logind on a private bus ----

class FakeLogin1 : public QDBusVirtualObject
{
public:
    // Atomic, so the test can read the counters and set Refuse even if messages are handled on
    // another thread. LastInteractive is -1 until a call arrives, then 0 or 1 for the argument it
    // carried.
    std::atomic<int> PowerOffs{0};
    std::atomic<int> LastInteractive{-1};
    std::atomic<bool> Refuse{false};

    QString introspect(const QString &) const override
    {
        return QStringLiteral("<interface name=\"org.freedesktop.login1.Manager\">"
                              "<method name=\"PowerOff\"><arg type=\"b\" direction=\"in\"/></method>"
                              "</interface>");
    }
    // Returning false tells Qt that the message was not handled here. A PowerOff call is counted
    // before Refuse is looked at, so refused calls are included in PowerOffs.
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        if (message.interface() != QLatin1String("org.freedesktop.login1.Manager") ||
            message.member() != QLatin1String("PowerOff"))
            return false;
        ++PowerOffs;
        // A call without arguments gives an invalid QVariant, which reads as false and is recorded
        // as 0.
        LastInteractive = message.arguments().value(0).toBool() ? 1 : 0;
        if (Refuse)
            return connection.send(message.createErrorReply(
                QStringLiteral("org.freedesktop.login1.OperationInProgress"), QStringLiteral("Not now")));
        return connection.send(message.createReply());
    }
};

// Registers the fake under the service name and object path that logind uses, so TLogindPower
// needs only a different bus address to reach it.
class PrivateLogin1Bus : public PrivateBus<FakeLogin1>
{
public:
    PrivateLogin1Bus()
        : PrivateBus(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                     QStringLiteral("fake-login1"))
    {}
};

TEST_F(OutputWizardsTest, LogindSeesOneInteractivePowerOffOnlyAfterASuccessfulSave)
{
    PrivateLogin1Bus bus;
    // An empty address means that no bus could be started, so the test is skipped and not failed.
    // A bus that runs without the service registered is a real failure.
    if (bus.Address.isEmpty())
        GTEST_SKIP() << "no dbus-daemon";
    ASSERT_TRUE(bus.Registered);
    TLogindPower logind(bus.Address);
    // Replaces the wizards from SetUp, which use the counting fake, with ones that send a real
    // D-Bus call through TLogindPower.
    wizards = std::make_unique<TOutputWizards>(*session, host, logind);
    Frames({QStringLiteral("a.jpg"), QStringLiteral("b.jpg")});
    host.Result = mrPowerOffWhenDone;
    session->Files().SetProjectFileName(QString());
    session->Files().SetProjectHasChanged(false);

    // A failed save: logind is never asked.
    Dialogs.SaveAnswer.clear();
    {
        ScriptedMessages messages;
        wizards->BurnSlideshow(TSlideshowOutput::Project);
    }
    EXPECT_EQ(bus.Service->PowerOffs.load(), 0);
    EXPECT_EQ(View.Closes, 0);

    // A good save: PowerOff(true) once, and the window closes.
    Dialogs.SaveAnswer = path(QStringLiteral("kept.vtl"));
    {
        ScriptedMessages messages;
        // The cancelled dialog left the project without a name, so this second burn asks again and
        // now gets kept.vtl.
        wizards->BurnSlideshow(TSlideshowOutput::Project);
        EXPECT_TRUE(messages.Texts.isEmpty()) << messages.Texts.join(u'|').toStdString();
    }
    // The total over both burns, so 1 also confirms that the first one sent nothing.
    EXPECT_EQ(bus.Service->PowerOffs.load(), 1);
    EXPECT_EQ(bus.Service->LastInteractive.load(), 1);
    EXPECT_EQ(View.Closes, 1);

    // logind refusing is told with its reason.
    bus.Service->Refuse = true;
    QString error;
    // Asked directly, without a wizard. The message text of the D-Bus error reply, "Not now", must
    // arrive unchanged in error.
    EXPECT_FALSE(logind.PowerOff(error));
    EXPECT_EQ(error, QStringLiteral("Not now"));
}

// Needs neither a session nor a dbus-daemon: the socket path does not exist, so connecting fails.
// Only the presence of a reason is checked, not its wording.
TEST(LogindPowerTest, NoBusIsAFailureWithAReason)
{
    TLogindPower logind(QStringLiteral("unix:path=/nonexistent/vantelo-test-bus"));
    QString error;
    EXPECT_FALSE(logind.PowerOff(error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
} // namespace vtl::test
