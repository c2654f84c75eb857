// The title page editor from the main window: a saved show opened, a title frame made (Ctrl+T) and
// kept with OK, the show saved; the frame grid shows the title frame, and the DVD the burn wizard makes
// of the show begins with it.
#include "JourneyProjects.h"
#include "JourneySupport.h"
#include "JourneyWizard.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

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
    TJourneyProject project;
    project.Frames = CaptionedFrames(Path(QStringLiteral("photos")), 2, 4);
    const QString file = Path(QStringLiteral("photos/Trip.vtl"));
    ASSERT_TRUE(WriteProject(file, project));

    TJourneyProcess &vantelo = StartProgram(TJourneyProgram::Vantelo, {file});
    ASSERT_TRUE(vantelo.Started());
    const QString window = WaitForWindow(QStringLiteral("^DVD Vantelo - Trip"), 30000, WizardBoxes);
    ASSERT_FALSE(window.isEmpty()) << "the main window did not come\n" << ProgramOutputs();
    const QImage opened = WaitForStillScreen(WindowGeometry(window), 1000, 20000);
    ASSERT_FALSE(opened.isNull());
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
    ASSERT_TRUE(vantelo.WaitForExit(30000))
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

} // namespace
} // namespace vtl::journey
