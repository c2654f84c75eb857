#include "output/MediaDevice.h"

namespace vtl {

namespace {

TMediaDeviceFactory &factory()
{
    static TMediaDeviceFactory instance;
    return instance;
}

} // namespace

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
