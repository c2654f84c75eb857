// The project's logo over a preview or an output frame: where it stands and its picture, loaded once.
// The preview and the renderer draw it through the same painter.
#pragma once

#include "model/ProjectTypes.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSet>
#include <QString>
#include <functional>

class QPainter;

namespace vtl {

// ---- Placement ----

// Where a logo of logoSize stands in rect with a margin in percent of the rectangle's size.
[[nodiscard]] QPoint GetLogoPoint(const QRect &rect, int marginPercent, TOverlayPosition position,
                                  const QSize &logoSize);

// ---- Size ----

// The overlays over the pictures (the logo, the frame captions) are laid out for a frame of 1024 x 768
// pixels: there the logo has its size percent of its own pixels and a caption its point size on a
// 96 dpi screen. In any other frame (a preview, a video, the player's screen) they are scaled by the
// share that 1024 x 768 picture takes when fitted into the frame, so each keeps its share of the
// frame's height (of its width in frames narrower than 4:3).
inline constexpr QSize OverlayReferenceFrame(1024, 768);
[[nodiscard]] double OverlayScale(const QSize &frame);

// The project's logo as the preview and the renderer draw it, loaded once per file and size (one
// painter per view or per job), with its transparency, and scaled to the frame it is drawn in
// (OverlayScale). A logo that cannot be loaded is reported once through OnError and left out; the
// paint goes on.
class TLogoPainter
{
public:
    std::function<void(const QString &message)> OnError;

    // False when nothing was drawn (no logo, or one that failed).
    bool Draw(QPainter &canvas, const QRect &rect, int marginPercent, const TLogoDisplay &logo);
    int LoadCount() const { return FLoads; }
    // The logo at its size percent, as in the reference frame.
    const QImage &Bitmap() const { return FBitmap; }

private:
    QString FKey;
    QImage FBitmap;
    QImage FScaled; // FBitmap at the size of the frame drawn last
    bool FFailed = false;
    int FLoads = 0;
    QSet<QString> FReported;
};

inline const QString LogoDrawErrorText = QStringLiteral("Unable to draw logo (%1) to frame");

} // namespace vtl
