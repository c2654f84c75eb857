// The buttons of a DVD menu as the authoring tools take them: a button rectangle scaled from page
// pixels to DVD frame pixels, the spumux button element and the dvdauthor button command.
#pragma once

#include "platform/Types.h"

#include <QString>

namespace vtl {

// DVD frame heights: the bound of a button's bottom.
constexpr int PALFrameHeight = 576;
constexpr int NTSCFrameHeight = 480;
constexpr int DVDFrameWidth = 720;

// Each side scaled and rounded (halves to even); left and top at least 0, top even (lowered), right
// at most frameWidth, bottom even (raised) and at most frameHeight.
TRect ScaleDVDButtonRect(const TRect &rect, float fx, float fy, int frameHeight = PALFrameHeight,
                         int frameWidth = DVDFrameWidth);
// <button x0="%d" y0="%d" x1="%d" y1="%d"/>
QString FormatSpumuxButton(const TRect &rect);
// The dvdauthor command of a button to title link (1 up) or, with link -1, to all titles; in
// play-all mode each command also sets register g4 (1 to play all).
QString FormatDVDMenuButtonCommand(int link, bool playAllMode);
// The command of a button on the menu of a single slideshow: chapter link of title 1 (1 and play-all
// start it).
QString FormatDVDChapterButtonCommand(int link);
// Whether a button with the link can be on a disc: titles from 1 and play-all; not exit (-2, which
// has no meaning on a disc) and not 0 (no link; dvdauthor refuses "jump title 0").
bool IsDiscButtonLink(int link);

} // namespace vtl
