/*
 * Loads a picture file for a page object by one of two loaders and leaves it turned and ready to
 * draw. Image.Rotation is read at the start, so it must be set before LoadPageImage is called.
 */
#include "pages/PageImageLoading.h"

#include "render/IEFunctions.h"
#include "utility/VtlImage.h"

#include <QFileInfo>
#include <QTransform>

namespace vtl {

namespace {

bool IsGifOrJpeg(const QString &File)
{
    const QString ext = QFileInfo(File).suffix().toLower();
    return ext == QStringLiteral("gif") || ext == QStringLiteral("jpg") || ext == QStringLiteral("jpeg");
}

} // namespace

QImage RotatedPagePicture(const QImage &Picture, int Rotation)
{
    // The remainder keeps the sign of Rotation, so a full turn is added before the second one: -90
    // becomes 270 and 720 becomes 0.
    const int angle = ((Rotation % 360) + 360) % 360;
    if (angle == 0 || Picture.isNull())
        return Picture;
    return Picture.convertToFormat(QImage::Format_ARGB32_Premultiplied)
        .transformed(QTransform().rotate(angle), Qt::FastTransformation);
}

bool LoadPageImage(TVtlImage &Image, const QString &File, QString *ErrorText)
{
    // A full turn counts as no rotation, so such a picture still gets its own loader first.
    const int rotation = Image.Rotation % 360;
    if (rotation == 0 || IsMetafile(File)) {
        try {
            Image.LoadFromFile_(File);
            // A load that raises nothing but leaves no usable picture also falls through to the
            // second loader.
            if (!Image.Picture.isNull() && !(IsGifOrJpeg(File) && Image.Picture.width() == 0))
                return true;
        } catch (const std::exception &) {
            // The imaging component's loader is tried below.
        }
    }
    QImage bitmap;
    TIEFunctions functions;
    bool loaded = false;
    try {
        loaded = functions.LoadBitmap(bitmap, File, false, true, 0, 0) && !bitmap.isNull();
    } catch (const std::exception &) {
        loaded = false;
    }
    if (!loaded) {
        if (ErrorText)
            *ErrorText = QStringLiteral("Unable to load: ") + File;
        return false;
    }
    Image.Filename = File;
    // The unturned bitmap is kept so that a later turn need not start from an already turned
    // picture.
    Image.OriginalBitmap = bitmap;
    if (rotation != 0) {
        Image.Picture = RotatedPagePicture(bitmap, rotation);
        Image.Transparent = true;
    } else {
        Image.Picture = bitmap;
        if (IsGifOrJpeg(File))
            Image.Transparent = false;
    }
    return true;
}

} // namespace vtl
