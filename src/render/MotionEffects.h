// Motion effects: a virtual camera moving over a still picture from a start rectangle to an end
// rectangle. Turns a frame's motion effect into the two rectangles (pixels of the picture), prepares and
// draws the frames through the transition engine's pan and zoom type, and keeps the text and
// thousandths forms of rectangles, the over-sampling factor for loading, two drawing helpers and the
// paths of the viewer files.
//
// Engine kinds: 0 none, 1 to 46 the named effects (motion effect id + 1), 47 custom rectangles, 48 a
// reveal effect. A rectangle whose four fields are 0 counts as not set.
#pragma once

#include "platform/Types.h"
#include "render/ImageViewBackground.h"
#include "render/TransitionEffects.h"
#include "utility/StoredCodes.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>
#include <array>
#include <cstdint>

class QPainter;

namespace vtl {

class TIEFunctions;
struct TImageViewState;

inline constexpr int PanZoomNamedEffectCount = 46;
inline constexpr uint8_t PanZoomKindNone = 0;
inline constexpr uint8_t PanZoomKindCustom = 47;
inline constexpr uint8_t PanZoomKindReveal = 48;
// Frame blending of every pan and zoom run of this program.
inline constexpr int PanZoomSmoothing = 228;
// The zoom-in level (percent) of the named effects when the stored one is below 2.
inline constexpr int DefaultMotionEffectZoomInLevel = 20;

// The names of motion effects 0 to 45.
extern const std::array<const char *, PanZoomNamedEffectCount> PanZoomEffectNames;

// The zoom level a computation uses: values below 2 read as 20.
int EffectiveZoomInLevel(int level);

// ---- Rectangles ----

TRect MakeRect(int Left, int Top, int Right, int Bottom);
void ClearPanZoomRect(TRect &Rect);
bool IsPanZoomRectEmpty(const TRect &Rect);
// "l,t,r,b".
QString PanZoomRectToText(const TRect &Rect);
// Rect starts as Default; four comma-separated integers replace it, anything else leaves Default.
void PanZoomTextToRect(const QString &Text, const TRect &Default, TRect &Rect);
// Pixels to thousandths of the picture's width and height and back, truncated toward zero.
TRect RectToPerMille(QSize PicSize, const TRect &Rect);
TRect PerMilleToRect(QSize PicSize, const TRect &Rect);

// ---- Geometry ----

// True when the two ratios differ by at most 0.01.
bool IsSameAspect(double A, double B);
// True when Rect is not set or reaches outside a PicW x PicH picture.
bool IsRectOutsidePicture(const TRect &Rect, int PicW, int PicH);
// A w x h rectangle at one of nine positions of WorkRect (0 top left ... 4 centre ... 8 bottom right).
TRect PlaceRectAt(int Position, int w, int h, const TRect &WorkRect);
// The smallest AspectW:AspectH size containing Width x Height; (0, 0) when either is below 2.
QSize GetAspectEnclosingSize(int Width, int Height, int AspectW, int AspectH);
// The largest W:H rectangle inside Src, placed by HAlign and VAlign (0 left/top, 2 right/bottom, else
// centred). A zero Src comes back unchanged.
void GetAlignedFitRect(const TRect &Src, int W, int H, int HAlign, int VAlign, TRect &Out);
// The crop of a PicW x PicH picture toward the output's W:H shape, cutting at most Crop percent: the
// work rectangle (full height or width less a 4-pixel margin) and the display scale.
void GetZoomRect(int PicW, int PicH, int W, int H, int Crop, TRect &Rect);
double GetZoomFactor(int PicW, int PicH, int W, int H, int Crop);

// What the rectangles of a named motion kind are computed from: the output and picture sizes in
// pixels, the kind, the work rectangle in pixels of the picture (zero: the whole picture, cropped by
// Crop percent toward the output's shape) and the zoom-in level.
struct TPanZoomRequest
{
    QSize Output{};
    QSize Picture{};
    int Kind = PanZoomKindNone;
    TRect WorkRect{};
    int Crop = 0;
    int ZoomInLevel = DefaultMotionEffectZoomInLevel;
};

// The start and end rectangles of a motion effect.
struct TPanZoomRects
{
    TRect Start;
    TRect End;

    bool operator==(const TPanZoomRects &) const = default;
};

// Start and end of a named kind (1 to 46) over the work rectangle R of the request's picture; with
// SameAspect R has the output's shape. Other kinds leave Rects as they are.
void CalcPanZoomRects(const TPanZoomRequest &Request, const TRect &R, bool SameAspect, TPanZoomRects &Rects);
// The same over the request's work rectangle, kept 2 pixels inside the picture.
void CalcMotionEffectRects(const TPanZoomRequest &Request, TPanZoomRects &Rects);
// The same for the picture and client size of a view.
void GetViewMotionEffectRects(const TImageViewState &View, int Kind, const TRect &WorkRect, int Crop,
                              int ZoomInLevel, TRect &StartRect, TRect &EndRect);

// What a motion effect is computed from: the kind, the custom rectangles and the display (crop)
// rectangle in thousandths, the automatic crop percentage and the zoom-in level.
struct TMotionEffectGeometry
{
    int Kind = PanZoomKindNone;
    TRect CustomStart;
    TRect CustomEnd;
    TRect DisplayRect;
    int Crop = 0;
    int ZoomInLevel = DefaultMotionEffectZoomInLevel;
    // Without a view, what a picture padded to the output's shape shows around itself, as a view pads
    // with its own background.
    TImageViewBackground Pad;
};

// The full computation for any kind, in pixels of Bitmap (or of the view's picture when Bitmap is
// null). When a rectangle reaches outside the picture, the picture is padded to the output's shape
// (PadImageToAspectRatio, in the view's background or, without a view, the effect's pad) and the
// rectangles move with it.
void GetMotionEffectRects(TImageViewState *View, int W, int H, QImage *Bitmap,
                          const TMotionEffectGeometry &Effect, TRect &StartRect, TRect &EndRect);
// Enlarges the picture (Bitmap, or the view's when null) to the smallest W:H size that contains it, the
// picture centred, the new area in the view's background; returns the picture's offset. W and H below
// 1 take the view's client size.
QPoint PadImageToAspectRatio(TImageViewState *View, QImage *Bitmap, int W, int H);

// The factor by which a caller enlarges the size at which it loads a picture for a motion effect.
double GetMotionEffectScale(TMotionEffectId EffectID, const TRect &CustomStart, const TRect &CustomEnd,
                            bool MotionEffectsOn, const TRect &DisplayRect, int Crop);

// ---- Frames ----

// Prepares Engine for offline frames of W x H over Bitmap (which may be padded here and must outlive
// the frames). Kind 0 does nothing.
void PrepareMotionEffectFrames(TIETransitionEffects &Engine, int W, int H, QImage &Bitmap,
                               const TMotionEffectGeometry &Effect, double PercentStationary);
// The frame of progress Step (0 to 1024) into Bitmap.
void RenderMotionEffectFrame(TIETransitionEffects &Engine, int Step, QImage &Bitmap);
// A timed run on a view's engine: loads FileName (when given) into the view's picture, computes the
// rectangles unless RectsGiven, and starts the engine's pan and zoom for DurationMs. Kind 0 does nothing.
struct TMotionEffectRun
{
    TMotionEffectGeometry Effect;
    int DurationMs = 0;
    double PercentStationary = 0;
    bool RectsGiven = false;
    TRect StartRect;
    TRect EndRect;
};
bool PlayMotionEffectEx(TImageViewState &View, TIETransitionEffects &Engine, const QString &FileName,
                        TMotionEffectRun Run);

// ---- Drawing helpers ----

// Draws the part of Bitmap given in thousandths (zero: the whole picture) so that it fills W x H of
// Canvas at (0, 0). Bitmap is resized in place. Raises EIEFunctionError "Bitmap resize error".
void DrawCroppedBitmap(QImage &Bitmap, const TRect &PerMilleRect, QPainter &Canvas, int W, int H,
                       TIEFunctions &IEFunc, int Quality);
// Draws Bitmap fitted and centred in W x H of Canvas, cutting up to CropPercent. Bitmap is resized in
// place. Raises Exception "Resize Error".
void DrawFittedBitmap(QImage &Bitmap, int CropPercent, QPainter &Canvas, int W, int H, TIEFunctions &IEFunc,
                      int Quality);

// ---- Viewer files copied onto PC slideshow discs ----

QString GetViewerExePath();
QString GetViewerAutorunPath();
QString GetViewerImageLibPath();

} // namespace vtl
