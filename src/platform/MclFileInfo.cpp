#include "platform/MclFileInfo.h"

#include "platform/Mcl.h"
#include "platform/MclConversion.h"

#include <algorithm>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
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

} // namespace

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

} // namespace vtl
