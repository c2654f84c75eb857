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
#include <map>
#include <memory>
#include <mutex>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libswscale/swscale.h>
}

namespace vtl {

namespace {

// The first real video stream (cover pictures of music files do not count), or -1.
int FindVideoStream(const AVFormatContext *input)
{
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        const AVStream *s = input->streams[i];
        if (s->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && !(s->disposition & AV_DISPOSITION_ATTACHED_PIC))
            return int(i);
    }
    return -1;
}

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

// Why a video stream whose parser tells no picture sizes is refused: it is decoded through by a decoder
// bounded to MclMaxVideoPixels, and each picture's size checked.
std::optional<QString> DecodedSizeRefusal(const QString &fileName, int streamIndex, TMclPictureBound bound)
{
    QString error;
    const TMclInput input = MclOpenInput(fileName, error);
    if (!input || streamIndex >= int(input->nb_streams))
        return std::nullopt;
    const TMclCodec decoder = MclOpenDecoder(input->streams[streamIndex], error);
    const TMclPacket packet(av_packet_alloc());
    const TMclFrame frame(av_frame_alloc());
    if (!decoder || !packet || !frame)
        return std::nullopt;
    bool flushing = false;
    for (;;) {
        const int got = avcodec_receive_frame(decoder.get(), frame.get());
        if (got == 0) {
            if (auto refusal = MclVideoSizeRefusal(frame->width, frame->height, bound))
                return refusal;
            av_frame_unref(frame.get());
            continue;
        }
        if (got != AVERROR(EAGAIN))
            return MclDecoderSizeRefusal(*decoder, got);
        if (flushing)
            return std::nullopt;
        if (av_read_frame(input.get(), packet.get()) < 0) {
            flushing = true;
            avcodec_send_packet(decoder.get(), nullptr);
            continue;
        }
        const int sent =
            packet->stream_index == streamIndex ? avcodec_send_packet(decoder.get(), packet.get()) : 0;
        av_packet_unref(packet.get());
        if (auto refusal = MclDecoderSizeRefusal(*decoder, sent))
            return refusal;
    }
}

// The verdicts of files read before, while a file keeps its size and time: a clip that plays again (a
// slide show that loops) is not read through again.
struct TSizeVerdict
{
    qint64 Bytes = -1;
    QDateTime Modified;
    std::optional<QString> Refusal;
};
std::mutex GVerdictMutex;
std::map<std::pair<QString, TMclPictureBound>, TSizeVerdict> GVerdicts;
constexpr size_t MaxVerdicts = 256;

std::optional<QString> ReadSizeRefusal(const QString &fileName, TMclPictureBound bound)
{
    bool tooLarge = false;
    QString reason;
    const TMclInput input = MclOpenInput(fileName, reason, &tooLarge);
    if (tooLarge)
        return reason;
    if (!input)
        return std::nullopt;
    // Every frame of every video stream: a player may take any of them, and a stream may grow after its
    // header. The packets are read once, their headers parsed, nothing decoded.
    // Streams may also appear while the file is read (MPEG program streams).
    std::vector<std::unique_ptr<TMclFrameSizeCheck>> checks;
    const auto checkOf = [&](unsigned index) -> TMclFrameSizeCheck * {
        while (checks.size() < input->nb_streams) {
            const AVStream *s = input->streams[checks.size()];
            const bool video = s->codecpar->codec_type == AVMEDIA_TYPE_VIDEO &&
                               !(s->disposition & AV_DISPOSITION_ATTACHED_PIC);
            checks.push_back(video ? std::make_unique<TMclFrameSizeCheck>(*s, bound) : nullptr);
        }
        return index < checks.size() ? checks[index].get() : nullptr;
    };
    const TMclPacket packet(av_packet_alloc());
    if (!packet)
        return std::nullopt;
    while (av_read_frame(input.get(), packet.get()) >= 0) {
        TMclFrameSizeCheck *check = checkOf(unsigned(packet->stream_index));
        std::optional<QString> refusal = check ? check->Refusal(*packet) : std::nullopt;
        av_packet_unref(packet.get());
        if (refusal)
            return refusal;
    }
    for (size_t i = 0; i < checks.size(); ++i) {
        if (!checks[i] || checks[i]->SizesTold())
            continue;
        if (auto refusal = DecodedSizeRefusal(fileName, int(i), bound))
            return refusal;
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> MclVideoSizeRefusal(const QString &fileName, TMclPictureBound bound)
{
    const QFileInfo file(fileName);
    const auto key = std::make_pair(file.absoluteFilePath(), bound);
    const qint64 bytes = file.size();
    const QDateTime modified = file.lastModified();
    {
        std::lock_guard lock(GVerdictMutex);
        const auto known = GVerdicts.find(key);
        if (known != GVerdicts.end() && known->second.Bytes == bytes && known->second.Modified == modified)
            return known->second.Refusal;
    }
    std::optional<QString> refusal = ReadSizeRefusal(fileName, bound);
    std::lock_guard lock(GVerdictMutex);
    if (GVerdicts.size() >= MaxVerdicts)
        GVerdicts.clear();
    GVerdicts[key] = TSizeVerdict{bytes, modified, refusal};
    return refusal;
}

int MclGetFileInfo(const QString &fileName, int, TMclFileInfo &info, const TMclInfoProgressFunc &progress,
                   int)
{
    info = TMclFileInfo{};
    QString error;
    TMclInput input = MclOpenInput(fileName, error);
    if (!input) {
        MclSetLastError(MCL_ERR_READ_SOURCE, QString("Cannot read \"%1\": %2").arg(fileName, error));
        return MCL_ERR_READ_SOURCE;
    }
    const int video = FindVideoStream(input.get());
    const int audio = av_find_best_stream(input.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    const double formatSeconds = input->duration > 0 ? double(input->duration) / AV_TIME_BASE : 0;
    if (video >= 0) {
        const AVStream *s = input->streams[video];
        info.VideoPresent = 1;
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
    const int video = FindVideoStream(input.get());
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

// The frame as a picture of its display shape fitted inside the box.
bool FrameToImage(const AVFrame *frame, AVRational sar, int maxWidth, int maxHeight, QImage &image)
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
    MclUseFrameColours(sws.get(), frame);
    QImage out(outW, outH, QImage::Format_RGB32);
    if (out.isNull())
        return false;
    uint8_t *dst[1] = {out.bits()};
    const int dstStride[1] = {int(out.bytesPerLine())};
    if (sws_scale(sws.get(), frame->data, frame->linesize, 0, frame->height, dst, dstStride) <= 0)
        return false;
    image = out;
    return true;
}

// The clockwise turn (0, 90, 180 or 270 degrees) the clip's display matrix asks for: players show the
// clip turned so.
int StreamRotation(const AVStream *stream)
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

} // namespace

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
    const int video = FindVideoStream(input.get());
    if (video < 0)
        return fail("no video stream");
    AVStream *stream = input->streams[video];
    TMclCodec decoder = MclOpenDecoder(stream, error);
    if (!decoder)
        return fail(error);
    const AVRational sar = av_guess_sample_aspect_ratio(input.get(), stream, nullptr);
    // A clip stored on its side is shown upright, as the player shows it: the box holds the turned
    // picture.
    const int rotation = StreamRotation(stream);
    const bool sideways = rotation == 90 || rotation == 270;
    const int boxWidth = sideways ? maxHeight : maxWidth;
    const int boxHeight = sideways ? maxWidth : maxHeight;
    const auto toImage = [&](const AVFrame *decoded) {
        if (!FrameToImage(decoded, sar, boxWidth, boxHeight, image))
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
        if (av_seek_frame(input.get(), video, target, AVSEEK_FLAG_BACKWARD) < 0) {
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
        if (got != AVERROR(EAGAIN))
            break; // the end, or a decoder that gave up
        if (flushing)
            break;
        if (++packets > MaxGrabPackets || av_read_frame(input.get(), packet.get()) < 0) {
            flushing = true;
            avcodec_send_packet(decoder.get(), nullptr);
            continue;
        }
        if (packet->stream_index == video)
            avcodec_send_packet(decoder.get(), packet.get()); // a damaged packet is skipped
        av_packet_unref(packet.get());
    }
    // The clip ends before the wanted time: its last frame.
    if (haveLast && toImage(last.get()))
        return MCL_OK;
    return fail("no frame could be decoded");
}

} // namespace vtl
