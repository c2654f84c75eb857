/*
 * Finds animations and bitmaps by number among the compiled-in resources and turns failures into a
 * false result with an empty animation or a tiny bitmap. Each loader first has ResourcesLoaded
 * register the resources, and the image-list functions build on LoadResDLLBitmap.
 */
#include "utility/AviResource.h"

#include <QFile>
#include <QMovie>
#include <QPixmap>

// Resources of a static library are registered explicitly (outside any namespace).
static void InitResources()
{
    Q_INIT_RESOURCE(UtilityResources);
}

namespace vtl {

namespace {

bool ResourcesLoaded()
{
    // A static initialiser runs once, even with several threads calling, so the registration is
    // not repeated.
    static const bool loaded = [] {
        InitResources();
        return true;
    }();
    return loaded;
}

QString AviPath(int ResId)
{
    return QStringLiteral(":/utility/avi/%1.gif").arg(ResId);
}

QString BitmapPath(int ResId)
{
    return QStringLiteral(":/utility/bmp/%1.png").arg(ResId);
}

} // namespace

bool SetAnimateFromResDLL(QMovie *Animate, int ResId)
{
    try {
        if (!ResourcesLoaded())
            throw EAviError(QStringLiteral("Resource DLL not loaded"));
        if (!Animate)
            return false;
        // Stopped before the file changes, so that the old animation does not run on when the new
        // one is missing.
        Animate->stop();
        if (ResId == 0) {
            Animate->setFileName(QString());
            return true;
        }
        if (!QFile::exists(AviPath(ResId))) {
            Animate->setFileName(QString());
            return false;
        }
        Animate->setFileName(AviPath(ResId));
        return Animate->isValid();
    } catch (const Exception &) {
        return false;
    }
}

QImage GreyedBitmap(const QImage &Bitmap)
{
    // Gives 32-bit pixels, which the QRgb row access below relies on.
    QImage out = Bitmap.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const int v = (qRed(row[x]) + qGreen(row[x]) + qBlue(row[x])) / 3;
            // For example (100, 150, 200) averages 150 and gives 210; averages from 183 up reach
            // the limit of 255.
            const int g = std::min(255, 7 * v / 5);
            row[x] = qRgb(g, g, g);
        }
    }
    return out;
}

bool LoadResDLLBitmap(QImage &Bitmap, int ResId, bool Enabled)
{
    try {
        if (!ResourcesLoaded())
            throw EAviError(QStringLiteral("Resource DLL not loaded"));
        QImage image(BitmapPath(ResId));
        if (image.isNull())
            throw EAviError(QStringLiteral("Missing resource"));
        Bitmap = Enabled ? image : GreyedBitmap(image);
        return true;
    } catch (const Exception &) {
        // Callers get a valid white pixel here rather than a null image.
        Bitmap = QImage(1, 1, QImage::Format_RGB32);
        Bitmap.fill(Qt::white);
        return false;
    }
}

QImage MainImageListBitmap(int Index, bool Enabled)
{
    constexpr int FirstMainImageResource = 4000;
    QImage bitmap;
    (void)LoadResDLLBitmap(bitmap, FirstMainImageResource + Index, Enabled);
    return bitmap;
}

QIcon MainImageListIcon(int Index)
{
    return QIcon(QPixmap::fromImage(MainImageListBitmap(Index)));
}

} // namespace vtl
