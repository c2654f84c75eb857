/*
 * Decodes a clip's pictures on a detached worker that runs ahead of the player through a short
 * queue. The constructor starts the worker, which opens the file, publishes size and length,
 * seeks, and then queues pictures until the end or a stop. Owner and worker meet in the shared
 * part, where one mutex guards the queue and the results and a condition signals freed room. The
 * destructor requests the stop and cuts the callback, while the worker's own reference keeps the
 * shared part alive.
 */
#include "platform/MclClipPictures.h"

#include "platform/MclFileInfo.h"
#include "platform/MclPicture.h"
#include "platform/MclStreams.h"

#include <QTransform>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace vtl {

namespace {

// How long a worker waiting for room in the queue sleeps before it looks whether the program ends.
constexpr std::chrono::milliseconds RoomLook{100};

} // namespace

// Lives until both owner and worker let go of it. The input is opened with the address of Control,
// which the worker's reference keeps valid for as long as it reads.
struct TMclClipPictures::TShared
{
    mutable std::mutex Lock;
    // The player took pictures, or the owner went.
    std::condition_variable Room;
    TMclReadControl Control;
    std::function<void()> Ready; // cleared when the owner goes
    std::deque<TMclClipPicture> Queue;
    QSize Size;
    std::int64_t LengthMs = 0;
    bool Decoded = false;
    std::optional<QString> Failure;

    // Under the lock.
    void Tell() const
    {
        // Runs with Lock held, so the destructor cannot return during a call. Ready must therefore
        // not call this class's locking methods, which would deadlock.
        if (Ready && !Control.StopRequested())
            Ready();
    }
    void Finish(std::optional<QString> failure)
    {
        const std::lock_guard<std::mutex> guard(Lock);
        Failure = std::move(failure);
        Decoded = true;
        Tell();
    }
    // Waits for room and queues the picture; false once the reader is to stop.
    bool Enqueue(TMclClipPicture picture)
    {
        std::unique_lock<std::mutex> guard(Lock);
        while (!Control.StopRequested() && Queue.size() >= std::size_t(QueueDepth))
            Room.wait_for(guard, RoomLook);
        if (Control.StopRequested())
            return false;
        Queue.push_back(std::move(picture));
        Tell();
        return true;
    }
};

TMclClipPictures::TMclClipPictures(const QString &FileName, std::int64_t StartMs, std::function<void()> Ready)
    : FShared(std::make_shared<TShared>())
{
    FShared->Ready = std::move(Ready);
    // The worker owns the shared part and its reader, so that it may outlive the owner.
    MclRunDetached([shared = FShared, file = FileName, startMs = StartMs] {
        QString error;
        const TMclInput input = MclOpenInput(file, error, nullptr, &shared->Control);
        if (!input)
            return shared->Finish(error);
        const int video = MclChooseVideoStream(*input);
        if (video < 0)
            return shared->Finish(QStringLiteral("no video stream"));
        AVStream *stream = input->streams[video];
        const TMclCodec decoder = MclOpenDecoder(stream, error);
        if (!decoder)
            return shared->Finish(error);
        const AVRational sar = av_guess_sample_aspect_ratio(input.get(), stream, nullptr);
        const TMclClipColours colours = MclStreamColours(*stream->codecpar);
        const int rotation = MclStreamRotation(stream);
        const double timeBase = av_q2d(stream->time_base);
        // Picture times count from the stream's own start, which need not be 0.
        const std::int64_t origin = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
        const AVRational rate =
            stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
        // 25 frames a second give 40 ms and 30000/1001 give 33; an unknown rate counts as 40.
        const std::int64_t frameMs = rate.num > 0 && rate.den > 0 ? std::llround(1000.0 / av_q2d(rate)) : 40;
        {
            const std::lock_guard<std::mutex> guard(shared->Lock);
            const double pixel = sar.num > 0 && sar.den > 0 ? av_q2d(sar) : 1.0;
            // Stretches the width to square pixels: 720x576 with a pixel aspect of 16:15 becomes
            // 768x576. A quarter turn then swaps the two sides.
            const QSize shape(int(std::lround(stream->codecpar->width * pixel)), stream->codecpar->height);
            shared->Size = rotation == 90 || rotation == 270 ? shape.transposed() : shape;
            shared->LengthMs = input->duration > 0 ? input->duration / (AV_TIME_BASE / 1000) : 0;
        }
        // The seek may land early or fail, since pictures that end before StartMs are dropped
        // below anyway. With 2000 ms and a time base of 1/90000 the target lies about 180000 ticks
        // after the origin.
        if (startMs > 0 && timeBase > 0 && MclSeekKeepsPictures(*stream))
            (void)av_seek_frame(input.get(), video,
                                origin + std::int64_t(double(startMs) / 1000.0 / timeBase),
                                AVSEEK_FLAG_BACKWARD);

        const TMclPacket packet(av_packet_alloc());
        const TMclFrame frame(av_frame_alloc());
        if (!packet || !frame)
            return shared->Finish(QStringLiteral("out of memory"));
        bool flushing = false;
        bool any = false;
        // Makes a first picture without a timestamp start at 0 ms.
        std::int64_t lastMs = -frameMs;
        while (!shared->Control.StopRequested()) {
            const int got = avcodec_receive_frame(decoder.get(), frame.get());
            if (got == 0) {
                const std::int64_t pts = frame->best_effort_timestamp;
                const std::int64_t ms = pts == AV_NOPTS_VALUE
                                            ? lastMs + frameMs
                                            : std::llround(double(pts - origin) * timeBase * 1000.0);
                lastMs = ms;
                QImage picture;
                // Keeps a picture still showing at StartMs: with 40 ms frames and a start of 100,
                // the one at 80 passes (120 > 100) and the one at 60 does not. Testing the time
                // first spares converting dropped pictures.
                const bool shown =
                    ms + frameMs > startMs && MclFrameToPicture(frame.get(), colours, sar, 0, 0, picture);
                av_frame_unref(frame.get());
                if (!shown)
                    continue;
                if (rotation != 0)
                    picture = picture.transformed(QTransform().rotate(rotation));
                // False means a stop was requested, so no end state is set.
                if (!shared->Enqueue({std::move(picture), ms}))
                    return;
                any = true;
                continue;
            }
            if (got != AVERROR(EAGAIN) || flushing)
                break; // the end, or a decoder that gave up
            MclFeedDecoder(*input, *decoder, video, *packet, flushing);
        }
        // Ending without one queued picture is reported as a failure.
        shared->Finish(any ? std::nullopt : std::optional<QString>(MclNoPictureReason));
    });
}

TMclClipPictures::~TMclClipPictures()
{
    // Waits for a Ready call under way; once the lock is released, none can start.
    const std::lock_guard<std::mutex> guard(FShared->Lock);
    FShared->Control.RequestStop();
    FShared->Ready = nullptr;
    FShared->Room.notify_all();
}

std::optional<TMclClipPicture> TMclClipPictures::TakeDue(std::int64_t Ms)
{
    std::optional<TMclClipPicture> due;
    {
        const std::lock_guard<std::mutex> guard(FShared->Lock);
        // With pictures at 0, 40, 80 and 120 queued and Ms 90, the one at 80 is returned and 120
        // stays.
        while (!FShared->Queue.empty() && FShared->Queue.front().Ms <= Ms) {
            due = std::move(FShared->Queue.front());
            FShared->Queue.pop_front();
        }
    }
    if (due)
        FShared->Room.notify_all();
    return due;
}

std::optional<std::int64_t> TMclClipPictures::NextMs() const
{
    const std::lock_guard<std::mutex> guard(FShared->Lock);
    if (FShared->Queue.empty())
        return std::nullopt;
    return FShared->Queue.front().Ms;
}

QSize TMclClipPictures::Size() const
{
    const std::lock_guard<std::mutex> guard(FShared->Lock);
    return FShared->Size;
}

std::int64_t TMclClipPictures::LengthMs() const
{
    const std::lock_guard<std::mutex> guard(FShared->Lock);
    return FShared->LengthMs;
}

bool TMclClipPictures::Ended() const
{
    const std::lock_guard<std::mutex> guard(FShared->Lock);
    // Also true after a failure once the queue is empty, so Failure tells the two ends apart.
    return FShared->Decoded && FShared->Queue.empty();
}

std::optional<QString> TMclClipPictures::Failure() const
{
    const std::lock_guard<std::mutex> guard(FShared->Lock);
    return FShared->Failure;
}

int TMclClipPictures::Queued() const
{
    const std::lock_guard<std::mutex> guard(FShared->Lock);
    return int(FShared->Queue.size());
}

} // namespace vtl
