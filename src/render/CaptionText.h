// The text of a frame caption, the one rule every picture takes it from (the preview, the full screen
// show, the player and every video): the caption under the project's caption settings, the macros a
// caption may hold (file name, date and time, IPTC and EXIF fields), and the stored one-line form of its
// line breaks.
#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include "model/ProjectTypes.h"
#include "platform/SysUtils.h"

namespace vtl {

// The one-line caption form: line breaks are "//"; a "/" that would touch another one, and a "\" before
// a "/", "\" or line break, are escaped with "\" so that any text comes back unchanged. Older texts
// without escapes read as before (the "//" of "http://" and "https://" kept).
QString CaptionTextToRaw(const QString &Text);
QString CaptionRawToText(const QString &Raw);

// A date in the user's short or long date form, and its time in the user's short time form.
[[nodiscard]] QString UserDateText(TDateTime date, bool longForm);
[[nodiscard]] QString UserTimeText(TDateTime date);

// What a caption is built from beside the file's name: the date and the metadata of the file.
struct TCaptionFileFacts
{
    TDateTime Date = 0;                // EXIF date, else the file's own date; 0 when none
    QMap<QString, QString> IPTCFields; // "2:120" -> text
    QMap<QString, QString> EXIFTags;   // exiv2 key -> text
};

// Reads the facts of a file (the date through the file information cache). Metadata that cannot be
// read leaves the maps empty.
[[nodiscard]] TCaptionFileFacts ReadCaptionFileFacts(const QString &fileName, bool withMetadata);

// The file's date: the cached one when it is 1 or more, else the EXIF date (the file's own date
// without one), cached when positive; 0 for an empty name or a file without a date.
[[nodiscard]] TDateTime GetFrameFileDate(const QString &fileName);
// The same date read from the file alone, never from or into the cache: safe on a worker thread.
[[nodiscard]] TDateTime ReadFrameFileDate(const QString &fileName);
// That date as text: empty when the file has none; with the time, the date and time in the default
// format, else the date alone.
[[nodiscard]] QString GetImageDateText(const QString &fileName, bool withTime);

// The IPTC macros and their datasets, in the order they are replaced.
struct TIPTCMacro
{
    QString Macro;
    QString Dataset;
    QString Sample;
};
[[nodiscard]] const QList<TIPTCMacro> &IPTCMacros();

// The EXIF macros: "%EXIF-" + the field name with blanks as "-" + "%", and the exiv2 key each reads.
struct TEXIFMacro
{
    QString Name; // "Camera Model"
    QString Key;  // "Exif.Image.Model"
    QString Macro() const;
};
[[nodiscard]] const QList<TEXIFMacro> &EXIFMacros();

[[nodiscard]] bool ContainsIPTCMacro(const QString &text);
// Replaces the IPTC macros (any case) by their datasets; in sample mode an empty dataset gives its
// sample text.
[[nodiscard]] QString ExpandIPTCMacros(const QString &text, const QMap<QString, QString> &fields,
                                       bool sample);
// The same for the EXIF macros (sample text "Sample " + the field's name).
[[nodiscard]] QString ExpandEXIFMacros(const QString &text, const QMap<QString, QString> &tags, bool sample);

void AddIPTCCaptionMacros(QStringList &strings, bool descriptionOnly, bool clear);
// The macros a custom caption offers: the file macros, then the IPTC and EXIF macros.
[[nodiscard]] QStringList CustomCaptionTemplates();
// The caption combo's list: "Frame n" for the given item index, then CustomCaptionTemplates.
void FillCaptionTemplates(QStringList &strings, int itemIndex);

// The caption settings a caption is built under.
struct TCaptionRequest
{
    TCaptionType CaptionType = TCaptionType::None;
    bool SampleMode = false;
    bool DateLong = false;
    bool HideExt = false;
    QString FrameCaption;
    QString CustomTemplate;
};

// The caption text from given facts (no file is read).
[[nodiscard]] QString BuildFrameCaptionFromFacts(const QString &fileName, const TCaptionRequest &request,
                                                 const TCaptionFileFacts &facts);
// The caption text; the file is read only for what the caption needs. In sample mode a file that does
// not exist takes the current date and time.
[[nodiscard]] QString BuildFrameCaption(const QString &fileName, const TCaptionRequest &request);

// A frame's caption under the caption settings, with the frame's own text (the preview's and the
// output's captions both come from here).
[[nodiscard]] QString GetFrameCaption(const TFrameCaptions &settings, const QString &fileName,
                                      const QString &ownCaption);
} // namespace vtl
