// The main window's idle chain: runs a tick when the event loop is about to wait, once after every round
// of other events. The loop's about-to-block signal posts one idle event, and only events other than that
// one arm the next, so the chain runs as often as something happens and never spins on its own.
#pragma once

#include <QObject>
#include <functional>

namespace vtl {

class TIdleHandler : public QObject
{
public:
    // The first tick does not wait for other events.
    explicit TIdleHandler(std::function<void()> tick);
    ~TIdleHandler() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;

private:
    std::function<void()> FTick;
    bool FActivity = true;
    bool FPosted = false;

    void AboutToBlock();
};

} // namespace vtl
