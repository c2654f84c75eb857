/*
 * Builds the show's timeline by walking the frames in order and summing fade-in, incoming
 * transitions, display times and fade-out. GetFrameDisplayTime decides how long one frame lasts,
 * ComputeFrameStartTimes adds those lengths up and fills the shared start-time cache, and
 * GetFrameStartTime reads the cache or recomputes, then shifts the result to the moment asked for.
 * A clip length that arrives clears the cache, so the next cached query rebuilds it. Retiming
 * measures the range's end without the cache, spreads whole seconds over the images in passes, and
 * takes its undo step back when an exception stops it.
 */
#include "editor/StartTimes.h"

#include "editor/MainSession.h"
#include "editor/SessionStartUp.h"
#include "editor/SlideshowDetails.h"
#include "model/ProjectCaches.h"
#include "model/UndoWithIni.h"
#include "output/FrameTransition.h"
#include "output/MediaFacts.h"
#include "platform/Dialogs.h"
#include "platform/SysUtils.h"
#include "utility/Rounding.h"
#include "utility/Routine.h"
#include "utility/StoredCodes.h"

#include <algorithm>
#include <cstdlib>

namespace vtl {

namespace {

const QString StretchRoutine = QStringLiteral("SetTotalDisplayTimeToFrameNo");

// A time of 0 or less stands for 5 seconds.
int CheckedStartTime(TMainSession &session, int seconds)
{
    if (seconds > 0)
        return seconds;
    session.AddToSlideshowLog(QStringLiteral("CheckTimeValue"), QStringLiteral("Time value was 0, now 5"));
    return 5;
}

} // namespace

TStartTimes::TStartTimes(TMainSession &session)
    : FSession(session)
{
    // Every clip length that arrives counts at once: the start times, the details and the grid's texts
    // are worked out again, whoever asked first.
    FFactsHeard = QObject::connect(&MediaFacts(), &TMediaFactsHome::FactsKnown, &FSession, [this] {
        FrameStartTimesCache().Clear();
        FSession.StartUp().RequestDetailsUpdate();
        FSession.View().RepaintThumbGrid();
    });
}

TStartTimes::~TStartTimes()
{
    // The connected lambda captures this object, but its context is the session; without the
    // disconnect, a clip length arriving after this object is gone would still run it.
    QObject::disconnect(FFactsHeard);
}

bool TStartTimes::UsingStretchedTimes() const
{
    // An empty list or an empty first entry means that no stretched times are there. Recording a
    // narration turns them off even during the preview.
    const TMainSessionState &state = FSession.State();
    const QStringList &times = FSession.StretchedTimes();
    return state.FPreviewRunning && !times.isEmpty() && !times.first().isEmpty() && !state.FRecordNarration;
}

double TStartTimes::GetFrameDisplayTimeAt(int index, bool withTransition, bool useVideoLength)
{
    return GetFrameDisplayTime(FSession.GetFrameFilename(index), withTransition, index, useVideoLength);
}

double TStartTimes::GetNextFrameStartTime(int index, TStartTimeKind kind, bool useCache)
{
    // For the last frame this asks for the frame count as index, which GetFrameStartTime answers
    // with the end of the show.
    return GetFrameStartTime(index + 1, kind, useCache);
}

double TStartTimes::GetSlideshowLength(bool useCache)
{
    return GetFrameStartTime(FSession.GetFrameCount(), TStartTimeKind::FullyShown, useCache);
}

QString TStartTimes::ShowFrameStartTimes()
{
    // Whole seconds lose their decimal: 12.0 is shown as "12", while 12.5 stays "12.5".
    auto secondsText = [](double seconds) {
        QString t = FloatToStrFixed(seconds, 1);
        if (t.endsWith(QStringLiteral(".0")))
            t.chop(2);
        return t;
    };
    QStringList lines;
    const int count = FSession.GetFrameCount();
    for (int i = 0; i < count && i < 50; ++i)
        lines << QStringLiteral("Frame #%1: %2 s")
                     .arg(i + 1)
                     .arg(secondsText(GetFrameStartTime(i, TStartTimeKind::FullyShown, true)));
    if (count > 50)
        lines << QStringLiteral("...");
    lines << QString()
          << QStringLiteral("Total Length: ") + secondsText(GetSlideshowLength(true)) + QStringLiteral(" s");
    const QString text = lines.join(QStringLiteral("\r\n"));
    FSession.View().Ask(text, TMsgDlgType::mtInformation, mbOK);
    return text;
}

double TStartTimes::GetFrameDisplayTime(const QString &fileName, bool withTransition, int index,
                                        bool useVideoLength)
{
    // An index given by the caller wins over the file name. The index settled here also picks the
    // display-time record and the transition below, and it supplies the file when the name is
    // empty.
    if (index < 0)
        index = FSession.IndexOfFrame(fileName);
    if (index < 0)
        index = FSession.GetCurrentFrameIndex();
    const QString file = fileName.isEmpty() ? FSession.GetFrameFilename(index) : fileName;
    const TVtlProject &project = FSession.Project();
    double seconds = 0;
    // Stretched times come before everything else, a clip's own length included. An index outside
    // the list, or an entry that is not a number, falls back to the project default.
    if (UsingStretchedTimes()) {
        const QStringList &times = FSession.StretchedTimes();
        const int value = index >= 0 && index < times.size()
                              ? StrToIntDef(times.at(index), project.DefaultDelay)
                              : project.DefaultDelay;
        FSession.AddToSlideshowLog(QStringLiteral("EnableSlideshowTimer"),
                                   QStringLiteral("Stretched Delay: %1").arg(value));
        seconds = value;
    } else if (!IsSupportedVideoFile(file)) {
        const int own = FSession.FrameRecords().GetDisplayTime(FSession.GetFrameKeyFor(index, file));
        // A stored time of 0 or less means that the frame follows the project default; retiming
        // relies on this when it stores -1.
        seconds = own > 0 ? own : CheckedStartTime(FSession, project.DefaultDelay);
    } else {
        // A clip's length is read off the window's thread (its file may sit on a mount that does not
        // answer): until it is known the clip lasts the default time, and the times are worked out again
        // once it is (the session hears every length that arrives).
        const std::optional<float> length = useVideoLength ? MediaFacts().VideoLength(file) : std::nullopt;
        // A video whose length cannot be read lasts the default time, never a negative one.
        seconds = length && *length >= 0 ? *length : CheckedStartTime(FSession, project.DefaultDelay);
    }
    if (withTransition)
        seconds += GetTransitionTimeInto(index);
    return seconds;
}

double TStartTimes::GetTransitionTimeInto(int index)
{
    // Frame 0 has no frame before it, and the frame count is a legal index for callers asking
    // about the end of the show, so both give 0 instead of reaching for a missing frame.
    if (index <= 0 || index >= FSession.GetFrameCount())
        return 0;
    return GetTransitionInto(FSession.GetFrameKey(index - 1), FSession.GetFrameKey(index),
                             &FSession.FrameRecords(), FSession.Project())
        .Seconds;
}

double TStartTimes::GetFadeInDuration()
{
    // A show that opens with a video has no fade-in time, even when the project's fade setting
    // asks for one.
    if (FadesIn(FSession.Project().GetSlideshowFade()) && FSession.GetFrameCount() > 0 &&
        !FSession.IsFrameVideo(0))
        return FSession.Project().FadeInOutDuration;
    return 0;
}

double TStartTimes::GetFadeOutDuration()
{
    const int count = FSession.GetFrameCount();
    if (FadesOut(FSession.Project().GetSlideshowFade()) && count > 0 && !FSession.IsFrameVideo(count - 1))
        return FSession.Project().FadeInOutDuration;
    return 0;
}

double TStartTimes::ComputeFrameStartTimes(int n)
{
    TVtlFrameStartTimesCache &cache = FrameStartTimesCache();
    const int count = FSession.GetFrameCount();
    // Between rounds t is the moment the next frame's transition starts. With a 2 s fade-in, two 5
    // s images and a 1 s transition, frame 0 is shown at 2, t becomes 7, frame 1 is shown at 8,
    // and t ends at 13 before the fade-out.
    float t = static_cast<float>(GetFadeInDuration());
    for (int i = 0; i < n && i < count; ++i) {
        const QString file = FSession.GetFrameFilename(i);
        const float shown = t + static_cast<float>(GetTransitionTimeInto(i));
        cache.SetFrameTime(i, file, shown);
        // The transition is already part of shown, so the display time is asked for without it;
        // otherwise it would count twice.
        t = shown + static_cast<float>(GetFrameDisplayTime(file, false, i, true));
    }
    // Only a walk over all frames knows the length. A shorter one leaves the fade-out off, so its
    // result is still the start of frame n's transition.
    if (n >= count) {
        t += static_cast<float>(GetFadeOutDuration());
        cache.SetSlideshowLength(count, t);
    }
    return t;
}

void TStartTimes::RebuildFrameStartTimes()
{
    FrameStartTimesCache().Clear();
    ComputeFrameStartTimes(FSession.GetFrameCount());
}

double TStartTimes::GetFrameStartTime(int index, TStartTimeKind kind, bool useCache)
{
    // A pending details update is carried out before any time is read.
    if (FSession.StartUp().IsDetailsUpdatePending())
        FSession.Details().UpdateSlideshowDetails();
    // The first frame starts at 0, before the fade-in. Without this case the sum below would give
    // the end of the fade-in, as frame 0 has no transition to subtract.
    if (index == 0 && kind == TStartTimeKind::TransitionStart)
        return 0;
    const int count = FSession.GetFrameCount();
    TVtlFrameStartTimesCache &cache = FrameStartTimesCache();
    float value = -1;
    bool have = false;
    if (useCache) {
        if (!cache.HasValues())
            RebuildFrameStartTimes();
        value =
            static_cast<float>(index >= count ? cache.GetSlideshowLength(count)
                                              : cache.GetFrameTime(index, FSession.GetFrameFilename(index)));
        // A negative value means that the cache has no time for this frame. The rebuild refills it
        // for later calls, while this call goes on to the direct sum below.
        if (value < 0)
            RebuildFrameStartTimes();
        else
            have = true;
    }
    if (!have) {
        // The sum stops where the frame's transition starts, so the transition is added to reach
        // the fully shown moment. At the frame count nothing is added, because the fade-out is
        // already in. The walk also writes the cache, even when useCache is false.
        value = static_cast<float>(ComputeFrameStartTimes(index));
        if (index < count)
            value += static_cast<float>(GetTransitionTimeInto(index));
    }
    // Up to here value is the fully shown moment or the end of the show. For a frame shown at 20
    // after a 4 s transition, TransitionStart gives 16 and HalfWay 18; with no transition HalfWay
    // still steps back 1 s, to 19.
    if (kind == TStartTimeKind::TransitionStart)
        value -= static_cast<float>(index >= count ? GetFadeOutDuration() : GetTransitionTimeInto(index));
    else if (kind == TStartTimeKind::HalfWay)
        value -= static_cast<float>(std::max(GetTransitionTimeInto(index) / 2, 1.0));
    return value;
}

void TStartTimes::SetTotalDisplayTimeToFrameNo(int fromIndex, int toIndex, double target)
{
    FSession.AddToSlideshowLog(StretchRoutine, QStringLiteral("Enabled slideshow stretching"));
    const int count = FSession.GetFrameCount();
    if (toIndex < 0 || toIndex >= count || toIndex < fromIndex || fromIndex < 0)
        return;
    // Only when the range covers the whole show may the project default move, since frames outside
    // the range could be following it.
    const bool whole = fromIndex == 0 && toIndex == count - 1;
    TVtlProject &project = FSession.Project();
    const int def = std::max(project.DefaultDelay, 1);
    // Where the range ends: the end of the show after its last frame, else half-way through the
    // transition into the next frame (where that frame takes over; at once without a transition).
    const double end = toIndex == count - 1
                           ? GetFrameStartTime(count, TStartTimeKind::FullyShown, false)
                           : GetFrameStartTime(toIndex + 1, TStartTimeKind::FullyShown, false) -
                                 GetTransitionTimeInto(toIndex + 1) / 2;
    // Display times are whole seconds, so the gap is rounded and the end can miss the target by a
    // fraction. A gap that rounds to 0 skips the passes below.
    const int diff = static_cast<int>(Round(target - end));
    const bool add = target > end;
    const double total = GetFrameStartTime(count, TStartTimeKind::FullyShown, false);
    const double newTotal = add ? total + std::abs(diff) : total - std::abs(diff);
    FSession.AddToSlideshowLog(StretchRoutine,
                               QStringLiteral("Number of seconds to %1: %2")
                                   .arg(add ? QStringLiteral("add") : QStringLiteral("remove"))
                                   .arg(std::abs(diff)));
    FSession.AddToSlideshowLog(StretchRoutine, QStringLiteral("Stretch to Length: ") + FloatToStr(target));
    const int frames = toIndex - fromIndex + 1;

    if (!add) {
        // The passes below never cut an image under 1 second, so a show left with fewer seconds
        // than the range has frames is refused before anything changes, such as 40 frames in 30 s.
        if (frames > newTotal) {
            FSession.View().Ask(QStringLiteral("There are too many frames to shorten the display time to %1")
                                    .arg(FormatDuration(newTotal, TDurationForm::Short)),
                                TMsgDlgType::mtInformation, mbOK);
            return;
        }
        if (newTotal > 0 && total / newTotal > 1.5 &&
            FSession.View().Ask(
                QStringLiteral(
                    "Shortening the display time to the match the music will reduce it %1x to %2.  "
                    "Are you sure you want to do this?")
                    .arg(FloatToStrFixed(total / newTotal, 1),
                         FormatDuration(newTotal, TDurationForm::Short)),
                TMsgDlgType::mtConfirmation, mbYes | mbNo) != mrYes)
            return;
    }
    // Only lengthening can meet this condition, as removing seconds never makes newTotal larger
    // than total. Shows of 10 seconds or less are stretched without asking.
    if (total > 0 && newTotal / total > 1.5 && total > 10 &&
        FSession.View().Ask(
            QStringLiteral("Stretching the display time to match the music will lengthen it %1x to %2.  "
                           "Are you sure you want to do this?")
                .arg(FloatToStrFixed(newTotal / total, 1), FormatDuration(newTotal, TDurationForm::Short)),
            TMsgDlgType::mtConfirmation, mbYes | mbNo) != mrYes)
        return;

    // Saved after the last question, so that declining leaves no undo step, and before the first
    // record changes, because the catch block undoes to this point.
    FSession.Files().SaveUndo(QStringLiteral("Retime Frames"));
    FSession.Files().SetProjectHasChanged(true);
    TVtlFrameRecords &records = FSession.FrameRecords();
    try {
        int remaining = std::abs(diff);
        int movedDefault = def;
        int previousDefault = def;
        int lastPassChange = 0;
        bool anyChange = false;
        while (remaining > 0) {
            // Adding 25 s to 10 images gives each 2 s in the first pass, then 1 s to the first
            // five. Rounding down keeps a pass from overshooting. Removing takes 1 s per pass, so
            // that short images stop at 1 s while longer ones go on shrinking.
            const int step = add ? std::max(remaining / frames, 1) : -1;
            FSession.AddToSlideshowLog(StretchRoutine,
                                       QStringLiteral("Number of seconds to %1 per image: %2")
                                           .arg(add ? QStringLiteral("add") : QStringLiteral("remove"))
                                           .arg(step));
            previousDefault = movedDefault;
            movedDefault += step;
            int passChange = 0;
            for (int i = fromIndex; i <= toIndex && remaining > 0; ++i) {
                if (FSession.IsFrameVideo(i))
                    continue;
                const QString file = FSession.GetFrameFilename(i);
                // Reads back what the previous pass stored, so the steps add up from pass to pass.
                const int t = static_cast<int>(Round(GetFrameDisplayTime(file, false, i, true)));
                if (add || t > 1) {
                    records.SetDisplayTime(FSession.GetFrameKey(i), t + step);
                    remaining -= std::abs(step);
                    passChange += std::abs(step);
                }
            }
            // A pass that changes nothing would repeat without end, as remaining stays above 0.
            // The exception leaves the loop and the catch block takes back the earlier passes.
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
            if (FSession.IsFrameVideo(i))
                continue;
            const QString file = FSession.GetFrameFilename(i);
            const int t = static_cast<int>(Round(GetFrameDisplayTime(file, false, i, true)));
            records.SetDisplayTime(FSession.GetFrameKey(i), t == finalDefault ? -1 : t);
        }
        // Must follow the loop above, which still reads the old default for images without a time
        // of their own.
        if (whole)
            project.DefaultDelay = finalDefault;
        FSession.Files().SetSlideshowTimesHaveChanged();
    } catch (const std::exception &e) {
        const QString message = QString::fromUtf8(e.what());
        FSession.AddToSlideshowLog(StretchRoutine, QStringLiteral("Error: ") + message);
        FSession.Undo().Undo();
        FSession.View().Ask(QStringLiteral("Your slideshow could not be stretched:\r\n\r\n") + message,
                            TMsgDlgType::mtError, mbOK);
    }
    // Reached after success and after an undone failure alike; the early returns above have
    // changed no times.
    FSession.View().RepaintThumbGrid();
}

} // namespace vtl
