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

class SecondStartJourney : public JourneyTest
{
protected:
    void SetUp() override
    {
        JourneyTest::SetUp();
        // The usage tips would otherwise stand in front of the window.
        WriteUsageTipsOff();
    }

    // Photo n of the journey, renamed in its folder; its path.
    QString NamedPhoto(const QString &folder, int n, const QString &name)
    {
        const QString file = QDir(folder).filePath(name);
        EXPECT_TRUE(QFile::rename(WritePhoto(folder, n, QSize(800, 600)), file));
        return file;
    }
};

// "Vantelo photo3.jpg trunc.mp4 photo4.jpg" while Vantelo runs: the clip, cut short, cannot be converted
// and is named in a warning; both photos come into the grid all the same, in the order given, and the
// saved project holds them.
TEST_F(SecondStartJourney, AClipThatCannotBeConvertedLeavesThePhotosAroundItToBeAdded)
{
    const QString folder = Path(QStringLiteral("show"));
    TJourneyProject project;
    project.Frames = {{WritePhoto(folder, 0, QSize(800, 600)), QString(), 5, -2}};
    project.Captions = false;
    const QString file = Path(QStringLiteral("show/Handed.vtl"));
    ASSERT_TRUE(WriteProject(file, project));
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

    TJourneyProcess &editor = StartProgram(TJourneyProgram::Vantelo, {file});
    ASSERT_TRUE(editor.Started()) << ProgramOutputs();
    const QString window = WaitForWindow(QStringLiteral("^DVD Vantelo - Handed"), 30000);
    ASSERT_FALSE(window.isEmpty()) << "the main window did not come\n" << ProgramOutputs();
    const QRect geometry = WindowGeometry(window);
    ASSERT_FALSE(WaitForStillScreen(geometry, 1000, 20000).isNull()) << "the main window kept changing";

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
        return TMemIniFile(file).ReadInteger(SectionImages, QStringLiteral("Count"), 0);
    };
    ASSERT_TRUE(WaitUntil([&] { return savedFrames() == 3; }, 15000))
        << "Ctrl+S did not save three frames but " << savedFrames();
    TMemIniFile saved(file);
    EXPECT_EQ(QFileInfo(saved.ReadString(SectionImages, QStringLiteral("Image_2"), QString())).fileName(),
              QStringLiteral("photo3.jpg"));
    EXPECT_EQ(QFileInfo(saved.ReadString(SectionImages, QStringLiteral("Image_3"), QString())).fileName(),
              QStringLiteral("photo4.jpg"));
    EXPECT_TRUE(editor.Running()) << ProgramOutputs();
}

} // namespace
} // namespace vtl::journey
