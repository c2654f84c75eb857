// The main window's tool commands: installs the handlers of the printing, web page, help, log folder,
// update check, options, about and view actions, runs the video information and conversion keys, and
// gives the tools the window's own dialogs.
#pragma once

#include "editor/MainTools.h"

#include <memory>

class QAction;

namespace vtl {

class TfrmMain;

class TMainToolCommands : public TMainToolsHost
{
public:
    // host: what the tools ask of the outside world; null gives the window's own.
    explicit TMainToolCommands(TfrmMain &window, TMainToolsHost *host = nullptr);
    ~TMainToolCommands() override;
    TMainToolCommands(const TMainToolCommands &) = delete;
    TMainToolCommands &operator=(const TMainToolCommands &) = delete;

    TMainTools &Tools() { return *FTools; }
    // Uses another host from now on (tests).
    void SetHost(TMainToolsHost *host);

    // The handler the five view actions share; any other sender does nothing.
    void ViewActionExecute(QAction *sender);
    void actGridColumnsExecute();
    void actOptionsExecute();
    void actAboutVanteloExecute();
    // The window's maximized state and bounds into the settings.
    void RememberWindowPlacement();

    // ---- The window's own host ----
    bool ConvertVideoFile(const QString &source, const QString &target, const QString &formatName) override;
    // The dialogs of printing, the update check, the options and the about window (MainToolDialogs.cpp).
    void RunPrintDialog(const QImage &picture) override;
    void CheckForUpdates(const QString &edition, const QString &registryKey, bool manual) override;
    void ShowOptionsDialog() override;
    void ShowAboutBox() override;

private:
    TfrmMain &FWindow;
    std::unique_ptr<TMainTools> FTools;
};

} // namespace vtl
