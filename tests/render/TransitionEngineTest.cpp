#include "platform/IEException.h"
#include "platform/ImageCodecs.h"
#include "render/TransitionClock.h"
#include "render/TransitionEffects.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>
#include <limits>
#include <stdexcept>
#include <thread>
#include <vector>

namespace vtl {
namespace {

// A picture whose every pixel differs from its neighbours and from the other seed's.
QImage Picture(int w, int h, int seed)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y,
                           qRgb((x * 7 + y * 3 + seed * 50) & 255, (x * 13 + seed * 90) & 255,
                                (y * 11 + seed * 30 + 17) & 255));
    return image;
}

QImage Solid(int w, int h, QRgb colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// An engine prepared for offline frames of type from one picture to the other.
std::unique_ptr<TIETransitionEffects> Prepared(TIETransitionType type, const QImage &from, const QImage &to,
                                               QRgb background = qRgb(0, 0, 0))
{
    auto engine = std::make_unique<TIETransitionEffects>();
    engine->Transition = type;
    engine->BackgroundColor = QColor(background);
    engine->PrepareBitmaps(from, to);
    return engine;
}

// The frame of type at step.
QImage FrameAt(TIETransitionType type, const QImage &from, const QImage &to, int step)
{
    QImage frame;
    Prepared(type, from, to)->CreateFrameAtStep(frame, step);
    return frame;
}

// The types the engine draws itself.
std::vector<TIETransitionType> EngineTypes()
{
    std::vector<TIETransitionType> types;
    for (int t = 1; t < iettPanZoom; ++t)
        if (IsEngineTransition(t))
            types.push_back(TIETransitionType(t));
    return types;
}

// Restores the program-wide look after a test that changes it.
struct AlternativeLook
{
    explicit AlternativeLook(bool on) { AlternativeTransitions = on; }
    ~AlternativeLook() { AlternativeTransitions = false; }
};

TEST(TransitionEngine, DrawsItsOwnTypes)
{
    const auto types = EngineTypes();
    EXPECT_EQ(types.size(), 46u);
}

// Progress 0 shows the outgoing picture and the end the incoming one, on every frame size down to one
// pixel, in both looks; every step between stays inside the frame (the sanitizers watch).
TEST(TransitionEngine, EndsAreThePicturesOnEverySize)
{
    const QSize sizes[] = {{1, 1}, {1, 2}, {2, 1},  {3, 3},  {5, 2},
                           {7, 5}, {8, 8}, {17, 9}, {3, 40}, {64, 48}};
    const QRgb bg = qRgb(10, 200, 30);
    for (bool alternative : {false, true}) {
        AlternativeLook look(alternative);
        for (const QSize &size : sizes) {
            const QImage from = Picture(size.width(), size.height(), 1);
            const QImage to = Picture(size.width(), size.height(), 2);
            const QImage background = Solid(size.width(), size.height(), bg);
            for (TIETransitionType type : EngineTypes()) {
                SCOPED_TRACE(testing::Message() << "type " << type << " size " << size.width() << "x"
                                                << size.height() << " alternative " << alternative);
                auto prepared = Prepared(type, from, to, bg);
                TIETransitionEffects &engine = *prepared;
                QImage frame;
                engine.CreateFrame(frame, 0);
                EXPECT_EQ(frame, type == iettFadeIn ? background : from);
                for (int step = 1; step < 1024; step += 37)
                    engine.CreateFrameAtStep(frame, step);
                engine.CreateFrameAtStep(frame, 1023);
                engine.CreateFrame(frame, 100);
                EXPECT_EQ(frame, type == iettFadeOut ? background : to);
            }
        }
    }
}

TEST(TransitionEngine, EndsOnFullHdFrames)
{
    const QImage from = Picture(1920, 1080, 1);
    const QImage to = Picture(1920, 1080, 2);
    for (TIETransitionType type :
         {iettCrossDissolve, iettRandomBoxes, iettPageFlip2, iettCubeRotateFromTop2, iettSoftWipeFromRight}) {
        SCOPED_TRACE(type);
        auto prepared = Prepared(type, from, to);
        TIETransitionEffects &engine = *prepared;
        QImage frame;
        engine.CreateFrame(frame, 0);
        EXPECT_EQ(frame, from);
        engine.CreateFrame(frame, 50);
        engine.CreateFrame(frame, 100);
        EXPECT_EQ(frame, to);
    }
}

TEST(TransitionEngine, CrossFadeAtHalfIsTheAverage)
{
    const QImage from = Picture(31, 17, 1);
    const QImage to = Picture(31, 17, 2);
    const QImage frame = FrameAt(iettCrossDissolve, from, to, 512);
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 31; ++x) {
            const QRgb f = from.pixel(x, y), t = to.pixel(x, y);
            ASSERT_EQ(frame.pixel(x, y), qRgb((qRed(f) + qRed(t)) >> 1, (qGreen(f) + qGreen(t)) >> 1,
                                              (qBlue(f) + qBlue(t)) >> 1))
                << x << "," << y;
        }
}

TEST(TransitionEngine, FadeOutThenInPassesTheBackground)
{
    const QRgb bg = qRgb(0, 0, 0);
    auto prepared =
        Prepared(iettFadeOutIn, Solid(4, 4, qRgb(200, 100, 40)), Solid(4, 4, qRgb(0, 255, 0)), bg);
    TIETransitionEffects &engine = *prepared;
    QImage frame;
    engine.CreateFrameAtStep(frame, 511);
    // (bg x 1022 + F x 2) >> 10
    EXPECT_EQ(frame.pixel(2, 2), qRgb((200 * 2) >> 10, (100 * 2) >> 10, 0));
    engine.CreateFrameAtStep(frame, 512);
    EXPECT_EQ(frame, Solid(4, 4, bg));
}

TEST(TransitionEngine, FramesKeptByTheCallerStayAsTheyWere)
{
    // Frames are handed out without a copy: one the caller keeps must not change when the next frame
    // is drawn, whether the caller passes the same picture again or a fresh one.
    const QImage from = Picture(48, 32, 1), to = Picture(48, 32, 2);
    for (TIETransitionType type : {iettCrossDissolve, iettRandomPoints, iettCubeRotateFromLeft2}) {
        auto engine = Prepared(type, from, to);
        std::vector<QImage> kept;
        QImage frame;
        for (int step : {100, 400, 700, 1000}) {
            engine->CreateFrameAtStep(frame, step);
            kept.push_back(frame);
        }
        QImage fresh;
        engine->CreateFrameAtStep(fresh, 1024);
        EXPECT_EQ(fresh, to) << type;
        auto again = Prepared(type, from, to);
        QImage reference;
        for (size_t i = 0; i < kept.size(); ++i) {
            again->CreateFrameAtStep(reference, int(100 + 300 * i));
            EXPECT_EQ(kept[i], reference) << type << " frame " << i;
        }
    }
}

TEST(TransitionEngine, PercentToStep)
{
    auto prepared = Prepared(iettCrossDissolve, Picture(4, 4, 1), Picture(4, 4, 2));
    TIETransitionEffects &engine = *prepared;
    QImage frame;
    const struct
    {
        double percent;
        int step;
    } cases[] = {{50, 512}, {-5, 0}, {120, 1024}, {12.5, 128}, {0.05, 1}};
    for (const auto &c : cases) {
        engine.CreateFrame(frame, c.percent);
        EXPECT_EQ(engine.Step(), c.step) << c.percent;
    }
    EXPECT_EQ(engine.FrameCount(), 5);
}

TEST(TransitionEngine, PageFlipAtHalfShowsNoTurningPage)
{
    const QImage from = Picture(20, 6, 1);
    const QImage to = Picture(20, 6, 2);
    const QImage frame = FrameAt(iettPageFlip, from, to, 512);
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(frame.pixel(x, y), from.pixel(x, y)) << x;
        EXPECT_EQ(frame.pixel(10, y), qRgb(0, 0, 0)); // the page edge
        for (int x = 11; x < 20; ++x)
            EXPECT_EQ(frame.pixel(x, y), to.pixel(x, y)) << x;
    }
}

TEST(TransitionEngine, CubeRotationShadesTheIncomingFace)
{
    const QImage from = Solid(40, 10, qRgb(200, 200, 200));
    const QImage to = Solid(40, 10, qRgb(100, 100, 100));
    const QImage frame = FrameAt(iettCubeRotateFromLeft, from, to, 256);
    // s = 10: the incoming face at k = round(512 + 2/3) = 513, the outgoing one unshaded.
    EXPECT_EQ(qRed(frame.pixel(5, 5)), (100 * 513) >> 10);
    EXPECT_EQ(qRed(frame.pixel(30, 5)), 200);
}

TEST(TransitionEngine, SoftWipeBlendsAcrossItsBand)
{
    const QImage from = Solid(64, 2, qRgb(0, 0, 0));
    const QImage to = Solid(64, 2, qRgb(255, 255, 255));
    const QImage frame = FrameAt(iettSoftWipeFromLeft, from, to, 512);
    // b = 8, c = MulDiv(72, 512, 1024) = 36: full weight up to column 28, none after 36.
    EXPECT_EQ(qRed(frame.pixel(20, 0)), 255);
    EXPECT_EQ(qRed(frame.pixel(32, 0)), (255 * 512) >> 10);
    EXPECT_EQ(qRed(frame.pixel(40, 0)), 0);
}

TEST(TransitionEngine, RandomTransitionsRenderTheSameFramesForTheSameSeed)
{
    for (TIETransitionType type : {iettRandomPoints, iettRandomBoxes}) {
        auto render = [&](uint32_t seed) {
            TIETransitionEffects engine;
            engine.Transition = type;
            engine.SetRandomSeed(seed);
            engine.PrepareBitmaps(Picture(80, 60, 1), Picture(80, 60, 2));
            std::vector<QImage> frames;
            for (int percent : {10, 30, 60}) {
                QImage frame;
                engine.CreateFrame(frame, percent);
                frames.push_back(frame);
            }
            return frames;
        };
        EXPECT_EQ(render(7), render(7)) << type;
        EXPECT_NE(render(7), render(8)) << type;
    }
}

TEST(TransitionEngine, NoneIsRefused)
{
    TIETransitionEffects engine;
    int stops = 0;
    engine.OnTransitionStop = [&] { ++stops; };
    engine.PrepareBitmaps(Picture(4, 4, 1), Picture(4, 4, 2));
    EXPECT_EQ(engine.Width(), 1);
    EXPECT_EQ(stops, 0);
    engine.SetSize(4, 4);
    engine.Start(true);
    EXPECT_FALSE(engine.Running());
    engine.Stop();
    EXPECT_EQ(stops, 0);
    QImage canvas(4, 4, QImage::Format_RGB32);
    try {
        engine.DrawTransitionFrame(iettNone, canvas, canvas, 512, canvas.rect(), canvas);
        FAIL() << "drew type 0";
    } catch (const EIEException &e) {
        EXPECT_EQ(e.Message(), "Unknown Transition!");
    }
}

TEST(TransitionEngine, PrepareBitmapsStopsOnce)
{
    TIETransitionEffects engine;
    int stops = 0;
    engine.OnTransitionStop = [&] { ++stops; };
    engine.Transition = iettCrossDissolve;
    engine.PrepareBitmaps(Picture(6, 5, 1), Picture(6, 5, 2));
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(engine.Running());
    EXPECT_EQ(engine.Width(), 6);
    EXPECT_EQ(engine.Height(), 5);
}

// A picture of another size than the frame never makes the engine read past its rows.
TEST(TransitionEngine, IncomingPictureOfAnotherSizeIsPlacedOnTheFrame)
{
    auto prepared = Prepared(iettMoveLeftRight1, Picture(30, 20, 1), Picture(10, 5, 2), qRgb(1, 2, 3));
    TIETransitionEffects &engine = *prepared;
    QImage frame;
    engine.CreateFrame(frame, 50);
    engine.CreateFrame(frame, 100);
    EXPECT_EQ(frame.size(), QSize(30, 20));
    EXPECT_EQ(frame.pixel(3, 3), Picture(10, 5, 2).pixel(3, 3));
    EXPECT_EQ(frame.pixel(20, 10), qRgb(1, 2, 3));
}

void RecordRoutine(const TIETransitionFrame &frame)
{
    frame.Canvas.setPixel(0, 0, qRgb(frame.Percent, frame.Clockwise ? 1 : 0, frame.Step & 255));
}

TEST(TransitionEngine, DispatchesRegisteredRoutinesWithTheirPercentage)
{
    RegisterTransitionRoutine(iettRotationalRectangle, RecordRoutine);
    RegisterTransitionRoutine(iettRotationalRectangleCounterClockwise, RecordRoutine);
    TIETransitionEffects engine;
    QImage canvas(2, 2, QImage::Format_RGB32);
    const struct
    {
        TIETransitionType type;
        int step;
        int percent;
        bool clockwise;
    } cases[] = {{iettRotationalRectangle, 128, 12, true},
                 {iettRotationalRectangle, 640, 62, true},
                 {iettRotationalRectangleCounterClockwise, 384, 38, false},
                 {iettRotationalRectangleCounterClockwise, 896, 88, false}};
    for (const auto &c : cases) {
        engine.DrawTransitionFrame(c.type, canvas, canvas, c.step, canvas.rect(), canvas);
        EXPECT_EQ(canvas.pixel(0, 0), qRgb(c.percent, c.clockwise ? 1 : 0, c.step & 255)) << c.step;
    }
    EXPECT_THROW(RegisterTransitionRoutine(iettCrossDissolve, RecordRoutine), EIEException);
    EXPECT_THROW(RegisterTransitionRoutine(iettPanZoom, RecordRoutine), EIEException);
    RegisterTransitionRoutine(iettRotationalRectangle, nullptr);
    RegisterTransitionRoutine(iettRotationalRectangleCounterClockwise, nullptr);
}

// ---------------------------------------------------------------------------------------------------
// Timed runs

class TimedRun : public ::testing::Test
{
protected:
    struct Owner : TIETransitionOwner
    {
        void LockUpdate() override { ++locks; }
        void UnlockUpdate(bool) override { --locks; }
        void Update() override { ++updates; }
        void PaintFrame(const QImage &frame) override { shown = frame; }
        int locks = 0;
        int updates = 0;
        QImage shown;
    };

    void SetUp() override
    {
        auto manual = std::make_unique<TIEManualClock>();
        clock = manual.get();
        engine = std::make_unique<TIETransitionEffects>(&owner, std::move(manual));
        engine->OnTransitionPaint = [this](const QImage &, int step) { steps.push_back(step); };
        engine->OnTransitionStop = [this] { ++stops; };
    }

    // Starts a run of type from one 32 x 24 picture to the other.
    void Begin(TIETransitionType type, int duration, const QImage &from, const QImage &to,
               bool updateOnStop = true)
    {
        engine->Transition = type;
        engine->Duration = duration;
        engine->SetSize(32, 24);
        engine->FromBitmap() = from;
        engine->ToBitmap() = to;
        engine->Start(updateOnStop);
        ASSERT_TRUE(engine->Running());
        EXPECT_EQ(owner.locks, 1);
    }

    void Run(TIETransitionType type, int duration, bool updateOnStop = true)
    {
        Begin(type, duration, Picture(32, 24, 1), Picture(32, 24, 2), updateOnStop);
        for (int i = 0; i < 100000 && clock->Step(); ++i) {
        }
    }

    Owner owner;
    TIEManualClock *clock = nullptr;
    std::unique_ptr<TIETransitionEffects> engine;
    std::vector<int> steps;
    int stops = 0;
};

TEST_F(TimedRun, FirstStepIsZeroAndTheLastTheEnd)
{
    const QImage to = Picture(32, 24, 2);
    Run(iettCrossDissolve, 1000);
    ASSERT_GE(steps.size(), 3u);
    EXPECT_EQ(steps.front(), 0);
    EXPECT_EQ(steps.back(), 1024);
    // 50 ticks of 20 ms: 50 frames and then the incoming picture.
    EXPECT_EQ(steps.size(), 51u);
    EXPECT_EQ(steps[1], 20);
    EXPECT_EQ(owner.shown, to);
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(owner.locks, 0);
    EXPECT_EQ(owner.updates, 1);
    EXPECT_FALSE(engine->Running());
    EXPECT_FALSE(clock->Ticking());
    EXPECT_EQ(engine->FrameCount(), 50);
}

void KeepCanvas(const TIETransitionFrame &) {}

TEST_F(TimedRun, TransparentTypeDoesNotRepaintAtTheEnd)
{
    RegisterTransitionRoutine(iettSlideInFromLeft_Transparent, KeepCanvas);
    Run(iettSlideInFromLeft_Transparent, 100);
    RegisterTransitionRoutine(iettSlideInFromLeft_Transparent, nullptr);
    EXPECT_EQ(steps.back(), 1024); // the incoming picture is still shown
    EXPECT_EQ(owner.updates, 0);
    EXPECT_EQ(stops, 1);
}

TEST_F(TimedRun, LogarithmicCurveStartsAtZeroOnLongRuns)
{
    engine->Timing = TIETransitionTiming::Logarithmic;
    Run(iettCrossDissolve, 1000000);
    EXPECT_EQ(steps.front(), 0);
    EXPECT_EQ(steps[1], 0); // ln(10 x 20 / 1000000) lies far below the range
    for (size_t i = 1; i < steps.size(); ++i)
        ASSERT_GE(steps[i], steps[i - 1]);
    EXPECT_EQ(steps.back(), 1024);
}

TEST_F(TimedRun, CurvesStayInRange)
{
    for (auto timing : {TIETransitionTiming::Exponential, TIETransitionTiming::Logarithmic}) {
        steps.clear();
        engine->Timing = timing;
        Run(iettCrossDissolve, 1);
        ASSERT_FALSE(steps.empty());
        for (int step : steps) {
            EXPECT_GE(step, 0);
            EXPECT_LE(step, 1024);
        }
    }
}

// A video renders on a drawing thread of its own while the window's preview may go on: the look that
// thread sets for its frames leaves a run on the window's thread as it was started.
TEST_F(TimedRun, KeepsTheLookSetOnItsOwnThread)
{
    ApplyTransitionLook(TTransitionLook());
    PanZoomStationaryFraction = 0;
    Begin(iettLeftRight2, 1000, Solid(32, 24, qRgb(0, 0, 255)), Solid(32, 24, qRgb(0, 255, 0)));
    std::thread([] {
        TTransitionLook look;
        look.Alternative = true;
        look.Word.Word = QStringLiteral("Bye");
        ApplyTransitionLook(look);
        PanZoomStationaryFraction = 0.5f;
    }).join();
    EXPECT_FALSE(AlternativeTransitions);
    EXPECT_TRUE(WordTransitionParams.Word.isEmpty());
    EXPECT_EQ(PanZoomStationaryFraction, 0.0f);
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(clock->Step());
    // The edge line of the plain look: red, 1 pixel.
    int red = 0, grey = 0;
    for (int x = 0; x < 32; ++x) {
        red += owner.shown.pixel(x, 5) == qRgb(255, 0, 0);
        grey += owner.shown.pixel(x, 5) == qRgb(128, 128, 128);
    }
    EXPECT_EQ(red, 1);
    EXPECT_EQ(grey, 0);
    engine->Stop();
    ApplyTransitionLook(TTransitionLook());
}

// The objects a reveal slides in are the overlay of the thread that runs it: a video made meanwhile
// puts its pages' objects into an overlay of its own.
TEST_F(TimedRun, AnOverlaySlideKeepsTheOverlayOfItsOwnThread)
{
    QImage overlay = Solid(32, 24, qRgb(255, 0, 255));
    for (int y = 0; y < 24; ++y)
        for (int x = 16; x < 32; ++x)
            overlay.setPixel(x, y, qRgb(0, 0, 255));
    WorkBitmap() = overlay;
    Begin(iettSlideInFromLeft_Transparent, 1000, Solid(32, 24, qRgb(0, 255, 0)),
          Solid(32, 24, qRgb(255, 255, 0)));
    std::thread([] { WorkBitmap() = QImage(1, 1, QImage::Format_RGB32); }).join();
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE(clock->Step());
    // Most of the overlay is in: its objects over the outgoing picture, never the incoming picture.
    int objects = 0, incoming = 0;
    for (int x = 0; x < 32; ++x) {
        objects += owner.shown.pixel(x, 5) == qRgb(0, 0, 255);
        incoming += owner.shown.pixel(x, 5) == qRgb(255, 255, 0);
    }
    EXPECT_GT(objects, 3);
    EXPECT_EQ(incoming, 0);
    engine->Stop();
    WorkBitmap() = QImage(1, 1, QImage::Format_RGB32);
}

TEST_F(TimedRun, PanZoomHoldsTheEndForTheStationaryShare)
{
    const QImage source = Picture(64, 48, 3);
    engine->SetTargetBitmap(&source);
    engine->StartRect = Rect(0, 0, 32, 24);
    engine->EndRect = Rect(32, 24, 64, 48);
    PanZoomStationaryFraction = 0.25f;
    std::vector<int> computed;
    engine->OnTransitionStep = [&](int step) { computed.push_back(step); };
    Run(iettPanZoom, 1000);
    PanZoomStationaryFraction = 0;
    // The step drawn at tick n comes from the time of tick n - 1: 740 ms gives trunc(757 / 0.75),
    // 760 ms 1024.
    ASSERT_GE(computed.size(), 40u);
    EXPECT_EQ(computed[37], 1009);
    EXPECT_EQ(computed[38], 1024);
    EXPECT_EQ(computed.back(), 1024);
    // No incoming picture is painted at the end of a pan and zoom run: its end once more, which stays on
    // the screen.
    EXPECT_EQ(steps.back(), 1024);
    EXPECT_EQ(steps.size(), computed.size() + 1);
}

TEST_F(TimedRun, StopWhileIdleFiresNothing)
{
    engine->Stop();
    EXPECT_EQ(stops, 0);
    engine->Transition = iettCrossDissolve;
    engine->SetSize(1, 1);
    engine->Start(true);
    EXPECT_FALSE(engine->Running()); // nothing runs on a frame of one pixel
    EXPECT_EQ(stops, 0);
    EXPECT_EQ(owner.locks, 0);
}

TEST_F(TimedRun, FrameThatCannotBeDrawnEndsTheRun)
{
    // Type 31 has no drawing routine here: the tick stops the run instead of raising into the loop.
    Run(iettExpandFromLeft, 1000);
    EXPECT_FALSE(engine->Running());
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(owner.locks, 0);
}

void ThrowsLibraryError(const TIETransitionFrame &)
{
    throw std::runtime_error("out of range");
}

void ThrowsSomethingElse(const TIETransitionFrame &)
{
    throw 42;
}

TEST_F(TimedRun, AnyExceptionOfAFrameEndsTheRunInsideTheTick)
{
    // Not only the program's own exceptions: whatever a frame raises stays out of the event loop,
    // and so does a stop handler that fails in turn.
    for (TIETransitionRoutine routine : {ThrowsLibraryError, ThrowsSomethingElse}) {
        stops = 0;
        RegisterTransitionRoutine(iettExpandFromLeft, routine);
        EXPECT_NO_THROW(Run(iettExpandFromLeft, 1000));
        EXPECT_FALSE(engine->Running());
        EXPECT_EQ(stops, 1);
        EXPECT_EQ(owner.locks, 0);
        EXPECT_FALSE(clock->Ticking());
    }
    engine->OnTransitionStop = [] { throw std::runtime_error("stop handler"); };
    EXPECT_NO_THROW(Run(iettExpandFromLeft, 1000));
    EXPECT_FALSE(engine->Running());
    EXPECT_FALSE(clock->Ticking());
    RegisterTransitionRoutine(iettExpandFromLeft, nullptr);
}

TEST(TransitionEngineClock, RunsOnTheEventLoopTimer)
{
    TIETransitionEffects engine;
    engine.Transition = iettCrossDissolve;
    engine.Duration = 60;
    engine.SetSize(8, 8);
    std::vector<int> steps;
    engine.OnTransitionPaint = [&](const QImage &, int step) { steps.push_back(step); };
    QEventLoop loop;
    engine.OnTransitionStop = [&] { loop.quit(); };
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    engine.Start(true);
    ASSERT_TRUE(engine.Running());
    loop.exec();
    EXPECT_FALSE(engine.Running());
    ASSERT_GE(steps.size(), 2u);
    EXPECT_EQ(steps.front(), 0);
    EXPECT_EQ(steps.back(), 1024);
}

// ---------------------------------------------------------------------------------------------------
// Pan and zoom frames

class PanZoomFrames : public ::testing::Test
{
protected:
    QImage Frame(const QRect &start, const QRect &end, double percent)
    {
        engine.StartRect = FromQRect(start);
        engine.EndRect = FromQRect(end);
        QImage frame;
        engine.CreateFrame(frame, percent);
        return frame;
    }

    QImage source = Picture(80, 60, 4);
    TIETransitionEffects engine;
};

TEST_F(PanZoomFrames, WholePictureAtFrameSizeIsThePicture)
{
    engine.PreparePanZoom(source, 80, 60);
    EXPECT_EQ(Frame(source.rect(), source.rect(), 0), source);
    EXPECT_EQ(Frame(source.rect(), source.rect(), 50), source);
}

TEST_F(PanZoomFrames, StillWindowStaysTheSameUnderSmoothing)
{
    engine.Smoothing = 228;
    engine.PreparePanZoom(source, 40, 30);
    const QRect window(20, 10, 40, 30);
    const QImage first = Frame(window, window, 0);
    EXPECT_EQ(first, source.copy(window));
    for (int percent : {10, 50, 100})
        EXPECT_EQ(Frame(window, window, percent), first) << percent;
}

TEST_F(PanZoomFrames, EndsShowTheStartAndEndWindows)
{
    engine.PreparePanZoom(source, 40, 30);
    const QRect start(0, 0, 40, 30), end(40, 30, 40, 30);
    EXPECT_EQ(Frame(start, end, 0), source.copy(start));
    EXPECT_EQ(Frame(start, end, 100), source.copy(end));
}

TEST_F(PanZoomFrames, DegenerateWindowShowsTheWholePicture)
{
    engine.BackgroundColor = QColor(qRgb(9, 9, 9));
    engine.PreparePanZoom(source, 160, 60);
    for (const TRect &bad : {Rect(10, 10, 10, 10), Rect(50, 50, 10, 10)}) {
        engine.StartRect = bad;
        engine.EndRect = bad;
        QImage frame;
        engine.CreateFrame(frame, 50);
        // The whole 80 x 60 picture fitted into 160 x 60: unscaled, centred on the background.
        EXPECT_EQ(frame.pixel(0, 30), qRgb(9, 9, 9));
        EXPECT_EQ(frame.pixel(159, 30), qRgb(9, 9, 9));
        EXPECT_EQ(frame.copy(40, 0, 80, 60), source);
    }
}

TEST_F(PanZoomFrames, WindowLargerThanThePictureIsFittedOnTheBackground)
{
    engine.BackgroundColor = QColor(qRgb(0, 0, 255));
    engine.PreparePanZoom(source, 80, 120);
    const QImage frame = Frame(QRect(-50, -50, 500, 500), QRect(-50, -50, 500, 500), 20);
    EXPECT_EQ(frame.pixel(40, 2), qRgb(0, 0, 255));
    EXPECT_EQ(frame.copy(0, 30, 80, 60), source);
}

TEST_F(PanZoomFrames, SmoothingBlendsWithThePreviousFrame)
{
    const QImage black = Solid(40, 30, qRgb(0, 0, 0));
    QImage split = Solid(80, 30, qRgb(0, 0, 0));
    for (int y = 0; y < 30; ++y)
        for (int x = 40; x < 80; ++x)
            split.setPixel(x, y, qRgb(255, 255, 255));
    engine.Smoothing = 128;
    engine.PreparePanZoom(split, 40, 30);
    const QRect start(0, 0, 40, 30), end(40, 0, 40, 30);
    EXPECT_EQ(Frame(start, end, 0), black);
    // Three quarters on, the window's right part is white there and gets 128 / 255 of the weight:
    // (0 x 514 + 255 x 510) >> 10.
    const QImage blended = Frame(start, end, 75);
    EXPECT_EQ(qRed(blended.pixel(35, 5)), (255 * 514) >> 10);
    // The end is drawn exactly: it stays on the screen after the run.
    const QImage last = Frame(start, end, 100);
    EXPECT_EQ(qRed(last.pixel(5, 5)), 255);
}

TEST_F(PanZoomFrames, AbsurdRectanglesFromAFileGiveAFrame)
{
    // Any 32-bit rectangle a file may hold: the window is clamped onto the picture, nothing
    // overflows on the way.
    constexpr int lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    const TRect whole = Rect(lo, lo, hi, hi);
    const struct
    {
        TRect start, end;
    } cases[] = {
        {whole, whole},
        {whole, Rect(hi, hi, lo, lo)},
        {Rect(hi, hi, lo, lo), whole},
        {Rect(lo, 0, hi, 60), Rect(hi, 0, hi, 60)},
        {Rect(0, lo, 80, lo), Rect(0, hi, 80, hi)},
        {Rect(hi - 1, hi - 1, hi, hi), Rect(lo, lo, lo + 1, lo + 1)},
    };
    engine.Smoothing = 228;
    engine.BackgroundColor = QColor(qRgb(9, 9, 9));
    engine.PreparePanZoom(source, 80, 60);
    for (size_t i = 0; i < std::size(cases); ++i) {
        engine.StartRect = cases[i].start;
        engine.EndRect = cases[i].end;
        for (int percent : {0, 1, 50, 99, 100}) {
            QImage frame;
            engine.CreateFrame(frame, percent);
            ASSERT_EQ(frame.size(), QSize(80, 60)) << i << " at " << percent;
        }
    }
    // The whole 32-bit plane is the whole picture.
    engine.StartRect = whole;
    engine.EndRect = whole;
    QImage frame;
    engine.CreateFrame(frame, 0);
    EXPECT_EQ(frame, source);
}

TEST_F(PanZoomFrames, LargePicturesAreReadFromAReducedCopyOfTheRightPicture)
{
    // A window many times the frame's size: four flat quarters must come out flat, and a second
    // picture of the same size must not be shown from the first one's reduced copy.
    auto quarters = [](const QRgb(&colours)[4]) {
        QImage image(800, 600, QImage::Format_RGB32);
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x)
                image.setPixel(x, y, colours[(y >= 300 ? 2 : 0) + (x >= 400 ? 1 : 0)]);
        return image;
    };
    const QRgb first[4] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 255)};
    const QRgb second[4] = {qRgb(10, 20, 30), qRgb(40, 50, 60), qRgb(70, 80, 90), qRgb(100, 110, 120)};
    for (const auto *colours : {&first, &second}) {
        const QImage big = quarters(*colours);
        engine.Smoothing = 228;
        engine.PreparePanZoom(big, 40, 30);
        for (int percent : {0, 50, 100}) {
            const QImage frame = Frame(big.rect(), QRect(0, 0, 780, 590), percent);
            EXPECT_EQ(frame.pixel(5, 5), (*colours)[0]) << percent;
            EXPECT_EQ(frame.pixel(34, 5), (*colours)[1]) << percent;
            EXPECT_EQ(frame.pixel(5, 24), (*colours)[2]) << percent;
            EXPECT_EQ(frame.pixel(34, 24), (*colours)[3]) << percent;
        }
    }
}

TEST_F(PanZoomFrames, WindowMovesOneWayAtFullSize)
{
    // A window of the frame's size is copied 1:1; its left edge, found by matching the frame's first
    // column, only grows while the window moves right.
    engine.PreparePanZoom(source, 30, 60);
    int previous = -1;
    for (int percent = 0; percent <= 100; percent += 3) {
        const QImage frame = Frame(QRect(0, 0, 30, 60), QRect(50, 0, 30, 60), percent);
        int left = -1;
        for (int x = 0; x + 30 <= 80 && left < 0; ++x)
            if (frame == source.copy(x, 0, 30, 60))
                left = x;
        ASSERT_GE(left, previous) << percent;
        previous = left;
    }
    EXPECT_EQ(previous, 49); // 99 percent: step 1014, left trunc(49.5)
}

TEST(PanZoomWorkPicture, IsMadeAheadOncePerSizeAndTakenByTheFirstFrame)
{
    // A size no other test asks for: memory made ahead is kept by size for the whole process.
    constexpr int W = 1100, H = 1000;
    auto prepared = [] { return codec::PreparedFramePictures(W, H); };
    // Waits up to waitMs for at least count pictures made ahead.
    auto waitFor = [&prepared](int count, int waitMs) {
        QElapsedTimer clock;
        clock.start();
        while (prepared() < count && clock.elapsed() < waitMs)
            QThread::msleep(5);
        return prepared();
    };
    TIETransitionEffects engine;
    engine.SetSize(W, H);
    ASSERT_EQ(waitFor(1, 10000), 1);
    // A motion sizes the engine again before its first frame (once to play, once to prepare its
    // source): no second picture is made to compete with that frame.
    engine.SetSize(W, H);
    const QImage source = Picture(W + 40, H + 30, 1);
    engine.PreparePanZoom(source, W, H);
    EXPECT_EQ(waitFor(2, 500), 1);

    engine.StartRect = TRect{0, 0, W, H};
    engine.EndRect = TRect{40, 30, W + 40, H + 30};
    QImage frame;
    engine.CreateFrameAtStep(frame, 0);
    EXPECT_EQ(prepared(), 0);
    ASSERT_EQ(frame.size(), QSize(W, H));
    EXPECT_EQ(frame.pixel(5, 7), source.pixel(5, 7));
    EXPECT_EQ(frame.pixel(W - 1, H - 1), source.pixel(W - 1, H - 1));
    // The same size later asks for nothing more.
    engine.SetSize(W, H);
    EXPECT_EQ(waitFor(1, 200), 0);
}

} // namespace
} // namespace vtl
