/*
 * Shows files as a scrolling grid of thumbnails with selection, check marks and several display
 * modes. The files come from an attached TThumbnailItemList, FLayout turns items into cells, and
 * each paint renders the visible cells through RenderCell, from the cell cache where it can. A
 * picture found in no store is mostly queued and read by the loader's thread, one at a time; the
 * result returns as a posted event that redraws the cell. Mouse and arrow keys share MouseDownAt
 * and MouseUpAt. After a change of items, size or settings, UpdateGrid must bring counts and
 * scroll bars up to date.
 */
#include "utility/widgets/ThumbnailGrid.h"

#include "platform/Dialogs.h"
#include "utility/FileRoutine.h"
#include "utility/NavigationKeys.h"
#include "utility/Routine.h"
#include "utility/ShellIcons.h"
#include "utility/widgets/MessageBoxes.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>
#include <algorithm>
#include <utility>

namespace vtl {

namespace {

// Lower case and without a dot, since RenderCellPicture looks up the lower-cased suffix here:
// Clip.MPG is found as mpg.
const QStringList VideoBorderExtensions = {
    QStringLiteral("avi"), QStringLiteral("flic"), QStringLiteral("fli"),  QStringLiteral("flc"),
    QStringLiteral("mod"), QStringLiteral("mpg"),  QStringLiteral("mpeg"), QStringLiteral("mpe"),
    QStringLiteral("m1v"), QStringLiteral("m2v"),  QStringLiteral("mov"),  QStringLiteral("wmv")};

// The film strip of the film-strip display: sprocket holes every 40 grid pixels down both sides of
// the strip, which reaches 73 pixels beyond the cell area on either side.
constexpr int SprocketPitch = 40;
constexpr int SprocketPhase = 20;
constexpr int StripMargin = 73;
// With holes 30 pixels wide both sides match: the left hole runs from 53 to 23 pixels before the
// cell area, the right one from 23 to 53 after it, which leaves 20 pixels of strip out to the
// margin of 73.
constexpr int SprocketOuterOffset = 53; // left hole's left edge before the cell area
constexpr int SprocketInnerOffset = 23; // right hole's left edge after the cell area
const QColor FilmSelected(60, 60, 60);
const QColor FilmOther(20, 20, 20);
const QColor FilmEdge(64, 64, 64);
const QColor Gray(128, 128, 128);
const QColor GreyingColour(197, 197, 197);
const QColor ModernSelection(193, 220, 252);
const QColor VideoBand(40, 40, 40);

// A sprocket hole: white with a two-pixel dark edge along its top and left, corners rounded.
QImage SprocketPicture()
{
    QImage hole(30, 20, QImage::Format_RGB32);
    hole.fill(Qt::white);
    for (int x = 0; x < hole.width(); ++x) {
        hole.setPixelColor(x, 0, FilmEdge);
        hole.setPixelColor(x, 1, Gray);
    }
    for (int y = 0; y < hole.height(); ++y) {
        hole.setPixelColor(0, y, FilmEdge);
        hole.setPixelColor(1, y, Gray);
    }
    // Each corner pixel takes the strip's own colour and its neighbours are shaded, which rounds
    // the hole. For the top right corner (29, 0), dx is -1 and dy is 1: (28, 0) and (29, 1) become
    // FilmEdge, (28, 1) Gray.
    const int right = hole.width() - 1;
    const int bottom = hole.height() - 1;
    for (const QPoint corner : {QPoint(0, 0), QPoint(right, 0), QPoint(0, bottom), QPoint(right, bottom)}) {
        const int dx = corner.x() == 0 ? 1 : -1;
        const int dy = corner.y() == 0 ? 1 : -1;
        hole.setPixelColor(corner, FilmOther);
        hole.setPixelColor(corner + QPoint(dx, 0), FilmEdge);
        hole.setPixelColor(corner + QPoint(0, dy), FilmEdge);
        hole.setPixelColor(corner + QPoint(dx, dy), Gray);
    }
    return hole;
}

// The film border of a video thumbnail: dark bands on all sides, holes down the left and right.
void DrawVideoFilmBorder(QImage &thumb)
{
    QPainter painter(&thumb);
    const int w = thumb.width();
    const int h = thumb.height();
    painter.fillRect(0, 0, 11, h, VideoBand);
    painter.fillRect(w - 11, 0, 11, h, VideoBand);
    painter.fillRect(0, 0, w, 2, VideoBand);
    painter.fillRect(0, h - 2, w, 2, VideoBand);
    // Holes are 6 pixels high with gaps of 5. In a picture 100 pixels high they start at 3, 14 and
    // so on to 91. Each lies 2 pixels from the outer edge of its 11-pixel band and 3 from the
    // inner one.
    for (int y = 3; y < h; y += 11)
        for (const int x : {2, w - 8}) {
            painter.fillRect(x, y, 6, 6, QColor(218, 218, 218));
            painter.setPen(QColor(154, 154, 154));
            painter.drawLine(x, y, x + 5, y);
            painter.drawLine(x, y, x, y + 5);
        }
}

// A closed line one pixel outside area, its corners cut by cut pixels: the top and left edges in one
// colour, the right and bottom edges in another.
void DrawCutFrame(QPainter &painter, const QRect &area, int cut, const QColor &topLeft,
                  const QColor &bottomRight)
{
    // QRect::right() is left + width - 1, so one more lies just outside. An area at (10, 10) of
    // 100 x 50 with cut 2 gives x from 9 to 110 and y from 9 to 60; the first line runs (9, 58),
    // (9, 11), (11, 9), (108, 9).
    const int x0 = area.left() - 1;
    const int y0 = area.top() - 1;
    const int x1 = area.right() + 1;
    const int y1 = area.bottom() + 1;
    painter.setPen(topLeft);
    const QPoint upper[] = {{x0, y1 - cut}, {x0, y0 + cut}, {x0 + cut, y0}, {x1 - cut, y0}};
    painter.drawPolyline(upper, 4);
    painter.setPen(bottomRight);
    // Starts where the upper line ended and ends where it began, which closes the frame; the two
    // shared points keep the second colour.
    const QPoint lower[] = {{x1 - cut, y0}, {x1, y0 + cut}, {x1, y1 - cut},
                            {x1 - cut, y1}, {x0 + cut, y1}, {x0, y1 - cut}};
    painter.drawPolyline(lower, 6);
}

// One pixel outside area, pixels alternating between two colours: the focus mark of a cell drawn
// without a style.
void DrawDottedFrame(QPainter &painter, const QRect &area, const QColor &dot, const QColor &gap)
{
    // Each side stops one pixel before the corner that the next side starts with, and i runs on
    // across the sides. No pixel is drawn twice, and as the total 2 * (w - 1) + 2 * (h - 1) is
    // even, the alternation also holds where the line closes.
    const QRect r = area.adjusted(-1, -1, 1, 1);
    int i = 0;
    const auto plot = [&](int x, int y) { painter.fillRect(x, y, 1, 1, (i++ % 2) ? gap : dot); };
    for (int x = r.left(); x < r.right(); ++x)
        plot(x, r.top());
    for (int y = r.top(); y < r.bottom(); ++y)
        plot(r.right(), y);
    for (int x = r.right(); x > r.left(); --x)
        plot(x, r.bottom());
    for (int y = r.bottom(); y > r.top(); --y)
        plot(r.left(), y);
}

} // namespace

TQThumbnailGrid::TQThumbnailGrid(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // UpdateGrid switches this bar on when the details columns are wider than the viewport.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    FLayout.Settings.ScrollBarWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    SyncLayout();
}

TQThumbnailGrid::~TQThumbnailGrid()
{
    // Done in the body, while the members that a load result refers to still exist.
    FLoader.Shutdown();
}

// Takes the list whose files are shown; null detaches. An object of another type leaves the grid
// without a list and throws EError. Nothing is laid out here, so UpdateGrid has to follow to count
// the new items.
void TQThumbnailGrid::SetAttachedFileControl(QObject *control)
{
    auto *list = qobject_cast<TThumbnailItemList *>(control);
    if (control && !list) {
        FList = nullptr;
        disconnect(FListState);
        throw EError(QStringLiteral("Invalid File Source Type"));
    }
    FList = list;
    // Without this the former list would go on repainting the grid.
    disconnect(FListState);
    if (list)
        FListState = connect(list, &TThumbnailItemList::StateChanged, this, [this](int index) {
            if (index < 0)
                DoRepaint();
            else
                RedrawItem(index);
        });
}

void TQThumbnailGrid::SetAttachedIconList(TQShellIcons *icons)
{
    FIcons = icons;
    // Missing icons give size 0. FIcons also decides whether RenderCellPicture draws an icon in
    // place of a missing thumbnail.
    const int size = icons && icons->SmallImages() ? icons->SmallImages()->GetSize() : 0;
    FLayout.Settings.SmallIconWidth = size;
    FLayout.Settings.SmallIconHeight = size;
    UpdateCellSizes();
}

// FLayout works on copies of the font and sizes, so they are refreshed here before counts or
// rectangles are taken from it. Width and Height are the whole widget, ClientWidth and
// ClientHeight the part inside the scroll bars.
void TQThumbnailGrid::SyncLayout()
{
    FLayout.Font = font();
    FLayout.Width = width();
    FLayout.Height = height();
    FLayout.ClientWidth = viewport()->width();
    FLayout.ClientHeight = viewport()->height();
}

// The lock gathers the repaints asked for on the way into one at EndUpdate, unless an outer
// BeginUpdate still holds. Setting the present mode again reapplies its layout settings but sends
// no signal; the signal goes out after the layout is complete.
void TQThumbnailGrid::SetDisplayMode(TThumbnailDisplayMode mode)
{
    const bool changed = mode != FDisplayMode;
    FDisplayMode = mode;
    BeginUpdate();
    // Taken before the settings change, as the difference moves TopRow: if Heading goes from 0 to
    // 1, top row 3 becomes 4 and the same files stay on top.
    const int heading = FLayout.Heading();
    TThumbnailLayout::ApplyDisplayMode(FLayout.Settings, mode);
    // The heading row comes or goes with the view; the frames' rows keep their place below it.
    FLayout.TopRow += FLayout.Heading() - heading;
    UpdateCellSizes();
    EndUpdate(true, true);
    if (changed)
        emit DisplayModeChanged(mode);
}

void TQThumbnailGrid::SetShowCheckboxes(bool show)
{
    FLayout.Settings.ShowCheckboxes = show;
    // The cell key knows whether an item is checked but not whether boxes are shown. An unchecked
    // cell has the same key with and without its box, so the old pictures have to go.
    FCellCache.Clear();
    viewport()->update();
}

// Copies the look, the formats and the disk cache setup. The display mode, the check boxes,
// MultipleSelect, UseExifThumbnails and the file size limits stay as they are in this grid. The
// closing UpdateCellSizes drops cells drawn with the former settings.
void TQThumbnailGrid::AssignSettings(const TQThumbnailGrid &source)
{
    const TThumbnailGridOptions &from = source.Options;
    const TThumbnailLayoutSettings &layout = source.FLayout.Settings;
    Options.AddFilmStripToVideos = from.AddFilmStripToVideos;
    Options.AutoAdjustOrientation = from.AutoAdjustOrientation;
    FDiskCache.SetDirectory(source.FDiskCache.Directory());
    FDiskCache.Settings.MaxCount = source.FDiskCache.Settings.MaxCount;
    FLayout.Settings.FilenameTextWidth = layout.FilenameTextWidth;
    Options.HideFileExtensions = from.HideFileExtensions;
    FLayout.Settings.LargeThumbnailHeight = layout.LargeThumbnailHeight;
    FLayout.Settings.LargeThumbnailWidth = layout.LargeThumbnailWidth;
    FDiskCache.Settings.JPEGThumbnails = source.FDiskCache.Settings.JPEGThumbnails;
    Options.NoIconIcon = from.NoIconIcon;
    Options.SupportedFormats = from.SupportedFormats;
    Options.ThreadedThumbnailing = from.ThreadedThumbnailing;
    FLayout.Settings.ThumbnailHeight = layout.ThumbnailHeight;
    Options.ThumbnailStyle = from.ThumbnailStyle;
    FLayout.Settings.ThumbnailTextWidth = layout.ThumbnailTextWidth;
    FLayout.Settings.ThumbnailWidth = layout.ThumbnailWidth;
    Options.ThumbQualityHigh = from.ThumbQualityHigh;
    Options.UnknownIcon = from.UnknownIcon;
    UpdateCellSizes();
}

// Calls nest; every one needs its EndUpdate, else DoRepaint and paintEvent hold back for good.
void TQThumbnailGrid::BeginUpdate()
{
    ++FUpdateLock;
}

void TQThumbnailGrid::EndUpdate(bool repaint, bool onlyIfPending)
{
    // An EndUpdate too many leaves the count at 0 instead of making later locks ineffective.
    FUpdateLock = std::max(0, FUpdateLock - 1);
    // With onlyIfPending the grid is repainted just when something asked for it during the lock.
    // The count is already 0 here, so DoRepaint does not set the pending flag again.
    if (FUpdateLock == 0 && repaint && (!onlyIfPending || FRepaintPending)) {
        DoRepaint();
        FRepaintPending = false;
    }
}

// A repaint request ends in one of three ways: remembered while locked, posted as an event with
// DelayedExternalRepaint, or passed to the viewport at once.
void TQThumbnailGrid::DoRepaint()
{
    if (FUpdateLock > 0) {
        FRepaintPending = true;
        return;
    }
    if (Options.DelayedExternalRepaint) {
        // Several requests may post several events; the first one handled clears the flag and the
        // others do nothing.
        FDelayedRepaint = true;
        QCoreApplication::postEvent(this, new QEvent(DelayedRepaintEvent));
        return;
    }
    viewport()->update();
}

bool TQThumbnailGrid::event(QEvent *event)
{
    switch (static_cast<int>(event->type())) {
    case DelayedRepaintEvent:
        if (FDelayedRepaint) {
            FDelayedRepaint = false;
            viewport()->update();
        }
        return true;
    case CommenceThreadedLoadEvent:
        CommenceThreadedLoad();
        return true;
    case RedrawCellEvent:
        // The cast relies on this event number being posted with a TThumbnailLoadedEvent and
        // nothing else.
        RedrawLoadedCell(*static_cast<TThumbnailLoadedEvent *>(event));
        return true;
    case CancelUnstartedLoadEvent:
        // A load marked as running whose thread is gone: forget it.
        if (FLoadTag >= 0 && FLoader.IsShutDown()) {
            FLoadTag = -1;
            FLoader.Cancel();
        }
        return true;
    default:
        break;
    }
    return QAbstractScrollArea::event(event);
}

void TQThumbnailGrid::SetThumbnailStyle(TThumbnailStyleType style)
{
    if (style == Options.ThumbnailStyle)
        return;
    // The cached cells were drawn in the old style.
    ClearCellCache();
    Options.ThumbnailStyle = style;
    UpdateCellSizes();
}

void TQThumbnailGrid::UpdateCellSizes()
{
    // Cleared before UpdateGrid, which returns early without a list.
    FCellCache.Clear();
    UpdateGrid({.Repaint = true, .ShowCurrent = true});
}

// Brings the layout in line with list, size and settings. The order matters: sizes first, then
// counts, then the vertical range that follows from them, then the heading columns, whose widths
// decide the sideways range. Does nothing without a list.
void TQThumbnailGrid::UpdateGrid(const TGridUpdate &update)
{
    if (!FList)
        return;
    SyncLayout();
    if (update.ResetLoading) {
        // The queue and FFailed hold item indexes. When other files take those indexes,
        // ResetLoading is needed, else a new file would inherit the refusal of the one that stood
        // there before.
        CancelThreadedLoads();
        FFailed.clear();
    }
    const bool countsChanged = FLayout.UpdateCounts(FList->Count());
    // The view holds as many rows as fit: the top row never lies past the one that shows the last
    // row at the bottom (a mode with fewer, taller rows may have left it further down).
    const int topRow = FLayout.TopRow;
    // A bar whose value changes calls scrollContentsBy, which writes FLayout.TopRow. setRange can
    // do that too, so the wanted row was saved first. With a last top row of 7, setting 12 stops
    // at 7 and TopRow follows.
    verticalScrollBar()->setRange(FLayout.Heading(), FLayout.MaxTopRow());
    verticalScrollBar()->setValue(topRow);
    verticalScrollBar()->setPageStep(std::max(1, FLayout.VisibleRows()));
    // Rows laid out anew for a new size start from the top and scroll to the current item.
    if (countsChanged && FSizeChanged) {
        // MakeItemVisible scrolls no further than needed, so starting from the top puts a current
        // item that lies further down into the last full row.
        verticalScrollBar()->setValue(FLayout.Heading());
        MakeItemVisible(GetItemIndex());
    }
    FSizeChanged = false;
    // Details rows wider than the grid scroll sideways.
    // The heading's columns are asked once per update; the heading row and the row width use them.
    FHeadingFields = FLayout.Settings.TextDisplay == _txDisplayFields
                         ? TextFields(HeadingCellIndex, QString())
                         : TArrayTextFields();
    // DetailsWidth is 0 unless columns are displayed; wider is then negative, the bar goes off and
    // its range shrinks to 0.
    const int wider = DetailsWidth() - viewport()->width();
    setHorizontalScrollBarPolicy(wider > 0 ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    horizontalScrollBar()->setRange(0, std::max(0, wider));
    horizontalScrollBar()->setPageStep(std::max(1, viewport()->width()));
    if (update.ClearChecks)
        FChecked.clear();
    // What the last press stored may refer to other items now. MouseUpAt then just selects the
    // current item, and keyReleaseEvent skips HandleKeyUp.
    FPressedSinceUpdate = false;
    if (update.ShowCurrent && GetItemIndex() >= 0)
        MakeItemVisible(GetItemIndex());
    if (update.Repaint)
        DoRepaint();
}

int TQThumbnailGrid::GetItemAtPos(int x, int y, bool noneAfterLast, bool insideOnly) const
{
    return FLayout.GetItemAtPos(x, y, noneAfterLast, insideOnly);
}

// Gives the path for reading the file: the list's name, adapted by GetWildCardPath and with a
// shortcut resolved. It can differ from FList->Item(index), the name under which check marks are
// kept, so the two must not be mixed. An index outside the list gives an empty string.
QString TQThumbnailGrid::GetItemFilename(int index) const
{
    if (!FList || index < 0 || index >= FList->Count())
        return {};
    QString path = FList->Item(index);
    if (GetWildCardPath)
        GetWildCardPath(path);
    return ResolveShortcut(path);
}

// The current item, or -1 without a list or with an empty one.
int TQThumbnailGrid::GetItemIndex() const
{
    return FList && FList->Count() > 0 ? FList->ItemIndex() : -1;
}

// Neither scrolls nor clears the selection first; ShowCurrentItem brings the item into view.
void TQThumbnailGrid::SetItemIndex(int index, bool select)
{
    if (!FList || FList->Count() == 0)
        return;
    FList->SetItemIndex(index);
    if (select)
        FList->SetSelected(index, true);
}

// ---- Selection ----

void TQThumbnailGrid::ClearSelection()
{
    if (!FList)
        return;
    // Index -1 stands for all items, here as in SelectAll and MouseUpAt.
    FList->SetSelected(-1, false);
    FScrolled = false;
    DoRepaint();
}

void TQThumbnailGrid::SelectAll()
{
    if (!FList)
        return;
    FList->SetSelected(-1, true);
    DoRepaint();
}

void TQThumbnailGrid::SetItemSelected(int index, bool select)
{
    if (FList)
        FList->SetSelected(index, select);
}

int TQThumbnailGrid::GetSelectedCount() const
{
    return FList ? FList->SelectedCount() : 0;
}

// Ignores an index outside the list and an item already selected, so callers may pass a current
// item of -1. If the list refuses, the user gets a message and the cell is not redrawn.
void TQThumbnailGrid::SelectItem(int item)
{
    if (!FList || item < 0 || item >= FList->Count() || FList->Selected(item))
        return;
    if (!FList->SetSelected(item, true)) {
        // The selection keeps what the list accepted.
        MessageDlg(QStringLiteral("Cell Selection Error!"), TMsgDlgType::mtWarning, mbOK);
        return;
    }
    RedrawItem(item);
}

// Asks for a repaint of one cell without touching the cell cache. That suffices for a changed
// selection or check mark, because both are part of the cell's key and the old picture no longer
// matches.
void TQThumbnailGrid::RedrawItem(int item)
{
    int col = 0;
    int row = 0;
    FLayout.CellOfItem(item, col, row);
    const QRect rect = FLayout.CellRect(col, row);
    if (!rect.isEmpty())
        viewport()->update(rect);
}

// Scrolls just far enough. With 4 full rows and top row 2, rows 2 to 5 are in view; an item in row
// 7 sets the top row to 7 - 4 + 1 = 4, one in row 1 sets it to 1.
void TQThumbnailGrid::MakeItemVisible(int index)
{
    if (index < 0)
        return;
    int col = 0;
    int row = 0;
    FLayout.CellOfItem(index, col, row);
    // With 0 for a grid lower than one row, the formula below would scroll one row past the item.
    const int visible = std::max(1, FLayout.VisibleRows());
    if (row < FLayout.TopRow)
        verticalScrollBar()->setValue(row);
    else if (row >= FLayout.TopRow + visible)
        verticalScrollBar()->setValue(row - visible + 1);
}

void TQThumbnailGrid::ShowCurrentItem(bool redraw)
{
    const int current = GetItemIndex();
    // The next Shift selection starts at this item, or at the first one when there is no current
    // item.
    FAnchor = std::max(current, 0);
    MakeItemVisible(current);
    if (redraw)
        DoRepaint();
}

// Whether a click at (x, y) counts as a click on the item's check box. Works on the rectangle that
// FLayout gives for the cell, the same source the drawing takes its box from.
bool TQThumbnailGrid::InCheckBoxArea(int item, int x, int y) const
{
    int col = 0;
    int row = 0;
    FLayout.CellOfItem(item, col, row);
    const QRect c = FLayout.CellRect(col, row);
    const QRect b = FLayout.CheckBoxRect(c);
    // Both limits are excluded: a cell from 0 with width 100 takes x from 1 to 99.
    const auto inside = [](int v, int low, int high) { return v > low && v < high; };
    const int cRight = c.left() + c.width();
    const int cBottom = c.top() + c.height();
    switch (Options.CheckBoxClickArea) {
    case _ccOnCheckBox:
        // The box is widened by 5 pixels on each side. One at 10 with width 13 tests 5 < x < 28
        // and so takes 6 to 27.
        return inside(x, b.left() - 5, b.left() + b.width() + 5) &&
               inside(y, b.top() - 5, b.top() + b.height() + 5);
    case _ccRow:
        return inside(x, c.left(), cRight) && inside(y, b.top() - 5, b.top() + b.height() + 5);
    case _ccHalf: {
        // A box at the top takes the upper 40 percent of the cell, one at the bottom the lower 40:
        // in a cell 200 pixels high, y below 80 or above 120 from its top. With a bottom box, icon
        // display takes the left 20 pixels instead and half size the left 33 percent.
        const bool bottom = FLayout.Settings.CheckBoxPosition == _cpBottomLeft ||
                            FLayout.Settings.CheckBoxPosition == _cpBottomRight;
        if (!inside(x, c.left(), cRight) || !inside(y, c.top(), cBottom))
            return false;
        if (!bottom)
            return y < c.top() + PercentOf(c.height(), 40);
        if (FLayout.Settings.ThumbnailDisplay == _tdIcon)
            return x < c.left() + 20;
        if (FLayout.Settings.ThumbnailDisplay == _tdHalfSize)
            return x < c.left() + PercentOf(c.width(), 33);
        return y > c.top() + PercentOf(c.height(), 60);
    }
    case _ccCell:
        return inside(x, c.left(), cRight) && inside(y, c.top(), cBottom);
    }
    return false;
}

// The first half of a click, also used for keys. An x of -1 marks a simulated press; y then
// carries the item's index, or -1 for the current item. It stores what MouseUpAt needs to finish
// the selection, so each press belongs with one release.
void TQThumbnailGrid::MouseDownAt(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y)
{
    FPressedSinceUpdate = true;
    if (!FList || FList->Count() == 0)
        return;
    const bool shift = modifiers & Qt::ShiftModifier;
    const bool ctrl = modifiers & Qt::ControlModifier;
    const bool real = x != -1;
    if (!ctrl)
        FScrolled = false;
    int item = real ? FLayout.GetItemAtPos(x, y, true, true) : (y == -1 ? GetItemIndex() : y);
    // Kept for the release, which then does nothing. HandleKeyDown uses this too by passing an
    // index equal to the count.
    FMissed = item < 0 || item >= FList->Count();
    FCheckPress = false;
    if (FMissed) {
        emit NonCellMouseDown();
        return;
    }
    // A click on the box changes the mark and leaves the current item and the selection alone.
    // FCheckPress tells the release to send CheckItem and stop there.
    if (real && button != Qt::RightButton && ShowCheckboxes() && InCheckBoxArea(item, x, y)) {
        const QString file = FList->Item(item);
        (void)ChangeCheck(file, !IsItemChecked(file));
        RedrawItem(item);
        FCheckPress = true;
        return;
    }
    if (real)
        emit BeforeMouseDown();
    FPrevCurrent = GetItemIndex();
    FList->SetItemIndex(item);
    FPressedItem = item;
    // Read before anything below changes the selection; the release needs to know how the item
    // stood before the press.
    FWasSelected = FList->Selected(item);
    // With Shift the anchor stays, so repeated Shift clicks all span from the same item.
    if (!shift)
        FAnchor = item;
    // A right click on a selected item keeps the whole selection. A plain press on a selected item
    // with MultipleSelect keeps it as well until the release: with 2, 3 and 4 selected, pressing 3
    // changes nothing and releasing leaves 3 alone.
    if (!(button == Qt::RightButton && FWasSelected)) {
        if (!Options.MultipleSelect || (!FWasSelected && !shift && !ctrl))
            ClearSelection();
    }
    SelectItem(item);
    // The former current item loses its active mark.
    if (FPrevCurrent >= 0)
        RedrawItem(FPrevCurrent);
}

// The second half of a click, working from what MouseDownAt stored. The range of a Shift click,
// the deselecting by Ctrl and the reduction to one item all happen here, not at the press.
void TQThumbnailGrid::MouseUpAt(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int /*y*/)
{
    const bool real = x != -1;
    if (FCheckPress) {
        FCheckPress = false;
        if (real)
            emit CheckItem();
        return;
    }
    if (FMissed || !FList || FList->Count() == 0)
        return;
    const bool shift = modifiers & Qt::ShiftModifier;
    const bool ctrl = modifiers & Qt::ControlModifier;
    const int current = GetItemIndex();
    // UpdateGrid ran between press and release, so the stored press is out of date.
    if (!FPressedSinceUpdate) {
        SelectItem(current);
    } else if (shift && Options.MultipleSelect) {
        // Shift alone replaces the selection by the range, Ctrl+Shift adds the range to it. With
        // anchor 7 and current item 4, items 4 to 7 are selected.
        if (!ctrl)
            FList->SetSelected(-1, false);
        const int from = std::min(FAnchor, current);
        const int to = std::max(FAnchor, current);
        for (int i = from; i <= to; ++i)
            FList->SetSelected(i, true);
        DoRepaint();
    } else if (ctrl && Options.MultipleSelect) {
        // The press has already selected an item that was not selected. A real Ctrl click
        // therefore has work left just for one that was, and takes it out; a simulated one selects
        // the current item.
        if (!real)
            FList->SetSelected(current, true);
        else if (FWasSelected) {
            FList->SetSelected(FPressedItem, false);
            RedrawItem(FPressedItem);
        }
    } else if (FWasSelected && button != Qt::RightButton) {
        // The reduction that the press put off: the other items are dropped and the clicked one
        // remains.
        FList->SetSelected(-1, false);
        FList->SetSelected(current, true);
        DoRepaint();
    }
    // Scrolling waits for the release, so the click itself does not move the cell away from under
    // a held button.
    MakeItemVisible(current);
}

// Turns a direction key into a target item and hands it to MouseDownAt as a simulated press. Page,
// Home and End compute the item directly; the arrows move a column and row that are turned into an
// item afterwards, for which target stays at -2.
void TQThumbnailGrid::HandleKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    if (!IsDirectionKey(key))
        return;
    FKeyPressed = false;
    if (!FList || FList->Count() == 0)
        return;
    const int count = FList->Count();
    const int cols = FLayout.ColCount();
    const int h = FLayout.Heading();
    const int current = std::max(GetItemIndex(), 0);
    int col = 0;
    int row = 0;
    FLayout.CellOfItem(current, col, row);
    // One row less than fits, so a row of the former page stays in view: 5 full rows of 4 columns
    // move by 16 items.
    const int page = std::max(1, FLayout.VisibleRows() - 1) * cols;
    int target = -2;
    switch (key) {
    case Qt::Key_PageUp:
        target = std::max(0, current - page);
        break;
    case Qt::Key_PageDown:
        target = std::min(count - 1, current + page);
        break;
    case Qt::Key_End:
        target = count - 1;
        break;
    case Qt::Key_Home:
        target = 0;
        break;
    case Qt::Key_Left:
        // Left and Right run on across the row ends: Left from the first column goes to the last
        // one of the row above, Right from the last column to the first one below.
        if (col > 0)
            --col;
        else if (row > h) {
            col = cols - 1;
            --row;
        } else
            return; // before the first cell: outside the grid, nothing happens
        break;
    case Qt::Key_Up:
        // Stops at the first row of files, below the heading.
        row = std::max(h, row - 1);
        break;
    case Qt::Key_Right:
        if (col < cols - 1)
            ++col;
        else {
            col = 0;
            ++row;
        }
        break;
    case Qt::Key_Down:
        if (row + 1 < FLayout.RowCount())
            ++row;
        break;
    default:
        return;
    }
    if (target == -2) {
        // Right from the last column of the last row ends here, before a press is made.
        if (col >= cols || row >= FLayout.RowCount())
            return;
        target = FLayout.ItemOfCell(col, row);
    }
    // The simulated press keeps only the Shift state: Ctrl+arrow moves, it does not add to the selection.
    FKeyPressed = true;
    // The last row may be partly filled. With 10 items in 4 columns, Down from item 7 gives 11; it
    // is passed on as 10, which MouseDownAt takes as a miss, and item 7 stays current.
    MouseDownAt(Qt::LeftButton, modifiers & Qt::ShiftModifier, -1, target >= count ? count : target);
}

void TQThumbnailGrid::HandleKeyUp(int key, Qt::KeyboardModifiers modifiers)
{
    // A key whose target lay outside the grid pressed nothing: its release selects nothing either.
    if (!IsDirectionKey(key) || !std::exchange(FKeyPressed, false))
        return;
    // Ctrl and Shift held together count as Ctrl: the current item stays selected and no range is
    // made.
    MouseUpAt(Qt::LeftButton,
              (modifiers & Qt::ControlModifier)
                  ? Qt::ControlModifier
                  : (modifiers & Qt::ShiftModifier ? Qt::ShiftModifier : Qt::NoModifier),
              -1, -1);
}

// ---- Check marks ----

bool TQThumbnailGrid::IsItemChecked(const QString &fileName) const
{
    // The binary search needs FChecked sorted and free of duplicates, which ChangeCheck and
    // GetCheckedCount see to. With hidden boxes nothing counts as checked, yet the stored marks
    // are kept.
    return ShowCheckboxes() && std::binary_search(FChecked.begin(), FChecked.end(), fileName);
}

void TQThumbnailGrid::SetItemChecked(const QString &fileName, bool checked)
{
    // No redraw when the mark already stood as asked, or without a list.
    if (!ChangeCheck(fileName, checked) || !FList)
        return;
    // Goes through the whole list, since the same name may stand at more than one index.
    for (int i = 0; i < FList->Count(); ++i)
        if (FList->Item(i) == fileName)
            RedrawItem(i);
}

// The place where single marks enter and leave FChecked. lower_bound gives either the name's own
// place or the one where it keeps the order: b goes before c in a, c. Returns whether anything
// changed; redrawing and CheckItem are left to the caller.
bool TQThumbnailGrid::ChangeCheck(const QString &fileName, bool checked)
{
    const auto it = std::lower_bound(FChecked.begin(), FChecked.end(), fileName);
    const bool present = it != FChecked.end() && *it == fileName;
    if (checked && !present)
        FChecked.insert(it, fileName);
    else if (!checked && present)
        FChecked.erase(it);
    else
        return false;
    return true;
}

int TQThumbnailGrid::GetCheckedCount(bool cached)
{
    // A fresh count keeps just the marks of files still in the list. They are gathered in list
    // order, so the sorting and the removal of duplicates restore what the binary search needs.
    if (!cached && FList) {
        QStringList now;
        for (int i = 0; i < FList->Count(); ++i)
            if (std::binary_search(FChecked.begin(), FChecked.end(), FList->Item(i)))
                now << FList->Item(i);
        now.sort();
        now.removeDuplicates();
        FChecked = now;
    }
    return static_cast<int>(FChecked.size());
}

void TQThumbnailGrid::ToggleCurrentCheck()
{
    // Marks go by the list's own name, not by GetItemFilename. An empty name changes nothing and
    // sends no signal.
    const QString file = FList ? FList->Item(GetItemIndex()) : QString();
    if (file.isEmpty())
        return;
    (void)ChangeCheck(file, !IsItemChecked(file));
    emit CheckItem();
    RedrawItem(GetItemIndex());
}

void TQThumbnailGrid::ToggleSelectedChecks(bool repaint)
{
    if (!FList)
        return;
    // All selected items take the opposite of the current item's state, so a mixed selection
    // becomes uniform: if the current one is unchecked and two others are checked, all three end
    // up checked.
    const bool state = !IsItemChecked(FList->Item(GetItemIndex()));
    for (int i = 0; i < FList->Count(); ++i)
        if (FList->Selected(i))
            (void)ChangeCheck(FList->Item(i), state);
    if (repaint)
        DoRepaint();
    emit CheckItem();
}

void TQThumbnailGrid::CheckAll(bool repaint)
{
    if (!FList)
        return;
    for (int i = 0; i < FList->Count(); ++i)
        (void)ChangeCheck(FList->Item(i), true);
    // Sent once for the whole run, not for each file.
    emit CheckItem();
    if (repaint)
        DoRepaint();
}

void TQThumbnailGrid::UncheckAll(bool repaint)
{
    // Noted before the clearing, so that CheckItem is sent just when there were marks to remove.
    const bool any = !FChecked.isEmpty();
    FChecked.clear();
    if (any)
        emit CheckItem();
    if (repaint)
        DoRepaint();
}

// ---- Loading ----

bool TQThumbnailGrid::Loading() const
{
    // Three states count as loading: items waiting, an item whose result is expected, and a thread
    // still finishing a cancelled load.
    return !FQueue.empty() || FLoadTag >= 0 || FLoader.Running();
}

bool TQThumbnailGrid::ThumbnailPending(int item) const
{
    return item == FLoadTag || std::find(FQueue.begin(), FQueue.end(), item) != FQueue.end();
}

// Forgets the waiting items and the running one. With the tag at -1, RedrawLoadedCell drops a
// result still on its way; its generation test tells it from a later load of the same item.
void TQThumbnailGrid::CancelThreadedLoads()
{
    FQueue.clear();
    if (FLoadTag >= 0) {
        FLoadTag = -1;
        FLoader.Cancel();
    }
}

void TQThumbnailGrid::ShutdownThumbnailing(bool clearDiskCache)
{
    CancelThreadedLoads();
    // The worker is joined here: it only finishes reading one file, so this never hangs for long.
    FLoader.Shutdown();
    // Purged after the worker has ended, as a running load was given the same folder for its cache
    // file.
    if (clearDiskCache)
        FDiskCache.Purge();
}

// The way to the disk cache for loading and saving: it first passes on the present orientation
// option, which FDiskCache reached directly could still hold in its former state.
TThumbnailDiskCache &TQThumbnailGrid::ThumbnailDiskCache()
{
    FDiskCache.Settings.Upright = Options.AutoAdjustOrientation;
    return FDiskCache;
}

// Gathers the present options into a value of its own for one load, used by the worker and by
// reading in the GUI thread, so that both make the same picture.
TThumbnailLoadOptions TQThumbnailGrid::LoadOptions() const
{
    TThumbnailLoadOptions options;
    options.Box = FLayout.ThumbnailBox();
    options.AutoAdjustOrientation = Options.AutoAdjustOrientation;
    options.UseExifThumbnail = Options.UseExifThumbnails;
    options.HighQuality = Options.ThumbQualityHigh;
    options.MaxFileSize = Options.MaxFileSize;
    options.MaxVideoFileSize = Options.MaxVideoFileSize;
    return options;
}

bool TQThumbnailGrid::ItemRowVisible(int item) const
{
    int col = 0;
    int row = 0;
    FLayout.CellOfItem(item, col, row);
    return FLayout.RowVisible(row, true);
}

// Drops waiting items that were scrolled out of view; when they come back, painting them asks for
// them again. With PreCacheThumbnails they stay, as every requested file is to be read.
void TQThumbnailGrid::PruneQueue()
{
    if (Options.PreCacheThumbnails)
        return;
    std::erase_if(FQueue, [this](int item) { return !ItemRowVisible(item); });
}

// Returns true when the item's picture will come through the queue, also when it already waits, so
// repeated paints do not queue it twice. False sends the caller to read the file itself.
bool TQThumbnailGrid::RequestThreadedLoad(int item)
{
    PruneQueue();
    if (ThumbnailPending(item))
        return true;
    if (GetItemFilename(item).isEmpty() || FLoader.IsShutDown())
        return false;
    FQueue.push_back(item);
    // The request usually comes from within a paint, so the start is left to an event.
    QCoreApplication::postEvent(this, new QEvent(CommenceThreadedLoadEvent));
    return true;
}

void TQThumbnailGrid::CommenceThreadedLoad()
{
    // Both tests are needed: after a cancel the tag is -1 while the thread may still be busy with
    // the old file.
    if (FLoadTag < 0 && !FQueue.empty() && !FLoader.Running())
        StartNextLoad();
    else if (FLoadTag >= 0 && FLoader.IsShutDown())
        QCoreApplication::postEvent(this, new QEvent(CancelUnstartedLoadEvent));
    // A load whose thread has ended has its event 1976 on the way, and each load's own event 1975
    // (also of a cancelled one) starts the next.
}

// Takes the earliest requested item that is in view. When none is, PreCacheThumbnails lets the
// oldest request go ahead; otherwise nothing is started.
void TQThumbnailGrid::StartNextLoad()
{
    PruneQueue();
    auto next = std::find_if(FQueue.begin(), FQueue.end(), [this](int item) { return ItemRowVisible(item); });
    if (next == FQueue.end()) {
        if (!Options.PreCacheThumbnails || FQueue.empty())
            return;
        next = FQueue.begin();
    }
    const int item = *next;
    FQueue.erase(next);
    const QString file = GetItemFilename(item);
    // In the _tdImage display pictures are kept out of the disk cache, here as in Thumbnail and
    // LoadImageIntoBitmap.
    const bool cacheOnDisk = FDiskCache.Enabled() && FLayout.Settings.ThumbnailDisplay != _tdImage;
    if (FLoader.Start(item, file, LoadOptions(), cacheOnDisk ? FDiskCache.Directory() : QString(),
                      ThumbnailDiskCache().Settings)) {
        // Set after a successful start and cleared when the result arrives; until then no other
        // load begins.
        FLoadTag = item;
    } else {
        Trace(QStringLiteral("WMCommenceThreadedLoad"), QStringLiteral("Error: cannot start ") + file);
        // Entered as failed, so that the redraw shows the icon instead of asking for the same load
        // again.
        FFailed.insert(item);
        RedrawItem(item);
    }
}

// Takes over a finished load in the GUI thread. The picture is not drawn here: it is put where
// Thumbnail finds it, and the cell is redrawn.
void TQThumbnailGrid::RedrawLoadedCell(const TThumbnailLoadedEvent &loaded)
{
    // A load cancelled after it had ended is dropped as well.
    if (loaded.Generation != FLoader.Generation() || loaded.Item != FLoadTag)
        return;
    FLoadTag = -1;
    if (loaded.Ok) {
        // Keeps the picture at hand for the coming paint, which works even with the disk cache off
        // or in the _tdImage display.
        FLastFile = loaded.FileName;
        FLastImage = loaded.Image;
        FDiskCache.AddEntry(loaded.FileName, loaded.CacheFile);
    } else {
        FFailed.insert(loaded.Item);
    }
    FCellCache.ForgetItem(loaded.Item);
    if (ItemRowVisible(loaded.Item)) {
        // Leads to a paint in which Thumbnail finds FLastFile, or the icon when the load failed.
        RedrawItem(loaded.Item);
        if (FLayout.Settings.ThumbnailDisplay == _tdImage)
            viewport()->update();
    } else {
        Trace(QStringLiteral("WMRedrawCell"), QStringLiteral("Cell Not visible: %1").arg(loaded.Item));
    }
    emit CellRedrawn(loaded.Item);
}

// Also forgets the last loaded picture. FLastImage may stay, since Thumbnail does not use it while
// FLastFile is empty.
void TQThumbnailGrid::ClearCellCache()
{
    FCellCache.Clear();
    FLastFile.clear();
}

// Draws the cells anew but keeps the last loaded picture, the disk cache and the failed items;
// RefreshThumbnail is the one that makes files be read again.
void TQThumbnailGrid::ReloadThumbnails()
{
    FCellCache.Clear();
    UpdateGrid({.Repaint = true});
}

// Scope 0 drops what is held in memory, 1 the disk cache entry, 2 both. An empty name means all
// files. Nothing is repainted, so the caller has to ask for that.
void TQThumbnailGrid::RefreshThumbnail(int scope, const QString &fileName, bool dropBuffer)
{
    if ((scope == 1 || scope == 2) && FDiskCache.Settings.MaxCount > 0) {
        if (fileName.isEmpty())
            FDiskCache.Clear();
        else
            FDiskCache.Remove(fileName);
    }
    if (scope == 0 || scope == 2) {
        // Without dropBuffer the last loaded picture of a named file survives and is shown once
        // more. An empty name drops it in any case through ClearCellCache.
        if (dropBuffer && fileName == FLastFile)
            FLastFile.clear();
        if (fileName.isEmpty()) {
            ClearCellCache();
            FFailed.clear();
        } else {
            FCellCache.ForgetFile(fileName);
            // FFailed holds indexes, so each is turned into its file name. The comparison is with
            // the resolved path, which is the form fileName must have.
            FFailed.removeIf([&](int item) { return GetItemFilename(item) == fileName; });
        }
    }
}

void TQThumbnailGrid::Trace(const QString &routine, const QString &text)
{
    if (!OnDebugInfo)
        return;
    // The clock starts with the first message, so times count from there in whole seconds: 2500 ms
    // is shown as 2.
    if (!FTraceClock.isValid())
        FTraceClock.start();
    try {
        // Routine and text go in with a single arg call, so a %2 or %3 within a file name is not
        // taken for a place to fill.
        OnDebugInfo(QStringLiteral("%1 [%2] %3").arg(FTraceClock.elapsed() / 1000).arg(routine, text));
    } catch (...) {
        // The owner's trace never stops the grid.
    }
}

QPixmap TQThumbnailGrid::FileIcon(const QString &fileName, int size)
{
    // An icon file is its own icon, as a file manager shows it.
    if (fileName.endsWith(QLatin1String(".ico"), Qt::CaseInsensitive)) {
        QImage own;
        if (own.load(fileName) && !own.isNull())
            return QPixmap::fromImage(own.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    // An .ico file that cannot be read ends here too and gets the system's icon for it.
    return TShellImageList(size).GetBitmap(GetSysIconIndex(fileName));
}

// Builds a picture of the asked size in one colour with the file's icon in its middle. A valid
// focus colour tints the icon; RenderCellPicture passes one for selected cells.
QImage TQThumbnailGrid::DrawIconBitmap(int width, const QColor &colour, const QString &fileName, int height,
                                       const QColor &focus)
{
    // At least one pixel each way, since an image without size could not be painted on.
    const QSize size(std::max(1, width), std::max(1, height));
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QPixmap icon = FileIcon(fileName, 32);
    if (!icon.isNull() && focus.isValid()) {
        // The tint covers the icon's own pixels only.
        QPainter tint(&icon);
        // SourceAtop leaves transparent pixels as they are. The painter ends with this block,
        // before the icon is drawn from.
        tint.setCompositionMode(QPainter::CompositionMode_SourceAtop);
        tint.setOpacity(0.25);
        tint.fillRect(icon.rect(), focus);
    }
    if (!icon.isNull()) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // If the fitted icon is 32 x 32 in a box of 100 x 80, it starts at ((100 - 32) / 2, (80 -
        // 32) / 2) = (34, 24).
        const QSize fit = ThumbnailFitSize(icon.size(), size);
        painter.drawPixmap(
            QRect(QPoint((size.width() - fit.width()) / 2, (size.height() - fit.height()) / 2), fit), icon);
    }
    return image;
}

// Chooses the file whose icon FileIcon is to draw. The owner's choice comes first, then
// UnknownIcon, then NoIconIcon, and last the file itself; an empty option is passed over.
QString TQThumbnailGrid::IconFileOf(int item, const QString &file) const
{
    QString icon;
    if (OnGetCustomIcon)
        OnGetCustomIcon(file, icon);
    if (!icon.isEmpty())
        return icon;
    // A file that cannot be read or shown, and a file without an icon, take the icons set for them; a
    // video that gives no frame keeps its own icon.
    if (!Options.UnknownIcon.isEmpty() &&
        (!QFileInfo(file).isFile() || (FFailed.contains(item) && !IsVideoFile(file))))
        return Options.UnknownIcon;
    if (!Options.NoIconIcon.isEmpty() && GetSysIconIndex(file) < 0)
        return Options.NoIconIcon;
    return file;
}

const QString TThumbnailGridOptions::DefaultSupportedFormats = QStringLiteral(
    "*.BMP;*.CUR;*.DIB;*.DCM;*.DICOM;*.EMF;*.GIF;*.ICB;*.J2K;*.J2C;*.JP2;*.JPC;*.JPE;*.JPEG;*.JPG;*.PBM;*."
    "PGM;"
    "*.PPM;*.PXM;*.PCX;*.PIX;*.PNG;*.RLE;*.TARGA;*.TGA;*.TIF;*.TIFF;*.FAX;*.G3N;*.G3F;*.VDA;*.VST;*.WIN;*."
    "WMF;"
    "*.XIF;*.PSD;*.DCX;*.ARW;*.CRW;*.CR2;*.DNG;*.NEF;*.RAW;*.PEF;*.RAF;*.X3F;*.BAY;*.ORF;*.MRW;*.SRF;*.DCR;"
    "*.CEL;*.PIC;*.PDD;*.PSP;*.PSPIMAGE;*.EPS;*.ICO;*.SVG;*.SVGZ;");

bool TQThumbnailGrid::IsSupported(const QString &file) const
{
    const QString formats = Options.SupportedFormats.trimmed();
    // An empty list accepts every file, and videos are accepted whatever the list says.
    return formats.isEmpty() || FileMatchesExtList(file, formats) || IsVideoFile(file);
}

// Gives the picture in the size for the present box and in RGB32. A picture that already fits, or
// one without a size, is converted but not scaled.
QImage TQThumbnailGrid::FitThumbnail(const QImage &image) const
{
    const QSize fit = ThumbnailFitSize(image.size(), FLayout.ThumbnailBox());
    if (fit.isEmpty() || fit == image.size())
        return image.convertToFormat(QImage::Format_RGB32);
    return image
        .scaled(fit, Qt::IgnoreAspectRatio,
                Options.ThumbQualityHigh ? Qt::SmoothTransformation : Qt::FastTransformation)
        .convertToFormat(QImage::Format_RGB32);
}

// ---- Permanent store ----

void TThumbnailPermanentStore::SetDirectory(const QString &folder)
{
    const QString value = folder.trimmed().isEmpty() ? QString() : IncludeTrailingSlash(folder.trimmed());
    if (value == FFolder)
        return;
    FFolder = value;
    // The folder counts as a store only if it holds info.txt. This is looked up when the folder
    // changes; setting the same folder again returns above without a new look.
    FEnabled = !FFolder.isEmpty() && QFileInfo(FFolder + QStringLiteral("info.txt")).isFile();
}

QString TThumbnailPermanentStore::ThumbFileName(const QString &source) const
{
    return FFolder + QStringLiteral("x") + MakeFileCacheKey(source, 0) + QStringLiteral(".jpg");
}

bool TThumbnailPermanentStore::Load(const QString &source, const QSize &box, bool highQuality,
                                    QImage &image) const
{
    if (!FEnabled || source.isEmpty())
        return false;
    const QString thumb = ThumbFileName(source);
    if (!QFileInfo(thumb).isFile())
        return false;
    TThumbnailLoadOptions options;
    options.Box = box;
    options.HighQuality = highQuality;
    // The stored file is itself the thumbnail, so no embedded preview is looked for in it.
    options.UseExifThumbnail = false;
    return LoadThumbnailPicture(thumb, options, image);
}

// ---- The thumbnail chain ----

bool TQThumbnailGrid::Thumbnail(int item, const QString &file, QImage &image, bool &placeholder)
{
    // Tries the sources in turn: the owner, the permanent store, the last loaded picture, the disk
    // cache and at last the file. True means image can be drawn. False means the icon stands in,
    // with placeholder set when the picture is on its way; image may then hold a picture that was
    // turned down and must not be used.
    placeholder = false;
    const QSize box = FLayout.ThumbnailBox();
    const bool diskCacheable = FLayout.Settings.ThumbnailDisplay != _tdImage;
    // The owner's picture comes first, also for a file the grid cannot read itself (a page file
    // shown by its saved preview); it is not cached here, as the owner's picture may change while
    // the file stays.
    if (OnGetThumbnail) {
        bool set = false;
        QImage supplied;
        OnGetThumbnail(-1, file, -1, supplied, set);
        // The handler must both set the flag and give a picture, else the search goes on.
        if (set && !supplied.isNull()) {
            image = FitThumbnail(supplied);
            return true;
        }
    }
    if (FPermanent.Load(file, box, Options.ThumbQualityHigh, image)) {
        FLastPermanentThumb = file;
        return true;
    }
    // Here the picture of a load that has just ended reaches its cell.
    if (!FLastFile.isEmpty() && FLastFile == file) {
        image = FitThumbnail(FLastImage);
        return true;
    }
    if (diskCacheable && ThumbnailDiskCache().Load(file, image)) {
        // The box may have grown since the picture was stored. If a stored 120 x 90 would have to
        // fill 240 x 180, it is not stretched: the search goes on and the file is read again.
        const QSize fit = ThumbnailFitSize(image.size(), box);
        if (image.width() >= fit.width() && image.height() >= fit.height()) {
            image = FitThumbnail(image);
            return true;
        }
        Trace(QStringLiteral("LoadFromCache"), QStringLiteral("Cached thumbnail too small"));
    }
    const bool supported = IsSupported(file);
    const QFileInfo info(file);
    // A file that gave no picture is not read again at every repaint: its refusal stays until the
    // list or the file changes.
    if (!info.exists() || !supported || FFailed.contains(item))
        return false;
    bool threaded = false;
    if (!LoadImageIntoBitmap(file, image, threaded, item))
        return false;
    // A load left to the thread reports success without a picture, so it is turned into false with
    // the placeholder flag.
    placeholder = threaded;
    return !threaded;
}

bool TQThumbnailGrid::LoadImageIntoBitmap(const QString &fileName, QImage &image, bool &threaded, int item)
{
    // Reads one file, in the thread when it may, else at once. True with threaded set means the
    // picture comes later and image is untouched; true without it means image is ready. False
    // means no picture.
    threaded = false;
    QString name = fileName;
    bool handled = false;
    QImage supplied;
    if (OnLoadImage)
        OnLoadImage(supplied, name, handled);
    const QString shortName = QFileInfo(fileName).fileName();
    if (handled) {
        // The owner took the file but gave nothing. The item is not entered as failed, so the
        // owner is asked again at the next paint.
        if (supplied.width() < 1 || supplied.height() < 1)
            return false;
        image = FitThumbnail(supplied);
    } else {
        // Files of these types are read synchronously.
        static const QString NoThreadExts = QStringLiteral(
            "*.JBG;*.JBIG;*.BIE;*.PCD;*.AVS;*.CIN;*.DOT;*.DPX;*.FITS;*.FPX;*.HDF;*.MIFF;*.MTV;*.PALM;*.PCL;"
            "*.PICT;*.SGI;*.SUN;*.VICAR;*.VIFF;*.XBM;*.XCF;*.XPM;*.CUT;*.MAT;*.PIX;*.PWP;*.RLA;*.TTF;"
            "*.DCM;*.DICOM;");
        // The thread is used just for an item of the list whose name the owner left alone, because
        // StartNextLoad takes the path from the item and would miss a replaced name. A refused
        // request falls through to reading here.
        if (item >= 0 && Options.ThreadedThumbnailing && name == fileName &&
            !FileMatchesExtList(name, NoThreadExts) && !FFailed.contains(item) && RequestThreadedLoad(item)) {
            Trace(QStringLiteral("LoadImageIntoBitmap"),
                  QStringLiteral("Requesting load in thread for %1 (%2)").arg(shortName).arg(item));
            threaded = true;
            return true;
        }
        Trace(QStringLiteral("LoadImageIntoBitmap"),
              QStringLiteral("Loading normally %1 (%2)").arg(shortName).arg(item));
        if (!LoadThumbnailPicture(name, LoadOptions(), image)) {
            Trace(QStringLiteral("LoadImageIntoBitmap"),
                  QStringLiteral("Error for %1 (%2): Image Load Error").arg(shortName).arg(item));
            // Without an index, as for a call outside the grid's cells, there is nothing to
            // remember the failure by.
            if (item >= 0)
                FFailed.insert(item);
            return false;
        }
    }
    // Saved under the name asked for, not one a handler put in its place.
    if (FLayout.Settings.ThumbnailDisplay != _tdImage)
        ThumbnailDiskCache().Save(image, fileName, FLayout.ThumbnailBox());
    return true;
}

// ---- Drawing ----

QImage TQThumbnailGrid::RenderCell(int col, int row)
{
    // Puts the layers of a cell together: the picture from RenderCellPicture, the holes of the
    // film strip, then the owner's marks. The last two are drawn on this copy, so the cached
    // picture stays without them.
    if (OnProcessing)
        OnProcessing();
    QImage picture = RenderCellPicture(col, row);
    if (FLayout.FilmStrip())
        DrawSprocketHoles(picture, FLayout.CellRect(col, row));
    // The heading row and the empty places after the last item get no owner drawing.
    const int item = FLayout.HasHeading() && row == 0 ? -1 : FLayout.ItemOfCell(col, row);
    if (OnDrawThumbCell && FList && item >= 0 && item < FList->Count()) {
        // Drawn over the finished cell every time: what it marks is the owner's and may change.
        QPainter painter(&picture);
        OnDrawThumbCell(painter, QRect(QPoint(0, 0), FLayout.CellRect(col, row).size()),
                        GetItemFilename(item));
    }
    if (OnProcessingEnd)
        OnProcessingEnd();
    return picture;
}

// Draws one cell with its own top left corner as (0, 0). Texts and states are gathered first,
// since they make up the key under which a finished picture is looked up; after a hit nothing more
// is drawn.
QImage TQThumbnailGrid::RenderCellPicture(int col, int row)
{
    SyncLayout();
    const QRect cellRect = FLayout.CellRect(col, row);
    QSize size = FLayout.CellPictureSize(cellRect);
    // A details row is drawn as wide as its columns, even beyond the viewport; paintEvent then
    // shifts it sideways.
    size.setWidth(std::max(size.width(), DetailsWidth()));
    const TThumbnailLayoutSettings &st = FLayout.Settings;
    const bool filmStrip = FLayout.FilmStrip();
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(filmStrip ? FilmOther : palette().base().color());
    QPainter painter(&picture);
    painter.setFont(font());
    const TThumbnailCellAreas areas = FLayout.CellAreas(size);

    if (FLayout.HasHeading() && row == 0) {
        picture.fill(palette().button().color());
        painter.setPen(palette().buttonText().color());
        DrawTextFields(painter, areas.Text, size.height(), FHeadingFields, true);
        return picture;
    }

    const int item = FLayout.ItemOfCell(col, row);
    // A place after the last item shows just the ground colour.
    if (!FList || item < 0 || item >= FList->Count())
        return picture;
    const QString file = GetItemFilename(item);
    bool greyed = false;
    // The answer comes back through the reference and is used right below, so a slot has to be
    // connected directly.
    emit GrayBitmap(file, greyed);
    const bool selected = Options.ShowSelectedCells && FList->Selected(item);
    const bool active = Options.ShowSelectedCells && Options.HighlightActiveCell && item == GetItemIndex();
    const bool icons = st.ThumbnailDisplay == _tdIcon;
    const TThumbnailStyleType style = Options.ThumbnailStyle;

    QColor back = CellColour(selected);
    QColor text = greyed ? palette().color(QPalette::Disabled, QPalette::Text) : palette().text().color();
    if (filmStrip) {
        back = selected ? FilmSelected : FilmOther;
        text = Qt::white;
    }
    const bool checked = ShowCheckboxes() && IsItemChecked(FList->Item(item));
    const TCellTexts texts = CellTexts(item, file);
    // Whatever changes a cell's look has to be in this key or clear the cache when it changes. The
    // thumbnail style, the film border option and the showing of check boxes are not in the key.
    const TThumbnailCellKey key{file, selected, greyed, size, item, active, checked, texts.Joined()};
    QImage cached;
    if (FCellCache.Get(key, cached) && cached.size() == size)
        return cached;
    bool storable = true;
    if (filmStrip) {
        // The strip reaches 73 pixels beyond the cell area; the grid's colour lies beside it, and two
        // lines mark its right edge.
        const int stripLeft = areas.Cell.left() - StripMargin;
        const int stripRight = areas.Cell.left() + areas.Cell.width() + StripMargin;
        // For a cell area from 100 with width 300 the strip runs from 27 to 473. The max calls
        // keep the side pieces from getting a negative width in a narrow grid.
        painter.fillRect(0, 0, std::max(0, stripLeft), size.height(), palette().base());
        painter.fillRect(stripRight, 0, std::max(0, size.width() - stripRight), size.height(),
                         palette().base());
        painter.setPen(FilmEdge);
        painter.drawLine(stripRight, 0, stripRight, size.height() - 1);
        painter.setPen(Gray);
        painter.drawLine(stripRight + 1, 0, stripRight + 1, size.height() - 1);
    }
    // In icon display the colour covers the whole picture with the caption; otherwise just the
    // cell area, and the caption stands on the grid's ground.
    if (icons)
        picture.fill(back);
    else
        painter.fillRect(areas.Cell, back);
    if (!icons && style != _tsNone)
        DrawCellFrame(painter, areas.Cell, active, selected);

    // The picture: thumbnail, else the file's icon.
    if (icons) {
        if (FIcons && FIcons->SmallImages()) {
            const QPixmap icon = FileIcon(IconFileOf(item, file), FIcons->SmallImages()->GetSize());
            if (!icon.isNull())
                painter.drawPixmap(areas.Picture.topLeft(), icon);
        }
    } else {
        QImage thumb;
        bool placeholder = false;
        const bool isThumbnail = Thumbnail(item, file, thumb, placeholder);
        if (!isThumbnail) {
            // The file's icon stands in on a box of the cell's own colour; without icons the cell
            // stays plain.
            const QSize box = FLayout.ThumbnailBox();
            thumb = FIcons ? DrawIconBitmap(box.width(), back, IconFileOf(item, file), box.height(),
                                            selected ? palette().highlight().color() : QColor())
                           : QImage();
            // A cell showing an icon is not cached. The next paint thus goes through Thumbnail
            // again and can find the picture loaded meanwhile.
            storable = false;
        }
        const bool video = Options.AddFilmStripToVideos && st.ThumbnailDisplay != _tdImage &&
                           VideoBorderExtensions.contains(QFileInfo(file).suffix().toLower());
        if (isThumbnail && video) {
            // Converted first, so that the border can be painted on it whatever the source's
            // format. An icon standing in gets no border.
            thumb = thumb.convertToFormat(QImage::Format_RGB32);
            DrawVideoFilmBorder(thumb);
        }
        if (st.ThumbnailDisplay == _tdHalfSize && !thumb.isNull())
            thumb = thumb.scaled(thumb.size() / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const QRect pic = areas.Picture;
        const QPoint at(pic.left() + (pic.width() - thumb.width()) / 2,
                        pic.top() + (pic.height() - thumb.height()) / 2);
        if (greyed) {
            // Every second pixel in the greying colour, a checkerboard.
            const QColor grey = style != _tsWindowsModern
                                    ? GreyingColour
                                    : (selected ? ModernSelection : palette().base().color());
            // The loop writes whole QRgb values into the lines, which needs 32 bits per pixel.
            thumb = thumb.convertToFormat(QImage::Format_RGB32);
            // Row 0 changes the pixels 0, 2, 4, row 1 the pixels 1, 3, 5, and so on.
            for (int y = 0; y < thumb.height(); ++y) {
                auto *line = reinterpret_cast<QRgb *>(thumb.scanLine(y));
                for (int x = (y % 2); x < thumb.width(); x += 2)
                    line[x] = grey.rgb();
            }
        }
        if (!thumb.isNull())
            painter.drawImage(at, thumb);
        if (isThumbnail)
            DrawThumbnailFrame(painter, QRect(at, thumb.size()), video, selected, greyed);
    }

    // Texts: the caption, elided from the original text, and the detail lines or columns.
    painter.setPen(text);
    const bool multiline = st.TextDisplay == _txMultilineDetails && st.ThumbnailDisplay != _tdIcon;
    const QString &caption = texts.Caption;
    const QString &details = texts.Details;
    const QString &date = texts.Date;
    const QFontMetrics metrics(font());
    const QRect textArea = areas.Text;
    const auto elide = [&](const QString &line) {
        return metrics.elidedText(line, Qt::ElideRight, std::max(0, textArea.width()));
    };
    const Qt::Alignment across = st.ThumbnailPosition == _tpThumbLeft ? Qt::AlignLeft : Qt::AlignHCenter;
    // Multi-line details shrink to a single line below a thumbnail in the _tdImage and
    // _tdDoubleSize displays.
    const bool oneLine = st.TextDisplay == _txFilename ||
                         (st.TextDisplay == _txMultilineDetails && st.ThumbnailPosition == _tpThumbTop &&
                          (st.ThumbnailDisplay == _tdImage || st.ThumbnailDisplay == _tdDoubleSize));
    if (st.TextDisplay == _txDisplayFields) {
        DrawTextFields(painter, textArea, size.height(), texts.Fields, false);
    } else if (st.ThumbnailDisplay == _tdIcon) {
        painter.drawText(textArea, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, elide(caption));
    } else if (oneLine && st.TextDisplay != _txNone) {
        QString line = caption;
        const QString extra = JoinWithSeparator(details, date, QStringLiteral(", "));
        if (st.TextDisplay == _txMultilineDetails && !extra.isEmpty()) {
            // Details and date are added in brackets when the whole line fits; otherwise the
            // caption stands alone and is itself shortened if needed, rather than cutting the
            // details.
            const QString joined = caption + QStringLiteral("  (") + extra + QStringLiteral(")");
            if (metrics.horizontalAdvance(joined) <= textArea.width())
                line = joined;
        }
        painter.drawText(textArea, Qt::AlignVCenter | across | Qt::TextSingleLine, elide(line));
    } else if (multiline) {
        // Caption above the middle line, the details on it, the date below it.
        const int th = FLayout.TextHeightUnit();
        const int step = th + FLayout.Pad();
        // In a text area 90 pixels high from 0, with text height 14 and pad 4, middle is 38 and
        // step 18, so the three lines start at 20, 38 and 56. An empty text leaves its line blank.
        const int middle = textArea.top() + (textArea.height() - th) / 2;
        const QString lines[] = {caption, details, date};
        for (int i = 0; i < 3; ++i)
            painter.drawText(QRect(textArea.left(), middle + (i - 1) * step, textArea.width(), th),
                             Qt::AlignVCenter | across | Qt::TextSingleLine, elide(lines[i]));
    }
    if (active) {
        // With a style the active cell's frame (in icon display only the modern style has one), else a
        // dotted line around the cell area.
        if (icons ? style == _tsWindowsModern : style != _tsNone)
            DrawCellFrame(painter, areas.Cell, true, selected);
        else
            DrawDottedFrame(painter, areas.Cell, Qt::yellow, palette().highlight().color());
    }
    if (ShowCheckboxes()) {
        // The same CheckBoxRect as in InCheckBoxArea, here for a cell placed at (0, 0), so the box
        // drawn and the area clicked agree.
        const QRect box = FLayout.CheckBoxRect(QRect(QPoint(0, 0), cellRect.size()));
        painter.fillRect(box, Qt::white);
        painter.setPen(Qt::black);
        painter.drawRect(box.adjusted(0, 0, -1, -1));
        if (IsItemChecked(FList->Item(item))) {
            // For a box of 13 x 13 at (0, 0) the tick goes from (3, 6) down to (6, 9) and up to
            // (9, 3).
            painter.drawLine(box.left() + 3, box.center().y(), box.center().x(), box.bottom() - 3);
            painter.drawLine(box.center().x(), box.bottom() - 3, box.right() - 3, box.top() + 3);
        }
    }
    // Painting ends before the picture is put into the cache and returned.
    painter.end();
    if (storable)
        FCellCache.Put(key, picture);
    return picture;
}

// The ground of a cell. The buttons style counts outside icon display alone; in icon display its
// cells take the base and highlight colours. The modern selection colour holds in both.
QColor TQThumbnailGrid::CellColour(bool selected) const
{
    const bool icons = FLayout.Settings.ThumbnailDisplay == _tdIcon;
    const TThumbnailStyleType style = Options.ThumbnailStyle;
    if (!selected)
        return style == _tsButtons && !icons ? palette().button().color() : palette().base().color();
    if (style == _tsButtons && !icons)
        return palette().color(QPalette::Active, QPalette::Dark);
    if (style == _tsWindowsModern)
        return ModernSelection;
    return palette().highlight().color();
}

// Chooses the colours of the frame around a cell. Being active goes before everything else and the
// film strip before the style; a selected cell differs just in the modern style and the raised
// one.
void TQThumbnailGrid::DrawCellFrame(QPainter &painter, const QRect &area, bool active, bool selected) const
{
    const TThumbnailStyleType style = Options.ThumbnailStyle;
    const bool filmStrip = FLayout.FilmStrip();
    const QColor buttonShadow = palette().color(QPalette::Active, QPalette::Dark);
    QColor topLeft;
    QColor bottomRight;
    if (active)
        topLeft = filmStrip                   ? QColor(139, 0, 0)
                  : style == _tsWindowsModern ? QColor(72, 132, 204)
                                              : palette().color(QPalette::Active, QPalette::Shadow);
    else if (filmStrip)
        topLeft = FilmEdge;
    else if (style == _tsFlat)
        topLeft = buttonShadow;
    else if (style == _tsWindowsModern)
        topLeft = selected ? QColor(132, 172, 221) : QColor(224, 224, 224);
    else {
        topLeft = selected ? QColor(222, 222, 222) : QColor(239, 239, 239);
        bottomRight = QColor(153, 153, 153);
    }
    // A QColor not yet assigned is invalid. Only the raised style set a second colour above, so
    // the others get a frame of one colour.
    if (!bottomRight.isValid())
        bottomRight = topLeft;
    const int cut = style == _tsWindowsModern && !filmStrip ? 1 : 2;
    DrawCutFrame(painter, area, cut, topLeft, bottomRight);
}

// Draws the line around a real thumbnail, one pixel outside it. The film strip goes before the
// video border and that before the style; a greyed thumbnail in the modern style gets no frame.
void TQThumbnailGrid::DrawThumbnailFrame(QPainter &painter, const QRect &thumb, bool video, bool selected,
                                         bool greyed) const
{
    const QRect outside = thumb.adjusted(-1, -1, 1, 1);
    const auto closed = [&](const QColor &colour) {
        painter.setPen(colour);
        painter.drawRect(outside.adjusted(0, 0, -1, -1)); // the outline covers outside exactly
    };
    if (FLayout.FilmStrip()) {
        closed(FilmEdge);
    } else if (video) {
        closed(VideoBand);
    } else if (Options.ThumbnailStyle != _tsWindowsModern) {
        closed(Gray);
    } else if (!greyed) {
        // A shadowed frame: light top and left edges with a light line beyond the bottom and right,
        // darker bottom and right edges starting 3 pixels in.
        const QColor light = selected ? QColor(179, 204, 234) : QColor(237, 237, 237);
        const QColor dark = selected ? QColor(151, 173, 198) : QColor(200, 200, 200);
        // A thumbnail at (10, 10) of 100 x 80 gives l = t = 9, r = 110 and b = 90. The light lines
        // beyond run at y = 91 and x = 111, the dark ones start at x = 12 and y = 12.
        const int l = outside.left();
        const int t = outside.top();
        const int r = outside.right();
        const int b = outside.bottom();
        painter.setPen(light);
        painter.drawLine(l, t, r, t);
        painter.drawLine(l, t, l, b);
        painter.drawLine(l + 1, b + 1, r + 1, b + 1);
        painter.drawLine(r + 1, t + 1, r + 1, b + 1);
        painter.setPen(dark);
        painter.drawLine(l + 3, b, r, b);
        painter.drawLine(r, t + 3, r, b);
    }
}

void TQThumbnailGrid::DrawSprocketHoles(QImage &picture, const QRect &cellRect)
{
    if (FSprocket.isNull())
        FSprocket = SprocketPicture();
    const QRect area = FLayout.CellAreas(picture.size()).Cell;
    const int left = area.left() - SprocketOuterOffset;
    const int right = area.left() + area.width() + SprocketInnerOffset;
    QPainter painter(&picture);
    // Every grid row y with y mod 40 = 20 that a hole starting there reaches into this cell.
    const int top = cellRect.top() - (SprocketPitch - 1);
    // The remainder of a negative number is negative in C++, hence the added pitch and the second
    // remainder. For a cell from 110, top is 71 and y becomes 71 + 29 = 100; that hole is drawn at
    // -10 and shows its lower half here, while the cell above shows the upper one.
    int y = top + ((SprocketPhase - top) % SprocketPitch + SprocketPitch) % SprocketPitch;
    for (; y <= cellRect.top() + cellRect.height(); y += SprocketPitch) {
        painter.drawImage(left, y - cellRect.top(), FSprocket);
        painter.drawImage(right, y - cellRect.top(), FSprocket);
    }
}

QString TQThumbnailGrid::CaptionOf(const QString &file) const
{
    // Only the last extension goes: a.tar.gz is shown as a.tar.
    return Options.HideFileExtensions ? QFileInfo(file).completeBaseName() : QFileInfo(file).fileName();
}

QString TQThumbnailGrid::CellCaption(int item, int width) const
{
    return QFontMetrics(font()).elidedText(CaptionOf(GetItemFilename(item)), Qt::ElideRight,
                                           std::max(0, width));
}

void TQThumbnailGrid::DetailLines(const QString &fileName, QString &details, QString &date) const
{
    details.clear();
    date.clear();
    std::uint32_t size = 0;
    TDateTime created = 0;
    TDateTime written = 0;
    // Without file facts both lines stay empty and the owner is not asked for dimensions.
    if (fileName.isEmpty() || !GetFileSizeAndDates(fileName, size, created, written))
        return;
    QString dimensions;
    if (OnGetDimensions)
        OnGetDimensions(fileName, 0, dimensions);
    details = JoinWithSeparator(dimensions, FormatByteSize(size, 1), QStringLiteral(", "));
    date = DateToStr(created);
}

// Gives the columns of one row, or the heading's for HeadingCellIndex. An owner with
// OnGetTextFields decides on all of them, and what it leaves is taken even when empty.
TArrayTextFields TQThumbnailGrid::TextFields(int cellIndex, const QString &fileName) const
{
    TArrayTextFields fields;
    if (OnGetTextFields) {
        OnGetTextFields(cellIndex, fileName, fields);
        return fields;
    }
    // The four columns share the viewport's width: at 500 pixels they get 200, 100, 100 and 100.
    const int wide = PercentOf(FLayout.ClientWidth, 40);
    const int narrow = PercentOf(FLayout.ClientWidth, 20);
    if (cellIndex == HeadingCellIndex)
        return {{QStringLiteral("File"), wide},
                {QStringLiteral("Created"), narrow},
                {QStringLiteral("Dimensions"), narrow},
                {QStringLiteral("Size"), narrow}};
    std::uint32_t size = 0;
    TDateTime created = 0;
    TDateTime written = 0;
    const bool facts = GetFileSizeAndDates(fileName, size, created, written);
    QString dimensions;
    if (OnGetDimensions)
        OnGetDimensions(fileName, 0, dimensions);
    // Without file facts the date column is empty with width 0, so the dimensions follow right
    // after the name.
    return {{CaptionOf(fileName), wide},
            {facts ? DateTimeToStr(created) : QString(), facts ? narrow : 0},
            {dimensions, narrow},
            {facts ? FormatByteSize(size, 1) : QString(), facts ? narrow : 0}};
}

// Gathers the texts before drawing, because they are part of the cell's key: a new date or caption
// makes a new picture. The owner may change the caption and detail lines in OnShowFilename, but is
// not asked there for display fields.
TQThumbnailGrid::TCellTexts TQThumbnailGrid::CellTexts(int item, const QString &file) const
{
    const TThumbnailLayoutSettings &st = FLayout.Settings;
    TCellTexts texts;
    if (st.TextDisplay == _txDisplayFields) {
        texts.Fields = TextFields(item, file);
        return texts;
    }
    if (st.ThumbnailDisplay == _tdIcon || st.TextDisplay != _txNone)
        texts.Caption = CaptionOf(file);
    if (st.TextDisplay == _txMultilineDetails && st.ThumbnailDisplay != _tdIcon)
        DetailLines(file, texts.Details, texts.Date);
    if (OnShowFilename)
        OnShowFilename(item, file, texts.Caption, texts.Details, texts.Date);
    return texts;
}

// One string for the cell key. The column widths are in it, so a row is also drawn again when just
// a width changes.
QString TQThumbnailGrid::TCellTexts::Joined() const
{
    QString joined = Caption + QLatin1Char('\n') + Details + QLatin1Char('\n') + Date;
    for (const TTextFieldRecord &field : Fields)
        joined += QLatin1Char('\n') + field.Text + QLatin1Char('\t') + QString::number(field.Width);
    return joined;
}

void TQThumbnailGrid::DrawTextFields(QPainter &painter, const QRect &textArea, int cellHeight,
                                     const TArrayTextFields &fields, bool heading)
{
    const QFontMetrics metrics(font());
    // The row is as wide as its columns, or the grid when that is wider.
    const int clientWidth = std::max(FLayout.ClientWidth, painter.device() ? painter.device()->width() : 0);
    int x = textArea.left();
    // Columns starting beyond the right edge are skipped. With widths 200, 100, 100 and 100 in 600
    // pixels, the last column starts at 400 and gets 200.
    for (size_t i = 0; i < fields.size() && x < clientWidth; ++i) {
        // The last column takes the rest of the width.
        const int width = i + 1 == fields.size() ? clientWidth - x : std::max(0, fields[i].Width);
        const QString text = metrics.elidedText(fields[i].Text, Qt::ElideRight, std::max(0, width - 4));
        // The 4 pixels left free keep a shortened text apart from the next column.
        painter.drawText(QRect(x, 0, std::max(0, width - 4), cellHeight),
                         Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text);
        x += width;
        if (heading) {
            // The pen is put back because the next column's text is drawn with it.
            const QPen pen = painter.pen();
            painter.setPen(palette().dark().color());
            painter.drawLine(0, cellHeight - 1, clientWidth, cellHeight - 1);
            painter.setPen(pen);
        }
    }
}

// Draws the heading and the rows in view, cell by cell. While updates are locked or no list is
// attached it draws nothing and notes the repaint, which EndUpdate then makes up for.
void TQThumbnailGrid::paintEvent(QPaintEvent * /*event*/)
{
    if (FUpdateLock > 0 || !FList) {
        FRepaintPending = true;
        return;
    }
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), palette().base());
    // Cells keep their place in the layout and are shifted here by the sideways bar, which matters
    // for details rows alone.
    const int sideways = DetailsWidth() > 0 ? horizontalScrollBar()->value() : 0;
    const int rows = FLayout.PartlyVisibleRows();
    std::vector<int> drawRows;
    if (FLayout.HasHeading())
        drawRows.push_back(0);
    // Row 0 is the heading and was added above, so it stays in place while TopRow moves. The row
    // count ends the loop when fewer rows are left than would fit.
    for (int r = FLayout.TopRow; r < std::min(FLayout.RowCount(), FLayout.TopRow + rows); ++r)
        drawRows.push_back(r);
    for (const int row : drawRows)
        for (int col = 0; col < FLayout.ColCount(); ++col) {
            const QRect rect = FLayout.CellRect(col, row);
            if (!rect.isEmpty())
                painter.drawImage(rect.topLeft() - QPoint(sideways, 0), RenderCell(col, row));
        }
}

void TQThumbnailGrid::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    FRepaintPending = true;
    // Set before UpdateGrid, which on changed counts goes back to the current item and then clears
    // the flag.
    FSizeChanged = true;
    // The film strip's and the details view's cells are as wide as the grid.
    if (FLayout.Settings.ThumbnailDisplay == _tdImage ||
        (FLayout.Settings.ThumbnailDisplay == _tdIcon && FLayout.Settings.TextDisplay == _txDisplayFields))
        UpdateCellSizes();
    else
        UpdateGrid({});
    DoRepaint();
}

void TQThumbnailGrid::mousePressEvent(QMouseEvent *event)
{
    MouseDownAt(event->button(), event->modifiers(), event->position().toPoint().x(),
                event->position().toPoint().y());
}

void TQThumbnailGrid::mouseReleaseEvent(QMouseEvent *event)
{
    MouseUpAt(event->button(), event->modifiers(), event->position().toPoint().x(),
              event->position().toPoint().y());
}

void TQThumbnailGrid::keyPressEvent(QKeyEvent *event)
{
    // Shift and Ctrl are skipped as keys of their own; they take part through the modifiers of the
    // key pressed with them.
    if (!Options.DisableComponentKeyEventHandling && event->key() != Qt::Key_Shift &&
        event->key() != Qt::Key_Control)
        HandleKeyDown(event->key(), event->modifiers());
    QAbstractScrollArea::keyPressEvent(event);
}

void TQThumbnailGrid::keyReleaseEvent(QKeyEvent *event)
{
    // Space acts on the release, so holding it down toggles once. With more than one item
    // selected, the marks of all of them change together.
    if (event->key() == Qt::Key_Space && ShowCheckboxes()) {
        if (GetSelectedCount() > 1)
            ToggleSelectedChecks(true);
        else
            ToggleCurrentCheck();
        return;
    }
    // After an UpdateGrid since the press the release is not turned into a selection.
    if (FPressedSinceUpdate && !Options.DisableComponentKeyEventHandling)
        HandleKeyUp(event->key(), event->modifiers());
    QAbstractScrollArea::keyReleaseEvent(event);
}

void TQThumbnailGrid::wheelEvent(QWheelEvent *event)
{
    const bool down = event->angleDelta().y() < 0;
    if (event->modifiers() & Qt::ControlModifier) {
        // Adding 5 modulo 6 is a step back without going negative: from mode 0 wheel up leads to
        // 5, from mode 5 wheel down leads to 0.
        const int mode = (static_cast<int>(FDisplayMode) + (down ? 1 : 5)) % 6;
        SetDisplayMode(static_cast<TThumbnailDisplayMode>(mode));
    } else {
        // One row for each wheel event; the bar's range stops it at both ends.
        verticalScrollBar()->setValue(verticalScrollBar()->value() + (down ? 1 : -1));
    }
    event->accept();
}

// The width of a details row, 0 in the other text displays. It uses the heading columns that
// UpdateGrid fetched last: with the text from 30 and columns of 200, 100, 100 and 100 it is 530,
// which in a viewport of 500 gives a sideways range of 30.
int TQThumbnailGrid::DetailsWidth() const
{
    if (FLayout.Settings.TextDisplay != _txDisplayFields)
        return 0;
    int width = FLayout.CellAreas(QSize(FLayout.ClientWidth, FLayout.DefaultRowHeight())).Text.left();
    for (const TTextFieldRecord &field : FHeadingFields)
        width += std::max(0, field.Width);
    return width;
}

// Both bars end up here. The vertical one counts rows, not pixels, so nothing is shifted on
// screen: the top row is taken over and the whole view painted anew, mostly from cached cells.
void TQThumbnailGrid::scrollContentsBy(int /*dx*/, int /*dy*/)
{
    FLayout.TopRow = verticalScrollBar()->value();
    FScrolled = true;
    viewport()->update();
}

} // namespace vtl
