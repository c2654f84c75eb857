#include "render/widgets/ImageView.h"
#include "TestSupport.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace vtl {
namespace {

const QRgb Red = qRgb(255, 0, 0);
const QRgb Green = qRgb(0, 255, 0);
const QRgb Blue = qRgb(0, 0, 255);
const QRgb Yellow = qRgb(255, 255, 0);

QImage Solid(int w, int h, QRgb colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Four quarters: red top left, green top right, blue bottom left, yellow bottom right.
QImage Quarters(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    p.fillRect(0, 0, w / 2, h / 2, QColor(Red));
    p.fillRect(w / 2, 0, w - w / 2, h / 2, QColor(Green));
    p.fillRect(0, h / 2, w / 2, h - h / 2, QColor(Blue));
    p.fillRect(w / 2, h / 2, w - w / 2, h - h / 2, QColor(Yellow));
    return image;
}

// A motion between two given rectangles of the picture (pixels).
TMotionEffectRun CustomRun(const TRect &start, const TRect &end, int durationMs)
{
    TMotionEffectRun run;
    run.Effect.Kind = PanZoomKindCustom;
    run.DurationMs = durationMs;
    run.RectsGiven = true;
    run.StartRect = start;
    run.EndRect = end;
    return run;
}

// A 200 x 100 view on a manual clock, shown offscreen.
class ImageViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto clock = std::make_unique<TIEManualClock>();
        Clock = clock.get();
        View = std::make_unique<TImageView>(nullptr, std::move(clock));
        View->resize(200, 100);
        View->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(View.get(), vtl::test::ConditionWaitMs));
        ASSERT_EQ(View->viewport()->size(), QSize(200, 100));
    }

    QImage Grab() { return View->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    // Steps the clock until the run is over (or a bound that a sound run never reaches).
    int RunToEnd()
    {
        int ticks = 0;
        while (View->TransitionRunning() && ticks < 500 && Clock->Step())
            ++ticks;
        return ticks;
    }

    void Drag(QPoint from, QPoint to, Qt::MouseButton button)
    {
        QWidget *target = View->viewport();
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(from), target->mapToGlobal(QPointF(from)), button,
                          button, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        QMouseEvent move(QEvent::MouseMove, QPointF(to), target->mapToGlobal(QPointF(to)), Qt::NoButton,
                         button, Qt::NoModifier);
        QApplication::sendEvent(target, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(to), target->mapToGlobal(QPointF(to)), button,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(target, &release);
    }

    TIEManualClock *Clock = nullptr;
    std::unique_ptr<TImageView> View;
};

TEST_F(ImageViewTest, FittedPictureSitsCentredOnTheBackground)
{
    View->SetBackgroundColor(QColor(Blue));
    View->SetImage(Solid(100, 100, Red));
    const QImage shown = Grab();
    EXPECT_EQ(shown.pixel(49, 50), Blue);
    EXPECT_EQ(shown.pixel(50, 0), Red);
    EXPECT_EQ(shown.pixel(149, 99), Red);
    EXPECT_EQ(shown.pixel(150, 50), Blue);

    View->Clear();
    EXPECT_TRUE(View->IsEmpty());
    EXPECT_EQ(Grab().pixel(100, 50), Blue);
}

TEST_F(ImageViewTest, GradientBackgroundRunsFromTopToBottom)
{
    TImageViewBackground b;
    b.Style = TImageViewBackgroundStyle::Gradient;
    b.Colour = Qt::black;
    b.Colour2 = Qt::white;
    View->SetBackground(b);
    const QImage shown = Grab();
    EXPECT_EQ(shown.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_NEAR(qRed(shown.pixel(100, 50)), 128, 2);
    EXPECT_GE(qRed(shown.pixel(100, 99)), 250);
    for (int y = 1; y < 100; ++y) {
        ASSERT_GE(qRed(shown.pixel(0, y)), qRed(shown.pixel(0, y - 1))) << y;
        ASSERT_EQ(shown.pixel(0, y), shown.pixel(199, y)) << y;
    }
}

TEST_F(ImageViewTest, TextureRepeatsWithItsOwnPeriod)
{
    QImage texture(7, 5, QImage::Format_RGB32);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            texture.setPixel(x, y, qRgb(x * 30, y * 50, 77));
    View->SetBackground(MakeImageViewBackground(0, 0, texture, false));
    const QImage shown = Grab();
    for (int y = 0; y < 100; y += 3)
        for (int x = 0; x < 200; x += 4)
            ASSERT_EQ(shown.pixel(x, y), texture.pixel(x % 7, y % 5)) << x << "," << y;
}

TEST_F(ImageViewTest, BlurredBackgroundIsASoftenedCopyOfThePicture)
{
    // Top half black, bottom half white; fitted it covers x 50 to 149, the blurred copy the whole view,
    // with its black-to-white edge at y 50.
    QImage picture(100, 100, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter(&picture).fillRect(0, 0, 100, 50, Qt::black);
    TImageViewBackground b;
    b.Style = TImageViewBackgroundStyle::BlurredImage;
    b.Colour = QColor(Red);
    View->SetBackground(b);
    View->SetImage(picture);
    const QImage shown = Grab();
    EXPECT_LT(qRed(shown.pixel(20, 2)), 30);
    EXPECT_GT(qRed(shown.pixel(20, 97)), 225);
    // A sharp copy would be black above the edge and white below it; the blur makes a ramp.
    const int above = qRed(shown.pixel(20, 45)), below = qRed(shown.pixel(20, 55));
    EXPECT_GT(above, 20);
    EXPECT_LT(below, 235);
    EXPECT_LT(above, below);
    EXPECT_EQ(qGreen(shown.pixel(20, 45)), above) << "grey, not the background colour";
    // The picture itself stays sharp.
    EXPECT_EQ(shown.pixel(100, 49), qRgb(0, 0, 0));
    EXPECT_EQ(shown.pixel(100, 50), qRgb(255, 255, 255));
}

TEST_F(ImageViewTest, ZoomStepsAndCustomZoom)
{
    View->SetImage(Solid(400, 200, Red));
    EXPECT_TRUE(View->IsFit());
    EXPECT_DOUBLE_EQ(View->Zoom(), 50);
    QSignalSpy zooms(View.get(), &TImageView::zoomChanged);

    View->ZoomIn();
    EXPECT_FALSE(View->IsFit());
    EXPECT_DOUBLE_EQ(View->Zoom(), 75);
    View->ZoomOut();
    EXPECT_DOUBLE_EQ(View->Zoom(), 50);
    // The next step down passes the zoom that fits the view (smaller now, with scroll bars): it stops there.
    QApplication::processEvents();
    const double fit = ImageViewFitZoom(View->Layout().Picture, View->Layout().Client, true);
    ASSERT_LT(fit, 50);
    ASSERT_GT(fit, 25);
    View->ZoomOut();
    EXPECT_DOUBLE_EQ(View->Zoom(), fit);
    EXPECT_FALSE(View->IsFit());
    EXPECT_EQ(zooms.count(), 3);

    EXPECT_TRUE(View->SetCustomZoom(QStringLiteral("150")));
    EXPECT_DOUBLE_EQ(View->Zoom(), 150);
    EXPECT_FALSE(View->SetCustomZoom(QStringLiteral("abc")));
    EXPECT_DOUBLE_EQ(View->Zoom(), 150);
    EXPECT_FALSE(View->IsFit());
    EXPECT_EQ(zooms.count(), 4);

    EXPECT_TRUE(View->SetCustomZoom(QStringLiteral("0")));
    EXPECT_TRUE(View->IsFit());
    EXPECT_DOUBLE_EQ(View->Zoom(), 50);
    EXPECT_FALSE(View->SetCustomZoom(QStringLiteral("abc")));
    EXPECT_TRUE(View->IsFit());
}

TEST_F(ImageViewTest, ZoomedPictureScrolls)
{
    View->SetImage(Quarters(100, 100));
    View->SetZoom(400);
    // Scroll bars take part of the view once the picture is larger than it.
    QApplication::processEvents();
    const QSize client = View->viewport()->size();
    EXPECT_EQ(View->Layout().Client, client);
    EXPECT_LT(client.width(), 200);
    View->SetScroll({180, 0});
    EXPECT_EQ(View->Scroll(), QPoint(180, 0));
    EXPECT_EQ(View->horizontalScrollBar()->value(), 180);
    EXPECT_EQ(Grab().pixel(0, 0), Red);
    EXPECT_EQ(Grab().pixel(client.width() - 1, 0), Green);
    View->verticalScrollBar()->setValue(250);
    EXPECT_EQ(View->Scroll(), QPoint(180, 250));
    EXPECT_EQ(Grab().pixel(0, client.height() - 1), Blue);
    EXPECT_EQ(Grab().pixel(client.width() - 1, client.height() - 1), Yellow);
    View->SetScroll({100000, 100000});
    EXPECT_EQ(View->Scroll(), QPoint(400 - client.width(), 400 - client.height()));
    View->Fit();
    QApplication::processEvents();
    EXPECT_EQ(View->viewport()->size(), QSize(200, 100));
    EXPECT_EQ(View->Scroll(), QPoint(0, 0));
}

TEST_F(ImageViewTest, SelectedRectangleIsZoomedToAndDraggingScrolls)
{
    View->SetImage(Quarters(100, 100));
    View->SetMouseInteraction(TImageViewMouse::SelectZoom | TImageViewMouse::MovingScroll);
    // Fitted at 100 % from x 50: the selection is the picture's top half.
    Drag({50, 0}, {149, 49}, Qt::LeftButton);
    EXPECT_FALSE(View->IsFit());
    EXPECT_DOUBLE_EQ(View->Zoom(), 200);
    EXPECT_EQ(View->Scroll(), QPoint(0, 0));
    QImage shown = Grab();
    EXPECT_EQ(shown.pixel(5, 95), Red);
    EXPECT_EQ(shown.pixel(195, 95), Green);

    Drag({100, 60}, {100, 20}, Qt::MiddleButton);
    EXPECT_EQ(View->Scroll(), QPoint(0, 40));

    // A click is no selection.
    Drag({10, 10}, {12, 12}, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(View->Zoom(), 200);

    View->SetMouseInteraction(TImageViewMouse::None);
    Drag({0, 0}, {100, 50}, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(View->Zoom(), 200);
    EXPECT_EQ(View->Scroll(), QPoint(0, 40));
}

TEST_F(ImageViewTest, MouseEventsReachTheOwner)
{
    QSignalSpy pressed(View.get(), &TImageView::mousePressed);
    QSignalSpy released(View.get(), &TImageView::mouseReleased);
    QSignalSpy doubled(View.get(), &TImageView::doubleClicked);
    Drag({30, 40}, {33, 40}, Qt::LeftButton);
    ASSERT_EQ(pressed.count(), 1);
    EXPECT_EQ(pressed[0][0].toPoint(), QPoint(30, 40));
    ASSERT_EQ(released.count(), 1);
    EXPECT_EQ(released[0][0].toPoint(), QPoint(33, 40));
    QTest::mouseDClick(View->viewport(), Qt::LeftButton, Qt::NoModifier, {5, 5});
    EXPECT_EQ(doubled.count(), 1);
}

TEST_F(ImageViewTest, PaintLockHoldsWhatIsShown)
{
    View->SetImage(Solid(200, 100, Red));
    ASSERT_EQ(Grab().pixel(100, 50), Red);

    View->LockUpdate();
    View->LockUpdate();
    View->SetImage(Solid(200, 100, Blue));
    View->SetBackgroundColor(QColor(Green));
    View->Update();
    EXPECT_EQ(Grab().pixel(100, 50), Red);
    View->UnlockUpdate(true);
    EXPECT_EQ(View->UpdateLockCount(), 1);
    EXPECT_EQ(Grab().pixel(100, 50), Red);
    View->UnlockUpdate(true);
    EXPECT_EQ(View->UpdateLockCount(), 0);
    EXPECT_EQ(Grab().pixel(100, 50), Blue);

    View->LockUpdate();
    View->LockUpdate();
    View->SetImage(Solid(200, 100, Green));
    EXPECT_EQ(Grab().pixel(100, 50), Blue);
    View->ReleaseUpdateLocks(true);
    EXPECT_EQ(View->UpdateLockCount(), 0);
    EXPECT_EQ(Grab().pixel(100, 50), Green);
    // Unlocking more often than locking keeps the count at 0.
    View->UnlockUpdate(false);
    EXPECT_EQ(View->UpdateLockCount(), 0);
}

TEST_F(ImageViewTest, CrossFadeRunsToItsEndOnTheClock)
{
    View->SetImage(Solid(200, 100, Red));
    ASSERT_EQ(Grab().pixel(100, 50), Red);
    View->PrepareTransition();
    View->LockUpdate();
    View->SetImage(Solid(200, 100, Blue));
    View->UnlockUpdate(false);
    QSignalSpy stopped(View.get(), &TImageView::transitionStopped);
    ASSERT_TRUE(View->RunTransition(iettCrossDissolve, 200));
    EXPECT_EQ(View->UpdateLockCount(), 1);

    // Before the first tick and at it the outgoing picture is shown.
    EXPECT_EQ(Grab().pixel(100, 50), Red);
    ASSERT_TRUE(Clock->Step());
    EXPECT_EQ(Grab().pixel(100, 50), Red);
    ASSERT_TRUE(Clock->Step());
    ASSERT_TRUE(Clock->Step());
    const QRgb middle = Grab().pixel(100, 50);
    EXPECT_GT(qRed(middle), 0);
    EXPECT_GT(qBlue(middle), 0);
    EXPECT_LT(qBlue(middle), 255);

    RunToEnd();
    EXPECT_FALSE(View->TransitionRunning());
    EXPECT_EQ(stopped.count(), 1);
    EXPECT_EQ(View->UpdateLockCount(), 0);
    EXPECT_EQ(Grab().pixel(100, 50), Blue);
    EXPECT_FALSE(Clock->Ticking());
}

TEST_F(ImageViewTest, RevealStartsFromThePictureSetUnderTheLock)
{
    // As a reveal effect loads its first picture and then the page while the view is locked: the run
    // starts from the first picture, which was never on the screen.
    View->SetImage(Solid(200, 100, Blue));
    ASSERT_EQ(Grab().pixel(100, 50), Blue);
    View->LockUpdate();
    View->SetImage(Solid(200, 100, Green));
    View->PrepareTransition();
    View->SetImage(Solid(200, 100, Red));
    ASSERT_TRUE(View->RunTransition(iettCrossDissolve, 200));
    EXPECT_EQ(Grab().pixel(100, 50), Blue);
    ASSERT_TRUE(Clock->Step());
    EXPECT_EQ(Grab().pixel(100, 50), Green);
    RunToEnd();
    EXPECT_EQ(View->UpdateLockCount(), 1);
    EXPECT_EQ(Grab().pixel(100, 50), Red);
    View->ReleaseUpdateLocks(true);
    EXPECT_EQ(Grab().pixel(100, 50), Red);
}

TEST_F(ImageViewTest, TransitionThatCannotRunShowsTheNewPicture)
{
    View->SetImage(Solid(200, 100, Red));
    ASSERT_EQ(Grab().pixel(100, 50), Red);
    QSignalSpy stopped(View.get(), &TImageView::transitionStopped);
    View->SetImage(Solid(200, 100, Blue));
    // Not prepared.
    EXPECT_FALSE(View->RunTransition(iettCrossDissolve, 200));
    View->PrepareTransition();
    EXPECT_FALSE(View->RunTransition(iettNone, 200));
    EXPECT_FALSE(View->RunTransition(iettPanZoom, 200));
    EXPECT_FALSE(View->TransitionRunning());
    EXPECT_EQ(View->UpdateLockCount(), 0);
    EXPECT_EQ(Grab().pixel(100, 50), Blue);
    EXPECT_EQ(stopped.count(), 0);
}

TEST_F(ImageViewTest, OverlayIsPaintedOverThePictureAndEveryFrame)
{
    int calls = 0;
    View->SetOverlay([&calls](QPainter &p, const QRect &rect) {
        ++calls;
        EXPECT_EQ(rect, QRect(0, 0, 200, 100));
        p.fillRect(0, 0, 10, 10, QColor(Yellow));
    });
    View->SetImage(Solid(200, 100, Red));
    QImage shown = Grab();
    EXPECT_EQ(shown.pixel(5, 5), Yellow);
    EXPECT_EQ(shown.pixel(15, 15), Red);
    EXPECT_GE(calls, 1);

    View->PrepareTransition();
    View->SetImage(Solid(200, 100, Blue));
    ASSERT_TRUE(View->RunTransition(iettCrossDissolve, 200));
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(Clock->Step());
    shown = Grab();
    EXPECT_EQ(shown.pixel(5, 5), Yellow);
    EXPECT_NE(shown.pixel(15, 15), Red);
    EXPECT_NE(shown.pixel(15, 15), Blue);
    RunToEnd();
    shown = Grab();
    EXPECT_EQ(shown.pixel(5, 5), Yellow);
    EXPECT_EQ(shown.pixel(15, 15), Blue);
}

TEST_F(ImageViewTest, OverlayChangedDuringATransitionIsOnItsLastPicture)
{
    QRgb mark = Yellow;
    View->SetOverlay([&mark](QPainter &p, const QRect &) { p.fillRect(0, 0, 10, 10, QColor(mark)); });
    View->SetImage(Solid(200, 100, Red));
    View->PrepareTransition();
    View->SetImage(Quarters(200, 100));
    ASSERT_TRUE(View->RunTransition(iettCrossDissolve, 200));
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(Clock->Step());
    EXPECT_EQ(Grab().pixel(5, 5), Yellow);
    // A caption or timing text changes while the run goes on.
    mark = Green;
    View->OverlayChanged();
    ASSERT_TRUE(Clock->Step());
    EXPECT_EQ(Grab().pixel(5, 5), Green);
    RunToEnd();
    const QImage shown = Grab();
    EXPECT_EQ(shown.pixel(5, 5), Green);
    EXPECT_EQ(shown.pixel(15, 15), Red);
    EXPECT_EQ(shown.pixel(150, 20), Green);
    EXPECT_EQ(shown.pixel(50, 80), Blue);
    EXPECT_EQ(shown.pixel(150, 80), Yellow);
    // The display stays right when the view paints itself again.
    View->viewport()->repaint();
    EXPECT_EQ(Grab(), shown);
}

TEST_F(ImageViewTest, MotionEffectPansAndEndsOnItsEndRectangle)
{
    // Left half red, right half green; the camera moves from the top-left quarter (red) to the
    // bottom-right quarter (green), each of the view's shape.
    QImage picture(400, 200, QImage::Format_RGB32);
    picture.fill(Green);
    QPainter(&picture).fillRect(0, 0, 200, 200, QColor(Red));
    View->SetImage(picture);
    TMotionEffectRun run = CustomRun(TRect{0, 0, 200, 100}, TRect{200, 100, 400, 200}, 400);
    QSignalSpy stopped(View.get(), &TImageView::transitionStopped);
    ASSERT_TRUE(View->PlayMotionEffect(run));

    ASSERT_TRUE(Clock->Step());
    QImage frame = Grab();
    EXPECT_EQ(frame.pixel(0, 0), Red);
    EXPECT_EQ(frame.pixel(199, 99), Red);
    // Halfway the window spans both halves of the picture.
    for (int i = 0; i < 11; ++i)
        ASSERT_TRUE(Clock->Step());
    frame = Grab();
    EXPECT_EQ(qGreen(frame.pixel(2, 50)), 0);
    EXPECT_EQ(qRed(frame.pixel(197, 50)), 0);

    RunToEnd();
    EXPECT_EQ(stopped.count(), 1);
    EXPECT_FALSE(View->IsFit());
    EXPECT_DOUBLE_EQ(View->Zoom(), 100);
    EXPECT_EQ(View->Scroll(), QPoint(200, 100));
    frame = Grab();
    EXPECT_EQ(frame.pixel(0, 0), Green);
    EXPECT_EQ(frame.pixel(199, 99), Green);
}

TEST_F(ImageViewTest, TransitionIntoAMotionEndsOnItsFirstPicture)
{
    View->SetImage(Solid(200, 100, Blue));
    ASSERT_EQ(Grab().pixel(100, 50), Blue);
    View->PrepareTransition();
    View->LockUpdate();
    View->SetImage(Quarters(400, 200));
    // The motion starts on the green top-right quarter and moves to the yellow one below it.
    TMotionEffectRun run = CustomRun(TRect{200, 0, 400, 100}, TRect{200, 100, 400, 200}, 200);
    ASSERT_TRUE(View->PrepareMotionEffect(run));
    View->UnlockUpdate(false);
    ASSERT_TRUE(View->RunTransition(iettCrossDissolve, 200));
    RunToEnd();
    View->ReleaseUpdateLocks(true);
    QImage shown = Grab();
    EXPECT_EQ(shown.pixel(5, 5), Green);
    EXPECT_EQ(shown.pixel(194, 94), Green);

    // The motion's first picture is where the transition ended, and the run ends on its end.
    ASSERT_TRUE(View->PlayMotionEffect(run));
    ASSERT_TRUE(Clock->Step());
    shown = Grab();
    EXPECT_EQ(shown.pixel(5, 5), Green);
    EXPECT_EQ(shown.pixel(194, 94), Green);
    RunToEnd();
    View->ReleaseUpdateLocks(true);
    EXPECT_EQ(Grab().pixel(100, 50), Yellow);

    // A later transition needs a start picture made for it: the engine's pictures of the last run do
    // not count.
    View->SetImage(Solid(200, 100, Red));
    EXPECT_FALSE(View->RunTransition(iettCrossDissolve, 200));
    EXPECT_EQ(Grab().pixel(100, 50), Red);
}

TEST_F(ImageViewTest, MotionEffectStartedWhenTheTransitionStops)
{
    // The preview's hand-over: the frame's motion effect follows its transition.
    View->SetImage(Solid(200, 100, Blue));
    ASSERT_EQ(Grab().pixel(100, 50), Blue);
    View->PrepareTransition();
    View->SetImage(Quarters(400, 200));
    int stops = 0;
    bool motionStarted = false;
    QObject::connect(View.get(), &TImageView::transitionStopped, [&] {
        if (++stops == 1) {
            TMotionEffectRun run = CustomRun(TRect{0, 0, 400, 200}, TRect{200, 100, 400, 200}, 100);
            motionStarted = View->PlayMotionEffect(run);
        }
    });
    ASSERT_TRUE(View->RunTransition(iettFadeOutIn, 100));
    RunToEnd();
    EXPECT_TRUE(motionStarted);
    EXPECT_EQ(stops, 2);
    EXPECT_FALSE(View->TransitionRunning());
    EXPECT_EQ(View->UpdateLockCount(), 0);
    EXPECT_EQ(Grab().pixel(100, 50), Yellow);
}

TEST_F(ImageViewTest, MotionFrameBesideThePictureShowsTheViewsBackground)
{
    // A window wider than the picture is cut to it and shown fitted; the rest of the frame is the
    // view's own background (a gradient here), not a plain colour.
    TImageViewBackground b;
    b.Style = TImageViewBackgroundStyle::Gradient;
    b.Colour = Qt::black;
    b.Colour2 = Qt::white;
    View->SetBackground(b);
    View->SetImage(Solid(100, 100, Red));
    TMotionEffectRun run = CustomRun(TRect{-50, 0, 150, 100}, TRect{-50, 0, 150, 100}, 200);
    ASSERT_TRUE(View->PlayMotionEffect(run));
    ASSERT_TRUE(Clock->Step());
    ASSERT_TRUE(Clock->Step());
    const QImage frame = Grab();
    EXPECT_EQ(frame.pixel(100, 50), Red);
    EXPECT_EQ(frame.pixel(10, 0), qRgb(0, 0, 0));
    EXPECT_GE(qRed(frame.pixel(10, 99)), 240);
    EXPECT_EQ(frame.pixel(190, 99), frame.pixel(10, 99));
    RunToEnd();
}

TEST_F(ImageViewTest, NamedMotionEffectComputesItsRectangles)
{
    View->SetImage(Quarters(800, 400));
    TMotionEffectRun run;
    run.Effect.Kind = 1; // pan from top left to bottom right
    run.DurationMs = 100;
    ASSERT_TRUE(View->PlayMotionEffect(run));
    RunToEnd();
    EXPECT_FALSE(View->TransitionRunning());
    // The end rectangle is zoomed in on the bottom right.
    EXPECT_GT(View->Zoom(), 25);
    EXPECT_EQ(Grab().pixel(199, 99), Yellow);

    run.Effect.Kind = PanZoomKindNone;
    EXPECT_FALSE(View->PlayMotionEffect(run));
    View->Clear();
    run.Effect.Kind = 1;
    EXPECT_FALSE(View->PlayMotionEffect(run));
}

} // namespace
} // namespace vtl
