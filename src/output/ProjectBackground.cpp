/*
 * Turns a background setting into a look and fills bitmaps with it. Paint gets its look from Look,
 * which keeps the last loaded texture under a mutex. A file is read when its name differs from the
 * kept one, so frames with the same texture share one load.
 */
#include "output/ProjectBackground.h"

#include "render/IEFunctions.h"

#include <QFileInfo>
#include <exception>

namespace vtl {

TImageViewBackground TProjectBackground::Look(const TVtlBackground &background)
{
    const bool blurred = background.BGTextureFile == BlurredImageBackground;
    QImage texture;
    if (!blurred && !background.BGTextureFile.isEmpty() && QFileInfo::exists(background.BGTextureFile)) {
        // Held through the load, so that workers asking for a new texture at once wait and then
        // find it loaded.
        const std::lock_guard lock(FMutex);
        if (background.BGTextureFile != FTextureFile) {
            ++FLoads;
            try {
                TIEFunctions functions;
                QImage loaded;
                if (functions.LoadBitmap(loaded, background.BGTextureFile, false, true,
                                         MaxBackgroundTextureWidth, MaxBackgroundTextureHeight) &&
                    !loaded.isNull()) {
                    FTexture = loaded;
                    FTextureFile = background.BGTextureFile;
                }
            } catch (const std::exception &) {
            }
        }
        // The copy shares its pixels with the cache, so it can be used after the lock is released.
        texture = FTexture;
        if (texture.isNull())
            return MakeImageViewBackground(background.BGColor, background.BGColor, QImage(), false);
    }
    return MakeImageViewBackground(background.BGColor, background.BGColor2, texture, blurred);
}

int TProjectBackground::TextureLoads() const
{
    const std::lock_guard lock(FMutex);
    return FLoads;
}

void TProjectBackground::Paint(QImage &bitmap, QSize size, const TVtlBackground &background,
                               const QImage &picture)
{
    if (bitmap.size() != size || bitmap.format() != QImage::Format_RGB32)
        bitmap = QImage(size, QImage::Format_RGB32);
    PaintImageViewBackground(bitmap, Look(background), picture);
}

} // namespace vtl
