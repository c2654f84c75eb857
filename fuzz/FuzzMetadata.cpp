// EXIF and IPTC through exiv2, as every picture reader asks for them.
#include "FuzzSupport.h"
#include "platform/ImageCodecs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    vtl::TIOParams params;
    vtl::codec::ReadMetadata(vtl::fuzz::Bytes(data, size), params);
    return 0;
}
