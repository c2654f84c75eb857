/*
 * Compares MakeWavHeader with a literal 44-byte header and with the fields of a table of formats,
 * then reads back the files that the two file functions write. The file checks use MakeWavHeader's
 * own result as the expected content, so they mean something only while the byte-level tests pass.
 * Two small readers decode header fields at fixed offsets.
 */
#include "utility/CreateWav.h"
#include "TestSupport.h"

#include <QtEndian>

using namespace vtl;

namespace {

// There is no bounds check: the array must hold at least offset + 4 bytes. Reading through a byte
// pointer also works for offsets that are not aligned for the type.
std::uint32_t at32(const QByteArray &h, int offset)
{
    return qFromLittleEndian<std::uint32_t>(h.constData() + offset);
}

std::uint16_t at16(const QByteArray &h, int offset)
{
    return qFromLittleEndian<std::uint16_t>(h.constData() + offset);
}

} // namespace

TEST(CreateWav, HighQualityStereoHeaderByteForByte)
{
    const QByteArray expected = QByteArray::fromHex("52494646"   // "RIFF"
                                                    "24000000"   // 36
                                                    "57415645"   // "WAVE"
                                                    "666d7420"   // "fmt "
                                                    "10000000"   // 16
                                                    "0100"       // PCM
                                                    "0200"       // 2 channels
                                                    "44ac0000"   // 44100
                                                    "10b10200"   // 176400 bytes per second
                                                    "0400"       // block align 4
                                                    "1000"       // 16 bits
                                                    "64617461"   // "data"
                                                    "00000000"); // no data yet
    EXPECT_EQ(MakeWavHeader(2, 16, 44100), expected);
}

TEST(CreateWav, FieldsForATableOfFormats)
{
    // The expected numbers are written out, not computed, so the test does not repeat the formula.
    // Six channels of 24 bits take 6 * 3 = 18 bytes a frame, and 18 * 48000 gives 864000 bytes a
    // second.
    struct Case
    {
        int channels, bits, rate;
        std::uint32_t bytesPerSecond;
        std::uint16_t blockAlign;
    };
    const Case cases[] = {
        {1, 8, 11025, 11025, 1}, {2, 16, 44100, 176400, 4},  {1, 16, 22050, 44100, 2},
        {2, 8, 8000, 16000, 2},  {6, 24, 48000, 864000, 18}, {2, 32, 96000, 768000, 8},
    };
    for (const Case &c : cases) {
        const QByteArray h = MakeWavHeader(c.channels, c.bits, c.rate);
        // This ends the test on a wrong size, because the reads below would run past a short
        // array.
        ASSERT_EQ(h.size(), 44);
        EXPECT_EQ(h.left(4), "RIFF");
        EXPECT_EQ(at32(h, 4), 36u);
        EXPECT_EQ(h.mid(8, 8), "WAVEfmt ");
        EXPECT_EQ(at32(h, 16), 16u);
        EXPECT_EQ(at16(h, 20), 1u);
        EXPECT_EQ(at16(h, 22), c.channels);
        EXPECT_EQ(at32(h, 24), std::uint32_t(c.rate));
        EXPECT_EQ(at32(h, 28), c.bytesPerSecond) << c.channels << "x" << c.bits << "@" << c.rate;
        EXPECT_EQ(at16(h, 32), c.blockAlign);
        EXPECT_EQ(at16(h, 34), c.bits);
        EXPECT_EQ(h.mid(36, 4), "data");
        EXPECT_EQ(at32(h, 40), 0u);
    }
}

class WavFiles : public vtl::test::TempDirTest
{};

TEST_F(WavFiles, RecordingFiles)
{
    ASSERT_TRUE(CreateRecordingWavFile(path("hq.wav"), true, true));
    EXPECT_EQ(vtl::test::readAll(path("hq.wav")), MakeWavHeader(2, 16, 44100));
    // The old file is far longer than a header, so leftover bytes would show in the comparison
    // below.
    vtl::test::writeAll(path("lq.wav"), QByteArray(5000, 'x')); // replaced whole
    ASSERT_TRUE(CreateRecordingWavFile(path("lq.wav"), false, false));
    const QByteArray lq = vtl::test::readAll(path("lq.wav"));
    EXPECT_EQ(lq, MakeWavHeader(1, 8, 11025));
    EXPECT_EQ(at32(lq, 28), 11025u);
    EXPECT_EQ(at16(lq, 32), 1u);
    // A missing parent folder is a failure; it is not made on the way.
    EXPECT_FALSE(CreateRecordingWavFile(path("missing/x.wav"), true, true));
    EXPECT_FALSE(WriteWavHeader(1, 8, 8000, path("missing/y.wav")));
}
