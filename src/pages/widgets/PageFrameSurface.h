// Moving a page between its headless surface and the edit frame: the objects become the frame's
// object controls (and back, in stacking order), the background the frame's background.
#pragma once

#include "pages/widgets/PageEditFrame.h"

#include <functional>

namespace vtl {

class TPageSurface;

// Replaces the frame's objects and background by the surface's.
void SurfaceToFrame(const TPageSurface &surface, TfrmTitlePageEditor_EditFrame &frame);
// Replaces the surface's objects and background by the frame's; the surface takes the frame's size.
// The page's other settings (source photo, template, button style) stay the surface's.
void FrameToSurface(const TfrmTitlePageEditor_EditFrame &frame, TPageSurface &surface);

// The frame's undo snapshot in the page file's own form: every object with all that the page file
// keeps of it, in stacking order, with the page's style (background, button style). The surface (asked
// for at each snapshot: its owner may replace it) carries the page's settings that the frame does not
// hold; undoing puts the snapshot back into both.
class TPageFileSnapshot final : public TPageSnapshotStore
{
public:
    explicit TPageFileSnapshot(std::function<TPageSurface &()> surface);
    void WritePage(TfrmTitlePageEditor_EditFrame &frame, TCustomIniFile &ini) override;
    void ReadPage(TfrmTitlePageEditor_EditFrame &frame, TCustomIniFile &ini) override;

private:
    std::function<TPageSurface &()> FSurface;
};

} // namespace vtl
