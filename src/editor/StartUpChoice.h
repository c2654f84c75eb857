// What the welcome window decides without its window: the recent-projects menu's entries, whether a
// chosen recent project can be opened, and the "Always show on startup" setting.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace vtl {

class TQuestionHost;

struct TRecentMenuEntry
{
    QString Caption; // the file name without folder and extension
    QString Hint;    // the full path
};

[[nodiscard]] std::vector<TRecentMenuEntry> RecentMenuEntries(const QStringList &recentProjects);
// True when the project exists; else says through the host that it cannot be located.
[[nodiscard]] bool RecentProjectAvailable(const QString &project, TQuestionHost &questions);

[[nodiscard]] bool ShowStartUpDialogSetting();
void SetShowStartUpDialogSetting(bool show);

inline const QString BrowseForProjectCaption = QStringLiteral("Browse for a Slideshow Project...");

} // namespace vtl
