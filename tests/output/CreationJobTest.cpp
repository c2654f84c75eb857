// The creation job end to end: a small project saved as a DVD folder (read back with lsdvd) and as an
// MP4 file (read back with ffprobe), the reuse of unchanged DVD files, and the job's endings on errors.
#include "output/CreationJob.h"
#include "BurnDiskTestSupport.h"
#include "MediaTestSupport.h"
#include "output/BurnEstimates.h"
#include "output/BurnJobLog.h"
#include "output/BurnRequest.h"
#include "output/BurnRunState.h"
#include "output/BurnWizardPages.h"
#include "output/BurnWorkFolders.h"
#include "output/DVDAuthor.h"
#include "output/MailProgram.h"
#include "output/OutputFormats.h"
#include "output/VideoRenderer.h"
#include "platform/Graphics.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QPainter>
#include <QRegularExpression>
#include <QThread>
#include <csignal>
#include <functional>

#include <stdexcept>

namespace vtl::test {
namespace {

// Music plays through the clip: the slideshow is one conversion.
class TMusicHost : public TFakeHost
{
public:
    bool CanUseVideoSoundtrack(const QStringList &, TOutputFormat) override { return false; }
};

// A view that lets the test press buttons while the job pumps messages, and counts beeps.
class TPumpView : public TRecordingView
{
public:
    std::function<void()> OnPump;
    int Beeps = 0;
    int BarState = 1;
    void ProcessMessages() override
    {
        if (OnPump)
            OnPump();
    }
    void Beep() override { ++Beeps; }
    void SetProgressBarState(int state) override { BarState = state; }
};

// A burner that burns until it is asked to stop, pumping messages meanwhile.
class TSlowBurner : public TJobBurner
{
public:
    bool CancelAsked = false;
    QString StartBurning(TBurnDiskJob &job) override
    {
        job.State().JobState = jsBurning;
        for (int i = 0; i < 1000 && !CancelAsked; ++i)
            job.Log().ProcessMessages();
        job.State().JobState = jsIdle;
        return CancelAsked ? QStringLiteral("Burning was cancelled") : QString();
    }
    void Cancel() override { CancelAsked = true; }
};

// The clip keeps its own sound: the slideshow is made as separate videos.
class TSoundtrackHost : public TFakeHost
{
public:
    bool CanUseVideoSoundtrack(const QStringList &, TOutputFormat) override { return true; }
};

class CreationJobTest : public BurnDiskTest
{
protected:
    void TearDown() override
    {
        DVDAuthorProgram.clear();
        MailProgram.clear();
        BurnDiskTest::TearDown();
    }

    // An e-mail job for a small video written here, finished: its video handed to the mail program.
    TCreationResult FinishEmailJob(TBurnDiskJob &job, const QString &video)
    {
        writeAll(video, "video");
        EXPECT_TRUE(
            job.PrepareDialog(JobSetupOf(TBurnJobMode::EmailVideo, "E-mail", TTVFormat::PAL, 17, video, 1, {},
                                         {}, {}, {MakeFile("a.jpg")}, ShortShowProject(), "Trip")));
        job.Request().SetSelectedSlideshowFormat(TSlideshowFormat::MPEG4);
        TVideoRenderer renderer(job);
        Boxes.clear();
        return TCreationJob(job, renderer).CallCreationFinished(QString());
    }

    // Stills a, b, c around a clip with music; chapters marked at b and c. Fade 1 + a 1 + transition 1
    // + b 1 + clip 1 + c 1 + fade 1: 7 seconds, chapters at 2 and 5 seconds.
    std::unique_ptr<TBurnDiskJob> Job(TSlideshowFormat format, TTVFormat tvFormat, const QString &output)
    {
        return Job(format, tvFormat, output, ShortShowProject(), {});
    }
    // The same with its own project settings, music (none: the 2-second tone) and host.
    std::unique_ptr<TBurnDiskJob> Job(TSlideshowFormat format, TTVFormat tvFormat, const QString &output,
                                      const TVtlProject &project, QStringList music,
                                      TBurnWizardHost *jobHost = nullptr, QStringList showFrames = {},
                                      TBurnJobHost *jobView = nullptr)
    {
        if (frames.isEmpty()) {
            frames = {Photo("a.jpg", 1), Photo("b.jpg", 2), Clip("clip.mp4"), Photo("c.jpg", 3)};
            tone = path("tone.wav");
            writeToneWav(tone, 2.0);
        }
        if (music.isEmpty())
            music = {tone};
        if (showFrames.isEmpty())
            showFrames = frames;
        auto job = std::make_unique<TBurnDiskJob>(jobHost ? jobHost : &musicHost, jobView ? jobView : &view);
        job->StartSlideshowLog();
        EXPECT_TRUE(job->PrepareDialog(JobSetupOf(JobMode, QStringLiteral("Burning project: x"), tvFormat, 4,
                                                  {}, 1, {frames.at(1), frames.at(3)}, music, &records,
                                                  showFrames, project, QStringLiteral("Trip"))));
        job->Request().SetSelectedSlideshowFormat(format);
        job->Request().SetTVFormat(tvFormat);
        job->Request().SetFrameRate();
        job->Request().Pages().SaveToFileEnabled = true;
        job->Request().Pages().SaveToFile = true;
        job->Request().Pages().OutputFile = output;
        // The wizard starts on its first page; the YouTube video on its settings page.
        EXPECT_EQ(job->FormShow(),
                  JobMode == TBurnJobMode::YouTubeVideo ? TWizardPage::wpSettings : TWizardPage::wpFormat);
        return job;
    }

    // The show with the clip keeping its own sound.
    std::unique_ptr<TBurnDiskJob> SoundtrackJob(TSlideshowFormat format, const QString &output)
    {
        TVtlProject project = ShortShowProject();
        project.UseVideoSoundTrack = true;
        return Job(format, TTVFormat::PAL, output, project, {}, &soundtrackHost);
    }

    // The wizard's mode the jobs are made for.
    TBurnJobMode JobMode = TBurnJobMode::Project;
    TMusicHost musicHost;
    TSoundtrackHost soundtrackHost;
    TVtlFrameRecords records;
    QStringList frames;
    QString tone;
};

TEST_F(CreationJobTest, SavesADVDFolderWithItsChaptersAndReusesIt)
{
    struct TCase
    {
        TTVFormat TVFormat;
        const char *Folder;
        double Frame;
        const char *Chapters;
        QList<int> KeyFrames; // output frames where the chapters start
    };
    // NTSC frames 60 and 150 start at 2.002 and 5.005 seconds; the 25 fps clip lasts 30 of them.
    const TCase cases[] = {
        {TTVFormat::PAL, "pal", 1.0 / 25, "chapters=\"00:00:00.00,00:00:02.00,00:00:05.00\"", {50, 125}},
        {TTVFormat::NTSC,
         "ntsc",
         1001.0 / 30000,
         "chapters=\"00:00:00.00,00:00:02.01,00:00:05.01\"",
         {60, 150}}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Folder);
        const QString folder = path(c.Folder) + u'/';
        auto job = Job(TSlideshowFormat::DVD, c.TVFormat, folder);
        ASSERT_EQ(job->Request().GetOutputAction(), TOutputAction::SaveDVD);
        TVideoRenderer renderer(*job);
        TCreationJob creation(*job, renderer);
        TCreationResult result = creation.Run();
        ASSERT_EQ(result.Processing, TProcessingResult::OK) << Boxes.join(" | ").toStdString();
        EXPECT_TRUE(result.Finished);
        EXPECT_TRUE(result.SuccessText.startsWith("Your slideshow has been saved to the folder: "));
        EXPECT_EQ(renderer.ChapterFrames(), c.KeyFrames);
        const QString xml = QString::fromUtf8(readAll(job->Folders().DVDAuthorXMLFile));
        EXPECT_TRUE(xml.contains(c.Chapters)) << xml.toStdString();
        const TDVDFacts dvd = ReadDVD(folder);

        // lsdvd counts NTSC time in frames of 1/30 s.
        const double unit = c.TVFormat == TTVFormat::PAL ? 1.0 : 1001.0 / 1000;
        EXPECT_EQ(dvd.Titles, 1);
        EXPECT_NEAR(dvd.Length * unit, 7.0, c.Frame + 0.01);
        ASSERT_EQ(dvd.Chapters.size(), 3);
        EXPECT_NEAR(dvd.Chapters.at(0) * unit, 2.0, c.Frame + 0.01);
        EXPECT_NEAR(dvd.Chapters.at(1) * unit, 3.0, c.Frame + 0.01);
        EXPECT_NEAR(dvd.Chapters.at(2) * unit, 2.0, c.Frame + 0.01);

        // The same job again: the DVD files are reused as they are.
        const QDateTime before = QFileInfo(folder + "VIDEO_TS/VIDEO_TS.IFO").lastModified();
        result = creation.Run();
        EXPECT_EQ(result.Processing, TProcessingResult::OK);
        const QString log = LogLines(*job).join('\n');
        EXPECT_TRUE(log.contains("Using previously generated DVD files: "));
        EXPECT_TRUE(log.contains("Slideshow Format: DVD (4)"));
        EXPECT_EQ(QFileInfo(folder + "VIDEO_TS/VIDEO_TS.IFO").lastModified(), before);

        // Saved elsewhere next: the folder saved before is the user's and stays as it is.
        if (c.TVFormat == TTVFormat::PAL) {
            job->Request().Pages().OutputFile = path("other") + u'/';
            job->Folders().SetOutputChanged(true);
            result = creation.Run();
            EXPECT_EQ(result.Processing, TProcessingResult::OK);
            EXPECT_EQ(ReadDVD(path("other")).Titles, 1);
            EXPECT_EQ(QFileInfo(folder + "VIDEO_TS/VIDEO_TS.IFO").lastModified(), before);
            EXPECT_EQ(ReadDVD(folder).Titles, 1);
        }
    }
}

TEST_F(CreationJobTest, SavesAnMP4File)
{
    const QString output = path("show.mp4");
    auto job = Job(TSlideshowFormat::MPEG4, TTVFormat::PAL, output);
    job->Request().Pages().CustomVideoSize = QSize(320, 240);
    ASSERT_EQ(job->Request().GetOutputAction(), TOutputAction::SaveVideo);
    TVideoRenderer renderer(*job);
    TCreationJob creation(*job, renderer);
    const TCreationResult result = creation.Run();
    ASSERT_EQ(result.Processing, TProcessingResult::OK) << Boxes.join(" | ").toStdString();
    EXPECT_EQ(result.Link1, output);
    EXPECT_EQ(result.Link2, "/select, \"" + output + "\"");
    const TProbe probe = probeMedia(output);
    ASSERT_TRUE(probe.Ok);
    EXPECT_EQ(probe.FrameCount, 175);
    EXPECT_TRUE(probe.HasAudio);
}

// An NTSC MP4 is stamped at 30000/1001 frames a second and holds that many frames for every second of
// the show: its video lasts as long as the show (one frame in 33 s more would show after a minute).
TEST_F(CreationJobTest, AnNTSCMP4LastsAsLongAsItsShow)
{
    const QString music = path("long.wav");
    writeToneWav(music, 80.0);
    TVtlProject project = ShortShowProject();
    project.DefaultDelay = 30;
    project.SlideshowFadeInOut = 0;
    const QString output = path("ntsc.mp4");
    auto job = Job(TSlideshowFormat::MPEG4, TTVFormat::NTSC, output, project, {music}, nullptr,
                   {Photo("n1.jpg", 1), Clip("n.mp4", 2.0), Photo("n2.jpg", 2)});
    job->Request().Pages().CustomVideoSize = QSize(160, 120);
    TVideoRenderer renderer(*job);
    const TCreationResult result = TCreationJob(*job, renderer).Run();
    ASSERT_EQ(result.Processing, TProcessingResult::OK) << Boxes.join(" | ").toStdString();
    const double show = job->Estimates().GetTotalDisplayTime();
    ASSERT_GT(show, 60.0);
    const TProbe probe = probeMedia(output);
    ASSERT_TRUE(probe.Ok);
    EXPECT_EQ(probe.FrameRate, "30000/1001");
    EXPECT_EQ(probe.FrameCount, int(std::lround(show * 30000 / 1001)));
    EXPECT_NEAR(probe.VideoSeconds, show, 0.04);
    EXPECT_NEAR(probe.AudioSeconds, show, 0.05);
}

// Every pan and zoom and transition of whole seconds would take 30 frames a second at 29.97 if each
// were rounded alone; counted against the show's clock, many of them still end with the show.
TEST_F(CreationJobTest, ManyEffectsAddNoFramesToAnNTSCVideo)
{
    const QString music = path("effects.wav");
    writeToneWav(music, 100.0);
    TVtlProject project = ShortShowProject();
    project.DefaultDelay = 16;
    project.TransitionDuration = 2;
    project.SlideshowFadeInOut = 0;
    QStringList photos;
    for (int i = 0; i < 5; ++i) {
        photos << Photo(QStringLiteral("e%1.jpg").arg(i), i + 1);
        records.SetMotionEffectID(photos.last(), 2);
    }
    const QString output = path("effects.mp4");
    auto job = Job(TSlideshowFormat::MPEG4, TTVFormat::NTSC, output, project, {music}, nullptr, photos);
    job->Request().Pages().CustomVideoSize = QSize(160, 120);
    TVideoRenderer renderer(*job);
    const TCreationResult result = TCreationJob(*job, renderer).Run();
    ASSERT_EQ(result.Processing, TProcessingResult::OK) << Boxes.join(" | ").toStdString();
    const double show = job->Estimates().GetTotalDisplayTime();
    ASSERT_GT(show, 80.0);
    const TProbe probe = probeMedia(output);
    ASSERT_TRUE(probe.Ok);
    EXPECT_NEAR(probe.FrameCount, show * 30000 / 1001, 1.0);
    EXPECT_NEAR(probe.VideoSeconds, show, 0.04);
}

// One frame of a video file at a time, as a picture of the size (the display shape of a DVD frame).
QImage FrameAt(const QString &video, double seconds, QSize size = {})
{
    const QString png = video + QStringLiteral("-%1.png").arg(seconds);
    QStringList arguments{"-v", "error", "-y",        "-ss", QString::number(seconds),
                          "-i", video,   "-frames:v", "1"};
    if (size.isValid())
        arguments << "-vf" << QStringLiteral("scale=%1:%2").arg(size.width()).arg(size.height());
    QString output;
    EXPECT_EQ(runTool("ffmpeg", arguments << png, output), 0) << output.toStdString();
    return QImage(png).convertToFormat(QImage::Format_RGB32);
}

// The bounds of the pixels near a colour (encoded video changes colours a little).
QRect ColourBounds(const QImage &image, QColor colour, int tolerance = 60)
{
    return PixelBounds(image, [&](QRgb p) {
        return std::abs(qRed(p) - colour.red()) + std::abs(qGreen(p) - colour.green()) +
                   std::abs(qBlue(p) - colour.blue()) <
               tolerance;
    });
}

// A 4:3 photo on a widescreen DVD stands whole in the middle of the 16:9 picture, over the blurred
// copy of itself, as the preview and the YouTube video show it: its white border is seen all round.
// So does a frame whose chosen area is the whole photo (drawn for a 4:3 design): the area is shown
// whole, as the preview zooms to it, never cut to the output's shape.
TEST_F(CreationJobTest, AWidescreenDVDShowsA4By3PhotoWhole)
{
    QImage picture(800, 600, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter(&picture).fillRect(picture.rect().adjusted(40, 40, -40, -40), QColor(200, 0, 0));
    const QString photo = path("framed.jpg");
    ASSERT_TRUE(picture.save(photo, "JPEG", 95));
    TVtlProject project = ShortShowProject();
    project.SlideshowFadeInOut = 0;
    project.DefaultDelay = 3;
    project.Background.BGTextureFile = BlurredImageBackground;
    struct TCase
    {
        TTVFormat TVFormat;
        QSize Display; // the 16:9 display shape of the DVD frame
        bool WholeArea;
    };
    const TCase cases[] = {{TTVFormat::PALWide, {1024, 576}, false},
                           {TTVFormat::PALWide, {1024, 576}, true},
                           {TTVFormat::NTSCWide, {854, 480}, true}};
    int run = 0;
    for (const TCase &c : cases) {
        SCOPED_TRACE(
            QStringLiteral("TV %1, area %2").arg(TVFormatCode(c.TVFormat)).arg(c.WholeArea).toStdString());
        records.SetDisplayRect(photo, c.WholeArea ? TRect{0, 0, 1000, 1000} : TRect{});
        const QString folder = path(QStringLiteral("wide%1").arg(++run)) + u'/';
        auto job = Job(TSlideshowFormat::DVD, c.TVFormat, folder, project, {}, nullptr, {photo});
        TVideoRenderer renderer(*job);
        const TCreationResult result = TCreationJob(*job, renderer).Run();
        ASSERT_EQ(result.Processing, TProcessingResult::OK) << Boxes.join(" | ").toStdString();
        const QImage frame = FrameAt(folder + "VIDEO_TS/VTS_01_1.VOB", 1.0, c.Display);
        ASSERT_FALSE(frame.isNull());
        // Fitted by its height in the middle, its white border a fifteenth of its height on every side.
        const int h = c.Display.height();
        const int w = h * 4 / 3;
        const int left = (c.Display.width() - w) / 2;
        const int right = left + w - 1;
        const int border = h / 15;
        const int middle = h / 2;
        const auto white = [&](int x, int y) { return qGray(frame.pixel(x, y)) > 200; };
        const auto red = [&](int x, int y) {
            return ColourBounds(frame.copy(x, y, 1, 1), QColor(200, 0, 0), 90).isValid();
        };
        EXPECT_TRUE(red(c.Display.width() / 2, middle));
        EXPECT_TRUE(white(left + border / 2, middle));
        EXPECT_TRUE(white(right - border / 2, middle));
        EXPECT_TRUE(white(c.Display.width() / 2, border / 2));
        EXPECT_TRUE(white(c.Display.width() / 2, h - 1 - border / 2));
        EXPECT_TRUE(red(left + border + border / 2, middle));
        EXPECT_TRUE(red(right - border - border / 2, middle));
        // Outside the photo the background is its blurred, enlarged copy.
        EXPECT_TRUE(red(left / 2, middle));
        EXPECT_TRUE(red(c.Display.width() - left / 2, middle));
    }
}

// The logo and the caption take the same share of the picture in videos of every size: they are
// laid out for a 1024 x 768 frame and scaled to the frame; the logo's transparent parts show the
// picture beneath.
TEST_F(CreationJobTest, LogoAndCaptionKeepTheirShareOfThePicture)
{
    QImage grey(800, 600, QImage::Format_RGB32);
    grey.fill(QColor(128, 128, 128));
    const QString photo = path("grey.jpg");
    ASSERT_TRUE(grey.save(photo, "JPEG", 95));
    // 200 x 100: the left half transparent, the right half green.
    QImage logo(200, 100, QImage::Format_ARGB32);
    logo.fill(Qt::transparent);
    QPainter(&logo).fillRect(100, 0, 100, 100, QColor(0, 255, 0));
    const QString logoFile = path("logo.png");
    ASSERT_TRUE(logo.save(logoFile, "PNG"));
    TVtlProject project = ShortShowProject();
    project.SlideshowFadeInOut = 0;
    project.DefaultDelay = 3;
    project.Logo.LogoEnabled = true;
    project.Logo.LogoFilename = logoFile;
    project.Logo.LogoPosition = 0;
    project.Logo.LogoSize = 100;
    TFrameCaptions &captions = project.FrameCaptions;
    captions.CaptionType = 3;
    captions.CaptionCustomText = QStringLiteral("Harbour");
    captions.CaptionPosition = 5;
    captions.CaptionFontName = QStringLiteral("DejaVu Sans");
    captions.CaptionFontSize = 24;
    captions.CaptionBackgroundColor = RGB(255, 0, 255);
    captions.CaptionShadowStyle = 0;
    captions.CaptionMargin = 3;
    struct TShares
    {
        double LogoWidth = 0, LogoHeight = 0, CaptionHeight = 0;
    };
    std::vector<TShares> shares;
    for (const QSize size : {QSize(320, 240), QSize(640, 480)}) {
        SCOPED_TRACE(size.width());
        const QString output = path(QStringLiteral("logo-%1.mp4").arg(size.width()));
        auto job = Job(TSlideshowFormat::MPEG4, TTVFormat::PAL, output, project, {}, nullptr, {photo});
        job->Request().Pages().CustomVideoSize = size;
        TVideoRenderer renderer(*job);
        const TCreationResult result = TCreationJob(*job, renderer).Run();
        ASSERT_EQ(result.Processing, TProcessingResult::OK) << Boxes.join(" | ").toStdString();
        const QImage frame = FrameAt(output, 1.0);
        ASSERT_EQ(frame.size(), size);
        const QRect green = ColourBounds(frame, QColor(0, 255, 0), 90);
        const QRect caption = ColourBounds(frame, QColor(255, 0, 255), 90);
        ASSERT_FALSE(green.isEmpty());
        ASSERT_FALSE(caption.isEmpty());
        shares.push_back({double(green.width()) / size.width(), double(green.height()) / size.height(),
                          double(caption.height()) / size.height()});
        // 100 x 100 pixels of green in a 1024 x 768 frame.
        EXPECT_NEAR(shares.back().LogoWidth, 100.0 / 1024, 0.01);
        EXPECT_NEAR(shares.back().LogoHeight, 100.0 / 768, 0.01);
        // The transparent half shows the photo, not a white box.
        const QRgb beside = frame.pixel(green.left() - green.width() / 2, green.center().y());
        EXPECT_NEAR(qGray(beside), 128, 25) << qGray(beside);
    }
    ASSERT_EQ(shares.size(), 2u);
    EXPECT_NEAR(shares[1].CaptionHeight / shares[0].CaptionHeight, 1.0, 0.15);
}

// "4:3" as a number; 0 for what is not a ratio.
double AspectValue(const QString &ratio)
{
    const QStringList parts = ratio.split(u':');
    return parts.size() == 2 && parts.at(1).toDouble() > 0 ? parts.at(0).toDouble() / parts.at(1).toDouble()
                                                           : 0;
}

// "Other Video File" with the VCD and SVCD compliant MPEG formats: the disc players' own streams.
TEST_F(CreationJobTest, SavesVCDAndSVCDMPEGFiles)
{
    struct TCase
    {
        int Format;
        TTVFormat TVFormat;
        const char *Name;
        const char *Codec;
        QSize Size;
        const char *Rate;
        int Frames;
        std::optional<QSize> Custom; // the custom size left by the settings page; none: the format's
    };
    const TCase cases[] = {
        {10, TTVFormat::PAL, "vcd.mpg", "mpeg1video", {352, 288}, "25/1", 175, {}},
        {10, TTVFormat::NTSC, "vcd-ntsc.mpg", "mpeg1video", {352, 240}, "30000/1001", 210, {}},
        {11, TTVFormat::PAL, "svcd.mpg", "mpeg2video", {480, 576}, "25/1", 175, {}},
        // A job run without the settings page, and a size left from a custom format before.
        {10, TTVFormat::PAL, "vcd-unset.mpg", "mpeg1video", {352, 288}, "25/1", 175, QSize()},
        {11, TTVFormat::PAL, "svcd-stale.mpg", "mpeg2video", {480, 576}, "25/1", 175, QSize(640, 480)},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString output = path(c.Name);
        auto job = Job(StoredFormat(c.Format), c.TVFormat, output);
        // As the settings page sets it for these formats, unless the case leaves its own.
        job->Request().Pages().CustomVideoSize = c.Custom.value_or(c.Size);
        ASSERT_EQ(job->Request().GetOutputAction(), TOutputAction::SaveVideo);
        TVideoRenderer renderer(*job);
        const TCreationResult result = TCreationJob(*job, renderer).Run();
        ASSERT_EQ(result.Processing, TProcessingResult::OK) << Boxes.join(" | ").toStdString();
        EXPECT_TRUE(result.SuccessText.startsWith("Your MPEG video file has been saved to: "));
        const TProbe probe = probeMedia(output);
        ASSERT_TRUE(probe.Ok);
        EXPECT_EQ(probe.FormatName, "mpeg");
        EXPECT_EQ(probe.VideoCodec, c.Codec);
        EXPECT_EQ(QSize(probe.Width, probe.Height), c.Size);
        EXPECT_EQ(probe.FrameRate, c.Rate);
        EXPECT_EQ(probe.FrameCount, c.Frames);
        EXPECT_EQ(probe.FrameCount, job->Estimates().GetOutputFrameCount());
        EXPECT_EQ(probe.AudioCodec, "mp2");
        EXPECT_EQ(probe.SampleRate, 44100);
        EXPECT_NEAR(probe.AudioSeconds, 7.0, 0.1);
        // Composed for a 4:3 set and flagged so: the players show the picture as it was composed.
        EXPECT_NEAR(AspectValue(probe.DisplayAspect), 4.0 / 3.0, 0.01) << probe.DisplayAspect.toStdString();
        const QSize composed = renderer.GetImageDimensions();
        EXPECT_NEAR(double(composed.width()) / composed.height(), 4.0 / 3.0, 0.01);
        EXPECT_NEAR(AspectValue(probe.SampleAspect) * c.Size.width() / c.Size.height(), 4.0 / 3.0, 0.01)
            << probe.SampleAspect.toStdString();
        EXPECT_TRUE(LogLines(*job).join('\n').contains(QStringLiteral("Slideshow Format: %1 (%2)")
                                                           .arg(c.Format == 10 ? "VCD-MPEG" : "SVCD-MPEG")
                                                           .arg(c.Format)));
    }
}

// The log names the audio the file carries: an NTSC DVD file always has AC-3, a PAL one MP2.
TEST_F(CreationJobTest, TheLogNamesTheAudioOfTheDVDFile)
{
    const struct
    {
        TTVFormat TVFormat;
        QSize Size;
        const char *Codec;
        const char *Line;
    } cases[] = {{TTVFormat::NTSC, {720, 480}, "ac3", "Audio Format: AC3 of bit rate: 192"},
                 {TTVFormat::PAL, {720, 576}, "mp2", "Audio Format: MP2 of bit rate: 224"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Codec);
        const QString output = path(QStringLiteral("dvd-%1.mpg").arg(c.Codec));
        auto job = Job(TSlideshowFormat::DVDMPEG, c.TVFormat, output);
        job->Request().Pages().CustomVideoSize = c.Size;
        TVideoRenderer renderer(*job);
        const TCreationResult result = TCreationJob(*job, renderer).Run();
        ASSERT_EQ(result.Processing, TProcessingResult::OK) << Boxes.join(" | ").toStdString();
        EXPECT_EQ(probeMedia(output).AudioCodec, c.Codec);
        const QStringList log = LogLines(*job);
        EXPECT_EQ(log.filter("Audio Format: ").size(), 1)
            << log.filter("Audio Format: ").join('\n').toStdString();
        EXPECT_TRUE(log.join('\n').contains(c.Line)) << log.filter("Audio Format: ").join('\n').toStdString();
    }
}

// Music playback 2 stretches the pictures' times to the music before the video is made, once per
// job; music too short for it leaves the slideshow as it is, and a slideshow without pictures to
// stretch sends the wizard back to its caller.
TEST_F(CreationJobTest, StretchesTheSlideshowToItsMusic)
{
    TVtlProject project = ShortShowProject();
    project.MusicPlayback = TMusicPlaybackMode::Stretch;
    const QString longTone = path("long.wav");
    writeToneWav(longTone, 12.0);
    const QString shortTone = path("short.wav");
    writeToneWav(shortTone, 5.0);
    struct TCase
    {
        const char *Name;
        QString Music;
        int Frames;
        QStringList Times; // the display times of a, b, clip and c after the job
        bool Stretched;
        const char *Box; // asked on every run
    };
    // 5 seconds more over the three pictures: a and b get 2 more, c 1 more.
    const TCase cases[] = {{"long", longTone, 300, {"3", "3", "1", "2"}, true, nullptr},
                           {"short", shortTone, 175, {"1", "1", "1", "1"}, false, "not long enough"}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString output = path(QStringLiteral("%1.mp4").arg(c.Name));
        auto job = Job(TSlideshowFormat::MPEG4, TTVFormat::PAL, output, project, {c.Music});
        job->Request().Pages().CustomVideoSize = QSize(160, 120);
        TVideoRenderer renderer(*job);
        TCreationJob creation(*job, renderer);
        Boxes.clear();
        TCreationResult result = creation.Run();
        ASSERT_EQ(result.Processing, TProcessingResult::OK) << Boxes.join(" | ").toStdString();
        EXPECT_EQ(job->Request().FrameTimes(), c.Times);
        EXPECT_EQ(job->Request().Stretched(), c.Stretched);
        if (c.Box)
            EXPECT_TRUE(Boxes.join('\n').contains(c.Box)) << Boxes.join('\n').toStdString();
        else
            EXPECT_TRUE(Boxes.isEmpty()) << Boxes.join('\n').toStdString();
        // The stretch's steps are in the wizard's log.
        if (c.Stretched) {
            const QString log = LogLines(*job).join('\n');
            for (const char *line : {"[StretchSlideshowToMatchAudio] Enabled slideshow stretching",
                                     "[StretchSlideshowToMatchAudio] Shortest BG Length: 12",
                                     "[StretchSlideshowToMatchAudio] Number of seconds to add: 5"})
                EXPECT_TRUE(log.contains(line)) << line;
        }
        TProbe probe = probeMedia(output);
        ASSERT_TRUE(probe.Ok);
        // A stretched slideshow holds its last picture until the music ends: one frame more at most.
        EXPECT_NEAR(probe.FrameCount, c.Frames, 1);
        EXPECT_NEAR(probe.AudioSeconds, c.Frames / 25.0, 0.1);

        // Again: the times are not stretched a second time.
        result = creation.Run();
        ASSERT_EQ(result.Processing, TProcessingResult::OK);
        EXPECT_EQ(job->Request().FrameTimes(), c.Times);
        EXPECT_EQ(LogLines(*job).filter("Stretching slideshow to match music").size(), c.Stretched ? 1 : 2);
        probe = probeMedia(output);
        EXPECT_NEAR(probe.FrameCount, c.Frames, 1);
    }

    // Nothing but a video: nothing can be stretched, and the wizard goes back.
    auto job = Job(TSlideshowFormat::MPEG4, TTVFormat::PAL, path("clip-only.mp4"), project, {longTone},
                   nullptr, {frames.at(2)});
    job->Request().Pages().CustomVideoSize = QSize(160, 120);
    TVideoRenderer renderer(*job);
    Boxes.clear();
    const TCreationResult result = TCreationJob(*job, renderer).Run();
    EXPECT_EQ(result.ModalResult, mrGoBack);
    EXPECT_EQ(result.Processing, TProcessingResult::None);
    EXPECT_TRUE(Boxes.join('\n').contains("There are no images within your slideshow"));
    EXPECT_FALSE(QFile::exists(path("clip-only.mp4")));
}

// Measuring the music fails with an error of any kind (here one that is not the program's own): the
// job ends in the "could not be auto-stretched" box naming it and the wizard goes back, nothing made.
TEST_F(CreationJobTest, AnyErrorOfTheStretchingEndsInItsBox)
{
    class TFailingServices : public TOutputServicesHost
    {
    public:
        bool Fail = false;
        float GetAudioLength(const QString &fileName) override
        {
            if (Fail)
                throw std::runtime_error("the sound device went away");
            return TOutputServicesHost::GetAudioLength(fileName);
        }
    } failing;
    SetOutputServices(&failing);
    TVtlProject project = ShortShowProject();
    project.MusicPlayback = TMusicPlaybackMode::Stretch;
    const QString output = path("failed.mp4");
    auto job = Job(TSlideshowFormat::MPEG4, TTVFormat::PAL, output, project, {});
    job->Request().Pages().CustomVideoSize = QSize(160, 120);
    TVideoRenderer renderer(*job);
    failing.Fail = true;
    Boxes.clear();
    TCreationResult result;
    EXPECT_NO_THROW(result = TCreationJob(*job, renderer).Run());
    SetOutputServices(&services);
    EXPECT_EQ(result.ModalResult, mrGoBack);
    ASSERT_EQ(Boxes.size(), 1) << Boxes.join(" | ").toStdString();
    EXPECT_EQ(Boxes.at(0), "Your slideshow could not be auto-stretched:\r\n\r\nthe sound device went away");
    EXPECT_FALSE(QFile::exists(output));
}

// The YouTube video of a show set to stretch to its music is stretched as the disc and the video file
// of the wizard's own choice are: its pictures last until the music ends.
TEST_F(CreationJobTest, EveryVideoOfTheShowIsStretchedToItsMusic)
{
    TVtlProject project = ShortShowProject();
    project.MusicPlayback = TMusicPlaybackMode::Stretch;
    const QString longTone = path("long.wav");
    writeToneWav(longTone, 12.0);
    struct TCase
    {
        TBurnJobMode Mode;
        TSlideshowFormat Format;
        const char *Name;
    };
    const TCase cases[] = {{TBurnJobMode::Project, TSlideshowFormat::MPEG4, "file.mp4"},
                           {TBurnJobMode::YouTubeVideo, TSlideshowFormat::YouTube, "youtube.mpg"}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        JobMode = c.Mode;
        const QString output = path(c.Name);
        auto job = Job(c.Format, TTVFormat::PAL, output, project, {longTone});
        job->Request().Pages().CustomVideoSize = QSize(160, 120);
        TVideoRenderer renderer(*job);
        Boxes.clear();
        const TCreationResult result = TCreationJob(*job, renderer).Run();
        ASSERT_EQ(result.Processing, TProcessingResult::OK) << Boxes.join(" | ").toStdString();
        EXPECT_TRUE(job->Request().Stretched());
        EXPECT_EQ(job->Request().FrameTimes(), QStringList({"3", "3", "1", "2"}));
        const TProbe probe = probeMedia(output);
        ASSERT_TRUE(probe.Ok);
        // 12 seconds of pictures for 12 seconds of music, not 7 seconds and then silence.
        EXPECT_NEAR(probe.FrameCount, 300, 1);
        EXPECT_NEAR(probe.AudioSeconds, 12.0, 0.1);
    }
}

// With the clip's own sound the pictures around it become videos of their own. On a DVD each is a
// title of its own, with the chapters of its frames, playing on into the next.
TEST_F(CreationJobTest, SeparateVideosBecomeDVDTitles)
{
    const QString folder = path("dvd/");
    auto job = SoundtrackJob(TSlideshowFormat::DVD, folder);
    ASSERT_TRUE(job->Request().UseVideoSoundtrack());
    TVideoRenderer renderer(*job);
    const TCreationResult result = TCreationJob(*job, renderer).Run();
    ASSERT_EQ(result.Processing, TProcessingResult::OK) << Boxes.join(" | ").toStdString();
    const QStringList log = LogLines(*job);
    EXPECT_TRUE(log.contains("[CreateSS] Frame Conversion Type: 1"));
    EXPECT_TRUE(log.contains("[CreateSS] Calling CreateListOfVideos"));
    const QString xml = QString::fromUtf8(readAll(job->Folders().DVDAuthorXMLFile));
    EXPECT_EQ(xml.count("<pgc>"), 3) << xml.toStdString();
    EXPECT_TRUE(xml.contains("chapters=\"00:00:00.00,00:00:02.00\"")) << xml.toStdString();
    EXPECT_TRUE(xml.contains("<post>jump title 2; </post>")) << xml.toStdString();
    EXPECT_TRUE(xml.contains("<post>jump title 3; </post>")) << xml.toStdString();
    EXPECT_TRUE(xml.contains("<post>exit; </post>")) << xml.toStdString();

    QString out;
    ASSERT_EQ(runTool("lsdvd", {"-c", folder}, out), 0) << out.toStdString();
    // Fade, a, the transition and b; the clip; c and the fade.
    QRegularExpression title(QStringLiteral("Title: \\d+, Length: 00:00:([\\d.]+) Chapters: (\\d+)"));
    QList<double> lengths;
    QList<int> chapters;
    for (auto it = title.globalMatch(out); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        lengths << m.captured(1).toDouble();
        chapters << m.captured(2).toInt();
    }
    ASSERT_EQ(lengths.size(), 3) << out.toStdString();
    EXPECT_NEAR(lengths.at(0), 4.0, 0.05);
    EXPECT_NEAR(lengths.at(1), 1.0, 0.05);
    EXPECT_NEAR(lengths.at(2), 2.0, 0.05);
    EXPECT_EQ(chapters, QList<int>({2, 1, 1}));
}

// Outside a DVD the separate videos are joined into the one output file.
TEST_F(CreationJobTest, SeparateVideosAreJoinedIntoOneFile)
{
    const QString output = path("joined.mp4");
    auto job = SoundtrackJob(TSlideshowFormat::MPEG4, output);
    job->Request().Pages().CustomVideoSize = QSize(160, 120);
    TVideoRenderer renderer(*job);
    const TCreationResult result = TCreationJob(*job, renderer).Run();
    ASSERT_EQ(result.Processing, TProcessingResult::OK) << Boxes.join(" | ").toStdString();
    const QStringList log = LogLines(*job);
    EXPECT_TRUE(log.contains("[CreateSS] Frame Conversion Type: 2"));
    const TProbe probe = probeMedia(output);
    ASSERT_TRUE(probe.Ok);
    EXPECT_EQ(probe.VideoCodec, "h264");
    EXPECT_NEAR(probe.FrameCount, 175, 1);
    EXPECT_NEAR(probe.AudioSeconds, 7.0, 0.15);
    // The separate videos were work files of the job: none is left.
    for (const QString &line : log.filter("Adding Video File: ")) {
        const QString file = line.section(": ", 1).section(" (", 0, 0);
        if (file != frames.at(2)) {
            EXPECT_FALSE(QFile::exists(file)) << file.toStdString();
        }
    }
}

// A clip keeping its own sound interrupts a looping song, which goes on after the clip as the preview
// plays it: from its start, and round again until the show ends. The song is a 440 Hz tone, the clip's
// sound 1000 Hz; the levels are read from the decoded output in windows of time.
TEST_F(CreationJobTest, LoopingMusicGoesOnAfterAClipWithItsOwnSound)
{
    const QString a = Photo("song-a.jpg", 1);
    const QString clip = path("tone-clip.mp4");
    ASSERT_TRUE(writeTestClip(clip, 2.0, QStringLiteral("mpeg4"), 1000.0));
    const QString c = Photo("song-c.jpg", 3);
    const QString song = path("song.wav");
    writeToneWav(song, 3.0);
    TVtlProject project = ShortShowProject();
    project.UseVideoSoundTrack = true;
    project.SlideshowFadeInOut = 0;
    project.DefaultDelay = 3;
    records.SetDisplayTime(c, 4);
    struct TCase
    {
        const char *Name;
        int Format;
        QString Output;
        QString Audio; // the file whose sound is read
    };
    const TCase cases[] = {
        {"mp4", 17, path("song.mp4"), path("song.mp4")},
        {"dvd", 4, path("song-dvd/"), path("song-dvd/VIDEO_TS/VTS_01_1.VOB")},
    };
    for (const TCase &t : cases) {
        SCOPED_TRACE(t.Name);
        // a for 3 s, the clip for 2 s, c for 4 s.
        auto job = Job(StoredFormat(t.Format), TTVFormat::PAL, t.Output, project, {song}, &soundtrackHost,
                       {a, clip, c});
        job->Request().Pages().CustomVideoSize = QSize(160, 120);
        ASSERT_TRUE(job->Request().UseVideoSoundtrack());
        TVideoRenderer renderer(*job);
        const TCreationResult result = TCreationJob(*job, renderer).Run();
        ASSERT_EQ(result.Processing, TProcessingResult::OK) << Boxes.join(" | ").toStdString();
        const int rate = 8000;
        const std::vector<float> sound = decodeAudio(t.Audio, rate);
        ASSERT_GE(sound.size(), size_t(8.5 * rate));
        struct TWindow
        {
            double From, To;
            bool Song, Clip;
        };
        const TWindow windows[] = {{0.5, 2.5, true, false},
                                   {3.5, 4.5, false, true},
                                   {5.5, 7.5, true, false},
                                   {7.8, 8.8, true, false}};
        for (const TWindow &w : windows) {
            SCOPED_TRACE(QStringLiteral("%1 to %2 s").arg(w.From).arg(w.To).toStdString());
            const double songLevel = toneLevel(sound, rate, 440, w.From, w.To);
            const double clipLevel = toneLevel(sound, rate, 1000, w.From, w.To);
            if (w.Song)
                EXPECT_GT(songLevel, 0.1);
            else
                EXPECT_LT(songLevel, 0.01);
            if (w.Clip)
                EXPECT_GT(clipLevel, 0.05);
            else
                EXPECT_LT(clipLevel, 0.01);
        }
    }
}

// An e-mailed video goes to the mail program as an attachment when it is small enough, asking first
// from 3 MiB on. A video handed over is kept in a folder that outlives the wizard, as the mail program
// reads it whenever it likes; one not sent goes when the wizard closes.
TEST_F(CreationJobTest, AnEMailedVideoIsHandedToTheMailProgram)
{
    const QString calls = path("mail-calls.txt");
    struct TCase
    {
        const char *Name;
        qint64 Size; // -1: no file
        int Answer;  // to the question, when asked
        bool Asked;
        bool Sent;
        const char *Box;
    };
    const TCase cases[] = {
        {"small", 1000, mrNone, false, true, nullptr},
        {"large, sent", 3145728, mrYes, true, true, nullptr},
        {"large, kept back", 3145728, mrNo, true, false, nullptr},
        {"largest", 10485760, mrYes, true, true, nullptr},
        {"too large", 10485761, mrNone, false, false, "This is too large to send by e-mail."},
        {"missing", -1, mrNone, false, false,
         "An error was encountered while creating your slideshow file for e-mailing."},
    };
    // The calls are written to a file of their own and moved into place whole.
    MailProgram = Script("mail", "for a in \"$@\"; do echo \"$a\"; done > \"" + calls + ".part\"\nmv \"" +
                                     calls + ".part\" \"" + calls + "\"\n");
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        QFile::remove(calls);
        const QString video = path(QStringLiteral("mail %1.mp4").arg(c.Name));
        if (c.Size >= 0) {
            QFile file(video);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_TRUE(file.resize(c.Size));
        }
        auto job = MakeJob();
        job->StartSlideshowLog();
        TVtlProject project = ShortShowProject();
        project.Title = "Summer; rm -rf ~";
        ASSERT_TRUE(
            job->PrepareDialog(JobSetupOf(TBurnJobMode::EmailVideo, "E-mail", TTVFormat::PAL, 17, video, 1,
                                          {}, {}, {}, {MakeFile("a.jpg")}, project, "Trip")));
        job->Request().SetSelectedSlideshowFormat(TSlideshowFormat::MPEG4);
        ASSERT_EQ(job->Request().GetOutputAction(), TOutputAction::SaveVideo);
        TVideoRenderer renderer(*job);
        TCreationJob creation(*job, renderer);
        Boxes.clear();
        if (c.Asked)
            Answers = {c.Answer};
        const TCreationResult result = creation.CallCreationFinished(QString());
        EXPECT_EQ(result.ModalResult, mrOk);
        EXPECT_TRUE(result.SuccessText.isEmpty());
        EXPECT_EQ(Boxes.join('\n').contains("which will take a long time to send via e-mail"), c.Asked);
        if (c.Box) {
            EXPECT_TRUE(Boxes.join('\n').contains(c.Box)) << Boxes.join('\n').toStdString();
        }
        const QStringList log = LogLines(*job);
        EXPECT_TRUE(log.contains("[Finish] Closing dialog"));
        QString kept;
        if (c.Sent) {
            // The mail program runs on its own; its call is waited for, never the program.
            ASSERT_TRUE(WaitFor([&] { return QFile::exists(calls); }));
            const QStringList arguments = QString::fromUtf8(readAll(calls)).split('\n', Qt::SkipEmptyParts);
            ASSERT_EQ(arguments.size(), 4);
            EXPECT_EQ(arguments.mid(0, 3), QStringList({"--subject", "Summer; rm -rf ~", "--attach"}));
            kept = arguments.at(3);
            EXPECT_EQ(QFileInfo(kept).absolutePath(), MailedVideosFolder());
            EXPECT_EQ(QFileInfo(kept).size(), c.Size);
        } else {
            EXPECT_FALSE(QFile::exists(calls));
        }
        // A video not sent stays for the wizard and goes with it; one sent lies in the kept folder.
        EXPECT_EQ(QFile::exists(video), c.Size >= 0 && !c.Sent);
        EXPECT_TRUE(job->FormClose(mrOk));
        EXPECT_FALSE(QFile::exists(video));
        if (c.Sent) {
            EXPECT_TRUE(QFile::exists(kept)) << "the mail program finds its attachment after the wizard";
            QFile::remove(kept);
        }
    }

    // A mail program that fails is reported when it ends, with where the video is kept, through the
    // program's wizard services: the wizard has gone by then.
    class TBoxServices : public TWizardServicesHost
    {
    public:
        int AskUser(const TMessageRequest &request) override { return ShowMessageRequest(request); }
    } services;
    SetWizardServices(&services);
    const std::unique_ptr<void, void (*)(void *)> restore(&services,
                                                          [](void *) { SetWizardServices(nullptr); });
    MailProgram = Script("mail-fails", "exit 3\n");
    auto job = MakeJob();
    ASSERT_NO_FATAL_FAILURE((void)FinishEmailJob(*job, path("fails.mp4")));
    ASSERT_TRUE(WaitFor([this] { return !Boxes.isEmpty(); }));
    ASSERT_EQ(Boxes.size(), 1);
    // The box says why the mail did not go and where the video is.
    EXPECT_TRUE(Boxes.first().startsWith("Error Sending Mail!"));
    EXPECT_TRUE(Boxes.first().contains("exit status 3")) << Boxes.first().toStdString();
    const QString where = QStringLiteral("Your slideshow video is kept in:\r\n\r\n");
    ASSERT_TRUE(Boxes.first().contains(where)) << Boxes.first().toStdString();
    const QString keptFile = Boxes.first().mid(Boxes.first().indexOf(where) + where.size());
    EXPECT_EQ(readAll(keptFile), QByteArray("video"));
    EXPECT_TRUE(job->FormClose(mrOk));
    EXPECT_TRUE(QFile::exists(keptFile));
    QFile::remove(keptFile);
}

// A mail program that stays open (a client in the foreground) never holds up the wizard: the video
// is handed over and the job goes on while the program still runs.
TEST_F(CreationJobTest, AMailProgramThatStaysOpenDoesNotHoldUpTheWizard)
{
    const QString release = path("release");
    const QString ended = path("ended");
    MailProgram = Script("mail-stays", "i=0\nwhile [ ! -f \"" + release +
                                           "\" ] && [ $i -lt 200 ]; do sleep 0.05; i=$((i+1)); done\n"
                                           "touch \"" +
                                           ended + "\"\n");
    auto job = MakeJob();
    TCreationResult result;
    ASSERT_NO_FATAL_FAILURE(result = FinishEmailJob(*job, path("stays.mp4")));
    EXPECT_EQ(result.ModalResult, mrOk);
    EXPECT_FALSE(QFile::exists(ended)) << "the wizard waited for the mail program";
    EXPECT_TRUE(job->FormClose(mrOk));
    writeAll(release, "");
    ASSERT_TRUE(WaitFor([&] { return QFile::exists(ended); }));
    EXPECT_TRUE(Boxes.isEmpty()) << Boxes.join(" | ").toStdString();
}

// The completion handler's modal results, texts and links by mode and action.
TEST_F(CreationJobTest, CompletionTextsAndModalResults)
{
    const QString made = MakeFile("made.mpg");
    const QString folder = path("out");
    struct TCase
    {
        const char *Name;
        TBurnJobMode Mode;
        int Format;
        bool Save;
        QString Output;
        QString Error;
        bool Shutdown;
        int ModalResult;
        QString Text; // the start of the success text
        const char *Link1Text;
        QString Link1;
        const char *Box;
    };
    const TCase cases[] = {
        {"one video made", TBurnJobMode::MultishowVideo, 12, true, made, "", false, mrOk, "", "", "",
         nullptr},
        {"one video missing", TBurnJobMode::MultishowVideo, 12, true, path("none.mpg"), "", false, mrGoBack,
         "", "", "", "An error was encountered while building your slideshow.  Not found: "},
        {"a project with an error", TBurnJobMode::MultishowProject, 12, true, made, "failed", false, mrGoBack,
         "", "", "", nullptr},
        {"PDF", TBurnJobMode::Project, 100, true, folder + "/show.pdf", "", false, mrNone,
         "Your slideshow has been saved to: \r\n\r\n" + folder + "/show.pdf", "Open Slideshow PDF",
         folder + "/show.pdf", nullptr},
        {"images", TBurnJobMode::Project, 101, true, folder + "/show.jpg", "", false, mrNone,
         "Your slideshow has been saved to a folder in: \r\n\r\n" + folder, "View Folder", folder, nullptr},
        {"PC slideshow", TBurnJobMode::Project, 5, true, folder, "", false, mrNone,
         "Your slideshow has been saved to the folder: \r\n\r\n" + folder + "/", "View the Slideshow",
         folder + "/VanteloViewer", nullptr},
        {"burnt, then shut down", TBurnJobMode::Project, 4, false, "", "", true, mrShutDown, "", "", "",
         nullptr},
        {"burn failed: no shut down", TBurnJobMode::Project, 4, false, "", "No disc", true, mrNone, "", "",
         "", "An error was encountered while creating your slideshow disk: "},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        auto job = MakeJob();
        job->StartSlideshowLog();
        if (c.Mode == TBurnJobMode::MultishowVideo)
            job->PrepareDialog_SingleVideo(c.Mode, "Video", TTVFormat::PAL, c.Output, 1, made, "Trip");
        else
            ASSERT_TRUE(
                job->PrepareDialog(JobSetupOf(c.Mode, "Project", TTVFormat::PAL, c.Format, c.Output, 1, {},
                                              {}, {}, {MakeFile("a.jpg")}, ShortShowProject(), "Trip")));
        job->Request().SetSelectedSlideshowFormat(StoredFormat(c.Format));
        job->Request().Pages().SaveToFileEnabled = true;
        job->Request().Pages().SaveToFile = c.Save;
        job->Request().Pages().OutputFile = c.Output;
        job->State().ShutdownOnCompletion = c.Shutdown;
        TVideoRenderer renderer(*job);
        Boxes.clear();
        const TCreationResult result = TCreationJob(*job, renderer).CallCreationFinished(c.Error);
        EXPECT_TRUE(result.Finished);
        EXPECT_EQ(result.ModalResult, c.ModalResult);
        EXPECT_EQ(result.SuccessText.left(c.Text.size()), c.Text);
        EXPECT_EQ(result.SuccessText.isEmpty(), c.Text.isEmpty());
        EXPECT_EQ(result.Link1Text, c.Link1Text);
        EXPECT_EQ(result.Link1, c.Link1);
        if (c.Box)
            EXPECT_TRUE(Boxes.join('\n').startsWith(c.Box)) << Boxes.join('\n').toStdString();
        else
            EXPECT_TRUE(Boxes.isEmpty()) << Boxes.join('\n').toStdString();
        const QStringList log = LogLines(*job);
        EXPECT_EQ(log.contains("[Finish] Requesting Shutdown"), c.ModalResult == mrShutDown);
        EXPECT_EQ(log.contains("[Finish] Closing dialog"), c.Mode != TBurnJobMode::Project);
        // An error line only for a job that ended with an error.
        EXPECT_EQ(log.filter("[CallCreationFinished]").join('\n').toStdString(),
                  c.Error.isEmpty() ? std::string()
                                    : ("[CallCreationFinished] Error: " + c.Error).toStdString());
    }
}

// Frames that fail in the video (gone since the job began, empty, unreadable pictures and clips) are
// left out after the user agrees to go on; the completion page says how many and which.
TEST_F(CreationJobTest, FramesLeftOutAreNamedOnTheCompletionPage)
{
    const QString a = Photo("good-a.jpg", 1);
    const QString gone = Photo("gone.jpg", 2);
    const QString empty = MakeFile("empty.jpg", 0);
    const QString junk = MakeFile("junk.jpg", 5000);
    const QString junkClip = MakeFile("junk.mp4", 5000);
    const QString c = Photo("good-c.jpg", 3);
    const QString output = path("left-out.mp4");
    auto job = Job(TSlideshowFormat::MPEG4, TTVFormat::PAL, output, ShortShowProject(), {}, nullptr,
                   {a, gone, empty, junk, junkClip, c});
    job->Request().Pages().CustomVideoSize = QSize(160, 120);
    ASSERT_TRUE(QFile::remove(gone));
    TVideoRenderer renderer(*job);
    TCreationJob creation(*job, renderer);
    Boxes.clear();
    TCreationResult result = creation.Run();
    ASSERT_EQ(result.Processing, TProcessingResult::OK) << Boxes.join(" | ").toStdString();
    EXPECT_TRUE(result.SuccessText.startsWith("Your video file has been saved to: \r\n\r\n" + output))
        << result.SuccessText.toStdString();
    EXPECT_TRUE(result.SuccessText.endsWith(
        "\r\n\r\n4 frames could not be used and were left out of the video:\r\n\r\nFrame 2: gone.jpg\r\n"
        "Frame 3: empty.jpg\r\nFrame 4: junk.jpg\r\nFrame 5: junk.mp4"))
        << result.SuccessText.toStdString();
    EXPECT_TRUE(probeMedia(output).Ok);

    // The next run starts afresh: with every frame back, nothing is left out.
    Photo("gone.jpg", 2);
    Photo("empty.jpg", 4);
    Photo("junk.jpg", 5);
    ASSERT_TRUE(writeTestClip(junkClip, 1.0));
    Boxes.clear();
    result = creation.Run();
    ASSERT_EQ(result.Processing, TProcessingResult::OK) << Boxes.join(" | ").toStdString();
    EXPECT_TRUE(Boxes.isEmpty()) << Boxes.join(" | ").toStdString();
    EXPECT_FALSE(result.SuccessText.contains("left out")) << result.SuccessText.toStdString();
}

// "Cancel" on the generation page: a conversion stops at once after the user agrees and the job
// ends as cancelled; "No" lets it go on.
TEST_F(CreationJobTest, CancellingStopsTheConversion)
{
    struct TCase
    {
        int Answer;
        TProcessingResult Processing;
        bool Made;
    };
    const TCase cases[] = {{mrYes, TProcessingResult::Cancelled, false}, {mrNo, TProcessingResult::OK, true}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Answer);
        TPumpView pumpView;
        const QString output = path(QStringLiteral("cancel%1.mp4").arg(c.Answer));
        auto pumped = Job(TSlideshowFormat::MPEG4, TTVFormat::PAL, output, ShortShowProject(), {}, nullptr,
                          {}, &pumpView);
        pumped->Request().Pages().CustomVideoSize = QSize(160, 120);
        TVideoRenderer renderer(*pumped);
        TCreationJob creation(*pumped, renderer);
        int pressed = -1;
        int barWhileAsked = 0;
        pumpView.OnPump = [&] {
            if (pressed < 0 && pumped->State().JobState == jsConverting) {
                Answers = {c.Answer};
                OnBox = [&](const TMessageRequest &) { barWhileAsked = pumpView.BarState; };
                pressed = mrCancel; // pressed once: the handler pumps messages itself
                pressed = creation.btnCancel4Click();
                OnBox = nullptr;
            }
        };
        Boxes.clear();
        const TCreationResult result = creation.Run();
        EXPECT_EQ(pressed, mrNone);
        EXPECT_EQ(barWhileAsked, 3);
        EXPECT_EQ(result.Processing, c.Processing);
        EXPECT_EQ(result.Finished, c.Made);
        EXPECT_EQ(QFile::exists(output), c.Made);
        // The question is the only box: a stop the user asked for is no error.
        EXPECT_EQ(Boxes, QStringList({"Are you sure you want to cancel generation of your slideshow?"}));
        const QStringList log = LogLines(*pumped);
        EXPECT_EQ(pumped->Log().ProcessLog().join('\n').contains("CONVERSION CANCELED!"), !c.Made);
        EXPECT_EQ(log.contains("[StopConversion] Conversion cancelled: True"), !c.Made);
        EXPECT_EQ(pumped->Folders().GetOutputChanged(), !c.Made);
    }
}

// "No" to the render's question on a source it cannot read ends the job as the user's Cancel does: the
// process log says the conversion was cancelled, the job ends cancelled, and the video the user let it
// replace is still there, as it was; nothing else is left beside it.
TEST_F(CreationJobTest, NoToTheQuestionOnAnUnreadableSourceCancelsAndKeepsTheOldVideo)
{
    struct TCase
    {
        const char *Name;
        const char *Frame; // the unreadable frame
    };
    const TCase cases[] = {{"clip", "junk.mp4"}, {"photo", "junk.jpg"}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString folder = path(QString("old-%1").arg(c.Name));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString output = folder + "/show.mp4";
        writeAll(output, "the old video");
        auto job = Job(TSlideshowFormat::MPEG4, TTVFormat::PAL, output, ShortShowProject(), {}, nullptr,
                       {Photo("good-a.jpg", 1), MakeFile(c.Frame, 5000), Photo("good-c.jpg", 3)});
        job->Request().Pages().CustomVideoSize = QSize(160, 120);
        TVideoRenderer renderer(*job);
        TCreationJob creation(*job, renderer);
        Boxes.clear();
        Answers = {mrNo};
        const TCreationResult result = creation.Run();
        ASSERT_EQ(Boxes.size(), 1) << Boxes.join(" | ").toStdString();
        EXPECT_TRUE(Boxes.first().endsWith("?")) << Boxes.first().toStdString();
        EXPECT_EQ(result.Processing, TProcessingResult::Cancelled);
        EXPECT_FALSE(result.Finished);
        EXPECT_TRUE(job->State().Cancelled);
        EXPECT_TRUE(job->Log().ProcessLog().join('\n').contains("CONVERSION CANCELED!"))
            << job->Log().ProcessLog().join('\n').toStdString();
        EXPECT_TRUE(LogLines(*job).join('\n').contains("CONVERSION WAS CANCELED!"));
        // The page's last word is the cancel, and nothing claims a finished video.
        EXPECT_EQ(job->Log().ProcessLog().value(job->Log().ProcessLog().size() - 1),
                  "Slideshow creation cancelled");
        EXPECT_FALSE(job->Log().ProcessLog().join('\n').contains("Slideshow generation completed"));
        EXPECT_EQ(readAll(output), QByteArray("the old video"));
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList({"show.mp4"}));
    }
}

// "Cancel" while dvdauthor runs closes the wizard and stops the tool at once; while burning it asks
// the burner to stop, unless the burn cannot be stopped; with nothing running it closes the wizard.
TEST_F(CreationJobTest, CancellingAuthoringBurningAndTheIdleWizard)
{
    TPumpView pumpView;
    auto job = std::make_unique<TBurnDiskJob>(&musicHost, &pumpView);
    job->StartSlideshowLog();
    frames = {Photo("a.jpg", 1)};
    tone = path("tone.wav");
    writeToneWav(tone, 2.0);
    ASSERT_TRUE(
        job->PrepareDialog(JobSetupOf(TBurnJobMode::Project, "Burning project: x", TTVFormat::PAL, 4, {}, 1,
                                      {}, {tone}, &records, frames, ShortShowProject(), "Trip")));
    job->Request().SetSelectedSlideshowFormat(TSlideshowFormat::DVD);
    job->Request().SetTVFormat(TTVFormat::PAL);
    job->Request().Pages().SaveToFileEnabled = job->Request().Pages().SaveToFile = true;
    job->Request().Pages().OutputFile = path("dvd/");
    job->FormShow();
    TVideoRenderer renderer(*job);
    TSlowBurner burner;
    TCreationJob creation(*job, renderer, &burner);

    // Idle: the wizard closes.
    EXPECT_EQ(creation.btnCancel4Click(), mrCancel);
    EXPECT_TRUE(job->Log().ProcessLog().contains("Canceled dialog"));

    // dvdauthor that would run for a minute: stopped at once.
    const QString pidFile = path("dvdauthor.pid");
    const QString finished = path("dvdauthor.finished");
    DVDAuthorProgram =
        Script("slow-dvdauthor", "echo $$ > \"" + pidFile + ".new\"\nmv \"" + pidFile + ".new\" \"" +
                                     pidFile + "\"\nsleep 30\ntouch \"" + finished + "\"\n");
    int pressed = -1;
    pumpView.OnPump = [&] {
        if (pressed < 0 && job->State().JobState == jsAuthoring && QFile::exists(pidFile)) {
            pressed = mrNone;
            pressed = creation.btnCancel4Click();
        }
    };
    Boxes.clear();
    TCreationResult result = creation.Run();
    EXPECT_EQ(pressed, mrCancel);
    EXPECT_EQ(result.Processing, TProcessingResult::Cancelled);
    EXPECT_TRUE(Boxes.isEmpty()) << Boxes.join(" | ").toStdString();
    const pid_t pid = pid_t(readAll(pidFile).trimmed().toInt());
    ASSERT_GT(pid, 0);
    EXPECT_NE(::kill(pid, 0), 0) << "dvdauthor still runs";
    EXPECT_FALSE(QFile::exists(finished)) << "dvdauthor ran to its end";

    // Burning: a burn that cannot be stopped only beeps; one that can is asked to stop.
    DVDAuthorProgram.clear();
    job->Request().Pages().SaveToFile = false;
    job->Folders().SetOutputChanged(true);
    ASSERT_EQ(job->Request().GetOutputAction(), TOutputAction::BurnDVD);
    int presses = 0;
    bool pressing = false;
    pumpView.OnPump = [&] {
        if (job->State().JobState != jsBurning || presses >= 2 || pressing)
            return;
        pressing = true;
        ++presses;
        job->State().CanCancel = presses == 2;
        if (presses == 2)
            Answers = {mrYes};
        pressed = creation.btnCancel4Click();
        pressing = false;
    };
    Boxes.clear();
    result = creation.Run();
    EXPECT_EQ(pumpView.Beeps, 2); // one for "Unable to cancel...", one for the burn's end
    EXPECT_TRUE(job->Log().ProcessLog().join('\n').contains("Unable to cancel..."));
    EXPECT_TRUE(burner.CancelAsked);
    EXPECT_EQ(pressed, mrNone);
    EXPECT_EQ(result.CreationError, "Burning was cancelled");
    EXPECT_TRUE(job->Log().ProcessLog().join('\n').contains("BURNING CANCELED!"));
    // The stopped burn ends as cancelled: the page says so, no "Completed" and no error box follow.
    EXPECT_EQ(result.Processing, TProcessingResult::Cancelled);
    EXPECT_FALSE(result.Finished);
    EXPECT_EQ(pumpView.Caption, "Slideshow creation cancelled");
    EXPECT_EQ(Boxes, QStringList{"Are you sure you want to cancel burning of your slideshow?"});
    // The DVD files made for the burn are gone.
    EXPECT_TRUE(job->Folders().DVDFilesFolder.isEmpty());
    EXPECT_TRUE(LogLines(*job).join('\n').contains("[DeleteDVDVideoFiles] Done: "));
}

// "Cancel" pressed while the disc's space is looked at, just before the burn (no burn running yet): the
// wizard closes, and nothing is handed to the burner.
TEST_F(CreationJobTest, ACancelJustBeforeTheBurnBurnsNothing)
{
    class TSpaceBurner : public TJobBurner
    {
    public:
        std::function<void()> OnSpace;
        bool Burnt = false;
        std::int64_t DiscFreeBytes() override
        {
            OnSpace();
            return std::int64_t(1) << 32;
        }
        QString StartBurning(TBurnDiskJob &) override
        {
            Burnt = true;
            return QString();
        }
    };
    auto job = Job(TSlideshowFormat::PC, TTVFormat::PAL, QString());
    job->Request().Pages().SaveToFile = false;
    ASSERT_EQ(job->Request().GetOutputAction(), TOutputAction::BurnPC);
    TVideoRenderer renderer(*job);
    TSpaceBurner burner;
    TCreationJob creation(*job, renderer, &burner);
    int pressed = -1;
    burner.OnSpace = [&] { pressed = creation.btnCancel4Click(); };
    const TCreationResult result = creation.Run();
    ASSERT_EQ(pressed, mrCancel) << "the disc's space was not looked at";
    EXPECT_FALSE(burner.Burnt) << "burnt after the Cancel";
    EXPECT_EQ(result.Processing, TProcessingResult::Cancelled);
    EXPECT_TRUE(result.SuccessText.isEmpty());
}

TEST_F(CreationJobTest, AnExistingDVDFolderIsReplacedOnlyWhenTheUserAgrees)
{
    const QString folder = path("dvd/");
    QDir().mkpath(folder + "VIDEO_TS");
    writeAll(folder + "VIDEO_TS/VIDEO_TS.IFO", "old");
    writeAll(folder + "VIDEO_TS/VTS_01_0.IFO", "old");
    // "No": nothing is touched and the job ends as cancelled.
    Answers = {mrNo};
    auto job = Job(TSlideshowFormat::DVD, TTVFormat::PAL, folder);
    TVideoRenderer renderer(*job);
    TCreationResult result = TCreationJob(*job, renderer).Run();
    EXPECT_EQ(result.Processing, TProcessingResult::Cancelled);
    EXPECT_EQ(readAll(folder + "VIDEO_TS/VIDEO_TS.IFO"), "old");
    // "Yes": the old files go first, so a dvdauthor that fails after writing one IFO is no success.
    const QString stub = path("stub-dvdauthor");
    writeAll(stub, ("#!/bin/sh\necho new > \"" + folder + "VIDEO_TS/VIDEO_TS.IFO\"\nexit 0\n").toUtf8());
    QFile::setPermissions(stub, QFile::permissions(stub) | QFileDevice::ExeOwner);
    DVDAuthorProgram = stub;
    Answers = {mrYes};
    job->Folders().SetOutputChanged(true);
    result = TCreationJob(*job, renderer).Run();
    EXPECT_EQ(result.Processing, TProcessingResult::Error);
    EXPECT_FALSE(QFile::exists(folder + "VIDEO_TS/VTS_01_0.IFO"));
}

TEST_F(CreationJobTest, FailuresEndTheJobWithAnError)
{
    // A failing dvdauthor: the job ends with an error, never half-way.
    DVDAuthorProgram = path("no-such-dvdauthor");
    auto job = Job(TSlideshowFormat::DVD, TTVFormat::PAL, path("out/"));
    TVideoRenderer renderer(*job);
    TCreationResult result = TCreationJob(*job, renderer).Run();
    EXPECT_EQ(result.Processing, TProcessingResult::Error);
    EXPECT_FALSE(result.Finished);
    EXPECT_TRUE(LogLines(*job).join('\n').contains("XML creation error: "));

    // The folder of the slideshow's own files, and a folder that cannot be made.
    DVDAuthorProgram.clear();
    for (const QString &folder : {path(""), path("file/dvd/")}) {
        writeAll(path("file"), "x");
        auto other = Job(TSlideshowFormat::DVD, TTVFormat::PAL, folder);
        TVideoRenderer otherRenderer(*other);
        Boxes.clear();
        result = TCreationJob(*other, otherRenderer).Run();
        EXPECT_EQ(result.Processing, TProcessingResult::Error) << folder.toStdString();
        EXPECT_EQ(Boxes.size(), 1);
    }

    // Burning without a burner: the completion reports the error.
    auto burn = Job(TSlideshowFormat::DVD, TTVFormat::PAL, QString());
    burn->Request().Pages().SaveToFile = false;
    ASSERT_EQ(burn->Request().GetOutputAction(), TOutputAction::BurnDVD);
    TVideoRenderer burnRenderer(*burn);
    Boxes.clear();
    result = TCreationJob(*burn, burnRenderer).Run();
    EXPECT_EQ(result.CreationError, "No burner is available");
    EXPECT_TRUE(result.SuccessText.isEmpty());
    EXPECT_TRUE(Boxes.join('\n').contains("No burner is available"));
}

// Without dvdauthor (none at the path given, or none on the search path) the user is told to reinstall,
// once, and the job ends with an error.
TEST_F(CreationJobTest, AMissingDVDAuthorAsksForAReinstall)
{
    const QString reinstall =
        QStringLiteral("The DVD Exporting files cannot be located.  You will need to reinstall DVD Vantelo!");
    const QByteArray searchPath = qgetenv("PATH");
    QDir().mkpath(path("empty-bin"));
    struct TCase
    {
        const char *Name;
        QString Program;
        QByteArray SearchPath;
    };
    const TCase cases[] = {{"a path to nothing", path("no-such-dvdauthor"), searchPath},
                           {"a search path without it", QString(), path("empty-bin").toUtf8()}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        DVDAuthorProgram = c.Program;
        auto job = Job(TSlideshowFormat::DVD, TTVFormat::PAL, path("out/"));
        qputenv("PATH", c.SearchPath);
        EXPECT_FALSE(DVDAuthorAvailable());
        TVideoRenderer renderer(*job);
        Boxes.clear();
        const TCreationResult result = TCreationJob(*job, renderer).Run();
        qputenv("PATH", searchPath);
        EXPECT_EQ(result.Processing, TProcessingResult::Error);
        EXPECT_EQ(Boxes, QStringList{reinstall});
        EXPECT_TRUE(job->Log().SummaryLines().join('\n').contains("DVDAuthor Exists? False"));
    }
    DVDAuthorProgram.clear();
    EXPECT_TRUE(DVDAuthorAvailable());
}

// A "Test..." run cut short leaves no video for "Finish" to reuse, and the wizard shows the whole
// slideshow's length again; a whole test video is kept for "Finish".
TEST_F(CreationJobTest, ATestRunCutShortIsNotReused)
{
    AppSettings().TestVideoSettings.PreviewLength = 2;
    for (const bool truncate : {true, false}) {
        SCOPED_TRACE(truncate);
        AppSettings().TestVideoSettings.TruncatePreview = truncate;
        auto job = Job(TSlideshowFormat::MPEG4, TTVFormat::PAL, path("show.mp4"));
        job->Request().Pages().CustomVideoSize = QSize(160, 120);
        const float whole = job->Estimates().GetTotalDisplayTime();
        ASSERT_FLOAT_EQ(whole, 7.0f);
        job->State().PreviewRun = true;
        TVideoRenderer renderer(*job);
        const TCreationResult result = TCreationJob(*job, renderer).Run();
        ASSERT_EQ(result.Processing, TProcessingResult::OK) << Boxes.join(" | ").toStdString();
        // Named as the MPEG-4 it holds.
        EXPECT_TRUE(QFileInfo(result.PreviewTarget).fileName().startsWith("_kv_Preview"))
            << result.PreviewTarget.toStdString();
        EXPECT_EQ(QFileInfo(result.PreviewTarget).suffix(), "mp4");
        const TProbe probe = probeMedia(result.PreviewTarget);
        ASSERT_TRUE(probe.Ok);
        EXPECT_EQ(probe.FormatSeconds < 5.0, truncate) << probe.FormatSeconds;
        EXPECT_EQ(job->Folders().HasValidVideoFile(), !truncate);
        EXPECT_FLOAT_EQ(job->Estimates().GetTotalDisplayTime(), whole);
    }
}

} // namespace
} // namespace vtl::test
