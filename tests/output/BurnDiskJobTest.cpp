/*
 * Checks how a burn job turns a mode, a project, its frames and its music into a request, and what
 * that request then answers about output action, TV format, frame times and paths. Most tests
 * prepare a job first, through the fixture's helper or one of the special preparations, and read
 * the outcome from Request(). Questions to the user land in Boxes and take their replies from
 * Answers, in order. A setting that a job starts from has to be written before that job is
 * prepared.
 */
#include "BurnDiskTestSupport.h"
#include "model/ProjectTypes.h"
#include "output/BurnRequest.h"
#include "output/BurnRunState.h"
#include "output/BurnWorkFolders.h"
#include "utility/Routine.h"

using namespace vtl;
using namespace vtl::test;

namespace {

// Supplies a ready project and a short way to prepare a job. The job gets the address of the
// records kept here, so they have to outlive it; a job local to a test body is gone before the
// fixture is.
class BurnDiskJobTest : public BurnDiskTest
{
protected:
    TVtlProject Project()
    {
        TVtlProject project;
        SetDefaultProjectSettings(project);
        project.DefaultDelay = 5;
        project.Transitions = QString(TransitionIdCount, u'1');
        return project;
    }

    // Returns what PrepareDialog returns, so false stands for a refused or abandoned job. A null
    // project means the one from Project(). The output path and the chapters stay empty and the
    // quality is 1.
    bool Prepare(TBurnDiskJob &job, const QStringList &frames, const QStringList &music = {},
                 const TVtlProject *project = nullptr, TBurnJobMode mode = TBurnJobMode::Project,
                 int format = 4)
    {
        return job.PrepareDialog(JobSetupOf(mode, QStringLiteral("Burning project: x"), TTVFormat::NTSC,
                                            format, {}, 1, {}, music, &records, frames,
                                            project ? *project : Project(), QStringLiteral("Trip")));
    }

    TVtlFrameRecords records;
};

TEST(BurnDiskActions, NamesAndKindsOfEveryAction)
{
    struct TCase
    {
        int Action;
        const char *Name;
        bool Burn;
        bool Save;
    };
    // The last three rows are numbers without an action of their own. They must come out as
    // Unknown and count neither as burning nor as saving.
    const TCase cases[] = {
        {0, "Burn VCD", true, false},      {1, "Burn Video", true, false},
        {3, "Save Video", false, true},    {4, "Burn PC", true, false},
        {5, "Save PC", false, true},       {6, "Burn DVD", true, false},
        {7, "Save DVD", false, true},      {8, "Burn DVD + PC", true, false},
        {9, "Save DVD + PC", false, true}, {20, "Save Video + PC", false, true},
        {30, "Burn PDF", true, false},     {31, "Save PDF", false, true},
        {32, "Burn Images", true, false},  {33, "Save Images", false, true},
        {2, "Unknown", false, false},      {10, "Unknown", false, false},
        {-1, "Unknown", false, false},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Action);
        const auto action = static_cast<TOutputAction>(c.Action);
        EXPECT_EQ(GetOutputActionName(action), QString::fromLatin1(c.Name));
        EXPECT_EQ(IsBurnAction(action), c.Burn);
        EXPECT_EQ(IsSaveAction(action), c.Save);
    }
}

TEST_F(BurnDiskJobTest, OutputActionOfTheChosenFormatAndTarget)
{
    struct TCase
    {
        int Format; // as selected on the format page; codes of video files select "Other Video File"
        int Burn;
        int Save;
    };
    // A row holds the format and the two action numbers, for burning and for saving. Format 4
    // gives 6 or 7, which the table above names Burn DVD and Save DVD; format 99 shares the pair 8
    // and 9 with format 6.
    const TCase cases[] = {
        {0, 0, 3},  {1, 0, 3},  {2, 0, 3},   {3, 0, 3},     {4, 6, 7},     {5, 4, 5},
        {6, 8, 9},  {99, 8, 9}, {7, 1, 3},   {100, 30, 31}, {101, 32, 33}, {12, 1, 3},
        {15, 1, 3}, {27, 1, 3}, {199, 1, 3}, {-1, 0, 3}, // a heading of the list: no format chosen
    };
    auto job = MakeJob();
    for (const TCase &c : cases) {
        for (const bool save : {false, true}) {
            SCOPED_TRACE(QStringLiteral("format %1 save %2").arg(c.Format).arg(save).toStdString());
            job->Request().SetSelectedSlideshowFormat(StoredFormat(c.Format));
            job->Request().Pages().SaveToFile = save;
            EXPECT_EQ(static_cast<int>(job->Request().GetOutputAction()), save ? c.Save : c.Burn);
        }
    }
}

TEST_F(BurnDiskJobTest, OutputActionOfTheMultishowSteps)
{
    struct TCase
    {
        TBurnJobMode Mode;
        int CallerFormat;
        bool SaveToFile;
        int Action;
        int Selected;
    };
    // MultishowVideo gives save actions although its rows leave SaveToFile off: 5, 20 and 3.
    // MultishowCompile takes its action from the caller's format and not from the selected one:
    // callers 6 and 12 both end with format 4 selected, yet burning gives 8 for the first and 6
    // for the second.
    const TCase cases[] = {
        {TBurnJobMode::MultishowVideo, 5, false, 5, 5},
        {TBurnJobMode::MultishowVideo, 99, false, 20, 99},
        {TBurnJobMode::MultishowVideo, 12, false, 3, 12},
        {TBurnJobMode::MultishowProject, -1, false, 3, 12},
        {TBurnJobMode::MultishowProject, 99, true, 20, 99},
        {TBurnJobMode::MultishowBurner, 5, false, 4, 5},
        {TBurnJobMode::MultishowBurner, 5, true, 5, 5},
        {TBurnJobMode::MultishowCompile, 99, false, 8, 6},
        {TBurnJobMode::MultishowCompile, 99, true, 9, 6},
        {TBurnJobMode::MultishowCompile, 6, false, 8, 4},
        {TBurnJobMode::MultishowCompile, 12, false, 6, 4},
        {TBurnJobMode::MultishowCompile, 12, true, 7, 4},
    };
    auto job = MakeJob();
    for (const TCase &c : cases) {
        SCOPED_TRACE(QStringLiteral("mode %1 format %2")
                         .arg(static_cast<int>(c.Mode))
                         .arg(c.CallerFormat)
                         .toStdString());
        job->PrepareDialog_Special(c.Mode, QStringLiteral("Compiling Multishow: x"),
                                   StoredFormat(c.CallerFormat), QStringLiteral("/shows/One.vtl"));
        job->Request().Pages().SaveToFile = c.SaveToFile;
        EXPECT_EQ(static_cast<int>(job->Request().GetOutputAction()), c.Action);
        EXPECT_EQ(job->Request().GetSelectedSlideshowFormat(), StoredFormat(c.Selected));
        EXPECT_TRUE(job->Request().IsSpecialMode());
    }
    // The job modes that always save to a file.
    for (const TBurnJobMode mode :
         {TBurnJobMode::EmailVideo, TBurnJobMode::YouTubeVideo, TBurnJobMode::PDF}) {
        job->PrepareDialog_Special(mode, QString(), TSlideshowFormat::DVD, QString());
        // The flag is switched off on purpose: IsSaveToFile has to answer from the mode here and
        // not from the page.
        job->Request().Pages().SaveToFile = false;
        EXPECT_TRUE(job->Request().IsSaveToFile()) << static_cast<int>(mode);
    }
}

// The output format can change the chosen TV format, and the widescreen, PAL and frame rate
// answers must agree with what comes out. NTSC widescreen with format 5 gives plain NTSC, so it is
// neither widescreen nor PAL and runs at 30000/1001, about 29.97 frames a second.
TEST_F(BurnDiskJobTest, TVFormatOfTheOutput)
{
    struct TCase
    {
        TTVFormat TVFormat;
        int Format;
        TTVFormat Expected;
    };
    constexpr TTVFormat N = TTVFormat::NTSC, P = TTVFormat::PAL, NW = TTVFormat::NTSCWide,
                        PW = TTVFormat::PALWide;
    // NTSC widescreen is for disc video only: PC, PDF, image and video file output give NTSC. PAL
    // widescreen stays what it is for every output.
    const TCase cases[] = {
        {NW, 4, NW},  {PW, 4, PW},   {NW, 0, NW},  {PW, 1, PW},   {NW, 5, N}, {PW, 5, PW},
        {NW, 100, N}, {PW, 100, PW}, {NW, 101, N}, {PW, 101, PW}, {NW, 7, N}, {PW, 7, PW},
        {NW, 16, N},  {PW, 16, PW},  {N, 5, N},    {P, 5, P},     {P, 4, P},  {N, 4, N},
    };
    auto job = MakeJob();
    for (const TCase &c : cases) {
        SCOPED_TRACE(
            QStringLiteral("tv %1 format %2").arg(TVFormatCode(c.TVFormat)).arg(c.Format).toStdString());
        job->Request().SetTVFormat(c.TVFormat);
        job->Request().SetSelectedSlideshowFormat(StoredFormat(c.Format));
        EXPECT_EQ(job->Request().GetTVFormat(), c.Expected);
        EXPECT_EQ(job->Request().IsWidescreenOutput(), c.Expected == NW || c.Expected == PW);
        EXPECT_EQ(job->Request().IsPALOutput(), c.Expected == P || c.Expected == PW);
        job->Request().SetFrameRate();
        EXPECT_DOUBLE_EQ(job->Request().GetFrameRate(),
                         job->Request().IsPALOutput() ? 25.0 : 30000.0 / 1001.0);
    }
    // The multishow steps take the caller's TV format as it is.
    job->PrepareDialog_SingleVideo(TBurnJobMode::MultishowVideo, QString(), TTVFormat::PALWide,
                                   path("out.mpg"), 1, path("in.mpg"), QStringLiteral("One"));
    // This later choice must have no effect: in the MultishowVideo mode the PALWide given at
    // preparation is still the answer.
    job->Request().SetTVFormat(TTVFormat::NTSC);
    EXPECT_EQ(job->Request().GetTVFormat(), TTVFormat::PALWide);
}

TEST_F(BurnDiskJobTest, PreparationKeepsExistingFramesWithTheirTimes)
{
    const QString a = MakeFile("a.jpg");
    const QString b = MakeFile("b.jpg");
    const QString v = MakeFile("v.mpg");
    const QString song = MakeFile("song.mp3");
    // The 8 is kept as it is. The -1 of b and the absent record of v both lead to the project's
    // delay, so the times in frame order a, v, b are 8, 5, 5.
    records.SetDisplayTime(a, 8);
    records.SetDisplayTime(b, -1);
    auto job = MakeJob();
    // Silence~4 names no file on the disk, yet it stays in the music list and raises no question
    // about a missing file.
    ASSERT_TRUE(Prepare(*job, {a, v, b}, {song, QStringLiteral("Silence~4")}));
    EXPECT_EQ(job->Request().FrameFiles(), QStringList({a, v, b}));
    EXPECT_EQ(job->Request().FrameTimes(), QStringList({"8", "5", "5"}));
    EXPECT_EQ(job->Request().OriginalFrameTimes(), job->Request().FrameTimes());
    EXPECT_EQ(job->Request().MusicFiles(), QStringList({song, "Silence~4"}));
    EXPECT_EQ(job->Request().OriginalMusicFiles(), job->Request().MusicFiles());
    EXPECT_EQ(job->Request().FramesSummary(), "Frames: 3 (2 images / 1 videos)");
    EXPECT_TRUE(job->Request().VideoAfterImage());
    EXPECT_TRUE(Boxes.isEmpty());
    EXPECT_EQ(job->Request().GetFrameKind(1), TFrameKind::Video);
    EXPECT_EQ(job->Request().ImageTime(0), 8);
}

// Two conditions meet here: the project asks for the sound of its videos, and the frames are
// videos throughout. The music list then ends up empty, the existing song included.
TEST_F(BurnDiskJobTest, AllVideoShowWithItsSoundHasNoBackgroundMusic)
{
    const QString v1 = MakeFile("v1.mpg");
    const QString v2 = MakeFile("v2.avi");
    TVtlProject project = Project();
    project.UseVideoSoundTrack = true;
    auto job = MakeJob();
    ASSERT_TRUE(Prepare(*job, {v1, v2}, {MakeFile("song.mp3"), path("gone.mp3")}, &project));
    EXPECT_TRUE(job->Request().UseVideoSoundtrack());
    EXPECT_TRUE(job->Request().MusicFiles().isEmpty());
    EXPECT_TRUE(Boxes.isEmpty()); // the missing track is not asked about either
}

TEST_F(BurnDiskJobTest, MissingFilesAreListedUpToTwenty)
{
    // The two sides of the limit: 20 missing files are named after a colon, 21 are merely counted
    // and the sentence ends with a full stop.
    for (const int count : {20, 21}) {
        SCOPED_TRACE(count);
        Boxes.clear();
        QStringList frames{MakeFile("here.jpg")};
        for (int i = 0; i < count; ++i)
            frames << path(QStringLiteral("gone%1.jpg").arg(i));
        auto job = MakeJob();
        // The first box takes this answer and leaves the queue empty; a No makes the preparation
        // return false.
        Answers = {mrNo};
        EXPECT_FALSE(Prepare(*job, frames));
        ASSERT_EQ(Boxes.size(), 1);
        const QString &text = Boxes.first();
        EXPECT_TRUE(
            text.endsWith("Do you want to continue creating your slideshow disk with the remaining files?"));
        EXPECT_EQ(text.contains("gone0.jpg"), count == 20);
        EXPECT_TRUE(
            text.startsWith(QStringLiteral("%1 source files referenced by this project cannot be located%2")
                                .arg(count)
                                .arg(count == 20 ? ":" : ".")));
        Answers = {mrYes};
        EXPECT_TRUE(Prepare(*job, frames));
        EXPECT_EQ(job->Request().FrameFiles().size(), 1);
        // The summary still counts the missing files in its total but not among the images: 20
        // missing and one present give Frames: 21 (1 images / 0 videos).
        EXPECT_EQ(job->Request().FramesSummary(),
                  QStringLiteral("Frames: %1 (1 images / 0 videos)").arg(count + 1));
    }
}

TEST_F(BurnDiskJobTest, NoFramesIsRefused)
{
    auto job = MakeJob();
    EXPECT_FALSE(Prepare(*job, {}));
    EXPECT_EQ(Boxes, QStringList{"You have not specified any files to burn."});
    EXPECT_EQ(BoxTypes.front(), TMsgDlgType::mtError);
}

// A job without a window shows no box: its questions go unanswered and the job stops where the user
// was asked whether to go on.
TEST_F(BurnDiskJobTest, JobWithoutAWindowAsksNoBox)
{
    // Built by hand with the host alone, because MakeJob passes the view as well.
    TBurnDiskJob job(&host);
    EXPECT_FALSE(Prepare(job, {}));
    EXPECT_FALSE(Prepare(job, {MakeFile("here.jpg"), path("gone.jpg")}));
    EXPECT_TRUE(Boxes.isEmpty()) << Boxes.join('|').toStdString();
}

TEST_F(BurnDiskJobTest, NullDisplayTimeGivesFiveAndIsLogged)
{
    AppSettings().LoggingSettings.LogCreation = true;
    const QString a = MakeFile("a.jpg");
    records.SetDisplayTime(a, 0);
    TVtlProject project = Project();
    // With the frame's time and the project's delay both at zero, the preparation falls back on a
    // fixed five. The same two zeros appear as (0/0) in the log line.
    project.DefaultDelay = 0;
    auto job = MakeJob();
    job->StartSlideshowLog();
    ASSERT_TRUE(Prepare(*job, {a}, {}, &project));
    EXPECT_EQ(job->Request().FrameTimes(), QStringList{"5"});
    EXPECT_TRUE(LogLines(*job).contains("[CheckTimeValue] Error: Null Display Time  (0/0)"));
    // A time that is not a number falls back to the project's delay.
    job->Request().FrameTimes()[0] = "abc";
    // The delay of this project is 0, so the answer is 0; the five that preparation fills in for a
    // null time is not applied here.
    EXPECT_EQ(job->Request().ImageTime(0), 0);
}

TEST_F(BurnDiskJobTest, FrameIndexOutsideTheListRaises)
{
    auto job = MakeJob();
    // Turns the error into its text. An empty string means that no error was raised, which fails
    // the comparisons below.
    const auto message = [&](int index) {
        try {
            (void)job->Request().GetFrameFile(index);
        } catch (const EError &e) {
            return e.Message();
        }
        return QString();
    };
    EXPECT_EQ(message(0), "Invalid frame index: No frames!");
    ASSERT_TRUE(Prepare(*job, {MakeFile("a.jpg"), MakeFile("b.jpg")}));
    EXPECT_EQ(message(-1), "Invalid frame index: -1");
    EXPECT_EQ(message(2), "Invalid frame index: 2 (exceeds 1)");
    EXPECT_EQ(job->Request().GetFrameFile(1), path("b.jpg"));
}

TEST_F(BurnDiskJobTest, SingleVideoAndSpecialPreparation)
{
    auto job = MakeJob();
    // An empty output path is refused with an exception, not with a box and a false result like an
    // empty frame list.
    EXPECT_THROW(job->PrepareDialog_SingleVideo(TBurnJobMode::MultishowVideo, QString(), TTVFormat::NTSC,
                                                QString(), 1, path("in.mpg"), "One"),
                 EError);
    // The quality goes in as 0x82 and comes back as 2, so the 0x80 bit is not part of what
    // GetOutputQuality returns.
    job->PrepareDialog_SingleVideo(TBurnJobMode::MultishowVideo, "Converting video 1 for multishow: One",
                                   TTVFormat::PAL, path("out.mpg"), 0x82, path("in.mpg"), "One");
    EXPECT_EQ(job->Request().GetSelectedSlideshowFormat(), TSlideshowFormat::DVDMPEG);
    EXPECT_EQ(job->Request().MusicFiles(), QStringList{path("in.mpg")});
    EXPECT_EQ(job->Request().FramesSummary(), "Frames: 1 (" + path("in.mpg") + ")");
    EXPECT_EQ(job->Request().GetOutputQuality(), 2);
    EXPECT_EQ(job->Request().GetOutputPath(), path("out.mpg"));
    EXPECT_TRUE(job->Request().UseVideoSoundtrack());

    // A leftover entry, put in by hand, to see that the next preparation of the same job empties
    // the list.
    job->Folders().ExtraFiles() << "x";
    job->PrepareDialog_Special(TBurnJobMode::MultishowBurner, "Selection of Burner for Multishow: Trip",
                               TSlideshowFormat::PC, "/shows/Trip.zvt");
    EXPECT_TRUE(job->Folders().ExtraFiles().isEmpty());
    EXPECT_EQ(job->Request().FramesSummary(), "Frames: 1 (Trip.zvt)");
    EXPECT_EQ(job->Request().GetSlideshowName(), "/shows/Trip.zvt");
}

TEST_F(BurnDiskJobTest, ShowOpensThePageOfTheMode)
{
    struct TCase
    {
        TBurnJobMode Mode;
        TWizardPage Page;
        // The format selected after the page is shown. The jobs start out with DVD, so a number
        // other than 4 means that the mode chose it.
        int Format;
    };
    const TCase cases[] = {{TBurnJobMode::Project, TWizardPage::wpFormat, 4},
                           {TBurnJobMode::SingleVideo, TWizardPage::wpFormat, 4},
                           {TBurnJobMode::EmailVideo, TWizardPage::wpSettings, 16},
                           {TBurnJobMode::YouTubeVideo, TWizardPage::wpSettings, 7},
                           {TBurnJobMode::PDF, TWizardPage::wpSettings, 100},
                           {TBurnJobMode::MultishowBurner, TWizardPage::wpDestination, 4},
                           {TBurnJobMode::MultishowCompile, TWizardPage::wpGeneration, 4}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.Mode));
        auto job = MakeJob();
        job->Request().SetSelectedSlideshowFormat(TSlideshowFormat::DVD);
        if (c.Mode == TBurnJobMode::MultishowBurner || c.Mode == TBurnJobMode::MultishowCompile)
            job->PrepareDialog_Special(c.Mode, "Purpose", TSlideshowFormat::DVD, "Disc");
        else
            ASSERT_TRUE(Prepare(*job, {MakeFile("a.jpg")}, {}, nullptr, c.Mode));
        EXPECT_EQ(job->FormShow(), c.Page);
        EXPECT_EQ(job->Request().GetSelectedSlideshowFormat(), StoredFormat(c.Format));
        if (c.Mode == TBurnJobMode::EmailVideo) {
            EXPECT_EQ(job->Request().GetOutputVideoSize(), QSize(320, 240));
            EXPECT_TRUE(job->Request().GetOutputPath().endsWith("/Trip.mpeg"));
            EXPECT_TRUE(job->Folders().IsJobWorkFile(job->Request().GetOutputPath()));
        }
        EXPECT_TRUE(job->FormClose(mrCancel));
    }
}

// The format the settings keep selects its item when a job starts; a number no format has starts at
// the DVD.
TEST_F(BurnDiskJobTest, TheStoredFormatStartsTheFormatPage)
{
    struct TCase
    {
        int Stored;
        // Item is the entry marked on the format page and Selected the format it stands for. They
        // differ for 17, which marks Other Video File while MPEG4 is the selected format.
        TSlideshowFormat Item;
        TSlideshowFormat Selected;
    };
    const TCase cases[] = {
        {0, TSlideshowFormat::VCD, TSlideshowFormat::VCD},
        {100, TSlideshowFormat::PDF, TSlideshowFormat::PDF},
        {17, TSlideshowFormat::OtherVideoFile, TSlideshowFormat::MPEG4},
        {9, TSlideshowFormat::DVD, TSlideshowFormat::DVD},
        {-1, TSlideshowFormat::DVD, TSlideshowFormat::DVD},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Stored);
        // Written before the job exists, since the job starts from it. Prepare hands over format 4
        // as well, but in the Project mode the stored number wins: 0 gives VCD and 100 gives PDF.
        AppSettings().BurnDefaults.VCDFormat = c.Stored;
        auto job = MakeJob();
        ASSERT_TRUE(Prepare(*job, {MakeFile("a.jpg")}));
        EXPECT_EQ(job->Request().Pages().Format, c.Item);
        EXPECT_EQ(job->Request().GetSelectedSlideshowFormat(), c.Selected);
    }
}

// Closing the job cleans up and gives the title back; the user's choices are the window's to keep.
TEST_F(BurnDiskJobTest, ClosingLeavesTheSettingsAlone)
{
    auto job = MakeJob();
    ASSERT_TRUE(Prepare(*job, {MakeFile("a.jpg")}));
    job->Request().SetTVFormat(TTVFormat::PALWide);
    job->Request().SetSelectedSlideshowFormat(TSlideshowFormat::VCD);
    job->Request().Pages().OutputQuality = 2;
    job->Request().Pages().SaveToFile = true;
    const TBurnDefaults before = AppSettings().BurnDefaults;
    // While CanCancel is false the job refuses to close, even with mrOk, and the title is not
    // given back. The second attempt succeeds and restores it once.
    job->State().CanCancel = false;
    EXPECT_FALSE(job->FormClose(mrOk));
    EXPECT_EQ(host.RestoredTitles, 0);
    job->State().CanCancel = true;
    EXPECT_TRUE(job->FormClose(mrOk));
    EXPECT_EQ(host.RestoredTitles, 1);
    EXPECT_EQ(AppSettings().BurnDefaults, before);
}

TEST_F(BurnDiskJobTest, AccessorsOfTheDescription)
{
    auto job = MakeJob();
    TVtlProject project = Project();
    // Without a title in the project the disc label is taken from the slideshow name, which
    // Prepare sets to Trip.
    project.Title = QString();
    ASSERT_TRUE(Prepare(*job, {MakeFile("a.jpg")}, {}, &project));
    EXPECT_EQ(job->Request().GetDiscLabel(), "Trip");
    AppSettings().BurnDefaults.HorzMargin = 7;
    auto margins = MakeJob();
    margins->Request().SetSelectedSlideshowFormat(TSlideshowFormat::DVD);
    EXPECT_EQ(margins->Request().GetOutputMargins(), QPoint(7, AppSettings().BurnDefaults.VertMargin));
    margins->Request().SetSelectedSlideshowFormat(TSlideshowFormat::PC);
    EXPECT_EQ(margins->Request().GetOutputMargins(), QPoint(0, 0));

    AppSettings().VideoOutputOptions.UseJPEGFormatTempImages = true;
    EXPECT_EQ(job->Request().GetTempImageExtension(), ".jpg");
    AppSettings().VideoOutputOptions.UseJPEGFormatTempImages = false;
    EXPECT_EQ(job->Request().GetTempImageExtension(), ".bmp");
    AppSettings().AdvancedOptions.LimitInMemoryBitmapSize = 0;
    EXPECT_TRUE(job->Request().GetMemoryUsageHint().isEmpty());
    AppSettings().AdvancedOptions.LimitInMemoryBitmapSize = 1;
    EXPECT_TRUE(job->Request().GetMemoryUsageHint().startsWith("\r\n\r\nNote: If this error continues"));

    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    job->State().CurrentBitmap = picture;
    // Advancing hands the picture on as the previous one, empties the current one and leaves
    // FrameStep at -1; the first call leads to index 0.
    job->State().AdvanceToNextFrame(picture);
    EXPECT_EQ(job->State().CurrentFrameIndex, 0);
    EXPECT_EQ(job->State().FrameStep, -1);
    EXPECT_EQ(job->State().PreviousBitmap, picture);
    EXPECT_TRUE(TBurnRunState::IsEmptyBitmap(job->State().CurrentBitmap));
    // QImage shares its data until it is changed, so emptying the current bitmap must leave this
    // local copy with its pixels.
    EXPECT_FALSE(TBurnRunState::IsEmptyBitmap(picture));
}

// The global pointer is cleared on two paths: when the scope object goes, and when the job it
// points to is destroyed without a scope. The second path keeps it from pointing at a deleted job.
TEST_F(BurnDiskJobTest, GlobalReferenceFollowsItsScope)
{
    auto job = MakeJob();
    {
        TBurnWizardScope scope(job.get());
        EXPECT_EQ(BurnWizard, job.get());
    }
    EXPECT_EQ(BurnWizard, nullptr);
    BurnWizard = job.get();
    job.reset();
    EXPECT_EQ(BurnWizard, nullptr);
}

} // namespace
