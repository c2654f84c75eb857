// The one rule by which a picture's stored orientation turns it when it is shown upright.
#pragma once

#include <QSize>

namespace vtl {

// The orientation (1 to 8, as stored in EXIF) a picture stored at size is turned by: the stored one,
// except that a quarter turn (5 to 8) stored with a picture already taller than wide counts as none (1):
// the picture was turned upright before and its tag left behind.
[[nodiscard]] int ShownOrientation(int orientation, QSize stored);

} // namespace vtl
