// The player as its users run it: VanteloViewer started on a saved project or a PC slideshow folder,
// on a display of its own, watched from its first frame to its last through screen grabs.
#include "JourneyProjects.h"
#include "JourneySupport.h"
#include "JourneyWizard.h"
#include "MediaTestSupport.h"
#include "pages/PageFile.h"
#include "pages/PageSurface.h"
#include "platform/IniFiles.h"
#include "render/VtlLabel.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QList>
#include <QRegularExpression>
#include <algorithm>
#include <iostream>

namespace vtl::journey {
namespace {

// Where the player shows things on the 1600x1000 screen: a 4:3 photo fills the height, centred.
const QRect PictureArea(133, 0, 1334, 1000);
constexpr int ScreenArea = 1600 * 1000;
// The middle of the picture, which tells the photos apart (clear of captions, logo and buttons).
const QRect MiddleArea(560, 300, 480, 360);
// The bottom of the screen, where the captions stand (bottom centre).
const QRect CaptionArea(150, 700, 1300, 300);
// The top middle of the screen, where the player's note on how to step through a show that waits for
// the user stands (white letters on a dark field), clear of the step buttons at the right.
const QRect StepNoteArea(300, 0, 1000, 70);
// White pixels that make the note's letters.
constexpr int StepNotePixels = 100;
// Caption pixels that make a caption: a 40-point line of a few letters has thousands.
constexpr int CaptionPixels = 150;
// The colour of the title page among the photos' colours.
constexpr int TitlePagePhoto = 5;
// Logo pixels that make the logo: its picture is 160 x 100, drawn at its size or larger.
constexpr int LogoPixels = 160 * 100;

// The player's window, and its boxes (the question it asks at the end of a show that the user may
// replay): the player's title is their caption, nothing after it.
const QString PlayerTitle = QStringLiteral("^VTL Viewer");
const QString PlayerBoxTitle = QStringLiteral("^VTL Viewer$");
// More of the screen than this in pure white: the authoring program's layout (its frame grid) shows.
constexpr int LayoutPixels = ScreenArea / 20;

// One grab of a running show.
struct TShowSample
{
    double At = 0;
    int Photo = -1;
    int Caption = 0;
    int Logo = 0;
    QRect LogoBounds;
    // Where the photo shows on the screen.
    QRect PhotoBounds;
    int White = 0;
    // The player's window covers the screen.
    bool FullScreen = false;
    // The player's window was gone when asked after the grab (the player had ended).
    bool Gone = false;
};

// A file's text (empty when it cannot be read).
QString ReadFileText(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

class PlayerJourney : public WizardJourney
{
protected:
    // The player's window, once seen.
    QString FPlayerWindow;

    // Photos 0 to count-1 in folder, as frames of seconds each with the captions "Frame 1", ...; the
    // frames named in panZoom move (a pan, a zoom in and a zoom out in turn).
    static QList<TJourneyFrame> Frames(const QString &folder, int count, int seconds,
                                       const QList<int> &panZoom = {})
    {
        return CaptionedFrames(folder, count, seconds, panZoom);
    }

    // Starts the player on a saved show of three photos of seconds each that plays by itself and loops,
    // and waits for its first frame and its window.
    void StartPlayingShow(int seconds, TJourneyProcess *&player, QString &window)
    {
        TJourneyProject project;
        project.Frames = Frames(Path(QStringLiteral("show")), 3, seconds);
        project.Viewer = {{QStringLiteral("SlideshowManualAdvanced"), QStringLiteral("False")},
                          {QStringLiteral("SlideshowLooping"), QStringLiteral("2")}};
        const QString file = Path(QStringLiteral("show/Trip.vtl"));
        ASSERT_TRUE(WriteProject(file, project));
        player = &StartProgram(TJourneyProgram::VanteloViewer, {file});
        ASSERT_TRUE(player->Started()) << ProgramOutputs();
        ASSERT_TRUE(Shows(0)) << "the first frame never showed";
        window = WaitForWindow(PlayerTitle, 10000);
        ASSERT_FALSE(window.isEmpty());
    }
    // Waits for the photo (of three) in the middle of the screen.
    bool Shows(int photo)
    {
        return !WaitForGrab([&](const QImage &grab) { return ShownPhoto(grab, MiddleArea, 3) == photo; },
                            ProgramWindowMs)
                    .isNull();
    }

    TShowSample Sample(const QImage &grab, int photos)
    {
        TShowSample sample;
        sample.At = Elapsed();
        sample.Photo = ShownPhoto(grab, MiddleArea, photos);
        sample.Caption = CountColour(grab, CaptionArea, CaptionColour, 60);
        sample.LogoBounds = ColourBounds(grab, QRect(QPoint(0, 0), ScreenSize), LogoColour, 30);
        sample.Logo = CountColour(grab, QRect(QPoint(0, 0), ScreenSize), LogoColour, 30);
        sample.White = CountColour(grab, QRect(QPoint(0, 0), ScreenSize), Qt::white, 5);
        if (FPlayerWindow.isEmpty()) {
            const QStringList windows = FindWindows(PlayerTitle);
            FPlayerWindow = windows.isEmpty() ? QString() : windows.constFirst().trimmed();
        }
        const QRect window = FPlayerWindow.isEmpty() ? QRect() : WindowGeometry(FPlayerWindow);
        sample.FullScreen = window == QRect(QPoint(0, 0), ScreenSize);
        sample.Gone = !FPlayerWindow.isEmpty() && window.isEmpty();
        if (sample.Photo >= 0)
            sample.PhotoBounds =
                ColourBounds(grab, QRect(QPoint(0, 0), ScreenSize), PhotoColour(sample.Photo), 45);
        return sample;
    }

    // Grabs the running show until done says so (given the samples so far) or ms have passed; keeps
    // the first grab of every new look (photo, caption, logo). The samples in order.
    QList<TShowSample> WatchShow(int photos, int ms,
                                 const std::function<bool(const QList<TShowSample> &, const QImage &)> &done)
    {
        QList<TShowSample> samples;
        QString lastLook = QStringLiteral("none");
        (void)WaitUntil(
            [&] {
                const QImage grab = GrabScreen();
                if (grab.isNull())
                    return false;
                samples << Sample(grab, photos);
                const TShowSample &sample = samples.constLast();
                const QString look =
                    (sample.Photo < 0 ? QStringLiteral("no-photo")
                                      : QStringLiteral("photo%1").arg(sample.Photo)) +
                    (sample.Caption >= CaptionPixels ? QStringLiteral("-caption") : QString()) +
                    (sample.Logo > 0 ? QStringLiteral("-logo") : QString());
                if (look != lastLook) {
                    lastLook = look;
                    KeepGrab(grab, look);
                }
                return done(samples, grab);
            },
            ms, 20);
        return samples;
    }

    // Starts the player on a show of 25 one-second frames that waits for the user's steps: the frames
    // named in coloured show their photo (frame index to photo number), the others one photo they share.
    // Returns once the first frame shows, with the player and its window.
    void StartStepsShow(const QMap<int, int> &coloured, TJourneyProcess *&player, QString &window)
    {
        const QString folder = Path(QStringLiteral("show"));
        const QString filler = WritePhoto(Path(QStringLiteral("filler")), SharedPhoto, QSize(800, 600));
        TJourneyProject project;
        for (int n = 0; n < 25; ++n) {
            TJourneyFrame frame;
            if (coloured.contains(n)) {
                frame.File = WritePhoto(folder, coloured.value(n), QSize(800, 600));
            } else {
                frame.File = folder + QStringLiteral("/Fill%1.jpg").arg(n, 2, 10, QLatin1Char('0'));
                ASSERT_TRUE(QFile::copy(filler, frame.File));
            }
            frame.Caption = QStringLiteral("Frame %1").arg(n + 1);
            frame.DisplaySeconds = 1;
            project.Frames << frame;
        }
        const QString file = folder + QStringLiteral("/Steps.vtl");
        ASSERT_TRUE(WriteProject(file, project));
        player = &StartProgram(TJourneyProgram::VanteloViewer, {file});
        ASSERT_TRUE(player->Started()) << ProgramOutputs();
        ASSERT_TRUE(ShowsStep(coloured.value(0))) << "the first frame never showed";
        window = WaitForWindow(PlayerTitle, 10000);
        ASSERT_FALSE(window.isEmpty());
    }
    // Waits until photo shows in a show of StartStepsShow.
    bool ShowsStep(int photo)
    {
        return !WaitForGrab(
                    [&](const QImage &grab) {
                        return ShownPhoto(grab, MiddleArea, SharedPhoto + 1) == photo;
                    },
                    ProgramWindowMs)
                    .isNull();
    }
    // The photo of the frames without a colour of their own in StartStepsShow.
    static constexpr int SharedPhoto = 5;

    // A show of photos 0 to 2 of a second each, the one project of the screen saver's list.
    void WriteSaverShow()
    {
        TJourneyProject project;
        project.Frames = Frames(Path(QStringLiteral("show")), 3, 1);
        const QString file = Path(QStringLiteral("show/Trip.vtl"));
        ASSERT_TRUE(WriteProject(file, project));
        const QString listFolder = Home() + QStringLiteral("/config/vantelo/viewer");
        ASSERT_TRUE(QDir().mkpath(listFolder));
        QFile list(listFolder + QStringLiteral("/ScreensaverProjects.qdl"));
        ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        list.write((file + u'\n').toUtf8());
        list.close();
    }

    // The centres of the step buttons at the top right of the player's window (offsets from its right
    // edge): 24-pixel pictures, 5 pixels from the top and the right, close, next and previous from the
    // right without chapter buttons.
    static constexpr QPoint CloseButton{-1 - 5 - 12, 5 + 12};
    static constexpr QPoint NextButton{-1 - 5 - 24 - 12, 5 + 12};
    static constexpr QPoint PreviousButton{-1 - 5 - 48 - 12, 5 + 12};

    // A left click at a screen position with Shift held, as a user makes it.
    bool ShiftClick(QPoint at)
    {
        if (!MouseMove(at))
            return false;
        const QString xdotool = QStringLiteral("xdotool");
        const bool clicked = RunTool(xdotool, {QStringLiteral("keydown"), QStringLiteral("shift")}) == 0 &&
                             RunTool(xdotool, {QStringLiteral("click"), QStringLiteral("1")}) == 0;
        const bool released = RunTool(xdotool, {QStringLiteral("keyup"), QStringLiteral("shift")}) == 0;
        return clicked && released;
    }

    // The photos in the order they were first seen.
    static QList<int> Order(const QList<TShowSample> &samples)
    {
        QList<int> order;
        for (const TShowSample &sample : samples)
            if (sample.Photo >= 0 && (order.isEmpty() || order.constLast() != sample.Photo))
                order << sample.Photo;
        return order;
    }

    // Whether the show reached its end: the player ended, or it asks whether to replay (question gets
    // that box).
    bool ReachedTheEnd(TJourneyProcess &player, QString &question)
    {
        if (!player.Running())
            return true;
        const QStringList boxes = PlayerBoxes();
        question = boxes.isEmpty() ? QString() : boxes.constFirst();
        return !question.isEmpty();
    }

    // The player's boxes: windows of its title that do not cover the screen (its own window, full
    // screen, has the same title while no show is loaded).
    QStringList PlayerBoxes()
    {
        QStringList boxes;
        for (const QString &window : FindWindows(PlayerBoxTitle))
            if (WindowGeometry(window.trimmed()) != QRect(QPoint(0, 0), ScreenSize))
                boxes << window.trimmed();
        return boxes;
    }

    // The burn wizard opened on project with "PC Format" chosen, up to the destination page.
    void OpenWizardOnThePCDestination(const QString &project, TJourneyProcess *&vantelo, QString &wizard)
    {
        OpenWizardOnTheDestination(project, QStringLiteral("PC F"), vantelo, wizard);
    }

    // Makes a PC slideshow of a saved project into folder with the authoring program's burn wizard, as
    // a user does: "PC Format", Next, Next, "Save slideshow to Folder" with the folder typed in, Finish,
    // and Close once it is generated, which ends the program.
    void MakePCSlideshow(const QString &project, const QString &folder)
    {
        TJourneyProcess *vantelo = nullptr;
        QString wizard;
        ASSERT_NO_FATAL_FAILURE(OpenWizardOnThePCDestination(project, vantelo, wizard));
        ASSERT_NO_FATAL_FAILURE(SaveFromTheDestination(*vantelo, wizard, folder));
        ASSERT_FALSE(QDir(folder).entryList({QStringLiteral("*.vantelo")}, QDir::Files).isEmpty())
            << "no slideshow project in " << folder.toStdString() << ": "
            << QDir(folder).entryList().join(u' ').toStdString();
    }

    // On every picture shown full screen the logo shows whole (at least its own size), and inside the
    // picture (not over the black bars beside a photo of another shape than the screen).
    static void ExpectLogos(const QList<TShowSample> &samples)
    {
        QStringList missing;
        QStringList outside;
        for (const TShowSample &sample : Shown(samples)) {
            const QString at =
                QStringLiteral("picture %1 at %2 s").arg(sample.Photo).arg(sample.At, 0, 'f', 1);
            if (sample.Logo < LogoPixels)
                missing << at;
            else if (!sample.PhotoBounds.adjusted(-2, -2, 2, 2).contains(sample.LogoBounds))
                outside << at + QStringLiteral(": logo ") + RectText(sample.LogoBounds) +
                               QStringLiteral(", picture ") + RectText(sample.PhotoBounds);
        }
        EXPECT_TRUE(missing.isEmpty())
            << "no logo on " << missing.join(QStringLiteral(", ")).toStdString() << "\n"
            << Text(samples);
        EXPECT_TRUE(outside.isEmpty())
            << "the logo stands outside the picture on " << outside.join(QStringLiteral("; ")).toStdString();
    }

    // Every picture shown full screen has its caption.
    static void ExpectCaptions(const QList<TShowSample> &samples)
    {
        QStringList missing;
        for (const TShowSample &sample : Shown(samples))
            if (sample.Caption < CaptionPixels)
                missing << QStringLiteral("picture %1 at %2 s").arg(sample.Photo).arg(sample.At, 0, 'f', 1);
        EXPECT_TRUE(missing.isEmpty())
            << "no caption on " << missing.join(QStringLiteral(", ")).toStdString() << "\n"
            << Text(samples);
    }

    static QString RectText(const QRect &r)
    {
        return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    }

    // Until the show ends the player stays full screen and never shows the authoring program's layout
    // (its frame grid and frame fields).
    static void ExpectFullScreenToTheEnd(const QList<TShowSample> &samples)
    {
        // The player that ends gives up full screen as it closes: on a busy machine a grab falls between.
        const auto endsNext = [&](qsizetype i) {
            return std::all_of(samples.begin() + i + 1, samples.end(),
                               [](const TShowSample &later) { return later.Gone; });
        };
        for (qsizetype i = 0; i < samples.size(); ++i) {
            const TShowSample &sample = samples.at(i);
            if (sample.White >= LayoutPixels) {
                ADD_FAILURE() << "at " << sample.At << " s the player showed the authoring program's layout\n"
                              << Text(samples);
                return;
            }
            // A grab taken just before the player ended shows its last picture.
            if (sample.Photo >= 0 && !sample.FullScreen && !sample.Gone && !endsNext(i)) {
                ADD_FAILURE() << "at " << sample.At
                              << " s the player left full screen with the show still on\n"
                              << Text(samples);
                return;
            }
        }
    }

    // The samples that show a picture full screen.
    static QList<TShowSample> Shown(const QList<TShowSample> &samples)
    {
        QList<TShowSample> shown;
        for (const TShowSample &sample : samples)
            if (sample.Photo >= 0 && sample.FullScreen)
                shown << sample;
        return shown;
    }

    // The show's end: the player ended by itself, or it asks whether to replay and No ends it.
    void ExpectTheEnd(TJourneyProcess &player, const QString &question, const QList<TShowSample> &samples)
    {
        if (!question.isEmpty()) {
            KeepGrab(GrabScreen(), QStringLiteral("replay-question"));
            ASSERT_TRUE(Key(QStringLiteral("n"), question));
        }
        ASSERT_TRUE(player.WaitForExit(15000)) << "the player did not end at the end of the show\n"
                                               << Text(samples);
        EXPECT_EQ(player.ExitCode(), 0) << ProgramOutputs();
    }

    static std::string Text(const QList<TShowSample> &samples)
    {
        QStringList lines;
        for (const TShowSample &s : samples)
            lines << QStringLiteral("%1s photo %2 caption %3 logo %4 white %5%6")
                         .arg(s.At, 0, 'f', 1)
                         .arg(s.Photo)
                         .arg(s.Caption)
                         .arg(s.Logo)
                         .arg(s.White)
                         .arg(s.FullScreen ? QStringLiteral(" full screen")
                              : s.Gone     ? QStringLiteral(" ended")
                                           : QString());
        return lines.join(u'\n').toStdString();
    }
};

// A saved project whose viewer section asks for automatic play: the player shows every frame in turn by
// itself, each with its caption, and at the end asks whether to replay; No ends the player.
TEST_F(PlayerJourney, SavedProjectSetToPlayByItselfPlaysToTheEnd)
{
    TJourneyProject project;
    // Frames long enough to be grabbed on a machine where a grab takes seconds.
    project.Frames = Frames(Path(QStringLiteral("show")), 3, 6);
    project.Viewer = {{QStringLiteral("SlideshowManualAdvanced"), QStringLiteral("False")}};
    const QString file = Path(QStringLiteral("show/Trip.vtl"));
    ASSERT_TRUE(WriteProject(file, project));

    TJourneyProcess &player = StartProgram(TJourneyProgram::VanteloViewer, {file});
    ASSERT_TRUE(player.Started()) << ProgramOutputs();
    QString question;
    const QList<TShowSample> samples =
        WatchShow(3, ProgramWindowMs, [&](const QList<TShowSample> &, const QImage &) {
            return ReachedTheEnd(player, question);
        });
    EXPECT_EQ(Order(samples), (QList<int>{0, 1, 2})) << Text(samples);
    ExpectFullScreenToTheEnd(samples);
    ExpectCaptions(samples);
    // A project without a looping key asks at its end.
    ASSERT_FALSE(question.isEmpty()) << "no replay question at the end of the show\n" << Text(samples);
    ExpectTheEnd(player, question, samples);
}

// A file that holds no show, named to the player: each box it tells stands over the player's black
// screen, the player's window full screen and the authoring program's layout (the white of its frame
// grid and fields) nowhere; after the last box the player ends.
TEST_F(PlayerJourney, FileWithoutAShowIsToldOverTheBlackScreen)
{
    const QString file = Path(QStringLiteral("Empty.vtl"));
    {
        QFile empty(file);
        ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
        ASSERT_EQ(empty.write("[Slideshow]\n"), 12);
    }
    TJourneyProcess &player = StartProgram(TJourneyProgram::VanteloViewer, {file});
    ASSERT_TRUE(player.Started()) << ProgramOutputs();
    // The load's reason first, then the player's own "... is not a valid Slideshow file."
    for (int box = 0; box < 2; ++box) {
        QString told;
        (void)WaitUntil(
            [&] {
                const QStringList boxes = PlayerBoxes();
                told = boxes.isEmpty() ? QString() : boxes.constFirst();
                return !told.isEmpty();
            },
            ProgramWindowMs);
        ASSERT_FALSE(told.isEmpty()) << "box " << box << " never came\n" << ProgramOutputs();
        // Captioned with the player's title alone.
        EXPECT_EQ(WindowTitle(told).toStdString(), "VTL Viewer");
        const QImage grab = WaitForStillScreen(QRect(QPoint(0, 0), ScreenSize), 500, 10000);
        ASSERT_FALSE(grab.isNull());
        const QString shot = KeepGrab(grab, QStringLiteral("box-%1").arg(box));
        QStringList players = FindWindows(PlayerTitle);
        players.removeIf([&](const QString &window) { return window.trimmed() == told; });
        ASSERT_FALSE(players.isEmpty()) << "no player window under box " << box;
        EXPECT_EQ(WindowTitle(players.constFirst().trimmed()).toStdString(), "VTL Viewer");
        EXPECT_EQ(WindowGeometry(players.constFirst().trimmed()), QRect(QPoint(0, 0), ScreenSize))
            << "the player is not full screen under box " << box << ": " << shot.toStdString();
        const int white = CountColour(grab, QRect(QPoint(0, 0), ScreenSize), Qt::white, 5);
        EXPECT_LT(white, LayoutPixels)
            << "box " << box << " stands over the authoring layout: " << shot.toStdString();
        // Around the box (and its frame) the screen is black: no field of the frame panel either.
        const auto lit = [](QRgb pixel) { return !NearColour(pixel, Qt::black, 30); };
        const QRect boxArea = WindowGeometry(told.trimmed()).adjusted(-40, -60, 40, 40);
        EXPECT_LT(CountPixels(grab, QRect(QPoint(0, 0), ScreenSize), lit) - CountPixels(grab, boxArea, lit),
                  50)
            << "box " << box << " stands over editing fields: " << shot.toStdString();
        ASSERT_TRUE(Key(QStringLiteral("Return"), told));
        ASSERT_TRUE(WaitUntil([&] { return !PlayerBoxes().contains(told); }, 10000));
    }
    ASSERT_TRUE(player.WaitForExit(15000)) << "the player did not end after its boxes";
}

// A plain saved project (no viewer section) starts in manual mode: the first frame stays on screen
// well past its display time with a note at the top that the player waits for the user's step (white
// letters on a dark field: the check counts the letters' pixels in StepNoteArea); Right steps to the
// next frame and Left back.
TEST_F(PlayerJourney, PlainSavedProjectWaitsForTheUsersSteps)
{
    TJourneyProject project;
    project.Frames = Frames(Path(QStringLiteral("show")), 3, 1);
    const QString file = Path(QStringLiteral("show/Trip.vtl"));
    ASSERT_TRUE(WriteProject(file, project));

    TJourneyProcess &player = StartProgram(TJourneyProgram::VanteloViewer, {file});
    ASSERT_TRUE(player.Started()) << ProgramOutputs();
    const QImage first =
        WaitForGrab([](const QImage &grab) { return ShownPhoto(grab, MiddleArea, 3) == 0; }, ProgramWindowMs);
    ASSERT_FALSE(first.isNull()) << "the first frame never showed";
    KeepGrab(first, QStringLiteral("first-frame"));
    const QString window = WaitForWindow(PlayerTitle, 10000);
    ASSERT_FALSE(window.isEmpty());
    // The window is captioned with the player's title and the show's name, the title not again after it.
    EXPECT_EQ(WindowTitle(window).toStdString(), "VTL Viewer - Trip");
    // The player says that it waits for the user's step.
    EXPECT_GE(CountColour(first, StepNoteArea, Qt::white, 40), StepNotePixels)
        << "no note that the player waits for the user's step: "
        << KeepGrab(first, QStringLiteral("no-step-note")).toStdString();

    // Four times its display time later the first frame is still there.
    const double shownAt = Elapsed();
    const QList<TShowSample> waiting =
        WatchShow(3, 8000, [&](const QList<TShowSample> &samples, const QImage &) {
            return samples.constLast().Photo != 0 || Elapsed() - shownAt > 4.0;
        });
    for (const TShowSample &sample : waiting)
        EXPECT_EQ(sample.Photo, 0) << "the player did not wait for the user\n" << Text(waiting);
    EXPECT_TRUE(player.Running());
    EXPECT_GE(CountColour(GrabScreen(), CaptionArea, CaptionColour, 60), CaptionPixels)
        << "no caption in manual mode";

    ASSERT_TRUE(Key(QStringLiteral("Right"), window));
    const QImage second =
        WaitForGrab([](const QImage &grab) { return ShownPhoto(grab, MiddleArea, 3) == 1; }, 10000);
    ASSERT_FALSE(second.isNull()) << "Right did not step to the second frame";
    KeepGrab(second, QStringLiteral("after-right"));
    ASSERT_TRUE(Key(QStringLiteral("Left"), window));
    const QImage back =
        WaitForGrab([](const QImage &grab) { return ShownPhoto(grab, MiddleArea, 3) == 0; }, 10000);
    ASSERT_FALSE(back.isNull()) << "Left did not step back to the first frame";
    KeepGrab(back, QStringLiteral("after-left"));
    EXPECT_TRUE(player.Running());
}

// The shortcuts of the player's window while the show plays by itself: Alt+Right steps to the next
// frame and Alt+Left back, the show playing on; Ctrl+Space leaves the hide-all display the show plays
// in, which ends the player.
TEST_F(PlayerJourney, AltArrowsStepThePlayingShowAndCtrlSpaceEndsIt)
{
    TJourneyProcess *started = nullptr;
    QString window;
    ASSERT_NO_FATAL_FAILURE(StartPlayingShow(60, started, window));
    TJourneyProcess &player = *started;
    ASSERT_TRUE(Key(QStringLiteral("alt+Right"), window));
    ASSERT_TRUE(Shows(1)) << "Alt+Right did not step to the next frame: "
                          << KeepGrab(GrabScreen(), QStringLiteral("after-alt-right")).toStdString();
    KeepGrab(GrabScreen(), QStringLiteral("after-alt-right"));
    ASSERT_TRUE(Key(QStringLiteral("alt+Left"), window));
    ASSERT_TRUE(Shows(0)) << "Alt+Left did not step back: "
                          << KeepGrab(GrabScreen(), QStringLiteral("after-alt-left")).toStdString();
    EXPECT_TRUE(player.Running());
    ASSERT_TRUE(Key(QStringLiteral("ctrl+space"), window));
    EXPECT_TRUE(player.WaitForExit(15000))
        << "Ctrl+Space did not end the show: "
        << KeepGrab(GrabScreen(), QStringLiteral("still-there")).toStdString();
    EXPECT_FALSE(player.Crashed()) << ProgramOutputs();
}

// Home late in a frame of the playing show: the first frame stands for its whole display time, not for
// what the frame the user came from had left.
TEST_F(PlayerJourney, HomeGivesTheFirstFrameItsWholeTime)
{
    constexpr int Seconds = 8;
    TJourneyProcess *started = nullptr;
    QString window;
    ASSERT_NO_FATAL_FAILURE(StartPlayingShow(Seconds, started, window));
    TJourneyProcess &player = *started;
    ASSERT_TRUE(Key(QStringLiteral("Right"), window));
    ASSERT_TRUE(Shows(1)) << KeepGrab(GrabScreen(), QStringLiteral("after-right")).toStdString();
    ASSERT_TRUE(Key(QStringLiteral("Right"), window));
    ASSERT_TRUE(Shows(2)) << KeepGrab(GrabScreen(), QStringLiteral("after-second-right")).toStdString();
    // Late in frame 3: about three of its seconds are left when Home takes the show back.
    QElapsedTimer late;
    late.start();
    (void)WaitUntil([&] { return late.elapsed() >= (Seconds - 3) * 1000; }, Seconds * 1000);
    ASSERT_TRUE(Key(QStringLiteral("Home"), window));
    ASSERT_TRUE(Shows(0)) << "Home did not go to the first frame: "
                          << KeepGrab(GrabScreen(), QStringLiteral("after-home")).toStdString();
    const double shownAt = Elapsed();
    ASSERT_TRUE(Shows(1)) << "the show did not go on after the first frame";
    const double stood = Elapsed() - shownAt;
    // The grabs see both changes equally late; the old frame's rest would have ended it after about 3 s.
    EXPECT_GT(stood, Seconds * 0.75) << "frame 1 stood " << stood << " s of its " << Seconds << " s";
    EXPECT_TRUE(player.Running());
    EXPECT_FALSE(player.Crashed()) << ProgramOutputs();
}

// Delete on a show that waits for the user's steps asks first; Yes removes the frame shown, and the next
// one shows. Ctrl+S saves the project without it, and Ctrl+. turns the image file shown on disk.
TEST_F(PlayerJourney, DeleteAsksAndRemovesTheFrameCtrlSSavesAndCtrlPeriodTurnsTheFile)
{
    TJourneyProject project;
    project.Frames = Frames(Path(QStringLiteral("show")), 3, 1);
    const QString file = Path(QStringLiteral("show/Trip.vtl"));
    ASSERT_TRUE(WriteProject(file, project));
    const QString removed = QFileInfo(project.Frames.at(0).File).fileName();
    ASSERT_TRUE(ReadFileText(file).contains(removed));
    TJourneyProcess &player = StartProgram(TJourneyProgram::VanteloViewer, {file});
    ASSERT_TRUE(player.Started()) << ProgramOutputs();
    const auto shows = [&](int photo) {
        return !WaitForGrab([&](const QImage &grab) { return ShownPhoto(grab, MiddleArea, 3) == photo; },
                            30000)
                    .isNull();
    };
    ASSERT_TRUE(shows(0)) << "the first frame never showed";
    const QString window = WaitForWindow(PlayerTitle, 10000);
    ASSERT_FALSE(window.isEmpty());

    ASSERT_TRUE(Key(QStringLiteral("Delete"), window));
    const QString question = WaitForWindow(QStringLiteral("^Remove Frames$"), 10000);
    ASSERT_FALSE(question.isEmpty()) << "Delete asked nothing: "
                                     << KeepGrab(GrabScreen(), QStringLiteral("no-question")).toStdString();
    KeepGrab(GrabScreen(), QStringLiteral("remove-question"));
    ASSERT_TRUE(Key(QStringLiteral("Return"), question)); // Yes
    ASSERT_TRUE(shows(1)) << "the frame after the removed one did not show: "
                          << KeepGrab(GrabScreen(), QStringLiteral("after-delete")).toStdString();
    KeepGrab(GrabScreen(), QStringLiteral("after-delete"));

    ASSERT_TRUE(Key(QStringLiteral("ctrl+s"), window));
    EXPECT_TRUE(WaitUntil([&] { return !ReadFileText(file).contains(removed); }, 15000))
        << "the saved project still lists the removed frame";

    const QString shown = project.Frames.at(1).File;
    ASSERT_EQ(QImageReader(shown).size(), QSize(1600, 1200));
    ASSERT_TRUE(Key(QStringLiteral("ctrl+period"), window));
    EXPECT_TRUE(WaitUntil([&] { return QImageReader(shown).size() == QSize(1200, 1600); }, 15000))
        << "Ctrl+. did not turn the image file";
    EXPECT_TRUE(player.Running()) << ProgramOutputs();
}

// The player as the screen saver ("/s" with a list of one project): it covers the screen and holds the
// keyboard and the pointer, so the keys that would open a dialog or another program's window (go to
// frame, print, the start times, the drawing workaround, the logging switches, the log) open nothing
// that could never be answered: the show plays on, and Escape ends the saver.
TEST_F(PlayerJourney, ScreenSaverOpensNoWindowOnKeysAndEndsOnEscape)
{
    ASSERT_NO_FATAL_FAILURE(WriteSaverShow());

    TJourneyProcess &saver = StartProgram(TJourneyProgram::VanteloViewer, {QStringLiteral("/s")});
    ASSERT_TRUE(saver.Started()) << ProgramOutputs();
    const QImage shown =
        WaitForGrab([](const QImage &grab) { return ShownPhoto(grab, MiddleArea, 3) >= 0; }, ProgramWindowMs);
    ASSERT_FALSE(shown.isNull()) << "the saver showed no picture\n" << ProgramOutputs();
    KeepGrab(shown, QStringLiteral("saver"));
    const QStringList windowsBefore = FindWindows(QStringLiteral("."));

    const QStringList keys = {
        QStringLiteral("F3"),           QStringLiteral("f"),           QStringLiteral("g"),
        QStringLiteral("ctrl+f"),       QStringLiteral("ctrl+g"),      QStringLiteral("ctrl+p"),
        QStringLiteral("shift+ctrl+d"), QStringLiteral("alt+ctrl+f"),  QStringLiteral("shift+alt+1"),
        QStringLiteral("shift+alt+2"),  QStringLiteral("shift+alt+3"), QStringLiteral("shift+alt+4"),
        QStringLiteral("shift+ctrl+l"), QStringLiteral("shift+alt+l")};
    for (const QString &key : keys) {
        ASSERT_TRUE(Key(key)) << key.toStdString();
        QStringList opened;
        const bool newWindow = WaitUntil(
            [&] {
                opened.clear();
                for (const QString &window : FindWindows(QStringLiteral(".")))
                    if (!windowsBefore.contains(window))
                        opened << WindowTitle(window);
                return !opened.isEmpty();
            },
            1500);
        EXPECT_FALSE(newWindow) << key.toStdString() << " opened " << opened.join(u',').toStdString() << ": "
                                << KeepGrab(GrabScreen(), QStringLiteral("opened-") + key).toStdString();
        ASSERT_TRUE(saver.Running()) << key.toStdString() << " ended the saver";
    }
    // The show still plays its pictures.
    const QImage still =
        WaitForGrab([](const QImage &grab) { return ShownPhoto(grab, MiddleArea, 3) >= 0; }, 10000);
    EXPECT_FALSE(still.isNull()) << "the saver shows no picture after the keys";

    ASSERT_TRUE(Key(QStringLiteral("Escape")));
    ASSERT_TRUE(saver.WaitForExit(15000))
        << "Escape did not end the saver: "
        << KeepGrab(GrabScreen(), QStringLiteral("after-escape")).toStdString();
    EXPECT_EQ(saver.ExitCode(), 0) << ProgramOutputs();
}

// The step buttons at the top right of a show that waits for steps, clicked through the X server as a
// user clicks them: Next shows the next frame, Shift+Next ten frames on, Previous the frame before,
// Shift+Previous ten frames back, and the close button ends the player.
TEST_F(PlayerJourney, NavigationButtonsTakeTheUsersClicks)
{
    // The frames that tell where the show stands have colours of their own.
    TJourneyProcess *started = nullptr;
    QString window;
    ASSERT_NO_FATAL_FAILURE(StartStepsShow({{0, 0}, {1, 1}, {11, 2}, {10, 3}}, started, window));
    TJourneyProcess &player = *started;
    const auto shows = [&](int photo) { return ShowsStep(photo); };
    KeepGrab(GrabScreen(), QStringLiteral("buttons"));
    const struct
    {
        QPoint Button;
        bool Shift;
        int Photo;
        const char *Frame;
    } steps[] = {{NextButton, false, 1, "2"},
                 {NextButton, true, 2, "12"},
                 {PreviousButton, false, 3, "11"},
                 {PreviousButton, true, 0, "1"}};
    for (const auto &step : steps) {
        const QPoint at = WindowPoint(window, step.Button);
        ASSERT_TRUE(step.Shift ? ShiftClick(at) : Click(at));
        ASSERT_TRUE(shows(step.Photo))
            << (step.Shift ? "Shift+" : "") << (step.Button == NextButton ? "Next" : "Previous")
            << " did not move to frame " << step.Frame << ": "
            << KeepGrab(GrabScreen(), QStringLiteral("not-frame-") + QString::fromLatin1(step.Frame))
                   .toStdString();
    }
    ASSERT_TRUE(ClickInWindow(window, CloseButton));
    ASSERT_TRUE(player.WaitForExit(15000))
        << "the close button did not end the player: "
        << KeepGrab(GrabScreen(), QStringLiteral("after-close")).toStdString();
    EXPECT_FALSE(player.Crashed()) << ProgramOutputs();
    EXPECT_EQ(player.ExitCode(), 0) << ProgramOutputs();
}

// The screen saver's settings dialog keeps its size when the user drags it larger (Alt and the right
// button, the window manager's resize), lists the stored project and ends the program on Escape.
TEST_F(PlayerJourney, SaverSettingsDialogKeepsItsSize)
{
    ASSERT_NO_FATAL_FAILURE(WriteSaverShow());
    TJourneyProcess &settings = StartProgram(TJourneyProgram::VanteloViewer, {QStringLiteral("/c")});
    ASSERT_TRUE(settings.Started()) << ProgramOutputs();
    const QString dialog = WaitForWindow(QStringLiteral("^Configure VTL Viewer$"), 30000);
    ASSERT_FALSE(dialog.isEmpty()) << "no settings dialog: " << ProgramOutputs();
    const QRect before = WindowGeometry(dialog);
    EXPECT_EQ(before.size(), QSize(453, 377));
    KeepGrab(GrabScreen(), QStringLiteral("saver-settings"));

    const QPoint grip = WindowPoint(dialog, QPoint(-20, -20));
    ASSERT_FALSE(grip.isNull());
    ASSERT_TRUE(MouseMove(grip));
    const QString xdotool = QStringLiteral("xdotool");
    const bool dragged = RunTool(xdotool, {QStringLiteral("keydown"), QStringLiteral("alt")}) == 0 &&
                         RunTool(xdotool, {QStringLiteral("mousedown"), QStringLiteral("3")}) == 0 &&
                         MouseMove(grip + QPoint(100, 60)) && MouseMove(grip + QPoint(250, 180)) &&
                         RunTool(xdotool, {QStringLiteral("mouseup"), QStringLiteral("3")}) == 0;
    const bool released = RunTool(xdotool, {QStringLiteral("keyup"), QStringLiteral("alt")}) == 0;
    ASSERT_TRUE(dragged && released);
    // A window manager that resized would have done so by the time the dialog repaints still.
    (void)WaitForStillScreen(QRect(before.topLeft(), before.size() + QSize(260, 190)), 500, 10000);
    EXPECT_EQ(WindowGeometry(dialog).size(), QSize(453, 377))
        << KeepGrab(GrabScreen(), QStringLiteral("saver-settings-dragged")).toStdString();

    ASSERT_TRUE(Key(QStringLiteral("Escape"), dialog));
    ASSERT_TRUE(settings.WaitForExit(15000))
        << "Escape did not close the settings: "
        << KeepGrab(GrabScreen(), QStringLiteral("after-escape")).toStdString();
    EXPECT_EQ(settings.ExitCode(), 0) << ProgramOutputs();
}

// A click of the pointer, where it already stands, ends the screen saver.
TEST_F(PlayerJourney, ScreenSaverEndsOnAClick)
{
    ASSERT_NO_FATAL_FAILURE(WriteSaverShow());
    // The pointer stands still from the start: a move of more than 100 pixels would end the saver too.
    const QPoint at(800, 500);
    ASSERT_TRUE(MouseMove(at));

    TJourneyProcess &saver = StartProgram(TJourneyProgram::VanteloViewer, {QStringLiteral("/s")});
    ASSERT_TRUE(saver.Started()) << ProgramOutputs();
    const QImage shown =
        WaitForGrab([](const QImage &grab) { return ShownPhoto(grab, MiddleArea, 3) >= 0; }, ProgramWindowMs);
    ASSERT_FALSE(shown.isNull()) << "the saver showed no picture\n" << ProgramOutputs();
    ASSERT_TRUE(saver.Running());
    ASSERT_TRUE(Click(at));
    ASSERT_TRUE(saver.WaitForExit(15000))
        << "a click did not end the saver: "
        << KeepGrab(GrabScreen(), QStringLiteral("after-click")).toStdString();
    EXPECT_EQ(saver.ExitCode(), 0) << ProgramOutputs();
}

// Whether a sound server's null output has a stream of the player that plays (not corked).
bool SoundPlays(const QString &sinkInputs)
{
    return sinkInputs.contains(QStringLiteral("Corked: no"));
}

// A PC slideshow folder made by the burn wizard, with still and pan-and-zoom frames, captions, a logo and
// a looping song, played by the player from its first frame to its last: every frame shows its caption
// and the logo inside the picture; P holds the show on its frame (and with an audio device stops the
// music) and P again goes on; at the end the player asks whether to replay, and No ends it. Once on a machine
// with an audio device (a sound server's null output) and once without any.
class PCSlideshowJourney : public PlayerJourney, public ::testing::WithParamInterface<TSoundDevice>
{};

TEST_P(PCSlideshowJourney, PlaysByItselfToTheEnd)
{
    const bool sound = GetParam() == TSoundDevice::NullOutput;
    // No burner is searched for (a search finds none here and takes long).
    WriteSetting(QStringLiteral("DisableBurnerSupport"), QStringLiteral("True"));
    if (sound) {
        ASSERT_TRUE(StartSoundServer());
    }
    TJourneyProject project;
    project.Frames = Frames(Path(QStringLiteral("photos")), 4, 3, {1, 2});
    // Long enough for P to land on it while it moves, however slowly the machine grabs.
    constexpr int PausedFrameSeconds = 10;
    project.Frames[1].DisplaySeconds = PausedFrameSeconds;
    project.Logo = WriteLogo(Path(QStringLiteral("photos")));
    const QString song = Path(QStringLiteral("photos/Song.wav"));
    vtl::test::writeToneWav(song, 30);
    project.Music = {song};
    const QString file = Path(QStringLiteral("photos/Trip.vtl"));
    ASSERT_TRUE(WriteProject(file, project));
    const QString folder = Path(QStringLiteral("Trip PC"));
    ASSERT_NO_FATAL_FAILURE(MakePCSlideshow(file, folder));
    const double made = Elapsed();

    TJourneyProcess &player = StartProgram(TJourneyProgram::VanteloViewer, {folder});
    ASSERT_TRUE(player.Started()) << ProgramOutputs();
    // Up to the pan of the second frame, moving.
    QImage previous;
    QString question;
    QList<TShowSample> samples = WatchShow(4, 40000, [&](const QList<TShowSample> &seen, const QImage &grab) {
        const bool moving = seen.constLast().Photo == 1 && !previous.isNull() &&
                            ShownPhoto(previous, MiddleArea, 4) == 1 &&
                            ChangedShare(previous, grab, PictureArea) > 0.01;
        previous = grab;
        return moving || ReachedTheEnd(player, question);
    });
    ASSERT_TRUE(question.isEmpty() && player.Running())
        << "the show ended before its pan-and-zoom frame moved\n"
        << Text(samples);
    ASSERT_EQ(samples.constLast().Photo, 1) << "the pan-and-zoom frame did not move\n" << Text(samples);
    if (sound) {
        EXPECT_TRUE(WaitUntil(
            [&] {
                return SoundPlays(Pactl({QStringLiteral("list"), QStringLiteral("sink-inputs")}));
            },
            5000))
            << "no music plays: "
            << Pactl({QStringLiteral("list"), QStringLiteral("sink-inputs")}).toStdString();
    }

    // P holds the show on its frame: the frame's pan and zoom runs on to its end (a pause stops the
    // show's clock, the frame's video and the music, not the motion under way), then the picture stays
    // well past the rest of the frame's time, and the music stops.
    ASSERT_TRUE(Key(QStringLiteral("p"), WaitForWindow(PlayerTitle, 5000)));
    const QImage paused = WaitForStillScreen(PictureArea, 700, (PausedFrameSeconds + 10) * 1000);
    ASSERT_FALSE(paused.isNull()) << "the picture kept moving after P";
    EXPECT_EQ(ShownPhoto(paused, MiddleArea, 4), 1) << "the show moved on past its paused frame";
    KeepGrab(paused, QStringLiteral("paused"));
    const double pausedAt = Elapsed();
    QImage moved;
    (void)WaitUntil(
        [&] {
            const QImage grab = GrabScreen();
            if (ChangedShare(paused, grab, PictureArea) > 0.001)
                moved = grab;
            return !moved.isNull() || Elapsed() - pausedAt > PausedFrameSeconds + 0.5;
        },
        (PausedFrameSeconds + 3) * 1000, 200);
    EXPECT_TRUE(moved.isNull()) << "the picture changed while paused: "
                                << KeepGrab(moved, QStringLiteral("moved")).toStdString();
    if (sound) {
        const QString streams = Pactl({QStringLiteral("list"), QStringLiteral("sink-inputs")});
        EXPECT_FALSE(SoundPlays(streams)) << "the music went on while paused:\n" << streams.toStdString();
    }

    // P again: the show goes on to its end.
    ASSERT_TRUE(Key(QStringLiteral("p"), WaitForWindow(PlayerTitle, 5000)));
    if (sound) {
        EXPECT_TRUE(WaitUntil(
            [&] {
                return SoundPlays(Pactl({QStringLiteral("list"), QStringLiteral("sink-inputs")}));
            },
            5000))
            << "the music did not go on after the pause";
    }
    samples += WatchShow(4, 40000, [&](const QList<TShowSample> &, const QImage &) {
        return ReachedTheEnd(player, question);
    });
    EXPECT_EQ(Order(samples), (QList<int>{0, 1, 2, 3})) << Text(samples);
    ExpectFullScreenToTheEnd(samples);
    ExpectCaptions(samples);
    ExpectLogos(samples);
    ExpectTheEnd(player, question, samples);
    std::cout << "Making the folder took " << made << " s, playing it " << Elapsed() - made << " s"
              << std::endl;
}

// A PC slideshow folder that was moved (copied to another folder, the original folder and the photos it
// was made from removed, as on another computer) still shows its title page and its logo: the player
// finds them beside its project.
TEST_F(PlayerJourney, MovedPCSlideshowFolderKeepsItsTitlePageAndLogo)
{
    WriteSetting(QStringLiteral("DisableBurnerSupport"), QStringLiteral("True"));
    const QString photos = Path(QStringLiteral("photos"));
    TJourneyProject project;
    TJourneyFrame title;
    title.File = WriteTitlePage(photos, PhotoColour(TitlePagePhoto));
    title.DisplaySeconds = 3;
    project.Frames << title << Frames(photos, 3, 3, {2}).mid(1);
    project.Logo = WriteLogo(photos);
    const QString file = Path(QStringLiteral("photos/Trip.vtl"));
    ASSERT_TRUE(WriteProject(file, project));
    const QString made = Path(QStringLiteral("Trip PC"));
    ASSERT_NO_FATAL_FAILURE(MakePCSlideshow(file, made));

    const QString moved = Path(QStringLiteral("elsewhere/Trip PC"));
    ASSERT_TRUE(QDir().mkpath(moved));
    for (const QString &name : QDir(made).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(made + u'/' + name, moved + u'/' + name)) << name.toStdString();
    QFile::setPermissions(moved + QStringLiteral("/VanteloViewer"),
                          QFile::permissions(made + QStringLiteral("/VanteloViewer")));
    ASSERT_TRUE(QDir(made).removeRecursively());
    ASSERT_TRUE(QDir(photos).removeRecursively());

    TJourneyProcess &player = StartProgram(TJourneyProgram::VanteloViewer, {moved});
    ASSERT_TRUE(player.Started()) << ProgramOutputs();
    QString question;
    const QList<TShowSample> samples =
        WatchShow(TitlePagePhoto + 1, 40000, [&](const QList<TShowSample> &, const QImage &) {
            return ReachedTheEnd(player, question);
        });
    EXPECT_EQ(Order(samples), (QList<int>{TitlePagePhoto, 1, 2})) << Text(samples);
    ExpectLogos(samples);
    ExpectFullScreenToTheEnd(samples);
    ExpectTheEnd(player, question, samples);
}

// The burn wizard's "Test..." of a PC slideshow makes the slideshow's folder and starts the player on
// it: the player's window comes up full screen with the show's first frame. Escape ends the player and
// the wizard waits on its destination page.
TEST_F(PlayerJourney, TestOfAPCSlideshowStartsThePlayerOnItsFolder)
{
    WriteSetting(QStringLiteral("DisableBurnerSupport"), QStringLiteral("True"));
    TJourneyProject project;
    project.Frames = Frames(Path(QStringLiteral("photos")), 3, 3);
    const QString file = Path(QStringLiteral("photos/Trip.vtl"));
    ASSERT_TRUE(WriteProject(file, project));
    TJourneyProcess *vantelo = nullptr;
    QString wizard;
    ASSERT_NO_FATAL_FAILURE(OpenWizardOnThePCDestination(file, vantelo, wizard));
    KeepGrab(GrabScreen(), QStringLiteral("wizard-destination"));
    ASSERT_TRUE(ClickInWindow(wizard, WizardTest));

    const QString player = WaitForWindow(PlayerTitle, 60000, WizardBoxes);
    ASSERT_FALSE(player.isEmpty()) << "no player came up: " << WindowTitle(wizard).toStdString() << "\n"
                                   << ProgramOutputs();
    // The player plays the project of the folder the test made.
    QString pid;
    ASSERT_EQ(RunTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowpid"), player}, &pid), 0);
    QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(pid.trimmed()));
    ASSERT_TRUE(commandLine.open(QIODevice::ReadOnly));
    const QList<QByteArray> arguments = commandLine.readAll().split('\0');
    ASSERT_GE(arguments.size(), 2);
    const QString played = QString::fromLocal8Bit(arguments.at(1));
    EXPECT_TRUE(played.contains(QStringLiteral("~kvtpreview")) && played.endsWith(QStringLiteral(".vantelo")))
        << played.toStdString();
    EXPECT_TRUE(QFileInfo::exists(played)) << played.toStdString();

    const QImage first =
        WaitForGrab([](const QImage &grab) { return ShownPhoto(grab, MiddleArea, 3) == 0; }, 30000);
    ASSERT_FALSE(first.isNull()) << "the first frame never showed: "
                                 << KeepGrab(GrabScreen(), QStringLiteral("no-first-frame")).toStdString();
    KeepGrab(first, QStringLiteral("test-first-frame"));
    EXPECT_EQ(WindowGeometry(player), QRect(QPoint(0, 0), ScreenSize));

    // Escape ends the player; the wizard is back on its destination page.
    ASSERT_TRUE(Key(QStringLiteral("Escape"), player));
    const bool ended = WaitUntil([&] { return FindWindows(PlayerTitle).isEmpty(); }, 15000);
    if (!ended)
        (void)RunTool(QStringLiteral("kill"), {pid.trimmed()});
    EXPECT_TRUE(ended) << "Escape did not end the player";
    EXPECT_TRUE(WindowTitle(wizard).contains(QStringLiteral("Step 3"))) << WindowTitle(wizard).toStdString();
    EXPECT_TRUE(vantelo->Running());
}

// A folder of two shows behind a menu, as a PC multi-slideshow disc holds them: the shows play by
// themselves with music, the first of photos 0 and 1, the second of photos 2 and 3, each frame with its
// caption; the menu (titled "Trip") has a button for each. The menu file.
class MenuJourney : public PlayerJourney
{
protected:
    QString WriteMenuFolder()
    {
        const QString disc = Path(QStringLiteral("disc"));
        for (int show = 1; show <= 2; ++show) {
            const QString folder = disc + QStringLiteral("/Slideshow_%1").arg(show);
            TJourneyProject project;
            for (const int n : {2 * show - 2, 2 * show - 1}) {
                TJourneyFrame frame;
                frame.File = WritePhoto(folder, n);
                frame.Caption = QStringLiteral("Frame %1").arg(n + 1);
                frame.DisplaySeconds = 3;
                project.Frames << frame;
            }
            const QString song = folder + QStringLiteral("/Song.wav");
            vtl::test::writeToneWav(song, 30);
            project.Music = {song};
            project.Viewer = {{QStringLiteral("SlideshowManualAdvanced"), QStringLiteral("False")}};
            if (!WriteProject(folder + QStringLiteral("/Show%1.vtl").arg(show), project))
                return {};
        }
        TPageSurface page(720, 576);
        for (int show = 1; show <= 2; ++show) {
            TVtlLabel label;
            label.Caption = QStringLiteral("Show %1").arg(show);
            label.SetLabelType(pltDVDButton);
            label.DVDButtonLinkIndex = show;
            page.Add(std::move(label)).SetBounds(QRect(100, 100 + 200 * (show - 1), 300, 80));
        }
        const QString menu = disc + QStringLiteral("/Menu.VanteloMenu");
        SavePageFile(page, menu);
        TMemIniFile ini(menu);
        ini.WriteString(QStringLiteral("PageInfo"), QStringLiteral("Title"), MenuTitleText);
        ini.UpdateFile();
        return menu;
    }

    // Waits for the menu and chooses its show (1 or 2) with the keys; the menu's window.
    void ChooseShow(int show)
    {
        const QString menu =
            WaitForWindow(QStringLiteral("^") + MenuTitleText + QStringLiteral("$"), ProgramWindowMs);
        ASSERT_FALSE(menu.isEmpty()) << "no menu: "
                                     << KeepGrab(GrabScreen(), QStringLiteral("no-menu")).toStdString()
                                     << "\n"
                                     << ProgramOutputs();
        KeepGrab(GrabScreen(), QStringLiteral("menu"));
        // The first show's button is highlighted when the menu opens.
        for (int i = 1; i < show; ++i)
            ASSERT_TRUE(Key(QStringLiteral("Down"), menu));
        ASSERT_TRUE(Key(QStringLiteral("Return"), menu));
    }

    // Opens the pop-up menu over the picture with the right button and chooses the item that stands
    // upFromTheBottom places above its last one ("About DVD Vantelo...").
    void ChooseFromThePopup(int upFromTheBottom)
    {
        const QPoint at(700, 400);
        ASSERT_TRUE(Click(at, 3));
        // The menu's light field below and right of the pointer.
        const QImage open = WaitForGrab(
            [&](const QImage &grab) {
                return CountColour(grab, QRect(at, QSize(150, 200)), QColor(239, 239, 239), 24) > 10000;
            },
            10000);
        ASSERT_FALSE(open.isNull()) << "no pop-up menu: "
                                    << KeepGrab(GrabScreen(), QStringLiteral("no-popup")).toStdString();
        KeepGrab(open, QStringLiteral("popup"));
        for (int i = 0; i <= upFromTheBottom; ++i)
            ASSERT_TRUE(Key(QStringLiteral("Up")));
        KeepGrab(GrabScreen(), QStringLiteral("popup-chosen"));
        ASSERT_TRUE(Key(QStringLiteral("Return")));
    }

    // Waits until photo shows.
    bool Shows(int photo, int ms = ProgramWindowMs)
    {
        return !WaitForGrab([&](const QImage &grab) { return ShownPhoto(grab, MiddleArea, 4) == photo; }, ms)
                    .isNull();
    }

    // The player started on the menu folder, its first show chosen and showing its first photo.
    void StartTheFirstShow(TJourneyProcess *&player)
    {
        const QString menu = WriteMenuFolder();
        ASSERT_FALSE(menu.isEmpty());
        player = &StartProgram(TJourneyProgram::VanteloViewer, {menu});
        ASSERT_TRUE(player->Started()) << ProgramOutputs();
        ASSERT_NO_FATAL_FAILURE(ChooseShow(1));
        ASSERT_TRUE(Shows(0)) << "the first show did not start: "
                              << KeepGrab(GrabScreen(), QStringLiteral("no-first-show")).toStdString();
    }

    // P in the player's window while one of photos shows: the show holds on the photo it stands on, which
    // stays for more than two frames' time and no menu comes. That photo.
    void ExpectPauseHolds(const QList<int> &photos, int &held)
    {
        const QString window = WaitForWindow(PlayerTitle, 10000);
        ASSERT_FALSE(window.isEmpty());
        ASSERT_TRUE(Key(QStringLiteral("p"), window));
        const QImage still = WaitForStillScreen(PictureArea, 700, 15000);
        ASSERT_FALSE(still.isNull()) << "the picture kept changing after P";
        held = ShownPhoto(still, MiddleArea, 4);
        ASSERT_TRUE(photos.contains(held))
            << "after P photo " << held
            << " shows: " << KeepGrab(still, QStringLiteral("after-p")).toStdString();
        KeepGrab(still, QStringLiteral("paused-on-photo%1").arg(held));
        const QString menuTitle = QStringLiteral("^") + MenuTitleText + QStringLiteral("$");
        const QImage moved = WaitForGrab(
            [&](const QImage &grab) {
                return ShownPhoto(grab, MiddleArea, 4) != held || !FindWindows(menuTitle).isEmpty();
            },
            HeldMs);
        EXPECT_TRUE(moved.isNull()) << "P did not pause the show: "
                                    << KeepGrab(moved, QStringLiteral("went-on")).toStdString();
    }

    // Where show's button (1 or 2) of WriteMenuFolder's page stands on the screen: the page fitted into
    // the menu's window and centred.
    QRect ButtonOnScreen(const QString &menu, int show)
    {
        const QSize page(720, 576);
        const QRect shown = WindowGeometry(menu);
        const QSize fitted = page.scaled(shown.size(), Qt::KeepAspectRatio);
        const double scale = double(fitted.width()) / page.width();
        const QPoint origin(shown.left() + (shown.width() - fitted.width()) / 2,
                            shown.top() + (shown.height() - fitted.height()) / 2);
        const QRect button(100, 100 + 200 * (show - 1), 300, 80);
        return QRect(origin + QPoint(int(button.left() * scale), int(button.top() * scale)),
                     QSize(int(button.width() * scale), int(button.height() * scale)));
    }
    // The yellow pixels of the highlight's frame around show's button (a ring over its edge).
    int Highlight(const QImage &grab, const QString &menu, int show)
    {
        const QRect button = ButtonOnScreen(menu, show);
        const QRect outer = button.adjusted(-8, -8, 8, 8);
        const QRect inner = button.adjusted(8, 8, -8, -8);
        return CountColour(grab, outer, Qt::yellow, 60) - CountColour(grab, inner, Qt::yellow, 60);
    }
    // A highlight's frame around a button is some hundreds of pixels.
    static constexpr int HighlightPixels = 300;

    static inline const QString MenuTitleText = QStringLiteral("Trip");
    // From the bottom of the pop-up (a show playing by itself, no printing, no links): "About DVD
    // Vantelo...", "Zoom", "Exit Slideshow", "Slideshow Menu...".
    static constexpr int ExitSlideshowItem = 2;
    static constexpr int SlideshowMenuItem = 3;
    // More than two frames of 3 seconds with their transitions: a show that is not paused moves on
    // meanwhile (and its end brings the menu back).
    static constexpr int HeldMs = 8000;
};

// With a sound server: the first show of the menu plays, "Slideshow Menu..." in the pop-up brings the
// menu back, and the second show plays to its end, every frame with its caption; then the menu comes back
// and Escape there ends the player without a crash.
TEST_F(MenuJourney, SlideshowMenuLeadsToTheOtherShowWhichPlaysToItsEnd)
{
    ASSERT_TRUE(StartSoundServer());
    const QString menu = WriteMenuFolder();
    ASSERT_FALSE(menu.isEmpty());
    TJourneyProcess &player = StartProgram(TJourneyProgram::VanteloViewer, {menu});
    ASSERT_TRUE(player.Started()) << ProgramOutputs();
    ASSERT_NO_FATAL_FAILURE(ChooseShow(1));
    ASSERT_TRUE(Shows(0)) << "the first show did not start: "
                          << KeepGrab(GrabScreen(), QStringLiteral("no-first-show")).toStdString();
    EXPECT_TRUE(WaitUntil(
        [&] {
            return SoundPlays(Pactl({QStringLiteral("list"), QStringLiteral("sink-inputs")}));
        },
        10000))
        << "no music plays";
    ASSERT_NO_FATAL_FAILURE(ChooseFromThePopup(SlideshowMenuItem));
    ASSERT_NO_FATAL_FAILURE(ChooseShow(2));
    // The second show from its first frame to its last, and the menu again at its end.
    QList<TShowSample> samples = WatchShow(4, 40000, [&](const QList<TShowSample> &, const QImage &) {
        return !player.Running() ||
               !FindWindows(QStringLiteral("^") + MenuTitleText + QStringLiteral("$")).isEmpty();
    });
    ASSERT_TRUE(player.Running()) << "the player ended during the second show (crashed: " << player.Crashed()
                                  << ")\n"
                                  << Text(samples) << "\n"
                                  << ProgramOutputs();
    EXPECT_EQ(Order(samples), (QList<int>{2, 3})) << Text(samples);
    ExpectCaptions(samples);
    const QString again = WaitForWindow(QStringLiteral("^") + MenuTitleText + QStringLiteral("$"), 10000);
    ASSERT_FALSE(again.isEmpty()) << "the menu did not come back at the end of the second show";
    ASSERT_TRUE(Key(QStringLiteral("Escape"), again));
    ASSERT_TRUE(player.WaitForExit(15000)) << "Escape in the menu did not end the player";
    EXPECT_FALSE(player.Crashed()) << ProgramOutputs();
    EXPECT_EQ(player.ExitCode(), 0) << ProgramOutputs();
}

// P pauses the first show of the menu; "Slideshow Menu..." and the other show: that show plays, and
// the first P pauses it too (its frame holds), and P again plays it on to its next frame.
TEST_F(MenuJourney, PauseAfterTheMenuPausesTheOtherShow)
{
    TJourneyProcess *started = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartTheFirstShow(started));
    TJourneyProcess &player = *started;
    int held = -1;
    ASSERT_NO_FATAL_FAILURE(ExpectPauseHolds({0, 1}, held));
    ASSERT_NO_FATAL_FAILURE(ChooseFromThePopup(SlideshowMenuItem));
    ASSERT_NO_FATAL_FAILURE(ChooseShow(2));
    ASSERT_TRUE(Shows(2)) << "the other show did not start: "
                          << KeepGrab(GrabScreen(), QStringLiteral("no-other-show")).toStdString();
    ASSERT_NO_FATAL_FAILURE(ExpectPauseHolds({2, 3}, held));
    // P again: the show goes on to its next frame, or from its last to the menu.
    const QString window = WaitForWindow(PlayerTitle, 10000);
    ASSERT_TRUE(Key(QStringLiteral("p"), window));
    const QString menuTitle = QStringLiteral("^") + MenuTitleText + QStringLiteral("$");
    const QImage moved = WaitForGrab(
        [&](const QImage &grab) {
            return ShownPhoto(grab, MiddleArea, 4) > held || !FindWindows(menuTitle).isEmpty();
        },
        15000);
    ASSERT_FALSE(moved.isNull()) << "P again did not play the show on: "
                                 << KeepGrab(GrabScreen(), QStringLiteral("still-held")).toStdString();
    ASSERT_TRUE(player.Running()) << ProgramOutputs();
}

// The menu just opened has its first show's button highlighted, so Enter plays that show at once; back
// at the menu (Escape in its show), the highlight follows the pointer onto the other show's button, and
// Space plays that one.
TEST_F(MenuJourney, MenuHighlightStartsOnTheFirstButtonAndFollowsThePointer)
{
    const QString menuFile = WriteMenuFolder();
    ASSERT_FALSE(menuFile.isEmpty());
    TJourneyProcess &player = StartProgram(TJourneyProgram::VanteloViewer, {menuFile});
    ASSERT_TRUE(player.Started()) << ProgramOutputs();
    const QString title = QStringLiteral("^") + MenuTitleText + QStringLiteral("$");
    QString menu = WaitForWindow(title, ProgramWindowMs);
    ASSERT_FALSE(menu.isEmpty()) << "no menu: "
                                 << KeepGrab(GrabScreen(), QStringLiteral("no-menu")).toStdString() << "\n"
                                 << ProgramOutputs();
    const QImage opened =
        WaitForGrab([&](const QImage &grab) { return Highlight(grab, menu, 1) > HighlightPixels; }, 15000);
    ASSERT_FALSE(opened.isNull()) << "the first button is not highlighted: "
                                  << KeepGrab(GrabScreen(), QStringLiteral("menu-opened")).toStdString();
    KeepGrab(opened, QStringLiteral("menu-opened"));
    EXPECT_LT(Highlight(opened, menu, 2), HighlightPixels);
    ASSERT_TRUE(Key(QStringLiteral("Return"), menu));
    ASSERT_TRUE(Shows(0)) << "Enter on the menu just opened did not play the first show: "
                          << KeepGrab(GrabScreen(), QStringLiteral("no-first-show")).toStdString();

    const QString window = WaitForWindow(PlayerTitle, 10000);
    ASSERT_FALSE(window.isEmpty());
    ASSERT_TRUE(Key(QStringLiteral("Escape"), window));
    menu = WaitForWindow(title, 30000);
    ASSERT_FALSE(menu.isEmpty()) << "Escape in the show did not bring the menu back";
    ASSERT_TRUE(MouseMove(ButtonOnScreen(menu, 2).center()));
    const QImage over = WaitForGrab(
        [&](const QImage &grab) {
            return Highlight(grab, menu, 2) > HighlightPixels && Highlight(grab, menu, 1) < HighlightPixels;
        },
        10000);
    ASSERT_FALSE(over.isNull()) << "the highlight did not follow the pointer: "
                                << KeepGrab(GrabScreen(), QStringLiteral("not-followed")).toStdString();
    KeepGrab(over, QStringLiteral("pointer-on-the-second-show"));
    ASSERT_TRUE(Key(QStringLiteral("space"), menu));
    ASSERT_TRUE(Shows(2)) << "Space did not play the highlighted show: "
                          << KeepGrab(GrabScreen(), QStringLiteral("no-second-show")).toStdString();
    EXPECT_TRUE(player.Running()) << ProgramOutputs();
}

// "Exit Slideshow" in the pop-up over a show of the menu ends the player; the menu does not come back.
TEST_F(MenuJourney, ExitSlideshowEndsThePlayer)
{
    TJourneyProcess *started = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartTheFirstShow(started));
    TJourneyProcess &player = *started;
    ASSERT_NO_FATAL_FAILURE(ChooseFromThePopup(ExitSlideshowItem));
    const bool ended = player.WaitForExit(15000);
    EXPECT_TRUE(ended) << "the player did not end; windows: "
                       << FindWindows(QStringLiteral(".")).join(u',').toStdString() << " "
                       << KeepGrab(GrabScreen(), QStringLiteral("after-exit")).toStdString();
    EXPECT_TRUE(FindWindows(QStringLiteral("^") + MenuTitleText + QStringLiteral("$")).isEmpty())
        << "the menu came back";
    if (ended) {
        EXPECT_EQ(player.ExitCode(), 0) << ProgramOutputs();
    }
}

// P during a pan and zoom and P again: the show goes on to its end with every frame's caption, the still
// frames after the pause too.
TEST_F(PlayerJourney, CaptionsStayThroughAPauseAndResume)
{
    TJourneyProject project;
    // Frames long enough for two grabs of the moving one on a machine where a grab takes seconds.
    project.Frames = Frames(Path(QStringLiteral("show")), 4, 6, {1});
    project.Viewer = {{QStringLiteral("SlideshowManualAdvanced"), QStringLiteral("False")},
                      {QStringLiteral("SlideshowLooping"), QStringLiteral("0")}};
    const QString file = Path(QStringLiteral("show/Trip.vtl"));
    ASSERT_TRUE(WriteProject(file, project));
    TJourneyProcess &player = StartProgram(TJourneyProgram::VanteloViewer, {file});
    ASSERT_TRUE(player.Started()) << ProgramOutputs();
    QImage previous;
    QList<TShowSample> samples =
        WatchShow(4, ProgramWindowMs, [&](const QList<TShowSample> &seen, const QImage &grab) {
            const bool moving = seen.constLast().Photo == 1 && !previous.isNull() &&
                                ShownPhoto(previous, MiddleArea, 4) == 1 &&
                                ChangedShare(previous, grab, PictureArea) > 0.01;
            previous = grab;
            return moving || !player.Running();
        });
    ASSERT_EQ(samples.constLast().Photo, 1) << "the pan-and-zoom frame did not move\n" << Text(samples);
    const QString window = WaitForWindow(PlayerTitle, 5000);
    ASSERT_TRUE(Key(QStringLiteral("p"), window));
    ASSERT_FALSE(WaitForStillScreen(PictureArea, 700, 15000).isNull()) << "the picture kept moving after P";
    ASSERT_TRUE(Key(QStringLiteral("p"), window));
    QString question;
    samples = WatchShow(4, ProgramWindowMs, [&](const QList<TShowSample> &, const QImage &) {
        return ReachedTheEnd(player, question);
    });
    EXPECT_EQ(Order(samples).mid(Order(samples).indexOf(2)), (QList<int>{2, 3})) << Text(samples);
    ExpectCaptions(samples);
}

// Page Down and Page Up in a show without chapter marks move ten frames, and stop at its first and last
// frame: from frame 1 to 11, 21, 25 (the last), back to 15, 5 and 1.
TEST_F(PlayerJourney, PageDownAndPageUpMoveTenFrames)
{
    // The frames that tell where the show stands have colours of their own.
    TJourneyProcess *started = nullptr;
    QString window;
    ASSERT_NO_FATAL_FAILURE(StartStepsShow({{0, 0}, {10, 1}, {20, 2}, {24, 3}, {14, 4}}, started, window));
    TJourneyProcess &player = *started;
    const auto shows = [&](int photo) { return ShowsStep(photo); };
    const struct
    {
        const char *Key;
        int Photo;
        const char *Frame;
    } steps[] = {{"Next", 1, "11"},  {"Next", 2, "21"}, {"Next", 3, "25"},
                 {"Prior", 4, "15"}, {"Prior", 5, "5"}, {"Prior", 0, "1"}};
    for (const auto &step : steps) {
        ASSERT_TRUE(Key(QString::fromLatin1(step.Key), window));
        ASSERT_TRUE(shows(step.Photo))
            << step.Key << " did not move to frame " << step.Frame << ": "
            << KeepGrab(GrabScreen(), QStringLiteral("not-frame-") + QString::fromLatin1(step.Frame))
                   .toStdString();
    }
    EXPECT_TRUE(player.Running());
}

// The player on a three-minute 1080p VP9 clip (whose frames' sizes are known only by decoding them):
// its window answers while the clip opens, and Alt+F4 ends the player at once.
TEST_F(PlayerJourney, ALongClipOpeningLeavesTheWindowFreeToClose)
{
    // Ten seconds of moving pictures joined seventy-two times: a long clip made in seconds.
    const QString segment = Path(QStringLiteral("clip/ten.mp4"));
    QString made;
    ASSERT_EQ(
        RunTool(QStringLiteral("ffmpeg"),
                {"-v",   "error", "-y",   "-f",         "lavfi",     "-i",       "testsrc2=s=1920x1080:r=25",
                 "-t",   "10",    "-c:v", "libvpx-vp9", "-deadline", "realtime", "-cpu-used",
                 "8",    "-b:v",  "800k", "-threads",   "2",         "-row-mt",  "1",
                 segment},
                &made, 170000),
        0)
        << made.toStdString();
    const QString list = Path(QStringLiteral("clip/list.txt"));
    QFile parts(list);
    ASSERT_TRUE(parts.open(QIODevice::WriteOnly));
    for (int i = 0; i < 72; ++i)
        parts.write("file 'ten.mp4'\n");
    parts.close();
    const QString clip = Path(QStringLiteral("clip/Twelve minutes.mp4"));
    ASSERT_EQ(RunTool(QStringLiteral("ffmpeg"),
                      {"-v", "error", "-y", "-f", "concat", "-safe", "0", "-i", list, "-c", "copy", clip},
                      &made, 60000),
              0)
        << made.toStdString();

    TJourneyProcess &player = StartProgram(TJourneyProgram::VanteloViewer, {clip});
    ASSERT_TRUE(player.Started()) << ProgramOutputs();
    const QString window = WaitForWindow(PlayerTitle, 60000);
    ASSERT_FALSE(window.isEmpty()) << ProgramOutputs();
    QElapsedTimer asked;
    asked.start();
    ASSERT_TRUE(Key(QStringLiteral("alt+F4"), window));
    // Reading the whole of a three-minute clip kept the window from closing for more than five seconds
    // on an idle machine (twenty at a load of 30): this clip's would take four times as long. Closing
    // takes a fraction of a second, a few on a machine busy beyond the journey's own load.
    constexpr int CloseMs = 8000;
    const bool ended = player.WaitForExit(CloseMs);
    const qint64 took = asked.elapsed();
    EXPECT_TRUE(ended) << "the player did not end within " << CloseMs << " ms of Alt+F4 "
                       << KeepGrab(GrabScreen(), QStringLiteral("after-alt-f4")).toStdString();
    if (!ended) {
        EXPECT_TRUE(player.WaitForExit(60000)) << "the player did not end at all";
        std::cout << "the player ended " << asked.elapsed() << " ms after Alt+F4" << std::endl;
        return;
    }
    EXPECT_EQ(player.ExitCode(), 0) << ProgramOutputs();
    std::cout << "the player ended " << took << " ms after Alt+F4" << std::endl;
}

INSTANTIATE_TEST_SUITE_P(Sound, PCSlideshowJourney,
                         ::testing::Values(TSoundDevice::NullOutput, TSoundDevice::None),
                         [](const ::testing::TestParamInfo<TSoundDevice> &info) {
                             return info.param == TSoundDevice::NullOutput
                                        ? std::string("WithNullOutput")
                                        : std::string("WithoutAudioDevice");
                         });

} // namespace
} // namespace vtl::journey
