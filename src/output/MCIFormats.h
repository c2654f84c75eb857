// How the program plays a file type. The default multimedia device of an extension is kept as the
// table the program has always used; the check of a file type reports what the playback layer (the
// media player) can do with it. Nothing is registered or repaired: there is no registration to mend.
#pragma once

#include <QString>
#include <functional>

namespace vtl {

// The default multimedia device of an extension (with or without dot, any case): "Sequencer",
// "WaveAudio", "AVIVideo", "MPEGVideo", or "" for an extension the table does not know.
QString GetDefaultMCIDevice(const QString &extension);
bool IsKnownMCIExtension(const QString &extension);

enum class TPlaybackSupport
{
    Unknown,  // no playback layer answered
    Playable, // the playback layer can open files of the type
    NotPlayable,
};

// The playback layer's answer for a file type (extension without dot, lower case; its MIME type name,
// empty when the type is not known). The player installs one; without it every answer is Unknown.
using TPlaybackFormatProbe =
    std::function<TPlaybackSupport(const QString &extension, const QString &mimeType)>;
TPlaybackFormatProbe SetPlaybackFormatProbe(TPlaybackFormatProbe probe);
TPlaybackSupport GetPlaybackSupport(const QString &extension);

// The check of a file type: fills report with the lines to show and gives false ("show the report").
// An empty extension or "." gives false with an empty report.
[[nodiscard]] bool CheckMCIExtension(const QString &extension, QString &report);

} // namespace vtl
