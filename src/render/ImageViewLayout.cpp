/*
 * Works out where a picture lands in a view and converts points between the two. Nothing derived
 * is stored: the zoom gives the display size, which gives the scroll limits and the picture's
 * rectangle, and these give the mapping in both directions. The zooming functions change the
 * layout in place and clamp the scroll last, because its limits depend on the new zoom. Code that
 * sets the layout's fields directly needs ClampImageViewScroll afterwards, since the picture
 * rectangle uses Scroll unchecked.
 */
#include "render/ImageViewLayout.h"

#include "utility/Rounding.h"

#include <QImage>
#include <QPainter>

#include <algorithm>

namespace vtl {

namespace {

// The minimum of 1 keeps a thin picture visible and its display size fit to divide by: 1000 x 2 at
// 10 percent is 100 x 1, not 100 x 0.
int RoundSide(double v)
{
    return int(std::max<int64_t>(1, Round(v)));
}

// Picture pixels per displayed pixel, per axis (the display size is rounded, so the two may differ).
QPointF PictureScale(const TImageViewLayout &Layout)
{
    // Taken from the rounded size rather than the zoom, so points agree with what is drawn. For
    // 1000 x 2 shown as 100 x 1 the scale is 10 across but 2 down.
    const QSize d = ImageViewDisplaySize(Layout);
    if (d.isEmpty())
        return {1, 1};
    return {double(Layout.Picture.width()) / d.width(), double(Layout.Picture.height()) / d.height()};
}

} // namespace

double ImageViewFitZoom(QSize Picture, QSize Client, bool Enlarge)
{
    if (Picture.isEmpty() || Client.isEmpty())
        return 100;
    // The smaller ratio lets both sides fit: 400 x 200 in a 200 x 200 view has ratios 0.5 and 1,
    // giving 50 percent. The result is not held to the zoom limits, which apply to set zooms.
    const double z =
        std::min(double(Client.width()) / Picture.width(), double(Client.height()) / Picture.height());
    return (Enlarge ? z : std::min(z, 1.0)) * 100;
}

double ImageViewZoom(const TImageViewLayout &Layout)
{
    return Layout.Fit ? ImageViewFitZoom(Layout.Picture, Layout.Client, Layout.FitEnlarge) : Layout.Zoom;
}

QSize ImageViewDisplaySize(const TImageViewLayout &Layout)
{
    if (Layout.Picture.isEmpty())
        return {0, 0};
    const double k = ImageViewZoom(Layout) / 100;
    return {RoundSide(Layout.Picture.width() * k), RoundSide(Layout.Picture.height() * k)};
}

QPoint ImageViewMaxScroll(const TImageViewLayout &Layout)
{
    if (Layout.Fit)
        return {0, 0};
    const QSize d = ImageViewDisplaySize(Layout);
    // The floor of 0 also keeps the bounds in ClampImageViewScroll in order, as std::clamp
    // requires.
    return {std::max(0, d.width() - Layout.Client.width()), std::max(0, d.height() - Layout.Client.height())};
}

void ClampImageViewScroll(TImageViewLayout &Layout)
{
    const QPoint m = ImageViewMaxScroll(Layout);
    Layout.Scroll = {std::clamp(Layout.Scroll.x(), 0, m.x()), std::clamp(Layout.Scroll.y(), 0, m.y())};
}

QRect ImageViewPictureRect(const TImageViewLayout &Layout)
{
    const QSize d = ImageViewDisplaySize(Layout);
    const QSize c = Layout.Client;
    // Each axis is decided on its own. In a view 500 wide, a display width of 300 starts at 100,
    // while one of 800 scrolled by 120 starts at -120.
    const int x = d.width() <= c.width() ? (c.width() - d.width()) / 2 : -Layout.Scroll.x();
    const int y = d.height() <= c.height() ? (c.height() - d.height()) / 2 : -Layout.Scroll.y();
    return {x, y, d.width(), d.height()};
}

QPointF ImageViewClientToPicture(const TImageViewLayout &Layout, QPointF Point)
{
    // Points beside the picture are not cut off: they give negative coordinates or ones beyond its
    // size, and callers that need a limit intersect the result.
    const QRect r = ImageViewPictureRect(Layout);
    const QPointF s = PictureScale(Layout);
    return {(Point.x() - r.x()) * s.x(), (Point.y() - r.y()) * s.y()};
}

QPointF ImageViewPictureToClient(const TImageViewLayout &Layout, QPointF Point)
{
    const QRect r = ImageViewPictureRect(Layout);
    const QPointF s = PictureScale(Layout);
    return {Point.x() / s.x() + r.x(), Point.y() / s.y() + r.y()};
}

QRectF ImageViewVisiblePictureRect(const TImageViewLayout &Layout)
{
    if (Layout.Picture.isEmpty())
        return {};
    const QRectF all(QPointF(0, 0), QSizeF(Layout.Picture));
    const QRectF shown(
        ImageViewClientToPicture(Layout, {0, 0}),
        ImageViewClientToPicture(Layout, QPointF(Layout.Client.width(), Layout.Client.height())));
    return shown.intersected(all);
}

void ZoomImageViewToRect(TImageViewLayout &Layout, const QRectF &PictureRect)
{
    const QRectF r = PictureRect.normalized();
    // Only Fit and Scroll are reset here; Zoom keeps its value for when fitting is turned off.
    if (r.width() <= 0 || r.height() <= 0 || Layout.Picture.isEmpty() || Layout.Client.isEmpty()) {
        Layout.Fit = true;
        Layout.Scroll = {0, 0};
        return;
    }
    const double z = std::min(Layout.Client.width() / r.width(), Layout.Client.height() / r.height()) * 100;
    // Fit has to be off before the display size is asked for, or that would still be the fitted
    // size.
    Layout.Fit = false;
    Layout.Zoom = std::clamp(z, MinImageViewZoom, MaxImageViewZoom);
    const QSize d = ImageViewDisplaySize(Layout);
    // The rectangle's centre goes to the middle of the view. For a 1000 x 800 picture, a 400 x 400
    // view and a 200 x 100 rectangle at (100, 100), the zoom is 200 percent, the centre lands at
    // (400, 300) and Scroll becomes (200, 100).
    const double cx = r.center().x() * d.width() / Layout.Picture.width();
    const double cy = r.center().y() * d.height() / Layout.Picture.height();
    Layout.Scroll = {int(Round(cx - Layout.Client.width() / 2.0)),
                     int(Round(cy - Layout.Client.height() / 2.0))};
    ClampImageViewScroll(Layout);
}

void DrawImageZoomedToRect(QPainter &Canvas, QSize Client, const QImage &Picture, const QRectF &PictureRect)
{
    TImageViewLayout layout;
    layout.Picture = Picture.size();
    layout.Client = Client;
    ZoomImageViewToRect(layout, PictureRect);
    // Only the part that lands on the surface is scaled: a small rectangle zooms far in.
    const QRect target = ImageViewPictureRect(layout).intersected(QRect(QPoint(0, 0), Client));
    // Aligning outwards includes pixels that are only partly visible; the intersection keeps the
    // copy inside the picture.
    const QRect source = ImageViewVisiblePictureRect(layout).toAlignedRect().intersected(Picture.rect());
    if (target.isEmpty() || source.isEmpty())
        return;
    Canvas.drawImage(target.topLeft(), Picture.copy(source).scaled(target.size(), Qt::IgnoreAspectRatio,
                                                                   Qt::SmoothTransformation));
}

void ZoomImageViewAt(TImageViewLayout &Layout, double Zoom, QPointF Anchor)
{
    // Must be read before the zoom changes, as it finds the picture point under Anchor in the old
    // layout.
    const QPointF p = ImageViewClientToPicture(Layout, Anchor);
    Layout.Fit = false;
    Layout.Zoom = std::clamp(Zoom, MinImageViewZoom, MaxImageViewZoom);
    if (Layout.Picture.isEmpty()) {
        Layout.Scroll = {0, 0};
        return;
    }
    const QSize d = ImageViewDisplaySize(Layout);
    // At 100 percent, unscrolled, anchor x = 100 is picture x = 100 of a 1000 wide picture; at 200
    // percent that point lies at 200, so Scroll becomes 100.
    const double x = p.x() * d.width() / Layout.Picture.width() - Anchor.x();
    const double y = p.y() * d.height() / Layout.Picture.height() - Anchor.y();
    Layout.Scroll = {int(Round(x)), int(Round(y))};
    // The limits win over the anchor, so near the picture's edges, or when it is smaller than the
    // view, the point may move.
    ClampImageViewScroll(Layout);
}

QRectF ImageViewSelectionToPicture(const TImageViewLayout &Layout, const QRect &Selection)
{
    const QRect s = Selection.normalized();
    // x + width is used because QRect's right edge is one less: 10 pixels from x = 5 must end at
    // 15, not 14.
    const QRectF r(ImageViewClientToPicture(Layout, s.topLeft()),
                   ImageViewClientToPicture(Layout, QPointF(s.x() + s.width(), s.y() + s.height())));
    return r.intersected(QRectF(QPointF(0, 0), QSizeF(Layout.Picture)));
}

bool ParseCustomZoom(const QString &Text, int &Zoom)
{
    bool ok = false;
    // The fixed base 10 rejects prefixed forms such as 0x10. No range is checked here, so negative
    // numbers parse too.
    const int v = Text.trimmed().toInt(&ok, 10);
    if (ok)
        Zoom = v;
    return ok;
}

} // namespace vtl
