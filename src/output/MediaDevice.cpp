/*
 * Posts player reports to the event queue, dropping outdated ones, and keeps the one factory that
 * players come from.
 */
#include "output/MediaDevice.h"

namespace vtl {

namespace {

TMediaDeviceFactory &factory()
{
    static TMediaDeviceFactory instance;
    return instance;
}

} // namespace

void CallLater(QObject &Context, const quint64 &Generation, std::function<void()> Call)
{
    // The count is copied now and read again on delivery: posted at 4 and delivered at 5, the call
    // is dropped.
    QMetaObject::invokeMethod(
        &Context,
        [generation = Generation, current = &Generation, call = std::move(Call)] {
            if (generation == *current)
                call();
        },
        Qt::QueuedConnection);
}

TMediaDeviceFactory SetMediaDeviceFactory(TMediaDeviceFactory Factory)
{
    TMediaDeviceFactory previous = std::move(factory());
    factory() = std::move(Factory);
    return previous;
}

const TMediaDeviceFactory &MediaDeviceFactory()
{
    return factory();
}

} // namespace vtl
