// A player's video frame as a picture, in the colours the renderer gives the same clip.
#pragma once

#include "platform/MclPicture.h"

#include <QImage>

class QVideoFrame;

namespace vtl {

// The frame as QImage::Format_RGB32, converted with the clip's colours (read from its file, as the
// renderer reads them) through the conversion the renderer uses: the player's own guess of the colours
// is not used. Only a layout no player of ours hands over (textures, IMC) goes through Qt's own
// conversion. Null for an invalid frame. Of the frame's own size, or of Size when one is given.
[[nodiscard]] QImage VideoFramePicture(const QVideoFrame &Frame, const TMclClipColours &Colours,
                                       QSize Size = QSize());

} // namespace vtl
