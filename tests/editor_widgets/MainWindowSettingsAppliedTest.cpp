// Settings and panel captions of the main window as the user meets them: the frame's display time
// stepped up from an empty box starts at the show's default, a double-click on a caption of the frame
// panel opens the frame's properties on its page, "Disable undo" switches undo off, a new show starts
// with the program's background music, closing the window leaves errors at the end to the log, the stored
// skin draws the frame grid's cells and is written back, the stored text widths and thumbnail quality reach
// the grid, and the settings refresh logs each step.
#include "MainWindowTestSupport.h"
#include "ModalSupport.h"
#include "SettingsRefreshSteps.h"

#include "dialogs/FramePropertiesDialog.h"

#include "editor/MainSession.h"
#include "editor/SessionFolders.h"
#include "editor/SessionStartUp.h"
#include "editor/widgets/MainFramePanel.h"
#include "editor/widgets/MainWindow.h"
#include "model/Globals.h"
#include "model/MainSettings.h"
#include "model/ProjectTypes.h"
#include "model/UndoWithIni.h"
#include "platform/Dialogs.h"
#include "platform/Registry.h"
#include "utility/SystemRoutine.h"
#include "utility/widgets/SpinEdit.h"
#include "utility/widgets/ThumbnailGrid.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace vtl::test {
namespace {

// Each test prepares what the window reads at its start (stored settings, the program folder,
// project files), then starts it through the fixture and checks the session, the grid, the
// registry or named widgets. Settings have to be written before Start, because nothing here asks a
// running window to read them again. State that arrives with the idle work is waited for with
// RunUntil, while values already set by the start are checked at once. Any message box is answered
// No, so closing a changed project neither blocks nor saves it through the question. The window is
// a member, so it is still torn down in order when an ASSERT leaves a test early.
class MainWindowSettingsAppliedTest : public MainWindowFixture
{
protected:
    std::unique_ptr<TfrmMain> window;
    TScopedMessageHandler Answers{[](const TMessageRequest &) { return mrNo; }};

    // The window goes before the base class cleans up; left to the member's destructor it would
    // outlive the fixture's TearDown. The message handler is still in place at this point.
    void TearDown() override
    {
        window.reset();
        MainWindowFixture::TearDown();
    }
};

TEST_F(MainWindowSettingsAppliedTest, SteppingAnEmptyDisplayTimeStartsAtTheShowsDefault)
{
    window = Start({MakeProject(QStringLiteral("Times"), 2)});
    ASSERT_TRUE(RunUntil([&] { return window->Session().GetCurrentFrameIndex() == 0; }));
    // The empty box steps from this value: Up gives 7 + 1 = 8 and Down gives 7 - 1 = 6.
    window->Session().Project().DefaultDelay = 7;
    TQSpinEdit *time = window->FramePanel().spnImageDisplayTime;
    ASSERT_TRUE(time->text().isEmpty()) << "a frame without its own time shows an empty box";
    time->setFocus();
    QTest::keyClick(time, Qt::Key_Up);
    EXPECT_EQ(time->text(), QStringLiteral("8"));
    // Emptied again so that Down starts from the default too; from the 8 left by the first step it
    // would give 7.
    time->clear();
    QTest::keyClick(time, Qt::Key_Down);
    EXPECT_EQ(time->text(), QStringLiteral("6"));
}

TEST_F(MainWindowSettingsAppliedTest, DoubleClickingAPanelCaptionOpensTheFramesPropertiesOnItsPage)
{
    window = Start({MakeProject(QStringLiteral("Captions"), 2)});
    ASSERT_TRUE(RunUntil([&] { return window->Session().GetCurrentFrameIndex() == 0; }));
    const std::pair<const char *, int> rows[] = {{"Transition:", FramePropsTransitionPage},
                                                 {"Motion Effect:", FramePropsMotionPage},
                                                 {"Display Time:", FramePropsMotionPage}};
    for (const auto &[text, page] : rows) {
        SCOPED_TRACE(text);
        QLabel *caption = nullptr;
        // The text alone may match labels elsewhere in the window, so the label must also be
        // visible and sit directly in the frame panel.
        for (QLabel *label : window->findChildren<QLabel *>())
            if (label->text() == QLatin1String(text) && label->isVisible() &&
                label->parentWidget()->objectName() == QStringLiteral("pnlImageFunctions"))
                caption = label;
        ASSERT_NE(caption, nullptr);
        // Stays -1 when no properties dialog opens, which matches no page and fails the check
        // below.
        int shownPage = -1;
        // Queued before the double-click because the modal dialog holds up mouseDClick until it
        // closes. The timer fires inside the dialog's own event loop, reads the page and cancels,
        // and only then does the test go on.
        QTimer::singleShot(0, [&] {
            auto *dialog = ActiveModal<TdlgFrameProperties>();
            if (!dialog)
                return;
            const TModalCloser closer(dialog);
            shownPage = dialog->pgcFrameProps->currentIndex();
            dialog->btnCancel->click();
        });
        QTest::mouseDClick(caption, Qt::LeftButton);
        EXPECT_EQ(shownPage, page);
    }
}

TEST_F(MainWindowSettingsAppliedTest, DisableUndoSwitchesUndoOff)
{
    // The stored name is the positive form, so "Disable undo" is the value False.
    WriteSetting(QStringLiteral("CanUndoLastEdit"), QStringLiteral("False"));
    window = Start({MakeProject(QStringLiteral("NoUndo"), 2)});
    EXPECT_FALSE(window->Session().Undo().Enabled());
    QAction *undo = Named<QAction>(*window, "actUndo");
    // The session's undo is off straight after the start, but the menu action follows later and
    // has to be waited for.
    EXPECT_TRUE(RunUntil([&] { return !undo->isVisible(); }));
}

TEST_F(MainWindowSettingsAppliedTest, ANewShowStartsWithTheProgramsMusic)
{
    // The program folder is shared by the whole test program, so the old one is kept to be put
    // back.
    const QString oldProgram = TSessionFolders::GetProgramFolder();
    TSessionFolders::SetProgramFolder(QStringLiteral(VTL_SHIPPED_DATA));
    // The relative path is appended without a separator, so the folder must end in one. The music
    // list is searched for exactly this string.
    const QString music = TSessionFolders::GetProgramFolder() + QStringLiteral("Music/Background.mp3");
    EXPECT_TRUE(QFileInfo(music).isFile());
    EXPECT_GT(QFileInfo(music).size(), 10000);
    window = Start({});
    EXPECT_TRUE(window->Session().MusicList().contains(music));
    // Destroyed before the folder is put back, so the window never runs with a folder other than
    // the one it started on.
    window.reset();
    TSessionFolders::SetProgramFolder(oldProgram);
}

// A first start with a file that opens no project (a photo, a project that is gone or unreadable) says
// so and shows the blank project's own settings: its display time, transitions and music.
TEST_F(MainWindowSettingsAppliedTest, AStartWhoseFileOpensNoProjectShowsTheBlankProjectsSettings)
{
    const QString oldProgram = TSessionFolders::GetProgramFolder();
    TSessionFolders::SetProgramFolder(QStringLiteral(VTL_SHIPPED_DATA));
    QFile broken(path(QStringLiteral("Broken.vtl")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("\x01\x02 not a project");
    broken.close();
    QDir().mkpath(path(QStringLiteral("in")));
    // In order: a photo that exists, a project path that was never created, and a file that exists
    // but holds no project.
    const QString files[] = {MakeJpeg(path(QStringLiteral("in")), 1), path(QStringLiteral("Gone.vtl")),
                             broken.fileName()};
    for (const QString &file : files) {
        SCOPED_TRACE(file.toStdString());
        window = Start({file});
        ASSERT_TRUE(RunUntil([&] { return window->Session().StartUp().IsStartupFileHandled(); }));
        QApplication::processEvents();
        const TVtlProject &project = window->Session().Project();
        EXPECT_EQ(Named<TQSpinEdit>(*window, "spnSSDelay_")->Value(), project.DefaultDelay);
        // Without this, a delay of 0 on both sides would pass the comparison above.
        EXPECT_GT(project.DefaultDelay, 0);
        EXPECT_FALSE(Named<QLineEdit>(*window, "edtTransitionEffects")->text().isEmpty());
        EXPECT_TRUE(
            Named<QLineEdit>(*window, "edtBGMusicList")->text().contains(QStringLiteral("Background")))
            << Named<QLineEdit>(*window, "edtBGMusicList")->text().toStdString();
        // Without this, the next window would be built while the old one still exists, since the
        // assignment destroys the old one only after Start has returned.
        window.reset();
    }
    TSessionFolders::SetProgramFolder(oldProgram);
}

TEST_F(MainWindowSettingsAppliedTest, ClosingTheWindowLeavesErrorsAtTheEndToTheLog)
{
    window = Start({MakeProject(QStringLiteral("Closing"), 1)});
    // Despite its argument this marks the project as changed: CloseAsksToSaveAChangedProject makes
    // the same call and then gets the save question. The No from Answers lets the close go
    // through.
    window->Session().Files().SetProjectHasChanged(false);
    window->close();
    EXPECT_TRUE(IsTerminateHookInstalled());
}

TEST_F(MainWindowSettingsAppliedTest, TheStoredSkinDrawsTheGridAndIsWrittenBack)
{
    // The row with nothing stored must stay first, because each close writes a skin that the next
    // round would find. Skins 1, 2 and 3 draw alike yet are written back unchanged, whereas 7
    // draws the same style and comes back as 2.
    const struct
    {
        const char *Stored; // nullptr: nothing stored yet
        TThumbnailStyleType Style;
        const char *Written;
    } cases[] = {
        {nullptr, _tsWindowsModern, "3"}, {"0", _tsButtons, "0"},       {"1", _tsWindowsModern, "1"},
        {"2", _tsWindowsModern, "2"},     {"3", _tsWindowsModern, "3"}, {"7", _tsWindowsModern, "2"},
    };
    const QString project = MakeProject(QStringLiteral("Skins"), 2);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Stored ? c.Stored : "nothing stored");
        if (c.Stored)
            WriteSetting(QStringLiteral("UISkin"), QLatin1String(c.Stored));
        window = Start({project});
        EXPECT_EQ(window->ThumbGrid().Options.ThumbnailStyle, c.Style);
        window->Session().Files().SetProjectHasChanged(false);
        // The skin is written at close, so the registry is read only after it.
        ASSERT_TRUE(window->close());
        window.reset();
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKeyReadOnly(VtlRegistryKey));
        EXPECT_EQ(reg.ReadString(QStringLiteral("UISkin")).toStdString(), c.Written);
    }
}

TEST_F(MainWindowSettingsAppliedTest, TheStoredTextWidthsAndQualityReachTheGrid)
{
    // The two widths differ so that one landing in the other's place would be noticed.
    WriteSetting(QStringLiteral("FilenameTextWidth"), QStringLiteral("230"));
    WriteSetting(QStringLiteral("ThumbnailTextWidth"), QStringLiteral("150"));
    WriteSetting(QStringLiteral("ThumbQualityHigh"), QStringLiteral("False"));
    window = Start({MakeProject(QStringLiteral("Widths"), 2)});
    const TQThumbnailGrid &grid = window->ThumbGrid();
    EXPECT_EQ(grid.Layout().Settings.FilenameTextWidth, 230);
    EXPECT_EQ(grid.Layout().Settings.ThumbnailTextWidth, 150);
    EXPECT_FALSE(grid.Options.ThumbQualityHigh);
}

TEST_F(MainWindowSettingsAppliedTest, TheSettingsRefreshLogsEachStep)
{
    window = Start({MakeProject(QStringLiteral("Steps"), 2)});
    // The expected steps below are built for the "Filename" caption, so this type and that text
    // have to change together.
    window->Session().Project().FrameCaptions.CaptionType = 1;
    TLoggingSettings &logging = AppSettings().LoggingSettings;
    const QString log = GetLogFileName(logging, 5);
    // Lines logged before the refresh would otherwise be counted among its steps.
    QFile::remove(log);
    // The logging settings are program-wide, so the flag is on only around the refresh and then
    // gets its old value back.
    const bool wasLogging = logging.AdvancedDebugLogging;
    logging.AdvancedDebugLogging = true;
    window->UpdateDisplayToMatchCurrentProjectSettings();
    logging.AdvancedDebugLogging = wasLogging;

    QStringList steps;
    for (const QString &line : QString::fromUtf8(readAll(log)).split(u'\n', Qt::SkipEmptyParts))
        if (IsSettingsRefreshLine(line))
            steps << line.mid(line.indexOf(u'['));
    // Comparing the joined text checks the order and number of steps as well as their wording, and
    // a failure prints both lists whole.
    EXPECT_EQ(steps.join(u'\n').toStdString(),
              SettingsRefreshLogSteps(QStringLiteral("Filename")).join(u'\n').toStdString());
    QFile::remove(log);
}

} // namespace
} // namespace vtl::test
