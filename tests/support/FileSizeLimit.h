// A full disk for the tests: while the guard lives, writes past a file size limit fail (RLIMIT_FSIZE,
// SIGXFSZ ignored) as they do on a full file system, for an unprivileged user and for root alike.
#pragma once

#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace vtl::test {

// Writes past limit bytes of any file fail while it lives; a larger limit than the file's size lets the
// writer finish.
class TFileSizeLimit
{
public:
    explicit TFileSizeLimit(rlim_t limit)
    {
        FOldHandler = std::signal(SIGXFSZ, SIG_IGN);
        EXPECT_EQ(getrlimit(RLIMIT_FSIZE, &FOld), 0);
        rlimit now = FOld;
        now.rlim_cur = limit;
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &now), 0);
    }
    ~TFileSizeLimit()
    {
        (void)setrlimit(RLIMIT_FSIZE, &FOld);
        std::signal(SIGXFSZ, FOldHandler);
    }
    TFileSizeLimit(const TFileSizeLimit &) = delete;
    TFileSizeLimit &operator=(const TFileSizeLimit &) = delete;

private:
    rlimit FOld{};
    void (*FOldHandler)(int) = SIG_DFL;
};

} // namespace vtl::test
