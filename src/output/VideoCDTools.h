// The outside programs of a Video CD or Super Video CD burn, which come with the program: vcdimager
// makes the disc image (BIN/CUE) from the MPEG file, cdrdao writes that image to the disc.
#pragma once

#include <QString>

namespace vtl {

// The path of the program that makes a Video CD image; empty when it cannot be found.
[[nodiscard]] QString FindVideoCDImager();
// The path of the program that writes a BIN/CUE image to a CD; empty when it cannot be found.
[[nodiscard]] QString FindCueImageWriter();

} // namespace vtl
