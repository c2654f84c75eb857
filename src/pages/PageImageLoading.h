// Loading the file of a picture object of a page: the picture turned by the object's rotation, the
// unturned copy kept beside it, and the imaging component's loader tried when the picture's own
// loader cannot read the file.
#pragma once

#include <QImage>
#include <QString>

namespace vtl {

class TVtlImage;

// The picture turned clockwise by Rotation degrees without smoothing; the corners it uncovers stay
// transparent.
[[nodiscard]] QImage RotatedPagePicture(const QImage &Picture, int Rotation);

// Loads File into Image with Image.Rotation applied. A turned raster picture always goes through the
// imaging component's loader and is drawn transparent. False when nothing could read the file, with
// ErrorText "Unable to load: " and the file.
[[nodiscard]] bool LoadPageImage(TVtlImage &Image, const QString &File, QString *ErrorText = nullptr);

} // namespace vtl
