// "Select Photos and Videos": the folder tree on the left, the chosen folder's photos, videos and pages
// as a thumbnail grid with check boxes on the right, and where the new frames go. It adds nothing
// itself: the caller reads the result (1 "Add Selected", 8 "Add All", 2 "Cancel") and the files.
#pragma once

#include "utility/FileRoutine.h"

#include <QDialog>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;

namespace vtl {

class TQThumbnailGrid;
class TShellTree;
class TThumbnailItemList;

// Whether a file is already a frame of the project; safe on any thread (it may read the files).
using TInProjectCheck = std::function<bool(const QString &file)>;
// A folder's listing as ListFolderFiles gives it; run on a worker thread.
using TFolderLister =
    std::function<bool(QStringList &files, const QString &folder, const TListFolderOptions &options)>;

// What the dialog asks of the main window; each may be left empty.
struct TAddImagesHooks
{
    // Asked on the window thread, once: the look whether a file is already a frame (drawn greyed). The
    // dialog runs the look on a worker, so a slow disk never holds the window.
    std::function<TInProjectCheck()> InProjectCheck;
    // How folders are listed (empty: ListFolderFiles).
    TFolderLister ListFolder;
    std::function<void(int tip, const QString &text, const QString &heading)> ShowUsageTip;
    std::function<void(const QString &file)> PreviewFile; // the image editor or the video player
    QString DefaultFolder;                                // the folder the dialog opens in
    bool ProjectHasFrames = false;                        // the insert position is offered
    // The main window's grid: the dialog's grid shows thumbnails with its settings and disk cache.
    const TQThumbnailGrid *SettingsGrid = nullptr;
};

// File filters of the dialog.
enum class TAddImagesFilter : int
{
    Photos = 1,
    Videos = 2,
    Both = 3,
};

class TAddImagesDialog : public QDialog
{
    Q_OBJECT

public:
    static constexpr int mrAddAll = 8;
    // The size of the first use, before one is kept: 860 x 600 within nine tenths of the screen.
    [[nodiscard]] static QSize DefaultWindowSize();

    TAddImagesDialog(QWidget *parent, TAddImagesHooks hooks);
    ~TAddImagesDialog() override;

    // The files listed, in the order shown; GetFile is empty out of range.
    int FileCount() const;
    QString GetFile(int index) const;
    bool IsChecked(int index) const;
    bool GetInsertAtCurrent() const;
    void SetInsertAtCurrent(bool atCurrent);
    // Hidden when called from the new project wizard (new frames then go to the end).
    void SetInsertPositionVisible(bool visible);
    // The selected folder of the tree ("" for none).
    QString Folder() const;

    // Lists folder's files of the current filter ("_Preview.jpg" pictures left out) in the program's
    // sort order, on a worker: the grid fills when the listing arrives, and a listing asked for later
    // drops this one's answer.
    void setdirectory(const QString &folder, bool clearChecks = false);
    // Lists the tree's folder again, with the status text: the folder is read meanwhile.
    void RefreshDirectory(bool clearChecks);
    // A listing, a sort or a look for files already in the project is under way.
    [[nodiscard]] bool Busy() const;
    // The masks of a filter: photos with pages, videos, or both with pages.
    static QString FilterMask(TAddImagesFilter filter);

    // Controls.
    TShellTree *dirtree = nullptr;
    QComboBox *cmbInsertPosition = nullptr;
    TQThumbnailGrid *DirThumbGrid = nullptr;
    QLabel *lblSelStatus = nullptr;
    QLabel *lblFileTypes = nullptr;
    QToolButton *btnFileDisplay = nullptr, *btnChecking = nullptr, *btnPreview = nullptr;
    QPushButton *btnAdd = nullptr, *btnAddAll = nullptr, *btnCancel = nullptr;
    QMenu *popGrid = nullptr;
    QAction *tbiCheckSelected = nullptr, *tbiSelectAll = nullptr, *tbiDeselectAll = nullptr,
            *tbiPreview = nullptr;
    QAction *rdbImagesOnly = nullptr, *rdbVideosOnly = nullptr, *tbiShowImagesAndVideos = nullptr;
    QAction *mkSortName = nullptr, *mkSortCreateDateReversed = nullptr, *mkSortCreateDate = nullptr,
            *tbiRandomSort = nullptr;
    QAction *mkSmallThumbs = nullptr, *mkThumbnails = nullptr, *mkLargeThumbs = nullptr,
            *tbpFilmStrip = nullptr, *tbpDetails = nullptr;

    // "Add Selected": the checks (or, asked, the highlighted files); closes with 1 unless nothing is chosen.
    void btnAddClick();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    // Escape and F4 close, F5 refreshes, on their release, and only when their press came to this
    // window: the Escape that closed a menu does not close the dialog when it is let go.
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    // A double click in the grid checks the file under the mouse.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The key of the last press this window saw of those it acts on at their release (0: none).
    int FPressedKey = 0;

    void BuildWidgets();
    // Sorts the listed files on a worker; while a listing is under way, it is asked for again instead.
    void SortFiles();
    // A listing (or, without folder, a sort of the listed files) reached the window.
    void FilesArrived(quint64 run, const QString &folder, TAddImagesFilter filter, bool clearChecks,
                      const QStringList &files, const QList<TMessageRequest> &told);
    void ShowFolderStatus(const QString &folder, TAddImagesFilter filter);
    // The grid asks whether file is drawn greyed: unknown files are looked up on a worker and their
    // cells drawn afresh once they turn out to be frames.
    bool IsInProject(const QString &file);
    void StartInProjectLooks();
    void UpdateCheckStatus();
    // The status text, and the shorter form shown when the text is wider than the status line.
    void ShowStatusText(const QString &text, const QString &shortText = {});
    // The status line's text, or its short form, fitted to the line's width.
    void FitStatusText();
    void PopupFrom(QWidget *opener);
    // The menu as it opens: "Check Selected" enabled with files highlighted, and the marks on the
    // current filter, sort and display mode.
    void UpdateMenuMarks();
    void Preview();

    TAddImagesHooks FHooks;
    TThumbnailItemList *filebox = nullptr;
    QHash<QString, bool> FInProject;
    TInProjectCheck FInProjectCheck;
    bool FInProjectCheckTaken = false;
    QSet<QString> FInProjectAsked; // looks under way
    QStringList FInProjectQueue;   // looks to start as the window is next idle
    // The last listing or sort asked for; answers of older ones are dropped.
    quint64 FListingRun = 0;
    bool FListing = false;
    QString FListingFolder; // the folder being listed (empty: a sort of the listed files)
    bool FListingClearsChecks = false;
    QString FStatusText;
    QString FStatusShortText;
    // The status line's whole text, and the form it takes when that is too wide.
    QString FShownStatus;
    QString FShownShortStatus;
    bool FShown = false;
};

} // namespace vtl
