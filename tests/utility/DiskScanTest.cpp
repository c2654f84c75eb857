// The disk scan over folders the test makes: the order of its events, link loops, hidden and temporary
// folders, cancelling, and freeing the scan from one of its own events.
#include "TestSupport.h"

#include "utility/DiskScan.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

namespace vtl::test {
namespace {

// Tests build a small tree and compare the whole event list, so a wrong order, a double event or a
// missing end all fail.
class DiskScanTest : public TempDirTest
{
protected:
    // root/a.jpg, root/b/c.jpg, root/b/loop -> root, root/b/z.txt, root/d.txt, root/e.JPG
    void MakeTree()
    {
        // Making root/b makes root as well, so the files below find their folders.
        QDir().mkpath(path("root/b"));
        for (const char *file : {"root/a.jpg", "root/b/c.jpg", "root/b/z.txt", "root/d.txt", "root/e.JPG"})
            writeAll(path(file), "x");
        // The link points to its own ancestor, so a scan that followed it blindly would go round
        // through root/b/loop/b/loop without end.
        ASSERT_TRUE(QFile::link(path("root"), path("root/b/loop")));
    }
    // The events as "D folder", "F file" and "end", with the scratch folder cut off.
    QStringList Run(TDiskScan &scan)
    {
        // The hooks set here refer to this local list and stay set after the return. Scan again
        // only through Run, which replaces all three, or after setting new hooks.
        QStringList events;
        // The extra one drops the slash after the scratch folder: with a scratch folder /tmp/s,
        // "/tmp/s/root/b" becomes "root/b".
        const qsizetype cut = path(QString()).size() + 1;
        scan.Hooks.OnDirFound = [&](const QString &d) { events << "D " + d.mid(cut); };
        scan.Hooks.OnFileFound = [&](const QString &f) { events << "F " + f.mid(cut); };
        scan.Hooks.OnScanFinish = [&] { events << "end"; };
        scan.Scan();
        return events;
    }
};

TEST_F(DiskScanTest, AllFilesComeInOnePassDepthFirstAndTheLinkLoopEnds)
{
    MakeTree();
    TDiskScan scan;
    scan.SetStartDirectory(path("root/"));
    EXPECT_EQ(scan.StartDirectory(), path("root"));
    // Files and folders come mixed in name order, so b and all it holds stand between a.jpg and
    // d.txt. The link gives no event.
    EXPECT_EQ(Run(scan), QStringList({"D root", "F root/a.jpg", "D root/b", "F root/b/c.jpg",
                                      "F root/b/z.txt", "F root/d.txt", "F root/e.JPG", "end"}));
}

TEST_F(DiskScanTest, AMaskListsTheFolderFilesBeforeItsSubfolders)
{
    MakeTree();
    TDiskScan scan;
    scan.SetStartDirectory(path("root"));
    // With a mask, e.JPG comes before folder b, unlike in the unmasked scan. It also shows that
    // the mask ignores case.
    scan.FileMask = QStringLiteral("*.jpg");
    EXPECT_EQ(Run(scan),
              QStringList({"D root", "F root/a.jpg", "F root/e.JPG", "D root/b", "F root/b/c.jpg", "end"}));
}

TEST_F(DiskScanTest, WithoutRecursionOnlyTheStartFolderFilesAndNoFolderEvents)
{
    MakeTree();
    TDiskScan scan;
    scan.SetStartDirectory(path("root"));
    // Even the start folder goes unannounced here, while the end event still comes.
    scan.RecurseDirectories = false;
    EXPECT_EQ(Run(scan), QStringList({"F root/a.jpg", "F root/d.txt", "F root/e.JPG", "end"}));
}

TEST_F(DiskScanTest, DotFoldersAreNeverEnteredAndHiddenFilesOnlyWhenAsked)
{
    QDir().mkpath(path("h/.thumbs"));
    writeAll(path("h/.thumbs/t.jpg"), "x");
    writeAll(path("h/.hidden.jpg"), "x");
    writeAll(path("h/shown.jpg"), "x");
    TDiskScan scan;
    scan.SetStartDirectory(path("h"));
    // Hidden files are reported by default, but .thumbs gives neither a folder event nor its
    // t.jpg.
    EXPECT_EQ(Run(scan), QStringList({"D h", "F h/.hidden.jpg", "F h/shown.jpg", "end"}));
    scan.IncludeHiddenFiles = false;
    EXPECT_EQ(Run(scan), QStringList({"D h", "F h/shown.jpg", "end"}));
}

TEST_F(DiskScanTest, TemporaryAndCacheFoldersAreSkippedWhenAsked)
{
    for (const char *dir : {"t/Cached Photos", "t/Temp", "t/keep"})
        QDir().mkpath(path(dir));
    for (const char *file : {"t/Cached Photos/1.jpg", "t/Temp/2.jpg", "t/keep/3.jpg"})
        writeAll(path(file), "x");
    TDiskScan scan;
    scan.SetStartDirectory(path("t"));
    scan.IgnoreTempFolders = true;
    // A scratch folder in the top-level temporary folder has its Temp folders scanned.
    if (path("t").startsWith(QLatin1String("/tmp/")) || path("t").startsWith(QLatin1String("/var/tmp/")))
        EXPECT_EQ(Run(scan),
                  QStringList({"D t", "D t/Temp", "F t/Temp/2.jpg", "D t/keep", "F t/keep/3.jpg", "end"}));
    else
        EXPECT_EQ(Run(scan), QStringList({"D t", "D t/keep", "F t/keep/3.jpg", "end"}));

    // These paths are judged by name alone, with no folder made for them. The start folder lies
    // outside the system's temporary folders, so the exception above does not apply.
    TDiskScan home;
    home.SetStartDirectory(QStringLiteral("/home/someone/Pictures"));
    home.IgnoreTempFolders = true;
    EXPECT_TRUE(home.IsTempFolder(QStringLiteral("/home/someone/Pictures/Temp")));
    EXPECT_TRUE(home.IsTempFolder(QStringLiteral("/home/someone/.cache/x")));
    EXPECT_TRUE(home.IsTempFolder(QStringLiteral("/home/someone/.local/share/Trash")) == false);
    // The name only begins with Temp, so a plain prefix comparison would wrongly skip it.
    EXPECT_FALSE(home.IsTempFolder(QStringLiteral("/home/someone/Pictures/Temples")));
}

TEST_F(DiskScanTest, CancelStopsTheScanAndTheFinishStillComes)
{
    MakeTree();
    TDiskScan scan;
    scan.SetStartDirectory(path("root"));
    QStringList files;
    bool finished = false;
    scan.Hooks.OnFileFound = [&](const QString &f) {
        files << f;
        // Cancelling inside the first file event must keep the scan from reporting the next file,
        // so the list ends with a.jpg.
        scan.Cancel();
    };
    scan.Hooks.OnScanFinish = [&] { finished = true; };
    EXPECT_FALSE(scan.Scan());
    EXPECT_EQ(files, QStringList{path("root/a.jpg")});
    EXPECT_TRUE(finished);
    EXPECT_FALSE(scan.Scanning());
}

TEST_F(DiskScanTest, FreeingTheScanFromItsOwnEventEndsItSafely)
{
    MakeTree();
    auto scan = std::make_unique<TDiskScan>();
    scan->SetStartDirectory(path("root"));
    int files = 0;
    scan->Hooks.OnFileFound = [&](const QString &) {
        ++files;
        // The hook belongs to the scan it frees here, so the reset has to be its last step.
        scan.reset();
    };
    // The call goes through a plain pointer because the owner becomes null while Scan is still
    // running. Afterwards raw points to a freed object, so only the returned value may be used.
    TDiskScan *raw = scan.get();
    EXPECT_FALSE(raw->Scan());
    EXPECT_EQ(files, 1);
    EXPECT_EQ(scan, nullptr);
}

TEST_F(DiskScanTest, AThrowingEventStillGetsTheFinish)
{
    MakeTree();
    TDiskScan scan;
    scan.SetStartDirectory(path("root"));
    bool finished = false;
    // The exception must reach the caller of Scan, yet the finish event has to come first and the
    // scanning state has to be cleared.
    scan.Hooks.OnFileFound = [](const QString &) { throw std::runtime_error("stop"); };
    scan.Hooks.OnScanFinish = [&] { finished = true; };
    EXPECT_THROW(scan.Scan(), std::runtime_error);
    EXPECT_TRUE(finished);
    EXPECT_FALSE(scan.Scanning());
}

TEST(DiskScanRootTest, TheRootKeepsItsSlash)
{
    TDiskScan scan;
    // Cutting the slash here would leave an empty path, so the root is the exception. Elsewhere
    // all trailing slashes go, as the doubled one below shows.
    scan.SetStartDirectory(QStringLiteral("/"));
    EXPECT_EQ(scan.StartDirectory(), QStringLiteral("/"));
    scan.SetStartDirectory(QStringLiteral("/media/card//"));
    EXPECT_EQ(scan.StartDirectory(), QStringLiteral("/media/card"));
}

} // namespace
} // namespace vtl::test
