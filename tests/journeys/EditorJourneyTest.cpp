// The editor as its users run it: Vantelo started on a saved project or on nothing, on a display of its
// own, driven through its menus and keys, judged from screen grabs and the projects it saves.
#include "JourneyProjects.h"
#include "JourneySupport.h"
#include "PresentationFiles.h"
#include "SettingsRefreshSteps.h"

#include "model/VanteloIO.h"
#include "platform/ImageIO.h"
#include "platform/IniFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QPainter>
#include <QRegularExpression>
#include <cstdlib>
#include <exiv2/exiv2.hpp>
#include <utility>

namespace vtl::journey {
namespace {

// The main window's title: "DVD Vantelo", then " - " and the project's title.
QString MainWindowTitle(const QString &projectTitle)
{
    return QStringLiteral("^DVD Vantelo - ") + QRegularExpression::escape(projectTitle);
}

// Caption pixels that make a caption: full screen a 40-point line of a few letters has thousands, the
// small preview in the window scales it to its share of the picture and still has hundreds.
constexpr int FullScreenCaptionPixels = 150;
constexpr int WindowCaptionPixels = 40;
// A grab shows a photo when at least this share of the watched area has its colour: the preview fills
// a fair part of the right side of the window, and full screen most of the screen.
constexpr double WindowPhotoShare = 0.1;
constexpr double FullScreenPhotoShare = 0.5;
// Between two grabs of one frame, a pan or zoom changes at least this share of the watched area.
constexpr double MovedShare = 0.01;

// The longest run of white pixels along row y of an area of a grab (a list's inside): its left and
// its width, (-1, 0) without one.
std::pair<int, int> LongestWhiteRun(const QImage &shown, const QRect &area, int y)
{
    int left = -1;
    int width = 0;
    for (int x = area.left(), start = -1; x <= area.right() + 1; ++x) {
        const bool on = x <= area.right() && NearColour(shown.pixel(x, y), QColor(Qt::white), 2);
        if (on && start < 0)
            start = x;
        if (!on && start >= 0) {
            if (x - start > width) {
                left = start;
                width = x - start;
            }
            start = -1;
        }
    }
    return {left, width};
}

// The Home menu, opened with Alt+H, has its first item ("Properties") chosen; these are the steps
// down to the items the journeys use, with the first frame current ("Preview from this frame" is
// then disabled and skipped).
constexpr int PreviewSlideshowItem = 2;
constexpr int PreviewFullScreenItem = 4;
// The View menu (Alt+V) ends with "View Full Screen": one step up from its first item.
constexpr int ViewFullScreenItem = -1;
// "Columns", the item above it (in the "Full Details" view; else disabled and skipped to "Full Details").
constexpr int ViewColumnsItem = -2;

// One grab of a running preview.
struct TPreviewSample
{
    double At = 0;
    int Photo = -1;
    int Caption = 0;
    // The share of the area changed since the grab before, when that showed the same photo.
    double Moved = 0;
};

std::string Text(const QList<TPreviewSample> &samples)
{
    QStringList lines;
    for (const TPreviewSample &s : samples)
        lines << QStringLiteral("%1s photo %2 caption %3 moved %4")
                     .arg(s.At, 0, 'f', 1)
                     .arg(s.Photo)
                     .arg(s.Caption)
                     .arg(s.Moved, 0, 'f', 3);
    return lines.join(u'\n').toStdString();
}

// The photos in the order they were first seen.
QList<int> Order(const QList<TPreviewSample> &samples)
{
    QList<int> order;
    for (const TPreviewSample &sample : samples)
        if (sample.Photo >= 0 && !order.contains(sample.Photo))
            order << sample.Photo;
    return order;
}

// Which of the first count photos has the most pixels in the area, when it has at least share of it;
// else -1. The grid's thumbnails, when inside the area, add the same to every photo.
int MostShownPhoto(const QImage &grab, const QRect &area, int count, double share)
{
    const QRect inside = area.intersected(grab.rect());
    int best = -1;
    int bestPixels = int(share * inside.width() * inside.height());
    for (int n = 0; n < count; ++n) {
        const int pixels = CountColour(grab, inside, PhotoColour(n), 45);
        if (pixels >= bestPixels) {
            best = n;
            bestPixels = pixels;
        }
    }
    return best;
}

class EditorJourney : public JourneyTest
{
protected:
    void SetUp() override
    {
        JourneyTest::SetUp();
        // The usage tips would otherwise stand in front of the preview at its start.
        WriteUsageTipsOff();
    }

    // Starts Vantelo with arguments and waits for its main window with that title pattern; the
    // window's id (empty when it did not come).
    QString StartEditor(const QStringList &arguments, const QString &titlePattern)
    {
        TJourneyProcess &editor = StartProgram(TJourneyProgram::Vantelo, arguments);
        if (!editor.Started())
            return {};
        FEditor = &editor;
        return WaitForWindow(titlePattern, ProgramWindowMs);
    }

    // Waits until the main window has drawn everything (thumbnails, preview): nothing changes in it for
    // a second. The still grab, or a null image.
    QImage WaitForSettledWindow(const QString &window)
    {
        return WaitForStillScreen(WindowGeometry(window), 1000, ProgramWindowMs);
    }

    // Opens a menu of the window with its key (alt+h) as a user does, waits until it shows, then steps
    // down to an item (up, from the last item, when steps is negative) and chooses it with Return.
    bool ChooseMenuItem(const QString &window, const QString &menuKey, int steps)
    {
        const QRect geometry = WindowGeometry(window);
        const QRect menuArea(geometry.left(), geometry.top() + 20, 500, 400);
        const QImage before = GrabScreen();
        if (!Key(menuKey, window))
            return false;
        const QImage open = WaitForGrab(
            // A menu over the ribbon changes little more than its texts, glyphs and highlighted item.
            [&](const QImage &grab) { return ChangedShare(before, grab, menuArea) > 0.01; }, 10000);
        if (open.isNull())
            return false;
        KeepGrab(open, QStringLiteral("menu-open"));
        for (int i = 0; i < std::abs(steps); ++i)
            if (!Key(steps > 0 ? QStringLiteral("Down") : QStringLiteral("Up")))
                return false;
        return Key(QStringLiteral("Return"));
    }

    // Where and how the preview is watched: the area of the screen, the share of it a photo fills and
    // the caption pixels that make a caption.
    struct TWatch
    {
        QRect Area;
        double PhotoShare = 0;
        int CaptionPixels = 0;
        const char *Where = "";
    };

    // Grabs the running preview until done says so (given the samples so far) or ms have passed;
    // keeps the first grab of every new look.
    QList<TPreviewSample> WatchPreview(const TWatch &watch, int photos, int ms,
                                       const std::function<bool(const QList<TPreviewSample> &)> &done)
    {
        QList<TPreviewSample> samples;
        QImage previous;
        QString lastLook;
        (void)WaitUntil(
            [&] {
                const QImage grab = GrabScreen();
                if (grab.isNull())
                    return false;
                TPreviewSample sample;
                sample.At = Elapsed();
                sample.Photo = MostShownPhoto(grab, watch.Area, photos, watch.PhotoShare);
                sample.Caption = CountColour(grab, watch.Area, CaptionColour, 60);
                if (!samples.isEmpty() && samples.constLast().Photo == sample.Photo && sample.Photo >= 0)
                    sample.Moved = ChangedShare(previous, grab, watch.Area);
                previous = grab;
                samples << sample;
                KeepNewLook(
                    grab,
                    (sample.Photo < 0 ? QStringLiteral("no-photo")
                                      : QStringLiteral("photo%1").arg(sample.Photo)) +
                        (sample.Caption >= watch.CaptionPixels ? QStringLiteral("-caption") : QString()),
                    lastLook);
                return done(samples);
            },
            ms, 20);
        return samples;
    }

    // Every photo of the show was seen, the moving ones moved, and each showed its caption in (nearly)
    // all of its grabs: a grab taken as a frame is loaded may come before its caption is drawn.
    static void ExpectCaptionsThroughout(const QList<TPreviewSample> &samples, int photos,
                                         const QList<int> &moving, const TWatch &watch)
    {
        const char *where = watch.Where;
        QList<int> expected;
        for (int n = 0; n < photos; ++n)
            expected << n;
        EXPECT_EQ(Order(samples), expected) << where << ": the preview did not show every frame in turn\n"
                                            << Text(samples);
        for (int n = 0; n < photos; ++n) {
            int shown = 0;
            int captioned = 0;
            double moved = 0;
            for (const TPreviewSample &sample : samples) {
                if (sample.Photo != n)
                    continue;
                ++shown;
                captioned += sample.Caption >= watch.CaptionPixels;
                moved = std::max(moved, sample.Moved);
            }
            if (moving.contains(n)) {
                EXPECT_GE(moved, MovedShare) << where << ": photo " << n << " did not pan or zoom\n"
                                             << Text(samples);
            }
            EXPECT_GE(captioned, std::max(1, shown - 1))
                << where << ": photo " << n << " showed its caption in " << captioned << " of " << shown
                << " grabs\n"
                << Text(samples);
        }
    }

    // Starts a new project as a user does: File > New (Ctrl+N), and OK in the new project wizard (its
    // first step, which skips the rest, as the user chose before). Whether the main window then shows
    // "My Slideshow".
    bool NewProject(const QString &window)
    {
        return Key(QStringLiteral("ctrl+n"), window) &&
               AnswerWindow(QStringLiteral("^New Slideshow Project"), QStringLiteral("Return"),
                            ProgramWindowMs) &&
               !WaitForWindow(MainWindowTitle(QStringLiteral("My Slideshow")), ProgramWindowMs).isEmpty();
    }

    // A start without a project as a user's first: the welcome window comes and is closed, then a new
    // project is made. The main window's id, empty when a step failed.
    QString StartWithNewProject()
    {
        const QString welcome = StartEditor({}, QStringLiteral("^Welcome to DVD Vantelo$"));
        if (welcome.isEmpty() || !Key(QStringLiteral("Escape"), welcome))
            return {};
        const QString window = WaitForWindow(QStringLiteral("^DVD Vantelo$"), ProgramWindowMs);
        return !window.isEmpty() && NewProject(window) ? window : QString();
    }

    // Opens a project as a file manager does: a second start of the program with the file hands it to
    // the running one and ends. Whether that start ended well.
    bool OpenInRunningEditor(const QStringList &files)
    {
        TJourneyProcess &second = StartProgram(TJourneyProgram::Vantelo, files);
        return second.Started() && second.WaitForExit(ProgramWindowMs) && second.ExitCode() == 0;
    }

    // Where the editor saves a new project named "My Slideshow".
    QString ProjectsFolder() const { return Home() + QStringLiteral("/Documents/DVD Vantelo Projects"); }

    // Music of seconds (a tone) as an MP3 in folder; its path, empty when ffmpeg failed.
    QString WriteMusic(const QString &folder, int seconds)
    {
        QDir().mkpath(folder);
        const QString file = QDir(folder).absoluteFilePath(QStringLiteral("Song.mp3"));
        QString output;
        if (RunTool(QStringLiteral("ffmpeg"),
                    {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                     QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                     QStringLiteral("sine=frequency=440:duration=%1").arg(seconds), file},
                    &output) != 0) {
            ADD_FAILURE() << "ffmpeg did not write the music: " << output.toStdString();
            return {};
        }
        return file;
    }

    // A phone's clip as an MP4 in folder: two seconds of H.264 video with sound, recorded sideways
    // (landscape pixels with the rotation the phone stores for a portrait clip); its path, empty when
    // ffmpeg failed.
    QString WritePhoneClip(const QString &folder)
    {
        QDir().mkpath(folder);
        const QString recorded = QDir(folder).absoluteFilePath(QStringLiteral("recorded.mp4"));
        const QString file = QDir(folder).absoluteFilePath(QStringLiteral("VID_0001.mp4"));
        QString output;
        const QStringList quiet{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y")};
        if (RunTool(QStringLiteral("ffmpeg"),
                    quiet + QStringList{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                        QStringLiteral("testsrc=size=320x180:rate=30:duration=2"),
                                        QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                        QStringLiteral("sine=duration=2"), QStringLiteral("-c:v"),
                                        QStringLiteral("libx264"), QStringLiteral("-pix_fmt"),
                                        QStringLiteral("yuv420p"), QStringLiteral("-c:a"),
                                        QStringLiteral("aac"), QStringLiteral("-shortest"), recorded},
                    &output) != 0 ||
            // The rotation goes into the container as a phone writes it (a stream copy keeps it).
            RunTool(QStringLiteral("ffmpeg"),
                    quiet + QStringList{QStringLiteral("-i"), recorded, QStringLiteral("-c"),
                                        QStringLiteral("copy"), QStringLiteral("-metadata:s:v:0"),
                                        QStringLiteral("rotate=90"), file},
                    &output) != 0) {
            ADD_FAILURE() << "ffmpeg did not write the clip: " << output.toStdString();
            return {};
        }
        return file;
    }

    TJourneyProcess *FEditor = nullptr;
};

// Writes the project as the editor's journeys show it: every motion effect allowed and cuts between the
// frames. Whether that worked.
bool WriteEditorProject(const QString &file, const TJourneyProject &project)
{
    if (!WriteProject(file, project))
        return false;
    TMemIniFile ini(file);
    ini.WriteString(SectionSettings, QStringLiteral("MotionEffects"), QString(46, u'1'));
    for (int i = 0; i < project.Frames.size(); ++i)
        ini.WriteString(SectionTransitions, QStringLiteral("Image_%1").arg(i + 1),
                        QStringLiteral("-2/-1/False"));
    ini.UpdateFile();
    return true;
}

// Slideshow Properties (Shift+Alt+Return) on its Music page (Ctrl+Tab three times): each play list row
// shows the entry's name at the left and its length and start from a column 136 pixels before the
// list's right edge.
TEST_F(EditorJourney, ThePlayListShowsEachLengthInItsColumn)
{
    constexpr int LengthColumn = 136;
    constexpr int RowHeight = 19;
    TJourneyProject project;
    project.Frames = CaptionedFrames(Path(QStringLiteral("show")), 1, 3);
    project.Music = {QStringLiteral("Silence~5")};
    const QString file = Path(QStringLiteral("show/Tunes.vtl"));
    ASSERT_TRUE(WriteEditorProject(file, project));
    const QString window = StartEditor({file}, MainWindowTitle(QStringLiteral("Tunes")));
    ASSERT_FALSE(window.isEmpty()) << "the main window did not come\n" << ProgramOutputs();
    ASSERT_FALSE(WaitForSettledWindow(window).isNull()) << "the main window kept changing";

    ASSERT_TRUE(Key(QStringLiteral("shift+alt+Return"), window));
    const QString properties = WaitForWindow(QStringLiteral("^Slideshow Properties$"), 20000);
    ASSERT_FALSE(properties.isEmpty())
        << "no Slideshow Properties: "
        << KeepGrab(GrabScreen(), QStringLiteral("no-properties")).toStdString();
    const QRect area = WindowGeometry(properties);
    ASSERT_FALSE(WaitForStillScreen(area, 500, 10000).isNull());
    for (int page = 0; page < 3; ++page)
        ASSERT_TRUE(Key(QStringLiteral("ctrl+Tab"), properties));
    const QImage shown = WaitForStillScreen(area, 500, 10000);
    ASSERT_FALSE(shown.isNull());
    KeepGrab(shown, QStringLiteral("play-list"));
    // The list is the longest white run across the middle of the window, up to its top edge.
    const auto white = [&shown](int x, int y) { return NearColour(shown.pixel(x, y), QColor(Qt::white), 2); };
    const int middle = area.center().y();
    const auto [left, width] = LongestWhiteRun(shown, area, middle);
    ASSERT_GE(width, 2 * LengthColumn) << "no play list";
    int top = middle;
    while (top > area.top() && white(left + width / 3, top - 1))
        --top;
    const QRect row(left, top, width, RowHeight);
    const auto dark = [](QRgb p) { return qGray(p) < 120; };
    int first = -1;
    for (int x = row.left() + row.width() / 3; x <= row.right() && first < 0; ++x)
        if (CountPixels(shown, QRect(x, row.top(), 1, row.height()), dark) > 0)
            first = x;
    EXPECT_NEAR(first - row.left(), row.width() - LengthColumn, 8)
        << "the length does not start in its column; the row is " << row.width() << " wide";
    EXPECT_GT(CountPixels(shown, QRect(row.left(), row.top(), row.width() / 4, row.height()), dark), 10)
        << "no name at the left";
    ASSERT_TRUE(Key(QStringLiteral("Escape"), properties));
    EXPECT_TRUE(FEditor->Running()) << ProgramOutputs();
}

// A project whose photos have gone: the missing files dialog comes after the load and lists each
// missing photo in a row of its own, the rows 18 pixels apart.
TEST_F(EditorJourney, TheMissingFilesListHasRowsOfEighteenPixels)
{
    constexpr int RowHeight = 18;
    constexpr int Missing = 4;
    TJourneyProject project;
    const QString folder = Path(QStringLiteral("show"));
    project.Frames = {{WritePhoto(folder, 0, QSize(320, 240)), QString(), 5, -2}};
    for (int i = 1; i <= Missing; ++i)
        project.Frames.append({Path(QStringLiteral("gone/Lost%1.jpg").arg(i)), QString(), 5, -2});
    project.Captions = false;
    const QString file = Path(QStringLiteral("show/Gone.vtl"));
    ASSERT_TRUE(WriteEditorProject(file, project));
    ASSERT_FALSE(StartEditor({file}, MainWindowTitle(QStringLiteral("Gone"))).isEmpty())
        << "the main window did not come\n"
        << ProgramOutputs();
    const QString dialog = WaitForWindow(QStringLiteral("^Missing Project Files$"), 30000);
    ASSERT_FALSE(dialog.isEmpty())
        << "no missing files dialog: "
        << KeepGrab(GrabScreen(), QStringLiteral("no-missing-files")).toStdString();
    const QRect area = WindowGeometry(dialog);
    const QImage shown = WaitForStillScreen(area, 500, 10000);
    ASSERT_FALSE(shown.isNull());
    KeepGrab(shown, QStringLiteral("missing-files"));
    // The list is the longest white run across the window's middle.
    const int middle = area.center().y();
    const auto [left, width] = LongestWhiteRun(shown, area, middle);
    ASSERT_GE(width, 200) << "no list";
    // Upwards from the middle to the list's top edge (a row mostly not white): the rows of text on the
    // way are the missing files, the first of them perhaps highlighted.
    const auto dark = [](QRgb p) { return qGray(p) < 120; };
    QList<int> textTops;
    bool inText = false;
    for (int y = middle; y > area.top(); --y) {
        const int whites = CountPixels(shown, QRect(left, y, width, 1),
                                       [](QRgb p) { return NearColour(p, QColor(Qt::white), 2); });
        if (whites < width / 2)
            break;
        const bool text = CountPixels(shown, QRect(left + 20, y, width - 40, 1), dark) > 0;
        if (inText && !text)
            textTops.prepend(y + 1);
        inText = text;
    }
    ASSERT_GE(textTops.size(), Missing - 1) << "too few rows seen";
    for (qsizetype i = 1; i < textTops.size(); ++i)
        EXPECT_EQ(textTops.at(i) - textTops.at(i - 1), RowHeight)
            << "rows at " << textTops.at(i - 1) << " and " << textTops.at(i);
    ASSERT_TRUE(Key(QStringLiteral("Escape"), dialog));
    EXPECT_TRUE(FEditor->Running()) << ProgramOutputs();
}

// A show with a caption on every frame, two of them panning and zooming, previewed in the main window
// and then full screen: every grab of every frame shows its caption, also while the picture moves.
TEST_F(EditorJourney, PreviewShowsTheCaptionOfEveryFrameWhilePanAndZoomRun)
{
    constexpr int Photos = 3;
    constexpr int Seconds = 3;
    const QList<int> moving{1, 2};
    TJourneyProject project;
    project.Frames = CaptionedFrames(Path(QStringLiteral("show")), Photos, Seconds, moving);
    const QString file = Path(QStringLiteral("show/Captions.vtl"));
    ASSERT_TRUE(WriteEditorProject(file, project));

    const QString window = StartEditor({file}, MainWindowTitle(QStringLiteral("Captions")));
    ASSERT_FALSE(window.isEmpty()) << "the main window did not come\n" << ProgramOutputs();
    ASSERT_FALSE(WaitForSettledWindow(window).isNull()) << "the main window kept changing";
    const QRect geometry = WindowGeometry(window);
    // The preview stands in the right part of the window, the grid's thumbnails in the left.
    const QRect previewSide(geometry.center().x(), geometry.top(), geometry.right() - geometry.center().x(),
                            geometry.height());
    const auto endOfShow = [&](const QList<TPreviewSample> &samples) {
        // The last frame was shown for longer than its time, or the show went back to the first.
        double lastSeen = -1;
        for (const TPreviewSample &sample : samples)
            if (sample.Photo == Photos - 1 && lastSeen < 0)
                lastSeen = sample.At;
        return lastSeen >= 0 &&
               (samples.constLast().At - lastSeen > Seconds + 1.0 || samples.constLast().Photo == 0);
    };

    // In the window: Home > Preview Full Screen off, then Home > Preview Slideshow.
    ASSERT_TRUE(ChooseMenuItem(window, QStringLiteral("alt+h"), PreviewFullScreenItem));
    ASSERT_TRUE(ChooseMenuItem(window, QStringLiteral("alt+h"), PreviewSlideshowItem));
    const TWatch windowWatch{previewSide, WindowPhotoShare, WindowCaptionPixels, "in the window"};
    const QList<TPreviewSample> inWindow = WatchPreview(windowWatch, Photos, 30000, endOfShow);
    ExpectCaptionsThroughout(inWindow, Photos, moving, windowWatch);

    // Full screen: Home > Preview Full Screen on again, then Home > Preview Slideshow.
    ASSERT_FALSE(WaitForSettledWindow(window).isNull()) << "the preview in the window did not end";
    ASSERT_TRUE(ChooseMenuItem(window, QStringLiteral("alt+h"), PreviewFullScreenItem));
    ASSERT_TRUE(ChooseMenuItem(window, QStringLiteral("alt+h"), PreviewSlideshowItem));
    const TWatch screenWatch{QRect(QPoint(0, 0), ScreenSize), FullScreenPhotoShare, FullScreenCaptionPixels,
                             "full screen"};
    const QList<TPreviewSample> fullScreen = WatchPreview(screenWatch, Photos, 30000, endOfShow);
    ExpectCaptionsThroughout(fullScreen, Photos, moving, screenWatch);
    EXPECT_TRUE(FEditor->Running()) << ProgramOutputs();
}

// A 16:9 photo whose chosen 4:3 area differs from the rest: outside it PhotoColour(0), inside it
// PhotoColour(1) with a strip of PhotoColour(2) along its left edge and one of PhotoColour(3) along its
// right edge. The area is the one Frame Properties > Remove Borders stores as 250,174,750,840.
const QSize WidePhotoSize(1600, 900);
const QRect ChosenArea(QPoint(400, 157), QPoint(1199, 755));
const QString ChosenAreaText = QStringLiteral("250,174,750,840");
constexpr int EdgeStrip = 24;

QString WriteWidePhoto(const QString &folder)
{
    QDir().mkpath(folder);
    QImage photo(WidePhotoSize, QImage::Format_RGB32);
    photo.fill(PhotoColour(0));
    QPainter painter(&photo);
    painter.fillRect(ChosenArea, PhotoColour(1));
    painter.fillRect(QRect(ChosenArea.topLeft(), QSize(EdgeStrip, ChosenArea.height())), PhotoColour(2));
    painter.fillRect(QRect(QPoint(ChosenArea.right() + 1 - EdgeStrip, ChosenArea.top()),
                           QSize(EdgeStrip, ChosenArea.height())),
                     PhotoColour(3));
    painter.end();
    const QString file = QDir(folder).absoluteFilePath(QStringLiteral("Wide.png"));
    photo.save(file, "PNG");
    return file;
}

// A frame's chosen area (a 4:3 part of a 16:9 photo) full screen, with cropping shown in the preview:
// View Frame (Ctrl+Space) shows that area the full height of the 1600x1000 screen and centred, as the
// player does (the rest of the photo beside it, as far as the screen reaches).
TEST_F(EditorJourney, FullScreenShowsTheFramesChosenAreaFullHeightAndCentred)
{
    TJourneyProject project;
    TJourneyFrame frame;
    frame.File = WriteWidePhoto(Path(QStringLiteral("show")));
    project.Frames << frame;
    project.Captions = false;
    const QString file = Path(QStringLiteral("show/Area.vtl"));
    ASSERT_TRUE(WriteEditorProject(file, project));
    {
        TMemIniFile ini(file);
        ini.WriteString(SectionDisplayRects, QStringLiteral("Image_1"), ChosenAreaText);
        ini.UpdateFile();
    }
    // Outside a running preview the chosen area is shown where cropping is shown.
    WriteSetting(QStringLiteral("ShowCroppingInPreview"), QStringLiteral("True"));

    const QString window = StartEditor({file}, MainWindowTitle(QStringLiteral("Area")));
    ASSERT_FALSE(window.isEmpty()) << "the main window did not come\n" << ProgramOutputs();
    ASSERT_FALSE(WaitForSettledWindow(window).isNull()) << "the main window kept changing";
    ASSERT_TRUE(Key(QStringLiteral("ctrl+space"), window));

    // The area fills the screen's height: 1000 / 599 times its size, 1335 pixels wide, from 133.
    const QRect screen(QPoint(0, 0), ScreenSize);
    const int areaWidth = ScreenSize.height() * ChosenArea.width() / ChosenArea.height();
    const QRect expected((ScreenSize.width() - areaWidth) / 2, 0, areaWidth, ScreenSize.height());
    const auto areaPixels = [&](const QImage &grab) {
        return CountColour(grab, screen, PhotoColour(1), 30) + CountColour(grab, screen, PhotoColour(2), 30) +
               CountColour(grab, screen, PhotoColour(3), 30);
    };
    ASSERT_FALSE(
        WaitForGrab(
            [&](const QImage &grab) { return areaPixels(grab) > screen.width() * screen.height() / 4; },
            20000)
            .isNull())
        << "View Frame did not show the frame full screen";
    const QImage shown = WaitForStillScreen(screen, 1000, 20000);
    ASSERT_FALSE(shown.isNull()) << "the full screen kept changing";
    KeepGrab(shown, QStringLiteral("full-screen"));

    constexpr int Slack = 8;
    const QRect area = ColourBounds(shown, screen, PhotoColour(1), 30) |
                       ColourBounds(shown, screen, PhotoColour(2), 30) |
                       ColourBounds(shown, screen, PhotoColour(3), 30);
    const QRect left = ColourBounds(shown, screen, PhotoColour(2), 30);
    const QRect right = ColourBounds(shown, screen, PhotoColour(3), 30);
    const auto text = [](const QRect &r) {
        return QStringLiteral("%1,%2 %3x%4")
            .arg(r.left())
            .arg(r.top())
            .arg(r.width())
            .arg(r.height())
            .toStdString();
    };
    EXPECT_LE(std::abs(area.top() - expected.top()), Slack)
        << "area at " << text(area) << ", not " << text(expected);
    EXPECT_LE(std::abs(area.bottom() - expected.bottom()), Slack)
        << "area at " << text(area) << ", not " << text(expected);
    EXPECT_LE(std::abs(left.left() - expected.left()), Slack)
        << "its left edge at " << text(left) << ", not at " << expected.left();
    EXPECT_LE(std::abs(right.right() - expected.right()), Slack)
        << "its right edge at " << text(right) << ", not at " << expected.right();
    ASSERT_TRUE(Key(QStringLiteral("Escape")));
    EXPECT_TRUE(FEditor->Running()) << ProgramOutputs();
}

// The slideshow details area of the main window: the settings panel at its right, above the preview.
QRect DetailsArea(const QRect &window)
{
    return QRect(window.center().x(), window.top(), window.right() - window.center().x(),
                 window.height() / 3);
}

// A new project made after a project with music shows the music of a new project in the slideshow
// details, exactly as a new project of a fresh start does (no length of the old music after it); saved,
// it stores no more than a fresh start's new project either.
TEST_F(EditorJourney, NewProjectAfterAProjectWithMusicShowsNoMusicLength)
{
    WriteSetting(QStringLiteral("SkipNewProjectWizard"), QStringLiteral("True"));
    const QString music = WriteMusic(Path(QStringLiteral("media")), 20);
    ASSERT_FALSE(music.isEmpty());
    const QString photo = WritePhoto(Path(QStringLiteral("media")), 0);

    // A fresh start shows the welcome window; the user closes it and starts a new project.
    const QString window = StartWithNewProject();
    ASSERT_FALSE(window.isEmpty()) << "no new project on a fresh start\n" << ProgramOutputs();
    const QImage fresh = WaitForSettledWindow(window);
    ASSERT_FALSE(fresh.isNull()) << "the main window kept changing";
    KeepGrab(fresh, QStringLiteral("new-project-of-a-fresh-start"));
    const QRect details = DetailsArea(WindowGeometry(window));

    // Saved, it gives the settings of a new project; the same with a photo and 20 seconds of music (as
    // Slideshow Properties measures and stores them) is the project with music.
    ASSERT_TRUE(Key(QStringLiteral("ctrl+s"), window));
    const QString saved = ProjectsFolder() + QStringLiteral("/My Slideshow.vtl");
    ASSERT_TRUE(WaitUntil([&] { return QFileInfo::exists(saved); }, 15000)) << "Ctrl+S saved nothing";
    const QString holiday = Path(QStringLiteral("show/Holiday.vtl"));
    ASSERT_TRUE(QFile::copy(saved, holiday));
    {
        TMemIniFile ini(holiday);
        ini.WriteString(SectionSettings, QStringLiteral("Title"), QStringLiteral("Holiday"));
        ini.WriteString(SectionImages, QStringLiteral("Count"), QStringLiteral("1"));
        ini.WriteString(SectionImages, QStringLiteral("Image_1"), photo);
        ini.WriteString(SectionMusic, QStringLiteral("Count"), QStringLiteral("1"));
        ini.WriteString(SectionMusic, QStringLiteral("Music_1"), music);
        ini.WriteString(SectionMeta, QStringLiteral("BackgroundMusicLength"), QStringLiteral("20"));
        ini.UpdateFile();
    }

    // The project with music opened (handed to the running editor as a file manager does), then File >
    // New again.
    ASSERT_TRUE(OpenInRunningEditor({holiday})) << ProgramOutputs();
    ASSERT_FALSE(WaitForWindow(MainWindowTitle(QStringLiteral("Holiday")), 15000).isEmpty())
        << "the project with music did not open";
    const QImage withMusic = WaitForSettledWindow(window);
    ASSERT_FALSE(withMusic.isNull());
    KeepGrab(withMusic, QStringLiteral("project-with-music"));
    ASSERT_GT(ChangedShare(fresh, withMusic, details), 0.0) << "the details did not show the music";
    ASSERT_TRUE(NewProject(window)) << "no new project after File > New";
    const QImage renewed = WaitForSettledWindow(window);
    ASSERT_FALSE(renewed.isNull());
    KeepGrab(renewed, QStringLiteral("new-project-after-music"));

    // The details read as those of the fresh start's new project, pixel for pixel.
    EXPECT_EQ(ChangedShare(fresh, renewed, details, 0), 0.0)
        << "the slideshow details of the new project differ from a fresh start's (the music field "
           "still shows the length of the music before): compare the grabs in "
        << GrabFolder().toStdString();
    // Saved, the new project holds no music and no music length.
    const QDateTime before = QFileInfo(saved).lastModified();
    ASSERT_TRUE(Key(QStringLiteral("ctrl+s"), window));
    QString renewedFile;
    ASSERT_TRUE(WaitUntil(
        [&] {
            for (const QFileInfo &info : QDir(ProjectsFolder()).entryInfoList({QStringLiteral("*.vtl")}))
                if (info.absoluteFilePath() != saved || info.lastModified() != before)
                    renewedFile = info.absoluteFilePath();
            return !renewedFile.isEmpty();
        },
        15000))
        << "Ctrl+S saved nothing";
    // It holds the music of a fresh start's new project (the program's own background music, or none)
    // and that music's length, never the music before or its length.
    TMemIniFile ini(renewedFile), firstSaved(saved);
    for (const QString &key : {QStringLiteral("Count"), QStringLiteral("Music_1")})
        EXPECT_EQ(ini.ReadString(SectionMusic, key, {}), firstSaved.ReadString(SectionMusic, key, {}))
            << key.toStdString();
    EXPECT_NE(ini.ReadString(SectionMusic, QStringLiteral("Music_1"), {}), music);
    EXPECT_EQ(ini.ReadString(SectionMeta, QStringLiteral("BackgroundMusicLength"), {}),
              firstSaved.ReadString(SectionMeta, QStringLiteral("BackgroundMusicLength"), {}))
        << renewedFile.toStdString();
}

// The hint of an empty grid, its red letters counted in the left half of the main window, under its
// menus.
constexpr int HintPixels = 200;
const QColor HintColour(226, 16, 16);

// A first start closes the welcome window without a choice: the empty grid shows its hint. File > New
// opens the new project wizard, whose first step makes the blank project: the grid behind the wizard,
// moved aside to be seen, shows no hint.
TEST_F(EditorJourney, TheEmptyGridShowsItsHintAfterTheWelcomeWindowButNotBehindTheWizard)
{
    const QString welcome = StartEditor({}, QStringLiteral("^Welcome to DVD Vantelo$"));
    ASSERT_FALSE(welcome.isEmpty()) << "no welcome window on a fresh start\n" << ProgramOutputs();
    ASSERT_TRUE(Key(QStringLiteral("Escape"), welcome));
    const QString window = WaitForWindow(QStringLiteral("^DVD Vantelo$"), 15000);
    ASSERT_FALSE(window.isEmpty()) << ProgramOutputs();
    const QRect geometry = WindowGeometry(window);
    const QRect gridSide(geometry.left(), geometry.top() + 60, geometry.width() / 2, geometry.height() - 60);
    const auto hintPixels = [&](const QImage &grab) { return CountColour(grab, gridSide, HintColour, 40); };
    const QImage hinted =
        WaitForGrab([&](const QImage &grab) { return hintPixels(grab) >= HintPixels; }, 20000);
    ASSERT_FALSE(hinted.isNull()) << "the empty grid shows no hint after the welcome window: "
                                  << KeepGrab(GrabScreen(), QStringLiteral("no-hint")).toStdString();
    KeepGrab(hinted, QStringLiteral("hint"));

    ASSERT_TRUE(Key(QStringLiteral("ctrl+n"), window));
    const QString wizard = WaitForWindow(QStringLiteral("^New Slideshow Project"), 15000);
    ASSERT_FALSE(wizard.isEmpty()) << "Ctrl+N opened no wizard\n" << ProgramOutputs();
    // Next on the first step makes the blank project.
    ASSERT_TRUE(Key(QStringLiteral("Return"), wizard));
    ASSERT_FALSE(WaitForWindow(QStringLiteral("^New Slideshow Project \\(Step 2"), 15000).isEmpty())
        << "the wizard did not go on to its second step: " << WindowTitle(wizard).toStdString();
    ASSERT_EQ(
        RunTool(QStringLiteral("xdotool"), {QStringLiteral("windowmove"), wizard,
                                            QString::number(geometry.left() + geometry.width() / 2 + 40),
                                            QString::number(geometry.top() + 100)}),
        0);
    ASSERT_TRUE(WaitUntil([&] { return WindowGeometry(wizard).left() > gridSide.right(); }, 10000))
        << "the wizard did not move aside";
    const QImage behind = WaitForStillScreen(geometry, 1500, 20000);
    ASSERT_FALSE(behind.isNull()) << "the screen kept changing";
    const QString kept = KeepGrab(behind, QStringLiteral("behind-wizard"));
    EXPECT_LT(hintPixels(behind), HintPixels) << "the hint shows behind the wizard: " << kept.toStdString();
}

// A caption typed into the frame panel's caption field and confirmed with Return shows over the preview
// at once, the frame staying the same.
TEST_F(EditorJourney, ACaptionConfirmedWithReturnShowsOverThePreviewAtOnce)
{
    TJourneyProject project;
    project.Frames = CaptionedFrames(Path(QStringLiteral("show")), 2, 30);
    project.Frames[0].Caption.clear();
    const QString file = Path(QStringLiteral("show/Typed.vtl"));
    ASSERT_TRUE(WriteEditorProject(file, project));

    const QString window = StartEditor({file}, MainWindowTitle(QStringLiteral("Typed")));
    ASSERT_FALSE(window.isEmpty()) << "the main window did not come\n" << ProgramOutputs();
    const QImage settled = WaitForSettledWindow(window);
    ASSERT_FALSE(settled.isNull()) << "the main window kept changing";
    const QRect geometry = WindowGeometry(window);
    // The preview above the frame panel, right of the grid.
    const QRect preview(geometry.center().x() + 100, geometry.top() + 300,
                        geometry.right() - geometry.center().x() - 100, geometry.height() - 420);
    ASSERT_LT(CountColour(settled, preview, CaptionColour, 60), WindowCaptionPixels)
        << "the first frame shows a caption before one was typed: "
        << KeepGrab(settled, QStringLiteral("before")).toStdString();

    // The caption field is the last row of the frame panel, in the window's bottom right corner (the
    // window's place as xdotool gives it lies about 20 pixels low).
    ASSERT_TRUE(ClickInWindow(window, QPoint(-150, -45)));
    ASSERT_TRUE(TypeText(QStringLiteral("HARBOUR")) && Key(QStringLiteral("Return")));
    const QImage captioned = WaitForGrab(
        [&](const QImage &grab) {
            return CountColour(grab, preview, CaptionColour, 60) >= WindowCaptionPixels;
        },
        15000);
    EXPECT_FALSE(captioned.isNull()) << "the typed caption does not show over the preview: "
                                     << KeepGrab(GrabScreen(), QStringLiteral("after-return")).toStdString();
    if (!captioned.isNull())
        KeepGrab(captioned, QStringLiteral("captioned"));
}

// The caption field under the preview is there for a show of "Text for Each Image" and not for a show
// without captions: the white of the field in the window's bottom right corner, seen in each.
TEST_F(EditorJourney, TheCaptionFieldShowsOnlyForTheFramesOwnCaptions)
{
    // White pixels in the field's row at the bottom right (see the journey above).
    int white[2] = {0, 0};
    for (const bool own : {true, false}) {
        SCOPED_TRACE(own);
        TJourneyProject project;
        project.Frames = CaptionedFrames(Path(QStringLiteral("show")), 2, 30);
        project.Captions = own;
        const QString name = own ? QStringLiteral("Own") : QStringLiteral("None");
        const QString file = Path(QStringLiteral("show/") + name + QStringLiteral(".vtl"));
        ASSERT_TRUE(WriteEditorProject(file, project));
        const QString window = StartEditor({file}, MainWindowTitle(name));
        ASSERT_FALSE(window.isEmpty()) << "the main window did not come\n" << ProgramOutputs();
        const QImage settled = WaitForSettledWindow(window);
        ASSERT_FALSE(settled.isNull()) << "the main window kept changing";
        // A piece of the field's row past the text the field holds; without the field the row is the
        // frame's display time, and this piece its word "Seconds" on the panel's face.
        const QRect piece(WindowPoint(window, QPoint(-200, -51)), QSize(35, 12));
        white[own ? 1 : 0] = CountColour(settled, piece, Qt::white, 8);
        KeepGrab(settled, QStringLiteral("captions-") + name);
        // The next start must not hand its project to this one.
        ASSERT_TRUE(Key(QStringLiteral("alt+F4"), window));
        if (!FEditor->WaitForExit(10000))
            (void)AnswerWindow(QStringLiteral("^DVD Vantelo$"), QStringLiteral("n"), 5000);
        ASSERT_TRUE(FEditor->WaitForExit(20000)) << "the editor did not close";
    }
    EXPECT_GT(white[1], 35 * 12 * 3 / 4) << "no caption field for Text for Each Image";
    EXPECT_LT(white[0], 35 * 12 / 6) << "a caption field shows without captions";
}

// Photos handed to a start that skipped the new project wizard make a show with the default
// transitions: the welcome window closed with Escape, three photos handed over as a file manager does,
// and the saved project's transition selection is the effect tables' default, not "off".
TEST_F(EditorJourney, PhotosHandedOverWithoutTheWizardGetTheDefaultTransitions)
{
    const QString media = Path(QStringLiteral("media"));
    const QStringList photos{WritePhoto(media, 0), WritePhoto(media, 1), WritePhoto(media, 2)};
    const QString welcome = StartEditor({}, QStringLiteral("^Welcome to DVD Vantelo$"));
    ASSERT_FALSE(welcome.isEmpty()) << "no welcome window on a fresh start\n" << ProgramOutputs();
    ASSERT_TRUE(Key(QStringLiteral("Escape"), welcome));
    const QString window = WaitForWindow(QStringLiteral("^DVD Vantelo$"), 15000);
    ASSERT_FALSE(window.isEmpty()) << ProgramOutputs();

    ASSERT_TRUE(OpenInRunningEditor(photos)) << ProgramOutputs();
    const QImage added = WaitForSettledWindow(window);
    ASSERT_FALSE(added.isNull()) << "the main window kept changing";
    KeepGrab(added, QStringLiteral("photos-without-the-wizard"));

    // Saved under a name the user types into the save dialog.
    const QString saved = Path(QStringLiteral("show/NoWizard.vtl"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(saved).absolutePath()));
    ASSERT_TRUE(Key(QStringLiteral("ctrl+s"), window));
    const QString dialog = WaitForWindow(QStringLiteral("^Save"), 15000);
    ASSERT_FALSE(dialog.isEmpty()) << "Ctrl+S showed no save dialog\n" << ProgramOutputs();
    ASSERT_TRUE(ActivateWindow(dialog));
    ASSERT_TRUE(Key(QStringLiteral("ctrl+a")) && TypeText(saved) && Key(QStringLiteral("Return")));
    ASSERT_TRUE(WaitUntil([&] { return QFileInfo::exists(saved); }, 15000))
        << "nothing was saved as " << saved.toStdString();

    const TMemIniFile ini(saved);
    EXPECT_EQ(ini.ReadString(SectionImages, QStringLiteral("Count"), {}), QStringLiteral("3"));
    const QString transitions = ini.ReadString(SectionSettings, QStringLiteral("Transitions"), {});
    EXPECT_TRUE(transitions.contains(u'1'))
        << "Slideshow Properties would show \"Display transition effects\" unticked: \""
        << transitions.toStdString() << "\"";
}

// The lines of a text file.
QStringList FileLines(const QString &file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(in.readAll()).split(u'\n');
}

// A show of photos, a phone clip and music, made in the editor and saved, then opened again and saved
// again, is the same file line for line but for its edit date.
TEST_F(EditorJourney, ShowWithAPhoneClipAndMusicSavedReopenedAndSavedAgainIsUnchanged)
{
    WriteSetting(QStringLiteral("SkipNewProjectWizard"), QStringLiteral("True"));
    const QString media = Path(QStringLiteral("media"));
    const QString music = WriteMusic(media, 8);
    const QString clip = WritePhoneClip(media);
    ASSERT_FALSE(music.isEmpty());
    ASSERT_FALSE(clip.isEmpty());
    QString probe;
    ASSERT_EQ(RunTool(QStringLiteral("ffprobe"),
                      {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_streams"), clip},
                      &probe),
              0);
    ASSERT_TRUE(probe.contains(QStringLiteral("rotation="))) << "the clip carries no rotation\n"
                                                             << probe.toStdString();
    const QStringList photos{WritePhoto(media, 0), WritePhoto(media, 1)};
    // The user's default music for new projects (Slideshow Properties keeps it for them).
    {
        QFile list(Home() + QStringLiteral("/data/vantelo/DefaultMusicList.kdt"));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(list).absolutePath()));
        ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        list.write((music + u'\n').toUtf8());
    }

    // A new project, the photos and the clip handed to the editor as a file manager does, saved.
    QString window = StartWithNewProject();
    ASSERT_FALSE(window.isEmpty()) << "no new project on a fresh start\n" << ProgramOutputs();
    ASSERT_TRUE(OpenInRunningEditor(photos + QStringList{clip})) << ProgramOutputs();
    ASSERT_FALSE(WaitForSettledWindow(window).isNull());
    ASSERT_TRUE(Key(QStringLiteral("ctrl+s"), window));
    const QString saved = ProjectsFolder() + QStringLiteral("/My Slideshow.vtl");
    ASSERT_TRUE(WaitUntil([&] { return FileLines(saved).contains(QStringLiteral("Count=3")); }, 15000))
        << "Ctrl+S did not save the three frames: " << FileLines(saved).join(u'\n').toStdString();
    const QStringList first = FileLines(saved);
    KeepGrab(GrabScreen(), QStringLiteral("saved"));
    EXPECT_TRUE(first.contains(QStringLiteral("Image_3=") + clip)) << first.join(u'\n').toStdString();
    EXPECT_TRUE(first.contains(QStringLiteral("Music_1=") + music)) << first.join(u'\n').toStdString();
    ASSERT_TRUE(Key(QStringLiteral("alt+F4"), window));
    ASSERT_TRUE(FEditor->WaitForExit(20000)) << "the editor did not close after its project was saved";

    // Opened again and saved again.
    const QDateTime firstSave = QFileInfo(saved).lastModified();
    window = StartEditor({saved}, MainWindowTitle(QStringLiteral("My Slideshow")));
    ASSERT_FALSE(window.isEmpty()) << "the saved project did not open\n" << ProgramOutputs();
    ASSERT_FALSE(WaitForSettledWindow(window).isNull());
    KeepGrab(GrabScreen(), QStringLiteral("reopened"));
    ASSERT_TRUE(Key(QStringLiteral("ctrl+s"), window));
    ASSERT_TRUE(WaitUntil([&] { return QFileInfo(saved).lastModified() != firstSave; }, 15000))
        << "Ctrl+S did not save again";
    const QStringList second = FileLines(saved);
    ASSERT_TRUE(Key(QStringLiteral("alt+F4"), window));
    EXPECT_TRUE(FEditor->WaitForExit(20000)) << "the editor did not close after its project was saved";

    ASSERT_EQ(second.size(), first.size()) << "first save:\n"
                                           << first.join(u'\n').toStdString() << "\nsecond save:\n"
                                           << second.join(u'\n').toStdString();
    for (qsizetype i = 0; i < first.size(); ++i) {
        if (first.at(i).startsWith(QStringLiteral("EditDate=")))
            continue;
        EXPECT_EQ(second.at(i).toStdString(), first.at(i).toStdString()) << "line " << i + 1;
    }
}

// View Frame (Ctrl+Space), View Full Screen and a full-screen preview, each left with Esc: the window's
// preview shows the frame again at once, as it did before full screen, never its empty black background.
TEST_F(EditorJourney, EscFromFullScreenShowsTheFrameInTheWindowsPreview)
{
    constexpr int Photos = 3;
    TJourneyProject project;
    project.Frames = CaptionedFrames(Path(QStringLiteral("show")), Photos, 30);
    project.Captions = false;
    const QString file = Path(QStringLiteral("show/Esc.vtl"));
    ASSERT_TRUE(WriteEditorProject(file, project));

    const QString window = StartEditor({file}, MainWindowTitle(QStringLiteral("Esc")));
    ASSERT_FALSE(window.isEmpty()) << "the main window did not come\n" << ProgramOutputs();
    const QImage settled = WaitForSettledWindow(window);
    ASSERT_FALSE(settled.isNull()) << "the main window kept changing";
    const QRect geometry = WindowGeometry(window);
    // The preview stands in the right part of the window, the grid's thumbnails in the left.
    const QRect previewSide(geometry.center().x(), geometry.top(), geometry.right() - geometry.center().x(),
                            geometry.height());
    const QRect screen(QPoint(0, 0), ScreenSize);
    ASSERT_EQ(MostShownPhoto(settled, previewSide, Photos, WindowPhotoShare), 0)
        << "the first frame is not in the preview: "
        << KeepGrab(settled, QStringLiteral("opened")).toStdString();

    // Leaves full screen with Esc; the grab of the window's preview showing a photo, or a null image.
    const auto escToWindow = [&](const char *step) {
        const QImage full = WaitForGrab(
            [&](const QImage &grab) {
                return MostShownPhoto(grab, screen, Photos, FullScreenPhotoShare) >= 0;
            },
            20000);
        EXPECT_FALSE(full.isNull()) << step << ": the frame did not come full screen";
        if (full.isNull())
            return QImage();
        KeepGrab(full, QString::fromLatin1(step) + QStringLiteral("-full-screen"));
        if (!Key(QStringLiteral("Escape")))
            return QImage();
        // Back in the editing layout, the window settles: then its preview shows the frame.
        const bool windowBack = WaitUntil(
            [&] {
                const QRect now = WindowGeometry(window);
                return !now.isEmpty() && now.width() < ScreenSize.width();
            },
            10000);
        EXPECT_TRUE(windowBack) << step << ": Esc did not bring the window back";
        const QImage back = WaitForSettledWindow(window);
        EXPECT_FALSE(back.isNull()) << step << ": the window kept changing after Esc";
        if (!windowBack || back.isNull())
            return QImage();
        const QString kept = KeepGrab(back, QString::fromLatin1(step) + QStringLiteral("-after-esc"));
        if (MostShownPhoto(back, previewSide, Photos, WindowPhotoShare) < 0) {
            ADD_FAILURE() << step
                          << ": after Esc the window's preview shows no frame: " << kept.toStdString();
            return QImage();
        }
        return back;
    };

    // View Frame, then Esc: the frame that was current is back in the preview.
    ASSERT_TRUE(Key(QStringLiteral("ctrl+space"), window));
    const QImage afterViewFrame = escToWindow("view-frame");
    ASSERT_FALSE(afterViewFrame.isNull());
    EXPECT_EQ(MostShownPhoto(afterViewFrame, previewSide, Photos, WindowPhotoShare), 0);

    // View > View Full Screen, then Esc.
    ASSERT_TRUE(ChooseMenuItem(window, QStringLiteral("alt+v"), ViewFullScreenItem));
    const QImage afterFullScreen = escToWindow("view-full-screen");
    ASSERT_FALSE(afterFullScreen.isNull());
    EXPECT_EQ(MostShownPhoto(afterFullScreen, previewSide, Photos, WindowPhotoShare), 0);

    // The slideshow previewed full screen (Home > Preview Slideshow), then Esc.
    ASSERT_TRUE(ChooseMenuItem(window, QStringLiteral("alt+h"), PreviewSlideshowItem));
    EXPECT_FALSE(escToWindow("preview").isNull());
    EXPECT_TRUE(FEditor->Running()) << ProgramOutputs();
}

// A camera's photo of 24 megapixels with its date (EXIF) and caption (IPTC) in folder; its path.
QString WriteCameraPhoto(const QString &folder)
{
    QDir().mkpath(folder);
    QImage picture(6000, 4000, QImage::Format_RGB32);
    picture.fill(PhotoColour(0));
    QPainter painter(&picture);
    painter.fillRect(0, 0, 3000, 4000, PhotoColour(1));
    painter.end();
    const QString file = QDir(folder).absoluteFilePath(QStringLiteral("IMG_2041.jpg"));
    if (!picture.save(file, "JPEG", 90))
        return {};
    auto image = Exiv2::ImageFactory::open(file.toStdString());
    image->readMetadata();
    Exiv2::ExifData exif;
    exif["Exif.Image.Make"] = "Morvik";
    exif["Exif.Photo.DateTimeOriginal"] = "2015:09:12 16:20:00";
    image->setExifData(exif);
    Exiv2::IptcData iptc;
    iptc["Iptc.Application2.Caption"] = "Harbour at dusk";
    image->setIptcData(iptc);
    image->writeMetadata();
    return file;
}

// A photo over the downsizing limit (on by default: 20 megapixels) added through Add Photos and Videos,
// captioned by the show's caption macros, turned, saved and opened again: the project's smaller copy
// keeps the photo's date and caption, and the preview shows the same caption before and after.
TEST_F(EditorJourney, ALargePhotosDateAndCaptionSurviveDownsizingRotationAndReopening)
{
    const QString photos = Path(QStringLiteral("camera"));
    const QString photo = WriteCameraPhoto(photos);
    ASSERT_FALSE(photo.isEmpty());
    WriteSetting(QStringLiteral("DefaultImagesFolder"), photos);
    TJourneyProject project;
    project.Captions = false;
    const QString file = Path(QStringLiteral("show/Harbour.vtl"));
    ASSERT_TRUE(WriteEditorProject(file, project));
    {
        TMemIniFile ini(file);
        ini.WriteString(SectionFrameCaptions, QStringLiteral("CaptionType"), QStringLiteral("3"));
        ini.WriteString(SectionFrameCaptions, QStringLiteral("CaptionCustomText"),
                        QStringLiteral("%IPTC-Description% %FileDate%"));
        ini.UpdateFile();
    }

    QString window = StartEditor({file}, MainWindowTitle(QStringLiteral("Harbour")));
    ASSERT_FALSE(window.isEmpty()) << "the main window did not come\n" << ProgramOutputs();
    ASSERT_FALSE(WaitForSettledWindow(window).isNull()) << "the main window kept changing";

    // Add Photos and Videos (Ctrl+I) opens on the camera's folder; Add All adds its photo.
    ASSERT_TRUE(Key(QStringLiteral("ctrl+i"), window));
    const QString dialog = WaitForWindow(QStringLiteral("^Select Photos and Videos$"), 15000);
    ASSERT_FALSE(dialog.isEmpty()) << "Add Photos and Videos did not open\n" << ProgramOutputs();
    ASSERT_FALSE(WaitForStillScreen(WindowGeometry(dialog), 1000, 20000).isNull());
    KeepGrab(GrabScreen(), QStringLiteral("add-photos"));
    // Where the dialog stood (with its title bar), the screen may keep its pixels, its thumbnail of the
    // photo among them, until the main window draws itself there.
    const QRegion dialogArea(WindowGeometry(dialog).adjusted(-4, -40, 4, 4));
    // "Add All" stands left of "Cancel" in the dialog's bottom right corner (measured as the wizard's
    // buttons are: the bottom edge the window manager reports lies a title bar above the dialog's).
    ASSERT_TRUE(ClickInWindow(dialog, QPoint(-136, -50)));
    ASSERT_TRUE(
        WaitUntil([&] { return FindWindows(QStringLiteral("^Select Photos and Videos$")).isEmpty(); }, 10000))
        << "Add All did not close the dialog";
    const QRect geometry = WindowGeometry(window);
    const QRect previewSide(geometry.center().x(), geometry.top(), geometry.right() - geometry.center().x(),
                            geometry.height());
    const auto outsideTheDialog = [&](const QImage &grab, const QColor &colour) {
        int count = 0;
        for (const QRect &part : QRegion(previewSide).subtracted(dialogArea))
            count += CountColour(grab, part, colour);
        return count;
    };
    // The photo reaches the grid and the preview: both of its halves show, and the preview shows it
    // where the dialog never stood.
    ASSERT_FALSE(WaitForGrab(
                     [&](const QImage &grab) {
                         return (outsideTheDialog(grab, PhotoColour(0)) > 2000 ||
                                 outsideTheDialog(grab, PhotoColour(1)) > 2000) &&
                                CountColour(grab, previewSide, PhotoColour(0)) > 2000 &&
                                CountColour(grab, previewSide, PhotoColour(1)) > 2000;
                     },
                     60000)
                     .isNull())
        << "the added photo is not shown";
    const QImage added = WaitForSettledWindow(window);
    ASSERT_FALSE(added.isNull()) << "the main window kept changing after the add";
    KeepGrab(added, QStringLiteral("added"));

    // The frame clicked in the grid (found by its thumbnail's colours on the window's left side), then
    // Home > Rotate Right (the menu's last item but one, above Auto-Rotate): the photo's left half comes
    // on top.
    const QRect gridSide(geometry.left(), geometry.top(), geometry.width() / 2, geometry.height());
    // Its rows are those where the photo's green half runs wide: the ribbon's icons carry a little of
    // that green too. The thumbnail is made on a worker and may come after the preview has settled.
    const auto thumbnailIn = [&](const QImage &grab) {
        QRect bounds;
        for (int y = gridSide.top(); y <= gridSide.bottom(); ++y) {
            const QRect row(gridSide.left(), y, gridSide.width(), 1);
            if (CountColour(grab, row, PhotoColour(0), 30) >= 40)
                bounds |= ColourBounds(grab, row, PhotoColour(0), 30);
        }
        return bounds;
    };
    const QImage withThumbnail =
        WaitForGrab([&](const QImage &grab) { return thumbnailIn(grab).isValid(); }, 30000);
    ASSERT_FALSE(withThumbnail.isNull()) << "no thumbnail in the grid";
    const QRect thumbnail = thumbnailIn(withThumbnail);
    ASSERT_TRUE(ClickInWindow(window, thumbnail.center() - geometry.topLeft()));
    const QImage captioned = WaitForGrab(
        [&](const QImage &grab) {
            return CountColour(grab, previewSide, CaptionColour, 60) >= WindowCaptionPixels * 4;
        },
        20000);
    ASSERT_FALSE(captioned.isNull()) << "the preview shows no caption for the photo";
    KeepGrab(captioned, QStringLiteral("captioned"));
    ASSERT_TRUE(ChooseMenuItem(window, QStringLiteral("alt+h"), -2));
    // Judged by where each half's pixels lie on average: the effect pictures beside the preview carry
    // a few pixels of the same colours.
    const auto meanRow = [&](const QImage &grab, const QColor &colour) {
        const QImage rgb = grab.convertToFormat(QImage::Format_RGB32);
        const QRect area = previewSide & rgb.rect();
        qint64 rows = 0, count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
            for (int x = area.left(); x <= area.right(); ++x)
                if (NearColour(line[x], colour, 30))
                    rows += y, ++count;
        }
        return count < 2000 ? -1.0 : double(rows) / double(count);
    };
    const QImage turned = WaitForGrab(
        [&](const QImage &grab) {
            const double left = meanRow(grab, PhotoColour(1)), right = meanRow(grab, PhotoColour(0));
            return left >= 0 && right >= 0 && left + 40 < right;
        },
        60000);
    ASSERT_FALSE(turned.isNull()) << "Rotate Right did not turn the photo";
    ASSERT_FALSE(WaitForSettledWindow(window).isNull());
    KeepGrab(turned, QStringLiteral("turned"));
    ASSERT_TRUE(Key(QStringLiteral("ctrl+s"), window));
    ASSERT_TRUE(WaitUntil([&] { return FileLines(file).contains(QStringLiteral("Count=1")); }, 15000))
        << "Ctrl+S did not save the frame: " << FileLines(file).join(u'\n').toStdString();
    ASSERT_TRUE(Key(QStringLiteral("alt+F4"), window));
    ASSERT_TRUE(FEditor->WaitForExit(20000)) << "the editor did not close after its project was saved";

    // The project's copy: smaller, upright as turned, with the photo's date and caption.
    const QString copy = TMemIniFile(file).ReadString(SectionImages, QStringLiteral("Image_1"), QString());
    ASSERT_FALSE(copy.isEmpty()) << FileLines(file).join(u'\n').toStdString();
    EXPECT_NE(copy, photo) << "the photo was not downsized";
    TImageIO io;
    ASSERT_TRUE(io.ParamsFromFile(copy)) << copy.toStdString();
    EXPECT_EQ(QSize(io.Params.Width, io.Params.Height), QSize(3739, 5608));
    EXPECT_EQ(io.Params.EXIF_DateTimeOriginal, QStringLiteral("2015:09:12 16:20:00"));
    EXPECT_EQ(io.Params.IPTC_Caption(), QStringLiteral("Harbour at dusk"));
    EXPECT_EQ(io.Params.EXIF_Orientation, 1);
    QString exif;
    ASSERT_EQ(RunTool(QStringLiteral("exiftool"),
                      {QStringLiteral("-s"), QStringLiteral("-DateTimeOriginal"),
                       QStringLiteral("-Caption-Abstract"), QStringLiteral("-Orientation"), copy},
                      &exif),
              0)
        << exif.toStdString();
    EXPECT_TRUE(
        exif.contains(QRegularExpression(QStringLiteral("DateTimeOriginal\\s*: 2015:09:12 16:20:00"))))
        << exif.toStdString();
    EXPECT_TRUE(exif.contains(QRegularExpression(QStringLiteral("Caption-Abstract\\s*: Harbour at dusk"))))
        << exif.toStdString();

    // Opened again: the preview shows the caption as it did before the turn.
    window = StartEditor({file}, MainWindowTitle(QStringLiteral("Harbour")));
    ASSERT_FALSE(window.isEmpty()) << "the saved project did not open\n" << ProgramOutputs();
    const QImage reopened = WaitForSettledWindow(window);
    ASSERT_FALSE(reopened.isNull());
    KeepGrab(reopened, QStringLiteral("reopened"));
    const int before = CountColour(captioned, previewSide, CaptionColour, 60);
    const int after = CountColour(reopened, previewSide, CaptionColour, 60);
    EXPECT_NEAR(after, before, before / 8) << "the caption changed";
    EXPECT_EQ(ColourBounds(reopened, previewSide, CaptionColour, 60).width(),
              ColourBounds(captioned, previewSide, CaptionColour, 60).width());
    EXPECT_TRUE(FEditor->Running()) << ProgramOutputs();
}

// The preview side and the grid side of the main window on the screen: the preview stands in the right
// part of the window, the grid's thumbnails in the left.
QRect PreviewSideOf(const QRect &window)
{
    return {window.center().x(), window.top(), window.right() - window.center().x(), window.height()};
}
QRect GridSideOf(const QRect &window)
{
    return {window.left(), window.top(), window.width() / 2, window.height()};
}

// The centre of a square of side pixels in the area filled with colour (a thumbnail, not an icon that
// merely has some of it); a null point when there is none.
QPoint FindPatch(const QImage &grab, const QRect &area, const QColor &colour, int side = 40)
{
    const QRect inside = area.intersected(grab.rect());
    for (int y = inside.top(); y + side <= inside.bottom(); y += side / 4)
        for (int x = inside.left(); x + side <= inside.right(); x += side / 4) {
            const QRect square(x, y, side, side);
            if (CountColour(grab, square, colour, 45) >= side * side * 8 / 10)
                return square.center();
        }
    return {};
}

// A right-click on another frame's thumbnail opens the grid's menu over the frame it made current: the
// preview shows that frame, while the menu is open and after Esc closed it.
TEST_F(EditorJourney, ARightClickOnAnotherFrameShowsItInThePreview)
{
    constexpr int Photos = 3;
    TJourneyProject project;
    project.Frames = CaptionedFrames(Path(QStringLiteral("show")), Photos, 5);
    project.Captions = false;
    const QString file = Path(QStringLiteral("show/Menu.vtl"));
    ASSERT_TRUE(WriteEditorProject(file, project));
    const QString window = StartEditor({file}, MainWindowTitle(QStringLiteral("Menu")));
    ASSERT_FALSE(window.isEmpty()) << "the main window did not come\n" << ProgramOutputs();
    const QImage settled = WaitForSettledWindow(window);
    ASSERT_FALSE(settled.isNull()) << "the main window kept changing";
    const QRect geometry = WindowGeometry(window);
    const QRect previewSide = PreviewSideOf(geometry);
    ASSERT_EQ(MostShownPhoto(settled, previewSide, Photos, WindowPhotoShare), 0)
        << KeepGrab(settled, QStringLiteral("opened")).toStdString();

    // The third frame's thumbnail, found by its colour.
    const QPoint thumbnail = FindPatch(settled, GridSideOf(geometry), PhotoColour(2));
    ASSERT_FALSE(thumbnail.isNull()) << "no thumbnail of the third frame: "
                                     << KeepGrab(settled, QStringLiteral("no-thumbnail")).toStdString();
    ASSERT_TRUE(Click(thumbnail, 3));
    const QImage withMenu = WaitForGrab(
        [&](const QImage &grab) { return MostShownPhoto(grab, previewSide, Photos, WindowPhotoShare) == 2; },
        15000);
    EXPECT_FALSE(withMenu.isNull()) << "the preview does not show the frame clicked: "
                                    << KeepGrab(GrabScreen(), QStringLiteral("menu-open")).toStdString();
    if (!withMenu.isNull())
        KeepGrab(withMenu, QStringLiteral("menu-open"));
    ASSERT_TRUE(Key(QStringLiteral("Escape")));
    const QImage closed = WaitForSettledWindow(window);
    ASSERT_FALSE(closed.isNull());
    KeepGrab(closed, QStringLiteral("menu-closed"));
    EXPECT_EQ(MostShownPhoto(closed, previewSide, Photos, WindowPhotoShare), 2)
        << "after the menu the preview does not show the frame clicked";
    EXPECT_TRUE(FEditor->Running()) << ProgramOutputs();
}

// The editor started under a file size limit (prlimit --fsize, as a quota gives it), a frame moved and
// the project saved with Ctrl+S: the save fails with a box, the file on disk stays as it was, and the
// window lives on with the project and its unsaved move, which closing the window does not drop.
TEST_F(EditorJourney, ASaveOverTheFileSizeLimitIsToldAndTheWindowKeepsTheProject)
{
    constexpr int Photos = 3;
    TJourneyProject project;
    project.Frames = CaptionedFrames(Path(QStringLiteral("show")), Photos, 5);
    project.Captions = false;
    // Long captions, not shown, make the project file larger than the limit.
    for (TJourneyFrame &frame : project.Frames)
        frame.Caption += u' ' + QString(4000, u'x');
    const QString file = Path(QStringLiteral("show/Limit.vtl"));
    ASSERT_TRUE(WriteEditorProject(file, project));
    const QByteArray before = FileLines(file).join(u'\n').toUtf8();
    const qint64 limit = QFileInfo(file).size() / 2;
    ASSERT_GE(limit, 4096);

    TJourneyProcess &editor =
        StartTool(QStringLiteral("prlimit"), {QStringLiteral("--fsize=%1").arg(limit),
                                              JourneyProgramPath(TJourneyProgram::Vantelo), file});
    ASSERT_TRUE(editor.Started()) << "prlimit did not start";
    FEditor = &editor;
    const QString title = MainWindowTitle(QStringLiteral("Limit"));
    const QString window = WaitForWindow(title, 30000);
    ASSERT_FALSE(window.isEmpty()) << "the main window did not come\n" << ProgramOutputs();
    const QImage settled = WaitForSettledWindow(window);
    ASSERT_FALSE(settled.isNull()) << "the main window kept changing";

    // The first frame chosen in the grid and demoted (Alt+Right) after the second.
    const QPoint thumbnail = FindPatch(settled, GridSideOf(WindowGeometry(window)), PhotoColour(0));
    ASSERT_FALSE(thumbnail.isNull()) << "no thumbnail of the first frame: "
                                     << KeepGrab(settled, QStringLiteral("no-thumbnail")).toStdString();
    ASSERT_TRUE(Click(thumbnail));
    ASSERT_TRUE(Key(QStringLiteral("alt+Right"), window));
    ASSERT_FALSE(WaitForSettledWindow(window).isNull());

    const QString box = QStringLiteral("^DVD Vantelo$");
    ASSERT_TRUE(Key(QStringLiteral("ctrl+s"), window));
    ASSERT_FALSE(WaitForWindow(box, 20000).isEmpty())
        << "no box told the failed save: " << KeepGrab(GrabScreen(), QStringLiteral("no-box")).toStdString()
        << "\n"
        << ProgramOutputs();
    KeepGrab(GrabScreen(), QStringLiteral("save-failed"));
    EXPECT_EQ(FileLines(file).join(u'\n').toUtf8(), before) << "the project file was changed";
    ASSERT_TRUE(AnswerWindow(box, QStringLiteral("Return"), 5000));
    ASSERT_TRUE(WaitUntil([&] { return FindWindows(box).isEmpty(); }, 10000)) << "the box stayed";
    ASSERT_TRUE(editor.Running()) << "the editor ended\n" << ProgramOutputs();
    EXPECT_FALSE(FindWindows(title).isEmpty()) << "the main window went";

    // Closing the window saves the move first (projects are saved on closing): that save fails the same
    // way, and the window stays open with the move rather than dropping it.
    ASSERT_TRUE(Key(QStringLiteral("alt+F4"), window));
    EXPECT_FALSE(WaitForWindow(box, 15000).isEmpty())
        << "closing did not try to save the moved frame: "
        << KeepGrab(GrabScreen(), QStringLiteral("no-second-box")).toStdString();
    KeepGrab(GrabScreen(), QStringLiteral("closing-save-failed"));
    ASSERT_TRUE(AnswerWindow(box, QStringLiteral("Return"), 5000));
    EXPECT_TRUE(WaitUntil([&] { return FindWindows(box).isEmpty(); }, 10000));
    EXPECT_FALSE(FindWindows(title).isEmpty()) << "the main window went with the unsaved move";
    EXPECT_TRUE(editor.Running()) << ProgramOutputs();
}

// Frame Properties (Alt+Return) on the frame shown, an area of the wide photo chosen on the Borders page
// and OK: the preview shows the frame as it now is, filling the preview where the bands were.
TEST_F(EditorJourney, FramePropertiesOkShowsTheChangedFrameInThePreview)
{
    TJourneyProject project;
    const QString folder = Path(QStringLiteral("show"));
    project.Frames = {{WritePhoto(folder, 0, QSize(2400, 600)), QString(), 5, -2}};
    project.Captions = false;
    const QString file = Path(QStringLiteral("show/Wide.vtl"));
    ASSERT_TRUE(WriteEditorProject(file, project));
    // The preview shows a frame's chosen area where cropping is shown in it.
    WriteSetting(QStringLiteral("ShowCroppingInPreview"), QStringLiteral("True"));
    const QString window = StartEditor({file}, MainWindowTitle(QStringLiteral("Wide")));
    ASSERT_FALSE(window.isEmpty()) << "the main window did not come\n" << ProgramOutputs();
    const QImage settled = WaitForSettledWindow(window);
    ASSERT_FALSE(settled.isNull()) << "the main window kept changing";
    const QRect previewSide = PreviewSideOf(WindowGeometry(window));
    const int before = CountColour(settled, previewSide, PhotoColour(0), 45);
    ASSERT_GT(before, 2000) << KeepGrab(settled, QStringLiteral("opened")).toStdString();
    KeepGrab(settled, QStringLiteral("opened"));

    // Ctrl+Tab steps through the pages to "Borders", the fourth.
    QString dialog;
    QImage page;
    ASSERT_NO_FATAL_FAILURE(OpenFrameProperties(window, 3, QStringLiteral("borders-page"), dialog, page));
    const QRect dialogArea = WindowGeometry(dialog);
    // The page shows the photo twice: the area to choose from on the left, its preview on the right.
    const QRect leftHalf(dialogArea.topLeft(), QSize(dialogArea.width() / 2, dialogArea.height()));
    const QRect area = ColourBounds(page, leftHalf, PhotoColour(0));
    ASSERT_GT(area.width(), 60) << "no picture to choose an area of";
    // An area in the middle of the photo, drawn with the mouse.
    const QPoint from = area.center() - QPoint(area.width() / 4, area.height() / 4);
    const QPoint to = area.center() + QPoint(area.width() / 8, area.height() / 4);
    ASSERT_TRUE(Drag(from, to));
    KeepGrab(WaitForStillScreen(dialogArea, 500, 10000), QStringLiteral("area-chosen"));
    ASSERT_TRUE(Key(QStringLiteral("Return"), dialog));
    ASSERT_TRUE(WaitUntil([&] { return FindWindows(QStringLiteral("^Frame Properties$")).isEmpty(); }, 10000))
        << "OK did not close Frame Properties";

    const QImage after = WaitForGrab(
        [&](const QImage &grab) {
            return CountColour(grab, previewSide, PhotoColour(0), 45) > before * 3 / 2;
        },
        15000);
    EXPECT_FALSE(after.isNull()) << "the preview still shows the whole photo between its bands: "
                                 << KeepGrab(GrabScreen(), QStringLiteral("after-ok")).toStdString();
    if (!after.isNull())
        KeepGrab(after, QStringLiteral("after-ok"));
    EXPECT_TRUE(FEditor->Running()) << ProgramOutputs();
}

// "Vantelo c.jpg a.jpg" while Vantelo runs: the running window adds c.jpg, then a.jpg, after its frames,
// without asking (though drops are asked about), and shows a.jpg; the saved project keeps that order.
TEST_F(EditorJourney, ASecondStartAddsItsFilesInTheOrderGiven)
{
    WriteSetting(QStringLiteral("ConfirmDragDrop"), QStringLiteral("True"));
    constexpr int Photos = 3;
    const QString folder = Path(QStringLiteral("show"));
    TJourneyProject project;
    project.Frames = {{WritePhoto(folder, 0), QString(), 5, -2}};
    project.Captions = false;
    const QString file = Path(QStringLiteral("show/Order.vtl"));
    ASSERT_TRUE(WriteEditorProject(file, project));
    // Named so that their alphabetical order is not the order given.
    const QString c = QDir(folder).filePath(QStringLiteral("c.jpg"));
    const QString a = QDir(folder).filePath(QStringLiteral("a.jpg"));
    ASSERT_TRUE(QFile::rename(WritePhoto(folder, 1), c));
    ASSERT_TRUE(QFile::rename(WritePhoto(folder, 2), a));

    const QString window = StartEditor({file}, MainWindowTitle(QStringLiteral("Order")));
    ASSERT_FALSE(window.isEmpty()) << "the main window did not come\n" << ProgramOutputs();
    ASSERT_FALSE(WaitForSettledWindow(window).isNull()) << "the main window kept changing";
    const QRect previewSide = PreviewSideOf(WindowGeometry(window));
    ASSERT_TRUE(OpenInRunningEditor({c, a})) << ProgramOutputs();

    // The last file given is current and shown.
    const QImage shown = WaitForGrab(
        [&](const QImage &grab) { return MostShownPhoto(grab, previewSide, Photos, WindowPhotoShare) == 2; },
        20000);
    EXPECT_FALSE(shown.isNull()) << "the preview does not show a.jpg: "
                                 << KeepGrab(GrabScreen(), QStringLiteral("handed-over")).toStdString();
    if (!shown.isNull())
        KeepGrab(shown, QStringLiteral("handed-over"));
    EXPECT_TRUE(FindWindows(QStringLiteral("^Confirm")).isEmpty()) << "the hand-over asked";

    ASSERT_TRUE(Key(QStringLiteral("ctrl+s"), window));
    ASSERT_TRUE(WaitUntil([&] { return FileLines(file).contains(QStringLiteral("Count=3")); }, 15000))
        << "Ctrl+S did not save the frames: " << FileLines(file).join(u'\n').toStdString();
    // The project keeps copies of its photos, named as the photos.
    TMemIniFile saved(file);
    EXPECT_EQ(QFileInfo(saved.ReadString(SectionImages, QStringLiteral("Image_2"), QString())).fileName(),
              QStringLiteral("c.jpg"));
    EXPECT_EQ(QFileInfo(saved.ReadString(SectionImages, QStringLiteral("Image_3"), QString())).fileName(),
              QStringLiteral("a.jpg"));
    EXPECT_TRUE(FEditor->Running()) << ProgramOutputs();
}

// The photos' file names of a saved project in frame order.
QStringList SavedFrameNames(const QString &file)
{
    TMemIniFile saved(file);
    QStringList names;
    const int count = saved.ReadInteger(SectionImages, QStringLiteral("Count"), 0);
    for (int n = 1; n <= count; ++n)
        names << QFileInfo(saved.ReadString(SectionImages, QStringLiteral("Image_%1").arg(n), QString()))
                     .fileName();
    return names;
}

// Alt+Down on the second frame while the usage tip on reordering frames is still to come: the tip comes
// up, Return closes it, and the frame has gone one row down; Alt+Up then brings that same frame back,
// so that the saved show has the order it was opened with.
TEST_F(EditorJourney, AltUpAfterTheReorderingTipMovesTheSelectedFrameBack)
{
    WriteSetting(QStringLiteral("Warning_9_Visible"), QStringLiteral("True"),
                 VanteloSettingsKey + QStringLiteral("\\Warning"));
    constexpr int Photos = 12;
    TJourneyProject project;
    project.Frames = CaptionedFrames(Path(QStringLiteral("show")), Photos, 5);
    project.Captions = false;
    const QString file = Path(QStringLiteral("show/Moves.vtl"));
    ASSERT_TRUE(WriteEditorProject(file, project));
    const QStringList opened = SavedFrameNames(file);
    ASSERT_EQ(opened.size(), Photos);
    const QString window = StartEditor({file}, MainWindowTitle(QStringLiteral("Moves")));
    ASSERT_FALSE(window.isEmpty()) << "the main window did not come\n" << ProgramOutputs();
    const QImage settled = WaitForSettledWindow(window);
    ASSERT_FALSE(settled.isNull()) << "the main window kept changing";
    const QRect geometry = WindowGeometry(window);
    const QPoint second = FindPatch(settled, GridSideOf(geometry), PhotoColour(1));
    ASSERT_FALSE(second.isNull()) << "no thumbnail of the second frame: "
                                  << KeepGrab(settled, QStringLiteral("no-thumbnail")).toStdString();
    ASSERT_TRUE(Click(second));
    ASSERT_FALSE(WaitForGrab(
                     [&](const QImage &grab) {
                         return MostShownPhoto(grab, PreviewSideOf(geometry), 6, WindowPhotoShare) == 1;
                     },
                     15000)
                     .isNull())
        << "the click did not make the second frame current";

    // Saves with Ctrl+S; whether the file was written again.
    const auto save = [&] {
        const QDateTime before = QFileInfo(file).lastModified();
        return Key(QStringLiteral("ctrl+s"), window) &&
               WaitUntil([&] { return QFileInfo(file).lastModified() != before; }, 15000);
    };
    ASSERT_TRUE(Key(QStringLiteral("alt+Down"), window));
    ASSERT_TRUE(AnswerWindow(QStringLiteral("^Usage Tip #9$"), QStringLiteral("Return"), 15000))
        << "the tip on reordering frames did not come\n"
        << ProgramOutputs();
    ASSERT_TRUE(WaitUntil([&] { return FindWindows(QStringLiteral("^Usage Tip")).isEmpty(); }, 10000));
    ASSERT_TRUE(save()) << "Ctrl+S did not save the show";
    const QStringList moved = SavedFrameNames(file);
    const qsizetype row = moved.indexOf(opened.at(1)) - 1;
    ASSERT_GT(row, 0) << "Alt+Down did not move the second frame: " << moved.join(u' ').toStdString();
    QStringList expected = opened;
    expected.move(1, 1 + row);
    ASSERT_EQ(moved, expected) << "Alt+Down moved another frame";

    ASSERT_TRUE(Key(QStringLiteral("alt+Up"), window));
    ASSERT_TRUE(save()) << "Ctrl+S did not save the show";
    EXPECT_EQ(SavedFrameNames(file).join(u' ').toStdString(), opened.join(u' ').toStdString())
        << "Alt+Up did not bring the second frame back";
    EXPECT_TRUE(FEditor->Running()) << ProgramOutputs();
}

// The Home menu's steps from its first item down to "Add from Camera or Scanner..." (the second item of
// the "Add Photos" drop-down), with the first frame current.
constexpr int AddFromCameraItem = 10;

// A presentation opened (Ctrl+O) is cancelled while LibreOffice converts it: Cancel in its progress
// window, Yes to the question. No error box follows and the project stays open. Then a camera import
// from a card's DCIM folder of one picture ("Other folder or device...", chosen the last time): the
// picture lands in the project.
TEST_F(EditorJourney, ACameraImportAfterACancelledProgressBringsThePicture)
{
    const QString dcim = Path(QStringLiteral("card/DCIM"));
    QDir().mkpath(dcim + QStringLiteral("/100CANON"));
    QImage picture(640, 480, QImage::Format_RGB32);
    picture.fill(PhotoColour(3));
    ASSERT_TRUE(picture.save(dcim + QStringLiteral("/100CANON/IMG_0001.JPG"), "JPEG", 90));
    WriteSetting(QStringLiteral("CameraSource"), QStringLiteral("Other folder or device..."));
    WriteSetting(QStringLiteral("LastCustomCameraFolder"), dcim);
    const QString talk = Path(QStringLiteral("talk.pptx"));
    {
        QFile presentation(talk);
        ASSERT_TRUE(presentation.open(QIODevice::WriteOnly));
        ASSERT_EQ(presentation.write(test::ThreeSlidePresentation()), test::ThreeSlidePresentation().size());
    }
    TJourneyProject project;
    project.Frames = CaptionedFrames(Path(QStringLiteral("show")), 2, 5);
    project.Captions = false;
    const QString file = Path(QStringLiteral("show/Card.vtl"));
    ASSERT_TRUE(WriteEditorProject(file, project));
    const QString title = MainWindowTitle(QStringLiteral("Card"));
    const QString window = StartEditor({file}, title);
    ASSERT_FALSE(window.isEmpty()) << "the main window did not come\n" << ProgramOutputs();
    ASSERT_FALSE(WaitForSettledWindow(window).isNull()) << "the main window kept changing";

    // Open Project on the presentation; Cancel (the progress window's default button) while it converts.
    ASSERT_TRUE(Key(QStringLiteral("ctrl+o"), window));
    ASSERT_FALSE(WaitForWindow(QStringLiteral("^Select a Project$"), 15000).isEmpty()) << "no file chooser\n"
                                                                                       << ProgramOutputs();
    ASSERT_TRUE(TypeText(talk));
    ASSERT_TRUE(Key(QStringLiteral("Return")));
    const QString progress = QStringLiteral("^Importing Presentation$");
    ASSERT_FALSE(WaitForWindow(progress, 30000).isEmpty())
        << "no progress window: " << KeepGrab(GrabScreen(), QStringLiteral("no-progress")).toStdString();
    KeepGrab(GrabScreen(), QStringLiteral("converting"));
    ASSERT_TRUE(AnswerWindow(progress, QStringLiteral("Return"), 5000));
    const QString box = QStringLiteral("^DVD Vantelo$");
    ASSERT_TRUE(AnswerWindow(box, QStringLiteral("alt+y"), 15000))
        << "no question on the Cancel: "
        << KeepGrab(GrabScreen(), QStringLiteral("no-question")).toStdString();
    ASSERT_TRUE(WaitUntil([&] { return FindWindows(progress).isEmpty(); }, 30000))
        << "the conversion went on";
    const QImage cancelled = WaitForSettledWindow(window);
    ASSERT_FALSE(cancelled.isNull());
    KeepGrab(cancelled, QStringLiteral("cancelled"));
    EXPECT_TRUE(FindWindows(box).isEmpty()) << "the user's own Cancel was told as an error";
    if (!FindWindows(box).isEmpty()) {
        ASSERT_TRUE(AnswerWindow(box, QStringLiteral("Return"), 5000));
    }
    ASSERT_FALSE(FindWindows(title).isEmpty()) << "the project did not stay open";

    // Add from Camera or Scanner: "Other folder or device..." is chosen; its OK (the last button but
    // one, reached backwards from the device list) asks for the folder, which starts on the card.
    ASSERT_TRUE(ChooseMenuItem(window, QStringLiteral("alt+h"), AddFromCameraItem));
    const QString wizard = WaitForWindow(QStringLiteral("^Add from Camera or Scanner$"), 15000);
    ASSERT_FALSE(wizard.isEmpty()) << "the camera wizard did not open: "
                                   << KeepGrab(GrabScreen(), QStringLiteral("no-wizard")).toStdString();
    ASSERT_FALSE(WaitForStillScreen(WindowGeometry(wizard), 500, 10000).isNull());
    ASSERT_TRUE(Key(QStringLiteral("shift+Tab"), wizard));
    ASSERT_TRUE(Key(QStringLiteral("shift+Tab")));
    ASSERT_TRUE(Key(QStringLiteral("space")));
    ASSERT_FALSE(
        WaitForWindow(QStringLiteral("^Select the Location to Retrieve Images From$"), 15000).isEmpty())
        << "no folder chooser: " << KeepGrab(GrabScreen(), QStringLiteral("no-folder-chooser")).toStdString();
    ASSERT_TRUE(TypeText(dcim));
    ASSERT_TRUE(Key(QStringLiteral("Return")));
    // "1 photo was retrieved from your device."
    ASSERT_FALSE(WaitForWindow(box, 60000).isEmpty())
        << "the import told nothing: " << KeepGrab(GrabScreen(), QStringLiteral("no-box")).toStdString();
    KeepGrab(GrabScreen(), QStringLiteral("imported"));
    ASSERT_TRUE(AnswerWindow(box, QStringLiteral("Return"), 5000));
    ASSERT_TRUE(WaitUntil(
        [&] { return FindWindows(QStringLiteral("^Add from Camera or Scanner$")).isEmpty(); }, 15000))
        << "the wizard stayed open";

    // The project saved holds the picture as its third frame's file.
    ASSERT_FALSE(WaitForSettledWindow(window).isNull());
    ASSERT_TRUE(Key(QStringLiteral("ctrl+s"), window));
    ASSERT_TRUE(WaitUntil([&] { return FileLines(file).contains(QStringLiteral("Count=3")); }, 15000))
        << "the picture did not land in the project: " << FileLines(file).join(u'\n').toStdString();
    QString added;
    for (const QString &line : FileLines(file)) {
        if (line.startsWith(QStringLiteral("Image_")) && line.endsWith(QStringLiteral("/IMG_0001.JPG")))
            added = line.mid(line.indexOf(u'=') + 1);
    }
    ASSERT_FALSE(added.isEmpty()) << FileLines(file).join(u'\n').toStdString();
    EXPECT_EQ(QImage(added).size(), QSize(640, 480)) << added.toStdString();
    EXPECT_TRUE(FEditor->Running()) << ProgramOutputs();
}

// The frame grid of the main window: the window's left part, below its menu.
QRect GridArea(const QRect &window)
{
    return QRect(window.left(), window.top() + 40, window.width() / 2 - window.width() / 10,
                 window.height() - 80);
}

// Pixels of the grid's cells drawn in the modern look: the current cell's blue frame and the light
// blue of selected cells.
int ModernCellPixels(const QImage &grab, const QRect &grid)
{
    return CountColour(grab, grid, QColor(72, 132, 204), 6) +
           CountColour(grab, grid, QColor(193, 220, 252), 6);
}

// Pixels of the grid's cells drawn as buttons: the dark bottom and right edges of their frames.
int ButtonCellPixels(const QImage &grab, const QRect &grid)
{
    return CountColour(grab, grid, QColor(153, 153, 153), 3);
}

// The stored skin draws the frame grid: a first start shows its cells in the modern look and keeps
// that skin in the settings; with the skin set to none in the settings file, the next start shows the
// cells as buttons.
TEST_F(EditorJourney, TheStoredSkinDrawsTheFrameGrid)
{
    TJourneyProject project;
    project.Frames = CaptionedFrames(Path(QStringLiteral("show")), 3, 3);
    const QString file = Path(QStringLiteral("show/Skins.vtl"));
    ASSERT_TRUE(WriteEditorProject(file, project));

    QString window = StartEditor({file}, MainWindowTitle(QStringLiteral("Skins")));
    ASSERT_FALSE(window.isEmpty()) << "the main window did not come\n" << ProgramOutputs();
    QImage shown = WaitForSettledWindow(window);
    ASSERT_FALSE(shown.isNull()) << "the main window kept changing";
    QRect grid = GridArea(WindowGeometry(window));
    KeepGrab(shown, QStringLiteral("modern"));
    const int modern = ModernCellPixels(shown, grid);
    const int modernButtons = ButtonCellPixels(shown, grid);
    EXPECT_GT(modern, 200) << "the grid's cells are not drawn in the modern look";
    ASSERT_TRUE(Key(QStringLiteral("ctrl+s"), window));
    ASSERT_TRUE(Key(QStringLiteral("alt+F4"), window));
    ASSERT_TRUE(FEditor->WaitForExit(20000)) << "the editor did not close after its project was saved";
    {
        TMemIniFile settings(RegistryFile());
        EXPECT_EQ(settings.ReadString(VanteloSettingsKey, QStringLiteral("UISkin"), QString()),
                  QStringLiteral("3"));
        settings.WriteString(VanteloSettingsKey, QStringLiteral("UISkin"), QStringLiteral("0"));
        settings.UpdateFile();
    }

    window = StartEditor({file}, MainWindowTitle(QStringLiteral("Skins")));
    ASSERT_FALSE(window.isEmpty()) << "the main window did not come again\n" << ProgramOutputs();
    shown = WaitForSettledWindow(window);
    ASSERT_FALSE(shown.isNull()) << "the main window kept changing";
    grid = GridArea(WindowGeometry(window));
    KeepGrab(shown, QStringLiteral("buttons"));
    EXPECT_LT(ModernCellPixels(shown, grid), modern / 10) << "the modern look stayed";
    EXPECT_GT(ButtonCellPixels(shown, grid), modernButtons + 300)
        << "the grid's cells are not drawn as buttons";
    EXPECT_TRUE(FEditor->Running()) << ProgramOutputs();
}

// The steps of the settings refresh that the slideshow log of a debugging start holds.
QStringList SettingsRefreshSteps(const QString &log)
{
    QStringList steps;
    for (const QString &line : FileLines(log))
        if (test::IsSettingsRefreshLine(line))
            steps << line.mid(line.indexOf(u'['));
    return steps;
}

// A start for debugging ("/DEBUG") writes the slideshow log: opening a project there refreshes the
// settings panel, and the log names each step of the refresh in its order.
TEST_F(EditorJourney, ADebuggingStartLogsEachStepOfTheSettingsRefresh)
{
    TJourneyProject project;
    project.Frames = CaptionedFrames(Path(QStringLiteral("show")), 2, 3);
    const QString file = Path(QStringLiteral("show/Steps.vtl"));
    ASSERT_TRUE(WriteEditorProject(file, project));
    const QString log = Home() + QStringLiteral("/data/vantelo/Logs/SlideshowLog.txt");

    const QString welcome =
        StartEditor({QStringLiteral("/DEBUG")}, QStringLiteral("^Welcome to DVD Vantelo$"));
    ASSERT_FALSE(welcome.isEmpty()) << "the welcome window did not come\n" << ProgramOutputs();
    ASSERT_TRUE(Key(QStringLiteral("Escape"), welcome));
    const QString window = WaitForWindow(QStringLiteral("^DVD Vantelo$"), 15000);
    ASSERT_FALSE(window.isEmpty()) << "the main window did not come\n" << ProgramOutputs();
    ASSERT_TRUE(Key(QStringLiteral("ctrl+o"), window));
    ASSERT_FALSE(WaitForWindow(QStringLiteral("^Select a Project$"), 15000).isEmpty()) << "no file chooser\n"
                                                                                       << ProgramOutputs();
    ASSERT_TRUE(TypeText(file));
    ASSERT_TRUE(Key(QStringLiteral("Return")));
    ASSERT_FALSE(WaitForWindow(MainWindowTitle(QStringLiteral("Steps")), ProgramWindowMs).isEmpty())
        << "the project did not open: " << KeepGrab(GrabScreen(), QStringLiteral("not-open")).toStdString();
    KeepGrab(GrabScreen(), QStringLiteral("opened"));

    const QStringList expected = test::SettingsRefreshLogSteps(QStringLiteral("Text for Each Image"));
    // The last refresh of the log is the opened project's.
    const auto lastRefresh = [&] {
        const QStringList steps = SettingsRefreshSteps(log);
        const qsizetype start = steps.lastIndexOf(expected.constFirst());
        return start < 0 ? QStringList() : steps.mid(start);
    };
    EXPECT_TRUE(WaitUntil([&] { return lastRefresh() == expected; }, 15000))
        << "the log's last refresh:\n"
        << lastRefresh().join(u'\n').toStdString();
    EXPECT_TRUE(FEditor->Running()) << ProgramOutputs();
}

// View > Columns: a click right of a column's caption shows the width box on its row; Return and Escape
// in that box end only the edit of the width, and the dialog stays open until its own OK.
TEST_F(EditorJourney, ColumnWidthBoxKeysEndOnlyTheWidthEdit)
{
    TJourneyProject project;
    const QString folder = Path(QStringLiteral("show"));
    project.Frames = {{WritePhoto(folder, 0, QSize(640, 480)), QString(), 5, -2}};
    project.Captions = false;
    const QString file = Path(QStringLiteral("show/Columns.vtl"));
    ASSERT_TRUE(WriteEditorProject(file, project));
    const QString window = StartEditor({file}, MainWindowTitle(QStringLiteral("Columns")));
    ASSERT_FALSE(window.isEmpty()) << "the main window did not come\n" << ProgramOutputs();
    ASSERT_FALSE(WaitForSettledWindow(window).isNull()) << "the main window kept changing";

    // "Columns" is there for the "Full Details" view: two steps up reach that view while "Columns" is
    // disabled, and "Columns" once it is shown.
    ASSERT_TRUE(ChooseMenuItem(window, QStringLiteral("alt+v"), ViewColumnsItem));
    ASSERT_FALSE(WaitForSettledWindow(window).isNull());
    ASSERT_TRUE(ChooseMenuItem(window, QStringLiteral("alt+v"), ViewColumnsItem));
    const QString title = QStringLiteral("^Select Columns$");
    const QString dialog = WaitForWindow(title, 15000);
    ASSERT_FALSE(dialog.isEmpty()) << "Select Columns did not open: "
                                   << KeepGrab(GrabScreen(), QStringLiteral("no-columns")).toStdString();
    const QRect dialogArea = WindowGeometry(dialog);
    const QImage shown = WaitForStillScreen(dialogArea, 500, 10000);
    ASSERT_FALSE(shown.isNull());
    KeepGrab(shown, QStringLiteral("columns"));
    // The list is the white area of the dialog (above its buttons); its first row holds the first
    // column and its width.
    const QRect list = ColourBounds(shown, dialogArea.adjusted(2, 30, -2, -90), Qt::white, 10);
    ASSERT_GT(list.width(), 200) << "no list in the dialog";
    const QPoint caption(list.left() + 60, list.top() + 10);
    const QPoint width(list.left() + 210, list.top() + 10);
    // Where the width box stands over the first row.
    const QRect boxArea(list.left() + 214, list.top() + 2, 50, 16);
    // The row is chosen first, so that only the box changes the look below.
    ASSERT_TRUE(Click(caption));

    for (const QString &key : {QStringLiteral("Return"), QStringLiteral("Escape")}) {
        SCOPED_TRACE(key.toStdString());
        const QImage before = WaitForStillScreen(dialogArea, 300, 10000);
        ASSERT_FALSE(before.isNull());
        ASSERT_TRUE(Click(width));
        const QImage editing =
            WaitForGrab([&](const QImage &grab) { return ChangedShare(before, grab, boxArea) > 0.3; }, 10000);
        ASSERT_FALSE(editing.isNull())
            << "no width box came: " << KeepGrab(GrabScreen(), QStringLiteral("no-box")).toStdString();
        KeepGrab(WaitForStillScreen(dialogArea, 300, 10000), QStringLiteral("width-box"));
        ASSERT_TRUE(Key(QStringLiteral("ctrl+a")));
        ASSERT_TRUE(TypeText(key == QStringLiteral("Return") ? QStringLiteral("99") : QStringLiteral("55")));
        ASSERT_TRUE(Key(key));
        // The box goes (the row shows at most a changed width there); the dialog stays.
        const QImage after = WaitForGrab(
            [&](const QImage &grab) {
                return ChangedShare(before, grab, boxArea) < 0.2 || FindWindows(title).isEmpty();
            },
            10000);
        ASSERT_FALSE(after.isNull()) << "the width box stayed: "
                                     << KeepGrab(GrabScreen(), QStringLiteral("box-stayed")).toStdString();
        ASSERT_FALSE(FindWindows(title).isEmpty())
            << key.toStdString() << " in the width box closed the dialog";
        KeepGrab(WaitForStillScreen(dialogArea, 300, 10000), QStringLiteral("width-") + key);
    }
    // Escape in the dialog itself ends it.
    ASSERT_TRUE(Key(QStringLiteral("Escape"), dialog));
    EXPECT_TRUE(WaitUntil([&] { return FindWindows(title).isEmpty(); }, 10000));
    EXPECT_TRUE(FEditor->Running()) << ProgramOutputs();
}

// The welcome window's "Open" menu of a first start: "Browse for a Slideshow Project..." with its folder
// picture.
TEST_F(EditorJourney, WelcomeOpenMenuShowsTheBrowsePicture)
{
    const QString welcome = StartEditor({}, QStringLiteral("^Welcome to DVD Vantelo$"));
    ASSERT_FALSE(welcome.isEmpty()) << "no welcome window\n" << ProgramOutputs();
    const QRect area = WindowGeometry(welcome).adjusted(-40, -40, 300, 300);
    const QImage before = WaitForStillScreen(area, 500, 15000);
    ASSERT_FALSE(before.isNull());
    // "Open" is the second picture button: Tab from "New", Space.
    ASSERT_TRUE(Key(QStringLiteral("Tab"), welcome));
    ASSERT_TRUE(Key(QStringLiteral("space")));
    ASSERT_FALSE(
        WaitForGrab([&](const QImage &grab) { return ChangedShare(before, grab, area) > 0.003; }, 10000)
            .isNull())
        << "no menu: " << KeepGrab(GrabScreen(), QStringLiteral("no-menu")).toStdString();
    const QImage open = WaitForStillScreen(area, 300, 10000);
    ASSERT_FALSE(open.isNull());
    KeepGrab(open, QStringLiteral("open-menu"));
    // The menu is where the screen changed apart from the focus frame of the button: the largest
    // block of changed pixels, found row by row.
    QRect menu;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        int changed = 0;
        int left = area.right();
        int right = area.left();
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb a = before.pixel(x, y);
            const QRgb b = open.pixel(x, y);
            if (std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
                    std::abs(qBlue(a) - qBlue(b)) >
                60) {
                ++changed;
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
        if (changed > 150)
            menu = menu.united(QRect(left, y, right - left + 1, 1));
    }
    ASSERT_GT(menu.height(), 20) << "no menu found: " << KeepGrab(open, QStringLiteral("menu")).toStdString();
    // The folder picture: coloured pixels in the menu's left part, where the captions do not reach.
    const QRect pictures(menu.left(), menu.top(), 26, menu.height());
    int coloured = 0;
    for (int y = pictures.top(); y <= pictures.bottom(); ++y)
        for (int x = pictures.left(); x <= pictures.right(); ++x)
            coloured += open.pixelColor(x, y).hsvSaturation() > 90 ? 1 : 0;
    EXPECT_GT(coloured, 15) << "the browse item has no picture: "
                            << KeepGrab(open.copy(menu), QStringLiteral("menu")).toStdString();
    ASSERT_TRUE(Key(QStringLiteral("Escape")));
}

// The window made narrower by the window manager narrows the frame grid to fewer columns and keeps the
// preview side: the frame chosen with End stays in view.
TEST_F(EditorJourney, ANarrowedWindowKeepsTheCurrentFrameInTheGrid)
{
    // More rows than the window shows, before and after.
    constexpr int Photos = 30;
    TJourneyProject project;
    project.Frames = CaptionedFrames(Path(QStringLiteral("show")), Photos, 3);
    project.Captions = false;
    // The last frame in a colour of its own.
    const QColor lastColour(240, 150, 200);
    QImage last(800, 600, QImage::Format_RGB32);
    last.fill(lastColour);
    ASSERT_TRUE(last.save(project.Frames.last().File, "JPG", 95));
    const QString file = Path(QStringLiteral("show/Narrow.vtl"));
    ASSERT_TRUE(WriteEditorProject(file, project));
    const QString window = StartEditor({file}, MainWindowTitle(QStringLiteral("Narrow")));
    ASSERT_FALSE(window.isEmpty()) << "the main window did not come\n" << ProgramOutputs();
    const QImage settled = WaitForSettledWindow(window);
    ASSERT_FALSE(settled.isNull()) << "the main window kept changing";
    const QRect geometry = WindowGeometry(window);
    const QPoint first = FindPatch(settled, GridSideOf(geometry), PhotoColour(0));
    ASSERT_FALSE(first.isNull()) << "no thumbnail of the first frame: "
                                 << KeepGrab(settled, QStringLiteral("no-thumbnail")).toStdString();
    ASSERT_TRUE(Click(first));
    ASSERT_TRUE(Key(QStringLiteral("End"), window));
    // The preview shows the last frame.
    ASSERT_FALSE(
        WaitForGrab([&](const QImage &grab) { return CountColour(grab, geometry, lastColour, 30) > 20000; },
                    15000)
            .isNull())
        << "End did not choose the last frame: "
        << KeepGrab(GrabScreen(), QStringLiteral("end")).toStdString();
    const QImage atEnd = WaitForSettledWindow(window);
    ASSERT_FALSE(atEnd.isNull()) << "the window kept changing";
    KeepGrab(atEnd, QStringLiteral("end"));

    // The preview's picture of the last frame, at the right (the preview side takes a quarter of the
    // window; the grid's last column stands left of that).
    const QRect preview = ColourBounds(atEnd,
                                       QRect(geometry.right() - geometry.width() * 28 / 100, geometry.top(),
                                             geometry.width() * 28 / 100, geometry.height()),
                                       lastColour, 30);
    ASSERT_GT(preview.width(), 100) << "no preview of the last frame";
    const int shown = CountColour(atEnd, geometry, lastColour, 30);

    // Narrowed to less than half its width: the preview side keeps its width, the grid gives up columns.
    ASSERT_EQ(RunTool(QStringLiteral("xdotool"),
                      {QStringLiteral("windowsize"), window, QString::number(geometry.width() * 45 / 100),
                       QString::number(geometry.height())}),
              0);
    ASSERT_TRUE(WaitUntil([&] { return WindowGeometry(window).width() < geometry.width() * 6 / 10; }, 10000))
        << "the window did not become narrower";
    const QImage narrowed = WaitForSettledWindow(window);
    ASSERT_FALSE(narrowed.isNull()) << "the narrowed window kept changing";
    const QString kept = KeepGrab(narrowed, QStringLiteral("narrowed"));
    // The preview still shows the last frame as large as before, and the grid beside it the last frame's
    // thumbnail.
    const QRect now = WindowGeometry(window);
    EXPECT_GT(CountColour(narrowed, now, lastColour, 30), shown * 9 / 10)
        << "the preview side was narrowed: " << kept.toStdString();
    EXPECT_FALSE(FindPatch(narrowed,
                           QRect(now.left(), now.top(), now.width() - preview.width() - 30, now.height()),
                           lastColour)
                     .isNull())
        << "the last frame went out of view: " << kept.toStdString();
    EXPECT_TRUE(FEditor->Running()) << ProgramOutputs();
}

} // namespace
} // namespace vtl::journey
