/*
 * Builds the text of a frame's caption and converts captions between text with line breaks and the
 * stored one-line form. GetFrameCaption fills a request from the settings, BuildFrameCaption works
 * out which facts the text needs and reads just those, and BuildFrameCaptionFromFacts puts the
 * text together without opening the file. The IPTC and EXIF macro tables drive the replacement of
 * macros, and the EXIF table also feeds the list of offered templates. File dates go through the
 * shared file information cache, except in ReadFrameFileDate, which reads the file directly.
 */
#include "render/CaptionText.h"

#include <QFileInfo>
#include <cmath>

#include "model/ProgramRole.h"
#include "model/ProjectCaches.h"
#include "platform/ImageIO.h"
#include "render/IEFunctions.h"

namespace vtl {

namespace {

// CaptionRawToText writes this pair for a stored "//", so a lone CR or LF comes back from the
// stored form as CR LF.
const QString CaptionLineBreak = QStringLiteral("\r\n");

// A null QChar, which CaptionTextToRaw uses as the neighbour past either end of the text, does not
// count as a break.
bool IsCaptionBreak(QChar c)
{
    return c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

} // namespace

// Walks the text once, looking one character ahead and, for a slash, one behind, and escapes what
// CaptionRawToText would otherwise misread. "a//b" becomes "a\/\/b", while the single slash of
// "1/2" stays as it is.
QString CaptionTextToRaw(const QString &Text)
{
    QString raw;
    raw.reserve(Text.size() + 8);
    const qsizetype n = Text.size();
    for (qsizetype k = 0; k < n; ++k) {
        const QChar c = Text[k];
        const QChar next = k + 1 < n ? Text[k + 1] : QChar();
        // CR LF is tested as a pair before the single characters and its LF is skipped; otherwise
        // one line break would be stored as two.
        if (c == QLatin1Char('\r') && next == QLatin1Char('\n')) {
            raw += QLatin1String("//");
            ++k;
        } else if (IsCaptionBreak(c)) {
            raw += QLatin1String("//");
        } else if (c == QLatin1Char('\\')) {
            // A backslash before a line break must be doubled because the break becomes "//". The
            // result \\// reads back as a backslash and a break, while \// would read back as two
            // slashes.
            const bool escape = next == QLatin1Char('\\') || next == QLatin1Char('/') || IsCaptionBreak(next);
            raw += escape ? QLatin1String("\\\\") : QLatin1String("\\");
        } else if (c == QLatin1Char('/')) {
            const QChar before = k > 0 ? Text[k - 1] : QChar();
            // A slash beside a line break is escaped for the same reason: "a/" and a break give
            // "a\///". Without the escape the three slashes would be read as a break followed by a
            // slash.
            const bool touches = next == QLatin1Char('/') || IsCaptionBreak(next) ||
                                 before == QLatin1Char('/') || IsCaptionBreak(before);
            raw += touches ? QLatin1String("\\/") : QLatin1String("/");
        } else {
            raw += c;
        }
    }
    return raw;
}

// Takes an escape or a "//" as one unit of two characters. A backslash before any other character,
// or at the end, is plain text, so a folder path in an older caption keeps its backslashes.
QString CaptionRawToText(const QString &Raw)
{
    QString text;
    text.reserve(Raw.size());
    const qsizetype n = Raw.size();
    for (qsizetype k = 0; k < n; ++k) {
        const QChar c = Raw[k];
        const QChar next = k + 1 < n ? Raw[k + 1] : QChar();
        // Escapes are tested before "//", so the slash of "\/" is used up here and cannot pair
        // with a slash after it to make a break.
        if (c == QLatin1Char('\\') && (next == QLatin1Char('\\') || next == QLatin1Char('/'))) {
            text += next;
            ++k;
        } else if (c == QLatin1Char('/') && next == QLatin1Char('/')) {
            // Older texts wrote web addresses unescaped.
            if (text.endsWith(QLatin1String("http:"), Qt::CaseInsensitive) ||
                text.endsWith(QLatin1String("https:"), Qt::CaseInsensitive))
                text += QLatin1String("//");
            else
                text += CaptionLineBreak;
            ++k;
        } else {
            text += c;
        }
    }
    return text;
}

QString UserDateText(TDateTime date, bool longForm)
{
    const TFormatSettings fs = UserFormatSettings();
    return FormatDateTime(longForm ? fs.LongDateFormat : fs.ShortDateFormat, date, fs);
}

QString UserTimeText(TDateTime date)
{
    const TFormatSettings fs = UserFormatSettings();
    return FormatDateTime(fs.ShortTimeFormat, date, fs);
}

namespace {

// completeBaseName drops only the last extension: "trip.day1.jpg" becomes "trip.day1". Both forms
// leave out the folder.
QString FileNameText(const QString &fileName, bool hideExt)
{
    const QFileInfo info(fileName);
    return hideExt ? info.completeBaseName() : info.fileName();
}

bool ContainsEXIFMacro(const QString &text)
{
    return text.contains(QLatin1String("%EXIF-"), Qt::CaseInsensitive);
}

} // namespace

// A cached value below 1 counts as not yet read. A date of 0 is not stored, so a file without a
// date is read again at each call while the cache holds none for it.
TDateTime GetFrameFileDate(const QString &fileName)
{
    if (fileName.isEmpty())
        return 0;
    const TDateTime cached = FileInformationCache().GetFileDate(fileName);
    if (cached >= 1)
        return cached;
    const TDateTime date = ReadFrameFileDate(fileName);
    if (date > 0)
        FileInformationCache().SetFileDate(fileName, date);
    return date;
}

TDateTime ReadFrameFileDate(const QString &fileName)
{
    if (fileName.isEmpty())
        return 0;
    TIEFunctions functions;
    return functions.GetImageDate(fileName, true);
}

QString GetImageDateText(const QString &fileName, bool withTime)
{
    const TDateTime date = GetFrameFileDate(fileName);
    if (date == 0)
        return {};
    // The time is the fraction of a TDateTime, so cutting it off leaves the same day: 45000.75
    // becomes 45000.
    return withTime ? DateTimeToStr(date) : DateToStr(std::trunc(date));
}

// The date is asked for even when the file is missing, since the cache may still hold it; only the
// metadata needs the file to exist.
TCaptionFileFacts ReadCaptionFileFacts(const QString &fileName, bool withMetadata)
{
    TCaptionFileFacts facts;
    facts.Date = GetFrameFileDate(fileName);
    if (withMetadata && QFileInfo::exists(fileName)) {
        TImageIO io;
        if (io.ParamsFromFile(fileName)) {
            facts.IPTCFields = io.Params.IPTC_Fields;
            facts.EXIFTags = io.Params.EXIF_Tags;
        }
    }
    return facts;
}

// The dataset text must match the keys TImageIO puts into IPTC_Fields exactly, or the macro finds
// no value. The list is built at the first call and handed out by reference after that.
const QList<TIPTCMacro> &IPTCMacros()
{
    static const QList<TIPTCMacro> macros = {
        {QStringLiteral("%IPTC-Description%"), QStringLiteral("2:120"), QStringLiteral("Sample Description")},
        {QStringLiteral("%IPTC-Keywords%"), QStringLiteral("2:25"),
         QStringLiteral("Sample Keyword 1, Sample Keyword 2")},
        {QStringLiteral("%IPTC-Category%"), QStringLiteral("2:15"), QStringLiteral("Sample Category")},
        {QStringLiteral("%IPTC-City%"), QStringLiteral("2:90"), QStringLiteral("Sample City")},
        {QStringLiteral("%IPTC-State%"), QStringLiteral("2:95"), QStringLiteral("Sample State")},
        {QStringLiteral("%IPTC-Country%"), QStringLiteral("2:101"), QStringLiteral("Sample Country")},
        {QStringLiteral("%IPTC-Title%"), QStringLiteral("2:5"), QStringLiteral("Sample Title")},
    };
    return macros;
}

// The name is copied first because replace works in place and this method is const. "Date Time
// Original" gives "%EXIF-Date-Time-Original%".
QString TEXIFMacro::Macro() const
{
    return QStringLiteral("%EXIF-") + QString(Name).replace(QLatin1Char(' '), QLatin1Char('-')) +
           QStringLiteral("%");
}

// A new row here is replaced, offered as a template and given a sample text without further
// changes. A new IPTC row must also be named in AddIPTCCaptionMacros to be offered.
const QList<TEXIFMacro> &EXIFMacros()
{
    static const QList<TEXIFMacro> macros = {
        {QStringLiteral("Camera Make"), QStringLiteral("Exif.Image.Make")},
        {QStringLiteral("Camera Model"), QStringLiteral("Exif.Image.Model")},
        {QStringLiteral("Image Description"), QStringLiteral("Exif.Image.ImageDescription")},
        {QStringLiteral("Artist"), QStringLiteral("Exif.Image.Artist")},
        {QStringLiteral("Copyright"), QStringLiteral("Exif.Image.Copyright")},
        {QStringLiteral("Software"), QStringLiteral("Exif.Image.Software")},
        {QStringLiteral("Date Time Original"), QStringLiteral("Exif.Photo.DateTimeOriginal")},
        {QStringLiteral("Exposure Time"), QStringLiteral("Exif.Photo.ExposureTime")},
        {QStringLiteral("F Number"), QStringLiteral("Exif.Photo.FNumber")},
        {QStringLiteral("ISO Speed"), QStringLiteral("Exif.Photo.ISOSpeedRatings")},
        {QStringLiteral("Focal Length"), QStringLiteral("Exif.Photo.FocalLength")},
        {QStringLiteral("Flash"), QStringLiteral("Exif.Photo.Flash")},
        {QStringLiteral("User Comment"), QStringLiteral("Exif.Photo.UserComment")},
    };
    return macros;
}

bool ContainsIPTCMacro(const QString &text)
{
    return text.contains(QLatin1String("%IPTC-"), Qt::CaseInsensitive);
}

namespace {

// Replaces each macro (any case) by its value, or in sample mode an empty value by its sample text.
struct TMacroValue
{
    QString Macro;
    QString Value;
    QString Sample;
};

// Goes over the text once per macro in table order, so text brought in by an earlier value is
// searched for the later macros too. Outside sample mode an empty value simply removes the macro.
QString ReplaceMacros(QString text, const QList<TMacroValue> &values, bool sample)
{
    for (const TMacroValue &m : values)
        text.replace(m.Macro, sample && m.Value.isEmpty() ? m.Sample : m.Value, Qt::CaseInsensitive);
    return text;
}

} // namespace

// A field missing from the map gives an empty value, which ReplaceMacros turns into nothing or
// into the sample text.
QString ExpandIPTCMacros(const QString &text, const QMap<QString, QString> &fields, bool sample)
{
    if (!ContainsIPTCMacro(text))
        return text;
    QList<TMacroValue> values;
    for (const TIPTCMacro &m : IPTCMacros())
        values.append({m.Macro, fields.value(m.Dataset), m.Sample});
    return ReplaceMacros(text, values, sample);
}

QString ExpandEXIFMacros(const QString &text, const QMap<QString, QString> &tags, bool sample)
{
    if (!ContainsEXIFMacro(text))
        return text;
    QList<TMacroValue> values;
    for (const TEXIFMacro &m : EXIFMacros())
        values.append({m.Macro(), tags.value(m.Key), QStringLiteral("Sample ") + m.Name});
    return ReplaceMacros(text, values, sample);
}

// The order is that of the offered list, with the title second, and differs from IPTCMacros. With
// clear false the macros are appended, which CustomCaptionTemplates needs to keep its file macros
// in front.
void AddIPTCCaptionMacros(QStringList &strings, bool descriptionOnly, bool clear)
{
    if (clear)
        strings.clear();
    strings << QStringLiteral("%IPTC-Description%");
    if (descriptionOnly)
        return;
    strings << QStringLiteral("%IPTC-Title%") << QStringLiteral("%IPTC-Keywords%")
            << QStringLiteral("%IPTC-Category%") << QStringLiteral("%IPTC-City%")
            << QStringLiteral("%IPTC-State%") << QStringLiteral("%IPTC-Country%");
}

QStringList CustomCaptionTemplates()
{
    QStringList strings{QStringLiteral("%Filename%"), QStringLiteral("%FileDate%"),
                        QStringLiteral("%FileTime%"), QStringLiteral("%Filename%, %FileDate%"),
                        QStringLiteral("%FileDate% %FileTime%")};
    AddIPTCCaptionMacros(strings, false, false);
    for (const TEXIFMacro &m : EXIFMacros())
        strings << m.Macro();
    return strings;
}

void FillCaptionTemplates(QStringList &strings, int itemIndex)
{
    // The index counts from 0, so index 0 offers "Frame 1"; whatever the list held before is
    // dropped.
    strings = QStringList{QStringLiteral("Frame %1").arg(itemIndex + 1)} + CustomCaptionTemplates();
}

// The file name and file date types return at once, so a "%" in a file's name is not taken for a
// macro there. Only template and own texts go on to the replacements.
QString BuildFrameCaptionFromFacts(const QString &fileName, const TCaptionRequest &request,
                                   const TCaptionFileFacts &facts)
{
    const auto dateText = [&]() {
        return facts.Date > 0 ? UserDateText(facts.Date, request.DateLong) : QString();
    };
    QString text;
    switch (request.CaptionType) {
    case TCaptionType::FileName:
        return FileNameText(fileName, request.HideExt);
    case TCaptionType::FileDate:
        return dateText();
    case TCaptionType::Template:
        text = request.CustomTemplate;
        break;
    case TCaptionType::Own:
        text = request.FrameCaption;
        break;
    case TCaptionType::None:
        return QString();
    }
    if (!text.contains(QLatin1Char('%')))
        return text;
    text.replace(QStringLiteral("%Filename%"), FileNameText(fileName, request.HideExt), Qt::CaseInsensitive);
    text.replace(QStringLiteral("%FileDate%"), dateText(), Qt::CaseInsensitive);
    text.replace(QStringLiteral("%FileTime%"), facts.Date > 0 ? UserTimeText(facts.Date) : QString(),
                 Qt::CaseInsensitive);
    // In a template the frame's own text comes in after the file macros and before the metadata
    // macros. A %Filename% within it therefore stays as written, while IPTC and EXIF macros within
    // it are still looked for.
    text.replace(QStringLiteral("%Description%"), request.FrameCaption, Qt::CaseInsensitive);
    text = ExpandIPTCMacros(text, facts.IPTCFields, request.SampleMode);
    return ExpandEXIFMacros(text, facts.EXIFTags, request.SampleMode);
}

// Reads as little as the type and text call for: nothing for None, FileName or a text without "%",
// the date for FileDate or a text with any "%", and the metadata as well when an IPTC or EXIF
// macro is present.
QString BuildFrameCaption(const QString &fileName, const TCaptionRequest &request)
{
    const QString used =
        request.CaptionType == TCaptionType::Template ? request.CustomTemplate : request.FrameCaption;
    const bool needsDate = request.CaptionType == TCaptionType::FileDate || used.contains(QLatin1Char('%'));
    if (request.CaptionType == TCaptionType::None || request.CaptionType == TCaptionType::FileName)
        return BuildFrameCaptionFromFacts(fileName, request, TCaptionFileFacts());
    const bool needsMetadata =
        (request.CaptionType == TCaptionType::Template || request.CaptionType == TCaptionType::Own) &&
        (ContainsIPTCMacro(used) || used.contains(QLatin1String("%EXIF-"), Qt::CaseInsensitive));
    TCaptionFileFacts facts;
    if (needsDate || needsMetadata) {
        // The metadata maps stay empty in this case, so the IPTC and EXIF macros show their sample
        // texts.
        if (request.SampleMode && !QFileInfo::exists(fileName))
            facts.Date = Now();
        else
            facts = ReadCaptionFileFacts(fileName, needsMetadata);
    }
    return BuildFrameCaptionFromFacts(fileName, request, facts);
}

// SampleMode keeps its default of false, so a macro without a value vanishes from a real frame's
// caption instead of showing sample text.
QString GetFrameCaption(const TFrameCaptions &settings, const QString &fileName, const QString &ownCaption)
{
    TCaptionRequest request;
    // In the player the caption type only switches captions on or off: a frame shows its own caption
    // (a PC slideshow carries the captions it built), nothing when it has none.
    const TCaptionType type = settings.GetCaptionType();
    request.CaptionType = IsPlayerRole() && type != TCaptionType::None ? TCaptionType::Own : type;
    request.CustomTemplate = settings.CaptionCustomText;
    request.HideExt = settings.CaptionHideExt;
    request.DateLong = settings.CaptionDateLong;
    request.FrameCaption = ownCaption;
    return BuildFrameCaption(fileName, request);
}

} // namespace vtl
