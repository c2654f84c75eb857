#include "MainWindowTestSupport.h"

#include "editor/SessionStartUp.h"
#include "editor/widgets/MainWindow.h"
#include "model/Globals.h"
#include "model/ProjectTypes.h"
#include "model/VanteloIO.h"
#include "platform/Registry.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace vtl::test {

bool RunUntil(const std::function<bool()> &done, int ms)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    poll.start(10);
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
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

bool MainWindowFixture::RunsOnScreenOfSize(QSize screen)
{
    const QScreen *primary = QGuiApplication::primaryScreen();
    if (primary && primary->geometry() == QRect(QPoint(0, 0), screen))
        return true;
    const QString configOption = QStringLiteral("configfile=");
    if (qEnvironmentVariable("QT_QPA_PLATFORM").contains(configOption)) {
        // Already the child: its platform did not take the screen.
        ADD_FAILURE() << "the screen is not " << screen.width() << "x" << screen.height();
        return false;
    }
    const QJsonObject shape{{QStringLiteral("name"), QStringLiteral("Screen")},
                            {QStringLiteral("x"), 0},
                            {QStringLiteral("y"), 0},
                            {QStringLiteral("width"), screen.width()},
                            {QStringLiteral("height"), screen.height()}};
    const QString config = path(QStringLiteral("screen.json"));
    writeAll(config, QJsonDocument(QJsonObject{{QStringLiteral("screens"), QJsonArray{shape}}}).toJson());
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"),
                       QStringLiteral("offscreen:") + configOption + config);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=%1.%2")
                     .arg(QLatin1String(test->test_suite_name()), QLatin1String(test->name()))});
    const bool ended = child.waitForFinished(120000);
    if (!ended) {
        child.kill();
        child.waitForFinished(5000);
    }
    const QString output = QString::fromLocal8Bit(child.readAll());
    EXPECT_TRUE(ended) << "the run on the " << screen.width() << "x" << screen.height()
                       << " screen did not end";
    const bool passed = child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 &&
                        output.contains(QStringLiteral("[  PASSED  ] 1 test"));
    EXPECT_TRUE(passed) << output.toStdString();
    return false;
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
