/*
 * Builds the list of sound files for one output video and keeps its length in seconds as it grows.
 * Build empties the list, then puts soundtracks, music and silence through Add in that order, so
 * each stage sees the length reached so far. The next music track outlives the list: Clear leaves
 * it alone and RestartMusic resets it, which lets a segment go on where the last one stopped.
 */
#include "output/RenderAudioList.h"

#include "output/MediaFacts.h"
#include "output/SilenceFiles.h"
#include "platform/Dialogs.h"

#include <QFileInfo>
#include <utility>

namespace vtl {

namespace {

const QString OneSecondSilence = QStringLiteral("Silence~1");
const QString AudioListRoutine = QStringLiteral("ConvertToVideoFile");

} // namespace

TRenderAudioList::TRenderAudioList(TQuestionHost &questions, TLogLine log)
    : FQuestions(questions)
    , FLog(std::move(log))
{}

void TRenderAudioList::RestartMusic()
{
    FMusicTrack = 0;
}

void TRenderAudioList::Clear()
{
    FFiles.clear();
    FTotal = 0;
}

QString TRenderAudioList::FileAt(int index) const
{
    // The empty name is the end mark: AudioSourceCBF finishes the audio when it gets one.
    return index >= 0 && index < FFiles.size() ? FFiles.at(index) : QString();
}

bool TRenderAudioList::Add(const QString &file, QString &failedTracks)
{
    const int silence = ParseSilenceFileName(file);
    if (silence > 0) {
        // A longer silence is split into single seconds: "Silence~5" adds five entries and 5 to
        // the total.
        for (int i = 0; i < silence; ++i)
            FFiles << OneSecondSilence;
        FTotal += float(silence);
        return true;
    }
    const float length =
        file.compare(OneSecondSilence, Qt::CaseInsensitive) == 0 ? 1.0f : GetMediaAudioLength(file, true);
    // Only a negative length means unusable; a file of length 0 is still listed.
    if (length < 0) {
        FLog(QStringLiteral("AddAudio"), QStringLiteral("Non-supported audio file: ") + file);
        if (!failedTracks.isEmpty())
            failedTracks += QStringLiteral(", ");
        failedTracks += file;
        return false;
    }
    FTotal += length;
    FFiles << file;
    return true;
}

void TRenderAudioList::BuildForSourceVideos(const QString &sourceVideos)
{
    FLog(AudioListRoutine, QStringLiteral("MclListAdd: ") + QFileInfo(sourceVideos).fileName());
    // These names bypass Add, so none is measured or left out here.
    FFiles = sourceVideos.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    FTotal = 1; // the sources' own soundtracks
}

bool TRenderAudioList::Build(const TAudioListRequest &request)
{
    Clear();
    QString failed;
    if (request.UseVideoSoundtracks) {
        for (const QString &video : request.Soundtracks) {
            FLog(AudioListRoutine, QStringLiteral("Add Video Audio: ") + video);
            Add(video, failed);
        }
        FLog(AudioListRoutine, QStringLiteral("Video Soundtrack length (sec): ") + QString::number(FTotal));
    }
    FLog(AudioListRoutine, QStringLiteral("Loop Background Music? ") +
                               (request.LoopMusic ? QStringLiteral("True") : QStringLiteral("False")));
    if (request.MusicFiles && !request.MusicFiles->isEmpty() &&
        !AddMusic(*request.MusicFiles, request.SlideshowLength, request.LoopMusic, failed))
        return false;
    // Whole seconds may overshoot: from 97.5 towards 100, three are added and the total ends at
    // 100.5.
    if (!request.UseVideoSoundtracks)
        while (FTotal < request.SlideshowLength) {
            FLog(AudioListRoutine, QStringLiteral("Add Silence"));
            Add(OneSecondSilence, failed);
        }
    FLog(AudioListRoutine, QStringLiteral("Total Music length (sec): ") + QString::number(FTotal));
    // Cancel in this box ends the run; OK goes on without the tracks named.
    return failed.isEmpty() ||
           FQuestions.Ask(
               QStringLiteral("The following background tracks could not be added to your slideshow "
                              "because they are not of a compatible format:\r\n\r\n") +
                   failed,
               TMsgDlgType::mtInformation, TMsgDlgButtons(mbOK) | mbCancel) != mrCancel;
}

bool TRenderAudioList::AddMusic(const QStringList &music, float slideshowLength, bool loopMusic,
                                QString &failedTracks)
{
    // A segment after a clip goes on with the next track; past the last one the music starts again when
    // it loops, as the preview plays it, and is over when it does not.
    if (FMusicTrack >= music.size() && loopMusic)
        FMusicTrack = 0;
    while (FTotal < slideshowLength && FMusicTrack < music.size()) {
        const float passStart = FTotal;
        const bool fromFirstTrack = FMusicTrack == 0;
        bool reached = false;
        for (int i = FMusicTrack; i < music.size(); ++i) {
            FLog(AudioListRoutine, QStringLiteral("Add Music File: ") + music.at(i));
            Add(music.at(i), failedTracks);
            if (FTotal >= slideshowLength) {
                // With three tracks of 100 seconds and a length of 150, the second track brings
                // the total to 200 and the next segment starts with the third.
                FMusicTrack = i + 1;
                FLog(AudioListRoutine,
                     QStringLiteral("Reached slideshow length, no need to add further tracks"));
                reached = true;
                break;
            }
        }
        // Reached only when a pass from the first track found nothing usable and no soundtrack
        // came before it. The false returned makes Build stop without its own box.
        if (FTotal == 0 && FMusicTrack == 0) {
            FQuestions.Ask(
                music.size() == 1
                    ? QStringLiteral("The music file, %1, could not be used because it is not a "
                                     "compatible format.")
                          .arg(QFileInfo(music.first()).fileName())
                    : QStringLiteral(
                          "None of the music files that you specified are of a compatible format."),
                TMsgDlgType::mtError, mbOK);
            return false;
        }
        FLog(AudioListRoutine, QStringLiteral("BG Music length (sec): ") + QString::number(FTotal));
        if (reached)
            break;
        // Every track was used up: later segments have none left unless the music loops. A whole pass
        // that added nothing (every track unusable) would loop for ever.
        FMusicTrack = int(music.size());
        // A pass that began midway and added nothing does not end the loop, since the tracks
        // before its start may still be usable.
        if (!loopMusic || (fromFirstTrack && FTotal <= passStart))
            break;
        FMusicTrack = 0;
    }
    return true;
}

} // namespace vtl
