// The settings panel's texts, the display-time fallback and the preview overlay's caption and logo.
#include "SettingsScope.h"
#include "TestSupport.h"

#include "editor/PreviewOverlay.h"
#include "editor/SettingsDisplay.h"
#include "model/Globals.h"
#include "model/ProgramRole.h"
#include "output/VideoRenderer.h"
#include "render/CaptionDrawing.h"
#include "render/MotionEffectGlobals.h"
#include "utility/Routine.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace vtl::test {
namespace {

// Pins down the pure text and geometry helpers behind the settings panel, then the drawing of
// captions, logo and timing line by the preview overlay. The first tests compare returned values
// with tables of hand-worked results. The later ones paint on a small in-memory image and measure
// the pixels that changed, so they need real fonts and a scratch folder for logo files. One
// painter or overlay is often reused across several steps of a test, so its cached logo and
// caption carry over and the order of those steps matters. Program role and application settings
// are global and are changed around the drawing.
TEST(SettingsDisplayTest, EffectsSummaries)
{
    // The two lengths are the numbers of known motion effects and transitions. A digit at position
    // n switches effect n, so a 1 appended to the full run of zeros lies one past the last effect
    // and must not be counted.
    const QString zeros46(46, '0');
    const QString zeros249(249, '0');
    struct Case
    {
        QString mask;
        bool motion;
        QString expected;
    };
    // Exactly one effect enabled gives its name instead of a count. With 248 zeros and a 1 the
    // last transition is named; with 249 zeros the same 1 is ignored and the result is "0
    // enabled". An empty mask reads "Disabled", unlike a mask of zeros.
    const Case cases[] = {
        {"", true, "Disabled"},
        {"", false, "Disabled"},
        {"000", true, "0 enabled"},
        {"001", true, GetMotionEffectName(NamedMotionEffect(2))},
        {"0110", true, "2 enabled"},
        {zeros46 + "1", true, "0 enabled"},
        {"1" + zeros46.mid(1) + "1", true, GetMotionEffectName(NamedMotionEffect(0))},
        {zeros249.left(248) + "1", false, GetTransitionName(248)},
        {zeros249 + "1", false, "0 enabled"},
        {zeros249 + "1111111111", false, "0 enabled"},
        {"1" + zeros249.mid(1) + "1", false, GetTransitionName(0)},
        {"11", false, "2 enabled"},
    };
    for (const Case &c : cases) {
        // Only the length is traced, as the long masks would be unreadable in a failure.
        SCOPED_TRACE(c.mask.size());
        EXPECT_EQ(GetEffectsSummary(c.mask, c.motion), c.expected);
    }
}

// Runs every stored caption type through the text and both visibility rules, then checks the
// project's fallback delay and its transitions mask.
TEST(SettingsDisplayTest, CaptionModeTextsAndRows)
{
    TFrameCaptions c;
    struct Case
    {
        int StoredType;
        QString Text;
        bool Panel; // the frame caption box
        bool Row;   // the captions row without the always-show option
    };
    // Type 9 is outside the known range and must behave like 0. The custom text is set for all
    // rows, so the table also shows that only type 3 displays it.
    const Case cases[] = {
        {0, "None", false, false},
        {1, "Filename", false, true},
        {2, "File Date", false, true},
        {3, "My %Filename%", false, true},
        {4, "Text for Each Image", true, true},
        {9, "None", false, false},
    };
    c.CaptionCustomText = "My %Filename%";
    for (const Case &k : cases) {
        c.CaptionType = k.StoredType;
        EXPECT_EQ(GetCaptionTypeText(c), k.Text) << k.StoredType;
        EXPECT_EQ(ShowsFrameCaptionPanel(c.GetCaptionType()), k.Panel) << k.StoredType;
        EXPECT_EQ(ShowsCaptionsRow(false, c.GetCaptionType()), k.Row) << k.StoredType;
        EXPECT_TRUE(ShowsCaptionsRow(true, c.GetCaptionType()));
    }
    TVtlProject p;
    // A project with no delay set yet still gets 1 second, not 0.
    EXPECT_EQ(GetDefaultDisplayTime(p), 1);
    p.DefaultDelay = 6;
    EXPECT_EQ(GetDefaultDisplayTime(p), 6);
    // The word "true" is not a mask of digits; normalizing must turn it into the same value an
    // empty setting gives.
    p.Transitions = "true";
    NormalizeProjectTransitions(p);
    EXPECT_EQ(p.Transitions, GetAllowedTransitions(QString()));
}

TEST(SettingsDisplayTest, SixLogoPositions)
{
    const QRect rect(0, 0, 1000, 500);
    const QSize logo(100, 50);
    // Offsets are percentages of each side: 10 gives 100 pixels across and 50 down. The right
    // column is 1000 - 100 - 100 = 800, the centre (1000 - 100) / 2 = 450, the lower row 500 - 50
    // - 50 = 400. Codes run left to right, upper row first.
    const QPoint expected[] = {{100, 50}, {450, 50}, {800, 50}, {100, 400}, {450, 400}, {800, 400}};
    for (int pos = 0; pos < 6; ++pos)
        EXPECT_EQ(GetLogoPoint(rect, 10, OverlayPositionFromCode(pos), logo), expected[pos]) << pos;
    // A rectangle away from the origin moves the logo with it.
    EXPECT_EQ(GetLogoPoint(QRect(20, 30, 1000, 500), 0, TOverlayPosition::BottomRight, logo),
              QPoint(20 + 900, 30 + 450));
    // A stored position outside the six stands at the nearest end.
    TLogoDisplay stored;
    stored.LogoPosition = 9;
    EXPECT_EQ(stored.GetLogoPosition(), TOverlayPosition::BottomRight);
    stored.LogoPosition = -1;
    EXPECT_EQ(stored.GetLogoPosition(), TOverlayPosition::TopLeft);
}

// Checks vertical caption placement, the areas captions may use and the scale shared by all
// overlays, with numbers worked by hand.
TEST(SettingsDisplayTest, CaptionTopsAndPreviewArea)
{
    const QRect area(10, 20, 200, 100);
    EXPECT_EQ(GetCaptionTextTop(area, 30, false, TOverlayPosition::TopCentre), 20);
    EXPECT_EQ(GetCaptionTextTop(area, 30, false, TOverlayPosition::BottomCentre), 90);
    // With the flag set the text is centred, (100 - 30) / 2 = 35 below the top, and then moved 6
    // pixels up for a top position or down for a bottom one.
    EXPECT_EQ(GetCaptionTextTop(area, 30, true, TOverlayPosition::TopCentre), 20 + 35 - 6);
    EXPECT_EQ(GetCaptionTextTop(area, 30, true, TOverlayPosition::BottomRight), 20 + 35 + 6);
    // A text 97 high leaves 3 spare pixels, so the 6-pixel move would push it out of the area. The
    // expected top is the plain centre, 20 + 1.
    EXPECT_EQ(GetCaptionTextTop(area, 97, true, TOverlayPosition::BottomRight), 21);
    // Five percent is kept at the left, top and right (32, 24 and 639 - 32 = 607), but none at the
    // bottom, where the last row 479 is still usable.
    EXPECT_EQ(PreviewCaptionArea(QRect(0, 0, 640, 480), QSize(640, 480), 5),
              QRect(QPoint(32, 24), QPoint(607, 479)));
    // A video's caption keeps the output's margins and its own offset on every side.
    EXPECT_EQ(VideoCaptionArea(QSize(720, 576), QPoint(4, 2), 1), QRect(36, 17, 648, 542));
    // Overlays keep their share of the picture's height (of its width below 4:3).
    EXPECT_DOUBLE_EQ(OverlayScale(QSize(1024, 768)), 1.0);
    EXPECT_DOUBLE_EQ(OverlayScale(QSize(320, 240)), 0.3125);
    EXPECT_DOUBLE_EQ(OverlayScale(QSize(1280, 720)), 720.0 / 768.0);
    // 352 x 288 is narrower than 4:3, so the width decides: 352 / 1024 is about 0.344, where the
    // height would give 0.375. An empty size falls back to 1, which keeps callers from scaling to
    // nothing.
    EXPECT_DOUBLE_EQ(OverlayScale(QSize(352, 288)), 352.0 / 1024.0);
    EXPECT_DOUBLE_EQ(OverlayScale(QSize()), 1.0);
}

// Supplies captions that differ only in position, using the same codes as the logo: 0 is top left,
// 3 to 5 are the lower row. Without a background colour no filled box widens the measured ink.
class OverlayTest : public TempDirTest
{
protected:
    TFrameCaptions Captions(int position)
    {
        TFrameCaptions c;
        c.CaptionPosition = position;
        c.CaptionFontName = "DejaVu Sans";
        c.CaptionFontSize = 20;
        c.CaptionFontColor = clBlack;
        c.CaptionBackgroundColor = clNone;
        c.CaptionMargin = 5;
        return c;
    }
};

TEST_F(OverlayTest, BottomRightCaptionIsFlushWithTheBottomAndATopOneKeepsTheMargin)
{
    const QSize size(640, 480);
    const QRect rect(QPoint(0, 0), size);
    const QRect area = PreviewCaptionArea(rect, size, 5);

    QImage bottom = FilledImage(640, 480);
    {
        // The inner block ends the painter before the image's pixels are read.
        QPainter p(&bottom);
        DrawCaption(p, area, false, 1.0, Captions(5), "Caption");
    }
    const QRect inkBottom = InkBounds(bottom);
    ASSERT_FALSE(inkBottom.isEmpty());
    const QFontMetrics fm(QFont("DejaVu Sans", 20));
    // The baseline stands one descent above the last row, 479; two more pixels allow for rounding
    // in the glyphs.
    EXPECT_GE(inkBottom.bottom(), 479 - fm.descent() - 2);
    EXPECT_LE(inkBottom.right(), area.right());
    EXPECT_GT(inkBottom.left(), 320); // right aligned

    QImage top = FilledImage(640, 480);
    {
        QPainter p(&top);
        DrawCaption(p, area, false, 1.0, Captions(0), "Caption");
    }
    const QRect inkTop = InkBounds(top);
    ASSERT_FALSE(inkTop.isEmpty());
    EXPECT_GE(inkTop.top(), area.top());
    EXPECT_LT(inkTop.top(), area.top() + fm.height());
    EXPECT_GE(inkTop.left(), area.left());
    EXPECT_LT(inkTop.left(), area.left() + 10);
}

// The preview and a video of the preview's size draw one caption alike: the same lines, size, colours,
// background and border, pixel for pixel; only where it stands follows each one's margins.
TEST_F(OverlayTest, ThePreviewAndAVideoDrawTheSameCaption)
{
    // At this size the overlay scale is exactly 1, so the unscaled 20-point font metrics below can
    // judge the height.
    const QSize size(1024, 768);
    TVtlProject project;
    // Bottom left: centring in areas of other widths could round a line to another pixel.
    project.FrameCaptions = Captions(3);
    project.FrameCaptions.CaptionShadowStyle = 2;
    // Red and blue beside black letters keep the parts of the caption apart, so a mismatch in any
    // of them shows in the channel comparison.
    project.FrameCaptions.CaptionShadowColor = RGB(255, 0, 0);
    project.FrameCaptions.CaptionBackgroundColor = RGB(0, 0, 255);
    const QString text = "Harbour//https://example.org";

    QImage preview = FilledImage(size.width(), size.height());
    {
        QPainter p(&preview);
        TPreviewOverlay overlay;
        overlay.DrawPreviewCaption(p, preview.rect(), project, {false, false, size}, text);
    }
    QImage video = FilledImage(size.width(), size.height());
    DrawVideoCaption(video, text, project.FrameCaptions, QPoint(0, 0), size);

    const QRect shownInPreview = InkBounds(preview);
    const QRect shownInVideo = InkBounds(video);
    ASSERT_FALSE(shownInPreview.isEmpty());
    // Two lines: the web address is not broken at its "//".
    const QFontMetrics metrics(QFont("DejaVu Sans", 20));
    // More than one line height and less than three leaves two lines as the only fit.
    EXPECT_LT(shownInPreview.height(), 3 * metrics.height());
    EXPECT_GT(shownInPreview.height(), metrics.height());
    // The preview's frame edge may cut the border under the last line's background.
    EXPECT_EQ(shownInPreview.width(), shownInVideo.width());
    EXPECT_NEAR(shownInPreview.height(), shownInVideo.height(), 1);
    // Smoothing of the border's edges may differ by a few levels where it starts at another column.
    const QSize common = shownInPreview.size().boundedTo(shownInVideo.size());
    int differing = 0;
    for (int y = 0; y < common.height(); ++y)
        for (int x = 0; x < common.width(); ++x) {
            // Pixels are addressed from each caption's own corner, because the two stand at
            // different heights in their images.
            const QRgb a = preview.pixel(shownInPreview.topLeft() + QPoint(x, y));
            const QRgb b = video.pixel(shownInVideo.topLeft() + QPoint(x, y));
            differing += std::abs(qRed(a) - qRed(b)) > 16 || std::abs(qGreen(a) - qGreen(b)) > 16 ||
                         std::abs(qBlue(a) - qBlue(b)) > 16;
        }
    EXPECT_EQ(differing, 0) << "the captions differ";
    // The video keeps the caption offset above its bottom edge; the preview stands on its bottom.
    EXPECT_NEAR(shownInPreview.bottom(), size.height() - 1, 2);
    // 7 percent of 768 is just under 54 pixels, which puts the last inked row near 713.
    EXPECT_NEAR(shownInVideo.bottom(), size.height() - 1 - PercentOf(size.height(), 7), 2);
}

// The loaded bitmap is reused while file and size stay the same; changing the size loads it again,
// and a disabled logo is not drawn.
TEST_F(OverlayTest, LogoIsLoadedOncePerFileAndSize)
{
    const QString file = path("logo.png");
    ASSERT_TRUE(FilledImage(40, 20, qRgb(255, 0, 0)).save(file));
    TLogoDisplay logo;
    logo.LogoEnabled = true;
    logo.LogoFilename = file;
    logo.LogoSize = 100;
    logo.LogoPosition = 5;
    TLogoPainter painter;
    QImage canvas = FilledImage(200, 100);
    {
        QPainter p(&canvas);
        EXPECT_TRUE(painter.Draw(p, canvas.rect(), 0, logo));
        EXPECT_TRUE(painter.Draw(p, canvas.rect(), 0, logo));
    }
    EXPECT_EQ(painter.LoadCount(), 1);
    // Drawn at its share of a 1024 x 768 frame.
    const double scale = OverlayScale(canvas.size());
    // The canvas is wider than 4:3, so the scale is 100 / 768, about 0.13, and the 40 x 20 logo
    // becomes 5 x 3 pixels in the corner.
    const QSize drawn(int(std::lround(40 * scale)), int(std::lround(20 * scale)));
    EXPECT_EQ(PixelBounds(canvas, [](QRgb c) { return c == qRgb(255, 0, 0); }),
              QRect(QPoint(200 - drawn.width(), 100 - drawn.height()), drawn));

    logo.LogoSize = 50;
    QImage half = FilledImage(200, 100);
    {
        QPainter p(&half);
        EXPECT_TRUE(painter.Draw(p, half.rect(), 10, logo));
    }
    EXPECT_EQ(painter.LoadCount(), 2);
    // The kept bitmap holds only the logo's own 50 percent; the canvas scale is not part of it.
    EXPECT_EQ(painter.Bitmap().size(), QSize(20, 10));

    logo.LogoEnabled = false;
    QPainter p(&half);
    EXPECT_FALSE(painter.Draw(p, half.rect(), 0, logo));
}

// A failed load is remembered too: the second draw neither tries the file again nor repeats the
// message, and the canvas stays untouched.
TEST_F(OverlayTest, AFailingLogoIsReportedOnceAndLeftOut)
{
    TLogoDisplay logo;
    logo.LogoEnabled = true;
    logo.LogoFilename = path("missing.png");
    logo.LogoSize = 100;
    TLogoPainter painter;
    QStringList errors;
    painter.OnError = [&](const QString &message) { errors << message; };
    QImage canvas = FilledImage(100, 100);
    QPainter p(&canvas);
    EXPECT_FALSE(painter.Draw(p, canvas.rect(), 0, logo));
    EXPECT_FALSE(painter.Draw(p, canvas.rect(), 0, logo));
    p.end();
    EXPECT_EQ(errors, QStringList({"Unable to draw logo (" + path("missing.png") + ") to frame"}));
    EXPECT_EQ(painter.LoadCount(), 1);
    EXPECT_TRUE(InkBounds(canvas).isEmpty());
}

TEST_F(OverlayTest, PreviewOverlayPerStateAndDrawingMode)
{
    const QString logoFile = path("logo.png");
    ASSERT_TRUE(FilledImage(20, 10, qRgb(255, 0, 0)).save(logoFile));
    TVtlProject project;
    project.FrameCaptions = Captions(4);
    project.Logo.LogoEnabled = true;
    project.Logo.LogoFilename = logoFile;
    project.Logo.LogoSize = 100;
    // The logo goes top left and the caption bottom centre, so neither covers the other when their
    // colours are searched for.
    project.Logo.LogoPosition = 0;
    const auto isRed = [](QRgb c) { return c == qRgb(255, 0, 0); };
    // All three channels must be dark, which keeps the pure red logo from counting as text.
    const auto isText = [](QRgb c) { return qRed(c) < 100 && qGreen(c) < 100 && qBlue(c) < 100; };
    // Returns a fresh image per call, but the overlay passed in keeps its caption and logo between
    // calls.
    const auto paint = [&](TPreviewOverlay &overlay, bool running, bool transition) {
        QImage image = FilledImage(320, 240);
        QPainter p(&image);
        overlay.Paint(p, image.rect(), project, {running, transition, QSize(320, 240)});
        p.end();
        return image;
    };
    const TSettingsScope settings;
    AppSettings().FlashDebugging = 0;
    TPreviewOverlay overlay;
    overlay.SetPreviewCaption("Caption");

    QImage still = paint(overlay, false, false);
    EXPECT_FALSE(PixelBounds(still, isText).isEmpty());
    EXPECT_TRUE(PixelBounds(still, isRed).isEmpty()); // the logo only while the preview runs

    QImage running = paint(overlay, true, false);
    EXPECT_FALSE(PixelBounds(running, isRed).isEmpty());
    EXPECT_FALSE(PixelBounds(running, isText).isEmpty());

    QImage inTransition = paint(overlay, true, true);
    EXPECT_TRUE(PixelBounds(inTransition, isText).isEmpty());

    // Mode 3 must leave even a running preview blank, caption and logo included.
    AppSettings().FlashDebugging = 3;
    EXPECT_TRUE(InkBounds(paint(overlay, true, false)).isEmpty());

    // In mode 2 the request to drop the caption is ignored; the same call in mode 0 clears it.
    AppSettings().FlashDebugging = 2;
    overlay.DisableFrameCaption();
    EXPECT_EQ(overlay.PreviewCaption(), "Caption");
    AppSettings().FlashDebugging = 0;
    overlay.DisableFrameCaption();
    EXPECT_TRUE(overlay.PreviewCaption().isEmpty());
    // Several paints with the logo shown have shared a single load.
    EXPECT_EQ(overlay.Logo().LoadCount(), 1);
}

// The frame-timing line stands at the bottom left of a running preview with the timing option on, in
// the authoring program only: the player draws the caption and the logo, never that line.
TEST_F(OverlayTest, TimingLineOnlyInTheAuthoringProgram)
{
    const TSettingsScope settings;
    AppSettings().FlashDebugging = 0;
    TVtlProject project;
    TPreviewOverlay overlay;
    overlay.FFrameTimingText = "Frame #2 starts at 0:05";
    const QRect timingArea(0, 200, 220, 40);
    struct TCase
    {
        TProgramRole Role;
        bool Option;
        bool Drawn;
    };
    // The player is tried with the option on, so only its role can be what keeps the line away.
    const TCase cases[] = {{TProgramRole::Authoring, true, true},
                           {TProgramRole::Authoring, false, false},
                           {TProgramRole::Player, true, false}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Role == TProgramRole::Player ? "player" : "authoring");
        SCOPED_TRACE(c.Option ? "option on" : "option off");
        SelectProgramRole(c.Role);
        AppSettings().AdvancedOptions.ShowFrameTimingAndSelectionRects = c.Option;
        QImage image = FilledImage(320, 240);
        QPainter p(&image);
        overlay.Paint(p, image.rect(), project, {true, false, QSize(320, 240)});
        p.end();
        // The role is global, so it goes back to authoring before the check and before the next
        // case or test.
        SelectProgramRole(TProgramRole::Authoring);
        EXPECT_EQ(!InkBounds(image.copy(timingArea)).isEmpty(), c.Drawn);
    }
}

} // namespace
} // namespace vtl::test
