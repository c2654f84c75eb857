// The conversion of rendered pictures into the planes the video encoders take.
#pragma once

#include <QImage>

struct AVFrame;

namespace vtl {

// Converts a picture of QImage::Format_RGB32 into the planes of a YUV420P frame (its buffers set):
// BT.601 studio range, each chroma sample the mean of its 2 x 2 pixels. Only the part both cover is
// written.
void MclPictureToYuv420(const QImage &Picture, AVFrame *Frame);

} // namespace vtl
