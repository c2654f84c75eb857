// Preloaded into a program by the journeys (LD_PRELOAD), it makes the reads of one file behave as on a
// mount that answers slowly or not at all, for every reader in the program:
//   VTL_STALLED_FILE   the file's path as the program opens it
//   VTL_STALL_MS       how long each read of it waits before it is done; absent: it waits for ever
//   VTL_STALL_REPORT   a file made when the first read starts to wait, for the journey to see
//   VTL_STALL_WORKERS  when set, only reads on threads other than the program's main thread wait (the
//                      mount stalls after the window's own reads of the file)
// Other files read as usual.
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace {

// Descriptors of the stalled file are marked by their number.
constexpr int MarkedDescriptors = 65536;
std::atomic<bool> Marked[MarkedDescriptors];
std::atomic<bool> Reported{false};

template <typename TFunction> TFunction Next(const char *name)
{
    return reinterpret_cast<TFunction>(dlsym(RTLD_NEXT, name));
}

using TOpen = int (*)(const char *, int, ...);
using TRead = ssize_t (*)(int, void *, size_t);
using TClose = int (*)(int);

bool IsStalledFile(const char *path)
{
    const char *stalled = std::getenv("VTL_STALLED_FILE");
    return path && stalled && std::strcmp(path, stalled) == 0;
}

int Mark(int fd, const char *path)
{
    if (fd >= 0 && fd < MarkedDescriptors)
        Marked[fd] = IsStalledFile(path);
    return fd;
}

mode_t ModeOf(int flags, va_list arguments)
{
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? mode_t(va_arg(arguments, int)) : 0;
}

// Opens through the function of that name that stands behind this library, marking the descriptor.
int OpenMarked(const char *name, const char *path, int flags, va_list arguments)
{
    const mode_t mode = ModeOf(flags, arguments);
    return Mark(Next<TOpen>(name)(path, flags, mode), path);
}

// The wait of one read of the stalled file.
void Wait()
{
    if (!Reported.exchange(true)) {
        if (const char *report = std::getenv("VTL_STALL_REPORT")) {
            static const TOpen open = Next<TOpen>("open");
            static const TClose close = Next<TClose>("close");
            const int fd = open(report, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            if (fd >= 0)
                close(fd);
        }
    }
    const char *ms = std::getenv("VTL_STALL_MS");
    if (!ms) {
        for (;;)
            std::this_thread::sleep_for(std::chrono::hours(1));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(std::atoll(ms)));
}

} // namespace

extern "C" {

// FFmpeg opens files with open64 where files have 64-bit offsets, others with open.
int open(const char *path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const int fd = OpenMarked("open", path, flags, arguments);
    va_end(arguments);
    return fd;
}

int open64(const char *path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const int fd = OpenMarked("open64", path, flags, arguments);
    va_end(arguments);
    return fd;
}

ssize_t read(int fd, void *buffer, size_t size)
{
    static const TRead next = Next<TRead>("read");
    if (fd >= 0 && fd < MarkedDescriptors && Marked[fd] &&
        (!std::getenv("VTL_STALL_WORKERS") || gettid() != getpid()))
        Wait();
    return next(fd, buffer, size);
}

int close(int fd)
{
    static const TClose next = Next<TClose>("close");
    if (fd >= 0 && fd < MarkedDescriptors)
        Marked[fd] = false;
    return next(fd);
}

} // extern "C"
