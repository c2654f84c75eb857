#include "platform/MclFormats.h"

#include "platform/Mcl.h"

#include <algorithm>

namespace vtl {

namespace {

constexpr int VcdBufferSize = 327680;   // 40 KiB VBV buffer of a Video CD
constexpr int DvdBufferSize = 1835008;  // 224 KiB VBV buffer of DVD and SVCD
constexpr int MaxMpeg2Buffer = 9781248; // the largest VBV buffer of MPEG-2 main profile, high level

QString FourCCText(uint32_t code)
{
    QString text;
    for (int i = 0; i < 4; ++i) {
        const auto c = char((code >> (8 * i)) & 0xFF);
        text += QChar::fromLatin1(c);
    }
    return text;
}

// Bit rate scaled by the frame's area against a reference frame, within limits.
int64_t ScaledRate(int64_t reference, int width, int height, int refWidth, int refHeight, int64_t low,
                   int64_t high)
{
    const double scale = double(width) * height / (double(refWidth) * refHeight);
    return std::clamp(int64_t(double(reference) * scale), low, high);
}

// The sample aspect ratio that shows width x height at the display aspect of the MPEG aspect code.
AVRational SampleAspectFor(int aspectCode, int width, int height)
{
    AVRational display{1, 1};
    switch (aspectCode) {
    case 2:
        display = {4, 3};
        break;
    case 3:
        display = {16, 9};
        break;
    case 4:
        display = {221, 100};
        break;
    default:
        return {1, 1};
    }
    AVRational sar{1, 1};
    av_reduce(&sar.num, &sar.den, int64_t(display.num) * height, int64_t(display.den) * width, 65535);
    return sar;
}

// Video encoder for a four-character code of an AVI file; empty when this FFmpeg has none.
QString EncoderForFourCC(uint32_t tag)
{
    const QString code = FourCCText(tag);
    const QString upper = code.toUpper();
    if (upper == "XVID" || upper == "DIVX" || upper == "DX50" || upper == "FMP4" || upper == "MP4V")
        return "mpeg4";
    if (upper == "CVID")
        return "cinepak";
    if (upper == "MSVC" || upper == "CRAM" || upper == "WHAM")
        return "msvideo1";
    if (code == "DIB " || code == QString(QChar(0)).repeated(4))
        return "rawvideo";
    return {};
}

void SetAudio(TMclOutputFormat &f, const char *encoder, const char *label, int bitRate, int sampleRate)
{
    f.AudioEncoder = encoder;
    f.AudioCodecLabel = label;
    f.AudioBitRate = bitRate;
    f.SampleRate = sampleRate;
}

} // namespace

AVRational MclPresetFrameRate(int, bool ntsc)
{
    return ntsc ? AVRational{30000, 1001} : AVRational{25, 1};
}

void MclPresetFrameSize(int preset, bool ntsc, int &width, int &height)
{
    switch (preset) {
    case MCL_PRESET_MPEG1:
        width = 352;
        height = ntsc ? 240 : 288;
        break;
    case MCL_PRESET_SVCD:
        width = 480;
        height = ntsc ? 480 : 576;
        break;
    case MCL_PRESET_DVD:
    case MCL_PRESET_DVD_BEST:
        width = 720;
        height = ntsc ? 480 : 576;
        break;
    case MCL_PRESET_MPEG4:
        width = 1280;
        height = 720;
        break;
    default:
        width = 640;
        height = 480;
        break;
    }
}

int MclResolveAudioBitRate(const TMclSettings &s)
{
    TMclOutputFormat format;
    if (!MclResolveFormat(s, format))
        return 0;
    return format.AudioBitRate;
}

bool MclResolveFormat(const TMclSettings &s, TMclOutputFormat &f)
{
    f = TMclOutputFormat{};
    int presetWidth = 0;
    int presetHeight = 0;
    MclPresetFrameSize(s.Preset, s.Ntsc, presetWidth, presetHeight);
    f.Width = s.Width > 0 ? s.Width : presetWidth;
    f.Height = s.Height > 0 ? s.Height : presetHeight;
    const bool standardSize = f.Width == presetWidth && f.Height == presetHeight;
    f.FrameRate = MclPresetFrameRate(s.Preset, s.Ntsc);
    f.HighQuality = s.Quality >= 0.5 || s.Preset == MCL_PRESET_DVD_BEST;
    const int gop = s.Ntsc ? 18 : 15; // at most 0.6 s per GOP, as DVD and VCD players want
    int defaultAspect = 1;

    switch (s.Preset) {
    case MCL_PRESET_MPEG1:
    case MCL_PRESET_SVCD: {
        const bool mpeg1 =
            s.VideoCodec == MCL_VCODEC_MPEG1 || (s.Preset == MCL_PRESET_MPEG1 && s.VideoCodec == 0);
        f.VideoEncoder = mpeg1 ? "mpeg1video" : "mpeg2video";
        f.VideoCodecLabel = mpeg1 ? "MPEG-1" : "MPEG-2";
        f.GopSize = gop;
        f.MaxBFrames = 2;
        f.ClosedGop = true;
        f.AudioEncoder = "mp2";
        f.AudioCodecLabel = "MP2";
        f.AudioBitRate = 224000;
        if (s.Preset == MCL_PRESET_MPEG1 && mpeg1 && standardSize) {
            // Video CD: constant rate, 44.1 kHz audio, 2324-byte sectors.
            f.Muxer = "vcd";
            f.BitRate = f.MaxRate = f.MinRate = 1150000;
            f.BufferSize = VcdBufferSize;
            f.SampleRate = 44100;
            f.PacketSize = 2324;
            f.MuxRate = 1411200;
            defaultAspect = 2;
        } else if (s.Preset == MCL_PRESET_SVCD && !mpeg1 && standardSize) {
            f.Muxer = "svcd";
            f.BitRate = 2040000;
            f.MaxRate = 2516000;
            f.BufferSize = DvdBufferSize;
            f.SampleRate = 44100;
            f.PacketSize = 2324;
            defaultAspect = 2;
        } else if (mpeg1) {
            // Own size (XVCD, MPEG-1 files): a plain MPEG-1 system stream.
            f.Muxer = "mpeg";
            f.BitRate = ScaledRate(1150000, f.Width, f.Height, 352, 288, 1150000, 8000000);
            f.MaxRate = f.BitRate * 3 / 2;
            f.BufferSize = int(
                std::min<int64_t>(MaxMpeg2Buffer, VcdBufferSize * std::max<int64_t>(1, f.BitRate / 1150000)));
            f.SampleRate = 44100;
        } else {
            // Own size (XSVCD, MPEG-2 files up to HD): an MPEG-2 program stream.
            f.Muxer = "vob";
            f.BitRate = ScaledRate(6000000, f.Width, f.Height, 720, 576, 2000000, 25000000);
            f.MaxRate = std::min<int64_t>(f.BitRate * 3 / 2, 40000000);
            f.BufferSize = int(
                std::min<int64_t>(MaxMpeg2Buffer, DvdBufferSize * std::max<int64_t>(1, f.BitRate / 6000000)));
            f.SampleRate = 48000;
        }
        break;
    }
    case MCL_PRESET_DVD:
    case MCL_PRESET_DVD_BEST: {
        f.Muxer = "dvd";
        f.VideoEncoder = s.VideoCodec == MCL_VCODEC_MPEG1 ? "mpeg1video" : "mpeg2video";
        f.VideoCodecLabel = s.VideoCodec == MCL_VCODEC_MPEG1 ? "MPEG-1" : "MPEG-2";
        f.GopSize = gop;
        f.MaxBFrames = 2;
        f.ClosedGop = true;
        f.BitRate = f.HighQuality ? 8000000 : 6000000;
        f.MaxRate = 9000000; // leaves room for the audio under the 10.08 Mb/s mux rate
        f.BufferSize = DvdBufferSize;
        f.PacketSize = 2048;
        f.MuxRate = 10080000;
        // MP2 audio is allowed on PAL discs only: NTSC discs always carry AC-3.
        if (s.AudioCodec == MCL_ACODEC_AC3 || s.Ntsc)
            SetAudio(f, "ac3", "AC3", 192000, 48000);
        else
            SetAudio(f, "mp2", "MP2", 224000, 48000);
        defaultAspect = 2;
        break;
    }
    case MCL_PRESET_MPEG4:
        f.Muxer = "mp4";
        f.VideoEncoder = "libx264";
        f.VideoCodecLabel = "H.264";
        f.GopSize = int(av_q2d(f.FrameRate) * 10);
        f.MaxBFrames = 2;
        SetAudio(f, "aac", "AAC", 160000, 48000);
        break;
    case MCL_PRESET_AVI_XVID:
    case MCL_PRESET_AVI_DIVX: {
        f.Muxer = "avi";
        const uint32_t tag = s.VideoCodec > 0xFF ? s.VideoCodec
                                                 : (s.Preset == MCL_PRESET_AVI_XVID ? 0x44495658u /* XVID */
                                                                                    : 0x58564944u /* DIVX */);
        f.VideoTag = tag;
        f.VideoCodecLabel = FourCCText(tag);
        f.VideoEncoder = EncoderForFourCC(tag);
        f.GopSize = int(av_q2d(f.FrameRate) * 10);
        f.BitRate = ScaledRate(800000, f.Width, f.Height, 640, 480, 800000, 8000000);
        SetAudio(f, "libmp3lame", "MP3", 128000, 44100);
        if (f.VideoEncoder == "rawvideo" || f.VideoEncoder == "msvideo1" || f.VideoEncoder == "cinepak")
            f.VideoTag = 0; // the muxer writes the codec's own tag
        break;
    }
    case MCL_PRESET_WMV:
        f.Muxer = "asf";
        f.VideoEncoder = "wmv2";
        f.VideoCodecLabel = "WMV2";
        f.GopSize = int(av_q2d(f.FrameRate) * 10);
        f.BitRate = ScaledRate(600000, f.Width, f.Height, 640, 480, 600000, 6000000);
        SetAudio(f, "wmav2", "WMA2", 128000, 44100);
        break;
    default:
        return false;
    }

    // Encoders want even sizes; the Video-1 and Cinepak encoders multiples of four.
    const int step = (f.VideoEncoder == "cinepak" || f.VideoEncoder == "msvideo1") ? 4 : 2;
    f.Width = std::max(step, f.Width / step * step);
    f.Height = std::max(step, f.Height / step * step);
    f.SampleAspect = SampleAspectFor(s.AspectCode > 0 ? s.AspectCode : defaultAspect, f.Width, f.Height);
    return true;
}

} // namespace vtl
