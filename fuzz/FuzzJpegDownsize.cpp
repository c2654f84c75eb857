// The streaming JPEG downsize of the add-photos road: a small limit, so that real pictures are reduced.
#include "FuzzSupport.h"
#include "platform/ImageCodecs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = vtl::fuzz::Bytes(data, size);
    vtl::TIOParams write;
    QByteArray out;
    QString error;
    (void)vtl::codec::DownsizeJPEG(bytes, 37, true, write, out, error);
    (void)vtl::codec::DownsizeJPEG(bytes, 1, false, write, out, error);
    return 0;
}
