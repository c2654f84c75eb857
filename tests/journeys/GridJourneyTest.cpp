// The main window's frame grid as its users work it: its views chosen from the View menu, frames
// chosen in the grid and with clicks on the preview, judged from screen grabs.
#include "JourneyProjects.h"
#include "JourneySupport.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <algorithm>
#include <cstdlib>

namespace vtl::journey {
namespace {

class GridJourney : public JourneyTest
{
protected:
    void SetUp() override
    {
        JourneyTest::SetUp();
        // No usage tip stands in front of the window.
        WriteUsageTipsOff();
    }

    // A project of count photos without captions, written to the journey's folder; its file. Past six
    // photos their colours come again: then the first and the last frame get colours of their own.
    QString WriteShow(const QString &name, int count)
    {
        FCount = count;
        TJourneyProject project;
        for (int n = 0; n < count; ++n) {
            const QString photo = WritePhoto(Path(QStringLiteral("show")), n, QSize(640, 480));
            if (count > 6 && (n == 0 || n == count - 1)) {
                QImage own(640, 480, QImage::Format_RGB32);
                own.fill(FrameColour(n));
                EXPECT_TRUE(own.save(photo, "JPG", 95));
            }
            project.Frames << TJourneyFrame{photo, QString(), 5, -2};
        }
        project.Captions = false;
        const QString file = Path(QStringLiteral("show/") + name + QStringLiteral(".vtl"));
        EXPECT_TRUE(WriteProject(file, project));
        return file;
    }

    // The colour of frame n of the show written last.
    QColor FrameColour(int n) const
    {
        if (FCount > 6 && n == 0)
            return {250, 220, 40};
        if (FCount > 6 && n == FCount - 1)
            return {240, 150, 200};
        return PhotoColour(n);
    }

    // The frame grid: the window's left two thirds below the ribbon.
    QRect GridArea(const QString &window)
    {
        const QRect geometry = WindowGeometry(window);
        return QRect(geometry.left(), geometry.top() + geometry.height() * 22 / 100,
                     geometry.width() * 66 / 100, geometry.height() * 75 / 100);
    }

    // The preview: the middle of the right third, below the slideshow's details.
    QRect PreviewArea(const QString &window)
    {
        const QRect geometry = WindowGeometry(window);
        return QRect(geometry.left() + geometry.width() * 72 / 100,
                     geometry.top() + geometry.height() * 50 / 100, geometry.width() * 26 / 100,
                     geometry.height() * 30 / 100);
    }

    // Waits until the main window stands still for a second; that grab, or a null image.
    QImage WaitForSettledWindow(const QString &window)
    {
        return WaitForStillScreen(WindowGeometry(window), 1000, 20000);
    }

    // Opens the window's menu with its key (alt+v), waits until it shows, steps down (up when
    // negative) from its first item and chooses that item with Return; whether all went.
    bool ChooseMenuItem(const QString &window, const QString &menuKey, int steps)
    {
        const QImage before = GrabScreen();
        if (!Key(menuKey, window))
            return false;
        const QRect area = WindowGeometry(window);
        if (WaitForGrab([&](const QImage &grab) { return ChangedShare(before, grab, area) > 0.005; }, 10000)
                .isNull())
            return false;
        for (int i = 0; i < std::abs(steps); ++i)
            if (!Key(steps > 0 ? QStringLiteral("Down") : QStringLiteral("Up")))
                return false;
        return Key(QStringLiteral("Return"));
    }

    // Starts Vantelo on a show of count photos and clicks the first frame's thumbnail; the main window's
    // id, empty (with a failure) when something did not come.
    QString StartOnFirstFrame(const QString &name, int count)
    {
        const QString window = StartEditorOn(WriteShow(name, count), name, FEditor);
        if (window.isEmpty()) {
            ADD_FAILURE() << "the main window did not come\n" << ProgramOutputs();
            return {};
        }
        const QImage start = WaitForSettledWindow(window);
        const QRect first =
            start.isNull() ? QRect() : ColourBounds(start, GridArea(window), FrameColour(0), 30);
        if (first.isEmpty() || !Click(first.center())) {
            ADD_FAILURE() << "no thumbnail of the first frame: "
                          << KeepGrab(GrabScreen(), QStringLiteral("no-thumbnail")).toStdString();
            return {};
        }
        return window;
    }

    // Chooses a view from the View menu and waits until the grid, which looked as before shows, shows it
    // and the window stands still; that grab, or a null image (with a failure).
    QImage ChooseView(const QString &window, int item, const QImage &before)
    {
        if (!ChooseMenuItem(window, QStringLiteral("alt+v"), item)) {
            ADD_FAILURE() << "the View menu did not open";
            return {};
        }
        const QRect grid = GridArea(window);
        if (WaitForGrab([&](const QImage &grab) { return ChangedShare(before, grab, grid) > 0.05; }, 10000)
                .isNull()) {
            ADD_FAILURE() << "the grid did not change its view";
            return {};
        }
        return WaitForSettledWindow(window);
    }

    // The frame the preview shows (the photo that fills most of its area), or -1.
    int PreviewedPhoto(const QImage &grab, const QString &window, int count)
    {
        return ShownPhoto(grab, PreviewArea(window), count);
    }

    TJourneyProcess *FEditor = nullptr;
    int FCount = 0;
};

// The View menu (Alt+V) opens on its first item, "Small Thumbnails"; steps to the views used here.
constexpr int ThumbnailsItem = 1;
constexpr int FilmStripItem = 3;
// "Full Details", two steps up: "View Full Screen" and the disabled "Columns" lie between.
constexpr int FullDetailsItem = -2;

// Runs of pixel rows of an area that hold dark text: the rows of the details view.
int TextRows(const QImage &image, const QRect &area)
{
    int rows = 0;
    bool inRow = false;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        bool ink = false;
        for (int x = inside.left(); x <= inside.right() && !ink; ++x)
            ink = qGray(image.pixel(x, y)) < 90;
        if (ink && !inRow)
            ++rows;
        inRow = ink;
    }
    return rows;
}

// Film Strip scrolled to the last of 14 frames, then Full Details and Thumbnails: each shows every
// frame that fits, from the first, not the last few above empty rows.
TEST_F(GridJourney, FullDetailsAfterTheLastFilmFrameShowsTheFrames)
{
    constexpr int Photos = 14;
    const QString window = StartOnFirstFrame(QStringLiteral("Strip"), Photos);
    ASSERT_FALSE(window.isEmpty());
    const QRect grid = GridArea(window);
    const QImage start = WaitForSettledWindow(window);
    ASSERT_FALSE(start.isNull());

    ASSERT_FALSE(ChooseView(window, FilmStripItem, start).isNull());
    // End: the last frame, in the preview and at the top of the strip.
    ASSERT_TRUE(Key(QStringLiteral("End"), window));
    const QImage strip = WaitForGrab(
        [&](const QImage &grab) {
            const QRect preview = PreviewArea(window);
            return CountColour(grab, preview, FrameColour(Photos - 1), 30) >
                       preview.width() * preview.height() / 2 &&
                   !ColourBounds(grab, grid, FrameColour(Photos - 1), 30).isEmpty() &&
                   ColourBounds(grab, grid, FrameColour(0), 30).isEmpty();
        },
        15000);
    ASSERT_FALSE(strip.isNull()) << "End did not show the last frame in the strip: "
                                 << KeepGrab(GrabScreen(), QStringLiteral("strip")).toStdString();
    ASSERT_FALSE(WaitForSettledWindow(window).isNull());

    const QImage details = ChooseView(window, FullDetailsItem, strip);
    ASSERT_FALSE(details.isNull());
    KeepGrab(details, QStringLiteral("details"));
    // A row for every frame: the frames' numbers down the first column.
    const QRect geometry = WindowGeometry(window);
    const QRect numbers(grid.left() + geometry.width() * 18 / 1000, grid.top(), geometry.width() * 22 / 1000,
                        grid.height());
    EXPECT_GE(TextRows(details, numbers), Photos)
        << "frames are out of view: " << KeepGrab(details, QStringLiteral("details")).toStdString();

    const QImage thumbnails = ChooseView(window, ThumbnailsItem, details);
    ASSERT_FALSE(thumbnails.isNull());
    KeepGrab(thumbnails, QStringLiteral("thumbnails"));
    EXPECT_FALSE(ColourBounds(thumbnails, grid, FrameColour(0), 30).isEmpty())
        << "no thumbnail of the first frame";
    EXPECT_TRUE(FEditor->Running()) << ProgramOutputs();
}

// The photo whose grid cell is highlighted: the cell around its thumbnail has the colour of a chosen
// cell, which no other cell has. -1 when not exactly one is.
int HighlightedPhoto(const QImage &grab, const QRect &grid, int count)
{
    struct TCell
    {
        int Photo;
        QColor Around;
    };
    QList<TCell> cells;
    for (int n = 0; n < count; ++n) {
        const QRect thumbnail = ColourBounds(grab, grid, PhotoColour(n), 30);
        if (thumbnail.isEmpty())
            continue;
        // A strip of the cell between the thumbnail and its caption.
        cells << TCell{n, MeanColour(grab, QRect(thumbnail.left() + thumbnail.width() / 4,
                                                 thumbnail.bottom() + 3, thumbnail.width() / 2, 2))};
    }
    const auto differs = [](const QColor &a, const QColor &b) {
        return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                         std::abs(a.blue() - b.blue())}) > 20;
    };
    // The unchosen cells share one colour: the one most cells have.
    int highlighted = -1;
    for (const TCell &cell : cells) {
        const auto alike = std::count_if(cells.cbegin(), cells.cend(), [&](const TCell &other) {
            return !differs(cell.Around, other.Around);
        });
        if (alike == 1) {
            if (highlighted >= 0)
                return -1;
            highlighted = cell.Photo;
        }
    }
    return highlighted;
}

// Clicks on the idle preview go to the next frame (left) and the previous one (middle); the grid
// highlights the frame gone to, and Remove takes that frame.
TEST_F(GridJourney, ClicksOnThePreviewMoveTheHighlightRemoveTakes)
{
    constexpr int Photos = 4;
    const QString window = StartOnFirstFrame(QStringLiteral("Clicks"), Photos);
    ASSERT_FALSE(window.isEmpty());
    const QRect grid = GridArea(window);
    const QImage chosen = WaitForGrab(
        [&](const QImage &grab) {
            return PreviewedPhoto(grab, window, Photos) == 0 && HighlightedPhoto(grab, grid, Photos) == 0;
        },
        15000);
    ASSERT_FALSE(chosen.isNull()) << "the first frame was not chosen: "
                                  << KeepGrab(GrabScreen(), QStringLiteral("first")).toStdString();
    ASSERT_FALSE(WaitForSettledWindow(window).isNull());

    // Three to the right, one back: the third frame. Each click lands apart from the one before, so that
    // no two make a double click.
    const QRect preview = PreviewArea(window);
    const struct
    {
        int Button;
        int Expected;
    } clicks[] = {{1, 1}, {1, 2}, {1, 3}, {2, 2}};
    int step = 0;
    for (const auto &click : clicks) {
        SCOPED_TRACE(step);
        const QPoint at = preview.center() + QPoint((step % 2 == 0 ? -1 : 1) * 40, step * 15 - 20);
        ++step;
        ASSERT_TRUE(Click(at, click.Button));
        const QImage shown = WaitForGrab(
            [&](const QImage &grab) { return PreviewedPhoto(grab, window, Photos) == click.Expected; },
            15000);
        ASSERT_FALSE(shown.isNull()) << "the preview did not go to frame " << click.Expected + 1 << ": "
                                     << KeepGrab(GrabScreen(), QStringLiteral("preview")).toStdString();
    }
    const QImage settled = WaitForSettledWindow(window);
    ASSERT_FALSE(settled.isNull());
    KeepGrab(settled, QStringLiteral("after-clicks"));
    EXPECT_EQ(HighlightedPhoto(settled, grid, Photos), 2) << "the grid highlights another frame";

    // Remove asks about the frame; Yes takes it out of the grid, and only it.
    ASSERT_TRUE(Key(QStringLiteral("Delete"), window));
    ASSERT_TRUE(AnswerWindow(QStringLiteral("^Remove"), QStringLiteral("Return"), 15000))
        << "Remove asked nothing: " << KeepGrab(GrabScreen(), QStringLiteral("no-question")).toStdString();
    const QImage removed = WaitForGrab(
        [&](const QImage &grab) { return ColourBounds(grab, grid, PhotoColour(2), 30).isEmpty(); }, 15000);
    EXPECT_FALSE(removed.isNull()) << "the highlighted frame is still there: "
                                   << KeepGrab(GrabScreen(), QStringLiteral("removed")).toStdString();
    const QImage after = WaitForSettledWindow(window);
    ASSERT_FALSE(after.isNull());
    KeepGrab(after, QStringLiteral("removed"));
    for (int n = 0; n < Photos; ++n) {
        if (n == 2)
            continue;
        EXPECT_FALSE(ColourBounds(after, grid, PhotoColour(n), 30).isEmpty()) << "frame " << n + 1 << " went";
    }
    EXPECT_TRUE(FEditor->Running()) << ProgramOutputs();
}

} // namespace
} // namespace vtl::journey
