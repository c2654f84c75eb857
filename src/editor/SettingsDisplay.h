// The project settings shown beside the preview: the effect summaries, the caption mode and the rows it
// shows, and the default display time.
#pragma once

#include <QString>

#include "model/ProjectTypes.h"

namespace vtl {

// "Disabled" for an empty mask; the effect's name when exactly one is on; else "%d enabled". Motion
// masks are read for 46 effects, transition masks for 249 transitions.
[[nodiscard]] QString GetEffectsSummary(const QString &mask, bool motion);
// The caption mode's text: "Filename", "File Date", the custom text, "Text for Each Image" or "None".
[[nodiscard]] QString GetCaptionTypeText(const TFrameCaptions &captions);
// The per-frame caption box is shown exactly for the frames' own captions ("Text for Each Image"); the
// other caption kinds, and none, have no use for it.
[[nodiscard]] constexpr bool ShowsFrameCaptionPanel(TCaptionType captionType)
{
    return captionType == TCaptionType::Own;
}
[[nodiscard]] constexpr bool ShowsCaptionsRow(bool alwaysShowFrameCaptionsBox, TCaptionType captionType)
{
    return alwaysShowFrameCaptionsBox || captionType != TCaptionType::None;
}
// The project's default display time, 1 when it is not above 0.
[[nodiscard]] int GetDefaultDisplayTime(const TVtlProject &project);
// An old "TRUE" transitions text becomes the default allowed list.
void NormalizeProjectTransitions(TVtlProject &project);

} // namespace vtl
