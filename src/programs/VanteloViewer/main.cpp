// VanteloViewer, the player: plays a saved project, a PC slideshow folder or its multi-slideshow menu
// full screen, and runs as a screen saver ("/s", "/c", "/p <window>", "/a") or as an XScreenSaver hack
// ("-window-id <window>", XSCREENSAVER_WINDOW, "-root").
//
//   VanteloViewer [folder | menu file | project | video] [/FULLSCREEN | /NORMAL]
//
// One player or saver runs at a time: a second start ends at once without a window.
#include "dialogs/ScreenSaverSettingsDialog.h"
#include "editor/widgets/MainWindow.h"
#include "model/ProgramRole.h"
#include "output/widgets/PlaybackFormatProbe.h"
#include "pages/PageRenderHost.h"
#include "platform/Dialogs.h"
#include "platform/ProgramProcess.h"
#include "utility/widgets/DialogUtils.h"
#include "utility/widgets/VtlApplication.h"
#include "viewer/ScreenSaverGuard.h"
#include "viewer/ViewerStart.h"
#include "viewer/widgets/ForeignWindowHost.h"
#include "viewer/widgets/ViewerWindow.h"

#include <QApplication>
#include <QFileInfo>
#include <QPainter>
#include <QTextStream>
#include <QWidget>

namespace {

using namespace vtl;

// The dialogs the player's window never shows: start-up dialog, tips, wizards and the update check
// keep their do-nothing defaults.
class TViewerDialogs : public TMainSessionDialogsHost
{};

// The small picture of the saver preview in a host window.
class TPreviewPicture : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::black);
        painter.setPen(Qt::white);
        painter.drawText(rect(), Qt::AlignCenter, ViewerApplicationTitle);
    }
};

int RunPreview(const TViewerStart &start, TScreenSaverGuard &guard)
{
    // A preview runs beside a running saver: it gives the one-at-a-time lock up first.
    guard.Release();
    if (!TForeignWindowHost::Available() || start.ParentWindow == 0) {
        QTextStream(stderr) << "The saver preview draws into an X11 window only." << Qt::endl;
        return 0;
    }
    TPreviewPicture picture;
    TForeignWindowHost host(picture, start.ParentWindow);
    if (!host.Attach())
        return 0;
    // exit, not quit: quit first asks the windows to close, and the picture's window went with its
    // host, so the run would never end.
    QObject::connect(&host, &TForeignWindowHost::WindowGone, qApp, [] { QCoreApplication::exit(0); });
    return QApplication::exec();
}

} // namespace

int main(int argc, char **argv)
{
    SetUpProgramProcess();
    // Before anything reads a frame size: the player's output format tables are the screen's.
    SelectProgramRole(TProgramRole::Player);
    TVtlApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VanteloViewer"));
    // The player's title captions its boxes; it is not made the application's display name, which Qt
    // would add to every window's caption after the player's own.
    SetDefaultMessageCaption(ViewerApplicationTitle);
    InstallWidgetMessageHandler();
    (void)InstallQtPlaybackFormatProbe();
    InstallPageServices();

    const TViewerStart start = ParseViewerCommandLine(QApplication::arguments().mid(1),
                                                      IsScreenSaverName(QApplication::applicationFilePath()),
                                                      qEnvironmentVariable("XSCREENSAVER_WINDOW"));
    TScreenSaverGuard guard;
    const bool alone = guard.Acquire();
    // The password change and the preview run beside a running player or saver: the preview paints
    // into its host while the other instance goes on.
    switch (start.Mode) {
    case TScreenSaverMode::ChangePassword:
        // No password of its own: the desktop's locker owns locking, and the saver never fails open.
        QTextStream(stderr) << PasswordOwnedByLockerText << Qt::endl;
        return 0;
    case TScreenSaverMode::Preview:
        return RunPreview(start, guard);
    default:
        break;
    }
    if (!alone)
        return 0;
    if (start.Mode == TScreenSaverMode::Configure) {
        TdlgScreenSaverSettings dialog;
        dialog.exec();
        return 0;
    }

    TViewerDialogs dialogs;
    TMainWindowOptions options;
    options.Dialogs = &dialogs;
    TfrmMain window(options);
    TViewerWindow viewer(window, start, QFileInfo(QApplication::applicationFilePath()).absolutePath());
    std::unique_ptr<TForeignWindowHost> foreign;
    if (start.Mode == TScreenSaverMode::Show && start.ParentWindow != 0) {
        if (!TForeignWindowHost::Available()) {
            QTextStream(stderr) << "Drawing into another window works on X11 only." << Qt::endl;
            return 1;
        }
        foreign = std::make_unique<TForeignWindowHost>(window, start.ParentWindow);
        if (!foreign->Attach())
            return 1;
        // The hack's run ends with XScreenSaver's window; an embedded window is no top-level window,
        // so its closing ends the run by itself.
        QObject::connect(foreign.get(), &TForeignWindowHost::WindowGone, &viewer, &TViewerWindow::Close);
        QObject::connect(&viewer, &TViewerWindow::ViewerClosed, &app, &QCoreApplication::quit,
                         Qt::QueuedConnection);
        viewer.Show();
        viewer.Window().showNormal();
    } else {
        viewer.Show();
    }
    return QApplication::exec();
}
