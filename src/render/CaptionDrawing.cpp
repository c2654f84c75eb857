/*
 * Breaks a caption into lines that fit a given width, places them in an area of the picture and
 * paints them with background and shadow. LayoutCaption does the measuring and returns font, lines
 * and boxes; PaintCaption draws from that result without measuring widths again, so both need the
 * same settings. DrawCaption runs the two in turn. The area functions work out the rectangle that
 * a layout can be given, for a preview or a video frame. Nothing is kept between calls.
 */
#include "render/CaptionDrawing.h"

#include "platform/Graphics.h"
#include "render/CaptionText.h"
#include "render/VtlLabel.h"
#include "utility/CanvasUtils.h"
#include "utility/Rounding.h"
#include "utility/Routine.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace vtl {

namespace {

// The size a caption record without one is drawn at.
constexpr int DefaultCaptionPointSize = 12;
// Where a line is cut when it is too wide.
const QString CaptionBreakChars = QStringLiteral("\t -.");

// Needs a font sized in pixels, as LayoutCaption makes it; pixelSize() is -1 for one sized in
// points. 16 pixels count as 12 points.
int ShadowDepth(const QFont &font)
{
    // The depth by the point size the font's pixels make at 96 dots per inch.
    return GetShadowDepthForSize(int(Round(font.pixelSize() * 72.0 / 96.0)));
}

} // namespace

// Rounds up and never goes below 1, so a small scale still leaves a drawable size. A record
// without a size at scale 0.3 gives 3.6, thus 4.
int CaptionPointSize(int fontSize, double scale)
{
    return std::max(1, CeilToInt((fontSize > 0 ? fontSize : DefaultCaptionPointSize) * scale));
}

// Grows the line one character at a time and asks fits about it, the new character included. When
// it no longer fits, the line is cut after its last break character. With a limit of 5 columns,
// "one two" fails at "one tw" and becomes "one ", a break and "two".
QString WrapCaptionText(const QString &text, const QString &breakText, const QString &breakChars,
                        const std::function<bool(const QString &line)> &fits)
{
    QString result;
    const qsizetype n = text.size();
    qsizetype lineStart = 0;
    qsizetype i = 0;
    while (i < n) {
        // A break already in the text ends the line.
        if (!breakText.isEmpty() && text.mid(i, breakText.size()) == breakText) {
            // Tested before the width, so a break in the text is copied as it is and never
            // measured as part of a line.
            result += text.mid(lineStart, i - lineStart) + breakText;
            i += breakText.size();
            lineStart = i;
            continue;
        }
        if (!fits(text.mid(lineStart, i - lineStart + 1))) {
            // The last break character of the line so far.
            qsizetype cut = -1;
            // k is the position after the break character, which therefore stays on the finished
            // line. If there is none, the line keeps growing past the width and is cut after the
            // next break character that has more text behind it.
            for (qsizetype k = i; k > lineStart; --k)
                if (breakChars.contains(text.at(k - 1))) {
                    cut = k;
                    break;
                }
            if (cut > lineStart) {
                result += text.mid(lineStart, cut - lineStart);
                qsizetype next = cut;
                // Further break characters and line ends at the cut are dropped, so the next line
                // does not begin with them and no second break follows the inserted one.
                while (next < n && (breakChars.contains(text.at(next)) || text.at(next) == u'\r' ||
                                    text.at(next) == u'\n'))
                    ++next;
                // Without this test, text ending in break characters would gain an empty last
                // line.
                if (next < n)
                    result += breakText;
                lineStart = next;
                i = next;
                continue;
            }
        }
        ++i;
    }
    result += text.mid(lineStart);
    // Trailing blanks before inserted breaks are left to the drawing, which ignores them.
    return result;
}

// Measures by the number of UTF-16 units instead of drawn width.
QString WrapCaptionText(const QString &text, const QString &breakText, const QString &breakChars,
                        int maxColumn)
{
    return WrapCaptionText(text, breakText, breakChars,
                           [maxColumn](const QString &line) { return line.size() <= maxColumn; });
}

// Centred text is moved 6 pixels towards its side if more than 5 are spare: in an area of 100 from
// 0, text 20 high starts at 46 for a bottom position and at 34 otherwise. Uncentred, it starts at
// 80 or 0. Text taller than the area starts above it when centred or at the bottom.
int GetCaptionTextTop(const QRect &area, int textHeight, bool centreVertically, TOverlayPosition position)
{
    const bool bottom = IsBottomPosition(position);
    if (centreVertically) {
        int top = area.top() + (area.height() - textHeight) / 2;
        if (area.height() > textHeight + 5)
            top += bottom ? 6 : -6;
        return top;
    }
    return bottom ? area.top() + area.height() - textHeight : area.top();
}

// The margins are shares of the view, not of rect, and the bottom edge gets none.
QRect PreviewCaptionArea(const QRect &rect, const QSize &viewSize, int marginPercent)
{
    const int h = PercentOf(viewSize.width(), marginPercent);
    const int v = PercentOf(viewSize.height(), marginPercent);
    return QRect(QPoint(rect.left() + h, rect.top() + v), QPoint(rect.right() - h, rect.bottom()));
}

// Margin and offset are added as percentages before the conversion, then taken off on both sides.
QRect VideoCaptionArea(const QSize &frameSize, const QPoint &outputMargins, int captionOffset)
{
    const int h = PercentOf(frameSize.width(), outputMargins.x() + captionOffset);
    const int v = PercentOf(frameSize.height(), outputMargins.y() + captionOffset);
    return QRect(h, v, frameSize.width() - 2 * h, frameSize.height() - 2 * v);
}

TCaptionLayout LayoutCaption(const QRect &area, bool centreVertically, double scale,
                             const TFrameCaptions &settings, const QString &text)
{
    TCaptionLayout layout;
    QFont font(settings.CaptionFontName.isEmpty() ? QStringLiteral("Arial") : settings.CaptionFontName);
    // Pixels, not points: a caption takes the same share of the picture whatever the device's resolution.
    font.setPixelSize(
        std::max(1, int(Round(CaptionPointSize(settings.CaptionFontSize, scale) * 96.0 / 72.0))));
    font.setBold(settings.CaptionIsBold());
    font.setItalic(settings.CaptionIsItalic());
    font.setUnderline(settings.CaptionIsUnderline());
    layout.Font = font;

    QString lines = CaptionRawToText(text);
    // The pairs go first; otherwise each would turn into two line ends.
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    // Blank text returns the font but no lines, and PaintCaption then draws nothing.
    if (lines.trimmed().isEmpty())
        return layout;
    const QFontMetrics metrics(font);
    const int width = area.width();
    lines = WrapCaptionText(lines, QStringLiteral("\n"), CaptionBreakChars,
                            [&](const QString &line) { return metrics.horizontalAdvance(line) <= width; });
    // Wrapping leaves a blank at the end of a cut line; untrimmed, it would push centred and
    // right-aligned lines to the left.
    for (const QString &line : lines.split(u'\n'))
        layout.Lines << line.trimmed();

    const int lineHeight = std::max(1, metrics.height());
    const int height = int(layout.Lines.size()) * lineHeight;
    const TOverlayPosition position = settings.GetCaptionPosition();
    const int top = GetCaptionTextTop(area, height, centreVertically, position);
    for (qsizetype i = 0; i < layout.Lines.size(); ++i) {
        // In an area 200 wide, a line of 80 starts 60 in when centred and 120 in at the right. A
        // single word wider than the area makes the difference negative and begins left of it.
        const int w = metrics.horizontalAdvance(layout.Lines[i]);
        int left = area.left();
        if (PositionColumn(position) == TOverlayColumn::Centre)
            left += (area.width() - w) / 2;
        else if (PositionColumn(position) == TOverlayColumn::Right)
            left += area.width() - w;
        const QRect box(left, top + int(i) * lineHeight, w, lineHeight);
        layout.LineBoxes << box;
        layout.Bounds |= box;
    }
    return layout;
}

void PaintCaption(QPainter &canvas, const TCaptionLayout &layout, const TFrameCaptions &settings)
{
    if (layout.IsEmpty())
        return;
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    canvas.setRenderHint(QPainter::TextAntialiasing);
    canvas.setFont(layout.Font);
    const QFontMetrics metrics(layout.Font);
    const TTextShadowStyle shadow = settings.GetCaptionShadowStyle();
    const int depth = ShadowDepth(layout.Font);
    const QColor text = ColorToQColor(settings.CaptionFontColor);
    const QColor shade = ColorToQColor(settings.CaptionShadowColor);
    for (qsizetype i = 0; i < layout.Lines.size(); ++i) {
        const QString &line = layout.Lines[i];
        const QRect &box = layout.LineBoxes[i];
        if (settings.CaptionBackgroundColor != clNone)
            canvas.fillRect(box, ColorToQColor(settings.CaptionBackgroundColor));
        // drawText and addText take the baseline, so the ascent is added to the top of the box.
        const QPointF base(box.left(), box.top() + metrics.ascent());
        if (shadow == TTextShadowStyle::DropShadow) {
            canvas.setPen(shade);
            canvas.drawText(base + QPointF(depth, depth), line);
        } else if (shadow == TTextShadowStyle::Outline) {
            QPainterPath path;
            path.addText(base, layout.Font, line);
            // The stroke runs along the middle of the glyph edge, so a pen of twice the depth
            // shows the depth outside; the text drawn next covers the inner half.
            canvas.strokePath(path, QPen(shade, 2.0 * depth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        }
        canvas.setPen(text);
        canvas.drawText(base, line);
    }
    canvas.restore();
}

// Returns a strip as wide as the area, with the top and height of the text, not the narrower box
// around the lines.
QRect DrawCaption(QPainter &canvas, const QRect &area, bool centreVertically, double scale,
                  const TFrameCaptions &settings, const QString &text)
{
    const TCaptionLayout layout = LayoutCaption(area, centreVertically, scale, settings, text);
    PaintCaption(canvas, layout, settings);
    return QRect(area.left(), layout.Bounds.top(), area.width(), layout.Bounds.height());
}

} // namespace vtl
