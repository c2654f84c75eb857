// The renderer: step positions, caption wrapping, the frame walk of the video source driven by a fake
// library source, and whole conversions checked with ffprobe.
#include "BurnDiskTestSupport.h"
#include "MediaTestSupport.h"
#include "SizedClips.h"
#include "model/MemoryData.h"
#include "output/BurnEstimates.h"
#include "output/BurnJobLog.h"
#include "output/BurnRequest.h"
#include "output/BurnRunState.h"
#include "output/MediaFacts.h"
#include "output/OutputFormats.h"
#include "output/VideoRenderer.h"
#include "platform/Mcl.h"
#include "platform/MclConversion.h"
#include "render/CaptionDrawing.h"
#include "render/CaptionText.h"
#include "render/IEFunctions.h"
#include "render/MotionEffectGlobals.h"
#include "render/MotionEffects.h"
#include "render/TransitionEffects.h"
#include "render/VtlLabel.h"
#include "utility/Routine.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>
#include <set>
#include <thread>
#include <utility>

namespace vtl::test {
namespace {

TEST(VideoRenderSteps, TransitionAndMotionPositionsReachTheEnd)
{
    struct TCase
    {
        int Step;
        int Count;
        float Hold;
        int Position;
    };
    const TCase transitions[] = {
        {1, 4, 0, 256},
        {4, 4, 0, 1024},
        {1, 25, 0, 41},
        {25, 25, 0, 1024},
        {40, 50, 0.2f, 1024},
        {39, 50, 0.2f, 998},
        {41, 50, 0.2f, 1024},
        {50, 50, 0.2f, 1024},
        // A hold over the whole time shows the end at once rather than dividing by nothing.
        {1, 1, 1.0f, 1024},
        {1, 2, 0.9f, 1024},
    };
    for (const TCase &c : transitions)
        EXPECT_EQ(TransitionStepPosition(c.Step, c.Count, c.Hold), c.Position)
            << c.Step << " of " << c.Count << " hold " << c.Hold;
    EXPECT_EQ(MotionStepPosition(0, 74), 0);
    EXPECT_EQ(MotionStepPosition(1, 74), 14);
    EXPECT_EQ(MotionStepPosition(74, 74), 1024);
    // One motion step has nothing to divide by: the start of the path.
    EXPECT_EQ(MotionStepPosition(0, 0), 0);
}

TEST(VideoRenderCaptions, WrapsAtBreakCharactersAndKeepsLongWords)
{
    const QString br = QStringLiteral("\r\n");
    const QString chars = QStringLiteral("\t -.");
    EXPECT_EQ(WrapCaptionText("one two three four", br, chars, 8), "one two \r\nthree \r\nfour");
    EXPECT_EQ(WrapCaptionText("abcdefghijklmnop", br, chars, 5), "abcdefghijklmnop");
    EXPECT_EQ(WrapCaptionText("ab\r\ncd ef", br, chars, 20), "ab\r\ncd ef");
    EXPECT_EQ(WrapCaptionText("well-known words", br, chars, 6), "well-\r\nknown \r\nwords");
}

// The page renderer's stand-in: a plain page in one colour.
class TPlainPageHost : public TVideoRenderHost
{
public:
    int Pages = 0;
    bool EmptyPage = false; // hands back no picture at all
    std::function<void()> OnCaption;
    bool GenerateTitlePage(const TTitlePageRequest &request, QImage &bitmap, QImage &) override
    {
        const QSize size = request.Size;
        ++Pages;
        if (EmptyPage) {
            bitmap = QImage();
            return true;
        }
        bitmap = QImage(size, QImage::Format_RGB32);
        bitmap.fill(QColor(30, 90, 200));
        return true;
    }
    QString BuildFrameCaption(const QString &file, const TFrameCaptions &captions,
                              const QString &ownCaption) override
    {
        if (OnCaption)
            OnCaption();
        return TVideoRenderHost::BuildFrameCaption(file, captions, ownCaption);
    }
};

class VideoRenderTest : public BurnDiskTest
{
protected:
    // A photo; one named "pan..." gets the first named motion effect.
    QString Photo(const QString &name, int index)
    {
        const QString file = BurnDiskTest::Photo(name, index);
        if (name.startsWith(QStringLiteral("pan")))
            records.SetMotionEffectID(file, 0);
        return file;
    }

    std::unique_ptr<TBurnDiskJob> Job(const QStringList &frames, const TVtlProject &project, int format = 4,
                                      TTVFormat tvFormat = TTVFormat::PAL, const QStringList &music = {},
                                      const QStringList &chapters = {}, TBurnWizardHost *jobHost = nullptr,
                                      TRecordingView *jobView = nullptr)
    {
        auto job = std::make_unique<TBurnDiskJob>(jobHost ? jobHost : &host, jobView ? jobView : &view);
        job->StartSlideshowLog();
        EXPECT_TRUE(job->PrepareDialog(JobSetupOf(TBurnJobMode::Project, QStringLiteral("Burning project: x"),
                                                  tvFormat, format, {}, 1, chapters, music, &records, frames,
                                                  project, QStringLiteral("Trip"))));
        job->Request().SetTVFormat(tvFormat);
        job->Request().SetFrameRate();
        job->Estimates().CalculateTotals(-1);
        return job;
    }

    // Walks the video source with a fake library source; each item as its letter, rate and picture.
    QStringList Walk(TVideoRenderer &renderer, QList<double> *rates = nullptr,
                     QList<QImage> *pictures = nullptr)
    {
        renderer.ResetWalk(false);
        QStringList items;
        for (int guard = 0; guard < 2000; ++guard) {
            TMclSource source;
            const int before = int(renderer.SourceItems().size());
            renderer.VideoSourceCBF(&source);
            if (source.Kind == TMclSource::TKind::Finished)
                return items;
            if (int(renderer.SourceItems().size()) > before) {
                items << renderer.SourceItems().last();
                if (rates)
                    *rates << source.Rate;
                if (pictures)
                    *pictures << source.Picture.convertToFormat(QImage::Format_RGB32);
            }
        }
        ADD_FAILURE() << "the walk never finished";
        return items;
    }

    static QString Runs(const QStringList &items)
    {
        // "T25 S1 M50": letters with their run lengths.
        QStringList runs;
        for (qsizetype i = 0; i < items.size();) {
            qsizetype j = i;
            while (j < items.size() && items.at(j) == items.at(i))
                ++j;
            runs << items.at(i) + QString::number(j - i);
            i = j;
        }
        return runs.join(u' ');
    }

    // The pictures the walk hands over for the motion steps ("M"), in order.
    QList<QImage> MotionPictures(TVideoRenderer &renderer)
    {
        QList<QImage> pictures;
        const QStringList items = Walk(renderer, nullptr, &pictures);
        QList<QImage> motion;
        for (qsizetype i = 0; i < items.size(); ++i)
            if (items.at(i) == QStringLiteral("M"))
                motion << pictures.at(i);
        return motion;
    }

    TPlainPageHost pages;
    TVtlFrameRecords records;
};

TEST_F(VideoRenderTest, FrameWalkHandsOverTheItemsOfTheTable)
{
    const QString a = Photo("a.jpg", 1);
    const QString b = Photo("b.jpg", 2);
    const QString pan = Photo("pan.jpg", 3);
    const QString page = MakeFile("page.kvg");
    const QString clip = Clip("clip.mp4");
    struct TCase
    {
        const char *Name;
        QStringList Frames;
        int Fade;
        int Transition;
        int Quality;
        int Delay;
        const char *Items;
    };
    const TCase cases[] = {
        {"fades and a transition", {a, b}, 3, 1, 1, 1, "T25 S1 T25 S1 T25"},
        {"no fades", {a, b}, 0, 1, 1, 1, "S1 T25 S1"},
        {"no transition", {a, b}, 0, 0, 1, 1, "S2"},
        {"motion of 3 seconds", {a, pan}, 0, 1, 1, 3, "S1 T25 M75"},
        {"motion at the lowest quality", {pan}, 0, 1, 0, 3, "M38"},
        {"a video first has no fade-in, the image after it no transition",
         {clip, a},
         3,
         1,
         1,
         1,
         "V1 S1 T25"},
        {"a video last has no fade-out", {a, clip}, 3, 1, 1, 1, "T25 S1 V1"},
        {"a title page is a still", {page, a}, 0, 1, 1, 1, "S1 T25 S1"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TVtlProject project = ShortShowProject();
        project.SlideshowFadeInOut = std::uint8_t(c.Fade);
        project.DefaultDelay = c.Delay;
        host.Transition = c.Transition;
        auto job = Job(c.Frames, project);
        job->Request().Pages().OutputQuality = c.Quality;
        TVideoRenderer renderer(*job, &pages);
        QList<double> rates;
        EXPECT_EQ(Runs(Walk(renderer, &rates)), QString::fromLatin1(c.Items));
        // Stills last their display time; steps one frame (two at the lowest quality).
        const QStringList items = renderer.SourceItems();
        for (qsizetype i = 0; i < items.size(); ++i) {
            if (items.at(i) == "S") {
                EXPECT_DOUBLE_EQ(rates.at(i), 1.0 / c.Delay);
            } else if (items.at(i) == "M" || items.at(i) == "T") {
                EXPECT_DOUBLE_EQ(rates.at(i), c.Quality == 0 ? 12.5 : 0.0);
            }
        }
    }
}

// The process log names each picture frame as it is made, a page with text as such (marked when
// memory use is limited).
TEST_F(VideoRenderTest, TheProcessLogNamesEachFrameAsItIsMade)
{
    const QString a = Photo("a.jpg", 1);
    const QString page = MakeFile("page.kvg");
    TVtlProject project = ShortShowProject();
    project.SlideshowFadeInOut = 0;
    for (const int memory : {1, 0}) {
        SCOPED_TRACE(memory);
        auto job = Job({page, a}, project);
        TVideoRenderer renderer(*job, &pages);
        TRenderSettings settings;
        settings.BitmapMemoryHandling = memory;
        renderer.SetSettings(settings);
        (void)Walk(renderer);
        const QStringList shown = job->Log().ProcessLog();
        const QString pageLine = memory == 0 ? QStringLiteral("Creating frame with text: page.kvg (LIMITED)")
                                             : QStringLiteral("Creating frame with text: page.kvg");
        EXPECT_TRUE(shown.contains(pageLine)) << shown.join('\n').toStdString();
        EXPECT_LT(shown.indexOf(pageLine), shown.indexOf("Creating image frame: a.jpg"));
        const QStringList lines = LogLines(*job);
        EXPECT_TRUE(lines.contains("[_GenerateTitlePage_Bitmap] " + page + " (False, False) "))
            << lines.join('\n').toStdString();
        // Each still is held for its display time.
        EXPECT_TRUE(lines.contains("[MclSrcSetFrameRate] Frame Rate for a.jpg: 1"));
        EXPECT_TRUE(lines.contains("[MclSrcSetFrameRate] Frame Rate for page.kvg: 1"));
    }
}

TEST_F(VideoRenderTest, ZeroDisplayTimeIsHeldOneSecond)
{
    const QString a = Photo("a.jpg", 1);
    TVtlProject project = ShortShowProject();
    project.SlideshowFadeInOut = 0;
    auto job = Job({a}, project);
    job->Request().FrameTimes()[0] = QStringLiteral("0");
    TVideoRenderer renderer(*job, &pages);
    QList<double> rates;
    EXPECT_EQ(Runs(Walk(renderer, &rates)), "S1");
    EXPECT_DOUBLE_EQ(rates.value(0), 1.0);
}

TEST_F(VideoRenderTest, RendersAProjectToDVDAndMP4WithTheLengthItSays)
{
    const QString a = Photo("a.jpg", 1);
    const QString pan = Photo("pan.jpg", 2);
    const QString b = Photo("b.jpg", 3);
    const QString page = MakeFile("page.kvg");
    const QString clip = Clip("clip.mp4");
    const QString tone = path("tone.wav");
    writeToneWav(tone, 2.0);
    TVtlProject project = ShortShowProject();
    project.FrameCaptions.CaptionType = 3;
    project.FrameCaptions.CaptionCustomText = QStringLiteral("Holiday//by the sea");
    project.FrameCaptions.CaptionPosition = 4;
    project.FrameCaptions.CaptionFontName = QStringLiteral("Arial");
    project.FrameCaptions.CaptionFontSize = 14;
    project.FrameCaptions.CaptionFontColor = 0xFFFFFF;
    project.FrameCaptions.CaptionBackgroundColor = clNone;
    const QStringList frames{a, pan, clip, page, b};
    struct TCase
    {
        int Format;
        QSize Custom;
        const char *Output;
        QSize Expected;
    };
    const TCase cases[] = {{4, {}, "show.mpg", {720, 576}}, {17, {320, 240}, "show.mp4", {320, 240}}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Output);
        auto job = Job(frames, project, 4, TTVFormat::PAL, {tone}, {b});
        job->Request().SetSelectedSlideshowFormat(StoredFormat(c.Format));
        job->Request().Pages().CustomVideoSize = c.Custom;
        TVideoRenderer renderer(*job, &pages);
        const QString output = path(c.Output);
        ASSERT_TRUE(
            renderer.ConvertToVideoFile(output, {.MusicFiles = &job->Request().MusicFiles(),
                                                 .SlideshowLength = job->Estimates().GetTotalDisplayTime(),
                                                 .LoopMusic = true}))
            << Boxes.join(" | ").toStdString();
        // Fade 1 + a 1 + transition 1 + pan 1 + clip 1 + page 1 + transition 1 + b 1 + fade 1.
        EXPECT_FLOAT_EQ(job->Estimates().GetTotalDisplayTime(), 9.0f);
        const TProbe probe = probeMedia(output);
        ASSERT_TRUE(probe.Ok);
        EXPECT_EQ(probe.FrameCount, job->Estimates().GetOutputFrameCount());
        EXPECT_EQ(probe.FrameCount, 225);
        EXPECT_EQ(QSize(probe.Width, probe.Height), c.Expected);
        EXPECT_TRUE(probe.HasAudio);
        EXPECT_NEAR(probe.AudioSeconds, 9.0, 0.15);
        EXPECT_EQ(pages.Pages, 1);
        pages.Pages = 0;
        // Music looped: the 2-second tone five times fills 9 seconds.
        EXPECT_EQ(renderer.AudioFiles().size(), 5);
        // The chapter at b starts a key frame: its transition's first step.
        ASSERT_EQ(renderer.ChapterFrames().size(), 1);
        QString out;
        ASSERT_EQ(runTool("ffprobe",
                          {"-v", "error", "-select_streams", "v:0", "-show_entries", "frame=key_frame", "-of",
                           "csv=p=0", output},
                          out),
                  0);
        const QStringList keys = out.split(u'\n', Qt::SkipEmptyParts);
        ASSERT_GT(keys.size(), renderer.ChapterFrames().first());
        EXPECT_TRUE(keys.at(renderer.ChapterFrames().first()).startsWith(u'1'));
        EXPECT_EQ(renderer.ChapterFrames().first(), 25 * 6);
    }
}

TEST_F(VideoRenderTest, UnusableMusicEndsTheRunOrIsSkipped)
{
    const QString a = Photo("a.jpg", 1);
    const QString clip = Clip("clip.mp4");
    const QString bad = MakeFile("bad.mp3", 300);
    TVtlProject project = ShortShowProject();
    project.SlideshowFadeInOut = 0;
    {
        // Nothing at all of the music: the run ends with the box, at once.
        auto job = Job({a}, project, 0, TTVFormat::PAL, {bad});
        TVideoRenderer renderer(*job, &pages);
        EXPECT_FALSE(renderer.ConvertToVideoFile(
            path("one.mpg"),
            {.MusicFiles = &job->Request().MusicFiles(), .SlideshowLength = 1.0f, .LoopMusic = true}));
        EXPECT_TRUE(Boxes.contains(QStringLiteral(
            "The music file, bad.mp3, could not be used because it is not a compatible format.")));
    }
    Boxes.clear();
    {
        // With a soundtrack and looping on, a pass over unusable music adds nothing: the loop stops and the
        // video is made with the soundtrack.
        auto job = Job({clip, a}, project, 0, TTVFormat::PAL, {bad});
        TVideoRenderer renderer(*job, &pages);
        EXPECT_TRUE(renderer.ConvertToVideoFile(path("two.mpg"), {.MusicFiles = &job->Request().MusicFiles(),
                                                                  .UseVideoSoundtracks = true,
                                                                  .SlideshowLength = 2.0f,
                                                                  .LoopMusic = true}));
        EXPECT_EQ(renderer.AudioFiles(), QStringList{clip});
        EXPECT_TRUE(QFileInfo(path("two.mpg")).size() > 0);
    }
}

// A clip whose header says 320 x 240 and whose stream grows past 8192 x 8192 stops at its first frame
// over it: the question names the size and the limit, and going on makes the video with the frames
// before it.
TEST_F(VideoRenderTest, AClipGrowingPastTheLimitStopsWithItsSizeAtItsFirstFrameOverIt)
{
    const QString a = Photo("a.jpg", 1);
    const QString clip = path("grows.mp4");
    ASSERT_TRUE(MakeSizedClip(clip, {{{320, 240}, 25}, {{8208, 8192}, 1}}));
    TVtlProject project = ShortShowProject();
    project.SlideshowFadeInOut = 0;
    auto job = Job({a, clip}, project, 0, TTVFormat::PAL);
    TVideoRenderer renderer(*job, &pages);
    EXPECT_TRUE(renderer.ConvertToVideoFile(path("show.mpg"), {.SlideshowLength = 2.0f}));
    const QStringList asked = Boxes.filter("could not be converted");
    ASSERT_EQ(asked.size(), 1) << Boxes.join('\n').toStdString();
    EXPECT_TRUE(asked.first().contains(
        "the video picture (8208 x 8192) is larger than the 67.1 megapixels a clip may have"))
        << asked.first().toStdString();
    EXPECT_GT(QFileInfo(path("show.mpg")).size(), 0);
    // The library went on after its error: the finished conversion shows that error on screen.
    const QStringList shown = job->Log().ProcessLog();
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [&](const QString &line) {
        return line.startsWith("Cannot read from AVI file") && line.contains(clip);
    })) << shown.join('\n').toStdString();
    EXPECT_LT(shown.indexOf(QRegularExpression("^Cannot read from AVI file")),
              shown.indexOf("Slideshow generation completed"));
}

TEST_F(VideoRenderTest, AFailedConversionIsNeverAFinishedVideo)
{
    const QString a = Photo("a.jpg", 1);
    const QString page = MakeFile("page.kvg");
    TVtlProject project = ShortShowProject();
    project.SlideshowFadeInOut = 0;
    // The page comes back without a picture: the library's error callback stops the conversion.
    pages.EmptyPage = true;
    auto job = Job({a, page}, project, 0, TTVFormat::PAL);
    const QString output = path("failed.mpg");
    TVideoRenderer renderer(*job, &pages);
    EXPECT_FALSE(renderer.ConvertToVideoFile(output, {.SlideshowLength = 2.0f}));
    EXPECT_FALSE(job->State().Cancelled);
    EXPECT_FALSE(QFileInfo::exists(output));
    EXPECT_TRUE(std::any_of(Boxes.begin(), Boxes.end(), [](const QString &box) {
        return box.startsWith(QStringLiteral("Conversion failed!"));
    }));
}

TEST_F(VideoRenderTest, TheRunReadsTheSettingsItStartedWith)
{
    const QString a = Photo("a.jpg", 1);
    TVtlProject project = ShortShowProject();
    project.SlideshowFadeInOut = 0;
    project.FrameCaptions.CaptionType = 1;
    AppSettings().VideoOutputOptions.OverrideAspectRatio = 0;
    auto job = Job({a}, project, 0, TTVFormat::PAL);
    TVideoRenderer renderer(*job, &pages);
    // A window changes the settings while the run goes on.
    pages.OnCaption = [] { AppSettings().VideoOutputOptions.OverrideAspectRatio = 3; };
    EXPECT_TRUE(renderer.ConvertToVideoFile(path("s.mpg"), {.SlideshowLength = 1.0f}));
    EXPECT_EQ(AppSettings().VideoOutputOptions.OverrideAspectRatio, 3);
    EXPECT_EQ(renderer.Settings().OverrideAspectRatio, 0);
    EXPECT_EQ(renderer.GetMPEGAspectCode(TSlideshowFormat::VCD), 2);
}

TEST_F(VideoRenderTest, SegmentedRunCutsAtVideos)
{
    const QString a = Photo("a.jpg", 1);
    const QString b = Photo("b.jpg", 2);
    const QString clip = Clip("clip.mp4");
    TVtlProject project = ShortShowProject();
    auto job = Job({a, clip, b}, project, 0, TTVFormat::PAL);
    TVideoRenderer renderer(*job, &pages);
    QStringList files;
    QStringList generated;
    QString titles;
    ASSERT_TRUE(renderer.ConvertToMultipleVideoFiles(files, generated, false, titles));
    ASSERT_EQ(files.size(), 3);
    EXPECT_EQ(files.at(1), clip);
    EXPECT_EQ(generated.size(), 2);
    // Fade-in and a; b and the fade-out.
    EXPECT_EQ(probeMedia(files.at(0)).FrameCount, 50);
    EXPECT_EQ(probeMedia(files.at(2)).FrameCount, 50);
    EXPECT_EQ(titles.count(QStringLiteral("<pgc>")), 3);
    const QStringList lines = LogLines(*job);
    for (const QString &file : files)
        EXPECT_TRUE(lines.contains("[ConvertToMultipleVideoFiles] Added: " + file)) << file.toStdString();
    EXPECT_EQ(lines.count("[ConvertToMultipleVideoFiles] Converted Single Video File"), 2);
    // Each conversion names the format once, as its own.
    const TSlideshowFormat format = job->Request().GetSelectedSlideshowFormat();
    const QString formatLine = QStringLiteral("[ConvertToVideoFile] Slideshow Format: %1 (%2)")
                                   .arg(GetSlideshowFormatName(format, false))
                                   .arg(SlideshowFormatCode(format));
    EXPECT_EQ(lines.count(formatLine), 2) << lines.join('\n').toStdString();
    EXPECT_EQ(lines.filter("Slideshow Format: ").size(), 2) << lines.join('\n').toStdString();
    // Each part says it is a part: the slideshow is not complete until the parts are joined or authored.
    const QStringList shown = job->Log().ProcessLog();
    EXPECT_TRUE(shown.contains("Slideshow part 1 completed")) << shown.join('\n').toStdString();
    EXPECT_TRUE(shown.contains("Slideshow part 2 completed")) << shown.join('\n').toStdString();
    EXPECT_FALSE(shown.join('\n').contains("Slideshow generation completed"))
        << shown.join('\n').toStdString();
}

// Each part of a segmented run lasts as long as its frames make, in its picture and in its sound: the
// fade-in, the stills, the transitions that run inside the part (none runs into or out of a clip) and the
// fade-out. A clip without a sound of its own starts a part that draws it when clips are converted.
TEST_F(VideoRenderTest, EachPartLastsAsLongAsItsFramesInPictureAndSound)
{
    const QString a = Photo("a.jpg", 1);
    const QString b = Photo("b.jpg", 2);
    const QString c = Photo("c.jpg", 3);
    const QString d = Photo("d.jpg", 4);
    const QString clip = Clip("clip.mp4");
    const QString silent = path("silent.avi");
    ASSERT_EQ(makeTestSourceAvi(silent, "160x120", 1, "yuv420p"), QString());
    const QString music = path("music.wav");
    writeToneWav(music, 3.0);
    TVtlProject project = ShortShowProject();
    // Transitions of two seconds: a part that counts one too many or too few is told by its length.
    project.TransitionDuration = 2;
    struct TCase
    {
        const char *Name;
        bool ConvertVideos;
        QList<int> Seconds; // each part's; 0 for a clip taken as it is
    };
    const TCase cases[] = {
        // Fade-in 1, a 1, into b 2, b 1 | the clip | c 1 | the silent clip | d 1, fade-out 1.
        {"clips taken as they are", false, {5, 0, 1, 0, 2}},
        // ... | the clip again | c 1 | the silent clip 1, d 1, fade-out 1.
        {"clips converted", true, {5, 1, 1, 3}},
    };
    for (const TCase &tc : cases) {
        SCOPED_TRACE(tc.Name);
        auto job = Job({a, b, clip, c, silent, d}, project, 0, TTVFormat::PAL, {music});
        TVideoRenderer renderer(*job, &pages);
        QStringList files;
        QStringList generated;
        QString titles;
        ASSERT_TRUE(renderer.ConvertToMultipleVideoFiles(files, generated, tc.ConvertVideos, titles))
            << Boxes.join(" | ").toStdString();
        ASSERT_EQ(files.size(), tc.Seconds.size()) << files.join(' ').toStdString();
        for (qsizetype i = 0; i < files.size(); ++i) {
            SCOPED_TRACE(i);
            if (tc.Seconds.at(i) == 0) {
                EXPECT_FALSE(generated.contains(files.at(i)));
                continue;
            }
            ASSERT_TRUE(generated.contains(files.at(i)));
            const TProbe probe = probeMedia(files.at(i));
            ASSERT_TRUE(probe.Ok);
            EXPECT_EQ(probe.FrameCount, tc.Seconds.at(i) * 25);
            ASSERT_TRUE(probe.HasAudio);
            EXPECT_NEAR(probe.AudioSeconds, tc.Seconds.at(i), 0.1);
        }
    }
}

// A low disk the user will not go on with stops the conversion as Cancel does, with its log line.
TEST_F(VideoRenderTest, DecliningTheLowDiskQuestionStopsTheConversionAsCancelDoes)
{
    TVtlProject project = ShortShowProject();
    project.FrameCaptions.CaptionType = 1;
    auto job = Job({Photo("a.jpg", 1), Photo("b.jpg", 2)}, project, 0);
    TVideoRenderer renderer(*job, &pages);
    // Room enough when the conversion starts; the disk fills once the frames are under way.
    AppSettings().MinimumDiskSpaceWarning = 200;
    host.FreeBytes = 10LL * 1024 * 1048576;
    pages.OnCaption = [&] { host.FreeBytes = 150LL * 1048576; };
    Answers = {mrNo};
    const QString output = path("low.mpg");
    EXPECT_FALSE(
        renderer.ConvertToVideoFile(output, {.SlideshowLength = job->Estimates().GetTotalDisplayTime()}));
    pages.OnCaption = nullptr;
    ASSERT_EQ(Boxes.size(), 1) << Boxes.join(" | ").toStdString();
    EXPECT_TRUE(Boxes.first().startsWith("You have less than 150 MB remaining on "));
    EXPECT_TRUE(job->State().Cancelled);
    EXPECT_TRUE(LogLines(*job).contains("[StopConversion] Conversion cancelled: True"))
        << LogLines(*job).join('\n').toStdString();
}

// The music of the segment after a clip follows the preview: the next track from its start, round to
// the first when the music loops, none once it has run out when it does not.
TEST_F(VideoRenderTest, TheSegmentAfterAClipGoesOnWithTheNextTrack)
{
    const QString a = Photo("a.jpg", 1);
    const QString clip = Clip("clip.mp4");
    const QString b = Photo("b.jpg", 2);
    const QString shortTrack = path("short.wav");
    writeToneWav(shortTrack, 2.0);
    const QString longTrack = path("long.wav");
    writeToneWav(longTrack, 4.0);
    struct TCase
    {
        const char *Name;
        QStringList Music;
        bool Loop;
        QStringList After; // the audio of the segment after the clip; "-" a second of silence
    };
    const TCase cases[] = {
        {"one track, looping", {longTrack}, true, {"long.wav"}},
        {"one track, once", {longTrack}, false, {"-", "-", "-"}},
        {"the next track", {longTrack, shortTrack}, false, {"short.wav", "-"}},
        {"run out before the clip", {shortTrack}, false, {"-", "-", "-"}},
        {"round again", {shortTrack, longTrack}, true, {"short.wav", "long.wav"}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TVtlProject project = ShortShowProject();
        project.SlideshowFadeInOut = 0;
        project.DefaultDelay = 3;
        project.MusicPlayback = c.Loop ? TMusicPlaybackMode::Loop : TMusicPlaybackMode::PlayOnce;
        // a for 3 s, the clip, b for 3 s.
        auto job = Job({a, clip, b}, project, 0, TTVFormat::PAL, c.Music);
        TVideoRenderer renderer(*job, &pages);
        QStringList files;
        QStringList generated;
        QString titles;
        ASSERT_TRUE(renderer.ConvertToMultipleVideoFiles(files, generated, false, titles))
            << Boxes.join(" | ").toStdString();
        ASSERT_EQ(files.size(), 3);
        QStringList after;
        for (const QString &file : renderer.AudioFiles())
            after << (QFileInfo::exists(file) ? QFileInfo(file).fileName() : QStringLiteral("-"));
        EXPECT_EQ(after, c.After);
    }
}

// A progress display that fails on every output frame.
class TFailingView : public TRecordingView
{
public:
    void ShowProgress(const QString &caption, int current, int position, int maximum) override
    {
        if (caption.startsWith(QStringLiteral("Creating Slideshow")))
            throw EError(QStringLiteral("display gone"));
        TRecordingView::ShowProgress(caption, current, position, maximum);
    }
};

TEST_F(VideoRenderTest, AFrameUpdateErrorShowsOneMessageAndLogsEveryFrame)
{
    const QString a = Photo("a.jpg", 1);
    TVtlProject project = ShortShowProject();
    project.SlideshowFadeInOut = 0;
    TFailingView failing;
    auto job = std::make_unique<TBurnDiskJob>(&host, &failing);
    job->StartSlideshowLog();
    ASSERT_TRUE(job->PrepareDialog(JobSetupOf(TBurnJobMode::Project, QStringLiteral("Burning project: x"),
                                              TTVFormat::PAL, 0, {}, 1, {}, {}, &records, {a}, project,
                                              QStringLiteral("Trip"))));
    job->Request().SetTVFormat(TTVFormat::PAL);
    job->Request().SetFrameRate();
    TVideoRenderer renderer(*job, &pages);
    EXPECT_TRUE(renderer.ConvertToVideoFile(path("e.mpg"), {.SlideshowLength = 1.0f}));
    const QString message =
        QStringLiteral("An unexpected error was encountered updating a frame: \r\n\r\ndisplay gone");
    EXPECT_EQ(Boxes.count(message), 1);
    EXPECT_EQ(job->Log().SummaryLines().filter(QStringLiteral("Frame Update Error: display gone")).size(),
              25);
}

// A page host that notes the threads the photo backgrounds are painted on.
class TThreadNotingHost : public TPlainPageHost
{
public:
    void PaintBackgroundBitmap(QImage &bitmap, QSize size, const TVtlBackground &background,
                               const QImage &picture) override
    {
        {
            const std::lock_guard lock(Mutex);
            Threads.insert(std::this_thread::get_id());
        }
        TPlainPageHost::PaintBackgroundBitmap(bitmap, size, background, picture);
    }
    bool OnlyOn(std::thread::id thread)
    {
        const std::lock_guard lock(Mutex);
        return Threads == std::set<std::thread::id>{thread};
    }

private:
    std::mutex Mutex;
    std::set<std::thread::id> Threads;
};

// The decoded frames of a video, one checksum each.
QString FrameSums(const QString &video)
{
    QString out;
    EXPECT_EQ(runTool("ffmpeg", {"-v", "error", "-i", video, "-map", "0:v", "-f", "framemd5", "-"}, out), 0);
    return out;
}

TEST_F(VideoRenderTest, FramesComposedAheadOnWorkersAreThoseOfTheCallingThread)
{
    QStringList frames;
    for (int i = 0; i < 4; ++i)
        frames << Photo(QStringLiteral("%1%2.jpg").arg(i % 2 ? "pan" : "still").arg(i), i + 1);
    frames.insert(2, MakeFile("page.kvg"));
    frames.insert(4, Clip("clip.mp4"));
    TVtlProject project = ShortShowProject();
    const TComposeThreading threadings[] = {TComposeThreading::CallingThread, TComposeThreading::Ahead};
    QStringList sums;
    QStringList items;
    for (const TComposeThreading threading : threadings) {
        const bool ahead = threading == TComposeThreading::Ahead;
        SCOPED_TRACE(ahead ? "ahead" : "calling thread");
        TThreadNotingHost notes;
        auto job = Job(frames, project, 0);
        TVideoRenderer renderer(*job, &notes);
        renderer.SetComposeThreading(threading);
        // The reference encodes on the calling thread too.
        renderer.SetEncoding(ahead ? TMclEncoding::OwnThread : TMclEncoding::CallingThread);
        const QString output = path(ahead ? "ahead.mpg" : "calling.mpg");
        ASSERT_TRUE(
            renderer.ConvertToVideoFile(output, {.SlideshowLength = job->Estimates().GetTotalDisplayTime()}))
            << Boxes.join(" | ").toStdString();
        EXPECT_EQ(probeMedia(output).FrameCount, job->Estimates().GetOutputFrameCount());
        // The photos were composed on workers, or all on this thread.
        EXPECT_NE(notes.OnlyOn(std::this_thread::get_id()), ahead);
        sums << FrameSums(output);
        items << Runs(renderer.SourceItems());
    }
    EXPECT_EQ(items.at(0), items.at(1));
    EXPECT_FALSE(sums.at(0).isEmpty());
    EXPECT_EQ(sums.at(0), sums.at(1));
}

// The photos composed ahead of the encoder take no more memory at once than the renderer's budget,
// however many the workers could take: a budget below one picture composes them one at a time, and
// every budget renders the whole show.
TEST_F(VideoRenderTest, PhotosComposedAheadStayWithinTheMemoryBudget)
{
    QStringList frames;
    for (int i = 0; i < 6; ++i)
        frames << Photo(QStringLiteral("still%1.jpg").arg(i), i + 1);
    const TVtlProject project = ShortShowProject();
    struct TCase
    {
        const char *Name;
        int Pictures; // the budget in pictures, and half a picture more
    };
    for (const TCase &c : {TCase{"below one picture", 0}, TCase{"two and a half pictures", 2}}) {
        SCOPED_TRACE(c.Name);
        auto job = Job(frames, project, 0);
        TVideoRenderer renderer(*job, &pages);
        const QSize size = renderer.GetImageDimensions();
        // A composed picture is counted at 16 bytes a pixel of the composition size.
        const std::size_t picture = 16 * std::size_t(size.width()) * std::size_t(size.height());
        const std::size_t budget = picture * std::size_t(c.Pictures) + picture / 2;
        renderer.SetPictureMemoryBudget(budget);
        const QString output = path("budget.mpg");
        ASSERT_TRUE(
            renderer.ConvertToVideoFile(output, {.SlideshowLength = job->Estimates().GetTotalDisplayTime()}))
            << Boxes.join(" | ").toStdString();
        EXPECT_EQ(probeMedia(output).FrameCount, job->Estimates().GetOutputFrameCount());
        const std::size_t peak = renderer.PicturePeakMemory();
        EXPECT_LE(peak, std::max(budget, picture));
        EXPECT_GE(peak, picture);
        EXPECT_EQ(peak % picture, 0U);
    }
}

TEST_F(VideoRenderTest, ACancelOrAFailedPhotoMidRenderStopsTheWorkersCleanly)
{
    QStringList frames;
    for (int i = 0; i < 5; ++i)
        frames << Photo(QStringLiteral("%1%2.jpg").arg(i % 2 ? "pan" : "still").arg(i), i + 1);
    TVtlProject project = ShortShowProject();
    project.FrameCaptions.CaptionType = 1;
    {
        SCOPED_TRACE("cancelled at the fourth photo");
        auto job = Job(frames, project, 0);
        TVideoRenderer renderer(*job, &pages);
        int photos = 0;
        pages.OnCaption = [&] {
            if (++photos == 4)
                renderer.StopConversion();
        };
        const QString output = path("cancelled.mpg");
        EXPECT_FALSE(
            renderer.ConvertToVideoFile(output, {.SlideshowLength = job->Estimates().GetTotalDisplayTime()}));
        pages.OnCaption = nullptr;
        EXPECT_TRUE(job->State().Cancelled);
        EXPECT_EQ(photos, 4);
        EXPECT_FALSE(QFileInfo::exists(output));
        EXPECT_TRUE(Boxes.isEmpty()) << Boxes.join(" | ").toStdString();
    }
    frames.insert(2, MakeFile("broken.jpg", 3000));
    frames.removeLast();
    const QString question = QStringLiteral("An error was encountered processing a source file: ");
    for (const int answer : {mrNo, mrYes}) {
        SCOPED_TRACE(answer == mrNo ? "a broken photo ends the run" : "a broken photo is left out");
        for (const TComposeThreading threading :
             {TComposeThreading::CallingThread, TComposeThreading::Ahead}) {
            Boxes.clear();
            Answers = {answer};
            auto job = Job(frames, project, 0);
            TVideoRenderer renderer(*job, &pages);
            renderer.SetComposeThreading(threading);
            const QString output = path("broken.mpg");
            const bool made = renderer.ConvertToVideoFile(
                output, {.SlideshowLength = job->Estimates().GetTotalDisplayTime()});
            ASSERT_EQ(Boxes.size(), 1) << Boxes.join(" | ").toStdString();
            EXPECT_TRUE(Boxes.first().startsWith(question));
            EXPECT_EQ(made, answer == mrYes);
            EXPECT_EQ(job->State().Cancelled, answer == mrNo);
            EXPECT_EQ(QFileInfo::exists(output), answer == mrYes);
            // Two photos with their fade-in and transition; after the broken one the other two.
            EXPECT_EQ(Runs(renderer.SourceItems()),
                      answer == mrNo ? "T25 S1 T25 M25" : "T25 S1 T25 M25 T25 S1 T25 M25 T25");
        }
    }
}

TEST(VideoRenderCaptions, LineBreaksOfStoredCaptions)
{
    EXPECT_EQ(CaptionRawToText("Holiday//by the sea"), "Holiday\r\nby the sea");
    EXPECT_EQ(CaptionRawToText("see http://example.org//now"), "see http://example.org\r\nnow");
}

// A video takes a caption's text by the preview's rule, dates and macros included, from the plain host
// every job without a window uses as from the main window's.
TEST(VideoRenderCaptions, TheVideosCaptionTextIsThePreviews)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("Harbour.jpg");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString date = UserDateText(GetFrameFileDate(file), false);
    ASSERT_FALSE(date.isEmpty());
    struct TCase
    {
        int Type;
        QString Template;
        QString Own;
        QString Expected;
    };
    const TCase cases[] = {
        {2, "", "", date},
        {3, "%Filename%, %FileDate%", "", "Harbour.jpg, " + date},
        {4, "", "Seen %FileDate%", "Seen " + date},
        {1, "", "", "Harbour.jpg"},
    };
    TVideoRenderHost host;
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Type);
        TFrameCaptions captions;
        captions.CaptionType = c.Type;
        captions.CaptionCustomText = c.Template;
        const QString video = host.BuildFrameCaption(file, captions, c.Own);
        EXPECT_EQ(video.toStdString(), c.Expected.toStdString());
        EXPECT_EQ(video, GetFrameCaption(captions, file, c.Own));
    }
}

TEST_F(VideoRenderTest, UnknownFormatsAreRefusedAndAspectCodesFollowTheSize)
{
    const QString a = Photo("a.jpg", 1);
    TVtlProject project = ShortShowProject();
    for (int code : {5, 100, 101}) {
        auto job = Job({a}, project, 0, TTVFormat::PAL);
        job->Request().SetSelectedSlideshowFormat(StoredFormat(code));
        TVideoRenderer renderer(*job, &pages);
        Boxes.clear();
        EXPECT_FALSE(renderer.ConvertToVideoFile(path("u.mpg"), {.SlideshowLength = 1.0f}));
        EXPECT_EQ(Boxes, QStringList{"Error!  Unknown Format"}) << code;
    }
    auto job = Job({a}, project, 0, TTVFormat::NTSC);
    job->Request().SetSelectedSlideshowFormat(TSlideshowFormat::MPEG4);
    TVideoRenderer renderer(*job, &pages);
    const std::pair<QSize, int> sizes[] = {{{640, 480}, 2}, {{1280, 720}, 3}, {{480, 480}, 1}};
    for (const auto &[size, aspect] : sizes) {
        job->Request().Pages().CustomVideoSize = size;
        EXPECT_EQ(renderer.GetMPEGAspectCode(TSlideshowFormat::MPEG4), aspect);
    }
    EXPECT_EQ(renderer.GetMPEGAspectCode(TSlideshowFormat::DVD), 2);
    // Video CDs show their frames at 4:3 like the other disc formats.
    for (int code : {0, 1, 10, 11})
        EXPECT_EQ(renderer.GetMPEGAspectCode(StoredFormat(code)), 2) << code;
}

// A picture that cannot be read is named in the job's log and summary by the image operation that
// failed, whether it was composed ahead on a worker or on the calling thread, while the log is kept.
TEST_F(VideoRenderTest, AnImageErrorReachesTheJobsLog)
{
    const QString a = Photo("a.jpg", 1);
    const QString broken = MakeFile("broken.jpg", 2000);
    TVtlProject project = ShortShowProject();
    project.SlideshowFadeInOut = 0;
    const auto imageErrors = [](const QStringList &lines) {
        return std::count_if(lines.begin(), lines.end(), [](const QString &line) {
            return line.startsWith(QStringLiteral("[IEFUNC] Image Convert Error: "));
        });
    };
    for (const bool logged : {true, false})
        for (const TComposeThreading threading :
             {TComposeThreading::CallingThread, TComposeThreading::Ahead}) {
            SCOPED_TRACE(threading == TComposeThreading::Ahead ? "ahead" : "calling thread");
            SCOPED_TRACE(logged ? "logged" : "not logged");
            AppSettings().LoggingSettings.LogCreation = logged;
            auto job = Job({a, broken}, project, 0, TTVFormat::PAL);
            TVideoRenderer renderer(*job, &pages);
            renderer.SetComposeThreading(threading);
            (void)Walk(renderer);
            const QStringList summary = job->Log().SummaryLines();
            if (logged) {
                EXPECT_GE(imageErrors(LogLines(*job)), 1) << LogLines(*job).join('\n').toStdString();
                EXPECT_TRUE(std::any_of(summary.begin(), summary.end(), [](const QString &line) {
                    return line.startsWith(QStringLiteral("Image Convert Error: "));
                })) << summary.join('\n').toStdString();
            } else {
                EXPECT_EQ(std::count_if(summary.begin(), summary.end(),
                                        [](const QString &line) {
                                            return line.startsWith(QStringLiteral("Image Convert Error: "));
                                        }),
                          0);
            }
        }
}

// A picture that cannot be read is asked about under the error of its kind, with the reason: a still
// could not be composed, a moving picture could not be loaded.
TEST_F(VideoRenderTest, AnUnreadablePictureIsToldAsItsKindOfError)
{
    TVtlProject project = ShortShowProject();
    project.SlideshowFadeInOut = 0;
    const struct
    {
        const char *Name;
        bool Motion;
        const char *Error;
    } cases[] = {{"still.jpg", false, "Video Frame creation error: "},
                 {"moving.jpg", true, "Video frame Load Error: "}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString broken = MakeFile(QString::fromLatin1(c.Name), 2000);
        if (c.Motion)
            records.SetMotionEffectID(broken, 0);
        auto job = Job({broken}, project, 0, TTVFormat::PAL);
        TVideoRenderer renderer(*job, &pages);
        Boxes.clear();
        (void)Walk(renderer);
        const QString reason = QStringLiteral("The picture %1 could not be read (it is damaged or not a "
                                              "supported picture).")
                                   .arg(QString::fromLatin1(c.Name));
        EXPECT_TRUE(Boxes.contains("An error was encountered processing a source file: \r\n\r\n" +
                                   QString::fromLatin1(c.Error) + reason +
                                   "\r\n\r\nDo you want to continue processing?"))
            << Boxes.join(" | ").toStdString();
    }
}

// Before the conversion starts the process log shows its totals: frames in and out, sound files and
// the display time.
TEST_F(VideoRenderTest, TheTotalsAreShownBeforeTheConversion)
{
    const QString a = Photo("a.jpg", 1);
    const QString b = Photo("b.jpg", 2);
    TVtlProject project = ShortShowProject();
    project.SlideshowFadeInOut = 0;
    auto job = Job({a, b}, project, 0, TTVFormat::PAL);
    TVideoRenderer renderer(*job, &pages);
    ASSERT_TRUE(renderer.ConvertToVideoFile(path("t.mpg"), {.SlideshowLength = 3.0f}));
    // a 1 + transition 1 + b 1: two stills and the transition's steps in, 75 frames out, three seconds
    // of silence.
    const QStringList shown = job->Log().ProcessLog();
    const QString inputFrames =
        QStringLiteral("Total input frames:  %1").arg(job->Estimates().GetRenderFrameCount());
    EXPECT_TRUE(shown.contains(inputFrames)) << shown.join('\n').toStdString();
    EXPECT_TRUE(shown.contains("Total output frames:  75"));
    EXPECT_TRUE(shown.contains("Total sound files: 3"));
    EXPECT_TRUE(shown.contains("Total slideshow display time:  " + FormatDuration(3, TDurationForm::Long)));
    EXPECT_LT(shown.indexOf(inputFrames), shown.indexOf("Slideshow generation completed"));
    EXPECT_TRUE(job->Log().SummaryLines().join('\n').contains("Total Slideshow Display Time (sec): 3"));
}

// Before the conversion the log names the output's settings: TV format, quality, aspect and the
// sizes; a quality other than the standard one is also shown on screen.
TEST_F(VideoRenderTest, TheOutputsSettingsAreLoggedBeforeTheConversion)
{
    const QString a = Photo("a.jpg", 1);
    TVtlProject project = ShortShowProject();
    project.SlideshowFadeInOut = 0;
    auto job = Job({a}, project, 0, TTVFormat::PAL);
    job->Request().Pages().OutputQuality = 0;
    TVideoRenderer renderer(*job, &pages);
    TRenderSettings settings;
    settings.OverrideAspectRatio = 3;
    settings.LogFolder = path("logs");
    renderer.SetSettings(settings);
    ASSERT_TRUE(renderer.ConvertToVideoFile(path("q.mpg"), {.SlideshowLength = 1.0f}));
    const QStringList lines = LogLines(*job);
    const QSize image = renderer.GetImageDimensions();
    const QSize video = renderer.GetVideoDimensions();
    const TSlideshowFormat format = job->Request().GetSelectedSlideshowFormat();
    const QString formatLine = QStringLiteral("Slideshow Format: %1 (%2)")
                                   .arg(GetSlideshowFormatName(format, false))
                                   .arg(SlideshowFormatCode(format));
    const QString expected[] = {
        "[ConvertToVideoFile] Initializing variables",
        "[ConvertToVideoFile] Reset Audio Source List",
        "[ConvertToVideoFile] " + formatLine,
        "[ConvertToVideoFile] TV Format: Standard (PAL)",
        "[ConvertToVideoFile] Quality: Lower (much faster)",
        "[ConvertToVideoFile] Override Aspect Ratio!  Setting to: 3",
        "[ConvertToVideoFile] Aspect Ratio: 3",
        QStringLiteral("[ConvertToVideoFile] Video Dimensions: %1 x %2")
            .arg(video.width())
            .arg(video.height()),
        QStringLiteral("[ConvertToVideoFile] Image Dimensions: %1 x %2")
            .arg(image.width())
            .arg(image.height()),
        QStringLiteral("[ConvertToVideoFile] Output Dimensions: %1 x %2 (2147483647)")
            .arg(video.width())
            .arg(video.height()),
    };
    qsizetype at = -1;
    for (const QString &line : expected) {
        const qsizetype found = lines.indexOf(line);
        EXPECT_GT(found, at) << line.toStdString() << "\n" << lines.join('\n').toStdString();
        at = std::max(at, found);
    }
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const QString &line) {
        return line.startsWith(QStringLiteral("[ConvertToVideoFile] MclOut: "));
    }));
    EXPECT_TRUE(job->Log().ProcessLog().contains("Output quality: Lower (much faster)"));
    const QString summary = job->Log().SummaryLines().join('\n');
    EXPECT_TRUE(summary.contains(formatLine)) << summary.toStdString();
    EXPECT_EQ(lines.filter("Slideshow Format: ").size(), 1);
    EXPECT_TRUE(summary.contains("TV Format: Standard (PAL)")) << summary.toStdString();
    EXPECT_TRUE(summary.contains("Override Aspect Ratio!  Setting to: 3"));
    EXPECT_TRUE(summary.contains("Output Dimensions: "));
    // The standard quality is not shown on screen.
    auto standard = Job({a}, project, 0, TTVFormat::PAL);
    TVideoRenderer again(*standard, &pages);
    ASSERT_TRUE(again.ConvertToVideoFile(path("s.mpg"), {.SlideshowLength = 1.0f}));
    EXPECT_TRUE(LogLines(*standard).contains("[ConvertToVideoFile] Quality: Standard"));
    for (const QString &line : standard->Log().ProcessLog())
        EXPECT_FALSE(line.startsWith(QStringLiteral("Output quality"))) << line.toStdString();
}

// A view that notes the cursor the screen shows at each line of the process log.
class TCursorView : public TRecordingView
{
public:
    QList<int> Cursors; // the override cursor's shape, -1 for none
    void ProcessLogChanged(const QStringList &lines) override
    {
        const QCursor *cursor = QGuiApplication::overrideCursor();
        Cursors << (cursor ? int(cursor->shape()) : -1);
        TRecordingView::ProcessLogChanged(lines);
    }
};

// The hourglass stands over a conversion from its preparation to its end, whether it succeeds or
// fails, and the cursor is the one before it afterwards.
TEST_F(VideoRenderTest, TheHourglassStandsOverTheConversion)
{
    const QString a = Photo("a.jpg", 1);
    const QString page = MakeFile("page.kvg");
    TVtlProject project = ShortShowProject();
    project.SlideshowFadeInOut = 0;
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "failing" : "succeeding");
        pages.EmptyPage = fails;
        TCursorView cursors;
        auto job = Job({a, page}, project, 0, TTVFormat::PAL, {}, {}, nullptr, &cursors);
        TVideoRenderer renderer(*job, &pages);
        ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(renderer.ConvertToVideoFile(path(fails ? "f.mpg" : "s.mpg"), {.SlideshowLength = 2.0f}),
                  !fails);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        ASSERT_FALSE(cursors.Cursors.isEmpty());
        EXPECT_EQ(cursors.Cursors.count(int(Qt::WaitCursor)), cursors.Cursors.size())
            << job->Log().ProcessLog().join('\n').toStdString();
    }
    pages.EmptyPage = false;
}

TEST(VideoRenderSplit, TheSecondPartsName)
{
    const std::pair<const char *, const char *> names[] = {
        {"/v/movie.mpg", "/v/movie.part02.mpg"},
        {"/v/show.tar.mp4", "/v/show.tar.part02.mp4"},
        {"/v.d/movie", "/v.d/movie.part02"},
        {"/v/.hidden", "/v/.hidden.part02"},
    };
    for (const auto &[output, part] : names)
        EXPECT_EQ(SplitPartFileName(QString::fromLatin1(output)), QString::fromLatin1(part));
}

// A view that writes a file once the conversion has started, as an output split in two would.
class TSplittingView : public TRecordingView
{
public:
    QString Part;
    void ProcessLogChanged(const QStringList &lines) override
    {
        if (!Part.isEmpty() && !lines.isEmpty() &&
            lines.last().startsWith(QStringLiteral("Generating output")))
            writeAll(std::exchange(Part, QString()), "second part");
    }
};

// A second part written by the conversion is reported; one left from before is neither reported nor
// touched.
TEST_F(VideoRenderTest, ASplitOutputIsReported)
{
    const QString a = Photo("a.jpg", 1);
    TVtlProject project = ShortShowProject();
    project.SlideshowFadeInOut = 0;
    const QString warning =
        QStringLiteral("Your video file may have truncated.  Check it plays to completion!");
    const QString output = path("split.mpg");
    const QString part = path("split.part02.mpg");
    struct TCase
    {
        const char *Name;
        bool Before;  // the part is there before the conversion
        bool Written; // the conversion writes it
        bool Warned;
    };
    const TCase cases[] = {{"no part", false, false, false},
                           {"written by the conversion", false, true, true},
                           {"an old part", true, false, false}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        QFile::remove(part);
        if (c.Before)
            writeAll(part, "old");
        TSplittingView splitting;
        splitting.Part = c.Written ? part : QString();
        auto job = std::make_unique<TBurnDiskJob>(&host, &splitting);
        job->StartSlideshowLog();
        ASSERT_TRUE(job->PrepareDialog(JobSetupOf(TBurnJobMode::Project, QStringLiteral("Burning project: x"),
                                                  TTVFormat::PAL, 0, {}, 1, {}, {}, &records, {a}, project,
                                                  QStringLiteral("Trip"))));
        job->Request().SetTVFormat(TTVFormat::PAL);
        job->Request().SetFrameRate();
        TVideoRenderer renderer(*job, &pages);
        Boxes.clear();
        EXPECT_TRUE(renderer.ConvertToVideoFile(output, {.SlideshowLength = 1.0f}));
        EXPECT_EQ(Boxes.contains(warning), c.Warned) << Boxes.join(" | ").toStdString();
        EXPECT_EQ(job->Log().SummaryLines().join('\n').contains(QStringLiteral("SPLIT WARNING: ") + part),
                  c.Warned)
            << job->Log().SummaryLines().join('\n').toStdString();
        if (c.Before) {
            EXPECT_EQ(readAll(part), "old");
        }
    }
}

// A "Test..." run stops once it has passed the stored length: the conversion ends with the picture it
// holds then.
TEST_F(VideoRenderTest, ATestRunStopsAtItsLength)
{
    QStringList frames;
    for (int i = 0; i < 4; ++i)
        frames << Photo(QStringLiteral("%1.jpg").arg(i), i + 1);
    TVtlProject project = ShortShowProject();
    project.SlideshowFadeInOut = 0;
    project.DefaultDelay = 10;
    AppSettings().TestVideoSettings.TruncatePreview = true;
    AppSettings().TestVideoSettings.PreviewLength = 20;
    auto job = Job(frames, project, 0, TTVFormat::PAL);
    // 4 x 10 + 3 transitions.
    ASSERT_FLOAT_EQ(job->Estimates().GetTotalDisplayTime(), 43.0f);
    job->State().PreviewRun = true;
    ASSERT_EQ(job->GetPreviewLengthLimit(), 20);
    TVideoRenderer renderer(*job, &pages);
    const QString output = path("test.mpg");
    ASSERT_TRUE(
        renderer.ConvertToVideoFile(output, {.MusicFiles = &job->Request().MusicFiles(),
                                             .SlideshowLength = job->Estimates().GetTotalDisplayTime()}));
    EXPECT_TRUE(renderer.PreviewTruncated());
    EXPECT_EQ(renderer.Settings().PreviewLengthLimit, 20);
    // 10 + 1 + 10 + 1 pass the 20 seconds; the still then shown ends the video.
    const TProbe probe = probeMedia(output);
    ASSERT_TRUE(probe.Ok);
    EXPECT_GE(double(probe.FrameCount) / 25.0, 20.0);
    EXPECT_LE(double(probe.FrameCount) / 25.0, 33.0);
}

} // namespace
} // namespace vtl::test

namespace vtl::test {
namespace {

// A host that resolves transition ids as the program does (the fixture's host gives every frame one).
class TResolvingHost : public TFakeHost
{
public:
    int TransitionIdToType(int id, const QString &allowed) override
    {
        return TBurnWizardHost::TransitionIdToType(id, allowed);
    }
};

TEST_F(VideoRenderTest, EachFrameComesInWithItsOwnTransition)
{
    // b has none, c a 3-second wipe, the last frame d a 2-second one of its own; a's is never used.
    const QString a = Photo("a.jpg", 1);
    const QString b = Photo("b.jpg", 2);
    const QString c = Photo("c.jpg", 3);
    const QString d = Photo("d.jpg", 4);
    records.SetTransitionEffect(a, 20);
    records.SetTransitionTime(a, 4);
    records.SetTransitionEffect(b, TransitionIdNone);
    records.SetTransitionEffect(c, 4);
    records.SetTransitionTime(c, 3);
    records.SetTransitionTime(d, 2);
    TVtlProject project = ShortShowProject();
    project.SlideshowFadeInOut = 0;
    TResolvingHost resolving;
    auto job = Job({a, b, c, d}, project, 4, TTVFormat::PAL, {}, {}, &resolving);
    EXPECT_EQ(job->Request().GetTransitionType(0), 0) << "the first frame comes in with the fade-in";
    EXPECT_EQ(job->Request().GetTransitionType(1), 0);
    EXPECT_EQ(job->Request().GetTransitionType(2), 5);
    EXPECT_EQ(job->Request().GetTransitionSeconds(3), 2);
    // Four one-second stills, 3 seconds into c and 2 into d.
    EXPECT_FLOAT_EQ(job->Estimates().GetTotalDisplayTime(), 9.0f);
    TVideoRenderer renderer(*job, &pages);
    EXPECT_EQ(Runs(Walk(renderer)), "S2 T75 S1 T50 S1");
}

// The look the engine drew the last frame of a transition with, on the thread that drew it (transition id
// 200 is the heart wipe, type 201).
std::mutex SeenLookLock;
TTransitionLook SeenLook;

void NoteLook(const TIETransitionFrame &)
{
    const std::lock_guard<std::mutex> lock(SeenLookLock);
    SeenLook.Alternative = AlternativeTransitions;
    SeenLook.Word = WordTransitionParams;
}

// The engine draws a frame's transition with the frame's look and the project's word, font and style.
TEST_F(VideoRenderTest, TransitionsTakeTheFramesLookAndTheProjectsWord)
{
    const QString a = Photo("a.jpg", 1);
    const QString b = Photo("b.jpg", 2);
    records.SetTransitionEffect(b, 200);
    records.SetTransitionShowAlt(b, true);
    records.SetWordTransitionText(b, QStringLiteral("Bye"));
    TVtlProject project = ShortShowProject();
    project.SlideshowFadeInOut = 0;
    project.WordTransitionFont = QStringLiteral("DejaVu Serif");
    project.WordTransitionStyle = TFontStyles(fsItalic);
    SeenLook = TTransitionLook();
    RegisterTransitionRoutine(iettHeartWipeOut, NoteLook);
    TResolvingHost resolving;
    auto job = Job({a, b}, project, 4, TTVFormat::PAL, {}, {}, &resolving);
    TVideoRenderer renderer(*job, &pages);
    EXPECT_EQ(Runs(Walk(renderer)), "S1 T25 S1");
    RegisterTransitionRoutine(iettHeartWipeOut, nullptr);
    const std::lock_guard<std::mutex> lock(SeenLookLock);
    EXPECT_TRUE(SeenLook.Alternative);
    EXPECT_EQ(SeenLook.Word.Word, QStringLiteral("Bye"));
    EXPECT_EQ(SeenLook.Word.FontName, QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(SeenLook.Word.Style, TFontStyles(fsItalic));
}

// The renderer made for a job takes the job's host, one per job: its logo is read once, whatever the
// number of frames.
class TCountingRenderHostJobHost : public TFakeHost
{
public:
    std::unique_ptr<TVideoRenderHost> CreateRenderHost() override
    {
        auto made = std::make_unique<TVideoRenderHost>();
        Made << made.get();
        return made;
    }
    QList<TVideoRenderHost *> Made;
};

TEST_F(VideoRenderTest, TheJobsRendererPaintsWithTheJobsHostAndReadsTheLogoOnce)
{
    const QString a = Photo("a.jpg", 1);
    const QString pan = Photo("pan.jpg", 2);
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(QColor(250, 250, 0));
    ASSERT_TRUE(logo.save(path("logo.png")));
    TVtlProject project = ShortShowProject();
    project.Logo.LogoEnabled = true;
    project.Logo.LogoFilename = path("logo.png");
    project.Logo.LogoPosition = 0;
    project.Logo.LogoSize = 100;
    TCountingRenderHostJobHost counting;
    auto job = Job({a, pan}, project, 17, TTVFormat::PAL, {}, {}, &counting);
    job->Request().SetSelectedSlideshowFormat(TSlideshowFormat::MPEG4);
    job->Request().Pages().CustomVideoSize = QSize(320, 240);
    job->Estimates().CalculateTotals(-1);
    TVideoRenderer renderer(*job);
    ASSERT_EQ(counting.Made.size(), 1);
    ASSERT_TRUE(renderer.ConvertToVideoFile(path("logo.mp4"),
                                            {.SlideshowLength = job->Estimates().GetTotalDisplayTime()}))
        << Boxes.join(" | ").toStdString();
    EXPECT_EQ(counting.Made.first()->LogoLoads(), 1);
    EXPECT_GT(renderer.EncodedFrameCount(), 50);
}

// A page host that notes the threads the logo is drawn on.
class TLogoThreadHost : public TPlainPageHost
{
public:
    void DrawLogo(QImage &bitmap, int marginPercent, const TLogoDisplay &logo) override
    {
        {
            const std::lock_guard lock(Mutex);
            Threads.insert(std::this_thread::get_id());
        }
        TPlainPageHost::DrawLogo(bitmap, marginPercent, logo);
    }
    std::set<std::thread::id> DrawThreads()
    {
        const std::lock_guard lock(Mutex);
        return Threads;
    }

private:
    std::mutex Mutex;
    std::set<std::thread::id> Threads;
};

QByteArray FileBytes(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Transitions, pan and zoom, a title page, the logo and captions drawn ahead on the draw lane (and
// encoded on the encoder's thread) give the file that the calling thread alone writes, byte for byte;
// a video CD's frames are also scaled to its encoded size there.
TEST_F(VideoRenderTest, FramesDrawnAheadOnTheLaneMakeTheFileOfTheCallingThread)
{
    QStringList frames;
    for (int i = 0; i < 4; ++i)
        frames << Photo(QStringLiteral("%1%2.jpg").arg(i % 2 ? "pan" : "still").arg(i), i + 1);
    frames.insert(2, MakeFile("page.kvg"));
    QImage logo(60, 30, QImage::Format_ARGB32);
    logo.fill(QColor(250, 250, 0, 140));
    ASSERT_TRUE(logo.save(path("logo.png")));
    TVtlProject project = ShortShowProject();
    project.Logo.LogoEnabled = true;
    project.Logo.LogoFilename = path("logo.png");
    project.Logo.LogoPosition = 2;
    project.Logo.LogoSize = 100;
    project.FrameCaptions.CaptionType = 1;
    // A wipe: every step differs from the one before.
    host.Transition = 5;
    struct TCase
    {
        const char *Name;
        int Format;
    };
    for (const TCase &c : {TCase{"DVD", 4}, TCase{"video CD, composed larger and scaled", 0}}) {
        SCOPED_TRACE(c.Name);
        QByteArray files[2];
        QString items[2];
        for (const TComposeThreading threading :
             {TComposeThreading::CallingThread, TComposeThreading::Ahead}) {
            const bool ahead = threading == TComposeThreading::Ahead;
            SCOPED_TRACE(ahead ? "ahead" : "calling thread");
            TLogoThreadHost notes;
            auto job = Job(frames, project, c.Format);
            TVideoRenderer renderer(*job, &notes);
            renderer.SetComposeThreading(threading);
            renderer.SetEncoding(ahead ? TMclEncoding::OwnThread : TMclEncoding::CallingThread);
            const QString output = path(QStringLiteral("lane-%1-%2.mpg").arg(c.Format).arg(int(ahead)));
            ASSERT_TRUE(renderer.ConvertToVideoFile(
                output, {.SlideshowLength = job->Estimates().GetTotalDisplayTime()}))
                << Boxes.join(" | ").toStdString();
            EXPECT_EQ(probeMedia(output).FrameCount, job->Estimates().GetOutputFrameCount());
            // The logo went on every picture: on the lane's thread, or all on this one.
            const std::set<std::thread::id> threads = notes.DrawThreads();
            ASSERT_FALSE(threads.empty());
            EXPECT_EQ(threads.count(std::this_thread::get_id()), ahead ? 0u : 1u);
            EXPECT_EQ(threads.size(), 1u);
            files[int(ahead)] = FileBytes(output);
            items[int(ahead)] = Runs(renderer.SourceItems());
        }
        EXPECT_EQ(items[0], items[1]);
        EXPECT_EQ(items[1], "T25 S1 T25 M25 T25 S1 T25 S1 T25 M25 T25");
        EXPECT_FALSE(files[0].isEmpty());
        EXPECT_TRUE(files[0] == files[1]) << "the files differ";
    }
}

// A view whose progress display stops the render once it has shown a number of frames.
class TStoppingView : public TRecordingView
{
public:
    std::function<void()> Stop;
    int StopAt = 0;
    int Shown = 0;
    void ShowProgress(const QString &caption, int current, int position, int maximum) override
    {
        if (caption.startsWith(QStringLiteral("Creating Slideshow")) && ++Shown == StopAt && Stop)
            Stop();
        TRecordingView::ShowProgress(caption, current, position, maximum);
    }
};

// A cancel while frames are being drawn ahead and encoded ends the run at once: no file, no question,
// the lane and workers joined; the renderer then makes the whole show.
TEST_F(VideoRenderTest, ACancelWhileFramesAreDrawnAheadStopsTheRunCleanly)
{
    QStringList frames;
    for (int i = 0; i < 4; ++i)
        frames << Photo(QStringLiteral("pan%1.jpg").arg(i), i + 1);
    TVtlProject project = ShortShowProject();
    project.DefaultDelay = 2;
    TStoppingView stopping;
    auto job = Job(frames, project, 4, TTVFormat::PAL, {}, {}, nullptr, &stopping);
    TVideoRenderer renderer(*job, &pages);
    const QString output = path("stopped.mpg");
    // In the second photo's pan and zoom.
    stopping.StopAt = 120;
    stopping.Stop = [&] { renderer.StopConversion(); };
    EXPECT_FALSE(
        renderer.ConvertToVideoFile(output, {.SlideshowLength = job->Estimates().GetTotalDisplayTime()}));
    EXPECT_TRUE(job->State().Cancelled);
    EXPECT_FALSE(QFileInfo::exists(output));
    EXPECT_TRUE(Boxes.isEmpty()) << Boxes.join(" | ").toStdString();
    const qsizetype handed = renderer.SourceItems().size();
    EXPECT_GT(handed, 60);
    EXPECT_LT(handed, 130);
    stopping.Stop = nullptr;
    ASSERT_TRUE(
        renderer.ConvertToVideoFile(output, {.SlideshowLength = job->Estimates().GetTotalDisplayTime()}))
        << Boxes.join(" | ").toStdString();
    EXPECT_EQ(probeMedia(output).FrameCount, job->Estimates().GetOutputFrameCount());
    EXPECT_EQ(Runs(renderer.SourceItems()), "T25 M50 T25 M50 T25 M50 T25 M50 T25");
}

// A page host whose logo cannot be drawn on some of the pictures (counted in the order they are drawn).
class TFailingLogoHost : public TPlainPageHost
{
public:
    int FailFrom = 0;
    int FailTo = -1;
    void DrawLogo(QImage &bitmap, int marginPercent, const TLogoDisplay &logo) override
    {
        const int call = ++Calls;
        if (call >= FailFrom && call <= FailTo)
            throw EError(QStringLiteral("logo lost"));
        TPlainPageHost::DrawLogo(bitmap, marginPercent, logo);
    }

private:
    std::atomic<int> Calls{0};
};

// A picture the lane cannot draw is asked about once, when its turn to be handed over comes, on the
// calling thread: going on holds the picture shown before it for its time, stopping cancels the run.
TEST_F(VideoRenderTest, APictureTheLaneCannotDrawIsAskedAboutOnceInItsTurn)
{
    const QStringList frames{Photo("a.jpg", 1), Photo("b.jpg", 2), Photo("c.jpg", 3)};
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(QColor(250, 250, 0));
    ASSERT_TRUE(logo.save(path("logo.png")));
    TVtlProject project = ShortShowProject();
    project.SlideshowFadeInOut = 0;
    project.Logo.LogoEnabled = true;
    project.Logo.LogoFilename = path("logo.png");
    project.Logo.LogoSize = 100;
    // The logo goes on: a's still (1), the transition into b (2 to 26), b's still (27), ...
    struct TCase
    {
        const char *Name;
        int FailFrom;
        int FailTo;
        int Answer;
        const char *Question;
    };
    const TCase cases[] = {
        {"b's still, going on", 27, 27, mrYes, "An error was encountered processing a source file: "},
        {"b's still, stopping", 27, 27, mrNo, "An error was encountered processing a source file: "},
        {"the transition into b, going on", 2, 26, mrYes,
         "An error was encountered creating the transition frames for an image."},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        QByteArray files[2];
        for (const TComposeThreading threading :
             {TComposeThreading::CallingThread, TComposeThreading::Ahead}) {
            const bool ahead = threading == TComposeThreading::Ahead;
            SCOPED_TRACE(ahead ? "ahead" : "calling thread");
            Boxes.clear();
            Answers = {c.Answer};
            TFailingLogoHost failing;
            failing.FailFrom = c.FailFrom;
            failing.FailTo = c.FailTo;
            auto job = Job(frames, project, 4);
            TVideoRenderer renderer(*job, &failing);
            renderer.SetComposeThreading(threading);
            // A file of its own per case: a stopped run leaves a file that had its name as it was.
            const QString output =
                path(QStringLiteral("logo-lost-%1-%2.mpg").arg(&c - cases).arg(int(ahead)));
            const bool made = renderer.ConvertToVideoFile(
                output, {.SlideshowLength = job->Estimates().GetTotalDisplayTime()});
            ASSERT_EQ(Boxes.size(), 1) << Boxes.join(" | ").toStdString();
            EXPECT_TRUE(Boxes.first().startsWith(QString::fromLatin1(c.Question)))
                << Boxes.first().toStdString();
            EXPECT_EQ(made, c.Answer == mrYes);
            EXPECT_EQ(job->State().Cancelled, c.Answer == mrNo);
            if (!made) {
                EXPECT_FALSE(QFileInfo::exists(output));
                continue;
            }
            // The show keeps its length: the held picture stands in.
            EXPECT_EQ(probeMedia(output).FrameCount, job->Estimates().GetOutputFrameCount());
            EXPECT_EQ(renderer.LeftOutFrames().size(), c.FailFrom == c.FailTo ? 1 : 0);
            files[int(ahead)] = FileBytes(output);
        }
        EXPECT_TRUE(files[0] == files[1]) << "the files differ";
    }
}

// The zoom-in level is the user's, as in the preview: "zoom in to the centre" at a level of 40 ends on
// the middle 60 % of the picture, the preview's end rectangle, where the default 20 would end on 80 %.
TEST_F(VideoRenderTest, TheMotionZoomsInAsFarAsTheUsersLevelSays)
{
    // White with a black square in the middle: its width tells how far the picture is zoomed.
    QImage picture(800, 600, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter(&picture).fillRect(QRect(340, 240, 120, 120), Qt::black);
    const QString photo = path("square.jpg");
    ASSERT_TRUE(picture.save(photo, "JPEG", 95));
    const int zoomInCentre = 20; // from the full picture to the zoomed middle
    records.SetMotionEffectID(photo, zoomInCentre);
    TVtlProject project = ShortShowProject();
    project.SlideshowFadeInOut = 0;
    project.AutoCropPercent = 0;
    for (const int level : {40, 60}) {
        SCOPED_TRACE(level);
        auto job = Job({photo}, project);
        TVideoRenderer renderer(*job, &pages);
        TRenderSettings settings;
        settings.MotionEffectZoomInLevel = level;
        renderer.SetSettings(settings);
        const QList<QImage> steps = MotionPictures(renderer);
        ASSERT_GE(steps.size(), 2);
        // The preview's rectangles for the same picture and output size.
        const QSize size = steps.last().size();
        TImageViewState view;
        view.Picture = picture;
        TMotionEffectGeometry geometry;
        geometry.Kind = zoomInCentre + 1;
        geometry.ZoomInLevel = level;
        TRect start, end;
        GetMotionEffectRects(&view, size.width(), size.height(), nullptr, geometry, start, end);
        // The last step stops at 1000 of the engine's 1024.
        const double shownWidth = start.Width() + (end.Width() - start.Width()) * 1000.0 / 1024;
        const double expected = 120.0 / shownWidth;
        const QRect square = PixelBounds(steps.last(), [](QRgb p) { return qGray(p) < 100; });
        ASSERT_FALSE(square.isEmpty());
        EXPECT_NEAR(double(square.width()) / size.width(), expected, 0.02)
            << square.width() << " of " << size.width();
    }
}

// The motion's window is scaled with the filter of the output quality: nearest pixel for the lowest,
// bilinear for the standard one, Lanczos for the two highest.
TEST_F(VideoRenderTest, TheMotionIsScaledAsTheOutputQualitySays)
{
    // Fine stripes, which each filter scales in its own way.
    QImage picture(800, 600, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, ((x / 2 + y / 3) % 2) != 0 ? qRgb(250, 250, 250) : qRgb(10, 40, 90));
    const QString photo = path("pan_stripes.png");
    ASSERT_TRUE(picture.save(photo));
    records.SetMotionEffectID(photo, 0);
    TVtlProject project = ShortShowProject();
    project.SlideshowFadeInOut = 0;
    QList<QImage> first;
    for (const int quality : {0, 1, 2, 3}) {
        SCOPED_TRACE(quality);
        auto job = Job({photo}, project, 0, TTVFormat::PAL);
        job->Request().Pages().OutputQuality = quality;
        TVideoRenderer renderer(*job, &pages);
        const QList<QImage> steps = MotionPictures(renderer);
        ASSERT_FALSE(steps.isEmpty());
        first << steps.first();
    }
    EXPECT_NE(first.at(0), first.at(1));
    EXPECT_NE(first.at(1), first.at(2));
    EXPECT_EQ(first.at(2), first.at(3));
}

// A full-zoom effect on a picture of another shape than the video pads the picture to the video's
// shape with the project's background, as the preview does: its colour, its gradient from top to
// bottom, or the picture blurred, never black nor only the first colour.
TEST_F(VideoRenderTest, APaddedMotionPictureShowsTheProjectsBackground)
{
    const QColor green(0, 200, 0);
    const QColor blue(30, 60, 220);
    const QColor yellow(230, 220, 20);
    QImage picture(800, 200, QImage::Format_RGB32);
    picture.fill(green);
    const QString photo = path("wide.jpg");
    ASSERT_TRUE(picture.save(photo, "JPEG", 95));
    const int fullZoomToCentre = 32; // from the whole picture padded to the video's shape
    records.SetMotionEffectID(photo, fullZoomToCentre);
    struct TCase
    {
        const char *Name;
        QColor Second;
        QString Texture;
        QColor Top;    // expected at the top of the padding
        QColor Bottom; // and at its bottom
    };
    const TCase cases[] = {
        {"solid", blue, QString(), blue, blue},
        {"gradient", yellow, QString(), blue, yellow},
        {"blurred", blue, BlurredImageBackground, green, green},
    };
    const auto near = [](QRgb p, QColor c) {
        return std::abs(qRed(p) - c.red()) + std::abs(qGreen(p) - c.green()) + std::abs(qBlue(p) - c.blue()) <
               60;
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TVtlProject project = ShortShowProject();
        project.SlideshowFadeInOut = 0;
        project.AutoCropPercent = 0;
        project.Background.BGColor = QColorToColor(blue);
        project.Background.BGColor2 = QColorToColor(c.Second);
        project.Background.BGTextureFile = c.Texture;
        auto job = Job({photo}, project);
        TVideoRenderer renderer(*job, &pages);
        const QList<QImage> steps = MotionPictures(renderer);
        ASSERT_FALSE(steps.isEmpty());
        const QImage first = steps.first();
        const int x = first.width() / 2;
        EXPECT_TRUE(near(first.pixel(x, first.height() / 2), green));
        EXPECT_TRUE(near(first.pixel(x, 4), c.Top)) << QColor(first.pixel(x, 4)).name().toStdString();
        const int bottom = first.height() - 5;
        EXPECT_TRUE(near(first.pixel(x, bottom), c.Bottom))
            << QColor(first.pixel(x, bottom)).name().toStdString();
    }
}

} // namespace
} // namespace vtl::test
