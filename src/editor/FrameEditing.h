// Writing one change to the current frame or to all selected frames, the frame panel's value rules and
// forgetting a removed frame's work files.
#pragma once

#include <QFlags>
#include <QString>
#include <cstdint>

#include "model/ProjectTypes.h"

namespace vtl {

class TMainSession;

// Which members of a TFrameProperties are written.
enum TFramePropertyMask : std::uint16_t
{
    fpmCaption = 0x0001,          // CAPTION
    fpmDisplayTime = 0x0002,      // DISPLAY_TIME
    fpmMotionEffect = 0x0004,     // EFFECT (reveal effects only for page files)
    fpmEffectRects = 0x0008,      // EFFECT_START_RECT and EFFECT_END_RECT
    fpmEffectStationary = 0x0010, // EFFECT_PERCENT_STATIONARY
    fpmTransitionEffect = 0x0020, // TRANSITION_EFFECT
    fpmTransitionTime = 0x0040,   // TRANSITION_TIME
    fpmTransitionAlt = 0x0080,    // TRANSITION_SHOW_ALT and WORD_TRANSITION_TEXT
    fpmDisplayRect = 0x0100,      // DISPLAY_RECT
    fpmChapter = 0x0200,          // the chapter mark
};
Q_DECLARE_FLAGS(TFramePropertyMasks, TFramePropertyMask)
Q_DECLARE_OPERATORS_FOR_FLAGS(TFramePropertyMasks)

// The values one change writes.
struct TFrameProperties
{
    QString Caption;
    int DisplayTime = -1; // -1: the project default
    TFrameMotionEffect MotionEffect;
    TFrameTransition Transition;
    QString WordTransitionText;
    TRect DisplayRect;
    bool Chapter = false;
};

inline const QString NoFrameSelectedText = QStringLiteral("You have not selected a frame.");

// Writes the members of the mask to the frame at index (to it alone, also where other frames show the
// same file).
void ApplyFramePropertiesToFrame(TMainSession &session, int index, TFramePropertyMasks mask,
                                 const TFrameProperties &properties);

// Writes a change: to the current frame, or, with several frames selected and question answered Yes,
// to every selected frame that is not a video (No: the current frame only). question holds one %d for
// the number of selected frames. A non-empty undoDescription takes an undo snapshot first. False
// without a current frame.
bool ApplyFrameProperties(TMainSession &session, const QString &question, TFramePropertyMasks mask,
                          const QString &undoDescription, const TFrameProperties &properties);

// Sets or clears a frame's chapter mark.
void SetChapter(TMainSession &session, const QString &file, bool chapter);

// The transition combo of the frame panel: disabled with -1 shown when exactly one frame is selected
// and it is the first frame or follows a video.
struct TTransitionComboState
{
    bool Enabled = true;
    int Transition = -1;
};
[[nodiscard]] TTransitionComboState GetTransitionComboState(TMainSession &session);

// The display-time edit's value as a display time: an empty edit (0) means the project default, -1.
[[nodiscard]] constexpr int DisplayTimeFromEdit(int editValue)
{
    return editValue <= 0 ? -1 : editValue;
}
// What the edit shows for a display time: 0 (empty) for the project default.
[[nodiscard]] constexpr int DisplayTimeToEdit(int displayTime)
{
    return displayTime <= 0 ? 0 : displayTime;
}

// Forgets a removed frame: its file is deleted only when it lies in the work folder and removed
// project files are to be deleted (a page too: the user's own page elsewhere is kept); its chapter
// mark, media length and file facts are dropped.
void RemoveFrameFileData(TMainSession &session, const QString &file);

} // namespace vtl
