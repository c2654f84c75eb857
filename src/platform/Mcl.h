// The media conversion library: one blocking conversion that pulls pictures, video files and audio
// files from the caller's callbacks and writes MPEG-1, MPEG-2 (VCD, SVCD, DVD), MPEG-4, AVI or WMV
// files through FFmpeg's libraries; caption text objects drawn on frames; facts about media files.
//
// Handles are small positive numbers (0 is never a handle); a call with a stale or unknown handle
// fails with MCL_ERR_INVALID_HANDLE and does nothing else. Every call answers 0 on success or an
// error number; the last error of the library is read with MclGetError and MclGetErrorStr.
#pragma once

#include <QImage>
#include <QString>
#include <cstdint>
#include <functional>

class QPainter;

namespace vtl {

using MclHandle = int32_t;

// Error numbers of the library.
enum : int
{
    MCL_OK = 0,
    MCL_ERR_INVALID_HANDLE = 1,
    MCL_ERR_INVALID_ARGUMENT = 2,
    MCL_ERR_CODEC_NOT_AVAILABLE = 3, // the encoder or muxer is not in this FFmpeg build
    MCL_ERR_OPEN_OUTPUT = 4,         // the output file cannot be created
    MCL_ERR_WRITE = 5,               // "Cannot write to movie file"
    MCL_ERR_READ_SOURCE = 6,         // a video or audio source cannot be read
    MCL_ERR_ENCODE = 7,              // the encoder refused a frame or its settings
    MCL_ERR_ABORTED = 8,             // MclAbort stopped the conversion
    MCL_ERR_NO_SOURCE = 9,           // no video source callback, or it gave nothing
    MCL_ERR_CALLBACK = 10,           // a callback raised an exception
    MCL_ERR_BUSY = 11,               // the handle is converting
    MCL_ERR_PICTURE_TOO_LARGE = 12,  // a video source's picture is larger than MclMaxVideoPixels
};

// Format presets of MclSetFormatPreset.
enum : int
{
    MCL_PRESET_MPEG1 = 0,    // Video CD: 352 x 288 / 352 x 240, MPEG-1, MP2 44.1 kHz
    MCL_PRESET_SVCD = 1,     // Super Video CD: 480 x 576 / 480 x 480, MPEG-2, MP2 44.1 kHz
    MCL_PRESET_DVD = 2,      // DVD: 720 x 576 / 720 x 480, MPEG-2, MP2 or AC-3 48 kHz
    MCL_PRESET_AVI_XVID = 3, // AVI, MPEG-4 part 2 tagged "XVID", MP3
    MCL_PRESET_AVI_DIVX = 4, // AVI, MPEG-4 part 2 tagged "DIVX", MP3
    MCL_PRESET_DVD_BEST = 6, // DVD at the highest quality settings (slow)
    MCL_PRESET_MPEG4 = 7,    // H.264 and AAC in MP4
    MCL_PRESET_WMV = 8,      // Windows Media: wmv2 and wmav2 in ASF
};

// Video codecs of MclVideoSetCodec besides four-character codes.
enum : uint32_t
{
    MCL_VCODEC_MPEG1 = 1,
    MCL_VCODEC_MPEG2 = 3,
};

// Audio codecs of MclAudioSetCodec.
enum : int
{
    MCL_ACODEC_MP2 = 2,
    MCL_ACODEC_AC3 = 4,
};

// Progress statuses.
enum : int
{
    MCL_STATUS_READY = 0,
    MCL_STATUS_STARTING = 1,
    MCL_STATUS_FRAME = 3,
    MCL_STATUS_MULTIPLEXING = 4,
};

// Actions the error callback answers.
enum : int
{
    MCL_ACTION_STOP = 2,
    MCL_ACTION_CONTINUE = 4,
};

// MclVideoGetFileFormat answers a value above this when a needed encoder or muxer is missing.
constexpr int MCL_FORMAT_LOAD_FAILED = 2000000000;

// Video kind of a file (TMclFileInfo::VideoKind).
enum : int
{
    MCL_VIDEO_OTHER = 0,
    MCL_VIDEO_MPEG = 5,
};

// The source a video or audio source callback hands its one item to.
class TMclSource;

using TMclVideoSourceFunc = std::function<void(TMclSource *Source)>;
// Called for every output frame (FrameNumber from 1) with the frame at the encoded size; may draw on it.
using TMclVideoFunc = std::function<void(QImage &Image, int FrameNumber)>;
// Called with Index 0, 1, 2 ... until it answers MclSourceFinished.
using TMclAudioSourceFunc = std::function<void(TMclSource *Source, int Index)>;
// Called with interleaved float samples before they are encoded; may change them.
using TMclAudioFunc = std::function<void(float *Samples, int FrameCount, int Channels)>;
using TMclProgressFunc = std::function<void(int Status, int Frames, float Percent)>;
// Action starts as MCL_ACTION_STOP; MCL_ACTION_CONTINUE skips what failed and goes on.
using TMclErrorFunc = std::function<void(int &Action)>;

MclHandle MclCreate();
int MclFree(MclHandle Handle);
int MclListSetSeparator(const QString &Separator);

int MclAssignVideoSource(MclHandle Handle, TMclVideoSourceFunc Func);
int MclAssignVideoFunc(MclHandle Handle, TMclVideoFunc Func);
int MclAssignAudioSource(MclHandle Handle, TMclAudioSourceFunc Func);
int MclAssignAudioFunc(MclHandle Handle, TMclAudioFunc Func);
int MclAssignProgress(MclHandle Handle, TMclProgressFunc Func);
int MclAssignError(MclHandle Handle, TMclErrorFunc Func);

int MclAudioSetTruncateToVideo(MclHandle Handle, bool Truncate);
// Where the frames are converted, encoded and written. On a thread of the conversion's own (the
// default) the encoding of a frame overlaps the drawing of the next ones by the sources; the callbacks
// run on the calling thread either way, and the output is the same byte for byte.
enum class TMclEncoding
{
    OwnThread,
    CallingThread
};
int MclSetEncoding(MclHandle Handle, TMclEncoding Encoding);
int MclSetFormatPreset(MclHandle Handle, int Preset, int Ntsc);
// Third value: 2147483647 keeps the library's default; it is handed back by MclVideoGetFormat.
int MclVideoSetFormat(MclHandle Handle, int Width, int Height, int Reserved);
int MclVideoGetFormat(MclHandle Handle, int &Width, int &Height, int &Reserved);
int MclVideoSetCodec(MclHandle Handle, uint32_t Codec);
int MclAudioSetCodec(MclHandle Handle, int Codec);
// Which 1: kilobits per second; otherwise bits per second.
int MclAudioGetBitRate(MclHandle Handle, int Which);
// The audio codec the file will carry, as logs name it ("MP2", "AC3", "AAC" ...); empty for an unknown
// handle or preset.
QString MclAudioGetCodecName(MclHandle Handle);
double MclVideoGetFrameRate(MclHandle Handle);
int MclVideoSetFileName(MclHandle Handle, const QString &FileName);
// Empty: no audio track; the video file's name: audio muxed into the video.
int MclAudioSetFileName(MclHandle Handle, const QString &FileName);
// MPEG aspect ratio information: 1 square pixels, 2 4:3, 3 16:9, 4 2.21:1.
int MclVideoSetAspectRatio(MclHandle Handle, int AspectCode);
int MclVideoSetKeepDuration(MclHandle Handle, bool Keep);
// Keep true: a failed or aborted conversion leaves a file that had the output's name as it was (a file
// of the user's that the finished video was to replace). By default it is removed, so that no older
// file passes for the output.
int MclVideoSetKeepOldFile(MclHandle Handle, bool Keep);
// 0.0 normal, 1.0 highest (slower).
int MclVideoSetQuality(MclHandle Handle, double Quality);
// Output frames the caller expects (0: not known): the progress callback's share done is counted
// against them.
int MclVideoSetFrameCount(MclHandle Handle, int Frames);
// The container of the current settings (a preset number), or above MCL_FORMAT_LOAD_FAILED when a
// needed encoder or muxer is missing.
int MclVideoGetFileFormat(MclHandle Handle);

// Blocks until the conversion ends: 0 on success, else an error number (MCL_ERR_ABORTED after
// MclAbort). The output is written beside its name and takes it at success: a failed or aborted
// conversion leaves no output file behind (MclVideoSetKeepOldFile). A source that is the output file itself
// (by any name or link) ends the conversion with MCL_ERR_INVALID_ARGUMENT and is left as it was. An error
// writing the output ends the conversion at once with MCL_ERR_WRITE; an empty picture from the video source
// goes to the error callback, and going on holds its time with a black frame.
int MclConvert(MclHandle Handle);
// Asks a running conversion to stop before its next frame; safe from any thread and from callbacks.
int MclAbort(MclHandle Handle);
// Seconds the running (or last) conversion has taken.
double MclGetElapsedTime(MclHandle Handle);

int MclGetError();
QString MclGetErrorStr();

// What the source callbacks hand over (one item per call; the last call of a kind wins).
void MclSourceSetDIB(TMclSource *Source, const QImage &Image);
// Frames per second of the picture just handed over: it lasts 1 / Rate seconds (default one frame).
void MclSourceSetFrameRate(TMclSource *Source, double Rate);
// A video or audio file, or "Silence~N" (N whole seconds of silence) for audio.
void MclSourceSetFile(TMclSource *Source, const QString &FileName);
void MclSourceFinished(TMclSource *Source);
// The first output frame of the item just handed over is a key frame that starts a new (closed) GOP,
// so that a chapter can begin exactly there.
void MclSourceSetKeyFrame(TMclSource *Source);

// Converts one audio file to an MP3 or WAV file (by the target's extension), 44.1 kHz stereo; Progress
// (may be empty) gets whole percentages up to 100. 0 on success, else an error number; the target is
// replaced only by a finished file, and a failure leaves an existing target as it was.
using TMclPercentFunc = std::function<void(int Percent)>;
int MclConvertAudioFile(const QString &Source, const QString &Target, const TMclPercentFunc &Progress);

// Whole seconds of a silence name: "Silence~" (any case) and a whole number above 0, else 0.
int MclSilenceSeconds(const QString &FileName);

// The library's own log file, one line per entry with control characters escaped; FFmpeg's
// messages go there too. An empty name ends the log.
int MclLogStart(const QString &FileName);
int MclLogExtra(bool Extra);

} // namespace vtl
