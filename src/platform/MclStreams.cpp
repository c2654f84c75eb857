#include "platform/MclStreams.h"
#include "platform/MclConversion.h"
#include "platform/OutsideFile.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace vtl {

namespace {

constexpr unsigned MaxDecoderThreads = 8;

bool IsCoverPicture(const AVStream &s)
{
    return (s.disposition & AV_DISPOSITION_ATTACHED_PIC) != 0;
}

} // namespace

QString MclAvErrorText(int err)
{
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(err, buf, sizeof buf);
    return QString::fromUtf8(buf);
}

void TMclCodecCloser::operator()(AVCodecContext *context) const
{
    avcodec_free_context(&context);
}

void TMclFrameCloser::operator()(AVFrame *frame) const
{
    av_frame_free(&frame);
}

void TMclPacketCloser::operator()(AVPacket *packet) const
{
    av_packet_free(&packet);
}

void TMclScalerCloser::operator()(SwsContext *context) const
{
    sws_freeContext(context);
}

std::optional<QString> MclVideoSizeRefusal(int64_t width, int64_t height, TMclPictureBound bound)
{
    const bool played = bound == TMclPictureBound::Played;
    const int64_t limit = played ? MclMaxPlayedVideoPixels : MclMaxVideoPixels;
    if (width <= 0 || height <= 0 || width * height <= limit)
        return std::nullopt;
    return QString("the video picture (%1 x %2) is larger than the %3 megapixels %4")
        .arg(width)
        .arg(height)
        .arg(double(limit) / 1e6, 0, 'f', 1)
        .arg(played ? "the player shows" : "a clip may have");
}

TMclCodec MclOpenDecoder(AVStream *stream, QString &error, unsigned threads)
{
    if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
        if (std::optional<QString> refusal =
                MclVideoSizeRefusal(stream->codecpar->width, stream->codecpar->height)) {
            error = *refusal;
            return nullptr;
        }
    }
    const AVCodec *codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec) {
        error =
            QString("no decoder for %1").arg(QString::fromUtf8(avcodec_get_name(stream->codecpar->codec_id)));
        return nullptr;
    }
    TMclCodec ctx(avcodec_alloc_context3(codec));
    if (!ctx || avcodec_parameters_to_context(ctx.get(), stream->codecpar) < 0) {
        error = "cannot set up the decoder";
        return nullptr;
    }
    // Each decoding thread holds a picture of its own: at most 8 keep a clip at the limit within the
    // memory the README states on any machine.
    const unsigned most = threads > 0 ? std::min(threads, MaxDecoderThreads) : MaxDecoderThreads;
    ctx->thread_count = int(std::clamp(std::thread::hardware_concurrency(), 1U, most));
    ctx->pkt_timebase = stream->time_base;
    ctx->max_pixels = MclMaxVideoPixels; // a picture larger than the stream said is refused too
    const int err = avcodec_open2(ctx.get(), codec, nullptr);
    if (err < 0) {
        error = MclAvErrorText(err);
        return nullptr;
    }
    return ctx;
}

int MclChooseVideoStream(AVFormatContext &input)
{
    const int best = av_find_best_stream(&input, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (best < 0 || !IsCoverPicture(*input.streams[best]))
        return best < 0 ? -1 : best;
    // A cover picture chosen before the real video: the default real stream, else the first.
    int first = -1;
    for (unsigned i = 0; i < input.nb_streams; ++i) {
        const AVStream &s = *input.streams[i];
        if (s.codecpar->codec_type != AVMEDIA_TYPE_VIDEO || IsCoverPicture(s))
            continue;
        if (s.disposition & AV_DISPOSITION_DEFAULT)
            return int(i);
        if (first < 0)
            first = int(i);
    }
    return first;
}

int MclVideoTrackOf(const AVFormatContext &input, int stream)
{
    int track = 0;
    for (unsigned i = 0; i < input.nb_streams; ++i) {
        const AVStream &s = *input.streams[i];
        if (s.codecpar->codec_type != AVMEDIA_TYPE_VIDEO || IsCoverPicture(s))
            continue;
        if (int(i) == stream)
            return track;
        ++track;
    }
    return -1;
}

void TMclInputCloser::operator()(AVFormatContext *context) const
{
    avformat_close_input(&context);
}

namespace {

// Whether the picture of the video stream the clip is shown from is within MclMaxVideoPixels (the
// file's other video streams are never decoded).
bool VideoStreamsAllowed(AVFormatContext &input, QString &error)
{
    const int video = MclChooseVideoStream(input);
    if (video < 0)
        return true;
    const AVCodecParameters &par = *input.streams[video]->codecpar;
    if (std::optional<QString> refusal = MclVideoSizeRefusal(par.width, par.height)) {
        error = *refusal;
        return false;
    }
    return true;
}

std::atomic<bool> GReadsEnded{false};

// FFmpeg's interrupt callback: asked before every read and between packets.
int ReadInterrupted(void *control)
{
    auto *hold = static_cast<TMclReadControl *>(control);
    hold->Stamp();
    return hold->StopRequested() ? 1 : 0;
}

} // namespace

bool TMclReadControl::StopRequested() const
{
    return FStop.load() || MclReadsEnded();
}

void MclEndReads()
{
    GReadsEnded = true;
}

bool MclReadsEnded()
{
    return GReadsEnded.load();
}

namespace {

// The detached workers still running; the program's end gives them a moment to leave on their own.
struct TDetachedWorkers
{
    std::mutex Lock;
    std::condition_variable Gone;
    int Running = 0;
};

TDetachedWorkers &DetachedWorkers()
{
    // Never destroyed: a worker may still count itself out while the program ends.
    static auto *workers = new TDetachedWorkers;
    return *workers;
}

// How long the program's end waits for workers that answer their stop at once; one in a read that
// never returns is left behind after it.
constexpr auto DetachedLeaveTime = std::chrono::milliseconds(250);

} // namespace

void MclRunDetached(std::function<void()> Work)
{
    // The end of the reads runs before the destructors of the program's static state that a reader
    // could still touch (the library's log and last error are never destroyed for the same reason).
    // Workers that leave at once are let go first, so no thread is ending while the process does.
    static std::once_flag once;
    std::call_once(once, [] {
        std::atexit([] {
            MclEndReads();
            TDetachedWorkers &workers = DetachedWorkers();
            std::unique_lock lock(workers.Lock);
            workers.Gone.wait_for(lock, DetachedLeaveTime, [&workers] { return workers.Running == 0; });
        });
    });
    TDetachedWorkers &workers = DetachedWorkers();
    {
        const std::lock_guard lock(workers.Lock);
        ++workers.Running;
    }
    std::thread([work = std::move(Work), &workers] {
        work();
        const std::lock_guard lock(workers.Lock);
        --workers.Running;
        workers.Gone.notify_all();
    }).detach();
}

bool MclSeekKeepsPictures(const AVStream &stream)
{
    const AVPixFmtDescriptor *description = av_pix_fmt_desc_get(AVPixelFormat(stream.codecpar->format));
    return !(description && (description->flags & AV_PIX_FMT_FLAG_PAL));
}

void MclFeedDecoder(AVFormatContext &input, AVCodecContext &decoder, int stream, AVPacket &packet,
                    bool &flushing, bool stop)
{
    if (flushing)
        return;
    if (stop || av_read_frame(&input, &packet) < 0) {
        flushing = true;
        avcodec_send_packet(&decoder, nullptr);
        return;
    }
    if (packet.stream_index == stream)
        avcodec_send_packet(&decoder, &packet); // a damaged packet is skipped
    av_packet_unref(&packet);
}

TMclInput MclOpenInput(const QString &fileName, QString &error, bool *tooLarge, TMclReadControl *control)
{
    if (tooLarge)
        *tooLarge = false;
    // A FIFO or a device would block the open or feed the reader without end.
    if (!CheckOutsideFile(fileName, UnlimitedFileBytes, error))
        return nullptr;
    AVFormatContext *raw = nullptr;
    if (control) {
        raw = avformat_alloc_context();
        if (!raw) {
            error = MclAvErrorText(AVERROR(ENOMEM));
            return nullptr;
        }
        raw->interrupt_callback = {&ReadInterrupted, control};
    }
    AVDictionary *opts = nullptr;
    av_dict_set(&opts, "protocol_whitelist", "file", 0);
    const QByteArray url = MclLocalFileUrl(fileName);
    const int err = avformat_open_input(&raw, url.constData(), nullptr, &opts);
    av_dict_free(&opts);
    if (err < 0) {
        error = MclAvErrorText(err);
        return nullptr;
    }
    TMclInput input(raw);
    // A clip whose container declares a picture too large to decode is refused before any decoding
    // (cover pictures of music files are only left undecoded).
    if (!VideoStreamsAllowed(*input, error)) {
        if (tooLarge)
            *tooLarge = true;
        return nullptr;
    }
    // The facts may need a decoded picture: the decoders that give them are bounded as ours are.
    std::vector<AVDictionary *> streamOpts(input->nb_streams, nullptr);
    for (AVDictionary *&o : streamOpts)
        av_dict_set_int(&o, "max_pixels", MclMaxVideoPixels, 0);
    const int infoErr = avformat_find_stream_info(input.get(), streamOpts.data());
    for (AVDictionary *&o : streamOpts)
        av_dict_free(&o);
    if (infoErr < 0) {
        error = MclAvErrorText(infoErr);
        return nullptr;
    }
    // A stream without a stated size (a bare elementary stream) has it from its headers now.
    if (!VideoStreamsAllowed(*input, error)) {
        if (tooLarge)
            *tooLarge = true;
        return nullptr;
    }
    return input;
}

} // namespace vtl
