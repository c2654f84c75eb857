// Bringing pictures and presentations in as a user does: the add-photos dialog sorted through its menu,
// and a presentation opened with Ctrl+O, judged from screen grabs and the projects saved afterwards.
#include "JourneyProjects.h"
#include "JourneySupport.h"
#include "PresentationFiles.h"

#include "model/VanteloIO.h"
#include "platform/IniFiles.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <exiv2/exiv2.hpp>

namespace vtl::journey {
namespace {

class ImportJourney : public JourneyTest
{
protected:
    void SetUp() override
    {
        JourneyTest::SetUp();
        WriteUsageTipsOff();
    }

    // A saved project of one frame (photo 5) in folder/name.vtl; its file, empty when not written.
    QString WriteOneFrameShow(const QString &folder, const QString &name)
    {
        TJourneyProject project;
        project.Frames = {TJourneyFrame{WritePhoto(folder, 5, QSize(640, 480)), QString(), 3, -2}};
        project.Captions = false;
        const QString file = folder + u'/' + name + QStringLiteral(".vtl");
        return WriteProject(file, project) ? file : QString();
    }

    // Right-clicks at point and waits for the menu that opens there (below it, or above it where the
    // screen has no room): whether it came.
    bool OpenMenuAt(QPoint point)
    {
        const QRect menuArea(point - QPoint(0, 420), QSize(260, 840));
        const QImage before = GrabScreen();
        if (!Click(point, 3))
            return false;
        return !WaitForGrab([&](const QImage &grab) { return ChangedShare(before, grab, menuArea) > 0.05; },
                            10000)
                    .isNull();
    }

    // Waits until the project file holds count frames and gives their files in order.
    QStringList SavedFrames(const QString &file, int count)
    {
        QStringList frames;
        (void)WaitUntil(
            [&] {
                const TMemIniFile ini(file);
                if (ini.ReadInteger(SectionImages, QStringLiteral("Count"), 0) != count)
                    return false;
                frames.clear();
                for (int i = 1; i <= count; ++i)
                    frames << ini.ReadString(SectionImages, QStringLiteral("Image_%1").arg(i), {});
                return true;
            },
            15000);
        return frames;
    }
};

// The left edge of the thumbnail of a colour inside area of a grab; -1 when it does not show.
int ThumbnailLeft(const QImage &grab, const QRect &area, const QColor &colour)
{
    const QRect bounds = ColourBounds(grab, area, colour);
    return bounds.isValid() ? bounds.left() : -1;
}

// Three photos whose names, modification dates and camera dates give three orders: Photo0 taken 2003
// and changed 2001, Photo1 taken 2001 and changed 2003, Photo2 taken and changed 2002. By name they
// come 0 1 2, by the file's date 0 2 1, by the date they were taken 1 2 0.
void WriteDatedPhotos(const QString &folder)
{
    const int taken[] = {2003, 2001, 2002};
    const int changed[] = {2001, 2003, 2002};
    for (int n = 0; n < 3; ++n) {
        const QString file = WritePhoto(folder, n, QSize(640, 480));
        auto image = Exiv2::ImageFactory::open(file.toStdString());
        image->readMetadata();
        image->exifData()["Exif.Photo.DateTimeOriginal"] =
            QStringLiteral("%1:06:01 10:00:00").arg(taken[n]).toStdString();
        image->writeMetadata();
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime(QDate(changed[n], 6, 1), QTime(10, 0)),
                                  QFileDevice::FileModificationTime));
    }
}

// "Sort by Date (Oldest First)" in the add-photos dialog's menu lines the photos up by the date they
// were taken, and "Add All" adds them in that order; "Details" in the same menu shows the folder as
// rows of details, and the menu opened again marks both choices.
TEST_F(ImportJourney, AddPhotosSortsByTheDateThePhotosWereTaken)
{
    const QString camera = Path(QStringLiteral("camera"));
    WriteDatedPhotos(camera);
    WriteSetting(QStringLiteral("DefaultImagesFolder"), camera);
    const QString file = WriteOneFrameShow(Path(QStringLiteral("show")), QStringLiteral("Dated"));
    ASSERT_FALSE(file.isEmpty());
    TJourneyProcess *editor = nullptr;
    const QString window = StartEditorOn(file, QStringLiteral("Dated"), editor);
    ASSERT_FALSE(window.isEmpty()) << "the main window did not come\n" << ProgramOutputs();

    ASSERT_TRUE(Key(QStringLiteral("ctrl+i"), window));
    const QString dialog = WaitForWindow(QStringLiteral("^Select Photos and Videos$"), 15000);
    ASSERT_FALSE(dialog.isEmpty()) << "Add Photos and Videos did not open\n" << ProgramOutputs();
    const QRect area = WindowGeometry(dialog);
    ASSERT_FALSE(WaitForStillScreen(area, 1000, 20000).isNull());
    KeepGrab(GrabScreen(), QStringLiteral("by-name"));

    // The grid's menu, opened in its empty lower part: the last item is "Details", seven up from the
    // end is "Sort by Date (Oldest First)".
    const QPoint inGrid = WindowPoint(dialog, QPoint(-120, -160));
    ASSERT_TRUE(OpenMenuAt(inGrid)) << KeepGrab(GrabScreen(), QStringLiteral("no-menu")).toStdString();
    KeepGrab(GrabScreen(), QStringLiteral("menu"));
    for (int i = 0; i < 7; ++i)
        ASSERT_TRUE(Key(QStringLiteral("Up")));
    ASSERT_TRUE(Key(QStringLiteral("Return")));
    const QImage sorted = WaitForGrab(
        [&](const QImage &grab) {
            const int first = ThumbnailLeft(grab, area, PhotoColour(1));
            const int second = ThumbnailLeft(grab, area, PhotoColour(2));
            const int third = ThumbnailLeft(grab, area, PhotoColour(0));
            return first >= 0 && second > first && third > second;
        },
        15000);
    EXPECT_FALSE(sorted.isNull()) << "the thumbnails are not in the order the photos were taken: "
                                  << KeepGrab(GrabScreen(), QStringLiteral("not-sorted")).toStdString();
    KeepGrab(sorted.isNull() ? GrabScreen() : sorted, QStringLiteral("by-date"));

    // "Details": the thumbnails give way to rows of small icons.
    ASSERT_TRUE(OpenMenuAt(inGrid));
    ASSERT_TRUE(Key(QStringLiteral("Up")));
    ASSERT_TRUE(Key(QStringLiteral("Return")));
    const QImage details = WaitForGrab(
        [&](const QImage &grab) {
            return CountColour(grab, area, PhotoColour(1), 40) <
                   CountColour(sorted, area, PhotoColour(1), 40) / 2;
        },
        15000);
    EXPECT_FALSE(details.isNull()) << "Details did not change the view: "
                                   << KeepGrab(GrabScreen(), QStringLiteral("no-details")).toStdString();
    ASSERT_FALSE(WaitForStillScreen(area, 500, 10000).isNull());
    ASSERT_TRUE(OpenMenuAt(inGrid));
    KeepGrab(GrabScreen(), QStringLiteral("menu-marks"));
    ASSERT_TRUE(Key(QStringLiteral("Escape")));

    // "Add All" (left of "Cancel" in the bottom right corner) adds the three in the order shown.
    ASSERT_FALSE(WaitForStillScreen(area, 500, 10000).isNull());
    ASSERT_TRUE(ClickInWindow(dialog, QPoint(-136, -50)));
    ASSERT_TRUE(
        WaitUntil([&] { return FindWindows(QStringLiteral("^Select Photos and Videos$")).isEmpty(); }, 10000))
        << "Add All did not close the dialog: "
        << KeepGrab(GrabScreen(), QStringLiteral("open")).toStdString();
    ASSERT_FALSE(WaitForStillScreen(WindowGeometry(window), 1000, 30000).isNull());
    ASSERT_TRUE(Key(QStringLiteral("ctrl+s"), window));
    QStringList names;
    for (const QString &frame : SavedFrames(file, 4))
        names << QFileInfo(frame).fileName();
    EXPECT_EQ(names.join(u' ').toStdString(), "Photo5.jpg Photo1.jpg Photo2.jpg Photo0.jpg");
}

// A presentation opened with Ctrl+O brings every slide, the hidden one too, and the narration recorded
// on its last slide joins the music list; a damaged one says what went wrong converting it.
TEST_F(ImportJourney, APresentationBringsItsHiddenSlideAndItsNarration)
{
    const QString talk = Path(QStringLiteral("talk/narrated.pptx"));
    const QString broken = Path(QStringLiteral("talk/broken.pptx"));
    for (const auto &[name, data] : {std::pair{talk, test::NarratedPresentation()},
                                     std::pair{broken, test::NarratedPresentation().left(400)}}) {
        QFile out(name);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_EQ(out.write(data), data.size());
    }
    const QString file = WriteOneFrameShow(Path(QStringLiteral("show")), QStringLiteral("Talks"));
    ASSERT_FALSE(file.isEmpty());
    TJourneyProcess *editor = nullptr;
    const QString window = StartEditorOn(file, QStringLiteral("Talks"), editor);
    ASSERT_FALSE(window.isEmpty()) << "the main window did not come\n" << ProgramOutputs();

    // The damaged one: an error box, the open project stays.
    ASSERT_TRUE(Key(QStringLiteral("ctrl+o"), window));
    ASSERT_FALSE(WaitForWindow(QStringLiteral("^Select a Project$"), 15000).isEmpty()) << "no file chooser\n"
                                                                                       << ProgramOutputs();
    ASSERT_TRUE(TypeText(broken));
    ASSERT_TRUE(Key(QStringLiteral("Return")));
    const QString box = QStringLiteral("^DVD Vantelo$");
    const QString error = WaitForWindow(box, 30000);
    ASSERT_FALSE(error.isEmpty()) << "no error box: "
                                  << KeepGrab(GrabScreen(), QStringLiteral("no-error")).toStdString();
    ASSERT_FALSE(WaitForStillScreen(WindowGeometry(error), 500, 10000).isNull());
    KeepGrab(GrabScreen(), QStringLiteral("error"));
    ASSERT_TRUE(AnswerWindow(box, QStringLiteral("Return"), 5000));
    ASSERT_TRUE(WaitUntil([&] { return FindWindows(box).isEmpty(); }, 10000));
    ASSERT_FALSE(FindWindows(QStringLiteral("^DVD Vantelo - Talks")).isEmpty()) << "the project did not stay";

    // The narrated one: a project of its own, named after it.
    ASSERT_TRUE(Key(QStringLiteral("ctrl+o"), window));
    ASSERT_FALSE(WaitForWindow(QStringLiteral("^Select a Project$"), 15000).isEmpty());
    ASSERT_TRUE(TypeText(talk));
    ASSERT_TRUE(Key(QStringLiteral("Return")));
    const QString imported = WaitForWindow(QStringLiteral("^DVD Vantelo - narrated"), 120000);
    ASSERT_FALSE(imported.isEmpty()) << "the presentation did not open: "
                                     << KeepGrab(GrabScreen(), QStringLiteral("not-imported")).toStdString()
                                     << ProgramOutputs();
    ASSERT_FALSE(WaitForStillScreen(WindowGeometry(imported), 1000, 30000).isNull());
    KeepGrab(GrabScreen(), QStringLiteral("imported"));
    ASSERT_TRUE(Key(QStringLiteral("ctrl+s"), imported));
    // Saved where projects go by default, named after the presentation.
    QString project;
    ASSERT_TRUE(WaitUntil(
        [&] {
            QDirIterator found(Home(), {QStringLiteral("narrated*.vtl")}, QDir::Files,
                               QDirIterator::Subdirectories);
            project = found.hasNext() ? found.next() : QString();
            return !project.isEmpty();
        },
        15000))
        << "Ctrl+S did not save the imported project";
    const QStringList frames = SavedFrames(project, 3);
    ASSERT_EQ(frames.size(), 3) << "the hidden slide did not come in";
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(QFileInfo(frames[i]).fileName(),
                  QStringLiteral("Slide%1.png").arg(i + 1, 2, 10, QLatin1Char('0')));
    const TMemIniFile ini(project);
    QStringList music;
    for (int i = 1; i <= ini.ReadInteger(SectionMusic, QStringLiteral("Count"), 0); ++i)
        music << QFileInfo(ini.ReadString(SectionMusic, QStringLiteral("Music_%1").arg(i), {})).fileName();
    EXPECT_EQ(music.join(u' ').toStdString(), "chime.wav narration.wav");
}

} // namespace
} // namespace vtl::journey
