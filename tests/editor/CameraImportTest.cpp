// Camera and card import: which mounted volumes count as camera drives, the device list's entries,
// the names and folders pictures get, the verified move, and real scanners and cameras through SANE's
// "test" backend and libgphoto2's folder camera.
#include "editor/CameraImport.h"
#include "SessionTestSupport.h"
#include "platform/CameraDevices.h"
#include "platform/ScannerDevices.h"
#include "platform/SysUtils.h"
#include "render/IEFunctions.h"
#include "utility/FileRoutine.h"
#include "utility/Routine.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vtl::test {
namespace {

class CameraImportTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString path(const QString &name) const { return dir.filePath(name); }
    // Creates missing parent folders, replaces an existing file and returns the full path. The
    // file is closed when f goes out of scope, so its content is written out before the caller
    // uses it.
    QString Make(const QString &name, const QByteArray &content = "data")
    {
        const QString file = path(name);
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return file;
    }
    // The lister is shared by the whole process, and the ones set here capture this. It has to be
    // replaced before the fixture is destroyed, or a later listing could call into a dead object.
    void TearDown() override { SetCameraVolumeLister(nullptr); }
};

TEST_F(CameraImportTest, CameraDrivesAmongTheMountedVolumes)
{
    // One picture among ten text files: the DCIM folder alone makes this volume a camera drive,
    // whatever the share of pictures.
    Make("dcim/DCIM/100CANON/IMG_1.JPG");
    for (int i = 0; i < 10; ++i)
        Make(QStringLiteral("dcim/notes%1.txt").arg(i));
    // Without a DCIM folder the share of pictures decides. "even" has 3 pictures in 6 files,
    // exactly half, and counts. "more" gets a fourth text file below, which makes 3 in 7, and does
    // not.
    for (int i = 0; i < 3; ++i) {
        Make(QStringLiteral("even/p%1.jpg").arg(i));
        Make(QStringLiteral("even/t%1.txt").arg(i));
        Make(QStringLiteral("more/p%1.jpg").arg(i));
        Make(QStringLiteral("more/t%1.txt").arg(i));
    }
    Make("more/t3.txt");
    QDir().mkpath(path("empty"));
    // The same DCIM folder on a fixed disk and on a disc shows that the kind of volume matters
    // too: the fixed disk is in neither list, the disc only in the second.
    Make("fixed/DCIM/a.jpg");
    Make("cd/DCIM/a.jpg");
    SetCameraVolumeLister([this] {
        return QList<TCameraVolume>{{path("dcim/"), "Holiday", TVolumeKind::Removable},
                                    {path("even/"), "", TVolumeKind::Removable},
                                    {path("more/"), "More", TVolumeKind::Removable},
                                    {path("empty/"), "Empty", TVolumeKind::Removable},
                                    {path("fixed/"), "Disk", TVolumeKind::Fixed},
                                    {path("cd/"), "Disc", TVolumeKind::CDROM}};
    });
    // The first call gives bare paths, the second captions with the path in parentheses. The
    // volume without a label gets "Device on" and its path in place of a name.
    EXPECT_EQ(ListCameraDrives(false, false), (QStringList{path("dcim/"), path("even/")}));
    EXPECT_EQ(ListCameraDrives(true, true),
              (QStringList{"Holiday (" + path("dcim/") + ")",
                           "Device on " + path("even/") + " (" + path("even/") + ")",
                           "Disc (" + path("cd/") + ")"}));
}

TEST_F(CameraImportTest, DeviceListEntriesAndTheirTypes)
{
    SetCameraVolumeLister([this] {
        return QList<TCameraVolume>{{path("card/"), "Card", TVolumeKind::Removable}};
    });
    Make("card/DCIM/a.jpg");
    TDeviceListers listers;
    // Fixed answers stand in for the scanner and camera searches, so the result does not depend on
    // the hardware attached to the machine.
    listers.Scanners = [] { return QStringList{"sane:test:0"}; };
    listers.Cameras = [] { return QStringList{"gphoto2:Cam@usb:001,002"}; };
    const QString card = "Card (" + path("card/") + ")";
    // With false the cameras are left out and the search entry is offered. With true they are
    // listed after the scanners and the search entry is gone, while "Other folder or device..."
    // stays last in both.
    EXPECT_EQ(CameraDeviceEntries(false, listers),
              (QStringList{"sane:test:0", card, "Search for devices...", "Other folder or device..."}));
    EXPECT_EQ(CameraDeviceEntries(true, listers),
              (QStringList{"sane:test:0", "gphoto2:Cam@usb:001,002", card, "Other folder or device..."}));
    struct Case
    {
        QString Entry;
        TCameraSourceType Type;
        QString Drive;
    };
    // The type is worked out from the entry's text alone, so /media/x/ need not exist. A path in
    // parentheses makes an entry a drive, and that path is what ExtractCaptionDrive returns. The
    // search entry counts as a device although it names none.
    const Case cases[] = {{"", TCameraSourceType::None, ""},
                          {"Other folder or device...", TCameraSourceType::OtherFolder, ""},
                          {card, TCameraSourceType::Drive, path("card/")},
                          {"Device on /media/x/ (/media/x/)", TCameraSourceType::Drive, "/media/x/"},
                          {"sane:test:0", TCameraSourceType::Device, ""},
                          {"Search for devices...", TCameraSourceType::Device, ""}};
    for (const Case &c : cases) {
        EXPECT_EQ(GetSourceTypeOf(c.Entry), c.Type) << c.Entry.toStdString();
        EXPECT_EQ(ExtractCaptionDrive(c.Entry), c.Drive) << c.Entry.toStdString();
    }
}

TEST_F(CameraImportTest, NumberedNamesInADatedFolderAndASecondRunTheSameDay)
{
    // Each file has its own content, so the checks below can tell which source ended up under
    // which number.
    const QStringList sources{Make("card/DCIM/IMG_1.JPG", "one"), Make("card/DCIM/IMG_2.JPG", "two"),
                              Make("card/DCIM/IMG_3.JPG", "three")};
    const QDate day(2026, 3, 14);
    // Built with the program's own date function, so the expected name agrees with the code
    // whatever the short date looks like on this machine.
    const QString dateName = DateTimeToStyledText(TDateTimeStyle::ShortDate, TFileNameChars::Dashed,
                                                  QString(), false, EncodeDate(2026, 3, 14));
    TCameraImportOptions options;
    options.Hooks.Questions = &MessageBoxHost();
    options.Naming.UseCameraName = false;
    options.Naming.Stem = "Photo";
    options.Destination = DatedDestinationFolder(path("Pictures"), day);
    ASSERT_EQ(options.Destination, path("Pictures/") + dateName + "/");
    // Made here, before the import, so that the pictures have a folder to go into.
    ASSERT_TRUE(ForceFolderExists(options.Destination));
    QStringList found;
    ASSERT_EQ(FindSourceFiles(path("card"), GetRetrieveMask(false), found, MessageBoxHost()),
              TFindResult::Found);
    EXPECT_EQ(found, sources); // nothing at the top: the whole tree
    const QStringList written = AcquireImagesFromUSB(found, options);
    const QString d = options.Destination;
    // With UseCameraName off the names come from the stem. The first has no number and the second
    // starts at 2, and each keeps its source's extension, capitals included.
    EXPECT_EQ(written, (QStringList{d + "Photo.JPG", d + "Photo 2.JPG", d + "Photo 3.JPG"}));
    EXPECT_EQ(readAll(d + "Photo 3.JPG"), "three");
    for (const QString &s : sources)
        EXPECT_TRUE(QFile::exists(s));
    // The first folder now exists and holds pictures, so the same day gives a new name ending in 2
    // and a second import does not mix with the first.
    EXPECT_EQ(DatedDestinationFolder(path("Pictures"), day), path("Pictures/") + dateName + " 2/");
}

TEST_F(CameraImportTest, MoveDeletesOriginalsAfterVerifiedCopies)
{
    const QStringList sources{Make("card/a.jpg", "aaa"), Make("card/b.jpg", "bbb")};
    // Takes the name a.jpg in the destination. The import must write "a 2.jpg" beside it and leave
    // this older picture as it was.
    Make("dest/a.jpg", "old");
    TCameraImportOptions options;
    options.Hooks.Questions = &MessageBoxHost();
    options.Destination = path("dest/");
    options.DeleteSource = true;
    const QStringList written = AcquireImagesFromUSB(sources, options);
    EXPECT_EQ(written, (QStringList{path("dest/a 2.jpg"), path("dest/b.jpg")}));
    EXPECT_FALSE(QFile::exists(sources[0]));
    EXPECT_FALSE(QFile::exists(sources[1]));
    EXPECT_EQ(readAll(path("dest/a 2.jpg")), "aaa");
    EXPECT_EQ(readAll(path("dest/a.jpg")), "old");
    // A source that cannot be read is not copied, and the error is told.
    ScriptedMessages messages;
    // DeleteSource is still set in these options, as it is for the cancelled run further down.
    EXPECT_TRUE(AcquireImagesFromUSB({path("card/gone.jpg")}, options).isEmpty());
    EXPECT_EQ(messages.Texts,
              QStringList{"An error was encountered while transferring an image from your camera."});
    // Cancelling the progress stops before the next file is copied.
    const QStringList more{Make("card/d.jpg"), Make("card/e.jpg")};
    // Returning false stops the run. Positions count from 1, so d.jpg is copied at position 1 and
    // e.jpg is refused at position 2. Its original must survive although deleting is on.
    options.Hooks.Progress = [](int position, int, const QString &) { return position < 2; };
    EXPECT_EQ(AcquireImagesFromUSB(more, options), QStringList{path("dest/d.jpg")});
    EXPECT_TRUE(QFile::exists(more[1]));
}

TEST_F(CameraImportTest, NamesFromADeviceAreBaseNamesAndFoldersCompareCanonically)
{
    TCameraNaming naming;
    // Only the last part of a device's file name is used, since a path in it would put the picture
    // outside the destination. The names ".." and "" leave nothing usable, so the default
    // Photo.jpg takes their place.
    EXPECT_EQ(GetNextSaveName(path("dest"), "../../evil.jpg", naming), path("dest/evil.jpg"));
    EXPECT_EQ(GetNextSaveName(path("dest"), "..", naming), path("dest/Photo.jpg"));
    EXPECT_EQ(GetNextSaveName(path("dest"), "", naming), path("dest/Photo.jpg"));
    QDir().mkpath(path("real"));
    ASSERT_TRUE(QFile::link(path("real"), path("link")));
    // A trailing slash, a symbolic link and a ".." step must not make one folder look like two.
    // Comparing the path texts alone would fail here.
    EXPECT_TRUE(IsSameFolder(path("real/"), path("link")));
    EXPECT_TRUE(IsSameFolder(path("real/../real"), path("real")));
    EXPECT_FALSE(IsSameFolder(path("real"), path("dest")));
}

TEST_F(CameraImportTest, AThousandFilesAskFirst)
{
    // Exactly 1000 matches are enough to bring up the question. The files are empty because only
    // their names matter to the search.
    for (int i = 0; i < 1000; ++i)
        Make(QStringLiteral("big/sub/%1.jpg").arg(i), "");
    QStringList found;
    // The scripted answer is No. The search then reports Declined and hands back an empty list,
    // not the files it had already found.
    ScriptedMessages messages({mrNo});
    EXPECT_EQ(FindSourceFiles(path("big"), "*.jpg;", found, MessageBoxHost()), TFindResult::Declined);
    EXPECT_TRUE(found.isEmpty());
    EXPECT_EQ(messages.Count("contains more than 1000 images"), 1);
}

// The real scanner and camera libraries (their own suite: see tests/editor/CMakeLists.txt).
using CameraDeviceLibraryTest = CameraImportTest;

TEST_F(CameraImportTest, SearchBelowTheTopWalksTheDiskScanAndCanBeCancelled)
{
    Make("card/DCIM/100/b.jpg", "x");
    Make("card/DCIM/101/a.jpg", "x");
    Make("card/MISC/readme.txt", "x");
    QStringList found;
    // The mask is in capitals and the files are not, so matching ignores case. The result follows
    // the folders: 100/b.jpg comes before 101/a.jpg although a sorts before b.
    EXPECT_EQ(FindSourceFiles(path("card"), "*.JPG;", found, MessageBoxHost()), TFindResult::Found);
    EXPECT_EQ(found, (QStringList{path("card/DCIM/100/b.jpg"), path("card/DCIM/101/a.jpg")}));
    // A Cancel during the search ends it with nothing found; each folder asks once.
    int asked = 0;
    // This callback returns true to cancel, the reverse of the Progress hook. The second question
    // cancels, and a count that stays at 2 shows that no further folder was visited. found still
    // holds two files from the first search, so the call must also empty it.
    EXPECT_EQ(
        FindSourceFiles(path("card"), "*.JPG;", found, MessageBoxHost(), [&asked] { return ++asked >= 2; }),
        TFindResult::Declined);
    EXPECT_TRUE(found.isEmpty());
    EXPECT_EQ(asked, 2);
}

TEST_F(CameraDeviceLibraryTest, SaneTestBackendGivesOneScannedPicture)
{
    // A private SANE configuration that knows only the "test" backend.
    Make("sane/dll.conf", "test\n");
    // One device gives the single name sane:test:0, and the low resolution keeps the scan small
    // and quick.
    Make("sane/test.conf", "number_of_devices 1\nmode Color\ndepth 8\nresolution 25\n");
    // SANE reads this variable when it looks up its configuration, so it must be set before the
    // first call that lists scanners. It applies to the whole process.
    qputenv("SANE_CONFIG_DIR", path("sane").toLocal8Bit());
    EXPECT_TRUE(ListScanners().contains("sane:test:0")) << ListScanners().join(",").toStdString();
    TCameraImportOptions options;
    options.Hooks.Questions = &MessageBoxHost();
    options.Destination = path("scans/");
    QDir().mkpath(options.Destination);
    const QStringList written = AcquireImageFromScanner("sane:test:0", options, 90);
    // Cleared before the fatal check below, which would leave the test early and keep the variable
    // pointing into a deleted folder.
    qunsetenv("SANE_CONFIG_DIR");
    ASSERT_EQ(written, QStringList{path("scans/Photo.jpg")});
    const QImage picture(written[0]);
    EXPECT_FALSE(picture.isNull());
    EXPECT_GT(picture.width(), 10);
}

TEST_F(CameraDeviceLibraryTest, FolderCameraOfLibgphoto2)
{
    // Two folders hold different pictures with the same name, as cameras do when their numbering
    // starts again. Both must arrive, the second as "IMG_1 2.JPG".
    Make("camera/DCIM/100/IMG_1.JPG", "one");
    Make("camera/DCIM/100/notes.txt", "x");
    Make("camera/DCIM/101/IMG_1.JPG", "two");
    TCameraImportOptions options;
    options.Hooks.Questions = &MessageBoxHost();
    options.Destination = path("dest/");
    QDir().mkpath(options.Destination);
    // libgphoto2's "Directory Browse" model with a disk: port treats a plain folder as a camera,
    // so its file listing, download and delete calls run without a device.
    const QStringList written = AcquireImagesFromCamera(
        CameraDeviceString("Directory Browse", "disk:" + path("camera")), "*.JPG;", options);
    EXPECT_EQ(written, (QStringList{path("dest/IMG_1.JPG"), path("dest/IMG_1 2.JPG")}));
    EXPECT_TRUE(QFileInfo::exists(path("camera/DCIM/100/IMG_1.JPG"))) << "nothing deleted unless asked";

    // "Delete images from camera": each picture goes once its copy is read back whole.
    options.DeleteSource = true;
    // A fresh folder keeps the copies of the first run from taking the names.
    options.Destination = path("dest2/");
    QDir().mkpath(options.Destination);
    const QStringList moved = AcquireImagesFromCamera(
        CameraDeviceString("Directory Browse", "disk:" + path("camera")), "*.JPG;", options);
    ASSERT_EQ(moved.size(), 2);
    // Joining both contents checks that each copy is whole and that folder 100 came before 101.
    EXPECT_EQ(readAll(moved[0]) + readAll(moved[1]), QByteArray("onetwo"));
    EXPECT_FALSE(QFileInfo::exists(path("camera/DCIM/100/IMG_1.JPG")));
    EXPECT_FALSE(QFileInfo::exists(path("camera/DCIM/101/IMG_1.JPG")));
    EXPECT_TRUE(QFileInfo::exists(path("camera/DCIM/100/notes.txt"))) << "only the pictures copied";
}

TEST_F(CameraDeviceLibraryTest, ScannedPicturesAreWrittenInEveryOfferedFormat)
{
    // GIF and PCX have no writer in Qt: the program's own writers save every format the wizard offers,
    // and its readers read them back at the scanned size.
    Make("sane/dll.conf", "test\n");
    Make("sane/test.conf", "number_of_devices 1\nmode Color\ndepth 8\nresolution 25\n");
    qputenv("SANE_CONFIG_DIR", path("sane").toLocal8Bit());
    TIEFunctions functions;
    QList<QSize> sizes;
    for (const char *extension : {".png", ".gif", ".tif", ".pcx", ".bmp"}) {
        TCameraImportOptions options;
        options.Hooks.Questions = &MessageBoxHost();
        options.Destination = path("formats/");
        // The extension given for device pictures selects the file format. The stem is the same
        // for all five, so only the extension tells the files apart.
        options.Naming.DeviceExtension = QString::fromLatin1(extension);
        QDir().mkpath(options.Destination);
        const QStringList written = AcquireImageFromScanner("sane:test:0", options, 90);
        ASSERT_EQ(written.size(), 1) << extension;
        EXPECT_TRUE(written[0].endsWith(QString::fromLatin1(extension))) << written[0].toStdString();
        sizes << functions.GetImageSize(written[0]);
        // If no reader could tell a size, the sizes might all be equally empty and still pass the
        // comparison at the end. This check rules that out.
        EXPECT_GE(sizes.last().width(), 1) << extension;
    }
    qunsetenv("SANE_CONFIG_DIR");
    // Qt reads the PNG on its own as an independent measure. The other formats are then held to
    // that size.
    EXPECT_EQ(sizes.first(), QImage(path("formats/Photo.png")).size());
    for (const QSize &size : sizes)
        EXPECT_EQ(size, sizes.first());
}

} // namespace
} // namespace vtl::test
