// The main window's side of the single-instance hand-over: the window is brought to the front, closed
// through its own close path, and adds the files with its own adding tools.
#pragma once

#include "editor/InstanceHandOver.h"

#include <QPointer>
#include <QWidget>

namespace vtl {

class TMainHandOverHost : public TInstanceHandOverHost
{
public:
    TMainHandOverHost(QWidget &window, TAddFiles &addFiles)
        : FWindow(&window)
        , FAddFiles(addFiles)
    {}
    // Restores the window unless it is maximized, and brings it to the front.
    void showmainwindow() override;
    // The window's close event asks the session's close question.
    void CloseMainWindow(TMainSession &session) override;
    // Through the window's own adding tools (progress, questions).
    void AddFiles(TMainSession &session, const QStringList &files, int position) override;

private:
    QPointer<QWidget> FWindow;
    TAddFiles &FAddFiles;
};

} // namespace vtl
