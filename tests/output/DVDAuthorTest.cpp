// DVD authoring: the XML of dvdauthor, the chapter list rules, the line handler of the tool's output
// and the judgement of a run (a stand-in that fails after writing a VIDEO_TS.IFO).
#include "output/DVDAuthor.h"
#include "BurnDiskTestSupport.h"
#include "output/BurnJobLog.h"
#include "output/BurnRunState.h"
#include "utility/Routine.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cmath>
#include <limits>

namespace vtl::test {
namespace {

// Tests that run CreateDVDFiles point DVDAuthorProgram at a script from Stub or at a path that
// does not exist, so the run's outcome is set by a few shell commands. The XML, chapter and line
// handler tests without this fixture need no job or folder.
class DVDAuthorTest : public BurnDiskTest
{
protected:
    void TearDown() override
    {
        // The program path is cleared after each test so that a stub set by one cannot be picked
        // up by the next.
        DVDAuthorProgram.clear();
        BurnDiskTest::TearDown();
    }

    // A stand-in for dvdauthor: a script that prints lines and runs the given shell commands.
    QString Stub(const QString &body)
    {
        const QString file = path("stub-dvdauthor");
        writeAll(file, ("#!/bin/sh\n" + body + "\n").toUtf8());
        // The execute bit is added to the permissions the file already has; without it the script
        // could not be started as a program.
        QFile::setPermissions(file, QFile::permissions(file) | QFileDevice::ExeOwner);
        return file;
    }
};

TEST(DVDAuthorXML, ValuesAreEscapedAndControlCharactersRefused)
{
    EXPECT_EQ(EscapeXMLValue("/a&b/<c>\"d'.mpg"), "/a&amp;b/&lt;c&gt;&quot;d&apos;.mpg");
    // Letters outside ASCII pass through as they are, which suits the UTF-8 encoding that the XML
    // file declares in its first line.
    EXPECT_EQ(EscapeXMLValue(QString::fromUtf8("/Fotos/Überfahrt.mpg")),
              QString::fromUtf8("/Fotos/Überfahrt.mpg"));
    // A line break and the bell character (code 7) have no entity to stand for them here, so the
    // whole value is refused with EError instead of being written with a gap.
    EXPECT_THROW(EscapeXMLValue("/a\nb.mpg"), EError);
    EXPECT_THROW(EscapeXMLValue(QStringLiteral("/a") + QChar(7)), EError);
}

TEST(DVDAuthorXML, PostCommandsAndTitleElements)
{
    EXPECT_EQ(GetDVDPostCommand(TDVDTitleEnd::PlayAgain()), "jump chapter 1;");
    EXPECT_EQ(GetDVDPostCommand(TDVDTitleEnd::Menu()), "call menu;");
    EXPECT_EQ(GetDVDPostCommand(TDVDTitleEnd::Exit()), "exit;");
    EXPECT_EQ(GetDVDPostCommand(TDVDTitleEnd::PlayTitle(3)), "jump title 3;");
    // With the flag false, the menu command passed last leaves no trace and the post block holds
    // just the title's own end command. The case below sets the flag, and then the menu call
    // guarded by g4 comes first; the order matters, because a jump placed before it would leave
    // the title and the guard would not be reached.
    EXPECT_EQ(
        GetDVDTitlePGC("/v/a&b.mpg", "00:00:00.00,00:00:05.00", TDVDTitleEnd::Exit(), false,
                       TDVDTitleEnd::Menu()),
        "        <pgc>\r\n          <vob file=\"/v/a&amp;b.mpg\" chapters=\"00:00:00.00,00:00:05.00\" />\r\n"
        "          <post>exit; </post>\r\n        </pgc>");
    EXPECT_TRUE(GetDVDTitlePGC("x.mpg", "00:00:00.00", TDVDTitleEnd::PlayTitle(2), true, TDVDTitleEnd::Menu())
                    .contains("<post>if (g4==1) call menu; jump title 2; </post>"));
}

TEST_F(DVDAuthorTest, XMLFileHasOneTitlesetAndMenusOnlyWithButtons)
{
    auto job = MakeJob();
    const QString xml = path("dvd.xml");
    // The folder is passed with a closing slash and an ampersand: the dest attribute drops the
    // slash and escapes the ampersand. The last argument, true, makes the title play again, which
    // shows up as the jump to chapter 1.
    ASSERT_TRUE(CreateSingleTitleDVDAuthorXMLFile(*job, xml, path("out & more/"), "/v/show.mpg",
                                                  "00:00:00.00", TTVFormat::PALWide, true));
    const QString text = QString::fromUtf8(readAll(xml));
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    // Without a menu the vmgm element is written empty, so there is no jump command in it. The
    // line ends are part of the comparison and must stay CR LF.
    EXPECT_TRUE(text.contains("<dvdauthor dest=\"" + path("out &amp; more") +
                              "\">\r\n  <vmgm>\r\n  </vmgm>\r\n  <titleset>\r\n      <titles>\r\n"));
    EXPECT_TRUE(text.contains("<video format=\"pal\" aspect=\"16:9\" />"));
    EXPECT_TRUE(text.contains("<post>jump chapter 1; </post>"));
    EXPECT_FALSE(text.contains("<menus>"));
    EXPECT_TRUE(text.endsWith("</dvdauthor>\r\n"));
    // A menu vob without buttons leaves the menus out; with buttons they come first in the titleset.
    ASSERT_TRUE(CreateDVDAuthorXMLFile(*job, {.XMLFile = xml,
                                              .DestFolder = path("out"),
                                              .Titles = "T",
                                              .MenuVobFile = "/m.mpg",
                                              .MenuButtons = "",
                                              .TitleTVFormat = TTVFormat::NTSC,
                                              .MenuTVFormat = TTVFormat::NTSC}));
    // MenuVobFile is set here, so it is the empty MenuButtons that decides.
    EXPECT_FALSE(QString::fromUtf8(readAll(xml)).contains("<menus>"));
    // Titles and menu get different formats on purpose: the menu block must then show 16:9 and the
    // titles block 4:3, which would reveal a mix-up of the two fields. Titles and MenuButtons are
    // ready-made XML and go in unescaped, unlike file names.
    ASSERT_TRUE(CreateDVDAuthorXMLFile(*job, {.XMLFile = xml,
                                              .DestFolder = path("out"),
                                              .Titles = "T",
                                              .MenuVobFile = "/m.mpg",
                                              .MenuButtons = "<button>jump title 1;</button>\r\n",
                                              .TitleTVFormat = TTVFormat::NTSC,
                                              .MenuTVFormat = TTVFormat::NTSCWide}));
    const QString menu = QString::fromUtf8(readAll(xml));
    // The disc starts in the menu.
    EXPECT_TRUE(menu.contains("  <vmgm>\r\n    <fpc>jump titleset 1 menu;</fpc>\r\n  </vmgm>\r\n"));
    EXPECT_TRUE(
        menu.contains("    <menus>\r\n      <video format=\"ntsc\" aspect=\"16:9\" />\r\n      <pgc "
                      "entry=\"root\" pause=\"0\">\r\n"
                      "        <button>jump title 1;</button>\r\n        <vob file=\"/m.mpg\" />\r\n"));
    EXPECT_TRUE(menu.contains("<titles>\r\n        <video format=\"ntsc\" aspect=\"4:3\" />\r\nT\r\n"));
    // A control character in a file name is refused rather than written.
    EXPECT_FALSE(CreateSingleTitleDVDAuthorXMLFile(*job, xml, path("out"), "/v/a\tb.mpg", "00:00:00.00",
                                                   TTVFormat::PAL, false));
    // The folder of the XML file does not exist and is not created for it; the failure to write
    // comes back as false rather than as an exception.
    EXPECT_FALSE(CreateDVDAuthorXMLFile(*job, {.XMLFile = path("missing/dvd.xml"),
                                               .DestFolder = path("out"),
                                               .Titles = "T",
                                               .MenuVobFile = "",
                                               .MenuButtons = "",
                                               .TitleTVFormat = TTVFormat::PAL,
                                               .MenuTVFormat = TTVFormat::PAL}));
}

TEST(DVDAuthorChapters, ChapterListRules)
{
    // Builds n equal frames with no chapter mark or video flag of their own. Tests that need marks
    // set them afterwards on the returned vector.
    const auto stills = [](int n, float seconds = 1, float transition = 0) {
        std::vector<TChapterFrame> frames(static_cast<std::size_t>(n));
        for (TChapterFrame &f : frames) {
            f.Seconds = seconds;
            f.TransitionSeconds = transition;
        }
        return frames;
    };
    // Counts the commas plus one, so an empty list would count as 1, not 0.
    const auto count = [](const QString &list) { return list.split(u',').size(); };
    struct TCase
    {
        const char *Name;
        int Frames;
        int Chapters;
    };
    // 1-second frames: one chapter per frame, every 5th, every 10th, every N/99th rounded up.
    const TCase intervals[] = {{"99 frames: every frame", 99, 99},  {"100 frames: every 5th", 100, 20},
                               {"495 frames: every 5th", 495, 99},  {"496 frames: every 10th", 496, 50},
                               {"990 frames: every 10th", 990, 99}, {"991 frames: every 11th", 991, 91}};
    // The count is the number of frames divided by the step, rounded up: 496 / 10 gives 50 and 991
    // / 11 gives 91. The steps change exactly where the one before would pass 99 chapters, the
    // most a DVD title can hold: 496 frames at every 5th would give 100.
    for (const TCase &c : intervals)
        EXPECT_EQ(count(CreateDVDChapterList(stills(c.Frames), 0, 0, -1)), c.Chapters) << c.Name;
    // 991 / 99 is 10.01, rounded up to a step of 11, so with frames of one second the second
    // chapter is at 11 seconds.
    EXPECT_TRUE(
        CreateDVDChapterList(stills(991), 0, 0, -1).startsWith("00:00:00.00,00:00:11.00,00:00:22.00"));
    // Frame 0 counts its 2 seconds without the transition, later stills count 2 + 1. Frame 1
    // therefore starts at 2 and frame 2 at 2 + 3 = 5.
    EXPECT_EQ(CreateDVDChapterList(stills(3, 2, 1), 0, 0, -1), "00:00:00.00,00:00:02.00,00:00:05.00");
    // Hours past two digits and minutes.
    EXPECT_EQ(CreateDVDChapterList(stills(3, 3725), 0, 0, -1), "00:00:00.00,01:02:05.00,02:04:10.00");
    // 360000 seconds are 100 hours: the hours field grows to three digits and does not wrap.
    EXPECT_EQ(CreateDVDChapterList(stills(2, 360000), 0, 0, -1), "00:00:00.00,100:00:00.00");

    // With the frame rate a time names its frame's start, rounded up to the hundredth.
    EXPECT_EQ(CreateDVDChapterList(stills(3, 2, 1), 0, 0, -1, 30000.0 / 1001),
              "00:00:00.00,00:00:02.01,00:00:05.01");
    // At 30000/1001 above, 2 seconds are 59.94 frames, taken as frame 60, which starts at 2.002
    // seconds and so reads 2.01. At 25 frames a second 2 and 5 seconds are frames 50 and 125,
    // whose starts are whole hundredths, so nothing moves.
    EXPECT_EQ(CreateDVDChapterList(stills(3, 2, 1), 0, 0, -1, 25), "00:00:00.00,00:00:02.00,00:00:05.00");
    // Marked chapters: only those in the range, the first at the range start adds no second zero.
    std::vector<TChapterFrame> marked = stills(6, 2, 1);
    // The six frames start at 0, 2, 5, 8, 11 and 14 seconds, so the marks on 0, 3 and 5 stand for
    // 0, 8 and 14. Once marks exist they replace the automatic spacing.
    marked[0].Chapter = true;
    marked[3].Chapter = true;
    marked[5].Chapter = true;
    EXPECT_EQ(CreateDVDChapterList(marked, 0, 0, -1), "00:00:00.00,00:00:08.00,00:00:14.00");
    // Frames 1 to 2 hold no mark, and the result is the opening zero alone. It does not fall back
    // to the automatic spacing, which would name frame 2 as well.
    EXPECT_EQ(CreateDVDChapterList(marked, 0, 1, 2), "00:00:00.00");
    // The fade-in offsets a range from frame 0 of stills, never a later range or a video first.
    EXPECT_EQ(CreateDVDChapterList(marked, 1, 0, -1), "00:00:00.00,00:00:01.00,00:00:09.00,00:00:15.00");
    // Times count from the start of the range. Frame 3 counts its transition although it comes
    // first here, since frame 0 is the one that leaves it out: frames 3 and 4 take 3 seconds each,
    // so the mark on frame 5 is at 6.
    EXPECT_EQ(CreateDVDChapterList(marked, 1, 3, -1), "00:00:00.00,00:00:06.00");
    marked[0].Video = true;
    // With a video first, the fade-in of 1 second is not added, and the still after it loses its
    // transition. Frames 0 to 2 take 2 + 2 + 3 = 7 seconds, and two more stills of 3 lead to 13.
    EXPECT_EQ(CreateDVDChapterList(marked, 1, 0, -1), "00:00:00.00,00:00:07.00,00:00:13.00");
    // A still after a video has no transition time.
    std::vector<TChapterFrame> after = stills(3, 2, 1);
    // Frame 1 is the video, and its own transition second is left out: frame 2 starts at 2 + 2 =
    // 4, where three stills gave 5.
    after[1].Video = true;
    EXPECT_EQ(CreateDVDChapterList(after, 0, 0, -1), "00:00:00.00,00:00:02.00,00:00:04.00");
}

TEST(DVDAuthorChapters, OutOfRangeArgumentsAreHeldToTheRange)
{
    constexpr float inf = std::numeric_limits<float>::infinity();
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr int most = std::numeric_limits<int>::max();
    // The two flags, chapter and video, come before the two times in this initializer; all frames
    // of a case share one transition time.
    const auto stills = [](std::initializer_list<float> seconds, float transition = 0) {
        std::vector<TChapterFrame> frames;
        for (const float s : seconds)
            frames.push_back({false, false, s, transition});
        return frames;
    };
    // Each row bends one or two arguments. An end of -1 means up to the last frame, and a frame
    // rate of 0 means no rounding to frames; rates that are negative, infinite or no number give
    // the same result as 0.
    struct TCase
    {
        const char *Name;
        std::vector<TChapterFrame> Frames;
        float FadeIn;
        int First;
        int Last;
        double FrameRate;
        // A chapter that falls at 0 before rounding merges with the opening zero: lengths of NaN,
        // 1, 1 put frames 1 and 2 at 0 and 1, and the list has two entries. Equal times at the
        // upper limit are both kept, and so is the zero that the tiny frame rate makes out of 2
        // seconds.
        const char *Expected;
    };
    // The latest time a list names is 999:59:59; a length that is no number, or below 0, counts as 0.
    const TCase cases[] = {
        {"start past the end", stills({1, 1, 1}), 0, most, -1, 0, "00:00:00.00"},
        {"start and end past the end", stills({1, 1, 1}), 0, most, most, 25, "00:00:00.00"},
        {"start below 0", stills({1, 1}), 0, std::numeric_limits<int>::min(), most, 0,
         "00:00:00.00,00:00:01.00"},
        {"huge length", stills({1e30f, 1, 1}), 0, 0, -1, 0, "00:00:00.00,999:59:59.00,999:59:59.00"},
        {"huge length at a frame rate", stills({1e30f, 1}), 0, 0, -1, 25, "00:00:00.00,999:59:59.00"},
        {"infinite length", stills({inf, 1}), 0, 0, -1, 30000.0 / 1001, "00:00:00.00,999:59:59.00"},
        {"length no number", stills({nan, 1, 1}), 0, 0, -1, 0, "00:00:00.00,00:00:01.00"},
        {"negative length", stills({-5, 1, 1}), 0, 0, -1, 25, "00:00:00.00,00:00:01.00"},
        {"huge transition", stills({1, 1, 1}, 1e30f), 0, 0, -1, 0, "00:00:00.00,00:00:01.00,999:59:59.00"},
        {"transition no number", stills({1, 1}, nan), 0, 0, -1, 0, "00:00:00.00,00:00:01.00"},
        {"huge fade-in", stills({1, 1}), 1e30f, 0, -1, 0, "00:00:00.00,999:59:59.00"},
        {"fade-in no number", stills({1, 1}), nan, 0, -1, 0, "00:00:00.00,00:00:01.00"},
        {"negative infinite fade-in", stills({1, 1}), -inf, 0, -1, 0, "00:00:00.00,00:00:01.00"},
        {"frame rate no number", stills({2, 1}), 0, 0, -1, std::nan(""), "00:00:00.00,00:00:02.00"},
        {"infinite frame rate", stills({2, 1}), 0, 0, -1, std::numeric_limits<double>::infinity(),
         "00:00:00.00,00:00:02.00"},
        {"negative frame rate", stills({2, 1}), 0, 0, -1, -25, "00:00:00.00,00:00:02.00"},
        {"huge frame rate", stills({2, 1}), 0, 0, -1, 1e300, "00:00:00.00,00:00:02.00"},
        {"tiny frame rate", stills({2, 1}), 0, 0, -1, 1e-300, "00:00:00.00,00:00:00.00"},
    };
    // The limit also holds after rounding to frames: at 30000/1001 the frame nearest to 999:59:59
    // starts at 3599999.0026 seconds, which would round up to .01, yet the list must end in .00.
    for (const TCase &c : cases)
        EXPECT_EQ(CreateDVDChapterList(c.Frames, c.FadeIn, c.First, c.Last, c.FrameRate), c.Expected)
            << c.Name;
}

TEST(DVDAuthorOutput, LineHandlerTable)
{
    // The text that is shown when a line is not meant for display; the handler gets it as an
    // argument and returns it unchanged for such lines.
    const QString idle = QStringLiteral("Creating DVD Files...");
    struct TCase
    {
        const char *Line;
        // Logging and showing are separate decisions: the version line, the warning and the empty
        // line are logged but leave the idle text in place.
        bool Log;
        const char *Shown;
        // An exception line counts as an error unless it starts with "ERR:" as in the row above
        // the mplex one. Showing does not follow from it: the mplex exception is shown in full,
        // the dvdauthor one leaves the idle text.
        bool Error;
    };
    const TCase cases[] = {
        {"STAT: fixing VOBU at 3MB (1/2, 50%)", true, "Updating VOBU at 3MB (1/2, 50%)", false},
        {"STAT: VOBU 12 at 5MB, 1 PGCs", true, "VOBU 12 at 5MB, 1 PGCs", false},
        {"stat: fixing vobu", true, "Updating vobu", false},
        {"DVDAuthor::dvdauthor, version 0.7.2.", true, "Creating DVD Files...", false},
        {"Send bugs to <dvdauthor-users@lists.sourceforge.net>", false, "Creating DVD Files...", false},
        {"WARN: Skipping sector, waiting for first VOBU...", true, "Creating DVD Files...", false},
        {"", true, "Creating DVD Files...", false},
        {"ERR:  Exception: cannot open file", true, "ERR:  Exception: cannot open file", false},
        {"mplex: Exception: cannot open file", true, "mplex: Exception: cannot open file", true},
        {"dvdauthor: Exception: no file", true, "Creating DVD Files...", true},
        {"INFO: Creating menu for TOC", true, "INFO: Creating menu for TOC", false},
    };
    for (const TCase &c : cases) {
        const TDVDAuthorLine line = DVDAuthorOutputLine(QString::fromUtf8(c.Line), idle);
        EXPECT_EQ(line.Log, c.Log) << c.Line;
        EXPECT_EQ(line.Shown, QString::fromUtf8(c.Shown)) << c.Line;
        EXPECT_EQ(line.Error, c.Error) << c.Line;
    }
    // The word is found in any case, and the error text is what follows its colon, without the
    // leading space or the program's name.
    EXPECT_EQ(DVDAuthorOutputLine("x: EXCEPTION: disk full", idle).ErrorText, "disk full");
}

TEST_F(DVDAuthorTest, ExitStatusAndFreshFilesDecide)
{
    auto job = MakeJob();
    job->StartSlideshowLog();
    const QString out = path("dvd");
    const QString xml = MakeFile("dvd.xml");
    QString failure;
    // Exits 1 after writing a VIDEO_TS.IFO: a failure.
    DVDAuthorProgram = Stub("mkdir -p \"" + out + "/VIDEO_TS\"; echo x > \"" + out +
                            "/VIDEO_TS/VIDEO_TS.IFO\"; echo x > \"" + out +
                            "/VIDEO_TS/VTS_01_0.IFO\"; echo \"STAT: fixing $VIDEO_FORMAT $1 $2\"; exit 1");
    // The exit status outweighs the files: VIDEO_TS.IFO is there, but the run still counts as
    // failed. The state must be back at jsIdle afterwards.
    EXPECT_FALSE(CreateDVDFiles(*job, out, xml, TTVFormat::PAL, failure));
    EXPECT_EQ(job->State().JobState, jsIdle);
    // The same files and exit 0: made, with VIDEO_FORMAT set and the XML as the one argument after -x.
    DVDAuthorProgram = Stub("mkdir -p \"" + out + "/VIDEO_TS\"; echo x > \"" + out +
                            "/VIDEO_TS/VIDEO_TS.IFO\"; echo x > \"" + out +
                            "/VIDEO_TS/VTS_01_0.IFO\"; echo \"STAT: fixing $VIDEO_FORMAT $1 $2\"; exit 0");
    EXPECT_TRUE(CreateDVDFiles(*job, out, xml, TTVFormat::NTSC, failure));
    // The script prints VIDEO_FORMAT and its first two arguments in a "STAT: fixing" line, so one
    // log entry shows the environment and the command line. It reads "Updating" because the output
    // goes through the line handler before it is logged.
    EXPECT_TRUE(job->Log().ProcessLog().contains("Updating NTSC -x " + xml))
        << job->Log().ProcessLog().join('|').toStdString();
    // Exit 0 with the old files left from before: removed first, so not made.
    DVDAuthorProgram = Stub("exit 0");
    // The files of the successful run above are still in the folder at this point. If they were
    // not removed before the start, a tool that wrote nothing would pass as having made a DVD.
    EXPECT_FALSE(CreateDVDFiles(*job, out, xml, TTVFormat::PAL, failure));
    EXPECT_FALSE(QFile::exists(out + "/VIDEO_TS/VIDEO_TS.IFO"));
    // A program that cannot start.
    DVDAuthorProgram = path("no-such-program");
    EXPECT_FALSE(CreateDVDFiles(*job, out, xml, TTVFormat::PAL, failure));
    // An output folder that cannot be made.
    writeAll(path("file"), "x");
    DVDAuthorProgram = Stub("exit 0");
    // The parent of this folder is an ordinary file, so no directory can be created under it. The
    // stub would fail for want of files as well, so the log line checked next is what proves the
    // cause.
    EXPECT_FALSE(CreateDVDFiles(*job, path("file/dvd"), xml, TTVFormat::PAL, failure));
    EXPECT_TRUE(LogLines(*job).join('\n').contains("Unable to create output folder for DVD files"));
}

// A run that fills the drive: the cause is named (from the tool's words, or from the drive left
// without room when it says only that a write went wrong) and none of its files stay.
TEST_F(DVDAuthorTest, AFullDriveIsNamedAndItsFilesGo)
{
    auto job = MakeJob();
    job->StartSlideshowLog();
    const QString out = path("dvd");
    const QString xml = MakeFile("dvd.xml");
    // Leaves a 4096-byte VOB behind before the tool reports its error. The text ends in a
    // semicolon so that each stub can add its own message and exit status.
    const QString partial =
        "mkdir -p \"" + out + "/VIDEO_TS\"; head -c 4096 /dev/zero > \"" + out + "/VIDEO_TS/VTS_01_1.VOB\"; ";
    QString failure;
    // The message goes to standard error, so this also checks that the run reads that stream. The
    // words alone must be enough, as the free space has not been changed yet.
    DVDAuthorProgram = Stub(partial + "echo 'ERR:  write: No space left on device' >&2; exit 1");
    EXPECT_FALSE(CreateDVDFiles(*job, out, xml, TTVFormat::PAL, failure));
    EXPECT_EQ(failure, DiskFullText(out));
    EXPECT_FALSE(QFile::exists(out + "/VIDEO_TS/VTS_01_1.VOB"));

    DVDAuthorProgram = Stub(partial + "echo 'ERR:  Error 0 -- Success -- writing data' >&2; exit 1");
    // The tool's message now gives no reason, so the empty drive reported by the host is the one
    // hint left. It is set before the run because the check happens inside CreateDVDFiles.
    host.FreeBytes = 0;
    EXPECT_FALSE(CreateDVDFiles(*job, out, xml, TTVFormat::PAL, failure));
    EXPECT_EQ(failure, DiskFullText(out));
    EXPECT_FALSE(QFile::exists(out + "/VIDEO_TS/VTS_01_1.VOB"));

    // Room on the drive and no word of it: no cause to name.
    host.FreeBytes = std::int64_t(1) << 40;
    // The same stub fails again, now with 2^40 bytes free. The string still holds the disk-full
    // text of the last run, so the call must also empty it and not just leave it alone.
    EXPECT_FALSE(CreateDVDFiles(*job, out, xml, TTVFormat::PAL, failure));
    EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
}

} // namespace
} // namespace vtl::test
