// Add Photos and Videos as its user sees it: Vantelo started on a saved project, the dialog opened with
// Ctrl+I through the X server, judged from the screen.
#include "JourneyProjects.h"
#include "JourneySupport.h"

#include <QImage>
#include <QRect>

namespace vtl::journey {
namespace {

// The photos' colours with their lighter lines and JPEG edges.
constexpr int PhotoTolerance = 48;

class AddPhotosJourney : public JourneyTest
{
protected:
    void SetUp() override
    {
        JourneyTest::SetUp();
        WriteUsageTipsOff();
    }
};

// How a colour lies in an area: pixels of it between two pixels of it (a plain thumbnail), and pixels of
// it between two of another colour with more of it beyond (every second pixel: a greyed thumbnail).
struct TColourPattern
{
    int Solid = 0;
    int Checkered = 0;
};

TColourPattern PatternOf(const QImage &grab, const QRect &area, const QColor &colour)
{
    TColourPattern pattern;
    const QRect inside = area.intersected(grab.rect()).adjusted(2, 0, -2, 0);
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const auto is = [&](int at) { return NearColour(grab.pixel(at, y), colour, PhotoTolerance); };
            if (!is(x))
                continue;
            if (is(x - 1) && is(x + 1))
                ++pattern.Solid;
            else if (!is(x - 1) && !is(x + 1) && is(x - 2) && is(x + 2))
                ++pattern.Checkered;
        }
    return pattern;
}

// The folder the dialog opens in holds the show's photo and a new one: the show's photo is drawn greyed
// (every second pixel), the new one plain.
TEST_F(AddPhotosJourney, ThePhotoTheShowHoldsIsGreyedInTheFolder)
{
    const QString show = Path(QStringLiteral("show"));
    TJourneyProject project;
    project.Frames << TJourneyFrame{WritePhoto(show, 0, QSize(400, 300)), QString(), 5, -2};
    project.Captions = false;
    (void)WritePhoto(show, 1, QSize(400, 300));
    const QString file = Path(QStringLiteral("show/Greyed.vtl"));
    ASSERT_TRUE(WriteProject(file, project));
    WriteSetting(QStringLiteral("DefaultImagesFolder"), show);
    TJourneyProcess *editor = nullptr;
    const QString window = StartEditorOn(file, QStringLiteral("Greyed"), editor);
    ASSERT_FALSE(window.isEmpty()) << "the main window did not come\n" << ProgramOutputs();

    ASSERT_TRUE(Key(QStringLiteral("ctrl+i"), window));
    const QString dialog = WaitForWindow(QStringLiteral("^Select Photos and Videos$"), 15000);
    ASSERT_FALSE(dialog.isEmpty()) << "Add Photos and Videos did not open\n" << ProgramOutputs();
    const QRect area = WindowGeometry(dialog);
    // The folder is listed, the thumbnails load and the look for frames answers.
    const QImage greyed = WaitForGrab(
        [&](const QImage &grab) {
            return PatternOf(grab, area, PhotoColour(0)).Checkered > 200 &&
                   PatternOf(grab, area, PhotoColour(1)).Solid > 200;
        },
        30000);
    ASSERT_FALSE(greyed.isNull()) << "the show's photo was not greyed beside the new one: "
                                  << KeepGrab(GrabScreen(), QStringLiteral("not-greyed")).toStdString();
    const QImage still = WaitForStillScreen(area, 500, 10000);
    ASSERT_FALSE(still.isNull());
    KeepGrab(still, QStringLiteral("greyed"));
    const TColourPattern framed = PatternOf(still, area, PhotoColour(0));
    const TColourPattern fresh = PatternOf(still, area, PhotoColour(1));
    EXPECT_LT(framed.Solid, framed.Checkered / 4) << "the show's photo is drawn plain in part";
    EXPECT_LT(fresh.Checkered, fresh.Solid / 20) << "the new photo is drawn greyed";

    ASSERT_TRUE(Key(QStringLiteral("Escape"), dialog));
    EXPECT_TRUE(
        WaitUntil([&] { return FindWindows(QStringLiteral("^Select Photos and Videos$")).isEmpty(); }, 10000))
        << "Escape did not close the dialog";
    EXPECT_TRUE(editor->Running()) << ProgramOutputs();
}

} // namespace
} // namespace vtl::journey
