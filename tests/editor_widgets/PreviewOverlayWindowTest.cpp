// What the main window draws over its preview, read back from the grabbed view: the frame's caption
// where its position says, also over the frame's pan and zoom while a show plays, the logo while the
// preview runs, and a logo that cannot be read left out with one line in the log.
#include "MainWindowTestSupport.h"

#include "editor/Preview.h"
#include "editor/widgets/MainFramePanel.h"
#include "editor/widgets/MainWindow.h"
#include "model/Globals.h"
#include "output/LogoPainter.h"
#include "output/OutputFormats.h"
#include "platform/Graphics.h"
#include "render/widgets/ImageView.h"
#include "utility/Routine.h"

#include <QAction>
#include <QFile>
#include <QImage>
#include <QTest>
#include <cmath>

namespace vtl::test {
namespace {

constexpr QRgb CaptionBack = qRgb(255, 0, 255);
constexpr QRgb LogoColour = qRgb(0, 255, 0);
constexpr int Margin = 5;

class PreviewOverlayWindowTest : public MainWindowFixture
{
protected:
    void TearDown() override
    {
        Window.reset();
        SetDefaultGlobalSettings();
        MainWindowFixture::TearDown();
    }

    void Open()
    {
        Window.reset();
        TMainWindowOptions options;
        options.Parameters = {MakeProject(QStringLiteral("Overlay"), 2)};
        Window = std::make_unique<TfrmMain>(options);
        Window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get(), ConditionWaitMs));
        ASSERT_TRUE(RunUntil([&] { return !Window->Session().StartUp().IsGridSuspended(); }));
        ASSERT_TRUE(RunUntil([&] {
            const TMainSessionState &state = Window->Session().State();
            return !state.FCurrentFile.isEmpty() && !state.FLoadingFrame;
        }));
    }

    // The project's captions: the frame's own text on a solid background at a position; the logo.
    void SetOverlay(int captionPosition, const QString &logoFile, int logoPosition)
    {
        TVtlProject &project = Window->Session().Project();
        TFrameCaptions &captions = project.FrameCaptions;
        captions.CaptionType = 4;
        captions.CaptionPosition = captionPosition;
        captions.CaptionBackgroundColor = RGB(255, 0, 255);
        captions.CaptionFontColor = clWhite;
        captions.CaptionShadowStyle = 0;
        captions.CaptionFontSize = 8;
        captions.CaptionMargin = Margin;
        project.Logo.LogoEnabled = !logoFile.isEmpty();
        project.Logo.LogoFilename = logoFile;
        project.Logo.LogoPosition = logoPosition;
        project.Logo.LogoSize = 100;
        const QString frame = Window->Session().GetFrameFilename(0);
        Window->Session().FrameRecords().SetCaption(frame, QStringLiteral("Harbour"));
        Window->Session().SelectFrame(0);
        Window->FramePanel().DisplayFrameCaptionForCurrentImage(true);
    }

    // The preview view's drawing area as painted now.
    QImage Grab(bool previewRunning)
    {
        Window->Session().State().FPreviewRunning = previewRunning;
        Named<TImageView>(*Window, "ieImage")->OverlayChanged();
        const QImage image = Named<TImageView>(*Window, "ieImage")
                                 ->viewport()
                                 ->grab()
                                 .toImage()
                                 .convertToFormat(QImage::Format_RGB32);
        Window->Session().State().FPreviewRunning = false;
        return image;
    }

    QString Logo(const QSize &size)
    {
        QImage logo(size, QImage::Format_RGB32);
        logo.fill(LogoColour);
        const QString file = path(QStringLiteral("logo.png"));
        EXPECT_TRUE(logo.save(file, "PNG"));
        return file;
    }

    std::unique_ptr<TfrmMain> Window;
};

QRect Bounds(const QImage &image, QRgb colour)
{
    return PixelBounds(image, [colour](QRgb pixel) { return (pixel & 0xFFFFFF) == (colour & 0xFFFFFF); });
}

TEST_F(PreviewOverlayWindowTest, CaptionAndLogoStandWhereTheirPositionsSay)
{
    struct TCase
    {
        int CaptionPosition;
        int LogoPosition;
    };
    // Bottom right caption with a top left logo, and the other way round.
    const TCase cases[] = {{5, 0}, {0, 5}};
    Open();
    const QSize logoSize(40, 30);
    const QString logo = Logo(logoSize);
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.CaptionPosition);
        SetOverlay(c.CaptionPosition, logo, c.LogoPosition);
        const QImage shown = Grab(true);
        const int w = shown.width();
        const int h = shown.height();
        const int x = PercentOf(w, Margin);
        const int y = PercentOf(h, Margin);

        const QRect caption = Bounds(shown, CaptionBack);
        ASSERT_FALSE(caption.isEmpty());
        if (c.CaptionPosition == 5) {
            // Flush with the view's bottom edge, inside the right margin.
            EXPECT_NEAR(caption.bottom(), h - 1, 1);
            EXPECT_NEAR(caption.right(), w - 1 - x, 2);
            EXPECT_GT(caption.left(), w / 2);
        } else {
            // A top caption keeps the margin above it.
            EXPECT_NEAR(caption.top(), y, 1);
            EXPECT_NEAR(caption.left(), x, 2);
            EXPECT_LT(caption.bottom(), h / 2);
        }

        // The logo stands in the frame's place within the view (the output's proportions, as the videos
        // have it) and keeps its share of the picture: its size is for a 1024 x 768 frame.
        const QRect frame = GetOutputFrameArea(shown.rect());
        ASSERT_TRUE(shown.rect().contains(frame));
        const double scale = OverlayScale(frame.size());
        const QSize size(int(std::lround(logoSize.width() * scale)),
                         int(std::lround(logoSize.height() * scale)));
        const QPoint margin(PercentOf(frame.width(), Margin), PercentOf(frame.height(), Margin));
        const QRect drawn = Bounds(shown, LogoColour);
        const QPoint at = c.LogoPosition == 0 ? frame.topLeft() + margin
                                              : frame.bottomRight() + QPoint(1, 1) - margin -
                                                    QPoint(size.width(), size.height());
        EXPECT_EQ(drawn, QRect(at, size));
    }
    // One load for the one logo file and size, however often it was painted.
    EXPECT_EQ(Window->FramePanel().Overlay().Logo().LoadCount(), 1);
}

TEST_F(PreviewOverlayWindowTest, TheLogoIsDrawnOnlyWhileThePreviewRuns)
{
    Open();
    SetOverlay(4, Logo(QSize(20, 20)), 2);
    EXPECT_TRUE(Bounds(Grab(false), LogoColour).isEmpty());
    EXPECT_FALSE(Bounds(Grab(false), CaptionBack).isEmpty()) << "the caption shows outside the preview too";
    EXPECT_FALSE(Bounds(Grab(true), LogoColour).isEmpty());
}

TEST_F(PreviewOverlayWindowTest, ANewProjectLeavesNoCaptionOverThePreview)
{
    Open();
    SetOverlay(3, QString(), 0);
    ASSERT_FALSE(Bounds(Grab(false), CaptionBack).isEmpty());
    Window->Session().Files().ResetProjectToBlank(path(QStringLiteral("New.vtl")), false,
                                                  QStringLiteral("New"));
    EXPECT_EQ(Window->Session().GetFrameCount(), 0);
    EXPECT_EQ(Window->FramePanel().Overlay().PreviewCaption(), QString());
    EXPECT_TRUE(Bounds(Grab(false), CaptionBack).isEmpty());
}

TEST_F(PreviewOverlayWindowTest, ALogoThatCannotBeReadIsLoggedOnceAndTheCaptionStillDrawn)
{
    Open();
    const QString broken = path(QStringLiteral("broken.png"));
    writeAll(broken, "not a picture at all");
    SetOverlay(5, broken, 0);
    const QString log = GetLogFileName(AppSettings().LoggingSettings, 5);
    QFile::remove(log);
    for (int i = 0; i < 3; ++i) {
        const QImage shown = Grab(true);
        EXPECT_FALSE(Bounds(shown, CaptionBack).isEmpty()) << "paint " << i;
    }
    const QString text = QString::fromUtf8(readAll(log));
    EXPECT_EQ(text.count(QStringLiteral("Unable to draw logo (") + broken + QStringLiteral(") to frame")), 1)
        << text.toStdString();
}

// A show plays a captioned frame with a pan and zoom: every picture grabbed while the motion runs carries
// the caption, in the main window and full screen.
TEST_F(PreviewOverlayWindowTest, TheCaptionStaysOverThePanAndZoomWhileTheShowPlays)
{
    for (const bool fullScreen : {false, true}) {
        SCOPED_TRACE(fullScreen ? "full screen" : "in the window");
        Open();
        SetOverlay(4, QString(), 0);
        TMainSession &session = Window->Session();
        TVtlProject &project = session.Project();
        project.DefaultDelay = 3;
        project.SlideshowFadeInOut = 0;
        project.LoopSlideshow = false;
        session.FrameRecords().SetMotionEffectID(session.GetFrameKey(0), 20); // zoom in to the centre
        Named<QAction>(*Window, "actPreviewFullScreen")->setChecked(fullScreen);
        Named<QAction>(*Window, "actPreviewSS")->trigger();

        auto *view = Named<TImageView>(*Window, "ieImage");
        const TPreviewState &preview = Window->Preview().State();
        // The motion runs and has put a picture on the screen.
        const auto moving = [&] {
            return preview.FTransitionStage == 2 && view->TransitionRunning() &&
                   view->Engine().FrameCount() > 0;
        };
        ASSERT_TRUE(RunUntil(moving));
        EXPECT_EQ(session.GetCurrentFrameIndex(), 0);
        EXPECT_EQ(session.State().FFullScreen, fullScreen);
        const TShotTally tally = TallyShotsWhile(
            moving,
            [&] {
                const QImage shot = view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
                return !Bounds(shot, CaptionBack).isEmpty();
            },
            8);
        EXPECT_GE(tally.Shots, 3) << "the motion ended too soon";
        EXPECT_EQ(tally.Failed, 0) << "pictures without the caption, of " << tally.Shots;

        Named<QAction>(*Window, "actPreviewSS")->trigger();
        ASSERT_TRUE(RunUntil([&] { return !session.State().FPreviewRunning; }));
    }
}

} // namespace
} // namespace vtl::test
