/*
 * Runs a burn job against real files and recorded dialogs to pin down three things: which work
 * files it may create and delete, when it asks about disk space, and how it counts length, frames
 * and size. A test gets a job from a helper, sets the format and save-to-file choice on the
 * request, then calls the folder or estimate part and looks at the disk, the log, the boxes or the
 * view. The request comes first because folders, ownership and sizes depend on it. Boxes, answers,
 * host and settings are shared fixture state, so a test that changes them in a loop puts them
 * back. Frame counts and display time are read after a call that calculates them.
 */
#include "BurnDiskTestSupport.h"
#include "output/BurnEstimates.h"
#include "output/BurnJobLog.h"
#include "output/BurnRequest.h"
#include "output/BurnRunState.h"
#include "output/BurnWorkFolders.h"
#include "output/OutputFormats.h"
#include "utility/FileRoutine.h"
#include "utility/Rounding.h"

#include <QFileInfo>
#include <climits>
#include <functional>
#include <stdexcept>

using namespace vtl;
using namespace vtl::test;

namespace {

class BurnDiskWorkFilesTest : public BurnDiskTest
{
protected:
    // A prepared project job with one picture, burning a DVD.
    std::unique_ptr<TBurnDiskJob> ProjectJob()
    {
        // The expectation on PrepareDialog does not stop the test, so a failed preparation shows
        // up here first and then as odd results in the calling test.
        auto job = MakeJob();
        TVtlProject project;
        SetDefaultProjectSettings(project);
        EXPECT_TRUE(
            job->PrepareDialog(JobSetupOf(TBurnJobMode::Project, "Burning project: x", TTVFormat::NTSC, 4, {},
                                          1, {}, {}, {}, {MakeFile("a.jpg")}, project, "Trip")));
        job->Request().SetSelectedSlideshowFormat(TSlideshowFormat::DVD);
        // With this off the job burns, so the video is one of its work files. With it on, the
        // output belongs to the user and other deletion rules apply.
        job->Request().Pages().SaveToFile = false;
        return job;
    }
};

TEST_F(BurnDiskWorkFilesTest, WorkFilesAreMadeExclusivelyInAPrivateFolder)
{
    auto job = ProjectJob();
    const QString folder = job->Folders().GetWorkFolder();
    EXPECT_TRUE(folder.startsWith(AppSettings().TemporaryFolder));
    EXPECT_TRUE(folder.endsWith("/~kvt/"));
    const QString temp = job->Folders().GetTempFolder();
    // The mask keeps just the group and other read bits, so zero means that no account but the
    // owner's can read the folder.
    EXPECT_EQ(QFileInfo(temp).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);

    const QString first = job->Folders().GenerateKVTTempFile("frame.bmp", true, true);
    // The first call has already created its file, so the same name is taken and the second caller
    // gets a "_2" before the extension. Creating the file at once is what reserves the name.
    const QString second = job->Folders().GenerateKVTTempFile("frame.bmp", true, true);
    EXPECT_EQ(first, folder + "_kv_frame.bmp");
    EXPECT_EQ(second, folder + "_kv_frame_2.bmp");
    EXPECT_TRUE(QFileInfo::exists(first));
    EXPECT_TRUE(QFileInfo::exists(second));
    // A name never leads out of the folder.
    const QString escaped = job->Folders().GenerateKVTTempFile("../../outside.txt");
    // Directory parts are dropped and "../../outside.txt" becomes "outside.txt". Without the two
    // flags the file also gets no "_kv_" prefix and lies in the temporary folder instead of the
    // work folder.
    EXPECT_EQ(escaped, temp + "outside.txt");
    const QString video = job->Folders().GenerateKVTTempMPEGFile();
    EXPECT_TRUE(QFileInfo(video).fileName().startsWith("_kv_Slideshow_"));
    EXPECT_TRUE(video.endsWith(".mpg"));
    EXPECT_TRUE(video.startsWith(folder));
}

TEST_F(BurnDiskWorkFilesTest, TheThousandAndFirstNameComesFromANewWorkFolder)
{
    auto job = ProjectJob();
    const QString first = job->Folders().GetWorkFolder();
    // One call was made above and 999 follow here, which makes 1000 uses of the first folder. The
    // assertion ends the test at the first mismatch instead of reporting hundreds of them.
    for (int i = 1; i < 1000; ++i)
        ASSERT_EQ(job->Folders().GetWorkFolder(), first) << i;
    // This is call 1001. Asking for the folder counts as a use even when no file is made in it.
    const QString next = job->Folders().GetWorkFolder();
    EXPECT_NE(next, first);
    EXPECT_TRUE(next.endsWith("/~kvt_2/"));
    // Both folders stay listed in the order they were made, so moving on to a new one does not
    // lose track of the old.
    EXPECT_EQ(job->Folders().WorkFolders(), QStringList({first, next}));
}

TEST_F(BurnDiskWorkFilesTest, ASecondJobKeepsItsWorkFiles)
{
    auto first = ProjectJob();
    auto second = ProjectJob();
    // This file is never added to the first job's temporary list. That it is gone after the close
    // shows that clean-up covers the work folder and not just the listed names.
    const QString mine = first->Folders().GenerateKVTTempFile("frame.bmp", true, true);
    const QString theirs = second->Folders().GenerateKVTTempFile("frame.bmp", true, true);
    const QString theirVideo = second->Folders().GenerateKVTTempMPEGFile();
    second->Folders().SetVideoFile(theirVideo);
    second->Folders().AddTempFile(theirs);
    const QString theirPreview = second->Folders().CreatePreviewFolder();
    // Both jobs asked for the same name and run in the same process, so separate folders are what
    // keeps them from sharing a file.
    EXPECT_NE(QFileInfo(mine).path(), QFileInfo(theirs).path());
    // Names another program left in the shared temporary folder.
    QDir().mkpath(AppSettings().TemporaryFolder + "~kvtpreview");
    writeAll(AppSettings().TemporaryFolder + "~kvtpreview/other.jpg", "x");

    // The first job lists the second one's files as its own temporary files: they stay all the same.
    first->Folders().AddTempFile(theirs);
    first->Folders().SetVideoFile(theirVideo);
    first->FormShow();
    EXPECT_TRUE(first->FormClose(mrOk));
    // Destroying the job is part of the check: neither closing it nor its destructor may touch the
    // other job's files.
    first.reset();
    EXPECT_FALSE(QFileInfo::exists(mine));
    EXPECT_TRUE(QFileInfo::exists(theirs));
    EXPECT_TRUE(QFileInfo::exists(theirVideo));
    EXPECT_TRUE(QFileInfo::exists(theirPreview));
    EXPECT_TRUE(QFileInfo::exists(AppSettings().TemporaryFolder + "~kvtpreview/other.jpg"));

    // Closing the second job removes the very files that survived above. They were kept because of
    // who owns them, not because they could not be deleted.
    EXPECT_TRUE(second->FormClose(mrOk));
    EXPECT_FALSE(QFileInfo::exists(theirs));
    EXPECT_FALSE(QFileInfo::exists(theirVideo));
    EXPECT_FALSE(QFileInfo::exists(theirPreview));
}

TEST_F(BurnDiskWorkFilesTest, CleanUpNeverFollowsALink)
{
    QDir().mkpath(path("outside"));
    const QString precious = MakeFile("outside/photo.jpg");
    auto job = ProjectJob();
    const QString folder = job->Folders().GetWorkFolder();
    // Assertions guard both links, since without them the file outside would survive for the wrong
    // reason.
    ASSERT_TRUE(QFile::link(path("outside"), folder + "linked"));
    ASSERT_TRUE(QFile::link(precious, folder + "photo.jpg"));
    // Listed through the link: not a file of the job.
    job->Folders().AddTempFile(folder + "linked/photo.jpg");
    // This entry is itself a link in the work folder, unlike the one above, which reaches a real
    // file through a linked directory. Here the link may go, but its target must stay.
    job->Folders().AddTempFile(folder + "photo.jpg");
    // The call reports success even though one listed entry is not the job's to delete: skipping
    // it is no failure.
    EXPECT_TRUE(job->Folders().DeleteAllTemporaryFiles(false, false));
    EXPECT_TRUE(QFileInfo::exists(precious));
    EXPECT_FALSE(QFileInfo(folder + "photo.jpg").isSymLink());

    // A work folder that was swapped for a link.
    const QString second = job->Folders().GetWorkFolder();
    // Far fewer than 1000 uses were made, so this is the same path as the folder above. The real
    // directory has to go before a link can take its name.
    QDir(second).removeRecursively();
    // The slash is cut off because a link is created under a plain name, not under a path that
    // ends as a directory.
    ASSERT_TRUE(QFile::link(path("outside"), ExcludeTrailingSlash(second)));
    job->Folders().DeleteWorkFolders();
    EXPECT_TRUE(QFileInfo::exists(precious));
    // The link that took the folder's place is removed as well, while the directory it points to
    // keeps its photo.
    EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST_F(BurnDiskWorkFilesTest, AnUnchangedVideoIsReused)
{
    auto job = ProjectJob();
    const QString video = job->Folders().GenerateKVTTempMPEGFile();
    writeAll(video, "mpeg");
    job->Folders().SetVideoFile(video);
    // Marks the video as matching the current settings. Together with the existing file this is
    // what makes it reusable.
    job->Folders().SetOutputChanged(false);
    EXPECT_TRUE(job->Folders().HasValidVideoFile());
    // A finished run's clean-up of its listed temporary files keeps the video for the next run.
    job->Folders().AddTempFile(job->Folders().GenerateKVTTempFile("frame.bmp", true, true));
    // The job's own list is passed in and comes back empty, so a later clean-up does not go over
    // the same names again.
    job->Folders().DeleteListedFiles(job->Folders().TempFiles());
    EXPECT_TRUE(job->Folders().TempFiles().isEmpty());
    EXPECT_TRUE(job->Folders().HasValidVideoFile());

    const QString generated = job->Folders().GenerateKVTTempFile("menu.png", true, true);
    job->Folders().GeneratedFiles() << generated;
    // One call drops everything made from the old settings: the video file is deleted, its path is
    // cleared and the list of generated files is emptied.
    job->Folders().SetOutputChanged(true);
    EXPECT_FALSE(job->Folders().HasValidVideoFile());
    EXPECT_FALSE(QFileInfo::exists(video));
    EXPECT_TRUE(job->Folders().GetVideoFile().isEmpty());
    EXPECT_TRUE(job->Folders().GeneratedFiles().isEmpty());
}

TEST_F(BurnDiskWorkFilesTest, TheUsersOwnVideoIsNeverDeleted)
{
    const QString own = MakeFile("My Show.mpg");
    auto job = ProjectJob();
    job->Request().SetSelectedSlideshowFormat(TSlideshowFormat::MPEG1);
    job->Request().Pages().SaveToFile = true;
    // The rest of the test rests on this action: MPEG1 with save-to-file makes the video the
    // user's result rather than a step towards a disc.
    ASSERT_EQ(job->Request().GetOutputAction(), TOutputAction::SaveVideo);
    job->Folders().SetVideoFile(own);
    // Being listed as temporary does not make the file the job's own, so even this entry must not
    // lead to its deletion.
    job->Folders().AddTempFile(own);
    job->Folders().SetOutputChanged(true);
    EXPECT_TRUE(QFileInfo::exists(own));
    // Burning: the video is not the job's own work file either, so it is only forgotten.
    job->Request().Pages().SaveToFile = false;
    // Set again so that the burn case starts from a known path, whatever the call above left
    // there.
    job->Folders().SetVideoFile(own);
    job->Folders().SetOutputChanged(true);
    EXPECT_TRUE(QFileInfo::exists(own));
    EXPECT_TRUE(job->Folders().GetVideoFile().isEmpty());
}

TEST_F(BurnDiskWorkFilesTest, MultishowRendersKeepTheirFilesUntilTheDiscIsBuilt)
{
    auto job = MakeJob();
    // Each project of a multishow is converted by a run of its own and its files are needed by the
    // later disc build, so closing this run must not clean up as a normal project does.
    job->PrepareDialog_Special(TBurnJobMode::MultishowProject, "Converting project 1 for multishow: x",
                               TSlideshowFormat::DVDMPEG, "One");
    const QString temp = job->Folders().GenerateKVTTempFile("frame.bmp", true, true);
    job->Folders().AddTempFile(temp);
    const QString video = job->Folders().GenerateKVTTempMPEGFile();
    job->Folders().GeneratedFiles() << video;
    EXPECT_TRUE(job->FormClose(mrOk));
    EXPECT_TRUE(QFileInfo::exists(temp));
    EXPECT_TRUE(QFileInfo::exists(video));
    EXPECT_EQ(job->Folders().GeneratedFiles(), QStringList{video});
    // The explicit call with its second argument set removes the temporary file that the close
    // left in place.
    EXPECT_TRUE(job->Folders().DeleteAllTemporaryFiles(false, true));
    EXPECT_FALSE(QFileInfo::exists(temp));
}

TEST_F(BurnDiskWorkFilesTest, ExtraFilesAndDiscRootFiles)
{
    auto job = ProjectJob();
    job->Request().SetSelectedSlideshowFormat(TSlideshowFormat::PC);
    job->Request().Pages().SaveToFile = true;
    // The output path is set before extras are added, because on a saved PC show they are copied
    // there at once.
    job->Request().Pages().OutputFile = path("out");
    const QString picture = MakeFile("p.jpg");
    job->Folders().AddExtraFolder("VTL_FILES");
    job->Folders().AddExtraFile(picture, "VTL_FILES");
    // The folder entry stands before the file that goes into it and carries a "New_Folder: "
    // prefix, which tells it apart from file paths in the same list.
    EXPECT_EQ(job->Folders().ExtraFiles(), QStringList({"New_Folder: VTL_FILES", picture}));
    EXPECT_TRUE(QFileInfo::exists(path("out/VTL_FILES/p.jpg")));
    job->Folders().GeneratedFiles() << "g1";
    // Generated names are appended after the existing extras. "g1" need not exist on disk for
    // that.
    job->Folders().AddGeneratedFilesToExtraFiles();
    EXPECT_EQ(job->Folders().ExtraFiles().last(), "g1");

    // The mixed case of "Autorun.INF" does not matter here, nor does the folder it lies in. With
    // PC output a photo does not belong in the root, while with PDF output the same photo does.
    EXPECT_TRUE(job->Folders().IsDiscRootFile("/opt/Viewer/Autorun.INF"));
    EXPECT_TRUE(job->Folders().IsDiscRootFile("/opt/Viewer/VanteloViewer.exe"));
    EXPECT_FALSE(job->Folders().IsDiscRootFile("/shows/photo.jpg"));
    job->Request().SetSelectedSlideshowFormat(TSlideshowFormat::PDF);
    EXPECT_TRUE(job->Folders().IsDiscRootFile("/shows/photo.jpg"));

    job->Request().SetSelectedSlideshowFormat(TSlideshowFormat::DVD);
    job->Request().Pages().SaveToFile = false;
    // A burn gets its own folder for the DVD files, created by this call. When saving, the user's
    // chosen path comes back unchanged.
    const QString dvd = job->Folders().GetDVDFilesFolder();
    EXPECT_TRUE(dvd.endsWith("/~kvt_dvdf/"));
    EXPECT_TRUE(QFileInfo(dvd).isDir());
    job->Request().Pages().SaveToFile = true;
    EXPECT_EQ(job->Folders().GetDVDFilesFolder(), path("out"));
}

// ---- Disk space ----

TEST_F(BurnDiskWorkFilesTest, DiscSpaceQuestion)
{
    auto job = ProjectJob();
    // The log is started before the questions because the user's decisions are looked up in its
    // summary lines.
    job->StartSlideshowLog();
    // Free bytes come first, needed bytes second: 700 MB free for a 600 MB show raises no
    // question.
    EXPECT_TRUE(job->Estimates().CheckSpaceOnDisk(700LL * 1048576, 600LL * 1048576));
    EXPECT_TRUE(Boxes.isEmpty());

    Answers = {mrNo};
    EXPECT_FALSE(job->Estimates().CheckSpaceOnDisk(100LL * 1048576, 600LL * 1048576));
    EXPECT_EQ(Boxes.last(), "The size of your slideshow will be 600 MB, however the inserted disk appears to "
                            "have only 100 MB free space.\n\nAre you sure you want to continue?");
    EXPECT_TRUE(job->Log().SummaryLines().contains("Aborted due to excess size"));

    Answers = {mrYes};
    // No free space at all gets its own wording instead of "only 0 MB". A yes lets the burn go on
    // but leaves a warning in the log.
    EXPECT_TRUE(job->Estimates().CheckSpaceOnDisk(0, 600LL * 1048576));
    EXPECT_TRUE(
        Boxes.last().startsWith("The size of your slideshow will be 600 MB, however the inserted disk does "
                                "not appear to contain any free space."));
    EXPECT_TRUE(job->Log().SummaryLines().contains("Warning: Continue with burn despite limited disk space"));
}

// A work drive whose free space cannot be read, or whose check fails, lets the job go on without a
// box: a write that fails later tells why. The reason is logged. The inserted disc's space is another
// matter: unknown, the burn is not started.
TEST_F(BurnDiskWorkFilesTest, AnUnreadableWorkDriveLetsTheJobGoOn)
{
    const struct
    {
        const char *Name;
        std::function<std::int64_t(const QString &)> Free;
        const char *Logged;
    } cases[] = {
        {"unreadable", [](const QString &) -> std::int64_t { return -1; }, "could not be read"},
        {"the check throws",
         [](const QString &) -> std::int64_t { throw std::runtime_error("statvfs failed"); },
         "statvfs failed"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        auto job = ProjectJob();
        job->StartSlideshowLog();
        host.FreeBytesAt = c.Free;
        Boxes.clear();
        // The limit must not be zero, since zero turns the minimum check off and the failing drive
        // would not be asked at all.
        AppSettings().MinimumDiskSpaceWarning = 200;
        EXPECT_TRUE(job->Estimates().AddDiskSpaceCheckToLog(100));
        EXPECT_TRUE(job->Estimates().CheckMinimumDiskSpace());
        job->Estimates().AddDiskSpaceCheck2Log();
        EXPECT_TRUE(Boxes.isEmpty()) << Boxes.join(" | ").toStdString();
        EXPECT_TRUE(job->State().CreationError.isEmpty());
        const QStringList errors = LogLines(*job).filter(QStringLiteral("Error: "));
        // Three checks run, yet the reason is expected in exactly two error lines.
        EXPECT_EQ(errors.filter(QString::fromLatin1(c.Logged)).size(), 2) << errors.join('\n').toStdString();
        // Cleared so that the failing answer does not reach the next case or the disc check after
        // the loop.
        host.FreeBytesAt = nullptr;
    }
    auto job = ProjectJob();
    // Free space of -1 stands for unknown. The burn is refused with an error box, so no answer has
    // to be prepared.
    EXPECT_FALSE(job->Estimates().CheckSpaceOnDisk(-1, 100));
    EXPECT_EQ(BoxTypes.back(), TMsgDlgType::mtError);
}

TEST_F(BurnDiskWorkFilesTest, TemporaryDriveSpaceQuestions)
{
    auto job = ProjectJob();
    host.FreeBytes = 150LL * 1048576;

    EXPECT_TRUE(job->Estimates().AddDiskSpaceCheckToLog(100));
    EXPECT_TRUE(Boxes.isEmpty());
    Answers = {mrNo};
    // Needing 150 MB with exactly 150 MB free already raises the question; the 100 MB asked for
    // above does not.
    EXPECT_FALSE(job->Estimates().AddDiskSpaceCheckToLog(150));
    EXPECT_TRUE(
        Boxes.last().startsWith("It is estimated that at least 150 MB may be required for this operation, "
                                "but you only have 150 MB free on your "));
    EXPECT_TRUE(job->Log().SummaryLines().contains("Cancelled: True"));

    // Zero switches the warning off, so 150 MB free passes without a box. The limit of 200 below
    // then triggers it.
    AppSettings().MinimumDiskSpaceWarning = 0;
    EXPECT_TRUE(job->Estimates().CheckMinimumDiskSpace());
    AppSettings().MinimumDiskSpaceWarning = 200;
    Answers = {mrNo};
    const qsizetype boxes = Boxes.size();
    EXPECT_FALSE(job->Estimates().CheckMinimumDiskSpace());
    EXPECT_TRUE(Boxes.last().startsWith("You have less than 150 MB remaining on "));
    // This flag is what silences later checks. The next call returns true without a box even
    // though the user answered no, so a caller has to act on the first result.
    EXPECT_TRUE(job->State().LowSpaceWarned);
    // Asked once per run.
    EXPECT_TRUE(job->Estimates().CheckMinimumDiskSpace());
    EXPECT_EQ(Boxes.size(), boxes + 1);
}

// Sizes under a megabyte are given as they are, never as "0 MB".
TEST_F(BurnDiskWorkFilesTest, SmallSpacesAreGivenInKilobytes)
{
    auto job = ProjectJob();
    // 300 KB is about 0.29 MB and would round to zero in whole megabytes.
    host.FreeBytes = 300 * 1024;
    AppSettings().MinimumDiskSpaceWarning = 200;
    // One answer for each of the two boxes, used in order.
    Answers = {mrNo, mrNo};
    EXPECT_FALSE(job->Estimates().CheckMinimumDiskSpace());
    EXPECT_FALSE(job->Estimates().AddDiskSpaceCheckToLog(2));
    // An assertion, because the lines below index both boxes.
    ASSERT_EQ(Boxes.size(), 2);
    EXPECT_TRUE(Boxes[0].startsWith("You have less than 300 KB remaining on ")) << Boxes[0].toStdString();
    EXPECT_TRUE(
        Boxes[1].startsWith("It is estimated that at least 2.00 MB may be required for this operation, "
                            "but you only have 300 KB free on your "))
        << Boxes[1].toStdString();
    for (const QString &box : Boxes)
        EXPECT_FALSE(box.contains(" 0 MB")) << box.toStdString();
}

// ---- Estimates ----

class BurnDiskEstimateTest : public BurnDiskWorkFilesTest
{
protected:
    // Two pictures of 5 seconds with a 2-second transition, 1-second fades at both ends.
    std::unique_ptr<TBurnDiskJob> ShowJob(int format, int quality = 1, int fade = 3)
    {
        a = MakeFile("a.jpg", 3000);
        b = MakeFile("b.jpg", 5000);
        TVtlProject project;
        SetDefaultProjectSettings(project);
        project.DefaultDelay = 5;
        project.TransitionDuration = 2;
        project.Transitions = QString(TransitionIdCount, u'1');
        project.SlideshowFadeInOut = static_cast<std::uint8_t>(fade);
        project.FadeInOutDuration = 1;
        // Without motion effects a picture is a still and costs one rendered frame. Tests that
        // want movement set an effect in the records afterwards.
        project.MotionEffects.clear();
        auto job = MakeJob();
        // The job gets a pointer to the fixture's records, so a test can change times and effects
        // after this call and the next calculation sees them.
        EXPECT_TRUE(job->PrepareDialog(JobSetupOf(TBurnJobMode::Project, "x", TTVFormat::NTSC, format, {},
                                                  quality, {}, {}, &records, {a, b}, project, "Trip")));
        job->Request().SetSelectedSlideshowFormat(StoredFormat(format));
        job->Request().SetTVFormat(TTVFormat::NTSC);
        // Called after the TV format is set, since the frame rate follows from it: NTSC counts as
        // 30 frames a second in these tests.
        job->Request().SetFrameRate();
        return job;
    }

    // Must outlive the jobs that point to it. It also keeps its values from one ShowJob call to
    // the next within a test.
    TVtlFrameRecords records;
    QString a;
    QString b;
};

TEST_F(BurnDiskEstimateTest, LengthAndFrameCounts)
{
    auto job = ShowJob(4);
    job->Estimates().CalculateTotals(-1);
    // 1 second fade in, 5 for a, 2 for the transition, 5 for b and 1 fade out make 14.
    EXPECT_FLOAT_EQ(job->Estimates().GetTotalDisplayTime(), 14);
    // Fades 30 frames each, a still 1, the transition 60.
    EXPECT_EQ(job->Estimates().GetRenderFrameCount(), 30 + 1 + 60 + 1 + 30);
    // Output counts a still for its whole time, 5 x 30 = 150 frames, where rendering needs just
    // one. The sums are 420 against 122.
    EXPECT_EQ(job->Estimates().GetOutputFrameCount(), 30 + 150 + 60 + 150 + 30);
    EXPECT_EQ(job->Estimates().GetExtraSpaceKB(), 0);
    EXPECT_EQ(view.DisplayTime, "Display Time: 14 seconds");
    EXPECT_EQ(view.DisplaySize, "Estimated Total Size: " + job->Estimates().FormatOutputSize(
                                                               EstimateVideoSize(TSlideshowFormat::DVD, 14)));
    EXPECT_FALSE(view.SizeTooLarge);

    // A motion effect renders every frame of the picture's time.
    records.SetMotionEffectID(a, 3);
    job->Estimates().CalculateTotals(-1);
    // Only a moves, so its 1 becomes 150 while b stays at 1, and the sum rises from 122 to 271.
    EXPECT_EQ(job->Estimates().GetRenderFrameCount(), 30 + 150 + 60 + 1 + 30);
}

// A transition of 68 years in the frame table (the readers bound those of files): the counts and sizes
// stop at the largest number instead of turning negative, and the length shows as it is.
TEST_F(BurnDiskEstimateTest, CountsOfAnEndlessTransitionStopAtTheLargestNumber)
{
    // Format 4 needs no extra space, while format 6 counts stills for each second of a transition,
    // so its size can overflow too.
    for (const int format : {4, 6}) {
        SCOPED_TRACE(format);
        auto job = ShowJob(format);
        // At 30 frames a second this comes to over 64 billion frames, far beyond what an int
        // holds.
        records.SetTransitionTime(b, 2147483647);
        job->Estimates().CalculateTotals(-1);
        EXPECT_EQ(job->Estimates().GetRenderFrameCount(), INT_MAX);
        EXPECT_EQ(job->Estimates().GetOutputFrameCount(), INT_MAX);
        EXPECT_GE(job->Estimates().GetExtraSpaceKB(), 0);
        EXPECT_GT(job->Estimates().GetTotalDisplayTime(), 2.1e9f);
        // Takes the long time back out, because the next format uses the same records.
        records.SetTransitionTime(b, -1);
    }
}

// A picture shown longer than the renderer allows is refused; the totals of the last count stay as
// they were instead of half a show's.
TEST_F(BurnDiskEstimateTest, ARefusedDisplayTimeKeepsTheLastTotals)
{
    auto job = ShowJob(4);
    job->Estimates().CalculateTotals(-1);
    const int renderFrames = job->Estimates().GetRenderFrameCount();
    job->Estimates().SetTotalDisplayTime(14);

    // 40000 seconds is above the ten-hour limit of 36000. The records keep it for the second job
    // created below.
    records.SetDisplayTime(b, 40000);
    auto refused = ShowJob(4);
    // A new job has no earlier count, so a total is planted here to show whether the refused
    // calculation overwrites it.
    refused->Estimates().SetTotalDisplayTime(14);
    EXPECT_THROW(refused->Estimates().CalculateTotals(-1), EError);
    EXPECT_FLOAT_EQ(refused->Estimates().GetTotalDisplayTime(), 14);
    // Picture a comes before the refused b, yet none of its frames show up: results are stored
    // only once the whole show has been counted.
    EXPECT_EQ(refused->Estimates().GetRenderFrameCount(), 0);
    EXPECT_GT(renderFrames, 0);
}

TEST_F(BurnDiskEstimateTest, LowerQualityHalvesOnlyTheRenderedFrames)
{
    auto job = ShowJob(4, 0);
    records.SetMotionEffectID(a, 3);
    job->Estimates().CalculateTotals(-1);
    // Fades, motion and the transition are halved, but a still keeps its single frame, as half of
    // it would be none. The sum is 136, with output still at 420.
    EXPECT_EQ(job->Estimates().GetRenderFrameCount(), 15 + 75 + 30 + 1 + 15);
    EXPECT_EQ(job->Estimates().GetOutputFrameCount(), 30 + 150 + 60 + 150 + 30);
}

TEST_F(BurnDiskEstimateTest, ALengthLimitLeavesTheFadeOutOut)
{
    auto job = ShowJob(4);
    // Other tests pass -1 for no limit. Here the 1-second fade and the 5 seconds of a reach 6
    // exactly, so b and everything after it are left out.
    job->Estimates().CalculateTotals(6);
    // The limit is reached with a; the transition into b belongs to b.
    EXPECT_FLOAT_EQ(job->Estimates().GetTotalDisplayTime(), 1 + 5);
    EXPECT_EQ(job->Estimates().GetOutputFrameCount(), 30 + 150);
}

TEST_F(BurnDiskEstimateTest, ExtraSpaceOfPictureOutputs)
{
    struct TCase
    {
        int Format;
        int ExtraKB;
    };
    // 500 KB per still; transitions and fades count 28 stills a second on DVD + PC discs.
    const TCase cases[] = {
        {4, 0}, {5, 1000}, {6, 1000 + 500 * 2 * 28 + 2 * 500 * 28 + 500}, {99, 57500}, {100, 0}};
    // For format 6 the two stills give 1000, the 2-second transition 28000, the two 1-second fades
    // 28000 and the last term 500: 57500 KB, the same as for format 99.
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Format);
        auto job = ShowJob(c.Format);
        job->Estimates().CalculateTotals(-1);
        EXPECT_EQ(job->Estimates().GetExtraSpaceKB(), c.ExtraKB);
    }
    // PDF and images count pictures that are shrunk.
    auto job = ShowJob(100);
    job->Request().Pages().ShrinkLargeImages = true;
    job->Estimates().CalculateTotals(-1);
    EXPECT_EQ(job->Estimates().GetExtraSpaceKB(), 1000);
    EXPECT_EQ(job->Estimates().EstimateOutputSizeKB(), 1000);
    job->Request().Pages().ShrinkLargeImages = false;
    // No new calculation is needed after the switch: the estimate reads the setting when called
    // and adds up the picture files as they are.
    EXPECT_EQ(job->Estimates().EstimateOutputSizeKB(), GetFileSizeKB(a) + GetFileSizeKB(b));
}

TEST_F(BurnDiskEstimateTest, SizeTextsAndTheirWarningColour)
{
    auto job = ShowJob(15);
    EXPECT_EQ(job->Estimates().FormatOutputSize(2048), "Up to 2 MB");
    job->Request().SetSelectedSlideshowFormat(TSlideshowFormat::AVIIndeo);
    // The size is passed in KB, so 3 x 1024 x 1024 is 3072 MB.
    EXPECT_EQ(job->Estimates().FormatOutputSize(3 * 1024 * 1024), "Approx. " + MegabytesToText(3072) + " MB");
    job->Request().SetSelectedSlideshowFormat(TSlideshowFormat::DVD);
    EXPECT_EQ(job->Estimates().FormatOutputSize(100), "<1 MB");

    // A Video CD turns red just above 665600 KB.
    job->Request().SetSelectedSlideshowFormat(TSlideshowFormat::VCD);
    int seconds = 1;
    // Searches for the shortest whole number of seconds that passes the limit, so the test holds
    // if the bit rate changes. One second less is then the longest show that still fits.
    while (EstimateVideoSize(TSlideshowFormat::VCD, float(seconds)) <= 665600)
        ++seconds;
    job->Estimates().SetTotalDisplayTime(float(seconds - 1));
    // The view changes only when this is called, so it follows each change of length or format.
    job->Estimates().ShowLengthAndSize();
    EXPECT_FALSE(view.SizeTooLarge);
    job->Estimates().SetTotalDisplayTime(float(seconds));
    job->Estimates().ShowLengthAndSize();
    EXPECT_TRUE(view.SizeTooLarge);
    // The same size on a DVD is fine; a DVD + PC disc over 4590593 KB is not.
    job->Request().SetSelectedSlideshowFormat(TSlideshowFormat::DVD);
    job->Estimates().ShowLengthAndSize();
    EXPECT_FALSE(view.SizeTooLarge);
    job->Request().SetSelectedSlideshowFormat(TSlideshowFormat::DVDPC);
    // Ten hours, long enough to pass the DVD + PC limit.
    job->Estimates().SetTotalDisplayTime(36000);
    job->Estimates().ShowLengthAndSize();
    EXPECT_TRUE(view.SizeTooLarge);
}

TEST_F(BurnDiskEstimateTest, SpaceNeededForADVD)
{
    auto job = ShowJob(4);
    job->Estimates().CalculateTotals(-1);
    const std::int64_t video = EstimateVideoSize(TSlideshowFormat::DVD, 14);
    // Burning counts the video twice, saving it counts it once. Dividing by 1024 turns KB into
    // whole megabytes.
    EXPECT_EQ(job->Estimates().GetMaxProjectSpaceRequired(), int(Round(double(2 * video) / 1024.0)));
    job->Request().Pages().SaveToFile = true;
    job->Request().SetSelectedSlideshowFormat(TSlideshowFormat::MPEG1);
    EXPECT_EQ(job->Estimates().GetMaxProjectSpaceRequired(),
              int(Round(double(EstimateVideoSize(TSlideshowFormat::MPEG1, 14)) / 1024.0)));
}

TEST_F(BurnDiskEstimateTest, APictureTimeBeyondTenHoursIsRefused)
{
    auto job = ShowJob(4);
    // The time is given as text for the second picture, one second over the limit of 36000. It is
    // set after the job is prepared, so the calculation itself has to check it.
    job->Request().FrameTimes()[1] = "36001";
    // Caught by hand rather than with a throw expectation, because the message must name the
    // refused value.
    try {
        job->Estimates().CalculateTotals(-1);
        FAIL() << "no error";
    } catch (const EError &e) {
        EXPECT_EQ(e.Message(), "Unexpected Image Display Time: 36001");
    }
}

TEST_F(BurnDiskEstimateTest, OneVideoTakesItsOwnLength)
{
    struct TCase
    {
        int Frames;
        TTVFormat TVFormat;
        int OutputFrames;
    };
    // A 25 fps video in NTSC output lasts the same 10 seconds: 300 frames of 29.97.
    const TCase cases[] = {
        {300, TTVFormat::NTSC, 300}, {250, TTVFormat::NTSC, 300}, {250, TTVFormat::PAL, 250}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Frames);
        auto job = MakeJob();
        const QString video = MakeFile("clip.mpg");
        job->PrepareDialog_SingleVideo(TBurnJobMode::SingleVideo, "Burn single video: clip", c.TVFormat, {},
                                       1, video, "clip");
        job->Request().SetTVFormat(c.TVFormat);
        job->Request().SetFrameRate();
        // The lengths are supplied before the calculation, which takes them in place of picture
        // times, fades and transitions.
        services.SetLengths(video, c.Frames, 10.0f, 10.0f);
        job->Estimates().CalculateTotals(-1);
        EXPECT_FLOAT_EQ(job->Estimates().GetTotalDisplayTime(), 10);
        EXPECT_EQ(job->Estimates().GetRenderFrameCount(), c.Frames);
        // Rendering goes by the video's own frames, output by its time at the target rate: 10 x
        // 29.97 = 299.7, rounded to 300, even when the source has 250.
        EXPECT_EQ(job->Estimates().GetOutputFrameCount(), c.OutputFrames);
    }
}

} // namespace
