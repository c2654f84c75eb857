// One picture reader (VTL_FUZZ_FILE_TYPE): the whole load, then the parameters-only read. The
// format sniffing target (type 0) asks for the format the content shows.
#include "FuzzSupport.h"
#include "platform/ImageIO.h"
#include "render/ExtraFormats.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    vtl::RegisterExtraFormats();
    const QByteArray bytes = vtl::fuzz::Bytes(data, size);
    constexpr auto type = static_cast<vtl::TIOFileType>(VTL_FUZZ_FILE_TYPE);
    if (type == vtl::TIOFileType::ioUnknown) {
        (void)vtl::TImageIO::FindBufferFormat(bytes);
        return 0;
    }
    vtl::TImageIO io;
    (void)io.LoadFromBuffer(bytes, type);
    vtl::TImageIO facts;
    (void)facts.ParamsFromFileFormat(vtl::fuzz::WriteScratch(QStringLiteral("input.picture"), data, size),
                                     type);
    return 0;
}
