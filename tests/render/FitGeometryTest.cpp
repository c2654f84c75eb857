/*
 * Checks the arithmetic that places a picture in a box and picks the next zoom percentage. A table
 * of worked cases goes through two rectangle functions, one taking the box as size and corner, the
 * other as a rectangle, and both must give the same result. The remaining tests pin the limits of
 * the crop percentage, the rounding of plain sizes and the zoom steps.
 */
#include "render/FitGeometry.h"

#include <gtest/gtest.h>

using namespace vtl;

namespace {

// Rows are filled by position, so a new field needs its value at the same place in the rows below.
struct FitCase
{
    const char *what;
    int w, h, boxW, boxH, boxLeft, boxTop;
    bool enlarge, shrink, centreH, centreV;
    int crop;
    bool fill;
    // Left, top, right and bottom, not a size. In the first row 4000 x 3000 shrinks to 400 x 300;
    // half of the 100 spare rows goes above it, so top is 20 + 50 = 70 and bottom 370.
    TRect expected;
};

} // namespace

TEST(FitGeometry, WorkedCases)
{
    // Crop lets the picture outgrow the box by a limited share. For 1600 x 1200 in 720 x 600,
    // covering the box takes 800 x 600, which loses 80 of 800 columns: exactly the 10 percent
    // allowed.
    const FitCase cases[] = {
        {"fit, shrink, centred vertically",
         4000,
         3000,
         400,
         400,
         10,
         20,
         false,
         true,
         false,
         true,
         0,
         false,
         {10, 70, 410, 370}},
        {"fill, centred", 4000, 3000, 400, 400, 0, 0, false, true, true, true, 0, true, {-66, 0, 467, 400}},
        {"small picture without enlarge",
         100,
         50,
         400,
         400,
         0,
         0,
         false,
         true,
         false,
         false,
         0,
         false,
         {0, 0, 100, 50}},
        {"small picture enlarged",
         100,
         50,
         400,
         400,
         0,
         0,
         true,
         true,
         false,
         false,
         0,
         false,
         {0, 0, 400, 200}},
        {"crop 10 percent",
         1600,
         1200,
         720,
         576,
         0,
         0,
         true,
         true,
         true,
         true,
         10,
         false,
         {-24, 0, 744, 576}},
        {"crop within the allowance",
         1600,
         1200,
         720,
         600,
         0,
         0,
         true,
         true,
         true,
         true,
         10,
         false,
         {-40, 0, 760, 600}},
        {"large picture without shrink",
         4000,
         3000,
         400,
         400,
         0,
         0,
         true,
         false,
         false,
         false,
         0,
         false,
         {0, 0, 4000, 3000}},
        {"tall picture by height",
         300,
         600,
         400,
         400,
         0,
         0,
         true,
         true,
         true,
         false,
         0,
         false,
         {100, 0, 300, 400}},
        {"zero width", 0, 600, 400, 400, 30, 40, true, true, true, true, 0, false, {30, 40, 0, 0}},
        {"zero box", 300, 600, 0, 400, 30, 40, true, true, true, true, 0, false, {30, 40, 0, 0}},
    };
    for (const FitCase &c : cases) {
        SCOPED_TRACE(c.what);
        const TFitOptions options{c.enlarge, c.shrink, c.centreH, c.centreV, c.crop, c.fill};
        TRect out;
        GetFitRect(c.w, c.h, QSize(c.boxW, c.boxH), QPoint(c.boxLeft, c.boxTop), options, out);
        EXPECT_EQ(out, c.expected);
        TRect inRect;
        GetFitRectInRect(c.w, c.h, TRect{c.boxLeft, c.boxTop, c.boxLeft + c.boxW, c.boxTop + c.boxH}, inRect,
                         options);
        EXPECT_EQ(inRect, c.expected);
    }
    // A zero picture in a box that does not start at 0 gives negative width and height.
    TFitOptions uncentred;
    uncentred.CentreH = uncentred.CentreV = false;
    TRect out;
    GetFitRect(0, 10, QSize(100, 100), QPoint(30, 40), uncentred, out);
    // Right and bottom stay 0 while left and top take the box's corner, so the width is 0 - 30.
    EXPECT_EQ(out.Width(), -30);
    EXPECT_EQ(out.Height(), -40);
}

TEST(FitGeometry, CropPercentStaysBelowTheWholePicture)
{
    // 100 and more count as 99: the picture stays finite and within the other side of the box.
    const auto fitWithCrop = [](int crop, TRect &out) {
        TFitOptions options;
        options.CropPercent = crop;
        GetFitRect(1600, 1200, QSize(720, 576), QPoint(0, 0), options, out);
    };
    TRect at99;
    fitWithCrop(99, at99);
    for (int crop : {100, 150, 1000}) {
        SCOPED_TRACE(crop);
        TRect out;
        fitWithCrop(crop, out);
        EXPECT_EQ(out, at99);
        EXPECT_EQ(out.Height(), 576);
        // Covering the box's height takes 576 x 1600 / 1200 = 768 columns; the far larger
        // allowance must not enlarge it further.
        EXPECT_EQ(out.Width(), 768);
    }
    // A negative percentage is no crop.
    TRect none, negative;
    fitWithCrop(0, none);
    fitWithCrop(-5, negative);
    EXPECT_EQ(negative, none);
}

TEST(FitGeometry, FitSize)
{
    // The first flag allows enlarging, the second fills the box: 4000 x 3000 then takes the full
    // height and 4000 x 400 / 3000 = 533 columns.
    EXPECT_EQ(GetFitSize(4000, 3000, 400, 400, false, false), QSize(400, 300));
    EXPECT_EQ(GetFitSize(4000, 3000, 400, 400, false, true), QSize(533, 400));
    EXPECT_EQ(GetFitSize(100, 50, 400, 400, false, false), QSize(100, 50));
    EXPECT_EQ(GetFitSize(100, 50, 400, 400, true, false), QSize(400, 200));
    // Rounding halves to even: 250 x 0.5 = 125, 125 x 0.5 = 62.5 -> 62.
    EXPECT_EQ(GetFitSize(250, 125, 125, 125, false, false), QSize(125, 62));
}

TEST(FitGeometry, ZoomSteps)
{
    // With a fit of 0 only the fixed steps count. Otherwise the fit level is an extra stop if it
    // comes before the next step: from 100 inwards, 110 comes before 125. A value between steps
    // goes to its neighbour, as 26 to 25, and zooming out ends at 5.
    struct
    {
        bool in;
        double current, fit, expected;
    } cases[] = {
        {true, 100, 0, 125},  {false, 100, 0, 75},   {true, 25, 0, 50},    {true, 20, 0, 25},
        {false, 5, 0, 5},     {true, 300, 0, 400},   {false, 300, 0, 275}, {true, 100, 110, 110},
        {false, 100, 90, 90}, {true, 100, 125, 125}, {true, 3, 0, 5},      {false, 26, 0, 25},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(GetNextZoomLevel(c.in, c.current, c.fit), c.expected)
            << (c.in ? "in from " : "out from ") << c.current << " fit " << c.fit;
}
