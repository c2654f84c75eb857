// The pointer over a playing preview: hidden while the show plays, and shown again once the mouse has
// truly moved (a hand resting on the mouse jitters a pixel or two).
#pragma once

#include <QPoint>
#include <cstdlib>
#include <optional>

namespace vtl {

// A move beyond this shows the pointer hidden during the show again.
inline constexpr int PointerShowDistance = 20;

// Whether to lies more than distance pixels from from in either direction.
[[nodiscard]] inline bool MovedBeyond(QPoint from, QPoint to, int distance)
{
    return std::abs(to.x() - from.x()) > distance || std::abs(to.y() - from.y()) > distance;
}

// The pointer's first place after a reset, and whether it has gone farther since.
class TPointerTrail
{
public:
    void Reset() { FStart.reset(); }
    // The first move after a reset only records where the pointer is (false); a later one answers
    // whether the pointer lies beyond distance from there.
    [[nodiscard]] bool MovedBeyond(QPoint at, int distance)
    {
        if (!FStart) {
            FStart = at;
            return false;
        }
        return vtl::MovedBeyond(*FStart, at, distance);
    }

private:
    std::optional<QPoint> FStart;
};

} // namespace vtl
