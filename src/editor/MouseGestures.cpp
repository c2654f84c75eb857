/*
 * Collects timed mouse points into a trail, reduces it to a text of direction codes and looks that
 * text up as a command. StartMouseGesture seeds the trail, TrailPoint extends it and appends
 * codes, and EndMouseGesture feeds in the last point before closing. FActive gates the latter two,
 * so points outside a gesture are ignored.
 */
#include "editor/MouseGestures.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace vtl {

TMouseGesture::TMouseGesture(TMouseGestureOptions options)
    : FOptions(options)
{}

void TMouseGesture::StartMouseGesture(QPoint point, std::int64_t timeMs)
{
    FActive = true;
    FGesture.clear();
    FTrail.clear();
    // TrailPoint reads FTrail.back() unchecked, so an active gesture must hold at least this
    // point.
    FTrail.push_back({point, 0});
    FLastTime = timeMs;
    FRunCode.clear();
    FRunStart = 0;
}

void TMouseGesture::Cancel()
{
    FActive = false;
    FGesture.clear();
}

QString TMouseGesture::DirectionCode(int dx, int dy)
{
    // atan2(0, 0) yields 0, which would read as "R".
    if (dx == 0 && dy == 0)
        return {};
    // Degrees counter-clockwise from the right, with up positive; eight sectors of 45 degrees.
    const double angle =
        std::atan2(-static_cast<double>(dy), static_cast<double>(dx)) * 180.0 / std::numbers::pi;
    static const char *const codes[] = {"R", "9", "U", "7", "L", "1", "D", "3"};
    // Adding 22.5 centres each sector on its direction: dx 10, dy -10 is 45 degrees, 67.5 / 45
    // floors to 1, "9".
    int sector = static_cast<int>(std::floor((angle + 22.5) / 45.0));
    // Angles below -22.5 give negative sectors and % keeps the sign: straight down is -90, floors
    // to -2 and wraps to 6, "D".
    sector = ((sector % 8) + 8) % 8;
    return QString::fromLatin1(codes[sector]);
}

void TMouseGesture::TrailPoint(QPoint point, std::int64_t timeMs)
{
    if (!FActive)
        return;
    const TTrailPoint &last = FTrail.back();
    const QPoint step = point - last.Point;
    // Measured from the last kept point, so slow movement adds up. A skipped point leaves
    // FLastTime alone and therefore counts as rest.
    if (std::abs(step.x()) < FOptions.TrailInterval && std::abs(step.y()) < FOptions.TrailInterval)
        return;
    if (timeMs - FLastTime > FOptions.DelayMs ||
        FTrail.size() >= static_cast<std::size_t>(std::max(FOptions.TrailLimit, 1))) {
        Cancel();
        return;
    }
    FLastTime = timeMs;
    // Worked out before push_back, which may reallocate and leave last dangling.
    const double path = last.Path + std::hypot(step.x(), step.y());
    FTrail.push_back({point, path});

    // The chord over the last grid's length of the path.
    auto from = FTrail.rbegin();
    // Stops at the newest point at least Grid back along the path; a path still shorter than Grid
    // has none.
    while (from != FTrail.rend() && from->Path > path - FOptions.Grid)
        ++from;
    if (from == FTrail.rend())
        return;
    const QPoint chord = point - from->Point;
    // A chord that folds back on itself is no direction (a jitter, a reversal).
    const bool clear = std::max(std::abs(chord.x()), std::abs(chord.y())) * 2 >= FOptions.Grid;
    const QString code = clear ? DirectionCode(chord.x(), chord.y()) : QString();
    // An empty code also starts a new run, so a fold interrupts the direction held before it.
    if (code != FRunCode) {
        FRunCode = code;
        FRunStart = path;
    }
    // The first direction has no corner before it: it counts at once when its chord is long enough.
    const int span = std::max(std::abs(chord.x()), std::abs(chord.y()));
    // With Grid 15, the first chord must span 10 pixels on one axis; later directions must last 10
    // pixels of path.
    const bool held =
        FGesture.isEmpty() ? span * 3 >= FOptions.Grid * 2 : (path - FRunStart) * 3 >= FOptions.Grid * 2;
    if (!code.isEmpty() && held && !FGesture.endsWith(code))
        FGesture += code;
}

bool TMouseGesture::EndMouseGesture(QPoint point, std::int64_t timeMs)
{
    if (!FActive)
        return false;
    // This last point can itself cancel the gesture, hence the second check of FActive.
    TrailPoint(point, timeMs);
    if (!FActive)
        return false;
    FActive = false;
    // The last direction has no corner after it: it counts however short.
    if (!FGesture.isEmpty() && !FRunCode.isEmpty() && !FGesture.endsWith(FRunCode))
        FGesture += FRunCode;
    return !FGesture.isEmpty();
}

TGestureCommand MouseGestureCommand(const QString &gesture)
{
    struct TExact
    {
        const char *Text;
        TGestureCommand Command;
    };
    static const TExact exact[] = {
        {"L", TGestureCommand::NextFrame},        {"U", TGestureCommand::Zoom100},
        {"R", TGestureCommand::PreviousFrame},    {"D", TGestureCommand::ZoomToFit},
        {"L3", TGestureCommand::NextChapter},     {"L9", TGestureCommand::NextChapter},
        {"R1", TGestureCommand::PreviousChapter}, {"R7", TGestureCommand::PreviousChapter},
        {"UR", TGestureCommand::FirstFrame},      {"DL", TGestureCommand::FirstFrame},
        {"R1R", TGestureCommand::CustomZoom},     {"U39D", TGestureCommand::ToggleMute},
        {"9393", TGestureCommand::ToggleMute},    {"3L9", TGestureCommand::Remove},
        {"1R7", TGestureCommand::Remove},         {"3U1", TGestureCommand::Remove},
    };
    for (const TExact &e : exact) {
        if (gesture == QLatin1String(e.Text))
            return e.Command;
    }
    // Tested after the exact texts; a text containing both rotations gives RotateLeft.
    if (gesture.contains(QLatin1String("U7L1D")))
        return TGestureCommand::RotateLeft;
    if (gesture.contains(QLatin1String("U9R3D")))
        return TGestureCommand::RotateRight;
    return TGestureCommand::None;
}

} // namespace vtl
