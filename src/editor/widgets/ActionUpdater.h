// Runs the actions' update rule whenever the event loop is about to wait, and applies it to the
// window's actions by their object names.
#pragma once

#include <QObject>

namespace vtl {

class TfrmMain;

class TActionUpdater : public QObject
{
public:
    // Owned by the window.
    explicit TActionUpdater(TfrmMain &window);
    // One update now.
    void ActionListUpdate();

private:
    TfrmMain &FWindow;
    bool FClipboardHasImage = false;
    bool FClipboardHasFiles = false;
};

} // namespace vtl
