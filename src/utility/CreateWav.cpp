/*
 * Builds a RIFF/WAVE header in memory and saves it as a whole file. The two quality choices of a
 * recording become a format, the format becomes a header with data size 0, and the save either
 * replaces the target or leaves it alone.
 */
#include "utility/CreateWav.h"

#include <QSaveFile>
#include <QtEndian>

#include <algorithm>
#include <cstdint>

namespace vtl {

namespace {

void put32(QByteArray &out, std::uint32_t value)
{
    // The value goes through a byte buffer so that the file is little-endian on any host: 36 is
    // stored as 24 00 00 00 in hex.
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

void put16(QByteArray &out, std::uint16_t value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

} // namespace

QByteArray MakeWavHeader(int Channels, int BitsPerSample, int SamplesPerSecond, std::int64_t DataBytes)
{
    const std::uint32_t bytesPerSample = static_cast<std::uint32_t>(BitsPerSample / 8);
    // The RIFF size is 36 + data, so data stops 36 short of the 32-bit maximum to keep that sum
    // from wrapping; a negative size counts as 0.
    const auto data = static_cast<std::uint32_t>(std::clamp<std::int64_t>(DataBytes, 0, 0xFFFFFFFFLL - 36));
    QByteArray header;
    header.reserve(WavHeaderSize);
    header.append("RIFF", 4);
    put32(header, 36 + data);
    header.append("WAVE", 4);
    header.append("fmt ", 4);
    put32(header, 16);
    put16(header, 1);
    put16(header, static_cast<std::uint16_t>(Channels));
    put32(header, static_cast<std::uint32_t>(SamplesPerSecond));
    // 16-bit stereo at 44100 gives 44100 * 2 * 2 = 176400, with a block align of 4 below.
    put32(header, static_cast<std::uint32_t>(SamplesPerSecond) * static_cast<std::uint32_t>(Channels) *
                      bytesPerSample);
    put16(header, static_cast<std::uint16_t>(static_cast<std::uint32_t>(Channels) * bytesPerSample));
    put16(header, static_cast<std::uint16_t>(BitsPerSample));
    header.append("data", 4);
    put32(header, data);
    return header;
}

bool WriteWavHeader(int Channels, int BitsPerSample, int SamplesPerSecond, const QString &FileName)
{
    // QSaveFile writes to a temporary file, so an earlier file of this name stays intact until
    // commit() succeeds.
    QSaveFile file(FileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray header = MakeWavHeader(Channels, BitsPerSample, SamplesPerSecond);
    if (file.write(header) != header.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

TWavFormat RecordingWavFormat(bool Stereo, bool HighQuality)
{
    return {Stereo ? 2 : 1, HighQuality ? 16 : 8, HighQuality ? 44100 : 11025};
}

bool CreateRecordingWavFile(const QString &FileName, bool Stereo, bool HighQuality)
{
    const TWavFormat format = RecordingWavFormat(Stereo, HighQuality);
    return WriteWavHeader(format.Channels, format.BitsPerSample, format.SamplesPerSecond, FileName);
}

} // namespace vtl
