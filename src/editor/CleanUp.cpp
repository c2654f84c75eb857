/*
 * Deletes leftover files by fixed name patterns and keeps the three clean-up choices in the
 * program's settings. PerformCleanUp drives a run: it asks Progress before each step, then hands
 * the target folders to the deleting routines. The preview and video routines share one helper,
 * which passes over a file it cannot remove, so the run's result tells only whether it was
 * cancelled.
 */
#include "editor/CleanUp.h"

#include "model/Globals.h"
#include "platform/ProgramTexts.h"
#include "utility/FileRoutine.h"
#include "utility/RegistryUtils.h"
#include "utility/Routine.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace vtl {

namespace {

// Deletes the files (and links) in folder whose names match one of the masks, in mask order.
void DeleteMatchingFiles(const QString &folder, const QStringList &masks)
{
    // QDir takes an empty path as the working directory, so without this check matching files
    // there would be deleted.
    if (folder.isEmpty())
        return;
    for (const QString &mask : masks) {
        const QDir dir(folder);
        // The listing is complete before the first removal, so deleting cannot disturb the loop.
        const auto entries = dir.entryInfoList({mask}, QDir::Files | QDir::System | QDir::Hidden, QDir::Name);
        for (const QFileInfo &info : entries)
            QFile::remove(info.absoluteFilePath());
    }
}

bool ReadChoice(const QString &name)
{
    // The fallback is true, matching the defaults in TCleanUpChoices.
    return TextToBoolDef(ReadAppRegString(ProgramTitle(), QString(), name), true);
}

} // namespace

void DeleteWorkFiles()
{
    for (const QString &folder : WorkFileFolders(AppSettings().TemporaryFolder))
        DeleteWorkFiles(folder);
}

QStringList WorkFileFolders(const QString &temporaryFolder)
{
    QStringList folders = {temporaryFolder.isEmpty() ? GetTempFolder() : temporaryFolder};
    // An empty setting gives the private folder alone; a different folder gives both, the user's
    // first.
    if (GetTempFolder() != folders.constFirst())
        folders << GetTempFolder();
    return folders;
}

void DeletePreviewFiles(const QString &projectsFolder)
{
    if (projectsFolder.isEmpty())
        return;
    const QDir dir(projectsFolder);
    // NoSymLinks keeps the sweep out of folders that are only linked in from elsewhere.
    const auto folders = dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
    for (const QFileInfo &info : folders)
        DeleteMatchingFiles(info.absoluteFilePath(),
                            {QStringLiteral("*_Preview.jpg"), QStringLiteral("*_Texture.jpg")});
}

void DeleteMultishowVideos(const QString &videoFolder)
{
    DeleteMatchingFiles(videoFolder, {QStringLiteral("*NTSC.mpeg"), QStringLiteral("*PAL.mpeg"),
                                      QStringLiteral("*Wide.mpeg")});
}

TCleanUpChoices ReadCleanUpChoices()
{
    return {ReadChoice(QStringLiteral("CleanUpThumbnails")), ReadChoice(QStringLiteral("CleanUpTempFiles")),
            ReadChoice(QStringLiteral("CleanUpVideos"))};
}

void WriteCleanUpChoices(const TCleanUpChoices &choices)
{
    try {
        WriteAppRegString(ProgramTitle(), QString(), QStringLiteral("CleanUpThumbnails"),
                          BoolToTrueFalse(choices.Thumbnails));
        WriteAppRegString(ProgramTitle(), QString(), QStringLiteral("CleanUpTempFiles"),
                          BoolToTrueFalse(choices.TempFiles));
        WriteAppRegString(ProgramTitle(), QString(), QStringLiteral("CleanUpVideos"),
                          BoolToTrueFalse(choices.Videos));
    } catch (const std::exception &) {
        // The choices are a convenience; a store that cannot be written keeps the old ones.
    }
}

bool PerformCleanUp(const TCleanUpChoices &choices, const TCleanUpTargets &targets)
{
    // Runs Finished on every way out, early returns and exceptions included. Finished must not
    // throw, since an exception leaving this destructor ends the program.
    struct TFinish
    {
        const std::function<void()> &Finished;
        ~TFinish()
        {
            if (Finished)
                Finished();
        }
    } finish{targets.Finished};
    const auto step = [&](int index, const char *message) {
        // Without a Progress callback nothing can cancel the run. Each step keeps its own index:
        // with only Videos chosen, the first report is 2, not 0.
        return !targets.Progress || targets.Progress(index, QString::fromLatin1(message));
    };
    if (choices.Thumbnails) {
        if (!step(0, "Deleting thumbnails..."))
            return false;
        if (targets.ClearThumbnailCaches)
            targets.ClearThumbnailCaches();
        // A cancel here leaves the caches already emptied but the previews in place.
        if (!step(1, "Deleting previews..."))
            return false;
        DeletePreviewFiles(targets.ProjectsFolder);
    }
    if (choices.Videos) {
        if (!step(2, "Deleting old videos..."))
            return false;
        DeleteMultishowVideos(targets.VideoFilesFolder);
    }
    if (choices.TempFiles) {
        // The last point to cancel: once this step is accepted, all the temporary folders are
        // swept.
        if (!step(3, "Deleting temporary files..."))
            return false;
        DeleteWorkFiles(targets.TemporaryFolder);
        for (const QString &folder : targets.MoreTemporaryFolders)
            DeleteWorkFiles(folder);
    }
    return true;
}

} // namespace vtl
