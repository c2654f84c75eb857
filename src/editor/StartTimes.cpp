#include "editor/StartTimes.h"

#include "editor/MainSession.h"
#include "editor/SlideshowDetails.h"
#include "model/ProjectCaches.h"
#include "model/UndoWithIni.h"
#include "output/FrameTransition.h"
#include "output/MediaFacts.h"
#include "platform/Dialogs.h"
#include "platform/SysUtils.h"
#include "utility/Rounding.h"

#include <algorithm>
#include <cstdlib>

namespace vtl {

namespace {

const QString StretchRoutine = QStringLiteral("SetTotalDisplayTimeToFrameNo");

// A time of 0 or less stands for 5 seconds.
int CheckTimeValue(TMainSession &session, int seconds)
{
    if (seconds > 0)
        return seconds;
    session.AddToSlideshowLog(QStringLiteral("CheckTimeValue"), QStringLiteral("Time value was 0, now 5"));
    return 5;
}

} // namespace

double GetFrameDisplayTime(TMainSession &session, const QString &fileName, bool withTransition, int index,
                           bool useVideoLength)
{
    if (index < 0)
        index = session.IndexOfFrame(fileName);
    if (index < 0)
        index = session.GetCurrentFrameIndex();
    const QString file = fileName.isEmpty() ? session.GetFrameFilename(index) : fileName;
    const TVtlProject &project = session.Project();
    double seconds = 0;
    if (session.UsingStretchedTimes()) {
        const QStringList &times = session.StretchedTimes();
        const int value = index >= 0 && index < times.size()
                              ? StrToIntDef(times.at(index), project.DefaultDelay)
                              : project.DefaultDelay;
        session.AddToSlideshowLog(QStringLiteral("EnableSlideshowTimer"),
                                  QStringLiteral("Stretched Delay: %1").arg(value));
        seconds = value;
    } else if (!IsSupportedVideoFile(file)) {
        const int own = session.FrameRecords().GetDisplayTime(file);
        seconds = own > 0 ? own : CheckTimeValue(session, project.DefaultDelay);
    } else {
        const float length = useVideoLength ? GetMediaVideoLength(file, true) : -1.0f;
        // A video whose length cannot be read lasts the default time, never a negative one.
        seconds = length >= 0 ? length : CheckTimeValue(session, project.DefaultDelay);
    }
    if (withTransition)
        seconds += GetTransitionTimeInto(session, index);
    return seconds;
}

double GetTransitionTimeInto(TMainSession &session, int index)
{
    if (index <= 0 || index >= session.GetFrameCount())
        return 0;
    return GetTransitionInto(session.GetFrameFilename(index - 1), session.GetFrameFilename(index),
                             &session.FrameRecords(), session.Project())
        .Seconds;
}

double GetFadeInDuration(TMainSession &session)
{
    const int mode = session.Project().SlideshowFadeInOut;
    if ((mode == 1 || mode == 3) && session.GetFrameCount() > 0 && !session.IsFrameVideo(0))
        return session.Project().FadeInOutDuration;
    return 0;
}

double GetFadeOutDuration(TMainSession &session)
{
    const int mode = session.Project().SlideshowFadeInOut;
    const int count = session.GetFrameCount();
    if ((mode == 2 || mode == 3) && count > 0 && !session.IsFrameVideo(count - 1))
        return session.Project().FadeInOutDuration;
    return 0;
}

double ComputeFrameStartTimes(TMainSession &session, int n)
{
    TVtlFrameStartTimesCache &cache = FrameStartTimesCache();
    const int count = session.GetFrameCount();
    float t = static_cast<float>(GetFadeInDuration(session));
    for (int i = 0; i < n && i < count; ++i) {
        const QString file = session.GetFrameFilename(i);
        const float shown = t + static_cast<float>(GetTransitionTimeInto(session, i));
        cache.SetFrameTime(i, file, shown);
        t = shown + static_cast<float>(GetFrameDisplayTime(session, file, false, i, true));
    }
    if (n >= count) {
        t += static_cast<float>(GetFadeOutDuration(session));
        cache.SetSlideshowLength(count, t);
    }
    return t;
}

void RebuildFrameStartTimes(TMainSession &session)
{
    FrameStartTimesCache().Clear();
    ComputeFrameStartTimes(session, session.GetFrameCount());
}

double GetFrameStartTime(TMainSession &session, int index, int kind, bool useCache)
{
    if (session.State().FDetailsNeedUpdate)
        session.UpdateSlideshowDetails();
    if (index == 0 && kind == 0)
        return 0;
    const int count = session.GetFrameCount();
    TVtlFrameStartTimesCache &cache = FrameStartTimesCache();
    float value = -1;
    bool have = false;
    if (useCache) {
        if (!cache.HasValues())
            RebuildFrameStartTimes(session);
        value =
            static_cast<float>(index >= count ? cache.GetSlideshowLength(count)
                                              : cache.GetFrameTime(index, session.GetFrameFilename(index)));
        if (value < 0)
            RebuildFrameStartTimes(session);
        else
            have = true;
    }
    if (!have) {
        value = static_cast<float>(ComputeFrameStartTimes(session, index));
        if (index < count)
            value += static_cast<float>(GetTransitionTimeInto(session, index));
    }
    if (kind == 0)
        value -= static_cast<float>(index >= count ? GetFadeOutDuration(session)
                                                   : GetTransitionTimeInto(session, index));
    else if (kind == 1)
        value -= static_cast<float>(std::max(GetTransitionTimeInto(session, index) / 2, 1.0));
    return value;
}

void SetTotalDisplayTimeToFrameNo(TMainSession &session, int fromIndex, int toIndex, double target)
{
    session.AddToSlideshowLog(StretchRoutine, QStringLiteral("Enabled slideshow stretching"));
    const int count = session.GetFrameCount();
    if (toIndex < 0 || toIndex >= count || toIndex < fromIndex || fromIndex < 0)
        return;
    const bool whole = fromIndex == 0 && toIndex == count - 1;
    TVtlProject &project = session.Project();
    const int def = std::max(project.DefaultDelay, 1);
    // Where the range ends: the end of the show after its last frame, else half-way through the
    // transition into the next frame (where that frame takes over; at once without a transition).
    const double end = toIndex == count - 1 ? GetFrameStartTime(session, count, 2, false)
                                            : GetFrameStartTime(session, toIndex + 1, 2, false) -
                                                  GetTransitionTimeInto(session, toIndex + 1) / 2;
    const int diff = static_cast<int>(Round(target - end));
    const bool add = target > end;
    const double total = GetFrameStartTime(session, count, 2, false);
    const double newTotal = add ? total + std::abs(diff) : total - std::abs(diff);
    session.AddToSlideshowLog(StretchRoutine, QStringLiteral("Number of seconds to %1: %2")
                                                  .arg(add ? QStringLiteral("add") : QStringLiteral("remove"))
                                                  .arg(std::abs(diff)));
    session.AddToSlideshowLog(StretchRoutine, QStringLiteral("Stretch to Length: ") + FloatToStr(target));
    const int frames = toIndex - fromIndex + 1;

    if (!add) {
        if (frames > newTotal) {
            MessageDlg(QStringLiteral("There are too many frames to shorten the display time to %1")
                           .arg(FormatDurationText(newTotal, false)),
                       TMsgDlgType::mtInformation, mbOK);
            return;
        }
        if (newTotal > 0 && total / newTotal > 1.5 &&
            MessageDlg(QStringLiteral(
                           "Shortening the display time to the match the music will reduce it %1x to %2.  "
                           "Are you sure you want to do this?")
                           .arg(FloatToStrFixed(total / newTotal, 1), FormatDurationText(newTotal, false)),
                       TMsgDlgType::mtConfirmation, mbYes | mbNo) != mrYes)
            return;
    }
    if (total > 0 && newTotal / total > 1.5 && total > 10 &&
        MessageDlg(
            QStringLiteral("Stretching the display time to match the music will lengthen it %1x to %2.  "
                           "Are you sure you want to do this?")
                .arg(FloatToStrFixed(newTotal / total, 1), FormatDurationText(newTotal, false)),
            TMsgDlgType::mtConfirmation, mbYes | mbNo) != mrYes)
        return;

    session.SaveUndo(QStringLiteral("Retime Frames"));
    session.SetProjectHasChanged(true);
    TVtlFrameRecords &records = session.FrameRecords();
    try {
        int remaining = std::abs(diff);
        int movedDefault = def;
        int previousDefault = def;
        int lastPassChange = 0;
        bool anyChange = false;
        while (remaining > 0) {
            const int step = add ? std::max(remaining / frames, 1) : -1;
            session.AddToSlideshowLog(StretchRoutine,
                                      QStringLiteral("Number of seconds to %1 per image: %2")
                                          .arg(add ? QStringLiteral("add") : QStringLiteral("remove"))
                                          .arg(step));
            previousDefault = movedDefault;
            movedDefault += step;
            int passChange = 0;
            for (int i = fromIndex; i <= toIndex && remaining > 0; ++i) {
                if (session.IsFrameVideo(i))
                    continue;
                const QString file = session.GetFrameFilename(i);
                const int t = static_cast<int>(Round(GetFrameDisplayTime(session, file, false, i, true)));
                if (add || t > 1) {
                    records.SetDisplayTime(file, t + step);
                    remaining -= std::abs(step);
                    passChange += std::abs(step);
                }
            }
            if (passChange == 0) {
                if (!anyChange)
                    throw Exception(QStringLiteral("There are no images within your slideshow"));
                throw Exception(add ? QStringLiteral("Unable to lengthen the display time for your images")
                                    : QStringLiteral("The music is not long enough to display your images"));
            }
            anyChange = true;
            lastPassChange = passChange;
        }
        int finalDefault = project.DefaultDelay;
        if (whole)
            finalDefault = lastPassChange < frames / 2 ? previousDefault : movedDefault;
        finalDefault = std::max(finalDefault, 1);
        // Each frame keeps the time it has now: a frame left on the old default gets it as its own
        // when the default moves, so that moving it changes no length.
        for (int i = fromIndex; i <= toIndex; ++i) {
            if (session.IsFrameVideo(i))
                continue;
            const QString file = session.GetFrameFilename(i);
            const int t = static_cast<int>(Round(GetFrameDisplayTime(session, file, false, i, true)));
            records.SetDisplayTime(file, t == finalDefault ? -1 : t);
        }
        if (whole)
            project.DefaultDelay = finalDefault;
        session.SetSlideshowTimesHaveChanged();
    } catch (const std::exception &e) {
        const QString message = QString::fromUtf8(e.what());
        session.AddToSlideshowLog(StretchRoutine, QStringLiteral("Error: ") + message);
        session.Undo().Undo();
        MessageDlg(QStringLiteral("Your slideshow could not be stretched:\r\n\r\n") + message,
                   TMsgDlgType::mtError, mbOK);
    }
    session.View().RepaintThumbGrid();
}

} // namespace vtl
