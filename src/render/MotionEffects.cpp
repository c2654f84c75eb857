/*
 * Works out which part of a picture a motion effect shows at its start and at its end, then hands
 * both rectangles to the transition engine. A kind selects a pair of shapes from a table, which
 * are placed inside a work area in picture pixels; stored rectangles are in thousandths of the
 * picture and are converted first. Where a rectangle reaches outside the picture, the picture
 * itself is padded and the rectangles move with it. For single frames, PrepareMotionEffectFrames
 * must run before RenderMotionEffectFrame; PlayMotionEffectEx does its own setup and starts a
 * timed run. An all-zero rectangle means "not set" throughout.
 */
#include "render/MotionEffects.h"

#include "platform/Contract.h"
#include "render/FitGeometry.h"
#include "render/IEFunctions.h"
#include "utility/FileRoutine.h"
#include "utility/Rounding.h"
#include "utility/StoredCodes.h"

#include <QPainter>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace vtl {

// The order is that of the effect ids and must stay in step with EffectEnds: entry 0, top left to
// bottom right, belongs to the pair that goes from position 0 to position 8.
const std::array<const char *, PanZoomNamedEffectCount> PanZoomEffectNames = {
    "Pan from Top Left to Bottom Right",
    "Pan from Top Right to Bottom Left",
    "Pan from Bottom Left to Top Right",
    "Pan from Bottom Right to Top Left",
    "Pan from Top Left to Center",
    "Pan from Top Right to Center",
    "Pan from Bottom Left to Center",
    "Pan from Bottom Right to Center",
    "Pan from Center to Top Left",
    "Pan from Center to Top Right",
    "Pan from Center to Bottom Left",
    "Pan from Center to Bottom Right",
    "Pan from Left to Right/Top to Bottom",
    "Pan from Left to Center/Top to Center",
    "Pan from Right to Center/Bottom to Center",
    "Pan from Right to Left/Bottom to Top",
    "Pan from Center to Left/Center to Top",
    "Pan from Center to Right/Center to Bottom",
    "Zoom in to Top Left",
    "Zoom in to Top Right",
    "Zoom in to Center",
    "Zoom in to Bottom Left",
    "Zoom in to Bottom Right",
    "Zoom out from Top Left",
    "Zoom out from Top Right",
    "Zoom out from Center",
    "Zoom out from Bottom Left",
    "Zoom out from Bottom Right",
    "Full Zoom in to Top Left",
    "Full Zoom in to Top",
    "Full Zoom in to Top Right",
    "Full Zoom in to Left",
    "Full Zoom in to Center",
    "Full Zoom in to Right",
    "Full Zoom in to Bottom Left",
    "Full Zoom in to Bottom",
    "Full Zoom in to Bottom Right",
    "Full Zoom out from Top Left",
    "Full Zoom out from Top",
    "Full Zoom out from Top Right",
    "Full Zoom out from Left",
    "Full Zoom out from Center",
    "Full Zoom out from Right",
    "Full Zoom out from Bottom Left",
    "Full Zoom out from Bottom",
    "Full Zoom out from Bottom Right",
};

namespace {

int RoundInt(double v)
{
    return static_cast<int>(Round(v));
}

int TruncInt(double v)
{
    return static_cast<int>(Trunc(v));
}

// The shapes a named effect starts and ends with: Z zoomed, F full size, P the whole picture, ZP the
// zoomed picture; the axis pans (ids 12 to 17) choose theirs at computation time.
enum class Shape : uint8_t
{
    // F reduced by the zoom-in level: at level 20 it has 80 percent of F's width and height.
    Z,
    // The largest rectangle of the output's shape that fits in the work area.
    F,
    // The smallest rectangle of the output's shape that encloses the work area, so it reaches past
    // the area on one axis when the shapes differ.
    P,
    // P reduced by the zoom-in level, then pushed back inside P.
    ZP,
    A,      // axis pan: the "a" end
    Centre, // axis pan: the centre
    B,      // axis pan: the "b" end
};

// Positions count a 3 by 3 grid row by row: 0 is top left, 4 the centre, 8 bottom right. They are
// ignored for A, Centre and B, which get theirs in CalcPanZoomRects.
struct Ends
{
    Shape StartShape;
    int StartPos;
    Shape EndShape;
    int EndPos;
};

// By motion effect id (kind - 1).
constexpr std::array<Ends, PanZoomNamedEffectCount> EffectEnds = {{
    {Shape::Z, 0, Shape::Z, 8},  {Shape::Z, 2, Shape::Z, 6},      {Shape::Z, 6, Shape::Z, 2},
    {Shape::Z, 8, Shape::Z, 0},  {Shape::Z, 0, Shape::Z, 4},      {Shape::Z, 2, Shape::Z, 4},
    {Shape::Z, 6, Shape::Z, 4},  {Shape::Z, 8, Shape::Z, 4},      {Shape::Z, 4, Shape::Z, 0},
    {Shape::Z, 4, Shape::Z, 2},  {Shape::Z, 4, Shape::Z, 6},      {Shape::Z, 4, Shape::Z, 8},
    {Shape::A, 0, Shape::B, 0},  {Shape::A, 0, Shape::Centre, 0}, {Shape::B, 0, Shape::Centre, 0},
    {Shape::B, 0, Shape::A, 0},  {Shape::Centre, 0, Shape::A, 0}, {Shape::Centre, 0, Shape::B, 0},
    {Shape::F, 0, Shape::Z, 0},  {Shape::F, 2, Shape::Z, 2},      {Shape::F, 4, Shape::Z, 4},
    {Shape::F, 6, Shape::Z, 6},  {Shape::F, 8, Shape::Z, 8},      {Shape::Z, 0, Shape::F, 0},
    {Shape::Z, 2, Shape::F, 2},  {Shape::Z, 4, Shape::F, 4},      {Shape::Z, 6, Shape::F, 6},
    {Shape::Z, 8, Shape::F, 8},  {Shape::P, 4, Shape::ZP, 0},     {Shape::P, 4, Shape::ZP, 1},
    {Shape::P, 4, Shape::ZP, 2}, {Shape::P, 4, Shape::ZP, 3},     {Shape::P, 4, Shape::ZP, 4},
    {Shape::P, 4, Shape::ZP, 5}, {Shape::P, 4, Shape::ZP, 6},     {Shape::P, 4, Shape::ZP, 7},
    {Shape::P, 4, Shape::ZP, 8}, {Shape::ZP, 0, Shape::P, 4},     {Shape::ZP, 1, Shape::P, 4},
    {Shape::ZP, 2, Shape::P, 4}, {Shape::ZP, 3, Shape::P, 4},     {Shape::ZP, 4, Shape::P, 4},
    {Shape::ZP, 5, Shape::P, 4}, {Shape::ZP, 6, Shape::P, 4},     {Shape::ZP, 7, Shape::P, 4},
    {Shape::ZP, 8, Shape::P, 4},
}};

// CalcZoomRect: the crop toward the output's shape; Display gives the display size (the zoom factor),
// otherwise the work rectangle keeps the full length less a 4-pixel margin.
bool CalcZoomRect(int PicW, int PicH, int W, int H, int Crop, bool Display, TRect &Rect, double &Factor)
{
    Rect = TRect{};
    // Factor is left untouched here, so callers set it to 1 beforehand.
    if (PicW == 0 || PicH == 0 || W == 0 || H == 0)
        return false;
    int width = 0, height = 0;
    double f = (100.0 - Crop) / 100;
    // The picture is relatively wider than the output. For 4000 x 2000 shown at 1000 x 1000, h1 is
    // 4000, the height that would enclose the full width. Crop 20 gives f = 0.8 and a width of
    // 3200; the height is 3200 for display, 1996 for the work rectangle.
    if (double(PicW) / W > double(PicH) / H) {
        const int h1 = RoundInt(double(PicW) * H / W);
        // Cropping stops once the picture's height fills the output. In the same example crop 60
        // asks for 0.4 x 4000 = 1600, less than the 2000 available, so f becomes 2000 / 4000 =
        // 0.5.
        if (PicH > RoundInt(h1 * f))
            f = double(PicH) / h1;
        width = RoundInt(PicW * f);
        height = Display ? RoundInt(h1 * f) : PicH - 4;
    } else {
        const int w1 = RoundInt(double(PicH) * W / H);
        if (PicW > RoundInt(w1 * f))
            f = double(PicW) / w1;
        width = Display ? RoundInt(w1 * f) : PicW - 4;
        height = RoundInt(PicH * f);
    }
    // The display size can exceed the picture, which makes this offset negative: (2000 - 3200) / 2
    // = -600.
    Rect.Left = TruncInt((PicW - width) / 2.0);
    Rect.Top = TruncInt((PicH - height) / 2.0);
    Rect.Right = Rect.Left + width;
    Rect.Bottom = Rect.Top + height;
    Factor = f;
    return true;
}

// r shifted back inside bounds on each axis where it reaches out (r is never larger than bounds). A
// zoomed picture placed at a side of a work area much narrower than the output's shape would otherwise
// reach past the picture itself.
TRect KeepInside(TRect r, const TRect &bounds)
{
    // Both ends move by the same amount, so the size is kept.
    auto shift = [](int &lo, int &hi, int boundLo, int boundHi) {
        int d = 0;
        if (hi > boundHi)
            d = boundHi - hi;
        else if (lo < boundLo)
            d = boundLo - lo;
        lo += d;
        hi += d;
    };
    shift(r.Left, r.Right, bounds.Left, bounds.Right);
    shift(r.Top, r.Bottom, bounds.Top, bounds.Bottom);
    return r;
}

TRect Moved(const TRect &r, QPoint d)
{
    return TRect{r.Left + d.x(), r.Top + d.y(), r.Right + d.x(), r.Bottom + d.y()};
}

QString ViewerFolder()
{
    return IncludeTrailingSlash(GetAppFolder()) + QStringLiteral("Viewer/");
}

} // namespace

// Levels below 2 count as not set, so 0 and 1 both give the default zoom.
int EffectiveZoomInLevel(int level)
{
    return level < 2 ? DefaultMotionEffectZoomInLevel : level;
}

TRect MakeRect(int Left, int Top, int Right, int Bottom)
{
    return TRect{Left, Top, Right, Bottom};
}

void ClearPanZoomRect(TRect &Rect)
{
    Rect = TRect{};
}

// Only four zeros count as not set; a rectangle of zero width elsewhere is a set one.
bool IsPanZoomRectEmpty(const TRect &Rect)
{
    return Rect.Left == 0 && Rect.Top == 0 && Rect.Right == 0 && Rect.Bottom == 0;
}

// Writes the form PanZoomTextToRect reads, for example "2,2,636,476".
QString PanZoomRectToText(const TRect &Rect)
{
    return QStringLiteral("%1,%2,%3,%4").arg(Rect.Left).arg(Rect.Top).arg(Rect.Right).arg(Rect.Bottom);
}

// The result is either all four numbers or Default, never a mixture. Blanks around a number are
// accepted, but a missing, non-numeric or out-of-range one rejects the whole text.
void PanZoomTextToRect(const QString &Text, const TRect &Default, TRect &Rect)
{
    Rect = Default;
    if (!Text.contains(QLatin1Char(',')))
        return;
    // Split at the first comma three times: the last piece keeps any further commas (and fails).
    QString rest = Text;
    QStringList parts;
    for (int i = 0; i < 3; ++i) {
        const qsizetype at = rest.indexOf(QLatin1Char(','));
        if (at < 0) {
            Rect = Default;
            return;
        }
        parts << rest.left(at);
        rest = rest.mid(at + 1);
    }
    parts << rest;
    std::array<int, 4> v{};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[size_t(i)] = parts[i].trimmed().toInt(&ok, 10);
        if (!ok) {
            Rect = Default;
            return;
        }
    }
    Rect = TRect{v[0], v[1], v[2], v[3]};
}

// Fractions are cut off toward zero, so a trip there and back can lose a pixel: 100 of 640 becomes
// 156, and 156 becomes 99. A picture without size gives the "not set" rectangle.
TRect RectToPerMille(QSize PicSize, const TRect &Rect)
{
    const double w = PicSize.width(), h = PicSize.height();
    if (w <= 0 || h <= 0)
        return TRect{};
    return TRect{TruncInt(Rect.Left / w * 1000), TruncInt(Rect.Top / h * 1000),
                 TruncInt(Rect.Right / w * 1000), TruncInt(Rect.Bottom / h * 1000)};
}

// Four zeros stay four zeros, so a rectangle that is not set is still recognised after the
// conversion.
TRect PerMilleToRect(QSize PicSize, const TRect &Rect)
{
    const double w = PicSize.width(), h = PicSize.height();
    return TRect{TruncInt(Rect.Left / 1000.0 * w), TruncInt(Rect.Top / 1000.0 * h),
                 TruncInt(Rect.Right / 1000.0 * w), TruncInt(Rect.Bottom / 1000.0 * h)};
}

// The tolerance absorbs whole-pixel rounding: 1.333 and 1.340 count as the same shape, 1.333 and
// 1.350 do not.
bool IsSameAspect(double A, double B)
{
    return std::abs(A - B) <= 0.01;
}

// A rectangle that is not set counts as outside too, which makes GetMotionEffectRects pad the
// picture for effects without rectangles of their own.
bool IsRectOutsidePicture(const TRect &Rect, int PicW, int PicH)
{
    return IsPanZoomRectEmpty(Rect) || Rect.Left < 0 || Rect.Top < 0 || Rect.Right > PicW ||
           Rect.Bottom > PicH;
}

TRect PlaceRectAt(int Position, int w, int h, const TRect &WorkRect)
{
    // Column and row 0 hug the left or top edge, 2 the right or bottom one; any other position is centred.
    const bool known = Position >= 0 && Position <= 8;
    // Position 5, for example, splits into column 2 and row 1: right edge, vertically centred.
    const int left = AlignInRange(known ? Position % 3 : 1, WorkRect.Left, WorkRect.Right, w);
    const int top = AlignInRange(known ? Position / 3 : 1, WorkRect.Top, WorkRect.Bottom, h);
    return TRect{left, top, left + w, top + h};
}

// Keeps the side that is relatively longer and extends the other. 900 x 900 for 1600 x 900 keeps
// the height and becomes 1600 wide. Unusable input gives an empty size, which
// PadImageToAspectRatio takes as nothing to do.
QSize GetAspectEnclosingSize(int Width, int Height, int AspectW, int AspectH)
{
    if (Width < 2 || Height < 2 || AspectW <= 0 || AspectH <= 0)
        return {0, 0};
    if (double(Width) / AspectW > double(Height) / AspectH)
        return {Width, RoundInt(double(Width) * AspectH / AspectW)};
    return {RoundInt(double(Height) * AspectW / AspectH), Height};
}

// Callers pass the same rectangle as Src and Out, so Src must be fully read before Out is written.
void GetAlignedFitRect(const TRect &Src, int W, int H, int HAlign, int VAlign, TRect &Out)
{
    if (IsPanZoomRectEmpty(Src)) {
        Out = Src;
        return;
    }
    const QSize size = GetFitSize(W, H, Src.Width(), Src.Height(), true, false);
    const int left = AlignInRange(HAlign, Src.Left, Src.Right, size.width());
    const int top = AlignInRange(VAlign, Src.Top, Src.Bottom, size.height());
    Out = TRect{left, top, left + size.width(), top + size.height()};
}

void GetZoomRect(int PicW, int PicH, int W, int H, int Crop, TRect &Rect)
{
    double f = 1;
    CalcZoomRect(PicW, PicH, W, H, Crop, false, Rect, f);
}

// The answer is 1 when a size is zero, since CalcZoomRect then leaves f alone.
double GetZoomFactor(int PicW, int PicH, int W, int H, int Crop)
{
    TRect r;
    double f = 1;
    CalcZoomRect(PicW, PicH, W, H, Crop, true, r, f);
    return f;
}

// R must already be clamped to the picture. For a kind outside the named effects Rects keeps its
// values, which callers rely on.
void CalcPanZoomRects(const TPanZoomRequest &Request, const TRect &R, bool SameAspect, TPanZoomRects &Rects)
{
    const int W = Request.Output.width(), H = Request.Output.height();
    const int kind = Request.Kind;
    if (kind < 1 || kind > PanZoomNamedEffectCount || W <= 0 || H <= 0)
        return;
    const int z = EffectiveZoomInLevel(Request.ZoomInLevel);
    const int Rw = R.Width(), Rh = R.Height();
    int Fw = 0, Fh = 0;
    // For a work area of 800 x 800 and an output of 1600 x 900, F becomes 800 x 450, while P
    // becomes 1422 x 800.
    if (double(Rh) / H > double(Rw) / W) {
        Fw = Rw;
        Fh = RoundInt(double(Fw) * H / W);
    } else {
        Fh = Rh;
        Fw = RoundInt(double(Fh) * W / H);
    }
    const QSize P = GetAspectEnclosingSize(Rw, Rh, W, H);

    // The axis pans: a zoomed rectangle along the picture's long side when the work area has the
    // output's shape, else the full-size rectangle along the axis where the work area is longer.
    Shape axisShape = Shape::Z;
    bool vertical = false;
    // With equal shapes F fills the work area and has no room to travel, so the zoomed rectangle
    // pans instead, vertically only for a portrait picture. With different shapes F itself has
    // room on one axis.
    if (SameAspect) {
        vertical = Request.Picture.width() < Request.Picture.height();
    } else {
        axisShape = Shape::F;
        vertical = double(Rh) / H > double(Rw) / W;
    }
    // Turns the axis shapes into real ones: the "a" end is top or left, the "b" end bottom or
    // right.
    auto place = [&](Shape s, int pos) {
        switch (s) {
        case Shape::A:
            return std::pair{axisShape, vertical ? 1 : 3};
        case Shape::Centre:
            return std::pair{axisShape, 4};
        case Shape::B:
            return std::pair{axisShape, vertical ? 7 : 5};
        default:
            return std::pair{s, pos};
        }
    };
    auto rect = [&](Shape s, int pos) {
        const auto [shape, at] = place(s, pos);
        switch (shape) {
        case Shape::F:
            return PlaceRectAt(at, Fw, Fh, R);
        case Shape::P:
            return PlaceRectAt(at, P.width(), P.height(), R);
        case Shape::ZP:
            // The bounds are P centred on the work area, not the work area itself, because ZP may
            // be larger than that area.
            return KeepInside(
                PlaceRectAt(at, MulDiv(P.width(), 100 - z, 100), MulDiv(P.height(), 100 - z, 100), R),
                PlaceRectAt(4, P.width(), P.height(), R));
        default:
            return PlaceRectAt(at, MulDiv(Fw, 100 - z, 100), MulDiv(Fh, 100 - z, 100), R);
        }
    };
    const Ends &e = EffectEnds[size_t(kind - 1)];
    Rects.Start = rect(e.StartShape, e.StartPos);
    Rects.End = rect(e.EndShape, e.EndPos);
}

void CalcMotionEffectRects(const TPanZoomRequest &Request, TPanZoomRects &Rects)
{
    if (Request.Kind < 1 || Request.Kind > PanZoomNamedEffectCount)
        return;
    const int W = Request.Output.width(), H = Request.Output.height();
    const int PicW = Request.Picture.width(), PicH = Request.Picture.height();
    TRect r = Request.WorkRect;
    // Without a work rectangle, one is derived: a 640 x 480 picture without crop gives
    // 2,2,636,476. With a crop, GetZoomRect supplies it.
    if (IsPanZoomRectEmpty(r)) {
        if (Request.Crop == 0)
            r = TRect{2, 2, PicW - 4, PicH - 4};
        else
            GetZoomRect(PicW, PicH, W, H, Request.Crop, r);
    }
    // The size is capped at the picture less 4 pixels and the origin at 2. A rectangle starting
    // further left or up is moved, not shortened.
    const int width = std::min(r.Width(), PicW - 4);
    const int height = std::min(r.Height(), PicH - 4);
    TRect clamped;
    clamped.Left = std::max(r.Left, 2);
    clamped.Top = std::max(r.Top, 2);
    clamped.Right = clamped.Left + width;
    clamped.Bottom = clamped.Top + height;
    // The shape is judged on r before clamping, as the clamp can alter the ratio. A zero height
    // counts as a different shape and avoids a division by zero.
    const bool same =
        r.Height() != 0 && H != 0 && IsSameAspect(double(r.Width()) / r.Height(), double(W) / H);
    CalcPanZoomRects(Request, clamped, same, Rects);
}

void GetViewMotionEffectRects(const TImageViewState &View, int Kind, const TRect &WorkRect, int Crop,
                              int ZoomInLevel, TRect &StartRect, TRect &EndRect)
{
    // The caller's rectangles go in as start values, so they come back unchanged for kinds that
    // are not named effects.
    TPanZoomRects rects{StartRect, EndRect};
    CalcMotionEffectRects({View.ClientSize, GetViewImageSize(View), Kind, WorkRect, Crop, ZoomInLevel},
                          rects);
    StartRect = rects.Start;
    EndRect = rects.End;
}

// Bitmap takes precedence over View as the picture, and the one used may be replaced by a padded
// copy. The results are in pixels of the picture as it is afterwards.
void GetMotionEffectRects(TImageViewState *View, int W, int H, QImage *Bitmap,
                          const TMotionEffectGeometry &Effect, TRect &StartRect, TRect &EndRect)
{
    auto picSize = [&] {
        if (Bitmap)
            return Bitmap->size();
        return View ? GetViewImageSize(*View) : QSize();
    };
    QSize pic = picSize();
    StartRect = PerMilleToRect(pic, Effect.CustomStart);
    EndRect = PerMilleToRect(pic, Effect.CustomEnd);
    TRect disp = PerMilleToRect(pic, Effect.DisplayRect);
    if (Effect.Kind == PanZoomKindCustom) {
        GetAlignedFitRect(StartRect, W, H, 1, 1, StartRect);
        GetAlignedFitRect(EndRect, W, H, 1, 1, EndRect);
    } else {
        // Reveal and other unnamed kinds pass through with the stored rectangles, which may be not
        // set.
        TPanZoomRects rects{StartRect, EndRect};
        CalcMotionEffectRects({QSize(W, H), pic, Effect.Kind, disp, Effect.Crop, Effect.ZoomInLevel}, rects);
        StartRect = rects.Start;
        EndRect = rects.End;
    }
    // The factor has to be taken before padding, because it depends on the picture's original
    // proportions.
    const double f = IsPanZoomRectEmpty(disp) && Effect.Crop > 0
                         ? GetZoomFactor(pic.width(), pic.height(), W, H, Effect.Crop)
                         : 1.0;
    if ((Bitmap || View) && (IsRectOutsidePicture(StartRect, pic.width(), pic.height()) ||
                             IsRectOutsidePicture(EndRect, pic.width(), pic.height()))) {
        TImageViewState pad;
        pad.Background = Effect.Pad;
        const QPoint d = PadImageToAspectRatio(View ? View : &pad, Bitmap, W, H);
        // Padding moves the picture's origin by d, so set rectangles follow it. Those not set must
        // stay zero, or the checks below would take them for real ones.
        for (TRect *r : {&StartRect, &EndRect, &disp})
            if (!IsPanZoomRectEmpty(*r))
                *r = Moved(*r, d);
        pic = picSize();
    }
    // Continuing the 4000 x 2000 example with crop 20: the picture was padded to 4000 x 4000, f is
    // 0.8, and the display area becomes 3200 x 3200 at 400,400.
    if (IsPanZoomRectEmpty(disp)) {
        const int width = RoundInt(pic.width() * f), height = RoundInt(pic.height() * f);
        const int left = RoundInt((pic.width() - width) / 2.0), top = RoundInt((pic.height() - height) / 2.0);
        disp = TRect{left, top, left + width, top + height};
    } else {
        GetAlignedFitRect(disp, W, H, 1, 1, disp);
    }
    // An end without a rectangle shows the display area, so an effect with neither stands still.
    if (IsPanZoomRectEmpty(StartRect))
        StartRect = disp;
    if (IsPanZoomRectEmpty(EndRect))
        EndRect = disp;
}

// Returns where the old top left corner now lies, or 0,0 when the picture was left as it is. A 900
// x 900 picture for 1600 x 900 gets 350 pixels on each side and returns 350,0.
QPoint PadImageToAspectRatio(TImageViewState *View, QImage *Bitmap, int W, int H)
{
    // When both are given, Bitmap is padded and View only supplies the background and a fallback
    // size.
    QImage *picture = Bitmap ? Bitmap : View ? &View->Picture : nullptr;
    VTL_CHECK(picture, return {});
    if ((W < 1 || H < 1) && View) {
        W = View->ClientSize.width();
        H = View->ClientSize.height();
    }
    const QSize target = GetAspectEnclosingSize(picture->width(), picture->height(), W, H);
    if (target.isEmpty())
        return {};
    const int dx = RoundInt((target.width() - picture->width()) / 2.0);
    const int dy = RoundInt((target.height() - picture->height()) / 2.0);
    if (dx == 0 && dy == 0)
        return {};
    // The new area shows what the view shows around a still picture: a gradient runs over the whole
    // padded picture, a blurred background is made from the picture itself.
    QImage padded(target, QImage::Format_RGB32);
    if (View)
        View->PaintBackground(padded, *picture);
    else
        padded.fill(Qt::black);
    {
        // The inner block ends the painter before the image is moved; a painter must not outlive
        // its paint device.
        QPainter p(&padded);
        // Source mode copies pixels instead of blending, so the background does not show through a
        // picture with transparency.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(dx, dy, *picture);
    }
    *picture = std::move(padded);
    return {dx, dy};
}

// The smallest part shown decides the factor: a custom rectangle 250 thousandths wide gives 1000 /
// 250 = 4, doubled to 8, and with the final 1.3 the result is 10.4.
double GetMotionEffectScale(TMotionEffectId EffectID, const TRect &CustomStart, const TRect &CustomEnd,
                            bool MotionEffectsOn, const TRect &DisplayRect, int Crop)
{
    double s = 1.0;
    // A side of 0 is not set and must not be divided by.
    auto widen = [&s](int value) {
        if (value != 0)
            s = std::max(s, 1000.0 / value);
    };
    if (EffectID == TMotionEffectId::Custom) {
        for (const TRect *r : {&CustomStart, &CustomEnd}) {
            widen(r->Width());
            widen(r->Height());
        }
        s *= 2;
    } else if (IsRevealMotionEffect(EffectID) && MotionEffectsOn) {
        s = 2.2;
    }
    widen(DisplayRect.Width());
    widen(DisplayRect.Height());
    // The exact comparison works because s starts at 1.0 and is only replaced by larger values.
    // Crop therefore counts only when nothing else enlarged the picture: crop 20 gives 1.2 x 1.3 =
    // 1.56.
    if (s == 1.0)
        s = 1 + Crop / 100.0;
    return s * 1.3;
}

// Bitmap may come back padded, with Effect.Pad as the background, since no view is passed. Kind
// none leaves the engine untouched.
void PrepareMotionEffectFrames(TIETransitionEffects &Engine, int W, int H, QImage &Bitmap,
                               const TMotionEffectGeometry &Effect, double PercentStationary)
{
    if (Effect.Kind == PanZoomKindNone)
        return;
    TRect start, end;
    GetMotionEffectRects(nullptr, W, H, &Bitmap, Effect, start, end);
    Engine.Timing = TIETransitionTiming::Linear;
    // This setting is shared by all runs, so it is set again for each one; otherwise the previous
    // effect's share would still apply.
    PanZoomStationaryFraction = static_cast<float>(PercentStationary);
    Engine.Stop();
    Engine.StartRect = start;
    Engine.EndRect = end;
    Engine.Smoothing = PanZoomSmoothing;
    Engine.PreparePanZoom(Bitmap, W, H);
}

// Step runs from 0 to 1024 and becomes a whole percentage: 512 gives 50. Neighbouring steps can
// therefore produce the same frame.
void RenderMotionEffectFrame(TIETransitionEffects &Engine, int Step, QImage &Bitmap)
{
    AlternativeTransitions = false;
    Engine.CreateFrame(Bitmap, double(MulDiv(Step, 100, 1024)));
}

// Run is taken by value because missing rectangles are filled in here. False means that nothing
// was started, though an earlier run may already have been stopped.
bool PlayMotionEffectEx(TImageViewState &View, TIETransitionEffects &Engine, const QString &FileName,
                        TMotionEffectRun Run)
{
    if (Run.Effect.Kind == PanZoomKindNone || View.ClientSize.isEmpty())
        return false;
    // The engine works on a pointer to View.Picture, so an earlier run is stopped before that
    // picture is loaded anew or padded.
    Engine.Stop();
    if (!FileName.isEmpty()) {
        TImageIO io(&View.Picture);
        if (!io.LoadFromFile(FileName))
            return false;
    }
    // This must follow the loading, since the rectangles depend on the picture's size and the call
    // may pad View.Picture.
    if (!Run.RectsGiven)
        GetMotionEffectRects(&View, View.ClientSize.width(), View.ClientSize.height(), nullptr, Run.Effect,
                             Run.StartRect, Run.EndRect);
    Engine.Timing = TIETransitionTiming::Linear;
    PanZoomStationaryFraction = static_cast<float>(Run.PercentStationary);
    AlternativeTransitions = false;
    Engine.Transition = iettPanZoom;
    Engine.Duration = Run.DurationMs;
    Engine.StartRect = Run.StartRect;
    Engine.EndRect = Run.EndRect;
    Engine.Smoothing = PanZoomSmoothing;
    Engine.SetTargetBitmap(&View.Picture);
    Engine.SetSize(View.ClientSize.width(), View.ClientSize.height());
    Engine.Start(true);
    return true;
}

// Bitmap is resized in place, so the caller's picture is changed afterwards. A failed resize
// throws.
void DrawCroppedBitmap(QImage &Bitmap, const TRect &PerMilleRect, QPainter &Canvas, int W, int H,
                       TIEFunctions &IEFunc, int Quality)
{
    if (W <= 0 || H <= 0 || Bitmap.isNull())
        return;
    // A crop rectangle that is not set means the whole picture.
    const TRect perMille = IsPanZoomRectEmpty(PerMilleRect) ? TRect{0, 0, 1000, 1000} : PerMilleRect;
    TRect r;
    GetAlignedFitRect(PerMilleToRect(Bitmap.size(), perMille), W, H, 1, 1, r);
    if (r.Width() <= 0 || r.Height() <= 0)
        return;
    // The whole picture is scaled so that the crop becomes W wide, then drawn shifted. For 2000 x
    // 1000 with a crop of 1000 x 500 at 500,250 and an output of 500 x 250, k is 0.5 and the
    // picture is drawn at -250,-125.
    const double k = double(W) / r.Width();
    if (!IEFunc.ResizeBitmap(Bitmap, RoundInt(Bitmap.width() * k), RoundInt(Bitmap.height() * k),
                             {.Quality = Quality}))
        throw EIEFunctionError(QStringLiteral("Bitmap resize error"));
    Canvas.drawImage(RoundInt(-r.Left * k), RoundInt(-r.Top * k), Bitmap);
}

// Bitmap is replaced by its resized form here as well, and a failed resize throws.
void DrawFittedBitmap(QImage &Bitmap, int CropPercent, QPainter &Canvas, int W, int H, TIEFunctions &IEFunc,
                      int Quality)
{
    if (W <= 0 || H <= 0 || Bitmap.isNull())
        return;
    // At 100 percent nothing of the picture would be left to show.
    const int crop = std::clamp(CropPercent, 0, 99);
    TFitOptions fit;
    fit.CropPercent = crop;
    TRect r;
    GetFitRect(Bitmap.width(), Bitmap.height(), QSize(W, H), QPoint(0, 0), fit, r);
    if (r.Width() <= 0 || r.Height() <= 0)
        return;
    if (!IEFunc.ResizeBitmap(Bitmap, r.Width(), r.Height(), {.Quality = Quality}))
        throw Exception(QStringLiteral("Resize Error"));
    Canvas.drawImage(r.Left, r.Top, Bitmap);
}

// Only builds the path; whether the file exists is not checked.
QString GetViewerExePath()
{
    return ViewerFolder() + QStringLiteral("VanteloViewer.exe");
}

QString GetViewerAutorunPath()
{
    return ViewerFolder() + QStringLiteral("Autorun.inf");
}

QString GetViewerImageLibPath()
{
    return ViewerFolder() + QStringLiteral("imglib32.dll");
}

} // namespace vtl
