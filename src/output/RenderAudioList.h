// The sound of one video file as the encoder's audio source hands it out: a list of files played one
// after the other, with their total length. A slideshow's list is the videos' own soundtracks (when the
// show uses them), then the show's music until the show's length is reached (round again when the
// music loops), then, without soundtracks, seconds of silence up to the show's length. A show cut into
// segments at its clips goes on with the next track in the segment after a clip. A single video's list
// is its source videos, which bring their own sound.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace vtl {

class TQuestionHost;

// What the list of one slideshow video is built from.
struct TAudioListRequest
{
    const QStringList *MusicFiles = nullptr; // none: no music
    bool UseVideoSoundtracks = false;
    QStringList Soundtracks; // the show's videos in order, whose sound comes first when used
    float SlideshowLength = 0;
    bool LoopMusic = false;
};

class TRenderAudioList
{
public:
    // A line for the job's log: the routine it is about and its text.
    using TLogLine = std::function<void(const QString &routine, const QString &text)>;

    // Questions (not owned) gets the boxes about music that cannot be used.
    TRenderAudioList(TQuestionHost &questions, TLogLine log);

    // The next slideshow starts its music with the first track (not a segment going on).
    void RestartMusic();
    // An empty list, as before a conversion.
    void Clear();
    // The list of a slideshow video; false when the run ends here: none of the music could be used, or
    // the user cancelled at the box naming the tracks left out.
    [[nodiscard]] bool Build(const TAudioListRequest &request);
    // The list of a single video: its source videos, one a line.
    void BuildForSourceVideos(const QString &sourceVideos);

    [[nodiscard]] const QStringList &Files() const { return FFiles; }
    // Seconds of sound in the list (1 for a single video: the sources' own).
    [[nodiscard]] float Total() const { return FTotal; }
    // What the audio source hands out at index: empty past the end.
    [[nodiscard]] QString FileAt(int index) const;

private:
    // One music pass after another from the next track until the show's length is reached; false when
    // not one track could be used.
    bool AddMusic(const QStringList &music, float slideshowLength, bool loopMusic, QString &failedTracks);
    // A file (a silence name as that many one-second silences); a file with no sound it can read is
    // named in failedTracks and left out.
    bool Add(const QString &file, QString &failedTracks);

    TQuestionHost &FQuestions;
    TLogLine FLog;
    QStringList FFiles;
    float FTotal = 0;
    int FMusicTrack = 0; // the track the next list starts its music with
};

} // namespace vtl
