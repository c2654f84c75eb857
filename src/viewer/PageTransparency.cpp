/*
 * Pads a bitmap with magenta to a view's aspect ratio. The result is built in a local image and
 * assigned at the end, so a failed call cannot leave a half-made target.
 */
#include "viewer/PageTransparency.h"

#include "utility/Rounding.h"

#include <QFileInfo>
#include <QPainter>

namespace vtl {

QString TransparencyFileName(const QString &file)
{
    const QFileInfo info(file);
    // Just the last suffix is cut, so "a/b.c.kvg" gives "a/b.c_Trans.bmp".
    return info.path() + u'/' + info.completeBaseName() + QStringLiteral("_Trans.bmp");
}

bool LoadPageTransparencyImage(const QString &file, int width, int height, const QString &bitmapFile,
                               QImage &target)
{
    if (width <= 0 || height <= 0)
        return false;
    QImage bitmap(bitmapFile.isEmpty() ? TransparencyFileName(file) : bitmapFile);
    if (bitmap.isNull() || bitmap.width() < 2 || bitmap.height() < 1)
        return false;
    const int bw = bitmap.width();
    const int bh = bitmap.height();
    int tw = bw, th = bh, left = 0, top = 0;
    // Keep the bitmap's height when it is the taller one for the view, else its width.
    if (double(bh) / height >= double(bw) / width) {
        // A 100 x 100 bitmap for a 1600 x 900 view gives 178 x 100, with 39 magenta columns on the
        // left.
        tw = int(Round(double(width) * bh / height));
        left = (tw - bw) / 2;
    } else {
        th = int(Round(double(height) * bw / width));
        top = (th - bh) / 2;
    }
    QImage fitted(tw, th, QImage::Format_RGB32);
    fitted.fill(QColor(255, 0, 255));
    QPainter painter(&fitted);
    painter.drawImage(left, top, bitmap);
    painter.end();
    target = fitted;
    return true;
}

} // namespace vtl
