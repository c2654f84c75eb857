// Imports into the open project from the main window: a camera import, an inserted map and an imported
// presentation are each one undo step of their own, and a presentation added to a saved project keeps
// the project's file.
#include "MainWindowTestSupport.h"
#include "ModalSupport.h"
#include "PresentationFiles.h"
#include "SettingsScope.h"

#include "dialogs/CameraWizard.h"
#include "dialogs/InsertMapDialog.h"
#include "editor/CameraImport.h"
#include "editor/MainSession.h"
#include "editor/ProjectFiles.h"
#include "editor/widgets/MainWindow.h"
#include "model/Globals.h"
#include "model/UndoWithIni.h"
#include "platform/Dialogs.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QPushButton>
#include <QTimer>

namespace vtl::test {
namespace {

// Drives three import routes through a main window and compares the session's frames before and
// after. SetUp prepares the files they read: a pretend camera card with two photos, and a
// presentation of three slides. Import() turns a TImport value into the matching user action, and
// Frames() takes the snapshot that the undo cases compare. The last test uses the same route for a
// presentation but looks at the project's file name and saved state instead.
enum class TImport
{
    Camera,
    Map,
    Presentation,
};

class ImportUndoWindowTest : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        QDir().mkpath(path(QStringLiteral("card/DCIM/100CANON")));
        // The photos differ in colour (red 40, then 80), so they are not two copies of one
        // picture. A photo that cannot be written ends SetUp at once.
        for (int i = 1; i <= 2; ++i) {
            QImage photo(64, 48, QImage::Format_RGB32);
            photo.fill(QColor(40 * i, 90, 200));
            ASSERT_TRUE(photo.save(path(QStringLiteral("card/DCIM/100CANON/IMG_%1.JPG").arg(i)), "JPEG"));
        }
        // Reports the card folder as the one removable volume. The lambda captures this fixture,
        // so it must be taken out again before the fixture goes.
        SetCameraVolumeLister([this] {
            return QList<TCameraVolume>{{path(QStringLiteral("card/")), "Holiday", TVolumeKind::Removable}};
        });
        // The camera dialog starts from default-constructed settings, whatever the application
        // settings held before.
        AppSettings().CameraDialogSettings = {};
        writeAll(path(QStringLiteral("talk.pptx")), ThreeSlidePresentation());
    }
    void TearDown() override
    {
        // Comes before the base class cleans up, so that no lister pointing at this fixture is
        // left behind.
        SetCameraVolumeLister(nullptr);
        MainWindowFixture::TearDown();
    }

    void Import(TfrmMain &window, TImport kind)
    {
        switch (kind) {
        case TImport::Camera:
            ImportFromCameraAtTheEnd(window);
            break;
        case TImport::Map:
            // The timer has to be queued before the trigger: the dialog is modal, and the trigger
            // does not return until it is closed. If no map dialog is active, nothing is accepted
            // and the caller's frame count check fails.
            QTimer::singleShot(0, [] {
                auto *dialog = ActiveModal<TdlgInsertMap>();
                if (!dialog)
                    return;
                const TModalCloser closer(dialog);
                dialog->accept();
            });
            Named<QAction>(window, "actAddMap")->trigger();
            break;
        case TImport::Presentation:
            // What "Import into Project..." does with the chosen file.
            window.Session().Files().LoadProjectFile(path(QStringLiteral("talk.pptx")), true, false);
            break;
        }
    }

    // File names in frame order, so comparing two lists notices a changed order or a swapped frame
    // as well as a changed count.
    static QStringList Frames(TfrmMain &window)
    {
        QStringList frames;
        for (int i = 0; i < window.Session().GetFrameCount(); ++i)
            frames << window.Session().GetFrameFilename(i);
        return frames;
    }
};

struct TImportCase
{
    TImport First;
    TImport Last;
    // The undo caption expected after Last, not after First.
    const char *Undo;
};

class ImportUndoStepTest : public ImportUndoWindowTest, public testing::WithParamInterface<TImportCase>
{};

// After two imports, one undo takes out only the last.
TEST_P(ImportUndoStepTest, OneUndoTakesOutOnlyTheLastImport)
{
    const TImportCase c = GetParam();
    auto window = Start({MakeProject(QStringLiteral("Imports"), 2)});
    QStringList said;
    TScopedMessageHandler answers([&](const TMessageRequest &request) {
        said << request.Text;
        return mrOk;
    });
    Import(*window, c.First);
    const QStringList afterFirst = Frames(*window);
    // The project starts with 2 frames, so more than 2 proves that the first import added
    // something. Without that, the final comparison could not tell one undo step from two merged
    // ones.
    ASSERT_GT(afterFirst.size(), 2) << said.join(" | ").toStdString();
    Import(*window, c.Last);
    ASSERT_GT(Frames(*window).size(), afterFirst.size()) << said.join(" | ").toStdString();
    EXPECT_EQ(window->Session().Undo().GetUndoCaption(), QString::fromLatin1(c.Undo));
    Named<QAction>(*window, "actUndo")->trigger();
    // Had both imports shared one undo step, the list would be back at the project's 2 original
    // frames.
    EXPECT_EQ(Frames(*window), afterFirst);
}

INSTANTIATE_TEST_SUITE_P(Imports, ImportUndoStepTest,
                         testing::Values(TImportCase{TImport::Map, TImport::Camera, "Undo Add Photos"},
                                         TImportCase{TImport::Camera, TImport::Map, "Undo Insert Map"},
                                         TImportCase{TImport::Camera, TImport::Presentation,
                                                     "Undo Import Presentation"}));

// A presentation added to a saved project leaves the project its file: the title keeps its name, and
// with auto-save on, leaving saves it there without a question.
TEST_F(ImportUndoWindowTest, APresentationAddedToASavedProjectKeepsTheProjectsFile)
{
    const QString project = MakeProject(QStringLiteral("Lecture"), 2);
    auto window = Start({project});
    ASSERT_EQ(window->Session().Files().ProjectFileName(), project);
    QStringList said;
    TScopedMessageHandler answers([&](const TMessageRequest &request) {
        said << request.Text;
        // A question would be declined and recorded, so it cannot lead to a save that goes
        // unnoticed.
        return mrNo;
    });
    const TSettingsScope settings;
    AppSettings().AutoSaveProjects = true;
    Import(*window, TImport::Presentation);
    // The project's 2 frames and the 3 slides.
    ASSERT_EQ(window->Session().GetFrameCount(), 5) << said.join(" | ").toStdString();
    EXPECT_EQ(window->Session().Files().ProjectFileName(), project);
    EXPECT_TRUE(window->windowTitle().contains(QStringLiteral("Lecture")))
        << window->windowTitle().toStdString();
    // Must run before the two checks below: they show that it asked nothing and left no unsaved
    // change.
    EXPECT_TRUE(window->Session().Files().PromptToSaveProject(false));
    EXPECT_TRUE(said.isEmpty()) << said.join(" | ").toStdString();
    EXPECT_FALSE(window->Session().Files().ProjectChanged());
}

} // namespace
} // namespace vtl::test
