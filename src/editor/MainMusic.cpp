/*
 * Plays the background music of the preview, works out which track and offset belong to a frame,
 * and lets a recorded narration take the place of the music list. PlayBGMusic picks the track and
 * starts the player; the player's track end and load error come back through callbacks that ask
 * for the next track, so the list advances by itself. FMusicTrack carries the position from one
 * call to the next, and the generation count ties a deferred skip to the playback it belongs to. A
 * narration needs StartNarrationRecording first, since StopNarrationRecording works on the
 * recorder that call left behind.
 */
#include "editor/MainMusic.h"

#include "editor/MainServices.h"
#include "editor/MainSession.h"
#include "model/Globals.h"
#include "model/ProjectTypes.h"
#include "model/SettingsValues.h"
#include "output/MMDisplayCore.h"
#include "output/MediaFacts.h"
#include "platform/Dialogs.h"
#include "platform/Exception.h"
#include "platform/SysUtils.h"
#include "utility/FileRoutine.h"
#include "utility/Rounding.h"
#include "utility/Routine.h"
#include "utility/SystemRoutine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QObject>
#include <QTimer>
#include <algorithm>

namespace vtl {

namespace {

// Stopping the music and skipping a bad track are logged under this name too, so the log shows one
// playback as one sequence.
const QString PlayRoutine = QStringLiteral("PlayBGMusic");
const QString PositionRoutine = QStringLiteral("GetMusicTrackAtPosition");
const QString TrackEndedRoutine = QStringLiteral("MMBackgroundTrackEnded");

// The number formed by the last two characters of the name without folder and extension (test mode).
float TestModeSeconds(const QString &file)
{
    // Falls back to 0 when the two characters are no number, which then counts as a track or frame
    // without length.
    return static_cast<float>(StrToIntDef(ExtractFileNameNoExt(file).right(2), 0));
}

// Uses the session's details when they count at least one image or video. With both counts at zero
// they settle nothing, so the frames themselves are searched until the first video.
bool HasVideo(TMainSession &session)
{
    if (session.Details().ImageCount() + session.Details().VideoCount() > 0)
        return session.HasVideos();
    for (int i = 0; i < session.GetFrameCount(); ++i)
        if (session.IsFrameVideo(i))
            return true;
    return false;
}

QString ErrorText(const std::exception &e)
{
    // The pointer cast gives null for exceptions of other classes, whose text is read in the local
    // 8-bit encoding.
    const auto *own = dynamic_cast<const Exception *>(&e);
    return own ? own->Message() : QString::fromLocal8Bit(e.what());
}

} // namespace

struct TMainMusic::TPrivate
{
    std::unique_ptr<TMMDisplayCore> OwnPlayer;
    // The player in use: either OwnPlayer or one handed in from outside, which is not owned. Null
    // until the first use.
    TMMDisplayCore *Player = nullptr;
    // Deferred steps are dropped with this context when the music object goes.
    QObject Context;
    // Bumped by every stop, so that a deferred skip of a bad track does not restart stopped music.
    int Generation = 0;
    // Tracks that failed to load one after the other.
    int FailedLoads = 0;
    TNarrationRecorderFactory RecorderFactory;
    // Set from a successful start until the stop; IsRecordingNarration tells the state by this
    // pointer alone.
    std::unique_ptr<TNarrationRecorder> Recorder;
};

TMainMusic::TMainMusic(TMainSession &session)
    : d(std::make_unique<TPrivate>())
    , FSession(session)
{}

// Defined here because the unique_ptr needs the complete TPrivate to delete it.
TMainMusic::~TMainMusic() = default;

void TMainMusic::SetBackgroundPlayer(TMMDisplayCore *player)
{
    // The callbacks hold this object, so the former player must lose them; otherwise it could
    // still advance the track after being replaced. Passing the same player again just sets them
    // anew.
    if (d->Player && d->Player != player) {
        d->Player->OnTrackEnded = nullptr;
        d->Player->OnLoadError = nullptr;
    }
    d->Player = player;
    // Null detaches the player; the next call of MMBackground then makes one of our own.
    if (!player)
        return;
    player->OnTrackEnded = [this] { MMBackgroundTrackEnded(); };
    player->OnLoadError = [this](const QString &text) { MMBackgroundLoadError(text); };
}

// Makes the headless player only when something is to be played. Code that merely wants to stop
// music should test d->Player instead, as StopBackgroundMusic does.
TMMDisplayCore &TMainMusic::MMBackground()
{
    if (!d->Player) {
        d->OwnPlayer = std::make_unique<TMMDisplayCore>();
        SetBackgroundPlayer(d->OwnPlayer.get());
    }
    return *d->Player;
}

void TMainMusic::Log(const QString &routine, const QString &text)
{
    FSession.AddToSlideshowLog(routine, text);
}

// ---- Playing ----

void TMainMusic::PlayBGMusic(TMusicStart start)
{
    // Errors end up in the log only, so a failing track or player does not break the preview that
    // asked for music.
    try {
        // Without a current track there is no next one, so the track is looked up from the current
        // frame.
        if (FMusicTrack == -1 && start == TMusicStart::NextTrack)
            start = TMusicStart::AtCurrentFrame;
        // For AtCurrentFrame the 0 is provisional and is replaced by the looked-up track below.
        FMusicTrack = start == TMusicStart::NextTrack ? FMusicTrack + 1 : 0;
        Log(PlayRoutine, QStringLiteral("Start, Track=") + QString::number(FMusicTrack));
        if (FSilent)
            return;

        const QStringList &music = FSession.GetActiveMusicList();
        if (music.isEmpty()) {
            Log(PlayRoutine, QStringLiteral("Nothing to play"));
            return;
        }
        const int current = FSession.GetCurrentFrameIndex();
        // On a video frame that plays its own sound the music keeps quiet. The index is tested
        // before IsFrameVideo because no frame may be current.
        if (FSession.Project().UseVideoSoundTrack && HasVideo(FSession) && current >= 0 &&
            FSession.IsFrameVideo(current)) {
            Log(PlayRoutine, QStringLiteral("Using Video Soundtrack"));
            return;
        }
        // The flag belongs to the session; the methods here clear it but do not set it. While it
        // stands, no music starts.
        if (FSession.State().FRecordNarration) {
            Log(PlayRoutine, QStringLiteral("Recording Narration"));
            return;
        }
        double offset = 0;
        // No current frame (a negative index) is looked up as frame 0. The other starts begin
        // their track at second 0.
        if (start == TMusicStart::AtCurrentFrame) {
            const TMusicPosition at = GetMusicTrackAtPosition(std::max(current, 0), false);
            FMusicTrack = at.TrackIndex;
            offset = at.Offset;
        }
        // The lookup found no music for this frame, for example because a list that does not loop
        // ran out earlier. The -1 stays, so a later NextTrack looks the position up again.
        if (FMusicTrack == -1) {
            Log(PlayRoutine, QStringLiteral("Nothing to play"));
            return;
        }
        // With three tracks, the end of track 2 leads here with index 3: a looping list goes back
        // to 0, any other one stops.
        if (FMusicTrack >= music.size()) {
            if (FSession.Project().MusicPlayback != TMusicPlaybackMode::Loop) {
                Log(PlayRoutine, QStringLiteral("Looping disabled"));
                StopBackgroundMusic();
                return;
            }
            Log(PlayRoutine, QStringLiteral("Have looped"));
            FMusicTrack = 0;
        }
        const QString track = music.at(FMusicTrack);
        Log(PlayRoutine, QStringLiteral("Playing track: ") + track + QStringLiteral(" (") +
                             QString::number(FMusicTrack) + QStringLiteral("), ") + QString::number(offset));
        TMMDisplayCore &player = MMBackground();
        // Both values are set for every track because the player is reused; an offset left from
        // the previous start would otherwise carry over. A single looping track is repeated by the
        // player itself, longer lists come round through the index above.
        player.StartSeconds = static_cast<float>(offset);
        player.Loop = music.size() == 1 && FSession.Project().MusicPlayback == TMusicPlaybackMode::Loop;
        player.PlayFile(track);
    } catch (const std::exception &e) {
        Log(PlayRoutine, QStringLiteral("Error: ") + ErrorText(e));
    }
}

// Cancels a pending skip even when no player exists, and gives the next start a fresh count of
// failures. FMusicTrack is kept, so NextTrack afterwards goes on from the stopped track.
void TMainMusic::StopBackgroundMusic()
{
    ++d->Generation;
    d->FailedLoads = 0;
    if (!d->Player)
        return;
    try {
        // Status 0 is taken as nothing open, and then there is nothing to close or log.
        if (d->Player->GetStatus() != 0) {
            Log(PlayRoutine, QStringLiteral("MMBackground.close"));
            d->Player->Close();
        }
    } catch (const std::exception &) {
        // closing is best effort
    }
}

void TMainMusic::MMBackgroundTrackEnded()
{
    // A track that reached its end breaks the row of failures, so the list gets a full round again
    // before the music gives up.
    d->FailedLoads = 0;
    Log(TrackEndedRoutine, QStringLiteral("Play next track"));
    PlayBGMusic(TMusicStart::NextTrack);
}

void TMainMusic::MMBackgroundLoadError(const QString &text)
{
    Log(PlayRoutine, QStringLiteral("Error: ") + text);
    SkipBadTrack();
}

// A track that cannot be played is passed over for the next one, after the player has finished its
// own error handling. Once every track of the list failed in a row the music stops.
void TMainMusic::SkipBadTrack()
{
    // With three tracks, the first and second failure each schedule a skip and the third one ends
    // the attempts. Without this limit a looping list of bad files would be tried for ever.
    if (++d->FailedLoads >= std::max<qsizetype>(FSession.GetActiveMusicList().size(), 1)) {
        Log(PlayRoutine, QStringLiteral("Nothing to play"));
        return;
    }
    // Copied into the timer's function: if it is 4 here and a stop raises it to 5 before the timer
    // fires, the skip does nothing.
    const int generation = d->Generation;
    QTimer::singleShot(0, &d->Context, [this, generation] {
        if (generation == d->Generation)
            PlayBGMusic(TMusicStart::NextTrack);
    });
}

// ---- Where the music stands at a frame ----

TMusicPosition TMainMusic::GetMusicTrackAtPosition(int frameIndex, bool testMode)
{
    // Pours the display times of the frames before frameIndex into the tracks in list order. With
    // no fade-in, frames of 30, 40 and 50 s over tracks of 60 and 90 s give for frame 3: 30 s into
    // track 0, then 10 s into track 1, then 60 s, so the result is track 1 at 60 s.
    TMusicPosition result;
    result.TrackIndex = 0;
    const QStringList &music = FSession.GetActiveMusicList();
    const TVtlProject &project = FSession.Project();
    bool frameIsVideo = false;
    // An index outside the slideshow is treated as no video, so IsFrameVideo is asked only about
    // existing frames.
    if (frameIndex >= 0 && frameIndex < FSession.GetFrameCount())
        frameIsVideo = FSession.IsFrameVideo(frameIndex);

    const auto finish = [&] {
        Log(PositionRoutine, QStringLiteral("Result: ") + QString::number(result.TrackIndex) + u',' +
                                 QString::number(result.Offset) + QStringLiteral(": "));
        return result;
    };

    if (music.isEmpty()) {
        Log(PositionRoutine, QStringLiteral("Nothing to play"));
        result.TrackIndex = -1;
        return result;
    }
    const bool soundtrack = project.UseVideoSoundTrack && HasVideo(FSession);
    if (soundtrack && frameIsVideo) {
        Log(PlayRoutine, QStringLiteral("Using Video Soundtrack"));
        result.TrackIndex = -1;
        return result;
    }
    // Nothing has been shown before the first frame, so the first track starts at its beginning.
    if (frameIndex <= 0)
        return finish();

    float length = 0;
    float offset = 0;
    // Makes the track current with offset 0 and its length. An index past the end wraps to 0 when
    // the list loops; otherwise it sets TrackIndex to -1 and returns false, and callers must stop
    // there.
    const auto loadTrack = [&](int index) {
        if (index >= music.size()) {
            if (project.MusicPlayback != TMusicPlaybackMode::Loop) {
                result.TrackIndex = -1;
                offset = 0;
                return false;
            }
            index = 0;
        }
        result.TrackIndex = index;
        const QString &track = music.at(index);
        length = testMode ? TestModeSeconds(track) : GetMediaAudioLength(track, true);
        // A track whose length is unknown adds no time.
        length = std::max(length, 0.0F);
        offset = 0;
        return true;
    };
    // Adds the times of frames a to b; false when the music ran out on the way.
    const auto addFrames = [&](int a, int b) {
        for (int i = a; i <= b; ++i) {
            float t = testMode
                          ? TestModeSeconds(FSession.GetFrameFilename(i))
                          : static_cast<float>(FSession.StartTimes().GetFrameDisplayTimeAt(i, true, true));
            // The fade-in counts as part of the first frame's time.
            if (i == 0)
                t += static_cast<float>(FSession.StartTimes().GetFadeInDuration());
            // A frame that ends exactly with the track already moves on: 30 s at offset 30 of a 60
            // s track leaves a rest of 0, so the next frame starts the next track at 0.
            if (offset + t >= length) {
                float rest = t - (length - offset);
                // Tracks without length would let a looping list go round for ever.
                int emptyTracks = 0;
                for (;;) {
                    if (!loadTrack(result.TrackIndex + 1))
                        return false;
                    // Two tracks without length are given up at the third load in a row.
                    if (length <= 0 && ++emptyTracks > music.size()) {
                        result.TrackIndex = -1;
                        offset = 0;
                        return false;
                    }
                    // One long frame can use up whole tracks. A 100 s frame over tracks of 30, 40
                    // and 50 s leaves 70 s after the first and 30 s after the second, so the third
                    // stands at 30 s.
                    if (rest > length) {
                        rest -= length;
                        continue;
                    }
                    offset = rest;
                    break;
                }
            } else {
                offset += t;
            }
        }
        return true;
    };

    // Cannot fail, since the empty list was handled above.
    loadTrack(0);
    if (!soundtrack) {
        // The return value is not needed here: a list that ran out has already left TrackIndex at
        // -1.
        addFrames(0, frameIndex - 1);
    } else {
        // The music pauses while a video plays and goes on with the next track after it.
        int runStart = 0;
        // True when images have played music since the last change of track. Only then does a
        // video move the list on, so a leading video uses up no track and several videos in a row
        // move it by just one.
        bool musicPlayed = false;
        bool ranOut = false;
        for (int i = 0; i < frameIndex && !ranOut; ++i) {
            if (!FSession.IsFrameVideo(i))
                continue;
            // Images from runStart up to this video form one run of music; two adjacent videos
            // leave no run between them.
            if (runStart < i) {
                ranOut = !addFrames(runStart, i - 1);
                musicPlayed = true;
            }
            if (ranOut || result.TrackIndex == -1)
                break;
            if (musicPlayed) {
                musicPlayed = false;
                if (!loadTrack(result.TrackIndex + 1)) {
                    ranOut = true;
                    break;
                }
            }
            runStart = i + 1;
        }
        // Adds the images since the last video. If the frame directly before frameIndex is a video
        // the range is empty, and the track just loaded starts at 0.
        if (!ranOut && result.TrackIndex != -1)
            addFrames(runStart, frameIndex - 1);
    }
    result.Offset = result.TrackIndex == -1 ? 0 : offset;
    return finish();
}

// ---- The music field and the list ----

QString TMainMusic::GetBGMusicDisplayText(const QFontMetrics &metrics, int fieldWidth)
{
    const QStringList &music = FSession.GetActiveMusicList();
    const TVtlProject &project = FSession.Project();
    if (project.UseVideoSoundTrack && HasVideo(FSession)) {
        // The list is mentioned only when there are images it can play over.
        if (!FSession.HasImages() || music.isEmpty())
            return QStringLiteral("Video Soundtrack");
        if (music.size() == 1)
            return QStringLiteral("Video Soundtrack + 1 Music Track");
        return QStringLiteral("Video Soundtrack") + QStringLiteral(" + %1 Music Tracks").arg(music.size());
    }
    QString text;
    if (music.isEmpty()) {
        text = QStringLiteral("None");
    } else if (music.size() == 1) {
        const QString &track = music.constFirst();
        // The path is built without creating the work folder, since showing the text should not
        // touch the disk that way.
        if (track == GetNarrationFilename(false))
            text = QStringLiteral("Narration");
        else
            text = EllipsizeText(metrics, QFileInfo(track).fileName(), fieldWidth - 4);
    } else {
        text = QStringLiteral("%1 Tracks").arg(music.size());
    }
    // A length of 0 means that none is known, and the brackets are left out.
    if (project.BackgroundMusicLength > 0)
        text += QStringLiteral(" (") + TSessionDetails::FormatMinSec(project.BackgroundMusicLength) + u')';
    return text;
}

void TMainMusic::RemoveMissingMusicFiles(bool showMessage)
{
    QStringList &music = FSession.MusicList();
    QString names;
    // Runs backwards so that a removal does not shift the entries still to be checked.
    for (qsizetype i = music.size() - 1; i >= 0; --i) {
        const QString &entry = music.at(i);
        if (TMainMusic::MusicFileExists(entry))
            continue;
        // The name must be copied before removeAt, because entry refers into the list.
        names += entry + QStringLiteral("\r\n");
        music.removeAt(i);
        // The stored total no longer fits the shortened list.
        FSession.Music().ClearMusicLength();
    }
    if (!names.isEmpty() && showMessage)
        FSession.View().Ask(MissingMusicText + names + QStringLiteral("\r\n") + MissingMusicHint,
                            TMsgDlgType::mtInformation, mbOK);
}

// ---- Narration ----

QString TMainMusic::GetNarrationFilename(bool createFolder)
{
    QString folder = FSession.Files().GetWorkFolder(createFolder);
    // The slash is added only to a folder that has a name; an empty one would otherwise turn the
    // result into a file in the root folder.
    if (!folder.isEmpty() && !folder.endsWith(u'/'))
        folder += u'/';
    return folder + QStringLiteral("Narration.wav");
}

void TMainMusic::SetNarrationRecorderFactory(TNarrationRecorderFactory factory)
{
    d->RecorderFactory = std::move(factory);
}

bool TMainMusic::IsRecordingNarration() const
{
    return d->Recorder != nullptr;
}

bool TMainMusic::StartNarrationRecording()
{
    try {
        // Declining clears the session's flag, so that PlayBGMusic plays the normal music again.
        if (FSession.View().Ask(StartNarrationQuestion, TMsgDlgType::mtConfirmation, mbYes | mbNo) == mrNo) {
            FSession.State().FRecordNarration = false;
            return false;
        }
        if (!d->Recorder) {
            // A missing factory is reported as an exception, so that it takes the same way out as
            // the other failures below.
            if (!d->RecorderFactory)
                throw EError(QStringLiteral("Narration cannot be recorded on this computer."));
            d->Recorder = d->RecorderFactory();
        }
        const QString file = GetNarrationFilename(true);
        // An earlier narration is deleted first; if it cannot be, the recording is not started.
        if (QFileInfo::exists(file) && !QFile::remove(file))
            throw EError(QStringLiteral("Cannot delete ") + file);
        if (!d->Recorder->StartRecording(file, 3))
            throw EError(QStringLiteral("Recording could not be started"));
        return true;
    } catch (const std::exception &e) {
        Log(QStringLiteral("StartNarrationRecording"), QStringLiteral("Error: ") + ErrorText(e));
        // Dropping the recorder makes IsRecordingNarration false and lets the next attempt get a
        // new one from the factory.
        d->Recorder.reset();
        FSession.State().FRecordNarration = false;
        return false;
    }
}

bool TMainMusic::StopNarrationRecording()
{
    // Cleared before anything can fail or return, so music can play again whatever becomes of the
    // recording.
    FSession.State().FRecordNarration = false;
    if (!d->Recorder)
        return false;
    // The recorder goes whatever happens below.
    const std::unique_ptr<TNarrationRecorder> recorder = std::move(d->Recorder);
    try {
        if (!recorder->StopRecording())
            return false;
        // Cancel leaves the music list and its length as they were.
        if (FSession.View().Ask(NarrationSavedText.arg(recorder->RecordedTimeText()),
                                TMsgDlgType::mtInformation, mbOK | mbCancel) == mrCancel)
            return false;
        // Must come before the list is replaced, so that the undo step holds the former music.
        FSession.Files().SaveUndo(QStringLiteral("Add Narration"));
        FSession.MusicList() = QStringList{GetNarrationFilename(false)};
        FSession.Project().BackgroundMusicLength =
            static_cast<std::int32_t>(Round(recorder->RecordedSeconds()));
        // Comes after list and length are set, because the music field's text is made from both.
        FSession.View().UpdateBGMusicDisplay();
        FSession.Files().SetProjectHasChanged(false);
        return true;
    } catch (const std::exception &e) {
        Log(QStringLiteral("StopNarrationRecording"), QStringLiteral("Error: ") + ErrorText(e));
        return false;
    }
}

// ---- The music list ----

bool TMainMusic::ConvertMusicFileIfNeeded(QString &file, const QString &target, bool showErrors)
{
    // The caller's file name changes only after a successful conversion; a file that needs none is
    // accepted as it is.
    if (!MusicNeedsConversion(file, AppSettings().ConvertWAVtoMP3))
        return true;
    QString out = target;
    if (out.isEmpty()) {
        // A WAV file gets here only when WAV is to become MP3, so its result is MP3 whatever the
        // advanced format says. With that format off, "song.wma" becomes "song.wav".
        const bool mp3 = AppSettings().AdvancedOptions.AudioConversionFormat_IsMP3 ||
                         FileHasExt(file, QStringLiteral(".wav"));
        out = GetUniqueFileName(FSession.Files().GetWorkFolder(true) + QFileInfo(file).completeBaseName() +
                                    (mp3 ? QStringLiteral(".mp3") : QStringLiteral(".wav")),
                                QStringLiteral(" "));
    }
    QString error;
    const bool ok = ConvertAudioFileForOutput(
        file, out,
        [this](int percent) {
            // The end mark must be caught before the percentage is capped, or it would show as a
            // full bar instead of hiding it.
            if (percent == 999) {
                FSession.Progress().HideProgress();
                return;
            }
            FSession.Progress().ShowProgress(
                std::min(percent, 100), 100, true, 1000,
                QStringLiteral("Converting your Audio file for compatibility..."),
                QStringLiteral("Converting Audio File"));
        },
        &error);
    // Hides the progress also when the converter ended without sending the end mark, for example
    // by an exception.
    FSession.Progress().HideProgress();
    if (ok)
        file = out;
    else if (showErrors)
        (void)FSession.View().Ask(
            QStringLiteral("An error was encountered converting your audio file: %1").arg(error),
            TMsgDlgType::mtError, mbOK);
    return ok;
}

bool TMainMusic::MusicFileExists(const QString &file)
{
    // A silence entry names no file; without the first test RemoveMissingMusicFiles would delete
    // it from the list.
    return IsSilenceEntry(file) || SafeFileExists(file);
}

void TMainMusic::SetDefaultMusicIfNone()
{
    // A list the user has filled is left alone, and without a default file the empty list stays
    // empty.
    if (!FSession.MusicList().isEmpty())
        return;
    const QString music = FSession.Folders().GetDefaultBackgroundMusicFile();
    if (music.isEmpty())
        return;
    FSession.MusicList() << music;
    FSession.Project().BackgroundMusicLength = 8;
}

void TMainMusic::ClearMusicLength()
{
    // Zero stands for an unknown length, which GetBGMusicDisplayText leaves out.
    FSession.Project().BackgroundMusicLength = 0;
}

} // namespace vtl
