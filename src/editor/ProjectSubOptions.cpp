/*
 * Turns the choices of small dialogs into stored text, messages and new frame times, with no
 * window of its own. The two checks return a message, or an empty text when the choice may stand.
 * ApplySyncFrames does not test the range again, so CheckSyncRange has to come before it.
 */
#include "editor/ProjectSubOptions.h"

#include "editor/MainSession.h"
#include "model/Globals.h"
#include "utility/FileRoutine.h"

namespace vtl {

TWordTransitionText DecodeWordTransitionText(const QString &stored)
{
    TWordTransitionText result;
    if (!stored.startsWith(u'"')) {
        result.Text = stored;
        return result;
    }
    QString text = stored.mid(1);
    // The closing quote is optional: "Hi" and "Hi both give Hi, shown whole.
    if (text.endsWith(u'"'))
        text.chop(1);
    result.Text = text;
    result.Display = TWordDisplay::WholeWord;
    return result;
}

QString EncodeWordTransitionText(const TWordTransitionText &text)
{
    // An empty text is stored without quotes, so it decodes as EachLetter again.
    if (text.Display == TWordDisplay::WholeWord && !text.Text.isEmpty())
        return u'"' + text.Text + u'"';
    return text.Text;
}

QString CheckLogoFile(const QString &file)
{
    if (file.isEmpty())
        return QStringLiteral("You have not specified a logo image.");
    if (!SafeFileExists(file))
        return QStringLiteral("The logo image you have specified cannot be found: \r\n\r\n%1").arg(file);
    return QString();
}

bool AlignAllFramesByDefault()
{
    return AppSettings().AlwaysAlignAllFramesToMusic;
}

void RememberAlignChoice(bool alignAll)
{
    AppSettings().AlwaysAlignAllFramesToMusic = alignAll;
}

QString CheckSyncRange(const TSyncFramesChoice &choice)
{
    // Equal frames pass, as a range of one frame.
    if (!choice.AlignAll && choice.KeepEarlier && choice.LastFrame < choice.FirstFrame)
        return QStringLiteral("You have specifed a starting frame which is after your ending frame.");
    return QString();
}

void ApplySyncFrames(TMainSession &session, const TSyncFramesChoice &choice, double selectedEnd, double total)
{
    if (choice.AlignAll) {
        session.StartTimes().SetTotalDisplayTimeToFrameNo(0, session.GetFrameCount() - 1, total);
        return;
    }
    // Without KeepEarlier the range starts at frame 0, whatever FirstFrame holds.
    const int first = choice.KeepEarlier ? choice.FirstFrame : 0;
    session.StartTimes().SetTotalDisplayTimeToFrameNo(first, choice.LastFrame, selectedEnd);
}

} // namespace vtl
