// Where an image view shows its picture: the zoom (fitting the view, or a percentage), the scroll
// position when the zoomed picture is larger than the view, where the picture lands on the view, the
// mapping between view and picture pixels, zooming to a rectangle of the picture or about a point, and
// the text of a custom zoom, and a picture drawn as a view zoomed to a rectangle shows it.
#pragma once

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QString>

class QImage;
class QPainter;

namespace vtl {

// Zoom limits in percent: above the largest the view would only show single pixels blown up.
inline constexpr double MinImageViewZoom = 1;
inline constexpr double MaxImageViewZoom = 3200;

struct TImageViewLayout
{
    QSize Picture;          // the picture's size in pixels
    QSize Client;           // the view's drawing area
    bool Fit = true;        // the zoom follows the view's size
    bool FitEnlarge = true; // a fitted picture smaller than the view grows to fill it
    double Zoom = 100;      // percent, when not fitting
    QPoint Scroll;          // pixels of the zoomed picture scrolled out at the left and top

    bool operator==(const TImageViewLayout &) const = default;
};

// The zoom (percent) at which Picture fits Client whole; 100 when either is empty.
double ImageViewFitZoom(QSize Picture, QSize Client, bool Enlarge);
// The zoom in effect: the fit zoom when fitting, else the set one.
double ImageViewZoom(const TImageViewLayout &Layout);
// The zoomed picture's size, each side rounded and at least 1; (0, 0) without a picture.
QSize ImageViewDisplaySize(const TImageViewLayout &Layout);
// How far the zoomed picture can scroll each way; 0 where it fits the view.
QPoint ImageViewMaxScroll(const TImageViewLayout &Layout);
// Keeps Scroll inside 0..ImageViewMaxScroll; fitting pictures never scroll.
void ClampImageViewScroll(TImageViewLayout &Layout);
// Where the zoomed picture lands on the view: centred along a side where it is smaller than the view,
// else moved by the scroll position (so it may reach outside the view).
QRect ImageViewPictureRect(const TImageViewLayout &Layout);
// View pixel to picture pixel and back.
QPointF ImageViewClientToPicture(const TImageViewLayout &Layout, QPointF Point);
QPointF ImageViewPictureToClient(const TImageViewLayout &Layout, QPointF Point);
// The part of the picture (in picture pixels) that the view shows.
QRectF ImageViewVisiblePictureRect(const TImageViewLayout &Layout);

// Zoom so that the picture rectangle fills the view as far as its shape allows, centred on it; an
// empty rectangle fits the whole picture instead.
void ZoomImageViewToRect(TImageViewLayout &Layout, const QRectF &PictureRect);
// Draws Picture on Canvas, a Client-sized surface, as a view zoomed to PictureRect shows it: the
// rectangle whole and centred, the picture around it where the surface has room for it.
void DrawImageZoomedToRect(QPainter &Canvas, QSize Client, const QImage &Picture, const QRectF &PictureRect);
// A new zoom (clamped to the limits) that keeps the picture pixel under Anchor where it is.
void ZoomImageViewAt(TImageViewLayout &Layout, double Zoom, QPointF Anchor);
// A view rectangle selected with the mouse, as picture pixels, cut to the picture.
QRectF ImageViewSelectionToPicture(const TImageViewLayout &Layout, const QRect &Selection);

// The zoom typed as a custom zoom: a whole number (blanks around it allowed); false for anything else,
// which leaves Zoom as it was.
[[nodiscard]] bool ParseCustomZoom(const QString &Text, int &Zoom);

} // namespace vtl
