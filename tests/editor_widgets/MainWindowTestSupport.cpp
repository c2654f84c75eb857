#include "MainWindowTestSupport.h"
#include "ModalSupport.h"

#include "dialogs/CameraWizard.h"

#include "editor/SessionStartUp.h"
#include "editor/widgets/MainWindow.h"
#include "model/Globals.h"
#include "model/ProjectTypes.h"
#include "model/VanteloIO.h"
#include "platform/Registry.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

namespace vtl::test {

void ImportFromCameraAtTheEnd(TfrmMain &window)
{
    QTimer::singleShot(0, [] {
        auto *wizard = ActiveModal<TdlgCameraWizard>();
        if (!wizard)
            return;
        const TModalCloser closer(wizard);
        wizard->cmbInsertPosition->setCurrentIndex(1); // at the end of the slideshow
        wizard->btnNext1->click();
        if (wizard->isVisible())
            wizard->reject();
    });
    Named<QAction>(window, "actAcquire")->trigger();
}

void MainWindowFixture::SetUp()
{
    TempDirTest::SetUp();
    // Settings and the data folder's lists written by one test never reach the next.
    TRegistry::SetStoreFileName(path(QStringLiteral("registry.ini")));
    FOldDataHome = qgetenv("XDG_DATA_HOME");
    FHadDataHome = qEnvironmentVariableIsSet("XDG_DATA_HOME");
    QDir().mkpath(path(QStringLiteral("data")));
    qputenv("XDG_DATA_HOME", path(QStringLiteral("data")).toLocal8Bit());
    // The tip of the day would come up over whatever the test does first; a test that wants it says so.
    WriteSetting(QStringLiteral("ShowTipOfTheDay"), QStringLiteral("False"));
    auto closer = std::make_unique<QTimer>();
    QObject::connect(closer.get(), &QTimer::timeout, [this] {
        QWidget *modal = QApplication::activeModalWidget();
        if (CloseWelcomeWindow && modal && modal->objectName() == QStringLiteral("dlgStartUp"))
            QMetaObject::invokeMethod(modal, "reject");
        if (CloseUsageTips && modal && modal->objectName() == QStringLiteral("dlgWarning") &&
            modal->windowTitle().startsWith(QStringLiteral("Usage Tip #")))
            QMetaObject::invokeMethod(modal, "accept");
    });
    closer->start(20);
    FWelcomeCloser = std::move(closer);
}

void MainWindowFixture::TearDown()
{
    if (FHadDataHome)
        qputenv("XDG_DATA_HOME", FOldDataHome);
    else
        qunsetenv("XDG_DATA_HOME");
    FWelcomeCloser.reset();
    TRegistry::SetStoreFileName(QString());
    TempDirTest::TearDown();
}

void MainWindowFixture::WriteSetting(const QString &name, const QString &value)
{
    TRegistry reg;
    if (!reg.OpenKey(VtlRegistryKey, true))
        ADD_FAILURE() << "cannot open the settings key";
    else
        reg.WriteString(name, value);
}

QString MainWindowFixture::MakeProject(const QString &title, int frames)
{
    const QString folder = path(title + QStringLiteral("_pictures"));
    QDir().mkpath(folder);
    QStringList pictures;
    for (int n = 1; n <= frames; ++n)
        pictures << MakeJpeg(folder, n, QSize(320, 240));
    return SaveProject(title, pictures);
}

QString MainWindowFixture::SaveProject(const QString &title, const QStringList &frames)
{
    TVtlProjectContents contents;
    TVtlFrameRecords records;
    SetDefaultProjectSettings(contents.Project);
    contents.Project.Title = title;
    contents.Frames = frames;
    const QString file = path(title + QStringLiteral(".vtl"));
    SaveVtlProjectFile(file, contents, records, nullptr);
    return file;
}

std::unique_ptr<TfrmMain> MainWindowFixture::Start(const QStringList &parameters)
{
    TMainWindowOptions options;
    options.Parameters = parameters;
    // No test asks the update server unless it says so.
    options.AutomaticUpdateCheck = false;
    auto window = std::make_unique<TfrmMain>(options);
    window->show();
    EXPECT_TRUE(SettleStart(*window));
    return window;
}

bool MainWindowFixture::SettleStart(TfrmMain &window)
{
    const TSessionStartUp &startUp = window.Session().StartUp();
    if (!RunUntil([&] { return !startUp.IsGridSuspended() && !startUp.IsMissingFilesDialogPending(); })) {
        ADD_FAILURE() << "the main window did not finish its start";
        return false;
    }
    // The messages the start posted (the welcome window, missing files) are handled before the test
    // goes on, so that none of them comes up in the middle of the test's first step.
    bool flushed = false;
    QMetaObject::invokeMethod(
        &window, [&flushed] { flushed = true; }, Qt::QueuedConnection);
    return RunUntil([&] { return flushed; });
}

} // namespace vtl::test
