// Settings and panel captions of the main window as the user meets them: the frame's display time
// stepped up from an empty box starts at the show's default, a double-click on a caption of the frame
// panel opens the frame's properties on its page, "Disable undo" switches undo off, a new show starts
// with the program's background music, and closing the window leaves errors at the end to the log.
#include "MainWindowTestSupport.h"
#include "ModalSupport.h"

#include "dialogs/FramePropertiesDialog.h"

#include "editor/MainSession.h"
#include "editor/SessionFolders.h"
#include "editor/widgets/MainFramePanel.h"
#include "editor/widgets/MainWindow.h"
#include "model/MainSettings.h"
#include "model/UndoWithIni.h"
#include "platform/Dialogs.h"
#include "utility/SystemRoutine.h"
#include "utility/widgets/SpinEdit.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace vtl::test {
namespace {

class MainWindowSettingsAppliedTest : public MainWindowFixture
{
protected:
    std::unique_ptr<TfrmMain> window;
    TScopedMessageHandler Answers{[](const TMessageRequest &) { return mrNo; }};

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
    window->Session().Project().DefaultDelay = 7;
    TQSpinEdit *time = window->FramePanel().spnImageDisplayTime;
    ASSERT_TRUE(time->text().isEmpty()) << "a frame without its own time shows an empty box";
    time->setFocus();
    QTest::keyClick(time, Qt::Key_Up);
    EXPECT_EQ(time->text(), QStringLiteral("8"));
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
        for (QLabel *label : window->findChildren<QLabel *>())
            if (label->text() == QLatin1String(text) && label->isVisible() &&
                label->parentWidget()->objectName() == QStringLiteral("pnlImageFunctions"))
                caption = label;
        ASSERT_NE(caption, nullptr);
        int shownPage = -1;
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
    WriteSetting(QStringLiteral("CanUndoLastEdit"), QStringLiteral("False"));
    window = Start({MakeProject(QStringLiteral("NoUndo"), 2)});
    EXPECT_FALSE(window->Session().Undo().Enabled());
    QAction *undo = Named<QAction>(*window, "actUndo");
    EXPECT_TRUE(RunUntil([&] { return !undo->isVisible(); }));
}

TEST_F(MainWindowSettingsAppliedTest, ANewShowStartsWithTheProgramsMusic)
{
    const QString oldProgram = TSessionFolders::GetProgramFolder();
    TSessionFolders::SetProgramFolder(QStringLiteral(VTL_SHIPPED_DATA));
    const QString music = TSessionFolders::GetProgramFolder() + QStringLiteral("Music/Background.mp3");
    EXPECT_TRUE(QFileInfo(music).isFile());
    EXPECT_GT(QFileInfo(music).size(), 10000);
    window = Start({});
    EXPECT_TRUE(window->Session().MusicList().contains(music));
    window.reset();
    TSessionFolders::SetProgramFolder(oldProgram);
}

TEST_F(MainWindowSettingsAppliedTest, ClosingTheWindowLeavesErrorsAtTheEndToTheLog)
{
    window = Start({MakeProject(QStringLiteral("Closing"), 1)});
    window->Session().Files().SetProjectHasChanged(false);
    window->close();
    EXPECT_TRUE(IsTerminateHookInstalled());
}

} // namespace
} // namespace vtl::test
