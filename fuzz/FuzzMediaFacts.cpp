// Media file facts through the media layer's file information call, and the size check that reads
// every frame's headers.
#include "FuzzSupport.h"
#include "platform/MclFileInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString file = vtl::fuzz::WriteScratch(QStringLiteral("input.media"), data, size);
    vtl::TMclFileInfo info;
    (void)vtl::MclGetFileInfo(file, 0, info, {}, 0);
    (void)vtl::MclMpegGetAspectRatio(file);
    (void)vtl::MclVideoSizeRefusal(file, vtl::TMclPictureBound::Played);
    return 0;
}
