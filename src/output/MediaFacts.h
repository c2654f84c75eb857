// Media facts (video and audio lengths, frame counts, the DVD frame class of MPEG files), kept in the
// multimedia length cache so that every file is read once; and stretching a slideshow to its music.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QObject;

namespace vtl {

class TQuestionHost;

// DVD frame classes of an MPEG file.
enum : uint8_t
{
    dfcNone = 0,
    dfcNTSC = 1,
    dfcPAL = 2,
    dfcNTSCWide = 3,
    dfcPALWide = 4,
};

// Lengths and count are -1 when not read; the aspect class is checked only with CheckAspect.
bool GetMultimediaFileInfo(const QString &FileName, float &VideoLength, int &FrameCount, float &AudioLength,
                           bool CheckAspect, uint8_t &AspectClass);
// 3 for 16:9, 2 for 4:3 (and the ratios players report for it), -1 otherwise.
int GetAspectClassFromRatio(double Ratio);

// The video length of a file for a window, which never waits on a slow or stalled file for it: from
// the length cache at once when it is there, else read on a worker and cached when it comes.
class TMediaVideoLengthRead
{
public:
    // Done gets the length read by the worker (-1: no video that can be read), on the thread that made
    // the read and never after the read is gone; a length from the cache is there at once, without Done.
    TMediaVideoLengthRead(const QString &FileName, std::function<void(float Length)> Done);
    ~TMediaVideoLengthRead();
    TMediaVideoLengthRead(const TMediaVideoLengthRead &) = delete;
    TMediaVideoLengthRead &operator=(const TMediaVideoLengthRead &) = delete;

    // The length once known.
    [[nodiscard]] std::optional<float> Length() const;

private:
    struct TParts;
    std::unique_ptr<TParts> P;
};

// The video length of a file for a window that cannot wait for it (a grid that paints its cells): the
// cached length at once; else none while a worker reads it, and Known is called on the window's thread
// once the length is cached, while Receiver still lives.
[[nodiscard]] std::optional<float> VideoLengthWithoutWaiting(const QString &FileName, QObject &Receiver,
                                                             std::function<void()> Known);

int GetMediaVideoFrameCount(const QString &FileName, bool UseCache);
float GetMediaVideoLength(const QString &FileName, bool UseCache);
float GetMediaAudioLength(const QString &FileName, bool UseCache);
// True unless the file's audio length is exactly 0 (unread files count as having audio).
bool HasAudioTrack(const QString &FileName, bool UseCache);
float GetMediaVideoLengthAndAspect(const QString &FileName, uint8_t &AspectClass);
// Seconds of the music entries that exist (files, or silence names); unreadable files count 0.
float GetAudioLengthOfFiles(const QStringList &Files);

// An existing file or a silence name.
bool MusicFileExists(const QString &FileName);

// A slideshow to stretch to its music: its frames with their display times (whole seconds, one per
// frame), the time of a frame whose entry is no number, its length and its music.
struct TStretchRequest
{
    QStringList FrameFiles;
    QStringList OriginalTimes;
    int DefaultDelay = 0;
    float SlideshowLength = 0;
    QStringList MusicFiles;
    bool Ask = false;         // asks before large changes and says when the music is too short
    bool AllowCancel = false; // the questions offer Cancel; music too short then lets the caller go on
};

// What a stretch gives: the display times (the original ones unless stretched) and, once stretched,
// the music it used and the new length (-1 until then).
struct TStretchResult
{
    QStringList NewTimes;
    QStringList UsedMusicFiles;
    float NewLength = -1;
};

// Changes the display times of the images so that the slideshow lasts as long as its music; videos
// keep their times. False asks the caller to stop. Questions (only with Ask) and errors go to
// questions.
[[nodiscard]] bool StretchSlideshowToMatchAudio(const TStretchRequest &request, TStretchResult &result,
                                                TQuestionHost &questions);

} // namespace vtl
