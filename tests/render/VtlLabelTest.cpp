/*
 * Tests the text label from its stored caption to its painted pixels, including the markers it
 * draws as a DVD button. The caption, property and geometry tests read values back from a label,
 * while the paint tests draw on a white image and measure the box of the pixels that a colour test
 * picks out. Text is therefore painted dark and markers or shadows red, so the two can be measured
 * apart in one picture. Expected positions come from QFontMetrics on the same font, not from fixed
 * numbers, so they follow the fonts of the machine. Small tolerances absorb glyph smoothing.
 */
#include "render/VtlLabel.h"

#include "platform/Exception.h"
#include "utility/Rounding.h"

#include "TestSupport.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace vtl {
namespace {

using test::PixelBounds;

QImage Sheet(int w, int h)
{
    return test::FilledImage(w, h);
}

// Accepts black text and the darker part of its smoothed edges. Pure red and pure blue fail
// because one channel is 255, so markers and backgrounds are not taken for text.
bool Dark(QRgb c)
{
    return qRed(c) < 100 && qGreen(c) < 100 && qBlue(c) < 100;
}

// Narrow enough to leave out black, white and the pale pink where a red edge blends into white.
bool Reddish(QRgb c)
{
    return qRed(c) > 200 && qGreen(c) < 80 && qBlue(c) < 80;
}

// The image has exactly the label's size, so pixel coordinates can be compared with label
// coordinates when the bounds start at 0, 0.
QImage Painted(const TVtlLabel &label)
{
    QImage image = Sheet(label.Width(), label.Height());
    QPainter painter(&image);
    label.Paint(painter);
    return image;
}

TVtlLabel Label(const QString &caption, int w, int h, int points = 20)
{
    TVtlLabel label;
    label.Caption = caption;
    label.Font = QFont(QStringLiteral("Arial"), points);
    label.Bounds = QRect(0, 0, w, h);
    return label;
}

TEST(VtlLabelCaption, AnyTextComesBackUnchanged)
{
    // The cases mix real double slashes, which could be mistaken for the stored line break, with
    // backslashes in front of slashes, other backslashes and line breaks, which could be mistaken
    // for escapes.
    const QString captions[] = {"plain",
                                "two\r\nlines",
                                "see https://example.org/a//b",
                                "ftp://host/file and file:///tmp/x",
                                "a // b",
                                "///",
                                "ends with /",
                                "/\r\n/",
                                "C:\\dir\\",
                                "back\\/slash \\\\server\\share",
                                "x\\\r\ny",
                                "HTTP://UPPER.example"};
    for (const QString &caption : captions) {
        TVtlLabel label;
        label.Caption = caption;
        const QString raw = label.CaptionRaw();
        // The stored form has to fit on one line, whatever breaks the caption holds.
        EXPECT_FALSE(raw.contains('\r') || raw.contains('\n')) << raw.toStdString();
        // A fresh label makes sure that the caption comes from the raw text alone.
        TVtlLabel loaded;
        loaded.SetCaptionRaw(raw);
        EXPECT_EQ(loaded.Caption, caption) << raw.toStdString();
    }
}

TEST(VtlLabelCaption, OneLineFormOfLineBreaks)
{
    TVtlLabel label;
    label.SetCaptionRaw("First//Second");
    EXPECT_EQ(label.Caption, "First\r\nSecond");
    EXPECT_EQ(label.CaptionRaw(), "First//Second");
    // Texts written without escapes keep their web addresses.
    EXPECT_EQ(CaptionRawToText("go to http://x.org//now"), "go to http://x.org\r\nnow");
    // The address prefix is recognised in capitals as well, so its double slash does not become a
    // line break.
    EXPECT_EQ(CaptionRawToText("HTTP://X"), "HTTP://X");
    EXPECT_EQ(CaptionRawToText("1/2 C:\\x"), "1/2 C:\\x");
    // Single slashes and lone backslashes stay as they are in the stored form.
    EXPECT_EQ(CaptionTextToRaw("1/2 C:\\x"), "1/2 C:\\x");
}

TEST(VtlLabelProperties, BackgroundColourAndRepaints)
{
    TVtlLabel label;
    int repaints = 0;
    label.OnRepaint = [&] { ++repaints; };
    EXPECT_EQ(label.BackgroundColor(), clNone);
    label.SetBackgroundColor(clYellow);
    EXPECT_FALSE(label.Transparent);
    EXPECT_EQ(label.BackgroundColor(), clYellow);
    label.SetBackgroundColor(clNone);
    EXPECT_TRUE(label.Transparent);
    // Setting clNone switches on Transparent but keeps the old Color. BackgroundColor reports
    // clNone for as long as the label is transparent, so the two can differ.
    EXPECT_EQ(label.Color, clYellow);
    EXPECT_EQ(label.BackgroundColor(), clNone);

    // Drops whatever the background changes above have counted.
    repaints = 0;
    label.SetTextShadowColor(clRed); // no shadow style: no repaint
    label.SetTextAngle(0);
    EXPECT_EQ(repaints, 0);
    // From here on a shadow style is set, so the style and the depth count one repaint each.
    label.SetTextShadowStyle(_tssDropShadow);
    label.SetTextShadowDepth(4);
    EXPECT_EQ(repaints, 2);
    // This is the third repaint. The next call changes just the third value, so the count stays at
    // 3.
    label.SetDVDButtonStyle({5, clBlack, clRed});
    label.SetDVDButtonStyle({5, clBlack, clBlue}); // only the overlay colour: no repaint
    EXPECT_EQ(repaints, 3);
}

TEST(VtlLabelButton, MarkerRoom)
{
    TVtlLabel label;
    label.SetDVDButtonStyle({11, clRed, clRed});
    EXPECT_EQ(label.GetLeftButtonShapeWidth(), 0); // a plain label reserves nothing
    // Choosing the button type also enables the button, and from then on the marker's room is
    // reserved.
    label.SetLabelType(pltDVDButton);
    EXPECT_TRUE(label.DVDButtonEnabled());
    EXPECT_EQ(label.GetLeftButtonShapeWidth(), 23);
    EXPECT_EQ(label.GetRightButtonShapeWidth(), 23);
    // Style 11 has a marker on both sides, style 9 one on the left, so the right side gives its
    // room back.
    label.SetDVDButtonStyle({9, clRed, clRed});
    EXPECT_EQ(label.GetLeftButtonShapeWidth(), 23);
    EXPECT_EQ(label.GetRightButtonShapeWidth(), 0);
    // The label type stays pltDVDButton here; disabling the button is enough to release the room.
    label.SetDVDButtonEnabled(false);
    EXPECT_EQ(label.GetLeftButtonShapeWidth(), 0);

    EXPECT_EQ(DVDButtonStyleName(0), "Wavy Underline");
    EXPECT_EQ(DVDButtonStyleName(27), "Rectangle");
    EXPECT_EQ(DVDButtonBottomRoom(0), 7);
    EXPECT_EQ(DVDButtonTopRoom(27), 3);
    EXPECT_EQ(DVDButtonLeftRoom(28), 0);
}

TEST(VtlLabelGeometry, TextRectFollowsTheFontAndLeavesTheLabelAlone)
{
    TVtlLabel label = Label("Menu", 200, 40, 12);
    label.SetLabelType(pltDVDButton);
    label.SetDVDButtonStyle({3, clRed, clRed}); // left dot: 15 on the left
    label.Layout = tlBottom;
    const QFontMetrics metrics(label.Font);
    // The text rectangle is 2 pixels larger than the font's measures in both directions.
    const int tw = metrics.horizontalAdvance("Menu") + 2;
    const int th = metrics.height() + 2;

    TRect r = label.GetTextRect(TRect{0, 0, 200, 40}, 1.0);
    // The rectangle is centred vertically although Layout is tlBottom. With th = 22 it runs from 9
    // to 31. With th = 21 the halving rounds down to 9 again, so it is one pixel taller than th.
    // The width includes the marker's 15 pixels.
    EXPECT_EQ(r, (TRect{0, (40 - th) / 2, 15 + tw, 40 - (40 - th) / 2}));
    // Asking does not change the label.
    EXPECT_EQ(label.Layout, tlBottom);

    label.Alignment = taRightJustify;
    r = label.GetTextRect(TRect{10, 10, 210, 50}, 1.0);
    // The right edge stays on the outer rectangle and the marker's room extends the left side.
    // With tw = 40 the left edge is 210 - 55 = 155.
    EXPECT_EQ(r.Left, 10 + 200 - (15 + tw));
    EXPECT_EQ(r.Right, 210);
    // A rectangle scaled with the page holds the same text rectangle, scaled once.
    label.Alignment = taCenter;
    r = label.GetTextRect(TRect{0, 0, 400, 80}, 2.0);
    // Worked out in unscaled pixels and then doubled. With tw = 40 the text spans 80 to 120 of
    // 200, and 15 on either side makes it 65 to 135, so the result is 130 to 270. Both edges are
    // limited to the outer rectangle.
    EXPECT_EQ(r.Left, 2 * std::max(0, (200 - tw) / 2 - 15));
    EXPECT_EQ(r.Right, std::min(400, 2 * (15 + 200 - (200 - tw) / 2)));

    // The cast makes a value that is none of the alignments, which must raise an exception instead
    // of giving some rectangle.
    label.Alignment = static_cast<TAlignment>(7);
    try {
        (void)label.GetTextRect(TRect{0, 0, 200, 40}, 1.0);
        FAIL() << "no exception";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), "Impossible Error");
    }
}

TEST(VtlLabelGeometry, ExtentAndAdjustingTheBounds)
{
    TVtlLabel label = Label("Chapter One", 300, 60, 14);
    label.Bounds = QRect(100, 20, 300, 60);
    const QFontMetrics metrics(label.Font);
    const QSize text = metrics.boundingRect(QRect(0, 0, 300, 1000), Qt::TextExpandTabs, "Chapter One").size();
    EXPECT_EQ(label.GetTextExtent(), QSize(text.width() + 2, text.height() + 2));

    label.SetLabelType(pltDVDButton);
    label.SetDVDButtonStyle({27, clRed, clRed});
    const QSize extent = label.GetTextExtent();
    // The frame of style 27 takes 6 pixels in each direction on top of the 2 that any text gets
    // here.
    EXPECT_EQ(extent, QSize(text.width() + 2 + 6, text.height() + 2 + 6));

    label.Alignment = taRightJustify;
    label.AdjustBoundsToText(false);
    // A right-aligned label shrinks from the left. QRect::right() is the last column inside, 100 +
    // 300 - 1 = 399.
    EXPECT_EQ(label.Bounds.right(), 399);
    EXPECT_EQ(label.Bounds.size(), extent);

    label.Alignment = taCenter;
    // The centre is near x = 25, so a text 100 wide would have to start at about -25; the left
    // edge is held at 0.
    label.Bounds = QRect(5, 0, 40, 10);
    label.AdjustBoundsToText(false);
    EXPECT_EQ(label.Left(), 0); // never left of the page
    label.Bounds = QRect(100, 0, 400, 100);
    // With true the label may grow but does not shrink: these bounds are larger than the text and
    // stay as they are.
    label.AdjustBoundsToText(true);
    EXPECT_EQ(label.Bounds, QRect(100, 0, 400, 100));
}

TEST(VtlLabelPaint, TextLandsWhereTheFontMetricsSay)
{
    for (const int points : {10, 24}) {
        TVtlLabel label = Label("Hamburg", 300, 80, points);
        const QFontMetrics metrics(label.Font);
        // Measured from the baseline origin, so top() is negative for these letters. Adding the
        // ascent turns it into a distance from the top of the line.
        const QRect glyphs = metrics.tightBoundingRect("Hamburg");

        QRect ink = PixelBounds(Painted(label), Dark);
        EXPECT_NEAR(ink.left(), glyphs.left(), 2) << points;
        EXPECT_NEAR(ink.top(), metrics.ascent() + glyphs.top(), 2) << points;
        EXPECT_NEAR(ink.width(), glyphs.width(), 3) << points;

        label.Alignment = taCenter;
        label.Layout = tlCenter;
        ink = PixelBounds(Painted(label), Dark);
        const int advance = metrics.horizontalAdvance("Hamburg");
        // The advance width is what gets centred, not the ink. With an advance of 100 the origin
        // is at x = 100, and glyphs.left() leads from there to the first inked column.
        EXPECT_NEAR(ink.left(), (300 - advance) / 2 + glyphs.left(), 2) << points;
        EXPECT_NEAR(ink.top(), (80 - metrics.height()) / 2 + metrics.ascent() + glyphs.top(), 2) << points;

        label.Alignment = taRightJustify;
        label.Layout = tlBottom;
        ink = PixelBounds(Painted(label), Dark);
        EXPECT_NEAR(ink.right(), 300 - advance + glyphs.right(), 2) << points;
        // The line's box rests on the bottom edge. With a height of 40 and an ascent of 32 the
        // baseline is at 80 - 40 + 32 = 72.
        EXPECT_NEAR(ink.bottom(), 80 - metrics.height() + metrics.ascent() + glyphs.bottom(), 2) << points;
    }
}

TEST(VtlLabelPaint, ShadowsOutlinesAndBackground)
{
    TVtlLabel label = Label("Wm", 300, 140, 72);
    label.SetTextShadowStyle(_tssDropShadow);
    label.SetTextShadowColor(clRed);
    // A depth of -1 leaves the label to derive the depth from the font size.
    label.SetTextShadowDepth(-1);
    const QImage shadowed = Painted(label);
    const QRect text = PixelBounds(shadowed, Dark);
    const QRect shadow = PixelBounds(shadowed, Reddish);
    // Text and shadow have the same shape and the text covers part of the shadow, so the offset is
    // read at the right and bottom edges, where the shadow sticks out.
    EXPECT_EQ(shadow.right() - text.right(), 3); // 72 points: depth 3
    EXPECT_EQ(shadow.bottom() - text.bottom(), 3);

    // An outline in the text's own colour is plain text.
    TVtlLabel plain = Label("Wm", 300, 140, 72);
    TVtlLabel outlined = plain;
    outlined.SetTextShadowStyle(_tssTextOutline);
    outlined.SetTextShadowColor(clBlack);
    EXPECT_EQ(Painted(outlined), Painted(plain));
    outlined.SetTextShadowColor(clRed);
    EXPECT_NE(Painted(outlined), Painted(plain));

    plain.SetBackgroundColor(clBlue);
    // A point near the lower right corner, away from the text, shows the background alone.
    EXPECT_EQ(Painted(plain).pixel(290, 130), qRgb(0, 0, 255));
}

TEST(VtlLabelPaint, DisabledAndPositionDisplay)
{
    TVtlLabel label = Label("Off", 200, 60, 24);
    label.FontColor = clRed;
    label.Enabled = false;
    const QImage image = Painted(label);
    // Disabled text gives up its own red but is still drawn, as the next check shows.
    EXPECT_TRUE(PixelBounds(image, Reddish).isEmpty());
    EXPECT_FALSE(test::InkBounds(image).isEmpty());

    // With an empty caption, dark pixels can come only from the position display.
    TVtlLabel shown = Label("", 200, 60);
    shown.ShowLabelPosition = true;
    shown.SetBackgroundColor(clBlue);
    const QImage position = Painted(shown);
    EXPECT_EQ(position.pixel(119, 19), qRgb(255, 255, 255)); // the white box
    // The box ends between columns 119 and 121, and the blue background begins there.
    EXPECT_EQ(position.pixel(121, 19), qRgb(0, 0, 255));
    EXPECT_FALSE(PixelBounds(position, Dark).isEmpty()); // its text
}

TEST(VtlLabelPaint, ButtonMarkerBesideTheText)
{
    TVtlLabel label = Label("Play", 200, 40, 12);
    label.SetLabelType(pltDVDButton);
    label.SetDVDButtonStyle({3, clRed, clBlue}); // left dot in the select colour
    const TRect r = label.GetTextRect(TRect{0, 0, 200, 40}, 1.0);
    QImage image = Painted(label);
    const QRect dot = PixelBounds(image, Reddish);
    EXPECT_EQ(dot.left(), r.Left);
    EXPECT_EQ(dot.width(), 9);
    // The 9-pixel dot is centred in the text rectangle's height: with a height of 22 it starts (22
    // - 9) / 2 = 6 below the top.
    EXPECT_EQ(dot.top(), r.Top + (r.Height() - 9) / 2);
    // The text starts after the marker's room.
    EXPECT_GE(PixelBounds(image, Dark).left(), 15);

    label.SetDVDButtonActive(false);
    EXPECT_TRUE(PixelBounds(Painted(label), Reddish).isEmpty());
    // Activated again so that the last check depends on the enabled state alone.
    label.SetDVDButtonActive(true);
    label.SetDVDButtonEnabled(false);
    EXPECT_TRUE(PixelBounds(Painted(label), Reddish).isEmpty());
}

TEST(VtlLabelPaint, MarkerShapes)
{
    // Right and bottom are exclusive, so this is the 100 by 30 box at 20, 10 that the expected
    // rectangles are built from.
    const TRect r{20, 10, 120, 40};
    struct Row
    {
        int Shape;
        QRect Box; // where the marker lies; empty: nothing
    };
    // The dotted line's last dot starts at 20 + 24 * 4 = 116 and is 2 wide, which gives 98 columns
    // and not 100. The right dot starts at 120 - 9 = 111 and, centred in the height, at 10 + (30 -
    // 9) / 2 = 20.
    const Row rows[] = {
        {1, QRect(20, 38, 98, 2)},    // 25 dots of 2, every 4 pixels
        {2, QRect(20, 37, 100, 2)},   // underline of width 2
        {4, QRect(111, 20, 9, 9)},    // right dot
        {5, QRect(20, 22, 5, 5)},     // left square
        {27, QRect(20, 10, 100, 30)}, // frame
        {28, QRect()},
    };
    for (const Row &row : rows) {
        QImage image = Sheet(140, 60);
        {
            // The inner block ends the painter before the pixels are read.
            QPainter painter(&image);
            DrawDVDButtonShape(painter, r, row.Shape, clNone, clRed);
        }
        EXPECT_EQ(PixelBounds(image, Reddish), row.Box) << row.Shape;
    }
    // Double markers: one each side, inside the rectangle.
    for (int shape = 11; shape <= 26; shape += 3) {
        // The loop visits styles 11, 14, 17, 20, 23 and 26.
        QImage image = Sheet(140, 60);
        {
            QPainter painter(&image);
            DrawDVDButtonShape(painter, r, shape, clNone, clRed);
        }
        const QRect ink = PixelBounds(image, Reddish);
        EXPECT_TRUE(QRect(20, 10, 100, 30).contains(ink)) << shape;
        // Each marker must come within 2 pixels of its side: the rectangle's columns run from 20
        // to 119.
        EXPECT_LE(ink.left(), 22) << shape;
        EXPECT_GE(ink.right(), 117) << shape;
        // The middle stays white, which tells two separate markers from one wide shape.
        EXPECT_EQ(image.pixel(70, 25), qRgb(255, 255, 255)) << shape;
    }
    // The wavy line runs under the text.
    QImage wavy = Sheet(140, 60);
    {
        QPainter painter(&wavy);
        DrawDVDButtonShape(painter, r, 0, clNone, clRed);
    }
    const QRect ink = PixelBounds(wavy, Reddish);
    // The wave swings 2 pixels around y = 35, 5 above the rectangle's bottom, with one more row
    // allowed at the top. That gives rows 32 to 37.
    EXPECT_GE(ink.top(), 40 - 5 - 2 - 1);
    EXPECT_LE(ink.bottom(), 40 - 5 + 2);
    EXPECT_GT(ink.width(), 90);
}

TEST(VtlLabelPaint, PaintToCanvasScales)
{
    TVtlLabel label = Label("Hi", 100, 40, 12);
    label.SetBackgroundColor(clYellow);
    QImage one = Sheet(400, 200);
    QImage two = Sheet(400, 200);
    {
        QPainter painter(&one);
        (void)label.PaintToCanvas(painter, QRect(0, 0, 400, 200), true, 1.0);
    }
    {
        QPainter painter(&two);
        (void)label.PaintToCanvas(painter, QRect(0, 0, 400, 200), true, 2.0);
    }
    const QRect a = PixelBounds(one, Dark);
    const QRect b = PixelBounds(two, Dark);
    // The ratio is loose because glyphs are fitted to whole pixels and rarely double exactly.
    EXPECT_NEAR(double(b.height()) / a.height(), 2.0, 0.25);
    EXPECT_NEAR(double(b.width()) / a.width(), 2.0, 0.25);
    EXPECT_EQ(two.pixel(1, 1), qRgb(255, 255, 0)); // the background behind the text
}

// Rows of ink, one run per drawn line: the first and last ink column of each run.
std::vector<std::pair<int, int>> InkLines(const QImage &image)
{
    std::vector<std::pair<int, int>> lines;
    // Remembers whether the row above had ink, so that consecutive inked rows count as one drawn
    // line.
    bool inLine = false;
    for (int y = 0; y < image.height(); ++y) {
        int first = -1;
        int last = -1;
        for (int x = 0; x < image.width(); ++x)
            if (Dark(image.pixel(x, y))) {
                if (first < 0)
                    first = x;
                last = x;
            }
        // A blank row closes the run, so lines must have one between them. A line of nothing but
        // "i" would count twice, because of the gap below the dot.
        if (first < 0) {
            inLine = false;
            continue;
        }
        if (!inLine)
            lines.emplace_back(first, last);
        inLine = true;
        // The run's extent widens row by row: 12 to 40 followed by 10 to 38 becomes 10 to 40.
        lines.back().first = std::min(lines.back().first, first);
        lines.back().second = std::max(lines.back().second, last);
    }
    return lines;
}

// The ink width of one line drawn on its own, unbroken and unclipped.
int LineInkWidth(const QFont &font, const QString &line)
{
    // The margins of 50 at the sides and 10 above and below keep overhanging glyphs inside the
    // image.
    QImage image = Sheet(QFontMetrics(font).horizontalAdvance(line) + 100, QFontMetrics(font).height() + 20);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QPoint(50, 10 + QFontMetrics(font).ascent()), line);
    }
    const QRect ink = PixelBounds(image, Dark);
    return ink.isEmpty() ? 0 : ink.width();
}

TEST(VtlLabelPaint, ScaledLabelKeepsEveryWordOfEveryLine)
{
    // A label fitted to its text as the text dialog fits it, then painted as the page renderer paints
    // it into its scaled rectangle: each line comes out whole, broken where the label breaks it.
    const struct
    {
        QString Caption;
        TTextLayout Layout;
    } cases[] = {{"One//Many small words here", tlTop},
                 {"Top//See http://x.org", tlTop},
                 {"One//Many small words here", tlCenter}};
    for (const auto &c : cases) {
        for (const double scale : {1.0, 1.3, 1.85, 2.5}) {
            TVtlLabel label;
            label.SetCaptionRaw(c.Caption);
            label.Font = QFont(QStringLiteral("Arial"), 40);
            label.Font.setBold(true);
            label.WordWrap = true;
            label.Layout = c.Layout;
            label.Bounds = QRect(30, 20, 10, 10);
            // The 10 by 10 bounds force the label to grow to its text. Word wrap is on, so a width
            // that came out too small would push a word onto an extra line.
            label.AdjustBoundsToText(true);
            const QRect b = label.Bounds;
            // Cuts off the fraction: at scale 1.85 the left edge 30 becomes 55.5 and then 55.
            const auto T = [&](double v) { return int(Trunc(v)); };
            const int top = T(b.top() * scale);
            const int left = T(b.left() * scale);
            // This QRect constructor takes the last pixel inside, hence the - 1. The cut can leave
            // the rectangle narrower than the scaled label: at 1.85 a width of 101 should give
            // 186.85 but gives 186. The text must still not wrap differently.
            const QRect out(QPoint(left, top),
                            QPoint(T(b.width() * scale + left) - 1, T(b.height() * scale + top) - 1));
            // The extra 60 pixels let ink that runs past the rectangle show up in the measurement.
            QImage page = Sheet(out.right() + 60, out.bottom() + 60);
            {
                QPainter painter(&page);
                (void)label.PaintToCanvas(painter, out, true, scale);
            }
            QFont font = label.Font;
            font.setPointSize(int(Round(40 * scale)));
            const QStringList want = label.Caption.split(QStringLiteral("\r\n"));
            const auto got = InkLines(page);
            const std::string what = c.Caption.toStdString() + " at " + std::to_string(scale);
            // Asserted because the loop below indexes the found lines by the expected ones. A
            // wrapped word adds a line and a clipped one removes it.
            ASSERT_EQ(got.size(), size_t(want.size())) << what;
            // First and last column are both inked, so the width is their difference plus 1. A
            // missing word exceeds the tolerance of 3 pixels by far.
            for (qsizetype i = 0; i < want.size(); ++i)
                EXPECT_NEAR(got[size_t(i)].second - got[size_t(i)].first + 1, LineInkWidth(font, want[i]), 3)
                    << what << ", line " << i;
        }
    }
}

} // namespace
} // namespace vtl
