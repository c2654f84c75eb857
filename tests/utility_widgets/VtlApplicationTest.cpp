// An error that an event handler lets through stops at the window: it is logged and shown in one box,
// however many events fail while that box stands, and the window stays open.
#include "utility/widgets/VtlApplication.h"
#include "TestSupport.h"
#include "platform/Dialogs.h"
#include "utility/SystemRoutine.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QTest>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <stdexcept>

namespace vtl {
namespace {

// The log and the box of the program, instead of the test's own failure report.
class ProgramErrorReport
{
public:
    ProgramErrorReport()
        : FPrevious(TVtlApplication::SetErrorReport({}))
    {}
    ~ProgramErrorReport() { (void)TVtlApplication::SetErrorReport(std::move(FPrevious)); }
    ProgramErrorReport(const ProgramErrorReport &) = delete;
    ProgramErrorReport &operator=(const ProgramErrorReport &) = delete;

private:
    TVtlApplication::TErrorReport FPrevious;
};

TEST(VtlApplicationTest, TheApplicationIsTheProgramsOwn)
{
    EXPECT_NE(qobject_cast<TVtlApplication *>(qApp), nullptr);
}

// A dialog whose handler of one event fails as the core does on a stored value it refuses.
class TFailingDialog : public QDialog
{
public:
    static QEvent::Type FailType()
    {
        static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }
    void Fail()
    {
        QEvent event(FailType());
        QCoreApplication::sendEvent(this, &event);
    }
    int Failures = 0;

protected:
    bool event(QEvent *event) override
    {
        if (event->type() != FailType())
            return QDialog::event(event);
        ++Failures;
        throw std::runtime_error("Unexpected Image Display Time: 40000");
    }
};

TEST(VtlApplicationTest, AnErrorOfAnEventStopsAtItsDialogWithOneBox)
{
    const ProgramErrorReport report;
    TFailingDialog dialog;
    QStringList boxes;
    const TScopedMessageHandler handler([&](const TMessageRequest &request) {
        boxes << request.Text;
        // A second failure while the box stands is logged, not shown again.
        if (boxes.size() == 1)
            dialog.Fail();
        return mrOk;
    });
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, vtl::test::ConditionWaitMs));
    dialog.Fail();
    EXPECT_EQ(dialog.Failures, 2);
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Unexpected Image Display Time: 40000")});
    EXPECT_TRUE(dialog.isVisible());

    // The next failure, once the box is gone, has a box of its own; so has one of a posted event.
    dialog.Fail();
    EXPECT_EQ(boxes.size(), 2);
    QCoreApplication::postEvent(&dialog, new QEvent(TFailingDialog::FailType()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.Failures == 4; }, vtl::test::ConditionWaitMs));
    EXPECT_EQ(boxes.size(), 3);
    EXPECT_TRUE(dialog.isVisible());
}

// An object of a worker thread whose event fails.
class TFailingWorker : public QObject
{
public:
    std::atomic<int> Failures{0};

protected:
    bool event(QEvent *event) override
    {
        if (event->type() != TFailingDialog::FailType())
            return QObject::event(event);
        ++Failures;
        throw std::runtime_error("worker failed");
    }
};

TEST(VtlApplicationTest, AnErrorOnAWorkerThreadShowsNoBox)
{
    const ProgramErrorReport report;
    QStringList boxes;
    const TScopedMessageHandler handler([&](const TMessageRequest &request) {
        boxes << request.Text;
        return mrOk;
    });
    QThread worker;
    TFailingWorker object;
    object.moveToThread(&worker);
    worker.start();
    QCoreApplication::postEvent(&object, new QEvent(TFailingDialog::FailType()));
    const bool failed =
        QTest::qWaitFor([&] { return object.Failures.load() == 1; }, vtl::test::ConditionWaitMs);
    worker.quit();
    ASSERT_TRUE(worker.wait(vtl::test::ConditionWaitMs));
    ASSERT_TRUE(failed);
    EXPECT_TRUE(boxes.isEmpty());
}

TEST(VtlApplicationTest, AnErrorInShowingAWindowLeavesItShown)
{
    const ProgramErrorReport report;
    class TFailingShow : public QWidget
    {
    protected:
        void showEvent(QShowEvent *) override { throw 42; }
    } window;
    QStringList boxes;
    const TScopedMessageHandler handler([&](const TMessageRequest &request) {
        boxes << request.Text;
        return mrOk;
    });
    window.show();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Unexpected error")});
}

} // namespace
} // namespace vtl

namespace vtl {
namespace {

// Once the program is shutting down, an error of an event goes to the log and shows no box (this suite
// runs in a process of its own: clean termination stays on for the rest of the run).
TEST(VtlApplicationAtShutDown, AnErrorOfAnEventIsLoggedWithoutABox)
{
    const ProgramErrorReport report;
    QStringList boxes;
    const TScopedMessageHandler handler([&](const TMessageRequest &request) {
        boxes << request.Text;
        return mrOk;
    });
    QFile::remove(TerminateLogFileName());
    // The main window hooks clean termination in as it closes; it comes on as the application quits.
    InstallTerminateHook();
    ASSERT_FALSE(IsTerminatingCleanly());
    ASSERT_TRUE(QMetaObject::invokeMethod(qApp, "aboutToQuit", Qt::DirectConnection));
    ASSERT_TRUE(IsTerminatingCleanly());
    TFailingDialog dialog;
    dialog.Fail();
    EXPECT_EQ(dialog.Failures, 1);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('|').toStdString();
    QFile log(TerminateLogFileName());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("Error at shut-down: Unexpected Image Display Time: 40000"));
}

} // namespace
} // namespace vtl
