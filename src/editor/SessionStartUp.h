// Start-up and shut-down of the session: the settings and the command-line file after the window is
// shown, the close question, and the idle chain that runs what is pending (the grid's release, the
// details, the start-up dialog, the tip of the day, the update check, the automatic burn, the camera
// import, the missing-files dialog, the media panel's status and the current frame). The private
// window messages the session handles itself are handled here.
#pragma once

#include "editor/MainMessage.h"

#include <QString>

namespace vtl {

class TMainSession;

class TSessionStartUp
{
public:
    explicit TSessionStartUp(TMainSession &session);

    // After the window is shown the first time: settings, placement, the command-line file.
    void Setup();
    // Set-up is over (Setup ends with it; a session used without a window calls it).
    void EndSetUp();
    bool IsSettingUp() const { return FSettingUp; }
    // True the first time only: the window's first show starts the idle chain.
    [[nodiscard]] bool TakeFirstShow();
    // The close question; true lets the window close (FormClose has then run).
    [[nodiscard]] bool FormCloseQuery();
    void FormClose();
    bool IsClosing() const { return FClosing; }
    // One tick of the idle chain; the window calls it whenever the event loop is about to wait.
    void AppIdle();
    // The grid was held since creation; the first tick of the idle chain releases it.
    void ReleaseGrid();
    bool IsGridSuspended() const { return FGridSuspended; }
    // Posts a private message to the session.
    void PostMessage(TMainMessage message, int word = 0);
    // A private message the session handles itself; false for the others.
    [[nodiscard]] bool HandleMessage(TMainMessage message);
    bool IsAutoMode() const;
    bool IsSafeMode() const;
    bool MainFormIsActive();

    // ---- Work the idle chain does when it comes ----
    bool IsStartUpDialogPending() const { return FShowStartupDialog; }
    bool IsStartupFileHandled() const { return FStartupFileHandled; }
    void MarkStartupFileHandled() { FStartupFileHandled = true; }
    bool IsAutoBurnPending() const { return FAutoBurn; }
    // A camera or card to import from (the command line's or another instance's "/CAM:" switch).
    void SetPendingCameraSource(const QString &source) { FPendingCameraSource = source; }
    const QString &PendingCameraSource() const { return FPendingCameraSource; }
    QString TakePendingCameraSource();
    void RequestMissingFilesDialog() { FMissingFilesPending = true; }
    bool IsMissingFilesDialogPending() const { return FMissingFilesPending; }
    void RequestDetailsUpdate() { FDetailsNeedUpdate = true; }
    bool IsDetailsUpdatePending() const { return FDetailsNeedUpdate; }
    void DetailsUpdated() { FDetailsNeedUpdate = false; }
    void RequestShowFrame() { FShowFramePending = true; }
    bool IsShowFramePending() const { return FShowFramePending; }
    // The media panel's play or stop button: its status is read again on the next tick.
    void RequestMediaStatusCheck() { FMediaStatusPending = true; }
    void MediaStatusChecked() { FMediaStatusPending = false; }
    bool IsMediaStatusCheckPending() const { return FMediaStatusPending; }

private:
    // When the start left the project blank (nothing chosen, a file that is no project or could not be
    // read), its settings and music are shown as they stand and its details counted.
    void ShowBlankProject();
    // "/DELAY:" on the command line: the opened project's default display time.
    void ApplyStartUpDelay(int seconds);

    TMainSession &FSession;
    bool FSettingUp = true;
    bool FFirstShow = true;
    bool FGridSuspended = true;
    bool FShowStartupDialog = false;
    bool FShowTipOfDay = false;
    bool FStartupFileHandled = false;
    bool FAutoBurn = false;
    bool FClosing = false;
    bool FFirstIdleDone = false;
    QString FPendingCameraSource;
    bool FMissingFilesPending = false;
    bool FDetailsNeedUpdate = false;
    bool FShowFramePending = false;
    bool FMediaStatusPending = false;
};

} // namespace vtl
