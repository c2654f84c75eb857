// The DVD file set of a folder: its subfolder names, the burning order of its files, their size,
// deleting a generated folder again, and the file system of each output action.
#include "BurnDiskTestSupport.h"
#include "output/BurnJobLog.h"
#include "output/BurnRequest.h"
#include "output/BurnWorkFolders.h"
#include "output/DiscFileSystem.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

namespace vtl::test {
namespace {

class DVDFileSetTest : public BurnDiskTest
{
protected:
    // The log is started before the job is handed out, because the tests compare the lines that
    // the file set functions write to it. The caller owns the job.
    std::unique_ptr<TBurnDiskJob> StartedJob()
    {
        auto job = MakeJob();
        job->StartSlideshowLog();
        return job;
    }

    // A DVD folder whose VIDEO_TS holds the named files (10 bytes each) and an empty AUDIO_TS.
    QString DVDFolder(const QString &name, const QStringList &files)
    {
        // The returned folder ends in a slash, so callers append names directly to it.
        const QString folder = path(name) + u'/';
        QDir().mkpath(folder + "VIDEO_TS");
        QDir().mkpath(folder + "AUDIO_TS");
        for (const QString &file : files)
            writeAll(folder + "VIDEO_TS/" + file, QByteArray(10, 'x'));
        return folder;
    }

    // Drops the folders but keeps the order, which is what the burning order test compares.
    static QStringList Names(const QStringList &files)
    {
        QStringList names;
        for (const QString &file : files)
            names << QFileInfo(file).fileName();
        return names;
    }
};

TEST_F(DVDFileSetTest, SubfolderNames)
{
    auto job = StartedJob();
    struct TCase
    {
        QString Folder;
        QString VideoTS;
        QString AudioTS;
    };
    // An empty folder gives an empty result and not "/VIDEO_TS/", which would point at the root of
    // the drive. A closing slash on the input makes no difference to the output.
    const TCase cases[] = {{"", "", ""},
                           {"/discs/trip", "/discs/trip/VIDEO_TS/", "/discs/trip/AUDIO_TS/"},
                           {"/discs/trip/", "/discs/trip/VIDEO_TS/", "/discs/trip/AUDIO_TS/"}};
    for (const TCase &c : cases) {
        // With false as the last argument the path is built without asking whether it exists. With
        // true, as below, a missing folder is logged with its full path and then raised as EError.
        EXPECT_EQ(TemporaryVideoTSFolder(*job, c.Folder, false), c.VideoTS);
        EXPECT_EQ(TemporaryAudioTSFolder(c.Folder), c.AudioTS);
    }
    // Caught by hand because the message is part of the check; the failure after the call covers
    // the case that nothing is thrown.
    try {
        (void)TemporaryVideoTSFolder(*job, path("none"), true);
        ADD_FAILURE() << "no error";
    } catch (const EError &e) {
        EXPECT_EQ(e.Message(), "DVD Video folder not found!");
    }
    EXPECT_TRUE(
        LogLines(*job).contains("[TemporaryVideoTSFolder] Folder not found: " + path("none") + "/VIDEO_TS/"));
}

TEST_F(DVDFileSetTest, FilesInBurningOrder)
{
    struct TCase
    {
        const char *Name;
        QStringList Files;
        QStringList Order;
    };
    // The fixed sequence is the two VIDEO_TS files, then VTS_01_0.IFO, the VOBs of titleset 1 and
    // VTS_01_0.BUP. Other files follow by name, which puts VTS_02_0.BUP before VTS_02_0.IFO. Names
    // are matched in any case but keep their own spelling in the list.
    const TCase cases[] = {
        {"fixed names first",
         {"VTS_01_2.VOB", "VIDEO_TS.BUP", "VIDEO_TS.IFO", "VTS_01_1.VOB", "VTS_01_0.IFO", "VTS_01_0.BUP",
          "extra.txt"},
         {"VIDEO_TS.IFO", "VIDEO_TS.BUP", "VTS_01_0.IFO", "VTS_01_1.VOB", "VTS_01_2.VOB", "VTS_01_0.BUP",
          "extra.txt"}},
        {"a second titleset after them",
         {"VTS_02_1.VOB", "VTS_02_0.IFO", "VTS_01_0.IFO", "VIDEO_TS.IFO", "VTS_01_1.VOB", "VTS_02_0.BUP"},
         {"VIDEO_TS.IFO", "VTS_01_0.IFO", "VTS_01_1.VOB", "VTS_02_0.BUP", "VTS_02_0.IFO", "VTS_02_1.VOB"}},
        {"names in any case", {"vts_01_0.ifo", "video_ts.ifo"}, {"video_ts.ifo", "vts_01_0.ifo"}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        auto job = StartedJob();
        // The case name doubles as the folder name, so the cases do not see each other's files.
        const QString folder = DVDFolder(QString::fromLatin1(c.Name), c.Files);
        QStringList list;
        EXPECT_TRUE(GetDVDFileList(*job, folder, list));
        EXPECT_EQ(Names(list), c.Order);
        // The entries are full paths. Reading with value() gives an empty string for an empty
        // list, so a failure is reported here instead of stopping the program.
        EXPECT_EQ(list.value(0), folder + "VIDEO_TS/" + c.Order.first());
        EXPECT_TRUE(
            LogLines(*job).contains(QStringLiteral("[GetDVDFileList] Count: %1").arg(c.Files.size())));
        // Each file has 10 bytes, so the seven files of the first case must add up to 70;
        // extra.txt counts too.
        EXPECT_EQ(GetSizeOfDVDVideoFiles(*job, folder), 10 * c.Files.size());
    }
}

TEST_F(DVDFileSetTest, TooFewFilesCountAsNoDVD)
{
    auto job = StartedJob();
    QStringList list;
    // One file is no DVD.
    const QString one = DVDFolder("one", {"VIDEO_TS.IFO"});
    // The result is false, but the one file found stays in the list. Callers must go by the return
    // value, not by whether the list is empty.
    EXPECT_FALSE(GetDVDFileList(*job, one, list));
    EXPECT_EQ(list.size(), 1);
    // The 10 bytes of the single file are not reported: a folder that is no DVD has size 0.
    EXPECT_EQ(GetSizeOfDVDVideoFiles(*job, one), 0);
    // No VIDEO_TS folder: logged for the summary, size 0.
    EXPECT_FALSE(GetDVDFileList(*job, path("empty"), list));
    // The list still held a file from the call before, so this shows that it is emptied even when
    // the folder is missing.
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(GetSizeOfDVDVideoFiles(*job, path("empty")), 0);
    EXPECT_TRUE(job->Log().SummaryLines().contains("DVD List Error: DVD Video folder not found!"));
}

TEST_F(DVDFileSetTest, DeletingRemovesTheDVDFilesAndTheFoldersLeftEmpty)
{
    const QStringList dvd{"VIDEO_TS.IFO", "VIDEO_TS.BUP", "VTS_01_0.IFO", "VTS_01_1.VOB", "VTS_01_0.BUP"};
    struct TCase
    {
        const char *Name;
        QStringList VideoTSFiles;
        bool OtherFileBeside; // a file of the user's next to VIDEO_TS
        // Counts deleted files, not folders: the five DVD files give 5 although AUDIO_TS goes as
        // well.
        int Deleted;
        bool VideoTSLeft;
        bool FolderLeft;
    };
    // A folder is removed when nothing is left in it. A file beside VIDEO_TS keeps the outer
    // folder, while notes.txt inside VIDEO_TS keeps both, and in neither case may the foreign file
    // be touched.
    const TCase cases[] = {
        {"only DVD files", dvd, false, 5, false, false},
        {"another file beside", dvd, true, 5, false, true},
        {"a file that is no DVD file", dvd + QStringList{"notes.txt"}, false, 5, true, true},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        auto job = StartedJob();
        const QString folder = DVDFolder(QString::fromLatin1(c.Name), c.VideoTSFiles);
        if (c.OtherFileBeside)
            writeAll(folder + "show.vtl", "mine");
        // The job's own record of the folder tells DeleteDVDVideoFiles what to delete. It is
        // emptied by the call, so a second call has no folder to work on.
        job->Folders().DVDFilesFolder = folder;
        DeleteDVDVideoFiles(*job);
        EXPECT_TRUE(job->Folders().DVDFilesFolder.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(folder + "AUDIO_TS"));
        EXPECT_FALSE(QFileInfo::exists(folder + "VIDEO_TS/VIDEO_TS.IFO"));
        EXPECT_EQ(QFileInfo::exists(folder + "VIDEO_TS"), c.VideoTSLeft);
        EXPECT_EQ(QFileInfo::exists(folder), c.FolderLeft);
        if (c.VideoTSLeft) {
            // The contents are compared too, so a file that was emptied or rewritten would not
            // pass as kept.
            EXPECT_EQ(readAll(folder + "VIDEO_TS/notes.txt"), QByteArray(10, 'x'));
        }
        if (c.OtherFileBeside) {
            EXPECT_EQ(readAll(folder + "show.vtl"), "mine");
        }
        const QStringList log = LogLines(*job);
        EXPECT_TRUE(log.contains(QStringLiteral("[DeleteDVDVideoFiles] Done: %1").arg(c.Deleted)));
        // The clean-up steps run the progress through n + 4 steps.
        EXPECT_EQ(view.Caption, "Cleaning Up...");
    }

    // Without a DVD folder nothing happens; a folder without DVD files is only forgotten.
    auto job = StartedJob();
    // DVDFilesFolder has not been set on this new job, so the call must get by with an empty path.
    DeleteDVDVideoFiles(*job);
    const QString notDVD = path("plain/");
    QDir().mkpath(notDVD);
    job->Folders().DVDFilesFolder = notDVD;
    DeleteDVDVideoFiles(*job);
    // This folder is empty and still stays: without DVD files in it, it is not taken for a
    // generated one.
    EXPECT_TRUE(QFileInfo::exists(notDVD));
    EXPECT_TRUE(job->Folders().DVDFilesFolder.isEmpty());
    EXPECT_TRUE(LogLines(*job).contains("[DeleteDVDVideoFiles] Done: 0"));
}

TEST_F(DVDFileSetTest, FileSystemOfEachOutputAction)
{
    // Format and Save together select the action, and the action selects the file system: 4 gives
    // UDF when burned but ISO9660 with Joliet when saved to a file. The revision is 0 wherever
    // plain UDF or the UDF and ISO mix is not used.
    struct TCase
    {
        int Format;
        bool Save;
        TOutputAction Action;
        std::uint8_t Kind;
        double UDFRevision;
        const char *Name;
    };
    const TCase cases[] = {
        {4, false, TOutputAction::BurnDVD, fsUDF, 1.02, "UDF"},
        {6, false, TOutputAction::BurnDVDPC, fsUDFISO, 1.02, "UDFISO"},
        {6, true, TOutputAction::SaveDVDPC, fsISO9660Joliet, 0, "ISO9660Joilet"},
        {4, true, TOutputAction::SaveDVD, fsISO9660Joliet, 0, "ISO9660Joilet"},
        {0, false, TOutputAction::BurnVCD, fsISO9660Joliet, 0, "ISO9660Joilet"},
        {5, false, TOutputAction::BurnPC, fsISO9660Joliet, 0, "ISO9660Joilet"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.Action));
        auto job = StartedJob();
        ASSERT_TRUE(job->PrepareDialog(JobSetupOf(TBurnJobMode::Project, "Burning project: x", TTVFormat::PAL,
                                                  c.Format, {}, 1, {}, {}, {}, {MakeFile("a.jpg")},
                                                  TVtlProject(), "Trip")));
        job->Request().SetSelectedSlideshowFormat(StoredFormat(c.Format));
        // Saving is enabled in every row, so SaveToFile alone makes the difference between burning
        // and saving.
        job->Request().Pages().SaveToFileEnabled = true;
        job->Request().Pages().SaveToFile = c.Save;
        job->Request().Pages().OutputFile = path("out");
        // Checked first, because a wrong action would make the file system checks below
        // meaningless. A failed ASSERT leaves the whole test, so later rows are then not run.
        ASSERT_EQ(job->Request().GetOutputAction(), c.Action);
        TDiscFileSystem fileSystem;
        // Filled beforehand to show that GetFileSystem clears the text and does not merely leave
        // it as it was.
        fileSystem.Text = "old";
        GetFileSystem(*job, fileSystem);
        EXPECT_EQ(fileSystem.Kind, c.Kind);
        EXPECT_DOUBLE_EQ(fileSystem.UDFRevision, c.UDFRevision);
        EXPECT_EQ(fileSystem.Option, 1);
        EXPECT_EQ(fileSystem.SecondFlag, 0);
        EXPECT_TRUE(fileSystem.Text.isEmpty());
        EXPECT_TRUE(LogLines(*job).contains(QStringLiteral("[GetFileSystem] SystemType: ") + c.Name));
    }
}

} // namespace
} // namespace vtl::test
