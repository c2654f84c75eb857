/*
 * Turns project settings into the short texts and values shown for them, and replaces an old form
 * of the transitions text. The functions keep no state; only NormalizeProjectTransitions changes
 * its project.
 */
#include "editor/SettingsDisplay.h"

#include "render/IEFunctions.h"
#include "render/MotionEffectGlobals.h"
#include "utility/Routine.h"

namespace vtl {

QString GetEffectsSummary(const QString &mask, bool motion)
{
    if (mask.isEmpty())
        return QStringLiteral("Disabled");
    const int limit = motion ? MotionEffectIdCount : TransitionIdCount;
    int count = 0;
    int first = -1;
    // j counts from 1, while the effect number kept in first counts from 0. For "00100" the mark
    // is found at j = 3, so effect 2 is named; "01010" gives "2 enabled", and a mask of zeros "0
    // enabled", not "Disabled".
    for (int j = 1; j <= mask.size(); ++j) {
        if (mask.at(j - 1) != QLatin1Char('1'))
            continue;
        if (j > limit)
            break;
        if (count == 0)
            first = j - 1;
        ++count;
    }
    if (count == 1)
        return motion ? GetMotionEffectName(NamedMotionEffect(first)) : GetTransitionName(first);
    return QStringLiteral("%1 enabled").arg(count);
}

QString GetCaptionTypeText(const TFrameCaptions &captions)
{
    switch (captions.GetCaptionType()) {
    case TCaptionType::FileName:
        return QStringLiteral("Filename");
    case TCaptionType::FileDate:
        return QStringLiteral("File Date");
    case TCaptionType::Template:
        return captions.CaptionCustomText;
    case TCaptionType::Own:
        return QStringLiteral("Text for Each Image");
    case TCaptionType::None:
        break;
    }
    return QStringLiteral("None");
}

int GetDefaultDisplayTime(const TVtlProject &project)
{
    return project.DefaultDelay > 0 ? project.DefaultDelay : 1;
}

void NormalizeProjectTransitions(TVtlProject &project)
{
    if (project.Transitions.toUpper() == QLatin1String("TRUE"))
        project.Transitions = GetAllowedTransitions(QString());
}
} // namespace vtl
