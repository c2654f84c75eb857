// Clean-up of work files, previews and multiple-slideshow videos, the clean-up choices, and the
// details column layout.
#include "TestSupport.h"

#include "editor/CleanUp.h"
#include "editor/DetailsColumns.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vtl::test {
namespace {

class CleanUpTest : public TempDirTest
{
protected:
    // A name ending in a slash makes a folder, any other a small file together with its parent
    // folders.
    void Make(const QString &name)
    {
        if (name.endsWith(QLatin1Char('/')))
            QDir().mkpath(path(name));
        else {
            QDir().mkpath(QFileInfo(path(name)).absolutePath());
            writeAll(path(name), "x");
        }
    }
    // QFileInfo::exists follows a link and says no when its target is missing. The second test
    // still finds such a link, so one that was left behind cannot pass for deleted.
    bool Exists(const QString &name) const
    {
        return QFileInfo::exists(path(name)) || QFileInfo(path(name)).isSymLink();
    }
};

TEST_F(CleanUpTest, WorkFilesOnlyByTheProgramsNames)
{
    // Files go by the prefix _kv_ and folders by ~kvt in either case. "a~kvt" has the mark in the
    // middle and "kv_x" lacks the leading underscore, so both stay.
    for (const char *name :
         {"work/_kv_a", "work/_kv_b.tmp", "work/~KVT1/", "work/~KVT1/inner.bmp", "work/~kvt2/", "work/a~kvt/",
          "work/a~kvt/keep", "work/keep.txt", "work/kv_x", "outside/", "outside/target"})
        Make(QString::fromLatin1(name));
    // Links into a folder outside: the link goes, never what it points at.
    ASSERT_TRUE(QFile::link(path("outside"), path("work/~kvtLink")));
    // This link lies inside a folder that is deleted with its content. Removing that folder must
    // not follow the link and delete outside/target.
    ASSERT_TRUE(QFile::link(path("outside/target"), path("work/~KVT1/link")));
    ASSERT_TRUE(QFile::link(path("outside/target"), path("work/_kv_link")));

    DeleteWorkFiles(path("work"));

    for (const char *gone :
         {"work/_kv_a", "work/_kv_b.tmp", "work/~KVT1", "work/~kvt2", "work/~kvtLink", "work/_kv_link"})
        EXPECT_FALSE(Exists(QString::fromLatin1(gone))) << gone;
    for (const char *kept : {"work/a~kvt/keep", "work/keep.txt", "work/kv_x", "outside/target"})
        EXPECT_TRUE(Exists(QString::fromLatin1(kept))) << kept;
}

// An empty or missing folder never falls back to the current folder (QDir's reading of "").
TEST_F(CleanUpTest, MissingFolderDeletesNothing)
{
    // Each name would match one of the three clean-ups if it ran in the current folder.
    // "none_kv_b" would be hit if the missing folder's path were joined to the file mask without a
    // slash.
    const QStringList names = {"_kv_a",       "~kvt1/",   "~kvt1/inner.bmp", "sub/x_Preview.jpg",
                               "s1NTSC.mpeg", "none_kv_b"};
    for (const QString &name : names)
        Make(name);
    const QString previous = QDir::currentPath();
    // Fatal, because without the change of folder the test would pass without testing anything.
    ASSERT_TRUE(QDir::setCurrent(tempDir.path()));

    DeleteWorkFiles(path("none"));
    DeleteWorkFiles(QString());
    DeletePreviewFiles(path("none"));
    DeletePreviewFiles(QString());
    DeleteMultishowVideos(path("none"));
    DeleteMultishowVideos(QString());

    // The current folder belongs to the whole process, and this one is deleted after the test, so
    // the former one is put back before the checks.
    QDir::setCurrent(previous);
    for (const QString &name : names)
        EXPECT_TRUE(Exists(name)) << name.toStdString();
}

TEST_F(CleanUpTest, PreviewsAndVideos)
{
    // Previews are looked for exactly one level down: those in projects/a go, while the one at the
    // top and the one in a/deep stay. A video goes only with one of the endings NTSC, PAL or Wide,
    // so s1.mpeg is kept.
    for (const char *name :
         {"projects/a/x_Preview.jpg", "projects/a/x_Texture.jpg", "projects/a/x.jpg",
          "projects/top_Preview.jpg", "projects/a/deep/y_Preview.jpg", "videos/s1NTSC.mpeg",
          "videos/s1PAL.mpeg", "videos/s1Wide.mpeg", "videos/s1.mpeg"})
        Make(QString::fromLatin1(name));
    DeletePreviewFiles(path("projects"));
    DeleteMultishowVideos(path("videos"));
    for (const char *gone : {"projects/a/x_Preview.jpg", "projects/a/x_Texture.jpg", "videos/s1NTSC.mpeg",
                             "videos/s1PAL.mpeg", "videos/s1Wide.mpeg"})
        EXPECT_FALSE(Exists(QString::fromLatin1(gone))) << gone;
    for (const char *kept :
         {"projects/a/x.jpg", "projects/top_Preview.jpg", "projects/a/deep/y_Preview.jpg", "videos/s1.mpeg"})
        EXPECT_TRUE(Exists(QString::fromLatin1(kept))) << kept;
}

TEST_F(CleanUpTest, CancelDuringThumbnailsLeavesTheRest)
{
    Make(QStringLiteral("projects/a/x_Preview.jpg"));
    Make(QStringLiteral("videos/sNTSC.mpeg"));
    Make(QStringLiteral("work/_kv_a"));
    int cleared = 0;
    QStringList messages;
    TCleanUpTargets targets;
    // Returning false cancels. Progress is asked before a step does its work, so the first message
    // appears while cleared is still 0 and no file has been touched.
    targets.Progress = [&](int, const QString &message) {
        messages << message;
        return false;
    };
    targets.ClearThumbnailCaches = [&] { ++cleared; };
    targets.ProjectsFolder = path("projects");
    targets.VideoFilesFolder = path("videos");
    targets.TemporaryFolder = path("work");
    EXPECT_FALSE(PerformCleanUp({}, targets));
    EXPECT_EQ(messages, QStringList{"Deleting thumbnails..."});
    EXPECT_EQ(cleared, 0);
    EXPECT_TRUE(Exists("projects/a/x_Preview.jpg"));
    EXPECT_TRUE(Exists("videos/sNTSC.mpeg"));
    EXPECT_TRUE(Exists("work/_kv_a"));

    targets.Progress = [&](int, const QString &message) {
        messages << message;
        return true;
    };
    messages.clear();
    // The third choice is off: sNTSC.mpeg stays and no message speaks of videos. Two choices are
    // on yet three steps report, since the temporary files are cleared in this run too.
    EXPECT_TRUE(PerformCleanUp({true, true, false}, targets));
    EXPECT_EQ(messages,
              (QStringList{"Deleting thumbnails...", "Deleting previews...", "Deleting temporary files..."}));
    EXPECT_EQ(cleared, 1);
    EXPECT_FALSE(Exists("projects/a/x_Preview.jpg"));
    EXPECT_TRUE(Exists("videos/sNTSC.mpeg"));
    EXPECT_FALSE(Exists("work/_kv_a"));
}

TEST(CleanUpChoices, StoredAsTrueAndFalse)
{
    EXPECT_EQ(ReadCleanUpChoices(), (TCleanUpChoices{true, true, true}));
    WriteCleanUpChoices({false, true, false});
    EXPECT_EQ(ReadCleanUpChoices(), (TCleanUpChoices{false, true, false}));
    // The stored choices outlast this test, so default ones are written over the values set above.
    WriteCleanUpChoices({});
}

TEST(DetailsColumns, DefaultLayout)
{
    // Each entry is a column id and its width. Column 1 is known but not part of the default
    // layout.
    EXPECT_EQ(BuildDetailsColumnList(), (QStringList{"0:38", "2:65", "3:75", "4:140", "5:140", "6:90"}));
    EXPECT_EQ(GetDetailsColumnCaption(5), QStringLiteral("Transition Effect"));
    // The ids run from 0 to 10, so 11 and -1 are the nearest values outside and give an empty
    // caption.
    EXPECT_EQ(GetDetailsColumnCaption(11), QString());
    EXPECT_EQ(GetDetailsColumnCaption(-1), QString());
}

TEST(DetailsColumns, ParsingEntries)
{
    // An entry without a colon is read whole as both id and width, so "7" gives 7 and 7. A refused
    // entry always leaves -1 and 0, even "2:", whose id alone would be valid.
    const struct
    {
        QString Entry;
        bool Ok;
        int Id;
        int Width;
    } cases[] = {{"3:75", true, 3, 75},
                 {"7", true, 7, 7},
                 {"x:5", false, -1, 0},
                 {"2:", false, -1, 0},
                 {"", false, -1, 0}};
    for (const auto &c : cases) {
        TDetailsColumnEntry column;
        EXPECT_EQ(ParseDetailsColumn(c.Entry, column), c.Ok) << c.Entry.toStdString();
        EXPECT_EQ(column.Id, c.Id);
        EXPECT_EQ(column.Width, c.Width);
    }
}

TEST(DetailsColumns, RowsKeepTheLayoutOrderThenTheRest)
{
    // The given entries come first, in their own order and with their own width: column 0 keeps 50
    // where the default is 38. The remaining nine follow unchecked, by id, with default widths.
    const auto rows = DetailsColumnRows({"3:75", "0:50"});
    ASSERT_EQ(rows.size(), DetailsColumnCount);
    EXPECT_EQ(rows[0].Entry, "3:75");
    EXPECT_EQ(rows[1].Entry, "0:50");
    EXPECT_TRUE(rows[0].Checked && rows[1].Checked);
    QStringList rest;
    for (int i = 2; i < rows.size(); ++i) {
        EXPECT_FALSE(rows[i].Checked);
        rest << rows[i].Entry;
    }
    EXPECT_EQ(rest,
              (QStringList{"1:90", "2:65", "4:140", "5:140", "6:90", "7:140", "8:80", "9:160", "10:65"}));
    EXPECT_EQ(CheckedDetailsColumns(rows), (QStringList{"3:75", "0:50"}));
    // An empty layout is taken as the default one, so the list never starts with every column
    // unchecked.
    EXPECT_EQ(CheckedDetailsColumns(DetailsColumnRows({})), BuildDetailsColumnList());
}

TEST_F(CleanUpTest, ColumnLayoutFileKeepsOnlyKnownColumnsOnce)
{
    const QString file = path("ColumnLayout.kdt");
    EXPECT_EQ(LoadColumnLayoutFile(file), QStringList());
    // Three lines survive. "bad" and the bare "3" are dropped, as are the unknown ids 11 and -1
    // and the widths 0 and 99999. Of the two entries for column 2 the first wins, so 65 stays and
    // 80 is ignored. Blanks and either kind of line end do no harm, which turns " 6 : 90 " into
    // "6:90".
    writeAll(file, "7:140\r\n2:65\nbad\n3\n11:50\n-1:50\n4:0\n5:99999\n2:80\n 6 : 90 \n");
    EXPECT_EQ(LoadColumnLayoutFile(file), (QStringList{"7:140", "2:65", "6:90"}));
    // Saving replaces the old content, and loading gives the columns back in the saved order, not
    // sorted by id.
    ASSERT_TRUE(SaveColumnLayoutFile(file, {"3:75", "0:50"}));
    EXPECT_EQ(LoadColumnLayoutFile(file), (QStringList{"3:75", "0:50"}));
    // A folder, or a file far too big to be a layout, gives no layout.
    EXPECT_EQ(LoadColumnLayoutFile(path("")), QStringList());
    writeAll(file, QByteArray(100 * 1024, 'x'));
    EXPECT_EQ(LoadColumnLayoutFile(file), QStringList());
}

} // namespace
} // namespace vtl::test
