/*
 * Holds a working copy of a slideshow's properties while they are edited and writes it back only
 * when the edit is confirmed. Load fills the state from the session and application settings, the
 * play-list methods change it, and Confirm checks it, builds a new project record and stores it;
 * Discard drops it instead. The free functions at the top convert between stored and editable
 * forms and make the play-list and playback decisions without touching the class. Play-list
 * changes end in ValidateMusicList, because the stored music length is taken from its last result.
 */
#include "editor/ProjectOptions.h"

#include "editor/MainMusic.h"
#include "editor/MainSession.h"
#include "model/Globals.h"
#include "model/IniUtils.h"
#include "model/MainSettings.h"
#include "model/ProjectTypes.h"
#include "output/BurnWizardHost.h"
#include "output/MediaFacts.h"
#include "output/SilenceFiles.h"
#include "platform/Dialogs.h"
#include "platform/ProgramTexts.h"
#include "platform/TextEncoding.h"
#include "render/MotionEffectGlobals.h"
#include "utility/FileRoutine.h"
#include "utility/RegistryUtils.h"
#include "utility/StoredCodes.h"
#include "utility/ThumbnailLayout.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>

namespace vtl {

namespace {

// Values are stored as text, so callers turn numbers, colours and flags into strings first.
void WriteDefault(const QString &name, const QString &value)
{
    WriteAppRegString(ProgramTitle(), QString(), name, value);
}

// Inside folder after following every link: a removed entry is deleted only there.
bool CanonicallyInside(const QString &file, const QString &folder)
{
    // Qt returns an empty canonical path for something that does not exist, so a missing file or
    // folder counts as not inside and nothing gets deleted on its account.
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    const QString canonicalFile = QFileInfo(file).canonicalFilePath();
    if (canonicalFolder.isEmpty() || canonicalFile.isEmpty())
        return false;
    // The added slash keeps sibling folders apart: with folder "/work", "/work/a.wav" matches but
    // "/work2/a.wav" does not.
    return canonicalFile.startsWith(canonicalFolder + u'/');
}

QString FileNameOnly(const QString &file)
{
    return QFileInfo(file).fileName();
}

} // namespace

// ---- Selection strings ----

QString CheckedEntriesToSelection(const std::vector<TCheckListEntry> &entries, int length)
{
    // Starts with every position at '0', so ids that are absent from the list count as not ticked.
    // With length 5 and ids 1 and 3 ticked, the result is "01010".
    QString bits(length, u'0');
    for (const TCheckListEntry &entry : entries) {
        if (entry.Text.startsWith(u'>'))
            continue;
        // Text that is not a number is ignored, and the range test keeps the write to bits[id]
        // within the string.
        bool ok = false;
        const int id = entry.Text.toInt(&ok);
        if (ok && id >= 0 && id < length && entry.Checked)
            bits[id] = u'1';
    }
    return bits;
}

// Reverse of CheckedEntriesToSelection. With "010", id 1 is ticked, ids 0 and 2 are unticked, and
// so is id 7, which lies past the end. Headers and items whose text is not a number keep the tick
// they had.
void SelectionToCheckedEntries(std::vector<TCheckListEntry> &entries, const QString &selection)
{
    for (TCheckListEntry &entry : entries) {
        if (entry.Text.startsWith(u'>'))
            continue;
        bool ok = false;
        const int id = entry.Text.toInt(&ok);
        if (ok)
            entry.Checked = id >= 0 && id < selection.size() && selection[id] == u'1';
    }
}

// ---- Background ----

TProjectBackgroundChoice BackgroundToChoice(const TVtlBackground &background)
{
    TProjectBackgroundChoice choice;
    choice.Color = background.BGColor;
    choice.Color2 = background.BGColor2;
    // The blur marker shares the field with real texture paths, so it has to be recognised before
    // the test for an existing file; otherwise it would be looked up on disk as a path.
    if (background.BGTextureFile.compare(BlurredImageBackground, Qt::CaseInsensitive) == 0) {
        choice.Style = TBackgroundStyle::BlurCurrentImage;
    } else if (!background.BGTextureFile.isEmpty() && SafeFileExists(background.BGTextureFile)) {
        choice.Style = TBackgroundStyle::TextureFile;
        choice.TextureFile = background.BGTextureFile;
    } else {
        // No style is stored for plain colours; it is derived from them. A gradient whose two
        // colours are equal therefore comes back as SingleColor.
        choice.Style = background.BGColor == background.BGColor2 ? TBackgroundStyle::SingleColor
                                                                 : TBackgroundStyle::ColorGradient;
    }
    return choice;
}

// Reverse of BackgroundToChoice. The style is not stored itself but expressed through the colours
// and the texture field, so each case must leave a combination that BackgroundToChoice maps back
// to the same style.
TVtlBackground ChoiceToBackground(const TProjectBackgroundChoice &choice)
{
    TVtlBackground background;
    background.BGColor = choice.Color;
    // Both colours start equal, which is how a single colour is recognised on reading. Only the
    // gradient case then sets a different second colour, so Color2 has no effect for the other
    // styles.
    background.BGColor2 = choice.Color;
    switch (choice.Style) {
    case TBackgroundStyle::ColorGradient:
        background.BGColor2 = choice.Color2;
        break;
    case TBackgroundStyle::TextureFile:
        background.BGTextureFile = choice.TextureFile;
        break;
    case TBackgroundStyle::BlurCurrentImage:
        background.BGTextureFile = BlurredImageBackground;
        break;
    case TBackgroundStyle::SingleColor:
        break;
    }
    return background;
}

// ---- Zoom ----

TZoomLevelChoice ZoomLevelToChoice(int level)
{
    // Only the exact levels 10, 20 and 40 have a name. A level of 30 becomes Custom, and the
    // number itself has to be kept beside the choice, as Load does in ZoomCustom, for
    // ChoiceToZoomLevel to return it.
    switch (level) {
    case 10:
        return TZoomLevelChoice::Minimal;
    case 20:
        return TZoomLevelChoice::Standard;
    case 40:
        return TZoomLevelChoice::Extreme;
    default:
        return TZoomLevelChoice::Custom;
    }
}

int ChoiceToZoomLevel(TZoomLevelChoice choice, int custom)
{
    switch (choice) {
    case TZoomLevelChoice::Minimal:
        return 10;
    case TZoomLevelChoice::Standard:
        return 20;
    case TZoomLevelChoice::Extreme:
        return 40;
    case TZoomLevelChoice::Custom:
        break;
    }
    return custom;
}

// ---- Music playback ----

TMusicPlaybackDecision DecideMusicPlayback(const TMusicPlaybackInputs &inputs)
{
    TMusicPlaybackDecision decision;
    // Tested before the empty play list, so a video-only project with Stretch chosen gets the
    // refusal flag even when there is no music.
    if (inputs.SoundPanelShown && !inputs.VideoSoundChosen && inputs.OnlyVideos &&
        inputs.Chosen == TMusicPlaybackMode::Stretch) {
        decision.Mode = TMusicPlaybackMode::Loop;
        decision.StretchRefusedForVideos = true;
        return decision;
    }
    // Without music, or with the videos' own sound chosen, the playback choice does not apply and
    // Loop is used. VideoSoundChosen counts only while the sound panel is shown.
    if (inputs.PlaylistEmpty || (inputs.SoundPanelShown && inputs.VideoSoundChosen)) {
        decision.Mode = TMusicPlaybackMode::Loop;
        return decision;
    }
    decision.Mode = inputs.Chosen;
    // Stretch is only provisional here. With frames present the caller must confirm that the times
    // can be computed; with no frames Stretch stands unchecked.
    decision.NeedsStretchCheck = decision.Mode == TMusicPlaybackMode::Stretch && inputs.HasFrames;
    return decision;
}

// ---- Play list ----

TMusicListCheck ValidateMusicList(QStringList &entries, const TAudioLengthProvider &length,
                                  TQuestionHost &questions)
{
    TMusicListCheck check;
    double total = 0;
    // The loop has no increment of its own: kept entries advance i, while a removal leaves it
    // alone because the next entry moves into the same position. If entry 1 of three is removed,
    // the former entry 2 is examined next at index 1.
    for (int i = 0; i < entries.size();) {
        const QString entry = entries[i];
        // Without a length provider each entry counts as not measurable. A length of 0 is a valid
        // measurement and keeps the entry.
        const float seconds = length ? length(entry) : -1.0f;
        if (seconds >= 0) {
            total += seconds;
            ++i;
            continue;
        }
        const QFileInfo info(entry);
        // Silence entries are names rather than files on disk, so the missing-folder test must not
        // apply to them. A file that is missing from a folder that does exist is not kept here; it
        // goes on to the warning and removal.
        if (!IsSilenceFileName(entry) && !info.exists() && !info.absoluteDir().exists()) {
            // Its folder is gone (a stick not plugged in): keep it, marked missing.
            check.Unreachable << entry;
            ++i;
            continue;
        }
        // The reasons are tried from the most basic to the most specific: missing, empty,
        // unreadable MP3, and finally an unsupported format.
        QString text;
        if (!SafeFileExists(entry))
            text = QStringLiteral("The file, %1, cannot be found.  It will be removed from your playlist.");
        else if (GetFileSizeBytes(entry) == 0)
            text = QStringLiteral("The file, %1, is invalid.  It will be removed from your playlist.");
        else if (FileHasExt(entry, QStringLiteral(".mp3")))
            text = QStringLiteral("DVD Vantelo is unable to read the file, %1.  It may be corrupted or a "
                                  "non-standard MP3 format.  \r\n\r\nIt will be removed from your playlist.");
        else
            text =
                QStringLiteral("The file, %1, is not a compatible format.  Music files need to be in WAV or "
                               "standard MP3 format.\r\n\r\nIt will be removed from your playlist.");
        questions.Ask(text.arg(entry), TMsgDlgType::mtWarning, mbOK);
        check.Removed << entry;
        entries.removeAt(i);
    }
    // Fractions are summed first and rounded once, so rounding errors do not add up: 10.4 + 20.3
    // gives 31, where rounding each would give 30. In the default rounding mode an exact half goes
    // to the even number, so 12.5 gives 12. Unreachable entries add nothing to the total.
    check.TotalSeconds = static_cast<int>(std::nearbyint(total));
    return check;
}

bool AddFileToPlaylist(QStringList &items, const QString &file, TQuestionHost &questions)
{
    // Paths are compared without regard to case, so "A.wav" and "a.wav" count as the same entry.
    // Silence entries may repeat without a question, since pauses of equal length share a name.
    const bool known = items.contains(file, Qt::CaseInsensitive);
    if (known && !IsSilenceFileName(file)) {
        if (questions.Ask(
                QStringLiteral("The file, ") + FileNameOnly(file) +
                    QStringLiteral(", is already in your playlist.  Are you sure you want to add it?"),
                TMsgDlgType::mtConfirmation, mbYes | mbNo) == mrNo)
            return false;
    }
    items << file;
    // False does not mean that nothing was added: a duplicate the user accepted is appended and
    // still gives false.
    return !known;
}

// ---- The working state ----

TProjectOptions::TProjectOptions(TMainSession &session, TStretchedTimesCalculation calculateStretchedTimes,
                                 TProjectOptionsHooks hooks)
    : FSession(session)
    , FCalculateStretchedTimes(std::move(calculateStretchedTimes))
    , FHooks(std::move(hooks))
{
    // Only the length hook gets a default. The other hooks are tested where they are used, and the
    // stretch calculation must be callable whenever a stretch check is due.
    if (!FHooks.AudioLength)
        FHooks.AudioLength = [](const QString &entry) { return GetMediaAudioLength(entry, true); };
}

TProjectOptions::~TProjectOptions()
{
    // An edit that ended in neither Confirm nor Discard is treated as cancelled, so copies made in
    // the work folder are not left behind.
    if (!FFinished)
        Discard();
}

void TProjectOptions::Load(bool soundPanelShown)
{
    const TVtlProject &project = FSession.Project();
    FState.Project = project;
    FState.Project.Title = FSession.Files().GetSlideshowTitle();
    FState.SoundPanelShown = soundPanelShown;
    FState.VideoSoundChosen = false;
    FState.SoundtrackTouched = false;
    // The videos' sound is preselected only if the project asks for it and the present frame order
    // allows it. Since this may differ from the stored setting, SoundtrackTouched starts false and
    // BuildProject leaves the stored value alone until it is set.
    if (soundPanelShown)
        FState.VideoSoundChosen = project.UseVideoSoundTrack && CanUseVideoSoundtrack();
    FState.TransitionsOn = !project.Transitions.isEmpty();
    // An empty stored string means the effects are off. The list still needs something to show
    // then, so the last selection remembered in the application settings is used.
    FState.TransitionSelection = FState.TransitionsOn
                                     ? project.Transitions
                                     : GetAllowedTransitions(AppSettings().CurrentTransitionSelection);
    FState.MotionOn = !project.MotionEffects.isEmpty();
    FState.MotionSelection = FState.MotionOn
                                 ? project.MotionEffects
                                 : GetAllowedMotionEffects(AppSettings().CurrentMotionEffectsSelection);
    // Effects beyond the stored string are allowed.
    while (FState.MotionSelection.size() < MotionSelectionLength)
        FState.MotionSelection += u'1';
    FState.FadeIndex = ShowFadeCode(project.GetSlideshowFade());
    FState.Background = BackgroundToChoice(project.Background);
    FState.LogoChecked = project.Logo.IsLogoEnabled();
    FState.Music = FSession.GetActiveMusicList();
    FState.Playback = project.MusicPlayback;
    // Zoom comes from the application settings, not from the project. Both the named choice and
    // the raw number are kept, so an unnamed level such as 30 survives loading and confirming
    // unchanged.
    FState.Zoom = ZoomLevelToChoice(AppSettings().MotionEffectZoomInLevel);
    FState.ZoomCustom = AppSettings().MotionEffectZoomInLevel;
    // Must come after Music is filled, as it may remove entries from it and sets MusicLength.
    ValidateMusicList();
}

// Works on the edited list only. The warnings it shows appear during Load as well, and the
// session's own list is not changed by the removals.
void TProjectOptions::ValidateMusicList()
{
    // The qualified name selects the free function; unqualified, the member of the same name would
    // hide it.
    const TMusicListCheck check = vtl::ValidateMusicList(FState.Music, FHooks.AudioLength, FSession.View());
    FState.MusicLength = check.TotalSeconds;
    FState.UnreachableMusic = check.Unreachable;
}

void TProjectOptions::RemoveMusic(const QList<int> &indices)
{
    QList<int> sorted = indices;
    // Highest index first, so that a removal does not shift positions still to be handled. For
    // indices 1 and 3, taking 3 first leaves entry 1 in place; the other way round, 3 would point
    // to a different entry.
    std::sort(sorted.begin(), sorted.end(), std::greater<>());
    for (const int index : sorted) {
        if (index < 0 || index >= FState.Music.size())
            continue;
        const QString entry = FState.Music.takeAt(index);
        // A silence entry has no file behind it, so there is nothing to remember for deletion. For
        // the rest only the name is noted here; the file stays on disk until Confirm.
        if (!IsSilenceFileName(entry))
            FRemovedFiles << entry;
    }
    ValidateMusicList();
}

void TProjectOptions::AddDroppedFiles(const QStringList &files)
{
    for (QString file : files) {
        if (!IsAudioFile(file)) {
            if (FSession.View().Ask(
                    QStringLiteral("The file that you have dropped (") + file +
                        QStringLiteral(") is not a supported sound format so it will be skipped."),
                    TMsgDlgType::mtWarning, mbOK | mbCancel) == mrCancel)
                break;
            continue;
        }
        if (FSession.Music().ConvertMusicFileIfNeeded(file, QString()))
            AddFileToPlaylist(FState.Music, file, FSession.View());
    }
    ValidateMusicList();
}

// The file is left out of FCopies on purpose, since Discard deletes what is listed there.
void TProjectOptions::AddMadeSound(const QString &file)
{
    // No copy of anything: the only one there is stays, whatever the dialog's answer.
    AddFileToPlaylist(FState.Music, file, FSession.View());
    ValidateMusicList();
}

QString TProjectOptions::RecordingFileName() const
{
    // An unset hook gives an empty name, which tells the caller that there is nowhere to record
    // to.
    return FHooks.UniqueWorkFilename ? FHooks.UniqueWorkFilename(QStringLiteral("Sound.wav")) : QString();
}

bool TProjectOptions::CanUseVideoSoundtrack() const
{
    return VideoSoundtrackUsable(FSession.FrameList().Items(), GetDesignOutputFormat());
}

// Yes to the question is not enough by itself. Usability is tested again after the move, so the
// result is true only if the frames really qualify; with no hook set nothing moves and the answer
// stays false.
bool TProjectOptions::ConfirmVideoSoundtrack()
{
    if (CanUseVideoSoundtrack())
        return true;
    if (FSession.View().Ask(VideoSoundtrackQuestion, TMsgDlgType::mtConfirmation, mbYes | mbNo) != mrYes)
        return false;
    if (FHooks.MoveVideosToStart)
        FHooks.MoveVideosToStart();
    return CanUseVideoSoundtrack();
}

bool TProjectOptions::HasNarration() const
{
    const QString narration = FSession.Music().GetNarrationFilename(false);
    // Both conditions are needed: a narration file may remain on disk after its entry was taken
    // off the play list.
    return QFileInfo::exists(narration) && FState.Music.contains(narration);
}

void TProjectOptions::AddSoundFiles(const QStringList &files)
{
    TSessionProgress &progress = FSession.Progress();
    const TProgressRun run(progress);
    bool copying = true;
    for (int i = 0; i < files.size(); ++i) {
        QString file = files[i];
        // Set before the conversion, so the folder is remembered even if the file itself is then
        // left out.
        FSession.Settings().FDefaultMusicFolder = QFileInfo(file).absolutePath();
        // A file that cannot be converted is told and left out; the others still come.
        if (!FSession.Music().ConvertMusicFileIfNeeded(file, QString()))
            continue;
        try {
            // Three conditions lead to a copy: the file is not a .wma, copying has not been given
            // up, and the session says that the file belongs in the work folder. Otherwise the
            // entry refers to the file where it is.
            if (!FileHasExt(file, QStringLiteral(".wma")) && copying &&
                FSession.Files().ShouldCopyToWorkFolder(file, false)) {
                if (!progress.ShowCancellableProgress(i, files.size(), 0,
                                                      QStringLiteral("Copying ") + FileNameOnly(file),
                                                      QStringLiteral("Copying Files to Project")))
                    break;
                QString copy;
                try {
                    copy = FSession.Files().CopyFileToWorkFolder(file, FSession.Files().GetWorkFolder(true));
                } catch (const std::exception &) {
                    // An exception and an empty result are treated alike, so both lead to the same
                    // question.
                    copy.clear();
                }
                if (copy.isEmpty()) {
                    if (FSession.View().Ask(
                            QStringLiteral("An error was encountered copying ") + FileNameOnly(file) +
                                QStringLiteral(" to your Project folder.  You may be low on disk space.  "
                                               "Do you want to link to this sound file in its current "
                                               "location instead?"),
                            TMsgDlgType::mtError, mbYes | mbNo) != mrYes)
                        break;
                    // One agreement to link holds for the rest of this run: later files are linked
                    // as well, without another copy attempt or question.
                    copying = false;
                } else {
                    // If the same path comes back, no new file was made. Listing it in FCopies
                    // would let Discard delete the user's original.
                    if (copy != file)
                        FCopies << copy;
                    file = copy;
                }
            }
            AddFileToPlaylist(FState.Music, file, FSession.View());
        } catch (const std::exception &) {
            // One file that fails is skipped.
        }
    }
    ValidateMusicList();
}

void TProjectOptions::AddSilence(int seconds)
{
    // Lengths below one second are ignored. The entry is appended directly, because the duplicate
    // question does not apply to silence.
    if (seconds < 1)
        return;
    FState.Music << MakeSilenceFileName(seconds);
    ValidateMusicList();
}

void TProjectOptions::ChangeSilence(int index, int seconds)
{
    // The entry must already be silence; this keeps a real sound file from being replaced by a
    // pause.
    if (seconds < 1 || index < 0 || index >= FState.Music.size() || !IsSilenceFileName(FState.Music[index]))
        return;
    FState.Music[index] = MakeSilenceFileName(seconds);
    ValidateMusicList();
}

QString TProjectOptions::StoredTransitions() const
{
    if (!FState.TransitionsOn || !FState.TransitionSelection.contains(u'1'))
        return QString();
    // The stored string has exactly TransitionSelectionLength characters: a longer selection is
    // cut, a shorter one filled with '0', so added positions count as not ticked.
    QString bits = FState.TransitionSelection.left(TransitionSelectionLength);
    bits = bits.leftJustified(TransitionSelectionLength, u'0');
    return bits;
}

// Unlike StoredTransitions, this does not turn an empty selection into an empty string: with
// motion on and nothing ticked it gives 46 zeros. CheckBeforeOK refuses that case before Confirm
// gets here.
QString TProjectOptions::StoredMotionEffects() const
{
    if (!FState.MotionOn)
        return QString();
    return FState.MotionSelection.left(MotionSelectionLength).leftJustified(MotionSelectionLength, u'0');
}

std::optional<TOptionsRefusal> TProjectOptions::CheckBeforeOK() const
{
    if (FState.Background.Style == TBackgroundStyle::TextureFile &&
        !SafeFileExists(FState.Background.TextureFile))
        return TOptionsRefusal{
            poGeneral, FState.Background.TextureFile.isEmpty()
                           ? QStringLiteral("You have not specified a background texture file.")
                           : QStringLiteral("The specified background texture file could not be found.")};
    if (FState.Project.FrameCaptions.GetCaptionType() == TCaptionType::Template &&
        FState.Project.FrameCaptions.CaptionCustomText.isEmpty())
        return TOptionsRefusal{poFrameCaptions,
                               QStringLiteral("You have not specified your custom frame caption.")};
    // Only the part that will be stored is examined, since a '1' beyond that length would be cut
    // off and leave nothing selected.
    if (FState.TransitionsOn && !FState.TransitionSelection.left(TransitionSelectionLength).contains(u'1'))
        return TOptionsRefusal{poTransitions,
                               QStringLiteral("You have not selected any transition effects.")};
    if (FState.MotionOn && !FState.MotionSelection.left(MotionSelectionLength).contains(u'1'))
        return TOptionsRefusal{poImageMotion, QStringLiteral("You have not selected any image effects.")};
    return std::nullopt;
}

// Called by Confirm after CheckBeforeOK has passed and the session has the new play list. Apart
// from returning the record it also updates the remembered effect selections and may show a
// message, so it is not a plain getter.
TVtlProject TProjectOptions::BuildProject()
{
    // Starts from the session's current record, not the working copy, so that fields which are not
    // assigned below keep whatever the session holds now. A newly editable field has to be added
    // here, or its change is lost.
    TVtlProject p = FSession.Project();
    const TVtlProject &w = FState.Project;
    p.Title = w.Title;
    p.DefaultDelay = w.DefaultDelay;
    p.TransitionDuration = w.TransitionDuration;
    p.FadeInOutDuration = w.FadeInOutDuration;
    p.Transitions = StoredTransitions();
    // Remembered only while the effects are on. Switching them off leaves the earlier selection in
    // the settings, where Load finds it the next time.
    if (FState.TransitionsOn)
        AppSettings().CurrentTransitionSelection = p.Transitions;
    p.MotionEffects = StoredMotionEffects();
    if (FState.MotionOn)
        AppSettings().CurrentMotionEffectsSelection = p.MotionEffects;
    // The fade belongs to the transitions: with those off it is stored as None, whatever FadeIndex
    // says.
    p.SetSlideshowFade(FState.TransitionsOn ? ShowFadeFromCode(FState.FadeIndex) : TShowFade::None);
    p.LoopSlideshow = w.LoopSlideshow;
    p.BackgroundMusicLength = FState.MusicLength;
    if (FState.SoundPanelShown && FState.SoundtrackTouched)
        p.UseVideoSoundTrack = FState.VideoSoundChosen;
    TMusicPlaybackInputs inputs;
    inputs.SoundPanelShown = FState.SoundPanelShown;
    inputs.VideoSoundChosen = FState.VideoSoundChosen;
    inputs.OnlyVideos = FSession.HasOnlyVideos();
    inputs.PlaylistEmpty = FState.Music.isEmpty();
    inputs.HasFrames = FSession.GetFrameCount() > 0;
    inputs.Chosen = FState.Playback;
    TMusicPlaybackDecision decision = DecideMusicPlayback(inputs);
    if (decision.StretchRefusedForVideos)
        FSession.View().Ask(StretchVideoOnlyText, TMsgDlgType::mtInformation, mbOK);
    // If the stretched times cannot be computed, the choice falls back to Loop. The calculation
    // reads the session's music list, so it is right only after Confirm has replaced that list.
    if (decision.NeedsStretchCheck && !FCalculateStretchedTimes())
        decision.Mode = TMusicPlaybackMode::Loop;
    p.MusicPlayback = decision.Mode;
    p.Background = ChoiceToBackground(FState.Background);
    p.Logo = w.Logo;
    // The tick is held apart from the logo record, so it is applied after the record is copied;
    // the other order would overwrite it.
    p.Logo.LogoEnabled = FState.LogoChecked;
    p.AllowAlternativeTransitions = w.AllowAlternativeTransitions;
    p.WordTransitionText = w.WordTransitionText;
    p.WordTransitionFont = w.WordTransitionFont;
    p.WordTransitionStyle = w.WordTransitionStyle;
    p.FrameCaptions = w.FrameCaptions;
    return p;
}

std::optional<TOptionsRefusal> TProjectOptions::Confirm()
{
    // Refusal has to happen before the undo step and the first write, so a failed check leaves
    // session and settings as they were and the edit can go on.
    if (std::optional<TOptionsRefusal> refusal = CheckBeforeOK()) {
        FSession.View().Ask(refusal->Text, TMsgDlgType::mtInformation, mbOK);
        return refusal;
    }
    // Taken before the session is touched, so that the undo step captures the old state.
    FSession.Files().SaveUndo(QStringLiteral("Set Project Options"));
    // The stretch check of the playback choice works on the new play list.
    FSession.MusicList() = FState.Music;
    TVtlProject project = BuildProject();
    AppSettings().MotionEffectZoomInLevel = ChoiceToZoomLevel(FState.Zoom, FState.ZoomCustom);
    FSession.Project() = project;
    DeleteRemovedFiles();
    FSession.Files().SetProjectHasChanged(true);
    // The copies now belong to the project. Forgetting them, together with FFinished, keeps the
    // destructor from removing files that the play list refers to.
    FCopies.clear();
    FFinished = true;
    return std::nullopt;
}

void TProjectOptions::DeleteRemovedFiles()
{
    if (!AppSettings().AdvancedOptions.DeleteRemovedProjectFiles)
        return;
    // Without a work folder there is no area in which deleting is allowed, so nothing is removed.
    const QString work = FSession.Files().GetWorkFolder(false);
    if (work.isEmpty())
        return;
    for (const QString &file : std::as_const(FRemovedFiles)) {
        // Still in the list (added again) or outside the work folder: the file stays.
        if (FState.Music.contains(file) || !CanonicallyInside(file, work))
            continue;
        FSession.Files().DeleteWorkFile(file);
    }
    FRemovedFiles.clear();
}

void TProjectOptions::Discard()
{
    const QString work = FSession.Files().GetWorkFolder(false);
    for (const QString &copy : std::as_const(FCopies)) {
        // A copy that the session's own list refers to is kept even on cancel, because the project
        // would otherwise lose a file it uses.
        if (!work.isEmpty() && CanonicallyInside(copy, work) && !FSession.GetActiveMusicList().contains(copy))
            QFile::remove(copy);
    }
    FCopies.clear();
    FRemovedFiles.clear();
    // Keeps the destructor from discarding a second time.
    FFinished = true;
}

void TProjectOptions::FramesRetimed()
{
    // BuildProject writes DefaultDelay from the working copy. Without this line, OK would put back
    // the delay loaded before the frames were re-timed.
    FState.Project.DefaultDelay = FSession.Project().DefaultDelay;
    AppSettings().AccuratePreviewTiming = true;
}

TTransitionLook TProjectOptions::PreviewLook(bool coin) const
{
    const TVtlProject &p = FState.Project;
    TTransitionLook look;
    // The caller supplies the coin, so the method itself has no randomness; the alternative look
    // needs both the coin and the project's permission.
    look.Alternative = p.AllowAlternativeTransitions && coin;
    look.Word.Word = p.WordTransitionText;
    look.Word.FontName = p.WordTransitionFont;
    look.Word.Style = p.WordTransitionStyle;
    // The size comes from the application settings, while the other word values come from the
    // edited project.
    look.Word.Size = AppSettings().WordTransitionQuality;
    return look;
}

// Writes the edited values straight to the stored defaults, without waiting for OK and without
// changing the project. Pages that have no defaults fall through to false.
bool TProjectOptions::WriteDefaults(int page)
{
    switch (page) {
    case poGeneral: {
        // Goes through the same conversion as BuildProject, so the blur marker ends up in the
        // filename value and a single colour is written as two equal colours.
        const TVtlBackground background = ChoiceToBackground(FState.Background);
        WriteDefault(QStringLiteral("DefaultBackgroundBeginColor"), ColorToString(background.BGColor));
        WriteDefault(QStringLiteral("DefaultBackgroundEndColor"), ColorToString(background.BGColor2));
        WriteDefault(QStringLiteral("DefaultBackgroundFilename"), background.BGTextureFile);
        return true;
    }
    case poImageMotion: {
        if (FState.MotionOn && !FState.MotionSelection.left(MotionSelectionLength).contains(u'1')) {
            FSession.View().Ask(QStringLiteral("You have not selected any image effects."),
                                TMsgDlgType::mtInformation, mbOK);
            return false;
        }
        const QString selection = StoredMotionEffects();
        // Switched-off effects are written as an explicit word, so that reading can tell them from
        // a default that was never set.
        WriteDefault(QStringLiteral("DefaultMotionEffectsSelection"),
                     FState.MotionOn ? selection : EffectsOffSetting);
        if (FState.MotionOn)
            AppSettings().CurrentMotionEffectsSelection = selection;
        return true;
    }
    case poTransitions: {
        if (FState.TransitionsOn && !FState.TransitionSelection.contains(u'1'))
            return false;
        const QString selection = StoredTransitions();
        const TVtlProject &w = FState.Project;
        WriteDefault(QStringLiteral("DefaultTransitionDuration"), QString::number(w.TransitionDuration));
        WriteDefault(QStringLiteral("DefaultTransitionSelection"),
                     FState.TransitionsOn ? selection : EffectsOffSetting);
        WriteDefault(QStringLiteral("DefaultSlideshowFadeInOut"), QString::number(FState.FadeIndex));
        WriteDefault(QStringLiteral("DefaultFadeInOutDuration"), QString::number(w.FadeInOutDuration));
        WriteDefault(QStringLiteral("AllowAlternativeTransitions"),
                     w.AllowAlternativeTransitions ? QStringLiteral("True") : QStringLiteral("False"));
        WriteDefault(QStringLiteral("WordTransitionText"), w.WordTransitionText);
        WriteDefault(QStringLiteral("WordTransitionFont"), w.WordTransitionFont);
        WriteDefault(QStringLiteral("WordTransitionStyle"), FontStyleToText(w.WordTransitionStyle));
        if (FState.TransitionsOn)
            AppSettings().CurrentTransitionSelection = selection;
        return true;
    }
    case poMusic: {
        const QString file =
            FSession.Folders().GetFolder(TFolderKind::AppData) + QStringLiteral("DefaultMusicList.kdt");
        // One entry per line, each ended by CR LF and encoded as UTF-8. An empty play list gives
        // an empty file, which replaces the earlier default.
        QByteArray list;
        for (const QString &entry : std::as_const(FState.Music))
            list += (entry + QStringLiteral("\r\n")).toUtf8();
        if (!SaveFileAtomic(file, list))
            FSession.View().Ask(QStringLiteral("An error was encountered saving your default selection"),
                                TMsgDlgType::mtError, mbOK);
        return true;
    }
    case poFrameCaptions: {
        const TFrameCaptions &c = FState.Project.FrameCaptions;
        WriteDefault(QStringLiteral("DefaultFrameCaptionType"), QString::number(c.CaptionType));
        WriteDefault(QStringLiteral("DefaultFrameCaptionCustomText"), c.CaptionCustomText);
        WriteDefault(QStringLiteral("DefaultFrameCaptionPosition"), QString::number(c.CaptionPosition));
        return true;
    }
    default:
        return false;
    }
}

} // namespace vtl
