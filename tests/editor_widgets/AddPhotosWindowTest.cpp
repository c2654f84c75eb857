// The main window's add path: the action, the file dialog's filter, and files added through the
// window's add path reaching the frame grid.
#include "MainWindowTestSupport.h"

#include "editor/AddFiles.h"
#include "editor/widgets/AddFilesWindow.h"
#include "editor/widgets/MainWindow.h"
#include "utility/widgets/ThumbnailGrid.h"

#include <QAction>
#include <QDir>
#include <QImage>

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
    RunUntil([&] { return !window.Session().StartUp().IsGridSuspended(); }, 10000);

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

TEST_F(AddPhotosWindowTest, FileDialogFilterHoldsImagesVideosAndPagesInBothCases)
{
    const QString filter = TAddFilesWindowHost::AddFilesFilter();
    for (const char *pattern : {"*.jpg", "*.JPG", "*.mov", "*.MOV", "*.kvg", "*.png", "*.avi"})
        EXPECT_TRUE(filter.contains(QLatin1String(pattern) + QLatin1Char(' ')) ||
                    filter.contains(QLatin1String(pattern) + QLatin1Char(')')))
            << pattern;
    EXPECT_FALSE(filter.contains(QStringLiteral("*.mp3")));
}

} // namespace
} // namespace vtl::test
