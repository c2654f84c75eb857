// The player's transparency picture for a page's reveal effect: it only reads the picture the
// authoring program wrote beside the page ("_Trans.bmp") and fits it, unscaled and centred on magenta,
// into the aspect ratio of the view it is shown in.
#pragma once

#include <QImage>
#include <QString>

namespace vtl {

// The transparency picture name of a page or frame file: "a/b.kvg" gives "a/b_Trans.bmp".
[[nodiscard]] QString TransparencyFileName(const QString &file);

// Fills target from bitmapFile (empty: the transparency picture of file) fitted into width : height.
// False for a picture that cannot be read, one less than 2 pixels wide, or a zero view size; target is
// then left as it was.
[[nodiscard]] bool LoadPageTransparencyImage(const QString &file, int width, int height,
                                             const QString &bitmapFile, QImage &target);

} // namespace vtl
