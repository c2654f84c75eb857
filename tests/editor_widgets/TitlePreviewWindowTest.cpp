// A title page frame shows its page in the grid also when its preview picture is gone (after a clean-up):
// the preview is made anew and kept.
#include "MainWindowTestSupport.h"

#include "editor/CleanUp.h"
#include "editor/widgets/MainWindow.h"
#include "pages/PageFile.h"
#include "pages/PageServices.h"
#include "pages/PageSurface.h"
#include "utility/widgets/ThumbnailGrid.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

namespace vtl::test {
namespace {

class TitlePreviewWindowTest : public MainWindowFixture
{};

// Reddish pixels: the page's background, as the grid draws it.
int RedPixels(const QImage &image)
{
    int red = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2) {
            const QRgb p = image.pixel(x, y);
            red += qRed(p) > 150 && qGreen(p) < 90 && qBlue(p) < 90;
        }
    return red;
}

TEST_F(TitlePreviewWindowTest, APageWhosePreviewWasCleanedUpIsDrawnAndItsPreviewMadeAnew)
{
    QDir().mkpath(path(QStringLiteral("Shows/Harbour")));
    const QString page = path(QStringLiteral("Shows/Harbour/Title.kvg"));
    TPageSurface surface(720, 576);
    surface.Style.BackgroundColor1 = surface.Style.BackgroundColor2 = 0x0000D0; // red
    SavePageFile(surface, page);
    const QString preview = GetPagePreviewFileName(page);
    writeAll(preview, "an old preview");
    const QString project = SaveProject(QStringLiteral("Harbour"), {page});

    DeletePreviewFiles(path(QStringLiteral("Shows")));
    ASSERT_FALSE(QFileInfo::exists(preview)) << "the clean-up deletes the page's preview";

    const auto window = Start({project});
    ASSERT_TRUE(window);
    ASSERT_EQ(window->Session().GetFrameCount(), 1);
    TQThumbnailGrid &grid = window->ThumbGrid();
    ASSERT_TRUE(RunUntil([&] { return RedPixels(grid.RenderCell(0, 0)) > 50; }))
        << "the grid draws no page for the frame";
    ASSERT_TRUE(QFileInfo(preview).isFile());
    EXPECT_GT(RedPixels(QImage(preview)), 100);
}

} // namespace
} // namespace vtl::test
