// Moving a page between its headless surface and the edit frame: the objects become the frame's
// object controls (and back, in stacking order), the background the frame's background.
#pragma once

namespace vtl {

class TPageSurface;
class TfrmTitlePageEditor_EditFrame;

// Replaces the frame's objects and background by the surface's.
void SurfaceToFrame(const TPageSurface &surface, TfrmTitlePageEditor_EditFrame &frame);
// Replaces the surface's objects and background by the frame's; the surface takes the frame's size.
// The page's other settings (source photo, template, button style) stay the surface's.
void FrameToSurface(const TfrmTitlePageEditor_EditFrame &frame, TPageSurface &surface);

} // namespace vtl
