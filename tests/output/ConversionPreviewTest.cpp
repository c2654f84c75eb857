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
    preview.Begin(QSize(240, 192), QSize(240, 144));
    EXPECT_FALSE(preview.Offer(red));
    EXPECT_TRUE(received.Pictures.isEmpty());

    preview.SetOn(true);
    preview.Begin(QSize(240, 192), QSize(240, 144));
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
    // The next conversion shows its first frame at once, while the preview stays on.
    preview.Begin(QSize(10, 10), QSize(10, 10));
    EXPECT_TRUE(preview.Offer(red));
    preview.End();
    preview.SetOn(false);
    now += 1000;
    preview.Begin(QSize(10, 10), QSize(10, 10));
    EXPECT_FALSE(preview.Offer(red)) << "switched off for the conversions to come";
}

// A receiver on the main thread gets the frames of an encoder thread on its own thread, and only once
// it handles its events.
TEST(ConversionPreview, FramesFromAnotherThreadArriveQueued)
{
    TConversionPreview preview;
    qint64 now = 0;
    preview.Clock = [&] { return now += 200; };
    preview.SetOn(true);
    preview.Begin(QSize(16, 12), QSize(16, 12));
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
{
protected:
    // A PAL job of one photo whose preview lets every frame through.
    std::unique_ptr<TBurnDiskJob> PhotoJob()
    {
        const QString a = Photo("a.jpg", 1);
        TVtlProject project = ShortShowProject();
        project.SlideshowFadeInOut = 0;
        auto job = MakeJob();
        job->StartSlideshowLog();
        EXPECT_TRUE(job->PrepareDialog(JobSetupOf(TBurnJobMode::Project, QStringLiteral("Burning project: x"),
                                                  TTVFormat::PAL, 0, {}, 1, {}, {}, &records, {a}, project,
                                                  QStringLiteral("Trip"))));
        job->Request().SetTVFormat(TTVFormat::PAL);
        job->Request().SetFrameRate();
        job->ConversionPreview().Clock = [this] { return now += 151; };
        return job;
    }

    TVtlFrameRecords records;
    qint64 now = 0;
};

// A conversion with the preview on offers every encoded frame (the clock lets each one through), as
// pictures of a third of the encoded size for a window of a third of the composition size, and ends
// the preview when it ends; with the preview switched off nothing is shown. The stored setting is its
// owner's to pass on, never read by the conversion.
TEST_F(ConversionPreviewRenderTest, TheRendererShowsTheFramesItEncodes)
{
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on);
        AppSettings().BurnDefaults.ShowConversionPreview = !on;
        auto job = PhotoJob();
        TConversionPreview &preview = job->ConversionPreview();
        TReceived received(preview);
        TVideoRenderer renderer(*job);
        preview.SetOn(on);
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

// Closing the preview window switches the preview off for the job's later conversions too: the
// renderer keeps no setting of its own that turns it on again.
TEST_F(ConversionPreviewRenderTest, ClosedForTheJobsLaterConversionsToo)
{
    AppSettings().BurnDefaults.ShowConversionPreview = true;
    auto job = PhotoJob();
    TConversionPreview &preview = job->ConversionPreview();
    TReceived received(preview);
    TVideoRenderer renderer(*job);
    preview.SetOn(true);
    ASSERT_TRUE(renderer.ConvertToVideoFile(path("first.mpg"), {.SlideshowLength = 1.0f}))
        << Boxes.join(" | ").toStdString();
    ASSERT_FALSE(received.Pictures.isEmpty());
    // The user closes the window: the window sets the switch and the setting off.
    preview.SetOn(false);
    AppSettings().BurnDefaults.ShowConversionPreview = false;
    received.Pictures.clear();
    ASSERT_TRUE(renderer.ConvertToVideoFile(path("second.mpg"), {.SlideshowLength = 1.0f}))
        << Boxes.join(" | ").toStdString();
    EXPECT_EQ(received.Ends, 2);
    EXPECT_TRUE(received.Pictures.isEmpty()) << received.Pictures.size() << " frames shown after the close";
}

} // namespace
} // namespace vtl::test
