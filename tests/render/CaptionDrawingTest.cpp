// Frame captions as every picture draws them: the lines a stored caption breaks into (its line breaks,
// escapes and web addresses, and wrapping at the area's width), the size of a caption record without
// one, and the shadow styles.
#include "render/CaptionDrawing.h"

#include "TestSupport.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <functional>
#include <gtest/gtest.h>

namespace vtl {
namespace {

TFrameCaptions Captions()
{
    TFrameCaptions c;
    c.CaptionPosition = 4;
    c.CaptionFontName = QStringLiteral("DejaVu Sans");
    c.CaptionFontSize = 20;
    c.CaptionFontColor = RGB(255, 255, 255);
    c.CaptionShadowColor = RGB(255, 0, 0);
    c.CaptionBackgroundColor = clNone;
    return c;
}

// The caption's font as the layout makes it, for widths the cases measure.
QFontMetrics Metrics()
{
    return QFontMetrics(
        LayoutCaption(QRect(0, 0, 1000, 500), false, 1.0, Captions(), QStringLiteral("x")).Font);
}

TEST(CaptionDrawing, StoredCaptionsBreakIntoTheirLines)
{
    struct TCase
    {
        const char *Name;
        QString Text;
        int Width; // of the area; 0: wide enough for any line
        QStringList Lines;
    };
    const QFontMetrics m = Metrics();
    const TCase cases[] = {
        {"a stored line break", "Holiday//by the sea", 0, {"Holiday", "by the sea"}},
        {"an escaped slash pair", "a\\/\\/b", 0, {"a//b"}},
        {"a secure web address", "see https://example.org/a", 0, {"see https://example.org/a"}},
        {"a web address in capitals", "HTTPS://X.ORG", 0, {"HTTPS://X.ORG"}},
        {"a break after a web address", "see http://example.org//now", 0, {"see http://example.org", "now"}},
        {"a break after a secure one", "https://example.org//now", 0, {"https://example.org", "now"}},
        {"too wide: wrapped at blanks",
         "one two three four",
         m.horizontalAdvance("one two "),
         {"one two", "three", "four"}},
        {"too wide: wrapped after a hyphen",
         "well-known words",
         m.horizontalAdvance("known "),
         {"well-", "known", "words"}},
        {"a word wider than the area stays whole",
         "Abcdefghijklmnop",
         m.horizontalAdvance("Abc"),
         {"Abcdefghijklmnop"}},
        {"nothing to show", "", 0, {}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const QRect area(10, 10, c.Width > 0 ? c.Width : 1000, 400);
        const TCaptionLayout layout = LayoutCaption(area, false, 1.0, Captions(), c.Text);
        EXPECT_EQ(layout.Lines, c.Lines);
        ASSERT_EQ(layout.LineBoxes.size(), c.Lines.size());
        // Bottom centre: the last line stands on the area's bottom, each line centred.
        if (!c.Lines.isEmpty()) {
            EXPECT_EQ(layout.Bounds.bottom(), area.bottom());
            for (const QRect &box : layout.LineBoxes)
                EXPECT_NEAR(box.center().x(), area.center().x(), 1);
        }
    }
}

QImage Drawn(const TFrameCaptions &captions, const QString &text)
{
    QImage image = test::FilledImage(400, 200, qRgb(0, 0, 128));
    QPainter painter(&image);
    DrawCaption(painter, QRect(20, 20, 360, 160), false, 1.0, captions, text);
    return image;
}

// A caption record that names no size is drawn at 12 points (not at a size too small to read), and a
// shadow style beyond the three known ones draws none; a drop shadow and a border do draw.
TEST(CaptionDrawing, SizesAndShadowsOfTheCaptionRecord)
{
    struct TCase
    {
        const char *Name;
        std::function<void(TFrameCaptions &)> Change;
        std::function<void(TFrameCaptions &)> Same; // the settings that draw the same pixels
        bool Shadowed;                              // pixels in the shadow colour
    };
    const TCase cases[] = {
        {"size 0", [](TFrameCaptions &c) { c.CaptionFontSize = 0; },
         [](TFrameCaptions &c) { c.CaptionFontSize = 12; }, false},
        {"shadow style 3", [](TFrameCaptions &c) { c.CaptionShadowStyle = 3; },
         [](TFrameCaptions &c) { c.CaptionShadowStyle = 0; }, false},
        {"drop shadow", [](TFrameCaptions &c) { c.CaptionShadowStyle = 1; },
         [](TFrameCaptions &c) { c.CaptionShadowStyle = 1; }, true},
        {"border", [](TFrameCaptions &c) { c.CaptionShadowStyle = 2; },
         [](TFrameCaptions &c) { c.CaptionShadowStyle = 2; }, true},
    };
    const auto red = [](QRgb c) { return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60; };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TFrameCaptions changed = Captions();
        c.Change(changed);
        TFrameCaptions same = Captions();
        c.Same(same);
        const QImage image = Drawn(changed, QStringLiteral("Harbour"));
        EXPECT_FALSE(test::PixelBounds(image, [](QRgb p) { return qGreen(p) > 200; }).isEmpty());
        EXPECT_TRUE(image == Drawn(same, QStringLiteral("Harbour")));
        EXPECT_EQ(!test::PixelBounds(image, red).isEmpty(), c.Shadowed);
    }
    // Size 0 is readable: as tall as 12 points make it.
    TFrameCaptions zero = Captions();
    zero.CaptionFontSize = 0;
    EXPECT_EQ(LayoutCaption(QRect(0, 0, 400, 200), false, 1.0, zero, QStringLiteral("X")).Font.pixelSize(),
              16);
}

} // namespace
} // namespace vtl
