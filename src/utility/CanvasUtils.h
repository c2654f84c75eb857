// Text as title pages, menu buttons, captions and owner-drawn lists draw it: into a rectangle with
// alignment, word wrap or end ellipsis, rotated by any angle, over an optional background, with a
// stepped drop shadow or an outline, with or without smoothing; and measured the same way. Also the
// sixteen marker shapes that menu buttons show beside their text.
#pragma once

#include "platform/Graphics.h"
#include "utility/StoredCodes.h"

#include <QPainterPath>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

class QFont;
class QPainter;

namespace vtl {

enum class TTextAlignment : int
{
    Left = 0,
    Right = 1,
    Centre = 2
};

struct TCanvasTextOptions
{
    bool VCentre = false;
    bool Antialias = true;
    // Draw nothing; the result is the height the text needs (plus the shadow depth).
    bool MeasureOnly = false;
    int Angle = 0; // degrees clockwise
    TColor BackColour = clNone;
    int ShadowDepth = 0; // -1: by the font size
    TColor ShadowColour = clBlack;
    TTextShadowStyle ShadowStyle = TTextShadowStyle::None;
    TTextAlignment Alignment = TTextAlignment::Left;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    int FontSize = 10;
    TColor FontColour = clBlack;
    QString FontName = QStringLiteral("Arial");
    // Set the canvas font from the fields above; off keeps the canvas's font and pen colour.
    bool SetFont = true;
    bool EndEllipsis = false;
    bool WordWrap = true;
    // Lines break only at the text's line breaks, and Rect grows (as the alignment and vertical
    // centring place the text) until every line fits whole instead of being broken again or clipped.
    bool GrowToLines = false;
};

// Draws Text into Rect and returns the height used (the rectangle's height for rotated text).
int DrawCanvasTextEx(QPainter &Canvas, const QRect &Rect, const TCanvasTextOptions &Options,
                     const QString &Text);
// The lines DrawCanvasTextEx breaks unrotated Text into in Rect with Font as the canvas font and no end
// ellipsis, as far as they show in Rect.
[[nodiscard]] QStringList CanvasTextLines(const QFont &Font, const QRect &Rect,
                                          const TCanvasTextOptions &Options, const QString &Text);
// With the font from the options and no end ellipsis.
int DrawCanvasText(QPainter &Canvas, const QRect &Rect, TCanvasTextOptions Options, const QString &Text);
// With the canvas's current font, smoothing on and the end ellipsis on.
int DrawCanvasTextEllipsis(QPainter &Canvas, const QRect &Rect, TCanvasTextOptions Options,
                           const QString &Text);

// 1 up to size 20, 2 up to 60, 3 up to 100, 4 above.
int GetShadowDepthForSize(int FontSize);
// A clockwise angle as the counter-clockwise angle 0 to 359 the rotated font uses.
int NormalizeTextAngle(int Angle);
// Where rotated text of TextSize starts inside a rectangle of RectSize (offset from its top-left
// corner), for a normalized angle.
QPoint RotatedTextOrigin(QSize TextSize, QSize RectSize, int NormalizedAngle, TTextAlignment Alignment,
                         bool VCentre);

// The outline of marker shape Shape (low 7 bits) in Box; empty for shapes without one (16 and above).
QPainterPath CreateMarkerShapeRegion(int Shape, const QRect &Box);
// Fills the shape in Box moved by Offset with the canvas's brush. Raises Exception "Region Error" when
// the canvas cannot paint.
void FillMarkerShape(QPainter &Canvas, int Shape, const QRect &Box, QPoint Offset);

} // namespace vtl
