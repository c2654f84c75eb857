// The wizard pages' logic without widgets: the format list and its codes, the settings lists and their
// format codes, output file kinds, what the settings page shows, the default output target, and the
// checks of "Next" and "Finish".
#include "output/BurnWizardPages.h"
#include "BurnDiskTestSupport.h"
#include "ReadOnlyFolder.h"
#include "model/ProjectTypes.h"
#include "output/BurnEstimates.h"
#include "output/BurnJobLog.h"
#include "output/BurnRequest.h"
#include "output/BurnRunState.h"
#include "output/BurnWorkFolders.h"
#include "output/CreationJob.h"
#include "output/MailProgram.h"
#include "output/OutputFormats.h"

#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QStandardPaths>

using namespace vtl;
using namespace vtl::test;

namespace {

// Test double for the wizard's services: it keeps what it is asked instead of acting on it. Tip
// numbers land in Tips and mail requests in Mailed, so a test can read afterwards what the pages
// wanted shown or sent, and in which order. The fixture registers it with SetWizardServices.
class TRecordingServices : public TWizardServicesHost
{
public:
    QList<int> Tips;
    QStringList Mailed;
    // The answer SendMailWithFile gives. When a test sets it to false, the request is still
    // recorded and the error text is filled in, so both the attempt and the way the failure is
    // reported can be checked.
    bool MailWorks = true;
    void ShowUsageTip(int tip, const QString &, const QString &) override { Tips << tip; }
    bool SendMailWithFile(const QString &subject, const QString &file, QString &error) override
    {
        // Recorded before the result is decided, so a failed send leaves its entry too. The entry
        // is subject and file joined by '|'; EmailVideoBySize takes it apart again with section(),
        // which relies on the subject holding no '|' itself.
        Mailed << subject + u'|' + file;
        if (!MailWorks)
            error = QStringLiteral("xdg-email was not found");
        return MailWorks;
    }
};

// Gives each test a fresh job with a started log, the recording services and an existing default
// output folder. Message boxes raised by the pages can be read from Boxes, and Answers holds the
// replies a test has prepared for them.
class BurnWizardPagesTest : public BurnDiskTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, so what it provides outlives the
        // job made here.
        BurnDiskTest::SetUp();
        // The trailing slash matters: the expected paths in OutputTargetFollowsTheFormat are built
        // by appending "Slideshow/" or "Slideshow.mp4" straight to this folder.
        AppSettings().BurnDefaults.DefaultOutputFolder = path("out") + u'/';
        QDir().mkpath(path("out"));
        // Registers the address of a fixture member, which dies with the fixture. TearDown
        // therefore has to set the pointer back to null, or it would dangle once the test is over.
        SetWizardServices(&services);
        job = MakeJob();
        job->StartSlideshowLog();
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the job goes while the services are still registered, then the
        // registration is cleared, then the base fixture ends.
        job.reset();
        SetWizardServices(nullptr);
        BurnDiskTest::TearDown();
    }

    // Chooses a format as the format list does.
    void Choose(TSlideshowFormat format)
    {
        // The request gets the choice first, because FormatChanged takes no argument and works
        // from the job; it turns OtherVideoFile into VCDMPEG, for example. The temporary pages
        // object is enough, since what matters afterwards is read from the job.
        job->Request().SetSelectedSlideshowFormat(format);
        TBurnWizardPages(*job).FormatChanged();
    }

    // Declared before the job, so it is destroyed after it.
    TRecordingServices services;
    std::unique_ptr<TBurnDiskJob> job;
};

// Walks the list once and sorts its items into format codes, headings and a separator count, then
// compares each group with what is expected. An item that lands in the wrong group upsets two of
// the comparisons.
TEST(BurnWizardFormatList, ItemsAreFormatsHeadingsAndSeparators)
{
    const QList<TFormatListItem> &items = FormatListItems();
    // 18 is the sum of the three groups checked at the end: 11 formats, 4 headings and 3
    // separators.
    ASSERT_EQ(items.size(), 18);
    QList<int> codes;
    QStringList headings;
    int separators = 0;
    for (const TFormatListItem &item : items) {
        switch (item.Kind) {
        case TFormatListItemKind::Format:
            codes << SlideshowFormatCode(item.Format);
            EXPECT_EQ(item.Text(), GetFormatDisplayName(item.Format));
            // Needed beside the comparison above, which would also hold if both texts were empty.
            EXPECT_FALSE(item.Text().isEmpty()) << SlideshowFormatCode(item.Format);
            break;
        case TFormatListItemKind::Heading:
            // Headings and separators carry the format None. That is the value Next1 refuses in
            // NextOnTheFormatPage, so selecting one of them cannot lead on to the settings.
            EXPECT_EQ(item.Format, TSlideshowFormat::None);
            headings << item.Text();
            break;
        case TFormatListItemKind::Separator:
            EXPECT_EQ(item.Format, TSlideshowFormat::None);
            EXPECT_TRUE(item.Text().isEmpty());
            ++separators;
            break;
        }
    }
    // Lists compare by position, so this fixes the order on screen as well as the contents: 4, 5
    // and 6 come before 0 to 3 although their codes are higher. A new format has to be added here
    // at its place in the list.
    EXPECT_EQ(codes, (QList<int>{4, 5, 6, 0, 1, 2, 3, 7, 8, 100, 101}));
    EXPECT_EQ(headings, (QStringList{"Recommended", "CD Formats", "Video Files", "Other Formats"}));
    EXPECT_EQ(separators, 3);
}

// Compares the name in the list and the information panel for a sample of formats. The two texts
// are separate: code 4 is listed as "DVD Format (for DVD players)" but its panel is titled "DVD
// Movie Format".
TEST(BurnWizardFormatList, DisplayNamesAndInformation)
{
    struct TCase
    {
        int Code;
        const char *DisplayName;
        const char *Title;
        const char *Players;
    };
    const TCase cases[] = {
        {0, "VCD Format", "VCD Format", "Very Good (94% of players)"},
        {4, "DVD Format (for DVD players)", "DVD Movie Format", "Excellent"},
        {6, "Combined DVD and PC Format", "Combined DVD Movie and PC Format", "Excellent"},
        {7, "YouTube Video File (and Facebook)", "YouTube Format", "-"},
        {8, "Other Video File", "MPEG (or AVI, WMV) Format", "Fair"},
        {100, "Adobe Acrobat (PDF) File", "Adobe Acrobat (PDF) Format", "-"},
        {101, "Images and Video Files", "Images", "-"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Code);
        // StoredFormat turns the number of the table into the enum value, so the table can be
        // written in the codes that SlideshowFormatCode yields for the list items.
        EXPECT_EQ(GetFormatDisplayName(StoredFormat(c.Code)), QString::fromUtf8(c.DisplayName));
        TFormatInfo info;
        ASSERT_TRUE(GetFormatInfo(StoredFormat(c.Code), info));
        EXPECT_EQ(info.Title, QString::fromUtf8(c.Title));
        EXPECT_EQ(info.PlayerCompatibility, QString::fromUtf8(c.Players));
        EXPECT_FALSE(info.Notes.isEmpty());
    }
    // The multi-slideshow DVD + PC shares the combined format's panel; headings have none.
    TFormatInfo combined;
    TFormatInfo dvdPC;
    // Asserted rather than expected, because the title comparison below would mean nothing with
    // two unfilled structures.
    ASSERT_TRUE(GetFormatInfo(StoredFormat(99), dvdPC));
    ASSERT_TRUE(GetFormatInfo(StoredFormat(6), combined));
    EXPECT_EQ(dvdPC.Title, combined.Title);
    TFormatInfo none;
    EXPECT_FALSE(GetFormatInfo(StoredFormat(-1), none));
    // Code 10 is a real format, but one that is picked on the settings page as format item 0. It
    // is no entry of the format list and so has no panel either.
    EXPECT_FALSE(GetFormatInfo(StoredFormat(10), none));
    TFormatInfo youTube;
    ASSERT_TRUE(GetFormatInfo(StoredFormat(7), youTube));
    // Built from the constant, so the note has to show the same address, in parentheses, that the
    // rest of the program takes from YouTubeWebAddress.
    EXPECT_TRUE(youTube.Notes.contains("(" + YouTubeWebAddress + ")"));
}

// Checks the mapping between the two settings lists and the format code in both directions, so a
// code that is stored and loaded again selects the same items.
TEST(BurnWizardSettings, VideoFileFormatCodesOfTheListChoices)
{
    struct TCase
    {
        int FormatItem;
        int CodecItem;
        int Code;
    };
    // Format items 0 to 4 give 10 plus the item, whatever the codec: item 0 with codec 7 is still
    // 10. Item 5 is the custom format, where the codec counts: codec 9 gives 15 + 9 = 24 and codec
    // 13 gives 28.
    const TCase cases[] = {
        {0, 7, 10}, {1, 0, 11}, {2, 3, 12}, {3, 0, 13}, {4, 13, 14},
        {5, 0, 15}, {5, 2, 17}, {5, 3, 18}, {5, 9, 24}, {5, 13, 28},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Code);
        EXPECT_EQ(VideoFileFormatOf(c.FormatItem, c.CodecItem), StoredFormat(c.Code));
        // Starts at an impossible value, so the check below shows that the function wrote it. The
        // codec starts at the value of the case instead, because codes below 15 hold no codec and
        // the caller's choice has to survive.
        int formatItem = -1;
        int codecItem = c.CodecItem;
        ASSERT_TRUE(VideoFileFormatItemsOf(StoredFormat(c.Code), formatItem, codecItem));
        EXPECT_EQ(formatItem, c.FormatItem);
        EXPECT_EQ(codecItem, c.CodecItem); // below 15 the codec stays as it was
    }
    // Ties the position in the codec list to the code: item 13 belongs to 15 + 13 = 28, the last
    // row above. Inserting a codec in the middle of the list would shift the meaning of stored
    // codes.
    EXPECT_EQ(VideoFileCodecItems().at(13), "WMV 9 (Advanced)");
    // 9 and 29 lie just outside the range 10 to 28, and 8 is the list entry "Other Video File"
    // itself, which says nothing yet about the kind of file.
    for (int code : {8, 9, 29, -1}) {
        int formatItem = -1;
        int codecItem = -1;
        EXPECT_FALSE(VideoFileFormatItemsOf(StoredFormat(code), formatItem, codecItem)) << code;
    }
}

// Covers the two values that follow from a format: the codec, which some formats force, and the
// picture size, which comes from a fixed table, the YouTube size or the user's own size depending
// on the format.
TEST(BurnWizardSettings, CodecAndSizeThatGoWithAFormat)
{
    struct TCase
    {
        int Format;
        int CodecIn;
        int CodecOut;
        bool PAL;
        QSize Size;
    };
    // Both sizes differ from each fixed size in the table, so a result shows clearly which of the
    // three sources it was taken from.
    const QSize custom(500, 300);
    const QSize youTube(854, 480);
    // Codec 5 goes in nearly everywhere to show where it is replaced: 10 to 14, 99 and 199 force
    // 0, 1 or 2, while 17 and 28 keep what they get. PAL changes the size for 10, 11 and 12, for
    // instance 352 x 288 against 352 x 240. Format 14 takes the YouTube size, 17 and 28 the custom
    // one.
    const TCase cases[] = {
        {10, 5, 0, true, {352, 288}},  {10, 5, 0, false, {352, 240}},  {11, 5, 1, true, {480, 576}},
        {11, 5, 1, false, {480, 480}}, {12, 5, 1, true, {720, 576}},   {12, 5, 1, false, {720, 480}},
        {99, 5, 1, false, {720, 480}}, {13, 5, 2, true, {1920, 1080}}, {199, 5, 1, false, {1920, 1080}},
        {14, 5, 1, true, youTube},     {17, 5, 5, true, custom},       {28, 13, 13, false, custom},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Format);
        EXPECT_EQ(SelectCodecForFormat(StoredFormat(c.Format), c.CodecIn), c.CodecOut);
        EXPECT_EQ(CustomVideoSizeFor(StoredFormat(c.Format), c.PAL, youTube, custom), c.Size);
    }
    // Index 0 is the 426 x 240 size and index 5 the 2560 x 1440 one. An index outside the list,
    // such as 9 or -1, falls back to 1280 x 720 instead of failing.
    EXPECT_EQ(GetYouTubeVideoSize(0), QSize(426, 240));
    EXPECT_EQ(GetYouTubeVideoSize(5), QSize(2560, 1440));
    EXPECT_EQ(GetYouTubeVideoSize(9), QSize(1280, 720));
    EXPECT_EQ(GetYouTubeVideoSize(-1), QSize(1280, 720));
}

// Checks that the kind, the default extension, the dialog filter and the file mask of a format
// agree with each other, then tries the mask on file names at the edges.
TEST(BurnWizardOutputFiles, KindExtensionMaskAndFilter)
{
    struct TCase
    {
        int Format;
        TOutputFileKind Kind;
        const char *Ext;
        const char *Filter;
    };
    // The rows sit where the kind changes: 17 is still MP4, 18 and 24 are both AVI, 25 and 28 both
    // WMV. A filter is made of label and pattern pairs separated by '|', so the MPEG one with two
    // pairs offers two entries.
    const TCase cases[] = {
        {13, TOutputFileKind::MP4, ".mp4", "MPEG-4 Video File (*.mp4)|*.mp4"},
        {17, TOutputFileKind::MP4, ".mp4", "MPEG-4 Video File (*.mp4)|*.mp4"},
        {18, TOutputFileKind::AVI, ".avi", "AVI Video File (*.avi)|*.avi"},
        {24, TOutputFileKind::AVI, ".avi", "AVI Video File (*.avi)|*.avi"},
        {25, TOutputFileKind::WMV, ".wmv", "Windows Media Video File (*.wmv)|*.wmv"},
        {28, TOutputFileKind::WMV, ".wmv", "Windows Media Video File (*.wmv)|*.wmv"},
        {100, TOutputFileKind::PDF, ".pdf", "Adobe Acrobat File (*.pdf)|*.pdf"},
        {101, TOutputFileKind::Images, ".jpg", "JPEG Image (*.jpeg)|*.jpeg"},
        {10, TOutputFileKind::MPEG, ".mpeg", "MPEG Video File (*.mpeg)|*.mpeg|MPEG Video File (*.mpg)|*.mpg"},
        {7, TOutputFileKind::MPEG, ".mpeg", "MPEG Video File (*.mpeg)|*.mpeg|MPEG Video File (*.mpg)|*.mpg"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Format);
        EXPECT_EQ(GetOutputFileKind(StoredFormat(c.Format)), c.Kind);
        EXPECT_EQ(GetOutputFileExt(StoredFormat(c.Format)), QString::fromLatin1(c.Ext));
        EXPECT_EQ(GetOutputFileFilter(StoredFormat(c.Format)), QString::fromLatin1(c.Filter));
        // The extension the program proposes has to pass the format's own mask. CheckFinish turns
        // away a video name of another kind, so a mismatch here would make it refuse the program's
        // own proposal.
        EXPECT_TRUE(MatchesOutputFileMask(QStringLiteral("/v/show") + c.Ext, StoredFormat(c.Format)));
    }
    struct TMatch
    {
        const char *File;
        int Format;
        bool Matches;
    };
    // The mask ignores case (".MPG", ".MP4"), looks at the last extension only, so "a.mp4.txt" is
    // no MP4, and accepts more than the default extension: ".mpe" for MPEG, ".png" for images. A
    // path that ends in a slash has no file name and does not match.
    const TMatch matches[] = {
        {"/v/Show.MPG", 10, true},   {"/v/a.mpe", 16, true},  {"/v/a.mp4", 16, false},
        {"/v/a.mpeg/", 16, false},   {"/v/", 17, false},      {"/v/a.MP4", 17, true},
        {"/v/a.mp4.txt", 17, false}, {"/v/a.png", 101, true}, {"/v/a.pdf", 101, false},
    };
    for (const TMatch &m : matches)
        EXPECT_EQ(MatchesOutputFileMask(QString::fromLatin1(m.File), StoredFormat(m.Format)), m.Matches)
            << m.File;
}

TEST_F(BurnWizardPagesTest, SettingsPageFollowsTheFormat)
{
    struct TCase
    {
        int Format;
        bool VideoFile, YouTube, PC, PDF, PDFDetails, TV, Quality, CustomSize;
    };
    // Neighbouring rows differ in what is easily mixed up: 12 and 17 are both video files but only
    // 17, a custom format, has a size of its own; 100 and 101 share the PDF panel but only 100
    // shows its details.
    const TCase cases[] = {
        {4, false, false, false, false, false, true, true, false},
        {5, false, false, true, false, false, false, false, false},
        {6, false, false, true, false, false, true, true, false},
        {7, false, true, false, false, false, false, true, false},
        {12, true, false, false, false, false, true, true, false},
        {17, true, false, false, false, false, true, true, true},
        {100, false, false, false, true, true, false, false, false},
        {101, false, false, false, true, false, false, false, false},
    };
    // One job goes through the formats in turn, so a panel left on from the previous format would
    // show up in the next case.
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Format);
        Choose(StoredFormat(c.Format));
        const TSettingsPageState state = GetSettingsPageState(*job);
        EXPECT_EQ(state.VideoFileOptions, c.VideoFile);
        EXPECT_EQ(state.YouTubeSize, c.YouTube);
        EXPECT_EQ(state.ImageSSOptions, c.PC);
        EXPECT_EQ(state.PDFOptions, c.PDF);
        EXPECT_EQ(state.PDFDetails, c.PDFDetails);
        EXPECT_EQ(state.TVFormat, c.TV);
        EXPECT_EQ(state.Quality, c.Quality);
        // The group is shown as soon as one of its two parts is: format 7 has quality without TV
        // format and still shows it, format 5 has neither and hides it.
        EXPECT_EQ(state.DisplayOptions, c.TV || c.Quality);
        EXPECT_EQ(state.CustomSize, c.CustomSize);
    }
    // A single video has no PC slideshow panel.
    job->PrepareDialog_SingleVideo(TBurnJobMode::SingleVideo, "x", TTVFormat::NTSC, QString(), 1,
                                   path("clip.mp4"), "Clip");
    // The same format showed the panel in the table above. Only the job's mode differs now, so the
    // mode must be what hides it.
    Choose(TSlideshowFormat::PC);
    EXPECT_FALSE(GetSettingsPageState(*job).ImageSSOptions);
}

TEST_F(BurnWizardPagesTest, ASavedOtherVideoFileWithoutFormatBecomesVCDCompliantMPEG)
{
    // A fresh request has no video file format: choosing "Other Video File" in the list gives VCD
    // Compliant MPEG.
    EXPECT_EQ(job->Request().Pages().VideoFileFormat, TSlideshowFormat::None);
    // Writes the page's field directly, past SetSelectedSlideshowFormat, to get the state of a
    // list entry chosen with no kind of video file behind it.
    job->Request().Pages().Format = TSlideshowFormat::OtherVideoFile;
    TBurnWizardPages(*job).FormatChanged();
    EXPECT_EQ(job->Request().GetSelectedSlideshowFormat(), TSlideshowFormat::VCDMPEG);

    job->Request().SetSelectedSlideshowFormat(TSlideshowFormat::OtherVideoFile);
    // Cleared first, so the true value checked at the end can only come from FormatChanged.
    job->Folders().SetOutputChanged(false);
    TBurnWizardPages(*job).FormatChanged();
    // The list entry and the kind of file are answered separately: the entry still counts as
    // "Other Video File" while the selected format is already the resolved VCDMPEG.
    EXPECT_TRUE(job->Request().IsOtherVideoFileSelected());
    EXPECT_EQ(job->Request().Pages().VideoFileFormat, TSlideshowFormat::VCDMPEG);
    EXPECT_EQ(job->Request().GetSelectedSlideshowFormat(), TSlideshowFormat::VCDMPEG);
    EXPECT_TRUE(job->Folders().GetOutputChanged());
    // A format of the list stays.
    job->Request().SetSelectedSlideshowFormat(TSlideshowFormat::WMV9Advanced);
    TBurnWizardPages(*job).FormatChanged();
    EXPECT_EQ(job->Request().GetSelectedSlideshowFormat(), TSlideshowFormat::WMV9Advanced);
}

// Follows one output path through a chain of format changes. The steps build on each other: each
// starts from the path the one before it left in the request, so their order cannot be changed
// freely.
TEST_F(BurnWizardPagesTest, OutputTargetFollowsTheFormat)
{
    TBurnWizardPages pages(*job);
    const QString out = path("out") + u'/';

    Choose(TSlideshowFormat::DVD);
    TOutputTarget target = pages.UpdateOutputTarget();
    EXPECT_EQ(target.LabelCaption, "Folder:");
    EXPECT_EQ(target.SaveToCaption, "Save slideshow to Folder");
    EXPECT_EQ(job->Request().Pages().OutputFile, out + "Slideshow/");
    // Once the proposed folder exists, asking again has to move on to a free name, here
    // "Slideshow_2/", so that a second slideshow does not land in the first one's folder.
    QDir().mkpath(out + "Slideshow");
    pages.UpdateOutputTarget();
    EXPECT_EQ(job->Request().Pages().OutputFile, out + "Slideshow_2/");

    // Other video files keep a name of their kind and change the extension of any other.
    Choose(TSlideshowFormat::MPEG4);
    target = pages.UpdateOutputTarget();
    EXPECT_EQ(target.LabelCaption, "Filename:");
    EXPECT_EQ(target.SaveToCaption, "Save to Video file");
    EXPECT_EQ(job->Request().Pages().OutputFile, out + "Slideshow.mp4");
    // A name the user typed, in another folder and with its extension in capitals. It matches the
    // MP4 mask, so the update leaves it alone, spelling included.
    job->Request().Pages().OutputFile = path("mine.MP4");
    pages.UpdateOutputTarget();
    EXPECT_EQ(job->Request().Pages().OutputFile, path("mine.MP4"));
    Choose(TSlideshowFormat::VCDMPEG);
    // No UpdateOutputTarget call comes between: choosing the format alone replaced ".MP4" by
    // ".mpeg" and kept folder and base name.
    EXPECT_EQ(job->Request().Pages().OutputFile, path("mine.mpeg"));

    // "Save to" a PDF always proposes a new, free file name.
    Choose(TSlideshowFormat::PDF);
    target = pages.UpdateOutputTarget();
    EXPECT_EQ(target.SaveToCaption, "Save to Adobe PDF file");
    const QString pdf = job->Request().Pages().OutputFile;
    EXPECT_EQ(pdf, path("mine.pdf"));
    // Takes the proposed name, so that the next update has to step aside from "mine.pdf" to
    // "mine_2.pdf". A video name is kept in the same situation, as the step with "mine.MP4" shows
    // for a name that fits.
    writeAll(pdf, "x");
    pages.UpdateOutputTarget();
    EXPECT_EQ(job->Request().Pages().OutputFile, path("mine_2.pdf"));
    EXPECT_FALSE(QFileInfo::exists(job->Request().Pages().OutputFile));

    Choose(TSlideshowFormat::Images);
    target = pages.UpdateOutputTarget();
    EXPECT_EQ(target.SaveToCaption, "Save to Images");
    EXPECT_EQ(QFileInfo(job->Request().Pages().OutputFile).suffix(), "jpg");

    Choose(TSlideshowFormat::YouTube);
    target = pages.UpdateOutputTarget();
    EXPECT_EQ(target.SaveToCaption, "Save to Video file");
    EXPECT_EQ(QFileInfo(job->Request().Pages().OutputFile).suffix(), "mpeg");
}

// Runs "Next" for one format after another on the same job and checks what each adds: a refusal
// box, a size estimate, a log line or a usage tip.
TEST_F(BurnWizardPagesTest, NextOnTheFormatPage)
{
    TBurnWizardPages pages(*job);
    // A heading or separator selected.
    job->Request().Pages().Format = TSlideshowFormat::None;
    EXPECT_FALSE(pages.Next1());
    ASSERT_EQ(Boxes.size(), 1);
    EXPECT_EQ(Boxes.at(0), "You need to select a Slideshow Format to proceed.");

    // The size estimate the chosen Video CD format asks of the main window; the window keeps it.
    AppSettings().ShowEstimatedVCDSize = false;
    Choose(TSlideshowFormat::VCD);
    EXPECT_TRUE(pages.Next1());
    // The answer has three states: true for VCD, false for SVCD, and no value for DVD, which makes
    // no demand on the estimate. The stored setting starts as false and is still false after the
    // VCD step, so the page asks without writing it.
    EXPECT_EQ(EstimatesVideoCDSize(TSlideshowFormat::VCD), std::optional<bool>(true));
    Choose(TSlideshowFormat::SVCD);
    EXPECT_TRUE(pages.Next1());
    EXPECT_EQ(EstimatesVideoCDSize(TSlideshowFormat::SVCD), std::optional<bool>(false));
    EXPECT_EQ(EstimatesVideoCDSize(TSlideshowFormat::DVD), std::nullopt);
    EXPECT_FALSE(AppSettings().ShowEstimatedVCDSize);
    EXPECT_TRUE(LogLines(*job).join('\n').contains("[DVDAuthorPath] File Exists ("));

    // The usage tips of the PC and video file formats.
    Choose(TSlideshowFormat::PC);
    EXPECT_TRUE(pages.Next1());
    Choose(TSlideshowFormat::OtherVideoFile);
    EXPECT_TRUE(pages.Next1());
    // The whole list is compared, so this also shows that the VCD and SVCD steps before asked for
    // no tip. The PC format gives 21, the video file 20, in the order they were chosen.
    EXPECT_EQ(services.Tips, (QList<int>{21, 20}));
    // Still the one box from the empty selection: none of the accepted formats raised another.
    EXPECT_EQ(Boxes.size(), 1);
}

// A Video CD kind of format needs vcdimager and cdrdao: without one the format page says so and
// stays, before any job starts; other formats go on.
TEST_F(BurnWizardPagesTest, AVideoCDFormatNeedsItsToolsBeforeTheJob)
{
    // The PATH variable belongs to the whole process, so the guard puts it back even when an
    // assertion leaves the test early. The local name hides the fixture's path() function, which
    // is why that is called through this-> below.
    const QByteArray path = qgetenv("PATH");
    const auto restore = qScopeGuard([&] { qputenv("PATH", path); });
    QDir().mkpath(this->path("bin/none"));
    QDir().mkpath(this->path("bin/imager"));
    // This folder gets vcdimager but not cdrdao, which makes the case where one tool is found and
    // the other is not. The rows that use the system's own PATH pass only on a machine where both
    // are installed.
    ASSERT_TRUE(QFile::link(QStandardPaths::findExecutable("vcdimager"), this->path("bin/imager/vcdimager")));
    const QString message = QStringLiteral("The video template that is required for creating this format "
                                           "could not be found.  Please reinstall DVD Vantelo");
    const struct
    {
        const char *Tools; // the folder PATH names, empty: the system's
        TSlideshowFormat Format;
        bool Goes;
    } cases[] = {
        {"", TSlideshowFormat::VCD, true},       {"", TSlideshowFormat::XSVCD, true},
        {"none", TSlideshowFormat::VCD, false},  {"none", TSlideshowFormat::SVCD, false},
        {"none", TSlideshowFormat::XVCD, false}, {"imager", TSlideshowFormat::XSVCD, false},
        {"none", TSlideshowFormat::DVD, true},   {"none", TSlideshowFormat::MPEG1, true},
    };
    TBurnWizardPages pages(*job);
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.Tools) + " " + std::to_string(int(c.Format)));
        // An empty Tools text means the PATH saved at the start. Each round sets the variable
        // anew, so no case inherits the folder of the one before.
        qputenv("PATH", *c.Tools ? this->path(QStringLiteral("bin/") + c.Tools).toLocal8Bit() : path);
        Boxes.clear();
        Choose(c.Format);
        EXPECT_EQ(pages.Next1(), c.Goes);
        EXPECT_EQ(Boxes, c.Goes ? QStringList() : QStringList{message});
    }
    const QString log = LogLines(*job).join('\n');
    // A tool that is found is logged with its full path, one that is not with its bare name, as
    // the next check shows. The two lines together prove that both outcomes were reached.
    EXPECT_TRUE(log.contains("[CheckVCDIsoFileExists] File: " + QStandardPaths::findExecutable("cdrdao")))
        << log.toStdString();
    EXPECT_TRUE(log.contains("[CheckVCDIsoFileExists] File: cdrdao"));
    EXPECT_TRUE(log.contains("[CheckVCDIsoFileExists] Error: VCD ISO Not Found"));
    EXPECT_TRUE(job->Log().SummaryLines().contains("Error: VCD ISO Not Found"));
}

TEST_F(BurnWizardPagesTest, YouTubeLengthWarningFromOneSecondOverTheLimit)
{
    TYouTubeLimits limits;
    limits.MaxLength = 900;
    job->Request().SetYouTubeLimits(limits);
    // The saved format is a different one from the YouTube format chosen below. Together with
    // SaveToFile set to false this lets the test see that Next1 itself switches the output to a
    // file.
    AppSettings().BurnDefaults.VCDFormat = 4;
    TBurnWizardPages pages(*job);
    Choose(TSlideshowFormat::YouTube);
    job->Request().Pages().SaveToFile = false;

    // 900 seconds is exactly the limit and passes without a box. 901 is one over: 15 x 60 + 1,
    // which the box spells as "15 minutes, 1 second".
    job->Estimates().SetTotalDisplayTime(900.0F);
    EXPECT_TRUE(pages.Next1());
    EXPECT_TRUE(Boxes.isEmpty());
    // Not the saved format: the video goes to a file.
    EXPECT_TRUE(job->Request().Pages().SaveToFile);

    job->Estimates().SetTotalDisplayTime(901.0F);
    Answers = {mrNo};
    EXPECT_FALSE(pages.Next1());
    ASSERT_EQ(Boxes.size(), 1);
    EXPECT_TRUE(Boxes.at(0).startsWith("Your slideshow is 15 minutes, 1 second long."))
        << Boxes.at(0).toStdString();
    EXPECT_TRUE(Boxes.at(0).contains("maximum length of 15 minutes."));
    Answers = {mrYes};
    EXPECT_TRUE(pages.Next1());
    // One box for each of the two tries over the limit: answering "Yes" lets this try pass but
    // does not silence the next one.
    EXPECT_EQ(Boxes.size(), 2);

    // The check box switches the warning off for good.
    TScopedMessageHandler ticked([](const TMessageRequest &request) {
        // The pointer is tested first, since a request may come without a check box.
        if (request.CheckBoxState)
            *request.CheckBoxState = true;
        return mrYes;
    });
    EXPECT_TRUE(pages.Next1());
    EXPECT_TRUE(services.YouTubeLengthWarningOff());
    // Replaces the handler above for the rest of the test. Any box now counts as a failure,
    // although the length is still 901 seconds, so the ticked box must have been remembered.
    TScopedMessageHandler none([](const TMessageRequest &) {
        ADD_FAILURE() << "no box expected";
        return mrNo;
    });
    EXPECT_TRUE(pages.Next1());
}

TEST_F(BurnWizardPagesTest, WhereTheOtherButtonsGo)
{
    TBurnWizardPages pages(*job);
    Choose(TSlideshowFormat::WMV9Advanced); // WMV 9 (Advanced): the encoder is part of the system, nothing to
                                            // download
    EXPECT_EQ(pages.Next2(), TNextStep::DestinationPage);
    EXPECT_TRUE(Boxes.isEmpty());
    EXPECT_EQ(pages.Previous3(), 0);
    EXPECT_EQ(pages.Previous4(), 0);
    EXPECT_EQ(pages.HelpTopic(), "index26.htm");

    struct TCase
    {
        TBurnJobMode Mode;
        TNextStep Next2;
        int Previous3;
        int Previous4;
        const char *Help;
    };
    // An e-mail job has no destination to choose, so "Next" on the settings page starts it.
    // mrGoBack is also what MultishowStepResult returns for a failed step; 0 is what the ordinary
    // job above got. The burner goes back from the third page, the other multi-slideshow modes
    // from the fourth.
    const TCase cases[] = {
        {TBurnJobMode::EmailVideo, TNextStep::StartJob, 0, 0, "index26.htm"},
        {TBurnJobMode::YouTubeVideo, TNextStep::DestinationPage, 0, 0, "index26.htm"},
        {TBurnJobMode::MultishowBurner, TNextStep::DestinationPage, mrGoBack, 0, "multishow.htm"},
        {TBurnJobMode::MultishowVideo, TNextStep::DestinationPage, 0, mrGoBack, "multishow.htm"},
        {TBurnJobMode::MultishowProject, TNextStep::DestinationPage, 0, mrGoBack, "multishow.htm"},
        {TBurnJobMode::MultishowCompile, TNextStep::DestinationPage, 0, mrGoBack, "multishow.htm"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.Mode));
        // The same job is prepared again for each mode while the pages object stays, so the pages
        // have to read the mode when they are asked and not when they are built.
        job->PrepareDialog_Special(c.Mode, "x", TSlideshowFormat::DVD, "Trip");
        EXPECT_EQ(pages.Next2(), c.Next2);
        EXPECT_EQ(pages.Previous3(), c.Previous3);
        EXPECT_EQ(pages.Previous4(), c.Previous4);
        EXPECT_EQ(pages.HelpTopic(), QString::fromLatin1(c.Help));
    }
}

TEST_F(BurnWizardPagesTest, ADVDNoDiscHoldsIsMadeOnlyWhenTheUserSaysSo)
{
    // 2 to the power of 50 bytes free: room enough that no question about disk space can mix with
    // the one about the disc.
    host.FreeBytes = std::int64_t(1) << 50;
    TVtlProject project = ShortShowProject();
    // A single photo with this very long delay is enough to push the estimate past a disc; the
    // second part uses the same photo with a delay of 5.
    project.DefaultDelay = 30000;
    TVtlFrameRecords records;
    const QStringList frames{Photo(QStringLiteral("long.jpg"), 1)};
    ASSERT_TRUE(job->PrepareDialog(JobSetupOf(TBurnJobMode::Project, QStringLiteral("Burning project: x"),
                                              TTVFormat::PAL, 4, {}, 1, {}, {}, &records, frames, project,
                                              QStringLiteral("Long"))));
    (void)job->FormShow();
    TBurnWizardPages pages(*job);
    Choose(TSlideshowFormat::DVD);
    job->Request().Pages().SaveToFile = true;
    job->Request().Pages().OutputFile = path("dvd") + u'/';
    // Makes sure the premise holds. Without it, a change in the size estimate would make the
    // checks below fail for a reason that is hard to see.
    ASSERT_TRUE(job->Estimates().OutputTooLargeForDisc());
    Boxes.clear();
    Answers = {mrNo};
    EXPECT_FALSE(pages.CheckFinish(false));
    ASSERT_EQ(Boxes.size(), 1);
    EXPECT_TRUE(Boxes.at(0).startsWith("Your slideshow is estimated at ")) << Boxes.at(0).toStdString();
    // The question comes before the output folder is made, so a "No" leaves nothing behind on
    // disk.
    EXPECT_FALSE(QFileInfo::exists(path("dvd")));
    Boxes.clear();
    Answers = {mrYes};
    EXPECT_TRUE(pages.CheckFinish(false));
    EXPECT_EQ(Boxes.size(), 1);

    // A short show asks nothing.
    project.DefaultDelay = 5;
    ASSERT_TRUE(job->PrepareDialog(JobSetupOf(TBurnJobMode::Project, QStringLiteral("Burning project: x"),
                                              TTVFormat::PAL, 4, {}, 1, {}, {}, &records, frames, project,
                                              QStringLiteral("Long"))));
    (void)job->FormShow();
    Choose(TSlideshowFormat::DVD);
    job->Request().Pages().SaveToFile = true;
    // A folder of its own keeps this part clear of whatever the accepted run above made in "dvd",
    // which could otherwise raise a question.
    job->Request().Pages().OutputFile = path("dvd2") + u'/';
    Boxes.clear();
    EXPECT_TRUE(pages.CheckFinish(false));
    EXPECT_TRUE(Boxes.isEmpty()) << Boxes.join(" | ").toStdString();
}

// An accepted Finish shows the hourglass until the job has ended; a refused one leaves the cursor.
TEST_F(BurnWizardPagesTest, AnAcceptedFinishShowsTheHourglassUntilTheJobEnds)
{
    host.FreeBytes = std::int64_t(1) << 40;
    TBurnWizardPages pages(*job);
    Choose(TSlideshowFormat::MPEG4);
    job->Request().Pages().SaveToFile = true;
    // An empty output name is the simplest way to have "Finish" refused, and the cursor must then
    // be untouched.
    job->Request().Pages().OutputFile = QString();
    EXPECT_FALSE(pages.CheckFinish(false));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    job->Request().Pages().OutputFile = path("show.mp4");
    ASSERT_TRUE(pages.CheckFinish(false));
    const QCursor *shown = QGuiApplication::overrideCursor();
    // Has to stop the test when it fails, because the next line follows the pointer.
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->shape(), Qt::WaitCursor);
    // Qt keeps override cursors on one stack for the whole application; a null pointer afterwards
    // means that nothing is left on it.
    pages.EndJobHourglass();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(BurnWizardPagesTest, FinishChecksTheOutputFile)
{
    host.FreeBytes = std::int64_t(1) << 40;
    TBurnWizardPages pages(*job);
    Choose(TSlideshowFormat::MPEG4);
    job->Request().Pages().SaveToFile = true;

    struct TCase
    {
        const char *Output;
        const char *Box;
    };
    // Blanks count as no name at all. "show.mpg" is a video of the wrong kind for MPEG-4, and
    // "sub.mp4/" has the right ending but names a folder, so both get the same text about the file
    // name.
    const TCase refused[] = {
        {"", "You have specified the option to output to a file or folder, but have not specified one."},
        {"   ", "You have specified the option to output to a file or folder, but have not specified one."},
        {"show.mpg", "You have not specified a valid filename for the .MP4 file you are trying to create"},
        {"sub.mp4/", "You have not specified a valid filename for the .MP4 file you are trying to create"},
    };
    for (const TCase &c : refused) {
        SCOPED_TRACE(c.Output);
        Boxes.clear();
        const QString output = QString::fromLatin1(c.Output);
        // Blank names go in as they are: path() would put the test folder in front and turn them
        // into a real location.
        job->Request().Pages().OutputFile = output.trimmed().isEmpty() ? output : path(output);
        EXPECT_FALSE(pages.CheckFinish(false));
        // Exactly one box: the first check that fails ends the round, and later checks do not add
        // their own.
        ASSERT_EQ(Boxes.size(), 1);
        EXPECT_EQ(Boxes.at(0), QString::fromLatin1(c.Box));
    }

    // An existing file is overwritten only when the user agrees.
    job->Request().Pages().OutputFile = path("show.mp4");
    writeAll(path("show.mp4"), "old");
    Boxes.clear();
    Answers = {mrNo};
    EXPECT_FALSE(pages.CheckFinish(false));
    ASSERT_EQ(Boxes.size(), 1);
    EXPECT_TRUE(Boxes.at(0).startsWith("A file already exists by the filename:\r\n\r\n" + path("show.mp4")));
    Answers = {mrYes};
    EXPECT_TRUE(pages.CheckFinish(false));
    // The run just accepted was a real one. The flag is set by CheckFinish from its argument, as
    // the call with true shows further down.
    EXPECT_FALSE(job->State().PreviewRun);

    // A folder that cannot be made: the job does not start, and the box gives the system's reason.
    writeAll(path("blocker"), "file");
    job->Request().Pages().OutputFile = path("blocker/sub/show.mp4");
    Boxes.clear();
    EXPECT_FALSE(pages.CheckFinish(false));
    ASSERT_EQ(Boxes.size(), 1);
    EXPECT_EQ(Boxes.at(0), "An error was encountered creating the output folder, " + path("blocker/sub") +
                               ".\r\n\r\nNot a directory");

    // A missing folder is made; a "Test..." run checks no output at all.
    job->Request().Pages().OutputFile = path("new/deeper/show.mp4");
    EXPECT_TRUE(pages.CheckFinish(false));
    EXPECT_TRUE(QFileInfo(path("new/deeper")).isDir());
    // The same empty name was refused at the top of this test; with true, for a test run, it
    // passes.
    job->Request().Pages().OutputFile.clear();
    EXPECT_TRUE(pages.CheckFinish(true));
    EXPECT_TRUE(job->State().PreviewRun);
    const QStringList lines = LogLines(*job);
    EXPECT_TRUE(lines.contains("COMMENCING SLIDESHOW CREATION"));
    EXPECT_TRUE(lines.contains("COMMENCING PREVIEW CREATION"));
    EXPECT_TRUE(lines.contains(QString(68, u'*')));
}

// An output folder in which nothing can be written is told before anything is rendered, naming the
// file and the folder with the system's reason.
TEST_F(BurnWizardPagesTest, AnOutputFolderThatTakesNoFilesIsToldBeforeTheJob)
{
    host.FreeBytes = std::int64_t(1) << 40;
    const QString folder = path("locked");
    ASSERT_TRUE(QDir().mkpath(folder));
    // Held in a named variable, since a temporary would be gone at the end of this statement,
    // before the checks run.
    const TReadOnlyFolder lock(folder);
    // Permissions do not stop every user, root for example. The test is then skipped, as a failure
    // would say nothing about the wizard.
    if (!lock.Locked())
        GTEST_SKIP() << "no folder can be made read-only here";
    const QString reason = QString::fromStdString(lock.Reason());
    // DVD and PC slideshows are written as many files into a folder, so the text speaks of files;
    // MPEG-4 and images name the one file that was asked for. The folder is given once with a
    // slash at the end and once without, and both must be told the same way.
    const struct
    {
        TSlideshowFormat Format;
        const char *Output;
        const char *Told;
    } cases[] = {
        {TSlideshowFormat::DVD, "/", "Your slideshow files cannot be created in "},
        {TSlideshowFormat::PC, "", "Your slideshow files cannot be created in "},
        {TSlideshowFormat::MPEG4, "/show.mp4", "Your slideshow file show.mp4 cannot be created in "},
        {TSlideshowFormat::Images, "/show.jpg", "Your slideshow file show.jpg cannot be created in "}};
    TBurnWizardPages pages(*job);
    for (const auto &c : cases) {
        SCOPED_TRACE(SlideshowFormatCode(c.Format));
        Choose(c.Format);
        job->Request().Pages().SaveToFile = true;
        job->Request().Pages().OutputFile = folder + QString::fromLatin1(c.Output);
        Boxes.clear();
        BoxTypes.clear();
        EXPECT_FALSE(pages.CheckFinish(false));
        ASSERT_EQ(Boxes.size(), 1);
        EXPECT_EQ(Boxes.at(0), QString::fromLatin1(c.Told) + folder + " (" + reason +
                                   ").\r\n\r\nChoose a folder in which you can save files, then try again.");
        // Shown as information and not as an error, since the user can put it right by choosing
        // another folder.
        EXPECT_EQ(BoxTypes.back(), TMsgDlgType::mtInformation);
        EXPECT_FALSE(job->State().PreviewRun);
    }
    EXPECT_TRUE(job->Log().SummaryLines().filter("Output folder cannot be written: " + folder).size() > 0);
}

// A video whose place is taken by a folder (which refuses the file for every user, root too) is told at
// "Finish" with the file, the folder and the system's reason, before the overwrite question and the
// render; a picture output goes into a folder of its own and is not held up by it.
TEST_F(BurnWizardPagesTest, AFolderInTheVideosPlaceIsToldBeforeTheJob)
{
    host.FreeBytes = std::int64_t(1) << 40;
    TBurnWizardPages pages(*job);
    Choose(TSlideshowFormat::MPEG4);
    job->Request().Pages().SaveToFile = true;
    // Makes a folder that bears the video's name. The name passes the MP4 mask, so the check has
    // to look at what really stands in that place.
    ASSERT_TRUE(QDir().mkpath(path("out/show.mp4")));
    job->Request().Pages().OutputFile = path("out/show.mp4");
    Boxes.clear();
    EXPECT_FALSE(pages.CheckFinish(false));
    // One box only: a second would mean that the overwrite question was asked as well.
    ASSERT_EQ(Boxes.size(), 1) << Boxes.join(" | ").toStdString();
    // The reason is fetched from the system's own error text for EISDIR, so the test does not
    // depend on how the platform words it.
    EXPECT_EQ(Boxes.at(0), "Your slideshow file show.mp4 cannot be created in " + path("out") + " (" +
                               QString::fromStdString(std::generic_category().message(EISDIR)) +
                               ").\r\n\r\nChoose a folder in which you can save files, then try again.");
    EXPECT_TRUE(
        job->Log().SummaryLines().filter("Output file cannot be written: " + path("out/show.mp4")).size() >
        0);

    Choose(TSlideshowFormat::Images);
    job->Request().Pages().SaveToFile = true;
    ASSERT_TRUE(QDir().mkpath(path("out/show.jpg")));
    job->Request().Pages().OutputFile = path("out/show.jpg");
    Boxes.clear();
    // Allows for a question about what already exists; the point is only that the run is accepted
    // in the end.
    Answers = {mrYes};
    EXPECT_TRUE(pages.CheckFinish(false)) << Boxes.join(" | ").toStdString();
}

TEST_F(BurnWizardPagesTest, FinishChecksTheOutputFolderAndTheBurner)
{
    host.FreeBytes = std::int64_t(1) << 40;
    TBurnWizardPages pages(*job);
    Choose(TSlideshowFormat::DVD);
    job->Request().Pages().SaveToFile = true;
    const QString folder = path("dvd/");
    // The VIDEO_TS folder inside is what makes the output folder count as an existing project.
    QDir().mkpath(folder + "VIDEO_TS");
    job->Request().Pages().OutputFile = folder;
    Answers = {mrNo};
    EXPECT_FALSE(pages.CheckFinish(false));
    ASSERT_EQ(Boxes.size(), 1);
    EXPECT_EQ(Boxes.at(0), "A project already exists in the folder:\r\n\r\n" + folder +
                               "\r\n\r\nAre you sure you want to overwrite it?");
    Answers = {mrYes};
    EXPECT_TRUE(pages.CheckFinish(false));

    // A new folder is made before the job starts.
    job->Request().Pages().OutputFile = path("fresh/show/");
    Boxes.clear();
    EXPECT_TRUE(pages.CheckFinish(false));
    EXPECT_TRUE(Boxes.isEmpty());
    EXPECT_TRUE(QFileInfo(path("fresh/show")).isDir());

    // Burning needs a burner, and there is none.
    job->Request().Pages().SaveToFile = false;
    // Makes sure that switching SaveToFile off really leads to burning, since the checks that
    // follow are about the burner alone.
    ASSERT_EQ(job->Request().GetOutputAction(), TOutputAction::BurnDVD);
    EXPECT_FALSE(pages.CheckFinish(false));
    EXPECT_EQ(Boxes.last(), "You have not selected a valid disk burner.");
    EXPECT_TRUE(
        job->Log().SummaryLines().contains("Device Error: You have not selected a valid disk burner."));
    // The burner's check decides when there is one, with its own reason.
    pages.DeviceCheck = [](QString &reason) {
        reason = "There is no disk in the burner.";
        return false;
    };
    EXPECT_FALSE(pages.CheckFinish(false));
    EXPECT_EQ(Boxes.last(), "There is no disk in the burner.");
    pages.DeviceCheck = [](QString &) { return true; };
    Boxes.clear();
    EXPECT_TRUE(pages.CheckFinish(false));
    EXPECT_TRUE(Boxes.isEmpty()) << Boxes.join(" | ").toStdString();

    // Not enough temporary space: the user declines and nothing starts.
    job->Request().Pages().SaveToFile = true;
    host.FreeBytes = 0;
    Boxes.clear();
    Answers = {mrNo};
    EXPECT_FALSE(pages.CheckFinish(false));
    EXPECT_FALSE(Boxes.isEmpty());
}

TEST_F(BurnWizardPagesTest, PCSlideshowOptionsMoveBetweenSettingsAndDialog)
{
    // An address is set for the mail button and cleared for the web button; reading the options
    // has to turn the first on and the second off from that.
    AppSettings().ViewerDefaults.ButtonSendEmailTo = "me@example.com";
    AppSettings().ViewerDefaults.ButtonWebPageTo.clear();
    AppSettings().ViewerDefaults.AddPrintingButton = true;
    AppSettings().AdvancedOptions.ConfirmPCSlideshowLooping = true;
    job->Request().Pages().ImageSSNavToolbar = false;
    TPCSlideshowOptionValues values = ReadPCSlideshowOptions(*job);
    EXPECT_TRUE(values.EmailButton);
    EXPECT_EQ(values.EmailAddress, "me@example.com");
    EXPECT_FALSE(values.WebButton);
    EXPECT_TRUE(values.PrintButton);
    EXPECT_FALSE(values.ChapterButtonsEnabled);      // only with the navigation toolbar
    EXPECT_FALSE(values.PromptBeforeLoopingEnabled); // only when the project loops
    EXPECT_TRUE(values.PromptBeforeLooping);

    // OK gives the job the title page choices and marks the output changed; the settings stay the
    // window's to store.
    const TPCSlideshowSettings before = AppSettings().PCSlideshowSettings;
    values.TitlePageSize = QSize(1920, 1080);
    // Flipped instead of set to a fixed value, so that it differs from the job's current value
    // whatever the default is.
    values.ShrinkLargeImages = !values.ShrinkLargeImages;
    job->Folders().SetOutputChanged(false);
    ApplyPCSlideshowOptions(*job, values);
    EXPECT_EQ(job->Request().Pages().TitlePageSize, QSize(1920, 1080));
    EXPECT_EQ(job->Request().Pages().ShrinkLargeImages, values.ShrinkLargeImages);
    // Compared with the copy taken before: applying the options writes to the job's request and
    // leaves the stored settings to the window.
    EXPECT_EQ(AppSettings().PCSlideshowSettings, before);
    EXPECT_TRUE(job->Folders().GetOutputChanged());
}

// Every codec the settings page offers for an e-mail video is taken: the job's video is named for the
// chosen codec, in the job's own work folder, and the name made for the first choice is gone.
TEST_F(BurnWizardPagesTest, EveryCodecOfferedForMailIsTaken)
{
    host.FreeBytes = std::int64_t(1) << 40;
    int offered = 0;
    // Goes through the whole codec list and skips what is not offered, so a codec that becomes
    // available later is tested without a change here.
    for (int item = 0; item < VideoFileCodecItems().size(); ++item) {
        if (!IsOfferedVideoFileCodec(item))
            continue;
        ++offered;
        const TSlideshowFormat format = VideoFileFormatOf(CustomVideoFormatItem, item);
        SCOPED_TRACE(VideoFileCodecItems().at(item).toStdString());
        // Each codec gets a new job, as the path made for the first format can only be watched on
        // a job that has not yet changed its format.
        job = MakeJob();
        job->StartSlideshowLog();
        job->PrepareDialog_Special(TBurnJobMode::EmailVideo, "x", TSlideshowFormat::MPEG2, "Trip");
        ASSERT_EQ(job->FormShow(), TWizardPage::wpSettings);
        // The path made for the MPEG2 format the job was prepared with, kept to see what becomes
        // of it after the codec is chosen.
        const QString first = job->Request().GetOutputPath();
        Choose(format);
        TBurnWizardPages pages(*job);
        ASSERT_EQ(pages.Next2(), TNextStep::StartJob);
        Boxes.clear();
        EXPECT_TRUE(pages.CheckFinish(false)) << Boxes.join(" | ").toStdString();
        EXPECT_TRUE(Boxes.isEmpty()) << Boxes.join(" | ").toStdString();
        const QString video = job->Request().GetOutputPath();
        EXPECT_TRUE(MatchesOutputFileMask(video, format)) << video.toStdString();
        EXPECT_EQ(QFileInfo(video).completeBaseName(), QStringLiteral("Trip"));
        EXPECT_TRUE(job->Folders().IsJobWorkFile(video));
        // Two cases in one line: when the codec changes the name, the file made for the first one
        // must be gone; when the path stays the same, the file must still be there.
        EXPECT_EQ(QFileInfo::exists(first), video == first);
    }
    // Keeps the loop from passing without having tested anything, should no codec be offered at
    // all.
    EXPECT_GE(offered, 3);
}

// Takes a mail video through each size class and checks four things together: the question, the
// error, the mail request and where the file ends up.
TEST_F(BurnWizardPagesTest, EmailVideoBySize)
{
    job->PrepareDialog_Special(TBurnJobMode::EmailVideo, "x", TSlideshowFormat::MPEG2, "Trip");
    const QString video = path("mail.mpeg");
    job->Request().Pages().OutputFile = video;
    struct TCase
    {
        qint64 Bytes; // -1: no file
        std::deque<int> Answers;
        bool Asked;
        bool Sent;
        const char *ErrorStart;
    };
    // The question starts at exactly 3 MB: 3 x 1024 x 1024 = 3145728 asks, one byte less does not.
    // Up to 10 MB, 10485760 bytes, the user may still agree; one byte more is refused outright,
    // although the text rounds it to "10.00 MB". An empty file is sent, while one that does not
    // exist is an error.
    const TCase cases[] = {
        {-1, {}, false, false, "An error was encountered while creating your slideshow file for e-mailing."},
        {0, {}, false, true, nullptr},
        {3145727, {}, false, true, nullptr},
        {3145728, {mrNo}, true, false, nullptr},
        {3145728, {mrYes}, true, true, nullptr},
        {10485760, {mrYes}, true, true, nullptr},
        {10485761,
         {},
         false,
         false,
         "The created slideshow file is 10.00 MB.  This is too large to send by e-mail."},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Bytes);
        QFile::remove(video);
        if (c.Bytes >= 0) {
            QFile file(video);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            // Sets the length without writing any data, which is quick even for 10 MB; only the
            // size matters here.
            ASSERT_TRUE(file.resize(c.Bytes));
        }
        Boxes.clear();
        BoxTypes.clear();
        services.Mailed.clear();
        Answers = c.Answers;
        SendEmailVideo(*job);
        EXPECT_EQ(Boxes.size(), (c.Asked ? 1 : 0) + (c.ErrorStart ? 1 : 0))
            << Boxes.join(" | ").toStdString();
        if (c.Asked) {
            EXPECT_TRUE(Boxes.at(0).contains("which will take a long time to send via e-mail."));
        }
        if (c.ErrorStart) {
            ASSERT_FALSE(Boxes.isEmpty());
            EXPECT_TRUE(Boxes.last().startsWith(QString::fromLatin1(c.ErrorStart)))
                << Boxes.last().toStdString();
            EXPECT_EQ(BoxTypes.back(), TMsgDlgType::mtError);
        }
        // The mail program reads the attachment later, after the wizard: it goes to the kept folder.
        ASSERT_EQ(services.Mailed.size(), c.Sent ? 1 : 0);
        if (c.Sent) {
            const QString kept = services.Mailed.first().section(u'|', 1);
            EXPECT_EQ(services.Mailed.first().section(u'|', 0, 0), job->Request().GetDiscLabel());
            EXPECT_EQ(QFileInfo(kept).absolutePath(), MailedVideosFolder());
            EXPECT_EQ(QFileInfo(kept).size(), c.Bytes);
            // Cleared away at once, so that no case leaves a file behind in the folder of mailed
            // videos.
            QFile::remove(kept);
        }
        // Sending takes the video out of its place. After a "No" or a refusal for its size it
        // stays where it was, so the user still has it.
        EXPECT_EQ(QFileInfo::exists(video), c.Bytes >= 0 && !c.Sent);
    }
    // A mail program that cannot start is reported, with where the video is.
    services.MailWorks = false;
    services.Mailed.clear();
    writeAll(video, "x");
    Boxes.clear();
    SendEmailVideo(*job);
    // The mail program was tried once before the error was reported, and the video had already
    // been put into the kept folder by then; the box names that path.
    ASSERT_EQ(services.Mailed.size(), 1);
    const QString kept = services.Mailed.first().section(u'|', 1);
    EXPECT_EQ(Boxes, QStringList{"Error Sending Mail!\r\n\r\nxdg-email was not found\r\n\r\n"
                                 "Your slideshow video is kept in:\r\n\r\n" +
                                 kept});
    EXPECT_EQ(readAll(kept), QByteArray("x"));
    QFile::remove(kept);
}

TEST_F(BurnWizardPagesTest, MultishowStepEndsWithItsResult)
{
    const QString output = path("step.mpeg");
    job->PrepareDialog_SingleVideo(TBurnJobMode::MultishowVideo, "x", TTVFormat::NTSC, output, 1,
                                   path("clip.mp4"), "Clip");
    ASSERT_EQ(job->Request().GetOutputAction(), TOutputAction::SaveVideo);
    TCreationResult result;
    // An untouched result reports no error, so it is the output file not being there that sends
    // the user back, with a box naming the path.
    EXPECT_EQ(MultishowStepResult(*job, result), mrGoBack);
    ASSERT_EQ(Boxes.size(), 1);
    EXPECT_EQ(Boxes.at(0), "An error was encountered while building your slideshow.  Not found: " + output);
    writeAll(output, "video");
    EXPECT_EQ(MultishowStepResult(*job, result), mrOk);
    // An error reported by the creation outweighs the file, which exists by now. No further box
    // comes up for it: the count below is still the one from the first call.
    result.CreationError = "failed";
    EXPECT_EQ(MultishowStepResult(*job, result), mrGoBack);
    EXPECT_EQ(Boxes.size(), 1);
}

TEST_F(BurnWizardPagesTest, ViewerSettingsOfAPCSlideshow)
{
    struct TCase
    {
        bool Loops;
        bool Confirm;
        int Looping;
    };
    // Three states from two settings: 0 when the project does not loop, whatever the confirmation
    // says, 1 for looping with a question, 2 for looping without one.
    const TCase cases[] = {{false, true, 0}, {false, false, 0}, {true, true, 1}, {true, false, 2}};
    QStringList frames{Photo("a.jpg", 1)};
    TVtlFrameRecords records;
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Looping);
        TVtlProject project = ShortShowProject();
        project.LoopSlideshow = c.Loops;
        ASSERT_TRUE(job->PrepareDialog(JobSetupOf(TBurnJobMode::Project, "x", TTVFormat::NTSC, 5, {}, 1, {},
                                                  {}, &records, frames, project, "Trip")));
        AppSettings().AdvancedOptions.ConfirmPCSlideshowLooping = c.Confirm;
        AppSettings().AdvancedOptions.SlideshowPreviewQuality = c.Loops ? 2 : 1;
        job->Request().Pages().ImageSSManualAdvance = c.Confirm;
        // The opposite of manual advance, so that mixing up the two fields would be noticed in
        // every case.
        job->Request().Pages().ImageSSNavToolbar = !c.Confirm;
        AppSettings().MotionEffectZoomInLevel = 150;
        // Copied right before the call. GetViewerSettings fills in the job's values on a result of
        // its own, and the stored defaults must equal this copy afterwards.
        const TVtlViewerSettings stored = AppSettings().ViewerDefaults;
        const TVtlViewerSettings settings = GetViewerSettings(*job);
        EXPECT_EQ(settings.SlideshowLooping, c.Looping);
        EXPECT_EQ(settings.SlideshowManualAdvanced, c.Confirm);
        EXPECT_EQ(settings.SlideshowNavigationToolbar, !c.Confirm);
        EXPECT_EQ(settings.HighQualitySlideshow, c.Loops);
        EXPECT_EQ(settings.MotionEffectMaxZoom, 150);
        EXPECT_EQ(settings.ButtonWebPageTo, stored.ButtonWebPageTo);
        EXPECT_EQ(AppSettings().ViewerDefaults, stored) << "the stored viewer defaults are left as they are";
    }
}

} // namespace

namespace {

TEST_F(BurnWizardPagesTest, YouTubeLimitsFromTheIniFileOrTheirDefaults)
{
    const TYouTubeLimits defaults{true, 44100, 900, 20480};
    EXPECT_EQ(TYouTubeLimits(), defaults);
    struct TCase
    {
        const char *Name;
        const char *Text; // nullptr: no file
        TYouTubeLimits Expected;
    };
    // Two kinds of bad input are treated differently. Text where a number belongs loses only that
    // value: MaxSize=100 beside it still counts. A zero or negative limit discards the whole
    // section, so the valid MaxSize=100 or MaxLength=60 next to it falls back to the default as
    // well.
    const TCase cases[] = {
        {"no file", nullptr, defaults},
        {"all four",
         "[YouTube]\nStereo=0\nSampleRate=48000\nMaxLength=600\nMaxSize=2048\n",
         {false, 48000, 600, 2048}},
        {"names in any case", "[youtube]\nmaxlength=1200\n", {true, 44100, 1200, 20480}},
        {"other sections only", "[Video]\nMaxLength=5\n", defaults},
        {"a value that is no number keeps its default",
         "[YouTube]\nMaxLength=long\nMaxSize=100\n",
         {true, 44100, 900, 100}},
        {"a length of 0 is no limit to trust", "[YouTube]\nMaxLength=0\nMaxSize=100\n", defaults},
        {"a negative size", "[YouTube]\nMaxSize=-1\nMaxLength=60\n", defaults},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString file = path("YouTube.ini");
        // The file of the previous case is removed first, so that a case without text really finds
        // none.
        QFile::remove(file);
        if (c.Text)
            writeAll(file, c.Text);
        EXPECT_EQ(ReadYouTubeLimits(file), c.Expected);
    }
    // A folder, or a file far too large for a settings file, reads as nothing.
    QDir().mkpath(path("dir.ini"));
    EXPECT_EQ(ReadYouTubeLimits(path("dir.ini")), defaults);
    // The file starts with a valid MaxLength=60. Getting the defaults back shows that it was
    // turned down for its size and not read in part.
    writeAll(path("big.ini"), "[YouTube]\nMaxLength=60\n" + QByteArray(200000, ';'));
    EXPECT_EQ(ReadYouTubeLimits(path("big.ini")), defaults);
}

// The job reads "YouTube.ini" of the program folder when it is made; the length warning follows it.
TEST_F(BurnWizardPagesTest, TheJobTakesTheProgramFoldersYouTubeLimits)
{
    // A host that differs in one answer only, the program folder, so the test decides where the
    // job looks for its settings file.
    class TFolderHost : public TFakeHost
    {
    public:
        QString Folder;
        QString GetProgramFolder() override { return Folder; }
    } folderHost;
    // Set before any job is made, because the job reads the limits while it is being built.
    folderHost.Folder = path("program");
    QDir().mkpath(folderHost.Folder);
    // None there: the defaults, and a slideshow of 15 minutes passes without a warning.
    {
        // In a scope of its own, so this job is gone before the settings file is written and the
        // second job is made.
        TBurnDiskJob plain(&folderHost, &view);
        EXPECT_EQ(plain.Request().GetYouTubeLimits(), TYouTubeLimits());
        plain.Request().SetSelectedSlideshowFormat(TSlideshowFormat::YouTube);
        plain.Estimates().SetTotalDisplayTime(900.0F);
        EXPECT_TRUE(TBurnWizardPages(plain).Next1());
        EXPECT_TRUE(Boxes.isEmpty()) << Boxes.join(" | ").toStdString();
    }
    writeAll(path("program/YouTube.ini"), "[YouTube]\r\nMaxLength=120\r\n");
    TBurnDiskJob limited(&folderHost, &view);
    EXPECT_EQ(limited.Request().GetYouTubeLimits().MaxLength, 120);
    limited.Request().SetSelectedSlideshowFormat(TSlideshowFormat::YouTube);
    // One second over the 120 read from the file. The 900 seconds allowed by the defaults would
    // let it pass, so the box proves that the file's value is used.
    limited.Estimates().SetTotalDisplayTime(121.0F);
    Answers = {mrNo};
    EXPECT_FALSE(TBurnWizardPages(limited).Next1());
    ASSERT_EQ(Boxes.size(), 1);
    EXPECT_TRUE(Boxes.at(0).contains("maximum length of 2 minutes.")) << Boxes.at(0).toStdString();
}

TEST_F(BurnWizardPagesTest, WhichTestRunsAreCutShortAndWhere)
{
    AppSettings().TestVideoSettings.TruncatePreview = true;
    AppSettings().TestVideoSettings.PreviewLength = 40;
    struct TCase
    {
        const char *Name;
        TBurnJobMode Mode;
        int Format;
        bool Preview;
        bool Truncate;
        float Length;
        bool CanTruncate;
        int Limit;
    };
    // A limit of -1 means the run is not cut. With the length set to 40, a show of 30 seconds, ten
    // short, has no limit, and from 31 on the 40 applies. Rows three and four show that the kind
    // of job can allow cutting while the run or the setting still rules it out.
    const TCase cases[] = {
        {"a long DVD test", TBurnJobMode::Project, 4, true, true, 43, true, 40},
        {"a video file test", TBurnJobMode::Project, 17, true, true, 43, true, 40},
        {"finish is never cut", TBurnJobMode::Project, 4, false, true, 43, true, -1},
        {"truncation off", TBurnJobMode::Project, 4, true, false, 43, true, -1},
        {"ten seconds short of the length", TBurnJobMode::Project, 4, true, true, 30, true, -1},
        {"nine seconds short", TBurnJobMode::Project, 4, true, true, 31, true, 40},
        {"PC", TBurnJobMode::Project, 5, true, true, 300, false, -1},
        {"PDF", TBurnJobMode::Project, 100, true, true, 300, false, -1},
        {"images", TBurnJobMode::Project, 101, true, true, 300, false, -1},
        {"e-mail", TBurnJobMode::EmailVideo, 17, true, true, 300, true, 40},
        {"a multi-slideshow step", TBurnJobMode::MultishowVideo, 12, true, true, 300, false, -1},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        job->PrepareDialog_Special(c.Mode, "x", StoredFormat(c.Format), "Trip");
        job->Request().SetSelectedSlideshowFormat(StoredFormat(c.Format));
        job->State().PreviewRun = c.Preview;
        AppSettings().TestVideoSettings.TruncatePreview = c.Truncate;
        job->Estimates().SetTotalDisplayTime(c.Length);
        // Checked apart from the limit: it depends on the format and the job mode, which is why a
        // video step of a multi-slideshow says no even for a format that can be cut in a project.
        EXPECT_EQ(job->Request().CanTruncatePreview(), c.CanTruncate);
        EXPECT_EQ(job->GetPreviewLengthLimit(), c.Limit);
    }
}

// "Test..." asks how much of the slideshow to make, preset from the stored test settings; the
// asker keeps the answer, "Cancel" starts nothing, and "Finish" or a run that cannot be cut asks nothing.
TEST_F(BurnWizardPagesTest, TestRunsAskTheirLength)
{
    host.FreeBytes = std::int64_t(1) << 40;
    TBurnWizardPages pages(*job);
    Choose(TSlideshowFormat::MPEG4);
    job->Estimates().SetTotalDisplayTime(300.0F);
    QList<TPreviewLength> asked;
    bool accept = true;
    TPreviewLength answer;
    // Plays the dialog: it records the preset it was offered before overwriting it with the
    // prepared answer, and returns false for "Cancel". It refers to the local variables, so a test
    // step changes its behaviour by setting answer or accept.
    const TAskPreviewLength ask = [&](TPreviewLength &choice) {
        asked << choice;
        choice = answer;
        return accept;
    };
    struct TPreset
    {
        bool Truncate;
        int Stored;
        bool ExpectTruncate;
        int ExpectMinutes;
    };
    // The total is 300 seconds. A stored 90 gives 1 whole minute, 20 is raised to 1, and 300 is no
    // cut at all, so it is offered as the full 5 minutes. With truncation off, the stored 120
    // still appears as 2 minutes, ready to be switched on.
    const TPreset presets[] = {
        {true, 180, true, 3},   // the stored three minutes are shorter than the slideshow
        {true, 90, true, 1},    // whole minutes: 90 seconds show 1
        {true, 300, false, 5},  // covers the slideshow: all of it
        {false, 120, false, 2}, // truncation off
        {true, 20, true, 1},    // never below one minute
    };
    for (const TPreset &p : presets) {
        SCOPED_TRACE(p.Stored);
        AppSettings().TestVideoSettings.TruncatePreview = p.Truncate;
        AppSettings().TestVideoSettings.PreviewLength = p.Stored;
        asked.clear();
        answer = {true, 2};
        EXPECT_TRUE(pages.CheckFinish(true, ask));
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked.at(0).Truncate, p.ExpectTruncate);
        EXPECT_EQ(asked.at(0).Minutes, p.ExpectMinutes);
        // The asker keeps the answer: the pages leave the settings alone.
        EXPECT_EQ(AppSettings().TestVideoSettings.TruncatePreview, p.Truncate);
        EXPECT_EQ(AppSettings().TestVideoSettings.PreviewLength, p.Stored);
    }

    // "Cancel": no run, the settings as they were.
    const qsizetype started = LogLines(*job).count("COMMENCING PREVIEW CREATION");
    asked.clear();
    accept = false;
    answer = {false, 9};
    EXPECT_FALSE(pages.CheckFinish(true, ask));
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(LogLines(*job).count("COMMENCING PREVIEW CREATION"), started);

    // Not asked: "Finish"; a video of these settings is there to show; a PDF.
    accept = true;
    asked.clear();
    job->Request().Pages().SaveToFile = true;
    job->Request().Pages().OutputFile = path("out/show.mp4");
    EXPECT_TRUE(pages.CheckFinish(false, ask)) << Boxes.join(" | ").toStdString();
    // An existing video together with an unchanged output: there is nothing to render, so there is
    // no length to ask for.
    const QString video = MakeFile("video.mp4");
    job->Folders().SetVideoFile(video);
    job->Folders().SetOutputChanged(false);
    EXPECT_TRUE(pages.CheckFinish(true, ask));
    // Taken away again, so that for the PDF only the format can be the reason for not asking.
    job->Folders().SetVideoFile(QString());
    Choose(TSlideshowFormat::PDF);
    EXPECT_TRUE(pages.CheckFinish(true, ask));
    // The list was cleared once before the three runs, so this one check covers them all.
    EXPECT_TRUE(asked.isEmpty());
}

} // namespace
