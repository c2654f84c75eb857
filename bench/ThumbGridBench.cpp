// The thumbnail grid at scale: 1,000 generated 12-megapixel JPEGs (smooth content, a number, an EXIF
// thumbnail written with exiv2) shown in an offscreen 1280 x 800 grid with pre-caching on. Reports the
// time until the first screen shows its thumbnails, and until all 1,000 items have theirs: the grid is
// scrolled through page by page without waiting (every row is drawn once and its loads queued), then
// the loads run out. Three runs: cold (empty disk cache), warm (a new grid over the full disk cache)
// and cold with EXIF thumbnails ignored (every picture decoded at a reduced scale).
//
// The pictures are made once and kept in $VTL_BENCH_DATA/thumbgrid, else build/bench-data/thumbgrid.
#include "ThumbGridBenchSupport.h"
#include "utility/ThumbnailLayout.h"
#include "utility/widgets/ThumbnailGrid.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QWindow>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <exiv2/exiv2.hpp>
#include <mutex>
#include <thread>
#include <turbojpeg.h>
#include <vector>

using namespace vtl;
using namespace vtl::bench;

namespace {

struct TRunResult
{
    double FirstScreenMs = 0;
    double AllMs = 0;
    int Loaded = 0;
    int Failed = 0;
    int Cached = 0;
};

TRunResult RunGrid(const QStringList &files, const QString &cacheFolder, bool useExif)
{
    TRunResult result;
    QElapsedTimer clock;
    clock.start();
    TThumbnailItemList list;
    list.SetItems(files);
    TQThumbnailGrid grid;
    grid.resize(1280, 800);
    grid.Options.PreCacheThumbnails = true;
    grid.Options.UseExifThumbnails = useExif;
    grid.DiskCache().Settings.MaxCount = DiskCacheNoLimit;
    grid.DiskCache().SetDirectory(cacheFolder);
    QObject::connect(&grid, &TQThumbnailGrid::CellRedrawn, [&](int item) {
        ++result.Loaded;
        if (grid.LoadFailed(item))
            ++result.Failed;
    });
    grid.SetAttachedFileControl(&list);
    grid.show();
    grid.EndUpdate();
    grid.UpdateGrid({.Repaint = true});

    const auto visiblePending = [&] { return VisibleThumbnailsPending(grid, int(files.size())); };
    // The first paint asks for the loads of the cells in view.
    struct TPaintCounter : QObject
    {
        int Paints = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            Paints += event->type() == QEvent::Paint;
            return false;
        }
    } paints;
    grid.viewport()->installEventFilter(&paints);
    RunUntil([&] { return grid.windowHandle() && grid.windowHandle()->isExposed(); });
    grid.viewport()->repaint();
    RunUntil([&] { return paints.Paints > 0 && !visiblePending(); });
    grid.viewport()->repaint(); // the first screen with every thumbnail
    result.FirstScreenMs = clock.nsecsElapsed() / 1e6;

    // Scroll through without waiting, then let the queued loads run out.
    QScrollBar *bar = grid.verticalScrollBar();
    while (bar->value() < bar->maximum()) {
        bar->setValue(bar->value() + bar->pageStep());
        grid.viewport()->repaint();
        QCoreApplication::processEvents();
    }
    RunUntil([&] { return !grid.Loading(); });
    result.AllMs = clock.nsecsElapsed() / 1e6;
    result.Cached = grid.DiskCache().Count();
    grid.ShutdownThumbnailing(false);
    return result;
}

void Report(const char *name, const TRunResult &r)
{
    std::printf("%-28s first screen %7.0f ms   all 1,000 %7.0f ms   threaded loads %4d (failed %d), "
                "disk cache %d\n",
                name, r.FirstScreenMs, r.AllMs, r.Loaded, r.Failed, r.Cached);
    std::fflush(stdout);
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
    QStringList files;
    for (int n = 0; n < PictureCount; ++n)
        files << PicturePath(folder, n);

    QTemporaryDir caches;
    const QString exifCache = caches.filePath(QStringLiteral("exif"));
    const QString decodeCache = caches.filePath(QStringLiteral("decode"));
    Report("cold", RunGrid(files, exifCache, true));
    Report("warm (full disk cache)", RunGrid(files, exifCache, true));
    Report("cold, EXIF thumbnails off", RunGrid(files, decodeCache, false));
    return 0;
}
