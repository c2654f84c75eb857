// The dialogs the main window opens for its session: the open and save dialogs, the start-up dialog, the
// new-project wizard with the window's paths into photos, title pages and the camera, the missing-files
// and multishow dialogs, the update check, usage tips and the tip of the day, and the "Progress" window
// of long operations. The window owns it; the session reaches it as its dialogs host unless the caller
// gave one of its own.
#pragma once

#include "editor/MainSession.h"

#include <memory>

namespace vtl {

class TfrmMain;
class TdlgProgress;

class TMainWindowDialogs : public TMainSessionDialogsHost
{
public:
    TMainWindowDialogs(TfrmMain &window, bool automaticUpdateCheck);
    ~TMainWindowDialogs() override;

    bool ExecuteOpenDialog(TFileDialogRequest &request, QString &file) override;
    bool ExecuteSaveDialog(TFileDialogRequest &request, QString &file) override;
    void ShowStartUpDialog(TMainSession &session) override;
    int ShowNewProjectWizard(TMainSession &session) override;
    void ShowMultishow(TMainSession &session, const QString &file) override;
    void RunCameraImport(TMainSession &session, const QString &source) override;
    void ShowMissingFiles(TMainSession &session) override;
    void HideSplash() override;
    // The check runs on while the window works; an automatic one asks only when its date has come.
    void RunUpdateCheck(bool manual) override;
    bool ShowUsageTip(int number, const QString &heading, const QString &text) override;
    void ShowTipOfTheDay(TMainSession &session) override;

    // The "Progress" window, made at the first report and alive until it is hidden; its Cancel button
    // cancels the session's operation.
    void ShowProgress(const TProgressRequest &request);
    void HideProgress();

private:
    TfrmMain &FWindow;
    bool FAutomaticUpdateCheck;
    std::unique_ptr<TdlgProgress> FProgressWindow;

    bool RunFileDialog(TFileDialogRequest &request, QString &file, bool save);
};

} // namespace vtl
