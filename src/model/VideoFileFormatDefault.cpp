/*
 * Holds one process-wide integer, zero at start, which callers read and change through the
 * returned reference.
 */
#include "model/VideoFileFormatDefault.h"

namespace vtl {

std::int32_t &VideoFileFormatDefault()
{
    static std::int32_t code = 0;
    return code;
}

} // namespace vtl
