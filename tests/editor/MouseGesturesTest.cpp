// The gesture recogniser's texts for drawn trails, and the table from texts to commands.
#include "editor/MouseGestures.h"

#include <QList>
#include <QPoint>
#include <cmath>
#include <gtest/gtest.h>

namespace vtl::test {
namespace {

// A trail through the corners, in steps of 3 pixels and 10 ms; the gesture's text at its end, or
// "(none)" when it gave none.
QString Draw(const QList<QPoint> &corners, int restMs = 0)
{
    TMouseGesture gesture;
    std::int64_t time = 1000;
    gesture.StartMouseGesture(corners.first(), time);
    QPoint at = corners.first();
    for (qsizetype i = 1; i < corners.size(); ++i) {
        const QPoint to = corners[i];
        // The longer axis sets the number of steps: 60 pixels give 60 / 3 + 1 = 21, each just
        // under 3 pixels. The added 1 also keeps the divisor from being zero when two corners
        // coincide.
        const int steps = std::max(std::abs(to.x() - at.x()), std::abs(to.y() - at.y())) / 3 + 1;
        const QPoint from = at;
        for (int s = 1; s <= steps; ++s) {
            time += 10;
            // Each point is measured from the start of the leg, so rounding does not add up, and
            // the last step lands exactly on the corner.
            gesture.TrailPoint(from + (to - from) * s / steps, time);
        }
        at = to;
        // The rest comes after the first leg only. With 600 the next point arrives 610 ms after
        // the previous one, with 400 after 410 ms.
        if (i == 1)
            time += restMs;
    }
    return gesture.EndMouseGesture(at, time + 10) ? gesture.Gesture() : QStringLiteral("(none)");
}

TEST(MouseGestureTest, TrailsGiveTheirDirectionCodes)
{
    struct Case
    {
        const char *name;
        QList<QPoint> corners;
        // Letters stand for straight strokes and digits for diagonals, laid out as on a numeric
        // keypad: 7 is up-left, 9 up-right, 1 down-left and 3 down-right.
        QString text;
        int restMs = 0;
    };
    // Screen coordinates: y grows downwards.
    const QList<QPoint> leftCurl{{100, 100}, {100, 60}, {80, 40}, {40, 40}, {20, 60}, {20, 100}};
    // A round half circle of radius 30, every 10 degrees, counter-clockwise from its right end.
    QList<QPoint> round;
    // The sine is subtracted because y grows downwards: 0 degrees gives (90, 100), 90 gives (60,
    // 70) and 180 gives (30, 100).
    for (int degrees = 0; degrees <= 180; degrees += 10) {
        const double a = degrees * 3.14159265 / 180;
        round << QPoint(60 + qRound(30 * std::cos(a)), 100 - qRound(30 * std::sin(a)));
    }
    // The added start and end points each make a 40 pixel stroke to the right around the curl,
    // hence the R at both ends of the text.
    QList<QPoint> embedded{QPoint(60, 100)};
    embedded << leftCurl << QPoint(60, 100);
    const Case cases[] = {
        {"left", {{100, 100}, {40, 102}}, "L"},
        {"up", {{100, 100}, {101, 40}}, "U"},
        {"down then left", {{100, 100}, {100, 160}, {40, 160}}, "DL"},
        {"diagonals", {{100, 100}, {140, 140}, {100, 180}, {60, 140}, {100, 100}}, "3179"},
        {"left, down-right", {{100, 100}, {40, 100}, {80, 140}}, "L3"},
        {"half circle upwards to the left", leftCurl, "U7L1D"},
        {"round half circle", round, "U7L1D"},
        {"the half circle inside other strokes", embedded, "RU7L1DR"},
        {"a jitter under the grid is a click", {{100, 100}, {110, 108}, {100, 100}}, "(none)"},
        {"a rest longer than the delay abandons it", {{100, 100}, {40, 100}, {40, 40}}, "(none)", 600},
        {"a shorter rest does not", {{100, 100}, {40, 100}, {40, 40}}, "LU", 400},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Draw(c.corners, c.restMs), c.text);
    }
}

TEST(MouseGestureTest, TrailLongerThanTheLimitIsNoGesture)
{
    TMouseGestureOptions options;
    options.TrailLimit = 10;
    TMouseGesture gesture(options);
    gesture.StartMouseGesture({0, 0}, 0);
    // Twenty points 3 pixels apart are past the limit of 10 whether it counts points or pixels.
    // The trail is otherwise a plain stroke to the left.
    for (int i = 1; i <= 20; ++i)
        gesture.TrailPoint({-3 * i, 0}, i);
    // The gesture is already dropped while drawing, before the button's release ends it.
    EXPECT_FALSE(gesture.Active());
    EXPECT_FALSE(gesture.EndMouseGesture({-63, 0}, 21));
}

TEST(MouseGestureTest, TextsMapToCommands)
{
    using C = TGestureCommand;
    struct Case
    {
        const char *text;
        C command;
    };
    // The whole text has to match, including case: L3 is a command, but L3L and l are not. Several
    // texts may share a command, so a half circle still rotates when short strokes surround it, as
    // in RU7L1DR.
    const Case cases[] = {
        {"L", C::NextFrame},
        {"U", C::Zoom100},
        {"R", C::PreviousFrame},
        {"D", C::ZoomToFit},
        {"L3", C::NextChapter},
        {"L9", C::NextChapter},
        {"R1", C::PreviousChapter},
        {"R7", C::PreviousChapter},
        {"UR", C::FirstFrame},
        {"DL", C::FirstFrame},
        {"R1R", C::CustomZoom},
        {"U39D", C::ToggleMute},
        {"9393", C::ToggleMute},
        {"U7L1D", C::RotateLeft},
        {"RU7L1DR", C::RotateLeft},
        {"U9R3D", C::RotateRight},
        {"3U9R3D1", C::RotateRight},
        {"3L9", C::Remove},
        {"1R7", C::Remove},
        {"3U1", C::Remove},
        {"l", C::None},
        {"u7l1d", C::None},
        {"LL", C::None},
        {"L3L", C::None},
        {"", C::None},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(MouseGestureCommand(QString::fromLatin1(c.text)), c.command);
    }
}

} // namespace
} // namespace vtl::test
