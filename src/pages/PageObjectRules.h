// The page edit frame's own rules for its objects: the centre lock of texts, keeping objects inside the
// page rectangle, the cascade of objects placed without a position, and the position order of objects.
#pragma once

#include "platform/Types.h"

#include <QSize>

namespace vtl {

inline constexpr char16_t CentreLockHint[] = u"This object is locked to the center of the frame";

struct TCentreLockResult
{
    TRect Bounds;
    bool Released = false; // too far off centre: the lock goes, the position stays
    bool ShowTip = false;  // snapped back from more than 10 pixels: the main window's tip is due
};

// A centre-locked object of Bounds on a surface SurfaceWidth wide.
[[nodiscard]] TCentreLockResult ApplyCentreLock(const TRect &Bounds, int SurfaceWidth);
// An object cut to the page's size and pushed back inside it.
[[nodiscard]] TRect KeepInsidePage(const TRect &Bounds, const TRect &Page);

// The positions of objects placed without one: down and right by a step from the page's top-left
// corner, starting again once past half the surface.
class TCascadePlacement
{
public:
    // GridStep is the snapping step, 0 when snapping is off.
    [[nodiscard]] TPoint Next(const TRect &Page, QSize Surface, int GridStep);
    void Restart() { FOffset = RestartOffset; }
    int Offset() const { return FOffset; }

    static constexpr int RestartOffset = -999;

private:
    static int Step(int GridStep);
    int FOffset = RestartOffset;
};

// Position order: by vertical centre (more than 4 pixels apart), else by left edge.
[[nodiscard]] bool ComesBeforeInPositionOrder(const TRect &A, const TRect &B);

} // namespace vtl
