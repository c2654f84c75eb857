// Media facts (video and audio lengths, frame counts, the DVD frame class of MPEG files), kept in the
// multimedia length cache so that every file is read once; and stretching a slideshow to its music.
#pragma once

#include "platform/MclPicture.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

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

// What is known of a media file: its lengths and frame count (-1: not known, or none), and, once the
// file was read here, the video stream every view and output takes (MclChooseVideoStream) with its
// place among the file's video tracks and its colours.
struct TMediaFileFacts
{
    float VideoLength = -1;
    int FrameCount = -1;
    float AudioLength = -1;
    bool StreamRead = false; // the stream facts below were read (lengths may come from a project alone)
    int VideoStream = -1;
    int VideoTrack = -1;
    TMclClipColours Colours;
};

// The one home of media files' facts for the window's thread, which never waits on a read there: what
// is known is answered at once; what is not is read on a worker, one read a file at a time, and
// FactsKnown tells every listener once it arrives. Lengths live in the length cache that projects save
// and load, so an Undo or a fresh open finds them; a file that cannot be read is not read again at each
// asking. Lives on the window's thread for the whole run.
class TMediaFactsHome : public QObject
{
    Q_OBJECT
public:
    TMediaFactsHome();
    ~TMediaFactsHome() override;
    TMediaFactsHome(const TMediaFactsHome &) = delete;
    TMediaFactsHome &operator=(const TMediaFactsHome &) = delete;

    // The file's facts when its lengths are known; else none, and a read starts.
    [[nodiscard]] std::optional<TMediaFileFacts> Facts(const QString &FileName);
    // The video length when known (-1: no video that can be read); else none, and a read starts.
    [[nodiscard]] std::optional<float> VideoLength(const QString &FileName);
    // For an action that cannot go on without them (adding a clip, a list export): known facts at once,
    // else the worker's read, while the window's events other than the user's input go on being handled.
    // None when the file's read stalled (a mount that stopped answering): the action goes on without.
    [[nodiscard]] std::optional<TMediaFileFacts> FactsWaiting(const QString &FileName);
    // A read under way for the file.
    [[nodiscard]] bool Reading(const QString &FileName) const;

signals:
    // The facts of FileName (as it was asked) arrived and are in the length cache.
    void FactsKnown(const QString &FileName);

private:
    struct TParts;
    std::unique_ptr<TParts> P;
    void Arrived(const QString &FileName, quint64 Read);
};

// The home of the run, made on the window's thread at first use and never destroyed: a read that
// answers while the program ends finds its place.
[[nodiscard]] TMediaFactsHome &MediaFacts();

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

// Where a routine's log lines (routine, text) go.
using TRoutineLog = std::function<void(const QString &, const QString &)>;

// Changes the display times of the images so that the slideshow lasts as long as its music; videos
// keep their times. False asks the caller to stop. Questions (only with Ask) and errors go to
// questions; its log lines go to log (the open wizard's log), unset to the main window's.
[[nodiscard]] bool StretchSlideshowToMatchAudio(const TStretchRequest &request, TStretchResult &result,
                                                TQuestionHost &questions, const TRoutineLog &log = {});

} // namespace vtl
