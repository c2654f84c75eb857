// The thumbnail grid: the items of an attached item list as a scrolling grid of cells, each a
// thumbnail or a file icon with its caption, with selection, check boxes, keys and wheel.
#pragma once

#include "utility/QThumbnailCache.h"
#include "utility/QThumbnailLayout.h"
#include "utility/QThumbnailLoader.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QImage>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <memory>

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
    TThumbnailStyleType ThumbnailStyle = _tsFlat;
    TCheckBoxClickAreaType CheckBoxClickArea = _ccOnCheckBox;
    qint64 MaxFileSize = 0;
};

class TQThumbnailGrid : public QAbstractScrollArea
{
    Q_OBJECT
public:
    // The grid's private events keep the numbers of its window messages.
    static constexpr QEvent::Type DelayedRepaintEvent = static_cast<QEvent::Type>(QEvent::User + 1974);

    explicit TQThumbnailGrid(QWidget *parent = nullptr);
    ~TQThumbnailGrid() override;

    TThumbnailGridOptions Options;

    // Only an item list (or nothing) can be attached: anything else raises "Invalid File Source Type".
    void SetAttachedFileControl(QObject *control);
    TThumbnailItemList *AttachedFileControl() const { return FList; }
    void SetAttachedIconList(TQShellIcons *icons);

    TThumbnailLayout &Layout() { return FLayout; }
    const TThumbnailLayout &Layout() const { return FLayout; }
    TThumbnailDiskCache &DiskCache() { return FDiskCache; }
    TThumbnailCellCache &CellCache() { return FCellCache; }

    void SetDisplayMode(TThumbnailDisplayMode mode);
    TThumbnailDisplayMode DisplayMode() const { return FDisplayMode; }
    void SetShowCheckboxes(bool show);
    bool ShowCheckboxes() const { return FLayout.Settings.ShowCheckboxes; }

    void BeginUpdate();
    void EndUpdate(bool repaint = true, bool onlyIfPending = false);
    bool UpdateLocked() const { return FUpdateLock > 0; }
    void UpdateGrid(bool repaintGrid, bool showCurrent, bool resetLoading, bool clearChecks);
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
    int GetSelectedCount() const;
    void MakeItemVisible(int index);
    void ShowCurrentItem(bool redraw);
    // Presses and releases at a client point; a simulated one (x = -1) names the item by y
    // (-1: the current item).
    void MouseDownAt(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y);
    void MouseUpAt(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y);
    void HandleKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void HandleKeyUp(int key, Qt::KeyboardModifiers modifiers);

    // Check marks, by exact file name.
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
    bool Loading() const;

    // The picture of one cell as it is drawn.
    QImage RenderCell(int col, int row);
    // A caption cut with "..." from the item's own name to fit width pixels.
    QString CellCaption(int item, int width) const;

signals:
    void NonCellMouseDown();
    void BeforeMouseDown();
    void CheckItem();
    // A cell is redrawn because its threaded load ended.
    void CellRedrawn(int item);
    // Whether a file is drawn greyed.
    void GrayBitmap(const QString &fileName, bool &grey);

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
    TThumbnailLoader FLoader;
    QPointer<TThumbnailItemList> FList;
    TQShellIcons *FIcons = nullptr;
    TThumbnailDisplayMode FDisplayMode = _stlThumbnails;
    int FUpdateLock = 1;
    bool FRepaintPending = false;
    bool FDelayedRepaint = false;
    QStringList FChecked; // sorted, exact names
    QSet<int> FFailed;
    QSet<int> FRequested; // threaded loads not reported yet
    QString FLastFile;    // the last finished threaded load
    QImage FLastImage;
    // Click bookkeeping.
    int FPressedItem = -1;
    bool FWasSelected = false;
    bool FMissed = false;
    bool FCheckPress = false;
    int FAnchor = 0;
    int FPrevCurrent = -1;
    bool FScrolled = false;
    bool FPressedSinceUpdate = false;

    void SyncLayout();
    void SelectItem(int item);
    void RedrawItem(int item);
    bool InCheckBoxArea(int item, int x, int y) const;
    bool Thumbnail(int item, const QString &file, QImage &image, bool &placeholder);
    QImage IconPicture(const QString &file, const QSize &size) const;
    void OnLoaded(int item, const QString &fileName, const QImage &image, bool ok, const QString &cacheFile);
};

} // namespace vtl
