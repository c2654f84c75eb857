/*
 * Checks the start and end rectangles of pan and zoom effects, and the frames and timed runs made
 * from them. An effect kind, the picture size and the output size give two rectangles, and the
 * engine moves from one to the other over steps 0 to 1024. When a rectangle needs room outside the
 * picture, the picture itself is enlarged over a background and both rectangles move with it.
 * Callers must therefore use the picture's size as it is after the call. The stationary share is
 * global state, set when frames are prepared.
 */
#include "render/MotionEffects.h"
#include "TestSupport.h"
#include "render/IEFunctions.h"

#include <QPainter>

using namespace vtl;
using vtl::test::Picture;

namespace {

struct Rects
{
    TRect Start;
    TRect End;
};

// Starts from empty rectangles, so a kind that computes nothing returns them empty. Without a Work
// rectangle the calculation takes its own, slightly inside the picture.
Rects Calc(int W, int H, int PicW, int PicH, int Kind, int Crop = 0, int Zoom = 20, TRect Work = {})
{
    TPanZoomRects r;
    CalcMotionEffectRects({QSize(W, H), QSize(PicW, PicH), Kind, Work, Crop, Zoom}, r);
    return {r.Start, r.End};
}

// Right and Bottom are exclusive and may equal the picture's size. An empty rectangle does not
// count as inside.
bool Inside(const TRect &r, QSize pic)
{
    return r.Left >= 0 && r.Top >= 0 && r.Right <= pic.width() && r.Bottom <= pic.height() && r.Width() > 0 &&
           r.Height() > 0;
}

} // namespace

TEST(MotionGeometry, PanFromTopLeftToBottomRightOverALandscapePhoto)
{
    // Work rectangle (2, 2, 1596, 1196); full size 1492 x 1194 (1492.5 rounds to even); zoomed 1194 x 955.
    const Rects r = Calc(720, 576, 1600, 1200, 1);
    // Zoom level 20 takes a fifth off the full size: 1492 * 0.8 = 1193.6, so 1194, and 1194 * 0.8
    // = 955.2, so 955. The start lies at the work area's top left corner and the end at its bottom
    // right, 1596 - 1194 = 402 and 1196 - 955 = 241.
    EXPECT_EQ(r.Start, Rect(2, 2, 1196, 957));
    EXPECT_EQ(r.End, Rect(402, 241, 1596, 1196));
    // A stored zoom level below 2 computes with 20.
    for (int level : {0, 1}) {
        const Rects z = Calc(720, 576, 1600, 1200, 1, 0, level);
        EXPECT_EQ(z.Start, r.Start);
        EXPECT_EQ(z.End, r.End);
    }
    // Another level changes the zoomed size.
    EXPECT_NE(Calc(720, 576, 1600, 1200, 1, 0, 40).Start, r.Start);
}

TEST(MotionGeometry, AxisPansFollowTheLongerSideOfTheWorkArea)
{
    // Square picture, 4:3 output: the work area is taller than the output's shape, so the full-width
    // rectangle slides down.
    const Rects down = Calc(800, 600, 1000, 1000, 13);
    // The width is 996 - 2 = 994 and the height 994 * 600 / 800 = 745.5, rounded to 746. The lower
    // position starts at 996 - 746 = 250.
    EXPECT_EQ(down.Start, Rect(2, 2, 996, 748));
    EXPECT_EQ(down.End, Rect(2, 250, 996, 996));
    const Rects up = Calc(800, 600, 1000, 1000, 16);
    EXPECT_EQ(up.Start, down.End);
    EXPECT_EQ(up.End, down.Start);

    // Work area of the output's shape: a zoomed rectangle along the picture's long side.
    const Rects across = Calc(800, 600, 804, 604, 13);
    EXPECT_EQ(across.Start.Top, across.End.Top);
    EXPECT_LT(across.Start.Left, across.End.Left);
    // Turning picture and output upright turns the pan as well: the same kind now moves down
    // instead of across.
    const Rects portrait = Calc(600, 800, 604, 804, 13);
    EXPECT_EQ(portrait.Start.Left, portrait.End.Left);
    EXPECT_LT(portrait.Start.Top, portrait.End.Top);
}

TEST(MotionGeometry, FullZoomStartsLetterboxedAndPadsThePicture)
{
    const Rects r = Calc(720, 576, 1600, 1200, 29);
    // The full width of 1594 needs a height of 1275 at 720 x 576, more than the picture has.
    // Centring it puts the top at -38, outside the picture.
    EXPECT_EQ(r.Start, Rect(2, -38, 1596, 1237));

    QImage picture = Picture(1600, 1200);
    TMotionEffectGeometry effect;
    effect.Kind = 29;
    TRect start, end;
    // The image is passed by pointer because the call may replace it with a larger one. The height
    // becomes 1600 * 576 / 720 = 1280.
    GetMotionEffectRects(nullptr, 720, 576, &picture, effect, start, end);
    // Padded to the output's shape, 40 pixels above and below; both rectangles move with it.
    EXPECT_EQ(picture.size(), QSize(1600, 1280));
    EXPECT_EQ(start, Rect(2, 2, 1596, 1277));
    EXPECT_EQ(end.Left, r.End.Left);
    EXPECT_EQ(end.Top, r.End.Top + 40);
    EXPECT_EQ(picture.pixel(800, 10), qRgb(0, 0, 0));
    // Row 50 was row 10 before the padding, so the picture's red corner has moved down by 40.
    EXPECT_EQ(picture.pixel(10, 50), QColor(Qt::red).rgb());
}

TEST(MotionGeometry, EveryNamedEffectStaysInsideThePicture)
{
    struct Case
    {
        QSize Pic;
        int Crop;
    };
    const Case cases[] = {{{400, 300}, 0},  {{300, 400}, 0},   {{250, 250}, 0}, {{250, 250}, 10},
                          {{500, 375}, 20}, {{375, 500}, 100}, {{320, 240}, 0}, {{600, 200}, 0}};
    const QSize outputs[] = {{720, 576}, {1920, 1080}, {720, 480}};
    for (const Case &c : cases)
        for (const QSize out : outputs)
            for (int kind = 1; kind <= PanZoomNamedEffectCount; ++kind) {
                SCOPED_TRACE(testing::Message()
                             << c.Pic.width() << "x" << c.Pic.height() << " crop " << c.Crop << " to "
                             << out.width() << "x" << out.height() << " kind " << kind);
                // A new picture for each kind, since a kind that starts letterboxed enlarges it
                // and would change the input of the next.
                QImage picture(c.Pic, QImage::Format_RGB32);
                TMotionEffectGeometry effect;
                effect.Kind = kind;
                effect.Crop = c.Crop;
                TRect start, end;
                GetMotionEffectRects(nullptr, out.width(), out.height(), &picture, effect, start, end);
                EXPECT_TRUE(Inside(start, picture.size()));
                EXPECT_TRUE(Inside(end, picture.size()));
                // Both have the output's shape (to a pixel), so the frames are not distorted.
                const double aspect = double(out.width()) / out.height();
                // Half a pixel of rounding in the height becomes up to 0.9 in the width at 16:9,
                // and the width adds its own half, so 2 is enough.
                EXPECT_NEAR(start.Width(), start.Height() * aspect, 2.0);
                EXPECT_NEAR(end.Width(), end.Height() * aspect, 2.0);
                // Equal rectangles would give a still picture.
                EXPECT_FALSE(start == end);
            }
}

TEST(MotionGeometry, KindsWithoutNamedRectanglesLeaveTheRectanglesAsTheyAre)
{
    // Recognisable values that show whether a call wrote to its output. Callers must set the
    // rectangles beforehand, because these kinds do not.
    const TPanZoomRects given{Rect(1, 2, 30, 40), Rect(5, 6, 70, 80)};
    for (const int kind : {int(PanZoomKindNone), int(PanZoomKindCustom), PanZoomNamedEffectCount + 1, -1}) {
        TPanZoomRects rects = given;
        CalcMotionEffectRects({QSize(720, 576), QSize(1600, 1200), kind}, rects);
        EXPECT_EQ(rects, given) << kind;
        CalcPanZoomRects({QSize(720, 576), QSize(1600, 1200), kind}, Rect(2, 2, 1598, 1198), false, rects);
        EXPECT_EQ(rects, given) << kind;
    }
    // A named kind over an empty output leaves them too; with an output it computes both.
    TPanZoomRects rects = given;
    CalcPanZoomRects({QSize(0, 576), QSize(1600, 1200), 1}, Rect(2, 2, 1598, 1198), false, rects);
    EXPECT_EQ(rects, given);
    CalcPanZoomRects({QSize(720, 576), QSize(1600, 1200), 1}, Rect(2, 2, 1598, 1198), false, rects);
    EXPECT_NE(rects.Start, given.Start);
    EXPECT_NE(rects.End, given.End);
}

TEST(MotionGeometry, CustomRectanglesAreFittedAndPadOnlyWhenTheyLeaveThePicture)
{
    QImage picture(1000, 1000, QImage::Format_RGB32);
    TMotionEffectGeometry effect;
    effect.Kind = PanZoomKindCustom;
    effect.CustomStart = Rect(0, 0, 500, 500);
    effect.CustomEnd = Rect(250, 250, 1000, 1000);
    TRect start, end;
    GetMotionEffectRects(nullptr, 800, 600, &picture, effect, start, end);
    EXPECT_EQ(picture.size(), QSize(1000, 1000));
    // The fitted top is (500 - 375) / 2 = 62.5, taken as 62.
    EXPECT_EQ(start, Rect(0, 62, 500, 437)); // 500 x 375, centred
    EXPECT_EQ(end, Rect(250, 344, 1000, 906));

    // The bottom edge at 1200 lies below the picture's 1000 rows. The picture is widened to 1000 *
    // 800 / 600 = 1333, which shifts the contents right by 166.
    effect.CustomEnd = Rect(250, 500, 1000, 1200);
    GetMotionEffectRects(nullptr, 800, 600, &picture, effect, start, end);
    EXPECT_EQ(picture.size(), QSize(1333, 1000));
    EXPECT_EQ(start.Left, 166);

    // Without rectangles the effect shows the display rectangle at both ends.
    QImage plain(1600, 1200, QImage::Format_RGB32);
    effect.CustomStart = {};
    effect.CustomEnd = {};
    // The display rectangle is in thousandths of the picture: 500 of 1600 x 1200 is 800 x 600,
    // already of the output's shape.
    effect.DisplayRect = Rect(0, 0, 500, 500);
    GetMotionEffectRects(nullptr, 800, 600, &plain, effect, start, end);
    EXPECT_EQ(start, Rect(0, 0, 800, 600));
    EXPECT_EQ(end, start);
}

TEST(MotionGeometry, RectangleHelpers)
{
    TRect r;
    const TRect def = Rect(1, 2, 3, 4);
    // Exactly four whole numbers are accepted. Values below 0 or above 1000 pass through
    // unchanged, so range checks belong to the caller.
    const struct
    {
        const char *Text;
        TRect Expected;
    } texts[] = {{"10,20,30,40", Rect(10, 20, 30, 40)},
                 {"10,20,30", def},
                 {"-5,0,1000,999", Rect(-5, 0, 1000, 999)},
                 {"a,b,c,d", def},
                 {"1,2,3,4,5", def},
                 {"", def},
                 {"12", def}};
    for (const auto &t : texts) {
        PanZoomTextToRect(QString::fromLatin1(t.Text), def, r);
        EXPECT_EQ(r, t.Expected) << t.Text;
    }
    EXPECT_EQ(PanZoomRectToText(Rect(10, -20, 30, 40)), QStringLiteral("10,-20,30,40"));

    // Fractions are cut off: 1596 * 1000 / 1600 = 997.5 becomes 997. Going back gives 997 * 1600 /
    // 1000 = 1595.2, so 1595, and a round trip may lose a pixel.
    EXPECT_EQ(RectToPerMille({1600, 1200}, Rect(2, 2, 1596, 1196)), Rect(1, 1, 997, 996));
    EXPECT_EQ(PerMilleToRect({1600, 1200}, Rect(1, 1, 997, 996)), Rect(1, 1, 1595, 1195));
    // An empty picture gives an empty rectangle instead of a division by zero.
    EXPECT_EQ(RectToPerMille({0, 0}, Rect(2, 2, 5, 5)), TRect{});

    EXPECT_EQ(GetAspectEnclosingSize(1594, 1194, 720, 576), QSize(1594, 1275));
    EXPECT_EQ(GetAspectEnclosingSize(1, 1000, 4, 3), QSize(0, 0));
    EXPECT_TRUE(IsRectOutsidePicture({}, 100, 100));
    // A right edge equal to the width is still inside; one more is outside. An empty rectangle
    // counts as outside.
    EXPECT_TRUE(IsRectOutsidePicture(Rect(0, 0, 101, 50), 100, 100));
    EXPECT_FALSE(IsRectOutsidePicture(Rect(0, 0, 100, 100), 100, 100));

    TRect out;
    GetAlignedFitRect({}, 4, 3, 1, 1, out);
    EXPECT_EQ(out, TRect{});
    // The 100 x 200 area holds a 100 x 75 rectangle of shape 4:3. Alignment 2 puts it at the
    // bottom, 210 - 75 = 135, and 0 at the top. The width is used up, so the horizontal alignment
    // makes no difference here.
    GetAlignedFitRect(Rect(10, 10, 110, 210), 4, 3, 2, 2, out);
    EXPECT_EQ(out, Rect(10, 135, 110, 210));
    GetAlignedFitRect(Rect(10, 10, 110, 210), 4, 3, 0, 0, out);
    EXPECT_EQ(out, Rect(10, 10, 110, 85));
}

TEST(MotionGeometry, ZoomRectAndFactor)
{
    TRect r;
    GetZoomRect(0, 100, 720, 576, 10, r);
    EXPECT_EQ(r, TRect{});
    // A 4:3 picture for a 16:9 output, 10 percent: 10 percent off the height, the full width less the
    // margin.
    GetZoomRect(1600, 1200, 1920, 1080, 10, r);
    EXPECT_EQ(r, Rect(2, 60, 1598, 1140));
    EXPECT_DOUBLE_EQ(GetZoomFactor(1600, 1200, 1920, 1080, 10), 0.9);
    // A crop of 100 percent or more never cuts past the largest output-shaped rectangle.
    EXPECT_NEAR(GetZoomFactor(1600, 1200, 1920, 1080, 150), 0.75, 0.001);
}

TEST(MotionGeometry, LoadScale)
{
    EXPECT_DOUBLE_EQ(GetMotionEffectScale(TMotionEffectId::Custom, Rect(0, 0, 500, 1000),
                                          Rect(0, 0, 1000, 1000), true, {}, 0),
                     5.2);
    // The results share a factor of 1.3. The 10 adds a tenth, and a reveal doubles that to 2.2.
    // With a display rectangle 250 thousandths wide, 1000 / 250 = 4 takes the place of both.
    EXPECT_DOUBLE_EQ(GetMotionEffectScale(TMotionEffectId::None, {}, {}, true, {}, 10), 1.1 * 1.3);
    EXPECT_DOUBLE_EQ(GetMotionEffectScale(RevealMotionEffect(5), {}, {}, true, {}, 10), 2.2 * 1.3);
    EXPECT_DOUBLE_EQ(GetMotionEffectScale(RevealMotionEffect(5), {}, {}, false, Rect(0, 0, 250, 1000), 10),
                     4 * 1.3);
}

TEST(MotionFrames, OfflineFramesFollowTheRectangles)
{
    // Red top-left quarter: the pan from top left to bottom right starts over red and ends over blue.
    QImage picture = Picture(1600, 1200);
    TIETransitionEffects engine;
    TMotionEffectGeometry effect;
    effect.Kind = 1;
    // 360 x 288 has the shape of 720 x 576, so the rectangles equal those of the first geometry
    // test. The output's shape matters here, not its size.
    PrepareMotionEffectFrames(engine, 360, 288, picture, effect, 0.25);
    EXPECT_EQ(engine.StartRect, Rect(2, 2, 1196, 957));
    EXPECT_EQ(engine.EndRect, Rect(402, 241, 1596, 1196));
    EXPECT_FLOAT_EQ(PanZoomStationaryFraction, 0.25f);
    QImage frame;
    RenderMotionEffectFrame(engine, 0, frame);
    EXPECT_EQ(frame.size(), QSize(360, 288));
    EXPECT_EQ(frame.pixel(180, 144), QColor(Qt::red).rgb());
    // Step 1024 is the end of the effect. Output pixel (300, 250) then shows about picture pixel
    // (1397, 1070), well outside the red quarter.
    RenderMotionEffectFrame(engine, 1024, frame);
    EXPECT_EQ(frame.pixel(300, 250), qRgb(30, 90, 160));
    EXPECT_EQ(engine.Step(), 1024);
    // Going back from 1024 to 512 shows that frames may be asked for in any order.
    RenderMotionEffectFrame(engine, 512, frame);
    EXPECT_EQ(engine.Step(), 512);

    // Kind 0 leaves the engine alone.
    TIETransitionEffects idle;
    effect.Kind = PanZoomKindNone;
    PrepareMotionEffectFrames(idle, 360, 288, picture, effect, 0);
    EXPECT_EQ(idle.Transition, iettNone);
}

TEST(MotionFrames, DrawingHelpers)
{
    TIEFunctions ie;
    QImage canvas(200, 150, QImage::Format_RGB32);
    canvas.fill(Qt::green);
    {
        // No crop rectangle: the whole picture fills the canvas.
        QImage bitmap = Picture(400, 300);
        // The block ends the painter before the canvas is read or filled again.
        QPainter p(&canvas);
        DrawCroppedBitmap(bitmap, {}, p, 200, 150, ie, 1);
    }
    EXPECT_EQ(canvas.pixel(10, 10), QColor(Qt::red).rgb());
    EXPECT_EQ(canvas.pixel(190, 140), qRgb(30, 90, 160));
    {
        // The top-left quarter in thousandths: all red.
        QImage bitmap = Picture(400, 300);
        QPainter p(&canvas);
        // 400 thousandths of 400 x 300 is 160 x 120, which lies within the red quarter of 200 x
        // 150.
        DrawCroppedBitmap(bitmap, Rect(0, 0, 400, 400), p, 200, 150, ie, 1);
    }
    EXPECT_EQ(canvas.pixel(190, 140), QColor(Qt::red).rgb());
    {
        canvas.fill(Qt::green);
        QImage bitmap = Picture(400, 400);
        QPainter p(&canvas);
        // The call scales the caller's bitmap itself: 400 x 400 becomes 150 x 150. That leaves 25
        // pixels free on each side, where the green must remain.
        DrawFittedBitmap(bitmap, 0, p, 200, 150, ie, 1);
        EXPECT_EQ(bitmap.size(), QSize(150, 150));
        p.end();
        EXPECT_EQ(canvas.pixel(5, 75), QColor(Qt::green).rgb());
        p.begin(&canvas);
        DrawFittedBitmap(bitmap, 100, p, 200, 150, ie, 1); // no division by zero
        QImage untouched = Picture(40, 40);
        // With an empty target the bitmap must keep its size.
        DrawFittedBitmap(untouched, 0, p, 0, 150, ie, 1);
        EXPECT_EQ(untouched.size(), QSize(40, 40));
    }
}

TEST(MotionFrames, TimedRunOnAView)
{
    TImageViewState view;
    view.ClientSize = QSize(320, 240);
    view.Picture = Picture(800, 600);
    TIETransitionEffects engine;
    TMotionEffectRun run;
    run.Effect.Kind = 21; // zoom in to centre
    run.DurationMs = 500;
    ASSERT_TRUE(PlayMotionEffectEx(view, engine, QString(), run));
    EXPECT_TRUE(engine.Running());
    EXPECT_EQ(engine.Transition, iettPanZoom);
    // The engine holds a pointer to the view's own picture, not a copy, so the view has to outlive
    // the run. Declaring it before the engine ensures that here.
    EXPECT_EQ(engine.TargetBitmap(), &view.Picture);
    engine.Stop();
    run.Effect.Kind = PanZoomKindNone;
    // The result tells the caller whether a run was started; with no effect there is none to wait
    // for.
    EXPECT_FALSE(PlayMotionEffectEx(view, engine, QString(), run));
}

// The padding shows what the view shows around a still picture: a gradient runs from the top of the
// padded picture to its bottom, a blurred background is the picture's own colours.
TEST(MotionFrames, PaddingPaintsTheViewsGradientAndBlurredBackground)
{
    const QColor top(20, 40, 200);
    const QColor bottom(220, 210, 30);
    const QColor picture(200, 30, 30);
    struct TCase
    {
        const char *Name;
        TImageViewBackgroundStyle Style;
        QColor AtTop;
        QColor AtBottom;
    };
    const TCase cases[] = {
        {"solid", TImageViewBackgroundStyle::Solid, top, top},
        {"gradient", TImageViewBackgroundStyle::Gradient, top, bottom},
        {"blurred", TImageViewBackgroundStyle::BlurredImage, picture, picture},
    };
    // Adds up the differences of the three channels. The limit of 30 leaves room for a row that is
    // not quite at the gradient's end and for rounding in the blur.
    const auto near = [](QRgb p, QColor c) {
        return std::abs(qRed(p) - c.red()) + std::abs(qGreen(p) - c.green()) + std::abs(qBlue(p) - c.blue()) <
               30;
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TImageViewState view;
        view.ClientSize = QSize(320, 240);
        view.Picture = QImage(300, 300, QImage::Format_RGB32);
        view.Picture.fill(picture);
        view.Background.Style = c.Style;
        view.Background.Colour = top;
        view.Background.Colour2 = bottom;
        // Without an image argument the view supplies both the picture and the shape. 300 x 300 at
        // 4:3 becomes 400 x 300, so the old picture starts at 50 and column 10 lies in the left
        // strip.
        ASSERT_EQ(PadImageToAspectRatio(&view, nullptr, 0, 0), QPoint(50, 0));
        EXPECT_TRUE(near(view.Picture.pixel(10, 1), c.AtTop))
            << QColor(view.Picture.pixel(10, 1)).name().toStdString();
        EXPECT_TRUE(near(view.Picture.pixel(10, 298), c.AtBottom))
            << QColor(view.Picture.pixel(10, 298)).name().toStdString();
        // Without a view the effect's pad serves the same way.
        QImage bitmap(300, 300, QImage::Format_RGB32);
        bitmap.fill(picture);
        TMotionEffectGeometry geometry;
        // This kind starts letterboxed and so forces the padding; a kind that stays within the
        // picture would leave the bitmap at 300 x 300.
        geometry.Kind = 33; // full zoom in to centre
        geometry.Pad = view.Background;
        TRect start, end;
        GetMotionEffectRects(nullptr, 320, 240, &bitmap, geometry, start, end);
        ASSERT_EQ(bitmap.size(), QSize(400, 300));
        EXPECT_TRUE(near(bitmap.pixel(10, 1), c.AtTop));
        EXPECT_TRUE(near(bitmap.pixel(10, 298), c.AtBottom));
    }
}

TEST(MotionFrames, PaddingUsesTheViewsBackground)
{
    // A square picture for a 4:3 view: the full zoom starts letterboxed, so the view's picture grows
    // sideways over the view's background (wallpaper tiled over the colour).
    TImageViewState view;
    view.ClientSize = QSize(320, 240);
    view.Picture = Picture(300, 300);
    view.Background.Colour = Qt::green;
    TIETransitionEffects engine;
    TMotionEffectRun run;
    run.Effect.Kind = 33; // full zoom in to centre
    run.DurationMs = 500;
    ASSERT_TRUE(PlayMotionEffectEx(view, engine, QString(), run));
    engine.Stop();
    EXPECT_EQ(view.Picture.size(), QSize(400, 300));
    EXPECT_EQ(view.Picture.pixel(10, 150), QColor(Qt::green).rgb());
    // Column 60 is column 10 of the original picture, moved by the 50 pixels added at the left.
    EXPECT_EQ(view.Picture.pixel(60, 10), QColor(Qt::red).rgb());
    EXPECT_TRUE(Inside(engine.StartRect, view.Picture.size()));
    EXPECT_TRUE(Inside(engine.EndRect, view.Picture.size()));

    QImage wallpaper(2, 2, QImage::Format_RGB32);
    wallpaper.fill(Qt::yellow);
    view.Background.Style = TImageViewBackgroundStyle::Wallpaper;
    view.Background.Wallpaper = wallpaper;
    // Starts again from a square picture. The one from the run already has the view's shape and
    // would not be padded.
    view.Picture = Picture(300, 300);
    EXPECT_EQ(PadImageToAspectRatio(&view, nullptr, 0, 0), QPoint(50, 0));
    EXPECT_EQ(view.Picture.pixel(10, 150), QColor(Qt::yellow).rgb());
    // A picture of the view's shape, or one too small to have a shape, is left alone.
    EXPECT_EQ(PadImageToAspectRatio(&view, nullptr, 0, 0), QPoint(0, 0));
    QImage dot(1, 1, QImage::Format_RGB32);
    EXPECT_EQ(PadImageToAspectRatio(nullptr, &dot, 320, 240), QPoint(0, 0));
    view.ClientSize = QSize();
    // A view without a size has no shape to fit the effect to, so no run starts.
    EXPECT_FALSE(PlayMotionEffectEx(view, engine, QString(), run));
}
