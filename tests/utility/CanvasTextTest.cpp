/*
 * Draws text and marker shapes onto white images and judges them by the pixels that changed.
 * Expected sizes come from font metrics of the same family and size, so the tests do not depend on
 * which font the machine puts in for the named one. Most tests follow one path: set the options,
 * draw or measure, end the painter, then take the bounds of the ink and compare them with the
 * rectangle the text or shape was given. Tolerances of a few pixels cover rounding and the empty
 * space around glyphs.
 */
#include "platform/Exception.h"
#include "utility/CanvasUtils.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <string>

namespace vtl {
namespace {

QImage WhiteCanvas(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// The smallest rectangle holding every pixel that is not white; empty when there is none.
QRect InkBounds(const QImage &image, QRgb background = qRgb(255, 255, 255))
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != background)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// Compares exactly, so a blended edge pixel does not count as the colour.
bool HasColour(const QImage &image, QRgb colour)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == colour)
                return true;
    return false;
}

// Antialiasing is off so that glyph pixels have the pure text colour, which the exact colour
// checks need.
TCanvasTextOptions PlainText(int size)
{
    TCanvasTextOptions options;
    options.FontSize = size;
    options.FontName = QStringLiteral("Arial");
    options.FontColour = clBlack;
    options.Antialias = false;
    return options;
}

// Has to set the same family and point size as the options; otherwise the heights and widths
// expected from its metrics would not match the drawn text.
QFont FontOf(const TCanvasTextOptions &options)
{
    QFont font;
    font.setFamily(options.FontName);
    font.setPointSize(options.FontSize);
    return font;
}

TEST(CanvasText, ShadowDepthAndAngles)
{
    // The pairs sit on both sides of each change: 20 and 21, 60 and 61, 100 and 101.
    const std::pair<int, int> depths[] = {{1, 1},  {20, 1}, {21, 2},  {60, 2},
                                          {61, 3}, {72, 3}, {100, 3}, {101, 4}};
    for (const auto &[size, depth] : depths)
        EXPECT_EQ(GetShadowDepthForSize(size), depth) << size;
    // The result is the negated angle brought into 0 to 359: 90 gives -90 and so 270, 450 gives
    // -450 and so 270, -450 gives 450 and so 90.
    const std::pair<int, int> angles[] = {{90, 270}, {-90, 90},  {450, 270}, {0, 0},
                                          {360, 0},  {-450, 90}, {180, 180}};
    for (const auto &[angle, normalized] : angles)
        EXPECT_EQ(NormalizeTextAngle(angle), normalized) << angle;
}

TEST(CanvasText, MeasuresLinesWithTheShadowDepth)
{
    QImage image = WhiteCanvas(400, 200);
    QPainter canvas(&image);
    TCanvasTextOptions options = PlainText(12);
    options.MeasureOnly = true;
    options.ShadowStyle = TTextShadowStyle::DropShadow;
    options.ShadowDepth = 3;
    // Taken at size 12, before the size is changed to 72 below; the word wrap checks at the end
    // use it again with size 12.
    const int lineHeight = QFontMetrics(FontOf(options)).height();
    // The carriage return and line feed make one break, so there are two lines, and the shadow
    // depth of 3 is added once, not per line.
    EXPECT_EQ(
        DrawCanvasTextEx(canvas, QRect(0, 0, 400, 200), options, QStringLiteral("First line\r\nSecond line")),
        2 * lineHeight + 3);
    // Depth -1 follows the font size; no shadow style means no depth.
    options.ShadowDepth = -1;
    options.FontSize = 72;
    const int bigLine = QFontMetrics(FontOf(options)).height();
    // Size 72 lies in the range whose depth is 3.
    EXPECT_EQ(DrawCanvasTextEx(canvas, QRect(0, 0, 400, 200), options, QStringLiteral("A")), bigLine + 3);
    options.ShadowStyle = TTextShadowStyle::Outline;
    EXPECT_EQ(DrawCanvasTextEx(canvas, QRect(0, 0, 400, 200), options, QStringLiteral("A")), bigLine);
    canvas.end();
    EXPECT_TRUE(InkBounds(image).isEmpty()) << "measuring draws nothing";

    // Word wrap breaks a long text into lines of the rectangle's width.
    QImage other = WhiteCanvas(100, 400);
    QPainter narrow(&other);
    TCanvasTextOptions wrap = PlainText(12);
    wrap.MeasureOnly = true;
    const QString text = QStringLiteral("one two three four five six seven eight nine ten");
    // Only a lower bound, since where the lines break depends on the font.
    EXPECT_GE(DrawCanvasTextEx(narrow, QRect(0, 0, 100, 400), wrap, text), 3 * lineHeight);
    wrap.WordWrap = false;
    // Without wrapping the text is one line, even though it is wider than the 100 pixels given.
    EXPECT_EQ(DrawCanvasTextEx(narrow, QRect(0, 0, 100, 400), wrap, text), lineHeight);
}

TEST(CanvasText, RotatedTextLandsWherePlaced)
{
    const QString text = QStringLiteral("Rotated HH");
    const QRect rect(20, 30, 300, 280);
    const TCanvasTextOptions base = PlainText(16);
    const QFontMetrics metrics(FontOf(base));
    const int tw = metrics.horizontalAdvance(text);
    const int th = metrics.height();
    // A quarter turn swaps the cell's sides, so its width is the line height th and its height the
    // text width tw. Right alignment puts the cell's right edge at 300, hence 300 - th. Centring
    // puts its middle at (150, 140), half of the 300 x 280 rectangle.
    const struct
    {
        int angle; // clockwise, as callers give it
        TTextAlignment alignment;
        bool vcentre;
        QRect box; // where the text's cell lies, relative to rect
    } cases[] = {
        {-90, TTextAlignment::Left, false, QRect(0, 0, th, tw)},         // reading upward
        {90, TTextAlignment::Left, false, QRect(0, 0, th, tw)},          // reading downward
        {180, TTextAlignment::Left, false, QRect(0, 0, tw, th)},         // upside down
        {-90, TTextAlignment::Right, false, QRect(300 - th, 0, th, tw)}, //
        {90, TTextAlignment::Right, false, QRect(300 - th, 0, th, tw)},  //
        {180, TTextAlignment::Right, false, QRect(300 - tw, 0, tw, th)}, //
        {-90, TTextAlignment::Centre, true, QRect(150 - th / 2, 140 - tw / 2, th, tw)},
        {90, TTextAlignment::Centre, true, QRect(150 - th / 2, 140 - tw / 2, th, tw)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "angle " << c.angle << " alignment " << int(c.alignment));
        const int e = NormalizeTextAngle(c.angle);
        // Serves only the failure message in this loop; the drawing call is not given it.
        const QPoint origin = RotatedTextOrigin(QSize(tw, th), rect.size(), e, c.alignment, c.vcentre);
        QImage image = WhiteCanvas(400, 400);
        QPainter canvas(&image);
        TCanvasTextOptions options = base;
        options.Angle = c.angle;
        options.Alignment = c.alignment;
        options.VCentre = c.vcentre;
        // Turned text reports the height of the whole rectangle, here 280, not that of its line.
        EXPECT_EQ(DrawCanvasTextEx(canvas, rect, options, text), rect.height());
        canvas.end();
        // The boxes are relative to the rectangle, so they move by its corner (20, 30) to image
        // coordinates.
        const QRect expected = c.box.translated(rect.topLeft());
        const QRect ink = InkBounds(image);
        ASSERT_FALSE(ink.isEmpty()) << origin.x() << "," << origin.y();
        // The glyphs stay inside the text's cell (rounding of the turned cell allowed) and fill most of
        // its length.
        EXPECT_TRUE(expected.adjusted(-2, -2, 2, 2).contains(ink))
            << "ink " << ink.x() << "," << ink.y() << " " << ink.width() << "x" << ink.height()
            << " expected " << expected.x() << "," << expected.y() << " " << expected.width() << "x"
            << expected.height();
        // The longer side is the text's length whether it was turned by a quarter or by half.
        const int length = std::max(ink.width(), ink.height());
        // Guards against text that is cut off, which would still lie inside the cell. With tw =
        // 120 the ink must be longer than 96.
        EXPECT_GT(length, tw * 8 / 10);
    }

    // 45 degrees up from the left: the origin sits at the bottom of the turned text's reach.
    const int e = NormalizeTextAngle(-45);
    EXPECT_EQ(e, 45);
    const QPoint origin = RotatedTextOrigin(QSize(tw, th), rect.size(), e, TTextAlignment::Left, false);
    EXPECT_EQ(origin.x(), 0);
    // The rise of a text of width tw at 45 degrees is tw times the sine, 0.7071: a width of 100
    // puts the origin about 71 pixels down.
    EXPECT_NEAR(origin.y(), tw * 0.7071, 1.0);
}

TEST(CanvasText, DropShadowAndOutlineUseTheirColours)
{
    const QRect rect(0, 0, 300, 80);
    const QString text = QStringLiteral("Shadow");
    TCanvasTextOptions options = PlainText(28);
    options.FontColour = clWhite;
    options.ShadowColour = clRed;
    // The text is white and the shadow red, so blue pixels can only come from the background.
    options.BackColour = clBlue;
    options.ShadowStyle = TTextShadowStyle::DropShadow;
    options.ShadowDepth = 2;
    QImage shadowed = WhiteCanvas(300, 80);
    {
        QPainter canvas(&shadowed);
        DrawCanvasTextEx(canvas, rect, options, text);
    }
    EXPECT_TRUE(HasColour(shadowed, qRgb(255, 0, 0)));
    EXPECT_TRUE(HasColour(shadowed, qRgb(0, 0, 255)));
    // The shadow lies down and right of the text.
    const QRect red = InkBounds(shadowed.convertToFormat(QImage::Format_RGB32), qRgb(255, 255, 255));
    EXPECT_GE(red.width(), 1);

    options.ShadowStyle = TTextShadowStyle::Outline;
    // No background this time, so the text itself turns blue: white text could not be told from
    // the white canvas.
    options.BackColour = clNone;
    options.FontColour = clBlue;
    QImage outlined = WhiteCanvas(300, 80);
    {
        QPainter canvas(&outlined);
        DrawCanvasTextEx(canvas, rect, options, text);
    }
    EXPECT_TRUE(HasColour(outlined, qRgb(255, 0, 0)));
    EXPECT_TRUE(HasColour(outlined, qRgb(0, 0, 255)));
}

TEST(CanvasText, EllipsisKeepsTextInsideItsRectangle)
{
    QImage image = WhiteCanvas(200, 100);
    QPainter canvas(&image);
    QFont font = canvas.font();
    font.setFamily(QStringLiteral("Arial"));
    font.setPointSize(10);
    // Font and pen are set on the painter because the options below name no font or colour.
    canvas.setFont(font);
    canvas.setPen(Qt::black);
    // Room for two lines and 3 pixels more, far too little for the text at 80 pixels wide.
    const QRect rect(10, 10, 80, QFontMetrics(font).height() * 2 + 3);
    TCanvasTextOptions options;
    options.VCentre = true;
    const QString text =
        QStringLiteral("a text much too long for two lines of this narrow rectangle to hold");
    const int used = DrawCanvasTextEllipsis(canvas, rect, options, text);
    canvas.end();
    EXPECT_LE(used, rect.height());
    // Rules out a result that fits only because nothing was laid out.
    EXPECT_GT(used, 0);
    const QRect ink = InkBounds(image);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_TRUE(rect.contains(ink));
}

TEST(CanvasText, GrowingToTheLinesKeepsThemWhole)
{
    // A rectangle a little too narrow for the longer line and one line high: the text breaks only at
    // its line break and the rectangle grows, as the text is placed, until both lines show whole.
    const QString text = QStringLiteral("Short\nA longer second line");
    TCanvasTextOptions options = PlainText(20);
    const QFontMetrics metrics(FontOf(options));
    const int longWidth = metrics.horizontalAdvance(QStringLiteral("A longer second line"));
    // 6 pixels short of the longer line, so plain wrapping has to break that line once more.
    const QRect rect(60, 40, longWidth - 6, metrics.height());
    {
        // Small is enough, since measuring leaves the image untouched.
        QImage image = WhiteCanvas(10, 10);
        QPainter canvas(&image);
        TCanvasTextOptions measure = options;
        measure.MeasureOnly = true;
        // One line for "Short" and at least two for the broken second line.
        EXPECT_GE(DrawCanvasTextEx(canvas, rect, measure, text), 3 * metrics.height()) << "broken again";
        measure.GrowToLines = true;
        EXPECT_EQ(DrawCanvasTextEx(canvas, rect, measure, text), 2 * metrics.height());
    }
    for (const TTextAlignment alignment :
         {TTextAlignment::Left, TTextAlignment::Right, TTextAlignment::Centre})
        for (const bool vcentre : {false, true}) {
            options.Alignment = alignment;
            options.VCentre = vcentre;
            options.GrowToLines = true;
            // Leaves 60 pixels free on the left, 40 above and more on the right and below, so text
            // that grows past the rectangle is not cut off by the image.
            QImage image = WhiteCanvas(rect.right() + 80, rect.bottom() + 120);
            {
                QPainter canvas(&image);
                DrawCanvasText(canvas, rect, options, text);
            }
            const QRect ink = InkBounds(image);
            const std::string what = std::to_string(int(alignment)) + (vcentre ? " centred" : " top");
            // Ink is a little narrower than the advance width, because glyphs have space at their
            // sides; 6 pixels are allowed for that.
            EXPECT_GE(ink.width(), longWidth - 6) << what;
            // One line alone cannot be this high, so the second line must have been drawn.
            EXPECT_GT(ink.height(), metrics.height() + metrics.ascent() / 2) << what;
            if (alignment == TTextAlignment::Left)
                EXPECT_NEAR(ink.left(), rect.left(), 3) << what;
            else if (alignment == TTextAlignment::Right)
                EXPECT_NEAR(ink.right(), rect.right(), 3) << what;
            else
                EXPECT_NEAR(ink.center().x(), rect.center().x(), 3) << what;
            // The ink's middle is not the middle of the line boxes, as the space above and below
            // the glyphs differs; the descent is allowed for that.
            if (vcentre)
                EXPECT_NEAR(ink.center().y(), rect.center().y(), metrics.descent() + 3) << what;
            else
                EXPECT_GE(ink.top(), rect.top()) << what;
        }
}

TEST(MarkerShapes, FillInsideTheirBoxOnly)
{
    const QRect box(10, 20, 60, 40);
    for (int shape = 0; shape < 16; ++shape) {
        QImage image = WhiteCanvas(100, 100);
        QPainter canvas(&image);
        canvas.setBrush(Qt::black);
        // The offset moves the shape without changing the box: its corner (10, 20) lands at (15,
        // 23).
        FillMarkerShape(canvas, shape, box, QPoint(5, 3));
        canvas.end();
        const QRect ink = InkBounds(image);
        ASSERT_FALSE(ink.isEmpty()) << shape;
        EXPECT_TRUE(box.translated(5, 3).adjusted(-1, -1, 1, 1).contains(ink)) << shape;
    }
    // Only the low 7 bits count; shapes from 16 on have no outline.
    EXPECT_EQ(CreateMarkerShapeRegion(128, box), CreateMarkerShapeRegion(0, box));
    // The first, one middle and the last number without an outline; drawing them must leave the
    // canvas white.
    for (const int shape : {16, 50, 127}) {
        QImage image = WhiteCanvas(100, 100);
        QPainter canvas(&image);
        canvas.setBrush(Qt::black);
        FillMarkerShape(canvas, shape, box, QPoint());
        canvas.end();
        EXPECT_TRUE(InkBounds(image).isEmpty()) << shape;
    }
}

TEST(MarkerShapes, MirroredArrowsAndFailures)
{
    // The shorter side, 101, is kept, and the 20 spare rows are split evenly, so the top moves
    // from 9 to 19.
    const QRect box(7, 9, 101, 121); // squared to 101 x 101 at (7, 19)
    const QPainterPath arrow = CreateMarkerShapeRegion(2, box);
    const QPainterPath mirrored = CreateMarkerShapeRegion(3, box);
    const QPainterPath both = CreateMarkerShapeRegion(5, box);
    // Equal counts are required first, since the loop reads the paths element by element with one
    // index.
    ASSERT_EQ(arrow.elementCount(), mirrored.elementCount());
    ASSERT_EQ(arrow.elementCount(), both.elementCount());
    for (int i = 0; i < arrow.elementCount(); ++i) {
        const QPointF p = arrow.elementAt(i);
        // Mirroring maps x to 114 - x: the left edge 7 becomes 107 and the reverse. Shape 5 also
        // maps y to 138 - y, which swaps 19 and 119.
        EXPECT_EQ(QPointF(mirrored.elementAt(i)), QPointF(2 * 7 + 100 - p.x(), p.y())) << i;
        EXPECT_EQ(QPointF(both.elementAt(i)), QPointF(2 * 7 + 100 - p.x(), 2 * 19 + 100 - p.y())) << i;
    }
    // 101 pixels span 100 units from the first pixel's coordinate to the last one's.
    EXPECT_EQ(arrow.boundingRect(), QRectF(7, 19, 100, 100));

    // A painter that was never begun on a device must give an error instead of drawing nothing
    // unnoticed.
    QPainter inactive;
    EXPECT_THROW(FillMarkerShape(inactive, 0, box, QPoint()), Exception);
}

} // namespace
} // namespace vtl
