// The start of a new sound recording: a 44-byte RIFF/WAVE header for PCM audio with an empty data chunk.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace vtl {

inline constexpr int WavHeaderSize = 44;

// The header (little-endian): "RIFF", 36 + data size, "WAVE", "fmt ", 16, 1 (PCM), channels, samples per
// second, bytes per second, block align, bits per sample, "data", data size (0 for a new recording; a
// recording completed with its data gives its size, at most what the 32-bit fields hold).
QByteArray MakeWavHeader(int Channels, int BitsPerSample, int SamplesPerSecond, std::int64_t DataBytes = 0);
// Creates or replaces the file with the header alone; false on any file error.
[[nodiscard]] bool WriteWavHeader(int Channels, int BitsPerSample, int SamplesPerSecond,
                                  const QString &FileName);
// The sound format of a recording.
struct TWavFormat
{
    int Channels = 1;
    int BitsPerSample = 16;
    int SamplesPerSecond = 44100;
    [[nodiscard]] int BlockAlign() const { return Channels * (BitsPerSample / 8); }
    [[nodiscard]] int BytesPerSecond() const { return SamplesPerSecond * BlockAlign(); }
};
// Mono or stereo; high quality is 16 bits at 44100 samples per second, else 8 bits at 11025.
[[nodiscard]] TWavFormat RecordingWavFormat(bool Stereo, bool HighQuality);
// A new recording in that format: the header alone.
[[nodiscard]] bool CreateRecordingWavFile(const QString &FileName, bool Stereo, bool HighQuality);

} // namespace vtl
