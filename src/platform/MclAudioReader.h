// Decodes the sound of a media file into interleaved float stereo at a chosen sample rate, from its
// start or from a position sought to: the reader under the conversions' sound and under the player of
// music files.
#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

namespace vtl {

class TMclAudioReader
{
public:
    static constexpr int Channels = 2;

    TMclAudioReader();
    ~TMclAudioReader();
    TMclAudioReader(const TMclAudioReader &) = delete;
    TMclAudioReader &operator=(const TMclAudioReader &) = delete;

    // Opens the first sound stream of the file; false with Error set when the file cannot be read or
    // holds no sound (then HasAudioStream() is false and ContainerMicroseconds() still tells the length).
    [[nodiscard]] bool Open(const QString &FileName, int SampleRate, QString &Error);
    bool HasAudioStream() const;
    // The file's length as its container states it, in microseconds; 0 when unknown.
    std::int64_t ContainerMicroseconds() const;
    int SampleRate() const;

    // Appends decoded samples to Out; false once the end was reached and nothing more came.
    bool Read(std::vector<float> &Out);
    // Goes to sample frame Frame (at the output rate): the next Read gives samples from there on.
    // False when the file cannot seek; the reader then stays where it was.
    [[nodiscard]] bool SeekFrame(std::int64_t Frame);

private:
    struct TState;
    std::unique_ptr<TState> S;
};

} // namespace vtl
