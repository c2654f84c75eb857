#include "platform/MclFileInfo.h"

#include "platform/Mcl.h"
#include "platform/MclConversion.h"
#include "platform/MclFrameSizeCheck.h"
#include "platform/MclPicture.h"

#include <QDateTime>
#include <QFileInfo>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <limits>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libswscale/swscale.h>
}

namespace vtl {

namespace {

double StreamSeconds(const AVStream *s)
{
    if (s->duration != AV_NOPTS_VALUE && s->duration > 0)
        return double(s->duration) * av_q2d(s->time_base);
    return -1;
}

// Time span of a stream's packets while the file is read through.
struct TSpan
{
    int64_t First = AV_NOPTS_VALUE;
    int64_t End = AV_NOPTS_VALUE;
    int Packets = 0;

    void Add(const AVPacket *p)
    {
        ++Packets;
        const int64_t t = p->pts != AV_NOPTS_VALUE ? p->pts : p->dts;
        if (t == AV_NOPTS_VALUE)
            return;
        if (First == AV_NOPTS_VALUE || t < First)
            First = t;
        const int64_t e = t + std::max<int64_t>(0, p->duration);
        if (End == AV_NOPTS_VALUE || e > End)
            End = e;
    }
    double Seconds(AVRational tb) const
    {
        return First == AV_NOPTS_VALUE ? 0 : double(End - First) * av_q2d(tb);
    }
};

// A clip read from its start, packet by packet, each video frame held to the bound: its size read from
// the frame's headers by the codec's parser, or, for a codec whose parser tells no sizes (VP9, Motion
// JPEG, ProRes), from the frame decoded by a decoder bounded to MclMaxVideoPixels.
class TSizeScan
{
public:
    // Control (when given) stops the reads and tells how they move on; it outlives the scan.
    TSizeScan(const QString &fileName, TMclPictureBound bound, TMclReadControl *control = nullptr)
        : FBound(bound)
        , FPacket(av_packet_alloc())
        , FFrame(av_frame_alloc())
    {
        bool tooLarge = false;
        QString reason;
        FInput = MclOpenInput(fileName, reason, &tooLarge, control);
        if (tooLarge)
            FRefusal = reason;
        FEnded = !FInput || !FPacket || !FFrame;
        if (!FEnded)
            FVideo = MclChooseVideoStream(*FInput);
    }

    // Checks the next packet; false once the clip ended or a frame was refused.
    bool Step()
    {
        if (FEnded)
            return false;
        if (av_read_frame(FInput.get(), FPacket.get()) < 0) {
            for (size_t i = 0; i < FStreams.size() && !FRefusal; ++i)
                if (FStreams[i] && FStreams[i]->Decoder)
                    Decode(*FStreams[i], nullptr);
            FEnded = true;
            return false;
        }
        if (TStream *stream = StreamOf(unsigned(FPacket->stream_index)))
            Check(*stream);
        av_packet_unref(FPacket.get());
        FEnded = FRefusal.has_value();
        return !FEnded;
    }

    [[nodiscard]] const std::optional<QString> &Refusal() const { return FRefusal; }

    // Seconds from the clip's start up to which every video frame was checked.
    [[nodiscard]] double CheckedSeconds() const
    {
        if (FEnded)
            return std::numeric_limits<double>::infinity();
        const double origin =
            FInput->start_time != AV_NOPTS_VALUE ? double(FInput->start_time) / AV_TIME_BASE : 0;
        double checked = std::numeric_limits<double>::infinity();
        for (unsigned i = 0; i < FInput->nb_streams; ++i) {
            const AVStream *s = FInput->streams[i];
            if (int(i) != FVideo)
                continue;
            const TStream *stream = i < FStreams.size() ? FStreams[i].get() : nullptr;
            if (!stream || stream->Checked == AV_NOPTS_VALUE)
                return 0;
            if (!stream->GivenUp)
                checked = std::min(checked, double(stream->Checked) * av_q2d(s->time_base) - origin);
        }
        return std::max(checked, 0.0);
    }

private:
    struct TStream
    {
        TMclFrameSizeCheck Sizes;
        AVStream *Stream;
        TMclCodec Decoder;    // where the parser tells no sizes
        bool Decided = false; // the first packet told whether the parser reads sizes
        bool GivenUp =
            false; // its frames cannot be checked: what cannot be decoded is the player's to report
        int64_t Checked = AV_NOPTS_VALUE; // the time up to which its frames were checked

        TStream(AVStream &stream, TMclPictureBound bound)
            : Sizes(stream, bound)
            , Stream(&stream)
        {}
    };

    // Only the video stream the clip is shown from is checked. Streams may appear while the file is
    // read (MPEG program streams): the choice is made again then.
    TStream *StreamOf(unsigned index)
    {
        if (FStreams.size() < FInput->nb_streams) {
            FStreams.resize(FInput->nb_streams);
            FVideo = MclChooseVideoStream(*FInput);
            if (FVideo >= 0 && !FStreams[size_t(FVideo)])
                FStreams[size_t(FVideo)] = std::make_unique<TStream>(*FInput->streams[FVideo], FBound);
        }
        return index < FStreams.size() && int(index) == FVideo ? FStreams[index].get() : nullptr;
    }

    void Check(TStream &stream)
    {
        if (stream.GivenUp)
            return;
        if (!stream.Decoder) {
            if ((FRefusal = stream.Sizes.Refusal(*FPacket)))
                return;
            if (stream.Decided || stream.Sizes.SizesTold()) {
                stream.Decided = true;
                const int64_t t = FPacket->dts != AV_NOPTS_VALUE ? FPacket->dts : FPacket->pts;
                if (t != AV_NOPTS_VALUE && (stream.Checked == AV_NOPTS_VALUE || t > stream.Checked))
                    stream.Checked = t;
                return;
            }
            stream.Decided = true;
            QString error;
            stream.Decoder = MclOpenDecoder(stream.Stream, error);
            if (!stream.Decoder) {
                stream.GivenUp = true;
                return;
            }
        }
        Decode(stream, FPacket.get());
    }

    // Sends the packet (null: the end) and checks the pictures the decoder gives.
    void Decode(TStream &stream, const AVPacket *packet)
    {
        const int sent = avcodec_send_packet(stream.Decoder.get(), packet);
        if ((FRefusal = MclDecoderSizeRefusal(*stream.Decoder, sent)))
            return;
        for (;;) {
            const int got = avcodec_receive_frame(stream.Decoder.get(), FFrame.get());
            if (got != 0) {
                if (got != AVERROR(EAGAIN) && got != AVERROR_EOF) {
                    FRefusal = MclDecoderSizeRefusal(*stream.Decoder, got);
                    stream.GivenUp = true; // a decoder that gave up
                }
                return;
            }
            FRefusal = MclVideoSizeRefusal(FFrame->width, FFrame->height, FBound);
            const int64_t t = FFrame->best_effort_timestamp;
            av_frame_unref(FFrame.get());
            if (FRefusal)
                return;
            if (t != AV_NOPTS_VALUE && (stream.Checked == AV_NOPTS_VALUE || t > stream.Checked))
                stream.Checked = t;
        }
    }

    TMclPictureBound FBound;
    TMclInput FInput;
    TMclPacket FPacket;
    TMclFrame FFrame;
    std::vector<std::unique_ptr<TStream>> FStreams;
    int FVideo = -1; // the stream checked
    std::optional<QString> FRefusal;
    bool FEnded = false;
};

// The verdicts of files read before, while a file keeps its size and time: a clip that plays again (a
// slide show that loops) is not read through again. The least recently asked goes first when full.
struct TSizeVerdict
{
    qint64 Bytes = -1;
    QDateTime Modified;
    std::optional<QString> Refusal;
};
using TVerdictKey = std::pair<QString, TMclPictureBound>;

class TVerdictCache
{
public:
    struct TFile
    {
        TVerdictKey Key;
        qint64 Bytes;
        QDateTime Modified;
    };
    static TFile Of(const QString &fileName, TMclPictureBound bound)
    {
        const QFileInfo file(fileName);
        return {{file.absoluteFilePath(), bound}, file.size(), file.lastModified()};
    }

    std::optional<std::optional<QString>> Find(const TFile &file)
    {
        std::lock_guard lock(FMutex);
        const auto known = FVerdicts.find(file.Key);
        if (known == FVerdicts.end() || known->second.second.Bytes != file.Bytes ||
            known->second.second.Modified != file.Modified)
            return std::nullopt;
        FOrder.splice(FOrder.begin(), FOrder, known->second.first);
        return known->second.second.Refusal;
    }

    void Store(const TFile &file, const std::optional<QString> &refusal)
    {
        std::lock_guard lock(FMutex);
        const auto known = FVerdicts.find(file.Key);
        if (known != FVerdicts.end()) {
            FOrder.erase(known->second.first);
            FVerdicts.erase(known);
        }
        while (FVerdicts.size() >= size_t(MclMaxSizeVerdicts)) {
            FVerdicts.erase(FOrder.back());
            FOrder.pop_back();
        }
        FOrder.push_front(file.Key);
        FVerdicts.emplace(file.Key,
                          std::make_pair(FOrder.begin(), TSizeVerdict{file.Bytes, file.Modified, refusal}));
    }

private:
    std::mutex FMutex;
    std::list<TVerdictKey> FOrder; // the most recently asked first
    std::map<TVerdictKey, std::pair<std::list<TVerdictKey>::iterator, TSizeVerdict>> FVerdicts;
};

TVerdictCache &Verdicts()
{
    // Never destroyed: a check's worker that sat in a read may still store its verdict while the
    // program ends.
    static TVerdictCache *const cache = new TVerdictCache;
    return *cache;
}

} // namespace

std::optional<QString> MclVideoSizeRefusal(const QString &fileName, TMclPictureBound bound)
{
    const TVerdictCache::TFile file = TVerdictCache::Of(fileName, bound);
    if (auto known = Verdicts().Find(file))
        return *known;
    TSizeScan scan(fileName, bound);
    while (scan.Step()) {
    }
    Verdicts().Store(file, scan.Refusal());
    return scan.Refusal();
}

struct TMclSizeWatch::TShared
{
    // Held while the worker tells its news: once the owner set Stop under it, no news comes.
    mutable std::mutex Mutex;
    double Checked = 0;
    bool Finished = false;
    std::optional<QString> Refusal;
    TMclReadControl Read;
};

TMclSizeWatch::TMclSizeWatch(const QString &fileName, TMclPictureBound bound, std::function<void()> progress)
    : FShared(std::make_shared<TShared>())
{
    const TVerdictCache::TFile file = TVerdictCache::Of(fileName, bound);
    if (auto known = Verdicts().Find(file)) {
        FShared->Finished = true;
        FShared->Refusal = *known;
        FShared->Checked = std::numeric_limits<double>::infinity();
        return;
    }
    // The worker owns what it uses (the shared state and its scan), so that it may outlive the watch.
    MclRunDetached([shared = FShared, fileName, bound, file, progress = std::move(progress)] {
        // Progress is told in steps of this much media time: the player needs no finer news.
        constexpr double ProgressStep = 0.25;
        TSizeScan scan(fileName, bound, &shared->Read);
        double told = 0;
        bool more = true;
        while (more && !shared->Read.StopRequested()) {
            more = scan.Step();
            shared->Read.Stamp();
            const double checked = scan.CheckedSeconds();
            if (more && checked < told + ProgressStep)
                continue;
            told = checked;
            std::lock_guard lock(shared->Mutex);
            // A stopped read ended early: it is no verdict, and nobody listens any more.
            if (shared->Read.StopRequested())
                return;
            shared->Checked = scan.Refusal() ? 0 : checked;
            shared->Refusal = scan.Refusal();
            shared->Finished = !more;
            if (!more)
                Verdicts().Store(file, scan.Refusal());
            if (progress)
                progress();
        }
    });
}

TMclSizeWatch::~TMclSizeWatch()
{
    // The worker may sit in a read of a stalled mount: it is told to stop and left to end by itself,
    // so that no close waits for the disk.
    std::lock_guard lock(FShared->Mutex);
    FShared->Read.RequestStop();
}

bool TMclSizeWatch::Stalled() const
{
    std::lock_guard lock(FShared->Mutex);
    return !FShared->Finished && FShared->Read.SinceLastMove() > MclReadStallLimit;
}

double TMclSizeWatch::CheckedSeconds() const
{
    std::lock_guard lock(FShared->Mutex);
    return FShared->Checked;
}

bool TMclSizeWatch::Finished() const
{
    std::lock_guard lock(FShared->Mutex);
    return FShared->Finished;
}

std::optional<QString> TMclSizeWatch::Refusal() const
{
    std::lock_guard lock(FShared->Mutex);
    return FShared->Refusal;
}

int MclGetFileInfo(const QString &fileName, int, TMclFileInfo &info, const TMclInfoProgressFunc &progress,
                   int, TMclReadControl *control)
{
    info = TMclFileInfo{};
    QString error;
    TMclInput input = MclOpenInput(fileName, error, nullptr, control);
    if (!input) {
        MclSetLastError(MCL_ERR_READ_SOURCE, QString("Cannot read \"%1\": %2").arg(fileName, error));
        return MCL_ERR_READ_SOURCE;
    }
    const int video = MclChooseVideoStream(*input);
    const int audio = av_find_best_stream(input.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    const double formatSeconds = input->duration > 0 ? double(input->duration) / AV_TIME_BASE : 0;
    if (video >= 0) {
        const AVStream *s = input->streams[video];
        info.VideoPresent = 1;
        info.VideoStream = video;
        info.VideoTrack = MclVideoTrackOf(*input, video);
        info.Colours = MclStreamColours(*s->codecpar);
        info.Width = s->codecpar->width;
        info.Height = s->codecpar->height;
        const AVCodecID id = s->codecpar->codec_id;
        info.VideoKind =
            (id == AV_CODEC_ID_MPEG1VIDEO || id == AV_CODEC_ID_MPEG2VIDEO) ? MCL_VIDEO_MPEG : MCL_VIDEO_OTHER;
        const AVRational rate = s->avg_frame_rate.num > 0 ? s->avg_frame_rate : s->r_frame_rate;
        info.FrameRate = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 0;
        info.FrameCount = int(std::max<int64_t>(0, s->nb_frames));
        info.VideoSeconds = StreamSeconds(s);
    }
    if (audio >= 0) {
        info.AudioPresent = 1;
        info.AudioSeconds = StreamSeconds(input->streams[audio]);
    }

    // MPEG program and transport streams keep no counts and FFmpeg only estimates their lengths; other
    // containers may lack them too: then the packets are read through.
    const bool mpegStream = QString::fromUtf8(input->iformat->name).split(',').contains("mpeg") ||
                            QString::fromUtf8(input->iformat->name).split(',').contains("mpegts");
    const bool needScan = mpegStream || (video >= 0 && info.FrameCount <= 0) ||
                          (audio >= 0 && info.AudioSeconds < 0) || (video >= 0 && info.VideoSeconds < 0);
    const bool scannable = !(input->iformat->flags & AVFMT_NOFILE) && input->pb;
    if (needScan && scannable) {
        TSpan videoSpan;
        TSpan audioSpan;
        const int64_t size = std::max<int64_t>(1, avio_size(input->pb));
        int lastPercent = -1;
        AVPacket *packet = av_packet_alloc();
        while (packet && av_read_frame(input.get(), packet) >= 0) {
            if (packet->stream_index == video)
                videoSpan.Add(packet);
            else if (packet->stream_index == audio)
                audioSpan.Add(packet);
            av_packet_unref(packet);
            const int percent = int(std::clamp<int64_t>(avio_tell(input->pb) * 100 / size, 0, 100));
            if (progress && percent != lastPercent) {
                lastPercent = percent;
                progress(fileName, float(percent));
            }
        }
        av_packet_free(&packet);
        if (control && control->StopRequested()) {
            MclSetLastError(MCL_ERR_ABORTED, QString("The reading of \"%1\" was stopped").arg(fileName));
            return MCL_ERR_ABORTED;
        }
        if (video >= 0 && (mpegStream || info.FrameCount <= 0)) {
            info.FrameCount = videoSpan.Packets;
            info.VideoSeconds = info.FrameRate > 0 ? info.FrameCount / info.FrameRate
                                                   : videoSpan.Seconds(input->streams[video]->time_base);
        }
        if (audio >= 0 && (mpegStream || info.AudioSeconds < 0))
            info.AudioSeconds = audioSpan.Seconds(input->streams[audio]->time_base);
    }
    if (video >= 0 && info.VideoSeconds < 0)
        info.VideoSeconds = formatSeconds;
    if (video >= 0 && info.FrameCount <= 0 && info.FrameRate > 0)
        info.FrameCount = int(info.VideoSeconds * info.FrameRate + 0.5);
    if (audio >= 0 && info.AudioSeconds < 0)
        info.AudioSeconds = formatSeconds;
    if (progress)
        progress(fileName, 100.0f);
    return MCL_OK;
}

double MclMpegGetAspectRatio(const QString &fileName)
{
    QString error;
    TMclInput input = MclOpenInput(fileName, error);
    if (!input)
        return 0;
    const int video = MclChooseVideoStream(*input);
    if (video < 0)
        return 0;
    AVStream *s = input->streams[video];
    if (s->codecpar->width <= 0 || s->codecpar->height <= 0)
        return 0;
    const AVRational sar = av_guess_sample_aspect_ratio(input.get(), s, nullptr);
    const double pixel = sar.num > 0 && sar.den > 0 ? av_q2d(sar) : 1.0;
    return double(s->codecpar->width) * pixel / s->codecpar->height;
}

namespace {

// Packets read before giving up on a frame (a damaged file must not stall its reader).
constexpr int MaxGrabPackets = 5000;

} // namespace

bool MclFrameToPicture(const AVFrame *frame, const TMclClipColours &colours, AVRational sar, int maxWidth,
                       int maxHeight, QImage &image)
{
    if (frame->width <= 0 || frame->height <= 0 || int64_t(frame->width) * frame->height > MclMaxVideoPixels)
        return false;
    const double pixel = sar.num > 0 && sar.den > 0 ? av_q2d(sar) : 1.0;
    double w = frame->width * pixel;
    double h = frame->height;
    double scale = 1.0;
    if (maxWidth > 0)
        scale = std::min(scale, maxWidth / w);
    if (maxHeight > 0)
        scale = std::min(scale, maxHeight / h);
    const int outW = std::clamp(int(std::lround(w * scale)), 1, 16384);
    const int outH = std::clamp(int(std::lround(h * scale)), 1, 16384);
    TMclScaler sws(sws_getContext(frame->width, frame->height, AVPixelFormat(frame->format), outW, outH,
                                  AV_PIX_FMT_BGR0, SWS_BICUBIC, nullptr, nullptr, nullptr));
    if (!sws)
        return false;
    MclUseClipColours(sws.get(), colours, frame->format);
    QImage out = MclScalerTargetPicture(QSize(outW, outH));
    if (out.isNull())
        return false;
    uint8_t *dst[1] = {out.bits()};
    const int dstStride[1] = {int(out.bytesPerLine())};
    if (sws_scale(sws.get(), frame->data, frame->linesize, 0, frame->height, dst, dstStride) <= 0)
        return false;
    image = out;
    return true;
}

int MclStreamRotation(const AVStream *stream)
{
    const auto *matrix = reinterpret_cast<const int32_t *>(
        av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr));
    if (!matrix)
        return 0;
    const double counterClockwise = av_display_rotation_get(matrix);
    if (std::isnan(counterClockwise))
        return 0;
    const int quarter = int(std::lround(-counterClockwise / 90.0));
    return ((quarter % 4) + 4) % 4 * 90;
}

int MclGrabFrame(const QString &fileName, double seconds, int maxWidth, int maxHeight, QImage &image,
                 const std::atomic<bool> *abort)
{
    MclInstallFFmpegLog(); // FFmpeg's complaints about damaged files go to the library's log
    const auto aborted = [abort] { return abort && abort->load(); };
    const auto fail = [&](const QString &why) {
        MclSetLastError(MCL_ERR_READ_SOURCE, QString("Cannot read a frame of \"%1\": %2").arg(fileName, why));
        return int(MCL_ERR_READ_SOURCE);
    };
    QString error;
    TMclInput input = MclOpenInput(fileName, error);
    if (!input)
        return fail(error);
    const int video = MclChooseVideoStream(*input);
    if (video < 0)
        return fail("no video stream");
    AVStream *stream = input->streams[video];
    TMclCodec decoder = MclOpenDecoder(stream, error);
    if (!decoder)
        return fail(error);
    const AVRational sar = av_guess_sample_aspect_ratio(input.get(), stream, nullptr);
    const TMclClipColours colours = MclStreamColours(*stream->codecpar);
    // A clip stored on its side is shown upright, as the player shows it: the box holds the turned
    // picture.
    const int rotation = MclStreamRotation(stream);
    const bool sideways = rotation == 90 || rotation == 270;
    const int boxWidth = sideways ? maxHeight : maxWidth;
    const int boxHeight = sideways ? maxWidth : maxHeight;
    const auto toImage = [&](const AVFrame *decoded) {
        if (!MclFrameToPicture(decoded, colours, sar, boxWidth, boxHeight, image))
            return false;
        if (rotation != 0)
            image = image.transformed(QTransform().rotate(rotation));
        return true;
    };

    // Seek to the key frame before the wanted time; a clip shorter than that is read from its start.
    const double tb = av_q2d(stream->time_base);
    const int64_t start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    const double length = input->duration > 0 ? double(input->duration) / AV_TIME_BASE : 0;
    int64_t target = start;
    if (seconds > 0 && tb > 0 && (length <= 0 || seconds < length)) {
        target = start + int64_t(seconds / tb);
        // A palette clip is read from its start up to the target.
        if (MclSeekKeepsPictures(*stream) &&
            av_seek_frame(input.get(), video, target, AVSEEK_FLAG_BACKWARD) < 0) {
            av_seek_frame(input.get(), video, start, AVSEEK_FLAG_BACKWARD);
            target = start;
        }
    }

    TMclPacket packet(av_packet_alloc());
    TMclFrame frame(av_frame_alloc());
    TMclFrame last(av_frame_alloc());
    if (!packet || !frame || !last)
        return fail("out of memory");
    bool haveLast = false;
    bool flushing = false;
    int packets = 0;
    for (;;) {
        if (aborted()) {
            MclSetLastError(MCL_ERR_ABORTED, "Aborted");
            return MCL_ERR_ABORTED;
        }
        const int got = avcodec_receive_frame(decoder.get(), frame.get());
        if (got == 0) {
            const int64_t pts = frame->best_effort_timestamp;
            if (pts == AV_NOPTS_VALUE || pts >= target)
                return toImage(frame.get()) ? int(MCL_OK) : fail("unusable frame");
            av_frame_unref(last.get());
            av_frame_move_ref(last.get(), frame.get());
            haveLast = true;
            continue;
        }
        if (got != AVERROR(EAGAIN) || flushing)
            break; // the end, or a decoder that gave up
        MclFeedDecoder(*input, *decoder, video, *packet, flushing, ++packets > MaxGrabPackets);
    }
    // The clip ends before the wanted time: its last frame.
    if (haveLast && toImage(last.get()))
        return MCL_OK;
    return fail("no frame could be decoded");
}

} // namespace vtl
