/*
 * Shows folders, and files when asked, as a tree below a list of shortcut places. QFileSystemModel
 * reads the disk, the proxy filters and sorts its rows, and the view shows the proxy, so an index
 * from the view must be mapped to the source before the model is asked about it. Whether an unread
 * folder can be expanded is found out off the window's thread and remembered until a Refresh or
 * new rows. Setters store their values before they refresh the proxy, because filtering and
 * sorting read them. SetPath selects a folder, and a flag with a zero timer keeps it in view while
 * rows still arrive.
 */
#include "utility/widgets/ShellTree.h"

#include "utility/FileMasks.h"
#include "utility/FileRoutine.h"
#include "utility/OffWindowWork.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QDirIterator>
#include <QEvent>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <memory>

namespace vtl {

namespace {

// Pseudo file systems are no places to keep pictures.
bool IsUserVolume(const QStorageInfo &volume)
{
    // The type is tested before the place, and both must pass: an ext4 disk at /media/a/disk is
    // taken, a tmpfs at /mnt/ram fails by type, and an ext4 volume at /boot fails by place.
    if (!volume.isValid() || !volume.isReady())
        return false;
    const QByteArray type = volume.fileSystemType();
    static const char *const pseudo[] = {"proc",    "sysfs",   "tmpfs",   "devtmpfs",  "devpts",
                                         "cgroup",  "cgroup2", "overlay", "squashfs",  "securityfs",
                                         "debugfs", "tracefs", "mqueue",  "hugetlbfs", "fusectl",
                                         "pstore",  "bpf",     "autofs",  "configfs",  "nsfs"};
    for (const char *p : pseudo)
        if (type == p)
            return false;
    const QString root = volume.rootPath();
    return root == QLatin1String("/") || root.startsWith(QLatin1String("/media/")) ||
           root.startsWith(QLatin1String("/mnt/")) || root.startsWith(QLatin1String("/run/media/")) ||
           root.startsWith(QLatin1String("/home"));
}

// Enter in a folder's name editor ends the rename there: it goes on to no default button of the
// window holding the tree.
class TFolderNameDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    bool eventFilter(QObject *editor, QEvent *event) override
    {
        // The base commits the name (queued) and lets the key through to the editor, which passes it on.
        const bool handled = QStyledItemDelegate::eventFilter(editor, event);
        // The base has to see the key first, or the new name would not be committed. Only Enter is
        // stopped here; other unhandled keys still reach the editor.
        if (!handled && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter)
                return true;
        }
        return handled;
    }
};

// Natural order as people read names: numbers by value ("img2" before "img10"), a name before its
// longer namesakes ("keep" before "keep2"), case ignored unless that is all that differs.
int NaturalNameCompare(const QString &a, const QString &b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (a.at(i).isDigit() && b.at(j).isDigit()) {
            // Both runs of digits are measured to their ends before they are compared. For
            // "img007" and "img12" the runs are "007" and "12"; the first shrinks to "7", which is
            // shorter, so "img007" comes first.
            qsizetype ei = i;
            qsizetype ej = j;
            while (ei < a.size() && a.at(ei).isDigit())
                ++ei;
            while (ej < b.size() && b.at(ej).isDigit())
                ++ej;
            // By value: without leading zeros the longer run is the larger number.
            while (i < ei - 1 && a.at(i) == u'0')
                ++i;
            // Stopping one digit before the end leaves "0" of a run such as "000", so zero still
            // counts as a number and not as an empty run.
            while (j < ej - 1 && b.at(j) == u'0')
                ++j;
            const QStringView va = QStringView(a).mid(i, ei - i);
            const QStringView vb = QStringView(b).mid(j, ej - j);
            if (va.size() != vb.size())
                return va.size() < vb.size() ? -1 : 1;
            // Runs of equal length without leading zeros order by value when compared as text.
            if (const int c = va.compare(vb); c != 0)
                return c;
            // Equal numbers are skipped as whole runs, however many zeros each had, and the
            // comparison goes on with the text behind them.
            i = ei;
            j = ej;
            continue;
        }
        // A digit against a letter also ends up here and is compared as a character.
        const QChar ca = a.at(i).toLower();
        const QChar cb = b.at(j).toLower();
        if (ca != cb)
            return ca < cb ? -1 : 1;
        ++i;
        ++j;
    }
    // One name is used up and the other goes on: the one with text left is the larger.
    if (i < a.size() || j < b.size())
        return i < a.size() ? 1 : -1;
    // Reached when the names differ at most in case or leading zeros, as "Keep" and "keep" or
    // "img01" and "img1". The exact comparison gives 0 only for identical names, so the order of
    // such pairs is fixed.
    return a.compare(b);
}

// Off the window's thread: the entries of folder that the masks pass, folders always; only the first
// when no item filter is left to judge them.
QStringList ProbeCandidates(const QString &folder, QDir::Filters filters, const QStringList &masks,
                            bool maskUse, bool firstOnly)
{
    // Runs on another thread, so it works on its arguments alone and touches neither proxy nor
    // model. With firstOnly one hit settles the question; otherwise the whole folder is listed,
    // because the item filters may refuse the first entries and accept a later one.
    QStringList found;
    QDirIterator entries(folder, filters & ~QDir::Drives);
    while (entries.hasNext()) {
        const QFileInfo entry(entries.next());
        if (!entry.isDir() && maskUse && !MatchesAnyMask(entry.fileName(), masks))
            continue;
        found << entry.filePath();
        if (firstOnly)
            break;
    }
    return found;
}

} // namespace

// ---- TShellTreeProxy ----

TShellTreeProxy::TShellTreeProxy(QObject *parent)
    : QSortFilterProxyModel(parent)
{
    setDynamicSortFilter(true);
}

void TShellTreeProxy::setSourceModel(QAbstractItemModel *model)
{
    // The connection to the former model is cut first, or rows arriving there would still clear
    // answers here.
    if (sourceModel())
        disconnect(sourceModel(), &QAbstractItemModel::rowsInserted, this, nullptr);
    QSortFilterProxyModel::setSourceModel(model);
    // Made after the base has connected its own slots, so the proxy has taken the new rows in by
    // the time ChildrenArrived runs.
    if (model)
        connect(model, &QAbstractItemModel::rowsInserted, this,
                [this](const QModelIndex &parent) { ChildrenArrived(parent); });
}

void TShellTreeProxy::Refresh()
{
    // The answers of earlier looks are dropped with them.
    FHasChildren.clear();
    // Both tables are emptied before invalidate, since the view may ask hasChildren again at once
    // and would get answers found under the old masks and filters. Emptying FProbing also makes
    // looks still under way stale.
    FProbing.clear();
    invalidate();
    sort(0, Qt::AscendingOrder);
}

bool TShellTreeProxy::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    // The source must be a QFileSystemModel: the cast here and in the methods below is unchecked.
    const auto *model = static_cast<const QFileSystemModel *>(sourceModel());
    const QModelIndex index = model->index(sourceRow, 0, sourceParent);
    const QString path = model->filePath(index);
    // Folders skip the masks and are judged by OnDirAdd alone; otherwise a mask such as "*.jpg"
    // would hide the folders that lead to the pictures.
    if (model->isDir(index))
        return !OnDirAdd || OnDirAdd(path);
    if (MaskUse && !MatchesAnyMask(model->fileName(index), Masks))
        return false;
    return !OnFileAdd || OnFileAdd(path);
}

bool TShellTreeProxy::hasChildren(const QModelIndex &parent) const
{
    const QModelIndex source = mapToSource(parent);
    const auto *model = static_cast<const QFileSystemModel *>(sourceModel());
    // A folder not read yet shows an expansion button only when it holds something the tree lists.
    if (!parent.isValid() || !model->isDir(source) || !model->canFetchMore(source))
        return QSortFilterProxyModel::hasChildren(parent);
    // A remembered answer is used as it is; only a folder without one starts a look at the disk.
    const QString folder = model->filePath(source);
    if (const auto known = FHasChildren.constFind(folder); known != FHasChildren.cend())
        return known.value();
    // Until the answer is in, the folder counts as expandable, so the view never waits for a slow
    // disk. When nothing is found, ProbeAnswered has the view ask again and the button goes.
    StartProbe(folder, model->filter());
    return true;
}

void TShellTreeProxy::StartProbe(const QString &folder, QDir::Filters filters) const
{
    // The view can ask about the same folder many times while it draws; one look at a time is
    // enough.
    if (FProbing.contains(folder))
        return;
    // The number tells this look from a later one at the same folder. If look 4 is running when
    // Refresh clears the table and look 5 starts, answer 4 finds 5 in the table and is dropped,
    // and answer 5 counts.
    const quint64 probe = ++FLastProbe;
    FProbing.insert(folder, probe);
    // hasChildren is const, but the answer later changes the remembered state, so the constness is
    // cast away here.
    auto *self = const_cast<TShellTreeProxy *>(this);
    const bool firstOnly = !OnDirAdd && !OnFileAdd;
    // Masks and MaskUse are copied into the task, as the setters may change them while it runs.
    // The item filters stay behind and are applied to the candidates in ProbeAnswered.
    RunOffWindow<QStringList>(
        self,
        [folder, filters, masks = Masks, maskUse = MaskUse, firstOnly] {
            return ProbeCandidates(folder, filters, masks, maskUse, firstOnly);
        },
        [self, folder, probe](const QStringList &candidates) {
            self->ProbeAnswered(folder, candidates, probe);
        });
}

void TShellTreeProxy::ProbeAnswered(const QString &folder, const QStringList &candidates, quint64 probe)
{
    // A look that a Refresh or new entries made stale tells nothing.
    if (FProbing.value(folder) != probe)
        return;
    FProbing.remove(folder);
    // The candidates have already passed the masks, so only the item filters are left to ask. An
    // empty list gives false.
    const bool any = std::any_of(candidates.cbegin(), candidates.cend(), [this](const QString &path) {
        const QFileInfo entry(path);
        return entry.isDir() ? !OnDirAdd || OnDirAdd(path) : !OnFileAdd || OnFileAdd(path);
    });
    FHasChildren.insert(folder, any);
    // The view was told true in the meantime, so only the answer "nothing" changes what it shows.
    if (!any)
        AskViewAgain();
}

void TShellTreeProxy::ChildrenArrived(const QModelIndex &sourceParent)
{
    const auto *model = static_cast<const QFileSystemModel *>(sourceModel());
    const QString folder = model->filePath(sourceParent);
    // A folder without an answer counts as not marked empty: its button is still there, and the
    // view need not be asked again.
    const bool markedEmpty = !FHasChildren.value(folder, true);
    // With rows present the stored answer is out of date, and a look still under way is dropped by
    // removing its number.
    FHasChildren.remove(folder);
    FProbing.remove(folder);
    if (markedEmpty)
        AskViewAgain();
}

void TShellTreeProxy::AskViewAgain()
{
    // Several folders can turn out empty in one go; they share a single layout change.
    if (FLayoutPending)
        return;
    FLayoutPending = true;
    // Put off to the event loop because a caller may be in the middle of a row insertion, where a
    // layout change must not be nested. The flag is cleared before the signals, so a request made
    // during them is not lost.
    QTimer::singleShot(0, this, [this] {
        FLayoutPending = false;
        emit layoutAboutToBeChanged();
        emit layoutChanged();
    });
}

bool TShellTreeProxy::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    const auto *model = static_cast<const QFileSystemModel *>(sourceModel());
    const bool leftDir = model->isDir(left);
    const bool rightDir = model->isDir(right);
    // Folders come before files in either order. This holds because the proxy itself always sorts
    // ascending and the direction chosen by the user is applied only at the end, to files.
    if (leftDir != rightDir)
        return leftDir;
    const int byName = NaturalNameCompare(model->fileName(left), model->fileName(right));
    // Folders are always in ascending name order.
    if (leftDir)
        return byName < 0;
    // 0 stands for a tie, which the name decides below; sorting by name simply leaves it at 0.
    int result = 0;
    switch (SortType) {
    case TFileSortType::Size:
        result = model->size(left) < model->size(right) ? -1 : model->size(left) > model->size(right) ? 1 : 0;
        break;
    case TFileSortType::Type:
        result = NaturalNameCompare(QFileInfo(model->fileName(left)).suffix(),
                                    QFileInfo(model->fileName(right)).suffix());
        break;
    case TFileSortType::Date:
        result = model->lastModified(left) < model->lastModified(right)   ? -1
                 : model->lastModified(left) > model->lastModified(right) ? 1
                                                                          : 0;
        break;
    case TFileSortType::Name:
        break;
    }
    if (result == 0)
        result = byName;
    // Sizes 10 and 20 give -1: true when ascending, false when descending. Ties broken by name
    // turn round with the order too, and identical items give false both ways, as a sort needs.
    return SortOrder == TFileSortOrder::Ascending ? result < 0 : result > 0;
}

// ---- TShellTree ----

TShellTree::TShellTree(QWidget *parent)
    : QWidget(parent)
    , FModel(new QFileSystemModel(this))
    , FProxy(new TShellTreeProxy(this))
    , FTree(new QTreeView(this))
    , FPlaces(new QListWidget(this))
{
    resize(170, 270);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    FPlaces->setMaximumHeight(84);
    layout->addWidget(FPlaces);
    layout->addWidget(FTree, 1);

    FModel->setReadOnly(false); // folders are renamed in place
    FModel->setResolveSymlinks(true);
    // The filters are set before the root path, so the first reading of the disk already follows
    // them.
    ApplyFilters();
    FModel->setRootPath(QStringLiteral("/"));
    FProxy->setSourceModel(FModel);
    FProxy->sort(0, Qt::AscendingOrder);
    FTree->setModel(FProxy);
    FTree->setRootIndex(FProxy->mapFromSource(FModel->index(QStringLiteral("/"))));
    // Column 0 is the name; the model's other columns are hidden.
    for (int column = 1; column < FModel->columnCount(); ++column)
        FTree->hideColumn(column);
    FTree->header()->hide();
    FTree->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    FTree->setItemDelegate(new TFolderNameDelegate(FTree));
    FTree->setIndentation(19);
    FTree->setUniformRowHeights(true);

    // The selection model exists only after setModel, so this connection has to follow it.
    // Comparing with the last path keeps the signal quiet when the current item moves from one
    // file to another, where the path is empty both times.
    connect(FTree->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        const QString path = Path();
        if (path != FLastPath) {
            FLastPath = path;
            emit pathChanged(path);
        }
    });
    // A folder renamed in place keeps its node, so the selection does not change; its path (or the
    // path of the folder selected below it) does, and that is told like a change of selection.
    connect(FModel, &QFileSystemModel::fileRenamed, this, [this] {
        // No comparison here: the signal is sent for each rename the model reports, so a receiver
        // can get the same path twice.
        FLastPath = Path();
        emit pathChanged(FLastPath);
    });
    // The model reads folders in the background: rows arriving above the selected folder, and the
    // view's first layout, would push it out of sight. It is brought back into view until the user
    // scrolls or clicks in the tree.
    FInViewTimer = new QTimer(this);
    FInViewTimer->setSingleShot(true);
    // Each start sets the zero timer anew, so a burst of arriving rows ends in one scroll after
    // the events at hand.
    FInViewTimer->setInterval(0);
    connect(FInViewTimer, &QTimer::timeout, this, &TShellTree::KeepCurrentInView);
    const auto later = [this] {
        if (FKeepCurrentInView)
            FInViewTimer->start();
    };
    connect(FProxy, &QAbstractItemModel::rowsInserted, this, later);
    connect(FProxy, &QAbstractItemModel::rowsRemoved, this, later);
    connect(FProxy, &QAbstractItemModel::layoutChanged, this, later);
    // actionTriggered comes from slider actions and not from setValue, so the tree's own scrolling
    // to the selected folder does not clear the flag.
    connect(FTree->verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
            [this] { FKeepCurrentInView = false; });
    // The filter is installed once FInViewTimer exists, because a resize starts that timer. The
    // viewport gets the mouse and wheel events, the tree itself the menu key.
    FTree->viewport()->installEventFilter(this);
    FTree->installEventFilter(this);
    connect(FPlaces, &QListWidget::itemActivated, this,
            [this](QListWidgetItem *item) { SetPath(item->data(Qt::UserRole).toString()); });
    // Where one click also activates an item, both signals arrive; the second SetPath finds the
    // folder selected and returns.
    connect(FPlaces, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { SetPath(item->data(Qt::UserRole).toString()); });
    RefreshPlaces();

    // Volumes mounted or removed while the tree is shown.
    FVolumeTimer = new QTimer(this);
    FVolumeTimer->setInterval(VolumeCheckMs);
    connect(FVolumeTimer, &QTimer::timeout, this, [this] { (void)CheckVolumes(); });

    FPopup = new QMenu(this);
    // The menu's commands work on the folder it was opened for, which a right click does not select.
    FPopup->addAction(QStringLiteral("New Folder"), this, [this] { (void)NewFolder(FolderOf(FMenuIndex)); });
    QAction *rename = FPopup->addAction(QStringLiteral("Rename"), this, [this] {
        if (FMenuIndex.isValid() && !FolderOf(FMenuIndex).isEmpty())
            FTree->edit(FMenuIndex);
    });
    rename->setShortcut(QKeySequence(Qt::Key_F2));
    FPopup->addSeparator();
    FPopup->addAction(QStringLiteral("Open in File Manager"), this, [this] {
        if (const QString folder = FolderOf(FMenuIndex); !folder.isEmpty())
            LaunchDocument(folder, MessageBoxHost());
    });
    FTree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FTree, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        // From the keyboard the menu is the selected folder's; from the mouse the one under it, and
        // empty space has none.
        const QModelIndex index = FContextFromKeyboard ? FTree->currentIndex() : FTree->indexAt(at);
        if (!index.isValid())
            return;
        FMenuIndex = index;
        // On a file the menu still opens, but with its actions disabled, as each of them needs a
        // folder.
        const bool folder = !FolderOf(index).isEmpty();
        for (QAction *action : FPopup->actions())
            action->setEnabled(folder);
        // From the keyboard it opens a quarter into the folder's row.
        const QRect row = FTree->visualRect(index);
        // A row 120 wide and 20 high at (38, 60) gives the point (68, 65).
        const QPoint place =
            FContextFromKeyboard ? row.topLeft() + QPoint(row.width() / 4, row.height() / 4) : at;
        FPopup->popup(FTree->viewport()->mapToGlobal(place));
    });
}

QString TShellTree::NewFolder(const QString &in)
{
    // Without a given folder the new one goes into the selected folder. The result is empty when
    // there is no folder to put it in or it can't be made.
    const QString parent = in.isEmpty() ? Path() : in;
    if (parent.isEmpty())
        return {};
    const QString folder =
        GetUniqueFileName(IncludeTrailingSlash(parent) + QStringLiteral("New Folder"), QStringLiteral(" "));
    if (folder.isEmpty() || !QDir().mkdir(folder))
        return {};
    SetPath(folder);
    // The model lists the new folder a moment later; it is selected and named then.
    QTimer::singleShot(0, this, [this, folder] {
        // Does nothing if the folder is selected already. The name editor opens only when the new
        // folder really is the selected one, so it can't open on another folder that was selected
        // instead.
        SetPath(folder);
        if (Path() == folder)
            RenameFolder();
    });
    return folder;
}

void TShellTree::RenameFolder()
{
    const QModelIndex current = FTree->currentIndex();
    // Path is empty for a selected file, so only folders can be renamed this way.
    if (current.isValid() && !Path().isEmpty())
        FTree->edit(current);
}

QStringList TShellTree::VolumeRoots()
{
    QStringList roots;
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes())
        if (IsUserVolume(volume))
            roots << volume.rootPath();
    return roots;
}

bool TShellTree::CheckVolumes()
{
    const QStringList roots = VolumeRoots();
    // The order counts as well as the content. RefreshPlaces stores the new roots in FVolumes, so
    // the same change is not reported again at the next check.
    if (roots == FVolumes)
        return false;
    RefreshPlaces();
    return true;
}

void TShellTree::ApplyFilters()
{
    QDir::Filters filters = QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives;
    if (FOptions.testFlag(TVisOption::NonFolders))
        filters |= QDir::Files;
    if (FOptions.testFlag(TVisOption::Hidden))
        filters |= QDir::Hidden | QDir::System;
    // hasChildren hands this same filter to its looks at the disk, so hidden entries and files
    // count there only when the tree lists them.
    FModel->setFilter(filters);
}

void TShellTree::SetOptions(TVisOptions options)
{
    // Folders can't be switched off, whatever the caller passes.
    FOptions = options | TVisOption::Folders;
    ApplyFilters();
    FProxy->Refresh();
}

QString TShellTree::FileMask() const
{
    return FProxy->Masks.join(u';');
}

void TShellTree::SetFileMask(const QString &masks)
{
    FProxy->Masks = SplitFileMasks(masks);
    // Masks touch files alone, so a tree of folders needs no refresh. The stored value takes
    // effect when SetOptions turns files on, since that refreshes the proxy.
    if (FOptions.testFlag(TVisOption::NonFolders))
        FProxy->Refresh();
}

void TShellTree::SetFileMaskUse(bool use)
{
    FProxy->MaskUse = use;
    if (FOptions.testFlag(TVisOption::NonFolders))
        FProxy->Refresh();
}

void TShellTree::SetFileSort(TFileSortType type, TFileSortOrder order)
{
    FProxy->SortType = type;
    FProxy->SortOrder = order;
    FProxy->Refresh();
}

void TShellTree::SetOnDirAdd(TShellItemFilter filter)
{
    // The filter is asked for each folder the proxy judges and again for the candidates of a look
    // at the disk. Setting one also makes those looks list whole folders instead of stopping at
    // the first entry.
    FProxy->OnDirAdd = std::move(filter);
    FProxy->Refresh();
}

void TShellTree::SetOnFileAdd(TShellItemFilter filter)
{
    FProxy->OnFileAdd = std::move(filter);
    FProxy->Refresh();
}

QString TShellTree::Path() const
{
    return FolderOf(FTree->currentIndex());
}

QString TShellTree::FolderOf(const QModelIndex &index) const
{
    if (!index.isValid())
        return {};
    const QModelIndex source = FProxy->mapToSource(index);
    // A file gives the same empty text as no index at all; callers take either as "no folder".
    return FModel->isDir(source) ? FModel->filePath(source) : QString();
}

void TShellTree::SetPath(const QString &path)
{
    const QString folder = NearestExistingFolder(path);
    // For the folder already selected, the user's scrolling and collapsed branches are left alone.
    if (folder.isEmpty() || folder == Path())
        return;
    const QModelIndex index = FProxy->mapFromSource(FModel->index(folder));
    // A folder that the filters keep out has no index in the proxy, and the selection stays as it
    // was.
    if (!index.isValid())
        return;
    // For /home/a/b this expands a, home and /, and the line after the loop opens b itself to show
    // what it holds.
    for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
        FTree->expand(parent);
    FTree->expand(index);
    FTree->setCurrentIndex(index);
    // The scroll below may come too early, as rows above can still arrive; the flag has the timer
    // repeat it.
    FKeepCurrentInView = true;
    KeepCurrentInView();
}

void TShellTree::KeepCurrentInView()
{
    if (FKeepCurrentInView && FTree->currentIndex().isValid())
        FTree->scrollTo(FTree->currentIndex());
}

bool TShellTree::eventFilter(QObject *watched, QEvent *event)
{
    // Noted here because customContextMenuRequested passes on a position but not whether the mouse
    // or the keyboard asked.
    if ((watched == FTree || watched == FTree->viewport()) && event->type() == QEvent::ContextMenu)
        FContextFromKeyboard =
            static_cast<QContextMenuEvent *>(event)->reason() == QContextMenuEvent::Keyboard;
    if (watched == FTree->viewport() && event->type() == QEvent::Wheel &&
        static_cast<QWheelEvent *>(event)->angleDelta().y() != 0) {
        // A wheel step turns a page of the tree.
        FKeepCurrentInView = false;
        // Fine-grained wheels send parts of a step, so the parts are added up. A sum of 2.5 times
        // WheelStep turns two pages up and keeps half a step for the next event; negative sums
        // turn pages down in the same way.
        FWheelDelta += static_cast<QWheelEvent *>(event)->angleDelta().y();
        QScrollBar *bar = FTree->verticalScrollBar();
        for (; FWheelDelta >= WheelStep; FWheelDelta -= WheelStep)
            bar->triggerAction(QAbstractSlider::SliderPageStepSub);
        for (; FWheelDelta <= -WheelStep; FWheelDelta += WheelStep)
            bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        event->accept();
        // Taking the event keeps the tree from scrolling by lines on top of the pages.
        return true;
    }
    if (watched == FTree->viewport()) {
        // This comes before the right button is filtered out, so a right press also stops the tree
        // from jumping back to the selected folder. A wheel event gets this far only without
        // vertical movement.
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::Wheel)
            FKeepCurrentInView = false;
        else if (event->type() == QEvent::Resize && FKeepCurrentInView)
            FInViewTimer->start();
        // The right button selects nothing: it only opens the menu of the folder under it.
        const bool mouse = event->type() == QEvent::MouseButtonPress ||
                           event->type() == QEvent::MouseButtonDblClick ||
                           event->type() == QEvent::MouseButtonRelease;
        if (mouse && static_cast<QMouseEvent *>(event)->button() == Qt::RightButton) {
            event->accept();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

QStringList TShellTree::Places() const
{
    QStringList places;
    for (int i = 0; i < FPlaces->count(); ++i)
        places << FPlaces->item(i)->data(Qt::UserRole).toString();
    return places;
}

void TShellTree::RefreshPlaces()
{
    FPlaces->clear();
    auto add = [this](const QString &caption, const QString &path) {
        // The first entry for a path wins: a home folder that is also a mounted volume is listed
        // once, as "Home". The order of the calls below therefore decides the caption.
        if (path.isEmpty() || !QFileInfo(path).isDir() || Places().contains(path))
            return;
        // Created with the list as parent, the item is appended at once and owned by the list.
        auto *item = new QListWidgetItem(caption, FPlaces);
        item->setData(Qt::UserRole, path);
        item->setToolTip(path);
    };
    add(QStringLiteral("Home"), QDir::homePath());
    add(QStringLiteral("Pictures"), QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
    // All user volumes are stored, even those that add skips as duplicates; otherwise CheckVolumes
    // would see a difference each time and rebuild the list.
    FVolumes = VolumeRoots();
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        if (!IsUserVolume(volume))
            continue;
        const QString name = volume.rootPath() == QLatin1String("/") ? QStringLiteral("Computer")
                             : volume.displayName().isEmpty()        ? volume.rootPath()
                                                                     : volume.displayName();
        add(name, volume.rootPath());
    }
}

void TShellTree::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Volumes mounted or removed while the tree was hidden.
    RefreshPlaces();
    // The timer runs only between show and hide, so a hidden tree does not query the mounted
    // volumes; the refresh above makes up for that time.
    FVolumeTimer->start();
    // Shown (again), the tree shows its selected folder.
    FKeepCurrentInView = true;
    KeepCurrentInView();
}

void TShellTree::hideEvent(QHideEvent *event)
{
    FVolumeTimer->stop();
    QWidget::hideEvent(event);
}

} // namespace vtl
