// The sound decoder under the conversions and the music player: every sample from the start, from a
// position sought to, and from the start again after the end.
#include "platform/MclAudioReader.h"
#include "TestSupport.h"

#include <QtEndian>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

using namespace vtl;
using namespace vtl::test;

namespace {

constexpr int Rate = 8000;
constexpr int Frames = 8000;
constexpr int Step = 8;

// A mono 16-bit WAV whose sample i is (i - Frames / 2) * Step: each value tells its place.
void WriteRampWav(const QString &file)
{
    QByteArray data(Frames * 2, Qt::Uninitialized);
    for (int i = 0; i < Frames; ++i)
        qToLittleEndian<qint16>(qint16((i - Frames / 2) * Step), data.data() + i * 2);
    QByteArray wav("RIFF");
    const auto u32 = [&](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        wav.append(b, 4);
    };
    const auto u16 = [&](quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        wav.append(b, 2);
    };
    u32(quint32(36 + data.size()));
    wav.append("WAVEfmt ");
    u32(16);
    u16(1);
    u16(1);
    u32(Rate);
    u32(Rate * 2);
    u16(2);
    u16(16);
    wav.append("data");
    u32(quint32(data.size()));
    wav.append(data);
    writeAll(file, wav);
}

// The frame the first samples read stand for; -1 when fewer than two frames came.
int FirstFrame(const std::vector<float> &stereo)
{
    if (stereo.size() < 4)
        return -1;
    const double step = double(stereo[2]) - double(stereo[0]);
    return int(std::lround(double(stereo[0]) / step)) + Frames / 2;
}

std::vector<float> ReadAll(TMclAudioReader &reader)
{
    std::vector<float> all;
    while (reader.Read(all)) {
    }
    return all;
}

class MclAudioReaderTest : public TempDirTest
{};

} // namespace

TEST_F(MclAudioReaderTest, ReadsFromTheStartFromASoughtFrameAndAgainAfterTheEnd)
{
    const QString file = path("ramp.wav");
    WriteRampWav(file);
    TMclAudioReader reader;
    QString error;
    ASSERT_TRUE(reader.Open(file, Rate, error)) << error.toStdString();
    EXPECT_TRUE(reader.HasAudioStream());
    EXPECT_EQ(reader.ContainerMicroseconds(), 1000000);

    std::vector<float> all = ReadAll(reader);
    ASSERT_EQ(all.size(), std::size_t(Frames * TMclAudioReader::Channels));
    EXPECT_EQ(FirstFrame(all), 0);
    EXPECT_EQ(all[0], all[1]) << "mono goes to both channels";

    for (const int frame : {0, 1, 1234, 4000, Frames - 2}) {
        SCOPED_TRACE(frame);
        ASSERT_TRUE(reader.SeekFrame(frame));
        const std::vector<float> rest = ReadAll(reader);
        EXPECT_EQ(FirstFrame(rest), frame);
        EXPECT_EQ(rest.size(), std::size_t((Frames - frame) * TMclAudioReader::Channels));
    }
}

TEST_F(MclAudioReaderTest, AFileWithoutSoundDoesNotOpen)
{
    writeAll(path("noise.wav"), QByteArray(5000, 'x'));
    TMclAudioReader reader;
    QString error;
    EXPECT_FALSE(reader.Open(path("noise.wav"), Rate, error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(reader.HasAudioStream());
    std::vector<float> none;
    EXPECT_FALSE(reader.Read(none));
    EXPECT_FALSE(reader.SeekFrame(0));
}
