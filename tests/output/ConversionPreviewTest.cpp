// The live preview of a conversion: a frame at most every 150 ms while a conversion runs and the
// preview is on, made into a picture of the asked size, handed over through queued signals also when
// offered from another thread; the renderer offers every encoded frame and ends the preview with
// the conversion.
#include "output/ConversionPreview.h"
#include "BurnDiskTestSupport.h"
#include "output/BurnEstimates.h"
#include "output/BurnRequest.h"
#include "output/VideoRenderer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>
#include <thread>

namespace vtl::test {
namespace {

// What a preview has sent, received directly.
struct TReceived
{
    explicit TReceived(TConversionPreview &preview)
    {
        QObject::connect(&preview, &TConversionPreview::FrameReady, &Context,
                         [this](const QImage &picture, QSize size) {
                             Pictures << picture;
                             WindowSizes << size;
                         });
        QObject::connect(&preview, &TConversionPreview::Ended, &Context, [this] { ++Ends; });
    }
    QObject Context;
    QList<QImage> Pictures;
    QList<QSize> WindowSizes;
    int Ends = 0;
};

QImage Filled(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

TEST(ConversionPreview, OneFrameAtMostEvery150msWhileOnAndRunning)
{
    TConversionPreview preview;
    qint64 now = 1000;
    preview.Clock = [&] { return now; };
    TReceived received(preview);
    const QImage red = Filled(QSize(720, 576), Qt::red);

    // Nothing before a conversion starts, nor while the preview is off.
    EXPECT_FALSE(preview.Offer(red));
    preview.Begin(false, QSize(240, 192), QSize(240, 144));
    EXPECT_FALSE(preview.Offer(red));
    EXPECT_TRUE(received.Pictures.isEmpty());

    preview.Begin(true, QSize(240, 192), QSize(240, 144));
    struct TStep
    {
        qint64 Advance;
        bool Shown;
    };
    // The first frame at once; then only after more than 150 ms.
    const TStep steps[] = {{0, true}, {100, false}, {50, false}, {1, true}, {151, true}, {150, false}};
    for (const TStep &step : steps) {
        now += step.Advance;
        EXPECT_EQ(preview.Offer(red), step.Shown) << now;
    }
    ASSERT_EQ(received.Pictures.size(), 3);
    const QImage picture = received.Pictures.at(0);
    EXPECT_EQ(picture.size(), QSize(240, 192));
    EXPECT_EQ(QColor(picture.pixel(0, 0)), QColor(Qt::red));
    EXPECT_EQ(QColor(picture.pixel(239, 191)), QColor(Qt::red));
    EXPECT_EQ(received.WindowSizes.at(0), QSize(240, 144));

    // Switched off (the window closed) and on again.
    now += 1000;
    preview.SetOn(false);
    EXPECT_FALSE(preview.Offer(red));
    preview.SetOn(true);
    EXPECT_TRUE(preview.Offer(red));

    // The end: one signal, then nothing more.
    preview.End();
    preview.End();
    EXPECT_EQ(received.Ends, 1);
    EXPECT_FALSE(preview.Running());
    now += 1000;
    EXPECT_FALSE(preview.Offer(red));
    // The next conversion shows its first frame at once.
    preview.Begin(true, QSize(10, 10), QSize(10, 10));
    EXPECT_TRUE(preview.Offer(red));
}

// A receiver on the main thread gets the frames of an encoder thread on its own thread, and only once
// it handles its events.
TEST(ConversionPreview, FramesFromAnotherThreadArriveQueued)
{
    TConversionPreview preview;
    qint64 now = 0;
    preview.Clock = [&] { return now += 200; };
    preview.Begin(true, QSize(16, 12), QSize(16, 12));
    QObject receiver;
    QList<QThread *> threads;
    QObject::connect(
        &preview, &TConversionPreview::FrameReady, &receiver,
        [&](const QImage &, QSize) { threads << QThread::currentThread(); }, Qt::QueuedConnection);
    std::thread encoder([&] {
        for (int i = 0; i < 5; ++i)
            EXPECT_TRUE(preview.Offer(Filled(QSize(64, 48), Qt::blue)));
    });
    encoder.join();
    EXPECT_TRUE(threads.isEmpty());
    QCoreApplication::processEvents();
    ASSERT_EQ(threads.size(), 5);
    for (QThread *thread : threads)
        EXPECT_EQ(thread, QThread::currentThread());
}

class ConversionPreviewRenderTest : public BurnDiskTest
{};

// A conversion with the preview on offers every encoded frame (the clock lets each one through), as
// pictures of a third of the encoded size for a window of a third of the composition size, and ends
// the preview when it ends; with the renderer's setting off nothing is shown. The stored setting is
// its owner's to pass on, never read by the conversion.
TEST_F(ConversionPreviewRenderTest, TheRendererShowsTheFramesItEncodes)
{
    const QString a = Photo("a.jpg", 1);
    TVtlProject project = ShortShowProject();
    project.SlideshowFadeInOut = 0;
    TVtlFrameRecords records;
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on);
        AppSettings().BurnDefaults.ShowConversionPreview = !on;
        auto job = MakeJob();
        job->StartSlideshowLog();
        ASSERT_TRUE(job->PrepareDialog(JobSetupOf(TBurnJobMode::Project, QStringLiteral("Burning project: x"),
                                                  TTVFormat::PAL, 0, {}, 1, {}, {}, &records, {a}, project,
                                                  QStringLiteral("Trip"))));
        job->Request().SetTVFormat(TTVFormat::PAL);
        job->Request().SetFrameRate();
        TConversionPreview &preview = job->ConversionPreview();
        qint64 now = 0;
        preview.Clock = [&] { return now += 151; };
        TReceived received(preview);
        TVideoRenderer renderer(*job);
        TRenderSettings settings;
        settings.ShowConversionPreview = on;
        renderer.SetSettings(settings);
        ASSERT_TRUE(renderer.ConvertToVideoFile(path("p.mpg"), {.SlideshowLength = 1.0f}))
            << Boxes.join(" | ").toStdString();
        EXPECT_EQ(received.Ends, 1);
        if (!on) {
            EXPECT_TRUE(received.Pictures.isEmpty());
            continue;
        }
        ASSERT_EQ(received.Pictures.size(), job->Estimates().GetOutputFrameCount());
        EXPECT_EQ(received.Pictures.at(0).size(), renderer.GetVideoDimensions() / 3);
        EXPECT_EQ(received.WindowSizes.at(0), renderer.GetImageDimensions() / 3);
        // The photo, not a black frame.
        const QImage last = received.Pictures.last();
        EXPECT_NE(QColor(last.pixel(last.width() / 4, last.height() / 4)), QColor(Qt::black));
    }
    AppSettings().BurnDefaults.ShowConversionPreview = false;
}

} // namespace
} // namespace vtl::test
