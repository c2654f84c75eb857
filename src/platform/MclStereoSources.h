// The audio a conversion encodes, as interleaved float stereo at the output's rate: silence of a given
// length or a decoded file; and the filling of an encoder's audio frame from such samples.
#pragma once

#include "platform/MclAudioReader.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

struct AVFrame;

namespace vtl {

constexpr int MclStereoChannels = 2;

class TMclStereoSource
{
public:
    virtual ~TMclStereoSource() = default;
    // Appends samples to Out; false at the end.
    [[nodiscard]] virtual bool Read(std::vector<float> &Out) = 0;
};

class TMclSilenceSource : public TMclStereoSource
{
public:
    explicit TMclSilenceSource(int64_t Frames)
        : FRemaining(Frames)
    {}
    [[nodiscard]] bool Read(std::vector<float> &Out) override;

private:
    int64_t FRemaining;
};

class TMclFileStereoSource : public TMclStereoSource
{
public:
    // Throws TMclFailure (MCL_ERR_READ_SOURCE) when the file holds no readable audio; a video without a
    // soundtrack gives silence for its length.
    TMclFileStereoSource(const QString &FileName, int SampleRate);

    [[nodiscard]] bool Read(std::vector<float> &Out) override;

private:
    TMclAudioReader FReader;
    std::unique_ptr<TMclSilenceSource> FSilence;
};

// Fills an encoder's audio frame of Size sample frames (format set, buffer allocated) from interleaved
// float stereo: the first Frames from Src, silence after them. Throws TMclFailure for a sample format no
// encoder here takes.
void MclPutStereoSamples(AVFrame *F, const float *Src, int Frames, int Size);

} // namespace vtl
