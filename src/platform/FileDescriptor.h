// An open POSIX file descriptor owned by one object: closed when the owner goes (which also gives up an
// flock taken through it).
#pragma once

#include <unistd.h>
#include <utility>

namespace vtl {

class TFileDescriptor
{
public:
    TFileDescriptor() = default;
    explicit TFileDescriptor(int fd)
        : FFd(fd)
    {}
    ~TFileDescriptor() { Reset(); }
    TFileDescriptor(const TFileDescriptor &) = delete;
    TFileDescriptor &operator=(const TFileDescriptor &) = delete;
    TFileDescriptor(TFileDescriptor &&other) noexcept
        : FFd(std::exchange(other.FFd, -1))
    {}
    TFileDescriptor &operator=(TFileDescriptor &&other) noexcept
    {
        if (this != &other) {
            Reset();
            FFd = std::exchange(other.FFd, -1);
        }
        return *this;
    }

    [[nodiscard]] int Get() const { return FFd; }
    [[nodiscard]] bool IsOpen() const { return FFd >= 0; }
    // Hands the descriptor on: this object no longer closes it.
    [[nodiscard]] int Release() { return std::exchange(FFd, -1); }
    void Reset()
    {
        if (FFd >= 0)
            ::close(FFd);
        FFd = -1;
    }

private:
    int FFd = -1;
};

} // namespace vtl
