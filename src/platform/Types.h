// The platform's plain rectangle and point records. A TRect keeps its four edges as given
// (Right and Bottom are exclusive edges, not the last pixel as in QRect).
#pragma once

#include <QPoint>
#include <QRect>

namespace vtl {

struct TPoint
{
    int X = 0;
    int Y = 0;

    friend bool operator==(const TPoint &, const TPoint &) = default;
};

struct TRect
{
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }

    friend bool operator==(const TRect &, const TRect &) = default;
};

inline TPoint Point(int x, int y)
{
    return TPoint{x, y};
}

inline TRect Rect(int left, int top, int right, int bottom)
{
    return TRect{left, top, right, bottom};
}

// QRect's right/bottom are the last pixel; TRect's are one past it.
inline QRect ToQRect(const TRect &r)
{
    return QRect(QPoint(r.Left, r.Top), QPoint(r.Right - 1, r.Bottom - 1));
}

inline TRect FromQRect(const QRect &r)
{
    return TRect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

inline QPoint ToQPoint(const TPoint &p)
{
    return QPoint(p.X, p.Y);
}

inline TPoint FromQPoint(const QPoint &p)
{
    return TPoint{p.x(), p.y()};
}

} // namespace vtl
