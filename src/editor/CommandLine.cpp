/*
 * Turns the start-up parameters into one TCommandLine. The three predicates can be asked on their
 * own, and ParseCommandLine uses them too, so both ways agree. It settles the file before the
 * delay, because a delay counts only with a file.
 */
#include "editor/CommandLine.h"

#include "model/ProjectTypes.h"
#include "model/StoredTimes.h"
#include "platform/SysUtils.h"

#include <algorithm>

namespace vtl {

namespace {

QString Param(const QStringList &parameters, int n)
{
    // Counts from 1; a missing parameter reads as empty text, which matches no switch.
    return n >= 1 && n <= parameters.size() ? parameters.at(n - 1) : QString();
}

} // namespace

bool IsAutoModeParams(const QStringList &parameters)
{
    return SameText(Param(parameters, 2), QStringLiteral("/AUTO"));
}

bool IsSafeModeParams(const QStringList &parameters)
{
    for (int n = 1; n <= 4; ++n) {
        const QString p = Param(parameters, n);
        if (SameText(p, QStringLiteral("/RESET")) || SameText(p, QStringLiteral("/SAFE")))
            return true;
    }
    return false;
}

bool IsDebugParams(const QStringList &parameters)
{
    return SameText(Param(parameters, 1), QStringLiteral("/DEBUG"));
}

TCommandLine ParseCommandLine(const QStringList &parameters)
{
    TCommandLine result;
    const QString first = Param(parameters, 1);
    result.NoSplash = SameText(first, QStringLiteral("/NOSPLASH"));
    result.Debug = IsDebugParams(parameters);
    result.SafeMode = IsSafeModeParams(parameters);
    result.AutoMode = IsAutoModeParams(parameters);

    // Found anywhere in the parameter: "/cam:/media/card" gives position 0 and the source
    // "/media/card". A camera leaves File empty, so a delay is ignored as well.
    const int cam = first.indexOf(QStringLiteral("/CAM:"), 0, Qt::CaseInsensitive);
    if (cam >= 0) {
        result.HasCamera = true;
        result.CameraSource = first.mid(cam + 5);
    } else if (!first.isEmpty() && !result.NoSplash && !result.Debug &&
               !SameText(first, QStringLiteral("/RESET")) && !SameText(first, QStringLiteral("/SAFE"))) {
        // Tested before safe mode, so a title page is reported as refused even then.
        if (HasTitlePageExt(first))
            result.TitlePageRefused = true;
        else if (!result.SafeMode)
            result.File = first;
    }
    const QString third = Param(parameters, 3);
    // "/DELAY:12" leaves "12" after its 7 characters; "/DELAY:0" falls back to 5.
    if (!result.File.isEmpty() && third.startsWith(QStringLiteral("/DELAY:"), Qt::CaseInsensitive)) {
        result.HasDelay = true;
        int seconds = 0;
        // A delay that is not a number of seconds above 0 gives 5 seconds.
        result.Delay = TryStrToInt(third.mid(7).trimmed(), seconds) && seconds > 0 ? seconds : 5;
        // No longer than a frame may show.
        result.Delay = std::min(result.Delay, MaxFrameDisplaySeconds);
    }
    return result;
}

} // namespace vtl
