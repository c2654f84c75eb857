/*
 * Draws text on a painter, wrapped, aligned, turned, shadowed, outlined or shortened, and builds
 * the outlines of marker shapes. DrawCanvasText and DrawCanvasTextEllipsis preset options and pass
 * on to DrawCanvasTextEx, which settles the font, breaks the text with LayoutText, places the
 * lines and lets DrawWithEffects paint them through callbacks. Turned text takes a path of its
 * own, placed by RotatedTextOrigin. FillMarkerShape fills what CreateMarkerShapeRegion makes,
 * mostly from point tables scaled to the box.
 */
#include "utility/CanvasUtils.h"

#include "platform/Exception.h"
#include "utility/Rounding.h"
#include "utility/SystemRoutine.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygonF>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <utility>
#include <vector>

namespace vtl {

namespace {

// Text broken into the lines it is drawn in.
struct TTextLines
{
    // The lines and both measures belong to the font they were laid out with, so they must be
    // drawn with that same font.
    QStringList Lines;
    int LineHeight = 0;
    int Ascent = 0;

    int Height() const { return int(Lines.size()) * LineHeight; }
};

// Breaks Text at line breaks and, with WordWrap, at word boundaries to Width. With Ellipsis, at most
// MaxLines lines are kept (the last shortened with "..." when text was left over) and lines too wide
// for Width end in "...".
TTextLines LayoutText(const QFont &Font, const QString &Text, int Width, bool WordWrap, bool Ellipsis,
                      int MaxLines)
{
    const QFontMetrics metrics(Font);
    TTextLines result;
    result.LineHeight = metrics.height();
    result.Ascent = metrics.ascent();
    QString text = Text;
    // The pair is replaced first; otherwise a CR LF would count as two line breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Without wrapping, line breaks become blanks and the result is exactly one line.
    if (!WordWrap) {
        result.Lines << text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    } else {
        for (const QString &paragraph : text.split(QLatin1Char('\n'))) {
            // An empty paragraph keeps its place as a blank line, so empty text still has the
            // height of one line.
            if (paragraph.isEmpty()) {
                result.Lines << QString();
                continue;
            }
            QTextLayout layout(paragraph, Font);
            QTextOption option;
            option.setWrapMode(QTextOption::WordWrap);
            layout.setTextOption(option);
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                // A shadow deeper than the rectangle is wide can make Width negative, hence the
                // lower limit. A single word wider than the limit is not broken and sticks out.
                line.setLineWidth(std::max(1, Width));
                QString part = paragraph.mid(line.textStart(), line.textLength());
                // The blanks at a break would shift right-aligned and centred lines, whose place
                // is worked out from their full width.
                while (part.endsWith(QLatin1Char(' ')))
                    part.chop(1);
                result.Lines << part;
            }
            layout.endLayout();
        }
    }
    if (!Ellipsis)
        return result;
    // With five lines and MaxLines 3, the first two stay and the last three are joined with blanks
    // into the third, which gets "..." if it is wider than Width. A limit of 0 still keeps one
    // line.
    const int keep = std::max(1, MaxLines);
    if (result.Lines.size() > keep) {
        const QString rest = result.Lines.mid(keep - 1).join(QLatin1Char(' '));
        result.Lines = result.Lines.mid(0, keep - 1);
        result.Lines << metrics.elidedText(rest, Qt::ElideRight, std::max(0, Width));
    }
    for (QString &line : result.Lines)
        if (metrics.horizontalAdvance(line) > Width)
            line = metrics.elidedText(line, Qt::ElideRight, std::max(0, Width));
    return result;
}

int LineLeft(const QFontMetrics &Metrics, const QString &Line, const QRect &Rect, TTextAlignment Alignment)
{
    const int width = Metrics.horizontalAdvance(Line);
    switch (Alignment) {
    case TTextAlignment::Right:
        return Rect.left() + Rect.width() - width;
    case TTextAlignment::Centre:
        return Rect.left() + (Rect.width() - width) / 2;
    default:
        return Rect.left();
    }
}

// The lines as glyph outlines, their top-left corners laid out in Rect.
QPainterPath LinesPath(const QFont &Font, const TTextLines &Lines, const QRect &Rect,
                       TTextAlignment Alignment)
{
    const QFontMetrics metrics(Font);
    QPainterPath path;
    for (qsizetype i = 0; i < Lines.Lines.size(); ++i) {
        const QString &line = Lines.Lines[i];
        // Text is placed by its baseline, hence the ascent added to the top of the line.
        path.addText(QPointF(LineLeft(metrics, line, Rect, Alignment),
                             Rect.top() + int(i) * Lines.LineHeight + Lines.Ascent),
                     Font, line);
    }
    return path;
}

// Puts the lines where LinesPath does, moved by Offset for the shadow copies. It measures with the
// canvas's font, which must therefore be the one used for the layout.
void DrawLines(QPainter &Canvas, const TTextLines &Lines, const QRect &Rect, TTextAlignment Alignment,
               QPoint Offset)
{
    const QFontMetrics metrics(Canvas.font());
    for (qsizetype i = 0; i < Lines.Lines.size(); ++i) {
        const QString &line = Lines.Lines[i];
        Canvas.drawText(QPoint(LineLeft(metrics, line, Rect, Alignment),
                               Rect.top() + int(i) * Lines.LineHeight + Lines.Ascent) +
                            Offset,
                        line);
    }
}

void FillLineBackgrounds(QPainter &Canvas, const TTextLines &Lines, const QRect &Rect,
                         TTextAlignment Alignment, const QColor &Colour)
{
    const QFontMetrics metrics(Canvas.font());
    for (qsizetype i = 0; i < Lines.Lines.size(); ++i) {
        const QString &line = Lines.Lines[i];
        // The fill is as wide as the line's own text, so short lines leave the rest of the
        // rectangle untouched and blank lines paint nothing.
        Canvas.fillRect(QRect(LineLeft(metrics, line, Rect, Alignment),
                              Rect.top() + int(i) * Lines.LineHeight, metrics.horizontalAdvance(line),
                              Lines.LineHeight),
                        Colour);
    }
}

// Draws the text (laid out by Draw at an offset) with its shadow or outline.
template <class DrawAt, class PathAt>
void DrawWithEffects(QPainter &Canvas, const TCanvasTextOptions &Options, int Depth, const QColor &TextColour,
                     DrawAt Draw, PathAt Path)
{
    // An outline without a colour falls through to plain text, since the depth is 0 for that
    // style. The stroke follows the fill because half of its width lies inside the letters.
    if (Options.ShadowStyle == TTextShadowStyle::Outline && Options.ShadowColour != clNone) {
        const QPainterPath outline = Path();
        Canvas.fillPath(outline, TextColour);
        Canvas.strokePath(outline, QPen(ColorToQColor(Options.ShadowColour), 1));
        return;
    }
    if (Depth > 0) {
        Canvas.setPen(ColorToQColor(Options.ShadowColour));
        // Depth 3 paints copies at 3, 2 and 1 pixels right and down, which join into a solid
        // slant; the text itself goes on top at 0.
        for (int k = Depth; k >= 1; --k)
            Draw(QPoint(k, k));
    }
    Canvas.setPen(TextColour);
    Draw(QPoint(0, 0));
}

} // namespace

int GetShadowDepthForSize(int FontSize)
{
    if (FontSize <= 20)
        return 1;
    if (FontSize <= 60)
        return 2;
    if (FontSize <= 100)
        return 3;
    return 4;
}

// Gives 0 to 359 with the direction reversed: 30 becomes 330, -30 becomes 30, and 360 becomes 0.
// The remainder keeps the sign of Angle, so -390 gives -30 first and then 30.
int NormalizeTextAngle(int Angle)
{
    const int a = Angle % 360;
    if (a < 0)
        return -a;
    if (a > 0)
        return 360 - a;
    return 0;
}

// Finds where the text's top-left corner must lie, relative to the rectangle, so that the text
// turned counter-clockwise by NormalizedAngle touches the wanted edge or is centred. At 90
// degrees, text of 80 x 20 aligned left without VCentre starts at (0, 80) and runs upwards to 0.
QPoint RotatedTextOrigin(QSize TextSize, QSize RectSize, int NormalizedAngle, TTextAlignment Alignment,
                         bool VCentre)
{
    const int e = NormalizedAngle;
    const double radians = e * std::numbers::pi / 180.0;
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    const double tw = TextSize.width();
    const double th = TextSize.height();
    const int rw = RectSize.width();
    const int rh = RectSize.height();
    const auto T = [](double v) { return int(Trunc(v)); };

    int x = 0;
    switch (Alignment) {
    case TTextAlignment::Left: {
        // The leftmost corner of the turned box depends on the quadrant: the start itself up to 90
        // degrees, then the text's end, then the corner opposite the start, then the start's lower
        // corner. The offset brings that corner to 0.
        int offset = 0;
        if (e > 90 && e <= 180)
            offset = -T(tw * c);
        else if (e > 180 && e <= 270)
            offset = -T(tw * c) - T(th * s);
        else if (e > 270)
            offset = -T(th * s);
        x = std::min(rw, offset);
        break;
    }
    case TTextAlignment::Right: {
        // Here the rightmost corner is brought to the rectangle's width; between 180 and 270
        // degrees that is the start itself.
        int offset = rw;
        if (e <= 90)
            offset = rw - T(tw * c) - T(th * s);
        else if (e <= 180)
            offset = rw - T(th * s);
        else if (e > 270)
            offset = rw - T(tw * c);
        x = std::max(0, offset);
        break;
    }
    case TTextAlignment::Centre:
        // Half of the turned width and height vectors leads from the start to the middle of the
        // text, so it is taken off the middle of the rectangle.
        x = rw / 2 - T(c * tw / 2) - T(s * th / 2);
        break;
    }

    int y = 0;
    if (VCentre) {
        y = T(s * tw / 2) + rh / 2 - T(c * th / 2);
    } else {
        int offset = 0;
        if (e <= 90)
            offset = T(tw * s);
        else if (e <= 180)
            offset = T(tw * s) - T(th * c);
        else if (e <= 270)
            offset = -T(th * c);
        // Text too long for the rectangle keeps its start inside: 150 pixels at 90 degrees in a
        // height of 100 start at 100 and run out at the top.
        y = std::min(rh, offset);
    }
    return {x, y};
}

namespace {

int ShadowDepthOf(const TCanvasTextOptions &Options)
{
    // Other styles give 0, so no room is set aside for a shadow. A depth of -1 is chosen from
    // Options.FontSize, also when the canvas's own font draws; other negative depths count as 0.
    if (Options.ShadowStyle != TTextShadowStyle::DropShadow)
        return 0;
    return Options.ShadowDepth == -1 ? GetShadowDepthForSize(Options.FontSize)
                                     : std::max(0, Options.ShadowDepth);
}

// One more blank keeps the slant of the last letter inside the text's box.
QString WithItalicRoom(const QFont &Font, const QString &Text)
{
    return Font.italic() ? Text + QLatin1Char(' ') : Text;
}

// A line width no text reaches: lines break at line breaks only.
constexpr int UnboundedWidth = 1 << 20;

// Rect widened and heightened, as the text is placed in it, to hold Need.
QRect GrownToHold(const QRect &Rect, QSize Need, TTextAlignment Alignment, bool VCentre)
{
    // Grows on the side away from the alignment and never shrinks. When centred, an odd surplus is
    // split: 5 pixels become 2 on the left and 3 on the right.
    QRect grown = Rect;
    const int wider = Need.width() - Rect.width();
    if (wider > 0) {
        if (Alignment == TTextAlignment::Left)
            grown.setRight(grown.right() + wider);
        else if (Alignment == TTextAlignment::Right)
            grown.setLeft(grown.left() - wider);
        else
            grown.adjust(-wider / 2, 0, wider - wider / 2, 0);
    }
    const int taller = Need.height() - Rect.height();
    if (taller > 0) {
        if (VCentre)
            grown.adjust(0, -taller / 2, 0, taller - taller / 2);
        else
            grown.setBottom(grown.bottom() + taller);
    }
    return grown;
}

} // namespace

// Tells which lines DrawCanvasTextEx would show without a canvas, using the same width less the
// shadow. Font must be the one the text is drawn with; GrowToLines, EndEllipsis and Angle are not
// considered.
QStringList CanvasTextLines(const QFont &Font, const QRect &Rect, const TCanvasTextOptions &Options,
                            const QString &Text)
{
    const int depth = ShadowDepthOf(Options);
    TTextLines lines =
        LayoutText(Font, WithItalicRoom(Font, Text), Rect.width() - depth, Options.WordWrap, false, 0);
    const int room = std::max(0, Rect.height() - depth);
    // Rounds up, so a line partly in view counts: a height of 50 with lines of 20 gives 3. At
    // least one line is reported.
    const qsizetype shown = std::max(1, (room + lines.LineHeight - 1) / std::max(1, lines.LineHeight));
    if (lines.Lines.size() > shown)
        lines.Lines.resize(shown);
    return lines.Lines;
}

// Returns the height of the text drawn, without its shadow and at most what the rectangle leaves
// for it. MeasureOnly draws nothing and returns the full text height plus the shadow depth. Turned
// text gives the height of Rect in both cases.
int DrawCanvasTextEx(QPainter &Canvas, const QRect &Rect, const TCanvasTextOptions &Options,
                     const QString &Text)
{
    const int depth = ShadowDepthOf(Options);

    Canvas.save();
    // The canvas is handed back as it came, whatever happens while drawing.
    struct Restore
    {
        QPainter &Canvas;
        ~Restore() { Canvas.restore(); }
    } restore{Canvas};

    // Read before any pen is set below; it stays the text colour when SetFont is off.
    QColor textColour = Canvas.pen().color();
    if (Options.SetFont) {
        QFont font = Canvas.font();
        SetFontAttributes(font, Options.FontSize, Options.FontName, Options.Bold, Options.Italic,
                          Options.Underline);
        Canvas.setFont(font);
        textColour = ColorToQColor(Options.FontColour);
    }
    // Done before the metrics are taken, because the strategy belongs to the font that is measured
    // and drawn.
    if (!Options.Antialias) {
        QFont font = Canvas.font();
        font.setStyleStrategy(QFont::NoAntialias);
        Canvas.setFont(font);
    }
    Canvas.setRenderHint(QPainter::Antialiasing, Options.Antialias);
    Canvas.setRenderHint(QPainter::TextAntialiasing, Options.Antialias);
    // An invalid colour stands for no background in the tests further down.
    const QColor background = Options.BackColour == clNone ? QColor() : ColorToQColor(Options.BackColour);

    const QString text = WithItalicRoom(Canvas.font(), Text);

    QRect bounds = Rect;
    // The shadow falls right and down, so its depth is kept free there: 100 x 40 with depth 2
    // leaves 98 x 38 for the text.
    QRect work = Rect.adjusted(0, 0, -depth, -depth);
    const QFont &font = Canvas.font();
    const QFontMetrics metrics(font);

    const int angle = NormalizeTextAngle(Options.Angle);
    // Turned text is drawn as one piece: wrapping, GrowToLines and EndEllipsis do not apply to it,
    // and no clip is set.
    if (angle != 0) {
        if (Options.MeasureOnly)
            return Rect.height();
        const QSize textSize(metrics.horizontalAdvance(text), metrics.height());
        const QPoint origin = work.topLeft() + RotatedTextOrigin(textSize, work.size(), angle,
                                                                 Options.Alignment, Options.VCentre);
        const auto placeAt = [&](QPoint offset) {
            // Each placement starts afresh, or the shadow's offsets would add up. Moving before
            // turning keeps the shadow to the lower right on the screen whatever the angle.
            Canvas.resetTransform();
            Canvas.translate(origin + offset);
            // QPainter turns clockwise for positive angles while the normalised angle runs
            // counter-clockwise, hence the minus sign.
            Canvas.rotate(-angle);
        };
        placeAt(QPoint(0, 0));
        if (background.isValid())
            Canvas.fillRect(QRect(QPoint(0, 0), textSize), background);
        DrawWithEffects(
            Canvas, Options, depth, textColour,
            [&](QPoint offset) {
                placeAt(offset);
                Canvas.drawText(QPoint(0, metrics.ascent()), text);
            },
            [&] {
                // The path is in the text's own coordinates, so the transform must be in place
                // when DrawWithEffects fills it.
                placeAt(QPoint(0, 0));
                QPainterPath path;
                path.addText(QPointF(0, metrics.ascent()), font, text);
                return path;
            });
        return Rect.height();
    }

    const int lineHeight = std::max(1, metrics.height());
    TTextLines lines = LayoutText(font, text, Options.GrowToLines ? UnboundedWidth : work.width(),
                                  Options.WordWrap, false, 0);
    if (Options.GrowToLines) {
        int widest = 0;
        for (const QString &line : lines.Lines)
            widest = std::max(widest, metrics.horizontalAdvance(line));
        // Aligned left and top, a 100 x 20 rectangle with two lines of 16, the widest 120, and
        // depth 2 needs 122 x 34: it grows by 22 to the right and 14 downwards.
        bounds = GrownToHold(Rect, QSize(widest + depth, lines.Height() + depth), Options.Alignment,
                             Options.VCentre);
        work = bounds.adjusted(0, 0, -depth, -depth);
    }
    // Whole lines only: 50 with lines of 16 gives 3. It can be 0, for which LayoutText still keeps
    // one line.
    const int fittingLines = work.height() / lineHeight;
    // Comes before the ellipsis layout, so the height covers the whole text, including lines that
    // drawing would drop.
    if (Options.MeasureOnly)
        return depth + lines.Height();
    if (Options.EndEllipsis)
        lines = LayoutText(font, text, work.width(), Options.WordWrap, true, fittingLines);

    QRect place = work;
    int used = std::min(lines.Height(), work.height());
    if (Options.VCentre) {
        // Centring goes by the whole lines that fit, plus one pixel: three lines of 16 in a height
        // of 50 use 48 and start 1 pixel down.
        if (Options.EndEllipsis)
            used = std::min(lines.Height(), lineHeight * fittingLines + 1);
        place.setTop(work.top() + std::max(0, (work.height() - used) / 2));
        // Must follow setTop, which leaves the bottom edge where it was and so changes the height.
        place.setHeight(used);
    }
    // One line stays even when the place is lower than it; the clip then cuts it off.
    if (Options.EndEllipsis) {
        // Only whole lines are shown.
        while (lines.Lines.size() > 1 && lines.Height() > place.height())
            lines.Lines.removeLast();
    }

    // Narrows a clip the caller has set instead of replacing it. It uses bounds rather than work,
    // so the shadow's margin can still be painted.
    Canvas.setClipRect(bounds, Qt::IntersectClip);
    if (background.isValid())
        FillLineBackgrounds(Canvas, lines, place, Options.Alignment, background);
    DrawWithEffects(
        Canvas, Options, depth, textColour,
        [&](QPoint offset) { DrawLines(Canvas, lines, place, Options.Alignment, offset); },
        [&] { return LinesPath(font, lines, place, Options.Alignment); });
    return used;
}

// Takes font and colour from the options and cuts text at the rectangle without "...". Options is
// a copy, so the caller's own stays unchanged.
int DrawCanvasText(QPainter &Canvas, const QRect &Rect, TCanvasTextOptions Options, const QString &Text)
{
    Options.SetFont = true;
    Options.EndEllipsis = false;
    return DrawCanvasTextEx(Canvas, Rect, Options, Text);
}

// Draws with the font and pen colour the canvas already has, whatever font the options name.
int DrawCanvasTextEllipsis(QPainter &Canvas, const QRect &Rect, TCanvasTextOptions Options,
                           const QString &Text)
{
    Options.SetFont = false;
    Options.Antialias = true;
    Options.EndEllipsis = true;
    return DrawCanvasTextEx(Canvas, Rect, Options, Text);
}

// ---- Marker shapes ----

namespace {

using TPoints = std::initializer_list<std::pair<double, double>>;

// The points are fractions of the box, with (0, 0) at its top left and y growing downwards;
// PolygonPath scales and mirrors them.
constexpr TPoints Star5 = {{0.5, 0},     {0.62, 0.36}, {1, 0.36}, {0.7, 0.59},  {0.81, 0.95}, {0.5, 0.73},
                           {0.19, 0.95}, {0.31, 0.59}, {0, 0.36}, {0.39, 0.36}, {0.5, 0}};
constexpr TPoints Star6 = {{0.5, 0},      {0.625, 0.25}, {0.9, 0.25},   {0.75, 0.5}, {0.9, 0.75},
                           {0.625, 0.75}, {0.5, 1},      {0.375, 0.75}, {0.1, 0.75}, {0.25, 0.5},
                           {0.1, 0.25},   {0.375, 0.25}, {0.5, 0}};
constexpr TPoints CornerArrow = {{0, 0},   {0.4, 0},   {0.3, 0.1}, {1, 0.8},
                                 {0.8, 1}, {0.1, 0.3}, {0, 0.4},   {0, 0}};
constexpr TPoints Lightning = {{1, 0.19}, {0.61, 0.01}, {0.41, 0.29}, {0.49, 0.31}, {0.23, 0.55}, {0.33, 0.6},
                               {0, 1},    {0.51, 0.69}, {0.46, 0.65}, {0.78, 0.45}, {0.66, 0.39}, {1, 0.19}};
constexpr TPoints Burst = {{0.33, 0},    {0.5, 0.26},  {0.62, 0.11}, {0.67, 0.28}, {0.99, 0.1},
                           {0.78, 0.35}, {1, 0.39},    {0.84, 0.54}, {0.99, 0.66}, {0.75, 0.64},
                           {0.78, 0.81}, {0.65, 0.71}, {0.61, 1},    {0.51, 0.69}, {0.38, 0.89},
                           {0.35, 0.66}, {0.17, 0.83}, {0.22, 0.59}, {0, 0.61},    {0.19, 0.48},
                           {0.04, 0.37}, {0.22, 0.34}, {0.16, 0.2},  {0.35, 0.25}, {0.33, 0.01}};
constexpr TPoints FeatherArrow = {
    {0.85, 1},      {0.8, 0.95},    {0.8, 0.85}, {0.775, 0.825}, {0.775, 0.925}, {0.725, 0.875},
    {0.725, 0.775}, {0.7, 0.75},    {0.7, 0.85}, {0.65, 0.8},    {0.65, 0.7},    {0.15, 0.2},
    {0.15, 0.3},    {0, 0.15},      {0, 0},      {0.15, 0},      {0.3, 0.15},    {0.2, 0.15},
    {0.7, 0.65},    {0.8, 0.65},    {0.85, 0.7}, {0.75, 0.7},    {0.775, 0.725}, {0.875, 0.725},
    {0.925, 0.775}, {0.825, 0.775}, {0.85, 0.8}, {0.95, 0.8},    {1, 0.85},      {0.85, 0.85},
    {0.85, 1}};

QPainterPath PolygonPath(TPoints Points, const QRect &Box, bool MirrorX, bool MirrorY)
{
    QPolygonF polygon;
    for (const auto &[px, py] : Points) {
        const double x = MirrorX ? 1 - px : px;
        const double y = MirrorY ? 1 - py : py;
        // One less than the size makes fraction 1 land on the last pixel: a box at 10 with width
        // 101 puts 0.5 at 60 and 1 at 110.
        polygon << QPointF(double(Round((Box.width() - 1) * x) + Box.left()),
                           double(Round((Box.height() - 1) * y) + Box.top()));
    }
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    path.addPolygon(polygon);
    path.closeSubpath();
    return path;
}

// For example, a 100 x 60 box gives a square of 60 moved 20 to the right.
QRect CentredSquare(const QRect &Box)
{
    const int side = std::min(Box.width(), Box.height());
    return {Box.left() + (Box.width() - side) / 2, Box.top() + (Box.height() - side) / 2, side, side};
}

// Joins two overlapping circles, a triangle down to the tip and a rectangle that fills the middle.
// A side of 40 gives circles of 22 at 0 and 18, and a triangle from (2, 16) and (38, 16) to (20,
// 40). The whole is built at the origin and moved into place at the end.
QPainterPath HeartPath(const QRect &Square)
{
    const int m = Square.width();
    const int d = m / 2 + 2;
    const double r = d / 2 - 1;
    // Degrees run clockwise from the top of the circle; the two angles used below add up to 360,
    // which makes the sides mirror each other.
    const auto onCircle = [r](double cx, double cy, double degrees) {
        const double a = degrees * std::numbers::pi / 180.0;
        return QPointF(cx + r * std::sin(a), cy - r * std::cos(a));
    };
    QPainterPath heart;
    heart.setFillRule(Qt::WindingFill);
    heart.addEllipse(QRectF(0, 0, d, d));
    heart.addEllipse(QRectF(m - d, 0, d, d));
    heart.addPolygon(
        QPolygonF{onCircle(m / 4, m / 4, 233.14), onCircle(m - m / 4, m / 4, 126.86), QPointF(m / 2, m)});
    heart.closeSubpath();
    heart.addRect(QRectF(d / 2, d / 2, m - d, d - d / 2));
    return heart.simplified().translated(Square.topLeft());
}

QPainterPath CrossPath(QRect Box)
{
    // The cross is at most three quarters as wide as it is high: a 100 x 80 box is cut to 60 and
    // moved 20 to the right. The bars are then 12 thick, and the crossbar starts 22 below the top.
    const int limit = int(Round(0.75 * Box.height()));
    if (Box.width() > limit) {
        Box.translate((Box.width() - limit) / 2, 0);
        Box.setWidth(limit);
    }
    const int w = Box.width();
    const int h = Box.height();
    const int bar = int(std::min(Round(0.2 * w), Round(0.22 * h)));
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    path.addRect(QRectF(Box.left() + (w - bar) / 2, Box.top(), bar, h));
    path.addRect(QRectF(Box.left(), Box.top() + double(Round((h - bar) * 0.33)), w, bar));
    return path.simplified();
}

} // namespace

QPainterPath CreateMarkerShapeRegion(int Shape, const QRect &Box)
{
    // The higher bits are dropped, so 130 is shape 2. Numbers from 16 to 127 give an empty path.
    const int shape = Shape & 0x7F;
    // These shapes keep their proportions in a centred square; 6 to 10 get the box as it is.
    const bool squared = shape <= 5 || (shape >= 11 && shape <= 15);
    const QRect box = squared ? CentredSquare(Box) : Box;
    switch (shape) {
    case 0:
        return PolygonPath(Star5, box, false, false);
    case 1:
        return PolygonPath(Star6, box, false, false);
    case 2:
    case 3:
    case 4:
    case 5:
        // One table serves four directions: 2 as listed, 3 mirrored sideways, 4 upside down and 5
        // both.
        return PolygonPath(CornerArrow, box, shape == 3 || shape == 5, shape >= 4);
    case 6:
    case 7: {
        QRect lightning = box;
        // A box wider than high is narrowed to a centred square; a higher one is filled to its
        // full height.
        if (lightning.width() > lightning.height()) {
            lightning.translate((lightning.width() - lightning.height()) / 2, 0);
            lightning.setWidth(lightning.height());
        }
        return PolygonPath(Lightning, lightning, shape == 7, false);
    }
    case 8:
    case 9:
        // Mirroring both ways amounts to half a turn.
        return PolygonPath(Burst, box, shape == 9, shape == 9);
    case 10:
        return CrossPath(box);
    case 11:
    case 12:
    case 13:
    case 14:
        // Follows the same scheme as shapes 2 to 5, with 11 as listed and 14 mirrored both ways.
        return PolygonPath(FeatherArrow, box, shape == 12 || shape == 14, shape >= 13);
    case 15:
        return HeartPath(box);
    default:
        return {};
    }
}

// Fills with the canvas's present brush and draws no outline; Offset moves the finished shape. An
// inactive painter throws even for an unknown shape, which would otherwise paint nothing.
void FillMarkerShape(QPainter &Canvas, int Shape, const QRect &Box, QPoint Offset)
{
    if (!Canvas.isActive())
        throw Exception(QStringLiteral("Region Error"));
    const QPainterPath path = CreateMarkerShapeRegion(Shape, Box);
    if (path.isEmpty())
        return;
    Canvas.fillPath(path.translated(Offset), Canvas.brush());
}

} // namespace vtl
