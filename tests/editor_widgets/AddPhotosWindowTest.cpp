// The main window's add path: the action, files added through the window's add path reaching the frame
// grid, and the add-images dialog's "Add All".
#include "MainWindowTestSupport.h"
#include "ModalSupport.h"

#include "dialogs/AddImagesDialog.h"
#include "editor/AddFiles.h"
#include "editor/widgets/MainWindow.h"
#include "model/MainSettings.h"
#include "utility/widgets/ThumbnailGrid.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace vtl::test {
namespace {

class AddPhotosWindowTest : public MainWindowFixture
{};

TEST_F(AddPhotosWindowTest, AddedFilesReachTheGridAfterTheSelectedFrame)
{
    const QString project = MakeProject(QStringLiteral("Trip"), 2);
    TMainWindowOptions options;
    options.Parameters = {project};
    TfrmMain window(options);
    window.show();
    ASSERT_TRUE(RunUntil([&] { return !window.Session().StartUp().IsGridSuspended(); }, 10000));

    ASSERT_NE(Named<QAction>(window, "actAddPhotos"), nullptr);
    EXPECT_EQ(Named<QAction>(window, "actAddPhotos")->text(), QStringLiteral("Add Photos and Videos..."));
    EXPECT_EQ(Named<QAction>(window, "actAddPhotos")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_I));

    QDir().mkpath(path(QStringLiteral("in")));
    const QString photo = path(QStringLiteral("in/added.jpg"));
    QImage image(90, 60, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    ASSERT_TRUE(image.save(photo, "JPEG"));

    const QString first = window.Session().GetFrameFilename(0);
    window.Session().SelectFrame(0);
    window.AddFiles().AddFilesToProject({photo}, true, false);
    EXPECT_EQ(window.Session().GetFrameCount(), 3);
    EXPECT_EQ(window.Session().GetFrameFilename(0), first);
    EXPECT_EQ(QFileInfo(window.Session().GetFrameFilename(1)).fileName(), QStringLiteral("added.jpg"));
    ASSERT_NE(window.ThumbGrid().AttachedFileControl(), nullptr);
    EXPECT_EQ(window.ThumbGrid().AttachedFileControl()->Count(), 3);
    EXPECT_TRUE(window.Session().Files().ProjectChanged());
}

TEST_F(AddPhotosWindowTest, AddAllInTheAddImagesDialogAddsTheFolderInNaturalOrder)
{
    const QString project = MakeProject(QStringLiteral("Walk"), 1);
    TMainWindowOptions options;
    options.Parameters = {project};
    TfrmMain window(options);
    window.show();
    ASSERT_TRUE(RunUntil([&] { return !window.Session().StartUp().IsGridSuspended(); }, 10000));

    const QString folder = path(QStringLiteral("walk"));
    QDir().mkpath(folder);
    for (const char *name : {"img10.jpg", "img2.jpg", "img1.jpg", "notes.txt"}) {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        if (QString::fromLatin1(name).endsWith(QLatin1String(".jpg")))
            ASSERT_TRUE(image.save(folder + QLatin1Char('/') + QLatin1String(name), "JPEG"));
        else
            writeAll(folder + QLatin1Char('/') + QLatin1String(name), "x");
    }
    window.Session().Settings().FDefaultImagesFolder = folder;
    QTimer::singleShot(0, [] {
        auto *dialog = ActiveModal<TAddImagesDialog>();
        if (!dialog)
            return;
        const TModalCloser closer(dialog);
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->FileCount() == 3; }, 5000));
        dialog->SetInsertAtCurrent(false);
        QTest::mouseClick(dialog->btnAddAll, Qt::LeftButton);
    });
    ASSERT_TRUE(window.AddFiles().AddPhotosFromDialog(false));
    QStringList names;
    for (int i = 1; i < window.Session().GetFrameCount(); ++i)
        names << QFileInfo(window.Session().GetFrameFilename(i)).fileName();
    EXPECT_EQ(names, QStringList({"img1.jpg", "img2.jpg", "img10.jpg"}));
    EXPECT_EQ(window.Session().Settings().FDefaultImagesFolder, folder);
}

} // namespace
} // namespace vtl::test
