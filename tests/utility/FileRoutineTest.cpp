/*
 * Runs the file, folder, process and special-folder helpers against the real system and then looks
 * at what they left on disk. The fixtures give each test a scratch folder to write in, so the
 * results do not depend on the user's files. Questions and error texts go to ScriptedBoxes, which
 * returns a fixed answer and keeps the text for checking. The process tests start the helper
 * program VTL_ARG_ECHO, whose first argument chooses between echoing and sleeping. Tests that
 * change the current folder or the environment put them back, because both belong to the whole
 * process.
 */
#include "utility/FileRoutine.h"
#include "TestSupport.h"
#include "platform/Dialogs.h"
#include "utility/Routine.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QProcess>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QUrl>

#include <cerrno>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>
#include <vector>

// Readable QString values in failure messages.
static void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

using namespace vtl;
using vtl::test::readAll;
using vtl::test::writeAll;

namespace {

// Answers every message box with one result and keeps the texts shown.
// The window's answers to what the routines ask: every question gets the same answer.
class ScriptedBoxes : public TQuestionHost
{
public:
    explicit ScriptedBoxes(int answer)
        : FAnswer(answer)
    {}
    // The text is kept before answering, so the size of Texts tells how often a routine asked or
    // warned.
    int AskUser(const TMessageRequest &request) override
    {
        Texts << request.Text;
        return FAnswer;
    }
    QStringList Texts;

private:
    int FAnswer;
};

// The mask drops the file type bits, so a folder with mode 040700 gives 0700 and can be compared
// directly.
mode_t modeOf(const QString &path)
{
    struct stat st;
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    return st.st_mode & 07777;
}

} // namespace

TEST(FileRoutine, FolderTexts)
{
    // A blank text must stay empty: adding a slash would turn "no folder" into the root.
    EXPECT_EQ(IncludeTrailingSlash(""), "");
    EXPECT_EQ(IncludeTrailingSlash("  "), "");
    EXPECT_EQ(IncludeTrailingSlash(" /a/b "), "/a/b/");
    EXPECT_EQ(IncludeTrailingSlash("/a/b/"), "/a/b/");
    // A closing backslash counts as a trailing slash too, so no second separator is added.
    EXPECT_EQ(IncludeTrailingSlash("C:\\x\\"), "C:\\x\\");
    EXPECT_EQ(ExcludeTrailingSlash("/a/b/ "), "/a/b");
    // Only one slash is cut, so a doubled one leaves "/a/b/".
    EXPECT_EQ(ExcludeTrailingSlash("/a/b//"), "/a/b/");
    EXPECT_EQ(ExcludeTrailingSlash(""), "");
    // The dot part and the closing slash make no difference, but letter case does.
    EXPECT_TRUE(SameFolder("/Photos/Trip", "/Photos/./Trip/"));
    EXPECT_FALSE(SameFolder("/Photos/Trip", "/photos/trip/"));
    EXPECT_FALSE(SameFolder("/Photos/Trip", "/Photos/Trips"));
    // Only the last extension goes. In the next line the dot belongs to a folder and must not be
    // taken for an extension.
    EXPECT_EQ(ExtractFileNameNoExt("/a/b/Trip.2024.vtl"), "Trip.2024");
    EXPECT_EQ(ExtractFileNameNoExt("/a.b/noext"), "noext");
    EXPECT_EQ(ExtractFolderName("/a/Holidays/"), "Holidays");
    EXPECT_EQ(GetShortFileName("/a/Long Name.jpeg"), "/a/Long Name.jpeg");
}

TEST(FileRoutine, ExtensionLists)
{
    struct Case
    {
        const char *file, *list;
        bool match;
    };
    // Semicolons and commas both separate entries, and .NOTHING stands for files without an
    // extension. "a.pg" guards against a search inside the text, since "pg" is the end of "jpg".
    // Here "*.*" takes names without a dot as well, unlike MatchesMask.
    const Case cases[] = {
        {"/x/a.JPG", "*.jpg;*.png", true},    {"/x/a.png", "*.jpg;*.png", true},
        {"/x/a.png", "*.jpg,*.png", true},    {"/x/a.jpg", "*.jpg,*.png", true},
        {"/x/a.gif", "*.jpg;*.png", false},   {"/x/a.pg", "*.jpg", false},
        {"/x/noext", "*.jpg;.NOTHING", true}, {"/x/noext", "*.jpg", false},
        {"/x/any.thing", "*.*", true},        {"/x/noext", "*.*;", true},
        {"/x.d/file", "*.d", false},          {"/x/a.jpeg", "*.jpg", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FileMatchesExtList(c.file, c.list), c.match) << c.file << " in " << c.list;
    // Letter case and a leading star are ignored, but the whole extension has to agree, so ".zvt2"
    // fails.
    EXPECT_TRUE(FileHasExt("/a/b.ZVT", ".zvt"));
    EXPECT_TRUE(FileHasExt("/a/b.zvt", "*.zvt"));
    EXPECT_FALSE(FileHasExt("/a/b.zvt2", ".zvt"));
}

TEST(FileRoutine, ValidNamesAndPadding)
{
    EXPECT_EQ(MakeValidFileName("a\\b/c:d*e?f\"g<h>i|j'k"), "abcdefghij'k");
    EXPECT_EQ(MakeValidFileName("it's", true), "its");
    // The third argument limits the length of the result.
    EXPECT_EQ(MakeValidFileName("abcdef", false, 3), "abc");
    // The text of zeros gives the least width: 7 becomes 007, while 1234 is wider than "00" and is
    // not cut.
    EXPECT_EQ(ZeroPadInt(7, "000"), "007");
    EXPECT_EQ(ZeroPadInt(1234, "00"), "1234");
}

// The checksum takes words of four characters from the end of the name and adds them, then
// combines the two halves by xor. For "eabcd" the sum is 0x64636261 + 0x65000000 = 0xC9636261,
// which gives 0xC963 xor 0x6261.
TEST(FileRoutine, NameHashes)
{
    // "abc": 97, then 97 * 31 + 98, then that * 31 + 99.
    EXPECT_EQ(NameHash27("abc"), 96354u);
    EXPECT_EQ(NameHash27(""), 0u);
    // Bytes 00 61 62 63 read little-endian: 0x63626100; 0x6362 xor 0x6100.
    EXPECT_EQ(NameChecksum16("abc"), 0x0262u);
    // Two words: "abcd" (0x64636261) and "e" after three zero bytes (0x65000000).
    EXPECT_EQ(NameChecksum16("eabcd"), 0xC963u ^ 0x6261u);
    // Two hundred letters go far beyond 32 bits if multiplied out, so this checks that the result
    // is kept within 27 bits.
    EXPECT_LT(NameHash27(QString(200, u'z')), 1u << 27);
}

class UniqueNames : public vtl::test::TempDirTest
{
protected:
    // The names only have to be taken, so the content does not matter.
    void touch(const QString &name) { writeAll(path(name), "x"); }
};

TEST_F(UniqueNames, FollowsTheNumberingRule)
{
    touch("Trip.vtl");
    touch("Trip (2).vtl");
    touch("Photo_07.jpg");
    touch("Shot [4].png");
    touch("Plain.txt");
    touch("Plain_1.txt");
    struct Case
    {
        // An opening bracket as separator gets a space before it and its closing partner after the
        // number. Other separators are used as they are, and an empty one puts the number straight
        // after the name.
        const char *file, *separator;
        bool always;
        const char *expected;
    };
    // A taken name without a number goes on at 2, as if it were the first, but forced numbering
    // starts at 1. So Plain.txt with "always" tries Plain_1.txt, finds it taken and ends at
    // Plain_2.txt. A number that follows the same separator is raised instead of getting a second
    // one.
    const Case cases[] = {
        {"Free.vtl", "(", false, "Free.vtl"},         // a free name stays
        {"Free.vtl", "(", true, "Free (1).vtl"},      // unless always numbered
        {"Trip.vtl", "(", false, "Trip (3).vtl"},     // (2) is taken too
        {"Trip (2).vtl", "(", false, "Trip (3).vtl"}, // the number continues
        {"Photo_07.jpg", "_", false, "Photo_08.jpg"}, // zero padding kept
        {"Shot [4].png", "[", false, "Shot [5].png"}, {"Plain.txt", "_", false, "Plain_2.txt"},
        {"Plain.txt", "_", true, "Plain_2.txt"},      {"Plain.txt", "", false, "Plain2.txt"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GetUniqueFileName(path(c.file), c.separator, c.always), path(c.expected)) << c.file;
}

TEST_F(UniqueNames, DanglingLinkCountsAsTaken)
{
    // An ordinary existence check follows the link and reports nothing there. The name still has
    // to count as taken, or a later write would go through the link to its target.
    ASSERT_EQ(::symlink("/nonexistent/target", QFile::encodeName(path("link.txt")).constData()), 0);
    EXPECT_EQ(GetUniqueFileName(path("link.txt"), "_"), path("link_2.txt"));
}

TEST_F(UniqueNames, CreateUniqueFileNeverHandsOutOneNameTwice)
{
    // The file is created along with the name, so the second call finds work.tmp taken although
    // nothing was written to it.
    const QString a = CreateUniqueFile(path("work.tmp"), "_");
    const QString b = CreateUniqueFile(path("work.tmp"), "_");
    EXPECT_EQ(a, path("work.tmp"));
    EXPECT_EQ(b, path("work_2.tmp"));
    EXPECT_TRUE(QFileInfo::exists(b));
    // An empty name reports the failure; the missing folder is not made.
    EXPECT_EQ(CreateUniqueFile(path("missing/work.tmp"), "_"), "");
}

TEST_F(UniqueNames, Folders)
{
    // The closing slash is dropped from the result even when the name is free.
    EXPECT_EQ(GetUniqueFolderName(path("Show/"), "("), path("Show"));
    QDir().mkpath(path("Show"));
    QDir().mkpath(path("Show (2)"));
    // Folders follow the numbering of files: Show and Show (2) are taken, so 3 is next. With "-"
    // the number starts at 2 again, because "Show-2" is free.
    EXPECT_EQ(GetUniqueFolderName(path("Show"), "("), path("Show (3)"));
    EXPECT_EQ(GetUniqueFolderName(path("Show"), "-"), path("Show-2"));
}

class FileChanges : public vtl::test::TempDirTest
{};

TEST_F(FileChanges, CopyKeepsContentDateAndOverwrites)
{
    // The size is 3 MiB and 17 bytes, so a copy that works in blocks of a power of two must handle
    // a short last piece.
    QByteArray data(3 * 1024 * 1024 + 17, Qt::Uninitialized);
    for (qsizetype i = 0; i < data.size(); ++i)
        data[i] = char(i * 7);
    writeAll(path("src.bin"), data);
    // A date three days back cannot be mistaken for the moment of copying.
    const QDateTime old = QDateTime::currentDateTime().addDays(-3);
    {
        // The block closes the file before the copy starts, so no open handle is left on the
        // source.
        QFile f(path("src.bin"));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(old, QFileDevice::FileModificationTime));
    }
    writeAll(path("dst.bin"), "old content that is replaced");
    ASSERT_TRUE(CopyFileVerified(path("src.bin"), path("dst.bin"), true));
    EXPECT_EQ(readAll(path("dst.bin")), data);
    // Whole seconds are compared because a file system may not keep the finer part of the date.
    EXPECT_EQ(QFileInfo(path("dst.bin")).lastModified().toSecsSinceEpoch(), old.toSecsSinceEpoch());
    EXPECT_FALSE(CopyFileVerified(path("none.bin"), path("x.bin"), false));
    EXPECT_FALSE(CopyFileVerified(path("src.bin"), path("no/folder/x.bin"), false));
    // Copying a file onto itself succeeds and must not empty it, which opening the target for
    // writing first would do.
    EXPECT_TRUE(CopyFileVerified(path("src.bin"), path("src.bin"), true));
    EXPECT_EQ(readAll(path("src.bin")), data);
    // No temporary file is left beside the copy.
    EXPECT_EQ(QDir(tempDir.path()).entryList(QDir::Files).size(), 2);
}

TEST_F(FileChanges, MoveWithinAndAcrossFileSystems)
{
    writeAll(path("a.txt"), "moved");
    writeAll(path("b.txt"), "replaced");
    ASSERT_TRUE(MoveFileByCopy(path("a.txt"), path("b.txt"), true));
    EXPECT_FALSE(QFileInfo::exists(path("a.txt")));
    EXPECT_EQ(readAll(path("b.txt")), "moved");
    // The first move took a.txt away, so the same source now has to be reported as a failure.
    EXPECT_FALSE(MoveFileByCopy(path("a.txt"), path("c.txt"), true));

    // /dev/shm is another file system on most machines: the move goes through a copy.
    const QString shm = QStringLiteral("/dev/shm");
    // The skip ends the test here, but the checks above have already run on the scratch folder's
    // own file system.
    if (!QFileInfo(shm).isWritable() || QStorageInfo(shm).device() == QStorageInfo(tempDir.path()).device())
        GTEST_SKIP() << "no second file system";
    // This folder lies outside the scratch folder, so it needs an owner of its own to remove it at
    // the end.
    QTemporaryDir other(shm + "/vtl-move-XXXXXX");
    ASSERT_TRUE(other.isValid());
    const QString target = other.path() + "/b.txt";
    ASSERT_TRUE(MoveFileByCopy(path("b.txt"), target, true));
    EXPECT_FALSE(QFileInfo::exists(path("b.txt")));
    EXPECT_EQ(readAll(target), "moved");
}

TEST_F(FileChanges, DeletingFiles)
{
    // Success means that no such file is left, so an empty name and a missing file both count as
    // success.
    EXPECT_TRUE(DeleteFileIfExists(""));
    EXPECT_TRUE(DeleteFileIfExists(path("none")));
    writeAll(path("x"), "1");
    EXPECT_TRUE(DeleteFileIfExists(path("x")));
    EXPECT_FALSE(QFileInfo::exists(path("x")));
    QDir().mkpath(path("folder"));
    // A folder is refused even when it is empty.
    EXPECT_FALSE(DeleteFileIfExists(path("folder")));

    writeAll(path("a.tmp"), "1");
    writeAll(path("B.TMP"), "1");
    writeAll(path(".hidden.tmp"), "1");
    writeAll(path("keep.txt"), "1");
    // The folder matches the mask itself, yet it and the matching file inside must stay: the mask
    // reaches only files directly in the given folder.
    QDir().mkpath(path("sub.tmp"));
    writeAll(path("sub.tmp/inner.tmp"), "1");
    EXPECT_TRUE(DeleteFilesByMask(tempDir.path(), "*.tmp"));
    EXPECT_FALSE(QFileInfo::exists(path("a.tmp")));
    EXPECT_TRUE(QFileInfo::exists(path("B.TMP"))); // masks match case-sensitively, as Linux names do
    // Hidden files are deleted too when their name matches.
    EXPECT_FALSE(QFileInfo::exists(path(".hidden.tmp")));
    EXPECT_TRUE(QFileInfo::exists(path("keep.txt")));
    EXPECT_TRUE(QFileInfo::exists(path("sub.tmp/inner.tmp")));
    EXPECT_FALSE(DeleteFilesByMask(path("none"), "*"));
    try {
        // An empty mask is an error, not a request to delete nothing or everything. ADD_FAILURE
        // catches the case where the call returns normally.
        DeleteFilesByMask(tempDir.path(), "");
        ADD_FAILURE() << "no error raised";
    } catch (const EError &e) {
        EXPECT_EQ(e.Message(), "No values specified");
    }
}

TEST_F(FileChanges, ShellDeleteRemovesListedItemsOnly)
{
    // The blank, semicolon, ampersand and brackets would split this name or start a command if it
    // went through a shell line. It has to arrive as one name.
    writeAll(path("one; two & $(three).txt"), "1");
    QDir().mkpath(path("folder/deep"));
    writeAll(path("folder/deep/f"), "1");
    writeAll(path("other.txt"), "1");
    // The folder goes with everything in it, and its closing slash does no harm.
    EXPECT_TRUE(ShellDeleteFiles({path("one; two & $(three).txt"), path("folder/")}, {}));
    EXPECT_FALSE(QFileInfo::exists(path("one; two & $(three).txt")));
    EXPECT_FALSE(QFileInfo::exists(path("folder")));
    EXPECT_TRUE(QFileInfo::exists(path("other.txt")));
    // A missing item is a failure; the others are still deleted.
    writeAll(path("x"), "1");
    EXPECT_FALSE(ShellDeleteFiles({path("gone"), path("x")}, {}));
    EXPECT_FALSE(QFileInfo::exists(path("x")));
    // A wildcard is a name like any other.
    EXPECT_FALSE(ShellDeleteSilent(path("*")));
    EXPECT_TRUE(QFileInfo::exists(path("other.txt")));
    {
        // The refusal returns false but adds no error box, although ShowErrors is set: the only
        // text kept is the question.
        ScriptedBoxes boxes(mrNo);
        EXPECT_FALSE(ShellDeleteFiles({path("other.txt")}, {.ShowErrors = true, .Confirm = true}, boxes));
        EXPECT_EQ(boxes.Texts.size(), 1);
        EXPECT_TRUE(QFileInfo::exists(path("other.txt")));
    }
}

TEST(QFileRoutineTrash, AllowUndoMovesToTheTrash)
{
    // The file is made under the user's data folder, so it lies beside the trash that the last
    // check looks in.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString folder = data + "/trash-test";
    QDir().mkpath(folder);
    // The test does not empty the trash. The process number keeps names of different runs apart,
    // since a name already in the trash would be stored under another one.
    const QString file =
        folder + "/to be trashed " + QString::number(QCoreApplication::applicationPid()) + ".txt";
    writeAll(file, "trash me");
    ASSERT_TRUE(ShellDeleteFiles({file}, {.AllowUndo = true}));
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_TRUE(QFileInfo::exists(data + "/Trash/files/" + QFileInfo(file).fileName()));
}

TEST_F(FileChanges, SaveAndAppend)
{
    // The bytes must be plain UTF-8, with the line ending kept as given and no mark in front.
    EXPECT_TRUE(SaveStringToFile(path("s.txt"), "Grüße\r\n"));
    EXPECT_EQ(readAll(path("s.txt")), QString("Grüße\r\n").toUtf8());
    EXPECT_FALSE(SaveStringToFile(path("no/s.txt"), "x"));

    const QString log = path("Log.txt");
    // The header is written only when the log is started: the second call passes it too, but it
    // appears once.
    EXPECT_TRUE(AppendToLogFile(log, "first", false, "HEADER"));
    EXPECT_TRUE(AppendToLogFile(log, "second", false, "HEADER"));
    EXPECT_EQ(readAll(log), "HEADER\nfirst\nsecond\n");
    // The third argument starts the log afresh and drops the old lines. No header is passed, so
    // none appears.
    EXPECT_TRUE(AppendToLogFile(log, "fresh", true));
    EXPECT_EQ(readAll(log), "fresh\n");
    EXPECT_FALSE(AppendToLogFile(path("no/Log.txt"), "x"));
}

TEST_F(FileChanges, AppendMovesAnOversizedLogAside)
{
    const QString log = path("Big.txt");
    const QString dated = path("Big-" + QDate::currentDate().toString("yyyy-MM-dd") + ".txt");
    // The last argument of the calls below is the limit in MiB. One MiB is 1048576 bytes, so this
    // log is one byte over it.
    writeAll(log, QByteArray(1048577, 'a'));
    // The old log is moved before the line is written, so the new log holds that line alone and
    // the dated file keeps its full size.
    EXPECT_TRUE(AppendToLogFile(log, "after", false, "", "", 1));
    EXPECT_EQ(readAll(log), "after\n");
    EXPECT_EQ(QFileInfo(dated).size(), 1048577);
    // A second move on the same day finds the dated name taken and must not overwrite it, so the
    // name gets "_2".
    writeAll(log, QByteArray(1048577, 'b'));
    EXPECT_TRUE(AppendToLogFile(log, "again", false, "", "", 1));
    EXPECT_EQ(QFileInfo(path("Big-" + QDate::currentDate().toString("yyyy-MM-dd") + "_2.txt")).size(),
              1048577);
    // A log at the limit stays where it is.
    writeAll(log, QByteArray(1048576, 'c'));
    EXPECT_TRUE(AppendToLogFile(log, "kept", false, "", path("elsewhere.txt"), 1));
    EXPECT_FALSE(QFileInfo::exists(path("elsewhere.txt")));
}

TEST_F(FileChanges, ForceFolderExists)
{
    // "/" is the only root; any other name, however short, is a folder to make.
    EXPECT_FALSE(ForceFolderExists("/"));
    EXPECT_FALSE(ForceFolderExists("//"));
    EXPECT_FALSE(ForceFolderExists(""));
    // EnsureFolderExists accepts the root because it is there, while ForceFolderExists refuses it.
    EXPECT_TRUE(EnsureFolderExists("/"));
    EXPECT_TRUE(ForceFolderExists("/tmp"));
    {
        // Relative names are resolved against the current folder, which all tests in the process
        // share. The results are kept in variables so the old folder is back before anything is
        // checked.
        const QString saved = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(tempDir.path()));
        const bool made = ForceFolderExists("ab");
        const bool nested = ForceFolderExists("c/d");
        QDir::setCurrent(saved);
        EXPECT_TRUE(made);
        EXPECT_TRUE(QFileInfo(path("ab")).isDir());
        EXPECT_TRUE(nested);
        EXPECT_TRUE(QFileInfo(path("c/d")).isDir());
    }
    {
        // Refusing leaves nothing behind, not even the parent folder a, and is not followed by a
        // warning.
        ScriptedBoxes boxes(mrCancel);
        EXPECT_FALSE(ForceFolderExists(path("a/b"), TFolderPrompt::AskAndWarn, boxes));
        EXPECT_FALSE(QFileInfo::exists(path("a")));
        ASSERT_EQ(boxes.Texts.size(), 1);
        EXPECT_EQ(boxes.Texts[0],
                  "The folder, " + path("a/b") + ", does not exist.  Would you like to create it?");
    }
    {
        // Agreeing once makes both missing levels.
        ScriptedBoxes boxes(mrOk);
        EXPECT_TRUE(ForceFolderExists(path("a/b"), TFolderPrompt::AskAndWarn, boxes));
        EXPECT_TRUE(QFileInfo(path("a/b")).isDir());
    }
    // A plain file in the place of the parent makes the creation fail whatever rights the user
    // has.
    writeAll(path("file"), "x");
    {
        // Warn does not ask first; its only box is the error after the failed attempt.
        ScriptedBoxes boxes(mrOk);
        EXPECT_FALSE(ForceFolderExists(path("file/sub"), TFolderPrompt::Warn, boxes));
        ASSERT_EQ(boxes.Texts.size(), 1);
        EXPECT_EQ(boxes.Texts[0],
                  "An error was encountered whilst trying to create the folder, " + path("file/sub") + ".");
        EXPECT_FALSE(EnsureFolderExists(path("file/sub")));
        EXPECT_EQ(boxes.Texts.size(), 1);
    }
}

TEST_F(FileChanges, ConfirmOverwrite)
{
    // The host would say no, but a file that does not exist needs no question, so the answer is
    // true and no text is kept.
    ScriptedBoxes no(mrNo);
    EXPECT_TRUE(ConfirmOverwrite(path("new"), no));
    EXPECT_TRUE(no.Texts.isEmpty());
    writeAll(path("old"), "x");
    EXPECT_FALSE(ConfirmOverwrite(path("old"), no));
    // value(0) gives an empty string when nothing was asked, so the check fails cleanly instead of
    // reading past the list.
    EXPECT_EQ(no.Texts.value(0), "Are you sure you want to overwrite the file, " + path("old") + "?");
}

TEST_F(FileChanges, ReadOnlyAndSizes)
{
    writeAll(path("r"), QByteArray(2048, 'x'));
    EXPECT_FALSE(IsFileReadOnly(path("r")));
    // Only the owner's read right is left, which makes the file read-only until ClearReadOnlyAttr
    // gives writing back.
    QFile::setPermissions(path("r"), QFile::ReadOwner);
    EXPECT_TRUE(IsFileReadOnly(path("r")));
    EXPECT_TRUE(ClearReadOnlyAttr(path("r")));
    EXPECT_FALSE(IsFileReadOnly(path("r")));
    EXPECT_FALSE(ClearReadOnlyAttr(path("none")));
    EXPECT_EQ(GetFileSizeBytes(path("r")), 2048);
    EXPECT_EQ(GetFileSizeKB(path("r")), 2);
    EXPECT_EQ(GetFileSizeInt(path("r")), 2048);
    // For a missing file GetFileSizeBytes gives 0, the same as for an empty one. GetFileSizeInt
    // gives -1 and so tells the two apart.
    EXPECT_EQ(GetFileSizeBytes(path("none")), 0);
    EXPECT_EQ(GetFileSizeInt(path("none")), -1);
    EXPECT_TRUE(SafeFileExists(path("r")));
    // A folder does not pass as a file.
    EXPECT_FALSE(SafeFileExists(tempDir.path()));
    EXPECT_TRUE(SafeDirectoryExists(tempDir.path()));
}

class Listing : public vtl::test::TempDirTest
{
protected:
    // b.jpg is made before a.PNG, so a list in order of creation would differ from the sorted one
    // expected below. The link sub/loop leads back to the top, to catch a listing that follows
    // links.
    void SetUp() override
    {
        TempDirTest::SetUp();
        writeAll(path("b.jpg"), "1");
        writeAll(path("a.PNG"), "1");
        writeAll(path("c.txt"), "1");
        writeAll(path(".hidden.jpg"), "1");
        QDir().mkpath(path("sub"));
        writeAll(path("sub/d.jpg"), "1");
        QDir().mkpath(path("sub/deeper"));
        writeAll(path("sub/deeper/e.jpg"), "1");
        ::symlink(QFile::encodeName(tempDir.path()).constData(),
                  QFile::encodeName(path("sub/loop")).constData());
    }
    // Cutting the scratch folder off keeps the expected lists the same wherever that folder lies.
    QStringList names(const QStringList &list) const
    {
        QStringList out;
        for (const QString &item : list)
            out << QDir(tempDir.path()).relativeFilePath(item);
        return out;
    }
};

// The other options keep their defaults, under which the tests below see full paths and neither
// hidden files nor folders.
TListFolderOptions Masked(const QString &mask, const QString &extList)
{
    TListFolderOptions options;
    options.Mask = mask;
    options.ExtList = extList;
    return options;
}

TEST_F(Listing, FilesByMaskAndExtensions)
{
    QStringList list;
    // A file has to pass both the mask and the extension list. c.txt passes "*.*" but fails the
    // list, while a.PNG passes because case is ignored.
    ASSERT_TRUE(ListFolderFiles(list, tempDir.path(), Masked("*.*", "*.jpg;*.png")));
    EXPECT_EQ(names(list), QStringList({"a.PNG", "b.jpg"}));
    TListFolderOptions bare;
    // Without extensions ".hidden.jpg" becomes ".hidden": the leading dot is part of the name.
    bare.WithFolders = bare.WithHidden = bare.NoExtension = true;
    bare.FullPaths = false;
    ASSERT_TRUE(ListFolderFiles(list, tempDir.path(), bare));
    EXPECT_EQ(list, QStringList({".hidden", "a", "b", "c", "sub"}));
    // The same list is used again without clearing it, so each call has to replace the old
    // content.
    ASSERT_TRUE(ListFolderFiles(list, tempDir.path(), Masked("*.jpg", "")));
    EXPECT_EQ(names(list), QStringList({"b.jpg"}));
}

TEST_F(Listing, RecursiveDepthFirstWithoutFollowingLinks)
{
    QStringList list;
    TListFolderOptions options = Masked("*", "*.jpg");
    // Folders are listed although they do not fit "*.jpg", each one before its contents. The link
    // sub/loop appears as an entry but is not entered.
    options.Recursive = options.WithFolders = true;
    ASSERT_TRUE(ListFolderFiles(list, tempDir.path(), options));
    EXPECT_EQ(names(list),
              QStringList({"b.jpg", "sub", "sub/d.jpg", "sub/deeper", "sub/deeper/e.jpg", "sub/loop"}));
}

TEST_F(Listing, MissingFolder)
{
    // The old entry shows that the list is emptied even when the folder cannot be read.
    QStringList list{"stale"};
    ScriptedBoxes boxes(mrOk);
    TListFolderOptions options = Masked("*", "");
    options.Questions = &boxes;
    EXPECT_FALSE(ListFolderFiles(list, path("none"), options));
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(boxes.Texts, QStringList({"Unable to change to the folder, " + path("none") + "."}));
}

TEST(FileRoutine, DroppedFilesAndDrives)
{
    QMimeData data;
    // The web address is left out, and the blank in "b c.jpg" comes back as a blank, not in its
    // encoded form.
    data.setUrls(
        {QUrl("https://example.org/x"), QUrl::fromLocalFile("/a/b c.jpg"), QUrl::fromLocalFile("/d")});
    QStringList list;
    EXPECT_TRUE(GetDroppedFiles(&data, list));
    EXPECT_EQ(list, QStringList({"/a/b c.jpg"}));
    ListDrives(list);
    EXPECT_TRUE(list.contains("/"));
    for (const QString &drive : list)
        EXPECT_FALSE(drive.endsWith('\\'));
    EXPECT_EQ(GetDriveType(""), TDriveType::Unknown);
    // A folder that does not exist still gets a drive type; the empty path above does not.
    EXPECT_NE(GetDriveType("/no/such/folder"), TDriveType::Unknown);
    EXPECT_GT(GetDriveFreeSpace(QDir::tempPath()), 0);
    // The failure value is negative because 0 would look like a full disk.
    EXPECT_EQ(GetDriveFreeSpace(""), -1);
}

// ---- The private temporary folder ----

class TempFolder : public vtl::test::TempDirTest
{};

TEST_F(TempFolder, FoldersOfKilledRunsAreRemovedAndNothingElse)
{
    // A process that has ended: its number names no process now.
    QProcess ended;
    ended.start(QStringLiteral("true"), {});
    ASSERT_TRUE(ended.waitForStarted(test::ConditionWaitMs));
    // The number has to be read before waiting for the end, because QProcess gives 0 once the
    // process has finished.
    const qint64 dead = ended.processId();
    ASSERT_TRUE(ended.waitForFinished(test::ConditionWaitMs));
    ASSERT_GT(dead, 0);
    // Signal 0 sends nothing and only asks whether the process exists. Waiting above has also
    // collected the ended child, which would otherwise still count as existing.
    ASSERT_NE(::kill(pid_t(dead), 0), 0);
    const QString base = tempDir.path();
    const auto folder = [&base](const QString &name) {
        EXPECT_TRUE(QDir().mkpath(base + u'/' + name));
        return base + u'/' + name;
    };
    // The number in the folder name is that of the process that made it. As that process is gone,
    // the folder must go, along with the file inside.
    const QString stale = folder(QStringLiteral("vantelo-%1-AbC123").arg(dead));
    writeAll(stale + "/_kv_undo_1.tmp", "left over");
    const QString emptyStale = folder(QStringLiteral("vantelo-%1-zzzzzz").arg(dead));
    // The parent process is surely running and is not this one, so its folder has to stay.
    const QString running = folder(QStringLiteral("vantelo-%1-Alive1").arg(::getppid()));
    // This name carries no process number, so nothing shows that its owner has ended and the
    // folder is kept.
    const QString older = folder(QStringLiteral("vantelo-Q1w2E3"));
    // The dead number alone is not enough: the name also has to start with the program's own
    // prefix.
    const QString foreign = folder(QStringLiteral("other-%1-AbC123").arg(dead));
    // A link under a stale name is no folder of ours: it and what it points to stay.
    const QString target = folder(QStringLiteral("keep"));
    writeAll(target + "/photo.jpg", "photo");
    const QString link = base + QStringLiteral("/vantelo-%1-Link01").arg(dead);
    ASSERT_TRUE(QFile::link(target, link));

    TTempFolder temp(base);
    // By the time Folder returns, the leftovers are gone and a new folder with this process's
    // number exists.
    const QString made = temp.Folder();
    ASSERT_FALSE(made.isEmpty());
    EXPECT_TRUE(made.startsWith(base + QStringLiteral("/vantelo-%1-").arg(::getpid()))) << made.toStdString();
    EXPECT_FALSE(QFileInfo::exists(stale));
    EXPECT_FALSE(QFileInfo::exists(emptyStale));
    for (const QString &kept : {running, older, foreign, target})
        EXPECT_TRUE(QFileInfo(kept).isDir()) << kept.toStdString();
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readAll(target + "/photo.jpg"), QByteArray("photo"));
}

TEST_F(TempFolder, PrivateFolderAndUniqueNames)
{
    TTempFolder temp(tempDir.path());
    const QString folder = temp.Folder();
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_TRUE(folder.startsWith(tempDir.path() + "/vantelo-"));
    EXPECT_TRUE(folder.endsWith('/'));
    // Only the owner may list, enter or write to the folder.
    EXPECT_EQ(modeOf(folder), 0700u);
    // Later calls return the same folder and do not make another.
    EXPECT_EQ(temp.Folder(), folder);

    const QString a = temp.CreateFile("_kv_undo_1.tmp");
    const QString b = temp.CreateFile("_kv_undo_1.tmp");
    EXPECT_EQ(a, folder + "_kv_undo_1.tmp");
    EXPECT_EQ(b, folder + "_kv_undo_2.tmp"); // a number the name ends with is continued
    EXPECT_TRUE(QFileInfo::exists(b));
    // A made folder comes back with a closing slash, so a file name can be added directly. The
    // second one is numbered from 2, as in GetUniqueFileName.
    const QString work = temp.CreateFolder("Render");
    EXPECT_EQ(work, folder + "Render/");
    EXPECT_EQ(temp.CreateFolder("Render"), folder + "Render_2/");
    EXPECT_EQ(modeOf(work), 0700u);
    EXPECT_EQ(temp.FilePath("_kv_Log.txt"), folder + "_kv_Log.txt");
    // A name containing a slash could lead out of the folder, so both calls answer with an empty
    // string.
    EXPECT_EQ(temp.FilePath("../escape"), "");
    EXPECT_EQ(temp.CreateFile("a/b"), "");
    EXPECT_TRUE(temp.Owns(a));
}

TEST_F(TempFolder, CleanUpDeletesOnlyItsOwnNames)
{
    TTempFolder temp(tempDir.path());
    const QString folder = temp.Folder();
    const QString made = temp.CreateFile("copy.jpg");
    const QString work = temp.CreateFolder("work");
    writeAll(work + "frame0001.png", "x");
    // FilePath creates nothing, but the name it gives out counts as the folder's own. The file
    // written there by other means is therefore deleted at clean-up.
    const QString fixed = temp.FilePath("_kv_Log.txt");
    writeAll(fixed, "log");
    writeAll(folder + "foreign.txt", "not ours");
    writeAll(path("beside.txt"), "not ours either");

    // Delete refuses whatever was not handed out by this object, even when it lies inside the
    // private folder.
    EXPECT_FALSE(temp.Delete(folder + "foreign.txt"));
    EXPECT_FALSE(temp.Delete(path("beside.txt")));
    EXPECT_TRUE(QFileInfo::exists(folder + "foreign.txt"));

    temp.CleanUp();
    EXPECT_FALSE(QFileInfo::exists(made));
    EXPECT_FALSE(QFileInfo::exists(work));
    EXPECT_FALSE(QFileInfo::exists(fixed));
    // The foreign file stays, and so the private folder has to stay with it.
    EXPECT_TRUE(QFileInfo::exists(folder + "foreign.txt"));
    EXPECT_TRUE(QFileInfo::exists(path("beside.txt")));

    // Once nothing else is left, the folder goes too.
    QFile::remove(folder + "foreign.txt");
    // After a clean-up the object can still be used: the new file is made and removed like the
    // ones before.
    const QString again = temp.CreateFile("x");
    temp.CleanUp();
    EXPECT_FALSE(QFileInfo::exists(again));
    EXPECT_FALSE(QFileInfo::exists(folder));
}

// Work pictures written under the program's own fixed names straight into the folder (not made through
// it) go at clean-up, and the folder with them; a link among them is removed, never followed.
TEST_F(TempFolder, CleanUpDeletesTheProgramsWorkFilesAndTheFolder)
{
    TTempFolder temp(tempDir.path());
    const QString folder = temp.Folder();
    ASSERT_FALSE(folder.isEmpty());
    // None of these names was asked for through temp, so clean-up can know them only by their
    // form.
    const QStringList work = {"_kv_mpreview.jpg", "_kv_show_Initial.bmp", "_kv_mpreview.kvg"};
    for (const QString &name : work)
        writeAll(folder + name, "work");
    // A folder whose name starts this way is removed with all its levels, unlike the _kv_ folder
    // below.
    ASSERT_TRUE(QDir().mkpath(folder + "~kvtpreview_2/inner"));
    writeAll(folder + "~kvtpreview_2/inner/page.jpg", "x");
    writeAll(path("outside.jpg"), "the user's");
    // Deleting through the link would destroy a file outside the folder; only the link itself may
    // go.
    ASSERT_TRUE(QFile::link(path("outside.jpg"), folder + "_kv_link.jpg"));
    // For the _kv_ prefix only files and links count as work files, so this folder keeps its
    // content and holds the private folder in place.
    ASSERT_TRUE(QDir().mkpath(folder + "_kv_folder"));
    writeAll(folder + "_kv_folder/kept.txt", "a folder of that name is none of the work files");

    temp.CleanUp();
    for (const QString &name : work)
        EXPECT_FALSE(QFileInfo::exists(folder + name)) << name.toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder + "~kvtpreview_2"));
    EXPECT_FALSE(QFileInfo(folder + "_kv_link.jpg").isSymLink());
    EXPECT_EQ(readAll(path("outside.jpg")), QByteArray("the user's"));
    EXPECT_TRUE(QFileInfo::exists(folder + "_kv_folder/kept.txt"));

    // With nothing else of its own in it, the folder goes too.
    ASSERT_TRUE(QDir(folder + "_kv_folder").removeRecursively());
    // A second clean-up has to find work files that appeared after the first one.
    writeAll(folder + "_kv_show_Initial.bmp", "work");
    temp.CleanUp();
    EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST_F(TempFolder, DeleteForgetsTheName)
{
    TTempFolder temp(tempDir.path());
    const QString made = temp.CreateFile("one.tmp");
    EXPECT_TRUE(temp.Delete(made));
    EXPECT_FALSE(QFileInfo::exists(made));
    EXPECT_FALSE(temp.Owns(made));
    // The name was forgotten with the first deletion, so the second is refused.
    // DeleteFileIfExists, in contrast, reports success for a missing file.
    EXPECT_FALSE(temp.Delete(made));
}

TEST(ProgramTempFolder, CopyNamesLiveInThePrivateFolder)
{
    // This folder is shared by the whole program, not made for the test, so its path is checked
    // against the system's temporary folder.
    const QString folder = GetTempFolder();
    EXPECT_EQ(modeOf(folder), 0700u);
    EXPECT_TRUE(folder.startsWith(QDir::tempPath() + "/vantelo-"));
    // Only the file name of the source is used. Two photos of one name from different folders must
    // not get the same copy name, so the second is numbered.
    const QString copy = GetTempCopyName("/some/where/Photo.jpg");
    const QString copy2 = GetTempCopyName("/else/Photo.jpg");
    EXPECT_EQ(copy, folder + "Photo.jpg");
    EXPECT_EQ(copy2, folder + "Photo_2.jpg");
    // The test gives both names back, because nothing else removes them from the shared folder
    // before the program's own clean-up.
    EXPECT_TRUE(DeleteTempItem(copy));
    EXPECT_TRUE(DeleteTempItem(copy2));
}

// ---- Running programs ----

TEST(RunProcess, ArgumentsArriveUnchangedAndTheExitCodeComesBack)
{
    // Each entry would be split, expanded or run if the arguments went through a shell. The empty
    // one must arrive as an argument of its own and not vanish.
    const QStringList args{
        "two words", "quote\"d \"text\"",  "semi;colon", "a & b",       "$(touch /tmp/vtl-pwned)",
        "`id`",      "ünïcødé Ωмега 写真", "'single'",   "back\\slash", "*",
        "",          "--flag=x y",         "> out.txt",  "|cat"};
    TProcessOptions options;
    options.CaptureOutput = true;
    // The first two arguments tell the helper to echo and which exit code to return. It prints the
    // rest, each followed by a NUL.
    QStringList command{"echo", "42"};
    const TProcessResult result = RunProcess(VTL_ARG_ECHO, command + args, options);
    ASSERT_TRUE(result.Started) << result.Error.toStdString();
    EXPECT_EQ(result.ExitCode, 42);
    // NUL is the one byte that cannot occur in an argument, so it separates them without doubt.
    // "a", NUL, "b", NUL splits into "a", "b" and an empty piece, which is dropped below; empty
    // arguments before it are kept.
    QList<QByteArray> received = result.StdOut.split('\0');
    ASSERT_FALSE(received.isEmpty());
    received.removeLast(); // after the last NUL
    QStringList got;
    for (const QByteArray &a : received)
        got << QString::fromUtf8(a);
    EXPECT_EQ(got, args);
    // The file would exist if the touch command among the arguments had been run.
    EXPECT_FALSE(QFileInfo::exists("/tmp/vtl-pwned"));

    EXPECT_EQ(RunProcess(VTL_ARG_ECHO, {"echo", "0"}).ExitCode, 0);
    EXPECT_EQ(RunProcess(VTL_ARG_ECHO, {"echo", "3", "x"}).ExitCode, 3);
}

TEST(RunProcess, ProgramThatCannotStart)
{
    // A program's own exit code lies between 0 and 255, so -1 cannot be confused with one.
    EXPECT_EQ(RunProcess("/no/such/program", {"x"}).ExitCode, -1);
    const TProcessResult result = RunProcess("/no/such/program", {});
    EXPECT_FALSE(result.Started);
    EXPECT_FALSE(result.Error.isEmpty());
}

class RunCancel : public vtl::test::TempDirTest
{};

TEST_F(RunCancel, StandardInputAndOutputComeFromAndGoToFiles)
{
    const QString input = path("in.bin");
    const QString output = path("out.bin");
    // The length is given because the text holds a NUL, where a constructor without it would stop.
    // It counts 9 bytes up to the line feed, the NUL, 6 letters and the byte 0xff: 17.
    QByteArray bytes("line one\n\0binary\xff", 17);
    vtl::test::writeAll(input, bytes);
    // The old content is longer than the 17 new bytes, so a file that is not cut first would keep
    // a tail.
    vtl::test::writeAll(output, "old and longer contents that must go");
    TProcessOptions options;
    options.StandardInputFile = input;
    options.StandardOutputFile = output;
    // With an output file set, that file gets everything and StdOut stays empty, although
    // capturing is asked for too.
    options.CaptureOutput = true;
    const TProcessResult result = RunProcess("cat", {}, options);
    ASSERT_TRUE(result.Started) << result.Error.toStdString();
    EXPECT_EQ(result.ExitCode, 0);
    EXPECT_TRUE(result.StdOut.isEmpty());
    EXPECT_EQ(vtl::test::readAll(output), bytes);
}

TEST_F(RunCancel, CancelledWaitKillsTheChildPromptly)
{
    const QString pidFile = path("pid");
    int checks = 0;
    QElapsedTimer clock;
    clock.start();
    TProcessOptions options;
    // The wait calls this again and again. Until the child has written its number, the file is
    // missing or empty, its size is 0 and the wait goes on.
    options.Cancel = [&] {
        ++checks;
        return QFileInfo(pidFile).size() > 0; // cancel once the child is surely running
    };
    const int code = RunProcess(VTL_ARG_ECHO, {"sleep", pidFile}, options).ExitCode;
    EXPECT_EQ(code, -1);
    EXPECT_GT(checks, 0);
    EXPECT_LT(clock.elapsed(), 20000); // the child alone would sleep for 60 s
    const pid_t pid = readAll(pidFile).toInt();
    ASSERT_GT(pid, 0);
    // The call fails with ESRCH only if the child is both killed and collected; a dead child not
    // yet collected would still be found. errno is read straight afterwards, before another call
    // can change it.
    EXPECT_EQ(::kill(pid, 0), -1);
    EXPECT_EQ(errno, ESRCH);
}

TEST_F(RunCancel, TimeoutEndsTheWait)
{
    TProcessOptions options;
    // The limit is far below the helper's 60 seconds of sleep, so the child cannot end by itself
    // first.
    options.TimeoutMs = 100;
    const TProcessResult result = RunProcess(VTL_ARG_ECHO, {"sleep", path("pid")}, options);
    EXPECT_TRUE(result.Started);
    // A program that cannot start and a cancelled wait give -1 as well, so the flags are needed to
    // tell what happened.
    EXPECT_TRUE(result.TimedOut);
    EXPECT_EQ(result.ExitCode, -1);
}

TEST_F(RunCancel, WorkingFolderAndOutputCallback)
{
    TProcessOptions options;
    options.WorkingFolder = tempDir.path();
    QByteArray seen;
    // Output may arrive in several pieces, so they are joined before the comparison.
    options.OnOutput = [&](const QByteArray &piece) { seen += piece; };
    EXPECT_EQ(RunProcess("/bin/pwd", {}, options).ExitCode, 0);
    // pwd prints the path with links resolved, so the expected path has to be resolved as well.
    // Trimming removes the line feed.
    EXPECT_EQ(seen.trimmed(), QFileInfo(tempDir.path()).canonicalFilePath().toUtf8());
}

TEST(ShellExecute, RejectsUnknownSchemesAndVerbs)
{
    EXPECT_FALSE(TryShellExecuteVerb("javascript:alert(1)", {}, svOpen));
    EXPECT_FALSE(TryShellExecuteVerb("smb://host/share", {}, svOpen));
    EXPECT_FALSE(TryShellExecuteVerb("/no/such/file.jpg", {}, svOpen));
    // The file exists, so the refusal comes from the unknown verb number 7.
    EXPECT_FALSE(TryShellExecuteVerb("/bin/true", {}, 7));
    EXPECT_FALSE(TryShellExecuteVerb("", {}, svOpen));
    ScriptedBoxes boxes(mrOk);
    // LaunchDocument returns nothing to check here; the refused address shows only in the text of
    // the box.
    LaunchDocument("ftp://example.org/", boxes);
    EXPECT_EQ(boxes.Texts, QStringList({"Error encountered launching your web browser"}));
}

// Sets environment variables for one test and puts the old values back.
class ScopedEnvironment
{
public:
    // Restoring in the destructor also covers a test that ends early. The values go back in the
    // order they were saved, so a name is to be set once per object.
    ~ScopedEnvironment()
    {
        for (const auto &[name, value] : FSaved) {
            // A null value means the variable was not set before, so it is removed and not left
            // behind as an empty one.
            if (value.isNull())
                qunsetenv(name.constData());
            else
                qputenv(name.constData(), value);
        }
    }
    void Set(const char *name, const QString &value)
    {
        // The old value has to be read before the next line replaces it.
        FSaved.emplace_back(name, qgetenv(name));
        qputenv(name, QFile::encodeName(value));
    }

private:
    std::vector<std::pair<QByteArray, QByteArray>> FSaved;
};

class SpecialFolders : public vtl::test::TempDirTest
{};

TEST_F(SpecialFolders, FollowTheUsersFolders)
{
    // A user whose data lives in a folder of its own and whose pictures folder is named in the
    // user folders file.
    ScopedEnvironment env;
    const QString home = path("home");
    // The variables have to be set before the calls below, which look the folders up through them.
    // Nothing then depends on the real user's folders.
    env.Set("HOME", home);
    env.Set("XDG_DATA_HOME", path("data"));
    env.Set("XDG_CONFIG_HOME", path("config"));
    QDir().mkpath(home + "/Fotos");
    QDir().mkpath(path("config"));
    // The entry is written relative to $HOME, so the lookup must put in the home folder set above
    // to arrive at home/Fotos.
    writeAll(path("config/user-dirs.dirs"), "XDG_PICTURES_DIR=\"$HOME/Fotos\"\n");

    // GetSpecialFolder gives the path without a closing slash; the getters for single folders add
    // one.
    EXPECT_EQ(GetSpecialFolder(CSIDL_LOCAL_APPDATA), path("data"));
    EXPECT_EQ(GetLocalAppDataFolder(), path("data") + "/");
    EXPECT_EQ(GetLogsFolder(), path("data") + "/vantelo/Logs/");
    EXPECT_EQ(GetMyPicturesFolder(), home + "/Fotos/");
    EXPECT_EQ(GetSpecialFolder(CSIDL_PROFILE), home);
    // A folder the user folders file does not name: the usual one in the home folder.
    EXPECT_EQ(GetMyMusicFolder(), home + "/Music/");

    // Windows folders and unknown numbers have nothing here.
    EXPECT_EQ(GetWindowsFolder(), "");
    EXPECT_EQ(GetSpecialFolder(12345), "");
}

TEST(ProgramFolders, AreThoseOfTheRunningProgram)
{
    // On Linux this link leads to the file of the running process. Resolving both sides makes the
    // comparison independent of links in the path used to start it.
    const QFileInfo self(QStringLiteral("/proc/self/exe"));
    const QFileInfo exe(GetAppExeName());
    EXPECT_EQ(exe.canonicalFilePath(), self.canonicalFilePath());
    EXPECT_EQ(GetAppFolder(), exe.absolutePath() + "/");
    EXPECT_TRUE(QFileInfo(GetAppFolder()).isDir());
}

// ---- File dates and cache keys ----

TEST(FileDates, DosResolutionAndRange)
{
    // DOS times count in steps of two seconds and are rounded down, so 31.9 seconds become 30.
    const QDateTime odd(QDate(2024, 5, 17), QTime(13, 45, 31, 900));
    EXPECT_EQ(FileTimeToDateTime(odd), EncodeDateTime(2024, 5, 17, 13, 45, 30, 0));
    EXPECT_EQ(FileTimeToDateTime(QDateTime()), 0);
    // DOS dates begin with 1980, so the last day of 1979 cannot be held and gives 0, like an
    // invalid date.
    EXPECT_EQ(FileTimeToDateTime(QDateTime(QDate(1979, 12, 31), QTime(12, 0))), 0);
    // 2024-05-17 13:45:30 packed as a DOS date and time.
    const std::uint32_t dos =
        ((2024u - 1980u) << 25) | (5u << 21) | (17u << 16) | (13u << 11) | (45u << 5) | 15u;
    // The year is stored as 2024 - 1980 = 44 and the seconds are halved, so the 15 in the lowest
    // bits comes back as 30.
    EXPECT_EQ(FileDateToDateTimeOrNow(dos), EncodeDateTime(2024, 5, 17, 13, 45, 30, 0));
    const TDateTime before = Now();
    // A value that is no date gives the current time. TDateTime counts days, so the term
    // subtracted is one second of tolerance.
    EXPECT_GE(FileDateToDateTimeOrNow(0), before - 1.0 / SecsPerDay); // month 0: not a date
}

TEST_F(FileChanges, FileDatesRoundTrip)
{
    writeAll(path("f"), "12345");
    // The seconds are even, so the two-second steps leave the value unchanged and it can be
    // compared exactly.
    const TDateTime when = EncodeDateTime(2021, 3, 4, 5, 6, 8, 0);
    EXPECT_TRUE(SetFileDateTime(path("f"), when));
    EXPECT_EQ(GetFileDate(path("f"), false), when);
    EXPECT_EQ(GetFileDate(path("f"), false), when);
    std::uint32_t size = 0;
    TDateTime created = 0, written = 0;
    ASSERT_TRUE(GetFileSizeAndDates(path("f"), size, created, written));
    EXPECT_EQ(size, 5u);
    EXPECT_EQ(written, when);
    EXPECT_GT(created, 0);
    // A date of 0 means there is nothing to set: the call succeeds and the file keeps its date.
    EXPECT_TRUE(SetFileDateTime(path("f"), 0));
    EXPECT_EQ(GetFileDate(path("f"), false), when);
    EXPECT_FALSE(SetFileDateTime(path("none"), when));
    EXPECT_EQ(GetFileDate(path("none"), false), 0);
    EXPECT_EQ(GetFileDate(path("none"), true), 0);
    EXPECT_FALSE(GetFileSizeAndDates(path("none"), size, created, written));
}

TEST_F(FileChanges, SubFoldersUpToADate)
{
    QDir().mkpath(path("old"));
    QDir().mkpath(path("new"));
    writeAll(path("file"), "x");
    // The dates are set after the folders are made, since making them stamps the current time.
    SetFileDateTime(path("old"), EncodeDate(2010, 1, 1));
    SetFileDateTime(path("new"), EncodeDate(2030, 1, 1));
    QStringList list;
    // The third argument chooses between bare names and full paths. Without a date both folders
    // are listed, and the plain file is left out.
    ASSERT_TRUE(ListSubFolders(list, tempDir.path(), false));
    EXPECT_EQ(list, QStringList({"new", "old"}));
    // The date is an upper limit: the folder of 2010 stays and the one of 2030 drops out.
    ASSERT_TRUE(ListSubFolders(list, tempDir.path(), true, EncodeDate(2020, 1, 1)));
    EXPECT_EQ(list, QStringList({path("old")}));
    EXPECT_FALSE(ListSubFolders(list, path("none")));
}

// The key joins NameHash27 in decimal, the digits of the date, and an F with NameChecksum16 in
// decimal. For "abc" these are 96354 and 0x0262, which is 610.
TEST(FileCacheKey, HashDigitsAndChecksum)
{
    // 45678.12345 in fixed notation is "45678.12345": the first two characters and the point go.
    EXPECT_EQ(MakeFileCacheKey("abc", 45678.12345), "96354"
                                                    "67812345"
                                                    "F610");
    // A date of 0 leaves no digits in the middle, so the two name parts meet directly.
    EXPECT_EQ(MakeFileCacheKey("abc", 0), "96354F610");
}

TEST(Volumes, LabelsAndCommandLine)
{
    QString label;
    // It starts at 1 so that the 0 checked below must have been written by the failed call.
    std::uint32_t serial = 1;
    EXPECT_FALSE(GetVolumeInfo("", label, serial));
    EXPECT_EQ(serial, 0u);
    EXPECT_TRUE(GetVolumeInfo("/", label, serial));
    try {
        // An empty path raises EQFileError here, where GetVolumeInfo only returns false.
        GetVolumeLabel("");
        ADD_FAILURE() << "no error";
    } catch (const EQFileError &e) {
        EXPECT_EQ(e.Message(), "Er");
    }
}
