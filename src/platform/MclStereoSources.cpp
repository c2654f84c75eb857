/*
 * Supplies a conversion's audio in blocks of interleaved float stereo and writes such samples into
 * encoder frames. A file source settles at construction whether its blocks come from the reader or
 * from generated silence, and its reads follow that choice to the end. The frame filler works
 * separately, converting to the sample format and layout the frame states.
 */
#include "platform/MclStereoSources.h"
#include "platform/Mcl.h"
#include "platform/MclOutputFile.h"

#include <algorithm>
#include <cmath>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/mathematics.h>
#include <libavutil/samplefmt.h>
}

namespace vtl {

bool TMclSilenceSource::Read(std::vector<float> &Out)
{
    if (FRemaining <= 0)
        return false;
    // Silence comes in blocks of at most 4096 frames: 10000 frames give 4096, 4096 and 1808, then
    // false with nothing appended.
    const int64_t n = std::min<int64_t>(FRemaining, 4096);
    Out.insert(Out.end(), size_t(n * MclStereoChannels), 0.0f);
    FRemaining -= n;
    return true;
}

TMclFileStereoSource::TMclFileStereoSource(const QString &FileName, int SampleRate)
{
    QString error;
    if (FReader.Open(FileName, SampleRate, error))
        return;
    // A video without a soundtrack: silence for its length keeps the following audio in step.
    const int64_t duration = FReader.ContainerMicroseconds();
    // Silence stands in only for a missing soundtrack of known length; one that exists but cannot
    // be opened is an error.
    if (FReader.HasAudioStream() || duration <= 0)
        throw TMclFailure{MCL_ERR_READ_SOURCE,
                          QString("Cannot read audio file \"%1\": %2").arg(FileName, error)};
    // Microseconds become sample frames: 2,500,000 at 48000 Hz give 120000.
    FSilence = std::make_unique<TMclSilenceSource>(av_rescale(duration, SampleRate, AV_TIME_BASE));
}

bool TMclFileStereoSource::Read(std::vector<float> &Out)
{
    return FSilence ? FSilence->Read(Out) : FReader.Read(Out);
}

void MclPutStereoSamples(AVFrame *F, const float *Src, int Frames, int Size)
{
    constexpr int channels = MclStereoChannels;
    const auto fmt = AVSampleFormat(F->format);
    // Silencing the whole frame first leaves the tail after Frames silent, as the loop overwrites
    // only the start.
    av_samples_set_silence(F->extended_data, 0, Size, channels, fmt);
    const bool planar = av_sample_fmt_is_planar(fmt);
    const AVSampleFormat packed = av_get_packed_sample_fmt(fmt);
    for (int i = 0; i < Frames; ++i) {
        for (int ch = 0; ch < channels; ++ch) {
            const float v = std::clamp(Src[i * channels + ch], -1.0f, 1.0f);
            const int plane = planar ? ch : 0;
            // The right sample of frame 3 is index 3 of plane 1 when planar, index 7 of plane 0
            // when packed.
            const int index = planar ? i : i * channels + ch;
            switch (packed) {
            case AV_SAMPLE_FMT_S16:
                reinterpret_cast<int16_t *>(F->extended_data[plane])[index] =
                    int16_t(std::lrint(v * 32767.0f));
                break;
            case AV_SAMPLE_FMT_S32:
                // Scaled in double because a float rounds 2147483647 up to 2147483648, which
                // overflows int32_t at full scale.
                reinterpret_cast<int32_t *>(F->extended_data[plane])[index] =
                    int32_t(std::lrint(double(v) * 2147483647.0));
                break;
            case AV_SAMPLE_FMT_FLT:
                reinterpret_cast<float *>(F->extended_data[plane])[index] = v;
                break;
            case AV_SAMPLE_FMT_DBL:
                reinterpret_cast<double *>(F->extended_data[plane])[index] = v;
                break;
            default:
                throw TMclFailure{MCL_ERR_ENCODE, "Unsupported audio sample format"};
            }
        }
    }
}

} // namespace vtl
