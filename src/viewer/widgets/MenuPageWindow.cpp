/*
 * Shows a menu page as a dialog, plays its music and records the link of the button the user
 * picks. LoadMenuPageLayout reads the page once, at construction, into a picture and a list of
 * button areas in page coordinates. Painting and hit testing both place the page with FitRect, so
 * the drawn buttons and the clickable areas coincide. Mouse and keyboard move the same highlight,
 * and a choice stores the link in FChosen before the dialog is accepted.
 */
#include "viewer/widgets/MenuPageWindow.h"

#include "output/widgets/MMDisplay2.h"
#include "pages/PageFile.h"
#include "pages/PageRenderer.h"
#include "pages/PageSurface.h"
#include "platform/Dialogs.h"
#include "platform/ImageIO.h"
#include "platform/IniFiles.h"
#include "viewer/ViewerChoice.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace vtl {

TMenuPageLayout LoadMenuPageLayout(const QString &menuFile)
{
    TMenuPageLayout layout;
    // The page in its own design size: a widescreen menu keeps its shape, its buttons their places.
    int width = 720;
    int height = 576;
    // If the file cannot be read, the sizes set above stay in force and loading goes on to
    // LoadPageFile, which decides whether there is a menu at all.
    try {
        const TMemIniFile ini(menuFile);
        width = ini.ReadInteger(QStringLiteral("PageInfo"), QStringLiteral("PageDesignWidth"), width);
        height = ini.ReadInteger(QStringLiteral("PageInfo"), QStringLiteral("PageDesignHeight"), height);
    } catch (const std::exception &) {
    }
    // One bad side resets both, so that the shape stays a sensible one: 10 x 576 becomes 720 x
    // 576. The check also bounds the size of the surface created next.
    if (width < 16 || height < 16 || width > MaxPageExtent || height > MaxPageExtent) {
        width = 720;
        height = 576;
    }
    TPageSurface surface(width, height);
    TPageReadOptions options;
    // The player asks nothing: what cannot be read is left out of the menu it shows.
    if (!LoadPageFile(surface, menuFile, options, NoQuestionHost()))
        return layout;
    // Callers recognise a failed load by the empty page size, null picture and empty button list.
    if (surface.Width <= 0 || surface.Height <= 0)
        return layout;
    layout.PageSize = QSize(surface.Width, surface.Height);
    for (const auto &object : surface.Objects) {
        const TVtlLabel *label = object->Label();
        // A button without a link is left out of the list, so it can be neither highlighted nor
        // clicked, though the renderer may still draw it.
        if (!object->IsButton() || !label || label->DVDButtonLinkIndex == LinkNone)
            continue;
        layout.Buttons.push_back({object->Bounds(), label->DVDButtonLinkIndex});
    }
    const QFileInfo info(menuFile);
    // Just the last suffix is replaced: "a.b.ext" looks for "a.b.jpg" in the same folder.
    const QString picture = info.absolutePath() + u'/' + info.completeBaseName() + QStringLiteral(".jpg");
    // Through the outside-file reader: a FIFO or a device named as the picture must not block the menu.
    TImageIO reader;
    if (reader.LoadFromFileFormat(picture, TIOFileType::ioJPEG))
        layout.Picture = reader.Bitmap();
    if (!layout.Picture.isNull() && !layout.Buttons.isEmpty()) {
        // The authoring program delivers the picture without its buttons: they are drawn here, in
        // the page's own look, where a drawing with them differs from one without them.
        const QSize size = layout.Picture.size();
        // Both drawings start from the same size and the same black, so a pixel that differs comes
        // from the buttons.
        QImage with(size, QImage::Format_RGB32);
        QImage without(size, QImage::Format_RGB32);
        with.fill(Qt::black);
        without.fill(Qt::black);
        TPageRenderer renderer(surface);
        // The player's menu is a PC menu: its Exit button is drawn (and ends the player).
        renderer.DrawPage(with, {.Kind = TPageRenderKind::Page,
                                 .FitToBitmap = true,
                                 .HighQuality = true,
                                 .DrawExitButton = true});
        renderer.DrawPage(without,
                          {.Kind = TPageRenderKind::NoButtons, .FitToBitmap = true, .HighQuality = true});
        // The loop below indexes both drawings by the picture's size, so they must still have it
        // after rendering.
        if (with.size() == size && without.size() == size) {
            // RGB32 gives the copy the 32-bit pixels that the QRgb pointers below rely on.
            QImage shown = layout.Picture.convertToFormat(QImage::Format_RGB32);
            for (int y = 0; y < size.height(); ++y) {
                const auto *a = reinterpret_cast<const QRgb *>(with.constScanLine(y));
                const auto *b = reinterpret_cast<const QRgb *>(without.constScanLine(y));
                auto *out = reinterpret_cast<QRgb *>(shown.scanLine(y));
                for (int x = 0; x < size.width(); ++x)
                    if (a[x] != b[x])
                        out[x] = a[x];
            }
            layout.Picture = shown;
        }
    }
    // With no readable picture the whole page is drawn instead, buttons included, at its own size;
    // the merging above is then not needed.
    if (layout.Picture.isNull()) {
        QImage drawn(layout.PageSize, QImage::Format_RGB32);
        drawn.fill(Qt::black);
        TPageRenderer renderer(surface);
        renderer.DrawPage(drawn,
                          {.Kind = TPageRenderKind::Page, .HighQuality = true, .DrawExitButton = true});
        layout.Picture = drawn;
    }
    return layout;
}

namespace {

QRect FitRect(QSize page, QSize view)
{
    // An empty size has no proportions to keep; callers test for the empty result before they
    // divide by a width.
    if (page.isEmpty() || view.isEmpty())
        return {};
    // The page is scaled to the largest size that fits and then centred. A 720 x 576 page in a
    // 1920 x 1080 view becomes 1350 x 1080, with a left edge of (1920 - 1350) / 2 = 285.
    const QSize fitted = page.scaled(view, Qt::KeepAspectRatio);
    return QRect(QPoint((view.width() - fitted.width()) / 2, (view.height() - fitted.height()) / 2), fitted);
}

} // namespace

int MenuButtonAt(const TMenuPageLayout &layout, QSize viewSize, QPoint point)
{
    const QRect shown = FitRect(layout.PageSize, viewSize);
    if (shown.isEmpty())
        return -1;
    // The view point is taken back to page coordinates. With the page 720 wide shown 1350 wide
    // from 285, the scale is 1.875, and the point (660, 540) falls on (200, 288).
    const double scale = double(shown.width()) / layout.PageSize.width();
    const QPointF onPage((point.x() - shown.left()) / scale, (point.y() - shown.top()) / scale);
    // Where buttons overlap, the first in the list wins.
    for (qsizetype i = 0; i < layout.Buttons.size(); ++i)
        if (QRectF(layout.Buttons.at(i).Bounds).contains(onPage))
            return static_cast<int>(i);
    return -1;
}

int MenuLinkAt(const TMenuPageLayout &layout, QSize viewSize, QPoint point)
{
    const int index = MenuButtonAt(layout, viewSize, point);
    // 0 stands for "no button here", and ClickAt relies on that.
    return index < 0 ? 0 : layout.Buttons.at(index).Link;
}

TMenuPageWindow::TMenuPageWindow(const QString &menuFile, QWidget *parent)
    : QDialog(parent)
    , FLayout(LoadMenuPageLayout(menuFile))
{
    // A menu file that cannot be read (gone, not a regular file, too large) shows the default title.
    try {
        const TMemIniFile menu(menuFile);
        setWindowTitle(MenuTitle(menu));
    } catch (const std::exception &) {
        setWindowTitle(MenuTitle(TMemIniFile(QString())));
    }
    setObjectName(QStringLiteral("MenuPageWindow"));
    // Just the menu file is filled in; the other fields keep their defaults while the music file
    // is looked up.
    TVtlViewerMultishowSettings state;
    state.MenuFile = menuFile;
    FMusicFile = MenuMusicFile(state);
    // The dialog is the parent and so deletes the player. It stays hidden because only its sound
    // is wanted.
    FMusic = new TMMDisplay2(this);
    FMusic->setObjectName(QStringLiteral("mmSound"));
    FMusic->ShowCaption = false;
    FMusic->hide();
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);
    // The first button starts highlighted, so that Enter on the menu just opened chooses it; the
    // highlight then follows the pointer.
    FFocused = FLayout.Buttons.isEmpty() ? -1 : 0;
    // Without tracking, Qt sends move events only while a mouse button is held, and the highlight
    // would not follow the pointer.
    setMouseTracking(true);
}

bool TMenuPageWindow::MusicPlaying() const
{
    return FMusic->IsPlaying();
}

void TMenuPageWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The dialog can be shown again, so music that is already running is not restarted.
    if (FMusicFile.isEmpty() || FMusic->IsPlaying())
        return;
    // A menu without its music still works: a failure to play is ignored.
    try {
        FMusic->PlayFile(FMusicFile);
    } catch (const std::exception &) {
    }
}

void TMenuPageWindow::hideEvent(QHideEvent *event)
{
    // Accepting and rejecting both hide the dialog, so the music ends here for either outcome;
    // showEvent starts it anew.
    FMusic->Stop();
    FMusic->Close();
    QDialog::hideEvent(event);
}

QRect TMenuPageWindow::PictureRect() const
{
    return FitRect(FLayout.PageSize.isEmpty() ? FLayout.Picture.size() : FLayout.PageSize, size());
}

bool TMenuPageWindow::ClickAt(QPoint point)
{
    const int link = MenuLinkAt(FLayout, size(), point);
    if (link == 0)
        return false;
    // Set before accept(), so the choice is in place when the caller learns that the dialog has
    // ended.
    FChosen = link;
    accept();
    return true;
}

void TMenuPageWindow::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    const QRect shown = PictureRect();
    if (shown.isEmpty() || FLayout.Picture.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The picture is stretched to the page's rectangle whatever its own pixel size, which keeps it
    // aligned with button areas given in page units.
    painter.drawImage(shown, FLayout.Picture);
    if (FFocused >= 0 && FFocused < FLayout.Buttons.size() && !FLayout.PageSize.isEmpty()) {
        // The reverse of the mapping in MenuButtonAt: at scale 1.875 with the page starting at
        // 285, a button's left edge of 200 is drawn at 285 + 375 = 660.
        const double scale = double(shown.width()) / FLayout.PageSize.width();
        const QRect b = FLayout.Buttons.at(FFocused).Bounds;
        painter.setPen(QPen(Qt::yellow, 2));
        painter.drawRect(QRectF(shown.left() + b.left() * scale, shown.top() + b.top() * scale,
                                b.width() * scale, b.height() * scale));
    }
}

void TMenuPageWindow::mouseMoveEvent(QMouseEvent *event)
{
    const int index = MenuButtonAt(FLayout, size(), event->position().toPoint());
    // Off the buttons the last highlight stays, so Enter still has a button to choose.
    if (index >= 0 && index != FFocused) {
        FFocused = index;
        update();
    }
    QDialog::mouseMoveEvent(event);
}

void TMenuPageWindow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        ClickAt(event->position().toPoint());
}

void TMenuPageWindow::keyPressEvent(QKeyEvent *event)
{
    const int count = static_cast<int>(FLayout.Buttons.size());
    switch (event->key()) {
    case Qt::Key_Escape:
        reject();
        return;
    case Qt::Key_Tab:
    case Qt::Key_Right:
    case Qt::Key_Down:
        // Steps forward and wraps: with three buttons, 2 goes to (2 + 1) % 3 = 0. The count test
        // avoids a remainder by zero on a menu without buttons.
        if (count > 0)
            FFocused = (FFocused + 1) % count;
        update();
        return;
    case Qt::Key_Left:
    case Qt::Key_Up:
        // Steps back and wraps: with three buttons, 0 goes to 2.
        if (count > 0)
            FFocused = FFocused <= 0 ? count - 1 : FFocused - 1;
        update();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // On a menu without buttons the index is -1, so the key does nothing and the dialog stays
        // open.
        if (FFocused >= 0 && FFocused < count) {
            FChosen = FLayout.Buttons.at(FFocused).Link;
            accept();
        }
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

} // namespace vtl
