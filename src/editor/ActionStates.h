// The update rule of the main window's actions as a function of the session's state: which actions
// are enabled, visible, checked, and which caption and hint they carry. The window applies the result
// to its QActions at every idle update; tests read it directly.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

#include "model/ProjectTypes.h"
#include "utility/StoredCodes.h"
#include "utility/ThumbnailLayout.h"

class QObject;

namespace vtl {

class TMainSession;

// What the rule sets on one action; what it leaves alone stays empty.
struct TActionUpdate
{
    std::optional<bool> Enabled;
    std::optional<bool> Visible;
    std::optional<bool> Checked;
    std::optional<QString> Caption;
    std::optional<QString> Hint;
};
// By action name ("actEditText").
using TActionStates = QHash<QString, TActionUpdate>;

// The facts the rule reads.
struct TActionUpdateFacts
{
    int SelectedCount = 0;
    int FrameCount = 0;
    QString CurrentFile; // empty when there is no current frame
    bool LoadingFrame = false;
    bool CurrentEditable = false; // the image behind the current frame can be edited
    TFrameKind CurrentType = TFrameKind::Image;
    bool CurrentIsVideo = false;
    bool CurrentConvertible = false; // a video the converter can convert
    TMotionEffectId CurrentMotionEffect = TMotionEffectId::ProjectDefault; // chosen for the current frame
    int CurrentFrameIndex = -1;
    bool CurrentIsChapter = false; // the current frame starts a DVD chapter
    bool HasVideoFrames = false;
    bool ScreenOutputFormat = true;
    bool ClipboardHasImage = false;
    bool ClipboardHasFiles = false; // file names a paste can take
    bool HasUndo = false;
    bool CanUndo = false;
    bool UndoEnabled = false;
    QString UndoCaption;
    bool HasProjectFileName = false;
    TThumbnailDisplayMode GridDisplayMode = _stlFilmStrip;
    bool FullScreen = false;
    bool PreviewEnabled = false; // the state of actPreviewSS, which the selection status sets
};

// What only the window knows.
struct TActionEnvironment
{
    bool ClipboardHasImage = false;
    TThumbnailDisplayMode GridDisplayMode = _stlFilmStrip;
    bool ClipboardHasFiles = false;
};

// Reads the facts from the session.
[[nodiscard]] TActionUpdateFacts GatherActionUpdateFacts(TMainSession &session,
                                                         const TActionEnvironment &env);

// The list's update event: every state it owns, computed afresh.
[[nodiscard]] TActionStates ActionListUpdate(const TActionUpdateFacts &facts);

// The actions the selection status owns: actPromote and actDemote by position and selection, actPrint
// and actPreviewSS need frames, actChapter (enabled past the first frame, checked on a chapter start)
// and the hint of actEditText, which follows the frame kind.
[[nodiscard]] TActionStates SelectionStatusStates(const TActionUpdateFacts &facts);

// Sets the states on the QActions among owner's children whose object names match.
void ApplyActionStates(const TActionStates &states, QObject &owner);

// ---- Recent projects ----

// Removes the entries whose files are gone, from the end of the list to its start.
void DropMissingRecentProjects(QStringList &recentProjects);

// A click on a recent project: opens it when it exists; else says it cannot be found and takes the
// missing entries out of the list.
void MRUClick(TMainSession &session, const QString &path);

inline const QString RecentProjectMissingText = QStringLiteral(
    "The project, %1, cannot be located.  Please use the \"Open...\" function to browse to its new "
    "location.");

} // namespace vtl
