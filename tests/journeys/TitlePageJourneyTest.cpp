// The title page editor from the main window: a saved show opened, a title frame made (Ctrl+T) and
// kept with OK, the show saved; the frame grid shows the title frame, and the DVD the burn wizard makes
// of the show begins with it.
#include "JourneyProjects.h"
#include "JourneySupport.h"
#include "JourneyWizard.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <cstdlib>

namespace vtl::journey {
namespace {

class TitlePageJourney : public WizardJourney
{
protected:
    void SetUp() override
    {
        WizardJourney::SetUp();
        WriteSetting(QStringLiteral("DisableBurnerSupport"), QStringLiteral("True"));
    }
};

// The page's black and the title text's white.
const QColor PageColour(0, 0, 0);
const QColor TextColour(255, 255, 255);
// The page editor's OK button, from its window's bottom right corner.
const QPoint EditorOk(-138, -43);

// Whether area of a picture shows the title page: mostly the page's black, with the title's white in
// its middle.
bool ShowsTitlePage(const QImage &picture, const QRect &area, int textPixels)
{
    const QRect middle =
        area.adjusted(area.width() / 4, area.height() / 4, -area.width() / 4, -area.height() / 4);
    return CountColour(picture, area, PageColour, 30) > area.width() * area.height() / 2 &&
           CountColour(picture, middle, TextColour, 60) >= textPixels;
}

// A title frame made in the page editor over a saved show comes first in the frame grid, and the DVD
// made of the saved show opens with it (black with the show's title in white) before the photos.
TEST_F(TitlePageJourney, ATitleFrameMadeInTheEditorShowsInTheGridAndOpensTheDVD)
{
    TJourneyProcess *vantelo = nullptr;
    QString file;
    QString window;
    QImage opened;
    ASSERT_NO_FATAL_FAILURE(StartOnASavedShow(vantelo, file, window, opened));
    KeepGrab(opened, QStringLiteral("main-window"));

    // Title Frame (Ctrl+T) opens the page editor on a page with the show's title; OK keeps it.
    ASSERT_TRUE(Key(QStringLiteral("ctrl+t"), window));
    const QString page = WaitForWindow(QStringLiteral("^Create Title Frame$"), 20000);
    ASSERT_FALSE(page.isEmpty()) << "the page editor did not open\n" << ProgramOutputs();
    const QImage editor = WaitForStillScreen(WindowGeometry(page), 1000, 20000);
    ASSERT_FALSE(editor.isNull());
    KeepGrab(editor, QStringLiteral("page-editor"));
    ASSERT_TRUE(ClickInWindow(page, EditorOk));
    ASSERT_TRUE(
        WaitUntil([&] { return FindWindows(QStringLiteral("^Create Title Frame$")).isEmpty(); }, 20000))
        << "the page editor stayed open: "
        << KeepGrab(GrabScreen(), QStringLiteral("editor-stayed")).toStdString();

    // The grid: the title frame's picture stands before the two photos', as large as they are.
    const QRect grid = WindowGeometry(window).adjusted(0, 100, -WindowGeometry(window).width() / 3, 0);
    const QImage shown = WaitForGrab(
        [&](const QImage &grab) {
            const QRect first = ColourBounds(grab, grid, PhotoColour(0), 30);
            const QRect second = ColourBounds(grab, grid, PhotoColour(1), 30);
            return !first.isEmpty() && !second.isEmpty() &&
                   ShowsTitlePage(grab, first.translated(first.left() - second.left(), 0), 5);
        },
        20000);
    ASSERT_FALSE(shown.isNull()) << "the grid shows no title frame before the photos: "
                                 << KeepGrab(GrabScreen(), QStringLiteral("no-title-frame")).toStdString();
    KeepGrab(shown, QStringLiteral("grid"));

    // Saved (Ctrl+S) and closed.
    ASSERT_TRUE(Key(QStringLiteral("ctrl+s"), window));
    ASSERT_TRUE(
        WaitUntil([&] { return FindWindows(QStringLiteral("^DVD Vantelo - Trip\\*")).isEmpty(); }, 20000));
    ASSERT_TRUE(Key(QStringLiteral("alt+F4"), window));
    ASSERT_TRUE(vantelo->WaitForExit(30000))
        << "Vantelo did not end: " << KeepGrab(GrabScreen(), QStringLiteral("not-ended")).toStdString();

    // The saved show made into a DVD folder through the burn wizard.
    TJourneyProcess *burning = nullptr;
    QString wizard;
    ASSERT_NO_FATAL_FAILURE(OpenWizardOnTheDestination(file, QStringLiteral("DVD F"), burning, wizard));
    const QString folder = Path(QStringLiteral("Trip DVD"));
    ASSERT_NO_FATAL_FAILURE(SaveFromTheDestination(*burning, wizard, folder, WizardSaveToFolder,
                                                   WizardFolderField, WizardFolderFieldEdge, 100000));
    QString listing;
    const QList<double> lengths = DvdTitleLengths(folder, listing);
    ASSERT_EQ(lengths.size(), 1) << listing.toStdString();
    // The title frame and two photos of 4 s each.
    EXPECT_GT(lengths.constFirst(), 9.0) << listing.toStdString();
    EXPECT_LT(lengths.constFirst(), 16.0) << listing.toStdString();
    const QString vob = QDir(folder).absoluteFilePath(QStringLiteral("VIDEO_TS/VTS_01_1.VOB"));
    const QImage opening = VideoFrameAt(vob, 3.0);
    ASSERT_FALSE(opening.isNull());
    KeepGrab(opening, QStringLiteral("dvd-opening"));
    EXPECT_TRUE(ShowsTitlePage(opening, opening.rect(), 100)) << "the DVD does not open with the title frame";
    QList<int> photos;
    for (const double at : {lengths.constFirst() / 2 + 0.5, lengths.constFirst() - 1.0}) {
        const QImage frame = VideoFrameAt(vob, at);
        photos << (frame.isNull() ? -2 : ShownPhoto(frame, frame.rect().adjusted(100, 100, -100, -100), 2));
    }
    EXPECT_EQ(photos, (QList<int>{0, 1}));
}

// The smallest rectangle of area holding every pixel that differs between two grabs by more than
// tolerance in a channel; empty when none does.
QRect ChangedBounds(const QImage &a, const QImage &b, const QRect &area, int tolerance = 24)
{
    const QImage ra = a.convertToFormat(QImage::Format_RGB32);
    const QImage rb = b.convertToFormat(QImage::Format_RGB32);
    const QRect r = area.intersected(ra.rect()).intersected(rb.rect());
    QRect bounds;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb pa = ra.pixel(x, y);
            const QRgb pb = rb.pixel(x, y);
            if (std::abs(qRed(pa) - qRed(pb)) > tolerance || std::abs(qGreen(pa) - qGreen(pb)) > tolerance ||
                std::abs(qBlue(pa) - qBlue(pb)) > tolerance)
                bounds |= QRect(x, y, 1, 1);
        }
    return bounds;
}

// The page editor's style box, from its window's top right corner: a click on its text opens the list.
const QPoint EditorStyleBox(-70, 4);
// The height of one template in the list.
constexpr int StyleItemHeight = 130;

// Moving the mouse over the page editor's style list only marks the templates it passes: after Escape
// the page looks as it did, with none of them applied.
TEST_F(TitlePageJourney, HoveringOverTheStyleListLeavesThePageAsItWas)
{
    TJourneyProcess *vantelo = nullptr;
    QString file;
    QString window;
    QString page;
    QImage before;
    ASSERT_NO_FATAL_FAILURE(OpenTitlePageEditor(vantelo, file, window, page, before));
    const QRect editorArea = WindowGeometry(page);
    KeepGrab(before, QStringLiteral("page-before"));
    // The page in the middle of the editor, below its tool bar and above its buttons.
    const QRect pageArea = editorArea.adjusted(20, 80, -20, -80);
    ASSERT_TRUE(ShowsTitlePage(before,
                               pageArea.adjusted(pageArea.width() / 4, pageArea.height() / 4,
                                                 -pageArea.width() / 4, -pageArea.height() / 4),
                               5))
        << "the editor shows no title page";

    // The list opens below the style box: the templates, one below the other.
    ASSERT_TRUE(ClickInWindow(page, EditorStyleBox));
    const QImage open = WaitForGrab(
        [&](const QImage &grab) {
            return ChangedBounds(before, grab, QRect(QPoint(0, 0), ScreenSize)).height() >
                   2 * StyleItemHeight;
        },
        20000);
    ASSERT_FALSE(open.isNull()) << "the style list did not open (editor at " << editorArea.x() << ","
                                << editorArea.y() << " " << editorArea.width() << "x" << editorArea.height()
                                << "): " << KeepGrab(GrabScreen(), QStringLiteral("no-list")).toStdString();
    const QImage openStill = WaitForStillScreen(QRect(QPoint(0, 0), ScreenSize), 500, 20000);
    ASSERT_FALSE(openStill.isNull());
    KeepGrab(openStill, QStringLiteral("list-open"));
    const QRect list = ChangedBounds(before, openStill, QRect(QPoint(0, 0), ScreenSize));
    ASSERT_GT(list.height(), 2 * StyleItemHeight) << "list at " << list.x() << "," << list.y();

    // Over the second and fourth template shown, both other than the page's, resting on each.
    for (const int row : {1, 3}) {
        ASSERT_TRUE(
            MouseMove(QPoint(list.center().x(), list.top() + row * StyleItemHeight + StyleItemHeight / 2)));
        const QImage rested = WaitForStillScreen(QRect(QPoint(0, 0), ScreenSize), 1000, 20000);
        ASSERT_FALSE(rested.isNull());
        KeepGrab(rested, QStringLiteral("hover-%1").arg(row));
    }
    ASSERT_TRUE(Key(QStringLiteral("Escape")));
    const QImage closed = WaitForGrab(
        [&](const QImage &grab) {
            return ChangedShare(openStill, grab, list.adjusted(0, StyleItemHeight, 0, 0)) > 0.2;
        },
        20000);
    ASSERT_FALSE(closed.isNull()) << "Escape did not close the list: "
                                  << KeepGrab(GrabScreen(), QStringLiteral("list-stayed")).toStdString();
    const QImage after = WaitForStillScreen(editorArea, 1000, 20000);
    ASSERT_FALSE(after.isNull());
    KeepGrab(after, QStringLiteral("page-after"));
    EXPECT_FALSE(FindWindows(QStringLiteral("^Create Title Frame$")).isEmpty()) << "Escape closed the editor";
    EXPECT_LT(ChangedShare(before, after, pageArea), 0.01) << "the page changed under the passing mouse";
}

// Down in the open style list only moves its mark, as the mouse does: the page stays as it was until
// Return chooses the marked template, which closes the list and changes the page.
TEST_F(TitlePageJourney, DownMarksATemplateInTheStyleListAndReturnChoosesIt)
{
    TJourneyProcess *vantelo = nullptr;
    QString file;
    QString window;
    QString page;
    QImage before;
    ASSERT_NO_FATAL_FAILURE(OpenTitlePageEditor(vantelo, file, window, page, before));
    const QRect editorArea = WindowGeometry(page);
    const QRect pageArea = editorArea.adjusted(20, 80, -20, -80);
    const QRect screen(QPoint(0, 0), ScreenSize);
    KeepGrab(before, QStringLiteral("page-before"));

    ASSERT_TRUE(ClickInWindow(page, EditorStyleBox));
    ASSERT_FALSE(WaitForGrab(
                     [&](const QImage &grab) {
                         return ChangedBounds(before, grab, screen).height() > 2 * StyleItemHeight;
                     },
                     20000)
                     .isNull())
        << "the style list did not open: " << KeepGrab(GrabScreen(), QStringLiteral("no-list")).toStdString();
    const QImage open = WaitForStillScreen(screen, 500, 20000);
    ASSERT_FALSE(open.isNull());
    KeepGrab(open, QStringLiteral("list-open"));
    const QRect list = ChangedBounds(before, open, screen);
    // The page beside the list, which the list does not cover.
    const QRect besideList = pageArea.intersected(QRect(0, 0, list.left(), ScreenSize.height()));
    ASSERT_GT(besideList.width(), 200) << "list at " << list.x() << "," << list.y();

    // Down twice: the mark moves down the list, the page stays.
    QImage marked = open;
    for (int step = 1; step <= 2; ++step) {
        const QImage last = marked;
        ASSERT_TRUE(Key(QStringLiteral("Down")));
        marked =
            WaitForGrab([&](const QImage &grab) { return ChangedShare(last, grab, list) > 0.01; }, 20000);
        ASSERT_FALSE(marked.isNull()) << "Down did not move the mark: "
                                      << KeepGrab(GrabScreen(), QStringLiteral("not-marked")).toStdString();
        marked = WaitForStillScreen(screen, 1000, 20000);
        ASSERT_FALSE(marked.isNull());
        KeepGrab(marked, QStringLiteral("marked-%1").arg(step));
        EXPECT_LT(ChangedShare(before, marked, besideList), 0.01) << "Down " << step << " changed the page";
    }

    // Return takes the marked template: the list closes and the page shows it.
    ASSERT_TRUE(Key(QStringLiteral("Return")));
    const QImage chosen =
        WaitForGrab([&](const QImage &grab) { return ChangedShare(before, grab, besideList) > 0.2; }, 20000);
    ASSERT_FALSE(chosen.isNull()) << "Return did not apply the marked template: "
                                  << KeepGrab(GrabScreen(), QStringLiteral("not-chosen")).toStdString();
    const QImage after = WaitForStillScreen(screen, 1000, 20000);
    ASSERT_FALSE(after.isNull());
    KeepGrab(after, QStringLiteral("chosen"));
    EXPECT_GT(ChangedShare(open, after, list.adjusted(0, StyleItemHeight, 0, 0)), 0.2)
        << "the list stayed open";
    EXPECT_FALSE(FindWindows(QStringLiteral("^Create Title Frame$")).isEmpty()) << "Return closed the editor";
    EXPECT_TRUE(vantelo->Running()) << ProgramOutputs();
}

} // namespace
} // namespace vtl::journey
