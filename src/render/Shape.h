// The shape object of title pages and menu pages: one of 75 figures drawn with an outline pen, a fill
// brush and an optional two-colour gradient, onto any painter at any size; the catalogue of the figures
// (names, display order); the user polygon in its text form; and the drag behaviour the page editor
// forwards mouse events to.
#pragma once

#include "platform/Graphics.h"

#include <QList>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>

class QPainter;

namespace vtl {

enum TQShapeType : int
{
    jstCircle,
    jstEllipse,
    jstRectangle,
    jstRoundRect,
    jstSquare,
    jstRoundSquare,
    jstHorzLine,
    jstVertLine,
    jstTriangleUp,
    jstTriangleDown,
    jstTriangleLeft,
    jstTriangleRight,
    jstDiamond,
    jstHexagon,
    jstHexagonFlat,
    jstOctagon,
    jstStar5,
    jstStar6,
    jstExplosion,
    jstArrowUp,
    jstArrowDown,
    jstArrowLeft,
    jstArrowRight,
    jstFatArrowUp,
    jstFatArrowDown,
    jstFatArrowLeft,
    jstFatArrowRight,
    jstArrowNW,
    jstArrowNE,
    jstArrowSW,
    jstArrowSE,
    jstArrowUpDown,
    jstArrowLeftRight,
    jstLightningLeft,
    jstLightningRight,
    jstFrame,
    jstNarrowFrame,
    jstFatFrame,
    jstNamePlate,
    jstBubbleLeftInLong,
    jstBubbleLeftOutLong,
    jstBubbleRightInLong,
    jstBubbleRightOutLong,
    jstBubbleLeftInShort,
    jstBubbleLeftOutShort,
    jstBubbleRightInShort,
    jstBubbleRightOutShort,
    jstArrowNW2,
    jstArrowNE2,
    jstArrowSW2,
    jstArrowSE2,
    jstCircularFrame,
    jstSquareWithHole,
    jstMoretNamePlate,
    jstHeart,
    jstCross,
    jstShield,
    jstMatta,
    jstFlower,
    jstStar4,
    jstDiagonalLineUp,
    jstDiagonalLineDown,
    jstCutDiamond,
    jstBadge,
    jstMoon,
    jstBowlLeft,
    jstBowlRight,
    jstBowlDown,
    jstBowlUp,
    jstPyramid,
    jstCubeUpRight,
    jstCubeUpLeft,
    jstCubeDownRight,
    jstCubeDownLeft,
    jstUser
};

constexpr int QShapeTypeCount = 75;

enum TQShapeGradientStyle : int
{
    jgdNone,
    jgdHorz,
    jgdVert,
    jgdHorizCenter,
    jgdVertCenter,
    jgdRect,
    jgdRCModulo,
    jgdRCMix,
    jgdUUp,
    jgdUDown,
    jgdULeft,
    jgdUright,
    jgdNWSE,
    jgdNESW,
    jgdLNW,
    jgdLNE
};

constexpr int QShapeGradientStyleCount = 16;

enum TShapeMouseMode : int
{
    mmfixed,
    mmMoveObject,
    mmSizeObject,
    mmMoveText,
    mmRotateText
};

// How a figure is filled: through its outline with an optional gradient, through its region, as a
// solid with an edge path, or as a line.
enum class TShapeFillRule
{
    Gradient,
    Region,
    SolidPath,
    Line
};

struct TQShapeTypeInfo
{
    const char *Name;        // the enumeration name
    const char *DisplayName; // as lists show it
    int Position;            // place in the display order
    bool Square;             // drawn in the centred square box
    TShapeFillRule Rule;
};

// Catalogue entry of a type 0..74.
const TQShapeTypeInfo &QShapeTypeInfo(TQShapeType Type);
// The 75 types in the order lists show them.
const QList<TQShapeType> &QShapeDisplayOrder();
// The predefined polygon string a type draws, or empty for types that are not predefined polygons;
// MirrorX and MirrorY say how the points are mirrored for this type.
QString QShapePolygonString(TQShapeType Type, bool *MirrorX = nullptr, bool *MirrorY = nullptr);
// The gradient style names, by value.
QString QShapeGradientStyleName(TQShapeGradientStyle Style);

struct TQShapePen
{
    TColor Color = clBlack;
    int Width = 1;
    Qt::PenStyle Style = Qt::SolidLine;
    friend bool operator==(const TQShapePen &, const TQShapePen &) = default;
};

struct TQShapeBrush
{
    TColor Color = clWhite;
    Qt::BrushStyle Style = Qt::SolidPattern; // Qt::NoBrush is the clear brush
    friend bool operator==(const TQShapeBrush &, const TQShapeBrush &) = default;
};

// The drawing box of one paint, as the figures use it.
struct TQShapeBox
{
    int L = 0;
    int T = 0;
    int W = 0;
    int H = 0;
    int R = 0; // L + W - Round(sx)
    int B = 0; // T + H - Round(sy)
};

class TQShape
{
public:
    TQShape();

    // Called whenever a change needs a repaint (a widget hosting the shape updates itself).
    std::function<void()> OnRepaint;
    // Called when a drag changes the bounds.
    std::function<void(const QRect &)> OnBoundsChanged;

    TQShapeType Shape() const { return FShape; }
    void SetShape(TQShapeType Value);
    const TQShapePen &Pen() const { return FPen; }
    void SetPen(const TQShapePen &Value);
    const TQShapeBrush &Brush() const { return FBrush; }
    void SetBrush(const TQShapeBrush &Value);
    TQShapeGradientStyle GradientStyle() const { return FGradientStyle; }
    void SetGradientStyle(TQShapeGradientStyle Value);
    TColor GradientColor() const { return FGradientColor; }
    void SetGradientColor(TColor Value);
    const QString &UserVectorString() const { return FUserVectorString; }
    void SetUserVectorString(const QString &Value);
    TShapeMouseMode MouseMode() const { return FMouseMode; }
    void SetMouseMode(TShapeMouseMode Value) { FMouseMode = Value; }
    bool ActiveMouse() const { return FActiveMouse; }
    void SetActiveMouse(bool Value) { FActiveMouse = Value; }
    bool Selected() const { return FSelected; }
    void SetSelected(bool Value);
    bool UserFixedRatio() const { return FUserFixedRatio; }
    void SetUserFixedRatio(bool Value);

    // Position and size on the page (65 by 65 when new).
    QRect Bounds() const { return FBounds; }
    void SetBounds(const QRect &Value);
    int Width() const { return FBounds.width(); }
    int Height() const { return FBounds.height(); }

    // The polygon, points normally in 0..1 of the drawing box.
    const QList<QPointF> &Polygon() const { return FPolygon; }

    // Draws the shape with its own size (a width or height below 0) or the given one at (0, 0),
    // with the selection marker when selected: the object painting itself.
    void DrawShape(QPainter &Canvas, int Width = -1, int Height = -1);
    // Draws the shape with its own size under the mapping x' = Round(sx * x + ox), y' likewise; no
    // selection marker (this is output, not the editor's view).
    void DrawToCanvas(QPainter &Canvas, int ox, int oy, double sx, double sy);
    // Draws any type in a Width by Height area (previews); Shape stays as it was.
    void DrawShapeType(QPainter &Canvas, TQShapeType Type, int Width, int Height);
    // The drawing box for a paint of Width by Height under the current mapping (for callers and tests).
    TQShapeBox DrawingBox(int Width, int Height, double sx = 1.0, double sy = 1.0, int ox = 0,
                          int oy = 0) const;

    static void GetShapeNames(QStringList &List, bool AsNumbers, bool IncludeUser);
    static void GetGradientStyleNames(QStringList &List, bool IncludeNone);
    int GetShapeIndex() const { return FShape; }
    int GetGradientStyleIndex() const { return FGradientStyle; }
    void SetShapeIndex(int Index);
    void SetGradientStyleIndex(int Index);
    static bool IsLineShape(TQShapeType Type);

    // Parses "name=x1,y1,x2,y2,..." ("." as decimal separator whatever the locale): 1 to 50 points.
    // False (and nothing changed) when the text does not parse.
    struct TPolygonLoad
    {
        bool Repaint = false;
        bool MirrorX = false;
        bool MirrorY = false;
    };
    bool LoadPolygonString(const QString &Text, const TPolygonLoad &Load);

    // Dragging: positions are in the object's own coordinates.
    void MouseDown(Qt::MouseButton Button, QPoint Pos);
    void MouseMove(QPoint Pos);
    void MouseUp(Qt::MouseButton Button);
    bool Dragging() const { return FDragging; }

    // Text placement state of the two text modes (the shape draws no text).
    int TextAngle() const { return FTextAngle; }
    QPoint TextPosition() const { return FTextPosition; }
    bool TextCentred() const { return FTextCentred; }

private:
    void Changed();
    // Sets a property and repaints when its value changes.
    template <class T> void Assign(T &Field, const T &Value);
    void Draw(QPainter &Canvas, TQShapeType Type, int Width, int Height, bool Marker);
    // Loads the polygon of a type given by a polygon string; the user's polygon is there already.
    bool LoadTypePolygon(TQShapeType Type);
    void GradientFill(QPainter &Canvas, int Width, int Height) const;

    TQShapeType FShape = jstRectangle;
    TQShapePen FPen;
    TQShapeBrush FBrush;
    TQShapeGradientStyle FGradientStyle = jgdNone;
    TColor FGradientColor = clBlack;
    QString FUserVectorString;
    TShapeMouseMode FMouseMode = mmfixed;
    bool FActiveMouse = false;
    bool FSelected = false;
    bool FUserFixedRatio = false;
    QRect FBounds{0, 0, 65, 65};
    QList<QPointF> FPolygon;

    int FOx = 0;
    int FOy = 0;
    double FSx = 1.0;
    double FSy = 1.0;

    bool FDragging = false;
    QPoint FGrab;
    int FTextAngle = 0;
    QPoint FTextPosition;
    bool FTextCentred = true;
};

} // namespace vtl
