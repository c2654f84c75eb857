// The build of a multi-slideshow disc end to end: two one-photo projects and a short clip authored as
// a DVD folder with a menu (read back with lsdvd and dvdunauthor), a second build that converts
// nothing, and a PC build whose menu file carries every slideshow's finish action.
#include "BurnDiskTestSupport.h"
#include "HeadlessBurnWizard.h"
#include "PageFixtures.h"

#include "burning/DiscJobBurner.h"
#include "model/VanteloIO.h"
#include "multi/MultishowBuild.h"
#include "multi/MultishowMenuFile.h"
#include "pages/PageFile.h"
#include "pages/PageRenderHost.h"

#include <QDirIterator>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <functional>

namespace vtl::test {
namespace {

// The headless wizard as the multi-slideshow window runs it: the build's questions go to the message
// boxes.
class TAskingWizard : public THeadlessBurnWizard
{
public:
    using THeadlessBurnWizard::THeadlessBurnWizard;
    int AskUser(const TMessageRequest &request) override { return ShowMessageRequest(request); }
    bool SaveProject() override
    {
        if (OnSave)
            OnSave();
        return true;
    }
    // Looks at what the project's file would hold at each save.
    std::function<void()> OnSave;
};

// The headless wizard whose job shows its progress on a recording view.
class TWatchedWizard : public TAskingWizard
{
public:
    explicit TWatchedWizard(TBurnWizardHost *host)
        : TAskingWizard(host)
        , FHost(host)
    {}
    TBurnDiskJob &BurnJob() override
    {
        if (!FJob)
            FJob = std::make_unique<TBurnDiskJob>(FHost, &View);
        return *FJob;
    }
    TRecordingView View;

private:
    TBurnWizardHost *FHost;
    std::unique_ptr<TBurnDiskJob> FJob;
};

class TPageHost : public TFakeHost
{
public:
    bool CanUseVideoSoundtrack(const QStringList &, TOutputFormat) override { return false; }
    std::unique_ptr<TVideoRenderHost> CreateRenderHost() override
    {
        return std::make_unique<TPageRenderHost>();
    }
};

// The length of each title of a DVD folder as lsdvd lists it (none when lsdvd fails); lsdvd's text
// for the messages.
QList<double> TitleLengths(const QString &folder, QString &lsdvd)
{
    QList<double> lengths;
    if (runTool("lsdvd", {folder}, lsdvd) != 0)
        return lengths;
    const QRegularExpression title(QStringLiteral("Title: \\d+, Length: (\\d+):(\\d+):([\\d.]+)"));
    for (auto it = title.globalMatch(lsdvd); it.hasNext();) {
        const auto m = it.next();
        lengths << m.captured(1).toDouble() * 3600 + m.captured(2).toDouble() * 60 + m.captured(3).toDouble();
    }
    return lengths;
}

class MultishowBuildTest : public BurnDiskTest
{
protected:
    void SetUp() override
    {
        BurnDiskTest::SetUp();
        QDir().mkpath(path("videos"));
        QDir().mkpath(path("out"));
        disc.Records = &records;
        disc.Places.VideosFolder = path("videos") + u'/';
        disc.Places.OutputFolder = path("out") + u'/';
        disc.ZvtFileName = path("Holidays.zvt");
        disc.Settings.MultishowName = QStringLiteral("Holidays");
        disc.Settings.VideoFormat = TTVFormat::PAL;
        disc.Settings.VideoQuality = 0;
        disc.Settings.AddPlayAll = true;
        disc.MenuPageFile = MenuTemplate();
    }

    // A menu template: a title and four slideshow buttons filled from the entries.
    QString MenuTemplate()
    {
        TPageSurface page(720, 576);
        FillMenuPage(page, MakeJpeg(tempDir.path(), 9, {800, 600}, QColor(30, 90, 160)), 4);
        for (auto &object : page.Objects)
            if (TVtlLabel *label = object->Label(); label && label->DVDButtonLinkIndex > 0)
                label->Caption = QStringLiteral("%Slideshow%");
        const QString file = path(QStringLiteral("Template.kvg"));
        SavePageFile(page, file);
        return file;
    }

    // A project of one photo shown for seconds, in the scratch folder or a folder of it.
    QString OnePhotoProject(const QString &name, int index, const QString &folder = QString(),
                            int seconds = 2)
    {
        TVtlProjectContents contents;
        contents.Project = ShortShowProject();
        contents.Project.Title = name;
        contents.Project.SlideshowFadeInOut = 0;
        contents.Project.DefaultDelay = seconds;
        contents.Frames << Photo(name + QString::number(index) + QStringLiteral(".jpg"), index);
        TVtlFrameRecords frames;
        if (!folder.isEmpty())
            QDir().mkpath(path(folder));
        const QString file =
            path((folder.isEmpty() ? QString() : folder + u'/') + name + QStringLiteral(".vtl"));
        SaveVtlProjectFile(file, contents, frames, nullptr);
        return file;
    }

    void Add(const QString &file, const QString &title, TZvtFinishAction finishAction)
    {
        TZvtSlideshow record = IsVtlProjectFile(file) ? ReadProjectEntry(file)
                                                      : ReadVideoEntry(file, disc.Quality(), disc.Places);
        record.Title = title;
        record.FinishAction = finishAction;
        WriteZvtSlideshow(records, file, record, disc.Places);
        disc.Slideshows << file;
    }

    // Builds the disc and burns it to disc.iso, the only drive, a file.
    void BurnToFileDrive()
    {
        qputenv("VTL_BURN_DRIVES", (QStringLiteral("stdio:") + path("disc.iso")).toLocal8Bit());
        const auto unset = qScopeGuard([] { qunsetenv("VTL_BURN_DRIVES"); });
        AppSettings().StarBurnSettings.DiskBurnSelectedDevice = 0;
        TDiscJobBurner burner;
        TAskingWizard wizard(&pageHost);
        wizard.Burner = &burner;
        TMultishowBuild build(wizard, disc);
        ASSERT_EQ(build.Build(), TMultishowBuildResult::Done)
            << (Boxes + LogLines(wizard.BurnJob())).join(" | ").toStdString();
    }

    TPageHost pageHost;
    TZvtSlideshowRecords records;
    TMultishowDisc disc;
};

TEST_F(MultishowBuildTest, ThreeSlideshowsBecomeThreeTitlesBehindTheMenuAndASecondBuildConvertsNothing)
{
    Add(OnePhotoProject("Alps", 1), "Alps", TZvtFinishAction::zfaNextSlideshow);
    Add(OnePhotoProject("Beach", 2), "Beach", TZvtFinishAction::zfaReplay);
    Add(Clip("clip.mp4", 3.0), "Clip", TZvtFinishAction::zfaReturnToMenu);
    TAskingWizard wizard(&pageHost);
    wizard.DestinationFolder = path("dvd");
    // The project is saved with every video the build made recorded, so that a build of the saved
    // project reuses them.
    QList<TDateTime> savedDates;
    wizard.OnSave = [&] {
        savedDates.clear();
        for (const QString &file : disc.Slideshows)
            savedDates << ReadZvtSlideshow(records, file).DVDVideoBuildDate;
    };
    TMultishowBuild build(wizard, disc);
    ASSERT_EQ(build.Build(), TMultishowBuildResult::Done) << Boxes.join(" | ").toStdString();
    EXPECT_EQ(build.ConvertedCount(), 3);
    ASSERT_EQ(savedDates.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_GT(savedDates.at(i), 0) << i;

    const TDVDFacts dvd = ReadDVD(path("dvd"));
    ASSERT_EQ(dvd.Titles, 3);
    QString lsdvd;
    const QList<double> lengths = TitleLengths(path("dvd"), lsdvd);
    ASSERT_EQ(lengths.size(), 3) << lsdvd.toStdString();
    EXPECT_NEAR(lengths[0], 2.0, 0.6);
    EXPECT_NEAR(lengths[1], 2.0, 0.6);
    EXPECT_NEAR(lengths[2], 3.0, 0.6);

    QDir().mkpath(path("back"));
    QProcess un;
    un.setWorkingDirectory(path("back"));
    un.start(QStringLiteral("dvdunauthor"), {path("dvd")});
    ASSERT_TRUE(un.waitForFinished(60000));
    const QString xml = QString::fromUtf8(readAll(path("back/dvdauthor.xml")));
    // Four buttons; through the menu's post commands the three slideshows clear the play-all register
    // and Play All sets it and starts the first title.
    const QRegularExpression button(QStringLiteral("<button name=\"(\\d+)\">"));
    int buttons = 0;
    for (auto it = button.globalMatch(xml); it.hasNext(); it.next())
        ++buttons;
    EXPECT_EQ(buttons, 4) << xml.toStdString();
    const auto has = [&xml](const QString &pattern) { return xml.contains(QRegularExpression(pattern)); };
    for (int i = 1; i <= 3; ++i)
        EXPECT_TRUE(has(QStringLiteral("g4 = 0;\\s*jump title %1 chapter 1;").arg(i)))
            << i << xml.toStdString();
    EXPECT_TRUE(has(QStringLiteral("g4 = 1;\\s*jump title 1 chapter 1;"))) << xml.toStdString();
    // Finish actions 1, 2, 0: the next title, the first chapter again, the menu.
    const QRegularExpression post(
        QStringLiteral("<titles>.*<post>(.*?)</post>.*<post>(.*?)</post>.*<post>(.*?)</post>"),
        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch posts = post.match(xml);
    ASSERT_TRUE(posts.hasMatch()) << xml.toStdString();
    EXPECT_EQ(posts.captured(1).count(QStringLiteral("jump title 2;")), 2);
    EXPECT_TRUE(posts.captured(2).contains(QStringLiteral("jump title 3;")));
    EXPECT_TRUE(posts.captured(2).contains(QStringLiteral("jump chapter 1;")));
    EXPECT_EQ(posts.captured(3).count(QStringLiteral("call menu")), 2);

    // Prepared videos recorded; the build again converts nothing.
    for (int i = 0; i < 3; ++i) {
        TZvtSlideshow record = build.GetSlideshow(i);
        EXPECT_TRUE(IsDVDVideoCurrent(record, TTVFormat::PAL, 0, disc.Places)) << i;
    }
    QDir(path("dvd")).removeRecursively();
    TMultishowBuild again(wizard, disc);
    ASSERT_EQ(again.Build(), TMultishowBuildResult::Done) << Boxes.join(" | ").toStdString();
    EXPECT_EQ(again.ConvertedCount(), 0);
    EXPECT_EQ(ReadDVD(path("dvd")).Titles, 3);
}

// Task 2 is shared out over the slideshows of the disc, each with its caption and its part of the
// total bar, and the DVD files show as task 3.
TEST_F(MultishowBuildTest, EachSlideshowShowsItsShareOfTheProgress)
{
    Add(OnePhotoProject("Alps", 1), "Alps", TZvtFinishAction::zfaNextSlideshow);
    Add(OnePhotoProject("Beach", 2), "Beach", TZvtFinishAction::zfaReplay);
    TWatchedWizard wizard(&pageHost);
    wizard.DestinationFolder = path("dvd");
    TMultishowBuild build(wizard, disc);
    ASSERT_EQ(build.Build(), TMultishowBuildResult::Done) << Boxes.join(" | ").toStdString();
    const auto positions = [&](const QString &caption) {
        QList<int> seen;
        for (const auto &[shown, position] : wizard.View.Shown)
            if (shown == caption)
                seen << position;
        return seen;
    };
    QStringList captions;
    for (const auto &shown : wizard.View.Shown)
        captions << shown.first;
    captions.removeDuplicates();
    const QList<int> first = positions("Creating Slideshow 1 (Task 2 of 3)");
    const QList<int> second = positions("Creating Slideshow 2 (Task 2 of 3)");
    ASSERT_FALSE(first.isEmpty()) << captions.join(" | ").toStdString();
    ASSERT_FALSE(second.isEmpty()) << captions.join(" | ").toStdString();
    // The first of three shares (the menu is the last) runs over the first third of task 2's 55.
    EXPECT_GE(*std::min_element(first.begin(), first.end()), 5 + 55 / 3);
    EXPECT_LE(*std::max_element(first.begin(), first.end()), 5 + 2 * 55 / 3 + 1);
    EXPECT_GT(*std::max_element(second.begin(), second.end()), *std::max_element(first.begin(), first.end()));
    EXPECT_TRUE(captions.contains("Creating DVD Files (Task 3 of 3)")) << captions.join(" | ").toStdString();
    // Each run of the wizard (they end with "Completed") starts at its share of task 2 and the bar
    // never falls back within it: no preparing step at the start of the job.
    QStringList run;
    int last = -1;
    for (const auto &[caption, position] : wizard.View.Shown) {
        if (caption == QStringLiteral("Completed")) {
            run.clear();
            last = -1;
            continue;
        }
        if (run.isEmpty()) {
            EXPECT_TRUE(caption.startsWith(QStringLiteral("Creating "))) << caption.toStdString();
        }
        EXPECT_GE(position, last) << caption.toStdString() << " after " << run.join(" | ").toStdString();
        run << caption + u' ' + QString::number(position);
        last = position;
    }
}

// Two projects named alike in two folders: each gets a prepared video of its own, named for the TV
// format chosen, and each title plays its own slideshow.
TEST_F(MultishowBuildTest, SlideshowsOfOneNameGetVideosOfTheirOwnForTheChosenFormat)
{
    const QString first = OnePhotoProject("Demo", 1, "one", 2);
    const QString second = OnePhotoProject("Demo", 2, "two", 5);
    Add(first, "Demo", TZvtFinishAction::zfaNextSlideshow);
    Add(second, "Demo", TZvtFinishAction::zfaReturnToMenu);
    TAskingWizard wizard(&pageHost);
    wizard.DestinationFolder = path("dvd");
    TMultishowBuild build(wizard, disc);
    ASSERT_EQ(build.Build(), TMultishowBuildResult::Done) << Boxes.join(" | ").toStdString();
    EXPECT_EQ(build.ConvertedCount(), 2);
    TZvtSlideshow one = build.GetSlideshow(0);
    TZvtSlideshow two = build.GetSlideshow(1);
    const QString video1 = GetDVDVideoFilename(one, TTVFormat::PAL, disc.Places);
    const QString video2 = GetDVDVideoFilename(two, TTVFormat::PAL, disc.Places);
    EXPECT_NE(video1, video2);
    EXPECT_TRUE(video1.endsWith(" PAL.mpeg")) << video1.toStdString();
    EXPECT_TRUE(video2.endsWith(" PAL.mpeg")) << video2.toStdString();
    EXPECT_TRUE(QFileInfo(video1).isFile());
    EXPECT_TRUE(QFileInfo(video2).isFile());

    QString lsdvd;
    const QList<double> lengths = TitleLengths(path("dvd"), lsdvd);
    ASSERT_EQ(lengths.size(), 2) << lsdvd.toStdString();
    EXPECT_NEAR(lengths[0], 2.0, 0.6);
    EXPECT_NEAR(lengths[1], 5.0, 0.6);
}

// A slideshow whose record names another slideshow's video (as an older project could) makes no
// disc: the build fails with a box rather than delivering a title that plays the wrong slideshow.
TEST_F(MultishowBuildTest, ABuildWhoseTitlesDoNotMatchTheirSlideshowsFails)
{
    Add(OnePhotoProject("Alps", 1), "Alps", TZvtFinishAction::zfaNextSlideshow);
    Add(OnePhotoProject("Beach", 2), "Beach", TZvtFinishAction::zfaReturnToMenu);
    TAskingWizard wizard(&pageHost);
    wizard.DestinationFolder = path("dvd");
    {
        TMultishowBuild build(wizard, disc);
        ASSERT_EQ(build.Build(), TMultishowBuildResult::Done) << Boxes.join(" | ").toStdString();
    }
    TMultishowBuild build(wizard, disc);
    TZvtSlideshow alps = build.GetSlideshow(0);
    TZvtSlideshow beach = build.GetSlideshow(1);
    SetDVDVideo(beach, TTVFormat::PAL, GetDVDVideoFilename(alps, TTVFormat::PAL, disc.Places), disc.Quality(),
                GetDVDVideoChapters(alps, TTVFormat::PAL), disc.Places);
    build.SetSlideshow(1, beach);
    QDir(path("dvd")).removeRecursively();
    Boxes.clear();
    EXPECT_EQ(build.Build(), TMultishowBuildResult::Back);
    ASSERT_EQ(Boxes.size(), 1) << Boxes.join(" | ").toStdString();
    EXPECT_TRUE(Boxes.first().contains("Slideshow 2 (Beach.vtl) has no Standard (PAL) video of its own"))
        << Boxes.first().toStdString();
    EXPECT_FALSE(QFileInfo::exists(path("dvd/VIDEO_TS/VIDEO_TS.IFO")));
}

TEST_F(MultishowBuildTest, ADVDIsBurnedToAFileDriveWithATitlePerSlideshow)
{
    Add(OnePhotoProject("Alps", 1), "Alps", TZvtFinishAction::zfaNextSlideshow);
    Add(Clip("clip.mp4", 3.0), "Clip", TZvtFinishAction::zfaReturnToMenu);
    ASSERT_NO_FATAL_FAILURE(BurnToFileDrive());
    QString lsdvd;
    ASSERT_EQ(runTool("lsdvd", {path("disc.iso")}, lsdvd), 0) << lsdvd.toStdString();
    EXPECT_EQ(lsdvd.count(QRegularExpression(QStringLiteral("Title: \\d+, Length:"))), 2)
        << lsdvd.toStdString();
}

// A DVD + PC disc of two projects around a clip: the clip's conversion between them leaves the first
// project's PC files for the disc, which holds the DVD, the player and every slideshow's files.
TEST_F(MultishowBuildTest, ADVDAndPCDiscOfProjectsAroundAClipHoldsEverySlideshowsFiles)
{
    disc.Settings.Format = TZvtDiscFormat::zdfDVDAndPC;
    QDir().mkpath(path("Viewer"));
    for (const char *name : {"VanteloViewer", "Autorun.inf"})
        writeAll(path(QStringLiteral("Viewer/") + name), QByteArray("viewer file ") + name);
    pageHost.ViewerExe = path("Viewer/VanteloViewer");
    Add(OnePhotoProject("Alps", 1), "Alps", TZvtFinishAction::zfaNextSlideshow);
    Add(Clip("clip.mp4", 1.0), "Clip", TZvtFinishAction::zfaNextSlideshow);
    Add(OnePhotoProject("Beach", 2), "Beach", TZvtFinishAction::zfaReturnToMenu);
    ASSERT_NO_FATAL_FAILURE(BurnToFileDrive());
    QString files;
    ASSERT_EQ(runTool("xorriso", {"-indev", path("disc.iso"), "-find", "/", "-type", "f"}, files), 0)
        << files.toStdString();
    for (const char *file : {"'/VIDEO_TS/VIDEO_TS\\.IFO'", "'/VanteloViewer'", "'/Autorun\\.inf'",
                             "'/VTL_FILES/Slideshows\\.VanteloMenu'", "'/VTL_FILES/Slideshows\\.jpg'",
                             "'/Slideshow_1/[^'/]*\\.vantelo'", "'/Slideshow_1/[^'/]*\\.jpg'",
                             "'/Slideshow_2/clip\\.mp4'", "'/Slideshow_3/[^'/]*\\.vantelo'"})
        EXPECT_TRUE(files.contains(QRegularExpression(QString::fromLatin1(file)))) << file << "\n"
                                                                                   << files.toStdString();
    QString lsdvd;
    EXPECT_EQ(TitleLengths(path("disc.iso"), lsdvd).size(), 3) << lsdvd.toStdString();
}

TEST_F(MultishowBuildTest, APCBuildWritesTheMenuFileWithEveryFinishAction)
{
    disc.Settings.Format = TZvtDiscFormat::zdfPC;
    disc.ExitEnabled = true;
    // Menu music of a type the viewer does not look for, converted to MP3.
    AppSettings().AdvancedOptions.AudioConversionFormat_IsMP3 = true;
    writeToneWav(path("tone.wav"), 1.0);
    QString out;
    ASSERT_EQ(runTool("ffmpeg",
                      {"-v", "error", "-y", "-i", path("tone.wav"), "-c:a", "mp2", path("tone.mp2")}, out),
              0)
        << out.toStdString();
    disc.Settings.MusicFilename = path("tone.mp2");
    Add(OnePhotoProject("Alps", 1), "Alps", TZvtFinishAction::zfaNextSlideshow);
    Add(OnePhotoProject("Beach", 2), "Beach", TZvtFinishAction::zfaReplay);
    Add(Clip("clip.mp4", 1.0), "Clip", TZvtFinishAction::zfaReturnToMenu);
    TAskingWizard wizard(&pageHost);
    wizard.DestinationFolder = path("pc");
    TMultishowBuild build(wizard, disc);
    ASSERT_EQ(build.Build(), TMultishowBuildResult::Done) << Boxes.join(" | ").toStdString();
    const QString menu = path("pc/") + MultishowFilesFolder + u'/' + MultishowMenuFileName;
    ASSERT_TRUE(QFileInfo::exists(menu));
    // The menu picture at twice the PAL DVD frame, the slideshow buttons left for the viewer to draw.
    EXPECT_EQ(QImage(path("pc/VTL_FILES/Slideshows.jpg")).size(), QSize(1440, 1152));
    EXPECT_EQ(ReadMenuFinishAction(menu, 1), TZvtFinishAction::zfaNextSlideshow);
    EXPECT_EQ(ReadMenuFinishAction(menu, 2), TZvtFinishAction::zfaReplay);
    EXPECT_EQ(ReadMenuFinishAction(menu, 3), TZvtFinishAction::zfaReturnToMenu);
    EXPECT_EQ(ReadIniFileString(menu, "PageInfo", "Title", ""), "Holidays");
    EXPECT_EQ(ReadIniFileInteger(menu, "PageInfo", "TVFormat", -1), 1);
    // The menu's music beside it as MP3, named in the menu file.
    EXPECT_TRUE(QFileInfo::exists(path("pc/VTL_FILES/tone.mp3")));
    EXPECT_EQ(ReadIniFileString(menu, "PageInfo", "Music", ""), "tone.mp3");
    // The clip lies in its slideshow's folder as it is.
    EXPECT_TRUE(QFileInfo::exists(path("pc/Slideshow_3/clip.mp4")));
}

// A slideshow whose photo has gone since it was added: the build names it and asks; going on makes
// the slideshow of the photos that are there, stopping makes nothing.
TEST_F(MultishowBuildTest, AMissingPhotoIsNamedAndTheBuildGoesOnWithoutItOnlyWhenTold)
{
    const QString alps = OnePhotoProject("Alps", 1);
    {
        TVtlProjectContents contents;
        TVtlFrameRecords frames;
        contents = LoadVtlProjectFile(alps, frames, nullptr).Value();
        contents.Frames << path("gone.jpg");
        SaveVtlProjectFile(alps, contents, frames, nullptr);
    }
    Add(alps, "Alps", TZvtFinishAction::zfaReturnToMenu);
    for (const int answer : {mrNo, mrYes}) {
        Boxes.clear();
        Answers = {answer};
        TAskingWizard wizard(&pageHost);
        wizard.DestinationFolder = path(answer == mrYes ? "dvd" : "none");
        TMultishowBuild build(wizard, disc);
        const TMultishowBuildResult result = build.Build();
        ASSERT_FALSE(Boxes.isEmpty());
        EXPECT_EQ(Boxes.first(), "There is one missing file in the project \"Alps.vtl\":\r\n\r\n" +
                                     path("gone.jpg") +
                                     "\r\n\r\nAre you sure you want to continue building this project?")
            << Boxes.first().toStdString();
        if (answer == mrNo) {
            EXPECT_EQ(result, TMultishowBuildResult::Back);
            EXPECT_EQ(Boxes.size(), 1) << Boxes.join(" | ").toStdString();
        } else {
            EXPECT_EQ(result, TMultishowBuildResult::Done) << Boxes.join(" | ").toStdString();
            QString lsdvd;
            EXPECT_EQ(TitleLengths(path("dvd"), lsdvd).size(), 1) << lsdvd.toStdString();
        }
    }
}

// Services whose pictures are composed for square TV pixels or at the DVD frame's own, as the test says.
struct TTVPixelServices : TOutputServicesHost
{
    bool SquarePixels = false;
    bool AdjustDVDResolutionForTVPixels() const override { return SquarePixels; }
};

// A menu page of the user's own whose button links beyond the disc's slideshows: the build asks, and
// No stops the menu with the reason while Yes makes a menu of the buttons the disc can select.
TEST_F(MultishowBuildTest, AMenuButtonBeyondTheSlideshowsIsPutToTheUserByTheBuild)
{
    Add(OnePhotoProject("Alps", 1), "Alps", TZvtFinishAction::zfaReturnToMenu);
    TPageSurface page(720, 576);
    FillMenuPage(page, MakeJpeg(tempDir.path(), 8, {800, 600}, QColor(30, 90, 160)), 2);
    disc.MenuPageFile = path(QStringLiteral("Custom.kvg"));
    disc.MenuIsPage = true;
    SavePageFile(page, disc.MenuPageFile);
    const QString question =
        QStringLiteral("One of the buttons in your DVD menu points to slideshow that does "
                       "not exists (2).  Are you sure you want to continue?");
    TAskingWizard wizard(&pageHost);
    wizard.DestinationFolder = path("dvd");
    TMultishowBuild build(wizard, disc);
    QString video;
    QString commands;
    bool playAll = false;

    Answers = {mrNo, mrOk};
    EXPECT_FALSE(build.CreateDVDMenu(video, commands, playAll));
    EXPECT_EQ(Boxes, (QStringList{question, QStringLiteral("An error was encountered creating your DVD menu: "
                                                           "DVD menu button links to slideshow that does not "
                                                           "exists (2)")}));

    Boxes.clear();
    Answers = {mrYes};
    ASSERT_TRUE(build.CreateDVDMenu(video, commands, playAll)) << Boxes.join(" | ").toStdString();
    EXPECT_EQ(Boxes, QStringList{question});
    EXPECT_EQ(commands.count(QStringLiteral("jump title")), 1) << commands.toStdString();
    EXPECT_GT(QFileInfo(video).size(), 0);
}

// A disc's menu fills the DVD frame, 4:3 or 16:9, whether pictures are composed for square TV pixels
// (the program's default) or at the DVD frame's own: its first frame, decoded at the stored size,
// shows the menu's background out to both edges, and the stream says the shape it is shown at.
TEST_F(MultishowBuildTest, TheMenuFillsTheDVDFrame)
{
    struct TCase
    {
        TTVFormat TVFormat;
        bool SquarePixels;
        const char *Aspect;
        QSize Stored;
    };
    const TCase cases[] = {
        {TTVFormat::PAL, true, "4:3", {720, 576}},
        {TTVFormat::NTSC, true, "4:3", {720, 480}},
        {TTVFormat::PAL, false, "4:3", {720, 576}},
        {TTVFormat::PALWide, true, "16:9", {720, 576}},
    };
    TTVPixelServices tvPixels;
    SetOutputServices(&tvPixels);
    const auto restore = qScopeGuard([this] { SetOutputServices(&services); });
    int run = 0;
    for (const TCase &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << GetTVFormatName(c.TVFormat).toStdString() << " square pixels " << c.SquarePixels);
        ++run;
        tvPixels.SquarePixels = c.SquarePixels;
        records.Clear();
        disc.Slideshows.clear();
        disc.Places.VideosFolder = path(QStringLiteral("videos%1").arg(run)) + u'/';
        QDir().mkpath(disc.Places.VideosFolder);
        disc.Settings.VideoFormat = c.TVFormat;
        Add(OnePhotoProject("Alps", run), "Alps", TZvtFinishAction::zfaReturnToMenu);
        TAskingWizard wizard(&pageHost);
        const QString dvd = path(QStringLiteral("dvd%1").arg(run));
        wizard.DestinationFolder = dvd;
        TMultishowBuild build(wizard, disc);
        ASSERT_EQ(build.Build(), TMultishowBuildResult::Done) << Boxes.join(" | ").toStdString();

        // The menu lives in the video manager's or the title set's menu VOB.
        QString menu;
        for (const QString &name : {QStringLiteral("VIDEO_TS.VOB"), QStringLiteral("VTS_01_0.VOB")})
            if (QFileInfo(dvd + QStringLiteral("/VIDEO_TS/") + name).size() > 0)
                menu = dvd + QStringLiteral("/VIDEO_TS/") + name;
        ASSERT_FALSE(menu.isEmpty());
        QString probe;
        ASSERT_EQ(runTool("ffprobe",
                          {"-v", "error", "-select_streams", "v:0", "-show_entries",
                           "stream=width,height,display_aspect_ratio", "-of", "default=nw=1", menu},
                          probe),
                  0)
            << probe.toStdString();
        EXPECT_TRUE(probe.contains(QStringLiteral("display_aspect_ratio=") + QLatin1String(c.Aspect)))
            << probe.toStdString();

        const QString png = path(QStringLiteral("menu%1.png").arg(run));
        QString out;
        ASSERT_EQ(runTool("ffmpeg", {"-v", "error", "-y", "-i", menu, "-frames:v", "1", png}, out), 0)
            << out.toStdString();
        const QImage frame(png);
        ASSERT_EQ(frame.size(), c.Stored);
        // The background is blue (30, 90, 160) out to every edge; black bars beside or above and below
        // it would be dark on every channel.
        const int w = c.Stored.width();
        const int h = c.Stored.height();
        for (const QPoint &at :
             {QPoint(2, h / 2), QPoint(w - 3, h / 2), QPoint(2, 2), QPoint(w - 3, h - 3)}) {
            const QColor colour = frame.pixelColor(at);
            EXPECT_GT(colour.blue(), 100) << at.x() << "," << at.y() << " " << colour.name().toStdString();
        }
    }
}

} // namespace
} // namespace vtl::test
