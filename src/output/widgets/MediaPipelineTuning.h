// Settings of the media player's GStreamer pipelines that Qt Multimedia keeps to itself.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace vtl {

// From now on, every media player of this process treats a clip larger than full HD so that it plays
// in bounded memory and its pictures keep coming on a busy machine:
// - its decoder works on as many threads as a budget of decoded pictures allows (each thread holds a
//   few pictures: a 4096x2160 4:4:4 clip on all cores took the player past 1.5 GB);
// - its sink never tells the decoder or the converter to skip pictures. A sink drops a picture that
//   comes late to keep pace with the clock and the sound, but shows one every quarter second of the
//   clip however late; pictures skipped before they reach it never count for that, and a busy machine
//   showed the first picture for seconds and then jumped, or never moved on at all.
// Every clip's sink takes a picture the window thread was too late to take for one passed over, not for
// a failure of the clip. Other clips keep the pipelines' own rules. Call before a player is made; later
// calls do nothing.
void TuneMediaPipelines();
// Whether TuneMediaPipelines is done. The first call starts it on a worker thread of its own: its first
// run in a process reads every plugin of the media backend when their list is not cached (seconds, on
// a busy machine more), which the window's thread must not wait for.
[[nodiscard]] bool MediaPipelinesTunedAhead();

// What a clip's coded pictures are, as its parser tells the decoder.
struct TCodedPictureFormat
{
    int Width = 0;
    int Height = 0;
    // "4:2:0", "4:2:2", "4:4:4", "4:0:0"; empty when the parser does not say (taken as 4:2:0).
    QString ChromaFormat;
    // Bits of a luma sample; 0 when the parser does not say (taken as 8).
    int BitDepth = 0;
};

// The bytes of one decoded picture of that format.
[[nodiscard]] std::int64_t DecodedPictureBytes(const TCodedPictureFormat &Format);

// How many threads a decoder of such pictures may use on a machine with cores: none to say (the
// decoder's own choice) for pictures up to full HD, else as many as the budget of decoded pictures
// allows, at least one and at most cores.
[[nodiscard]] std::optional<int> LargeClipDecoderThreads(const TCodedPictureFormat &Format, int Cores);

} // namespace vtl
