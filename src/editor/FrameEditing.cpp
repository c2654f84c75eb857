/*
 * Carries a change from the frame panel into the project's frame records, either for the current
 * frame or for a whole selection. ApplyFrameProperties picks the target frames, and
 * ApplyFramePropertiesToFrame then writes the masked members to one of them. All state lives in
 * the session and in two global caches of file facts, which are emptied when a change or removal
 * makes their entries stale. Frame records are addressed by frame key, but chapter marks and cache
 * entries by file name.
 */
#include "editor/FrameEditing.h"

#include "editor/MainSession.h"
#include "model/ProjectCaches.h"
#include "platform/Dialogs.h"
#include "utility/ThumbnailLayout.h"

namespace vtl {

void SetChapter(TMainSession &session, const QString &file, bool chapter)
{
    QStringList &chapters = session.ChapterList();
    if (chapter) {
        // The check keeps a file from being listed twice when its mark is set again.
        if (!chapters.contains(file))
            chapters << file;
    } else {
        chapters.removeAll(file);
    }
}

void ApplyFramePropertiesToFrame(TMainSession &session, int index, TFramePropertyMasks mask,
                                 const TFrameProperties &properties)
{
    TVtlFrameRecords &records = session.FrameRecords();
    const QString file = session.GetFrameFilename(index);
    const QString key = session.GetFrameKey(index);
    if (mask & fpmCaption)
        records.SetCaption(key, properties.Caption);
    if (mask & fpmDisplayTime)
        records.SetDisplayTime(key, properties.DisplayTime);
    if (mask & fpmMotionEffect) {
        const TMotionEffectId id = properties.MotionEffect.GetEffectID();
        // A reveal effect on a frame that is not a page file is skipped silently; the other masked
        // members are still written. In a mixed selection only the pages take the effect.
        if (!IsRevealMotionEffect(id) || HasTitlePageExt(file))
            records.SetEffectID(key, id);
    }
    if (mask & fpmEffectRects) {
        records.SetEffectStartRect(key, properties.MotionEffect.StartRect);
        records.SetEffectEndRect(key, properties.MotionEffect.EndRect);
    }
    if (mask & fpmEffectStationary)
        records.SetEffectPercentStationary(key, properties.MotionEffect.PercentStationary);
    if (mask & fpmTransitionEffect)
        records.SetTransitionEffect(key, properties.Transition.Effect);
    if (mask & fpmTransitionTime)
        records.SetTransitionTime(key, properties.Transition.Time);
    if (mask & fpmTransitionAlt) {
        records.SetTransitionShowAlt(key, properties.Transition.ShowAlternative);
        records.SetWordTransitionText(key, properties.WordTransitionText);
    }
    if (mask & fpmDisplayRect)
        records.SetDisplayRect(key, properties.DisplayRect);
    if (mask & fpmChapter)
        SetChapter(session, file, properties.Chapter);
    // The crop ratio and the date depend on the rectangles and the effect.
    if (mask & (fpmDisplayRect | fpmMotionEffect))
        FileInformationCache().Remove(file);
}

bool ApplyFrameProperties(TMainSession &session, const QString &question, TFramePropertyMasks mask,
                          const QString &undoDescription, const TFrameProperties &properties)
{
    QString current;
    if (!session.GetCurrentFrameFile(current)) {
        session.View().Ask(NoFrameSelectedText, TMsgDlgType::mtInformation, mbOK);
        return false;
    }
    // The snapshot has to come before the first write. It is also taken before the question, so it
    // exists whichever answer follows.
    if (!undoDescription.isEmpty())
        session.Files().SaveUndo(undoDescription);

    TThumbnailItemList &list = session.FrameList();
    const int selected = list.SelectedCount();
    // With no or one frame selected the current frame is written without a question, even if it is
    // a video; only the loop below skips videos.
    if (selected < 2) {
        // The number asked about counts videos too: with 3 frames selected, one of them a video,
        // the question says 3 but 2 are written.
        ApplyFramePropertiesToFrame(session, session.GetCurrentFrameIndex(), mask, properties);
    } else if (session.View().Ask(QString(question).replace(QLatin1String("%d"), QString::number(selected)),
                                  TMsgDlgType::mtConfirmation, mbYes | mbNo) == mrYes) {
        int written = 0;
        for (int i = 0; i < list.Count(); ++i) {
            if (!list.Selected(i) || IsSupportedVideoFile(list.Item(i)))
                continue;
            ApplyFramePropertiesToFrame(session, i, mask, properties);
            ++written;
        }
        if (mask & fpmDisplayTime) {
            session.View().RepaintThumbGrid();
            if (written > 1)
                session.ShowUsageTip(17,
                                     QStringLiteral("You can change the display time for many images "
                                                    "simultaneously by selecting them all and specifying a "
                                                    "new value (or changing the \"Default Display Time\" "
                                                    "setting)"),
                                     QStringLiteral("Multiple Selection"));
        }
    } else {
        ApplyFramePropertiesToFrame(session, session.GetCurrentFrameIndex(), mask, properties);
    }
    // These three masks combine to 0x0062, so a change of caption and display time (0x0003)
    // matches through 0x0002, while a caption alone does not.
    if (mask & (fpmDisplayTime | fpmTransitionEffect | fpmTransitionTime))
        session.Files().SetSlideshowTimesHaveChanged();
    session.Files().SetProjectHasChanged(false);
    return true;
}

TTransitionComboState GetTransitionComboState(TMainSession &session)
{
    TTransitionComboState state;
    QString file;
    const bool hasCurrent = session.GetCurrentFrameFile(file);
    const int index = session.GetCurrentFrameIndex();
    // With several frames selected this case is passed over, so the combo stays enabled even if
    // the current frame is the first.
    if (session.FrameList().SelectedCount() == 1 && (index == 0 || session.IsPreviousFrameVideo(index))) {
        state.Enabled = false;
        state.Transition = -1;
        return state;
    }
    // Without a current frame the combo shows -1 too, but stays enabled.
    state.Transition =
        hasCurrent ? session.FrameRecords().GetTransitionEffect(session.GetCurrentFrameKey()) : -1;
    return state;
}

void RemoveFrameFileData(TMainSession &session, const QString &file)
{
    // DeleteWorkFile deletes only inside the work folder and only while the setting asks for it.
    session.Files().DeleteWorkFile(file);
    // Mark and cache entries go by file name, so they are shared by all frames that show this
    // file.
    SetChapter(session, file, false);
    MultimediaLengthCache().Remove(file);
    FileInformationCache().Remove(file);
}

} // namespace vtl
