/*
 * Maps folder kinds to paths and finds the few files the program expects there. Paths come from
 * the platform's standard locations, the settings or the program folder, and some kinds fall back
 * on others: Videos on Projects, Documents on Current. Asking for a folder can create it on disk.
 * The data folder, the default videos folder and the path of the silence file are worked out once
 * and kept in members, so a later change of the program folder does not reach them.
 */
#include "editor/SessionFolders.h"

#include "editor/MainSession.h"
#include "editor/SessionRoutines.h"
#include "model/Globals.h"
#include "model/MainSettings.h"
#include "model/SettingsValues.h"
#include "platform/Exception.h"
#include "utility/FileRoutine.h"
#include "utility/Routine.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace vtl {

TSessionFolders::TSessionFolders(TMainSession &session)
    : FSession(session)
{}

QString TSessionFolders::GetProjectsFolder()
{
    QString docs = GetMyDocumentsFolder();
    // Without a documents folder, Vantelo_Files in the home folder takes its place.
    docs = docs.isEmpty() ? IncludeTrailingSlash(QDir::homePath()) + QStringLiteral("Vantelo_Files/")
                          : IncludeTrailingSlash(docs);
    // This folder is used only when it already exists; it is not made here.
    if (SafeDirectoryExists(docs + QStringLiteral("Vantelo")))
        return docs + QStringLiteral("Vantelo/");
    const QString projects = docs + QStringLiteral("DVD Vantelo") + QStringLiteral(" Projects/");
    // With /docs as the documents folder this is /docs/DVD Vantelo Projects/. If it cannot be
    // made, /docs/ itself is returned.
    if (SafeDirectoryExists(projects) || ForceFolderExists(projects))
        return projects;
    return docs;
}

void TSessionFolders::ChooseThumbnailCacheFolder()
{
    // ThumbnailCacheFolder() stays empty until this has run.
    FThumbnailCacheFolder = GetFolder(TFolderKind::Cache);
    if (!ForceFolderExists(FThumbnailCacheFolder))
        FThumbnailCacheFolder = GetFolder(TFolderKind::Temp);
}

QString TSessionFolders::GetProgramFolder()
{
    return GetProgramDataFolder();
}

void TSessionFolders::SetProgramFolder(const QString &folder)
{
    SetProgramDataFolder(folder);
}

QString TSessionFolders::GetFolder(TFolderKind kind)
{
    switch (kind) {
    case TFolderKind::Cache:
        return IncludeTrailingSlash(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
                                    QStringLiteral("/vantelo"));
    case TFolderKind::AppData:
        // Found on the first request and kept, since the search may create a folder and test it
        // for writing.
        if (FAppDataFolder.isEmpty())
            FAppDataFolder = GetDefaultDataFolder(true);
        return FAppDataFolder;
    case TFolderKind::Current:
        return IncludeTrailingSlash(QDir::currentPath());
    case TFolderKind::Temp:
        return GetTempFolder();
    case TFolderKind::Documents: {
        const QString docs = GetMyDocumentsFolder();
        return docs.isEmpty() ? GetFolder(TFolderKind::Current) : IncludeTrailingSlash(docs);
    }
    case TFolderKind::Pictures: {
        const QString pictures = GetMyPicturesFolder();
        return pictures.isEmpty() ? GetFolder(TFolderKind::Current) : IncludeTrailingSlash(pictures);
    }
    case TFolderKind::ClipArt:
        // The name is simply appended, so the program folder has to end with a slash.
        return GetProgramFolder() + QStringLiteral("ClipArt/");
    case TFolderKind::Textures:
        return GetProgramFolder() + QStringLiteral("Textures/");
    case TFolderKind::Projects:
        return GetProjectsFolder();
    case TFolderKind::Templates:
        return GetProgramFolder() + QStringLiteral("Templates/");
    case TFolderKind::DVDMenus:
        return GetProgramFolder() + QStringLiteral("DVDMenus/");
    case TFolderKind::Videos: {
        // The setting is read on each call, so a change counts at once; only the default below is
        // kept.
        if (!AppSettings().VideoFilesFolder.isEmpty())
            return IncludeTrailingSlash(AppSettings().VideoFilesFolder);
        if (FVideosFolder.isEmpty()) {
            const QString projects = GetFolder(TFolderKind::Projects);
            const QString videos = projects + QStringLiteral("Videos/");
            // When the Videos folder cannot be made, the projects folder itself is kept as the
            // answer.
            FVideosFolder = ForceFolderExists(videos) ? videos : projects;
        }
        return FVideosFolder;
    }
    case TFolderKind::Frames:
        return GetProgramFolder() + QStringLiteral("Frames/");
    }
    // A number that names no folder (from a settings file) gives an empty text.
    return QString();
}

QString TSessionFolders::GetDefaultDataFolder(bool withProductFolder)
{
    QString folder;
    if (withProductFolder) {
        folder = IncludeTrailingSlash(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                                      QStringLiteral("/vantelo"));
        // An empty text marks the failure and lets the program folder take over below.
        if (!ForceFolderExists(folder))
            folder.clear();
    } else {
        folder = IncludeTrailingSlash(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    }
    // The program folder is only a candidate: it still has to pass the write test that follows.
    if (folder.isEmpty())
        folder = GetProgramFolder();
    // A folder we cannot write to gives way to the private temporary folder.
    if (!QFileInfo(folder).isWritable())
        folder = GetTempFolder();
    return folder;
}

QString TSessionFolders::GetDefaultBackgroundMusicFile()
{
    const QString file = GetProgramFolder() + QStringLiteral("Music/Background.mp3");
    // An empty result means that there is no default music.
    return SafeFileExists(file) ? file : QString();
}

QString TSessionFolders::GetSilenceFile(bool raiseIfMissing)
{
    if (FSilenceFile.isEmpty())
        FSilenceFile = GetProgramFolder() + QStringLiteral("Music/Silence.mp3");
    // The path is kept but the file is looked for on each call, so one that was put back later is
    // found.
    if (!SafeFileExists(FSilenceFile)) {
        if (raiseIfMissing)
            throw Exception(
                QStringLiteral("The following file could not be found.  Please reinstall DVD Vantelo:") +
                LineBreak2 + FSilenceFile);
        return QString();
    }
    return FSilenceFile;
}

QString TSessionFolders::GetDefaultImagesFolder()
{
    const QString folder = FSession.Settings().FDefaultImagesFolder;
    // A folder from the settings is returned as stored, with no check that it exists and no slash
    // added.
    return folder.isEmpty() ? GetFolder(TFolderKind::Pictures) : folder;
}

QStringList TSessionFolders::GetTitlePageTemplates()
{
    QStringList names = {QStringLiteral("None")};
    // Sorted by name. Only the last extension is dropped: Blue.v2.kvg is listed as Blue.v2.
    for (const QFileInfo &info : QDir(GetFolder(TFolderKind::Templates))
                                     .entryInfoList({QStringLiteral("*.kvg")}, QDir::Files, QDir::Name))
        names << info.completeBaseName();
    return names;
}

QSize TSessionFolders::GetPowerPointFrameSize(const TScreenFacts &screen)
{
    const TPoint size = FSession.Settings().PowerPointFrameCreationSize;
    // Both sides must reach 100: a setting of 800 by 90 gives way to the screen's size.
    if (size.X >= 100 && size.Y >= 100)
        return QSize(size.X, size.Y);
    return screen.PrimaryGeometry.size();
}

} // namespace vtl
