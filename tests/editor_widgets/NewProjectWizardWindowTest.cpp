// The new project wizard through the real main window: New Project opens it, the suggested name is
// the first free one, Cancel with Yes deletes only what the wizard made, and the music of the project
// before is not shown as the new one's.
#include "MainWindowTestSupport.h"

#include "MediaTestSupport.h"
#include "ModalSupport.h"
#include "dialogs/NewProjectWizardDialog.h"
#include "dialogs/ProjectOptionsDialog.h"
#include "editor/AddFiles.h"
#include "editor/SessionDetails.h"
#include "editor/SessionFolders.h"
#include "editor/SessionStartUp.h"
#include "editor/widgets/MainWindow.h"
#include "editor/widgets/MainWindowLayout.h"
#include "model/MainSettings.h"
#include "model/ProjectTypes.h"
#include "model/VanteloIO.h"
#include "platform/Dialogs.h"
#include "utility/widgets/BitBtn.h"
#include "utility/widgets/ComboDropList.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

namespace vtl::test {
namespace {

// Drives the new project wizard from inside its own modal loop. Triggering actNewProject does not
// return until the wizard is closed, so each test first arms a polling timer with a callback, then
// triggers the action, and checks the results afterwards. The callback clicks through the steps
// and copies what it sees into locals of the test, which it captures by reference. Every test also
// points the default save folder at its own "Shows" folder and installs a message handler that
// answers the questions the wizard or the window asks.
class NewProjectWizardWindowTest : public MainWindowFixture
{
protected:
    // Runs action on the first modal window of type Dialog once it is shown.
    template <class Dialog> static void WhenShownOf(const std::function<void(Dialog &)> &action)
    {
        // The timer has no parent and outlives this call; it frees itself once the dialog has been
        // found. Until then it looks again every 20 ms, so the call may be made well before the
        // dialog opens.
        auto *timer = new QTimer;
        timer->setInterval(20);
        QObject::connect(timer, &QTimer::timeout, [timer, action] {
            // The cast gives null both when no modal window is open and when the open one has
            // another type. A callback for a dialog opened from the wizard therefore keeps waiting
            // while the wizard itself is the active modal window.
            auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            // Stopped before the action runs, because the action may spin the event loop or open
            // another dialog, and a further timeout would then run it a second time. The deletion
            // is deferred since the timer is still emitting its signal here.
            timer->stop();
            timer->deleteLater();
            action(*dialog);
        });
        timer->start();
    }
    static void WhenShown(const std::function<void(TdlgNewProject &)> &action)
    {
        WhenShownOf<TdlgNewProject>(action);
    }
};

TEST_F(NewProjectWizardWindowTest, MakesMySlideshow2AndCancelDeletesOnlyThat)
{
    const QString open = MakeProject(QStringLiteral("Before"), 2);
    auto window = Start({open});
    const QString folder = path(QStringLiteral("Shows"));
    // With both the project file and the work folder of "My Slideshow" present, the first free
    // name is "My Slideshow 2". Their "keep" files show later that the cancel left them alone.
    QDir().mkpath(folder + QStringLiteral("/My Slideshow"));
    writeAll(folder + QStringLiteral("/My Slideshow.vtl"), "keep");
    writeAll(folder + QStringLiteral("/My Slideshow/keep.jpg"), "keep");
    window->Session().Settings().FDefaultSaveProjectFolder = folder;

    // Yes, except to saving the new project that is being discarded.
    QStringList asked;
    // Records each question before answering it, so that the checks below can tell which ones were
    // put to the user.
    TScopedMessageHandler handler([&](const TMessageRequest &request) {
        asked << request.Text;
        return request.Text.endsWith(QStringLiteral("has changed.  Do you want to save it?")) ? mrNo : mrYes;
    });
    QString suggested;
    QString made;
    QStringList steps;
    WhenShown([&](TdlgNewProject &wizard) {
        suggested = wizard.edtSSName->text();
        steps << wizard.windowTitle();
        wizard.btnNext->click();
        steps << wizard.windowTitle();
        // Read after the first Next, because leaving step 1 is what creates the new project and
        // makes it the session's current one.
        made = window->Session().Files().ProjectFileName();
        // The project is saved while the wizard runs; its work folder gets a file.
        EXPECT_TRUE(window->Session().Files().SaveProject(false, false));
        // Gives the work folder content, so that the final check covers removing a folder that is
        // not empty. The name is joined without a slash, which relies on GetWorkFolder returning a
        // path that ends in one.
        writeAll(window->Session().Files().GetWorkFolder(true) + QStringLiteral("a.jpg"), "x");
        wizard.btnCancel->click();
    });
    Named<QAction>(*window, "actNewProject")->trigger();

    EXPECT_EQ(suggested, QStringLiteral("My Slideshow 2"));
    EXPECT_EQ(steps, (QStringList{QStringLiteral("New Slideshow Project (Step 1 of 5)"),
                                  QStringLiteral("New Slideshow Project (Step 2 of 5)")}));
    EXPECT_EQ(made, folder + QStringLiteral("/My Slideshow 2.vtl"));
    EXPECT_TRUE(asked.contains(DiscardNewProjectText));
    EXPECT_TRUE(
        asked.contains(QStringLiteral("Your Slideshow project, My Slideshow 2.vtl, has changed.  Do you "
                                      "want to save it?")))
        << asked.join(u'|').toStdString();
    // The project file was saved to disk during the wizard, so its absence here means that the
    // cancel deleted it, not that it was never written.
    EXPECT_FALSE(QFile::exists(made));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/My Slideshow 2")));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/My Slideshow.vtl")));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/My Slideshow/keep.jpg")));
    EXPECT_TRUE(QFile::exists(open));
    // After the cancel the session is back on the project that was open before the wizard, not on
    // an empty one.
    EXPECT_EQ(window->Session().Files().ProjectFileName(), open);
}

// The shortest way through the wizard: five Next clicks, four to move from step 1 to step 5 and
// the last one to finish there.
TEST_F(NewProjectWizardWindowTest, WalksToFinishWithoutAddingFiles)
{
    auto window = Start({});
    const QString folder = path(QStringLiteral("Shows"));
    QDir().mkpath(folder);
    window->Session().Settings().FDefaultSaveProjectFolder = folder;
    TScopedMessageHandler handler([](const TMessageRequest &) { return mrNo; });
    // Starts as the opposite of the expected value, so the test also fails if the callback never
    // runs.
    bool burnEnabled = true;
    WhenShown([&](TdlgNewProject &wizard) {
        wizard.btnNext->click();
        wizard.rdbAddNothing->setChecked(true);
        wizard.btnNext->click();
        wizard.btnNext->click();
        wizard.btnNext->click();
        // Read on step 5, the page with the burn choice. The project has no frames at this point,
        // which is why the choice must be off.
        burnEnabled = wizard.rdbBurn->isEnabled();
        wizard.btnNext->click();
    });
    Named<QAction>(*window, "actNewProject")->trigger();
    EXPECT_FALSE(burnEnabled);
    // The folder is empty, so the suggested name carries no number, unlike the case where "My
    // Slideshow" is already taken.
    EXPECT_EQ(window->Session().Files().ProjectFileName(), folder + QStringLiteral("/My Slideshow.vtl"));
    EXPECT_TRUE(window->Session().Project().MotionEffects.isEmpty());
    // Finishing leaves the new project marked as changed, so its settings still count as unsaved.
    EXPECT_TRUE(window->Session().Files().ProjectChanged());
}

// The wizard's log lines for its creation and showing; step 1 shown again offers the name selected to
// be typed over; the note beside the burn choice is on exactly when the burn choice is, that is when
// the project has frames.
TEST_F(NewProjectWizardWindowTest, LogsItsStartSelectsTheNameAgainAndNotesTheBurnChoice)
{
    auto window = Start({});
    const QString folder = path(QStringLiteral("Shows"));
    QDir().mkpath(folder);
    window->Session().Settings().FDefaultSaveProjectFolder = folder;
    QStringList log;
    // The sink writes into a local list by reference, so it must be taken out of the session
    // before that list goes away.
    window->Session().SetSlideshowLogSink([&log](const QString &routine, const QString &text) {
        log << routine + QStringLiteral(": ") + text;
    });
    // Locals are destroyed in reverse order: this guard first, then the log, then the window.
    // Without it the window would be torn down with a sink pointing at a destroyed list.
    const auto noSink = qScopeGuard([&window] { window->Session().SetSlideshowLogSink({}); });
    // Only the question about discarding the new project gets a Yes, which lets the Cancel at the
    // end of the walk go through; all others get No.
    TScopedMessageHandler handler(
        [](const TMessageRequest &r) { return r.Text == DiscardNewProjectText ? mrYes : mrNo; });
    const QString photo = MakeJpeg(path(QString()), 1, QSize(320, 240));
    struct
    {
        QString Selected;
        // The index is the number of frames in the project when the value was read: 0 for the
        // empty project, 1 once the photo is in.
        bool BurnEnabled[2] = {true, true};
        bool NoteEnabled[2] = {true, true};
    } seen;
    WhenShown([&](TdlgNewProject &wizard) {
        wizard.edtSSName->setText(QStringLiteral("Trip"));
        wizard.btnNext->click();
        // Goes back to step 1 after the project has been made. The typed name must come back fully
        // selected, so selectedText returns "Trip" and not an empty string.
        wizard.btnPrevious->click();
        seen.Selected = wizard.edtSSName->selectedText();
        wizard.btnNext->click();
        wizard.rdbAddNothing->setChecked(true);
        // Both passes start on step 2, walk forward to the last step, read the burn choice and its
        // note, and walk back. The second pass adds one photo before it starts forward, so the
        // frame count is the only thing that differs.
        for (int frames = 0; frames < 2; ++frames) {
            if (frames > 0)
                (void)window->Session().Files().AppendFrame(photo);
            while (wizard.Step() < NewProjectSteps)
                wizard.btnNext->click();
            seen.BurnEnabled[frames] = wizard.rdbBurn->isEnabled();
            seen.NoteEnabled[frames] = wizard.lblBurnNote->isEnabled();
            EXPECT_TRUE(wizard.lblBurnNote->isVisible());
            // Three steps back from step 5 lead to step 2, where the next pass has to begin.
            for (int back = 0; back < 3; ++back)
                wizard.btnPrevious->click();
            ASSERT_EQ(wizard.Step(), 2);
        }
        wizard.btnCancel->click();
    });
    Named<QAction>(*window, "actNewProject")->trigger();
    const QStringList expected{QStringLiteral("FormCreate: Start"), QStringLiteral("FormCreate: End"),
                               QStringLiteral("Formshow: Start"), QStringLiteral("Formshow: End")};
    // The session logs other routines through the same sink, so only the two of interest are kept,
    // in their order. Exactly four lines are expected, which also shows that returning to step 1
    // does not log a second showing.
    QStringList opening;
    for (const QString &line : std::as_const(log))
        if (line.startsWith(QStringLiteral("FormCreate")) || line.startsWith(QStringLiteral("Formshow")))
            opening << line;
    EXPECT_EQ(opening, expected) << log.join(u'|').toStdString();
    EXPECT_EQ(seen.Selected, QStringLiteral("Trip"));
    EXPECT_FALSE(seen.BurnEnabled[0]);
    EXPECT_FALSE(seen.NoteEnabled[0]);
    EXPECT_TRUE(seen.BurnEnabled[1]);
    EXPECT_TRUE(seen.NoteEnabled[1]);
}

// Enter is no key a spin box takes: "7" and Enter in step 3's "Display each image for" keep the wizard
// on step 3, with the typed time the show's default.
TEST_F(NewProjectWizardWindowTest, EnterInTheDisplayTimeStaysOnItsStep)
{
    auto window = Start({});
    const QString folder = path(QStringLiteral("Shows"));
    QDir().mkpath(folder);
    window->Session().Settings().FDefaultSaveProjectFolder = folder;
    TScopedMessageHandler handler(
        [](const TMessageRequest &request) { return request.Text == DiscardNewProjectText ? mrYes : mrNo; });
    // Zero is no step of the wizard, so if the block below is skipped because the spin box is off
    // or the step is wrong, the final check fails.
    int stepAfterEnter = 0;
    WhenShown([&](TdlgNewProject &wizard) {
        wizard.btnNext->click();
        wizard.rdbAddNothing->setChecked(true);
        wizard.btnNext->click();
        QSpinBox *spin = wizard.spnImageDisplayTime;
        if (wizard.Step() == 3 && spin->isEnabled()) {
            // Key presses are sent to the box as a user's would be, so the wizard has to be the
            // active window and the box must have the focus first.
            wizard.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&wizard, ConditionWaitMs));
            spin->setFocus();
            // Selects the old number so that the typed 7 replaces it; with 5 in the box and no
            // selection, the digit would be added to it instead.
            spin->selectAll();
            QTest::keyClicks(spin, QStringLiteral("7"));
            QTest::keyClick(spin, Qt::Key_Return);
            stepAfterEnter = wizard.Step();
        }
        // Closes the wizard without finishing. The handler says Yes to discarding, so the modal
        // loop ends and the trigger returns.
        wizard.reject();
    });
    Named<QAction>(*window, "actNewProject")->trigger();
    EXPECT_EQ(stepAfterEnter, 3);
}

// Step 4's "Select Transitions..." opens the transitions page switched on as the ticked box shows it,
// and a box switched off there unticks the wizard's box.
TEST_F(NewProjectWizardWindowTest, SelectTransitionsOpensAsTheBoxShowsAndTheBoxFollows)
{
    auto window = Start({});
    const QString folder = path(QStringLiteral("Shows"));
    QDir().mkpath(folder);
    window->Session().Settings().FDefaultSaveProjectFolder = folder;
    TScopedMessageHandler handler([](const TMessageRequest &) { return mrNo; });
    // The three flags start opposite to what is expected, so a dialog that does not open cannot
    // pass for a correct one.
    bool boxTicked = false;
    bool pageTicked = false;
    bool boxAfter = true;
    WhenShown([&](TdlgNewProject &wizard) {
        wizard.btnNext->click();
        wizard.rdbAddNothing->setChecked(true);
        wizard.btnNext->click();
        wizard.btnNext->click();
        boxTicked = wizard.chkTransitions->isChecked();
        // Armed before the button is clicked, because the click blocks until the options dialog
        // closes. It is a second timer, nested in the callback of the first.
        WhenShownOf<TdlgProjectOptions>([&](TdlgProjectOptions &options) {
            const TModalCloser closer(&options);
            pageTicked = options.chkUseTransitions->isChecked();
            options.chkUseTransitions->setChecked(false);
            options.btnOK->click();
        });
        wizard.findChild<QPushButton *>(QStringLiteral("btnSelectTransitions"))->click();
        // The click has returned by now, so the options dialog is closed and the wizard has taken
        // over its answer.
        boxAfter = wizard.chkTransitions->isChecked();
        wizard.btnNext->click();
        wizard.btnNext->click();
    });
    Named<QAction>(*window, "actNewProject")->trigger();
    EXPECT_TRUE(boxTicked);
    EXPECT_TRUE(pageTicked);
    EXPECT_FALSE(boxAfter);
    // The unticked box reaches the finished project: no transitions are stored in it.
    EXPECT_TRUE(window->Session().Project().Transitions.isEmpty());
}

// In a project of videos only step 4's boxes and their "Select..." buttons are all off, also the
// buttons of the boxes ticked by default.
TEST_F(NewProjectWizardWindowTest, VideosOnlyTurnsStyleBoxesAndButtonsOff)
{
    auto window = Start({});
    const QString folder = path(QStringLiteral("Shows"));
    QDir().mkpath(folder);
    window->Session().Settings().FDefaultSaveProjectFolder = folder;
    const QString clip = path(QStringLiteral("Clip.mp4"));
    // Stops the test at once if the clip cannot be written, since without a video the rest would
    // check an empty project.
    ASSERT_TRUE(writeTestClip(clip, 1.0, QStringLiteral("libx264")));
    TScopedMessageHandler handler([](const TMessageRequest &) { return mrNo; });
    QStringList enabled;
    bool onlyVideos = false;
    WhenShown([&](TdlgNewProject &wizard) {
        wizard.btnNext->click();
        wizard.rdbAddNothing->setChecked(true);
        wizard.btnNext->click();
        // The clip is added through the main window while the wizard stands on step 3, so that the
        // project already holds only videos when Next opens step 4.
        window->AddFiles().AddFilesToProject({clip}, false, false);
        onlyVideos = window->Session().HasOnlyVideos();
        wizard.btnNext->click();
        // Collects the names of the controls that are still on, so a failure message says which
        // ones they are instead of only that something was wrong.
        for (const char *name : {"chkTransitions", "chkMusic", "chkMotionEffects", "btnSelectTransitions",
                                 "btnSelectMusic", "btnSelectEffects"})
            if (wizard.findChild<QWidget *>(QLatin1String(name))->isEnabled())
                enabled << QLatin1String(name);
        wizard.btnNext->click();
        wizard.btnNext->click();
    });
    Named<QAction>(*window, "actNewProject")->trigger();
    EXPECT_TRUE(onlyVideos);
    EXPECT_TRUE(enabled.isEmpty()) << enabled.join(u' ').toStdString();
}

// A new project made after one with music has no music, and the music line shows no length; what a
// new project keeps of the one before (its logo) stays.
TEST_F(NewProjectWizardWindowTest, ANewProjectAfterOneWithMusicShowsNoMusicLength)
{
    const QString song = path(QStringLiteral("Song.wav"));
    writeToneWav(song, 3.0);
    TVtlProjectContents contents;
    TVtlFrameRecords records;
    SetDefaultProjectSettings(contents.Project);
    contents.Project.Title = QStringLiteral("With Music");
    // The stored length in seconds; 3 is what the music line shows as "(0:03)".
    contents.Project.BackgroundMusicLength = 3;
    contents.Project.Logo.LogoEnabled = true;
    contents.Project.Logo.LogoFilename = path(QStringLiteral("Logo.png"));
    contents.Frames = {MakeJpeg(tempDir.path(), 1, QSize(320, 240))};
    contents.Music = {song};
    const QString open = path(QStringLiteral("With Music.vtl"));
    SaveVtlProjectFile(open, contents, records, nullptr);

    auto window = Start({open});
    auto *music = Named<QLineEdit>(*window, "edtBGMusicList");
    ASSERT_NE(music, nullptr);
    // Waits until the old project's length is really on screen. Without this, "None" later on
    // could simply mean that the line had not been filled yet.
    ASSERT_TRUE(RunUntil([&] { return music->text().endsWith(QStringLiteral("(0:03)")); }))
        << music->text().toStdString();
    const QString folder = path(QStringLiteral("Shows"));
    QDir().mkpath(folder);
    window->Session().Settings().FDefaultSaveProjectFolder = folder;
    TScopedMessageHandler handler([](const TMessageRequest &) { return mrNo; });
    QString duringWizard;
    WhenShown([&](TdlgNewProject &wizard) {
        wizard.btnNext->click();
        // Taken on step 2, when the new project already exists but the wizard is still open: the
        // line behind it must have dropped the old length by then, not only after finishing.
        duringWizard = music->text();
        wizard.rdbAddNothing->setChecked(true);
        wizard.btnNext->click();
        wizard.btnNext->click();
        wizard.btnNext->click();
        wizard.btnNext->click();
    });
    Named<QAction>(*window, "actNewProject")->trigger();

    EXPECT_EQ(window->Session().Files().ProjectFileName(), folder + QStringLiteral("/My Slideshow.vtl"));
    EXPECT_TRUE(window->Session().MusicList().isEmpty());
    EXPECT_EQ(duringWizard.toStdString(), "None");
    EXPECT_EQ(music->text().toStdString(), "None");
    // Compares the whole logo settings with those written to the first project's file.
    EXPECT_EQ(window->Session().Project().Logo, contents.Project.Logo);
}

TEST_F(NewProjectWizardWindowTest, TickedTransitionsAndMotionAndATitleStyleReachTheNewProject)
{
    // The program's shipped style templates.
    const QString oldProgram = TSessionFolders::GetProgramFolder();
    // The program folder is shared by the whole process, so it is put back when the test ends. The
    // guard is created before the window and therefore runs after the window is gone.
    TSessionFolders::SetProgramFolder(QStringLiteral(VTL_SHIPPED_DATA));
    const auto restore = qScopeGuard([&] { TSessionFolders::SetProgramFolder(oldProgram); });
    auto window = Start({});
    const QString folder = path(QStringLiteral("Shows"));
    QDir().mkpath(folder);
    window->Session().Settings().FDefaultSaveProjectFolder = folder;
    TScopedMessageHandler handler([](const TMessageRequest &) { return mrNo; });
    QStringList styles;
    bool previewShown = false;
    WhenShown([&](TdlgNewProject &wizard) {
        wizard.btnNext->click();
        wizard.rdbAddNothing->setChecked(true);
        wizard.btnNext->click();
        wizard.btnNext->click();
        styles = wizard.cmbTitlePage->Items();
        // The style is picked from the drop-down list, each style drawn with its preview.
        wizard.cmbTitlePage->DropDown(true);
        // The list can be null if the drop-down did not open. The checks below allow for that, and
        // the search then yields no item, which fails the count instead of crashing.
        TInplaceListBox *list = wizard.cmbTitlePage->ListBox();
        // As the page editor's style box: 170 pixels wide, 130-pixel items.
        if (list && wizard.cmbTitlePage->PopupForm()) {
            EXPECT_EQ(wizard.cmbTitlePage->PopupForm()->frameGeometry().width(), 170);
            EXPECT_EQ(list->visualItemRect(list->item(0)).height(), 130);
        }
        const QList<QListWidgetItem *> ocean =
            list ? list->findItems(QStringLiteral("Ocean"), Qt::MatchExactly) : QList<QListWidgetItem *>();
        EXPECT_EQ(ocean.size(), 1);
        if (ocean.size() == 1) {
            // Brings the item into view first, since a click at the centre of an item that is
            // scrolled out of sight would miss it.
            list->scrollToItem(ocean.first());
            if (!qEnvironmentVariableIsEmpty("VTL_GRAB_FOLDER"))
                wizard.cmbTitlePage->PopupForm()->grab().save(qEnvironmentVariable("VTL_GRAB_FOLDER") +
                                                              QStringLiteral("/NewProjectTitleStyles.png"));
            // Sent to the viewport because item rectangles are given in its coordinates.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualItemRect(ocean.first()).center());
        }
        EXPECT_EQ(wizard.cmbTitlePage->Text(), QStringLiteral("Ocean"));
        EXPECT_FALSE(wizard.cmbTitlePage->Dropped());
        wizard.chkTransitions->setChecked(true);
        wizard.chkMotionEffects->setChecked(true);
        // The preview may arrive some time after the style is chosen, so the test waits for a
        // picture before it grabs the wizard.
        previewShown = RunUntil([&] { return !wizard.iePreview->pixmap().isNull(); });
        const QImage shot = wizard.grab().toImage();
        shot.save(path(QStringLiteral("WizardStyle.png")));
        if (!qEnvironmentVariableIsEmpty("VTL_GRAB_FOLDER"))
            shot.save(qEnvironmentVariable("VTL_GRAB_FOLDER") + QStringLiteral("/NewProjectWizardStyle.png"));
        wizard.btnNext->click();
        wizard.btnNext->click();
    });
    Named<QAction>(*window, "actNewProject")->trigger();
    // The two fixed entries come before the templates. Asking with value() gives an empty string
    // for a short list, so a missing entry fails the comparison without an out-of-range access.
    EXPECT_EQ(styles.value(0), QStringLiteral("None"));
    EXPECT_EQ(styles.value(1), QStringLiteral("Create from Photo..."));
    EXPECT_TRUE(styles.contains(QStringLiteral("Ocean")));
    EXPECT_TRUE(previewShown);
    const TVtlProject &project = window->Session().Project();
    EXPECT_FALSE(project.Transitions.isEmpty());
    EXPECT_TRUE(project.Transitions.contains(u'1'));
    EXPECT_FALSE(project.MotionEffects.isEmpty());
    EXPECT_TRUE(project.MotionEffects.contains(u'1'));
    // The title page made from the style is the first frame.
    ASSERT_EQ(window->Session().GetFrameCount(), 1);
    EXPECT_TRUE(window->Session().GetFrameFilename(0).endsWith(QStringLiteral(".kvg")))
        << window->Session().GetFrameFilename(0).toStdString();
}

// The empty grid behind the open wizard shows no hint, also after the wizard made the blank project;
// once the wizard is gone the empty project shows it again.
TEST_F(NewProjectWizardWindowTest, TheEmptyGridBehindTheWizardShowsNoHint)
{
    // A project without frames makes the hint appear in the first place.
    auto window = Start({MakeProject(QStringLiteral("Empty"), 0)});
    const QString folder = path(QStringLiteral("Shows"));
    QDir().mkpath(folder);
    window->Session().Settings().FDefaultSaveProjectFolder = folder;
    TScopedMessageHandler handler([](const TMessageRequest &) { return mrYes; });
    // The hint has to be seen before the wizard opens; otherwise its absence behind the wizard
    // would prove nothing.
    ASSERT_TRUE(RunUntil([&] { return window->Layout().IsNoFramesHintShowing(); }));
    bool shownOnFirstStep = true;
    bool shownOnSecondStep = true;
    WhenShown([&](TdlgNewProject &wizard) {
        // Forces a refresh with the wizard open, so the hint is judged anew instead of being read
        // from the state before.
        window->Session().Details().UpdateSlideshowDetails();
        shownOnFirstStep = window->Layout().IsNoFramesHintShowing();
        // Next makes the blank project, whose refresh comes through the idle chain.
        wizard.btnNext->click();
        (void)RunUntil([&] { return !window->Session().StartUp().IsDetailsUpdatePending(); });
        // Lets events still queued after the pending update run too, so a late refresh cannot
        // bring the hint back unnoticed.
        QApplication::processEvents();
        window->Session().Details().UpdateSlideshowDetails();
        shownOnSecondStep = window->Layout().IsNoFramesHintShowing();
        wizard.btnCancel->click();
    });
    Named<QAction>(*window, "actNewProject")->trigger();
    EXPECT_FALSE(shownOnFirstStep);
    EXPECT_FALSE(shownOnSecondStep);
    // Polled, because the hint may return only with a later refresh after the wizard has closed.
    EXPECT_TRUE(RunUntil([&] { return window->Layout().IsNoFramesHintShowing(); }));
}

} // namespace
} // namespace vtl::test
