#include "ModalGuard.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <memory>

namespace vtl::test {
namespace {

// A modal window runs its own event loop one level below the code that showed it. While the test
// works inside it (a handler waiting in a nested loop), the guard's timer fires deeper than that level;
// when it fires at the window's own level, nothing of the test is running and the window only waits.
// Test handlers answer a window within milliseconds of its showing; one that waits this long at its own
// level has nobody to answer it.
constexpr int UnansweredMs = 15000;
const char *const LevelProperty = "vtlModalLoopLevel";

int LoopLevel()
{
    return QThread::currentThread()->loopLevel();
}

std::string Describe(const QWidget &window)
{
    return "\"" + window.windowTitle().toStdString() + "\" (" + window.metaObject()->className() + " " +
           window.objectName().toStdString() + ")";
}

void Close(QWidget &window)
{
    if (auto *dialog = qobject_cast<QDialog *>(&window))
        dialog->reject();
    else
        window.close();
}

class TModalGuard : public QObject, public ::testing::EmptyTestEventListener
{
public:
    TModalGuard()
    {
        qApp->installEventFilter(this);
        connect(&FTick, &QTimer::timeout, this, &TModalGuard::Tick);
        FTick.setInterval(100);
    }

    void OnTestStart(const ::testing::TestInfo &) override
    {
        FWindow.clear();
        FTick.start();
    }

    void OnTestEnd(const ::testing::TestInfo &) override
    {
        FTick.stop();
        // A window the test left open would greet the next test. The test's result is written by now.
        if (QWidget *window = QApplication::activeModalWidget(); window && window->isVisible()) {
            std::fprintf(stderr, "A modal window was left open and is closed: %s\n",
                         Describe(*window).c_str());
            Close(*window);
        }
    }

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() == QEvent::Show && object->isWidgetType()) {
            auto *widget = static_cast<QWidget *>(object);
            if (widget->isWindow() && widget->isModal())
                widget->setProperty(LevelProperty, LoopLevel() + 1);
        }
        return false;
    }

private:
    void Tick()
    {
        QWidget *window = QApplication::activeModalWidget();
        if (!window) {
            FWindow.clear();
            return;
        }
        const QVariant level = window->property(LevelProperty);
        if (window != FWindow || !level.isValid() || LoopLevel() != level.toInt()) {
            // A new window, or the test is at work inside it: its wait starts again.
            FWindow = window;
            FWaiting.start();
            return;
        }
        if (FWaiting.elapsed() < UnansweredMs)
            return;
        ADD_FAILURE() << "a modal window that the test did not answer stayed open for " << UnansweredMs / 1000
                      << " s: " << Describe(*window);
        FWindow.clear();
        Close(*window);
    }

    QTimer FTick;
    QPointer<QWidget> FWindow;
    QElapsedTimer FWaiting;
};

} // namespace

TModalGuardInstallation::TModalGuardInstallation()
{
    auto guard = std::make_unique<TModalGuard>();
    FGuard = guard.get();
    ::testing::UnitTest::GetInstance()->listeners().Append(guard.release());
}

TModalGuardInstallation::~TModalGuardInstallation()
{
    // Taken back from GoogleTest so that it goes before the application object.
    std::unique_ptr<::testing::TestEventListener> guard(
        ::testing::UnitTest::GetInstance()->listeners().Release(FGuard));
}

} // namespace vtl::test
