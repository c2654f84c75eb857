/*
 * Copies the style of a label out and back in, and runs an edit that can be undone. The
 * constructor saves the edited object and the other buttons, Apply writes straight into the live
 * labels, and Cancel writes the saved values back. The labels are held by reference and pointer,
 * so they must outlive the edit.
 */
#include "pages/LabelStyleEdit.h"

namespace vtl {

TLabelStyle CaptureLabelStyle(const TVtlLabel &label)
{
    TLabelStyle s;
    s.Font = label.Font;
    s.FontColor = label.FontColor;
    s.BackgroundColor = label.BackgroundColor();
    s.Shadow = label.TextShadowStyle();
    s.ShadowColor = label.TextShadowColor();
    s.Angle = label.TextAngle();
    return s;
}

void ApplyLabelStyle(TVtlLabel &label, const TLabelStyle &style)
{
    label.Font = style.Font;
    label.FontColor = style.FontColor;
    label.SetBackgroundColor(style.BackgroundColor);
    label.SetTextShadowStyle(style.Shadow);
    label.SetTextShadowColor(style.ShadowColor);
    label.SetTextAngle(style.Angle);
    if (label.OnRepaint)
        label.OnRepaint();
}

TLabelStyleEdit::TLabelStyleEdit(TVtlLabel &edited, std::vector<TVtlLabel *> otherButtons)
    : FEdited(edited)
{
    FSaved.Style = CaptureLabelStyle(edited);
    FSaved.CaptionRaw = edited.CaptionRaw();
    FSaved.Alignment = edited.Alignment;
    FSaved.Link = edited.DVDButtonLinkIndex;
    FSaved.Bounds = edited.Bounds;
    // The list may name the edited object or hold nulls; both are left out, so Apply styles the
    // edited object just once.
    for (TVtlLabel *other : otherButtons)
        if (other && other != &edited)
            FOthers.emplace_back(other, CaptureLabelStyle(*other));
}

void TLabelStyleEdit::Apply(const TLabelStyle &style, bool toAllButtons)
{
    ApplyLabelStyle(FEdited, style);
    if (!toAllButtons)
        return;
    for (auto &[other, saved] : FOthers)
        ApplyLabelStyle(*other, style);
    FAppliedToAll = true;
}

void TLabelStyleEdit::RestoreOtherButtons()
{
    for (auto &[other, saved] : FOthers)
        ApplyLabelStyle(*other, saved);
}

void TLabelStyleEdit::Cancel()
{
    if (FAppliedToAll)
        RestoreOtherButtons();
    ApplyLabelStyle(FEdited, FSaved.Style);
    FEdited.SetCaptionRaw(FSaved.CaptionRaw);
    FEdited.Alignment = FSaved.Alignment;
    FEdited.DVDButtonLinkIndex = FSaved.Link;
    FEdited.Bounds = FSaved.Bounds;
    // ApplyLabelStyle repainted before caption, alignment and bounds were back, so a second
    // repaint is needed.
    if (FEdited.OnRepaint)
        FEdited.OnRepaint();
}

} // namespace vtl
