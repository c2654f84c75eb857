/*
 * Pulls packets from one audio stream, decodes them and resamples each frame, appending the result
 * to the caller's vector. Open must succeed before Read or SeekFrame do anything. Read alternates
 * between decoder output and packet input until samples come, and takes the resampler's remainder
 * at the end. SeekFrame jumps to an earlier packet and resets the pipeline; SkipTo and NextFrame
 * then let the conversion cut the surplus, so that sound starts at the wanted frame where
 * timestamps are known.
 */
#include "platform/MclAudioReader.h"

#include "platform/MclConversion.h"

#include <algorithm>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

namespace vtl {

// Holds the decoding state of one opened file. Open replaces it as a unit, so no flag or buffer of
// an earlier file survives.
struct TMclAudioReader::TState
{
    struct TResamplerCloser
    {
        void operator()(SwrContext *c) const { swr_free(&c); }
    };
    using TResampler = std::unique_ptr<SwrContext, TResamplerCloser>;

    int Rate = 0;
    TMclInput Input;
    int Stream = -1;
    TMclCodec Decoder;
    TMclPacket Packet;
    TMclFrame Frame;
    TResampler Resampler;
    int InRate = 0;
    int InFormat = -1;
    // At a normal end these are set in the order Flushing (no packets left), Done (no frames left
    // in the decoder), Drained (resampler's remainder taken).
    bool Done = false;
    bool Flushing = false;
    bool Drained = false;
    // After a seek: samples before this output frame are dropped; -1 when nothing is to be dropped.
    std::int64_t SkipTo = -1;
    // The output frame the next appended sample stands for, once a decoded frame told it (-1 before).
    std::int64_t NextFrame = -1;

    bool Setup(const AVFrame *frame)
    {
        AVChannelLayout outLayout = AV_CHANNEL_LAYOUT_STEREO;
        AVChannelLayout inLayout{};
        if (frame->ch_layout.nb_channels > 0)
            av_channel_layout_copy(&inLayout, &frame->ch_layout);
        else
            av_channel_layout_default(&inLayout, Channels);
        if (inLayout.order == AV_CHANNEL_ORDER_UNSPEC)
            av_channel_layout_default(&inLayout, inLayout.nb_channels);
        SwrContext *raw = nullptr;
        const int err = swr_alloc_set_opts2(&raw, &outLayout, AV_SAMPLE_FMT_FLT, Rate, &inLayout,
                                            AVSampleFormat(frame->format), frame->sample_rate, 0, nullptr);
        av_channel_layout_uninit(&inLayout);
        Resampler.reset(raw);
        InRate = frame->sample_rate;
        InFormat = frame->format;
        return err >= 0 && swr_init(Resampler.get()) >= 0;
    }

    void Convert(const AVFrame *frame, std::vector<float> &out)
    {
        if ((!Resampler || InRate != frame->sample_rate || InFormat != frame->format) && !Setup(frame)) {
            Done = true; // a sound that cannot be resampled ends here
            return;
        }
        const int maxOut = swr_get_out_samples(Resampler.get(), frame->nb_samples);
        if (maxOut <= 0)
            return;
        // Once this gives a position of 0 or more, later timestamps are ignored and the position
        // is counted in samples. With time base 1/1000, rate 48000 and timestamp 2490, NextFrame
        // becomes 2490 * 48000 / 1000 = 119520.
        if (NextFrame < 0 && frame->best_effort_timestamp != AV_NOPTS_VALUE) {
            const AVRational base = Input->streams[Stream]->time_base;
            NextFrame = av_rescale(frame->best_effort_timestamp, std::int64_t(base.num) * Rate, base.den);
        }
        const std::size_t start = out.size();
        // maxOut is an upper bound, so the vector is grown to it, filled in place and cut back to
        // what came; an error counts as 0 samples and leaves the vector as it was.
        out.resize(start + std::size_t(maxOut) * Channels);
        auto *dst = reinterpret_cast<std::uint8_t *>(out.data() + start);
        const int n = swr_convert(Resampler.get(), &dst, maxOut,
                                  const_cast<const std::uint8_t **>(frame->extended_data), frame->nb_samples);
        out.resize(start + std::size_t(std::max(0, n)) * Channels);
        DropBeforeSeekTarget(out, start);
    }

    void Drain(std::vector<float> &out)
    {
        const int maxOut = swr_get_out_samples(Resampler.get(), 0);
        if (maxOut <= 0)
            return;
        const std::size_t start = out.size();
        out.resize(start + std::size_t(maxOut) * Channels);
        auto *dst = reinterpret_cast<std::uint8_t *>(out.data() + start);
        const int n = swr_convert(Resampler.get(), &dst, maxOut, nullptr, 0);
        out.resize(start + std::size_t(std::max(0, n)) * Channels);
        DropBeforeSeekTarget(out, start);
    }

    // A seek lands on the packet at or before its target: what comes before the target is dropped.
    void DropBeforeSeekTarget(std::vector<float> &out, std::size_t start)
    {
        const auto added = std::int64_t((out.size() - start) / Channels);
        if (SkipTo >= 0 && NextFrame >= 0) {
            // With SkipTo 120000, NextFrame 119520 and 1024 added frames, 480 are erased and 544
            // stay. A piece of 400 frames would go entirely and leave SkipTo set for the next one.
            const std::int64_t drop = std::clamp<std::int64_t>(SkipTo - NextFrame, 0, added);
            out.erase(out.begin() + std::ptrdiff_t(start),
                      out.begin() + std::ptrdiff_t(start + drop * Channels));
            if (drop < added)
                SkipTo = -1;
        }
        // Counts the erased frames too, because the position advances by what was decoded, not by
        // what was kept.
        if (NextFrame >= 0)
            NextFrame += added;
    }
};

TMclAudioReader::TMclAudioReader()
    : S(std::make_unique<TState>())
{}

TMclAudioReader::~TMclAudioReader() = default;

bool TMclAudioReader::Open(const QString &FileName, int SampleRate, QString &Error)
{
    S = std::make_unique<TState>();
    S->Rate = SampleRate;
    S->Input = MclOpenInput(FileName, Error);
    if (!S->Input)
        return false;
    // FFmpeg chooses the stream it rates best, which need not be the first.
    S->Stream = av_find_best_stream(S->Input.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (S->Stream < 0) {
        Error = QStringLiteral("no audio stream");
        return false;
    }
    S->Decoder = MclOpenDecoder(S->Input->streams[S->Stream], Error);
    if (!S->Decoder)
        return false;
    S->Packet.reset(av_packet_alloc());
    S->Frame.reset(av_frame_alloc());
    if (!S->Packet || !S->Frame) {
        Error = QStringLiteral("Out of memory");
        return false;
    }
    return true;
}

bool TMclAudioReader::HasAudioStream() const
{
    return S->Input && S->Stream >= 0;
}

std::int64_t TMclAudioReader::ContainerMicroseconds() const
{
    return S->Input && S->Input->duration > 0 ? S->Input->duration : 0;
}

int TMclAudioReader::SampleRate() const
{
    return S->Rate;
}

// Returns true after one converted frame, possibly with nothing appended while the resampler is
// still filling up, so callers must loop on the result and not on the size of Out.
bool TMclAudioReader::Read(std::vector<float> &Out)
{
    if (!S->Decoder)
        return false;
    while (!S->Done) {
        const int got = avcodec_receive_frame(S->Decoder.get(), S->Frame.get());
        if (got == 0) {
            const std::size_t before = Out.size();
            S->Convert(S->Frame.get(), Out);
            av_frame_unref(S->Frame.get());
            if (Out.size() > before || S->SkipTo < 0)
                return true;
            continue; // all of it lay before the seek target
        }
        if (got != AVERROR(EAGAIN)) {
            S->Done = true; // the end, or a damaged tail: keep what was decoded
            break;
        }
        if (S->Flushing)
            continue;
        const int err = av_read_frame(S->Input.get(), S->Packet.get());
        if (err < 0) {
            S->Flushing = true;
            avcodec_send_packet(S->Decoder.get(), nullptr);
            continue;
        }
        if (S->Packet->stream_index == S->Stream)
            avcodec_send_packet(S->Decoder.get(), S->Packet.get()); // a damaged packet is skipped
        av_packet_unref(S->Packet.get());
    }
    // Drain the resampler once.
    if (S->Resampler && !S->Drained) {
        S->Drained = true;
        const std::size_t before = Out.size();
        S->Drain(Out);
        return Out.size() > before;
    }
    return false;
}

bool TMclAudioReader::SeekFrame(std::int64_t Frame)
{
    if (!S->Decoder || S->Rate <= 0)
        return false;
    Frame = std::max<std::int64_t>(Frame, 0);
    const AVStream *stream = S->Input->streams[S->Stream];
    const std::int64_t start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    // With rate 48000, time base 1/1000 and a stream start of 500, frame 96000 gives the target
    // 500 + 2000 = 2500.
    const std::int64_t target =
        start + av_rescale(Frame, stream->time_base.den, std::int64_t(stream->time_base.num) * S->Rate);
    if (av_seek_frame(S->Input.get(), S->Stream, target, AVSEEK_FLAG_BACKWARD) < 0)
        return false;
    // Removes frames from before the jump and lets a decoder that was already flushed take packets
    // again.
    avcodec_flush_buffers(S->Decoder.get());
    // The resampler may still hold samples from the old position; Convert builds a new one at the
    // next frame.
    S->Resampler.reset();
    S->Done = false;
    S->Flushing = false;
    S->Drained = false;
    S->NextFrame = -1;
    // NextFrame comes from raw timestamps, which include the stream's start, so the start is added
    // here too: 96000 + 500 * 48000 / 1000 = 120000.
    S->SkipTo =
        Frame + av_rescale(start, std::int64_t(stream->time_base.num) * S->Rate, stream->time_base.den);
    return true;
}

} // namespace vtl
