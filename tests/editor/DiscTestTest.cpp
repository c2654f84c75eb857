// The disc test: what a disc or output folder holds to play, its log in the logs folder, and that
// nothing on a disc is run.
#include "RecordingLauncher.h"
#include "SessionTestSupport.h"

#include "editor/DiscTest.h"
#include "editor/MailAndHelp.h"
#include "utility/FileRoutine.h"
#include "utility/Routine.h"

namespace vtl::test {
namespace {

// Records what would be started or opened; starts nothing.

class DiscTestTest : public SessionTest
{
protected:
    // A disc folder "name" holding the files (relative paths).
    QString Disc(const QString &name, const QStringList &files)
    {
        for (const QString &file : files)
            Touch(name + u'/' + file);
        QDir().mkpath(path(name));
        return path(name);
    }
};

TEST_F(DiscTestTest, FindPlayableContentOverFolderTrees)
{
    struct Case
    {
        const char *Name;
        QStringList Files;
        QString Kind;  // empty: nothing found
        QString Found; // relative path of the file found
    };
    const Case cases[] = {
        {"vcd", {"MPEGAV/AVSEQ01.DAT", "CDI/readme.txt"}, DiscKindVCD, "MPEGAV/AVSEQ01.DAT"},
        {"svcd", {"MPEG2/AVSEQ01.MPG", "SVCD/INFO.SVD"}, DiscKindSVCD, "MPEG2/AVSEQ01.MPG"},
        {"dvd", {"VIDEO_TS/VTS_01_1.VOB", "VIDEO_TS/VIDEO_TS.IFO"}, DiscKindDVD, "VIDEO_TS/VIDEO_TS.IFO"},
        {"dvd-vob-only",
         {"VIDEO_TS/VTS_01_2.VOB", "VIDEO_TS/VTS_01_1.VOB"},
         DiscKindDVD,
         "VIDEO_TS/VTS_01_1.VOB"},
        {"dvd-lower",
         {"video_ts/video_ts.ifo", "video_ts/vts_01_1.vob"},
         DiscKindDVD,
         "video_ts/video_ts.ifo"},
        {"vcd-before-dvd",
         {"VIDEO_TS/VIDEO_TS.IFO", "mpegav/music01.dat"},
         DiscKindVCD,
         "mpegav/music01.dat"},
        {"pc", {"VanteloViewer.exe", "VTL_FILES/Trip.vantelo"}, DiscKindPCSlideshow, "VanteloViewer.exe"},
        {"pc-linux", {"VanteloViewer", "Trip.vtl"}, DiscKindPCSlideshow, "VanteloViewer"},
        {"dvd-and-pc", {"VanteloViewer.exe", "VIDEO_TS/VIDEO_TS.IFO"}, DiscKindDVD, "VIDEO_TS/VIDEO_TS.IFO"},
        {"nothing", {"photos/a.jpg", "MPEGAV/readme.txt", "VIDEO_TS.IFO"}, QString(), QString()},
        {"empty", {}, QString(), QString()},
    };
    for (const Case &c : cases) {
        const QString name = QString::fromLatin1(c.Name);
        const QString folder = Disc(name, c.Files);
        QString kind;
        QString file;
        EXPECT_EQ(FindPlayableContent(folder, kind, file), !c.Kind.isEmpty()) << c.Name;
        EXPECT_EQ(kind, c.Kind) << c.Name;
        EXPECT_EQ(file, c.Found.isEmpty() ? QString() : folder + u'/' + c.Found) << c.Name;
    }
    QString kind;
    QString file;
    EXPECT_FALSE(FindPlayableContent(path(QStringLiteral("missing")), kind, file));

    // Each look is logged in the logs folder, not the program folder.
    const QString log = QString::fromUtf8(readAll(GetDiscTestLogFile()));
    EXPECT_TRUE(GetDiscTestLogFile().startsWith(GetLogsFolder()));
    EXPECT_TRUE(log.contains(QStringLiteral(" - Folder exists: True")));
    EXPECT_TRUE(log.contains(QStringLiteral(" - Folder exists: False")));
    EXPECT_TRUE(
        log.contains(QStringLiteral(" - Found File: ") + path(QStringLiteral("vcd/MPEGAV/AVSEQ01.DAT"))));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("program/TestVCDLog.txt"))));
}

TEST_F(DiscTestTest, APCSlideshowPlaysInTheInstalledViewerAndNothingOnTheDiscRuns)
{
    RecordingLauncher launcher;
    QStringList played;
    TDiscTestHooks tools;
    tools.Questions = &MessageBoxHost();
    tools.PlayVideoFile = [&](const QString &file) { played << file; };
    tools.ViewerProgram = [] { return QStringLiteral("/opt/vantelo/bin/VanteloViewer"); };
    TDiscTest test(tools);

    // The disc's own viewer is never started: the installed one plays the disc's project, the menu
    // first, then a project in VTL_FILES before one beside the viewer.
    struct Case
    {
        const char *Name;
        QStringList Files;
        QString Project;
    };
    const Case cases[] = {
        {"pc1",
         {"VanteloViewer.exe", "Autorun.inf", "VTL_FILES/Trip.vantelo", "Other.vtl"},
         "VTL_FILES/Trip.vantelo"},
        {"pc2", {"VANTELOVIEWER.EXE", "TRIP.VTL"}, "TRIP.VTL"},
        {"pc3", {"VanteloViewer", "Show.vtl", "Menu.VanteloMenu"}, "Menu.VanteloMenu"},
    };
    for (const Case &c : cases) {
        const QString folder = Disc(QString::fromLatin1(c.Name), c.Files);
        launcher.Started.clear();
        test.PlayDiscFolder(folder);
        ASSERT_EQ(launcher.Started.size(), 1) << c.Name;
        EXPECT_EQ(launcher.Started.first(),
                  (QStringList{QStringLiteral("/opt/vantelo/bin/VanteloViewer"), folder + u'/' + c.Project}))
            << c.Name;
    }
    EXPECT_TRUE(launcher.Runs.isEmpty());
    EXPECT_TRUE(launcher.Opened.isEmpty());
    EXPECT_TRUE(played.isEmpty());

    // A video disc plays in the video player.
    const QString dvd = Disc(QStringLiteral("dvd"), {QStringLiteral("VIDEO_TS/VTS_01_1.VOB")});
    test.PlayDiscFolder(dvd);
    EXPECT_EQ(played, QStringList{dvd + QStringLiteral("/VIDEO_TS/VTS_01_1.VOB")});

    // Nothing playable, a viewer without a project, or no installed viewer: raised, nothing started.
    launcher.Started.clear();
    const QString empty = Disc(QStringLiteral("empty"), {QStringLiteral("a.jpg")});
    EXPECT_THROW(test.PlayDiscFolder(empty), EError);
    const QString bare = Disc(QStringLiteral("bare"), {QStringLiteral("VanteloViewer.exe")});
    EXPECT_THROW(test.PlayDiscFolder(bare), EError);
    tools.ViewerProgram = [] { return QString(); };
    TDiscTest noViewer(tools);
    EXPECT_THROW(noViewer.PlayDiscFolder(path(QStringLiteral("pc1"))), EError);
    EXPECT_TRUE(launcher.Started.isEmpty());
}

TEST_F(DiscTestTest, TestDiskSearchesTheDrivesUntilFoundOrGivenUp)
{
    RecordingLauncher launcher;
    QStringList played;
    QStringList drives;
    TDiscTestHooks tools;
    tools.Questions = &MessageBoxHost();
    tools.ListOpticalDrives = [&] { return drives; };
    tools.PlayVideoFile = [&](const QString &file) { played << file; };
    TDiscTest test(tools);

    // No drive: told once, in one box; nothing more is asked.
    {
        ScriptedMessages messages({mrOk, mrCancel});
        test.actTestDiskExecute();
        EXPECT_EQ(messages.Count(QStringLiteral("No CD drives could be found!")), 1);
        EXPECT_EQ(messages.Count(QStringLiteral("No VCD or DVD disks can be detected")), 0);
        EXPECT_EQ(messages.Texts.size(), 1);
    }
    // No drive, but a folder to test instead: the user agrees, picks it, and its DVD plays.
    {
        const QString folder = Disc(QStringLiteral("copied"), {QStringLiteral("VIDEO_TS/VTS_01_1.VOB")});
        TDiscTestHooks withFolder = tools;
        int asked = 0;
        withFolder.SelectFolder = [&] {
            ++asked;
            return folder;
        };
        TDiscTest offering(withFolder);
        {
            ScriptedMessages messages({mrNo});
            offering.actTestDiskExecute();
            EXPECT_EQ(messages.Count(QStringLiteral("Do you want to test a slideshow folder")), 1);
        }
        EXPECT_EQ(asked, 0);
        EXPECT_TRUE(played.isEmpty());
        {
            ScriptedMessages messages({mrYes});
            offering.actTestDiskExecute();
            EXPECT_EQ(messages.Texts.size(), 1);
        }
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(played, QStringList{folder + QStringLiteral("/VIDEO_TS/VTS_01_1.VOB")});
        played.clear();
    }
    // An empty drive, then the user inserts a Video CD and searches again.
    drives = {Disc(QStringLiteral("drive1"), {}), Disc(QStringLiteral("drive2"), {})};
    {
        int asked = 0;
        TScopedMessageHandler handler([&](const TMessageRequest &request) {
            if (request.Text.startsWith(QStringLiteral("No VCD or DVD disks")) && ++asked == 1)
                Touch(QStringLiteral("drive2/MPEGAV/AVSEQ01.DAT"));
            if (request.Text.startsWith(QStringLiteral("A valid "))) {
                EXPECT_EQ(request.Text,
                          QStringLiteral("A valid VCD disk was detected in your %1 drive.  Do you "
                                         "want to display it?")
                              .arg(path(QStringLiteral("drive2"))));
            }
            return request.Buttons & mbOK ? mrOk : mrYes;
        });
        test.actTestDiskExecute();
        EXPECT_EQ(asked, 1);
    }
    EXPECT_EQ(played, QStringList{path(QStringLiteral("drive2/MPEGAV/AVSEQ01.DAT"))});
    const QString log = QString::fromUtf8(readAll(GetDiscTestLogFile()));
    EXPECT_TRUE(log.contains(QStringLiteral("Version=")));
    EXPECT_TRUE(log.contains(QStringLiteral(" - Operating System=")));
    EXPECT_FALSE(log.contains(QStringLiteral("Windows")));
    EXPECT_TRUE(log.contains(QStringLiteral(" - CD drives found: 2")));
    EXPECT_TRUE(log.contains(QStringLiteral(" - No VCD or DVD disks detected")));
    EXPECT_TRUE(
        log.contains(QStringLiteral(" - Launch ") + path(QStringLiteral("drive2/MPEGAV/AVSEQ01.DAT"))));
    // The log of the earlier run was started anew.
    EXPECT_EQ(log.count(QStringLiteral("Version=")), 1);
}

} // namespace
} // namespace vtl::test
