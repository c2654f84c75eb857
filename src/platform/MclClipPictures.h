// A clip's pictures decoded by our own media library on a worker thread, ahead of a player that shows
// them by the clip's clock: the players' way to show a clip the media framework cannot decode (a
// palette clip), in the same colours as the renders.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace vtl {

// One decoded picture and its time from the clip's start.
struct TMclClipPicture
{
    QImage Picture;
    std::int64_t Ms = 0;
};

class TMclClipPictures
{
public:
    // How many pictures the worker decodes ahead of the player at most.
    static constexpr int QueueDepth = 4;

    // Starts decoding the clip from StartMs on a worker that nobody waits for. Ready is called on the
    // worker when a picture was queued and when the decoding ended, never after the reader is gone.
    TMclClipPictures(const QString &FileName, std::int64_t StartMs, std::function<void()> Ready);
    // Stops the worker without waiting: a read it sits in ends by itself.
    ~TMclClipPictures();
    TMclClipPictures(const TMclClipPictures &) = delete;
    TMclClipPictures &operator=(const TMclClipPictures &) = delete;

    // The last queued picture due at Ms (those before it are dropped: a player that fell behind jumps);
    // none while none is due.
    [[nodiscard]] std::optional<TMclClipPicture> TakeDue(std::int64_t Ms);
    // The time of the next queued picture; none while the queue is empty.
    [[nodiscard]] std::optional<std::int64_t> NextMs() const;
    // The clip's picture size (display shape) and length once its file was opened; empty and 0 before.
    [[nodiscard]] QSize Size() const;
    [[nodiscard]] std::int64_t LengthMs() const;
    // Every picture was decoded and taken.
    [[nodiscard]] bool Ended() const;
    // Why the clip cannot be decoded, once that is known.
    [[nodiscard]] std::optional<QString> Failure() const;
    // How many pictures wait in the queue.
    [[nodiscard]] int Queued() const;

private:
    struct TShared;
    std::shared_ptr<TShared> FShared;
};

} // namespace vtl
