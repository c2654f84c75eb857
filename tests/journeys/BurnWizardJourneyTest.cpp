// The burn wizard's outputs as users make them: Vantelo started on a saved project with "/AUTO", a
// format picked, the destination typed in, Finish; the output judged by the tools players and readers
// use (lsdvd, ffprobe and ffmpeg, pdfinfo).
#include "JourneyProjects.h"
#include "JourneySupport.h"
#include "JourneyWizard.h"
#include "ReadOnlyFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QScopeGuard>
#include <atomic>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace vtl::journey {
namespace {

class BurnWizardJourney : public WizardJourney
{
protected:
    void SetUp() override
    {
        WizardJourney::SetUp();
        // No burner is searched for (a search finds none here and takes long).
        WriteSetting(QStringLiteral("DisableBurnerSupport"), QStringLiteral("True"));
    }

    // A saved project of count captioned photos of seconds each; its file.
    QString WriteShow(int count, int seconds)
    {
        TJourneyProject project;
        project.Frames = CaptionedFrames(Path(QStringLiteral("photos")), count, seconds);
        const QString file = Path(QStringLiteral("photos/Trip.vtl"));
        return WriteProject(file, project) ? file : QString();
    }

    // The show of three photos of 4 s each (or the project file given) made through the wizard: the
    // format whose name begins with formatTyped, saved to target.
    void MakeShow(const QString &formatTyped, const QString &target, QString file = QString())
    {
        if (file.isEmpty())
            file = WriteShow(3, 4);
        ASSERT_FALSE(file.isEmpty());
        TJourneyProcess *vantelo = nullptr;
        QString wizard;
        ASSERT_NO_FATAL_FAILURE(OpenWizardOnTheDestination(file, formatTyped, vantelo, wizard));
        ASSERT_NO_FATAL_FAILURE(SaveFromTheDestination(*vantelo, wizard, target, WizardSaveToFolder,
                                                       WizardFolderField, WizardFolderFieldEdge, 100000));
    }

    // The length in seconds of the first title lsdvd finds on a DVD-Video folder or disc image (the
    // listing in listing); a failure when there is none.
    void ExpectShowsTitle(const QString &dvd, QString &listing, double &length)
    {
        const QList<double> lengths = DvdTitleLengths(dvd, listing);
        ASSERT_FALSE(lengths.isEmpty()) << listing.toStdString();
        // Three frames of 4 s with the transitions between them.
        length = lengths.constFirst();
        EXPECT_GT(length, 9.0) << listing.toStdString();
        EXPECT_LT(length, 16.0) << listing.toStdString();
        EXPECT_TRUE(listing.contains(QStringLiteral("Width: 720"))) << listing.toStdString();
    }

    // Vantelo started on file with "/AUTO" until its burn wizard opens, the format whose name begins with
    // formatTyped typed into its list and Enter pressed: the first page goes on to the settings.
    void EnterOnTheFormatPage(const QString &file, const QString &formatTyped, TJourneyProcess *&vantelo,
                              QString &wizard)
    {
        vantelo = &StartProgram(TJourneyProgram::Vantelo, {file, QStringLiteral("/AUTO")});
        ASSERT_TRUE(vantelo->Started()) << ProgramOutputs();
        wizard = WaitForWindow(QStringLiteral("Burn Wizard - Step 1"), 60000, WizardBoxes);
        ASSERT_FALSE(wizard.isEmpty()) << "the burn wizard did not open";
        ASSERT_TRUE(ActivateWindow(wizard));
        ASSERT_TRUE(TypeText(formatTyped));
        KeepGrab(GrabScreen(), QStringLiteral("typed-format"));
        ASSERT_TRUE(Key(QStringLiteral("Return"), wizard));
        ASSERT_FALSE(WaitForWindow(QStringLiteral("Burn Wizard - Step 2 of 3"), 20000, WizardBoxes).isEmpty())
            << "Enter did not go on from the first page: " << WindowTitle(wizard).toStdString();
    }

    // The photos (of count) that video shows at each of times, in order (-1 where none fills it).
    QList<int> PhotosShownAt(const QString &video, const QList<double> &times, int count)
    {
        QList<int> shown;
        for (const double at : times) {
            const QImage frame = VideoFrameAt(video, at);
            shown << (frame.isNull()
                          ? -2
                          : ShownPhoto(frame,
                                       frame.rect().adjusted(frame.width() / 4, frame.height() / 4,
                                                             -frame.width() / 4, -frame.height() / 4),
                                       count));
        }
        return shown;
    }
};

// The same with a file drive named in the settings as the one burner there.
class DiscBurnJourney : public BurnWizardJourney
{
protected:
    void SetUp() override
    {
        BurnWizardJourney::SetUp();
        WriteSetting(QStringLiteral("DisableBurnerSupport"), QStringLiteral("False"));
        WriteSetting(QStringLiteral("DiskBurnExtraDrives"), QStringLiteral("stdio:") + DiscImage());
    }

    // The disc image the file drive writes.
    QString DiscImage() const { return Path(QStringLiteral("disc/disc.iso")); }

    // The program's log as it stands.
    QString ProgramLog() const
    {
        QFile log(Path(QStringLiteral("home/data/vantelo/Logs/VanteloLog.txt")));
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    }
};

// A frame of a video shows its caption in the lower third.
void ExpectCaption(const QImage &frame)
{
    ASSERT_FALSE(frame.isNull());
    const QRect lower(0, frame.height() * 2 / 3, frame.width(), frame.height() / 3);
    EXPECT_GE(CountColour(frame, lower, CaptionColour, 60), 40) << "no caption on the video's frame";
}

// "DVD Format" saved to a folder: a DVD-Video folder whose one title runs the show's length at the
// DVD's frame size and shows the show's photos in their order.
TEST_F(BurnWizardJourney, ADVDFolderHoldsTheShowAsATitleOfItsLength)
{
    const QString folder = Path(QStringLiteral("Trip DVD"));
    ASSERT_NO_FATAL_FAILURE(MakeShow(QStringLiteral("DVD F"), folder));

    QString listing;
    double length = 0;
    ASSERT_NO_FATAL_FAILURE(ExpectShowsTitle(folder, listing, length));

    const QString vob = QDir(folder).absoluteFilePath(QStringLiteral("VIDEO_TS/VTS_01_1.VOB"));
    ASSERT_TRUE(QFileInfo::exists(vob))
        << QDir(folder + QStringLiteral("/VIDEO_TS")).entryList().join(u' ').toStdString();
    EXPECT_EQ(PhotosShownAt(vob, {1.0, length / 2, length - 1.0}, 3), (QList<int>{0, 1, 2}));
    ExpectCaption(VideoFrameAt(vob, 1.0));
}

// "DVD Format" of a show whose photo holds a circle: the circle is a circle on the TV set (the frame
// composed for the 4:3 set and scaled into the DVD frame), filling half the picture's height; the
// shows of a disc of several keep the same shape (MultishowJourney).
TEST_F(BurnWizardJourney, ADVDKeepsThePicturesShape)
{
    const QString folder = Path(QStringLiteral("Circle DVD"));
    ASSERT_NO_FATAL_FAILURE(MakeShow(QStringLiteral("DVD F"), folder,
                                     WriteCircleShow(Path(QStringLiteral("circle/Circle.vtl")), 4)));
    ExpectCircleShape(
        VideoFrameAt(QDir(folder).absoluteFilePath(QStringLiteral("VIDEO_TS/VTS_01_1.VOB")), 2.0));
}

// "DVD Format" saved to a folder in which nothing can be written: Finish answers at once with a box,
// before anything is rendered, and the wizard stays on its destination page.
TEST_F(BurnWizardJourney, AFolderThatTakesNoFilesIsToldBeforeTheRender)
{
    const QString folder = Path(QStringLiteral("Locked DVD"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const test::TReadOnlyFolder lock(folder);
    if (!lock.Locked())
        GTEST_SKIP() << "no folder can be made read-only here";
    const QString file = WriteShow(3, 4);
    ASSERT_FALSE(file.isEmpty());
    TJourneyProcess *vantelo = nullptr;
    QString wizard;
    ASSERT_NO_FATAL_FAILURE(OpenWizardOnTheDestination(file, QStringLiteral("DVD F"), vantelo, wizard));
    ASSERT_NO_FATAL_FAILURE(TypeDestination(wizard, folder));
    ASSERT_TRUE(ClickInWindow(wizard, WizardNext));
    // A box of the program comes at once, while the wizard stays on its destination page.
    const QString box = WaitForProgramBox(wizard, 30000);
    ASSERT_FALSE(box.isEmpty()) << "no box came: "
                                << KeepGrab(GrabScreen(), QStringLiteral("no-box")).toStdString();
    KeepGrab(GrabScreen(), QStringLiteral("locked-box"));
    EXPECT_TRUE(WindowTitle(wizard).contains(QStringLiteral("Step 3")))
        << "the wizard went on to " << WindowTitle(wizard).toStdString();
    ASSERT_TRUE(Key(QStringLiteral("Return"), box));
    ASSERT_TRUE(
        WaitUntil([&] { return !FindWindows(QStringLiteral("^DVD Vantelo$")).contains(box); }, 10000));
    EXPECT_TRUE(WindowTitle(wizard).contains(QStringLiteral("Step 3"))) << WindowTitle(wizard).toStdString();

    EXPECT_TRUE(QDir(folder).isEmpty());
}

// "DVD Format" burnt to a disc in the one drive there, a file drive: the wizard reports the burn done,
// and the disc image it wrote holds the show as a DVD-Video title of its length.
TEST_F(DiscBurnJourney, ADVDBurntToADiscHoldsTheShowAsATitleOfItsLength)
{
    const QString file = WriteShow(3, 4);
    ASSERT_FALSE(file.isEmpty());
    TJourneyProcess *vantelo = nullptr;
    QString wizard;
    ASSERT_NO_FATAL_FAILURE(OpenWizardOnTheDestination(file, QStringLiteral("DVD F"), vantelo, wizard));
    ASSERT_NO_FATAL_FAILURE(BurnFromTheDestination(*vantelo, wizard, 100000));
    ASSERT_TRUE(QFileInfo(DiscImage()).size() > 0) << ProgramOutputs();

    QString listing;
    double length = 0;
    ASSERT_NO_FATAL_FAILURE(ExpectShowsTitle(DiscImage(), listing, length));
}

// "DVD Format" burnt to the file drive, then "< Previous" and "Finish" again after another image was
// put in the drive: the disc is read again, so the question whether to erase its data comes before
// anything is written over (answered through the X server), the log tells that the disc must be erased,
// and the image holds the show again.
TEST_F(DiscBurnJourney, ASecondBurnAfterTheDiscChangedAsksBeforeErasingIt)
{
    const QString file = WriteShow(3, 4);
    ASSERT_FALSE(file.isEmpty());
    TJourneyProcess *vantelo = nullptr;
    QString wizard;
    ASSERT_NO_FATAL_FAILURE(OpenWizardOnTheDestination(file, QStringLiteral("DVD F"), vantelo, wizard));
    ASSERT_TRUE(ClickInWindow(wizard, WizardBurnToDisc));
    ASSERT_TRUE(ClickInWindow(wizard, WizardNext));
    ASSERT_FALSE(WaitForWindow(QStringLiteral("Generation Completed"), 100000, WizardBoxes).isEmpty())
        << ProgramOutputs();
    ASSERT_GT(QFileInfo(DiscImage()).size(), 0) << ProgramOutputs();
    EXPECT_TRUE(ProgramLog().contains(QStringLiteral("Need to erase disk: False"))) << "the first burn";

    ASSERT_TRUE(ClickInWindow(wizard, WizardPrevious));
    ASSERT_FALSE(WaitForWindow(QStringLiteral("Burn Wizard - Step 3"), 20000).isEmpty())
        << WindowTitle(wizard).toStdString();
    // Another disc: an image that holds other data.
    {
        QFile other(DiscImage());
        ASSERT_TRUE(other.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(other.write(QByteArray(1 << 20, 'x')), 1 << 20);
    }
    KeepGrab(GrabScreen(), QStringLiteral("second-destination"));
    ASSERT_TRUE(ClickInWindow(wizard, WizardNext));
    const QString question = WaitForProgramBox(wizard, 30000);
    ASSERT_FALSE(question.isEmpty()) << "no question came before the disc was written over: "
                                     << KeepGrab(GrabScreen(), QStringLiteral("no-question")).toStdString();
    KeepGrab(GrabScreen(), QStringLiteral("erase-question"));
    // Nothing is written while the question waits.
    EXPECT_EQ(QFileInfo(DiscImage()).size(), 1 << 20);
    ASSERT_TRUE(Key(QStringLiteral("y"), question));
    ASSERT_FALSE(WaitForWindow(QStringLiteral("Generation Completed"), 100000, WizardBoxes).isEmpty())
        << ProgramOutputs();
    KeepGrab(GrabScreen(), QStringLiteral("second-done"));
    const QString log = ProgramLog();
    EXPECT_TRUE(log.contains(QStringLiteral("Need to erase disk: True"))) << log.right(3000).toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Adding Erase action 1")));
    QString listing;
    double length = 0;
    ASSERT_NO_FATAL_FAILURE(ExpectShowsTitle(DiscImage(), listing, length));
    ASSERT_TRUE(Key(QStringLiteral("Return"), wizard));
    EXPECT_TRUE(vantelo->WaitForExit(30000)) << "Vantelo did not end after the burn";
}

// "DVD Format" to the file drive while the search for drives is held open (the burner list is being
// made): "Finish" and Escape pressed through the X server meanwhile do nothing, though the window takes
// the user's other clicks and keys, so the wizard stays on its destination page and no second search
// runs. Once the search has ended, Finish burns the show, which the disc image holds as a title of its
// length.
TEST_F(DiscBurnJourney, FinishDuringTheSearchForDrivesDoesNothingAndTheBurnAfterItHoldsTheShow)
{
    const QString hold = Path(QStringLiteral("search-hold"));
    {
        QFile file(hold);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    qputenv("VTL_BURN_SEARCH_HOLD", hold.toLocal8Bit());
    const auto restore = qScopeGuard([] { qunsetenv("VTL_BURN_SEARCH_HOLD"); });
    const QString file = WriteShow(3, 4);
    ASSERT_FALSE(file.isEmpty());
    TJourneyProcess *vantelo = nullptr;
    QString wizard;
    ASSERT_NO_FATAL_FAILURE(OpenWizardOnTheDestination(file, QStringLiteral("DVD F"), vantelo, wizard));
    const QString searching = WaitForWindow(QStringLiteral("^Searching for Burners"), 30000);
    ASSERT_FALSE(searching.isEmpty()) << "no search for drives showed: "
                                      << KeepGrab(GrabScreen(), QStringLiteral("no-search")).toStdString();
    KeepGrab(GrabScreen(), QStringLiteral("searching"));
    ASSERT_TRUE(ClickInWindow(wizard, WizardNext));
    ASSERT_TRUE(Key(QStringLiteral("Escape"), wizard));
    // The clicks and keys after them reach the page while the search still runs: so did those.
    ASSERT_NO_FATAL_FAILURE(TypeDestination(wizard, Path(QStringLiteral("typed during the search"))));
    ASSERT_TRUE(ClickInWindow(wizard, WizardBurnToDisc));
    KeepGrab(GrabScreen(), QStringLiteral("finish-during-search"));
    ASSERT_FALSE(FindWindows(QStringLiteral("^Searching for Burners")).isEmpty())
        << "the search ended before the clicks were made";
    EXPECT_TRUE(WindowTitle(wizard).contains(QStringLiteral("Step 3"))) << WindowTitle(wizard).toStdString();

    ASSERT_TRUE(QFile::remove(hold));
    ASSERT_TRUE(
        WaitUntil([&] { return FindWindows(QStringLiteral("^Searching for Burners")).isEmpty(); }, 30000))
        << "the search did not end";
    KeepGrab(GrabScreen(), QStringLiteral("searched"));
    ASSERT_TRUE(vantelo->Running()) << "Vantelo ended during the search:\n" << ProgramOutputs();
    EXPECT_TRUE(WindowTitle(wizard).contains(QStringLiteral("Step 3"))) << WindowTitle(wizard).toStdString();
    ASSERT_NO_FATAL_FAILURE(BurnFromTheDestination(*vantelo, wizard, 100000));
    // One search: Finish during it would have searched again, the list not yet being made.
    EXPECT_EQ(ProgramLog().count(QStringLiteral("FindDevice")), 1) << ProgramLog().right(4000).toStdString();
    QString listing;
    double length = 0;
    ASSERT_NO_FATAL_FAILURE(ExpectShowsTitle(DiscImage(), listing, length));
}

// "YouTube Video File" saved as a file: a video of the chosen YouTube size (720p unless changed) at the
// show's length that shows the show's photos in their order with their captions.
TEST_F(BurnWizardJourney, AVideoFileHoldsTheShowAtItsLength)
{
    const QString video = Path(QStringLiteral("Trip.mpeg"));
    ASSERT_NO_FATAL_FAILURE(MakeShow(QStringLiteral("YouT"), video));
    QString facts;
    ASSERT_EQ(RunTool(QStringLiteral("ffprobe"),
                      {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                       QStringLiteral("format=duration:stream=codec_name,width,height"),
                       QStringLiteral("-of"), QStringLiteral("default=noprint_wrappers=1"), video},
                      &facts),
              0)
        << facts.toStdString() << QDir(Path(QString())).entryList().join(u' ').toStdString();
    EXPECT_TRUE(facts.contains(QStringLiteral("width=1280")) && facts.contains(QStringLiteral("height=720")))
        << facts.toStdString();
    const QRegularExpressionMatch duration =
        QRegularExpression(QStringLiteral("duration=([\\d.]+)")).match(facts);
    ASSERT_TRUE(duration.hasMatch()) << facts.toStdString();
    const double length = duration.captured(1).toDouble();
    EXPECT_GT(length, 9.0) << facts.toStdString();
    EXPECT_LT(length, 16.0) << facts.toStdString();
    EXPECT_EQ(PhotosShownAt(video, {1.0, length / 2, length - 1.0}, 3), (QList<int>{0, 1, 2}));
    ExpectCaption(VideoFrameAt(video, 1.0));
}

// "Adobe Acrobat (PDF) File" saved as a file: a PDF with a page for each photo, in the show's order.
TEST_F(BurnWizardJourney, APDFHasAPageForEachPhotoInTheShowsOrder)
{
    const QString pdf = Path(QStringLiteral("Trip.pdf"));
    ASSERT_NO_FATAL_FAILURE(MakeShow(QStringLiteral("Adob"), pdf));
    QString facts;
    ASSERT_EQ(RunTool(QStringLiteral("pdfinfo"), {pdf}, &facts), 0) << facts.toStdString();
    const QRegularExpressionMatch pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(facts);
    ASSERT_TRUE(pages.hasMatch()) << facts.toStdString();
    ASSERT_EQ(pages.captured(1).toInt(), 3) << facts.toStdString();
    QList<int> shown;
    for (int page = 1; page <= 3; ++page) {
        const QString prefix = Path(QStringLiteral("page%1").arg(page));
        ASSERT_EQ(RunTool(QStringLiteral("pdftoppm"),
                          {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("30"),
                           QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                           QString::number(page), QStringLiteral("-singlefile"), pdf, prefix}),
                  0);
        const QImage picture(prefix + QStringLiteral(".png"));
        ASSERT_FALSE(picture.isNull());
        // The photo stands in the page's middle, within its margins.
        shown << ShownPhoto(picture,
                            picture.rect().adjusted(picture.width() * 2 / 5, picture.height() * 2 / 5,
                                                    -picture.width() * 2 / 5, -picture.height() * 2 / 5),
                            3);
    }
    EXPECT_EQ(shown, (QList<int>{0, 1, 2}));
}

// "Images and Video Files" saved under a picture's name: a folder of that name beside it holds a
// picture for each photo, in the show's order by name.
TEST_F(BurnWizardJourney, AnImageFolderHasAPictureForEachPhotoInTheShowsOrder)
{
    const QString folder = Path(QStringLiteral("Trip pictures"));
    ASSERT_NO_FATAL_FAILURE(MakeShow(QStringLiteral("Imag"), folder + QStringLiteral("/Trip.jpg")));
    const QFileInfoList pictures =
        QDir(folder + QStringLiteral("/Trip"))
            .entryInfoList({QStringLiteral("*.jpg"), QStringLiteral("*.png")}, QDir::Files, QDir::Name);
    QStringList names;
    QList<int> shown;
    for (const QFileInfo &picture : pictures) {
        names << picture.fileName();
        const QImage image(picture.absoluteFilePath());
        shown << ShownPhoto(image,
                            image.rect().adjusted(image.width() / 4, image.height() / 4, -image.width() / 4,
                                                  -image.height() / 4),
                            3);
    }
    EXPECT_EQ(shown, (QList<int>{0, 1, 2})) << names.join(u' ').toStdString();
}

// "Cancel" on the generation page, right of "Finish".
const QPoint WizardCancel(-68, -52);

// The md5 of a file's bytes (empty when it cannot be read).
QByteArray FileMd5(const QString &file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Md5);
    (void)hash.addData(&in);
    return hash.result().toHex();
}

// The file drive's journeys that hold the program's looks at drives open.
class HeldDriveJourney : public DiscBurnJourney
{
protected:
    void TearDown() override
    {
        qunsetenv("VTL_BURN_SEARCH_HOLD");
        DiscBurnJourney::TearDown();
    }

    // The hold file: while it is there, every search for drives and every look at a drive of the programs
    // started from now on waits (Hold makes it, Release removes it); Held tells that one waits.
    QString HoldFile() const { return Path(QStringLiteral("drive-hold")); }
    void UseHold() { qputenv("VTL_BURN_SEARCH_HOLD", HoldFile().toLocal8Bit()); }
    void Hold()
    {
        QFile file(HoldFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    void Release() { ASSERT_TRUE(QFile::remove(HoldFile())); }
    [[nodiscard]] bool Held() const { return QFileInfo::exists(HoldFile() + QStringLiteral(".held")); }
    // Lets the held search end; it does, and the program runs on.
    void EndTheSearch(TJourneyProcess &vantelo)
    {
        ASSERT_NO_FATAL_FAILURE(Release());
        ASSERT_TRUE(
            WaitUntil([&] { return FindWindows(QStringLiteral("^Searching for Burners")).isEmpty(); }, 30000))
            << "the search did not end";
        EXPECT_TRUE(vantelo.Running()) << ProgramOutputs();
    }

    // Whether the window manager stacks window above below (X window ids as xdotool gives them); the
    // stacking list in listing.
    bool StackedAbove(const QString &window, const QString &below, QString &listing)
    {
        if (RunTool(QStringLiteral("xprop"),
                    {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")}, &listing) != 0)
            return false;
        // "_NET_CLIENT_LIST_STACKING(WINDOW): window id # 0x400007, 0x600003", bottom first.
        QList<qulonglong> order;
        static const QRegularExpression id(QStringLiteral("0x[0-9a-fA-F]+"));
        for (QRegularExpressionMatchIterator it = id.globalMatch(listing); it.hasNext();)
            order << it.next().captured().toULongLong(nullptr, 16);
        const qsizetype top = order.indexOf(window.toULongLong());
        const qsizetype bottom = order.indexOf(below.toULongLong());
        return top >= 0 && bottom >= 0 && top > bottom;
    }
};

// "DVD Format" to the file drive whose disc holds data, which the user agreed at "Finish" to erase;
// "Cancel" clicked through the X server while the burn's start reads the disc again (held open here)
// asks whether to cancel the burn, and "Yes" leaves the disc as it was: its md5 is unchanged.
TEST_F(HeldDriveJourney, ACancelWhileTheDiscIsReadAgainLeavesItsData)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(DiscImage()).path()));
    {
        QFile other(DiscImage());
        ASSERT_TRUE(other.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(other.write(QByteArray(1 << 20, 'x')), 1 << 20);
    }
    const QByteArray before = FileMd5(DiscImage());
    UseHold();
    const QString file = WriteShow(3, 4);
    ASSERT_FALSE(file.isEmpty());
    TJourneyProcess *vantelo = nullptr;
    QString wizard;
    ASSERT_NO_FATAL_FAILURE(OpenWizardOnTheDestination(file, QStringLiteral("DVD F"), vantelo, wizard));
    ASSERT_TRUE(ClickInWindow(wizard, WizardBurnToDisc));
    ASSERT_TRUE(ClickInWindow(wizard, WizardNext));
    const QString erase = WaitForProgramBox(wizard, 30000);
    ASSERT_FALSE(erase.isEmpty())
        << "no question whether to erase the disc: "
        << KeepGrab(GrabScreen(), QStringLiteral("no-erase-question")).toStdString();
    // From here the next look at the drive, the burn's own, waits until the journey lets it go on.
    ASSERT_NO_FATAL_FAILURE(Hold());
    ASSERT_TRUE(Key(QStringLiteral("y"), erase));
    ASSERT_TRUE(WaitUntil([&] { return Held(); }, 150000))
        << "the burn did not read the disc again: " << WindowTitle(wizard).toStdString() << "\n"
        << ProgramOutputs();
    KeepGrab(GrabScreen(), QStringLiteral("reading-the-disc-again"));
    ASSERT_TRUE(ClickInWindow(wizard, WizardCancel));
    const QString question = WaitForProgramBox(wizard, 20000);
    KeepGrab(GrabScreen(), QStringLiteral("cancel-question"));
    EXPECT_FALSE(question.isEmpty()) << "Cancel did not ask whether to cancel the burn";
    if (!question.isEmpty()) {
        EXPECT_TRUE(Key(QStringLiteral("y"), question));
        EXPECT_TRUE(WaitUntil(
            [&] { return !FindWindows(QStringLiteral("^DVD Vantelo$")).contains(question); }, 10000));
    }
    ASSERT_NO_FATAL_FAILURE(Release());
    // The job ends on the generation page, which says that the run was cancelled; no error box follows
    // the stop the user asked for.
    const QString ended = WaitForWindow(QStringLiteral("Generation Cancelled"), 100000);
    KeepGrab(GrabScreen(), QStringLiteral("cancelled"));
    ASSERT_FALSE(ended.isEmpty()) << "the page did not say the run was cancelled: "
                                  << WindowTitle(wizard).toStdString() << "\n"
                                  << ProgramOutputs();
    EXPECT_TRUE(WaitForProgramBox(wizard, 2000).isEmpty()) << "a box came after the cancelled burn";
    EXPECT_EQ(FileMd5(DiscImage()), before) << "the disc was erased or written after the Cancel";
    // "Close" ends the wizard and the program.
    ASSERT_TRUE(ClickInWindow(wizard, WizardCancel));
    ASSERT_TRUE(vantelo->WaitForExit(60000)) << "Vantelo did not end after the close";
    EXPECT_FALSE(vantelo->Crashed()) << ProgramOutputs();
    EXPECT_EQ(vantelo->ExitCode(), 0) << ProgramOutputs();
}

// While the drives are searched for (held open here), a click on the wizard through the X server
// brings the wizard up, and "Searching for Burners..." comes back in front of it.
TEST_F(HeldDriveJourney, TheSearchWindowComesBackInFrontOfTheWizard)
{
    UseHold();
    ASSERT_NO_FATAL_FAILURE(Hold());
    const QString file = WriteShow(3, 4);
    ASSERT_FALSE(file.isEmpty());
    TJourneyProcess *vantelo = nullptr;
    QString wizard;
    ASSERT_NO_FATAL_FAILURE(OpenWizardOnTheDestination(file, QStringLiteral("DVD F"), vantelo, wizard));
    const QString searching = WaitForWindow(QStringLiteral("^Searching for Burners"), 30000);
    ASSERT_FALSE(searching.isEmpty()) << "no search for drives showed: "
                                      << KeepGrab(GrabScreen(), QStringLiteral("no-search")).toStdString();
    QString listing;
    ASSERT_TRUE(WaitUntil([&] { return StackedAbove(searching, wizard, listing); }, 10000))
        << "the search window did not show in front: " << listing.toStdString();
    KeepGrab(GrabScreen(), QStringLiteral("searching"));
    // A click on the wizard beside the search window, on the page's blank right.
    const QRect place = WindowGeometry(searching);
    const QPoint beside = WindowPoint(wizard, QPoint(-24, 60));
    ASSERT_FALSE(place.contains(beside)) << "the search window covers the wizard's right edge";
    ASSERT_TRUE(Click(beside));
    // The window manager has taken the click once the wizard is the active window.
    ASSERT_TRUE(WaitUntil(
        [&] {
            QString active;
            return RunTool(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")}, &active) == 0 &&
                   active.trimmed() == wizard;
        },
        10000))
        << "the click did not reach the wizard";
    const bool inFront = WaitUntil([&] { return StackedAbove(searching, wizard, listing); }, 10000);
    KeepGrab(GrabScreen(), QStringLiteral("after-the-click"));
    EXPECT_TRUE(inFront) << "the search window stayed behind the wizard: " << listing.toStdString();
    // A second click into the wizard, now the active window: "Save slideshow to Folder", whose field
    // the page enables then. The window manager has taken the click once the field shows enabled.
    const QRect field(WindowPoint(wizard, WizardFolderField) - QPoint(40, 3), QSize(80, 6));
    const QImage disabled = GrabScreen();
    ASSERT_TRUE(ClickInWindow(wizard, WizardSaveToFolder));
    EXPECT_FALSE(
        WaitForGrab([&](const QImage &grab) { return ChangedShare(disabled, grab, field, 8) > 0.5; }, 10000)
            .isNull())
        << "the folder field did not change: "
        << KeepGrab(GrabScreen(), QStringLiteral("no-field-change")).toStdString();
    const bool stillInFront = WaitUntil([&] { return StackedAbove(searching, wizard, listing); }, 10000);
    KeepGrab(GrabScreen(), QStringLiteral("after-the-second-click"));
    EXPECT_TRUE(stillInFront) << "the search window went behind the wizard at the second click: "
                              << listing.toStdString();
    ASSERT_NO_FATAL_FAILURE(EndTheSearch(*vantelo));
}

// "VCD Format" typed into the list and Enter pressed through the X server: the first page goes on to
// the settings. On the destination page, burning to the one drive there, a file drive, Enter presses
// "Finish", which says at once that a Video CD needs a CD writer: the box comes while the wizard stays
// on step 3, nothing is rendered and the disc image is untouched.
TEST_F(DiscBurnJourney, EnterGoesOnAndAVideoCDToTheFileDriveIsRefusedBeforeTheRender)
{
    const QString file = WriteShow(3, 4);
    ASSERT_FALSE(file.isEmpty());
    TJourneyProcess *vantelo = nullptr;
    QString wizard;
    ASSERT_NO_FATAL_FAILURE(EnterOnTheFormatPage(file, QStringLiteral("VCD F"), vantelo, wizard));
    ASSERT_TRUE(ClickInWindow(wizard, WizardNext));
    ASSERT_FALSE(WaitForWindow(QStringLiteral("Burn Wizard - Step 3"), 20000, WizardBoxes).isEmpty())
        << WindowTitle(wizard).toStdString();
    ASSERT_TRUE(
        WaitUntil([&] { return FindWindows(QStringLiteral("^Searching for Burners")).isEmpty(); }, 30000))
        << "the search for drives did not end";
    ASSERT_TRUE(ClickInWindow(wizard, WizardBurnToDisc));
    KeepGrab(GrabScreen(), QStringLiteral("vcd-destination"));
    ASSERT_TRUE(Key(QStringLiteral("Return"), wizard));
    const QString box = WaitForProgramBox(wizard, 30000);
    KeepGrab(GrabScreen(), QStringLiteral("vcd-refused"));
    EXPECT_TRUE(WindowTitle(wizard).contains(QStringLiteral("Step 3")))
        << "the wizard went on to " << WindowTitle(wizard).toStdString();
    ASSERT_FALSE(box.isEmpty()) << "Enter on the destination page gave no box";
    ASSERT_TRUE(Key(QStringLiteral("Return"), box));
    ASSERT_TRUE(
        WaitUntil([&] { return !FindWindows(QStringLiteral("^DVD Vantelo$")).contains(box); }, 10000));
    EXPECT_TRUE(WindowTitle(wizard).contains(QStringLiteral("Step 3"))) << WindowTitle(wizard).toStdString();
    EXPECT_LE(QFileInfo(DiscImage()).size(), 0) << "the disc image was written";
}

// "Combined DVD and PC Format" burnt to the file drive: the disc plays as a DVD and holds the PC
// slideshow, with the player and its autorun file in the disc's root (as on a PC disc) and the show's
// files in "VTL_FILES".
TEST_F(DiscBurnJourney, ADVDAndPCDiscHoldsThePlayerInItsRoot)
{
    const QString file = WriteShow(2, 3);
    ASSERT_FALSE(file.isEmpty());
    TJourneyProcess *vantelo = nullptr;
    QString wizard;
    ASSERT_NO_FATAL_FAILURE(OpenWizardOnTheDestination(file, QStringLiteral("Combined"), vantelo, wizard));
    ASSERT_NO_FATAL_FAILURE(BurnFromTheDestination(*vantelo, wizard, 120000));
    QString files;
    ASSERT_EQ(RunTool(QStringLiteral("xorriso"),
                      {QStringLiteral("-indev"), DiscImage(), QStringLiteral("-find"), QStringLiteral("/"),
                       QStringLiteral("-type"), QStringLiteral("f")},
                      &files),
              0)
        << files.toStdString();
    EXPECT_TRUE(files.contains(QStringLiteral("'/VIDEO_TS/VIDEO_TS.IFO'"))) << files.toStdString();
    EXPECT_TRUE(files.contains(QStringLiteral("'/VanteloViewer'"))) << files.toStdString();
    EXPECT_TRUE(files.contains(QStringLiteral("'/Autorun.inf'"))) << files.toStdString();
    EXPECT_FALSE(files.contains(QStringLiteral("'/VTL_FILES/VanteloViewer'"))) << files.toStdString();
    EXPECT_FALSE(files.contains(QStringLiteral("'/VTL_FILES/Autorun.inf'"))) << files.toStdString();
    EXPECT_TRUE(files.contains(QStringLiteral("'/VTL_FILES/"))) << files.toStdString();
}

// Reads the named pipe a drive writes to, a little at a time, as a slow drive takes its data: every
// opening of the pipe by the program is read to its end. While held it takes nothing, so the program's
// write waits; released, it reads at full speed.
class TSlowPipeReader
{
public:
    explicit TSlowPipeReader(QString pipe)
        : FPipe(std::move(pipe))
        , FThread([this] { Run(); })
    {}
    ~TSlowPipeReader()
    {
        FStop = true;
        Release();
        // An opening that waits for the program is ended by an opening of the other side.
        const int wake = ::open(QFile::encodeName(FPipe).constData(), O_WRONLY | O_NONBLOCK);
        if (wake >= 0)
            ::close(wake);
        FThread.join();
    }
    TSlowPipeReader(const TSlowPipeReader &) = delete;
    TSlowPipeReader &operator=(const TSlowPipeReader &) = delete;

    // Bytes read in all.
    [[nodiscard]] qint64 Read() const { return FRead; }
    // Stops reading once at least bytes have been read in all.
    void HoldAt(qint64 bytes) { FHoldAt = bytes; }
    void Release()
    {
        FHoldAt = -1;
        FFast = true;
    }
    [[nodiscard]] bool Holding() const { return FHolding; }

private:
    void Run()
    {
        const QByteArray path = QFile::encodeName(FPipe);
        std::vector<char> buffer(16384);
        while (!FStop) {
            const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
            if (fd < 0)
                return;
            while (!FStop) {
                const qint64 hold = FHoldAt;
                FHolding = hold >= 0 && FRead >= hold;
                if (FHolding) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                    continue;
                }
                pollfd ready{fd, POLLIN, 0};
                if (::poll(&ready, 1, 100) <= 0)
                    continue;
                const ssize_t got = ::read(fd, buffer.data(), buffer.size());
                if (got <= 0)
                    break;
                FRead += got;
                if (!FFast)
                    std::this_thread::sleep_for(std::chrono::milliseconds(25));
            }
            ::close(fd);
        }
    }

    QString FPipe;
    std::atomic<bool> FStop = false;
    std::atomic<bool> FFast = false;
    std::atomic<bool> FHolding = false;
    std::atomic<qint64> FHoldAt = -1;
    std::atomic<qint64> FRead = 0;
    std::thread FThread;
};

// The one drive is a named pipe read slowly, as a drive that is not a plain file takes a burn.
class PipeDriveJourney : public DiscBurnJourney
{
protected:
    void SetUp() override
    {
        DiscBurnJourney::SetUp();
        ASSERT_TRUE(QDir().mkpath(QFileInfo(PipePath()).path()));
        ASSERT_EQ(::mkfifo(QFile::encodeName(PipePath()).constData(), 0600), 0);
        WriteSetting(QStringLiteral("DiskBurnExtraDrives"), QStringLiteral("stdio:") + PipePath());
        Reader = std::make_unique<TSlowPipeReader>(PipePath());
    }
    void TearDown() override
    {
        DiscBurnJourney::TearDown();
        Reader.reset();
    }
    QString PipePath() const { return Path(QStringLiteral("drive/pipe")); }
    std::unique_ptr<TSlowPipeReader> Reader;
};

// "Combined DVD and PC Format" burnt to the pipe drive; "Cancel" clicked through the X server while the
// burn writes to it, "Yes" to the question: the page says the run was cancelled (no box follows), and
// "Close" ends the wizard and the program normally.
TEST_F(PipeDriveJourney, ACancelDuringTheWriteLeavesTheProgramAlive)
{
    const QString file = WriteShow(2, 3);
    ASSERT_FALSE(file.isEmpty());
    TJourneyProcess *vantelo = nullptr;
    QString wizard;
    ASSERT_NO_FATAL_FAILURE(OpenWizardOnTheDestination(file, QStringLiteral("Combined"), vantelo, wizard));
    ASSERT_TRUE(
        WaitUntil([&] { return FindWindows(QStringLiteral("^Searching for Burners")).isEmpty(); }, 60000))
        << "the search for drives did not end";
    KeepGrab(GrabScreen(), QStringLiteral("pipe-destination"));
    // The write stops for a while once the burn has written a little.
    const qint64 before = Reader->Read();
    Reader->HoldAt(before + (256 << 10));
    ASSERT_TRUE(ClickInWindow(wizard, WizardBurnToDisc));
    ASSERT_TRUE(ClickInWindow(wizard, WizardNext));
    // A question on the way (a disc that is no DVD) is answered Yes.
    ASSERT_TRUE(WaitUntil(
        [&] {
            const QString box = WaitForProgramBox(wizard, 0);
            if (!box.isEmpty())
                (void)Key(QStringLiteral("y"), box);
            return Reader->Holding() || !vantelo->Running();
        },
        150000, 200))
        << "the burn did not write to the drive: " << WindowTitle(wizard).toStdString() << "\n"
        << ProgramOutputs();
    KeepGrab(GrabScreen(), QStringLiteral("pipe-burning"));
    ASSERT_TRUE(ClickInWindow(wizard, WizardCancel));
    const QString question = WaitForProgramBox(wizard, 20000);
    ASSERT_FALSE(question.isEmpty()) << "Cancel did not ask whether to cancel the burn: "
                                     << KeepGrab(GrabScreen(), QStringLiteral("no-question")).toStdString();
    ASSERT_TRUE(Key(QStringLiteral("y"), question));
    ASSERT_TRUE(
        WaitUntil([&] { return !FindWindows(QStringLiteral("^DVD Vantelo$")).contains(question); }, 10000));
    Reader->Release();
    const QString ended = WaitForWindow(QStringLiteral("Generation Cancelled"), 60000);
    KeepGrab(GrabScreen(), QStringLiteral("pipe-cancelled"));
    EXPECT_FALSE(ended.isEmpty()) << "the page did not say the run was cancelled: "
                                  << WindowTitle(wizard).toStdString();
    // A box after the stop (none should come) is answered as a user would, then the wizard closed.
    const QString box = WaitForProgramBox(wizard, 2000);
    EXPECT_TRUE(box.isEmpty()) << "a box came after the cancelled burn";
    if (!box.isEmpty()) {
        ASSERT_TRUE(Key(QStringLiteral("Return"), box));
        ASSERT_TRUE(
            WaitUntil([&] { return !FindWindows(QStringLiteral("^DVD Vantelo$")).contains(box); }, 10000));
    }
    ASSERT_TRUE(ClickInWindow(wizard, WizardCancel));
    ASSERT_TRUE(vantelo->WaitForExit(60000)) << "Vantelo did not end after the close";
    EXPECT_FALSE(vantelo->Crashed()) << ProgramOutputs();
    EXPECT_EQ(vantelo->ExitCode(), 0) << ProgramOutputs();
    EXPECT_FALSE(vantelo->Output().contains(QStringLiteral("AddressSanitizer"))) << ProgramOutputs();
}

// While the drives are searched for (held open here), a click on the main window through the X server:
// the window manager keeps "Searching for Burners..." above the wizard, which stays above the main
// window. The search window has no frame of the window manager's, so no border icons.
TEST_F(HeldDriveJourney, AClickOnTheMainWindowLeavesTheSearchWindowAboveTheWizard)
{
    UseHold();
    ASSERT_NO_FATAL_FAILURE(Hold());
    const QString file = WriteShow(3, 4);
    ASSERT_FALSE(file.isEmpty());
    TJourneyProcess *vantelo = nullptr;
    QString wizard;
    ASSERT_NO_FATAL_FAILURE(OpenWizardOnTheDestination(file, QStringLiteral("DVD F"), vantelo, wizard));
    const QString searching = WaitForWindow(QStringLiteral("^Searching for Burners"), 30000);
    ASSERT_FALSE(searching.isEmpty()) << "no search for drives showed: "
                                      << KeepGrab(GrabScreen(), QStringLiteral("no-search")).toStdString();
    const QString main = FindWindows(QStringLiteral("^DVD Vantelo - Trip")).value(0);
    ASSERT_FALSE(main.isEmpty()) << "no main window";
    QString listing;
    ASSERT_TRUE(WaitUntil([&] { return StackedAbove(searching, wizard, listing); }, 10000))
        << "the search window did not show in front: " << listing.toStdString();
    QString extents;
    EXPECT_EQ(RunTool(QStringLiteral("xprop"),
                      {QStringLiteral("-id"), searching, QStringLiteral("_NET_FRAME_EXTENTS")}, &extents),
              0);
    EXPECT_TRUE(extents.contains(QStringLiteral("= 0, 0, 0, 0")))
        << "a frame with border icons: " << extents.toStdString();
    // A point of the main window that neither the wizard nor the search window covers.
    const QRect mainPlace = WindowGeometry(main);
    const QRect wizardPlace = WindowGeometry(wizard);
    QPoint onMain;
    for (const QPoint offset : {QPoint(20, 60), QPoint(-20, -20), QPoint(-20, 60), QPoint(20, -20)}) {
        const QPoint at = WindowPoint(main, offset);
        if (mainPlace.contains(at) && !wizardPlace.contains(at) && !WindowGeometry(searching).contains(at)) {
            onMain = at;
            break;
        }
    }
    ASSERT_FALSE(onMain.isNull()) << "the wizard covers the main window";
    KeepGrab(GrabScreen(), QStringLiteral("before-the-click"));
    const QString beforeClick = listing;
    ASSERT_TRUE(Click(onMain));
    // The window manager raises the main window with the windows it owns: the stacking changes, or
    // (already in that order) stays as it was; the search window is to be above both.
    (void)WaitUntil(
        [&] {
            QString now;
            (void)StackedAbove(searching, wizard, now);
            return now != beforeClick;
        },
        5000);
    const bool stays = WaitUntil(
        [&] { return StackedAbove(searching, wizard, listing) && StackedAbove(wizard, main, listing); },
        10000);
    KeepGrab(GrabScreen(), QStringLiteral("after-the-main-click"));
    EXPECT_TRUE(stays) << "the search window went behind the wizard: " << listing.toStdString();
    ASSERT_NO_FATAL_FAILURE(EndTheSearch(*vantelo));
}

// Enter through the X server on every page of the wizard goes on: the format page to the settings
// ("Step 2 of 3"), the settings to the destination, the destination (a folder typed in) to the
// generation, and on the completed page Enter closes the wizard. The folder holds the show.
TEST_F(BurnWizardJourney, EnterGoesOnOnEveryPage)
{
    const QString file = WriteShow(2, 3);
    ASSERT_FALSE(file.isEmpty());
    TJourneyProcess *vantelo = nullptr;
    QString wizard;
    ASSERT_NO_FATAL_FAILURE(EnterOnTheFormatPage(file, QStringLiteral("DVD F"), vantelo, wizard));
    KeepGrab(GrabScreen(), QStringLiteral("enter-settings"));
    ASSERT_TRUE(Key(QStringLiteral("Return"), wizard));
    ASSERT_FALSE(WaitForWindow(QStringLiteral("Burn Wizard - Step 3 of 3"), 20000, WizardBoxes).isEmpty())
        << "Enter did not go on from the second page: "
        << KeepGrab(GrabScreen(), QStringLiteral("enter-step2")).toStdString();
    const QString folder = Path(QStringLiteral("Enter DVD"));
    ASSERT_NO_FATAL_FAILURE(TypeDestination(wizard, folder));
    ASSERT_TRUE(Key(QStringLiteral("Return"), wizard));
    const QString done = WaitForWindow(QStringLiteral("Generation Completed"), 120000, WizardBoxes);
    KeepGrab(GrabScreen(), QStringLiteral("enter-done"));
    ASSERT_FALSE(done.isEmpty()) << "Enter on the destination page did not make the show: "
                                 << WindowTitle(wizard).toStdString() << "\n"
                                 << ProgramOutputs();
    ASSERT_TRUE(Key(QStringLiteral("Return"), done));
    EXPECT_TRUE(vantelo->WaitForExit(30000)) << "Enter on the completed page did not close the wizard";
    QString listing;
    EXPECT_FALSE(DvdTitleLengths(folder, listing).isEmpty()) << listing.toStdString();
}

} // namespace
} // namespace vtl::journey
