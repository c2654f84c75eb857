// The folder tree: the user's places (home, pictures, mounted volumes) above a tree of the file system
// on QFileSystemModel, folders in natural name order and, on request, files filtered by masks and sorted
// by name, size, type or date. Folders are made and renamed in place; mounted volumes come and go with the
// places, also while the tree is shown.
#pragma once

#include <QDir>
#include <QFlags>
#include <QHash>
#include <QSet>
#include <QSortFilterProxyModel>
#include <QWidget>
#include <functional>

class QFileSystemModel;
class QListWidget;
class QMenu;
class QTimer;
class QTreeView;

namespace vtl {

enum class TVisOption : int
{
    Folders = 0x1,
    NonFolders = 0x2,
    Hidden = 0x4,
};
Q_DECLARE_FLAGS(TVisOptions, TVisOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TVisOptions)

enum class TFileSortType : int
{
    Name = 0,
    Size = 1,
    Type = 2,
    Date = 3,
};

enum class TFileSortOrder : int
{
    Ascending = 0,
    Descending = 1,
};

// A filter of the items about to be listed: false keeps the item out (the full path is given).
using TShellItemFilter = std::function<bool(const QString &path)>;

// The tree's order and filter over the file system model.
class TShellTreeProxy : public QSortFilterProxyModel
{
public:
    explicit TShellTreeProxy(QObject *parent);

    QStringList Masks = {QStringLiteral("*.*")};
    bool MaskUse = false;
    TFileSortType SortType = TFileSortType::Name;
    TFileSortOrder SortOrder = TFileSortOrder::Ascending;
    TShellItemFilter OnDirAdd;
    TShellItemFilter OnFileAdd;

    void setSourceModel(QAbstractItemModel *model) override;
    // Re-applies the filter and the order after a change of the fields above.
    void Refresh();
    // A folder the model has not read yet has children when it holds a folder (or, when files are
    // listed, a file) that the filter passes; looked at once per folder until the next Refresh. The look
    // runs on a worker, so a slow mount never holds up the window: until it answers the folder shows
    // an expansion button, which goes when the folder turns out to hold nothing to list.
    bool hasChildren(const QModelIndex &parent = QModelIndex()) const override;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    void StartProbe(const QString &folder, QDir::Filters filters) const;
    // On the window's thread: the entries the worker found that the masks pass; the item filters decide.
    void ProbeAnswered(const QString &folder, const QStringList &candidates, quint64 probe);
    // Entries arrived in a folder (one made in it, or found when it was read): what was known of its
    // children is forgotten and looked at again, and the view asks again for the buttons it shows.
    void ChildrenArrived(const QModelIndex &sourceParent);
    // The view asks again for the expansion buttons (once for every change of this turn).
    void AskViewAgain();

    mutable QHash<QString, bool> FHasChildren;
    // The folders being looked into, each with the number of its look: only the last look answers.
    mutable QHash<QString, quint64> FProbing;
    mutable quint64 FLastProbe = 0;
    bool FLayoutPending = false;
};

class TShellTree : public QWidget
{
    Q_OBJECT

public:
    explicit TShellTree(QWidget *parent = nullptr);

    // What the tree lists; folders always.
    TVisOptions Options() const { return FOptions; }
    void SetOptions(TVisOptions options);
    // The masks joined with ";"; setting trims, splits at ";" and takes "*.*" for an empty text.
    QString FileMask() const;
    void SetFileMask(const QString &masks);
    bool FileMaskUse() const { return FProxy->MaskUse; }
    void SetFileMaskUse(bool use);
    void SetFileSort(TFileSortType type, TFileSortOrder order);
    void SetOnDirAdd(TShellItemFilter filter);
    void SetOnFileAdd(TShellItemFilter filter);

    // The selected folder's path; empty when a place without a folder or nothing is selected.
    QString Path() const;
    // Selects the nearest existing folder of path (nothing for a relative or empty path), expanded and
    // scrolled into view; it is kept in view while the folders above it are read (and whenever the
    // tree is shown), until the user scrolls or clicks in the tree.
    void SetPath(const QString &path);
    // The places listed above the tree: home, pictures and the mounted volumes, by path.
    QStringList Places() const;
    void RefreshPlaces();
    // The places again when a volume was mounted or removed since the last look (checked every
    // VolumeCheckMs while the tree is shown); true when they changed.
    bool CheckVolumes();
    static constexpr int VolumeCheckMs = 2000;

    // The tree's pop-up menu of the folder right-clicked (or, from the keyboard, the selected one),
    // which it leaves unselected: "New Folder" (made in it, then selected and renamed in place),
    // "Rename" and "Open in File Manager". Empty space has no menu.
    QMenu *PopupMenu() const { return FPopup; }
    // Makes "New Folder" (or "New Folder (2)" ...) in parent (empty: the selected folder) and selects
    // it; its path, or empty when it could not be made.
    QString NewFolder(const QString &parent = {});
    // Edits the selected folder's name in place.
    void RenameFolder();

    QTreeView *Tree() const { return FTree; }
    QListWidget *PlaceList() const { return FPlaces; }
    QFileSystemModel *Model() const { return FModel; }
    TShellTreeProxy *Proxy() const { return FProxy; }

signals:
    // The selected folder changed (also to none), or its path did: a folder was renamed in place.
    void pathChanged(const QString &path);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void ApplyFilters();
    [[nodiscard]] QString FolderOf(const QModelIndex &index) const;
    void KeepCurrentInView();
    [[nodiscard]] static QStringList VolumeRoots();

    TVisOptions FOptions = TVisOption::Folders;
    QFileSystemModel *FModel = nullptr;
    TShellTreeProxy *FProxy = nullptr;
    QTreeView *FTree = nullptr;
    QListWidget *FPlaces = nullptr;
    QMenu *FPopup = nullptr;
    QTimer *FVolumeTimer = nullptr;
    QTimer *FInViewTimer = nullptr;
    QStringList FVolumes;
    QString FLastPath;
    bool FKeepCurrentInView = false;
    bool FContextFromKeyboard = false;
    QPersistentModelIndex FMenuIndex; // the node the pop-up menu was opened for
    // Wheel turns not yet worth a page; a page for every WheelStep.
    int FWheelDelta = 0;
    static constexpr int WheelStep = 120;
};

} // namespace vtl
