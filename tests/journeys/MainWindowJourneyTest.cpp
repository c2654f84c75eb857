// The main window as its users work it: Vantelo started on a saved project, its preview, frame grid,
// menus and keys driven through the X server, judged from screen grabs.
#include "JourneyProjects.h"
#include "JourneySupport.h"

#include "model/VanteloIO.h"
#include "platform/IniFiles.h"
#include "utility/Routine.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <exiv2/exiv2.hpp>

namespace vtl::journey {
namespace {

// Two far-apart colours of the split photos (no thumbnail frame, selection or ribbon comes near them).
const QColor FirstHalf(230, 40, 40);
const QColor SecondHalf(40, 60, 230);

// A photo of size, its first half FirstHalf and its second SecondHalf: the left and right halves, or
// with topBottom the top and bottom ones. Its path.
QString WriteSplitPhoto(const QString &file, QSize size, bool topBottom)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    QImage photo(size, QImage::Format_RGB32);
    photo.fill(SecondHalf);
    QPainter painter(&photo);
    painter.fillRect(topBottom ? QRect(0, 0, size.width(), size.height() / 2)
                               : QRect(0, 0, size.width() / 2, size.height()),
                     FirstHalf);
    painter.end();
    EXPECT_TRUE(photo.save(file, "JPEG", 95));
    return file;
}

// Stores the camera's orientation tag in a JPEG (6: the camera was turned a quarter).
void WriteOrientation(const QString &file, std::uint16_t orientation)
{
    auto image = Exiv2::ImageFactory::open(file.toStdString());
    image->readMetadata();
    Exiv2::ExifData exif;
    exif["Exif.Image.Orientation"] = orientation;
    image->setExifData(exif);
    image->writeMetadata();
}

class MainWindowJourney : public JourneyTest
{
protected:
    void SetUp() override
    {
        JourneyTest::SetUp();
        // No usage tip stands in front of the window.
        WriteUsageTipsOff();
    }

    // The preview side of the main window: its right part below the ribbon, clear of the frame grid.
    QRect PreviewArea(const QString &window)
    {
        const QRect geometry = WindowGeometry(window);
        return QRect(geometry.left() + geometry.width() * 55 / 100, geometry.top() + 160,
                     geometry.width() * 43 / 100, geometry.height() - 260);
    }

    // The frame grid: the window's left part below the ribbon.
    QRect GridArea(const QString &window)
    {
        const QRect geometry = WindowGeometry(window);
        return QRect(geometry.left(), geometry.top() + 160, geometry.width() * 40 / 100,
                     geometry.height() - 200);
    }

    // Waits until the main window stands still for a second; that grab, or a null image.
    QImage WaitForSettledWindow(const QString &window)
    {
        return WaitForStillScreen(WindowGeometry(window), 1000, 20000);
    }

    // Opens a menu of the window with its key (alt+h) over the window as before shows it, waits until
    // it shows, steps up from its first item and chooses that item with Return; whether all went.
    bool ChooseMenuItem(const QString &window, const QString &menuKey, const QImage &before, int stepsUp)
    {
        if (!Key(menuKey, window))
            return false;
        const QRect area = WindowGeometry(window);
        if (WaitForGrab([&](const QImage &grab) { return ChangedShare(before, grab, area) > 0.005; }, 10000)
                .isNull())
            return false;
        for (int i = 0; i < stepsUp; ++i)
            if (!Key(QStringLiteral("Up")))
                return false;
        return Key(QStringLiteral("Return"));
    }

    // Presses or releases a key (keydown, keyup) through the X server.
    bool HoldKey(const QString &action, const QString &key)
    {
        return RunTool(QStringLiteral("xdotool"), {action, key}) == 0;
    }

    // The Full Details view's columns ("id:width" lines); whether it was written.
    bool WriteColumnLayout(const QByteArray &columns)
    {
        const QString layout = Home() + QStringLiteral("/data/vantelo/ColumnLayout.kdt");
        QDir().mkpath(QFileInfo(layout).absolutePath());
        QFile out(layout);
        return out.open(QIODevice::WriteOnly) && out.write(columns) == columns.size();
    }

    TJourneyProcess *FEditor = nullptr;
};

// The preview of a frame that shows part of its photo (its crop): while no preview runs and neither
// effects nor cropping are shown in it, the whole photo; with "ShowCroppingInPreview" the crop.
TEST_F(MainWindowJourney, TheIdlePreviewShowsTheWholePhotoUnlessCroppingIsShown)
{
    // The photo's top left quarter is FirstHalf's colour, the rest SecondHalf's; the frame shows a part
    // of that quarter, so that even a view of another shape shows nothing of the rest.
    const QString photo = Path(QStringLiteral("show/Quarter.jpg"));
    {
        QImage picture(QSize(1600, 1200), QImage::Format_RGB32);
        picture.fill(SecondHalf);
        QPainter painter(&picture);
        painter.fillRect(QRect(0, 0, 800, 600), FirstHalf);
        painter.end();
        QDir().mkpath(QFileInfo(photo).absolutePath());
        ASSERT_TRUE(picture.save(photo, "JPEG", 95));
    }
    TJourneyProject project;
    project.Frames = {TJourneyFrame{photo, QString(), 5, -2}};
    project.Captions = false;
    const QString file = Path(QStringLiteral("show/Cropped.vtl"));
    ASSERT_TRUE(WriteProject(file, project));
    {
        TMemIniFile ini(file);
        ini.WriteString(SectionDisplayRects, QStringLiteral("Image_1"),
                        RectToText(TRect{100, 100, 350, 350}));
        ini.UpdateFile();
    }

    for (const bool cropping : {false, true}) {
        SCOPED_TRACE(cropping ? "cropping shown" : "cropping not shown");
        WriteSetting(QStringLiteral("ShowCroppingInPreview"),
                     cropping ? QStringLiteral("True") : QStringLiteral("False"));
        const QString window = StartEditorOn(file, QStringLiteral("Cropped"), FEditor);
        ASSERT_FALSE(window.isEmpty()) << "the main window did not come\n" << ProgramOutputs();
        const QImage shown = WaitForSettledWindow(window);
        ASSERT_FALSE(shown.isNull()) << "the main window kept changing";
        KeepGrab(shown, cropping ? QStringLiteral("crop") : QStringLiteral("whole-photo"));
        const QRect area = PreviewArea(window);
        const int first = CountColour(shown, area, FirstHalf);
        const int rest = CountColour(shown, area, SecondHalf);
        EXPECT_GT(first, 2000) << "the preview shows nothing of the photo";
        if (cropping)
            EXPECT_LT(rest, first / 100) << "the preview shows more than the crop";
        else
            EXPECT_GT(rest, 2 * first) << "the preview shows only a part of the photo";
        ASSERT_GE(CloseWithAltF4(*FEditor, window, 30000), 0) << ProgramOutputs();
    }
}

// A stored window narrower than the preview side and 150 pixels (a 600 pixels wide window cut the
// ribbon) opens 750 pixels wide.
TEST_F(MainWindowJourney, ATooNarrowStoredWindowOpensAtTheDesignedWidth)
{
    TJourneyProject project;
    project.Frames = CaptionedFrames(Path(QStringLiteral("show")), 2, 5);
    const QString file = Path(QStringLiteral("show/Narrow.vtl"));
    ASSERT_TRUE(WriteProject(file, project));
    WriteSetting(QStringLiteral("MainWindowMaximized"), QStringLiteral("False"));
    WriteSetting(QStringLiteral("MainWindowSizeLeft"), QStringLiteral("40"));
    WriteSetting(QStringLiteral("MainWindowSizeTop"), QStringLiteral("40"));
    WriteSetting(QStringLiteral("MainWindowSizeWidth"), QStringLiteral("600"));
    WriteSetting(QStringLiteral("MainWindowSizeHeight"), QStringLiteral("700"));
    const QString window = StartEditorOn(file, QStringLiteral("Narrow"), FEditor);
    ASSERT_FALSE(window.isEmpty()) << "the main window did not come\n" << ProgramOutputs();
    KeepGrab(GrabScreen(), QStringLiteral("window"));
    EXPECT_EQ(WindowGeometry(window).width(), 750);
    EXPECT_EQ(WindowGeometry(window).height(), 700);
}

// Left on the grid's first cell aims before the grid: nothing happens, and a multi-selection stays
// (plain and with Shift); Right then moves on as ever.
TEST_F(MainWindowJourney, LeftOnTheFirstCellKeepsTheSelection)
{
    const QString folder = Path(QStringLiteral("show"));
    TJourneyProject project;
    for (int n = 0; n < 5; ++n)
        project.Frames << TJourneyFrame{WritePhoto(folder, n, QSize(640, 480)), QString(), 5, -2};
    project.Captions = false;
    const QString file = Path(QStringLiteral("show/Cells.vtl"));
    ASSERT_TRUE(WriteProject(file, project));
    const QString window = StartEditorOn(file, QStringLiteral("Cells"), FEditor);
    ASSERT_FALSE(window.isEmpty()) << "the main window did not come\n" << ProgramOutputs();
    const QImage start = WaitForSettledWindow(window);
    ASSERT_FALSE(start.isNull());
    const QRect grid = GridArea(window);
    QList<QPoint> cells;
    for (int n = 0; n < 4; ++n) {
        const QRect thumbnail = ColourBounds(start, grid, PhotoColour(n), 30);
        ASSERT_FALSE(thumbnail.isEmpty()) << "no thumbnail of photo " << n << ": "
                                          << KeepGrab(start, QStringLiteral("no-thumbnail")).toStdString();
        cells << thumbnail.center();
    }
    // The third frame, then with Ctrl the fourth and the first: the first is current, three are chosen.
    ASSERT_TRUE(Click(cells[2]));
    ASSERT_FALSE(WaitForSettledWindow(window).isNull());
    ASSERT_TRUE(HoldKey(QStringLiteral("keydown"), QStringLiteral("ctrl")));
    const bool clicked = Click(cells[3]) && Click(cells[0]);
    ASSERT_TRUE(HoldKey(QStringLiteral("keyup"), QStringLiteral("ctrl")));
    ASSERT_TRUE(clicked);
    const QImage chosen = WaitForSettledWindow(window);
    ASSERT_FALSE(chosen.isNull());
    KeepGrab(chosen, QStringLiteral("three-chosen"));
    ASSERT_GT(ChangedShare(start, chosen, grid), 0.002) << "the clicks chose nothing";

    for (const QString &keys : {QStringLiteral("Left"), QStringLiteral("shift+Left")}) {
        SCOPED_TRACE(keys.toStdString());
        ASSERT_TRUE(Key(keys));
        const QImage after = WaitForSettledWindow(window);
        ASSERT_FALSE(after.isNull());
        KeepGrab(after, QStringLiteral("after-") + keys);
        EXPECT_LT(ChangedShare(chosen, after, grid), 0.0005) << "the grid changed";
    }
    // Right reaches the grid: the second frame alone is chosen.
    ASSERT_TRUE(Key(QStringLiteral("Right")));
    const QImage moved = WaitForSettledWindow(window);
    ASSERT_FALSE(moved.isNull());
    KeepGrab(moved, QStringLiteral("after-Right"));
    EXPECT_GT(ChangedShare(chosen, moved, grid), 0.002) << "Right did nothing";
    EXPECT_TRUE(FEditor->Running()) << ProgramOutputs();
}

// Auto-Rotate turns the photo of the current frame: the preview shows it turned at once, as the grid's
// thumbnail does.
TEST_F(MainWindowJourney, AutoRotateShowsTheTurnedPhotoInThePreview)
{
    const QString folder = Path(QStringLiteral("show"));
    // Taken with the camera turned a quarter: FirstHalf at the top of the pixels, which turn to the right.
    const QString camera = WriteSplitPhoto(folder + QStringLiteral("/Camera.jpg"), QSize(1600, 1200), true);
    WriteOrientation(camera, 6);
    TJourneyProject project;
    project.Frames = {TJourneyFrame{camera, QString(), 5, -2},
                      TJourneyFrame{WritePhoto(folder, 0, QSize(640, 480)), QString(), 5, -2}};
    project.Captions = false;
    const QString file = Path(QStringLiteral("show/Turned.vtl"));
    ASSERT_TRUE(WriteProject(file, project));
    const QString window = StartEditorOn(file, QStringLiteral("Turned"), FEditor);
    ASSERT_FALSE(window.isEmpty()) << "the main window did not come\n" << ProgramOutputs();
    const QImage before = WaitForSettledWindow(window);
    ASSERT_FALSE(before.isNull());
    KeepGrab(before, QStringLiteral("before"));
    const QRect area = PreviewArea(window);
    const QRect top = ColourBounds(before, area, FirstHalf);
    const QRect bottom = ColourBounds(before, area, SecondHalf);
    ASSERT_FALSE(top.isEmpty() || bottom.isEmpty()) << "the preview does not show the photo";
    ASSERT_LT(top.center().y(), bottom.center().y()) << "the photo is shown turned already";

    // Home > Auto-Rotate, the menu's last item: the dialog lists the photo checked; OK turns it.
    ASSERT_TRUE(ChooseMenuItem(window, QStringLiteral("alt+h"), before, 1)) << "the Home menu did not open";
    const QString title = QStringLiteral("^Automatic Photo Rotation$");
    const QString dialog = WaitForWindow(title, 20000);
    ASSERT_FALSE(dialog.isEmpty()) << "no Automatic Photo Rotation: "
                                   << KeepGrab(GrabScreen(), QStringLiteral("no-dialog")).toStdString();
    KeepGrab(WaitForStillScreen(WindowGeometry(dialog), 500, 10000), QStringLiteral("dialog"));
    ASSERT_TRUE(Key(QStringLiteral("Return"), dialog));
    ASSERT_TRUE(WaitUntil([&] { return FindWindows(title).isEmpty(); }, 20000)) << "the dialog stayed";
    ASSERT_TRUE(WaitUntil([&] { return QImage(camera).width() == 1200; }, 20000))
        << "the photo was not turned";

    // The preview shows the turned photo: FirstHalf on the right.
    const QImage turned = WaitForGrab(
        [&](const QImage &grab) {
            const QRect left = ColourBounds(grab, area, SecondHalf);
            const QRect right = ColourBounds(grab, area, FirstHalf);
            return !left.isEmpty() && !right.isEmpty() && right.center().x() > left.right();
        },
        20000);
    KeepGrab(GrabScreen(), QStringLiteral("after"));
    EXPECT_FALSE(turned.isNull()) << "the preview keeps the photo as it was";
    EXPECT_TRUE(FEditor->Running()) << ProgramOutputs();
}

// At the default width the ribbon's Home page has no room for the whole Edit group: it stands collapsed
// as one button at the page's end. A click on it drops down the group's commands; Rotate Right, chosen
// there, turns the current frame's photo in the preview.
TEST_F(MainWindowJourney, TheCollapsedEditGroupOfTheRibbonRotatesTheFrame)
{
    const QString folder = Path(QStringLiteral("show"));
    const QString split = WriteSplitPhoto(folder + QStringLiteral("/Split.jpg"), QSize(1600, 1200), false);
    TJourneyProject project;
    project.Frames = {TJourneyFrame{split, QString(), 5, -2},
                      TJourneyFrame{WritePhoto(folder, 0, QSize(640, 480)), QString(), 5, -2}};
    project.Captions = false;
    const QString file = Path(QStringLiteral("show/Collapsed.vtl"));
    ASSERT_TRUE(WriteProject(file, project));
    const QString window = StartEditorOn(file, QStringLiteral("Collapsed"), FEditor);
    ASSERT_FALSE(window.isEmpty()) << "the main window did not come\n" << ProgramOutputs();
    const QImage before = WaitForSettledWindow(window);
    ASSERT_FALSE(before.isNull());
    KeepGrab(before, QStringLiteral("before"));
    const QRect geometry = WindowGeometry(window);
    ASSERT_LT(geometry.width(), 1300) << "the window does not open at its default width";
    const QRect area = PreviewArea(window);
    ASSERT_FALSE(ColourBounds(before, area, FirstHalf).isEmpty() ||
                 ColourBounds(before, area, SecondHalf).isEmpty())
        << "the preview does not show the photo";
    ASSERT_LT(ColourBounds(before, area, FirstHalf).center().x(),
              ColourBounds(before, area, SecondHalf).center().x())
        << "the photo is shown turned already";

    // The frame chosen in the grid by a click on its thumbnail.
    const QRect thumbnail = ColourBounds(before, GridArea(window), FirstHalf);
    ASSERT_FALSE(thumbnail.isEmpty()) << "no thumbnail of the photo in the grid";
    ASSERT_TRUE(Click(thumbnail.center()));
    const QImage chosen = WaitForSettledWindow(window);
    ASSERT_FALSE(chosen.isNull());

    // The ribbon's page lies below the menu bar and the tabs; right of its last button there is only the
    // page's background (as at the window's right edge). The collapsed group is that last button.
    const QRect band(geometry.left() + 4, geometry.top() + 60, geometry.width() - 8, 60);
    const QRgb background = chosen.pixel(band.right(), band.center().y());
    int lastColumn = -1;
    for (int x = band.right(); x >= band.left() && lastColumn < 0; --x)
        for (int y = band.top(); y <= band.bottom(); ++y)
            if (!NearColour(chosen.pixel(x, y), QColor(background), 30)) {
                lastColumn = x;
                break;
            }
    ASSERT_GT(lastColumn, geometry.center().x())
        << "no button at the ribbon page's end: "
        << KeepGrab(chosen, QStringLiteral("no-button")).toStdString();
    const QPoint button(lastColumn - 12, band.center().y());
    ASSERT_TRUE(Click(button));
    const QRect below(button.x() - 300, band.top(), 600, 400);
    const QImage open = WaitForGrab(
        [&](const QImage &grab) { return ChangedShare(chosen, grab, below & geometry) > 0.02; }, 10000);
    ASSERT_FALSE(open.isNull()) << "the collapsed Edit group dropped nothing down: "
                                << KeepGrab(GrabScreen(), QStringLiteral("not-open")).toStdString();
    ASSERT_FALSE(WaitForStillScreen(below & geometry, 500, 10000).isNull());
    KeepGrab(GrabScreen(), QStringLiteral("drop-down"));
    // Rotate Right: the drop-down's last item but one, above Auto-Rotate.
    ASSERT_TRUE(Key(QStringLiteral("Up")));
    ASSERT_TRUE(Key(QStringLiteral("Up")));
    ASSERT_TRUE(Key(QStringLiteral("Return")));

    // The preview shows the photo turned to the right: its left half on top.
    const QImage turned = WaitForGrab(
        [&](const QImage &grab) {
            const QRect first = ColourBounds(grab, area, FirstHalf);
            const QRect second = ColourBounds(grab, area, SecondHalf);
            return !first.isEmpty() && !second.isEmpty() && first.center().y() + 40 < second.center().y();
        },
        60000);
    KeepGrab(GrabScreen(), QStringLiteral("after"));
    EXPECT_FALSE(turned.isNull()) << "Rotate Right from the collapsed Edit group did not turn the photo";
    EXPECT_TRUE(FEditor->Running()) << ProgramOutputs();
}

// The details view's Caption column shows the caption the show puts on each frame: none while the
// show's caption type is None, even for frames with captions of their own.
TEST_F(MainWindowJourney, TheCaptionColumnIsEmptyWhileTheShowHasNoCaptions)
{
    // The details view shows the frame's number and, right of it, its caption.
    ASSERT_TRUE(WriteColumnLayout("0:60\n7:400\n"));
    const QString folder = Path(QStringLiteral("show"));
    TJourneyProject project;
    for (int n = 0; n < 3; ++n)
        project.Frames << TJourneyFrame{WritePhoto(folder, n, QSize(640, 480)),
                                        n == 0 ? QString() : QStringLiteral("WWWWWWWWWWWWWWWW"), 5, -2};
    project.Captions = false;
    const QString file = Path(QStringLiteral("show/Details.vtl"));
    ASSERT_TRUE(WriteProject(file, project));
    const QString window = StartEditorOn(file, QStringLiteral("Details"), FEditor);
    ASSERT_FALSE(window.isEmpty()) << "the main window did not come\n" << ProgramOutputs();
    const QImage before = WaitForSettledWindow(window);
    ASSERT_FALSE(before.isNull());

    // View > Full Details: two steps up from the View menu's first item ("Columns" is disabled).
    ASSERT_TRUE(ChooseMenuItem(window, QStringLiteral("alt+v"), before, 2)) << "the View menu did not open";
    const QRect grid = GridArea(window);
    ASSERT_FALSE(
        WaitForGrab([&](const QImage &grab) { return ChangedShare(before, grab, grid) > 0.05; }, 10000)
            .isNull())
        << "the grid did not change its view";
    const QImage details = WaitForSettledWindow(window);
    ASSERT_FALSE(details.isNull());
    KeepGrab(details, QStringLiteral("details"));
    // The captions' column: right of the frame numbers (a row's icon and its 60 pixels wide number
    // column), from below the ribbon's buttons so as to hold its heading. Its dark text is the heading.
    const QRect column(grid.left() + 75, grid.top() - 40, grid.width() - 75, grid.height() + 40);
    const QRect text = ColourBounds(details, column, Qt::black, 60);
    ASSERT_FALSE(text.isEmpty()) << "no heading in " << column.x() << "," << column.y() << " "
                                 << column.width() << "x" << column.height();
    EXPECT_LT(text.height(), 20) << "the column shows captions the show does not show";
    EXPECT_TRUE(FEditor->Running()) << ProgramOutputs();
}

// A show of four 5 s photos and clips of 7 s and 20 s: the 20 s clip removed and the removal undone,
// the details (the Duration) and the Full Details grid (start, display and end times) are those a fresh
// open of the saved project shows, and the saved length counts both clips.
TEST_F(MainWindowJourney, AnUndoneRemovalShowsTheTimesOfAFreshOpen)
{
    // The details view shows the frame's number and its start, display and end times.
    ASSERT_TRUE(WriteColumnLayout("0:60\n2:90\n3:110\n10:90\n"));
    WriteSetting(QStringLiteral("ConfirmFrameRemoval"), QStringLiteral("1"));
    const QString folder = Path(QStringLiteral("show"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString shortClip = folder + QStringLiteral("/Short.mp4");
    const QString longClip = folder + QStringLiteral("/Long.mp4");
    ASSERT_TRUE(MakeMovingClip(shortClip, "160x120", 7));
    ASSERT_TRUE(MakeMovingClip(longClip, "160x120", 20));
    TJourneyProject project;
    project.Frames = {TJourneyFrame{WritePhoto(folder, 0, QSize(640, 480)), QString(), 5, -2},
                      TJourneyFrame{WritePhoto(folder, 1, QSize(640, 480)), QString(), 5, -2},
                      TJourneyFrame{shortClip, QString(), 5, -2},
                      TJourneyFrame{WritePhoto(folder, 2, QSize(640, 480)), QString(), 5, -2},
                      TJourneyFrame{WritePhoto(folder, 3, QSize(640, 480)), QString(), 5, -2},
                      TJourneyFrame{longClip, QString(), 5, -2}};
    project.Captions = false;
    const QString file = Path(QStringLiteral("show/Lengths.vtl"));
    ASSERT_TRUE(WriteProject(file, project));

    // Opens the project in Full Details with the first frame chosen; the settled window.
    const auto openInDetails = [&](const QString &name, bool chooseView) {
        const QString window = StartEditorOn(file, QStringLiteral("Lengths"), FEditor);
        EXPECT_FALSE(window.isEmpty()) << "the main window did not come\n" << ProgramOutputs();
        if (window.isEmpty())
            return QString();
        const QImage before = WaitForSettledWindow(window);
        // View > Full Details: two steps up from the View menu's first item.
        if (chooseView) {
            EXPECT_TRUE(ChooseMenuItem(window, QStringLiteral("alt+v"), before, 2))
                << "the View menu did not open";
        }
        EXPECT_FALSE(WaitForSettledWindow(window).isNull());
        KeepGrab(GrabScreen(), name);
        return window;
    };
    const auto keyAndSettle = [&](const QString &window, const QString &keys) {
        const QImage before = GrabScreen();
        EXPECT_TRUE(Key(keys, window));
        (void)WaitForGrab(
            [&](const QImage &grab) { return ChangedShare(before, grab, GridArea(window)) > 0; }, 5000);
        return WaitForSettledWindow(window);
    };
    // The window's parts that show times: the grid and the details above the preview.
    const auto timesAreas = [&](const QString &window) {
        const QRect geometry = WindowGeometry(window);
        return QList<QRect>{GridArea(window), QRect(geometry.left() + geometry.width() * 55 / 100,
                                                    geometry.top() + 100, geometry.width() * 43 / 100, 90)};
    };

    QString window = openInDetails(QStringLiteral("opened"), true);
    ASSERT_FALSE(window.isEmpty());
    // Every length known: the End key chooses the long clip, Delete removes it, Ctrl+Z brings it back.
    const QImage known = keyAndSettle(window, QStringLiteral("Home"));
    ASSERT_FALSE(keyAndSettle(window, QStringLiteral("End")).isNull());
    const QImage removed = keyAndSettle(window, QStringLiteral("Delete"));
    KeepGrab(removed, QStringLiteral("removed"));
    EXPECT_GT(ChangedShare(known, removed, GridArea(window)), 0.001) << "the clip was not removed";
    ASSERT_FALSE(keyAndSettle(window, QStringLiteral("ctrl+z")).isNull());
    const QImage undone = keyAndSettle(window, QStringLiteral("Home"));
    ASSERT_FALSE(undone.isNull());
    KeepGrab(undone, QStringLiteral("undone"));
    const QList<QRect> areas = timesAreas(window);

    // Saved and opened afresh.
    const QDateTime savedBefore = QFileInfo(file).lastModified();
    ASSERT_TRUE(Key(QStringLiteral("ctrl+s"), window));
    EXPECT_FALSE(
        WaitForGrab([&](const QImage &) { return QFileInfo(file).lastModified() != savedBefore; }, 20000)
            .isNull())
        << "the project was not saved";
    EXPECT_GE(CloseWithAltF4(*FEditor, window, 30000), 0) << ProgramOutputs();
    {
        TMemIniFile saved(file);
        EXPECT_EQ(saved.ReadString(SectionMeta, QStringLiteral("SlideshowLength"), QString()),
                  QStringLiteral("47"))
            << "four 5 s photos, a 7 s and a 20 s clip";
    }
    window = openInDetails(QStringLiteral("fresh"), false);
    ASSERT_FALSE(window.isEmpty());
    const QImage fresh = keyAndSettle(window, QStringLiteral("Home"));
    ASSERT_FALSE(fresh.isNull());
    KeepGrab(fresh, QStringLiteral("fresh-open"));
    for (const QRect &area : areas)
        EXPECT_LT(ChangedShare(undone, fresh, area, 40), 0.001)
            << "the times after the Undo differ from a fresh open's in " << area.x() << "," << area.y() << " "
            << area.width() << "x" << area.height();
    EXPECT_TRUE(FEditor->Running()) << ProgramOutputs();
}

// "/DELAY:7" after a project on the command line makes the project's default display time 7 seconds:
// a change of the project, which closing keeps (saved without a question, as changes are by default).
TEST_F(MainWindowJourney, AStartDelayIsSavedWithTheProject)
{
    const QString folder = Path(QStringLiteral("delay"));
    ASSERT_TRUE(QDir().mkpath(folder));
    TJourneyProject project;
    project.Frames = {TJourneyFrame{WritePhoto(folder, 0, QSize(640, 480)), QString(), 5, -2}};
    project.Captions = false;
    const QString file = folder + QStringLiteral("/Delay.vtl");
    ASSERT_TRUE(WriteProject(file, project));

    FEditor =
        &StartProgram(TJourneyProgram::Vantelo, {file, QStringLiteral("x"), QStringLiteral("/DELAY:7")});
    ASSERT_TRUE(FEditor->Started());
    const QString window = WaitForWindow(QStringLiteral("^DVD Vantelo - Delay"), 30000);
    ASSERT_FALSE(window.isEmpty()) << "the main window did not come\n" << ProgramOutputs();
    const QImage settled = WaitForSettledWindow(window);
    ASSERT_FALSE(settled.isNull());
    KeepGrab(settled, QStringLiteral("started"));
    EXPECT_GE(CloseWithAltF4(*FEditor, window, CloseBoundMs), 0) << ProgramOutputs();
    TMemIniFile saved(file);
    EXPECT_EQ(saved.ReadString(SectionSettings, QStringLiteral("DefaultDelay"), QString()),
              QStringLiteral("7"));
}

} // namespace
} // namespace vtl::journey
