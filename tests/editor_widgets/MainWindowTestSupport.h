// The fixture of the main window's tests: a scratch folder, a registry store of its own, and small
// projects of generated pictures written with the project writer.
#pragma once

#include "TestSupport.h"

#include "editor/MailAndHelp.h"

#include <QByteArray>
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>

namespace vtl {
class TfrmMain;
}

namespace vtl::test {

// The child of root (a window) with this type and object name; a test failure when there is none.
template <class T> T *Named(const QObject &root, const char *name)
{
    T *child = root.findChild<T *>(QLatin1String(name));
    if (!child)
        ADD_FAILURE() << "no child named " << name;
    return child;
}

// Records the addresses the program would open, in place of the desktop's launcher.
class UrlRecorder : public TDesktopLauncher
{
public:
    UrlRecorder() { SetDesktopLauncher(this); }
    ~UrlRecorder() override { SetDesktopLauncher(nullptr); }
    UrlRecorder(const UrlRecorder &) = delete;
    UrlRecorder &operator=(const UrlRecorder &) = delete;
    bool OpenUrl(const QUrl &url) override
    {
        Opened << url;
        return true;
    }
    bool HasWebBrowser() override { return true; }
    QList<QUrl> Opened;
};

// "Add from Camera or Scanner..." on the window: the wizard's chosen source, its pictures added at the
// end of the slideshow; a wizard the run leaves open is closed.
void ImportFromCameraAtTheEnd(TfrmMain &window);

class MainWindowFixture : public TempDirTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // "<title>.vtl" in the scratch folder with frames pictures of its own; gives the project's path.
    QString MakeProject(const QString &title, int frames);
    // "<title>.vtl" in the scratch folder with these frames; gives the project's path.
    QString SaveProject(const QString &title, const QStringList &frames);
    // The main window started with these command-line parameters, shown, once its grid is filled and
    // the messages of its start are handled.
    std::unique_ptr<TfrmMain> Start(const QStringList &parameters);
    // Waits until a main window the test made and showed itself has finished its start, as Start does.
    [[nodiscard]] bool SettleStart(TfrmMain &window);
    // A value of the program's settings key in the test's registry store (read when a window starts).
    void WriteSetting(const QString &name, const QString &value);

    // The welcome window that a start without a project shows is closed at once while this is set.
    bool CloseWelcomeWindow = true;
    // Usage tips that come up are closed at once (their "Always show" box left as it is).
    bool CloseUsageTips = true;

private:
    QByteArray FOldDataHome;
    bool FHadDataHome = false;
    std::unique_ptr<QObject> FWelcomeCloser;
};

} // namespace vtl::test
