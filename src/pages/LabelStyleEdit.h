// Live editing of a text or button's style: every change goes to the object (or to every button of
// the page) at once, and cancelling puts each object's own saved style and the edited object's
// caption, alignment, link and bounds back.
#pragma once

#include "render/VtlLabel.h"

#include <QFont>
#include <QRect>
#include <QString>

#include <vector>

namespace vtl {

struct TLabelStyle
{
    QFont Font;
    TColor FontColor = clBlack;
    TColor BackgroundColor = clNone;
    TShadowStyle Shadow = _tssNoShadow;
    TColor ShadowColor = clGray;
    int Angle = 0;

    bool operator==(const TLabelStyle &) const = default;
};

TLabelStyle CaptureLabelStyle(const TVtlLabel &label);
void ApplyLabelStyle(TVtlLabel &label, const TLabelStyle &style);

class TLabelStyleEdit
{
public:
    // The edited object and the other buttons of its page, whose styles are kept as they are now.
    TLabelStyleEdit(TVtlLabel &edited, std::vector<TVtlLabel *> otherButtons);

    TVtlLabel &Edited() { return FEdited; }
    // The style to the edited object, or with toAllButtons to every button of the page too.
    void Apply(const TLabelStyle &style, bool toAllButtons);
    // "Use these options for all buttons" unchecked: the other buttons get their own styles back.
    void RestoreOtherButtons();
    [[nodiscard]] bool AppliedToAll() const { return FAppliedToAll; }
    // Everything back as it was when the edit began.
    void Cancel();

    [[nodiscard]] const TLabelStyle &SavedStyle() const { return FSaved.Style; }

private:
    struct TSaved
    {
        TLabelStyle Style;
        QString CaptionRaw;
        TAlignment Alignment = taLeftJustify;
        int Link = 0;
        QRect Bounds;
    };
    TVtlLabel &FEdited;
    TSaved FSaved;
    std::vector<std::pair<TVtlLabel *, TLabelStyle>> FOthers;
    bool FAppliedToAll = false;
};

} // namespace vtl
