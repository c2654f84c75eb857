/*
 * Runs the camera wizard on the open project. The wizard knows nothing of the session: it reaches
 * devices, folders, progress and the project through a set of hooks filled in here, and what it
 * imports goes in through the window's AddFiles. Once it closes with anything but cancel, the
 * thumbnail grid and slideshow times are brought up to date.
 */
#include "editor/widgets/CameraWizardWindow.h"

#include "dialogs/CameraWizard.h"
#include "editor/AddFiles.h"
#include "editor/MainSession.h"
#include "editor/ProjectFiles.h"
#include "editor/SessionProgress.h"
#include "platform/CameraDevices.h"
#include "platform/Dialogs.h"
#include "platform/ScannerDevices.h"
#include "utility/FileRoutine.h"
#include "utility/widgets/DialogUtils.h"

namespace vtl {

int AcquireFromCamera(const TCameraWizardWindow &window, bool mustAddToSlideshow)
{
    // Session must be set. The hooks keep references to it, which hold because the wizard lives
    // only inside this call.
    TMainSession &session = *window.Session;
    // A running preview stops before the wizard takes the window (a second start can ask for the import).
    session.View().StopPreview();
    TCameraWizardHooks hooks;
    hooks.Devices.Scanners = [] { return ListScanners(); };
    hooks.Devices.Cameras = [] { return ListCameras(); };
    hooks.WorkFolder = [&session] { return session.Files().GetWorkFolder(true); };
    hooks.PicturesFolder = [] { return GetMyPicturesFolder(); };
    hooks.FrameCount = [&session] { return session.GetFrameCount(); };
    hooks.AddFilesToProject = [addFiles = window.AddFiles](const QStringList &files, bool atCurrentPosition) {
        addFiles->AddFilesToProject(files, atCurrentPosition, true);
    };
    hooks.BrowseForFolder = [](const QString &title, const QString &start) {
        // Stays empty unless the folder dialog fills it in, and the hook then returns the empty
        // string.
        QString folder;
        vtl::BrowseForFolder(title, start, QString(), folder, true);
        return folder;
    };
    hooks.Import.Progress = [&session](int position, int maximum, const QString &message) {
        return session.Progress().ShowCancellableProgress(position, maximum, 1005, message,
                                                          QStringLiteral("Acquiring Images"));
    };
    hooks.ClearCancel = [&session] { session.Progress().ClearCancel(); };
    hooks.HideProgress = [&session] { session.Progress().HideProgress(); };
    TdlgCameraWizard wizard(std::move(hooks), window.Window);
    wizard.SetMustAddToSlideshow(mustAddToSlideshow);
    const int result = wizard.exec();
    if (result != mrCancel) {
        // This callback is optional, unlike Session.
        if (window.UpdateThumbGrid)
            window.UpdateThumbGrid();
        session.Files().SetSlideshowTimesHaveChanged();
    }
    return result;
}

} // namespace vtl
