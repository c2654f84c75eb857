// The file type check's playback answer from Qt Multimedia: a type plays when the media backend
// lists a decoder for its file format.
#pragma once

#include "output/MCIFormats.h"

#include <QString>

namespace vtl {

// Playable when the MIME type (or one it inherits from) is a file format the backend decodes;
// NotPlayable otherwise, also for a type that is not known at all.
TPlaybackSupport QtPlaybackSupport(const QString &extension, const QString &mimeType);
// Makes QtPlaybackSupport the answer of GetPlaybackSupport; gives the probe it replaces.
TPlaybackFormatProbe InstallQtPlaybackFormatProbe();

} // namespace vtl
