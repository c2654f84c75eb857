// The project's background as the preview and the renderer paint it behind and around a picture: one
// colour, a gradient, a texture (loaded once per file) or a blurred copy of the picture. The preview's
// image view takes the look; the renderer paints output frames with it.
#pragma once

#include "model/ProjectTypes.h"
#include "render/ImageViewBackground.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <mutex>

namespace vtl {

// Safe to use from several threads at once: the renderer paints backgrounds on its workers.
class TProjectBackground
{
public:
    // The look of the setting. A texture that cannot be loaded keeps the one loaded before, or gives
    // the first colour when there is none.
    [[nodiscard]] TImageViewBackground Look(const TVtlBackground &background);
    // Bitmap made at size (32-bit) and filled with the look; picture is what a blurred background is
    // made from (without one it is the first colour).
    void Paint(QImage &bitmap, QSize size, const TVtlBackground &background,
               const QImage &picture = QImage());
    // How many textures were read (each file once).
    int TextureLoads() const;

private:
    mutable std::mutex FMutex; // guards the texture cache
    QString FTextureFile;
    QImage FTexture;
    int FLoads = 0;
};

// The largest texture a background keeps.
constexpr int MaxBackgroundTextureWidth = 2250;
constexpr int MaxBackgroundTextureHeight = 3000;

} // namespace vtl
