#include "output/MediaFacts.h"
#include "ClipFiles.h"
#include "MediaTestSupport.h"
#include "TestSupport.h"
#include "TwoStreamClips.h"
#include "output/OutputServicesHost.h"
#include "platform/Dialogs.h"
#include "platform/Mcl.h"

#include <QFile>
#include <QTimer>
#include <deque>

using namespace vtl;
using namespace vtl::test;

namespace {

// Services that record log lines and captions; message boxes are recorded and answered from a script
// (the first offered of Yes and OK when the script is empty).
class TScriptedServices : public TOutputServicesHost
{
public:
    QStringList Logs;
    QStringList Captions;
    bool Truncate = false;

    void Log(const QString &routine, const QString &text) override { Logs << routine + ": " + text; }
    void UpdateMainCaption(const QString &text) override { Captions << text; }
    bool TruncateMusicListWhenStretching() const override { return Truncate; }
};

// A DVD MPEG file of one still shown at rate pictures a second (1/rate seconds) in the aspect ratio
// (3: 16:9, 0: the preset's own); false when it could not be made.
[[nodiscard]] bool WriteStillMpeg(const QString &file, double rate, int aspect)
{
    const MclHandle h = MclCreate();
    MclAssignVideoSource(h, OneItem([rate](TMclSource *s) {
                             MclSourceSetDIB(s, makeTestPicture(1));
                             MclSourceSetFrameRate(s, rate);
                         }));
    MclSetFormatPreset(h, 2, 0);
    if (aspect != 0)
        MclVideoSetAspectRatio(h, aspect);
    MclVideoSetFileName(h, file);
    const int result = MclConvert(h);
    MclFree(h);
    return result == 0;
}

class MediaFactsTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        SetOutputServices(&services);
    }
    void TearDown() override { SetOutputServices(nullptr); }

    int Answer(const TMessageRequest &request)
    {
        Boxes << request.Text;
        if (!Answers.empty()) {
            const int answer = Answers.front();
            Answers.pop_front();
            return answer;
        }
        return (request.Buttons & mbYes) ? mrYes : mrOk;
    }

    // Stretches frames of the given times to the music; the new times (or the error box) come back.
    bool Stretch(const QStringList &frames, const QStringList &times, float length, const QStringList &music,
                 QStringList &newTimes, bool ask = false, bool allowCancel = false,
                 QStringList *used = nullptr)
    {
        TStretchResult result;
        const bool ok = StretchSlideshowToMatchAudio({.FrameFiles = frames,
                                                      .OriginalTimes = times,
                                                      .DefaultDelay = 5,
                                                      .SlideshowLength = length,
                                                      .MusicFiles = music,
                                                      .Ask = ask,
                                                      .AllowCancel = allowCancel},
                                                     result, MessageBoxHost());
        newTimes = result.NewTimes;
        if (used && ok)
            *used = result.UsedMusicFiles;
        lastLength = result.NewLength;
        return ok;
    }

    QStringList Images(int count)
    {
        QStringList list;
        for (int i = 0; i < count; ++i)
            list << QString("photo%1.jpg").arg(i);
        return list;
    }

    TScriptedServices services;
    TScopedMessageHandler boxes{[this](const TMessageRequest &r) { return Answer(r); }};
    QStringList Boxes;
    std::deque<int> Answers;
    float lastLength = -1;
};

TEST(MediaFacts, AspectClassFromRatio)
{
    const struct
    {
        double ratio;
        int expected;
    } cases[] = {{16.0 / 9, 3}, {1.75, -1}, {1.79, 3}, {4.0 / 3, 2}, {1.5, 2},  {1.25, 2},
                 {1.235, -1},   {1.36, 2},  {1.0, -1}, {2.21, -1},   {1.53, 2}, {1.6, -1}};
    for (const auto &c : cases)
        EXPECT_EQ(GetAspectClassFromRatio(c.ratio), c.expected) << c.ratio;
}

// Facts of a DVD file are read once, cached, and give its frame class; other files give none.
TEST_F(MediaFactsTest, FileFactsAndCache)
{
    const QString dvd = path("show.mpg");
    ASSERT_TRUE(WriteStillMpeg(dvd, 1.0, 3));

    uint8_t aspect = 99;
    EXPECT_FLOAT_EQ(GetMediaVideoLengthAndAspect(dvd, aspect), 1.0f);
    EXPECT_EQ(aspect, dfcPALWide);
    EXPECT_TRUE(services.Captions.contains("Analyzing show.mpg: 100%"));
    EXPECT_EQ(services.Captions.last(), "");
    EXPECT_EQ(services.GetVideoFrameCount(dvd), 25);
    // No soundtrack: audio length 0, so no audio track.
    EXPECT_EQ(GetMediaAudioLength(dvd, true), 0.0f);
    EXPECT_FALSE(HasAudioTrack(dvd, true));
    // The cache answers without reading: a changed cache value shows.
    services.SetLengths(dvd, 99, 7.5f, 2.0f);
    EXPECT_EQ(GetMediaVideoFrameCount(dvd, true), 99);
    EXPECT_EQ(GetMediaVideoFrameCount(dvd, false), 25);

    writeToneWav(path("tone.wav"), 2.0);
    float video = 0;
    float audio = 0;
    int frames = 0;
    EXPECT_TRUE(GetMultimediaFileInfo(path("tone.wav"), video, frames, audio, true, aspect));
    EXPECT_EQ(video, -1.0f);
    EXPECT_EQ(frames, -1);
    EXPECT_NEAR(audio, 2.0f, 1e-3);
    EXPECT_EQ(aspect, dfcNone);

    writeAll(path("song.wma"), "whatever");
    EXPECT_FALSE(GetMultimediaFileInfo(path("song.wma"), video, frames, audio, true, aspect));
    EXPECT_EQ(audio, -1.0f);
    writeAll(path("broken.mp3"), QByteArray(64, 'z'));
    EXPECT_EQ(GetMediaAudioLength(path("broken.mp3"), true), -1.0f);
    EXPECT_TRUE(HasAudioTrack(path("broken.mp3"), true)); // not read counts as having audio
    EXPECT_EQ(GetMediaAudioLength("Silence~12", false), 12.0f);
    EXPECT_EQ(GetMediaAudioLength("silence~12", false), 12.0f); // any case, as the music list reads it
}

// The facts' home: a file is read on a worker, once however many ask while the read is under way, and
// every listener hears when its facts arrive (not only the first asker); they are there at once from
// then on, from the length cache; a file that cannot be read is not read again at each asking.
TEST_F(MediaFactsTest, EveryAskerHearsAClipsFactsWhenTheyArrive)
{
    const QString clip = path("clip.mpg");
    ASSERT_TRUE(WriteStillMpeg(clip, 0.5, 0));
    writeAll(path("notes.mp4"), QByteArray(64, 'z'));

    const struct
    {
        QString File;
        float Length;
    } cases[] = {{clip, 2.0f}, {path("notes.mp4"), -1.0f}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.File.toStdString());
        QStringList heard;
        QObject grid;
        QObject startTimes;
        QObject::connect(&MediaFacts(), &TMediaFactsHome::FactsKnown, &grid,
                         [&](const QString &file) { heard << "grid " + file; });
        QObject::connect(&MediaFacts(), &TMediaFactsHome::FactsKnown, &startTimes,
                         [&](const QString &file) { heard << "start times " + file; });
        EXPECT_EQ(MediaFacts().VideoLength(c.File), std::nullopt);
        EXPECT_TRUE(MediaFacts().Reading(c.File));
        EXPECT_EQ(MediaFacts().VideoLength(c.File), std::nullopt)
            << "asked again while the read is under way";
        EXPECT_TRUE(heard.isEmpty()) << "told before the event loop ran";
        ASSERT_TRUE(WaitFor([&] { return heard.size() >= 2; }));
        RunFor(200);
        EXPECT_EQ(heard, QStringList({"grid " + c.File, "start times " + c.File})) << "one read, told once";
        EXPECT_EQ(MediaFacts().VideoLength(c.File), std::optional<float>(c.Length));
        EXPECT_FALSE(MediaFacts().Reading(c.File)) << "known: not read again";
        EXPECT_FLOAT_EQ(services.GetVideoLength(c.File), c.Length);
    }

    // Known to the length cache (a project's own lengths): at once, with no read.
    const QString other = path("other.mpg");
    ASSERT_TRUE(QFile::copy(clip, other));
    services.SetLengths(other, 99, 7.5f, 0.0f);
    EXPECT_EQ(MediaFacts().VideoLength(other), std::optional<float>(7.5f));
    EXPECT_FALSE(MediaFacts().Reading(other));

    // Dropped from the cache (a creation job measures its media again): read again.
    services.ClearLengths();
    EXPECT_EQ(MediaFacts().VideoLength(clip), std::nullopt);
    EXPECT_TRUE(MediaFacts().Reading(clip));
    ASSERT_TRUE(WaitFor([&] { return !MediaFacts().Reading(clip); }));
    EXPECT_EQ(MediaFacts().VideoLength(clip), std::optional<float>(2.0f));
}

// An action that cannot go on without a clip's facts gets them from the worker's read, its window's
// events going on meanwhile; the facts of a clip with two video streams are those of its default stream,
// the one the renders take, in the lengths the renderer plans with too.
TEST_F(MediaFactsTest, AnActionWaitsForTheFactsOfTheStreamTheRendersTake)
{
    const QString clip = path("two.mp4");
    QString made;
    ASSERT_EQ(runTool("ffmpeg", TwoStreamClipArguments(clip, {.FirstSeconds = 2, .SecondSeconds = 3}), made,
                      120000),
              0)
        << made.toStdString();
    int ticks = 0;
    QTimer window;
    QObject::connect(&window, &QTimer::timeout, [&] { ++ticks; });
    window.start(0);
    const std::optional<TMediaFileFacts> waited = MediaFacts().FactsWaiting(clip);
    ASSERT_TRUE(waited.has_value());
    const TMediaFileFacts &facts = *waited;
    EXPECT_GT(ticks, 0) << "the window's events went on";
    EXPECT_NEAR(facts.VideoLength, 3.0f, 1e-3f);
    EXPECT_EQ(facts.FrameCount, 30);
    EXPECT_TRUE(facts.StreamRead);
    EXPECT_EQ(facts.VideoStream, 1);
    EXPECT_EQ(facts.VideoTrack, 1);
    EXPECT_EQ(MediaFacts().FactsWaiting(clip).value_or(TMediaFileFacts{}).VideoStream, 1) << "known at once";

    EXPECT_NEAR(GetMediaVideoLength(clip, false), 3.0f, 1e-3f);
    EXPECT_EQ(GetMediaVideoFrameCount(clip, false), 30);
}

// An unreadable track adds nothing to the music's length (not minus one second); missing files are skipped.
TEST_F(MediaFactsTest, AudioLengthOfFilesSkipsUnreadable)
{
    writeAll(path("broken.mp3"), QByteArray(64, 'z'));
    EXPECT_FLOAT_EQ(GetAudioLengthOfFiles(
                        {path("broken.mp3"), "Silence~5", path("missing.mp3"), "Silence~0", "silence~2"}),
                    7.0f);
}

TEST_F(MediaFactsTest, StretchLengthensImagesInPasses)
{
    QStringList times;
    ASSERT_TRUE(Stretch(Images(6), QStringList(6, "10"), 60, {"Silence~75"}, times));
    EXPECT_EQ(times, QStringList({"13", "13", "13", "12", "12", "12"}));
    EXPECT_EQ(lastLength, 75.0f);
    EXPECT_TRUE(services.Logs.contains("StretchSlideshowToMatchAudio: Number of seconds to add: 15"));
    EXPECT_TRUE(
        services.Logs.contains("StretchSlideshowToMatchAudio: Number of seconds to add per image: 2"));
    EXPECT_TRUE(Boxes.isEmpty());

    // Videos keep their length; a display time that is no number counts as the default delay.
    QStringList mixed;
    ASSERT_TRUE(Stretch({"a.jpg", "clip.mp4", "b.jpg"}, {"10", "10", "x"}, 25, {"Silence~40"}, mixed));
    EXPECT_EQ(mixed, QStringList({"18", "10", "12"}));
}

TEST_F(MediaFactsTest, StretchShortensDownToOneSecond)
{
    QStringList times;
    ASSERT_TRUE(Stretch(Images(3), {"10", "10", "10"}, 30, {"Silence~12"}, times));
    EXPECT_EQ(times, QStringList({"4", "4", "4"}));

    // Every image at 1 second before the difference is gone: the error box.
    QStringList tooMany;
    EXPECT_FALSE(Stretch(Images(3), {"2", "2", "2"}, 60, {"Silence~10"}, tooMany));
    ASSERT_EQ(Boxes.size(), 1);
    EXPECT_EQ(Boxes[0], "Your slideshow could not be auto-stretched:\r\n\r\nThe music is too short and there "
                        "are too many images in the slideshow");

    Boxes.clear();
    QStringList none;
    EXPECT_FALSE(Stretch({"clip.mp4"}, {"10"}, 5, {"Silence~20"}, none));
    EXPECT_TRUE(Boxes.value(0).endsWith("There are no images within your slideshow"));
}

TEST_F(MediaFactsTest, StretchNeedsTenSecondsOfMusic)
{
    writeToneWav(path("short.wav"), 9.5, 8000);
    QStringList times;
    EXPECT_FALSE(Stretch(Images(2), {"5", "5"}, 10, {path("short.wav")}, times));
    EXPECT_TRUE(Boxes.isEmpty());
    EXPECT_TRUE(Stretch(Images(2), {"5", "5"}, 10, {path("short.wav")}, times, true, true));
    EXPECT_EQ(Boxes, QStringList({"Your music is not long enough for auto-stretching of your slideshow."}));
    EXPECT_EQ(times, QStringList({"5", "5"}));
}

TEST_F(MediaFactsTest, StretchQuestionsAndTruncatedMusicList)
{
    QStringList times;
    Answers = {mrNo};
    EXPECT_TRUE(Stretch(Images(2), {"10", "10"}, 20, {"Silence~60"}, times, true, true));
    // A minute of music is "60 seconds", as every window says it.
    EXPECT_EQ(Boxes.value(0), "Stretching the slideshow to the background music will lengthen it 3x to 60 "
                              "seconds.  Are you sure you want to do this?");
    EXPECT_EQ(times, QStringList({"10", "10"}));
    Answers = {mrCancel};
    EXPECT_FALSE(Stretch(Images(2), {"10", "10"}, 20, {"Silence~60"}, times, true, true));
    Answers = {mrYes};
    Boxes.clear();
    EXPECT_TRUE(Stretch(Images(6), QStringList(6, "10"), 60, {"Silence~24"}, times, true, false));
    EXPECT_EQ(Boxes.value(0), "Shortening the slideshow to the background music will reduce it 2.5x to 24 "
                              "seconds.  Are you sure you want to do this?");
    EXPECT_EQ(times, QStringList(6, "4"));
    services.Truncate = true;
    QStringList used;
    ASSERT_TRUE(Stretch(Images(6), QStringList(6, "10"), 60, {"Silence~40", "Silence~30", "Silence~20"},
                        times, false, false, &used));
    EXPECT_EQ(used, QStringList({"Silence~40", "Silence~30"}));
    EXPECT_EQ(lastLength, 70.0f);
}

} // namespace
