/*
 * Aligns and sizes a selection of rectangles, using the same code for both directions: TAxis tells
 * it which edges to read and write. AlignRects runs AlignAxis across and then down over one shared
 * list of indices, so the rectangles themselves never change places in the vector. Centring sorts
 * that list, and so a horizontal centring can change which rectangles the vertical step takes as
 * its first and last. SizeRects runs SizeAxis for the widths and then the heights.
 */
#include "pages/AlignSizeTools.h"

#include <algorithm>
#include <numeric>

namespace vtl {

namespace {

// One direction's view of a rectangle: its start edge and length along the axis.
struct TAxis
{
    // False works on Left and Right, true on Top and Bottom.
    bool Vertical;
    int Start(const TRect &R) const { return Vertical ? R.Top : R.Left; }
    int Length(const TRect &R) const { return Vertical ? R.Height() : R.Width(); }
    int End(const TRect &R) const { return Start(R) + Length(R); }
    void MoveTo(TRect &R, int Value) const
    {
        // Taken before the start edge changes, since the length is worked out from both edges.
        const int len = Length(R);
        if (Vertical) {
            R.Top = Value;
            R.Bottom = Value + len;
        } else {
            R.Left = Value;
            R.Right = Value + len;
        }
    }
    void SetLength(TRect &R, int Value) const
    {
        if (Vertical)
            R.Bottom = R.Top + Value;
        else
            R.Right = R.Left + Value;
    }
};

// Order holds indices into Rects in the list's present order; centring sorts it for the next step.
void AlignAxis(std::vector<TRect> &Rects, std::vector<size_t> &Order, TAlignMode Mode, TAxis Axis,
               int ParentLength)
{
    const size_t n = Order.size();
    if (n == 0)
        return;
    TRect &first = Rects[Order.front()];
    switch (Mode) {
    case TAlignMode::NoChange:
        return;
    case TAlignMode::LeftsOrTops: {
        if (n < 2)
            return;
        const int start = Axis.Start(first);
        for (size_t i : Order)
            Axis.MoveTo(Rects[i], start);
        return;
    }
    case TAlignMode::Centres: {
        if (n < 2)
            return;
        // The centre lies midway between the start of the first rectangle in the present order and
        // the furthest end, so the start is read before the sort. For 10..30 and 50..90, c is (10
        // + 90) / 2 = 50, and the two move to 40..60 and 30..70.
        int c = Axis.Start(first);
        // Stable, so rectangles with equal ends keep their order for the vertical step.
        std::stable_sort(Order.begin(), Order.end(),
                         [&](size_t a, size_t b) { return Axis.End(Rects[a]) < Axis.End(Rects[b]); });
        c = (c + Axis.End(Rects[Order.back()])) / 2;
        for (size_t i : Order)
            Axis.MoveTo(Rects[i], c - Axis.Length(Rects[i]) / 2);
        return;
    }
    case TAlignMode::RightsOrBottoms: {
        if (n < 2)
            return;
        // The last rectangle in the order sets the edge, not the one reaching furthest.
        const int end = Axis.End(Rects[Order.back()]);
        for (size_t i : Order)
            Axis.MoveTo(Rects[i], end - Axis.Length(Rects[i]));
        return;
    }
    case TAlignMode::SpaceEqually: {
        if (n < 2)
            return;
        const int start = Axis.Start(first);
        // Spaces the starts, not the gaps. The division drops the remainder: four rectangles from
        // 10 to 111 get d = 101 / 3 = 33 and start at 10, 43, 76 and 109. The cast keeps the
        // division signed, as d is negative when the last starts before the first.
        const int d = (Axis.Start(Rects[Order.back()]) - start) / static_cast<int>(n - 1);
        for (size_t i = 0; i < n; ++i)
            Axis.MoveTo(Rects[Order[i]], start + d * static_cast<int>(i));
        return;
    }
    case TAlignMode::CentreInParent: {
        // The selection moves as one block, keeping its inner distances, so a single rectangle
        // works too.
        int minStart = Axis.Start(first), maxEnd = Axis.End(first);
        for (size_t i : Order) {
            minStart = std::min(minStart, Axis.Start(Rects[i]));
            maxEnd = std::max(maxEnd, Axis.End(Rects[i]));
        }
        // For a block of 10..70 in a parent of 200, the new start is (200 + 10 - 70) / 2 = 70 and
        // the shift 60, giving 70..130.
        const int shift = (ParentLength + minStart - maxEnd) / 2 - minStart;
        for (size_t i : Order)
            Axis.MoveTo(Rects[i], Axis.Start(Rects[i]) + shift);
        return;
    }
    }
}

void SizeAxis(std::vector<TRect> &Rects, TSizeMode Mode, int Value, TAxis Axis, int ParentLength)
{
    if (Rects.empty() || Mode == TSizeMode::NoChange)
        return;
    // The inner max keeps the upper bound from falling below 0, which std::clamp does not allow.
    // In a parent of 300, 500 becomes 300 and -5 becomes 0. Smallest and Largest replace this
    // target.
    int target = std::clamp(Value, 0, std::max(0, ParentLength));
    if (Mode != TSizeMode::Value) {
        target = Axis.Length(Rects.front());
        for (const TRect &r : Rects)
            target = Mode == TSizeMode::Smallest ? std::min(target, Axis.Length(r))
                                                 : std::max(target, Axis.Length(r));
    }
    for (TRect &r : Rects)
        Axis.SetLength(r, target);
}

} // namespace

TAlignMode AlignModeFromIndex(int Index)
{
    // The bound is the last TAlignMode value and must grow with the enum, or a new mode is taken
    // as no change.
    return Index >= 0 && Index <= 5 ? static_cast<TAlignMode>(Index) : TAlignMode::NoChange;
}

TSizeMode SizeModeFromIndex(int Index)
{
    return Index >= 0 && Index <= 3 ? static_cast<TSizeMode>(Index) : TSizeMode::NoChange;
}

void AlignRects(std::vector<TRect> &Rects, TAlignMode Horizontal, TAlignMode Vertical, QSize ParentClient)
{
    std::vector<size_t> order(Rects.size());
    std::iota(order.begin(), order.end(), size_t{0});
    AlignAxis(Rects, order, Horizontal, TAxis{false}, ParentClient.width());
    AlignAxis(Rects, order, Vertical, TAxis{true}, ParentClient.height());
}

void SizeRects(std::vector<TRect> &Rects, TSizeMode WidthMode, int Width, int Height, TSizeMode HeightMode,
               QSize ParentClient)
{
    SizeAxis(Rects, WidthMode, Width, TAxis{false}, ParentClient.width());
    SizeAxis(Rects, HeightMode, Height, TAxis{true}, ParentClient.height());
}

} // namespace vtl
