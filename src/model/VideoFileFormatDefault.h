// The video file format last chosen under "Other Video File" in the burn wizard: a burn default of its
// own (the registry value "VideoFileFormat", a slideshow format code; 0 when none was chosen), read,
// written and reset with the program's other settings. The slideshow format last made ("VCDFormat")
// is overwritten by every disc made since, a multi-slideshow disc among them; this value is not.
#pragma once

#include <cstdint>

namespace vtl {

[[nodiscard]] std::int32_t &VideoFileFormatDefault();

} // namespace vtl
