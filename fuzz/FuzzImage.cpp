// One picture reader (VTL_FUZZ_FILE_TYPE): the whole load, then the parameters-only read. The
// format sniffing target (type 0) asks for the format the content shows.
#include "FuzzSupport.h"
#include "platform/ImageIO.h"
#include "render/ExtraFormats.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    vtl::fuzz::Initialize(argc, argv);
    vtl::RegisterExtraFormats();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = vtl::fuzz::Bytes(data, size);
    constexpr int type = VTL_FUZZ_FILE_TYPE;
    if (type == vtl::ioUnknown) {
        (void)vtl::TImageIO::FindBufferFormat(bytes);
        return 0;
    }
    vtl::TImageIO io;
    (void)io.LoadFromBuffer(bytes, type);
    return 0;
}
