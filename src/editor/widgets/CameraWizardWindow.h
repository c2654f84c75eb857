// The main window's camera command: the "Add from Camera or Scanner" wizard on the open project.
#pragma once

#include <functional>

class QWidget;

namespace vtl {

class TAddFiles;
class TMainSession;

// What the camera wizard works on in the main window.
struct TCameraWizardWindow
{
    QWidget *Window = nullptr; // the owner of the wizard and its folder dialog
    TMainSession *Session = nullptr;
    TAddFiles *AddFiles = nullptr;
    std::function<void()> UpdateThumbGrid;
};

// Shows the wizard (only the insert positions when mustAddToSlideshow); the modal result. After a run
// the thumbnail grid and the slideshow times are refreshed.
int AcquireFromCamera(const TCameraWizardWindow &window, bool mustAddToSlideshow);

} // namespace vtl
