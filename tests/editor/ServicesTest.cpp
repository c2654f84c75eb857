// Small services of the session: the slideshow log, music conversion, work-folder rules, transition
// facts and the start-times listing.
#include "SessionTestSupport.h"

#include "editor/MainServices.h"
#include "utility/FileRoutine.h"

#include <QFile>
#include <QString>

namespace vtl::test {
namespace {

class ServicesTest : public SessionTest
{};

TEST_F(ServicesTest, SlideshowLogIsWrittenOnlyWhenAskedFor)
{
    const QString log = GetLogFileName(AppSettings().LoggingSettings, 5);
    // A log left by an earlier run would make the check on the quiet session fail, since that
    // session is expected to leave no file at all.
    QFile::remove(log);
    auto quiet = MakeSession();
    quiet->AddToSlideshowLog(QStringLiteral("Routine"), QStringLiteral("step"));
    EXPECT_FALSE(QFileInfo::exists(log));

    struct FixedClock : TSessionClock
    {
        // 123456789 ms are 123456 whole seconds, and the log line keeps the last four digits of
        // these: 123456 mod 10000 is 3456. With the time fixed, the whole line can be compared as
        // text.
        std::uint64_t TickCount() override { return 123456789; }
    } clock;
    auto debug = MakeSession({QStringLiteral("/DEBUG")});
    // The session is handed a plain pointer, so the clock has to outlive it. It is declared before
    // the session and is therefore destroyed after it.
    debug->SetClock(&clock);
    debug->AddToSlideshowLog(QStringLiteral("LoadProjectFile"), QStringLiteral("Start: x.vtl"));
    EXPECT_EQ(readAll(log), QByteArray("3456 [LoadProjectFile] Start: x.vtl\n"));
    QFile::remove(log);
}

// The log's seconds are those of the system's clock, counted from the system's start, as the uptime the
// system reports.
TEST_F(ServicesTest, TheSessionClockCountsFromTheSystemsStart)
{
    QFile uptime(QStringLiteral("/proc/uptime"));
    ASSERT_TRUE(uptime.open(QIODevice::ReadOnly));
    // The system's file holds two numbers with a space between them. The first is the uptime in
    // seconds; the second, the idle time, is cut off here.
    const double systemSeconds = QString::fromLatin1(uptime.readAll()).section(u' ', 0, 0).toDouble();
    ASSERT_GT(systemSeconds, 0);
    TSessionClock clock;
    // TickCount gives milliseconds, hence the division. The two readings are taken one after the
    // other and can't agree exactly, so 5 s of difference are allowed.
    EXPECT_NEAR(double(clock.TickCount()) / 1000.0, systemSeconds, 5.0);
}

// The new project wizard runs between its log lines, and the session knows it is showing meanwhile.
TEST_F(ServicesTest, TheNewProjectWizardIsLoggedAndKnownWhileItShows)
{
    const QString log = GetLogFileName(AppSettings().LoggingSettings, 5);
    QFile::remove(log);
    struct WizardDialogs : ScriptedDialogs
    {
        int ShowNewProjectWizard(TMainSession &session) override
        {
            // The flag is expected to be set only while this call runs, so it is read here and
            // kept for the check after the prompt has returned.
            Showing = session.Files().IsNewProjectWizardShowing();
            // Cancelling ends the prompt without a new project, so the log goes from "Show
            // dlgNewProject" straight to "End".
            return mrCancel;
        }
        bool Showing = false;
    } dialogs;
    TMainSessionParts parts;
    parts.Parameters = {QStringLiteral("/DEBUG")};
    parts.View = &View;
    parts.Dialogs = &dialogs;
    parts.BurnAction = &Burn;
    TMainSession session(parts);
    session.Files().PromptToCreateNewProject();
    EXPECT_TRUE(dialogs.Showing);
    EXPECT_FALSE(session.Files().IsNewProjectWizardShowing());
    QStringList steps;
    // The time at the start of a line changes from run to run, so only the text behind the tag is
    // compared. The tag with its brackets and the space is 27 characters long. Lines without it,
    // such as the empty piece after the last line break, are skipped.
    for (const QString &line : QString::fromUtf8(readAll(log)).split(u'\n'))
        if (const int at = line.indexOf(QStringLiteral("[PromptToCreateNewProject] ")); at >= 0)
            steps << line.mid(at + 27);
    EXPECT_EQ(steps, (QStringList{QStringLiteral("Start"), QStringLiteral("Create dlgNewProject"),
                                  QStringLiteral("Show dlgNewProject"), QStringLiteral("End")}));
    QFile::remove(log);
}

TEST_F(ServicesTest, MusicThatNeedsConvertingGoesThroughTheConverter)
{
    struct Case
    {
        const char *File;
        bool ConvertWav;
        bool Needs;
    };
    // Only WAV depends on the setting: it needs converting when the flag is true. MP3 stays as it
    // is even then, while M4A, WMA and AIF need it with the flag false. The upper-case names show
    // that the case of the extension doesn't matter.
    const Case cases[] = {{"a.mp3", true, false}, {"a.wav", false, false}, {"a.WAV", true, true},
                          {"a.m4a", false, true}, {"a.WMA", false, true},  {"a.aif", false, true}};
    for (const Case &c : cases)
        EXPECT_EQ(MusicNeedsConversion(QString::fromUtf8(c.File), c.ConvertWav), c.Needs) << c.File;

    QStringList converted;
    // The converter is shared by the whole process, so the one installed before is kept and put
    // back at the end of the test.
    const TAudioConverter previous =
        SetAudioConverter([&](const QString &source, const QString &target, const TAudioProgress &progress) {
            converted << source + QStringLiteral(" -> ") + target;
            progress(50);
            writeAll(target, "converted");
            // A progress value far outside the expected range must not upset the conversion, which
            // still has to succeed.
            progress(999);
            return true;
        });
    ScriptedMessages messages;
    auto s = MakeSession();
    // The project's name fixes the work folder: show.vtl gives show/, which is where the converted
    // files are expected.
    s->Files().SetProjectFileName(path(QStringLiteral("show.vtl")));
    const QString song = Touch(QStringLiteral("music/song.m4a"));
    QString file = song;
    // The first argument is both input and output. On success it holds the path of the converted
    // file, so the caller goes on with show/song.mp3 instead of the source.
    ASSERT_TRUE(s->Music().ConvertMusicFileIfNeeded(file, QString()));
    EXPECT_EQ(file, path(QStringLiteral("show/song.mp3")));
    AppSettings().AdvancedOptions.AudioConversionFormat_IsMP3 = false;
    // The call before replaced the path, so it is set back to the source; otherwise an MP3 would
    // be passed in and nothing converted.
    file = song;
    ASSERT_TRUE(s->Music().ConvertMusicFileIfNeeded(file, QString()));
    EXPECT_EQ(file, path(QStringLiteral("show/song.wav")));
    // This setting makes the WAV file an MP3 although AudioConversionFormat_IsMP3 is still false
    // from above, so that flag doesn't decide the target of a WAV source.
    AppSettings().ConvertWAVtoMP3 = true;
    QString wav = Touch(QStringLiteral("music/take.wav"));
    ASSERT_TRUE(s->Music().ConvertMusicFileIfNeeded(wav, QString()));
    EXPECT_EQ(wav, path(QStringLiteral("show/take.mp3")));
    QString plain = QStringLiteral("/music/plain.mp3");
    // A file that needs no conversion counts as success and keeps its path.
    EXPECT_TRUE(s->Music().ConvertMusicFileIfNeeded(plain, QString()));
    EXPECT_EQ(plain, QStringLiteral("/music/plain.mp3"));
    // Two conversions of the song and one of the WAV file make three; the plain MP3 never reached
    // the converter.
    EXPECT_EQ(converted.size(), 3);

    // Without a converter the file cannot be used and a text list leaves it out.
    SetAudioConverter({});
    writeAll(path(QStringLiteral("list.txt")), (song + QStringLiteral("\n")).toUtf8());
    s->Files().LoadProjectFile(path(QStringLiteral("list.txt")), false, false);
    EXPECT_TRUE(s->MusicList().isEmpty());
    SetAudioConverter(previous);
}

TEST_F(ServicesTest, WorkFolderRules)
{
    auto s = MakeSession();
    s->Files().SetProjectFileName(path(QStringLiteral("show.vtl")));
    const QString inside = Touch(QStringLiteral("show/in.jpg"));
    const QString outside = Touch(QStringLiteral("elsewhere/out.jpg"));
    AppSettings().SourceFileCopying = TSourceFileCopying{};
    // For a file already in the work folder the second argument decides. For one outside it
    // doesn't help: with the default settings out.jpg is not copied even when it is true.
    EXPECT_TRUE(s->Files().ShouldCopyToWorkFolder(inside, true));
    EXPECT_FALSE(s->Files().ShouldCopyToWorkFolder(inside, false));
    EXPECT_FALSE(s->Files().ShouldCopyToWorkFolder(outside, true));
    // A .kvg page is copied whatever its place, with the default settings and the second argument
    // false.
    EXPECT_TRUE(s->Files().ShouldCopyToWorkFolder(QStringLiteral("/p/page.kvg"), false));
    AppSettings().SourceFileCopying.Images = true;
    EXPECT_TRUE(s->Files().ShouldCopyToWorkFolder(outside, false));
    // Pictures and videos have separate switches, so turning on Images leaves the clip where it is
    // until Videos is set too.
    EXPECT_FALSE(s->Files().ShouldCopyToWorkFolder(QStringLiteral("/p/clip.mp4"), false));
    AppSettings().SourceFileCopying.Videos = true;
    EXPECT_TRUE(s->Files().ShouldCopyToWorkFolder(QStringLiteral("/p/clip.mp4"), false));

    // Removed files are deleted only inside the work folder and only when asked for.
    s->Files().DeleteWorkFile(inside);
    EXPECT_TRUE(QFileInfo::exists(inside));
    AppSettings().AdvancedOptions.DeleteRemovedProjectFiles = true;
    s->Files().DeleteWorkFile(outside);
    EXPECT_TRUE(QFileInfo::exists(outside));
    s->Files().DeleteWorkFile(inside);
    EXPECT_FALSE(QFileInfo::exists(inside));

    EXPECT_EQ(s->Files().GetProjectBaseName(), QStringLiteral("show"));
    // A numbered copy of the same size counts as the same file.
    const QString copy = Touch(QStringLiteral("show/out 2.jpg"));
    s->Files().AppendFrame(copy);
    // Both pictures were made with the same default content and so have the same size. That lets
    // "out 2.jpg" in the project answer for elsewhere/out.jpg, though folder and name differ.
    EXPECT_TRUE(s->Files().ProjectContainsFile(outside));
    EXPECT_FALSE(s->Files().ProjectContainsFile(Touch(QStringLiteral("elsewhere/out.png"), "longer data")));
}

TEST_F(ServicesTest, TransitionFacts)
{
    int alternatives = 0;
    for (int type = 0; type <= 260; ++type)
        alternatives += TMainSession::TransitionHasAlternative(type) ? 1 : 0;
    // The total guards the whole table against a changed entry, while the single types below show
    // where its gaps lie, such as 7 between 6 and 8, or 113 between 112 and 114.
    EXPECT_EQ(alternatives, 113);
    for (const int type : {6, 8, 85, 112, 114, 248})
        EXPECT_TRUE(TMainSession::TransitionHasAlternative(type)) << type;
    for (const int type : {7, 113, 249, 256})
        EXPECT_FALSE(TMainSession::TransitionHasAlternative(type)) << type;
    // Word transitions are the types 241 to 249, both ends included; the four checks stand on
    // either side of each end.
    EXPECT_FALSE(TMainSession::IsWordTransition(240));
    EXPECT_TRUE(TMainSession::IsWordTransition(241));
    EXPECT_TRUE(TMainSession::IsWordTransition(249));
    EXPECT_FALSE(TMainSession::IsWordTransition(250));
}

TEST_F(ServicesTest, StartTimesListing)
{
    ScriptedMessages messages;
    auto s = MakeSession();
    s->Project().DefaultDelay = 5;
    // Without transitions and fades the start times come from the display times alone, which keeps
    // the sums below simple.
    s->Project().Transitions.clear();
    s->Project().SlideshowFadeInOut = 0;
    for (int i = 0; i < 52; ++i)
        s->Files().AppendFrame(QStringLiteral("/p/%1.jpg").arg(i));
    s->FrameRecords().SetDisplayTime(QStringLiteral("/p/0.jpg"), 3);
    // The display time was written straight into the frame's record, so the session is told of the
    // change before the times are read.
    s->Files().SetSlideshowTimesHaveChanged();
    const QStringList lines = s->StartTimes().ShowFrameStartTimes().split(QStringLiteral("\r\n"));
    // Of the 52 frames the first 50 get a line each. Then follow the dots, an empty line and the
    // total, which makes 53.
    ASSERT_EQ(lines.size(), 53);
    EXPECT_EQ(lines.at(0), QStringLiteral("Frame #1: 0 s"));
    EXPECT_EQ(lines.at(1), QStringLiteral("Frame #2: 3 s"));
    EXPECT_EQ(lines.at(50), QStringLiteral("..."));
    EXPECT_EQ(lines.at(51), QString());
    // One frame of 3 s and 51 of 5 s make 3 + 255 = 258 s, so the total also counts the two frames
    // that the listing leaves out.
    EXPECT_EQ(lines.at(52), QStringLiteral("Total Length: 258 s"));
    EXPECT_EQ(messages.Texts.size(), 1);
}

} // namespace
} // namespace vtl::test
