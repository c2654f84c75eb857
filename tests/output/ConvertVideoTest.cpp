// The video conversion tool: the argument lists built from the settings file, the tool's output
// lines, a real conversion with ffmpeg, stand-in tools that fail, the outcome with and without an
// event loop, and Cancel ending a long run.
#include "output/ConvertVideo.h"
#include "MediaTestSupport.h"
#include "SettingsScope.h"
#include "TestSupport.h"
#include "model/Globals.h"
#include "platform/Dialogs.h"
#include "utility/Routine.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <deque>
#include <optional>
#include <ostream>
#include <tuple>

// GoogleTest finds this overload by argument-dependent lookup, so it has to stand in the global
// namespace beside QStringList. Inside vtl::test it would not be picked, and failed comparisons
// would print the strings in GoogleTest's generic container form.
static void PrintTo(const QStringList &list, std::ostream *os)
{
    *os << '{' << list.join(QStringLiteral(" | ")).toStdString() << '}';
}

namespace vtl::test {
namespace {

// Failure messages are streamed into GoogleTest, which takes a std::string but has no stream
// operator for QStringList.
std::string Joined(const QStringList &list)
{
    return list.join(QStringLiteral(" | ")).toStdString();
}

// Each section carries one trait that the tests rely on. MPEG-4 comes first, has a quoted option
// with a space and the -sameq option that must not reach the tool. AVI sets Preconvert and names
// no extension. Broken has a video codec but no audio codec, which makes it unusable for video
// targets.
const char *const Settings = "[MPEG-4]\n"
                             "VideoCodec=mpeg4\n"
                             "AudioCodec=aac\n"
                             "Options=-q:v 3 -sameq -metadata \"title=My trip\"\n"
                             "Extension=.mp4\n"
                             "[AVI]\n"
                             "VideoCodec=mpeg4\n"
                             "AudioCodec=mp3\n"
                             "Preconvert=1\n"
                             "[Broken]\n"
                             "VideoCodec=mpeg4\n";

// Points the global settings file and tool program at test values and collects the text of message
// boxes, so that a test can check what the user was told without anyone answering.
class ConvertVideoTest : public TempDirTest
{
protected:
    // The base class runs first because path() and the settings file need its folder.
    void SetUp() override
    {
        TempDirTest::SetUp();
        writeAll(path("ffmpeg.qdl"), Settings);
        ConversionSettingsFile = path("ffmpeg.qdl");
        ConversionToolProgram = QStringLiteral("ffmpeg");
    }
    // Both values are globals that outlive the test, so a stub program or a settings path left in
    // them would leak into the next test.
    void TearDown() override
    {
        ConversionSettingsFile.clear();
        ConversionToolProgram = QStringLiteral("ffmpeg");
    }

    // A stand-in tool: the shell script body after "#!/bin/sh".
    QString Stub(const QString &name, const QByteArray &body)
    {
        const QString file = path(name);
        writeAll(file, "#!/bin/sh\n" + body);
        // A file written as plain data lacks the execute permission, and without it the stub could
        // not be started as a program.
        QFile::setPermissions(file, QFile::permissions(file) | QFileDevice::ExeOwner);
        return file;
    }

    QStringList Boxes;
    // Replies handed out in order, one for each box. Once the queue is empty a box is answered
    // with mrOk.
    std::deque<int> Answers;
    // Declared after Boxes and Answers so that it is destroyed before them, since the lambda
    // writes to both through this.
    TScopedMessageHandler boxes{[this](const TMessageRequest &r) {
        Boxes << r.Text;
        if (Answers.empty())
            return int(mrOk);
        const int answer = Answers.front();
        Answers.pop_front();
        return answer;
    }};
};

TEST_F(ConvertVideoTest, ArgumentListsFromTheSettingsFile)
{
    struct TCase
    {
        const char *Target;
        const char *Format;
        QStringList Middle; // between the source and the work file
        // Name only; the loop puts it in the test's folder, as it does with Target.
        const char *WorkFile;
        bool Preconvert;
    };
    // The work file normally is the target's name with "_converting" before the extension, so
    // out.mp4 gives out_converting.mp4. With AVI and out.mp4 the extensions differ, so the tool
    // writes out.avi and Preconvert is set. With out.AVI the extension already matches, ignoring
    // case, so Preconvert stays false although the section asks for it.
    const TCase cases[] = {
        {"out.mp4",
         "",
         {"-q:v", "3", "-metadata", "title=My trip", "-vcodec", "mpeg4", "-acodec", "aac"},
         "out_converting.mp4",
         false},
        {"out.mp4", "AVI", {"-vcodec", "mpeg4", "-acodec", "mp3"}, "out.avi", true},
        {"out.AVI", "AVI", {"-vcodec", "mpeg4", "-acodec", "mp3"}, "out_converting.AVI", false},
        // Music targets take neither options nor codecs, whatever the format says.
        {"song.mp3", "Broken", {}, "song_converting.mp3", false},
        {"song.WAV", "", {}, "song_converting.WAV", false},
    };
    // A source name that a shell would take apart is one argument.
    const QString source = path("my $(touch x); clip\".avi");
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Target);
        const TConversionCommand command = BuildConversionCommand(source, path(c.Target), c.Format);
        // The work file already exists when the tool starts, so -y is needed to let ffmpeg
        // overwrite it without asking, and -nostdin keeps ffmpeg from reading the console.
        const QStringList expected =
            QStringList{"-nostdin", "-y", "-i", source} + c.Middle + QStringList{path(c.WorkFile)};
        EXPECT_EQ(command.Arguments, expected);
        EXPECT_EQ(command.WorkFile, path(c.WorkFile));
        EXPECT_EQ(command.Preconvert, c.Preconvert);
        EXPECT_TRUE(QFileInfo::exists(command.WorkFile)); // taken for this run
        // A placeholder left behind would count as a taken name, and a later build for the same
        // name would move on to a numbered one.
        QFile::remove(command.WorkFile);
    }
    // The work file never takes a name that exists.
    writeAll(path("out.avi"), "the user's own file");
    // The second case above got out.avi for this target and format. Now that name is taken, so the
    // number 2 is added before the extension.
    EXPECT_EQ(BuildConversionCommand(source, path("out.mp4"), "AVI").WorkFile, path("out (2).avi"));
    EXPECT_EQ(readAll(path("out.avi")), "the user's own file");

    // Broken fails here for want of an AudioCodec, yet the same format passed above for song.mp3,
    // because a music target needs no codecs.
    const std::pair<const char *, const char *> errors[] = {{"Broken", "Invalid configuration"},
                                                            {"Nope", "Unknown video format"}};
    for (const auto &[format, message] : errors) {
        try {
            (void)BuildConversionCommand(source, path("x.mp4"), format);
            // Reached when no exception was thrown, which would otherwise let the test pass
            // unnoticed.
            ADD_FAILURE() << format;
        } catch (const EError &e) {
            EXPECT_STREQ(e.what(), message);
        }
    }
}

TEST_F(ConvertVideoTest, SettingsFileFormats)
{
    QStringList formats;
    GetConversionFormats(formats);
    // Formats come in the order of the sections, and the default is the first one. Broken is
    // listed too: an incomplete section is found out when a command is built, not here.
    EXPECT_EQ(formats, (QStringList{"MPEG-4", "AVI", "Broken"}));
    EXPECT_EQ(GetDefaultConversionFormat(), "MPEG-4");
    EXPECT_EQ(GetConversionFormatExtension(""), ".mp4");
    // The AVI section has no Extension line, so its extension does not come from the file's
    // entries.
    EXPECT_EQ(GetConversionFormatExtension("AVI"), ".avi");
    // The upper-case suffix shows that the check ignores case.
    EXPECT_TRUE(CanConvertVideoFile("clip.MOV"));
    EXPECT_FALSE(CanConvertVideoFile("clip.mkv"));
}

TEST_F(ConvertVideoTest, LogFileOnlyWhileDebugLogging)
{
    const TSettingsScope settings;
    AppSettings().LoggingSettings.LogFileName = path("logs/VanteloLog.txt");
    AppSettings().LoggingSettings.MCLDebugLogging = false;
    AppSettings().LoggingSettings.AdvancedDebugLogging = false;
    EXPECT_TRUE(GetConversionLogFile().isEmpty());
    // One of the two switches is enough. The conversion log then goes into the folder of the main
    // log under its own name.
    AppSettings().LoggingSettings.AdvancedDebugLogging = true;
    EXPECT_EQ(GetConversionLogFile(), path("logs/VideoConvert.txt"));
}

TEST_F(ConvertVideoTest, ToolLinesShownOrOnlyLogged)
{
    // Each row holds a tool line, the mark expected at the end of its logged form, and whether the
    // user sees it. Banner and library lines are logged with a mark but not shown; progress and
    // output lines are shown.
    const std::tuple<const char *, const char *, bool> cases[] = {
        {"ffmpeg version 5.1 Copyright (c) 2000-2022 the FFmpeg developers", "(FF)", false},
        {"  built with gcc 12", "(gcc)", false},
        {"  configuration: --prefix=/usr", "(configuration)", false},
        {"  libavutil      57. 28.100", "(libav)", false},
        {"Press [q] to stop", "([q])", false},
        {"frame=   25 fps=0.0 q=2.0 size=  0kB", "", true},
        {"Output #0, mp4, to 'out.mp4':", "", true},
    };
    for (const auto &[line, mark, shown] : cases) {
        const TConversionLine result = ConversionOutputLine(line);
        EXPECT_EQ(result.Shown, shown) << line;
        EXPECT_TRUE(result.Logged.endsWith(mark)) << line;
    }
}

TEST_F(ConvertVideoTest, ConvertsAClipWithFFmpeg)
{
    const QString source = path("clip.avi");
    QString out;
    // Makes a one-second clip with mjpeg video and PCM sound, codecs that differ from the expected
    // mpeg4 and aac, so the probe below can tell a converted file from a copied one.
    ASSERT_EQ(
        runTool("ffmpeg",
                {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=1", "-f",
                 "lavfi", "-i", "sine=duration=1", "-c:v", "mjpeg", "-c:a", "pcm_s16le", "-shortest", source},
                out),
        0)
        << out.toStdString();
    const QString target = path("clip.mp4");
    // An existing target must be replaced by a successful run. This text is no media file, so the
    // probe would find no codecs if it stayed.
    writeAll(target, "an older conversion");
    const TConversionResult result =
        ConvertVideoToAVI(source, target, path("VideoConvert.txt"), "", MessageBoxHost());
    ASSERT_TRUE(result.Succeeded) << Joined(result.Memo);
    EXPECT_TRUE(Boxes.isEmpty()) << Joined(Boxes);

    const TProbe probe = probeMedia(target);
    EXPECT_EQ(probe.VideoCodec, "mpeg4");
    EXPECT_EQ(probe.AudioCodec, "aac");
    EXPECT_FALSE(QFileInfo::exists(path("clip_converting.mp4")));
    const QString log = QString::fromUtf8(readAll(path("VideoConvert.txt")));
    EXPECT_TRUE(log.contains("[ConvertVideoToAVI] Converted?  True")) << log.toStdString();
    // The version banner is hidden from the user but must still reach the log with its mark.
    EXPECT_TRUE(log.contains("(FF)")) << log.toStdString();
}

TEST_F(ConvertVideoTest, FailingToolLeavesTheTargetAsItWas)
{
    struct TCase
    {
        const char *Name;
        // In the scripts, "for last; do :; done" walks through the arguments and leaves the final
        // one in last. That is the work file, so the stubs write where ffmpeg would.
        const char *Body;
    };
    // Exit 1 after writing, exit 0 without writing, and a tool killed by a signal.
    const TCase cases[] = {{"exit1", "for last; do :; done\nprintf 'half a file' > \"$last\"\nexit 1\n"},
                           {"empty", "exit 0\n"},
                           {"crash", "for last; do :; done\nprintf 'x' > \"$last\"\nkill -9 $$\n"}};
    const QString source = path("clip.avi");
    writeAll(source, "source");
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // Cleared for each case so that the comparison below sees the one box of this run.
        Boxes.clear();
        ConversionToolProgram = Stub(c.Name, c.Body);
        const QString target = path("clip.mp4");
        writeAll(target, "the user's video");
        const TConversionResult result =
            ConvertVideoToAVI(source, target, QString(), "MPEG-4", MessageBoxHost());
        // Exit code 0 is not enough: the "empty" stub reports success but writes nothing, and the
        // run still counts as failed.
        EXPECT_FALSE(result.Succeeded);
        EXPECT_EQ(readAll(target), "the user's video");
        // The half-written work file is removed as well, not just kept away from the target.
        EXPECT_FALSE(QFileInfo::exists(path("clip_converting.mp4")));
        EXPECT_EQ(result.Error, "Conversion Error");
        EXPECT_TRUE(result.Memo.contains("Conversion Error")) << Joined(result.Memo);
        EXPECT_EQ(Boxes, QStringList{"An error was encountered converting your video file.  You may not have "
                                     "sufficient disk space in your project folder."});
    }
}

TEST_F(ConvertVideoTest, ToolReceivesEachArgumentWhole)
{
    const QString record = path("args.txt");
    // Writes one argument per line, so a source name split at its spaces would show up as extra
    // lines. The stub then fills the work file, because a run without output would fail.
    ConversionToolProgram = Stub("record", "printf '%s\\n' \"$@\" > '" + record.toUtf8() +
                                               "'\nfor last; do :; done\nprintf 'video' > \"$last\"\n");
    const QString source = path("my $(touch pwned) clip.avi");
    writeAll(source, "source");
    ASSERT_TRUE(ConvertVideoToAVI(source, path("out.mp4"), QString(), "MPEG-4", MessageBoxHost()).Succeeded);
    EXPECT_EQ(QString::fromUtf8(readAll(record)).split(u'\n', Qt::SkipEmptyParts),
              (QStringList{"-nostdin", "-y", "-i", source, "-q:v", "3", "-metadata", "title=My trip",
                           "-vcodec", "mpeg4", "-acodec", "aac", path("out_converting.mp4")}));
    // The stub wrote to out_converting.mp4, so finding its text here shows that the work file
    // became the target.
    EXPECT_EQ(readAll(path("out.mp4")), "video");
    EXPECT_FALSE(QFileInfo::exists(path("pwned")));
    EXPECT_FALSE(QFileInfo::exists(path("out_converting.mp4")));
}

TEST_F(ConvertVideoTest, CancelEndsALongConversionAtOnce)
{
    // With exec, sleep replaces the shell, so the process that the job started is the long-running
    // one itself and no child is left behind when it is ended.
    ConversionToolProgram = Stub("slow", "echo started\nexec sleep 120\n");
    const QString source = path("clip.avi");
    writeAll(source, "source");
    const QString target = path("clip.mp4");
    writeAll(target, "the user's video");
    TConvertVideoJob job(MessageBoxHost());
    bool finished = false;
    QObject::connect(&job, &TConvertVideoJob::Finished, [&](bool) { finished = true; });
    job.Start(source, target, "MPEG-4");
    // Waits for the stub's own output, so that Cancel meets a tool that is really running and not
    // one still starting.
    ASSERT_TRUE(WaitFor([&] { return job.Memo().contains("started"); }));
    ASSERT_TRUE(job.IsRunning());
    job.Cancel();
    EXPECT_TRUE(WaitFor([&] { return finished; })) << "the job does not finish";
    EXPECT_FALSE(job.Succeeded());
    EXPECT_TRUE(job.WasCancelled());
    // Cancelling is the user's choice, so it is reported through WasCancelled and not as an error
    // box.
    EXPECT_TRUE(Boxes.isEmpty()) << Joined(Boxes);
    EXPECT_EQ(readAll(target), "the user's video");
    EXPECT_FALSE(QFileInfo::exists(path("clip_converting.mp4")));
}

// A caller without a window gets the outcome on its own thread when the run has ended, and no event
// of its loop runs meanwhile; a window's job reports the same outcome through Finished.
TEST_F(ConvertVideoTest, OutcomeReachesTheCallerWithOrWithoutAnEventLoop)
{
    struct TCase
    {
        const char *Name;
        QByteArray Body;
        bool Succeeded;
        const char *Error;
        // The exact lines expected in Memo. A failed run adds "Conversion Error" after the tool's
        // own output.
        QStringList Shown;
    };
    // The pause in "writes" keeps the run going for at least 0.2 s, long enough for the zero timer
    // below to fire if the wait handled events.
    const TCase cases[] = {
        {"writes",
         "echo frame=1\nsleep 0.2\necho frame=2\nfor last; do :; done\nprintf 'video' > \"$last\"\n",
         true,
         "",
         {"frame=1", "frame=2"}},
        {"fails", "echo frame=1\nexit 3\n", false, "Conversion Error", {"frame=1", "Conversion Error"}},
    };
    writeAll(path("clip.avi"), "source");
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        ConversionToolProgram = Stub(c.Name, c.Body);
        // The first case leaves both targets behind. Without the removal, the failing case would
        // find them and its existence checks would go wrong.
        QFile::remove(path("waited.mp4"));
        QFile::remove(path("signalled.mp4"));

        bool eventRan = false;
        // Due at once, but it can fire only when this thread's event loop runs, so it reveals any
        // event handling inside the waiting call.
        QTimer::singleShot(0, [&] { eventRan = true; });
        const TConversionResult result =
            ConvertVideoToAVI(path("clip.avi"), path("waited.mp4"), QString(), "MPEG-4", MessageBoxHost());
        EXPECT_FALSE(eventRan);
        EXPECT_EQ(result.Succeeded, c.Succeeded);
        EXPECT_FALSE(result.Cancelled);
        EXPECT_EQ(result.Error, c.Error);
        EXPECT_EQ(result.Memo, c.Shown);
        EXPECT_EQ(QFileInfo::exists(path("waited.mp4")), c.Succeeded);
        EXPECT_TRUE(WaitFor([&] { return eventRan; })) << "the event does not run afterwards";

        TConvertVideoJob job(MessageBoxHost());
        // Stays without a value until Finished arrives, which tells a reported failure from no
        // report at all.
        std::optional<bool> reported;
        QObject::connect(&job, &TConvertVideoJob::Finished, [&](bool succeeded) { reported = succeeded; });
        job.Start(path("clip.avi"), path("signalled.mp4"), "MPEG-4");
        // Start returns before the outcome is known; the signal comes later, while WaitFor lets
        // events run.
        EXPECT_FALSE(reported.has_value());
        ASSERT_TRUE(WaitFor([&] { return reported.has_value(); })) << "no outcome is reported";
        EXPECT_EQ(*reported, c.Succeeded);
        EXPECT_EQ(job.Result().Error, c.Error);
        EXPECT_EQ(job.Result().Memo, c.Shown);
        EXPECT_EQ(QFileInfo::exists(path("signalled.mp4")), c.Succeeded);
    }
    // Each failed run told the user once.
    EXPECT_EQ(Boxes.size(), 2) << Joined(Boxes);
}

TEST_F(ConvertVideoTest, MissingToolIsNamedAndCopyOnlyCopies)
{
    ConversionToolProgram = path("no/such/ffmpeg");
    writeAll(path("clip.avi"), "source");
    EXPECT_FALSE(ConvertVideoToAVI(path("clip.avi"), path("clip.mp4"), QString(), "MPEG-4", MessageBoxHost())
                     .Succeeded);
    ASSERT_EQ(Boxes.size(), 1);
    // The message gives the plain name "ffmpeg", not the configured path that could not be
    // started.
    EXPECT_TRUE(
        Boxes.at(0).startsWith("To convert video and audio files Vantelo needs the program \"ffmpeg\""));
    EXPECT_FALSE(Boxes.at(0).contains("download"));
    EXPECT_FALSE(QFileInfo::exists(path("clip.mp4")));

    // The tool is still missing here, so success shows that a plain copy does without it.
    EXPECT_TRUE(
        ConvertVideoToAVI(path("clip.avi"), path("copy.avi"), QString(), CopyFileOnlyFormat, MessageBoxHost())
            .Succeeded);
    EXPECT_EQ(readAll(path("copy.avi")), "source");
}

} // namespace
} // namespace vtl::test
