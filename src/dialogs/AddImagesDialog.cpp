/*
 * Lets the user pick photos and videos from a folder tree and a thumbnail grid with check boxes.
 * Choosing a folder leads through RefreshDirectory and setdirectory to a listing on a worker,
 * whose result FilesArrived puts into filebox, the list the grid shows. FListingRun numbers these
 * jobs, so that an answer overtaken by a newer request is dropped. Filter, sort order and layout
 * live in AppSettings, must be stored there before a refresh or sort, and outlast the dialog.
 * After it closes, the caller reads the files through FileCount, GetFile and IsChecked.
 */
#include "dialogs/AddImagesDialog.h"

#include "editor/FileListSort.h"
#include "model/Globals.h"
#include "model/ProjectTypes.h"
#include "pages/PageServices.h"
#include "platform/Dialogs.h"
#include "platform/ImageIO.h"
#include "render/IEFunctions.h"
#include "utility/FileMasks.h"
#include "utility/FileRoutine.h"
#include "utility/OffWindowWork.h"
#include "utility/ShellIcons.h"
#include "utility/SystemRoutine.h"
#include "utility/ThumbnailLayout.h"
#include "utility/widgets/MessageBoxes.h"
#include "utility/widgets/ShellTree.h"
#include "utility/widgets/ThumbnailGrid.h"

#include <QActionGroup>
#include <QComboBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <memory>
#include <utility>

namespace vtl {

namespace {

// The tip about the order of added files appears above this number, so from the fourth checked
// file on.
constexpr int ManyChecked = 3;
const QString NothingCheckedText =
    QStringLiteral("You have not checked any photos to add to your slideshow.");

// What a listing on a worker would tell the user, kept to be told on the window thread.
class TKeptQuestions : public TQuestionHost
{
public:
    // Called on the worker, where no window may be opened. The request is noted and answered with
    // mrNone, so the listing carries on without waiting for the user.
    int AskUser(const TMessageRequest &request) override
    {
        Requests << request;
        return mrNone;
    }
    // In the order asked; FilesArrived shows them in the same order.
    QList<TMessageRequest> Requests;
};

// What a listing hands from the worker to the window: the files, already filtered and sorted, and
// the messages still to be shown.
struct TFolderFiles
{
    QStringList Files;
    QList<TMessageRequest> Told;
};

// The order of the program's sort, with dates read from the files alone (a worker's sort leaves the
// date cache to the window). A sort that fails leaves the files as listed.
void SortFilesOffWindow(QStringList &files, int method, bool reverse)
{
    try {
        SortFileList(files, SortMethodFromCode(method), reverse, {}, true, TSortDates::FilesOnly);
    } catch (const std::exception &) {
        // The listed order stands.
    }
}

} // namespace

QString TAddImagesDialog::FilterMask(TAddImagesFilter filter)
{
    // The filter is cast from a stored number, so a value outside the enum passes through the
    // switch and gets the full mask, as Both does. The lists are joined as they stand, with no
    // separator added here.
    switch (filter) {
    case TAddImagesFilter::Photos:
        return GetImageFileExtensions(true, true) + TitlePageExtList;
    case TAddImagesFilter::Videos:
        return SupportedVideoExtList;
    case TAddImagesFilter::Both:
        break;
    }
    return GetImageFileExtensions(true, true) + SupportedVideoExtList + TitlePageExtList;
}

TAddImagesDialog::TAddImagesDialog(QWidget *parent, TAddImagesHooks hooks)
    : QDialog(parent)
    , FHooks(std::move(hooks))
{
    setWindowTitle(QStringLiteral("Select Photos and Videos"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    BuildWidgets();
}

TAddImagesDialog::~TAddImagesDialog()
{
    // The grid is a child widget and is deleted later, by the base class. Its thumbnail work is
    // stopped here, while the dialog and its callbacks are still whole.
    DirThumbGrid->ShutdownThumbnailing(false);
}

void TAddImagesDialog::BuildWidgets()
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Add photos and videos to your slideshow"), this));
    auto *splitter = new QSplitter(this);
    layout->addWidget(splitter, 1);

    auto *pnlFolder = new QWidget(splitter);
    auto *folderLayout = new QVBoxLayout(pnlFolder);
    folderLayout->setContentsMargins(0, 0, 0, 0);
    dirtree = new TShellTree(pnlFolder);
    folderLayout->addWidget(dirtree, 1);
    cmbInsertPosition = new QComboBox(pnlFolder);
    cmbInsertPosition->addItems(
        {QStringLiteral("Add at current position"), QStringLiteral("Add to end of slideshow")});
    cmbInsertPosition->setToolTip(
        QStringLiteral("Specify whether the new photos will be added after the currently "
                       "selected frame or added to the end of the slideshow"));
    folderLayout->addWidget(cmbInsertPosition);

    auto *pnlGrid = new QWidget(splitter);
    auto *gridLayout = new QVBoxLayout(pnlGrid);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    // The list behind the grid: positions reported by the grid are used as indexes into it,
    // through GetFile.
    filebox = new TThumbnailItemList(this);
    DirThumbGrid = new TQThumbnailGrid(pnlGrid);
    DirThumbGrid->Options.CheckBoxClickArea = _ccHalf;
    // The cells stand a little closer than the main grid's.
    DirThumbGrid->Layout().Settings.CellPadding = 5;
    DirThumbGrid->Layout().Settings.CellSpacing = 3;
    DirThumbGrid->Options.HideFileExtensions = true;
    DirThumbGrid->Options.MaxFileSize = 0;
    DirThumbGrid->Options.MaxVideoFileSize = 0;
    DirThumbGrid->Options.SupportedFormats = FilterMask(TAddImagesFilter::Both);
    DirThumbGrid->DiskCache().Settings.MaxCount = 1000;
    DirThumbGrid->SetShowCheckboxes(true);
    DirThumbGrid->SetAttachedFileControl(filebox);
    // Photos turned by their camera's orientation tag show upright.
    DirThumbGrid->Options.AutoAdjustOrientation = true;
    // A title page shows the preview picture kept beside it.
    DirThumbGrid->OnLoadImage = [](QImage &picture, QString &fileName, bool &handled) {
        if (!FileMatchesExtList(fileName, TitlePageExtList))
            return;
        // Set for title pages alone; for any other file the callback returns early and the grid
        // loads the picture itself.
        handled = true;
        picture = ReadPictureFile(GetPagePreviewFileName(fileName));
    };
    // The size of a photo ("%d x %d") beside its name; nothing for other files or unreadable ones.
    DirThumbGrid->OnGetDimensions = [](const QString &fileName, TDateTime, QString &dimensions) {
        dimensions.clear();
        if (!FileMatchesExtList(fileName, GetImageFileExtensions(true, true)))
            return;
        TIEFunctions functions;
        const QSize size = functions.GetImageSize(fileName);
        if (size.width() > 0)
            dimensions = QStringLiteral("%1 x %2").arg(size.width()).arg(size.height());
    };
    // The mouse events of a scrolling view arrive at its viewport, so the filter goes there. The
    // grid must be created before any filter is installed, because eventFilter reads DirThumbGrid
    // for whatever event it is given.
    DirThumbGrid->viewport()->installEventFilter(this);
    // The hint follows the file under the mouse.
    DirThumbGrid->viewport()->setMouseTracking(true);
    gridLayout->addWidget(DirThumbGrid, 1);
    auto *pnlSelStatus = new QWidget(pnlGrid);
    auto *status = new QHBoxLayout(pnlSelStatus);
    status->setContentsMargins(2, 0, 2, 0);
    lblSelStatus = new QLabel(QStringLiteral("0 Files Selected"), pnlSelStatus);
    // The status text takes the room the strip has and never asks for more: a long folder name is
    // elided, and the tree and the grid keep their places.
    lblSelStatus->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    lblSelStatus->installEventFilter(this);
    status->addWidget(lblSelStatus, 1);
    lblFileTypes = new QLabel(QStringLiteral("(Photos Only)   "), pnlSelStatus);
    lblFileTypes->hide();
    // A click opens the file menu, as "File" does.
    lblFileTypes->installEventFilter(this);
    status->addWidget(lblFileTypes);
    // Adds the buttons to the strip in the order of the calls, so Preview, Check and File stand
    // from left to right.
    auto tool = [pnlSelStatus, status](const QString &text, const QString &hint) {
        auto *b = new QToolButton(pnlSelStatus);
        b->setText(text);
        b->setToolTip(hint);
        b->setAutoRaise(true);
        status->addWidget(b);
        return b;
    };
    btnPreview = tool(QStringLiteral("Preview"), QStringLiteral("Display the current photo"));
    btnChecking = tool(QStringLiteral("Check"), QStringLiteral("Change file selection"));
    btnFileDisplay =
        tool(QStringLiteral("File"), QStringLiteral("Change the size of the thumbnails that are displayed"));
    gridLayout->addWidget(pnlSelStatus);
    splitter->setStretchFactor(1, 1);
    // The folder panel stays at most half the dialog wide.
    connect(splitter, &QSplitter::splitterMoved, this, [this, splitter] {
        // What the folder panel loses the grid gains, so the total stays the same. In a dialog 800
        // wide, sizes of 500 and 290 become 400 and 390.
        QList<int> sizes = splitter->sizes();
        const int half = width() / 2;
        if (sizes.size() == 2 && sizes.at(0) > half) {
            sizes[1] += sizes[0] - half;
            sizes[0] = half;
            splitter->setSizes(sizes);
        }
    });

    auto *pnlBottom = new QHBoxLayout;
    pnlBottom->addStretch();
    btnAdd = new QPushButton(QStringLiteral("Add Selected"), this);
    btnAdd->setToolTip(QStringLiteral("Adds the photos that you have selected to your slideshow"));
    btnAdd->setDefault(true);
    btnAddAll = new QPushButton(QStringLiteral("Add All"), this);
    btnAddAll->setToolTip(QStringLiteral("Adds all the photos in the current folder to your slideshow"));
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    pnlBottom->addWidget(btnAdd);
    pnlBottom->addWidget(btnAddAll);
    pnlBottom->addWidget(btnCancel);
    layout->addLayout(pnlBottom);
    connect(btnAdd, &QPushButton::clicked, this, [this] { btnAddClick(); });
    // Closes without looking at the checks; mrAddAll tells the caller to take the whole list. Add
    // Selected goes through btnAddClick, which may still keep the dialog open.
    connect(btnAddAll, &QPushButton::clicked, this, [this] { done(mrAddAll); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });

    // One menu serves the right click, the Check button and the File button; PopupFrom hides the
    // entries that don't belong to the button used.
    popGrid = new QMenu(this);
    tbiCheckSelected = popGrid->addAction(QStringLiteral("Check Selected"), this, [this] {
        DirThumbGrid->ToggleSelectedChecks(true);
        UpdateCheckStatus();
    });
    tbiSelectAll = popGrid->addAction(QStringLiteral("Select All"), this, [this] {
        DirThumbGrid->CheckAll(true);
        UpdateCheckStatus();
    });
    tbiDeselectAll = popGrid->addAction(QStringLiteral("Deselect All"), this, [this] {
        DirThumbGrid->UncheckAll(true);
        UpdateCheckStatus();
    });
    popGrid->addSeparator();
    tbiPreview = popGrid->addAction(QStringLiteral("Preview Image"), this, [this] { Preview(); });
    popGrid->addSeparator();
    auto *filters = new QActionGroup(this);
    auto filterItem = [this, filters](const QString &caption, TAddImagesFilter filter) {
        QAction *a = popGrid->addAction(caption, this, [this, filter] {
            // Stored first, because setdirectory takes the filter from the settings. The folder is
            // read again with the checks kept.
            AppSettings().AddImagesFileDisplay = static_cast<int>(filter);
            RefreshDirectory(false);
        });
        a->setCheckable(true);
        a->setData(static_cast<int>(filter));
        filters->addAction(a);
        return a;
    };
    rdbImagesOnly = filterItem(QStringLiteral("Show Photos"), TAddImagesFilter::Photos);
    rdbVideosOnly = filterItem(QStringLiteral("Show Videos"), TAddImagesFilter::Videos);
    tbiShowImagesAndVideos = filterItem(QStringLiteral("Show Photos and Videos"), TAddImagesFilter::Both);
    popGrid->addSeparator();
    auto *sorts = new QActionGroup(this);
    auto sortItem = [this, sorts](const QString &caption, TSortMethod method, bool reverse) {
        QAction *a = popGrid->addAction(caption, this, [this, method, reverse] {
            // Both settings must be stored before SortFiles, which reads them rather than taking
            // arguments.
            AppSettings().CurrentSortMethod = SortMethodCode(method);
            AppSettings().CurrentSortReverse = reverse;
            SortFiles();
        });
        a->setCheckable(true);
        a->setData(SortMethodCode(method));
        sorts->addAction(a);
        return a;
    };
    mkSortName = sortItem(QStringLiteral("Sort by Name"), TSortMethod::FileName, false);
    // The two date entries share one method and differ in the reverse flag, so UpdateMenuMarks has
    // to compare both.
    mkSortCreateDateReversed =
        sortItem(QStringLiteral("Sort by Date (Newest First)"), TSortMethod::PhotoDate, true);
    mkSortCreateDate = sortItem(QStringLiteral("Sort by Date (Oldest First)"), TSortMethod::PhotoDate, false);
    tbiRandomSort = sortItem(QStringLiteral("Sort Randomly"), TSortMethod::Random, false);
    popGrid->addSeparator();
    auto *views = new QActionGroup(this);
    auto viewItem = [this, views](const QString &caption, TThumbnailDisplayMode mode) {
        QAction *a = popGrid->addAction(caption, this, [this, mode] { DirThumbGrid->SetDisplayMode(mode); });
        a->setCheckable(true);
        a->setData(static_cast<int>(mode));
        views->addAction(a);
        return a;
    };
    mkSmallThumbs = viewItem(QStringLiteral("Small Thumbnails"), _stlSmallThumbs);
    mkThumbnails = viewItem(QStringLiteral("Thumbnails"), _stlThumbnails);
    mkLargeThumbs = viewItem(QStringLiteral("Large Thumbnails"), _stlBigThumbs);
    tbpFilmStrip = viewItem(QStringLiteral("Film Strip"), _stlFilmStrip);
    tbpDetails = viewItem(QStringLiteral("Details"), _stlDetails);

    DirThumbGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DirThumbGrid, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        // An earlier opening from a button may have left entries hidden, so all are made visible
        // again for the right click.
        for (QAction *a : popGrid->actions())
            a->setVisible(true);
        UpdateMenuMarks();
        popGrid->popup(DirThumbGrid->mapToGlobal(pos));
    });
    connect(btnFileDisplay, &QToolButton::clicked, this, [this] { PopupFrom(btnFileDisplay); });
    connect(btnChecking, &QToolButton::clicked, this, [this] { PopupFrom(btnChecking); });
    connect(btnPreview, &QToolButton::clicked, this, [this] { Preview(); });
    connect(DirThumbGrid, &TQThumbnailGrid::CheckItem, this, [this] { UpdateCheckStatus(); });
    // The grid reads its answer from the reference. It may be false merely because the lookup is
    // still running; a repaint follows once the real answer is in.
    connect(DirThumbGrid, &TQThumbnailGrid::GrayBitmap, this,
            [this](const QString &file, bool &grey) { grey = IsInProject(file); });
    connect(dirtree, &TShellTree::pathChanged, this, [this] {
        // The tip has to come before the refresh, which clears the checks it speaks of.
        if (isVisible() && DirThumbGrid->GetCheckedCount(false) > 0 && FHooks.ShowUsageTip)
            FHooks.ShowUsageTip(
                12, QStringLiteral("When you change to a new folder your current file selection is cleared"),
                QStringLiteral("Selected Items"));
        RefreshDirectory(true);
    });
}

int TAddImagesDialog::FileCount() const
{
    return filebox->Count();
}

QString TAddImagesDialog::GetFile(int index) const
{
    // Grid positions can be passed in unchecked: the -1 of "no item" yields an empty string, which
    // the callers treat as no file.
    return index >= 0 && index < filebox->Count() ? filebox->Item(index) : QString();
}

bool TAddImagesDialog::IsChecked(int index) const
{
    // Checks are looked up by file name, not by position, so an index stays valid only as long as
    // the list isn't sorted or read again.
    return DirThumbGrid->IsItemChecked(GetFile(index));
}

bool TAddImagesDialog::GetInsertAtCurrent() const
{
    // Position 0 must remain "Add at current position"; SetInsertAtCurrent relies on the same
    // order.
    return cmbInsertPosition->currentIndex() == 0;
}

void TAddImagesDialog::SetInsertAtCurrent(bool atCurrent)
{
    cmbInsertPosition->setCurrentIndex(atCurrent ? 0 : 1);
}

void TAddImagesDialog::SetInsertPositionVisible(bool visible)
{
    cmbInsertPosition->setVisible(visible);
}

QString TAddImagesDialog::Folder() const
{
    return dirtree->Path();
}

void TAddImagesDialog::setdirectory(const QString &folder, bool clearChecks)
{
    // Everything the worker needs is read from the settings here, on the window thread, and copied
    // into the job, so a change made during the listing cannot mix into it.
    const auto filter = static_cast<TAddImagesFilter>(AppSettings().AddImagesFileDisplay);
    lblFileTypes->setText(filter == TAddImagesFilter::Videos ? QStringLiteral("(Videos Only)   ")
                                                             : QStringLiteral("(Photos Only)   "));
    // With both kinds shown the label is hidden, so the photo text set just above for that case is
    // not seen.
    lblFileTypes->setVisible(filter == TAddImagesFilter::Photos || filter == TAddImagesFilter::Videos);
    QFont font = lblFileTypes->font();
    font.setBold(filter == TAddImagesFilter::Videos);
    lblFileTypes->setFont(font);
    // A change of folder clears the checks of a listing still under way as well.
    clearChecks = clearChecks || (FListing && FListingClearsChecks);
    // Each request takes a new number. If run 5 starts while run 4 is still reading, the answer of
    // run 4 no longer matches and is dropped, whichever of them finishes first.
    const quint64 run = ++FListingRun;
    FListing = true;
    FListingFolder = folder;
    FListingClearsChecks = clearChecks;
    TListFolderOptions listing;
    listing.ExtList = FilterMask(filter);
    // A lister given by the hooks replaces the standard one. It is called on the worker, so it
    // must not touch widgets.
    TFolderLister lister = FHooks.ListFolder ? FHooks.ListFolder : TFolderLister(ListFolderFiles);
    RunOffWindow<TFolderFiles>(
        this,
        [lister = std::move(lister), folder, listing, method = AppSettings().CurrentSortMethod,
         reverse = AppSettings().CurrentSortReverse] {
            TFolderFiles answer;
            TKeptQuestions questions;
            // The captured options are constant inside the lambda, so a copy takes the pointer to
            // the local collector. That pointer is valid only during the call of the lister.
            TListFolderOptions options = listing;
            options.Questions = &questions;
            (void)lister(answer.Files, folder, options);
            answer.Told = questions.Requests;
            // Drops the preview pictures kept beside title pages, which would otherwise appear as
            // photos of their own. The test finds the text anywhere in the name, in any case.
            answer.Files.removeIf([](const QString &f) {
                return f.contains(QLatin1String("_Preview.jpg"), Qt::CaseInsensitive);
            });
            SortFilesOffWindow(answer.Files, method, reverse);
            return answer;
        },
        [this, run, folder, filter, clearChecks](const TFolderFiles &answer) {
            // The checks are cleared according to the combined flag, so a clearing asked for by a
            // dropped listing still takes place.
            FilesArrived(run, folder, filter, clearChecks, answer.Files, answer.Told);
        });
}

void TAddImagesDialog::SortFiles()
{
    // The names in filebox may belong to the previous folder at this point, so sorting them would
    // be wasted. An empty FListingFolder marks a pure sort under way, which is simply overtaken by
    // a new one below.
    if (FListing && !FListingFolder.isEmpty()) {
        // The listing under way is asked for again: it arrives in the new order.
        setdirectory(FListingFolder, FListingClearsChecks);
        return;
    }
    // Sorts draw from the same counter as listings, so a folder chosen during a sort makes the
    // sorted old list stale.
    const quint64 run = ++FListingRun;
    FListing = true;
    FListingFolder.clear();
    FListingClearsChecks = false;
    RunOffWindow<QStringList>(
        this,
        [files = filebox->Items(), method = AppSettings().CurrentSortMethod,
         reverse = AppSettings().CurrentSortReverse]() mutable {
            SortFilesOffWindow(files, method, reverse);
            return files;
        },
        [this, run](const QStringList &files) {
            // The empty folder name tells FilesArrived that this is a sort: thumbnails, checks and
            // the status text stay.
            FilesArrived(run, QString(), TAddImagesFilter::Both, false, files, {});
        });
}

void TAddImagesDialog::FilesArrived(quint64 run, const QString &folder, TAddImagesFilter filter,
                                    bool clearChecks, const QStringList &files,
                                    const QList<TMessageRequest> &told)
{
    // A newer request, an invalid folder or the closing of the dialog has raised the counter since
    // this job began.
    if (run != FListingRun)
        return;
    FListing = false;
    // The new items and the grid's rebuild are bracketed, so the grid is not drawn with a list it
    // hasn't laid out yet.
    DirThumbGrid->BeginUpdate();
    filebox->SetItems(files);
    // After a sort the files are the same, so loaded thumbnails are kept. After a listing loading
    // starts afresh, even for the same folder, which is how F5 picks up changed pictures.
    if (folder.isEmpty())
        DirThumbGrid->UpdateGrid({});
    else
        DirThumbGrid->UpdateGrid({.ResetLoading = true, .ClearChecks = clearChecks});
    DirThumbGrid->EndUpdate();
    if (!folder.isEmpty())
        ShowFolderStatus(folder, filter);
    // A folder that cannot be entered is told as the listing arrives, over its empty grid.
    for (const TMessageRequest &request : told)
        (void)MessageBoxHost().AskUser(request);
}

bool TAddImagesDialog::Busy() const
{
    // True also while project lookups are queued or running, since their answers can still change
    // how cells are drawn.
    return FListing || !FInProjectAsked.isEmpty();
}

void TAddImagesDialog::RefreshDirectory(bool clearChecks)
{
    // The flag is true for a move to another folder and false for a second reading of the same
    // one, by F5 or a new filter, where the old files stay visible until the new list arrives.
    const QString path = dirtree->Path();
    if (path.isEmpty()) {
        // The list stays as it was: a listing still under way is not taken.
        ++FListingRun;
        FListing = false;
        DirThumbGrid->ClearSelection();
        ShowStatusText(QStringLiteral("This is not a valid folder"));
        return;
    }
    if (clearChecks) {
        // Another folder: the grid is empty until its files arrive.
        DirThumbGrid->BeginUpdate();
        filebox->SetItems({});
        DirThumbGrid->UpdateGrid({.ResetLoading = true, .ClearChecks = true});
        DirThumbGrid->EndUpdate();
    }
    // Stands until FilesArrived reports the count. With files checked, the number of checked files
    // is shown in its place.
    ShowStatusText(QStringLiteral(" Reading %1...").arg(path), QStringLiteral(" Reading folder..."));
    setdirectory(path, clearChecks);
}

void TAddImagesDialog::ShowFolderStatus(const QString &folder, TAddImagesFilter filter)
{
    const QString noun = filter == TAddImagesFilter::Photos   ? QStringLiteral("photo")
                         : filter == TAddImagesFilter::Videos ? QStringLiteral("video file")
                                                              : QStringLiteral("file");
    const int n = filebox->Count();
    // One file takes no "s", while none does: "contains 1 photo" but "contains 0 photos".
    const QString ending = n == 1 ? QString() : QStringLiteral("s");
    ShowStatusText(QStringLiteral(" %1 contains %2 %3%4").arg(folder).arg(n).arg(noun, ending),
                   QStringLiteral(" Folder contains %1 %2%3").arg(n).arg(noun, ending));
}

bool TAddImagesDialog::IsInProject(const QString &file)
{
    // Called while cells are painted, so it must not wait for the lookup. A known answer is
    // returned at once; for a new file the answer is false for now and the file is queued.
    if (const auto known = FInProject.constFind(file); known != FInProject.cend())
        return known.value();
    // The hook is asked once, at the first file, and the check it returns is kept for the dialog's
    // lifetime. That check then runs on a worker, so it must be able to work there.
    if (!FInProjectCheckTaken) {
        FInProjectCheckTaken = true;
        if (FHooks.InProjectCheck)
            FInProjectCheck = FHooks.InProjectCheck();
    }
    if (!FInProjectCheck || file.isEmpty() || FInProjectAsked.contains(file))
        return false;
    // Marks the file until its answer is in, so repeated painting doesn't queue it again.
    FInProjectAsked.insert(file);
    // The cells painted together are looked up together, as the window is next idle.
    if (FInProjectQueue.isEmpty())
        QTimer::singleShot(0, this, [this] { StartInProjectLooks(); });
    // Added after the test for an empty queue; the other way round the timer would never be
    // started. Ten new cells painted in one go thus make one timer and one worker run for ten
    // files.
    FInProjectQueue << file;
    return false;
}

void TAddImagesDialog::StartInProjectLooks()
{
    using TAnswers = QHash<QString, bool>;
    RunOffWindow<TAnswers>(
        this,
        [files = std::exchange(FInProjectQueue, {}), check = FInProjectCheck] {
            TAnswers answers;
            for (const QString &file : files)
                answers.insert(file, check(file));
            return answers;
        },
        [this](const TAnswers &answers) {
            bool greyed = false;
            for (auto it = answers.cbegin(); it != answers.cend(); ++it) {
                // Negative answers are kept too, or the same files would be asked about at every
                // repaint.
                FInProject.insert(it.key(), it.value());
                FInProjectAsked.remove(it.key());
                greyed = greyed || it.value();
            }
            // The cells were first painted as not in the project, so without a positive answer the
            // picture is already right.
            if (greyed)
                DirThumbGrid->DoRepaint();
        });
}

void TAddImagesDialog::ShowStatusText(const QString &text, const QString &shortText)
{
    // Kept apart from the shown text, so the folder's status returns when the last check is
    // removed.
    FStatusText = text;
    FStatusShortText = shortText.isEmpty() ? text : shortText;
    UpdateCheckStatus();
}

void TAddImagesDialog::UpdateCheckStatus()
{
    const int checked = DirThumbGrid->GetCheckedCount(false);
    QFont font = lblSelStatus->font();
    font.setBold(checked > 0);
    // The font is set before FitStatusText measures, because bold text is wider.
    lblSelStatus->setFont(font);
    if (checked == 0)
        FShownStatus = FStatusText;
    else if (checked == 1)
        FShownStatus = QStringLiteral("1 file selected");
    else
        FShownStatus = QString::number(checked) + QStringLiteral(" files selected");
    // The count of checked files has no shorter form, so both texts are the same then.
    FShownShortStatus = checked == 0 ? FStatusShortText : FShownStatus;
    FitStatusText();
}

void TAddImagesDialog::FitStatusText()
{
    // A text wider than the line gives way to its short form, elided when even that is too wide.
    const QFontMetrics metrics(lblSelStatus->font());
    const int room = lblSelStatus->contentsRect().width();
    // With room for 200 pixels, a full text of 260 gives way to the short form; if that needs 150
    // it is shown whole.
    const QString &text = metrics.horizontalAdvance(FShownStatus) > room ? FShownShortStatus : FShownStatus;
    const QString fitted = metrics.elidedText(text, Qt::ElideLeft, room);
    lblSelStatus->setText(fitted);
    // The full text moves into the tooltip when the label shows anything else, and the tooltip is
    // cleared when it fits.
    lblSelStatus->setToolTip(fitted == FShownStatus ? QString() : FShownStatus);
}

void TAddImagesDialog::PopupFrom(QWidget *opener)
{
    // Any other opener, the File button or the file type label, gets the file entries. The
    // separators count as such and are hidden for the Check button.
    const bool checking = opener == btnChecking;
    for (QAction *a : popGrid->actions()) {
        const bool checkItem = a == tbiCheckSelected || a == tbiSelectAll || a == tbiDeselectAll;
        a->setVisible(checking ? checkItem : !checkItem && a != tbiPreview);
    }
    UpdateMenuMarks();
    popGrid->popup(opener->mapToGlobal(QPoint(0, opener->height())));
}

void TAddImagesDialog::UpdateMenuMarks()
{
    tbiCheckSelected->setEnabled(DirThumbGrid->GetSelectedCount() > 0);
    // The marks are derived from the settings at each opening, since the main window can change
    // the same sort settings.
    for (QAction *a : {rdbImagesOnly, rdbVideosOnly, tbiShowImagesAndVideos})
        a->setChecked(a->data().toInt() == AppSettings().AddImagesFileDisplay);
    // A method the menu does not offer (folder or edit date, chosen in the main window's sort) marks
    // none of its items.
    const int sort = AppSettings().CurrentSortMethod;
    const bool reverse = AppSettings().CurrentSortReverse;
    mkSortName->setChecked(sort == SortMethodCode(TSortMethod::FileName));
    mkSortCreateDate->setChecked(sort == SortMethodCode(TSortMethod::PhotoDate) && !reverse);
    mkSortCreateDateReversed->setChecked(sort == SortMethodCode(TSortMethod::PhotoDate) && reverse);
    tbiRandomSort->setChecked(sort == SortMethodCode(TSortMethod::Random));
    for (QAction *a : {mkSmallThumbs, mkThumbnails, mkLargeThumbs, tbpFilmStrip, tbpDetails})
        a->setChecked(a->data().toInt() == static_cast<int>(DirThumbGrid->DisplayMode()));
}

void TAddImagesDialog::Preview()
{
    const int index = DirThumbGrid->GetItemIndex();
    // With no current item the name comes back empty and nothing is previewed.
    const QString file = GetFile(index);
    if (!file.isEmpty() && FHooks.PreviewFile)
        FHooks.PreviewFile(file);
}

void TAddImagesDialog::btnAddClick()
{
    // Checked files are what gets added; highlighted ones are offered only when nothing is
    // checked. Answering No, or having nothing highlighted, leaves the dialog open.
    if (DirThumbGrid->GetCheckedCount(false) == 0) {
        const int highlighted = DirThumbGrid->GetSelectedCount();
        if (highlighted == 0) {
            MessageDlg(NothingCheckedText, TMsgDlgType::mtInformation, mbOK);
            return;
        }
        const QString question =
            NothingCheckedText + QStringLiteral("\r\n\r\n") +
            (highlighted == 1
                 ? QStringLiteral("Do you want to add the highlighted file?")
                 : QStringLiteral("Do you want to add the %1 highlighted files?").arg(highlighted));
        if (MessageDlg(question, TMsgDlgType::mtConfirmation, mbYes | mbNo) != mrYes)
            return;
        // Turns the highlighted files into checked ones, because the caller asks IsChecked and
        // doesn't see the highlighting.
        DirThumbGrid->ToggleSelectedChecks(true);
    }
    if (DirThumbGrid->GetCheckedCount(false) > ManyChecked && FHooks.ShowUsageTip)
        FHooks.ShowUsageTip(
            19,
            QStringLiteral("Files are added in the order in which they are displayed.  You can change "
                           "the sort order by clicking the File button on the right of the status bar"),
            QStringLiteral("Sort Order of Added Files"));
    done(mrOk);
}

void TAddImagesDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The settings are applied at the first show alone; showing the dialog again after a minimise
    // keeps the user's folder, checks and size.
    if (FShown)
        return;
    FShown = true;
    SetInsertAtCurrent(AppSettings().AddImagesDialogSettings.AtCurrentPosition);
    // In a project without frames there is no current position to insert at.
    cmbInsertPosition->setEnabled(FHooks.ProjectHasFrames);
    if (FHooks.SettingsGrid) {
        DirThumbGrid->AssignSettings(*FHooks.SettingsGrid);
        // AssignSettings has just copied the main grid's options over those from BuildWidgets, so
        // the ones this dialog needs are set again after it.
        DirThumbGrid->Options.SupportedFormats = FilterMask(TAddImagesFilter::Both);
        // The folder's photos have not been turned yet: they show upright by their orientation tag.
        DirThumbGrid->Options.AutoAdjustOrientation = true;
    }
    // Files without a thumbnail, and every row of the details view, show the desktop's file icons: the
    // main grid's list, or one of the dialog's own.
    TQShellIcons *icons = FHooks.SettingsGrid ? FHooks.SettingsGrid->AttachedIconList() : nullptr;
    // An icon list made here is a child of the grid and is deleted with it; the main grid's list
    // stays with its owner.
    DirThumbGrid->SetAttachedIconList(icons ? icons : new TQShellIcons(DirThumbGrid));
    // A stored number outside the known modes falls back to plain thumbnails before it is cast to
    // the enum.
    const int mode =
        AppSettings().AddImagesThumbMode >= _stlSmallThumbs && AppSettings().AddImagesThumbMode <= _stlDetails
            ? AppSettings().AddImagesThumbMode
            : _stlThumbnails;
    DirThumbGrid->SetDisplayMode(static_cast<TThumbnailDisplayMode>(mode));
    // The first use has room for a few rows of thumbnails; a kept size is fitted into the screen's work
    // area, centred there.
    resize(DefaultWindowSize());
    const TPoint size = AppSettings().AddImagesDialogSettings.WindowSize;
    SetFormSizeCentered(*this, QSize(size.X, size.Y), 100, 100);
    // A stored width of 20 or less counts as none, so the folder panel can't come back too narrow
    // to use.
    if (auto *splitter = findChild<QSplitter *>();
        splitter && AppSettings().AddImagesDialogSettings.FolderWidth > 20)
        splitter->setSizes({AppSettings().AddImagesDialogSettings.FolderWidth,
                            width() - AppSettings().AddImagesDialogSettings.FolderWidth});
    DirThumbGrid->EndUpdate();
    DirThumbGrid->ClearSelection();
    DirThumbGrid->UncheckAll(false);
    // Moving the tree raises pathChanged, which reads the folder. When the tree already stands on
    // the default folder no move is needed, so the folder is read directly.
    if (dirtree->Path().isEmpty() || dirtree->Path() != NearestExistingFolder(FHooks.DefaultFolder))
        dirtree->SetPath(FHooks.DefaultFolder);
    else
        RefreshDirectory(true);
    DirThumbGrid->setFocus();
}

QSize TAddImagesDialog::DefaultWindowSize()
{
    QSize size(860, 600);
    // At most nine tenths of the screen's free area: with 1024 x 600 available the size becomes
    // 860 x 540.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableSize() * 9 / 10);
    return size;
}

void TAddImagesDialog::done(int result)
{
    // The layout is stored for every result, Cancel included.
    AppSettings().AddImagesThumbMode = DirThumbGrid->DisplayMode();
    AppSettings().AddImagesDialogSettings.WindowSize = TPoint{width(), height()};
    if (auto *splitter = findChild<QSplitter *>())
        AppSettings().AddImagesDialogSettings.FolderWidth = splitter->sizes().value(0);
    // A hidden box was not offered to the user, so its value must not replace the stored choice.
    // The test works only before the base class hides the dialog, since its children then count as
    // hidden as well.
    if (cmbInsertPosition->isVisible())
        AppSettings().AddImagesDialogSettings.AtCurrentPosition = GetInsertAtCurrent();
    DirThumbGrid->CancelThreadedLoads();
    // A listing still under way changes nothing the caller reads.
    ++FListingRun;
    // With the listing given up, Busy reports just the project lookups that are left.
    FListing = false;
    QDialog::done(result);
}

bool TAddImagesDialog::eventFilter(QObject *watched, QEvent *event)
{
    // The room for the text changes with the dialog and the splitter, so the shortening is worked
    // out again; the event itself goes on to the label.
    if (watched == lblSelStatus && event->type() == QEvent::Resize)
        FitStatusText();
    // Opens on the release inside the label, so a press can be called off by moving the mouse away
    // first.
    if (watched == lblFileTypes && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton &&
        lblFileTypes->rect().contains(static_cast<QMouseEvent *>(event)->position().toPoint())) {
        PopupFrom(lblFileTypes);
        return true;
    }
    if (watched == DirThumbGrid->viewport() && event->type() == QEvent::MouseMove) {
        const QPoint at = static_cast<QMouseEvent *>(event)->position().toPoint();
        const QString hint = GetFile(DirThumbGrid->GetItemAtPos(at.x(), at.y(), true, true));
        // Compared first, because resetting the hint at every mouse move would hide it while the
        // mouse is still over the same file.
        if (hint != DirThumbGrid->viewport()->toolTip()) {
            // The hint shown for the file left behind goes.
            QToolTip::hideText();
            DirThumbGrid->viewport()->setToolTip(hint);
        }
    }
    if (watched == DirThumbGrid->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        const QPoint at = static_cast<QMouseEvent *>(event)->position().toPoint();
        const int item = DirThumbGrid->GetItemAtPos(at.x(), at.y(), true, true);
        if (item >= 0) {
            // A double click sets the check and never clears it. The event ends here, so the grid
            // doesn't act on it too; on empty space it passes through.
            DirThumbGrid->SetItemChecked(GetFile(item), true);
            UpdateCheckStatus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

namespace {

bool IsReleaseKey(int key)
{
    // These keys act on release: Escape and F4 cancel the dialog, and F5 reads the folder again.
    return key == Qt::Key_Escape || key == Qt::Key_F4 || key == Qt::Key_F5;
}

} // namespace

void TAddImagesDialog::keyPressEvent(QKeyEvent *event)
{
    // For the three release keys the base class is left out, because QDialog would reject on the
    // press of Escape.
    if (!IsReleaseKey(event->key())) {
        QDialog::keyPressEvent(event);
        return;
    }
    // A held key repeats its press; the first one is enough to remember it.
    if (!event->isAutoRepeat())
        FPressedKey = event->key();
    event->accept();
}

void TAddImagesDialog::keyReleaseEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (!IsReleaseKey(key)) {
        QDialog::keyReleaseEvent(event);
        return;
    }
    event->accept();
    // The release counts only if its press came to this dialog. An Escape pressed in a message box
    // and let go here finds FPressedKey at 0 and doesn't close the dialog.
    if (event->isAutoRepeat() || key != FPressedKey)
        return;
    // Cleared before acting, so one press leads to one action.
    FPressedKey = 0;
    if (key == Qt::Key_F5)
        RefreshDirectory(false);
    else
        done(mrCancel);
}

} // namespace vtl
