/*
 * Moves a frame's display time, transition, motion effect and caption between the panel's controls
 * and the session. UpdateFrameControls fills the controls; after that a change handler marks what
 * the user altered, and the matching exit handler packs the control's value with its mask and
 * hands it to Apply. The session's FLoadingFrameControls flag separates filling from editing,
 * since the change handlers set no mark while it is true. CheckImageChanges has to run while the
 * edited frame is still the current one, because the controls and marks do not record which frame
 * they belong to.
 */
#include "editor/FramePanel.h"

#include "editor/FrameEditing.h"
#include "editor/MainSession.h"
#include "platform/Dialogs.h"
#include "utility/StoredCodes.h"
#include "utility/ThumbnailLayout.h"

#include <QScopedValueRollback>

namespace vtl {

TFramePanel::TFramePanel(TMainSession &session, TFramePanelControls &controls)
    : FSession(session)
    , FControls(controls)
{}

bool TFramePanel::HasPendingChanges() const
{
    return FMotionEffectChanged || FTransitionChanged || FDisplayTimeChanged || FCaptionChanged;
}

// Without a current frame the controls get neutral values: an empty time, the project default
// effect and no caption. The caption field is disabled for title pages alone.
void TFramePanel::UpdateFrameControls(bool reloadGrid)
{
    TVtlFrameRecords &records = FSession.FrameRecords();
    QString file;
    const bool hasFrame = FSession.GetCurrentFrameFile(file);
    {
        // Filling is no change of the project.
        const QScopedValueRollback loading(FSession.State().FLoadingFrameControls, true);
        const QString key = FSession.GetCurrentFrameKey();
        SetFrameDisplayTimeEdit(hasFrame ? records.GetDisplayTime(key) : -1);
        FControls.SetPanelMotionEffect(hasFrame ? records.GetEffectID(key) : TMotionEffectId::ProjectDefault);
        const TTransitionComboState transition = GetTransitionComboState(FSession);
        FControls.SetTransitionEnabled(transition.Enabled);
        FControls.SetPanelTransition(transition.Transition);
        FControls.SetCaption(hasFrame ? records.GetCaption(key) : QString());
        FControls.SetCaptionEnabled(!hasFrame || !HasTitlePageExt(file));
    }
    // Refilling drops edits that were not written back, so a caller that wants to keep them calls
    // CheckImageChanges first.
    FMotionEffectChanged = false;
    FTransitionChanged = false;
    FDisplayTimeChanged = false;
    FCaptionChanged = false;
    if (reloadGrid)
        FControls.ReloadGridThumbnails();
}

// Two pending edits make two separate Apply calls, each with its own question and undo
// description.
void TFramePanel::CheckImageChanges()
{
    if (FDisplayTimeChanged)
        spnImageDisplayTimeExit();
    if (FMotionEffectChanged)
        cmbFMotionEffectExit();
    if (FTransitionChanged)
        cmbImageTransExit();
    if (FCaptionChanged)
        edtImageCaptionExit();
}

// ---- Display time ----

int TFramePanel::GetFrameDisplayTimeEdit()
{
    return DisplayTimeFromEdit(FControls.GetDisplayTimeEdit());
}

// The rollback restores the flag's earlier value instead of setting false, so a call from within
// UpdateFrameControls leaves the outer fill still marked as loading.
void TFramePanel::SetFrameDisplayTimeEdit(int value)
{
    const QScopedValueRollback loading(FSession.State().FLoadingFrameControls, true);
    FControls.SetDisplayTimeEdit(DisplayTimeToEdit(value));
    // Called directly so that the buttons follow the new value whether or not the control reports
    // the change itself.
    spnImageDisplayTimeChange();
}

void TFramePanel::spnImageDisplayTimeChange()
{
    FControls.SetDisplayTimeButtonsEnabled(FControls.GetDisplayTimeEdit() > 0);
    FSession.Files().SetProjectHasChanged(true);
    if (!FSession.State().FLoadingFrameControls)
        FDisplayTimeChanged = true;
}

void TFramePanel::spnImageDisplayTimeExit()
{
    if (!FDisplayTimeChanged)
        return;
    // Cleared before Apply, so that if this handler is entered again while the question is open it
    // returns at once instead of writing twice. The other exit handlers keep the same order.
    FDisplayTimeChanged = false;
    TFrameProperties properties;
    properties.DisplayTime = GetFrameDisplayTimeEdit();
    Apply(DisplayTimeQuestion, fpmDisplayTime, QStringLiteral("Set Display Time"), properties);
}

void TFramePanel::btnDefaultDisplayTimeClick()
{
    SetFrameDisplayTimeEdit(-1);
    // The setter ran under the loading flag and marked nothing; without this mark the exit handler
    // would return without writing.
    FDisplayTimeChanged = true;
    // Written at once: nothing else would leave the edit and write it.
    spnImageDisplayTimeExit();
}

// ---- Transition ----

void TFramePanel::cmbImageTransChange()
{
    FSession.Files().SetProjectHasChanged(false);
    if (FSession.State().FLoadingFrameControls)
        return;
    // A choice from the list is finished (the combo keeps the focus): the frame takes it at once, and
    // the show's length follows.
    FTransitionChanged = true;
    cmbImageTransExit();
}

void TFramePanel::cmbImageTransExit()
{
    // While the combo is disabled the mark stays set, so the choice is still pending until the
    // controls are refilled.
    if (!FTransitionChanged || !FControls.IsTransitionEnabled())
        return;
    FTransitionChanged = false;
    // A category header names no transition.
    if (FControls.IsTransitionHeaderSelected())
        return;
    TFrameProperties properties;
    properties.Transition.Effect = FControls.GetPanelTransition();
    properties.Transition.Time = 0;
    properties.Transition.ShowAlternative = false;
    Apply(TransitionQuestion, fpmTransitionEffect, QStringLiteral("Set Transition Effect"), properties);
}

// ---- Motion effect ----

void TFramePanel::cmbFMotionEffectChange()
{
    FSession.Files().SetProjectHasChanged(false);
    if (FSession.State().FLoadingFrameControls)
        return;
    // Marked ahead of the cases below because cmbFMotionEffectExit does nothing without the mark.
    // An ordinary effect stops here and is written when the combo is left or CheckImageChanges
    // runs.
    FMotionEffectChanged = true;
    QString file;
    if (!FSession.GetCurrentFrameFile(file))
        return;
    const TMotionEffectId id = FControls.GetPanelMotionEffect();
    // The effect is written before the dialog opens, so the dialog starts from the new choice and
    // no pending mark is left behind it.
    if (id == TMotionEffectId::Custom) {
        // Custom rectangles are drawn in the frame properties.
        cmbFMotionEffectExit();
        FControls.ShowFrameProperties();
    } else if (IsRevealMotionEffect(id)) {
        // Reveal works on text, so a title page goes on to its text editor, while a plain photo
        // gets the message and the combo is reset.
        if (HasTitlePageExt(file)) {
            cmbFMotionEffectExit();
            FControls.EditPageText();
        } else {
            FSession.View().Ask(RevealNeedsTextMessage, TMsgDlgType::mtInformation, mbOK);
            // Keeps the reset below from being handled as another choice by the user.
            const QScopedValueRollback loading(FSession.State().FLoadingFrameControls, true);
            FControls.SetPanelMotionEffect(TMotionEffectId::ProjectDefault);
        }
    }
}

void TFramePanel::cmbFMotionEffectExit()
{
    if (!FMotionEffectChanged)
        return;
    FMotionEffectChanged = false;
    TFrameProperties properties;
    properties.MotionEffect.SetEffectID(FControls.GetPanelMotionEffect());
    properties.MotionEffect.StartRect = TRect();
    properties.MotionEffect.EndRect = TRect();
    properties.MotionEffect.PercentStationary = 0;
    Apply(MotionEffectQuestion, fpmMotionEffect, QStringLiteral("Set Motion Effect"), properties);
}

// ---- Caption ----

void TFramePanel::edtImageCaptionChange()
{
    FSession.Files().SetProjectHasChanged(false);
    if (!FSession.State().FLoadingFrameControls)
        FCaptionChanged = true;
}

void TFramePanel::edtImageCaptionExit()
{
    if (!FCaptionChanged)
        return;
    FCaptionChanged = false;
    TFrameProperties properties;
    properties.Caption = FControls.GetCaption();
    Apply(CaptionQuestion, fpmCaption, QStringLiteral("Set Frame Caption"), properties);
    // Comes after Apply so that the caption over the preview is built from the written text.
    FControls.DisplayFrameCaptionForCurrentImage();
}

// ---- The FrameChanged message ----

void TFramePanel::PostFrameChanged()
{
    FSession.StartUp().PostMessage(TMainMessage::FrameChanged);
}

// The message depends on the number of selected frames alone; the result of ApplyFrameProperties
// is not looked at.
void TFramePanel::Apply(const QString &question, TFramePropertyMasks mask, const QString &undoDescription,
                        const TFrameProperties &properties)
{
    (void)ApplyFrameProperties(FSession, question, mask, undoDescription, properties);
    // Several frames changed: the shown one is shown again (the message comes after this change).
    if (FSession.FrameList().SelectedCount() > 1)
        PostFrameChanged();
}

// Compares the grid's current file with the one on show. With no current frame there is nothing to
// show, so the answer is false.
bool TFramePanel::IsShownFrameStale() const
{
    QString file;
    if (!FSession.GetCurrentFrameFile(file))
        return false;
    return file != FSession.State().FCurrentFile;
}

} // namespace vtl
