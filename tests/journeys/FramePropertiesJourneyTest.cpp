// Frame Properties and Insert Map as their users work them: Vantelo started on a saved show, the dialog
// opened from the main window, its boxes dragged and its buttons clicked through the X server, judged
// from screen grabs and the saved project.
#include "JourneyProjects.h"
#include "JourneySupport.h"

#include "model/VanteloIO.h"
#include "platform/IniFiles.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QRegularExpression>
#include <cstdlib>
#include <functional>

namespace vtl::journey {
namespace {

// The Home menu (Alt+H) opens on its first item; Insert Map is this many steps down with one photo in
// the show (the items it disables skipped).
constexpr int InsertMapItem = 10;

class FramePropertiesJourney : public JourneyTest
{
protected:
    void SetUp() override
    {
        JourneyTest::SetUp();
        WriteUsageTipsOff();
    }

    // Vantelo started on a saved show of the photos (no captions, standing still) named title, the
    // project file first changed by adjust, until its main window holds still. The project file and the
    // window's id.
    void StartOnAShow(const QString &title, const QStringList &photos,
                      const std::function<void(TMemIniFile &)> &adjust, QString &file, QString &window)
    {
        TJourneyProject project;
        for (const QString &photo : photos)
            project.Frames << TJourneyFrame{photo, QString(), 5, -2};
        project.Captions = false;
        file = Path(QStringLiteral("show/%1.vtl").arg(title));
        ASSERT_TRUE(WriteProject(file, project));
        if (adjust) {
            TMemIniFile ini(file);
            adjust(ini);
            ini.UpdateFile();
        }
        FEditor = &StartProgram(TJourneyProgram::Vantelo, {file});
        ASSERT_TRUE(FEditor->Started());
        window = WaitForWindow(QStringLiteral("^DVD Vantelo - ") + title, ProgramWindowMs);
        ASSERT_FALSE(window.isEmpty()) << "the main window did not come\n" << ProgramOutputs();
        ASSERT_FALSE(WaitForStillScreen(WindowGeometry(window), 1000, 20000).isNull())
            << "the main window kept changing";
    }

    // Insert Map chosen in the Home menu (Alt+H) over window: the dialog's id.
    void OpenInsertMap(const QString &window, QString &dialog)
    {
        const QRect menuArea = WindowGeometry(window).adjusted(0, 20, 0, 0);
        const QImage closed = GrabScreen();
        ASSERT_TRUE(Key(QStringLiteral("alt+h"), window));
        ASSERT_FALSE(
            WaitForGrab([&](const QImage &grab) { return ChangedShare(closed, grab, menuArea) > 0.01; },
                        10000)
                .isNull())
            << "the Home menu did not open";
        for (int step = 0; step < InsertMapItem; ++step)
            ASSERT_TRUE(Key(QStringLiteral("Down")));
        KeepGrab(GrabScreen(), QStringLiteral("menu"));
        ASSERT_TRUE(Key(QStringLiteral("Return")));
        dialog = WaitForWindow(QStringLiteral("^Insert Map"), 15000);
        ASSERT_FALSE(dialog.isEmpty())
            << "Insert Map did not open: " << KeepGrab(GrabScreen(), QStringLiteral("no-map")).toStdString()
            << "\n"
            << ProgramOutputs();
    }

    TJourneyProcess *FEditor = nullptr;
};

// A 4:3 photo of four quarters, PhotoColour(0) at the top left to PhotoColour(3) at the bottom right, in
// folder ("Quarters.png"); its path.
QString WriteQuartersPhoto(const QString &folder)
{
    QDir().mkpath(folder);
    QImage photo(1600, 1200, QImage::Format_RGB32);
    QPainter painter(&photo);
    for (int n = 0; n < 4; ++n)
        painter.fillRect(QRect(QPoint(n % 2 * 800, n / 2 * 600), QSize(800, 600)), PhotoColour(n));
    painter.end();
    const QString file = QDir(folder).absoluteFilePath(QStringLiteral("Quarters.png"));
    photo.save(file, "PNG");
    return file;
}

// The area stored for the first frame of a project file ("left,top,right,bottom" in thousandths).
QString StoredArea(const QString &file)
{
    const TMemIniFile ini(file);
    return ini.ReadString(SectionDisplayRects, QStringLiteral("Image_1"), QString());
}

// A photo whose chosen area is the whole of it, on the view's shape (4:3): on the Remove Borders page of
// Frame Properties the area's box covers the whole view. Its bottom right corner dragged to the middle
// leaves the box the top left quarter: the preview shows only that quarter, and OK and Ctrl+S store
// that area.
TEST_F(FramePropertiesJourney, ABoxCoveringTheViewShrinksByItsCorner)
{
    QString file;
    QString window;
    ASSERT_NO_FATAL_FAILURE(StartOnAShow(
        QStringLiteral("Quarters"), {WriteQuartersPhoto(Path(QStringLiteral("show")))},
        [](TMemIniFile &ini) {
            ini.WriteString(SectionDisplayRects, QStringLiteral("Image_1"), QStringLiteral("0,0,1000,1000"));
        },
        file, window));

    // Ctrl+Tab steps through the pages to "Remove Borders", the fourth.
    QString dialog;
    QImage page;
    ASSERT_NO_FATAL_FAILURE(OpenFrameProperties(window, 3, QStringLiteral("borders-page"), dialog, page));
    const QRect dialogArea = WindowGeometry(dialog);
    // The box view on the left, the preview on the right, both showing the whole photo.
    const QRect leftHalf(dialogArea.topLeft(), QSize(dialogArea.width() / 2, dialogArea.height()));
    const QRect rightHalf(leftHalf.topRight() + QPoint(1, 0), leftHalf.size());
    const QRect box =
        ColourBounds(page, leftHalf, PhotoColour(0)) | ColourBounds(page, leftHalf, PhotoColour(3));
    ASSERT_GT(box.width(), 60) << "no picture to choose an area of";
    const QRect preview =
        ColourBounds(page, rightHalf, PhotoColour(0)) | ColourBounds(page, rightHalf, PhotoColour(3));
    ASSERT_GT(preview.width(), 60) << "no preview of the area";
    ASSERT_GT(CountColour(page, preview, PhotoColour(3)), preview.width() * preview.height() / 8)
        << "the preview does not show the whole photo";

    // The box's bottom right corner, just inside the view, dragged to a little above and left of the
    // middle.
    ASSERT_TRUE(
        Drag(box.bottomRight() - QPoint(2, 2), box.center() - QPoint(box.width() / 20, box.height() / 20)));
    const QImage dragged = WaitForGrab(
        [&](const QImage &grab) {
            return CountColour(grab, preview, PhotoColour(3)) < preview.width() * preview.height() / 100 &&
                   CountColour(grab, preview, PhotoColour(0)) > preview.width() * preview.height() / 2;
        },
        10000);
    EXPECT_FALSE(dragged.isNull()) << "the preview does not show the top left quarter alone: "
                                   << KeepGrab(GrabScreen(), QStringLiteral("dragged")).toStdString();
    if (!dragged.isNull())
        KeepGrab(dragged, QStringLiteral("dragged"));

    ASSERT_TRUE(Key(QStringLiteral("Return"), dialog));
    ASSERT_TRUE(WaitUntil([&] { return FindWindows(QStringLiteral("^Frame Properties$")).isEmpty(); }, 10000))
        << "OK did not close Frame Properties";
    const QDateTime written = QFileInfo(file).lastModified();
    ASSERT_TRUE(Key(QStringLiteral("ctrl+s"), window));
    ASSERT_TRUE(WaitUntil([&] { return QFileInfo(file).lastModified() != written; }, 15000))
        << "Ctrl+S did not save";
    const QStringList area = StoredArea(file).split(u',');
    ASSERT_EQ(area.size(), 4) << StoredArea(file).toStdString();
    EXPECT_LE(area[0].toInt(), 10) << StoredArea(file).toStdString();
    EXPECT_LE(area[1].toInt(), 10) << StoredArea(file).toStdString();
    EXPECT_LT(area[2].toInt(), 500) << StoredArea(file).toStdString();
    EXPECT_LT(area[3].toInt(), 500) << StoredArea(file).toStdString();
    EXPECT_TRUE(FEditor->Running()) << ProgramOutputs();
}

// The map's tiles as the map keeps them between uses: every tile of the levels given, each of one
// colour, in the cache folder of the programs' home for the tile server address. Whether all were
// written.
bool WriteMapTiles(const QString &home, const QString &address, const QList<std::pair<int, QColor>> &levels)
{
    const QString server = QString::fromLatin1(
        QCryptographicHash::hash(address.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
    const QString cache = home + QStringLiteral("/cache/vantelo/MapTiles/") + server;
    for (const auto &[zoom, colour] : levels) {
        QImage tile(256, 256, QImage::Format_RGB32);
        tile.fill(colour);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!tile.save(&buffer, "PNG"))
            return false;
        const int tiles = 1 << zoom;
        for (int x = 0; x < tiles; ++x) {
            const QString column = QStringLiteral("%1/%2/%3").arg(cache).arg(zoom).arg(x);
            if (!QDir().mkpath(column))
                return false;
            for (int y = 0; y < tiles; ++y) {
                QFile file(QStringLiteral("%1/%2.tile").arg(column).arg(y));
                if (!file.open(QIODevice::WriteOnly) || file.write(png) != png.size())
                    return false;
            }
        }
    }
    return true;
}

// "Zoom In" and "Zoom Out", the first two buttons of the toolbar over the map: across from the window's
// left edge, up from the map's top.
const QPoint MapZoomIn(48, -20);
const QPoint MapZoomOut(135, -20);

// Insert Map opened from the Home menu shows the map at its first level, one colour for each level
// here; "Zoom In" clicked shows the next level's map at once, "Zoom Out" the first again.
TEST_F(FramePropertiesJourney, InsertMapsZoomButtonsRedrawTheMap)
{
    const QString address = QStringLiteral("https://tiles.journey.invalid/{z}/{x}/{y}.png");
    WriteSetting(QStringLiteral("MapTileServer"), address);
    const QColor level4(40, 170, 40);
    const QColor level5(200, 40, 200);
    ASSERT_TRUE(WriteMapTiles(Home(), address, {{4, level4}, {5, level5}}));
    QString file;
    QString window;
    ASSERT_NO_FATAL_FAILURE(StartOnAShow(QStringLiteral("Map"), {WritePhoto(Path(QStringLiteral("show")), 0)},
                                         nullptr, file, window));

    QString dialog;
    ASSERT_NO_FATAL_FAILURE(OpenInsertMap(window, dialog));
    const QRect area = WindowGeometry(dialog);
    const QRect map =
        area.adjusted(area.width() / 4, area.height() / 4, -area.width() / 4, -area.height() / 4);
    const int half = map.width() * map.height() / 2;
    const QImage first =
        WaitForGrab([&](const QImage &grab) { return CountColour(grab, map, level4, 30) > half; }, 15000);
    ASSERT_FALSE(first.isNull()) << "the map does not show its first level: "
                                 << KeepGrab(GrabScreen(), QStringLiteral("opened")).toStdString();
    KeepGrab(first, QStringLiteral("opened"));
    const int mapTop = ColourBounds(first, area, level4, 30).top();

    const struct
    {
        QPoint Button;
        QColor Shown;
        const char *Name;
    } clicks[] = {{MapZoomIn, level5, "zoomed-in"}, {MapZoomOut, level4, "zoomed-out"}};
    for (const auto &click : clicks) {
        ASSERT_TRUE(Click(QPoint(area.left() + click.Button.x(), mapTop + click.Button.y())));
        const QImage shown = WaitForGrab(
            [&](const QImage &grab) { return CountColour(grab, map, click.Shown, 30) > half; }, 10000);
        EXPECT_FALSE(shown.isNull()) << click.Name << ": the map was not drawn anew: "
                                     << KeepGrab(GrabScreen(), QString::fromLatin1(click.Name)).toStdString();
        if (shown.isNull())
            break;
        KeepGrab(shown, QString::fromLatin1(click.Name));
    }
    ASSERT_TRUE(Key(QStringLiteral("Escape"), dialog));
    EXPECT_TRUE(WaitUntil([&] { return FindWindows(QStringLiteral("^Insert Map")).isEmpty(); }, 10000));
    EXPECT_TRUE(FEditor->Running()) << ProgramOutputs();
}

// The push-pin's head on the map.
const QColor PinHead(220, 30, 30);

// The first Map.jpg below folder; empty when there is none.
QString FindMapPicture(const QString &folder)
{
    QDirIterator found(folder, {QStringLiteral("Map.jpg")}, QDir::Files, QDirIterator::Subdirectories);
    return found.hasNext() ? found.next() : QString();
}

// Insert Map designed for VCD shows the map at exactly its design size, centred in the window, not
// stretched to it: a pin set by a double click on the map has a round head on the screen, and the saved
// Map.jpg has the size the screen showed and the same round pin.
TEST_F(FramePropertiesJourney, InsertMapShowsTheMapAtTheSizeItSaves)
{
    const QString address = QStringLiteral("https://tiles.journey.invalid/{z}/{x}/{y}.png");
    WriteSetting(QStringLiteral("MapTileServer"), address);
    WriteSetting(QStringLiteral("OptimizeOutputForFormat"), QStringLiteral("0"));
    const QColor level4(40, 170, 40);
    ASSERT_TRUE(WriteMapTiles(Home(), address, {{4, level4}}));
    QString file;
    QString window;
    ASSERT_NO_FATAL_FAILURE(StartOnAShow(
        QStringLiteral("MapSize"), {WritePhoto(Path(QStringLiteral("show")), 0)}, nullptr, file, window));
    QString dialog;
    ASSERT_NO_FATAL_FAILURE(OpenInsertMap(window, dialog));
    const QRect area = WindowGeometry(dialog);
    const QRect middle(area.center() - QPoint(40, 40), QSize(80, 80));
    const QImage first = WaitForGrab(
        [&](const QImage &grab) { return CountColour(grab, middle, level4, 30) > 80 * 80 / 2; }, 15000);
    ASSERT_FALSE(first.isNull()) << "the map does not show: "
                                 << KeepGrab(GrabScreen(), QStringLiteral("opened")).toStdString();
    KeepGrab(first, QStringLiteral("opened"));
    // The map at the VCD design size, centred across the window.
    const QRect shownMap = ColourBounds(first, area, level4, 30);
    EXPECT_EQ(shownMap.size(), QSize(320, 240))
        << "the map shows at " << shownMap.width() << "x" << shownMap.height();
    EXPECT_LE(std::abs(shownMap.center().x() - area.center().x()), 2);

    // A pin at the map's centre: its head is round.
    ASSERT_TRUE(DoubleClick(shownMap.center()));
    const QRect headArea(shownMap.center() - QPoint(60, 90), QSize(120, 100));
    const QImage pinned = WaitForGrab(
        [&](const QImage &grab) { return CountColour(grab, headArea, PinHead, 40) > 200; }, 10000);
    ASSERT_FALSE(pinned.isNull()) << "no pin came: "
                                  << KeepGrab(GrabScreen(), QStringLiteral("no-pin")).toStdString();
    const QString pinGrab = KeepGrab(pinned.copy(area), QStringLiteral("pinned"));
    const QRect head = ColourBounds(pinned, headArea, PinHead, 40);
    EXPECT_LE(std::abs(head.width() - head.height()), 2)
        << "the pin's head is " << head.width() << "x" << head.height() << ": " << pinGrab.toStdString();

    // OK saves what was shown.
    ASSERT_TRUE(Key(QStringLiteral("Return"), dialog));
    ASSERT_TRUE(WaitUntil([&] { return FindWindows(QStringLiteral("^Insert Map")).isEmpty(); }, 15000));
    QString saved;
    ASSERT_TRUE(WaitUntil(
        [&] {
            saved = FindMapPicture(QFileInfo(file).absolutePath());
            if (saved.isEmpty())
                saved = FindMapPicture(Home());
            return !saved.isEmpty();
        },
        15000))
        << "no Map.jpg was saved";
    const QImage picture(saved);
    EXPECT_EQ(picture.size(), shownMap.size());
    const QRect savedHead = ColourBounds(picture, picture.rect(), PinHead, 40);
    // The same round head (the picture is a JPEG: its edges may differ by a pixel).
    EXPECT_LE(std::abs(savedHead.width() - head.width()), 2) << savedHead.width();
    EXPECT_LE(std::abs(savedHead.height() - head.height()), 2) << savedHead.height();
    EXPECT_TRUE(FEditor->Running()) << ProgramOutputs();
}

} // namespace
} // namespace vtl::journey
