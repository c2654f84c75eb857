// The playback panel widget: real playback through Qt Multimedia with no audio device, and with a
// scripted player its painting, its text over the panel and its double click.
#include "output/widgets/MMDisplay2.h"
#include "../output/FakeMediaDevice.h"
#include "ClipFiles.h"
#include "MediaTestSupport.h"
#include "SizedClips.h"
#include "SoundServer.h"
#include "TestSupport.h"
#include "output/widgets/QtMediaDevice.h"

#include <QAudioDevice>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMediaDevices>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace vtl;
using namespace vtl::test;

namespace {

class MMDisplay2PlaybackTest : public TempDirTest
{
protected:
    // A 320x240 H.264 clip with AAC sound.
    QString Mp4(const QString &name, double seconds)
    {
        const QString file = path(name);
        writeTestClip(file, seconds, "libx264");
        return file;
    }
};

// On a private sound server of its own: the process must not have asked Qt for the outputs before the
// server is set (CTest runs each suite in a process of its own).
class MMDisplay2SoundOutputTest : public TempDirTest
{};

} // namespace

namespace {

// What a looping panel reports: its track ends, load errors and the times its position went back.
struct TLoopWatch
{
    explicit TLoopWatch(TMMDisplay2 &panel)
    {
        panel.OnTrackEnded = [this] { ++Ended; };
        panel.OnLoadError = [this](const QString &text) { Errors << text; };
        panel.OnPositionChanged = [this, &panel](const QString &) {
            if (panel.LastPosition < Previous)
                ++Restarts;
            Previous = panel.LastPosition;
        };
    }
    int Ended = 0;
    int Restarts = 0;
    QStringList Errors;
    std::int64_t Previous = 0;
};

// A paused panel plays on at its second Pause; Stop then ends its track once and closes it.
void ExpectPlaysOnAndStops(TMMDisplay2 &panel, const TLoopWatch &watch)
{
    panel.Pause();
    EXPECT_TRUE(WaitFor([&] { return panel.GetStatus() == 2; })) << "status " << panel.GetStatus();
    panel.Stop();
    EXPECT_TRUE(WaitFor([&] { return watch.Ended > 0; })) << "the track does not end";
    EXPECT_EQ(watch.Ended, 1);
    EXPECT_EQ(panel.GetStatus(), 0);
}

// Plays a file in a real panel and checks that the track ends by itself, after about its length, and
// that a video's frames are painted.
void PlaysToItsEnd(const QString &file, int lengthMs, QSize video)
{
    TMMDisplay2 panel;
    panel.resize(640, 480);
    panel.SetCenter(true);
    panel.show();
    int ended = 0;
    QStringList errors;
    std::vector<int> statuses;
    QSize videoSeen;
    bool framePainted = false;
    panel.OnTrackEnded = [&] { ++ended; };
    panel.OnLoadError = [&](const QString &text) { errors << text; };
    panel.OnStatusChanged = [&] { statuses.push_back(panel.GetStatus()); };
    QElapsedTimer timer;
    timer.start();
    panel.PlayFile(file);
    auto *device = dynamic_cast<TQtMediaDevice *>(panel.Device());
    ASSERT_NE(device, nullptr);
    // The file is opened once the media backend is ready, off the window's thread: its output is known
    // once it plays.
    std::optional<bool> audioOutput;
    std::int64_t length = 0;
    EXPECT_TRUE(WaitFor([&] {
        if (!audioOutput && device->Position() > 0)
            audioOutput = device->HasAudioOutput();
        length = std::max(length, panel.GetLength());
        if (panel.VideoWidth > 0)
            videoSeen = QSize(panel.VideoWidth, panel.VideoHeight);
        if (!framePainted && !panel.VideoRect().isEmpty() && !device->CurrentFrame().isNull()) {
            const QImage shot = panel.grab().toImage();
            const QPoint middle = panel.VideoRect().center();
            framePainted = shot.pixelColor(middle) != QColor(Qt::black);
        }
        return ended > 0 || !errors.isEmpty();
    })) << "the track neither ends nor fails";
    ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    EXPECT_EQ(audioOutput, WantAudioOutput(!QMediaDevices::audioOutputs().isEmpty(),
                                           qEnvironmentVariable("QT_MEDIA_BACKEND"), video.isValid()));
    EXPECT_EQ(ended, 1);
    EXPECT_GE(timer.elapsed(), lengthMs * 8 / 10) << "played, not skipped";
    EXPECT_NEAR(static_cast<double>(length), lengthMs, 100);
    ASSERT_FALSE(statuses.empty());
    EXPECT_EQ(statuses.front(), 4);
    EXPECT_NE(std::find(statuses.begin(), statuses.end(), 2), statuses.end());
    EXPECT_EQ(panel.GetStatus(), 0);
    EXPECT_EQ(videoSeen, video);
    EXPECT_EQ(framePainted, video.isValid());
}

} // namespace

// A generated WAV and MP4 play to their end through Qt Multimedia on a machine without audio
// device: the track ends by itself, after about its length, and the video's frames are painted.
TEST_F(MMDisplay2PlaybackTest, WavAndMp4PlayToTheirEnd)
{
    const QString wav = path("tone.wav");
    writeToneWav(wav, 2.0);
    const QString mp4 = Mp4("clip.mp4", 3.0);
    {
        SCOPED_TRACE("mp4");
        PlaysToItsEnd(mp4, 3000, {320, 240});
    }
    {
        SCOPED_TRACE("wav");
        PlaysToItsEnd(wav, 2000, {});
    }
}

// On a process of its own: the peak memory is the one clip's.
class MMDisplay2BoundTest : public TempDirTest
{};

// A clip whose every frame is at the players' bound (cinema 4K, the largest picture they show) plays to
// its end through the real player, within the memory the README states for it.
TEST_F(MMDisplay2BoundTest, AClipAtThePlayersBoundPlaysWithinItsMemoryBudget)
{
    const QString clip = path("at-bound.mp4");
    ASSERT_TRUE(MakeSizedClip(clip, {{{4096, 2160}, 50}}));
    PlaysToItsEnd(clip, 2000, {4096, 2160});
    rusage use{};
    ASSERT_EQ(getrusage(RUSAGE_SELF, &use), 0);
    const long peakMiB = use.ru_maxrss / 1024;
    RecordProperty("PeakMiB", int(peakMiB));
    EXPECT_LT(peakMiB, 1536) << "peak " << peakMiB << " MiB";
}

// A machine without audio hardware whose desktop runs a sound server: the server lists no output.
// A video plays its picture without sound there, to its end.
TEST_F(MMDisplay2PlaybackTest, AVideoPlaysWithoutSoundWhereTheSoundServerHasNoOutput)
{
    PrivateSoundServer server(TSoundOutputs::None);
    if (!server.Running())
        GTEST_SKIP() << "no private sound server: " << server.Output().toStdString();
    const TScopedSoundServer scope(server.Address());
    PlaysToItsEnd(Mp4("clip.mp4", 2.0), 2000, {320, 240});
}

// With Loop a real track plays again from its start when it ends; pause holds it; Stop ends it
// without looping.
TEST_F(MMDisplay2PlaybackTest, LoopPauseAndStopWithTheRealPlayer)
{
    const QString wav = path("short.wav");
    writeToneWav(wav, 1.0);
    TMMDisplay2 panel;
    panel.resize(320, 240);
    panel.Loop = true;
    TLoopWatch watch(panel);
    int &ended = watch.Ended;
    int &restarts = watch.Restarts;
    QStringList &errors = watch.Errors;
    panel.PlayFile(wav);
    ASSERT_TRUE(WaitFor([&] { return restarts >= 1 || ended > 0 || !errors.isEmpty(); }));
    ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    EXPECT_EQ(ended, 0);
    EXPECT_GE(restarts, 1);

    ASSERT_TRUE(WaitFor([&] { return panel.GetStatus() == 2 && panel.LastPosition > 100; }));
    panel.Pause();
    ASSERT_TRUE(WaitFor([&] { return panel.IsPaused(); }));
    const std::int64_t held = panel.Device()->Position();
    QTest::qWait(400);
    EXPECT_NEAR(static_cast<double>(panel.Device()->Position()), static_cast<double>(held), 50);
    ExpectPlaysOnAndStops(panel, watch);
    const int restartsAtStop = restarts;
    QTest::qWait(300);
    EXPECT_EQ(restarts, restartsAtStop);
}

// On a machine with an audio output (a private sound server's null output, recorded): a sound file
// that does not loop plays to its end; a looping one keeps its level across its end, over and over,
// without a track end; pause silences it and holds its place; Stop ends it.
TEST_F(MMDisplay2SoundOutputTest, SoundOnAnAudioOutputLoopsWithoutAGap)
{
    PrivateSoundServer server;
    if (!server.Running())
        GTEST_SKIP() << "no private sound server: " << server.Output().toStdString();
    const TScopedSoundServer scope(server.Address());
    if (QMediaDevices::audioOutputs().isEmpty())
        GTEST_SKIP() << "the sound server's output is not listed";
    const QString wav = path("short.wav");
    writeToneWav(wav, 1.0);
    {
        SCOPED_TRACE("once");
        PlaysToItsEnd(wav, 1000, {});
    }

    TNullOutputRecording recording(server);
    ASSERT_TRUE(recording.Running()) << "parec is missing";
    TMMDisplay2 panel;
    panel.Loop = true;
    TLoopWatch watch(panel);
    int &ended = watch.Ended;
    int &restarts = watch.Restarts;
    QStringList &errors = watch.Errors;
    panel.PlayFile(wav);
    // Three and a half rounds of the one-second tone from the moment it is heard.
    constexpr int Window = 250;
    EXPECT_TRUE(WaitFor([&] {
        recording.Collect();
        const qint64 start = recording.SoundStartMs(Window, 1000);
        return !errors.isEmpty() || (start >= 0 && recording.RecordedMs() > start + 3500);
    })) << "three rounds are not heard";
    ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    const qint64 start = recording.SoundStartMs(Window, 1000);
    ASSERT_GE(start, 0) << "nothing was heard";
    // The first window may hold the start; the tone's level is 8485.
    const QList<double> levels = recording.Levels(Window, start + Window).mid(0, 12);
    ASSERT_EQ(levels.size(), 12);
    for (const double level : levels)
        EXPECT_GT(level, 7000) << TNullOutputRecording::Text(levels).toStdString();
    EXPECT_EQ(ended, 0);
    EXPECT_GE(restarts, 2);
    EXPECT_EQ(panel.GetStatus(), 2);

    panel.Pause();
    ASSERT_TRUE(WaitFor([&] { return panel.IsPaused(); }));
    const std::int64_t held = panel.Device()->Position();
    const qint64 pausedAt = recording.RecordedMs();
    ASSERT_TRUE(WaitFor([&] {
        recording.Collect();
        return recording.RecordedMs() > pausedAt + 1000;
    })) << "the recording stalls";
    EXPECT_NEAR(static_cast<double>(panel.Device()->Position()), static_cast<double>(held), 50);
    const QList<double> paused = recording.Levels(Window, pausedAt + 500);
    ASSERT_FALSE(paused.isEmpty());
    EXPECT_LT(paused.first(), 100) << TNullOutputRecording::Text(paused).toStdString();
    ExpectPlaysOnAndStops(panel, watch);
}

// An audio output is attached when the machine has one; without one never for a video, and for a
// sound file only on the GStreamer backend.
TEST(QtMediaDeviceTest, AudioOutputOnlyWhereSafe)
{
    struct Case
    {
        bool listed;
        const char *backend;
        bool video;
        bool want;
    };
    const Case cases[] = {{true, "", false, true},
                          {true, "ffmpeg", false, true},
                          {false, "", false, true},
                          {false, "gstreamer", false, true},
                          {false, "GStreamer", false, true},
                          {false, "ffmpeg", false, false},
                          {true, "", true, true},
                          {false, "", true, false},
                          {false, "ffmpeg", true, false}};
    for (const Case &c : cases)
        EXPECT_EQ(WantAudioOutput(c.listed, c.backend, c.video), c.want)
            << c.listed << ' ' << c.backend << ' ' << c.video;
}

// A file the player cannot read is reported over the panel and through OnLoadError, a special file
// (a FIFO named as a clip or a sound, a folder) as what it is, never as missing.
TEST_F(MMDisplay2PlaybackTest, UnreadableFileShowsItsError)
{
    const QString garbage = path("garbage.mp4");
    writeAll(garbage, QByteArray(4096, 'x'));
    const QString fifoClip = path("pipe.mp4");
    const QString fifoSound = path("pipe.wav");
    for (const QString &fifo : {fifoClip, fifoSound})
        ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QDir().mkpath(path("folder.mp4")));
    const QList<std::pair<QString, QString>> cases = {
        {path("missing.mp4"), QStringLiteral("The file could not be found")},
        {garbage, QString()},
        {fifoClip, QStringLiteral("is a FIFO (named pipe), not a regular file")},
        {fifoSound, QStringLiteral("is a FIFO (named pipe), not a regular file")},
        {path("folder.mp4"), QStringLiteral("is a folder, not a regular file")},
    };
    for (const auto &[file, told] : cases) {
        SCOPED_TRACE(file.toStdString());
        TMMDisplay2 panel;
        panel.resize(400, 300);
        panel.show();
        QStringList errors;
        panel.OnLoadError = [&](const QString &text) { errors << text; };
        EXPECT_NO_THROW(panel.PlayFile(file));
        ASSERT_TRUE(WaitFor([&] { return !errors.isEmpty(); }));
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(errors[0].startsWith("Error Loading " + file + ":\r\n\r\n")) << errors[0].toStdString();
        EXPECT_TRUE(errors[0].contains(told)) << errors[0].toStdString();
        EXPECT_EQ(panel.GetStatus(), 0);
        EXPECT_TRUE(panel.CaptionLabel()->isVisible());
        EXPECT_EQ(panel.CaptionLabel()->text(), errors[0]);
    }
}

// A clip that reads but of which no picture decodes (the media framework would play it black to its
// end): the panel tells so at once, in the words of our own decoder, and the track does not end as if
// it had played.
TEST_F(MMDisplay2PlaybackTest, AClipOfWhichNoPictureDecodesIsTold)
{
    const QString clip = path("short-packets.avi");
    ASSERT_EQ(makeUndecodableAvi(clip, 4), QString());
    TMMDisplay2 panel;
    panel.resize(400, 300);
    panel.show();
    QStringList errors;
    int ended = 0;
    panel.OnLoadError = [&](const QString &text) { errors << text; };
    panel.OnTrackEnded = [&] { ++ended; };
    panel.PlayFile(clip);
    ASSERT_TRUE(WaitFor([&] { return !errors.isEmpty() || ended > 0; }, 60000)) << "nothing was told";
    ASSERT_EQ(errors.size(), 1) << "the clip played to its end untold";
    EXPECT_EQ(errors[0], "Error Loading " + clip +
                             ":\r\n\r\nThis video cannot be played: no picture could be "
                             "decoded.");
    EXPECT_EQ(panel.GetStatus(), 0);
    EXPECT_TRUE(panel.CaptionLabel()->isVisible());
    EXPECT_EQ(panel.CaptionLabel()->text(), errors[0]);
    EXPECT_EQ(ended, 0);
}

// Opening a file while the one before is still loading, playing or failing: the player reports only
// the current file's own failures. A file that fails to load must not fail the clip opened right after
// it, nor a clip with sound the one that follows it, nor a clip without sound one with sound; and a
// fresh player's first clip plays.
TEST_F(MMDisplay2PlaybackTest, SwitchingFilesReportsOnlyTheCurrentFilesFailure)
{
    const QString sound = Mp4("sound.mp4", 3.0);
    const QString other = Mp4("other.mp4", 3.0);
    const QString silent = path("silent.mp4");
    ASSERT_TRUE(MakeColourClip(silent, {Qt::red, Qt::green, Qt::blue}, 160, 120, MCL_PRESET_MPEG4));
    const QString garbage = path("garbage.mp4");
    writeAll(garbage, QByteArray(4096, 'x'));
    struct Case
    {
        const char *name;
        QStringList before; // opened and played one after the other, without waiting
        QString last;
    };
    const Case cases[] = {{"first clip of a fresh player", {}, sound},
                          {"after a file that fails", {garbage}, sound},
                          {"after two that fail", {garbage, garbage}, other},
                          {"after clips with sound", {sound, other, sound}, other},
                          {"after a clip without sound", {silent}, sound},
                          {"a clip without sound after one with", {sound}, silent}};
    for (int round = 0; round < 3; ++round)
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", round " + std::to_string(round));
            TQtMediaDevice device;
            QStringList errors;
            device.OnError = [&](const QString &text) { errors << device.FileName() + ": " + text; };
            for (const QString &file : c.before) {
                device.Open(file);
                device.Play();
                QCoreApplication::processEvents();
            }
            device.Open(c.last);
            device.Play();
            EXPECT_TRUE(WaitFor([&] {
                return !errors.isEmpty() || (device.Mode() == TMPModes::mpPlaying && device.Position() > 300);
            })) << "the last clip does not play";
            // Late reports of the files before come within moments of the switch.
            EXPECT_FALSE(WaitFor([&] { return !errors.isEmpty(); }, 300));
            EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
            EXPECT_EQ(device.FileName(), c.last);
        }
}

namespace {

class MMDisplay2Test : public ::testing::Test
{
protected:
    TFakeMediaDevice::TScript script;
    TScopedMediaDeviceFactory factory{[this] { return std::make_unique<TFakeMediaDevice>(script); }};
};

} // namespace

// The background, the gradient and the video frame in its place.
TEST_F(MMDisplay2Test, PaintsBackgroundGradientAndVideo)
{
    TMMDisplay2 panel;
    panel.resize(200, 100);
    panel.SetBackgroundColor(RGB(255, 0, 0));
    panel.SetGradientColor2(RGB(0, 0, 255));
    panel.SetDrawGradient(true);
    int backgroundCalls = 0;
    panel.OnDrawBackground = [&](QPainter &, int w, int h) {
        ++backgroundCalls;
        EXPECT_EQ(QSize(w, h), QSize(200, 100));
    };
    QImage shot = panel.grab().toImage();
    EXPECT_EQ(backgroundCalls, 1);
    const QColor top = shot.pixelColor(100, 0);
    const QColor bottom = shot.pixelColor(100, 99);
    EXPECT_GT(top.red(), 240);
    EXPECT_LT(top.blue(), 15);
    EXPECT_GT(bottom.blue(), 240);
    EXPECT_LT(bottom.red(), 15);

    panel.SetDrawGradient(false);
    script.VideoSize = {40, 20};
    script.Frame = QImage(40, 20, QImage::Format_RGB32);
    script.Frame.fill(Qt::green);
    panel.SetCenter(true);
    panel.PlayFile("/media/clip.mp4");
    EXPECT_EQ(panel.VideoRect(), QRect(79, 39, 40, 20));
    shot = panel.grab().toImage();
    EXPECT_EQ(shot.pixelColor(panel.VideoRect().center()), QColor(Qt::green));
    EXPECT_EQ(shot.pixelColor(5, 5), QColor(Qt::red));
    panel.SetZoom(200);
    EXPECT_EQ(panel.VideoRect(), QRect(59, 29, 80, 40));
}

// The caption label follows the panel's text: shown with its size, hidden without ShowCaption or in
// a narrow panel.
TEST_F(MMDisplay2Test, CaptionLabelShowsTheText)
{
    TMMDisplay2 panel;
    panel.resize(400, 300);
    panel.show();
    panel.PlayFile("/media/" + QString(60, 'a') + ".wav");
    EXPECT_TRUE(panel.CaptionLabel()->isVisible());
    EXPECT_EQ(panel.CaptionLabel()->text(), QString(60, 'a') + ".wav");
    EXPECT_EQ(panel.CaptionLabel()->font().pointSize(), 11);
    EXPECT_EQ(panel.CaptionLabel()->geometry(), QRect(0, 75, 400, 150));

    TMMDisplay2 quiet;
    quiet.ShowCaption = false;
    quiet.resize(400, 300);
    quiet.show();
    quiet.PlayFile("/media/song.wav");
    EXPECT_FALSE(quiet.CaptionLabel()->isVisible());

    TMMDisplay2 narrow;
    narrow.resize(50, 300);
    narrow.show();
    narrow.PlayFile("/media/song.wav");
    EXPECT_FALSE(narrow.CaptionLabel()->isVisible());
}

TEST_F(MMDisplay2Test, DoubleClickFiresOnDblClick)
{
    TMMDisplay2 panel;
    panel.resize(100, 100);
    panel.show();
    int clicks = 0;
    panel.OnDblClick = [&] { ++clicks; };
    QTest::mouseDClick(&panel, Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_EQ(clicks, 1);
}
