/*
 * Turns a shape type, a size and the pen, brush and gradient settings into painted output, and
 * lets the mouse move or size the shape or place and turn its text. Draw is the common path:
 * DrawingBox fits the shape into the size, a builder function or a polygon string yields a
 * TFigure, and PaintFigure fills and strokes it under the fill rule the catalogue gives the type.
 * Gradient fills come from GradientFill, clipped to the figure's region. Drawing is not free of
 * side effects, because offset, scale, shape type and polygon pass through members of TQShape.
 * Setters compare before storing and report changes through OnRepaint.
 */
#include "render/Shape.h"

#include "utility/Rounding.h"

#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <optional>

namespace vtl {

namespace {

using R = TShapeFillRule;

// Indexed by type value.
const std::array<TQShapeTypeInfo, QShapeTypeCount> Catalogue = {{
    {"jstCircle", "Circle", 0, true, R::Gradient},
    {"jstEllipse", "Ellipse", 1, false, R::Gradient},
    {"jstRectangle", "Rectangle", 2, false, R::Gradient},
    {"jstRoundRect", "Rounded Rectangle", 3, false, R::Gradient},
    {"jstSquare", "Square", 4, true, R::Gradient},
    {"jstRoundSquare", "Rounded Square", 5, true, R::Gradient},
    {"jstHorzLine", "Horizontal Line", 64, false, R::Line},
    {"jstVertLine", "Vertical Line", 65, false, R::Line},
    {"jstTriangleUp", "Triangle Up", 6, false, R::Gradient},
    {"jstTriangleDown", "Triangle Down", 7, false, R::Gradient},
    {"jstTriangleLeft", "Triangle Left", 8, false, R::Gradient},
    {"jstTriangleRight", "Triangle Right", 9, false, R::Gradient},
    {"jstDiamond", "Diamond", 10, false, R::Gradient},
    {"jstHexagon", "Hexagon", 11, false, R::Gradient},
    {"jstHexagonFlat", "Hexagon 2", 12, false, R::Gradient},
    {"jstOctagon", "Octagon", 13, false, R::Gradient},
    {"jstStar5", "5 Pointed Star", 19, true, R::Gradient},
    {"jstStar6", "6 Pointed Star", 20, true, R::Gradient},
    {"jstExplosion", "Explosion", 21, false, R::Gradient},
    {"jstArrowUp", "Arrow Up", 22, false, R::Gradient},
    {"jstArrowDown", "Arrow Down", 23, false, R::Gradient},
    {"jstArrowLeft", "Arrow Left", 24, false, R::Gradient},
    {"jstArrowRight", "Arrow Right", 25, false, R::Gradient},
    {"jstFatArrowUp", "Fat Arrow Up", 26, false, R::Gradient},
    {"jstFatArrowDown", "Fat Arrow Down", 27, false, R::Gradient},
    {"jstFatArrowLeft", "Fat Arrow Left", 28, false, R::Gradient},
    {"jstFatArrowRight", "Fat Arrow Right", 29, false, R::Gradient},
    {"jstArrowNW", "Arrow Top Left", 32, true, R::Gradient},
    {"jstArrowNE", "Arrow Top Right", 33, true, R::Gradient},
    {"jstArrowSW", "Arrow Bottom Left", 34, true, R::Gradient},
    {"jstArrowSE", "Arrow Bottom Right", 35, true, R::Gradient},
    {"jstArrowUpDown", "Arrow Up and Down", 30, false, R::Gradient},
    {"jstArrowLeftRight", "Arrow Left and Right", 31, false, R::Gradient},
    {"jstLightningLeft", "Lightning Left", 40, false, R::Gradient},
    {"jstLightningRight", "Lightning Right", 41, false, R::Gradient},
    {"jstFrame", "Frame", 42, false, R::Region},
    {"jstNarrowFrame", "Narrow Frame", 43, false, R::Region},
    {"jstFatFrame", "Fat Frame", 44, false, R::Region},
    {"jstNamePlate", "Name Plate", 47, false, R::Gradient},
    {"jstBubbleLeftInLong", "Speech Bubble Left 3", 52, false, R::Region},
    {"jstBubbleLeftOutLong", "Speech Bubble Left 1", 50, false, R::Region},
    {"jstBubbleRightInLong", "Speech Bubble Right 3", 54, false, R::Region},
    {"jstBubbleRightOutLong", "Speech Bubble Right 1", 56, false, R::Region},
    {"jstBubbleLeftInShort", "Speech Bubble Left 4", 51, false, R::Region},
    {"jstBubbleLeftOutShort", "Speech Bubble Left 2", 49, false, R::Region},
    {"jstBubbleRightInShort", "Speech Bubble Right 4", 53, false, R::Region},
    {"jstBubbleRightOutShort", "Speech Bubble Right 2", 55, false, R::Region},
    {"jstArrowNW2", "Arrow Top Left 2", 36, true, R::Gradient},
    {"jstArrowNE2", "Arrow Top Right 2", 37, true, R::Gradient},
    {"jstArrowSW2", "Arrow Bottom Left 2", 38, true, R::Gradient},
    {"jstArrowSE2", "Arrow Bottom Right 2", 39, true, R::Gradient},
    {"jstCircularFrame", "Circular Frame", 45, false, R::Region},
    {"jstSquareWithHole", "Circular Frame 2", 46, false, R::Region},
    {"jstMoretNamePlate", "Name Plate 2", 48, false, R::Gradient},
    {"jstHeart", "Heart", 57, true, R::Region},
    {"jstCross", "Cross", 58, false, R::Gradient},
    {"jstShield", "Sheild", 59, false, R::Gradient},
    {"jstMatta", "Starburst", 60, false, R::Gradient},
    {"jstFlower", "Flower", 61, false, R::Region},
    {"jstStar4", "4 Pointed Star", 18, false, R::Gradient},
    {"jstDiagonalLineUp", "Diagonal Line 1", 66, false, R::Line},
    {"jstDiagonalLineDown", "Diagonal Line 2", 67, false, R::Line},
    {"jstCutDiamond", "Cut Diamond", 68, false, R::Gradient},
    {"jstBadge", "Badge", 62, false, R::Gradient},
    {"jstMoon", "Moon", 63, false, R::Region},
    {"jstBowlLeft", "Bowl Left", 14, false, R::Gradient},
    {"jstBowlRight", "Bowl Right", 15, false, R::Gradient},
    {"jstBowlDown", "Bowl Down", 16, false, R::Gradient},
    {"jstBowlUp", "Bowl Up", 17, false, R::Gradient},
    {"jstPyramid", "Pyramid", 69, false, R::SolidPath},
    {"jstCubeUpRight", "Cube Up Right", 70, false, R::SolidPath},
    {"jstCubeUpLeft", "Cube Up Left", 71, false, R::SolidPath},
    {"jstCubeDownRight", "Cube Down Right", 72, false, R::SolidPath},
    {"jstCubeDownLeft", "Cube Down Left", 73, false, R::SolidPath},
    {"jstUser", "User Defined", 74, false, R::Gradient},
}};

// Indexed by gradient style value, so the order must follow the enumeration. Entry 0 is the "None"
// that GetGradientStyleNames can leave out by starting at 1.
const std::array<const char *, QShapeGradientStyleCount> GradientNames = {"None",
                                                                          "Horizontal",
                                                                          "Vertical",
                                                                          "Horizontal Center",
                                                                          "Vertical Center",
                                                                          "Circular",
                                                                          "Rectangular",
                                                                          "Rounded Rectangular",
                                                                          "Top Burst",
                                                                          "Bottom Burst",
                                                                          "Left Burst",
                                                                          "Right Burst",
                                                                          "Top Left",
                                                                          "Top Right",
                                                                          "Top Left Corner",
                                                                          "Top Right Corner"};

// In the polygon strings the text up to the equals sign is a label that LoadPolygonString skips.
// After it come x,y pairs in units of the drawing box, with 0,0 at the top left and 1,1 at the
// bottom right. This one has ten corners and repeats the first, 0.50,0, at the end.
constexpr const char *Star5 =
    "STAR_5=0.50,0,0.62,0.36,1,0.36,0.70,0.59,0.81,0.95,0.50,0.73,0.19,0.95,0.31,0.59,"
    "0,0.36,0.39,0.36,0.50,0";
constexpr const char *Star6 =
    "STAR_6=0.5,0,0.625,0.25,0.9,0.25,0.75,0.5,0.9,0.75,0.625,0.75,0.5,1,0.375,0.75,0.1,"
    "0.75,0.25,0.5,0.1,0.25,0.375,0.25,0.5,0";
constexpr const char *Explosion =
    "EXPLOSION=0.33,0,0.50,0.26,0.62,0.11,0.67,0.28,0.99,0.10,0.78,0.35,1,0.39,0.84,0.54,0.99,0.66,0.75,0.64,"
    "0.78,0.81,0.65,0.71,0.61,1,0.51,0.69,0.38,0.89,0.35,0.66,0.17,0.83,0.22,0.59,0,0.61,0.19,0.48,0.04,0.37,"
    "0.22,0.34,0.16,0.20,0.35,0.25,0.33,0.01";
constexpr const char *ArrowNW = "Arrow_NW=0,0,0.4,0,0.3,0.1,1,0.8,0.8,1,0.1,0.3,0,0.4,0,0";
constexpr const char *Lightning =
    "LIGHTNING_LEFT=1,0.19,0.61,0.01,0.41,0.29,0.49,0.31,0.23,0.55,0.33,0.60,0,1,0.51,"
    "0.69,0.46,0.65,0.78,0.45,0.66,0.39,1,0.19";
// Runs round the outer square, then round an inner square inset by 0.05. At the inner corners it
// steps out to the outer corner and back; these spurs enclose no area but make the pen draw the
// four diagonal joints of the frame.
constexpr const char *NamePlate =
    "NAME_PLATE=0,0,1,0,1,1,0,1,0,0,0.05,0.05,0.95,0.05,1,0,0.95,0.05,0.95,0.95,1,1,"
    "0.95,0.95,0.05,0.95,0,1,0.05,0.95,0.05,0.05,0,0";
constexpr const char *ArrowNW2 =
    "ARROW_NW_2=0.15,0,0.2,0.05,0.2,0.15,0.225,0.175,0.225,0.075,0.275,0.125,0.275,0.225,0.3,0.25,0.3,0.15,0."
    "35,"
    "0.2,0.35,0.3,0.85,0.8,0.85,0.7,1,0.85,1,1,0.85,1,0.7,0.85,0.8,0.85,0.3,0.35,0.2,0.35,0.15,0.3,0.25,0.3,"
    "0.225,0.275,0.125,0.275,0.075,0.225,0.175,0.225,0.15,0.2,0.05,0.2,0,0.15,0.15,0.15,0.15,0";
constexpr const char *Cross =
    "CROSS=0.4,0,0.6,0,0.6,0.25,1,0.25,1,0.4,0.6,0.4,0.6,1,0.4,1,0.4,0.4,0,0.4,0,0.25,0.4,"
    "0.25,0.4,0";
constexpr const char *CutDiamond =
    "Diamond=0.35,0,0.65,0,0.85,0.15,0.95,0.25,0.5,1,0.05,0.25,0.15,0.15,0.35,0";
constexpr const char *Badge = "Badge=0.25,0,0.75,0,0.95,0.25,0.5,1,0.05,0.25,0.25,0";

// One figure ready to paint: the region a gradient or region fill is clipped to, the outline drawn
// with the pen (and, under the gradient rule without a gradient, filled with the brush), extra lines
// drawn with the pen only, and for solids the edge path.
struct TFigure
{
    QPainterPath Region;
    QPainterPath Outline;
    QPainterPath Extra;
    QPolygon EdgePath;
    // Stays true for a default TFigure, which Draw uses for a type that has neither a builder nor
    // a polygon; PaintFigure then paints nothing. Code that builds a figure must clear it.
    bool Empty = true;
};

// A closed polygon through integer vertices. Regions take the winding rule; a figure's outline takes
// the canvas's alternate rule, so a self-overlapping polygon (the name plate) keeps its centre open.
QPainterPath PolygonPath(const QList<QPoint> &points, Qt::FillRule rule = Qt::WindingFill)
{
    QPainterPath path;
    path.setFillRule(rule);
    QPolygonF polygon;
    for (const QPoint &p : points)
        polygon << QPointF(p);
    path.addPolygon(polygon);
    // addPolygon leaves the subpath open when the last point differs from the first, and the pen
    // would then miss the last edge. A list that already ends on its first point gains no visible
    // edge.
    path.closeSubpath();
    return path;
}

QPainterPath PolygonOutline(const QList<QPoint> &points)
{
    return PolygonPath(points, Qt::OddEvenFill);
}

// The area of a box (x1, y1, x2, y2): x1 <= x < x2.
QRectF AreaRect(int x1, int y1, int x2, int y2)
{
    return QRectF(x1, y1, x2 - x1, y2 - y1);
}

// The pen line of a box: through the first and the last pixel inside it.
QRectF LineRect(int x1, int y1, int x2, int y2)
{
    // For x1 = 0 and x2 = 10 the line runs from 0 to 9, while AreaRect spans 0 to 10. Stroking the
    // AreaRect box instead would put the right and bottom lines one pixel outside the filled area.
    return QRectF(x1, y1, x2 - x1 - 1, y2 - y1 - 1);
}

// The same for curves, which the painter rasterises half a pixel differently from straight lines.
QRectF CurveRect(int x1, int y1, int x2, int y2)
{
    return QRectF(x1, y1, x2 - x1 - 0.5, y2 - y1 - 0.5);
}

QPainterPath EllipseArea(int x1, int y1, int x2, int y2)
{
    QPainterPath path;
    path.addEllipse(AreaRect(x1, y1, x2, y2));
    return path;
}

QPainterPath RectArea(int x1, int y1, int x2, int y2)
{
    QPainterPath path;
    path.addRect(AreaRect(x1, y1, x2, y2));
    return path;
}

// Angle in degrees (counter-clockwise from three o'clock) of the radial through p of a box.
double RadialAngle(const QRectF &box, QPointF p)
{
    const QPointF c = box.center();
    // The y difference is negated because screen y grows downwards while painter path angles grow
    // counter-clockwise. A point straight above the centre, with a y difference of -5, gives
    // atan2(5, 0), which is 90 degrees.
    return std::atan2(-(p.y() - c.y()), p.x() - c.x()) * 180.0 / std::numbers::pi;
}

// Sweep of an arc running counter-clockwise from the radial through p1 to the radial through p2.
void ArcAngles(const QRectF &box, QPointF p1, QPointF p2, double &start, double &sweep)
{
    // The sweep ends up above 0 and at most 360, so the arc runs counter-clockwise whatever the
    // order of the raw angles. From the top (90) to the bottom (-90) the difference is -180, which
    // becomes 180 and passes the left side. Two points on the same radial give a full turn.
    start = RadialAngle(box, p1);
    sweep = RadialAngle(box, p2) - start;
    while (sweep <= 0)
        sweep += 360;
    while (sweep > 360)
        sweep -= 360;
}

void AddArc(QPainterPath &path, const QRectF &box, QPointF p1, QPointF p2)
{
    double start = 0;
    double sweep = 0;
    ArcAngles(box, p1, p2, start, sweep);
    // Moving to the start of the arc first begins a new subpath. Without it arcTo would draw a
    // line from the path's current position to the arc.
    path.arcMoveTo(box, start);
    path.arcTo(box, start, sweep);
}

QPainterPath PiePath(const QRectF &box, QPointF p1, QPointF p2)
{
    double start = 0;
    double sweep = 0;
    ArcAngles(box, p1, p2, start, sweep);
    QPainterPath path;
    // Starting at the centre makes arcTo add the first radius by itself, and closeSubpath adds the
    // second. With opposite points the two radii form the straight edge of a half ellipse.
    path.moveTo(box.center());
    path.arcTo(box, start, sweep);
    path.closeSubpath();
    return path;
}

QPainterPath Line(QPoint a, QPoint b)
{
    QPainterPath path;
    path.moveTo(a);
    path.lineTo(b);
    return path;
}

QPainterPath Polyline(const QList<QPoint> &points)
{
    QPainterPath path;
    // The list must hold at least one point. The path is left open, so its ends are not joined by
    // the pen.
    path.moveTo(points.front());
    for (qsizetype k = 1; k < points.size(); ++k)
        path.lineTo(points[k]);
    return path;
}

// Merges the parts into one area, so that places where they overlap stay filled whatever fill rule
// applies later. An empty list gives an empty path.
QPainterPath Union(const QList<QPainterPath> &parts)
{
    QPainterPath result;
    for (const QPainterPath &part : parts)
        result = result.united(part);
    return result;
}

bool ParseNumber(const QString &text, double &value)
{
    bool ok = false;
    // The C locale keeps the decimal point a dot whatever the user's settings are; a comma as
    // decimal sign would clash with the separator of the list. Blanks around a number are
    // accepted.
    value = QLocale::c().toDouble(text.trimmed(), &ok);
    // Conversion accepts words for infinity and not-a-number, which could not be rounded to a
    // pixel later, so they are refused here.
    return ok && std::isfinite(value);
}

} // namespace

const TQShapeTypeInfo &QShapeTypeInfo(TQShapeType Type)
{
    // at() throws std::out_of_range for a value outside the catalogue, and a negative one turns
    // into a huge index that is caught the same way.
    return Catalogue.at(static_cast<size_t>(Type));
}

// Inverts the Position column of the catalogue: the result maps a place in the list to a type.
// jstHorzLine, for example, has Position 64 and so lands in list[64]. The list is built at the
// first call and shared afterwards.
const QList<TQShapeType> &QShapeDisplayOrder()
{
    static const QList<TQShapeType> order = [] {
        QList<TQShapeType> list(QShapeTypeCount);
        // Positions must be distinct and run from 0 to QShapeTypeCount - 1. A duplicate would drop
        // one type and leave another slot at its initial value, and a larger one would write
        // outside the list.
        for (int t = 0; t < QShapeTypeCount; ++t)
            list[Catalogue[static_cast<size_t>(t)].Position] = static_cast<TQShapeType>(t);
        return list;
    }();
    return order;
}

// Looks up the polygon text of a type and reports through the pointers how it is to be mirrored.
// Several types share one text: jstArrowSE takes the top left arrow mirrored in both axes, which
// moves its tip from 0,0 to 1,1. Either pointer may be null, and the result is empty for a type
// without a polygon text.
QString QShapePolygonString(TQShapeType Type, bool *MirrorX, bool *MirrorY)
{
    struct TPredefined
    {
        TQShapeType Type;
        const char *Text;
        bool MirrorX;
        bool MirrorY;
    };
    // "ARROW_NW_2" itself points to the bottom right.
    static constexpr TPredefined table[] = {
        {jstStar5, Star5, false, false},
        {jstStar6, Star6, false, false},
        {jstExplosion, Explosion, false, false},
        {jstArrowNW, ArrowNW, false, false},
        {jstArrowNE, ArrowNW, true, false},
        {jstArrowSW, ArrowNW, false, true},
        {jstArrowSE, ArrowNW, true, true},
        {jstLightningLeft, Lightning, false, false},
        {jstLightningRight, Lightning, true, false},
        {jstNamePlate, NamePlate, false, false},
        {jstArrowNW2, ArrowNW2, true, true},
        {jstArrowNE2, ArrowNW2, false, true},
        {jstArrowSW2, ArrowNW2, true, false},
        {jstArrowSE2, ArrowNW2, false, false},
        {jstCross, Cross, false, false},
        {jstCutDiamond, CutDiamond, false, false},
        {jstBadge, Badge, false, false},
    };
    for (const TPredefined &entry : table) {
        if (entry.Type != Type)
            continue;
        if (MirrorX)
            *MirrorX = entry.MirrorX;
        if (MirrorY)
            *MirrorY = entry.MirrorY;
        return QString::fromLatin1(entry.Text);
    }
    // The flags are also written when nothing is found, so a caller does not go on with values
    // left from before.
    if (MirrorX)
        *MirrorX = false;
    if (MirrorY)
        *MirrorY = false;
    return {};
}

QString QShapeGradientStyleName(TQShapeGradientStyle Style)
{
    // at() throws for a style outside the table.
    return QString::fromLatin1(GradientNames.at(static_cast<size_t>(Style)));
}

// The string and the polygon describe the same four corners and must stay in step here, since the
// constructor does not parse the string. The first corner is not repeated, as PolygonPath closes
// the figure.
TQShape::TQShape()
    : FUserVectorString(QStringLiteral("usrRectangle=0,0,1,0,1,1,0,1"))
    , FPolygon{QPointF(0, 0), QPointF(1, 0), QPointF(1, 1), QPointF(0, 1)}
{}

// The one place that asks the host to repaint; without a handler in OnRepaint a change is just
// stored.
void TQShape::Changed()
{
    if (OnRepaint)
        OnRepaint();
}

// Shared body of the simple setters. An equal value returns early, so setting a property again,
// even from inside the repaint handler, causes no further repaint. The type needs an equality
// operator.
template <class T> void TQShape::Assign(T &Field, const T &Value)
{
    if (Field == Value)
        return;
    Field = Value;
    Changed();
}

// Stores the value without a range check. Integers from outside belong in SetShapeIndex, because a
// type outside the catalogue makes QShapeTypeInfo throw at the next drawing.
void TQShape::SetShape(TQShapeType Value)
{
    Assign(FShape, Value);
}

void TQShape::SetPen(const TQShapePen &Value)
{
    Assign(FPen, Value);
}

void TQShape::SetBrush(const TQShapeBrush &Value)
{
    Assign(FBrush, Value);
}

void TQShape::SetGradientStyle(TQShapeGradientStyle Value)
{
    Assign(FGradientStyle, Value);
}

void TQShape::SetGradientColor(TColor Value)
{
    Assign(FGradientColor, Value);
}

// The result of the parse is dropped: text that cannot be read leaves the old string and polygon
// in place and asks for no repaint. Unlike the setters built on Assign, this one repaints even
// when the text is unchanged.
void TQShape::SetUserVectorString(const QString &Value)
{
    (void)LoadPolygonString(Value, {.Repaint = true});
}

void TQShape::SetSelected(bool Value)
{
    Assign(FSelected, Value);
}

void TQShape::SetUserFixedRatio(bool Value)
{
    Assign(FUserFixedRatio, Value);
}

void TQShape::SetBounds(const QRect &Value)
{
    if (FBounds == Value)
        return;
    FBounds = Value;
    // The listener is called after FBounds is stored and before the repaint request, so both
    // handlers see the new rectangle.
    if (OnBoundsChanged)
        OnBoundsChanged(FBounds);
    Changed();
}

// Replaces the contents of List with the types in display order. With AsNumbers the entries are
// type values, not row numbers: the row after jstRoundSquare is jstTriangleUp, so the list runs 0
// to 5 and then 8.
void TQShape::GetShapeNames(QStringList &List, bool AsNumbers, bool IncludeUser)
{
    List.clear();
    for (TQShapeType type : QShapeDisplayOrder()) {
        if (type == jstUser && !IncludeUser)
            continue;
        List << (AsNumbers ? QString::number(type) : QString::fromLatin1(QShapeTypeInfo(type).DisplayName));
    }
}

void TQShape::GetGradientStyleNames(QStringList &List, bool IncludeNone)
{
    List.clear();
    // Without "None" the list starts at style 1, so row k of the list then stands for style k + 1.
    // Callers of SetGradientStyleIndex must add that one themselves.
    for (int k = IncludeNone ? 0 : 1; k < QShapeGradientStyleCount; ++k)
        List << QString::fromLatin1(GradientNames[static_cast<size_t>(k)]);
}

// Index is a type value, not a row of the display order. Values outside the range are ignored and
// the current shape stays.
void TQShape::SetShapeIndex(int Index)
{
    if (Index >= 0 && Index < QShapeTypeCount)
        SetShape(static_cast<TQShapeType>(Index));
}

void TQShape::SetGradientStyleIndex(int Index)
{
    if (Index >= 0 && Index < QShapeGradientStyleCount)
        SetGradientStyle(static_cast<TQShapeGradientStyle>(Index));
}

// These are the four types with the Line rule in the catalogue; a new line type has to be entered
// in both places.
bool TQShape::IsLineShape(TQShapeType Type)
{
    return Type == jstHorzLine || Type == jstVertLine || Type == jstDiagonalLineUp ||
           Type == jstDiagonalLineDown;
}

// Parses a labelled list of x,y pairs into FPolygon. Points are collected in a local list and
// stored after the last number has been read, so a false result leaves the string and the polygon
// as they were. Coordinates are not limited to 0..1; values beyond that give vertices outside the
// drawing box.
bool TQShape::LoadPolygonString(const QString &Text, const TPolygonLoad &Load)
{
    const qsizetype eq = Text.indexOf(QLatin1Char('='));
    if (eq < 0)
        return false;
    const QStringList items = Text.mid(eq + 1).split(QLatin1Char(','));
    // The numbers must pair up, and at most 100 of them, or 50 points, are taken. Nothing after
    // the equals sign still splits into one empty item, which the test for an even count refuses.
    if (items.isEmpty() || items.size() % 2 != 0 || items.size() > 100)
        return false;
    QList<QPointF> points;
    points.reserve(items.size() / 2);
    for (qsizetype k = 0; k < items.size(); k += 2) {
        double x = 0;
        double y = 0;
        if (!ParseNumber(items[k], x) || !ParseNumber(items[k + 1], y))
            return false;
        // Mirroring flips a coordinate about the middle of the unit box: x = 0.4 becomes 0.6, and
        // 0 and 1 change places.
        points << QPointF(Load.MirrorX ? 1 - x : x, Load.MirrorY ? 1 - y : y);
    }
    // The text is kept as given while FPolygon holds the mirrored points, so parsing the stored
    // text again without the same flags gives a different figure when mirroring was on.
    FUserVectorString = Text;
    FPolygon = points;
    // SetUserVectorString asks for the repaint. LoadTypePolygon runs in the middle of Draw and
    // does not, since a request from there would ask for another painting while one is under way.
    if (Load.Repaint)
        Changed();
    return true;
}

// Finds the box the figure is built in, leaving room for the pen. With Width 100, pen 5 and scale
// 1, l0 is 2 and wr is 96, so L is 2 and R is 97: a pen centred on 2 covers 0 to 4, and one
// centred on 97 covers 95 to 99.
TQShapeBox TQShape::DrawingBox(int Width, int Height, double sx, double sy, int ox, int oy) const
{
    // Read from FShape and not from a parameter, which is why Draw puts the type to be drawn into
    // FShape before calling. For the user's polygon the property decides instead of the catalogue.
    const bool square = FShape == jstUser ? FUserFixedRatio : QShapeTypeInfo(FShape).Square;
    const int pw = FPen.Width;
    const int l0 = pw / 2;
    const int wr = pw == 0 ? Width : Width - pw + 1;
    const int hr = pw == 0 ? Height : Height - pw + 1;
    TQShapeBox box;
    box.L = static_cast<int>(Round(sx * l0 + ox));
    box.T = static_cast<int>(Round(sy * l0 + oy));
    box.W = static_cast<int>(Round(sx * wr));
    box.H = static_cast<int>(Round(sy * hr));
    // Takes the shorter side and centres the square in the longer one. A box of 96 by 56 becomes
    // 56 by 56 and moves 20 to the right.
    if (square) {
        const int s = std::min(box.W, box.H);
        box.L += (box.W - s) / 2;
        box.T += (box.H - s) / 2;
        box.W = box.H = s;
    }
    // R and B lie one scaled pixel inside the far edge. At scale 1 that is the last pixel of the
    // box, at scale 2 the one before it.
    box.R = box.L + box.W - static_cast<int>(Round(sx));
    box.B = box.T + box.H - static_cast<int>(Round(sy));
    return box;
}

// A negative width or height means the size from FBounds. This is the entry point that allows the
// selection marker.
void TQShape::DrawShape(QPainter &Canvas, int Width, int Height)
{
    Draw(Canvas, FShape, Width < 0 ? FBounds.width() : Width, Height < 0 ? FBounds.height() : Height, true);
}

// Offset and scale travel in members because both DrawingBox and GradientFill need them. They go
// back to 0 and 1 afterwards, as DrawShape relies on finding them neutral.
void TQShape::DrawToCanvas(QPainter &Canvas, int ox, int oy, double sx, double sy)
{
    FOx = ox;
    FOy = oy;
    FSx = sx;
    FSy = sy;
    Draw(Canvas, FShape, FBounds.width(), FBounds.height(), false);
    FOx = FOy = 0;
    FSx = FSy = 1.0;
}

// Draws another type with the current pen, brush and gradient. FShape is written directly and put
// back afterwards, so no repaint is requested for the temporary change.
void TQShape::DrawShapeType(QPainter &Canvas, TQShapeType Type, int Width, int Height)
{
    const TQShapeType kept = FShape;
    FShape = Type;
    FOx = FOy = 0;
    FSx = FSy = 1.0;
    Draw(Canvas, Type, Width, Height, false);
    FShape = kept;
}

namespace {

// The drawing box of a shape with the corners and centre the figures are built from, and the pen width.
struct TShapeFrame
{
    // Rr and Bb are R and B of the drawing box, while r1 and b1 are its last pixel. They agree at
    // scale 1 but part at others: with L = 0, W = 100 and scale 2, Rr is 98 and r1 is 99. The
    // figures below use one pair or the other, so they cannot be swapped freely.
    int L, T, W, H, Rr, Bb, r1, b1, cx, cy, pw;
};

// The values are given by position and must follow the member order of TShapeFrame.
TShapeFrame ShapeFrame(const TQShapeBox &b, int penWidth)
{
    return {b.L,           b.T,           b.W,           b.H,           b.R,     b.B,
            b.L + b.W - 1, b.T + b.H - 1, b.L + b.W / 2, b.T + b.H / 2, penWidth};
}

// The plain figures: ellipses, rectangles, lines, triangles and polygons with a few corners.
std::optional<TFigure> BasicFigure(TQShapeType Type, const TShapeFrame &g)
{
    // The names bind by position, so here and in the other builders their order has to match the
    // members of TShapeFrame. A swapped pair would still compile, as the members share one type.
    const auto [L, T, W, H, Rr, Bb, r1, b1, cx, cy, pw] = g;
    TFigure f;
    f.Empty = false;
    switch (Type) {
    case jstCircle:
    case jstEllipse:
        f.Region = EllipseArea(L, T, L + W, T + H);
        f.Outline.addEllipse(CurveRect(L, T, L + W, T + H));
        break;
    case jstRectangle:
    case jstSquare:
        f.Region = RectArea(L, T, L + W, T + H);
        f.Outline.addRect(LineRect(L, T, L + W, T + H));
        break;
    case jstRoundRect:
    case jstRoundSquare: {
        // The first division is between integers, the second is not: a box of 30 by 50 gives 30 /
        // 4 = 7 and a radius of 3.5. The corner circle is thus about a quarter of the shorter side
        // wide.
        const double corner = std::min(W, H) / 4 / 2.0;
        f.Region.addRoundedRect(AreaRect(L, T, L + W, T + H), corner, corner);
        f.Outline.addRoundedRect(LineRect(L, T, L + W, T + H), corner, corner);
        break;
    }
    case jstHorzLine:
        // The line types fill in just the outline; their rule in PaintFigure strokes it and does
        // not look at the region.
        f.Outline = Line(QPoint(L, T + (H - pw) / 2), QPoint(L + W - 1, T + (H - pw) / 2));
        break;
    case jstVertLine:
        f.Outline = Line(QPoint(L + (W - pw) / 2, T), QPoint(L + (W - pw) / 2, T + H - 1));
        break;
    case jstDiagonalLineUp:
        f.Outline = Line(QPoint(L, T + H - pw), QPoint(L + W - pw, T));
        break;
    case jstDiagonalLineDown:
        f.Outline = Line(QPoint(L, T), QPoint(L + W - pw, T + H - pw));
        break;
    case jstTriangleUp:
        // From here on the polygons leave Region empty. PaintFigure then takes the outline itself
        // as the region for a gradient.
        f.Outline = PolygonOutline({{cx, T}, {Rr, Bb}, {L, Bb}});
        break;
    case jstTriangleDown:
        f.Outline = PolygonOutline({{L, T}, {Rr, T}, {cx, Bb}});
        break;
    case jstTriangleLeft:
        f.Outline = PolygonOutline({{Rr, T}, {Rr, Bb}, {L, cy}});
        break;
    case jstTriangleRight:
        f.Outline = PolygonOutline({{L, T}, {Rr, cy}, {L, Bb}});
        break;
    case jstDiamond:
        f.Outline = PolygonOutline({{cx, T}, {r1, cy}, {cx, b1}, {L, cy}});
        break;
    case jstHexagon:
        // The lower corners are measured up from Bb and the upper ones down from T, so both
        // slanted parts have the same height even when H / 4 is rounded down: with H = 50 both are
        // 12.
        f.Outline = PolygonOutline(
            {{cx, T}, {Rr, T + H / 4}, {Rr, Bb - H / 4}, {cx, Bb}, {L, Bb - H / 4}, {L, T + H / 4}});
        break;
    case jstHexagonFlat:
        f.Outline = PolygonOutline(
            {{L + W / 4, T}, {Rr - W / 4, T}, {Rr, cy}, {Rr - W / 4, Bb}, {L + W / 4, Bb}, {L, cy}});
        break;
    case jstOctagon:
        f.Outline = PolygonOutline({{L + W / 3, T},
                                    {r1 - W / 3, T},
                                    {r1, T + H / 3},
                                    {r1, b1 - H / 3},
                                    {r1 - W / 3, b1},
                                    {L + W / 3, b1},
                                    {L, b1 - H / 3},
                                    {L, T + H / 3}});
        break;
    default:
        // No result tells BuiltInFigure to ask the next builder.
        return std::nullopt;
    }
    return f;
}

// The many-cornered outlines: name plate, shield, matta and four-pointed star.
std::optional<TFigure> OutlineFigure(TQShapeType Type, const TShapeFrame &g)
{
    const auto [L, T, W, H, Rr, Bb, r1, b1, cx, cy, pw] = g;
    TFigure f;
    f.Empty = false;
    switch (Type) {
    case jstMoretNamePlate:
        f.Outline = PolygonOutline(
            {{L, T},   {L, T + H / 4},   {L + W / 8, T + H / 4},   {L + W / 8, Bb - H / 4},  {L, Bb - H / 4},
             {L, Bb},  {L + W / 4, Bb},  {L + W / 4, Bb - H / 8},  {Rr - W / 4, Bb - H / 8}, {Rr - W / 4, Bb},
             {Rr, Bb}, {Rr, Bb - H / 4}, {Rr - W / 8, Bb - H / 4}, {Rr - W / 8, T + H / 4},  {Rr, T + H / 4},
             {Rr, T},  {Rr - W / 4, T},  {Rr - W / 4, T + H / 8},  {L + W / 4, T + H / 8},   {L + W / 4, T}});
        break;
    case jstShield:
        f.Outline = PolygonOutline({{L, T},
                                    {L + W / 4, T + H / 8},
                                    {cx, T},
                                    {Rr - W / 4, T + H / 8},
                                    {Rr, T},
                                    {Rr - W / 8, T + H / 4},
                                    {Rr, cy},
                                    {Rr - W / 8, Bb - H / 4},
                                    {Rr, Bb},
                                    {Rr - W / 4, Bb - H / 8},
                                    {cx, Bb},
                                    {L + W / 4, Bb - H / 8},
                                    {L, Bb},
                                    {L + W / 8, Bb - H / 4},
                                    {L, cy},
                                    {L + W / 8, T + H / 4}});
        break;
    case jstMatta:
        // The outline returns to the centre four times, once between each two neighbouring corners
        // of the box. This gives four blades, each a quarter of the side wide at its corner and
        // meeting the others in a point.
        f.Outline = PolygonOutline({{L, T},
                                    {L, T + H / 4},
                                    {cx, cy},
                                    {L, Bb - H / 4},
                                    {L, Bb},
                                    {L + W / 4, Bb},
                                    {cx, cy},
                                    {Rr - W / 4, Bb},
                                    {Rr, Bb},
                                    {Rr, Bb - H / 4},
                                    {cx, cy},
                                    {Rr, T + H / 4},
                                    {Rr, T},
                                    {Rr - W / 4, T},
                                    {cx, cy},
                                    {L + W / 4, T}});
        break;
    case jstStar4:
        // The tips are the corners of the box, and the notches between them reach a quarter of the
        // way in: with W = 80 the left notch lies 20 from the left edge.
        f.Outline = PolygonOutline({{L, T},
                                    {cx, T + H / 4},
                                    {Rr, T},
                                    {Rr - W / 4, cy},
                                    {Rr, Bb},
                                    {cx, Bb - H / 4},
                                    {L, Bb},
                                    {L + W / 4, cy}});
        break;
    default:
        return std::nullopt;
    }
    return f;
}

// The arrows, thin, fat and two-headed.
std::optional<TFigure> ArrowFigure(TQShapeType Type, const TShapeFrame &g)
{
    const auto [L, T, W, H, Rr, Bb, r1, b1, cx, cy, pw] = g;
    TFigure f;
    f.Empty = false;
    switch (Type) {
    case jstArrowUp:
    case jstArrowDown: {
        // The shaft runs from a to c, the middle third of the width: with W = 60 from 20 to 40.
        // The head takes a quarter of the height.
        const int a = W / 2 - W / 6;
        const int c = W / 2 + W / 6;
        if (Type == jstArrowUp)
            f.Outline = PolygonOutline({{L + a, b1},
                                        {L + a, T + H / 4},
                                        {L, T + H / 4},
                                        {cx, T},
                                        {r1, T + H / 4},
                                        {L + c, T + H / 4},
                                        {L + c, b1}});
        else
            f.Outline = PolygonOutline({{L + a, T},
                                        {L + a, b1 - H / 4},
                                        {L, b1 - H / 4},
                                        {cx, b1},
                                        {r1, b1 - H / 4},
                                        {L + c, b1 - H / 4},
                                        {L + c, T}});
        break;
    }
    case jstArrowLeft:
    case jstArrowRight: {
        // The same proportions as for the upright arrows, with height and width exchanged.
        const int d = H / 2 - H / 6;
        const int e = H / 2 + H / 6;
        if (Type == jstArrowLeft)
            f.Outline = PolygonOutline({{r1, T + d},
                                        {L + W / 4, T + d},
                                        {L + W / 4, T},
                                        {L, cy},
                                        {L + W / 4, b1},
                                        {L + W / 4, T + e},
                                        {r1, T + e}});
        else
            f.Outline = PolygonOutline({{L, T + d},
                                        {r1 - W / 4, T + d},
                                        {r1 - W / 4, T},
                                        {r1, cy},
                                        {r1 - W / 4, b1},
                                        {r1 - W / 4, T + e},
                                        {L, T + e}});
        break;
    }
    case jstFatArrowUp:
        // The fat arrows have a head half as long as the box, and a shaft that leaves an eighth
        // free on either side.
        f.Outline = PolygonOutline({{L + W / 8, Bb},
                                    {L + W / 8, cy},
                                    {L, cy},
                                    {cx, T},
                                    {Rr, cy},
                                    {Rr - W / 8, cy},
                                    {Rr - W / 8, Bb}});
        break;
    case jstFatArrowDown:
        // The head is measured back from its tip at Bb, not set at cy. With T = 0, H = 20 and
        // scale 1 it runs from 9 to 19, as long as the head of the upward arrow from 0 to 10.
        f.Outline = PolygonOutline({{L + W / 8, T},
                                    {L + W / 8, Bb - H / 2},
                                    {L, Bb - H / 2},
                                    {cx, Bb},
                                    {Rr, Bb - H / 2},
                                    {Rr - W / 8, Bb - H / 2},
                                    {Rr - W / 8, T}});
        break;
    case jstFatArrowLeft:
        f.Outline = PolygonOutline({{Rr, T + H / 8},
                                    {cx, T + H / 8},
                                    {cx, T},
                                    {L, cy},
                                    {cx, Bb},
                                    {cx, Bb - H / 8},
                                    {Rr, Bb - H / 8}});
        break;
    case jstFatArrowRight:
        f.Outline = PolygonOutline({{L, T + H / 8},
                                    {Rr - W / 2, T + H / 8},
                                    {Rr - W / 2, T},
                                    {Rr, cy},
                                    {Rr - W / 2, Bb},
                                    {Rr - W / 2, Bb - H / 8},
                                    {L, Bb - H / 8}});
        break;
    case jstArrowUpDown: {
        // A fifth of the width is left free on either side of the shaft: with W = 50, k is 10 and
        // the shaft has about three fifths of the width. The other two-headed arrow does the same
        // with the height.
        const int k = static_cast<int>(Round(W * 0.4 / 2));
        f.Outline = PolygonOutline({{cx, T},
                                    {L, T + H / 4},
                                    {L + k, T + H / 4},
                                    {L + k, Bb - H / 4},
                                    {L, Bb - H / 4},
                                    {cx, Bb},
                                    {Rr, Bb - H / 4},
                                    {Rr - k, Bb - H / 4},
                                    {Rr - k, T + H / 4},
                                    {Rr, T + H / 4}});
        break;
    }
    case jstArrowLeftRight: {
        const int k = static_cast<int>(Round(H * 0.4 / 2));
        f.Outline = PolygonOutline({{L, cy},
                                    {L + W / 4, Bb},
                                    {L + W / 4, Bb - k},
                                    {Rr - W / 4, Bb - k},
                                    {Rr - W / 4, Bb},
                                    {Rr, cy},
                                    {Rr - W / 4, T},
                                    {Rr - W / 4, T + k},
                                    {L + W / 4, T + k},
                                    {L + W / 4, T}});
        break;
    }
    default:
        return std::nullopt;
    }
    return f;
}

// The frames: a rectangle or ellipse with a hole.
std::optional<TFigure> FrameFigure(TQShapeType Type, const TShapeFrame &g)
{
    const auto [L, T, W, H, Rr, Bb, r1, b1, cx, cy, pw] = g;
    TFigure f;
    f.Empty = false;
    switch (Type) {
    case jstFrame:
    case jstNarrowFrame:
    case jstFatFrame: {
        // Border thickness is an eighth, a sixteenth or a quarter of each side: with W = 64 it is
        // 8, 4 or 16. Width and height are taken apart, so the border of an oblong frame is not
        // equally thick all round.
        const int m = Type == jstFrame ? W / 8 : Type == jstNarrowFrame ? W / 16 : W / 4;
        const int n = Type == jstFrame ? H / 8 : Type == jstNarrowFrame ? H / 16 : H / 4;
        f.Outline.addRect(LineRect(L, T, Rr, Bb));
        f.Outline.addRect(LineRect(L + m, T + n, Rr - m, Bb - n));
        // Under the odd-even rule the inner rectangle counts as outside and becomes the hole. With
        // the winding rule the two rectangles, which run the same way, would fill the centre too.
        f.Region.setFillRule(Qt::OddEvenFill);
        f.Region.addRect(AreaRect(L, T, Rr, Bb));
        f.Region.addRect(AreaRect(L + m, T + n, Rr - m, Bb - n));
        break;
    }
    case jstCircularFrame:
    case jstSquareWithHole:
        if (Type == jstCircularFrame) {
            f.Outline.addEllipse(CurveRect(L, T, Rr, Bb));
            f.Region.addEllipse(AreaRect(L, T, Rr, Bb));
        } else {
            f.Outline.addRect(LineRect(L, T, Rr, Bb));
            f.Region.addRect(AreaRect(L, T, Rr, Bb));
        }
        // Both types share the elliptical hole, set in by an eighth of each side; they differ in
        // the outer edge alone.
        f.Outline.addEllipse(CurveRect(L + W / 8, T + H / 8, Rr - W / 8, Bb - H / 8));
        f.Region.setFillRule(Qt::OddEvenFill);
        f.Region.addEllipse(AreaRect(L + W / 8, T + H / 8, Rr - W / 8, Bb - H / 8));
        break;
    default:
        return std::nullopt;
    }
    return f;
}

// The speech bubbles: a rounded box with a tail, long or short, left or right, in or out.
std::optional<TFigure> BubbleFigure(TQShapeType Type, const TShapeFrame &g)
{
    const auto [L, T, W, H, Rr, Bb, r1, b1, cx, cy, pw] = g;
    TFigure f;
    f.Empty = false;
    switch (Type) {
    case jstBubbleLeftInLong:
    case jstBubbleLeftOutLong:
    case jstBubbleRightInLong:
    case jstBubbleRightOutLong:
    case jstBubbleLeftInShort:
    case jstBubbleLeftOutShort:
    case jstBubbleRightInShort:
    case jstBubbleRightOutShort: {
        // Depends on the order of the enumeration: the four long bubbles come first, followed by
        // the four short ones in the same order of sides.
        const bool longTail = Type <= jstBubbleRightOutLong;
        // Diameter of the corner circles. A box of 200 by 100 gives 20 for a long tail and min(60,
        // 30) = 30 for a short one.
        const int d = longTail ? static_cast<int>(Round(0.1 * W))
                               : static_cast<int>(std::min(Round(0.3 * W), Round(0.3 * H)));
        // Bottom edge of the bubble's body; the tail fills the rest down to b1. For the same 200
        // by 100 box it lies 35 + 20 = 55 below the top for a long tail and 20 + 30 = 50 for a
        // short one.
        const int yb = T + static_cast<int>(Round((longTail ? 0.35 : 0.2) * H)) + d;
        const int r = d / 2;
        // The remainder folds the long and short types onto the same four rows:
        // jstBubbleRightInShort is 6 places after the first type, and 6 % 4 selects row 2.
        const int kind = (Type - jstBubbleLeftInLong) % 4; // left in, left out, right in, right out
        // Fractions of the width: left and right end of the tail's base, then its tip. In the "in"
        // rows the tip leans towards the middle, as 0.45 beside a base of 0.18 to 0.3; in the
        // "out" rows it leans towards the nearer side, as 0.08.
        static constexpr double tails[4][3] = {
            {0.18, 0.3, 0.45}, {0.18, 0.3, 0.08}, {0.7, 0.82, 0.55}, {0.7, 0.82, 0.92}};
        const auto at = [left = L, width = W](double fr) {
            return left + static_cast<int>(Round(fr * width));
        };
        const int xa = at(tails[kind][0]);
        const int xb = at(tails[kind][1]);
        const int xt = at(tails[kind][2]);
        const int e = r1;
        QPainterPath &o = f.Outline;
        // The outline is put together clockwise from separate pieces, and each piece starts its
        // own subpath. It serves for stroking and encloses no area as a whole, which is why the
        // region below is built from other shapes.
        o.addPath(Line({L + r, T}, {e - r, T}));
        const QRectF tr = CurveRect(e - d, T, e, T + d);
        o.arcMoveTo(tr, 0);
        o.arcTo(tr, 0, 90);
        o.addPath(Line({e, T + r}, {e, yb - r}));
        const QRectF br = CurveRect(e - d, yb - d, e, yb);
        o.arcMoveTo(br, 270);
        o.arcTo(br, 270, 90);
        // The bottom edge runs from right to left and takes the two sides of the tail on its way.
        // There is no line across the tail's base, so body and tail look like one figure.
        o.addPath(Polyline({{e - r, yb}, {xb, yb}, {xt, b1}, {xa, yb}, {L + r, yb}}));
        const QRectF bl = CurveRect(L, yb - d, L + d, yb);
        o.arcMoveTo(bl, 180);
        o.arcTo(bl, 180, 90);
        o.addPath(Line({L, yb - r}, {L, T + r}));
        const QRectF tl = CurveRect(L, T, L + d, T + d);
        o.arcMoveTo(tl, 90);
        o.arcTo(tl, 90, 90);
        // Four corner discs and two crossing rectangles give the rounded body, and a triangle adds
        // the tail.
        f.Region = Union({EllipseArea(L, T, L + d, T + d), EllipseArea(L + W - d, T, L + W, T + d),
                          EllipseArea(L, yb - d, L + d, yb), EllipseArea(L + W - d, yb - d, L + W, yb),
                          RectArea(L + r, T, L + W - r, yb), RectArea(L, T + r, L + W, yb - r),
                          PolygonPath({{xa, yb}, {xb, yb}, {xt, b1}})});
        break;
    }
    default:
        return std::nullopt;
    }
    return f;
}

// The curved figures: heart, flower, moon and the half-ellipse bowls.
std::optional<TFigure> CurvedFigure(TQShapeType Type, const TShapeFrame &g)
{
    const auto [L, T, W, H, Rr, Bb, r1, b1, cx, cy, pw] = g;
    TFigure f;
    f.Empty = false;
    switch (Type) {
    case jstHeart: {
        // The two lobes are circles a little wider than half the box, so they overlap in the
        // middle: with W = 100, D is 52 and the circles span 0 to 52 and 48 to 100.
        const int D = W / 2 + 2;
        const int rho = D / 2;
        const QPoint cl(L + W / 4, T + W / 4);
        const QPoint cr(L + W - W / 4, T + W / 4);
        // Point on a lobe at an angle measured clockwise from twelve o'clock. Taking off 90 turns
        // the usual zero direction, to the right, upwards: 0 gives the top of the circle and 90
        // its right side.
        const auto P = [&](QPoint c, double theta) {
            const double a = (theta - 90) * std::numbers::pi / 180;
            return QPoint(c.x() + static_cast<int>(Round(rho * std::cos(a))),
                          c.y() + static_cast<int>(Round(rho * std::sin(a))));
        };
        // Counter-clockwise from the lower right of the right lobe, over its top, to just above
        // the middle of its left side. The left lobe mirrors this with 360 - 277 = 83 and 360 -
        // 126.86 = 233.14.
        AddArc(f.Outline, CurveRect(L + W - D, T, L + W, T + D), P(cr, 126.86), P(cr, 277));
        AddArc(f.Outline, CurveRect(L, T, L + D, T + D), P(cl, 83), P(cl, 233.14));
        // Joins the outer ends of the two arcs through the tip, so it has to use the same angles
        // as the arcs.
        f.Outline.addPath(Polyline({P(cl, 233.14), {cx, T + H}, P(cr, 126.86)}));
        // The triangle starts from the points where the arcs end, and the rectangle closes the gap
        // that the two discs leave between and below them.
        f.Region = Union({EllipseArea(L, T, L + D, T + D), EllipseArea(L + W - D, T, L + W, T + D),
                          PolygonPath({P(cl, 233.14), P(cr, 126.86), {cx, T + H}}),
                          RectArea(L + rho, T + rho, L + W - rho, T + D)});
        break;
    }
    case jstFlower:
        // Each petal is stroked as a whole ellipse, so their lines also cross where petals
        // overlap. The region is a union and fills the overlaps once.
        f.Outline.addEllipse(CurveRect(L, T + H / 3, L + W / 2, Bb - H / 3));
        f.Outline.addEllipse(CurveRect(L + W / 3, T, Rr - W / 3, T + H / 2));
        f.Outline.addEllipse(CurveRect(L + W / 2, T + H / 3, Rr, Bb - H / 3));
        f.Outline.addEllipse(CurveRect(L + W / 3, T + H / 2, Rr - W / 3, Bb));
        f.Region = Union({EllipseArea(L, T + H / 3, L + W / 2, Bb - H / 3),
                          EllipseArea(L + W / 3, T, Rr - W / 3, T + H / 2),
                          EllipseArea(L + W / 2, T + H / 3, Rr, Bb - H / 3),
                          EllipseArea(L + W / 3, T + H / 2, Rr - W / 3, T + H)});
        break;
    case jstMoon: {
        const QPoint top(cx, T);
        const QPoint bottom(cx, T + H);
        // Both ellipses share their top and bottom and differ in width, so the two left-hand arcs
        // meet in the horns of the crescent.
        AddArc(f.Outline, CurveRect(L, T, L + W, T + H), top, bottom);
        AddArc(f.Outline, CurveRect(L + W / 4, T, L + W - W / 4, T + H), top, bottom);
        // The left half of the wide ellipse without the narrow one. With W = 100 the narrow one
        // spans 25 to 75, which leaves a crescent 25 wide at half height.
        f.Region = EllipseArea(L, T, L + W, T + H)
                       .intersected(RectArea(L, T, L + W / 2, T + H))
                       .subtracted(EllipseArea(L + W / 4, T, L + W - W / 4, T + H));
        break;
    }
    case jstBowlLeft:
    case jstBowlRight:
    case jstBowlDown:
    case jstBowlUp: {
        QPoint p1;
        // The arc runs counter-clockwise from p1 to p2, so the order of the points picks the half.
        // From top to bottom gives the left half and from bottom to top the right one; the
        // rectangle in half must name the same side.
        QPoint p2;
        QPainterPath half;
        switch (Type) {
        case jstBowlLeft:
            p1 = {cx, T};
            p2 = {cx, T + H};
            half = RectArea(L, T, L + W / 2, T + H);
            break;
        case jstBowlRight:
            p1 = {cx, T + H};
            p2 = {cx, T};
            half = RectArea(L + W / 2, T, L + W, T + H);
            break;
        case jstBowlDown:
            p1 = {L, cy};
            p2 = {L + W, cy};
            half = RectArea(L, T + H / 2, L + W, T + H);
            break;
        default:
            p1 = {L + W, cy};
            p2 = {L, cy};
            half = RectArea(L, T, L + W, T + H / 2);
            break;
        }
        f.Outline = PiePath(CurveRect(L, T, L + W, T + H), p1, p2);
        f.Region = EllipseArea(L, T, L + W, T + H).intersected(half);
        break;
    }
    default:
        return std::nullopt;
    }
    return f;
}

// The solids drawn with their edges: pyramid and cubes.
std::optional<TFigure> SolidFigure(TQShapeType Type, const TShapeFrame &g)
{
    const auto [L, T, W, H, Rr, Bb, r1, b1, cx, cy, pw] = g;
    TFigure f;
    f.Empty = false;
    switch (Type) {
    case jstPyramid:
        // Region is the silhouette that clips a gradient. EdgePath draws the visible faces as
        // closed loops in a single polygon: the front triangle first, then the side face,
        // beginning at their shared bottom corner.
        f.Region = PolygonPath({{L, Bb}, {Rr - W / 3, Bb}, {Rr, Bb - H / 3}, {cx, T}});
        f.EdgePath =
            QPolygon({{Rr - W / 3, Bb}, {cx, T}, {L, Bb}, {Rr - W / 3, Bb}, {Rr, Bb - H / 3}, {cx, T}});
        break;
    case jstCubeUpRight:
        f.Region = PolygonPath(
            {{L, Bb}, {Rr - W / 3, Bb}, {Rr, Bb - H / 3}, {Rr, T}, {L + W / 3, T}, {L, T + H / 3}});
        // The path goes round the front, the side and the top face in turn, beginning each loop at
        // the front corner where the three meet. Edges shared by two faces are passed twice, but
        // each face is enclosed once, so the odd-even fill covers them. The other cubes are laid
        // out the same way from their own inner corner.
        f.EdgePath = QPolygon({{Rr - W / 3, T + H / 3},
                               {L, T + H / 3},
                               {L, Bb},
                               {Rr - W / 3, Bb},
                               {Rr - W / 3, T + H / 3},
                               {Rr, T},
                               {Rr, Bb - H / 3},
                               {Rr - W / 3, Bb},
                               {Rr - W / 3, T + H / 3},
                               {L, T + H / 3},
                               {L + W / 3, T},
                               {Rr, T}});
        break;
    case jstCubeUpLeft:
    case jstCubeDownRight:
        // Both cubes have the same six-cornered silhouette; what tells them apart is the inner
        // corner where the visible faces meet, upper left or lower right.
        f.Region = PolygonPath(
            {{L, T}, {L, Bb - H / 3}, {L + W / 3, Bb}, {Rr, Bb}, {Rr, T + H / 3}, {Rr - W / 3, T}});
        if (Type == jstCubeUpLeft)
            f.EdgePath = QPolygon({{L + W / 3, T + H / 3},
                                   {Rr, T + H / 3},
                                   {Rr, Bb},
                                   {L + W / 3, Bb},
                                   {L + W / 3, T + H / 3},
                                   {L, T},
                                   {L, Bb - H / 3},
                                   {L + W / 3, Bb},
                                   {L + W / 3, T + H / 3},
                                   {Rr, T + H / 3},
                                   {Rr - W / 3, T},
                                   {L, T}});
        else
            f.EdgePath = QPolygon({{Rr - W / 3, Bb - H / 3},
                                   {L, Bb - H / 3},
                                   {L, T},
                                   {Rr - W / 3, T},
                                   {Rr - W / 3, Bb - H / 3},
                                   {Rr - W / 3, T},
                                   {Rr, T + H / 3},
                                   {Rr, Bb},
                                   {Rr - W / 3, Bb - H / 3},
                                   {L, Bb - H / 3},
                                   {L + W / 3, Bb},
                                   {Rr, Bb}});
        break;
    case jstCubeDownLeft:
        f.Region = PolygonPath(
            {{L, T + H / 3}, {L, Bb}, {Rr - W / 3, Bb}, {Rr, Bb - H / 3}, {Rr, T}, {L + W / 3, T}});
        f.EdgePath = QPolygon({{L + W / 3, Bb - H / 3},
                               {Rr, Bb - H / 3},
                               {Rr, T},
                               {L + W / 3, T},
                               {L + W / 3, Bb - H / 3},
                               {L + W / 3, T},
                               {L, T + H / 3},
                               {L, Bb},
                               {L + W / 3, Bb - H / 3},
                               {Rr, Bb - H / 3},
                               {Rr - W / 3, Bb},
                               {L, Bb}});
        break;
    default:
        return std::nullopt;
    }
    return f;
}

// The figure of a built-in type, or none for the user's polygon and the polygon-string types.
std::optional<TFigure> BuiltInFigure(TQShapeType Type, const TShapeFrame &g)
{
    // The builders handle separate sets of types, so their order does not change the result. They
    // must keep the same signature to stand together in this list.
    for (const auto build :
         {BasicFigure, OutlineFigure, ArrowFigure, FrameFigure, BubbleFigure, CurvedFigure, SolidFigure})
        if (std::optional<TFigure> f = build(Type, g))
            return f;
    return std::nullopt;
}

// The figure of a polygon given in 0..1 units of the drawing box; the cut diamond adds its facets.
TFigure PolygonFigure(const QList<QPointF> &polygon, TQShapeType Type, const TShapeFrame &g)
{
    // Scales to Rr - L and Bb - T, so a coordinate of 1 lands on Rr or Bb itself. With L = 2 and
    // Rr = 97, x = 0.2 gives 2 + 19 = 21.
    const auto vertex = [&](QPointF p) {
        return QPoint(g.L + static_cast<int>(Round((g.Rr - g.L) * p.x())),
                      g.T + static_cast<int>(Round((g.Bb - g.T) * p.y())));
    };
    TFigure f;
    f.Empty = false;
    QList<QPoint> points;
    for (const QPointF &p : polygon)
        points << vertex(p);
    f.Outline = PolygonOutline(points);
    // The facet lines end on corners of the outline, such as 0.15,0.15 and 0.5,1, which are
    // written out here a second time. A change to the CutDiamond text has to be repeated here.
    if (Type == jstCutDiamond) {
        const auto pt = [&](double x, double y) { return vertex(QPointF(x, y)); };
        f.Extra.addPath(Polyline({pt(0.15, 0.15), pt(0.35, 0.3), pt(0.65, 0.3), pt(0.85, 0.15)}));
        f.Extra.addPath(Polyline({pt(0.05, 0.25), pt(0.25, 0.5), pt(0.75, 0.5), pt(0.95, 0.25)}));
        f.Extra.addPath(Polyline({pt(0.35, 0.3), pt(0.25, 0.5), pt(0.5, 1)}));
        f.Extra.addPath(Polyline({pt(0.65, 0.3), pt(0.75, 0.5), pt(0.5, 1)}));
    }
    return f;
}

// How a figure is painted: its pen and brush, whether a gradient fills it, and the routine that fills
// the figure's region with the gradient.
struct TFigurePaint
{
    QPen Pen;
    QBrush Brush;
    // The width as set by the user. Pen may carry 0 for a thin line, so the Line rule needs this
    // value to work out a visible width.
    int PenWidth = 1;
    // Set when the brush style is no brush. It stops the fill of the Region rule and also rules
    // out Gradient.
    bool ClearBrush = false;
    bool Gradient = false;
    // Clips to the path it is given and fills inside it; PaintFigure leaves the choice between
    // gradient and plain colour to it.
    std::function<void(const QPainterPath &)> FillRegion;
};

// Paints a figure under the fill rule of its type.
void PaintFigure(QPainter &Canvas, TFigure &f, TShapeFillRule rule, TFigurePaint paint)
{
    // Polygons come without a region of their own, so the outline serves. Changing it to the
    // winding rule makes a gradient cover overlapping parts as well: the name plate's centre is
    // filled by a gradient but left open by the brush.
    if (f.Region.isEmpty() && rule == TShapeFillRule::Gradient) {
        f.Region = f.Outline;
        f.Region.setFillRule(Qt::WindingFill);
    }
    if (f.Empty)
        return;
    const auto fillRegion = [&] { paint.FillRegion(f.Region); };
    QPen &pen = paint.Pen;
    const QBrush &brush = paint.Brush;
    const bool gradient = paint.Gradient;
    switch (rule) {
    case TShapeFillRule::Gradient:
        // The fill has to come before the outline, or it would cover the inner half of the pen
        // line. With the brush off, drawPath then leaves the gradient visible.
        if (gradient) {
            fillRegion();
            Canvas.setBrush(Qt::NoBrush);
        } else {
            Canvas.setBrush(brush);
        }
        Canvas.setPen(pen);
        Canvas.drawPath(f.Outline);
        if (!f.Extra.isEmpty()) {
            // The extra lines are open, and drawPath would close and fill them if a brush were
            // still set.
            Canvas.setBrush(Qt::NoBrush);
            Canvas.drawPath(f.Extra);
        }
        break;
    case TShapeFillRule::Region:
        // Here FillRegion is used even without a gradient, since the outline is made of pieces or
        // has holes the brush cannot follow. GradientFill then paints the plain brush colour, so a
        // brush pattern shows as solid in these shapes.
        if (!paint.ClearBrush)
            fillRegion();
        Canvas.setBrush(Qt::NoBrush);
        Canvas.setPen(pen);
        Canvas.drawPath(f.Outline);
        break;
    case TShapeFillRule::SolidPath:
        if (gradient) {
            fillRegion();
            Canvas.setBrush(Qt::NoBrush);
        } else {
            Canvas.setBrush(brush);
        }
        Canvas.setPen(pen);
        Canvas.drawPolygon(f.EdgePath, Qt::OddEvenFill);
        break;
    case TShapeFillRule::Line:
        Canvas.setBrush(Qt::NoBrush);
        // A line without a pen would leave nothing to see, so it is drawn solid and at least two
        // pixels wide: a width of 1 becomes 2, and 5 stays 5.
        if (pen.style() == Qt::NoPen) {
            pen.setStyle(Qt::SolidLine);
            pen.setWidth(std::max(2, paint.PenWidth));
        }
        Canvas.setPen(pen);
        Canvas.drawPath(f.Outline);
        break;
    }
}

} // namespace

// Common end of the three public drawing methods. It builds the figure, sets up pen, brush and
// fill routine, paints, and adds the marker if asked. The canvas gets its state back at the end.
void TQShape::Draw(QPainter &Canvas, TQShapeType Type, int Width, int Height, bool Marker)
{
    const TQShapeType kept = FShape;
    // DrawingBox takes the square flag from FShape, so the type is put there for this one call and
    // then restored.
    FShape = Type;
    const TShapeFrame g = ShapeFrame(DrawingBox(Width, Height, FSx, FSy, FOx, FOy), FPen.Width);
    FShape = kept;

    // A type without a builder falls back to its polygon. LoadTypePolygon must come first, as it
    // puts the points into FPolygon that PolygonFigure reads. If that fails too, the figure stays
    // empty and nothing but the marker can appear.
    std::optional<TFigure> f = BuiltInFigure(Type, g);
    if (!f)
        f = LoadTypePolygon(Type) ? PolygonFigure(FPolygon, Type, g) : TFigure{};

    Canvas.save();
    Canvas.setRenderHint(QPainter::Antialiasing, false);
    TFigurePaint paint;
    paint.Pen = QPen(ColorToQColor(FPen.Color));
    // A one-pixel pen is drawn as the platform draws thin lines: every pixel the line passes, ends
    // included.
    paint.Pen.setWidth(FPen.Width <= 1 ? 0 : FPen.Width);
    paint.Pen.setStyle(FPen.Style);
    // Mitred joins keep the corners of wide outlines pointed, and flat caps end wide lines at
    // their end points.
    paint.Pen.setJoinStyle(Qt::MiterJoin);
    paint.Pen.setCapStyle(Qt::FlatCap);
    paint.Brush = QBrush(ColorToQColor(FBrush.Color), FBrush.Style);
    paint.PenWidth = FPen.Width;
    paint.ClearBrush = FBrush.Style == Qt::NoBrush;
    paint.Gradient = FGradientStyle != jgdNone && !paint.ClearBrush;
    // Holds references to locals and to the canvas, so it may be used only until Draw returns. The
    // inner save and restore confine the clip to the fill, because the outline drawn next reaches
    // beyond the region. Intersecting keeps a clip the caller has set.
    paint.FillRegion = [&](const QPainterPath &region) {
        Canvas.save();
        Canvas.setClipPath(region, Qt::IntersectClip);
        GradientFill(Canvas, Width, Height);
        Canvas.restore();
    };
    PaintFigure(Canvas, *f, QShapeTypeInfo(Type).Rule, std::move(paint));

    // A small red box over the centre of the drawing box, drawn last so that the shape does not
    // cover it.
    if (Marker && FSelected) {
        Canvas.setPen(QPen(Qt::black, 1));
        Canvas.setBrush(Qt::red);
        Canvas.drawRect(QRect(g.cx - 4, g.cy - 4, 7, 7));
    }
    Canvas.restore();
}

// Makes FPolygon hold the points for Type and tells whether there are any. For jstUser they are
// already there. Other types go through LoadPolygonString, so drawing one of them also replaces
// FUserVectorString and FPolygon with that type's text and points.
bool TQShape::LoadTypePolygon(TQShapeType Type)
{
    if (Type == jstUser)
        return true;
    bool mx = false;
    bool my = false;
    const QString text = QShapePolygonString(Type, &mx, &my);
    return !text.isEmpty() && LoadPolygonString(text, {.MirrorX = mx, .MirrorY = my});
}

// Paints the whole Width by Height area, not just the shape; the clip set by the caller gives it
// its form. Coordinates are unscaled until X and Y apply the member scale and offset. Most styles
// build the gradient from up to 256 plain bands or nested shapes.
void TQShape::GradientFill(QPainter &Canvas, int Width, int Height) const
{
    const int w = Width;
    const int h = Height;
    const int w1 = w - 1;
    const int h1 = h - 1;
    TColor startColour = ColorToRGB(FBrush.Color);
    TColor endColour = ColorToRGB(FGradientColor);
    // This style paints from the outside inwards, so the exchange puts the gradient colour at the
    // edge and the brush colour in the middle.
    if (FGradientStyle == jgdRect)
        std::swap(startColour, endColour);
    // Colour i of a run from 0 to n, mixed channel by channel. From 100 to 200 with i = 51 and n =
    // 255 a channel gets 100 + 20 = 120. An n of 0, as half of a width of 1, gives the start
    // colour and avoids dividing by zero.
    const auto step = [&](int i, int n) {
        if (n <= 0)
            return ColorToQColor(startColour);
        const auto channel = [&](int s, int e) { return s + MulDiv(i, e - s, n); };
        return ColorToQColor(RGB(channel(GetRValue(startColour), GetRValue(endColour)),
                                 channel(GetGValue(startColour), GetGValue(endColour)),
                                 channel(GetBValue(startColour), GetBValue(endColour))));
    };
    // The fraction is cut off before scaling, so a band edge falls on a whole unscaled pixel.
    // Neighbouring bands pass the same value for their common edge and so meet at any scale
    // without a gap.
    const auto X = [&](double x) {
        return static_cast<int>(Round(FSx * static_cast<double>(Trunc(x)) + FOx));
    };
    const auto Y = [&](double y) {
        return static_cast<int>(Round(FSy * static_cast<double>(Trunc(y)) + FOy));
    };
    // The right and bottom values are exclusive. When both edges of a band round to the same pixel
    // the rectangle is empty and paints nothing, which happens often when the area is less than
    // 256 wide.
    const auto rect = [&](double x1, double y1, double x2, double y2, const QColor &c) {
        Canvas.fillRect(QRect(QPoint(X(x1), Y(y1)), QPoint(X(x2) - 1, Y(y2) - 1)), c);
    };
    const auto polygon = [&](std::initializer_list<QPointF> points, const QColor &c) {
        QPolygon p;
        for (const QPointF &q : points)
            p << QPoint(X(q.x()), Y(q.y()));
        Canvas.setBrush(c);
        Canvas.drawPolygon(p, Qt::WindingFill);
    };

    Canvas.save();
    Canvas.setPen(Qt::NoPen);
    switch (FGradientStyle) {
    case jgdNone:
        rect(0, 0, w, h, ColorToQColor(ColorToRGB(FBrush.Color)));
        break;
    case jgdHorz:
    case jgdVert:
        // Band i ends where band i + 1 begins, and together they run from 0 to the full size. With
        // w = 512, band 3 covers columns 6 and 7.
        for (int i = 0; i < 256; ++i) {
            if (FGradientStyle == jgdHorz)
                rect(MulDiv(i, w, 256), 0, MulDiv(i + 1, w, 256), h, step(i, 255));
            else
                rect(0, MulDiv(i, h, 256), w, MulDiv(i + 1, h, 256), step(i, 255));
        }
        break;
    case jgdHorizCenter: {
        // Works inwards from both edges one column at a time. With w = 10, n is 5; the last step
        // paints columns 5 and 4 over the step before, so the middle gets the full end colour.
        const int n = w / 2;
        for (int i = 0; i <= n; ++i) {
            rect(i, 0, i + 1, h, step(i, n));
            rect(w - i - 1, 0, w - i, h, step(i, n));
        }
        break;
    }
    case jgdVertCenter: {
        const int n = h / 2;
        for (int i = 0; i <= n; ++i) {
            rect(0, i, w, i + 1, step(i, n));
            rect(0, h - i - 1, w, h - i, step(i, n));
        }
        break;
    }
    case jgdRect: {
        const double dx = w / 2.0 / 255;
        const double dy = h / 2.0 / 255;
        // Each rectangle lies over the middle of the one before, leaving a thin rim of it visible.
        // The loop therefore has to run from the largest to the smallest.
        for (int i = 0; i < 256; ++i)
            rect(Trunc((i + 1) * dx), Trunc((i + 1) * dy), Trunc(w + 2 - (i + 1) * dx),
                 Trunc(h + 2 - (i + 1) * dy), step(i, 255));
        break;
    }
    case jgdRCModulo:
    case jgdRCMix: {
        const double mx = w / 2.0 / 255;
        const double my = h / 2.0 / 255;
        for (int i = 0; i < 256; ++i) {
            // One style changes form after every ten steps, rounded boxes for 0 to 9, ellipses for
            // 10 to 19 and so on. The other uses rounded boxes up to step 62 and ellipses from
            // there on.
            const bool rounded = FGradientStyle == jgdRCModulo ? (i / 10) % 2 == 0 : i <= 62;
            const QRect box(QPoint(X(i * mx), Y(i * my)), QPoint(X(w - i * mx) - 1, Y(h1 - i * my) - 1));
            Canvas.setBrush(step(i, 255));
            if (rounded) {
                // The corner width is a quarter of the current box. The first box gets square
                // corners so that it also covers the corners of the area.
                const int cw = i == 0 ? 0 : static_cast<int>(Trunc(w - 2 * i * mx)) / 4;
                const int ch = i == 0 ? 0 : static_cast<int>(Trunc(h - 2 * i * my)) / 4;
                Canvas.drawRoundedRect(box, Round(FSx * cw) / 2.0, Round(FSy * ch) / 2.0);
            } else {
                Canvas.drawEllipse(box);
            }
        }
        break;
    }
    case jgdUUp:
    case jgdUDown: {
        const double qx = w / 2.0 / 255;
        const double py = h / 255.0;
        // Each band is a U open towards the top or the bottom, with a as its outer and b as its
        // inner offset. The b of one step is the a of the next, so the bands join. While the legs
        // close in on the middle, the crosspiece crosses the full height.
        for (int i = 0; i < 256; ++i) {
            const double a = i * qx;
            const double b = (i + 1) * qx;
            if (FGradientStyle == jgdUUp)
                polygon({{a, 0},
                         {a, h1 - i * py},
                         {w1 - a, h1 - i * py},
                         {w1 - a, 0},
                         {w1 - b, 0},
                         {w1 - b, h1 - (i + 1) * py},
                         {b, h1 - (i + 1) * py},
                         {b, 0}},
                        step(i, 255));
            else
                polygon({{a, static_cast<double>(h1)},
                         {a, i * py},
                         {w1 - a, i * py},
                         {w1 - a, static_cast<double>(h1)},
                         {w1 - b, static_cast<double>(h1)},
                         {w1 - b, (i + 1) * py},
                         {b, (i + 1) * py},
                         {b, static_cast<double>(h1)}},
                        step(i, 255));
        }
        break;
    }
    case jgdULeft:
    case jgdUright: {
        const double px = w / 255.0;
        const double qy = h / 2.0 / 255;
        // The same U bands turned on their side: the legs reach the left or the right edge, and
        // the crosspiece crosses the full width while they close in vertically.
        for (int i = 0; i < 256; ++i) {
            const double a = i * qy;
            const double b = (i + 1) * qy;
            if (FGradientStyle == jgdULeft)
                polygon({{0, a},
                         {w1 - i * px, a},
                         {w1 - i * px, h1 - a},
                         {0, h1 - a},
                         {0, h1 - b},
                         {w1 - (i + 1) * px, h1 - b},
                         {w1 - (i + 1) * px, b},
                         {0, b}},
                        step(i, 255));
            else
                polygon({{static_cast<double>(w1), a},
                         {i * px, a},
                         {i * px, h1 - a},
                         {static_cast<double>(w1), h1 - a},
                         {static_cast<double>(w1), h1 - b},
                         {(i + 1) * px, h1 - b},
                         {(i + 1) * px, b},
                         {static_cast<double>(w1), b}},
                        step(i, 255));
        }
        break;
    }
    case jgdNWSE:
    case jgdNESW: {
        const double d = (w + h) / 255.0;
        const bool nwse = FGradientStyle == jgdNWSE;
        // first and second follow the two ways round the area from the starting corner to the
        // opposite one, and a band joins equal distances on both. With w = 200 and h = 55, t = 210
        // gives 199,10 on the right side and 155,54 on the bottom. The other style starts at the
        // top right instead of the top left.
        const auto first = [&](double t) {
            if (nwse)
                return t < w ? QPointF(t, 0) : QPointF(w1, t - w);
            return t < h ? QPointF(w1, t) : QPointF(w1 - (t - h), h1);
        };
        const auto second = [&](double t) {
            if (nwse)
                return t < h ? QPointF(0, t) : QPointF(t - h, h1);
            return w1 - t > 0 ? QPointF(w1 - t, 0) : QPointF(0, t - w1);
        };
        // The distance w + h is divided by 255, so 255 bands cover it; a further step would run
        // past the opposite corner.
        for (int i = 0; i < 255; ++i) {
            const double t0 = i * d;
            const double t1 = (i + 1) * d;
            polygon({first(t0), first(t1), second(t1), second(t0)}, step(i, 255));
        }
        break;
    }
    case jgdLNW:
    case jgdLNE: {
        const double px = w / 255.0;
        const double py = h / 255.0;
        // Each band is an L made of an upright and a level leg. Both move step by step towards the
        // top left or the top right corner, where the end colour is reached.
        for (int i = 0; i < 256; ++i) {
            const double a = i * px;
            const double b = (i + 1) * px;
            if (FGradientStyle == jgdLNW)
                polygon({{w1 - a, 0},
                         {w1 - a, h1 - i * py},
                         {0, h1 - i * py},
                         {0, h1 - (i + 1) * py},
                         {w1 - b, h1 - (i + 1) * py},
                         {w1 - b, 0}},
                        step(i, 255));
            else
                polygon({{a, 0},
                         {a, h1 - i * py},
                         {static_cast<double>(w1), h1 - i * py},
                         {static_cast<double>(w1), h1 - (i + 1) * py},
                         {b, h1 - (i + 1) * py},
                         {b, 0}},
                        step(i, 255));
        }
        break;
    }
    }
    Canvas.restore();
}

void TQShape::MouseDown(Qt::MouseButton Button, QPoint Pos)
{
    if (Button != Qt::LeftButton)
        return;
    FDragging = true;
    // For sizing, keeps the distance from the pointer to the lower right corner, so the size does
    // not jump at the first move: pressed at 90 in a width of 100 it keeps 10, and a move to 120
    // gives 130. The other modes keep the pressed point.
    FGrab = FMouseMode == mmSizeObject ? QPoint(Width() - Pos.x(), Height() - Pos.y()) : Pos;
}

void TQShape::MouseMove(QPoint Pos)
{
    if (!FActiveMouse || !FDragging)
        return;
    switch (FMouseMode) {
    case mmfixed:
        break;
    case mmMoveObject:
        // Pos is relative to the shape, so the difference from the grabbed point is the distance
        // still to go: left 50, grabbed at 10 and now at 15 gives 55. SetBounds tells the listener
        // and repaints.
        SetBounds(QRect(FBounds.left() + Pos.x() - FGrab.x(), FBounds.top() + Pos.y() - FGrab.y(), Width(),
                        Height()));
        break;
    case mmSizeObject:
        // A size dragged past zero stays at one pixel.
        SetBounds(QRect(FBounds.left(), FBounds.top(), std::max(1, Pos.x() + FGrab.x()),
                        std::max(1, Pos.y() + FGrab.y())));
        break;
    case mmMoveText:
        FTextPosition = Pos;
        FTextCentred = false;
        // The text fields are set directly and not through Assign, so the repaint has to be asked
        // for here.
        Changed();
        break;
    case mmRotateText: {
        int dx = Pos.x() - Width() / 2;
        // Keeps a sideways direction when the pointer is straight above, below or on the centre;
        // exactly on the centre the angle is then 90.
        if (dx == 0)
            dx = 1;
        const int dy = Height() / 2 - Pos.y();
        // Measured from the upright, positive to the right: 10 right and 10 up gives 45. Level
        // with the centre the division is impossible, so the side decides between 90 and -90. atan
        // stays within that range, so 10 right and 10 down gives -45, the same as the point
        // opposite.
        const double degrees = dy == 0 ? (dx > 0 ? 90.0 : -90.0)
                                       : std::atan(static_cast<double>(dx) / dy) * 180.0 / std::numbers::pi;
        FTextAngle = static_cast<int>(Round(degrees));
        FTextCentred = false;
        Changed();
        break;
    }
    }
}

// Releasing another button does not end a drag begun with the left one.
void TQShape::MouseUp(Qt::MouseButton Button)
{
    if (Button == Qt::LeftButton)
        FDragging = false;
}

} // namespace vtl
