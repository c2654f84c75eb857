// A second start's files handed to the running window, through the window's own hand-over: they are
// added after the last frame in the order given, without the drop question; the last of them becomes
// the current frame, and the preview, the frame panel, the header and the commands all speak of it, so
// that a caption typed in the panel lands on the frame shown.
#include "MainWindowTestSupport.h"
#include "SettingsScope.h"

#include "editor/FramePanel.h"
#include "editor/InstanceHandOver.h"
#include "editor/MainSession.h"
#include "editor/PreviewOverlay.h"
#include "editor/widgets/MainFramePanel.h"
#include "editor/widgets/MainHandOverHost.h"
#include "editor/widgets/MainWindow.h"
#include "model/ProjectTypes.h"
#include "model/UndoWithIni.h"
#include "platform/Dialogs.h"
#include "render/widgets/ImageView.h"
#include "utility/widgets/ThumbnailGrid.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace vtl::test {
namespace {

class HandOverWindowTest : public MainWindowFixture
{
protected:
    void TearDown() override
    {
        window.reset();
        MainWindowFixture::TearDown();
    }
    // A window on a project of two photos with the frames' own captions, the first frame shown with
    // its caption "First" in the panel.
    void Open()
    {
        window = Start({MakeProject(QStringLiteral("Trip"), 2)});
        TMainSession &session = window->Session();
        session.Project().FrameCaptions.CaptionType = 4;
        window->UpdateDisplayToMatchCurrentProjectSettings();
        session.FrameRecords().SetCaption(session.GetFrameFilename(0), QStringLiteral("First"));
        session.SelectFrame(0);
        window->ShowCurrentFrame(true, false);
        ASSERT_TRUE(RunUntil([&] { return Shown(0); }));
        ASSERT_EQ(Named<QLineEdit>(*window, "edtFrameCaption")->text(), QStringLiteral("First"));
    }
    // Whether frame index is current and shown, its picture read.
    bool Shown(int index)
    {
        const TMainSession &session = window->Session();
        return session.GetCurrentFrameIndex() == index && !session.State().FLoadingFrame &&
               session.State().FCurrentFile == session.GetFrameFilename(index) &&
               !Named<TImageView>(*window, "ieImage")->IsEmpty();
    }
    // Photos named out of their alphabetical order: photo09.jpg, then photo04.jpg.
    QStringList NewPhotos()
    {
        const QString folder = path(QStringLiteral("more"));
        QDir().mkpath(folder);
        return {MakeJpeg(folder, 9, QSize(320, 240)), MakeJpeg(folder, 4, QSize(320, 240))};
    }
    void HandOver(const QStringList &params)
    {
        TMainHandOverHost host(*window, window->AddFiles());
        OneInstance2InstanceStarted(window->Session(), host, params);
    }

    TSettingsScope settings;
    QStringList told;
    TScopedMessageHandler answers{[this](const TMessageRequest &request) {
        told << request.Text;
        return mrOk;
    }};
    std::unique_ptr<TfrmMain> window;
};

TEST_F(HandOverWindowTest, FilesAreAddedInTheOrderGivenWithoutTheDropQuestion)
{
    Open();
    // Files dropped from outside are asked about.
    settings->ConfirmDragDrop = true;
    HandOver(NewPhotos());
    TMainSession &session = window->Session();
    ASSERT_EQ(session.GetFrameCount(), 4);
    // Where the project copies its photos, the frames are the copies: named as the photos.
    EXPECT_EQ(QFileInfo(session.GetFrameFilename(2)).fileName(), QStringLiteral("photo09.jpg"));
    EXPECT_EQ(QFileInfo(session.GetFrameFilename(3)).fileName(), QStringLiteral("photo04.jpg"));
    EXPECT_TRUE(told.isEmpty()) << told.join(u'|').toStdString();
    EXPECT_EQ(session.Undo().UndoDescription(), QStringLiteral("Add File"));
}

TEST_F(HandOverWindowTest, TheLastFileHandedOverIsShownInThePreviewThePanelAndTheHeader)
{
    Open();
    HandOver(NewPhotos());
    TMainSession &session = window->Session();
    ASSERT_EQ(session.GetCurrentFrameIndex(), 3);
    EXPECT_TRUE(session.FrameList().Selected(3));
    EXPECT_TRUE(RunUntil([&] { return Shown(3); })) << session.State().FCurrentFile.toStdString();
    EXPECT_EQ(Named<QLabel>(*window, "lblCurrentFrame")->text(), QStringLiteral("Frame 4: photo04.jpg"));
    EXPECT_EQ(Named<QLineEdit>(*window, "edtFrameCaption")->text(), QString()) << "the panel shows frame 1";
    // Edit Image (Ctrl+E) works on the frame shown, without a click first.
    QAction *editImage = Named<QAction>(*window, "actEditImage");
    EXPECT_TRUE(RunUntil([&] { return editImage->isEnabled(); }));
}

TEST_F(HandOverWindowTest, ACaptionTypedAfterAHandOverLandsOnTheFrameThePreviewShows)
{
    Open();
    HandOver(NewPhotos());
    TMainSession &session = window->Session();
    (void)RunUntil([&] { return Shown(3); }, 5000);
    auto *field = Named<QLineEdit>(*window, "edtFrameCaption");
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("Harbour"));
    window->FramePanel().Logic().edtImageCaptionExit();
    const QString shown = session.State().FCurrentFile;
    EXPECT_EQ(session.FrameRecords().GetCaption(shown), QStringLiteral("Harbour"))
        << "the caption went to another frame than the one shown, " << shown.toStdString();
    EXPECT_EQ(session.FrameRecords().GetCaption(session.GetFrameFilename(0)), QStringLiteral("First"));
    // The caption over the preview is the shown frame's own.
    EXPECT_EQ(window->FramePanel().Overlay().PreviewCaption(), QStringLiteral("Harbour"));
    EXPECT_EQ(shown, session.GetFrameFilename(session.GetCurrentFrameIndex()));
}

} // namespace
} // namespace vtl::test
