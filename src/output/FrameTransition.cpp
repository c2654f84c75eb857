/*
 * Decides which transition leads into a frame and turns that decision into the look the effect is
 * drawn with. GetTransitionInto settles the effect first, then the time, then the alternative look
 * and the word; where it returns early the result keeps its defaults, so Runs is false.
 * GetTransitionLook adds the project's font and style.
 */
#include "output/FrameTransition.h"

#include "model/Globals.h"
#include "render/MotionEffectGlobals.h"

#include <QRandomGenerator>

namespace vtl {

TTransitionInto GetTransitionInto(const QString &previousFile, const QString &file, TVtlFrameRecords *records,
                                  const TVtlProject &project, std::mt19937 *random)
{
    TTransitionInto into;
    if (previousFile.isEmpty() || file.isEmpty() || IsSupportedVideoFile(FrameKeyFile(file)) ||
        IsSupportedVideoFile(FrameKeyFile(previousFile)))
        return into;
    const TFrameTransition own = records ? records->GetTransition(file) : TFrameTransition();
    int effect = own.Effect;
    // An id out of range falls back to the random pick, not to none: a stored -7 becomes -1, while
    // -2 stays none.
    if (effect < TransitionIdDefault || effect >= TransitionIdCount)
        effect = own.Effect == TransitionIdNone ? TransitionIdNone : TransitionIdDefault;
    // Transitions holds a flag character per effect; without a '1' among the first
    // TransitionIdCount there is nothing to pick from.
    if (effect == TransitionIdDefault && !project.Transitions.left(TransitionIdCount).contains(u'1'))
        effect = TransitionIdNone;
    if (effect == TransitionIdNone)
        return into;
    into.Effect = effect;
    // A time of 0 or less stands for the project's, and that for 5 seconds.
    into.Seconds = own.Time > 0 ? own.Time : project.TransitionDuration > 0 ? project.TransitionDuration : 5;
    if (effect == TransitionIdDefault) {
        // Tossed before the project's permission is looked at, so a generator passed in moves on
        // whether or not alternative looks are allowed.
        const bool coin = random ? std::uniform_int_distribution<int>(0, 1)(*random) == 1
                                 : QRandomGenerator::global()->bounded(2) == 1;
        into.ShowAlternative = project.AllowAlternativeTransitions && coin;
        into.WordText = project.WordTransitionText;
    } else {
        into.ShowAlternative = own.ShowAlternative;
        into.WordText = records ? records->GetWordTransitionText(file) : QString();
        if (into.WordText.isEmpty())
            into.WordText = project.WordTransitionText;
    }
    return into;
}

TTransitionLook GetTransitionLook(const TTransitionInto &transition, const TVtlProject &project)
{
    TTransitionLook look;
    look.Alternative = transition.ShowAlternative;
    look.Word.Word = transition.WordText;
    look.Word.FontName = project.WordTransitionFont;
    look.Word.Style = project.WordTransitionStyle;
    look.Word.Size = AppSettings().WordTransitionQuality;
    return look;
}

} // namespace vtl
