// The main window's camera command: the "Add from Camera or Scanner" wizard on the open project.
#pragma once

namespace vtl {

class TfrmMain;

// Shows the wizard (only the insert positions when mustAddToSlideshow); the modal result. After a run
// the thumbnail grid and the slideshow times are refreshed.
int AcquireFromCamera(TfrmMain &window, bool mustAddToSlideshow);

} // namespace vtl
