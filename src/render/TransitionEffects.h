// Transition types, the table of their names and attributes, and the transition engine that draws a
// change from an outgoing to an incoming picture (and the pan and zoom over one picture), either as a
// timed run on a clock or as single frames at a given progress for video output.
#pragma once

#include "platform/Graphics.h"
#include "platform/ImageProc.h"
#include "platform/Types.h"
#include "render/TransitionClock.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <vector>

namespace vtl {

class TIETransitionEffects;

// 0 no transition, 1 to 259 the named transitions (250 to 259 the transparent overlay slides), 260 pan
// and zoom over one picture.
enum TIETransitionType : uint16_t
{
    iettNone = 0,
    iettCrossDissolve = 1,
    iettFadeOut = 2,
    iettFadeIn = 3,
    iettFadeOutIn = 4,
    iettLeftRight1 = 5,
    iettLeftRight2 = 6,
    iettRightLeft1 = 7,
    iettRightLeft2 = 8,
    iettUpDown1 = 9,
    iettUpDown2 = 10,
    iettDownUp1 = 11,
    iettDownUp2 = 12,
    iettFromUpLeft = 13,
    iettFromUpRight = 14,
    iettFromBottomLeft = 15,
    iettFromBottomRight = 16,
    iettMoveLeftRight1 = 17,
    iettMoveLeftRight2 = 18,
    iettMoveRightLeft1 = 19,
    iettMoveRightLeft2 = 20,
    iettMoveUpDown1 = 21,
    iettMoveUpDown2 = 22,
    iettMoveDownUp1 = 23,
    iettMoveDownUp2 = 24,
    iettRandomPoints = 25,
    iettRandomBoxes = 26,
    iettCenter1 = 27,
    iettCenter2 = 28,
    iettCenterZoom1 = 29,
    iettCenterZoom2 = 30,
    iettExpandFromLeft = 31,
    iettExpandFromRight = 32,
    iettExpandFromTop = 33,
    iettExpandFromBottom = 34,
    iettExpandFromTopLeft = 35,
    iettExpandFromTopRight = 36,
    iettExpandFromBottomLeft = 37,
    iettExpandFromBottomRight = 38,
    iettExpandInFromLeft = 39,
    iettExpandInFromRight = 40,
    iettExpandInFromTop = 41,
    iettExpandInFromBottom = 42,
    iettExpandInToVerticalCenter = 43,
    iettExpandInToHorizon = 44,
    iettExpandInFromSides = 45,
    iettExpandInFromTopAndBottom = 46,
    iettExpandOutFromHorizon = 47,
    iettExpandOutFromVerticalCenter = 48,
    iettWipeFromTopLeft = 49,
    iettWipeFromTopRight = 50,
    iettWipeFromBottomLeft = 51,
    iettWipeFromBottomRight = 52,
    iettWipeInFromTopAndBottom = 53,
    iettWipeFromHorizon = 54,
    iettWipeInFromSides = 55,
    iettWipeOutFromVerticalCenter = 56,
    iettBuildUpFromLeft = 57,
    iettBuildUpFromRight = 58,
    iettBuildUpFromTop = 59,
    iettBuildUpFromBottom = 60,
    iettUnrollFromLeft = 61,
    iettUnrollFromRight = 62,
    iettUnrollFromTop = 63,
    iettUnrollFromBottom = 64,
    iettSlideInFromLeft = 65,
    iettSlideInFromRight = 66,
    iettSlideInFromTop = 67,
    iettSlideInFromBottom = 68,
    iettShrinkToTopLeft = 69,
    iettShrinkToTopRight = 70,
    iettShrinkToBottomLeft = 71,
    iettShrinkToBottomRight = 72,
    iettShrinkToCenter = 73,
    iettQuartersWipeInToCenter = 74,
    iettQuartersExpandToCenter = 75,
    iettQuartersSlideInToCenter = 76,
    iettCurvedWipeFromLeft = 77,
    iettCurvedWipeFromRight = 78,
    iettCurvedWipeFromTop = 79,
    iettCurvedWipeFromBottom = 80,
    iettCurvedWipeFromTopLeft = 81,
    iettCurvedWipeFromTopRight = 82,
    iettCurvedWipeFromBottomLeft = 83,
    iettCurvedWipeFromBottomRight = 84,
    iettBarsInFromLeft = 85,
    iettBarsInFromRight = 86,
    iettBarsFromTop = 87,
    iettBarsFromBottom = 88,
    iettBarsLeftThenRight = 89,
    iettBarsRightThenLeft = 90,
    iettBarsTopThenBottom = 91,
    iettBarsBottomThenTop = 92,
    iettBarsFromBothSides = 93,
    iettBarsFromTopAndBottom = 94,
    iettShreddedFromLeft = 95,
    iettShreddedFromRight = 96,
    iettShreddedFromTop = 97,
    iettShreddedFromBottom = 98,
    iettShreddedFromTopAndLeft = 99,
    iettShreddedFromTopAndRight = 100,
    iettShreddedFromBottomAndLeft = 101,
    iettShreddedFromBottomAndRight = 102,
    iettShreddedFromHorizonAndLeft = 103,
    iettShreddedFromHorizonAndRight = 104,
    iettShreddedFromTopAndVerticalCenter = 105,
    iettShreddedFromBottomAndVerticalCenter = 106,
    iettShreddedFromCenter = 107,
    iettShreddedToCenter = 108,
    iettShreddedInToHorizon = 109,
    iettShreddedInToVerticalCenter = 110,
    iettShreddedOutFromHorizon = 111,
    iettShreddedOutFromVerticalCenter = 112,
    iettExpandingRectangles = 113,
    iettExpandingTriangles = 114,
    iettExpandingCircles = 115,
    iettExpandingDiamonds = 116,
    iettCircularWipeFromCenter = 117,
    iettCircularWipeToCenter = 118,
    iettCrisscrossWipeFromTopLeft = 119,
    iettCrisscrossWipeFromTopRight = 120,
    iettCrisscrossWipeFromBottomLeft = 121,
    iettCrisscrossWipeFromBottomRight = 122,
    iettCrisscrossWipeBounceFromTopLeft = 123,
    iettCrisscrossWipeBounceFromTopRight = 124,
    iettCrisscrossWipeBounceFromBottomLeft = 125,
    iettCrisscrossWipeBounceFromBottomRight = 126,
    iettCrisscrossWipeFromLeftRightAndTop = 127,
    iettCrisscrossWipeFromLeftRightAndBottom = 128,
    iettCrisscrossWipeFromLeftTopAndBottom = 129,
    iettCrisscrossWipeFromTopLeftRightAndBottom = 130,
    iettCrisscrossWipeFromRightTopAndBottom = 131,
    iettCrisscrossWipeFromBottomLeftTopRight = 132,
    iettWipeDiagonalFromTopLeft = 133,
    iettWipeDiagonalFromTopRight = 134,
    iettWipeDiagonalFromBottomLeft = 135,
    iettWipeDiagonalFromBottomRight = 136,
    iettDiagonalSweepClockwise = 137,
    iettDiagonalSweepCounterClockwise = 138,
    iettSweepClockwise = 139,
    iettSweepCounterClockwise = 140,
    iettStarburstClockwiseFromCenter = 141,
    iettStarburstCounterClockwiseFromCenter = 142,
    iettRotationalRectangle = 143,
    iettRotationalRectangleCounterClockwise = 144,
    iettRotationalStar = 145,
    iettRotationalStarCounterClockwise = 146,
    iettSpeckledWipeFromLeft = 147,
    iettSpeckledWipeFromRight = 148,
    iettSpeckledWipeFromTop = 149,
    iettSpeckledWipeFromBottom = 150,
    iettPushLeftAndSlideOut = 151,
    iettPushRightAndSlideOut = 152,
    iettPushUpAndSlideOut = 153,
    iettPushDownAndSlideOut = 154,
    iettPushAndSqueezeLeft = 155,
    iettPushAndSqueezeRight = 156,
    iettPushAndSqueezeUp = 157,
    iettPushAndSqueezeDown = 158,
    iettHorizontalBlinds = 159,
    iettVerticalBlinds = 160,
    iettUnevenBlindsFromLeft = 161,
    iettUnevenBlindsFromRight = 162,
    iettUnevenBlindsFromTop = 163,
    iettUnevenBlindsFromBottom = 164,
    iettRectanglesFromTheLeft = 165,
    iettRectanglesFromTheRight = 166,
    iettRectanglesFromTheTop = 167,
    iettRectanglesFromTheBottom = 168,
    iettSpirallingRectangleClockwise = 169,
    iettSpirallingRectangleCounterClockwise = 170,
    iettArrowWipeFromLeft = 171,
    iettArrowWipeFromRight = 172,
    iettArrowWipeFromTop = 173,
    iettArrowWipeFromBottom = 174,
    iettHorizontalBowTieWipe = 175,
    iettVerticalBowTieWipe = 176,
    iettDiagonalCrossFromCenter = 177,
    iettDiagonalCrossToCenter = 178,
    iettZigzagWipeFromHorizon = 179,
    iettZigzagWipeFromVerticalCenter = 180,
    iettDiamondWipeFromCenter = 181,
    iettDiamondWipeToCenter = 182,
    iettDiagonalBoxWipe = 183,
    iettTriangularWipe = 184,
    iettRandomBigBoxes = 185,
    iettPageFlip = 186,
    iettPageFlip2 = 187,
    iettReversePageFlip = 188,
    iettReversePageFlip2 = 189,
    iettZigzagWipeToHorizon = 190,
    iettZigzagWipeToVerticalCenter = 191,
    iettRandomHearts = 192,
    iettRandomStar5s = 193,
    iettRandomStar6s = 194,
    iettRandomExplosions = 195,
    iettExpandingHearts = 196,
    iettExpandingStar5 = 197,
    iettExpandingStar6 = 198,
    iettExpandingExplosions = 199,
    iettExpandingLightningBolts = 200,
    iettHeartWipeOut = 201,
    iettHeartWipeIn = 202,
    iettStar5WipeOut = 203,
    iettStar5WipeIn = 204,
    iettStar6WipeOut = 205,
    iettStar6WipeIn = 206,
    iettExplosionWipeOut = 207,
    iettExplosionWipeIn = 208,
    iettCrossWipeOut = 209,
    iettCrossWipeIn = 210,
    iettHeartWipeInAndOut = 211,
    iettStar5WipeInAndOut = 212,
    iettStar6WipeInAndOut = 213,
    iettExplosionWipeInAndOut = 214,
    iettCubeRotateFromLeft = 215,
    iettCubeRotateFromRight = 216,
    iettCubeRotateFromTop = 217,
    iettCubeRotateFromBottom = 218,
    iettSoftWipeFromLeft = 219,
    iettSoftWipeFromRight = 220,
    iettSoftWipeFromTop = 221,
    iettSoftWipeFromBottom = 222,
    iettAngledTwistIn = 223,
    iettAngledTwistOut = 224,
    iettMultipleAngledTwistIn = 225,
    iettMultipleAngledTwistOut = 226,
    iettRandomPuzzlePieces = 227,
    iettPacmanFromLeft = 228,
    iettPacmanFromRight = 229,
    iettPacman3Row = 230,
    iettPacman4Row = 231,
    iettPacman2SimRow = 232,
    iettPacman4SimRow = 233,
    iettPacman6SimRow = 234,
    iettFullSweepClockwise = 235,
    iettExpandingSweepClockwise = 236,
    iettCubeRotateFromLeft2 = 237,
    iettCubeRotateFromRight2 = 238,
    iettCubeRotateFromTop2 = 239,
    iettCubeRotateFromBottom2 = 240,
    iettRandomBoxesWithWord = 241,
    iettRandomWord = 242,
    iettExpandingWord = 243,
    iettWordWipeOut = 244,
    iettWordWipeIn = 245,
    iettWordWipeInAndOut = 246,
    iettWordHalfSweep = 247,
    iettWordFullSweep = 248,
    iettWordFullExpandingSweep = 249,
    iettSlideInFromLeft_Transparent = 250,
    iettSlideInFromRight_Transparent = 251,
    iettSlideInFromTop_Transparent = 252,
    iettSlideInFromBottom_Transparent = 253,
    iettFromUpLeft_Transparent = 254,
    iettFromUpRight_Transparent = 255,
    iettFromBottomLeft_Transparent = 256,
    iettFromBottomRight_Transparent = 257,
    iettQuartersSlideInToCenter_Transparent = 258,
    iettCenterZoom1_Transparent = 259,
    iettPanZoom = 260,
};

inline constexpr int TransitionTypeCount = 261;
inline constexpr int TransitionTableCount = 259;

// One entry of the transition table.
struct TEffect
{
    const char *Name;
    uint8_t Category;
    bool Reveal; // offered as a reveal effect of title pages
};

// Entry i describes type i + 1.
extern const std::array<TEffect, TransitionTableCount> TransitionTable;

// The table entry of a named type; nullptr for iettNone, iettPanZoom and any value outside 1..259.
const TEffect *TransitionEffect(int type);
// The name a category is listed under; "Unknown" for a number without a category.
QString TransitionCategoryName(int category);
// True exactly for the transparent overlay slides 250 to 259.
bool IsTransparentTransition(int type);

// Program-wide transition settings: callers set them right before they prepare or run a transition.
struct TIEWordTransitionParams
{
    QString Word;
    QString FontName;
    TFontStyles Style;
    int16_t Size = 0;
};

// They are kept per thread: the window's previews and a video's drawing thread run transitions at the
// same time, each with the settings it set itself.
// Share of a timed pan and zoom run spent still at the end rectangle.
extern thread_local float PanZoomStationaryFraction;
// Selects the alternative look of many transitions (grey lines, bigger blocks, no shading...).
extern thread_local bool AlternativeTransitions;
extern thread_local TIEWordTransitionParams WordTransitionParams;

// How the next run of a transition looks: the alternative look and the word transitions' word, font,
// style and size. Every caller that runs a transition (the preview, the renderer) sets it through
// ApplyTransitionLook right before it prepares the run.
struct TTransitionLook
{
    bool Alternative = false;
    TIEWordTransitionParams Word;
};
void ApplyTransitionLook(const TTransitionLook &Look);
// The overlay that the transparent slides move in; 1 pixel wide when no overlay is wanted. One per
// thread, like the settings above: a thread that draws for another is handed the overlay.
QImage &WorkBitmap();

// What the engine needs of the image view that hosts a timed run on screen. Every member but
// PaintFrame has a default that does nothing.
class TIETransitionOwner
{
public:
    virtual ~TIETransitionOwner() = default;
    // The view's own repaint lock (a counter).
    virtual void LockUpdate() {}
    virtual void UnlockUpdate(bool repaint) { (void)repaint; }
    // Immediate repaint of the view.
    virtual void Update() {}
    // Shows frame on the view's drawing surface at (0, 0).
    virtual void PaintFrame(const QImage &frame) = 0;
    // The view's OnDrawCanvas: overlays such as captions painted onto every transition frame.
    virtual void DrawCanvas(QImage &frame, const QRect &rect)
    {
        (void)frame;
        (void)rect;
    }
    // Paints the view's background (style and colour) into picture; false to use BackgroundColor.
    virtual bool PaintBackground(QImage &picture)
    {
        (void)picture;
        return false;
    }
};

// What a drawing routine of types 31 to 259 receives: the current frame (holding the previous frame,
// or the outgoing picture after step 0), the two pictures, the percentage, the frame rectangle, and
// for some families the direction and the raw step. Engine gives the generator and the shared state.
struct TIETransitionFrame
{
    QImage &Canvas;
    const QImage &FromPicture;
    const QImage &ToPicture;
    int Percent;
    QRect Rect;
    bool Clockwise;
    int Step;
    TIETransitionEffects &Engine;
};

using TIETransitionRoutine = void (*)(const TIETransitionFrame &frame);

// What the drawing routines keep between the frames of one engine (buffers, the random order).
struct TIETransitionRoutineState
{
    virtual ~TIETransitionRoutineState() = default;
};

// Installs the drawing routine of a type that the engine does not draw itself (31 to 259 but for the
// page flips, soft wipes and cube rotations); no routine reinstalls the standard one. Raises
// EIEException for any other type.
void RegisterTransitionRoutine(TIETransitionType type, TIETransitionRoutine routine);
TIETransitionRoutine TransitionRoutine(int type);
// True for the types the engine draws with its own methods.
bool IsEngineTransition(int type);

enum class TIETransitionTiming : uint8_t
{
    Linear = 0,
    Exponential = 1,
    Logarithmic = 2
};

class TIETransitionEffects
{
public:
    // owner may be absent (offline rendering); clock absent means the event-loop timer.
    explicit TIETransitionEffects(TIETransitionOwner *owner = nullptr,
                                  std::unique_ptr<TIETransitionClock> clock = nullptr);
    ~TIETransitionEffects();
    TIETransitionEffects(const TIETransitionEffects &) = delete;
    TIETransitionEffects &operator=(const TIETransitionEffects &) = delete;

    // Settings of the next run or preparation.
    TIETransitionType Transition = iettNone;
    int Duration = 1000; // ms
    TIETransitionTiming Timing = TIETransitionTiming::Linear;
    QColor BackgroundColor = Qt::black;
    int Smoothing = 0; // pan and zoom frame blending, 1..254
    // How a pan and zoom window is scaled into the frame: nearest pixel, bilinear or Lanczos.
    TResampleFilter PanZoomFilter = rfFastLinear;
    TRect StartRect; // pan and zoom window at progress 0, in pixels of the source picture
    TRect EndRect;   // ... and at 1024

    // Events of a timed run (and OnTransitionStop also of PrepareBitmaps).
    std::function<void()> OnTransitionStop;
    std::function<void(int step)> OnTransitionStep;
    std::function<void(const QImage &bitmap, int step)> OnTransitionPaint;

    void SetOnPaint(std::function<void(const QImage &bitmap, int step)> handler);
    // The source picture of the pan and zoom type; not owned, must outlive its use.
    void SetTargetBitmap(const QImage *bitmap) { FTargetBitmap = bitmap; }
    const QImage *TargetBitmap() const { return FTargetBitmap; }

    // Random choices (random points and boxes, random layouts of the routine families) draw from this
    // generator, reseeded with RandomSeed by Start and PrepareBitmaps: the same run renders the same
    // frames.
    void SetRandomSeed(uint32_t seed) { FRandomSeed = seed; }
    uint32_t RandomSeed() const { return FRandomSeed; }
    std::mt19937 &RandomGenerator() { return FRandom; }
    // 0 <= result < range; 0 when range <= 0.
    int Random(int range);
    // Set once a routine family drew its random order in this transition; cleared at every restart.
    bool RandomOrderDrawn = false;
    // Owned by the drawing routines of types 31 to 259.
    std::unique_ptr<TIETransitionRoutineState> RoutineState;

    void SetSize(int width, int height);
    void Start(bool updateOnStop);
    void PrepareBitmaps(const QImage &fromPicture, const QImage &toPicture);
    // Offline pan and zoom over source into frames of width x height.
    void PreparePanZoom(const QImage &source, int width, int height);
    void Stop();
    // Holds a running transition where it stands (its time stands still), or lets it go on.
    void SetPaused(bool paused);
    bool Paused() const { return FPausedAt >= 0; }
    // Composes the frame of the current Step and copies it onto canvas at (0, 0).
    void DrawStep(QImage &canvas, bool offline);
    void TimerTick();
    // One frame at percent (0 to 100, clamped) into bitmap, sized to the frame.
    void CreateFrame(QImage &bitmap, double percent);
    // One frame at step (0 to 1024, clamped).
    void CreateFrameAtStep(QImage &bitmap, int step);
    // The dispatcher of the routine families; raises EIEException "Unknown Transition!" for a type
    // without a routine.
    void DrawTransitionFrame(TIETransitionType type, QImage &canvas, const QImage &fromPicture, int step,
                             const QRect &rect, const QImage &toPicture);

    bool Running() const { return FRunning; }
    int Step() const { return FStep; }
    bool FirstStep() const { return FFirstStep; }
    int FrameCount() const { return FFrameCount; }
    int RandomCount() const { return FRandomCount; }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    bool UpdateOnStop() const { return FUpdateOnStop; }
    TIETransitionOwner *Owner() const { return FOwner; }
    TIETransitionClock &Clock();
    // The frame pictures; a timed run's driver fills FromBitmap and ToBitmap after SetSize.
    QImage &FromBitmap() { return FFromBitmap; }
    QImage &ToBitmap() { return FToBitmap; }
    const QImage &CurrentBitmap() const { return FCurrentBitmap; }

private:
    void StartTicking();
    void ComposeStep(bool offline);
    void NormalizePictures();
    void Restart();
    QRgb Background() const;
    void CopyFrom();
    void CopyTo();

    // The engine's own transitions, at progress p (0 < p < 1024).
    void DrawOwnTransition(int p);
    void CrossFade(int p);
    void FadeOut(int p);
    void FadeIn(int p);
    void StraightWipe(int p);
    void CornerSlide(int p);
    void Push(int p);
    void RandomPoints(int p);
    void RandomBoxes(int p);
    void CenterWipe(int p);
    void PageFlip(int p);
    void PageFlip3D(int p);
    void PageShade(int edge, int p, bool inward);
    void CubeRotate(int p);
    void ShadeBand(const QRect &band, int k);
    void SoftWipe(int p);
    void PanZoom(int p);
    const QImage &PanZoomLevel(const QImage &source, int halvings);
    void DrawPanZoomWindow(QImage &target, const QRect &dest, const QImage &source, const QRect &window,
                           int weight);
    const std::vector<QRgb> &BackgroundRow();

    TIETransitionOwner *FOwner;
    std::unique_ptr<TIETransitionClock> FClock;
    const QImage *FTargetBitmap = nullptr;
    QImage FFromBitmap;
    QImage FToBitmap;
    QImage FCurrentBitmap;
    QImage FWorkBitmap;   // pan and zoom work picture, kept between frames
    QSize FWorkAskedSize; // the size FWorkBitmap was last made ahead for
    std::vector<QRgb> FBackgroundRow;
    std::vector<uint16_t> FWeights;
    QImage FLevel; // the pan and zoom source halved, for windows far larger than the frame
    qint64 FLevelKey = 0;
    int FLevelHalvings = 0;
    int FWidth = 1;
    int FHeight = 1;
    bool FRunning = false;
    int FStep = 0;
    bool FFirstStep = false;
    int FRandomCount = 0;
    int64_t FStartTick = 0;
    int64_t FPausedAt = -1; // the clock's time when the run was held; -1 while it runs
    bool FUpdateOnStop = false;
    int FFrameCount = 0;
    uint32_t FRandomSeed = 5489u;
    std::mt19937 FRandom;
    // Pan and zoom edge history: smallest and largest left, top, right and bottom so far.
    int FMinLeft = 0, FMaxLeft = 0, FMinTop = 0, FMaxTop = 0;
    int FMinRight = 0, FMaxRight = 0, FMinBottom = 0, FMaxBottom = 0;
};

} // namespace vtl
