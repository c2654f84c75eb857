/*
 * Merges bursts of events into single calls of a tick by means of two flags: the application-wide
 * filter sets one, and the other is held while an idle event is still in the queue.
 */
#include "editor/widgets/IdleHandler.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>

namespace vtl {

namespace {

QEvent::Type IdleEventType()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

} // namespace

TIdleHandler::TIdleHandler(std::function<void()> tick)
    : FTick(std::move(tick))
{
    qApp->installEventFilter(this);
    if (auto *dispatcher = QAbstractEventDispatcher::instance(thread()))
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &TIdleHandler::AboutToBlock);
    // FActivity starts out true, so this posts the first idle event straight away.
    AboutToBlock();
}

TIdleHandler::~TIdleHandler()
{
    qApp->removeEventFilter(this);
}

bool TIdleHandler::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != IdleEventType())
        FActivity = true;
    return QObject::eventFilter(watched, event);
}

bool TIdleHandler::event(QEvent *event)
{
    if (event->type() != IdleEventType())
        return QObject::event(event);
    // Cleared before the tick, so a tick that runs a nested event loop can still get new idle
    // events.
    FPosted = false;
    FTick();
    return true;
}

void TIdleHandler::AboutToBlock()
{
    if (!FActivity || FPosted)
        return;
    FActivity = false;
    FPosted = true;
    QCoreApplication::postEvent(this, new QEvent(IdleEventType()));
}

} // namespace vtl
