// The slideshow pictures a video render composes ahead of its walk: the requests the walk queues in
// its order, worker threads that compose them within a memory budget, and the pictures the walk takes
// back in the same order, with the log lines each composition wrote.
#pragma once

#include "model/ProjectTypes.h"
#include "platform/Types.h"
#include "render/IEFunctions.h"

#include <QImage>
#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace vtl {

// A line for the job's log, which only the walk's thread writes.
struct TLogLine
{
    enum class TKind
    {
        Line,
        Summary,   // also in the job's summary
        DiskSpace, // the free disk space
        ImageError // an image operation's error (Text), for the job's image error log
    };
    TKind Kind = TKind::Line;
    QString Routine;
    QString Text;
};

// What a composition on a worker has of its own: its picture loader, and the log lines that wait
// for the walk to take the picture (the loader's errors among them).
struct TComposeWorker
{
    TIEFunctions ImageFunctions;
    QList<TLogLine> Log;
};

// The worker the calling thread composes for; null on any thread but a composing worker's.
[[nodiscard]] TComposeWorker *CurrentComposeWorker();

// What one slideshow frame's picture is made from, read from the job on the walk's thread: the
// workers never read the job.
struct TPictureRequest
{
    int Index = -1;
    QString File; // empty: the frame has no photo to compose (a video, a title page, the end)
    int MotionKind = 0;
    TRect DisplayRect;
    QSize Size;
    QPoint Margins;
    TVtlBackground Background;
    QSize LoadSize; // a pan and zoom's photo: loaded at this size, never above Limit
    QSize Limit;
};

struct TComposedPicture
{
    QImage Picture;
    bool Ok = false;
    QList<TLogLine> Log;
};

// The next slideshow pictures composed on worker threads while the walk hands earlier frames to the
// encoder. The walk queues requests in its order and takes the pictures in that order; at most
// Depth are queued or being composed at a time, and a composition starts only while the memory the
// ones under way and not yet taken may take stays within the budget (one always may). Stop (and
// the destructor) ends and joins every worker; a composition under way is finished first.
class TPicturesAhead
{
public:
    using TCompose = std::function<void(const TPictureRequest &, TComposedPicture &)>;
    static constexpr int Depth = 3;
    static constexpr std::size_t MemoryBudget = std::size_t(768) << 20;

    // The most memory a composition of the request may take: its picture is decoded at a whole
    // reduction that covers the size it is loaded at (up to twice its sides), 32 bits a pixel.
    [[nodiscard]] static std::size_t MemoryOf(const TPictureRequest &request);

    TPicturesAhead() = default;
    ~TPicturesAhead();
    TPicturesAhead(const TPicturesAhead &) = delete;
    TPicturesAhead &operator=(const TPicturesAhead &) = delete;

    void SetBudget(std::size_t bytes);
    // The most memory the compositions under way or not yet taken were counted for at once.
    [[nodiscard]] std::size_t Peak() const;
    // Requests queued and not yet taken.
    [[nodiscard]] int Pending() const;

    void Queue(const TCompose &compose, TPictureRequest request);
    // The picture of index once it is composed; nothing when it was not queued. Pictures queued
    // before it (frames the walk skipped) are dropped.
    [[nodiscard]] std::optional<TComposedPicture> Take(int index);
    void Stop();

private:
    enum class TState
    {
        Waiting,
        Busy,
        Done
    };
    struct TSlot
    {
        TPictureRequest Request;
        TComposedPicture Result;
        TState State = TState::Waiting;
        std::size_t Memory = 0; // counted in FCommitted since the composition started
    };

    // Drops the front slot and gives its memory back; the lock is held.
    void PopFront();
    void Run(const TCompose &compose);

    mutable std::mutex FMutex;
    std::condition_variable FChanged;
    std::deque<TSlot> FSlots;
    std::vector<std::thread> FWorkers;
    bool FStop = false;
    std::size_t FCommitted = 0; // memory of the compositions under way or not yet taken
    std::size_t FBudget = MemoryBudget;
    std::size_t FPeak = 0;
};

} // namespace vtl
