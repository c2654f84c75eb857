#include "editor/widgets/MainHandOverHost.h"

namespace vtl {

void TMainHandOverHost::showmainwindow()
{
    if (!FWindow)
        return;
    // Out of the task bar, back to its normal or maximized size.
    FWindow->setWindowState(FWindow->windowState() & ~Qt::WindowMinimized);
    FWindow->show();
    FWindow->raise();
    FWindow->activateWindow();
}

void TMainHandOverHost::CloseMainWindow(TMainSession &session)
{
    (void)session;
    if (FWindow)
        FWindow->close();
}

void TMainHandOverHost::AddFiles(TMainSession &session, const QStringList &files, int position)
{
    (void)session;
    (void)AddHandedOverFiles(FAddFiles, files, position);
}

} // namespace vtl
