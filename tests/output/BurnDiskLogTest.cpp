/*
 * Checks what a job reports while it works: the lines of the log file, the closing summary, the
 * process log, and the captions, bars and titles sent to the view. The log tests start the log,
 * write through Log() and read the file back without its time stamps; reading closes the log
 * first. The progress tests look at the values that the recording view received last. The view and
 * the host belong to the fixture, so their values carry over when a test makes several jobs.
 */
#include "BurnDiskTestSupport.h"

#include "output/BurnJobLog.h"
#include "output/BurnRequest.h"
#include "output/BurnRunState.h"
#include "utility/SystemRoutine.h"

using namespace vtl;
using namespace vtl::test;

namespace {

class BurnDiskLogTest : public BurnDiskTest
{
protected:
    void SetUp() override
    {
        // The base set-up resets the settings, so logging has to be switched on after it.
        BurnDiskTest::SetUp();
        AppSettings().LoggingSettings.LogCreation = true;
    }

    // The lines written after the log's own header.
    QStringList LinesAfter(TBurnDiskJob &job, const QString &first)
    {
        const QStringList lines = LogLines(job);
        // The search matches a whole line, not a part of one. If the line is missing, the result
        // is an empty list.
        const qsizetype start = lines.indexOf(first);
        return start < 0 ? QStringList() : lines.mid(start);
    }
};

// Three equal calls leave two lines and a count of 2, and in a later test two equal calls leave
// two lines and a count of 1. The count is therefore the number of calls after the first, not the
// number of lines left out.
TEST_F(BurnDiskLogTest, RepeatsFoldIntoACount)
{
    auto job = MakeJob();
    job->StartSlideshowLog();
    job->Log().AddToLog("CreateSS", "start");
    for (int i = 0; i < 3; ++i)
        job->Log().AddToLog("CreateSS", "Converting");
    job->Log().AddToLog("CreateSS", "Done");
    job->Log().AddToLog("Finish", "Done"); // same message, another routine: not a repeat
    const QStringList expected{"[CreateSS] start", "[CreateSS] Converting", "[CreateSS] Converting",
                               "REPEATED x 2",     "[CreateSS] Done",       "[Finish] Done"};
    EXPECT_EQ(LinesAfter(*job, "[CreateSS] start").mid(0, expected.size()), expected);
}

// A line written straight to the file comes after the repeats folded before it, and ends the fold.
TEST_F(BurnDiskLogTest, ALineWrittenStraightComesAfterTheFoldedRepeats)
{
    auto job = MakeJob();
    job->StartSlideshowLog();
    for (int i = 0; i < 3; ++i)
        job->Log().AddToLog("-", QString());
    job->Log().WriteSlideshowLogLine("COMMENCING SLIDESHOW CREATION");
    // The same message as before the straight line. It must stand as a line of its own and not add
    // to the earlier count.
    job->Log().AddToLog("-", QString());
    const QStringList expected{"[-] ", "[-] ", "REPEATED x 2", "COMMENCING SLIDESHOW CREATION", "[-] "};
    EXPECT_EQ(LinesAfter(*job, "[-] ").mid(0, expected.size()), expected);
}

// Repeats are found by comparing whole messages. Frames 1 is the beginning of frames 10, and a
// comparison by prefix would swallow it; here just the two equal calls in the middle fold.
TEST_F(BurnDiskLogTest, ALineThatIsAPrefixOfThePreviousIsStillWritten)
{
    auto job = MakeJob();
    job->StartSlideshowLog();
    job->Log().AddToLog("R", "Writing frames 10");
    job->Log().AddToLog("R", "Writing frames 1");
    job->Log().AddToLog("R", "Writing frames 1");
    job->Log().AddToLog("R", "Writing frames 10");
    const QStringList expected{"[R] Writing frames 10", "[R] Writing frames 1", "[R] Writing frames 1",
                               "REPEATED x 1", "[R] Writing frames 10"};
    EXPECT_EQ(LinesAfter(*job, "[R] Writing frames 10").mid(0, expected.size()), expected);
}

TEST_F(BurnDiskLogTest, TheLogStartsWithItsHeaderAndTheOldLogIsKept)
{
    writeAll(AppSettings().LoggingSettings.LogFileName, "previous run\n");
    TBurnDiskJob job(&host, &view);
    ASSERT_TRUE(job.PrepareDialog(JobSetupOf(TBurnJobMode::Project, "Burning project: /shows/Trip.vtl",
                                             TTVFormat::NTSC, 4, {}, 1, {}, {}, {}, {MakeFile("a.jpg")},
                                             TVtlProject(), "Trip")));
    // StartSlideshowLog is not called here: preparing and showing the job is enough to get the
    // header written.
    job.FormShow();
    EXPECT_EQ(readAll(GetLogFileName(AppSettings().LoggingSettings, 1)), "previous run\n");
    const QStringList lines = LogLines(job);
    EXPECT_TRUE(lines.contains("[Prepare] Project File: /shows/Trip.vtl"));
    EXPECT_TRUE(lines.contains("[Prepare] Frames: 1 (1 images / 0 videos)"));
    EXPECT_TRUE(lines.contains("[Prepare] Sounds: 0"));
    // The system is named as what it is, not as a Windows version.
    EXPECT_TRUE(lines.contains(QStringLiteral("[Prepare] Operating System: ") + GetWindowsVersionName()));
    EXPECT_TRUE(lines.filter("Windows").isEmpty());
    EXPECT_TRUE(lines.contains("[Prepare] Purpose: Burning project: /shows/Trip.vtl (0)"));
    EXPECT_TRUE(lines.contains("[Prepare] Default Start"));
    EXPECT_EQ(lines.filter("[Prepare] End").size(), 1);
}

TEST_F(BurnDiskLogTest, SummaryIsWrittenAtTheEnd)
{
    auto job = MakeJob();
    ASSERT_TRUE(
        job->PrepareDialog(JobSetupOf(TBurnJobMode::Project, "Burning project: x", TTVFormat::NTSC, 4, {}, 1,
                                      {}, {}, {}, {MakeFile("a.jpg")}, TVtlProject(), "Trip")));
    job->FormShow();
    // The third argument also puts the line into the summary. The message is given twice in a row,
    // yet the summary that FormClose writes must hold it once.
    job->Log().AddToLog("CheckSpaceOnDisk", "Aborted due to excess size", true);
    job->Log().AddToLog("CheckSpaceOnDisk", "Aborted due to excess size", true);
    job->Log().AddToLog("Finish", "Finished", true);
    EXPECT_TRUE(job->FormClose(mrOk));
    const QStringList lines = LogLines(*job);
    const qsizetype header = lines.lastIndexOf("DVD VANTELO BURN SUMMARY");
    ASSERT_GE(header, 0);
    const QStringList summary = lines.mid(header);
    EXPECT_TRUE(summary.contains("Purpose: Burning project: x (0)"));
    EXPECT_TRUE(summary.contains("Frames: 1 (1 images / 0 videos)"));
    EXPECT_EQ(summary.filter("Aborted due to excess size").size(), 1);
    EXPECT_TRUE(summary.contains("Finished"));
    EXPECT_TRUE(job->Log().SummaryLines().isEmpty());
}

TEST_F(BurnDiskLogTest, ASummaryOfOneLineIsDiscarded)
{
    auto job = MakeJob();
    job->StartSlideshowLog();
    // Writing the summary also empties its list. Without this first call the header's lines would
    // still be there, and the line added next would not be the single one that makes the summary
    // be dropped.
    job->Log().WriteBurnSummary(); // the header's summary lines
    job->Log().AddToLog("X", "only", true);
    job->Log().WriteBurnSummary();
    EXPECT_TRUE(job->Log().SummaryLines().isEmpty());
    const QStringList after = LinesAfter(*job, "[X] only");
    ASSERT_FALSE(after.isEmpty());
    EXPECT_FALSE(after.contains("DVD VANTELO BURN SUMMARY"));
    EXPECT_EQ(after.filter("only").size(), 1);
}

TEST_F(BurnDiskLogTest, DetailLinesOnlyWithDebugLogging)
{
    auto job = MakeJob();
    job->StartSlideshowLog();
    job->Log().LogDetail("R", "hidden");
    // The setting is read at the time of the call, so switching it takes effect on a log that is
    // already open.
    AppSettings().LoggingSettings.AdvancedDebugLogging = true;
    job->Log().LogDetail("R", "shown");
    AppSettings().LoggingSettings.AdvancedDebugLogging = false;
    const QStringList lines = LogLines(*job);
    EXPECT_FALSE(lines.contains("[R] hidden"));
    EXPECT_TRUE(lines.contains("[R] shown"));
}

TEST_F(BurnDiskLogTest, ProcessLogKeepsAThousandLinesAndCyclesDots)
{
    auto job = MakeJob();
    for (int i = 0; i < 1001; ++i)
        job->Log().LogOut(QStringLiteral("Line %1.").arg(i), false, false);
    ASSERT_EQ(job->Log().ProcessLog().size(), 1000);
    EXPECT_EQ(job->Log().ProcessLog().first(), "Line 1.");

    job->Log().ClearProcessLog();
    QStringList seen;
    // A repeated message replaces the last line and gains a dot, so one line remains. The first
    // call shows no dot, the thirteenth shows twelve, and the fourteenth starts again with one.
    for (int i = 0; i < 15; ++i) {
        job->Log().LogOut("Working", false, false);
        seen << job->Log().ProcessLog().last();
    }
    EXPECT_EQ(job->Log().ProcessLog().size(), 1);
    EXPECT_EQ(seen.at(0), "Working");
    EXPECT_EQ(seen.at(12), "Working............");
    EXPECT_EQ(seen.at(13), "Working.");
    EXPECT_EQ(seen.at(14), "Working..");

    job->LogCancel("Cancelled by user");
    EXPECT_TRUE(job->State().Cancelled);
    EXPECT_EQ(job->Log().ProcessLog().last(), "Cancelled by user");
}

TEST_F(BurnDiskLogTest, ProgressOfASavingJobEndsAtTheFullBar)
{
    auto job = MakeJob();
    job->Request().Pages().SaveToFile = true;
    job->Log().ShowBuildDVDStatus();
    EXPECT_EQ(view.Caption, "Creating DVD Files (Task 3 of 3)");
    EXPECT_EQ(view.TotalPosition, 62);
    EXPECT_EQ(view.TotalMaximum, 65);
    // The task starts at 60, has a share of 5 and is done with 2 of 2, which gives 65. That is the
    // full bar when saving; with burning still to come it is 65 of 100.
    job->Log().UpdateProgress("Creating DVD Files", "Creating DVD Files", 60, 5, 2, 2);
    EXPECT_EQ(view.TotalPosition, 65);
    EXPECT_EQ(view.TotalMaximum, 65);
    EXPECT_EQ(view.Title, "DVD Vantelo  - 100% Complete (Creating DVD Files)");

    job->Request().Pages().SaveToFile = false;
    job->Log().UpdateProgress("Creating DVD Files", "Creating DVD Files", 60, 5, 2, 2);
    EXPECT_EQ(view.TotalPosition, 65);
    EXPECT_EQ(view.TotalMaximum, 100);
    EXPECT_EQ(view.Title, "DVD Vantelo  - 65% Complete (Creating DVD Files)");
    // A preview run counts three tasks even though the job is not set to save.
    job->State().PreviewRun = true;
    EXPECT_EQ(job->Log().FormatTaskNumber(2), " (Task 2 of 3)");
    job->State().PreviewRun = false;
    EXPECT_EQ(job->Log().FormatTaskNumber(2), " (Task 2 of 4)");
}

TEST_F(BurnDiskLogTest, SubTasksShareTheSlideshowTask)
{
    auto job = MakeJob();
    // The second of two sub tasks at half way gives (1 + 0.5) / 2, or 75 percent. The slideshow
    // task starts at 5 with a share of 55, and three quarters of 55 is 41.25, cut to 41.
    job->Log().SetSubTask("Creating Slideshow", 1, 2);
    job->Log().UpdateSubTaskProgress(50, 100);
    EXPECT_EQ(view.Caption, "Creating Slideshow (Task 2 of 4)");
    EXPECT_EQ(view.CurrentPercent, 75);
    EXPECT_EQ(view.TotalPosition, 5 + 41);
    job->Log().SetSubTask("Creating Slideshow", 0, 1);
    job->Log().UpdateSubTaskProgress(0, 10);
    EXPECT_EQ(view.Caption, "Creating Slideshow");
    EXPECT_EQ(view.TotalPosition, 5);
    // A started task shows at least 1%, an unfinished one at most 99%.
    job->Log().UpdateSubTaskProgress(1, 1000);
    EXPECT_EQ(view.CurrentPercent, 1);
    job->Log().UpdateSubTaskProgress(999, 1000);
    EXPECT_EQ(view.CurrentPercent, 99);

    job->Log().ResetProgress("Preparing");
    EXPECT_EQ(view.TotalPosition, 0);
    EXPECT_EQ(host.RestoredTitles, 1);
}

// A run that ends failed or cancelled keeps its bars where it stopped, in the error or paused look, and
// its label and process log say how it ended; every end gives the titles back.
TEST_F(BurnDiskLogTest, TheEndOfARunSaysHowItEnded)
{
    struct TCase
    {
        TProcessingResult Result;
        QString Caption; // the label afterwards (empty: as the last task left it)
        int BarState;
    };
    const TCase cases[] = {
        {TProcessingResult::OK, QString(), 1},
        {TProcessingResult::Cancelled, QStringLiteral("Slideshow creation cancelled"), 3},
        {TProcessingResult::Error, QStringLiteral("Slideshow creation failed"), 2},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(int(c.Result));
        auto job = MakeJob();
        job->Request().Pages().SaveToFile = true;
        job->Log().UpdateProgress("Creating Slideshow (Task 2 of 3)", "Creating Slideshow", 5, 55, 74, 100);
        const int total = view.TotalPosition;
        ASSERT_EQ(view.CurrentPercent, 74);
        ASSERT_FALSE(view.Title.isEmpty());
        // The host counts over the whole table, so the check below compares with the count before
        // this end.
        const int restored = host.RestoredTitles;
        job->Log().EndProgress(c.Result);
        EXPECT_TRUE(view.Title.isEmpty()) << view.Title.toStdString();
        EXPECT_EQ(host.RestoredTitles, restored + 1);
        EXPECT_EQ(view.BarState, c.BarState);
        EXPECT_EQ(view.CurrentPercent, 74);
        EXPECT_EQ(view.TotalPosition, total);
        const QString caption =
            c.Caption.isEmpty() ? QStringLiteral("Creating Slideshow (Task 2 of 3)") : c.Caption;
        EXPECT_EQ(view.Caption, caption);
        // Asking by value() gives an empty string for an empty process log, where last() would
        // need at least one entry.
        if (!c.Caption.isEmpty()) {
            EXPECT_EQ(job->Log().ProcessLog().value(job->Log().ProcessLog().size() - 1), c.Caption);
        }
        view.BarState = 1;
    }
}

TEST_F(BurnDiskLogTest, ExtraBurnDetailsFollowTheSetting)
{
    AppSettings().BurnDefaults.DisplayExtraBurnDetails = false;
    auto job = MakeJob();
    job->PrepareDialog_Special(TBurnJobMode::MultishowBurner, "x", TSlideshowFormat::DVD, "Disc");
    job->FormShow();
    // The view's value is an optional that starts out empty, and an empty one does not equal
    // false. The check therefore also proves that FormShow passed the setting on.
    EXPECT_EQ(view.ExtraDetails, false);
    job->Log().SetExtraBurnDetails(true);
    EXPECT_EQ(view.ExtraDetails, true);
    EXPECT_FALSE(AppSettings().BurnDefaults.DisplayExtraBurnDetails)
        << "the stored choice is the wizard's to keep";
}

} // namespace
