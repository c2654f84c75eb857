#include "TransitionTestPictures.h"
#include "render/ShapeTransitions.h"
#include "render/TransitionClock.h"
#include "render/TransitionEffects.h"
#include "render/TransitionHelpers.h"

#include <QThread>
#include <gtest/gtest.h>
#include <memory>

namespace vtl {
namespace {

using test::SeededPicture;
using test::SolidPicture;

std::unique_ptr<TIETransitionEffects> Prepared(TIETransitionType type, const QImage &from, const QImage &to)
{
    auto engine = std::make_unique<TIETransitionEffects>();
    engine->Transition = type;
    engine->PrepareBitmaps(from, to);
    return engine;
}

// The frames of type at the percentages given, in that order, from one preparation; the last is returned.
QImage FrameAfter(TIETransitionType type, const QImage &from, const QImage &to,
                  std::initializer_list<int> percents)
{
    auto engine = Prepared(type, from, to);
    QImage frame;
    engine->CreateFrame(frame, 0);
    for (int p : percents)
        engine->CreateFrame(frame, p);
    return frame;
}

// Which picture a pixel of frame shows: 'F', 'T' or '?'.
char Shows(const QImage &frame, const QImage &from, const QImage &to, int x, int y)
{
    if (frame.pixel(x, y) == to.pixel(x, y))
        return 'T';
    return frame.pixel(x, y) == from.pixel(x, y) ? 'F' : '?';
}

struct Alternative
{
    explicit Alternative(bool on) { AlternativeTransitions = on; }
    ~Alternative() { AlternativeTransitions = false; }
};

// A frame of the pushes depends on its progress alone, not on the frames before it: the preview skips
// steps and a video does not, and both show the same picture at the same progress.
TEST(TransitionFamilies, PushesPlaceTheOutgoingPictureByTheProgressAlone)
{
    const QImage from = SeededPicture(64, 48, 1), to = SeededPicture(64, 48, 2);
    for (int type = iettPushLeftAndSlideOut; type <= iettPushAndSqueezeDown; ++type) {
        SCOPED_TRACE(type);
        const QImage direct = FrameAfter(TIETransitionType(type), from, to, {20});
        const QImage stepped = FrameAfter(TIETransitionType(type), from, to, {5, 10, 15, 20});
        EXPECT_EQ(direct, stepped);
    }
    // Pushed left by PW = MulDiv(64, 20, 100) = 13: column 0 shows the outgoing picture's column 13.
    const QImage frame = FrameAfter(iettPushLeftAndSlideOut, from, to, {10, 20});
    for (int y = 0; y < 48; ++y) {
        ASSERT_EQ(frame.pixel(0, y), from.pixel(13, y));
        ASSERT_EQ(frame.pixel(51, y), to.pixel(0, y));
    }
}

// Offline frames do not depend on how fast they are drawn: the mouth follows the progress.
TEST(TransitionFamilies, PacmanMouthOfVideoFramesFollowsTheProgress)
{
    const QImage from = SeededPicture(120, 60, 1), to = SeededPicture(120, 60, 2);
    for (TIETransitionType type : {iettPacmanFromLeft, iettPacman3Row, iettPacman6SimRow}) {
        SCOPED_TRACE(type);
        auto quick = Prepared(type, from, to), slow = Prepared(type, from, to);
        QImage a, b;
        for (int step = 0; step <= 1024; step += 41) {
            quick->CreateFrameAtStep(a, step);
            if (step % 164 == 0)
                QThread::msleep(110); // more than one change of the mouth on the wall clock
            slow->CreateFrameAtStep(b, step);
            ASSERT_EQ(a, b) << "step " << step;
        }
    }
    // The phase itself: one change every 4 percent.
    TIETransitionEffects engine;
    QImage canvas = SolidPicture(8, 8, 0);
    auto phase = [&](int step) {
        return PacmanMouthPhase({canvas, canvas, canvas, 0, canvas.rect(), true, step, engine});
    };
    EXPECT_EQ(phase(0), 0);
    EXPECT_EQ(phase(41), 1);
    EXPECT_EQ(phase(82), 2);
    EXPECT_EQ(phase(123), 3);
    EXPECT_EQ(phase(164), 0);
}

// In a timed run the mouth changes when more than 100 ms of the run's clock have passed.
TEST(TransitionFamilies, PacmanMouthOfATimedRunFollowsTheClock)
{
    auto manual = std::make_unique<TIEManualClock>();
    TIEManualClock *clock = manual.get();
    TIETransitionEffects engine(nullptr, std::move(manual));
    engine.Transition = iettPacmanFromLeft;
    engine.SetSize(16, 8);
    engine.FromBitmap() = SeededPicture(16, 8, 1);
    engine.ToBitmap() = SeededPicture(16, 8, 2);
    engine.Start(false);
    ASSERT_TRUE(engine.Running());
    QImage canvas = SolidPicture(16, 8, 0);
    auto phase = [&] {
        return PacmanMouthPhase({canvas, canvas, canvas, 10, canvas.rect(), true, 100, engine});
    };
    EXPECT_EQ(phase(), 0);
    clock->Advance(60);
    EXPECT_EQ(phase(), 0);
    clock->Advance(50);
    EXPECT_EQ(phase(), 1);
    clock->Advance(101);
    EXPECT_EQ(phase(), 2);
    engine.Stop();
}

// The overlay's magenta is made transparent before the overlay is scaled, so its smoothed edges do not
// carry a magenta fringe onto the frame.
TEST(TransitionFamilies, OverlayIsKeyedBeforeItIsSmoothed)
{
    QImage overlay = SolidPicture(37, 23, qRgb(255, 0, 255));
    for (int y = 6; y < 17; ++y)
        for (int x = 9; x < 28; ++x)
            overlay.setPixel(x, y, qRgb(255, 255, 255));
    WorkBitmap() = overlay;
    const QImage from = SolidPicture(96, 64, qRgb(0, 0, 0)), to = SeededPicture(96, 64, 2);
    for (TIETransitionType type : {iettCenterZoom1_Transparent, iettSlideInFromLeft_Transparent,
                                   iettQuartersSlideInToCenter_Transparent}) {
        for (int p : {37, 62, 100}) {
            SCOPED_TRACE(testing::Message() << "type " << type << " percent " << p);
            const QImage frame = FrameAfter(type, from, to, {p});
            int white = 0;
            for (int y = 0; y < frame.height(); ++y)
                for (int x = 0; x < frame.width(); ++x) {
                    const QRgb c = frame.pixel(x, y);
                    // Grey levels only: black, white and the smoothed edge between them.
                    ASSERT_LE(std::abs(qRed(c) - qGreen(c)), 2) << x << "," << y;
                    ASSERT_LE(std::abs(qBlue(c) - qGreen(c)), 2) << x << "," << y;
                    white += c == qRgb(255, 255, 255);
                }
            EXPECT_GT(white, 0);
        }
    }
    // At the end the overlay lies over the outgoing picture, which shows where the overlay is keyed.
    const QImage end = FrameAfter(iettSlideInFromLeft_Transparent, from, to, {100});
    EXPECT_EQ(end.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(end.pixel(48, 32), qRgb(255, 255, 255));
    WorkBitmap() = SolidPicture(1, 1, 0);
}

TEST(TransitionFamilies, OverlaySlidesWithoutAnOverlayAreTheOpaqueSlides)
{
    ASSERT_FALSE(HasOverlay());
    const QImage from = SeededPicture(50, 30, 1), to = SeededPicture(50, 30, 2);
    const std::pair<TIETransitionType, TIETransitionType> pairs[] = {
        {iettSlideInFromLeft_Transparent, iettSlideInFromLeft},
        {iettSlideInFromBottom_Transparent, iettSlideInFromBottom},
        {iettQuartersSlideInToCenter_Transparent, iettQuartersSlideInToCenter}};
    for (auto [transparent, opaque] : pairs) {
        for (int p : {30, 70}) {
            EXPECT_EQ(FrameAfter(transparent, from, to, {p}), FrameAfter(opaque, from, to, {p}))
                << transparent << " at " << p;
        }
    }
}

// Loops whose step comes from the frame size always advance, and no random draw is from an empty
// range, on every small frame.
TEST(TransitionFamilies, SmallFramesNeitherHangNorDrawFromEmptyRanges)
{
    const TIETransitionType types[] = {
        iettShreddedFromCenter,         iettShreddedToCenter,     iettSpeckledWipeFromLeft,
        iettSpeckledWipeFromTop,        iettHorizontalBlinds,     iettUnevenBlindsFromLeft,
        iettUnevenBlindsFromBottom,     iettRectanglesFromTheTop, iettRandomHearts,
        iettRandomExplosions,           iettRandomWord,           iettRandomBigBoxes,
        iettRandomBoxesWithWord,        iettRandomPuzzlePieces,   iettExpandingLightningBolts,
        iettZigzagWipeToVerticalCenter, iettPacman6SimRow};
    for (bool alternative : {false, true}) {
        Alternative look(alternative);
        for (int w = 1; w <= 12; w += 1)
            for (int h = 1; h <= 12; h += 3)
                for (TIETransitionType type : types) {
                    SCOPED_TRACE(testing::Message() << "type " << type << " size " << w << "x" << h);
                    const QImage from = SeededPicture(w, h, 1), to = SeededPicture(w, h, 2);
                    const QImage end = FrameAfter(type, from, to, {1, 13, 50, 99, 100});
                    ASSERT_EQ(end, to);
                }
    }
}

TEST(TransitionFamilies, BarsFillTheEvenBarsFirstAndThenTheOddOnes)
{
    // 200 x 100: bars e = 100 / 50 + 1 = 3 pixels thick; even bars at rows 0, 6, 12..., odd at 3, 9...
    const QImage from = SeededPicture(200, 100, 1), to = SeededPicture(200, 100, 2);
    const QImage half = FrameAfter(iettBarsInFromLeft, from, to, {50});
    for (int x : {0, 100, 199}) {
        SCOPED_TRACE(x);
        EXPECT_EQ(Shows(half, from, to, x, 0), 'T');
        EXPECT_EQ(Shows(half, from, to, x, 7), 'T');
        EXPECT_EQ(Shows(half, from, to, x, 3), 'F');
        EXPECT_EQ(Shows(half, from, to, x, 10), 'F');
    }
    const QImage threeQuarters = FrameAfter(iettBarsInFromLeft, from, to, {50, 75});
    EXPECT_EQ(Shows(threeQuarters, from, to, 99, 3), 'T');
    EXPECT_EQ(Shows(threeQuarters, from, to, 101, 3), 'F');
    EXPECT_EQ(Shows(threeQuarters, from, to, 199, 0), 'T');
}

TEST(TransitionFamilies, HalfSweepAtAQuarterCoversTwelveToThreeOClock)
{
    const QImage from = SeededPicture(100, 100, 1), to = SeededPicture(100, 100, 2);
    const QImage clockwise = FrameAfter(iettSweepClockwise, from, to, {25});
    EXPECT_EQ(Shows(clockwise, from, to, 75, 25), 'T');
    EXPECT_EQ(Shows(clockwise, from, to, 25, 25), 'F');
    EXPECT_EQ(Shows(clockwise, from, to, 75, 75), 'F');
    const QImage counter = FrameAfter(iettSweepCounterClockwise, from, to, {25});
    EXPECT_EQ(Shows(counter, from, to, 25, 25), 'T');
    EXPECT_EQ(Shows(counter, from, to, 75, 25), 'F');
    // The expanding sweep at one half covers the upper half.
    const QImage expanding = FrameAfter(iettExpandingSweepClockwise, from, to, {50});
    EXPECT_EQ(Shows(expanding, from, to, 10, 10), 'T');
    EXPECT_EQ(Shows(expanding, from, to, 90, 10), 'T');
    EXPECT_EQ(Shows(expanding, from, to, 10, 90), 'F');
    EXPECT_EQ(Shows(expanding, from, to, 90, 90), 'F');
}

TEST(TransitionFamilies, UnevenBlindsAtZeroDrawNothing)
{
    const QImage from = SeededPicture(64, 48, 1), to = SeededPicture(64, 48, 2);
    for (int type = iettUnevenBlindsFromLeft; type <= iettUnevenBlindsFromBottom; ++type) {
        TIETransitionEffects engine;
        QImage canvas = from.copy();
        engine.DrawTransitionFrame(TIETransitionType(type), canvas, from, 1, from.rect(), to); // percent 0
        EXPECT_EQ(canvas, from) << type;
    }
}

TEST(TransitionFamilies, RandomLayoutsFollowTheIncomingPicture)
{
    const QImage from = SeededPicture(160, 120, 1), to = SeededPicture(160, 120, 2);
    for (TIETransitionType type : {iettRandomBigBoxes, iettRandomStar5s, iettRandomPuzzlePieces}) {
        SCOPED_TRACE(type);
        // The same picture gives the same layout, however the frames before it came.
        const QImage once = FrameAfter(type, from, to, {40});
        const QImage again = FrameAfter(type, from, to, {40});
        const QImage stepped = FrameAfter(type, from, to, {10, 20, 30, 40});
        // Items once shown stay shown as the percentage grows.
        const QImage later = FrameAfter(type, from, to, {40, 60});
        int shownBefore = 0;
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 160; ++x)
                if (Shows(once, from, to, x, y) == 'T') {
                    ++shownBefore;
                    ASSERT_EQ(Shows(again, from, to, x, y), 'T');
                    ASSERT_EQ(Shows(stepped, from, to, x, y), 'T');
                    ASSERT_EQ(Shows(later, from, to, x, y), 'T');
                }
        EXPECT_GT(shownBefore, 0);
        EXPECT_EQ(once, again);
        // Another incoming picture, another layout.
        const QImage other = SeededPicture(160, 120, 3);
        const QImage otherFrame = FrameAfter(type, from, other, {40});
        int differ = 0;
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 160; ++x)
                differ +=
                    (Shows(once, from, to, x, y) == 'T') != (otherFrame.pixel(x, y) == other.pixel(x, y));
        EXPECT_GT(differ, 0);
    }
}

TEST(TransitionFamilies, PacmanEatsRowAfterRow)
{
    const QImage from = SeededPicture(330, 90, 1), to = SeededPicture(330, 90, 2);
    // One row at one half: the left half is eaten (above the mouth and the pellets' line).
    const QImage single = FrameAfter(iettPacmanFromLeft, from, to, {50});
    EXPECT_EQ(Shows(single, from, to, 10, 2), 'T');
    EXPECT_EQ(Shows(single, from, to, 110, 2), 'T');
    EXPECT_EQ(Shows(single, from, to, 300, 2), 'F');
    // Three rows at 40 percent: the first row is eaten, the second up to MulDiv(330, 7, 33) = 70.
    const QImage three = FrameAfter(iettPacman3Row, from, to, {40});
    const int rh = 90 / 3 + 1;
    for (int x : {0, 160, 329}) {
        EXPECT_EQ(Shows(three, from, to, x, 5), 'T') << x;
    }
    EXPECT_EQ(Shows(three, from, to, 40, rh + 1), 'F'); // the second row runs from the right
    EXPECT_EQ(Shows(three, from, to, 329 - 40, rh + 1), 'T');
    EXPECT_EQ(Shows(three, from, to, 160, 2 * rh + 2), 'F');
}

TEST(TransitionFamilies, WideBarsKeepOneOrderPerTransition)
{
    const QImage from = SeededPicture(120, 120, 1), to = SeededPicture(120, 120, 2);
    auto engine = Prepared(iettRectanglesFromTheLeft, from, to);
    QImage a, b;
    engine->CreateFrame(a, 0);
    engine->CreateFrame(a, 30);
    engine->CreateFrame(a, 50);
    // Every row either shows the incoming picture fully or is still growing: bars never move.
    const QImage first = a;
    engine->CreateFrame(a, 60);
    for (int y = 0; y < 120; ++y) {
        if (Shows(first, from, to, 119, y) == 'T') {
            ASSERT_EQ(Shows(a, from, to, 119, y), 'T') << y;
        }
    }
    // The next transition draws a new order.
    int differ = 0;
    for (int attempt = 0; attempt < 3 && differ == 0; ++attempt) {
        engine->PrepareBitmaps(from, to);
        engine->CreateFrame(b, 0);
        engine->CreateFrame(b, 50);
        differ = b != first;
    }
    EXPECT_TRUE(differ);
}

} // namespace
} // namespace vtl
