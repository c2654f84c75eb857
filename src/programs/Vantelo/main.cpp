// Vantelo, the authoring program: the application, the main window with the command line, and the
// event loop. The window runs its idle chain whenever the loop is about to wait.
//
// Two environment variables serve checks that run the program as a child process:
// - VANTELO_TEST_LOG names a file that receives one line per burn action ("Burn") and per message
//   box ("Message: " and its text); neither the burn stand-in's box nor any other box is shown.
// - VANTELO_GRAB names a PNG file: once the grid is filled and the first frame shown, the window is
//   grabbed from the screen into it, its size and caption are printed, and the window closes without
//   the save question.
#include "dialogs/AboutBox.h"
#include "editor/InstanceHandOver.h"
#include "editor/OneInstance.h"
#include "editor/widgets/MainHandOverHost.h"
#include "editor/widgets/MainWindow.h"
#include "output/widgets/PlaybackFormatProbe.h"
#include "pages/PageRenderHost.h"
#include "platform/ProgramProcess.h"
#include "utility/widgets/DialogUtils.h"
#include "utility/widgets/VtlApplication.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QScreen>
#include <QTextStream>
#include <QTimer>
#include <cstdio>

namespace {

using namespace vtl;

// Milliseconds between the grid's release and the grab, for the thumbnails and the preview to draw.
constexpr int GrabDelay = 2500;

void AppendLine(const QString &file, const QString &line)
{
    QFile log(file);
    if (log.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        log.write((line + u'\n').toUtf8());
}

class TLoggedBurnAction : public TBurnAction
{
public:
    explicit TLoggedBurnAction(QString logFile)
        : FLogFile(std::move(logFile))
    {}
    void Execute(TMainSession &session) override
    {
        (void)session;
        AppendLine(FLogFile, QStringLiteral("Burn"));
    }

private:
    QString FLogFile;
};

// The answer a box that is not shown gives: cancel where it can, else the mildest button.
int UnshownAnswer(const TMessageRequest &request)
{
    if (request.Buttons & mbCancel)
        return mrCancel;
    if (request.Buttons & mbNo)
        return mrNo;
    return mrOk;
}

void GrabWindow(TfrmMain &window, const QString &file)
{
    QPixmap picture;
    if (QScreen *screen = window.screen())
        picture = screen->grabWindow(window.winId());
    if (picture.isNull())
        picture = window.grab();
    QTextStream out(stdout);
    if (picture.save(file, "PNG"))
        out << "Grabbed " << picture.width() << "x" << picture.height() << ": " << window.windowTitle()
            << Qt::endl;
    else
        out << "Could not write " << file << Qt::endl;
    window.CloseWindow();
}

} // namespace

int main(int argc, char **argv)
{
    SetUpProgramProcess();
    TVtlApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vantelo"));
    InstallWidgetMessageHandler();
    // The file type check asks the playback layer which types it can open.
    (void)InstallQtPlaybackFormatProbe();
    // Pages render the PC slideshow's title pictures and name a page's source photo.
    InstallPageServices();

    TMainWindowOptions options;
    options.Parameters = QApplication::arguments().mid(1);
    // One window per user: a second start hands its command line over and ends; an automatic burn
    // runs beside a running window.
    std::unique_ptr<TOneInstance> oneInstance;
    if (!TOneInstance::OneInstance2CheckInstances(options.Parameters)) {
        oneInstance = std::make_unique<TOneInstance>();
        if (oneInstance->Start(ParametersForHandOver(options.Parameters, QDir::currentPath())) ==
            TOneInstance::TStartResult::HandedOver)
            return 0;
    }
    std::unique_ptr<TBurnAction> loggedBurn;
    const QString testLog = qEnvironmentVariable("VANTELO_TEST_LOG");
    if (!testLog.isEmpty()) {
        loggedBurn = std::make_unique<TLoggedBurnAction>(testLog);
        options.BurnAction = loggedBurn.get();
        SetMessageHandler([testLog](const TMessageRequest &request) {
            AppendLine(testLog, QStringLiteral("Message: ") + request.Text);
            return UnshownAnswer(request);
        });
    }

    // The splash shows while the window starts, unless the first argument asks not to; the window
    // hides it once its settings are read (and at the latest when its grid is filled).
    if (SplashWanted(QApplication::arguments()))
        ShowSplash();
    TfrmMain window(options);
    QObject::connect(&window, &TfrmMain::GridReleased, &window, [] { HideSplash(); });
    TMainHandOverHost handOverHost(window, window.AddFiles());
    if (oneInstance) {
        QObject::connect(oneInstance.get(), &TOneInstance::InstanceStarted, &window,
                         [&window, &handOverHost](const QStringList &params) {
                             OneInstance2InstanceStarted(window.Session(), handOverHost, params);
                         });
        // Once the event loop ends, nothing takes a hand-over any more: the socket and the lock go
        // before the window is torn down, so a start in the meantime becomes the running instance
        // itself instead of handing its files to one that is ending.
        QObject::connect(&app, &QCoreApplication::aboutToQuit, oneInstance.get(), &TOneInstance::Stop);
    }
    const QString grabFile = qEnvironmentVariable("VANTELO_GRAB");
    if (!grabFile.isEmpty())
        QObject::connect(&window, &TfrmMain::GridReleased, &window, [&window, grabFile] {
            QTimer::singleShot(GrabDelay, &window, [&window, grabFile] { GrabWindow(window, grabFile); });
        });
    window.show();
    return QApplication::exec();
}
