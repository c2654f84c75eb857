// The lines the main window's settings refresh writes to the slideshow log, each without its leading
// seconds: the routine's name in brackets, then the step.
#pragma once

#include <QString>
#include <QStringList>

namespace vtl::test {

// The steps of one refresh of a project whose caption choice shows as captionText.
inline QStringList SettingsRefreshLogSteps(const QString &captionText)
{
    const QString display = QStringLiteral("[UpdateDisplayToMatchCurrentProjectSettings] ");
    const QString captions = QStringLiteral("[_UpdateImageCaptionSettingsDisplay] ");
    return {display + "Start",
            display + "Get Title",
            display + "Get Delay",
            display + "Get Motion Effects",
            display + "Get Transitions",
            display + "Get Background",
            captions + "Start",
            captions + "Frame Captions: " + captionText,
            captions + "ShowFrameCaptionsBox",
            captions + "End",
            display + "End"};
}

// Whether a line of the slideshow log belongs to the settings refresh.
inline bool IsSettingsRefreshLine(const QString &line)
{
    return line.contains(QStringLiteral("[UpdateDisplayToMatchCurrentProjectSettings] ")) ||
           line.contains(QStringLiteral("[_UpdateImageCaptionSettingsDisplay] "));
}

} // namespace vtl::test
