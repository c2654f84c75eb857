// Opening and saving projects: the save question, names, relocation of moved files, chapters, the
// creation date, failed saves that leave the old file whole, and files that are no projects.
#include "SessionTestSupport.h"

#include "model/VanteloIO.h"
#include "output/OutputServicesHost.h"
#include "pages/PageFile.h"
#include "pages/PageServices.h"
#include "pages/PageSurface.h"
#include "platform/IniFiles.h"
#include "platform/ProgramProcess.h"
#include "utility/FileRoutine.h"

#include <QDir>

#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>
#include <unistd.h>

namespace vtl::test {
namespace {

class ProjectFilesTest : public SessionTest
{
protected:
    void SetUp() override
    {
        // The session is built after the base fixture is ready, and anew for each test, so no
        // frames, names or changed flag pass from one test to the next.
        SessionTest::SetUp();
        session = MakeSession();
    }
    // A session holding count pictures of the scratch folder, changed and never saved.
    void AddPictures(int count, const QString &folder = QStringLiteral("pics"))
    {
        // Numbering starts at 0: three pictures in "old" are old/pic0.jpg to old/pic2.jpg, names
        // which later expectations spell out.
        for (int i = 0; i < count; ++i)
            session->Files().AppendFrame(Touch(QStringLiteral("%1/pic%2.jpg").arg(folder).arg(i)));
        // The argument is not the new value of the flag. Other tests pass false here and still
        // expect ProjectChanged() to be true.
        session->Files().SetProjectHasChanged(true);
    }
    // A title page (pages/Title.kvg) on photo, with the preview picture "preview picture"; the page.
    QString MakeTitlePage(const QString &photo)
    {
        const QString page = path(QStringLiteral("pages/Title.kvg"));
        QDir().mkpath(path(QStringLiteral("pages")));
        // The order matters: the folder has to exist before the page is written, and the page
        // before a source photo is recorded for it. The preview goes to the name derived from the
        // page's path, and its plain text lets a test recognise it after a copy.
        SavePageFile(TPageSurface(720, 576), page);
        SetPageSourceFile(page, photo);
        writeAll(GetPagePreviewFileName(page), "preview picture");
        return page;
    }
    // Saves the session as name through the save dialog.
    bool SaveAs(const QString &name, int filter = 1)
    {
        // The name is taken relative to the scratch folder. SaveAnswer and SaveFilterIndex stay
        // set after the call, so a later save that brings up the dialog gets the same answer
        // unless a test changes it.
        Dialogs.SaveAnswer = path(name);
        Dialogs.SaveFilterIndex = filter;
        // The first argument demands the dialog even for a project that has a name. With false, a
        // named project is written straight to its file. The result is false both for a cancel and
        // for a failed write.
        return session->Files().SaveProject(true, false);
    }
    // Loads into a session of its own, so that what a test compares has come through the file and
    // not from the memory of the session that saved it. The first false replaces the content; the
    // merging test passes true there to add to it instead.
    std::unique_ptr<TMainSession> Reopen(const QString &file)
    {
        auto other = MakeSession();
        other->Files().LoadProjectFile(file, false, false);
        return other;
    }

    std::unique_ptr<TMainSession> session;
};

TEST_F(ProjectFilesTest, SavedProjectOpensAsItWasSaved)
{
    // No answers are queued because no box is expected. The object covers the save as well as the
    // later load, so the check for empty Texts speaks for both.
    ScriptedMessages messages;
    AddPictures(3);
    TVtlFrameRecords &r = session->FrameRecords();
    r.SetCaption(session->GetFrameFilename(1), QStringLiteral("Beach, evening"));
    r.SetDisplayTime(session->GetFrameFilename(2), 9);
    // A chapter is kept as the file name of its frame, not as an index, which is why the lists of
    // two sessions can be compared directly.
    session->ChapterList() << session->GetFrameFilename(2);
    session->Files().SetSlideshowTitle(QStringLiteral("Summer"));
    ASSERT_TRUE(SaveAs(QStringLiteral("show.vtl")));
    EXPECT_EQ(session->Files().ProjectFileName(), path(QStringLiteral("show.vtl")));
    EXPECT_FALSE(session->Files().ProjectChanged());
    // The caption joins the slideshow title and the bare file name, without the folder.
    EXPECT_EQ(View.Caption, QStringLiteral("DVD Vantelo - Summer (show.vtl)"));
    EXPECT_EQ(session->Files().RecentProjects().value(0), path(QStringLiteral("show.vtl")));

    auto other = Reopen(path(QStringLiteral("show.vtl")));
    EXPECT_TRUE(messages.Texts.isEmpty()) << messages.Texts.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(other->FrameList().Items(), session->FrameList().Items());
    EXPECT_EQ(other->FrameRecords().GetCaption(other->GetFrameFilename(1)), QStringLiteral("Beach, evening"));
    EXPECT_EQ(other->FrameRecords().GetDisplayTime(other->GetFrameFilename(2)), 9);
    EXPECT_EQ(other->ChapterList(), session->ChapterList());
    EXPECT_EQ(other->Project().Title, QStringLiteral("Summer"));
    EXPECT_EQ(other->Files().ProjectFileName(), path(QStringLiteral("show.vtl")));
    EXPECT_FALSE(other->Files().ProjectChanged());
    // With all files found, the load leaves a request to show a frame and none for the missing
    // files dialog. The relocation test has the opposite case.
    EXPECT_FALSE(other->StartUp().IsMissingFilesDialogPending());
    EXPECT_TRUE(other->StartUp().IsShowFramePending());
}

TEST_F(ProjectFilesTest, AProjectOpenedByARelativeNameSavesAbsolutePaths)
{
    AddPictures(2);
    ASSERT_TRUE(SaveAs(QStringLiteral("trip.vtl")));
    const QString previous = QDir::currentPath();
    // The relative name below means the right file only while the scratch folder is the current
    // one.
    ASSERT_TRUE(QDir::setCurrent(tempDir.path()));
    auto other = MakeSession();
    other->Files().LoadProjectFile(QStringLiteral("./trip.vtl"), false, false);
    // The current folder belongs to the whole process, so it is put back before the next ASSERT
    // can leave the test. The save below then also runs from another folder, where a path kept as
    // "./trip.vtl" would no longer lead to the project.
    QDir::setCurrent(previous);
    ASSERT_EQ(other->GetFrameCount(), 2);
    EXPECT_EQ(other->Files().ProjectFileName(), path(QStringLiteral("trip.vtl")));
    const QString work = other->Files().GetWorkFolder(true);
    EXPECT_TRUE(QDir::isAbsolutePath(work)) << work.toStdString();
    other->Files().SetProjectHasChanged(true);
    ASSERT_TRUE(other->Files().SaveProject(false, false));
    TMemIniFile ini(path(QStringLiteral("trip.vtl")));
    const QString stored = ini.ReadString(SectionSettings, QStringLiteral("WorkFolder"), {});
    // Three forms are accepted: no entry, one built on %BASE%, or an absolute path. A bare
    // relative one such as "./trip" would change its meaning with the current folder and fails
    // here.
    EXPECT_TRUE(stored.isEmpty() || stored.contains(QStringLiteral("%BASE%")) || QDir::isAbsolutePath(stored))
        << stored.toStdString();
}

TEST_F(ProjectFilesTest, MediaLengthsTravelWithTheProject)
{
    ScriptedMessages messages;
    // Neither file holds real media, so no length can be measured from its contents. The values
    // put into the cache below are the only source.
    const QString video = Touch(QStringLiteral("clips/clip.mp4"), "not really a video");
    const QString song = Touch(QStringLiteral("music/song.mp3"), "not really music");
    MultimediaLengthCache().SetLengths(video, 250, 10.0f, 10.0f);
    MultimediaLengthCache().SetLengths(song, -1, -1.0f, 42.0f);
    session->Files().AppendFrame(video);
    session->MusicList() = {song};
    ASSERT_TRUE(SaveAs(QStringLiteral("clips.vtl")));
    EXPECT_DOUBLE_EQ(session->StartTimes().GetFrameDisplayTimeAt(0, false, true), 10);

    // The cache is shared by both sessions. Without this the reopened project would find the
    // lengths still in memory, and the test would prove nothing about the file.
    MultimediaLengthCache().Clear();
    auto other = Reopen(path(QStringLiteral("clips.vtl")));
    EXPECT_DOUBLE_EQ(other->StartTimes().GetFrameDisplayTimeAt(0, false, true), 10)
        << "the length came from the project file";
    // The song is no frame, so its length is asked from the output services instead of the start
    // times. It too has to come back into the emptied cache through the load.
    EXPECT_FLOAT_EQ(OutputServices().GetAudioLength(song), 42.0f);
}

TEST_F(ProjectFilesTest, SaveDialogNamesGetTheProjectExtension)
{
    struct Case
    {
        const char *Chosen;
        int Filter;
        const char *Written;
    };
    // With filter 1 the result is a project file: trailing dots are dropped ("a..." gives a.vtl)
    // and another extension is replaced (odd.txt gives odd.vtl). Filters 2 and 4 write lists and
    // keep .csv or add .txt. The check after the loop expects the table's last project name, so a
    // project row added at the end changes it.
    const Case cases[] = {
        {"a...", 1, "a.vtl"},      {"plain", 1, "plain.vtl"},   {"dot.", 1, "dot.vtl"},
        {"b.vtl", 1, "b.vtl"},     {"list.csv", 2, "list.csv"}, {"files", 4, "files.txt"},
        {"odd.txt", 1, "odd.vtl"},
    };
    ScriptedMessages messages;
    AddPictures(1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Chosen);
        // All rows are saved from one session, and each must write a name of its own: a repeated
        // one would bring the overwrite question, for which no answer is queued.
        ASSERT_TRUE(SaveAs(QString::fromUtf8(c.Chosen), c.Filter));
        EXPECT_TRUE(QFileInfo::exists(path(QString::fromUtf8(c.Written))));
    }
    // Only project targets become the project's file.
    EXPECT_EQ(session->Files().ProjectFileName(), path(QStringLiteral("odd.vtl")));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("a..."))));
}

TEST_F(ProjectFilesTest, CancelledDialogKeepsAProjectWithoutName)
{
    AddPictures(1);
    // An empty answer stands for a cancelled dialog.
    Dialogs.SaveAnswer.clear();
    // The dialog appears although the first argument is false, because the project has no name to
    // be saved under. It must be shown once and not be repeated after the cancel.
    EXPECT_FALSE(session->Files().SaveProject(false, false));
    EXPECT_EQ(Dialogs.SaveDialogs, 1);
    EXPECT_TRUE(session->Files().ProjectFileName().isEmpty());
    EXPECT_TRUE(session->Files().ProjectChanged());
    // The proposal is the projects folder and "Vantelo Project.vtl".
    EXPECT_TRUE(Dialogs.LastSaveRequest.FileName.endsWith(QStringLiteral("/Vantelo Project.vtl")));
}

TEST_F(ProjectFilesTest, CreationDateIsKeptAcrossSaves)
{
    ScriptedMessages messages;
    // SetProjectClock hands back the clock it replaces, which is kept here to be restored once
    // both saves are done.
    const TProjectClock previous = SetProjectClock([] { return EncodeDateTime(2024, 3, 4, 10, 0, 0, 0); });
    AddPictures(1);
    ASSERT_TRUE(SaveAs(QStringLiteral("dated.vtl")));
    // The second save happens on a later day, so the two dates in the file can be told apart:
    // CreateDate has to keep 2024-03-04 while EditDate moves to 2025-06-07.
    SetProjectClock([] { return EncodeDateTime(2025, 6, 7, 11, 0, 0, 0); });
    session->Files().SetProjectHasChanged(false);
    ASSERT_TRUE(session->Files().SaveProject(false, false));
    SetProjectClock(previous);
    TMemIniFile ini(path(QStringLiteral("dated.vtl")));
    // Only the day is compared, as the start of the stored text; the time after it is left open.
    EXPECT_TRUE(ini.ReadString(SectionMeta, QStringLiteral("CreateDate"), {})
                    .startsWith(QStringLiteral("2024-03-04")));
    EXPECT_TRUE(
        ini.ReadString(SectionMeta, QStringLiteral("EditDate"), {}).startsWith(QStringLiteral("2025-06-07")));
}

TEST_F(ProjectFilesTest, OverwritingAsksAndCancelLeavesTheFile)
{
    const QString target = Touch(QStringLiteral("taken.vtl"), "old contents");
    AddPictures(1);
    {
        // The inner block ends this object before the next one is made, so each attempt has its
        // own answer and its own count of questions.
        ScriptedMessages messages({mrCancel});
        EXPECT_FALSE(SaveAs(QStringLiteral("taken.vtl")));
        EXPECT_EQ(messages.Count(QStringLiteral("already exists.  Are you sure you want to overwrite it?")),
                  1);
        EXPECT_EQ(readAll(target), QByteArray("old contents"));
    }
    ScriptedMessages messages({mrOk});
    EXPECT_TRUE(SaveAs(QStringLiteral("taken.vtl")));
    // The images section shows that a project has taken the place of the old contents, which a
    // true result alone would not show.
    EXPECT_TRUE(readAll(target).contains("[Images]"));
}

TEST_F(ProjectFilesTest, ReadOnlyTargetFolderNamesTheCauseNotDiskSpace)
{
    AddPictures(1);
    QString target;
    if (geteuid() != 0) {
        QDir().mkpath(path(QStringLiteral("ro")));
        // Read and execute without write lets the folder be entered but no file be created in it.
        QFile::setPermissions(path(QStringLiteral("ro")), QFile::ReadOwner | QFile::ExeOwner);
        target = QStringLiteral("ro/show.vtl");
    } else {
        // Permissions do not bind root; a file standing where the folder should be refuses as well.
        Touch(QStringLiteral("ro"));
        target = QStringLiteral("ro/show.vtl");
    }
    ScriptedMessages messages;
    EXPECT_FALSE(SaveAs(target));
    // The write permission returns before the ASSERT below can leave the test, so that the scratch
    // folder can be emptied whatever the outcome.
    QFile::setPermissions(path(QStringLiteral("ro")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // One failure gives one box. Its text starts with the full target path and ends with the
    // advice for the cause.
    ASSERT_EQ(messages.Texts.size(), 1);
    EXPECT_TRUE(messages.Texts.at(0).startsWith(
        QStringLiteral("Error encountered saving the project file, ") + path(target)));
    EXPECT_FALSE(messages.Texts.at(0).contains(QStringLiteral("disk space")))
        << messages.Texts.at(0).toStdString();
    // The two set-ups fail for different reasons, a refused permission and a parent that is no
    // folder, so the advice differs too. The table test below pairs such causes with their texts.
    EXPECT_TRUE(messages.Texts.at(0).endsWith(
        geteuid() != 0 ? QStringLiteral("or save the project under another name.")
                       : QStringLiteral("Please ensure that the folder exists and can be written to.")))
        << messages.Texts.at(0).toStdString();
    EXPECT_TRUE(session->Files().ProjectChanged());
    EXPECT_TRUE(session->Files().ProjectFileName().isEmpty());
}

// The advice of a failed save follows its cause; a cause of no other kind gets the disk-space advice.
TEST(SaveErrorAdviceTable, EachCauseHasItsAdvice)
{
    const QString readOnly = QStringLiteral(
        "Please ensure that the file is not read-only and that you may write to its folder, or save the "
        "project under another name.");
    const QString folder = QStringLiteral("Please ensure that the folder exists and can be written to.");
    const QString space =
        QStringLiteral("Please ensure that there is sufficient disk space on the selected drive.");
    // The second and third rows begin alike and differ only in the system's reason after the
    // quoted name: "Permission denied" leads to the read-only advice, "Not a directory" to the
    // folder advice. The deciding part is thus the reason, not the opening words.
    const struct
    {
        const char *Error;
        // A reference to one of the three strings above, which therefore have to be declared
        // before the table and outlive it.
        const QString &Advice;
    } cases[] = {
        {"The file is read-only", readOnly},
        {"Cannot create file \"/a/show.vtl\". Permission denied", readOnly},
        {"Cannot create file \"/a/show.vtl\". Not a directory", folder},
        {"Cannot create folder /a/show/", folder},
        {"/p/pic.jpg: No space left on device", space},
        {"/p/pic.jpg: File too large", space},
        {"/p/pic.jpg: Input/output error", space},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SaveErrorAdvice(QString::fromUtf8(c.Error)), c.Advice) << c.Error;
}

TEST_F(ProjectFilesTest, FullDiskLeavesTheOldProjectWhole)
{
    ScriptedMessages messages;
    AddPictures(1);
    ASSERT_TRUE(SaveAs(QStringLiteral("big.vtl")));
    // The exact bytes of the good save are kept, for comparison after the failed one.
    const QByteArray before = readAll(path(QStringLiteral("big.vtl")));
    // The frames only have to make the project text long, so no files are created for them. Even a
    // name as short as "more0.jpg" has nine characters, and 300 times 9 is 2700, more than the
    // 2048 bytes of room granted below.
    for (int i = 0; i < 300; ++i)
        session->Files().AppendFrame(path(QStringLiteral("pics/more%1.jpg").arg(i)));
    session->Files().SetProjectHasChanged(true);

    // Writes beyond a few kilobytes fail as on a full disk.
    bool saved = true;
    // The limit covers the save alone, so the test's own reading and reporting are not held to it.
    // It lies above the old file's size: a save of the old content would pass, and only the added
    // frames make it fail.
    WithFileSizeLimit(static_cast<rlim_t>(before.size() + 2048),
                      [&] { saved = session->Files().SaveProject(false, false); });
    EXPECT_FALSE(saved);
    // The size is compared before the bytes, so a cut-off file shows up as two plain numbers
    // first.
    EXPECT_EQ(readAll(path(QStringLiteral("big.vtl"))).size(), before.size());
    EXPECT_EQ(readAll(path(QStringLiteral("big.vtl"))), before);
    EXPECT_TRUE(session->Files().ProjectChanged());
    EXPECT_EQ(messages.Count(QStringLiteral("Error encountered saving the project file")), 1);
}

// A program set up as the programs are, under a file size limit it did not set itself (prlimit
// --fsize): the save fails with the system's reason in its message and the process lives on with the
// project unsaved. Run in a child process, since a process that is not set up would end there.
TEST_F(ProjectFilesTest, AProgramUnderAFileSizeLimitReportsTheFailedSaveAndLivesOn)
{
    // In this style the child runs the test program again from the start up to the EXPECT_EXIT, so
    // the lines before it are executed in the child as well and have to work a second time.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    AddPictures(20);
    Dialogs.SaveAnswer = path(QStringLiteral("limited.vtl"));
    const auto saveUnderLimit = [this] {
        // This has to come before the limit is met. Writing past RLIMIT_FSIZE raises SIGXFSZ,
        // whose default action ends the process; only a process that survives the signal sees the
        // write fail with "File too large".
        SetUpProgramProcess();
        rlimit limit{};
        (void)getrlimit(RLIMIT_FSIZE, &limit);
        // Only the soft limit is lowered and the hard one stays as it was. As this happens in the
        // child, the other tests keep their limits.
        limit.rlim_cur = 512;
        (void)setrlimit(RLIMIT_FSIZE, &limit);
        ScriptedMessages messages;
        const bool saved = session->Files().SaveProject(true, false);
        // EXPECT_EXIT matches what the child writes to stderr, so the box texts are printed there,
        // followed by the verdict.
        for (const QString &text : messages.Texts)
            std::fprintf(stderr, "%s\n", qPrintable(text));
        // All three must hold: the save returned false, the project still counts as changed, and
        // the error was told exactly once.
        const bool whole = !saved && session->Files().ProjectChanged() &&
                           messages.Count(QStringLiteral("Error encountered saving the project file")) == 1;
        std::fprintf(stderr, "%s\n", whole ? "unsaved and alive" : "saved or not told");
        std::fflush(stderr);
        // Ends the child without running destructors or exit handlers, so the fixture is not torn
        // down there. Such an exit need not flush streams, hence the flush before it.
        std::_Exit(whole ? 0 : 1);
    };
    // The system's reason has to come before the verdict, which is the order of the prints above.
    EXPECT_EXIT(saveUnderLimit(), ::testing::ExitedWithCode(0), "File too large.*unsaved and alive");
}

TEST_F(ProjectFilesTest, FilesMovedBesideTheProjectAreRelocatedWhenTheUserAgrees)
{
    ScriptedMessages none;
    AddPictures(3, QStringLiteral("old"));
    session->ChapterList() << session->GetFrameFilename(1);
    QDir().mkpath(path(QStringLiteral("p")));
    ASSERT_TRUE(SaveAs(QStringLiteral("p/show.vtl")));
    // The pictures move to p/show/, the project's path without its extension, which is where the
    // load looks for lost files: old/pic0.jpg is now p/show/pic0.jpg.
    ASSERT_TRUE(QDir().rename(path(QStringLiteral("old")), path(QStringLiteral("p/show"))));

    // Both answers are tried on the same project file. The first round changes its session only in
    // memory and never saves, so the second round finds the old paths again.
    for (const int answer : {mrYes, mrNo}) {
        SCOPED_TRACE(answer);
        ScriptedMessages messages({answer});
        auto other = Reopen(path(QStringLiteral("p/show.vtl")));
        // All three pictures are missing, yet one question naming the first of them settles the
        // others too.
        ASSERT_EQ(messages.Texts.size(), 1) << "asked once for the whole load";
        EXPECT_TRUE(messages.Texts.at(0).startsWith(QStringLiteral("A file was not found: \r\n\r\n") +
                                                    path(QStringLiteral("old/pic0.jpg"))));
        EXPECT_TRUE(messages.Texts.at(0).endsWith(QStringLiteral("Have you moved it to:\r\n\r\n") +
                                                  path(QStringLiteral("p/show/"))));
        ASSERT_EQ(other->GetFrameCount(), 3);
        if (answer == mrYes) {
            // Yes re-points frames and chapters alike. The project then differs from its file and
            // counts as changed, and nothing is left for the missing files dialog.
            EXPECT_EQ(other->GetFrameFilename(2), path(QStringLiteral("p/show/pic2.jpg")));
            EXPECT_EQ(other->ChapterList(), QStringList{path(QStringLiteral("p/show/pic1.jpg"))});
            EXPECT_TRUE(other->Files().ProjectChanged());
            EXPECT_FALSE(other->StartUp().IsMissingFilesDialogPending());
        } else {
            // No keeps the stored paths, so the project is unchanged and the missing files are
            // left to the dialog.
            EXPECT_EQ(other->GetFrameFilename(2), path(QStringLiteral("old/pic2.jpg")));
            EXPECT_FALSE(other->Files().ProjectChanged());
            EXPECT_TRUE(other->StartUp().IsMissingFilesDialogPending());
        }
    }
}

TEST_F(ProjectFilesTest, OnlyTheFirst10000ChaptersAreRead)
{
    ScriptedMessages messages;
    AddPictures(1);
    // Chapter names need not belong to a frame or to an existing file to be saved and read back.
    for (int i = 0; i < 20000; ++i)
        session->ChapterList() << QStringLiteral("/chapters/c%1.jpg").arg(i);
    ASSERT_TRUE(SaveAs(QStringLiteral("chapters.vtl")));
    auto other = Reopen(path(QStringLiteral("chapters.vtl")));
    ASSERT_EQ(other->ChapterList().size(), 10000);
    // The names count from 0, so the 10000th and last one read is c9999.
    EXPECT_EQ(other->ChapterList().last(), QStringLiteral("/chapters/c9999.jpg"));

    // An empty chapter list writes no chapter section.
    session->ChapterList().clear();
    // This writes over the file that already has a chapter section, so the old section has to
    // disappear and not merely stay unwritten.
    ASSERT_TRUE(session->Files().SaveProject(false, false));
    EXPECT_FALSE(TMemIniFile(path(QStringLiteral("chapters.vtl"))).SectionExists(SectionChapters));
}

TEST_F(ProjectFilesTest, DamagedFilesAreReportedAfterTheSaveQuestion)
{
    AddPictures(2);
    const QStringList frames = session->FrameList().Items();
    // The length is passed because the data holds zero bytes: a plain C string would end at the
    // first of them and leave the file empty. Here 3 bytes and the 7 letters of "garbage" make 10;
    // in the list below 6 characters and 3 zeros make 9.
    const QString damagedProject =
        Touch(QStringLiteral("damaged.vtl"), QByteArray("\x00\x01\x02garbage", 10));
    const QString damagedList = Touch(QStringLiteral("damaged.txt"), QByteArray("a.jpg\n\x00\x00\x00", 9));
    const QString notAProject = Touch(QStringLiteral("words.vtl"), "just some words\nnothing more\n");
    for (const QString &file : {damagedProject, damagedList, notAProject}) {
        SCOPED_TRACE(file.toStdString());
        // The single answer is for the save question. The error box comes second and is only
        // recorded.
        ScriptedMessages messages({mrNo});
        session->Files().LoadProjectFile(file, false, false);
        ASSERT_EQ(messages.Texts.size(), 2);
        EXPECT_EQ(messages.Texts.at(0),
                  QStringLiteral("Your Slideshow project has changed.  Do you want to save it?"));
        EXPECT_TRUE(
            messages.Texts.at(1).startsWith(QStringLiteral("An error was encountered loading the file, ") +
                                            file + QStringLiteral(":\r\n\r\n")));
        // A failed load leaves the open frames and the changed flag alone. The next file in the
        // loop depends on that, as it expects the save question again.
        EXPECT_EQ(session->FrameList().Items(), frames) << "the open project is kept";
        EXPECT_TRUE(session->Files().ProjectChanged());
    }
}

TEST_F(ProjectFilesTest, MissingAndUnknownFilesHaveTheirMessages)
{
    ScriptedMessages messages;
    session->Files().LoadProjectFile(path(QStringLiteral("nowhere.vtl")), false, false);
    // This file exists, so the load gets past the check for a missing file and fails on the
    // extension.
    const QString unknown = Touch(QStringLiteral("picture.xyz"));
    session->Files().LoadProjectFile(unknown, false, false);
    // The session is empty and unchanged, so no save question is mixed in with these two boxes.
    ASSERT_EQ(messages.Texts.size(), 2);
    EXPECT_EQ(messages.Texts.at(0), QStringLiteral("The file, ") + path(QStringLiteral("nowhere.vtl")) +
                                        QStringLiteral(", could not be found."));
    EXPECT_EQ(messages.Texts.at(1),
              QStringLiteral("The file, ") + unknown +
                  QStringLiteral(", could not be opened because it is an unknown file type."));
}

TEST_F(ProjectFilesTest, SaveQuestionAnswers)
{
    struct Case
    {
        const char *Name;
        bool Changed;
        bool Named;
        bool AutoSave;
        // Passed to PromptToSaveProject. It outweighs AutoSave: in the last row the question comes
        // although automatic saving is on, and No leaves the file unwritten.
        bool AlwaysAsk;
        int Answer;
        // True means that the caller may go on, not that anything was saved. "No" gives true with
        // no file written, while a cancel or an unanswered box gives false.
        bool Result;
        int Questions;
        bool Saved;
    };
    const Case cases[] = {
        {"unchanged", false, true, false, false, mrNone, true, 0, false},
        {"yes saves", true, true, false, false, mrYes, true, 1, true},
        {"no goes on", true, true, false, false, mrNo, true, 1, false},
        {"cancel stops", true, true, false, false, mrCancel, false, 1, false},
        {"unanswered stops", true, true, false, false, mrNone, false, 1, false},
        {"auto save", true, true, true, false, mrNone, true, 0, true},
        {"auto save but always ask", true, true, true, true, mrNo, true, 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        // Each row has its own session, so neither the name nor the changed flag of an earlier row
        // can affect it.
        auto s = MakeSession();
        s->Files().AppendFrame(Touch(QStringLiteral("q/a.jpg")));
        // The file is named after the row, so the check for its existence cannot be met by another
        // row's save.
        const QString file = path(QStringLiteral("q/%1.vtl").arg(QString::fromUtf8(c.Name)));
        if (c.Named)
            s->Files().SetProjectFileName(file);
        // Passing false still marks the project as changed; the rows that expect a question rely
        // on it.
        if (c.Changed)
            s->Files().SetProjectHasChanged(false);
        // This setting is shared by all sessions, so every row sets it, also when it is to be off.
        AppSettings().AutoSaveProjects = c.AutoSave;
        ScriptedMessages messages({c.Answer});
        EXPECT_EQ(s->Files().PromptToSaveProject(c.AlwaysAsk), c.Result);
        EXPECT_EQ(messages.Texts.size(), c.Questions);
        if (c.Questions > 0) {
            EXPECT_EQ(messages.Texts.at(0), QStringLiteral("Your Slideshow project, ") +
                                                QFileInfo(file).fileName() +
                                                QStringLiteral(", has changed.  Do you want to save it?"));
        }
        EXPECT_EQ(QFileInfo::exists(file), c.Saved);
    }
    // An empty unnamed project and the automatic mode never ask.
    auto empty = MakeSession();
    // The empty session is marked as changed and asked with the always-ask argument, so its
    // silence can come neither from an unchanged project nor from the automatic saving that the
    // last row left switched on.
    empty->Files().SetProjectHasChanged(false);
    ScriptedMessages messages;
    EXPECT_TRUE(empty->Files().PromptToSaveProject(true));
    // The arguments stand for a command line. This session has a frame and is changed, so without
    // /AUTO it would be expected to ask.
    auto automatic = MakeSession({QStringLiteral("x.vtl"), QStringLiteral("/AUTO")});
    automatic->Files().AppendFrame(QStringLiteral("/x/a.jpg"));
    automatic->Files().SetProjectHasChanged(false);
    EXPECT_TRUE(automatic->Files().PromptToSaveProject(true));
    EXPECT_TRUE(messages.Texts.isEmpty());
}

TEST_F(ProjectFilesTest, UndoSnapshotLeavesTheChangedFlag)
{
    ScriptedMessages messages;
    AddPictures(2);
    ASSERT_TRUE(SaveAs(QStringLiteral("undo.vtl")));
    // Marks an edit after the save, which had cleared the flag. This is the unsaved edit that must
    // outlast the snapshot.
    session->Files().SetProjectHasChanged(false);
    session->Files().SaveUndo(QStringLiteral("Remove Frames"));
    EXPECT_TRUE(session->Undo().CanUndo());
    EXPECT_TRUE(session->Files().ProjectChanged()) << "the edit before the snapshot is still unsaved";

    // Undo brings the frames back and keeps the name.
    session->FrameList().Delete(0);
    // The deletion left one frame and the snapshot holds two. Undo must restore the content only:
    // the project keeps its own file name and is still unsaved.
    session->Undo().Undo();
    EXPECT_EQ(session->GetFrameCount(), 2);
    EXPECT_EQ(session->Files().ProjectFileName(), path(QStringLiteral("undo.vtl")));
    EXPECT_TRUE(session->Files().ProjectChanged());
}

TEST_F(ProjectFilesTest, FrameLookUpComparesPathsExactly)
{
    // The two names differ only in the case of one letter and must count as two frames, at index 0
    // and 1. A look-up that ignored case would return 0 for both.
    session->Files().AppendFrame(QStringLiteral("/shows/Beach.jpg"));
    session->Files().AppendFrame(QStringLiteral("/shows/beach.jpg"));
    EXPECT_EQ(session->IndexOfFrame(QStringLiteral("/shows/Beach.jpg")), 0);
    EXPECT_EQ(session->IndexOfFrame(QStringLiteral("/shows/beach.jpg")), 1);
    EXPECT_EQ(session->IndexOfFrame(QStringLiteral("/shows/BEACH.JPG")), -1);
    // The path is tidied before it is compared: "." goes, "other/.." cancels out, and
    // /shows/beach.jpg is left, the second frame. An empty name matches no frame and gives -1.
    EXPECT_EQ(session->IndexOfFrame(QStringLiteral("/shows/./other/../beach.jpg")), 1);
    EXPECT_EQ(session->IndexOfFrame(QString()), -1);
}

TEST_F(ProjectFilesTest, ProjectsInTheExportFolderAskForANewName)
{
    ScriptedMessages messages;
    AddPictures(1);
    // The project has a name, so a save without a demanded dialog would normally write straight to
    // it. A name in this folder is treated as if there were none, and the dialog's answer becomes
    // the project's file.
    session->Files().SetProjectFileName(GetTempFolder() + QStringLiteral("EXPORT/show.vtl"));
    Dialogs.SaveAnswer = path(QStringLiteral("kept.vtl"));
    ASSERT_TRUE(session->Files().SaveProject(false, false));
    EXPECT_EQ(Dialogs.SaveDialogs, 1);
    EXPECT_EQ(session->Files().ProjectFileName(), path(QStringLiteral("kept.vtl")));
}

TEST_F(ProjectFilesTest, SaveAsWithCopyPutsTheFilesBesideTheNewProject)
{
    AppSettings().SourceFileCopying.Images = true;
    AddPictures(2);
    {
        ScriptedMessages messages;
        ASSERT_TRUE(SaveAs(QStringLiteral("first.vtl")));
    }
    // Yes is the answer to the question whether the content is to be copied along.
    ScriptedMessages messages({mrYes});
    ASSERT_TRUE(SaveAs(QStringLiteral("copy/second.vtl")));
    EXPECT_EQ(messages.Count(QStringLiteral("Do you want to copy all of its content?")), 1);
    // The copies go into a folder named after the new project without its extension:
    // copy/second.vtl gets copy/second/, and the session's frames point there afterwards.
    EXPECT_EQ(session->GetFrameFilename(0), path(QStringLiteral("copy/second/pic0.jpg")));
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("copy/second/pic1.jpg"))));
    // The files are copied and not moved, so the first project still finds its own.
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("pics/pic1.jpg"))));
    EXPECT_EQ(session->Files().ProjectFileName(), path(QStringLiteral("copy/second.vtl")));
}

// A copying Save As that meets a full disk half way re-points nothing: the project keeps its own files
// (the first copy was made, the second failed), stays unsaved under its old name, and the box names the
// system's reason and asks for disk space.
TEST_F(ProjectFilesTest, ACopyingSaveAsThatFailsHalfWayRepointsNothing)
{
    AppSettings().SourceFileCopying = {.Images = true, .Music = true};
    // The sizes are chosen around the limit of 100000 bytes set below: the first picture with 1000
    // fits, the second with 300000 does not. The failure thus comes when one copy has already been
    // made.
    session->Files().AppendFrame(Touch(QStringLiteral("pics/photo01.jpg"), QByteArray(1000, 'a')));
    session->Files().AppendFrame(Touch(QStringLiteral("pics/Photo 8.jpeg"), QByteArray(300000, 'b')));
    session->MusicList() = {Touch(QStringLiteral("music/song.mp3"), QByteArray(2000, 'c'))};
    session->Files().SetProjectHasChanged(true);
    {
        ScriptedMessages messages;
        ASSERT_TRUE(SaveAs(QStringLiteral("first.vtl")));
    }
    session->Files().SetProjectHasChanged(true);
    // Taken after the first save and before the failing one, as the state to which the session has
    // to hold.
    const QStringList frames = session->FrameList().Items();
    const QStringList music = session->MusicList();

    ScriptedMessages messages({mrYes});
    // Starts as true, so the check after the call holds only if the save really ran and returned
    // false.
    bool saved = true;
    WithFileSizeLimit(100000, [&] { saved = SaveAs(QStringLiteral("elsewhere/second.vtl")); });
    EXPECT_FALSE(saved);
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("elsewhere/second/photo01.jpg"))))
        << "the copy made before the failure is taken back";
    // The folder made for the copies has to go too, not just the files in it.
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("elsewhere/second"))));
    EXPECT_EQ(session->FrameList().Items(), frames);
    EXPECT_EQ(session->MusicList(), music);
    EXPECT_EQ(session->Files().ProjectFileName(), path(QStringLiteral("first.vtl")));
    EXPECT_TRUE(session->Files().ProjectChanged());
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("elsewhere/second.vtl"))));
    // The first box is the question about copying, the second the error.
    ASSERT_EQ(messages.Texts.size(), 2) << messages.Texts.join(QLatin1Char('|')).toStdString();
    const QString box = messages.Texts.at(1);
    EXPECT_TRUE(box.startsWith(QStringLiteral("Error encountered saving the project file, ") +
                               path(QStringLiteral("elsewhere/second.vtl"))))
        << box.toStdString();
    // The reason carries the name of the file that could not be copied, while the start of the box
    // names the project.
    EXPECT_TRUE(box.contains(QStringLiteral("Photo 8.jpeg: File too large"))) << box.toStdString();
    EXPECT_TRUE(box.endsWith(
        QStringLiteral("Please ensure that there is sufficient disk space on the selected drive.")))
        << box.toStdString();
}

// Cancel in the progress of a copying Save As is the user's choice, no error: no box, nothing saved, the
// project on its own files, and every copy made so far (a page's photo and preview too) taken back out of
// the new folder, which goes as well; a file the folder held before stays.
TEST_F(ProjectFilesTest, ACancelledCopyingSaveAsLeavesNoCopiesAndNoError)
{
    AppSettings().SourceFileCopying.Images = true;
    session->Settings().FShowDlgProgress = true;
    const QString photo = Touch(QStringLiteral("pics/beach.jpg"));
    const QString page = MakeTitlePage(photo);
    session->Files().AppendFrame(Touch(QStringLiteral("pics/pic0.jpg")));
    // The page stands between the two photos, so that it, its photo and its preview have been
    // copied by the time the cancel comes, and all of them have to be taken back.
    session->Files().AppendFrame(page);
    session->Files().AppendFrame(Touch(QStringLiteral("pics/pic2.jpg")));
    session->Files().SetProjectHasChanged(true);
    {
        ScriptedMessages messages;
        ASSERT_TRUE(SaveAs(QStringLiteral("first.vtl")));
    }
    session->Files().SetProjectHasChanged(true);
    const QStringList frames = session->FrameList().Items();
    struct Case
    {
        const char *Target;
        const char *Present; // a file the new folder held before; none when empty
    };
    // Both targets run in the same session, so the second round also shows that the first cancel
    // left it fit for another attempt.
    for (const Case c : {Case{"copy/second.vtl", ""}, Case{"copy/third.vtl", "copy/third/notes.txt"}}) {
        SCOPED_TRACE(c.Target);
        const QString present = *c.Present ? Touch(QString::fromUtf8(c.Present), "mine") : QString();
        // Cancel comes while the last photo is about to be copied.
        View.OnProgressDialog = [this](const TProgressRequest &request) {
            if (request.Position == 2)
                session->Progress().CancelProgress();
        };
        ScriptedMessages messages({mrYes});
        EXPECT_FALSE(SaveAs(QString::fromUtf8(c.Target)));
        // The handler is removed after each round, so that no later progress in this session is
        // cancelled by it.
        View.OnProgressDialog = nullptr;
        // The one box is the question about copying, answered with Yes; the cancel adds none.
        EXPECT_EQ(messages.Texts.size(), 1) << messages.Texts.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(messages.Count(QStringLiteral("Error encountered saving")), 0);
        EXPECT_EQ(session->FrameList().Items(), frames);
        EXPECT_EQ(session->Files().ProjectFileName(), path(QStringLiteral("first.vtl")));
        EXPECT_TRUE(session->Files().ProjectChanged());
        const QString target = path(QString::fromUtf8(c.Target));
        EXPECT_FALSE(QFileInfo::exists(target));
        // Cutting the four characters of ".vtl" gives the folder of the copies: copy/third.vtl
        // becomes copy/third/.
        const QString folder = target.chopped(4) + u'/';
        if (present.isEmpty()) {
            EXPECT_FALSE(QFileInfo::exists(folder));
        } else {
            // Hidden files are listed as well, so that a leftover with a hidden name would also be
            // noticed.
            EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden),
                      QStringList{QStringLiteral("notes.txt")});
            EXPECT_EQ(readAll(present), QByteArray("mine"));
        }
        EXPECT_TRUE(QFileInfo::exists(photo));
        // The original page must still name its own photo: changing the source of a copied page
        // may not reach back to the page it was copied from.
        EXPECT_EQ(GetPageSourceFile(page, false), photo);
    }
}

// A cancel answered in an earlier progress window leaves the next copying Save As whole: its one file
// is copied (a progress of one step never reaches the dialog that would forget the cancel).
TEST_F(ProjectFilesTest, ACancelFromEarlierWorkStopsNoCopyingSaveAs)
{
    AppSettings().SourceFileCopying.Images = true;
    AddPictures(1);
    {
        ScriptedMessages messages;
        ASSERT_TRUE(SaveAs(QStringLiteral("first.vtl")));
    }
    session->Progress().CancelProgress(); // Yes to "Are you sure you want to cancel processing?"
    // Closes the earlier window while its cancel has been given, which is the state the next save
    // starts from.
    session->Progress().HideProgress();
    ScriptedMessages messages({mrYes});
    ASSERT_TRUE(SaveAs(QStringLiteral("copy/second.vtl")))
        << messages.Texts.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(session->GetFrameFilename(0), path(QStringLiteral("copy/second/pic0.jpg")));
}

// A copied title page takes its photo and its preview picture along: the copy's frame shows at once.
TEST_F(ProjectFilesTest, SaveAsWithCopyTakesAPagesPhotoAndPreviewAlong)
{
    const QString photo = Touch(QStringLiteral("pics/beach.jpg"));
    const QString page = MakeTitlePage(photo);
    session->Files().AppendFrame(page);
    session->Files().SetProjectHasChanged(true);
    {
        ScriptedMessages messages;
        ASSERT_TRUE(SaveAs(QStringLiteral("first.vtl")));
    }
    ScriptedMessages messages({mrYes});
    ASSERT_TRUE(SaveAs(QStringLiteral("copy/second.vtl")));
    const QString copy = session->GetFrameFilename(0);
    // The frame itself is re-pointed to the copied page, so the preview name below is derived from
    // the new place.
    EXPECT_EQ(copy, path(QStringLiteral("copy/second/Title.kvg")));
    EXPECT_EQ(readAll(GetPagePreviewFileName(copy)), QByteArray("preview picture"));
    // The copied page names the copied photo, not the one in pics. The new project therefore does
    // not depend on the old folder.
    EXPECT_EQ(GetPageSourceFile(copy, false), path(QStringLiteral("copy/second/beach.jpg")));
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("copy/second/beach.jpg"))));
    EXPECT_EQ(GetPageSourceFile(page, false), photo) << "the original page is left as it was";
}

TEST_F(ProjectFilesTest, MergingKeepsTheOpenProjectsSettings)
{
    ScriptedMessages messages;
    AddPictures(1, QStringLiteral("other"));
    session->Files().SetSlideshowTitle(QStringLiteral("Other"));
    // The delays 11 and 4 and the two titles differ on purpose, so that a value taken over from
    // the merged file would show.
    session->Project().DefaultDelay = 11;
    ASSERT_TRUE(SaveAs(QStringLiteral("other.vtl")));

    auto s = MakeSession();
    s->Files().AppendFrame(Touch(QStringLiteral("mine/a.jpg")));
    s->Files().SetSlideshowTitle(QStringLiteral("Mine"));
    s->Project().DefaultDelay = 4;
    // Gives the project a name without writing a file, enough to see whether the merge replaces
    // it.
    s->Files().SetProjectFileName(path(QStringLiteral("mine.vtl")));
    // The second argument makes this a merge: one frame of its own and one from other.vtl give
    // two, while title, delay and file name stay. The added frame makes the project count as
    // changed.
    s->Files().LoadProjectFile(path(QStringLiteral("other.vtl")), true, false);
    EXPECT_EQ(s->GetFrameCount(), 2);
    EXPECT_EQ(s->Project().Title, QStringLiteral("Mine"));
    EXPECT_EQ(s->Project().DefaultDelay, 4);
    EXPECT_EQ(s->Files().ProjectFileName(), path(QStringLiteral("mine.vtl")));
    EXPECT_TRUE(s->Files().ProjectChanged());
}

} // namespace
} // namespace vtl::test
