// The project's background music in the main window: which track of the music list plays when the
// preview starts or reaches a frame (also when the videos play their own soundtrack), the background
// player that plays it, the music field's text, dropping music files that are gone, and a narration
// recorded during the preview that replaces the music list.
#pragma once

#include <QString>
#include <functional>
#include <memory>

class QFontMetrics;

namespace vtl {

class TMainSession;
class TMMDisplayCore;

// Records the narration into a WAV file (the recorder dialog of the program, a fake in tests).
class TNarrationRecorder
{
public:
    virtual ~TNarrationRecorder() = default;
    // False when recording could not start.
    [[nodiscard]] virtual bool StartRecording(const QString &fileName, int format) = 0;
    // False when the recording could not be ended and saved.
    [[nodiscard]] virtual bool StopRecording() = 0;
    virtual double RecordedSeconds() const = 0;
    // The recorded length as shown to the user ("1:05").
    virtual QString RecordedTimeText() const = 0;
};
using TNarrationRecorderFactory = std::function<std::unique_ptr<TNarrationRecorder>()>;

// Which track plays at a frame, and how far into it.
struct TMusicPosition
{
    int TrackIndex = -1; // -1: nothing plays
    double Offset = 0;   // seconds into the track
};

// Where the background music starts: the first track, the next track, or the track and position at
// the current frame.
enum class TMusicStart
{
    FirstTrack,
    NextTrack,
    AtCurrentFrame,
};

class TMainMusic
{
public:
    explicit TMainMusic(TMainSession &session);
    ~TMainMusic();
    TMainMusic(const TMainMusic &) = delete;
    TMainMusic &operator=(const TMainMusic &) = delete;

    // The player of the background music: the window's hidden panel once it gives one, else a
    // headless player of our own. Its track end and load errors come back here.
    void SetBackgroundPlayer(TMMDisplayCore *player);
    TMMDisplayCore &MMBackground();

    // Index into the active music list of the track the background player plays; -1 for none.
    int MusicTrack() const { return FMusicTrack; }

    void PlayBGMusic(TMusicStart start);
    // Silent: PlayBGMusic still counts its track and logs its start, and then plays nothing (a screen
    // saver whose music is switched off).
    void SetSilent(bool silent) { FSilent = silent; }
    // Closes the background player when it has a file open.
    void StopBackgroundMusic();
    // Which track plays when frame frameIndex starts. In test mode the lengths of tracks and frames
    // are the numbers formed by the last two characters of their names ("song60.mp3" is 60 s).
    TMusicPosition GetMusicTrackAtPosition(int frameIndex, bool testMode);
    // The text of the music field, a single file name shortened to fieldWidth less 4 pixels.
    QString GetBGMusicDisplayText(const QFontMetrics &metrics, int fieldWidth);
    // Deletes entries that are neither silence nor an existing file; tells the user when asked.
    void RemoveMissingMusicFiles(bool showMessage);

    // The background player's events.
    void MMBackgroundTrackEnded();
    void MMBackgroundLoadError(const QString &text);

    // ---- Narration ----
    // The work folder (made when asked) and "Narration.wav".
    QString GetNarrationFilename(bool createFolder);
    [[nodiscard]] bool StartNarrationRecording();
    [[nodiscard]] bool StopNarrationRecording();
    // Where recorders come from; without one, narration cannot be recorded.
    void SetNarrationRecorderFactory(TNarrationRecorderFactory factory);
    bool IsRecordingNarration() const;

    // ---- The music list ----
    // True when the file can be used as it is or was converted (file then names the result). A failed
    // conversion is shown in an error box when showErrors is set.
    [[nodiscard]] bool ConvertMusicFileIfNeeded(QString &file, const QString &target, bool showErrors = true);
    static bool MusicFileExists(const QString &file);
    // The program's background music when the list is empty.
    void SetDefaultMusicIfNone();
    void ClearMusicLength();

private:
    struct TPrivate;
    std::unique_ptr<TPrivate> d;
    TMainSession &FSession;
    int FMusicTrack = -1;
    bool FSilent = false;

    void Log(const QString &routine, const QString &text);
    void SkipBadTrack();
};

// The texts the music routines show.
inline const QString MissingMusicText = QStringLiteral(
    "The following music files could not be located and have been removed from your music list: \r\n\r\n");
inline const QString MissingMusicHint = QStringLiteral(
    "To view your music list select Frame > Properties from the menu and click the \"Music\" tab ");
inline const QString StartNarrationQuestion = QStringLiteral(
    "DVD Vantelo will now display your slideshow.  While it is displayed you will be able to record your "
    "own narration.  When the preview completes the current music will be replaced by your "
    "narration\r\n\r\nAre you ready to start recording?\r\n\r\nNote: If you add images or change your "
    "slideshow length the narration will no longer match your slideshow, so it recommended that you add "
    "narration as the last step before burning your slideshow to disk.");
inline const QString NarrationSavedText = QStringLiteral(
    "Your narration has been saved.  It is %1 in length.  It will now replace your music list.");

} // namespace vtl
