// Stopping a picture read that is no longer wanted, from another thread.
#pragma once

#include <atomic>

namespace vtl {

// While a TDecodeStop lives, picture reads on its thread end early, as failed loads, once its flag is
// set: a read no longer wanted gives its thread back instead of decoding to the end.
class TDecodeStop
{
public:
    explicit TDecodeStop(const std::atomic<bool> &stop);
    ~TDecodeStop();
    TDecodeStop(const TDecodeStop &) = delete;
    TDecodeStop &operator=(const TDecodeStop &) = delete;

private:
    const std::atomic<bool> *FOuter;
};
// The flag of the innermost TDecodeStop of this thread is set.
[[nodiscard]] bool DecodeStopped();

} // namespace vtl
