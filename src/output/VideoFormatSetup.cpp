/*
 * Maps an output format to the settings that SetUpFormat in the renderer applies to the library.
 * Each case changes only what differs from the defaults of the set-up, where 0 leaves the codec to
 * the preset. Quality and the AC3 choice matter only for the DVD formats.
 */
#include "output/VideoFormatSetup.h"

#include "platform/Mcl.h"

namespace vtl {

namespace {

// Packs four characters with the first in the lowest byte: "cvid" gives 0x64697663. The cast to an
// unsigned byte keeps a negative char from spreading into the higher bytes.
std::uint32_t FourCC(const char *cc)
{
    return std::uint32_t(std::uint8_t(cc[0])) | std::uint32_t(std::uint8_t(cc[1])) << 8 |
           std::uint32_t(std::uint8_t(cc[2])) << 16 | std::uint32_t(std::uint8_t(cc[3])) << 24;
}

} // namespace

TVideoFormatSetup VideoFormatSetupOf(TSlideshowFormat format, int quality, bool ac3)
{
    TVideoFormatSetup s;
    // The cases and the log lines use the format mapped here, not the one passed in.
    const TSlideshowFormat code = WritableVideoFileFormat(format);
    switch (code) {
    case TSlideshowFormat::VCD:
    case TSlideshowFormat::VCDMPEG:
        s.Preset = MCL_PRESET_MPEG1;
        break;
    case TSlideshowFormat::XVCD:
    case TSlideshowFormat::MPEG1:
        s.Preset = MCL_PRESET_MPEG1;
        s.Size = code == TSlideshowFormat::XVCD ? TVideoFrameSize::Standard : TVideoFrameSize::Own;
        // XVCD takes the standard size and the preset's codec; MPEG1 takes the job's size and
        // names its codec.
        s.VideoCodec = code == TSlideshowFormat::MPEG1 ? std::uint32_t(MCL_VCODEC_MPEG1) : 0u;
        break;
    case TSlideshowFormat::SVCD:
    case TSlideshowFormat::SVCDMPEG:
        s.Preset = MCL_PRESET_SVCD;
        break;
    case TSlideshowFormat::XSVCD:
        s.Preset = MCL_PRESET_SVCD;
        s.Size = TVideoFrameSize::Standard;
        break;
    case TSlideshowFormat::YouTube:
    case TSlideshowFormat::YouTubeMPEG2:
    case TSlideshowFormat::MPEG2:
    case TSlideshowFormat::HDMPEG:
        s.Preset = MCL_PRESET_SVCD;
        s.Size = TVideoFrameSize::Own;
        s.VideoCodec = MCL_VCODEC_MPEG2;
        break;
    case TSlideshowFormat::DVD:
    case TSlideshowFormat::DVDPC:
    case TSlideshowFormat::DVDMPEG:
    case TSlideshowFormat::DVDPCVideo:
        // Exactly 3 selects the best preset; any other quality gets the plain one.
        s.Preset = quality == 3 ? MCL_PRESET_DVD_BEST : MCL_PRESET_DVD;
        s.AudioCodec = ac3 ? MCL_ACODEC_AC3 : MCL_ACODEC_MP2;
        break;
    case TSlideshowFormat::BlurayMPEG4:
    case TSlideshowFormat::MPEG4:
        s.Preset = MCL_PRESET_MPEG4;
        s.Size = TVideoFrameSize::Own;
        s.Log = QStringLiteral("Format: MPEG-4 (%1)").arg(SlideshowFormatCode(code));
        break;
    case TSlideshowFormat::AVIDivX:
    case TSlideshowFormat::AVIXviD:
    case TSlideshowFormat::AVICinepak:
    case TSlideshowFormat::AVIMicrosoft:
    case TSlideshowFormat::AVIUncompressed: {
        s.Preset = code == TSlideshowFormat::AVIXviD ? MCL_PRESET_AVI_XVID : MCL_PRESET_AVI_DIVX;
        s.Size = TVideoFrameSize::Own;
        // DivX and XviD stay at 0 because their presets already tell them apart. The space in "DIB
        // " is its fourth character and must stay.
        s.VideoCodec = code == TSlideshowFormat::AVICinepak        ? FourCC("cvid")
                       : code == TSlideshowFormat::AVIMicrosoft    ? FourCC("msvc")
                       : code == TSlideshowFormat::AVIUncompressed ? FourCC("DIB ")
                                                                   : 0u;
        s.Log = QStringLiteral("Format: AVI (%1)").arg(SlideshowFormatCode(code));
        break;
    }
    case TSlideshowFormat::WMV7:
    case TSlideshowFormat::WMV8:
    case TSlideshowFormat::WMV9:
    case TSlideshowFormat::WMV9Advanced:
        s.Preset = MCL_PRESET_WMV;
        s.Size = TVideoFrameSize::Own;
        s.Log = QStringLiteral("Format: WMV (%1, %2)").arg(MCL_PRESET_WMV).arg(SlideshowFormatCode(code));
        break;
    default:
        // Preset stays -1 here, and SetUpFormat throws on a negative preset.
        break;
    }
    return s;
}

} // namespace vtl
