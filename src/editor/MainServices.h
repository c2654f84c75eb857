// Small services of the main window that other parts call: which music files need converting before
// the output can use them, the converter that does it, and facts about transition types.
#pragma once

#include <QString>
#include <functional>

namespace vtl {

// A file needs converting when it is an AIFF, M4A or WMA file, or a WAV file while convertWav is set.
[[nodiscard]] bool MusicNeedsConversion(const QString &file, bool convertWav);

// Converts an audio file to target (its extension gives the format); progress gets percentages and
// 999 when done. True on success.
using TAudioProgress = std::function<void(int percent)>;
using TAudioConverter =
    std::function<bool(const QString &source, const QString &target, const TAudioProgress &)>;
// Installs the converter and gives the one it replaces (the default converts with FFmpeg's
// libraries). Without one nothing can be converted.
TAudioConverter SetAudioConverter(TAudioConverter converter);
// False with the reason in error (when given) on failure.
[[nodiscard]] bool ConvertAudioFileForOutput(const QString &source, const QString &target,
                                             const TAudioProgress &progress, QString *error = nullptr);

// The word transitions: engine types 241 to 249.
[[nodiscard]] bool IsWordTransitionType(int type);
// The engine types whose drawing has an alternative view.
[[nodiscard]] bool TransitionTypeHasAlternative(int type);

} // namespace vtl
