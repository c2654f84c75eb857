// The frame panel under the preview: the current frame's display time, transition, motion effect and
// caption. The panel is filled from the frame table whenever the current frame changes; a change the
// user makes is marked and written back, through ApplyFrameProperties under one undo step, when the
// control is left or before the selection changes (CheckImageChanges); a transition chosen from its
// list is written at once.
#pragma once

#include <QString>
#include <cstdint>

#include "editor/FrameEditing.h"
#include "utility/StoredCodes.h"

namespace vtl {

class TMainSession;

// What the panel reads and writes of its controls. The window implements it with its widgets.
class TFramePanelControls
{
public:
    virtual ~TFramePanelControls() = default;

    // The display-time edit: its value, 0 when it is empty; a value of 0 empties it.
    virtual int GetDisplayTimeEdit() = 0;
    virtual void SetDisplayTimeEdit(int value) = 0;
    // The reset button and the seconds label follow whether the edit holds a value.
    virtual void SetDisplayTimeButtonsEnabled(bool enabled) { (void)enabled; }

    // The motion effect combo: the chosen effect id, and choosing one (rebuilding a stale list first).
    virtual TMotionEffectId GetPanelMotionEffect() = 0;
    virtual void SetPanelMotionEffect(TMotionEffectId id) = 0;

    // The transition combo: the chosen number (-1 when the item is no number), whether a category
    // header is chosen, choosing a number (appended when the list lacks it), enabling.
    virtual int GetPanelTransition() = 0;
    virtual bool IsTransitionHeaderSelected() = 0;
    virtual void SetPanelTransition(int number) = 0;
    virtual void SetTransitionEnabled(bool enabled) = 0;
    virtual bool IsTransitionEnabled() = 0;

    // The caption field and its label.
    virtual QString GetCaption() = 0;
    virtual void SetCaption(const QString &text) = 0;
    virtual void SetCaptionEnabled(bool enabled) = 0;

    // The caption drawn over the preview is built again and repainted.
    virtual void DisplayFrameCaptionForCurrentImage() {}
    // The grid shows texts that depend on the frame table: its thumbnails are reloaded.
    virtual void ReloadGridThumbnails() {}
    // The frame properties dialog on its motion page; the page editor of the current frame.
    virtual void ShowFrameProperties() {}
    virtual void EditPageText() {}
};

class TFramePanel
{
public:
    // Neither is owned; both outlive the panel.
    TFramePanel(TMainSession &session, TFramePanelControls &controls);

    // Set by a change the user makes, cleared when it is written back or the controls are refilled.
    bool FMotionEffectChanged = false;
    bool FTransitionChanged = false;
    bool FDisplayTimeChanged = false;
    bool FCaptionChanged = false;
    bool HasPendingChanges() const;

    // Fills the controls from the current frame.
    void UpdateFrameControls(bool reloadGrid);
    // Writes back every pending change (before the selection changes, before saving).
    void CheckImageChanges();

    // ---- Display time ----
    // The edit's value as a display time: -1 (the project default) when it is empty.
    [[nodiscard]] int GetFrameDisplayTimeEdit();
    // Writes the edit without marking a change (0 or less empties it), then runs its change handler.
    void SetFrameDisplayTimeEdit(int value);
    void spnImageDisplayTimeChange();
    void spnImageDisplayTimeExit();
    void btnDefaultDisplayTimeClick();

    // ---- Transition, motion effect, caption (the handlers of changes made by the user) ----
    void cmbImageTransChange();
    void cmbImageTransExit();
    void cmbFMotionEffectChange();
    void cmbFMotionEffectExit();
    void edtImageCaptionChange();
    void edtImageCaptionExit();

    // The FrameChanged message: asks the window to show the grid's current frame when it is not the one
    // shown.
    void PostFrameChanged();
    [[nodiscard]] bool IsShownFrameStale() const;

private:
    TMainSession &FSession;
    TFramePanelControls &FControls;

    // Writes one change under its undo step and question.
    void Apply(const QString &question, TFramePropertyMasks mask, const QString &undoDescription,
               const TFrameProperties &properties);
};

inline const QString DisplayTimeQuestion = QStringLiteral(
    "You have %d images selected.  Do you want to apply this image display time to all the selected images?");
inline const QString TransitionQuestion = QStringLiteral(
    "You have %d images selected.  Do you want to apply this transition to all the selected images?");
inline const QString CaptionQuestion = QStringLiteral(
    "You have %d images selected.  Do you want to apply this caption to all the selected images?");
inline const QString MotionEffectQuestion = QStringLiteral(
    "You have %d images selected.  Do you want to apply this effect to all the selected images?");
inline const QString RevealNeedsTextMessage =
    QStringLiteral("To use the reveal effect with a photo you must add text to it using Frame > Add Text.");

} // namespace vtl
