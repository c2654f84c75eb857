// The area boxes of the frame properties' views, worked with the mouse: a corner or an edge resizes
// the box (also one that covers the whole view), a press inside moves it, one outside draws a new one.
#include "DialogTestSupport.h"

#include "dialogs/AreaViewControl.h"
#include "render/IEFunctions.h"
#include "render/MotionEffects.h"
#include "render/widgets/ImageView.h"

#include <QTest>

namespace vtl::test {
namespace {

constexpr QSize PictureSize{400, 300};

class AreaViewControlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        view.setFixedSize(QSize(200, 150) + QSize(2 * view.frameWidth(), 2 * view.frameWidth()));
        QImage picture(PictureSize, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        view.SetImage(picture);
        control = new TAreaViewControl(
            &view, [this] { ++changing; }, [this] { ++changed; });
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }
    // The client position of a picture position.
    QPoint Client(QPointF picture) const
    {
        return ImageViewPictureToClient(view.Layout(), picture).toPoint();
    }
    // Picture pixels for one client pixel.
    double Scale() const
    {
        return (ImageViewClientToPicture(view.Layout(), QPointF(100, 0)).x() -
                ImageViewClientToPicture(view.Layout(), QPointF(0, 0)).x()) /
               100;
    }
    void Drag(QPoint from, QPoint by)
    {
        QWidget *viewport = view.viewport();
        QTest::mousePress(viewport, Qt::LeftButton, {}, from);
        QTest::mouseMove(viewport, from + by / 2);
        QTest::mouseMove(viewport, from + by);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, from + by);
    }

    TImageView view;
    TAreaViewControl *control = nullptr;
    int changing = 0;
    int changed = 0;
};

::testing::AssertionResult Near(const TRect &actual, const QRectF &expected)
{
    const double slack = 1.5;
    if (std::abs(actual.Left - expected.left()) <= slack && std::abs(actual.Top - expected.top()) <= slack &&
        std::abs(actual.Right - expected.right()) <= slack &&
        std::abs(actual.Bottom - expected.bottom()) <= slack)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << actual.Left << "," << actual.Top << "," << actual.Right << "," << actual.Bottom
           << ") instead of (" << expected.left() << "," << expected.top() << "," << expected.right() << ","
           << expected.bottom() << ")";
}

// Each press on a box of the whole picture (the box covering the view, as Remove Borders gives a picture
// of the view's shape) or on a smaller one, and the box it leaves.
TEST_F(AreaViewControlTest, CornersAndEdgesResizeInsideMovesOutsideDraws)
{
    const double s = Scale();
    ASSERT_GT(s, 1.5) << "the picture is shown smaller than it is";
    const QRectF whole(QPointF(0, 0), QSizeF(PictureSize));
    const QRectF middle(100, 75, 200, 150);
    const struct
    {
        const char *Name;
        QRectF Box;      // the box before, in picture pixels
        QPointF Grab;    // where the press goes, in picture pixels
        QPoint By;       // the drag, in client pixels
        double Aspect;   // 0: free
        QRectF Expected; // in picture pixels
    } cases[] = {
        {"bottom right corner", whole, {398, 298}, {-50, -40}, 0, QRectF(0, 0, 400 - 50 * s, 300 - 40 * s)},
        {"top left corner", whole, {2, 2}, {30, 20}, 0, QRectF(QPointF(30 * s, 20 * s), QPointF(400, 300))},
        {"right edge", whole, {398, 150}, {-40, 0}, 0, QRectF(0, 0, 400 - 40 * s, 300)},
        {"top edge", whole, {200, 2}, {0, 25}, 0, QRectF(QPointF(0, 25 * s), QPointF(400, 300))},
        {"bottom left corner, kept at least 2 wide",
         middle,
         {100, 225},
         {150, -20},
         0,
         QRectF(QPointF(298, 75), QPointF(300, 225 - 20 * s))},
        {"inside: moved", middle, {200, 150}, {10, 10}, 0, middle.translated(10 * s, 10 * s)},
        {"outside: a new box", middle, {40, 30}, {20, 10}, 0, QRectF(40, 30, 20 * s, 10 * s)},
        {"corner, aspect kept",
         whole,
         {398, 298},
         {-50, -10},
         4.0 / 3,
         QRectF(0, 0, 400 - 50 * s, (400 - 50 * s) * 3 / 4)},
        {"left edge, aspect kept about the middle",
         whole,
         {2, 150},
         {50, 0},
         4.0 / 3,
         QRectF(50 * s, 150 - (400 - 50 * s) * 3 / 8, 400 - 50 * s, (400 - 50 * s) * 3 / 4)},
    };
    for (const auto &c : cases) {
        control->Aspect = c.Aspect;
        SelectViewRect(view.State(), MakeRect(int(c.Box.left()), int(c.Box.top()), int(c.Box.right()),
                                              int(c.Box.bottom())));
        changing = changed = 0;
        Drag(Client(c.Grab), c.By);
        EXPECT_TRUE(view.State().HasSelection) << c.Name;
        EXPECT_TRUE(Near(view.State().Selection, c.Expected)) << c.Name;
        EXPECT_GT(changing, 0) << c.Name;
        EXPECT_EQ(changed, 1) << c.Name;
    }
}

// Hovering tells what a press would take hold of.
TEST_F(AreaViewControlTest, TheCursorShowsTheGripUnderTheMouse)
{
    SelectViewRect(view.State(), MakeRect(100, 75, 300, 225));
    const struct
    {
        QPointF At;
        Qt::CursorShape Shape;
    } cases[] = {{{300, 225}, Qt::SizeFDiagCursor}, {{100, 225}, Qt::SizeBDiagCursor},
                 {{100, 150}, Qt::SizeHorCursor},   {{200, 75}, Qt::SizeVerCursor},
                 {{200, 150}, Qt::SizeAllCursor},   {{20, 20}, Qt::ArrowCursor}};
    for (const auto &c : cases) {
        QTest::mouseMove(view.viewport(), Client(c.At));
        EXPECT_EQ(view.viewport()->cursor().shape(), c.Shape) << c.At.x() << "," << c.At.y();
    }
}

} // namespace
} // namespace vtl::test
