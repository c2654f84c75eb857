// Frame captions as every picture shows them: the preview, the full screen show, the player and every
// video lay out and draw a caption through the routines here, so a caption looks the same everywhere.
// A caption stands in an area that its caller gives (the view or the frame, moved in by the margins);
// its lines are the stored caption's line breaks, wrapped at blanks, tabs, hyphens and full stops where a
// line is wider than the area.
#pragma once

#include "model/ProjectTypes.h"

#include <QFont>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>

class QPainter;

namespace vtl {

// The point size a caption of fontSize points is drawn at for a scale: a size of 0 or less (a caption
// record that names no size) is drawn at 12 points; never below 1.
[[nodiscard]] int CaptionPointSize(int fontSize, double scale);

// Inserts breakText into text where a line ends: at a breakText already there, and after the last break
// character of a line once fits says the line so far is too long. Break characters and line breaks after
// an inserted break are skipped; a line without a break character is not cut.
[[nodiscard]] QString WrapCaptionText(const QString &text, const QString &breakText,
                                      const QString &breakChars,
                                      const std::function<bool(const QString &line)> &fits);
// The same with lines of at most maxColumn characters.
[[nodiscard]] QString WrapCaptionText(const QString &text, const QString &breakText,
                                      const QString &breakChars, int maxColumn);

// A caption laid out in its area: its font, its lines and where each stands.
struct TCaptionLayout
{
    QFont Font;
    QStringList Lines;
    QList<QRect> LineBoxes; // one per line: its left, top, width and the line height
    QRect Bounds;           // all lines' boxes

    [[nodiscard]] bool IsEmpty() const { return Lines.isEmpty(); }
};

// The top of a caption text of height textHeight in area: at the area's top for a top position and at its
// bottom for a bottom position; centred (a sample in a dialog), a little above or below the middle by the
// position when the area has room.
[[nodiscard]] int GetCaptionTextTop(const QRect &area, int textHeight, bool centreVertically,
                                    TOverlayPosition position);

// The area a caption stands in over a preview: rect moved in by marginPercent of the view's width at
// the left and right and of its height at the top (the bottom stays).
[[nodiscard]] QRect PreviewCaptionArea(const QRect &rect, const QSize &viewSize, int marginPercent);
// The area a caption stands in over a video frame of frameSize: moved in on every side by the output's
// margins (percent of the width, of the height) plus the caption's own offset percent.
[[nodiscard]] QRect VideoCaptionArea(const QSize &frameSize, const QPoint &outputMargins, int captionOffset);

// Lays out the stored caption text ("//" a line break) with the caption settings at scale in area.
[[nodiscard]] TCaptionLayout LayoutCaption(const QRect &area, bool centreVertically, double scale,
                                           const TFrameCaptions &settings, const QString &text);
// Draws a laid-out caption: each line over its background box (none for clNone), with its shadow.
void PaintCaption(QPainter &canvas, const TCaptionLayout &layout, const TFrameCaptions &settings);
// Lays out and draws a caption with the settings of the project's captions; returns the rectangle drawn
// into (the area's width, the lines' height).
QRect DrawCaption(QPainter &canvas, const QRect &area, bool centreVertically, double scale,
                  const TFrameCaptions &settings, const QString &text);

} // namespace vtl
