/*
 * Turns frames and music tracks into rows of CSV text, and reads CSV rows and text-list lines back
 * into values. Writing goes from FrameCsvFields or MusicCsvFields through CsvRecord, which quotes
 * with CsvQuote; reading goes from ParseCsv to FrameRecordFromCsv. Both row builders return nine
 * fields in the order that the reader takes by number, so a column moved in one of them must move
 * in the others and in the header list. No state is kept between calls, and the disk is looked at
 * in ListPathToLocal alone.
 */
#include "editor/FrameLists.h"

#include "platform/SysUtils.h"
#include "utility/StoredCodes.h"

#include <QFileInfo>

namespace vtl {

namespace {

const QChar Quote = QLatin1Char('"');

// An unset value becomes an empty field, which FrameRecordFromCsv reads back with the default -1.
QString NumberIf(bool condition, int value)
{
    return condition ? QString::number(value) : QString();
}

// Needs exactly four integers, with blanks around them allowed. "0, 0,500,1000" is taken;
// "0,0,500" or "0,0,x,9" gives the empty rectangle, not a half-filled one.
TRect ListTextToRect(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4)
        return TRect();
    int v[4] = {};
    for (int i = 0; i < 4; ++i) {
        if (!TryStrToInt(parts.at(i).trimmed(), v[i]))
            return TRect();
    }
    return TRect{v[0], v[1], v[2], v[3]};
}

} // namespace

QString CsvQuote(const QString &field)
{
    QString text = field;
    text.replace(Quote, QStringLiteral("\"\""));
    return Quote + text + Quote;
}

QString CsvRecord(const QStringList &fields)
{
    QStringList quoted;
    quoted.reserve(fields.size());
    for (const QString &field : fields)
        quoted << CsvQuote(field);
    return quoted.join(QLatin1Char(','));
}

QList<QStringList> ParseCsv(const QString &text)
{
    QList<QStringList> records;
    QStringList record;
    QString field;
    bool inQuotes = false;
    // An empty field cannot tell a blank line from one holding just "" or a comma, so quotes and
    // commas set this flag too.
    bool recordHasText = false; // anything at all stood on the line
    const int n = static_cast<int>(text.size());
    // The last field of a record has no comma after it, so it is added here.
    auto endRecord = [&] {
        if (recordHasText) {
            record << field;
            records << record;
        }
        record.clear();
        field.clear();
        recordHasText = false;
    };
    for (int i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (inQuotes) {
            if (c == Quote) {
                // Inside quotes, a""b gives a"b. Stepping over the second quote keeps it from
                // closing the field.
                if (i + 1 < n && text.at(i + 1) == Quote) {
                    field += Quote;
                    ++i;
                } else {
                    inQuotes = false;
                }
            } else {
                field += c;
            }
            continue;
        }
        if (c == Quote) {
            inQuotes = true;
            recordHasText = true;
        } else if (c == QLatin1Char(',')) {
            record << field;
            field.clear();
            recordHasText = true;
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            endRecord();
        } else {
            field += c;
            recordHasText = true;
        }
    }
    // Text may end without a line break. After a final line break the flag is clear and this call
    // adds nothing.
    endRecord();
    return records;
}

QString CsvRectText(const TRect &rect)
{
    return QStringLiteral("%1,%2,%3,%4").arg(rect.Left).arg(rect.Top).arg(rect.Right).arg(rect.Bottom);
}

// Unset values give empty fields: a display time of 5 gives "5", while 0 or -1 gives "". For
// effect numbers -1 alone means unset, so 0 is written. A video's length comes from the caller,
// not from the record.
QStringList FrameCsvFields(const TVtlFileRecord &record, bool isVideo, int videoSeconds)
{
    const int effect = record.MotionEffect.EffectID;
    const bool custom = record.MotionEffect.GetEffectID() == TMotionEffectId::Custom;
    return {record.FileName,
            record.Caption,
            isVideo ? QString::number(videoSeconds) : NumberIf(record.DisplayTime > 0, record.DisplayTime),
            NumberIf(effect != -1, effect),
            custom ? CsvRectText(record.MotionEffect.StartRect) : QString(),
            custom ? CsvRectText(record.MotionEffect.EndRect) : QString(),
            NumberIf(record.Transition.Effect != -1, record.Transition.Effect),
            NumberIf(record.Transition.Time > 0, record.Transition.Time),
            record.DisplayRect == TRect() ? QString() : CsvRectText(record.DisplayRect)};
}

// The length stands third, in the display time's column; the empty fields keep the row as wide as
// a frame's.
QStringList MusicCsvFields(const QString &file, int audioSeconds)
{
    return {file,      QString(), QString::number(audioSeconds), QString(), QString(), QString(), QString(),
            QString(), QString()};
}

TVtlFileRecord FrameRecordFromCsv(const QStringList &fields)
{
    TVtlFileRecord record;
    ClearFileRecord(record);
    const int n = static_cast<int>(fields.size());
    if (n > 0)
        record.FileName = ListPathToLocal(fields.at(0));
    if (n > 1)
        record.Caption = fields.at(1);
    if (n > 2)
        record.DisplayTime = StrToIntDef(fields.at(2).trimmed(), -1);
    if (n > 3)
        record.MotionEffect.EffectID = StrToIntDef(fields.at(3).trimmed(), -1);
    // The effect number must be read before this test, since the two rectangles are taken for the
    // custom effect alone.
    if (record.MotionEffect.GetEffectID() == TMotionEffectId::Custom) {
        if (n > 4)
            record.MotionEffect.StartRect = ListTextToRect(fields.at(4));
        if (n > 5)
            record.MotionEffect.EndRect = ListTextToRect(fields.at(5));
    }
    if (n > 6)
        record.Transition.Effect = StrToIntDef(fields.at(6).trimmed(), -1);
    if (n > 7)
        record.Transition.Time = StrToIntDef(fields.at(7).trimmed(), -1);
    if (n > 8)
        record.DisplayRect = ListTextToRect(fields.at(8));
    return record;
}

TTextListEntry ParseTextListLine(const QString &line)
{
    TTextListEntry entry;
    const int hash = static_cast<int>(line.indexOf(QLatin1Char('#')));
    // Covers both -1 (no "#") and 0 (a leading "#"). "a.jpg#Beach #2" gives the caption "Beach
    // #2", and "a.jpg#" gives an empty caption with HasCaption set.
    if (hash <= 0) {
        entry.File = ListPathToLocal(line);
        return entry;
    }
    entry.File = ListPathToLocal(line.left(hash));
    entry.Caption = line.mid(hash + 1);
    entry.HasCaption = true;
    return entry;
}

QString ListPathToLocal(const QString &path)
{
    // A path without a backslash returns before the disk is asked.
    if (!path.contains(QLatin1Char('\\')) || QFileInfo::exists(path))
        return path;
    QString local = path;
    local.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return local;
}

} // namespace vtl
