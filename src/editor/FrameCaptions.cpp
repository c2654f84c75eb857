/*
 * Works out a frame's caption from the project's settings and the frame's record, and gathers the
 * texts offered as captions for a photo. The choices are collected in groups, and each group is
 * merged into the result before the next is read, so the order of the groups is the order the user
 * sees.
 */
#include "editor/FrameCaptions.h"

#include <QFileInfo>

#include "editor/MainSession.h"

namespace vtl {

QString GetFrameCaption(TMainSession &session, int index, const QString &fileName)
{
    return GetFrameCaption(session.Project().FrameCaptions, fileName,
                           session.FrameRecords().GetCaption(session.GetFrameKeyFor(index, fileName)));
}

QString GetFrameCaptionFromTemplate(TMainSession &session, const QString &fileName,
                                    const QString &templateText, const QString &ownCaption)
{
    const TFrameCaptions &settings = session.Project().FrameCaptions;
    TCaptionRequest request;
    request.CaptionType = TCaptionType::Template;
    request.CustomTemplate = templateText;
    request.FrameCaption = ownCaption;
    request.HideExt = settings.CaptionHideExt;
    request.DateLong = settings.CaptionDateLong;
    return BuildFrameCaption(fileName, request);
}

namespace {

// Duplicates are compared with case, "None" without. temp is emptied at the end so that the next
// group starts from nothing.
void MergeChoices(QStringList &result, QStringList &temp)
{
    for (const QString &line : temp)
        if (!line.isEmpty() && line.compare(QLatin1String("None"), Qt::CaseInsensitive) != 0 &&
            !result.contains(line))
            result << line;
    temp.clear();
}

} // namespace

void FillCaptionChoices(TMainSession &session, const QString &fileName, QStringList &strings)
{
    strings.clear();
    QStringList temp;
    QString current;
    if (session.GetCurrentFrameFile(current)) {
        const QString own = session.FrameRecords().GetCaption(session.GetCurrentFrameKey());
        // The own caption is the current frame's. One with a "%" may hold macros and would be
        // offered unexpanded, so it is left out.
        if (!own.contains(QLatin1Char('%')))
            temp << own;
    }
    temp << GetFrameCaption(session, session.GetCurrentFrameIndex(), fileName);
    temp << QFileInfo(fileName).completeBaseName();
    const bool exists = QFileInfo::exists(fileName);
    if (exists) {
        const TDateTime date = GetFrameFileDate(fileName);
        // A date of 0 or less counts as no date and adds no choices.
        if (date > 0) {
            temp << UserDateText(DateOf(date), false) << UserDateText(date, true) << UserTimeText(date);
        }
    }
    MergeChoices(strings, temp);
    // Read once for both the IPTC and the EXIF group.
    const TCaptionFileFacts facts = ReadCaptionFileFacts(fileName, exists);
    AddIPTCCaptionMacros(temp, false, false);
    // Each macro is replaced by its text for this photo; one that expands to nothing is dropped by
    // MergeChoices.
    for (QString &line : temp)
        line = ExpandIPTCMacros(line, facts.IPTCFields, false);
    MergeChoices(strings, temp);
    for (const TEXIFMacro &m : EXIFMacros())
        temp << ExpandEXIFMacros(m.Macro(), facts.EXIFTags, false);
    MergeChoices(strings, temp);
}

} // namespace vtl
