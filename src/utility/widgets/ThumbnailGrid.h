// The thumbnail grid: the items of an attached item list as a scrolling grid of cells, each a
// thumbnail or a file icon with its caption, with selection, check boxes, keys and wheel.
#pragma once

#include "utility/ThumbnailCache.h"
#include "utility/ThumbnailLayout.h"
#include "utility/ThumbnailLoader.h"

#include "platform/SysUtils.h"

#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QEvent>
#include <QImage>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>

class QPainter;

namespace vtl {

class TQShellIcons;

struct TThumbnailGridOptions
{
    bool ThreadedThumbnailing = true;
    bool PreCacheThumbnails = true;
    bool AutoAdjustOrientation = false;
    bool UseExifThumbnails = true;
    bool AddFilmStripToVideos = false;
    bool HideFileExtensions = false;
    bool MultipleSelect = true;
    bool ShowSelectedCells = true;
    bool HighlightActiveCell = true;
    bool DisableComponentKeyEventHandling = true;
    // Repaints are posted as the grid's delayed-repaint event instead of being asked for at once.
    bool DelayedExternalRepaint = false;
    // Thumbnails are resampled smoothly instead of plainly stretched.
    bool ThumbQualityHigh = true;
    // Files whose icons stand for a file without an icon of its own and for a file that cannot be read
    // or shown (a picture file such as an ".ico" is its own icon).
    QString NoIconIcon;
    QString UnknownIcon;
    TThumbnailStyleType ThumbnailStyle = _tsFlat;
    TCheckBoxClickAreaType CheckBoxClickArea = _ccOnCheckBox;
    // Bytes; a larger picture or movie file gets its icon (0 or less: no limit).
    qint64 MaxFileSize = 0;
    qint64 MaxVideoFileSize = 0;
    // Extension masks of files that get a picture thumbnail; empty, "*.*" or "*.*;" accept every file.
    // Video files always do.
    QString SupportedFormats = DefaultSupportedFormats;

    static const QString DefaultSupportedFormats;
};

// The owner's hooks; each may be left empty.
// Loads a thumbnail itself (fills bitmap, sets handled) or names another file to load.
using TNotifyLoadImage = std::function<void(QImage &bitmap, QString &fileName, bool &handled)>;
// Supplies the columns of a details row; cell index -123 asks for the heading.
using TNotifyGetTextFields =
    std::function<void(int cellIndex, const QString &fileName, TArrayTextFields &textFields)>;
using TNotifyGetDimensions =
    std::function<void(const QString &fileName, TDateTime fileDateTime, QString &dimensions)>;
// Supplies a thumbnail picture (sets thumbnailSet); file id and storage method are -1.
using TNotifyGetThumbnail = std::function<void(int fileId, const QString &fileName, int storageMethod,
                                               QImage &thumbBitmap, bool &thumbnailSet)>;
// Replaces a cell's caption and its two detail lines.
using TNotifyShowFilename = std::function<void(int cellIndex, const QString &fileName, QString &caption,
                                               QString &fileSize, QString &dimensions)>;
using TNotifyDebugInfo = std::function<void(const QString &logText)>;
// Names a file whose icon stands for the item's own (details and icon display).
using TNotifyGetCustomIcon = std::function<void(const QString &fileName, QString &iconFile)>;
// Draws over a cell once it is drawn; rect is the cell on the canvas.
using TNotifyDrawThumbCell =
    std::function<void(QPainter &canvas, const QRect &rect, const QString &fileName)>;
// Rewrites an item's text into the path that is loaded and drawn.
using TNotifyGetWildCardPath = std::function<void(QString &path)>;

// A folder of ready-made thumbnails that the grid only reads; used when it holds "info.txt".
class TThumbnailPermanentStore
{
public:
    void SetDirectory(const QString &folder);
    QString Directory() const { return FFolder; }
    bool Enabled() const { return FEnabled; }
    // The stored thumbnail file of a source.
    QString ThumbFileName(const QString &source) const;
    // The source's stored thumbnail fitted into box; false when the store has none.
    [[nodiscard]] bool Load(const QString &source, const QSize &box, bool highQuality, QImage &image) const;

private:
    QString FFolder; // with a trailing "/"
    bool FEnabled = false;
};

class TQThumbnailGrid : public QAbstractScrollArea
{
    Q_OBJECT
public:
    // The grid's private events keep the numbers of its window messages.
    static constexpr QEvent::Type DelayedRepaintEvent = static_cast<QEvent::Type>(QEvent::User + 1974);
    // The cell index that asks OnGetTextFields for the heading.
    static constexpr int HeadingCellIndex = -123;

    explicit TQThumbnailGrid(QWidget *parent = nullptr);
    ~TQThumbnailGrid() override;

    TThumbnailGridOptions Options;

    // Only an item list (or nothing) can be attached: anything else raises "Invalid File Source Type".
    // The grid draws what the list holds: a cell is redrawn whenever its item's selection or its being
    // the current item changes, whoever changed it.
    void SetAttachedFileControl(QObject *control);
    TThumbnailItemList *AttachedFileControl() const { return FList; }
    void SetAttachedIconList(TQShellIcons *icons);
    [[nodiscard]] TQShellIcons *AttachedIconList() const { return FIcons; }

    TThumbnailLayout &Layout() { return FLayout; }
    const TThumbnailLayout &Layout() const { return FLayout; }
    TThumbnailDiskCache &DiskCache() { return FDiskCache; }
    TThumbnailCellCache &CellCache() { return FCellCache; }
    // The folder of ready-made thumbnails the grid reads first.
    TThumbnailPermanentStore &PermanentStore() { return FPermanent; }
    // The source whose thumbnail came from the permanent store last.
    QString LastPermanentThumb() const { return FLastPermanentThumb; }

    TNotifyLoadImage OnLoadImage;
    TNotifyGetTextFields OnGetTextFields;
    TNotifyGetDimensions OnGetDimensions;
    TNotifyGetThumbnail OnGetThumbnail;
    TNotifyShowFilename OnShowFilename;
    TNotifyDebugInfo OnDebugInfo;
    TNotifyGetCustomIcon OnGetCustomIcon;
    TNotifyDrawThumbCell OnDrawThumbCell;
    TNotifyGetWildCardPath GetWildCardPath;
    // Around the drawing of each cell.
    std::function<void()> OnProcessing;
    std::function<void()> OnProcessingEnd;

    void SetDisplayMode(TThumbnailDisplayMode mode);
    TThumbnailDisplayMode DisplayMode() const { return FDisplayMode; }
    void SetShowCheckboxes(bool show);
    bool ShowCheckboxes() const { return FLayout.Settings.ShowCheckboxes; }
    // The frame and colour style of the cells; a change draws every cell again.
    void SetThumbnailStyle(TThumbnailStyleType style);
    // Takes another grid's display and cache settings: its disk cache folder and limits, thumbnail
    // sizes and style, text widths, icons, supported formats and loading switches.
    void AssignSettings(const TQThumbnailGrid &source);

    void BeginUpdate();
    void EndUpdate(bool repaint = true, bool onlyIfPending = false);
    bool UpdateLocked() const { return FUpdateLock > 0; }
    // What an update of the grid does besides recounting rows: repaint, scroll the current item into
    // view, restart the thumbnail loads, clear the check marks.
    struct TGridUpdate
    {
        bool Repaint = false;
        bool ShowCurrent = false;
        bool ResetLoading = false;
        bool ClearChecks = false;
    };
    void UpdateGrid(const TGridUpdate &update);
    void UpdateCellSizes();
    void DoRepaint();

    int GetItemAtPos(int x, int y, bool noneAfterLast, bool insideOnly) const;
    QString GetItemFilename(int index) const;
    int GetItemIndex() const;
    void SetItemIndex(int index, bool select);

    // Selection.
    void ClearSelection();
    void SelectAll();
    void SetItemSelected(int index, bool select);
    // The item's threaded load is queued or running (the thumbnail grid benchmark waits on it).
    [[nodiscard]] bool ThumbnailPending(int item) const;
    int GetSelectedCount() const;
    void MakeItemVisible(int index);
    void ShowCurrentItem(bool redraw);
    // Presses and releases at a client point; a simulated one (x = -1) names the item by y
    // (-1: the current item).
    void MouseDownAt(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y);
    void MouseUpAt(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y);
    void HandleKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void HandleKeyUp(int key, Qt::KeyboardModifiers modifiers);

    // Check marks, by exact file name. A changed mark is drawn.
    bool IsItemChecked(const QString &fileName) const;
    void SetItemChecked(const QString &fileName, bool checked);
    int GetCheckedCount(bool cached);
    void ToggleCurrentCheck();
    void ToggleSelectedChecks(bool repaint);
    void CheckAll(bool repaint);
    void UncheckAll(bool repaint);

    // Loading.
    bool LoadFailed(int item) const { return FFailed.contains(item); }
    void CancelThreadedLoads();
    void ShutdownThumbnailing(bool clearDiskCache);
    // Loads are queued or running.
    bool Loading() const;
    int QueuedLoadCount() const { return static_cast<int>(FQueue.size()); }
    // Draws every cell afresh.
    void ReloadThumbnails();
    // Forgets cached thumbnails: scope 0 memory, 1 disk, 2 both; an empty name means every file.
    void RefreshThumbnail(int scope, const QString &fileName, bool dropBuffer);
    // The columns of a details row (cell index -123: the heading).
    TArrayTextFields TextFields(int cellIndex, const QString &fileName) const;
    // The two detail lines of multiline details: dimensions and size, and the creation date.
    void DetailLines(const QString &fileName, QString &details, QString &date) const;

    // The picture of one cell as it is drawn.
    QImage RenderCell(int col, int row);
    // A width x height picture filled with colour, the file's large icon fitted and centred on it. A
    // valid focus colour tints the icon a quarter of the way towards it, as a selected cell shows it.
    static QImage DrawIconBitmap(int width, const QColor &colour, const QString &fileName, int height,
                                 const QColor &focus = QColor());
    // The file's icon at size pixels: its own picture for an icon file, else the desktop's icon.
    static QPixmap FileIcon(const QString &fileName, int size);
    // A caption cut with "..." from the item's own name to fit width pixels.
    QString CellCaption(int item, int width) const;

signals:
    void NonCellMouseDown();
    void BeforeMouseDown();
    void CheckItem();
    // A threaded load ended (event 1976): its cell is redrawn when it is in view.
    void CellRedrawn(int item);
    // Whether a file is drawn greyed.
    void GrayBitmap(const QString &fileName, bool &grey);
    // The display mode changed, by a call or by Ctrl with the wheel.
    void DisplayModeChanged(vtl::TThumbnailDisplayMode mode);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool event(QEvent *event) override;

private:
    TThumbnailLayout FLayout;
    TThumbnailCellCache FCellCache;
    TThumbnailDiskCache FDiskCache;
    TThumbnailLoader FLoader{this};
    TThumbnailPermanentStore FPermanent;
    QString FLastPermanentThumb;
    QPointer<TThumbnailItemList> FList;
    QMetaObject::Connection FListState;
    TQShellIcons *FIcons = nullptr;
    TThumbnailDisplayMode FDisplayMode = _stlThumbnails;
    int FUpdateLock = 1;
    bool FRepaintPending = false;
    bool FDelayedRepaint = false;
    QStringList FChecked; // sorted, exact names
    // Loading state, on the main thread only.
    std::deque<int> FQueue;          // items waiting for a threaded load, in request order
    int FLoadTag = -1;               // the item being loaded, -1 when idle
    QSet<int> FFailed;               // items whose load gave no picture
    QString FLastFile;               // the last finished threaded load
    TArrayTextFields FHeadingFields; // the details view's heading, as of the last update
    QImage FLastImage;
    QElapsedTimer FTraceClock;
    // Click bookkeeping.
    int FPressedItem = -1;
    bool FWasSelected = false;
    bool FMissed = false;
    bool FCheckPress = false;
    int FAnchor = 0;
    int FPrevCurrent = -1;
    bool FScrolled = false;
    bool FPressedSinceUpdate = false;
    // The last navigation key made a press: only then does its release act.
    bool FKeyPressed = false;
    bool FSizeChanged = false; // resized since the last update of the rows

    void SyncLayout();
    // Forgets every finished cell and the last threaded result.
    void ClearCellCache();
    void SelectItem(int item);
    void RedrawItem(int item);
    // Adds or removes a check mark without drawing it; whether it changed.
    [[nodiscard]] bool ChangeCheck(const QString &fileName, bool checked);
    bool InCheckBoxArea(int item, int x, int y) const;
    bool Thumbnail(int item, const QString &file, QImage &image, bool &placeholder);
    bool LoadImageIntoBitmap(const QString &fileName, QImage &image, bool &threaded, int item);
    bool RequestThreadedLoad(int item);
    void PruneQueue();
    bool ItemRowVisible(int item) const;
    void CommenceThreadedLoad();
    void StartNextLoad();
    void RedrawLoadedCell(const TThumbnailLoadedEvent &loaded);
    TThumbnailLoadOptions LoadOptions() const;
    // The disk cache as this grid's thumbnails use it: turned upright or not, as the grid shows them.
    TThumbnailDiskCache &ThumbnailDiskCache();
    bool IsSupported(const QString &file) const;
    QImage FitThumbnail(const QImage &image) const;
    void Trace(const QString &routine, const QString &text);
    QImage RenderCellPicture(int col, int row);
    // The width of a details row's columns with the icon before them; 0 outside the details view.
    int DetailsWidth() const;
    // The icon file that stands for the item's file (the owner's, else the file itself).
    QString IconFileOf(int item, const QString &file) const;
    QString CaptionOf(const QString &file) const;
    // The looks of a cell: its fill, its frame around the cell area, the line around its thumbnail and
    // the film strip's holes, which line up across cells by their place in the grid.
    QColor CellColour(bool selected) const;
    void DrawCellFrame(QPainter &painter, const QRect &area, bool active, bool selected) const;
    void DrawThumbnailFrame(QPainter &painter, const QRect &thumb, bool video, bool selected,
                            bool greyed) const;
    void DrawSprocketHoles(QImage &picture, const QRect &cellRect);
    QImage FSprocket; // made on first use
    // The texts of an item's cell, as they are drawn.
    struct TCellTexts
    {
        QString Caption;
        QString Details;
        QString Date;
        TArrayTextFields Fields; // the details view's columns
        // All of them in one text, to tell a cell whose label changed.
        QString Joined() const;
    };
    TCellTexts CellTexts(int item, const QString &file) const;
    void DrawTextFields(QPainter &painter, const QRect &textArea, int cellHeight,
                        const TArrayTextFields &fields, bool heading);
};

} // namespace vtl
