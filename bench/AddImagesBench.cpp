// The add-images dialog's first screen: the dialog opened offscreen at 1280 x 800 over a folder of 1,000
// generated 12-megapixel photos (ThumbGridBenchSupport.h), timed from its creation until every cell in view
// shows its thumbnail. Cold: an empty thumbnail disk cache; warm: a second dialog over the disk cache the
// first one filled. Goals: at most 1.5 s cold and 0.5 s warm.
#include "ThumbGridBenchSupport.h"
#include "dialogs/AddImagesDialog.h"
#include "model/Globals.h"
#include "utility/ThumbnailLayout.h"
#include "utility/widgets/ThumbnailGrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QWindow>
#include <cstdio>

using namespace vtl;
using namespace vtl::bench;

namespace {

double FirstScreenMs(const QString &folder, const QString &cacheFolder, int &shown)
{
    QElapsedTimer clock;
    clock.start();
    TAddImagesHooks hooks;
    hooks.DefaultFolder = folder;
    TAddImagesDialog dialog(nullptr, hooks);
    TQThumbnailGrid &grid = *dialog.DirThumbGrid;
    grid.DiskCache().Settings.MaxCount = DiskCacheNoLimit;
    grid.DiskCache().SetDirectory(cacheFolder);
    dialog.resize(1280, 800);
    dialog.show();
    RunUntil([&] {
        return dialog.windowHandle() && dialog.windowHandle()->isExposed() && dialog.FileCount() > 0;
    });
    const auto visiblePending = [&] { return VisibleThumbnailsPending(grid, dialog.FileCount()); };
    grid.viewport()->repaint();
    RunUntil([&] { return !visiblePending(); });
    grid.viewport()->repaint();
    const double ms = clock.nsecsElapsed() / 1e6;
    const TThumbnailLayout &layout = grid.Layout();
    shown = std::min(dialog.FileCount(), layout.PartlyVisibleRows() * layout.ColCount());
    dialog.hide();
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString folder = DataFolder();
    if (!MakePictures(folder)) {
        std::fprintf(stderr, "cannot make the pictures in %s\n", qPrintable(folder));
        return 1;
    }
    AppSettings().AddImagesFileDisplay = 3;
    AppSettings().AddImagesThumbMode = _stlThumbnails;
    AppSettings().CurrentSortMethod = 1;
    QTemporaryDir caches;
    int shown = 0;
    const double cold = FirstScreenMs(folder, caches.path(), shown);
    std::printf("cold (empty disk cache)  first screen %6.0f ms (%d thumbnails)  goal <= 1500 ms\n", cold,
                shown);
    const double warm = FirstScreenMs(folder, caches.path(), shown);
    std::printf("warm (full disk cache)   first screen %6.0f ms (%d thumbnails)  goal <=  500 ms\n", warm,
                shown);
    return 0;
}
