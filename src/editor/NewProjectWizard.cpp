#include "editor/NewProjectWizard.h"

#include "editor/MainMusic.h"
#include "editor/MainSession.h"
#include "model/Globals.h"
#include "platform/Dialogs.h"
#include "render/MotionEffectGlobals.h"
#include "utility/FileRoutine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vtl {

namespace {

constexpr int MaxNameLength = 50;

// A regular file or folder at path, not a link to one.
bool IsRealFile(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() && !info.isSymLink() && info.isFile();
}

bool IsRealFolder(const QString &path)
{
    const QFileInfo info(ExcludeTrailingSlash(path));
    return info.exists() && !info.isSymLink() && info.isDir();
}

} // namespace

TNewProjectWizard::TNewProjectWizard(TMainSession &session)
    : FSession(session)
{}

QString TNewProjectWizard::ProjectFileFor(const QString &folder, const QString &name)
{
    QString valid = MakeValidFileName(name, false, MaxNameLength).trimmed();
    // No separators survive; a name of dots alone would leave the folder.
    valid.remove(u'/');
    if (valid.isEmpty() || valid == QStringLiteral(".") || valid == QStringLiteral(".."))
        valid = QStringLiteral("My Slideshow");
    return IncludeTrailingSlash(QDir::cleanPath(folder)) + valid + QStringLiteral(".vtl");
}

QString TNewProjectWizard::FirstFreeName(const QString &folder)
{
    const QString file =
        GetUniqueFileName(ProjectFileFor(folder, QStringLiteral("My Slideshow")), QStringLiteral(" "));
    return QFileInfo(file).completeBaseName();
}

void TNewProjectWizard::Start()
{
    FOpenProject = FSession.Files().ProjectFileName();
    FCreatedProject.clear();
    FCreatedFolder.clear();
    FFolder = FSession.Files().GetDefaultSaveProjectFolder();
    FName = FirstFreeName(FFolder);
}

TFirstStepResult TNewProjectWizard::NextFromFirstStep(const QString &folder, const QString &name, bool skip)
{
    const QString routine = QStringLiteral("btnNext1Click");
    FSession.AddToSlideshowLog(routine, QStringLiteral("Start (Skip: ") +
                                            (skip ? QStringLiteral("True") : QStringLiteral("False")) +
                                            QStringLiteral(")"));
    if (folder.trimmed().isEmpty() || !EnsureFolderExists(folder)) {
        FSession.AddToSlideshowLog(routine, QStringLiteral("Invalid folder"));
        FSession.View().Ask(InvalidProjectFolderText, TMsgDlgType::mtInformation, mbOK);
        return TFirstStepResult::Invalid;
    }
    if (FCreatedProject.isEmpty()) {
        const QString file = GetUniqueFileName(ProjectFileFor(folder, name), QStringLiteral(" "));
        const QString title = QFileInfo(file).completeBaseName();
        FSession.Files().ResetProjectToBlank(file, false, title);
        if (FSession.Files().ProjectFileName() != file) {
            // The open project was not given up: nothing was made, so nothing may be discarded later.
            return TFirstStepResult::Refused;
        }
        FSession.AddToSlideshowLog(routine, QStringLiteral("Done ResetProjectToBlank"));
        FCreatedProject = file;
        const QString work = FSession.Files().GetWorkFolder(false);
        FCreatedFolder = work.isEmpty() || QFileInfo::exists(work) ? QString() : work;
        FSession.AddToSlideshowLog(routine, QStringLiteral("FCreatedProject = ") + FCreatedProject);
        FSession.AddToSlideshowLog(routine, QStringLiteral("FCreatedFolder = ") + FCreatedFolder);
    }
    // Once the project is made, a name or folder typed afterwards changes nothing: the project keeps
    // the file and work folder it was made with.
    // Closing here leaves the project to the main window as one still to save, also when "Previous"
    // counted it as unchanged after files were added to it.
    if (skip)
        FSession.Files().SetProjectHasChanged(false);
    FSession.AddToSlideshowLog(routine, QStringLiteral("Next/Close"));
    FSession.AddToSlideshowLog(routine, QStringLiteral("End"));
    return skip ? TFirstStepResult::Close : TFirstStepResult::NextStep;
}

void TNewProjectWizard::BackToFirstStep()
{
    FSession.Files().SetProjectUnchanged();
}

void TNewProjectWizard::SetDefaultDisplayTime(int seconds)
{
    FSession.Project().DefaultDelay = std::max(1, seconds);
    FSession.Files().SetSlideshowTimesHaveChanged();
    // The main window behind the wizard shows the new time at once.
    FSession.View().ShowDefaultDisplayTime(FSession.Project().DefaultDelay);
}

void TNewProjectWizard::Finish(const TNewProjectStyle &style)
{
    if (!FSession.HasOnlyVideos()) {
        if (!style.Music) {
            FSession.MusicList().clear();
            FSession.Music().ClearMusicLength();
        }
        // A ticked box on a project without a selection takes the program-wide one, so the choice
        // always reaches the project.
        TVtlProject &project = FSession.Project();
        if (!style.Transitions)
            project.Transitions.clear();
        if (!style.MotionEffects)
            project.MotionEffects.clear();
        FillTickedSelections(style);
    }
    FSession.Files().SetProjectHasChanged(true);
}

void TNewProjectWizard::FillTickedSelections(const TNewProjectStyle &style)
{
    TVtlProject &project = FSession.Project();
    if (style.Transitions && project.Transitions.isEmpty())
        project.Transitions = GetAllowedTransitions(AppSettings().CurrentTransitionSelection);
    if (style.MotionEffects && project.MotionEffects.isEmpty())
        project.MotionEffects = GetAllowedMotionEffects(AppSettings().CurrentMotionEffectsSelection);
}

TNewProjectStyle TNewProjectWizard::ProjectStyle() const
{
    const TVtlProject &project = FSession.Project();
    return {.Transitions = !project.Transitions.isEmpty(),
            .Music = true,
            .MotionEffects = !project.MotionEffects.isEmpty()};
}

bool TNewProjectWizard::CloseQuery()
{
    if (FCreatedProject.isEmpty())
        return true;
    if (FSession.View().Ask(DiscardNewProjectText, TMsgDlgType::mtConfirmation, mbYes | mbNo) != mrYes)
        return false;
    return DiscardNewProject();
}

bool TNewProjectWizard::DiscardNewProject()
{
    TProjectFiles &files = FSession.Files();
    // The new project counts as changed, so the user is offered to save it before the project open
    // before comes back. Always asked: saving settings never keep a project unasked that is being
    // discarded.
    files.SetProjectHasChanged(false);
    if (!files.PromptToSaveProject(true))
        return false; // Cancel or a failed save: the wizard stays, the project as it is
    // Saved: the user keeps the new project, with its file and work folder.
    const bool kept = !files.ProjectChanged();
    // Answered once: opening the earlier project asks no second time.
    files.SetProjectUnchanged();
    if (!FOpenProject.isEmpty() && QFileInfo::exists(FOpenProject))
        files.LoadProjectFile(FOpenProject, false, false);
    else
        files.ResetProjectToBlank(QString(), false, QString());
    if (files.ProjectFileName() == FCreatedProject) {
        // The earlier project could not be opened: the new one stays open, to be saved or given up later.
        files.SetProjectHasChanged(false);
    } else if (!kept) {
        // Only what this run made, checked again now, never through a link.
        if (!FCreatedProject.isEmpty() && IsRealFile(FCreatedProject) && FCreatedProject != FOpenProject)
            QFile::remove(FCreatedProject);
        if (!FCreatedFolder.isEmpty() && IsRealFolder(FCreatedFolder))
            (void)ShellDeleteSilent(FCreatedFolder);
    }
    FCreatedProject.clear();
    FCreatedFolder.clear();
    return true;
}

QString TNewProjectWizard::FileCountText() const
{
    int images = 0;
    int videos = 0;
    for (int i = 0; i < FSession.GetFrameCount(); ++i)
        (FSession.IsFrameVideo(i) ? videos : images) += 1;
    return QStringLiteral("Your slideshow contains %1 images%2")
        .arg(images)
        .arg(videos > 0 ? QStringLiteral(" and %1 video files").arg(videos) : QString());
}

} // namespace vtl
