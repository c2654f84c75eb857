/*
 * Places, loads, scales and draws the project's logo over a picture. Draw keeps two stages:
 * FBitmap, the file's picture at the logo's size percent, renewed when file or percent changes,
 * and FScaled, that picture fitted to the frame drawn last. GetLogoPoint then places the scaled
 * picture, so margins and logo are both measured in the target frame.
 */
#include "output/LogoPainter.h"

#include "platform/ImageIO.h"
#include "render/IEFunctions.h"
#include "utility/Routine.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace vtl {

// In a rectangle 1000 wide with a 5 percent margin (50), a logo 200 wide starts at 50 on the left,
// 750 on the right and 50 + (1000 - 100 - 200) / 2 = 400 in the centre. A position that is not at
// the bottom stands at the top margin.
QPoint GetLogoPoint(const QRect &rect, int marginPercent, TOverlayPosition position, const QSize &logoSize)
{
    const int x = PercentOf(rect.width(), marginPercent);
    const int y = PercentOf(rect.height(), marginPercent);
    int left = 0;
    switch (PositionColumn(position)) {
    case TOverlayColumn::Left:
        left = x;
        break;
    case TOverlayColumn::Right:
        left = rect.width() - x - logoSize.width();
        break;
    case TOverlayColumn::Centre:
        // Centred between the margins.
        left = x + (rect.width() - 2 * x - logoSize.width()) / 2;
        break;
    }
    const int top = IsBottomPosition(position) ? rect.height() - y - logoSize.height() : y;
    return rect.topLeft() + QPoint(left, top);
}

double OverlayScale(const QSize &frame)
{
    if (frame.width() <= 0 || frame.height() <= 0)
        return 1.0;
    // The smaller ratio wins: 1920 x 1080 gives min(1.875, 1.40625) = 1.40625, so the height
    // decides.
    return std::min(double(frame.width()) / OverlayReferenceFrame.width(),
                    double(frame.height()) / OverlayReferenceFrame.height());
}

namespace {

// The logo file's picture with its transparency (a PNG's alpha channel), at most 2250 x 3000.
bool LoadLogo(const QString &file, QImage &bitmap)
{
    try {
        TIEFunctions functions;
        TImageIO io(&bitmap);
        QString error;
        if (!functions.LoadIOEx(io, file, 0, error, true, true) || bitmap.isNull())
            return false;
    } catch (const std::exception &) {
        return false;
    }
    bitmap = bitmap.convertToFormat(bitmap.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                             : QImage::Format_RGB32);
    // Shrinks to fit both bounds with the proportions kept: 4500 x 3000 becomes 2250 x 1500.
    if (bitmap.width() > 2250 || bitmap.height() > 3000)
        bitmap = bitmap.scaled(2250, 3000, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return bitmap.width() > 0;
}

} // namespace

bool TLogoPainter::Draw(QPainter &canvas, const QRect &rect, int marginPercent, const TLogoDisplay &logo)
{
    if (!logo.IsLogoEnabled())
        return false;
    const QString key = logo.LogoFilename + QLatin1Char('~') + QString::number(logo.LogoSize);
    if (key != FKey) {
        // The key is taken over before loading, so a file that failed is not read again at each
        // repaint, but only after the name or the size percent changes.
        FKey = key;
        FBitmap = QImage();
        FScaled = QImage();
        FFailed = false;
        ++FLoads;
        QImage bitmap;
        if (LoadLogo(logo.LogoFilename, bitmap)) {
            if (logo.LogoSize > 0 && logo.LogoSize != 100)
                bitmap = bitmap.scaled(std::max(1, PercentOf(bitmap.width(), logo.LogoSize)),
                                       std::max(1, PercentOf(bitmap.height(), logo.LogoSize)),
                                       Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            FBitmap = bitmap;
        } else {
            FFailed = true;
        }
    }
    if (FFailed || FBitmap.isNull()) {
        // Raising here would stop every later repaint of the preview: tell once, draw the rest.
        if (!FReported.contains(FKey)) {
            FReported.insert(FKey);
            if (OnError)
                OnError(LogoDrawErrorText.arg(logo.LogoFilename));
        }
        return false;
    }
    const double scale = OverlayScale(rect.size());
    // At a scale of 1.40625 a logo of 200 x 100 becomes 281 x 141; a tiny one keeps at least one
    // pixel.
    const QSize size(std::max(1, int(std::lround(FBitmap.width() * scale))),
                     std::max(1, int(std::lround(FBitmap.height() * scale))));
    // A new key emptied FScaled, and an empty picture never matches a size of at least 1 x 1, so a
    // changed logo is scaled afresh.
    if (FScaled.size() != size)
        FScaled = size == FBitmap.size()
                      ? FBitmap
                      : FBitmap.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QPoint at = GetLogoPoint(rect, marginPercent, logo.GetLogoPosition(), FScaled.size());
    canvas.save();
    canvas.setClipRect(rect);
    QImage drawn = FScaled; // the cut to the rectangle leaves the kept picture whole
    // QRect's bottom and right name the last pixel inside, hence the added 1 for the limits.
    TIEFunctions::DrawBitmapOnCanvas(drawn, canvas, false, at.y(), at.x(), rect.bottom() + 1,
                                     rect.right() + 1);
    canvas.restore();
    return true;
}

} // namespace vtl
