// The player as its users run it: VanteloViewer started on a saved project or a PC slideshow folder,
// on a display of its own, watched from its first frame to its last through screen grabs.
#include "JourneyProjects.h"
#include "JourneySupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QRegularExpression>

namespace vtl::journey {
namespace {

// Where the player shows things on the 1600x1000 screen: a 4:3 photo fills the height, centred.
const QRect PictureArea(133, 0, 1334, 1000);
// The middle of the picture, which tells the photos apart (clear of captions, logo and buttons).
const QRect MiddleArea(560, 300, 480, 360);
// The bottom of the screen, where the captions stand (bottom centre).
const QRect CaptionArea(150, 700, 1300, 300);
// Caption pixels that make a caption: a 40-point line of a few letters has thousands.
constexpr int CaptionPixels = 150;

// The question the player asks at the end of a show that the user may replay.
const QString ReplayQuestionTitle = QStringLiteral("DVD Vantelo|VTL Viewer");

// One grab of a running show.
struct TShowSample
{
    double At = 0;
    int Photo = -1;
    int Caption = 0;
    int Logo = 0;
    QRect LogoBounds;
};

class PlayerJourney : public JourneyTest
{
protected:
    // Photos 0 to count-1 in folder, as frames of seconds each with the captions "Frame 1", ...; the
    // frames named in panZoom move (a pan, a zoom in and a zoom out in turn).
    static QList<TJourneyFrame> Frames(const QString &folder, int count, int seconds,
                                       const QList<int> &panZoom = {})
    {
        static const int motions[] = {0, 18, 30};
        QList<TJourneyFrame> frames;
        for (int n = 0; n < count; ++n) {
            TJourneyFrame frame;
            frame.File = WritePhoto(folder, n);
            frame.Caption = QStringLiteral("Frame %1").arg(n + 1);
            frame.DisplaySeconds = seconds;
            if (panZoom.contains(n))
                frame.MotionEffect = motions[panZoom.indexOf(n) % 3];
            frames << frame;
        }
        return frames;
    }

    TShowSample Sample(const QImage &grab, int photos)
    {
        TShowSample sample;
        sample.At = Elapsed();
        sample.Photo = ShownPhoto(grab, MiddleArea, photos);
        sample.Caption = CountColour(grab, CaptionArea, CaptionColour, 60);
        sample.LogoBounds = ColourBounds(grab, QRect(QPoint(0, 0), ScreenSize), LogoColour, 30);
        sample.Logo = CountColour(grab, QRect(QPoint(0, 0), ScreenSize), LogoColour, 30);
        return sample;
    }

    // Grabs the running show until done says so (given the samples so far) or ms have passed; keeps
    // the first grab of every new look (photo, caption, logo). The samples in order.
    QList<TShowSample> WatchShow(int photos, int ms,
                                 const std::function<bool(const QList<TShowSample> &)> &done)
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
                return done(samples);
            },
            ms, 20);
        return samples;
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

    static std::string Text(const QList<TShowSample> &samples)
    {
        QStringList lines;
        for (const TShowSample &s : samples)
            lines << QStringLiteral("%1s photo %2 caption %3 logo %4")
                         .arg(s.At, 0, 'f', 1)
                         .arg(s.Photo)
                         .arg(s.Caption)
                         .arg(s.Logo);
        return lines.join(u'\n').toStdString();
    }
};

// A saved project whose viewer section asks for automatic play: the player shows every frame in turn by
// itself, each with its caption, and at the end asks whether to replay; No ends the player.
TEST_F(PlayerJourney, SavedProjectSetToPlayByItselfPlaysToTheEnd)
{
    TJourneyProject project;
    project.Frames = Frames(Path(QStringLiteral("show")), 3, 3);
    project.Viewer = {{QStringLiteral("SlideshowManualAdvanced"), QStringLiteral("False")}};
    const QString file = Path(QStringLiteral("show/Trip.vtl"));
    ASSERT_TRUE(WriteProject(file, project));

    TJourneyProcess &player = StartProgram(TJourneyProgram::VanteloViewer, {file});
    ASSERT_TRUE(player.Started()) << ProgramOutputs();
    QString question;
    const QList<TShowSample> samples = WatchShow(3, 40000, [&](const QList<TShowSample> &) {
        if (!player.Running())
            return true;
        const QStringList boxes = FindWindows(ReplayQuestionTitle);
        question = boxes.size() > 1 ? boxes.constLast() : QString();
        return !question.isEmpty();
    });
    EXPECT_EQ(Order(samples), (QList<int>{0, 1, 2})) << Text(samples);
    for (const TShowSample &sample : samples) {
        if (sample.Photo >= 0) {
            EXPECT_GE(sample.Caption, CaptionPixels)
                << "no caption on photo " << sample.Photo << " at " << sample.At << " s\n"
                << Text(samples);
        }
    }
    ASSERT_FALSE(question.isEmpty()) << "no replay question at the end of the show\n" << Text(samples);
    KeepGrab(GrabScreen(), QStringLiteral("replay-question"));
    ASSERT_TRUE(Key(QStringLiteral("n"), question));
    ASSERT_TRUE(player.WaitForExit(15000)) << "the player did not end after No";
    EXPECT_EQ(player.ExitCode(), 0);
}

// A plain saved project (no viewer section) starts in manual mode: the first frame stays on screen
// well past its display time; Right steps to the next frame and Left back.
TEST_F(PlayerJourney, PlainSavedProjectWaitsForTheUsersSteps)
{
    TJourneyProject project;
    project.Frames = Frames(Path(QStringLiteral("show")), 3, 1);
    const QString file = Path(QStringLiteral("show/Trip.vtl"));
    ASSERT_TRUE(WriteProject(file, project));

    TJourneyProcess &player = StartProgram(TJourneyProgram::VanteloViewer, {file});
    ASSERT_TRUE(player.Started()) << ProgramOutputs();
    const QImage first =
        WaitForGrab([](const QImage &grab) { return ShownPhoto(grab, MiddleArea, 3) == 0; }, 30000);
    ASSERT_FALSE(first.isNull()) << "the first frame never showed";
    KeepGrab(first, QStringLiteral("first-frame"));
    const QString window = WaitForWindow(QStringLiteral("VTL Viewer"), 10000);
    ASSERT_FALSE(window.isEmpty());

    // Four times its display time later the first frame is still there.
    const double shownAt = Elapsed();
    const QList<TShowSample> waiting = WatchShow(3, 8000, [&](const QList<TShowSample> &samples) {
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

} // namespace
} // namespace vtl::journey
