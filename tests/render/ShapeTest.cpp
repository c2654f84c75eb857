/*
 * Pins the behaviour of TQShape and of the tables describing its shape types: names and fill
 * rules, polygon texts, drawing, and the mouse modes. Most drawing tests set pen, brush and
 * gradient on one shape, render it onto a white sheet and then probe single pixels or the bounds
 * of what was inked. The expected numbers are worked out from the object size, so a change to the
 * insets, centring or rounding shows up here. Steps within a test often build on the state the
 * shape was left in, so their order matters.
 */
#include "render/Shape.h"

#include "LocaleSupport.h"
#include "TestSupport.h"

#include <QImage>
#include <QLocale>
#include <QPainter>

#include <gtest/gtest.h>

namespace vtl {
namespace {

// Opaque white. A pixel equal to it counts as untouched, so checks that look for ink need figures
// painted in other colours.
constexpr QRgb Paper = 0xFFFFFFFF;

QImage Sheet(int w, int h)
{
    return test::FilledImage(w, h, Paper);
}

QRect Inked(const QImage &image)
{
    return test::InkBounds(image, Paper);
}

// Draws the given type with the shape's current pen, brush and gradient. The type is passed for
// this drawing only; the shape's own type stays as it was.
QImage Draw(TQShape &shape, TQShapeType type, int w, int h)
{
    QImage image = Sheet(w, h);
    QPainter painter(&image);
    shape.DrawShapeType(painter, type, w, h);
    return image;
}

// Outline and fill get different colours, so one pixel tells which of the two was painted there,
// and neither can be taken for paper.
TQShape BlackOnRed()
{
    TQShape shape;
    shape.SetPen({clBlack, 1, Qt::SolidLine});
    shape.SetBrush({clRed, Qt::SolidPattern});
    return shape;
}

// Checks a sample of types field by field, then counts the square flags over the whole table, so a
// wrong flag on a type outside the sample still shows.
TEST(QShapeCatalogue, NamesRulesAndSquareBoxes)
{
    struct Row
    {
        TQShapeType Type;
        const char *Name;
        const char *Display;
        // Place in the display order, not the type's own number.
        int Position;
        bool Square;
        TShapeFillRule Rule;
    };
    const Row rows[] = {
        {jstCircle, "jstCircle", "Circle", 0, true, TShapeFillRule::Gradient},
        {jstHorzLine, "jstHorzLine", "Horizontal Line", 64, false, TShapeFillRule::Line},
        {jstStar5, "jstStar5", "5 Pointed Star", 19, true, TShapeFillRule::Gradient},
        {jstFatFrame, "jstFatFrame", "Fat Frame", 44, false, TShapeFillRule::Region},
        {jstBubbleLeftInLong, "jstBubbleLeftInLong", "Speech Bubble Left 3", 52, false,
         TShapeFillRule::Region},
        {jstArrowSE2, "jstArrowSE2", "Arrow Bottom Right 2", 39, true, TShapeFillRule::Gradient},
        {jstSquareWithHole, "jstSquareWithHole", "Circular Frame 2", 46, false, TShapeFillRule::Region},
        {jstHeart, "jstHeart", "Heart", 57, true, TShapeFillRule::Region},
        {jstShield, "jstShield", "Sheild", 59, false, TShapeFillRule::Gradient},
        {jstStar4, "jstStar4", "4 Pointed Star", 18, false, TShapeFillRule::Gradient},
        {jstDiagonalLineDown, "jstDiagonalLineDown", "Diagonal Line 2", 67, false, TShapeFillRule::Line},
        {jstMoon, "jstMoon", "Moon", 63, false, TShapeFillRule::Region},
        {jstBowlUp, "jstBowlUp", "Bowl Up", 17, false, TShapeFillRule::Gradient},
        {jstCubeDownLeft, "jstCubeDownLeft", "Cube Down Left", 73, false, TShapeFillRule::SolidPath},
        {jstUser, "jstUser", "User Defined", 74, false, TShapeFillRule::Gradient},
    };
    for (const Row &row : rows) {
        const TQShapeTypeInfo &info = QShapeTypeInfo(row.Type);
        EXPECT_STREQ(info.Name, row.Name);
        EXPECT_STREQ(info.DisplayName, row.Display);
        EXPECT_EQ(info.Position, row.Position) << row.Name;
        EXPECT_EQ(info.Square, row.Square) << row.Name;
        EXPECT_EQ(info.Rule, row.Rule) << row.Name;
    }
    int squares = 0;
    for (int t = 0; t < QShapeTypeCount; ++t)
        squares += QShapeTypeInfo(TQShapeType(t)).Square ? 1 : 0;
    EXPECT_EQ(squares, 14); // and the user polygon when its ratio is fixed
}

// The list holds type numbers in the order shown to the user. The name list follows the same
// order: entry 14 is type 65, so asking for numbers instead of names gives "65" there.
TEST(QShapeCatalogue, DisplayOrderAndNameLists)
{
    const QList<int> expected = {0,  1,  2,  3,  4,  5,  8,  9,  10, 11, 12, 13, 14, 15, 65, 66, 67, 68, 59,
                                 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 31, 32, 27, 28, 29, 30, 47, 48,
                                 49, 50, 33, 34, 35, 36, 37, 51, 52, 38, 53, 44, 40, 43, 39, 45, 41, 46, 42,
                                 54, 55, 56, 57, 58, 63, 64, 6,  7,  60, 61, 62, 69, 70, 71, 72, 73, 74};
    QList<int> order;
    for (TQShapeType t : QShapeDisplayOrder())
        order << t;
    EXPECT_EQ(order, expected);

    QStringList names;
    // The first flag asks for numbers instead of names, the second adds the user-defined type at
    // the end. Each call replaces the list's contents, as the sizes after repeated calls show.
    TQShape::GetShapeNames(names, false, false);
    ASSERT_EQ(names.size(), 74);
    EXPECT_EQ(names.front(), "Circle");
    EXPECT_EQ(names[6], "Triangle Up");
    EXPECT_FALSE(names.contains("User Defined"));
    TQShape::GetShapeNames(names, false, true);
    ASSERT_EQ(names.size(), 75);
    EXPECT_EQ(names.back(), "User Defined");
    TQShape::GetShapeNames(names, true, true);
    EXPECT_EQ(names[14], "65");
    EXPECT_EQ(names.back(), "74");

    TQShape::GetGradientStyleNames(names, false);
    ASSERT_EQ(names.size(), 15);
    EXPECT_EQ(names.front(), "Horizontal");
    // With the flag set, "None" comes first and moves the others up by one, so positions in this
    // list match the gradient style numbers.
    TQShape::GetGradientStyleNames(names, true);
    ASSERT_EQ(names.size(), 16);
    EXPECT_EQ(names[0], "None");
    EXPECT_EQ(names[5], "Circular");
    EXPECT_EQ(names[15], "Top Right Corner");
}

// Several directions share one stored polygon and differ only in mirroring: the south-east arrow
// is the north-west one flipped both ways, while in the second arrow family south-east is the
// unflipped one.
TEST(QShapeCatalogue, PredefinedPolygonsAndTheirMirroring)
{
    struct Row
    {
        TQShapeType Type;
        const char *Start;
        bool MirrorX;
        bool MirrorY;
    };
    const Row rows[] = {
        {jstArrowNE, "Arrow_NW=", true, false},
        {jstArrowSE, "Arrow_NW=", true, true},
        {jstArrowSE2, "ARROW_NW_2=", false, false},
        {jstArrowNW2, "ARROW_NW_2=", true, true},
        {jstLightningRight, "LIGHTNING_LEFT=", true, false},
        {jstCutDiamond, "Diamond=", false, false},
    };
    for (const Row &row : rows) {
        // Both flags start as the opposite of the expected value, so the call must write them even
        // when the answer is false.
        bool mx = !row.MirrorX;
        bool my = !row.MirrorY;
        EXPECT_TRUE(QShapePolygonString(row.Type, &mx, &my).startsWith(row.Start)) << row.Start;
        EXPECT_EQ(mx, row.MirrorX) << QShapeTypeInfo(row.Type).Name;
        EXPECT_EQ(my, row.MirrorY) << QShapeTypeInfo(row.Type).Name;
    }
    // A type that is not drawn from a stored polygon gives an empty string; the mirror pointers
    // may be left out.
    EXPECT_TRUE(QShapePolygonString(jstCircle).isEmpty());
}

// Valid shape indices run from 0 to 74 and gradient indices from 0 to 15. A value outside is
// ignored and the current setting kept, not clamped to the nearest end.
TEST(QShapeCatalogue, IndexSettersIgnoreOutOfRange)
{
    TQShape shape;
    shape.SetShapeIndex(75);
    shape.SetShapeIndex(-1);
    EXPECT_EQ(shape.Shape(), jstRectangle);
    shape.SetShapeIndex(74);
    EXPECT_EQ(shape.GetShapeIndex(), 74);
    shape.SetGradientStyleIndex(16);
    EXPECT_EQ(shape.GradientStyle(), jgdNone);
    shape.SetGradientStyleIndex(15);
    EXPECT_EQ(shape.GetGradientStyleIndex(), 15);
    EXPECT_TRUE(TQShape::IsLineShape(jstDiagonalLineUp));
    EXPECT_FALSE(TQShape::IsLineShape(jstRectangle));
}

// A text needs a name, an equals sign and an even, non-zero count of numbers. A refused text must
// leave both the stored string and the four-point polygon as they were, so a failed load never
// leaves half a figure.
TEST(QShapePolygon, RefusesTextsThatDoNotParse)
{
    TQShape shape;
    const QString initial = shape.UserVectorString();
    EXPECT_EQ(initial, "usrRectangle=0,0,1,0,1,1,0,1");
    const QString refused[] = {"0,0,1,0,1,1", "odd=0,0,1", "word=0,0,x,1", "empty=", "gap=0,,1,1"};
    for (const QString &text : refused) {
        EXPECT_FALSE(shape.LoadPolygonString(text, {.Repaint = true})) << text.toStdString();
        EXPECT_EQ(shape.UserVectorString(), initial);
        EXPECT_EQ(shape.Polygon().size(), 4);
    }
    // Builds n coordinates alternating 0 and 1. 100 numbers make 50 points and are accepted; 102
    // make 51 and are refused.
    const auto numbers = [](int n) {
        QStringList list;
        for (int k = 0; k < n; ++k)
            list << QString::number(k % 2);
        return "many=" + list.join(',');
    };
    EXPECT_FALSE(shape.LoadPolygonString(numbers(102), {.Repaint = true}));
    EXPECT_TRUE(shape.LoadPolygonString(numbers(100), {.Repaint = true}));
    EXPECT_EQ(shape.Polygon().size(), 50);
}

// The comma separates the coordinates, so a locale with a decimal comma must not affect parsing:
// "0.5,0" has to stay two numbers.
TEST(QShapePolygon, PointIsTheDecimalSeparatorWhateverTheLocale)
{
    TQShape shape;
    int repaints = 0;
    shape.OnRepaint = [&] { ++repaints; };
    {
        const test::LocaleScope german(test::TestLocale::CommaDecimal);
        shape.SetUserVectorString("tri=0.5,0,1,0.75,0,0.25");
    }
    ASSERT_EQ(shape.Polygon().size(), 3);
    EXPECT_DOUBLE_EQ(shape.Polygon()[0].x(), 0.5);
    EXPECT_DOUBLE_EQ(shape.Polygon()[1].y(), 0.75);
    EXPECT_EQ(shape.UserVectorString(), "tri=0.5,0,1,0.75,0,0.25");
    EXPECT_EQ(repaints, 1);

    // Mirroring replaces a coordinate by 1 minus itself: 0.25 becomes 0.75 and 0.1 becomes 0.9.
    // The Repaint option is off here, so the counter stays at 1.
    ASSERT_TRUE(shape.LoadPolygonString("m=0.25,0.1", {.MirrorX = true, .MirrorY = true}));
    EXPECT_DOUBLE_EQ(shape.Polygon()[0].x(), 0.75);
    EXPECT_DOUBLE_EQ(shape.Polygon()[0].y(), 0.9);
    EXPECT_EQ(repaints, 1);
}

// A pen is centred on its line, so the box shrinks by half the pen on each side. For width 5 the
// left line is at 5 / 2 = 2 and inks columns 0 to 4; the right one is at 2 + 96 - 1 = 97 and inks
// 95 to 99, the last column of 100.
TEST(QShapeDrawing, PenWidthInsetsTheDrawingBox)
{
    TQShape shape;
    shape.SetPen({clBlack, 0, Qt::SolidLine});
    TQShapeBox box = shape.DrawingBox(100, 60);
    EXPECT_EQ(box.L, 0);
    EXPECT_EQ(box.W, 100);
    EXPECT_EQ(box.H, 60);
    shape.SetPen({clBlack, 5, Qt::SolidLine});
    box = shape.DrawingBox(100, 60);
    EXPECT_EQ(box.L, 2);
    EXPECT_EQ(box.T, 2);
    EXPECT_EQ(box.W, 96);
    EXPECT_EQ(box.H, 56);
    EXPECT_EQ(box.R, 97);
    EXPECT_EQ(box.B, 57);

    // The painted rectangle of a 5 pixel pen still fills the object exactly.
    shape.SetBrush({clRed, Qt::SolidPattern});
    shape.SetBounds(QRect(0, 0, 40, 30));
    QImage image = Sheet(50, 40);
    {
        QPainter painter(&image);
        shape.DrawShape(painter);
    }
    EXPECT_EQ(Inked(image), QRect(0, 0, 40, 30));
    EXPECT_EQ(image.pixel(20, 15), qRgb(255, 0, 0));
    // Column 2 is the middle of the left pen stroke, which covers columns 0 to 4.
    EXPECT_EQ(image.pixel(2, 15), qRgb(0, 0, 0));
}

// Square types take the shorter side and are centred along the longer one: the circle in 30 x 90
// has diameter 30 and starts at y = (90 - 30) / 2 = 30. The others stretch to the full object.
TEST(QShapeDrawing, OutlinesAtSeveralSizes)
{
    TQShape shape = BlackOnRed();
    struct Row
    {
        TQShapeType Type;
        int W;
        int H;
        QRect Box;
    };
    const Row rows[] = {
        {jstCircle, 100, 60, QRect(20, 0, 60, 60)},   {jstCircle, 30, 90, QRect(0, 30, 30, 30)},
        {jstEllipse, 100, 60, QRect(0, 0, 100, 60)},  {jstRectangle, 37, 23, QRect(0, 0, 37, 23)},
        {jstSquare, 80, 50, QRect(15, 0, 50, 50)},    {jstHeart, 60, 40, QRect(10, 0, 40, 41)},
        {jstTriangleUp, 64, 32, QRect(0, 0, 64, 32)}, {jstStar5, 120, 100, QRect(10, 0, 100, 95)},
        {jstHorzLine, 50, 20, QRect(0, 9, 50, 1)},    {jstVertLine, 20, 50, QRect(9, 0, 1, 50)},
        {jstFrame, 80, 40, QRect(0, 0, 80, 40)},
    };
    for (const Row &row : rows) {
        const QImage image = Draw(shape, row.Type, row.W, row.H);
        const QRect inked = Inked(image);
        // Polygons of fractional points may end one pixel short of the box.
        EXPECT_NEAR(inked.left(), row.Box.left(), 1) << QShapeTypeInfo(row.Type).Name << " " << row.W;
        EXPECT_NEAR(inked.top(), row.Box.top(), 1) << QShapeTypeInfo(row.Type).Name << " " << row.W;
        EXPECT_NEAR(inked.right(), row.Box.right(), 1) << QShapeTypeInfo(row.Type).Name << " " << row.W;
        EXPECT_NEAR(inked.bottom(), row.Box.bottom(), 1) << QShapeTypeInfo(row.Type).Name << " " << row.W;
    }
    // The circle is exact: diameter 60 centred in 100.
    EXPECT_EQ(Inked(Draw(shape, jstCircle, 100, 60)), QRect(20, 0, 60, 60));
}

// Draws each type in one wide and one tall area with a margin of 10 pixels around it, so that ink
// straying outside lands on the sheet instead of being clipped away unseen.
TEST(QShapeDrawing, EveryTypeDrawsInsideItsArea)
{
    TQShape shape = BlackOnRed();
    for (int t = 0; t < QShapeTypeCount; ++t) {
        for (const QSize size : {QSize(90, 70), QSize(33, 51)}) {
            QImage image = Sheet(size.width() + 20, size.height() + 20);
            {
                QPainter painter(&image);
                painter.translate(10, 10);
                shape.DrawShapeType(painter, TQShapeType(t), size.width(), size.height());
            }
            const QRect inked = Inked(image);
            EXPECT_FALSE(inked.isEmpty()) << QShapeTypeInfo(TQShapeType(t)).Name;
            // One pixel of overhang is allowed on each side for rounding.
            EXPECT_TRUE(QRect(QPoint(10, 10), size).adjusted(-1, -1, 1, 1).contains(inked))
                << QShapeTypeInfo(TQShapeType(t)).Name << " " << size.width();
        }
    }
    // Drawing the other types through DrawShapeType has not changed the shape's own type.
    EXPECT_EQ(shape.Shape(), jstRectangle);
}

TEST(QShapeDrawing, TinyAndEmptySizesDrawSafely)
{
    TQShape shape = BlackOnRed();
    shape.SetGradientColor(clBlue);
    // Takes the shape by reference, so the gradient set in the later loop applies here too.
    // Nothing drawn at all is accepted; ink must otherwise stay within about two pixels of the
    // area, the largest of which covers x 2 to 3 and y 2 to 8.
    const auto drawTiny = [&](TQShapeType type) {
        for (const QSize size : {QSize(0, 0), QSize(1, 1), QSize(2, 7)}) {
            QImage image = Sheet(12, 12);
            QPainter painter(&image);
            painter.translate(2, 2);
            shape.DrawShapeType(painter, type, size.width(), size.height());
            // The painter has to end before the image is examined.
            painter.end();
            const QRect inked = Inked(image);
            EXPECT_TRUE(inked.isEmpty() || QRect(0, 0, 6, 11).contains(inked))
                << QShapeTypeInfo(type).Name << " gradient " << shape.GradientStyle();
        }
    };
    for (int t = 0; t < QShapeTypeCount; ++t)
        drawTiny(TQShapeType(t));
    // Every gradient under each fill rule.
    for (int g = 1; g < QShapeGradientStyleCount; ++g) {
        shape.SetGradientStyle(TQShapeGradientStyle(g));
        for (const TQShapeType type :
             {jstCircle, jstStar5, jstMoon, jstBubbleLeftInLong, jstPyramid, jstHorzLine})
            drawTiny(type);
    }
}

TEST(QShapeDrawing, CornerArrowsPointWhereTheirNamesSay)
{
    TQShape shape = BlackOnRed();
    // Heads lie in a corner; the opposite corner is empty.
    struct Row
    {
        TQShapeType Type;
        QPoint Head;
        // For the four plain arrows this is the other corner on the same top or bottom edge, which
        // catches a left-right mix-up; for the second family it is the diagonally opposite corner.
        QPoint Empty;
    };
    const Row rows[] = {
        {jstArrowNW, {2, 2}, {97, 2}},    {jstArrowNE, {97, 2}, {2, 2}},    {jstArrowSW, {2, 97}, {97, 97}},
        {jstArrowSE, {97, 97}, {2, 97}},  {jstArrowNW2, {2, 12}, {97, 97}}, {jstArrowSE2, {97, 97}, {2, 2}},
        {jstArrowNE2, {97, 12}, {2, 97}}, {jstArrowSW2, {2, 97}, {97, 2}},
    };
    for (const Row &row : rows) {
        const QImage image = Draw(shape, row.Type, 100, 100);
        EXPECT_NE(image.pixel(row.Head), Paper) << QShapeTypeInfo(row.Type).Name;
        EXPECT_EQ(image.pixel(row.Empty), Paper) << QShapeTypeInfo(row.Type).Name;
    }
}

TEST(QShapeDrawing, SpeechBubbleTailsAndTheHoleOfCircularFrame2)
{
    TQShape shape = BlackOnRed();
    // Tip at the bottom row: left of the tail base for "Left 1", right of it for "Left 3".
    const auto tipX = [&](TQShapeType type) {
        const QImage image = Draw(shape, type, 200, 100);
        const QRect inked = Inked(image);
        for (int x = 0; x < 200; ++x)
            if (image.pixel(x, inked.bottom()) != Paper)
                return inked.bottom() >= 97 ? x : -1;
        return -1;
    };
    EXPECT_NEAR(tipX(jstBubbleLeftOutLong), 16, 2);
    EXPECT_NEAR(tipX(jstBubbleLeftInLong), 90, 2);
    // The mirror image of the left tail: 200 - 16 = 184.
    EXPECT_NEAR(tipX(jstBubbleRightOutLong), 184, 2);

    // A solid brush without gradient fills a bubble through its region with the brush colour.
    const QImage bubble = Draw(shape, jstBubbleLeftOutLong, 200, 100);
    EXPECT_EQ(bubble.pixel(100, 20), qRgb(255, 0, 0));

    const QImage frame = Draw(shape, jstSquareWithHole, 100, 100);
    EXPECT_EQ(frame.pixel(5, 5), qRgb(255, 0, 0));
    EXPECT_EQ(frame.pixel(50, 50), Paper);
}

// The name plate's polygon runs round its frame twice: the brush fills it under the canvas's alternate
// rule, so its centre stays open, while a gradient fills the figure's region, which takes the winding
// rule and so the centre too.
TEST(QShapeDrawing, TheNamePlateKeepsItsCentreOpenUnlessAGradientFillsIt)
{
    TQShape shape = BlackOnRed();
    QImage image = Draw(shape, jstNamePlate, 100, 100);
    EXPECT_EQ(image.pixel(2, 50), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(50, 50), Paper);

    // The gradient colour equals the brush colour, so the gradient is red throughout and the
    // centre can be compared exactly.
    shape.SetGradientColor(clRed);
    shape.SetGradientStyle(jgdHorz);
    image = Draw(shape, jstNamePlate, 100, 100);
    EXPECT_EQ(image.pixel(50, 50), qRgb(255, 0, 0));
}

// The fill runs from the brush colour to the gradient colour. Over 256 columns from black to white
// each column's grey equals its x, so column 128 is 128.
TEST(QShapeDrawing, GradientsFillInsideTheFigure)
{
    TQShape shape = BlackOnRed();
    shape.SetBrush({clBlack, Qt::SolidPattern});
    shape.SetGradientColor(clWhite);
    // With no pen, no outline covers the first and last columns, whose colours are checked.
    shape.SetPen({clBlack, 0, Qt::NoPen});
    shape.SetGradientStyle(jgdHorz);
    QImage image = Draw(shape, jstRectangle, 256, 40);
    EXPECT_EQ(image.pixel(0, 20), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(128, 20), qRgb(128, 128, 128));
    EXPECT_EQ(image.pixel(255, 20), qRgb(255, 255, 255));

    // "Circular" starts with the gradient colour at the edge.
    shape.SetGradientStyle(jgdRect);
    image = Draw(shape, jstRectangle, 100, 100);
    EXPECT_GT(qRed(image.pixel(1, 50)), 240);
    EXPECT_LT(qRed(image.pixel(50, 50)), 10);

    // Inside a circle only: the corners stay paper.
    shape.SetGradientStyle(jgdVert);
    // At row 5 of 100 the grey is about 5 * 255 / 100, or 13, and at row 94 about 240; the limits
    // leave room for rounding.
    image = Draw(shape, jstCircle, 100, 100);
    EXPECT_EQ(image.pixel(2, 2), Paper);
    EXPECT_LT(qRed(image.pixel(50, 5)), 20);
    EXPECT_GT(qRed(image.pixel(50, 94)), 230);

    // A clear brush draws only the outline, whatever the gradient.
    shape.SetPen({clBlack, 1, Qt::SolidLine});
    shape.SetBrush({clRed, Qt::NoBrush});
    shape.SetGradientStyle(jgdHorz);
    image = Draw(shape, jstCircle, 60, 60);
    EXPECT_EQ(image.pixel(30, 30), Paper);
    EXPECT_EQ(image.pixel(30, 0), qRgb(0, 0, 0));

    // Every style paints something inside a rectangle.
    shape.SetBrush({clBlue, Qt::SolidPattern});
    shape.SetGradientColor(clYellow);
    for (int g = 0; g < QShapeGradientStyleCount; ++g) {
        shape.SetGradientStyle(TQShapeGradientStyle(g));
        image = Draw(shape, jstRectangle, 64, 48);
        EXPECT_NE(image.pixel(32, 24), Paper) << g;
        EXPECT_NE(image.pixel(5, 40), Paper) << g;
    }
}

// At scale 2 the 100 x 60 object covers 200 x 120, so the circle has diameter 120 and starts (200
// - 120) / 2 = 40 right of the offset 10.
TEST(QShapeDrawing, DrawToCanvasScalesAndLeavesNoSelectionMarker)
{
    TQShape shape = BlackOnRed();
    shape.SetShape(jstCircle);
    shape.SetBounds(QRect(0, 0, 100, 60));
    shape.SetSelected(true);
    QImage image = Sheet(300, 200);
    {
        QPainter painter(&image);
        shape.DrawToCanvas(painter, 10, 20, 2.0, 2.0);
    }
    const QRect inked = Inked(image);
    EXPECT_NEAR(inked.left(), 10 + 40, 1);
    EXPECT_NEAR(inked.top(), 20, 1);
    EXPECT_NEAR(inked.width(), 120, 2);
    EXPECT_NEAR(inked.height(), 120, 2);
    EXPECT_EQ(image.pixel(10 + 100, 20 + 60), qRgb(255, 0, 0)); // centre: brush, no marker

    // The same selected shape drawn with DrawShape does get the marker. Its frame passes 4 pixels
    // left of and above the centre (50, 30), where the circle alone would be red.
    image = Sheet(100, 60);
    {
        QPainter painter(&image);
        shape.DrawShape(painter);
    }
    EXPECT_EQ(image.pixel(50, 30), qRgb(255, 0, 0)); // marker fill
    EXPECT_EQ(image.pixel(46, 26), qRgb(0, 0, 0));   // marker frame
}

// Drawing a predefined polygon stores its text in the shape, so UserVectorString changes as a side
// effect of DrawShape.
TEST(QShapeDrawing, PredefinedPolygonLeavesItsString)
{
    TQShape shape = BlackOnRed();
    shape.SetShape(jstStar5);
    QImage image = Sheet(65, 65);
    {
        QPainter painter(&image);
        shape.DrawShape(painter);
    }
    EXPECT_EQ(shape.UserVectorString(), QShapePolygonString(jstStar5));
    EXPECT_TRUE(shape.UserVectorString().startsWith("STAR_5=0.50,0,0.62"));
}

// Mouse positions are relative to the object's top left corner. Moving adds the distance from the
// grab point: (10, 10) to (15, 4) is 5 right and 6 up, so (100, 50) becomes (105, 44). After the
// button is released further moves do nothing.
TEST(QShapeMouse, MoveSizeAndTextModes)
{
    TQShape shape;
    shape.SetBounds(QRect(100, 50, 40, 30));
    shape.SetActiveMouse(true);

    shape.SetMouseMode(mmMoveObject);
    shape.MouseDown(Qt::LeftButton, QPoint(10, 10));
    shape.MouseMove(QPoint(15, 4));
    EXPECT_EQ(shape.Bounds(), QRect(105, 44, 40, 30));
    shape.MouseUp(Qt::LeftButton);
    shape.MouseMove(QPoint(30, 30));
    EXPECT_EQ(shape.Bounds(), QRect(105, 44, 40, 30));

    shape.SetMouseMode(mmSizeObject);
    shape.MouseDown(Qt::LeftButton, QPoint(38, 28)); // grab (2, 2) from the corner
    // The grab offset of 2 is kept while sizing: 48 + 2 = 50 wide and 18 + 2 = 20 high.
    shape.MouseMove(QPoint(48, 18));
    EXPECT_EQ(shape.Bounds(), QRect(105, 44, 50, 20));
    // Dragged past zero: one pixel, never zero or negative.
    shape.MouseMove(QPoint(-20, -40));
    EXPECT_EQ(shape.Bounds(), QRect(105, 44, 1, 1));
    shape.MouseUp(Qt::LeftButton);

    shape.SetMouseMode(mmRotateText);
    // Puts the centre at (20, 20), from which the text angle is measured.
    shape.SetBounds(QRect(0, 0, 40, 40));
    shape.MouseDown(Qt::LeftButton, QPoint(0, 0));
    // 10 right of and 10 above the centre gives 45 degrees; turning the text by hand also switches
    // off its centring.
    shape.MouseMove(QPoint(30, 10)); // dx 10 over dy 10
    EXPECT_EQ(shape.TextAngle(), 45);
    EXPECT_FALSE(shape.TextCentred());
    shape.MouseMove(QPoint(20, 20)); // dx 0 counts as 1, dy 0
    EXPECT_EQ(shape.TextAngle(), 90);
    shape.MouseUp(Qt::LeftButton);

    // Without ActiveMouse nothing moves.
    shape.SetActiveMouse(false);
    shape.SetMouseMode(mmMoveObject);
    shape.MouseDown(Qt::LeftButton, QPoint(0, 0));
    shape.MouseMove(QPoint(10, 10));
    EXPECT_EQ(shape.Bounds(), QRect(0, 0, 40, 40));
}

// The first three calls set the values a new shape already has and must not repaint. Each of the
// next three changes something and repaints once, so changed defaults would break this count.
TEST(QShapeMouse, RepaintsOnlyOnChange)
{
    TQShape shape;
    int repaints = 0;
    shape.OnRepaint = [&] { ++repaints; };
    shape.SetShape(jstRectangle);
    shape.SetGradientStyle(jgdNone);
    shape.SetSelected(false);
    EXPECT_EQ(repaints, 0);
    shape.SetShape(jstHeart);
    shape.SetPen({clRed, 3, Qt::SolidLine});
    shape.SetGradientColor(clBlue);
    EXPECT_EQ(repaints, 3);
}

} // namespace
} // namespace vtl
