// Helpers of the widget tests that answer modal windows from a timer: a window of another kind, or a
// handler that stops early, must not stay open, or the test would wait for it for ever instead of failing.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QWidget>
#include <gtest/gtest.h>

namespace vtl::test {

// Closes a modal window the way its close button would (a dialog is rejected).
inline void CloseModal(QWidget &modal)
{
    if (auto *dialog = qobject_cast<QDialog *>(&modal))
        dialog->reject();
    else
        modal.close();
}

// For a modal window other than the one expected: a test failure naming the window that is open (or
// saying that none is), and that window closed.
inline void CloseUnexpectedModal()
{
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal) {
        ADD_FAILURE() << "no modal window is open";
        return;
    }
    ADD_FAILURE() << "an unexpected modal window is open: \"" << modal->windowTitle().toStdString() << "\" ("
                  << modal->metaObject()->className() << ")";
    CloseModal(*modal);
}

// The open modal window when it is a T; otherwise null, after CloseUnexpectedModal().
template <class T> [[nodiscard]] T *ActiveModal()
{
    if (auto *wanted = dynamic_cast<T *>(QApplication::activeModalWidget()))
        return wanted;
    CloseUnexpectedModal();
    return nullptr;
}

// When a TModalCloser closes the window its handler left open.
enum class TModalClose
{
    // The handler closes the window itself: one left open is a failure too.
    Always,
    // The handler may leave the window open for later: closed only when a failed ASSERT stopped it.
    AfterFatalFailure,
};

// Closes the modal window that a handler answering it leaves open, so that a test fails instead of
// waiting for it for ever.
class TModalCloser
{
public:
    explicit TModalCloser(QWidget *modal, TModalClose when = TModalClose::Always)
        : FModal(modal)
        , FWhen(when)
    {}
    ~TModalCloser()
    {
        if (!FModal || !FModal->isVisible())
            return;
        const bool stopped = ::testing::Test::HasFatalFailure();
        if (!stopped && FWhen == TModalClose::AfterFatalFailure)
            return;
        if (!stopped)
            ADD_FAILURE() << "\"" << FModal->windowTitle().toStdString() << "\" is still open";
        CloseModal(*FModal);
    }
    TModalCloser(const TModalCloser &) = delete;
    TModalCloser &operator=(const TModalCloser &) = delete;

private:
    QPointer<QWidget> FModal;
    TModalClose FWhen;
};

} // namespace vtl::test
