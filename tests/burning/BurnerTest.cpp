/*
 * Burns, erases and searches through the real library, with ordinary files standing for discs, and
 * reads the results back with outside tools such as xorriso, isoinfo, lsdvd and cd-info. A typical
 * test examines a file drive, hands its address and disc type to a TsbBurner, builds a file tree,
 * burns, and lets the drive go before it opens the image. The later tests run the same burner
 * through actions on a TsbActionList and check the status texts in order. Environment variables,
 * AppSettings, CallBackEventer and BurnLogger are shared by the whole process, so the tests that
 * change or listen to them undo that afterwards.
 */
#include "burning/Burner.h"
#include "TestSupport.h"
#include "burning/BurnActions.h"
#include "burning/BurnEvents.h"
#include "burning/BurnLibrary.h"
#include "burning/Devices.h"
#include "model/Globals.h"
#include "utility/FileRoutine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>

namespace vtl {
namespace {

// Uses EXPECT because a googletest ASSERT cannot be used in a function that returns a value. A
// failing tool is therefore recorded with its error output, and the caller still gets whatever was
// printed.
QString RunTool(const QString &program, const QStringList &arguments)
{
    const TProcessResult run = RunProcess(program, arguments, CaptureOptions(120000));
    EXPECT_EQ(run.ExitCode, 0) << program.toStdString() << " "
                               << arguments.join(QLatin1Char(' ')).toStdString() << "\n"
                               << run.StdErr.toStdString();
    return QString::fromLocal8Bit(run.StdOut);
}

// Starts the burning library before each test and stops it afterwards. Burners are locals of the
// test bodies, so they are destroyed before TearDown shuts the library down.
class BurnerTest : public test::TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        ASSERT_TRUE(InitializeStarBurn());
    }
    void TearDown() override { EXPECT_TRUE(UninitializeStarBurn()); }

    // The prefix makes the library treat a plain file as a drive. The file need not exist yet:
    // several tests first create it by burning.
    QString Drive(const QString &file) const { return QStringLiteral("stdio:") + path(file); }

    // Grabs the stdio drive of the file as the burner's drive.
    void Open(TsbBurner &burner, const QString &file)
    {
        // The examination comes first because the burner needs the disc type as well as the
        // address. A failed ASSERT leaves only this helper, not the test that called it.
        const TResult<TsbDeviceItem> item = ExamineDevice(Drive(file));
        ASSERT_TRUE(item.Ok()) << item.Error().toStdString();
        burner.DeviceAddress = item.Value().Address;
        burner.DiscType = item.Value().DiscType;
        ASSERT_TRUE(burner.PrepareGrabber()) << burner.ErrorText().toStdString();
    }

    // Files of the image, by xorriso.
    QStringList ImageFiles(const QString &image)
    {
        const QString out = RunTool(QStringLiteral("xorriso"),
                                    {QStringLiteral("-indev"), image, QStringLiteral("-find"),
                                     QStringLiteral("/"), QStringLiteral("-type"), QStringLiteral("f")});
        QStringList files;
        for (QString line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            line = line.trimmed();
            // xorriso prints each path in single quotes, which are removed so that callers can
            // compare plain paths.
            if (line.startsWith(QLatin1Char('\'')) && line.endsWith(QLatin1Char('\'')))
                line = line.mid(1, line.size() - 2);
            files << line;
        }
        // Callers compare whole lists, so their expected paths must be in sorted order too:
        // capitals before small letters, and "same.txt" before "same_2026..." because a dot sorts
        // before an underscore.
        files.sort();
        return files;
    }
};

TEST_F(BurnerTest, FileDrivesAreFoundAndDescribed)
{
    qputenv("VTL_BURN_DRIVES",
            (Drive(QStringLiteral("a.iso")) + QStringLiteral(";") + Drive(QStringLiteral("b.iso")))
                .toLocal8Bit());
    // b.iso is named in the environment and in the settings but must be found once: a, b and b, c
    // give three drives, those of the environment first.
    AppSettings().StarBurnSettings.DiskBurnExtraDrives =
        Drive(QStringLiteral("b.iso")) + QStringLiteral(";") + Drive(QStringLiteral("c.iso"));
    TsbDeviceFinder finder;
    finder.Find();
    // Both sources are cleared before the first ASSERT, which could otherwise end the test and
    // leave the drives to the tests that follow.
    qunsetenv("VTL_BURN_DRIVES");
    AppSettings().StarBurnSettings.DiskBurnExtraDrives.clear();
    ASSERT_EQ(finder.Devices.size(), 3u);
    EXPECT_EQ(finder.Devices[0].Address, Drive(QStringLiteral("a.iso")));
    EXPECT_EQ(finder.Devices[2].Address, Drive(QStringLiteral("c.iso")));
    // None of the three files exists, and each still counts as a writable, empty image file with
    // free space.
    for (const TsbDeviceItem &item : finder.Devices) {
        EXPECT_TRUE(item.CanWrite());
        EXPECT_TRUE(item.IsFile);
        EXPECT_EQ(item.DiscType, DISC_TYPE_IMAGE_FILE);
        EXPECT_TRUE(IsWritableDiscType(item.DiscType));
        EXPECT_GT(item.DiscSpace.FreeBytes, 0);
        EXPECT_FALSE(item.DiscSpace.HasData);
    }
}

TEST_F(BurnerTest, AJolietTreeWithLongAndClashingNamesIsBurnt)
{
    QDir().mkpath(path(QStringLiteral("one")));
    QDir().mkpath(path(QStringLiteral("two/sub")));
    // The name has 87 characters, well over the 64 that standard Joliet allows, and it is used in
    // both folders so that it also clashes.
    const QString longName = QStringLiteral(
        "A slideshow file with a very long name that goes on well past sixty-four characters.jpg");
    test::writeAll(path(QStringLiteral("one/") + longName), "first");
    test::writeAll(path(QStringLiteral("two/") + longName), "second");
    test::writeAll(path(QStringLiteral("one/same.txt")), "1");
    test::writeAll(path(QStringLiteral("two/same.txt")), "2");
    test::writeAll(path(QStringLiteral("two/sub/deep.txt")), "3");

    TsbBurner burner;
    burner.VolumeLabel = QStringLiteral("SLIDESHOW");
    // A fixed time makes the names given to clashing files predictable; it becomes the
    // 20260102_030405 part below.
    burner.RenameTime = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5));
    Open(burner, QStringLiteral("disc.iso"));
    burner.CreateFileTree();
    const QString folder = burner.AddFolder(QStringLiteral("VTL_FILES"));
    EXPECT_EQ(folder, QStringLiteral("VTL_FILES"));
    EXPECT_EQ(burner.AddFolder(QStringLiteral("VTL_FILES")), folder); // folders merge
    // The order decides the numbers: the second long name clashes first and gets 1, the second
    // same.txt gets 2. One counter serves the whole tree, not one per name.
    for (const QString &file : {QStringLiteral("one/") + longName, QStringLiteral("two/") + longName,
                                QStringLiteral("one/same.txt"), QStringLiteral("two/same.txt")})
        ASSERT_TRUE(burner.AddFile(path(file), folder)) << burner.ErrorText().toStdString();
    // An empty folder name puts the item at the root, and a directory brings its contents along,
    // so deep.txt ends up as /sub/deep.txt.
    ASSERT_TRUE(burner.AddFile(path(QStringLiteral("two/sub")), QString()));
    EXPECT_EQ(burner.TreeLevel(), 2);

    QSignalSpy progress(&CallBackEventer(), &TsbCallBackEventer::OnProgress);
    // Forgets the percentage of any earlier burn in this process, so that the 0 expected first is
    // not dropped as a repeat.
    CallBackEventer().ResetProgress();
    ASSERT_EQ(burner.Burn(), TBurnResult::Ok) << burner.ErrorText().toStdString();
    EXPECT_TRUE(burner.ErrorText().isEmpty());
    ASSERT_GE(progress.count(), 2);
    EXPECT_EQ(progress.first().at(0).toInt(), 0);
    EXPECT_EQ(progress.last().at(0).toInt(), 100);
    burner.DestroyGrabber();

    // Cuts off the four characters of ".jpg", because the date and counter go between the stem and
    // the extension.
    const QString stem = longName.left(longName.size() - 4);
    EXPECT_EQ(ImageFiles(path(QStringLiteral("disc.iso"))),
              (QStringList{QStringLiteral("/VTL_FILES/") + longName,
                           QStringLiteral("/VTL_FILES/") + stem + QStringLiteral("_20260102_030405_1.jpg"),
                           QStringLiteral("/VTL_FILES/same.txt"),
                           QStringLiteral("/VTL_FILES/same_20260102_030405_2.txt"),
                           QStringLiteral("/sub/deep.txt")}));
    // The Joliet tree carries the names too.
    const QString joliet =
        RunTool(QStringLiteral("isoinfo"), {QStringLiteral("-J"), QStringLiteral("-f"), QStringLiteral("-i"),
                                            path(QStringLiteral("disc.iso"))});
    // xorriso may list names from another tree of the image, so isoinfo is told with -J to read
    // the Joliet one.
    EXPECT_TRUE(joliet.contains(QStringLiteral("/VTL_FILES/same_20260102_030405_2.txt")))
        << joliet.toStdString();
}

TEST_F(BurnerTest, TheTreeImageIsWrittenToAFile)
{
    test::writeAll(path(QStringLiteral("show.mpg")), QByteArray(300000, 'x'));
    TsbBurner burner;
    // No drive is opened in this part: writing an image to a file needs only the tree and a target
    // path.
    burner.CreateFileTree();
    ASSERT_TRUE(burner.AddFile(path(QStringLiteral("show.mpg")), QString()));
    burner.BurnOptions.BurnMode = TBurnMode::ImageToFile;
    burner.ImageFile = path(QStringLiteral("out/image.iso"));
    QDir().mkpath(path(QStringLiteral("out")));
    QSignalSpy writing(&CallBackEventer(), &TsbCallBackEventer::OnImageFileWriting);
    ASSERT_EQ(burner.Burn(), TBurnResult::Ok) << burner.ErrorText().toStdString();
    EXPECT_EQ(writing.count(), 1);
    // The size announced for the tree must be exactly what is written, since it is also the size
    // reported to the user as being burnt.
    EXPECT_EQ(QFileInfo(burner.ImageFile).size(), burner.TreeImageSize());
    EXPECT_EQ(ImageFiles(burner.ImageFile), QStringList{QStringLiteral("/show.mpg")});
    // An image file burns to a drive from the file.
    TsbBurner copy;
    Open(copy, QStringLiteral("copy.iso"));
    copy.BurnOptions.BurnMode = TBurnMode::FileTrackAtOnce;
    // With a File mode the data comes from ImageFile, so this burner needs a drive but no file
    // tree.
    copy.ImageFile = burner.ImageFile;
    ASSERT_EQ(copy.Burn(), TBurnResult::Ok) << copy.ErrorText().toStdString();
    copy.DestroyGrabber();
    // Only the leading part is compared, as long as the image itself, so anything the drive adds
    // after it does not matter.
    EXPECT_EQ(test::readAll(path(QStringLiteral("copy.iso"))).left(int(QFileInfo(burner.ImageFile).size())),
              test::readAll(burner.ImageFile));
}

TEST_F(BurnerTest, ASmallerImageBurntOverALargerOneLeavesNothingOfIt)
{
    test::writeAll(path(QStringLiteral("big.bin")), QByteArray(3000000, 'b'));
    test::writeAll(path(QStringLiteral("small.txt")), "small");
    // Zero marks that no size has been taken yet, so only the first pass of the loop, the one with
    // the large file, fills it in.
    qint64 bigSize = 0;
    for (const QString &file : {QStringLiteral("big.bin"), QStringLiteral("small.txt")}) {
        TsbBurner burner;
        Open(burner, QStringLiteral("disc.iso"));
        burner.CreateFileTree();
        ASSERT_TRUE(burner.AddFile(path(file), QString())) << burner.ErrorText().toStdString();
        ASSERT_EQ(burner.Burn(), TBurnResult::Ok) << burner.ErrorText().toStdString();
        burner.DestroyGrabber();
        if (bigSize == 0)
            bigSize = QFileInfo(path(QStringLiteral("disc.iso"))).size();
    }
    const qint64 smallSize = QFileInfo(path(QStringLiteral("disc.iso"))).size();
    EXPECT_GT(bigSize, 3000000);
    // The limit leaves room for the file system and padding around five bytes of content, but not
    // for the three million bytes that were there before.
    EXPECT_LT(smallSize, 1000000);
    // A run of 4096 equal bytes can only come from the old content; single letters b in names or
    // headers do not disturb the check.
    EXPECT_FALSE(test::readAll(path(QStringLiteral("disc.iso"))).contains(QByteArray(4096, 'b')));
    EXPECT_EQ(ImageFiles(path(QStringLiteral("disc.iso"))), QStringList{QStringLiteral("/small.txt")});
}

TEST_F(BurnerTest, ADVDVideoFolderIsBurntAsOneUDFTrack)
{
    // A DVD folder of one title with two chapters.
    RunTool(QStringLiteral("ffmpeg"),
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
             QStringLiteral("-i"), QStringLiteral("testsrc=size=720x576:rate=25"), QStringLiteral("-f"),
             QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("anullsrc=r=48000:cl=stereo"),
             QStringLiteral("-t"), QStringLiteral("4"), QStringLiteral("-target"), QStringLiteral("pal-dvd"),
             QStringLiteral("-y"), path(QStringLiteral("title.mpg"))});
    // The chapter list "0,0:02" starts chapters at 0 and at 2 seconds of the 4-second clip, which
    // gives the two chapters counted at the end. dvdauthor writes the folder named in dest.
    test::writeAll(
        path(QStringLiteral("dvd.xml")),
        QStringLiteral("<dvdauthor dest=\"%1\"><vmgm><menus><video format=\"pal\"/></menus></vmgm>"
                       "<titleset><titles><video format=\"pal\"/><pgc><vob file=\"%2\" chapters=\"0,0:02\"/>"
                       "</pgc></titles></titleset></dvdauthor>")
            .arg(path(QStringLiteral("DVD")), path(QStringLiteral("title.mpg")))
            .toUtf8());
    RunTool(QStringLiteral("dvdauthor"), {QStringLiteral("-x"), path(QStringLiteral("dvd.xml"))});
    test::writeAll(path(QStringLiteral("viewer.txt")), "pc");
    test::writeAll(path(QStringLiteral("root.txt")), "root");

    TsbBurner burner;
    burner.VolumeLabel = QStringLiteral("MY_SLIDESHOW");
    burner.Publisher = QStringLiteral("Morvik Software");
    Open(burner, QStringLiteral("dvd.iso"));
    // The second argument lists files for the extra folder named by the third, and the last lists
    // files for the root of the disc.
    ASSERT_TRUE(burner.CreateDVDVideoUDFTree(path(QStringLiteral("DVD")),
                                             {path(QStringLiteral("viewer.txt"))},
                                             QStringLiteral("VTL_FILES"), {path(QStringLiteral("root.txt"))}))
        << burner.ErrorText().toStdString();
    QList<int> levels;
    // The fill level is reported while Burn runs, so the listener has to be in place before the
    // call.
    const QMetaObject::Connection buffer = QObject::connect(&CallBackEventer(), &TsbCallBackEventer::OnBuffer,
                                                            &burner, [&](int level) { levels << level; });
    QStringList statuses;
    QObject::connect(&burner, &TsbBurner::OnStatus, &burner,
                     [&](const QString &text, TStatusKind) { statuses << text; });
    ASSERT_EQ(burner.Burn(), TBurnResult::Ok) << burner.ErrorText().toStdString();
    // The eventer outlives this test, so the connection is cut as soon as the burn is over.
    QObject::disconnect(buffer);
    burner.DestroyGrabber();
    // The buffer between the image maker and the file showed its fill.
    EXPECT_TRUE(std::any_of(levels.begin(), levels.end(), [](int level) { return level > 0; }));
    // The whole image, as genisoimage measures it, with the title's video intact on a sector of its own.
    const QString measured = RunTool(
        QStringLiteral("genisoimage"),
        {QStringLiteral("-print-size"), QStringLiteral("-dvd-video"), QStringLiteral("-udf"),
         QStringLiteral("-R"), QStringLiteral("-quiet"), QStringLiteral("-V"), QStringLiteral("MY_SLIDESHOW"),
         QStringLiteral("-graft-points"), QStringLiteral("-publisher"), QStringLiteral("Morvik Software"),
         QStringLiteral("VTL_FILES/viewer.txt=") + path(QStringLiteral("viewer.txt")),
         QStringLiteral("/root.txt=") + path(QStringLiteral("root.txt")),
         QStringLiteral("/=") + path(QStringLiteral("DVD"))});
    const QByteArray image = test::readAll(path(QStringLiteral("dvd.iso")));
    // genisoimage prints the size in sectors of 2048 bytes. The label, publisher and added files
    // are the same as the burner was given, so both describe the same image.
    EXPECT_EQ(image.size(), measured.trimmed().toLongLong() * 2048);
    EXPECT_TRUE(statuses.contains(QStringLiteral("Burning %1 UChars").arg(image.size())))
        << statuses.join(u'|').toStdString();
    const QByteArray vob = test::readAll(path(QStringLiteral("DVD/VIDEO_TS/VTS_01_1.VOB")));
    ASSERT_FALSE(vob.isEmpty());
    // Searching for the whole VOB proves that it lies in one unbroken piece; the remainder check
    // proves that it begins at a sector boundary, where a player looks for it.
    const qsizetype at = image.indexOf(vob);
    EXPECT_GE(at, 0);
    EXPECT_EQ(at % 2048, 0);

    QString xml = RunTool(QStringLiteral("lsdvd"),
                          {QStringLiteral("-Ox"), QStringLiteral("-c"), path(QStringLiteral("dvd.iso"))});
    // Drops whatever lsdvd prints before the XML declaration.
    xml = xml.mid(xml.indexOf(QStringLiteral("<?xml")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<title>MY_SLIDESHOW</title>"))) << xml.toStdString();
    EXPECT_EQ(xml.count(QStringLiteral("<chapter>")), 2) << xml.toStdString();
    EXPECT_EQ(xml.count(QStringLiteral("<track>")), 1);
    const QStringList files = ImageFiles(path(QStringLiteral("dvd.iso")));
    EXPECT_TRUE(files.contains(QStringLiteral("/VTL_FILES/viewer.txt")))
        << files.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(files.contains(QStringLiteral("/root.txt"))) << files.join(QLatin1Char(' ')).toStdString();
    // Extra files before any folder name cannot be placed.
    EXPECT_FALSE(burner.CreateDVDVideoUDFTree(path(QStringLiteral("DVD")),
                                              {path(QStringLiteral("viewer.txt"))}, QString(), {}));
    // The call fails before any image is made, and the text must name the cause exactly.
    EXPECT_EQ(burner.ErrorText(), QStringLiteral("Other folder name unspecified"));
}

TEST_F(BurnerTest, ErasingAFileDriveFailsWithItsReason)
{
    test::writeAll(path(QStringLiteral("a.txt")), "a");
    TsbBurner burner;
    Open(burner, QStringLiteral("disc.iso"));
    // The file was not named as a burn target, so erasing it is refused. The error has to carry
    // the name of the library call that failed.
    EXPECT_EQ(burner.Erase(), TBurnResult::Failed);
    EXPECT_FALSE(burner.ErrorText().isEmpty());
    EXPECT_TRUE(burner.ErrorText().contains(QStringLiteral("CdvdBurnerGrabber_Blank")))
        << burner.ErrorText().toStdString();
    // A status text never reads as an error, nor a stale error as current.
    burner.CreateFileTree();
    ASSERT_TRUE(burner.AddFile(path(QStringLiteral("a.txt")), QString()));
    EXPECT_EQ(burner.Burn(), TBurnResult::Ok);
    EXPECT_TRUE(burner.ErrorText().isEmpty());
    EXPECT_FALSE(burner.StatusText().isEmpty());
}

TEST_F(BurnerTest, AFileDriveThatHoldsDataIsKnownAndOnlyANamedOneIsErased)
{
    // An image with a label: the drive's "disc" is full, labelled and holds data.
    QDir().mkpath(path(QStringLiteral("content")));
    test::writeAll(path(QStringLiteral("content/a.txt")), "a");
    RunTool(QStringLiteral("genisoimage"),
            {QStringLiteral("-quiet"), QStringLiteral("-V"), QStringLiteral("HOLIDAY"), QStringLiteral("-o"),
             path(QStringLiteral("old.iso")), path(QStringLiteral("content"))});
    // Taken before anything touches the file, as the measure for the used space and for the
    // refused erase leaving it unchanged.
    const qint64 size = QFileInfo(path(QStringLiteral("old.iso"))).size();
    TResult<TsbDeviceItem> examined = ExamineDevice(Drive(QStringLiteral("old.iso")));
    ASSERT_TRUE(examined.Ok()) << examined.Error().toStdString();
    TsbDeviceItem item = examined.Value();
    EXPECT_EQ(item.DiscStatus, TDiscStatus::Full);
    EXPECT_EQ(item.DiscLabel, QStringLiteral("HOLIDAY"));
    EXPECT_TRUE(item.DiscSpace.HasData);
    EXPECT_EQ(item.DiscSpace.UsedBytes, size);
    // Not named as a burn target: never made empty.
    EXPECT_FALSE(item.Erasable);
    TsbBurner burner;
    Open(burner, QStringLiteral("old.iso"));
    EXPECT_EQ(burner.Erase(), TBurnResult::Failed);
    // A refusal must come before the file is cut: its full size is still there.
    EXPECT_EQ(QFileInfo(path(QStringLiteral("old.iso"))).size(), size);
    burner.DestroyGrabber();
    // Named: it can be, and is.
    qputenv("VTL_BURN_DRIVES", Drive(QStringLiteral("old.iso")).toLocal8Bit());
    // Whether a disc can be erased is part of the examined item, so the drive is examined again
    // once the variable names it.
    examined = ExamineDevice(Drive(QStringLiteral("old.iso")));
    ASSERT_TRUE(examined.Ok()) << examined.Error().toStdString();
    item = examined.Value();
    EXPECT_TRUE(item.Erasable);
    // The grabber was let go above, so the drive is taken again, now under its new standing as a
    // named target.
    Open(burner, QStringLiteral("old.iso"));
    EXPECT_EQ(burner.Erase(), TBurnResult::Ok) << burner.ErrorText().toStdString();
    burner.DestroyGrabber();
    // Erasing a file drive means cutting the file to zero length, after which it is examined as a
    // blank disc without a label.
    EXPECT_EQ(QFileInfo(path(QStringLiteral("old.iso"))).size(), 0);
    examined = ExamineDevice(Drive(QStringLiteral("old.iso")));
    ASSERT_TRUE(examined.Ok()) << examined.Error().toStdString();
    item = examined.Value();
    EXPECT_EQ(item.DiscStatus, TDiscStatus::Blank);
    EXPECT_TRUE(item.DiscLabel.isEmpty());
    // A device behind a file drive's name is never a file to empty.
    qputenv("VTL_BURN_DRIVES", QByteArray("stdio:/dev/null"));
    EXPECT_FALSE(IsNamedFileTarget(QStringLiteral("stdio:/dev/null")));
    qunsetenv("VTL_BURN_DRIVES");
}

TEST_F(BurnerTest, EachStageOfABurnReportsItsStatus)
{
    // Pairs a set of stages with the status texts it must give; an empty list means that the
    // stages run silently.
    struct TCase
    {
        TBurnStages Mask;
        QStringList Patterns; // the reported texts, in order
    };
    const TCase cases[] = {
        {TBurnStage::bsCacheSize, {QStringLiteral("16 MB of cache will be used for burn")}},
        {TBurnStage::bsTestUnitReady, {QStringLiteral("Testing device is ready")}},
        {TBurnStage::bsWriteModes,
         {QStringLiteral(
             "Track-At-Once: Yes, Session-At-Once: Yes, Disc-At-Once PQ: No, Disc-At-Once raw P-W: No")}},
        {TBurnStage::bsReadBUP,
         {QStringLiteral("Checking Buffer Underrun Protection"),
          QStringLiteral("Buffer Underrun Protection Enabled: No, Supported: (Yes|No)")}},
        // Enabling needs the check first.
        {TBurnStage::bsSetBUP, {}},
        {TBurnStage::bsReadSpeed,
         {QStringLiteral("Checking available burning speeds"), QStringLiteral("Current write speed: \\d+x")}},
        {TBurnStage::bsTrackInformation,
         {QStringLiteral("Track Blank: Yes, NWA valid: Yes, free LBs \\d+, track 1")}},
        {TBurnStage::bsDiscInformation,
         {QStringLiteral("Getting disk status"),
          QStringLiteral("Disk erasable: No, Disk status: 0x00, Last session status: 0x00, Disk type: 23")}},
        {{}, {}},
    };
    TsbBurner burner;
    Open(burner, QStringLiteral("disc.iso"));
    // Set by hand so that the write-mode text is known in advance: two times Yes, then two times
    // No.
    burner.WriteModes = {true, true, false, false};
    TsbActionList list;
    list.Burner = &burner;
    QStringList reported;
    QObject::connect(&list, &TsbActionList::OnStatus,
                     [&](const QString &text, TStatusKind) { reported << text; });
    for (const TCase &c : cases) {
        reported.clear();
        // Each case gets a new action but the same burner, so the drive stays open and what one
        // stage stores in the burner is there for the next.
        TsbStagedAction action;
        action.StageMask = c.Mask;
        action.Execute(list);
        // The counts are compared first, with an ASSERT, because the loop below uses the same
        // index in both lists.
        ASSERT_EQ(reported.size(), c.Patterns.size())
            << c.Mask.toInt() << ": " << reported.join(" | ").toStdString();
        // Each pattern is tied to both ends of the text. An alternative such as (Yes|No) needs its
        // parentheses, or the anchors would apply to one half each.
        for (int i = 0; i < reported.size(); ++i)
            EXPECT_TRUE(QRegularExpression(QStringLiteral("^") + c.Patterns.at(i) + QStringLiteral("$"))
                            .match(reported.at(i))
                            .hasMatch())
                << c.Mask.toInt() << ": " << reported.at(i).toStdString();
    }
    // Protection the drive offers is switched on.
    reported.clear();
    TsbStagedAction protect;
    // Both stages in one mask let the check run before the enabling, which reported nothing when
    // it stood alone.
    protect.StageMask = TBurnStage::bsReadBUP | TBurnStage::bsSetBUP;
    protect.Execute(list);
    // Works on machines with and without the protection: the text must appear exactly when the
    // burner ends up using it.
    EXPECT_EQ(burner.UnderrunProof, reported.contains(QStringLiteral("Enabling Buffer Underrun Protection")))
        << reported.join(" | ").toStdString();
    EXPECT_EQ(burner.UnderrunProof, burner.UnderrunProtectionSupported());

    // The end of a burn that ejects: the tray opens, then the burn is complete.
    test::writeAll(path(QStringLiteral("a.txt")), "a");
    burner.CreateFileTree();
    ASSERT_TRUE(burner.AddFile(path(QStringLiteral("a.txt")), QString()));
    burner.EjectAfter = true;
    burner.BurnOptions.BurnMode = TBurnMode::SessionAtOnce;
    reported.clear();
    TsbBurnAtOnceToCDDVDAction burn;
    // An empty mask leaves out the preparing stages, which were tested above, so that the burn and
    // its ending remain.
    burn.StageMask = {};
    burn.Execute(list);
    ASSERT_GE(reported.size(), 2);
    // Only the last two texts are compared, because the number of texts before them is not fixed
    // here.
    EXPECT_EQ(reported.mid(reported.size() - 2),
              (QStringList{QStringLiteral("Ejecting Disk"), QStringLiteral("Burning Complete")}))
        << reported.join(" | ").toStdString();
    // Ejecting also lets the drive go, so no DestroyGrabber call is needed in this test.
    EXPECT_FALSE(burner.HasGrabber());
}

TEST_F(BurnerTest, ReadOnlyAndMissingDiscsAreRefusedBeforeWriting)
{
    test::writeAll(path(QStringLiteral("a.txt")), "a");
    for (const std::int32_t type : {DISC_TYPE_NO_MEDIA, DISC_TYPE_UNKNOWN, DISC_TYPE_DVDROM, DISC_TYPE_BDROM,
                                    DISC_TYPE_HDDVDROM, DISC_TYPE_CDROM}) {
        TsbBurner burner;
        Open(burner, QStringLiteral("disc.iso"));
        // Replaces the type that Open found. The drive itself could be written, so a refusal can
        // come only from the burner's check of this field.
        burner.DiscType = type;
        burner.CreateFileTree();
        ASSERT_TRUE(burner.AddFile(path(QStringLiteral("a.txt")), QString()));
        EXPECT_EQ(burner.Burn(), TBurnResult::Failed) << type;
        EXPECT_FALSE(burner.ErrorText().isEmpty());
        burner.DestroyGrabber();
        // The file would be created by the first write, so its absence shows that nothing reached
        // the drive.
        EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("disc.iso")))) << type;
    }
}

TEST_F(BurnerTest, ACancelledBurnEndsWithoutSuccess)
{
    // A large sparse file keeps the burn going long enough to cancel it.
    {
        QFile big(path(QStringLiteral("big.bin")));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        // Gives the file a length of 1 GiB without writing that much data. The block closes it
        // before the burner reads it.
        ASSERT_TRUE(big.resize(qint64(1) << 30));
    }
    TsbBurner burner;
    Open(burner, QStringLiteral("disc.iso"));
    burner.CreateFileTree();
    ASSERT_TRUE(burner.AddFile(path(QStringLiteral("big.bin")), QString()));
    bool asked = false;
    const QMetaObject::Connection connection =
        QObject::connect(&CallBackEventer(), &TsbCallBackEventer::OnProgress, &burner, [&](int percent) {
            // Waits for 1 %, so that writing is under way, and asks once although more reports may
            // follow.
            if (percent >= 1 && !asked) {
                asked = true;
                burner.Cancel();
            }
        });
    // Without this a percentage left over from an earlier burn could be the same as the first one
    // here, and that report would be dropped.
    CallBackEventer().ResetProgress();
    EXPECT_EQ(burner.Burn(), TBurnResult::Cancelled);
    QObject::disconnect(connection);
    EXPECT_TRUE(asked);
    // A cancelled burn leaves a text too, so a caller has to tell it from a failure by the result
    // and not by the text.
    EXPECT_FALSE(burner.ErrorText().isEmpty());
}

// A search started from the events processed while another runs (a second click on the window, say)
// waits for the running one: the library never scans twice at once, and neither search's list takes the
// other's drives.
TEST_F(BurnerTest, ASearchStartedWhileOneRunsWaitsForIt)
{
    // While this file exists the search is held, which gives the test time to start a second one.
    const QString hold = path(QStringLiteral("hold"));
    test::writeAll(hold, "");
    qputenv("VTL_BURN_SEARCH_HOLD", hold.toLocal8Bit());
    qputenv(
        "VTL_BURN_DRIVES",
        (Drive(QStringLiteral("a.iso")) + QLatin1Char(';') + Drive(QStringLiteral("b.iso"))).toLocal8Bit());
    // Clears both variables on every way out, including an ASSERT that ends the test early.
    const auto restore = qScopeGuard([] {
        qunsetenv("VTL_BURN_SEARCH_HOLD");
        qunsetenv("VTL_BURN_DRIVES");
    });
    // The log lambda runs in whichever thread emits the signal, as the direct connection asks, so
    // the list it fills is guarded.
    QMutex lock;
    QStringList lines;
    QObject context;
    QObject::connect(
        &BurnLogger(), &TsbLogger::OnLog, &context,
        [&](const QString &text) {
            const QMutexLocker locked(&lock);
            lines << text;
        },
        Qt::DirectConnection);

    TsbDeviceFinder finder;
    bool secondRan = false;
    QStringList secondFound;
    // The first search is held until the second has started.
    QTimer::singleShot(0, &context, [&] {
        // Queued before the second Find starts. It can run only when events are processed again,
        // that is, while that second call is waiting, so the first search is still held when the
        // second begins.
        QTimer::singleShot(0, &context, [&] { QFile::remove(hold); });
        finder.Find();
        secondRan = true;
        // Copied at once, because both calls use the same finder and its list may change when the
        // outer call ends.
        for (const TsbDeviceItem &item : finder.Devices)
            secondFound << item.Address;
    });
    // Processing events inside this call fires the timer above. The second search runs nested in
    // it, so secondRan must be set by the time it returns.
    finder.Find();
    ASSERT_TRUE(secondRan);
    const QStringList both = {Drive(QStringLiteral("a.iso")), Drive(QStringLiteral("b.iso"))};
    EXPECT_EQ(secondFound, both) << secondFound.join(QStringLiteral(" | ")).toStdString();
    QStringList found;
    for (const TsbDeviceItem &item : finder.Devices)
        found << item.Address;
    EXPECT_EQ(found, both) << found.join(QStringLiteral(" | ")).toStdString();
    // Two scans, one after the other: each examined both drives before the next began.
    const QMutexLocker locked(&lock);
    // A FindDevice line opens a new count and each opened drive adds to the latest one. Two scans
    // in turn give 2 and 2; if the second began before the first had opened its drives, the counts
    // would be 0 and 4.
    QList<int> examinedPerScan;
    for (const QString &line : lines)
        if (line == QStringLiteral("FindDevice"))
            examinedPerScan << 0;
        else if (line.startsWith(QStringLiteral("CdvdBurnerGrabber_Create: ")) && !examinedPerScan.isEmpty())
            ++examinedPerScan.last();
    EXPECT_EQ(examinedPerScan, (QList<int>{2, 2})) << lines.join(QStringLiteral(" | ")).toStdString();
}

// A cancel while the disc is erased: the erase runs to its end (the library blanks a disc whole), then
// ends as cancelled, and the burn after it writes nothing until a new job clears the cancel.
// The erase action blanks at the speed chosen for burning, and the burn log says which it asked for and
// what the drive reports.
TEST_F(BurnerTest, TheEraseActionBlanksAtTheChosenSpeed)
{
    const QString disc = path(QStringLiteral("old.iso"));
    // Erasing is checked by the file's length falling to zero, so the file needs some content
    // first, and it must be named in the variable to be erasable.
    test::writeAll(disc, "an earlier image");
    qputenv("VTL_BURN_DRIVES", Drive(QStringLiteral("old.iso")).toLocal8Bit());
    const auto restore = qScopeGuard([] { qunsetenv("VTL_BURN_DRIVES"); });
    TsbBurner burner;
    Open(burner, QStringLiteral("old.iso"));
    burner.EraseOptions.SpeedFactor = 4;
    // Four times 1385 is 5540, the write speed expected in the log line below.
    burner.EraseOptions.SpeedInKB = 4 * 1385;
    burner.EraseOptions.TimerProgress = false;
    TsbActionList list;
    list.Burner = &burner;
    QStringList reported;
    QStringList logged;
    QObject context;
    QObject::connect(&list, &TsbActionList::OnStatus, &context,
                     [&](const QString &text, TStatusKind) { reported << text; });
    QObject::connect(&BurnLogger(), &TsbLogger::OnLog, &context,
                     [&](const QString &text) { logged << text; });
    TsbEraseAction erase;
    erase.Execute(list);
    EXPECT_EQ(reported.first(), QStringLiteral("Erasing Disk..."));
    EXPECT_EQ(reported.last(), QStringLiteral("Erase completed"));
    EXPECT_EQ(QFileInfo(disc).size(), 0);
    // The three lines must come in this order: set the speed, read it back, blank. A missing line
    // gives -1 and fails its comparison, so presence and order are checked together.
    const qsizetype set =
        logged.indexOf(QStringLiteral("CdvdBurnerGrabber_SetSpeeds: ReadSpeed: 0,WriteSpeed: 5540"));
    const qsizetype got = logged.indexOf(QRegularExpression(
        QStringLiteral("^CdvdBurnerGrabber_GetSpeeds: CurrentReadSpeed: -?\\d+,MaximumReadSpeed: -?\\d+,"
                       "CurrentWriteSpeed: -?\\d+,MaximumWriteSpeed: -?\\d+$")));
    // Qt matches the expression against a whole list entry, so the trailing .* is needed to accept
    // the rest of the line.
    const qsizetype blank = logged.indexOf(QRegularExpression(QStringLiteral("CdvdBurnerGrabber_Blank: .*")));
    EXPECT_GE(set, 0) << logged.join(" | ").toStdString();
    EXPECT_GT(got, set) << logged.join(" | ").toStdString();
    EXPECT_GT(blank, got) << logged.join(" | ").toStdString();
}

// The stage that builds the image reports and logs its size.
TEST_F(BurnerTest, TheImageStageLogsTheImageSize)
{
    TsbBurner burner;
    Open(burner, QStringLiteral("disc.iso"));
    test::writeAll(path(QStringLiteral("a.txt")), "a");
    burner.CreateFileTree();
    ASSERT_TRUE(burner.AddFile(path(QStringLiteral("a.txt")), QString()));
    TsbActionList list;
    list.Burner = &burner;
    // Lets the action announce the stage itself, which accounts for the first of the two texts
    // expected below.
    list.ShowStageStatus = true;
    QStringList reported;
    QStringList logged;
    QObject context;
    QObject::connect(&list, &TsbActionList::OnStatus, &context,
                     [&](const QString &text, TStatusKind) { reported << text; });
    QObject::connect(&BurnLogger(), &TsbLogger::OnLog, &context,
                     [&](const QString &text) { logged << text; });
    TsbStagedAction action;
    action.StageMask = TBurnStage::bsBuildImage;
    action.Execute(list);
    // Read after the action has run, so that the size is that of the image the stage built. The
    // same sentence has to appear both as a status and in the log.
    const QString size = QStringLiteral("Burning %1 UChars").arg(burner.TreeImageSize());
    EXPECT_EQ(reported, (QStringList{QStringLiteral("Building burn image"), size}));
    EXPECT_TRUE(logged.contains(size)) << logged.join(" | ").toStdString();
}

TEST_F(BurnerTest, ACancelDuringAnEraseStopsTheBurnAfterIt)
{
    const QString disc = path(QStringLiteral("old.iso"));
    test::writeAll(disc, "an earlier image");
    test::writeAll(path(QStringLiteral("a.txt")), "a");
    qputenv("VTL_BURN_DRIVES", Drive(QStringLiteral("old.iso")).toLocal8Bit());
    const auto restore = qScopeGuard([] { qunsetenv("VTL_BURN_DRIVES"); });
    TsbBurner burner;
    Open(burner, QStringLiteral("old.iso"));
    QObject context;
    // Cancels at the first progress report of the erase, and again at any later one, which changes
    // nothing.
    QObject::connect(&CallBackEventer(), &TsbCallBackEventer::OnProgress, &context,
                     [&](int) { burner.Cancel(); });
    CallBackEventer().ResetProgress();
    EXPECT_EQ(burner.Erase(), TBurnResult::Cancelled);
    // Cut before the next burns; otherwise their own progress would cancel them and the final burn
    // could never succeed.
    QObject::disconnect(&CallBackEventer(), nullptr, &context, nullptr);
    EXPECT_EQ(burner.ErrorText(), QStringLiteral("Erasing was cancelled"));
    // The result is Cancelled although the file is empty: the blanking was carried through, and
    // only the outcome tells of the cancel.
    EXPECT_EQ(QFileInfo(disc).size(), 0);

    burner.CreateFileTree();
    ASSERT_TRUE(burner.AddFile(path(QStringLiteral("a.txt")), QString()));
    // Nothing cancels this burn itself. The request made during the erase is still remembered, so
    // the burn ends before it writes.
    EXPECT_EQ(burner.Burn(), TBurnResult::Cancelled);
    EXPECT_EQ(burner.ErrorText(), QStringLiteral("Burning was cancelled"));
    EXPECT_EQ(QFileInfo(disc).size(), 0);

    burner.ClearCancel();
    // The tree from before the cancelled burn is still in place and is burnt as it stands; only
    // the cancel had to be cleared.
    EXPECT_EQ(burner.Burn(), TBurnResult::Ok) << burner.ErrorText().toStdString();
    burner.DestroyGrabber();
    EXPECT_EQ(ImageFiles(disc), QStringList{QStringLiteral("/a.txt")});
}

} // namespace
} // namespace vtl

namespace vtl {
namespace {

// Video CD and Super Video CD images made with vcdimager and read back with cd-info; burning them needs
// a CD writer, so a file drive refuses.
TEST_F(BurnerTest, VideoCDImagesAreMadeAndNeedACDWriter)
{
    struct Case
    {
        TVideoCDKind Kind;
        const char *Target, *Size, *Disc;
    };
    // Each frame size is the one that belongs to ffmpeg's target beside it, and the last text is
    // how cd-info names the finished disc.
    const Case cases[] = {{TVideoCDKind::VideoCD, "pal-vcd", "352x288", "Video CD"},
                          {TVideoCDKind::SuperVideoCD, "pal-svcd", "480x576", "Super Video CD"}};
    for (const Case &c : cases) {
        // Both passes use the same file names, so the -y option is needed to let ffmpeg replace
        // the first clip.
        const QString mpeg = path(QStringLiteral("video.mpg"));
        RunTool(QStringLiteral("ffmpeg"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                 QStringLiteral("-i"),
                 QStringLiteral("testsrc=size=%1:rate=25").arg(QString::fromLatin1(c.Size)),
                 QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                 QStringLiteral("anullsrc=r=44100:cl=stereo"), QStringLiteral("-t"), QStringLiteral("2"),
                 QStringLiteral("-target"), QString::fromLatin1(c.Target), QStringLiteral("-y"), mpeg});
        TsbBurner burner;
        const QString cue = path(QStringLiteral("video.cue"));
        ASSERT_TRUE(burner.MakeVideoCDImage(c.Kind, mpeg, QStringLiteral("TRIP"), cue,
                                            path(QStringLiteral("video.bin"))))
            << burner.ErrorText().toStdString();
        const QString info = RunTool(QStringLiteral("cd-info"),
                                     {QStringLiteral("--no-device-info"), QStringLiteral("--cue-file"), cue});
        EXPECT_TRUE(info.contains(QString::fromLatin1(c.Disc))) << info.toStdString();
        // Only the address is set, without taking the drive, because the refusal depends on what
        // kind of drive it names.
        burner.DeviceAddress = Drive(QStringLiteral("vcd.iso"));
        EXPECT_EQ(burner.BurnCueImage(cue), TBurnResult::Failed);
        EXPECT_TRUE(burner.ErrorText().contains(QStringLiteral("CD writer")))
            << burner.ErrorText().toStdString();
    }
    // A file that is no MPEG gives no image and the tool's reason.
    test::writeAll(path(QStringLiteral("bad.mpg")), "not a video");
    TsbBurner burner;
    EXPECT_FALSE(burner.MakeVideoCDImage(TVideoCDKind::VideoCD, path(QStringLiteral("bad.mpg")),
                                         QStringLiteral("X"), path(QStringLiteral("bad.cue")),
                                         path(QStringLiteral("bad.bin"))));
    // The message begins with the failing call; what follows comes from the tool and is not fixed
    // here.
    EXPECT_TRUE(burner.ErrorText().startsWith(QStringLiteral("CdvdBurnerGrabber_VideoCD() failed")));
}

// A Video CD is written by cdrdao, which opens the drive itself: the burner lets the drive go without
// opening its tray, cdrdao opens it once it has written the disc (when the burner is to eject), and
// the burn ends complete without an error. A stand-in cdrdao on the PATH keeps its arguments.
TEST_F(BurnerTest, AVideoCDIsEjectedByCdrdaoOnlyAfterItWroteTheDisc)
{
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("bin"))));
    const QString arguments = path(QStringLiteral("cdrdao-arguments"));
    const QString cdrdao = path(QStringLiteral("bin/cdrdao"));
    // The script prints each argument on a line of its own, so arguments with spaces stay whole,
    // and it overwrites the file on every run. The doubled backslash leaves the \n for the shell's
    // printf.
    test::writeAll(
        cdrdao, (QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '") + arguments + QStringLiteral("'\n"))
                    .toLocal8Bit());
    // Without the execute permission the script would be passed over in the search path.
    ASSERT_TRUE(QFile::setPermissions(cdrdao, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QByteArray searchPath = qgetenv("PATH");
    // Put in front, so that the script is found before an installed cdrdao, while ffmpeg and the
    // other tools are still found in the rest of the path.
    qputenv("PATH", path(QStringLiteral("bin")).toLocal8Bit() + ':' + searchPath);
    const auto restore = qScopeGuard([searchPath] { qputenv("PATH", searchPath); });
    const QString mpeg = path(QStringLiteral("trip.mpg"));
    RunTool(QStringLiteral("ffmpeg"),
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
             QStringLiteral("-i"), QStringLiteral("testsrc=size=352x288:rate=25"), QStringLiteral("-f"),
             QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("anullsrc=r=44100:cl=stereo"),
             QStringLiteral("-t"), QStringLiteral("1"), QStringLiteral("-target"), QStringLiteral("pal-vcd"),
             QStringLiteral("-y"), mpeg});
    // No such device has to exist, because the script only notes the name. Unlike a stdio address,
    // it is accepted as a writer.
    const QString writer = QStringLiteral("/dev/vtl-cd-writer");
    // The burner's cue sheet is expected beside the MPEG file under its base name: trip.mpg gives
    // trip_vcd.cue.
    const QString cue = path(QStringLiteral("trip_vcd.cue"));
    for (const bool eject : {true, false}) {
        // Removes the arguments of the previous pass, so that a run in which the script was not
        // called cannot pass on old data.
        QFile::remove(arguments);
        TsbBurner burner;
        burner.DeviceAddress = writer;
        burner.EjectAfter = eject;
        burner.BurnOptions.BurnMode = TBurnMode::SessionAtOnce;
        TsbActionList list;
        list.Burner = &burner;
        QStringList reported;
        QStringList errors;
        QObject::connect(&list, &TsbActionList::OnStatus, [&](const QString &text, TStatusKind kind) {
            reported << text;
            // Errors are kept apart as well, since an error text in the middle would not show in
            // the check of the last texts.
            if (kind == TStatusKind::skError)
                errors << text;
        });
        TsbVideoFileAction action;
        action.StageMask = {};
        action.Options.VideoCDKind = TVideoCDKind::VideoCD;
        action.Options.MPEGFile = mpeg;
        action.Options.VolumeLabel = QStringLiteral("TRIP");
        EXPECT_NO_THROW(action.Execute(list)) << burner.ErrorText().toStdString();
        EXPECT_TRUE(errors.isEmpty()) << eject << ": " << errors.join(QStringLiteral(" | ")).toStdString();
        // The ejecting text may stand before the completion text only when the burner was told to
        // eject.
        QStringList end{QStringLiteral("Burning Complete")};
        if (eject)
            end.prepend(QStringLiteral("Ejecting Disk"));
        EXPECT_EQ(reported.mid(reported.size() - end.size()), end)
            << eject << ": " << reported.join(QStringLiteral(" | ")).toStdString();
        // The whole argument list is compared in order: the command, the device, --eject only when
        // wanted, and the cue sheet last.
        QStringList expected{QStringLiteral("write"), QStringLiteral("--device"), writer};
        if (eject)
            expected << QStringLiteral("--eject");
        expected << cue;
        EXPECT_EQ(
            QString::fromLocal8Bit(test::readAll(arguments)).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
            expected);
    }
}

} // namespace
} // namespace vtl
