/*
 * Turns stored paths into menu entries, checks that a chosen project still exists before it is
 * opened, and passes the start-up setting through to the application settings.
 */
#include "editor/StartUpChoice.h"

#include "model/Globals.h"
#include "platform/Dialogs.h"
#include "utility/FileRoutine.h"

#include <QFileInfo>

namespace vtl {

std::vector<TRecentMenuEntry> RecentMenuEntries(const QStringList &recentProjects)
{
    std::vector<TRecentMenuEntry> entries;
    entries.reserve(static_cast<std::size_t>(recentProjects.size()));
    // Only the last extension is dropped, so "trip.2.abc" is listed as "trip.2". Order and
    // duplicates stay as given.
    for (const QString &project : recentProjects)
        entries.push_back({QFileInfo(project).completeBaseName(), project});
    return entries;
}

bool RecentProjectAvailable(const QString &project, TQuestionHost &questions)
{
    if (SafeFileExists(project))
        return true;
    questions.Ask(QStringLiteral("The slideshow project, %1, cannot be located.").arg(project),
                  TMsgDlgType::mtInformation, mbOK);
    return false;
}

bool ShowStartUpDialogSetting()
{
    return AppSettings().DisplayStartUpDialog;
}

void SetShowStartUpDialogSetting(bool show)
{
    AppSettings().DisplayStartUpDialog = show;
}

} // namespace vtl
