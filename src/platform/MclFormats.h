// How the media conversion library's presets, codecs and quality turn into FFmpeg settings.
#pragma once

#include <QString>
#include <cstdint>

extern "C" {
#include <libavutil/rational.h>
}

namespace vtl {

// The settings a conversion handle holds before the conversion starts.
struct TMclSettings
{
    int Preset = 2; // MCL_PRESET_DVD
    bool Ntsc = false;
    int Width = 0; // 0: the preset's size
    int Height = 0;
    int Reserved = 2147483647;
    uint32_t VideoCodec = 0; // 0: the preset's
    int AudioCodec = 0;      // 0: the preset's
    int AspectCode = 0;      // 0: the preset's
    double Quality = 0.0;
    bool KeepDuration = true;
    bool KeepOldFile = false; // a failed conversion leaves a file of the output's name as it was
};

// One resolved output format: what the encoders and the muxer get.
struct TMclOutputFormat
{
    QString Muxer;           // FFmpeg muxer name ("dvd", "vcd", "mp4" ...)
    QString VideoEncoder;    // FFmpeg encoder name
    QString VideoCodecLabel; // how errors name the codec ("IV32", "MPEG-2" ...)
    uint32_t VideoTag = 0;   // four-character code written to AVI files, 0 = the muxer's
    int Width = 0;
    int Height = 0;
    AVRational FrameRate{25, 1};
    int64_t BitRate = 0; // 0: quality-based (crf)
    int64_t MaxRate = 0;
    int64_t MinRate = 0;
    int BufferSize = 0;
    int GopSize = 12;
    int MaxBFrames = 0;
    bool ClosedGop = false;
    bool HighQuality = false; // slower, better motion search and quantisation
    AVRational SampleAspect{1, 1};
    QString AudioEncoder;
    QString AudioCodecLabel;
    int SampleRate = 48000;
    int AudioBitRate = 224000;
    int PacketSize = 0; // program stream packet size, 0 = the muxer's
    int MuxRate = 0;    // program stream mux rate in bits per second, 0 = the muxer's
};

// The format for the settings; a preset outside the table gives false.
bool MclResolveFormat(const TMclSettings &Settings, TMclOutputFormat &Format);
// Frame rate of a preset and standard.
AVRational MclPresetFrameRate(int Preset, bool Ntsc);
// The preset's frame size.
void MclPresetFrameSize(int Preset, bool Ntsc, int &Width, int &Height);
// Audio bit rate (bits per second) the settings give.
int MclResolveAudioBitRate(const TMclSettings &Settings);

} // namespace vtl
