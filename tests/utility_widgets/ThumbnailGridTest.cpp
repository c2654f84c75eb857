#include "utility/widgets/ThumbnailGrid.h"
#include "platform/Dialogs.h"
#include "utility/FileRoutine.h"
#include "utility/Routine.h"
#include "utility/ShellIcons.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include "ClipFiles.h"
#include "GridPictures.h"
#include "TestSupport.h"
#include <map>

using namespace vtl;
using namespace vtl::test;

namespace {

struct TGridFixture
{
    TThumbnailItemList list;
    TQThumbnailGrid grid;

    explicit TGridFixture(int items, const QStringList &files = {})
    {
        QStringList names = files;
        for (int i = static_cast<int>(names.size()); i < items; ++i)
            names << QStringLiteral("/none/file%1.txt").arg(i);
        list.SetItems(names);
        grid.Options.ThreadedThumbnailing = true;
        grid.resize(800, 600);
        grid.SetAttachedFileControl(&list);
        grid.show();
        grid.EndUpdate();
        grid.UpdateGrid({.Repaint = true});
    }

    QPoint Centre(int item)
    {
        int col = 0;
        int row = 0;
        grid.Layout().CellOfItem(item, col, row);
        return grid.Layout().CellRect(col, row).center();
    }

    void Click(int item, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::mouseClick(grid.viewport(), button, mods, Centre(item));
    }

    std::vector<int> Selected() const
    {
        std::vector<int> items;
        for (int i = 0; i < list.Count(); ++i)
            if (list.Selected(i))
                items.push_back(i);
        return items;
    }
};

} // namespace

TEST(ThumbnailGrid, AttachRefusesOtherControlsAndDrawsAfterEndUpdate)
{
    TQThumbnailGrid grid;
    EXPECT_TRUE(grid.UpdateLocked());
    QObject other;
    try {
        grid.SetAttachedFileControl(&other);
        FAIL() << "no exception";
    } catch (const EError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Invalid File Source Type"));
    }
    EXPECT_EQ(grid.AttachedFileControl(), nullptr);
    TThumbnailItemList list;
    grid.SetAttachedFileControl(&list);
    EXPECT_EQ(grid.AttachedFileControl(), &list);
    grid.EndUpdate();
    EXPECT_FALSE(grid.UpdateLocked());
    grid.EndUpdate(); // never below 0
    grid.BeginUpdate();
    EXPECT_TRUE(grid.UpdateLocked());
}

TEST(ThumbnailGrid, DelayedRepaintIsPostedAsItsEvent)
{
    struct TCounter : QObject
    {
        int Posted = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == TQThumbnailGrid::DelayedRepaintEvent)
                ++Posted;
            return false;
        }
    } counter;
    TGridFixture f(5);
    f.grid.installEventFilter(&counter);
    f.grid.Options.DelayedExternalRepaint = true;
    f.grid.DoRepaint();
    EXPECT_EQ(counter.Posted, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.Posted, 1);
    // Locked, a repaint is only marked as pending.
    f.grid.BeginUpdate();
    f.grid.DoRepaint();
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.Posted, 1);
    f.grid.EndUpdate(true, true);
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.Posted, 2);
}

TEST(ThumbnailGrid, MouseSelection)
{
    TGridFixture f(30);
    const int cols = f.grid.Layout().ColCount();
    ASSERT_GT(cols, 3);
    f.Click(1);
    f.Click(2, Qt::LeftButton, Qt::ControlModifier);
    f.Click(3, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(f.Selected(), (std::vector<int>{1, 2, 3}));
    // A right press on a selected item keeps the whole selection.
    f.Click(2, Qt::RightButton);
    EXPECT_EQ(f.Selected(), (std::vector<int>{1, 2, 3}));
    // A plain press keeps it until the release, which leaves only that item.
    QTest::mousePress(f.grid.viewport(), Qt::LeftButton, {}, f.Centre(3));
    EXPECT_EQ(f.Selected().size(), 3u);
    QTest::mouseRelease(f.grid.viewport(), Qt::LeftButton, {}, f.Centre(3));
    EXPECT_EQ(f.Selected(), (std::vector<int>{3}));
    // Shift ranges from the anchor in either direction; Ctrl+Shift adds the range.
    f.Click(6, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(f.Selected(), (std::vector<int>{3, 4, 5, 6}));
    f.Click(1, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(f.Selected(), (std::vector<int>{1, 2, 3}));
    f.Click(10);
    f.Click(12, Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier);
    f.Click(20, Qt::LeftButton, Qt::ControlModifier);
    f.Click(22, Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(f.Selected(), (std::vector<int>{10, 11, 12, 20, 21, 22}));
    // Ctrl on a selected item takes it out.
    f.Click(21, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(f.Selected(), (std::vector<int>{10, 11, 12, 20, 22}));

    // A press in the spacing between cells hits no item.
    int misses = 0;
    QObject::connect(&f.grid, &TQThumbnailGrid::NonCellMouseDown, [&] { ++misses; });
    QTest::mouseClick(f.grid.viewport(), Qt::LeftButton, {}, QPoint(1, f.Centre(0).y()));
    EXPECT_EQ(misses, 1);
    EXPECT_EQ(f.Selected(), (std::vector<int>{10, 11, 12, 20, 22}));
}

TEST(ThumbnailGrid, ArrowKeysWrapRows)
{
    TGridFixture f(30);
    f.grid.Options.DisableComponentKeyEventHandling = false;
    const int cols = f.grid.Layout().ColCount();
    f.Click(cols - 1);
    QTest::keyClick(f.grid.viewport(), Qt::Key_Right);
    EXPECT_EQ(f.grid.GetItemIndex(), cols);
    QTest::keyClick(f.grid.viewport(), Qt::Key_Left);
    EXPECT_EQ(f.grid.GetItemIndex(), cols - 1);
    QTest::keyClick(f.grid.viewport(), Qt::Key_Down);
    EXPECT_EQ(f.grid.GetItemIndex(), 2 * cols - 1);
    QTest::keyClick(f.grid.viewport(), Qt::Key_Home);
    EXPECT_EQ(f.grid.GetItemIndex(), 0);
    QTest::keyClick(f.grid.viewport(), Qt::Key_Up);
    EXPECT_EQ(f.grid.GetItemIndex(), 0);
    QTest::keyClick(f.grid.viewport(), Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(f.grid.viewport(), Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(f.Selected(), (std::vector<int>{0, 1, 2}));
    QTest::keyClick(f.grid.viewport(), Qt::Key_End);
    EXPECT_EQ(f.grid.GetItemIndex(), 29);
    EXPECT_EQ(f.Selected(), (std::vector<int>{29}));
}

TEST(ThumbnailGrid, LeftOnTheFirstCellLeavesCurrentItemAndSelectionAlone)
{
    TGridFixture f(30);
    f.grid.Options.DisableComponentKeyEventHandling = false;
    f.Click(2);
    f.Click(3, Qt::LeftButton, Qt::ControlModifier);
    f.Click(0, Qt::LeftButton, Qt::ControlModifier);
    ASSERT_EQ(f.grid.GetItemIndex(), 0);
    ASSERT_EQ(f.Selected(), (std::vector<int>{0, 2, 3}));
    // The cell before the first one lies outside the grid: no press, plain or with Shift or Ctrl.
    for (const Qt::KeyboardModifiers mods :
         {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ShiftModifier),
          Qt::KeyboardModifiers(Qt::ControlModifier)}) {
        QTest::keyClick(f.grid.viewport(), Qt::Key_Left, mods);
        EXPECT_EQ(f.grid.GetItemIndex(), 0);
        EXPECT_EQ(f.Selected(), (std::vector<int>{0, 2, 3})) << mods.toInt();
    }
}

TEST(ThumbnailGrid, CheckBoxClickAreasAndSpace)
{
    struct
    {
        TCheckBoxClickAreaType Area;
        bool CentreToggles;
    } cases[] = {{_ccOnCheckBox, false}, {_ccRow, false}, {_ccHalf, false}, {_ccCell, true}};
    for (const auto &c : cases) {
        TGridFixture f(10);
        f.grid.SetShowCheckboxes(true);
        f.grid.Options.CheckBoxClickArea = c.Area;
        int checks = 0;
        QObject::connect(&f.grid, &TQThumbnailGrid::CheckItem, [&] { ++checks; });
        f.grid.SetItemIndex(1, true);
        // A press on the check box itself toggles in every area and leaves the selection alone.
        int col = 0;
        int row = 0;
        f.grid.Layout().CellOfItem(2, col, row);
        const QRect box = f.grid.Layout().CheckBoxRect(f.grid.Layout().CellRect(col, row));
        QTest::mouseClick(f.grid.viewport(), Qt::LeftButton, {}, box.center());
        EXPECT_TRUE(f.grid.IsItemChecked(f.list.Item(2))) << c.Area;
        EXPECT_EQ(checks, 1) << c.Area;
        EXPECT_EQ(f.Selected(), (std::vector<int>{1})) << c.Area;
        f.Click(3);
        EXPECT_EQ(f.grid.IsItemChecked(f.list.Item(3)), c.CentreToggles) << c.Area;
    }

    // Space with three selected sets all three to the opposite of the current item's state.
    TGridFixture f(10);
    f.grid.SetShowCheckboxes(true);
    f.grid.SetItemChecked(f.list.Item(5), true);
    f.Click(4);
    f.Click(5, Qt::LeftButton, Qt::ControlModifier);
    f.Click(6, Qt::LeftButton, Qt::ControlModifier);
    ASSERT_EQ(f.grid.GetItemIndex(), 6);
    QTest::keyClick(f.grid.viewport(), Qt::Key_Space);
    for (int i : {4, 5, 6})
        EXPECT_TRUE(f.grid.IsItemChecked(f.list.Item(i))) << i;
    EXPECT_EQ(f.grid.GetCheckedCount(false), 3);
    // Names compare exactly.
    EXPECT_FALSE(f.grid.IsItemChecked(f.list.Item(4).toUpper()));
}

TEST(ThumbnailGrid, CtrlWheelChangesDisplayMode)
{
    TGridFixture f(10);
    ASSERT_EQ(f.grid.DisplayMode(), _stlThumbnails);
    auto wheel = [&](int delta) {
        QWheelEvent event(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(f.grid.viewport(), &event);
    };
    wheel(-120);
    EXPECT_EQ(f.grid.DisplayMode(), _stlBigThumbs);
    wheel(120);
    wheel(120);
    EXPECT_EQ(f.grid.DisplayMode(), _stlSmallThumbs);
    f.grid.SetDisplayMode(_stlDetails);
    wheel(-120);
    EXPECT_EQ(f.grid.DisplayMode(), _stlFilenames);
    wheel(120);
    EXPECT_EQ(f.grid.DisplayMode(), _stlDetails);
}

TEST(ThumbnailGrid, RenderedCells)
{
    QTemporaryDir dir;
    const QString red = MakeJpeg(dir.path(), 1, {400, 300}, QColor(200, 0, 0));
    QString movie = dir.path() + QStringLiteral("/clip.avi");
    QFile::copy(red, movie);
    TGridFixture f(3, {red, movie});
    f.grid.Options.ThreadedThumbnailing = false;
    f.grid.Options.AddFilmStripToVideos = true;

    // Greyed: every second pixel of the picture in the greying colour.
    bool grey = true;
    QObject::connect(&f.grid, &TQThumbnailGrid::GrayBitmap, [&](const QString &, bool &g) { g = grey; });
    const QImage cell = f.grid.RenderCell(0, 0);
    const QRect pic = f.grid.Layout().CellAreas(cell.size()).Picture;
    const QPoint mid = pic.center();
    const QRgb a = cell.pixel(mid);
    const QRgb b = cell.pixel(mid + QPoint(1, 0));
    EXPECT_NE(a, b);
    EXPECT_EQ(cell.pixel(mid + QPoint(1, 1)), a);
    EXPECT_TRUE(qRed(a) > 150 || qRed(b) > 150);
    grey = false;

    // The video border: dark band at the picture's left edge.
    const QImage video = f.grid.RenderCell(1, 0);
    const QImage plain = f.grid.RenderCell(0, 0);
    const int y = pic.center().y();
    int firstRed = pic.left();
    while (firstRed < pic.right() && qRed(plain.pixel(firstRed, y)) < 150)
        ++firstRed;
    EXPECT_LT(qRed(video.pixel(firstRed + 1, y)), 60);

    // A cell after the last item shows only the background.
    const QImage empty = f.grid.RenderCell(3, 0);
    const QRgb background = empty.pixel(0, 0);
    bool uniform = true;
    for (int yy = 0; yy < empty.height(); ++yy)
        for (int xx = 0; xx < empty.width(); ++xx)
            uniform = uniform && empty.pixel(xx, yy) == background;
    EXPECT_TRUE(uniform);

    // Details: the heading row has a line along its bottom.
    f.grid.SetDisplayMode(_stlDetails);
    const QImage heading = f.grid.RenderCell(0, 0);
    EXPECT_NE(heading.pixel(5, heading.height() - 1), heading.pixel(5, heading.height() / 2 - 8));
}

TEST(ThumbnailGrid, CaptionsElidedFromTheirOwnText)
{
    const QString longName = QStringLiteral("/p/A very long file name that never fits in one cell.jpg");
    TGridFixture f(2, {QStringLiteral("/p/a.jpg"), longName});
    const QFontMetrics fm(f.grid.font());
    EXPECT_EQ(f.grid.CellCaption(0, 200), QStringLiteral("a.jpg"));
    for (int width : {40, 80, 120}) {
        const QString caption = f.grid.CellCaption(1, width);
        EXPECT_TRUE(caption.endsWith(QChar(0x2026))) << width;
        EXPECT_LE(fm.horizontalAdvance(caption), width) << width;
        EXPECT_TRUE(QStringLiteral("A very long file name").startsWith(caption.chopped(1))) << width;
    }
    f.grid.Options.HideFileExtensions = true;
    EXPECT_EQ(f.grid.CellCaption(0, 200), QStringLiteral("a"));
}

TEST(ThumbnailGrid, ThreadedLoadsRedrawEachCellOnce)
{
    QTemporaryDir dir;
    QStringList files;
    for (int i = 0; i < 50; ++i)
        files << MakeJpeg(dir.path(), i);
    const QString corrupt = dir.path() + QStringLiteral("/corrupt.jpg");
    {
        QFile file(corrupt);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("\xFF\xD8\xFF\xE0 no picture");
    }
    files << corrupt;
    TGridFixture f(51, files);
    f.grid.DiskCache().SetDirectory(dir.path() + QStringLiteral("/cache"));
    std::map<int, int> redraws;
    QObject::connect(&f.grid, &TQThumbnailGrid::CellRedrawn, [&](int item) { ++redraws[item]; });
    for (int i = 0; i < 51; ++i) {
        int col = 0;
        int row = 0;
        f.grid.Layout().CellOfItem(i, col, row);
        (void)f.grid.RenderCell(col, row);
    }
    EXPECT_TRUE(WaitFor([&] { return redraws.size() == 51 && !f.grid.Loading(); }));
    QCoreApplication::processEvents();
    ASSERT_EQ(redraws.size(), 51u);
    for (const auto &[item, count] : redraws)
        EXPECT_EQ(count, 1) << item;
    EXPECT_TRUE(f.grid.LoadFailed(50));
    EXPECT_FALSE(f.grid.LoadFailed(0));
    EXPECT_EQ(f.grid.DiskCache().Count(), 50);
    // The failed file is not read again: no new threaded load.
    int col = 0;
    int row = 0;
    f.grid.Layout().CellOfItem(50, col, row);
    (void)f.grid.RenderCell(col, row);
    EXPECT_FALSE(f.grid.Loading());

    // A cancelled load redraws nothing.
    f.grid.hide();
    redraws.clear();
    f.grid.DiskCache().Clear();
    f.grid.UpdateGrid({.ResetLoading = true});
    for (int i = 0; i < 10; ++i) {
        f.grid.Layout().CellOfItem(i, col, row);
        (void)f.grid.RenderCell(col, row);
    }
    f.grid.CancelThreadedLoads();
    ASSERT_TRUE(WaitFor([&] { return !f.grid.Loading(); }));
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_TRUE(redraws.empty());

    // After shutdown a cell loads synchronously instead of waiting for a thread that is gone.
    f.grid.ShutdownThumbnailing(false);
    f.grid.CellCache().Clear();
    f.grid.Layout().CellOfItem(0, col, row);
    const QImage shown = f.grid.RenderCell(col, row);
    const QPoint mid = f.grid.Layout().CellAreas(shown.size()).Picture.center();
    EXPECT_GT(qBlue(shown.pixel(mid)), 120);
    EXPECT_LT(qRed(shown.pixel(mid)), 100);
}

namespace {

// Runs of rows of an area that hold dark text pixels.
int InkBands(const QImage &image, const QRect &area)
{
    int bands = 0;
    bool inBand = false;
    for (int y = std::max(0, area.top()); y <= std::min(image.height() - 1, area.bottom()); ++y) {
        bool ink = false;
        for (int x = area.left(); x <= area.right() && !ink; ++x)
            ink = qGray(image.pixel(x, y)) < 100; // text, not the grey line round a thumbnail
        if (ink && !inBand)
            ++bands;
        inBand = ink;
    }
    return bands;
}

} // namespace

// A grid destroyed while its threads load leaves nothing behind: no late result reaches it, and a new
// grid on the same files loads every picture.
TEST(ThumbnailGrid, DestroyedMidLoad)
{
    QTemporaryDir dir;
    QStringList files;
    const QColor colours[] = {QColor(200, 30, 30), QColor(30, 200, 30), QColor(30, 30, 200)};
    for (int i = 0; i < 12; ++i)
        files << MakeJpeg(dir.path(), i, {2000, 1500}, colours[i % 3]);
    auto f = std::make_unique<TGridFixture>(12, files);
    for (int i = 0; i < 12; ++i)
        (void)PictureColour(f->grid, i);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(f->grid.Loading());
    f.reset();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);

    TGridFixture again(12, files);
    for (int i = 0; i < 12; ++i)
        (void)PictureColour(again.grid, i);
    ASSERT_TRUE(WaitFor([&] { return !again.grid.Loading(); }));
    QCoreApplication::processEvents();
    for (int i = 0; i < 12; ++i) {
        EXPECT_FALSE(again.grid.LoadFailed(i)) << i;
        EXPECT_TRUE(Near(PictureColour(again.grid, i), colours[i % 3]))
            << i << " " << PictureColour(again.grid, i).name().toStdString();
    }
}

TEST(ThumbnailGrid, VideoCellsShowAFrameOfTheClip)
{
    QTemporaryDir dir;
    const QString clip = dir.path() + QStringLiteral("/clip.avi");
    ASSERT_TRUE(MakeColourClip(clip, {QColor(30, 30, 200), QColor(30, 200, 30)}, 320, 240));
    const QString broken = dir.path() + QStringLiteral("/broken.mp4");
    writeAll(broken, QByteArray(3000, '\x11'));
    for (const bool threaded : {false, true}) {
        SCOPED_TRACE(threaded);
        TGridFixture f(2, {clip, broken});
        f.grid.Options.ThreadedThumbnailing = threaded;
        (void)PictureColour(f.grid, 0);
        (void)PictureColour(f.grid, 1);
        ASSERT_TRUE(WaitFor([&] { return !f.grid.Loading(); }));
        QCoreApplication::processEvents();
        // The frame one second in: green.
        EXPECT_TRUE(Near(PictureColour(f.grid, 0), QColor(30, 200, 30)))
            << PictureColour(f.grid, 0).name().toStdString();
        // A clip that gives no frame shows its icon: not the frame, nothing stalls.
        EXPECT_FALSE(Near(PictureColour(f.grid, 1), QColor(30, 200, 30)));
        EXPECT_TRUE(f.grid.LoadFailed(1));
        EXPECT_FALSE(f.grid.Loading());
    }
}

TEST(ThumbnailGrid, OwnerHooksAndThePermanentStore)
{
    QTemporaryDir dir;
    const QString red = MakeJpeg(dir.path(), 1, {400, 300}, QColor(200, 0, 0));
    const QString blue = MakeJpeg(dir.path(), 2, {400, 300}, QColor(0, 0, 200));
    const QString missing = dir.path() + QStringLiteral("/missing.jpg");
    TGridFixture f(3, {red, blue, missing});
    f.grid.DiskCache().SetDirectory(dir.path() + QStringLiteral("/cache"));

    // OnLoadImage fills the picture itself; it is cached under the item's own name.
    f.grid.OnLoadImage = [](QImage &bitmap, QString &, bool &handled) {
        bitmap = QImage(300, 200, QImage::Format_RGB32);
        bitmap.fill(QColor(0, 200, 0));
        handled = true;
    };
    EXPECT_TRUE(Near(PictureColour(f.grid, 0), QColor(0, 200, 0)));
    EXPECT_FALSE(f.grid.Loading());
    EXPECT_EQ(f.grid.DiskCache().Sources(), QStringList{red});

    // A handler that names another file: that file loads synchronously, cached under the item's name.
    f.grid.OnLoadImage = [&](QImage &, QString &fileName, bool &) { fileName = red; };
    f.grid.CellCache().Clear();
    EXPECT_TRUE(Near(PictureColour(f.grid, 1), QColor(200, 0, 0)));
    EXPECT_FALSE(f.grid.Loading());
    EXPECT_TRUE(f.grid.DiskCache().Sources().contains(blue));
    f.grid.OnLoadImage = nullptr;

    // OnGetThumbnail supplies a picture even for a file that is not there.
    QStringList asked;
    f.grid.OnGetThumbnail = [&](int fileId, const QString &fileName, int storage, QImage &thumb, bool &set) {
        EXPECT_EQ(fileId, -1);
        EXPECT_EQ(storage, -1);
        asked << fileName;
        if (fileName == missing) {
            thumb = QImage(50, 40, QImage::Format_RGB32);
            thumb.fill(QColor(220, 220, 0));
            set = true;
        }
    };
    EXPECT_TRUE(Near(PictureColour(f.grid, 2), QColor(220, 220, 0)));
    EXPECT_EQ(asked, QStringList{missing});
    // The owner's picture may change while the file stays, so it is not cached on disk.
    EXPECT_FALSE(f.grid.DiskCache().Sources().contains(missing));
    f.grid.OnGetThumbnail = nullptr;

    // The permanent store is read only while its folder holds "info.txt"; it comes before every cache.
    const QString store = dir.path() + QStringLiteral("/store");
    ASSERT_TRUE(QDir().mkpath(store));
    QImage stored(200, 150, QImage::Format_RGB32);
    stored.fill(QColor(200, 0, 200));
    ASSERT_TRUE(
        stored.save(store + QStringLiteral("/x") + MakeFileCacheKey(red, 0) + QStringLiteral(".jpg")));
    f.grid.PermanentStore().SetDirectory(store);
    f.grid.CellCache().Clear();
    EXPECT_TRUE(Near(PictureColour(f.grid, 0), QColor(0, 200, 0))); // from the disk cache
    EXPECT_TRUE(f.grid.LastPermanentThumb().isEmpty());
    writeAll(store + QStringLiteral("/info.txt"), "store");
    f.grid.PermanentStore().SetDirectory(QString());
    f.grid.PermanentStore().SetDirectory(store);
    f.grid.CellCache().Clear();
    EXPECT_TRUE(Near(PictureColour(f.grid, 0), QColor(200, 0, 200)));
    EXPECT_EQ(f.grid.LastPermanentThumb(), red);
}

TEST(ThumbnailGrid, DetailsColumnsAndDetailLines)
{
    QTemporaryDir dir;
    const QString photo = MakeJpeg(dir.path(), 3, {400, 300});
    TGridFixture f(2, {photo});
    f.grid.OnGetDimensions = [](const QString &, TDateTime date, QString &dimensions) {
        EXPECT_EQ(date, 0);
        dimensions = QStringLiteral("400 x 300");
    };
    const int w = f.grid.Layout().ClientWidth;

    // The grid's own columns: the heading, then name, creation date, dimensions and size.
    const TArrayTextFields heading = f.grid.TextFields(TQThumbnailGrid::HeadingCellIndex, QString());
    ASSERT_EQ(heading.size(), 4u);
    const QStringList titles = {QStringLiteral("File"), QStringLiteral("Created"),
                                QStringLiteral("Dimensions"), QStringLiteral("Size")};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(heading[i].Text, titles[int(i)]);
        EXPECT_EQ(heading[i].Width, PercentOf(w, i == 0 ? 40 : 20));
    }
    std::uint32_t size = 0;
    TDateTime created = 0;
    TDateTime written = 0;
    ASSERT_TRUE(GetFileSizeAndDates(photo, size, created, written));
    const TArrayTextFields row = f.grid.TextFields(0, photo);
    ASSERT_EQ(row.size(), 4u);
    EXPECT_EQ(row[0].Text, QStringLiteral("photo03.jpg"));
    EXPECT_EQ(row[1].Text, DateTimeToStr(created));
    EXPECT_EQ(row[2].Text, QStringLiteral("400 x 300"));
    EXPECT_EQ(row[3].Text, FormatByteSize(size, 1));
    // A file whose facts cannot be read gives empty columns of width 0.
    const TArrayTextFields none = f.grid.TextFields(1, QStringLiteral("/none/file1.txt"));
    EXPECT_TRUE(none[1].Text.isEmpty());
    EXPECT_EQ(none[1].Width, 0);

    // Multiline details: dimensions and size on one line, the date on the next.
    QString details;
    QString date;
    f.grid.DetailLines(photo, details, date);
    EXPECT_EQ(details, QStringLiteral("400 x 300, ") + FormatByteSize(size, 1));
    EXPECT_EQ(date, DateToStr(created));

    // The owner's columns: the heading is asked with -123, each row with its item.
    std::vector<int> asked;
    f.grid.OnGetTextFields = [&](int cellIndex, const QString &, TArrayTextFields &fields) {
        asked.push_back(cellIndex);
        fields = {{QString(), 300}, {QStringLiteral("MMMMMMMM"), 100}};
    };
    f.grid.SetDisplayMode(_stlDetails);
    const QImage head = f.grid.RenderCell(0, 0);
    const QImage cell = f.grid.RenderCell(0, 1);
    EXPECT_EQ(asked, (std::vector<int>{TQThumbnailGrid::HeadingCellIndex, 0}));
    // Nothing is written in the first (empty) column; the second starts 300 pixels in.
    const QRect text = f.grid.Layout().CellAreas(cell.size()).Text;
    const QRect firstColumn(text.left(), 0, 300, cell.height());
    const QRect secondColumn(text.left() + 300, 0, std::min(100, cell.width() - text.left() - 300),
                             cell.height());
    EXPECT_EQ(InkBounds(cell.copy(firstColumn), cell.pixel(text.left(), 0)), QRect());
    EXPECT_FALSE(InkBounds(cell.copy(secondColumn), cell.pixel(text.left(), 0)).isEmpty());
    // The heading has its line along the bottom.
    EXPECT_NE(head.pixel(5, head.height() - 1), head.pixel(5, 2));
}

TEST(ThumbnailGrid, CaptionLinesByDisplay)
{
    QTemporaryDir dir;
    const QString photo = MakeJpeg(dir.path(), 4, {400, 300});
    TGridFixture f(1, {photo});
    f.grid.Options.ThreadedThumbnailing = false;
    f.grid.OnGetDimensions = [](const QString &, TDateTime, QString &dimensions) { dimensions = "4x3"; };
    std::vector<QString> shown;
    f.grid.OnShowFilename = [&](int cellIndex, const QString &, QString &caption, QString &fileSize,
                                QString &dimensions) {
        EXPECT_EQ(cellIndex, 0);
        shown = {caption, fileSize, dimensions};
    };
    const struct
    {
        TThumbnailDisplayMode Mode;
        int Lines;
    } cases[] = {{_stlThumbnails, 1}, {_stlSmallThumbs, 3}, {_stlBigThumbs, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Mode);
        f.grid.SetDisplayMode(c.Mode);
        f.grid.Layout().Settings.TextMargin = 8; // room between the lines
        f.grid.UpdateCellSizes();
        const QImage cell = f.grid.RenderCell(0, 0);
        const QRect text = f.grid.Layout().CellAreas(cell.size()).Text;
        EXPECT_EQ(InkBands(cell, text.adjusted(0, -f.grid.Layout().TextHeightUnit(), 0, 0)), c.Lines);
        ASSERT_EQ(shown.size(), 3u);
        EXPECT_EQ(shown[0], QStringLiteral("photo04.jpg"));
    }
    // Multiline details hand the detail lines to the owner's caption hook.
    EXPECT_TRUE(shown[1].startsWith(QStringLiteral("4x3, ")));
    EXPECT_FALSE(shown[2].isEmpty());
}

TEST(ThumbnailGrid, PreCachingKeepsOrDropsLoadsOfRowsScrolledAway)
{
    QTemporaryDir dir;
    QStringList files;
    for (int i = 0; i < 120; ++i)
        files << MakeJpeg(dir.path(), i, {160, 120});
    for (const bool preCache : {true, false}) {
        SCOPED_TRACE(preCache);
        TGridFixture f(120, files);
        f.grid.Options.PreCacheThumbnails = preCache;
        struct TCounter : QObject
        {
            int Redraws = 0;
            bool eventFilter(QObject *, QEvent *event) override
            {
                Redraws += event->type() == RedrawCellEvent;
                return false;
            }
        } counter;
        f.grid.installEventFilter(&counter);
        std::vector<int> order;
        QObject::connect(&f.grid, &TQThumbnailGrid::CellRedrawn, [&](int item) { order.push_back(item); });
        // The first screen asks for its loads; the view moves to the end before any has started.
        const auto drawScreen = [&] {
            const TThumbnailLayout &layout = f.grid.Layout();
            for (int row = layout.TopRow; row < layout.TopRow + layout.PartlyVisibleRows(); ++row)
                for (int col = 0; col < layout.ColCount(); ++col)
                    (void)f.grid.RenderCell(col, row);
        };
        drawScreen();
        const int firstScreen = f.grid.QueuedLoadCount();
        ASSERT_GT(firstScreen, 6);
        QScrollBar *bar = f.grid.verticalScrollBar();
        bar->setValue(bar->maximum());
        ASSERT_GT(f.grid.Layout().TopRow, 5);
        drawScreen();
        ASSERT_TRUE(WaitFor([&] { return !f.grid.Loading(); }));
        QCoreApplication::processEvents();
        EXPECT_EQ(counter.Redraws, int(order.size()));
        ASSERT_FALSE(order.empty());
        // The rows in view load first either way.
        int col = 0;
        int row = 0;
        f.grid.Layout().CellOfItem(order.front(), col, row);
        EXPECT_GE(row, f.grid.Layout().TopRow);
        const bool firstScreenLoaded =
            std::any_of(order.begin(), order.end(), [&](int item) { return item < firstScreen; });
        EXPECT_EQ(firstScreenLoaded, preCache);
    }
}

TEST(ThumbnailGrid, RefusedSelectionShowsItsWarning)
{
    std::vector<TMessageRequest> shown;
    const TMessageHandler old = SetMessageHandler([&](const TMessageRequest &request) {
        shown.push_back(request);
        return mrOk;
    });
    TGridFixture f(5);
    f.list.MultiSelect = false;
    f.Click(1);
    EXPECT_TRUE(shown.empty());
    f.Click(2, Qt::LeftButton, Qt::ControlModifier);
    SetMessageHandler(old);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Text, QStringLiteral("Cell Selection Error!"));
    EXPECT_EQ(shown[0].Type, TMsgDlgType::mtWarning);
    EXPECT_EQ(shown[0].Buttons, TMsgDlgButtons(mbOK));
    // The selection keeps what the list accepted.
    EXPECT_EQ(f.Selected(), (std::vector<int>{1}));
}

TEST(ThumbnailGrid, TraceAndRefreshedThumbnails)
{
    QTemporaryDir dir;
    const QString red = MakeJpeg(dir.path(), 1, {400, 300}, QColor(200, 0, 0));
    const QString blue = MakeJpeg(dir.path(), 2, {400, 300}, QColor(0, 0, 200));
    TGridFixture f(2, {red, blue});
    f.grid.DiskCache().SetDirectory(dir.path() + QStringLiteral("/cache"));
    f.grid.hide(); // only the cells drawn here load
    QStringList trace;
    f.grid.OnDebugInfo = [&](const QString &line) { trace << line; };
    (void)PictureColour(f.grid, 0);
    ASSERT_TRUE(WaitFor([&] { return !f.grid.Loading(); }));
    QCoreApplication::processEvents();
    f.grid.Options.ThreadedThumbnailing = false;
    EXPECT_TRUE(Near(PictureColour(f.grid, 1), QColor(0, 0, 200)));
    // Lines carry the seconds since the first one, the routine and the text.
    EXPECT_TRUE(trace.contains(
        QStringLiteral("0 [LoadImageIntoBitmap] Requesting load in thread for photo01.jpg (0)")))
        << trace.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(trace.contains(QStringLiteral("0 [LoadImageIntoBitmap] Loading normally photo02.jpg (1)")));
    EXPECT_EQ(f.grid.DiskCache().Count(), 2);

    // Refreshing one file's disk entry, then every file in memory and on disk.
    f.grid.RefreshThumbnail(1, red, false);
    EXPECT_EQ(f.grid.DiskCache().Sources(), QStringList{blue});
    f.grid.RefreshThumbnail(0, blue, false);
    EXPECT_EQ(f.grid.DiskCache().Count(), 1);
    f.grid.RefreshThumbnail(2, QString(), true);
    EXPECT_EQ(f.grid.DiskCache().Count(), 0);
    EXPECT_TRUE(QDir(dir.path() + QStringLiteral("/cache"))
                    .entryList({QStringLiteral("~x*")}, QDir::Files)
                    .isEmpty());
}

namespace {

// What the grid shows on screen, painted by its own paint event; kept in VTL_GRAB_DIR when set.
QImage Shown(TQThumbnailGrid &grid, const QString &name)
{
    const QImage shot = grid.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QString folder = qEnvironmentVariable("VTL_GRAB_DIR");
    if (!folder.isEmpty())
        shot.save(folder + QLatin1Char('/') + name);
    return shot;
}

// An item's cell area (the framed part of its cell) on the grid.
QRect ShownCellArea(const TQThumbnailGrid &grid, int item)
{
    int col = 0;
    int row = 0;
    grid.Layout().CellOfItem(item, col, row);
    const QRect cell = grid.Layout().CellRect(col, row);
    return grid.Layout().CellAreas(grid.Layout().CellPictureSize(cell)).Cell.translated(cell.topLeft());
}

// The part of an item's cell that holds its thumbnail, with the line around it.
QRect ShownPictureArea(const TQThumbnailGrid &grid, int item)
{
    int col = 0;
    int row = 0;
    grid.Layout().CellOfItem(item, col, row);
    const QRect cell = grid.Layout().CellRect(col, row);
    return grid.Layout()
        .CellAreas(grid.Layout().CellPictureSize(cell))
        .Picture.translated(cell.topLeft())
        .adjusted(-1, -1, 1, 1);
}

QColor At(const QImage &image, int x, int y)
{
    return QColor(image.pixel(x, y));
}

// A colour as a picture keeps it: 8 bits a channel (palette colours carry more).
QColor Kept(const QColor &colour)
{
    return QColor(colour.rgb());
}

// The smallest rectangle inside area whose pixels match.
QRect Bounds(const QImage &image, const QRect &area, const std::function<bool(const QColor &)> &match)
{
    QRect found;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (match(image.pixelColor(x, y)))
                found |= QRect(x, y, 1, 1);
    return found;
}

} // namespace

// The film strip: a dark strip with sprocket holes every 40 pixels down both sides, in line from cell
// to cell; the grid's colour beside it, two lines along its right edge; the current cell's frame in
// dark red, a thumbnail's in dark grey.
TEST(ThumbnailGrid, FilmStripHasSprocketHolesDownBothSides)
{
    QTemporaryDir dir;
    const QString red = MakeJpeg(dir.path(), 1, {400, 300}, QColor(200, 40, 40));
    const QString blue = MakeJpeg(dir.path(), 2, {400, 300}, QColor(40, 40, 200));
    TGridFixture f(2, {red, blue});
    f.grid.Options.ThreadedThumbnailing = false;
    f.grid.Layout().Settings.ImagesModeAsFilmStrip = true;
    f.grid.SetDisplayMode(_stlFilmStrip);
    f.list.SetItemIndex(0);
    f.list.SetSelected(0, true);
    f.grid.UpdateCellSizes();
    const QImage shot = Shown(f.grid, QStringLiteral("film-strip.png"));
    const QRect area = ShownCellArea(f.grid, 0);
    ASSERT_GT(area.left(), 80);
    const int right = area.left() + area.width(); // just past the cell area
    const QColor strip(20, 20, 20);
    int holes = 0;
    for (int y = 0; y < shot.height(); ++y) {
        const int phase = y % 40;
        for (const int x : {area.left() - 53 + 15, right + 23 + 15}) {
            if (phase >= 22 && phase < 38) {
                EXPECT_EQ(At(shot, x, y), QColor(Qt::white)) << x << ", " << y;
                holes += x == area.left() - 38 && phase == 30;
            } else if (phase >= 2 && phase < 18) {
                EXPECT_EQ(At(shot, x, y), strip) << x << ", " << y;
            }
        }
    }
    EXPECT_GE(holes, shot.height() / 40 - 1);
    // The rows cross from the first cell into the second: the holes run on past the cell's bottom.
    EXPECT_LT(f.grid.Layout().CellRect(0, 0).bottom(), shot.height() - 40);
    const int mid = area.center().y();
    EXPECT_EQ(At(shot, right + 73, mid), QColor(64, 64, 64));
    EXPECT_EQ(At(shot, right + 74, mid), QColor(128, 128, 128));
    EXPECT_EQ(At(shot, right + 80, mid), Kept(f.grid.palette().base().color()));
    EXPECT_EQ(At(shot, area.left() - 80, mid), Kept(f.grid.palette().base().color()));
    EXPECT_EQ(At(shot, area.left() - 60, mid), strip);
    // The current, selected cell: the selected fill framed in dark red.
    EXPECT_EQ(At(shot, area.left() + 2, area.top() + 2), QColor(60, 60, 60));
    EXPECT_EQ(At(shot, area.left() - 1, mid), QColor(139, 0, 0));
    EXPECT_EQ(At(shot, right, mid), QColor(139, 0, 0));
    const QRect thumb = Bounds(
        shot, area, [](const QColor &c) { return c.red() > 150 && c.green() < 100 && c.blue() < 100; });
    ASSERT_FALSE(thumb.isEmpty());
    EXPECT_EQ(At(shot, thumb.left() - 1, thumb.center().y()), QColor(64, 64, 64));
    EXPECT_EQ(At(shot, thumb.center().x(), thumb.bottom() + 1), QColor(64, 64, 64));
}

// Each style's colours: the fill of plain and selected cells, the frame around the cell area, the
// current cell's frame, or without a style its dotted line in yellow on the highlight colour.
TEST(ThumbnailGrid, CellColoursFollowTheStyle)
{
    QTemporaryDir dir;
    QStringList files;
    for (int i = 1; i <= 3; ++i)
        files << MakeJpeg(dir.path(), i, {400, 300}, QColor(200, 40, 40));
    TGridFixture f(3, files);
    f.grid.Options.ThreadedThumbnailing = false;
    f.list.SetSelected(1, true);
    f.list.SetItemIndex(2);
    const QPalette &p = f.grid.palette();
    const QColor base = Kept(p.base().color());
    const QColor highlight = Kept(p.highlight().color());
    const QColor button = Kept(p.button().color());
    const QColor shadow = Kept(p.color(QPalette::Active, QPalette::Dark));
    const QColor dark = Kept(p.color(QPalette::Active, QPalette::Shadow));
    const QColor modern(193, 220, 252);
    struct Look
    {
        QColor Fill;
        QColor TopLeft;
        QColor BottomRight;
    };
    const struct
    {
        TThumbnailStyleType Style;
        const char *Name;
        Look Plain;
        Look Selected;
        Look Active;
    } cases[] = {
        {_tsNone, "none", {base, base, base}, {highlight, base, base}, {base, {}, {}}},
        {_tsFlat, "flat", {base, shadow, shadow}, {highlight, shadow, shadow}, {base, dark, dark}},
        {_tsButtons,
         "buttons",
         {button, QColor(239, 239, 239), QColor(153, 153, 153)},
         {shadow, QColor(222, 222, 222), QColor(153, 153, 153)},
         {button, dark, dark}},
        {_tsWindowsModern,
         "modern",
         {base, QColor(224, 224, 224), QColor(224, 224, 224)},
         {modern, QColor(132, 172, 221), QColor(132, 172, 221)},
         {base, QColor(72, 132, 204), QColor(72, 132, 204)}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        f.grid.Options.ThumbnailStyle = c.Style;
        f.grid.UpdateCellSizes();
        const QImage shot = Shown(f.grid, QStringLiteral("cells-%1.png").arg(QLatin1String(c.Name)));
        const Look looks[] = {c.Plain, c.Selected, c.Active};
        for (int item = 0; item < 3; ++item) {
            SCOPED_TRACE(item);
            const QRect area = ShownCellArea(f.grid, item);
            const int mid = area.center().y();
            EXPECT_EQ(At(shot, area.left() + 2, area.top() + 2), looks[item].Fill);
            if (!looks[item].TopLeft.isValid())
                continue;
            EXPECT_EQ(At(shot, area.left() - 1, mid), looks[item].TopLeft);
            EXPECT_EQ(At(shot, area.center().x(), area.top() - 1), looks[item].TopLeft);
            EXPECT_EQ(At(shot, area.left() + area.width(), mid), looks[item].BottomRight);
            EXPECT_EQ(At(shot, area.center().x(), area.top() + area.height()), looks[item].BottomRight);
        }
        if (c.Style == _tsNone) {
            // The current cell without a style: dots of yellow and of the highlight colour by turns.
            const QRect area = ShownCellArea(f.grid, 2);
            const QColor a = At(shot, area.center().x(), area.top() - 1);
            const QColor b = At(shot, area.center().x() + 1, area.top() - 1);
            EXPECT_TRUE((a == QColor(Qt::yellow) && b == highlight) ||
                        (b == QColor(Qt::yellow) && a == highlight))
                << a.name().toStdString() << " " << b.name().toStdString();
        }
    }
}

// A change of style draws the cells again in the new style, not from the cells kept in memory.
TEST(ThumbnailGrid, ANewStyleDrawsTheCellsAgain)
{
    QTemporaryDir dir;
    const QStringList files{MakeJpeg(dir.path(), 1, {400, 300}, QColor(200, 40, 40)),
                            MakeJpeg(dir.path(), 2, {400, 300}, QColor(200, 40, 40))};
    TGridFixture f(2, files);
    f.grid.Options.ThreadedThumbnailing = false;
    f.list.SetSelected(1, true);
    f.grid.SetThumbnailStyle(_tsButtons);
    const QRect area = ShownCellArea(f.grid, 1);
    EXPECT_EQ(At(Shown(f.grid, QStringLiteral("style-buttons.png")), area.left() + 2, area.top() + 2),
              Kept(f.grid.palette().color(QPalette::Active, QPalette::Dark)));
    f.grid.SetThumbnailStyle(_tsWindowsModern);
    EXPECT_EQ(At(Shown(f.grid, QStringLiteral("style-modern.png")), area.left() + 2, area.top() + 2),
              QColor(193, 220, 252));
}

// The line around a thumbnail: grey, or in the modern style a light frame with a darker bottom and
// right edge and a light line beyond them; a video's thumbnail gets a film border with holes.
TEST(ThumbnailGrid, ThumbnailFramesAndTheVideoFilmBorder)
{
    QTemporaryDir dir;
    const QString photo = MakeJpeg(dir.path(), 1, {400, 300}, QColor(200, 40, 40));
    const QString clip = dir.path() + QStringLiteral("/clip.avi");
    ASSERT_TRUE(MakeColourClip(clip, {QColor(30, 200, 30), QColor(30, 200, 30)}, 320, 240));
    TGridFixture f(2, {photo, clip});
    f.grid.Options.ThreadedThumbnailing = false;
    f.grid.Options.AddFilmStripToVideos = true;
    const auto redBounds = [](const QImage &shot, const QRect &area) {
        return Bounds(shot, area, [](const QColor &c) { return c.red() > 150 && c.green() < 100; });
    };

    f.grid.Options.ThumbnailStyle = _tsFlat;
    f.grid.UpdateCellSizes();
    QImage shot = Shown(f.grid, QStringLiteral("thumbs-flat.png"));
    QRect thumb = redBounds(shot, ShownCellArea(f.grid, 0));
    ASSERT_FALSE(thumb.isEmpty());
    for (const QPoint at :
         {QPoint(thumb.left() - 1, thumb.center().y()), QPoint(thumb.right() + 1, thumb.center().y()),
          QPoint(thumb.center().x(), thumb.top() - 1), QPoint(thumb.center().x(), thumb.bottom() + 1)})
        EXPECT_EQ(At(shot, at.x(), at.y()), QColor(128, 128, 128)) << at.x() << ", " << at.y();

    // The video: dark bands all round, 6 x 6 holes down both sides every 11 pixels, a dark line round it.
    const QRect video = Bounds(shot, ShownPictureArea(f.grid, 1), [](const QColor &c) {
                            return c == QColor(40, 40, 40);
                        }).adjusted(1, 1, -1, -1);
    ASSERT_GT(video.width(), 30);
    EXPECT_TRUE(Near(At(shot, video.center().x(), video.center().y()), QColor(30, 200, 30)));
    for (const int x : {video.left() + 2, video.right() - 7}) {
        for (int y = video.top() + 3; y + 6 < video.bottom(); y += 11) {
            EXPECT_EQ(At(shot, x, y + 1), QColor(154, 154, 154))
                << x - video.left() << ", " << y - video.top();
            EXPECT_EQ(At(shot, x + 3, y + 3), QColor(218, 218, 218))
                << x - video.left() << ", " << y - video.top();
            EXPECT_EQ(At(shot, x + 3, y + 8), QColor(40, 40, 40))
                << x - video.left() << ", " << y - video.top();
        }
    }
    EXPECT_EQ(At(shot, video.center().x(), video.top() + 1), QColor(40, 40, 40));
    EXPECT_EQ(At(shot, video.left() + 9, video.center().y()), QColor(40, 40, 40));

    f.grid.Options.ThumbnailStyle = _tsWindowsModern;
    f.grid.UpdateCellSizes();
    shot = Shown(f.grid, QStringLiteral("thumbs-modern.png"));
    thumb = redBounds(shot, ShownCellArea(f.grid, 0));
    ASSERT_FALSE(thumb.isEmpty());
    const QColor light(237, 237, 237);
    const QColor darker(200, 200, 200);
    EXPECT_EQ(At(shot, thumb.left() - 1, thumb.center().y()), light);
    EXPECT_EQ(At(shot, thumb.center().x(), thumb.top() - 1), light);
    EXPECT_EQ(At(shot, thumb.center().x(), thumb.bottom() + 1), darker);
    EXPECT_EQ(At(shot, thumb.right() + 1, thumb.center().y()), darker);
    EXPECT_EQ(At(shot, thumb.center().x(), thumb.bottom() + 2), light);
    EXPECT_EQ(At(shot, thumb.right() + 2, thumb.center().y()), light);
}

// A file that gives no picture is read once, threaded or not; repaints show its icon without reading it
// again, until its thumbnail is refreshed.
TEST(ThumbnailGrid, ARefusedPictureIsReadOnce)
{
    QTemporaryDir dir;
    const QString photo = MakeJpeg(dir.path(), 1, {400, 300}, QColor(0, 0, 200));
    const QString refused = dir.path() + QStringLiteral("/refused.jpg");
    writeAll(refused, QByteArray("\xFF\xD8\xFF\xE0 no picture"));
    for (const bool threaded : {true, false}) {
        SCOPED_TRACE(threaded ? "threaded" : "synchronous");
        TGridFixture f(2, {photo, refused});
        f.grid.hide(); // only the cells drawn here load
        f.grid.Options.ThreadedThumbnailing = threaded;
        QStringList trace;
        f.grid.OnDebugInfo = [&](const QString &line) {
            if (line.contains(QStringLiteral("refused.jpg")))
                trace << line;
        };
        const auto repaint = [&] {
            for (int i = 0; i < 3; ++i) {
                (void)PictureColour(f.grid, 1);
                ASSERT_TRUE(WaitFor([&] { return !f.grid.Loading(); }));
                QCoreApplication::processEvents();
            }
        };
        repaint();
        EXPECT_TRUE(f.grid.LoadFailed(1));
        EXPECT_EQ(trace.size(), threaded ? 1 : 2) << trace.join(QLatin1Char('\n')).toStdString();
        trace.clear();
        f.grid.RefreshThumbnail(0, refused, true);
        repaint();
        EXPECT_EQ(trace.size(), threaded ? 1 : 2) << trace.join(QLatin1Char('\n')).toStdString();
    }
}

// A drawing is shown by its picture, read on the worker or at once.
TEST(ThumbnailGrid, SvgCellsShowTheirDrawing)
{
    QTemporaryDir dir;
    const QString svg = dir.path() + QStringLiteral("/drawing.svg");
    writeAll(svg, QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"800\" height=\"600\">"
                             "<rect width=\"800\" height=\"600\" fill=\"#00c000\"/></svg>"));
    for (const bool threaded : {true, false}) {
        SCOPED_TRACE(threaded ? "threaded" : "synchronous");
        TGridFixture f(1, {svg});
        f.grid.Options.ThreadedThumbnailing = threaded;
        (void)PictureColour(f.grid, 0);
        ASSERT_TRUE(WaitFor([&] { return !f.grid.Loading(); }));
        QCoreApplication::processEvents();
        EXPECT_FALSE(f.grid.LoadFailed(0));
        EXPECT_TRUE(Near(PictureColour(f.grid, 0), QColor(0, 192, 0)))
            << PictureColour(f.grid, 0).name().toStdString();
    }
}

// A file without a thumbnail stands in the cell by its icon on a box of the cell's own colour: the
// selection colour in a selected cell, the style's cell colour in another; without icons the cell
// stays plain.
TEST(ThumbnailGrid, AnIconStandsOnTheColourOfItsCell)
{
    for (const bool withIcons : {true, false}) {
        for (const TThumbnailStyleType style : {_tsFlat, _tsButtons}) {
            SCOPED_TRACE(testing::Message() << "icons " << withIcons << " style " << int(style));
            TGridFixture f(3);
            f.grid.Options.ThreadedThumbnailing = false;
            if (withIcons)
                f.grid.SetAttachedIconList(new TQShellIcons(&f.grid));
            f.grid.SetThumbnailStyle(style);
            f.list.SetSelected(1, true);
            f.list.SetItemIndex(2);
            f.grid.UpdateCellSizes();
            const QImage shot =
                Shown(f.grid, QStringLiteral("icon-box-%1-%2.png").arg(withIcons).arg(int(style)));
            for (const int item : {0, 1}) {
                SCOPED_TRACE(item);
                const QRect area = ShownCellArea(f.grid, item);
                const QRect picture = ShownPictureArea(f.grid, item).adjusted(1, 1, -1, -1);
                const QColor cell = At(shot, area.left() + 2, area.top() + 2);
                // The box spans the picture area's height; its corners lie outside the fitted icon.
                const QSize box = f.grid.Layout().ThumbnailBox();
                const int boxLeft = picture.left() + (picture.width() - box.width()) / 2;
                EXPECT_EQ(At(shot, boxLeft + 1, picture.top() + 1), cell);
                EXPECT_EQ(At(shot, boxLeft + box.width() - 2, picture.top() + box.height() - 2), cell);
            }
        }
    }
}

// A grid made narrower or lower keeps its current item in view: the new rows start from the top and
// scroll just far enough to show it.
TEST(ThumbnailGrid, AResizedGridKeepsItsCurrentItemInView)
{
    const struct
    {
        TThumbnailDisplayMode Mode;
        QSize To;
    } cases[] = {{_stlThumbnails, {300, 600}}, {_stlSmallThumbs, {300, 600}}, {_stlDetails, {800, 200}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.Mode));
        TGridFixture f(60);
        f.grid.SetDisplayMode(c.Mode);
        f.list.SetItemIndex(59);
        f.grid.ShowCurrentItem(true);
        const auto rowOf = [&](int item) {
            int col = 0;
            int row = 0;
            f.grid.Layout().CellOfItem(item, col, row);
            return row;
        };
        ASSERT_TRUE(f.grid.Layout().RowVisible(rowOf(59), false));
        f.grid.resize(c.To);
        QCoreApplication::processEvents();
        const int row = rowOf(59);
        EXPECT_TRUE(f.grid.Layout().RowVisible(row, false))
            << "row " << row << " top " << f.grid.Layout().TopRow;
        // Scrolled from the top: the current item's row is the last one in full view.
        EXPECT_EQ(f.grid.Layout().TopRow + f.grid.Layout().VisibleRows() - 1, row);
    }
}

// A picture that cannot be read, and a missing file, show the icon set for unknown files; a video that
// gives no frame shows its own icon, as a video.
TEST(ThumbnailGrid, ABrokenVideoKeepsItsOwnIcon)
{
    QTemporaryDir dir;
    const QColor unknownColour(0, 255, 0);
    const QString unknown = dir.path() + QStringLiteral("/unknown.ico");
    QImage icon(32, 32, QImage::Format_ARGB32);
    icon.fill(unknownColour);
    ASSERT_TRUE(icon.save(unknown, "ICO"));
    const QString video = dir.path() + QStringLiteral("/broken.mp4");
    const QString picture = dir.path() + QStringLiteral("/broken.jpg");
    writeAll(video, QByteArray(3000, '\x11'));
    writeAll(picture, QByteArray(3000, '\x11'));
    TGridFixture f(3, {video, picture, dir.path() + QStringLiteral("/gone.jpg")});
    f.grid.Options.ThreadedThumbnailing = false;
    f.grid.Options.UnknownIcon = unknown;
    f.grid.SetAttachedIconList(new TQShellIcons(&f.grid));
    for (int item = 0; item < 3; ++item)
        (void)PictureColour(f.grid, item);
    EXPECT_FALSE(Near(PictureColour(f.grid, 0), unknownColour))
        << PictureColour(f.grid, 0).name().toStdString();
    EXPECT_TRUE(Near(PictureColour(f.grid, 1), unknownColour))
        << PictureColour(f.grid, 1).name().toStdString();
    EXPECT_TRUE(Near(PictureColour(f.grid, 2), unknownColour))
        << PictureColour(f.grid, 2).name().toStdString();
}

// The icon that stands for a file in a selected cell is tinted a quarter of the way towards the
// selection colour; in other cells it shows as it is.
TEST(ThumbnailGrid, ASelectedCellTintsItsIcon)
{
    QTemporaryDir dir;
    const QColor iconColour(0, 255, 0);
    const QString unknown = dir.path() + QStringLiteral("/unknown.ico");
    QImage icon(32, 32, QImage::Format_ARGB32);
    icon.fill(iconColour);
    ASSERT_TRUE(icon.save(unknown, "ICO"));
    TGridFixture f(2);
    f.grid.Options.ThreadedThumbnailing = false;
    f.grid.Options.UnknownIcon = unknown;
    f.grid.SetAttachedIconList(new TQShellIcons(&f.grid));
    f.list.SetSelected(1, true);
    EXPECT_EQ(PictureColour(f.grid, 0), iconColour);
    const QColor highlight = f.grid.palette().highlight().color();
    const QColor tinted = PictureColour(f.grid, 1);
    const auto quarter = [](int from, int to) { return from + (to - from) / 4; };
    EXPECT_NEAR(tinted.red(), quarter(0, highlight.red()), 3) << tinted.name().toStdString();
    EXPECT_NEAR(tinted.green(), quarter(255, highlight.green()), 3) << tinted.name().toStdString();
    EXPECT_NEAR(tinted.blue(), quarter(0, highlight.blue()), 3) << tinted.name().toStdString();
}

namespace {

// The parts of a widget that were painted since the last Take.
struct TPaintedRegion : QObject
{
    QRegion Painted;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            Painted += static_cast<QPaintEvent *>(event)->region();
        return false;
    }
    // Waits until everything asked for is painted and forgets it.
    void Settle()
    {
        QCoreApplication::processEvents();
        QTest::qWait(50);
        Painted = QRegion();
    }
    bool WaitForPaintOf(const QRect &area)
    {
        return QTest::qWaitFor([&] { return Painted.contains(area.center()); }, 5000);
    }
};

} // namespace

// Film Strip scrolled to the last frame, then a mode with short rows (from the menu, or Ctrl+wheel):
// the grid shows every frame that fits, not the last ones above empty rows.
TEST(ThumbnailGrid, AModeChangeAfterTheLastFilmFrameShowsTheFrames)
{
    for (const bool wheel : {false, true}) {
        SCOPED_TRACE(wheel ? "Ctrl+wheel" : "menu");
        TGridFixture f(14);
        f.grid.SetDisplayMode(_stlFilmStrip);
        f.list.SetItemIndex(13);
        f.grid.ShowCurrentItem(true);
        ASSERT_GT(f.grid.Layout().TopRow, 10);
        if (wheel) {
            QWheelEvent event(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, -120), Qt::NoButton,
                              Qt::ControlModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(f.grid.viewport(), &event);
        } else {
            f.grid.SetDisplayMode(_stlDetails);
        }
        ASSERT_EQ(f.grid.DisplayMode(), _stlDetails);
        const TThumbnailLayout &l = f.grid.Layout();
        EXPECT_EQ(l.TopRow, 1);
        EXPECT_EQ(f.grid.verticalScrollBar()->value(), l.TopRow);
        for (int item = 0; item < 14; ++item) {
            int col = 0;
            int row = 0;
            l.CellOfItem(item, col, row);
            EXPECT_FALSE(l.CellRect(col, row).isEmpty()) << "item " << item << " is out of view";
        }
        // Thumbnails after that: all three rows of them.
        f.grid.SetDisplayMode(_stlThumbnails);
        EXPECT_EQ(l.TopRow, 0);
        EXPECT_EQ(f.grid.verticalScrollBar()->value(), 0);
        EXPECT_EQ(f.grid.verticalScrollBar()->maximum(), 0);
    }
    // More thumbnails than fit: Details at its top, then Thumbnails, shows the first row.
    TGridFixture f(60);
    f.grid.SetDisplayMode(_stlDetails);
    ASSERT_EQ(f.grid.Layout().TopRow, 1);
    f.grid.SetDisplayMode(_stlThumbnails);
    ASSERT_GT(f.grid.verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(f.grid.Layout().TopRow, 0);
    EXPECT_EQ(f.grid.verticalScrollBar()->value(), 0);
}

// Whoever changes the list's current item and selection (the preview stepping to the next frame, a
// command choosing a frame), the grid draws it: the cell left and the cell chosen are painted again.
TEST(ThumbnailGrid, TheCurrentItemChosenInTheListIsDrawn)
{
    TGridFixture f(10);
    TPaintedRegion painted;
    f.grid.viewport()->installEventFilter(&painted);
    f.Click(1);
    ASSERT_EQ(f.Selected(), (std::vector<int>{1}));
    painted.Settle();
    const auto cell = [&](int item) {
        int col = 0;
        int row = 0;
        f.grid.Layout().CellOfItem(item, col, row);
        return f.grid.Layout().CellRect(col, row);
    };
    // As the session chooses a frame.
    f.list.SetSelected(-1, false);
    f.list.SetItemIndex(4);
    f.list.SetSelected(4, true);
    EXPECT_TRUE(painted.WaitForPaintOf(cell(4))) << "the new current cell was not drawn";
    EXPECT_TRUE(painted.Painted.contains(cell(1).center())) << "the old current cell was not drawn";
    // Unchanged, nothing is drawn again.
    painted.Settle();
    f.list.SetItemIndex(4);
    f.list.SetSelected(4, true);
    QTest::qWait(100);
    EXPECT_TRUE(painted.Painted.isEmpty());
    // Everything chosen at once.
    f.list.SetSelected(-1, true);
    EXPECT_TRUE(painted.WaitForPaintOf(cell(9)));
}

// A check mark set by the owner (a double click in the add images dialog) is drawn at once.
TEST(ThumbnailGrid, ACheckMarkSetByTheOwnerIsDrawn)
{
    TGridFixture f(10);
    f.grid.SetShowCheckboxes(true);
    TPaintedRegion painted;
    f.grid.viewport()->installEventFilter(&painted);
    painted.Settle();
    int col = 0;
    int row = 0;
    f.grid.Layout().CellOfItem(6, col, row);
    const QRect box = f.grid.Layout().CheckBoxRect(f.grid.Layout().CellRect(col, row));
    f.grid.SetItemChecked(f.list.Item(6), true);
    EXPECT_TRUE(painted.WaitForPaintOf(box)) << "the check was not drawn";
    EXPECT_TRUE(f.grid.IsItemChecked(f.list.Item(6)));
    painted.Settle();
    f.grid.SetItemChecked(f.list.Item(6), false);
    EXPECT_TRUE(painted.WaitForPaintOf(box)) << "the cleared check was not drawn";
}

// In the large thumbnail and film-strip views with check boxes, the text line beside the box is
// drawn whole, beginning after the box: no letter lies under it.
TEST(ThumbnailGrid, TheCaptionBesideACheckBoxIsWhole)
{
    const QString longCaption = QStringLiteral("A name far longer than any cell of the grid could ever hold");
    const struct
    {
        TThumbnailDisplayMode Mode;
        QString Caption;
        QString Details;
        QString Date;
    } cases[] = {
        {_stlBigThumbs, QStringLiteral("a"), QStringLiteral("800 x 600, 199 KB"),
         QStringLiteral("2026-12-18")},
        {_stlBigThumbs, longCaption, QString(), QString()},
        {_stlFilmStrip, longCaption, QString(), QString()},
    };
    TGridFixture f(1, {QStringLiteral("/none/a.jpg")});
    f.grid.Options.ThreadedThumbnailing = false;
    f.grid.SetShowCheckboxes(true);
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.Mode << ": " << c.Caption.toStdString());
        f.grid.OnShowFilename = [&c](int, const QString &, QString &caption, QString &details,
                                     QString &date) {
            caption = c.Caption;
            details = c.Details;
            date = c.Date;
        };
        f.grid.SetDisplayMode(c.Mode);
        f.grid.UpdateCellSizes();
        QImage cell = f.grid.RenderCell(0, 0).convertToFormat(QImage::Format_RGB32);
        const TThumbnailCellAreas areas = f.grid.Layout().CellAreas(cell.size());
        const QRect box = f.grid.Layout().CheckBoxRect(QRect(QPoint(0, 0), cell.size()));
        const QRgb back = cell.pixel(areas.Cell.left() + 1, areas.Text.center().y());
        // The text's row without the box.
        const QRect row(areas.Cell.left() + 1, areas.Text.top(), areas.Cell.width() - 2, areas.Text.height());
        QPainter(&cell).fillRect(box.adjusted(-1, -1, 1, 1), QColor::fromRgb(back));
        const QRect ink = InkBounds(cell.copy(row), back).translated(row.topLeft());
        ASSERT_FALSE(ink.isEmpty());
        // What was drawn: the line with its details when that fits, else the caption, cut to fit.
        const QFontMetrics fm(f.grid.font());
        const QString joined = c.Caption + QStringLiteral("  (") + c.Details + QStringLiteral(", ") + c.Date +
                               QStringLiteral(")");
        const QString line = fm.elidedText(
            !c.Details.isEmpty() && fm.horizontalAdvance(joined) <= areas.Text.width() ? joined : c.Caption,
            Qt::ElideRight, areas.Text.width());
        EXPECT_GT(ink.left(), box.right() + 1);
        EXPECT_GE(ink.width(), fm.horizontalAdvance(line) - 4) << line.toStdString();
    }
}
