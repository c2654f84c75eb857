// What the layout of windows needs to know of the screens, read once by the program and handed to
// the code that places windows and sizes frames (which reads no screen itself).
#pragma once

#include <QList>
#include <QRect>

namespace vtl {

struct TScreenFacts
{
    // The primary screen: its whole size and the area windows may take (without panels).
    QRect PrimaryGeometry{0, 0, 1024, 768};
    QRect PrimaryArea{0, 0, 1024, 768};
    // The areas windows may take on every screen, the primary one first.
    QList<QRect> Areas{QRect(0, 0, 1024, 768)};
    // The primary screen's logical pixels per inch.
    double LogicalDpi = 96;
};

// The screens as the running application sees them; the defaults above without an application or
// a screen.
TScreenFacts CurrentScreenFacts();

} // namespace vtl
