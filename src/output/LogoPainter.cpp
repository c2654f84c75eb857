#include "output/LogoPainter.h"

#include "render/IEFunctions.h"
#include "utility/Routine.h"

#include <QPainter>

namespace vtl {

QPoint GetLogoPoint(const QRect &rect, int marginPercent, int position, const QSize &logoSize)
{
    const int x = PercentOf(rect.width(), marginPercent);
    const int y = PercentOf(rect.height(), marginPercent);
    int left = 0;
    switch (PositionColumn(position)) {
    case 0:
        left = x;
        break;
    case 2:
        left = rect.width() - x - logoSize.width();
        break;
    default:
        // Centred between the margins.
        left = x + (rect.width() - 2 * x - logoSize.width()) / 2;
        break;
    }
    const int top = IsBottomPosition(position) ? rect.height() - y - logoSize.height() : y;
    return rect.topLeft() + QPoint(left, top);
}

bool TLogoPainter::Draw(QPainter &canvas, const QRect &rect, int marginPercent, const TLogoDisplay &logo)
{
    if (!logo.IsLogoEnabled())
        return false;
    const QString key = logo.LogoFilename + QLatin1Char('~') + QString::number(logo.LogoSize);
    if (key != FKey) {
        FKey = key;
        FBitmap = QImage();
        FFailed = false;
        ++FLoads;
        QImage bitmap;
        bool loaded = false;
        try {
            TIEFunctions functions;
            loaded = functions.LoadBitmap(bitmap, logo.LogoFilename, true, true, 2250, 3000);
        } catch (const std::exception &) {
            loaded = false;
        }
        if (loaded && bitmap.width() > 0) {
            if (bitmap.width() > 2250 || bitmap.height() > 3000)
                bitmap = bitmap.scaled(2250, 3000, Qt::KeepAspectRatio, Qt::SmoothTransformation);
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
    const QPoint at = GetLogoPoint(rect, marginPercent, logo.LogoPosition, FBitmap.size());
    canvas.save();
    canvas.setClipRect(rect);
    canvas.drawImage(at, FBitmap);
    canvas.restore();
    return true;
}

} // namespace vtl
