#include "platform/FrameMemory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace vtl {

void KeepFrameMemoryInProcess()
{
#if defined(__GLIBC__)
    // Blocks up to 64 MB come from the heap, and up to 256 MB of free heap stay with the process.
    // Setting both also stops glibc from adjusting them itself.
    (void)mallopt(M_MMAP_THRESHOLD, 64 * 1024 * 1024);
    (void)mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
#endif
}

} // namespace vtl
