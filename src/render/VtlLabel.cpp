/*
 * Lays out and paints a text label that can also act as a DVD menu button with an underline, a
 * marker beside the text or a frame. A style number selects the room kept free around the text,
 * and that room feeds the measured extent, the text area and the marker's box alike, so these must
 * stay in step. Setters store a value and ask for a repaint through Changed, but leave the bounds
 * alone; AdjustBoundsToText fits those to the text. Paint works in the label's own units, while
 * PaintToCanvas draws the text at a scale and keeps the label's line breaks.
 */
#include "render/VtlLabel.h"

#include "platform/Exception.h"
#include "utility/CanvasUtils.h"
#include "utility/Rounding.h"
#include "utility/SystemRoutine.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>

namespace vtl {

namespace {

const QString LineBreak = QStringLiteral("\r\n");

// The room, in unscaled label units, that a style keeps free on either side of the text.
struct TButtonStyleInfo
{
    const char *Name;
    int Left;
    int Right;
};

// The position in this table is the style number, which DrawDVDButtonShape and the top and bottom
// rooms test as a literal, so entries cannot be reordered alone. The room is wider than the marker
// itself: a heart is 15 wide and takes 23, which leaves 8 between it and the text.
const std::array<TButtonStyleInfo, DVDButtonStyleCount> ButtonStyles = {{
    {"Wavy Underline", 0, 0},  {"Dashed Underline", 0, 0}, {"Underline", 0, 0},
    {"Left Dot", 15, 0},       {"Right Dot", 0, 15},       {"Left Square", 11, 0},
    {"Right Square", 0, 11},   {"Left Triangle", 12, 0},   {"Right Triangle", 0, 12},
    {"Left Heart", 23, 0},     {"Right Heart", 0, 23},     {"Double Heart", 23, 23},
    {"Left Star", 17, 0},      {"Right Star", 0, 17},      {"Double Star", 17, 17},
    {"Left Star 2", 15, 0},    {"Right Star 2", 0, 15},    {"Double Star 2", 15, 15},
    {"Left Lightning", 19, 0}, {"Right Lightning", 0, 19}, {"Double Lightning", 19, 19},
    {"Left Explosion", 20, 0}, {"Right Explosion", 0, 20}, {"Double Explosion", 20, 20},
    {"Left Cross", 20, 0},     {"Right Cross", 0, 20},     {"Double Cross", 20, 20},
    {"Rectangle", 3, 3},
}};

// The marker shapes of styles 9 to 26: size and the canvas marker kinds drawn left and right.
struct TMarkerGroup
{
    int Width;
    int Height;
    int LeftKind;
    int RightKind;
};

// One entry serves three consecutive styles (left, right, double), so the order must follow that
// of ButtonStyles from 9 on.
const std::array<TMarkerGroup, 6> MarkerGroups = {{
    {15, 15, 15, 15}, // hearts
    {11, 11, 0, 0},   // five-pointed stars
    {9, 9, 1, 1},     // six-pointed stars
    {13, 18, 7, 6},   // lightning, pointing away from the text
    {14, 14, 8, 9},   // explosions
    {14, 18, 10, 10}, // crosses
}};

bool ValidStyle(int Shape)
{
    return Shape >= 0 && Shape < DVDButtonStyleCount;
}

// Line breaks as the painter's text routines take them.
QString DisplayText(const QString &caption)
{
    // The pair is replaced before the single carriage return; the other way round, one CR LF would
    // become two line feeds and show an empty line.
    QString text = caption;
    text.replace(LineBreak, QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

TTextAlignment ToTextAlignment(TAlignment a)
{
    switch (a) {
    case taRightJustify:
        return TTextAlignment::Right;
    case taCenter:
        return TTextAlignment::Centre;
    default:
        return TTextAlignment::Left;
    }
}

} // namespace

// A number outside the table gives a null string, just as the room functions give 0 for it.
QString DVDButtonStyleName(int Shape)
{
    return ValidStyle(Shape) ? QString::fromLatin1(ButtonStyles[static_cast<size_t>(Shape)].Name) : QString();
}

int DVDButtonLeftRoom(int Shape)
{
    return ValidStyle(Shape) ? ButtonStyles[static_cast<size_t>(Shape)].Left : 0;
}

int DVDButtonRightRoom(int Shape)
{
    return ValidStyle(Shape) ? ButtonStyles[static_cast<size_t>(Shape)].Right : 0;
}

int DVDButtonTopRoom(int Shape)
{
    return Shape == 27 ? 3 : 0;
}

// The underlines are drawn inside this strip at the bottom of the box. The wave's arcs, for
// example, span Bottom - 7 to Bottom - 3, which is why style 0 needs 7.
int DVDButtonBottomRoom(int Shape)
{
    switch (Shape) {
    case 0:
        return 7;
    case 1:
    case 2:
        return 4;
    case 27:
        return 3;
    default:
        return 0;
    }
}

// Draws the marker of one style against the edges of Rect, which should be the box from
// GetTextRect so that text and marker have their room. FillColor matters to the rectangle alone;
// an unknown style draws nothing.
void DrawDVDButtonShape(QPainter &Canvas, const TRect &Rect, int Shape, TColor FillColor, TColor Color)
{
    const QColor colour = ColorToQColor(Color);
    const int w = Rect.Width();
    const int h = Rect.Height();
    Canvas.save();
    Canvas.setRenderHint(QPainter::Antialiasing, false);
    // A pen of width 0 is cosmetic: it stays one pixel wide under any transform of the painter.
    Canvas.setPen(QPen(colour, 0));
    Canvas.setBrush(colour);
    switch (Shape) {
    case 0: {
        // Half-ellipse arcs 6 wide and 4 high, alternately above and below the line, 5 pixels apart.
        const int y = Rect.Bottom - 5;
        int x = Rect.Left + (w % 6) / 2;
        QPainterPath path;
        for (int k = 0; k < w / 5; ++k, x += 5) {
            const QRectF box(x, y - 2, 6, 4);
            // Qt measures angles counter-clockwise from three o'clock, so a sweep of 180 from 0
            // passes over the top and one from 180 passes under the bottom.
            const double start = k % 2 == 0 ? 0 : 180;
            // Starts a new subpath at the arc's first point; without it arcTo would join the arcs
            // with straight lines.
            path.arcMoveTo(box, start);
            path.arcTo(box, start, 180);
        }
        // The brush set above would fill the half-ellipses.
        Canvas.setBrush(Qt::NoBrush);
        Canvas.drawPath(path);
        break;
    }
    case 1:
        for (int k = 0; k < w / 4; ++k)
            Canvas.fillRect(QRect(Rect.Left + 4 * k, Rect.Bottom - 2, 2, 2), colour);
        break;
    case 2:
        Canvas.fillRect(QRect(Rect.Left, Rect.Bottom - 3, w, 2), colour);
        break;
    case 3:
    case 4:
        Canvas.drawEllipse(QRectF(Shape == 3 ? Rect.Left : Rect.Right - 9, Rect.Top + (h - 9) / 2, 8.5, 8.5));
        break;
    case 5:
    case 6:
        Canvas.fillRect(QRect(Shape == 5 ? Rect.Left : Rect.Right - 5, Rect.Top + (h - 5) / 2, 5, 5), colour);
        break;
    case 7:
    case 8: {
        // The triangle covers the 7 rows y to y + 6. With h = 21, y is 7 below the top, leaving 7
        // rows above and 7 below.
        const int y = Rect.Top + h / 2 - 3;
        const QPolygon triangle =
            Shape == 7
                ? QPolygon({QPoint(Rect.Left, y), QPoint(Rect.Left + 6, y + 3), QPoint(Rect.Left, y + 6)})
                : QPolygon({QPoint(Rect.Right - 6, y + 3), QPoint(Rect.Right, y), QPoint(Rect.Right, y + 6)});
        Canvas.drawPolygon(triangle);
        break;
    }
    case 27:
        if (FillColor != clNone) {
            Canvas.setBrush(ColorToQColor(FillColor));
        } else {
            Canvas.setBrush(Qt::NoBrush);
        }
        // An outline drawn with a one-pixel pen reaches one pixel past the given width and height,
        // so both are reduced by 1 to stay within Rect.
        Canvas.drawRect(QRect(Rect.Left, Rect.Top, w - 1, h - 1));
        break;
    default:
        if (Shape >= 9 && Shape <= 26) {
            // Style 19, for example, gives (19 - 9) / 3 = 3, the lightning group, and a remainder
            // of 1, so just the right marker is drawn.
            const TMarkerGroup &group = MarkerGroups[static_cast<size_t>((Shape - 9) / 3)];
            const int which = (Shape - 9) % 3; // left, right, both
            const int y = Rect.Top + (h - group.Height) / 2;
            Canvas.setPen(Qt::NoPen);
            if (which != 1)
                FillMarkerShape(Canvas, group.LeftKind, QRect(Rect.Left, y, group.Width, group.Height),
                                QPoint());
            if (which != 0)
                FillMarkerShape(Canvas, group.RightKind,
                                QRect(Rect.Right - group.Width, y, group.Width, group.Height), QPoint());
        }
        break;
    }
    Canvas.restore();
}

TVtlLabel::TVtlLabel()
    : Font(QStringLiteral("Arial"), 10)
{}

// Without a repaint handler the new state is simply kept until the label is next painted.
void TVtlLabel::Changed()
{
    if (OnRepaint)
        OnRepaint();
}

// Stores a value and repaints only if it differs and can be seen. A hidden change is still stored,
// so it shows once the setting that hides it is switched.
template <class T> void TVtlLabel::Assign(T &Field, const T &Value, bool Visible)
{
    if (Field == Value)
        return;
    Field = Value;
    if (Visible)
        Changed();
}

void TVtlLabel::SetLabelType(TVtlLabelType Value)
{
    // Choosing the button type also enables the button. Changing to another type later leaves this
    // flag set.
    if (Value == pltDVDButton)
        FDVDButtonEnabled = true;
    if (FLabelType == Value)
        return;
    FLabelType = Value;
    CentreButtonText();
    Changed();
}

void TVtlLabel::SetDVDButtonEnabled(bool Value)
{
    FDVDButtonEnabled = Value;
    CentreButtonText();
    Changed();
}

void TVtlLabel::CentreButtonText()
{
    // A button's marker and its disc-menu highlight (GetTextRect) are centred in its box; its text is
    // centred with them, however the label was laid out before, and stays so.
    if (ButtonOn())
        Layout = tlCenter;
}

void TVtlLabel::SetDVDButtonActive(bool Value)
{
    Assign(FDVDButtonActive, Value, true);
}

void TVtlLabel::SetCaptionRaw(const QString &Value)
{
    // The comparison is made on the converted text, so different raw forms of the same caption
    // cause no repaint.
    const QString text = CaptionRawToText(Value);
    if (text == Caption)
        return;
    Caption = text;
    Changed();
}

void TVtlLabel::SetBackgroundColor(TColor Value)
{
    // The colour last set stays in Color while the label is transparent.
    if (Value == clNone) {
        Transparent = true;
    } else {
        Transparent = false;
        Color = Value;
    }
    Changed();
}

void TVtlLabel::SetTextShadowStyle(TShadowStyle Value)
{
    Assign(FTextShadowStyle, Value, true);
}

void TVtlLabel::SetTextShadowColor(TColor Value)
{
    // Seen only while a shadow style is set.
    Assign(FTextShadowColor, Value, FTextShadowStyle != _tssNoShadow);
}

void TVtlLabel::SetTextShadowDepth(int Value)
{
    // Seen only while a shadow style is set.
    Assign(FTextShadowDepth, Value, FTextShadowStyle != _tssNoShadow);
}

void TVtlLabel::SetTextAngle(int Value)
{
    Assign(FTextAngle, Value, true);
}

void TVtlLabel::SetDVDButtonStyle(const TDVDMenuButtonStyle &Style)
{
    // Worked out before the style is overwritten. Paint uses just these two members of the style,
    // so a change to others is stored without a repaint.
    const bool visible = Style.Shape != FButtonStyle.Shape || Style.SelectColor != FButtonStyle.SelectColor;
    FButtonStyle = Style;
    if (visible)
        Changed();
}

int TVtlLabel::GetLeftButtonShapeWidth() const
{
    return ButtonOn() ? DVDButtonLeftRoom(FButtonStyle.Shape) : 0;
}

int TVtlLabel::GetRightButtonShapeWidth() const
{
    return ButtonOn() ? DVDButtonRightRoom(FButtonStyle.Shape) : 0;
}

// Finds the box around the text and its marker within Rect, the area in which the button shape is
// drawn. A Scale of 0 or less counts as 1.
TRect TVtlLabel::GetTextRect(const TRect &Rect, double Scale) const
{
    // Offsets are worked out in the label's own units (the font is not scaled), then scaled once.
    const double unit = Scale > 0 ? Scale : 1.0;
    const int aw = static_cast<int>(Round(Rect.Width() / unit));
    const int ah = static_cast<int>(Round(Rect.Height() / unit));
    const int lw = GetLeftButtonShapeWidth();
    const int rw = GetRightButtonShapeWidth();
    const int ta = ButtonOn() ? DVDButtonTopRoom(FButtonStyle.Shape) : 0;
    const int tb = ButtonOn() ? DVDButtonBottomRoom(FButtonStyle.Shape) : 0;

    const QFontMetrics metrics(Font);
    int textWidth = 0;
    for (const QString &line : DisplayText(Caption).split(QLatin1Char('\n')))
        textWidth = std::max(textWidth, metrics.horizontalAdvance(line));
    // Two units of margin are added, with a floor of 10 in width and 4 in height, so an empty
    // caption still has a box to draw a marker in.
    const int tw = textWidth < 8 ? 10 : textWidth + 2;
    const int th = metrics.height() < 2 ? 4 : metrics.height() + 2;

    int left = 0;
    int right = 0;
    switch (Alignment) {
    case taLeftJustify:
        left = 0;
        right = lw + rw + tw;
        break;
    case taRightJustify:
        left = aw - (lw + rw + tw);
        right = aw;
        break;
    case taCenter:
        // Both sides are widened by lw + rw, which keeps the box centred even with one marker.
        // With aw = 200, tw = 60 and lw = 15, left is 70 - 15 = 55 and right is 215 - 70 = 145.
        left = (aw - tw) / 2 - lw - rw;
        right = lw + aw + rw - (aw - tw) / 2;
        break;
    default:
        throw Exception(QStringLiteral("Impossible Error"));
    }
    // Text wider or higher than the label would push the edges outside it, so they are held to the
    // label's box.
    left = std::max(0, left);
    right = std::min(aw, right);
    const int top = std::max(0, (ah - th) / 2 - ta - tb);
    const int bottom = std::min(ah, ta + ah + tb - (ah - th) / 2);

    const auto scaled = [&](int v) { return static_cast<int>(Trunc(v * unit)); };
    // The far edges are limited again after scaling, because aw and ah were rounded: a width of
    // 103 at scale 4 becomes 26 units, which scale back to 104.
    return TRect{Rect.Left + scaled(left), Rect.Top + scaled(top),
                 std::min(Rect.Right, Rect.Left + scaled(right)),
                 std::min(Rect.Bottom, Rect.Top + scaled(bottom))};
}

QSize TVtlLabel::GetTextExtent() const
{
    // The distance from the label to its parent's right edge, or a width that is practically
    // unlimited when no parent width is known.
    const int room = ParentWidth > 0 ? ParentWidth - Left() : 20000;
    const QFontMetrics metrics(Font);
    const QString text = DisplayText(Caption);
    const int client = std::max(1, Width());
    const QRect wrapped =
        metrics.boundingRect(QRect(0, 0, client, 1 << 20), Qt::TextExpandTabs | Qt::TextWordWrap, text);
    // Without the wrap flag the caption's own line breaks still count, so this can be several
    // lines high.
    const QRect oneLine = metrics.boundingRect(QRect(0, 0, client, 1 << 20), Qt::TextExpandTabs, text);
    QSize size(oneLine.width() + 2, oneLine.height() + 2);
    // Wrapping is at the label's current width, but happens only when the unwrapped text would
    // pass the parent's edge. With room = 350, a text 300 wide stays unwrapped even if the label
    // is 100 wide.
    if (WordWrap && size.width() > room)
        size = QSize(wrapped.width() + 2, wrapped.height() + 2);
    const int lw = GetLeftButtonShapeWidth();
    const int rw = GetRightButtonShapeWidth();
    const int ta = ButtonOn() ? DVDButtonTopRoom(FButtonStyle.Shape) : 0;
    const int tb = ButtonOn() ? DVDButtonBottomRoom(FButtonStyle.Shape) : 0;
    return {size.width() + lw + rw, size.height() + ta + tb};
}

// Resizes the label to its text while holding the edge or centre that the alignment fixes; the top
// stays put. With NotSmallerThanClient, width and height can grow but not shrink.
void TVtlLabel::AdjustBoundsToText(bool NotSmallerThanClient)
{
    QSize size = GetTextExtent();
    if (NotSmallerThanClient)
        size = size.expandedTo(Bounds.size());
    TAlignment alignment = Alignment;
    if (RightToLeft && alignment != taCenter)
        alignment = alignment == taLeftJustify ? taRightJustify : taLeftJustify;
    int left = Left();
    // Going from 100 to 140 wide moves the left edge by -40 when right-aligned and by -20 when
    // centred. The limit at 0 below takes precedence over keeping the anchor.
    if (alignment == taRightJustify)
        left += Width() - size.width();
    else if (alignment == taCenter)
        left += static_cast<int>(Round((Width() - size.width()) / 2.0));
    const QRect bounds(std::max(0, left), Top(), size.width(), size.height());
    if (bounds == Bounds)
        return;
    Bounds = bounds;
    Changed();
}

bool TVtlLabel::IsMultiLine() const
{
    return WordWrap && IsMultiLineText(QFontMetrics(Font), DisplayText(Caption), Width(), Height());
}

void TVtlLabel::Paint(QPainter &Canvas) const
{
    const int w = Width();
    const int h = Height();
    // The text keeps out of the room of both markers.
    const QRect area(QPoint(GetLeftButtonShapeWidth(), 0), QPoint(w - GetRightButtonShapeWidth() - 1, h - 1));
    Canvas.save();
    // The background covers the text area alone; the room at the sides for markers is left
    // unpainted.
    if (!Transparent)
        Canvas.fillRect(area, ColorToQColor(Color));

    TCanvasTextOptions options;
    options.SetFont = false;
    options.Antialias = true;
    const QString text = DisplayText(Caption);
    // Line breaks of the caption always break; long lines wrap only with WordWrap.
    options.WordWrap = WordWrap || text.contains(QLatin1Char('\n'));
    options.Alignment = ToTextAlignment(Alignment);
    options.Angle = FTextAngle;
    options.VCentre = Layout != tlTop;
    options.BackColour = clNone;
    options.FontSize = Font.pointSize();
    options.ShadowStyle = TTextShadowStyle::None;
    // An outline in the font's own colour is treated as no shadow, here and in PaintToCanvas.
    if (FTextShadowStyle == _tssDropShadow) {
        options.ShadowStyle = TTextShadowStyle::DropShadow;
        options.ShadowDepth = FTextShadowDepth < 1 ? -1 : FTextShadowDepth;
    } else if (FTextShadowStyle == _tssTextOutline && FTextShadowColor != FontColor) {
        options.ShadowStyle = TTextShadowStyle::Outline;
    }
    options.ShadowColour = FTextShadowColor;

    QRect place = area;
    // Bottom layout is done by measuring the text and moving its place down: with h = 40 and 16
    // used, by 24. VCentre must then be off, or centring would add to the shift. Rotated text
    // skips this and stays centred.
    if (FTextAngle == 0 && Layout == tlBottom) {
        Canvas.setFont(Font);
        TCanvasTextOptions measure = options;
        measure.MeasureOnly = true;
        const int used = DrawCanvasTextEx(Canvas, area, measure, text);
        place.translate(0, h - used);
        options.VCentre = false;
    }
    // Captures by reference, so the shadow style cleared below for a disabled label applies to its
    // draws. Font and pen are set afresh for each draw.
    const auto drawIn = [&](TColor colour, QPoint offset) {
        Canvas.setFont(Font);
        Canvas.setPen(ColorToQColor(colour));
        (void)DrawCanvasTextEx(Canvas, place.translated(offset), options, text);
    };
    if (Enabled) {
        drawIn(FontColor, QPoint());
    } else {
        options.ShadowStyle = TTextShadowStyle::None;
        // The light copy goes first, one pixel right and down, so that the darker text covers it
        // and leaves an engraved edge.
        drawIn(clBtnHighlight, QPoint(1, 1));
        drawIn(clBtnShadow, QPoint());
    }

    // Drawn after the text, and without a fill so that the rectangle style does not hide it.
    if (Enabled && ButtonOn() && FDVDButtonActive)
        DrawDVDButtonShape(Canvas, GetTextRect(TRect{0, 0, w, h}, 1.0), FButtonStyle.Shape, clNone,
                           FButtonStyle.SelectColor);

    if (ShowLabelPosition) {
        Canvas.fillRect(QRect(0, 0, 120, 20), Qt::white);
        QFont small(QStringLiteral("Arial"), 8);
        Canvas.setFont(small);
        Canvas.setPen(Qt::black);
        // The point given to drawText is the baseline, hence the ascent to put the top of the text
        // 3 pixels down.
        Canvas.drawText(QPoint(3, 3 + QFontMetrics(small).ascent()),
                        QStringLiteral("P: %1, %2. W: %3. H: %4)").arg(Left()).arg(Top()).arg(w).arg(h));
    }
    Canvas.restore();
}

// Draws the text alone, without the button shape or the disabled look. The font goes in through
// the options, with its point size scaled: 10 points at 2.5 become 25.
int TVtlLabel::PaintToCanvas(QPainter &Canvas, const QRect &Rect, bool Antialias, double Scale) const
{
    TCanvasTextOptions options;
    options.FontName = Font.family();
    options.FontColour = FontColor;
    options.FontSize = static_cast<int>(Round(Font.pointSize() * Scale));
    options.Bold = Font.bold();
    options.Italic = Font.italic();
    options.Underline = Font.underline();
    options.Alignment = ToTextAlignment(Alignment);
    options.VCentre = Layout != tlTop;
    options.Angle = FTextAngle;
    options.BackColour = BackgroundColor();
    // The cast relies on both enumerations numbering their styles alike; Paint maps them by name
    // instead.
    options.ShadowStyle = static_cast<TTextShadowStyle>(FTextShadowStyle);
    if (FTextShadowStyle == _tssTextOutline && FTextShadowColor == FontColor)
        options.ShadowStyle = TTextShadowStyle::None;
    options.ShadowColour = FTextShadowColor;
    // Below 1 means by the font size, as the label paints itself.
    options.ShadowDepth = FTextShadowDepth < 1 ? -1 : FTextShadowDepth;
    options.Antialias = Antialias;
    QString text = DisplayText(Caption);
    // Line breaks of the caption always break, as they do on the label.
    options.WordWrap = IsMultiLine() || text.contains(QLatin1Char('\n'));
    if (NormalizeTextAngle(FTextAngle) == 0) {
        // The lines are those the label shows itself, whole: hinted glyphs do not grow exactly with
        // the scale, and a line a pixel wider than the scaled rectangle must neither wrap nor be cut.
        if (options.WordWrap) {
            // A copy with the unscaled font size, since the breaks are found at the label's own
            // width less the marker rooms, while options keeps the scaled size for drawing.
            TCanvasTextOptions shown = options;
            shown.FontSize = Font.pointSize();
            const QRect area(0, 0, Width() - GetLeftButtonShapeWidth() - GetRightButtonShapeWidth(),
                             Height());
            text = CanvasTextLines(Font, area, shown, text).join(QLatin1Char('\n'));
        }
        options.GrowToLines = true;
    }
    return DrawCanvasText(Canvas, Rect, options, text);
}

} // namespace vtl
