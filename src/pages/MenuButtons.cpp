/*
 * Turns button rectangles and links into the texts of a DVD menu. The rectangle is scaled and
 * fitted to the frame first, then formatted; the commands depend on the link alone and, for
 * titles, on the play-all mode.
 */
#include "pages/MenuButtons.h"

#include "pages/PageSurface.h"
#include "utility/Rounding.h"

#include <algorithm>

namespace vtl {

TRect ScaleDVDButtonRect(const TRect &rect, float fx, float fy, int frameHeight, int frameWidth)
{
    auto scaled = [](int value, float factor) {
        return static_cast<int>(
            std::clamp<int64_t>(Round(double(value) * double(factor)), -1000000, 1000000));
    };
    TRect r{scaled(rect.Left, fx), scaled(rect.Top, fy), scaled(rect.Right, fx), scaled(rect.Bottom, fy)};
    r.Left = std::max(0, r.Left);
    r.Top = std::max(0, r.Top);
    // Evening comes after the lower bound for the top, but before the upper bound for the bottom:
    // 101 becomes 100, and a bottom of 577 becomes 578, then 576.
    if (r.Top % 2 != 0)
        --r.Top;
    r.Right = std::min(frameWidth, r.Right);
    if (r.Bottom % 2 != 0)
        ++r.Bottom;
    r.Bottom = std::min(frameHeight, r.Bottom);
    return r;
}

QString FormatSpumuxButton(const TRect &rect)
{
    return QStringLiteral("<button x0=\"%1\" y0=\"%2\" x1=\"%3\" y1=\"%4\"/>")
        .arg(rect.Left)
        .arg(rect.Top)
        .arg(rect.Right)
        .arg(rect.Bottom);
}

QString FormatDVDMenuButtonCommand(int link, bool playAllMode)
{
    if (!playAllMode)
        return QStringLiteral("<button> jump title %1 chapter  1; </button>").arg(link);
    // Both cases write g4, so no earlier value stays: play-all gives g4=1 and title 1, link 3
    // gives g4=0 and title 3.
    const bool all = link == LinkPlayAll;
    return QStringLiteral("<button>g4=%1; jump title %2 chapter  1; </button>")
        .arg(all ? 1 : 0)
        .arg(all ? 1 : link);
}

QString FormatDVDChapterButtonCommand(int link)
{
    return QStringLiteral("<button> jump title 1 chapter %1; </button>").arg(link == LinkPlayAll ? 1 : link);
}

bool IsDiscButtonLink(int link)
{
    return link >= 1 || link == LinkPlayAll;
}

} // namespace vtl
