/*
 * Checks the geometry of a picture in a scrolling view: the zoom in effect, the displayed size,
 * the scroll range and the mapping between view and picture pixels. A layout is a plain value, and
 * the functions work out their results from its sizes, fit flag, zoom and scroll. The zooming
 * functions change the layout in place and leave its scroll within range. The last test covers
 * reading a zoom typed as text.
 */
#include "render/ImageViewLayout.h"

#include <gtest/gtest.h>

using namespace vtl;

namespace {

// Clamps the scroll before returning, so the cases start from a valid layout even when they ask
// for a scroll outside the range.
TImageViewLayout MakeLayout(QSize picture, QSize client, bool fit, double zoom = 100, QPoint scroll = {},
                            bool enlarge = true)
{
    TImageViewLayout l;
    l.Picture = picture;
    l.Client = client;
    l.Fit = fit;
    l.FitEnlarge = enlarge;
    l.Zoom = zoom;
    l.Scroll = scroll;
    ClampImageViewScroll(l);
    return l;
}

struct PlacementCase
{
    const char *what;
    TImageViewLayout layout;
    // The zoom in effect, which under fit comes from the two sizes and not from the layout's own
    // zoom: 4000 x 3000 in 800 x 600 gives 20.
    double zoom;
    QSize display;
    QPoint maxScroll;
    QRect rect;
};

} // namespace

TEST(ImageViewLayout, WhereThePictureLands)
{
    // The scroll range is the displayed size less the view, never below 0: 2000 - 800 = 1200
    // across and 2000 - 600 = 1400 down. A side shorter than the view is centred instead, as (800
    // - 500) / 2 = 150. In the rounding case 166.5 becomes 166 and 167.5 becomes 168.
    const PlacementCase cases[] = {
        {"fit, same shape",
         MakeLayout({4000, 3000}, {800, 600}, true),
         20,
         {800, 600},
         {0, 0},
         {0, 0, 800, 600}},
        {"fit, wide picture centred vertically",
         MakeLayout({1000, 500}, {800, 600}, true),
         80,
         {800, 400},
         {0, 0},
         {0, 100, 800, 400}},
        {"fit without enlarging keeps a small picture at 100",
         MakeLayout({400, 300}, {800, 600}, true, 100, {}, false),
         100,
         {400, 300},
         {0, 0},
         {200, 150, 400, 300}},
        {"fit enlarging a small picture",
         MakeLayout({400, 300}, {800, 600}, true),
         200,
         {800, 600},
         {0, 0},
         {0, 0, 800, 600}},
        {"200 %, scrolled",
         MakeLayout({1000, 1000}, {800, 600}, false, 200, {100, 50}),
         200,
         {2000, 2000},
         {1200, 1400},
         {-100, -50, 2000, 2000}},
        {"50 %, smaller than the view both ways",
         MakeLayout({1000, 1000}, {800, 600}, false, 50),
         50,
         {500, 500},
         {0, 0},
         {150, 50, 500, 500}},
        {"scroll clamped to the picture",
         MakeLayout({1000, 1000}, {800, 600}, false, 200, {5000, -10}),
         200,
         {2000, 2000},
         {1200, 1400},
         {-1200, 0, 2000, 2000}},
        {"wider than the view, lower than it",
         MakeLayout({1000, 400}, {800, 600}, false, 100, {30, 30}),
         100,
         {1000, 400},
         {200, 0},
         {-30, 100, 1000, 400}},
        {"display size rounds halves to even",
         MakeLayout({333, 335}, {800, 600}, false, 50),
         50,
         {166, 168},
         {0, 0},
         {317, 216, 166, 168}},
        {"no picture", MakeLayout({}, {800, 600}, true), 100, {0, 0}, {0, 0}, {400, 300, 0, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_DOUBLE_EQ(ImageViewZoom(c.layout), c.zoom);
        EXPECT_EQ(ImageViewDisplaySize(c.layout), c.display);
        EXPECT_EQ(ImageViewMaxScroll(c.layout), c.maxScroll);
        EXPECT_EQ(ImageViewPictureRect(c.layout), c.rect);
    }
}

TEST(ImageViewLayout, ViewAndPicturePixelsMapBothWays)
{
    const TImageViewLayout zoomed = MakeLayout({1000, 1000}, {800, 600}, false, 200, {100, 50});
    // The view's corner shows displayed pixel (100, 50), which at 200 % is picture pixel (50, 25).
    EXPECT_EQ(ImageViewClientToPicture(zoomed, {0, 0}), QPointF(50, 25));
    EXPECT_EQ(ImageViewPictureToClient(zoomed, {50, 25}), QPointF(0, 0));
    EXPECT_EQ(ImageViewVisiblePictureRect(zoomed), QRectF(50, 25, 400, 300));

    // Fit gives 60 %, so the picture is 600 x 600 with margins of 100 at the left and right.
    const TImageViewLayout fitted = MakeLayout({1000, 1000}, {800, 600}, true);
    EXPECT_EQ(ImageViewClientToPicture(fitted, {100, 0}), QPointF(0, 0));
    EXPECT_EQ(ImageViewClientToPicture(fitted, {700, 600}), QPointF(1000, 1000));
    // The view's margins beside the picture are no part of it.
    EXPECT_EQ(ImageViewVisiblePictureRect(fitted), QRectF(0, 0, 1000, 1000));
    // A QRect built from two points includes both, so this one is 300 x 300, and 300 / 0.6 = 500.
    EXPECT_EQ(ImageViewSelectionToPicture(fitted, QRect(QPoint(100, 0), QPoint(399, 299))),
              QRectF(0, 0, 500, 500));
    // This selection lies wholly in the left margin and so covers no picture.
    EXPECT_EQ(ImageViewSelectionToPicture(fitted, QRect(0, 0, 50, 50)), QRectF());
}

TEST(ImageViewLayout, ZoomToAPictureRectangle)
{
    // The zoom is the smaller of the two ratios: for 200 x 200 that is min(800 / 200, 600 / 200) =
    // 3. The rectangle's centre (600, 600) then lies at 1800, and taking off half the view gives
    // the scroll (1400, 1500). The tiny case depends on the value of MaxImageViewZoom, so its
    // scroll must change with that constant.
    struct Case
    {
        const char *what;
        QRectF rect;
        bool fit;
        double zoom;
        QPoint scroll;
    } cases[] = {
        {"top-left quarter: the scroll stops at the corner", {0, 0, 500, 500}, false, 120, {0, 0}},
        {"centred on the rectangle", {500, 500, 200, 200}, false, 300, {1400, 1500}},
        {"the shape of the view decides the zoom", {0, 0, 1000, 100}, false, 80, {0, 0}},
        {"empty: fit", {10, 10, 0, 40}, true, 60, {0, 0}},
        {"tiny: the largest zoom", {500, 500, 0.01, 0.01}, false, MaxImageViewZoom, {15600, 15700}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The starting zoom and scroll differ from all expected results, so a value left unchanged
        // shows up.
        TImageViewLayout l = MakeLayout({1000, 1000}, {800, 600}, false, 250, {7, 7});
        ZoomImageViewToRect(l, c.rect);
        EXPECT_EQ(l.Fit, c.fit);
        EXPECT_DOUBLE_EQ(ImageViewZoom(l), c.zoom);
        EXPECT_EQ(l.Scroll, c.scroll);
    }
}

TEST(ImageViewLayout, ZoomAboutAPointKeepsItStill)
{
    struct Case
    {
        double zoom;
        // These anchors need a scroll inside the range. For 120 the point under (400, 300) is
        // (500, 500), which asks for 500 * 1.2 - 400 = 200 across, and the range ends at 400.
        QPointF anchor;
    } cases[] = {{120, {400, 300}}, {400, {300, 200}}, {250, {650, 550}}, {100, {450, 10}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.zoom);
        TImageViewLayout l = MakeLayout({1000, 1000}, {800, 600}, true);
        const QPointF before = ImageViewClientToPicture(l, c.anchor);
        ZoomImageViewAt(l, c.zoom, c.anchor);
        EXPECT_FALSE(l.Fit);
        EXPECT_DOUBLE_EQ(ImageViewZoom(l), c.zoom);
        const QPointF after = ImageViewClientToPicture(l, c.anchor);
        // Within the half pixel that the whole-pixel scroll position allows.
        EXPECT_NEAR(after.x(), before.x(), 0.5 * 100 / c.zoom);
        EXPECT_NEAR(after.y(), before.y(), 0.5 * 100 / c.zoom);
    }
    // At the picture's edge the scroll position stops: the corner stays in the view's corner.
    TImageViewLayout l = MakeLayout({1000, 1000}, {800, 600}, true);
    // View point (100, 0) is the fitted picture's corner. Holding it there would need a scroll of
    // -100, which is clamped to 0.
    ZoomImageViewAt(l, 400, {100, 0});
    EXPECT_EQ(l.Scroll, QPoint(0, 0));
    ZoomImageViewAt(l, 1e9, {0, 0});
    EXPECT_DOUBLE_EQ(l.Zoom, MaxImageViewZoom);
    ZoomImageViewAt(l, 0.001, {0, 0});
    EXPECT_DOUBLE_EQ(l.Zoom, MinImageViewZoom);
    EXPECT_EQ(l.Scroll, QPoint(0, 0));
}

TEST(ImageViewLayout, CustomZoomText)
{
    struct Case
    {
        const char *text;
        bool ok;
        // Blanks around the number are accepted, and 0 and -5 parse as they are, so limiting the
        // zoom is left to the caller. The last text is too large for an int.
        int zoom;
    } cases[] = {{"150", true, 150}, {" 75 ", true, 75},        {"0", true, 0},  {"-5", true, -5},
                 {"abc", false, 42}, {"12.5", false, 42},       {"", false, 42}, {"1e3", false, 42},
                 {"50%", false, 42}, {"99999999999", false, 42}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // A failed parse must leave this value untouched.
        int zoom = 42;
        EXPECT_EQ(ParseCustomZoom(QString::fromLatin1(c.text), zoom), c.ok);
        EXPECT_EQ(zoom, c.zoom);
    }
}
