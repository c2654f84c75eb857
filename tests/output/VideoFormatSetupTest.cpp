// The library set-up of each kind of video file: preset, frame size, the codecs that replace the
// preset's, and the format line of the log.
#include "output/VideoFormatSetup.h"
#include "platform/Mcl.h"

#include <gtest/gtest.h>

using namespace vtl;

namespace {

// One row of the table: Format, Quality and AC3 go into VideoFormatSetupOf, and the fields after
// them are what it must return.
struct TCase
{
    const char *Name;
    TSlideshowFormat Format;
    int Quality;
    bool AC3;
    // -1 is expected for a format that is no video file, such as PDF.
    int Preset;
    TVideoFrameSize Size;
    // 0 means that no codec is set in place of the preset's; the same goes for AudioCodec.
    std::uint32_t VideoCodec;
    int AudioCodec;
    // Tells only whether the log line is non-empty; its wording is not compared.
    bool Logged;
};

// Packs four characters into a codec code with the first in the lowest byte: 'c', 'v', 'i', 'd'
// gives 0x64697663. Each goes through uint8_t first, since a negative char would otherwise spread
// its sign bits over the higher bytes.
constexpr std::uint32_t Tag(char a, char b, char c, char d)
{
    return std::uint32_t(std::uint8_t(a)) | std::uint32_t(std::uint8_t(b)) << 8 |
           std::uint32_t(std::uint8_t(c)) << 16 | std::uint32_t(std::uint8_t(d)) << 24;
}

TEST(VideoFormatSetupTest, EachFormatSetsItsPresetSizeAndCodecs)
{
    using enum TVideoFrameSize;
    // The two DVD rows differ in both quality and AC3: 1 without AC3 expects the plain DVD preset
    // with MP2, 3 with AC3 the best preset with AC3.
    const TCase cases[] = {
        {"Video CD keeps the preset", TSlideshowFormat::VCD, 1, false, MCL_PRESET_MPEG1, Preset, 0, 0, false},
        {"XVCD at the standard size", TSlideshowFormat::XVCD, 1, false, MCL_PRESET_MPEG1, Standard, 0, 0,
         false},
        {"MPEG-1 file at its own size", TSlideshowFormat::MPEG1, 1, false, MCL_PRESET_MPEG1, Own,
         MCL_VCODEC_MPEG1, 0, false},
        {"XSVCD at the standard size", TSlideshowFormat::XSVCD, 1, false, MCL_PRESET_SVCD, Standard, 0, 0,
         false},
        {"MPEG-2 file", TSlideshowFormat::MPEG2, 1, false, MCL_PRESET_SVCD, Own, MCL_VCODEC_MPEG2, 0, false},
        {"DVD with MP2", TSlideshowFormat::DVD, 1, false, MCL_PRESET_DVD, Preset, 0, MCL_ACODEC_MP2, false},
        {"DVD at the best quality with AC3", TSlideshowFormat::DVD, 3, true, MCL_PRESET_DVD_BEST, Preset, 0,
         MCL_ACODEC_AC3, false},
        {"MPEG-4", TSlideshowFormat::MPEG4, 1, false, MCL_PRESET_MPEG4, Own, 0, 0, true},
        {"Cinepak AVI", TSlideshowFormat::AVICinepak, 1, false, MCL_PRESET_AVI_DIVX, Own,
         Tag('c', 'v', 'i', 'd'), 0, true},
        {"XviD AVI", TSlideshowFormat::AVIXviD, 1, false, MCL_PRESET_AVI_XVID, Own, 0, 0, true},
        {"Indeo AVI is written as DivX", TSlideshowFormat::AVIIndeo, 1, false, MCL_PRESET_AVI_DIVX, Own, 0, 0,
         true},
        {"RLE AVI is written uncompressed", TSlideshowFormat::AVIRLE, 1, false, MCL_PRESET_AVI_DIVX, Own,
         Tag('D', 'I', 'B', ' '), 0, true},
        {"WMV", TSlideshowFormat::WMV9, 1, false, MCL_PRESET_WMV, Own, 0, 0, true},
        {"no video file", TSlideshowFormat::PDF, 1, false, -1, Preset, 0, 0, false},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const TVideoFormatSetup setup = VideoFormatSetupOf(c.Format, c.Quality, c.AC3);
        EXPECT_EQ(setup.Preset, c.Preset);
        EXPECT_EQ(setup.Size, c.Size);
        EXPECT_EQ(setup.VideoCodec, c.VideoCodec);
        EXPECT_EQ(setup.AudioCodec, c.AudioCodec);
        // Checked both ways: a row with Logged false fails if any log text comes back.
        EXPECT_EQ(!setup.Log.isEmpty(), c.Logged) << setup.Log.toStdString();
    }
}

} // namespace
