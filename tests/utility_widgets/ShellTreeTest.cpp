// The folder tree over a folder the test makes: natural order, masks, the selected path and the places.
#include "TestSupport.h"

#include "utility/widgets/ShellTree.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDir>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QTreeView>
#include <QVBoxLayout>
#include <QWheelEvent>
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

// A folder not opened yet shows an expansion button only when it holds a folder the tree lists (or,
// with files listed, a file).
TEST_F(ShellTreeTest, OnlyFoldersWithSomethingToListShowAnExpansionButton)
{
    QDir().mkpath(path("x/parent/child"));
    QDir().mkpath(path("x/empty"));
    QDir().mkpath(path("x/filesOnly"));
    writeAll(path("x/filesOnly/photo.jpg"), "x");
    TShellTree tree;
    tree.resize(300, 400);
    tree.show();
    tree.SetPath(path("x"));
    EXPECT_EQ(Children(tree, path("x"), 3), QStringList({"empty", "filesOnly", "parent"}));
    const auto buttons = [&] {
        QStringList shown;
        for (const char *name : {"empty", "filesOnly", "parent"}) {
            const QModelIndex index = tree.Proxy()->mapFromSource(tree.Model()->index(path("x/") + name));
            if (tree.Proxy()->hasChildren(index))
                shown << QString::fromLatin1(name);
        }
        return shown;
    };
    // The folders are looked into on a worker: the first answer comes at once, the settled one later.
    const QStringList unanswered{"empty", "filesOnly", "parent"};
    EXPECT_TRUE(QTest::qWaitFor([&] { return buttons() == QStringList{"parent"}; }, ConditionWaitMs))
        << buttons().join(' ').toStdString();
    tree.SetOptions(TVisOption::Folders | TVisOption::NonFolders);
    EXPECT_EQ(buttons(), unanswered); // nothing read on the window's thread
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return buttons() == QStringList({"filesOnly", "parent"});
        },
        ConditionWaitMs))
        << buttons().join(' ').toStdString();
    // The view draws the answer: the empty folder's row loses its button, the parent's keeps it.
    QTreeView *view = tree.Tree();
    const auto at = [&](const char *name) {
        return tree.Proxy()->mapFromSource(tree.Model()->index(path("x/") + name));
    };
    const auto branch = [&](const char *name) {
        const QRect row = view->visualRect(at(name));
        return view->viewport()
            ->grab(QRect(row.left() - view->indentation(), row.top(), view->indentation(), row.height()))
            .toImage();
    };
    ASSERT_TRUE(view->visualRect(at("empty")).isValid());
    EXPECT_TRUE(QTest::qWaitFor([&] { return branch("empty") != branch("parent"); }, ConditionWaitMs));
}

// The right-click menu belongs to the folder under the mouse; empty space has none.
TEST_F(ShellTreeTest, RightClickOnEmptySpaceOpensNoMenu)
{
    QDir().mkpath(path("m/one"));
    QDir().mkpath(path("m/two"));
    TShellTree tree;
    tree.resize(300, 600);
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree, ConditionWaitMs));
    tree.SetPath(path("m/one"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return tree.Path() == path("m/one"); }, ConditionWaitMs));
    QWidget *viewport = tree.Tree()->viewport();
    const auto rightClick = [&](const QPoint &at) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
        QApplication::sendEvent(viewport, &event);
        const bool shown = tree.PopupMenu()->isVisible();
        tree.PopupMenu()->hide();
        return shown;
    };
    const QRect row = tree.Tree()->visualRect(tree.Tree()->currentIndex());
    ASSERT_TRUE(row.isValid());
    // Below the last row.
    const QPoint empty(row.center().x(), viewport->height() - 3);
    ASSERT_FALSE(tree.Tree()->indexAt(empty).isValid());
    EXPECT_FALSE(rightClick(empty));
    EXPECT_EQ(tree.Path(), path("m/one"));
    EXPECT_TRUE(rightClick(row.center()));

    // The menu of another folder leaves the selection alone; its commands work on that folder.
    QRect twoRow;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            twoRow = tree.Tree()->visualRect(tree.Proxy()->mapFromSource(tree.Model()->index(path("m/two"))));
            return twoRow.isValid();
        },
        ConditionWaitMs));
    QContextMenuEvent event(QContextMenuEvent::Mouse, twoRow.center(),
                            viewport->mapToGlobal(twoRow.center()));
    QApplication::sendEvent(viewport, &event);
    ASSERT_TRUE(tree.PopupMenu()->isVisible());
    EXPECT_EQ(tree.Path(), path("m/one")) << "a right click selects nothing";
    QAction *rename = nullptr;
    for (QAction *action : tree.PopupMenu()->actions())
        if (action->text() == QStringLiteral("Rename"))
            rename = action;
    ASSERT_NE(rename, nullptr);
    tree.PopupMenu()->hide();
    rename->trigger();
    QLineEdit *editor = nullptr;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return (editor = viewport->findChild<QLineEdit *>()) != nullptr && editor->isVisible(); },
        ConditionWaitMs));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("two"));
    EXPECT_EQ(tree.Path(), path("m/one"));
}

// A wheel step turns a page of the tree, not a few lines.
TEST_F(ShellTreeTest, WheelStepsScrollByPages)
{
    for (int i = 0; i < 120; ++i)
        QDir().mkpath(path("w/f%1").arg(i));
    TShellTree tree;
    tree.resize(300, 400);
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree, ConditionWaitMs));
    tree.SetPath(path("w"));
    Children(tree, path("w"), 120);
    QScrollBar *bar = tree.Tree()->verticalScrollBar();
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->maximum() > 3 * bar->pageStep(); }, ConditionWaitMs));
    ASSERT_GT(bar->pageStep(), 3 * bar->singleStep()) << "a page is more than the lines of a wheel step";
    bar->setValue(0);
    QWidget *viewport = tree.Tree()->viewport();
    const auto wheel = [&](int delta) {
        const QPointF at = viewport->rect().center();
        QWheelEvent event(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &event);
    };
    wheel(-120);
    EXPECT_EQ(bar->value(), bar->pageStep());
    wheel(-240);
    EXPECT_EQ(bar->value(), 3 * bar->pageStep());
    wheel(120);
    EXPECT_EQ(bar->value(), 2 * bar->pageStep());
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

// Enter that ends a rename ends only the rename: a dialog holding the tree does not press its default
// button.
TEST_F(ShellTreeTest, EnterEndingARenameGoesNoFurther)
{
    QDir().mkpath(path("e/Old"));
    QDialog dialog;
    auto *layout = new QVBoxLayout(&dialog);
    auto *tree = new TShellTree(&dialog);
    auto *button = new QPushButton(QStringLiteral("Add Selected"), &dialog);
    button->setDefault(true);
    layout->addWidget(tree);
    layout->addWidget(button);
    QSignalSpy pressed(button, &QPushButton::clicked);
    QSignalSpy loaded(tree->Model(), &QFileSystemModel::directoryLoaded);
    dialog.resize(300, 400);
    dialog.show();
    tree->SetPath(path("e/Old"));
    ASSERT_TRUE(WaitFor([&] { return Loaded(loaded, path("e")); }));
    QSignalSpy changed(tree, &TShellTree::pathChanged);
    tree->RenameFolder();
    QLineEdit *editor = nullptr;
    ASSERT_TRUE(
        WaitFor([&] { return (editor = tree->Tree()->viewport()->findChild<QLineEdit *>()) != nullptr; }));
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, QStringLiteral("Renamed"));
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_TRUE(WaitFor([&] { return !changed.isEmpty(); })) << "no change told after the rename";
    EXPECT_TRUE(QFileInfo(path("e/Renamed")).isDir());
    EXPECT_TRUE(pressed.isEmpty()) << "the default button was pressed";
    EXPECT_TRUE(dialog.isVisible());
    // Enter with the rename over presses the default button as ever.
    QTest::keyClick(tree->Tree(), Qt::Key_Return);
    EXPECT_EQ(pressed.size(), 1);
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

// The right button selects nothing, also when pressed twice: the folder shown stays, and with it the
// files the dialog lists and their checks.
TEST_F(ShellTreeTest, ARightPressSelectsNoFolder)
{
    QDir().mkpath(path("r/one"));
    QDir().mkpath(path("r/two"));
    TShellTree tree;
    tree.resize(300, 600);
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree, ConditionWaitMs));
    tree.SetPath(path("r/one"));
    ASSERT_TRUE(WaitFor([&] { return tree.Path() == path("r/one"); }));
    QSignalSpy changes(&tree, &TShellTree::pathChanged);
    QWidget *viewport = tree.Tree()->viewport();
    // The rows move while the folders above are read: the point is found just before each use.
    const auto twoAt = [&] {
        const QModelIndex two = tree.Proxy()->mapFromSource(tree.Model()->index(path("r/two")));
        const QPoint at = tree.Tree()->visualRect(two).center();
        return tree.Tree()->indexAt(at) == two ? at : QPoint(-1, -1);
    };
    ASSERT_TRUE(WaitFor([&] { return twoAt().x() >= 0; }));
    // The presses themselves (the menu they open is another test's).
    const auto send = [&](QEvent::Type type, Qt::MouseButton button) {
        const QPoint at = twoAt();
        QMouseEvent event(type, at, viewport->mapToGlobal(at), button,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button),
                          Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    };
    for (const QEvent::Type type :
         {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonPress,
          QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease})
        send(type, Qt::RightButton);
    RunFor(100);
    EXPECT_EQ(tree.Path(), path("r/one"));
    EXPECT_EQ(changes.count(), 0);
}

// "New Folder" in a folder without folders: the new one shows below it, chosen, its name edited.
TEST_F(ShellTreeTest, ANewFolderInAFolderWithoutFoldersShowsAndIsNamed)
{
    QDir().mkpath(path("n/leaf"));
    QDir().mkpath(path("n/other/inside"));
    TShellTree tree;
    tree.resize(300, 600);
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree, ConditionWaitMs));
    // The folder is listed first: the tree finds out that it holds nothing to list, and shows it so;
    // then the user chooses it.
    tree.SetPath(path("n"));
    const QPersistentModelIndex leaf = tree.Proxy()->mapFromSource(tree.Model()->index(path("n/leaf")));
    ASSERT_TRUE(WaitFor([&] { return !tree.Proxy()->hasChildren(leaf); }));
    const auto leafAt = [&] {
        const QPoint at = tree.Tree()->visualRect(leaf).center();
        return tree.Tree()->indexAt(at) == leaf ? at : QPoint(-1, -1);
    };
    ASSERT_TRUE(WaitFor([&] { return leafAt().x() >= 0; }));
    QTest::mouseClick(tree.Tree()->viewport(), Qt::LeftButton, {}, leafAt());
    ASSERT_EQ(tree.Path(), path("n/leaf"));
    RunFor(100);

    const QString made = tree.NewFolder();
    ASSERT_EQ(made, path("n/leaf/New Folder"));
    QLineEdit *editor = nullptr;
    EXPECT_TRUE(WaitFor([&] {
        editor = tree.Tree()->viewport()->findChild<QLineEdit *>();
        return editor && editor->isVisible();
    })) << "no name editor";
    EXPECT_EQ(tree.Path(), made);
    const QRect row = tree.Tree()->visualRect(tree.Tree()->currentIndex());
    EXPECT_TRUE(row.isValid() && tree.Tree()->viewport()->rect().intersects(row))
        << "the new folder has no row";
    EXPECT_TRUE(tree.Tree()->isExpanded(leaf));
    EXPECT_TRUE(tree.Proxy()->hasChildren(leaf));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("New Folder"));
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, QStringLiteral("Trip"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_TRUE(WaitFor([&] { return QFileInfo(path("n/leaf/Trip")).isDir(); }));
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
