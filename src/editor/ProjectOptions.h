// The slideshow properties without their window: the working state the dialog edits (a copy of the
// project record, the effect selections, background, zoom level and play list), loading it from the
// session, the play-list checks, the checks and the write-back of OK, and "Use as Default..." per page.
// Nothing reaches the project before OK; copies the dialog made of files found elsewhere are removed
// again on Cancel (what it recorded or grabbed stays), and files the user removed from the play list are
// deleted only on OK and only inside the project's work folder.
#pragma once

#include "editor/ProjectDialogs.h"
#include "model/ProjectTypes.h"
#include "render/TransitionEffects.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace vtl {

class TMainSession;
class TQuestionHost;

inline constexpr int MotionSelectionLength = 46;
inline constexpr int TransitionSelectionLength = 249;

// ---- Selection strings ----

// One item of an effect check list: its text (an effect id, or a category header beginning with ">")
// and its tick.
struct TCheckListEntry
{
    QString Text;
    bool Checked = false;
};

// '0' characters of the given length with '1' at each ticked id; headers and ids outside the string are
// skipped.
[[nodiscard]] QString CheckedEntriesToSelection(const std::vector<TCheckListEntry> &entries, int length);
// Ticks every id item exactly when the selection has '1' at its id (ids beyond the string: untick).
void SelectionToCheckedEntries(std::vector<TCheckListEntry> &entries, const QString &selection);

// ---- Background ----

enum class TBackgroundStyle : int
{
    SingleColor = 0,
    ColorGradient = 1,
    TextureFile = 2,
    BlurCurrentImage = 3,
};

struct TProjectBackgroundChoice
{
    TBackgroundStyle Style = TBackgroundStyle::SingleColor;
    TColor Color = 0;
    TColor Color2 = 0;
    QString TextureFile;

    bool operator==(const TProjectBackgroundChoice &) const = default;
};

// The style a background shows as: a texture that no longer exists falls back to its colours.
[[nodiscard]] TProjectBackgroundChoice BackgroundToChoice(const TVtlBackground &background);
[[nodiscard]] TVtlBackground ChoiceToBackground(const TProjectBackgroundChoice &choice);

// ---- Zoom level of the motion effects ----

enum class TZoomLevelChoice : int
{
    Minimal = 0,
    Standard = 1,
    Extreme = 2,
    Custom = 3,
};

[[nodiscard]] TZoomLevelChoice ZoomLevelToChoice(int level);
// The level of a named choice (10, 20, 40), or the custom value.
[[nodiscard]] int ChoiceToZoomLevel(TZoomLevelChoice choice, int custom);

// ---- Music playback ----

struct TMusicPlaybackInputs
{
    bool SoundPanelShown = false;
    bool VideoSoundChosen = false; // "Use the soundtrack of the videos in the slideshow"
    bool OnlyVideos = false;
    bool PlaylistEmpty = false; // the playback choice is disabled
    bool HasFrames = false;
    TMusicPlaybackMode Chosen = TMusicPlaybackMode::PlayOnce;
};

struct TMusicPlaybackDecision
{
    TMusicPlaybackMode Mode = TMusicPlaybackMode::Loop;
    bool StretchRefusedForVideos = false; // the message for video-only projects is due
    bool NeedsStretchCheck = false;       // stretching stands only when the stretched times can be computed
};

[[nodiscard]] TMusicPlaybackDecision DecideMusicPlayback(const TMusicPlaybackInputs &inputs);

inline const QString StretchVideoOnlyText =
    QStringLiteral("Slideshow stretching is not supported with video only projects");
inline const QString VideoSoundtrackQuestion = QStringLiteral(
    "In order to use the video sound track, DVD Vantelo will need to play your videos before any "
    "images in your project.\r\n\r\nDo you want to do this?");
inline const QString NarrationWithVideoSoundText =
    QStringLiteral("Narrations cannot be recorded for slideshows that use a video sound track.");

// ---- Play list ----

// The length of a play-list entry in seconds; negative when it cannot be measured.
using TAudioLengthProvider = std::function<float(const QString &entry)>;

struct TMusicListCheck
{
    int TotalSeconds = 0;
    QStringList Removed;     // entries dropped with a warning each, in list order
    QStringList Unreachable; // entries kept though their folder cannot be reached (marked missing)
};

// Walks the list from the top: measurable entries count, entries whose folder is not there (an unmounted
// stick) stay and are reported as unreachable, every other entry that cannot be measured is removed
// after its warning (through the host).
[[nodiscard]] TMusicListCheck ValidateMusicList(QStringList &entries, const TAudioLengthProvider &length,
                                                TQuestionHost &questions);

// Appends file unless the user declines a duplicate (asked through the host); true when it was not in
// the list before.
bool AddFileToPlaylist(QStringList &items, const QString &file, TQuestionHost &questions);

// ---- The working state ----

struct TProjectOptionsState
{
    // Title, times, loop, logo, captions and the word-transition settings are edited in place.
    TVtlProject Project;
    bool TransitionsOn = false;
    QString TransitionSelection; // what the check list shows (also while transitions are off)
    bool MotionOn = false;
    QString MotionSelection;
    TProjectBackgroundChoice Background;
    bool LogoChecked = false;
    int FadeIndex = 0; // the item of the fade list, in the order of TShowFade
    TZoomLevelChoice Zoom = TZoomLevelChoice::Standard;
    int ZoomCustom = 20;
    QStringList Music;
    int MusicLength = 0;
    QStringList UnreachableMusic;
    TMusicPlaybackMode Playback = TMusicPlaybackMode::PlayOnce;
    bool SoundPanelShown = false;
    bool VideoSoundChosen = false;
    // The user clicked a soundtrack choice: only then does OK store it. The choice shown at opening
    // follows what the frames allow and may differ from the stored setting.
    bool SoundtrackTouched = false;
};

// Why OK was refused: the page to show and the message.
struct TOptionsRefusal
{
    int Page = poGeneral;
    QString Text;
};

struct TProjectOptionsHooks
{
    // Default: the media length (cached).
    TAudioLengthProvider AudioLength;
    // Puts the project's videos before its images (the main window's "Move Videos to Start").
    std::function<void()> MoveVideosToStart;
    // A free name in the project's work folder for a file of this name (default: none, no recording).
    std::function<QString(const QString &fileName)> UniqueWorkFilename;
};

// Computes, without asking, the display times stretched to the session's music list; false when they
// cannot be (music too short, a file that cannot be measured). OK keeps "Stretch slideshow to match the
// music length" only when it succeeds.
using TStretchedTimesCalculation = std::function<bool()>;

class TProjectOptions
{
public:
    TProjectOptions(TMainSession &session, TStretchedTimesCalculation calculateStretchedTimes,
                    TProjectOptionsHooks hooks = {});
    ~TProjectOptions();
    TProjectOptions(const TProjectOptions &) = delete;
    TProjectOptions &operator=(const TProjectOptions &) = delete;

    // Fills the working state from the session (the dialog's showing), then checks the play list.
    void Load(bool soundPanelShown);
    TProjectOptionsState &State() { return FState; }
    const TProjectOptionsState &State() const { return FState; }
    TMainSession &Session() { return FSession; }

    void ValidateMusicList();
    // Removes the entries (indices into the play list); their files are deleted on OK when removed
    // project files are to be deleted.
    void RemoveMusic(const QList<int> &indices);
    // Adds the files as "Add Sound File..." does (conversion, copying into the work folder with the
    // cancellable progress, the duplicate question); copies stay only when the dialog ends with OK.
    void AddSoundFiles(const QStringList &files);
    // Files dropped on the play list: sound files are added where they are (after a conversion
    // where needed); any other file is named and skipped, and Cancel there ends the drop.
    void AddDroppedFiles(const QStringList &files);
    // A sound the dialog made in the work folder (a recording, a track grabbed from a CD) joins the
    // play list. It is no copy: the file stays whatever the dialog's answer.
    void AddMadeSound(const QString &file);
    // The file a new recording goes into; empty when the project has no work folder.
    [[nodiscard]] QString RecordingFileName() const;
    // The project's videos can give its sound track: it has videos, all before any image when the show
    // is designed for a disc (a screen format takes them anywhere).
    [[nodiscard]] bool CanUseVideoSoundtrack() const;
    // Choosing the videos' sound track where it cannot be used asks to move the videos to the start;
    // false when the music stays the sound track.
    [[nodiscard]] bool ConfirmVideoSoundtrack();
    // The project's narration file exists and is in the play list.
    [[nodiscard]] bool HasNarration() const;
    void AddSilence(int seconds);
    // Replaces a silence entry by one of the new length (a length below 1 changes nothing).
    void ChangeSilence(int index, int seconds);

    // The first check of OK that fails, in order: texture, custom caption, transitions, motion effects.
    [[nodiscard]] std::optional<TOptionsRefusal> CheckBeforeOK() const;
    // OK: checks (showing the refusal and giving its page), then writes the project back with an undo
    // step, deletes the removed files inside the work folder and keeps the copies. Nothing is written
    // when a check fails.
    [[nodiscard]] std::optional<TOptionsRefusal> Confirm();
    // Cancel (and the narration result): removes the copies made of files found elsewhere, leaves
    // every other file (recordings and grabbed tracks too).
    void Discard();
    // "Use as Default..." for the page; true when something was written.
    [[nodiscard]] bool WriteDefaults(int page);

    // After "Sync to Frame..." re-timed the frames: the preview times them exactly from now on.
    void FramesRetimed();
    // How the transition preview looks; coin picks the alternative display when it is allowed.
    [[nodiscard]] TTransitionLook PreviewLook(bool coin) const;

    // The selections as stored: empty when switched off or (transitions) nothing is ticked.
    [[nodiscard]] QString StoredTransitions() const;
    [[nodiscard]] QString StoredMotionEffects() const;

private:
    [[nodiscard]] TVtlProject BuildProject();
    void DeleteRemovedFiles();

    TMainSession &FSession;
    TStretchedTimesCalculation FCalculateStretchedTimes;
    TProjectOptionsHooks FHooks;
    TProjectOptionsState FState;
    QStringList FCopies;       // files copied into the work folder in this run
    QStringList FRemovedFiles; // removed entries' files, deleted on OK
    bool FFinished = false;
};

// The "Use as Default..." settings written with effects switched off: read back as off, where a missing
// value means "not set".
inline const QString EffectsOffSetting = QStringLiteral("off");

} // namespace vtl
