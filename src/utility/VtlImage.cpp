/*
 * Loads a picture file into a working image and a separate copy, and paints the working image into
 * a rectangle with optional fitting, resampling and a border. A load either fills both images,
 * empties both for a metafile, or throws. Painting changes nothing in the object, and with no
 * picture loaded it draws just the border.
 */
#include "utility/VtlImage.h"

#include "platform/IEException.h"
#include "platform/ImageIO.h"
#include "utility/FileRoutine.h"

#include <QFileInfo>
#include <QPainter>

namespace vtl {

void TVtlImage::LoadFromFile_(const QString &FileName)
{
    // The name is stored before any check, so it stays set when the load throws, while both images
    // keep their former content.
    Filename = FileName;
    if (!QFileInfo(FileName).isFile())
        throw EIEException(QStringLiteral("Cannot open file \"%1\"").arg(FileName));
    if (IsMetafile(FileName)) {
        Picture = QImage();
        OriginalBitmap = QImage();
        return;
    }
    TImageIO io;
    if (const TResult<TIOFileType> loaded = io.LoadFromFile(FileName, true); !loaded)
        throw EIEException(QStringLiteral("Cannot load picture \"%1\": %2").arg(FileName, loaded.Error()));
    Picture = io.Bitmap();
    OriginalBitmap = Picture.copy();
}

void TVtlImage::PaintTo(QPainter &Canvas, const QRect &Rect, const TVtlImageResample &Resample) const
{
    QRect target = Rect;
    if (FProportional && !Picture.isNull()) {
        // A 400 by 200 picture in a 100 by 100 rectangle becomes 100 by 50 and starts 25 pixels
        // below the top.
        const QSize fitted = Picture.size().scaled(Rect.size(), Qt::KeepAspectRatio);
        target = QRect(QPoint(Rect.left() + (Rect.width() - fitted.width()) / 2,
                              Rect.top() + (Rect.height() - fitted.height()) / 2),
                       fitted);
    }
    if (!Picture.isNull() && !target.isEmpty()) {
        const bool direct = target.width() < 40 || target.height() < 40 || !Resample || Transparent;
        bool drawn = false;
        if (!direct) {
            // The resampler works in place, so it gets a copy and Picture keeps its full
            // resolution for the next paint. If it returns false, the painter scales Picture
            // itself.
            QImage copy = Picture.copy();
            if (Resample(copy, target.width(), target.height())) {
                Canvas.drawImage(target.topLeft(), copy);
                drawn = true;
            }
        }
        if (!drawn)
            Canvas.drawImage(target, Picture);
    }

    // The border lies inside the rectangle; the picture is not inset.
    if (BorderWidth <= 0)
        return;
    const QColor colour = ColorToQColor(BorderColor);
    // The border is never thicker than the shorter side: width 6 on a 10 by 4 target becomes 4.
    const int b = std::min({BorderWidth, std::max(1, target.width()), std::max(1, target.height())});
    Canvas.fillRect(QRect(target.left(), target.top(), b, target.height()), colour);
    Canvas.fillRect(QRect(target.left(), target.top(), target.width(), b), colour);
    // QRect::right() is the last column inside the rectangle, hence the + 1: for columns 0 to 9
    // and b = 2 the strip starts at 8.
    Canvas.fillRect(QRect(target.right() - b + 1, target.top(), b, target.height()), colour);
    Canvas.fillRect(QRect(target.left(), target.bottom() - b + 1, target.width(), b), colour);
}

} // namespace vtl
