// Reclaiming disk space: the work files of the temporary folder, preview and texture pictures in the
// projects folder, videos made for multiple-slideshow discs, and the choices of the clean-up dialog.
// Every routine deletes only what it finds by the program's own names; links are removed, never
// followed, so nothing outside the folder is touched.
#pragma once

#include "utility/FileRoutine.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace vtl {

// DeleteWorkFiles (utility) in every folder that holds work files: the temporary folder the settings
// name and the program's private one.
void DeleteWorkFiles();
// The folders that hold work files: the user's temporary folder (the "TemporaryFolder" setting given,
// the private one when it is empty) and the program's private one.
[[nodiscard]] QStringList WorkFileFolders(const QString &temporaryFolder);
// Deletes "*_Preview.jpg" and then "*_Texture.jpg" in every sub-folder (one level) of projectsFolder.
void DeletePreviewFiles(const QString &projectsFolder);
// Deletes "*NTSC.mpeg", "*PAL.mpeg" and "*Wide.mpeg" in videoFolder; nothing when it is empty.
void DeleteMultishowVideos(const QString &videoFolder);

// The clean-up dialog's three choices, kept under the program's key as "True" and "False".
struct TCleanUpChoices
{
    bool Thumbnails = true;
    bool TempFiles = true;
    bool Videos = true;

    bool operator==(const TCleanUpChoices &) const = default;
};
[[nodiscard]] TCleanUpChoices ReadCleanUpChoices();
void WriteCleanUpChoices(const TCleanUpChoices &choices);

// What a clean-up run works on.
struct TCleanUpTargets
{
    // Reports step (0 .. 3 of 4) with its message; false when the user cancelled.
    std::function<bool(int step, const QString &message)> Progress;
    // Empties the thumbnail grid's memory and disk caches.
    std::function<void()> ClearThumbnailCaches;
    QString ProjectsFolder;
    QString VideoFilesFolder;
    QString TemporaryFolder;
    // Further folders swept like TemporaryFolder.
    QStringList MoreTemporaryFolders;
    // Runs when the clean-up ends, cancelled or not (hides the progress).
    std::function<void()> Finished;
};
// The checked clean-ups in order; a cancel ends the run at that step (what is deleted stays deleted).
// False when it was cancelled.
bool PerformCleanUp(const TCleanUpChoices &choices, const TCleanUpTargets &targets);

} // namespace vtl
