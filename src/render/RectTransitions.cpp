/*
 * Draws one frame of the transitions that can be made from upright rectangles alone. Parts of the
 * incoming picture T, and for some types of the outgoing picture F, are copied or stretched to
 * places worked out from the frame's progress. IsRectTransition tells whether a type belongs here,
 * and DrawRectTransition handles it in one switch. Nothing is remembered between frames. Pixels
 * that a case does not write keep what the canvas held, so a wipe, for example, shows F around T
 * only if F is already on the canvas.
 */
#include "render/RectTransitions.h"

#include "render/TransitionDrawing.h"
#include "render/TransitionHelpers.h"

#include <algorithm>

namespace vtl {

// Tests two unbroken ranges of the enum, so the answer rests on the numeric order of the types. A
// type that is numbered into a range counts as drawn here even if DrawRectTransition has no case
// for it.
bool IsRectTransition(int type)
{
    return (type >= iettExpandFromLeft && type <= iettQuartersSlideInToCenter) ||
           (type >= iettPushLeftAndSlideOut && type <= iettPushAndSqueezeDown);
}

namespace {

// The roll of an unroll: half the unrolled part at the start, half the rest in the last fifth, else a
// tenth of the side.
int RollWidth(int part, int side)
{
    // For a side of 100, parts of 10, 50 and 90 give rolls of 5, 10 and 5. Twice the roll always
    // fits into what is left of the side, so the strip behind the roll, which the unrolls read,
    // stays inside the picture.
    if (part < side / 5)
        return part / 2;
    // Lets the roll run out towards the end: a part of 100 out of 100 leaves a roll of 0.
    if (side < part + side / 5)
        return (side - part) / 2;
    return side / 10;
}

// Source and target position are the same, so what a wipe uncovers already lies where the finished
// frame has it.
void CopyInPlace(QImage &canvas, const QImage &picture, const QRect &rect)
{
    CopyRect(canvas, rect.topLeft(), picture, rect);
}

} // namespace

void DrawRectTransition(int type, const TIETransitionFrame &frame)
{
    // The frame is const, but its canvas is bound here as writable: the drawing goes straight into
    // it.
    QImage &C = frame.Canvas;
    const QImage &F = frame.FromPicture;
    const QImage &T = frame.ToPicture;
    const int p = frame.Percent;
    const auto [W, H, PW, PH] = ProgressSize(frame.Rect, p);
    const QRect whole(0, 0, W, H);
    switch (type) {
    // Expands from an edge; the alternative look darkens the part T does not cover yet.
    case iettExpandFromLeft:
    case iettExpandFromRight:
    case iettExpandFromTop:
    case iettExpandFromBottom: {
        // F is laid down afresh because the darkening below blends with what is on the canvas;
        // over an earlier frame it would add up.
        if (AlternativeTransitions)
            CopyWhole(C, F);
        QRect band, rest;
        switch (type) {
        case iettExpandFromLeft:
            band = QRect(0, 0, PW, H);
            rest = Box(PW, 0, W, H);
            break;
        case iettExpandFromRight:
            band = QRect(W - PW, 0, PW, H);
            rest = Box(0, 0, W - PW, H);
            break;
        case iettExpandFromTop:
            band = QRect(0, 0, W, PH);
            rest = Box(0, PH, W, H);
            break;
        default:
            band = QRect(0, H - PH, W, PH);
            rest = Box(0, 0, W, H - PH);
            break;
        }
        StretchDraw(C, band, T, whole);
        if (AlternativeTransitions) {
            // The last argument climbs fast at first and then levels off: progress 0 gives 0, 50
            // gives 75, 95 gives 99 and 100 gives 100. The division makes it change in steps of
            // ten percent.
            const int d = 10 - p / 10;
            AlphaFillRect(C, rest, qRgb(0, 0, 0), 100 - d * d);
        }
        break;
    }
    case iettExpandFromTopLeft:
        StretchDraw(C, QRect(0, 0, PW, PH), T, whole);
        break;
    case iettExpandFromTopRight:
        StretchDraw(C, QRect(W - PW, 0, PW, PH), T, whole);
        break;
    case iettExpandFromBottomLeft:
        StretchDraw(C, QRect(0, H - PH, PW, PH), T, whole);
        break;
    case iettExpandFromBottomRight:
        StretchDraw(C, QRect(W - PW, H - PH, PW, PH), T, whole);
        break;
    // Expands in and out.
    case iettExpandInFromLeft:
        // A strip PW wide at T's right side is stretched to end at the right edge. With W = 100
        // and PW = 25, columns 75 to 99 are drawn from x = -75 and 175 wide, a zoom of 7; at PW =
        // W the zoom is 1.
        StretchDraw(C, QRect(PW - W, 0, 2 * W - PW, H), T, Box(W - PW, 0, W, H));
        break;
    case iettExpandInFromRight:
        StretchDraw(C, QRect(0, 0, 2 * W - PW, H), T, Box(0, 0, PW, H));
        break;
    case iettExpandInFromTop:
        StretchDraw(C, QRect(0, PH - H, W, 2 * H - PH), T, Box(0, H - PH, W, H));
        break;
    case iettExpandInFromBottom:
        StretchDraw(C, QRect(0, 0, W, 2 * H - PH), T, Box(0, 0, W, PH));
        break;
    case iettExpandInToVerticalCenter:
        // Zooms out around the middle column: with W = 100 and PW = 50, columns 25 to 74 cover x =
        // -50 to 149, four times as wide.
        StretchDraw(C, QRect(PW - W, 0, 3 * W - 2 * PW, H), T, QRect((W - PW) / 2, 0, PW, H));
        break;
    case iettExpandInToHorizon:
        StretchDraw(C, QRect(0, PH - H, W, 3 * H - 2 * PH), T, QRect(0, (H - PH) / 2, W, PH));
        break;
    case iettExpandInFromSides:
        // Each half of T is squeezed against its own side: with W = 200 and PW = 100, both halves
        // are drawn 50 columns wide.
        StretchDraw(C, QRect(0, 0, PW / 2, H), T, QRect(0, 0, W / 2, H));
        StretchDraw(C, QRect(W - PW / 2, 0, PW / 2, H), T, QRect(W / 2, 0, W - W / 2, H));
        break;
    case iettExpandInFromTopAndBottom:
        StretchDraw(C, QRect(0, 0, W, PH / 2), T, QRect(0, 0, W, H / 2));
        StretchDraw(C, QRect(0, H - PH / 2, W, PH / 2), T, QRect(0, H / 2, W, H - H / 2));
        break;
    case iettExpandOutFromHorizon:
        // Halving the uncovered rest keeps the band centred: H = 100 and PH = 40 give rows 30 to
        // 69.
        StretchDraw(C, QRect(0, (H - PH) / 2, W, PH), T, whole);
        break;
    case iettExpandOutFromVerticalCenter:
        StretchDraw(C, QRect((W - PW) / 2, 0, PW, H), T, whole);
        break;
    // Straight and corner wipes.
    case iettWipeFromTopLeft:
        CopyInPlace(C, T, QRect(0, 0, PW, PH));
        break;
    case iettWipeFromTopRight:
        CopyInPlace(C, T, QRect(W - PW, 0, PW, PH));
        break;
    case iettWipeFromBottomLeft:
        CopyInPlace(C, T, QRect(0, H - PH, PW, PH));
        break;
    case iettWipeFromBottomRight:
        CopyInPlace(C, T, QRect(W - PW, H - PH, PW, PH));
        break;
    case iettWipeInFromTopAndBottom:
        CopyInPlace(C, T, QRect(0, 0, W, PH / 2));
        CopyInPlace(C, T, QRect(0, H - PH / 2, W, PH / 2));
        break;
    case iettWipeFromHorizon:
        CopyInPlace(C, T, QRect(0, (H - PH) / 2, W, PH));
        break;
    case iettWipeInFromSides:
        CopyInPlace(C, T, QRect(0, 0, PW / 2, H));
        CopyInPlace(C, T, QRect(W - PW / 2, 0, PW / 2, H));
        break;
    case iettWipeOutFromVerticalCenter:
        CopyInPlace(C, T, QRect((W - PW) / 2, 0, PW, H));
        break;
    // Build-ups: the finished part in place, a thin strip next to it stretched over the rest.
    case iettBuildUpFromLeft: {
        // The finished part lies at the right edge and grows to the left.
        CopyInPlace(C, T, Box(W - PW, 0, W, H));
        // With W = 200 and PW = 50 the strip is columns 130 to 149, stretched over 0 to 149. The
        // limit of 0 matters near the end, when less than a tenth is left: the strip is then the
        // whole rest, drawn at its own size.
        const int s = std::max(0, W - PW - W / 10);
        StretchDraw(C, Box(0, 0, W - PW, H), T, Box(s, 0, W - PW, H));
        break;
    }
    case iettBuildUpFromRight:
        CopyInPlace(C, T, Box(0, 0, PW, H));
        // The same from the other side: the strip starts where the finished part ends, and min
        // keeps it from running past the right edge.
        StretchDraw(C, Box(PW, 0, W, H), T, Box(PW, 0, PW + std::min(W - PW, W / 10), H));
        break;
    case iettBuildUpFromTop: {
        CopyInPlace(C, T, Box(0, H - PH, W, H));
        const int s = std::max(0, H - PH - H / 10);
        StretchDraw(C, Box(0, 0, W, H - PH), T, Box(0, s, W, H - PH));
        break;
    }
    case iettBuildUpFromBottom:
        CopyInPlace(C, T, Box(0, 0, W, PH));
        StretchDraw(C, Box(0, PH, W, H), T, Box(0, PH, W, PH + std::min(H - PH, H / 10)));
        break;
    // Unrolls: the unrolled part in place and a roll at its edge showing the next strip mirrored.
    case iettUnrollFromLeft: {
        const int r = RollWidth(PW, W);
        CopyInPlace(C, T, Box(0, 0, PW, H));
        // With W = 100 and PW = 40 the roll is 10 wide: it covers columns 40 to 49 and shows
        // columns 50 to 59 mirrored. Sideways rolls set the second flag, upright ones the first.
        StretchMirrored(C, Box(PW, 0, PW + r, H), T, false, true, Box(PW + r, 0, PW + 2 * r, H));
        break;
    }
    case iettUnrollFromRight: {
        const int r = RollWidth(PW, W);
        CopyInPlace(C, T, Box(W - PW, 0, W, H));
        // Counted back from the right edge: with W = 100 and PW = 40 the roll covers columns 50 to
        // 59 and shows 40 to 49.
        StretchMirrored(C, Box(W - PW - r, 0, W - PW, H), T, false, true,
                        Box(W - PW - 2 * r, 0, W - PW - r, H));
        break;
    }
    case iettUnrollFromTop: {
        const int r = RollWidth(PH, H);
        CopyInPlace(C, T, Box(0, 0, W, PH));
        StretchMirrored(C, Box(0, PH, W, PH + r), T, true, false, Box(0, PH + r, W, PH + 2 * r));
        break;
    }
    case iettUnrollFromBottom: {
        const int r = RollWidth(PH, H);
        CopyInPlace(C, T, Box(0, H - PH, W, H));
        StretchMirrored(C, Box(0, H - PH - r, W, H - PH), T, true, false,
                        Box(0, H - PH - 2 * r, W, H - PH - r));
        break;
    }
    // Slides in.
    case iettSlideInFromLeft:
        // The target may start off the canvas: with W = 100 and PW = 30, T is placed at x = -70,
        // so its last 30 columns show at the left edge.
        CopyRect(C, QPoint(PW - W, 0), T, whole);
        break;
    case iettSlideInFromRight:
        CopyRect(C, QPoint(W - PW, 0), T, whole);
        break;
    case iettSlideInFromTop:
        CopyRect(C, QPoint(0, PH - H), T, whole);
        break;
    case iettSlideInFromBottom:
        CopyRect(C, QPoint(0, H - PH), T, whole);
        break;
    // Shrinks: a part of T stretched so that the zoom falls to 1.
    case iettShrinkToTopLeft:
        // The corner of T stays fixed while the zoom falls: with W = 100 and PW = 50, 50 columns
        // are drawn 150 wide, a zoom of 3. The other corners move the target's origin off the
        // canvas instead, so that their own corner stays fixed.
        StretchDraw(C, QRect(0, 0, 2 * W - PW, 2 * H - PH), T, QRect(0, 0, PW, PH));
        break;
    case iettShrinkToTopRight:
        StretchDraw(C, QRect(PW - W, 0, 2 * W - PW, 2 * H - PH), T, QRect(W - PW, 0, PW, PH));
        break;
    case iettShrinkToBottomLeft:
        StretchDraw(C, QRect(0, PH - H, 2 * W - PW, 2 * H - PH), T, QRect(0, H - PH, PW, PH));
        break;
    case iettShrinkToBottomRight:
        StretchDraw(C, QRect(PW - W, PH - H, 2 * W - PW, 2 * H - PH), T, QRect(W - PW, H - PH, PW, PH));
        break;
    case iettShrinkToCenter:
        // Twice the rest is added to the width, one rest on each side, so the middle stays in
        // place: W = 100 and PW = 50 give x = -50 to 149.
        StretchDraw(C, QRect(PW - W, PH - H, 3 * W - 2 * PW, 3 * H - 2 * PH), T,
                    QRect((W - PW) / 2, (H - PH) / 2, PW, PH));
        break;
    // Quarters.
    case iettQuartersWipeInToCenter: {
        const int a = PW / 2, b = PH / 2;
        CopyInPlace(C, T, QRect(0, 0, a, b));
        CopyInPlace(C, T, QRect(W - a, 0, a, b));
        CopyInPlace(C, T, QRect(0, H - b, a, b));
        CopyInPlace(C, T, QRect(W - a, H - b, a, b));
        break;
    }
    case iettQuartersExpandToCenter: {
        const int a = PW / 2, b = PH / 2, hw = W / 2, hh = H / 2;
        // T is split at hw and hh and each quarter is squeezed into its own corner, unlike the
        // wipe above, which copies the corners unscaled.
        StretchDraw(C, QRect(0, 0, a, b), T, QRect(0, 0, hw, hh));
        StretchDraw(C, QRect(W - a, 0, a, b), T, Box(hw, 0, W, hh));
        StretchDraw(C, QRect(0, H - b, a, b), T, Box(0, hh, hw, H));
        StretchDraw(C, QRect(W - a, H - b, a, b), T, Box(hw, hh, W, H));
        break;
    }
    case iettQuartersSlideInToCenter: {
        const int a = PW / 2, b = PH / 2, hw = W / 2, hh = H / 2;
        // Each quarter comes in from a different edge: top left from the left, top right from the
        // top, bottom right from the right, bottom left from the bottom. With W = 100 and PW = 40
        // the top left one is at x = -30.
        CopyRect(C, QPoint(a - hw, 0), T, QRect(0, 0, hw, hh));
        CopyRect(C, QPoint(hw, b - hh), T, Box(hw, 0, W, hh));
        CopyRect(C, QPoint(W - a, hh), T, Box(hw, hh, W, H));
        CopyRect(C, QPoint(0, H - b), T, Box(0, hh, hw, H));
        break;
    }
    // Pushes and squeezes: the outgoing picture is placed by the progress alone, from F, so that a
    // frame does not depend on which frames came before it.
    case iettPushLeftAndSlideOut:
        // The two parts meet at W - PW: with W = 100 and PW = 30, columns 30 to 99 of F move to 0
        // to 69 and the first 30 columns of T follow.
        CopyRect(C, QPoint(0, 0), F, Box(PW, 0, W, H));
        CopyRect(C, QPoint(W - PW, 0), T, QRect(0, 0, PW, H));
        break;
    case iettPushRightAndSlideOut:
        CopyRect(C, QPoint(PW, 0), F, QRect(0, 0, W - PW, H));
        // T enters with its right side first, so its last PW columns are taken, next to F's left
        // edge.
        CopyRect(C, QPoint(0, 0), T, Box(W - PW, 0, W, H));
        break;
    case iettPushUpAndSlideOut:
        CopyRect(C, QPoint(0, 0), F, Box(0, PH, W, H));
        CopyRect(C, QPoint(0, H - PH), T, QRect(0, 0, W, PH));
        break;
    case iettPushDownAndSlideOut:
        CopyRect(C, QPoint(0, PH), F, QRect(0, 0, W, H - PH));
        CopyRect(C, QPoint(0, 0), T, Box(0, H - PH, W, H));
        break;
    case iettPushAndSqueezeLeft:
        // F is kept whole and narrowed to the space T leaves free, while T slides in unscaled.
        StretchDraw(C, QRect(0, 0, W - PW, H), F, whole);
        CopyRect(C, QPoint(W - PW, 0), T, QRect(0, 0, PW, H));
        break;
    case iettPushAndSqueezeRight:
        StretchDraw(C, QRect(PW, 0, W - PW, H), F, whole);
        CopyRect(C, QPoint(0, 0), T, Box(W - PW, 0, W, H));
        break;
    case iettPushAndSqueezeUp:
        StretchDraw(C, QRect(0, 0, W, H - PH), F, whole);
        CopyRect(C, QPoint(0, H - PH), T, QRect(0, 0, W, PH));
        break;
    case iettPushAndSqueezeDown:
        StretchDraw(C, QRect(0, PH, W, H - PH), F, whole);
        CopyRect(C, QPoint(0, 0), T, Box(0, H - PH, W, H));
        break;
    // An unknown type leaves the canvas as it was.
    default:
        break;
    }
}

} // namespace vtl
