// The camera wizard run from the main window after other work: a Cancel answered Yes in the progress
// window of an earlier operation stops nothing of the next import, and a running preview stops first.
#include "MainWindowTestSupport.h"
#include "ModalSupport.h"

#include "dialogs/CameraWizard.h"
#include "dialogs/ProgressDialog.h"
#include "editor/CameraImport.h"
#include "editor/MainSession.h"
#include "editor/widgets/MainWindow.h"
#include "model/Globals.h"
#include "model/MainSettings.h"
#include "platform/Dialogs.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPushButton>
#include <QTimer>

namespace vtl::test {
namespace {

class CameraImportWindowTest : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // A card with one picture.
        QDir().mkpath(path(QStringLiteral("card/DCIM/100CANON")));
        QImage photo(64, 48, QImage::Format_RGB32);
        photo.fill(QColor(40, 90, 200));
        ASSERT_TRUE(photo.save(path(QStringLiteral("card/DCIM/100CANON/IMG_1.JPG")), "JPEG"));
        SetCameraVolumeLister([this] {
            return QList<TCameraVolume>{{path(QStringLiteral("card/")), "Holiday", TVolumeKind::Removable}};
        });
        AppSettings().CameraDialogSettings = {};
    }
    void TearDown() override
    {
        SetCameraVolumeLister(nullptr);
        MainWindowFixture::TearDown();
    }
};

TEST_F(CameraImportWindowTest, ACancelAnsweredInAnEarlierProgressWindowStopsNoCameraImport)
{
    auto window = Start({MakeProject(QStringLiteral("Card"), 2)});
    TMainSession &session = window->Session();
    session.Settings().FShowDlgProgress = true;
    QStringList said;
    TScopedMessageHandler answers([&](const TMessageRequest &request) {
        said << request.Text;
        return request.Buttons.testFlag(mbYes) ? mrYes : mrOk;
    });

    // An operation's progress window, its Cancel pressed and answered Yes; the operation ends.
    ASSERT_TRUE(session.Progress().ShowCancellableProgress(1, 10, 1005, QStringLiteral("Copying a.jpg"),
                                                           QStringLiteral("Copying Files to Project")));
    TdlgProgress *progress = nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets())
        progress = progress ? progress : qobject_cast<TdlgProgress *>(widget);
    ASSERT_TRUE(progress);
    progress->AfterStartCancel->click();
    ASSERT_EQ(said, QStringList{CancelProcessingQuestion});
    EXPECT_FALSE(session.Progress().ShowCancellableProgress(2, 10, 1005, QStringLiteral("Copying b.jpg"),
                                                            QStringLiteral("Copying Files to Project")));
    session.Progress().HideProgress();
    said.clear();

    // The camera's one picture, straight into the slideshow.
    ImportFromCameraAtTheEnd(*window);
    EXPECT_EQ(said, QStringList{QStringLiteral("1 photo was retrieved from your device.")});
    ASSERT_EQ(session.GetFrameCount(), 3);
    EXPECT_EQ(QFileInfo(session.GetFrameFilename(2)).fileName(), QStringLiteral("IMG_1.JPG"));
}

// A camera import that a second start asks for while the preview runs stops the preview before its wizard
// takes the window.
TEST_F(CameraImportWindowTest, ACameraImportStopsThePreviewFirst)
{
    auto window = Start({MakeProject(QStringLiteral("Camera"), 2)});
    window->Session().Project().DefaultDelay = 30;
    Named<QAction>(*window, "actPreviewSS")->trigger();
    ASSERT_TRUE(RunUntil([&] { return window->Session().State().FPreviewRunning; }));
    bool wizardShown = false;
    bool runningBehindWizard = true;
    QTimer::singleShot(0, [&] {
        auto *wizard = ActiveModal<TdlgCameraWizard>();
        if (!wizard)
            return;
        const TModalCloser closer(wizard);
        wizardShown = true;
        runningBehindWizard = window->Session().State().FPreviewRunning;
        wizard->reject();
    });
    window->Session().Dialogs().RunCameraImport(window->Session(), QString());
    ASSERT_TRUE(wizardShown);
    EXPECT_FALSE(runningBehindWizard);
}

} // namespace
} // namespace vtl::test
