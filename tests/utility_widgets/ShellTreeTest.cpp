// The folder tree over a folder the test makes: natural order, masks, the selected path and the places.
#include "TestSupport.h"

#include "utility/widgets/ShellTree.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QTreeView>
#include <algorithm>
#include <gtest/gtest.h>

namespace vtl::test {
namespace {

// Whether the model said it has read folder.
bool Loaded(const QSignalSpy &loaded, const QString &folder)
{
    return std::any_of(loaded.begin(), loaded.end(),
                       [&](const QList<QVariant> &signal) { return signal.at(0).toString() == folder; });
}

class ShellTreeTest : public TempDirTest
{
protected:
    // The names under folder as the tree shows them, once the model has read the folder. The folder's
    // index is kept persistent: the models re-sort and re-filter while the test waits, and a plain
    // index into the proxy does not outlive that.
    QStringList Children(TShellTree &tree, const QString &folder, int expected)
    {
        const QPersistentModelIndex parent = tree.Proxy()->mapFromSource(tree.Model()->index(folder));
        tree.Tree()->expand(parent);
        tree.Model()->fetchMore(tree.Model()->index(folder));
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return tree.Proxy()->rowCount(parent) == expected; }, ConditionWaitMs))
            << tree.Proxy()->rowCount(parent);
        QStringList names;
        for (int row = 0; row < tree.Proxy()->rowCount(parent); ++row)
            names << tree.Proxy()->index(row, 0, parent).data().toString();
        return names;
    }
};

TEST_F(ShellTreeTest, FoldersAndFilesInNaturalOrderFilesAfterFolders)
{
    for (const char *dir : {"img10", "img2", "Img1"})
        QDir().mkpath(path(QStringLiteral("root/") + dir));
    for (const char *file : {"p10.jpg", "p9.jpg", "P1.JPG", "notes.txt", "noext"})
        writeAll(path(QStringLiteral("root/") + file), "x");
    TShellTree tree;
    EXPECT_EQ(Children(tree, path("root"), 3), QStringList({"Img1", "img2", "img10"}));

    tree.SetOptions(TVisOption::Folders | TVisOption::NonFolders);
    EXPECT_EQ(Children(tree, path("root"), 8),
              QStringList({"Img1", "img2", "img10", "noext", "notes.txt", "P1.JPG", "p9.jpg", "p10.jpg"}));

    tree.SetFileMask(QStringLiteral("*.jpg; *.*x*"));
    tree.SetFileMaskUse(true);
    EXPECT_EQ(tree.FileMask(), QStringLiteral("*.jpg;*.*x*"));
    EXPECT_EQ(Children(tree, path("root"), 7),
              QStringList({"Img1", "img2", "img10", "notes.txt", "P1.JPG", "p9.jpg", "p10.jpg"}));

    tree.SetFileSort(TFileSortType::Name, TFileSortOrder::Descending);
    EXPECT_EQ(Children(tree, path("root"), 7),
              QStringList({"Img1", "img2", "img10", "p10.jpg", "p9.jpg", "P1.JPG", "notes.txt"}));
}

TEST_F(ShellTreeTest, PathSelectsTheNearestExistingFolderAndSignalsIt)
{
    QDir().mkpath(path("a/b"));
    TShellTree tree;
    QSignalSpy changed(&tree, &TShellTree::pathChanged);
    tree.SetPath(path("a/b/missing/deeper"));
    EXPECT_EQ(tree.Path(), path("a/b"));
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.at(0).at(0).toString(), path("a/b"));
    tree.SetPath(path("a/b")); // the same folder again: no change
    EXPECT_EQ(changed.size(), 1);
    tree.SetPath(QStringLiteral("relative"));
    EXPECT_EQ(tree.Path(), path("a/b"));
}

TEST_F(ShellTreeTest, FolderFilterKeepsFoldersOut)
{
    for (const char *dir : {"keep", "skip", "keep2"})
        QDir().mkpath(path(QStringLiteral("f/") + dir));
    TShellTree tree;
    tree.SetOnDirAdd([](const QString &p) { return !p.endsWith(QLatin1String("/skip")); });
    EXPECT_EQ(Children(tree, path("f"), 2), QStringList({"keep", "keep2"}));
}

TEST_F(ShellTreeTest, PlacesStartWithHomeAndPictures)
{
    QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
    TShellTree tree;
    const QStringList places = tree.Places();
    ASSERT_GE(places.size(), 2);
    EXPECT_EQ(places.at(0), QDir::homePath());
    EXPECT_EQ(places.at(1), QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
    EXPECT_TRUE(places.contains(QStringLiteral("/")));
}

TEST_F(ShellTreeTest, PopupMenuMakesANewFolderThatIsRenamedInPlace)
{
    QDir().mkpath(path("p/New Folder"));
    TShellTree tree;
    tree.resize(300, 400);
    tree.show();
    tree.SetPath(path("p"));
    QStringList captions;
    for (QAction *action : tree.PopupMenu()->actions())
        if (!action->isSeparator())
            captions << action->text();
    EXPECT_EQ(captions, QStringList({"New Folder", "Rename", "Open in File Manager"}));

    // "New Folder" exists already: the next free name is made and selected.
    const QString made = tree.NewFolder();
    EXPECT_EQ(made, path("p/New Folder 2"));
    EXPECT_TRUE(QFileInfo(made).isDir());
    EXPECT_TRUE(QTest::qWaitFor([&] { return tree.Path() == made; }, ConditionWaitMs))
        << tree.Path().toStdString();
    // The name is edited in place; typing a name renames the folder on disk.
    QLineEdit *editor = nullptr;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return (editor = tree.Tree()->viewport()->findChild<QLineEdit *>()) != nullptr; },
        ConditionWaitMs));
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, QStringLiteral("Holiday"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo(path("p/Holiday")).isDir(); }, ConditionWaitMs));
    EXPECT_FALSE(QFileInfo::exists(made));
}

// A folder renamed in place keeps its node selected; its new path is told like a change of folder, so
// that whatever lists the folder reads it under its new name.
TEST_F(ShellTreeTest, RenamingTheSelectedFolderSignalsItsNewPath)
{
    QDir().mkpath(path("r/Old"));
    writeAll(path("r/Old/a.jpg"), "x");
    TShellTree tree;
    QSignalSpy loaded(tree.Model(), &QFileSystemModel::directoryLoaded);
    tree.resize(300, 400);
    tree.show();
    tree.SetPath(path("r/Old"));
    ASSERT_EQ(tree.Path(), path("r/Old"));
    // The folders are read before the rename, as a user's tree has long read them: a reading still
    // under way when a folder is renamed reports it under its old name and moves the selection.
    ASSERT_TRUE(WaitFor([&] { return Loaded(loaded, path("r")); }));
    QSignalSpy changed(&tree, &TShellTree::pathChanged);
    tree.RenameFolder();
    QLineEdit *editor = nullptr;
    ASSERT_TRUE(
        WaitFor([&] { return (editor = tree.Tree()->viewport()->findChild<QLineEdit *>()) != nullptr; }));
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, QStringLiteral("New"));
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_TRUE(WaitFor([&] { return !changed.isEmpty(); })) << "no change told after the rename";
    EXPECT_TRUE(QFileInfo(path("r/New/a.jpg")).exists());
    EXPECT_EQ(changed.last().at(0).toString(), path("r/New"));
    EXPECT_EQ(tree.Path(), path("r/New"));
}

// The selected folder is scrolled into view, and stays there while the model reads the folders above
// and beside it and the tree gets its size.
TEST_F(ShellTreeTest, TheSelectedFolderIsScrolledIntoView)
{
    for (int i = 0; i < 80; ++i)
        QDir().mkpath(path(QStringLiteral("many/d%1").arg(i, 2, 10, QLatin1Char('0'))));
    TShellTree tree;
    tree.SetPath(path("many/d79"));
    tree.resize(250, 300);
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree, ConditionWaitMs));
    const QPersistentModelIndex parent = tree.Proxy()->mapFromSource(tree.Model()->index(path("many")));
    ASSERT_TRUE(WaitFor([&] { return tree.Proxy()->rowCount(parent) == 80; }));
    const auto inView = [&] {
        const QRect shown = tree.Tree()->visualRect(tree.Tree()->currentIndex());
        return shown.isValid() && tree.Tree()->viewport()->rect().contains(shown);
    };
    EXPECT_TRUE(WaitFor(inView)) << "the selected folder is out of view";
    RunFor(200);
    EXPECT_TRUE(inView());
    EXPECT_EQ(tree.Path(), path("many/d79"));
}

TEST_F(ShellTreeTest, VolumesAreLookedAtAgainWhileShown)
{
    TShellTree tree;
    tree.show();
    EXPECT_FALSE(tree.CheckVolumes()) << "nothing was mounted or removed";
    EXPECT_GE(TShellTree::VolumeCheckMs, 500);
}

} // namespace
} // namespace vtl::test
