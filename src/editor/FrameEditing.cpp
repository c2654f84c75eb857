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
        if (!chapters.contains(file))
            chapters << file;
    } else {
        chapters.removeAll(file);
    }
}

void ApplyFramePropertiesToFile(TMainSession &session, const QString &file, std::uint16_t mask,
                                const TFrameProperties &properties)
{
    TVtlFrameRecords &records = session.FrameRecords();
    if (mask & fpmCaption)
        records.SetCaption(file, properties.Caption);
    if (mask & fpmDisplayTime)
        records.SetDisplayTime(file, properties.DisplayTime);
    if (mask & fpmMotionEffect) {
        const int id = properties.MotionEffect.EffectID;
        if (id < 9000 || HasTitlePageExt(file))
            records.SetMotionEffectID(file, id);
    }
    if (mask & fpmEffectRects) {
        records.SetEffectStartRect(file, properties.MotionEffect.StartRect);
        records.SetEffectEndRect(file, properties.MotionEffect.EndRect);
    }
    if (mask & fpmEffectStationary)
        records.SetEffectPercentStationary(file, properties.MotionEffect.PercentStationary);
    if (mask & fpmTransitionEffect)
        records.SetTransitionEffect(file, properties.Transition.Effect);
    if (mask & fpmTransitionTime)
        records.SetTransitionTime(file, properties.Transition.Time);
    if (mask & fpmTransitionAlt) {
        records.SetTransitionShowAlt(file, properties.Transition.ShowAlternative);
        records.SetWordTransitionText(file, properties.WordTransitionText);
    }
    if (mask & fpmDisplayRect)
        records.SetDisplayRect(file, properties.DisplayRect);
    if (mask & fpmChapter)
        SetChapter(session, file, properties.Chapter);
    // The crop ratio and the date depend on the rectangles and the effect.
    if (mask & (fpmDisplayRect | fpmMotionEffect))
        FileInformationCache().Remove(file);
}

bool ApplyFrameProperties(TMainSession &session, const QString &question, std::uint16_t mask,
                          const QString &undoDescription, const TFrameProperties &properties)
{
    QString current;
    if (!session.GetCurrentFrameFile(current)) {
        MessageDlg(NoFrameSelectedText, TMsgDlgType::mtInformation, mbOK);
        return false;
    }
    if (!undoDescription.isEmpty())
        session.Files().SaveUndo(undoDescription);

    TThumbnailItemList &list = session.FrameList();
    const int selected = list.SelectedCount();
    if (selected < 2) {
        ApplyFramePropertiesToFile(session, current, mask, properties);
    } else if (MessageDlg(QString(question).replace(QLatin1String("%d"), QString::number(selected)),
                          TMsgDlgType::mtConfirmation, mbYes | mbNo) == mrYes) {
        int written = 0;
        for (int i = 0; i < list.Count(); ++i) {
            if (!list.Selected(i) || IsSupportedVideoFile(list.Item(i)))
                continue;
            ApplyFramePropertiesToFile(session, list.Item(i), mask, properties);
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
        ApplyFramePropertiesToFile(session, current, mask, properties);
    }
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
    if (session.FrameList().SelectedCount() == 1 && (index == 0 || session.IsPreviousFrameVideo(index))) {
        state.Enabled = false;
        state.Transition = -1;
        return state;
    }
    state.Transition = hasCurrent ? session.FrameRecords().GetTransitionEffect(file) : -1;
    return state;
}

void RemoveFrameFileData(TMainSession &session, const QString &file)
{
    // DeleteWorkFile deletes only inside the work folder and only while the setting asks for it.
    session.Files().DeleteWorkFile(file);
    SetChapter(session, file, false);
    MultimediaLengthCache().Remove(file);
    FileInformationCache().Remove(file);
}

} // namespace vtl
