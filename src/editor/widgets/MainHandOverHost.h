// The main window's side of the single-instance hand-over: the window is brought to the front and
// closed through its own close path.
#pragma once

#include "editor/InstanceHandOver.h"

#include <QPointer>
#include <QWidget>

namespace vtl {

class TMainHandOverHost : public TInstanceHandOverHost
{
public:
    explicit TMainHandOverHost(QWidget &window)
        : FWindow(&window)
    {}
    // Restores the window unless it is maximized, and brings it to the front.
    void showmainwindow() override;
    // The window's close event asks the session's close question.
    void CloseMainWindow(TMainSession &session) override;

private:
    QPointer<QWidget> FWindow;
};

} // namespace vtl
