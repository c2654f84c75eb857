// A second start of the authoring program while it runs, as a file manager makes one: its files go to
// the running window, each one it can read, in the order given.
#include "JourneyProjects.h"
#include "JourneySupport.h"

#include "model/VanteloIO.h"
#include "platform/IniFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vtl::journey {
namespace {

// The left half of a window, where the frame grid lies.
QRect GridHalf(const QRect &window)
{
    return {window.left(), window.top(), window.width() / 2, window.height()};
}

// A point inside a patch of 20 x 20 pixels of the colour in the area (a thumbnail); a null point when
// there is none.
QPoint ColourPatch(const QImage &grab, const QRect &area, const QColor &colour)
{
    constexpr int Side = 20;
    const QRect inside = area.intersected(grab.rect());
    for (int y = inside.top(); y + Side <= inside.bottom(); y += Side / 2)
        for (int x = inside.left(); x + Side <= inside.right(); x += Side / 2)
            if (CountColour(grab, QRect(x, y, Side, Side), colour, 45) == Side * Side)
                return {x + Side / 2, y + Side / 2};
    return {};
}

class SecondStartJourney : public JourneyTest
{
protected:
    void SetUp() override
    {
        JourneyTest::SetUp();
        // The usage tips would otherwise stand in front of the window.
        WriteUsageTipsOff();
    }

    // Writes a project (show/<title>.vtl) of photos 0 to photos-1, shown five seconds each without
    // captions, starts Vantelo on it and waits until its window has drawn everything. The window's id,
    // empty when it did not come.
    QString StartEditorOn(const QString &title, int photos)
    {
        const QString folder = Path(QStringLiteral("show"));
        TJourneyProject project;
        for (int n = 0; n < photos; ++n)
            project.Frames << TJourneyFrame{WritePhoto(folder, n, QSize(800, 600)), QString(), 5, -2};
        project.Captions = false;
        FFile = Path(QStringLiteral("show/") + title + QStringLiteral(".vtl"));
        if (!WriteProject(FFile, project))
            return {};
        FEditor = &StartProgram(TJourneyProgram::Vantelo, {FFile});
        const QString window = WaitForWindow(QStringLiteral("^DVD Vantelo - ") + title, ProgramWindowMs);
        if (window.isEmpty() || WaitForStillScreen(WindowGeometry(window), 1000, ProgramWindowMs).isNull())
            return {};
        return window;
    }

    // Photo n of the journey, renamed in its folder; its path.
    QString NamedPhoto(const QString &folder, int n, const QString &name)
    {
        const QString file = QDir(folder).filePath(name);
        EXPECT_TRUE(QFile::rename(WritePhoto(folder, n, QSize(800, 600)), file));
        return file;
    }

    QString FFile;
    TJourneyProcess *FEditor = nullptr;
};

// "Vantelo photo3.jpg trunc.mp4 photo4.jpg" while Vantelo runs: the clip, cut short, cannot be converted
// and is named in a warning; both photos come into the grid all the same, in the order given, and the
// saved project holds them.
TEST_F(SecondStartJourney, AClipThatCannotBeConvertedLeavesThePhotosAroundItToBeAdded)
{
    const QString window = StartEditorOn(QStringLiteral("Handed"), 1);
    ASSERT_FALSE(window.isEmpty()) << "the main window did not come\n" << ProgramOutputs();
    const QRect geometry = WindowGeometry(window);
    const QString folder = Path(QStringLiteral("show"));
    const QString photo3 = NamedPhoto(folder, 1, QStringLiteral("photo3.jpg"));
    const QString photo4 = NamedPhoto(folder, 2, QStringLiteral("photo4.jpg"));
    // The first bytes of an MP4 and nothing after them: a copy that broke off.
    const QString clip = QDir(folder).filePath(QStringLiteral("trunc.mp4"));
    {
        QFile cut(clip);
        ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
        cut.write(QByteArray("\0\0\0\x18"
                             "ftypmp42\0\0\0\0mp42isom",
                             24) +
                  QByteArray(200, '\0'));
    }

    TJourneyProcess &second = StartProgram(TJourneyProgram::Vantelo, {photo3, clip, photo4});
    ASSERT_TRUE(second.Started() && second.WaitForExit(30000) && second.ExitCode() == 0) << ProgramOutputs();
    // The boxes that come are answered as a user does: the conversion tool's word that it failed, then
    // the warning that names the clip.
    int answered = 0;
    const QImage both = WaitForGrab(
        [&](const QImage &grab) {
            for (const QString &box : FindWindows(QStringLiteral("^DVD Vantelo$")))
                answered += Key(QStringLiteral("Return"), box) ? 1 : 0;
            const QRect grid = GridHalf(geometry).intersected(grab.rect());
            return CountColour(grab, grid, PhotoColour(1), 45) > 400 &&
                   CountColour(grab, grid, PhotoColour(2), 45) > 400;
        },
        90000);
    EXPECT_GE(answered, 1) << "no box named the clip";
    EXPECT_FALSE(both.isNull()) << "the grid does not show both photos: "
                                << KeepGrab(GrabScreen(), QStringLiteral("grid")).toStdString();
    if (!both.isNull())
        KeepGrab(both, QStringLiteral("both-photos"));

    ASSERT_TRUE(Key(QStringLiteral("ctrl+s"), window));
    const auto savedFrames = [&] {
        return TMemIniFile(FFile).ReadInteger(SectionImages, QStringLiteral("Count"), 0);
    };
    ASSERT_TRUE(WaitUntil([&] { return savedFrames() == 3; }, 15000))
        << "Ctrl+S did not save three frames but " << savedFrames();
    TMemIniFile saved(FFile);
    EXPECT_EQ(QFileInfo(saved.ReadString(SectionImages, QStringLiteral("Image_2"), QString())).fileName(),
              QStringLiteral("photo3.jpg"));
    EXPECT_EQ(QFileInfo(saved.ReadString(SectionImages, QStringLiteral("Image_3"), QString())).fileName(),
              QStringLiteral("photo4.jpg"));
    EXPECT_TRUE(FEditor->Running()) << ProgramOutputs();
}

// The image editor on the first frame: a crop drawn with the mouse, OK, and Escape to the question
// whether to apply the crop. The editor closes and the main window has the keyboard again: Right shows
// the second frame.
TEST_F(SecondStartJourney, EscapeToTheCropQuestionLeavesTheKeysWithTheMainWindow)
{
    const QString window = StartEditorOn(QStringLiteral("Cropped"), 2);
    ASSERT_FALSE(window.isEmpty()) << "the main window did not come\n" << ProgramOutputs();
    const QRect geometry = WindowGeometry(window);
    const QRect previewSide(geometry.center().x(), geometry.top(), geometry.width() / 2, geometry.height());
    const auto shownPhoto = [&](const QImage &grab) {
        const QRect area = previewSide.intersected(grab.rect());
        const int first = CountColour(grab, area, PhotoColour(0), 45);
        const int second = CountColour(grab, area, PhotoColour(1), 45);
        const int enough = area.width() * area.height() / 10;
        return first >= enough && first > second ? 0 : second >= enough && second > first ? 1 : -1;
    };
    ASSERT_FALSE(WaitForGrab([&](const QImage &grab) { return shownPhoto(grab) == 0; }, 20000).isNull())
        << "the first frame is not shown: " << KeepGrab(GrabScreen(), QStringLiteral("start")).toStdString();

    // The first frame is clicked in the grid, as a user picks the photo to edit.
    const QImage start = GrabScreen();
    const QPoint thumbnail = ColourPatch(start, GridHalf(geometry), PhotoColour(0));
    ASSERT_FALSE(thumbnail.isNull()) << "no thumbnail of the first frame: "
                                     << KeepGrab(start, QStringLiteral("no-thumbnail")).toStdString();
    ASSERT_TRUE(Click(thumbnail));
    ASSERT_TRUE(Key(QStringLiteral("ctrl+e"), window));
    const QString imageEditor = WaitForWindow(QStringLiteral("^Edit Photo \\(Photo0.jpg\\)$"), 20000);
    ASSERT_FALSE(imageEditor.isEmpty()) << "Ctrl+E did not open the image editor: "
                                        << KeepGrab(GrabScreen(), QStringLiteral("no-editor")).toStdString();
    const QRect editorArea = WindowGeometry(imageEditor);
    ASSERT_FALSE(WaitForStillScreen(editorArea, 500, 15000).isNull());
    ASSERT_TRUE(Key(QStringLiteral("ctrl+o"), imageEditor));
    const QImage cropping = WaitForStillScreen(editorArea, 500, 15000);
    ASSERT_FALSE(cropping.isNull());
    // A crop drawn over the middle of the photo.
    const QRect photoArea = editorArea.intersected(cropping.rect());
    const QPoint middle = photoArea.center();
    const QPoint from = middle - QPoint(photoArea.width() / 8, photoArea.height() / 8);
    const QPoint to = middle + QPoint(photoArea.width() / 8, photoArea.height() / 8);
    ASSERT_TRUE(MouseMove(from));
    ASSERT_EQ(RunTool(QStringLiteral("xdotool"), {QStringLiteral("mousedown"), QStringLiteral("1")}), 0);
    ASSERT_TRUE(MouseMove((from + to) / 2));
    ASSERT_TRUE(MouseMove(to));
    ASSERT_EQ(RunTool(QStringLiteral("xdotool"), {QStringLiteral("mouseup"), QStringLiteral("1")}), 0);
    KeepGrab(WaitForStillScreen(editorArea, 500, 10000), QStringLiteral("crop-drawn"));
    ASSERT_TRUE(Key(QStringLiteral("Return"), imageEditor));
    const QString question = WaitForWindow(QStringLiteral("^DVD Vantelo$"), 15000);
    ASSERT_FALSE(question.isEmpty()) << "OK did not ask about the crop: "
                                     << KeepGrab(GrabScreen(), QStringLiteral("no-question")).toStdString();
    KeepGrab(GrabScreen(), QStringLiteral("question"));
    ASSERT_TRUE(Key(QStringLiteral("Escape"), question));
    ASSERT_TRUE(WaitUntil([&] { return FindWindows(QStringLiteral("^Edit Photo")).isEmpty(); }, 15000))
        << "the image editor stayed open";
    ASSERT_FALSE(WaitForStillScreen(geometry, 500, 15000).isNull());

    // Right, typed as the user types it: into whatever window has the keyboard now.
    ASSERT_TRUE(Key(QStringLiteral("Right")));
    const QImage second = WaitForGrab([&](const QImage &grab) { return shownPhoto(grab) == 1; }, 15000);
    EXPECT_FALSE(second.isNull()) << "Right did not reach the main window: "
                                  << KeepGrab(GrabScreen(), QStringLiteral("after-right")).toStdString();
    if (!second.isNull())
        KeepGrab(second, QStringLiteral("second-frame"));
    EXPECT_TRUE(FEditor->Running()) << ProgramOutputs();
}

} // namespace
} // namespace vtl::journey
