// Mouse gestures on the preview: a recogniser that turns a mouse trail into a text of direction codes,
// and the table that maps such texts to the preview's commands.
//
// Direction codes: "U", "D", "L", "R" for the four directions and the digits of a numeric keypad for
// the diagonals ("7" up-left, "9" up-right, "1" down-left, "3" down-right). The direction at a point
// of the trail is that of the chord over the last grid's length of the path; a direction held over
// two thirds of a grid adds its code unless it repeats the last one (the first direction counts at
// once, the last however short). So the short sweeps through other directions at a corner add
// nothing, a half circle drawn counter-clockwise from the bottom gives "U7L1D" and a straight move to
// the left gives "L".
#pragma once

#include <QPoint>
#include <QString>
#include <cstdint>
#include <vector>

namespace vtl {

struct TMouseGestureOptions
{
    int Grid = 15;         // pixels a stroke needs before it counts
    int TrailLimit = 1000; // points a trail may hold; a longer one is no gesture
    int TrailInterval = 2; // pixels between two points of the trail
    int DelayMs = 500;     // a rest longer than this, and the trail going on, abandons the gesture
};

class TMouseGesture
{
public:
    explicit TMouseGesture(TMouseGestureOptions options = {});

    // A new gesture from point; any earlier one is forgotten.
    void StartMouseGesture(QPoint point, std::int64_t timeMs);
    void TrailPoint(QPoint point, std::int64_t timeMs);
    // Ends the gesture at point: true when it gave a text (Gesture keeps it until the next start).
    bool EndMouseGesture(QPoint point, std::int64_t timeMs);
    // Abandons the gesture.
    void Cancel();

    // A gesture is being drawn.
    bool Active() const { return FActive; }
    // The direction codes so far.
    const QString &Gesture() const { return FGesture; }

    // The code of a stroke (dx to the right, dy downwards in pixels); empty for no move.
    static QString DirectionCode(int dx, int dy);

private:
    TMouseGestureOptions FOptions;
    bool FActive = false;
    QString FGesture;
    struct TTrailPoint
    {
        QPoint Point;
        double Path = 0; // length of the path up to here
    };
    std::vector<TTrailPoint> FTrail;
    std::int64_t FLastTime = 0;
    // The direction held since the path length FRunStart.
    QString FRunCode;
    double FRunStart = 0;
};

enum class TGestureCommand : std::uint8_t
{
    None,
    NextFrame,
    PreviousFrame,
    Zoom100,
    ZoomToFit,
    NextChapter,
    PreviousChapter,
    FirstFrame,
    CustomZoom,
    ToggleMute,
    RotateLeft,
    RotateRight,
    Remove,
};

// The command of a gesture text: exact, case-sensitive texts, except the two rotations, which count
// anywhere inside the text.
[[nodiscard]] TGestureCommand MouseGestureCommand(const QString &gesture);

} // namespace vtl
