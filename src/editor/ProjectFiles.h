// The open project's files: opening, merging and saving projects, frame lists (CSV and text) and
// undo snapshots, the recent projects, a new or blank project, change tracking, and the project's work
// folder that copied and converted files go to.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "model/ProjectTypes.h"

namespace vtl {

class TMainSession;

// How a project's media are found while it is read. Empty: the stored paths, a folder named like the
// project for moved files, and missing files kept for the missing-files dialog.
struct TProjectLoadHooks
{
    // Gives the file to use for a stored frame, music, texture or logo path (the player looks beside
    // the project).
    std::function<QString(const QString &stored, const QString &projectFolder)> LocateMediaFile;
    // Frames and music that are still missing are left out (logged) instead of kept.
    bool SkipMissingMedia = false;
    // Called once a project file's frames and music are read, before it becomes the open project.
    std::function<void(const QString &projectFile)> ProjectRead;
};

// The error of a project that is not saved because its file is marked read-only.
inline const QString ReadOnlyFileText = QStringLiteral("The file is read-only");
// What the box of a failed save asks the user to check, by the error's cause: a read-only file or
// folder, a folder that is not there, else the free space of the drive.
[[nodiscard]] QString SaveErrorAdvice(const QString &error);

class TProjectFiles
{
public:
    void SetLoadHooks(TProjectLoadHooks hooks) { FLoadHooks = std::move(hooks); }

    explicit TProjectFiles(TMainSession &session);

    const QString &ProjectFileName() const { return FProjectFileName; }
    void SetProjectFileName(const QString &file) { FProjectFileName = file; }
    bool ProjectChanged() const { return FProjectChanged; }
    // The project counts as saved again (the new project wizard stepping back to its first step).
    void SetProjectUnchanged() { FProjectChanged = false; }
    QStringList &RecentProjects() { return FRecentProjects; }

    // ---- Open and save ----
    [[nodiscard]] bool PromptToSaveProject(bool alwaysAsk);
    void LoadProjectFile(const QString &file, bool merge, bool fromSnapshot);
    [[nodiscard]] bool SelectProjectFile(QString &file);
    // Reads a project file (or the snapshot) into the session: its settings, frames and music, its frames
    // added to the open project's when merging.
    void ReadProjectIntoSession(const QString &file, bool merge, bool fromSnapshot);
    [[nodiscard]] bool SaveProject(bool saveAs, bool toSnapshot);
    void WriteProjectFile(const QString &file, bool toSnapshot);
    // Copies the project's files into folder for a full-copy Save As and points the project at the
    // copies; false when the user cancelled. A cancel or a failure (raised) leaves the project on its
    // own files and takes every copy made back out of the folder.
    [[nodiscard]] bool CopyProjectFilesToFolder(const QString &folder);
    void ReplaceFrameFile(int index, const QString &newFile);
    void RelocateProjectFile(const QString &oldFile, const QString &newFile);
    void ReplaceCurrentFrameFile(const QString &newFile);
    void AddToRecentDocs(const QString &file);
    // Puts the file first; once the list was read from the settings store, the list is written back
    // at once (the store writes atomically), so that a crash later in the run keeps it.
    void AddToRecentProjects(const QString &file);
    void LoadRecentProjects(const QString &key, const QString &section);
    // A list this run could not read (the store was unreadable when it started) goes in front of the
    // stored one rather than over it: a failed start never empties the list.
    void SaveRecentProjects(const QString &key, const QString &section);
    // What an emptying keeps of the media files' facts.
    enum class TMediaFactsKept
    {
        None,
        Lengths, // an Undo: the files are those of the same session, their lengths stay true
    };
    // Empties the project: lists, frame table, caches, undo, stretch lists, title and work folder.
    void ResetFileListsAndCaches(const QString &title, TMediaFactsKept kept = TMediaFactsKept::None);
    // How a new frame's record goes into the frame table.
    enum class TRecordWrite
    {
        Overrides,
        EveryField
    };
    // Adds a frame at the end of the list with its record: only what differs from a cleared record
    // (a text list's lines), or every field (an imported presentation's slides).
    void AppendFrame(const QString &file, const TVtlFileRecord &record = TVtlFileRecord(),
                     TRecordWrite write = TRecordWrite::Overrides);

    // ---- New project and change tracking ----
    void PromptToCreateNewProject();
    // While the new project wizard is open (the empty grid behind it shows no hint).
    [[nodiscard]] bool IsNewProjectWizardShowing() const { return FNewProjectWizardShowing; }
    // Close Project: asks to save (always), leaves a blank project and offers the start-up dialog.
    void CloseProject();
    void ResetProjectToBlank(const QString &fileName, bool makeUnique, const QString &title);
    void UpdateAllDisplay();
    void SetProjectHasChanged(bool alsoTimes);
    void SetSlideshowTimesHaveChanged();
    QString GetSlideshowTitle() const;
    void SetSlideshowTitle(const QString &title);
    void SetDefaultProjectFolder(const QString &folder);
    QString GetDefaultLoadProjectFolder();
    QString GetDefaultSaveProjectFolder();
    // Takes an undo snapshot under the description; data is handed to the undo data handler when the
    // snapshot is restored (for what the project file does not hold, such as photos turned in place).
    void SaveUndo(const QString &description, const QString &data = QString());
    void SetUndoDataHandler(std::function<void(const QString &data)> handler);
    void SaveUndoState();
    void RestoreUndoState();
    void UpdateUndoAction();

    // ---- CSV and text lists ----
    void ExportFrameListToCSV(const QString &fileName);
    void ImportFrameListFromCSV(const QString &fileName, bool append);
    void ImportFrameListFromText(const QString &fileName, bool append);

    // ---- Work folder ----
    QString GetWorkFolder(bool create);
    bool ShouldCopyToWorkFolder(const QString &file, bool whenInWorkFolder);
    void DeleteWorkFile(const QString &file);
    QString GetProjectBaseName() const;
    // The file is a frame, or a copy of it is (a frame whose name starts with the file's base name and
    // that has its size): reads the sizes, so a window hands the look to a worker with FramesCheck.
    bool ProjectContainsFile(const QString &file);
    // The same look over the frames as they are now, safe on any thread: the list is taken here.
    [[nodiscard]] std::function<bool(const QString &file)> FramesCheck() const;
    // Copies a file into the folder under a free name and gives that name.
    QString CopyFileToWorkFolder(const QString &file, const QString &folder);

private:
    TMainSession &FSession;
    QString FProjectFileName;
    TProjectLoadHooks FLoadHooks;
    std::function<void(const QString &data)> FUndoDataHandler;
    bool FProjectChanged = false;
    bool FNewProjectWizardShowing = false;
    QStringList FRecentProjects;
    // Where the list lives, once LoadRecentProjects was asked for it, and whether it could read it.
    QString FRecentProjectsKey;
    bool FRecentProjectsRead = false;
};

} // namespace vtl
