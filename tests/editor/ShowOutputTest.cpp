// The video is the show the user previewed: a project rendered through the burn wizard's real job,
// from the main window's path, with the main window's host. Frames extracted with ffmpeg show the
// project's background gradient, the frames' own captions and the wipe into the third frame, and the
// main window, the wizard's estimate and the file agree on the length.
#include "MediaTestSupport.h"
#include "SessionTestSupport.h"

#include "editor/FrameCaptions.h"
#include "editor/OutputWizards.h"
#include "editor/PowerOff.h"
#include "editor/SessionBurnHost.h"
#include "output/BurnDiskJob.h"
#include "output/BurnEstimates.h"
#include "output/BurnRequest.h"
#include "output/CreationJob.h"
#include "output/VideoRenderer.h"

#include <QImage>

namespace vtl::test {
namespace {

// A wizard that runs the job it is prepared with at once, as the window's "Finish" does.
class RunningWizard : public TBurnWizardDialog
{
public:
    RunningWizard(TBurnWizardHost &host, std::function<void(TBurnDiskJob &)> choose,
                  std::function<void(TBurnDiskJob &, const TCreationResult &)> done)
        : FJob(&host)
        , FChoose(std::move(choose))
        , FDone(std::move(done))
    {}
    bool PrepareDialog(const TBurnWizardSetup &s) override
    {
        FJob.StartSlideshowLog();
        return FJob.PrepareDialog({.Mode = s.Mode,
                                   .Purpose = s.Caption,
                                   .TVFormat = TTVFormat::NTSC,
                                   .Format = TSlideshowFormat::None,
                                   .OutputPath = {},
                                   .Quality = s.Quality,
                                   .Chapters = s.Chapters,
                                   .Music = s.Music,
                                   .FrameRecords = s.FrameRecords,
                                   .Frames = s.Frames,
                                   .Project = s.Project,
                                   .SlideshowName = s.SlideshowName});
    }
    void PrepareDialog_SingleVideo(const TBurnWizardSetup &) override {}
    int ShowModal() override
    {
        const TBurnWizardScope scope(&FJob);
        FChoose(FJob);
        (void)FJob.FormShow();
        TVideoRenderer renderer(FJob);
        TCreationJob creation(FJob, renderer);
        FDone(FJob, creation.Run());
        return mrOk;
    }

private:
    TBurnDiskJob FJob;
    std::function<void(TBurnDiskJob &)> FChoose;
    std::function<void(TBurnDiskJob &, const TCreationResult &)> FDone;
};

class RunningWizardHost : public TOutputWizardHost
{
public:
    explicit RunningWizardHost(TBurnWizardHost &burnHost)
        : FBurnHost(burnHost)
    {}
    std::unique_ptr<TBurnWizardDialog> CreateBurnWizard() override
    {
        return std::make_unique<RunningWizard>(FBurnHost, Choose, Done);
    }
    std::function<void(TBurnDiskJob &)> Choose;
    std::function<void(TBurnDiskJob &, const TCreationResult &)> Done;

private:
    TBurnWizardHost &FBurnHost;
};

class NoPower : public TComputerPower
{
public:
    bool PowerOff(QString &) override { return false; }
};

// TColor is 0x00BBGGRR.
constexpr TColor Rgb(int r, int g, int b)
{
    return TColor(r | (g << 8) | (b << 16));
}

int Distance(QRgb a, QColor b)
{
    return std::abs(qRed(a) - b.red()) + std::abs(qGreen(a) - b.green()) + std::abs(qBlue(a) - b.blue());
}

// The mean colour of a rectangle.
QColor Mean(const QImage &image, const QRect &rect)
{
    qint64 r = 0, g = 0, b = 0, n = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            r += qRed(p), g += qGreen(p), b += qBlue(p), ++n;
        }
    return n ? QColor(int(r / n), int(g / n), int(b / n)) : QColor();
}

// Pixels of the rectangle brighter than light grey in every channel.
int BrightPixels(const QImage &image, const QRect &rect)
{
    int n = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            n += qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) > 200 ? 1 : 0;
        }
    return n;
}

class ShowOutputTest : public OneSessionTest
{
protected:
    // The picture of output second t, extracted with ffmpeg as a PNG beside the video.
    QImage FrameAt(const QString &video, double seconds)
    {
        const QString png = QFileInfo(video).absolutePath() + QStringLiteral("/frame-%1.png").arg(seconds);
        QString out;
        EXPECT_EQ(runTool("ffmpeg",
                          {"-v", "error", "-y", "-ss", QString::number(seconds), "-i", video, "-frames:v",
                           "1", png},
                          out),
                  0)
            << out.toStdString();
        return QImage(png).convertToFormat(QImage::Format_RGB32);
    }
};

const QColor Green(0, 160, 0);
const QColor Purple(160, 0, 160);
const QColor Grey(90, 90, 90);

TEST_F(ShowOutputTest, TheVideoShowsTheBackgroundCaptionsAndTransitionsOfThePreview)
{
    // Twelve square pictures of 2 seconds: the output's sides show the background. The second is
    // green, the third purple; every frame comes in with a 1-second cross fade of its own, the third
    // with a 2-second wipe from the left, the last with a 2-second one. The first frame's own 3 seconds
    // are never used.
    session->Files().SetProjectFileName(path(QStringLiteral("shows/Trip.vtl")));
    TVtlProject &project = session->Project();
    project.DefaultDelay = 2;
    project.TransitionDuration = 1;
    project.SlideshowFadeInOut = 0;
    project.AutoCropPercent = 0;
    project.MotionEffects.clear();
    project.Background.BGColor = Rgb(255, 0, 0);
    project.Background.BGColor2 = Rgb(0, 0, 255);
    project.Background.BGTextureFile.clear();
    project.FrameCaptions.CaptionType = 4;
    project.FrameCaptions.CaptionPosition = 4;
    project.FrameCaptions.CaptionFontName = QStringLiteral("DejaVu Sans");
    project.FrameCaptions.CaptionFontSize = 28;
    project.FrameCaptions.CaptionFontColor = Rgb(255, 255, 255);
    project.FrameCaptions.CaptionBackgroundColor = clNone;
    project.FrameCaptions.CaptionShadowStyle = 0;
    TVtlFrameRecords &records = session->FrameRecords();
    for (int i = 0; i < 12; ++i) {
        QImage picture(300, 300, QImage::Format_RGB32);
        picture.fill(i == 1 ? Green : i == 2 ? Purple : Grey);
        const QString file = path(QStringLiteral("pics/%1.png").arg(i, 2, 10, QLatin1Char('0')));
        QDir().mkpath(path(QStringLiteral("pics")));
        ASSERT_TRUE(picture.save(file));
        session->Files().AppendFrame(file);
        records.SetCaption(file, QStringLiteral("HELLO"));
        records.SetTransitionEffect(file, i == 2 ? 4 : 0);
        records.SetTransitionTime(file, i == 0 ? 3 : i == 2 || i == 11 ? 2 : 1);
    }
    session->Details().UpdateSlideshowDetails();
    // 12 x 2 s, 1 s into each of frames 2 to 11, 2 s into the third and the last.
    const double length = 37;
    EXPECT_DOUBLE_EQ(session->StartTimes().GetSlideshowLength(false), length);
    EXPECT_EQ(project.SlideshowLength, 37);

    // An MP4 file of 320x240 and a DVD folder, both PAL.
    struct TCase
    {
        const char *Name;
        TSlideshowFormat Format;
        QString Output;
        QString Video; // the file the frames are read from
    };
    const TCase cases[] = {
        {"MP4", TSlideshowFormat::MPEG4, path(QStringLiteral("out/show.mp4")),
         path(QStringLiteral("out/show.mp4"))},
        {"DVD folder", TSlideshowFormat::DVD, path(QStringLiteral("dvd/")),
         path(QStringLiteral("dvd/VIDEO_TS/VTS_01_1.VOB"))},
    };
    QDir().mkpath(path(QStringLiteral("out")));
    TSessionBurnHost burnHost(*session);
    RunningWizardHost wizardHost(burnHost);
    NoPower power;
    TOutputWizards wizards(*session, wizardHost, power);
    TScopedMessageHandler yes(
        [](const TMessageRequest &request) { return (request.Buttons & mbYes) ? mrYes : mrOk; });
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        float estimate = -1;
        int frames = -1;
        TCreationResult result;
        wizardHost.Choose = [&](TBurnDiskJob &job) {
            job.Request().SetSelectedSlideshowFormat(c.Format);
            job.Request().Pages().CustomVideoSize = QSize(320, 240);
            job.Request().SetTVFormat(TTVFormat::PAL);
            job.Request().SetFrameRate();
            job.Request().Pages().SaveToFileEnabled = true;
            job.Request().Pages().SaveToFile = true;
            job.Request().Pages().OutputFile = c.Output;
        };
        wizardHost.Done = [&](TBurnDiskJob &job, const TCreationResult &r) {
            estimate = job.Estimates().GetTotalDisplayTime();
            frames = job.Estimates().GetOutputFrameCount();
            result = r;
        };
        wizards.BurnSlideshow(TSlideshowOutput::Project);
        ASSERT_EQ(result.Processing, TProcessingResult::OK) << result.CreationError.toStdString();

        // One length everywhere.
        EXPECT_FLOAT_EQ(estimate, float(length));
        const TProbe probe = probeMedia(c.Video);
        ASSERT_TRUE(probe.Ok);
        EXPECT_NEAR(probe.FormatSeconds, length, 0.1);
        EXPECT_EQ(probe.FrameCount, frames);

        // The third frame shown (7 to 9 s): the sides show the gradient from red at the top to blue
        // at the bottom, the frame's own caption stands white at the bottom. Places are given on a
        // 320x240 picture.
        const QImage still = FrameAt(c.Video, 8.0);
        ASSERT_FALSE(still.isNull());
        const double sx = still.width() / 320.0;
        const double sy = still.height() / 240.0;
        const auto at = [&](int x, int y, int w, int h) {
            return QRect(int(x * sx), int(y * sy), int(w * sx), int(h * sy));
        };
        const QColor top = Mean(still, at(4, 4, 24, 20));
        const QColor bottom = Mean(still, at(4, 216, 24, 20));
        EXPECT_GT(top.red(), 180) << top.name().toStdString();
        EXPECT_LT(top.blue(), 80) << top.name().toStdString();
        EXPECT_GT(bottom.blue(), 180) << bottom.name().toStdString();
        EXPECT_LT(bottom.red(), 80) << bottom.name().toStdString();
        EXPECT_LT(Distance(Mean(still, at(100, 60, 120, 60)).rgb(), Purple), 40);
        // The caption keeps its share of the frame: small in a small video, but there.
        EXPECT_GT(BrightPixels(still, at(60, 150, 200, 86)), 20) << "the frame's own caption";
        EXPECT_EQ(BrightPixels(still, at(60, 20, 200, 100)), 0);

        // Half-way through the wipe into the third frame (5 to 7 s): purple from the left, green
        // still on the right.
        const QImage wipe = FrameAt(c.Video, 6.0);
        EXPECT_LT(Distance(Mean(wipe, at(60, 60, 30, 60)).rgb(), Purple), 40);
        EXPECT_LT(Distance(Mean(wipe, at(230, 60, 30, 60)).rgb(), Green), 40);
    }
}

// The main window's host gives the output the captions the preview shows, of every type.
TEST_F(ShowOutputTest, TheOutputsCaptionsAreThePreviewsOfEveryType)
{
    const QString file = Touch(QStringLiteral("pics/Harbour.jpg"));
    session->Files().AppendFrame(file);
    session->FrameRecords().SetCaption(file, QStringLiteral("Own words"));
    TSessionBurnHost burnHost(*session);
    const std::unique_ptr<TVideoRenderHost> host = burnHost.CreateRenderHost();
    ASSERT_TRUE(host);
    TFrameCaptions &captions = session->Project().FrameCaptions;
    captions.CaptionCustomText = QStringLiteral("At %Filename%");
    for (const int type : {1, 2, 3, 4}) {
        SCOPED_TRACE(type);
        captions.CaptionType = type;
        const QString expected = GetFrameCaption(*session, session->IndexOfFrame(file), file);
        EXPECT_FALSE(expected.isEmpty());
        EXPECT_EQ(host->BuildFrameCaption(file, captions, QStringLiteral("Own words")), expected);
    }
    captions.CaptionType = 3;
    EXPECT_EQ(host->BuildFrameCaption(file, captions, QString()), QStringLiteral("At Harbour.jpg"));
}

} // namespace
} // namespace vtl::test
