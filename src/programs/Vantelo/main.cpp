// Vantelo, the authoring program: the application, the main window with the command line, and the
// event loop. The window runs its idle chain whenever the loop is about to wait.
//
// Two environment variables serve checks that run the program as a child process:
// - VANTELO_TEST_LOG names a file that receives one line per burn action ("Burn") and per message
//   box ("Message: " and its text); neither the burn stand-in's box nor any other box is shown.
// - VANTELO_GRAB names a PNG file: once the grid is filled and the first frame shown, the window is
//   grabbed from the screen into it, its size and caption are printed, and the window closes without
//   the save question.
#include "editor/widgets/aMain.h"
#include "utility/widgets/QDialogUtils.h"

#include <QApplication>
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
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vantelo"));
    InstallWidgetMessageHandler();

    TMainWindowOptions options;
    options.Parameters = QApplication::arguments().mid(1);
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

    TfrmMain window(options);
    const QString grabFile = qEnvironmentVariable("VANTELO_GRAB");
    if (!grabFile.isEmpty())
        QObject::connect(&window, &TfrmMain::GridReleased, &window, [&window, grabFile] {
            QTimer::singleShot(GrabDelay, &window, [&window, grabFile] { GrabWindow(window, grabFile); });
        });
    window.show();
    return QApplication::exec();
}
