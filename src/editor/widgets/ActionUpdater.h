// Runs the actions' update rule whenever the event loop is about to wait, and applies it to the
// window's actions by their object names.
#pragma once

#include <QObject>

class QWidget;

namespace vtl {

class TMainSession;
class TQThumbnailGrid;

class TActionUpdater : public QObject
{
public:
    // Owned by the window; the session and the grid outlive it.
    TActionUpdater(QWidget &window, TMainSession &session, TQThumbnailGrid &grid);
    // One update now.
    void ActionListUpdate();

private:
    QWidget &FWindow;
    TMainSession &FSession;
    TQThumbnailGrid &FGrid;
    bool FClipboardHasImage = false;
    bool FClipboardHasFiles = false;
};

} // namespace vtl
