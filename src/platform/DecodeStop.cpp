/*
 * Keeps a per-thread pointer to the innermost stop flag; a scope saves the outer pointer and
 * restores it, so scopes must nest.
 */
#include "platform/DecodeStop.h"

namespace vtl {

namespace {
thread_local const std::atomic<bool> *CurrentDecodeStop = nullptr;
} // namespace

TDecodeStop::TDecodeStop(const std::atomic<bool> &stop)
    : FOuter(CurrentDecodeStop)
{
    CurrentDecodeStop = &stop;
}

TDecodeStop::~TDecodeStop()
{
    CurrentDecodeStop = FOuter;
}

bool DecodeStopped()
{
    return CurrentDecodeStop && CurrentDecodeStop->load(std::memory_order_relaxed);
}

} // namespace vtl
