// A player's video frame as a picture, in the colours the renderer gives the same clip.
#pragma once

#include <QImage>

class QVideoFrame;

namespace vtl {

// The frame as QImage::Format_RGB32, converted with the frame's own colour matrix and range through
// the conversion the renderer uses; a frame in a layout that conversion does not read goes through
// Qt's own. Null for an invalid frame.
[[nodiscard]] QImage VideoFramePicture(const QVideoFrame &Frame);

} // namespace vtl
