// The new project wizard without its window: the suggested name, the blank project made at the first
// "Next" (kept as made when the name or folder changes afterwards), the display time, the style choices
// applied at "Finish", and the discard of Cancel. A discard first offers to save the new project; unless
// it was saved, it deletes only the project file and work folder that this run created itself, checked
// again right before deleting and never through a link.
#pragma once

#include <QString>
#include <functional>

namespace vtl {

class TMainSession;

inline constexpr int NewProjectSteps = 5;
// The modal result of "Burn the slideshow to disk".
inline constexpr int mrBurnNewProject = 6;

inline const QString InvalidProjectFolderText =
    QStringLiteral("You have not specified a valid folder for your project.");
inline const QString DiscardNewProjectText =
    QStringLiteral("Are you sure you want discard your new project?");

enum class TFirstStepResult
{
    Invalid,  // the folder was refused (its message shown)
    Refused,  // the open project was not given up: the wizard stays on step 1
    NextStep, // the project is there; on to step 2
    Close,    // "Skip this Wizard" was ticked: the wizard ends with result 1
};

struct TNewProjectStyle
{
    bool Transitions = true;
    bool Music = true;
    bool MotionEffects = false;
};

class TNewProjectWizard
{
public:
    explicit TNewProjectWizard(TMainSession &session);

    // Showing: the project open now, the default folder and the first free name there.
    void Start();
    const QString &SuggestedFolder() const { return FFolder; }
    const QString &SuggestedName() const { return FName; }

    // The project file a typed name gives in folder: one valid file name of at most 50 characters.
    [[nodiscard]] static QString ProjectFileFor(const QString &folder, const QString &name);
    [[nodiscard]] static QString FirstFreeName(const QString &folder);

    // Step 1's "Next": the first makes the project; later ones only move on (a name or folder changed
    // since has no effect).
    [[nodiscard]] TFirstStepResult NextFromFirstStep(const QString &folder, const QString &name, bool skip);
    // Step 2's "Previous": the project counts as unchanged again (a later close by "Skip this Wizard",
    // "Finish" or a discard marks it changed again, so nothing added is lost unasked).
    void BackToFirstStep();
    // Step 3: the default display time of the new project.
    void SetDefaultDisplayTime(int seconds);
    // "Finish": the unticked style choices empty music, transitions or motion effects (not for a project
    // of videos only); the project is marked changed.
    void Finish(const TNewProjectStyle &style);
    // Before a "Select..." button opens the project options on its page: a ticked transitions or motion
    // effects choice on a project without a selection takes the program-wide one, so the page opens
    // switched on as the wizard shows it.
    void FillTickedSelections(const TNewProjectStyle &style);
    // Whether the project has transitions and motion effects switched on (after the options dialog).
    [[nodiscard]] TNewProjectStyle ProjectStyle() const;
    // Cancel once the project was made: the question; true when the wizard may close (after a discard).
    [[nodiscard]] bool CloseQuery();
    // Marks the new project changed and offers to save it (always asked), then opens the project open
    // before (or a blank one). A saved new project is kept; otherwise its file and the work folder this
    // run made are deleted. False on Cancel: nothing changed, the wizard stays.
    [[nodiscard]] bool DiscardNewProject();

    const QString &CreatedProject() const { return FCreatedProject; }
    const QString &CreatedFolder() const { return FCreatedFolder; }
    // The texts of step 3's count line.
    [[nodiscard]] QString FileCountText() const;

private:
    TMainSession &FSession;
    QString FOpenProject;
    QString FFolder;
    QString FName;
    QString FCreatedProject; // made by this run (did not exist before)
    QString FCreatedFolder;  // the work folder, when this run made it
};

} // namespace vtl
